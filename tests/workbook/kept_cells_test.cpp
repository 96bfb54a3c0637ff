// Value cells of a loaded sheet are kept as their bytes until something
// needs them as records: reading them must give what the records give, and
// every other use must see the records, in the order they were read.
#include <gtest/gtest.h>

#include "WorkbookTestSupport.h"
#include "zozUXlsSST.h"

using namespace zoz;
using namespace zoz::test;

namespace {

// Type, value and XF of a cell, as one comparable text.
std::string Describe(const TXlsCellValue& v) {
    std::string text = std::to_string(static_cast<int>(v.Value.Type())) + "|" + std::to_string(v.XF) + "|" +
                       (v.IsFormula ? "f" : "-") + "|";
    if (v.Value.IsString()) {
        for (char16_t c : v.Value.AsString()) text += std::to_string(c) + ",";
    } else if (v.Value.IsBoolean()) {
        text += v.Value.AsBoolean() ? "true" : "false";
    } else if (v.Value.IsNumber()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", v.Value.AsDouble());
        text += buffer;
    }
    return text;
}

// Every cell of a sheet up to the used area (and at most maxCols columns),
// read through TCells.
std::vector<std::string> ReadAll(TCells& cells, int32_t maxCols = 256) {
    std::vector<std::string> out;
    const int32_t rows = std::min(cells.CellRowCount(), 65536);
    const int32_t cols = std::min(cells.MaxCol(), maxCols);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) out.push_back(Describe(cells.GetValue(r, c)));
    return out;
}

// The same cells read a row at a time, from a column that is not the first.
std::vector<std::string> ReadAllByRows(TCells& cells) {
    std::vector<std::string> out;
    const int32_t rows = std::min(cells.CellRowCount(), 65536);
    const int32_t cols = std::min(cells.MaxCol(), 256);
    std::vector<TXlsCellValue> values;
    for (int32_t r = 0; r < rows; ++r) {
        if (cols > 0) out.push_back(Describe(cells.GetValue(r, 0)));
        values.assign(static_cast<size_t>(std::max(cols - 1, 0)), TXlsCellValue{});
        cells.GetRowValues(r, 1, values);
        for (const TXlsCellValue& v : values) out.push_back(Describe(v));
    }
    return out;
}

Bytes TextFormula(uint16_t row, uint16_t col) {
    return Rec(0x0006, Cat({W({row, col, 15, 0x0000, 0, 0, 0xFFFF, 0x0002}), D(0), W({3}), Bytes{0x1E, 0x01, 0x00}}));
}

Bytes Row(uint16_t row, uint16_t height = 300) { return Rec(0x0208, W({row, 0, 8, height, 0, 0, 0x0140, 15})); }
Bytes DbCell() { return Rec(0x00D7, Cat({D(100), W({20, 40})})); }

// A sheet of many rows as writers lay them out: blocks of 32 ROW records,
// each followed by its rows' cells of every kept kind and a DBCELL.
Bytes ManyRows(uint16_t rows) {
    Bytes out;
    const auto add = [&out](const Bytes& record) { out.insert(out.end(), record.begin(), record.end()); };
    for (uint16_t block = 0; block < rows; block += 32) {
        const uint16_t end = static_cast<uint16_t>(std::min<int>(rows, block + 32));
        for (uint16_t r = block; r < end; ++r) add(Row(r, static_cast<uint16_t>(255 + r % 7)));
        for (uint16_t r = block; r < end; ++r) {
            add(LabelSST(r, 0, r % 2));
            add(Number(r, 1, r / 8.0));
            add(RK(r, 2, (uint32_t{r} << 2) | 2));
            add(Rec(0x00BD, Cat({W({r, 3, 21}), D((uint32_t{r} << 2) | 2), W({22}), D(0x3FF00000), W({4})})));
            add(Rec(0x0201, W({r, 5, 20})));
            add(Rec(0x0205, Cat({W({r, 6, 15}), Bytes{1, 0}})));
        }
        add(DbCell());
    }
    return out;
}

