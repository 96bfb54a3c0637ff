#include "zozXlsBaseTemplateStore.h"

// EmbeddedEmptySheet is defined in the source that the build generates from
// resources/ZOZXLSEMPTYSHEET.xls (cmake/EmbedFile.cmake).

namespace zoz {

TXlsBaseTemplateStore::~TXlsBaseTemplateStore() = default;

}  // namespace zoz
