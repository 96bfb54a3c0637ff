// The built-in function table: its own shape, and its names and argument
// counts next to python3-xlrd's table of the same functions.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "FailureOf.h"
#include "PeerScript.h"
#include "zozUCoreMessages.h"
#include "zozUXlsFunctionTable.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

std::string NameOf(const TFunctionEntry& e) { return ToUtf8(e.FunctionName); }

// Ids without a function carry a placeholder name made from their own number, such as
// NotAFunction53. The number must match the entry's id, so a placeholder in the wrong place counts
// as a function and fails the checks that follow.
bool NamesAFunction(const TFunctionEntry& e) { return NameOf(e) != "NotAFunction" + std::to_string(e.FunctionId); }

// The class of every argument up to MaxArgs: the last letter stands for the rest.
std::string ExpandedClasses(const std::string& classes, int maxArgs) {
    if (maxArgs == 0 || classes.empty()) return "";
    // Classes beyond maxArgs are cut and missing ones filled from the last letter: "RV" becomes
    // "RVVV" for four arguments and "R" for one. Two tables that shorten the same list differently
    // then compare equal.
    std::string out = classes.substr(0, static_cast<size_t>(maxArgs));
    while (out.size() < static_cast<size_t>(maxArgs)) out += classes.back();
    return out;
}

TEST(FunctionTable, EveryIdHasItsEntry) {
    // Stops the test at a wrong size, as the checks below rest on the position in the table being
    // the id.
    ASSERT_EQ(FunctionTable.size(), 368u);
    int named = 0;
    for (size_t i = 0; i < FunctionTable.size(); ++i) {
        const TFunctionEntry& e = FunctionTable[i];
        SCOPED_TRACE(NameOf(e));
        EXPECT_EQ(e.FunctionId, i);
        // Compares addresses: the lookup must hand out the table's own entry, not a copy with the
        // same content.
        EXPECT_EQ(&FunctionById(static_cast<int32_t>(i)), &e);
        EXPECT_LE(e.MinArgs, e.MaxArgs);
        // A placeholder must be neutral in every field.
        if (!NamesAFunction(e)) {
            EXPECT_EQ(e.MaxArgs, 0);
            EXPECT_EQ(e.ArgClasses, "");
            EXPECT_FALSE(e.IsVolatile);
            EXPECT_EQ(e.ResultKind, TFmReturnType::fmValue);
            continue;
        }
        ++named;
        if (e.MaxArgs == 0) {
            // The dash marks a function that takes no arguments, which keeps it apart from the
            // empty classes of a placeholder.
            EXPECT_EQ(e.ArgClasses, "-");
            continue;
        }
        EXPECT_FALSE(e.ArgClasses.empty());
        // Fewer letters than arguments are allowed, because the last letter stands for the rest.
        EXPECT_LE(e.ArgClasses.size(), static_cast<size_t>(e.MaxArgs));
        EXPECT_EQ(e.ArgClasses.find_first_not_of("VRA"), std::string_view::npos);
    }
    // The other 121 of the 368 ids are placeholders.
    EXPECT_EQ(named, 247);
}

TEST(FunctionTable, VolatileFunctionsAndResultKinds) {
    // The three lists are complete: an id that is missing from them must be neither volatile nor
    // of another result kind than a value. The reference and array lists share no id, so the order
    // of the two lookups below does not matter.
    const std::set<int> volatileIds = {63, 74, 78, 125, 148, 221};
    const std::set<int> refIds = {1, 29, 78, 100, 148};
    const std::set<int> arrayIds = {49, 50, 51, 52, 83, 164, 165, 252};
    for (const TFunctionEntry& e : FunctionTable) {
        SCOPED_TRACE(NameOf(e));
        EXPECT_EQ(e.IsVolatile, volatileIds.count(e.FunctionId) == 1);
        const TFmReturnType kind = refIds.count(e.FunctionId) ? TFmReturnType::fmRef
                                   : arrayIds.count(e.FunctionId) ? TFmReturnType::fmArray
                                                                  : TFmReturnType::fmValue;
        EXPECT_EQ(e.ResultKind, kind);
    }
    EXPECT_EQ(NameOf(FunctionById(221)), "TODAY");
    EXPECT_EQ(NameOf(FunctionById(78)), "OFFSET");
}

