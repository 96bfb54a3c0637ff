// The sheet objects of a workbook opened and saved unchanged: a workbook with
// pictures, comments, hyperlinks, manual page breaks and conditional formats
// that is opened and saved through the workbook file writes its drawing group,
// each sheet's drawing records (MSODRAWING with the OBJ, TXO and IMDATA
// records between them), NOTE, CONDFMT and CF, HLINK and page-break records
// back byte for byte, CONTINUE records included. Both workbook streams are
// read by python3-olefile and split by their record headers here, so neither
// side goes through the engine's reader. LibreOffice reads the same
// hyperlinks from the copy as from the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FacadeTestSupport.h"
#include "MiniJson.h"
#include "SpreadsheetPeers.h"

namespace zoz::facadetest {
namespace {

using test::TRawRecord;

constexpr uint16_t kBOF = 0x0809;
constexpr uint16_t kEOF = 0x000A;
constexpr uint16_t kContinue = 0x003C;

// The kinds of records compared, each a sequence of its own within a
// section: a worksheet writes each kind at its own place in its record
// order, which need not be the place the original writer chose. A sheet
// keeps its notes in one list per row and writes them row by row, each
// row's in file order; the other kinds keep the file's order. The keys name
// the kind in NAME.objects.json, which says what the file was made to hold.
struct TObjectKind {
    const char* Name;
    std::set<uint16_t> Ids;
    std::set<std::string> Keys;
    bool ByRow = false;
};

const TObjectKind kKinds[] = {
    {"drawing group", {0x00EB}, {"pictures", "comments"}},
    {"drawing", {0x00EC, 0x005D, 0x01B6, 0x007F}, {"pictures", "comments"}},
    {"notes", {0x001C}, {"comments"}, true},
    {"horizontal page breaks", {0x001B}, {"hpagebreaks"}},
    {"vertical page breaks", {0x001A}, {"vpagebreaks"}},
    {"conditional formats", {0x01B0, 0x01B1}, {"condformats"}},
    {"hyperlinks", {0x01B8, 0x0800}, {"hyperlinks"}},
};

// The row of a NOTE record: its first word.
uint16_t NoteRow(const TRawRecord& r) { return static_cast<uint16_t>(r.Data.at(0) | r.Data.at(1) << 8); }

// Records of one kind in one section (1 the globals, then the sheets in
// stream order), each CONTINUE record with the record it continues.
using TObjectRecords = std::map<std::pair<size_t, size_t>, std::vector<TRawRecord>>;

const TObjectKind* KindOf(uint16_t id) {
    for (const TObjectKind& kind : kKinds)
        if (kind.Ids.contains(id)) return &kind;
    return nullptr;
}

TObjectRecords ObjectRecords(const Bytes& stream) {
    TObjectRecords out;
    size_t section = 0;
    int depth = 0;  // an embedded chart is a section inside its sheet's
    const TObjectKind* continued = nullptr;
    for (TRawRecord& r : test::Split(stream)) {
        if (r.Id == kBOF && depth++ == 0) ++section;
        if (r.Id == kEOF) --depth;
        const TObjectKind* kind = r.Id == kContinue ? continued : KindOf(r.Id);
        if (r.Id != kContinue) continued = kind;
        if (kind != nullptr) out[{section, static_cast<size_t>(kind - kKinds)}].push_back(std::move(r));
    }
    return out;
}

// The records as the model keeps them: notes row by row.
std::vector<TRawRecord> InModelOrder(const TObjectKind& kind, std::vector<TRawRecord> records) {
    if (kind.ByRow)
        std::stable_sort(records.begin(), records.end(),
                         [](const TRawRecord& a, const TRawRecord& b) { return NoteRow(a) < NoteRow(b); });
    return records;
}

// The workbook stream of a file as python3-olefile reads it.
Bytes PeerWorkbookStream(const fs::path& file) {
    const std::string out = testsupport::TempPath("workbook.bin");
    const TCommandResult run = RunPeerScript("tests/facade/olefile_stream.py", {file.string(), "Workbook", out});
    EXPECT_EQ(run.Status, 0) << run.Err;
    Bytes stream = run.Status == 0 ? ReadBytes(out) : Bytes();
    std::error_code ignored;
    fs::remove(out, ignored);
    return stream;
}

std::string Hex(const Bytes& data) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : data) out += {kDigits[b >> 4], kDigits[b & 15], ' '};
    return out;
}

