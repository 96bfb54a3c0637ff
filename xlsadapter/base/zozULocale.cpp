/*
 * Builds the number, date and currency settings used for rendering from the POSIX locale, or from
 * a fixed English set. ReadPosixLocale copies the raw locale items, and FormatSettingsFromPosix
 * translates them: composite strftime fields are expanded first, then PatternFromStrftime rewrites
 * the result in the letters of the format patterns. The long date and short time are derived from
 * the patterns made this way. UserFormatSettings does this on its first call and keeps the result
 * until SetUserFormatSettings replaces it.
 */
#include "zozULocale.h"

#include <langinfo.h>
#include <locale.h>

#include <memory>

namespace zoz {

namespace {

// Only the first UTF-16 unit is used, since the settings hold a separator as one character. An
// empty item gives the fallback.
char16_t FirstChar(const std::string& utf8, char16_t fallback) {
    const WideString w = FromUtf8(utf8);
    return w.empty() ? fallback : w[0];
}

bool IsFieldLetter(char16_t c) {
    switch (c) {
        case u'd': case u'm': case u'y': case u'h': case u'n': case u's':
        case u'D': case u'M': case u'Y': case u'H': case u'N': case u'S':
        case u'A': case u'P': case u'a': case u'p':
            return true;
        default:
            return false;
    }
}

// ASCII punctuation that can stand between two date or time fields.
bool IsSeparatorChar(char16_t c) {
    return c == u'.' || c == u'/' || c == u'-' || c == u',' || c == u':';
}

// Appends literal text, quoting what the renderer would read as a field.
void AppendLiteral(WideString& out, std::u16string_view text) {
    bool needsQuotes = false;
    for (char16_t c : text)
        if (IsFieldLetter(c) || c == u'"' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            needsQuotes = true;
    if (!needsQuotes) {
        out += text;
        return;
    }
    // One letter is enough to quote the whole literal. Double quotes inside it are dropped, as one
    // would end the quoted part early.
    out += u'"';
    for (char16_t c : text)
        if (c != u'"') out += c;
    out += u'"';
}

}  // namespace

// Collects literal text until a field comes, then writes both. Separators are written as the
// placeholder and the real character goes to *separator: "%d.%m.%Y" with placeholder "/" gives
// "dd/mm/yyyy" and ".". When no separator is found *separator keeps its value, so the caller must
// set a default beforehand.
WideString PatternFromStrftime(std::string_view strftime, char16_t placeholder,
                               char16_t* separator) {
    WideString out;
    WideString literal;
    bool haveSeparator = false;
    bool afterField = false;
    auto flushLiteral = [&] {
        if (literal.empty()) return;
        // A single punctuation character between two fields is the separator.
        if (literal.size() == 1 && afterField && IsSeparatorChar(literal[0])) {
            // The first separator found decides. A different one later stays literal: "%d.%m-%Y"
            // gives "dd/mm-yyyy". With a null separator each such character becomes the
            // placeholder.
            if (!haveSeparator) {
                haveSeparator = true;
                if (separator != nullptr) *separator = literal[0];
            }
            if (separator == nullptr || literal[0] == *separator) {
                out += placeholder;
                literal.clear();
                return;
            }
        }
        AppendLiteral(out, literal);
        literal.clear();
    };
    auto field = [&](std::u16string_view pattern) {
        // The literal must be written before afterField is set, because punctuation in front of
        // the first field is not a separator.
        flushLiteral();
        out += pattern;
        afterField = true;
    };
    // Working in UTF-16 keeps non-ASCII literals, such as the unit words of some Asian date
    // formats, as whole characters.
    const WideString text = FromUtf8(strftime);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'%' || i + 1 >= text.size()) {
            literal += c;
            continue;
        }
        char16_t f = text[++i];
        bool noPad = false;
        // Skips the flags and modifiers between "%" and the letter. Only "-" and "_" matter here:
        // they select the form without a leading zero, so "%-d" gives "d" where "%d" gives "dd".
        while ((f == u'-' || f == u'_' || f == u'0' || f == u'^' || f == u'#' || f == u'E' ||
                f == u'O') && i + 1 < text.size()) {
            if (f == u'-' || f == u'_') noPad = true;
            f = text[++i];
        }
        switch (f) {
            case u'd': field(noPad ? u"d" : u"dd"); break;
            case u'e': field(u"d"); break;
            case u'm': field(noPad ? u"m" : u"mm"); break;
            case u'Y': case u'G': field(u"yyyy"); break;
            case u'y': case u'g': field(u"yy"); break;
            case u'b': case u'h': field(u"mmm"); break;
            case u'B': field(u"mmmm"); break;
            case u'a': field(u"ddd"); break;
            case u'A': field(u"dddd"); break;
            case u'H': field(noPad ? u"h" : u"hh"); break;
            case u'k': field(u"h"); break;
            case u'I': field(noPad ? u"h" : u"hh"); break;
            case u'l': field(u"h"); break;
            // Minutes are written "nn", because "m" already stands for the month in these
            // patterns.
            case u'M': field(u"nn"); break;
            case u'S': field(u"ss"); break;
            case u'p': case u'P': field(u"AMPM"); break;
            case u'%': literal += u'%'; break;
            case u'n': literal += u' '; break;
            case u't': literal += u' '; break;
            default: break;  // time zones, week numbers and the like have no letter
        }
    }
    flushLiteral();
    return out;
}

