/*
 * Decides what a typed text means: a number, a Boolean, a date or time, or plain text, and which
 * number format its written form asks for. The text is trimmed and freed of a percent or currency
 * marker, then read as a number after well-placed thousands separators are removed. If that fails,
 * the trimmed text is compared with the Boolean names and, when it holds a digit, given to the
 * date parser. What nothing accepts is returned as text with its blanks intact. The remaining
 * functions build number formats from the locale settings.
 */
#include "zozUTextToValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "zozUDateTimeParser.h"
#include "zozUXlsFormat.h"

namespace zoz {

namespace {

// Built-in number formats a written form asks for.
constexpr int32_t kPercentFormat = 9;            // 0%
constexpr int32_t kPercentDecimalsFormat = 10;   // 0.00%
constexpr int32_t kExponentFormat = 11;          // 0.00E+00

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The ASCII form of a number being read: most fit the room on the stack.
class TAsciiNumber {
public:
    // The first 64 characters go to the array, and the 65th moves the number to the string. FSize
    // counts both, so it tells View which of the two holds the whole number.
    void Add(char c) {
        if (FSize < FFixed.size())
            FFixed[FSize] = c;
        else
            Spill().push_back(c);
        ++FSize;
    }
    // The view points into this object and is valid until the next Add or the end of the object.
    std::string_view View() const {
        return FSize <= FFixed.size() ? std::string_view(FFixed.data(), FSize) : std::string_view(FLong);
    }

private:
    std::string& Spill() {
        // The first overflow copies the full array, so the string holds the number from its first
        // character and not just the tail.
        if (FLong.empty()) FLong.assign(FFixed.data(), FFixed.size());
        return FLong;
    }

    std::array<char, 64> FFixed;  // the first FSize are written
    size_t FSize = 0;
    std::string FLong;
};

// Reads a run of digits into out; returns how many there were.
size_t TakeDigits(std::u16string_view text, size_t& pos, TAsciiNumber& out) {
    const size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) out.Add(static_cast<char>(text[pos++]));
    return pos - start;
}

bool Contains(std::u16string_view text, char16_t c) { return text.find(c) != std::u16string_view::npos; }

// Two or three runs of digits joined by full stops, and nothing else.
bool IsDottedDigitGroups(std::u16string_view text) {
    size_t groups = 0;
    size_t pos = 0;
    while (true) {
        const size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
        // An empty group fails here, so "12..30", ".30" and "12." are refused.
        if (pos == start) return false;
        ++groups;
        if (pos == text.size()) break;
        if (text[pos] != u'.') return false;
        ++pos;
    }
    // A single run of digits has no full stop and does not count.
    return groups == 2 || groups == 3;
}

// The currency symbol as number-format text: quoted when it holds letters
// (which a number format would read as codes) or characters beyond ASCII.
WideString FormatCurrencySymbol(std::u16string_view symbol) {
    for (char16_t c : symbol) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c > 0x7F)
            return u"\"" + WideString(symbol) + u"\"";
    }
    return WideString(symbol);
}

enum class TMarker : uint8_t { None, Percent, Currency };

}  // namespace

// Control characters such as tabs and line breaks sort below the blank and go too; a no-break
// space stays.
std::u16string_view TrimText(std::u16string_view Text) {
    size_t first = 0;
    size_t last = Text.size();
    while (first < last && Text[first] <= u' ') ++first;
    while (last > first && Text[last - 1] <= u' ') --last;
    return Text.substr(first, last - first);
}

