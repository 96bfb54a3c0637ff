// Apache POI's test workbooks loaded as the Load command loads them: the
// first sheet of each is imported into the program's input table. Every one
// loads, whatever objects, charts, names or formulas it holds, except those
// that the engine refuses, each with its own message: encrypted workbooks,
// workbooks whose stream is not named "Workbook" (Excel 5 and older, or a
// stream named in capitals "BOOK"), and damaged files.
//
// tests/data/corpus/poi holds the POI workbooks of at most 68 KiB: 186 of the
// 222, among them 168 of the 204 that python3-xlrd reads as BIFF8, every
// refused one but 46904.xls (2.5 MB: its header counts one mini FAT sector
// but names none, a damage that the container tests cover; its workbook
// stream is also named "Book"), and pictures, comments, drawings that span
// CONTINUE records, check boxes and embedded charts.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "FailureOf.h"

using namespace bridge_test;

namespace {

struct TRefused {
    const char* Message;
    const char* Reason;
};

const std::map<std::string, TRefused> kRefused = {
    {"50833.xls", {"File is password protected", "encrypted with a password (FILEPASS)"}},
    {"51832.xls", {"File is password protected", "encrypted with a password (FILEPASS)"}},
    {"xor-encryption-abc.xls", {"File is password protected", "XOR-obfuscated (FILEPASS)"}},
    {"BOOK_in_capitals.xls", {"The file \"\" is invalid", "its workbook stream is named BOOK"}},
    {"testEXCEL_5.xls", {"The file \"\" is invalid", "Excel 5: the workbook stream is named Book"}},
    {"testEXCEL_95.xls", {"The file \"\" is invalid", "Excel 95: the workbook stream is named Book"}},
    {"testEXCEL_3.xls", {"The file \"\" is invalid", "Excel 3: a bare record stream, no compound file"}},
    {"testEXCEL_4.xls", {"The file \"\" is invalid", "Excel 4: a bare record stream, no compound file"}},
    {"ex45698-22488.xls", {"The file \"\" is invalid", "empty"}},
    {"61300.xls",
     {"End of stream reached with 18384 bytes left to read",
      "an XF record at 0x682 claims 38932 bytes of a 22218-byte workbook stream"}},
    {"clusterfuzz-testcase-minimized-POIHSSFFuzzer-4657005060816896.xls",
     {"Error reading record", "a FORMAT record announces rich-text runs and a far-east block beyond its data"}},
    {"clusterfuzz-testcase-minimized-POIHSSFFuzzer-4819588401201152.xls",
     {"Error reading Excel records. File invalid", "the workbook stream needs more sectors than the file holds"}},
    {"clusterfuzz-testcase-minimized-POIHSSFFuzzer-5175219985448960.xls",
     {"Error reading Excel records. File invalid", "the workbook stream's sector chain runs out of the file"}},
    {"clusterfuzz-testcase-minimized-POIHSSFFuzzer-5816431116615680.xls",
     {"Error reading record", "a shared string runs past the SST record and its CONTINUE records"}},
    {"clusterfuzz-testcase-minimized-POIHSSFFuzzer-6137883240824832.xls",
     {"Error reading Excel records. File invalid", "its mini sectors are larger than its sectors"}},
    {"clusterfuzz-testcase-minimized-POIHSSFFuzzer-6322470200934400.xls",
     {"Error reading Excel records. File invalid", "the workbook stream needs more sectors than the file holds"}},
};

}  // namespace

TEST(PoiCorpus, EveryWorkbookLoadsUnlessItIsRefusedWithItsMessage) {
    const TSettingsScope settings(zoz::InvariantFormatSettings());
    const std::vector<std::string> files = testsupport::FixtureFiles("corpus/poi", ".xls");
    ASSERT_FALSE(files.empty());
    for (const auto& [name, refused] : kRefused)
        EXPECT_TRUE(std::binary_search(files.begin(), files.end(), name)) << name << " is missing";

    for (const std::string& name : files) {
        tower2pad::TCellTable table(InputShape());
        TBoundBridge bridge(table);
        const std::string message =
            testsupport::FailureOf([&] { bridge.IO.XLSImport(WideDataPath("corpus/poi/" + name)); });
        const auto refused = kRefused.find(name);
        if (refused == kRefused.end())
            EXPECT_EQ(message, "") << name;
        else
            EXPECT_EQ(message, refused->second.Message) << name << ": " << refused->second.Reason;
    }
}
