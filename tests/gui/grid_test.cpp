// The table control: drawing, selecting, editing and scrolling.
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>

#include "TFonts.h"
#include "TTestDoubles.h"

using namespace tower2pad;
using namespace tower2pad::test;

namespace {

// A grid of the window's input table shape, shown at the window's size.
class GridTest : public ::testing::Test {
protected:
    // Makes a new grid and drops the one before, so a test can call it again for another shape. It
    // returns void because the ASSERT macros leave the function with a plain return.
    void Build(bool editing, bool focusSelected, int rows = 200) {
        grid = std::make_unique<TCellGrid>();
        grid->setColCount(10);
        grid->setRowCount(rows);
        grid->setFixedCols(2);
        grid->setFixedRows(3);
        grid->setEditing(editing);
        grid->setDrawFocusSelected(focusSelected);
        grid->resize(538, 581);
        grid->show();
        // The window must be exposed before its picture is taken and active before setFocus can
        // give the grid the keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
        QApplication::processEvents();
    }

    // Each test starts with the editable table, which does not draw its focused cell as selected;
    // tests that need another shape call Build again.
    void SetUp() override { Build(true, false); }

    QWidget* Viewport() { return grid->viewport(); }
    QPoint CentreOf(int col, int row) { return grid->CellRect(col, row).center(); }
    QImage Picture() { return Viewport()->grab().toImage(); }
    QColor PixelIn(const QImage& image, int col, int row) {
        const QRect r = grid->CellRect(col, row);
        return image.pixelColor(r.left() + 1, r.bottom() - 2);  // below the text, inside the grid lines
    }

    std::unique_ptr<TCellGrid> grid;
};

}  // namespace

TEST_F(GridTest, CellsAreSixtyFourByTwentyTwoAndHeadersAreDrawnAsHeaders) {
    EXPECT_EQ(grid->CellRect(0, 0), QRect(0, 0, 64, 22));
    // No header offset has to be added while the grid is unscrolled: three columns of 64 give 192
    // and five rows of 22 give 110.
    EXPECT_EQ(grid->CellRect(3, 5), QRect(192, 110, 64, 22));
    const QImage picture = Picture();
    const QColor face = ToQColor(grid->Table().Appearance().FixedColor);
    EXPECT_EQ(PixelIn(picture, 0, 0), face);
    EXPECT_EQ(PixelIn(picture, 5, 1), face);  // header row
    EXPECT_EQ(PixelIn(picture, 1, 8), face);  // header column
    EXPECT_EQ(PixelIn(picture, 4, 8), QColor(Qt::white));
    // The first cell covers pixels 0 to 63 and its grid line takes the last of them.
    EXPECT_EQ(picture.pixelColor(63, 10), QColor(Qt::black));  // the header's grid line
}

TEST_F(GridTest, HeaderCellsAreNeitherSelectableNorEditable) {
    TCellGridModel& model = grid->Model();
    // The model's index takes the row first, while the table's calls take the column first. This
    // is row 1, a header row, and the next one is column 1, a header column.
    EXPECT_FALSE(model.flags(model.index(1, 4)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model.flags(model.index(6, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(6, 4)) & Qt::ItemIsEditable);
    // A body cell is made current first, so that a click on a header that moved it would show
    // below.
    grid->Table().SetCurrentCell(4, 6);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CentreOf(4, 1));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CentreOf(0, 9));
    EXPECT_EQ(grid->Table().Col(), 4);
    EXPECT_EQ(grid->RowEx(), 6);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CentreOf(1, 1));
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(GridTest, DraggingSelectsARectangleAndShiftClickExtendsIt) {
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(2, 4));
    QTest::mouseMove(Viewport(), CentreOf(3, 5));
    QTest::mouseMove(Viewport(), CentreOf(4, 6));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CentreOf(4, 6));
    // The rectangle is left, top, right, bottom. The press fixes one corner and the current cell
    // goes with the mouse to the other.
    EXPECT_EQ(grid->Table().Selection(), (TGridRect{2, 4, 4, 6}));
    EXPECT_EQ(grid->Table().Col(), 4);
    EXPECT_EQ(grid->RowEx(), 6);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, CentreOf(5, 3));
    // The anchor is still the pressed cell, column 2 and row 4; with the click at column 5 and row
    // 3 the corners are sorted again into left, top, right and bottom.
    EXPECT_EQ(grid->Table().Selection(), (TGridRect{2, 3, 5, 4}));
    // Dragging over the headers keeps the selection out of them.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(3, 5));
    QTest::mouseMove(Viewport(), CentreOf(0, 0));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CentreOf(0, 0));
    // The end of the drag at column 0 and row 0 is pulled back to the first body cell, column 2
    // and row 3, while the anchor stays at column 3 and row 5.
    EXPECT_EQ(grid->Table().Selection(), (TGridRect{2, 3, 3, 5}));
    // The selection model follows the table.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 2 * 3);
    EXPECT_EQ(grid->currentIndex(), grid->Model().index(3, 2));
}

