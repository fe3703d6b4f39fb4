#pragma once

#include <juce_graphics/juce_graphics.h>

// The console fader's slot and cap, and where the cap sits for a value.
namespace razeve
{
// Cap length of a fader H px tall: 15 % of the travel, at least 55 px.
float faderCapLength (float faderHeight) noexcept;

struct ConsoleFaderGeometry
{
    float slotWidth = 0;
    float centreX = 0; // slot and cap centre
    float capLength = 0, capWidth = 0;
    float capTop = 0, capLeft = 0;
};

// x and width: the horizontal span the slider hands to its look-and-feel;
// componentHeight: the whole slider (the slot spans it from y = 0);
// proportion: the value's proportion of the slider's length (0 bottom, 1 top).
// With insetTravel the cap stays inside the slot; otherwise its centre sits on
// the value and half of it can leave the slot at the ends.
ConsoleFaderGeometry consoleFaderGeometry (int x, int width, int componentHeight, double capWidthMult,
                                          bool insetTravel, double proportion) noexcept;

// Row of the slot tick for a level in dB (+12 at the top of the track, -60 at its foot).
int faderSlotTickY (int trackY, int trackHeight, float levelDb) noexcept;
} // namespace razeve
