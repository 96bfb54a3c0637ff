// Test doubles of the window's dialogs and workbook files, and a fixture
// with the main window.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TCellGrid.h"
#include "TDialogs.h"
#include "TForm1.h"
#include "TWorkbookIO.h"

namespace tower2pad::test {

inline std::u16string U(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }
inline std::string N(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Answers questions from a script and records everything it was shown.
class TFakeDialogs final : public TDialogs {
public:
    struct TMessage {
        QString Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };

    std::vector<TMessage> Messages;
    std::deque<TMsgDlgBtn> Answers;  // an unscripted question fails the test
    std::function<void()> OnMessage;  // runs when a question is asked, before it is answered

    std::vector<TFileDialog> FileDialogs;           // the settings each dialog was shown with
    std::deque<std::optional<QString>> FileAnswers;  // nothing: the user cancels
    std::vector<QString> Errors;

    TMsgDlgBtn MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
        Messages.push_back({text, type, buttons});
        if (OnMessage) OnMessage();
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return mbNone;
        }
        const TMsgDlgBtn answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    bool Execute(TFileDialog& dialog) override {
        FileDialogs.push_back(dialog);
        if (FileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return false;
        }
        const std::optional<QString> answer = FileAnswers.front();
        FileAnswers.pop_front();
        if (!answer) return false;
        dialog.FileName = *answer;
        return true;
    }

    void ShowException(const QString& message) override { Errors.push_back(message); }
};

// Stands for the workbook bridges: each call runs the test's function.
class TFakeWorkbookIO final : public TWorkbookIO {
public:
    struct TExportCall {
        std::u16string FileName;
        int RowCount;
    };

    std::function<void(const std::u16string&, TCellTable&, const TImportProgress&)> OnImport;
    std::function<bool(const TCellTable&, const std::u16string&, const TOverwriteQuestion&)> OnExport;
    std::vector<std::u16string> Imported;
    std::vector<TExportCall> Exported;

    void Import(const std::u16string& fileName, TCellTable& table, const TImportProgress& progress) override {
        Imported.push_back(fileName);
        if (OnImport) OnImport(fileName, table, progress);
    }

    bool Export(const TCellTable& table, const std::u16string& fileName,
                const TOverwriteQuestion& confirmOverwrite) override {
        Exported.push_back({fileName, table.RowCount()});
        return OnExport ? OnExport(table, fileName, confirmOverwrite) : true;
    }
};

// The main window with the test doubles, shown on the offscreen screen.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(TFormServices{.Dialogs = dialogs, .Workbooks = workbooks, .ShowSplash = false});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override {
        form.reset();
        EXPECT_TRUE(dialogs.Answers.empty()) << "questions scripted but never asked";
    }

    TCellTable& Input() { return form->CellGrid1().Table(); }
    TCellTable& Output() { return form->CellGrid2().Table(); }

    template <class T = QWidget>
    T* Control(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void Click(const char* button) {
        QAbstractButton* b = Control<QAbstractButton>(button);
        ASSERT_NE(b, nullptr);
        b->click();
    }

    TFakeDialogs dialogs;
    TFakeWorkbookIO workbooks;
    std::unique_ptr<TForm1> form;
};

}  // namespace tower2pad::test
