// The Newton iteration of Circuit: its index lists, set up once per prepare,
// and the steps of one iteration.
#include "Circuit.h"

#include "BipolarTransistor.h"
#include "DenseLu.h"
#include "SolverSettings.h"

#include <algorithm>
#include <cmath>

namespace pccn
{
using namespace solver;

void Circuit::prepareNewtonKernels()
{
    const int n = variableCount();
    nonlinearComponents.clear();
    std::vector<const BipolarTransistor*> bipolars;
    useTransistorBank = true;
    for (auto& c : components)
    {
        if (! c->isNonlinear())
            continue;
        nonlinearComponents.push_back (c.get());
        if (const auto* q = dynamic_cast<const BipolarTransistor*> (c.get()))
            bipolars.push_back (q);
        else
            useTransistorBank = false;
    }
    transistors.assign (useTransistorBank ? bipolars : std::vector<const BipolarTransistor*> {}, n);
    companionCapacitances = ! useTransistorBank || transistors.stampsCapacitances();
    // Cnl / dt is then +-0 for any step but 0 and NaN.
    jacobianNeedsCnl = companionCapacitances || dt == 0.0 || std::isnan (dt);

    nonlinearEntries.clear();
    for (auto [i, j] : nonlinearPositions)
        nonlinearEntries.push_back (i * n + j);
    jacobianHoldsLinearPart = false;

    // J = Jlin + companions, so without a -0 in Jlin it never holds one (a sum
    // is -0 only when both terms are).
    jacobianHasNoNegativeZero = std::none_of (Jlin.values.begin(), Jlin.values.end(),
                                              [] (double v) { return v == 0.0 && std::signbit (v); });

    // The banded LU reads only the band; the nonlinear positions lie inside
    // it, since they are part of the structure the band order was found for.
    bandedLinear.resize (n, bandwidth);
    banded.resize (n, bandwidth);
    nonlinearBandEntries.clear();
    if (! useBanded)
        return;
    for (int i = 0; i < n; ++i)
    {
        const int oi = bandOrder[static_cast<size_t> (i)];
        for (int j = std::max (0, i - bandwidth); j < std::min (n, i + bandwidth + 1); ++j)
            bandedLinear (i, j) = Jlin (oi, bandOrder[static_cast<size_t> (j)]);
    }
    for (size_t p = 0; p < nonlinearPositions.size(); ++p)
    {
        const auto [i, j] = nonlinearPositions[p];
        const int bandIndex = bandedLinear.indexOf (bandPosition[static_cast<size_t> (i)], bandPosition[static_cast<size_t> (j)]);
        nonlinearBandEntries.emplace_back (bandIndex, nonlinearEntries[p]);
    }
}

// Column lists of the entries that can be non-zero: in J, those of Jlin and
// the recorded nonlinear positions; in C + Cnl, those of C and, when the
// transistors have diffusion capacitances, every entry the nonlinear stamps
// wrote while probing (a diffusion capacitance is never exactly zero where it
// is stamped).
void Circuit::findSparsePatterns()
{
    const int n = variableCount();
    DenseMatrix jacobianPattern = Jlin, historyPattern = C;
    for (auto [i, j] : nonlinearPositions)
    {
        jacobianPattern (i, j) = 1.0;
        if (companionCapacitances)
            historyPattern (i, j) = 1.0;
    }
    if (companionCapacitances)
        for (size_t k = 0; k < Cnl.values.size(); ++k)
            if (Cnl.values[k] != 0.0)
                historyPattern.values[k] = 1.0;
    auto collect = [n] (const DenseMatrix& pattern, std::vector<SparseRow>& rows, std::vector<int32_t>& columns) {
        rows.clear();
        columns.clear();
        for (int i = 0; i < n; ++i)
        {
            const auto begin = static_cast<int32_t> (columns.size());
            for (int j = 0; j < n; ++j)
                if (pattern (i, j) != 0.0)
                    columns.push_back (j);
            rows.push_back ({ begin, static_cast<int32_t> (columns.size()) });
        }
    };
    collect (jacobianPattern, jacobianRows, jacobianColumns);
    collect (historyPattern, historyRows, historyColumns);
}

void Circuit::newtonStep()
{
    const int n = variableCount();
    newtonIterations = 0;
    bool xFinite = allFinite (x); // x starts as xPrev
    if (! companionCapacitances)
        computeHistory (xFinite);
    for (int it = 0; it < newtonMaxIterations; ++it)
    {
        stampCompanions();
        assembleJacobian();
        if (companionCapacitances)
            computeHistory (allFinite (xPrev));
        computeResidual (xFinite);

        newtonIterations = it + 1;
        if (! solveNewtonUpdate())
            return;

        const double limit = it < newtonCautiousIterations ? newtonCautiousStepVolts : newtonStepVolts;
        const double largestUpdate = largestMagnitude (d);
        const double scale = largestUpdate > limit ? limit / largestUpdate : 1.0;
        xFinite = true;
        double* xValues = x.data();
        const double* update = d.data();
        for (int i = 0; i < n; ++i)
        {
            xValues[i] += scale * update[i];
            xFinite &= std::isfinite (xValues[i]);
        }

        if (largestUpdate < newtonTolerance && largestMagnitude (r) < newtonTolerance)
            return;
    }
}

// Companions at the estimate x: the nonlinear positions of Gnl and Cnl start
// from zero (Cnl is zero throughout without diffusion capacitances).
void Circuit::stampCompanions()
{
    for (int32_t e : nonlinearEntries)
        Gnl.values[static_cast<size_t> (e)] = 0.0;
    if (companionCapacitances)
        for (int32_t e : nonlinearEntries)
            Cnl.values[static_cast<size_t> (e)] = 0.0;
    std::fill (inl.begin(), inl.end(), 0.0);
    if (useTransistorBank)
        transistors.stamp (x.data(), Gnl.values.data(), Cnl.values.data(), inl.data());
    else
        stampNonlinearAt (dt);
}

// J = Jlin + (Cnl / dt + Gnl). Only the nonlinear positions change between
// iterations; with Cnl zero, Cnl / dt + Gnl is Gnl itself (Gnl, summed from
// +0, is never -0).
void Circuit::assembleJacobian() noexcept
{
    if (! jacobianHoldsLinearPart)
    {
        std::copy (Jlin.values.begin(), Jlin.values.end(), J.values.begin());
        jacobianHoldsLinearPart = true;
    }
    double* j = J.values.data();
    const double* linear = Jlin.values.data();
    const double* g = Gnl.values.data();
    const double* c = Cnl.values.data();
    if (jacobianNeedsCnl)
        for (int32_t e : nonlinearEntries)
            j[e] = linear[e] + (c[e] / dt + g[e]);
    else
        for (int32_t e : nonlinearEntries)
            j[e] = linear[e] + g[e];
}

// history = (C + Cnl) xPrev / dt, over the listed columns or all of them.
void Circuit::computeHistory (bool sparse) noexcept
{
    const int n = variableCount();
    for (int i = 0; i < n; ++i)
    {
        const double* cRow = C.row (i);
        const double* cnlRow = Cnl.row (i);
        double sum = 0.0;
        if (sparse)
        {
            const auto [begin, end] = historyRows[static_cast<size_t> (i)];
            if (begin == end)
            {
                history[static_cast<size_t> (i)] = emptyHistory;
                continue;
            }
            for (int32_t e = begin; e < end; ++e)
            {
                const int32_t j = historyColumns[static_cast<size_t> (e)];
                sum += (cRow[j] + cnlRow[j]) * xPrev[static_cast<size_t> (j)];
            }
        }
        else
        {
            for (int j = 0; j < n; ++j)
                sum += (cRow[j] + cnlRow[j]) * xPrev[static_cast<size_t> (j)];
        }
        history[static_cast<size_t> (i)] = sum / dt;
    }
}

// r = J x - history - (b + inl) and the Newton direction d = -r. Reads and
// writes through local pointers, so that the stores need not be assumed to
// change the vectors' storage.
void Circuit::computeResidual (bool sparse) noexcept
{
    const int n = variableCount();
    const double* xValues = x.data();
    const double* bValues = b.data();
    const double* inlValues = inl.data();
    const double* historyValues = history.data();
    const SparseRow* rows = jacobianRows.data();
    const int32_t* columns = jacobianColumns.data();
    double* rValues = r.data();
    double* dValues = d.data();
    for (int i = 0; i < n; ++i)
    {
        const double sources = bValues[i] + inlValues[i];
        const double* jRow = J.row (i);
        double product = 0.0;
        if (sparse)
        {
            const auto [begin, end] = rows[i];
            for (int32_t e = begin; e < end; ++e)
                product += jRow[columns[e]] * xValues[columns[e]];
        }
        else
        {
            for (int j = 0; j < n; ++j)
                product += jRow[j] * xValues[j];
        }
        rValues[i] = product - historyValues[i] - sources;
        dValues[i] = -rValues[i];
    }
}

// Solves J * update = d, leaving the update in d; false when J is singular.
bool Circuit::solveNewtonUpdate() noexcept
{
    if (useBanded && solveBanded())
        return true;
    const int n = variableCount();
    // J is freshly assembled here, so it holds no -0 when Jlin holds none.
    jacobianHoldsLinearPart = false;
    const auto zeroWork = jacobianHasNoNegativeZero ? ZeroWork::skip : ZeroWork::keep;
    if (! factorDenseLu (J, pivotPermutation, zeroWork))
    {
        // The partly factored matrix may hold -0 multipliers: no skipping.
        for (int i = 0; i < n; ++i)
            J (i, i) += singularRescue;
        if (! factorDenseLu (J, pivotPermutation))
            return false;
    }
    rhs = d; // free after the residual; keeps d intact while solving into it
    solveDenseLu (J, pivotPermutation, rhs, d);
    return true;
}

// The banded path in the band order; false when its factorisation meets a
// zero pivot.
bool Circuit::solveBanded() noexcept
{
    const int n = variableCount();
    std::copy (bandedLinear.values.begin(), bandedLinear.values.end(), banded.values.begin());
    for (auto [bandIndex, jacobianIndex] : nonlinearBandEntries)
        banded.values[static_cast<size_t> (bandIndex)] = J.values[static_cast<size_t> (jacobianIndex)];
    for (int i = 0; i < n; ++i)
        bandedVector[static_cast<size_t> (i)] = d[static_cast<size_t> (bandOrder[static_cast<size_t> (i)])];
    if (! factorBandedLu (banded))
        return false;
    solveBandedLu (banded, bandedVector);
    for (int i = 0; i < n; ++i)
        d[static_cast<size_t> (bandOrder[static_cast<size_t> (i)])] = bandedVector[static_cast<size_t> (i)];
    return true;
}
} // namespace pccn
