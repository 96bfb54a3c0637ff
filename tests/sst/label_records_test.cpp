// LABEL and RSTRING cells: their text and runs, kept and written as read.
#include <gtest/gtest.h>

#include "RecordSizeCheck.h"
#include "SstTestSupport.h"
#include "zozUXlsSST.h"

namespace zoz::test {
namespace {

// Checks the cells that carry their text in their own record. Each record is built from six head
// bytes (row, column, XF) followed by the string, and the text is decoded from that data when
// asked for. A bad string therefore passes the constructor and fails in AsString or AsRichString,
// while a record too short for its kind fails at once. Saving is compared with the record's own
// bytes, as reading the text must not alter them.
TBytes CellHead(uint16_t aRow, uint16_t aCol, uint16_t aXF) { return TBytesBuilder().W(aRow).W(aCol).W(aXF); }

// Builds the expected output as id, data size and data. It describes a single record, so it is
// used only for cells without CONTINUE records.
template <class T>
std::vector<uint8_t> RecordBytes(const T& aRecord) {
    TBytesBuilder b;
    b.W(aRecord.Id()).W(aRecord.DataSize()).Raw(TBytes(aRecord.Data().begin(), aRecord.Data().end()));
    return b.Take();
}

TEST(LabelRecord, TextOfNarrowAndWideLabels) {
    struct TCase {
        TBytes Data;
        WideString Text;
    };
    // The accented letter fits in one byte, so the first label stays 8-bit. An empty label still
    // has its zero count and option byte.
    const std::vector<TCase> cases = {
        {TBytesBuilder().Raw(CellHead(3, 1, 21)).W(5).B(0).Narrow(u"N1 \u00E9x"), u"N1 \u00E9x"},
        {TBytesBuilder().Raw(CellHead(0, 0, 15)).W(2).B(1).Wide(u"\u041B\u0421"), u"\u041B\u0421"},
        {TBytesBuilder().Raw(CellHead(0, 0, 15)).W(0).B(0), u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        TLabelRecord rec(xlr_LABEL, c.Data);
        EXPECT_EQ(rec.AsString(), c.Text);
        EXPECT_EQ(rec.GetValue(), TVariant::FromString(c.Text));
        // Written back unchanged.
        EXPECT_EQ(SaveChecked(rec), RecordBytes(rec));
        EXPECT_EQ(TBytes(rec.Data().begin(), rec.Data().end()), c.Data);
    }
}

// Two of the four characters stand in each record, and the second record switches to 16-bit
// through its own option byte.
TEST(LabelRecord, TextRunningIntoAContinueRecord) {
    auto rec = MakeChain<TLabelRecord>(xlr_LABEL, TBytesBuilder().Raw(CellHead(0, 0, 15)).W(4).B(0).Narrow(u"ab"),
                                       {TBytesBuilder().B(1).Wide(u"c\u0416")});
    EXPECT_EQ(rec->AsString(), u"abc\u0416");
    const std::vector<uint8_t> bytes = SaveChecked(*rec);
    EXPECT_EQ(SplitRecords(bytes).size(), 2u) << "written with the CONTINUE split it was read with";
}

// The count claims 40 characters where five follow. Construction accepts this, and only decoding
// the text raises the error.
TEST(LabelRecord, DamagedTextRaisesTheReadError) {
    TLabelRecord rec(xlr_LABEL, TBytesBuilder().Raw(CellHead(0, 0, 15)).W(40).B(0).Narrow(u"short"));
    EXPECT_EQ(FailureOf([&] { rec.AsString(); }), "Error reading record");
}

// Here the run count follows the characters, and the option byte says nothing of runs. After
// "Hello" come the count 2 and the pairs 0, 6 and 3, 7.
TEST(RStringRecord, TextAndRuns) {
    TRStringRecord rec(xlr_RSTRING,
                       TBytesBuilder().Raw(CellHead(2, 5, 30)).W(5).B(0).Narrow(u"Hello").W(2).W(0).W(6).W(3).W(7));
    const TRichString rich = rec.AsRichString();
    EXPECT_EQ(rich.Value, u"Hello");
    EXPECT_EQ(rich.RTFRuns, (std::vector<TRTFRun>{{0, 6}, {3, 7}}));
    EXPECT_EQ(rec.AsString(), u"Hello");
    EXPECT_EQ(rec.GetValue(), TVariant::FromString(u"Hello"));
    EXPECT_EQ(rec.XF(), 30);
    EXPECT_EQ(SaveChecked(rec), RecordBytes(rec));
}

// Three runs would need 12 bytes and only 4 are there. The plain text ends before the run table,
// so AsString still succeeds.
TEST(RStringRecord, RunTablePastTheRecordRaisesTheReadError) {
    TRStringRecord rec(xlr_RSTRING, TBytesBuilder().Raw(CellHead(0, 0, 15)).W(1).B(0).Narrow(u"x").W(3).W(0).W(6));
    EXPECT_EQ(rec.AsString(), u"x");
    EXPECT_EQ(FailureOf([&] { rec.AsRichString(); }), "Error reading record");
}

TEST(TextCellRecords, VirtualConstructorAndCopyKeepTheClass) {
    const TBytes label = TBytesBuilder().Raw(CellHead(1, 1, 15)).W(1).B(0).Narrow(u"L");
    const TBytes rstring = TBytesBuilder().Raw(CellHead(1, 1, 15)).W(1).B(0).Narrow(u"R").W(0);
    TLabelRecord l(xlr_LABEL, label);
    TRStringRecord r(xlr_RSTRING, rstring);
    TSSTRecord s(xlr_SST, TBytesBuilder().C(0).C(0));
    TLabelSSTRecord ls(xlr_LABELSST, TBytesBuilder().Raw(CellHead(1, 1, 15)).C(0));
    EXPECT_NE(dynamic_cast<TLabelRecord*>(l.Create(xlr_LABEL, label).get()), nullptr);
    EXPECT_NE(dynamic_cast<TRStringRecord*>(r.Create(xlr_RSTRING, rstring).get()), nullptr);
    // Eight bytes hold the two counts of an SST record; the ten below are the cell head plus a
    // four-byte index.
    EXPECT_NE(dynamic_cast<TSSTRecord*>(s.Create(xlr_SST, TBytes(8)).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLabelSSTRecord*>(ls.Create(xlr_LABELSST, TBytes(10)).get()), nullptr);
    const auto copy = l.CopyTo();
    // An assertion, because the next line dereferences the cast result.
    ASSERT_NE(dynamic_cast<TLabelRecord*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TLabelRecord*>(copy.get())->AsString(), u"L");
    EXPECT_EQ(dynamic_cast<TRStringRecord*>(r.CopyTo().get())->AsString(), u"R");
    EXPECT_EQ(dynamic_cast<TSSTRecord*>(s.CopyTo().get())->Count(), 0u);
}

// These are shorter than the cell head, so the constructor itself refuses them, naming the record
// id in the message.
TEST(TextCellRecords, ShortRecordsAreInvalid) {
    EXPECT_EQ(FailureOf([] { TLabelRecord r(xlr_LABEL, TBytes{1, 0, 2}); }), MsgFmt(Msg::ErrInvalidRecordId, {0x204}));
    EXPECT_EQ(FailureOf([] { TLabelSSTRecord r(xlr_LABELSST, TBytes{1}); }), MsgFmt(Msg::ErrInvalidRecordId, {0xFD}));
}

}  // namespace
}  // namespace zoz::test
