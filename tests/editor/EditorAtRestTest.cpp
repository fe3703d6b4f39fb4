// The editor at rest draws nothing: with the meters still, its timer and the
// output meter's find nothing to repaint; a moving meter repaints only itself.
// The still background, drawn once per size, follows every change of size.
#include "EditorFixture.h"
#include "support/RepaintRecorder.h"

namespace
{
class EditorAtRest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        root.setSize (editor->getWidth(), editor->getHeight());
        root.addAndMakeVisible (*editor);
        root.setVisible (true);
        meter = dynamic_cast<razeve::LedBargraph*> (control ("lx_outMeter")->getChildComponent (0));
        meter->stopTimer(); // its ticks are run by hand
    }
    void TearDown() override
    {
        root.removeAllChildren();
        EditorFixture::TearDown();
    }

    // About a second of both timers.
    void runTimers (int editorTicks = 24)
    {
        for (int i = 0; i < editorTicks; ++i)
        {
            tick();
            static_cast<juce::Timer&> (*meter).timerCallback();
        }
    }

    juce::Component root;
    RepaintRecorder& repaints = RepaintRecorder::installOn (root);
    razeve::LedBargraph* meter = nullptr;
};

TEST_F (EditorAtRest, StillMetersRepaintNothingAndAMovingMeterOnlyItself)
{
    processor.outputPeakDb = -6.0f;
    runTimers();
    // The peak line holds for 45 meter ticks, then falls: let it land.
    processor.outputPeakDb = -100.0f;
    runTimers (200);
    repaints.area.clear();

    runTimers();
    EXPECT_TRUE (repaints.area.isEmpty()) << "repainted " << repaints.area.getBounds().toString() << " at rest";

    processor.outputPeakDb = -12.0f;
    runTimers (1);
    const auto meterArea = root.getLocalArea (meter, meter->getLocalBounds());
    EXPECT_FALSE (repaints.area.isEmpty());
    EXPECT_TRUE (meterArea.contains (repaints.area.getBounds())) << repaints.area.getBounds().toString() << " beyond the meter at " << meterArea.toString();

    // A steady level: once the bar has risen, only the peak line's hold counts down.
    runTimers (2);
    repaints.area.clear();
    runTimers (10);
    EXPECT_TRUE (repaints.area.isEmpty());
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

using EditorStillParts = EditorFixture;

TEST_F (EditorStillParts, APictureAfterResizingIsTheFreshEditorsAtThatSize)
{
    const auto at100 = snapshot();
    editor->applyScale (2.0f);
    const auto at200 = snapshot();
    editor->applyScale (1.0f);
    EXPECT_EQ (differingPixels (snapshot(), at100), 0) << "back at 100 %";

    LXStripProcessor other;
    other.instanceScale = 2.0f;
    other.hasInstanceScale = true;
    std::unique_ptr<juce::AudioProcessorEditor> fresh (other.createEditor());
    ASSERT_EQ (fresh->getWidth(), 940);
    EXPECT_EQ (differingPixels (fresh->createComponentSnapshot (fresh->getLocalBounds(), true, 1.0f), at200), 0) << "at 200 %";
}
} // namespace
