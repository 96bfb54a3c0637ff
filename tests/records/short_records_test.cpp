// Records that writers end before their reserved fields: the record is
// read with those fields as zero and written in its full size, however it
// is made; a record that also lacks a field that means something keeps its
// bytes and fails with "Error reading record" when that field is read.
#include <gtest/gtest.h>

#include <functional>

#include "RecordSizeCheck.h"
#include "RecordsTestSupport.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsColInfo.h"
#include "zozUXlsPrintRecords.h"
#include "zozUXlsSheetRecords.h"

namespace zoz::test {
namespace {

struct TKind {
    const char* Name;
    uint16_t Id;
    size_t MinSize;   // up to the end of the last field that is not reserved
    size_t FullSize;
    // Reads the last field that is not reserved.
    std::function<void(const TBaseRecord&)> ReadLastField;
};

const TKind kKinds[] = {
    // first and last column, width, XF, options; a reserved word
    {"COLINFO", 0x007D, 10, 12, [](const TBaseRecord& r) { static_cast<const TColInfoRecord&>(r).Dat(); }},
    // first and last row (32-bit), first and last column; a reserved word
    {"DIMENSIONS", 0x0200, 12, 14, [](const TBaseRecord& r) { static_cast<const TDimensionsRecord&>(r).Dim(); }},
    // column and row split, first visible row and column, active pane (a
    // byte); a reserved byte
    {"PANE", 0x0041, 9, 10, [](const TBaseRecord& r) { static_cast<const TPaneRecord&>(r).ActivePane(); }},
    // options, first row and column, grid colour, a reserved word, the two
    // zooms; 4 reserved bytes
    {"WINDOW2", 0x023E, 14, 18, [](const TBaseRecord& r) { static_cast<const TWindow2Record&>(r).SheetZoom(); }},
};

TEST(ShortRecords, MissingReservedBytesReadAsZeroAndAreWritten) {
    for (const TKind& kind : kKinds) {
        for (size_t size = kind.MinSize; size < kind.FullSize; ++size) {
            SCOPED_TRACE(std::string(kind.Name) + " of " + std::to_string(size) + " bytes");
            const Bytes data = Filled(size, 1);
            Bytes full = data;
            full.resize(kind.FullSize, 0);

            std::unique_ptr<TBaseRecord> record = CreateRecord(kind.Id, data);
            ASSERT_EQ(record->DataSize(), kind.FullSize);
            EXPECT_EQ(Bytes(record->Data().begin(), record->Data().end()), full);
            EXPECT_EQ(FailureOf([&] { kind.ReadLastField(*record); }), "");
            EXPECT_EQ(SaveChecked(*record), Rec(kind.Id, full));
            EXPECT_EQ(record->CopyTo()->DataSize(), kind.FullSize);
        }
    }
}

TEST(ShortRecords, WholeRecordsKeepTheirReservedBytes) {
    for (const TKind& kind : kKinds) {
        SCOPED_TRACE(kind.Name);
        for (const size_t size : {kind.FullSize, kind.FullSize + 3}) {
            const Bytes data = Filled(size, 0x41);
            std::unique_ptr<TBaseRecord> record = CreateRecord(kind.Id, data);
            EXPECT_EQ(SaveChecked(*record), Rec(kind.Id, data)) << size << " bytes";
        }
    }
}

TEST(ShortRecords, ARecordWithoutItsLastFieldKeepsItsBytesAndFailsWhenItIsRead) {
    for (const TKind& kind : kKinds) {
        SCOPED_TRACE(kind.Name);
        const Bytes data = Filled(kind.MinSize - 1, 1);
        std::unique_ptr<TBaseRecord> record = CreateRecord(kind.Id, data);
        EXPECT_EQ(SaveChecked(*record), Rec(kind.Id, data));
        EXPECT_EQ(FailureOf([&] { kind.ReadLastField(*record); }), "Error reading record");
    }
}

TEST(ShortRecords, KindsWithoutReservedTailKeepShortData) {
    // A SETUP ends with the number of copies, a NUMBER with its value.
    for (const auto& [id, size] : {std::pair<uint16_t, size_t>{0x00A1, 33}, {0x0203, 12}}) {
        const Bytes data = Filled(size, 1);
        EXPECT_EQ(SaveChecked(*CreateRecord(id, data)), Rec(id, data)) << std::hex << id;
    }
}

TEST(ShortRecords, ElevenByteColInfoReadsItsFieldsAndIsSavedWithTwelve) {
    // As older writers end it: after the first byte of the reserved word.
    const Bytes colinfo = Cat({W({0x007D, 11}),
                               W({2,        // first column
                                  5,        // last column
                                  3000,     // width, 1/256 of a character
                                  17,       // XF
                                  0x0101}),  // hidden, outline level 1
                               Bytes{0x00}});  // first byte of the reserved word
    TRecordReader reader(Cat({colinfo, Rec(0x000A)}));
    std::unique_ptr<TBaseRecord> record = reader.Next();
    auto* info = dynamic_cast<TColInfoRecord*>(record.get());
    ASSERT_NE(info, nullptr);
    const TColInfoDat dat = info->Dat();
    EXPECT_EQ(dat.FirstColumn, 2);
    EXPECT_EQ(dat.LastColumn, 5);
    EXPECT_EQ(dat.Width, 3000);
    EXPECT_EQ(dat.XF, 17);
    EXPECT_EQ(dat.Options, 0x0101);
    EXPECT_EQ(dat.Reserved, 0);
    EXPECT_EQ(reader.Header.Id, 0x000A) << "the record after it is read from where it starts";
    EXPECT_EQ(SaveChecked(*record), Rec(0x007D, W({2, 5, 3000, 17, 0x0101, 0})));
}

}  // namespace
}  // namespace zoz::test