namespace {

// The composite strftime fields expanded to their parts.
std::string Expand(std::string_view pattern, const TPosixLocaleData& data) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        const char f = pattern[i + 1];
        switch (f) {
            case 'D': out += "%m/%d/%y"; break;
            case 'F': out += "%Y-%m-%d"; break;
            case 'T': out += "%H:%M:%S"; break;
            case 'R': out += "%H:%M"; break;
            case 'r': out += "%I:%M:%S %p"; break;
            // A locale format that is itself just "%x" would expand into itself without end, so a
            // fixed form takes its place. The same holds for "%X" below.
            case 'x': out += Expand(data.DateFormat == "%x" ? "%m/%d/%y" : data.DateFormat, data); break;
            case 'X': out += Expand(data.TimeFormat == "%X" ? "%H:%M:%S" : data.TimeFormat, data); break;
            default: out += '%'; out += f; break;
        }
        ++i;
    }
    return out;
}

// The time pattern without its seconds field and the separator before it.
WideString WithoutSeconds(const WideString& pattern) {
    WideString out = pattern;
    const size_t s = out.find(u"ss");
    if (s == WideString::npos) return out;
    // Removes three characters, the separator and "ss": "hh:nn:ss AMPM" becomes "hh:nn AMPM". The
    // test for ":" works for each locale separator that was replaced, since the pattern holds the
    // placeholder.
    if (s > 0 && out[s - 1] == u':') {
        out.erase(s - 1, 3);
        return out;
    }
    // A unit written after the seconds ("ss" followed by its own word) goes with them.
    size_t end = s + 2;
    while (end < out.size() && out[end] != u' ' && !IsFieldLetter(out[end])) ++end;
    out.erase(s, end - s);
    return out;
}

// A long date in the order of the short one: day, month and year spelled out.
WideString LongDateFrom(const WideString& shortDate) {
    // A field that is not found gives npos, the largest value, and so compares as coming last. A
    // pattern with none of the three letters ends in the day-first form.
    const size_t d = shortDate.find(u'd');
    const size_t m = shortDate.find(u'm');
    const size_t y = shortDate.find(u'y');
    if (y != WideString::npos && y < m && y < d) return u"yyyy mmmm d, dddd";
    if (m != WideString::npos && m < d) return u"dddd, mmmm d, yyyy";
    return u"dddd, d mmmm yyyy";
}

// Looks the form up by symbol position, spacing and sign position. A symbol before the number, no
// space and sign position 1 read kForms[1][0][1], which is 1.
uint8_t NegativeCurrencyForm(const TPosixLocaleData& data) {
    static constexpr uint8_t kForms[2][2][5] = {
        // symbol after the number: no space, space
        {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}},
        // symbol before the number: no space, space
        {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},
    };
    // POSIX marks an unspecified value with CHAR_MAX. The range check turns that into 1 and keeps
    // the index inside the five columns.
    const int posn = data.NegSignPosn >= 0 && data.NegSignPosn <= 4 ? data.NegSignPosn : 1;
    return kForms[data.NegCsPrecedes ? 1 : 0][data.NegSepBySpace ? 1 : 0][posn];
}

}  // namespace

TFormatSettings FormatSettingsFromPosix(const TPosixLocaleData& data) {
    TFormatSettings s;
    s.DecimalSeparator = FirstChar(data.DecimalPoint, u'.');
    // A locale without a thousands separator still gets one, chosen so that it differs from the
    // usual decimal separator: a comma beside ".", otherwise a period.
    s.ThousandSeparator = FirstChar(data.ThousandsSep, s.DecimalSeparator == u'.' ? u',' : u'.');
    // These two defaults must be set before the patterns are made, as PatternFromStrftime
    // overwrites them only when it finds a separator.
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ShortDateFormat = PatternFromStrftime(Expand(data.DateFormat, data), u'/', &s.DateSeparator);
    // Depends on ShortDateFormat, as ShortTimeFormat below depends on LongTimeFormat, so the order
    // of these assignments matters.
    s.LongDateFormat = LongDateFrom(s.ShortDateFormat);
    s.LongTimeFormat = PatternFromStrftime(Expand(data.TimeFormat, data), u':', &s.TimeSeparator);
    s.ShortTimeFormat = WithoutSeconds(s.LongTimeFormat);
    for (size_t i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = FromUtf8(data.AbMonths[i]);
        s.LongMonthNames[i] = FromUtf8(data.Months[i]);
    }
    for (size_t i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = FromUtf8(data.AbDays[i]);
        s.LongDayNames[i] = FromUtf8(data.Days[i]);
    }
    s.TimeAMString = FromUtf8(data.AmString);
    s.TimePMString = FromUtf8(data.PmString);
    s.CurrencyString = FromUtf8(data.CurrencySymbol);
    // Bit 0 says the symbol follows the number, bit 1 that a space stands between them: a symbol
    // after the number with a space gives 1 + 2 = 3.
    s.CurrencyFormat = static_cast<uint8_t>((data.PosCsPrecedes ? 0 : 1) + (data.PosSepBySpace ? 2 : 0));
    s.NegCurrFormat = NegativeCurrencyForm(data);
    s.CurrencyDecimals = static_cast<uint8_t>(data.FracDigits >= 0 && data.FracDigits <= 9 ? data.FracDigits : 2);
    return s;
}

