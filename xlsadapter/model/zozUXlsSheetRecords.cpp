/*
 * Holds the record operations that take more than reading or writing one field. Values live at
 * fixed offsets in FData and are changed in place, so a record is ready to be written at once.
 * Limits are applied either when a value is set, as for zoom and outline levels, or just before
 * saving, as for window size and default column width.
 */
#include "zozUXlsSheetRecords.h"

#include <algorithm>

namespace zoz {

void TWindow1Record::SaveToStream(TDataOutput& Workbook) {
    // This changes the record itself, so the size also reads as 1 after the save.
    if (GetWord(FData, kOffWidth) == 0) SetWord(FData, kOffWidth, 1);
    if (GetWord(FData, kOffHeight) == 0) SetWord(FData, kOffHeight, 1);
    TRecordClass::SaveToStream(Workbook);
}

void TWindow1Record::SetActiveSheet(uint16_t v) {
    SetWord(FData, kOffActiveSheet, v);
    SetWord(FData, kOffFirstSheetVisible, 0);
    SetWord(FData, kOffSelectedSheets, 1);
}

std::unique_ptr<TBaseRecord> TWindow2Record::DoCopyTo() const {
    auto copy = TRecordClass::DoCopyTo();
    static_cast<TWindow2Record&>(*copy).SetSelected(false);
    return copy;
}

// The mask may hold several bits, and all others keep their state: selecting a sheet with options
// 0x0006 applies mask 0x0600 and stores 0x0606.
void TWindow2Record::SetOption(uint16_t mask, bool v) {
    const uint16_t options = Options();
    SetWord(FData, kOffOptions, static_cast<uint16_t>(v ? options | mask : options & ~mask));
}

void TWindow2Record::SetSheetZoom(int32_t v) {
    SetWord(FData, kOffSheetZoom, static_cast<uint16_t>(std::clamp<int32_t>(v, kMinZoom, kMaxZoom)));
}

// Drops the side that has no split: lower right becomes lower left with only a row split, upper
// right with only a column split, and upper left with neither. Upper left always exists, so it is
// left alone.
void TPaneRecord::EnsureSelectedVisible() {
    const bool colSplit = ColSplit() != 0;
    const bool rowSplit = RowSplit() != 0;
    switch (ActivePane()) {
        case kLowerRight:
            if (!colSplit)
                SetActivePane(rowSplit ? kLowerLeft : kUpperLeft);
            else if (!rowSplit)
                SetActivePane(kUpperRight);
            break;
        case kUpperRight:
            if (!colSplit) SetActivePane(kUpperLeft);
            break;
        case kLowerLeft:
            if (!rowSplit) SetActivePane(kUpperLeft);
            break;
        default:
            break;
    }
}

std::unique_ptr<TSCLRecord> TSCLRecord::CreateFromData(int32_t aZoom) {
    auto r = std::make_unique<TSCLRecord>(kId, TBytes(kDataSize, 0));
    r->SetZoom(aZoom);
    return r;
}

int32_t TSCLRecord::Zoom() const {
    const int32_t denominator = GetWord(FData, kOffDenominator);
    if (denominator == 0) return 100;
    // Integer division drops the fraction: 3/4 gives 75, 2/3 gives 66.
    return GetWord(FData, kOffNumerator) * 100 / denominator;
}

void TSCLRecord::SetZoom(int32_t aZoom) {
    SetWord(FData, kOffNumerator, static_cast<uint16_t>(std::clamp<int32_t>(aZoom, 10, 400)));
    SetWord(FData, kOffDenominator, 100);
}

std::unique_ptr<TBaseRecord> TGutsRecord::DoCopyTo() const {
    auto copy = TRecordClass::DoCopyTo();
    // The flag is not part of the record data, so it has to be carried over separately.
    static_cast<TGutsRecord&>(*copy).FRecalcNeeded = FRecalcNeeded;
    return copy;
}

void TGutsRecord::SetLevel(size_t gutterOfs, size_t levelOfs, int32_t aLevel) {
    // Stored: the width of the outline gutter and the number of levels plus
    // one; more than seven levels are stored as seven.
    const int32_t level = std::clamp(aLevel, 0, kMaxLevel);
    // Level 2 gives a gutter of 12 * 2 + 29 = 53 and a stored level of 3; level 0 or below stores
    // 0 in both.
    SetWord(FData, gutterOfs, static_cast<uint16_t>(level == 0 ? 0 : 12 * level + 29));
    SetWord(FData, levelOfs, static_cast<uint16_t>(level == 0 ? 0 : level + 1));
}

void TDefColWidthRecord::SaveToStream(TDataOutput& Workbook) {
    if (Width() > kMaxWidth) SetWidth(kMaxWidth);
    TRecordClass::SaveToStream(Workbook);
}

// Only the masked bit changes, since the three outline options share one byte.
void TWsBoolRecord::SetBit(size_t ofs, uint8_t mask, bool v) {
    const uint8_t b = GetByte(FData, ofs);
    SetByte(FData, ofs, static_cast<uint8_t>(v ? b | mask : b & ~mask));
}

}  // namespace zoz
