// The cell comments of a workbook as the two spreadsheet programs read them:
// LibreOffice converts it to an OpenDocument spreadsheet, whose annotations
// tests/facade/ods_comments.py lists, and gnumeric's ssconvert to its own
// format, whose comments tests/facade/gnumeric_comments.py lists. Each run
// has a folder (and LibreOffice a profile) of its own and the time limit of
// SpreadsheetPeers.h; a failure raises std::runtime_error saying so.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "MiniJson.h"
#include "SpreadsheetPeers.h"
#include "zozUCoreMessages.h"

namespace testsupport {

struct TPeerComment {
    std::string Author;  // "" when the program reads none
    std::string Text;    // lines separated by a line feed
    bool operator==(const TPeerComment&) const = default;
};

// The comments by "SHEET!CELL" (UTF-8, the cell A1-style).
using TPeerComments = std::map<std::string, TPeerComment>;

inline TPeerComments ParsePeerComments(const std::string& script, const std::string& converted) {
    const TCommandResult run = RunPeerScript(script, {converted});
    if (run.Status != 0) throw std::runtime_error(script + " failed: " + run.Err);
    TPeerComments comments;
    for (const minijson::Value& c : minijson::Parse(run.Out).Items)
        comments[zoz::ToUtf8(c["sheet"].Text) + "!" + zoz::ToUtf8(c["cell"].Text)] = {zoz::ToUtf8(c["author"].Text),
                                                                                    zoz::ToUtf8(c["text"].Text)};
    return comments;
}

// LibreOffice does not show the author of a comment that another program
// wrote; the texts and cells are what it reads.
inline TPeerComments CommentsOpenedByLibreOffice(const std::string& workbook) {
    const TPeerFolder run("soffice-comments");
    return ParsePeerComments("tests/facade/ods_comments.py", LibreOfficeCopy(workbook, run, "ods").string());
}

inline TPeerComments CommentsOpenedByGnumeric(const std::string& workbook) {
    RequirePeer(SsconvertProgram, "gnumeric's ssconvert");
    const TPeerFolder run("ssconvert-comments");
    const std::filesystem::path out = run.Path() / "book.gnumeric";
    RunPeerCommand("ssconvert", std::string(SsconvertProgram) + " " + ShellWord(workbook) + " " +
                                    ShellWord(out.string()));
    return ParsePeerComments("tests/facade/gnumeric_comments.py", out.string());
}

}  // namespace testsupport
