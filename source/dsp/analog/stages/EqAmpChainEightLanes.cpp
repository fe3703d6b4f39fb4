// All four bands of two equaliser chains at once, in eight lanes: lanes 2k
// and 2k + 1 are band k of chain a and of chain b. Band k runs `lag` phases
// behind band k - 1 and takes the output that band gave `lag` steps earlier,
// still in registers, so that the four bands' filter recursions overlap
// instead of waiting for one another. Each lane does exactly the arithmetic
// of EqAmpChain::processBand: a step in which any amplifier needs one of its
// rare branches (slew limiting, clipping, the ends of its curve) runs all
// eight through OpAmpStage itself; steps too small for the difference
// quotient run in the lanes. The first and last phases of a run, where the
// bands are not all busy, go through the two-lane path.
#include "EqAmpChain.h"

#include "OpAmpCommonPath.h"
#include "dsp/EightLanes.h"

#include <array>
#include <cstddef>

using eight::Double8;
using eight::Mask8;
using lanes::Float2;

namespace
{
constexpr int laneCount = 8;
// Phases between neighbouring bands: even, so that all bands start a pair
// of phases together, as the two-lane path decides a band's rest by pairs.
constexpr int lag = 4;
constexpr int lead = (EqAmpChain::bandCount - 1) * lag; // phases band 0 runs ahead of the last band
constexpr int minimumPhases = 32; // shorter runs do not repay the way in and out

std::size_t at (int i) noexcept { return static_cast<std::size_t> (i); }

using LaneValues = std::array<double, laneCount>;

[[LX_EIGHT_LANES]] inline Double8 loadLanes (const LaneValues& values) noexcept { return eight::load (values.data()); }

[[LX_EIGHT_LANES]] inline LaneValues lanesOf (Double8 v) noexcept
{
    LaneValues values;
    eight::store (values.data(), v);
    return values;
}

// The eight band filters.
struct Filters
{
    Double8 b0, b1, b2, a1, a2, s1, s2;
    int identity; // bit i: lane i's coefficients pass the input unchanged
};

// The eight amplifiers' states; they share one table and no DC blocker.
struct Amps
{
    Double8 slewLimit, slewed, previousInput, previousAntiderivative;
    int known; // bit i: lane i's previousAntiderivative holds
};

// The chains' objects behind each lane.
struct LaneObjects
{
    std::array<Biquad*, laneCount> filters;
    std::array<OpAmpStage*, laneCount> amps;
};

template <typename Field>
LaneValues fieldOfEachLane (const LaneObjects& objects, Field field) noexcept
{
    LaneValues values;
    for (int lane = 0; lane < laneCount; ++lane)
        values[at (lane)] = field (objects, at (lane));
    return values;
}

[[LX_EIGHT_LANES]] inline Filters loadFilters (const LaneObjects& o) noexcept
{
    Filters f;
    f.b0 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->b0; }));
    f.b1 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->b1; }));
    f.b2 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->b2; }));
    f.a1 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->a1; }));
    f.a2 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->a2; }));
    f.s1 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->s1; }));
    f.s2 = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.filters[i]->s2; }));
    f.identity = 0;
    for (int lane = 0; lane < laneCount; ++lane)
        if (o.filters[at (lane)]->isIdentity())
            f.identity |= 1 << lane;
    return f;
}

[[LX_EIGHT_LANES]] inline void storeFilters (const Filters& f, const LaneObjects& o) noexcept
{
    const LaneValues s1 = lanesOf (f.s1), s2 = lanesOf (f.s2);
    for (std::size_t lane = 0; lane < laneCount; ++lane)
    {
        o.filters[lane]->s1 = s1[lane];
        o.filters[lane]->s2 = s2[lane];
    }
}

// One phase through every lane's filter: Biquad::process, or the input
// unchanged in a lane that rests (decided at the first phase of a pair).
template <bool pairStart>
[[LX_EIGHT_LANES]] inline Double8 filterPhase (Filters& f, Mask8& resting, int& restingBits, Double8 x) noexcept
{
    if (f.identity != 0)
    {
        if constexpr (pairStart)
        {
            resting = eight::maskOfBits (f.identity) & eight::compare<_CMP_EQ_OQ> (f.s1, eight::zero())
                    & eight::compare<_CMP_EQ_OQ> (f.s2, eight::zero());
            restingBits = eight::laneBits (resting);
        }
        if (restingBits == 0xff)
            return x;
    }
    const Double8 y = f.b0 * x + f.s1;
    const Double8 s1 = f.b1 * x - f.a1 * y + f.s2;
    const Double8 s2 = f.b2 * x - f.a2 * y;
    if (restingBits == 0) [[likely]]
    {
        f.s1 = s1;
        f.s2 = s2;
        return y;
    }
    f.s1 = eight::select (resting, f.s1, s1);
    f.s2 = eight::select (resting, f.s2, s2);
    return eight::select (resting, x, y);
}
} // namespace

