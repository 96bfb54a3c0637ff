/*
 * Turns the bytes of a workbook stream into record objects, always working one header ahead.
 * LoadRecord expects the current record's header in RecordHeader, reads the body and the next
 * header, builds the object through a table fixed at compile time, and lets that next header
 * decide whether more belongs to the object. CONTINUE records become a chain behind it, while an
 * ARRAY, TABLE or HLINKTOOLTIP is loaded by calling LoadRecord again and handed to its owner. The
 * stream position and RecordHeader are the state all steps share, so ReadRecordHeader must have
 * filled RecordHeader before the first LoadRecord.
 */
#include "zozUExcelRecords.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "zozUEscherRecords.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsChartRecords.h"
#include "zozUXlsColInfo.h"
#include "zozUXlsCondFmt.h"
#include "zozUXlsFont.h"
#include "zozUXlsFormat.h"
#include "zozUXlsFormula.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsNames.h"
#include "zozUXlsNotes.h"
#include "zozUXlsOtherRecords.h"
#include "zozUXlsPageBreaks.h"
#include "zozUXlsPalette.h"
#include "zozUXlsPrintRecords.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsReferences.h"
#include "zozUXlsRowColEntries.h"
#include "zozUXlsSST.h"
#include "zozUXlsSheetRecords.h"
#include "zozUXlsXF.h"

