// The names of a workbook's sheets, kept sorted so that a duplicate is found
// by halving, and the rules that turn any text into an acceptable sheet name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "zozUCoreMessages.h"

namespace zoz {

// One name: a root and a number. The full name is the root alone when the
// number is 0, else the root followed by the number in decimal.
struct TWideContainer {
    WideString S;
    int32_t n = 0;

    WideString FullName() const;
};

// Sheet-name order: the shorter name first; names of equal length compare
// code unit by code unit (case-sensitive, no locale). Returns <0, 0 or >0.
int CompareSheetNames(std::u16string_view a, std::u16string_view b) noexcept;

class TSheetNameList {
public:
    // Sheet names hold at most this many characters.
    static constexpr size_t kMaxSheetNameLength = 31;

    size_t Count() const noexcept { return FList.size(); }
    const TWideContainer& Items(size_t index) const;
    bool Contains(std::u16string_view aName) const;

    // Registers a name; a name already present fails with "Sheet name already
    // exists: %s".
    void Add(std::u16string_view aName);
    // Registers the first free name made of aName and a number, and returns it.
    WideString AddUniqueName(std::u16string_view aName);
    void DeleteSheet(std::u16string_view SheetName);
    // Replaces OldName by NewName; NewName must not name another sheet.
    void Rename(std::u16string_view OldName, std::u16string_view NewName);
    void Clear() noexcept { FList.clear(); }

    // At most 31 characters, with "/", "\", "?", "[", "]" and "*" turned into
    // "_" and ":" into ".".
    static WideString MakeValidSheetName(std::u16string_view aName);

private:
    // Binary search by full name: whether it is present, and its position or
    // the position where it belongs.
    bool Find(std::u16string_view aName, size_t& Index) const;
    void Insert(TWideContainer aEntry);
    size_t IndexOfExisting(std::u16string_view aName) const;

    std::vector<TWideContainer> FList;
};

}  // namespace zoz