// The amplifiers' states, which OpAmpStage keeps to itself and its lanes.
struct OpAmpEightLanes
{
    // True when amp can share the lanes of first: the same table, no DC blocker.
    static bool canShare (const OpAmpStage& amp, const OpAmpStage& first) noexcept
    {
        return amp.deviationAt == first.deviationAt && amp.antiderivativeAt == first.antiderivativeAt
            && amp.rangeVolts == first.rangeVolts && ! amp.dcBlockerOn;
    }

    // A stage keeps its slewed input as a float; a lane keeps the double of it.
    [[LX_EIGHT_LANES]] static Amps load (const LaneObjects& o) noexcept
    {
        Amps a;
        a.slewLimit = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return double (l.amps[i]->slewLimitVolts); }));
        a.slewed = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return double (l.amps[i]->slewedInput); }));
        a.previousInput = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.amps[i]->previousInput; }));
        a.previousAntiderivative
            = loadLanes (fieldOfEachLane (o, [] (const LaneObjects& l, std::size_t i) { return l.amps[i]->previousAntiderivative; }));
        a.known = 0;
        for (int lane = 0; lane < laneCount; ++lane)
            if (o.amps[at (lane)]->previousAntiderivativeKnown)
                a.known |= 1 << lane;
        return a;
    }

    [[LX_EIGHT_LANES]] static void store (const Amps& a, const LaneObjects& o) noexcept
    {
        const LaneValues slewed = lanesOf (a.slewed), previousInput = lanesOf (a.previousInput);
        const LaneValues previousAntiderivative = lanesOf (a.previousAntiderivative);
        for (std::size_t lane = 0; lane < laneCount; ++lane)
        {
            OpAmpStage& s = *o.amps[lane];
            s.slewedInput = static_cast<float> (slewed[lane]);
            s.previousInput = previousInput[lane];
            s.previousAntiderivative = previousAntiderivative[lane];
            s.previousAntiderivativeKnown = (a.known & (1 << lane)) != 0;
        }
    }

    // One phase through every lane's amplifier: OpAmpStage::process for
    // each lane's input (a float, held as a double). Quiet signals step too
    // little for the difference quotient, or come back from such a step
    // without the antiderivative at the input before, at nearly every phase
    // of some lane: those phases stay in the lanes too. A phase in which any
    // lane is slew-limited, clipped or outside the curve runs every lane
    // through the stage itself.
    [[LX_EIGHT_LANES]] static Double8 process (Amps& amps, const OpAmpCommonPath& path, const LaneObjects& o, Double8 input) noexcept
    {
        const Double8 volts = input * eight::both (OpAmpStage::voltsPerUnit);
        const Double8 before = amps.previousInput;
        if ((path.commonLanes (volts, before, amps.slewed, amps.slewLimit) & amps.known) == 0xff) [[likely]]
        {
            const Double8 az = path.antiderivativeAt (volts);
            return finish (amps, OpAmpCommonPath::output (volts, before, az, amps.previousAntiderivative), volts, az);
        }
        if (path.unlimitedLanes (volts, before, amps.slewed, amps.slewLimit) == 0xff)
            return withSmallSteps (amps, path, volts);
        const LaneValues y = oneByOne (amps, &o, lanesOf (input));
        amps = load (o);
        return loadLanes (y);
    }

private:
    // The states after a step to volts, and the shaped output as a sample:
    // OpAmpStage::finish without the DC blocker.
    [[LX_EIGHT_LANES]] static Double8 finish (Amps& amps, Double8 shaped, Double8 volts, Double8 antiderivative) noexcept
    {
        amps.slewed = eight::roundToFloat (volts);
        amps.previousInput = volts;
        amps.previousAntiderivative = antiderivative;
        const Double8 y = eight::roundToFloat (shaped);
        return eight::select (eight::compare<_CMP_LT_OQ> (eight::abs (y), eight::both (double (dsp::denormalFloor))), eight::zero(), y);
    }

    // A phase in which some step is too small for the difference quotient,
    // or some lane does not know the antiderivative at its input before.
    [[LX_EIGHT_LANES]] static Double8 withSmallSteps (Amps& amps, const OpAmpCommonPath& path, Double8 volts) noexcept
    {
        const Double8 before = amps.previousInput;
        const Mask8 small = OpAmpCommonPath::smallSteps (volts, before);
        const Double8 az = path.antiderivativeAt (volts);
        const Double8 ap = eight::select (eight::maskOfBits (amps.known), amps.previousAntiderivative, path.antiderivativeAt (before));
        const Double8 shaped = eight::select (small, path.midpointOutput (volts, before), OpAmpCommonPath::output (volts, before, az, ap));
        // A small step leaves the antiderivative unknown, and as it was.
        const Double8 antiderivative = eight::select (small, amps.previousAntiderivative, az);
        amps.known = ~eight::laneBits (small) & 0xff;
        return finish (amps, shaped, volts, antiderivative);
    }

    // Every lane's amplifier through OpAmpStage::process, for a phase in
    // which any lane is slew-limited, clipped or outside the curve.
    // Takes and gives values only, so that the caller's states can stay in
    // registers.
    [[gnu::target ("avx2"), gnu::noinline]] static LaneValues oneByOne (const Amps amps, const LaneObjects* o, const LaneValues x) noexcept
    {
        store (amps, *o);
        LaneValues y;
        for (std::size_t lane = 0; lane < laneCount; ++lane)
            y[lane] = o->amps[lane]->process (static_cast<float> (x[lane]));
        return y;
    }
};

