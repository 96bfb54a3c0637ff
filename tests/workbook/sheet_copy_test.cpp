// A copied sheet's references are rearranged for its place: its 3-D
// references to the sheet it was copied from and its uses of that sheet's
// defined names point at the copy and the copy's names, the names of the
// source sheet are copied onto the new sheet, and every other reference
// stays. python3-xlrd reads the copied names, and LibreOffice computes the
// copy's formulas from the copy's own cells.


#include "PeerScript.h"
#include "SpreadsheetPeers.h"
#include "WorkbookTestSupport.h"
#include "zozUXlsFormula.h"
#include "zozUXlsNameFormulas.h"

namespace zoz::test {
namespace {

Bytes Chars(const std::string& s) { return Bytes(s.begin(), s.end()); }

// NAME: a name of the sheet (0: the workbook, else sheet + 1) for these tokens.
Bytes NameRecord(const std::string& name, uint16_t sheet, const Bytes& tokens) {
    return Rec(0x0018, Cat({W({0}), Bytes{0, static_cast<uint8_t>(name.size())},
                            W({static_cast<uint16_t>(tokens.size()), 0, sheet}), Bytes{0, 0, 0, 0, 0}, Chars(name),
                            tokens}));
}

constexpr uint16_t kRel = 0xC000;

Bytes Ref3d(uint16_t externSheet, uint16_t row, uint16_t colField, uint8_t id = 0x3A) {
    return Cat({Bytes{id}, W({externSheet, row, colField})});
}
Bytes Name(uint16_t index) { return Cat({Bytes{0x43}, W({index, 0})}); }
const Bytes kMul = {0x05};
const Bytes kAdd = {0x03};

Bytes FormulaCell(uint16_t row, uint16_t col, const Bytes& tokens) {
    return Rec(0x0006, Cat({W({row, col, 15}), W({0, 0, 0, 0x401C}), W({0, 0, 0}),
                            W({static_cast<uint16_t>(tokens.size())}), tokens}));
}

// Sheets "Loads" and "Summary"; EXTERNSHEET entries 0 and 1 name them.
// Names: 1 "Rate" of Loads (=Loads!$B$1), 2 "Total" of the workbook
// (=Summary!$A$1). Loads: A1 5, B1 2, C1 =Loads!A1*Rate, D1
// =Summary!A1+Total. Summary: A1 3.
// The globals are the template's (fonts, formats, XF records) with these
// sheets, references and names in place of its sheet directory.
Bytes TwoSheetStream() {
    constexpr uint16_t kBoundSheet = 0x0085;
    const auto sections = Sections(WorkbookStream(TemplateFile()));
    Bytes globals;
    for (const TStreamRecord& r : sections.front()) {
        if (r.Id == kBoundSheet) {
            if (globals.empty() || Records(globals).back().Id != kBoundSheet)
                globals = Cat({globals, BoundSheet("Loads"), BoundSheet("Summary")});
            continue;
        }
        if (r.Id == kEOF)
            globals = Cat({globals, Rec(0x01AE, W({2, 0x0401})), Rec(0x0017, W({2, 0, 0, 0, 0, 1, 1})),
                           NameRecord("Rate", 1, Ref3d(0, 0, 1, 0x3A)), NameRecord("Total", 0, Ref3d(1, 0, 0, 0x3A))});
        globals = Cat({globals, Rec(r.Id, r.Data)});
    }
    const Bytes loads = Cat({Bof(0x0010), Number(0, 0, 5), Number(0, 1, 2),
                             FormulaCell(0, 2, Cat({Ref3d(0, 0, kRel, 0x5A), Name(1), kMul})),
                             FormulaCell(0, 3, Cat({Ref3d(1, 0, kRel, 0x5A), Name(2), kAdd})), Window2(), Eof()});
    const Bytes summary = Cat({Bof(0x0010), Number(0, 0, 3), Eof()});
    return Cat({globals, loads, summary});
}

class CopiedSheet : public ::testing::Test {
protected:
    void SetUp() override {
        LoadStream(FBook, TwoSheetStream());
        FBook.InsertSheets(0, 2, 1);
    }
    std::string Formula(int32_t sheet, int32_t row, int32_t col) {
        return ToUtf8(FBook.WorkSheets(sheet)->Cells().CellList().GetFormula(row, col));
    }
    std::string NameText(size_t index) {
        const TWorkbookGlobals& g = FBook.Globals();
        const TWorkbookFormulaContext context(g.References(), g.Names(), g.BoundSheets());
        return ToUtf8(NameFormulaText(*g.Names()[index], context));
    }
    TWorkbook FBook;
};

TEST_F(CopiedSheet, ItsReferencesToItsSourceAndTheSourcesNamesPointAtTheCopy) {
    ASSERT_EQ(3, FBook.SheetCount());
    EXPECT_EQ(u"Sheet", FBook.Globals().GetSheetName(2));
    EXPECT_EQ("='Sheet'!A1*Rate", Formula(2, 0, 2));
    EXPECT_EQ("='Summary'!A1+Total", Formula(2, 0, 3));
    EXPECT_EQ("='Loads'!A1*Rate", Formula(0, 0, 2)) << "the source keeps its references";

    const TNameRecordList& names = FBook.Globals().Names();
    ASSERT_EQ(3u, names.Count());
    EXPECT_EQ(u"Rate", names[2]->Name());
    EXPECT_EQ(2, names[2]->RangeSheet());
    EXPECT_EQ("='Sheet'!$B$1", NameText(2));
    EXPECT_EQ("='Loads'!$B$1", NameText(0));
    // The copy's formula uses the copy's "Rate", the third name.
    const auto* copied = dynamic_cast<const TFormulaRecord*>(
        FBook.WorkSheets(2)->Cells().CellList().RowList(0)->Items(2));
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(3, GetWord(copied->Data(), TFormulaRecord::kOffFirstToken + 7 + 1));
}

TEST_F(CopiedSheet, PeersReadTheCopiedNamesAndComputeTheCopyFromItsOwnCells) {
    FBook.WorkSheets(2)->Cells().CellList().SetValueX2(0, 0, {TVariant::FromDouble(7), -1, false}, {}, false);
    FBook.WorkSheets(2)->Cells().CellList().SetValueX2(0, 1, {TVariant::FromDouble(10), -1, false}, {}, false);
    const std::string path = TempPath("copied.xls");
    WriteBytes(path, SaveXls(FBook, TemplateFile()));

    const testsupport::TCommandResult names = testsupport::RunPeerScript("tests/formulas/xlrd_references.py", {path});
    ASSERT_EQ(0, names.Status) << names.Out << names.Err;
    EXPECT_NE(std::string::npos, names.Out.find("name 0 Rate Loads!$B$1\n")) << names.Out;
    EXPECT_NE(std::string::npos, names.Out.find("name 2 Rate Sheet!$B$1\n")) << names.Out;
    EXPECT_NE(std::string::npos, names.Out.find("name -1 Total Summary!$A$1\n")) << names.Out;

    const testsupport::TPeerBook computed = testsupport::OpenedByLibreOffice(path);
    std::filesystem::remove(path);
    EXPECT_EQ("10", testsupport::Shown(computed.at("Loads"), 0, 2)) << "=Loads!A1*Rate: 5 * 2";
    EXPECT_EQ("70", testsupport::Shown(computed.at("Sheet"), 0, 2)) << "=Sheet!A1*Rate of the copy: 7 * 10";
    EXPECT_EQ("6", testsupport::Shown(computed.at("Sheet"), 0, 3)) << "=Summary!A1+Total: 3 + 3";
}

}  // namespace
}  // namespace zoz::test
