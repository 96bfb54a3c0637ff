/*
 * Lays the table out as record bytes, building one record at a time in FRecord and handing it to
 * the output when the next piece finds no room or the table ends. Write goes through the entries
 * twice: first to add up the references, which the SST record holds ahead of the strings, then to
 * write the strings. WriteEntry takes each image apart, since its characters, runs and far-east
 * data may each cross into a CONTINUE record. Both passes need the same list order, as an entry's
 * stamped index is its position there.
 */
#include "zozUXlsSSTWriter.h"

#include <algorithm>
#include <cstring>

namespace zoz {

namespace {
constexpr size_t kOffRecordId = 0;
constexpr size_t kOffRecordSize = 2;
constexpr size_t kRecordHeaderSize = 4;
}  // namespace

TSSTWriter::TSSTWriter(const TSST& aSST, TDataOutput& aOut, TSST* aStamp)
    : FSST(aSST), FOut(aOut), FStamp(aStamp) {}

void TSSTWriter::Start(uint16_t aId) {
    SetWord(FRecord, kOffRecordId, aId);
    FFilled = kRecordHeaderSize;
    // The record is only buffered until WriteRecord, so the output still stands at its header;
    // string positions are counted from here.
    FRecordStart = FOut.Position();
}

void TSSTWriter::WriteRecord() {
    SetWord(FRecord, kOffRecordSize, static_cast<uint16_t>(FFilled - kRecordHeaderSize));
    FOut.WriteMem(FRecord, FFilled);
}

void TSSTWriter::Flush() {
    WriteRecord();
    Start(xlr_CONTINUE);
}

void TSSTWriter::Put(const void* aBytes, size_t aCount) {
    XlsCheck(aCount <= Room());
    // An empty span may hold a null pointer, which memcpy must not be given even for 0 bytes.
    if (aCount > 0) std::memcpy(FRecord + FFilled, aBytes, aCount);
    FFilled += aCount;
}

void TSSTWriter::Put16(uint16_t v) {
    XlsCheck(Room() >= 2);
    SetWord(FRecord, FFilled, v);
    FFilled += 2;
}

void TSSTWriter::Put32(uint32_t v) {
    XlsCheck(Room() >= 4);
    SetCardinal(FRecord, FFilled, v);
    FFilled += 4;
}

void TSSTWriter::Write() {
    const int32_t count = FSST.Count();
    uint32_t totalRefs = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t entry = FSST[i];
        const int32_t refs = FSST.Refs(entry);
        if (FStamp != nullptr) {
            XlsCheck(refs > 0, Msg::ChkRefsPositive);
            FStamp->StampIndex(entry, static_cast<uint32_t>(i));
        }
        totalRefs += static_cast<uint32_t>(refs);
    }
    Start(xlr_SST);
    Put32(totalRefs);
    Put32(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) WriteEntry(FSST[i]);
    WriteRecord();
}

void TSSTWriter::WriteEntry(uint32_t aEntry) {
    // The fields ahead of the characters take at most 2 + 1 + 2 + 4 = 9 bytes, so 32 bytes hold
    // them unsplit and leave at least 23 for what follows.
    if (Room() < kMinStringRoom) Flush();
    if (FStamp != nullptr)
        FStamp->StampPosition(aEntry, static_cast<uint32_t>(FRecordStart + static_cast<int64_t>(FFilled)),
                              static_cast<uint16_t>(FFilled));

    const TExcelStringImage image =
        TExcelStringImage::Parse(FSST.MemSST().Buffer, aEntry + TSST::kEntryHeaderSize, 2);
    Put16(image.StrLen);
    const size_t optionAt = FFilled;
    Put8(image.OptionFlags);
    if (image.OptionFlags & kStrOptRichText) Put16(image.RunCount);
    if (image.OptionFlags & kStrOptFarEast) Put32(static_cast<uint32_t>(image.FarEast.size()));
    WriteChars(image, optionAt);
    WritePieces(image.Runs);
    WritePieces(image.FarEast);
}

size_t TSSTWriter::NarrowPrefix(const TExcelStringImage& aImage, size_t aFrom, size_t aCount) {
    if (!aImage.IsWide()) return aCount;
    for (size_t k = 0; k < aCount; ++k)
        if (aImage.Char(aFrom + k) > 0xFF) return k;
    return aCount;
}

void TSSTWriter::PutChars(const TExcelStringImage& aImage, size_t aFrom, size_t aCount, bool aWide) {
    XlsCheck(aCount * (aWide ? 2 : 1) <= Room());
    if (aWide) {
        for (size_t k = 0; k < aCount; ++k) SetWord(FRecord, FFilled + 2 * k, aImage.Char(aFrom + k));
    } else if (aImage.IsWide()) {
        for (size_t k = 0; k < aCount; ++k) SetByte(FRecord, FFilled + k, static_cast<uint8_t>(aImage.Char(aFrom + k)));
    } else {
        Put(aImage.Chars.data() + aFrom, aCount);
        return;
    }
    FFilled += aCount * (aWide ? 2 : 1);
}

void TSSTWriter::WriteChars(const TExcelStringImage& aImage, size_t aOptionAt) {
    size_t done = 0;
    while (done < aImage.StrLen) {
        const size_t left = aImage.StrLen - done;
        // With 10 bytes of room and 20 characters left, the first 3 of them narrow, fit8 is 3 and
        // fit16 is 5, so 5 go out as 16-bit; with the first 8 narrow, 8 go out as 8-bit.
        const size_t fit8 = NarrowPrefix(aImage, done, std::min(left, Room()));
        const size_t fit16 = std::min(left, Room() / 2);
        const bool wide = fit8 < fit16;
        const size_t count = wide ? fit16 : fit8;
        PutChars(aImage, done, count, wide);
        // Just the width bit changes, so the first part keeps its rich-text and far-east flags.
        const uint8_t options = GetByte(FRecord, aOptionAt);
        SetByte(FRecord, aOptionAt, static_cast<uint8_t>(wide ? options | kStrOptWide : options & ~kStrOptWide));
        done += count;
        if (done < aImage.StrLen) {
            // The next part starts a record of its own, with its option byte.
            Flush();
            aOptionAt = FFilled;
            Put8(0);
        }
    }
}

void TSSTWriter::WritePieces(TByteSpan aBytes) {
    while (!aBytes.empty()) {
        // With 6 bytes of room and 8 to write, 4 go here and 4 after the flush; with 3 bytes of
        // room, none go here.
        const size_t piece = std::min(aBytes.size(), Room() / 4 * 4);
        Put(aBytes.data(), piece);
        aBytes = aBytes.subspan(piece);
        if (!aBytes.empty()) Flush();
    }
}

}  // namespace zoz
