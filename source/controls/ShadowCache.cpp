/*
 * Keeps up to 16 blurred shadow masks. Each is keyed by where the path sits inside its pixel, its
 * size, and the shadow's radius and offset. draw finds or builds the mask, dropping the earliest
 * built when full, then fills it with the shadow colour at the path's whole-pixel position.
 */
#include "ShadowCache.h"

#include <algorithm>
#include <cmath>

namespace kivlx
{
juce::Point<int> ShadowCache::wholePixel (const juce::Path& path)
{
    const auto bounds = path.getBounds();
    // floor, not truncation, so negative positions round down; -0.3 gives -1, which leaves 0.7
    // inside the pixel.
    return { static_cast<int> (std::floor (bounds.getX())), static_cast<int> (std::floor (bounds.getY())) };
}

// The whole shadow's mask, as DropShadow makes it when nothing is clipped.
ShadowCache::BlurredShape ShadowCache::blur (const juce::DropShadow& shadow, const juce::Path& path)
{
    const auto origin = wholePixel (path);
    // The path's rounded-out bounds, moved by the offset and grown by radius + 1, so the blur is
    // not cut off.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + shadow.offset).expanded (shadow.radius + 1);
    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (mask);
    g.setOrigin (-area.getPosition());
    // Drawn in white into a one-channel image, so only coverage is kept; the colour is applied
    // when the mask is drawn.
    juce::DropShadow (juce::Colours::white, shadow.radius, shadow.offset).drawForPath (g, path);
    return { path.getBounds() - origin.toFloat(), shadow.radius, shadow.offset, area - origin, mask };
}

void ShadowCache::draw (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path)
{
    const auto origin = wholePixel (path);
    const auto placeInPixel = path.getBounds() - origin.toFloat();
    auto found = std::find_if (shapes.begin(), shapes.end(), [&] (const BlurredShape& s) {
        return s.placeInPixel == placeInPixel && s.radius == shadow.radius && s.offset == shadow.offset;
    });
    if (found == shapes.end())
    {
        // Removal is always from the front, so the oldest built mask goes, even if it was used
        // recently.
        if (shapes.size() == maxShapes)
            shapes.erase (shapes.begin());
        shapes.push_back (blur (shadow, path));
        found = shapes.end() - 1;
    }
    g.setColour (shadow.colour);
    const auto area = found->area + origin;
    g.drawImageAt (found->mask, area.getX(), area.getY(), true);
}
} // namespace kivlx
