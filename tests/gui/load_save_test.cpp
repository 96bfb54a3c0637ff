// Loading a workbook into the input table and saving the output table.
#include <QMimeData>
#include <QProgressDialog>
#include <QThread>
#include <QUrl>
#include <filesystem>

#include "TBridgeWorkbookIO.h"
#include "TTestDoubles.h"
#include "TestFiles.h"

using namespace tower2pad;
using namespace tower2pad::test;

namespace {

// Checks how a workbook gets into the input table and how the output table gets out to a file,
// with the buttons, a drop or the command line as the start. A test first queues the answers to
// the dialogs and sets what the import or export shall do, then triggers the action and reads what
// the doubles recorded: dialogs shown, files passed on, messages and errors. The answers must be
// in place before the click, which uses them up. Tests of failing files build a window of their
// own around another workbook engine and share the same dialogs.
class LoadSaveTest : public FormTest {};

// Fills the table as an import of a sheet using A1:H40 would.
void ImportA1ToH40(const std::u16string&, TCellTable& table, const TImportProgress& progress) {
    TCellTable::TUpdateScope update(table);
    // The old contents go first, then the size is set, so nothing of the former table is left
    // beside the new cells.
    table.ClearAll();
    table.SetColCount(8);
    table.SetRowCount(40);
    for (int r = 0; r < 40; ++r) {
        // Each cell holds its own address, with rows counted from 1: column 7 and row 39 get H40.
        // A test can thus tell from a single cell that the text landed in the right place.
        for (int c = 0; c < 8; ++c) table.SetCells(c, r, QStringLiteral("%1%2").arg(QChar('A' + c)).arg(r + 1).toStdU16String());
        // The callback may be empty. It gets the rows finished and the total, ending with 40 of
        // 40.
        if (progress) progress(static_cast<size_t>(r + 1), 40);
    }
}

}  // namespace

TEST_F(LoadSaveTest, LoadShowsTheOpenDialogAndImportsTheChosenFileIntoTheInputTable) {
    dialogs.FileAnswers = {QStringLiteral("/data/Reactions.xls")};
    workbooks.OnImport = ImportA1ToH40;
    // The click runs the whole load before it returns, so the results can be checked right after
    // it.
    Click("BitBtn6");
    ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.FileDialogs[0].Kind, TFileDialog::TKind::Open);
    EXPECT_EQ(dialogs.FileDialogs[0].Filter, QStringLiteral("xls|*.xls"));
    EXPECT_EQ(dialogs.FileDialogs[0].DefaultExt, QStringLiteral("xls"));
    EXPECT_EQ(workbooks.Imported, std::vector<std::u16string>{u"/data/Reactions.xls"});
    EXPECT_EQ(Input().RowCount(), 40);
    EXPECT_EQ(Input().ColCount(), 8);
    EXPECT_EQ(Input().Cells(0, 0), u"A1");
    EXPECT_EQ(Input().Cells(7, 39), u"H40");
    EXPECT_EQ(form->CellGrid1().Model().rowCount(), 40);  // the view caught up
    // The dialog keeps the file name for next time.
    dialogs.FileAnswers = {std::nullopt};
    Click("BitBtn6");
    EXPECT_EQ(dialogs.FileDialogs[1].FileName, QStringLiteral("/data/Reactions.xls"));
}

TEST_F(LoadSaveTest, CancellingTheOpenDialogLeavesTheInputTableAlone) {
    // One answer for each click: the first loads a file, the second cancels.
    dialogs.FileAnswers = {QStringLiteral("/data/a.xls"), std::nullopt};
    workbooks.OnImport = ImportA1ToH40;
    Click("BitBtn6");
    // The import had put C6 in this cell, so a second import would overwrite the typed text and be
    // noticed.
    Input().SetCells(2, 5, u"typed");
    Click("BitBtn6");
    EXPECT_EQ(workbooks.Imported.size(), 1u);
    EXPECT_EQ(Input().Cells(2, 5), u"typed");
    EXPECT_EQ(Input().RowCount(), 40);
}

TEST_F(LoadSaveTest, AFailedLoadShowsTheMessageAndKeepsTheWindow) {
    // The engine is declared before the window that uses it, so it is destroyed after it.
    TUnavailableWorkbookIO unavailable;
    TForm1 window({.Dialogs = dialogs, .Workbooks = unavailable, .ShowSplash = false});
    window.show();
    dialogs.FileAnswers = {QStringLiteral("/data/a.xls")};
    // The handler is called on this window directly, since it is not the form that the fixture
    // made.
    window.BitBtn6Click();
    EXPECT_EQ(dialogs.Errors,
              std::vector<QString>{QStringLiteral("/data/a.xls: Loading .xls files is not available in this build")});
    EXPECT_TRUE(window.isVisible());
    // The same window goes on to a save, which shows that the failed load left it working, and
    // that loading and saving have messages of their own.
    dialogs.FileAnswers = {QStringLiteral("/data/out.xls")};
    window.BitBtn3Click();
    EXPECT_EQ(dialogs.Errors.back(), QStringLiteral("/data/out.xls: Saving .xls files is not available in this build"));
    EXPECT_TRUE(window.isVisible());
}

