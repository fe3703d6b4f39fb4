// Draws the strip's controls in their main states side by side, offscreen,
// into a PNG so that a person can check the looks at a glance:
//   controls-contact-sheet OUTPUT.png
#include "controls/ConsoleLookAndFeel.h"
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

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// At two pixels per point the image is 1520 by 1432 pixels. The tallest item, an output meter,
// starts at 240 and is 457 points high, so it ends at 697; its caption runs from 699 to 709,
// inside the 716-point height.
constexpr int sheetWidth = 760, sheetHeight = 716;
constexpr float pixelsPerPoint = 2.0f; // the editor at 200 %
const juce::Colour panel (0xff2b3035), note (0xffa8b0b8);

// One sheet: components are drawn where they are placed, each with a note under it.
class Sheet
{
public:
    // image is declared before g, so it is built first and g can draw into it. The software image
    // type keeps the pixels in ordinary memory.
    Sheet() : image (juce::Image::ARGB, juce::roundToInt (sheetWidth * pixelsPerPoint),
                     juce::roundToInt (sheetHeight * pixelsPerPoint), true, juce::SoftwareImageType()),
              g (image)
    {
        // From here on all coordinates are in points, and the transform doubles them into pixels.
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        g.fillAll (panel);
    }

    void place (juce::Component& c, int x, int y, const juce::String& caption = {})
    {
        {
            // The component is painted under its own saved state, clipped to its bounds. That
            // state is restored before the caption is drawn, because the caption lies below the
            // component and would otherwise be clipped away.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (c.getLocalBounds()); // as inside the editor: glows stop at the edges
            c.paintEntireComponent (g, true);
        }
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        // The caption box extends 10 points past each side and starts 2 points below the
        // component. For an 88-point knob that is a 108-point box, and drawFittedText fits the
        // text into at most two lines.
        if (caption.isNotEmpty())
            text (caption, { -10, c.getHeight() + 2, c.getWidth() + 20, 10 });
    }

    void text (const juce::String& s, juce::Rectangle<int> area, float height = 8.0f)
    {
        g.setColour (note);
        g.setFont (juce::Font (height));
        g.drawFittedText (s, area, juce::Justification::centredTop, 2);
    }

    void heading (const juce::String& s, int x, int y)
    {
        g.setColour (note.brighter (0.4f));
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        // Each heading gets a fixed box of 300 by 14 points starting at (x, y).
        g.drawText (s, x, y, 300, 14, juce::Justification::centredLeft);
    }

    juce::Image image;

private:
    juce::Graphics g;
};

// One knob to draw: the parameter it takes its range and texts from, its caption, cap colour,
// start and end as passed to KnobGroup, its scale marks, and the point on its travel where it is
// set.
struct KnobSpec
{
    const char* id;
    const char* caption;
    juce::uint32 colour;
    float start, end;
    std::vector<kivlx::KnobGroup::Mark> marks;
    double proportion; // of the knob's travel
    const char* note;
};

void drawKnobs (Sheet& sheet, LXStripProcessor& processor, kivlx::LxLookAndFeel& look)
{
    const std::vector<kivlx::KnobGroup::Mark> ratioMarks { { 1, "1" }, { 2, "2" }, { 3, "3" }, { 5, "5" }, { 20, "lim" } };
    // The compThr entry has its start larger than its end, which is what its note calls turning
    // backwards.
    const KnobSpec knobs[] = {
        { "compRatio", "RAT", 0xffe2882a, 3.927f, 8.6394f, ratioMarks, 0.0, "minimum" },
        { "compRatio", "RAT", 0xffe2882a, 3.927f, 8.6394f, ratioMarks, 0.5, "middle" },
        { "compRatio", "RAT", 0xffe2882a, 3.927f, 8.6394f, ratioMarks, 1.0, "maximum" },
        { "inGain", "MIC", 0xffd2372a, 0.7854f, 5.4978f,
          { { 20, "20" }, { 30, "30" }, { 40, "40" }, { 50, "50" }, { 70, "70" } }, 0.3, "red cap" },
        { "compThr", "THR", 0xff8b8e8c, 5.498f, 0.785f,
          { { -10, "-10" }, { -4, "-4" }, { 2, "+2" }, { 8, "+8" }, { 14, "+14" }, { 20, "+20" } }, 0.25,
          "turns backwards" },
        { "gateHyst", "HYST", 0xff313336, 0.785f, 5.498f,
          { { 0, "0" }, { 5, "5" }, { 10, "10" }, { 15, "15" }, { 20, "20" }, { 25, "25" } }, 0.6, "dark cap" },
        { "m2Freq", "Hz", 0xff1f8fa8, 0.7854f, 5.4978f,
          { { 800, "0.8" }, { 1400, "1.4" }, { 2300, "2.3" }, { 3600, "3.6" }, { 5600, "5.6" }, { 8700, "8.7" } }, 0.75,
          "blue cap" },
        { "m1Q", "Q", 0xff8b8e8c, 3.927f, 8.6394f, {}, 0.4, "no marks" },
    };

    sheet.heading ("Knob groups", 12, 8);
    int x = 12;
    for (const auto& k : knobs)
    {
        // Each group is built for its entry, painted, and destroyed at the end of the iteration.
        kivlx::KnobGroup group (processor.parameters, k.id, k.caption, juce::Colour (k.colour), k.marks, k.start, k.end,
                                look, nullptr);
        group.setSize (88, 84);
        group.attachment.reset(); // show this knob's own value, not the shared parameter's
        // proportionOfLengthToValue maps the fraction through the slider's own range, so 0.5 means
        // the middle of the travel, whatever the value there is.
        group.slider.setValue (group.slider.proportionOfLengthToValue (k.proportion), juce::dontSendNotification);
        sheet.place (group, x, 24, k.note);
        // Groups are 88 points wide on a 92-point pitch: the eighth starts at 12 + 7 × 92 = 656
        // and ends at 744, inside the 760-point sheet.
        x += 92;
    }
}

