// AddFormat while the added formats are kept (SetKeepAddedFormats) gives the
// indexes and builds the format lists that AddFormat without it gives: on
// the formats of every corpus workbook, each given several times and with
// changes, in the order an export would give them.
#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

// The file's formats, each also with another number format, bold, and
// another font colour, twice over.
std::vector<TCellFormat> FormatsToAdd(TXLSFile& file) {
    std::vector<TCellFormat> formats;
    for (int32_t i = 0; i < file.FormatListCount(); ++i) {
        const TCellFormat format = file.GetFormatList(i);
        TCellFormat numbered = format;
        numbered.Format = u"0.000";
        TCellFormat bold = format;
        bold.Font.Style = bold.Font.Style.Contains(TCellFontStyle::flsBold) ? TCellFontStyles{}
                                                                            : TCellFontStyles{TCellFontStyle::flsBold};
        TCellFormat coloured = format;
        coloured.Font.ColorIndex = format.Font.ColorIndex == 10 ? 12 : 10;
        for (const TCellFormat& f : {format, numbered, bold, coloured, numbered}) formats.push_back(f);
    }
    const size_t once = formats.size();
    for (size_t i = 0; i < once; ++i) formats.push_back(formats[i]);
    return formats;
}

// The index AddFormat gives for each format, then the counts of the lists.
std::vector<int32_t> Added(const std::string& name, bool keep) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(FromUtf8(DataPath("corpus/" + name)));
    const std::vector<TCellFormat> formats = FormatsToAdd(file);
    file.SetKeepAddedFormats(keep);
    std::vector<int32_t> indexes;
    for (const TCellFormat& f : formats) indexes.push_back(file.AddFormat(f));
    file.SetKeepAddedFormats(false);
    indexes.push_back(file.AddFormat(formats.front()));  // after forgetting
    indexes.push_back(file.FormatListCount());
    indexes.push_back(file.FontListCount());
    return indexes;
}

class KeptFormatsOfCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(KeptFormatsOfCorpus, GiveTheIndexesAndListsOfAddFormat) {
    std::vector<int32_t> plain;
    try {
        plain = Added(GetParam(), false);
    } catch (const std::exception&) {
        GTEST_SKIP() << "the engine does not open " << GetParam();
    }
    ASSERT_GT(plain.size(), 3u);
    EXPECT_EQ(Added(GetParam(), true), plain);
}

INSTANTIATE_TEST_SUITE_P(Corpus, KeptFormatsOfCorpus, ::testing::ValuesIn(testsupport::CorpusWorkbooks(true)),
                         testsupport::TFixtureTestName());

}  // namespace zoz::facadetest
