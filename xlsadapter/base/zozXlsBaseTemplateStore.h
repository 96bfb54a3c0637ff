// The template store through which an adapter can be handed files by name
// instead of reading them from disk, and the empty workbook compiled into
// the engine from which every new workbook and every new empty sheet starts.
#pragma once

#include <cstdint>
#include <span>

#include "zozUBinary.h"
#include "zozUCoreMessages.h"

namespace zoz {

// A named store of files held in memory. The application that sets one on
// an adapter owns it and keeps it alive while the adapter's files read it.
class TXlsBaseTemplateStore {
public:
    TXlsBaseTemplateStore() = default;
    virtual ~TXlsBaseTemplateStore();
    TXlsBaseTemplateStore(const TXlsBaseTemplateStore&) = delete;
    TXlsBaseTemplateStore& operator=(const TXlsBaseTemplateStore&) = delete;

    // The bytes of the stored file of that name.
    virtual TBytes GetStoredFile(const WideString& name) const = 0;
    // Whether the stored files still match their sources.
    virtual bool IsUpToDate() const = 0;
    // Reloads the stored files from their sources.
    virtual void Refresh() = 0;
};

// The embedded template "ZOZXLSEMPTYSHEET": a complete compound file whose
// "Workbook" stream is a one-sheet workbook with the empty sheet "Sheet1",
// beside the two document-property streams. The bytes live for the whole
// program; callers copy them into a stream of their own to load them.
std::span<const uint8_t> EmbeddedEmptySheet();

}  // namespace zoz