void drawButtons (Sheet& sheet, kivlx::LxLookAndFeel& look, kivlx::LxSwitchLnf& switchLook)
{
    struct ButtonSpec
    {
        const char* text;
        juce::uint32 lamp;
        bool on;
        const char* note;
    };
    const ButtonSpec keys[] = {
        { "FAST", 0xffe8c93a, false, "off" }, { "FAST", 0xffe8c93a, true, "on" },
        { "L/C", 0xff3fb84a, false, "off" },  { "L/C", 0xff3fb84a, true, "on" },
        { "\xc3\xb8", 0xffd2372a, false, "off" }, { "\xc3\xb8", 0xffd2372a, true, "on" },
        { "STEREO", 0xffe8c93a, true, "mode, on" }, { "OFF", 0xffe8c93a, false, "mode, off" },
    };

    sheet.heading ("Switches, mode buttons and captions", 12, 134);
    int x = 12;
    for (const auto& k : keys)
    {
        // fromUTF8 reads the escaped bytes of the third label as UTF-8.
        kivlx::LxButton button (juce::String::fromUTF8 (k.text));
        button.setLookAndFeel (&look);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (k.lamp));
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff272d33));
        button.setToggleState (k.on, juce::dontSendNotification);
        button.setSize (46, 17);
        sheet.place (button, x, 152, k.note);
        button.setLookAndFeel (nullptr);
        x += 60;
    }
    // After eight keys on a 60-point pitch, x is 492, so the two pull switches land at 510 and
    // 560, each 11 by 11 points.
    for (bool on : { false, true })
    {
        kivlx::LxButton pull;
        pull.setLookAndFeel (&switchLook);
        pull.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd2372a));
        pull.setToggleState (on, juce::dontSendNotification);
        pull.setSize (11, 11);
        sheet.place (pull, x + 18, 155, on ? "pull on" : "pull off");
        pull.setLookAndFeel (nullptr);
        x += 50;
    }

    // The two captions are placed at fixed positions rather than along the running x.
    kivlx::DragLabel bar ("DYNAMICS", true), plain ("MIC", false);
    bar.setSize (130, 14);
    plain.setSize (60, 12);
    plain.fontHeight = 9.5f;
    sheet.place (bar, 12, 192, "section caption");
    sheet.place (plain, 160, 193, "knob caption");
}

void drawFaders (Sheet& sheet, LXStripProcessor& processor, razeve::ConsoleLookAndFeel& look)
{
    sheet.heading ("Fader and scale", 12, 222);
    int x = 12;
    // The faders are shown at -40, 0 and +10 dB. Each scale-and-fader pair is 106 points wide on a
    // 118-point pitch, at 12, 130 and 248, so the last ends at 354, short of the meters at 380.
    for (float db : { -40.0f, 0.0f, 10.0f })
    {
        kivlx::LxFader fader;
        fader.setLookAndFeel (&look);
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader.getProperties().set ("capWidthMult", 0.682);
        fader.getProperties().set ("insetCapTravel", true);
        {
            // Only for the parameter's range and texts: each fader here shows its own value.
            juce::AudioProcessorValueTreeState::SliderAttachment range (processor.parameters, "fader", fader);
        }
        // The attachment is already gone here, so this value moves no parameter and each of the
        // three faders keeps its own.
        fader.setValue (db, juce::dontSendNotification);
        fader.setBounds (32, 0, 74, 363);

        kivlx::FaderScale scale;
        scale.range = processor.parameters.getParameterRange ("fader");
        // The scale is declared after the fader, so it is destroyed first and its pointer never
        // outlives the fader. The pair, declared last, is destroyed before both.
        scale.fader = &fader;
        scale.setBounds (0, 0, 32, 363);

        juce::Component pair; // the scale beside the fader, as in the editor
        pair.setSize (106, 363);
        pair.addAndMakeVisible (scale);
        pair.addAndMakeVisible (fader);
        // paintEntireComponent on the pair also paints both children at their bounds: the scale
        // from 0 to 32 and the fader from 32 to 106.
        sheet.place (pair, x, 240, juce::String (db, 0) + " dB");
        fader.setLookAndFeel (nullptr);
        x += 118;
    }
}

