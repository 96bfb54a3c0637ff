// The commands of the main window, given through its buttons and menu.
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include "TTestDoubles.h"

using namespace tower2pad;
using namespace tower2pad::test;

namespace {

// Drives the main window as a user would: a test fills the input or output table, clicks a button
// by its object name, and then reads back the tables, the messages recorded by the fake dialogs,
// or the clipboard. Answers to questions and file dialogs, and the behaviour of an import, have to
// be set before the click, because the command runs to its end inside it. Cells are addressed
// column first, then row, and the output table starts with 200 rows.
class CommandTest : public FormTest {
protected:
    // Rows 3 to 7 of the output table hold "r<row>c<col>" in columns 0 to 7.
    void FillOutput() {
        for (int r = 3; r <= 7; ++r)
            for (int c = 0; c <= 7; ++c) Output().SetCells(c, r, U("r" + std::to_string(r) + "c" + std::to_string(c)));
    }
    std::string Out(int col, int row) { return N(Output().Cells(col, row)); }
};

}  // namespace

// --- Delete Row ----------------------------------------------------------------------

TEST_F(CommandTest, DeleteRowRemovesARowWithAnEmptyFirstCellWithoutAsking) {
    FillOutput();
    // Column 0 of the current row decides whether a question comes. The current cell is in column
    // 2, which still holds text, so the test also shows that the current cell itself does not
    // count.
    Output().SetCells(0, 5, u"");
    Output().SetCurrentCell(2, 5);
    Click("BitBtn7");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Output().RowCount(), 199);
    // Old row 6 has moved up into the gap at row 5, while row 4 above it stays.
    EXPECT_EQ(Out(1, 5), "r6c1");
    EXPECT_EQ(Out(1, 4), "r4c1");
}

TEST_F(CommandTest, DeleteRowAsksFirstWhenTheFirstCellHoldsText) {
    FillOutput();
    Output().SetCurrentCell(2, 5);
    dialogs.Answers = {mbNo};
    Click("BitBtn7");
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("Delete row?"));
    EXPECT_EQ(dialogs.Messages[0].Type, mtConfirmation);
    EXPECT_EQ(dialogs.Messages[0].Buttons, TMsgDlgButtons{mbYes | mbNo});
    EXPECT_EQ(Output().RowCount(), 200);
    // After No, the row count and the row's content are both as before.
    EXPECT_EQ(Out(1, 5), "r5c1");

    dialogs.Answers = {mbYes};
    Click("BitBtn7");
    EXPECT_EQ(Output().RowCount(), 199);
    EXPECT_EQ(Out(1, 5), "r6c1");
}

TEST_F(CommandTest, DeleteRowRemovesAllThreeSelectedRowsAfterOneQuestion) {
    FillOutput();
    Output().SetCells(0, 4, u"");  // only the current row's first cell is looked at
    // The range is given as column 3, row 4 to column 1, row 6, so it ends on row 6, which becomes
    // the current row. Its first cell still holds "r6c0", so the question comes although row 4's
    // first cell is empty.
    Output().SelectRange(3, 4, 1, 6);
    ASSERT_EQ(Output().RowEx(), 6);
    dialogs.Answers = {mbYes};
    Click("BitBtn7");
    EXPECT_EQ(dialogs.Messages.size(), 1u);
    // Rows 4, 5 and 6 go together: 200 - 3 = 197. Old row 7 lands on row 4, and the empty old row
    // 8 on row 5.
    EXPECT_EQ(Output().RowCount(), 197);
    EXPECT_EQ(Out(1, 3), "r3c1");
    EXPECT_EQ(Out(1, 4), "r7c1");
    EXPECT_EQ(Out(1, 5), "");
}

// --- inserting rows ------------------------------------------------------------------

TEST_F(CommandTest, InsertAboveAndBelowPutAnEmptyRowAroundTheCurrentOne) {
    FillOutput();
    // An unusual height marks row 5, to show that a height moves with its row and that the new row
    // gets the default of 22.
    Output().SetRowHeights(5, 40);
    Output().SetCurrentCell(2, 5);
    Click("BitBtn9");
    EXPECT_EQ(Output().RowCount(), 201);
    EXPECT_EQ(Output().RowEx(), 5);  // now on the new empty row
    EXPECT_EQ(Out(0, 5), "");
    EXPECT_EQ(Output().RowHeights(5), 22);
    EXPECT_EQ(Out(0, 6), "r5c0");
    EXPECT_EQ(Output().RowHeights(6), 40);

    // The first insertion pushed the old row 5 to row 6 and left the new row current, so the old
    // row has to be selected again before inserting below it.
    Output().SetCurrentCell(2, 6);
    Click("BitBtn8");
    EXPECT_EQ(Output().RowCount(), 202);
    EXPECT_EQ(Output().RowEx(), 7);
    EXPECT_EQ(Output().Col(), 2);
    EXPECT_EQ(Out(0, 6), "r5c0");
    EXPECT_EQ(Out(0, 7), "");
    // Old row 6 was pushed down twice: to 7 by the insertion above, to 8 by the one below.
    EXPECT_EQ(Out(0, 8), "r6c0");
}

