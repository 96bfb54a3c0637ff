// The BIFF8 string: a character count of 1 or 2 bytes, an option byte, the
// optional run count and far-east size, the characters in 8-bit or 16-bit
// form, then the optional runs and far-east block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zozUBinary.h"
#include "zozUVariant.h"
#include "zozUXlsBaseRecords.h"

namespace zoz {

// Width of the character count field: 1 or 2 bytes.
using TStrLenLength = uint8_t;
// Bytes per character: 1 or 2.
using TCharSize = uint8_t;

// Option byte bits.
constexpr uint8_t kStrOptWide = 0x01;
constexpr uint8_t kStrOptFarEast = 0x04;
constexpr uint8_t kStrOptRichText = 0x08;
// Bytes one rich-text run takes: first character and font index.
constexpr size_t kRTFRunSize = 4;

// The runs of a run table: first character and font index, 16-bit each.
std::vector<TRTFRun> DecodeRTFRuns(TByteSpan aRuns);

// The parts of a string image held in one contiguous block.
struct TExcelStringImage {
    uint16_t StrLen = 0;
    uint8_t OptionFlags = 0;
    uint16_t RunCount = 0;
    TByteSpan Chars;
    TByteSpan Runs;
    TByteSpan FarEast;
    size_t Size = 0;  // bytes of the whole image

    // Splits the image at the offset; a part past the end of the data raises
    // "Error reading record".
    static TExcelStringImage Parse(TByteSpan aData, size_t aOfs, TStrLenLength aStrLenLength);
    // Parse for an image that may run past the end of the data: nothing then.
    static std::optional<TExcelStringImage> TryParse(TByteSpan aData, size_t aOfs,
                                                     TStrLenLength aStrLenLength) noexcept;

    bool IsWide() const noexcept { return (OptionFlags & kStrOptWide) != 0; }
    char16_t Char(size_t i) const noexcept {
        return IsWide() ? static_cast<char16_t>(Chars[2 * i] | (Chars[2 * i + 1] << 8)) : Chars[i];
    }
    WideString Text() const;
    std::vector<TRTFRun> RTFRuns() const { return DecodeRTFRuns(Runs); }
};

class TExcelString {
public:
    // Reads a string at the cursor of a record and its CONTINUE chain and
    // leaves the cursor after it. At each CONTINUE boundary inside the
    // characters the first byte of the record gives the width of the
    // characters that follow; earlier 8-bit characters are widened when the
    // width switches to 16-bit.
    TExcelString(TStrLenLength aStrLenLength, const TBaseRecord*& aRecord, size_t& Ofs);
    // A string of the text without runs; 16-bit when ForceWide is set or a
    // character is above 255. Too long a text for the count raises "Invalid
    // String record".
    TExcelString(TStrLenLength aStrLenLength, std::u16string_view s, bool ForceWide = false);

    // Writes the image; without IncludeLen the count field is left out.
    void SaveToStream(TDataOutput& DataStream, bool IncludeLen = true) const;
    // Writes the same bytes into Ptr at aPos.
    void CopyToPtr(TMutableByteSpan Ptr, size_t aPos, bool IncludeLen = true) const;
    // Appends the same bytes.
    void AppendTo(TBytes& aDest, bool IncludeLen = true) const;

    // Bytes of the image, count field included.
    size_t TotalSize() const noexcept;
    WideString Value() const;

    TStrLenLength StrLenLength() const noexcept { return FStrLenLength; }
    uint16_t StrLen() const noexcept { return FStrLen; }
    uint8_t OptionFlags() const noexcept { return FOptionFlags; }
    TCharSize GetCharSize() const noexcept { return (FOptionFlags & kStrOptWide) ? 2 : 1; }
    bool HasRichText() const noexcept { return (FOptionFlags & kStrOptRichText) != 0; }
    bool HasFarInfo() const noexcept { return (FOptionFlags & kStrOptFarEast) != 0; }
    const WideString& WideData() const noexcept { return FWideData; }
    const std::string& ShortData() const noexcept { return FShortData; }
    uint16_t NumberRichTextFormats() const noexcept { return FNumberRichTextFormats; }
    TByteSpan RichTextFormats() const noexcept { return FRichTextFormats; }
    uint32_t FarEastDataSize() const noexcept { return FFarEastDataSize; }
    TByteSpan FarEastData() const noexcept { return FFarEastData; }

private:
    void ReadContinuedChars(const TBaseRecord*& aRecord, size_t& Ofs);
    template <class Put>
    void Emit(Put&& put, bool IncludeLen) const;

    TStrLenLength FStrLenLength;
    uint16_t FStrLen = 0;
    uint8_t FOptionFlags = 0;
    WideString FWideData;
    std::string FShortData;
    uint16_t FNumberRichTextFormats = 0;
    TBytes FRichTextFormats;
    uint32_t FFarEastDataSize = 0;
    TBytes FFarEastData;
};

}  // namespace zoz
