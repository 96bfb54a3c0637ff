/*
 * Turns the tool's arguments into one job value or a help text, and throws EUsage for a command
 * line it cannot accept. ParseCommandLine picks a parser by the first argument; the parser lists
 * its options as callbacks that write into a local job. ReadArguments runs those callbacks in
 * command-line order and returns the remaining arguments, whose number is checked before they
 * become file names. No file is opened here, so a wrong command line fails before work starts. The
 * edit options of copy stand in one table that both the parser and the help text read.
 */
#include "TCommandLine.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <string_view>

#include "zozUCoreMessages.h"

namespace tower2pad::cli {

namespace {

// Compared as a whole argument. "--help=x" is therefore no request for help: ReadArguments cuts it
// at the "=" and refuses "--help" as an unknown option.
constexpr std::string_view HelpOption = "--help";

// One option of a command: its name and what its value (or its mere
// presence, for a switch) does to the job.
struct TOption {
    // Includes the leading dashes, as ReadArguments compares it with the argument up to its "=".
    // It is only a view, so the characters must outlive the option; here they are string literals.
    std::string_view Name;
    // Decides whether ReadArguments may consume the following argument. A switch never does, so
    // the argument after it is read on its own.
    bool TakesValue;
    // Runs while the arguments are still being read and may throw EUsage. A switch gets an empty
    // string. The callbacks hold references to the parser's local job, so an option must not
    // outlive the parser call that made it.
    std::function<void(const std::string& value)> Apply;
};

std::string Utf8(std::u16string_view text) { return zoz::ToUtf8(text); }

// An argument as the engine's wide text. Bytes that are no valid UTF-8
// would turn into other characters (a file name into the name of another
// file), so they are refused.
std::u16string WideArgument(const std::string& command, const std::string& value) {
    std::u16string wide = zoz::FromUtf8(value);
    // Decoding and encoding again must give back the very same bytes; a difference shows that
    // something was replaced or lost on the way. The message quotes the argument as it was typed,
    // not the altered text.
    if (zoz::ToUtf8(wide) != value) throw EUsage(command, "not valid UTF-8: " + value);
    return wide;
}

// The parsers call this before they read an option, so a request for help wins over mistakes
// elsewhere on the line. It looks at each argument up to the first "--" without knowing which are
// option values: "--set --help" shows the help, while "-- --help" leaves a file named "--help".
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
        // The "--" itself is dropped, and what follows is taken unread, which is how a file name
        // starting with a dash can be given. An option before it that still waits for its value
        // takes the "--" as that value, because the step to the next argument happens further
        // down.
        if (arg == "--") {
            positionals.insert(positionals.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        // A lone "-" and an empty argument count as positionals. Anything longer that starts with
        // a dash must be a known option, so "-x" is refused rather than taken for a file name.
        if (arg.size() < 2 || arg[0] != '-') {
            positionals.push_back(arg);
            continue;
        }
        // Only the first "=" separates name and value: "--set=B3=12" gives the name "--set" and
        // the value "B3=12". Without one, equals is npos and substr keeps the whole argument as
        // the name.
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const auto option = std::find_if(options.begin(), options.end(), [&](const TOption& o) { return o.Name == name; });
        if (option == options.end()) throw EUsage(command, "unknown option " + std::string(name));
        if (!option->TakesValue) {
            // Tests for the "=" and not for a text behind it, so "--force=" is refused as well.
            if (equals != std::string::npos) throw EUsage(command, "option " + std::string(name) + " takes no value");
            option->Apply({});
        } else if (equals != std::string::npos) {
            // The value may be empty here, as in "--comment="; whether that is acceptable is left
            // to the option's callback.
            option->Apply(arg.substr(equals + 1));
        } else {
            if (i + 1 >= args.size()) throw EUsage(command, "option " + std::string(name) + " needs a value");
            // Takes the next argument whatever it looks like, even one starting with a dash, and
            // moves i on so that the loop does not read it a second time. This is what lets a
            // value such as "-=x" be given after a blank.
            option->Apply(args[++i]);
        }
    }
    return positionals;
}

// Throws unless there are exactly count arguments, so the callers may index the vector afterwards
// without a check of their own. The text in what names the files still missing; the callers with
// two files choose it by whether the first one was given.
void ExpectArguments(const std::string& command, const std::vector<std::string>& positionals, std::size_t count,
                     const char* what) {
    if (positionals.size() < count) throw EUsage(command, std::string("missing ") + what);
    // The element at index count is the first surplus one, and it exists because the size is
    // larger than count. With two files wanted, "a.xls b.xls c.xls" reports c.xls.
    if (positionals.size() > count) throw EUsage(command, "unexpected argument " + positionals[count]);
}

// The result is an index into ConversionLayouts, the order in which ConvertHelp prints the
// captions, and RunConvert casts it to TLayoutIndex. Changing that order means changing this
// function and the help together. The letters are case-sensitive: "y" is refused.
int LayoutArgument(const std::string& value) {
    if (value == "Y") return 0;
    if (value == "X") return 1;
    throw EUsage("convert", "unknown layout " + value + " (Y or X)");
}

// Splits at the first "=", so the text to find cannot hold one but the replacement can: "a=b=c"
// replaces "a" by "b=c". An empty replacement is allowed and removes what is found, as in "|=",
// while an empty text to find is refused. Cutting the bytes before decoding is sound, as "=" never
// occurs inside a longer UTF-8 sequence.
TReplaceText ReplaceArgument(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) throw EUsage("convert", "--replace needs FIND=REPLACEMENT, not " + value);
    if (equals == 0) throw EUsage("convert", "--replace needs a text to find: " + value);
    return {WideArgument("convert", value.substr(0, equals)), WideArgument("convert", value.substr(equals + 1)),
            TSearchOptions{}};
}

int SheetArgument(const std::string& command, const std::string& value) {
    int sheet = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, sheet);
    // from_chars stops at the first character that is no digit, so ptr must have reached the end:
    // "2x" is refused, as are "", "+2", " 2" and a number too large for int. Sheets count from 1.
    // There is no upper limit here, because the number of sheets is not known until the workbook
    // is open.
    if (error != std::errc() || ptr != end || sheet < 1) throw EUsage(command, "invalid sheet number " + value);
    return sheet;
}

