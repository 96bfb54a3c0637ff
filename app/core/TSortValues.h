// How the sort of a table reads cell texts: as numbers, dates, times or
// plain text, with the separators of the user's locale. Each comparison
// takes its kind from the reference text (the one the others are compared
// against), so the order of the two arguments matters.
#pragma once

#include <string>
#include <string_view>

namespace tower2pad {

enum class TDateOrder { DMY, MDY, YMD };

struct TSortSettings {
    char16_t DecimalSeparator = u'.';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    TDateOrder DateOrder = TDateOrder::MDY;
    std::u16string TimeAMString = u"AM";
    std::u16string TimePMString = u"PM";
    // The year of a date written without one, and the centre of the
    // hundred-year window that places two-digit years.
    int CurrentYear = 2000;
};

// The order of day, month and year in a short-date pattern such as
// "dd.mm.yyyy" or "m/d/yy"; MDY when the pattern names none of them.
TDateOrder DateOrderFromPattern(std::u16string_view pattern);

// The number a text starts with: an optional minus, digits with an optional
// decimal separator, an optional exponent. Complete tells whether that
// number is the whole text; an empty text reads completely as 0, a text
// without a leading number partly as 0.
struct TNumberReading {
    double Value = 0;
    bool Complete = false;
};
TNumberReading ReadNumber(std::u16string_view text, char16_t decimalSeparator);

// A date with an optional time after it, as days since 1899-12-30 plus the
// fraction of the day; false when the text is no valid date.
bool ReadDateTime(std::u16string_view text, const TSortSettings& settings, double& value);
// A time of day (hours and minutes, optional seconds and fraction, optional
// AM/PM) as the fraction of a day; false when the text is no valid time.
bool ReadTime(std::u16string_view text, const TSortSettings& settings, double& value);

enum class TCompareKind { Number, Date, Time, Text };

// The kind the reference text gives a comparison with the other text.
TCompareKind CompareKind(std::u16string_view reference, std::u16string_view other, const TSortSettings& settings);

// Negative when text sorts before reference, 0 when they compare equal,
// positive when after; the kind comes from CompareKind(reference, text).
int CompareWithReference(std::u16string_view text, std::u16string_view reference, const TSortSettings& settings);

}  // namespace tower2pad
