/*
 * Turns a serial day number into text through a date pattern. The serial is first rounded to whole
 * milliseconds and split into calendar parts; a writer then walks the pattern from left to right
 * and appends to the caller's string. Some fields expand to a pattern from the settings, which
 * goes back through the same writer with a depth count. A serial that cannot be decoded stops the
 * work before anything is appended, so the caller chooses what stands in its place.
 */
#include "zozUDatePattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zozUFloatText.h"

namespace zoz {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Serials of 0001-01-01 and 9999-12-31.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kLastDay = 2958465;
// Days from 0000-03-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int64_t kSerialEpochFromMarch0 = 693899;
constexpr int64_t kDaysPer400Years = 146097;
// Nested patterns (ddddd, t, c ...) inside nested patterns go this deep.
constexpr int kMaxNesting = 2;

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Case-insensitive comparison of the text at a position with an upper-case word.
bool WordAt(std::u16string_view p, size_t i, std::u16string_view upperWord) {
    // The subtraction is unsigned, so i must not exceed p.size(); a larger i would wrap and pass
    // this test.
    if (p.size() - i < upperWord.size()) return false;
    for (size_t k = 0; k < upperWord.size(); ++k)
        if (AsciiUpper(p[i + k]) != upperWord[k]) return false;
    return true;
}

size_t AfterQuoted(std::u16string_view p, size_t open) {
    // Only the same kind of quote closes the text, so an apostrophe may stand between double
    // quotes. An unclosed quote runs to the end of the pattern.
    const size_t close = p.find(p[open], open + 1);
    return close == std::u16string_view::npos ? p.size() : close + 1;
}

// Where the last AM/PM marker outside quotes starts; npos when there is none.
size_t LastAmPmMarker(std::u16string_view p) {
    size_t last = std::u16string_view::npos;
    for (size_t i = 0; i < p.size();) {
        if (p[i] == u'"' || p[i] == u'\'') {
            i = AfterQuoted(p, i);
            continue;
        }
        if (IsAmPmMarkerAt(p, i)) last = i;
        ++i;
    }
    return last;
}

// Day number (serial) to calendar date, by 400-year eras counted from 1 March.
void CivilFromSerial(int64_t serial, TDateTimeParts& t) {
    // Years here begin on 1 March, which puts a leap day at the end of its year. Serial 0 gives z
    // 693899, era 4, day 109511 of the era, year 299 and day 304 of that year, hence 30 December
    // 1899.
    const int64_t z = serial + kSerialEpochFromMarch0;
    const int64_t era = (z >= 0 ? z : z - (kDaysPer400Years - 1)) / kDaysPer400Years;
    const int64_t dayOfEra = z - era * kDaysPer400Years;
    // Takes out the leap days so that dividing by 365 is exact. The last term matters only on day
    // 146096, the final day of an era, where the result would otherwise be 400 instead of 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on last 153 days, and the same month lengths repeat from August, so
    // this division finds the month without a table.
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    t.Day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    t.Month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February belong to the year that began the March before, so they need one more.
    t.Year = static_cast<int>(yearOfEra + era * 400 + (t.Month <= 2 ? 1 : 0));
    // Serial 0 was a Saturday.
    t.DayOfWeek = static_cast<int>(((serial % 7) + 7 + 6) % 7);
}

// Holds references to the output, the parts and the settings, so all of them must outlive it.
// Month and DayOfWeek index the name tables unchecked and must therefore come from a successful
// decode.
class TDateWriter {
public:
    TDateWriter(WideString& out, const TDateTimeParts& t, const TFormatSettings& settings,
                TDatePatternOptions options)
        : FOut(out), FTime(t), FSettings(settings), FOptions(options) {}

