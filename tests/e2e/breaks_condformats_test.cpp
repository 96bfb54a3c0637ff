// The manual page breaks and conditional formats of a workbook through
// tower2pad-cli: inspect lists those the corpus files were made with, copy
// keeps them so that LibreOffice reads the copy as it reads the original,
// and copy --break-row and --break-col add breaks that inspect and
// LibreOffice read back, moved by the row and column edits after them.
#include <filesystem>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "SpreadsheetPeers.h"

using namespace e2e;

namespace {

using minijson::Value;

const char* const kObjectFiles[] = {"objects-libreoffice", "objects-libreoffice-gnumeric", "objects-writeexcel",
                                    "objects-writeexcel-gnumeric", "objects-writeexcel-libreoffice"};

std::string ObjectsPath(const std::string& name, const std::string& extension) {
    return DataPath("corpus/objects/" + name + extension);
}

void Copy(const std::string& from, const std::string& to, std::vector<std::string> edits = {}) {
    std::vector<std::string> args{"copy", from, to};
    args.insert(args.end(), edits.begin(), edits.end());
    const TRun run = RunCli(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
}

std::vector<int> Ints(const Value& list) {
    std::vector<int> out;
    for (const Value& v : list.Items) out.push_back(v.Int());
    return out;
}

std::vector<int> Plus(std::vector<int> values, int amount) {
    for (int& v : values) v += amount;
    return values;
}

// ---- LibreOffice ----

// The workbooks converted to .xlsx by LibreOffice in one run, each as
// NAME.xlsx in the folder.
void ConvertToXlsx(const std::vector<std::string>& workbooks, const testsupport::TPeerFolder& folder) {
    testsupport::RequirePeer(testsupport::SofficeProgram, "LibreOffice (soffice)");
    std::string files;
    for (const std::string& w : workbooks) files += " " + testsupport::ShellWord(w);
    testsupport::RunPeerCommand(
        "soffice", std::string(testsupport::SofficeProgram) + " --headless --norestore --nologo" +
                       " -env:UserInstallation=file://" + (folder.Path() / "profile").string() +
                       " --convert-to xlsx --outdir " + testsupport::ShellWord(folder.Path().string()) + files);
}

// What an .xlsx file holds of page breaks and conditional formats, by sheet
// (xlsx_breaks_condformats.py).
Value XlsxObjects(const std::filesystem::path& xlsx) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/xlsx_breaks_condformats.py", {"book", xlsx.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return minijson::Parse(run.Out);
}

// The cells of a list of ranges ("A1:C15 B16:C17"), as the script lists the
// cells of a conditional format.
std::u16string Cells(const std::u16string& ranges) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/xlsx_breaks_condformats.py", {"cells", Narrow(ranges)});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return minijson::Parse(run.Out).Text;
}

// The rules of a conditional format as the script lists them.
std::vector<std::u16string> Rules(const Value& format) {
    std::vector<std::u16string> out;
    for (const Value& rule : format["rules"].Items) {
        std::u16string text = rule["type"].Text + u" " + rule["operator"].Text;
        for (const Value& f : rule["formulas"].Items) text += u" " + f.Text;
        out.push_back(text);
    }
    return out;
}

// What LibreOffice read of a sheet is what inspect lists of it: the breaks
// (LibreOffice numbers them by the row or column after the break, from 0)
// and, for each conditional format, its cells and number of rules.
void ExpectAsInspected(const Value& peerSheet, const Value& inspected, const std::string& where) {
    EXPECT_EQ(Ints(peerSheet["rowbreaks"]), Plus(Ints(inspected["hpagebreaks"]), -1)) << where;
    EXPECT_EQ(Ints(peerSheet["colbreaks"]), Plus(Ints(inspected["vpagebreaks"]), -1)) << where;
    const Value& formats = inspected["condformats"];
    ASSERT_EQ(peerSheet["condformats"].Items.size(), formats.Items.size()) << where;
    for (size_t i = 0; i < formats.Items.size(); ++i) {
        EXPECT_EQ(peerSheet["condformats"][i]["cells"].Text, Cells(formats[i]["range"].Text)) << where;
        EXPECT_EQ(static_cast<int>(peerSheet["condformats"][i]["rules"].Items.size()), formats[i]["rules"].Int())
            << where;
    }
}

// ---- inspect and the corpus ----

class ObjectsFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ObjectsFile, InspectListsTheBreaksAndFormatsTheFileWasMadeWith) {
    const Value made = minijson::ReadFile(ObjectsPath(GetParam(), ".objects.json"));
    const Value sheets = Inspect(ObjectsPath(GetParam(), ".xls"))["sheets"];
    ASSERT_FALSE(sheets.Items.empty());
    for (size_t i = 0; i < sheets.Items.size(); ++i) {
        const Value& sheet = sheets[i];
        const std::string where = Narrow(sheet["name"].Text);
        // The writer put its breaks on the first sheet, numbered by the
        // 0-based row or column after each; inspect numbers them from 1.
        const bool first = i == 0;
        EXPECT_EQ(Ints(sheet["hpagebreaks"]), first ? Plus(Ints(made["hpagebreaks"]), 1) : std::vector<int>{})
            << where;
        EXPECT_EQ(Ints(sheet["vpagebreaks"]), first ? Plus(Ints(made["vpagebreaks"]), 1) : std::vector<int>{})
            << where;
        std::vector<const Value*> formats;
        if (made.Has("condformats"))
            for (const Value& f : made["condformats"].Items)
                if (f["sheet"].Text == sheet["name"].Text) formats.push_back(&f);
        ASSERT_EQ(sheet["condformats"].Items.size(), formats.size()) << where;
        for (size_t k = 0; k < formats.size(); ++k) {
            EXPECT_EQ(sheet["condformats"][k]["bounds"].Text, (*formats[k])["range"].Text) << where;
            EXPECT_EQ(sheet["condformats"][k]["rules"].Int(), static_cast<int>((*formats[k])["rules"].Items.size()))
                << where;
        }
    }
}

