#pragma once

#include "BipolarTransistor.h"

#include <utility>

namespace pccn
{
// NPN transistor: takes the parameters of BipolarTransistor after its polarity.
class NPN_BJT : public BipolarTransistor
{
public:
    template <class... Parameters>
    explicit NPN_BJT (Parameters&&... parameters) : BipolarTransistor (+1.0, std::forward<Parameters> (parameters)...) {}
};
} // namespace pccn
