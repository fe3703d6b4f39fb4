/*
 * Holds the string IDs that tie the parameter layout, the processor's lookups, saved projects,
 * presets and the startup default together. The order of declarations matches the order in which
 * the layout adds the parameters. inHostOrder repeats that order so a host that knows the
 * parameters only by index can find each ID.
 */
#pragma once

// Identifiers of the host parameters, in the host's parameter order.
namespace ParameterIds
{
// Each string is both the ParameterID the layout registers and the "id" attribute under which
// saved trees store a value. Renaming one leaves the values already stored under the old string
// unmatched.
inline constexpr const char* inGain = "inGain";
inline constexpr const char* lineGain = "lineGain";
inline constexpr const char* phase = "phase";
inline constexpr const char* inLine = "inLine";
inline constexpr const char* inPad = "inPad";
inline constexpr const char* hpfHz = "hpfHz";
inline constexpr const char* hpfOn = "hpfOn";
inline constexpr const char* lpfHz = "lpfHz";
inline constexpr const char* lpfOn = "lpfOn";
// A choice stored as an index: 0 Off, 1 Expander, 2 Gate.
inline constexpr const char* gateMode = "gateMode";
inline constexpr const char* gateThr = "gateThr";
inline constexpr const char* gateRange = "gateRange";
inline constexpr const char* gateRel = "gateRel";
inline constexpr const char* gateHyst = "gateHyst";
inline constexpr const char* gateFast = "gateFast";
inline constexpr const char* gateInv = "gateInv";
inline constexpr const char* gateKey = "gateKey";
inline constexpr const char* gateThrPull = "gateThrPull";
inline constexpr const char* compOn = "compOn";
inline constexpr const char* compThr = "compThr";
inline constexpr const char* compRatio = "compRatio";
inline constexpr const char* compRel = "compRel";
inline constexpr const char* compFast = "compFast";
inline constexpr const char* compAuto = "compAuto";
inline constexpr const char* compThrPull = "compThrPull";
inline constexpr const char* compMkp = "compMkp";
inline constexpr const char* eqOn = "eqOn";
inline constexpr const char* eqSidechain = "eqSidechain";
inline constexpr const char* eqPreDyn = "eqPreDyn";
inline constexpr const char* loFreq = "loFreq";
inline constexpr const char* loGain = "loGain";
inline constexpr const char* loShelf = "loShelf";
inline constexpr const char* loHiQ = "loHiQ";
inline constexpr const char* m1Freq = "m1Freq";
inline constexpr const char* m1Gain = "m1Gain";
inline constexpr const char* m1Q = "m1Q";
inline constexpr const char* m2Freq = "m2Freq";
inline constexpr const char* m2Gain = "m2Gain";
inline constexpr const char* m2Q = "m2Q";
inline constexpr const char* hiFreq = "hiFreq";
inline constexpr const char* hiGain = "hiGain";
inline constexpr const char* hiShelf = "hiShelf";
inline constexpr const char* hiHiQ = "hiHiQ";
inline constexpr const char* fader = "fader";
inline constexpr const char* outTrim = "outTrim";
// A choice where 0 is Dual and 1 is Stereo; the processor uses 0 for any block with only one main
// channel.
inline constexpr const char* linkMode = "linkMode";
// The processor writes these two meters after every block; they are not controls. Like the other
// IDs, they still appear in the parameter tree and in inHostOrder.
inline constexpr const char* grComp = "grComp";
inline constexpr const char* grGate = "grGate";
// The host's bypass switch, after the 48: the plug-in crossfades it itself.
inline constexpr const char* bypass = "bypass";

// The strip's 48 IDs in the host's parameter order (the bypass follows them): a
// host that sees the parameters only by index (such as the render tool through
// the VST3 interface) maps IDs with it.
inline constexpr const char* inHostOrder[] = {
    inGain, lineGain, phase, inLine, inPad, hpfHz, hpfOn, lpfHz, lpfOn,
    gateMode, gateThr, gateRange, gateRel, gateHyst, gateFast, gateInv, gateKey, gateThrPull,
    compOn, compThr, compRatio, compRel, compFast, compAuto, compThrPull, compMkp,
    eqOn, eqSidechain, eqPreDyn, loFreq, loGain, loShelf, loHiQ,
    m1Freq, m1Gain, m1Q, m2Freq, m2Gain, m2Q, hiFreq, hiGain, hiShelf, hiHiQ,
    fader, outTrim, linkMode, grComp, grGate
};
} // namespace ParameterIds