TEST_P(ObjectsFile, LibreOfficeReadsTheCopyWithTheBreaksAndFormatsOfTheOriginal) {
    TScratch scratch;
    const std::string original = scratch.Path("original.xls");
    std::filesystem::copy_file(ObjectsPath(GetParam(), ".xls"), original);
    const std::string copy = scratch.Path("copy.xls");
    Copy(original, copy);
    const testsupport::TPeerFolder folder("soffice");
    ConvertToXlsx({original, copy}, folder);
    const Value before = XlsxObjects(folder.Path() / "original.xlsx");
    const Value after = XlsxObjects(folder.Path() / "copy.xlsx");
    const Value inspected = Inspect(copy)["sheets"];

    ASSERT_EQ(after.Members.size(), before.Members.size());
    ASSERT_EQ(inspected.Items.size(), before.Members.size());
    bool any = false;
    for (size_t i = 0; i < before.Members.size(); ++i) {
        const auto& [name, sheet] = before.Members[i];
        const Value& copied = after[name];
        EXPECT_EQ(Ints(copied["rowbreaks"]), Ints(sheet["rowbreaks"])) << name;
        EXPECT_EQ(Ints(copied["colbreaks"]), Ints(sheet["colbreaks"])) << name;
        ASSERT_EQ(copied["condformats"].Items.size(), sheet["condformats"].Items.size()) << name;
        for (size_t k = 0; k < sheet["condformats"].Items.size(); ++k) {
            EXPECT_EQ(copied["condformats"][k]["cells"].Text, sheet["condformats"][k]["cells"].Text) << name;
            EXPECT_EQ(Rules(copied["condformats"][k]), Rules(sheet["condformats"][k])) << name;
        }
        ExpectAsInspected(copied, inspected[i], name);
        any = any || !sheet["rowbreaks"].Items.empty();
    }
    EXPECT_TRUE(any) << "LibreOffice read the original's breaks";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ObjectsFile, ::testing::ValuesIn(kObjectFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return testsupport::TestNameOf(info.param);
                         });

// ---- copy --break-row and --break-col ----

struct TBreakCopy {
    const char* What;
    const char* File;
    std::vector<std::string> Edits;
    std::vector<int> RowBreaks;  // 1-based, as inspect lists them
    std::vector<int> ColBreaks;
    std::vector<std::u16string> Ranges;  // of the conditional formats
};

TEST(CopyBreaks, BreaksGivenToCopyAreReadBackByInspectAndLibreOffice) {
    const TBreakCopy cases[] = {
        {"new breaks join the file's own, one already there stays one",
         "objects-writeexcel",
         {"--break-row", "5", "--break-row", "11", "--break-col", "2"},
         {5, 11, 27},
         {2, 4},
         {}},
        // Breaks above rows 9, 22 and (new) 30; three rows inserted before
        // row 2 put them above 12, 25 and 33; deleting rows 20 to 24 pulls
        // 25 up to 20 and 33 to 28. Columns: before D and (new) G; deleting
        // D removes the first and pulls G to F. The conditional format's
        // A1:C15, B16:C17, A18:C30 grow to A1:C18, B19:C20, A21:C33 and lose
        // the deleted rows: B19:C19 and A20:C28.
        {"breaks and conditional formats follow the row and column edits after them",
         "objects-libreoffice",
         {"--break-row", "30", "--insert-rows", "2:3", "--delete-rows", "20:5", "--break-col", "7", "--delete-cols",
          "4:1"},
         {12, 20, 28},
         {6},
         {u"A1:C18 B19:C19 A20:C28"}},
    };
    for (const TBreakCopy& c : cases) {
        TScratch scratch;
        const std::string copy = scratch.Path("copy.xls");
        Copy(ObjectsPath(c.File, ".xls"), copy, c.Edits);
        const Value sheet = Inspect(copy)["sheets"][0];
        EXPECT_EQ(Ints(sheet["hpagebreaks"]), c.RowBreaks) << c.What;
        EXPECT_EQ(Ints(sheet["vpagebreaks"]), c.ColBreaks) << c.What;
        std::vector<std::u16string> ranges;
        for (const Value& f : sheet["condformats"].Items) ranges.push_back(f["range"].Text);
        EXPECT_EQ(ranges, c.Ranges) << c.What;

        const testsupport::TPeerFolder folder("soffice");
        ConvertToXlsx({copy}, folder);
        const Value peer = XlsxObjects(folder.Path() / "copy.xlsx");
        ExpectAsInspected(peer[Narrow(sheet["name"].Text)], sheet, c.What);
    }
}

TEST(CopyBreaks, ABreakAboveTheFirstRowOrColumnIsAWrongCommandLine) {
    TScratch scratch;
    for (const std::vector<std::string>& edit :
         {std::vector<std::string>{"--break-row", "1"}, {"--break-row", "65537"}, {"--break-col", "1"},
          {"--break-col", "257"}, {"--break-row", "x"}}) {
        std::vector<std::string> args{"copy", ObjectsPath("objects-writeexcel", ".xls"), scratch.Path("out.xls")};
        args.insert(args.end(), edit.begin(), edit.end());
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Status, 2) << edit[0] << " " << edit[1];
        EXPECT_NE(run.Err.find(edit[0] + " needs a"), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.xls")));
    }
}

}  // namespace
