#include "LXEditor.h"

#include "EditorBackground.h"
#include "EditorScale.h"
#include "EditorSettings.h"
#include "FactoryLayout.h"
#include "ManualFile.h"
#include "core/ParameterIds.h"

namespace
{
constexpr int meterTimerPeriodMs = 41;
constexpr int maxResizeRetries = 4;
// About three seconds of timer ticks in which the editor keeps correcting a
// window size that the host got wrong after opening.
constexpr int maxSettleTicks = 72;

int choiceIndex (const std::atomic<float>* value)
{
    return static_cast<int> (value->load() + 0.5f);
}

void setTextIfChanged (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText (text);
}
} // namespace

LXEditor::LXEditor (LXStripProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      compOnValue (p.parameters.getRawParameterValue (ParameterIds::compOn)),
      gateModeValue (p.parameters.getRawParameterValue (ParameterIds::gateMode)),
      linkModeValue (p.parameters.getRawParameterValue (ParameterIds::linkMode))
{
    lxLook.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff2a2f35));
    lxLook.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e2d0));
    lxLook.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff14171a));
    consoleLook.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff181818));
    consoleLook.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d2));
    consoleLook.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    consoleLook.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));

    // Every control asks the layout store for its place, so the factory rows
    // must be there first.
    FactoryLayout::registerWithLayoutStore();

    // The background covers every pixel, so nothing beneath needs painting.
    setOpaque (true);
    // Keys that reach the editor (undo and redo) when the host passes them on.
    setWantsKeyboardFocus (true);
    setSize (EditorScale::frameWidth, EditorScale::frameHeight);
    setResizable (true, false);
    setResizeLimits (EditorScale::frameWidth, EditorScale::frameHeight, EditorScale::widthFor (EditorScale::maximum),
                     EditorScale::heightFor (EditorScale::maximum));
    getConstrainer()->setFixedAspectRatio (static_cast<double> (EditorScale::frameWidth) / EditorScale::frameHeight);

    addControls();
    updateModeButtons();
    startTimer (meterTimerPeriodMs);

    rightClickCatcher.owner = this;
    addMouseListener (&rightClickCatcher, true);

    const float scale = initialScale();
    processor.guiScale = scale;
    setSize (EditorScale::widthFor (scale), EditorScale::heightFor (scale));
}

LXEditor::~LXEditor()
{
    closing = true;
    juce::PopupMenu::dismissAllActiveMenus();
    stopTimer();
    removeMouseListener (&rightClickCatcher);
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
    fader.setLookAndFeel (nullptr);
}

// The background never changes at a given size, so it is drawn once per
// window size and screen resolution, and each paint copies the part it needs.
void LXEditor::paint (juce::Graphics& g)
{
    const float scale = getWidth() / static_cast<float> (EditorScale::frameWidth);
    if (scale <= 0.0f)
        return;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (stillParts.getWidth() != juce::roundToInt (getWidth() * pixelScale) || stillParts.getHeight() != juce::roundToInt (getHeight() * pixelScale))
    {
        if (! backgroundTexture.isValid())
            backgroundTexture = EditorBackground::makeBackgroundTexture();
        stillParts = EditorBackground::render (backgroundTexture, getLocalBounds(), scale, pixelScale);
    }
    g.drawImageTransformed (stillParts, juce::AffineTransform::scale (1.0f / pixelScale));
}

// The frame is never laid out anew: every child is scaled to the window. When
// the host gives the window a size that does not belong to the chosen scale,
// the editor asks for its own size again, at most four times in a row.
void LXEditor::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
    {
        const auto transform = juce::AffineTransform::scale (getWidth() / static_cast<float> (EditorScale::frameWidth));
        for (auto* child : getChildren())
            child->setTransform (transform);
    }

    // While the editor sets its own size, the host has not answered yet.
    if (applyingScale || ! placedInWindow || closing || ! isShowing())
        return;
    if (std::abs (getWidth() - EditorScale::widthFor (processor.guiScale)) <= 1)
        resizeRetries = 0;
    else
        retryScale();
}

// Queues another request for the chosen size after the host gave another one.
// The count is reset only by a matching size that the host set itself, so a
// host that answers every request with its own size ends the exchange after
// four requests instead of resizing back and forth for ever.
void LXEditor::retryScale()
{
    if (resizePending || resizeRetries >= maxResizeRetries)
        return;
    ++resizeRetries;
    resizePending = true;
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<LXEditor> (this)]
    {
        if (safeThis == nullptr || safeThis->closing)
            return;
        safeThis->resizePending = false;
        safeThis->applyScale (safeThis->processor.guiScale);
    });
}

