// The jobs of tower2pad-cli, run on the window's two tables without a
// window.
#pragma once

#include <stdexcept>
#include <string>

#include "TBridgeWorkbookIO.h"
#include "TCommandLine.h"

namespace tower2pad::cli {

// OUT exists and the job may not replace it.
class EOutputExists : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Load into a fresh input table, Sort when asked, Convert into a fresh
// output table, the replacements in their order, Save. Engine failures
// propagate as exceptions.
void RunConvert(const TConvertJob& job, TWorkbookIO& workbooks);

// The text of the table that loading the sheet gives, all of its rows and
// columns: Copy-command cells, a CR LF after every row.
std::u16string ShowText(const TShowJob& job, TBridgeWorkbookIO& workbooks);

}  // namespace tower2pad::cli
