#include "LXStripProcessor.h"

#include "ParameterIds.h"
#include "dsp/strip/GainReductionMeter.h"
#include "dsp/strip/ProcessStrips.h"
#include "editor/LXEditor.h"

#include <cmath>

namespace
{
// JUCE 7's LV2 wrapper copies every input port of an enabled bus without
// checking that the host connected it, and it enables every bus. An optional
// side-chain port that a host leaves unconnected therefore crashes the host.
// Under LV2 the side-chain bus is declared active by default, which makes its
// port a required one that every host connects (silence when unused).
bool sidechainActiveByDefault()
{
    return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_LV2;
}

constexpr float silentPeakThreshold = 1e-6f;
constexpr float silentPeakDb = -100.0f;

// The largest magnitude of a stretch of the first two channels.
float peakOf (const juce::AudioBuffer<float>& buffer, int channels, int start, int numSamples)
{
    float peak = 0.0f;
    for (int c = 0; c < std::min (channels, 2); ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (c, start), numSamples);
        peak = std::max ({ peak, -range.getStart(), range.getEnd() });
    }
    return peak;
}
} // namespace

juce::AudioProcessor::BusesProperties LXStripProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::mono(), sidechainActiveByDefault());
}

LXStripProcessor::LXStripProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, nullptr, "PARAMS", createParameterLayout())
{
    compGainReductionParam = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (ParameterIds::grComp));
    gateGainReductionParam = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (ParameterIds::grGate));
    bypassParam = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (ParameterIds::bypass));
    loadStartupDefault();
}

void LXStripProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;
    leftStrip.prepare (sampleRate);
    rightStrip.prepare (sampleRate);
    leftStrip.partner = &rightStrip;
    rightStrip.partner = &leftStrip;
    bypassCrossfade.prepare (sampleRate, bypassParam->get());
    setLatencySamples (leftStrip.latencySamples);
}

bool LXStripProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void LXStripProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples == 0 || numChannels == 0)
        return;

    StripSettings settings = settingsReader.read();

    const int mainChannels = std::min (numChannels, getMainBusNumInputChannels());
    if (mainChannels < 1)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = mainChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    if (right == nullptr)
        settings.linkMode = 0; // a mono block has nothing to link

    leftStrip.update (settings);
    rightStrip.update (settings);

    const float* key = numChannels > mainChannels ? buffer.getReadPointer (mainChannels) : nullptr;
    bypassCrossfade.setBypassed (bypassParam->get());
    if (! bypassCrossfade.isProcessing())
    {
        publishMeters (processWithBypassFade (buffer, mainChannels, key));
        return;
    }
    processStrips (leftStrip, right != nullptr ? &rightStrip : nullptr, left, right, key, numSamples);
    publishMeters (peakOf (buffer, mainChannels, 0, numSamples));
}

// While the bypass fades or holds, the strips go on running on the input, piece
// by piece beside a copy of it, and the meters show what they would do. The
// strips give the same samples however a block is cut, so they come back from
// the bypass in step with a render that never stopped.
float LXStripProcessor::processWithBypassFade (juce::AudioBuffer<float>& buffer, int mainChannels, const float* key) noexcept
{
    const int channels = std::min (mainChannels, 2);
    float peak = 0.0f;
    for (int start = 0; start < buffer.getNumSamples(); start += dryPieceLength)
    {
        const int n = std::min (dryPieceLength, buffer.getNumSamples() - start);
        float* output[2] = { buffer.getWritePointer (0, start), channels == 2 ? buffer.getWritePointer (1, start) : nullptr };
        const float* dry[2] = { dryPieces[0].data(), dryPieces[1].data() };
        for (int c = 0; c < channels; ++c)
            std::copy_n (output[c], n, dryPieces[static_cast<size_t> (c)].data());

        processStrips (leftStrip, output[1] != nullptr ? &rightStrip : nullptr, output[0], output[1], key != nullptr ? key + start : nullptr, n);
        peak = std::max (peak, peakOf (buffer, channels, start, n));
        bypassCrossfade.apply (output, dry, channels, n);
    }
    return peak;
}

// Stores the block's gain changes and output peak for the editor and reports
// the gain changes to the host through the two meter parameters.
void LXStripProcessor::publishMeters (float peak) noexcept
{
    const auto& l = leftStrip.outputSide.dynamics;
    const auto& r = rightStrip.outputSide.dynamics;
    compGainReductionDb = std::min (r.activeCompGainDb(), l.activeCompGainDb());
    gateGainReductionDb = std::min (r.activeGateGainDb(), l.activeGateGainDb());
    outputPeakDb = peak > silentPeakThreshold ? 20.0f * std::log10 (peak) : silentPeakDb;

    if (compGainReductionParam != nullptr)
        compGainReductionParam->setValueNotifyingHost (gainReductionMeterValue (compGainReductionDb));
    if (gateGainReductionParam != nullptr)
        gateGainReductionParam->setValueNotifyingHost (gainReductionMeterValue (gateGainReductionDb));
}

juce::AudioProcessorEditor* LXStripProcessor::createEditor()
{
    return new LXEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LXStripProcessor();
}
