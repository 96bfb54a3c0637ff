// A tagged value as cells hand it around: empty, null, integer, floating
// number, currency, date, string, Boolean, or another kind.
#pragma once

#include <cstdint>
#include <vector>

#include "zozUCoreMessages.h"

namespace zoz {

enum class TVarType : uint8_t { Empty, Null, Integer, Double, Currency, Date, String, Boolean, Other };

class TVariant {
public:
    TVariant() = default;
    static TVariant Null() { TVariant v; v.FType = TVarType::Null; return v; }
    static TVariant FromInteger(int64_t i) { TVariant v; v.FType = TVarType::Integer; v.FInt = i; return v; }
    static TVariant FromDouble(double d) { TVariant v; v.FType = TVarType::Double; v.FDouble = d; return v; }
    // Currency is a fixed-point number with four decimals, held as its value.
    static TVariant FromCurrency(double d) { TVariant v; v.FType = TVarType::Currency; v.FDouble = d; return v; }
    // A date serial: days since 1899-12-30, with the time as the fraction.
    static TVariant FromDate(double d) { TVariant v; v.FType = TVarType::Date; v.FDouble = d; return v; }
    static TVariant FromString(WideString s) { TVariant v; v.FType = TVarType::String; v.FString = std::move(s); return v; }
    static TVariant FromBoolean(bool b) { TVariant v; v.FType = TVarType::Boolean; v.FBool = b; return v; }
    static TVariant Other() { TVariant v; v.FType = TVarType::Other; return v; }

    // Empties the value in place; a text's room is kept for the next one.
    void Clear() noexcept {
        FType = TVarType::Empty;
        FInt = 0;
        FDouble = 0.0;
        FBool = false;
        FString.clear();
    }
    // Makes the value a text and gives it to be filled in.
    WideString& SetString() noexcept {
        Clear();
        FType = TVarType::String;
        return FString;
    }

    TVarType Type() const noexcept { return FType; }
    bool IsEmpty() const noexcept { return FType == TVarType::Empty; }
    bool IsNull() const noexcept { return FType == TVarType::Null; }
    bool IsNumber() const noexcept {
        return FType == TVarType::Integer || FType == TVarType::Double || FType == TVarType::Currency ||
               FType == TVarType::Date;
    }
    bool IsString() const noexcept { return FType == TVarType::String; }
    bool IsBoolean() const noexcept { return FType == TVarType::Boolean; }

    // The number of a numeric value (integers widened), 0 otherwise.
    double AsDouble() const noexcept {
        return FType == TVarType::Integer ? static_cast<double>(FInt) : IsNumber() ? FDouble : 0.0;
    }
    int64_t AsInteger() const noexcept { return FInt; }
    bool AsBoolean() const noexcept { return FBool; }
    const WideString& AsString() const noexcept { return FString; }

    bool operator==(const TVariant&) const = default;

private:
    TVarType FType = TVarType::Empty;
    int64_t FInt = 0;
    double FDouble = 0.0;
    bool FBool = false;
    WideString FString;
};

struct TXlsCellValue {
    TVariant Value;
    int32_t XF = -1;  // -1: no XF given
    bool IsFormula = false;

    // Back to no cell, in place.
    void Clear() noexcept {
        Value.Clear();
        XF = -1;
        IsFormula = false;
    }
};

struct TXlsCellRange {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TXlsCellRange&) const = default;
};

struct TRTFRun {
    uint16_t FirstChar = 0;
    uint16_t FontIndex = 0;
    bool operator==(const TRTFRun&) const = default;
};

struct TRichString {
    WideString Value;
    std::vector<TRTFRun> RTFRuns;
};

}  // namespace zoz