    void Write(std::u16string_view p, int depth) {
        // Depths 0 to 2 write and a deeper call adds nothing. This ends the recursion when a
        // settings pattern refers to itself, such as a short date pattern containing ddddd.
        if (depth > kMaxNesting) return;
        std::optional<size_t> lastMarker;  // found at the first hour field
        for (size_t i = 0; i < p.size();) {
            const char16_t c = p[i];
            if (c == u'"' || c == u'\'') {
                // The clamp turns a missing closing quote into the end of the pattern; i then
                // lands one past the end and the loop stops.
                const size_t close = std::min(p.find(c, i + 1), p.size());
                FOut.append(p.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            const char16_t u = AsciiUpper(c);
            // A marker is consumed whole here; otherwise the m in "am/pm" would be written as a
            // month.
            if (u == u'A') {
                i = WriteAmPm(p, i);
                continue;
            }
            if (IsFieldLetter(u)) {
                size_t count = 1;
                while (i + count < p.size() && AsciiUpper(p[i + count]) == u) ++count;
                bool twelveHour = false;
                if (u == u'H') {
                    // Searched once for each Write call, so a nested pattern looks only at its own
                    // markers. Knowing the last one is enough: if it is not after this hour field,
                    // no marker is. At 15:00 "h am/pm" gives "3 pm", but "am/pm h" gives "pm 15".
                    if (!lastMarker) lastMarker = LastAmPmMarker(p);
                    twelveHour = FOptions.TwelveHourClock ||
                                 (*lastMarker != std::u16string_view::npos && *lastMarker >= i + count);
                }
                WriteField(u, static_cast<int>(count), twelveHour, depth);
                i += count;
                continue;
            }
            if (c == u'/')
                FOut += FSettings.DateSeparator;
            else if (c == u':')
                FOut += FSettings.TimeSeparator;
            else
                FOut += c;
            ++i;
        }
    }

private:
    static bool IsFieldLetter(char16_t upper) {
        switch (upper) {
            case u'D': case u'M': case u'Y': case u'H': case u'N': case u'S': case u'T': case u'C':
                return true;
            default:
                return false;
        }
    }

    // A run of n times one field letter (upper case).
    void WriteField(char16_t letter, int n, bool twelveHour, int depth) {
        switch (letter) {
            case u'D':
                if (n <= 2) AppendInteger(FOut, FTime.Day, n);
                else if (n == 3) FOut += FSettings.ShortDayNames[static_cast<size_t>(FTime.DayOfWeek)];
                else if (n == 4) FOut += FSettings.LongDayNames[static_cast<size_t>(FTime.DayOfWeek)];
                else if (n == 5) Write(FSettings.ShortDateFormat, depth + 1);
                else Write(FSettings.LongDateFormat, depth + 1);
                break;
            // Always the month, even next to an hour field; minutes have their own letter, n.
            case u'M':
                if (n <= 2) AppendInteger(FOut, FTime.Month, n);
                else if (n == 3) FOut += FSettings.ShortMonthNames[static_cast<size_t>(FTime.Month - 1)];
                else FOut += FSettings.LongMonthNames[static_cast<size_t>(FTime.Month - 1)];
                break;
            case u'Y':
                if (n <= 2) AppendInteger(FOut, FTime.Year % 100, 2);
                else AppendInteger(FOut, FTime.Year, 4);
                break;
            case u'H': {
                int hour = FTime.Hour;
                // Hours 0 and 12 both show as 12, and 15 shows as 3.
                if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
                AppendInteger(FOut, hour, n >= 2 ? 2 : 1);
                break;
            }
            case u'N':
                AppendInteger(FOut, FTime.Minute, n >= 2 ? 2 : 1);
                break;
            case u'S':
                AppendInteger(FOut, FTime.Second, n >= 2 ? 2 : 1);
                break;
            case u'T':
                Write(n == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1);
                break;
            case u'C':
                Write(FSettings.ShortDateFormat, depth + 1);
                // Milliseconds count too, so half a second past midnight still gets its time part.
                if (FTime.HasTime()) {
                    FOut += u' ';
                    Write(FSettings.LongTimeFormat, depth + 1);
                }
                break;
        }
    }

    // "ampm", "am/pm", "a/p" or a plain "a"; returns the position after it.
    size_t WriteAmPm(std::u16string_view p, size_t i) {
        const bool am = FTime.Hour < 12;
        if (WordAt(p, i, u"AMPM")) {
            const WideString& s = am ? FSettings.TimeAMString : FSettings.TimePMString;
            // With the default switched off, an empty settings string writes nothing.
            if (s.empty() && FOptions.DefaultAmPm)
                FOut += am ? u"AM" : u"PM";
            else
                FOut += s;
            return i + 4;
        }
        if (WordAt(p, i, u"AM/PM")) {
            // Copies two letters from the pattern itself, at offset 0 for AM or 3 for PM, which
            // keeps their case.
            FOut.append(p.substr(am ? i : i + 3, 2));
            return i + 5;
        }
        if (WordAt(p, i, u"A/P")) {
            FOut += p[am ? i : i + 2];
            return i + 3;
        }
        // A plain "a" is copied alone, and the letters after it are read as usual.
        FOut += p[i];
        return i + 1;
    }

    WideString& FOut;
    const TDateTimeParts& FTime;
    const TFormatSettings& FSettings;
    TDatePatternOptions FOptions;
};

}  // namespace

std::optional<TDateTimeParts> DecodeDateSerial(double serial) {
    // Bounds the value before the multiplication so that the rounded milliseconds fit in 64 bits.
    // The limits are one day wide on each side because the exact test follows on the whole day.
    if (!std::isfinite(serial) || serial < static_cast<double>(kFirstDay - 1) ||
        serial > static_cast<double>(kLastDay + 1))
        return std::nullopt;
    // Rounding before the split carries a time just short of midnight into the next day, so the
    // hour never reaches 24.
    const int64_t ms = std::llround(serial * static_cast<double>(kMsPerDay));
    const int64_t day = ms / kMsPerDay;
    if (day < kFirstDay || day > kLastDay) return std::nullopt;
    int64_t time = ms % kMsPerDay;
    // Division truncates towards zero, so -1.25 gives day -1 and a remainder of minus six hours,
    // read as 06:00 on 29 December 1899.
    if (time < 0) time = -time;
    TDateTimeParts t;
    CivilFromSerial(day, t);
    t.Hour = static_cast<int>(time / 3600000);
    t.Minute = static_cast<int>(time / 60000 % 60);
    t.Second = static_cast<int>(time / 1000 % 60);
    t.Millisecond = static_cast<int>(time % 1000);
    return t;
}

bool IsAmPmMarkerAt(std::u16string_view text, size_t i) {
    // The bounds test comes first because WordAt relies on a position inside the text.
    if (i >= text.size() || AsciiUpper(text[i]) != u'A') return false;
    return WordAt(text, i, u"AMPM") || WordAt(text, i, u"AM/PM") || WordAt(text, i, u"A/P");
}

bool AppendDatePattern(WideString& out, std::u16string_view pattern, double serial,
                       const TFormatSettings& settings, TDatePatternOptions options) {
    const auto parts = DecodeDateSerial(serial);
    if (!parts) return false;
    TDateWriter(out, *parts, settings, options).Write(pattern, 0);
    return true;
}

void AppendCellDate(WideString& out, std::u16string_view pattern, double value, bool dates1904,
                    const TFormatSettings& settings, TDatePatternOptions options) {
    // In the 1904 system a value of 0 becomes serial 1462, which is 1 January 1904. The range
    // check applies to the shifted value.
    if (!AppendDatePattern(out, pattern, dates1904 ? value + kDates1904Offset : value, settings, options))
        out += u"##";
}

}  // namespace zoz
