/*
 * Decides what a cell text is and how two texts sort. SortKeyOf tries the readings in a fixed
 * order, number, date, then time, and the first that accepts the text sets the kind of its key;
 * what none accepts stays text. CompareSortKeys looks at the kinds first and at the values only
 * within one kind, so a mixed column falls into groups. The separators, the date order, the AM and
 * PM strings and the current year come from the settings.
 */
#include "TSortValues.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tower2pad {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only a to z are changed; other letters have to match in their exact case.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool StartsWithIgnoringCase(std::u16string_view s, std::u16string_view prefix) {
    // An empty prefix matches nothing, so an empty AM or PM string is never taken as found.
    if (prefix.empty() || s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (AsciiUpper(s[i]) != AsciiUpper(prefix[i])) return false;
    return true;
}

// Reads up to maxDigits decimal digits at pos; returns how many were read.
int ReadDigits(std::u16string_view s, size_t& pos, int maxDigits, int& value) {
    int count = 0;
    value = 0;
    // The digit limit also keeps value from overflowing. A digit beyond it stays unread, and the
    // caller then fails to find its separator there.
    while (pos < s.size() && IsDigit(s[pos]) && count < maxDigits) {
        value = value * 10 + (s[pos] - u'0');
        ++pos;
        ++count;
    }
    return count;
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day comes last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Division rounds toward zero, so negative years are shifted to make the era round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day within the March year, from 0: 1 April has month index 1 and gives (153 + 2) / 5 + 1
    // - 1 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01 the era is 4 and doe 135080, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : Days[m - 1];
}

// A two-digit year lands within fifty years of the current one.
int WindowedYear(int twoDigits, int currentYear) {
    // With 2024 as the current year the window runs from 1974 to 2073: 80 gives 1980, while 30
    // gives 1930, which is too early and becomes 2030.
    const int windowStart = currentYear - 50;
    int year = windowStart - windowStart % 100 + twoDigits;
    if (year < windowStart) year += 100;
    return year;
}

template <class T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A decimal exponent of at most a few digits' worth; larger ones saturate.
long long ReadExponent(std::u16string_view digits) {
    long long e = 0;
    for (char16_t c : digits) e = std::min(e * 10 + (c - u'0'), 1000000000LL);
    return e;
}

}  // namespace

// The first D, M or Y in either case decides, so "yyyy-MM-dd" gives YMD. A pattern with none of
// them gives MDY.
TDateOrder DateOrderFromPattern(std::u16string_view pattern) {
    for (char16_t c : pattern) {
        switch (AsciiUpper(c)) {
            case u'D': return TDateOrder::DMY;
            case u'M': return TDateOrder::MDY;
            case u'Y': return TDateOrder::YMD;
            default: break;
        }
    }
    return TDateOrder::MDY;
}

