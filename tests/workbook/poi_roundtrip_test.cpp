// Apache POI's test workbooks (tests/data/corpus/poi) loaded and saved whole:
// python3-xlrd reads each saved file as it reads the file it came from. The
// set holds real files of many writers and years, with sheet objects,
// charts, names, shared and array formulas and odd record layouts, so a
// save that loses or alters a cell anywhere shows here. Files the engine
// refuses to load are covered by the import's own test of this set; files
// xlrd itself cannot read are skipped with its reason.
#include <filesystem>

#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

std::string PoiName(const ::testing::TestParamInfo<std::string>& info) {
    return testsupport::TestNameOf(std::filesystem::path(info.param).stem().string());
}

class PoiRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(PoiRoundTrip, PeerReadsTheSavedFileLikeTheOriginal) {
    const std::string original = DataPath("corpus/poi/" + GetParam());
    const Bytes file = ReadBytes(original);
    TWorkbook book;
    try {
        LoadXls(book, file);
    } catch (const Exception& e) {
        GTEST_SKIP() << "refused on load: " << e.what();
    }
    const Bytes saved = SaveXls(book, file);
    const std::string path = TempPath("poi.xls");
    WriteBytes(path, saved);
    const TCommandResult r = RunPeer("xlrd_compare.py", "'" + path + "' '" + original + "' --rows-added-height 255");
    std::filesystem::remove(path);
    if (r.Status == 3) GTEST_SKIP() << r.Out;
    EXPECT_EQ(r.Status, 0) << r.Out;
}

INSTANTIATE_TEST_SUITE_P(Poi, PoiRoundTrip, ::testing::ValuesIn(testsupport::FixtureFiles("corpus/poi", ".xls")), PoiName);

}  // namespace
}  // namespace zoz::test
