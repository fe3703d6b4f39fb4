/*
 * Checks that StripSettingsReader copies each of 46 parameters into its own StripSettings field
 * and into no other. Two tables pair each parameter id with a getter for its field. Numbers and
 * choices are compared with the raw parameter value. Switches are compared with whether the raw
 * value is above 0.5. One reader, built once over the processor's parameters, is read again after
 * every change, so it must reflect the current values and not a copy taken when it was built.
 */
#include "core/LXStripProcessor.h"
#include "core/StripSettingsReader.h"

#include <gtest/gtest.h>

#include <functional>

// Every snapshot field must come from its own parameter: each parameter gets
// a value no other parameter has, and each field must show its parameter's.
TEST (StripSettingsReader, EveryFieldReadsItsOwnParameter)
{
    LXStripProcessor processor;
    using Field = std::function<float (const StripSettings&)>;
    const std::pair<const char*, Field> floatFields[] = {
        { "inGain", [] (auto& s) { return s.inGain; } }, { "lineGain", [] (auto& s) { return s.lineGain; } },
        { "hpfHz", [] (auto& s) { return s.hpfHz; } }, { "lpfHz", [] (auto& s) { return s.lpfHz; } },
        { "gateMode", [] (auto& s) { return float (s.gateMode); } }, { "gateThr", [] (auto& s) { return s.gateThr; } },
        { "gateRange", [] (auto& s) { return s.gateRange; } }, { "gateRel", [] (auto& s) { return s.gateRel; } },
        { "gateHyst", [] (auto& s) { return s.gateHyst; } }, { "compThr", [] (auto& s) { return s.compThr; } },
        { "compRatio", [] (auto& s) { return s.compRatio; } }, { "compRel", [] (auto& s) { return s.compRel; } },
        { "compMkp", [] (auto& s) { return s.compMkp; } }, { "loFreq", [] (auto& s) { return s.loFreq; } },
        { "loGain", [] (auto& s) { return s.loGain; } }, { "m1Freq", [] (auto& s) { return s.m1Freq; } },
        { "m1Gain", [] (auto& s) { return s.m1Gain; } }, { "m1Q", [] (auto& s) { return s.m1Q; } },
        { "m2Freq", [] (auto& s) { return s.m2Freq; } }, { "m2Gain", [] (auto& s) { return s.m2Gain; } },
        { "m2Q", [] (auto& s) { return s.m2Q; } }, { "hiFreq", [] (auto& s) { return s.hiFreq; } },
        { "hiGain", [] (auto& s) { return s.hiGain; } }, { "fader", [] (auto& s) { return s.fader; } },
        { "outTrim", [] (auto& s) { return s.outTrim; } }, { "linkMode", [] (auto& s) { return float (s.linkMode); } },
    };
    // inLine is read through the negation of lineSelected, so this getter is true exactly when
    // lineSelected is false.
    const std::pair<const char*, std::function<bool (const StripSettings&)>> switchFields[] = {
        { "phase", [] (auto& s) { return s.phase; } }, { "inLine", [] (auto& s) { return ! s.lineSelected; } },
        { "inPad", [] (auto& s) { return s.inPad; } }, { "hpfOn", [] (auto& s) { return s.hpfOn; } },
        { "lpfOn", [] (auto& s) { return s.lpfOn; } }, { "gateFast", [] (auto& s) { return s.gateFast; } },
        { "gateInv", [] (auto& s) { return s.gateInv; } }, { "gateKey", [] (auto& s) { return s.gateKey; } },
        { "gateThrPull", [] (auto& s) { return s.gateThrPull; } }, { "compOn", [] (auto& s) { return s.compOn; } },
        { "compFast", [] (auto& s) { return s.compFast; } }, { "compAuto", [] (auto& s) { return s.compAuto; } },
        { "compThrPull", [] (auto& s) { return s.compThrPull; } }, { "eqOn", [] (auto& s) { return s.eqOn; } },
        { "eqSidechain", [] (auto& s) { return s.eqSidechain; } }, { "eqPreDyn", [] (auto& s) { return s.eqPreDyn; } },
        { "loShelf", [] (auto& s) { return s.loShelf; } }, { "loHiQ", [] (auto& s) { return s.loHiQ; } },
        { "hiShelf", [] (auto& s) { return s.hiShelf; } }, { "hiHiQ", [] (auto& s) { return s.hiHiQ; } },
    };
    // Guards the tables themselves: 26 numeric fields and 20 switches must together make 46.
    ASSERT_EQ (std::size (floatFields) + std::size (switchFields), 46u);

    // One reader for the whole test; each read must see the parameters as they are at that moment.
    StripSettingsReader reader (processor.parameters);
    // Distinct positions for the continuous parameters; each switch in turn is
    // the only one flipped away from its default.
    int k = 0;
    for (const auto& [id, field] : floatFields)
    {
        auto* p = processor.parameters.getParameter (id);
        // Parameters with fewer than 100 steps go to the top of their range. Each other parameter
        // takes 0.1 + 0.03·k in turn (0.1, 0.13, 0.16 and so on), which stays at most 0.85 across
        // the 26 entries.
        p->setValueNotifyingHost (p->getNumSteps() < 100 ? 1.0f : 0.1f + 0.03f * float (k++));
    }
    const auto settings = reader.read();
    for (const auto& [id, field] : floatFields)
        EXPECT_EQ (field (settings), processor.parameters.getRawParameterValue (id)->load()) << id;

    for (const auto& [id, field] : switchFields)
    {
        auto* p = processor.parameters.getParameter (id);
        const float before = p->getValue();
        // Flips only this switch. The check then reads every switch, so a field tied to the wrong
        // parameter shows up as a mismatch.
        p->setValueNotifyingHost (1.0f - before);
        for (const auto& [otherId, otherField] : switchFields)
            EXPECT_EQ (otherField (reader.read()), processor.parameters.getRawParameterValue (otherId)->load() > 0.5f)
                << otherId << " while flipping " << id;
        // Putting the switch back means only the next one is flipped in the following pass.
        p->setValueNotifyingHost (before);
    }
}