// Reads the longest number at the start of the text, and Complete tells whether that was all of
// it: "12abc" gives 12 but is not complete. Blanks, a leading plus and thousands separators are
// not accepted.
TNumberReading ReadNumber(std::u16string_view text, char16_t decimalSeparator) {
    size_t pos = 0;
    const bool negative = !text.empty() && text[pos] == u'-';
    if (negative) ++pos;
    const size_t intStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    const std::u16string_view intDigits = text.substr(intStart, pos - intStart);
    std::u16string_view fracDigits;
    if (pos < text.size() && text[pos] == decimalSeparator) {
        const size_t fracStart = pos + 1;
        size_t end = fracStart;
        while (end < text.size() && IsDigit(text[end])) ++end;
        // "5." and ".5" both count as numbers, but a separator with no digit on either side is
        // left unread.
        if (!intDigits.empty() || end > fracStart) {
            fracDigits = text.substr(fracStart, end - fracStart);
            pos = end;
        }
    }
    if (intDigits.empty() && fracDigits.empty()) return {0, false};

    bool expNegative = false;
    std::u16string_view expDigits;
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        // Looks ahead with its own position: in "1e" or "1e+" no digit follows, so pos stays at
        // the e and the reading is incomplete.
        size_t p = pos + 1;
        if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) expNegative = text[p++] == u'-';
        const size_t expStart = p;
        while (p < text.size() && IsDigit(text[p])) ++p;
        if (p > expStart) {
            expDigits = text.substr(expStart, p - expStart);
            pos = p;
        }
    }

    // The number in the C form from_chars reads; short ones stay on the stack.
    const size_t length = intDigits.size() + fracDigits.size() + expDigits.size() + 5;
    // The five extra places in length are for two minus signs, a supplied leading zero, the point
    // and the e.
    char shortBuffer[64];
    std::string longBuffer;
    char* ascii = shortBuffer;
    if (length > sizeof shortBuffer) {
        longBuffer.resize(length);
        ascii = longBuffer.data();
    }
    // from_chars expects a point whatever the locale, so decimalSeparator is not copied but
    // replaced.
    char* out = ascii;
    if (negative) *out++ = '-';
    for (char16_t c : intDigits) *out++ = static_cast<char>(c);
    if (intDigits.empty()) *out++ = '0';
    *out++ = '.';
    for (char16_t c : fracDigits) *out++ = static_cast<char>(c);
    if (!expDigits.empty()) {
        *out++ = 'e';
        if (expNegative) *out++ = '-';
        for (char16_t c : expDigits) *out++ = static_cast<char>(c);
    }
    double value = 0;
    const auto ec = std::from_chars(ascii, out, value).ec;
    // from_chars leaves value untouched in this case, so it has to be set here.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the position of the first
        // significant digit and the exponent tell which.
        long long magnitude = 0;
        // "1e400" has magnitude 1 + 400 and becomes infinity; "0.001e-400" has -2 - 400 and
        // becomes 0.
        const size_t significant = intDigits.find_first_not_of(u'0');
        if (significant != std::u16string_view::npos)
            magnitude = static_cast<long long>(intDigits.size() - significant);
        else
            magnitude = -static_cast<long long>(fracDigits.find_first_not_of(u'0'));
        magnitude += expNegative ? -ReadExponent(expDigits) : ReadExponent(expDigits);
        value = magnitude > 0 ? HUGE_VAL : 0.0;
        if (negative) value = -value;
    }
    return {value, pos == text.size()};
}

// Gives the time as a fraction of a day, so 18:00 is 0.75. value is written only on success.
bool ReadTime(std::u16string_view text, const TSortSettings& settings, double& value) {
    const std::u16string_view s = Trimmed(text);
    size_t pos = 0;
    int hour = 0, minute = 0, second = 0;
    if (ReadDigits(s, pos, 2, hour) == 0) return false;
    if (pos >= s.size() || s[pos] != settings.TimeSeparator) return false;
    ++pos;
    if (ReadDigits(s, pos, 2, minute) == 0) return false;
    double fraction = 0;
    if (pos < s.size() && s[pos] == settings.TimeSeparator) {
        ++pos;
        if (ReadDigits(s, pos, 2, second) == 0) return false;
        // A point is accepted before the fraction even when the decimal separator is another
        // character.
        if (pos < s.size() && (s[pos] == settings.DecimalSeparator || s[pos] == u'.')) {
            ++pos;
            double scale = 0.1;
            const size_t start = pos;
            // Each digit counts a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
            for (; pos < s.size() && IsDigit(s[pos]); ++pos, scale /= 10) fraction += (s[pos] - u'0') * scale;
            if (pos == start) return false;
        }
    }
    while (pos < s.size() && IsBlank(s[pos])) ++pos;
    int halfDay = -1;  // 0 AM, 1 PM
    const std::u16string_view rest = s.substr(pos);
    if (!rest.empty()) {
        // A prefix of the same length is the whole of rest, so nothing may follow the marker.
        if (StartsWithIgnoringCase(rest, settings.TimeAMString) && rest.size() == settings.TimeAMString.size())
            halfDay = 0;
        else if (StartsWithIgnoringCase(rest, settings.TimePMString) && rest.size() == settings.TimePMString.size())
            halfDay = 1;
        else
            return false;
    }
    if (minute > 59 || second > 59) return false;
    if (halfDay >= 0) {
        if (hour < 1 || hour > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = hour % 12 + (halfDay == 1 ? 12 : 0);
    } else if (hour > 23) {
        return false;
    }
    value = (hour * 3600.0 + minute * 60.0 + second + fraction) / 86400.0;
    return true;
}

// Gives the days since 1899-12-30 plus the time as a fraction, so 1900-01-01 at noon is 2.5. Two
// numbers are enough for a date; the year is then the current one. value is written only on
// success.
bool ReadDateTime(std::u16string_view text, const TSortSettings& settings, double& value) {
    const std::u16string_view s = Trimmed(text);
    size_t pos = 0;
    int numbers[3] = {};
    int digits[3] = {};
    int count = 0;
    while (count < 3) {
        // The number of digits is kept, because it decides later whether the year is a short one.
        digits[count] = ReadDigits(s, pos, 4, numbers[count]);
        if (digits[count] == 0) return false;
        ++count;
        if (pos >= s.size() || s[pos] != settings.DateSeparator) break;
        ++pos;
        if (pos >= s.size() || !IsDigit(s[pos])) break;  // a separator may end the date
    }
    if (count < 2) return false;

    int day = 0, month = 0, year = settings.CurrentYear, yearDigits = 4;
    const bool withYear = count == 3;
    switch (settings.DateOrder) {
        case TDateOrder::DMY:
            day = numbers[0];
            month = numbers[1];
            if (withYear) year = numbers[2], yearDigits = digits[2];
            break;
        case TDateOrder::MDY:
            month = numbers[0];
            day = numbers[1];
            if (withYear) year = numbers[2], yearDigits = digits[2];
            break;
        case TDateOrder::YMD:
            if (withYear) {
                year = numbers[0], yearDigits = digits[0];
                month = numbers[1];
                day = numbers[2];
            } else {
                // Without a year, the YMD order leaves month and day.
                month = numbers[0];
                day = numbers[1];
            }
            break;
    }
    // Judged by the digits written, not by the value: "24" is moved into the window, "0024" stays
    // the year 24.
    if (withYear && yearDigits <= 2) year = WindowedYear(year, settings.CurrentYear);
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;

    double time = 0;
    if (pos < s.size()) {
        // The time must be set off by a blank; other characters after the date make the whole text
        // no date.
        if (!IsBlank(s[pos])) return false;
        if (!ReadTime(s.substr(pos), settings, time)) return false;
    }
    value = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30)) + time;
    return true;
}

