// Typed cell texts through the workbook file: what SetCellString stores for
// a text, and with which cell format, under the locale of the user.
#include <gtest/gtest.h>

#include <chrono>

#include "FacadeTestSupport.h"
#include "zozUDateTimeParser.h"

namespace zoz::facadetest {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;

// The serial of a date, counted apart from the engine.
double Serial(int y, unsigned m, unsigned d) {
    // The calendar arithmetic comes from the standard library, so an error in the engine's own
    // date conversion cannot cancel out in the comparison.
    const sys_days date = sys_days(year(y) / month(m) / day(d));
    // Counting from 30 December 1899 agrees with the 1900 date system of spreadsheets from 1 March
    // 1900 on, because that system counts a 29 February 1900 that never was. 2 January 2024
    // becomes 45293.
    const sys_days epoch = sys_days(year(1899) / month(12) / day(30));
    return static_cast<double>((date - epoch).count());
}

// Date stands for times as well. Dates and times are stored as plain numbers, so only the number
// format tells them from Number in the cell.
enum class TKind { Number, Boolean, Date, Text, Formula, Empty };

// Number holds 1 or 0 for a Boolean and is not looked at for texts, formulas and empty cells.
struct TCase {
    const char16_t* Text;
    TKind Kind;
    double Number;          // the number, or the serial of a date or time
    const char16_t* Format;  // the cell's number format afterwards
};

constexpr const char16_t* kGeneral = u"";

// Checks the cell in column 2, where RunCases writes. The source text goes into the messages,
// since the cases share one loop and a line number would not tell them apart.
void ExpectStored(TXLSFile& file, int32_t row, const TCase& c) {
    const std::string what = ToUtf8(c.Text);
    const TXlsCellValue v = file.GetCellValueX(row, 2);
    switch (c.Kind) {
        case TKind::Number:
        case TKind::Date:
            // AsDouble is only asked of a number. A failure leaves this function, not the test, so
            // the remaining cases still run.
            ASSERT_TRUE(v.Value.IsNumber()) << what;
            // Percentages and times are fractions that need not come out to the last bit. The
            // tolerance is far below a second, which is about 1.2e-5 of a day.
            EXPECT_NEAR(v.Value.AsDouble(), c.Number, 1e-9) << what;
            break;
        case TKind::Boolean: EXPECT_EQ(v.Value, TVariant::FromBoolean(c.Number != 0)) << what; break;
        // Compared with the text as typed, so blanks at either end have to be kept: "  hello  " is
        // stored with all of them.
        case TKind::Text: EXPECT_EQ(v.Value, TVariant::FromString(c.Text)) << what; break;
        case TKind::Formula:
            EXPECT_TRUE(v.IsFormula) << what;
            // The formula is read back from the cell as text, so this covers both its translation
            // on writing and its decoding.
            EXPECT_EQ(file.GetCellFormula(row, 2), c.Text);
            break;
        case TKind::Empty: EXPECT_TRUE(v.Value.IsEmpty()) << what; break;
    }
    // An empty cell is checked for its value alone; its format is left open.
    if (c.Kind != TKind::Empty) {
        EXPECT_EQ(ToUtf8(file.GetFormatList(v.XF).Format), ToUtf8(c.Format)) << what;
    }
}

// The settings are in force before the file is made and for all cases. Each case gets a row of its
// own, because a text entered without a format builds on the one its cell already has, and an
// earlier case would show through.
void RunCases(const TFormatSettings& settings, const std::vector<TCase>& cases) {
    TUserSettingsScope user(settings);
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    int32_t row = 1;
    for (const TCase& c : cases) {
        file.SetCellString(row, 2, c.Text, u"", u"");
        ExpectStored(file, row, c);
        ++row;
    }
}

// A text becomes a number only if it is well formed: "1,234.5" is one, but "1,23.5" has a group of
// two digits and stays text, as do impossible dates and times such as 2/30/2024 and 25:00. The
// marker picks the format, and decimals in the text pick its variant: "12%" gives 0% and "12.5%"
// gives 0.00%.
TEST(SetCellString, UnderEnUs) {
    // Several spellings of the same day share this serial. A time adds its fraction of a day:
    // 10:30 is 10.5 / 24 = 0.4375.
    const double jan2 = Serial(2024, 1, 2);
    RunCases(InvariantFormatSettings(),
             {
                 {u"12.5", TKind::Number, 12.5, kGeneral},
                 {u"-5", TKind::Number, -5, kGeneral},
                 {u"1,234.5", TKind::Number, 1234.5, kGeneral},
                 {u"1,234,567", TKind::Number, 1234567, kGeneral},
                 {u"1,23.5", TKind::Text, 0, kGeneral},
                 {u",123", TKind::Text, 0, kGeneral},
                 {u"12.30", TKind::Number, 12.3, kGeneral},
                 {u"12%", TKind::Number, 0.12, u"0%"},
                 {u"%12", TKind::Number, 0.12, u"0%"},
                 {u"12.5%", TKind::Number, 0.125, u"0.00%"},
                 {u"1e3", TKind::Number, 1000, u"0.00E+00"},
                 {u"2.5E-2", TKind::Number, 0.025, u"0.00E+00"},
                 {u"$12", TKind::Number, 12, u"$###,###_);[Red]\\($###,###\\)"},
                 {u"$1,200.50", TKind::Number, 1200.5, u"$###,###.00_);[Red]\\($###,###.00\\)"},
                 {u"12$", TKind::Number, 12, u"$###,###_);[Red]\\($###,###\\)"},
                 {u"true", TKind::Boolean, 1, kGeneral},
                 {u" FaLsE ", TKind::Boolean, 0, kGeneral},
                 {u"1/2/2024", TKind::Date, jan2, u"m/d/yyyy"},
                 {u"1-2-2024", TKind::Date, jan2, u"m/d/yyyy"},
                 {u"2024-01-02", TKind::Date, jan2, u"m/d/yyyy"},
                 {u"1/2/24", TKind::Date, jan2, u"m/d/yyyy"},
                 {u"10:30", TKind::Date, 0.4375, u"h:mm AM/PM"},
                 {u"10:30 PM", TKind::Date, 0.9375, u"h:mm AM/PM"},
                 {u"1/2/2024 10:30:15", TKind::Date, jan2 + (10 * 3600 + 30 * 60 + 15) / 86400.0,
                  u"m/d/yyyy h:mm AM/PM"},
                 {u"2/30/2024", TKind::Text, 0, kGeneral},
                 {u"25:00", TKind::Text, 0, kGeneral},
                 {u"  hello  ", TKind::Text, 0, kGeneral},
                 {u"=A1+1", TKind::Formula, 0, kGeneral},  // "=" alone: CellFormulas in formula_writing_test
                 {u"%", TKind::Text, 0, kGeneral},
                 {u"1e", TKind::Text, 0, kGeneral},
                 {u"", TKind::Empty, 0, kGeneral},
             });
}

// The full stop separates both thousands and the parts of a date here. "1.234,5" is a number,
// "12.5" is 12 May, and "12.30" can be neither, as there is no month 30, so it stays text.
TEST(SetCellString, UnderADecimalCommaLocale) {
    // A date typed without a year gets the current one, so the serial expected for "12.5" cannot
    // be a constant.
    const int thisYear = CurrentLocalYear();
    RunCases(DecimalCommaSettings(),
             {
                 {u"12,5", TKind::Number, 12.5, kGeneral},
                 {u"1234,5", TKind::Number, 1234.5, kGeneral},
                 {u"1.234,5", TKind::Number, 1234.5, kGeneral},
                 {u"-1.234.567,25", TKind::Number, -1234567.25, kGeneral},
                 {u"1.23,5", TKind::Text, 0, kGeneral},
                 {u"1.234,5.6", TKind::Text, 0, kGeneral},
                 {u"12%", TKind::Number, 0.12, u"0%"},
                 {u"12,5%", TKind::Number, 0.125, u"0.00%"},
                 {u"1e3", TKind::Number, 1000, u"0.00E+00"},
                 {u"12 €", TKind::Number, 12, u"###,###\\ \"€\";[Red]-###,###\\ \"€\""},
                 {u"12,50 €", TKind::Number, 12.5, u"###,###.00\\ \"€\";[Red]-###,###.00\\ \"€\""},
                 {u"12.5", TKind::Date, Serial(thisYear, 5, 12), u"dd/mm/yyyy"},
                 {u"24.12.2023", TKind::Date, Serial(2023, 12, 24), u"dd/mm/yyyy"},
                 {u"24/12/2023", TKind::Date, Serial(2023, 12, 24), u"dd/mm/yyyy"},
                 {u"24. Dezember 2023", TKind::Date, Serial(2023, 12, 24), u"dd/mm/yyyy"},
                 {u"24.12.2023 18:30", TKind::Date, Serial(2023, 12, 24) + 18.5 / 24, u"dd/mm/yyyy hh:mm"},
                 {u"18:30", TKind::Date, 18.5 / 24, u"hh:mm"},
                 {u"12.30", TKind::Text, 0, kGeneral},
                 {u"12.30.45", TKind::Text, 0, kGeneral},
                 {u"TRUE", TKind::Boolean, 1, kGeneral},
                 {u" text ", TKind::Text, 0, kGeneral},
             });
}

TEST(SetCellString, AGroupedTimeWithFullStopsIsText) {
    // Full stops between hours and minutes: read as a time, refused, so
    // that 12.30 stays as written.
    TFormatSettings s = DecimalCommaSettings();
    // The full stop now separates dates, times and thousands alike. After a full date the time is
    // no longer ambiguous, and so "1.5.2024 12.30" is accepted, with 12.5 / 24 as its fraction.
    s.TimeSeparator = u'.';
    RunCases(s, {
                    {u"12.30", TKind::Text, 0, kGeneral},
                    {u"12.30.15", TKind::Text, 0, kGeneral},
                    {u"1.5.2024 12.30", TKind::Date, Serial(2024, 5, 1) + 0.5 / 24 + 0.5, u"dd/mm/yyyy hh:mm"},
                });
}

TEST(SetCellString, TheFormatPassedInIsUsedAndCompletedByTheMarker) {
    TUserSettingsScope user(InvariantFormatSettings());
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // Bold and three decimals both differ from the default, so each check can tell whether the
    // format passed in was kept, replaced or only partly changed.
    TCellFormat bold = file.GetFormatList(15);
    bold.Font.Style.Include(TCellFontStyle::flsBold);
    bold.Format = u"0.000";

    // The percent sign replaces the number format only; the rest of the format passed in, here the
    // bold font, has to survive.
    file.SetCellString(1, 1, u"12%", bold, u"", u"");
    TCellFormat f = file.GetFormatList(file.GetCellFormat(1, 1));
    EXPECT_EQ(f.Format, u"0%");
    EXPECT_TRUE(f.Font.Style.Contains(TCellFontStyle::flsBold));

    file.SetCellString(1, 2, u"12", bold, u"", u"");
    f = file.GetFormatList(file.GetCellFormat(1, 2));
    EXPECT_EQ(f.Format, u"0.000") << "a plain number keeps the format given";

    for (const char16_t* text : {u"true", u"some text"}) {
        file.SetCellString(2, 1, text, bold, u"", u"");
        f = file.GetFormatList(file.GetCellFormat(2, 1));
        // The expected format takes the same way through AddFormat and GetFormatList as the cell's
        // own, so both are compared in the form the file keeps them.
        EXPECT_EQ(f, file.GetFormatList(file.AddFormat(bold))) << ToUtf8(text);
    }

    // The last two arguments are the formats for dates and for times. A text with both parts gets
    // the two joined by a blank, and AMPM is turned into AM/PM.
    file.SetCellString(3, 1, u"1/2/2024 10:30", bold, u"dd.mm.yy", u"hh:mm AMPM");
    EXPECT_EQ(file.GetFormatList(file.GetCellFormat(3, 1)).Format, u"dd.mm.yy hh:mm AM/PM");
    EXPECT_TRUE(file.IsFileModified());
}

TEST(SetCellString, WithoutAFormatTheCellsOwnFormatStays) {
    TUserSettingsScope user(DecimalCommaSettings());
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    TCellFormat threeDecimals = file.GetFormatList(15);
    threeDecimals.Format = u"0.000";
    const int32_t xf = file.AddFormat(threeDecimals);
    // The format is set while the cell has no value, so the text entered next has to pick it up
    // from the cell.
    file.SetCellFormat(4, 4, xf);

    file.SetCellString(4, 4, u"12,5", u"", u"");
    EXPECT_EQ(file.GetCellValue(4, 4), TVariant::FromDouble(12.5));
    // The index is compared and not just the format: entering a plain number must not add a second
    // copy of an equal format.
    EXPECT_EQ(file.GetCellFormat(4, 4), xf) << "the equal format is found again";

    // The German word for true is no Boolean even under these settings, while "TRUE" is one in the
    // cases above. The text must leave the format alone too.
    file.SetCellString(4, 4, u"wahr", u"", u"");
    EXPECT_EQ(file.GetCellValue(4, 4), TVariant::FromString(u"wahr"));
    EXPECT_EQ(file.GetCellFormat(4, 4), xf);
}

TEST(SetCellString, ADateInA1904WorkbookIsStoredInItsDateSystem) {
    TUserSettingsScope user(InvariantFormatSettings());
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // Set before the date is entered, since the serial is worked out when the text is stored.
    file.SetOptions1904Dates(true);
    file.SetCellString(1, 1, u"1/2/2024", u"", u"");
    // The 1904 system starts 1462 days later, so 45293 is stored as 43831.
    EXPECT_EQ(file.GetCellValue(1, 1).AsDouble(), Serial(2024, 1, 2) - 1462);
    int32_t color = 0;
    // Formatting the stored serial in the same date system has to lead back to the text typed,
    // which shows that both directions use the same shift.
    EXPECT_EQ(file.FormatValue1904(file.GetCellValue(1, 1), file.GetFormatList(file.GetCellFormat(1, 1)).Format,
                                   color),
              u"1/2/2024");
}

TEST(SetCellString, ADateSavedAndReadBackByXlrd) {
    TUserSettingsScope user(InvariantFormatSettings());
    TTempFolder folder;
    const fs::path target = folder / "dates.xls";
    {
        // The file lives in a block of its own and is gone before the script opens what it saved.
        TXLSFile file;
        file.Connect();
        file.NewFile(1);
        file.SetCellString(1, 1, u"1/2/2024", u"", u"");
        file.SetCellString(1, 2, u"12.5%", u"", u"");
        file.SetCellString(1, 3, u"true", u"", u"");
        file.Save(true, W(target));
    }
    // An independent reader checks the saved bytes, so a mistake that the engine made alike in
    // writing and reading would still be found.
    const TCommandResult r = RunPeerScript("tests/facade/xlrd_summary.py", {target.string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The script counts rows and columns from 0, so cell (1, 1) is reported as 0 and 0. That it
    // says "date" comes from the number format, as the value is a plain number.
    EXPECT_NE(r.Out.find("cell\t0\t0\tdate\t45293.0\tm/d/yyyy\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("cell\t0\t1\tnumber\t0.125\t0.00%\n"), std::string::npos) << r.Out;
    // The Boolean arrives as its own cell type with the value 1 and the General format, not as a
    // number or the text "true".
    EXPECT_NE(r.Out.find("cell\t0\t2\tbool\t1\tGeneral\n"), std::string::npos) << r.Out;
}

}  // namespace
}  // namespace zoz::facadetest
