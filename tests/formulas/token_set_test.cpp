// The token set: which identifiers are known, how classes fold into base
// identifiers, and how many bytes each token takes.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "zozUCoreMessages.h"
#include "zozUXlsTokenArray.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

// A class shifts the identifier by a fixed step: value adds 0x20 to the base and array adds 0x40,
// so 0x24 becomes 0x44 or 0x64. The identifiers below 0x20 in the table, 0x03 and 0x1F, report the
// class Reference.
TEST(TokenSet, ClassesFoldIntoTheirBaseIdentifier) {
    const struct {
        uint8_t Id;
        uint8_t Base;
        TTokenClass Class;
    } cases[] = {
        {0x03, 0x03, TTokenClass::Reference}, {0x1F, 0x1F, TTokenClass::Reference},
        {0x24, 0x24, TTokenClass::Reference}, {0x44, 0x24, TTokenClass::Value},
        {0x64, 0x24, TTokenClass::Array},     {0x42, 0x22, TTokenClass::Value},
        {0x7D, 0x3D, TTokenClass::Array},     {0x5A, 0x3A, TTokenClass::Value},
        {0x40, 0x20, TTokenClass::Value},     {0x60, 0x20, TTokenClass::Array},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Id));
        EXPECT_EQ(TokenBaseId(c.Id), c.Base);
        EXPECT_EQ(TokenClassOf(c.Id), c.Class);
        EXPECT_EQ(TokenWithClass(c.Base, c.Class), c.Id);
        // Addresses are compared, not contents: every class variant must lead to the one table
        // entry of its base.
        EXPECT_EQ(&TokenInfoOf(c.Id), &TokenInfo(c.Base));
    }
    // Classless tokens have no class variant.
    EXPECT_EQ(TokenWithClass(ptgAdd, TTokenClass::Array), ptgAdd);
}

TEST(TokenSet, KnowsExactlyTheSupportedIdentifiers) {
    // Together with the range added below, this leaves 13 of the 64 base identifiers unsupported.
    std::set<uint8_t> unsupported = {0x00, 0x18, 0x3E, 0x3F};
    for (uint8_t id = 0x30; id <= 0x38; ++id) unsupported.insert(id);
    for (int id = 0; id < 0x40; ++id) {
        const TTokenInfo& info = TokenInfo(static_cast<uint8_t>(id));
        SCOPED_TRACE(id);
        // The comparison works both ways, so the test fails when a listed identifier gains support
        // and when an unlisted one loses it.
        EXPECT_EQ(info.Kind == TTokenKind::Unsupported, unsupported.count(static_cast<uint8_t>(id)) == 1);
        EXPECT_EQ(info.Name.empty(), info.Kind == TTokenKind::Unsupported);
    }
    EXPECT_EQ(TokenInfo(ptgAreaN).Name, "ptgAreaN");
    EXPECT_EQ(TokenInfo(ptgNameX).Kind, TTokenKind::NameX);
    EXPECT_EQ(MsgText(TokenInfo(ptgNE).Text), "<>");
    EXPECT_EQ(MsgText(TokenInfo(ptgIsect).Text), " ");
    EXPECT_EQ(MsgText(TokenInfo(ptgRef).Text), "");
}

TEST(TokenSet, SizesIncludeTheIdentifierAndTheVariableParts) {
    // Sizes with a variable part are worked out from the bytes. A string takes 3 bytes plus its
    // characters: 3 + 3 = 6 for three 8-bit ones, 3 + 2 * 2 = 7 for two 16-bit ones. The choose
    // token holds a count of 2 followed by one offset more than that: 2 + 2 + 3 * 2 = 10.
    const struct {
        const char* What;
        Bytes Token;
        size_t Size;
    } cases[] = {
        {"ptgExp", {0x01, 0, 0, 0, 0}, 5},
        {"operator", {0x03}, 1},
        {"ptgStr of three 8-bit characters", {0x17, 3, 0, 'a', 'b', 'c'}, 6},
        {"ptgStr of two 16-bit characters", {0x17, 2, 1, 'a', 0, 'b', 0}, 7},
        {"ptgAttr", {0x19, 0x40, 0, 2}, 4},
        {"ptgAttr choose of three", Cat({Bytes{0x19, 0x04}, W({2, 1, 2, 3})}), 10},
        {"ptgSheet", {0x1A}, 1},
        {"ptgErr", {0x1C, 7}, 2},
        {"ptgInt", {0x1E, 1, 0}, 3},
        {"ptgNum", Bytes(9, 0x1F), 9},
        {"ptgArray in value class", Cat({Bytes{0x40}, Bytes(7, 0)}), 8},
        {"ptgFunc", {0x21, 4, 0}, 3},
        {"ptgFuncVar", {0x22, 1, 4, 0}, 4},
        {"ptgName", {0x23, 1, 0, 0, 0}, 5},
        {"ptgArea", Cat({Bytes{0x25}, Bytes(8, 0)}), 9},
        {"ptgMemArea", Cat({Bytes{0x26}, Bytes(6, 0)}), 7},
        {"ptgMemFunc", {0x29, 0, 0}, 3},
        {"ptgNameX", Cat({Bytes{0x39}, Bytes(6, 0)}), 7},
        {"ptgArea3d in array class", Cat({Bytes{0x7B}, Bytes(10, 0)}), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The neighbours on both sides show that the size is measured from the given position and
        // stops before the next token.
        const Bytes tokens = Cat({Bytes{0x03}, c.Token, Bytes{0x03}});
        EXPECT_EQ(TokenSize(tokens, 1), c.Size);
    }
}

TEST(TokenSet, SizesOfUnsupportedOrCutTokensFail) {
    // 0x58 folds to the unsupported base 0x38, yet the failure must name the identifier as it
    // stood in the data.
    const Bytes unsupported = {0x03, 0x58};
    try {
        TokenSize(unsupported, 1);
        ADD_FAILURE() << "no failure";
    } catch (const ETokenException& e) {
        EXPECT_EQ(e.Token(), 0x58);
        EXPECT_EQ(e.Message(), "Error reading formula, Token Id: 0x58 is not supported");
    }
    // Each token promises more than follows: a reference with two bytes, a string of 4 characters
    // holding one, and a choose with count 1 that needs two offsets and has one.
    EXPECT_EQ(FailureOf([] { TokenSize(Bytes{0x24, 0, 0}, 0); }), "Error reading record");
    EXPECT_EQ(FailureOf([] { TokenSize(Bytes{0x17, 4, 0, 'a'}, 0); }), "Error reading record");
    EXPECT_EQ(FailureOf([] { TokenSize(Cat({Bytes{0x19, 0x04}, W({1, 2})}), 0); }), "Error reading record");
}

TEST(TokenSet, MemoryAreasCountTheirRectanglesInTheExtraData) {
    // Two rectangles of 8 bytes and the 2-byte count give 18. The bytes 0xAA and 0xBB lie outside
    // the area and must not be counted.
    const Bytes extra = Cat({Bytes{0xAA}, W({2}), Bytes(16, 0), Bytes{0xBB}});
    EXPECT_EQ(MemAreaExtraSize(extra, 1), 18u);
    EXPECT_EQ(MemAreaExtraSize(W({0}), 0), 2u);
    EXPECT_EQ(FailureOf([] { MemAreaExtraSize(Cat({W({1}), Bytes(7, 0)}), 0); }), "Error reading record");
}

}  // namespace
}  // namespace zoz::test
