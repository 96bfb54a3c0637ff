// Writing the shared string table: record splitting, the 32-byte rule,
// 8-bit and 16-bit parts, runs and far-east pieces, EXTSST, and the size the
// table predicts for all of it.
#include <gtest/gtest.h>

#include <random>

#include "RecordSizeCheck.h"
#include "SstTestSupport.h"
#include "zozUXlsSST.h"

namespace zoz::test {
namespace {

constexpr size_t kRecordBytes = 8228;    // header and the largest data of a record
constexpr size_t kFirstStringAt = 12;    // SST header and its two counts

// A table loaded from one SST record with the given strings, each with one
// reference, sorted: the way a loaded workbook's table stands before saving.
struct TLoadedTable {
    TSST SST;
    explicit TLoadedTable(const std::vector<TBytes>& aImages) {
        TBytesBuilder data;
        data.C(static_cast<uint32_t>(aImages.size())).C(static_cast<uint32_t>(aImages.size()));
        for (const TBytes& img : aImages) data.Raw(img);
        auto rec = MakeChain<TSSTRecord>(xlr_SST, data);
        SST.Load(*rec);
        for (int32_t i = 0; i < SST.Count(); ++i) SST.AddRef(SST[i]);
        SST.Sort();
    }
};

// Distinct narrow texts whose images take exactly aBytes together, each image
// smaller than aBelow bytes, so that they sort before a larger string.
std::vector<WideString> Fillers(size_t aBytes, size_t aBelow) {
    const size_t maxImage = aBelow - 1;
    const size_t pieces = (aBytes + maxImage - 1) / maxImage;
    std::vector<WideString> texts;
    for (size_t i = 0; i < pieces; ++i) {
        const size_t image = aBytes / pieces + (i < aBytes % pieces ? 1 : 0);
        texts.emplace_back(image - 3, static_cast<char16_t>(u'A' + i));
    }
    return texts;
}

struct TWritten {
    std::vector<uint8_t> Bytes;
    std::vector<TRawRecord> Records;
};

TWritten Save(TSST& aSST) {
    TWritten w;
    w.Bytes = SaveChecked(aSST);
    w.Records = SplitRecords(w.Bytes);
    return w;
}

// Every string of the written table read back in order, and the EXTSST
// record checked against the positions the table stamped.
void CheckWrittenTable(const TSST& aSST, const TWritten& aWritten) {
    ASSERT_GE(aWritten.Records.size(), 2u);
    for (const TRawRecord& r : aWritten.Records) EXPECT_LE(r.Data.size() + 4, kRecordBytes);
    EXPECT_EQ(aWritten.Records.front().Id, xlr_SST);
    EXPECT_EQ(aWritten.Records.back().Id, xlr_EXTSST);
    for (size_t i = 1; i + 1 < aWritten.Records.size(); ++i) EXPECT_EQ(aWritten.Records[i].Id, xlr_CONTINUE);

    // Read back, the same strings in the same order.
    TSST back;
    back.Load(*SSTChain(aWritten.Records));
    EXPECT_EQ(ContentsOf(back), ContentsOf(aSST));
    EXPECT_EQ(GetCardinal(aWritten.Records[0].Data, 4), static_cast<uint32_t>(aSST.Count()));

    // Each stamped position is the string's count field, at the stamped offset
    // of the record that holds it.
    std::vector<size_t> recordStarts;
    size_t at = 0;
    for (const TRawRecord& r : aWritten.Records) {
        recordStarts.push_back(at);
        at += 4 + r.Data.size();
    }
    for (int32_t i = 0; i < aSST.Count(); ++i) {
        const uint32_t e = aSST[i];
        EXPECT_EQ(aSST.WrittenIndex(e), static_cast<uint32_t>(i));
        const size_t p = aSST.StreamPos(e);
        ASSERT_LT(p + 1, aWritten.Bytes.size());
        const auto rec = std::upper_bound(recordStarts.begin(), recordStarts.end(), p) - 1;
        EXPECT_EQ(p - *rec, aSST.RecordOfs(e)) << "entry " << i;
        EXPECT_EQ(GetWord(aWritten.Bytes, p), GetWord(aSST.StringImage(e), 0)) << "entry " << i;
    }
    const TRawRecord& ext = aWritten.Records.back();
    const size_t perBucket = GetWord(ext.Data, 0);
    ASSERT_EQ((ext.Data.size() - 2) % 8, 0u);
    for (size_t b = 0; b * 8 + 2 < ext.Data.size(); ++b) {
        const uint32_t e = aSST[static_cast<int32_t>(b * perBucket)];
        EXPECT_EQ(GetCardinal(ext.Data, 2 + 8 * b), aSST.StreamPos(e));
        EXPECT_EQ(GetWord(ext.Data, 6 + 8 * b), aSST.RecordOfs(e));
        EXPECT_EQ(GetWord(ext.Data, 8 + 8 * b), 0);
    }
}

TEST(SSTWriter, EmptyTable) {
    TSST sst;
    const TWritten w = Save(sst);
    EXPECT_EQ(w.Bytes, (std::vector<uint8_t>{0xFC, 0x00, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                             0xFF, 0x00, 0x02, 0x00, 0x08, 0x00}));
}

TEST(SSTWriter, StreamPositionsCountFromWhereTheTableStarts) {
    TSST sst;
    sst.AddString(u"abc");
    TMemoryDataOutput out;
    const TBytes before(1000, 0);
    out.WriteMem(before.data(), before.size());
    sst.SaveToStream(out);
    EXPECT_EQ(sst.StreamPos(sst[0]), 1000u + kFirstStringAt);
    EXPECT_EQ(sst.RecordOfs(sst[0]), kFirstStringAt);
    EXPECT_EQ(out.Position() - 1000, sst.TotalSize());
}

TEST(SSTWriter, SixteenBitStringOfNarrowCharactersIsWrittenInEightBitParts) {
    WideString text(9000, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
    TLoadedTable t({TBytesBuilder().W(9000).B(1).Wide(text)});
    ASSERT_EQ(GetByte(t.SST.StringImage(t.SST[0]), 2), 1) << "the loaded string is 16-bit";

    const TWritten w = Save(t.SST);
    ASSERT_EQ(w.Records.size(), 3u);
    const size_t firstPart = kRecordBytes - kFirstStringAt - 3;
    EXPECT_EQ(w.Records[0].Data.size() + 4, kRecordBytes);
    EXPECT_EQ(GetByte(w.Records[0].Data, 10), 0) << "option byte of the first part";
    EXPECT_EQ(w.Records[1].Id, xlr_CONTINUE);
    EXPECT_EQ(GetByte(w.Records[1].Data, 0), 0) << "option byte of the second part";
    EXPECT_EQ(w.Records[1].Data.size(), 1 + 9000 - firstPart);
    CheckWrittenTable(t.SST, w);
}

TEST(SSTWriter, WideCharacterCutsTheNarrowPartAndEndsTheRecord) {
    WideString text(300, u'x');
    text[60] = u'\u03A9';
    const size_t image = 3 + 2 * text.size();
    // Strings that sort before it and leave 100 bytes for its characters.
    const size_t roomForChars = 100;
    TSST sst;
    for (const WideString& f : Fillers(kRecordBytes - kFirstStringAt - 3 - roomForChars, image)) sst.AddString(f);
    const int32_t index = sst.AddString(text);
    ASSERT_EQ(index, sst.Count() - 1);

    const TWritten w = Save(sst);
    ASSERT_EQ(w.Records.size(), 3u);
    // 60 characters in 8-bit form end the record; 40 bytes stay unused.
    EXPECT_EQ(kRecordBytes - (w.Records[0].Data.size() + 4), roomForChars - 60);
    EXPECT_EQ(w.Records[0].Data.back(), 'x');
    EXPECT_EQ(GetByte(w.Bytes, sst.StreamPos(sst[index]) + 2), 0) << "first part 8-bit";
    EXPECT_EQ(w.Records[1].Data, std::vector<uint8_t>(TBytesBuilder().B(1).Wide(text.substr(60))));
    CheckWrittenTable(sst, w);
}

TEST(SSTWriter, WideStringAtTheStartOfARecordIsWrittenWhole) {
    WideString text(300, u'x');
    text[60] = u'\u03A9';
    TSST sst;
    sst.AddString(text);
    const TWritten w = Save(sst);
    ASSERT_EQ(w.Records.size(), 2u);
    EXPECT_EQ(w.Records[0].Data, std::vector<uint8_t>(TBytesBuilder().C(1).C(1).W(300).B(1).Wide(text)));
    CheckWrittenTable(sst, w);
}

TEST(SSTWriter, StringStartsInANewRecordWhenLessThan32BytesAreLeft) {
    struct TCase {
        size_t Left;
        bool NewRecord;
    };
    for (const TCase c : {TCase{31, true}, TCase{32, false}, TCase{1, true}}) {
        SCOPED_TRACE(c.Left);
        const WideString last(600, u'z');
        TSST sst;
        for (const WideString& f : Fillers(kRecordBytes - kFirstStringAt - c.Left, 3 + last.size()))
            sst.AddString(f);
        const int32_t index = sst.AddString(last);
        ASSERT_EQ(index, sst.Count() - 1);
        const TWritten w = Save(sst);
        const uint32_t e = sst[index];
        if (c.NewRecord) {
            EXPECT_EQ(w.Records[0].Data.size() + 4, kRecordBytes - c.Left);
            EXPECT_EQ(sst.RecordOfs(e), 4u);
            EXPECT_EQ(sst.StreamPos(e), kRecordBytes - c.Left + 4);
            EXPECT_EQ(w.Records[1].Data, std::vector<uint8_t>(TBytesBuilder().W(600).B(0).Narrow(last)));
        } else {
            EXPECT_EQ(sst.RecordOfs(e), kRecordBytes - c.Left);
            EXPECT_EQ(w.Records[0].Data.size() + 4, kRecordBytes);
        }
        CheckWrittenTable(sst, w);
    }
}

TEST(SSTWriter, RunsContinueInWholeRunsWithoutOptionByte) {
    std::vector<TRTFRun> runs(3000);
    for (size_t i = 0; i < runs.size(); ++i) runs[i] = {static_cast<uint16_t>(i), static_cast<uint16_t>(i % 7 + 5)};
    const WideString text(3000, u'r');
    TSST sst;
    sst.AddString(text, runs);
    const TWritten w = Save(sst);
    ASSERT_EQ(w.Records.size(), 3u);
    // Header, run count, characters, then as many whole runs as fit.
    const size_t runBytesInFirst = (kRecordBytes - kFirstStringAt - 5 - 3000) / 4 * 4;
    EXPECT_EQ(w.Records[0].Data.size(), 8 + 5 + 3000 + runBytesInFirst);
    // The CONTINUE record starts with the next run, not an option byte.
    EXPECT_EQ(w.Records[1].Data.size(), 4 * runs.size() - runBytesInFirst);
    EXPECT_EQ(GetWord(w.Records[1].Data, 0), runBytesInFirst / 4);
    CheckWrittenTable(sst, w);
}

TEST(SSTWriter, FarEastBlockIsCarriedAcrossRecords) {
    TBytes block(10001);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    TLoadedTable t({TBytesBuilder().W(4).B(0x0C).W(1).C(static_cast<uint32_t>(block.size())).Narrow(u"kana")
                        .W(0).W(9).Raw(block),
                    TBytesBuilder().W(2).B(0).Narrow(u"ok")});
    const TWritten w = Save(t.SST);
    // "ok" sorts first; the block fills the SST record and runs on into one CONTINUE.
    ASSERT_EQ(w.Records.size(), 3u);
    EXPECT_EQ(w.Records[0].Data.size() % 4, (8 + 5 + 9 + 4 + 4) % 4);
    EXPECT_GE(w.Records[0].Data.size() + 4, kRecordBytes - 3);
    CheckWrittenTable(t.SST, w);
    EXPECT_EQ(ContentOf(t.SST, 1).FarEast, block);
}

// Random tables of short and long, narrow, wide and mixed, plain and rich strings.
TEST(SSTWriter, RandomTablesReadBackWithExactSizes) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TSST sst;
        const int strings = 50 + static_cast<int>(rng() % 400);
        for (int i = 0; i < strings; ++i) {
            const size_t len = rng() % 4 == 0 ? rng() % 12000 : rng() % 40;
            WideString s(len, u'\0');
            const unsigned kind = rng() % 3;  // narrow, wide, mixed
            for (char16_t& c : s) {
                const bool wide = kind == 1 || (kind == 2 && rng() % 50 == 0);
                c = static_cast<char16_t>(wide ? 0x100 + rng() % 0x5000 : 0x20 + rng() % 0xDF);
            }
            std::vector<TRTFRun> runs;
            if (rng() % 5 == 0) {
                runs.resize(1 + rng() % 2000);
                for (TRTFRun& r : runs) r = {static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng() % 20)};
            }
            sst.AddString(s, runs);
        }
        CheckWrittenTable(sst, Save(sst));
    }
}