// Loads a stream both ways and expects the same sheet: the cells read (in
// the first maxCols columns), the rows and the bytes saved.
void ExpectLoadedAlike(const Bytes& stream, int32_t maxCols = 256) {
    TWorkbook atOnce;
    TWorkbook oneByOne;
    LoadStream(atOnce, stream);
    LoadBorrowedStream(oneByOne, stream);
    TCells& a = atOnce.WorkSheets(0)->Cells();
    TCells& b = oneByOne.WorkSheets(0)->Cells();
    EXPECT_EQ(a.KeepsCellsAsBytes(), b.KeepsCellsAsBytes());
    EXPECT_EQ(a.CellRowCount(), b.CellRowCount());
    EXPECT_EQ(a.MaxCol(), b.MaxCol());
    EXPECT_EQ(ReadAll(a, maxCols), ReadAll(b, maxCols));
    ASSERT_EQ(a.RowList().Count(), b.RowList().Count());
    for (int32_t r = 0; r < static_cast<int32_t>(a.RowList().Count()); ++r)
        ASSERT_EQ(a.RowList().GetRowHeight(r, 1, false), b.RowList().GetRowHeight(r, 1, false)) << r;
    EXPECT_EQ(SaveStream(atOnce), SaveStream(oneByOne));
}

class KeptCellsCorpus : public ::testing::TestWithParam<TCorpusFile> {};

}  // namespace

// Each corpus workbook read through its kept cells and through records.
TEST_P(KeptCellsCorpus, ReadLikeTheRecordsTheyBecome) {
    const Bytes file = ReadBytes(DataPath(GetParam().Xls));
    TWorkbook kept;
    TWorkbook records;
    LoadXls(kept, file);
    LoadXls(records, file);
    for (int32_t i = 0; i < kept.SheetCount(); ++i) {
        TWorkSheet* sheet = kept.WorkSheets(i);
        if (sheet == nullptr) continue;
        SCOPED_TRACE(i);
        TCells& viaRecords = records.WorkSheets(i)->Cells();
        viaRecords.CellList();  // makes the records
        EXPECT_FALSE(viaRecords.KeepsCellsAsBytes());
        EXPECT_EQ(sheet->Cells().CellRowCount(), viaRecords.CellRowCount());
        EXPECT_EQ(sheet->Cells().MaxCol(), viaRecords.MaxCol());
        EXPECT_EQ(ReadAll(sheet->Cells()), ReadAll(viaRecords));
        EXPECT_EQ(ReadAllByRows(sheet->Cells()), ReadAll(viaRecords));
    }
    // Saving turns them into records too, and writes the same bytes.
    EXPECT_EQ(SaveStream(kept), SaveStream(records));
}

INSTANTIATE_TEST_SUITE_P(Corpus, KeptCellsCorpus, ::testing::ValuesIn(kCorpusFiles), CorpusName);

