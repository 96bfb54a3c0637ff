/*
 * Decodes entry names, compares them for stream lookup, and copies an entry out so it outlives the
 * sector buffer it came from.
 */
#include "zozUOle2Dir.h"

#include <algorithm>

namespace zoz {

namespace ole2dir {

WideString Name(TByteSpan entry) {
    const size_t length = GetByte(entry, deNameSize);
    if (length < 2 || length > deNameCapacity) return {};
    // The stored length counts the two-byte terminator, so 10 gives 4 characters.
    const size_t chars = (length - 2) / 2;
    WideString name(chars, u'\0');
    for (size_t i = 0; i < chars; ++i) name[i] = static_cast<char16_t>(GetWord(entry, deName + 2 * i));
    return name;
}

}  // namespace ole2dir

namespace {

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c; }

}  // namespace

// Names of different lengths are unequal, so a prefix does not match.
bool SameOle2Name(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The size is held apart from the entry bytes, which SetulSize leaves unchanged until StoreSize.
TOle2Directory::TOle2Directory(TByteSpan entry) : FulSize(ole2dir::Size(entry)) {
    CheckRange(entry.size(), 0, EntrySize);
    std::copy_n(entry.begin(), EntrySize, FData.begin());
}

}  // namespace zoz
