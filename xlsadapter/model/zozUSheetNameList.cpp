#include "zozUSheetNameList.h"

#include <algorithm>
#include <string>

namespace zoz {

namespace {

WideString Decimal(int32_t n) {
    const std::string digits = std::to_string(n);
    return WideString(digits.begin(), digits.end());
}

bool IsForbiddenInSheetName(char16_t c) {
    return c == u'/' || c == u'\\' || c == u'?' || c == u'[' || c == u']' || c == u'*';
}

}  // namespace

WideString TWideContainer::FullName() const {
    return n == 0 ? S : S + Decimal(n);
}

int CompareSheetNames(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

const TWideContainer& TSheetNameList::Items(size_t index) const {
    XlsCheck(index < FList.size(), Msg::ChkIndexOutOfRange);
    return FList[index];
}

bool TSheetNameList::Find(std::u16string_view aName, size_t& Index) const {
    size_t lo = 0;
    size_t hi = FList.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = CompareSheetNames(FList[mid].FullName(), aName);
        if (c == 0) {
            Index = mid;
            return true;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    Index = lo;
    return false;
}

bool TSheetNameList::Contains(std::u16string_view aName) const {
    size_t index = 0;
    return Find(aName, index);
}

void TSheetNameList::Insert(TWideContainer aEntry) {
    size_t index = 0;
    const bool present = Find(aEntry.FullName(), index);
    XlsCheck(!present);
    FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(index), std::move(aEntry));
}

size_t TSheetNameList::IndexOfExisting(std::u16string_view aName) const {
    size_t index = 0;
    // The list mirrors the sheet directory; a missing name is a fault there.
    XlsCheck(Find(aName, index));
    return index;
}

void TSheetNameList::Add(std::u16string_view aName) {
    if (Contains(aName)) Raise(Msg::ErrDuplicatedSheetName, aName);
    Insert(TWideContainer{WideString(aName), 0});
}

WideString TSheetNameList::AddUniqueName(std::u16string_view aName) {
    // Entries are ordered by full name, not by root, so the entries made from
    // this root are found by a scan; numbering goes on after the highest one.
    int32_t number = 0;
    for (const TWideContainer& entry : FList)
        if (entry.S == aName) number = std::max(number, entry.n + 1);
    // The full name may also be taken by a name registered under another root
    // (a loaded "Sheet1" against the root "Sheet" and number 1).
    TWideContainer entry{WideString(aName), number};
    while (Contains(entry.FullName())) ++entry.n;
    WideString made = entry.FullName();
    Insert(std::move(entry));
    return made;
}

void TSheetNameList::DeleteSheet(std::u16string_view SheetName) {
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(IndexOfExisting(SheetName)));
}

void TSheetNameList::Rename(std::u16string_view OldName, std::u16string_view NewName) {
    if (OldName == NewName) return;
    const size_t oldIndex = IndexOfExisting(OldName);
    if (Contains(NewName)) Raise(Msg::ErrDuplicatedSheetName, NewName);
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(oldIndex));
    Insert(TWideContainer{WideString(NewName), 0});
}

WideString TSheetNameList::MakeValidSheetName(std::u16string_view aName) {
    WideString result(aName.substr(0, kMaxSheetNameLength));
    for (char16_t& c : result) {
        if (IsForbiddenInSheetName(c))
            c = u'_';
        else if (c == u':')
            c = u'.';
    }
    return result;
}

}  // namespace zoz
