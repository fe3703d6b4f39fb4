#pragma once

#include "BipolarTransistor.h"

#include <utility>

namespace pccn
{
// PNP transistor: takes the parameters of BipolarTransistor after its polarity.
class PNP_BJT : public BipolarTransistor
{
public:
    template <class... Parameters>
    explicit PNP_BJT (Parameters&&... parameters) : BipolarTransistor (-1.0, std::forward<Parameters> (parameters)...) {}
};
} // namespace pccn
