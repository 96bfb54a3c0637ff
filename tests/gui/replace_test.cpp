// The three replace dialogs of the output table.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "TGridReplaceDialog.h"
#include "TTestDoubles.h"

using namespace tower2pad;
using namespace tower2pad::test;

namespace {

// Drives the three replace dialogs through their widgets: a test fills output cells, opens a
// dialog with its button (BitBtn1, BitBtn2 and BitBtn11 open dialogs 1, 2 and 3), presses a
// command and then reads cells and messages. The search loop puts its questions to the fake
// dialogs, so the answers must be scripted in dialogs.Answers before the press. A run that reaches
// its end closes with a message that takes an mbOK of its own, after the answers to the prompts.
// The dialog keeps its texts, options and search position between presses, and several tests build
// on that.
class ReplaceTest : public FormTest {
protected:
    TGridReplaceDialog* Dialog(int n) {
        // The first test finds dialog 1 before any command is clicked, so the dialogs must exist
        // as soon as the form does.
        return form->findChild<TGridReplaceDialog*>(QStringLiteral("GridReplaceDialog%1").arg(n));
    }
    template <class T>
    T* In(TGridReplaceDialog* d, const char* name) {
        T* w = d->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because ASSERT contains a plain return and cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList Items(TGridReplaceDialog* d, const char* combo) {
        QStringList items;
        auto* box = In<QComboBox>(d, combo);
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }
    void Press(TGridReplaceDialog* d, const char* button) { In<QPushButton>(d, button)->click(); }
    // Works for radio buttons and check boxes alike, since both are QAbstractButtons. It can only
    // switch on; tests that need an option off call setChecked(false) themselves.
    void Tick(TGridReplaceDialog* d, const char* box) { In<QAbstractButton>(d, box)->setChecked(true); }
    std::string Out(int col, int row) { return N(Output().Cells(col, row)); }
    // The cells where each question was asked, from the output table's current cell.
    void RecordPromptCells(std::vector<std::pair<int, int>>& cells) {
        // The hook keeps a reference to the caller's vector, so that vector has to live through
        // every later press. Filtering on the prompt's text keeps the closing message from being
        // recorded as a find.
        dialogs.OnMessage = [this, &cells] {
            if (dialogs.Messages.back().Text == QStringLiteral("Replace this occurrence ?"))
                cells.emplace_back(Output().Col(), Output().RowEx());
        };
    }
};

}  // namespace

TEST_F(ReplaceTest, EveryTextOfTheDialogIsThere) {
    TGridReplaceDialog* d = Dialog(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Replace text"));
    // The on column is the state before the first use: one direction and one scope chosen, every
    // option off. The ampersands are part of the compared captions, as they mark the keyboard
    // shortcuts.
    const struct {
        const char* name;
        const char* text;
        bool on;
    } buttons[] = {
        {"DirTopToBottom", "Forward (top to bottom)", true}, {"DirLeftToRight", "Forward (left to right)", false},
        {"DirBottomToTop", "Backward (bottom to top)", false}, {"DirRightToLeft", "Backward (right to left)", false},
        {"ScopeAll", "All cells", true},                     {"ScopeColumn", "Current column only", false},
        {"ScopeRow", "Current row only", false},             {"ScopeSelected", "Selected cells", false},
        {"CaseSensitive", "&Case sensitive", false},         {"WholeWords", "&Whole words only", false},
        {"MatchFromFirstChar", "&Match from first char", false}, {"IgnoreHtmlTags", "&Ignore HTML tags", false},
        {"FindInFixedCells", "&Find in fixed cells", false}, {"PromptOnReplace", "&Prompt on replace", false},
    };
    for (const auto& b : buttons) {
        auto* w = In<QAbstractButton>(d, b.name);
        // Stops the test here on a missing widget, before the next line would dereference null.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text(), QString::fromLatin1(b.text)) << b.name;
        EXPECT_EQ(w->isChecked(), b.on) << b.name;
    }
    EXPECT_EQ(In<QPushButton>(d, "OkButton")->text(), QStringLiteral("Ok"));
    EXPECT_EQ(In<QPushButton>(d, "ReplaceAllButton")->text(), QStringLiteral("Replace all"));
    EXPECT_EQ(In<QPushButton>(d, "CancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(In<QLabel>(d, "FindLabel")->text(), QStringLiteral("Text to find"));
    EXPECT_EQ(In<QLabel>(d, "ReplaceLabel")->text(), QStringLiteral("Text to replace"));
    EXPECT_EQ(In<QGroupBox>(d, "DirectionGroup")->title(), QStringLiteral("Direction"));
    EXPECT_EQ(In<QGroupBox>(d, "ScopeGroup")->title(), QStringLiteral("Scope"));
    EXPECT_EQ(In<QGroupBox>(d, "OptionsGroup")->title(), QStringLiteral("Options"));
}

TEST_F(ReplaceTest, EachOpeningAppendsThePresetsAndReturnsAtOnce) {
    Click("BitBtn1");
    TGridReplaceDialog* d = Dialog(1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_TRUE(form->isEnabled());
    // Clicking again while the dialog is still open adds the preset a second time, hence two equal
    // entries in each list below.
    Click("BitBtn1");
    EXPECT_EQ(Items(d, "FindText"), (QStringList{QStringLiteral("*"), QStringLiteral("*")}));
    EXPECT_EQ(Items(d, "ReplaceText"), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(In<QComboBox>(d, "FindText")->currentText(), QStringLiteral("*"));
    EXPECT_EQ(In<QComboBox>(d, "ReplaceText")->currentText(), QStringLiteral("0"));

    // Dialog 2 presets only the text to find; its replacement keeps what it holds.
    Click("BitBtn2");
    TGridReplaceDialog* d2 = Dialog(2);
    EXPECT_EQ(Items(d2, "FindText"), QStringList{QStringLiteral("|")});
    EXPECT_TRUE(Items(d2, "ReplaceText").isEmpty());
    EXPECT_EQ(In<QComboBox>(d2, "ReplaceText")->currentText(), QString());
    // This changes only the edit field and adds no list entry, so it shows whether the next
    // opening leaves the typed replacement alone.
    In<QComboBox>(d2, "ReplaceText")->setEditText(QStringLiteral("/"));
    Click("BitBtn2");
    EXPECT_EQ(In<QComboBox>(d2, "ReplaceText")->currentText(), QStringLiteral("/"));
    Click("BitBtn11");
    EXPECT_EQ(Items(Dialog(3), "FindText"), QStringList{QStringLiteral("|-")});

    Press(d, "CancelButton");
    EXPECT_FALSE(d->isVisible());
}

// The cleaning the program is made for: the three presets over a converted table.
TEST_F(ReplaceTest, ThePresetsCleanTheBodyOfTheOutputTable) {
    Output().SetCells(1, 1, u"N*");  // header: not searched
    Output().SetCells(1, 3, u"*");
    // A match may be part of a cell: only the star is exchanged, which turns 12.5* into 12.50.
    Output().SetCells(2, 3, u"12.5*");
    Output().SetCells(3, 4, u"|-3.2");
    Output().SetCells(4, 5, u"|7|");
    Output().SetCells(5, 6, u"1|-2|");
    Output().SetCells(0, 7, u"*|");

    // One OK for the closing message; without the prompt option the replacements themselves ask
    // nothing.
    dialogs.Answers = {mbOK};
    Click("BitBtn1");
    Press(Dialog(1), "OkButton");
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("No more occurrences of text  \r\"*\""));
    EXPECT_EQ(dialogs.Messages[0].Type, mtInformation);
    EXPECT_EQ(dialogs.Messages[0].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(Out(1, 3), "0");
    EXPECT_EQ(Out(2, 3), "12.50");
    EXPECT_EQ(Out(0, 7), "*|");  // column 0 is a header column: not searched
    EXPECT_EQ(Out(1, 1), "N*");

    dialogs.Answers = {mbOK};
    // "|-" has to go before "|". The other way round, "|-3.2" would lose only its bar and be left
    // as -3.2, a negative number that dialog 3 no longer matches. In this order "1|-2|" becomes
    // "12|" here and "12" in the next step.
    Click("BitBtn11");
    Press(Dialog(3), "OkButton");
    EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("No more occurrences of text  \r\"|-\""));
    EXPECT_EQ(Out(3, 4), "3.2");
    EXPECT_EQ(Out(5, 6), "12|");

    dialogs.Answers = {mbOK};
    Click("BitBtn2");
    Press(Dialog(2), "ReplaceAllButton");
    // Both bars of "|7|" are gone: every occurrence within a found cell is replaced, not just the
    // first.
    EXPECT_EQ(Out(4, 5), "7");
    EXPECT_EQ(Out(5, 6), "12");
    EXPECT_EQ(Out(0, 7), "*|");

    // Nothing left to find.
    dialogs.Answers = {mbOK};
    Press(Dialog(2), "OkButton");
    // The wording differs from "No more occurrences" because this run found nothing at all. Cell
    // (0, 7) still holds a bar, so the message also proves that column 0 was skipped.
    EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("Could not find text \r\"|\""));
}

TEST_F(ReplaceTest, MatchingIgnoresCaseUnlessToldAndReplacesIgnoringCase) {
    // Holds the text in both cases, to tell the finding of a cell from the replacing inside it.
    // The lower-case "ab" makes the cell a match, and then "AB" is replaced as well.
    Output().SetCells(1, 3, u"xABy ab");
    Output().SetCells(2, 3, u"AB");
    Output().SetCells(3, 3, u"abc");
    Click("BitBtn2");
    TGridReplaceDialog* d = Dialog(2);
    In<QComboBox>(d, "FindText")->setEditText(QStringLiteral("ab"));
    In<QComboBox>(d, "ReplaceText")->setEditText(QStringLiteral("-"));
    Tick(d, "CaseSensitive");
    dialogs.Answers = {mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(Out(1, 3), "x-y -");  // found by its "ab", replaced in every case
    EXPECT_EQ(Out(2, 3), "AB");
    EXPECT_EQ(Out(3, 3), "-c");

    In<QAbstractButton>(d, "CaseSensitive")->setChecked(false);
    In<QComboBox>(d, "FindText")->setEditText(QStringLiteral("ab"));
    // After the first run, "AB" in (2, 3) is the only cell that still contains the text in any
    // case, and it is also the whole of its cell.
    Tick(d, "WholeWords");
    dialogs.Answers = {mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(Out(2, 3), "-");
}

TEST_F(ReplaceTest, WholeTextFirstCharacterAndFixedCellOptions) {
    Output().SetCells(1, 3, u"5*");
    Output().SetCells(2, 3, u"*5");
    Output().SetCells(3, 3, u"*");
    Output().SetCells(4, 0, u"*");
    Click("BitBtn1");
    TGridReplaceDialog* d = Dialog(1);
    // A cell now counts only if its text begins with the star: "*5" and "*" are changed, "5*" is
    // not.
    Tick(d, "MatchFromFirstChar");
    dialogs.Answers = {mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(Out(1, 3), "5*");
    EXPECT_EQ(Out(2, 3), "05");
    EXPECT_EQ(Out(3, 3), "0");
    EXPECT_EQ(Out(4, 0), "*");
    // Opens row 0 to the search, so the star at (4, 0) is replaced. The first-character option is
    // still ticked, which is why "5*" stays as it is.
    Tick(d, "FindInFixedCells");
    dialogs.Answers = {mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(Out(4, 0), "0");
    EXPECT_EQ(Out(1, 3), "5*");
}

TEST_F(ReplaceTest, IgnoringHtmlTagsFindsTextSplitByTags) {
    Output().SetCells(1, 3, u"<b>1</b>*");
    Output().SetCells(2, 3, u"<i>*</i>");
    Click("BitBtn1");
    TGridReplaceDialog* d = Dialog(1);
    // With tags counted as text, neither cell consists of the star alone, so the first run finds
    // nothing.
    Tick(d, "WholeWords");
    dialogs.Answers = {mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("Could not find text \r\"*\""));
    // Without their tags the cells read "1*" and "*". Only the second equals the text to find, and
    // its replacement leaves the tags in place.
    Tick(d, "IgnoreHtmlTags");
    dialogs.Answers = {mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(Out(2, 3), "<i>0</i>");
    EXPECT_EQ(Out(1, 3), "<b>1</b>*");
}

TEST_F(ReplaceTest, DirectionsAndScopesDecideWhichCellsComeInWhatOrder) {
    // A 2 x 2 block of matches at columns 2-3, rows 4-5, and one more at (5, 8).
    for (auto [c, r] : {std::pair{2, 4}, {3, 4}, {2, 5}, {3, 5}, {5, 8}}) Output().SetCells(c, r, u"*");
    Click("BitBtn1");
    TGridReplaceDialog* d = Dialog(1);
    // Top to bottom finishes a column before the next one, left to right finishes a row; each
    // backward direction is the exact reverse of its forward one. The column and row scopes are
    // taken from the current cell (3, 5), yet the column case starts at (3, 4), above it: the
    // search begins at the start of the scope.
    const struct {
        const char* direction;
        const char* scope;
        std::vector<std::pair<int, int>> order;
    } cases[] = {
        {"DirTopToBottom", "ScopeAll", {{2, 4}, {2, 5}, {3, 4}, {3, 5}, {5, 8}}},
        {"DirLeftToRight", "ScopeAll", {{2, 4}, {3, 4}, {2, 5}, {3, 5}, {5, 8}}},
        {"DirBottomToTop", "ScopeAll", {{5, 8}, {3, 5}, {3, 4}, {2, 5}, {2, 4}}},
        {"DirRightToLeft", "ScopeAll", {{5, 8}, {3, 5}, {2, 5}, {3, 4}, {2, 4}}},
        {"DirTopToBottom", "ScopeColumn", {{3, 4}, {3, 5}}},
        {"DirTopToBottom", "ScopeRow", {{2, 5}, {3, 5}}},
        {"DirLeftToRight", "ScopeSelected", {{3, 4}, {3, 5}, {5, 8}}},
    };
    Tick(d, "PromptOnReplace");
    for (const auto& c : cases) {
        Tick(d, c.direction);
        Tick(d, c.scope);
        // Set anew in each round, because prompting moves the current cell to every find.
        Output().SetCurrentCell(3, 5);
        // Spans columns 3 to 5 and rows 4 to 8, which leaves out the two matches in column 2.
        if (std::string(c.scope) == "ScopeSelected") Output().SelectRange(3, 4, 5, 8);
        std::vector<std::pair<int, int>> asked;
        RecordPromptCells(asked);
        // One No for each expected find, then OK for the closing message. Answering No leaves the
        // stars in place for the next round.
        dialogs.Answers.assign(c.order.size(), mbNo);
        dialogs.Answers.push_back(mbOK);
        Press(d, "OkButton");
        EXPECT_EQ(asked, c.order) << c.direction << " " << c.scope;
        EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("No more occurrences of text  \r\"*\""));
    }
    EXPECT_EQ(Out(2, 4), "*");  // every answer was No
}

TEST_F(ReplaceTest, PromptingReplacesOnYesAndCancelStopsWhereTheSearchIs) {
    for (int r = 3; r <= 6; ++r) Output().SetCells(2, r, u"*");
    Click("BitBtn1");
    TGridReplaceDialog* d = Dialog(1);
    Tick(d, "PromptOnReplace");
    std::vector<std::pair<int, int>> asked;
    RecordPromptCells(asked);
    // Row 3 is replaced, row 4 skipped, and the search stops at row 5 without asking about row 6.
    dialogs.Answers = {mbYes, mbNo, mbCancel};
    Press(d, "OkButton");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {2, 5}}));
    // After Cancel the prompt is still the last message: no closing message follows.
    EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("Replace this occurrence ?"));
    EXPECT_EQ(dialogs.Messages.back().Buttons, TMsgDlgButtons{mbYes | mbNo | mbCancel});
    EXPECT_EQ(Out(2, 3), "0");
    EXPECT_EQ(Out(2, 4), "*");
    EXPECT_EQ(Out(2, 5), "*");
    EXPECT_EQ(Output().RowEx(), 5);  // the current cell moved to each find

    // The next Ok goes on after the cell where it stopped.
    asked.clear();
    // Only row 6 is left ahead of the search; the stars declined in rows 4 and 5 are not offered
    // again.
    dialogs.Answers = {mbYes, mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 6}}));
    EXPECT_EQ(Out(2, 6), "0");
    EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("No more occurrences of text  \r\"*\""));

