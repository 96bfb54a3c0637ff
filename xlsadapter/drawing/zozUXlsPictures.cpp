#include "zozUXlsPictures.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>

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

}  // namespace zoz
