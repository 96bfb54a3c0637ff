// The invariant every record and record list keeps: TotalSize is exactly the
// number of bytes SaveToStream writes. Sizes of sections and the sheet
// offsets of a saved workbook rest on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zozUDataStream.h"

namespace zoz::test {

// Saves aItem (a record, list or section) into memory and into a counting
// output, checks both against its TotalSize and returns the bytes written.
template <class T>
std::vector<uint8_t> SaveChecked(T& aItem) {
    const int64_t expected = aItem.TotalSize();
    TMemoryDataOutput memory;
    aItem.SaveToStream(memory);
    TCountingDataOutput counting;
    aItem.SaveToStream(counting);
    EXPECT_EQ(expected, static_cast<int64_t>(memory.Bytes().size())) << "TotalSize differs from the bytes written";
    EXPECT_EQ(expected, counting.Position()) << "TotalSize differs from the bytes counted";
    EXPECT_EQ(memory.Position(), static_cast<int64_t>(memory.Bytes().size()));
    return memory.Bytes();
}

}  // namespace zoz::test