// ---- copy and its edits ----

// An edit option of copy: its name, the form of its value, its help (lines
// ending with "\n", shown indented below or beside the option) and how its
// value becomes an edit. The edits run in the order of the command line.
struct TCopyEditOption {
    // The same name serves three purposes: matching the argument, starting the label stored with
    // each edit, and heading the option's help.
    std::string_view Name;
    std::string_view Value;
    // The last line needs its "\n" too, since OptionHelp steps from one line end to the next.
    // OptionHelp does not wrap, so a line stays within 80 columns only when it has at most 61
    // characters (HelpWidth 80 less HelpColumn 19).
    std::string_view Help;
    // A plain function pointer, not a std::function as in TOption, because the table of these
    // entries is constexpr. It checks the value's form and throws EUsage when it is wrong; the
    // edit it returns is only carried out later.
    TCopyEdit (*Edit)(const std::string& value);
};

// The first "=" ends the cell, so a formula keeps its own: "B3==A1*2" stores "=A1*2" in B3. An
// empty text, as in "B3=", passes. The text is not interpreted here, only decoded.
TCopyEdit SetCellArgument(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) throw EUsage("copy", "--set needs CELL=TEXT, not " + value);
    const std::string cell = value.substr(0, equals);
    const std::optional<TCellAddress> address = CellAddressOf(cell);
    if (!address) throw EUsage("copy", "invalid cell " + cell + " in --set " + value + " (A1 to IV65536)");
    return TSetCell{*address, WideArgument("copy", value.substr(equals + 1))};
}

