#pragma once

#include "BypassCrossfade.h"
#include "StripSettingsReader.h"
#include "dsp/strip/ChannelStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The plug-in's processor: parameters, two channel strips (one per channel,
// linked for stereo dynamics), the meter values and the saved state.
class LXStripProcessor : public juce::AudioProcessor
{
public:
    LXStripProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::File getStartupDefaultFile();

    const juce::String getName() const override { return "KIV LX Strip"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // The host's bypass switch, which the processor crossfades itself.
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParam; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts and validators expect the single program to have a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Sets the parameters from a parameter tree in an XML file (a user preset,
    // the startup default) with the checks a restored project gets; a file that
    // cannot be read or holds no tree changes nothing and gives false.
    bool loadParameterFile (const juce::File& file);

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float> guiScale { 1.0f };
    std::atomic<float> instanceScale { 1.0f };
    std::atomic<bool> hasInstanceScale { false };
    std::atomic<float> compGainReductionDb { 0.0f };
    std::atomic<float> gateGainReductionDb { 0.0f };
    std::atomic<float> outputPeakDb { -100.0f };

private:
    static BusesProperties makeBuses();
    void loadStartupDefault();
    void announceParameterValues();
    void publishMeters (float peak) noexcept;
    float processWithBypassFade (juce::AudioBuffer<float>& buffer, int mainChannels, const float* key) noexcept;

    juce::AudioParameterFloat* compGainReductionParam = nullptr;
    juce::AudioParameterFloat* gateGainReductionParam = nullptr;
    juce::AudioParameterBool* bypassParam = nullptr;
    BypassCrossfade bypassCrossfade;
    // The dry input of a piece of a block while the bypass fades or holds.
    static constexpr int dryPieceLength = 256;
    std::array<std::array<float, dryPieceLength>, 2> dryPieces {};
    ChannelStrip leftStrip;
    ChannelStrip rightStrip;
    double currentSampleRate = 48000.0;
    StripSettingsReader settingsReader { parameters };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LXStripProcessor)
};
