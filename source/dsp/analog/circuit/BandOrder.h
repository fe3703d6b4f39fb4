#pragma once

#include "DenseMatrix.h"

#include <vector>

namespace pccn
{
// Reverse Cuthill-McKee ordering of a structure matrix (non-zero = coupled):
// order[position] = variable, and the half bandwidth in that order.
struct BandOrder
{
    std::vector<int> order;
    std::vector<int> position; // inverse of order
    int bandwidth = 0;
};

BandOrder findBandOrder (const DenseMatrix& structure);
} // namespace pccn
