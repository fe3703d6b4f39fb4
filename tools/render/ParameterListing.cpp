/*
 * Builds the text of --list from a hosted plug-in. describeParameters walks the IDs in host order
 * and asks the plug-in for each one, skipping IDs the bundle does not expose. describe turns each
 * parameter into one aligned line, taking the unit and an optional note from the unitNotes table
 * through findUnit. Ranges and defaults come from the parameter's own getText, so the listing
 * shows what the plug-in itself displays. Automatable parameters go under the settable heading and
 * the rest under the meters heading.
 */
#include "ParameterListing.h"

#include "core/ParameterIds.h"

namespace
{
namespace Ids = ParameterIds;

// The unit of each continuous parameter's values (none for a switch), and a
// note where the name or the number alone would mislead.
struct UnitNote
{
    const char* id;
    const char* unit;
    const char* note;
};

// Searched by ID in a linear scan; an ID missing here gets a blank unit and no note. A switch such
// as inLine is listed only so its note is printed, because a switch line shows the word switch in
// the unit column instead.
const UnitNote unitNotes[] = {
    { Ids::inGain, "dB", "drives the microphone amplifier; the level stays the same" },
    { Ids::lineGain, "dB", nullptr },
    { Ids::inLine, "", "On selects the microphone input, Off the line input" },
    { Ids::hpfHz, "Hz", nullptr },
    { Ids::lpfHz, "Hz", nullptr },
    { Ids::gateThr, "dB", "0 dB = -20 dBFS of the detector signal (-50 dBFS with gateThrPull)" },
    { Ids::gateRange, "dB", nullptr },
    { Ids::gateRel, "ms", nullptr },
    { Ids::gateHyst, "dB", nullptr },
    { Ids::compThr, "dB", "0 dB = -20 dBFS of the detector signal (-40 dBFS with compThrPull)" },
    { Ids::compRatio, "ratio", "n:1, 1 = no compression" },
    { Ids::compRel, "ms", nullptr },
    { Ids::compMkp, "dB", nullptr },
    { Ids::loFreq, "Hz", nullptr },
    { Ids::loGain, "dB", nullptr },
    { Ids::m1Freq, "Hz", nullptr },
    { Ids::m1Gain, "dB", nullptr },
    { Ids::m1Q, "Q", nullptr },
    { Ids::m2Freq, "Hz", nullptr },
    { Ids::m2Gain, "dB", nullptr },
    { Ids::m2Q, "Q", nullptr },
    { Ids::hiFreq, "Hz", nullptr },
    { Ids::hiGain, "dB", nullptr },
    { Ids::fader, "dB", nullptr },
    { Ids::outTrim, "dB", nullptr },
};

// Compares the juce::String ID with each C string. Returns a pointer into the static table, valid
// for the program's life, or nullptr when the ID has no row.
const UnitNote* findUnit (const juce::String& id)
{
    for (const auto& u : unitNotes)
        if (id == u.id)
            return &u;
    return nullptr;
}

juce::String describe (const juce::String& id, const juce::AudioProcessorParameter& p)
{
    // The ID is padded to 12 columns and the quoted name (cut by getName at 64 characters) to 22,
    // so the fields line up. paddedRight never shortens, so a longer value pushes the rest of the
    // line right.
    juce::String text = "  " + id.paddedRight (' ', 12) + " " + ("\"" + p.getName (64) + "\"").paddedRight (' ', 22) + " ";
    // A parameter the host cannot automate is treated as a meter and labelled as gain reduction.
    // Its line ends here with the texts for normalised 0 and 1, and has no default or note.
    if (! p.isAutomatable())
        return text + "gain reduction, " + p.getText (0.0f, 64) + " .. " + p.getText (1.0f, 64);
    const auto* unit = findUnit (id);
    if (HostedPlugin::isSwitchOrChoice (p))
    {
        // Through VST3 a switch is a choice of two steps named Off and On.
        const auto texts = HostedPlugin::choiceTexts (p);
        // Only the exact pair Off, On in that order counts as a switch. Any other list of texts is
        // printed as a choice, joined by slashes.
        const bool isSwitch = texts == juce::StringArray { "Off", "On" };
        text << juce::String (isSwitch ? "switch" : "choice").paddedRight (' ', 7) << texts.joinIntoString ("/") << ", default "
             << p.getText (p.getDefaultValue(), 64);
    }
    else
    {
        // The unit column is blank when the ID has no row. The range and default are the texts the
        // parameter gives for normalised 0, 1 and its default value.
        text << juce::String (unit != nullptr ? unit->unit : "").paddedRight (' ', 7) << p.getText (0.0f, 64) << " .. "
             << p.getText (1.0f, 64) << ", default " << p.getText (p.getDefaultValue(), 64);
    }
    // The note is appended after either branch, so a switch can carry one too.
    if (unit != nullptr && unit->note != nullptr)
        text << "; " << unit->note;
    return text;
}
} // namespace

juce::String describeParameters (const HostedPlugin& plugin)
{
    const auto& instance = plugin.instance();
    juce::String settable, meters;
    for (const auto* id : Ids::inHostOrder)
    {
        const auto* p = plugin.findParameter (id);
        if (p == nullptr)
            continue;
        (p->isAutomatable() ? settable : meters) << describe (id, *p) << "\n";
    }
    // Both sections are filled before the header is written, so every settable line comes before
    // every meter whatever their order in inHostOrder.
    juce::String text;
    text << instance.getName() << " " << instance.getPluginDescription().version << " by "
         << instance.getPluginDescription().manufacturerName << "\n"
         << "Parameters (--set ID=VALUE; switches and choices also take the index 0, 1, ...):\n"
         << settable
         << "Output-only meters (the plug-in sets them; --set refuses them):\n"
         << meters;
    return text;
}
