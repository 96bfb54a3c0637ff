// The plain records and enumerations the workbook file interface exchanges
// with its callers: save formats, picture and comment anchors, picture
// types, hyperlinks, defined names, used palette entries.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "zozUCoreMessages.h"

namespace zoz {

// The formats a save can write.
enum class TExcelSaveFormatNative : uint8_t { snXLS, snCSVComma, snCSVSemiColon, snTabDelimited };

// A set of TExcelSaveFormatNative.
class TExcelSaveFormatNativeSet {
public:
    // The values 0 to kCapacity - 1 can be members.
    static constexpr unsigned kCapacity = 8;

    constexpr TExcelSaveFormatNativeSet() = default;
    constexpr TExcelSaveFormatNativeSet(std::initializer_list<TExcelSaveFormatNative> formats) {
        for (TExcelSaveFormatNative f : formats) Include(f);
    }
    constexpr bool Contains(TExcelSaveFormatNative f) const { return (FBits & Bit(f)) != 0; }
    constexpr TExcelSaveFormatNativeSet& Include(TExcelSaveFormatNative f) {
        FBits = static_cast<uint8_t>(FBits | Bit(f));
        return *this;
    }
    constexpr TExcelSaveFormatNativeSet& Exclude(TExcelSaveFormatNative f) {
        FBits = static_cast<uint8_t>(FBits & ~Bit(f));
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool operator==(const TExcelSaveFormatNativeSet&) const = default;

private:
    static constexpr uint8_t Bit(TExcelSaveFormatNative f) {
        return static_cast<uint8_t>(1u << static_cast<unsigned>(f));
    }
    uint8_t FBits = 0;
};

// Where a picture or comment box lies: its first and last cell (1-based at
// the file interface) and the offsets inside them (dx in 1/1024 of the
// column width, dy in 1/255 of the row height).
struct TImageProperties {
    int32_t Col1 = 0;
    int32_t dx1 = 0;
    int32_t Row1 = 0;
    int32_t dy1 = 0;
    int32_t Col2 = 0;
    int32_t dx2 = 0;
    int32_t Row2 = 0;
    int32_t dy2 = 0;
    WideString FileName;

    bool operator==(const TImageProperties&) const = default;
};

// A drawing object's cell anchor as stored (0-based rows and columns).
struct TClientAnchor {
    uint16_t Flag = 0;
    uint16_t Col1 = 0;
    uint16_t Dx1 = 0;
    uint16_t Row1 = 0;
    uint16_t Dy1 = 0;
    uint16_t Col2 = 0;
    uint16_t Dx2 = 0;
    uint16_t Row2 = 0;
    uint16_t Dy2 = 0;

    bool operator==(const TClientAnchor&) const = default;
};

// Picture types; the value is the type byte of the picture store.
enum class TXlsImgTypes : uint8_t {
    xli_Unknown = 1,
    xli_Emf = 2,
    xli_Wmf = 3,
    xli_Jpeg = 5,
    xli_Png = 6,
    xli_Bmp = 7,
};

// How a new drawing object follows the cells under it; the value is the
// anchor's Flag.
enum class TXlsAnchorType : uint8_t {
    at_MoveAndResize = 0,
    at_MoveAndDontResize = 2,
    at_DontMoveAndDontResize = 3,
};

enum class THyperLinkType : uint8_t { hl_URL = 0, hl_LocalFile = 1, hl_UNC = 2, hl_CurrentWorkbook = 3 };

struct THyperLink {
    THyperLinkType LinkType = THyperLinkType::hl_URL;
    WideString Description;
    WideString TargetFrame;
    WideString TextMark;
    WideString Text;
    WideString Hint;

    bool operator==(const THyperLink&) const = default;
};

// A defined name: its text, the formula it stands for, the NAME option
// flags and the sheet it belongs to (in the numbering NAME records report).
struct TXlsNamedRange {
    WideString Name;
    WideString RangeFormula;
    int32_t OptionFlags = 0;
    int32_t NameSheetIndex = 0;

    bool operator==(const TXlsNamedRange&) const = default;
};

// Palette entries in use: index 1 to 56 (index 0 is unused).
using TUsedColors = std::array<bool, 57>;

}  // namespace zoz
