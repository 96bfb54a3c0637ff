/*
 * Sizes and frees a section's BOF and EOF records; an absent one counts as 0 bytes, so a cleared
 * section can still be measured.
 */
#include "zozUXlsSections.h"

namespace zoz {

namespace {

int64_t SizeOf(const TBaseRecord* r) { return r != nullptr ? r->TotalSize() : 0; }

}  // namespace

TBaseSection::~TBaseSection() = default;

void TBaseSection::Clear() {
    FBOF.reset();
    FEOF.reset();
}

int64_t TBaseSection::TotalSize() {
    return SizeOf(FBOF.get()) + SizeOf(FEOF.get());
}

int64_t TBaseSection::TotalRangeSize(const TXlsCellRange& /*CellRange*/) {
    return SizeOf(FBOF.get()) + SizeOf(FEOF.get());
}

}  // namespace zoz
