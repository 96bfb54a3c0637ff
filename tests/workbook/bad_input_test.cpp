// Damaged and unusual workbook streams: each fails with the engine's
// message, or loads as far as the stream says, and never reads out of bounds.

#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

// Builds workbook streams record by record, or cuts a real one short, and loads each into a
// TWorkbook. Failures are compared by their message text; streams that load are checked through
// the sheet count, the cells, or the sections found after saving again. The LoadEnd tests pin down
// where loading stops and which kind of sheet each section becomes. The number of names given to
// Globals matters throughout, since it sets how many sheet sections the load looks for.
const std::string kInvalid = "Error reading Excel records. File invalid";

Bytes Sheet(const Bytes& records = {}) { return Cat({Bof(0x0010), records, Window2(), Eof()}); }

// Each stream gets its own workbook, so a load that fails halfway leaves nothing behind for the
// next case. A stream that loads gives "(no failure)", which shows up as a mismatch.
std::string LoadFailure(const Bytes& stream) {
    TWorkbook book;
    return FailureOf([&] { LoadStream(book, stream); });
}

TEST(BadInput, EachDamageFailsWithItsMessage) {
    struct TCase {
        const char* What;
        Bytes Stream;
        std::string Message;
    };
    // Cases with damage after the first sheet name two sheets: with one name the load would end
    // before reaching it. The short cell record holds 2 data bytes where a NUMBER has 14.
    const TCase cases[] = {
        {"BOF inside a worksheet", OneSheetStream(Bof(0x0010)), kInvalid},
        {"BOF inside the globals", Cat({Bof(0x0005), Bof(0x0010), Eof()}), kInvalid},
        {"a record between sections", Cat({Globals({"A", "B"}), Sheet(), Number(0, 0, 1), Sheet()}), kInvalid},
        {"a sheet without EOF before the next sheet", Cat({Globals({"A", "B"}), Bof(0x0010), Number(0, 0, 1), Sheet()}),
         kInvalid},
        {"a record before the globals", Cat({Number(0, 0, 1), Globals({"A"}), Sheet()}), kInvalid},
        {"a second globals section", Cat({Globals({"A", "B"}), Globals({"C"}), Sheet()}), kInvalid},
        {"a sheet before the globals", Cat({Sheet(), Globals({"A"}), Sheet()}), kInvalid},
        {"an encrypted workbook", Cat({Bof(0x0005), Rec(0x002F, W({0})), Eof()}), "File is password protected"},
        {"a BIFF5 sheet", Cat({Globals({"A"}), Rec(kBOF, Cat({W({0x0500, 0x0010}), Bytes(4, 0)})), Eof()}),
         "Template file is saved with an invalid Excel version"},
        {"a short cell record", OneSheetStream(Rec(0x0203, W({0}))), "Record with ID 0x203 is invalid"},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Message, LoadFailure(c.Stream)) << c.What;
}

TEST(BadInput, StreamCutInsideARecordFailsWithTheBytesMissing) {
    const Bytes stream = OneSheetStream(Number(0, 0, 1));
    // The NUMBER record ends where the sheet's EOF starts: cut 5 of its data bytes.
    const size_t numberEnd = stream.size() - Eof().size();
    // The record header still announces 14 data bytes but 9 remain, hence the 5 in the expected
    // message. A cut of more than 14 would reach into the header.
    const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(numberEnd - 5));
    EXPECT_EQ("End of stream reached with 5 bytes left to read", LoadFailure(cut));
}

TEST(BadInput, EveryCutOfARealStreamFailsCleanlyOrLoads) {
    const Bytes stream = WorkbookStream(ReadBytes(DataPath("corpus/excel/Test97.xls")));
    // The odd step makes cuts fall on odd and even offsets, within headers as well as data; length
    // 0 covers the empty stream.
    for (size_t length = 0; length <= stream.size(); length += 7) {
        const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
        TWorkbook book;
        try {
            LoadStream(book, cut);
            // Saving belongs inside the try: a cut that loads may have fewer sheets than its
            // globals name, and the save refuses that.
            SaveStream(book);
        } catch (const Exception&) {
            // The engine's own failure: nothing else may escape.
        }
    }
}

TEST(BadInput, LastSheetWithoutEofEndsWithTheStream) {
    TWorkbook book;
    LoadStream(book, Cat({Globals({"A"}), Bof(0x0010), Window2(), Number(1, 1, 2)}));
    ASSERT_EQ(1, book.SheetCount());
    const auto sections = Sections(SaveStream(book));
    ASSERT_EQ(2u, sections.size());
    // The input had no EOF for this sheet, so the one found here was added by saving.
    EXPECT_EQ(kEOF, sections[1].back().Id);
    EXPECT_EQ(2.0, book.WorkSheets(0)->Cells().CellList().GetValue(1, 1).Value.AsDouble());
}

