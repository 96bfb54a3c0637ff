/*
 * Brings the pictures of a sheet into a table and converts stored picture data to what the table
 * loads. For each picture the placer reads data and anchor, grows the table if asked, works out
 * the covered cells, creates the picture and loads it at its pixel size. Metafiles are unpacked on
 * the way, while image files pass through unchanged. The covered ranges go back to the caller, and
 * merging is a separate later step because it depends on which cells hold text.
 */
#include "zozGridPictures.h"

#include <zlib.h>

#include <algorithm>
#include <exception>

#include "zozUCoreMessages.h"
#include "zozUStreams.h"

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

    // Builds the 22 bytes from the stored bounds, each cut to its low 16 bits. The handle and
    // reserved fields keep the zeros of the initial fill.
    static TBytes Make(const TStoredMetafileHeader& from) {
        TBytes d(kSize, 0);
        SetCardinal(d, kOffKey, kKey);
        SetWord(d, kOffLeft, static_cast<uint16_t>(from.BoundsLeft()));
        SetWord(d, kOffTop, static_cast<uint16_t>(from.BoundsTop()));
        SetWord(d, kOffRight, static_cast<uint16_t>(from.BoundsRight()));
        SetWord(d, kOffBottom, static_cast<uint16_t>(from.BoundsBottom()));
        SetWord(d, kOffInch, kUnitsPerInch);
        uint16_t sum = 0;
        // The checksum is the XOR of the ten words in front of it, so it has to be computed after
        // all the other fields are set.
        for (size_t off = 0; off < kOffChecksum; off += 2) sum ^= GetWord(d, off);
        SetWord(d, kOffChecksum, sum);
        return d;
    }
};

// Deflate never packs more than this many bytes into one.
constexpr uint64_t kDeflateMaxRatio = 1032;

TBytes Inflate(TByteSpan body, uint32_t expected) {
    // The expected size comes from the file, so it is checked before memory is allocated for it: a
    // body of 100 bytes can announce at most 103200.
    if (expected > body.size() * kDeflateMaxRatio) Raise(Msg::ErrWmfInvalid);
    TBytes out(expected);
    uLongf size = expected;
    const int rc = uncompress(out.data(), &size, body.data(), static_cast<uLong>(body.size()));
    // A stream that holds more than the announced size does not return Z_OK and raises too; a
    // shorter one passes, and the buffer is then cut to the bytes written.
    if (rc != Z_OK) Raise(Msg::ErrWmfInvalid);
    out.resize(size);
    return out;
}

}  // namespace

TByteSpan TStoredMetafileHeader::Body() const {
    // The length has to be checked first, since subspan does not check it itself.
    CheckRange(FData.size(), kSize, 0);
    return FData.subspan(kSize);
}

