/*
 * Builds and runs the simulation. Nodes and components are registered first. prepare then sizes
 * every matrix and vector to n = nodes + branches, stamps the constant G, C and b, and finds the
 * structure, band order and sparse patterns. After that, step and solveOperatingPoint advance x.
 * Node numbers are 1-based with 0 as ground, so node k is row k - 1, and branch variables follow
 * the nodes. A linear circuit is factored once in prepare, and each step only substitutes; a
 * nonlinear one runs newtonStep every step.
 */
#include "Circuit.h"

#include "BandOrder.h"
#include "DenseLu.h"
#include "SolverSettings.h"

#include <algorithm>
#include <cmath>

namespace pccn
{
using namespace solver;

// A repeated name returns its existing number, so each name maps to one node, numbered by its
// 1-based position in nodeNames.
int Circuit::addNode (const std::string& name)
{
    for (size_t i = 0; i < nodeNames.size(); ++i)
        if (nodeNames[i] == name)
            return static_cast<int> (i) + 1;
    nodeNames.push_back (name);
    return static_cast<int> (nodeNames.size());
}

// Ground and unknown names both give 0, so a caller cannot tell them apart.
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

// Branch indices count up from 0 across components in insertion order, and at most two are handed
// to any one component.
void Circuit::addComponent (std::unique_ptr<Component> component)
{
    const int branches = component->branchCount();
    for (int k = 0; k < branches && k < 2; ++k)
        component->branchIndex[k] = branchCount++;
    components.push_back (std::move (component));
}

// Ground and numbers past the node count read as 0 V, so branch variables are not reachable here.
double Circuit::nodeVoltage (int node) const noexcept
{
    if (node < 1 || node > nodeCount())
        return 0.0;
    return x[static_cast<size_t> (node - 1)];
}

void Circuit::prepare (double sampleRate)
{
    // Every backward-Euler C/dt term uses this; for example, 48000 Hz gives about 20.8
    // microseconds.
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
    // One pass detects nonlinearity, gives each component the node count and lists the sources
    // that stampSources revisits every step.
    for (size_t i = 0; i < components.size(); ++i)
    {
        nonlinear = nonlinear || components[i]->isNonlinear();
        components[i]->setNodeCount (nodeCount());
        if (components[i]->hasSource())
            sourceComponents.push_back (static_cast<int> (i));
    }

    // The linear stamp has no x, so it cannot depend on the solution; the b it writes is replaced
    // by stampSources on every step.
    StampContext linear;
    linear.G = &G;
    linear.C = &C;
    linear.b = b.data();
    linear.nodeCount = nodeCount();
    for (auto& c : components)
        c->stampLinear (linear, 0.0);

    // Without nonlinear parts, J = C/dt + G never changes, so it is factored once here and step
    // only substitutes.
    if (! nonlinear)
    {
        for (size_t k = 0; k < J.values.size(); ++k)
            J.values[k] = C.values[k] / dt + G.values[k];
        factorDenseLu (J, pivotPermutation);
    }

    // structure is only ever set to 1 here, for entries above structuralZero; the band order is
    // found from it.
    auto markNonZeros = [&] (const DenseMatrix& m) {
        for (size_t k = 0; k < m.values.size(); ++k)
            if (std::abs (m.values[k]) > structuralZero)
                structure.values[k] = 1.0;
    };
    markNonZeros (G);
    markNonZeros (C);
    if (nonlinear)
    {
        // Probing at a uniform probeVoltage makes the junction stamps write their positions into
        // Gnl and Cnl; x returns to 0 afterwards.
        std::fill (x.begin(), x.end(), probeVoltage);
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (dt);
        markNonZeros (Gnl);
        markNonZeros (Cnl);
        std::fill (x.begin(), x.end(), 0.0);
    }

    // Variables with no diagonal entry are recorded, given one in structure, and get
    // emptyDiagonalConductance in Jlin below.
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
    // The banded path is used only when the half bandwidth is under 70% of n; for example, n = 20
    // allows at most 13 (130 < 140, but 140 is not).
    useBanded = bandwidth * 10 < n * 7;

    for (size_t k = 0; k < Jlin.values.size(); ++k)
        Jlin.values[k] = G.values[k] + C.values[k] / dt;
    for (int i : emptyDiagonal)
        Jlin (i, i) += emptyDiagonalConductance;

    // Only entries above structuralZero at the probe voltage are recorded, and these are the only
    // J entries Newton refreshes.
    nonlinearPositions.clear();
    if (nonlinear)
    {
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        std::fill (x.begin(), x.end(), probeVoltage);
        // Gnl and Cnl keep these probe values after prepare; findSparsePatterns reads Cnl to mark
        // diffusion-capacitance entries.
        stampNonlinearAt (dt);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (std::abs (Gnl (i, j)) > structuralZero || std::abs (Cnl (i, j)) > structuralZero)
                    nonlinearPositions.emplace_back (i, j);
        std::fill (x.begin(), x.end(), 0.0);
    }

    // Order matters: the kernels need Jlin, the band order and nonlinearPositions, and the
    // patterns need companionCapacitances and the probed Cnl.
    prepareNewtonKernels();
    findSparsePatterns();
    // 0.0 / dt matches what an empty row sum divided by dt gives: +0 for a positive dt, NaN for dt
    // 0.
    emptyHistory = 0.0 / dt;
    std::fill (xPrev.begin(), xPrev.end(), 0.0);
    time = 0.0;
}

void Circuit::stampSources (double atTime)
{
    // b is rebuilt from zero each time and only source components write it.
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

// Stamps accumulate into Gnl, Cnl and inl at the current x, so the callers clear them first.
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
    // Time advances before the sources are stamped, so they take their end-of-step value, as
    // backward Euler needs.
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
            // history = C xPrev / dt + b, so solving (C/dt + G) x = history is one backward-Euler
            // step.
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += C (i, j) * xPrev[static_cast<size_t> (j)];
            history[static_cast<size_t> (i)] = sum / dt + b[static_cast<size_t> (i)];
        }
        solveDenseLu (J, pivotPermutation, history, x);
    }
    // xPrev is updated before the components accept x, so the next step starts from this solution.
    xPrev = x;
    for (auto& c : components)
        c->acceptStep (x.data(), dt);
    return true;
}

