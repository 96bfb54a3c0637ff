// Reading records with LoadRecord: framing, CONTINUE chains, the records that
// belong to a FORMULA or an HLINK, and the failures of damaged streams.
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "RecordSizeCheck.h"
#include "zozUXlsBaseRecords.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsFormula.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsOtherRecords.h"

namespace zoz::test {
namespace {

constexpr uint16_t kEOF = 0x000A;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kHLink = 0x01B8;
constexpr uint16_t kTip = 0x0800;
constexpr uint16_t kShrFmla = 0x04BC;

// A header without data, four bytes long. Appended to a stream, it gives LoadRecord a next header
// to read once the record under test is complete.
const Bytes kEOFRecord = Rec(kEOF, {});

// A FORMULA at A1 whose cached result is the number 1 and whose tokens are
// the integer 1; option flags already ask for calculation on load, so the
// record is written back as read.
Bytes FormulaData() {
    // The result stands at offset 6, the options at 14, cce at 20 and the tokens at 22, 25 bytes
    // in all. The cce of 3 is the byte length of the tokens and must change with them.
    return Cat({W({0, 0, 15}),                                    // row, column, XF
                {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},                   // 1.0
                W({0x0002}), {0, 0, 0, 0},                        // options, reserved
                W({3}), {0x1E, 0x01, 0x00}});                     // cce, ptgInt 1
}

// A FORMULA whose cached result is text, held by the STRING that follows.
Bytes TextFormulaData() {
    Bytes d = FormulaData();
    // 0xFFFF in the last two bytes says that the result is not a number, and the 0 in the first
    // byte says that it is text.
    const Bytes result = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // Offset 6 skips row, column and XF. The eight bytes are overwritten in place, so the length
    // and the tokens stay as FormulaData made them.
    std::copy(result.begin(), result.end(), d.begin() + 6);
    return d;
}

TEST(LoadRecord, ThreeContinueRecordsAreChainedAndWrittenBackWithTheirSplit) {
    // The empty CONTINUE in the middle must survive as a link of its own; merging or dropping it
    // would change the split on saving.
    const Bytes stream = Cat({Rec(0x00FC, Filled(20)), Rec(kContinue, Filled(7, 50)), Rec(kContinue, Filled(0)),
                              Rec(kContinue, Filled(300, 9)), kEOFRecord});
    TRecordReader reader(stream);
    auto record = reader.Next();

    ASSERT_NE(record->Continue(), nullptr);
    const TContinueRecord* c1 = record->Continue();
    ASSERT_NE(c1->Continue(), nullptr);
    const TContinueRecord* c2 = c1->Continue();
    ASSERT_NE(c2->Continue(), nullptr);
    const TContinueRecord* c3 = c2->Continue();
    EXPECT_EQ(c3->Continue(), nullptr);
    EXPECT_EQ(c1->DataSize(), 7);
    EXPECT_EQ(c2->DataSize(), 0);
    EXPECT_EQ(c3->DataSize(), 300);
    // Only data is counted, 327 bytes. The four headers would add another 16.
    EXPECT_EQ(record->TotalSizeNoHeaders(), 20 + 7 + 0 + 300);
    // LoadRecord reads one header ahead to see whether the chain goes on, so on return Header
    // already describes the record for the next call.
    EXPECT_EQ(reader.Header.Id, kEOF);

    const Bytes saved = SaveChecked(*record);
    // The last four bytes of the stream are the EOF record, which is not part of this chain.
    EXPECT_EQ(saved, Bytes(stream.begin(), stream.end() - 4));

    // A copy takes the whole CONTINUE chain with it, split in the same places.
    auto copy = record->CopyTo();
    EXPECT_EQ(SaveChecked(*copy), saved);
}

TEST(LoadRecord, StreamEndingLessThanFourBytesAfterARecordEndsWithAnEOF) {
    for (size_t trailing = 0; trailing < 4; ++trailing) {
        SCOPED_TRACE(trailing);
        Bytes stream = Rec(0x0863, Filled(5));
        // With 0 to 3 bytes left there is no room for a header. The leftovers are not reported as
        // an error; an EOF header of size 0 takes their place, and the next call turns it into a
        // TEOFRecord.
        stream.resize(stream.size() + trailing, 0x3C);
        TRecordReader reader(stream);
        auto record = reader.Next();
        EXPECT_EQ(record->Id(), 0x0863);
        EXPECT_EQ(reader.Header.Id, kEOF);
        EXPECT_EQ(reader.Header.Size, 0);
        auto eof = reader.Next();
        EXPECT_NE(dynamic_cast<TEOFRecord*>(eof.get()), nullptr);
    }
}

TEST(LoadRecord, FourBytesAfterARecordAreTheNextHeader) {
    // Exactly one header left: it is read, not replaced by an EOF.
    TRecordReader reader(Cat({Rec(0x0863, Filled(5)), Rec(0x0022, {})}));
    // The record itself is of no interest here; the call is made to move Header on.
    reader.Next();
    EXPECT_EQ(reader.Header.Id, 0x0022);
}

TEST(LoadRecord, UnknownIdentifierIsKeptByteForByte) {
    const Bytes original = Rec(0x0863, Filled(33, 200));
    TRecordReader reader(Cat({original, kEOFRecord}));
    auto record = reader.Next();
    // The exact class is compared, because a dynamic_cast to TBaseRecord would succeed for a
    // derived record as well.
    EXPECT_EQ(typeid(*record), typeid(TBaseRecord));
    EXPECT_EQ(SaveChecked(*record), original);
}

TEST(LoadRecord, ContinueThatFollowsNoRecordIsARecordOfItsOwn) {
    // The section loader meets the CONTINUE first: nothing to attach it to.
    const Bytes original = Rec(kContinue, Filled(12));
    TRecordReader reader(Cat({original, kEOFRecord}));
    auto record = reader.Next();
    EXPECT_NE(dynamic_cast<TContinueRecord*>(record.get()), nullptr);
    EXPECT_EQ(record->Continue(), nullptr);
    EXPECT_EQ(SaveChecked(*record), original);
}

TEST(LoadRecord, ZeroLengthRecordHasNoData) {
    TRecordReader reader(Cat({Rec(0x0863, {}), kEOFRecord}));
    auto record = reader.Next();
    EXPECT_EQ(record->DataSize(), 0);
    EXPECT_TRUE(record->Data().empty());
    EXPECT_EQ(SaveChecked(*record), Rec(0x0863, {}));
}

TEST(LoadRecord, FailuresOfDamagedStreams) {
    struct Case {
        const char* what;
        Bytes stream;
        const char* message;
    };
    // The rows with a misplaced ARRAY, TABLE, HLINKTOOLTIP or STRING fail in the call that loads
    // the record before it, since LoadRecord looks at the following header before it returns. The
    // byte counts in the last two messages are what is missing: 10 announced and 4 present leave
    // 6, and 8 announced with 3 present leave 5.
    const Case cases[] = {
        {"NUMBER with 3 data bytes", Rec(kNumber, {1, 2, 3}), "Record with ID 0x203 is invalid"},
        {"FILEPASS", Cat({Rec(0x002F, Filled(54)), kEOFRecord}), "File is password protected"},
        {"BIFF5 BOF", Rec(0x0809, W({0x0500, 0x0005, 0, 0})), "Template file is saved with an invalid Excel version"},
        {"BOF of 2 bytes", Rec(0x0809, W({0x0600})), "Record with ID 0x809 is invalid"},
        {"ARRAY after a NUMBER", Cat({Rec(kNumber, Filled(14)), Rec(kArray, Filled(14))}),
         "Error reading Excel records. File invalid"},
        {"TABLE after a NUMBER", Cat({Rec(kNumber, Filled(14)), Rec(kTable, Filled(16))}),
         "Error reading Excel records. File invalid"},
        {"HLINKTOOLTIP after a FORMULA", Cat({Rec(kFormula, FormulaData()), Rec(kTip, Filled(10))}),
         "Error reading Excel records. File invalid"},
        {"STRING after a NUMBER", Cat({Rec(kNumber, Filled(14)), Rec(kString, Cat({W({1}), {0, 'a'}}))}),
         "Error reading Excel records. File invalid"},
        {"data cut short", Cat({W({0x0863, 10}), Filled(4)}), "End of stream reached with 6 bytes left to read"},
        {"CONTINUE cut short", Cat({Rec(0x0863, Filled(2)), W({kContinue, 8}), Filled(3)}),
         "End of stream reached with 5 bytes left to read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first header is read in the constructor, outside FailureOf, so every stream here has
        // to start with a complete header.
        TRecordReader reader(c.stream);
        EXPECT_EQ(FailureOf([&] { reader.Next(); }), c.message);
    }
}

TEST(LoadRecord, Biff8BOFGivesItsType) {
    // The first word is the version, where 0x0600 is accepted and 0x0500 is refused in the table
    // above. The second word, 0x0010, is the type that BOFType() returns.
    TRecordReader reader(Cat({Rec(0x0809, W({0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0, 0, 0})), kEOFRecord}));
    auto record = reader.Next();
    auto* bof = dynamic_cast<TBOFRecord*>(record.get());
    ASSERT_NE(bof, nullptr);
    EXPECT_EQ(bof->BOFType(), TBOFRecord::kWorksheet);
}

TEST(LoadRecord, ArrayAfterFormulaIsAttachedAndWrittenAfterIt) {
    const Bytes formula = Rec(kFormula, FormulaData());
    const Bytes array = Rec(kArray, Filled(18, 1));
    TRecordReader reader(Cat({formula, array, Rec(kNumber, Filled(14)), kEOFRecord}));
    auto record = reader.Next();
    auto* f = dynamic_cast<TFormulaRecord*>(record.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->ArrayRecord(), nullptr);
    EXPECT_EQ(f->TableRecord(), nullptr);
    // The ARRAY was consumed together with its FORMULA, so the NUMBER behind it is next.
    EXPECT_EQ(reader.Header.Id, kNumber);
    // Saving the formula writes the attached ARRAY too, so a caller must not write it a second
    // time.
    EXPECT_EQ(SaveChecked(*record), Cat({formula, array}));
}

TEST(LoadRecord, TableAfterFormulaIsAttached) {
    TRecordReader reader(Cat({Rec(kFormula, FormulaData()), Rec(kTable, Filled(16)), kEOFRecord}));
    auto record = reader.Next();
    auto* f = dynamic_cast<TFormulaRecord*>(record.get());
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->TableRecord(), nullptr);
    EXPECT_EQ(reader.Header.Id, kEOF);
}

TEST(LoadRecord, FormulaWithContinueLeavesTheArrayForTheNextCall) {
    const Bytes cont = Rec(kContinue, Filled(6));
    const Bytes array = Rec(kArray, Filled(18, 1));
    // The CONTINUE stands between the FORMULA and its ARRAY. LoadRecord takes the CONTINUE into
    // the chain and then stops, so the ARRAY is not attached as it is when it follows directly.
    TRecordReader reader(Cat({Rec(kFormula, FormulaData()), cont, array, kEOFRecord}));
    auto record = reader.Next();
    auto* f = dynamic_cast<TFormulaRecord*>(record.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Continue(), nullptr);
    EXPECT_EQ(f->Continue()->DataSize(), 6);
    EXPECT_EQ(f->ArrayRecord(), nullptr);
    EXPECT_EQ(reader.Header.Id, kArray);

    // The ARRAY now comes out as a record of its own and saves its own bytes.
    auto next = reader.Next();
    EXPECT_NE(dynamic_cast<TArrayRecord*>(next.get()), nullptr);
    EXPECT_EQ(SaveChecked(*next), array);
    EXPECT_EQ(reader.Header.Id, kEOF);
}

TEST(LoadRecord, StringIsLeftForTheNextCallAfterEveryFormulaKind) {
    const Bytes string = Rec(kString, Cat({W({2}), {0, 'h', 'i'}}));
    const Bytes array = Rec(kArray, Filled(18, 1));
    struct Case {
        const char* what;
        Bytes before;
    };
    // These are the kinds a STRING may follow; after a NUMBER it is refused. Unlike an ARRAY, the
    // STRING is never attached, not even when the formula's result is marked as text.
    const Case cases[] = {
        {"FORMULA", Rec(kFormula, TextFormulaData())},
        {"FORMULA and ARRAY", Cat({Rec(kFormula, TextFormulaData()), array})},
        {"SHRFMLA", Rec(kShrFmla, Filled(16))},
        {"TABLE", Rec(kTable, Filled(16))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordReader reader(Cat({c.before, string, kEOFRecord}));
        // Only the position after this call matters: it must stop at the STRING and leave it
        // unread.
        reader.Next();
        EXPECT_EQ(reader.Header.Id, kString);
        auto next = reader.Next();
        auto* s = dynamic_cast<TStringRecord*>(next.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Value(), u"hi");
        // A STRING saves to no bytes. Its text has to be handed to the formula before it, as the
        // loader in corpus_records_test.cpp does with SetFormulaValue; otherwise it is lost on
        // saving.
        EXPECT_EQ(SaveChecked(*next), Bytes());
    }
}

TEST(LoadRecord, TooltipAfterHyperlinkIsAttachedAndWrittenAfterIt) {
    // The first eight bytes are 0..7, which read as little-endian words are 0x0100, 0x0302, 0x0504
    // and 0x0706, the range repeated in the tooltip below.
    const Bytes link = Rec(kHLink, Filled(40));
    // The tooltip is written with its link's cell range (the link's first 8 bytes).
    const Bytes tip = Rec(kTip, Cat({W({kTip, 0x0100, 0x0302, 0x0504, 0x0706}), {'t', 0, 'i', 0, 'p', 0, 0, 0}}));
    TRecordReader reader(Cat({link, tip, kEOFRecord}));
    auto record = reader.Next();
    auto* h = dynamic_cast<THLinkRecord*>(record.get());
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->ScreenTip(), nullptr);
    EXPECT_EQ(reader.Header.Id, kEOF);
    EXPECT_EQ(SaveChecked(*record), Cat({link, tip}));

    auto copy = record->CopyTo();
    auto* hc = dynamic_cast<THLinkRecord*>(copy.get());
    ASSERT_NE(hc, nullptr);
    // The copy must own a tooltip of its own; a pointer shared by both records would tie the copy
    // to the original's lifetime.
    EXPECT_NE(hc->ScreenTip(), h->ScreenTip());
    EXPECT_EQ(SaveChecked(*copy), Cat({link, tip}));
}

TEST(LoadRecord, IgnoredRecordsAreKeptButNeverWritten) {
    for (uint16_t id : {0x00D7, 0x020B, 0x00FF, 0x013D, 0x01C1, 0x00ED, 0x1060}) {
        SCOPED_TRACE(id);
        // The CONTINUE shows that DataSize() counts just the record's own 8 bytes, and that a
        // chain behind an ignored record does not bring any output back.
        TRecordReader reader(Cat({Rec(id, Filled(8)), Rec(kContinue, Filled(3)), kEOFRecord}));
        auto record = reader.Next();
        EXPECT_NE(dynamic_cast<TIgnoreRecord*>(record.get()), nullptr);
        EXPECT_EQ(record->DataSize(), 8);
        EXPECT_EQ(SaveChecked(*record), Bytes());
    }
}

}  // namespace
}  // namespace zoz::test