TBytes UnpackStoredMetafile(TByteSpan stored, bool wmf) {
    const TStoredMetafileHeader header(stored);
    // Taking the body first means the length check runs before any header field is read.
    const TByteSpan body = header.Body();
    TBytes records = header.Deflated() ? Inflate(body, header.UncompressedSize()) : TBytes(body.begin(), body.end());
    if (!wmf) return records;
    TBytes out = TPlaceableWmfHeader::Make(header);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// The five known formats map one to one in both directions; anything else becomes Other, which
// GridPicture refuses.
TGridPictureKind GridPictureKind(TXlsImgTypes type) {
    switch (type) {
        case TXlsImgTypes::xli_Emf: return TGridPictureKind::Emf;
        case TXlsImgTypes::xli_Wmf: return TGridPictureKind::Wmf;
        case TXlsImgTypes::xli_Jpeg: return TGridPictureKind::Jpeg;
        case TXlsImgTypes::xli_Png: return TGridPictureKind::Png;
        case TXlsImgTypes::xli_Bmp: return TGridPictureKind::Bmp;
        case TXlsImgTypes::xli_Unknown: break;
    }
    return TGridPictureKind::Other;
}

TXlsImgTypes StoredPictureType(TGridPictureKind kind) {
    switch (kind) {
        case TGridPictureKind::Emf: return TXlsImgTypes::xli_Emf;
        case TGridPictureKind::Wmf: return TXlsImgTypes::xli_Wmf;
        case TGridPictureKind::Jpeg: return TXlsImgTypes::xli_Jpeg;
        case TGridPictureKind::Png: return TXlsImgTypes::xli_Png;
        case TGridPictureKind::Bmp: return TXlsImgTypes::xli_Bmp;
        case TGridPictureKind::Other: break;
    }
    return TXlsImgTypes::xli_Unknown;
}

namespace {

// Offsets inside a cell: Dx in 1/1024 of its width, Dy in 1/255 of its
// height.
constexpr double kDxUnit = 1024.0;
constexpr double kDyUnit = 255.0;
// A picture's first cell is the next one when it starts past these.
constexpr int kHalfDx = 512;
// Half of 255 is 127.5, so 128 is the first step in the lower half of a row; this is why Dy is
// compared with >= and Dx with >.
constexpr int kHalfDy = 128;

// The length from offset1 in line1 to offset2 in line2, lines measured by
// size.
template <class F>
double Span(int line1, int offset1, int line2, int offset2, double unit, F&& size) {
    // Adds the whole lines from line1 up to but not including line2, then corrects both ends. With
    // 64-pixel columns, column 2 at 512/1024 to column 4 at 256/1024 gives 128 - 32 + 16 = 112.
    // When both ends lie in one line the sum is 0 and only the two corrections count.
    double length = 0;
    for (int line = line1; line < line2; ++line) length += size(line);
    return length - offset1 / unit * size(line1) + offset2 / unit * size(line2);
}

// The picture data a table loads: a metafile unpacked, an image file as it
// is; a picture of another kind fails.
TGridPicture GridPicture(TStoredPicture stored, TPictureSize size) {
    TGridPicture picture;
    picture.Kind = GridPictureKind(stored.Type);
    // Raising here, after the picture was created in the table, leads to the catch in Place that
    // removes it again.
    if (picture.Kind == TGridPictureKind::Other) Raise(Msg::ErrUnsupportedDrawing);
    const bool metafile = picture.Kind == TGridPictureKind::Emf || picture.Kind == TGridPictureKind::Wmf;
    picture.Data = metafile ? UnpackStoredMetafile(stored.Data, picture.Kind == TGridPictureKind::Wmf)
                            : std::move(stored.Data);
    picture.Width = size.Width;
    picture.Height = size.Height;
    return picture;
}

// Holds references to the file, table and placement, so it must not outlive them;
// PlaceSheetPictures uses it within a single expression.
class TPicturePlacer {
public:
    TPicturePlacer(TExcelFile& file, TGridAccess& grid, const TGridPlacement& at, double zoom, bool autoResize)
        : FFile(file), FGrid(grid), FAt(at), FZoom(zoom), FAutoResize(autoResize) {}

    std::vector<TGridRange> Run() {
        std::vector<TGridRange> covered;
        const int32_t count = FFile.GetPicturesCount(-1);
        for (int32_t i = 0; i < count; ++i) Place(i, covered);
        return covered;
    }

private:
    void Place(int32_t index, std::vector<TGridRange>& covered) {
        TMemoryStream data;
        TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
        TClientAnchor anchor;
        try {
            FFile.GetPicture(-1, index, data, type, anchor);
        } catch (const std::exception&) {
            return;  // a picture the drawing cannot give is left out
        }
        // With Col1 = 3, a Dx1 of 512 keeps column 3 and 513 moves on to column 4.
        const int firstCol = anchor.Col1 + (anchor.Dx1 > kHalfDx ? 1 : 0);
        const int firstRow = anchor.Row1 + (anchor.Dy1 >= kHalfDy ? 1 : 0);
        // Growing has to come before the test against the table's size below, or a picture past
        // the present edge would be left out.
        if (FAutoResize) Grow(anchor);
        if (anchor.Row1 < FAt.XlsStartRow || anchor.Col1 < FAt.XlsStartCol) return;
        // A picture that starts in the right half of its only column has firstCol one past Col2;
        // the maximum keeps the span at one cell or more.
        const int lastCol = std::max<int>(anchor.Col2, firstCol);
        const int lastRow = std::max<int>(anchor.Row2, firstRow);
        if (FAt.TableCol(lastCol) >= FGrid.ColCount() || FAt.TableRow(lastRow) >= FGrid.RowCount()) return;
        const int col = FAt.TableCol(firstCol);
        const int row = FAt.TableRow(firstRow);
        FGrid.CreatePicture(col, row);
        try {
            const TPictureSize size = AnchorPixels(FFile, anchor, FZoom);
            FGrid.LoadPicture(col, row, GridPicture({std::move(data.Data()), type}, size));
        } catch (const std::exception&) {
            FGrid.RemovePicture(col, row);
            return;
        }
        covered.push_back({col, row, lastCol - firstCol + 1, lastRow - firstRow + 1});
    }

    // The table holds the picture's last cell and one more.
    void Grow(const TClientAnchor& anchor) {
        // One is added to turn the 0-based index into a count and one for the extra column: a last
        // cell in table column 4 asks for 6 columns. The extra one also has room for a first cell
        // moved past Col2.
        const int cols = FAt.TableCol(anchor.Col2) + 2;
        if (FGrid.ColCount() < cols && cols > FGrid.FixedCols()) FGrid.SetColCount(cols);
        const int rows = FAt.TableRow(anchor.Row2) + 2;
        if (FGrid.RowCount() < rows && rows > FGrid.FixedRows()) FGrid.SetRowCount(rows);
    }

    TExcelFile& FFile;
    TGridAccess& FGrid;
    const TGridPlacement& FAt;
    double FZoom;
    bool FAutoResize;
};

// Whether the covered cells can be merged without losing a text.
bool MayMerge(const TGridAccess& grid, const TGridRange& range) {
    for (int row = range.Row; row < range.Row + range.RowSpan; ++row)
        for (int col = range.Col; col < range.Col + range.ColSpan; ++col) {
            // The first cell may hold text, but even it must not belong to a merged range.
            if (!grid.MergedRange(col, row).IsSingleCell()) return false;
            if ((col != range.Col || row != range.Row) && !grid.GetCell(col, row).empty()) return false;
        }
    return true;
}

}  // namespace

TPictureSize AnchorPixels(TExcelFile& file, const TClientAnchor& anchor, double zoom) {
    // Line sizes stay fractional here and only the zoomed total is rounded, so rounding errors do
    // not add up over many columns.
    const auto colPixels = [&](int col) { return file.GetColumnWidth(col) / WidthUnitsPerPixel; };
    const auto rowPixels = [&](int row) { return file.GetRowHeight(row) / TwipsPerPixel; };
    const double width = Span(anchor.Col1, anchor.Dx1, anchor.Col2, anchor.Dx2, kDxUnit, colPixels);
    const double height = Span(anchor.Row1, anchor.Dy1, anchor.Row2, anchor.Dy2, kDyUnit, rowPixels);
    return {RoundHalfEven(zoom * width), RoundHalfEven(zoom * height)};
}

std::vector<TGridRange> PlaceSheetPictures(TExcelFile& file, TGridAccess& grid, const TGridPlacement& at,
                                           double zoom, bool autoResize) {
    return TPicturePlacer(file, grid, at, zoom, autoResize).Run();
}

void MergeUnderPictures(TGridAccess& grid, const std::vector<TGridRange>& covered) {
    // Each merge shows up in the next MergedRange test, so of overlapping pictures the earlier in
    // the list gets the merge.
    for (const TGridRange& r : covered)
        if (!r.IsSingleCell() && MayMerge(grid, r)) grid.Merge(r.Col, r.Row, r.ColSpan, r.RowSpan);
}

}  // namespace zoz
