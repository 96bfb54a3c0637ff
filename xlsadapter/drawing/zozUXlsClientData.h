// The BIFF records that hang on a drawing's shapes: the OBJ record of a
// shape's client data (with the IMDATA record or the chart substream that
// follows it) and the TXO record of a shape's text box (with the CONTINUE
// records that hold its text and formatting runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zozUXlsBaseRecords.h"
#include "zozUXlsOtherRecords.h"
#include "zozUXlsSheet.h"

namespace zoz {

// What a drawing reads its BIFF records through while it loads: the record
// stream of the sheet, read by the workbook's record factory.
class TDrawingRecordReader {
public:
    virtual ~TDrawingRecordReader() = default;
    // The identifier of the next record.
    virtual uint16_t NextId() const = 0;
    // The next record with its CONTINUE chain.
    virtual std::unique_ptr<TBaseRecord> ReadRecord() = 0;
    // The chart substream the BOF First begins, read up to and including its
    // EOF. The CONTINUE records that followed the EOF go to Remaining.
    virtual std::unique_ptr<TSheet> ReadChart(std::unique_ptr<TBOFRecord> First,
                                              std::unique_ptr<TContinueRecord>& Remaining) = 0;
};

// The BIFF side of a shape.
class TBaseClientData {
public:
    TBaseClientData() = default;
    virtual ~TBaseClientData();
    TBaseClientData(const TBaseClientData&) = delete;
    TBaseClientData& operator=(const TBaseClientData&) = delete;

    // The object id; 0 for kinds without one, whose writer does nothing.
    virtual uint16_t Id() const { return 0; }
    virtual void SetId(uint16_t /*aValue*/) {}
    // Takes MaxObjId + 1 as the new id and advances MaxObjId.
    void ArrangeId(uint16_t& MaxObjId);
    virtual std::unique_ptr<TBaseClientData> CopyTo() const = 0;
    // Reads its records; RemainingData then holds the CONTINUE records found
    // after them, which carry further drawing bytes.
    virtual void LoadFromStream(TDrawingRecordReader& Reader) = 0;
    virtual void SaveToStream(TDataOutput& DataStream) const = 0;
    virtual int64_t TotalSize() const = 0;
    // The identifier of the record it begins with.
    virtual uint16_t ObjRecord() const = 0;

    // Hands over the CONTINUE records that followed its own ones.
    std::unique_ptr<TContinueRecord> ReleaseRemainingData() noexcept { return std::move(FRemainingData); }

protected:
    std::unique_ptr<TContinueRecord> FRemainingData;
};

// The client data of a shape: its OBJ record, and the picture (IMDATA) or
// the embedded chart that follows it.
class ZOzObj final : public TBaseClientData {
public:
    static constexpr uint16_t xlr_IMDATA = 0x007F;

    // The sub-records of an OBJ record: type and length words, then data.
    static constexpr size_t kSubHeaderSize = 4;
    static constexpr uint16_t ftEnd = 0x00;
    static constexpr uint16_t ftCf = 0x07;
    static constexpr uint16_t ftPioGrbit = 0x08;
    static constexpr uint16_t ftSbs = 0x0C;
    static constexpr uint16_t ftPictFmla = 0x09;
    static constexpr uint16_t ftNts = 0x0D;
    static constexpr uint16_t ftLbsData = 0x13;
    static constexpr uint16_t ftCmo = 0x15;
    // The common object data: type, id, options.
    static constexpr size_t kOffCmoType = 4;
    static constexpr size_t kOffCmoId = 6;
    static constexpr size_t kOffCmoOptions = 8;
    static constexpr size_t kCmoSize = 0x12;
    // Object types of the objects this engine makes.
    static constexpr uint16_t otPicture = 0x08;
    static constexpr uint16_t otComment = 0x19;
    static constexpr uint16_t otDropDown = 0x14;

    ZOzObj() = default;
    explicit ZOzObj(std::unique_ptr<TObjRecord> aObjRecord);
    ~ZOzObj() override;

