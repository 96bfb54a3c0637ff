// The modeless find-and-replace dialog bound to a grid. Each opening
// appends the dialog's preset texts to its two drop-down lists and selects
// the first of them; "Ok" and "Replace all" replace in every matching cell
// of the scope, "Cancel" closes the dialog.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

#include "TTextReplace.h"

namespace Ui {
class TGridReplaceDialog;
}

namespace tower2pad {

class TCellGrid;
class TDialogs;

class TGridReplaceDialog : public QDialog {
    Q_OBJECT

public:
    TGridReplaceDialog(TCellGrid& grid, TDialogs& dialogs, QWidget* parent = nullptr);
    ~TGridReplaceDialog() override;

    void SetFindPresets(const QStringList& presets) { FFindPresets = presets; }
    void SetReplacePresets(const QStringList& presets) { FReplacePresets = presets; }

    // Shows the dialog without waiting for it.
    void Execute();

public slots:
    void OkClick();
    void ReplaceAllClick();

private:
    void ReplaceLoop();
    TSearchDirection Direction() const;
    TSearchScope Scope() const;
    TSearchOptions Options() const;

    std::unique_ptr<Ui::TGridReplaceDialog> ui;
    TCellGrid& FGrid;
    TDialogs& FDialogs;
    QStringList FFindPresets;
    QStringList FReplacePresets;
    TGridSearch FSearch;
    bool FFoundAny = false;  // in the search under way
};

// The end-of-search message: "Could not find text" when nothing was found
// at all, else "No more occurrences of text ", then " \r" and the quoted
// text to find.
QString SearchEndMessage(bool foundAny, const QString& find);

}  // namespace tower2pad
