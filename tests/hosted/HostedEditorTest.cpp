// The editor of the built VST3 bundle in a real window, opened through JUCE's
// VST3 hosting as a DAW opens it, and read back from the screen. These tests
// need an X display; ctest runs them under Xvfb.
#include "HostedStrip.h"
#include "support/MessageLoop.h"
#include "support/XDisplay.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace
{
// A plain host window around a plug-in editor, without a title bar.
class PluginWindow : public juce::DocumentWindow
{
public:
    explicit PluginWindow (juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow ("Argent Channel test host", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (false);
        setTitleBarHeight (0);
        setContentOwned (editor, true);
        setTopLeftPosition (10, 10);
        setVisible (true);
    }
};

// Where a point of the editor's 470 x 550 frame is on the screen.
juce::Point<int> onScreen (juce::Component& editor, float scale, float x, float y)
{
    return editor.getScreenPosition() + juce::Point<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
}

juce::Colour screenPixel (juce::Point<int> p)
{
    return XDisplay::grab ({ p.x, p.y, 1, 1 }).getPixelAt (0, 0);
}

// The fader at 0 dB sits at 0.78 of its travel: the 55 px cap's top is at
// 122 + (363 - 55) * 0.22 = 189.76, so a quarter down the cap is y = 203.5,
// at the fader's centre x = 353 + 74 / 2. The cap's gradient 0xffdccca3 ->
// 0xff978964 at 0.25, under the top shade's 9 %, gives cream (185, 171, 134).
void expectThePanel (juce::Component& editor, float scale)
{
    const auto backdrop = screenPixel (onScreen (editor, scale, 157, 400));
    EXPECT_LE (backdrop.getRed(), 0x30);
    EXPECT_GT (backdrop.getBlue(), backdrop.getRed());

    // The output panel clear of controls: its gradient at y = 300, 7.6 % darker
    // under the vignette, give (95, 113, 122); the grain moves it a little.
    const auto panel = screenPixel (onScreen (editor, scale, 330, 300));
    EXPECT_NEAR (panel.getRed(), 95, 16);
    EXPECT_NEAR (panel.getGreen(), 113, 16);
    EXPECT_NEAR (panel.getBlue(), 122, 16);

    const auto cap = screenPixel (onScreen (editor, scale, 390, 203.5f));
    EXPECT_NEAR (cap.getRed(), 185, 12);
    EXPECT_NEAR (cap.getGreen(), 171, 12);
    EXPECT_NEAR (cap.getBlue(), 134, 12);
}

juce::MemoryBlock stateWithScale (HostedStrip& strip, double scale)
{
    // The scale travels in the plug-in's own block inside the host's block.
    const auto hostBlock = strip.saveState();
    auto host = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), static_cast<int> (hostBlock.getSize()));
    auto* component = host->getChildByName ("IComponent");
    juce::MemoryBlock componentState;
    componentState.fromBase64Encoding (component->getAllSubText());
    auto tree = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), static_cast<int> (componentState.getSize()));
    tree->setAttribute ("guiScale", scale);
    tree->setAttribute ("guiScaleUserSet", 1);
    juce::MemoryBlock ownBlock;
    juce::AudioProcessor::copyXmlToBinary (*tree, ownBlock);
    component->deleteAllTextElements();
    component->addTextElement (ownBlock.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*host, result);
    return result;
}

long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == "VmRSS:" && status >> value)
            return value;
    return 0;
}

TEST (HostedEditor, OpensAtItsScaleAndShowsThePanel)
{
    LX_REQUIRE_DISPLAY();
    // A new instance opens at 100 %; a project saved at 200 % reopens at 200 %.
    const struct { double savedScale; float scale; int width, height; } cases[] = {
        { 0.0, 1.0f, 470, 550 },
        { 2.0, 2.0f, 940, 1100 },
    };
    for (const auto& c : cases)
    {
        HostedStrip strip;
        ASSERT_TRUE (strip.isLoaded());
        if (c.savedScale > 0.0)
            strip.restoreState (stateWithScale (strip, c.savedScale));
        auto* editor = strip.instance().createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        PluginWindow window (editor);
        // The pointer stays clear of the window: a control under it shows its value.
        XDisplay::movePointerTo ({ 1590, 1190 });
        runMessageLoop (1200);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        SCOPED_TRACE ("scale " + std::to_string (c.scale));
        expectThePanel (*editor, c.scale);
    }
}

TEST (HostedEditor, OpensAndClosesFiftyTimesWhileAudioRuns)
{
    LX_REQUIRE_DISPLAY();
    HostedStrip strip;
    ASSERT_TRUE (strip.isLoaded());
    std::atomic<bool> playing { true };
    std::atomic<int> badBlocks { 0 };
    std::thread audio ([&] {
        while (playing)
            if (! HostedStrip::isFinite (strip.playSine (0.25f)))
                ++badBlocks;
    });

    long residentAfterFirst = 0;
    for (int round = 0; round < 50; ++round)
    {
        {
            PluginWindow window (strip.instance().createEditorIfNeeded());
            runMessageLoop (60);
        }
        runMessageLoop (20);
        if (round == 0)
            residentAfterFirst = residentKilobytes();
    }
    playing = false;
    audio.join();

    EXPECT_EQ (badBlocks.load(), 0);
#if ! defined (__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed memory waits in quarantine, and its leak
    // checker looks for leaks there instead.
    EXPECT_LT (residentKilobytes() - residentAfterFirst, 20 * 1024) << "kB of memory kept after 49 more editors";
#endif
}
} // namespace