TEST(FunctionTable, IdsOutsideTheTableFail) {
    // The two ids directly outside the range of 0 to 367.
    EXPECT_EQ(FailureOf([] { FunctionById(368); }),
              "The index \"368\" of the property \"Function name\" is not in the range 0-367");
    EXPECT_EQ(FailureOf([] { FunctionById(-1); }),
              "The index \"-1\" of the property \"Function name\" is not in the range 0-367");
}

// python3-xlrd's entries: name, fewest and most arguments, classes.
struct TPeerEntry {
    // Read up to the next blank, so a name must not contain one.
    std::string Name;
    int MinArgs = 0;
    int MaxArgs = 0;
    std::string Classes;
};

// The script prints one function a line: id, name, fewest and most arguments, then the classes.
// The result is keyed by id.
std::map<int, TPeerEntry> XlrdFunctions() {
    const auto result = testsupport::RunPeerScript("tests/formulas/xlrd_functions.py", {});
    // EXPECT and not ASSERT, since ASSERT cannot leave a function that returns a value. The
    // caller's check of the size stops the test if nothing usable was printed.
    EXPECT_EQ(result.Status, 0) << result.Err;
    std::map<int, TPeerEntry> entries;
    std::istringstream lines(result.Out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int id = 0;
        TPeerEntry e;
        fields >> id >> e.Name >> e.MinArgs >> e.MaxArgs;
        fields >> e.Classes;  // empty for functions without arguments
        entries[id] = e;
    }
    return entries;
}

// Where this table keeps its own entry: the id, and what xlrd says instead.
const std::map<int, std::string> kOwnEntries = {
    {14, "FIXED takes 1 to 3 arguments; xlrd: 2 to 3"},
    {92, "no function; xlrd: SERIESSUM"},
    {215, "the name DBSC; xlrd: DBCS"},
    {358, "GETPIVOTDATA takes 2 to 30 value arguments; xlrd: 2 to 2, the first a reference"},
    {360, "PHONETIC takes a reference; xlrd: a value"},
};

TEST(FunctionTable, AgreesWithXlrdWhereItKeepsNoEntryOfItsOwn) {
    const std::map<int, TPeerEntry> xlrd = XlrdFunctions();
    // Without enough entries the comparison would only repeat one cause for each function.
    ASSERT_GT(xlrd.size(), 250u);
    int compared = 0;
    std::set<int> differing;
    for (const TFunctionEntry& e : FunctionTable) {
        const auto it = xlrd.find(e.FunctionId);
        // An id unknown to xlrd is fine for a placeholder but not for a named function.
        if (it == xlrd.end()) {
            EXPECT_FALSE(NamesAFunction(e)) << NameOf(e) << " is not in xlrd's table";
            continue;
        }
        const TPeerEntry& peer = it->second;
        // The classes are compared in expanded form, so the dash and xlrd's empty field for
        // functions without arguments count as equal.
        const bool same = NameOf(e) == peer.Name && e.MinArgs == peer.MinArgs && e.MaxArgs == peer.MaxArgs &&
                          ExpandedClasses(std::string(e.ArgClasses), e.MaxArgs) ==
                              ExpandedClasses(peer.Classes, peer.MaxArgs);
        // Gathers listed and unlisted differences alike, because the end of the test checks that
        // the listed ones still exist.
        if (!same) differing.insert(e.FunctionId);
        if (!same && kOwnEntries.count(e.FunctionId) == 0)
            ADD_FAILURE() << e.FunctionId << ": " << NameOf(e) << " " << e.MinArgs << "-" << e.MaxArgs << " "
                          << e.ArgClasses << ", xlrd " << peer.Name << " " << peer.MinArgs << "-" << peer.MaxArgs
                          << " " << peer.Classes;
        ++compared;
    }
    // The 247 named functions and id 92, a placeholder here that xlrd has as SERIESSUM.
    EXPECT_EQ(compared, 248);
    // Each entry kept on purpose still differs from xlrd's.
    for (const auto& [id, why] : kOwnEntries) EXPECT_EQ(differing.count(id), 1u) << id << ": " << why;
    // xlrd goes on past the last id of this table.
    EXPECT_GE(xlrd.rbegin()->first, kFunctionCount);
}

}  // namespace
}  // namespace zoz::test
