// TXLSFile: the workbook's defined names, new ones, their rectangles and
// formulas.
#include <string_view>

#include "zozUXlsNameFormulas.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// Name number index (1-based); outside the list fails with the index
// message naming the property.
TNameRecord& NameAt(TWorkbook& book, int32_t index, std::string_view Property) {
    // The list is read through a const reference, yet the record handed back can be changed,
    // because the entries are dereferenced as pointers.
    const TNameRecordList& names = book.Globals().Names();
    // A signed count keeps the comparison with a signed index honest: index -1 is refused instead
    // of wrapping to a huge position.
    const auto count = static_cast<int32_t>(names.Count());
    // In a workbook without names count is 0, so every index fails here.
    if (index < 1 || index > count) Raise(Msg::ErrIndexOutOfRange, index, Property, 1, count);
    return *names[static_cast<size_t>(index - 1)];
}

// Changes a name's rectangle; the list learns the size it grew by.
template <class Change>
void ChangeName(TWorkbook& book, int32_t index, std::string_view Property, Change&& change) {
    TNameRecord& name = NameAt(book, index, Property);
    // The size is taken first because change edits the record in place. A record going from 40 to
    // 44 bytes reports 4, and one that shrinks reports a negative number.
    const int64_t before = name.TotalSize();
    change(name);
    book.Globals().Names().AdaptSize(name.TotalSize() - before);
}

}  // namespace

void TXLSFile::AddRange(const TXlsNamedRange& NamedRange) {
    // The formula is read on the active sheet; every sheet's cells reach the
    // same sheet directory and references.
    TWorkSheet* sheet = ActiveWorkSheet();
    // Without an active worksheet nothing is added and the modified flag stays as it was.
    if (sheet == nullptr) return;
    Book().Globals().AddName(NamedRange, sheet->Cells().CellList());
    FIsFileModified = true;
}

int32_t TXLSFile::RangeCount() { return static_cast<int32_t>(Book().Globals().Names().Count()); }

WideString TXLSFile::GetRangeName(int32_t index) { return NameAt(Book(), index, "RangeName").Name(); }

// The record counts rows and columns from 0 and callers count from 1, so a stored row 4 is
// returned as 5.
int32_t TXLSFile::GetRangeR1(int32_t index) { return NameAt(Book(), index, "RangeR1").GetR1() + 1; }
int32_t TXLSFile::GetRangeR2(int32_t index) { return NameAt(Book(), index, "RangeR2").GetR2() + 1; }
int32_t TXLSFile::GetRangeC1(int32_t index) { return NameAt(Book(), index, "RangeC1").GetC1() + 1; }
int32_t TXLSFile::GetRangeC2(int32_t index) { return NameAt(Book(), index, "RangeC2").GetC2() + 1; }

// Value is 1-based, so row 5 is stored as 4. A bad index raises inside ChangeName, before the
// modified flag is set.
void TXLSFile::SetRangeR1(int32_t index, int32_t Value) {
    ChangeName(Book(), index, "RangeR1", [&](TNameRecord& name) { name.SetR1(Value - 1); });
    FIsFileModified = true;
}

void TXLSFile::SetRangeR2(int32_t index, int32_t Value) {
    ChangeName(Book(), index, "RangeR2", [&](TNameRecord& name) { name.SetR2(Value - 1); });
    FIsFileModified = true;
}

void TXLSFile::SetRangeC1(int32_t index, int32_t Value) {
    ChangeName(Book(), index, "RangeC1", [&](TNameRecord& name) { name.SetC1(Value - 1); });
    FIsFileModified = true;
}

void TXLSFile::SetRangeC2(int32_t index, int32_t Value) {
    ChangeName(Book(), index, "RangeC2", [&](TNameRecord& name) { name.SetC2(Value - 1); });
    FIsFileModified = true;
}

// The name refers to its sheet through an extern sheet number, which the callback resolves with
// the workbook's references. The result is made 1-based, so sheet 0 is returned as 1.
int32_t TXLSFile::GetRangeSheet(int32_t index) {
    const TReferences& references = Book().Globals().References();
    return NameAt(Book(), index, "RangeSheet").RefersToSheet([&](int32_t ExternSheet) {
        return references.GetSheet(ExternSheet);
    }) + 1;
}

int32_t TXLSFile::GetRangeScope(int32_t index) { return NameAt(Book(), index, "RangeScope").RangeSheet() + 1; }

WideString TXLSFile::GetRangeShownName(int32_t index) { return NameAt(Book(), index, "RangeShownName").ShownName(); }

// The text is built from the record at each call. References, names and bound sheets must come
// from the same workbook as the name, or the numbers in the formula would be looked up in the
// wrong lists.
WideString TXLSFile::GetRangeFormula(int32_t index) {
    const TWorkbookGlobals& globals = Book().Globals();
    return NameFormulaText(NameAt(Book(), index, "RangeFormula"),
                           TWorkbookFormulaContext(globals.References(), globals.Names(), globals.BoundSheets()));
}

}  // namespace zoz