    // "Replace all" asks nothing and unticks the option.
    dialogs.Answers = {mbOK};
    // Rows 4 and 5 are replaced although the search had already passed them, so this run covers
    // the table from its start. The single OK would not do if it still prompted.
    Press(d, "ReplaceAllButton");
    EXPECT_FALSE(In<QCheckBox>(d, "PromptOnReplace")->isChecked());
    EXPECT_EQ(Out(2, 4), "0");
    EXPECT_EQ(Out(2, 5), "0");
}

TEST_F(ReplaceTest, ChangingTheTextStartsTheSearchAgain) {
    for (int r = 3; r <= 5; ++r) Output().SetCells(2, r, u"*");
    Click("BitBtn1");
    TGridReplaceDialog* d = Dialog(1);
    Tick(d, "PromptOnReplace");
    std::vector<std::pair<int, int>> asked;
    RecordPromptCells(asked);
    // Leaves the search standing at row 4, so a plain continuation would ask about row 5 next.
    dialogs.Answers = {mbNo, mbCancel};
    Press(d, "OkButton");
    In<QComboBox>(d, "ReplaceText")->setEditText(QStringLiteral("1"));
    asked.clear();
    // Three Yes answers, because the restarted search meets all of rows 3 to 5 again, including
    // the star declined before.
    dialogs.Answers = {mbYes, mbYes, mbYes, mbOK};
    Press(d, "OkButton");
    EXPECT_EQ(asked.front(), (std::pair{2, 3}));
    EXPECT_EQ(Out(2, 3), "1");
}
