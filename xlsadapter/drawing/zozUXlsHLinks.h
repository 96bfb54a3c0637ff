// Hyperlinks: the HLINK record with its standard hyperlink object, the
// tooltip record that follows it, the properties the workbook file
// exchanges with its callers, and the list of a worksheet's hyperlinks
// with the moves of row and column edits.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBaseRecords.h"

namespace zoz {

// The kind of a hyperlink's target.
enum class THyperLinkType : uint8_t { hl_URL = 0, hl_LocalFile = 1, hl_UNC = 2, hl_CurrentWorkbook = 3 };

// The properties of a hyperlink. Text is the address (a URL, a file path,
// a UNC path); TextMark the place inside the target, for hl_CurrentWorkbook
// the only target ("Sheet2!A1"); Hint the screen tip, empty for none.
struct THyperLink {
    THyperLinkType LinkType = THyperLinkType::hl_URL;
    WideString Description;
    WideString TargetFrame;
    WideString TextMark;
    WideString Text;
    WideString Hint;

    bool operator==(const THyperLink&) const = default;
};

// HLINKTOOLTIP: the screen tip of the hyperlink it follows. Its data: its
// own identifier, the link's cell range, the tip's UTF-16 characters and a
// zero character.
class TScreenTipRecord final : public TRecordClass<TScreenTipRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0800;
    static constexpr size_t kOffRecordId = 0;
    static constexpr size_t kOffCellRange = 2;
    static constexpr size_t kOffText = 10;
    // The offset of the text and its closing zero character.
    static constexpr size_t kFixedSize = kOffText + 2;

    using TRecordClass::TRecordClass;

    // A tooltip for the cell range (0-based); a text too long for one
    // record fails with "Invalid String record".
    static std::unique_ptr<TScreenTipRecord> CreateNew(const TXlsCellRange& CellRange, const WideString& aText);

    // The (data length - 12) / 2 characters from the text offset, cut at the
    // first zero character. Data too short for the cell range fails with
    // "Error reading record".
    WideString Text() const;
    void SetCellRange(const TXlsCellRange& CellRange);
};

// HLINK: a hyperlink over a cell range (0-based first and last row, first
// and last column at the start of the data), then the class id of the
// standard hyperlink, its stream version, its option flags and the parts
// the flags announce: description, target frame, moniker, text mark. The
// record owns the tooltip read right after it and writes it after itself,
// with its own cell range. Every field is read bounds-checked: a record cut
// short or with a length past its data fails with "Error reading record".
class THLinkRecord final : public TRecordClass<THLinkRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B8;
    static constexpr size_t kOffCellRange = 0;
    static constexpr size_t kOffClassId = 8;
    static constexpr size_t kOffStreamVersion = 24;
    static constexpr size_t kOffFlags = 28;
    static constexpr size_t kOffParts = 32;
    static constexpr uint32_t kStreamVersion = 2;

    // Option flags.
    static constexpr uint32_t kHasMoniker = 0x0001;
    static constexpr uint32_t kIsAbsolute = 0x0002;
    static constexpr uint32_t kSiteGaveDescription = 0x0004;
    static constexpr uint32_t kHasTextMark = 0x0008;
    static constexpr uint32_t kHasDescription = 0x0010;
    static constexpr uint32_t kHasGuid = 0x0020;
    static constexpr uint32_t kHasCreationTime = 0x0040;
    static constexpr uint32_t kHasTargetFrame = 0x0080;
    static constexpr uint32_t kMonikerIsString = 0x0100;

    using TRecordClass::TRecordClass;
    ~THLinkRecord() override;

    // A link over the cell range (0-based) with the properties; the record
    // with its tooltip longer than one record fails with "Invalid String
    // record".
    static std::unique_ptr<THLinkRecord> CreateNew(const TXlsCellRange& CellRange, const THyperLink& Value);

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // Copies the link's cell range into its tooltip, then writes both.
    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;

    // The kind of target by the flags and the moniker's class id, its
    // texts, and the tooltip's text.
    THyperLink GetProperties() const;
    // Rebuilds the record after its first 32 bytes from the properties (a
    // CONTINUE chain is dropped), and creates, changes or, for an empty
    // Hint, removes the tooltip. Nothing changes when it fails.
    void SetProperties(const THyperLink& Value);

    // 0-based.
    TXlsCellRange GetCellRange() const;
    void SetCellRange(const TXlsCellRange& CellRange);
    // Moves the range by the deltas; a row past 0..65535 or a column past
    // 0..255 fails with "Too many entries for this kind of record (%d out of
    // a maximum of %d)" and leaves the range as it was.
    void Offset(int32_t RowDelta, int32_t ColDelta);

    TScreenTipRecord* ScreenTip() const noexcept { return FScreenTip.get(); }
    // Replaces (and frees) the tooltip held before.
    void SetScreenTip(std::unique_ptr<TScreenTipRecord> aScreenTip) noexcept { FScreenTip = std::move(aScreenTip); }

private:
    std::unique_ptr<TScreenTipRecord> FScreenTip;
};

// The hyperlinks of a worksheet, in the order they were read or added.
class THLinkList : public TRecordList<THLinkRecord> {
public:
    // Adds a new link over the cell range (0-based).
    void AddLink(const TXlsCellRange& CellRange, const THyperLink& Value);
    // SetProperties of the link at index, keeping the list's byte total.
    void SetProperties(size_t index, const THyperLink& Value);

    // Row and column edits of the sheet: aRowCount copies of the rows of
    // SourceRange inserted before DestRow, or aColCount copies of its
    // columns before DestCol. A link within the source's columns (rows) has
    // each of its first and last row (column) at or after DestRow (DestCol)
    // moved by the inserted count; a row past 65535 or a column past 255
    // fails with "Too many entries for this kind of record (%d out of a
    // maximum of %d)" before any link moves. Then every link that lies
    // completely inside the source, where it stands after the move, is
    // copied into each copy of it.
    void InsertAndCopyRange(const TXlsCellRange& SourceRange, int32_t DestRow, int32_t DestCol, int32_t aRowCount,
                            int32_t aColCount);
    // Deleting the aRowCount rows (aColCount columns) of Band: a link that
    // lies completely inside it goes; the others within its columns (rows)
    // lose the rows (columns) they cover in it, and those after it move up
    // (left) by the count.
    void DeleteRange(const TXlsCellRange& Band, int32_t aRowCount, int32_t aColCount);
};

}  // namespace zoz
