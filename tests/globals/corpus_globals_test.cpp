// The globals of real workbooks, read from their container, saved back and
// read again. The records must come back as another program
// (extract_globals.py) says the save order puts them; the sheet names,
// visibility, date system and cell strings must be what python3-xlrd reads.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "GlobalsTestSupport.h"
#include "MiniJson.h"
#include "RecordSizeCheck.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz::test {
namespace {

// HasMacro is an expected result, not an input: it says what the loaded globals must report. The
// other two fields form the paths of the workbook and of its expected data.
struct TCorpusBook {
    const char* Dir;
    const char* Name;
    bool HasMacro;
};

// GoogleTest finds this function through the argument's namespace and prints the path in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const TCorpusBook& b, std::ostream* os) { *os << b.Dir << "/" << b.Name; }

std::string XlsPath(const TCorpusBook& b) { return DataPath(std::string("corpus/") + b.Dir + "/" + b.Name + ".xls"); }

// Expectations made for the globals tests win, and the JSON beside the workbook is the fallback
// when there are none.
std::string JsonPath(const TCorpusBook& b) {
    const std::string own = DataPath(std::string("globals/") + b.Name + ".json");
    if (std::ifstream(own).good()) return own;
    return DataPath(std::string("corpus/") + b.Dir + "/" + b.Name + ".json");
}

// Sheet is the zero-based position of the cell's sheet in the stream, the same number that indexes
// the sheets of the JSON.
struct TLabel {
    int Sheet;
    std::unique_ptr<TLabelSSTRecord> Record;
};

// The globals and the LABELSST cells of every sheet, attached to the string
// table as the sheets attach them. Cells go before the table they refer to.
struct TLoadedBook {
    // Members are destroyed in reverse order of declaration, so this one must stay first: the
    // labels point into its string table.
    TWorkbookGlobals Globals;
    std::vector<TLabel> Labels;
};

// LoadGlobals leaves the header of the record after the globals in the variable, and every
// LoadRecord leaves the next one. The loop therefore never reads a header itself.
void LoadBook(const Bytes& stream, TLoadedBook& book) {
    TMemoryDataInput in(stream);
    TRecordHeader header;
    LoadGlobals(in, book.Globals, header);
    // The first BOF after the globals raises this to 0, the index of the first sheet.
    int sheet = -1;
    while (header.Id != 0 && !in.NextEof(3)) {
        std::unique_ptr<TBaseRecord> r = LoadRecord(in, header);
        if (dynamic_cast<TBOFRecord*>(r.get()) != nullptr) ++sheet;
        if (auto* label = dynamic_cast<TLabelSSTRecord*>(r.get())) {
            label->AttachToSST(&book.Globals.SST());
            // Ownership passes from the base pointer to the typed one in the list. Without the
            // release both would delete the record.
            r.release();
            book.Labels.push_back({sheet, std::unique_ptr<TLabelSSTRecord>(label)});
        }
    }
}

// The records without the string table: SST, its CONTINUE records, EXTSST.
std::vector<TRawRecord> WithoutStringTable(const Bytes& b) {
    // CONTINUE records belong to whatever precedes them. The flag is set by an SST record,
    // survives its CONTINUE records and is cleared by any other record, so a CONTINUE behind
    // another record stays in the result.
    std::vector<TRawRecord> out;
    bool inTable = false;
    for (TRawRecord& r : Split(b)) {
        if (r.Id == 0x00FC) inTable = true;
        else if (r.Id != 0x003C) inTable = false;
        if (inTable || r.Id == 0x00FF) continue;
        out.push_back(std::move(r));
    }
    return out;
}

// Text cells python3-xlrd read, by sheet, row and column.
std::map<std::tuple<int, int, int>, WideString> TextCells(const minijson::Value& json) {
    // A cell in the JSON is an array of row, column, type and value. Cells of other types are left
    // out, so looking one of them up finds nothing.
    std::map<std::tuple<int, int, int>, WideString> out;
    const auto& sheets = json["sheets"].Items;
    for (size_t s = 0; s < sheets.size(); ++s)
        for (const auto& c : sheets[s]["cells"].Items)
            if (c[2].Text == u"text")
                out[{static_cast<int>(s), static_cast<int>(c[0].Number), static_cast<int>(c[1].Number)}] = c[3].Text;
    return out;
}

// GoogleTest takes only letters, digits and underscores in these names, and file names such as
// type-me have a hyphen. The directory isn't part of the result, so Name has to be unique within a
// suite.
std::string BookTestName(const testing::TestParamInfo<TCorpusBook>& info) {
    return testsupport::TestNameOf(info.param.Name);
}

class CorpusGlobals : public testing::TestWithParam<TCorpusBook> {};

TEST_P(CorpusGlobals, SaveBackInTheirOrderWithTheIndexRecordsDropped) {
    const TCorpusBook& b = GetParam();
    TLoadedBook book;
    ASSERT_NO_THROW(LoadBook(WorkbookStream(XlsPath(b)), book));
    // Runs after all labels are attached and before the save, because it settles the string table
    // by the references it has at that moment.
    book.Globals.SST().FixRefs();
    const Bytes saved = SaveChecked(book.Globals);

    const std::vector<TRawRecord> got = WithoutStringTable(saved);
    const std::vector<TRawRecord> want = Split(ReadBytes(DataPath(std::string("globals/") + b.Name + ".globals.bin")));
    // The common part is compared first and stops at the first difference, which names the record
    // and its identifier. The count is checked afterwards, so a missing record is reported where
    // the order breaks.
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "record " << i << " id 0x" << std::hex << want[i].Id;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(book.Globals.HasMacro(), b.HasMacro);
    // Among these books a code name is present exactly where there are macros.
    EXPECT_EQ(book.Globals.CodeName().empty(), !b.HasMacro);
}

// The expected values describe the original file, but they are compared with globals that went
// through load, save and load again. Anything lost on the way shows up as a difference from the
// JSON.
TEST_P(CorpusGlobals, SavedGlobalsReadLikeThePeerReadsTheFile) {
    const TCorpusBook& b = GetParam();
    const minijson::Value json = minijson::ReadFile(JsonPath(b));
    TLoadedBook book;
    ASSERT_NO_THROW(LoadBook(WorkbookStream(XlsPath(b)), book));
    book.Globals.SST().FixRefs();
    const Bytes saved = SaveChecked(book.Globals);
    // The cells as written: their string index is the one the table was saved with.
    std::vector<Bytes> labels;
    for (const TLabel& l : book.Labels) {
        TMemoryDataOutput out;
        l.Record->SaveToStream(out);
        // Drops the 4-byte record header, since the record constructor used below takes the data
        // alone.
        labels.emplace_back(out.Bytes().begin() + 4, out.Bytes().end());
    }

    TWorkbookGlobals again;
    ASSERT_NO_THROW(LoadGlobals(saved, again));
    const auto& sheets = json["sheets"].Items;
    // Must stop the test on a mismatch, as the loop below uses the sheet index on both sides.
    ASSERT_EQ(again.SheetCount(), static_cast<int32_t>(sheets.size()));
    for (int32_t i = 0; i < again.SheetCount(); ++i) {
        EXPECT_EQ(again.GetSheetName(i), sheets[static_cast<size_t>(i)]["name"].Text);
        EXPECT_EQ(static_cast<int>(again.GetSheetVisible(i)), sheets[static_cast<size_t>(i)]["visibility"].Number);
    }
    EXPECT_EQ(again.Is1904(), json["datemode"].Number == 1);

    const auto texts = TextCells(json);
    // Declared after the reloaded globals, so the cells are destroyed before the string table they
    // are attached to.
    std::vector<std::unique_ptr<TLabelSSTRecord>> reread;
    // A writer that stores its texts in LABEL records leaves the table empty.
    EXPECT_EQ(book.Labels.empty(), again.SST().Count() == 0);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto cell = std::make_unique<TLabelSSTRecord>(0x00FD, labels[i]);
        ASSERT_NO_THROW(cell->AttachToSST(&again.SST()));
        // The saved bytes hold row and column but no sheet. The sheet comes from the label at the
        // same position in the first load, so both lists must keep the same order.
        const auto it = texts.find({book.Labels[i].Sheet, cell->Row(), cell->Column()});
        ASSERT_NE(it, texts.end()) << "sheet " << book.Labels[i].Sheet << " row " << cell->Row();
        EXPECT_EQ(cell->AsString(), it->second) << "sheet " << book.Labels[i].Sheet << " row " << cell->Row();
        // The cell has to outlive this loop: its reference to the string counts in the FixRefs
        // call and the save that follow.
        reread.push_back(std::move(cell));
    }
    // With every string referenced again, a second save gives the same bytes.
    again.SST().FixRefs();
    EXPECT_EQ(SaveChecked(again), saved);
}

