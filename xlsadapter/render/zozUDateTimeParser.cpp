#include "zozUDateTimeParser.h"

#include <array>
#include <chrono>
#include <ctime>

namespace zoz {

namespace {

constexpr int kSecondsPerDay = 86400;
// Two-digit years below this are in the 2000s, the others in the 1900s.
constexpr int kTwoDigitYearCutoff = 30;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[static_cast<size_t>(m - 1)];
}

enum class TDateOrder { DMY, MDY, YMD };

// The order of day, month and year in a date pattern.
TDateOrder OrderOf(std::u16string_view pattern) {
    int day = -1, month = -1, year = -1;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'"' || c == u'\'') quoted = !quoted;
        if (quoted) continue;
        const int pos = static_cast<int>(i);
        if ((c == u'd' || c == u'D') && day < 0) day = pos;
        if ((c == u'm' || c == u'M') && month < 0) month = pos;
        if ((c == u'y' || c == u'Y') && year < 0) year = pos;
    }
    if (year >= 0 && (month < 0 || year < month) && (day < 0 || year < day)) return TDateOrder::YMD;
    if (day >= 0 && month >= 0 && day < month) return TDateOrder::DMY;
    return TDateOrder::MDY;
}

struct TDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// A way to read the date at the start of the text, and where it ends.
struct TDateCandidate {
    TDate Date;
    size_t End = 0;
};

// The ways to read one text's date, in the order they are tried: one of
// numbers and two of a month name at most, so they live on the stack.
class TDateCandidates {
public:
    void push_back(const TDateCandidate& c) noexcept {
        if (FCount < FItems.size()) FItems[FCount++] = c;
    }
    // Puts c before the last candidate.
    void InsertBeforeLast(const TDateCandidate& c) noexcept {
        if (FCount == 0 || FCount == FItems.size()) return;
        FItems[FCount] = FItems[FCount - 1];
        FItems[FCount - 1] = c;
        ++FCount;
    }
    const TDateCandidate* begin() const noexcept { return FItems.data(); }
    const TDateCandidate* end() const noexcept { return FItems.data() + FCount; }

private:
    std::array<TDateCandidate, 4> FItems{};
    size_t FCount = 0;
};

struct TTime {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

class TDateTimeReader {
public:
    TDateTimeReader(std::u16string_view text, const TFormatSettings& settings, int currentYear)
        : FText(text), FSettings(settings), FCurrentYear(currentYear), FOrder(OrderOf(settings.ShortDateFormat)) {}

    std::optional<TParsedDateTime> Read() const {
        for (const TDateCandidate& c : DateCandidates()) {
            const std::optional<double> day = EncodeDateSerial(c.Date.Year, c.Date.Month, c.Date.Day);
            if (!day) continue;
            if (c.End == FText.size()) return TParsedDateTime{*day, true, false};
            size_t pos = c.End;
            if (!SkipBlanks(pos)) continue;
            if (std::optional<TTime> t = ReadTime(pos); t && pos == FText.size())
                return TParsedDateTime{*day + TimeFraction(*t), true, true};
        }
        size_t pos = 0;
        if (std::optional<TTime> t = ReadTime(pos); t && pos == FText.size())
            return TParsedDateTime{TimeFraction(*t), false, true};
        return std::nullopt;
    }

private:
    static double TimeFraction(const TTime& t) {
        return static_cast<double>(t.Hour * 3600 + t.Minute * 60 + t.Second) / kSecondsPerDay;
    }

    bool IsDateSeparator(char16_t c) const {
        return c == u'/' || c == u'-' || c == u'.' || c == FSettings.DateSeparator;
    }
    bool IsTimeSeparator(char16_t c) const { return c == u':' || c == FSettings.TimeSeparator; }

    // Skips at least one blank.
    bool SkipBlanks(size_t& pos) const {
        const size_t start = pos;
        while (pos < FText.size() && FText[pos] == u' ') ++pos;
        return pos > start;
    }

