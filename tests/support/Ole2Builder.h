// Builds small, valid compound files for tests, independently of the engine:
// streams of any size (small ones in the mini stream), nested storages,
// 512- or 4096-byte sectors, DIF sectors when the FAT needs more than the
// header's 109 entries. Sectors are laid out as: regular stream data, mini
// stream, mini FAT, FAT, DIF, directory (or the tables first and the streams
// last). The returned layout tells where each
// structure went, so that tests can damage one on purpose.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

inline void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

struct Ole2Layout {
    unsigned sectorShift = 9;
    std::vector<uint32_t> fat;  // one entry per sector of the file
    std::vector<uint32_t> fatSectors, difSectors, dirSectors, miniFatSectors;
    std::vector<uint32_t> entryStart;  // per entry: first sector, or first mini sector for small streams
    uint32_t miniStreamStart = kEndOfChain;

    size_t SectorSize() const { return size_t{1} << sectorShift; }
    size_t SectorOffset(uint32_t sect) const { return std::max<size_t>(512, SectorSize()) + sect * SectorSize(); }
    size_t FatEntryOffset(uint32_t sect) const {
        const size_t perSector = SectorSize() / 4;
        return SectorOffset(fatSectors.at(sect / perSector)) + 4 * (sect % perSector);
    }
    size_t DirEntryOffset(size_t entry) const {
        const size_t perSector = SectorSize() / 128;
        return SectorOffset(dirSectors.at(entry / perSector)) + 128 * (entry % perSector);
    }
};

class Ole2Builder {
public:
    explicit Ole2Builder(unsigned sectorShift = 9, uint32_t cutoff = 4096) : FShift(sectorShift), FCutoff(cutoff) {
        FEntries.push_back({u"Root Entry", 5, {}, 0});
    }

    // Entries keep the order of the calls in the directory; the root is 0.
    size_t AddStream(std::u16string name, std::vector<uint8_t> data, size_t parent = 0) {
        FEntries.push_back({std::move(name), 2, std::move(data), parent});
        return FEntries.size() - 1;
    }
    size_t AddStorage(std::u16string name, size_t parent = 0) {
        FEntries.push_back({std::move(name), 1, {}, parent});
        return FEntries.size() - 1;
    }

    // With streams last, the file ends with the last regular stream's data.
    Ole2Builder& StreamsLast(bool v = true) {
        FStreamsLast = v;
        return *this;
    }

    std::vector<uint8_t> Build(Ole2Layout* layoutOut = nullptr) const {
        Ole2Layout lay;
        lay.sectorShift = FShift;
        const size_t ss = lay.SectorSize();
        const uint32_t perSector = static_cast<uint32_t>(ss / 4);
        auto sectorsOf = [&](size_t bytes) { return (bytes + ss - 1) / ss; };

        // Contents that do not depend on sector numbers: the regular
        // streams, the mini stream (small streams packed in 64-byte mini
        // sectors) and the mini FAT.
        std::vector<uint8_t> mini;
        std::vector<uint32_t> miniFat;
        lay.entryStart.assign(FEntries.size(), kEndOfChain);
        std::vector<size_t> regular;
        for (size_t i = 1; i < FEntries.size(); ++i) {
            const Entry& e = FEntries[i];
            if (e.type != 2 || e.data.empty()) continue;
            if (e.data.size() >= FCutoff) {
                regular.push_back(i);
                continue;
            }
            const uint32_t first = static_cast<uint32_t>(miniFat.size());
            const size_t count = (e.data.size() + 63) / 64;
            for (size_t k = 0; k < count; ++k)
                miniFat.push_back(k + 1 < count ? first + static_cast<uint32_t>(k) + 1 : kEndOfChain);
            mini.insert(mini.end(), e.data.begin(), e.data.end());
            mini.resize(miniFat.size() * 64, 0);
            lay.entryStart[i] = first;
        }
        std::vector<uint8_t> miniFatBytes(miniFat.size() * 4);
        for (size_t i = 0; i < miniFat.size(); ++i) Put32(miniFatBytes, 4 * i, miniFat[i]);
        miniFatBytes.resize(sectorsOf(miniFatBytes.size()) * ss, 0xFF);
        const size_t dirCount = sectorsOf(FEntries.size() * 128);

        // FAT and DIF sectors: the fewest that describe every sector, their own included.
        size_t base = sectorsOf(mini.size()) + sectorsOf(miniFatBytes.size()) + dirCount;
        for (size_t i : regular) base += sectorsOf(FEntries[i].data.size());
        size_t c = 1, d = 0;
        while (c * perSector < base + c + d) {
            ++c;
            d = c > 109 ? (c - 109 + perSector - 2) / (perSector - 1) : 0;
        }

        // Sector numbers, in the chosen order.
        std::vector<std::vector<uint8_t>> sectors;
        auto place = [&](const std::vector<uint8_t>& data, size_t count, std::vector<uint32_t>* list, uint32_t mark) {
            const uint32_t first = static_cast<uint32_t>(sectors.size());
            for (size_t k = 0; k < count; ++k) {
                std::vector<uint8_t> sect(ss, 0);
                if (k * ss < data.size())
                    std::copy_n(data.begin() + k * ss, std::min(ss, data.size() - k * ss), sect.begin());
                sectors.push_back(std::move(sect));
                lay.fat.push_back(mark != 0 ? mark : k + 1 < count ? first + static_cast<uint32_t>(k) + 1 : kEndOfChain);
                if (list) list->push_back(first + static_cast<uint32_t>(k));
            }
            return count == 0 ? kEndOfChain : first;
        };
        std::vector<uint8_t> dir(dirCount * ss, 0);
        auto placeStreams = [&] {
            for (size_t i : regular)
                lay.entryStart[i] = place(FEntries[i].data, sectorsOf(FEntries[i].data.size()), nullptr, 0);
            lay.miniStreamStart = place(mini, sectorsOf(mini.size()), nullptr, 0);
            place(miniFatBytes, sectorsOf(miniFatBytes.size()), &lay.miniFatSectors, 0);
        };
        auto placeTables = [&] {
            place({}, c, &lay.fatSectors, kFatSect);
            place({}, d, &lay.difSectors, kDifSect);
            place({}, dirCount, &lay.dirSectors, 0);
        };
        if (FStreamsLast) {
            placeTables();
            placeStreams();
        } else {
            placeStreams();
            placeTables();
        }

        // Directory: every storage's children as a chain of right siblings,
        // in the order of the published comparison (length, then upper case).
        for (size_t i = 0; i < dirCount * ss / 128; ++i) {
            Put32(dir, 128 * i + 68, kNoStream);
            Put32(dir, 128 * i + 72, kNoStream);
            Put32(dir, 128 * i + 76, kNoStream);
        }
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const Entry& e = FEntries[i];
            const size_t at = 128 * i;
            for (size_t k = 0; k < e.name.size() && k < 31; ++k) Put16(dir, at + 2 * k, e.name[k]);
            dir[at + 64] = static_cast<uint8_t>(2 * std::min<size_t>(e.name.size(), 31) + 2);
            dir[at + 66] = e.type;
            dir[at + 67] = 1;  // black
            if (i == 0) {
                Put32(dir, at + 116, lay.miniStreamStart);
                Put32(dir, at + 120, static_cast<uint32_t>(mini.size()));
            } else if (e.type == 2) {
                Put32(dir, at + 116, lay.entryStart[i]);
                Put32(dir, at + 120, static_cast<uint32_t>(e.data.size()));
            }
            std::vector<size_t> kids;
            for (size_t k = 1; k < FEntries.size(); ++k)
                if (k != i && FEntries[k].parent == i && e.type != 2) kids.push_back(k);
            std::sort(kids.begin(), kids.end(), [&](size_t a, size_t b) { return Less(FEntries[a].name, FEntries[b].name); });
            if (!kids.empty()) Put32(dir, at + 76, static_cast<uint32_t>(kids[0]));
            for (size_t k = 0; k + 1 < kids.size(); ++k) Put32(dir, 128 * kids[k] + 72, static_cast<uint32_t>(kids[k + 1]));
        }
        for (size_t k = 0; k < dirCount; ++k) std::copy_n(dir.begin() + k * ss, ss, sectors[lay.dirSectors[k]].begin());

