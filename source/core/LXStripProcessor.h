#pragma once

#include "BypassCrossfade.h"
#include "EditHistory.h"
#include "ParameterIds.h"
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

    // Two complete settings, A and B: the parameters hold the active one, and
    // the other is kept with the project. A new instance or an old project
    // starts on A, with B a copy of it. Message thread only, as is the rest
    // of this group.
    bool isSettingBActive() const;
    void switchSetting();            // one step of the edit history
    void copyActiveSettingToOther(); // one step of the edit history
    // The parameters' tree without the host's bypass switch, which is not
    // part of a sound: the active setting, as presets hold it.
    juce::ValueTree activeSetting();
    // The active setting as text in a user preset file's format.
    juce::String activeSettingText();
    // Such a text applied with a preset's checks, as one step; false when it
    // holds no settings of this plug-in (damaged, foreign, too large), and
    // then nothing changed.
    bool pasteSettings (const juce::String& text);
    // Undo and redo of the user's changes; not saved with the project.
    EditHistory& editHistory() noexcept { return history; }

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float> guiScale { 1.0f };
    std::atomic<float> instanceScale { 1.0f };
    std::atomic<bool> hasInstanceScale { false };
    std::atomic<float> compGainReductionDb { 0.0f };
    std::atomic<float> gateGainReductionDb { 0.0f };
    std::atomic<float> outputPeakDb { -100.0f };

private:
    static BusesProperties makeBuses();
    // The parameter tree in a preset or pasted text, with its values made
    // usable; invalid when the XML holds no parameter of this plug-in.
    juce::ValueTree settingTreeFrom (std::unique_ptr<juce::XmlElement> xml);
    // Sets the parameters from a setting's tree, leaving the host's bypass.
    void applySetting (const juce::ValueTree& tree);
    EditHistory::Snapshot captureSettings();
    void restoreSettings (const EditHistory::Snapshot& to, const EditHistory::Snapshot& from);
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

    // The A/B setting not in the parameters (invalid: the same as the active
    // one), guarded because hosts may save and restore from any thread.
    mutable juce::CriticalSection otherSettingLock;
    juce::ValueTree otherSetting;
    bool settingBActive = false;
    EditHistory history { *this, parameters.getParameter (ParameterIds::bypass), [this] { return captureSettings(); },
                          [this] (const EditHistory::Snapshot& to, const EditHistory::Snapshot& from) { restoreSettings (to, from); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LXStripProcessor)
};
