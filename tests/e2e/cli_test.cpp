// tower2pad-cli as a script sees it: help, exit statuses, messages on
// standard error, and an existing OUT replaced only with --force.
#include <filesystem>

#include "E2eSupport.h"
#include "TBridgeWorkbookIO.h"
#include "TConversion.h"

using namespace e2e;
using namespace tower2pad;

namespace {

// The readable input that the usage, overwrite and unwritable-output tests share, so that a
// failing run there is caused by the arguments or by OUT and not by the input. It is a corpus file
// and must stay unchanged: the test that writes over its own input first copies these bytes into
// its scratch folder.
const std::string Reactions = CorpusFile("writeexcel", ".xls");

}  // namespace

// Runs each help request and checks status 0, an empty standard error, the usage line and a set of
// phrases. The row with in.xls and --bogus shows that --help wins over the rest of the line: the
// unknown option brings no error, and the test never creates in.xls.
TEST(CliHelp, TheToolAndEachCommandExplainThemselvesOnStandardOutput) {
    const struct {
        std::vector<std::string> Args;
        const char* Usage;
        // Phrases looked for anywhere in the output, in no particular order, so the help can be
        // reworded around them. An empty list leaves just the usage line to check.
        std::vector<std::string> Mentions;
    } cases[] = {
        {{"--help"},
         "Usage: tower2pad-cli COMMAND",
         {"convert IN.xls OUT.xls", "show IN.xls", "inspect IN.xls", "copy IN.xls OUT.xls", "Exit status"}},
        {{"convert", "--help"},
         "Usage: tower2pad-cli convert IN.xls OUT.xls",
         {"--layout Y|X", "--sort", "--clean", "--replace FIND=REPLACEMENT", "--force",
          "Pad Expert - Y-[N=R3][Mx=M3][My=M2][Qx=R2][Qy=R1]", "Pad Expert - X-[N=R3][Mx=M2][My=M3][Qx=R1][Qy=R2]"}},
        {{"convert", "in.xls", "--bogus", "--help"}, "Usage: tower2pad-cli convert", {}},
        {{"show", "--help"}, "Usage: tower2pad-cli show IN.xls [--sheet N] [--formulas]", {"CR LF", "--formulas"}},
        {{"copy", "--help"},
         "Usage: tower2pad-cli copy IN.xls OUT.xls [--sheet N] [--set CELL=TEXT]...",
         {"--force", "A1 to IV65536", "12%", "3/15/2024", "=A1*2", "LC_ALL", "C.UTF-8", "mm/dd/yy", "hidden sheet",
          "temporary", "Exit status", "--link CELL=TARGET", "mailto:", "#Notes!A1"}},
        {{"inspect", "--help"},
         "Usage: tower2pad-cli inspect IN.xls",
         {"\"sheets\"", "\"names\"", "visible", "hidden", "very hidden", "worksheet", "chart sheet", "rows", "cols",
          "merged", "formulas", "\"error\"", "{=A1:A3*B1:B3}", "null", "Exit status", "hyperlinks", "\"tooltip\"",
          "\"local\""}},
    };
    for (const auto& c : cases) {
        // Needs at least one argument in each row. With a single one, the trace shows it twice, as
        // "--help --help".
        SCOPED_TRACE(c.Args[0] + " " + c.Args.back());
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        // A prefix check, so nothing may be printed ahead of the usage line.
        EXPECT_TRUE(run.Out.starts_with(c.Usage)) << run.Out;
        for (const std::string& m : c.Mentions) EXPECT_NE(run.Out.find(m), std::string::npos) << m;
    }
}

