// The PALETTE record, which overrides the 56 default colours of a workbook,
// and the default colour table itself.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"

namespace zoz {

constexpr uint16_t xlr_PALETTE = 0x0092;

// Number of entries of the default palette (stored colour numbers 8-63).
constexpr int32_t DefaultPaletteCount = 56;

// The default colour of palette entry 0-55, as 0x00BBGGRR; any other entry
// fails with "The index "%d" of the property "Palette index" is not in the
// range 0-55".
uint32_t DefaultPaletteColor(int32_t entry);

class TPaletteRecord final : public TRecordClass<TPaletteRecord, TBaseRecord> {
public:
    static constexpr size_t kOffCount = 0;
    static constexpr size_t kOffColors = 2;
    static constexpr size_t kColorSize = 4;

    using TRecordClass::TRecordClass;

    // A record holding the 56 default colours.
    static std::unique_ptr<TPaletteRecord> CreateStandard();

    // Number of colours the record holds.
    int32_t Count() const;
    // The colour of entry index as 0x00BBGGRR.
    uint32_t GetColor(int32_t index) const;
    void SetColor(int32_t index, uint32_t Value);
};

}  // namespace zoz