    // Skips at least one blank, comma or date separator.
    bool SkipNameSeparators(size_t& pos) const {
        const size_t start = pos;
        while (pos < FText.size() && (FText[pos] == u' ' || FText[pos] == u',' || IsDateSeparator(FText[pos])))
            ++pos;
        return pos > start;
    }

    // A run of up to four digits.
    std::optional<int> ReadNumber(size_t& pos, int* digits = nullptr) const {
        size_t end = pos;
        int value = 0;
        while (end < FText.size() && FText[end] >= u'0' && FText[end] <= u'9' && end - pos < 5) {
            value = value * 10 + (FText[end] - u'0');
            ++end;
        }
        const size_t count = end - pos;
        if (count == 0 || count > 4) return std::nullopt;
        if (digits != nullptr) *digits = static_cast<int>(count);
        pos = end;
        return value;
    }

    // Text of the same letters as word at pos, ignoring case.
    bool MatchesAt(size_t pos, std::u16string_view word) const {
        return !word.empty() && pos + word.size() <= FText.size() &&
               EqualUpperCase(FText.substr(pos, word.size()), word);
    }

    // The month whose long or short name starts at pos (the longest one).
    std::optional<int> ReadMonthName(size_t& pos) const {
        size_t best = 0;
        int month = 0;
        for (int m = 0; m < 12; ++m) {
            for (const WideString* name : {&FSettings.LongMonthNames[static_cast<size_t>(m)],
                                           &FSettings.ShortMonthNames[static_cast<size_t>(m)]}) {
                if (name->size() > best && MatchesAt(pos, *name)) {
                    best = name->size();
                    month = m + 1;
                }
            }
        }
        if (best == 0) return std::nullopt;
        pos += best;
        return month;
    }

    int FullYear(int year, int digits) const {
        if (digits > 2) return year;
        return year < kTwoDigitYearCutoff ? 2000 + year : 1900 + year;
    }

    // The date of two groups (day and month in the locale's order, this
    // year) or three groups in the locale's order.
    TDate FromGroups(int a, int aDigits, int b, const std::optional<int>& c, int cDigits) const {
        if (!c) {
            const bool dayFirst = FOrder == TDateOrder::DMY;
            return {FCurrentYear, dayFirst ? b : a, dayFirst ? a : b};
        }
        switch (FOrder) {
            case TDateOrder::YMD: return {FullYear(a, aDigits), b, *c};
            case TDateOrder::DMY: return {FullYear(*c, cDigits), b, a};
            case TDateOrder::MDY: break;
        }
        return {FullYear(*c, cDigits), a, b};
    }

    // Every reading of a date at the start of the text.
    TDateCandidates DateCandidates() const {
        TDateCandidates out;
        AddNumericDates(out);
        AddNamedMonthDates(out);
        return out;
    }

    // Two or three numbers joined by date separators.
    void AddNumericDates(TDateCandidates& out) const {
        size_t pos = 0;
        int firstDigits = 0;
        const std::optional<int> a = ReadNumber(pos, &firstDigits);
        if (!a || pos >= FText.size() || !IsDateSeparator(FText[pos])) return;
        ++pos;
        const std::optional<int> b = ReadNumber(pos);
        if (!b) return;
        size_t third = pos;
        int cDigits = 0;
        if (third < FText.size() && IsDateSeparator(FText[third])) {
            ++third;
            if (const std::optional<int> c = ReadNumber(third, &cDigits)) {
                out.push_back({firstDigits > 2 ? TDate{*a, *b, *c} : FromGroups(*a, firstDigits, *b, c, cDigits),
                               third});
                return;
            }
        }
        if (firstDigits <= 2) out.push_back({FromGroups(*a, firstDigits, *b, std::nullopt, 0), pos});
    }