// Gives the tool one malformed command line after another and expects status 2, which sets these
// errors apart from the status 1 of files that cannot be read or written. The --set rows probe the
// edges of the cell range A1 to IV65536: IW1 is one column too far, B65537 one row too far.
TEST(CliUsage, AWrongCommandLineExitsWithTwoAndTouchesNoFile) {
    TScratch scratch;
    // Names a file that is never created. Its parent, the scratch folder, is what each row checks
    // for emptiness.
    const std::string out = scratch.Path("out.xls");
    const struct {
        // May be empty: the first row runs the tool with no command at all.
        std::vector<std::string> Args;
        // A part of the message, so a row may stop early, as "invalid cell B01" does. The cell is
        // quoted exactly as given before the equals sign: "=12" has an empty cell and leaves two
        // spaces in "invalid cell  in", and "B2 =1" keeps its trailing space.
        const char* Message;
        const char* Help;  // the help the message points to
    } cases[] = {
        {{}, "missing command", "tower2pad-cli --help"},
        {{"convrt", Reactions, out}, "unknown command convrt", "tower2pad-cli --help"},
        {{"convert"}, "missing IN.xls and OUT.xls", "tower2pad-cli convert --help"},
        {{"convert", Reactions}, "missing OUT.xls", "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "extra.xls"}, "unexpected argument extra.xls", "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "--layout", "Z"}, "unknown layout Z", "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "--layout"}, "option --layout needs a value", "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "--replace", "star"}, "--replace needs FIND=REPLACEMENT",
         "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "--replace", "=0"}, "--replace needs a text to find",
         "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "--sort=yes"}, "option --sort takes no value", "tower2pad-cli convert --help"},
        {{"convert", Reactions, out, "--sheet", "2"}, "unknown option --sheet", "tower2pad-cli convert --help"},
        {{"convert", Reactions, "out\xff.xls"}, "not valid UTF-8", "tower2pad-cli convert --help"},
        {{"show"}, "missing IN.xls", "tower2pad-cli show --help"},
        {{"show", Reactions, "--sheet", "0"}, "invalid sheet number 0", "tower2pad-cli show --help"},
        {{"show", Reactions, "--sheet", "2x"}, "invalid sheet number 2x", "tower2pad-cli show --help"},
        {{"show", Reactions, out}, "unexpected argument", "tower2pad-cli show --help"},
        {{"show", Reactions, "--force"}, "unknown option --force", "tower2pad-cli show --help"},
        {{"show", Reactions, "--formulas=yes"}, "option --formulas takes no value", "tower2pad-cli show --help"},
        {{"inspect"}, "missing IN.xls", "tower2pad-cli inspect --help"},
        {{"copy"}, "missing IN.xls and OUT.xls", "tower2pad-cli copy --help"},
        {{"copy", Reactions}, "missing OUT.xls", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "extra.xls"}, "unexpected argument extra.xls", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--sheet", "0"}, "invalid sheet number 0", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set"}, "option --set needs a value", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B2"}, "--set needs CELL=TEXT, not B2", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "=12"}, "invalid cell  in --set =12", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B0=1"}, "invalid cell B0 in --set B0=1", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B01=1"}, "invalid cell B01", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B65537=1"}, "invalid cell B65537", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "IW1=1"}, "invalid cell IW1", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "AAA1=1"}, "invalid cell AAA1", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "$B$2=1"}, "invalid cell $B$2", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B=1"}, "invalid cell B in", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "12=1"}, "invalid cell 12 in", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B2 =1"}, "invalid cell B2  in", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--set", "B2=\xff"}, "not valid UTF-8", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--layout", "Y"}, "unknown option --layout", "tower2pad-cli copy --help"},
        {{"copy", Reactions, out, "--force=yes"}, "option --force takes no value", "tower2pad-cli copy --help"},
        {{"inspect", Reactions, out}, "unexpected argument", "tower2pad-cli inspect --help"},
        {{"inspect", Reactions, "--sheet", "1"}, "unknown option --sheet", "tower2pad-cli inspect --help"},
        {{"inspect", "in\xff.xls"}, "not valid UTF-8", "tower2pad-cli inspect --help"},
    };
    for (const auto& c : cases) {
        // Traces the message and not the arguments, because the first row has no Args[0] to print.
        SCOPED_TRACE(c.Message);
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("tower2pad-cli: ")) << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        // The closing hint depends on how far the command line was understood: "convrt" leads to
        // the general help, while a bad option of copy leads to "Try 'tower2pad-cli copy --help'."
        EXPECT_NE(run.Err.find(std::string("Try '") + c.Help + "'."), std::string::npos) << run.Err;
        // Looks at the whole folder and not just at out.xls, so a temporary file left under
        // another name fails the test too.
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(out).parent_path()));
    }
}

