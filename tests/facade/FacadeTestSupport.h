// Shared helpers of the facade tests: temporary folders, hand-made
// workbooks, the locale settings the tests run under, and streams that fail
// on purpose.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CompoundStreams.h"
#include "FailureOf.h"
#include "PeerScript.h"
#include "RecordBytes.h"
#include "TestFiles.h"
#include "UserSettingsScope.h"
#include "zozULocale.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozXLSAdapter.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz::facadetest {

namespace fs = std::filesystem;
using test::Bof;
using test::Bytes;
using test::Cat;
using test::Eof;
using test::Rec;
using testsupport::DataPath;
using testsupport::FailureOf;
using testsupport::ReadBytes;
using testsupport::RunPeerScript;
using testsupport::StreamOf;
using testsupport::TCommandResult;
using testsupport::TUserSettingsScope;
using testsupport::WriteBytes;

// A new empty folder, removed with everything in it at the end of the test.
class TTempFolder {
public:
    TTempFolder() : FPath(testsupport::TempPath("folder")) { fs::create_directories(FPath); }
    ~TTempFolder() {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const fs::path& Path() const { return FPath; }
    fs::path operator/(const std::string& name) const { return FPath / name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(FPath)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path FPath;
};

inline WideString W(const fs::path& p) { return FromUtf8(p.string()); }

// ---- Hand-made workbooks ----

// The globals of a workbook with sheets of these names (BOUNDSHEET option
// flags 0x0200 make a chart sheet).
inline Bytes Globals(std::initializer_list<std::pair<std::string, uint16_t>> sheets) {
    Bytes out = Cat({Bof(0x0005), Rec(0x003D, test::W({0, 0, 100, 100, 0x38, 0, 0, 1, 600}))});
    for (const auto& [name, flags] : sheets) {
        Bytes data = Cat({test::W({0, 0, flags}), Bytes{static_cast<uint8_t>(name.size()), 0}});
        data.insert(data.end(), name.begin(), name.end());
        out = Cat({out, Rec(0x0085, data)});
    }
    return Cat({out, Eof()});
}

// The template's compound file with its workbook stream replaced.
inline Bytes CompoundFileWith(const Bytes& workbookStream) {
    const auto templ = EmbeddedEmptySheet();
    TMemoryStream source(Bytes(templ.begin(), templ.end()));
    TMemoryStream out;
    {
        TOle2File container(source);
        container.PrepareForWrite(out, u"Workbook");
        container.WriteMem(workbookStream.data(), workbookStream.size());
        container.Complete();
    }
    return out.Data();
}

// A connected file loaded from a compound file in memory.
inline void LoadBytes(TXLSFile& file, const Bytes& compoundFile) {
    TMemoryStream stream(compoundFile);
    file.Connect();
    file.LoadFromStream(stream);
}

// ---- Locale settings ----

// A locale with a decimal comma and a full stop between thousands, dates
// written day.month.year, a 24-hour clock, the euro after the amount.
inline TFormatSettings DecimalCommaSettings() {
    TFormatSettings s = InvariantFormatSettings();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.ShortDateFormat = u"dd/mm/yyyy";
    s.LongDateFormat = u"dddd, d. mmmm yyyy";
    s.ShortTimeFormat = u"hh:nn";
    s.LongTimeFormat = u"hh:nn:ss";
    s.ShortMonthNames = {u"Jan", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun",
                         u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
    s.LongMonthNames = {u"Januar", u"Februar", u"März",     u"April",   u"Mai",      u"Juni",
                        u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
    s.TimeAMString = u"";
    s.TimePMString = u"";
    s.CurrencyString = u"€";
    s.CurrencyFormat = 3;  // 1 €
    s.NegCurrFormat = 8;   // -1 €
    s.CurrencyDecimals = 2;
    return s;
}

// ---- Failing streams ----

// A save stream over another that fails once Limit bytes are written, as a
// full disk does.
class TFailingSaveStream final : public TSaveFileStream {
public:
    TFailingSaveStream(std::unique_ptr<TSaveFileStream> inner, uint64_t limit)
        : FInner(std::move(inner)), FLimit(limit) {}

    uint64_t Position() const override { return FInner->Position(); }
    void Seek(uint64_t position) override { FInner->Seek(position); }
    uint64_t Size() const override { return FInner->Size(); }
    size_t Read(void* buffer, size_t count) override { return FInner->Read(buffer, count); }
    void Write(const void* buffer, size_t count) override {
        if (FWritten + count > FLimit) {
            const size_t part = static_cast<size_t>(FLimit - FWritten);
            FInner->Write(buffer, part);
            FWritten = FLimit;
            throw Exception("disk full");
        }
        FInner->Write(buffer, count);
        FWritten += count;
    }
    void Commit() override { FInner->Commit(); }

private:
    std::unique_ptr<TSaveFileStream> FInner;
    uint64_t FLimit;
    uint64_t FWritten = 0;
};

}  // namespace zoz::facadetest
