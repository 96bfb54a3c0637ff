// tower2pad-cli copy of every workbook of the corpus that the engine loads
// (POI's real, damaged and fuzzed files included): python3-xlrd reads the
// copy as the original (date mode, sheets, visibility, sizes, merged ranges,
// column widths, row heights, every cell's type, value, XF, number format
// and font), and every stream of the compound file but "Workbook" is kept
// byte for byte, as python3-xlrd's own compound-file reader finds them.
// LibreOffice shows every copy as it shows the original.
#include <filesystem>
#include <map>

#include "E2eSupport.h"
#include "SpreadsheetPeers.h"
#include "zozXLSAdapter.h"

using namespace e2e;

namespace {

// The engine's message when it refuses to load the file, "" when it loads.
std::string LoadFailure(const std::string& file) {
    try {
        zoz::TXLSFile workbook;
        workbook.OpenFile(Wide(file));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Each stream's size and MD5 digest by its path (tests/e2e/ole_streams.py);
// nothing when the peer's reader refuses the file.
std::optional<std::map<std::string, std::string>> Streams(const std::string& file) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/ole_streams.py", {file});
    if (run.Status != 0) return std::nullopt;
    std::map<std::string, std::string> streams;
    for (const auto& [path, entry] : minijson::Parse(run.Out).Members)
        streams[path] = std::to_string(static_cast<long long>(entry[0].Number)) + " " + Narrow(entry[1].Text);
    return streams;
}

// Every sheet as LibreOffice shows it: each cell's text as its number
// format shows it, tab-separated, as testsupport::OpenedByLibreOffice reads
// the values.
testsupport::TPeerBook ShownByLibreOffice(const std::string& workbook) {
    testsupport::RequirePeer(testsupport::SofficeProgram, "LibreOffice (soffice)");
    const testsupport::TPeerFolder run("soffice");
    const std::filesystem::path input = run.Path() / "book.xls";
    std::filesystem::copy_file(workbook, input);
    const std::filesystem::path out = run.Path() / "out";
    // The ninth option: the cells as shown.
    const std::string filter = "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true,false,false,-1";
    testsupport::RunPeerCommand("soffice", std::string(testsupport::SofficeProgram) +
                                               " --headless --norestore --nologo -env:UserInstallation=file://" +
                                               (run.Path() / "profile").string() + " --convert-to " +
                                               testsupport::ShellWord(filter) + " --outdir " +
                                               testsupport::ShellWord(out.string()) + " " +
                                               testsupport::ShellWord(input.string()));
    testsupport::TPeerBook book = testsupport::ReadPeerSheets(out, "book-", ".csv");
    if (book.empty()) throw std::runtime_error("LibreOffice wrote no sheet of " + workbook);
    return book;
}

// A corpus workbook the engine loads, copied by tower2pad-cli copy to Out;
// one it refuses is skipped with its message.
class CorpusCopy : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (const std::string failure = LoadFailure(In); !failure.empty()) GTEST_SKIP() << "refused on load: " << failure;
        const TRun copy = RunCli({"copy", In, Out});
        ASSERT_EQ(copy.Status, 0) << copy.Err;
    }

    TScratch Scratch;
    const std::string In = DataPath("corpus/" + GetParam());
    const std::string Out = Scratch.Path("copy.xls");
};

class FaithfulCopy : public CorpusCopy {};
class FaithfulCopyShown : public CorpusCopy {};

}  // namespace

TEST_P(FaithfulCopy, ReadsAsTheOriginalAndKeepsEveryOtherStream) {
    const std::string& in = In;
    const std::string& out = Out;

    // The engine writes a ROW record of the standard height for each row
    // that has none.
    const TRun compared =
        testsupport::RunPeerScript("tests/workbook/xlrd_compare.py", {out, in, "--rows-added-height", "255"});
    if (compared.Status != 3) {  // 3: xlrd refuses the original
        EXPECT_EQ(compared.Status, 0) << compared.Out << compared.Err;
    }

    const auto original = Streams(in);
    if (!original) return;  // the peer cannot list the original's streams
    const auto copied = Streams(out);
    ASSERT_TRUE(copied.has_value()) << "the peer refuses the copy's container";
    // The workbook stream keeps its name, in whatever letter case.
    const auto others = [](std::map<std::string, std::string> streams) {
        const size_t before = streams.size();
        std::erase_if(streams, [](const auto& s) { return zoz::UpperCase(Wide(s.first)) == u"WORKBOOK"; });
        EXPECT_EQ(before - streams.size(), 1U);
        return streams;
    };
    EXPECT_EQ(others(*copied), others(*original));
}

INSTANTIATE_TEST_SUITE_P(Corpus, FaithfulCopy, ::testing::ValuesIn(testsupport::CorpusWorkbooks(false)),
                         testsupport::TFixtureTestName());

TEST_P(FaithfulCopyShown, LibreOfficeShowsTheCopyAsTheOriginal) {
    const std::string& in = In;
    const std::string& out = Out;
    const testsupport::TPeerBook original = ShownByLibreOffice(in);
    // A file LibreOffice cannot read as a workbook it opens as text, in one
    // sheet named after the file (book.xls).
    if (original.size() == 1 && original.begin()->first == "book")
        GTEST_SKIP() << "LibreOffice opens the original as text";
    EXPECT_EQ(ShownByLibreOffice(out), original);
    EXPECT_FALSE(original.empty());
}

INSTANTIATE_TEST_SUITE_P(Corpus, FaithfulCopyShown, ::testing::ValuesIn(testsupport::CorpusWorkbooks(false)),
                         testsupport::TFixtureTestName());
