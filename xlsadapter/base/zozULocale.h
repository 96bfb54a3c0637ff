// Number and date settings: the user's, read once from the process locale,
// and fixed en-US ones. Date and time patterns use the letters of the
// number-format renderer: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss
// AMPM, with "/" standing for the date separator and ":" for the time
// separator.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "zozUCoreMessages.h"

namespace zoz {

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    WideString ShortDateFormat;
    WideString LongDateFormat;
    WideString ShortTimeFormat;
    WideString LongTimeFormat;
    std::array<WideString, 12> ShortMonthNames;
    std::array<WideString, 12> LongMonthNames;
    std::array<WideString, 7> ShortDayNames;  // Sunday first
    std::array<WideString, 7> LongDayNames;   // Sunday first
    WideString TimeAMString;
    WideString TimePMString;
    WideString CurrencyString;
    uint8_t CurrencyFormat = 0;     // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t NegCurrFormat = 0;      // the sixteen negative forms, 0 "($1)" to 15 "(1 $)"
    uint8_t CurrencyDecimals = 2;

    bool operator==(const TFormatSettings&) const = default;
};

// What a POSIX locale says, as the C library gives it (UTF-8 texts,
// strftime patterns). Kept apart so that tests can build settings from
// the patterns of any locale without having it installed.
struct TPosixLocaleData {
    std::string DecimalPoint = ".";
    std::string ThousandsSep;
    std::string DateFormat = "%m/%d/%y";      // D_FMT
    std::string TimeFormat = "%H:%M:%S";      // T_FMT
    std::string AmString = "AM";
    std::string PmString = "PM";
    std::array<std::string, 12> AbMonths;
    std::array<std::string, 12> Months;
    std::array<std::string, 7> AbDays;        // Sunday first
    std::array<std::string, 7> Days;          // Sunday first
    std::string CurrencySymbol;
    bool PosCsPrecedes = true;
    bool PosSepBySpace = false;
    bool NegCsPrecedes = true;
    bool NegSepBySpace = false;
    int NegSignPosn = 1;                      // 0 parentheses, 1-4 as in localeconv
    int FracDigits = 2;
};

// Turns a strftime pattern into pattern letters. The first separator seen
// between fields is returned in separator and replaced by placeholder.
WideString PatternFromStrftime(std::string_view strftime, char16_t placeholder,
                               char16_t* separator);

TFormatSettings FormatSettingsFromPosix(const TPosixLocaleData& data);

// Reads a locale of the C library ("" is the one the environment selects).
// Returns nothing when the locale cannot be loaded.
std::optional<TPosixLocaleData> ReadPosixLocale(const char* name);

// The user's settings: read from the process locale on first use, unless
// replaced. Tests replace them with settings they state.
const TFormatSettings& UserFormatSettings();
void SetUserFormatSettings(const TFormatSettings& settings);

// The fixed "en-US" settings.
const TFormatSettings& InvariantFormatSettings();

}  // namespace zoz
