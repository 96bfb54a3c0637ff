// tower2pad-cli and pictures: inspect lists every picture of a sheet with
// its anchor cells, type, size and MD5 digest, as the objects corpus was
// made; copy --picture adds one at a cell at its own size, beside the
// pictures and comments a workbook has.
#include <filesystem>

#include "E2eSupport.h"
#include "zozUXlsPictures.h"

using namespace e2e;

namespace {

using minijson::Value;

std::string Md5Of(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    const zoz::TBytes digest = zoz::PictureDigest(zoz::TBytes(bytes.begin(), bytes.end()));
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : digest) hex += {Digits[b >> 4], Digits[b & 0xF]};
    return hex;
}

std::string PictureFile(const std::u16string& type) {
    if (type == u"png") return DataPath("corpus/objects/picture.png");
    if (type == u"jpeg") return DataPath("corpus/objects/picture.jpg");
    return DataPath("corpus/objects/picture.bmp");
}

// A1-style name of a 0-based cell.
std::u16string CellName(int row, int col) {
    std::u16string letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char16_t(u'A' + (n - 1) % 26));
    return letters + Wide(std::to_string(row + 1));
}

const Value& SheetNamed(const Value& book, const std::u16string& name) {
    for (const Value& sheet : book["sheets"].Items)
        if (sheet["name"].Text == name) return sheet;
    throw std::runtime_error("no sheet " + Narrow(name));
}

struct TPictureFile {
    const char* Name;
    bool KeepsPictures;  // as the first writer stored them: type and bytes
};

class InspectPictures : public ::testing::TestWithParam<TPictureFile> {};

}  // namespace

TEST_P(InspectPictures, EachPictureTheFileWasMadeWithAtItsCell) {
    const std::string base = DataPath(std::string("corpus/objects/") + GetParam().Name);
    const Value made = minijson::ReadFile(base + ".objects.json");
    const Value book = Inspect(base + ".xls");
    size_t listed = 0;
    for (const Value& sheet : book["sheets"].Items) listed += sheet["pictures"].Items.size();
    EXPECT_EQ(listed, made["pictures"].Items.size()) << "no other pictures";
    for (const Value& wanted : made["pictures"].Items) {
        const std::u16string cell = CellName(wanted["row"].Int(), wanted["col"].Int());
        SCOPED_TRACE(Narrow(cell));
        const Value& pictures = SheetNamed(book, wanted["sheet"].Text)["pictures"];
        const Value* found = nullptr;
        for (const Value& p : pictures.Items)
            if (p["from"].Text == cell) found = &p;
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE((*found)["to"].Text.empty());
        if (wanted.Has("width")) {
            EXPECT_EQ((*found)["width"].Int(), wanted["width"].Int());
            EXPECT_EQ((*found)["height"].Int(), wanted["height"].Int());
        }
        if (!GetParam().KeepsPictures) continue;
        EXPECT_EQ((*found)["type"].Text, wanted["type"].Text);
        EXPECT_EQ(Narrow((*found)["md5"].Text), Md5Of(PictureFile(wanted["type"].Text)));
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, InspectPictures,
                         ::testing::Values(TPictureFile{"objects-libreoffice", true},
                                           TPictureFile{"objects-libreoffice-gnumeric", true},
                                           TPictureFile{"objects-writeexcel", true},
                                           TPictureFile{"objects-writeexcel-gnumeric", false},
                                           TPictureFile{"objects-writeexcel-libreoffice", false}),
                         [](const ::testing::TestParamInfo<TPictureFile>& info) {
                             return testsupport::TestNameOf(info.param.Name);
                         });

// A picture and a comment added to the first sheet of a workbook without
// pictures and of one with some: the picture comes last, from the cell at
// its own size, with the file's bytes, and the other objects stay.
TEST(CopyPicture, APictureAndACommentJoinWhatTheWorkbookHas) {
    const std::string jpeg = DataPath("corpus/objects/picture.jpg");
    for (const std::string& input : {CorpusFile("xlwt", ".xls"), DataPath("corpus/objects/objects-libreoffice.xls")}) {
        SCOPED_TRACE(input);
        TScratch scratch;
        const std::string out = scratch.Path("out.xls");
        const TRun run = RunCli({"copy", input, out, "--picture", "J3=" + jpeg, "--comment", "J3=loads"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const Value before = Inspect(input)["sheets"][0];
        const Value after = Inspect(out)["sheets"][0];
        const size_t had = before["pictures"].Items.size();
        ASSERT_EQ(after["pictures"].Items.size(), had + 1);
        for (size_t i = 0; i < had; ++i) EXPECT_EQ(after["pictures"][i]["md5"].Text, before["pictures"][i]["md5"].Text);
        const Value& added = after["pictures"][had];
        EXPECT_EQ(added["from"].Text, u"J3");
        EXPECT_NE(added["to"].Text, u"J3") << "120 x 80 pixels reach past the cell";
        EXPECT_EQ(added["type"].Text, u"jpeg");
        EXPECT_EQ(added["width"].Int(), 120);
        EXPECT_EQ(added["height"].Int(), 80);
        EXPECT_EQ(Narrow(added["md5"].Text), Md5Of(jpeg));
        EXPECT_EQ(after["comments"].Items.size(), before["comments"].Items.size() + 1);
    }
}

TEST(CopyPicture, AFileThatIsNoPictureIsRefusedAndNothingIsWritten) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    const std::string input = CorpusFile("xlwt", ".xls");
    const std::string text = DataPath("corpus/objects/objects-libreoffice.objects.json");
    const TRun run = RunCli({"copy", input, out, "--picture", "B2=" + text});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tower2pad-cli: " + input + ": --picture B2=" + text + ": " + text +
                           " is not a PNG, JPEG or BMP file\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    for (const char* wrong : {"B2", "B0=x.png", "B2="}) {
        SCOPED_TRACE(wrong);
        const TRun usage = RunCli({"copy", input, out, "--picture", wrong});
        EXPECT_EQ(usage.Status, 2);
        EXPECT_NE(usage.Err.find("--picture"), std::string::npos) << usage.Err;
    }
}

TEST(CopyPicture, TheHelpOfCopyAndInspectTellsOfPictures) {
    const TRun copy = RunCli({"copy", "--help"});
    EXPECT_NE(copy.Out.find("--picture CELL=FILE"), std::string::npos);
    EXPECT_NE(copy.Out.find("[--picture CELL=FILE]..."), std::string::npos);
    const TRun inspect = RunCli({"inspect", "--help"});
    EXPECT_NE(inspect.Out.find("  pictures   every picture of the sheet"), std::string::npos);
}
