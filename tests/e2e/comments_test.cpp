// Cell comments on the command line: inspect lists the comments the corpus
// workbooks were made with, and copy --comment adds, replaces and deletes
// comments that inspect and python3-xlrd read back, moving with row edits.
#include <map>

#include "E2eSupport.h"

using namespace e2e;

namespace {

using minijson::Value;

// A1-style name of a 0-based cell.
std::string CellName(int row, int col) {
    std::string letters;
    // There is no zero digit in column letters, so each step takes 1 off before dividing by 26.
    // Column 25 gives n = 26, 'Z', then n = 0: "Z". Column 26 gives n = 27, 'A', then n = 1,
    // another 'A': "AA". The last letter comes out first, hence the insertion at the front.
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

// The defaulted comparison covers author and text, so two maps of comments are equal only when
// both agree at each cell.
struct TComment {
    std::string Author, Text;
    bool operator==(const TComment&) const = default;
};
// Has to stay in the namespace of TComment, where googletest looks it up to print readable
// comments when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TComment& c) { return out << c.Author << ": " << c.Text; }

// The comments by "SHEET!CELL".
using TComments = std::map<std::string, TComment>;

// Flattens the lists inspect gives per sheet into one map. A map would silently merge two comments
// on one cell, so a repeated key is reported before it is overwritten; neither expectation stops
// the reading.
TComments InspectedComments(const std::string& file) {
    const Value book = Inspect(file);
    TComments comments;
    for (const Value& sheet : book["sheets"].Items) {
        for (const Value& c : sheet["comments"].Items) {
            const std::string key = Narrow(sheet["name"].Text) + "!" + Narrow(c["cell"].Text);
            EXPECT_FALSE(c.Has("error")) << key;
            EXPECT_FALSE(comments.contains(key)) << key;
            comments[key] = {Narrow(c["author"].Text), Narrow(c["text"].Text)};
        }
    }
    return comments;
}

// The script's rows and columns are 0-based numbers, where inspect prints cell names. CellName
// turns row 2, column 1 into "B3", so the keys match those of InspectedComments and the two maps
// can be compared directly.
TComments XlrdComments(const std::string& file) {
    const TRun run = testsupport::RunPeerScript("tests/facade/xlrd_comments.py", {file});
    EXPECT_EQ(run.Status, 0) << run.Err;
    TComments comments;
    for (const Value& c : minijson::Parse(run.Out).Items)
        comments[Narrow(c["sheet"].Text) + "!" + CellName(c["row"].Int(), c["col"].Int())] = {Narrow(c["author"].Text),
                                                                                               Narrow(c["text"].Text)};
    return comments;
}

class InspectComments : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Cells and texts as the file was made with them, authors as xlrd reads
// them (a re-saving writer may drop the author the first one was given).
TEST_P(InspectComments, EveryCommentTheFileWasMadeWithIsListedAtItsCell) {
    // The parameter is a file name without its extension: the .xls is the workbook, the
    // .objects.json next to it lists what was put into it.
    const std::string base = DataPath("corpus/objects/" + GetParam());
    const Value made = minijson::ReadFile(base + ".objects.json");
    // With nothing listed, the final comparison could pass on two empty maps.
    ASSERT_FALSE(made["comments"].Items.empty());
    const TComments xlrd = XlrdComments(base + ".xls");
    TComments expected;
    for (const Value& c : made["comments"].Items) {
        const std::string key = Narrow(c["sheet"].Text) + "!" + CellName(c["row"].Int(), c["col"].Int());
        // Stops here because at() below throws for a missing key.
        ASSERT_TRUE(xlrd.contains(key)) << key;
        expected[key] = {xlrd.at(key).Author, Narrow(c["text"].Text)};
    }
    // Whole maps are compared, so a comment too many fails as well as one missing.
    EXPECT_EQ(InspectedComments(base + ".xls"), expected);
}

INSTANTIATE_TEST_SUITE_P(Corpus, InspectComments,
                         ::testing::Values("objects-libreoffice", "objects-libreoffice-gnumeric", "objects-writeexcel",
                                           "objects-writeexcel-gnumeric", "objects-writeexcel-libreoffice"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return testsupport::TestNameOf(info.param);
                         });

TEST(InspectComments, ASheetWithoutCommentsListsNone) {
    const Value book = Inspect(CorpusFile("libreoffice", ".xls"));
    ASSERT_FALSE(book["sheets"].Items.empty());
    for (const Value& sheet : book["sheets"].Items) {
        // A sheet without comments still has the list, and this is checked apart from the list
        // being empty.
        ASSERT_TRUE(sheet.Has("comments"));
        EXPECT_TRUE(sheet["comments"].Items.empty());
    }
}

namespace {

// Texts is the complete state of the first sheet after the copy, not just what the edits touch: a
// cell left out of it is expected to have no comment.
struct TCopyCase {
    const char* What;
    std::string In;
    std::vector<std::string> Edits;  // copy's options, in order
    // The comments of the copy's first sheet, by cell; the other sheets
    // keep theirs.
    std::map<std::string, std::string> Texts;
};

}  // namespace

TEST(CopyComment, AddsReplacesDeletesAndMovesCommentsThatInspectAndXlrdReadBack) {
    const std::string withComments = DataPath("corpus/objects/objects-writeexcel.xls");
    // In the moving case, three rows go in at row 2 and column A goes out: B3 becomes B6, then A6;
    // the new C4 becomes C7, then B7; D13 becomes D16, then C16. The old comment of A6 is lost
    // with its column. "H40=" deletes where there is no comment, which must not be an error.
    const TCopyCase cases[] = {
        {"added to a workbook without comments", CorpusFile("libreoffice", ".xls"),
         {"--comment", "B3=Checked", "--comment", "D10=Опора\nдве линии"},
         {{"B3", "Checked"}, {"D10", "Опора\nдве линии"}}},
        {"replaced, deleted and added", withComments,
         {"--comment", "B3=Replaced", "--comment", "A6=", "--comment", "E20=Added", "--comment", "H40="},
         {{"B3", "Replaced"}, {"D13", "Line one\nLine two"}, {"E20", "Added"}}},
        {"given twice", withComments, {"--comment", "C4=first", "--comment", "C4=second"},
         {{"B3", "Checked by the designer"},
          {"A6", "Опора с пружина"},
          {"D13", "Line one\nLine two"},
          {"C4", "second"}}},
        {"moved by rows inserted after it was added", withComments,
         {"--comment", "C4=new", "--insert-rows", "2:3", "--delete-cols", "1:1"},
         {{"A6", "Checked by the designer"}, {"B7", "new"}, {"C16", "Line one\nLine two"}}},
        {"copied with copied rows", withComments, {"--copy-rows", "3:3:50:2"},
         {{"B3", "Checked by the designer"}, {"A6", "Опора с пружина"}, {"D13", "Line one\nLine two"},
          {"B50", "Checked by the designer"}, {"B51", "Checked by the designer"}}},
    };
    for (const TCopyCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A new directory for each case, since copy refuses an output that already exists unless
        // forced.
        const TScratch scratch;
        const std::string out = scratch.Path("commented.xls");
        std::vector<std::string> args = {"copy", c.In, out};
        args.insert(args.end(), c.Edits.begin(), c.Edits.end());
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Status, 0) << run.Err;

        const TComments before = InspectedComments(c.In);
        const std::string first = Narrow(Inspect(c.In)["sheets"][0]["name"].Text);
        TComments expected;
        // Edits go to the first sheet only, so comments of other sheets are expected back with
        // author and text unchanged.
        for (const auto& [key, comment] : before)
            if (!key.starts_with(first + "!")) expected[key] = comment;
        for (const auto& [cell, text] : c.Texts) {
            // A comment left as it was keeps its author; a new one has none.
            const auto was = before.find(first + "!" + cell);
            // Judged by cell and text together. After the row and column edits A6 holds another
            // text than before, so it counts as new here although the comment was only moved.
            const bool kept = was != before.end() && was->second.Text == text;
            expected[first + "!" + cell] = {kept ? was->second.Author : "", text};
        }
        const TComments inspected = InspectedComments(out);
        std::map<std::string, std::string> texts, expectedTexts;
        for (const auto& [key, comment] : inspected) texts[key] = comment.Text;
        for (const auto& [key, comment] : expected) expectedTexts[key] = comment.Text;
        EXPECT_EQ(texts, expectedTexts);
        // Authors are compared only where one is expected; an author found on a new or moved
        // comment is not a failure. The contains check keeps at() from throwing when the texts
        // above already differed.
        for (const auto& [key, comment] : expected)
            if (inspected.contains(key) && !comment.Author.empty()) {
                EXPECT_EQ(inspected.at(key).Author, comment.Author) << key;
            }
        std::map<std::string, std::string> xlrdTexts;
        for (const auto& [key, comment] : XlrdComments(out)) xlrdTexts[key] = comment.Text;
        EXPECT_EQ(xlrdTexts, expectedTexts);
    }
}

TEST(CopyComment, AWrongCommentIsAUsageError) {
    const TScratch scratch;
    // The values fail in three ways: no "=", a row below 1, and a column one past the last. IV is
    // 9 * 26 + 22 = 256, IW is 257.
    const struct {
        const char* Value;
        const char* Message;
    } cases[] = {
        {"B3", "--comment needs CELL=TEXT, not B3"},
        {"B0=x", "invalid cell B0 in --comment B0=x (A1 to IV65536)"},
        {"IW1=x", "invalid cell IW1 in --comment IW1=x (A1 to IV65536)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const TRun run =
            RunCli({"copy", CorpusFile("libreoffice", ".xls"), scratch.Path("out.xls"), "--comment", c.Value});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        // All cases share one output path, so a file left by an earlier case would show up here
        // too.
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.xls")));
    }
}

TEST(CopyComment, HelpOfCopyAndInspectDescribeComments) {
    const TRun copy = RunCli({"copy", "--help"});
    EXPECT_EQ(copy.Status, 0);
    EXPECT_NE(copy.Out.find("[--comment CELL=TEXT]"), std::string::npos) << copy.Out;
    // The line break is part of the text looked for, so wrapping the help differently fails this
    // test.
    EXPECT_NE(copy.Out.find("deletes the cell's\n"), std::string::npos) << copy.Out;
    const TRun inspect = RunCli({"inspect", "--help"});
    EXPECT_EQ(inspect.Status, 0);
    EXPECT_NE(inspect.Out.find("  comments   every cell comment"), std::string::npos) << inspect.Out;
}
