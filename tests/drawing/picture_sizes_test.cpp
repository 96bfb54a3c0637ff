// The size and the kind of a picture from its first bytes: the image
// header of a PNG, JPEG or BMP file, the stored size of a metafile, and
// nothing for headers that stop short, name no size or belong to no known
// kind.
#include <optional>

#include "DrawingTestSupport.h"
#include "zozUXlsPictures.h"

namespace zoz::drawingtest {
namespace {

// 32-bit values, little-endian.
Bytes Dwords(std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values) b = Cat({b, D(v)});
    return b;
}

const Bytes kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The PNG signature and an IHDR chunk: its length, its type, then width and
// height, big-endian.
Bytes PngHeader(uint32_t width, uint32_t height, const char* type = "IHDR") {
    Bytes b = kPngSignature;
    for (uint8_t x : {0, 0, 0, 13}) b.push_back(x);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(type[i]));
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
    for (uint8_t x : {8, 2, 0, 0, 0}) b.push_back(x);  // depth, colour type, methods
    return b;
}

// Start of image; an APP0 segment of 16 bytes (its length counts itself);
// a table segment (DHT, not a frame); fill bytes; then a baseline frame
// header: length 17, precision 8, height 0x0050, width 0x0078.
const Bytes kJpeg{0xFF, 0xD8,                                                             // SOI
                  0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0, 1, 1, 0, 0, 1, 0, 1, 0, 0,  // APP0
                  0xFF, 0xC4, 0x00, 0x03, 0x00,                                           // DHT
                  0xFF, 0xFF,                                                             // fill
                  0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x50, 0x00, 0x78, 0x03};            // SOF0

// A BMP file header ("BM", sizes) and the start of its bitmap header: the
// header's size, then width and height (32-bit after a 40-byte header,
// 16-bit after a 12-byte core header, which ends with planes and bit count).
Bytes BmpHeader(uint32_t headerSize, int32_t width, int32_t height) {
    Bytes b = Cat({W({0x4D42}), D(0), W({0, 0}), D(54), D(headerSize)});
    if (headerSize == 12) return Cat({b, W({static_cast<uint16_t>(width), static_cast<uint16_t>(height), 1, 24})});
    return Cat({b, Dwords({static_cast<uint32_t>(width), static_cast<uint32_t>(height)})});
}

// A stored metafile header: uncompressed size, bounds, then the size in
// English metric units (9525 a pixel), stored size, compression, filter.
Bytes MetafileHeader(uint32_t cx, uint32_t cy) {
    return Cat({Dwords({100, 0, 0, 1000, 1000, cx, cy, 10}), Bytes{0, 0xFE}});
}

struct TSizeCase {
    const char* Name;
    Bytes Data;
    TXlsImgTypes Type;
    std::optional<TPictureSize> Size;
};

Bytes Cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

const TSizeCase kSizeCases[] = {
    {"Png", PngHeader(120, 80), TXlsImgTypes::xli_Png, TPictureSize{120, 80}},
    {"PngCutInItsHeight", Cut(PngHeader(120, 80), 23), TXlsImgTypes::xli_Png, std::nullopt},
    {"PngWithoutAHeaderChunk", PngHeader(120, 80, "IDAT"), TXlsImgTypes::xli_Png, std::nullopt},
    {"PngOfWidthZero", PngHeader(0, 80), TXlsImgTypes::xli_Png, std::nullopt},
    {"PngTooWideForASize", PngHeader(0x80000000u, 80), TXlsImgTypes::xli_Png, std::nullopt},
    {"PngBytesCalledJpeg", PngHeader(120, 80), TXlsImgTypes::xli_Jpeg, std::nullopt},
    {"JpegPastTablesAndFillBytes", kJpeg, TXlsImgTypes::xli_Jpeg, TPictureSize{120, 80}},
    {"JpegCutInItsFrame", Cut(kJpeg, kJpeg.size() - 3), TXlsImgTypes::xli_Jpeg, std::nullopt},
    {"JpegScanBeforeAFrame", Cat({Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, Bytes(kJpeg.begin() + 25, kJpeg.end())}),
     TXlsImgTypes::xli_Jpeg, std::nullopt},
    {"JpegSegmentWithoutMarker", Bytes{0xFF, 0xD8, 0x00, 0xC0, 0x00, 0x11}, TXlsImgTypes::xli_Jpeg, std::nullopt},
    {"Bmp", BmpHeader(40, 120, 80), TXlsImgTypes::xli_Bmp, TPictureSize{120, 80}},
    {"BmpStoredTopDown", BmpHeader(40, 120, -80), TXlsImgTypes::xli_Bmp, TPictureSize{120, 80}},
    {"BmpWithACoreHeader", BmpHeader(12, 120, 80), TXlsImgTypes::xli_Bmp, TPictureSize{120, 80}},
    {"BmpCutInItsHeight", Cut(BmpHeader(40, 120, 80), 25), TXlsImgTypes::xli_Bmp, std::nullopt},
    {"Emf", MetafileHeader(120 * 9525, 80 * 9525), TXlsImgTypes::xli_Emf, TPictureSize{120, 80}},
    {"WmfRoundedToPixels", MetafileHeader(120 * 9525 + 4762, 80 * 9525 - 4762), TXlsImgTypes::xli_Wmf,
     TPictureSize{120, 80}},
    {"MetafileCutInItsSize", Cut(MetafileHeader(9525, 9525), 27), TXlsImgTypes::xli_Emf, std::nullopt},
    {"Unknown", PngHeader(120, 80), TXlsImgTypes::xli_Unknown, std::nullopt},
};

class PictureSizes : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(PictureSizes, ComeFromTheHeaderOfTheKindThePictureIs) {
    const TSizeCase& c = GetParam();
    EXPECT_EQ(PictureSize({c.Data, c.Type}), c.Size);
}

INSTANTIATE_TEST_SUITE_P(Headers, PictureSizes, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<TSizeCase>& info) { return info.param.Name; });

TEST(ImageFileTypes, AreKnownByTheSignatureAlone) {
    const struct {
        Bytes Data;
        std::optional<TXlsImgTypes> Type;
    } cases[] = {
        {kPngSignature, TXlsImgTypes::xli_Png},
        {Cut(kPngSignature, 7), std::nullopt},
        {Bytes{0xFF, 0xD8, 0xFF}, TXlsImgTypes::xli_Jpeg},
        {Bytes{0xFF, 0xD8, 0x00}, std::nullopt},
        {Cut(BmpHeader(40, 1, 1), 14), TXlsImgTypes::xli_Bmp},
        {Cut(BmpHeader(40, 1, 1), 13), std::nullopt},
        {MetafileHeader(9525, 9525), std::nullopt},
        {Bytes{'G', 'I', 'F', '8', '9', 'a'}, std::nullopt},
        {Bytes{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageFileType(c.Data), c.Type) << testing::PrintToString(c.Data);
}

}  // namespace
}  // namespace zoz::drawingtest