    // A month name before or after the day, and perhaps a year after both.
    void AddNamedMonthDates(TDateCandidates& out) const {
        size_t pos = 0;
        std::optional<int> month = ReadMonthName(pos);
        std::optional<int> day;
        if (month) {
            if (!SkipNameSeparators(pos) || !(day = ReadNumber(pos))) return;
        } else {
            if (!(day = ReadNumber(pos)) || !SkipNameSeparators(pos) || !(month = ReadMonthName(pos))) return;
        }
        out.push_back({{FCurrentYear, *month, *day}, pos});
        size_t yearPos = pos;
        int digits = 0;
        if (!SkipNameSeparators(yearPos)) return;
        if (const std::optional<int> year = ReadNumber(yearPos, &digits))
            out.InsertBeforeLast({{FullYear(*year, digits), *month, *day}, yearPos});
    }

    // An AM or PM designator at pos: true for PM.
    std::optional<bool> ReadDesignator(size_t& pos) const {
        struct TDesignator {
            std::u16string_view Text;
            bool Pm;
        };
        const std::array<TDesignator, 4> designators = {{{FSettings.TimeAMString, false},
                                                         {FSettings.TimePMString, true},
                                                         {u"AM", false},
                                                         {u"PM", true}}};
        const TDesignator* best = nullptr;
        for (const TDesignator& d : designators)
            if (MatchesAt(pos, d.Text) && (best == nullptr || d.Text.size() > best->Text.size())) best = &d;
        if (best == nullptr) return std::nullopt;
        pos += best->Text.size();
        return best->Pm;
    }

    // Hours and minutes, perhaps seconds, perhaps a designator.
    std::optional<TTime> ReadTime(size_t& pos) const {
        size_t p = pos;
        int hourDigits = 0, minuteDigits = 0, secondDigits = 0;
        const std::optional<int> hour = ReadNumber(p, &hourDigits);
        if (!hour || hourDigits > 2 || p >= FText.size() || !IsTimeSeparator(FText[p])) return std::nullopt;
        ++p;
        const std::optional<int> minute = ReadNumber(p, &minuteDigits);
        if (!minute || minuteDigits > 2) return std::nullopt;
        TTime t{*hour, *minute, 0};
        if (p < FText.size() && IsTimeSeparator(FText[p])) {
            size_t s = p + 1;
            if (const std::optional<int> second = ReadNumber(s, &secondDigits); second && secondDigits <= 2) {
                t.Second = *second;
                p = s;
            }
        }
        size_t d = p;
        SkipBlanks(d);
        if (const std::optional<bool> pm = ReadDesignator(d)) {
            if (t.Hour < 1 || t.Hour > 12) return std::nullopt;
            t.Hour = t.Hour % 12 + (*pm ? 12 : 0);
            p = d;
        } else if (t.Hour > 23) {
            return std::nullopt;
        }
        if (t.Minute > 59 || t.Second > 59) return std::nullopt;
        pos = p;
        return t;
    }

    std::u16string_view FText;
    const TFormatSettings& FSettings;
    int FCurrentYear;
    TDateOrder FOrder;
};

}  // namespace

// Converting to local time is costly and typed texts are read by the
// thousand, so the year is kept for the second it was found in.
int CurrentLocalYear() {
    thread_local std::time_t lastTime = -1;
    thread_local int lastYear = 0;
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (t != lastTime) {
        std::tm local{};
        localtime_r(&t, &local);
        lastYear = local.tm_year + 1900;
        lastTime = t;
    }
    return lastYear;
}

std::optional<double> EncodeDateSerial(int Year, int Month, int Day) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
        return std::nullopt;
    static const int64_t kEpoch = DaysFromCivil(1899, 12, 30);
    return static_cast<double>(DaysFromCivil(Year, Month, Day) - kEpoch);
}

std::optional<TParsedDateTime> ParseDateTimeText(std::u16string_view Text, const TFormatSettings& Settings,
                                                 int CurrentYear) {
    return TDateTimeReader(Text, Settings, CurrentYear).Read();
}

std::optional<TParsedDateTime> ParseDateTimeText(std::u16string_view Text, const TFormatSettings& Settings) {
    return ParseDateTimeText(Text, Settings, CurrentLocalYear());
}

}  // namespace zoz
