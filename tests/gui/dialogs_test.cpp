// The helpers of the desktop dialogs.
#include <gtest/gtest.h>

#include <QStringList>

#include "TDialogs.h"
#include "TGridReplaceDialog.h"

using namespace tower2pad;

// Checks three text helpers of the dialogs: filter strings become Qt name filters, line ends
// become \n, and a finished search gets its message.
TEST(Dialogs, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(NameFilters(QStringLiteral("xls|*.xls")), QStringList{QStringLiteral("xls (*.xls)")});
    // Labels and patterns alternate between the bars; a semicolon between patterns becomes a
    // space.
    EXPECT_EQ(NameFilters(QStringLiteral("Workbooks|*.xls;*.xlt|All|*")),
              (QStringList{QStringLiteral("Workbooks (*.xls *.xlt)"), QStringLiteral("All (*)")}));
    EXPECT_TRUE(NameFilters(QString()).isEmpty());
}

TEST(Dialogs, CarriageReturnsBreakTheLinesOfAMessage) {
    EXPECT_EQ(MessageText(QStringLiteral("File a.xls already exists\rOk to overwrite ?")),
              QStringLiteral("File a.xls already exists\nOk to overwrite ?"));
    // A \r\n pair has to give one line break, not two.
    EXPECT_EQ(MessageText(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\nb\nc"));
}

TEST(Dialogs, TheEndOfASearchNamesTheTextInQuotes) {
    EXPECT_EQ(SearchEndMessage(false, QStringLiteral("*")), QStringLiteral("Could not find text \r\"*\""));
    EXPECT_EQ(SearchEndMessage(true, QStringLiteral("|-")), QStringLiteral("No more occurrences of text  \r\"|-\""));
}
