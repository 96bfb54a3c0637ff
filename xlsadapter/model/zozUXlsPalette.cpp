/*
 * Serves the default colours from a constant table and edits the colours held in a palette
 * record's bytes. Table and record share one layout per colour, so building the standard record is
 * a plain copy of the table behind a count word. Reads and writes of a record trust that count
 * word, not the table size, as the limit for an index.
 */
#include "zozUXlsPalette.h"

#include <array>

namespace zoz {

namespace {

// Property names the range failures report.
constexpr const char* kDefaultPaletteProperty = "Palette index";
constexpr const char* kPaletteRecordProperty = "Palette Color Index";

// Swaps the red and blue bytes and leaves green in place: 0x0066CC becomes 0xCC6600.
constexpr uint32_t Rgb(uint32_t rgb) {
    // 0xRRGGBB as written in colour tables, to the stored 0x00BBGGRR.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

constexpr std::array<uint32_t, DefaultPaletteCount> kDefaultPalette = {
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF), Rgb(0x00FFFF),
    Rgb(0x800000), Rgb(0x008000), Rgb(0x000080), Rgb(0x808000), Rgb(0x800080), Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080),
    Rgb(0x9999FF), Rgb(0x993366), Rgb(0xFFFFCC), Rgb(0xCCFFFF), Rgb(0x660066), Rgb(0xFF8080), Rgb(0x0066CC), Rgb(0xCCCCFF),
    Rgb(0x000080), Rgb(0xFF00FF), Rgb(0xFFFF00), Rgb(0x00FFFF), Rgb(0x800080), Rgb(0x800000), Rgb(0x008080), Rgb(0x0000FF),
    Rgb(0x00CCFF), Rgb(0xCCFFFF), Rgb(0xCCFFCC), Rgb(0xFFFF99), Rgb(0x99CCFF), Rgb(0xFF99CC), Rgb(0xCC99FF), Rgb(0xFFCC99),
    Rgb(0x3366FF), Rgb(0x33CCCC), Rgb(0x99CC00), Rgb(0xFFCC00), Rgb(0xFF9900), Rgb(0xFF6600), Rgb(0x666699), Rgb(0x969696),
    Rgb(0x003366), Rgb(0x339966), Rgb(0x003300), Rgb(0x333300), Rgb(0x993300), Rgb(0x993366), Rgb(0x333399), Rgb(0x333333),
};

}  // namespace

uint32_t DefaultPaletteColor(int32_t entry) {
    if (entry < 0 || entry >= DefaultPaletteCount)
        Raise(Msg::ErrIndexOutOfRange, entry, kDefaultPaletteProperty, 0, DefaultPaletteCount - 1);
    return kDefaultPalette[static_cast<size_t>(entry)];
}

std::unique_ptr<TPaletteRecord> TPaletteRecord::CreateStandard() {
    TBytes data;
    // 2 + 4 * 56 = 226 bytes, the exact size, so the appends below never reallocate.
    data.reserve(kOffColors + kColorSize * DefaultPaletteCount);
    PutWord(data, static_cast<uint16_t>(DefaultPaletteCount));
    for (uint32_t color : kDefaultPalette) PutCardinal(data, color);
    return std::make_unique<TPaletteRecord>(xlr_PALETTE, std::move(data));
}

int32_t TPaletteRecord::Count() const {
    return GetWord(FData, kOffCount);
}

uint32_t TPaletteRecord::GetColor(int32_t index) const {
    const int32_t count = Count();
    // A record with a count of 0 rejects every index.
    if (index < 0 || index >= count)
        Raise(Msg::ErrIndexOutOfRange, index, kPaletteRecordProperty, 0, count - 1);
    // Entry 3 lies at 2 + 4 * 3 = 14.
    return GetCardinal(FData, kOffColors + kColorSize * static_cast<size_t>(index));
}

// Overwrites an existing entry in place; the record never grows, and an index past the count fails
// with a different message than in GetColor.
void TPaletteRecord::SetColor(int32_t index, uint32_t Value) {
    const int32_t count = Count();
    if (index < 0 || index >= count) Raise(Msg::ErrTooManyEntries, index, count - 1);
    SetCardinal(FData, kOffColors + kColorSize * static_cast<size_t>(index), Value);
}

}  // namespace zoz