std::string Describe(const TObjectRecords::key_type& key) {
    return std::string(kKinds[key.second].Name) + " of section " + std::to_string(key.first);
}

// Opens the workbook base + ".xls", saves it unchanged and compares the
// object records of both; made names the kinds (keys of kKinds) the file
// holds.
void ExpectObjectRecordsKept(const std::string& base, const std::function<bool(const std::string&)>& made) {
    const fs::path original = base + ".xls";
    TTempFolder folder;
    const fs::path saved = folder / "saved.xls";
    {
        TXLSFile file;
        file.Connect();
        file.OpenFile(W(original));
        file.Save(true, W(saved));
    }

    const TObjectRecords before = ObjectRecords(PeerWorkbookStream(original));
    const TObjectRecords after = ObjectRecords(PeerWorkbookStream(saved));

    // Every kind of object the file holds is there to compare.
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        bool expected = false;
        for (const std::string& key : kKinds[k].Keys) expected = expected || made(key);
        bool found = false;
        for (const auto& [key, records] : before) found = found || key.second == k;
        EXPECT_EQ(found, expected) << kKinds[k].Name;
    }

    for (const auto& [key, read] : before) {
        const auto it = after.find(key);
        ASSERT_NE(it, after.end()) << Describe(key) << " not written";
        const std::vector<TRawRecord> records = InModelOrder(kKinds[key.second], read);
        ASSERT_EQ(it->second.size(), records.size()) << Describe(key);
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(it->second[i].Id, records[i].Id) << Describe(key) << ", record " << i;
            EXPECT_EQ(Hex(it->second[i].Data), Hex(records[i].Data)) << Describe(key) << ", record " << i;
        }
    }
    for (const auto& [key, records] : after)
        EXPECT_TRUE(before.contains(key)) << Describe(key) << " written without being read";
}

class ObjectsSave : public ::testing::TestWithParam<const char*> {};

// NAME.objects.json says what the file was made to hold.
TEST_P(ObjectsSave, KeepsTheObjectRecordsByteForByte) {
    const std::string base = DataPath(std::string("corpus/objects/") + GetParam());
    const minijson::Value made = minijson::ReadFile(base + ".objects.json");
    ExpectObjectRecordsKept(base, [&](const std::string& key) { return made.Has(key); });
}

// LibreOffice reads the same hyperlinks, at the same cells, from the copy as
// from the original.
TEST_P(ObjectsSave, LibreOfficeReadsTheSameHyperlinksFromTheCopy) {
    const fs::path original = DataPath(std::string("corpus/objects/") + GetParam() + ".xls");
    TTempFolder folder;
    const fs::path saved = folder / "saved.xls";
    {
        TXLSFile file;
        file.Connect();
        file.OpenFile(W(original));
        file.Save(true, W(saved));
    }
    const std::string before = testsupport::HyperlinksOpenedByLibreOffice(original.string());
    EXPECT_NE(before, "") << "the original's links";
    EXPECT_EQ(testsupport::HyperlinksOpenedByLibreOffice(saved.string()), before);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ObjectsSave,
                         ::testing::Values("objects-libreoffice", "objects-libreoffice-gnumeric", "objects-writeexcel",
                                           "objects-writeexcel-gnumeric", "objects-writeexcel-libreoffice"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return testsupport::TestNameOf(info.param);
                         });

// POI's fuzzed workbooks whose sheet drawing does not hold together: the
// drawing is kept as read and written back as read, its pictures and text
// boxes with it; the picture store of the drawing group is read as usual.
class KeptDrawingSave : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptDrawingSave, KeepsTheDrawingRecordsByteForByte) {
    ExpectObjectRecordsKept(DataPath(std::string("corpus/poi/") + GetParam()),
                            [](const std::string& key) { return key == "pictures"; });
}

INSTANTIATE_TEST_SUITE_P(Poi, KeptDrawingSave,
                         ::testing::Values("clusterfuzz-testcase-minimized-POIHSSFFuzzer-4977868385681408",
                                           "clusterfuzz-testcase-minimized-POIHSSFFuzzer-5436547081830400"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return testsupport::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace zoz::facadetest
