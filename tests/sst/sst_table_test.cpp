// Loading the shared string table, real SST records of other writers, lookup
// and order, and the reference counts the LABELSST cells hold.
#include <gtest/gtest.h>

#include <random>

#include "RecordSizeCheck.h"
#include "MiniJson.h"
#include "SstTestSupport.h"
#include "TestFiles.h"
#include "zozUXlsSST.h"

namespace zoz::test {
namespace {

using testsupport::DataPath;
using testsupport::ReadBytes;

// Follows the shared string table from loading through lookup and sorting to saving, together with
// the LABELSST cells that point into it. A loaded cell knows only a file index; AttachToSST swaps
// it for an entry and takes a reference, so cells must be attached before the table is sorted.
// Positions change with sorting and adding, while the entry value got from sst[i] goes on naming
// the same string. FixRefs drops entries that nothing refers to. The table is saved before its
// cells, which then write the index their string has in the saved table.
std::unique_ptr<TLabelSSTRecord> LabelSST(uint32_t aIndex, uint16_t aRow = 0, uint16_t aCol = 0) {
    return std::make_unique<TLabelSSTRecord>(xlr_LABELSST, TBytesBuilder().W(aRow).W(aCol).W(15).C(aIndex));
}

// ---- Real tables ----

class SSTFixture : public ::testing::TestWithParam<const char*> {};

// Each fixture is a pair: a .bin with the SST record and its CONTINUE records, and a .json with
// the strings and runs expected from it.
TEST_P(SSTFixture, LoadsWhatXlrdReadsAndSavesAnEquivalentTable) {
    const std::string base = DataPath(std::string("sst/") + GetParam());
    const std::vector<TRawRecord> records = SplitRecords(ReadBytes(base + ".bin"));
    const minijson::Value expected = minijson::ReadFile(base + ".json");
    const std::vector<minijson::Value>& strings = expected["strings"].Items;

    auto chain = SSTChain(records);
    // Asserted, since the loops below use table positions as indexes into the expected strings.
    ASSERT_EQ(chain->Count(), strings.size());
    TSST sst;
    sst.Load(*chain);
    ASSERT_EQ(sst.Count(), static_cast<int32_t>(strings.size()));
    for (int32_t i = 0; i < sst.Count(); ++i) {
        const TEntryContent c = ContentOf(sst, i);
        EXPECT_EQ(c.Text, strings[static_cast<size_t>(i)].Text) << "string " << i;
        std::vector<TRTFRun> runs;
        // Runs are keyed by the string index written as text. A string without a key is expected
        // to have no runs at all.
        if (expected["runs"].Has(std::to_string(i)))
            for (const minijson::Value& r : expected["runs"][std::to_string(i)].Items)
                runs.push_back({static_cast<uint16_t>(r[0].Number), static_cast<uint16_t>(r[1].Number)});
        EXPECT_EQ(c.Runs, runs) << "string " << i;
    }

    // Cells refer to every string by its file index.
    std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
    // The table still stands in file order here, so position i and file index i mean the same
    // string.
    for (int32_t i = 0; i < sst.Count(); ++i) {
        cells.push_back(LabelSST(static_cast<uint32_t>(i)));
        cells.back()->AttachToSST(&sst);
        EXPECT_EQ(cells.back()->AsString(), strings[static_cast<size_t>(i)].Text);
    }
    // Taken before sorting, so before[i] remains the content cell i has to find after the round
    // trip.
    const std::vector<TEntryContent> before = ContentsOf(sst);
    sst.Sort();
    sst.FixRefs();
    const std::vector<uint8_t> bytes = SaveChecked(sst);

    // Read back: the sorted table, string for string (narrow characters of
    // 16-bit strings may now be 8-bit), and every cell finds its text again.
    TSST back;
    // The chain is a temporary that is destroyed at the end of this statement, so the loaded table
    // cannot depend on its records.
    back.Load(*SSTChain(SplitRecords(bytes)));
    EXPECT_EQ(ContentsOf(back), ContentsOf(sst));
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::vector<uint8_t> cell = SaveChecked(*cells[i]);
        // The 4 skips the id and size words of the saved record; the index offset counts from the
        // start of the data.
        const uint32_t written = GetCardinal(cell, 4 + TLabelSSTRecord::kOffSSTIndex);
        ASSERT_LT(written, static_cast<uint32_t>(back.Count()));
        EXPECT_EQ(ContentOf(back, static_cast<int32_t>(written)), before[i]) << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, SSTFixture,
                         ::testing::Values("Rich", "deaths", "type-me", "reactions-libreoffice", "reactions-sheetjs",
                                           "big65535-xlwt-head"),
                         testsupport::TFixtureTestName());

TEST(SSTLoad, XlwtSplitsAreReadAcrossTheirContinueRecords) {
    const std::vector<TRawRecord> records = SplitRecords(ReadBytes(DataPath("sst/big65535-xlwt-head.bin")));
    ASSERT_GE(records.size(), 4u) << "the fixture keeps the writer's CONTINUE records";
    // At least one string of the fixture is cut by a record boundary.
    TSST sst;
    sst.Load(*SSTChain(records));
    // Starts at 8 for the two counts at the head of the table.
    size_t imageBytes = 8;
    for (int32_t i = 0; i < sst.Count(); ++i) imageBytes += sst.StringImage(sst[i]).size();
    size_t dataBytes = 0;
    for (const TRawRecord& r : records) dataBytes += r.Data.size();
    // Stored images carry no boundary option bytes, so the raw data is larger by one byte for each
    // record after the first. With four records that makes 3 extra bytes. The sum works only
    // because each cut of this fixture falls among the characters of a string.
    EXPECT_EQ(dataBytes, imageBytes + (records.size() - 1)) << "one option byte at each string cut";
}

// ---- Damaged tables ----

TEST(SSTLoad, DamagedTables) {
    struct TCase {
        const char* Name;
        TBytes Data;
        std::vector<TBytes> Continues;
    };
    // The second count is the number of strings to read. Loading must stop with the read error
    // once the data runs out, even for 0xFFFFFFFF strings with a single one present. The last case
    // has 6 of the 8 bytes that the counts need.
    const std::vector<TCase> cases = {
        {"count larger than the strings", TBytesBuilder().C(3).C(3).W(1).B(0).Narrow(u"a").W(1).B(0).Narrow(u"b"), {}},
        {"huge count", TBytesBuilder().C(0).C(0xFFFFFFFF).W(1).B(0).Narrow(u"a"), {}},
        {"string past the chain", TBytesBuilder().C(1).C(1).W(10).B(0).Narrow(u"abc"), {TBytesBuilder().B(0).Narrow(u"de")}},
        {"record shorter than its counts", TBytesBuilder().C(1).W(1), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto rec = MakeChain<TSSTRecord>(xlr_SST, c.Data, c.Continues);
        TSST sst;
        EXPECT_EQ(FailureOf([&] { sst.Load(*rec); }), "Error reading record");
    }
}

TEST(SSTLoad, IndexBeyondTheTableIsRefused) {
    auto rec = MakeChain<TSSTRecord>(xlr_SST, TBytesBuilder().C(2).C(2).W(1).B(0).Narrow(u"a").W(1).B(0).Narrow(u"b"));
    TSST sst;
    sst.Load(*rec);
    // With two strings, 2 is the first index out of range. The other two turn negative as int32_t,
    // so a signed comparison with Count alone would let them through.
    for (uint32_t index : {2u, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(index);
        auto cell = LabelSST(index);
        EXPECT_EQ(FailureOf([&] { cell->AttachToSST(&sst); }), "Error reading Excel records. File invalid");
        // A refused cell keeps -1, meaning that it holds no entry and no reference.
        EXPECT_EQ(cell->pSSTEntry(), -1);
    }
    auto cell = LabelSST(1);
    cell->AttachToSST(&sst);
    EXPECT_EQ(cell->AsString(), u"b");
    // Loading gives no references by itself. Only the attached cell counts, which leaves the first
    // string at 0.
    EXPECT_EQ(sst.Refs(sst[1]), 1);
    EXPECT_EQ(sst.Refs(sst[0]), 0);
}

TEST(SSTLoad, StringsInsideOneRecordAreStoredAsTheyStand) {
    // 8-bit, 16-bit, rich, far-east and rich far-east strings inside the SST
    // record, one ending exactly at its end, then one that crosses into the
    // CONTINUE record and one inside that.
    const std::vector<TBytes> images = {
        TBytesBuilder().W(3).B(0).Narrow(u"abc"),
        TBytesBuilder().W(2).B(1).Wide(u"\u03A9m"),
        TBytesBuilder().W(4).B(0x08).W(2).Narrow(u"rich").W(0).W(5).W(2).W(6),
        TBytesBuilder().W(2).B(0x04).C(3).Narrow(u"fe").B(7).B(8).B(9),
        TBytesBuilder().W(1).B(0x0D).W(1).C(2).Wide(u"x").W(0).W(5).B(1).B(2),
    };
    TBytesBuilder first;
    // Seven strings: the five images, the one that crosses and the one wholly inside the CONTINUE
    // record.
    first.C(7).C(7);
    for (const TBytes& image : images) first.Raw(image);
    first.W(5).B(0).Narrow(u"cr");  // crosses: "oss" follows in the CONTINUE record
    // Passing the builder converts it to TBytes and moves its bytes out, so this has to be its
    // last use.
    auto rec = MakeChain<TSSTRecord>(xlr_SST, first, {TBytesBuilder().B(0).Narrow(u"oss").W(2).B(0).Narrow(u"in")});
    TSST sst;
    sst.Load(*rec);
    ASSERT_EQ(sst.Count(), 7);
    for (size_t i = 0; i < images.size(); ++i) {
        const TByteSpan stored = sst.StringImage(sst[static_cast<int32_t>(i)]);
        // Compares whole images, so option byte, runs and far-east bytes must match and not just
        // the text.
        EXPECT_EQ(TBytes(stored.begin(), stored.end()), images[i]) << "string " << i;
    }
    EXPECT_EQ(sst.EntryText(sst[1]), u"\u03A9m");
    EXPECT_EQ(sst.EntryRichText(sst[2]).RTFRuns, (std::vector<TRTFRun>{{0, 5}, {2, 6}}));
    EXPECT_EQ(sst.EntryText(sst[3]), u"fe");
    EXPECT_EQ(sst.EntryText(sst[4]), u"x");
    EXPECT_EQ(sst.EntryText(sst[5]), u"cross");
    EXPECT_EQ(sst.EntryText(sst[6]), u"in");
}

// Six bytes satisfy the constructor but end before the index, so the failure comes when attaching
// reads it.
TEST(SSTLoad, ShortLabelSSTRecordRaisesTheReadError) {
    TSST sst;
    sst.AddString(u"a");
    TLabelSSTRecord cell(xlr_LABELSST, TBytesBuilder().W(0).W(0).W(15));
    EXPECT_EQ(FailureOf([&] { cell.AttachToSST(&sst); }), "Error reading record");
}

// ---- Order and lookup ----

TEST(SSTOrder, ShorterImagesFirstThenBytes) {
    TSST sst;
    // No Sort call follows, because AddString puts each string at its place as it comes.
    for (const char16_t* s : {u"bb", u"a", u"ab", u"\u03A9", u"b", u"", u"ba"}) sst.AddString(s);
    std::vector<WideString> order;
    for (int32_t i = 0; i < sst.Count(); ++i) order.push_back(sst.EntryText(sst[i]));
    // "" (3 bytes), "a" and "b" (4), then the 5-byte images: the 16-bit omega
    // first, its count (1) being the smaller first byte.
    EXPECT_EQ(order, (std::vector<WideString>{u"", u"a", u"b", u"\u03A9", u"ab", u"ba", u"bb"}));
}

TEST(SSTOrder, SortPutsALoadedTableIntoLookupOrder) {
    TBytesBuilder data;
    // Images longer than 8 bytes that differ only after their eighth byte.
    const std::vector<WideString> texts = {u"zeta", u"abcde1", u"alpha", u"mu", u"alpha", u"x", u"beta", u"abcde0"};
    data.C(8).C(8);
    for (const WideString& t : texts) data.W(static_cast<uint16_t>(t.size())).B(0).Narrow(t);
    auto rec = MakeChain<TSSTRecord>(xlr_SST, data);
    TSST sst;
    sst.Load(*rec);
    std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
    for (uint32_t i = 0; i < texts.size(); ++i) {
        cells.push_back(LabelSST(i));
        cells.back()->AttachToSST(&sst);
    }
    sst.Sort();
    // Cells hold entries and not positions, so moving the strings around must not show in their
    // text.
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(cells[i]->AsString(), texts[i]) << "cells keep their text";
    for (int32_t i = 1; i < sst.Count(); ++i) {
        const TByteSpan a = sst.StringImage(sst[i - 1]);
        const TByteSpan b = sst.StringImage(sst[i]);
        // Equal neighbours are allowed because "alpha" was loaded twice and sorting does not merge
        // the two.
        EXPECT_TRUE(a.size() < b.size() ||
                    (a.size() == b.size() && !std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end())));
    }
    // Adding a loaded text finds it instead of making a new entry.
    const int32_t before = sst.Count();
    const int32_t index = sst.AddString(u"mu");
    EXPECT_EQ(sst.Count(), before);
    EXPECT_EQ(sst.EntryText(sst[index]), u"mu");
    // One reference from the cell attached to "mu" and one from AddString.
    EXPECT_EQ(sst.Refs(sst[index]), 2);
}

TEST(SSTOrder, FindReportsTheInsertionPoint) {
    TSST sst;
    sst.AddString(u"a");
    sst.AddString(u"c");
    const int32_t count = sst.Count();
    const int32_t b = sst.AddString(u"b");
    // The three images have the same length, so their bytes decide: "b" goes between the others
    // and "c" moves on to position 2.
    EXPECT_EQ(b, 1);
    EXPECT_EQ(sst.Count(), count + 1);
    int32_t index = -1;
    // Find takes an entry and reports its position through the second argument.
    EXPECT_TRUE(sst.Find(sst[1], index));
    EXPECT_EQ(index, 1);
}

// The loaded "ab" is stored in 16 bits, while AddString makes an 8-bit image of the same text.
// Entries are told apart by their image bytes, so the two do not match.
TEST(SSTOrder, SameTextWithOtherRunsOrWidthIsAnotherEntry) {
    auto rec = MakeChain<TSSTRecord>(xlr_SST, TBytesBuilder().C(1).C(1).W(2).B(1).Wide(u"ab"));
    TSST sst;
    sst.Load(*rec);
    sst.Sort();
    const int32_t narrow = sst.AddString(u"ab");
    const std::vector<TRTFRun> runs = {{0, 5}};
    // This image has 11 bytes against 5 and 7 for the others. It lands last, so the position in
    // narrow still holds.
    const int32_t rich = sst.AddString(u"ab", runs);
    EXPECT_EQ(sst.Count(), 3);
    EXPECT_NE(sst[narrow], sst[rich]);
    EXPECT_EQ(sst.EntryRichText(sst[rich]).RTFRuns, runs);
    EXPECT_EQ(sst.AddString(u"ab", runs), rich);
    EXPECT_EQ(sst.Refs(sst[rich]), 2);
}

// Entries added by cells (found by hash, ordered at the next use) and by
// AddString (kept in order as they come) make the same table, also after a
// load and after unused entries are dropped.
TEST(SSTOrder, EntriesAddedByCellsMakeTheTableAddStringMakes) {
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<WideString> texts;
    for (int i = 0; i < 600; ++i) {
        // With 600 draws from 250 values many texts must repeat, which exercises reference counts
        // as well as new entries. The added Cyrillic letter brings in 16-bit images.
        WideString t = FromUtf8("t" + std::to_string(random() % 250));
        if (i % 7 == 0) t += u"\u0416";
        texts.push_back(t);
    }
    // Lists text and reference count by position, so comparing two lists checks order, content and
    // counts together.
    const auto table = [](const TSST& sst) {
        std::vector<std::pair<WideString, int32_t>> out;
        for (int32_t i = 0; i < sst.Count(); ++i) out.emplace_back(sst.EntryText(sst[i]), sst.Refs(sst[i]));
        return out;
    };
    const auto loaded = [] {
        return MakeChain<TSSTRecord>(xlr_SST, TBytesBuilder().C(2).C(2).W(2).B(0).Narrow(u"t7").W(1).B(0).Narrow(u"q"));
    };
    TSST byIndex;
    TSST byCells;
    const auto loadedRecord = loaded();
    byIndex.Load(*loadedRecord);
    byCells.Load(*loadedRecord);
    byIndex.SortWhenNeeded();
    byCells.SortWhenNeeded();
    std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i == texts.size() / 2) {
            // Drop what no cell holds: the loaded entries go, the index is rebuilt.
            byIndex.FixRefs();
            byCells.FixRefs();
        }
        // AddString takes one reference for each call, just as each cell below does, so the counts
        // of both tables can be compared.
        byIndex.AddString(texts[i]);
        // The cells are kept in the vector because destroying one would give its reference back.
        cells.push_back(TLabelSSTRecord::CreateFromData(0, 0, 15, &byCells));
        cells.back()->SetAsString(texts[i]);
    }
    EXPECT_EQ(table(byCells), table(byIndex));
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(cells[i]->AsString(), texts[i]);
    EXPECT_EQ(SaveChecked(byCells), SaveChecked(byIndex));
}

TEST(SSTBuffer, GrowsByWholeBlocksAndKeepsOffsets) {
    TSST sst;
    EXPECT_GE(sst.MemSST().Buffer.capacity(), TMemSST::kBlockSize);
    const int32_t first = sst.AddString(u"first");
    // Keeps the entry and not the position, as the check after the growth needs a value that
    // outlives it.
    const uint32_t firstEntry = sst[first];
    const WideString big(30000, u'\u0416');
    size_t added = 0;
    // The number makes each text different. A repeated text would only gain a reference, UsedSize
    // would stand still and the loop would never end.
    for (int i = 0; sst.MemSST().UsedSize() < TMemSST::kBlockSize + 100; ++i) {
        sst.AddString(big + FromUtf8(std::to_string(i)));
        ++added;
    }
    EXPECT_EQ(sst.MemSST().Buffer.capacity() % TMemSST::kBlockSize, 0u);
    EXPECT_EQ(sst.EntryText(firstEntry), u"first");
    // The extra one is "first".
    EXPECT_EQ(sst.Count(), static_cast<int32_t>(added + 1));
}

// ---- Reference counts held by cells ----

TEST(SSTRefs, CellsShareEntriesAndReleaseThem) {
    TSST sst;
    auto a = TLabelSSTRecord::CreateFromData(1, 2, 17, &sst);
    auto b = TLabelSSTRecord::CreateFromData(3, 4, 17, &sst);
    EXPECT_EQ(a->pSSTEntry(), -1);
    EXPECT_EQ(a->AsString(), u"");
    a->SetAsString(u"same");
    b->SetValue(TVariant::FromString(u"same"));
    ASSERT_EQ(a->pSSTEntry(), b->pSSTEntry());
    // Saved as a plain value so that the count can still be asked for after both cells are gone.
    const auto same = static_cast<uint32_t>(a->pSSTEntry());
    EXPECT_EQ(sst.Refs(same), 2);
    EXPECT_EQ(sst.Count(), 1);

    // A new text releases the old entry and takes a reference on the new one, so "same" drops from
    // 2 to 1.
    b->SetAsString(u"other");
    EXPECT_EQ(sst.Refs(same), 1);
    EXPECT_EQ(b->GetValue(), TVariant::FromString(u"other"));

    // Setting a cell to the text it already has changes nothing.
    a->SetAsString(u"same");
    EXPECT_EQ(sst.Refs(same), 1);

    a.reset();
    b.reset();
    // An entry without references stays in the table, where it can still be queried, until FixRefs
    // removes it.
    EXPECT_EQ(sst.Refs(same), 0);
    sst.FixRefs();
    EXPECT_EQ(sst.Count(), 0);
    const std::vector<TRawRecord> written = SplitRecords(SaveChecked(sst));
    // Offset 4 is the number of strings. An empty table is still written as a record, with nothing
    // but its two counts.
    EXPECT_EQ(GetCardinal(written[0].Data, 4), 0u);
    EXPECT_EQ(written[0].Data.size(), 8u);
}

TEST(SSTRefs, CopiesHoldTheirOwnReference) {
    TSST sst;
    auto cell = TLabelSSTRecord::CreateFromData(0, 0, 15, &sst);
    cell->SetAsRichString({u"rich", {{0, 6}, {2, 7}}});
    const auto entry = static_cast<uint32_t>(cell->pSSTEntry());
    // The copy points at the same entry and counts as a second holder, so either cell can be
    // destroyed first.
    std::unique_ptr<TBaseRecord> copy = cell->CopyTo();
    auto* label = dynamic_cast<TLabelSSTRecord*>(copy.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(sst.Refs(entry), 2);
    EXPECT_EQ(label->AsRichString().Value, u"rich");
    EXPECT_EQ(label->AsRichString().RTFRuns, (std::vector<TRTFRun>{{0, 6}, {2, 7}}));
    EXPECT_EQ(label->Row(), 0);
    cell.reset();
    EXPECT_EQ(sst.Refs(entry), 1);
    EXPECT_EQ(label->AsString(), u"rich");
    copy.reset();
    EXPECT_EQ(sst.Refs(entry), 0);
}

TEST(SSTRefs, CellsWriteTheIndexOfTheSavedTable) {
    TSST sst;
    auto dropped = TLabelSSTRecord::CreateFromData(0, 0, 15, &sst);
    auto kept = TLabelSSTRecord::CreateFromData(0, 1, 15, &sst);
    dropped->SetAsString(u"a");
    kept->SetAsString(u"bb");
    auto second = TLabelSSTRecord::CreateFromData(0, 2, 15, &sst);
    second->SetAsString(u"ccc");
    dropped.reset();
    sst.FixRefs();
    // Saved ahead of the cells, whose index refers to the table as written. With "a" dropped, "bb"
    // becomes 0 and "ccc" becomes 1.
    SaveChecked(sst);
    const std::vector<uint8_t> cellBytes = SaveChecked(*kept);
    EXPECT_EQ(cellBytes, std::vector<uint8_t>(TBytesBuilder().W(xlr_LABELSST).W(10).W(0).W(1).W(15).C(0)));
    // Offset 10 is the 4-byte record header plus row, column and XF.
    EXPECT_EQ(GetCardinal(SaveChecked(*second), 10), 1u);
}

// A new cell has no entry, so there is no index it could write.
TEST(SSTRefs, SavingACellWithoutAStringIsAnInternalError) {
    TSST sst;
    auto cell = TLabelSSTRecord::CreateFromData(0, 0, 15, &sst);
    TMemoryDataOutput out;
    EXPECT_THROW(cell->SaveToStream(out), EAssertionFailed);
}

}  // namespace
}  // namespace zoz::test

