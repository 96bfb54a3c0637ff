// What python3-olefile (tests/ole2/olefile_peer.py) makes of a compound
// file: every stream and storage, each stream's size and SHA-256.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PeerScript.h"
#include "TestFiles.h"

namespace testsupport {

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
    WriteBytes(file, bytes);
    const TCommandResult run = RunPeerScript("tests/ole2/olefile_peer.py", {file, std::to_string(offset)});
    std::filesystem::remove(file);
    PeerListing listing;
    listing.ok = run.Status == 0;
    listing.error = run.Err;
    std::istringstream lines(run.Out);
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

}  // namespace testsupport