namespace {

// The separator stands at the second or third character, between two digits.
bool SeparatorBetweenDigits(std::u16string_view text, char16_t separator) {
    for (size_t p : {size_t{1}, size_t{2}})
        if (p + 1 < text.size() && text[p] == separator && IsDigit(text[p - 1]) && IsDigit(text[p + 1])) return true;
    return false;
}

}  // namespace

// Numbers go first, which matters when the decimal and date separators are the same: with a point
// for both, "1.5" is a number, while "1.5.2024" is not read to its end and goes on to the date.
TSortKey SortKeyOf(std::u16string_view text, const TSortSettings& settings) {
    if (text.empty()) return {TSortKind::Empty, 0, {}};
    if (const TNumberReading number = ReadNumber(text, settings.DecimalSeparator); number.Complete)
        return {TSortKind::Number, number.Value, {}};
    double value = 0;
    if (SeparatorBetweenDigits(text, settings.DateSeparator) && ReadDateTime(text, settings, value))
        return {TSortKind::Date, value, {}};
    if (SeparatorBetweenDigits(text, settings.TimeSeparator) && ReadTime(text, settings, value))
        return {TSortKind::Time, value, {}};
    return {TSortKind::Text, 0, text};
}

int CompareSortKeys(const TSortKey& a, const TSortKey& b) {
    // Values of different kinds are never compared, as a date counts days and a time is a fraction
    // of one. The groups follow the order of the TSortKind values.
    if (a.Kind != b.Kind) return Sign(a.Kind, b.Kind);
    switch (a.Kind) {
        case TSortKind::Number:
        case TSortKind::Date:
        case TSortKind::Time: return Sign(a.Value, b.Value);
        // Compares code units, so case matters and no language rules apply.
        case TSortKind::Text: return Sign(a.Text.compare(b.Text), 0);
        case TSortKind::Empty: break;
    }
    return 0;
}

// Builds both keys anew at each call. TRowOrder keeps the keys of its sort column for that reason
// and comes here only to break ties.
int CompareCellTexts(std::u16string_view a, std::u16string_view b, const TSortSettings& settings) {
    return CompareSortKeys(SortKeyOf(a, settings), SortKeyOf(b, settings));
}

}  // namespace tower2pad
