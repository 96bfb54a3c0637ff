// The auto-filter of the active sheet through the workbook file: putting one
// on a header row, asking for it and its range, replacing and removing it,
// the arguments it refuses, a saved filter as LibreOffice, gnumeric and
// python3-xlrd read it, the filters of POI's workbooks kept through a save,
// and rows inserted above a filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "MiniJson.h"
#include "SpreadsheetPeers.h"

namespace zoz::facadetest {
namespace {

constexpr uint16_t kAutoFilterInfo = 0x009D;
constexpr uint16_t kObj = 0x005D;
constexpr uint16_t kBOF = 0x0809;
constexpr uint16_t kDropDownObjType = 0x14;

// The workbook stream of a saved file.
Bytes WorkbookStreamOf(const Bytes& xlsFile) {
    TMemoryStream file(xlsFile);
    TOle2File ole(file);
    ole.SelectStream(u"Workbook");
    Bytes out(static_cast<size_t>(ole.Length()));
    ole.ReadMem(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// What the first sheet of a workbook stream writes of its filter: the
// AUTOFILTERINFO records and the drop-down OBJ records, in order.
struct TFilterRecords {
    std::vector<Bytes> Info;
    std::vector<Bytes> DropDowns;
};

TFilterRecords FirstSheetFilterRecords(const Bytes& xlsFile) {
    TFilterRecords out;
    int section = 0;
    for (const test::TRawRecord& r : test::Split(WorkbookStreamOf(xlsFile))) {
        if (r.Id == kBOF) ++section;
        if (section != 2) continue;
        if (r.Id == kAutoFilterInfo) out.Info.push_back(r.Data);
        if (r.Id == kObj && r.Data.size() > 4 && r.Data[4] == kDropDownObjType) out.DropDowns.push_back(r.Data);
    }
    return out;
}

Bytes SavedBytes(TXLSFile& file) {
    TMemoryStream out;
    file.Save(true, u"", {}, {}, &out);
    return out.Data();
}

// A new workbook with a table of three columns: a header row and five rows.
class AutoFilterFile : public ::testing::Test {
public:
    void SetUp() override {
        F.Connect();
        F.NewFile(1);
        for (int32_t col = 1; col <= 3; ++col) {
            F.SetCellValue(1, col, TVariant::FromString(u"head" + FromUtf8(std::to_string(col))));
            for (int32_t row = 2; row <= 6; ++row) F.SetCellValue(row, col, TVariant::FromDouble(row * 10 + col));
        }
    }

    TXLSFile F;
};

TEST_F(AutoFilterFile, AFilterOnTheHeaderRowReachesDownToTheLastRow) {
    EXPECT_FALSE(F.HasAutoFilter());
    EXPECT_EQ(F.GetAutoFilterRange(), TXlsCellRange{});
    F.SetAutoFilter(1, 3, 1);  // columns in either order
    EXPECT_TRUE(F.HasAutoFilter());
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{1, 1, 3, 6}));
    struct TCell {
        int32_t Row, Col;
        bool OnHeader;
    };
    for (const TCell& c : {TCell{1, 1, true}, TCell{1, 3, true}, TCell{1, 4, false}, TCell{2, 2, false},
                           TCell{6, 1, false}})
        EXPECT_EQ(F.HasAutoFilter(c.Row, c.Col), c.OnHeader) << c.Row << "," << c.Col;

    const TFilterRecords saved = FirstSheetFilterRecords(SavedBytes(F));
    ASSERT_EQ(saved.Info.size(), 1u);
    EXPECT_EQ(saved.Info[0], test::W({3})) << "three drop-downs";
    EXPECT_EQ(saved.DropDowns.size(), 3u);
}

TEST_F(AutoFilterFile, ASecondFilterReplacesTheFirst) {
    F.SetAutoFilter(1, 1, 3);
    const int32_t names = F.RangeCount();
    F.SetAutoFilter(2, 2, 2);
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{2, 2, 2, 6}));
    EXPECT_FALSE(F.HasAutoFilter(1, 1));
    EXPECT_TRUE(F.HasAutoFilter(2, 2));
    EXPECT_EQ(F.RangeCount(), names) << "the sheet's one _FilterDatabase name, replaced";
    const TFilterRecords saved = FirstSheetFilterRecords(SavedBytes(F));
    ASSERT_EQ(saved.Info.size(), 1u);
    EXPECT_EQ(saved.Info[0], test::W({1}));
    EXPECT_EQ(saved.DropDowns.size(), 1u);
}

