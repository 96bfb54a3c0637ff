/*
 * Runs the copy command: it opens a workbook, applies a list of edits to one sheet and saves the
 * result under the output name. RunCopy drives the sequence, and every step works on the same
 * TXLSFile, whose active sheet is the shared state that the edits address. Each edit is a variant
 * alternative with its own ApplyTo, reached through ApplyEdit, so later edits see the rows,
 * columns and cells that earlier ones left. CellAddressOf stands apart from that run and turns a
 * cell name into the row and column the edits carry.
 */
#include "TCopyJob.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TFileFailure.h"
#include "zozGridExcelExport.h"
#include "zozUCoreMessages.h"
#include "zozUXlsPictures.h"
#include "zozXLSAdapter.h"

namespace tower2pad::cli {

namespace {

constexpr int32_t LastColumn = 256;  // IV
constexpr int32_t LastRow = 65536;
constexpr int LettersBase = 26;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Expects a letter, as IsLetter accepts. Lower-case codes lie above upper-case ones, so one
// comparison picks the base; A and a give 1, Z and z give 26.
int LetterValue(char c) { return (c >= 'a' ? c - 'a' : c - 'A') + 1; }

bool IsVisible(zoz::TXLSFile& file) { return file.ActiveSheetVisible() == zoz::TXlsSheetVisible::sv_Visible; }

// The engine saves no workbook that opens on a hidden sheet; such a
// workbook opens on its first visible sheet instead. The active sheet is
// left where the search ended; the caller sets it.
void OpenOnAVisibleSheet(zoz::TXLSFile& file) {
    const int32_t opensOn = file.ActiveSheet();
    const int32_t count = file.SheetCount();
    // An active sheet number outside 1 to count is left alone, as there is no sheet to test.
    if (opensOn < 1 || opensOn > count || IsVisible(file)) return;
    for (int32_t sheet = 1; sheet <= count; ++sheet) {
        // IsVisible looks at the active sheet, so each candidate has to be made active before it
        // can be tested.
        file.SetActiveSheet(sheet);
        if (!IsVisible(file)) continue;
        file.SelectSheet(sheet);
        return;
    }
}

// Makes the sheet the one the edits address; a sheet number the workbook
// does not have raises the engine's index message, a sheet without cells
// (a chart sheet) is refused when there is something to edit.
void ActivateSheet(zoz::TXLSFile& file, const TCopyJob& job) {
    file.SetActiveSheet(job.Sheet);
    const std::string name = zoz::ToUtf8(file.ActiveSheetName());
    // Without edits a chart sheet passes, so the workbook can still be copied as it is.
    if (!job.Edits.empty() && !file.IsWorksheet(job.Sheet))
        throw zoz::Exception("sheet " + std::to_string(job.Sheet) + " (" + name + ") is not a worksheet");
}

void ApplyEdit(zoz::TXLSFile& file, const TCopyEditArgument& argument) {
    try {
        // The generic lambda compiles for each alternative of TCopyEdit, so a new kind without a
        // matching ApplyTo fails to build.
        std::visit([&](const auto& edit) { edit.ApplyTo(file); }, argument.Edit);
    } catch (const std::exception& e) {
        throw zoz::Exception(argument.Typed + ": " + e.what());
    }
}

bool Exists(const std::u16string& fileName) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(zoz::ToUtf8(fileName)), ec);
}

// True when text starts with the lower-case prefix, in any case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char16_t c = text[i];
        // Only A to Z are folded, and only in text, which is why the prefix must already be
        // lower-case.
        if ((c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c) != prefix[i]) return false;
    }
    return true;
}

constexpr std::u16string_view UrlPrefixes[] = {u"http://", u"https://", u"ftp://", u"mailto:"};
constexpr std::u16string_view UncPrefix = u"\\\\";
constexpr char16_t PlaceMark = u'#';

// The link --link makes of its target.
zoz::THyperLink LinkTo(std::u16string_view target) {
    zoz::THyperLink link;
    if (target.starts_with(PlaceMark)) {
        link.LinkType = zoz::THyperLinkType::hl_CurrentWorkbook;
        // "#Notes!A1" leaves the mark "Notes!A1", and Text stays unset for this kind of link.
        link.TextMark = target.substr(1);
        return link;
    }
    link.Text = target;
    const bool isUrl = std::any_of(std::begin(UrlPrefixes), std::end(UrlPrefixes),
                                   [&](std::u16string_view prefix) { return StartsWithNoCase(target, prefix); });
    link.LinkType = isUrl                              ? zoz::THyperLinkType::hl_URL
                    : target.starts_with(UncPrefix) ? zoz::THyperLinkType::hl_UNC
                                                    : zoz::THyperLinkType::hl_LocalFile;
    return link;
}

}  // namespace