// A cut stream that still loads must also survive FixRefs and a save, so the test covers the state
// left by a partial load as well as the failures.
TEST_P(CorpusGlobals, EveryTruncationFailsWithAnEngineMessageOrReadsAsEnded) {
    const TCorpusBook& b = GetParam();
    const Bytes stream = WorkbookStream(XlsPath(b));
    TWorkbookGlobals probe;
    TMemoryDataInput in(stream);
    TRecordHeader header;
    LoadGlobals(in, probe, header);
    // The load has already read the header of the record after the globals, so its 4 bytes are
    // taken off again.
    const size_t globalsEnd = static_cast<size_t>(in.Position()) - 4;
    // Cut inside the globals at every record boundary and in the middle of
    // every record: each cut either fails with an engine message or ends the
    // section as if an EOF followed.
    for (size_t pos = 0; pos < globalsEnd;) {
        const size_t size = static_cast<size_t>(stream[pos + 2] | (stream[pos + 3] << 8));
        // The cuts fall before the record, between its identifier and its size, and halfway
        // through its data. For 8 data bytes these are offsets 0, 2 and 8 from the record's start;
        // an empty record gives 0, 2 and 4.
        for (const size_t at : {pos, pos + 2, pos + 4 + size / 2}) {
            const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(at));
            TWorkbookGlobals g;
            try {
                LoadGlobals(part, g);
                g.SST().FixRefs();
                SaveChecked(g);
            } catch (const Exception&) {
            } catch (const std::runtime_error&) {
                // This exception comes from the loading helper when the first record is no BOF.
                // Only the cuts at 0 and 2 lie below 4; from 4 on, the header of the BOF is
                // complete and a failure must come from the engine.
                EXPECT_LT(at, 4u) << "only a stream without its BOF is refused by the test itself";
            }
        }
        pos += 4 + size;
    }
}