TEST_F(AutoFilterFile, RemovingTheFilterLeavesNoDropDownsAndKeepsTheNames) {
    F.SetAutoFilter(1, 1, 3);
    const int32_t names = F.RangeCount();
    F.RemoveAutoFilter();
    EXPECT_FALSE(F.HasAutoFilter());
    EXPECT_FALSE(F.HasAutoFilter(1, 1));
    EXPECT_EQ(F.GetAutoFilterRange(), TXlsCellRange{});
    EXPECT_EQ(F.RangeCount(), names);
    const TFilterRecords saved = FirstSheetFilterRecords(SavedBytes(F));
    EXPECT_TRUE(saved.Info.empty());
    EXPECT_TRUE(saved.DropDowns.empty());
    F.RemoveAutoFilter();  // again: nothing to remove
    EXPECT_FALSE(F.HasAutoFilter());
}

// Rows and columns are refused with the messages of the cell operations,
// which name the 0-based row or column; a refused filter leaves the sheet's
// filter as it was.
TEST_F(AutoFilterFile, BadRowsAndColumnsAreRefusedAndChangeNothing) {
    F.SetAutoFilter(1, 1, 3);
    struct TCase {
        int32_t Row, Col1, Col2;
        const char* Message;
    };
    const TCase cases[] = {
        {0, 1, 3, "Invalid Row (-1)"},      {65537, 1, 3, "Invalid Row (65536)"},
        {2, 0, 3, "Invalid Column (-1)"},   {2, 1, 257, "Invalid Column (256)"},
        {2, -5, 2, "Invalid Column (-6)"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FailureOf([&] { F.SetAutoFilter(c.Row, c.Col1, c.Col2); }), c.Message);
        EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{1, 1, 3, 6})) << c.Message;
    }
    EXPECT_EQ(FirstSheetFilterRecords(SavedBytes(F)).DropDowns.size(), 3u);
    // The edges are fine.
    F.SetAutoFilter(65536, 256, 256);
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{256, 65536, 256, 65536}));
}

// Rows inserted above the filter move its range and its drop-downs.
TEST_F(AutoFilterFile, RowsInsertedAboveMoveTheFilter) {
    F.SetAutoFilter(1, 1, 3);
    F.InsertAndCopyRows(65536, 65536, 1, 2, true);  // two empty rows at the top
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{1, 3, 3, 8}));
    EXPECT_TRUE(F.HasAutoFilter(3, 2));
    F.DeleteRows(1, 8);
    EXPECT_FALSE(F.HasAutoFilter()) << "its rows deleted, the filter goes";
    EXPECT_TRUE(FirstSheetFilterRecords(SavedBytes(F)).DropDowns.empty());
}

// The filters LibreOffice (converting to .ods) and gnumeric (converting to
// .gnumeric) open in a workbook, one line each (peer_autofilters.py).
std::string FiltersOpenedBy(const std::string& peer, const fs::path& xls) {
    const fs::path converted = xls.parent_path() / (xls.stem().string() + "." + peer);
    if (peer == "ods") {
        testsupport::LibreOfficeConvert(xls, "ods", xls.parent_path(), xls.parent_path() / "profile");
    } else {
        testsupport::RequirePeer(testsupport::SsconvertProgram, "gnumeric's ssconvert");
        testsupport::RunPeerCommand("ssconvert", std::string(testsupport::SsconvertProgram) + " " +
                                                     testsupport::ShellWord(xls.string()) + " " +
                                                     testsupport::ShellWord(converted.string()));
    }
    const TCommandResult listed = RunPeerScript("tests/facade/peer_autofilters.py", {converted.string()});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    return listed.Out;
}

// LibreOffice and gnumeric open the saved filter as an auto-filter over the
// range, and python3-xlrd reads the workbook with its hidden built-in name.
TEST_F(AutoFilterFile, SpreadsheetsReadTheSavedFilter) {
    F.SetAutoFilter(1, 1, 3);
    TTempFolder folder;
    const fs::path saved = folder / "filtered.xls";
    F.Save(true, W(saved));
    EXPECT_EQ(FiltersOpenedBy("ods", saved), "Sheet1.A1:Sheet1.C6\n");
    EXPECT_EQ(FiltersOpenedBy("gnumeric", saved), "Sheet1!A1:C6\n");

    const TCommandResult xlrd = RunPeerScript("tests/facade/xlrd_names.py", {saved.string()});
    ASSERT_EQ(xlrd.Status, 0) << xlrd.Err;
    bool found = false;
    for (const minijson::Value& name : minijson::Parse(xlrd.Out).Items) {
        if (name["name"].Text != u"_FilterDatabase") continue;
        found = true;
        EXPECT_EQ(name["scope"].Number, 0);
        EXPECT_TRUE(name["builtin"].Boolean);
        ASSERT_EQ(name["areas"].Items.size(), 1u);
        std::vector<double> area;
        for (const minijson::Value& v : name["areas"][0].Items) area.push_back(v.Number);
        EXPECT_EQ(area, (std::vector<double>{0, 1, 0, 6, 0, 3}));
    }
    EXPECT_TRUE(found) << xlrd.Out;
}

