// The template as independent readers see it (python3-xlrd, python3-olefile),
// and the generator reproducing the committed file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MiniJson.h"
#include "TemplateTestUtil.h"

using namespace templatetest;

namespace {

// The embedded bytes written to a temporary file, removed on destruction.
class TemplateOnDisk {
public:
    // The file exists as soon as the object does, so a peer script can be given Path() straight
    // away. FPath keeps the name for the destructor.
    TemplateOnDisk() : FPath(TempPath("template.xls")) { WriteBytes(FPath, EmbeddedBytes()); }
    ~TemplateOnDisk() { std::filesystem::remove(FPath); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Runs a Python reader on the embedded template and parses what it prints as JSON. The checks here
// are EXPECTs because ASSERT macros need a void function, so parsing is attempted even after a
// failed run.
minijson::Value RunPeer(const std::string& script) {
    // Must live until the script has finished, since its destructor deletes the file. The result
    // is parsed from the captured output and doesn't need the file any more.
    const TemplateOnDisk file;
    const TCommandResult run = RunPeerScript("tests/template/" + script, {file.Path()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Output on the error stream fails the test even when the exit status is 0, so a reader's
    // warnings about the file don't go unnoticed.
    EXPECT_EQ(run.Err, "") << "the peer reported problems";
    return minijson::Parse(run.Out);
}

}  // namespace

TEST(TemplatePeers, XlrdOpensOneEmptySheetWithArialTenAndTwentyOneFormats) {
    const minijson::Value book = RunPeer("xlrd_peer.py");
    // xlrd reports BIFF8 as 80. Code page 1200 is UTF-16, and date mode 0 is the 1900 date system.
    EXPECT_EQ(book["biff_version"].Number, 80);
    EXPECT_EQ(book["codepage"].Number, 1200);
    EXPECT_EQ(book["datemode"].Number, 0);
    // The same pair, 1 and 598, that the workbook stream test reads from the COUNTRY record.
    ASSERT_EQ(book["countries"].Items.size(), 2u);
    EXPECT_EQ(book["countries"][0].Number, 1);
    EXPECT_EQ(book["countries"][1].Number, 598);

    ASSERT_EQ(book["sheets"].Items.size(), 1u);
    const minijson::Value& sheet = book["sheets"][0];
    EXPECT_EQ(sheet["name"].Text, u"Sheet1");
    EXPECT_EQ(sheet["nrows"].Number, 0);
    EXPECT_EQ(sheet["ncols"].Number, 0);
    EXPECT_EQ(sheet["visibility"].Number, 0);
    EXPECT_EQ(sheet["default_row_height"].Number, 255);
    EXPECT_EQ(sheet["defcolwidth"].Number, 8);
    struct Flag {
        const char* Name;
        double Expected;
    };
    // Just the first element names its type, and the type of the whole list is deduced from it.
    // The values agree with the WINDOW2 options 0x02B6: the bits for grid lines, headers, zeros,
    // automatic grid colour, outline symbols and selection are set, those for formulas and
    // page-break preview are not.
    for (const Flag& f : {Flag{"show_grid_lines", 1}, {"show_sheet_headers", 1}, {"show_zero_values", 1},
                          {"show_formulas", 0}, {"automatic_grid_line_colour", 1}, {"show_outline_symbols", 1},
                          {"sheet_selected", 1}, {"show_in_page_break_preview", 0}, {"gridline_colour_index", 64}})
        EXPECT_EQ(sheet[f.Name].Number, f.Expected) << f.Name;

    ASSERT_EQ(book["fonts"].Items.size(), 4u);
    const minijson::Value& standard = book["fonts"][0];
    EXPECT_EQ(standard["name"].Text, u"Arial");
    // Heights are in twips, twenty to a point, so 200 is ten points.
    EXPECT_EQ(standard["height"].Number, 200);
    EXPECT_EQ(standard["weight"].Number, 400);
    EXPECT_EQ(standard["colour_index"].Number, 0x7FFF);

    const minijson::Value& xfs = book["xfs"];
    ASSERT_EQ(xfs.Items.size(), 21u);
    // XF 15 is the default cell format, the one entry of the 21 that is not a style. Its parent is
    // the Normal style, XF 0.
    const minijson::Value& normalCell = xfs[15];
    EXPECT_EQ(normalCell["is_style"].Number, 0);
    EXPECT_EQ(normalCell["parent"].Number, 0);
    EXPECT_EQ(normalCell["font"].Number, 0);
    EXPECT_EQ(normalCell["format"].Number, 0);
    EXPECT_EQ(normalCell["locked"].Number, 1);
    for (const minijson::Value& xf : xfs.Items) {
        EXPECT_EQ(xf["vert_align"].Number, 2) << "bottom";
        for (const minijson::Value& border : xf["borders"].Items) EXPECT_EQ(border.Number, 0);
        // Colour numbers 64 and 65 are the system foreground and background, the same two values
        // the XF records hold in bytes 18 and 19.
        EXPECT_EQ(xf["fill"][0].Number, 64);
        EXPECT_EQ(xf["fill"][1].Number, 65);
    }

    // These are the indexes of the FORMAT records in file order. Each item of the list has its
    // index first, so the loop compares element 0.
    const double formatKeys[] = {5, 6, 7, 8, 41, 42, 43, 44};
    ASSERT_EQ(book["formats"].Items.size(), std::size(formatKeys));
    for (size_t i = 0; i < std::size(formatKeys); ++i) EXPECT_EQ(book["formats"][i][0].Number, formatKeys[i]);

    struct Style {
        const char* Name;
        double Xf;
    };
    const minijson::Value& styles = book["styles"];
    // Checking the count as well catches a style too many, which the loop over the expected names
    // would not see.
    EXPECT_EQ(styles.Members.size(), 6u);
    for (const Style& s : {Style{"Normal", 0}, {"Comma", 16}, {"Comma [0]", 17}, {"Currency", 18},
                           {"Currency [0]", 19}, {"Percent", 20}}) {
        EXPECT_EQ(styles[s.Name][0].Number, 1) << s.Name << " is built in";
        // The XF numbers are those of the STYLE records: Normal uses XF 0 and the number styles
        // use 16 to 20.
        EXPECT_EQ(styles[s.Name][1].Number, s.Xf) << s.Name;
    }
}

TEST(TemplatePeers, OlefileListsTheThreeStreamsAndReadsTheMetadata) {
    const minijson::Value ole = RunPeer("olefile_peer.py");
    const minijson::Value& streams = ole["streams"];
    EXPECT_EQ(streams.Members.size(), 3u);
    // The last literal is split so that the D of Document doesn't become part of the \x05 escape.
    for (const char* name : {"Workbook", "\x05SummaryInformation", "\x05" "DocumentSummaryInformation"})
        EXPECT_EQ(streams[name].Number, 4096) << name;
    EXPECT_EQ(ole["root_clsid"].Text, u"00020820-0000-0000-C000-000000000046");
    // One code page comes from each of the two property sets, and both must be 1252.
    EXPECT_EQ(ole["codepage"].Number, 1252);
    EXPECT_EQ(ole["codepage_doc"].Number, 1252);
    for (const char* text : {"author", "last_saved_by", "creating_application", "company"}) {
        // Checks the kind first, so that a null or a number is told apart from an empty string.
        EXPECT_EQ(ole[text].Type, minijson::Value::Kind::String) << text;
        EXPECT_FALSE(ole[text].Text.empty()) << text;
    }
    for (const char* time : {"create_time", "last_saved_time"})
        EXPECT_EQ(ole[time].Type, minijson::Value::Kind::String) << time << " is a readable time";
    EXPECT_EQ(ole["version"].Type, minijson::Value::Kind::Number);
}

TEST(TemplateGenerator, ReproducesTheCommittedFileByteForByte) {
    const std::string out = TempPath("generated.xls");
    const TCommandResult run = RunPeerScript("tools/make-template.py", {out});
    // Fatal, because without a successful run there is no generated file to read.
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<uint8_t> generated = ReadBytes(out);
    // Deleted before the comparisons, so a mismatch leaves no file behind.
    std::filesystem::remove(out);
    EXPECT_EQ(generated.size(), kTemplateSize);
    // Together with the test that compares the embedded bytes to the committed file, this ties
    // generator, resource and build to the same bytes.
    EXPECT_TRUE(generated == ReadBytes(CommittedTemplatePath()))
        << "tools/make-template.py and resources/ZOZXLSEMPTYSHEET.xls disagree: regenerate the resource";
}
