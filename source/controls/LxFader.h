#pragma once

#include "ValueEntrySlider.h"

namespace kivlx
{
// The channel fader: a value-entry slider that the editor makes vertical and
// draws with the console look (razeve::ConsoleLookAndFeel).
class LxFader : public ValueEntrySlider
{
};
} // namespace kivlx
