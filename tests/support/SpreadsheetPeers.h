// Opening a workbook in the two spreadsheet programs the tests compare with,
// both installed by scripts/install-deps: gnumeric's ssconvert (with
// --recalc, every formula computed afresh) and LibreOffice headless (which
// computes the formulas of an .xls file as it loads it). Each run writes
// every sheet as tab-separated text of its cells' plain values (numbers
// unformatted) into a folder of its own, LibreOffice with a fresh profile
// of its own, so that runs in parallel tests cannot meet; each run has a
// time limit. A missing program, a run that fails or one that overruns
// raises std::runtime_error saying so.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "PeerScript.h"
#include "ShownTsv.h"
#include "TestFiles.h"

namespace testsupport {

// The sheets of a workbook as a program shows them, by sheet name (UTF-8).
using TPeerBook = std::map<std::string, TShownGrid>;

inline constexpr char SsconvertProgram[] = "/usr/bin/ssconvert";
inline constexpr char SofficeProgram[] = "/usr/bin/soffice";
inline constexpr int PeerSecondsLimit = 180;

// A folder of its own below the temporary folder, removed with the object.
class TPeerFolder {
public:
    explicit TPeerFolder(const std::string& stem) : FPath(TempPath(stem)) {
        std::filesystem::create_directories(FPath);
    }
    ~TPeerFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TPeerFolder(const TPeerFolder&) = delete;
    TPeerFolder& operator=(const TPeerFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline void RequirePeer(const char* program, const char* name) {
    if (!std::filesystem::exists(program))
        throw std::runtime_error(std::string(name) + " is not installed (" + program +
                                 " is missing); scripts/install-deps installs it");
}

// Runs the command under the time limit; a failure or an overrun raises.
inline TCommandResult RunPeerCommand(const char* name, const std::string& command) {
    const std::string limited = "timeout -k 10 " + std::to_string(PeerSecondsLimit) + " " + command;
    TCommandResult run = RunCommand(limited);
    if (run.Status == 124 || run.Status == 137)
        throw std::runtime_error(std::string(name) + " did not finish within " + std::to_string(PeerSecondsLimit) +
                                 " seconds: " + command);
    if (run.Status != 0)
        throw std::runtime_error(std::string(name) + " failed with status " + std::to_string(run.Status) + ": " +
                                 command + "\n" + run.Out + run.Err);
    return run;
}

// The files of a folder that start with prefix and end with suffix, by the
// text between the two.
inline TPeerBook ReadPeerSheets(const std::filesystem::path& folder, const std::string& prefix,
                                const std::string& suffix) {
    TPeerBook book;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
            continue;
        book[name.substr(prefix.size(), name.size() - prefix.size() - suffix.size())] =
            ReadShownTsv(entry.path().string());
    }
    return book;
}

// Every sheet of the workbook as gnumeric computes it (ssconvert --recalc).
inline TPeerBook RecalculatedByGnumeric(const std::string& workbook) {
    RequirePeer(SsconvertProgram, "gnumeric's ssconvert");
    const TPeerFolder out("ssconvert");
    const std::string pattern = (out.Path() / "sheet.%s.tsv").string();
    RunPeerCommand("ssconvert",
                   std::string(SsconvertProgram) + " --recalc -S -T Gnumeric_stf:stf_assistant" +
                       " -O " + ShellWord("separator=\"\t\" format=raw quoting-mode=auto eol=unix") + " " +
                       ShellWord(workbook) + " " + ShellWord(pattern));
    TPeerBook book = ReadPeerSheets(out.Path(), "sheet.", ".tsv");
    if (book.empty()) throw std::runtime_error("ssconvert wrote no sheet of " + workbook);
    return book;
}

// LibreOffice converts the file to the format (an extension, or
// "EXT:FILTER:OPTIONS"), writing the result into outDir, with a profile of
// its own in profileDir.
inline void LibreOfficeConvert(const std::filesystem::path& input, const std::string& format,
                               const std::filesystem::path& outDir, const std::filesystem::path& profileDir) {
    RequirePeer(SofficeProgram, "LibreOffice (soffice)");
    RunPeerCommand("soffice", std::string(SofficeProgram) + " --headless --norestore --nologo" +
                                  " -env:UserInstallation=file://" + profileDir.string() + " --convert-to " +
                                  ShellWord(format) + " --outdir " + ShellWord(outDir.string()) + " " +
                                  ShellWord(input.string()));
}

// A copy of the workbook, book.xls in the folder (which keeps LibreOffice's
// file names apart from the caller's), converted there by LibreOffice to the
// extension; returns the converted file, book.EXTENSION.
inline std::filesystem::path LibreOfficeCopy(const std::string& workbook, const TPeerFolder& run,
                                             const std::string& extension) {
    const std::filesystem::path input = run.Path() / "book.xls";
    std::filesystem::copy_file(workbook, input);
    LibreOfficeConvert(input, extension, run.Path(), run.Path() / "profile");
    return run.Path() / ("book." + extension);
}

// Every sheet of the workbook as LibreOffice computes it when it opens it.
inline TPeerBook OpenedByLibreOffice(const std::string& workbook) {
    const TPeerFolder run("soffice");
    // The copy keeps LibreOffice's file names apart from the caller's.
    const std::filesystem::path input = run.Path() / "book.xls";
    std::filesystem::copy_file(workbook, input);
    const std::filesystem::path out = run.Path() / "out";
    // Filter options: TAB between fields, " around texts that need it,
    // UTF-8, values as stored rather than as shown, every sheet to a file
    // of its own ("book-SHEET.csv").
    const std::string filter = "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1";
    LibreOfficeConvert(input, filter, out, run.Path() / "profile");
    TPeerBook book = ReadPeerSheets(out, "book-", ".csv");
    if (book.empty()) throw std::runtime_error("LibreOffice wrote no sheet of " + workbook);
    return book;
}

// The hyperlinks LibreOffice reads from the workbook: the lines
// tests/facade/ods_hyperlinks.py lists of the spreadsheet LibreOffice
// converts it to, "SHEET<TAB>CELL<TAB>HREF<TAB>TEXT" each. LibreOffice keeps
// a link only on a cell that holds a text, and writes a file path relative
// to the converted file.
inline std::string HyperlinksOpenedByLibreOffice(const std::string& workbook) {
    const TPeerFolder run("soffice-links");
    const TCommandResult links =
        RunPeerScript("tests/facade/ods_hyperlinks.py", {LibreOfficeCopy(workbook, run, "ods").string()});
    if (links.Status != 0) throw std::runtime_error("ods_hyperlinks.py failed: " + links.Err);
    return links.Out;
}

}  // namespace testsupport
