// Shared helpers of the compound file tests: whole stream reads, failure
// messages and the olefile peer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailureOf.h"
#include "OlefilePeer.h"
#include "TestFiles.h"
#include "zozUCoreMessages.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"

namespace ole2test {

using testsupport::FailureOf;

// The names writer_test.cpp knows the shared file helpers by.
inline std::vector<uint8_t> LoadFile(const std::string& path) { return testsupport::ReadBytes(path); }
inline std::string CorpusPath(const std::string& relative) { return testsupport::DataPath(relative); }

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

// python3-olefile's listing of a compound file.
using testsupport::PeerEntry;
using testsupport::PeerListing;
using testsupport::RunPeer;

}  // namespace ole2test