TEST(SSTExtSST, BucketSizes) {
    struct TCase {
        int Strings;
        uint16_t PerBucket;
        size_t Buckets;
    };
    for (const TCase c : {TCase{0, 8, 0}, TCase{1, 8, 1}, TCase{8, 8, 1}, TCase{9, 8, 2}, TCase{1000, 8, 125},
                          TCase{1023, 8, 128}, TCase{1024, 9, 114}, TCase{2000, 16, 125}}) {
        SCOPED_TRACE(c.Strings);
        TSST sst;
        for (int i = 0; i < c.Strings; ++i) sst.AddString(FromUtf8("s" + std::to_string(i)));
        const TWritten w = Save(sst);
        const TRawRecord& ext = w.Records.back();
        ASSERT_EQ(ext.Id, xlr_EXTSST);
        EXPECT_EQ(GetWord(ext.Data, 0), c.PerBucket);
        EXPECT_EQ(ext.Data.size(), 2 + 8 * c.Buckets);
        if (c.Strings == 1000) CheckWrittenTable(sst, w);
    }
}

TEST(SSTWriter, EntryWithoutReferencesIsAnInternalError) {
    TSST sst;
    sst.AddString(u"kept");
    const int32_t gone = sst.AddString(u"gone");
    sst.Release(sst[gone]);
    TMemoryDataOutput out;
    EXPECT_THROW(sst.SaveToStream(out), EAssertionFailed);
    try {
        TMemoryDataOutput again;
        sst.SaveToStream(again);
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Refs should be >0");
    }
    sst.FixRefs();
    EXPECT_EQ(sst.Count(), 1);
    CheckWrittenTable(sst, Save(sst));
}

}  // namespace
}  // namespace zoz::test
