/*
 * Refuses both loading and saving by throwing before any argument is looked at, so the table and
 * the files stay untouched.
 */
#include "TWorkbookIO.h"

#include <stdexcept>

namespace tower2pad {

void TUnavailableWorkbookIO::Import(const std::u16string&, TCellTable&, const TImportProgress&) {
    throw std::runtime_error("Loading .xls files is not available in this build");
}

bool TUnavailableWorkbookIO::Export(const TCellTable&, const std::u16string&, const TOverwriteQuestion&) {
    throw std::runtime_error("Saving .xls files is not available in this build");
}

}  // namespace tower2pad
