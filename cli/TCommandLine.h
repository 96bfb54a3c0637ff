// The command line of tower2pad-cli: its commands, their options and the
// help texts.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "TConversion.h"
#include "TCopyJob.h"
#include "TTextReplace.h"

namespace tower2pad::cli {

inline constexpr char ProgramName[] = "tower2pad-cli";

// A command line that names no valid job; Command is the command it was
// meant for ("" for the tool itself), so that the right help can be named.
class EUsage : public std::runtime_error {
public:
    EUsage(std::string command, const std::string& message)
        : std::runtime_error(message), FCommand(std::move(command)) {}
    const std::string& Command() const { return FCommand; }

private:
    std::string FCommand;
};

// `convert IN OUT`: Load, Sort when asked, Convert, the replacements in
// their order, Save.
struct TConvertJob {
    std::u16string Input;
    std::u16string Output;
    int Layout = DefaultLayoutIndex;
    bool Sort = false;
    std::vector<TReplaceText> Replacements;
    bool Force = false;
};

// `show IN`: the table a sheet of IN gives; with Formulas, formula cells
// show their formula texts instead of their results.
struct TShowJob {
    std::u16string Input;
    int Sheet = 1;
    bool Formulas = false;
};

// `inspect IN`: what the engine reads of IN, as JSON.
struct TInspectJob {
    std::u16string Input;
};

// `copy IN OUT` is TCopyJob (TCopyJob.h).

// `--help`, on the tool or on a command: Text is what to print.
struct THelp {
    std::string Text;
};

using TCommand = std::variant<THelp, TConvertJob, TShowJob, TInspectJob, TCopyJob>;

// The command named by the arguments after the program name; raises
// EUsage for anything else.
TCommand ParseCommandLine(std::span<const std::string> args);

std::string ToolHelp();
std::string ConvertHelp();
std::string ShowHelp();
std::string InspectHelp();
std::string CopyHelp();

}  // namespace tower2pad::cli
