// The content of one stream of a compound file, read through the engine's
// container.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "zozUOle2Impl.h"
#include "zozUStreams.h"

namespace testsupport {

inline std::vector<uint8_t> StreamOf(const std::vector<uint8_t>& file, std::u16string_view name) {
    zoz::TMemoryStream source(file);
    zoz::TOle2File container(source);
    container.SelectStream(name);
    std::vector<uint8_t> out(static_cast<size_t>(container.Length()));
    container.ReadMem(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

}  // namespace testsupport
