#include "zozGridPictures.h"

#include <zlib.h>

#include "zozUCoreMessages.h"

namespace zoz {
namespace {

// The placeable header a WMF reader expects in front of the records.
class TPlaceableWmfHeader {
public:
    static constexpr size_t kOffKey = 0;
    static constexpr size_t kOffHandle = 4;
    static constexpr size_t kOffLeft = 6;
    static constexpr size_t kOffTop = 8;
    static constexpr size_t kOffRight = 10;
    static constexpr size_t kOffBottom = 12;
    static constexpr size_t kOffInch = 14;
    static constexpr size_t kOffReserved = 16;
    static constexpr size_t kOffChecksum = 20;
    static constexpr size_t kSize = 22;
    static constexpr uint32_t kKey = 0x9AC6CDD7;
    static constexpr uint16_t kUnitsPerInch = 96;

    static TBytes Make(const TStoredMetafileHeader& from) {
        TBytes d(kSize, 0);
        SetCardinal(d, kOffKey, kKey);
        SetWord(d, kOffLeft, static_cast<uint16_t>(from.BoundsLeft()));
        SetWord(d, kOffTop, static_cast<uint16_t>(from.BoundsTop()));
        SetWord(d, kOffRight, static_cast<uint16_t>(from.BoundsRight()));
        SetWord(d, kOffBottom, static_cast<uint16_t>(from.BoundsBottom()));
        SetWord(d, kOffInch, kUnitsPerInch);
        uint16_t sum = 0;
        for (size_t off = 0; off < kOffChecksum; off += 2) sum ^= GetWord(d, off);
        SetWord(d, kOffChecksum, sum);
        return d;
    }
};

// Deflate never packs more than this many bytes into one.
constexpr uint64_t kDeflateMaxRatio = 1032;

TBytes Inflate(TByteSpan body, uint32_t expected) {
    if (expected > body.size() * kDeflateMaxRatio) Raise(Msg::ErrWmfInvalid);
    TBytes out(expected);
    uLongf size = expected;
    const int rc = uncompress(out.data(), &size, body.data(), static_cast<uLong>(body.size()));
    if (rc != Z_OK) Raise(Msg::ErrWmfInvalid);
    out.resize(size);
    return out;
}

}  // namespace

TByteSpan TStoredMetafileHeader::Body() const {
    CheckRange(FData.size(), kSize, 0);
    return FData.subspan(kSize);
}

TBytes UnpackStoredMetafile(TByteSpan stored, bool wmf) {
    const TStoredMetafileHeader header(stored);
    const TByteSpan body = header.Body();
    TBytes records = header.Deflated() ? Inflate(body, header.UncompressedSize()) : TBytes(body.begin(), body.end());
    if (!wmf) return records;
    TBytes out = TPlaceableWmfHeader::Make(header);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

}  // namespace zoz
