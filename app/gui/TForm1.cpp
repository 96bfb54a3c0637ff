/*
 * Runs the main window, whose work flows from one grid to the other: a workbook is loaded into
 * CellGrid1, ConvertTables works between the two tables, and CellGrid2 is edited and saved. The
 * button handlers do their work inside RunCommand, so a failure ends in an error box. Questions
 * and file choices go through FDialogs and workbook files through FWorkbooks, both supplied by the
 * caller.
 */
#include "TForm1.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "TApplication.h"
#include "TCellGrid.h"
#include "TConversion.h"
#include "TFileFailure.h"
#include "TFonts.h"
#include "TGridReplaceDialog.h"
#include "TImportProgressDialog.h"
#include "TSplashScreen.h"
#include "ui_TForm1.h"

namespace tower2pad {

namespace {

constexpr int CopiedColumns = 6;  // insert below with copying: columns 0 to 5

// The layout selector is the combo box: an entry is selected only while the
// edit field shows its text exactly.
class TComboLayoutSelector final : public TLayoutSelector {
public:
    explicit TComboLayoutSelector(const QComboBox& box) : FBox(box) {}
    // Gives -1 when the text in the edit field matches no entry, including one that differs only
    // in case.
    int ItemIndex() const override {
        return FBox.findText(FBox.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }

private:
    const QComboBox& FBox;
};

TFileDialog WorkbookDialog(TFileDialog::TKind kind) {
    TFileDialog dialog;
    dialog.Kind = kind;
    dialog.Filter = QStringLiteral("xls|*.xls");
    dialog.DefaultExt = QStringLiteral("xls");
    if (kind == TFileDialog::TKind::Save) {
        dialog.OverwritePrompt = true;
        dialog.PathMustExist = true;
        dialog.HideReadOnly = true;
    }
    return dialog;
}

}  // namespace

TForm1::TForm1(const TFormServices& services, QWidget* parent)
    : QWidget(parent),
      OpenDialog1(WorkbookDialog(TFileDialog::TKind::Open)),
      SaveDialog3(WorkbookDialog(TFileDialog::TKind::Save)),
      ui(std::make_unique<Ui::TForm1>()),
      FDialogs(services.Dialogs),
      FWorkbooks(services.Workbooks) {
    // Must come first: the grids, labels and actions used below exist only after setupUi.
    ui->setupUi(this);
    // The flags are listed one by one to leave out the maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont face = font();
    AddSansSerifFallback(face);
    setFont(face);
    ui->Label8->setText(QStringLiteral("tower2pad  %1  v%2").arg(QStringLiteral(TOWER2PAD_RELEASE_YEAR),
                                                                 QStringLiteral(TOWER2PAD_VERSION)));

    // The three dialogs differ only in their presets, and all of them work on CellGrid2.
    GridReplaceDialog1 = MakeReplaceDialog("GridReplaceDialog1", RemoveStarPreset);
    GridReplaceDialog2 = MakeReplaceDialog("GridReplaceDialog2", RemoveBarPreset);
    GridReplaceDialog3 = MakeReplaceDialog("GridReplaceDialog3", RemoveBarDashPreset);

    PopupMenu1 = std::make_unique<QMenu>(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui->N3);
    // For a scroll area Qt reports the point in viewport coordinates, so it is the viewport that
    // maps it to the screen.
    connect(ui->CellGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ui->CellGrid2->viewport()->mapToGlobal(at)); });
    connect(ui->CellGrid1, &TCellGrid::FileDropped, this, &TForm1::LoadFile);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (services.ShowSplash) {
        SplashScreen1 = std::make_unique<TSplashScreen>();
        SplashScreen1->Start();
    }
}

// Defined here, where the types held by the unique_ptr members are complete and can be deleted.
TForm1::~TForm1() = default;

// An empty replacement is no preset: the field keeps what it holds.
std::unique_ptr<TGridReplaceDialog> TForm1::MakeReplaceDialog(const char* name, const TReplacePreset& preset) {
    const auto text = [](std::u16string_view t) { return QString::fromStdU16String(std::u16string(t)); };
    // The dialog has both an owner and a Qt parent. This is no double delete: the window's members
    // are destroyed before its QWidget base, and a deleted dialog removes itself from its parent's
    // children.
    auto dialog = std::make_unique<TGridReplaceDialog>(*ui->CellGrid2, FDialogs, this);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->SetFindPresets({text(preset.Find)});
    if (!preset.Replacement.empty()) dialog->SetReplacePresets({text(preset.Replacement)});
    return dialog;
}

TCellGrid& TForm1::CellGrid1() { return *ui->CellGrid1; }
TCellGrid& TForm1::CellGrid2() { return *ui->CellGrid2; }

