// Files a user may hand the tool by mistake or from a damaged disk: every one
// ends show and convert with exit 1 and "tower2pad-cli: FILE: MESSAGE" at
// once, and the window's Load meets the same refusal from the engine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "E2eSupport.h"
#include "TBridgeWorkbookIO.h"
#include "TConversion.h"
#include "zozUBinary.h"

using namespace e2e;
using namespace tower2pad;

namespace {

const std::string Reactions = CorpusFile("xlwt", ".xls");

// tower2pad-cli with a limit of its own, so that a hang fails the case
// instead of the whole test program.
TRun RunCliLimited(const std::vector<std::string>& args) {
    std::vector<std::string> limited{"20", CLI_PATH};
    limited.insert(limited.end(), args.begin(), args.end());
    return RunProgram("timeout", limited);
}

std::vector<uint8_t> Bytes(const std::string& file) { return testsupport::ReadBytes(file); }

// Compound-file header fields and directory entries (512-byte sectors).
constexpr size_t HdrSectorShift = 30;
constexpr size_t HdrDirStart = 48;
constexpr size_t DirEntrySize = 128;
constexpr size_t DirSizeLow = 120;
constexpr size_t DirSizeHigh = 124;

// The copy of a corpus file whose "Workbook" entry gives the stream a size of
// 2^32 bytes: low 32 bits 0, high 32 bits 1.
std::vector<uint8_t> WorkbookClaimingFourGB() {
    std::vector<uint8_t> file = Bytes(Reactions);
    const size_t dir = 512 + 512 * size_t{zoz::GetCardinal(file, HdrDirStart)};
    const std::u16string name = u"Workbook";
    for (size_t at = dir; at + DirEntrySize <= dir + 512; at += DirEntrySize) {
        std::u16string entry;
        for (size_t i = 0; i < name.size(); ++i) entry += static_cast<char16_t>(zoz::GetWord(file, at + 2 * i));
        if (entry != name) continue;
        zoz::SetCardinal(file, at + DirSizeLow, 0);
        zoz::SetCardinal(file, at + DirSizeHigh, 1);
        return file;
    }
    ADD_FAILURE() << "no Workbook entry in " << Reactions;
    return file;
}

// A file of POI's fuzzed cases with its sector shift set to 15 (32 KB
// sectors): its header DIFAT lists sector 0xFFFFFFEA, whose place at that
// size lies past the largest offset the system seeks to.
std::vector<uint8_t> SectorShiftFifteen() {
    std::vector<uint8_t> file =
        Bytes(DataPath("corpus/poi/clusterfuzz-testcase-minimized-POIHSSFFuzzer-5436547081830400.xls"));
    zoz::SetWord(file, HdrSectorShift, 15);
    return file;
}

struct THostileCase {
    const char* Name;
    // Makes the file in the folder given and returns its path.
    std::function<std::string(const TScratch&)> Make;
    const char* Message;
};

std::string Written(const TScratch& scratch, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = scratch.Path(name);
    testsupport::WriteBytes(path, bytes);
    return path;
}

const THostileCase HostileCases[] = {
    {"an empty file", [](const TScratch& s) { return Written(s, "empty.xls", {}); }, "The file \"\" is invalid"},
    {"a folder",
     [](const TScratch& s) {
         std::filesystem::create_directory(s.Path("folder.xls"));
         return s.Path("folder.xls");
     },
     "Is a directory"},
    {"a pipe without a writer",
     [](const TScratch& s) {
         EXPECT_EQ(::mkfifo(s.Path("pipe.xls").c_str(), 0600), 0);
         return s.Path("pipe.xls");
     },
     "Not a regular file"},
    {"a device", [](const TScratch&) { return std::string("/dev/zero"); }, "Not a regular file"},
    {"a damaged workbook under a name with spaces and Cyrillic",
     [](const TScratch& s) {
         return Written(s, "реакции опор 1.xls", Bytes(DataPath("e2e/truncated-reactions.xls")));
     },
     "Error reading Excel records. File invalid"},
    {"a sparse file of 2 GB",
     [](const TScratch& s) {
         const std::string path = Written(s, "sparse.xls", {});
         std::filesystem::resize_file(path, uintmax_t{2} << 30);
         return path;
     },
     "The file \"\" is invalid"},
    {"a workbook stream that claims 4 GB",
     [](const TScratch& s) { return Written(s, "four-gb.xls", WorkbookClaimingFourGB()); },
     "Error reading Excel records. File invalid"},
    {"a header with 32 KB sectors",
     [](const TScratch& s) { return Written(s, "shift15.xls", SectorShiftFifteen()); },
     "Error reading Excel records. File invalid"},
    {"a file no one may read",
     [](const TScratch& s) {
         const std::string path = Written(s, "locked.xls", Bytes(Reactions));
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
     },
     "Permission denied"},
};

}  // namespace

TEST(HostileFiles, EachEndsShowAndConvertWithOneAndAMessageNamingTheFile) {
    for (const THostileCase& c : HostileCases) {
        SCOPED_TRACE(c.Name);
        // Root reads a file whatever its permissions say.
        if (std::string(c.Message) == "Permission denied" && ::geteuid() == 0) continue;
        TScratch scratch;
        const std::string file = c.Make(scratch);
        const std::string out = scratch.Path("out.xls");
        const std::string expected = "tower2pad-cli: " + file + ": " + c.Message + "\n";

        const TRun show = RunCliLimited({"show", file});
        EXPECT_EQ(show.Status, 1);
        EXPECT_EQ(show.Out, "");
        EXPECT_EQ(show.Err, expected);

        const TRun convert = RunCliLimited({"convert", file, out});
        EXPECT_EQ(convert.Status, 1);
        EXPECT_EQ(convert.Out, "");
        EXPECT_EQ(convert.Err, expected);
        EXPECT_FALSE(std::filesystem::exists(out));

        // The window's Load: the engine's message, which names the file where
        // the system's reason does.
        const std::string loaded = LoadMessage(file);
        EXPECT_TRUE(loaded == c.Message || loaded == file + ": " + c.Message) << loaded;
    }
}

// The name itself is no obstacle: the same workbook loads under a name with
// spaces and Cyrillic letters as under a plain one.
TEST(HostileFiles, ANameWithSpacesAndCyrillicLoadsAsAPlainOne) {
    TScratch scratch;
    const std::string file = Written(scratch, "реакции опор 1.xls", Bytes(Reactions));
    const TRun named = RunCliLimited({"show", file});
    ASSERT_EQ(named.Status, 0) << named.Err;
    const TRun plain = RunCliLimited({"show", Reactions});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(named.Out, plain.Out);
    EXPECT_NE(named.Out, "");
}
