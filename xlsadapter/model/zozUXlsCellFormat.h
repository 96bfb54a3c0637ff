// The engine's description of a cell's appearance: the cell format with its
// font, borders and fill, and the enumerations with the numbers the XF and
// FONT records store for them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "zozUCoreMessages.h"

namespace zoz {

// Every enumeration's value is the number stored in the record. The
// underlying types are wide enough for every number the record field can
// hold, so a loaded value outside the named ones is carried unchanged.
enum class THCellAlignment : uint8_t {
    fha_general = 0,
    fha_left = 1,
    fha_center = 2,
    fha_right = 3,
    fha_fill = 4,
    fha_justify = 5,
    fha_center_across_selection = 6,
};

enum class TVCellAlignment : uint8_t {
    fva_top = 0,
    fva_center = 1,
    fva_bottom = 2,
    fva_justify = 3,
    fva_distributed = 4,
};

enum class TCellBorderStyle : uint8_t {
    fbs_None = 0,
    fbs_Thin = 1,
    fbs_Medium = 2,
    fbs_Dashed = 3,
    fbs_Dotted = 4,
    fbs_Thick = 5,
    fbs_Double = 6,
    fbs_Hair = 7,
    fbs_Medium_dashed = 8,
    fbs_Dash_dot = 9,
    fbs_Medium_dash_dot = 10,
    fbs_Dash_dot_dot = 11,
    fbs_Medium_dash_dot_dot = 12,
    fbs_Slanted_dash_dot = 13,
};

enum class TCellDiagonalBorder : uint8_t {
    fdb_None = 0,
    fdb_DiagDown = 1,
    fdb_DiagUp = 2,
    fdb_Both = 3,
};

enum class TCellFontStyle : uint8_t {
    flsBold,
    flsItalic,
    flsStrikeOut,
    flsSuperscript,
    flsSubscript,
};

// A set of TCellFontStyle.
class TCellFontStyles {
public:
    constexpr TCellFontStyles() = default;
    constexpr TCellFontStyles(std::initializer_list<TCellFontStyle> styles) {
        for (TCellFontStyle s : styles) Include(s);
    }
    constexpr bool Contains(TCellFontStyle s) const { return (FBits & Bit(s)) != 0; }
    constexpr TCellFontStyles& Include(TCellFontStyle s) { FBits = static_cast<uint8_t>(FBits | Bit(s)); return *this; }
    constexpr TCellFontStyles& Exclude(TCellFontStyle s) { FBits = static_cast<uint8_t>(FBits & ~Bit(s)); return *this; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool operator==(const TCellFontStyles&) const = default;

private:
    static constexpr uint8_t Bit(TCellFontStyle s) { return static_cast<uint8_t>(1u << static_cast<unsigned>(s)); }
    uint8_t FBits = 0;
};

enum class TCellUnderline : uint8_t {
    fu_None = 0,
    fu_Single = 1,
    fu_Double = 2,
    fu_SingleAccounting = 3,
    fu_DoubleAccounting = 4,
};

// Fill pattern: 1 no fill, 2 solid, 3-19 the patterned fills (stored 2-18).
using TCellPatternStyle = uint8_t;
constexpr TCellPatternStyle fps_None = 1;
constexpr TCellPatternStyle fps_Solid = 2;

// Colour indexes: 1-56 are palette entries 0-55; 57 and 58 the automatic
// foreground and background of a cell format; 32760 a font's automatic colour.
constexpr int32_t ColorIndexAutomaticForeground = 57;
constexpr int32_t ColorIndexAutomaticBackground = 58;
constexpr int32_t ColorIndexAutomaticFont = 32760;

struct TCellFont {
    WideString Name;
    uint16_t Size20 = 0;
    int32_t ColorIndex = 0;
    TCellFontStyles Style;
    TCellUnderline Underline = TCellUnderline::fu_None;
    uint8_t Family = 0;
    uint8_t CharSet = 0;

    bool operator==(const TCellFont&) const = default;
};

struct TCellOneBorder {
    TCellBorderStyle Style = TCellBorderStyle::fbs_None;
    int32_t ColorIndex = 0;

    bool operator==(const TCellOneBorder&) const = default;
};

struct TCellBorders {
    TCellOneBorder Left;
    TCellOneBorder Right;
    TCellOneBorder Top;
    TCellOneBorder Bottom;
    TCellOneBorder Diagonal;
    TCellDiagonalBorder DiagonalStyle = TCellDiagonalBorder::fdb_None;

    bool operator==(const TCellBorders&) const = default;
};

struct TCellFillPattern {
    TCellPatternStyle Pattern = fps_None;
    int32_t FgColorIndex = 0;
    int32_t BgColorIndex = 0;

    bool operator==(const TCellFillPattern&) const = default;
};

struct TCellFormat {
    TCellFont Font;
    TCellBorders Borders;
    WideString Format;  // number-format string; empty is General
    TCellFillPattern FillPattern;
    THCellAlignment HAlignment = THCellAlignment::fha_general;
    TVCellAlignment VAlignment = TVCellAlignment::fva_top;
    bool Locked = false;
    bool Hidden = false;
    int32_t Parent = 0;  // read from records, never written
    bool WrapText = false;
    bool ShrinkToFit = false;
    uint8_t Rotation = 0;
    uint8_t Indent = 0;  // only 0-15 are stored

    bool operator==(const TCellFormat&) const = default;
};

}  // namespace zoz