// Catches everything a command throws, since exceptions must not pass through Qt's event loop.
// Calls may nest: in BitBtn6Click a failed load is already reported by the inner call in LoadFile,
// and the outer one sees nothing.
template <class F>
void TForm1::RunCommand(F&& command) {
    try {
        std::forward<F>(command)();
    } catch (...) {
        FDialogs.ShowException(CurrentExceptionMessage());
    }
}

// --- Load and Save ------------------------------------------------------------------
// A failed load or save names its file in the error box.

void TForm1::BitBtn6Click() {
    RunCommand([this] {
        if (FDialogs.Execute(OpenDialog1)) LoadFile(OpenDialog1.FileName);
    });
}

void TForm1::LoadFile(const QString& fileName) {
    // Files that were dropped or named as arguments are remembered too, so the next open dialog
    // starts at them, even if the load fails.
    OpenDialog1.FileName = fileName;
    RunCommand([&] {
        // Lives inside the command, so an exception destroys the progress dialog before RunCommand
        // shows the error box.
        TImportProgressDialog progress(this, fileName);
        const std::u16string file = fileName.toStdU16String();
        NamingTheFile(file, [&] { FWorkbooks.Import(file, ui->CellGrid1->Table(), progress.Callback()); });
    });
}

void TForm1::LoadFromArguments(const QStringList& arguments) {
    // The first argument is the program itself; further files after the second entry are ignored.
    if (arguments.size() > 1) LoadFile(arguments.at(1));
}

void TForm1::BitBtn3Click() {
    RunCommand([this] {
        if (!FDialogs.Execute(SaveDialog3)) return;
        const std::u16string file = SaveDialog3.FileName.toStdU16String();
        // Handed to Export for questions it has to put to the user while saving. Closing the box
        // without an answer gives mbNone and so counts as no.
        const TOverwriteQuestion confirm = [this](const std::u16string& question) {
            return FDialogs.MessageDlg(QString::fromStdU16String(question), mtConfirmation, mbYes | mbNo) == mbYes;
        };
        NamingTheFile(file, [&] { return FWorkbooks.Export(ui->CellGrid2->Table(), file, confirm); });
    });
}

// --- the table commands -------------------------------------------------------------

void TForm1::BitBtn4Click() {
    RunCommand([this] {
        // The selector only refers to the combo box and lasts for this one call.
        ConvertTables(TComboLayoutSelector(*ui->ComboBox1), ui->CellGrid1->Table(), ui->CellGrid2->Table());
    });
}

void TForm1::BitBtn10Click() {
    RunCommand([this] { ui->CellGrid1->SortByColumn(0); });
}

void TForm1::BitBtn1Click() {
    RunCommand([this] { GridReplaceDialog1->Execute(); });
}

void TForm1::BitBtn2Click() {
    RunCommand([this] { GridReplaceDialog2->Execute(); });
}

void TForm1::BitBtn11Click() {
    RunCommand([this] { GridReplaceDialog3->Execute(); });
}

// Only the current row's first cell decides whether to ask, however many
// rows are selected.
void TForm1::BitBtn7Click() {
    RunCommand([this] {
        TCellGrid& grid = *ui->CellGrid2;
        // A row whose first cell is empty is removed without a question.
        const bool empty = grid.Table().Cells(0, grid.RowEx()).empty();
        if (empty || FDialogs.MessageDlg(QStringLiteral("Delete row?"), mtConfirmation, mbYes | mbNo) == mbYes)
            grid.RemoveSelectedRows();
    });
}

void TForm1::BitBtn9Click() {
    // Inserts at the current row's own index, whereas InsertBelow uses the index after it.
    RunCommand([this] { ui->CellGrid2->InsertRows(ui->CellGrid2->RowEx(), 1); });
}

// Has no RunCommand of its own, so that an error also stops the rest of the calling command. The
// row is read before the insertion, so the new row's index does not depend on what inserting does
// to the current row.
void TForm1::InsertBelow() {
    TCellGrid& grid = *ui->CellGrid2;
    const int row = grid.RowEx();
    grid.InsertRows(row + 1, 1);
    grid.SetRowEx(row + 1);
}

void TForm1::BitBtn8Click() {
    RunCommand([this] { InsertBelow(); });
}

void TForm1::N3Click() {
    RunCommand([this] {
        InsertBelow();
        TCellTable& table = ui->CellGrid2->Table();
        // InsertBelow has made the new row current, so the source is the row above it: with row 4
        // current before, columns 0 to 5 of row 4 are copied into row 5.
        const int row = table.RowEx();
        for (int col = 0; col < CopiedColumns; ++col) table.SetCells(col, row, table.Cells(col, row - 1));
    });
}

void TForm1::BitBtn12Click() {
    RunCommand([this] { ui->CellGrid2->CopySelectionToClipboard(); });
}

void TForm1::BitBtn5Click() {
    RunCommand([this] {
        if (FDialogs.MessageDlg(QStringLiteral("Exit?"), mtConfirmation, mbYes | mbNo) == mbYes) close();
    });
}

}  // namespace tower2pad
