// Pictures between a sheet and a table: the stored picture data made ready
// for a table to decode, and the pictures of a sheet placed in a table.
#pragma once

#include <vector>

#include "zozGridAccess.h"
#include "zozGridSizes.h"
#include "zozUBinary.h"
#include "zozUExcelAdapter.h"

namespace zoz {

// The OfficeArt header in front of a stored metafile.
class TStoredMetafileHeader {
public:
    static constexpr size_t kOffUncompressedSize = 0;
    static constexpr size_t kOffBoundsLeft = 4;
    static constexpr size_t kOffBoundsTop = 8;
    static constexpr size_t kOffBoundsRight = 12;
    static constexpr size_t kOffBoundsBottom = 16;
    static constexpr size_t kOffSizeCx = 20;
    static constexpr size_t kOffSizeCy = 24;
    static constexpr size_t kOffStoredSize = 28;
    static constexpr size_t kOffCompression = 32;
    static constexpr size_t kOffFilter = 33;
    static constexpr size_t kSize = 34;
    static constexpr uint8_t kDeflate = 0;

    explicit TStoredMetafileHeader(TByteSpan data) : FData(data) {}

    uint32_t UncompressedSize() const { return GetCardinal(FData, kOffUncompressedSize); }
    int32_t BoundsLeft() const { return GetInteger(FData, kOffBoundsLeft); }
    int32_t BoundsTop() const { return GetInteger(FData, kOffBoundsTop); }
    int32_t BoundsRight() const { return GetInteger(FData, kOffBoundsRight); }
    int32_t BoundsBottom() const { return GetInteger(FData, kOffBoundsBottom); }
    bool Deflated() const { return GetByte(FData, kOffCompression) == kDeflate; }
    TByteSpan Body() const;

private:
    TByteSpan FData;
};

// The metafile as a metafile reader takes it: inflated when stored
// deflated, and a WMF with the placeable header in front. A damaged
// compressed body raises "Wmf file is invalid".
TBytes UnpackStoredMetafile(TByteSpan stored, bool wmf);

// The table's kind of a stored picture type, and the stored type of a
// table's picture kind (xli_Unknown for Other).
TGridPictureKind GridPictureKind(TXlsImgTypes type);
TXlsImgTypes StoredPictureType(TGridPictureKind kind);

// The size in pixels of a picture from its 1-based anchor: the widths of
// its columns from Col1 to Col2, less the part Dx1/1024 of Col1 and up to
// the part Dx2/1024 of Col2 (rows likewise with Dy/255), at the sheet's
// column widths and row heights, scaled by zoom and rounded.
TPictureSize AnchorPixels(TExcelFile& file, const TClientAnchor& anchor, double zoom);

// The pictures of the file's active sheet, in drawing order, placed in the
// table: each at the cell its anchor starts in (the next column when it
// starts in the right half of Col1, the next row when in the lower half of
// Row1), shown at the size of its anchor at the zoom. With autoResize the
// table grows to hold each picture's last cell. A picture the table cannot
// hold, one that starts before the imported part of the sheet, and one that
// cannot be read or loaded are left out (a table that failed to load it
// loses it again); the import goes on.
//
// Returns the cells each placed picture covers, from its first cell to its
// last, for MergeUnderPictures once the cell texts are in.
std::vector<TGridRange> PlaceSheetPictures(TExcelFile& file, TGridAccess& grid, const TGridPlacement& at,
                                           double zoom, bool autoResize);

// Merges the cells a picture covers so that it shows as one cell, but only
// when no text is lost: every covered cell but the first is empty, and none
// lies in a merged range or under a picture merged before. Otherwise the
// picture stays drawn over the cells as they are.
void MergeUnderPictures(TGridAccess& grid, const std::vector<TGridRange>& covered);

}  // namespace zoz
