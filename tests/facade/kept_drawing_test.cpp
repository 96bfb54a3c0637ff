// Workbooks whose sheet drawing does not hold together (two of POI's fuzzed
// files: a damaged record identifier among the drawing's records, an
// EXTSST where an OBJ is due): the sheet's drawing is kept as read. Such a
// workbook opens and shows what LibreOffice shows; its drawing offers no
// pictures; and what would change the drawing (a picture, a comment box, an
// auto-filter's drop-downs, rows or columns moving its objects) is refused
// with the engine's message, leaving the file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FacadeTestSupport.h"
#include "ShownTsv.h"
#include "zozUShownCells.h"

namespace zoz::facadetest {
namespace {

const char* const kKeptDrawingFiles[] = {
    "clusterfuzz-testcase-minimized-POIHSSFFuzzer-4977868385681408",
    "clusterfuzz-testcase-minimized-POIHSSFFuzzer-5436547081830400",
};

std::string Utf8(const WideString& s) { return ToUtf8(s); }

Bytes SavedBytes(TXLSFile& file) {
    TMemoryStream out;
    file.Save(true, u"", {}, {}, &out);
    return out.Data();
}

class KeptDrawing : public ::testing::TestWithParam<const char*> {
public:
    std::string Base() const { return DataPath(std::string("corpus/poi/") + GetParam()); }
    void Open(TXLSFile& file) const { LoadBytes(file, ReadBytes(Base() + ".xls")); }
};

TEST_P(KeptDrawing, OpensAndShowsWhatLibreOfficeShows) {
    TUserSettingsScope user(InvariantFormatSettings());
    TXLSFile file;
    Open(file);
    const testsupport::TShownGrid shown = testsupport::ReadShownTsv(Base() + ".shown.tsv");
    ASSERT_GE(static_cast<size_t>(file.MaxRow()), shown.size());
    TShownCells cells(file);
    int compared = 0;
    for (int32_t r = 1; r <= file.MaxRow(); ++r) {
        for (int32_t c = 1; c <= file.MaxCol(); ++c) {
            const std::string expected =
                testsupport::Shown(shown, static_cast<size_t>(r - 1), static_cast<size_t>(c - 1));
            EXPECT_EQ(Utf8(cells.Cell(r, c).Text), expected) << "row " << r << " col " << c;
            compared += expected.empty() ? 0 : 1;
        }
    }
    int nonEmpty = 0;
    for (const auto& row : shown)
        for (const std::string& text : row) nonEmpty += text.empty() ? 0 : 1;
    EXPECT_GT(compared, 0);
    EXPECT_EQ(compared, nonEmpty) << "every text LibreOffice shows";
    EXPECT_EQ(file.GetPicturesCount(-1), 0) << "a drawing kept as read offers no pictures";
    EXPECT_FALSE(file.HasAutoFilter());
}

// Each change is refused before it changes anything: the file saves as it
// did before the attempt.
TEST_P(KeptDrawing, ChangesToTheDrawingAreRefusedAndLeaveTheFileAsItWas) {
    TXLSFile file;
    Open(file);
    const Bytes before = SavedBytes(file);
    TImageProperties box;
    box.Col1 = 1;
    box.Row1 = 1;
    box.Col2 = 3;
    box.Row2 = 4;
    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"a picture", [&] { file.AddImage({}, TXlsImgTypes::xli_Bmp, box, TXlsAnchorType::at_MoveAndResize); }},
        {"a comment box", [&] { file.SetCellComment(2, 2, u"note", box); }},
        {"an auto-filter", [&] { file.SetAutoFilter(1, 1, 2); }},
        {"rows inserted", [&] { file.InsertAndCopyRows(65536, 65536, 1, 2, true); }},
        {"rows deleted", [&] { file.DeleteRows(1, 1); }},
        {"columns inserted", [&] { file.InsertAndCopyCols(256, 256, 1, 1, true); }},
        {"columns deleted", [&] { file.DeleteCols(1, 1); }},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FailureOf(c.Change), "Error loading Escher record") << c.What;
        EXPECT_EQ(SavedBytes(file), before) << c.What;
    }
    EXPECT_EQ(file.GetPicturesCount(-1), 0);
    EXPECT_EQ(file.GetCommentsCount(2), 0);
}

// A saved copy opens as the original does.
TEST_P(KeptDrawing, ASavedCopyOpensLikeTheOriginal) {
    TUserSettingsScope user(InvariantFormatSettings());
    TXLSFile file;
    Open(file);
    TXLSFile copy;
    LoadBytes(copy, SavedBytes(file));
    ASSERT_EQ(copy.MaxRow(), file.MaxRow());
    ASSERT_EQ(copy.MaxCol(), file.MaxCol());
    TShownCells a(file);
    TShownCells b(copy);
    for (int32_t r = 1; r <= file.MaxRow(); ++r)
        for (int32_t c = 1; c <= file.MaxCol(); ++c)
            EXPECT_EQ(Utf8(b.Cell(r, c).Text), Utf8(a.Cell(r, c).Text)) << "row " << r << " col " << c;
}

INSTANTIATE_TEST_SUITE_P(Poi, KeptDrawing, ::testing::ValuesIn(kKeptDrawingFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return testsupport::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace zoz::facadetest
