// python3-xlrd opens the files the compound-file writer makes with its own
// compound-file reader, which refuses a stream whose sector chain is longer
// than the stream's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Ole2TestUtil.h"
#include "PeerScript.h"
#include "TestFiles.h"
#include "zozUOle2Impl.h"
#include "zozXlsBaseTemplateStore.h"

using namespace zoz;
using namespace ole2test;
using namespace testsupport;

namespace {

std::vector<uint8_t> Template() {
    const std::span<const uint8_t> bytes = EmbeddedEmptySheet();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> WorkbookOf(const std::vector<uint8_t>& file) {
    TMemoryStream in(file);
    TOle2File ole(in);
    ole.SelectStream(u"Workbook");
    return ReadRest(ole, 8224);
}

// A copy of the template written by the compound-file writer, with this
// workbook stream in place of its own.
std::vector<uint8_t> TemplateCopyWith(const std::vector<uint8_t>& workbook) {
    TMemoryStream in(Template());
    TOle2File ole(in);
    TMemoryStream out;
    ole.PrepareForWrite(out, u"Workbook");
    ole.WriteMem(workbook.data(), workbook.size());
    ole.Complete();
    return out.Data();
}

// python3-xlrd's reading of the bytes: name<TAB>rows<TAB>columns per sheet.
TCommandResult OpenWithXlrd(const std::vector<uint8_t>& bytes) {
    const std::string file = TempPath("xlrd.xls");
    WriteBytes(file, bytes);
    const TCommandResult result = RunPeerScript("tests/ole2/xlrd_open.py", {file});
    std::filesystem::remove(file);
    return result;
}

TEST(Ole2WriterPeers, XlrdOpensACopyOfTheTemplateDirectly) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Workbook;
        std::string Sheets;
    };
    const Case cases[] = {
        // 4096 bytes: the stream fills its sectors exactly.
        {"the template's own workbook", WorkbookOf(Template()), "Sheet1\t0\t0\n"},
        // 21782 bytes: the last sector is partly used.
        {"a workbook of two sheets", WorkbookOf(ReadBytes(DataPath("corpus/excel/deaths.xls"))),
         "arts\t19\t6\nother\t19\t6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> copy = TemplateCopyWith(c.Workbook);
        EXPECT_EQ(WorkbookOf(copy), c.Workbook);
        const TCommandResult r = OpenWithXlrd(copy);
        EXPECT_EQ(r.Status, 0) << "xlrd refused the file: " << r.Err;
        EXPECT_EQ(r.Out, c.Sheets);
    }
}

}  // namespace
