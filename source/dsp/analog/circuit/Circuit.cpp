#include "Circuit.h"

#include "BandOrder.h"
#include "BandedLu.h"
#include "BipolarTransistor.h"
#include "DenseLu.h"

#include <algorithm>
#include <cmath>

namespace pccn
{
namespace
{
constexpr double structuralZero = 1e-30;
// Keeps the rows of voltage-source branches (no diagonal) factorable without pivoting.
constexpr double emptyDiagonalConductance = 1e-9;
// Added to the diagonal once when a factorisation meets a zero pivot.
constexpr double singularRescue = 1e-12;
// Estimate the nonlinear stamps see while the structure is probed.
constexpr double probeVoltage = 0.01;

constexpr int newtonMaxIterations = 30;
constexpr int newtonCautiousIterations = 3;
constexpr double newtonCautiousStepVolts = 0.2;
constexpr double newtonStepVolts = 1.0;
constexpr double newtonTolerance = 1e-6;

constexpr int operatingPointMaxIterations = 1000;
constexpr double operatingPointStepVolts = 0.5;
constexpr double operatingPointTolerance = 1e-8;
// Time step that makes every companion capacitance vanish at DC.
constexpr double operatingPointDt = 1e9;

double largestMagnitude (const std::vector<double>& v) noexcept
{
    double m = 0.0;
    for (double e : v)
        m = std::max (m, std::abs (e));
    return m;
}

bool allFinite (const std::vector<double>& v) noexcept
{
    return std::all_of (v.begin(), v.end(), [] (double e) { return std::isfinite (e); });
}
} // namespace

int Circuit::addNode (const std::string& name)
{
    for (size_t i = 0; i < nodeNames.size(); ++i)
        if (nodeNames[i] == name)
            return static_cast<int> (i) + 1;
    nodeNames.push_back (name);
    return static_cast<int> (nodeNames.size());
}

int Circuit::findNode (const std::string& name) const
{
    if (name == "gnd" || name == "0")
        return 0;
    for (size_t i = 0; i < nodeNames.size(); ++i)
        if (nodeNames[i] == name)
            return static_cast<int> (i) + 1;
    return 0;
}

int Circuit::findComponent (const std::string& name) const
{
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->name == name)
            return static_cast<int> (i);
    return -1;
}

void Circuit::addComponent (std::unique_ptr<Component> component)
{
    const int branches = component->branchCount();
    for (int k = 0; k < branches && k < 2; ++k)
        component->branchIndex[k] = branchCount++;
    components.push_back (std::move (component));
}

double Circuit::nodeVoltage (int node) const noexcept
{
    if (node < 1 || node > nodeCount())
        return 0.0;
    return x[static_cast<size_t> (node - 1)];
}

void Circuit::prepare (double sampleRate)
{
    dt = 1.0 / sampleRate;
    const int n = variableCount();
    for (DenseMatrix* m : { &G, &C, &Gnl, &Cnl, &J, &Jlin, &structure })
        m->resize (n, n);
    for (std::vector<double>* v : { &b, &inl, &x, &xPrev, &d, &r, &history, &rhs, &bandedVector })
        v->assign (static_cast<size_t> (n), 0.0);
    pivotPermutation.assign (static_cast<size_t> (n), 0);
    inputs.assign (components.size(), 0.0);

    nonlinear = false;
    nonlinearComponents.clear();
    sourceComponents.clear();
    for (size_t i = 0; i < components.size(); ++i)
    {
        nonlinear = nonlinear || components[i]->isNonlinear();
        components[i]->setNodeCount (nodeCount());
        if (components[i]->hasSource())
            sourceComponents.push_back (static_cast<int> (i));
    }

    StampContext linear;
    linear.G = &G;
    linear.C = &C;
    linear.b = b.data();
    linear.nodeCount = nodeCount();
    for (auto& c : components)
        c->stampLinear (linear, 0.0);

    if (! nonlinear)
    {
        for (size_t k = 0; k < J.values.size(); ++k)
            J.values[k] = C.values[k] / dt + G.values[k];
        factorDenseLu (J, pivotPermutation);
    }

    auto markNonZeros = [&] (const DenseMatrix& m) {
        for (size_t k = 0; k < m.values.size(); ++k)
            if (std::abs (m.values[k]) > structuralZero)
                structure.values[k] = 1.0;
    };
    markNonZeros (G);
    markNonZeros (C);
    if (nonlinear)
    {
        std::fill (x.begin(), x.end(), probeVoltage);
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (dt);
        markNonZeros (Gnl);
        markNonZeros (Cnl);
        std::fill (x.begin(), x.end(), 0.0);
    }

    emptyDiagonal.clear();
    for (int i = 0; i < n; ++i)
    {
        if (structure (i, i) == 0.0)
        {
            emptyDiagonal.push_back (i);
            structure (i, i) = 1.0;
        }
    }

    const BandOrder order = findBandOrder (structure);
    bandOrder = order.order;
    bandPosition = order.position;
    bandwidth = order.bandwidth;
    useBanded = bandwidth * 10 < n * 7;

    for (size_t k = 0; k < Jlin.values.size(); ++k)
        Jlin.values[k] = G.values[k] + C.values[k] / dt;
    for (int i : emptyDiagonal)
        Jlin (i, i) += emptyDiagonalConductance;

    nonlinearPositions.clear();
    if (nonlinear)
    {
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        std::fill (x.begin(), x.end(), probeVoltage);
        stampNonlinearAt (dt);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (std::abs (Gnl (i, j)) > structuralZero || std::abs (Cnl (i, j)) > structuralZero)
                    nonlinearPositions.emplace_back (i, j);
        std::fill (x.begin(), x.end(), 0.0);
    }

    prepareNewtonKernels();
    findSparsePatterns();
    emptyHistory = 0.0 / dt;
    std::fill (xPrev.begin(), xPrev.end(), 0.0);
    time = 0.0;
}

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

