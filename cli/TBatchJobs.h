// The jobs of tower2pad-cli, run on the window's two tables without a
// window.
#pragma once

#include <string>

#include "TBridgeWorkbookIO.h"
#include "TCommandLine.h"

namespace tower2pad::cli {

// Load into a fresh input table, Sort when asked, Convert into a fresh
// output table, the replacements in their order, Save. A failure to load
// or save, and an OUT that exists and may not be replaced, are raised as
// EFileFailure naming the file.
void RunConvert(const TConvertJob& job, TWorkbookIO& workbooks);

// The text of the table that loading the sheet gives, all of its rows and
// columns: Copy-command cells, a CR LF after every row; with Formulas the
// formula cells give their formula texts. A failure to load is raised as
// EFileFailure naming the file.
std::u16string ShowText(const TShowJob& job, TBridgeWorkbookIO& workbooks);

}  // namespace tower2pad::cli
