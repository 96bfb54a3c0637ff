/*
 * Decodes and encodes strings laid out as character count, option byte, optional run count and
 * far-east size, characters, runs and far-east data. TExcelStringImage is a view of one unbroken
 * buffer and copies no string bytes, so the buffer must stay in place while the image is used.
 * TExcelString owns its data: one constructor reads it along a record chain, moving the caller's
 * record and offset past the string so that the next can follow, and the other builds it from
 * text. Its three writing methods share Emit, which adds no record boundaries.
 */
#include "zozUXlsStrings.h"

#include <algorithm>
#include <cstring>

namespace zoz {

namespace {

void CheckStrLenLength(TStrLenLength aStrLenLength) {
    if (aStrLenLength != 1 && aStrLenLength != 2) Raise(Msg::ErrStrLenLength);
}

uint32_t ReadValue(const TBaseRecord*& aRecord, size_t& Ofs, size_t aBytes) {
    // The zeroed high bytes let a field of 1 or 2 bytes be read as a 32-bit number: the bytes 05
    // 01 give 0x0105. aBytes must not exceed 4.
    uint8_t b[4] = {};
    ReadContinuedBytes(aRecord, Ofs, aBytes, b);
    return GetCardinal(b, 0);
}

// Data bytes left from the cursor to the end of the chain.
uint64_t BytesLeft(const TBaseRecord* aRecord, size_t Ofs) {
    // Capping Ofs at the record's size keeps the unsigned subtraction from wrapping when the
    // cursor lies past the end.
    uint64_t left = aRecord->DataSize() - std::min<size_t>(Ofs, aRecord->DataSize());
    for (const TBaseRecord* c = aRecord->Continue(); c != nullptr; c = c->Continue()) left += c->DataSize();
    return left;
}

}  // namespace

// ---- TExcelStringImage ----

TExcelStringImage TExcelStringImage::Parse(TByteSpan aData, size_t aOfs, TStrLenLength aStrLenLength) {
    CheckStrLenLength(aStrLenLength);
    const std::optional<TExcelStringImage> img = TryParse(aData, aOfs, aStrLenLength);
    if (!img) RaiseOutOfData();
    return *img;
}

std::optional<TExcelStringImage> TExcelStringImage::TryParse(TByteSpan aData, size_t aOfs,
                                                             TStrLenLength aStrLenLength) noexcept {
    TExcelStringImage img;
    size_t p = aOfs;
    // The next n bytes, or nothing when the data ends before them.
    const auto take = [&](size_t n) -> std::optional<TByteSpan> {
        // Comparing n with what is left, rather than p + n with the size, cannot overflow even for
        // a huge far-east size.
        if (p > aData.size() || n > aData.size() - p) return std::nullopt;
        const TByteSpan part = aData.subspan(p, n);
        p += n;
        return part;
    };
    const auto head = take(static_cast<size_t>(aStrLenLength) + 1);
    if (!head) return std::nullopt;
    img.StrLen = aStrLenLength == 1 ? GetByte(*head, 0) : GetWord(*head, 0);
    img.OptionFlags = GetByte(*head, aStrLenLength);
    uint32_t farEastSize = 0;
    if (img.OptionFlags & kStrOptRichText) {
        const auto runs = take(2);
        if (!runs) return std::nullopt;
        img.RunCount = GetWord(*runs, 0);
    }
    if (img.OptionFlags & kStrOptFarEast) {
        const auto size = take(4);
        if (!size) return std::nullopt;
        farEastSize = GetCardinal(*size, 0);
    }
    // Each take runs only if the one before it succeeded, so testing farEast alone covers all
    // three.
    const auto chars = take(static_cast<size_t>(img.StrLen) * (img.IsWide() ? 2 : 1));
    const auto runs = chars ? take(static_cast<size_t>(img.RunCount) * kRTFRunSize) : std::nullopt;
    const auto farEast = runs ? take(farEastSize) : std::nullopt;
    if (!farEast) return std::nullopt;
    img.Chars = *chars;
    img.Runs = *runs;
    img.FarEast = *farEast;
    // Size spans the whole image, count field included: 3 narrow characters with a 2-byte count
    // and no extras give 2 + 1 + 3 = 6.
    img.Size = p - aOfs;
    return img;
}

WideString TExcelStringImage::Text() const {
    // Compressed text widens byte by byte; the loops stay apart so that each
    // is a plain copy.
    if (!IsWide()) return WideString(Chars.begin(), Chars.begin() + StrLen);
    WideString s(StrLen, u'\0');
    for (size_t i = 0; i < StrLen; ++i) s[i] = Char(i);
    return s;
}

std::vector<TRTFRun> DecodeRTFRuns(TByteSpan aRuns) {
    // The division rounds down, so trailing bytes short of a whole run are ignored.
    std::vector<TRTFRun> runs(aRuns.size() / kRTFRunSize);
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = {GetWord(aRuns, i * kRTFRunSize), GetWord(aRuns, i * kRTFRunSize + 2)};
    return runs;
}

// ---- TExcelString ----

TExcelString::TExcelString(TStrLenLength aStrLenLength, const TBaseRecord*& aRecord, size_t& Ofs)
    : FStrLenLength(aStrLenLength) {
    CheckStrLenLength(aStrLenLength);
    FStrLen = static_cast<uint16_t>(ReadValue(aRecord, Ofs, aStrLenLength));
    FOptionFlags = static_cast<uint8_t>(ReadValue(aRecord, Ofs, 1));
    if (HasRichText()) FNumberRichTextFormats = static_cast<uint16_t>(ReadValue(aRecord, Ofs, 2));
    if (HasFarInfo()) FFarEastDataSize = ReadValue(aRecord, Ofs, 4);

    ReadContinuedChars(aRecord, Ofs);

    // The run count has 16 bits, which bounds this allocation without a check; the far-east size
    // has 32.
    FRichTextFormats.resize(static_cast<size_t>(FNumberRichTextFormats) * kRTFRunSize);
    ReadContinuedBytes(aRecord, Ofs, FRichTextFormats.size(), FRichTextFormats.data());
    // The far-east size comes from the file: allocate only what is there.
    if (FFarEastDataSize > 0 && FFarEastDataSize > BytesLeft(aRecord, Ofs)) RaiseOutOfData();
    FFarEastData.resize(FFarEastDataSize);
    ReadContinuedBytes(aRecord, Ofs, FFarEastData.size(), FFarEastData.data());
}

// Two widths are in play: partWide is that of the record part being read, while the wide bit of
// FOptionFlags tells which buffer holds the text. The text turns wide at the first wide part and
// stays so, and later narrow parts are widened as they are appended.
void TExcelString::ReadContinuedChars(const TBaseRecord*& aRecord, size_t& Ofs) {
    bool partWide = (FOptionFlags & kStrOptWide) != 0;
    if (partWide)
        FWideData.reserve(FStrLen);
    else
        FShortData.reserve(FStrLen);
    size_t read = 0;
    while (read < FStrLen) {
        if (Ofs > aRecord->DataSize()) RaiseOutOfData();
        // Characters that go on in the next record are preceded there by a new option byte, so
        // reading resumes at offset 1.
        if (Ofs == aRecord->DataSize()) {
            aRecord = aRecord->Continue();
            if (aRecord == nullptr) RaiseOutOfData();
            const uint8_t partOptions = GetByte(aRecord->Data(), 0);
            Ofs = 1;
            partWide = (partOptions & kStrOptWide) != 0;
            // If "ab" was read as 8-bit and this part is 16-bit, "ab" moves to FWideData first, so
            // that the new characters follow it in the same buffer.
            if (partWide && !(FOptionFlags & kStrOptWide)) {
                FWideData = WidenBytes(std::span(reinterpret_cast<const uint8_t*>(FShortData.data()),
                                                 FShortData.size()));
                FWideData.reserve(FStrLen);
                FShortData.clear();
                FOptionFlags |= kStrOptWide;
            }
        }
        const TByteSpan data = aRecord->Data();
        const size_t width = partWide ? 2 : 1;
        // With 7 bytes left in a 16-bit part and 10 characters to go, n is 3; the odd byte makes n
        // 0 on the next pass, which fails.
        const size_t n = std::min<size_t>(FStrLen - read, (data.size() - Ofs) / width);
        if (n == 0) {
            // A 16-bit character cut by the end of a record.
            if (Ofs < data.size()) RaiseOutOfData();
            // The part held nothing beyond its option byte; the next pass moves on to the
            // following record.
            continue;
        }
        const uint8_t* p = data.data() + Ofs;
        if (partWide) {
            for (size_t i = 0; i < n; ++i) FWideData.push_back(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
        } else if (FOptionFlags & kStrOptWide) {
            FWideData.append(p, p + n);
        } else {
            FShortData.append(reinterpret_cast<const char*>(p), n);
        }
        Ofs += n * width;
        read += n;
    }
}

TExcelString::TExcelString(TStrLenLength aStrLenLength, std::u16string_view s, bool ForceWide)
    : FStrLenLength(aStrLenLength) {
    const size_t maxLen = aStrLenLength == 1 ? 0xFF : 0xFFFF;
    if (s.size() > maxLen) Raise(Msg::ErrInvalidStringRecord);
    FStrLen = static_cast<uint16_t>(s.size());
    if (ForceWide || NeedsWideChars(s)) {
        FOptionFlags = kStrOptWide;
        FWideData = s;
    } else {
        FShortData = NarrowLowBytes(s);
    }
}

// Must agree with what Emit writes, as CopyToPtr checks its destination by it. For 3 narrow
// characters, a 2-byte count and 6 far-east bytes it is 2 + 1 + 3 + 4 + 6 = 16.
size_t TExcelString::TotalSize() const noexcept {
    size_t size = FStrLenLength + 1 + static_cast<size_t>(FStrLen) * GetCharSize();
    if (HasRichText()) size += 2 + FRichTextFormats.size();
    if (HasFarInfo()) size += 4 + FFarEastData.size();
    return size;
}

WideString TExcelString::Value() const {
    if (FOptionFlags & kStrOptWide) return FWideData;
    return WidenBytes(std::span(reinterpret_cast<const uint8_t*>(FShortData.data()), FShortData.size()));
}

// Hands the string to put in consecutive pieces, in file order, so the callers differ only in
// where the bytes go. Without IncludeLen just the count is left out; the option byte stays. A
// piece may be empty.
template <class Put>
void TExcelString::Emit(Put&& put, bool IncludeLen) const {
    CheckStrLenLength(FStrLenLength);
    // The largest head is 2 count bytes, 1 option byte, 2 for the run count and 4 for the far-east
    // size.
    uint8_t head[9];
    size_t n = 0;
    if (IncludeLen) {
        if (FStrLenLength == 1)
            SetByte(head, n, static_cast<uint8_t>(FStrLen));
        else
            SetWord(head, n, FStrLen);
        n += FStrLenLength;
    }
    SetByte(head, n++, FOptionFlags);
    if (HasRichText()) {
        SetWord(head, n, FNumberRichTextFormats);
        n += 2;
    }
    if (HasFarInfo()) {
        SetCardinal(head, n, FFarEastDataSize);
        n += 4;
    }
    put(head, n);
    if (FOptionFlags & kStrOptWide) {
        uint8_t buf[512];
        // The buffer holds 256 characters, so 600 go out as 256, 256 and 88.
        for (size_t i = 0; i < FWideData.size(); i += sizeof buf / 2) {
            const size_t chunk = std::min(FWideData.size() - i, sizeof buf / 2);
            for (size_t k = 0; k < chunk; ++k) SetWord(buf, 2 * k, FWideData[i + k]);
            put(buf, 2 * chunk);
        }
    } else {
        put(FShortData.data(), FShortData.size());
    }
    if (HasRichText()) put(FRichTextFormats.data(), FRichTextFormats.size());
    if (HasFarInfo()) put(FFarEastData.data(), FFarEastData.size());
}

void TExcelString::SaveToStream(TDataOutput& DataStream, bool IncludeLen) const {
    Emit([&](const void* p, size_t n) { if (n > 0) DataStream.WriteMem(p, n); }, IncludeLen);
}

void TExcelString::CopyToPtr(TMutableByteSpan Ptr, size_t aPos, bool IncludeLen) const {
    CheckStrLenLength(FStrLenLength);
    // The full length is checked once here, because the copying below does not check its pieces;
    // without the count, that much less room is needed.
    CheckRange(Ptr.size(), aPos, TotalSize() - (IncludeLen ? 0 : FStrLenLength));
    Emit([&](const void* p, size_t n) {
        if (n > 0) std::memcpy(Ptr.data() + aPos, p, n);
        aPos += n;
    }, IncludeLen);
}

void TExcelString::AppendTo(TBytes& aDest, bool IncludeLen) const {
    Emit([&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        aDest.insert(aDest.end(), b, b + n);
    }, IncludeLen);
}

}  // namespace zoz
