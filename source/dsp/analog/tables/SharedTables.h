#pragma once

#include <functional>

// The transfer tables the channel strip shares: the op-amp tables at 16 V and
// 19 V and the gain-cell set. Building them takes most of the first prepare.

// Builds the three shared tables at the same time, each in its own thread
// (on fewer than three processors the op-amp builds take turns while the
// gain-cell set runs), and returns when all are ready. Cheap once they are
// built; safe to call from several threads. Never call it on the audio thread.
void prepareSharedTables();

// The threading of prepareSharedTables for any three table builds, for
// measuring it on fresh tables.
void runTableBuildsConcurrently (const std::function<void()>& opAmp16, const std::function<void()>& opAmp19,
                                 const std::function<void()>& gainCells);
