/*
 * Draws everything in the editor frame that is not a control. makeBackgroundTexture builds a grain
 * image: it bilinearly interpolates a coarse grid of pseudo-random values into soft blotches and
 * adds fresh noise to each pixel. paint fills the backdrop and a top glow, then calls paintPanel
 * for each of the three columns. paintPanel draws the shadow, body gradient, clipped grain, edge
 * shading, bevel, border and four screws. paint then adds a radial vignette, the two pull labels
 * and the tinted logo. render runs paint once into an opaque image scaled to physical pixels.
 */
#include "EditorBackground.h"

#include "EditorScale.h"

#include <BinaryData.h>

#include <cstdint>

namespace
{
constexpr float panelTop = 4.0f;
constexpr float panelBottom = 542.0f;
// 538 frame units tall, shared by all three panels.
constexpr float panelHeight = panelBottom - panelTop;
constexpr float panelCorner = 5.0f;
// Each pair is a panel's left and right x in frame units: three 150-unit panels with 6-unit gaps.
constexpr std::pair<float, float> panelColumns[] = { { 4.0f, 154.0f }, { 160.0f, 310.0f }, { 316.0f, 466.0f } };

// alpha is on the 0-255 scale of juce::Colour.
juce::Colour blackAlpha (int alpha) { return juce::Colours::black.withAlpha (static_cast<juce::uint8> (alpha)); }
juce::Colour whiteAlpha (int alpha) { return juce::Colours::white.withAlpha (static_cast<juce::uint8> (alpha)); }

// A 48-bit linear congruential generator: the grain needs the same numbers on
// every machine, which std's distributions do not promise.
class GrainRandom
{
public:
    // A value in [-0.5, 0.5).
    double nextCentred() noexcept
    {
        // Keeps only the low 48 bits, so the state stays a 48-bit number on every platform.
        state = (state * 0x5DEECE66Dull + 0xBull) & ((std::uint64_t (1) << 48) - 1);
        // Takes bits 16-47, the top 32 of the 48, and scales them by 2^-32 into [0, 1).
        const double unit = static_cast<double> ((state >> 16) & 0xffffffffull) * (1.0 / 4294967296.0);
        // The cap keeps the result strictly below 0.5, so the full range is [-0.5, 0.49999988].
        return std::min (unit, 0.99999988) - 0.5;
    }

private:
    // A fixed seed, and a fresh generator for each makeBackgroundTexture call, so every texture
    // comes out pixel for pixel the same.
    std::uint64_t state = 20260626;
};

void paintPanel (juce::Graphics& g, const juce::Image& texture, float x0, float x1)
{
    const float w = x1 - x0;
    const float cx = x0 + w / 2.0f;
    juce::Path outline;
    outline.addRoundedRectangle (x0, panelTop, w, panelHeight, panelCorner);

    // Drawn before the body so the fill covers the shadow and only its offset edge shows.
    juce::DropShadow (blackAlpha (140), 15, { 1, 6 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff758893), cx, panelTop, juce::Colour (0xff5c6e78), cx, panelBottom, false));
    g.fillRoundedRectangle (x0, panelTop, w, panelHeight, panelCorner);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        // The grain image spans the whole frame and is drawn untransformed. Clipping to this
        // outline keeps only the part under this panel, aligned with frame coordinates.
        g.reduceClipRegion (outline);
        // Skips the draw when this panel lies outside the area being repainted.
        if (texture.isValid() && ! g.isClipEmpty())
            g.drawImageTransformed (texture, juce::AffineTransform());
    }
    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (outline);
        // Top 18 units: white at alpha 28 fading out by y = 22. The bottom band below darkens from
        // y = 524 to the panel's foot at 542.
        g.setGradientFill (juce::ColourGradient (whiteAlpha (28), cx, panelTop, juce::Colour (0x00ffffff), cx, 22.0f, false));
        g.fillRect (x0, panelTop, w, 18.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), cx, 524.0f, blackAlpha (41), cx, panelBottom, false));
        g.fillRect (x0, 524.0f, w, 18.0f);
    }

    juce::ColourGradient bevel (whiteAlpha (76), cx, panelTop, blackAlpha (107), cx, panelBottom, false);
    // The bevel is light at the top, clear at mid-height and dark at the bottom.
    bevel.addColour (0.5, juce::Colour (0x00000000));
    g.setGradientFill (bevel);
    // Inset by 0.8 on every side: 4.8 = panelTop + 0.8 and 536.4 = panelHeight - 1.6. The 1.4-wide
    // stroke therefore lies inside the 1-unit border drawn next. std::max stops a negative width
    // on a very narrow panel.
    g.drawRoundedRectangle (x0 + 0.8f, 4.8f, std::max (w - 1.6f, 0.0f), 536.4f, panelCorner, 1.4f);

    g.setColour (blackAlpha (158));
    g.drawRoundedRectangle (x0, panelTop, w, panelHeight, panelCorner, 1.0f);

    // Screws 11 units in from each side, near the top and bottom edges: four per panel.
    for (const float y : { 15.0f, 531.0f })
    {
        EditorBackground::drawScrew (g, x0 + 11.0f, y);
        EditorBackground::drawScrew (g, x1 - 11.0f, y);
    }
}

