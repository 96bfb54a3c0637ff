/*
 * Shows the window's messages and file dialogs with Qt's own boxes, translating the interface's
 * button, type and filter values on the way in and the user's answer on the way out. Each box runs
 * modally over the active window, so a call returns only once the user has answered.
 */
#include "TDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace tower2pad {

namespace {

struct TButtonMap {
    TMsgDlgBtn Button;
    QMessageBox::StandardButton Qt;
};

// Read in both directions by MessageDlg: to add the requested buttons and to turn the pressed one
// back.
constexpr TButtonMap Buttons[] = {
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
};

struct TTypeLook {
    QMessageBox::Icon Icon;
    const char* Title;
};

TTypeLook LookOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return {QMessageBox::Warning, "Warning"};
        case mtError: return {QMessageBox::Critical, "Error"};
        case mtInformation: return {QMessageBox::Information, "Information"};
        case mtConfirmation: return {QMessageBox::Question, "Confirm"};
    }
    return {QMessageBox::NoIcon, ""};
}

}  // namespace

// Takes the parts in pairs: "xls|*.xls" becomes "xls (*.xls)", and a pattern "*.a;*.b" becomes
// "*.a *.b", as Qt separates patterns by spaces. A last part without a partner is dropped.
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filters;
}

QString MessageText(const QString& text) {
    QString shown = text;
    // CR LF must go first; otherwise the next step would turn each pair into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TMsgDlgBtn TQtDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    const TTypeLook look = LookOf(type);
    QMessageBox box(look.Icon, QString::fromLatin1(look.Title), MessageText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const TButtonMap& b : Buttons)
        if (buttons & b.Button) box.addButton(b.Qt);
    box.exec();
    // Without a clicked button this gives NoButton, which is not in the map, so the result is
    // mbNone.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const TButtonMap& b : Buttons)
        if (b.Qt == pressed) return b.Button;
    return mbNone;
}

// A Qt save dialog only accepts files in existing folders and has no
// read-only box, so PathMustExist and HideReadOnly hold by themselves.
bool TQtDialogs::Execute(TFileDialog& dialog) {
    const bool save = dialog.Kind == TFileDialog::TKind::Save;
    QFileDialog box(QApplication::activeWindow());
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setNameFilters(NameFilters(dialog.Filter));
    box.setDefaultSuffix(dialog.DefaultExt);
    box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.OverwritePrompt);
    // Opens in the folder of the last chosen file with its name filled in.
    if (!dialog.FileName.isEmpty()) {
        const QFileInfo last(dialog.FileName);
        box.setDirectory(last.absolutePath());
        box.selectFile(last.fileName());
    }
    // On cancel the dialog's FileName stays as it was, so the earlier choice is kept.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = box.selectedFiles().constFirst();
    return true;
}

void TQtDialogs::ShowException(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), MessageText(message));
}

}  // namespace tower2pad
