// The jobs of tower2pad-cli, run on the window's two tables without a
// window.
#pragma once

#include <cstdio>
#include <string>

#include "TBridgeWorkbookIO.h"
#include "TCommandLine.h"

namespace tower2pad::cli {

// Load into a fresh input table, Sort when asked, Convert into a fresh
// output table, the replacements in their order, Save. A failure to load
// or save, and an OUT that exists and may not be replaced, are raised as
// EFileFailure naming the file.
void RunConvert(const TConvertJob& job, TWorkbookIO& workbooks);

// Writes to out the text of the table that loading the sheet gives, all of
// its rows and columns, in UTF-8 (WriteTableText); with Formulas the formula
// cells give their formula texts. Returns whether every byte was written. A
// failure to load is raised as EFileFailure naming the file, before anything
// is written.
bool WriteShowText(std::FILE* out, const TShowJob& job, TBridgeWorkbookIO& workbooks);

// The cells 0..ColCount-1 of each row of the table in UTF-8, each as the
// Copy command writes it, TAB between them and CR LF after each row: the
// UTF-8 of RangeText of every single row followed by CR LF. Written to out
// a piece at a time, so that a big table needs no copy of its whole text;
// returns whether every piece was written.
bool WriteTableText(std::FILE* out, const TCellTable& table);
// The same text appended to a string.
void AppendTableText(std::string& out, const TCellTable& table);

}  // namespace tower2pad::cli
