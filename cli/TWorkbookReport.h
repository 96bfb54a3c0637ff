// tower2pad-cli inspect: what the engine reads of a workbook, as one JSON
// object for people and scripts.
#pragma once

#include <string>

#include "TCommandLine.h"

namespace tower2pad::cli {

// The JSON text (UTF-8, indented by 2 spaces, ending with a line end) of
// the workbook: its sheets with their used area, merged ranges and formulas,
// and its defined names. A formula that cannot be decoded is listed with the
// engine's message. A failure to load is raised as EFileFailure naming the
// file.
std::string InspectText(const TInspectJob& job);

}  // namespace tower2pad::cli
