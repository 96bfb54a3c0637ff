/*
 * Changes counters inside record bytes and measures or reads stored strings. The counters that can
 * fail read the field, let Bounded compute and check the new value, and write only afterwards, so
 * a raise leaves the old value. Both string functions rely on Walk, which finds the parts of a
 * string and checks them against the end of the data.
 */
#include "zozUBinary.h"

namespace zoz {

void RaiseOutOfData() {
    Raise(Msg::ErrReadingRecord);
}

namespace {

int64_t Bounded(int64_t current, int32_t amount, int32_t maximum) {
    const int64_t result = current + amount;
    if (result < 0 || result > maximum) Raise(Msg::ErrTooManyEntries, result, maximum);
    return result;
}

}  // namespace

// maximum must not exceed 65535, or the cast would cut off high bits.
void IncWord(TMutableByteSpan d, size_t off, int32_t amount, int32_t maximum) {
    SetWord(d, off, static_cast<uint16_t>(Bounded(GetWord(d, off), amount, maximum)));
}

void IncByte(TMutableByteSpan d, size_t off, int32_t amount, int32_t maximum) {
    SetByte(d, off, static_cast<uint8_t>(Bounded(GetByte(d, off), amount, maximum)));
}

void IncWordValue(uint16_t& value, int32_t amount, int32_t maximum) {
    value = static_cast<uint16_t>(Bounded(value, amount, maximum));
}

void IncWordClamped(uint16_t& value, int32_t amount, int32_t maximum, int32_t minimum) {
    int64_t result = static_cast<int64_t>(value) + amount;
    if (result > maximum) result = maximum;
    // Applied last, so minimum wins if the two limits cross.
    if (result < minimum) result = minimum;
    value = static_cast<uint16_t>(result);
}

void IncCardinal(TMutableByteSpan d, size_t off, int32_t amount) {
    // A negative amount works through wrapping: -1 becomes 0xFFFFFFFF, and adding that subtracts
    // 1.
    SetCardinal(d, off, GetCardinal(d, off) + static_cast<uint32_t>(amount));
}

namespace {

constexpr uint8_t kOptWide = 0x01;
constexpr uint8_t kOptFarEast = 0x04;
constexpr uint8_t kOptRichText = 0x08;

struct TStringLayout {
    size_t count = 0;       // characters
    size_t charsAt = 0;     // offset of the first character
    bool wide = false;
    size_t size = 0;        // whole string
};

// A word count of 3 with options 0x09 and one run takes 2 + 1 + 2 + 6 + 4 = 15 bytes.
TStringLayout Walk(TByteSpan d, size_t off, TCountField countField, size_t knownCount) {
    TStringLayout l;
    size_t p = off;
    switch (countField) {
        case TCountField::Byte: l.count = GetByte(d, p); p += 1; break;
        case TCountField::Word: l.count = GetWord(d, p); p += 2; break;
        case TCountField::None: l.count = knownCount; break;
    }
    const uint8_t options = GetByte(d, p);
    p += 1;
    size_t runs = 0;
    size_t farEast = 0;
    if (options & kOptRichText) {
        runs = GetWord(d, p);
        p += 2;
    }
    if (options & kOptFarEast) {
        farEast = GetCardinal(d, p);
        p += 4;
    }
    l.wide = (options & kOptWide) != 0;
    l.charsAt = p;
    const size_t charBytes = l.count * (l.wide ? 2 : 1);
    // Each part is checked before p moves past it, so p stays within the data.
    CheckRange(d.size(), p, charBytes);
    p += charBytes;
    CheckRange(d.size(), p, runs * 4);
    p += runs * 4;
    CheckRange(d.size(), p, farEast);
    p += farEast;
    l.size = p - off;
    return l;
}

}  // namespace

size_t StoredStringSize(TByteSpan d, size_t off, TCountField count, size_t knownCount) {
    return Walk(d, off, count, knownCount).size;
}

TStoredString ReadStoredString(TByteSpan d, size_t off, TCountField count, size_t knownCount) {
    const TStringLayout l = Walk(d, off, count, knownCount);
    TStoredString s;
    s.Size = l.size;
    s.Text.resize(l.count);
    // Walk has already checked the range of the characters, so they are indexed directly.
    if (l.wide) {
        for (size_t i = 0; i < l.count; ++i)
            s.Text[i] = static_cast<char16_t>(d[l.charsAt + 2 * i] | (d[l.charsAt + 2 * i + 1] << 8));
    } else {
        for (size_t i = 0; i < l.count; ++i) s.Text[i] = d[l.charsAt + i];
    }
    return s;
}

}  // namespace zoz
