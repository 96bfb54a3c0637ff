/*
 * Walks through one section of a number format from left to right and appends what it shows to the
 * caller's text, noting on the way whether date or time codes were met. The steps share one
 * position: a step that recognises what stands there moves it on, another leaves it alone. Date
 * and number runs are first gathered in a shared pattern, translated on the way, and then handed
 * to the date or number formatter. The elapsed-time step passes one fact to the date step: whether
 * an m that follows means minutes.
 */
#include "zozUSectionRenderer.h"

#include <algorithm>
#include <cmath>

#include "zozUDatePattern.h"
#include "zozUFloatText.h"
#include "zozUNumberPattern.h"

namespace zoz {

namespace {

constexpr char16_t kAcuteAccent = u'\u00B4';
constexpr double kHoursPerDay = 24.0;
constexpr double kMinutesPerHour = 60.0;
constexpr double kSecondsPerHour = 3600.0;
// Elapsed counts beyond this are shown in the general form.
constexpr double kMaxElapsedInteger = 1e18;

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// A blank is listed here and in IsNumberRunChar: Literal gets the first look at it, while inside a
// number run it becomes part of the pattern.
bool IsLiteralChar(char16_t c) {
    switch (c) {
        case u' ': case u'!': case u'$': case u'&': case u'\'': case u'(': case u')': case u'<':
        case u'=': case u'>': case u'^': case u'{': case u'}': case u'~': case kAcuteAccent:
            return true;
        default:
            return false;
    }
}

bool IsDateRunChar(char16_t c) {
    switch (AsciiUpper(c)) {
        case u'.': case u'/': case u':': case u'A': case u'C': case u'D': case u'H': case u'M':
        case u'N': case u'P': case u'Q': case u'S': case u'T': case u'W': case u'Y': case u'\\':
            return true;
        default:
            return false;
    }
}

bool IsNumberRunChar(char16_t c) {
    switch (c) {
        case u' ': case u'"': case u'#': case u'%': case u'*': case u'+': case u',': case u'-':
        case u'.': case u'0': case u'?': case u'E': case u'e': case u'\\':
            return true;
        default:
            return false;
    }
}

// Only the first argument is folded, so upperWord must come in upper case; a lower-case letter in
// it would match nothing.
bool EqualsNoCase(std::u16string_view text, std::u16string_view upperWord) {
    if (text.size() != upperWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (AsciiUpper(text[i]) != upperWord[i]) return false;
    return true;
}

// The colour bracket at the start of a section: its colour and the position
// after it.
std::optional<std::pair<TFormatColor, size_t>> LeadingColor(std::u16string_view section) {
    if (section.empty() || section[0] != u'[') return std::nullopt;
    const size_t close = section.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    // A name that is no colour leaves the bracket unread for the later steps, so an elapsed-time
    // token may also open a section.
    const auto color = FormatColorFromName(section.substr(1, close - 1));
    if (!color) return std::nullopt;
    return std::pair{*color, close + 1};
}

}  // namespace

// The section is kept as a view, the settings and the result as references, so what they refer to
// must outlive the renderer.
TSectionRenderer::TSectionRenderer(std::u16string_view section, const TFormatSettings& settings, bool dates1904,
                                   TFormattedText& result)
    : FSection(section), FSettings(settings), FDates1904(dates1904), FResult(result) {}

size_t TSectionRenderer::ApplyColor(TFormatColor& color) const {
    const auto leading = LeadingColor(FSection);
    if (!leading) return 0;
    color = leading->first;
    return leading->second;
}

// "[Red]" and "[Red]General" pass, "[Red]0" does not. The colour is written after both tests, so a
// failure leaves it unchanged.
bool TSectionRenderer::ApplyColorOnlySection(std::u16string_view section, TFormatColor& color) {
    const auto leading = LeadingColor(section);
    if (!leading) return false;
    const std::u16string_view rest = section.substr(leading->second);
    if (!rest.empty() && !EqualsNoCase(rest, u"GENERAL")) return false;
    color = leading->first;
    return true;
}

// The order of the steps matters. Currency tags and elapsed times come before OtherBracket, which
// would drop their brackets, and Literal comes before the runs, so that a quote or backslash at
// the start of a round is read as literal text. An earlier step may reach the end of the section,
// which is why the later ones test AtEnd before looking at a character. An empty section succeeds
// and shows nothing.
bool TSectionRenderer::RenderNumber(double value, bool supressNeg, TFormatColor& color) {
    FPos = ApplyColor(color);
    while (!AtEnd()) {
        const size_t start = FPos;
        CurrencyTag();
        const bool afterHours = ElapsedTime(value);
        OtherBracket();
        Literal();
        DateRun(value, afterHours);
        NumberRun(value, supressNeg);
        // A round that consumed nothing would repeat for ever, so the unread character ends the
        // rendering here. Text and colour set so far stay.
        if (FPos == start) return false;
    }
    return true;
}

// Date and number runs are not tried, so a "0" or "d" outside quotes makes this fail. Currency
// tags need no step of their own, because OtherBracket shows their text.
bool TSectionRenderer::RenderText(std::u16string_view text, TFormatColor& color) {
    FPos = ApplyColor(color);
    while (!AtEnd()) {
        const size_t start = FPos;
        OtherBracket();
        Literal();
        if (!AtEnd() && Current() == u'@') {
            FResult.Text += text;
            ++FPos;
        }
        if (FPos == start) return false;
    }
    return true;
}

// "[$text-hhhh]": the text is shown, the locale number after "-" is not.
void TSectionRenderer::CurrencyTag() {
    if (AtEnd() || Current() != u'[' || FSection.size() - FPos < 4 || FSection[FPos + 1] != u'$') return;
    size_t i = FPos + 2;
    while (i < FSection.size() && FSection[i] != u'-' && FSection[i] != u']') ++i;
    FResult.Text.append(FSection.substr(FPos + 2, i - FPos - 2));
    // Without a "]" the tag swallows the rest of the section; the limits here and below keep the
    // position from passing its end.
    if (i < FSection.size() && FSection[i] == u'-') i = std::min(FSection.find(u']', i), FSection.size());
    FPos = std::min(i + 1, FSection.size());
}

// "[h]", "[mm]", "[ss]" ...: the whole number of hours, minutes or seconds in
// the value. True after an hours token.
bool TSectionRenderer::ElapsedTime(double value) {
    if (AtEnd() || Current() != u'[' || FPos + 1 >= FSection.size()) return false;
    const char16_t letter = AsciiUpper(FSection[FPos + 1]);
    if (letter != u'H' && letter != u'M' && letter != u'S') return false;
    size_t close = FPos + 1;
    while (close < FSection.size() && AsciiUpper(FSection[close]) == letter) ++close;
    // Mixed letters such as "[hm]" stop the scan before the bracket closes; nothing is consumed
    // and OtherBracket drops the token.
    if (close >= FSection.size() || FSection[close] != u']') return false;

    // For a value of 1.5, "[h]" counts 36 hours, "[m]" 2160 minutes and "[s]" 129600 seconds. The
    // fraction is cut off, not rounded, because smaller units may follow.
    double count = value * kHoursPerDay;
    if (letter == u'M') count = count * kMinutesPerHour;
    if (letter == u'S') count = count * kSecondsPerHour;
    count = std::trunc(count);
    const int digits = static_cast<int>(close - FPos - 1);
    // The limit lies below the largest int64_t, so the cast is defined; NaN and infinity fail the
    // comparison and take the general form.
    if (std::fabs(count) < kMaxElapsedInteger)
        AppendInteger(FResult.Text, static_cast<int64_t>(count), digits);
    else
        AppendGeneralNumber(FResult.Text, count, FSettings.DecimalSeparator);
    FResult.HasTime = true;
    FPos = close + 1;
    return letter == u'H';
}

// Any other bracket is dropped; a "[$...]" tag leaves its text.
void TSectionRenderer::OtherBracket() {
    if (AtEnd() || Current() != u'[') return;
    const size_t close = FSection.find(u']', FPos + 1);
    // An unclosed bracket is not consumed. No later step accepts "[", so the rendering then
    // reports failure.
    if (close == std::u16string_view::npos) return;
    if (FPos + 1 < close && FSection[FPos + 1] == u'$') {
        size_t end = FPos + 2;
        while (end < close && FSection[end] != u'-') ++end;
        FResult.Text.append(FSection.substr(FPos + 2, end - FPos - 2));
    }
    FPos = close + 1;
}

// Takes one literal item per call. An escaped or "*" fill character is shown once, "_" with its
// partner becomes a single blank, and a quote without a partner runs to the end of the section.
void TSectionRenderer::Literal() {
    if (AtEnd()) return;
    const char16_t c = Current();
    if (IsLiteralChar(c)) {
        FResult.Text += c;
        ++FPos;
    } else if (c == u'\\' || c == u'*') {
        if (FPos + 1 < FSection.size()) FResult.Text += FSection[FPos + 1];
        FPos = std::min(FPos + 2, FSection.size());
    } else if (c == u'_') {
        FResult.Text += u' ';
        FPos = std::min(FPos + 2, FSection.size());
    } else if (c == u'"') {
        const size_t close = std::min(FSection.find(u'"', FPos + 1), FSection.size());
        FResult.Text.append(FSection.substr(FPos + 1, close - FPos - 1));
        FPos = std::min(close + 1, FSection.size());
    }
}

// Collects the longest stretch of date characters, rewriting minutes from m to n, since the date
// formatter gets one pattern in which m alone would be ambiguous. "h:mm:ss" becomes "h:nn:ss",
// while "dd/mm" stays as it is.
void TSectionRenderer::DateRun(double value, bool afterHours) {
    if (AtEnd() || !IsDateRunChar(Current())) return;
    FPattern.clear();
    // After "[h]" the hours are already shown, so the run ":mm" begins with the minutes still to
    // come.
    bool minutesMark = afterHours;
    bool hasHour = false;
    const std::u16string_view s = FSection;
    size_t i = FPos;
    while (i < s.size() && IsDateRunChar(s[i])) {
        if (s[i] == u'\\') {
            if (++i >= s.size()) break;
        } else if (s[i] == u'/' && i >= 2 && EqualsNoCase(s.substr(i - 2, 2), u"AM") &&
                   EqualsNoCase(s.substr(i + 1, 2), u"PM")) {
            // The AM before the slash is already in the pattern; adding PM and skipping three
            // characters joins the marker to AMPM.
            FPattern += u"PM";
            FResult.HasTime = true;
            i += 3;
            continue;
        }
        const char16_t c = s[i];
        switch (AsciiUpper(c)) {
            case u'M':
                if (minutesMark) {
                    size_t n = 1;
                    while (i + n < s.size() && AsciiUpper(s[i + n]) == u'M') ++n;
                    FPattern.append(n, u'n');
                    FResult.HasTime = true;
                    // One hour code claims one run of m; a later m in the same run is a month
                    // again.
                    minutesMark = false;
                    i += n;
                    continue;
                }
                FResult.HasDate = true;
                break;
            case u'C': case u'D': case u'Y':
                FResult.HasDate = true;
                break;
            case u'H':
                FResult.HasTime = true;
                minutesMark = true;
                hasHour = true;
                break;
            case u'N': case u'S':
                FResult.HasTime = true;
                break;
            default:
                break;
        }
        FPattern += c;
        ++i;
    }
    // Must happen before AmPmMarkerFollows, which compares the marker with the position after this
    // run.
    FPos = std::min(i, s.size());
    if (FPattern.empty()) return;
    TDatePatternOptions options;
    options.DefaultAmPm = true;
    options.TwelveHourClock = hasHour && AmPmMarkerFollows();
    AppendCellDate(FResult.Text, FPattern, value, FDates1904, FSettings, options);
}

// An AM/PM marker in a later run of the section: "h:mm AM/PM" is split at the
// blank, and its hours belong on the 12-hour clock all the same.
bool TSectionRenderer::AmPmMarkerFollows() {
    // The section does not change, so one scan serves later calls. Keeping the last marker is
    // enough: if one follows the position, the last one does too. Quoted and escaped characters
    // are skipped.
    if (!FLastAmPmMarker) {
        FLastAmPmMarker = std::u16string_view::npos;
        for (size_t i = 0; i < FSection.size(); ++i) {
            const char16_t c = FSection[i];
            if (c == u'"')
                i = std::min(FSection.find(u'"', i + 1), FSection.size());
            else if (c == u'\\')
                ++i;
            else if (IsAmPmMarkerAt(FSection, i))
                FLastAmPmMarker = i;
        }
    }
    // npos is the largest size_t and would pass the second comparison, so it is ruled out first.
    // In "h:mm AM/PM" the run ends at 4 and the marker stands at 5.
    return *FLastAmPmMarker != std::u16string_view::npos && *FLastAmPmMarker >= FPos;
}

// A double quote where a run would start is left to the literal step of the
// next round, so that quoted text after a date run (yyyy" г.") is shown.
void TSectionRenderer::NumberRun(double value, bool supressNeg) {
    if (AtEnd() || !IsNumberRunChar(Current()) || Current() == u'"') return;
    FPattern.clear();
    // Percent signs scale this copy, so a later run of the section starts from the unscaled value.
    double runValue = value;
    const std::u16string_view s = FSection;
    size_t i = FPos;
    while (i < s.size() && IsNumberRunChar(s[i])) {
        char16_t c = s[i];
        if (c == u'"') {
            // Quoted text, added without its quotes and backslashes; the run
            // goes on after the closing quote.
            for (++i; i < s.size() && s[i] != u'"'; ++i)
                if (s[i] != u'\\') FPattern += s[i];
            if (i < s.size()) ++i;
            continue;
        }
        const bool escaped = c == u'\\';
        if (escaped) {
            if (++i >= s.size()) break;
            c = s[i];
        }
        if (c == u'*') {
            if (i + 1 < s.size()) FPattern += s[i + 1];
            i += 2;
            continue;
        }
        if (c == u'?') {
            FPattern += u'#';
        } else {
            // The sign may stand after the digits, so the run is read to its end before the value
            // is shown: 0.125 through "0.0%" becomes 12.5 and shows "12.5%". An escaped sign is
            // plain text.
            if (c == u'%' && !escaped) runValue *= 100.0;
            FPattern += c;
        }
        ++i;
    }
    FPos = std::min(i, s.size());
    if (supressNeg && runValue < 0) runValue = -runValue;
    if (!FPattern.empty())
        AppendNumberPattern(FResult.Text, FPattern, runValue, FSettings.DecimalSeparator, FSettings.ThousandSeparator);
}

}  // namespace zoz