TEST(BadInput, SheetCountMismatchIsRefusedOnSave) {
    TWorkbook book;
    LoadStream(book, Cat({Globals({"A", "B"}), Sheet()}));
    EXPECT_EQ(1, book.SheetCount());
    EXPECT_EQ(kInvalid, FailureOf([&] { SaveStream(book); }));
}

TEST(BadInput, SectionsThatWereNeverLoadedAreNotSaved) {
    TWorkbook book;
    LoadXls(book, TemplateFile());
    TWorkSheet sheet(book.Globals());
    TXlsChart chart(book.Globals());
    TXlsUnsupportedSheet other(book.Globals());
    TMemoryDataOutput out;
    // The list type is spelled out because three different pointer types give no common type to
    // deduce.
    for (TSheet* s : std::initializer_list<TSheet*>{&sheet, &chart, &other})
        EXPECT_EQ("A section of the workbook is not loaded", FailureOf([&] { s->SaveToStream(out); }));
    TWorkbook empty;
    TWorkbookGlobals& globals = empty.Globals();
    EXPECT_EQ("A section of the workbook is not loaded", FailureOf([&] { globals.SaveToStream(out); }));
}

// ---- What ends the load ----

TEST(LoadEnd, StrayEofBetweenSectionsIsSkipped) {
    TWorkbook book;
    LoadStream(book, Cat({Globals({"A", "B"}), Eof(), Sheet(), Eof(), Eof(), Sheet(Number(0, 0, 1))}));
    EXPECT_EQ(2, book.SheetCount());
}

TEST(LoadEnd, ZeroPaddingAfterTheLastSectionIsNotRead) {
    const Bytes stream = Cat({Globals({"A"}), Sheet(Number(0, 0, 1))});
    TWorkbook plain;
    LoadStream(plain, stream);
    TWorkbook padded;
    // Fills up to the next multiple of 4096; a stream already at a multiple gets a full 4096
    // zeros, so there is always padding.
    LoadStream(padded, Cat({stream, Bytes(4096 - stream.size() % 4096, 0)}));
    EXPECT_EQ(SaveStream(plain), SaveStream(padded));
}

TEST(LoadEnd, ZeroIdentifierEndsTheLoadBeforeTheSheets) {
    TWorkbook book;
    // The data bytes are non-zero, so it is the identifier alone that ends the load, without an
    // error.
    LoadStream(book, Cat({Globals({"A"}), Rec(0, Bytes(6, 0xEE)), Sheet()}));
    EXPECT_EQ(0, book.SheetCount());
}

TEST(LoadEnd, SectionsBeyondTheGlobalsSheetCountAreNotRead) {
    // The third section is damaged: it is never looked at.
    TWorkbook book;
    // The nested BOF would fail the load with kInvalid if this section were read.
    LoadStream(book, Cat({Globals({"A", "B"}), Sheet(), Sheet(), Bof(0x0010), Bof(0x0010), Number(0, 0, 1)}));
    EXPECT_EQ(2, book.SheetCount());
    const auto sections = Sections(SaveStream(book));
    EXPECT_EQ(3u, sections.size());
}

TEST(LoadEnd, SheetKindsFollowTheBofType) {
    TWorkbook book;
    LoadStream(book, Cat({Globals({"W", "C", "M", "V"}), Sheet(), Cat({Bof(0x0020), Eof()}), Cat({Bof(0x0040), Eof()}),
                          Cat({Bof(0x0006), Eof()})}));
    ASSERT_EQ(4, book.SheetCount());
    EXPECT_TRUE(book.IsWorksheet(0));
    EXPECT_NE(nullptr, dynamic_cast<TXlsChart*>(book.Sheets()[1]));
    EXPECT_NE(nullptr, dynamic_cast<TXlsUnsupportedSheet*>(book.Sheets()[2]));
    EXPECT_NE(nullptr, dynamic_cast<TXlsUnsupportedSheet*>(book.Sheets()[3]));
    // A chart's index gives null here, so callers must check before using the result.
    EXPECT_EQ(nullptr, book.WorkSheets(1));
    // Index 4 is one past the last sheet and answers false instead of throwing.
    EXPECT_FALSE(book.IsWorksheet(4));
}

}  // namespace
}  // namespace zoz::test
