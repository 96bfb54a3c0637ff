// Shared helpers of the facade tests: temporary folders, files, the locale
// settings the tests run under, reading streams of a compound file, running
// the python3 peers, and streams that fail on purpose.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zozULocale.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozXLSAdapter.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz::facadetest {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

inline std::string DataPath(const std::string& relative) { return std::string(TEST_DATA_DIR) + "/" + relative; }

inline Bytes ReadBytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    EXPECT_TRUE(f.good()) << "cannot open " << path;
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << "cannot write " << path;
}

// A new empty folder, removed with everything in it at the end of the test.
class TTempFolder {
public:
    TTempFolder() {
        static std::atomic<int> counter{0};
        FPath = fs::temp_directory_path() /
                ("facadetest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(FPath);
    }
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

// The content of one stream of a compound file.
inline Bytes StreamOf(const Bytes& file, std::u16string_view name) {
    TMemoryStream stream(file);
    TOle2File container(stream);
    container.SelectStream(name);
    Bytes out(static_cast<size_t>(container.Length()));
    container.ReadMem(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// ---- Hand-made workbooks ----

inline Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) out.insert(out.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A record as it stands in a stream: identifier, length, data.
inline Bytes Rec(uint16_t id, const Bytes& data = {}) {
    return Cat({Words({id, static_cast<uint16_t>(data.size())}), data});
}

// BOF of a section: 0x0005 globals, 0x0010 worksheet, 0x0020 chart.
inline Bytes Bof(uint16_t type) { return Rec(0x0809, Cat({Words({0x0600, type}), Bytes(12, 0)})); }
inline Bytes Eof() { return Rec(0x000A); }

// The globals of a workbook with sheets of these names (BOUNDSHEET option
// flags 0x0200 make a chart sheet).
inline Bytes Globals(std::initializer_list<std::pair<std::string, uint16_t>> sheets) {
    Bytes out = Cat({Bof(0x0005), Rec(0x003D, Words({0, 0, 100, 100, 0x38, 0, 0, 1, 600}))});
    for (const auto& [name, flags] : sheets) {
        Bytes data = Cat({Words({0, 0, flags}), Bytes{static_cast<uint8_t>(name.size()), 0}});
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

// Replaces the user's settings for the life of the object.
class TUserSettings {
public:
    explicit TUserSettings(const TFormatSettings& settings) : FSaved(UserFormatSettings()) {
        SetUserFormatSettings(settings);
    }
    ~TUserSettings() { SetUserFormatSettings(FSaved); }
    TUserSettings(const TUserSettings&) = delete;
    TUserSettings& operator=(const TUserSettings&) = delete;

private:
    TFormatSettings FSaved;
};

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

// ---- Peers ----

struct TCommandResult {
    int Status = -1;
    std::string Out;
};

inline TCommandResult RunCommand(const std::string& command) {
    TCommandResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.Out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string PeerScript(const std::string& name) {
    return (fs::path(__FILE__).parent_path() / name).string();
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