// A file that cannot be loaded: "tower2pad-cli: FILE: MESSAGE", FILE as
// given and MESSAGE the engine's (the system's reason for a missing file).
TEST(CliFailures, AFileThatCannotBeLoadedExitsWithOneNamingTheFile) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    const struct {
        std::string In;
        // The text between "FILE: " and the line end. It is compared in full, so a change of
        // wording has to be made here as well.
        const char* Message;
    } cases[] = {
        {scratch.Path("missing.xls"), "No such file or directory"},
        {"no-such-folder/missing.xls", "No such file or directory"},  // relative, as typed
        // Excel 95 keeps its workbook in a stream named "Book"; the container
        // reader has no file name to put in its message.
        {DataPath("corpus/excel/AuthorK95.xls"), "The file \"\" is invalid"},
        {DataPath("e2e/truncated-reactions.xls"), "Error reading Excel records. File invalid"},
        {DataPath("e2e/text-saved-as.xls"), "The file \"\" is invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        // The whole of standard error, for instance "tower2pad-cli: no-such-folder/missing.xls: No
        // such file or directory" and a line end. The four commands below must all print exactly
        // this.
        const std::string expected = "tower2pad-cli: " + c.In + ": " + c.Message + "\n";
        // The option is a valid one, as is --set for copy below, so the run gets past the command
        // line and fails on loading, with status 1 and not 2.
        const TRun convert = RunCli({"convert", c.In, out, "--clean"});
        EXPECT_EQ(convert.Status, 1);
        EXPECT_EQ(convert.Out, "");
        EXPECT_EQ(convert.Err, expected);
        // An empty name gives the scratch folder itself. It must hold nothing, neither OUT nor a
        // partly written file.
        EXPECT_TRUE(std::filesystem::is_empty(scratch.Path("")));
        const TRun copy = RunCli({"copy", c.In, out, "--set", "A1=1"});
        EXPECT_EQ(copy.Status, 1);
        EXPECT_EQ(copy.Out, "");
        EXPECT_EQ(copy.Err, expected);
        EXPECT_TRUE(std::filesystem::is_empty(scratch.Path("")));
        // These two commands take no OUT, so there is no folder to check after them.
        for (const char* command : {"show", "inspect"}) {
            const TRun run = RunCli({command, c.In});
            EXPECT_EQ(run.Status, 1) << command;
            EXPECT_EQ(run.Out, "") << command;
            EXPECT_EQ(run.Err, expected) << command;
        }
    }
    // The engine's own message, which the window shows as well.
    EXPECT_EQ(LoadMessage(DataPath("corpus/excel/AuthorK95.xls")), "The file \"\" is invalid");
    // The same wording as in the table above; the two have to change together.
    EXPECT_EQ(LoadMessage(DataPath("e2e/truncated-reactions.xls")), "Error reading Excel records. File invalid");
}

// Runs the same conversion over an existing file without and then with --force, so the flag alone
// accounts for the different outcome, and finally converts a file onto itself.
TEST(CliOverwrite, AnExistingOutputIsKeptUnlessForced) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    // Plain text that no conversion would produce, so the comparison after the refusal shows
    // whether OUT was touched.
    WriteBytes(out, "an older load table");
    const TRun refused = RunCli({"convert", Reactions, out, "--clean"});
    // Status 1 and not 2: the command line is well formed, and it is the state of the disk that
    // stops the run.
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "tower2pad-cli: " + out + ": already exists; --force replaces it\n");
    EXPECT_EQ(ReadBytes(out), "an older load table");
    // Counts the entries of the folder, with {} as the end iterator. The one entry is out.xls.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("")), {}), 1);  // no leftovers

    const TRun forced = RunCli({"convert", Reactions, out, "--clean", "--force"});
    // Stops the test here on failure, since the file would then still hold the old text and could
    // not be read as a workbook.
    ASSERT_EQ(forced.Status, 0) << forced.Err;
    // Expects layout Y although no --layout was given, so this also pins the default.
    ExpectConvertedAndCleaned(ReadWithXlrd(out), TCorpusSheet("writeexcel"), LayoutY);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("")), {}), 1);

    // Forcing over the input itself reads it before writing.
    const std::string self = scratch.Path("self.xls");
    // Works on a copy, because the forced run replaces its input.
    WriteBytes(self, ReadBytes(Reactions));
    ASSERT_EQ(RunCli({"convert", self, self, "--force"}).Status, 0);
    // at() throws if the cell is missing, so an output that lost its contents fails here as well.
    EXPECT_EQ(ReadWithXlrd(self).Cells.at({1, 1}).Text, u"R3");
}

// OUT that cannot be created, even by root: in a folder that does not
// exist, or below a regular file. The message names OUT, not the temporary
// file the save writes first, and nothing is left behind.
TEST(CliFailures, AnOutputThatCannotBeWrittenExitsWithOneNamingIt) {
    TScratch scratch;
    // Serves twice: as the regular file that "plain/out.xls" tries to use as a folder, and as the
    // single entry the folder may hold afterwards.
    WriteBytes(scratch.Path("plain"), "a file, not a folder");
    const struct {
        std::string Out;
        const char* Message;
    } cases[] = {
        {scratch.Path("no-such-folder/out.xls"), "No such file or directory"},
        {scratch.Path("plain/out.xls"), "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Out);
        // Just the commands that write an OUT.
        for (const std::string command : {"convert", "copy"}) {
            const TRun run = RunCli({command, Reactions, c.Out});
            EXPECT_EQ(run.Status, 1) << command;
            EXPECT_EQ(run.Out, "") << command;
            EXPECT_EQ(run.Err, "tower2pad-cli: " + c.Out + ": " + c.Message + "\n") << command;
            // Still one entry, the file "plain". A count of two would mean a leftover temporary
            // file or that "no-such-folder" had been created.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("")), {}), 1) << command;
            EXPECT_EQ(ReadBytes(scratch.Path("plain")), "a file, not a folder");
        }
    }
}
