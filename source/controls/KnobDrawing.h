#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The numbers behind a drawn rotary knob: where its rings sit, where the scale
// arc breaks for the printed marks and which pointer colour its cap gets.
// Angles are radians clockwise from twelve o'clock, as juce::Slider uses them.
namespace kivlx
{
struct RotaryKnobGeometry
{
    float centreX = 0, centreY = 0;
    float ringRadius = 0;  // tick ring and scale arc
    float skirtRadius = 0; // knurled skirt, 0.72 of the ring
    float capRadius = 0;   // coloured cap, 0.8 of the skirt
};

// The knob inside the box (x, y, width, height), leaving 1.5 px on every side.
RotaryKnobGeometry rotaryKnobGeometry (int x, int y, int width, int height) noexcept;

// The pointer's angle for a slider position of 0..1; the start may exceed the end.
float pointerAngle (float rotaryStart, float rotaryEnd, float sliderPos) noexcept;

// Angle of tick i (0..7) of the eight-tick ring.
float ringTickAngle (float rotaryStart, float rotaryEnd, int tick) noexcept;
constexpr int ringTickCount = 8;

// The mark angles written in a knob's "scaleN" property ("a,b,c,"), sorted;
// empty tokens are skipped.
std::vector<float> parseScaleAngles (const juce::String& scaleText);

struct ArcSegment
{
    float from = 0, to = 0; // from < to
};

// The pieces of the scale arc: stop to stop, with a 0.48 rad gap centred on
// every mark that lies inside the travel. Pieces of 0.04 rad or less are dropped.
std::vector<ArcSegment> scaleArcSegments (float rotaryStart, float rotaryEnd, const std::vector<float>& markAngles);

// The cap colour the knob's fill colour turns into (a little less saturated and darker).
juce::Colour knobCapColour (juce::Colour fill) noexcept;

// Bright orange and yellow caps get a dark pointer; every other cap a white one.
bool usesDarkPointer (juce::Colour capColour) noexcept;

// Alpha of the light line of knurl ridge j (0..39): the light falls from the upper left.
int knurlHighlightAlpha (int ridge) noexcept;
constexpr int knurlRidgeCount = 40;
} // namespace kivlx