namespace zoz::test {
namespace {

TEST(SSTRefs, ManyCellsShareOneEntry) {
    TSST sst;
    std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
    // 40000 is more than a signed 16-bit count can hold (32767), while the row still fits its
    // unsigned 16 bits.
    for (int i = 0; i < 40000; ++i) {
        cells.push_back(TLabelSSTRecord::CreateFromData(static_cast<uint16_t>(i), 0, 15, &sst));
        cells.back()->SetAsString(u"*");
    }
    ASSERT_EQ(sst.Count(), 1);
    EXPECT_EQ(sst.Refs(sst[0]), 40000);
    sst.FixRefs();
    const std::vector<TRawRecord> written = SplitRecords(SaveChecked(sst));
    EXPECT_EQ(GetCardinal(written[0].Data, 0), 40000u) << "total references";
    // Destroys 39999 cells, each of which gives back its reference.
    cells.resize(1);
    EXPECT_EQ(sst.Refs(sst[0]), 1);
}

TEST(SSTAdd, TextTooLongForItsCountIsRefused) {
    TSST sst;
    EXPECT_EQ(FailureOf([&] { sst.AddString(WideString(65536, u'x')); }), "Invalid String record");
    // The refused text must leave nothing behind, neither an entry nor bytes in the buffer.
    EXPECT_EQ(sst.Count(), 0);
    EXPECT_EQ(sst.MemSST().UsedSize(), 0u);
    EXPECT_EQ(sst.EntryText(sst[sst.AddString(WideString(65535, u'x'))]).size(), 65535u);
}

}  // namespace
}  // namespace zoz::test