// After rows and a column inserted before it, the spreadsheets find the
// filter where it moved.
TEST_F(AutoFilterFile, SpreadsheetsReadTheFilterWhereAnEditMovedIt) {
    F.SetAutoFilter(1, 1, 3);
    F.InsertAndCopyRows(65536, 65536, 1, 2, true);
    F.InsertAndCopyCols(256, 256, 1, 1, true);
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{2, 3, 4, 8}));
    TTempFolder folder;
    const fs::path saved = folder / "moved.xls";
    F.Save(true, W(saved));
    EXPECT_EQ(FiltersOpenedBy("ods", saved), "Sheet1.B3:Sheet1.D8\n");
    EXPECT_EQ(FiltersOpenedBy("gnumeric", saved), "Sheet1!B3:D8\n");
}

// A copied sheet has a filter of its own, over the same cells.
TEST_F(AutoFilterFile, ACopiedSheetHasItsOwnFilter) {
    F.SetAutoFilter(1, 1, 3);
    F.InsertAndCopySheets(1, 2, 1);
    F.SetActiveSheet(2);
    EXPECT_TRUE(F.HasAutoFilter());
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{1, 1, 3, 6}));
    F.RemoveAutoFilter();
    F.SetActiveSheet(1);
    EXPECT_EQ(F.GetAutoFilterRange(), (TXlsCellRange{1, 1, 3, 6})) << "the original's filter stays";
    EXPECT_EQ(FirstSheetFilterRecords(SavedBytes(F)).DropDowns.size(), 3u);
}

// POI's workbooks with a filter: each opens with its filter and range, and
// a save writes its AUTOFILTERINFO and drop-down OBJ records unchanged.
struct TCorpusFilter {
    const char* Name;
    TXlsCellRange Range;
    size_t DropDowns;
};

class CorpusAutoFilter : public ::testing::TestWithParam<TCorpusFilter> {};

TEST_P(CorpusAutoFilter, OpensWithItsFilterAndKeepsItOnSave) {
    const Bytes original = ReadBytes(DataPath(std::string("corpus/poi/") + GetParam().Name + ".xls"));
    TXLSFile file;
    LoadBytes(file, original);
    file.SetActiveSheet(1);
    EXPECT_TRUE(file.HasAutoFilter());
    EXPECT_EQ(file.GetAutoFilterRange(), GetParam().Range);
    EXPECT_TRUE(file.HasAutoFilter(GetParam().Range.Top, GetParam().Range.Right));

    const Bytes saved = SavedBytes(file);
    const TFilterRecords before = FirstSheetFilterRecords(original);
    const TFilterRecords after = FirstSheetFilterRecords(saved);
    EXPECT_EQ(before.DropDowns.size(), GetParam().DropDowns);
    EXPECT_EQ(after.Info, before.Info);
    EXPECT_EQ(after.DropDowns, before.DropDowns);

    TXLSFile reread;
    LoadBytes(reread, saved);
    reread.SetActiveSheet(1);
    EXPECT_EQ(reread.GetAutoFilterRange(), GetParam().Range);

    // Removed, every drop-down goes, whatever its writer.
    file.RemoveAutoFilter();
    EXPECT_TRUE(FirstSheetFilterRecords(SavedBytes(file)).DropDowns.empty());
}

INSTANTIATE_TEST_SUITE_P(Poi, CorpusAutoFilter,
                         ::testing::Values(TCorpusFilter{"32822", {1, 1, 7, 50}, 7},
                                           TCorpusFilter{"41139", {1, 5, 70, 7}, 70},
                                           TCorpusFilter{"53984", {1, 20, 7, 20}, 7}),
                         [](const ::testing::TestParamInfo<TCorpusFilter>& info) {
                             return std::string("File") + info.param.Name;
                         });

}  // namespace
}  // namespace zoz::facadetest