bool Circuit::solveOperatingPoint()
{
    const int n = variableCount();
    // J is overwritten with G + Gnl below, so the Newton path must not assume it still holds Jlin.
    jacobianHoldsLinearPart = false;
    // Capacitors stay open because C never enters J; operatingPointDt reaches only the companion
    // stamps.
    stampSources (0.0);
    std::fill (x.begin(), x.end(), 0.0);
    for (int it = 0; it < operatingPointMaxIterations; ++it)
    {
        Gnl.clear();
        Cnl.clear();
        std::fill (inl.begin(), inl.end(), 0.0);
        stampNonlinearAt (operatingPointDt);
        // r = J x - (b + inl) is the residual at the current x, and d = -r is solved for the
        // update.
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
        // If J is singular, singularRescue is added to every diagonal entry for one more try, and
        // a second failure gives up.
        if (! factorDenseLu (J, pivotPermutation))
        {
            for (int i = 0; i < n; ++i)
                J (i, i) += singularRescue;
            if (! factorDenseLu (J, pivotPermutation))
                return false;
        }
        solveDenseLu (J, pivotPermutation, d, history);
        const double largestUpdate = largestMagnitude (history);
        // Damping keeps the largest update within operatingPointStepVolts; with a limit L, a
        // largest update of 4L scales every entry by 0.25.
        const double scale = largestUpdate > operatingPointStepVolts ? operatingPointStepVolts / largestUpdate : 1.0;
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t> (i)] += scale * history[static_cast<size_t> (i)];
        // Both the undamped update and the residual from before it must be below tolerance.
        if (largestUpdate < operatingPointTolerance && largestMagnitude (r) < operatingPointTolerance)
        {
            xPrev = x;
            for (auto& c : components)
                c->acceptStep (x.data(), operatingPointDt);
            return true;
        }
    }
    // Without convergence, x keeps the last iterate while xPrev and the components are left
    // untouched.
    return false;
}
} // namespace pccn
