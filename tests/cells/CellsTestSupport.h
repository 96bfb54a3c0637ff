// Shared pieces of the cell tests: building record bytes, catching failure
// messages, a sheet's cell block loaded from records the way the worksheet
// loader hands them over, and a small reader for the fixtures' JSON.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RecordSizeCheck.h"
#include "zozUDataStream.h"
#include "zozUExcelRecords.h"
#include "zozUXlsColInfo.h"
#include "zozUXlsFormula.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsRowColEntries.h"
#include "zozUXlsSST.h"

namespace zoz::test {

using Bytes = std::vector<uint8_t>;

// ---- Bytes ----

inline Bytes W(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

inline Bytes D(uint32_t v) { return W({static_cast<uint16_t>(v), static_cast<uint16_t>(v >> 16)}); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One record as it stands in a stream: identifier, length, data.
inline Bytes Rec(uint16_t id, const Bytes& data) {
    return Cat({W({id, static_cast<uint16_t>(data.size())}), data});
}

// The message a call fails with, or "(no failure)".
template <class F>
std::string FailureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    EXPECT_TRUE(f.good()) << "cannot open " << path;
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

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
        Cells.FixRows();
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

// ---- JSON ----

struct TJson {
    enum class Kind { Null, Boolean, Number, String, Array, Object } Type = Kind::Null;
    bool Boolean = false;
    double Number = 0;
    std::string String;
    std::vector<TJson> Items;
    std::map<std::string, TJson> Members;

    const TJson& operator[](const std::string& key) const { return Members.at(key); }
    const TJson& operator[](size_t i) const { return Items.at(i); }
    int Int() const { return static_cast<int>(Number); }
};

class TJsonReader {
public:
    explicit TJsonReader(std::string aText) : FText(std::move(aText)) {}

    TJson Parse() {
        TJson v = Value();
        Space();
        EXPECT_EQ(FPos, FText.size()) << "trailing JSON text";
        return v;
    }

private:
    void Space() {
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    }
    bool Take(char c) {
        Space();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool Word(const char* w) {
        const std::string s(w);
        if (FText.compare(FPos, s.size(), s) != 0) return false;
        FPos += s.size();
        return true;
    }
    static void PutUtf8(std::string& out, uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::string Str() {
        std::string out;
        while (FPos < FText.size() && FText[FPos] != '"') {
            char c = FText[FPos++];
            if (c != '\\') {
                out += c;
                continue;
            }
            c = FText[FPos++];
            switch (c) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    uint32_t code = std::stoul(FText.substr(FPos, 4), nullptr, 16);
                    FPos += 4;
                    if (code >= 0xD800 && code < 0xDC00 && FText.compare(FPos, 2, "\\u") == 0) {
                        const uint32_t low = std::stoul(FText.substr(FPos + 2, 4), nullptr, 16);
                        FPos += 6;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        out += static_cast<char>(0xF0 | (code >> 18));
                        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        PutUtf8(out, code);
                    }
                    break;
                }
                default: out += c;
            }
        }
        ++FPos;
        return out;
    }
    TJson Value() {
        TJson v;
        Space();
        if (Take('{')) {
            v.Type = TJson::Kind::Object;
            if (Take('}')) return v;
            do {
                Space();
                EXPECT_TRUE(Take('"'));
                std::string key = Str();
                EXPECT_TRUE(Take(':'));
                v.Members[key] = Value();
            } while (Take(','));
            EXPECT_TRUE(Take('}'));
        } else if (Take('[')) {
            v.Type = TJson::Kind::Array;
            if (Take(']')) return v;
            do v.Items.push_back(Value());
            while (Take(','));
            EXPECT_TRUE(Take(']'));
        } else if (Take('"')) {
            v.Type = TJson::Kind::String;
            v.String = Str();
        } else if (Word("true")) {
            v.Type = TJson::Kind::Boolean;
            v.Boolean = true;
        } else if (Word("false")) {
            v.Type = TJson::Kind::Boolean;
        } else if (Word("null")) {
        } else {
            v.Type = TJson::Kind::Number;
            size_t used = 0;
            v.Number = std::stod(FText.substr(FPos, 40), &used);
            FPos += used;
        }
        return v;
    }

    std::string FText;
    size_t FPos = 0;
};

inline TJson ReadJson(const std::string& path) {
    const Bytes bytes = ReadFile(path);
    return TJsonReader(std::string(bytes.begin(), bytes.end())).Parse();
}

}  // namespace zoz::test