// Works like SetCellArgument up to the target. A target may contain further "=" signs, as only the
// first one splits the value.
TCopyEdit LinkArgument(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) throw EUsage("copy", "--link needs CELL=TARGET, not " + value);
    const std::string cell = value.substr(0, equals);
    const std::optional<TCellAddress> address = CellAddressOf(cell);
    if (!address) throw EUsage("copy", "invalid cell " + cell + " in --link " + value + " (A1 to IV65536)");
    const std::string target = value.substr(equals + 1);
    // A lone "#" announces a place in this workbook but names none, so it is refused like an empty
    // target.
    if (target.empty() || target == "#") throw EUsage("copy", "--link needs a target: " + value);
    return TLinkCell{*address, WideArgument("copy", target)};
}

// Unlike LinkArgument this must let an empty text through: "B3=" is the documented way to delete
// the comment of B3.
TCopyEdit CommentArgument(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) throw EUsage("copy", "--comment needs CELL=TEXT, not " + value);
    const std::string cell = value.substr(0, equals);
    const std::optional<TCellAddress> address = CellAddressOf(cell);
    if (!address) throw EUsage("copy", "invalid cell " + cell + " in --comment " + value + " (A1 to IV65536)");
    return TCommentCell{*address, WideArgument("copy", value.substr(equals + 1))};
}

TCopyEdit PictureArgument(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) throw EUsage("copy", "--picture needs CELL=FILE, not " + value);
    const std::string cell = value.substr(0, equals);
    const std::optional<TCellAddress> address = CellAddressOf(cell);
    if (!address) throw EUsage("copy", "invalid cell " + cell + " in --picture " + value + " (A1 to IV65536)");
    // True when nothing follows the "=". Only the presence of a name is checked; the picture is
    // not opened here, so a name that leads nowhere is no usage error.
    if (equals + 1 == value.size()) throw EUsage("copy", "--picture needs a file: " + value);
    return TPictureCell{*address, WideArgument("copy", value.substr(equals + 1))};
}

// The numbers of a --*-rows or --*-cols value, separated by colons: as many
// as the option's Value names, each a row 1 to 65536 (a column 1 to 256), a
// count as large.
template <TLinesEdit::TKind Kind, bool Columns>
TCopyEdit LinesArgument(const std::string& value) {
    // Builds the option's name from the template arguments, for the message only: Delete with
    // Columns set gives "--delete-cols". It has to agree with the name under which CopyEditOptions
    // lists this instantiation.
    const std::string option = std::string("--") + (Kind == TLinesEdit::TKind::Insert   ? "insert"
                                                    : Kind == TLinesEdit::TKind::Delete ? "delete"
                                                                                        : "copy") +
                               (Columns ? "-cols" : "-rows");
    const std::size_t wanted = Kind == TLinesEdit::TKind::Copy ? 4 : 2;
    const int32_t largest = Columns ? 256 : 65536;
    const std::string form = Kind == TLinesEdit::TKind::Copy ? "FIRST:LAST:DEST:COUNT"
                                                             : (Columns ? "COL:COUNT" : "ROW:COUNT");
    // Builds the exception without throwing it. The loop below throws the result at both of its
    // checks, so each malformed value gets the same message with the expected form.
    const auto refuse = [&] {
        return EUsage("copy", option + " needs " + form + ", numbers 1 to " + std::to_string(largest) + ", not " +
                                  value);
    };
    std::vector<int32_t> numbers;
    // Reads one number per turn. The body leaves at on the colon behind the number, and ++at steps
    // over it. For "3:2", at goes from 0 to the colon at 1, then to 2, where the last number
    // starts.
    for (std::size_t at = 0; numbers.size() < wanted; ++at) {
        // find returns npos behind the last colon; min turns that into the end of the value, so
        // the last number needs no separate case.
        const std::size_t end = std::min(value.find(':', at), value.size());
        int32_t number = 0;
        const auto [ptr, error] = std::from_chars(value.data() + at, value.data() + end, number);
        // An empty part, as in "3::2", makes from_chars report an error, and trailing characters
        // leave ptr short of end. Only the single numbers are limited here; how FIRST, LAST and
        // DEST relate to one another is not examined.
        if (error != std::errc() || ptr != value.data() + end || number < 1 || number > largest) throw refuse();
        numbers.push_back(number);
        at = end;
        // The end of the value and the last wanted number must come together. With two wanted, "3"
        // ends after one number and "3:5:7" goes on after two; both are refused. The test also
        // guarantees that a further turn starts at a colon, so ++at cannot pass the end of the
        // string.
        if ((at == value.size()) != (numbers.size() == wanted)) throw refuse();
    }
    TLinesEdit edit{Kind, Columns};
    edit.First = numbers[0];
    // COUNT is the last number in both forms: "3:2" gives First 3 and Count 2, "2:4:9:1" gives
    // First 2, Last 4, Dest 9 and Count 1.
    edit.Count = numbers.back();
    if (Kind == TLinesEdit::TKind::Copy) {
        edit.Last = numbers[1];
        edit.Dest = numbers[2];
    }
    return edit;
}