// The error box of a failed load or save: the file as chosen, then the
// engine's message (the system's reason for a file that cannot be made).
TEST_F(LoadSaveTest, TheErrorBoxOfAFailedLoadOrSaveNamesTheFile) {
    TBridgeWorkbookIO bridge;
    TForm1 window({.Dialogs = dialogs, .Workbooks = bridge, .ShowSplash = false});
    window.show();
    const QString excel95 = QString::fromStdString(testsupport::DataPath("corpus/excel/AuthorK95.xls"));
    // LoadFile is given the path and needs no dialog, so no file answer is queued here.
    window.LoadFile(excel95);
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0], excel95 + QStringLiteral(": The file \"\" is invalid"));

    const QString missing = QStringLiteral("/no-such-folder/missing.xls");
    dialogs.FileAnswers = {missing};
    window.BitBtn6Click();
    ASSERT_EQ(dialogs.Errors.size(), 2u);
    EXPECT_EQ(dialogs.Errors[1], missing + QStringLiteral(": No such file or directory"));

    // Below a regular file no folder can be made, not even by root.
    const std::string plain = testsupport::TempPath("plain");
    // A regular file takes the place of a folder in the path. Its one byte is compared at the end
    // to show that the failed save did not touch it.
    testsupport::WriteBytes(plain, {'x'});
    const QString out = QString::fromStdString(plain + "/out.xls");
    dialogs.FileAnswers = {out};
    window.BitBtn3Click();
    ASSERT_EQ(dialogs.Errors.size(), 3u);
    EXPECT_EQ(dialogs.Errors[2], out + QStringLiteral(": Not a directory"));
    EXPECT_EQ(testsupport::ReadBytes(plain), std::vector<uint8_t>{'x'});
    std::filesystem::remove(plain);
}

// A formula text that does not parse fails the save with the parser's
// message: the file saved before stays as it was, and the window goes on.
TEST_F(LoadSaveTest, AFormulaThatDoesNotParseFailsTheSaveAndKeepsTheOldFile) {
    TBridgeWorkbookIO bridge;
    TForm1 window({.Dialogs = dialogs, .Workbooks = bridge, .ShowSplash = false});
    window.show();
    TCellTable& output = window.CellGrid2().Table();
    output.SetCells(1, 3, u"12,5");
    // Cells are counted from 0, so column 1 and row 3 is B4 and the formula refers to the number
    // set above it. This first save must succeed to leave a file for the second one to keep.
    output.SetCells(2, 3, u"=B4*2");
    const std::string path = testsupport::TempPath("pad.xls");
    const QString file = QString::fromStdString(path);
    dialogs.FileAnswers = {file};
    window.BitBtn3Click();
    // Without a good first save there would be no old contents to compare with, so the test stops
    // here if it failed.
    ASSERT_TRUE(dialogs.Errors.empty());
    const std::vector<uint8_t> saved = testsupport::ReadBytes(path);

    // The closing bracket is missing, so the formula ends too early.
    output.SetCells(3, 3, u"=SUM(B4");
    dialogs.FileAnswers = {file};
    dialogs.Answers = {mbYes};  // replace the file
    window.BitBtn3Click();
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0], file + QStringLiteral(": Unexpected end of formula: \"=SUM(B4\""));
    // Agreeing to replace the file is not enough to lose it: every byte is still that of the first
    // save.
    EXPECT_EQ(testsupport::ReadBytes(path), saved);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(output.Cells(3, 3), u"=SUM(B4") << "the table is left as it was";
    std::filesystem::remove(path);
}

