/*
 * Checks how POSIX locale data become the library's format settings. The conversion tests fill a
 * TPosixLocaleData by hand and compare what FormatSettingsFromPosix makes of it, so their results
 * don't depend on the locales installed; the last test also reads the data from the system through
 * ReadPosixLocale. The user's settings can be replaced, the invariant ones stay.
 */
#include <gtest/gtest.h>

#include "zozULocale.h"

using namespace zoz;

namespace {

// The date and time patterns of a few glibc locales, as nl_langinfo gives them.
struct LocaleCase {
    // Only names the case in a failure's trace; it is not looked up on the system.
    const char* locale;
    const char* dFmt;
    const char* tFmt;
    const char16_t* shortDate;
    char16_t dateSep;
    const char16_t* longTime;
    const char16_t* shortTime;
    char16_t timeSep;
};

// The pattern holds a slash whatever the date separator is: de_DE gives dd/mm/yyyy with '.' beside
// it. Where the strftime pattern shows no separator, as in ja_JP or %r, '/' and ':' are expected.
// The short time is the long one without the seconds and the mark that goes with them.
const LocaleCase kLocales[] = {
    {"en_US", "%m/%d/%Y", "%r", u"mm/dd/yyyy", u'/', u"hh:nn:ss AMPM", u"hh:nn AMPM", u':'},
    {"de_DE", "%d.%m.%Y", "%T", u"dd/mm/yyyy", u'.', u"hh:nn:ss", u"hh:nn", u':'},
    {"bg_BG", "%e.%m.%Y", "%k,%M,%S", u"d/mm/yyyy", u'.', u"h:nn:ss", u"h:nn", u','},
    {"en_GB", "%d/%m/%y", "%T", u"dd/mm/yy", u'/', u"hh:nn:ss", u"hh:nn", u':'},
    {"sv_SE", "%Y-%m-%d", "%H.%M.%S", u"yyyy/mm/dd", u'-', u"hh:nn:ss", u"hh:nn", u'.'},
    {"ja_JP", "%Y年%m月%d日", "%H時%M分%S秒", u"yyyy年mm月dd日", u'/', u"hh時nn分ss秒", u"hh時nn分", u':'},
    {"C", "%m/%d/%y", "%H:%M:%S", u"mm/dd/yy", u'/', u"hh:nn:ss", u"hh:nn", u':'},
};

}  // namespace

TEST(LocaleSettings, StrftimePatternsBecomePatternLetters) {
    for (const auto& c : kLocales) {
        SCOPED_TRACE(c.locale);
        TPosixLocaleData d;
        d.DateFormat = c.dFmt;
        d.TimeFormat = c.tFmt;
        const TFormatSettings s = FormatSettingsFromPosix(d);
        EXPECT_EQ(s.ShortDateFormat, c.shortDate);
        EXPECT_EQ(s.DateSeparator, c.dateSep);
        EXPECT_EQ(s.LongTimeFormat, c.longTime);
        EXPECT_EQ(s.ShortTimeFormat, c.shortTime);
        EXPECT_EQ(s.TimeSeparator, c.timeSep);
    }
}

TEST(LocaleSettings, LiteralLettersAreQuoted) {
    char16_t sep = 0;
    // The letter h has a meaning in the resulting pattern, so a literal h must be quoted to stay
    // text; г has none and stays bare.
    EXPECT_EQ(PatternFromStrftime("%H h %M", u':', &sep), u"hh\" h \"nn");
    EXPECT_EQ(PatternFromStrftime("%d.%m.%Y г.", u'/', &sep), u"dd/mm/yyyy г.");
    EXPECT_EQ(sep, u'.');
}

TEST(LocaleSettings, NumbersNamesAndCurrency) {
    TPosixLocaleData d;
    d.DecimalPoint = ",";
    d.ThousandsSep = "\xC2\xA0";  // no-break space
    d.Months[0] = "януари";
    d.AbDays[0] = "нд";
    d.AmString = "";
    d.CurrencySymbol = "лв.";
    d.PosCsPrecedes = false;
    d.PosSepBySpace = true;
    d.NegCsPrecedes = false;
    d.NegSepBySpace = true;
    d.NegSignPosn = 1;
    d.FracDigits = 2;
    const TFormatSettings s = FormatSettingsFromPosix(d);
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_EQ(s.ThousandSeparator, u'\u00A0');
    EXPECT_EQ(s.LongMonthNames[0], u"януари");
    EXPECT_EQ(s.ShortDayNames[0], u"нд");
    EXPECT_EQ(s.TimeAMString, u"");
    EXPECT_EQ(s.CurrencyString, u"лв.");
    EXPECT_EQ(s.CurrencyFormat, 3);  // "1 $"
    EXPECT_EQ(s.NegCurrFormat, 8);   // "-1 $"
}

TEST(LocaleSettings, NegativeCurrencyForms) {
    struct Case { bool precedes; bool space; int posn; uint8_t form; };
    // Each form from 0 to 15 is expected once. Sign position 0 means parentheses, 1 the sign
    // before everything, 2 after everything, 3 right before the symbol, 4 right after it. So
    // {true, false, 4} is "$-1", form 2, and {false, true, 3} is "1- $", form 13.
    const Case cases[] = {
        {true, false, 0, 0}, {true, false, 1, 1}, {true, false, 4, 2}, {true, false, 2, 3},
        {false, false, 0, 4}, {false, false, 1, 5}, {false, false, 3, 6}, {false, false, 2, 7},
        {false, true, 1, 8}, {true, true, 1, 9}, {false, true, 2, 10}, {true, true, 2, 11},
        {true, true, 4, 12}, {false, true, 3, 13}, {true, true, 0, 14}, {false, true, 0, 15},
    };
    for (const auto& c : cases) {
        TPosixLocaleData d;
        d.NegCsPrecedes = c.precedes;
        d.NegSepBySpace = c.space;
        d.NegSignPosn = c.posn;
        EXPECT_EQ(FormatSettingsFromPosix(d).NegCurrFormat, c.form) << c.precedes << c.space << c.posn;
    }
}

TEST(LocaleSettings, UserSettingsCanBeReplacedAndInvariantIsEnUs) {
    const TFormatSettings& en = InvariantFormatSettings();
    EXPECT_EQ(en.DecimalSeparator, u'.');
    EXPECT_EQ(en.ShortDateFormat, u"m/d/yyyy");
    EXPECT_EQ(en.LongMonthNames[11], u"December");

    TFormatSettings bg = en;
    bg.DecimalSeparator = u',';
    bg.ThousandSeparator = u'.';
    bg.DateSeparator = u'.';
    bg.ShortDateFormat = u"dd/mm/yyyy";
    SetUserFormatSettings(bg);
    EXPECT_EQ(UserFormatSettings(), bg);
    EXPECT_EQ(InvariantFormatSettings().DecimalSeparator, u'.');
}

TEST(LocaleSettings, TheCLocaleReadsThroughTheSystem) {
    const auto c = ReadPosixLocale("C");
    // The optional is dereferenced below, so the test has to stop here if it is empty.
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->DecimalPoint, ".");
    EXPECT_EQ(c->Months[0], "January");
    EXPECT_EQ(FormatSettingsFromPosix(*c).ShortDateFormat, u"mm/dd/yy");
    // An unknown name gives an empty result, not the data of some other locale.
    EXPECT_FALSE(ReadPosixLocale("xx_NOT_A_LOCALE").has_value());
}
