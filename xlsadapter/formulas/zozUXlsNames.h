// The workbook's defined names: the NAME record, with the rectangle its
// formula names when that is one 3D cell or area, and the list of them. The
// records are carried as their bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"

namespace zoz {

// NAME record fields.
struct TNameRecordLayout {
    static constexpr size_t kOffOptionFlags = 0;
    static constexpr size_t kOffNameLength = 3;
    static constexpr size_t kOffCce = 4;    // formula length: the bytes of its tokens
    static constexpr size_t kOffSheet = 8;  // 0 for a workbook name, else sheet + 1
    static constexpr size_t kOffName = 14;  // option byte, then the characters; the tokens follow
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
};

class TNameRecordList final : public TRecordList<TNameRecord> {};

}  // namespace zoz