TEST_F(LoadSaveTest, SaveExportsTheOutputTableToTheChosenFile) {
    // A cancelled dialog is recorded but exports nothing, so its settings can be checked on their
    // own.
    dialogs.FileAnswers = {std::nullopt};
    Click("BitBtn3");
    EXPECT_TRUE(workbooks.Exported.empty());
    ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
    // This refers to an entry of the recorded dialogs, and is read only before the next click adds
    // another.
    const TFileDialog& shown = dialogs.FileDialogs[0];
    EXPECT_EQ(shown.Kind, TFileDialog::TKind::Save);
    EXPECT_TRUE(shown.OverwritePrompt);
    EXPECT_EQ(shown.Filter, QStringLiteral("xls|*.xls"));

    // The row count is changed to 12 so that the export can be recognised as that of the output
    // table.
    Output().SetRowCount(12);
    dialogs.FileAnswers = {QStringLiteral("/data/Pad.xls")};
    Click("BitBtn3");
    ASSERT_EQ(workbooks.Exported.size(), 1u);
    EXPECT_EQ(workbooks.Exported[0].FileName, u"/data/Pad.xls");
    EXPECT_EQ(workbooks.Exported[0].RowCount, 12);
    EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(LoadSaveTest, TheExportsOverwriteQuestionIsAskedThroughTheWindow) {
    std::vector<bool> answers;
    // Stands in for an export that finds the file already there: it puts the name into the
    // question, asks it through the callback and returns the answer as its own result.
    workbooks.OnExport = [&](const TCellTable&, const std::u16string& file, const TOverwriteQuestion& ask) {
        QString question = QString::fromStdU16String(ExportOverwriteMessage);
        question.replace(QStringLiteral("%s"), QString::fromStdU16String(file));
        answers.push_back(ask(question.toStdU16String()));
        return answers.back();
    };
    dialogs.FileAnswers = {QStringLiteral("/data/Pad.xls"), QStringLiteral("/data/Pad.xls")};
    // The first save is refused and the second allowed, so the two answers must come back in this
    // order.
    dialogs.Answers = {mbNo, mbYes};
    Click("BitBtn3");
    Click("BitBtn3");
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("File /data/Pad.xls already exists\rOk to overwrite ?"));
    EXPECT_EQ(dialogs.Messages[0].Type, mtConfirmation);
    EXPECT_EQ(dialogs.Messages[0].Buttons, TMsgDlgButtons{mbYes | mbNo});
}

TEST_F(LoadSaveTest, ALongImportShowsAProgressDialogAndAShortOneDoesNot) {
    // Both values start out as if no dialog had been seen; -1 cannot be mistaken for progress.
    bool shownWhileImporting = false;
    int valueSeen = -1;
    workbooks.OnImport = [&](const std::u16string&, TCellTable& table, const TImportProgress& progress) {
        progress(0, 10);
        // The import holds up the window while it runs, so the dialog can only come up inside a
        // progress call. The first call comes before the wait and the second after it, when enough
        // time has passed for the dialog to show.
        QThread::msleep(650);
        progress(5, 10);
        auto* dialog = form->findChild<QProgressDialog*>();
        shownWhileImporting = dialog && dialog->isVisible();
        if (dialog) valueSeen = dialog->value();
        table.SetCells(0, 0, u"done");
    };
    form->LoadFile(QStringLiteral("/data/big.xls"));
    EXPECT_TRUE(shownWhileImporting);
    // Five of ten steps give 500, which is half of a scale of 1000.
    EXPECT_EQ(valueSeen, 500);
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr);  // gone with the import
    EXPECT_EQ(Input().Cells(0, 0), u"done");

    workbooks.OnImport = [&](const std::u16string& file, TCellTable& table, const TImportProgress& progress) {
        ImportA1ToH40(file, table, progress);
        // The dialog is looked for before the import returns, as it would be gone afterwards in
        // either case.
        shownWhileImporting = form->findChild<QProgressDialog*>() != nullptr;
    };
    form->LoadFile(QStringLiteral("/data/small.xls"));
    EXPECT_FALSE(shownWhileImporting);
}

TEST_F(LoadSaveTest, AWorkbookDroppedOnTheInputTableIsLoaded) {
    workbooks.OnImport = ImportA1ToH40;
    QMimeData data;
    // The events only point to this data, so it has to live until both have been handled.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/Dropped.xls"))});
    // A drop comes after the drag has entered and been accepted.
    const auto dragAndDrop = [&](TCellGrid& grid) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The events go to the viewport, which is the widget that receives drops on a scroll area.
        QApplication::sendEvent(grid.viewport(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &drop);
    };
    dragAndDrop(form->CellGrid1());
    EXPECT_EQ(workbooks.Imported, std::vector<std::u16string>{u"/data/Dropped.xls"});
    EXPECT_EQ(Input().Cells(0, 0), u"A1");
    EXPECT_TRUE(dialogs.FileDialogs.empty());
    // The dropped name is also kept for the open dialog, although no dialog was shown.
    EXPECT_EQ(form->OpenDialog1.FileName, QStringLiteral("/data/Dropped.xls"));

    dragAndDrop(form->CellGrid2());
    EXPECT_EQ(workbooks.Imported.size(), 1u);  // the output table takes no files
}

TEST_F(LoadSaveTest, AFileOnTheCommandLineIsLoadedIntoTheInputTable) {
    workbooks.OnImport = ImportA1ToH40;
    // The first argument is the program's own name, so with nothing after it no file is loaded.
    form->LoadFromArguments({QStringLiteral("tower2pad")});
    EXPECT_TRUE(workbooks.Imported.empty());
    // The space belongs to the file name: an argument is taken as a whole and not split.
    form->LoadFromArguments({QStringLiteral("tower2pad"), QStringLiteral("/data/Tower export.xls")});
    EXPECT_EQ(workbooks.Imported, std::vector<std::u16string>{u"/data/Tower export.xls"});
    EXPECT_EQ(Input().Cells(7, 39), u"H40");
    EXPECT_TRUE(dialogs.FileDialogs.empty());
}