        // Fill the FAT and DIF sectors.
        std::vector<uint32_t> fat = lay.fat;
        fat.resize(c * perSector, kFreeSect);
        for (size_t i = 0; i < fat.size(); ++i) Put32(sectors[lay.fatSectors[i / perSector]], 4 * (i % perSector), fat[i]);
        for (size_t k = 0; k < d; ++k) {
            std::vector<uint8_t>& sect = sectors[lay.difSectors[k]];
            for (size_t j = 0; j + 1 < perSector; ++j) {
                const size_t idx = 109 + k * (perSector - 1) + j;
                Put32(sect, 4 * j, idx < c ? lay.fatSectors[idx] : kFreeSect);
            }
            Put32(sect, ss - 4, k + 1 < d ? lay.difSectors[k + 1] : kEndOfChain);
        }

        std::vector<uint8_t> out(std::max<size_t>(512, ss), 0);
        const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::copy(sig, sig + 8, out.begin());
        Put16(out, 24, 0x3E);
        Put16(out, 26, FShift == 12 ? 4 : 3);
        Put16(out, 28, 0xFFFE);
        Put16(out, 30, FShift);
        Put16(out, 32, 6);
        Put32(out, 40, FShift == 12 ? static_cast<uint32_t>(dirCount) : 0);
        Put32(out, 44, static_cast<uint32_t>(c));
        Put32(out, 48, lay.dirSectors[0]);
        Put32(out, 56, FCutoff);
        Put32(out, 60, lay.miniFatSectors.empty() ? kEndOfChain : lay.miniFatSectors[0]);
        Put32(out, 64, static_cast<uint32_t>(lay.miniFatSectors.size()));
        Put32(out, 68, d > 0 ? lay.difSectors[0] : kEndOfChain);
        Put32(out, 72, static_cast<uint32_t>(d));
        for (size_t i = 0; i < 109; ++i) Put32(out, 76 + 4 * i, i < c ? lay.fatSectors[i] : kFreeSect);
        for (const auto& sect : sectors) out.insert(out.end(), sect.begin(), sect.end());
        if (layoutOut) *layoutOut = std::move(lay);
        return out;
    }

private:
    struct Entry {
        std::u16string name;
        uint8_t type;
        std::vector<uint8_t> data;
        size_t parent;
    };

    static bool Less(const std::u16string& a, const std::u16string& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        auto up = [](char16_t ch) { return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch; };
        for (size_t i = 0; i < a.size(); ++i)
            if (up(a[i]) != up(b[i])) return up(a[i]) < up(b[i]);
        return false;
    }

    unsigned FShift;
    uint32_t FCutoff;
    bool FStreamsLast = false;
    std::vector<Entry> FEntries;
};

// Bytes whose value follows their position, so that misplaced data shows.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> b(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

}  // namespace testsupport