TEST_F(GridTest, KeysMoveTheCurrentCellAndShiftExtendsTheSelection) {
    grid->Table().SetCurrentCell(2, 3);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->Table().Col(), 3);
    EXPECT_EQ(grid->RowEx(), 4);
    // Shift leaves the anchor at column 3 and row 4, where the two plain moves ended, and takes
    // the other corner to column 4 and row 5.
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->Table().Selection(), (TGridRect{3, 4, 4, 5}));
    // The selection ends at row 5, two rows below the first body row, so three presses are enough
    // to run into the headers.
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);  // stops below the header rows
    EXPECT_EQ(grid->RowEx(), 3);
    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Table().Col(), 9);
    EXPECT_EQ(grid->RowEx(), 199);
    QTest::keyClick(grid.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Table().Col(), 2);
    EXPECT_EQ(grid->RowEx(), 3);
    QTest::keyClick(grid.get(), Qt::Key_PageDown);
    // The length of a page follows the viewport height, which the scroll bars also affect, so only
    // a lower bound is checked.
    EXPECT_GT(grid->RowEx(), 15);
}

TEST_F(GridTest, TheInputTableEditsInPlace) {
    grid->Table().SetCurrentCell(3, 5);
    // This call takes the text apart from the key code, so a Cyrillic letter can be typed whatever
    // key is named.
    QTest::sendKeyEvent(QTest::Click, grid.get(), Qt::Key_A, QStringLiteral("Ж"), Qt::NoModifier);
    ASSERT_TRUE(grid->IsEditing());
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor is one pixel smaller at the right and at the bottom, which leaves the cell's grid
    // lines uncovered.
    EXPECT_EQ(editor->geometry(), grid->CellRect(3, 5).adjusted(0, 0, -1, -1));
    // The key that opens the editor is also its first text, so the keystroke is not lost.
    EXPECT_EQ(editor->text(), QStringLiteral("Ж"));
    QTest::keyClicks(editor, QStringLiteral("15"));
    EXPECT_EQ(editor->text(), QStringLiteral("Ж15"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit may come only after the key event has returned, so events are processed until
    // editing is over; reading the cell earlier could give the old text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid->IsEditing(); }));  // the editor commits on its way out
    EXPECT_EQ(grid->Table().Cells(3, 5), u"Ж15");

    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CentreOf(3, 5));
    // The editor is looked up again, as the pointer from the first edit may no longer be valid.
    // Opened by a double click, it starts with the text of the cell.
    editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Ж15"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(grid->Table().Cells(3, 5), u"Ж15");
}

TEST_F(GridTest, TheOutputTableIsNotEditedInPlaceAndDrawsItsFocusedCellSelected) {
    grid->Table().SetCurrentCell(3, 5);
    const QImage input = Picture();
    EXPECT_EQ(PixelIn(input, 3, 5), QColor(Qt::white));  // focused but drawn in its own colours

    // The second grid has editing off and the focused cell drawn selected. Typing, F2 and a double
    // click are then tried in turn, and none of them may open an editor or change the cell.
    Build(false, true);
    grid->Table().SetCurrentCell(3, 5);
    QTest::keyClicks(grid.get(), QStringLiteral("x"));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CentreOf(3, 5));
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(grid->Table().Cells(3, 5), u"");
    const QImage output = Picture();
    EXPECT_EQ(PixelIn(output, 3, 5), grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(PixelIn(output, 4, 5), QColor(Qt::white));
}

TEST_F(GridTest, MergedRangesAreDrawnAsOneCell) {
    TCellTable& t = grid->Table();
    t.SetCells(2, 4, u"merged");
    // Column, row, then the number of columns and rows: columns 2 to 4 and rows 4 and 5. Asking
    // for any covered cell gives the whole range, 3 * 64 by 2 * 22 pixels.
    t.Merge(2, 4, 3, 2);
    EXPECT_EQ(grid->CellRect(3, 5), QRect(128, 88, 192, 44));
    EXPECT_EQ(grid->visualRect(grid->Model().index(5, 4)), QRect(128, 88, 192, 44));
    const QImage picture = Picture();
    // No grid line inside the range.
    EXPECT_EQ(picture.pixelColor(191, 100), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(250, 109), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(319, 100), QColor(0xC0, 0xC0, 0xC0));
}

// A picture is drawn from the top-left corner of its cell, stretched to
// the size it is shown at, over the grid lines of the cells it covers; data
// that does not decode draws nothing.
TEST_F(GridTest, PicturesAreDrawnOverTheCellsAtTheirShownSize) {
    // The picture is encoded in memory, and being only 2 by 2 pixels it must be stretched to fill
    // the 100 by 30 it is shown at.
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    TCellTable& t = grid->Table();
    t.SetPicture(4, 5, {TPictureKind::Png, std::vector<std::uint8_t>(png.begin(), png.end()), 100, 30});
    // Three bytes that are no PNG image stand for data that cannot be decoded.
    t.SetPicture(4, 8, {TPictureKind::Png, {1, 2, 3}, 100, 30});
    QApplication::processEvents();
    const QImage picture = Picture();
    const QRect cell = grid->CellRect(4, 5);
    EXPECT_EQ(picture.pixelColor(cell.topLeft()), QColor(Qt::red));
    // The last pixel of the shown size lies in the next column and the next row, as the cell
    // itself is only 64 by 22. The checks at 101 and 31 lie just outside it.
    EXPECT_EQ(picture.pixelColor(cell.left() + 99, cell.top() + 29), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(cell.right(), cell.top() + 10), QColor(Qt::red)) << "over the grid line";
    EXPECT_EQ(picture.pixelColor(cell.left() + 101, cell.top() + 10), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(cell.left() + 10, cell.top() + 31), QColor(Qt::white));
    EXPECT_EQ(PixelIn(picture, 4, 8), QColor(Qt::white)) << "nothing for data that does not decode";
    t.RemovePicture(4, 5);
    QApplication::processEvents();
    EXPECT_EQ(Picture().pixelColor(cell.topLeft() + QPoint(10, 10)), QColor(Qt::white));
}

TEST_F(GridTest, AFullSheetScrollsWithItsHeaderRowsAndColumnsInPlace) {
    Build(true, false, 65536);
    TCellTable& t = grid->Table();
    {
        // The block ends the update scope before the scroll bar and the picture are looked at.
        TCellTable::TUpdateScope update(t);
        for (int r = 0; r < 65536; ++r) t.SetCells(0, r, U(std::to_string(r)));
        for (int c = 0; c < 10; ++c) t.SetCells(c, 0, U("H" + std::to_string(c)));
    }
    QScrollBar* bar = grid->verticalScrollBar();
    // The bar counts rows, not pixels: its range is the 65533 body rows less those that fit in the
    // view.
    EXPECT_GT(bar->maximum(), 65000);
    t.SetRowEx(65535);
    EXPECT_EQ(grid->Geometry().LastVisibleRow(Viewport()->height()), 65535);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The header rows and columns have not moved.
    EXPECT_EQ(grid->CellRect(4, 0).top(), 0);
    EXPECT_EQ(grid->CellRect(0, 65535).left(), 0);
    EXPECT_EQ(grid->indexAt(QPoint(5, 5)), grid->Model().index(0, 0));
    const QImage picture = Picture();
    EXPECT_EQ(PixelIn(picture, 5, 0), ToQColor(t.Appearance().FixedColor));

    bar->setValue(30000);
    // The bar's value is counted from the first body row, so 30000 means row 30003 below the three
    // header rows.
    EXPECT_EQ(grid->Geometry().TopRow(), 30003);
    // Going from a cell to its centre and back must give the same cell, also far down the sheet.
    EXPECT_EQ(grid->indexAt(CentreOf(4, 30003)), grid->Model().index(30003, 4));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(2, 30005));
    QTest::mouseMove(Viewport(), CentreOf(5, 30010));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CentreOf(5, 30010));
    EXPECT_EQ(t.Selection(), (TGridRect{2, 30005, 5, 30010}));
    // The new row goes in below the top row, which is 30003, so the rows above it keep their
    // place.
    grid->InsertRows(30005, 1);
    EXPECT_EQ(grid->RowCount(), 65537);
    EXPECT_EQ(grid->Geometry().TopRow(), 30003);  // an insertion does not scroll
}

