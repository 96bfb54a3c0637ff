// The plain records and enumerations the workbook file interface exchanges
// with its callers: save formats, picture and comment anchors, picture
// types, hyperlinks, defined names (TXlsNamedRange, kept with the NAME
// records), used palette entries.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "zozUCoreMessages.h"
#include "zozUEscherRecords.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsPictures.h"
#include "zozUXlsNames.h"  // TXlsNamedRange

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

// The picture and anchor types (TImageProperties, TClientAnchor, TXlsImgTypes,
// TXlsAnchorType) are the drawing layer's: zozUXlsPictures, zozUEscherRecords.

// The hyperlink properties (THyperLink, THyperLinkType) are the drawing
// layer's: zozUXlsHLinks.

// Palette entries in use: index 1 to 56 (index 0 is unused).
using TUsedColors = std::array<bool, 57>;

}  // namespace zoz