void Circuit::stampSources (double atTime)
{
    std::fill (b.begin(), b.end(), 0.0);
    StampContext sources;
    sources.b = b.data();
    sources.nodeCount = nodeCount();
    sources.useSourceOffset = true;
    for (int i : sourceComponents)
    {
        sources.componentIndex = i;
        sources.sourceOffset = inputs[static_cast<size_t> (i)];
        components[static_cast<size_t> (i)]->stampLinear (sources, atTime);
    }
}

void Circuit::stampNonlinearAt (double stampDt)
{
    StampContext companion;
    companion.Gnl = &Gnl;
    companion.Cnl = &Cnl;
    companion.inl = inl.data();
    companion.x = x.data();
    companion.nodeCount = nodeCount();
    companion.dt = stampDt;
    if (! nonlinearComponents.empty())
    {
        for (Component* c : nonlinearComponents)
            c->stampNonlinear (companion);
        return;
    }
    for (auto& c : components) // while prepare probes, before the list exists
        if (c->isNonlinear())
            c->stampNonlinear (companion);
}

bool Circuit::step()
{
    time += dt;
    stampSources (time);
    x = xPrev;
    if (nonlinear)
    {
        newtonStep();
    }
    else
    {
        const int n = variableCount();
        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += C (i, j) * xPrev[static_cast<size_t> (j)];
            history[static_cast<size_t> (i)] = sum / dt + b[static_cast<size_t> (i)];
        }
        solveDenseLu (J, pivotPermutation, history, x);
    }
    xPrev = x;
    for (auto& c : components)
        c->acceptStep (x.data(), dt);
    return true;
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
        for (int i = 0; i < n; ++i)
        {
            x[static_cast<size_t> (i)] += scale * d[static_cast<size_t> (i)];
            xFinite = xFinite && std::isfinite (x[static_cast<size_t> (i)]);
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

// J = Jlin + Cnl / dt + Gnl. Only the nonlinear positions change between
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
    if (companionCapacitances)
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

// r = J x - history - (b + inl) and the Newton direction d = -r.
void Circuit::computeResidual (bool sparse) noexcept
{
    const int n = variableCount();
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<size_t> (i);
        rhs[k] = b[k] + inl[k];
        const double* jRow = J.row (i);
        double product = 0.0;
        if (sparse)
        {
            const auto [begin, end] = jacobianRows[k];
            for (int32_t e = begin; e < end; ++e)
            {
                const int32_t j = jacobianColumns[static_cast<size_t> (e)];
                product += jRow[j] * x[static_cast<size_t> (j)];
            }
        }
        else
        {
            for (int j = 0; j < n; ++j)
                product += jRow[j] * x[static_cast<size_t> (j)];
        }
        r[k] = product - history[k] - rhs[k];
        d[k] = -r[k];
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

bool Circuit::solveOperatingPoint()
{
    const int n = variableCount();
    jacobianHoldsLinearPart = false;
    stampSources (0.0);
    std::fill (x.begin(), x.end(), 0.0);
    for (int it = 0; it < operatingPointMaxIterations; ++it)
    {
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (operatingPointDt);
        for (size_t k = 0; k < J.values.size(); ++k)
            J.values[k] = G.values[k] + Gnl.values[k];
        for (int i = 0; i < n; ++i)
        {
            rhs[static_cast<size_t> (i)] = b[static_cast<size_t> (i)] + inl[static_cast<size_t> (i)];
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += J (i, j) * x[static_cast<size_t> (j)];
            r[static_cast<size_t> (i)] = sum - rhs[static_cast<size_t> (i)];
            d[static_cast<size_t> (i)] = -r[static_cast<size_t> (i)];
        }
        if (! factorDenseLu (J, pivotPermutation))
        {
            for (int i = 0; i < n; ++i)
                J (i, i) += singularRescue;
            if (! factorDenseLu (J, pivotPermutation))
                return false;
        }
        solveDenseLu (J, pivotPermutation, d, history);
        const double largestUpdate = largestMagnitude (history);
        const double scale = largestUpdate > operatingPointStepVolts ? operatingPointStepVolts / largestUpdate : 1.0;
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t> (i)] += scale * history[static_cast<size_t> (i)];
        if (largestUpdate < operatingPointTolerance && largestMagnitude (r) < operatingPointTolerance)
        {
            xPrev = x;
            for (auto& c : components)
                c->acceptStep (x.data(), operatingPointDt);
            return true;
        }
    }
    return false;
}
} // namespace pccn