TEST(KeptCells, EveryKindReadsAsItsRecordAndTheLastOfTwoAtOnePlaceWins) {
    const Bytes mulrk = Rec(0x00BD, Cat({W({0, 4, 21}), D(0x3FF00000), W({22}), D((7u << 2) | 2), W({5})}));
    const Bytes mulblank = Rec(0x00BE, W({1, 3, 23, 24, 4}));
    const Bytes sheet = Cat({Number(0, 2, 1.5), RK(0, 2, (9u << 2) | 2), mulrk, mulblank,
                             Rec(0x0205, Cat({W({1, 0, 15}), Bytes{1, 0}})), Rec(0x0205, Cat({W({1, 1, 15}), Bytes{7, 1}})),
                             Rec(0x0201, W({1, 2, 20})), LabelSST(2, 0, 1)});
    TWorkbook book;
    LoadStream(book, StreamWithTexts({"zero", "one"}, sheet));
    TCells& cells = book.WorkSheets(0)->Cells();
    ASSERT_TRUE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(cells.CellRowCount(), 3);
    EXPECT_EQ(cells.MaxCol(), 6);
    EXPECT_EQ(cells.GetValue(0, 2).Value.AsDouble(), 9.0);  // the RK came after the NUMBER
    EXPECT_EQ(cells.GetValue(0, 4).Value.AsDouble(), 1.0);
    EXPECT_EQ(cells.GetValue(0, 4).XF, 21);
    EXPECT_EQ(cells.GetValue(0, 5).Value.AsDouble(), 7.0);
    EXPECT_EQ(cells.GetValue(0, 5).XF, 22);
    EXPECT_TRUE(cells.GetValue(1, 0).Value.AsBoolean());
    EXPECT_EQ(cells.GetValue(1, 1).Value.AsString(), u"#DIV/0!");
    EXPECT_TRUE(cells.GetValue(1, 2).Value.IsEmpty());
    EXPECT_EQ(cells.GetValue(1, 2).XF, 20);
    EXPECT_EQ(cells.GetValue(1, 4).XF, 24);
    EXPECT_EQ(cells.GetValue(2, 0).Value.AsString(), u"one");
    EXPECT_EQ(cells.GetValue(2, 1).XF, -1);  // no cell
    EXPECT_EQ(FailureOf([&] { cells.GetValue(0, 256); }), FailureOf([&] { cells.CellList().GetValue(0, 256); }));
    std::vector<TXlsCellValue> pastTheEnd(2);
    EXPECT_EQ(FailureOf([&] { cells.GetRowValues(0, 255, pastTheEnd); }),
              FailureOf([&] { cells.CellList().GetValue(0, 256); }));

    const std::vector<std::string> kept = ReadAll(cells);
    EXPECT_EQ(ReadAllByRows(cells), kept);
    cells.CellList();
    EXPECT_FALSE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(ReadAll(cells), kept);
    EXPECT_EQ(ReadAllByRows(cells), kept);
}

TEST(KeptCells, CellsOutOfRowOrderReadAsTheirRecords) {
    // Rows 2, 0, 1, a MULBLANK without cells, and a second cell for (0, 1),
    // which is the cell.
    const Bytes sheet = Cat({Number(2, 0, 1), Number(0, 1, 2), Rec(0x00BE, W({1, 3, 4})), Number(1, 2, 3),
                             RK(0, 1, (9u << 2) | 2), Number(2, 3, 4)});
    TWorkbook book;
    LoadStream(book, OneSheetStream(sheet));
    TCells& cells = book.WorkSheets(0)->Cells();
    ASSERT_TRUE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(cells.GetValue(0, 1).Value.AsDouble(), 9.0);
    EXPECT_EQ(cells.GetValue(2, 3).Value.AsDouble(), 4.0);
    const std::vector<std::string> kept = ReadAll(cells);
    EXPECT_EQ(ReadAllByRows(cells), kept);
    cells.CellList();
    EXPECT_EQ(ReadAll(cells), kept);
}

TEST(KeptCells, ARecordCellMakesTheCellsBeforeItRecordsAndKeepsTheOrderRead) {
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({Number(0, 1, 5), RK(0, 1, (6u << 2) | 2), TextFormula(0, 0),
                                         Rec(0x0207, Str8("abc")), Number(0, 2, 7), Number(0, 1, 8)})));
    TCells& cells = book.WorkSheets(0)->Cells();
    EXPECT_FALSE(cells.KeepsCellsAsBytes());
    EXPECT_TRUE(cells.GetValue(0, 0).IsFormula);
    EXPECT_EQ(cells.GetValue(0, 1).Value.AsDouble(), 8.0);  // the last of its three records
    EXPECT_EQ(cells.GetValue(0, 2).Value.AsDouble(), 7.0);
    EXPECT_EQ(cells.CellList().RowList(0)->Count(), 3u);
}