// The row (column) of --break-row (--break-col): 2 to 65536 (256), as a
// break above the first row or column would split nothing.
template <bool Columns>
TCopyEdit PageBreakArgument(const std::string& value) {
    const int32_t largest = Columns ? 256 : 65536;
    int32_t line = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, line);
    // The ends of the range are accepted: a row of 2 or 65536 passes, while 1 and 65537 are
    // refused. As with sheet numbers, the whole value must be digits.
    if (error != std::errc() || ptr != end || line < 2 || line > largest)
        throw EUsage("copy", std::string(Columns ? "--break-col needs a column" : "--break-row needs a row") +
                                 " 2 to " + std::to_string(largest) + ", not " + value);
    // The line is the 1-based number of the row or column that follows the break, so 11 means a
    // break between rows 10 and 11.
    return TPageBreakEdit{Columns, line};
}

// ParseCopy makes its options from this table, and CopyHelp makes the usage and the help from it,
// so a new edit needs only an entry here and a function for its value. The order of the entries is
// the order in the help and has no influence on the order in which edits run. The table has static
// storage, which lets the callbacks in ParseCopy refer to its entries.
constexpr TCopyEditOption CopyEditOptions[] = {
    {"--set", "CELL=TEXT",
     "store TEXT in the cell CELL (A1-style, A1 to IV65536) as\n"
     "the window's Save stores a cell text: a number (12.5,\n"
     "1,234.5, 1e3), a percentage (12%), a currency amount, TRUE\n"
     "or FALSE, a date or a time (3/15/2024, 14:30), a formula\n"
     "when TEXT starts with = (=A1*2), else the text as given;\n"
     "the cell keeps its format but for the number format that\n"
     "a percentage, exponent, currency, date or time asks for\n",
     SetCellArgument},
    {"--link", "CELL=TARGET",
     "put a hyperlink to TARGET on the cell CELL, in place of the\n"
     "links that cover that cell alone (the cell's text stays as\n"
     "it is): a web or mail address when TARGET starts with\n"
     "http://, https://, ftp:// or mailto:, a path on a server\n"
     "when it starts with \\\\ (\\\\server\\share\\loads.xls), the\n"
     "place in this workbook after a # (#Notes!A1, #'Load\n"
     "cases'!B2; without the # it is a file name), else a file\n"
     "path (..\\data.xls, C:\\loads\\pad.xls, loads.xls)\n",
     LinkArgument},
    {"--comment", "CELL=TEXT",
     "give the cell CELL the comment TEXT: a new comment (without\n"
     "an author, its box to the right of the cell as the window's\n"
     "Save places it) or, when the cell has one, its text\n"
     "replaced; an empty TEXT (--comment B3=) deletes the cell's\n"
     "comment. Row and column edits move comments with their\n"
     "cells, copy them with copied cells and delete them with\n"
     "deleted ones\n",
     CommentArgument},
    {"--picture", "CELL=FILE",
     "add the picture in FILE, a PNG, JPEG or BMP file, with its\n"
     "top-left corner at that of the cell CELL, at its own size\n"
     "in pixels (a pixel is 15 twips of row height and 256/7\n"
     "units of column width); it moves with its cells without\n"
     "resizing and is named after the file. Row and column edits\n"
     "move pictures with their cells and delete the pictures that\n"
     "lie wholly in deleted rows or columns; pictures anchored to\n"
     "keep their place (as LibreOffice anchors them) stay\n",
     PictureArgument},
    {"--insert-rows", "ROW:COUNT",
     "insert COUNT empty rows before row ROW; the rows from ROW\n"
     "on move down with their heights and merged ranges, and the\n"
     "formulas and names of every sheet follow the cells they\n"
     "refer to\n",
     LinesArgument<TLinesEdit::TKind::Insert, false>},
    {"--delete-rows", "ROW:COUNT",
     "delete COUNT rows from row ROW on; the rows after them move\n"
     "up, and references into the deleted rows become #REF!\n",
     LinesArgument<TLinesEdit::TKind::Delete, false>},
    {"--copy-rows", "FIRST:LAST:DEST:COUNT",
     "insert COUNT copies of rows FIRST to LAST (cells, heights,\n"
     "merged ranges) before row DEST, which may not lie in\n"
     "FIRST+1 to LAST; the copies' relative references move\n"
     "with them\n",
     LinesArgument<TLinesEdit::TKind::Copy, false>},
    {"--insert-cols", "COL:COUNT",
     "insert COUNT empty columns before column COL (1 for A), as\n"
     "--insert-rows does rows; the columns move with their widths\n",
     LinesArgument<TLinesEdit::TKind::Insert, true>},
    {"--delete-cols", "COL:COUNT",
     "delete COUNT columns from column COL on, as --delete-rows\n"
     "does rows; column widths stay at their column numbers\n",
     LinesArgument<TLinesEdit::TKind::Delete, true>},
    {"--copy-cols", "FIRST:LAST:DEST:COUNT",
     "insert COUNT copies of columns FIRST to LAST before column\n"
     "DEST, as --copy-rows does rows, their widths included\n",
     LinesArgument<TLinesEdit::TKind::Copy, true>},
    {"--break-row", "ROW",
     "put a manual page break above row ROW (2 to 65536), across\n"
     "every column; a break already there stays as it is. Row\n"
     "edits move breaks with their rows and delete the breaks of\n"
     "deleted rows\n",
     PageBreakArgument<false>},
    {"--break-col", "COL",
     "put a manual page break before column COL (2 to 256, 2 for\n"
     "B), across every row, as --break-row does for rows\n",
     PageBreakArgument<true>},
};

