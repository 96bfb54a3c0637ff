/*
 * Changes cell references, sheet indexes and name indexes directly in the bytes of a formula's
 * tokens. Each operation passes WalkTokens a visitor; for cell moves the visitor looks up the
 * token's field offsets with RefFieldsOf, reads them into TRefCells, shifts them, and then either
 * writes them back or switches the identifier to its #REF! form. Every replacement identifier has
 * the same payload layout as the one it replaces, so no token changes size and nothing behind it
 * has to move. No state is kept between calls: sheets and names are reached only through the
 * TSheetInfo the caller passes.
 */
#include "zozUXlsTokenWalk.h"

#include <algorithm>

#include "zozUXlsNames.h"

namespace zoz {

namespace {

// Both limits are also used as wrap masks in MakeSharedTokensOwn, which works because 65535 and
// 255 have all of their 16 and 8 bits set.
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// Where a reference or area token keeps its cells. A single-cell token is
// the area whose two corners are the same fields.
struct TRefFields {
    bool IsArea = false;
    bool Is3d = false;
    bool IsError = false;     // ptgRefErr and the other #REF! forms
    bool IsRelative = false;  // ptgRefN, ptgAreaN: offsets from the cell, not cells
    // Byte offsets from the identifier byte, not cell numbers.
    size_t FirstRow = 0;
    size_t LastRow = 0;
    size_t FirstCol = 0;  // column fields: the column and the relative bits
    size_t LastCol = 0;
};

// Both corners get the same offsets, so ReadCells and WriteCells treat a single cell like an area
// without a special case.
template <class Layout>
constexpr TRefFields CellFields(bool aIs3d, bool aIsError, bool aIsRelative) {
    // The values are matched to TRefFields by position, so reordering its members would silently
    // swap flags or offsets here and in AreaFields.
    return {false, aIs3d, aIsError, aIsRelative, Layout::kOffRow, Layout::kOffRow, Layout::kOffCol, Layout::kOffCol};
}

template <class Layout>
constexpr TRefFields AreaFields(bool aIs3d, bool aIsError, bool aIsRelative) {
    return {true,
            aIs3d,
            aIsError,
            aIsRelative,
            Layout::kOffFirstRow,
            Layout::kOffLastRow,
            Layout::kOffFirstCol,
            Layout::kOffLastCol};
}

// The fields of a reference or area token; none for other tokens.
std::optional<TRefFields> RefFieldsOf(TTokenKind aKind) {
    using K = TTokenKind;
    switch (aKind) {
        case K::Reference: return CellFields<TPtgRefLayout>(false, false, false);
        case K::ReferenceError: return CellFields<TPtgRefLayout>(false, true, false);
        case K::RelativeReference: return CellFields<TPtgRefLayout>(false, false, true);
        case K::Reference3d: return CellFields<TPtgRef3dLayout>(true, false, false);
        case K::ReferenceError3d: return CellFields<TPtgRef3dLayout>(true, true, false);
        case K::Area: return AreaFields<TPtgAreaLayout>(false, false, false);
        case K::AreaError: return AreaFields<TPtgAreaLayout>(false, true, false);
        case K::RelativeArea: return AreaFields<TPtgAreaLayout>(false, false, true);
        case K::Area3d: return AreaFields<TPtgArea3dLayout>(true, false, false);
        case K::AreaError3d: return AreaFields<TPtgArea3dLayout>(true, true, false);
        default: return std::nullopt;
    }
}

// The cells of a reference or area token, columns without their flags.
struct TRefCells {
    int32_t FirstRow;
    int32_t LastRow;
    int32_t FirstCol;
    int32_t LastCol;
    // Flags are kept per corner because each corner of an area has its own column field, as in an
    // area with a fixed start and a relative end.
    uint16_t FirstColFlags;  // the relative bits of the first corner
    uint16_t LastColFlags;
};

// This is 0xFF00: everything above the column number, so high bits other than the two relative
// ones also survive a read and write.
constexpr uint16_t kColumnFlags = static_cast<uint16_t>(~TColumnField::kColumnMask);

// A column field of 0xC003 splits into column 3 and flags 0xC000. For a single cell the two
// corners come out equal.
TRefCells ReadCells(TByteSpan aToken, const TRefFields& f) {
    const uint16_t firstCol = GetWord(aToken, f.FirstCol);
    const uint16_t lastCol = GetWord(aToken, f.LastCol);
    return {GetWord(aToken, f.FirstRow),
            GetWord(aToken, f.LastRow),
            firstCol & TColumnField::kColumnMask,
            lastCol & TColumnField::kColumnMask,
            static_cast<uint16_t>(firstCol & kColumnFlags),
            static_cast<uint16_t>(lastCol & kColumnFlags)};
}

// Columns must already be within 0 to 255, or the OR would spill into the flag bits. For a single
// cell both corners go to the same bytes and the last corner is written second, so callers must
// set it equal to the first or the change is lost.
void WriteCells(TMutableByteSpan aToken, const TRefFields& f, const TRefCells& c) {
    SetWord(aToken, f.FirstRow, static_cast<uint16_t>(c.FirstRow));
    SetWord(aToken, f.LastRow, static_cast<uint16_t>(c.LastRow));
    SetWord(aToken, f.FirstCol, static_cast<uint16_t>(c.FirstColFlags | c.FirstCol));
    SetWord(aToken, f.LastCol, static_cast<uint16_t>(c.LastColFlags | c.LastCol));
}

// The #REF! form of a reference or area token, in the same class; the
// payload stays.
void MakeErrorForm(TTokenAt& aToken) {
    // Adding the distance between two base ids leaves the class bits alone: 0x44 becomes 0x4A. The
    // distance is 6 for both 2D forms and 2 for both 3D forms, so cells and areas share a case.
    switch (aToken.Kind) {
        case TTokenKind::Reference:
        case TTokenKind::Area: aToken.Bytes[0] = static_cast<uint8_t>(aToken.Bytes[0] + (ptgRefErr - ptgRef)); break;
        case TTokenKind::Reference3d:
        case TTokenKind::Area3d:
            aToken.Bytes[0] = static_cast<uint8_t>(aToken.Bytes[0] + (ptgRefErr3d - ptgRef3d));
            break;
        default: break;  // already one
    }
}

// The sheet a reference token points into: the formula's for 2D tokens,
// the one its EXTERNSHEET index names for 3D tokens (-1 when unknown).
int32_t SheetOf(TByteSpan aToken, const TRefFields& f, const TSheetInfo& SheetInfo) {
    if (!f.Is3d) return SheetInfo.FormulaSheet;
    if (!SheetInfo.GetSheet) return -1;
    // The index sits at offset 1 in 3D areas as well, so the ptgRef3d layout serves both.
    return SheetInfo.GetSheet(GetWord(aToken, TPtgRef3dLayout::kOffExternSheet));
}

// A line of a reference moved by a copy when its relative bit is set;
// false when it leaves the sheet.
bool CopyLine(int32_t& aLine, uint16_t aFlags, uint16_t aRelativeBit, const TLineShift& aShift) {
    // An absolute line stays where it is and can never make the copy fail.
    if ((aFlags & aRelativeBit) == 0) return true;
    const std::optional<int32_t> moved = ShiftLine(aLine, aShift);
    if (!moved) return false;
    aLine = *moved;
    return true;
}

// The cell a ptgExp or ptgTbl names, moved; it stays when it would be lost.
void MoveNamedCell(TMutableByteSpan aToken, const TLineShift& aRows, const TLineShift& aCols) {
    // Both results are computed before anything is written, so the named cell moves in both
    // directions or not at all. Its column is a plain number without relative bits.
    const std::optional<int32_t> row = ShiftLine(GetWord(aToken, TPtgExpLayout::kOffRow), aRows);
    const std::optional<int32_t> col = ShiftLine(GetWord(aToken, TPtgExpLayout::kOffCol), aCols);
    if (!row || !col) return;
    SetWord(aToken, TPtgExpLayout::kOffRow, static_cast<uint16_t>(*row));
    SetWord(aToken, TPtgExpLayout::kOffCol, static_cast<uint16_t>(*col));
}

bool NamesCell(TTokenKind aKind) { return aKind == TTokenKind::ArrayFormula || aKind == TTokenKind::DataTable; }

// Points the name index at aOffset (from 1) at the name of InsSheet that
// has the name of the one it points at, when that one belongs to
// FormulaSheet or to the workbook.
void RedirectName(TMutableByteSpan aToken, size_t aOffset, const TSheetInfo& SheetInfo) {
    // Names must not be null here; ArrangeTokensCopySheet checks it before calling.
    const TNameRecordList& names = *SheetInfo.Names;
    const uint16_t index = GetWord(aToken, aOffset);
    // Index 0 names nothing, and subtracting 1 from it below would run off the list.
    if (index == 0 || index > names.Count()) return;
    const TNameRecord& named = *names[index - size_t{1}];
    const int32_t owner = named.RangeSheet();
    // An owner of -1 marks a name of the whole workbook. Names that belong to a third sheet keep
    // their index.
    if (owner != SheetInfo.FormulaSheet && owner != -1) return;
    const WideString name = named.Name();
    // The limit on i keeps i + 1 within the 16-bit index field. Without a match the token keeps
    // its old index.
    for (size_t i = 0; i < names.Count() && i < kLastRow; ++i) {
        if (names[i]->RangeSheet() != SheetInfo.InsSheet || names[i]->Name() != name) continue;
        SetWord(aToken, aOffset, static_cast<uint16_t>(i + 1));
        return;
    }
}

}  // namespace

bool IsAdjustableToken(uint8_t aId) noexcept {
    if (aId < kFirstClassedId)
        return (aId >= ptgExp && aId <= ptgStr) || aId == ptgAttr || (aId >= ptgErr && aId <= ptgNum);
    constexpr uint8_t kLastClassedId = 0x7F;
    // TokenBaseId drops bit 0x80, so without this test 0xA4 would pass as ptgRef.
    if (aId > kLastClassedId) return false;
    // Tested on the full identifier, before the class is stripped; 0x49 and 0x69 reach the switch
    // as the same base id and are refused there.
    if (aId == ptgMemFunc) return true;  // its reference class only
    switch (TokenBaseId(aId)) {
        case ptgArray:
        case ptgFunc:
        case ptgFuncVar:
        case ptgName:
        case ptgRef:
        case ptgArea:
        case ptgRefErr:
        case ptgAreaErr:
        case ptgRefN:
        case ptgAreaN:
        case ptgNameX:
        case ptgRef3d:
        case ptgArea3d:
        case ptgRefErr3d:
        case ptgAreaErr3d: return true;
        default: return false;
    }
}

std::optional<int32_t> ShiftLine(int32_t aLine, const TLineShift& aShift) noexcept {
    if (aShift.Count == 0 || aLine < aShift.Pos) return aLine;
    if (aShift.Count < 0 && aLine < aShift.Pos - aShift.Count) return std::nullopt;  // inside the deleted band
    const int32_t moved = aLine + aShift.Count;
    if (moved > aShift.Last) return std::nullopt;
    return moved;
}

// The ends are changed in place and may already be altered when the result is false, so a caller
// must then discard them.
bool ShiftSpan(int32_t& aFirst, int32_t& aLast, const TLineShift& aShift) noexcept {
    const TLineShift& s = aShift;
    if (s.Count == 0) return true;
    if (s.Count > 0) {
        // Inserting 3 lines at 15 turns 10..20 into 10..23, while 15..20 becomes 18..23. An end on
        // the last line of the axis stays there, so such an area is lost only when its first line
        // is pushed past it.
        if (aFirst >= s.Pos) aFirst += s.Count;
        if (aLast >= s.Pos && aLast != s.Last) aLast += s.Count;
        return aFirst <= s.Last && aLast <= s.Last;
    }
    const int32_t deleted = -s.Count;
    if (aFirst < s.Pos) {
        const bool wholeAxis = aFirst == 0 && aLast == s.Last;
        // The minimum counts only deleted lines that the area covers. Deleting 5 to 7 turns 2..6
        // into 2..4 (two lines) and 2..10 into 2..7 (all three).
        if (aLast >= s.Pos && !wholeAxis) aLast -= std::min(deleted, aLast - s.Pos + 1);
        return true;
    }
    if (aLast < s.Pos + deleted) return false;  // ends inside the band
    // A start inside the band lands on the first line after it, which is now at Pos. Deleting 5 to
    // 7 turns 6..12 into 5..9, as 6 - 3 would otherwise give 3.
    aFirst = std::max(s.Pos, aFirst - deleted);
    if (aLast != s.Last) aLast -= deleted;
    return true;
}

void MakeSharedTokensOwn(TMutableByteSpan aTokens, uint16_t aRow, uint16_t aCol) {
    WalkTokens(aTokens, TTokenScope::Known, [&](TTokenAt& t) {
        const std::optional<TRefFields> fields = RefFieldsOf(t.Kind);
        if (!fields) return;
        // The distance of 8 is the same for ptgAreaN and ptgArea, and the class bits stay. The
        // walk took the token's size before this call, so changing the identifier does not disturb
        // its next step.
        if (fields->IsRelative) t.Bytes[0] = static_cast<uint8_t>(t.Bytes[0] - (ptgRefN - ptgRef));
        TRefCells c = ReadCells(t.Bytes, *fields);
        const auto addRow = [&](int32_t& row, uint16_t flags) {
            // Wrapping lets a stored offset act as a negative one: 65535 plus row 10 is 65545,
            // which masks to 9, one row up. Columns do the same in 8 bits, 255 plus 2 giving 1.
            if (flags & TColumnField::kRowRelative) row = (row + aRow) & kLastRow;
        };
        const auto addCol = [&](int32_t& col, uint16_t flags) {
            if (flags & TColumnField::kColumnRelative) col = (col + aCol) & kLastCol;
        };
        addRow(c.FirstRow, c.FirstColFlags);
        addCol(c.FirstCol, c.FirstColFlags);
        if (fields->IsArea) {
            addRow(c.LastRow, c.LastColFlags);
            addCol(c.LastCol, c.LastColFlags);
        } else {
            // WriteCells stores the last corner over the first for a single cell, so a stale value
            // here would undo the move.
            c.LastRow = c.FirstRow;
            c.LastCol = c.FirstCol;
        }
        WriteCells(t.Bytes, *fields, c);
    });
}

void ArrangeTokensInsertRowsAndCols(TMutableByteSpan aTokens, int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                    int32_t aColCount, const TSheetInfo& SheetInfo) {
    // A negative InsSheet must stop here, because SheetOf answers -1 for an unknown sheet and the
    // two would compare equal.
    if (SheetInfo.InsSheet < 0 || (aRowCount == 0 && aColCount == 0)) return;
    const TLineShift rows{aRowPos, aRowCount, kLastRow};
    const TLineShift cols{aColPos, aColCount, kLastCol};
    const bool onInsSheet = SheetInfo.FormulaSheet == SheetInfo.InsSheet;
    WalkTokens(aTokens, TTokenScope::Adjustable, [&](TTokenAt& t) {
        // These tokens carry no sheet of their own; the cell they name is on the formula's sheet,
        // so only formulas on InsSheet are affected.
        if (NamesCell(t.Kind)) {
            if (onInsSheet) MoveNamedCell(t.Bytes, rows, cols);
            return;
        }
        const std::optional<TRefFields> fields = RefFieldsOf(t.Kind);
        // Error forms no longer point at cells, and relative forms hold offsets, which cannot be
        // compared with an insert position.
        if (!fields || fields->IsError || fields->IsRelative) return;
        if (SheetOf(t.Bytes, *fields, SheetInfo) != SheetInfo.InsSheet) return;
        TRefCells c = ReadCells(t.Bytes, *fields);
        bool kept;
        if (fields->IsArea) {
            // When the rows are lost the columns are not shifted at all; that does no harm because
            // the half-changed cells are never written.
            kept = ShiftSpan(c.FirstRow, c.LastRow, rows) && ShiftSpan(c.FirstCol, c.LastCol, cols);
        } else {
            const std::optional<int32_t> row = ShiftLine(c.FirstRow, rows);
            const std::optional<int32_t> col = ShiftLine(c.FirstCol, cols);
            kept = row && col;
            if (kept) {
                c.FirstRow = c.LastRow = *row;
                c.FirstCol = c.LastCol = *col;
            }
        }
        if (kept)
            WriteCells(t.Bytes, *fields, c);
        else
            MakeErrorForm(t);
    });
}

void ArrangeTokensCopyRowsAndCols(TMutableByteSpan aTokens, int32_t RowOffset, int32_t ColOffset) {
    if (RowOffset == 0 && ColOffset == 0) return;
    // With Pos 0 every line counts as being at or after the insertion, so ShiftLine simply adds
    // the offset and reports lines that leave the sheet.
    const TLineShift rows{0, RowOffset, kLastRow};
    const TLineShift cols{0, ColOffset, kLastCol};
    WalkTokens(aTokens, TTokenScope::Adjustable, [&](TTokenAt& t) {
        if (NamesCell(t.Kind)) {
            MoveNamedCell(t.Bytes, rows, cols);
            return;
        }
        const std::optional<TRefFields> fields = RefFieldsOf(t.Kind);
        if (!fields || fields->IsError || fields->IsRelative) return;
        TRefCells c = ReadCells(t.Bytes, *fields);
        // Both parts of a corner take their relative bits from that corner's column field, since
        // the row field has no room for flags.
        bool kept = CopyLine(c.FirstRow, c.FirstColFlags, TColumnField::kRowRelative, rows) &&
                    CopyLine(c.FirstCol, c.FirstColFlags, TColumnField::kColumnRelative, cols);
        if (fields->IsArea)
            kept = kept && CopyLine(c.LastRow, c.LastColFlags, TColumnField::kRowRelative, rows) &&
                   CopyLine(c.LastCol, c.LastColFlags, TColumnField::kColumnRelative, cols);
        else {
            c.LastRow = c.FirstRow;
            c.LastCol = c.FirstCol;
        }
        if (kept)
            WriteCells(t.Bytes, *fields, c);
        else
            MakeErrorForm(t);
    });
}

void ArrangeTokensCopySheet(TMutableByteSpan aTokens, const TSheetInfo& SheetInfo) {
    // Names of the whole workbook have owner -1, so a negative InsSheet would make RedirectName
    // match them as names of the target sheet.
    if (SheetInfo.InsSheet < 0 || SheetInfo.FormulaSheet < 0) return;
    // Without both callbacks 3D references are left alone, but names can still be redirected.
    const bool sheets = SheetInfo.GetSheet && SheetInfo.SetSheet;
    WalkTokens(aTokens, TTokenScope::Adjustable, [&](TTokenAt& t) {
        if (t.Kind == TTokenKind::Name) {
            if (SheetInfo.Names != nullptr) RedirectName(t.Bytes, TPtgNameLayout::kOffIndex, SheetInfo);
            return;
        }
        if (t.Kind == TTokenKind::NameX) {
            const uint16_t externSheet = GetWord(t.Bytes, TPtgNameXLayout::kOffExternSheet);
            // The index of a ptgNameX counts in Names only when its EXTERNSHEET entry refers to
            // this workbook; in other cases it must not be looked up there.
            if (SheetInfo.Names != nullptr && SheetInfo.IsLocalRef && SheetInfo.IsLocalRef(externSheet))
                RedirectName(t.Bytes, TPtgNameXLayout::kOffIndex, SheetInfo);
            return;
        }
        const std::optional<TRefFields> fields = RefFieldsOf(t.Kind);
        // 2D tokens need no change, as they follow the sheet their formula is on. 3D error forms
        // do get the new index, unlike in the row and column moves.
        if (!fields || !fields->Is3d || !sheets) return;
        const uint16_t externSheet = GetWord(t.Bytes, TPtgRef3dLayout::kOffExternSheet);
        if (SheetInfo.GetSheet(externSheet) != SheetInfo.FormulaSheet) return;
        // SetSheet is called only once a token is known to need the new index, and again for each
        // further such token.
        const int32_t copy = SheetInfo.SetSheet(SheetInfo.InsSheet);
        SetWord(t.Bytes, TPtgRef3dLayout::kOffExternSheet, static_cast<uint16_t>(copy));
    });
}

}  // namespace zoz
