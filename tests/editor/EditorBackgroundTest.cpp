// The painted background: a grain that is the same in every editor and shows
// only on the panels, and the colours the drawing rules give at a few places.
#include "EditorFixture.h"
#include "editor/EditorBackground.h"

namespace
{
juce::Image paintBackground (const juce::Image& texture)
{
    juce::Image image (juce::Image::RGB, 470, 550, true);
    juce::Graphics g (image);
    EditorBackground::paint (g, texture, { 0.0f, 0.0f, 470.0f, 550.0f });
    return image;
}

TEST (EditorBackground, GrainIsTheSameInEveryEditor)
{
    const auto first = EditorBackground::makeBackgroundTexture();
    const auto second = EditorBackground::makeBackgroundTexture();
    ASSERT_EQ (first.getWidth(), 470);
    ASSERT_EQ (first.getHeight(), 550);
    int differing = 0, visible = 0;
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 470; ++x)
        {
            differing += first.getPixelAt (x, y) != second.getPixelAt (x, y) ? 1 : 0;
            visible += first.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0);
    EXPECT_GT (visible, 470 * 550 / 2);
}

TEST (EditorBackground, GrainIsAtMostTenPercentOpaque)
{
    const auto texture = EditorBackground::makeBackgroundTexture();
    int maxAlpha = 0;
    for (int y = 0; y < 550; y += 3)
        for (int x = 0; x < 470; x += 3)
            maxAlpha = std::max (maxAlpha, static_cast<int> (texture.getPixelAt (x, y).getAlpha()));
    EXPECT_LE (maxAlpha, 26); // 0.1 of 255, rounded
    EXPECT_GE (maxAlpha, 10);
}

TEST (EditorBackground, GrainShowsOnThePanelsOnly)
{
    const auto withGrain = paintBackground (EditorBackground::makeBackgroundTexture());
    const auto without = paintBackground ({});
    int changedOnPanels = 0;
    for (int y = 10; y < 540; ++y)
    {
        for (const int x : { 2, 156, 157, 158, 312, 313, 468 }) // the backdrop around and between the panels
            ASSERT_EQ (withGrain.getPixelAt (x, y), without.getPixelAt (x, y)) << x << ", " << y;
        for (const int x : { 40, 80, 200, 260, 400 })
            changedOnPanels += withGrain.getPixelAt (x, y) != without.getPixelAt (x, y) ? 1 : 0;
    }
    EXPECT_GT (changedOnPanels, 1000);
}

// Colours worked out from the drawing rules at (80, 300): the panel gradient
// 0xff758893 -> 0xff5c6e78 at (300 - 4) / 538 gives (103, 122, 132); the
// vignette, 0.67 of the way to its edge, darkens by about 12 %; the grain moves
// a channel by at most 10 % of the way to black or white.
TEST (EditorBackground, PanelsBackdropAndLogoHaveTheirColours)
{
    const auto image = paintBackground (EditorBackground::makeBackgroundTexture());
    const auto panel = image.getPixelAt (80, 300);
    EXPECT_NEAR (panel.getRed(), 91, 14);
    EXPECT_NEAR (panel.getGreen(), 107, 14);
    EXPECT_NEAR (panel.getBlue(), 116, 14);

    // Between the panels: the backdrop 0xff2c363e under panel shadows, so no
    // lighter than the backdrop itself plus the top sheen.
    const auto backdrop = image.getPixelAt (157, 400);
    EXPECT_LE (backdrop.getRed(), 0x2c + 4);
    EXPECT_LE (backdrop.getBlue(), 0x3e + 4);
    EXPECT_GT (backdrop.getBlue(), backdrop.getRed());

    // The logo's ring is lightened towards 0xfff6f8fb: near-white at its top.
    ASSERT_TRUE (EditorBackground::tintedLogo().isValid());
    const auto ring = image.getPixelAt (311 + 27, 467 + 2);
    EXPECT_GT (ring.getBrightness(), 0.85f);
}

TEST_F (EditorFixture, PaintsTheSameFrameAtEveryScale)
{
    editor->applyScale (1.0f);
    const auto small = snapshot();
    editor->applyScale (2.0f);
    const auto large = snapshot();
    ASSERT_EQ (large.getWidth(), 940);
    // A panel pixel and a backdrop pixel land on the same colours at twice the place.
    for (const auto& p : { juce::Point<int> (80, 300), juce::Point<int> (157, 400), juce::Point<int> (230, 530) })
    {
        const auto a = small.getPixelAt (p.x, p.y);
        const auto b = large.getPixelAt (2 * p.x, 2 * p.y);
        EXPECT_NEAR (a.getRed(), b.getRed(), 6) << p.toString();
        EXPECT_NEAR (a.getBlue(), b.getBlue(), 6) << p.toString();
    }
}
} // namespace