namespace zoz {

namespace {

// LoadCompanion and NeedsRecordBefore both switch on these four, so an identifier that ties a
// record to the one before it has to be added to both. The objects themselves still come from the
// entries with the same values in kRecordFactory.
constexpr uint16_t xlr_ARRAY = 0x0221;
constexpr uint16_t xlr_TABLE = 0x0236;
constexpr uint16_t xlr_HLINKTOOLTIP = 0x0800;
constexpr uint16_t xlr_STRING = 0x0207;

using TRecordCreator = std::unique_ptr<TBaseRecord> (*)(uint16_t aId, TRecordData aData);

// Each instantiation has the signature of TRecordCreator, which lets the factory table hold plain
// function pointers and stay constexpr.
template <class T>
std::unique_ptr<TBaseRecord> New(uint16_t aId, TRecordData aData) {
    return std::make_unique<T>(aId, std::move(aData));
}

// Stands in the table like any creator but raises instead of returning. Through LoadRecord that
// happens after the FILEPASS body and the header behind it were read, so the stream has already
// moved on.
[[noreturn]] std::unique_ptr<TBaseRecord> RefuseEncrypted(uint16_t, TRecordData) {
    Raise(Msg::ErrFileIsPasswordProtected);
}

struct TFactoryEntry {
    uint16_t Id;
    TRecordCreator Create;
};

// Every identifier with a class of its own, in identifier order.
constexpr TFactoryEntry kRecordFactory[] = {
    {0x0006, New<TFormulaRecord>},          // FORMULA
    {0x000A, New<TEOFRecord>},              // EOF
    {0x000E, New<TPrecisionRecord>},        // PRECISION
    {0x000F, New<TRefModeRecord>},          // REFMODE
    {0x0014, New<TPageHeaderRecord>},       // HEADER
    {0x0015, New<TPageFooterRecord>},       // FOOTER
    {0x0017, New<TExternSheetRecord>},      // EXTERNSHEET
    {0x0018, New<TNameRecord>},             // NAME
    {0x001A, New<TVPageBreakRecord>},       // VERTICALPAGEBREAKS
    {0x001B, New<THPageBreakRecord>},       // HORIZONTALPAGEBREAKS
    {0x001C, New<TNoteRecord>},             // NOTE
    {0x0022, New<T1904Record>},             // 1904
    {0x0023, New<TExternNameRecord>},       // EXTERNNAME
    {0x0026, New<TMarginRecord>},           // LEFTMARGIN
    {0x0027, New<TMarginRecord>},           // RIGHTMARGIN
    {0x0028, New<TMarginRecord>},           // TOPMARGIN
    {0x0029, New<TMarginRecord>},           // BOTTOMMARGIN
    {0x002B, New<TPrintGridLinesRecord>},   // PRINTGRIDLINES
    {0x002F, RefuseEncrypted},              // FILEPASS
    {0x0031, New<TFontRecord>},             // FONT
    {0x003C, New<TContinueRecord>},         // CONTINUE that follows no record
    {0x003D, New<TWindow1Record>},          // WINDOW1
    {0x0041, New<TPaneRecord>},             // PANE
    {0x004D, New<TPlsRecord>},              // PLS
    {0x0055, New<TDefColWidthRecord>},      // DEFCOLWIDTH
    {0x0059, New<TXctRecord>},              // XCT
    {0x005A, New<TCrnRecord>},              // CRN
    {0x005D, New<TObjRecord>},              // OBJ
    {0x0060, New<TTemplateRecord>},         // TEMPLATE
    {0x007D, New<TColInfoRecord>},          // COLINFO
    {0x0080, New<TGutsRecord>},             // GUTS
    {0x0081, New<TWsBoolRecord>},           // WSBOOL
    {0x0083, New<TPrintCenteredRecord>},    // HCENTER
    {0x0084, New<TPrintCenteredRecord>},    // VCENTER
    {0x0085, New<TBoundSheetRecord>},       // BOUNDSHEET
    {0x0092, New<TPaletteRecord>},          // PALETTE
    {0x0099, New<TStandardWidthRecord>},    // STANDARDWIDTH
    {0x009D, New<TAutoFilterInfoRecord>},   // AUTOFILTERINFO
    {0x00A0, New<TSCLRecord>},              // SCL
    {0x00A1, New<TSetupRecord>},            // SETUP
    {0x00BD, New<TMulRKRecord>},            // MULRK
    {0x00BE, New<TMulBlankRecord>},         // MULBLANK
    {0x00D3, New<TObProjRecord>},           // OBPROJ
    {0x00D6, New<TRStringRecord>},          // RSTRING
    {0x00D7, New<TIgnoreRecord>},           // DBCELL
    {0x00DA, New<TBookBoolRecord>},         // BOOKBOOL
    {0x00E0, New<TXFRecord>},               // XF
    {0x00E5, New<TCellMergingRecord>},      // MERGEDCELLS
    {0x00EB, New<TDrawingGroupRecord>},     // MSODRAWINGGROUP
    {0x00EC, New<TDrawingRecord>},          // MSODRAWING
    {0x00ED, New<TIgnoreRecord>},           // MSODRAWINGSELECTION
    {0x00FC, New<TSSTRecord>},              // SST
    {0x00FD, New<TLabelSSTRecord>},         // LABELSST
    {0x00FF, New<TIgnoreRecord>},           // EXTSST (rebuilt from the string table)
    {0x013D, New<TIgnoreRecord>},           // TABID
    {0x01AE, New<TSupBookRecord>},          // SUPBOOK
    {0x01B0, New<TCondFmtRecord>},          // CONDFMT
    {0x01B1, New<TCFRecord>},               // CF
    {0x01B2, New<TDValRecord>},             // DVAL
    {0x01B6, New<TTXORecord>},              // TXO
    {0x01B8, New<THLinkRecord>},            // HLINK
    {0x01BA, New<TCodeNameRecord>},         // CODENAME
    {0x01C1, New<TIgnoreRecord>},           // RECALCID
    {0x0200, New<TDimensionsRecord>},       // DIMENSIONS
    {0x0201, New<TBlankRecord>},            // BLANK
    {0x0203, New<TNumberRecord>},           // NUMBER
    {0x0204, New<TLabelRecord>},            // LABEL
    {0x0205, New<TBoolErrRecord>},          // BOOLERR
    {0x0207, New<TStringRecord>},           // STRING
    {0x0208, New<TRowRecord>},              // ROW
    {0x020B, New<TIgnoreRecord>},           // INDEX
    {0x0221, New<TArrayRecord>},            // ARRAY
    {0x0223, New<TExternNameRecord>},       // EXTERNNAME (older identifier)
    {0x0225, New<TDefRowHeightRecord>},     // DEFAULTROWHEIGHT
    {0x0236, New<TTableRecord>},            // TABLE
    {0x023E, New<TWindow2Record>},          // WINDOW2
    {0x027E, New<TRKRecord>},               // RK
    {0x0293, New<TStyleRecord>},            // STYLE
    {0x041E, New<TFormatRecord>},           // FORMAT
    {0x04BC, New<TShrFmlaRecord>},          // SHRFMLA
    {0x0800, New<TScreenTipRecord>},        // HLINKTOOLTIP
    {0x0809, New<TBOFRecord>},              // BOF
    {0x1033, New<TBeginRecord>},            // chart BEGIN
    {0x1034, New<TEndRecord>},              // chart END
    {0x1051, New<TChartAIRecord>},          // chart AI
    {0x1060, New<TIgnoreRecord>},           // chart FONTX
};

// is_sorted alone accepts equal neighbours, so adjacent_find rules them out. Without it, an
// identifier entered twice would compile and the later entry would silently win when kFactoryIndex
// is filled.
static_assert(std::ranges::is_sorted(kRecordFactory, {}, &TFactoryEntry::Id) &&
                  std::ranges::adjacent_find(kRecordFactory, {}, &TFactoryEntry::Id) == std::end(kRecordFactory),
              "the factory table must be in strictly increasing identifier order");

// The position in kRecordFactory of every identifier, kNoClass for the ones
// without a class of their own: one look-up per record read.
constexpr uint8_t kNoClass = 0xFF;
// Positions are stored in one byte and 0xFF is taken by kNoClass. The table may therefore grow to
// 254 entries; beyond that the index needs a wider type.
static_assert(std::size(kRecordFactory) < kNoClass);
// One byte for each of the 65536 possible identifiers, so a uint16_t can index it without a range
// check. For example 0x0006 holds 0, 0x000A holds 1, and 0x0007, which has no entry, holds 0xFF.
constexpr auto kFactoryIndex = [] {
    std::array<uint8_t, 0x10000> index{};
    index.fill(kNoClass);
    for (size_t i = 0; i < std::size(kRecordFactory); ++i) index[kRecordFactory[i].Id] = static_cast<uint8_t>(i);
    return index;
}();

TRecordData ReadData(TDataInput& DataStream, uint16_t aSize) {
    TRecordData data(aSize);
    // A record without data leaves the stream untouched and yields an empty buffer.
    if (aSize > 0) DataStream.ReadMem(data.data(), aSize);
    return data;
}

// Reads the CONTINUE records that follow and appends them to the chain.
void LoadContinueChain(TDataInput& DataStream, TRecordHeader& RecordHeader, TBaseRecord& aRecord) {
    // Each CONTINUE is attached to the one before it, not to the record itself: with two of them
    // the record holds the first and the first holds the second, which keeps the file order.
    TBaseRecord* tail = &aRecord;
    while (RecordHeader.Id == xlr_CONTINUE) {
        tail->AddContinue(std::make_unique<TContinueRecord>(xlr_CONTINUE, ReadData(DataStream, RecordHeader.Size)));
        tail = tail->Continue();
        // Loads the header that the loop condition tests next. At the end of the stream it becomes
        // an EOF header, so the loop ends there too.
        ReadRecordHeader(DataStream, RecordHeader);
    }
}

// The classes a STRING may directly follow. Array and table count because the text result of a
// formula comes after the ARRAY or TABLE attached to it, and that nested load makes this check
// with the attached record as aRecord.
bool HasStringResult(const TBaseRecord& aRecord) {
    return dynamic_cast<const TFormulaRecord*>(&aRecord) != nullptr ||
           dynamic_cast<const TShrFmlaRecord*>(&aRecord) != nullptr ||
           dynamic_cast<const TArrayRecord*>(&aRecord) != nullptr ||
           dynamic_cast<const TTableRecord*>(&aRecord) != nullptr;
}

// Attaches the record that belongs to aRecord, or checks that the next record
// may follow it.
void LoadCompanion(TDataInput& DataStream, TRecordHeader& RecordHeader, TBaseRecord& aRecord) {
    switch (RecordHeader.Id) {
        case xlr_TABLE:
        case xlr_ARRAY: {
            auto* formula = dynamic_cast<TFormulaRecord*>(&aRecord);
            if (formula == nullptr) Raise(Msg::ErrExcelInvalid);
            // The nested call reads the ARRAY or TABLE with its own CONTINUE chain and moves
            // RecordHeader past it. A STRING header it leaves behind was already checked there and
            // is not looked at again here.
            formula->SetTableOrArray(LoadRecord(DataStream, RecordHeader));
            break;
        }
        case xlr_HLINKTOOLTIP: {
            auto* link = dynamic_cast<THLinkRecord*>(&aRecord);
            // Checked before the tooltip is read, so a misplaced one fails without its body being
            // consumed.
            if (link == nullptr) Raise(Msg::ErrExcelInvalid);
            std::unique_ptr<TBaseRecord> tip = LoadRecord(DataStream, RecordHeader);
            auto* screenTip = dynamic_cast<TScreenTipRecord*>(tip.get());
            // The check runs while tip still owns the object, so a failure frees it. Only then
            // does ownership pass from the base pointer to one of the derived type.
            XlsCheck(screenTip != nullptr);
            tip.release();
            link->SetScreenTip(std::unique_ptr<TScreenTipRecord>(screenTip));
            break;
        }
        case xlr_STRING:
            // Left for the next call: the sheet pairs it with its formula.
            if (!HasStringResult(aRecord)) Raise(Msg::ErrExcelInvalid);
            // RecordHeader still holds the STRING header and its body is unread, so the next
            // LoadRecord returns it as a record of its own.
            break;
        default:
            break;
    }
}

}  // namespace

// The data moves into the object on both paths, so the caller's buffer is given up even when the
// identifier has no class.
std::unique_ptr<TBaseRecord> CreateRecord(uint16_t aId, TRecordData aData) {
    const uint8_t index = kFactoryIndex[aId];
    if (index == kNoClass) return std::make_unique<TBaseRecord>(aId, std::move(aData));
    return kRecordFactory[index].Create(aId, std::move(aData));
}

void ReadRecordHeader(TDataInput& DataStream, TRecordHeader& RecordHeader) {
    // The made-up EOF header has size 0, so reading its body touches no bytes, and a loop that
    // runs until EOF also ends on a stream that stops early.
    if (DataStream.NextEof(3)) {
        RecordHeader = TRecordHeader{xlr_EOF, 0};
        return;
    }
    uint8_t raw[4];
    DataStream.ReadMem(raw, sizeof raw);
    // A header is two little-endian words, the identifier and then the count of data bytes. The
    // bytes 09 08 10 00 announce a BOF (0x0809) with 16 bytes of data.
    RecordHeader.Id = GetWord(raw, 0);
    RecordHeader.Size = GetWord(raw, 2);
}

std::unique_ptr<TBaseRecord> LoadRecord(TDataInput& DataStream, TRecordHeader& RecordHeader) {
    // Copied first because ReadRecordBody overwrites RecordHeader with the header of the following
    // record.
    const uint16_t id = RecordHeader.Id;
    TRecordData data = ReadRecordBody(DataStream, RecordHeader);
    return CompleteRecord(DataStream, RecordHeader, id, std::move(data));
}

TRecordData ReadRecordBody(TDataInput& DataStream, TRecordHeader& RecordHeader) {
    // The size has to be used before the next line replaces it, and the body has to be consumed
    // before the stream stands at the next header.
    TRecordData data = ReadData(DataStream, RecordHeader.Size);
    ReadRecordHeader(DataStream, RecordHeader);
    return data;
}

// These are exactly the identifiers CompleteRecord reacts to: CONTINUE through LoadContinueChain,
// the others through LoadCompanion. A reader that keeps a record as bytes asks this with the
// header after the body; on true it must call CompleteRecord, or the following record loses its
// owner or its order check.
bool NeedsRecordBefore(uint16_t aNextId) noexcept {
    switch (aNextId) {
        case xlr_CONTINUE:
        case xlr_TABLE:
        case xlr_ARRAY:
        case xlr_HLINKTOOLTIP:
        case xlr_STRING:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<TBaseRecord> CompleteRecord(TDataInput& DataStream, TRecordHeader& RecordHeader, uint16_t aId,
                                            TRecordData aData) {
    // Held by a unique_ptr from here on, so the record is freed when a companion turns out to be
    // misplaced and raises.
    std::unique_ptr<TBaseRecord> record = CreateRecord(aId, std::move(aData));
    // The two cases exclude each other: the header after the body either starts a CONTINUE chain
    // or is examined as a companion. After a chain, the header that ended it stays in RecordHeader
    // for the next call.
    if (RecordHeader.Id == xlr_CONTINUE)
        LoadContinueChain(DataStream, RecordHeader, *record);
    else
        LoadCompanion(DataStream, RecordHeader, *record);
    return record;
}

}  // namespace zoz