juce::Image makeTintedLogo()
{
    const auto decoded = juce::ImageFileFormat::loadFrom (BinaryData::kiv_logo_png, BinaryData::kiv_logo_pngSize);
    // An undecodable logo yields an invalid image, which paint then skips.
    if (! decoded.isValid())
        return {};
    // Created cleared, so pixels skipped below stay fully transparent.
    juce::Image tinted (juce::Image::ARGB, decoded.getWidth(), decoded.getHeight(), true);
    const juce::Colour offWhite (0xfff6f8fb);
    for (int y = 0; y < decoded.getHeight(); ++y)
        for (int x = 0; x < decoded.getWidth(); ++x)
        {
            const auto pixel = decoded.getPixelAt (x, y);
            // Nearly transparent pixels (alpha under 2 %) stay clear; the rest move 55 % of the
            // way to off-white and keep their own alpha.
            if (pixel.getFloatAlpha() >= 0.02f)
                tinted.setPixelAt (x, y, pixel.interpolatedWith (offWhite, 0.55f).withAlpha (pixel.getAlpha()));
        }
    return tinted;
}
} // namespace

namespace EditorBackground
{
juce::Image makeBackgroundTexture()
{
    constexpr int width = EditorScale::frameWidth;
    constexpr int height = EditorScale::frameHeight;
    // fy runs over [0, 20) and fx over [0, 16), and interpolation reads cell m + 1 and u + 1. That
    // needs 21 rows and 17 columns. Example: j = 549 of 550 gives fy = 19.96, m = 19, m1 = 20.
    constexpr int gridRows = 21;
    constexpr int gridColumns = 17;

    GrainRandom random;
    // The grid takes the first draws of the sequence; the per-pixel noise below continues the same
    // sequence.
    double grid[gridRows][gridColumns];
    for (auto& row : grid)
        for (auto& value : row)
            value = random.nextCentred();

    juce::Image texture (juce::Image::ARGB, width, height, true);
    for (int j = 0; j < height; ++j)
    {
        const double fy = j / static_cast<double> (height) * 20.0;
        const int m = static_cast<int> (fy);
        const double ty = fy - m;
        const int m0 = juce::jlimit (0, gridRows - 1, m);
        const int m1 = juce::jlimit (0, gridRows - 1, m + 1);
        for (int k = 0; k < width; ++k)
        {
            const double fx = k / static_cast<double> (width) * 16.0;
            const int u = static_cast<int> (fx);
            const double tx = fx - u;
            const int u0 = juce::jlimit (0, gridColumns - 1, u);
            const int u1 = juce::jlimit (0, gridColumns - 1, u + 1);
            const double top = (1.0 - tx) * grid[m0][u0] + tx * grid[m0][u1];
            const double bottom = (1.0 - tx) * grid[m1][u0] + tx * grid[m1][u1];
            // Fine noise contributes at most ±0.014 and the interpolated blotch at most ±0.0375,
            // so |w| stays near 0.05 at most.
            const double w = random.nextCentred() * 0.028 + ((1.0 - ty) * top + ty * bottom) * 0.075;
            // The sign of w picks white or black, and its size becomes the alpha: the grain
            // lightens or darkens the panel by a few percent.
            const float grey = w > 0.0 ? 1.0f : 0.0f;
            const float alpha = static_cast<float> (std::min (std::abs (w), 0.1));
            texture.setPixelAt (k, j, juce::Colour::fromFloatRGBA (grey, grey, grey, alpha));
        }
    }
    return texture;
}

void paint (juce::Graphics& g, const juce::Image& texture, juce::Rectangle<float> visibleArea)
{
    g.fillAll (juce::Colour (0xff2c363e));

    // A faint white glow across the full frame width, fading out by y = 275.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f, juce::Colour (0x00ffffff), 0.0f, 275.0f, false));
    g.fillRect (0.0f, 0.0f, 470.0f, 275.0f);

    for (const auto& [x0, x1] : panelColumns)
        paintPanel (g, texture, x0, x1);

    // Radial from (235, 275): clear at the centre, reaching black at alpha 46 at radius 235. It
    // fills the whole visible area, so any area beyond the frame darkens too.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), 235.0f, 275.0f, blackAlpha (46), 0.0f, 275.0f, true));
    g.fillRect (visibleArea);

    g.setFont (juce::Font (7.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xffbfc4c9));
    g.drawText ("pull -30", juce::Rectangle<int> (4, 281, 35, 9), juce::Justification::centred, true);
    g.drawText ("pull -20", juce::Rectangle<int> (119, 293, 31, 9), juce::Justification::centred, true);

    // Decoded and tinted once per process; later calls reuse it.
    const auto& logo = tintedLogo();
    if (logo.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto area = logoArea.toFloat();
        // Scales the logo to logoArea's width and height and moves it to that area's top-left
        // corner, whatever the image's own size.
        g.drawImageTransformed (logo, juce::AffineTransform (area.getWidth() / static_cast<float> (logo.getWidth()), 0.0f, area.getX(),
                                                             0.0f, area.getHeight() / static_cast<float> (logo.getHeight()), area.getY()));
    }
}

juce::Image render (const juce::Image& texture, juce::Rectangle<int> size, float frameScale, float pixelScale)
{
    // Sized in physical pixels. Example: a 588 x 688 editor at pixelScale 2 gives 1176 x 1376. It
    // is left uncleared because paint's fillAll covers every pixel.
    juce::Image picture (juce::Image::RGB, juce::roundToInt (size.getWidth() * pixelScale), juce::roundToInt (size.getHeight() * pixelScale), false);
    juce::Graphics g (picture);
    // One frame unit becomes pixelScale * frameScale image pixels, e.g. 2 * 1.25 = 2.5.
    g.addTransform (juce::AffineTransform::scale (pixelScale * frameScale));
    paint (g, texture, size.toFloat());
    return picture;
}

void drawScrew (juce::Graphics& g, float cx, float cy)
{
    g.setColour (blackAlpha (89));
    // The shadow disc is 1 unit wider than the head and shifted half a unit right and down.
    g.fillEllipse (cx - 4.0f, cy - 4.0f, 9.0f, 9.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9aa6b0), cx, cy - 3.0f, juce::Colour (0xff4d555d), cx, cy + 3.0f, false));
    g.fillEllipse (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f);
    g.setColour (whiteAlpha (64));
    g.drawEllipse (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f, 0.7f);
    g.setColour (blackAlpha (128));
    g.drawLine (cx - 2.0f, cy - 1.5f, cx + 2.0f, cy + 1.5f, 1.0f);
}

const juce::Image& tintedLogo()
{
    // A function-local static: built on the first call, and C++ initialises it once even when
    // calls race.
    static const juce::Image logo = makeTintedLogo();
    return logo;
}
} // namespace EditorBackground
