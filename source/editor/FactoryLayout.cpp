/*
 * Keeps the factory position and size of every editor control and label in one static table. It
 * copies them into the shared layout store so the store knows each item's factory bounds. rows()
 * builds the table on its first call and returns the same table afterwards.
 * registerWithLayoutStore reads it in order and passes each id and its bounds to the store's
 * setFactoryBounds.
 */
#include "FactoryLayout.h"

#include "controls/DesignSettings.h"

namespace FactoryLayout
{
const std::vector<Row>& rows()
{
    // One row per id, listed alphabetically. The four numbers of each row are given to its bounds
    // in order, and some rows carry negative first values.
    static const std::vector<Row> table {
        { "lx_capDyn", { 14, 118, 130, 14 } },     { "lx_capEq", { 171, 118, 130, 16 } },
        { "lx_compAuto", { 105, 152, 46, 17 } },   { "lx_compFast", { 85, 428, 46, 17 } },
        { "lx_compMkp", { 61, 174, 86, 82 } },     { "lx_compMkp_n", { 0, 12, 86, 12 } },
        { "lx_compOn", { 57, 133, 46, 17 } },      { "lx_compRatio", { 61, 299, 86, 82 } },
        { "lx_compRatio_n", { 0, 5, 86, 12 } },    { "lx_compRel", { 61, 360, 86, 82 } },
        { "lx_compRel_n", { -22, 15, 86, 20 } },   { "lx_compThr", { 61, 233, 86, 82 } },
        { "lx_compThr_n", { 0, 12, 86, 12 } },     { "lx_eqOn", { 245, 301, 46, 17 } },
        { "lx_fader", { 353, 92, 74, 433 } },      { "lx_gateFast", { 26, 416, 46, 17 } },
        { "lx_gateGateB", { 8, 152, 46, 17 } },    { "lx_gateHyst", { 3, 162, 86, 82 } },
        { "lx_gateHyst_n", { 0, 14, 86, 12 } },    { "lx_gateInv", { 105, 133, 46, 17 } },
        { "lx_gateKey", { 8, 133, 46, 17 } },      { "lx_gateRange", { 3, 281, 86, 82 } },
        { "lx_gateRange_n", { 0, 7, 86, 12 } },    { "lx_gateRel", { 3, 345, 86, 82 } },
        { "lx_gateRel_n", { -22, 17, 86, 12 } },   { "lx_gateThr", { 3, 219, 86, 82 } },
        { "lx_gateThr_n", { 0, 11, 86, 12 } },     { "lx_hiFreq", { 159, 134, 88, 84 } },
        { "lx_hiFreq_n", { -1, 12, 86, 12 } },     { "lx_hiGain", { 220, 150, 86, 82 } },
        { "lx_hiHiQ", { 184, 202, 46, 17 } },      { "lx_hiShelf", { 242, 221, 46, 17 } },
        { "lx_hpfHz", { 222, 38, 86, 82 } },       { "lx_hpfHz_n", { -25, 10, 86, 12 } },
        { "lx_hpfOn", { 245, 30, 46, 17 } },       { "lx_inGain", { 63, 24, 86, 82 } },
        { "lx_inGain_n", { 10, 8, 82, 12 } },      { "lx_inLine", { 57, 98, 46, 17 } },
        { "lx_inPad", { 105, 98, 46, 17 } },       { "lx_lineGain", { 6, 7, 86, 82 } },
        { "lx_lineGain_n", { -24, 18, 82, 12 } },  { "lx_loFreq", { 159, 403, 86, 82 } },
        { "lx_loFreq_n", { 0, 13, 86, 12 } },      { "lx_loGain", { 218, 436, 86, 82 } },
        { "lx_loGain_n", { 0, 10, 86, 12 } },      { "lx_loHiQ", { 183, 395, 46, 17 } },
        { "lx_loShelf", { 242, 428, 46, 17 } },    { "lx_lpfHz", { 163, 18, 86, 82 } },
        { "lx_lpfHz_n", { -1, 10, 86, 12 } },      { "lx_lpfOn", { 185, 85, 46, 17 } },
        { "lx_m1Freq", { 159, 324, 86, 82 } },     { "lx_m1Freq_n", { 0, 12, 86, 12 } },
        { "lx_m1Gain", { 219, 363, 86, 82 } },     { "lx_m1Gain_n", { 0, 9, 86, 12 } },
        { "lx_m1Q", { 220, 301, 86, 82 } },        { "lx_m1Q_n", { 17, 17, 86, 12 } },
        { "lx_m2Freq", { 160, 212, 86, 82 } },     { "lx_m2Freq_n", { 0, 12, 86, 12 } },
        { "lx_m2Gain", { 220, 237, 86, 82 } },     { "lx_m2Gain_n", { 0, 9, 86, 12 } },
        { "lx_m2Q", { 160, 267, 86, 82 } },        { "lx_m2Q_n", { -19, 16, 86, 12 } },
        { "lx_outMeter", { 430, 58, 30, 457 } },   { "lx_outTrim", { 347, 23, 86, 82 } },
        { "lx_outTrim_n", { -25, 18, 86, 12 } },   { "lx_phase", { 8, 98, 46, 17 } },
    };
    // The table is a function-local static, so the returned reference stays valid for the rest of
    // the process.
    return table;
}

void registerWithLayoutStore()
{
    // The store is a process-wide singleton, so every editor instance registers into the same
    // store.
    auto& store = razeve::DesignSettings::getInstance();
    // Rows reach the store in table order, one setFactoryBounds call per row.
    for (const auto& row : rows())
        store.setFactoryBounds (row.id, row.bounds);
}
} // namespace FactoryLayout