TEST_F(CommandTest, InsertWithCopyingOnTheLastRowAppendsACopyOfItsFirstSixColumns) {
    // Row 199 is the last of 200, so the copy has to be appended as row 200. Ten columns are
    // filled so that the limit shows: columns 0 to 5 are copied, 6 to 9 stay empty.
    for (int c = 0; c < 10; ++c) Output().SetCells(c, 199, U("last" + std::to_string(c)));
    Output().SetCurrentCell(4, 199);
    // value(0) gives a null pointer for an empty menu, which the assertion catches before the
    // trigger.
    QAction* n3 = Control<QMenu>("PopupMenu1")->actions().value(0);
    ASSERT_NE(n3, nullptr);
    n3->trigger();
    EXPECT_EQ(Output().RowCount(), 201);
    EXPECT_EQ(Output().RowEx(), 200);
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(Out(c, 200), "last" + std::to_string(c));
    for (int c = 6; c < 10; ++c) EXPECT_EQ(Out(c, 200), "");
    EXPECT_EQ(Out(9, 199), "last9");
}

// --- Copy -----------------------------------------------------------------------------

TEST_F(CommandTest, CopyPutsTheSelectionOnTheClipboard) {
    FillOutput();
    Output().SelectRange(2, 4, 3, 5);
    Click("BitBtn12");
    // Tabs part the cells and each row of a range ends in \r\n, the last one too; the single cell
    // copied below has no line end.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r4c2\tr4c3\r\nr5c2\tr5c3\r\n"));
    Output().SetCurrentCell(6, 7);
    Click("BitBtn12");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r7c6"));
    // Plain text has to be the one format on offer, with no second form of the cells beside it.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
}

// --- Sort and Convert ------------------------------------------------------------------

TEST_F(CommandTest, SortOrdersTheInputRowsByColumnZero) {
    // Numbers sort by value: as text, "10" and "100" would come before "9". Letters sort by
    // character code, so the capital "B" comes before the small "a".
    const struct {
        std::vector<std::string> column, sorted;
    } cases[] = {{{"10", "9", "100"}, {"9", "10", "100"}}, {{"B", "a", "A"}, {"A", "B", "a"}}};
    for (const auto& c : cases) {
        // Data starts at row 3. The row count is cut to fit exactly, 3 + 3 = 6, so that no empty
        // rows take part in the sort or in the loop that reads the result.
        Input().SetRowCount(3 + static_cast<int>(c.column.size()));
        Input().SetCells(0, 2, u"header");
        for (size_t i = 0; i < c.column.size(); ++i) {
            Input().SetCells(0, 3 + static_cast<int>(i), U(c.column[i]));
            // A second cell that repeats the key shows that whole rows move, not just column 0.
            Input().SetCells(5, 3 + static_cast<int>(i), U("with " + c.column[i]));
        }
        Click("BitBtn10");
        std::vector<std::string> sorted;
        for (int r = 3; r < Input().RowCount(); ++r) {
            sorted.push_back(N(Input().Cells(0, r)));
            EXPECT_EQ(N(Input().Cells(5, r)), "with " + sorted.back());
        }
        EXPECT_EQ(sorted, c.sorted);
        EXPECT_EQ(Input().Cells(0, 2), u"header");
    }
}

TEST_F(CommandTest, ConvertUsesTheLayoutOfTheSelectorAndNothingForATextOfTheUsersOwn) {
    // The values tell which input column each output cell came from. The first layout takes
    // columns 0, 4, 7, 6, 3, 2 and gives A 3 7 6 2 1; the second takes 0, 4, 6, 7, 2, 3, which
    // swaps both pairs. The letters b and c, in columns 1 and 5, do not turn up in either.
    const char* row[] = {"A", "b", "1", "2", "3", "c", "6", "7"};
    for (int c = 0; c < 8; ++c) Input().SetCells(c, 3, U(row[c]));
    const auto outputRow = [&] {
        std::vector<std::string> texts;
        for (int c = 0; c < 6; ++c) texts.push_back(Out(c, 3));
        return texts;
    };
    Click("BitBtn4");
    EXPECT_EQ(outputRow(), (std::vector<std::string>{"A", "3", "7", "6", "2", "1"}));
    auto* combo = Control<QComboBox>("ComboBox1");
    combo->setCurrentIndex(1);
    Click("BitBtn4");
    EXPECT_EQ(outputRow(), (std::vector<std::string>{"A", "3", "6", "7", "1", "2"}));
    // The old result is overwritten first; otherwise a conversion that wrote the same values again
    // would look like one that wrote nothing.
    for (int c = 0; c < 6; ++c) Output().SetCells(c, 3, u"kept");
    combo->setEditText(QStringLiteral("Pad Expert - my own"));
    Click("BitBtn4");
    EXPECT_EQ(outputRow(), std::vector<std::string>(6, "kept"));
}

