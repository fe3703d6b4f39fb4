// The editor in a real window, as a host shows it: it keeps its scale against
// host resizes without resizing back and forth for ever, opens its menu on a
// right click anywhere, and closes cleanly with a value entry or a menu open.
// These tests need an X display; ctest runs them under Xvfb.
#include "EditorFixture.h"
#include "support/MessageLoop.h"
#include "support/XDisplay.h"

namespace
{
// A host window around the editor; `forcedWidth` > 0 makes it answer every
// size the editor asks for with that width, at once, as a host with a fixed
// window does.
struct HostWindow : juce::Component
{
    explicit HostWindow (juce::Component& content) : editor (&content)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setBounds (20, 20, content.getWidth(), content.getHeight());
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    ~HostWindow() override
    {
        if (editor != nullptr)
            removeChildComponent (editor);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (forcedWidth > 0 && child->getWidth() != forcedWidth)
            child->setSize (forcedWidth, child->getHeight());
        else
            setSize (child->getWidth(), child->getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::Component::SafePointer<juce::Component> editor;
    int forcedWidth = 0;
};

// Counts the sizes the editor takes.
struct SizeLog : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            widths.add (c.getWidth());
    }
    juce::Array<int> widths;
};

class EditorInWindow : public EditorFixture
{
protected:
    void SetUp() override
    {
        LX_REQUIRE_DISPLAY();
        EditorFixture::SetUp();
    }

    // The editor corrects a wrong size during its first 72 timer ticks on
    // screen whatever the count; the tests start after those (ticked here, as
    // a slow machine may run the timer late).
    void waitForTheWindowToSettle()
    {
        runMessageLoop (300);
        for (int i = 0; i < 72; ++i)
            tick();
        runMessageLoop (100);
    }
};

TEST_F (EditorInWindow, AHostThatForcesItsOwnWidthGetsFourRequestsAtMost)
{
    HostWindow host (*editor);
    waitForTheWindowToSettle();
    ASSERT_EQ (editor->getWidth(), 470);

    SizeLog log;
    editor->addComponentListener (&log);
    host.forcedWidth = 500;
    editor->setSize (500, 550);
    runMessageLoop (500);
    editor->removeComponentListener (&log);

    EXPECT_EQ (log.widths.size(), 1 + 2 * 4) << "the host's size, then four requests for 470, each answered with 500";
    EXPECT_EQ (log.widths.getLast(), 500);
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (processor.guiScale.load(), 1.0f);
}

TEST_F (EditorInWindow, FourCorrectionsThenTheFifthWrongSizeIsLeftAlone)
{
    HostWindow host (*editor);
    waitForTheWindowToSettle();
    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        editor->setSize (500, 585);
        runMessageLoop (100);
        EXPECT_EQ (editor->getWidth(), attempt <= 4 ? 470 : 500) << "attempt " << attempt;
    }
}

TEST_F (EditorInWindow, AMatchingSizeFromTheHostResetsTheCount)
{
    HostWindow host (*editor);
    waitForTheWindowToSettle();
    for (int round = 0; round < 3; ++round)
    {
        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            editor->setSize (500, 585);
            runMessageLoop (100);
            ASSERT_EQ (editor->getWidth(), 470) << "round " << round << ", attempt " << attempt;
        }
        // A host that rounds the size a pixel its own way: that matches.
        editor->setSize (471, 551);
        runMessageLoop (50);
    }
}

TEST_F (EditorInWindow, ZeroSizeFromTheHostComesBackToTheScale)
{
    HostWindow host (*editor);
    waitForTheWindowToSettle();
    editor->setSize (0, 0);
    runMessageLoop (200);
    EXPECT_EQ (editor->getWidth(), 470);
    EXPECT_EQ (editor->getHeight(), 550);
}