// The empty name selects the locale of the environment. An unknown locale gives nullopt, which
// leaves the choice of a replacement to the caller.
std::optional<TPosixLocaleData> ReadPosixLocale(const char* name) {
    locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return std::nullopt;
    // The strings belong to the locale object, so each is copied before freelocale releases it.
    auto item = [loc](nl_item i) { return std::string(nl_langinfo_l(i, loc)); };
    // For the numeric items the returned pointer leads to a single byte holding the value, not to
    // readable text.
    auto flag = [loc](nl_item i) { return *nl_langinfo_l(i, loc); };
    TPosixLocaleData d;
    d.DecimalPoint = item(RADIXCHAR);
    d.ThousandsSep = item(THOUSEP);
    d.DateFormat = item(D_FMT);
    d.TimeFormat = item(T_FMT);
    d.AmString = item(AM_STR);
    d.PmString = item(PM_STR);
    static constexpr nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6,
                                           ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6,
                                         MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    // DAY_1 and ABDAY_1 are Sunday, so index 0 is Sunday here as in the invariant names.
    static constexpr nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    static constexpr nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    for (size_t i = 0; i < 12; ++i) {
        d.AbMonths[i] = item(kAbMon[i]);
        d.Months[i] = item(kMon[i]);
    }
    for (size_t i = 0; i < 7; ++i) {
        d.AbDays[i] = item(kAbDay[i]);
        d.Days[i] = item(kDay[i]);
    }
    d.CurrencySymbol = item(CURRENCY_SYMBOL);
    // Comparing with 1 makes an unspecified CHAR_MAX count as false.
    d.PosCsPrecedes = flag(P_CS_PRECEDES) == 1;
    d.PosSepBySpace = flag(P_SEP_BY_SPACE) == 1;
    d.NegCsPrecedes = flag(N_CS_PRECEDES) == 1;
    d.NegSepBySpace = flag(N_SEP_BY_SPACE) == 1;
    d.NegSignPosn = flag(N_SIGN_POSN);
    d.FracDigits = flag(FRAC_DIGITS);
    // Unspecified values become two decimals here, and sign position 1 below.
    if (d.FracDigits < 0 || d.FracDigits > 9) d.FracDigits = 2;
    if (d.NegSignPosn < 0 || d.NegSignPosn > 4) d.NegSignPosn = 1;
    freelocale(loc);
    return d;
}

namespace {

// Nothing here is read from the environment, so the result is the same on every machine. It also
// serves as the user's settings when no locale can be opened.
TFormatSettings MakeInvariant() {
    TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ShortDateFormat = u"m/d/yyyy";
    s.LongDateFormat = u"dddd, mmmm d, yyyy";
    s.ShortTimeFormat = u"h:nn AMPM";
    s.LongTimeFormat = u"h:nn:ss AMPM";
    s.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    s.LongMonthNames = {u"January", u"February", u"March", u"April", u"May", u"June",
                        u"July", u"August", u"September", u"October", u"November", u"December"};
    s.ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    s.LongDayNames = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
    s.TimeAMString = u"AM";
    s.TimePMString = u"PM";
    s.CurrencyString = u"$";
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.CurrencyDecimals = 2;
    return s;
}

// Initialized before any code runs (so read without a guard on every
// rendered number).
std::unique_ptr<TFormatSettings> gUserSettings;

}  // namespace

const TFormatSettings& InvariantFormatSettings() {
    static const TFormatSettings settings = MakeInvariant();
    return settings;
}

const TFormatSettings& UserFormatSettings() {
    // The locale is read only while no settings are stored, so a later change of the environment
    // has no effect. If SetUserFormatSettings was called first, the locale is not read at all.
    if (!gUserSettings) {
        const auto posix = ReadPosixLocale("");
        gUserSettings = std::make_unique<TFormatSettings>(posix ? FormatSettingsFromPosix(*posix)
                                                                : InvariantFormatSettings());
    }
    return *gUserSettings;
}

// Replaces the stored object, so references from earlier UserFormatSettings calls must not be used
// afterwards. The copy is finished before the old object is released, which lets a caller pass
// that same reference in.
void SetUserFormatSettings(const TFormatSettings& settings) {
    gUserSettings = std::make_unique<TFormatSettings>(settings);
}

}  // namespace zoz