// Counted from 0, so 19 blanks stand before the text. ConvertHelp writes the same indentation out
// by hand and has to be changed along with this number.
constexpr std::size_t HelpColumn = 19;  // where the options' texts start
// Applied by Wrapped, to the usage lines of copy; the option texts are broken by hand.
constexpr std::size_t HelpWidth = 80;

// The help of an option: its name and value, then its help lines, each
// starting in HelpColumn.
std::string OptionHelp(std::string_view option, std::string_view help) {
    std::string text = "  " + std::string(option);
    // The text starts beside the option only if at least two blanks fit between them. "  --set
    // CELL=TEXT" has 17 characters and gets 2 blanks; "  --link CELL=TARGET" has 20, so its help
    // begins on the next line.
    text += text.size() < HelpColumn - 1 ? std::string(HelpColumn - text.size(), ' ')
                                         : "\n" + std::string(HelpColumn, ' ');
    for (std::size_t at = 0; at < help.size();) {
        const std::size_t end = help.find('\n', at);
        // The first line already stands in its column through the padding above; only the later
        // ones need the blanks.
        if (at > 0) text += std::string(HelpColumn, ' ');
        text += help.substr(at, end - at);
        text += '\n';
        // Steps behind the line end just found. This is why help must end with "\n": without one,
        // end would be npos, end + 1 would wrap to 0 and the loop would start over without end.
        at = end + 1;
    }
    return text;
}