TEST_F (EditorInWindow, RightClickOnAnyControlOpensTheMenu)
{
    HostWindow host (*editor);
    runMessageLoop (300);
    for (const auto* id : { "lx_compThr", "lx_fader", "lx_hpfOn", "lx_outMeter" })
    {
        const auto centre = editor->findChildWithID (id)->getScreenBounds().getCentre();
        juce::ChildProcess click;
        ASSERT_TRUE (click.start (juce::StringArray { "xdotool", "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "3" }));
        click.waitForProcessToFinish (5000);
        runMessageLoop (300);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << id;
        runMessageLoop (100);
    }
}

TEST_F (EditorInWindow, ClosesCleanlyWithAValueEntryOpen)
{
    HostWindow host (*editor);
    runMessageLoop (300);
    const auto centre = editor->findChildWithID ("lx_compRatio")->getScreenBounds().getCentre();
    juce::ChildProcess click;
    ASSERT_TRUE (click.start (juce::StringArray { "xdotool", "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "--repeat", "2", "--delay", "80", "1" }));
    click.waitForProcessToFinish (5000);
    runMessageLoop (300);
    bool entryOpen = false;
    for (auto* child : editor->getChildren())
        if (auto* group = dynamic_cast<kivlx::KnobGroup*> (child))
            for (auto* grandChild : group->getChildren())
                entryOpen = entryOpen || dynamic_cast<juce::TextEditor*> (grandChild) != nullptr;
    EXPECT_TRUE (entryOpen);
    editor.reset();
    runMessageLoop (100);
}

TEST_F (EditorInWindow, ClosesCleanlyWithTheMenuOpen)
{
    HostWindow host (*editor);
    runMessageLoop (300);
    editor->showMenu (editor->getScreenBounds().getCentre());
    runMessageLoop (300);
    editor.reset();
    runMessageLoop (200);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}
} // namespace

namespace
{
// The menu driven with the real mouse: items found by their accessible
// titles in the menu windows on the screen, and clicked with xdotool.
class EditorMenuInWindow : public EditorInWindow
{
protected:
    static void clickAt (juce::Point<int> p, int button)
    {
        juce::ChildProcess click;
        if (click.start (juce::StringArray { "xdotool", "mousemove", juce::String (p.x), juce::String (p.y), "click", juce::String (button) }))
            click.waitForProcessToFinish (5000);
        runMessageLoop (250);
    }

    static juce::Component* findTitled (juce::Component& parent, const juce::String& title)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && child->isShowing() && handler->getTitle() == title)
                return child;
            if (auto* found = findTitled (*child, title))
                return found;
        }
        return nullptr;
    }

    // Opens the menu with a right click on the editor and clicks through the
    // items of `path`; false when one does not show.
    bool choose (juce::StringArray path)
    {
        clickAt (editor->getScreenBounds().getCentre(), 3);
        for (const auto& text : path)
        {
            juce::Component* item = nullptr;
            for (int attempt = 0; attempt < 20 && item == nullptr; ++attempt, runMessageLoop (50))
                for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && item == nullptr; ++i)
                    if (auto* window = juce::Desktop::getInstance().getComponent (i); window != editor->getTopLevelComponent())
                        item = findTitled (*window, text);
            if (item == nullptr)
            {
                juce::PopupMenu::dismissAllActiveMenus();
                return false;
            }
            clickAt (item->getScreenBounds().getCentre(), 1);
        }
        return true;
    }

    float valueOf (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
};

TEST_F (EditorMenuInWindow, APresetUndoneAndRedoneAndASecondSettingThatLeavesTheFirstAlone)
{
    HostWindow host (*editor);
    waitForTheWindowToSettle();

    ASSERT_TRUE (choose ({ "Presets", "Vocal" }));
    EXPECT_EQ (valueOf ("compOn"), 1.0f);
    EXPECT_EQ (valueOf ("hpfHz"), 100.0f);
    ASSERT_TRUE (choose ({ "Undo Preset Vocal" }));
    for (auto* parameter : processor.getParameters())
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
    ASSERT_TRUE (choose ({ "Redo Preset Vocal" }));
    EXPECT_EQ (valueOf ("compOn"), 1.0f);

    ASSERT_TRUE (choose ({ "Switch to B" }));
    clickAt (editor->findChildWithID ("lx_hpfOn")->getScreenBounds().getCentre(), 1); // the filter out on B
    EXPECT_EQ (valueOf ("hpfOn"), 0.0f);
    ASSERT_TRUE (choose ({ "Switch to A" }));
    EXPECT_EQ (valueOf ("hpfOn"), 1.0f) << "A is as it was";
    EXPECT_EQ (valueOf ("compOn"), 1.0f);
    ASSERT_TRUE (choose ({ "Switch to B" }));
    EXPECT_EQ (valueOf ("hpfOn"), 0.0f);
}
} // namespace
