// tower2pad-cli copy: a workbook opened through the engine's file facade,
// one of its sheets edited in the order the command line gives, and the
// whole workbook saved under another name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zoz {
class TXLSFile;
}

namespace tower2pad::cli {

// A cell of a sheet, row and column 1-based as the facade numbers them.
struct TCellAddress {
    int32_t Row = 1;
    int32_t Col = 1;
};

// The cell an A1-style name stands for: column letters A to IV (either
// case), then a row number 1 to 65536 without leading zeros. Nothing for
// any other text ("$B$2", "B0", "IW1", "B").
std::optional<TCellAddress> CellAddressOf(std::string_view name);

// --set CELL=TEXT: the text stored as the window's Save stores a cell text
// (a number, percentage, currency amount, Boolean, date or time, a formula
// for a text that starts with "=", else the text), keeping the cell's format
// apart from the number format the text asks for.
struct TSetCell {
    TCellAddress Cell;
    std::u16string Text;

    void ApplyTo(zoz::TXLSFile& file) const;
};

// --insert-rows, --delete-rows, --copy-rows and their forms for columns:
// rows and columns inserted, deleted or copied through the facade, which
// moves every formula's references with them. Rows and columns are 1-based.
struct TLinesEdit {
    enum class TKind : uint8_t {
        Insert,  // Count empty lines before First
        Delete,  // Count lines from First on
        Copy,    // Count copies of the lines First..Last before Dest
    };
    TKind Kind = TKind::Insert;
    bool Columns = false;
    int32_t First = 1;
    int32_t Last = 1;
    int32_t Dest = 1;
    int32_t Count = 1;

    void ApplyTo(zoz::TXLSFile& file) const;
};

// --link CELL=TARGET: a hyperlink on the cell, in place of the links that
// cover that cell alone; the cell's text stays. Its kind comes from the
// target: a web or mail address when it starts with "http://", "https://",
// "ftp://" or "mailto:" (in any case), a UNC path when it starts with two
// backslashes, the place in this workbook after a leading "#" ("#Notes!A1"),
// else a file path ("..\data.xls").
struct TLinkCell {
    TCellAddress Cell;
    std::u16string Target;

    void ApplyTo(zoz::TXLSFile& file) const;
};

// --break-row ROW, --break-col COL: a manual page break above row Line or
// before column Line (1-based), through the facade; a break already there
// stays as it is.
struct TPageBreakEdit {
    bool Columns = false;
    int32_t Line = 2;

    void ApplyTo(zoz::TXLSFile& file) const;
};

// --comment CELL=TEXT: the comment of the cell becomes TEXT (a new one,
// with its box placed as the window's Save places it, or the cell's own
// with its text replaced); an empty TEXT deletes the cell's comment.
struct TCommentCell {
    TCellAddress Cell;
    std::u16string Text;

    void ApplyTo(zoz::TXLSFile& file) const;
};

// --picture CELL=FILE: the picture in FILE (a PNG, JPEG or BMP file, known
// by its signature) added to the sheet with its top-left corner at the
// top-left corner of the cell, at its own size in pixels (at the sheet's
// column widths and row heights), moving with the cells without resizing,
// and named after the file. Any other file fails.
struct TPictureCell {
    TCellAddress Cell;
    std::u16string File;

    void ApplyTo(zoz::TXLSFile& file) const;
};

// One edit of the copied sheet. A new kind of edit is one more type here,
// with its ApplyTo, and one entry in the table of copy's edit options.
using TCopyEdit = std::variant<TSetCell, TLinesEdit, TLinkCell, TPageBreakEdit, TCommentCell, TPictureCell>;

// An edit with the option that asked for it, as typed ("--set B2=12.5"),
// for the message of a failure.
struct TCopyEditArgument {
    std::string Typed;
    TCopyEdit Edit;
};

// `copy IN OUT`: Edits applied to sheet Sheet (1-based) in their order.
struct TCopyJob {
    std::u16string Input;
    std::u16string Output;
    int Sheet = 1;
    std::vector<TCopyEditArgument> Edits;
    bool Force = false;
};

// Opens Input, applies the edits to the sheet, and saves the workbook as
// Output (through a temporary file that replaces Output only once it is
// complete). A workbook that would open on a hidden sheet is saved opening
// on its first visible sheet. An Output that exists is replaced only with
// Force. Failures are raised as EFileFailure: reading Input, the sheet
// number and the edits name Input (a failed edit as "OPTION: MESSAGE");
// writing names Output.
void RunCopy(const TCopyJob& job);

}  // namespace tower2pad::cli
