// The hyperlinks of the active sheet through the workbook file: added,
// changed, moved and deleted; every kind of target saved so that the engine,
// python3-xlrd and LibreOffice read it back as it was given; the index
// checks; and the links following row and column edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "SpreadsheetPeers.h"

namespace zoz::facadetest {
namespace {

// What python3-xlrd reads of the links of a file, one line each
// (xlrd_hyperlinks.py).
std::string XlrdLinks(const fs::path& file) {
    // A failing script is reported with its error text but does not stop the test: the output read
    // so far is still returned, so the caller's comparison fails too and shows what was missing.
    const TCommandResult run = RunPeerScript("tests/facade/xlrd_hyperlinks.py", {file.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
}

// Splits at line feeds. A line feed at the end adds no empty last line, and empty text gives no
// lines at all, so the size of the result is the number of links a peer printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A link put on a sheet, with what the peers read of it.
struct TKindCase {
    // Must name the top left cell of Range: the text is written at Range.Top and Range.Left, while
    // LibreOffice's line is looked for under this name.
    const char* Cell;       // where its text stands
    // In the order left, top, right, bottom: {2, 3, 3, 4} is B3:C4.
    TXlsCellRange Range;    // 1-based
    THyperLink Link;
    // Eight fields with tabs between them: sheet, range, kind, address, description, target frame,
    // text mark, hint. Empty fields keep their tabs, so a link with only an address ends in four
    // of them.
    const char* Xlrd;       // xlrd's line of it
    // Written with forward slashes, as the test turns LibreOffice's backslashes into them. Only
    // the end is given, so that the folder a relative path is resolved against does not matter.
    const char* Href;       // the end of LibreOffice's address of it
};

// The order matters: links are compared by position with the engine's indexes and with the lines
// of both peers. No case starts in row 4, because the range of B3 reaches down to C4.
const TKindCase kKinds[] = {
    {"B2", {2, 2, 2, 2},
     {THyperLinkType::hl_URL, u"Pad manual", u"_blank", u"", u"https://example.org/pad", u"Open the manual"},
     "Sheet1\tB2:B2\turl\thttps://example.org/pad\tPad manual\t_blank\t\tOpen the manual", "https://example.org/pad"},
    {"B3", {2, 3, 3, 4}, {THyperLinkType::hl_URL, u"", u"", u"", u"mailto:office@example.com", u""},
     "Sheet1\tB3:C4\turl\tmailto:office@example.com\t\t\t\t", "mailto:office@example.com"},
    {"B5", {2, 5, 2, 5}, {THyperLinkType::hl_URL, u"", u"", u"part2", u"http://example.org/a.html", u""},
     "Sheet1\tB5:B5\turl\thttp://example.org/a.html\t\t\tpart2\t", "http://example.org/a.html#part2"},
    {"B6", {2, 6, 2, 6}, {THyperLinkType::hl_LocalFile, u"", u"", u"", u"..\\data\\pad.xls", u"Up one folder"},
     "Sheet1\tB6:B6\tlocal file\t..\\data\\pad.xls\t\t\t\tUp one folder", "data/pad.xls"},
    {"B7", {2, 7, 2, 7}, {THyperLinkType::hl_LocalFile, u"Товар", u"", u"", u"C:\\Товар\\loads.xls", u""},
     "Sheet1\tB7:B7\tlocal file\tC:\\Товар\\loads.xls\tТовар\t\t\t", "C:/Товар/loads.xls"},
    {"B8", {2, 8, 2, 8}, {THyperLinkType::hl_UNC, u"Share", u"", u"", u"\\\\server\\share\\loads.xls", u""},
     "Sheet1\tB8:B8\tunc\t\\\\server\\share\\loads.xls\tShare\t\t\t", "file://server/share/loads.xls"},
    {"B9", {2, 9, 2, 9}, {THyperLinkType::hl_CurrentWorkbook, u"Back to top", u"", u"Sheet1!A1", u"", u"Top"},
     "Sheet1\tB9:B9\tworkbook\t\tBack to top\t\tSheet1!A1\tTop", "#Sheet1.A1"},
};

// One workbook holds a link of every case. It is saved once and then read by three readers, so a
// mistake that the engine makes alike in writing and reading still shows in xlrd or LibreOffice.
TEST(Hyperlinks, EveryKindIsReadBackAsGivenByTheEngineXlrdAndLibreOffice) {
    TTempFolder folder;
    const fs::path saved = folder / "links.xls";
    {
        TXLSFile file;
        file.Connect();
        file.NewFile(1);
        for (const TKindCase& c : kKinds) {
            // Each cell gets a text of its own, such as "text B5", by which the end of
            // LibreOffice's line is recognised below.
            file.SetCellValue(c.Range.Top, c.Range.Left, TVariant::FromString(u"text " + FromUtf8(c.Cell)));
            file.AddHyperLink(c.Range, c.Link);
        }
        file.Save(true, W(saved));
    }

    TXLSFile file;
    file.Connect();
    file.OpenFile(W(saved));
    // Stops the test on a wrong count, since the loop asks for each index up to the number of
    // cases.
    ASSERT_EQ(file.HyperLinkCount(), static_cast<int32_t>(std::size(kKinds)));
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        SCOPED_TRACE(kKinds[i].Cell);
        // Links are numbered from 1 in the order they were added, so case i is link i + 1.
        EXPECT_EQ(file.GetHyperLink(static_cast<int32_t>(i) + 1), kKinds[i].Link);
        EXPECT_EQ(file.GetHyperLinkCellRange(static_cast<int32_t>(i) + 1), kKinds[i].Range);
    }

    std::vector<std::string> xlrd;
    for (const TKindCase& c : kKinds) xlrd.push_back(c.Xlrd);
    // Whole lists are compared, so a missing, extra or reordered link fails as well as a wrong
    // field.
    EXPECT_EQ(Lines(XlrdLinks(saved)), xlrd);

    const std::vector<std::string> shown = Lines(testsupport::HyperlinksOpenedByLibreOffice(saved.string()));
    // The message runs LibreOffice a second time, but only when the sizes differ, as a passing
    // assertion does not evaluate what is streamed into it.
    ASSERT_EQ(shown.size(), std::size(kKinds)) << testsupport::HyperlinksOpenedByLibreOffice(saved.string());
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const TKindCase& c = kKinds[i];
        SCOPED_TRACE(c.Cell);
        std::string line = shown[i];
        std::replace(line.begin(), line.end(), '\\', '/');
        const std::string start = std::string("Sheet1\t") + c.Cell + "\t";
        const std::string end = std::string(c.Href) + "\ttext " + c.Cell;
        EXPECT_TRUE(line.starts_with(start) && line.ends_with(end)) << line << " should be " << start << "…" << end;
    }
}

// Starts with the same link in A1, A2 and A3, then moves the first, replaces the second and
// deletes the third.
TEST(Hyperlinks, ChangedMovedAndDeletedLinksAreSavedSo) {
    TTempFolder folder;
    const fs::path saved = folder / "changed.xls";
    const THyperLink web{THyperLinkType::hl_URL, u"Home", u"", u"", u"http://example.com/", u"Tip"};
    const THyperLink place{THyperLinkType::hl_CurrentWorkbook, u"", u"", u"Sheet1!C3", u"", u""};
    {
        TXLSFile file;
        file.Connect();
        file.NewFile(1);
        file.AddHyperLink({1, 1, 1, 1}, web);
        file.AddHyperLink({1, 2, 1, 2}, web);
        file.AddHyperLink({1, 3, 1, 3}, web);
        file.SetHyperLink(2, place);
        file.SetHyperLinkCellRange(1, {4, 6, 2, 5});  // corners in any order: B5:D6
        // The last link is deleted, so the indexes 1 and 2 still mean the same links in the checks
        // after reopening.
        file.DeleteHyperLink(3);
        file.Save(true, W(saved));
    }
    // The moved link stays first although it now lies below A2: the file keeps the order of
    // adding, not that of the cells.
    EXPECT_EQ(Lines(XlrdLinks(saved)),
              (std::vector<std::string>{"Sheet1\tB5:D6\turl\thttp://example.com/\tHome\t\t\tTip",
                                        "Sheet1\tA2:A2\tworkbook\t\t\t\tSheet1!C3\t"}));
    // The hint of the changed link had a tooltip record; the empty one has none.
    const TCommandResult stream =
        RunPeerScript("tests/facade/olefile_stream.py", {saved.string(), "Workbook", (folder / "wb.bin").string()});
    ASSERT_EQ(stream.Status, 0) << stream.Err;
    size_t tips = 0;
    // Three links with a hint were added. The second lost it with the change and the third was
    // deleted, which leaves the one tooltip record of the moved link.
    for (const test::TRawRecord& r : test::Split(ReadBytes(folder / "wb.bin"))) tips += r.Id == 0x0800;
    EXPECT_EQ(tips, 1u);

    TXLSFile file;
    file.Connect();
    file.OpenFile(W(saved));
    EXPECT_EQ(file.GetHyperLink(1), web);
    EXPECT_EQ(file.GetHyperLink(2), place);
    // The corners given as {4, 6, 2, 5} come back sorted, left before right and top before bottom.
    EXPECT_EQ(file.GetHyperLinkCellRange(1), (TXlsCellRange{2, 5, 4, 6}));
}

TEST(Hyperlinks, AnIndexOutsideTheLinksFailsNamingHyperLinkIndex) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-writeexcel.xls")));
    file.SetActiveSheet(1);
    ASSERT_EQ(file.HyperLinkCount(), 3);
    // Every call that takes a link's index, reading or changing, has to refuse a wrong one with
    // the same message.
    const std::function<void(int32_t)> calls[] = {
        [&](int32_t i) { file.GetHyperLink(i); },
        [&](int32_t i) { file.SetHyperLink(i, {}); },
        [&](int32_t i) { file.GetHyperLinkCellRange(i); },
        [&](int32_t i) { file.SetHyperLinkCellRange(i, {1, 1, 1, 1}); },
        [&](int32_t i) { file.DeleteHyperLink(i); },
    };
    for (size_t k = 0; k < std::size(calls); ++k) {
        SCOPED_TRACE(k);
        // The sheet has three links, so 0 and 4 are the nearest indexes outside on either side.
        for (int32_t index : {0, 4})
            EXPECT_EQ(FailureOf([&] { calls[k](index); }),
                      "The index \"" + std::to_string(index) +
                          "\" of the property \"HyperLinkIndex\" is not in the range 1-3");
    }
    EXPECT_EQ(file.HyperLinkCount(), 3);
    // Messages count rows and columns from 0 while the calls count from 1: row 0 is reported as
    // -1, and column 257, one past the last, as 256.
    EXPECT_EQ(FailureOf([&] { file.AddHyperLink({1, 0, 1, 0}, {}); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { file.SetHyperLinkCellRange(1, {257, 1, 257, 1}); }), "Invalid Column (256)");
    // The refused move above leaves the first link in A21.
    EXPECT_EQ(file.GetHyperLinkCellRange(1), (TXlsCellRange{1, 21, 1, 21}));
}

TEST(Hyperlinks, RowAndColumnEditsMoveTheLinksOfTheirSheet) {
    TTempFolder folder;
    const fs::path saved = folder / "moved.xls";
    {
        TXLSFile file;
        file.Connect();
        file.OpenFile(FromUtf8(DataPath("corpus/objects/objects-writeexcel.xls")));
        file.SetActiveSheet(1);  // links at A21, A22 and A23
        // The source is row 65536, the sheet's last, so the new rows are empty and bring no links.
        // The links move from A21, A22 and A23 to A23, A24 and A25.
        file.InsertAndCopyRows(65536, 65536, 21, 2, true);   // two empty rows before row 21
        // Row 24 holds what was in A22 before the insertion. With it gone, the link in A25 moves
        // up to A24.
        file.DeleteRows(24, 1);                              // the mail link's row
        // Copying a column copies its links: A23 and A24 stay and get twins in C23 and C24, which
        // come after them in the file.
        file.InsertAndCopyCols(1, 1, 3, 1, false);           // column A copied before column C
        file.Save(true, W(saved));
    }
    EXPECT_EQ(Lines(XlrdLinks(saved)),
              (std::vector<std::string>{"Reactions\tA23:A23\turl\thttp://example.com/tower\t\t\t\t",
                                        "Reactions\tA24:A24\tworkbook\t\t\t\tNotes!A1\t",
                                        "Reactions\tC23:C23\turl\thttp://example.com/tower\t\t\t\t",
                                        "Reactions\tC24:C24\tworkbook\t\t\t\tNotes!A1\t"}));
}

}  // namespace
}  // namespace zoz::facadetest
