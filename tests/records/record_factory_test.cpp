// The record factory: which identifier becomes which class, and copies that
// keep the class.
#include <gtest/gtest.h>

#include <typeindex>

#include "RecordsTestSupport.h"
#include "RecordSizeCheck.h"
#include "zozUEscherRecords.h"
#include "zozUExcelRecords.h"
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

namespace zoz::test {
namespace {

// One row of the table. Several identifiers may share a class, as 0x0026 to 0x0029 share
// TMarginRecord. The class is held as std::type_index because std::type_info cannot be copied into
// an array.
struct Entry {
    uint16_t id;
    std::type_index type;
};

// typeid of a class name needs the complete class, so a new entry also needs the header of its
// record class.
#define ENTRY(id, cls) Entry{id, std::type_index(typeid(cls))}

// The identifiers with a class of their own, as the engine documents them.
const Entry kTable[] = {
    ENTRY(0x0006, TFormulaRecord),        ENTRY(0x000A, TEOFRecord),
    ENTRY(0x000E, TPrecisionRecord),      ENTRY(0x000F, TRefModeRecord),
    ENTRY(0x0014, TPageHeaderRecord),     ENTRY(0x0015, TPageFooterRecord),
    ENTRY(0x0017, TExternSheetRecord),    ENTRY(0x0018, TNameRecord),
    ENTRY(0x001A, TVPageBreakRecord),     ENTRY(0x001B, THPageBreakRecord),
    ENTRY(0x001C, TNoteRecord),           ENTRY(0x0022, T1904Record),
    ENTRY(0x0023, TExternNameRecord),     ENTRY(0x0223, TExternNameRecord),
    ENTRY(0x0026, TMarginRecord),         ENTRY(0x0027, TMarginRecord),
    ENTRY(0x0028, TMarginRecord),         ENTRY(0x0029, TMarginRecord),
    ENTRY(0x002B, TPrintGridLinesRecord), ENTRY(0x0031, TFontRecord),
    ENTRY(0x003C, TContinueRecord),       ENTRY(0x003D, TWindow1Record),
    ENTRY(0x0041, TPaneRecord),           ENTRY(0x004D, TPlsRecord),
    ENTRY(0x0055, TDefColWidthRecord),    ENTRY(0x0059, TXctRecord),
    ENTRY(0x005A, TCrnRecord),         ENTRY(0x005D, TObjRecord),
    ENTRY(0x0060, TTemplateRecord),       ENTRY(0x007D, TColInfoRecord),
    ENTRY(0x0080, TGutsRecord),           ENTRY(0x0081, TWsBoolRecord),
    ENTRY(0x0083, TPrintCenteredRecord),  ENTRY(0x0084, TPrintCenteredRecord),
    ENTRY(0x0085, TBoundSheetRecord),     ENTRY(0x0092, TPaletteRecord),
    ENTRY(0x0099, TStandardWidthRecord),  ENTRY(0x009D, TAutoFilterInfoRecord),
    ENTRY(0x00A0, TSCLRecord),            ENTRY(0x00A1, TSetupRecord),
    ENTRY(0x00BD, TMulRKRecord),          ENTRY(0x00BE, TMulBlankRecord),
    ENTRY(0x00D3, TObProjRecord),         ENTRY(0x00D6, TRStringRecord),
    ENTRY(0x00D7, TIgnoreRecord),         ENTRY(0x00DA, TBookBoolRecord),
    ENTRY(0x00E0, TXFRecord),             ENTRY(0x00E5, TCellMergingRecord),
    ENTRY(0x00EB, TDrawingGroupRecord),   ENTRY(0x00EC, TDrawingRecord),
    ENTRY(0x00ED, TIgnoreRecord),         ENTRY(0x00FC, TSSTRecord),
    ENTRY(0x00FD, TLabelSSTRecord),       ENTRY(0x00FF, TIgnoreRecord),
    ENTRY(0x013D, TIgnoreRecord),         ENTRY(0x01AE, TSupBookRecord),
    ENTRY(0x01B0, TCondFmtRecord),        ENTRY(0x01B1, TCFRecord),
    ENTRY(0x01B2, TDValRecord),           ENTRY(0x01B6, TTXORecord),
    ENTRY(0x01B8, THLinkRecord),          ENTRY(0x01BA, TCodeNameRecord),
    ENTRY(0x01C1, TIgnoreRecord),         ENTRY(0x0200, TDimensionsRecord),
    ENTRY(0x0201, TBlankRecord),          ENTRY(0x0203, TNumberRecord),
    ENTRY(0x0204, TLabelRecord),          ENTRY(0x0205, TBoolErrRecord),
    ENTRY(0x0207, TStringRecord),         ENTRY(0x0208, TRowRecord),
    ENTRY(0x020B, TIgnoreRecord),         ENTRY(0x0221, TArrayRecord),
    ENTRY(0x0225, TDefRowHeightRecord),   ENTRY(0x0236, TTableRecord),
    ENTRY(0x023E, TWindow2Record),        ENTRY(0x027E, TRKRecord),
    ENTRY(0x0293, TStyleRecord),          ENTRY(0x041E, TFormatRecord),
    ENTRY(0x04BC, TShrFmlaRecord),        ENTRY(0x0800, TScreenTipRecord),
    ENTRY(0x0809, TBOFRecord),            ENTRY(0x1033, TBeginRecord),
    ENTRY(0x1034, TEndRecord),            ENTRY(0x1051, TChartAIRecord),
    ENTRY(0x1060, TIgnoreRecord),
};

#undef ENTRY

// Data every class accepts: a BIFF8 BOF version first, then zeros.
Bytes AnyData() {
    Bytes d(40, 0);
    // The version is a little-endian word at offset 0: bytes 0x00, 0x06 read as 0x0600. The low
    // byte is already zero.
    d[1] = 0x06;
    return d;
}

TEST(RecordFactory, EveryIdentifierGetsItsClass) {
    for (const Entry& e : kTable) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << e.id);
        auto record = CreateRecord(e.id, AnyData());
        // typeid(*record) looks at the object, not at the pointer type, so it names the class the
        // factory really made. The match is exact: a class derived from the expected one fails
        // too.
        EXPECT_EQ(std::type_index(typeid(*record)), e.type);
        // A class that serves several identifiers has to remember which one it was made with. A
        // TMarginRecord that always answered 0x0026 would pass the class check and fail here for
        // 0x0027.
        EXPECT_EQ(record->Id(), e.id);
    }
}

