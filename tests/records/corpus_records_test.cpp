// Every record of real workbook streams, read with LoadRecord and written
// back. The fixtures are the streams "Workbook" of corpus files and, beside
// each, the records another program (extract_workbook.py) says a load and
// save must give: all of them but the index records, with the fields that
// loading normalises.
#include <gtest/gtest.h>

#include <string>

#include "CompoundStreams.h"
#include "RecordSizeCheck.h"
#include "RecordsTestSupport.h"
#include "TestFiles.h"
#include "zozUExcelRecords.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsFormula.h"
#include "zozUXlsOtherRecords.h"
#include "zozUXlsSST.h"

namespace zoz::test {
namespace {

using testsupport::DataPath;
using testsupport::ReadBytes;
using testsupport::StreamOf;

Bytes ReadFixture(const std::string& name) { return ReadBytes(DataPath("records/" + name)); }

// What a sheet does with records on load, kept to the least that writing
// them back needs: the string table for LABELSST cells and the STRING result
// of the formula before it.
struct TLoadedStream {
    TSST SST;
    std::vector<std::unique_ptr<TBaseRecord>> Records;
};

// Loads sections up to the last EOF. Starts, when given, receives the stream
// position of each record's header.
void LoadStream(TDataInput& in, TLoadedStream& loaded, std::vector<int64_t>* starts = nullptr) {
    TRecordHeader header;
    ReadRecordHeader(in, header);
    TFormulaRecord* lastFormula = nullptr;
    while (header.Id != 0 && !in.NextEof(3)) {
        for (;;) {
            if (starts != nullptr) starts->push_back(in.Position() - 4);
            std::unique_ptr<TBaseRecord> r = LoadRecord(in, header);
            if (auto* sst = dynamic_cast<TSSTRecord*>(r.get())) loaded.SST.Load(*sst);
            if (auto* label = dynamic_cast<TLabelSSTRecord*>(r.get())) label->AttachToSST(&loaded.SST);
            if (auto* formula = dynamic_cast<TFormulaRecord*>(r.get())) lastFormula = formula;
            if (auto* string = dynamic_cast<TStringRecord*>(r.get())) {
                ASSERT_NE(lastFormula, nullptr);
                lastFormula->SetFormulaValue(TVariant::FromString(string->Value()));
            }
            const bool eof = r->Id() == TEOFRecord::kId;
            loaded.Records.push_back(std::move(r));
            if (eof) break;
        }
    }
    // Give every string its index in the table as written.
    TCountingDataOutput sizing;
    loaded.SST.SaveToStream(sizing);
}

class CorpusRecords : public testing::TestWithParam<const char*> {};

TEST_P(CorpusRecords, SaveBackAsReadButTheIndexRecords) {
    const std::string name = GetParam();
    const Bytes stream = ReadFixture(name + ".bin");
    const Bytes expected = ReadFixture(name + ".saved.bin");
    ASSERT_FALSE(stream.empty());

    TLoadedStream loaded;
    TMemoryDataInput in(stream);
    ASSERT_NO_FATAL_FAILURE(LoadStream(in, loaded));

    TMemoryDataOutput out;
    int64_t total = 0;
    for (const auto& r : loaded.Records) {
        total += r->TotalSize();
        const Bytes one = SaveChecked(*r);
        out.WriteMem(one.data(), one.size());
    }
    EXPECT_EQ(total, static_cast<int64_t>(out.Bytes().size()));

    const std::vector<TRawRecord> got = Split(out.Bytes());
    const std::vector<TRawRecord> want = Split(expected);
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        ASSERT_EQ(got[i], want[i]) << "record " << i << " id 0x" << std::hex << want[i].Id;
    }
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(out.Bytes(), expected);
}

TEST_P(CorpusRecords, CopiesSaveLikeTheirOriginals) {
    const Bytes stream = ReadFixture(std::string(GetParam()) + ".bin");
    TLoadedStream loaded;
    TMemoryDataInput in(stream);
    ASSERT_NO_FATAL_FAILURE(LoadStream(in, loaded));
    for (const auto& r : loaded.Records) {
        if (r->Id() == 0x023E) continue;  // a copied WINDOW2 is never selected
        auto copy = r->CopyTo();
        ASSERT_EQ(typeid(*copy), typeid(*r));
        EXPECT_EQ(SaveChecked(*copy), SaveChecked(*r)) << "id 0x" << std::hex << r->Id();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusRecords,
                         testing::Values("Test97", "namesdemo", "deaths", "clippy", "geometry", "Rich", "type-me",
                                         "reactions-libreoffice", "reactions-gnumeric", "reactions-sheetjs",
                                         "reactions-writeexcel", "reactions-xlwt"),
                         testsupport::TFixtureTestName());

// A large file read straight from its container: its string table runs on
// into 52 CONTINUE records. Every record but the index records is written
// back exactly where it stood.
TEST(CorpusRecords, LargeFileFromTheContainerSavesInPlace) {
    const std::string path = DataPath("corpus/perf/big65535-xlwt.xls");
    const Bytes stream = StreamOf(ReadBytes(path), u"Workbook");

    TFileStream file(path, TFileMode::OpenRead);
    TOle2File container(file);
    container.SelectStream(u"Workbook");
    TLoadedStream loaded;
    std::vector<int64_t> starts;
    ASSERT_NO_FATAL_FAILURE(LoadStream(container, loaded, &starts));
    ASSERT_EQ(starts.size(), loaded.Records.size());
    ASSERT_GT(starts.size(), 262000u);

    size_t continued = 0;
    for (size_t i = 0; i < loaded.Records.size(); ++i) {
        TBaseRecord& r = *loaded.Records[i];
        for (const TBaseRecord* c = r.Continue(); c != nullptr; c = c->Continue()) ++continued;
        const Bytes saved = SaveChecked(r);
        if (dynamic_cast<TIgnoreRecord*>(&r) != nullptr) {
            EXPECT_TRUE(saved.empty());
            continue;
        }
        // Records stand one after the other; the last one is an EOF.
        const int64_t start = starts[i];
        const int64_t end = i + 1 < starts.size() ? starts[i + 1] : start + 4;
        ASSERT_EQ(saved, Bytes(stream.begin() + start, stream.begin() + end))
            << "record " << i << " id 0x" << std::hex << r.Id();
    }
    EXPECT_EQ(continued, 52u);
}

TEST(CorpusRecords, Excel95StreamIsRefusedAtItsBOF) {
    const Bytes stream = ReadFixture("AuthorK95.bin");
    TRecordReader reader(stream);
    EXPECT_EQ(reader.Header.Id, TBOFRecord::kId);
    EXPECT_EQ(FailureOf([&] { reader.Next(); }), "Template file is saved with an invalid Excel version");
}

}  // namespace
}  // namespace zoz::test
