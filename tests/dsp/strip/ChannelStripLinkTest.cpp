#include "dsp/strip/ChannelStrip.h"
#include "dsp/strip/GainReductionMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
constexpr double rate = 48000.0;
constexpr int oneSecond = 48000;

float dbToLevel (float db) { return std::pow (10.0f, db / 20.0f); }
double levelToDb (double level) { return 20.0 * std::log10 (level); }

// Two strips driven the way the processor drives them: linked through
// partner, the left strip then the right strip at every sample index, the
// same key for both, and the link forced off without a right channel.
struct StripPair
{
    explicit StripPair (const StripSettings& s)
    {
        left.prepare (rate);
        right.prepare (rate);
        left.partner = &right;
        right.partner = &left;
        update (s);
    }

    void update (StripSettings s, bool hasRightChannel = true)
    {
        if (! hasRightChannel)
            s.linkMode = 0;
        left.update (s);
        right.update (s);
    }

    void process (float& l, float& r, float key = 0.0f)
    {
        l = left.processSample (l, key);
        r = right.processSample (r, key);
    }

    ChannelStrip left, right;
};

// Left: a 1 kHz sine peaking at -10 dBFS; right: the same at -60 dBFS.
// Returns each channel's level at 1 kHz over the last half second of two.
struct PairLevels
{
    double left, right;
};

PairLevels runLeftLoudRightQuiet (StripPair& pair)
{
    const float leftAmplitude = dbToLevel (-10.0f), rightAmplitude = dbToLevel (-60.0f);
    std::complex<double> leftSum = 0.0, rightSum = 0.0;
    for (int i = 0; i < 2 * oneSecond; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * 1000.0 * i / rate;
        const auto sine = static_cast<float> (std::sin (phase));
        float l = leftAmplitude * sine, r = rightAmplitude * sine;
        pair.process (l, r);
        if (i >= oneSecond + oneSecond / 2)
        {
            leftSum += static_cast<double> (l) * std::polar (1.0, -phase);
            rightSum += static_cast<double> (r) * std::polar (1.0, -phase);
        }
    }
    return { std::abs (leftSum), std::abs (rightSum) };
}

// The gain each channel received from the dynamics, in dB: the levels against
// those of the same strips with the dynamics off, so that the colour of the
// analog stages cancels out.
struct PairGains
{
    double leftDb, rightDb;
};

PairGains dynamicsGains (const StripSettings& s)
{
    StripSettings bypass = s;
    bypass.compOn = false;
    bypass.gateMode = 0;
    StripPair withDynamics (s), without (bypass);
    const auto a = runLeftLoudRightQuiet (withDynamics);
    const auto b = runLeftLoudRightQuiet (without);
    return { levelToDb (a.left / b.left), levelToDb (a.right / b.right) };
}
} // namespace

TEST (ChannelStripLink, StereoGivesBothChannelsTheDeeperGainAndDualDoesNot)
{
    struct Case
    {
        const char* name;
        int linkMode;
        bool compressor;
        int gateMode;
        double expectedLeftDb, expectedRightDb;
    };
    // Compressor: 4:1 at -20 dBFS gives -7.5 dB for the left channel's
    // -10 dBFS peak, nothing for the right channel's -60 dBFS. Gate at -30 dBFS
    // with a 40 dB range: open on the left, closed on the right.
    const Case cases[] = {
        { "compressor, Dual", 0, true, 0, -7.5, 0.0 },
        { "compressor, Stereo", 1, true, 0, -7.5, -7.5 },
        { "gate, Dual", 0, false, 2, 0.0, -40.0 },
        { "gate, Stereo", 1, false, 2, -40.0, -40.0 },
        { "both, Stereo", 1, true, 2, -47.5, -47.5 },
    };
    for (const auto& c : cases)
    {
        StripSettings s;
        s.linkMode = c.linkMode;
        s.compOn = c.compressor;
        s.compThr = 0.0f;
        s.compRatio = 4.0f;
        s.compAuto = false;
        s.gateMode = c.gateMode;
        s.gateThr = -10.0f;
        s.gateRange = 40.0f;
        s.gateRel = 20.0f;
        const auto gains = dynamicsGains (s);
        // A peak-led detector on a sine gives a gain that ripples within each
        // cycle, so the measured mean gains sit a little off the static figures.
        EXPECT_NEAR (gains.leftDb, c.expectedLeftDb, 0.7) << c.name;
        EXPECT_NEAR (gains.rightDb, c.expectedRightDb, 0.7) << c.name;
        if (c.linkMode == 1)
        {
            EXPECT_NEAR (gains.rightDb, gains.leftDb, 1.0) << c.name;
        }
    }
}