// A new entry needs its expected records in globals/ under the same name, ending in .globals.bin,
// and a JSON file in one of the two places JsonPath looks.
const TCorpusBook kBooks[] = {
    {"excel", "Rich", false},
    {"excel", "Test1904", false},
    {"excel", "Test97", true},
    {"excel", "clippy", false},
    {"excel", "datasets", false},
    {"excel", "deaths", false},
    {"excel", "geometry", false},
    {"excel", "namesdemo", false},
    {"excel", "type-me", false},
    {"writers", "reactions-gnumeric", false},
    {"writers", "reactions-libreoffice", false},
    {"writers", "reactions-sheetjs", false},
    {"writers", "reactions-writeexcel", false},
    {"writers", "reactions-xlwt", false},
};

INSTANTIATE_TEST_SUITE_P(Files, CorpusGlobals, testing::ValuesIn(kBooks), BookTestName);

// The empty workbook every saved file starts from.
TEST(TemplateGlobals, SaveBackInTheirOrderAndPlaceTheSheetAfterThem) {
    const std::span<const uint8_t> file = EmbeddedEmptySheet();
    TLoadedBook book;
    ASSERT_NO_THROW(LoadBook(testsupport::StreamOf(Bytes(file.begin(), file.end()), u"Workbook"), book));
    TWorkbookGlobals& g = book.Globals;
    ASSERT_EQ(g.SheetCount(), 1);
    EXPECT_EQ(g.GetSheetName(0), u"Sheet1");
    g.SST().FixRefs();
    // The sheet will start where the globals end, so the size is taken after FixRefs, which can
    // change the string table, and the offset is set before saving.
    const int64_t size = g.TotalSize();
    g.SheetSetOffset(0, static_cast<uint32_t>(size));
    const Bytes saved = SaveChecked(g);
    const std::vector<TRawRecord> want = Split(ReadBytes(DataPath("globals/ZOZXLSEMPTYSHEET.globals.bin")));
    std::vector<TRawRecord> got = WithoutStringTable(saved);
    // The sheet's position is the one thing that differs from the file.
    for (TRawRecord& r : got)
        if (r.Id == 0x0085) {
            // The offset is stored lowest byte first. It must equal the number of bytes really
            // written, which also proves that TotalSize foretold the length of the save.
            EXPECT_EQ(r.Data[0] | (r.Data[1] << 8) | (r.Data[2] << 16) | (r.Data[3] << 24), saved.size());
            // The whole data is replaced, not just the offset, so the comparison below says
            // nothing about this record; the sheet name was checked above. The expected file must
            // contain a BOUNDSHEET, since the search result is used directly.
            r.Data = std::find_if(want.begin(), want.end(), [](const TRawRecord& w) { return w.Id == 0x0085; })->Data;
        }
    EXPECT_EQ(got, want);
}

