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
// columns, in UTF-8: Copy-command cells, a CR LF after every row; with
// Formulas the formula cells give their formula texts. A failure to load is
// raised as EFileFailure naming the file.
std::string ShowText(const TShowJob& job, TBridgeWorkbookIO& workbooks);

// Appends to out, in UTF-8, the cells 0..ColCount-1 of each row of the
// table, each as the Copy command writes it, TAB between them and CR LF
// after each row: the UTF-8 of RangeText of every single row followed by
// CR LF.
void AppendTableText(std::string& out, const TCellTable& table);

}  // namespace tower2pad::cli