TEST(KeptCells, DamagedCellsFailAsTheirRecordsDo) {
    struct Case {
        Bytes Records;
        const char* Failure;
    };
    const Case cases[] = {
        {Rec(0x027E, W({0})), "Record with ID 0x27E is invalid"},
        {Rec(0x00BD, W({0})), "Record with ID 0xBD is invalid"},
        {LabelSST(0, 0, 2), "Error reading Excel records. File invalid"},
        {Rec(0x00FD, W({0, 0, 15})), "Error reading record"},
        {Cat({Number(0, 0, 1), Rec(0x0207, Str8("s"))}), "Error reading Excel records. File invalid"},
        {Rec(0x0208, W({0})), "Record with ID 0x208 is invalid"},
    };
    // Alone, and before or after enough rows that the records are read on
    // several threads.
    const Bytes many = ManyRows(12000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Failure);
        for (const Bytes& sheet :
             {c.Records, Cat({many, c.Records, Number(0, 0, 1)}), Cat({Number(0, 0, 1), c.Records, many})}) {
            TWorkbook book;
            EXPECT_EQ(FailureOf([&] { LoadStream(book, StreamWithTexts({"a", "b"}, sheet)); }), c.Failure);
            TWorkbook borrowed;
            EXPECT_EQ(FailureOf([&] { LoadBorrowedStream(borrowed, StreamWithTexts({"a", "b"}, sheet)); }),
                      c.Failure);
        }
    }
}

TEST(KeptCells, RowsAndCellsInBulkLoadAsOneRecordAtATime) {
    const Bytes sheet = ManyRows(12000);
    // A second cell at a place, which wins, and a second ROW for a row,
    // which does not.
    ExpectLoadedAlike(StreamWithTexts({"a", "b"}, Cat({sheet, Number(5, 1, 99), Row(5, 900)})));
    TWorkbook book;
    LoadStream(book, StreamWithTexts({"a", "b"}, sheet));
    TCells& cells = book.WorkSheets(0)->Cells();
    ASSERT_TRUE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(cells.CellRowCount(), 12000);
    EXPECT_EQ(cells.MaxCol(), 7);
    EXPECT_EQ(cells.GetValue(11999, 0).Value.AsString(), u"b");
    EXPECT_EQ(cells.GetValue(11999, 3).Value.AsDouble(), 11999.0);
    EXPECT_EQ(cells.GetValue(11999, 4).Value.AsDouble(), 1.0);
    EXPECT_EQ(cells.RowList().GetRowHeight(11999, 1, false), 255 + 11999 % 7);
}

// The cells read in runs are views into the stream image while the sheet
// loads; once it is loaded they hold their own bytes and the image goes.
TEST(KeptCells, TheStreamImageIsLetGoOnceTheSheetIsLoaded) {
    const Bytes stream = StreamWithTexts({"a", "b"}, ManyRows(3000));
    auto image = std::make_shared<const Bytes>(stream);
    const std::weak_ptr<const Bytes> watched = image;
    TWorkbook book;
    {
        TMemoryDataInput in(std::move(image), static_cast<int64_t>(stream.size()), nullptr);
        book.LoadFromStream(in);
    }
    EXPECT_TRUE(watched.expired());
    TCells& cells = book.WorkSheets(0)->Cells();
    ASSERT_TRUE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(cells.GetValue(2999, 0).Value.AsString(), u"b");
    EXPECT_EQ(cells.GetValue(2999, 1).Value.AsDouble(), 2999 / 8.0);
    EXPECT_EQ(cells.GetValue(2999, 3).Value.AsDouble(), 2999.0);
    TWorkbook fromBorrowed;
    LoadBorrowedStream(fromBorrowed, stream);
    EXPECT_EQ(SaveStream(book), SaveStream(fromBorrowed));
}

TEST(KeptCells, ARunEndsAtARecordThatNeedsItsPredecessor) {
    // A multi-cell record the kept cells refuse, late in a run read on
    // several threads; a cell and a ROW record that a CONTINUE follows.
    const Bytes mulrkPastTheEnd =
        Rec(0x00BD, Cat({W({1, 0xFFFF, 15}), D(0x3FF00000), W({15}), D((3u << 2) | 2), W({0})}));
    // Its cells reach column 65535: only the columns of the rows are read.
    ExpectLoadedAlike(StreamWithTexts({"a", "b"}, Cat({ManyRows(12000), mulrkPastTheEnd, Number(12002, 0, 5)})), 8);
    for (const Bytes& tail : {Rec(0x003C, Bytes{1, 2, 3}), Cat({Row(101), Rec(0x003C, Bytes{4})})})
        ExpectLoadedAlike(StreamWithTexts({"a", "b"}, Cat({ManyRows(100), tail, Number(102, 0, 5)})));
}

