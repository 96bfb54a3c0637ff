#include "TCommandLine.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "zozUCoreMessages.h"

namespace tower2pad::cli {

namespace {

constexpr std::string_view HelpOption = "--help";

// One option of a command: its name and what its value (or its mere
// presence, for a switch) does to the job.
struct TOption {
    std::string_view Name;
    bool TakesValue;
    std::function<void(const std::string& value)> Apply;
};

std::string Utf8(std::u16string_view text) { return zoz::ToUtf8(text); }

// An argument as the engine's wide text. Bytes that are no valid UTF-8
// would turn into other characters (a file name into the name of another
// file), so they are refused.
std::u16string WideArgument(const std::string& command, const std::string& value) {
    std::u16string wide = zoz::FromUtf8(value);
    if (zoz::ToUtf8(wide) != value) throw EUsage(command, "not valid UTF-8: " + value);
    return wide;
}

bool AsksForHelp(std::span<const std::string> args) {
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    return std::find(args.begin(), end, std::string(HelpOption)) != end;
}

// Applies the options and returns the other arguments in their order.
// Options take their value from "--name=value" or from the next argument;
// "--" ends the options.
std::vector<std::string> ReadArguments(const std::string& command, std::span<const std::string> args,
                                       std::span<const TOption> options) {
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            positionals.insert(positionals.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            positionals.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const auto option = std::find_if(options.begin(), options.end(), [&](const TOption& o) { return o.Name == name; });
        if (option == options.end()) throw EUsage(command, "unknown option " + std::string(name));
        if (!option->TakesValue) {
            if (equals != std::string::npos) throw EUsage(command, "option " + std::string(name) + " takes no value");
            option->Apply({});
        } else if (equals != std::string::npos) {
            option->Apply(arg.substr(equals + 1));
        } else {
            if (i + 1 >= args.size()) throw EUsage(command, "option " + std::string(name) + " needs a value");
            option->Apply(args[++i]);
        }
    }
    return positionals;
}

void ExpectArguments(const std::string& command, const std::vector<std::string>& positionals, std::size_t count,
                     const char* what) {
    if (positionals.size() < count) throw EUsage(command, std::string("missing ") + what);
    if (positionals.size() > count) throw EUsage(command, "unexpected argument " + positionals[count]);
}

int LayoutArgument(const std::string& value) {
    if (value == "Y") return 0;
    if (value == "X") return 1;
    throw EUsage("convert", "unknown layout " + value + " (Y or X)");
}

TReplaceText ReplaceArgument(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) throw EUsage("convert", "--replace needs FIND=REPLACEMENT, not " + value);
    if (equals == 0) throw EUsage("convert", "--replace needs a text to find: " + value);
    return {WideArgument("convert", value.substr(0, equals)), WideArgument("convert", value.substr(equals + 1)),
            TSearchOptions{}};
}

int SheetArgument(const std::string& value) {
    int sheet = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, sheet);
    if (error != std::errc() || ptr != end || sheet < 1) throw EUsage("show", "invalid sheet number " + value);
    return sheet;
}

TCommand ParseConvert(std::span<const std::string> args) {
    if (AsksForHelp(args)) return THelp{ConvertHelp()};
    TConvertJob job;
    const TOption options[] = {
        {"--layout", true, [&](const std::string& v) { job.Layout = LayoutArgument(v); }},
        {"--sort", false, [&](const std::string&) { job.Sort = true; }},
        {"--clean", false,
         [&](const std::string&) {
             for (const TReplacePreset& p : CleaningReplacements)
                 job.Replacements.push_back({std::u16string(p.Find), std::u16string(p.Replacement), TSearchOptions{}});
         }},
        {"--replace", true, [&](const std::string& v) { job.Replacements.push_back(ReplaceArgument(v)); }},
        {"--force", false, [&](const std::string&) { job.Force = true; }},
    };
    const std::vector<std::string> files = ReadArguments("convert", args, options);
    ExpectArguments("convert", files, 2, files.empty() ? "IN.xls and OUT.xls" : "OUT.xls");
    job.Input = WideArgument("convert", files[0]);
    job.Output = WideArgument("convert", files[1]);
    return job;
}

TCommand ParseShow(std::span<const std::string> args) {
    if (AsksForHelp(args)) return THelp{ShowHelp()};
    TShowJob job;
    const TOption options[] = {
        {"--sheet", true, [&](const std::string& v) { job.Sheet = SheetArgument(v); }},
        {"--formulas", false, [&](const std::string&) { job.Formulas = true; }},
    };
    const std::vector<std::string> files = ReadArguments("show", args, options);
    ExpectArguments("show", files, 1, "IN.xls");
    job.Input = WideArgument("show", files[0]);
    return job;
}

TCommand ParseInspect(std::span<const std::string> args) {
    if (AsksForHelp(args)) return THelp{InspectHelp()};
    const std::vector<std::string> files = ReadArguments("inspect", args, {});
    ExpectArguments("inspect", files, 1, "IN.xls");
    return TInspectJob{WideArgument("inspect", files[0])};
}

}  // namespace

TCommand ParseCommandLine(std::span<const std::string> args) {
    if (args.empty()) throw EUsage("", "missing command");
    const std::string& command = args[0];
    const std::span<const std::string> rest = args.subspan(1);
    if (command == HelpOption) return THelp{ToolHelp()};
    if (command == "convert") return ParseConvert(rest);
    if (command == "show") return ParseShow(rest);
    if (command == "inspect") return ParseInspect(rest);
    throw EUsage("", "unknown command " + command);
}