namespace
{
struct Pipeline
{
    Filters filters;
    Amps amps;
    OpAmpCommonPath ampPath;
    const LaneObjects* objects;
    Float2* phases;
    Mask8 resting;
    int restingBits = 0; // of resting

    // Step t: band 0 takes phase t, band k the output band k - 1 gave lag
    // steps earlier (earlier: the lanes of that step's output); the last
    // band's output is final and goes back to its phase.
    template <bool pairStart>
    [[LX_EIGHT_LANES]] inline Double8 step (int t, Double8 earlier) noexcept
    {
        const __m128d phase = _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (phases + t))));
        const Double8 x { _mm256_insertf128_pd (_mm256_castpd128_pd256 (phase), _mm256_castpd256_pd128 (earlier.lo), 1),
                          _mm256_permute2f128_pd (earlier.lo, earlier.hi, 0x21) };
        const Double8 filtered = eight::roundToFloat (filterPhase<pairStart> (filters, resting, restingBits, x));
        const Double8 y = OpAmpEightLanes::process (amps, ampPath, *objects, filtered);
        storePhase (t - lead, _mm256_extractf128_pd (y.hi, 1));
        return y;
    }

    [[LX_EIGHT_LANES]] inline void storePhase (int t, __m128d bothChains) noexcept
    {
        _mm_storel_pi (reinterpret_cast<__m64*> (phases + t), _mm_cvtpd_ps (bothChains));
    }

    // The outputs of step s still in flight: band k's, of phase s - k lag,
    // for every band but the last.
    [[LX_EIGHT_LANES]] inline void storeInFlight (int s, Double8 output) noexcept
    {
        storePhase (s, _mm256_castpd256_pd128 (output.lo));
        storePhase (s - lag, _mm256_extractf128_pd (output.lo, 1));
        storePhase (s - 2 * lag, _mm256_castpd256_pd128 (output.hi));
    }

    // The lanes step s would have given, read back from the phases that the
    // way in left behind.
    [[LX_EIGHT_LANES]] inline Double8 loadInFlight (int s) const noexcept
    {
        LaneValues values {};
        for (int band = 0; band + 1 < EqAmpChain::bandCount; ++band)
            for (int chain = 0; chain < 2; ++chain)
                values[at (2 * band + chain)] = phases[s - band * lag][chain];
        return loadLanes (values);
    }
};
} // namespace

bool EqAmpChain::canRunEightLanes (const EqAmpChain& a, const EqAmpChain& b, int phaseCount) noexcept
{
    if (! eight::hasEightLanes() || phaseCount < minimumPhases)
        return false;
    for (const EqAmpChain* chain : { &a, &b })
        for (const OpAmpStage& amp : chain->bandAmps)
            if (! OpAmpEightLanes::canShare (amp, a.bandAmps[0]))
                return false;
    return true;
}

[[gnu::target ("avx2")]] void EqAmpChain::processBandsEightLanes (EqAmpChain& a, EqAmpChain& b, Float2* phases, int phaseCount) noexcept
{
    // The way in: each band but the last runs ahead to its place.
    for (int band = 0; band + 1 < bandCount; ++band)
        processBand (a, b, at (band), phases, (lead - band * lag) / 2);

    LaneObjects objects;
    for (std::size_t lane = 0; lane < laneCount; ++lane)
    {
        EqAmpChain& chain = lane % 2 == 0 ? a : b;
        objects.filters[lane] = &chain.bandFilters[lane / 2];
        objects.amps[lane] = &chain.bandAmps[lane / 2];
    }
    Pipeline p { .filters = loadFilters (objects),
                 .amps = OpAmpEightLanes::load (objects),
                 .ampPath = OpAmpCommonPath (a.bandAmps[0]),
                 .objects = &objects,
                 .phases = phases,
                 .resting = eight::zero() };

    // lag steps at a time, so that each step's output waits in registers of
    // its own until the step lag later takes it.
    std::array<Double8, lag> outputs;
    for (int j = 0; j < lag; ++j)
        outputs[at (j)] = p.loadInFlight (lead - lag + j);
    int t = lead;
    for (; t + lag <= phaseCount; t += lag)
    {
#pragma GCC unroll 8
        for (int j = 0; j < lag; j += 2)
        {
            outputs[at (j)] = p.step<true> (t + j, outputs[at (j)]);
            outputs[at (j + 1)] = p.step<false> (t + j + 1, outputs[at (j + 1)]);
        }
    }
    for (int j = 0; j < lag; ++j)
        p.storeInFlight (t - lag + j, outputs[at (j)]);
    storeFilters (p.filters, objects);
    OpAmpEightLanes::store (p.amps, objects);

    // The way out: each band catches up with the end of the run.
    for (int band = 0; band < bandCount; ++band)
    {
        const int from = t - band * lag;
        processBand (a, b, at (band), phases + from, (phaseCount - from) / 2);
    }
}
