// Shared helpers of the compound file tests: files, the olefile peer, whole
// stream reads and failure messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zozUCoreMessages.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"

namespace ole2test {

inline std::vector<uint8_t> LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file name in the temporary folder, unique to this process and call.
inline std::string TempPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path();
    return (dir / ("ole2test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + stem)).string();
}

// The message of the general exception the call raises, or "" when none.
inline std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const zoz::Exception& e) {
        return e.what();
    }
    return "";
}

// Reads the selected stream from its position to the end in pieces of the
// given size, checking NextEof and Position along the way.
inline std::vector<uint8_t> ReadRest(zoz::TOle2File& file, int32_t piece) {
    std::vector<uint8_t> out;
    while (file.Position() < file.Length()) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(piece, file.Length() - file.Position()));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        file.ReadMem(out.data() + at, n);
    }
    EXPECT_TRUE(file.NextEof(0));
    return out;
}

struct PeerEntry {
    std::string kind;
    uint64_t size = 0;
    std::string sha256;
    bool operator==(const PeerEntry&) const = default;
};

struct PeerListing {
    bool ok = false;
    std::string error;
    std::map<std::string, PeerEntry> entries;  // by path
};

// What python3-olefile makes of the bytes (from the offset on).
inline PeerListing RunPeer(const std::vector<uint8_t>& bytes, size_t offset = 0) {
    const std::string file = TempPath("peer.bin");
    const std::string err = file + ".err";
    SaveFile(file, bytes);
    const std::string script = std::string(TEST_DATA_DIR) + "/../ole2/olefile_peer.py";
    const std::string cmd = std::string(PEER_PYTHON) + " '" + script + "' '" + file + "' " + std::to_string(offset) +
                            " 2>'" + err + "'";
    PeerListing listing;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    if (pipe) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
        listing.ok = ::pclose(pipe) == 0;
    }
    std::ifstream errIn(err);
    listing.error.assign(std::istreambuf_iterator<char>(errIn), {});
    std::filesystem::remove(file);
    std::filesystem::remove(err);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, path, size, sha;
        std::getline(fields, kind, '\t');
        std::getline(fields, path, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, sha, '\t');
        listing.entries[path] = {kind, size.empty() ? 0 : std::stoull(size), sha};
    }
    return listing;
}

inline std::string CorpusPath(const std::string& relative) {
    return std::string(TEST_DATA_DIR) + "/" + relative;
}

}  // namespace ole2test
