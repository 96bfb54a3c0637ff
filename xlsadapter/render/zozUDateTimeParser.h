// Reading a typed date or time the way the user writes it: day, month and
// year in the order of the locale's short date pattern, separated by "/",
// "-", "." or the locale's date separator; month names of the locale in
// place of the month number; hours, minutes and seconds separated by ":" or
// the locale's time separator, with the locale's AM/PM strings (or AM and
// PM) after them. A date and a time may follow each other, separated by
// blanks.
#pragma once

#include <optional>
#include <string_view>

#include "zozULocale.h"

namespace zoz {

struct TParsedDateTime {
    // Days since 1899-12-30; the time of day as the fraction.
    double Serial = 0;
    bool HasDate = false;
    bool HasTime = false;
};

// Reads the whole text (no blanks around it) or returns nothing. A date
// without a year is in CurrentYear; two-digit years 00-29 are 2000-2029 and
// 30-99 are 1930-1999; three groups whose first group has three or more
// digits are read year, month, day whatever the locale's order.
std::optional<TParsedDateTime> ParseDateTimeText(std::u16string_view Text, const TFormatSettings& Settings,
                                                 int CurrentYear);
// The same with this year of the local calendar.
std::optional<TParsedDateTime> ParseDateTimeText(std::u16string_view Text, const TFormatSettings& Settings);

// This year of the local calendar.
int CurrentLocalYear();

// The serial of a calendar date (proleptic Gregorian), or nothing when the
// date does not exist or lies outside the years 1 to 9999.
std::optional<double> EncodeDateSerial(int Year, int Month, int Day);

}  // namespace zoz