TEST_F(CommandTest, ConvertShowsAndCopiesEveryRowOfALongerInput) {
    // 912 rows are more than the output table's 200, so Convert has to enlarge it.
    Input().SetRowCount(912);
    for (int r = 0; r < 912; ++r) {
        Input().SetCells(0, r, U("n" + std::to_string(r)));
        // Input column 4 becomes output column 1, which is the column copied and checked below.
        Input().SetCells(4, r, U("r" + std::to_string(r)));
    }
    Click("BitBtn4");
    EXPECT_EQ(Output().RowCount(), 912);
    EXPECT_EQ(form->CellGrid2().Model().rowCount(), 912);  // the view shows them
    EXPECT_EQ(Out(0, 911), "n911");
    Output().SelectRange(1, 910, 1, 911);
    Click("BitBtn12");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r910\r\nr911\r\n"));

    // A shorter input leaves the output's rows as they are.
    Input().SetRowCount(150);
    Click("BitBtn4");
    EXPECT_EQ(Output().RowCount(), 912);
    EXPECT_EQ(Out(1, 911), "r911");
}

// --- Exit and failures ---------------------------------------------------------------------

TEST_F(CommandTest, ExitAsksAndClosesOnlyOnYes) {
    dialogs.Answers = {mbNo};
    Click("BitBtn5");
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("Exit?"));
    EXPECT_EQ(dialogs.Messages[0].Type, mtConfirmation);
    EXPECT_EQ(dialogs.Messages[0].Buttons, TMsgDlgButtons{mbYes | mbNo});
    EXPECT_TRUE(form->isVisible());
    dialogs.Answers = {mbYes};
    Click("BitBtn5");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CommandTest, ClosingThroughTheTitleBarDoesNotAsk) {
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(CommandTest, AnExceptionOfACommandIsShownAndTheWindowGoesOn) {
    dialogs.FileAnswers = {QStringLiteral("/data/a.xls")};
    workbooks.OnImport = [](const std::u16string&, TCellTable& table, const TImportProgress&) {
        // The import fills a cell and then fails, to show that what it had already written stays
        // in the input table.
        table.SetCells(0, 0, u"written before the failure");
        throw std::runtime_error("Error reading record");
    };
    Click("BitBtn6");
    // The text of a standard exception is shown behind the path of the file being loaded.
    EXPECT_EQ(dialogs.Errors, std::vector<QString>{QStringLiteral("/data/a.xls: Error reading record")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Input().Cells(0, 0), u"written before the failure");
    // A foreign exception shows an empty message.
    dialogs.FileAnswers = {QStringLiteral("/data/b.xls")};
    workbooks.OnImport = [](const std::u16string&, TCellTable&, const TImportProgress&) { throw 42; };
    Click("BitBtn6");
    EXPECT_EQ(dialogs.Errors.size(), 2u);
    EXPECT_EQ(dialogs.Errors.back(), QString());
    // And the window still works.
    Output().SetCells(0, 3, u"");
    // The first cell of the current row was emptied so that the deletion needs no answer.
    Click("BitBtn7");
    EXPECT_EQ(Output().RowCount(), 199);
}

TEST_F(CommandTest, TheOutputTablesPopupMenuOpensWithoutMovingTheCurrentCell) {
    Output().SetCurrentCell(2, 5);
    QWidget* viewport = form->CellGrid2().viewport();
    const QPoint at = form->CellGrid2().CellRect(4, 8).center();
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    EXPECT_EQ(Output().Col(), 2);
    EXPECT_EQ(Output().RowEx(), 5);
    // The press and the menu request are separate events, so the request is sent by hand at the
    // same point. Neither may move the current cell from column 2, row 5 to the cell under the
    // mouse, column 4, row 8.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    auto* menu = Control<QMenu>("PopupMenu1");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_EQ(Output().RowEx(), 5);
}
