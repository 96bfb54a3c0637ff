// The inputs the fuzz campaigns found to crash, hang or exhaust the engine
// (tests/data/fuzz/found), each loaded as the window's Load reads a file:
// every one now ends in the engine's message, or loads. The same files are
// replayed by the fuzz entries themselves (FuzzReplay.*).
#include <gtest/gtest.h>

#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

struct TFinding {
    const char* File;
    // What it found, and what the file holds.
    const char* Finding;
    // The engine's message; "" for a good load.
    const char* Message;
};

const TFinding Findings[] = {
    {"ole2-fat-sectors-past-the-input.xls",
     // 783 bytes with a sector shift of 16: its header DIFAT lists sector 0
     // and others, none of which the input holds. Each read as 64 KB of
     // zeros made a FAT of seven million bytes per load.
     "time-out of the compound-file entry", "Error reading Excel records. File invalid"},
};

}  // namespace

TEST(FuzzFindings, EachEndsInTheEnginesMessageOrLoads) {
    for (const TFinding& f : Findings) {
        SCOPED_TRACE(std::string(f.File) + ": " + f.Finding);
        TXLSFile file;
        EXPECT_EQ(FailureOf([&] { LoadBytes(file, ReadBytes(DataPath(std::string("fuzz/found/") + f.File))); }),
                  f.Message);
    }
}

}  // namespace zoz::facadetest
