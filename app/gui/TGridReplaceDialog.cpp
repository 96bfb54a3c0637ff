/*
 * Runs find and replace over a grid from a dialog that stays open beside it. Both buttons end in
 * ReplaceLoop, which reads the controls afresh, starts FSearch if none is running and hands the
 * work to ReplaceFound. FSearch and FFoundAny outlive a click, which is how a search stopped at a
 * prompt resumes at the next one. The option check boxes don't restart it: a changed option
 * applies from the position reached.
 */
#include "TGridReplaceDialog.h"

#include <optional>

#include "TCellGrid.h"
#include "TDialogs.h"
#include "ui_TGridReplaceDialog.h"

namespace tower2pad {

namespace {

void AppendPresets(QComboBox& box, const QStringList& presets) {
    if (presets.isEmpty()) return;
    // The count before adding is the index of the first new entry: with 3 entries present, index 3
    // gets selected. Without presets the current text stays.
    const int first = box.count();
    box.addItems(presets);
    box.setCurrentIndex(first);
}

}  // namespace

QString SearchEndMessage(bool foundAny, const QString& find) {
    const QString lead = foundAny ? QStringLiteral("No more occurrences of text ") : QStringLiteral("Could not find text");
    return lead + QStringLiteral(" \r\"") + find + QLatin1Char('"');
}

TGridReplaceDialog::TGridReplaceDialog(TCellGrid& grid, TDialogs& dialogs, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TGridReplaceDialog>()), FGrid(grid), FDialogs(dialogs) {
    ui->setupUi(this);
    setModal(false);
    // A new text, scope or direction starts the next search from the beginning.
    const auto restart = [this] { FSearch.Reset(); };
    connect(ui->FindText, &QComboBox::editTextChanged, this, restart);
    connect(ui->ReplaceText, &QComboBox::editTextChanged, this, restart);
    for (QRadioButton* button : {ui->DirTopToBottom, ui->DirLeftToRight, ui->DirBottomToTop, ui->DirRightToLeft,
                                 ui->ScopeAll, ui->ScopeColumn, ui->ScopeRow, ui->ScopeSelected})
        connect(button, &QRadioButton::toggled, this, restart);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TGridReplaceDialog::~TGridReplaceDialog() = default;

void TGridReplaceDialog::Execute() {
    AppendPresets(*ui->FindText, FFindPresets);
    AppendPresets(*ui->ReplaceText, FReplacePresets);
    show();
    // Brings a dialog that is already open, perhaps behind another window, to the front.
    raise();
    activateWindow();
}

void TGridReplaceDialog::OkClick() { ReplaceLoop(); }

void TGridReplaceDialog::ReplaceAllClick() {
    // The box stays unticked afterwards, so a later "Ok" also replaces without asking until it is
    // ticked again. A search stopped at a prompt goes on from its position instead of starting
    // over.
    ui->PromptOnReplace->setChecked(false);
    ReplaceLoop();
}

TSearchDirection TGridReplaceDialog::Direction() const {
    if (ui->DirLeftToRight->isChecked()) return TSearchDirection::LeftToRight;
    if (ui->DirBottomToTop->isChecked()) return TSearchDirection::BottomToTop;
    if (ui->DirRightToLeft->isChecked()) return TSearchDirection::RightToLeft;
    // Also the result when no direction button is checked; Scope falls back to all cells in the
    // same way.
    return TSearchDirection::TopToBottom;
}

TSearchScope TGridReplaceDialog::Scope() const {
    if (ui->ScopeColumn->isChecked()) return TSearchScope::CurrentColumn;
    if (ui->ScopeRow->isChecked()) return TSearchScope::CurrentRow;
    if (ui->ScopeSelected->isChecked()) return TSearchScope::SelectedCells;
    return TSearchScope::AllCells;
}

TSearchOptions TGridReplaceDialog::Options() const {
    TSearchOptions o;
    o.CaseSensitive = ui->CaseSensitive->isChecked();
    o.WholeWords = ui->WholeWords->isChecked();
    o.MatchFromFirstChar = ui->MatchFromFirstChar->isChecked();
    o.IgnoreHtmlTags = ui->IgnoreHtmlTags->isChecked();
    o.FindInFixedCells = ui->FindInFixedCells->isChecked();
    return o;
}

// Finds cell after cell, makes each the current cell and replaces in it
// (after a Yes when prompting). Cancel at the prompt stops the loop where it
// is: the next "Ok" goes on from there. Without prompts the table redraws
// once at the end.
void TGridReplaceDialog::ReplaceLoop() {
    TCellTable& table = FGrid.Table();
    const QString find = ui->FindText->currentText();
    const TReplaceText text{find.toStdU16String(), ui->ReplaceText->currentText().toStdU16String(), Options()};
    const bool prompt = ui->PromptOnReplace->isChecked();
    if (!FSearch.Running()) {
        FSearch.Start(table, Scope(), Direction());
        // Cleared only for a new search. A resumed one keeps what earlier clicks found, so the
        // closing message doesn't claim that the text was not found.
        FFoundAny = false;
    }

    TReplaceConfirmation confirm;
    if (prompt) {
        // Stays unset when not prompting. Anything other than Yes or Cancel skips the cell and
        // lets the search go on.
        confirm = [this](int, int) {
            const TMsgDlgBtn answer =
                FDialogs.MessageDlg(QStringLiteral("Replace this occurrence ?"), mtConfirmation, mbYes | mbNo | mbCancel);
            if (answer == mbCancel) return TReplaceAnswer::Stop;
            return answer == mbYes ? TReplaceAnswer::Replace : TReplaceAnswer::Skip;
        };
    }
    // Held in an optional so that it exists only without prompts; with prompts the user has to see
    // each cell as it is asked about.
    std::optional<TCellTable::TUpdateScope> bulk;
    if (!prompt) bulk.emplace(table);
    const TReplaceResult result = ReplaceFound(table, FSearch, text, confirm);
    FFoundAny = FFoundAny || result.Found > 0;
    // Leaves before the reset, which keeps the position for the next click, and shows no end
    // message.
    if (result.Stopped) return;
    FSearch.Reset();
    // Ends the bulk update before the message box opens; otherwise it would last until the user
    // closes the box.
    bulk.reset();
    FDialogs.MessageDlg(SearchEndMessage(FFoundAny, find), mtInformation, mbOK);
}

}  // namespace tower2pad
