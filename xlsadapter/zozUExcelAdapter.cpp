/*
 * Defines the destructors of both classes outside the header, with default behaviour.
 */
#include "zozUExcelAdapter.h"

namespace zoz {

TExcelAdapter::~TExcelAdapter() = default;
TExcelFile::~TExcelFile() = default;

}  // namespace zoz