std::optional<TCellAddress> CellAddressOf(std::string_view name) {
    std::size_t at = 0;
    int32_t col = 0;
    for (; at < name.size() && IsLetter(name[at]); ++at) {
        // Letters are digits from 1 to 26 with no zero: "IV" gives 9, then 9 * 26 + 22 = 256.
        col = col * LettersBase + LetterValue(name[at]);
        // Checking after each letter keeps col at 256 or less before the next multiplication, so a
        // long run of letters cannot overflow it.
        if (col > LastColumn) return std::nullopt;
    }
    // Refuses a name without letters, one without a row number, and a row with a leading zero,
    // which also rules out row 0.
    if (at == 0 || at == name.size() || name[at] == '0') return std::nullopt;
    int32_t row = 0;
    for (; at < name.size(); ++at) {
        if (!IsDigit(name[at])) return std::nullopt;
        row = row * 10 + (name[at] - '0');
        if (row > LastRow) return std::nullopt;
    }
    return TCellAddress{row, col};
}

void TSetCell::ApplyTo(zoz::TXLSFile& file) const { file.SetCellString(Cell.Row, Cell.Col, Text, u"", u""); }

void TLinkCell::ApplyTo(zoz::TXLSFile& file) const {
    // The range takes column before row, the reverse of TCellAddress.
    const zoz::TXlsCellRange cell{Cell.Col, Cell.Row, Cell.Col, Cell.Row};
    // Counts down so that a deletion does not shift the indexes still to be visited. Only an exact
    // match is removed; a link over a larger range stays.
    for (int32_t i = file.HyperLinkCount(); i >= 1; --i)
        if (file.GetHyperLinkCellRange(i) == cell) file.DeleteHyperLink(i);
    file.AddHyperLink(cell, LinkTo(Target));
}

void TCommentCell::ApplyTo(zoz::TXLSFile& file) const {
    const zoz::TXlsCellRange merged = file.GetCellMergedBounds(Cell.Row, Cell.Col);
    // Columns from the cell to the right edge of its merged range: for B2 in B2:D2 this is 4 - 2 +
    // 1 = 3.
    const int colSpan = merged.Right - Cell.Col + 1;
    file.SetCellComment(Cell.Row, Cell.Col, Text, zoz::CommentBoxAnchor(file, Cell.Col, Cell.Row, colSpan));
}

void TPictureCell::ApplyTo(zoz::TXLSFile& file) const {
    const std::filesystem::path path(zoz::ToUtf8(File));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw zoz::Exception("cannot read " + path.string());
    // The extra parentheses keep this from being parsed as a function declaration.
    const zoz::TBytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The type comes from the bytes, so the file's extension plays no part.
    const std::optional<zoz::TXlsImgTypes> type = zoz::ImageFileType(data);
    if (!type) throw zoz::Exception(path.string() + " is not a PNG, JPEG or BMP file");
    const std::optional<zoz::TPictureSize> size = zoz::PictureSize({data, *type});
    if (!size) throw zoz::Exception(path.string() + " gives no picture size");
    zoz::TImageProperties at = zoz::AnchorFromPixels(file, Cell.Col, Cell.Row, 0, 0, size->Width, size->Height);
    at.FileName = zoz::FromUtf8(path.filename().string());
    file.AddImage(data, *type, at, zoz::TXlsAnchorType::at_MoveAndDontResize);
}

void TPageBreakEdit::ApplyTo(zoz::TXLSFile& file) const {
    if (Columns)
        file.InsertVPageBreak(Line);
    else
        file.InsertHPageBreak(Line);
}

void TLinesEdit::ApplyTo(zoz::TXLSFile& file) const {
    // Empty lines are copies of the last one, which holds nothing, taking
    // only its formulas.
    const int32_t last = Columns ? LastColumn : LastRow;
    const auto insertAndCopy = [&](int32_t first, int32_t lastLine, int32_t dest, bool onlyFormulas) {
        if (Columns)
            file.InsertAndCopyCols(first, lastLine, dest, Count, onlyFormulas);
        else
            file.InsertAndCopyRows(first, lastLine, dest, Count, onlyFormulas);
    };
    switch (Kind) {
        // Here First is the destination: with First 5 and Count 3, three copies of the sheet's
        // last row go in before row 5. Last and Dest are not used.
        case TKind::Insert: insertAndCopy(last, last, First, true); break;
        case TKind::Copy: insertAndCopy(First, Last, Dest, false); break;
        case TKind::Delete:
            if (Columns)
                file.DeleteCols(First, Count);
            else
                file.DeleteRows(First, Count);
            break;
    }
}

void RunCopy(const TCopyJob& job) {
    // The workbook is read whole into memory: Output may name Input.
    zoz::TXLSFile file(nullptr, job.Force);
    file.Connect();
    NamingTheFile(job.Input, [&] {
        file.OpenFile(job.Input);
        OpenOnAVisibleSheet(file);
        // Has to follow OpenOnAVisibleSheet, whose search moves the active sheet; otherwise the
        // edits could land on the wrong one.
        ActivateSheet(file, job);
        for (const TCopyEditArgument& edit : job.Edits) ApplyEdit(file, edit);
    });
    // Checked after the edits, so a failing edit is reported before an existing output.
    // EFileFailure already carries the file name, so this needs no NamingTheFile.
    if (!job.Force && Exists(job.Output)) throw EFileFailure(job.Output, "already exists; --force replaces it");
    NamingTheFile(job.Output, [&] { file.Save(true, job.Output); });
}

}  // namespace tower2pad::cli
