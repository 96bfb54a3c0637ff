#include "zozUXlsPictures.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <cmath>

namespace zoz {

namespace {

// How the picture record of each kind is made.
struct TPictureKind {
    TXlsImgTypes Type;
    uint16_t BlipId;    // the picture record's type
    uint16_t Instance;  // its instance: one identifier follows its header
    bool Metafile;      // the data is a stored metafile, not an image file
};

constexpr TPictureKind kPictureKinds[] = {
    {TXlsImgTypes::xli_Unknown, 0xF019, 0x000, true},
    {TXlsImgTypes::xli_Emf, 0xF01A, 0x3D4, true},
    {TXlsImgTypes::xli_Wmf, 0xF01B, 0x216, true},
    {TXlsImgTypes::xli_Jpeg, 0xF01D, 0x46A, false},
    {TXlsImgTypes::xli_Png, 0xF01E, 0x6E0, false},
    {TXlsImgTypes::xli_Bmp, 0xF01F, 0x7A8, false},
};

const TPictureKind& KindOf(TXlsImgTypes aType) {
    for (const TPictureKind& kind : kPictureKinds)
        if (kind.Type == aType) return kind;
    return kPictureKinds[0];
}

// Picture records read from files: the stored-metafile layouts, and the
// kinds a picture type stands for.
constexpr uint16_t kBlipBase = 0xF018;  // plus the type byte of the store
constexpr uint16_t kBlipPict = 0xF01C;
constexpr uint16_t kBlipCmykJpeg = 0xF02A;

bool IsMetafileBlip(uint16_t aBlipId) {
    return aBlipId == 0xF019 || aBlipId == 0xF01A || aBlipId == 0xF01B || aBlipId == kBlipPict;
}

TXlsImgTypes TypeOfBlip(uint16_t aBlipId) {
    if (aBlipId == kBlipCmykJpeg) return TXlsImgTypes::xli_Jpeg;
    for (const TPictureKind& kind : kPictureKinds)
        if (kind.BlipId == aBlipId) return kind.Type;
    return TXlsImgTypes::xli_Unknown;
}

// The header of a drawing record, as far as a picture record needs it.
constexpr size_t kRecordHeaderSize = 8;
constexpr size_t kOffRecordId = 2;
constexpr size_t kOffRecordSize = 4;
constexpr unsigned kInstanceShift = 4;

// After the identifier of a bitmap record: one tag byte.
constexpr uint8_t kBitmapTag = 0xFF;

// The stored metafile header in front of the compressed metafile.
struct TMetafileHeader {
    static constexpr size_t kOffUncompressedSize = 0;
    static constexpr size_t kOffBounds = 4;
    static constexpr size_t kOffSizeX = 20;
    static constexpr size_t kOffSizeY = 24;
    static constexpr size_t kOffStoredSize = 28;
    static constexpr size_t kOffCompression = 32;
    static constexpr size_t kOffFilter = 33;
    static constexpr size_t kSize = 34;
    static constexpr uint8_t kDeflate = 0;
    static constexpr uint8_t kNoFilter = 0xFE;
    static constexpr uint32_t kWmfSize = 0x00FFF018;
};

// An enhanced metafile: its bounds and frame (four 32-bit values each).
constexpr size_t kOffEmfBounds = 8;
constexpr size_t kOffEmfFrame = 24;
constexpr size_t kEmfFieldsEnd = kOffEmfFrame + 16;
constexpr int32_t kEmfFrameToSize = 360;  // 0.01 mm to English metric units
// A Windows metafile with its placeable header: the key and the bounds (four
// 16-bit values from offset 6).
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kMinPlaceableSize = 5;
constexpr size_t kOffWmfBounds = 6;
constexpr size_t kWmfFieldsEnd = kOffWmfBounds + 8;

// A BMP file: "BM", the file size, two reserved words, the pixel offset.
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kOffBmpFileSize = 2;
constexpr size_t kOffBmpPixels = 10;
constexpr uint16_t kBmpSignature = 0x4D42;
// The device-independent bitmap behind it.
constexpr size_t kOffDibHeaderSize = 0;
constexpr size_t kOffDibBitCount = 14;
constexpr size_t kOffDibCompression = 16;
constexpr size_t kOffDibColorsUsed = 32;
constexpr uint32_t kDibCoreHeaderSize = 12;
constexpr size_t kOffDibCoreBitCount = 10;
constexpr uint32_t kDibInfoHeaderSize = 40;
constexpr uint32_t kDibBitFields = 3;
constexpr uint32_t kDibAlphaBitFields = 6;

bool IsBmpFile(TByteSpan aData) {
    return aData.size() >= kBmpFileHeaderSize && GetWord(aData, 0) == kBmpSignature;
}

bool HasPlaceableHeader(TByteSpan aData) {
    return aData.size() >= kMinPlaceableSize && GetCardinal(aData, 0) == kPlaceableKey;
}

// The bytes of the colour table of a device-independent bitmap.
uint32_t DibColorTableSize(TByteSpan aDib) {
    const uint32_t headerSize = GetCardinal(aDib, kOffDibHeaderSize);
    if (headerSize == kDibCoreHeaderSize) {
        const uint16_t bits = GetWord(aDib, kOffDibCoreBitCount);
        return bits <= 8 ? 3u << bits : 0;
    }
    const uint16_t bits = GetWord(aDib, kOffDibBitCount);
    const uint32_t compression = GetCardinal(aDib, kOffDibCompression);
    const uint32_t used = GetCardinal(aDib, kOffDibColorsUsed);
    uint32_t size = 4 * (used != 0 ? used : (bits <= 8 ? 1u << bits : 0));
    if (headerSize == kDibInfoHeaderSize && compression == kDibBitFields) size += 12;
    if (headerSize == kDibInfoHeaderSize && compression == kDibAlphaBitFields) size += 16;
    return size;
}

// A BMP file of a device-independent bitmap.
TBytes BmpFile(TByteSpan aDib) {
    TBytes file(kBmpFileHeaderSize, 0);
    SetWord(file, 0, kBmpSignature);
    SetCardinal(file, kOffBmpFileSize, static_cast<uint32_t>(kBmpFileHeaderSize + aDib.size()));
    SetCardinal(file, kOffBmpPixels,
                static_cast<uint32_t>(kBmpFileHeaderSize + GetCardinal(aDib, kOffDibHeaderSize) +
                                      DibColorTableSize(aDib)));
    file.insert(file.end(), aDib.begin(), aDib.end());
    return file;
}

// A PNG file: the signature, then the IHDR chunk (length, type, then width
// and height, big-endian).
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kOffPngChunkType = 12;
constexpr uint8_t kPngHeaderChunk[] = {'I', 'H', 'D', 'R'};
constexpr size_t kOffPngWidth = 16;
constexpr size_t kOffPngHeight = 20;
// A JPEG file: start of image, then marker segments (0xFF, the marker, a
// big-endian length that counts itself); a start-of-frame segment holds the
// sample precision, then the height and the width.
constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kJpegMarkerPrefix = 0xFF;
constexpr size_t kOffJpegSegments = 2;
constexpr size_t kJpegMarkerSize = 2;
constexpr size_t kOffSofHeight = 3;  // from the length field
constexpr size_t kOffSofWidth = 5;
constexpr size_t kSofFieldsEnd = 7;
// Where a BMP file's bitmap header sizes the picture: 16-bit width and
// height behind a core header, 32-bit ones (a negative height for rows
// stored top down) behind the others.
constexpr size_t kOffBmpWidth = kBmpFileHeaderSize + 4;
constexpr size_t kOffBmpCoreHeight = kBmpFileHeaderSize + 6;
constexpr size_t kOffBmpHeight = kBmpFileHeaderSize + 8;
constexpr size_t kBmpSizesEnd = kBmpFileHeaderSize + 12;
// English metric units in a pixel, at 96 pixels an inch.
constexpr double kEmuPerPixel = 9525.0;

template <size_t N>
bool StartsWith(TByteSpan aData, const uint8_t (&aPrefix)[N], size_t aOffset = 0) {
    return aData.size() >= aOffset + N && std::equal(aPrefix, aPrefix + N, aData.begin() + aOffset);
}

uint32_t BigEndianWord(TByteSpan aData, size_t aOffset) {
    return uint32_t{GetByte(aData, aOffset)} << 8 | GetByte(aData, aOffset + 1);
}

uint32_t BigEndianCardinal(TByteSpan aData, size_t aOffset) {
    return BigEndianWord(aData, aOffset) << 16 | BigEndianWord(aData, aOffset + 2);
}

std::optional<TPictureSize> SizeOf(int64_t aWidth, int64_t aHeight) {
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    if (aWidth <= 0 || aHeight <= 0 || aWidth > kLargest || aHeight > kLargest) return std::nullopt;
    return TPictureSize{static_cast<int32_t>(aWidth), static_cast<int32_t>(aHeight)};
}

std::optional<TPictureSize> PngSize(TByteSpan aData) {
    if (!StartsWith(aData, kPngHeaderChunk, kOffPngChunkType) || aData.size() < kOffPngHeight + 4) return std::nullopt;
    return SizeOf(BigEndianCardinal(aData, kOffPngWidth), BigEndianCardinal(aData, kOffPngHeight));
}

// Start-of-frame markers: 0xC0 to 0xCF but for the table markers among them.
bool IsStartOfFrame(uint8_t aMarker) {
    return aMarker >= 0xC0 && aMarker <= 0xCF && aMarker != 0xC4 && aMarker != 0xC8 && aMarker != 0xCC;
}

// Markers that stand alone, without a length: the restart markers, the
// start of image and the temporary marker.
bool IsStandAloneMarker(uint8_t aMarker) { return (aMarker >= 0xD0 && aMarker <= 0xD8) || aMarker == 0x01; }

// The first frame header's size; the scan or the end of the image before
// one, as a header that stops short, gives nothing.
std::optional<TPictureSize> JpegSize(TByteSpan aData) {
    constexpr uint8_t kEndOfImage = 0xD9;
    constexpr uint8_t kStartOfScan = 0xDA;
    size_t at = kOffJpegSegments;
    while (at + kJpegMarkerSize <= aData.size()) {
        if (aData[at] != kJpegMarkerPrefix) return std::nullopt;
        const uint8_t marker = aData[at + 1];
        if (marker == kJpegMarkerPrefix) {  // a fill byte
            ++at;
            continue;
        }
        at += kJpegMarkerSize;
        if (IsStandAloneMarker(marker)) continue;
        if (marker == kEndOfImage || marker == kStartOfScan || at + kJpegMarkerSize > aData.size()) break;
        const size_t length = BigEndianWord(aData, at);
        if (IsStartOfFrame(marker)) {
            if (length < kSofFieldsEnd || at + kSofFieldsEnd > aData.size()) break;
            return SizeOf(BigEndianWord(aData, at + kOffSofWidth), BigEndianWord(aData, at + kOffSofHeight));
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<TPictureSize> BmpSize(TByteSpan aData) {
    if (aData.size() < kBmpSizesEnd) return std::nullopt;
    if (GetCardinal(aData, kBmpFileHeaderSize + kOffDibHeaderSize) == kDibCoreHeaderSize)
        return SizeOf(GetWord(aData, kOffBmpWidth), GetWord(aData, kOffBmpCoreHeight));
    const int64_t height = GetInteger(aData, kOffBmpHeight);
    return SizeOf(GetInteger(aData, kOffBmpWidth), height < 0 ? -height : height);
}

std::optional<TPictureSize> MetafileSize(TByteSpan aData) {
    if (aData.size() < TMetafileHeader::kOffSizeY + 4) return std::nullopt;
    const auto pixels = [&](size_t aOffset) {
        return static_cast<int64_t>(std::lround(GetCardinal(aData, aOffset) / kEmuPerPixel));
    };
    return SizeOf(pixels(TMetafileHeader::kOffSizeX), pixels(TMetafileHeader::kOffSizeY));
}

TBytes Deflate(TByteSpan aData) {
    uLongf size = compressBound(static_cast<uLong>(aData.size()));
    TBytes out(size);
    if (compress2(out.data(), &size, aData.data(), static_cast<uLong>(aData.size()), Z_BEST_COMPRESSION) != Z_OK)
        Raise(Msg::ErrWmfInvalid);
    out.resize(size);
    return out;
}

// The stored metafile header and the deflated metafile.
TBytes StoredMetafile(TByteSpan aData, TXlsImgTypes aType) {
    const bool wmf = aType == TXlsImgTypes::xli_Wmf;
    if (aData.size() < (wmf ? kWmfFieldsEnd : kEmfFieldsEnd)) Raise(Msg::ErrWmfInvalid);
    TBytes out(TMetafileHeader::kSize, 0);
    SetCardinal(out, TMetafileHeader::kOffUncompressedSize, static_cast<uint32_t>(aData.size()));
    if (wmf) {
        for (size_t i = 0; i < 4; ++i)
            SetCardinal(out, TMetafileHeader::kOffBounds + 4 * i, GetWord(aData, kOffWmfBounds + 2 * i));
        SetCardinal(out, TMetafileHeader::kOffSizeX, TMetafileHeader::kWmfSize);
        SetCardinal(out, TMetafileHeader::kOffSizeY, TMetafileHeader::kWmfSize);
    } else {
        std::copy_n(aData.begin() + kOffEmfBounds, 16, out.begin() + TMetafileHeader::kOffBounds);
        const int32_t left = GetInteger(aData, kOffEmfFrame);
        const int32_t top = GetInteger(aData, kOffEmfFrame + 4);
        const int32_t right = GetInteger(aData, kOffEmfFrame + 8);
        const int32_t bottom = GetInteger(aData, kOffEmfFrame + 12);
        SetCardinal(out, TMetafileHeader::kOffSizeX, static_cast<uint32_t>((right - left) * kEmfFrameToSize));
        SetCardinal(out, TMetafileHeader::kOffSizeY, static_cast<uint32_t>((bottom - top) * kEmfFrameToSize));
    }
    TByteSpan packed = aData;
    if (aType != TXlsImgTypes::xli_Emf && HasPlaceableHeader(aData))
        packed = aData.subspan(std::min(kPlaceableHeaderSize, aData.size()));
    const TBytes body = Deflate(packed);
    SetCardinal(out, TMetafileHeader::kOffStoredSize, static_cast<uint32_t>(body.size()));
    SetByte(out, TMetafileHeader::kOffCompression, TMetafileHeader::kDeflate);
    SetByte(out, TMetafileHeader::kOffFilter, TMetafileHeader::kNoFilter);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

TBytes PictureDigest(TByteSpan aData) {
    TBytes digest(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    if (EVP_Digest(aData.data(), aData.size(), digest.data(), &size, EVP_md5(), nullptr) != 1)
        Raise(Msg::ErrLogicalError);
    digest.resize(size);
    return digest;
}

TBytes EmptyPicture() {
    TBytes dib(54, 0);
    SetCardinal(dib, kOffDibHeaderSize, kDibInfoHeaderSize);
    SetCardinal(dib, 4, 1);  // width
    SetCardinal(dib, 8, 1);  // height
    SetWord(dib, 12, 1);     // planes
    SetWord(dib, kOffDibBitCount, 1);
    SetCardinal(dib, 24, 2834);        // pixels per metre, across
    SetCardinal(dib, 28, 2834);        // and down
    SetCardinal(dib, 40, 0x00FFFFFF);  // the palette: white, then black
    return dib;
}

uint16_t BSEPre(TXlsImgTypes aType) {
    return static_cast<uint16_t>(static_cast<unsigned>(aType) << kInstanceShift | TBSEData::kBSEVersion);
}

TBytes MakeBSEData(TByteSpan aData, TXlsImgTypes aType) {
    const TPictureKind& kind = KindOf(aType);
    const TBytes digest = PictureDigest(aData);
    TBytes blip = digest;
    if (kind.Metafile) {
        const TBytes stored = StoredMetafile(aData, kind.Type);
        blip.insert(blip.end(), stored.begin(), stored.end());
    } else {
        const TByteSpan picture =
            kind.Type == TXlsImgTypes::xli_Bmp && IsBmpFile(aData) ? aData.subspan(kBmpFileHeaderSize) : aData;
        blip.push_back(kBitmapTag);
        blip.insert(blip.end(), picture.begin(), picture.end());
    }
    const size_t blipAt = TBSEData::kHeaderSize + kRecordHeaderSize;
    TBytes data(blipAt + blip.size(), 0);
    SetByte(data, TBSEData::kOffWinType, static_cast<uint8_t>(kind.Type));
    SetByte(data, TBSEData::kOffMacType, TBSEData::kMacType);
    std::copy(digest.begin(), digest.end(), data.begin() + TBSEData::kOffUid);
    SetWord(data, TBSEData::kOffTag, TBSEData::kTag);
    SetCardinal(data, TBSEData::kOffBlipSize, static_cast<uint32_t>(blip.size() + kRecordHeaderSize));
    SetWord(data, TBSEData::kHeaderSize, static_cast<uint16_t>(kind.Instance << kInstanceShift));
    SetWord(data, TBSEData::kHeaderSize + kOffRecordId, kind.BlipId);
    SetCardinal(data, TBSEData::kHeaderSize + kOffRecordSize, static_cast<uint32_t>(blip.size()));
    std::ranges::copy(blip, data.begin() + static_cast<std::ptrdiff_t>(blipAt));
    return data;
}

TStoredPicture ReadStoredPicture(TByteSpan aBSEData) {
    TStoredPicture picture;
    picture.Type = TypeOfBlip(static_cast<uint16_t>(kBlipBase + GetByte(aBSEData, TBSEData::kOffWinType)));
    const size_t blipAt = TBSEData::kHeaderSize + GetByte(aBSEData, TBSEData::kOffNameLength);
    if (aBSEData.size() < blipAt + kRecordHeaderSize) return picture;
    const uint16_t blipId = GetWord(aBSEData, blipAt + kOffRecordId);
    const uint32_t blipSize = GetCardinal(aBSEData, blipAt + kOffRecordSize);
    CheckRange(aBSEData.size(), blipAt + kRecordHeaderSize, blipSize);
    const TByteSpan blip = aBSEData.subspan(blipAt + kRecordHeaderSize, blipSize);
    // An odd instance: a second identifier follows the first.
    const size_t uids = 1 + (GetWord(aBSEData, blipAt) >> kInstanceShift & 1);
    const bool metafile = IsMetafileBlip(blipId);
    const size_t dataAt = uids * TBSEData::kUidSize + (metafile ? 0 : 1);
    CheckRange(blip.size(), dataAt, 0);
    const TByteSpan data = blip.subspan(dataAt);
    picture.Type = TypeOfBlip(blipId);
    if (picture.Type == TXlsImgTypes::xli_Bmp && !IsBmpFile(data))
        picture.Data = BmpFile(data);
    else
        picture.Data.assign(data.begin(), data.end());
    return picture;
}

std::optional<TPictureSize> PictureSize(const TStoredPicture& aPicture) {
    switch (aPicture.Type) {
        case TXlsImgTypes::xli_Png:
            return StartsWith(aPicture.Data, kPngSignature) ? PngSize(aPicture.Data) : std::nullopt;
        case TXlsImgTypes::xli_Jpeg:
            return StartsWith(aPicture.Data, kJpegSignature) ? JpegSize(aPicture.Data) : std::nullopt;
        case TXlsImgTypes::xli_Bmp: return IsBmpFile(aPicture.Data) ? BmpSize(aPicture.Data) : std::nullopt;
        case TXlsImgTypes::xli_Emf:
        case TXlsImgTypes::xli_Wmf: return MetafileSize(aPicture.Data);
        case TXlsImgTypes::xli_Unknown: break;
    }
    return std::nullopt;
}

std::optional<TXlsImgTypes> ImageFileType(TByteSpan aData) {
    if (StartsWith(aData, kPngSignature)) return TXlsImgTypes::xli_Png;
    if (StartsWith(aData, kJpegSignature)) return TXlsImgTypes::xli_Jpeg;
    if (IsBmpFile(aData)) return TXlsImgTypes::xli_Bmp;
    return std::nullopt;
}

}  // namespace zoz
