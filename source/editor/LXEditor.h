#pragma once

#include "controls/ConsoleLookAndFeel.h"
#include "controls/DragBox.h"
#include "controls/DragLabel.h"
#include "controls/FaderScale.h"
#include "controls/KnobGroup.h"
#include "controls/LampMeter.h"
#include "controls/LedBargraph.h"
#include "controls/LxButton.h"
#include "controls/LxFader.h"
#include "controls/LxLookAndFeel.h"
#include "controls/LxSwitchLnf.h"
#include "core/LXStripProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window: one channel strip drawn as a console panel in a fixed
// 470 x 550 frame, scaled as a whole from 100 % to 200 %. Every control sits
// where the layout store puts it and drives its parameter through an
// attachment; a 41 ms timer feeds the meters and the mode buttons.
class LXEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    using LampMeter = kivlx::LampMeter;

    explicit LXEditor (LXStripProcessor&);
    ~LXEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo.
    bool keyPressed (const juce::KeyPress&) override;

    // The scale to open with: the instance's own, else the user's default.
    float initialScale() const;
    // Limits the scale to 100-200 %, keeps it in the processor and resizes.
    void applyScale (float scale);
    // The right-click menu, opened at a point on the screen.
    void showMenu (juce::Point<int> screenPosition);
    // The menu's items, each with its action (EditorMenu.cpp).
    juce::PopupMenu buildMenu();

    // What the menu's items do.
    void chooseSize (float scale);
    void saveStartupDefault();
    void clearStartupDefault();
    void loadUserPreset (const juce::File& file);
    // The active setting to the system clipboard as a preset's text, and back.
    void copySettings();
    void pasteSettings();
    void openSavePresetDialog();
    // Saves the parameters as a user preset under a typed name; returns the
    // reason when the name cannot be used or the file cannot be written.
    juce::String saveUserPreset (const juce::String& typedName);
    juce::AlertWindow* getSavePresetDialog() const { return savePresetDialog.get(); }

private:
    // Hears the right button on the editor and on every nested child.
    struct RightClickCatcher : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override;
        LXEditor* owner = nullptr;
    };

    void timerCallback() override;

    // Construction of the control map, in z-order (LXEditorControls.cpp).
    void addControls();
    kivlx::KnobGroup& addKnob (const juce::String& parameterId, const juce::String& caption, juce::uint32 colour, int centreX, int centreY,
                               std::vector<kivlx::KnobGroup::Mark> marks, float rotaryStart, float rotaryEnd);
    kivlx::LxButton& addButton (const juce::String& layoutId, juce::LookAndFeel& look, juce::Rectangle<int> fallback);
    kivlx::LxButton& addSwitch (const juce::String& parameterId, const juce::String& text, int x, int y, juce::uint32 onColour);
    void addPullSwitch (const juce::String& parameterId, int x, int y);
    kivlx::LxButton* addModeButton (const juce::String& text, const juce::String& layoutId, int x, int y);
    void addEqBand (const juce::String& prefix, const juce::String& caption, int y, bool hasQ, juce::uint32 colour,
                    std::vector<kivlx::KnobGroup::Mark> frequencyMarks);
    void addCaption (const juce::String& text, const juce::String& layoutId, juce::Rectangle<int> fallback);
    void placeMeterBox (kivlx::DragBox& box, const juce::String& layoutId, juce::Rectangle<int> fallback);
    void addFaderWithScale();
    void setKnobTexts();
    void stepChoice (const juce::String& parameterId, int numChoices);

    void retryScale();
    void showSavePresetDialog();
    void savePresetDialogFinished (int result);
    void showMessage (const juce::String& title, const juce::String& text);
    void updateModeButtons();
    void updateLamps();
    void openManual() const;

    RightClickCatcher rightClickCatcher;
    LXStripProcessor& processor;
    kivlx::LxLookAndFeel lxLook;
    kivlx::LxSwitchLnf switchLook;
    razeve::ConsoleLookAndFeel consoleLook;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::OwnedArray<kivlx::KnobGroup> knobGroups;
    juce::OwnedArray<kivlx::DragLabel> captions;
    juce::OwnedArray<kivlx::LxButton> buttons;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    std::atomic<float>* compOnValue;
    std::atomic<float>* gateModeValue;
    std::atomic<float>* linkModeValue;
    kivlx::LxButton* gateModeButton = nullptr;
    kivlx::LxButton* linkModeButton = nullptr;
    juce::Image backgroundTexture;
    juce::Image stillParts; // the background at the window's size, in physical pixels
    kivlx::LxFader fader;
    kivlx::FaderScale faderScale;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> faderAttachment;
    std::unique_ptr<juce::AlertWindow> savePresetDialog;
    bool placedInWindow = false;
    bool resizePending = false;
    bool closing = false;
    bool applyingScale = false;
    int resizeRetries = 0;
    int settleTicks = 0;
    razeve::LedBargraph outMeter;
    LampMeter compLamp;
    LampMeter gateLamp;
    kivlx::DragBox outMeterBox { outMeter };
    kivlx::DragBox compLampBox { compLamp };
    kivlx::DragBox gateLampBox { gateLamp };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LXEditor)
};
