#include "core/LXStripProcessor.h"

#include <gtest/gtest.h>

TEST (ParameterSet, Placeholder)
{
    LXStripProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 48);
}
