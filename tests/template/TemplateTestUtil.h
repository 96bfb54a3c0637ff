// Shared helpers of the template tests: the committed and the embedded
// template, running the peer scripts and the generator, and a plain walk of
// the records of the workbook stream.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zozUBinary.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozXlsBaseTemplateStore.h"

namespace templatetest {

constexpr size_t kTemplateSize = 13824;
constexpr size_t kSectorSize = 512;
constexpr size_t kStreamSize = 4096;

inline std::string SourcePath(const std::string& relative) {
    return std::string(TEST_DATA_DIR) + "/../../" + relative;
}

inline std::string CommittedTemplatePath() { return SourcePath("resources/ZOZXLSEMPTYSHEET.xls"); }

inline std::vector<uint8_t> LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> EmbeddedBytes() {
    const auto bytes = zoz::EmbeddedEmptySheet();
    return {bytes.begin(), bytes.end()};
}

// A file name in the temporary folder, unique to this process and call.
inline std::string TempPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path();
    return (dir / ("templatetest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + stem))
        .string();
}

struct CommandResult {
    int Status = -1;  // exit status, -1 when the command did not run or end normally
    std::string Out;
    std::string Err;
};

// Runs a shell command, collecting its standard output and standard error.
inline CommandResult RunCommand(const std::string& command) {
    const std::string errFile = TempPath("stderr.txt");
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>'" + errFile + "'").c_str(), "r");
    if (!pipe) return result;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) result.Out.append(buf, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    std::ifstream errIn(errFile);
    result.Err.assign(std::istreambuf_iterator<char>(errIn), {});
    std::filesystem::remove(errFile);
    return result;
}

// Runs one of this suite's peer scripts on a file with Debian's python3.
inline CommandResult RunPeerScript(const std::string& script, const std::string& file) {
    return RunCommand(std::string(PEER_PYTHON) + " '" + SourcePath("tests/template/" + script) + "' '" + file +
                      "'");
}

// The named stream of the template, read through the engine's container.
inline std::vector<uint8_t> ReadTemplateStream(std::u16string_view name) {
    zoz::TMemoryStream source(EmbeddedBytes());
    zoz::TOle2File ole(source);
    ole.SelectStream(name);
    std::vector<uint8_t> bytes(static_cast<size_t>(ole.Length()));
    ole.ReadMem(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(ole.NextEof(0));
    return bytes;
}

struct RawRecord {
    uint16_t Id = 0;
    size_t Offset = 0;  // of the record header in the stream
    zoz::TByteSpan Data;
};

constexpr uint16_t kBofId = 0x0809;
constexpr uint16_t kEofId = 0x000A;

// The records of the workbook stream up to and including the EOF of the
// given substream (1 = globals, 2 = the first sheet).
inline std::vector<RawRecord> WalkRecords(zoz::TByteSpan stream, int substreams = 2) {
    std::vector<RawRecord> records;
    size_t pos = 0;
    while (substreams > 0) {
        RawRecord r;
        r.Offset = pos;
        r.Id = zoz::GetWord(stream, pos);
        const size_t size = zoz::GetWord(stream, pos + 2);
        zoz::CheckRange(stream.size(), pos + 4, size);
        r.Data = stream.subspan(pos + 4, size);
        records.push_back(r);
        pos += 4 + size;
        if (r.Id == kEofId) --substreams;
    }
    return records;
}

inline size_t EndOf(const RawRecord& r) { return r.Offset + 4 + r.Data.size(); }

}  // namespace templatetest
