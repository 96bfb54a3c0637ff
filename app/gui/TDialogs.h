// The questions, messages and file dialogs of the window. The window asks
// through this interface only, so that tests can answer in place of a user.
#pragma once

#include <QString>

namespace tower2pad {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

enum TMsgDlgBtn : unsigned { mbNone = 0, mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3 };
using TMsgDlgButtons = unsigned;  // TMsgDlgBtn values or-ed together

// A file open or save dialog with its settings; FileName keeps the last
// chosen file.
struct TFileDialog {
    enum class TKind { Open, Save };

    TKind Kind = TKind::Open;
    QString Filter;      // "shown name|pattern" pairs, separated by '|'
    QString DefaultExt;  // appended to a name typed without one
    bool OverwritePrompt = false;  // ask before choosing an existing file
    bool PathMustExist = false;
    bool HideReadOnly = false;
    QString FileName;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // A modal message box; returns the button pressed (mbNone when closed
    // otherwise). In texts, CR starts a new line.
    virtual TMsgDlgBtn MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;

    // Shows the file dialog modally; true when the user chose a file, which
    // is then in dialog.FileName.
    virtual bool Execute(TFileDialog& dialog) = 0;

    // The error box that reports a failed command.
    virtual void ShowException(const QString& message) = 0;
};

// The dialogs of the desktop, parented to the active window.
class TQtDialogs final : public TDialogs {
public:
    TMsgDlgBtn MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    bool Execute(TFileDialog& dialog) override;
    void ShowException(const QString& message) override;
};

// A "name|pattern|name|pattern" filter as Qt name filters, "name (pattern)".
QStringList NameFilters(const QString& filter);

// Message text with CR LF and lone CR turned into the line feeds Qt breaks at.
QString MessageText(const QString& text);

}  // namespace tower2pad
