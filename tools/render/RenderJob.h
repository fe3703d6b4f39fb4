#pragma once

#include "RenderOptions.h"

// The tool's jobs. Each reports a failure as one line on stderr and
// returns the exit status.
int listParameters (const RenderOptions& options);
int listPresets();
int renderFiles (const RenderOptions& options);

// Prefix of every line the tool writes to stderr.
inline constexpr const char* toolName = "argent-render";
