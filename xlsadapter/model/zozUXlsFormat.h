// Number formats: the FORMAT record, the built-in format table and the
// STYLE record, which is kept as bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zozUCoreMessages.h"
#include "zozULocale.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"

namespace zoz {

constexpr uint16_t xlr_FORMAT = 0x041E;
constexpr uint16_t xlr_STYLE = 0x0293;

// Built-in number-format ids run from 0 to this value.
constexpr int32_t MaxBuiltInFormatId = 49;
// Ids of new FORMAT records start here.
constexpr int32_t FirstUserFormatId = 164;

// The string of built-in id 0-49 ("" for General and the unnamed ids); ids
// 14 and 22 follow the order of the settings' short date format.
WideString BuiltInFormat(int32_t id, const TFormatSettings& settings);
// The same under the user's settings.
WideString BuiltInFormat(int32_t id);

class TFormatRecord final : public TRecordClass<TFormatRecord, TBaseRecord> {
public:
    static constexpr size_t kOffFormatId = 0;
    static constexpr size_t kOffValue = 2;

    using TRecordClass::TRecordClass;

    // A FORMAT record with the id and the string.
    static std::unique_ptr<TFormatRecord> CreateFromData(const WideString& Fmt, uint16_t NewID);

    uint16_t FormatId() const { return GetWord(FData, kOffFormatId); }
    WideString Value() const;
    // Value() == Fmt, decoding the string only when its length matches.
    bool HasValue(std::u16string_view Fmt) const;
};

// The FORMAT records of a workbook, in file order until a lookup by id sorts
// them by id.
class TFormatRecordList final : public TRecordList<TFormatRecord> {
public:
    bool Sorted() const noexcept { return FSorted; }
    // Appending may break the order, so it clears Sorted.
    size_t Add(std::unique_ptr<TFormatRecord> aItem);
    // Orders the records by id and sets Sorted.
    void Sort();
    // Binary search by id, sorting first when needed. Index is the lowest
    // position holding aItem, or the position where it would be inserted.
    bool Find(int32_t aItem, size_t& Index);
    // The id to store for a number-format string: a FORMAT record's with
    // exactly that string, else a built-in id's, else the id of a new FORMAT
    // record (the highest id + 1, at least 164).
    uint16_t AddFormat(const WideString& Fmt);
    // The string of a number-format id: a FORMAT record's, else the built-in
    // one, else "" (General).
    WideString GetFormat(int32_t FormatId);

private:
    bool FSorted = false;
};

// STYLE records are kept among the global records as they were read.
class TStyleRecord final : public TRecordClass<TStyleRecord, TBaseRecord> {
public:
    using TRecordClass::TRecordClass;
};

}  // namespace zoz