TEST(RecordFactory, CopiesKeepTheClassIdentifierAndBytes) {
    for (const Entry& e : kTable) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << e.id);
        auto record = CreateRecord(e.id, AnyData());
        // Hands the record a CONTINUE of 5 bytes, so that the copy has a chained record to
        // duplicate as well.
        record->AddContinue(std::make_unique<TContinueRecord>(0x003C, Filled(5)));
        auto copy = record->CopyTo();
        EXPECT_EQ(std::type_index(typeid(*copy)), e.type);
        EXPECT_EQ(copy->Id(), e.id);
        EXPECT_NE(copy->Data().data(), record->Data().data());
        // A copy that lost its CONTINUE would give null, which also differs from the original's
        // pointer and would pass the next check. ASSERT leaves the whole test, so entries after a
        // failing one are not tried.
        ASSERT_NE(copy->Continue(), nullptr);
        EXPECT_NE(copy->Continue(), record->Continue());
        if (e.id == 0x00FD) continue;  // a LABELSST writes its string index: it needs a string table
        if (e.id == 0x023E) continue;  // a copied WINDOW2 is never selected
        EXPECT_EQ(SaveChecked(*copy), SaveChecked(*record));
    }
}

TEST(RecordFactory, IdentifiersOutsideTheTableArePlainRecords) {
    // None of these is in kTable; the two ends of the 16-bit range are among them.
    for (uint16_t id : {0x0000, 0x0001, 0x0042, 0x0863, 0x0867, 0x08C8, 0x1001, 0xFFFF}) {
        auto record = CreateRecord(id, Filled(3));
        // Compares the exact class, since a dynamic_cast to TBaseRecord would succeed for derived
        // classes too. On failure the identifier is printed in decimal: 0x0863 shows up as 2147.
        EXPECT_EQ(typeid(*record), typeid(TBaseRecord)) << id;
    }
}

TEST(RecordFactory, FilePassIsRefused) {
    // 0x002F has no entry in kTable because no record comes of it: CreateRecord fails with this
    // message, which FailureOf gives back as text. If the factory merely did not know the
    // identifier, it would make a plain TBaseRecord and the text would be empty.
    EXPECT_EQ(FailureOf([] { CreateRecord(0x002F, Filled(6)); }), "File is password protected");
}

}  // namespace
}  // namespace zoz::test