std::string ToolHelp() {
    return std::string("Usage: ") + ProgramName +
           " COMMAND [OPTIONS]\n"
           "Rearranges the support-reaction tables that Radimpex Tower exports into the\n"
           "load tables of Pad Expert, without a window.\n"
           "\n"
           "Commands:\n"
           "  convert IN.xls OUT.xls   convert a workbook and save the load table\n"
           "  show IN.xls              print the table a workbook loads as\n"
           "  inspect IN.xls           print what the engine reads of a workbook, as JSON\n"
           "\n"
           "Run '" +
           ProgramName +
           " COMMAND --help' for the options of a command.\n"
           "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on\n"
           "a wrong command line. Messages go to standard error.\n";
}

std::string ConvertHelp() {
    return std::string("Usage: ") + ProgramName +
           " convert IN.xls OUT.xls [--layout Y|X] [--sort] [--clean]\n"
           "                     [--replace FIND=REPLACEMENT]... [--force]\n"
           "Loads the first sheet of IN.xls, converts its columns into the load table\n"
           "and saves that table as OUT.xls, as the window's Load, Sort, Convert, Remove\n"
           "and Save commands do.\n"
           "\n"
           "  --layout Y|X     the column layout:\n"
           "                     Y  " +
           Utf8(ConversionLayouts[0].Caption) +
           " (the default)\n"
           "                     X  " +
           Utf8(ConversionLayouts[1].Caption) +
           "\n"
           "  --sort           sort the loaded rows by their first column before converting\n"
           "  --replace FIND=REPLACEMENT\n"
           "                   replace FIND by REPLACEMENT, without regard to case, in every\n"
           "                   cell outside the header rows and column; may be repeated and\n"
           "                   runs in the order given\n"
           "  --clean          the window's three Remove commands: --replace '*=0'\n"
           "                   --replace '|-=' --replace '|='\n"
           "  --force          replace OUT.xls when it exists (otherwise it is left alone)\n"
           "  --help           show this text\n";
}

std::string ShowHelp() {
    return std::string("Usage: ") + ProgramName +
           " show IN.xls [--sheet N] [--formulas]\n"
           "Prints the table that loading IN.xls gives, header rows and columns included,\n"
           "as UTF-8 text in the format of the window's Copy command: a TAB between the\n"
           "cells of a row and a CR LF after every row. A cell holding a line end, a TAB\n"
           "or a double quote is written in double quotes, with its double quotes doubled\n"
           "and each of its line ends written as one LF. A formula cell shows the result\n"
           "the file stores for it, as the window's Load command shows it.\n"
           "\n"
           "  --sheet N    the sheet to load, 1 for the first (the default)\n"
           "  --formulas   formula cells show their formula text (=A1+B1, {=A1:A3*B1:B3}\n"
           "               for an array formula) instead of their result, as the import\n"
           "               does when it takes formulas and cell properties along\n"
           "  --help       show this text\n";
}

std::string InspectHelp() {
    return std::string("Usage: ") + ProgramName +
           " inspect IN.xls\n"
           "Prints what the engine reads of IN.xls as one JSON object, UTF-8, indented\n"
           "by 2 spaces:\n"
           "\n"
           "  {\"sheets\": [{\"name\": \"Loads\", \"visible\": true, \"worksheet\": true,\n"
           "               \"rows\": 20, \"cols\": 10, \"merged\": [\"A1:H1\"],\n"
           "               \"formulas\": [{\"cell\": \"E1\", \"formula\": \"=A1+B1\"}]}],\n"
           "   \"names\": [{\"name\": \"Total\", \"sheet\": null, \"formula\": \"='Summary'!$A$1\"}]}\n"
           "\n"
           "\"sheets\" holds every sheet of the workbook in its order, chart sheets and\n"
           "other sheets without cells included:\n"
           "  name       the sheet's name\n"
           "  visible    true for a visible sheet; false for a hidden or a very hidden one\n"
           "  worksheet  true for a worksheet; false for a chart sheet or another kind of\n"
           "             sheet, whose rows and cols are 0 and whose lists are empty\n"
           "  rows       the used rows: the number of the last row that holds a cell or\n"
           "             has a row record (a height, a format, hidden), 0 for an empty sheet\n"
           "  cols       the used columns: the number of the last column that holds a cell\n"
           "             (1 for A), 0 for an empty sheet\n"
           "  merged     the merged ranges in the order the sheet stores them, each as\n"
           "             FIRST:LAST, also when it is one cell (\"A1:H1\", \"B2:B2\")\n"
           "  formulas   every formula cell, row by row and left to right: \"cell\" is its\n"
           "             address on its sheet (A1-style, no $), \"formula\" its text as the\n"
           "             engine decodes it (\"=SUM(A1:B2)\"; each cell of an array formula\n"
           "             as \"{=A1:A3*B1:B3}\", of a data table as \"{=TABLE($A$1,$B$1)}\")\n"
           "\"names\" holds the defined names in the order the workbook stores them:\n"
           "  name       the name; a built-in name by its name (Print_Area, Print_Titles)\n"
           "  sheet      the name of the sheet the name belongs to, null for a name of the\n"
           "             whole workbook\n"
           "  formula    what the name stands for (\"='Loads'!$A$1:$A$20\")\n"
           "A formula that cannot be decoded has \"error\", the engine's message, in place\n"
           "of \"formula\", and the rest is listed as usual.\n"
           "\n"
           "Exit status: 0 on success, 1 when IN.xls cannot be read (tower2pad-cli: IN.xls:\n"
           "MESSAGE on standard error), 2 on a wrong command line.\n"
           "\n"
           "  --help     show this text\n";
}

}  // namespace tower2pad::cli
