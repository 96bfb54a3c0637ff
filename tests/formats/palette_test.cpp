/*
 * Checks the colour palette record: its standard contents, how colours are stored, and the range
 * checks on reading and writing. Entries are numbered from 0 and follow a two-byte count, four
 * bytes each. A refused index must leave the data unchanged, and a loaded record is bound by the
 * count it carries.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "formats_support.h"
#include "zozUXlsPalette.h"

using namespace zoz;
using namespace zoz::test;

TEST(Palette, CreateStandardHoldsTheDefaultColours) {
    const std::unique_ptr<TPaletteRecord> p = TPaletteRecord::CreateStandard();
    EXPECT_EQ(p->Id(), xlr_PALETTE);
    // 2 bytes of count and 56 * 4 bytes of colours make 226; the 4-byte record header brings the
    // total to 230.
    EXPECT_EQ(p->DataSize(), 226);
    EXPECT_EQ(p->TotalSize(), 230);
    EXPECT_EQ(p->Count(), 56);
    for (int32_t e = 0; e < 56; ++e) EXPECT_EQ(p->GetColor(e), DefaultPaletteColor(e)) << e;
    // Colours are stored 0x00BBGGRR: red in the low byte.
    const TByteSpan d = p->Data();
    // Entry e starts at 2 + 4 * e, so entry 2 is at offset 10.
    EXPECT_EQ(GetCardinal(d, 2 + 4 * 2), 0x000000FFu);  // entry 2, red
    EXPECT_EQ(GetCardinal(d, 2 + 4 * 4), 0x00FF0000u);  // entry 4, blue
}

TEST(Palette, DefaultColoursAreTheBiff8Table) {
    // python3-xlrd's default BIFF8 palette: entry, red, green, blue.
    std::ifstream in(TEST_DATA_DIR "/formats/default-palette.tsv");
    ASSERT_TRUE(in) << "missing fixture";
    int entries = 0;
    // The loop ends at the first failed read, at a malformed line as well as at the end, so the
    // entry count is checked afterwards.
    for (int32_t entry, r, g, b; in >> entry >> r >> g >> b; ++entries)
        EXPECT_EQ(DefaultPaletteColor(entry), static_cast<uint32_t>(r | (g << 8) | (b << 16))) << entry;
    EXPECT_EQ(entries, DefaultPaletteCount);
}

TEST(Palette, DefaultEntriesOutsideTheTableFail) {
    for (int32_t e : {-1, 56, 1000}) {
        EXPECT_EQ(FailureOf([&] { DefaultPaletteColor(e); }),
                  "The index \"" + std::to_string(e) + "\" of the property \"Palette index\" is not in the range 0-55");
    }
}

TEST(Palette, SetColorStoresWithinTheRecord) {
    const std::unique_ptr<TPaletteRecord> p = TPaletteRecord::CreateStandard();
    // The first and last entries are set, where a wrong offset would reach the count or run past
    // the data.
    p->SetColor(0, 0x00123456);
    p->SetColor(55, 0x00ABCDEF);
    EXPECT_EQ(p->GetColor(0), 0x00123456u);
    EXPECT_EQ(p->GetColor(55), 0x00ABCDEFu);
    EXPECT_EQ(p->GetColor(1), DefaultPaletteColor(1));
    EXPECT_EQ(p->DataSize(), 226);
}

TEST(Palette, IndexesOutsideTheRecordFail) {
    const std::unique_ptr<TPaletteRecord> p = TPaletteRecord::CreateStandard();
    // A copy is needed, since the span from Data() views the record and would show any change on
    // both sides.
    const TBytes before(p->Data().begin(), p->Data().end());
    EXPECT_EQ(FailureOf([&] { p->GetColor(56); }),
              "The index \"56\" of the property \"Palette Color Index\" is not in the range 0-55");
    EXPECT_EQ(FailureOf([&] { p->GetColor(-1); }),
              "The index \"-1\" of the property \"Palette Color Index\" is not in the range 0-55");
    // Writing reports a different failure from reading, with the entry and the highest one
    // allowed, 55.
    EXPECT_EQ(FailureOf([&] { p->SetColor(56, 1); }),
              "Too many entries for this kind of record (56 out of a maximum of 55)");
    EXPECT_EQ(FailureOf([&] { p->SetColor(-3, 1); }),
              "Too many entries for this kind of record (-3 out of a maximum of 55)");
    EXPECT_EQ(TBytes(p->Data().begin(), p->Data().end()), before);
}

TEST(Palette, ALoadedRecordIsBoundByItsOwnCount) {
    TBytes d;
    // Two entries, so 1 is the last valid index although a standard palette has 56.
    PutWord(d, 2);
    PutCardinal(d, 0x00010203);
    PutCardinal(d, 0x00040506);
    TPaletteRecord p(xlr_PALETTE, std::move(d));
    EXPECT_EQ(p.GetColor(1), 0x00040506u);
    EXPECT_EQ(FailureOf([&] { p.GetColor(2); }),
              "The index \"2\" of the property \"Palette Color Index\" is not in the range 0-1");
    // A count larger than the data is a damaged record.
    TBytes shortData;
    // The count promises 56 entries but one follows. Entry 3 passes the count check and would
    // start at offset 14 of 6 bytes, so the failure is about the record and not the index.
    PutWord(shortData, 56);
    PutCardinal(shortData, 0);
    TPaletteRecord damaged(xlr_PALETTE, std::move(shortData));
    EXPECT_EQ(FailureOf([&] { damaged.GetColor(3); }), "Error reading record");
}
