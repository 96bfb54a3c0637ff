// tower2pad-cli: the converter without a window, for batches and scripts.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "TBatchJobs.h"
#include "TCommandLine.h"
#include "TCopyJob.h"
#include "TWorkbookReport.h"
#include "zozUCoreMessages.h"

using namespace tower2pad;
using namespace tower2pad::cli;

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;  // a file could not be read or written
// The command line was refused by ParseCommandLine, so no job was started.
constexpr int ExitUsage = 2;

// Goes to stderr so that JSON or other output piped from stdout stays free of messages.
void Report(const std::string& message) { std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str()); }

// The flush is part of the test: fwrite may only fill the buffer, and a full disk would then show
// up too late to change the exit code.
bool Print(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

int Run(const TCommand& command) {
    TBridgeWorkbookIO workbooks;
    if (const auto* help = std::get_if<THelp>(&command)) {
        if (Print(stdout, help->Text)) return ExitSuccess;
    } else if (const auto* convert = std::get_if<TConvertJob>(&command)) {
        RunConvert(*convert, workbooks);
        return ExitSuccess;
    } else if (const auto* copy = std::get_if<TCopyJob>(&command)) {
        RunCopy(*copy);
        return ExitSuccess;
    } else if (const auto* show = std::get_if<TShowJob>(&command)) {
        // An else-if chain ending in std::get: a command type added to TCommand without its own
        // branch would throw std::bad_variant_access there.
        if (WriteShowText(stdout, *show, workbooks)) return ExitSuccess;
    } else if (Print(stdout, InspectText(std::get<TInspectJob>(command)))) {
        return ExitSuccess;
    }
    // Reached only when writing output returned false; convert and copy return above or throw to
    // main.
    Report("cannot write to standard output");
    return ExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TCommand command;
    try {
        command = ParseCommandLine(args);
    } catch (const EUsage& e) {
        Report(e.what());
        // The blank belongs to the optional part, giving 'PROGRAM copy --help' with a command and
        // 'PROGRAM --help' without.
        const std::string help = e.Command().empty() ? std::string() : " " + e.Command();
        std::fprintf(stderr, "Try '%s%s --help'.\n", ProgramName, help.c_str());
        return ExitUsage;
    }
    try {
        return Run(command);
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report("unknown failure");
    }
    return ExitFailure;
}