TEST_F(GridTest, DraggingBelowTheViewScrollsOn) {
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(2, 4));
    QTest::mouseMove(Viewport(), QPoint(100, Viewport()->height() + 20));
    // There is no further mouse move: the grid has to scroll by itself while the button is held
    // outside the view. Waiting for a row above 6 also takes the pressed row 4 out of sight.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->Geometry().TopRow() > 6; }));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(100, Viewport()->height() + 20));
    const int top = grid->Geometry().TopRow();
    // This wait gives a scroll step still pending a chance to show itself before the top row is
    // compared.
    QTest::qWait(150);
    EXPECT_EQ(grid->Geometry().TopRow(), top);  // stops with the button
    // The anchor is kept as a row number, so it stays at the pressed row although that row has
    // scrolled away, while the current cell moves along with the view.
    EXPECT_EQ(grid->Table().AnchorRow(), 4);
    EXPECT_GT(grid->RowEx(), top);
}

TEST_F(GridTest, CopiesItsSelectionAsUnicodeTextOnly) {
    TCellTable& t = grid->Table();
    t.SetCells(2, 3, u"Опора");
    t.SetCells(3, 3, u"1");
    t.SetCells(2, 4, u"2");
    t.SetCells(3, 4, u"3");
    t.SelectRange(2, 3, 3, 4);
    QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Cells are parted by a tab, and each row ends in a carriage return and line feed, the last
    // one too.
    EXPECT_EQ(data->text(), QStringLiteral("Опора\t1\r\n2\t3\r\n"));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(GridTest, AcceptsDroppedWorkbooksOnly) {
    grid->setAcceptFileDrops(true);
    QSignalSpy dropped(grid.get(), &TCellGrid::FileDropped);
    // Sends the drag and then the drop, and returns whether the drag was accepted. The drop is
    // sent even after a refusal, so the grid has to turn away unsuitable files at the drop as
    // well.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(CentreOf(4, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropEvent(CentreOf(4, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &dropEvent);
        return accepted;
    };
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))}));
    // The ending fits, but the address is not a local file.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.xls"))}));
    EXPECT_EQ(dropped.count(), 0);
    // One workbook among the files is enough, and the case of its ending does not matter. The
    // signal carries the workbook's path and not that of the text file before it.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/Reactions.XLS"))}));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toString(), QStringLiteral("/tmp/Reactions.XLS"));
    grid->setAcceptFileDrops(false);
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QStringLiteral("/tmp/b.xls"))}));
    EXPECT_EQ(dropped.count(), 1);
}
