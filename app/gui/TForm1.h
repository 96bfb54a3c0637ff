// The main window: the input table on the left, the output table on the
// right, the layout selector above them and the command buttons at the
// right edge. Its controls come from the form description TForm1.ui; each
// command is the click handler named after its control. Questions, messages
// and file dialogs go through TDialogs, workbook files through TWorkbookIO.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "TDialogs.h"
#include "TTextReplace.h"
#include "TWorkbookIO.h"

class QMenu;

namespace Ui {
class TForm1;
}

namespace tower2pad {

class TCellGrid;
class TGridReplaceDialog;
class TSplashScreen;

struct TFormServices {
    TDialogs& Dialogs;
    TWorkbookIO& Workbooks;
    bool ShowSplash = true;
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(const TFormServices& services, QWidget* parent = nullptr);
    ~TForm1() override;

    TCellGrid& CellGrid1();
    TCellGrid& CellGrid2();

    // Imports a workbook file into the input table: the Load command once a
    // file is chosen, and what a file given on the command line or dropped
    // on the input table gets.
    void LoadFile(const QString& fileName);
    // Loads the file named first on the command line, when there is one.
    void LoadFromArguments(const QStringList& arguments);

    // The file dialogs of Load and Save; they keep their last file name.
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog3;

public slots:
    void BitBtn6Click();   // Load
    void BitBtn3Click();   // Save
    void BitBtn4Click();   // Convert
    void BitBtn10Click();  // Sort
    void BitBtn1Click();   // Remove *
    void BitBtn2Click();   // Remove |
    void BitBtn11Click();  // Remove |-
    void BitBtn7Click();   // Delete Row
    void BitBtn9Click();   // Insert Above
    void BitBtn8Click();   // Insert Below
    void N3Click();        // Insert below with copying
    void BitBtn12Click();  // Copy
    void BitBtn5Click();   // Exit

private:
    // Runs a command; an exception it raises is shown in the error box.
    template <class F>
    void RunCommand(F&& command);
    void InsertBelow();
    std::unique_ptr<TGridReplaceDialog> MakeReplaceDialog(const char* name, const TReplacePreset& preset);

    std::unique_ptr<Ui::TForm1> ui;
    TDialogs& FDialogs;
    TWorkbookIO& FWorkbooks;
    std::unique_ptr<TGridReplaceDialog> GridReplaceDialog1;
    std::unique_ptr<TGridReplaceDialog> GridReplaceDialog2;
    std::unique_ptr<TGridReplaceDialog> GridReplaceDialog3;
    std::unique_ptr<QMenu> PopupMenu1;
    std::unique_ptr<TSplashScreen> SplashScreen1;
};

}  // namespace tower2pad
