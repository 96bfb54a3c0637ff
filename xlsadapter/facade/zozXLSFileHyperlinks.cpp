// TXLSFile: the hyperlinks of the active sheet, numbered from 1 in the
// order the sheet keeps them, over 1-based cell ranges.
#include "zozUXlsWorkSheet.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// The list position of the 1-based index; outside 1 to the count the
// index message.
size_t LinkIndex(const TWorkSheet& sheet, int32_t HyperLinkIndex) {
    const int32_t count = static_cast<int32_t>(sheet.HLinks().Count());
    // With no links the count is 0, so every index raises. The message carries the valid bounds 1
    // to count.
    if (HyperLinkIndex < 1 || HyperLinkIndex > count)
        Raise(Msg::ErrIndexOutOfRange, HyperLinkIndex, "HyperLinkIndex", 1, count);
    return static_cast<size_t>(HyperLinkIndex - 1);
}

// The record is returned by reference, so SetHyperLinkCellRange changes the link kept in the
// sheet, even through a const sheet.
THLinkRecord& LinkAt(const TWorkSheet& sheet, int32_t HyperLinkIndex) {
    return *sheet.HLinks()[LinkIndex(sheet, HyperLinkIndex)];
}

// Used with 1 on the way out and -1 on the way in: a link on row 2, column 3 is kept as row 1,
// column 2.
TXlsCellRange Shifted(const TXlsCellRange& r, int32_t delta) {
    return {r.Left + delta, r.Top + delta, r.Right + delta, r.Bottom + delta};
}

}  // namespace

int32_t TXLSFile::HyperLinkCount() {
    const TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? static_cast<int32_t>(sheet->HLinks().Count()) : 0;
}

// Without a sheet the result is a default link; with one, a bad index raises.
THyperLink TXLSFile::GetHyperLink(int32_t HyperLinkIndex) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? LinkAt(*sheet, HyperLinkIndex).GetProperties() : THyperLink();
}

void TXLSFile::SetHyperLink(int32_t HyperLinkIndex, const THyperLink& Value) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    // Properties are set through the list, while the cell range is set on the record itself.
    sheet->HLinks().SetProperties(LinkIndex(*sheet, HyperLinkIndex), Value);
}

TXlsCellRange TXLSFile::GetHyperLinkCellRange(int32_t HyperLinkIndex) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? Shifted(LinkAt(*sheet, HyperLinkIndex).GetCellRange(), 1) : TXlsCellRange();
}

void TXLSFile::SetHyperLinkCellRange(int32_t HyperLinkIndex, const TXlsCellRange& CellRange) {
    if (const TWorkSheet* sheet = ActiveWorkSheet())
        LinkAt(*sheet, HyperLinkIndex).SetCellRange(Shifted(CellRange, -1));
}

void TXLSFile::AddHyperLink(const TXlsCellRange& CellRange, const THyperLink& Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->HLinks().AddLink(Shifted(CellRange, -1), Value);
}

void TXLSFile::DeleteHyperLink(int32_t HyperLinkIndex) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    // The index is a position in the list, so the links behind the deleted one move down by one;
    // delete several from the highest index down.
    sheet->HLinks().Delete(LinkIndex(*sheet, HyperLinkIndex));
}

}  // namespace zoz
