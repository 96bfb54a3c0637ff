// The workbook's defined names: the NAME record, with the rectangle its
// formula names when that is one 3D cell or area, and the list of them. The
// records are carried as their bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"

namespace zoz {

class TBoundSheetList;
class TParseContext;

// A defined name: its text, the formula it stands for, the NAME option
// flags and the sheet it belongs to (in the numbering NAME records report:
// 0-based, negative for a workbook name).
struct TXlsNamedRange {
    WideString Name;
    WideString RangeFormula;
    int32_t OptionFlags = 0;
    int32_t NameSheetIndex = 0;

    bool operator==(const TXlsNamedRange&) const = default;
};

// NAME record fields.
struct TNameRecordLayout {
    static constexpr size_t kOffOptionFlags = 0;
    static constexpr size_t kOffNameLength = 3;
    static constexpr size_t kOffCce = 4;        // formula length: the bytes of its tokens
    static constexpr size_t kOffSheetCopy = 6;  // the names made here repeat the sheet field in it
    static constexpr size_t kOffSheet = 8;      // 0 for a workbook name, else sheet + 1
    static constexpr size_t kOffName = 14;      // option byte, then the characters; the tokens follow
    // Option flag of a built-in name (Print_Area and the like).
    static constexpr int32_t kOptBuiltIn = 0x0020;
};

// Turns an EXTERNSHEET index into a 0-based sheet, -1 when it names none.
using TGetSheet = std::function<int32_t(int32_t ExternSheet)>;

// NAME: a defined name. Its rectangle is read from the first token of its
// formula alone: a ptgArea3d gives its rows and columns, a ptgRef3d its cell
// as both corners; any other formula (or none) has no rectangle, and its
// bounds read -1.
class TNameRecord final : public TRecordClass<TNameRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0018;
    using TRecordClass::TRecordClass;

    // The NAME of Range: its formula text (trimmed; none when empty) parsed
    // with every reference made 3-D, references without a sheet on the sheet
    // the name belongs to (sheet 0 for a workbook name), Sheets giving that
    // sheet's name; the parser's message when the text does not parse.
    static std::unique_ptr<TNameRecord> CreateFromData(const TXlsNamedRange& Range, const TBoundSheetList& Sheets,
                                                       TParseContext& CellList);

    WideString Name() const;
    bool IsBuiltIn() const;
    // The name as Excel shows it: a built-in name, stored as one character
    // code, by the name of that code (Print_Area for 6).
    WideString ShownName() const;
    // The sheet the name belongs to, -1 for a workbook name.
    int32_t RangeSheet() const;
    // The sheet the rectangle lies on, -1 without a rectangle.
    int32_t RefersToSheet(const TGetSheet& GetSheet) const;

    // 0-based bounds of the rectangle, -1 without one.
    int32_t GetR1() const;
    int32_t GetR2() const;
    int32_t GetC1() const;
    int32_t GetC2() const;
    // Change one bound of the rectangle: a row 0 to 65535 ("Invalid Row (%d)"
    // else) goes into its row field; a column 0 to 255 ("Invalid Column (%d)"
    // else) replaces its column field, relative bits included, so that
    // corner becomes absolute. A ptgRef3d becomes the ptgArea3d of the same
    // cell first, and the record grows by 4 bytes. A name without a
    // rectangle is left alone.
    void SetR1(int32_t Value);
    void SetR2(int32_t Value);
    void SetC1(int32_t Value);
    void SetC2(int32_t Value);

    // Formula length: the bytes of the tokens.
    uint16_t Cce() const;
    // The tokens and, after them, the extra data, up to the end of the data.
    std::span<const uint8_t> Tokens() const;

    // ---- Moving references ----
    // A token the walk cannot take fails with "Error in Worksheet name:
    // "%s". Token Id: 0x%2x" (the name, the identifier).

    // Rows and columns inserted (negative counts: deleted) on the sheet
    // SheetInfo.InsSheet: the references of the formula into that sheet
    // follow (ArrangeTokensInsertRowsAndCols); references without a sheet of
    // their own lie on the sheet the name belongs to, whatever
    // SheetInfo.FormulaSheet says.
    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
    // SheetCount sheets inserted before FirstSheet (negative: deleted from
    // there): a name of sheet FirstSheet or later moves with its sheet, its
    // sheet field staying within 0 to 65001 ("Too many entries for this kind
    // of record (%d out of a maximum of %d)" else).
    void ArrangeInsertSheets(int32_t FirstSheet, int32_t SheetCount);
    // The name copied with its sheet, SheetInfo.FormulaSheet, onto sheet
    // InsSheet: it belongs to InsSheet and its references follow the copy
    // (ArrangeTokensCopySheet).
    void ArrangeCopySheet(const TSheetInfo& SheetInfo);

private:
    enum class TShape : uint8_t { None, Ref3d, Area3d };
    enum class TBound : uint8_t { R1, R2, C1, C2 };

    static bool IsRow(TBound Bound) { return Bound == TBound::R1 || Bound == TBound::R2; }
    // Where a bound's field lies in the token.
    static size_t BoundOffset(TShape Shape, TBound Bound);

    size_t TokensOffset() const;
    TShape Shape() const;
    int32_t GetBound(TBound Bound) const;
    void SetBound(TBound Bound, int32_t Value);
    // Rewrites a leading ptgRef3d as the ptgArea3d of its cell.
    void WidenToArea();
    // The token bytes, cce of them.
    TMutableByteSpan TokenBytes();
    // Runs aMove over the token bytes, turning a token it cannot take into
    // the name's message.
    template <class Move>
    void ArrangeTokens(Move&& aMove);
};

class TNameRecordList final : public TRecordList<TNameRecord> {
public:
    // SheetCount sheets inserted before BeforeSheet, copies of sheet CopyFrom
    // (its number before the insertion) or new ones when CopyFrom is
    // negative: every name follows its sheet (ArrangeInsertSheets), and
    // each name of the copied sheet, SheetInfo.FormulaSheet (its number
    // after the insertion), gets one copy for each new sheet, appended,
    // belonging to that sheet and pointing at it (ArrangeCopySheet with
    // SheetInfo.InsSheet the new sheet).
    void InsertSheets(int32_t CopyFrom, int32_t BeforeSheet, const TSheetInfo& SheetInfo, int32_t SheetCount);
};

}  // namespace zoz