// Defined names of real files, against the names python3-xlrd reads.
class CorpusNames : public testing::TestWithParam<TCorpusBook> {};

// A line holds the sheet index, a 1 for built-in names, and the name, separated by tabs.
// Everything after the second tab is the name.
std::vector<std::tuple<int32_t, bool, WideString>> PeerNames(const std::string& name) {
    std::ifstream f(DataPath("globals/" + name + ".names.tsv"));
    // An ASSERT can't be used here, because it returns without a value and this function returns
    // one. With a missing file the list stays empty.
    EXPECT_TRUE(f.good()) << name;
    std::vector<std::tuple<int32_t, bool, WideString>> out;
    for (std::string line; std::getline(f, line);) {
        const size_t a = line.find('\t');
        const size_t c = line.find('\t', a + 1);
        out.emplace_back(std::stoi(line.substr(0, a)), line.substr(a + 1, c - a - 1) == "1",
                         FromUtf8(line.substr(c + 1)));
    }
    return out;
}

TEST_P(CorpusNames, NamesAreKeptInFileOrderAndFoundByNameAndSheet) {
    const TCorpusBook& b = GetParam();
    const auto peer = PeerNames(b.Name);
    TLoadedBook book;
    ASSERT_NO_THROW(LoadBook(WorkbookStream(XlsPath(b)), book));
    const TWorkbookGlobals& g = book.Globals;
    // Stops on a different count, because the loop pairs record and expected name by position.
    ASSERT_EQ(book.Globals.Names().Count(), peer.size());
    for (size_t i = 0; i < peer.size(); ++i) {
        const auto& [sheet, builtIn, text] = peer[i];
        const TNameRecord& r = *book.Globals.Names()[i];
        EXPECT_EQ(r.RangeSheet(), sheet) << ToUtf8(text);
        const WideString stored = r.Name();
        int32_t flags = 0;
        if (builtIn) {
            // Built-in names are stored as one character code.
            EXPECT_TRUE(TWorkbookGlobals::IsValidRangeName(stored, flags));
            // The flag 0x20 marks the name as built-in. Its readable text from the peer is not
            // what is stored, so only the stored form is looked up for such names.
            EXPECT_EQ(flags, 0x20);
        } else {
            EXPECT_EQ(stored, text);
            // The lookup must return the very record of the list, not an equal one, and must find
            // it from the upper-cased text too.
            EXPECT_EQ(g.GetName(sheet, UpperCase(text)), &r) << ToUtf8(text);
        }
        EXPECT_EQ(g.GetName(sheet, stored), &r);
    }
}