void drawMeters (Sheet& sheet)
{
    sheet.heading ("Output meter", 380, 222);
    sheet.heading ("Gain-reduction lamps", 600, 222);
    int x = 380;
    // Each reading is a level and a peak in dB, with the peak at or above the level. The three
    // meters are 30 points wide on a 44-point pitch, at 380, 424 and 468.
    const std::pair<float, float> readings[] = { { -40.0f, -30.0f }, { 0.0f, 2.0f }, { 8.0f, 9.0f } };
    for (const auto& [level, peak] : readings)
    {
        razeve::LedBargraph meter;
        // The timer is stopped so that nothing changes the fields set below between here and the
        // paint.
        meter.stopTimer();
        meter.glass = true;
        meter.levelDb = meter.displayDb = level;
        meter.peakDb = peak;
        meter.setSize (30, 457);
        sheet.place (meter, x, 240, juce::String (level, 0) + " dB");
        x += 44;
    }

    struct LampSpec
    {
        const char* label;
        juce::uint32 colour;
        float maxValue, value;
    };
    // Each meter is shown at zero, half or all of its maxValue and captioned like "10 of 20 dB".
    // Rows are 42 points apart from 240, so the sixth sits at 450.
    const LampSpec lamps[] = {
        { "L/C", 0xffe23a2e, 20.0f, 0.0f },  { "L/C", 0xffe23a2e, 20.0f, 10.0f }, { "L/C", 0xffe23a2e, 20.0f, 20.0f },
        { "EXP", 0xff2fd24a, 40.0f, 0.0f },  { "EXP", 0xff2fd24a, 40.0f, 20.0f }, { "GATE", 0xff2fd24a, 40.0f, 40.0f },
    };
    int y = 240;
    for (const auto& l : lamps)
    {
        kivlx::LampMeter meter;
        meter.label = l.label;
        meter.colour = juce::Colour (l.colour);
        meter.maxValue = l.maxValue;
        meter.setValue (l.value);
        meter.setSize (144, 22);
        sheet.place (meter, 600, y, juce::String (l.value, 0) + " of " + juce::String (l.maxValue, 0) + " dB");
        y += 42;
    }
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit code 2 means a wrong command line; 1 means the PNG could not be written.
    if (argc != 2)
    {
        std::cerr << "usage: controls-contact-sheet OUTPUT.png\n";
        return 2;
    }

    // JUCE is set up before any component, font or image is made, and stays set up until main
    // returns.
    juce::ScopedJuceInitialiser_GUI gui;
    // A relative argument is resolved against the current directory.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    Sheet sheet;
    {
        // The processor and the three looks exist only while drawing. Every component that uses
        // them is created and destroyed inside the draw functions, before these objects go.
        LXStripProcessor processor;
        kivlx::LxLookAndFeel look;
        kivlx::LxSwitchLnf switchLook;
        razeve::ConsoleLookAndFeel consoleLook;
        drawKnobs (sheet, processor, look);
        drawButtons (sheet, look, switchLook);
        drawFaders (sheet, processor, consoleLook);
        drawMeters (sheet);
    }

    // Written whole or not at all: a temporary file next to the output, then renamed.
    const auto temporary = output.getSiblingFile (output.getFileName() + ".part");
    bool written = false;
    {
        juce::FileOutputStream stream (temporary);
        // JUCE's FileOutputStream opens an existing file at its end, so setPosition(0) and
        // truncate clear whatever a leftover .part file held before the PNG is written.
        if (stream.openedOk() && stream.setPosition (0) && stream.truncate().wasOk()
            && juce::PNGImageFormat().writeImageToStream (sheet.image, stream))
        {
            stream.flush();
            // Flushing before reading the status catches a failed write of buffered data. The
            // stream closes at the end of this block, before the rename.
            written = stream.getStatus().wasOk();
        }
    }
    // If writing or the rename fails, the temporary file is deleted.
    if (! written || ! temporary.moveFileTo (output))
    {
        temporary.deleteFile();
        std::cerr << "controls-contact-sheet: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    // On success the full path of the written file goes to standard output.
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
