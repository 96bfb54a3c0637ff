// The walk over a stored token array that every operation on the references
// of a formula shares, and those operations: making the tokens of a shared
// formula a cell's own, moving references when rows or columns are inserted,
// deleted or copied, and pointing references at a copied sheet. Each works in
// place on the token bytes of one formula (its cce bytes, without the extra
// data that follows them); tokens it has changed stay changed when a later
// token stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "zozUBinary.h"
#include "zozUSheetInfo.h"
#include "zozUXlsTokenArray.h"

namespace zoz {

// ---- The walk ----

// The identifiers a walk takes.
enum class TTokenScope : uint8_t {
    // Those whose references the moves know how to change: 0x01 to 0x17,
    // 0x19 and 0x1C to 0x1F; ptgFunc and ptgFuncVar in every class; ptgMemFunc
    // in the reference class only; ptgArray, ptgName, ptgRef, ptgArea,
    // ptgRefErr, ptgAreaErr, ptgRefN, ptgAreaN, ptgNameX, ptgRef3d, ptgArea3d,
    // ptgRefErr3d and ptgAreaErr3d in every class.
    Adjustable,
    // Every identifier the token table describes.
    Known,
};

// True when a walk over Adjustable tokens takes the identifier.
bool IsAdjustableToken(uint8_t aId) noexcept;

// One token of a walk: its bytes, the identifier first, and its kind.
struct TTokenAt {
    TMutableByteSpan Bytes;
    TTokenKind Kind;
};

// Calls visit(TTokenAt&) for each token of aTokens in order, stepping over
// each payload by the token table (strings by their length, choose tables by
// their count). An identifier outside aScope raises ETokenException with
// that identifier; a token running past the end of aTokens raises "Error
// reading record".
template <class Visit>
void WalkTokens(TMutableByteSpan aTokens, TTokenScope aScope, Visit&& visit) {
    for (size_t pos = 0; pos < aTokens.size();) {
        const uint8_t id = aTokens[pos];
        if (aScope == TTokenScope::Adjustable && !IsAdjustableToken(id)) throw ETokenException(id);
        const size_t size = TokenSize(aTokens, pos);
        TTokenAt token{aTokens.subspan(pos, size), TokenInfoOf(id).Kind};
        visit(token);
        pos += size;
    }
}

// ---- Lines that move ----

// Rows (or columns) inserted or deleted: Count lines at Pos, deleted when
// Count is negative, on an axis whose last line is Last (65535 for rows, 255
// for columns). A copy by an offset is the shift of Count lines at 0.
struct TLineShift {
    int32_t Pos = 0;
    int32_t Count = 0;
    int32_t Last = 0;
};

// Where a single line goes: lines before Pos stay, later ones move by Count;
// none for a line inside a deleted band or pushed outside 0..Last.
std::optional<int32_t> ShiftLine(int32_t aLine, const TLineShift& aShift) noexcept;

// Where the lines First..Last of an area go; false when the area is lost (it
// becomes a #REF! reference). Insertion moves each end at or after Pos, the
// last one unless it is the axis' last line, and loses an area pushed
// outside the axis. Deletion leaves an area starting before the band alone
// when it ends before the band or spans the whole axis, and otherwise pulls
// its last line up by the deleted lines at or before it; an area starting in
// or after the band is lost when it ends inside the band, and otherwise its
// first line moves up to no higher than Pos and its last line (unless it is
// the axis' last line) moves up by the deleted lines.
bool ShiftSpan(int32_t& aFirst, int32_t& aLast, const TLineShift& aShift) noexcept;

// ---- The operations ----

// The tokens of a shared formula made those of the cell at aRow, aCol: each
// ptgRefN and ptgAreaN becomes ptgRef or ptgArea of its class, and in every
// reference and area token, error and 3D forms included, each row with its
// relative bit gets aRow added (wrapping in 16 bits) and each column with
// its relative bit gets aCol added (wrapping in 8 bits). Takes Known tokens.
void MakeSharedTokensOwn(TMutableByteSpan aTokens, uint16_t aRow, uint16_t aCol);

// aRowCount rows at aRowPos and aColCount columns at aColPos inserted
// (negative counts: deleted) on SheetInfo.InsSheet. References into that
// sheet (2D ones when SheetInfo.FormulaSheet is it, 3D ones whose
// EXTERNSHEET index names it) move by the ShiftLine and ShiftSpan rules, for
// columns too; a reference or area lost that way becomes its #REF! form
// with its payload unchanged. ptgExp and ptgTbl of a formula on InsSheet
// move the cell they name like a reference and stay when it is lost.
// Error forms and the relative ptgRefN and ptgAreaN stay. Takes Adjustable
// tokens.
void ArrangeTokensInsertRowsAndCols(TMutableByteSpan aTokens, int32_t aRowPos, int32_t aRowCount, int32_t aColPos,
                                    int32_t aColCount, const TSheetInfo& SheetInfo);

// A formula copied RowOffset rows down and ColOffset columns right: in every
// reference and area token, 2D and 3D, rows with their relative bit move by
// RowOffset and columns with theirs by ColOffset; one that leaves the sheet
// turns the token into its #REF! form with its payload unchanged. ptgExp and
// ptgTbl name the copied cell, moved by both offsets (and stay when it would
// leave the sheet). Error forms and ptgRefN and ptgAreaN stay. Takes
// Adjustable tokens.
void ArrangeTokensCopyRowsAndCols(TMutableByteSpan aTokens, int32_t RowOffset, int32_t ColOffset);

// A formula of sheet SheetInfo.FormulaSheet copied onto sheet InsSheet: every
// 3D token naming FormulaSheet gets the EXTERNSHEET index SetSheet gives for
// InsSheet; a ptgName, or a ptgNameX into this workbook (IsLocalRef), naming
// a defined name of FormulaSheet or of the workbook is pointed at the first
// name of Names that belongs to InsSheet and has the same name (compared
// case by case), when there is one. Takes Adjustable tokens.
void ArrangeTokensCopySheet(TMutableByteSpan aTokens, const TSheetInfo& SheetInfo);

}  // namespace zoz