// Words joined by blanks, in lines of at most HelpWidth characters; the
// lines after the first start with indent blanks.
std::string Wrapped(const std::vector<std::string>& words, std::size_t indent) {
    // The current line is held back in line until a word no longer fits, and only then moved to
    // text. A word is never split, even if it is longer than a line or has blanks inside, so
    // "[--set CELL=TEXT]..." stays in one piece.
    std::string text, line;
    for (const std::string& word : words) {
        // The 1 is the blank before the word, so a line of exactly 80 characters still fits. The
        // test for an empty line keeps a very long first word from leaving an empty line above it.
        if (!line.empty() && line.size() + 1 + word.size() > HelpWidth) {
            text += line + "\n";
            // The indentation takes the place of the separating blank, so the word follows it
            // directly.
            line = std::string(indent, ' ');
        } else if (!line.empty()) {
            line += ' ';
        }
        line += word;
    }
    // The last line is still held in line and has to be added here.
    return text + line + "\n";
}

TCommand ParseCopy(std::span<const std::string> args) {
    if (AsksForHelp(args)) return THelp{CopyHelp()};
    TCopyJob job;
    // A vector rather than an array as in the other parsers, because the edit options are appended
    // from the table. When --sheet is repeated, the last one counts.
    std::vector<TOption> options = {
        {"--sheet", true, [&](const std::string& v) { job.Sheet = SheetArgument("copy", v); }},
        {"--force", false, [&](const std::string&) { job.Force = true; }},
    };
    for (const TCopyEditOption& edit : CopyEditOptions)
        options.push_back({edit.Name, true, [&job, &edit](const std::string& v) {
                               // Keeps the edit together with a label such as "--set B3=12", which
                               // reads the same whether the value came after "=" or as the next
                               // argument. As the callbacks run in command-line order, Edits ends
                               // up in that order, and the first wrong value on the line is the
                               // one reported.
                               job.Edits.push_back({std::string(edit.Name) + " " + v, edit.Edit(v)});
                           }});
    const std::vector<std::string> files = ReadArguments("copy", args, options);
    // The text is chosen by what is missing: both names when no file was given, only OUT.xls when
    // the first one is there.
    ExpectArguments("copy", files, 2, files.empty() ? "IN.xls and OUT.xls" : "OUT.xls");
    job.Input = WideArgument("copy", files[0]);
    job.Output = WideArgument("copy", files[1]);
    return job;
}

