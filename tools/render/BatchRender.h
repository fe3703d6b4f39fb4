#pragma once

#include "RenderOptions.h"

// Renders each of options.inputFiles into options.outputFolder under its own
// name, options.jobs at a time, each in a process of its own (this tool run on
// one file), so that every job's memory stays that of one render and a file
// that fails leaves the others alone. Shows one progress line on a terminal,
// then each failure and a summary; returns 1 if any file failed.
int renderBatch (const RenderOptions& options);