TEST(KeptCells, AnImageThatStopsShortFailsWithItsStreamsErrorInsideARun) {
    // The disk failed two thirds into the cells: the run stops at the last
    // whole record, and reading the next one raises what the disk raised.
    const Bytes stream = StreamWithTexts({"a", "b"}, ManyRows(12000));
    const auto cut = std::make_shared<const Bytes>(stream.begin(), stream.begin() + stream.size() * 2 / 3);
    TMemoryDataInput in(cut, static_cast<int64_t>(stream.size()),
                        std::make_exception_ptr(std::runtime_error("disk gone")));
    TWorkbook book;
    EXPECT_EQ(FailureOf([&] { book.LoadFromStream(in); }), "disk gone");
}

TEST(KeptCells, ACellWithAContinueRecordBecomesARecordWithIt) {
    const Bytes continued = Rec(0x003C, Bytes{1, 2, 3});
    TWorkbook book;
    LoadStream(book, OneSheetStream(Cat({Number(0, 0, 1), continued, Number(0, 1, 2)})));
    TCells& cells = book.WorkSheets(0)->Cells();
    EXPECT_FALSE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(cells.GetValue(0, 1).Value.AsDouble(), 2.0);
    const auto sections = Sections(SaveStream(book));
    std::vector<Bytes> records;
    for (const TStreamRecord& r : sections[1]) records.push_back(Rec(r.Id, r.Data));
    const auto at = std::find(records.begin(), records.end(), Number(0, 0, 1));
    ASSERT_NE(at, records.end());
    EXPECT_EQ(*(at + 1), continued);
}

TEST(KeptCells, AMultiCellRecordPastTheLastColumnBecomesRecords) {
    // Columns 65535 and then 0: the split wraps, as the records always did.
    const Bytes mulrk = Rec(0x00BD, Cat({W({0, 0xFFFF, 15}), D(0x3FF00000), W({15}), D((3u << 2) | 2), W({0})}));
    TWorkbook book;
    LoadStream(book, OneSheetStream(mulrk));
    TCells& cells = book.WorkSheets(0)->Cells();
    EXPECT_FALSE(cells.KeepsCellsAsBytes());
    EXPECT_EQ(cells.GetValue(0, 0).Value.AsDouble(), 3.0);
}

TEST(KeptCells, TextCellsTakeTheirStringsWhenTheyBecomeRecords) {
    const Bytes sheet = Cat({LabelSST(0, 0, 0), LabelSST(0, 1, 0), LabelSST(1, 0, 1)});
    const auto refsOf = [](TSST& sst, const std::u16string& text) {
        for (int32_t i = 0; i < sst.Count(); ++i)
            if (sst.EntryText(sst[i]) == text) return sst.Refs(sst[i]);
        return -1;
    };
    TWorkbook book;
    LoadStream(book, StreamWithTexts({"x", "y", "unused"}, sheet));
    TSST& sst = book.Globals().SST();
    TWorkSheet& ws = *book.WorkSheets(0);
    ASSERT_TRUE(ws.Cells().KeepsCellsAsBytes());
    EXPECT_EQ(ws.Cells().GetValue(0, 1).Value.AsString(), u"x");
    EXPECT_EQ(refsOf(sst, u"x"), 0);
    ws.Cells().CellList();
    EXPECT_EQ(refsOf(sst, u"x"), 2);
    EXPECT_EQ(refsOf(sst, u"y"), 1);

    // Saving a sheet still kept as bytes keeps its strings and drops the
    // unused one, as saving its records does.
    TWorkbook kept;
    LoadStream(kept, StreamWithTexts({"x", "y", "unused"}, sheet));
    ASSERT_TRUE(kept.WorkSheets(0)->Cells().KeepsCellsAsBytes());
    EXPECT_EQ(SaveStream(kept), SaveStream(book));
    EXPECT_EQ(refsOf(kept.Globals().SST(), u"unused"), -1);
    EXPECT_EQ(refsOf(kept.Globals().SST(), u"y"), 1);
}