    // A new picture OBJ and a new comment-box OBJ.
    static std::unique_ptr<ZOzObj> CreatePicture(uint16_t aId);
    static std::unique_ptr<ZOzObj> CreateComment(uint16_t aId);
    // A new auto-filter drop-down OBJ: the common object data, a scroll bar
    // and the list box data of a drop-down, 70 bytes.
    static std::unique_ptr<ZOzObj> CreateAutoFilter(uint16_t aId);

    uint16_t Id() const override;
    void SetId(uint16_t aValue) override;
    // A copy of an object holding an embedded OLE object fails with "Can't
    // copy OLE objects embedded on a sheet".
    std::unique_ptr<TBaseClientData> CopyTo() const override;
    void LoadFromStream(TDrawingRecordReader& Reader) override;
    void SaveToStream(TDataOutput& DataStream) const override;
    int64_t TotalSize() const override;
    uint16_t ObjRecord() const override { return TObjRecord::kId; }

    const TObjRecord* ObjRecordOf() const noexcept { return FObjRecord.get(); }
    TSheet* Chart() const noexcept { return FChart.get(); }
    const TBaseRecord* ImData() const noexcept { return FImData.get(); }
    // The OBJ holds a picture formula, as embedded OLE objects do.
    bool HasPictFmla() const noexcept { return FHasPictFmla; }
    // The OBJ is an auto-filter drop-down as spreadsheets write it: 70
    // bytes (or more, padded) of common object data, a scroll bar and list
    // box data of an auto-filter's drop-down.
    bool IsAutoFilter() const;
    // The OBJ is the box of a cell comment (common object type 0x19).
    bool IsComment() const;

private:
    // An OBJ of the sub-records aSubRecords behind the common object data
    // of type aType with id aId and options aOptions.
    static std::unique_ptr<ZOzObj> Create(uint16_t aType, uint16_t aId, uint16_t aOptions, TByteSpan aSubRecords);
    // Whether the OBJ's sub-records, up to the list box data (whose length
    // word does not count its bytes) or the end, hold a picture formula.
    bool FindPictFmla() const;

    std::unique_ptr<TObjRecord> FObjRecord;
    std::unique_ptr<TSheet> FChart;
    std::unique_ptr<TBaseRecord> FImData;
    bool FHasPictFmla = false;
};

// The text of a shape's text box: a TXO record whose CONTINUE chain holds
// the text and then the formatting runs.
class TTXO final : public TBaseClientData {
public:
    static constexpr size_t kOffTextLength = 10;
    static constexpr size_t kOffRunsLength = 12;
    // Each text CONTINUE record starts with its option byte: bit 0 set for
    // UTF-16 characters.
    static constexpr uint8_t kWideChars = 1;
    // Two formatting runs of 8 bytes; the second starts at the text's end.
    static constexpr uint16_t kRunsSize = 16;
    static constexpr size_t kOffSecondRun = 8;
    // The character count is a 16-bit field.
    static constexpr size_t kMaxTextLength = 0xFFFF;

    TTXO() = default;
    // A text box with a new empty TXO record.
    static std::unique_ptr<TTXO> CreateEmpty();
    ~TTXO() override;

    std::unique_ptr<TBaseClientData> CopyTo() const override;
    void LoadFromStream(TDrawingRecordReader& Reader) override;
    void SaveToStream(TDataOutput& DataStream) const override;
    int64_t TotalSize() const override;
    uint16_t ObjRecord() const override { return TTXORecord::kId; }

    const TTXORecord* TXORecord() const noexcept { return FTXO.get(); }
    // The text, without its formatting runs; its characters may run over
    // several CONTINUE records.
    WideString Value() const;
    // Stores the text with two plain formatting runs: one byte a character
    // when none is above 255, else UTF-16, in CONTINUE records of at most
    // 8224 bytes; an empty text has no CONTINUE records. A text longer than
    // 65535 characters fails with "Invalid String record", the text kept.
    void SetValue(std::u16string_view aValue);

private:
    // The number of CONTINUE records of the chain that hold the text and its
    // runs.
    size_t OwnContinueCount() const;

    std::unique_ptr<TTXORecord> FTXO;
};

}  // namespace zoz
