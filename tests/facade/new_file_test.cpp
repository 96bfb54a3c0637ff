// New workbooks from the compiled-in template: their sheets, and what a
// saved one carries over from the template.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "FacadeTestSupport.h"
#include "OlefilePeer.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz::facadetest {
namespace {

// Creates workbooks with NewFile and checks them in three ways: through the file object itself, by
// comparing streams of a saved copy with those of the embedded template, and by letting outside
// readers open the copy. Tests that save do so in an inner block, so the writing object is gone
// before the copy is read. Connect comes before NewFile or OpenFile each time. The two constants
// are names of streams in the compound file, and both begin with the control character 5.
const WideString kSummary = u"\x05SummaryInformation";
// The literal is split because a hex escape takes in every hex digit that follows: in one piece,
// \x05D would be the single character 0x5D. The name above needs no split, since S is not a hex
// digit.
const WideString kDocumentSummary = u"\x05" u"DocumentSummaryInformation";

// Copies the embedded template into a Bytes, so that StreamOf and the peer can take it just like a
// file read from disk.
Bytes TemplateBytes() {
    const auto bytes = EmbeddedEmptySheet();
    return Bytes(bytes.begin(), bytes.end());
}

TEST(NewFile, OneSheetIsTheTemplatesEmptySheet1) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    EXPECT_EQ(file.SheetCount(), 1);
    EXPECT_EQ(file.ActiveSheet(), 1);
    EXPECT_EQ(file.ActiveSheetName(), u"Sheet1");
    EXPECT_TRUE(file.IsWorksheet(1));
    EXPECT_EQ(file.MaxRow(), 0);
    EXPECT_EQ(file.MaxCol(), 0);
    // The sheet holds no cell here, and the answer is then -1 instead of a format index.
    EXPECT_EQ(file.GetCellFormat(1, 1), -1);
    EXPECT_EQ(file.DefaultRowHeight(), 255);
    // A single sheet leaves the flag clear; asking for three sets it, as the next test shows.
    EXPECT_FALSE(file.IsFileModified());
    const TCellFont standard = file.GetFontList(0);
    EXPECT_EQ(standard.Name, u"Arial");
    // Size20 counts twentieths of a point, so 200 is 10 points.
    EXPECT_EQ(standard.Size20, 200);
}

TEST(NewFile, ThreeSheetsKeepTheTemplateSheetFirst) {
    TXLSFile file;
    file.Connect();
    file.NewFile(3);
    ASSERT_EQ(file.SheetCount(), 3);
    // A set drops duplicates, so three entries after the loop mean three different names.
    std::set<WideString> names;
    for (int32_t i = 1; i <= 3; ++i) {
        file.SetActiveSheet(i);
        EXPECT_TRUE(file.IsWorksheet(i));
        EXPECT_EQ(file.MaxRow(), 0) << i;
        names.insert(file.ActiveSheetName());
    }
    // The loop has left sheet 3 active, and the name is asked of the active sheet.
    file.SetActiveSheet(1);
    EXPECT_EQ(file.ActiveSheetName(), u"Sheet1");
    EXPECT_EQ(names.size(), 3u) << "sheet names are distinct";
    EXPECT_TRUE(file.IsFileModified()) << "adding sheets changes the workbook";
}

TEST(NewFile, ReplacesAWorkbookOpenedBefore) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/excel/datasets.xls")));
    // Makes sure the first workbook really was loaded, so that the count of 1 below shows a
    // replacement.
    ASSERT_EQ(file.SheetCount(), 4);
    file.NewFile(1);
    EXPECT_EQ(file.SheetCount(), 1);
    EXPECT_EQ(file.MaxRow(), 0);
}

TEST(NewFile, SavedFileCarriesTheTemplatePropertyStreamsByteForByte) {
    TTempFolder folder;
    const fs::path target = folder / "new.xls";
    {
        TXLSFile file;
        file.Connect();
        file.NewFile(1);
        // With a cell added the saved workbook is no longer the bare template, yet its property
        // streams must still match.
        file.SetCellValue(2, 3, TVariant::FromDouble(12.5));
        file.Save(true, W(target));
    }
    const Bytes saved = ReadBytes(target);
    const Bytes original = TemplateBytes();
    for (const WideString& name : {kSummary, kDocumentSummary})
        EXPECT_EQ(StreamOf(saved, name), StreamOf(original, name)) << ToUtf8(name.substr(1));

    // python3-olefile finds the same property-set streams, sound.
    const testsupport::PeerListing savedPeer = testsupport::RunPeer(saved);
    ASSERT_TRUE(savedPeer.ok) << savedPeer.error;
    const testsupport::PeerListing templatePeer = testsupport::RunPeer(original);
    ASSERT_TRUE(templatePeer.ok) << templatePeer.error;
    // The peer spells the control character out as a backslash and x05, hence the doubled
    // backslash. Searching backwards from position 0 can match only at the start of the path.
    const auto propertyStreams = [](const testsupport::PeerListing& listing) {
        std::map<std::string, testsupport::PeerEntry> out;
        for (const auto& [path, entry] : listing.entries)
            if (path.rfind("\\x05", 0) == 0) out.emplace(path, entry);
        return out;
    };
    const auto savedProperties = propertyStreams(savedPeer);
    EXPECT_EQ(savedProperties, propertyStreams(templatePeer));
    // Two empty maps would also compare equal, so this makes sure that there was something to
    // compare.
    EXPECT_TRUE(std::any_of(savedProperties.begin(), savedProperties.end(), [](const auto& stream) {
        return stream.first.find("SummaryInformation") != std::string::npos;
    }));
}

TEST(NewFile, SavedAtOnceOpensAsOneEmptySheet1WithArial10) {
    TTempFolder folder;
    const fs::path target = folder / "empty.xls";
    {
        TXLSFile file;
        file.Connect();
        file.NewFile(1);
        file.Save(true, W(target));
    }
    const TCommandResult r = RunPeerScript("tests/facade/xlrd_summary.py", {target.string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Font name and size are the pair GetFontList(0) gives in the first test; the two zeros belong
    // to a sheet without cells.
    EXPECT_EQ(r.Out, "font\tArial\t200\nsheet\tSheet1\t0\t0\n");
}

TEST(NewFile, ThreeSheetsSavedAndReopened) {
    TTempFolder folder;
    const fs::path target = folder / "three.xls";
    {
        TXLSFile file;
        file.Connect();
        file.NewFile(3);
        // SetCellValue takes no sheet number, so the sheet has to be chosen first.
        file.SetActiveSheet(3);
        file.SetCellValue(1, 1, TVariant::FromString(u"third"));
        file.Save(true, W(target));
    }
    TXLSFile file;
    file.Connect();
    file.OpenFile(W(target));
    ASSERT_EQ(file.SheetCount(), 3);
    file.SetActiveSheet(1);
    EXPECT_EQ(file.ActiveSheetName(), u"Sheet1");
    file.SetActiveSheet(3);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromString(u"third"));
    // Asked after two sheet switches and a cell read, so these do not set the flag either.
    EXPECT_FALSE(file.IsFileModified()) << "a load clears the flag";
}

}  // namespace
}  // namespace zoz::facadetest