// Copies the number into ASCII with "." as decimal point and lets from_chars convert it,
// independent of the C locale. The whole text must be used up apart from blanks around it, and
// thousands separators must already be gone.
std::optional<double> ReadLocaleNumber(std::u16string_view Text, char16_t DecimalSeparator) {
    size_t pos = 0;
    while (pos < Text.size() && Text[pos] == u' ') ++pos;
    TAsciiNumber ascii;
    if (pos < Text.size() && (Text[pos] == u'+' || Text[pos] == u'-')) {
        // from_chars accepts no leading plus, so that sign is skipped and not copied.
        if (Text[pos] == u'-') ascii.Add('-');
        ++pos;
    }
    // The extra zero changes no value and gives ".5" an integer digit. It is not counted in
    // digits, so a lone sign or separator is still refused below.
    ascii.Add('0');
    size_t digits = TakeDigits(Text, pos, ascii);
    if (pos < Text.size() && Text[pos] == DecimalSeparator) {
        ++pos;
        ascii.Add('.');
        digits += TakeDigits(Text, pos, ascii);
    }
    if (digits == 0) return std::nullopt;
    if (pos < Text.size() && (Text[pos] == u'e' || Text[pos] == u'E')) {
        ++pos;
        ascii.Add('e');
        if (pos < Text.size() && (Text[pos] == u'+' || Text[pos] == u'-')) ascii.Add(static_cast<char>(Text[pos++]));
        // An exponent without digits, as in "12e", makes the whole text no number.
        if (TakeDigits(Text, pos, ascii) == 0) return std::nullopt;
    }
    while (pos < Text.size() && Text[pos] == u' ') ++pos;
    if (pos != Text.size()) return std::nullopt;

    double value = 0;
    const std::string_view number = ascii.View();
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    // A number outside the range of double, such as 1e999, is refused and not turned into
    // infinity.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Removes the separators only when they all stand where groups of three end; otherwise the text
// comes back unchanged, and ReadLocaleNumber then stops at the separator. So "1,234" can become
// 1234, but "12,34" does not become 1234.
WideString RemoveThousandSeparators(std::u16string_view Text, char16_t DecimalSeparator, char16_t ThousandSeparator) {
    // The integer part ends at the decimal separator or the exponent, whichever comes first; with
    // neither, npos takes it to the end.
    const size_t end = std::min(Text.find(DecimalSeparator), Text.find_first_of(u"eE"));
    const size_t first = std::min<size_t>(Text.starts_with(u'-') || Text.starts_with(u'+') ? 1 : 0, end);
    const std::u16string_view integer = Text.substr(first, end - first);
    // substr throws for a start beyond the text, so npos needs its own case.
    const std::u16string_view rest = end == std::u16string_view::npos ? std::u16string_view() : Text.substr(end);
    const bool grouped = [&] {
        if (integer.empty() || integer.front() == ThousandSeparator || Contains(rest, ThousandSeparator)) return false;
        for (size_t i = 0; i < integer.size(); ++i) {
            // Counted from the right, each fourth place must be a separator and no other may be.
            // "1,234,567" has nine characters and separators at 1 and 5, where the distances to
            // the end are 8 and 4.
            const bool groupPlace = (integer.size() - i) % 4 == 0;
            if ((integer[i] == ThousandSeparator) != groupPlace) return false;
        }
        return true;
    }();
    WideString out(Text);
    if (grouped) std::erase(out, ThousandSeparator);
    return out;
}

// Builds a positive and a negative section from the locale's layout numbers. With "$", two
// decimals and both layouts 0 the result is $###,###.00_);[Red]\($###,###.00\).
WideString CurrencyNumberFormat(const TFormatSettings& Settings, bool WithDecimals) {
    WideString number = u"###,###";
    if (WithDecimals && Settings.CurrencyDecimals > 0) number += u"." + WideString(Settings.CurrencyDecimals, u'0');
    const WideString sym = FormatCurrencySymbol(Settings.CurrencyString);
    // Blanks and parentheses carry a backslash so that the number format takes them as literal
    // text.
    const WideString blank = u"\\ ";
    const WideString open = u"\\(";
    const WideString close = u"\\)";

    WideString positive;
    switch (Settings.CurrencyFormat) {
        case 1: positive = number + sym; break;
        case 2: positive = sym + blank + number; break;
        case 3: positive = number + blank + sym; break;
        default: positive = sym + number; break;
    }

    WideString negative;
    bool parenthesised = false;
    switch (Settings.NegCurrFormat) {
        case 1: negative = u"-" + sym + number; break;
        case 2: negative = sym + u"-" + number; break;
        case 3: negative = sym + number + u"-"; break;
        case 4: negative = open + number + sym + close; parenthesised = true; break;
        case 5: negative = u"-" + number + sym; break;
        case 6: negative = number + u"-" + sym; break;
        case 7: negative = number + sym + u"-"; break;
        case 8: negative = u"-" + number + blank + sym; break;
        case 9: negative = u"-" + sym + blank + number; break;
        case 10: negative = number + blank + sym + u"-"; break;
        case 11: negative = sym + blank + number + u"-"; break;
        case 12: negative = sym + blank + u"-" + number; break;
        case 13: negative = number + u"-" + blank + sym; break;
        case 14: negative = open + sym + blank + number + close; parenthesised = true; break;
        case 15: negative = open + number + blank + sym + close; parenthesised = true; break;
        default: negative = open + sym + number + close; parenthesised = true; break;
    }
    // When negatives end in a parenthesis, "_)" leaves a matching gap after positive numbers, so
    // that the digits line up.
    return positive + (parenthesised ? u"_);[Red]" : u";[Red]") + negative;
}

// Turns an unquoted AMPM in any case into AM/PM, the form number formats know. A marker already
// written with its slash does not match and is copied.
WideString WithAmPmMarker(std::u16string_view Format) {
    WideString out;
    bool quoted = false;
    for (size_t i = 0; i < Format.size(); ++i) {
        if (Format[i] == u'"') quoted = !quoted;
        if (!quoted && i + 4 <= Format.size() && UpperCase(Format.substr(i, 4)) == u"AMPM") {
            out += u"AM/PM";
            // The loop adds the fourth step past the marker.
            i += 3;
            continue;
        }
        out.push_back(Format[i]);
    }
    return out;
}

// Locale patterns write minutes as n, number formats as m: "hh:nn" becomes "hh:mm". Either kind of
// quote switches the replacement off and on, so literal text keeps its n.
WideString NumberFormatFromPattern(std::u16string_view Pattern) {
    WideString out = WithAmPmMarker(Pattern);
    bool quoted = false;
    for (char16_t& c : out) {
        if (c == u'"' || c == u'\'') quoted = !quoted;
        if (!quoted && (c == u'n' || c == u'N')) c = u'm';
    }
    return out;
}

namespace {

// TextToValue with the year asked for only when a date without one needs it:
// finding this year costs a clock reading, and most texts are no dates.
TTextValue ReadTextValue(std::u16string_view Text, const TFormatSettings& Settings, std::u16string_view DateFormat,
                         std::u16string_view TimeFormat, const auto& currentYear) {
    const std::u16string_view trimmed = TrimText(Text);
    // Nothing but blanks: no number, Boolean or date to look for.
    if (trimmed.empty()) return TTextValue{TTextValueKind::Text, TVariant::FromString(WideString(Text)), std::nullopt};
    const bool hasExponent = trimmed.size() > 1 && trimmed.find_first_of(u"eE", 1) != std::u16string_view::npos;

    // The marker is cut from body alone; trimmed stays whole for the Boolean and date tests.
    std::u16string_view body = trimmed;
    TMarker marker = TMarker::None;
    const std::u16string_view currency = Settings.CurrencyString;
    // A percent sign is looked for before the currency symbol, and one marker at most is removed.
    // What remains of a lone "%" is empty and fails as a number.
    if (!body.empty() && body.front() == u'%') {
        marker = TMarker::Percent;
        body.remove_prefix(1);
    } else if (body.size() > 1 && body.back() == u'%') {
        marker = TMarker::Percent;
        body.remove_suffix(1);
    } else if (!currency.empty() && body.starts_with(currency)) {
        marker = TMarker::Currency;
        body.remove_prefix(currency.size());
    } else if (!currency.empty() && body.ends_with(currency)) {
        marker = TMarker::Currency;
        body.remove_suffix(currency.size());
    }
    // A blank between the number and its marker ("12 €") is no thousands
    // separator.
    body = TrimText(body);

    // Most numbers come without separators: read them where they stand.
    WideString grouped;
    std::u16string_view plain = body;
    if (Contains(body, Settings.ThousandSeparator)) {
        grouped = RemoveThousandSeparators(body, Settings.DecimalSeparator, Settings.ThousandSeparator);
        plain = grouped;
    }
    if (const std::optional<double> number = ReadLocaleNumber(plain, Settings.DecimalSeparator)) {
        TTextValue result;
        result.Kind = TTextValueKind::Number;
        // "12.5%" is stored as 0.125 and gets the percent format with decimals.
        result.Value = TVariant::FromDouble(marker == TMarker::Percent ? *number / 100 : *number);
        const bool hasDecimals = Text.find(Settings.DecimalSeparator, 1) != std::u16string_view::npos;
        // The exponent outranks the marker: "1e2%" has the value 1 and the exponent format. A
        // number with neither gets no format here.
        if (hasExponent)
            result.NumberFormat = BuiltInFormat(kExponentFormat, Settings);
        else if (marker == TMarker::Percent)
            result.NumberFormat = BuiltInFormat(hasDecimals ? kPercentDecimalsFormat : kPercentFormat, Settings);
        else if (marker == TMarker::Currency)
            result.NumberFormat = CurrencyNumberFormat(Settings, hasDecimals);
        return result;
    }

    for (const bool b : {true, false}) {
        const WideString& name = MsgWide(b ? Msg::TxtTrue : Msg::TxtFalse);
        // The typed text is folded to upper case and the name is not, so a name matches only if it
        // is in upper case itself. The size test spares most texts the conversion.
        if (trimmed.size() == name.size() && UpperCase(trimmed) == name)
            return TTextValue{TTextValueKind::Boolean, TVariant::FromBoolean(b), std::nullopt};
    }

    // Every date and time holds a number: a text without digits is neither.
    const bool hasDigit = std::any_of(trimmed.begin(), trimmed.end(), IsDigit);
    if (const std::optional<TParsedDateTime> parsed =
            hasDigit ? ParseDateTimeText(trimmed, Settings, currentYear()) : std::nullopt) {
        // The whole part of the serial counts days and the fraction is the time of day, so zero
        // days means a time without a date.
        const double days = std::trunc(parsed->Serial);
        // The parser's word is not enough: a date or time also needs one of its separators in the
        // text, or it stays text.
        const bool dateMarks = Contains(trimmed, u'.') || Contains(trimmed, u'/') || Contains(trimmed, u'-') ||
                               Contains(trimmed, Settings.DateSeparator);
        const bool timeMarks = Contains(trimmed, u':') || Contains(trimmed, Settings.TimeSeparator);
        const bool isDate = parsed->HasDate && dateMarks && days >= 1;
        const bool isTime = parsed->HasTime && timeMarks;
        // Where the full stop separates times, "12.30" could be read as half past twelve; without
        // a day, such digit groups stay text.
        const bool dottedTime = days == 0 && IsDottedDigitGroups(trimmed);
        if ((isDate || isTime) && !dottedTime) {
            // A format given by the caller has just its AM/PM marker adapted; the locale's own
            // pattern also has its n codes turned into m.
            const WideString dateFormat =
                DateFormat.empty() ? NumberFormatFromPattern(Settings.ShortDateFormat) : WithAmPmMarker(DateFormat);
            const WideString timeFormat =
                TimeFormat.empty() ? NumberFormatFromPattern(Settings.ShortTimeFormat) : WithAmPmMarker(TimeFormat);
            TTextValue result;
            result.Kind = TTextValueKind::DateTime;
            result.Value = TVariant::FromDate(parsed->Serial);
            // At least one of the two flags is set here, so the last choice is a time alone.
            result.NumberFormat = isDate && isTime ? dateFormat + u" " + timeFormat : isDate ? dateFormat : timeFormat;
            return result;
        }
    }

    return TTextValue{TTextValueKind::Text, TVariant::FromString(WideString(Text)), std::nullopt};
}

}  // namespace

// Takes the year for dates written without one from the caller, so the result does not depend on
// the clock.
TTextValue TextToValue(std::u16string_view Text, const TFormatSettings& Settings, std::u16string_view DateFormat,
                       std::u16string_view TimeFormat, int CurrentYear) {
    return ReadTextValue(Text, Settings, DateFormat, TimeFormat, [CurrentYear] { return CurrentYear; });
}

// CurrentLocalYear is handed over uncalled, so the clock is read only once a text with digits
// reaches the date parser.
TTextValue TextToValue(std::u16string_view Text, const TFormatSettings& Settings, std::u16string_view DateFormat,
                       std::u16string_view TimeFormat) {
    return ReadTextValue(Text, Settings, DateFormat, TimeFormat, CurrentLocalYear);
}

}  // namespace zoz
