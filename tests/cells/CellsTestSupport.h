// Shared pieces of the cell tests: record streams compared record by record
// and a sheet's cell block loaded from records the way the worksheet loader
// hands them over.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "RecordSizeCheck.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"
#include "zozUXlsColInfo.h"
#include "zozUXlsFormula.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsRowColEntries.h"
#include "zozUXlsSST.h"

namespace zoz::test {

using testsupport::FailureOf;

// ---- Record streams ----

// The records of a stream, each as its own bytes (header included).
inline std::vector<Bytes> SplitRecords(const Bytes& stream) {
    std::vector<Bytes> out;
    size_t pos = 0;
    while (pos + 4 <= stream.size()) {
        const size_t size = stream[pos + 2] | (stream[pos + 3] << 8);
        out.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                         stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), pos + 4 + size)));
        pos += 4 + size;
    }
    return out;
}

inline std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Compares two record streams record by record, naming the first difference.
inline ::testing::AssertionResult SameRecords(const Bytes& actual, const Bytes& expected) {
    const auto a = SplitRecords(actual);
    const auto e = SplitRecords(expected);
    for (size_t i = 0; i < std::min(a.size(), e.size()); ++i)
        if (a[i] != e[i])
            return ::testing::AssertionFailure() << "record " << i << " differs:\n  actual   " << Hex(a[i])
                                                 << "\n  expected " << Hex(e[i]);
    if (a.size() != e.size())
        return ::testing::AssertionFailure() << a.size() << " records, expected " << e.size();
    if (actual != expected) return ::testing::AssertionFailure() << "trailing bytes differ";
    return ::testing::AssertionSuccess();
}

inline uint16_t RecordId(const Bytes& record) { return static_cast<uint16_t>(record[0] | (record[1] << 8)); }

// ---- A sheet's cell block ----

// The parts of a worksheet this unit covers, loaded from a stream of records
// (an optional SST, then a sheet from BOF to EOF) as the worksheet loader
// hands them over, and saved in the worksheet's order.
struct TCellBlock {
    TSST SST;
    TColInfoList Columns;
    TCells Cells{SST, Columns};
    TRangeList Ranges;
    // The SST texts in file order, as LABELSST records of the file index them.
    std::vector<WideString> FileTexts;
    // SST and EXTSST as the last Save wrote them.
    Bytes SSTBytes;

    void Load(const Bytes& stream) {
        TMemoryDataInput in(stream);
        TRecordHeader header;
        ReadRecordHeader(in, header);
        TFormulaRecord* lastFormula = nullptr;
        for (;;) {
            std::unique_ptr<TBaseRecord> r = LoadRecord(in, header);
            const uint16_t id = r->Id();
            Take(std::move(r), lastFormula);
            if (id == 0x000A) break;
        }
        Cells.EndLoad();
        SST.Sort();
    }

    // COLINFO records, then DIMENSIONS, ROW and cell records, then the
    // merged ranges; each part's size is checked against its bytes.
    Bytes Save() {
        // LABELSST cells write the index the table's save gives their entry.
        TMemoryDataOutput sst;
        SST.FixRefs();  // strings of the workbook's other sheets
        SST.SaveToStream(sst);
        SSTBytes = sst.Bytes();
        return Cat({SaveChecked(Columns), SaveChecked(Cells), SaveChecked(Ranges)});
    }

    // The texts of the SST as saved: the list order after Save.
    std::vector<WideString> SavedTexts() const {
        std::vector<WideString> texts;
        for (int32_t i = 0; i < SST.Count(); ++i) texts.push_back(SST.EntryText(SST[i]));
        return texts;
    }

private:
    void Take(std::unique_ptr<TBaseRecord> r, TFormulaRecord*& lastFormula) {
        if (auto* sst = dynamic_cast<TSSTRecord*>(r.get())) {
            SST.Load(*sst);
            for (int32_t i = 0; i < SST.Count(); ++i) FileTexts.push_back(SST.EntryText(SST[i]));
        } else if (auto* row = dynamic_cast<TRowRecord*>(r.get())) {
            r.release();
            Cells.AddRow(std::unique_ptr<TRowRecord>(row));
        } else if (auto* mul = dynamic_cast<TMultipleValueRecord*>(r.get())) {
            Cells.AddMultipleCells(*mul);
        } else if (auto* cell = dynamic_cast<TCellRecord*>(r.get())) {
            if (auto* label = dynamic_cast<TLabelSSTRecord*>(cell)) label->AttachToSST(&SST);
            if (auto* formula = dynamic_cast<TFormulaRecord*>(cell)) lastFormula = formula;
            r.release();
            Cells.AddCell(std::unique_ptr<TCellRecord>(cell), cell->Row());
        } else if (auto* str = dynamic_cast<TStringRecord*>(r.get())) {
            ASSERT_NE(lastFormula, nullptr);
            lastFormula->SetFormulaValue(TVariant::FromString(str->Value()));
        } else if (auto* col = dynamic_cast<TColInfoRecord*>(r.get())) {
            Columns.AddRecord(*col);
        } else if (auto* merged = dynamic_cast<TCellMergingRecord*>(r.get())) {
            Ranges.AddMergedCells(*merged);
        }
    }
};

}  // namespace zoz::test
