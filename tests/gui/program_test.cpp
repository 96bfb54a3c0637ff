// The program tower2pad as started from a shell: its command-line help
// without any display, and the title its window gets on a real X server.
#include <gtest/gtest.h>

#include <string>

#include "PeerScript.h"

namespace {

using testsupport::RunCommand;
using testsupport::ShellWord;

const std::string Program = TOWER2PAD_PROGRAM;

// The program run with no display at all, whatever the tests run under.
testsupport::TCommandResult RunWithoutDisplay(const std::string& option) {
    return RunCommand("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY " + ShellWord(Program) + " " + option);
}

bool Available(const char* tool) { return RunCommand(std::string("command -v ") + tool + " >/dev/null").Status == 0; }

TEST(Program, AnswersHelpAndVersionWithoutADisplay) {
    const testsupport::TCommandResult help = RunWithoutDisplay("--help");
    EXPECT_EQ(help.Status, 0) << help.Err;
    EXPECT_TRUE(help.Out.starts_with("Usage: " + Program + " [options] file.xls\n")) << help.Out;
    for (const char* mention : {"Radimpex Tower", "Pad Expert", "--screenshot <picture.png>", "--version"})
        EXPECT_NE(help.Out.find(mention), std::string::npos) << mention;
    EXPECT_EQ(help.Err, "");

    const testsupport::TCommandResult version = RunWithoutDisplay("--version");
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, "tower2pad " TOWER2PAD_VERSION "\n");
}

// The title the platform shows is the window's caption alone: nothing
// appended by the toolkit.
TEST(Program, TheWindowTitleOnTheDesktopIsTheCaption) {
    for (const char* tool : {"xvfb-run", "xwininfo", "xprop"})
        if (!Available(tool)) GTEST_SKIP() << tool << " is not installed";
    const testsupport::TCommandResult run = RunCommand(
        "xvfb-run -a sh " + ShellWord(testsupport::SourcePath("tests/gui/platform_title.sh")) + " " + ShellWord(Program));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Convert Table  - Radimpex Tower to Pad Expert\n");
}

}  // namespace