TEST(CorpusNames, SheetNamesDifferingInCaseBelongToTheirOwnSheets) {
    TLoadedBook book;
    ASSERT_NO_THROW(LoadBook(WorkbookStream(DataPath("corpus/excel/namesdemo.xls")), book));
    const TWorkbookGlobals& g = book.Globals;
    // Ends the test if the name is missing, before the next line uses the pointer.
    ASSERT_NE(g.GetName(0, u"LOCALRANGE"), nullptr);
    EXPECT_EQ(g.GetName(0, u"localrange")->Name(), u"LocalRange");
    EXPECT_EQ(g.GetName(1, u"LOCALRANGE")->Name(), u"localRange");
    EXPECT_EQ(g.GetName(2, u"LocalRange")->Name(), u"Localrange");
    // Sheet 3 has no such name and neither has the workbook level, index -1. The lookup doesn't
    // fall back to the names of other sheets.
    EXPECT_EQ(g.GetName(3, u"LocalRange"), nullptr);
    EXPECT_EQ(g.GetName(-1, u"LocalRange"), nullptr);
    // Upper-casing follows Unicode, not only ASCII.
    ASSERT_NE(g.GetName(-1, u"МОСКВА"), nullptr);
    EXPECT_EQ(g.GetName(-1, u"москва")->Name(), u"Москва");
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusNames,
                         testing::Values(TCorpusBook{"excel", "namesdemo", false},
                                         TCorpusBook{"writers", "reactions-gnumeric", false}), BookTestName);

// Colours of files with a PALETTE record, and of one without, against the
// colours python3-xlrd reads.
std::vector<uint32_t> PeerPalette(const std::string& path) {
    std::ifstream f(path);
    EXPECT_TRUE(f.good()) << path;
    std::vector<uint32_t> out;
    // Red goes into the lowest byte, then green, then blue: 255 128 0 becomes 0x0080FF. The entry
    // number is read but not used, so the lines must stand in palette order.
    for (int entry, r, g, b; f >> entry >> r >> g >> b;)
        out.push_back(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16));
    EXPECT_EQ(out.size(), 56u) << path;
    return out;
}

class CorpusPalette : public testing::TestWithParam<TCorpusBook> {};

TEST_P(CorpusPalette, ColoursAreThoseOfTheFileOrTheDefaults) {
    const TCorpusBook& b = GetParam();
    const std::string own = DataPath(std::string("globals/") + b.Name + ".palette.tsv");
    // The presence of a palette file in the test data decides which colours are expected. A book
    // whose file has a PALETTE record therefore needs its own list, or it is held against the
    // defaults.
    const bool hasPalette = std::ifstream(own).good();
    const auto want = PeerPalette(hasPalette ? own : DataPath("formats/default-palette.tsv"));
    TLoadedBook book;
    ASSERT_NO_THROW(LoadBook(WorkbookStream(XlsPath(b)), book));
    for (int32_t i = 0; i < 56; ++i) EXPECT_EQ(book.Globals.GetColorPalette(i), want[static_cast<size_t>(i)]) << i;
    // Valid indexes run from 0 to 55; the nearest values outside must throw rather than give some
    // colour.
    EXPECT_THROW(book.Globals.GetColorPalette(56), Exception);
    EXPECT_THROW(book.Globals.GetColorPalette(-1), Exception);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusPalette,
                         testing::Values(TCorpusBook{"excel", "datasets", false}, TCorpusBook{"excel", "deaths", false},
                                         TCorpusBook{"writers", "reactions-gnumeric", false},
                                         TCorpusBook{"writers", "reactions-writeexcel", false},
                                         TCorpusBook{"excel", "Test97", true}), BookTestName);

}  // namespace
}  // namespace zoz::test
