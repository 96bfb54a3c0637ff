// Pictures as the workbook's picture store keeps them: the picture types,
// the entry (BSE data) made for new picture bytes, its digest, and the
// picture a stored entry gives back.
#pragma once

#include <cstdint>
#include <optional>

#include "zozUBinary.h"
#include "zozUCoreMessages.h"

namespace zoz {

// Picture types; the value is the type byte of the picture store.
enum class TXlsImgTypes : uint8_t {
    xli_Unknown = 1,
    xli_Emf = 2,
    xli_Wmf = 3,
    xli_Jpeg = 5,
    xli_Png = 6,
    xli_Bmp = 7,
};

// How a new drawing object follows the cells under it; the value is the
// anchor's Flag.
enum class TXlsAnchorType : uint8_t {
    at_MoveAndResize = 0,
    at_MoveAndDontResize = 2,
    at_DontMoveAndDontResize = 3,
};

// Where a picture or comment box lies: its first and last cell and the
// offsets inside them (dx in 1/1024 of the column width, dy in 1/255 of the
// row height). The file interface numbers rows and columns from 1, the
// drawings from 0.
struct TImageProperties {
    int32_t Col1 = 0;
    int32_t dx1 = 0;
    int32_t Row1 = 0;
    int32_t dy1 = 0;
    int32_t Col2 = 0;
    int32_t dx2 = 0;
    int32_t Row2 = 0;
    int32_t dy2 = 0;
    WideString FileName;

    bool operator==(const TImageProperties&) const = default;
};

// The data of a picture store entry (BSE): a 36-byte header, then the
// picture record (a drawing record header and its data).
class TBSEData {
public:
    static constexpr size_t kOffWinType = 0;
    static constexpr size_t kOffMacType = 1;
    static constexpr size_t kOffUid = 2;
    static constexpr size_t kOffTag = 18;
    static constexpr size_t kOffBlipSize = 20;
    static constexpr size_t kOffRefCount = 24;
    static constexpr size_t kOffNameLength = 33;
    static constexpr size_t kHeaderSize = 36;
    static constexpr size_t kUidSize = 16;
    static constexpr uint16_t kTag = 0x00FF;
    static constexpr uint8_t kMacType = 4;
    static constexpr uint16_t kBSEVersion = 2;
};

// A picture as the file interface hands it out: the bytes of an image file
// (PNG, JPEG, a BMP file with its file header) or, for metafiles, the stored
// metafile header followed by the stored (usually deflated) metafile.
struct TStoredPicture {
    TBytes Data;
    TXlsImgTypes Type = TXlsImgTypes::xli_Unknown;
};

// The MD5 digest (RFC 1321) of the bytes.
TBytes PictureDigest(TByteSpan aData);

// The picture used where a picture has no data: a 1 x 1 device-independent
// bitmap of 54 bytes (type xli_Bmp).
TBytes EmptyPicture();

// The BSE data (reference count 0) that stores aData of type aType: the
// identifier is the digest of aData as given; a BMP file is stored without
// its 14-byte file header, a metafile deflated behind its stored header.
// A metafile too short for its header fields, or one deflate refuses,
// raises "Wmf file is invalid".
TBytes MakeBSEData(TByteSpan aData, TXlsImgTypes aType);

// The drawing record header "Pre" of a BSE record holding a picture of aType.
uint16_t BSEPre(TXlsImgTypes aType);

// The picture a BSE's data holds. A bitmap kept without file header gets
// one; an entry without picture record gives no bytes.
TStoredPicture ReadStoredPicture(TByteSpan aBSEData);

// A picture's size in pixels.
struct TPictureSize {
    int32_t Width = 0;
    int32_t Height = 0;

    bool operator==(const TPictureSize&) const = default;
};

// The size of a picture as the file interface hands it out: a PNG, JPEG or
// BMP file from its image header; a metafile from the size its stored
// header gives in English metric units, 9525 of them a pixel (96 pixels an
// inch). Nothing for other kinds and for headers that stop short or name no
// size.
std::optional<TPictureSize> PictureSize(const TStoredPicture& aPicture);

// The kind of image file the bytes begin as: a PNG, a JPEG or a BMP file by
// its signature; nothing for any other bytes.
std::optional<TXlsImgTypes> ImageFileType(TByteSpan aData);

}  // namespace zoz
