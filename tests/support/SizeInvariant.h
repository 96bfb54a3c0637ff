// Saving with a check that the size an object reports is the number of bytes
// it writes: stream offsets are computed from TotalSize before anything is
// written, so the two must never disagree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zozUDataStream.h"

namespace zoz::test {

// Saves aObject (anything with TotalSize() and SaveToStream(TDataOutput&))
// and returns the bytes written; a test failure is recorded when TotalSize
// differs from their number.
template <class T>
std::vector<uint8_t> SaveCheckingSize(T& aObject) {
    const auto predicted = static_cast<int64_t>(aObject.TotalSize());
    TMemoryDataOutput out;
    aObject.SaveToStream(out);
    EXPECT_EQ(predicted, out.Position()) << "TotalSize differs from the bytes SaveToStream writes";
    return out.Bytes();
}

}  // namespace zoz::test