// Both --clean and --replace append to the same list, so their position on the command line
// decides the order in which RunConvert applies them. Options that are not given leave the job as
// TConvertJob initialises it.
TCommand ParseConvert(std::span<const std::string> args) {
    if (AsksForHelp(args)) return THelp{ConvertHelp()};
    TConvertJob job;
    const TOption options[] = {
        {"--layout", true, [&](const std::string& v) { job.Layout = LayoutArgument(v); }},
        {"--sort", false, [&](const std::string&) { job.Sort = true; }},
        {"--clean", false,
         [&](const std::string&) {
             // Expands the presets at the place where --clean stands: "--replace a=b --clean" puts
             // a=b before them. They get the same default search options as a --replace given by
             // hand.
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
        {"--sheet", true, [&](const std::string& v) { job.Sheet = SheetArgument("show", v); }},
        {"--formulas", false, [&](const std::string&) { job.Formulas = true; }},
    };
    const std::vector<std::string> files = ReadArguments("show", args, options);
    // With a single file there is only one thing that can be missing, so the text needs no choice.
    ExpectArguments("show", files, 1, "IN.xls");
    job.Input = WideArgument("show", files[0]);
    return job;
}

TCommand ParseInspect(std::span<const std::string> args) {
    if (AsksForHelp(args)) return THelp{InspectHelp()};
    // The option list is empty, so an argument of two or more characters that starts with a dash
    // is refused as unknown unless it follows "--".
    const std::vector<std::string> files = ReadArguments("inspect", args, {});
    ExpectArguments("inspect", files, 1, "IN.xls");
    return TInspectJob{WideArgument("inspect", files[0])};
}

}  // namespace

TCommand ParseCommandLine(std::span<const std::string> args) {
    // The arguments come without the program's own name, so the command is the first of them. An
    // empty command name in EUsage marks an error that belongs to no particular command.
    if (args.empty()) throw EUsage("", "missing command");
    const std::string& command = args[0];
    const std::span<const std::string> rest = args.subspan(1);
    // Only a leading --help asks for the general help; behind a command it is passed on and shows
    // the help of that command. Command names must match exactly, including their case.
    if (command == HelpOption) return THelp{ToolHelp()};
    if (command == "convert") return ParseConvert(rest);
    if (command == "show") return ParseShow(rest);
    if (command == "inspect") return ParseInspect(rest);
    if (command == "copy") return ParseCopy(rest);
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
           "  copy IN.xls OUT.xls      save a workbook under another name, one sheet edited\n"
           "\n"
           "Run '" +
           ProgramName +
           " COMMAND --help' for the options of a command.\n"
           "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on\n"
           "a wrong command line. Messages go to standard error.\n";
}

// The captions come from ConversionLayouts, and their indexes 0 and 1 must stay those that
// LayoutArgument returns for Y and X. The replacements shown for --clean are written out by hand,
// so a change to CleaningReplacements needs the same change here.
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

// Describes the text that WriteShowText produces through WriteTableText; a change to the
// separators or the quoting there has to be repeated here.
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

// A fixed text with its columns aligned by hand. It is the description of the JSON that users get,
// so a field that is added, renamed or given another meaning needs the same change here.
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
           "  hyperlinks every hyperlink of the sheet in the order the sheet stores them:\n"
           "             \"cell\" its first cell, \"range\" its whole range (\"A21\" for one\n"
           "             cell, else FIRST:LAST as \"A21:C22\"); \"kind\" what it leads to:\n"
           "             \"url\" a web or mail address, \"file\" a file path, \"unc\" a path\n"
           "             on a server (\\\\server\\share\\loads.xls), \"local\" a place in this\n"
           "             workbook; \"target\" the address or path, with \"#\" and the place\n"
           "             inside it when it has one (\"data.xls#Sheet1!A1\"), and for\n"
           "             \"local\" the place alone (\"Notes!A1\"); \"text\" the link's\n"
           "             description, \"frame\" its target frame, \"tooltip\" its screen\n"
           "             tip, each left out when the link has none (the cell's own text\n"
           "             is what a spreadsheet shows when there is no description). A link\n"
           "             that cannot be read has \"error\", the engine's message, after\n"
           "             what could be read\n"
           "  comments   every cell comment, row by row and left to right: \"cell\" the\n"
           "             cell it belongs to (\"B3\"), \"author\" its author's name (\"\" when\n"
           "             the file names none), \"text\" its text, a line feed between its\n"
           "             lines. A comment that cannot be read has \"error\", the engine's\n"
           "             message, after what could be read\n"
           "  pictures   every picture of the sheet in the order the drawing holds them:\n"
           "             \"from\" and \"to\" the cells its anchor starts and ends in (\"F4\",\n"
           "             \"H7\"); \"type\" \"png\", \"jpeg\", \"bmp\", \"emf\", \"wmf\" or\n"
           "             \"unknown\"; \"width\" and \"height\" its own size in pixels, as its\n"
           "             image header (or a metafile's stored size) gives it, null when it\n"
           "             gives none; \"md5\" the MD5 digest of its bytes in hexadecimal, a\n"
           "             BMP as a file with its file header, a metafile behind its stored\n"
           "             header as the file keeps it. A picture that cannot be read has\n"
           "             \"error\", the engine's message\n"
           "  hpagebreaks the manual page breaks between rows, each as the number of the\n"
           "             row after it, ascending ([11, 27]: breaks above rows 11 and 27)\n"
           "  vpagebreaks the same between columns, each as the number of the column after\n"
           "             it (1 for A; [4]: a break between C and D)\n"
           "  condformats the conditional formats in the order the sheet stores them:\n"
           "             \"range\" the cells they apply to, A1-style without $, a range as\n"
           "             FIRST:LAST and a single cell alone, several ranges separated by\n"
           "             one blank as spreadsheets list them (\"A1:C15 B16:C17 A18:C30\");\n"
           "             \"bounds\" the range the file gives as enclosing them all\n"
           "             (\"A1:C30\"); \"rules\" the number of its conditions\n"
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

std::string CopyHelp() {
    // The program name, the command and the two files form one word for Wrapped, so that a line
    // break cannot separate them.
    std::vector<std::string> usage = {std::string("Usage: ") + ProgramName + " copy IN.xls OUT.xls", "[--sheet N]"};
    for (const TCopyEditOption& edit : CopyEditOptions)
        usage.push_back("[" + std::string(edit.Name) + " " + std::string(edit.Value) + "]...");
    usage.push_back("[--force]");
    // Lines after the first start below the word "copy": the length of "Usage: ", that of the
    // program name and one blank. A program name of 13 characters gives 7 + 13 + 1 = 21.
    std::string text = Wrapped(usage, std::string("Usage: ").size() + std::string(ProgramName).size() + 1);
    text +=
        "Opens IN.xls, edits one of its sheets, and saves the whole workbook as\n"
        "OUT.xls: every sheet, format, name, picture and other record the\n"
        "engine keeps, and, with nothing to change, the results the file stores for its\n"
        "formulas. The edits run in the order given. OUT.xls is written to a temporary\n"
        "file beside it first, which takes its name only once it is complete; OUT.xls\n"
        "may name IN.xls itself (with --force), as IN.xls is read whole first. A\n"
        "workbook that opens on a hidden sheet is saved opening on its first visible\n"
        "sheet, as the engine saves no other.\n"
        "\n";
    // The options --sheet, --force and --help are not in CopyEditOptions and are written out here.
    // Another option that ParseCopy handles outside the table needs its own line here and its own
    // word in the usage above.
    text += OptionHelp("--sheet N", "the sheet the edits change, 1 for the first (the default)\n");
    for (const TCopyEditOption& edit : CopyEditOptions)
        text += OptionHelp(std::string(edit.Name) + " " + std::string(edit.Value), edit.Help);
    text += OptionHelp("--force", "replace OUT.xls when it exists (otherwise it is left alone)\n");
    text += OptionHelp("--help", "show this text\n");
    text +=
        "\n"
        "--set reads numbers, dates, times and currency amounts with the settings of\n"
        "the locale the environment selects (LC_ALL, else LC_NUMERIC, LC_TIME and\n"
        "LC_MONETARY, else LANG), as the window reads them; a locale that cannot be\n"
        "loaded gives the en-US settings. In the C and C.UTF-8 locales: a decimal point\n"
        "and a comma between thousands (1,234.5); dates month first (3/15/2024,\n"
        "3/15/24, 3/15 in this year, also 2024-03-15), stored with the format mm/dd/yy;\n"
        "times as 14:30, 14:30:15 or 2:30 PM; no currency symbol, so $5 stays a text.\n"
        "LC_ALL=C.UTF-8 gives the same results on every machine.\n"
        "\n"
        "Exit status: 0 on success; 1 when IN.xls cannot be read, has no such sheet or\n"
        "an edit fails (tower2pad-cli: IN.xls: MESSAGE on standard error), or OUT.xls\n"
        "cannot be written (tower2pad-cli: OUT.xls: MESSAGE); 2 on a wrong command line.\n";
    return text;
}

}  // namespace tower2pad::cli
