#include "zozGridPictures.h"

#include <zlib.h>

#include <algorithm>
#include <exception>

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

// Pixels of the stretch from column (row) first at offset dFirst to column
// (row) last at offset dLast, offsets in 1/unit of the cell.
template <class F>
double Span(int first, int dFirst, int last, int dLast, double unit, F&& pixels) {
    double total = 0;
    for (int i = first; i < last; ++i) total += pixels(i);
    return total - dFirst / unit * pixels(first) + dLast / unit * pixels(last);
}

constexpr int kHalfColumnOffset = 512;  // of 1024
constexpr int kHalfRowOffset = 128;     // of 255
constexpr double kColumnOffsetUnit = 1024.0;
constexpr double kRowOffsetUnit = 255.0;

void PlacePicture(TExcelFile& file, TGridAccess& grid, const TGridPlacement& at, bool autoResize, double zoom,
                  int index) {
    TMemoryStream data;
    TXlsImgTypes type = TXlsImgTypes::xli_Unknown;
    TClientAnchor anchor;
    file.GetPicture(-1, index, data, type, anchor);  // rows and columns 1-based

    const int firstCol = anchor.Col1 + (anchor.Dx1 > kHalfColumnOffset ? 1 : 0);
    const int firstRow = anchor.Row1 + (anchor.Dy1 >= kHalfRowOffset ? 1 : 0);
    if (autoResize) {
        const int cols = at.TableCol(anchor.Col2) + 2;
        const int rows = at.TableRow(anchor.Row2) + 2;
        if (grid.ColCount() < cols && cols > grid.FixedCols()) grid.SetColCount(cols);
        if (grid.RowCount() < rows && rows > grid.FixedRows()) grid.SetRowCount(rows);
    }
    if (anchor.Row1 < at.XlsStartRow || anchor.Col1 < at.XlsStartCol) return;
    if (at.TableCol(anchor.Col2) >= grid.ColCount() || at.TableRow(anchor.Row2) >= grid.RowCount()) return;

    const int col = at.TableCol(firstCol);
    const int row = at.TableRow(firstRow);
    grid.CreatePicture(col, row);
    try {
        grid.Merge(col, row, anchor.Col2 - firstCol + 1, anchor.Row2 - firstRow + 1);
        TGridPicture picture;
        picture.Kind = GridPictureKind(type);
        switch (picture.Kind) {
            case TGridPictureKind::Emf:
            case TGridPictureKind::Wmf:
                picture.Data = UnpackStoredMetafile(data.Data(), picture.Kind == TGridPictureKind::Wmf);
                break;
            case TGridPictureKind::Jpeg:
            case TGridPictureKind::Png:
            case TGridPictureKind::Bmp:
                picture.Data = std::move(data.Data());
                break;
            case TGridPictureKind::Other:
                throw Exception("Not handled");
        }
        const double width = Span(anchor.Col1, anchor.Dx1, anchor.Col2, anchor.Dx2, kColumnOffsetUnit,
                                  [&](int c) { return file.GetColumnWidth(c) / WidthUnitsPerPixel; });
        const double height = Span(anchor.Row1, anchor.Dy1, anchor.Row2, anchor.Dy2, kRowOffsetUnit,
                                   [&](int r) { return file.GetRowHeight(r) / TwipsPerPixel; });
        picture.Width = RoundHalfEven(zoom * width);
        picture.Height = RoundHalfEven(zoom * height);
        grid.LoadPicture(col, row, picture);
    } catch (const std::exception&) {
        grid.RemovePicture(col, row);
    }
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

TGridPictureKind GridPictureKind(TXlsImgTypes type) {
    switch (type) {
        case TXlsImgTypes::xli_Emf:
            return TGridPictureKind::Emf;
        case TXlsImgTypes::xli_Wmf:
            return TGridPictureKind::Wmf;
        case TXlsImgTypes::xli_Jpeg:
            return TGridPictureKind::Jpeg;
        case TXlsImgTypes::xli_Png:
            return TGridPictureKind::Png;
        case TXlsImgTypes::xli_Bmp:
            return TGridPictureKind::Bmp;
        case TXlsImgTypes::xli_Unknown:
            break;
    }
    return TGridPictureKind::Other;
}

void ImportSheetPictures(TExcelFile& file, TGridAccess& grid, const TGridPlacement& placement, bool autoResize,
                         double zoom) {
    const int count = file.GetPicturesCount(-1);
    for (int i = 0; i < count; ++i) PlacePicture(file, grid, placement, autoResize, zoom, i);
}

}  // namespace zoz
