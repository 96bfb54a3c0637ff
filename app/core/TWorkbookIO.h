// What the window's Load and Save commands need from the workbook bridges:
// reading the first sheet of a workbook file into a table and writing a
// table into a new workbook file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "TCellTable.h"

namespace tower2pad {

// Told now and then how far an import has got: `done` of `total` units
// (rows of the sheet, for instance). The window decides from it whether to
// show a progress dialog; it must not throw.
using TImportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Asked once before an existing file is replaced, with the finished question
// text; true replaces the file.
using TOverwriteQuestion = std::function<bool(const std::u16string& question)>;

// The question the window's export asks with: %s is the file name, CR starts
// a new line.
inline constexpr char16_t ExportOverwriteMessage[] = u"File %s already exists\rOk to overwrite ?";

class TWorkbookIO {
public:
    virtual ~TWorkbookIO() = default;

    // Clears the table and fills it with the display texts, sizes and merged
    // ranges of the workbook's first sheet. Failures are thrown as
    // exceptions carrying the message to show; the table then holds what was
    // written before the failure. `progress` may be empty.
    virtual void Import(const std::u16string& fileName, TCellTable& table, const TImportProgress& progress) = 0;

    // Writes the table into a new workbook file. Returns false when the file
    // exists and the overwrite question was answered No (the file is left as
    // it was). Failures are thrown as exceptions.
    virtual bool Export(const TCellTable& table, const std::u16string& fileName,
                        const TOverwriteQuestion& confirmOverwrite) = 0;
};

// The stand-in of a build without the workbook bridges: every call fails
// with a message that says so.
class TUnavailableWorkbookIO final : public TWorkbookIO {
public:
    void Import(const std::u16string& fileName, TCellTable& table, const TImportProgress& progress) override;
    bool Export(const TCellTable& table, const std::u16string& fileName,
                const TOverwriteQuestion& confirmOverwrite) override;
};

}  // namespace tower2pad
