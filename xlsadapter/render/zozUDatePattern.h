// Date serials and the date pattern formatter.
//
// A serial counts days since 1899-12-30 00:00 (serial 0); the fraction is the
// time of day, taken without its sign for serials below 0. Days are plain
// calendar days: serial 60 is 28 February 1900 and serials below 61 fall one
// day before the date a spreadsheet shows for them.
//
// Pattern letters (any case):
//   d dd         day of month without and with a leading zero
//   ddd dddd     short and long day name
//   ddddd        the short date pattern, dddddd the long date pattern
//   m mm         month number, mmm mmmm short and long month name
//   yy           two-digit year, yyy and longer the four-digit year
//   h hh         hour; on the 12-hour clock when an AM/PM marker follows
//                (or when the options ask for it)
//   n nn         minute, s ss second
//   t tt         the short and the long time pattern
//   c            short date, then the long time when the time is not 00:00:00
//   ampm         the AM or PM string of the settings
//   am/pm a/p    shown in the case written
//   /            the date separator, ":" the time separator
//   '...' "..."  quoted text; every other character is copied.
#pragma once

#include <optional>
#include <string_view>

#include "zozULocale.h"

namespace zoz {

// Days between the 1900 and the 1904 date systems.
inline constexpr double kDates1904Offset = 1462.0;

struct TDateTimeParts {
    int Year = 0;
    int Month = 0;       // 1 to 12
    int Day = 0;         // 1 to 31
    int DayOfWeek = 0;   // 0 Sunday to 6 Saturday
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    bool HasTime() const noexcept { return Hour != 0 || Minute != 0 || Second != 0 || Millisecond != 0; }
};

// The calendar date and time of a serial, to the millisecond; nothing for a
// serial outside the years 1 to 9999 or not finite.
std::optional<TDateTimeParts> DecodeDateSerial(double serial);

// True when an AM/PM marker ("ampm", "am/pm" or "a/p", any case) starts at
// the position.
bool IsAmPmMarkerAt(std::u16string_view text, size_t i);

struct TDatePatternOptions {
    // Empty AM and PM strings of the settings are shown as "AM" and "PM".
    bool DefaultAmPm = false;
    // Hours are on the 12-hour clock even without a marker in the pattern:
    // the marker stands elsewhere in the number format.
    bool TwelveHourClock = false;
};

// Appends the serial shown through the pattern. Returns false, appending
// nothing, when the serial has no date.
bool AppendDatePattern(WideString& out, std::u16string_view pattern, double serial,
                       const TFormatSettings& settings, TDatePatternOptions options = {});

// The date of a cell value: the value is shifted by 1462 days in the 1904
// date system; "##" stands for a value that has no date.
void AppendCellDate(WideString& out, std::u16string_view pattern, double value, bool dates1904,
                    const TFormatSettings& settings, TDatePatternOptions options = {});

}  // namespace zoz