void LXEditor::parentHierarchyChanged()
{
    if (placedInWindow || getParentComponent() == nullptr || getTopLevelComponent() == this)
        return;
    placedInWindow = true;
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<LXEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->applyScale (safeThis->initialScale());
    });
}

float LXEditor::initialScale() const
{
    if (processor.hasInstanceScale)
        return EditorScale::clamp (processor.instanceScale.load());
    return EditorSettings::defaultScale();
}

void LXEditor::applyScale (float scale)
{
    if (closing)
        return;
    scale = EditorScale::clamp (scale);
    processor.guiScale = scale;
    const int width = EditorScale::widthFor (scale);
    const int height = EditorScale::heightFor (scale);
    {
        const juce::ScopedValueSetter<bool> ownResize (applyingScale, true);
        if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && getParentComponent() != nullptr)
        {
            // The standalone window wraps the editor in its own frame: grow the
            // whole window by the editor's change and keep its position.
            auto* window = getTopLevelComponent();
            window->setSize (window->getWidth() + width - getWidth(), window->getHeight() + height - getHeight());
        }
        else
        {
            setSize (width, height);
        }
    }
    // A host that answered the request with a size of its own at once.
    if (placedInWindow && isShowing() && std::abs (getWidth() - width) > 1)
        retryScale();
}

void LXEditor::timerCallback()
{
    if (closing)
        return;
    outMeter.levelDb = juce::jlimit (-100.0f, 10.0f, processor.outputPeakDb.load());
    updateLamps();
    updateModeButtons();

    if (placedInWindow && settleTicks < maxSettleTicks)
    {
        ++settleTicks;
        const float scale = initialScale();
        if (std::abs (getWidth() - EditorScale::widthFor (scale)) > 1)
            applyScale (scale);
    }
}

// The lamps stay dark while their section is off, whatever the processor reports.
void LXEditor::updateLamps()
{
    compLamp.setValue (compOnValue->load() > 0.5f ? processor.compGainReductionDb.load() : 0.0f);
    const int gateMode = choiceIndex (gateModeValue);
    gateLamp.setValue (gateMode >= 1 ? processor.gateGainReductionDb.load() : 0.0f);
    const juce::String gateLabel = gateMode == 2 ? "GATE" : "EXP";
    if (gateLamp.label != gateLabel)
    {
        gateLamp.label = gateLabel;
        gateLamp.repaint();
    }
}

void LXEditor::updateModeButtons()
{
    const int gateMode = choiceIndex (gateModeValue);
    setTextIfChanged (*gateModeButton, gateMode == 0 ? "OFF" : gateMode == 1 ? "EXP" : "GATE");
    gateModeButton->setToggleState (gateMode != 0, juce::dontSendNotification);

    const int linkMode = choiceIndex (linkModeValue);
    setTextIfChanged (*linkModeButton, linkMode == 0 ? "DUAL" : "STEREO");
    linkModeButton->setToggleState (linkMode != 0, juce::dontSendNotification);
}

void LXEditor::mouseMove (const juce::MouseEvent& e)
{
    const float scale = getWidth() / static_cast<float> (EditorScale::frameWidth);
    const bool overLogo = scale > 0.0f && EditorBackground::logoArea.toFloat().contains (e.position / scale);
    setMouseCursor (overLogo ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void LXEditor::mouseDown (const juce::MouseEvent& e)
{
    const float scale = getWidth() / static_cast<float> (EditorScale::frameWidth);
    if (e.mods.isLeftButtonDown() && scale > 0.0f && EditorBackground::logoArea.toFloat().contains (e.position / scale))
        openManual();
}

bool LXEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    if ((code == 'Z' || code == 'z') && ! mods.isShiftDown())
        processor.editHistory().undo();
    else if (((code == 'Z' || code == 'z') && mods.isShiftDown()) || ((code == 'Y' || code == 'y') && ! mods.isShiftDown()))
        processor.editHistory().redo();
    else
        return false;
    return true;
}

void LXEditor::RightClickCatcher::mouseDown (const juce::MouseEvent& e)
{
    if (owner != nullptr && e.mods.isRightButtonDown())
        owner->showMenu (e.eventComponent->localPointToGlobal (juce::Point<int> (e.x, e.y)));
}

void LXEditor::openManual() const
{
    const auto manual = ManualFile::locate();
    if (manual.existsAsFile())
        juce::URL (manual).launchInDefaultBrowser();
}