// After 6 dB of steady reduction the automatic makeup approaches +6 dB with
// a time constant of 1/0.0006 samples (34.7 ms at 48 kHz), and decays back
// once the compressor is off.
TEST (ChannelStripLink, AutomaticMakeupRestoresTheLevelWithItsTimeConstant)
{
    StripSettings s;
    s.compOn = true;
    s.compThr = 0.0f;  // -20 dBFS
    s.compRatio = 4.0f; // -12 dBFS is 8 dB over: -6 dB
    ChannelStrip strip;
    strip.prepare (rate);
    strip.update (s);
    const float in = dbToLevel (-12.0f);
    for (int i = 0; i < oneSecond / 5; ++i) // the last 12 dB of attack take 7 ms time constants
        strip.processSample (in, 0.0f);
    ASSERT_NEAR (strip.outputSide.dynamics.compressorDb(), -6.0f, 0.01f); // the line amplifier colours the level a little

    const double before = strip.outputSide.autoGainDb;
    const int timeConstantSamples = 1667; // 1 / 0.0006
    for (int i = 0; i < timeConstantSamples; ++i)
        strip.processSample (in, 0.0f);
    // The line amplifier's colour lets the detected level wander slightly.
    EXPECT_NEAR ((6.0 - strip.outputSide.autoGainDb) / (6.0 - before), std::exp (-1.0), 0.05);

    for (int i = 0; i < oneSecond; ++i)
        strip.processSample (in, 0.0f);
    EXPECT_NEAR (strip.outputSide.autoGainDb, -strip.outputSide.dynamics.compressorDb(), 0.01f);

    s.compOn = false;
    strip.update (s);
    for (int i = 0; i < oneSecond; ++i)
        strip.processSample (in, 0.0f);
    EXPECT_NEAR (strip.outputSide.autoGainDb, 0.0f, 1e-3f);
}

// The values the processor turns into the "grComp" and "grGate" meters:
// the deeper of the two strips' read-outs, 0 for a section that is off.
TEST (ChannelStripLink, MeterReadoutsFollowTheGainChanges)
{
    StripSettings s;
    s.compOn = true;
    s.compThr = 0.0f;
    s.compRatio = 4.0f;
    s.compAuto = false;
    s.gateMode = 2;
    s.gateThr = -10.0f;
    s.gateRange = 40.0f;
    s.gateRel = 20.0f;
    StripPair pair (s);
    runLeftLoudRightQuiet (pair);

    const auto& left = pair.left.outputSide.dynamics;
    const auto& right = pair.right.outputSide.dynamics;
    auto compMeter = [&] { return gainReductionMeterValue (std::min (left.activeCompGainDb(), right.activeCompGainDb())); };
    auto gateMeter = [&] { return gainReductionMeterValue (std::min (left.activeGateGainDb(), right.activeGateGainDb())); };
    EXPECT_NEAR (compMeter(), 1.0f - dbToLevel (-7.5f), 0.05f); // read at one instant of a sine
    EXPECT_NEAR (gateMeter(), 1.0f - dbToLevel (-40.0f), 1e-4f);

    s.compOn = false;
    s.gateMode = 0;
    pair.update (s);
    runLeftLoudRightQuiet (pair);
    EXPECT_EQ (compMeter(), 0.0f);
    EXPECT_EQ (gateMeter(), 0.0f);
}

// With the external key the compressor and the gate of both strips detect
// the key (their read-outs show it); silence in the key reads as -140 dBFS
// and closes the gate.
TEST (ChannelStripLink, ExternalKeyDrivesBothSections)
{
    struct Case
    {
        const char* name;
        float keyDb; // below -300 means silence
        bool invert;
        double expectedDb;
    };
    const Case cases[] = {
        { "silent key closes the gate", -1000.0f, false, -40.0 },
        { "silent key passes when inverted", -1000.0f, true, 0.0 },
        { "loud key opens the gate and compresses", -10.0f, false, -7.5 },
        { "loud key ducks when inverted", -10.0f, true, -47.5 },
    };
    for (const auto& c : cases)
    {
        StripSettings s;
        s.gateKey = true;
        s.gateInv = c.invert;
        s.compOn = true;
        s.compThr = 0.0f;
        s.compRatio = 4.0f;
        s.compAuto = false;
        s.gateMode = 2;
        s.gateThr = -10.0f;
        s.gateRange = 40.0f;
        s.gateRel = 20.0f;
        StripPair pair (s);
        const float key = c.keyDb < -300.0f ? 0.0f : dbToLevel (c.keyDb);
        const float in = dbToLevel (-20.0f); // would neither compress nor close on its own
        float l = 0.0f, r = 0.0f;
        for (int i = 0; i < oneSecond; ++i)
        {
            l = in;
            r = in;
            pair.process (l, r, key);
        }
        for (const auto* strip : { &pair.left, &pair.right })
        {
            const auto& dynamics = strip->outputSide.dynamics;
            EXPECT_NEAR (dynamics.activeCompGainDb() + dynamics.activeGateGainDb(), c.expectedDb, 0.05) << c.name;
        }
    }
}
