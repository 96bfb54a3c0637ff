// Formula text from token arrays written byte by byte: every token kind, the
// whitespace of ptgAttr, array constants, array and table formulas through
// the context, and every failure with its message.

#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "TokenBytes.h"
#include "UserSettingsScope.h"
#include "zozUCoreMessages.h"
#include "zozUFormulaStack.h"
#include "zozUXlsFormula.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsRowColEntries.h"
#include "zozUXlsSST.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

// ---- Tokens, byte by byte ----

using namespace tokens;

// ptgArray; its constant goes to the extra data.
Bytes ArrayToken() { return B({0x20, 0, 0, 0, 0, 0, 0, 0}); }
// Both numbers are last indexes, not counts, so ArrayHead(1, 1) starts a constant of two rows by
// two columns and ArrayHead(0, 0) one of a single item. The column byte stands before the 16-bit
// row.
Bytes ArrayHead(uint8_t lastCol, uint16_t lastRow) { return Cat({B({lastCol}), W({lastRow})}); }
// Nine bytes: the type byte and the eight of the double.
Bytes NumItem(double v) { return Cat({B({0x01}), Double(v)}); }
// Padded with seven zero bytes to the nine bytes a number item takes, so the next item starts
// where the decoder looks for it. Error items have the same shape.
Bytes BoolItem(uint8_t v) { return B({0x04, v, 0, 0, 0, 0, 0, 0, 0}); }
Bytes ErrItem(uint8_t code) { return B({0x10, code, 0, 0, 0, 0, 0, 0, 0}); }
// Items of this type have no fixed size: type byte, 16-bit character count, an options byte of 0
// for 8-bit characters, then the characters without padding. Whatever follows in the extra data is
// found only if the count is right.
Bytes StrItem(const std::string& s) {
    return Cat({B({0x02}), W({static_cast<uint16_t>(s.size())}), B({0}), Bytes(s.begin(), s.end())});
}

constexpr uint8_t kAdd = 0x03;
constexpr uint8_t kParen = 0x15;

// An ARRAY record's data: the range, options, reserved bytes, cce, tokens, extra data.
Bytes ArrayData(const Bytes& tokens, const Bytes& extra = {}) {
    // The length word counts the tokens alone. The extra data follows them uncounted, and the
    // decoder finds it by going past the tokens. With 4 + 2 + 2 + 4 bytes ahead of it, the length
    // stands at offset 12 and the tokens begin at 14. The range is fixed at rows 0 to 2 of column
    // 1, whichever cell the record is used for; the expected texts don't depend on it.
    return Cat({W({0, 2}), B({1, 1}), W({0}), D(0), W({static_cast<uint16_t>(tokens.size())}), tokens, extra});
}
// A TABLE record's data: the range, options, the input cells (row 16, column 8 bits in a word).
Bytes TableData(uint16_t options, uint16_t row1, uint16_t col1, uint16_t row2, uint16_t col2) {
    // Option 0x0008 makes the table one of two inputs, and both cells then show in the text. With
    // options 0 only the first pair shows, and the second is passed as zeros.
    return Cat({W({3, 5}), B({2, 4}), W({options, row1, col1, row2, col2})});
}

// The sheet and workbook a formula is read in: an array formula at C2 (row 1,
// column 2), data tables at D4 (two inputs) and E5 (one input), two defined
// names, three sheet references and the names of a second workbook.
class TTestContext final : public TFormulaContext {
public:
    // Decodes to A1:A3*B1:B3: rows 0 to 2 of column 0 and of column 1, then 0x05, the
    // multiplication. The member is public so that a test can put another array formula in its
    // place before it decodes.
    Bytes Array = ArrayData(Cat({Area(0, 2, kRel, kRel), Area(0, 2, kRel | 1, kRel | 1), B({0x05})}));
    // Input cells (0, 0) and (1, 1), shown as $A$1 and $B$2.
    Bytes TwoInputs = TableData(0x0008, 0, 0, 1, 1);
    // One input cell, (2, 2), shown as $C$3.
    Bytes OneInput = TableData(0x0000, 2, 2, 0, 0);

    // The span points into the member, so it holds only while the context lives and Array is not
    // assigned again. Raise leaves by an exception, which is why no return follows it.
    std::span<const uint8_t> ArrayFormula(int32_t Row, int32_t Col) const override {
        // Row and column are the zero-based pair the 0x01 token carries, so W({1, 2}) in a token
        // finds this formula.
        if (Row == 1 && Col == 2) return Array;
        Raise(Msg::ErrSharedFormulaNotFound);
    }
    std::span<const uint8_t> TableFormula(int32_t Row, int32_t Col) const override {
        if (Row == 3 && Col == 3) return TwoInputs;
        if (Row == 4 && Col == 4) return OneInput;
        Raise(Msg::ErrSharedFormulaNotFound);
    }
    // An ExternSheet of -1 asks for the workbook's own names, any other value for those of the
    // second workbook. NameIndex is zero-based here while the tokens count from one: Name(1)
    // arrives as 0 and gives Rate.
    WideString GetName(int32_t ExternSheet, int32_t NameIndex) const override {
        static const std::vector<WideString> own = {u"Rate", u"Total"};
        static const std::vector<WideString> other = {u"Remote", u"ADDIN.FN"};
        const auto& names = ExternSheet == -1 ? own : other;
        // The test for a negative index has to come first, since the cast to size_t would turn -1
        // into a huge number.
        if (NameIndex < 0 || static_cast<size_t>(NameIndex) >= names.size())
            Raise(Msg::ErrIndexOutOfRange, NameIndex, "Name Index", 0, static_cast<int>(names.size()) - 1);
        return names[static_cast<size_t>(NameIndex)];
    }
    WideString GetSheetName(int32_t ExternSheet) const override {
        // The prefixes come ready for use, quotes and exclamation mark included, so the decoder
        // only puts them in front of the cell. The empty one gives a reference without a sheet, as
        // in =C3.
        static const std::vector<WideString> prefixes = {u"'Sheet1'!", u"'Sheet2:Sheet3'!",
                                                         u"'C:\\Data\\[Book1.xls]Sheet1'!", u""};
        if (ExternSheet < 0 || static_cast<size_t>(ExternSheet) >= prefixes.size())
            Raise(Msg::ErrIndexOutOfRange, ExternSheet, "Sheet Reference", 0, static_cast<int>(prefixes.size()));
        return prefixes[static_cast<size_t>(ExternSheet)];
    }
};

// The text of tokens (and extra data) as a FORMULA record holds them: cce, tokens, extra data.
std::string TextOf(const Bytes& tokens, const Bytes& extra = {}) {
    // A fresh context for each call keeps the cases independent of each other.
    const TTestContext context;
    // The length word covers the tokens only. Bytes after them are what array constants and memory
    // areas read as their extra data.
    const Bytes data = Cat({W({static_cast<uint16_t>(tokens.size())}), tokens, extra});
    // The 2 is the position of the first token, just behind the length word.
    return ToUtf8(FormulaTokensToText(data, 2, context));
}

// Gives the message of the failure, or an empty string when the text could be made. The text
// itself is thrown away.
std::string FailureOfText(const Bytes& tokens, const Bytes& extra = {}) {
    return FailureOf([&] { TextOf(tokens, extra); });
}

// One row of a table of cases. Extra stays empty for formulas that need nothing behind their
// tokens, and Text holds the expected formula with its equals sign.
struct TTextCase {
    const char* What;
    Bytes Tokens;
    Bytes Extra;
    const char* Text;
};

// Each case is decoded for its failure first. A throwing case is then reported with its message
// and the loop goes on to the next one, where a bare call of TextOf would end the whole test at
// that point.
void ExpectTexts(const std::vector<TTextCase>& cases) {
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FailureOfText(c.Tokens, c.Extra), "");
        // Without this the next call would throw out of the loop, and the cases after it would not
        // run.
        if (!FailureOfText(c.Tokens, c.Extra).empty()) continue;
        EXPECT_EQ(TextOf(c.Tokens, c.Extra), c.Text);
    }
}

// ---- Operands and operators ----

TEST(FormulaText, ReferencesShowDollarsWhereTheyAreAbsolute) {
    // Rows and columns are zero-based in the tokens. In the mixed case row 4 with column 27 gives
    // AB$5: 26 columns take the single letters A to Z, so 26 is AA and 27 is AB, and only kColRel
    // is set, so the row keeps its dollar sign. An area over rows 0 to 65535 drops its row
    // numbers, but the 3-D area keeps them. The 0x2C and 0x2D forms are read like plain
    // references, with no offset from the formula's cell.
    ExpectTexts({
        {"relative A1 plus absolute B2", Cat({Ref(0, kRel), Ref(1, 1), B({kAdd})}), {}, "=A1+$B$2"},
        {"mixed", Cat({Ref(4, kColRel | 27), Ref(9, kRowRel | 255), B({kAdd})}), {}, "=AB$5+$IV10"},
        {"area", Area(0, 19, kRel, kRel | 1), {}, "=A1:B20"},
        {"absolute whole column", Area(0, 65535, 2, 2), {}, "=$C:$C"},
        {"relative whole columns", Area(0, 65535, kRel, kRel | 1), {}, "=A:B"},
        {"value and array classes", Cat({Ref(0, kRel, 0x44), Ref(0, kRel, 0x64), B({kAdd})}), {}, "=A1+A1"},
        {"ptgRefN from its raw fields", Ref(0xFFFF, kRel | 0xFF, 0x2C), {}, "=IV65536"},
        {"ptgAreaN from its raw fields", Area(1, 65535, kRel, 3, 0x4D), {}, "=A2:$D$65536"},
        {"ptgAreaN whole columns", Area(0, 65535, kRel | 3, kRel | 3, 0x2D), {}, "=D:D"},
        {"3-D reference", Ref3d(1, 1, 1), {}, "='Sheet2:Sheet3'!$B$2"},
        {"3-D reference of another workbook", Ref3d(2, 0, kRel, 0x5A), {}, "='C:\\Data\\[Book1.xls]Sheet1'!A1"},
        {"3-D area keeps the cell form", Area3d(0, 0, 65535, 0, 0), {}, "='Sheet1'!$A$1:$A$65536"},
        {"3-D reference without prefix", Ref3d(3, 2, kRel | 2), {}, "=C3"},
        {"#REF! forms", Cat({Ref(0, 0, 0x2A), Area(0, 1, 0, 1, 0x4B), B({kAdd}), Ref3d(0, 0, 0, 0x3C), B({kAdd}),
                             Area3d(0, 0, 1, 0, 1, 0x7D), B({kAdd})}),
         {}, "=#REF!+#REF!+#REF!+#REF!"},
    });
}

// The operators 0x03 to 0x11 each take two operands from the stack and push one text. The operand
// pushed first goes to the left, which 1 and 2 make visible: a swap would show =2-1 for
// subtraction.
TEST(FormulaText, OperatorsJoinTheirOperandsWithoutPrecedence) {
    const struct {
        uint8_t Id;
        const char* Text;
    } binary[] = {{0x03, "=1+2"},  {0x04, "=1-2"},  {0x05, "=1*2"},  {0x06, "=1/2"},  {0x07, "=1^2"},
                  {0x08, "=1&2"},  {0x09, "=1<2"},  {0x0A, "=1<=2"}, {0x0B, "=1=2"},  {0x0C, "=1>=2"},
                  {0x0D, "=1>2"},  {0x0E, "=1<>2"}, {0x0F, "=1 2"},  {0x10, "=1,2"},  {0x11, "=1:2"}};
    for (const auto& op : binary) {
        SCOPED_TRACE(op.Text);
        EXPECT_EQ(TextOf(Cat({Int(1), Int(2), B({op.Id})})), op.Text);
    }
    // The unary operators work on the top operand alone: 0x12 and 0x13 put their sign in front,
    // 0x14 puts the percent sign behind. No parenthesis is added for the order of evaluation; one
    // shows only where its token stands, so the tokens 1 2 + 3 * read 1+2*3. The tokens 0x1A and
    // 0x1B leave the stack as it is.
    ExpectTexts({
        {"unary plus", Cat({Int(1), B({0x12})}), {}, "=+1"},
        {"unary minus", Cat({Ref(0, kRel), B({0x13})}), {}, "=-A1"},
        {"percent", Cat({Ref(1, kRel), B({0x14})}), {}, "=A2%"},
        {"parenthesis", Cat({Int(1), B({kParen})}), {}, "=(1)"},
        // (1+2)*3 and 1+2*3 differ only by where ptgParen stands.
        {"no precedence", Cat({Int(1), Int(2), B({kAdd}), Int(3), B({0x05})}), {}, "=1+2*3"},
        {"parenthesis as stored", Cat({Int(1), Int(2), B({kAdd, kParen}), Int(3), B({0x05})}), {}, "=(1+2)*3"},
        {"old sheet tokens add nothing", Cat({B({0x1A}), Int(1), B({0x1B})}), {}, "=1"},
    });
}

TEST(FormulaText, ConstantsShowInTheirFormulaForm) {
    // Numbers show at most fifteen significant digits, so a third ends after fifteen threes.
    // 123456789012345 still shows in full while 1E15, one digit longer, takes an exponent; at the
    // small end 0.0001 stays plain and -1.5E-7 does not. A positive exponent has no plus sign.
    // Quotes inside a string are doubled. A Boolean shows as TRUE for the byte 1 alone, so 2 gives
    // FALSE.
    ExpectTexts({
        {"integer", Int(65535), {}, "=65535"},
        {"large number", Num(1e20), {}, "=1E20"},
        {"half", Num(0.5), {}, "=0.5"},
        {"negative small", Num(-1.5e-7), {}, "=-1.5E-7"},
        {"fifteen digits", Num(123456789012345.0), {}, "=123456789012345"},
        {"1E15", Num(1e15), {}, "=1E15"},
        {"0.0001", Num(0.0001), {}, "=0.0001"},
        {"a third", Num(1.0 / 3), {}, "=0.333333333333333"},
        {"string with quotes", Str("He said \"hi\""), {}, "=\"He said \"\"hi\"\"\""},
        {"empty string", Str(""), {}, "=\"\""},
        {"TRUE", B({0x1D, 1}), {}, "=TRUE"},
        {"FALSE", B({0x1D, 0}), {}, "=FALSE"},
        {"any other Boolean value is FALSE", B({0x1D, 2}), {}, "=FALSE"},
    });
    // Seven codes have a text of their own. The last row stands for any code outside them: it does
    // not fail but shows the fallback text, which array constants use as well.
    const struct {
        uint8_t Code;
        const char* Text;
    } errors[] = {{0x00, "=#NULL!"}, {0x07, "=#DIV/0!"}, {0x0F, "=#VALUE!"},        {0x17, "=#REF!"},
                  {0x1D, "=#NAME?"}, {0x24, "=#NUM!"},   {0x2A, "=#N/A"},           {0x2B, "=#VOVIRUV_UNKNOWN"}};
    for (const auto& e : errors) {
        SCOPED_TRACE(e.Text);
        EXPECT_EQ(TextOf(B({0x1C, e.Code})), e.Text);
    }
}

TEST(FormulaText, StringsOfSixteenBitCharactersKeepTheirText) {
    // The options byte 1 says that the characters take two bytes each. The count of 2 is in
    // characters, so four bytes follow it. The quote is doubled just as in an 8-bit string.
    const Bytes wide = Cat({B({0x17, 2, 1}), W({0x0422, 0x0022})});  // "Т" and a double quote
    EXPECT_EQ(TextOf(wide), "=\"Т\"\"\"");
}

TEST(FormulaText, NumbersUseAPointInADecimalCommaLocale) {
    // The user's format settings and the C++ global locale could each bring a decimal comma into
    // the text, so both are switched before anything is decoded.
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    testsupport::TUserSettingsScope settings(comma);
    // The C++ global locale too.
    struct TCommaPunct : std::numpunct<char> {
        using std::numpunct<char>::numpunct;
        // Only the decimal point is replaced; the other punctuation stays that of the base class.
        // The facet has the id of numpunct<char>, so it takes the place of the standard one in the
        // locale built below.
        char do_decimal_point() const override { return ','; }
    };
    // The nonzero reference argument stops a locale from deleting the facet, which would be wrong
    // for an object with static storage. Being static, it also outlives any copy of the locale
    // still held after the test.
    static TCommaPunct punct(1);  // held here, not by the locale
    // std::locale::global returns the locale it replaces, which is kept for putting back at the
    // end.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), &punct));
    EXPECT_EQ(TextOf(Num(1e20)), "=1E20");
    EXPECT_EQ(TextOf(Num(0.5)), "=0.5");
    // Inside an array constant the comma parts the columns. With a decimal comma, 2.25 and -0.001
    // would read as four items in place of two.
    EXPECT_EQ(TextOf(ArrayToken(), Cat({ArrayHead(1, 0), NumItem(2.25), NumItem(-0.001)})), "={2.25,-0.001}");
    // The global locale belongs to the whole process, so tests that run later would format with a
    // comma if it were not put back. The EXPECT checks above don't return on a mismatch, so they
    // still lead here.
    std::locale::global(saved);
}

// ---- Functions ----

TEST(FormulaText, FunctionsTakeTheirArgumentsInWrittenOrder) {
    // Arguments come off the stack last one first and must be turned round: 1.5 and 0 give
    // ROUND(1.5,0). Func carries only an id, so its count comes from the function table, while
    // FuncVar brings its own. Of that count only seven bits matter: 0x82 means 2. For id 255 the
    // name is the lowest operand and is counted too, so a count of 3 leaves two arguments. A
    // missing argument is an empty operand that keeps its place between the commas.
    ExpectTexts({
        {"TODAY without arguments", FuncVar(0, 221), {}, "=TODAY()"},
        {"fixed count from the table", Cat({Num(1.5), Int(0), Func(27)}), {}, "=ROUND(1.5,0)"},
        {"fixed, none", Func(19, 0x41), {}, "=PI()"},
        {"variable count", Cat({Area(0, 19, kRel, kRel), Area(0, 19, kRel | 1, kRel | 1),
                                FuncVar(2, 4, 0x42)}),
         {}, "=SUM(A1:A20,B1:B20)"},
        {"missing argument", Cat({Ref(0, kRel), B({0x16}), Int(1), FuncVar(3, 1)}), {}, "=IF(A1,,1)"},
        {"count in the low 7 bits", Cat({Int(1), Int(2), FuncVar(0x82, 7)}), {}, "=MAX(1,2)"},
        {"no function at the id", Func(53), {}, "=NotAFunction53()"},
        {"by name, from an extra first operand", Cat({NameX(0, 2), Int(1), Int(2), FuncVar(3, 255)}), {},
         "='Sheet1'!ADDIN.FN(1,2)"},
        {"nested", Cat({Int(2), FuncVar(1, 20), Func(25)}), {}, "=INT(SQRT(2))"},
    });
}

TEST(FormulaText, AttributesSumSkipChooseTablesAndLeaveTheRest) {
    // The attribute 0x10 wraps the top operand in SUM. 0x04 is followed by a table of one word
    // more than its count, which must be stepped over: a count of 2 has the three words 8, 15 and
    // 22, and a count of 0 still has one. When both bits are set, as in 0x14, the table is skipped
    // and no SUM appears. The volatile, if and skip attributes leave no trace in the text.
    ExpectTexts({
        {"sum of one argument", Cat({Area(0, 2, kRel, kRel), Attr(0x10, 0)}), {}, "=SUM(A1:A3)"},
        {"choose with its offset table",
         Cat({Int(1), Attr(0x04, 2), W({8, 15, 22}), Int(2), Attr(0x08, 10), Int(3), Attr(0x08, 3), FuncVar(3, 100)}),
         {}, "=CHOOSE(1,2,3)"},
        {"volatile", Cat({Attr(0x01, 0), FuncVar(0, 74)}), {}, "=NOW()"},
        {"if and skip", Cat({Ref(0, kRel), Attr(0x02, 7), Int(1), Attr(0x08, 3), Int(2), Attr(0x08, 3),
                             FuncVar(3, 1)}),
         {}, "=IF(A1,1,2)"},
        {"choose wins over sum", Cat({Int(5), Attr(0x14, 0), W({0})}), {}, "=5"},
    });
}

TEST(FormulaText, SpacesAndCarriageReturnsStandWhereTheAttributesPutThem) {
    // The first number of Spaces is the kind, the second how many. Kinds 0 and 1 put spaces or
    // carriage returns before the next token's own text, 2 and 3 before an opening parenthesis, 4
    // and 5 before a closing one. They wait until a token uses them. A later one of the same place
    // replaces the earlier, so three spaces and then one carriage return leave only the return.
    // Any push clears all three places, which is why the four spaces before Int(1) never reach the
    // parenthesis.
    ExpectTexts({
        {"before the operator", Cat({Int(1), Int(2), Spaces(0, 2), B({kAdd})}), {}, "=1  +2"},
        {"before an operand", Cat({Int(1), Spaces(0, 2), Int(2), B({kAdd})}), {}, "=1+  2"},
        {"carriage returns", Cat({Int(1), Spaces(1, 2), Int(2), B({kAdd})}), {}, "=1+\r\r2"},
        {"around a parenthesis", Cat({Int(1), Spaces(2, 1), Spaces(5, 1), B({kParen})}), {}, "= (1\r)"},
        {"before a closing parenthesis", Cat({Int(1), Spaces(3, 2), Spaces(4, 3), B({kParen})}), {}, "=\r\r(1   )"},
        {"the last of one kind counts", Cat({Spaces(0, 3), Spaces(1, 1), Int(1)}), {}, "=\r1"},
        {"a push clears what waits", Cat({Spaces(2, 4), Int(1), B({kParen})}), {}, "=(1)"},
        {"before a function", Cat({Spaces(0, 1), FuncVar(0, 221)}), {}, "= TODAY()"},
        {"before a percent sign", Cat({Int(5), Spaces(0, 1), B({0x14})}), {}, "=5 %"},
        {"unknown kinds change nothing", Cat({Spaces(6, 2), Int(1)}), {}, "=1"},
        {"before a missing argument", Cat({Int(1), Spaces(0, 1), B({0x16}), FuncVar(2, 1)}), {}, "=IF(1, )"},
    });
}

// ---- Names and memory tokens ----

TEST(FormulaText, NamesComeFromTheContext) {
    // The tokens count names from one and the context from zero. NameX(2, 1) therefore takes the
    // first name of the second workbook, and sheet reference 2 supplies the prefix in front of it.
    ExpectTexts({
        {"defined name", Name(1), {}, "=Rate"},
        {"second defined name in value class", Cat({B({0x43}), W({2, 0})}), {}, "=Total"},
        {"external name with its sheet prefix", NameX(2, 1), {}, "='C:\\Data\\[Book1.xls]Sheet1'!Remote"},
    });
    // Name(3) asks the context for index 2, one past its two names. The context's message comes
    // through the decoder unchanged.
    EXPECT_EQ(FailureOfText(Name(3)), "The index \"2\" of the property \"Name Index\" is not in the range 0-1");
    EXPECT_EQ(FailureOfText(Ref3d(9, 0, 0)),
              "The index \"9\" of the property \"Sheet Reference\" is not in the range 0-4");
}

TEST(FormulaText, MemoryTokensAreSkippedWithTheirExtraData) {
    // Seven bytes: the identifier, four bytes and a length word. None of them shows in the text.
    const Bytes memArea = Cat({B({0x26}), D(0), W({5})});
    // The extra data starts with a count of 2, and each entry takes eight bytes, hence the sixteen
    // that follow. Filled with 0xEE they would spoil any array constant read from the wrong place.
    const Bytes memAreaExtra = Cat({W({2}), Bytes(16, 0xEE)});
    // In the first two cases an array constant comes after the memory area. It shows as {7} or {8}
    // only if the decoder has moved past the area's entries, down to the bare count when there are
    // none. The other memory tokens own no extra data, so they decode with none supplied.
    ExpectTexts({
        {"memory area before an array constant", Cat({memArea, Ref(0, kRel), ArrayToken(), B({kAdd})}),
         Cat({memAreaExtra, ArrayHead(0, 0), NumItem(7)}), "=A1+{7}"},
        {"relative memory area", Cat({B({0x4E}), D(0), W({5}), Ref(0, kRel), ArrayToken(), B({kAdd})}),
         Cat({W({0}), ArrayHead(0, 0), NumItem(8)}), "=A1+{8}"},
        {"memory error", Cat({B({0x27}), D(0), W({5}), Ref(0, 0)}), {}, "=$A$1"},
        {"no memory", Cat({B({0x48}), D(0), W({5}), Ref(0, 0)}), {}, "=$A$1"},
        {"relative no memory", Cat({B({0x2F}), D(0), W({5}), Ref(0, 0)}), {}, "=$A$1"},
        {"memory function", Cat({B({0x29}), W({5}), Ref(0, kRel)}), {}, "=A1"},
    });
}

// ---- Array constants ----

TEST(FormulaText, ArrayConstantsComeFromTheExtraData) {
    // Items are stored row by row; commas part the columns and semicolons the rows, so a head of
    // (1, 1) with 1 to 4 gives {1,2;3,4}. Constants share one position in the extra data, which
    // moves on in token order: the second head is found right behind the string item of the first.
    ExpectTexts({
        {"two rows of two", ArrayToken(), Cat({ArrayHead(1, 1), NumItem(1), NumItem(2), NumItem(3), NumItem(4)}),
         "={1,2;3,4}"},
        {"every item type", ArrayToken(),
         Cat({ArrayHead(1, 1), NumItem(1.5), StrItem("a\"b"), BoolItem(1), ErrItem(0x2A)}),
         "={1.5,\"a\"\"b\";TRUE,#N/A}"},
        {"other Booleans and unknown errors", ArrayToken(), Cat({ArrayHead(0, 1), BoolItem(0), ErrItem(3)}),
         "={FALSE;#VOVIRUV_UNKNOWN}"},
        {"two constants in token order", Cat({ArrayToken(), ArrayToken(), B({kAdd})}),
         Cat({ArrayHead(0, 0), StrItem("x"), ArrayHead(2, 0), NumItem(1), NumItem(2), NumItem(3)}),
         "={\"x\"}+{1,2,3}"},
        {"one column", Cat({ArrayToken(), FuncVar(1, 4)}), Cat({ArrayHead(0, 2), NumItem(1), NumItem(2), NumItem(3)}),
         "=SUM({1;2;3})"},
    });
}

// ---- Array formulas and data tables ----

TEST(FormulaText, ArrayFormulasAndTablesShowInBracesWithoutTheirOwnStart) {
    // A formula made of 0x01 or 0x02 holds only the row and column of its real content, which the
    // context supplies. The braces go round the whole text, and the inner formula loses its own
    // equals sign, or it would stand there twice. A table of one input keeps the comma with
    // nothing behind it.
    ExpectTexts({
        {"array formula", Cat({B({0x01}), W({1, 2})}), {}, "{=A1:A3*B1:B3}"},
        {"data table with two inputs", Cat({B({0x02}), W({3, 3})}), {}, "{=TABLE($A$1,$B$2)}"},
        {"data table with one input", Cat({B({0x02}), W({4, 4})}), {}, "{=TABLE($C$3,)}"},
    });
    // No array formula starts at (7, 7), so the context raises and the message reaches the caller
    // as it is.
    EXPECT_EQ(FailureOfText(Cat({B({0x01}), W({7, 7})})), "Can't find Shared Formula");
}

TEST(FormulaText, ArrayFormulasKeepTheirExtraData) {
    TTestContext context;
    // The constant's items lie behind the tokens of the ARRAY record. The FORMULA record below has
    // no extra data at all, so {2,3} can only come out if the decoder reads on in the array
    // formula's own data.
    context.Array = ArrayData(Cat({Ref(0, kRel), ArrayToken(), B({0x05})}), Cat({ArrayHead(1, 0), NumItem(2),
                                                                                      NumItem(3)}));
    // The length is 5: the identifier byte and the two words for row 1 and column 2.
    const Bytes data = Cat({W({5}), B({0x01}), W({1, 2})});
    EXPECT_EQ(ToUtf8(FormulaTokensToText(data, 2, context)), "{=A1*{2,3}}");
}

// ---- The two ways in ----

TEST(FormulaText, FormulaLengthComesBeforeTheTokensOrIsGiven) {
    // One entry takes the position of the first token and reads the length from the two bytes
    // before it. The other takes the tokens from the start of its data and is told their length.
    // Both must find the extra data behind the tokens.
    const TTestContext context;
    const Bytes tokens = Cat({Int(7), ArrayToken(), B({kAdd})});
    const Bytes extra = Cat({ArrayHead(0, 0), NumItem(1)});
    // A FORMULA record's data: the head, the cached result, options, reserved, cce at 20, tokens from 22.
    const Bytes formula = Cat({W({0, 0, 15}), Bytes(8, 0), W({0}), D(0), W({static_cast<uint16_t>(tokens.size())}),
                               tokens, extra});
    // The head takes 6 bytes, the cached result 8, the options 2 and the reserved part 4, so the
    // length is at 20 and 22 is the first token.
    EXPECT_EQ(ToUtf8(FormulaTokensToText(formula, 22, context)), "=7+{1}");
    EXPECT_EQ(ToUtf8(TokenArrayText(Cat({tokens, extra}), static_cast<uint16_t>(tokens.size()), context)),
              "=7+{1}");
}

// ---- Failures ----

TEST(FormulaText, EveryFailureHasItsMessage) {
    // The identifier shows as the raw byte, class bits included, so 0x58 is not reduced to 0x38.
    // It is padded with a space to two places, hence "0x 0". An array item of unknown type uses
    // the same message. Tokens that run out of operands, or a formula without tokens, end at the
    // empty stack, and any read past the data ends as a record error.
    const struct {
        const char* What;
        Bytes Tokens;
        Bytes Extra;
        const char* Message;
    } cases[] = {
        {"identifier 0", B({0x00}), {}, "Error reading formula, Token Id: 0x 0 is not supported"},
        {"identifier 0x18", Cat({Int(1), B({0x18})}), {}, "Error reading formula, Token Id: 0x18 is not supported"},
        {"identifier 0x30", B({0x30}), {}, "Error reading formula, Token Id: 0x30 is not supported"},
        {"identifier 0x38 in value class", B({0x58}), {}, "Error reading formula, Token Id: 0x58 is not supported"},
        {"identifier 0x3F in array class", B({0x7F}), {}, "Error reading formula, Token Id: 0x7F is not supported"},
        {"identifier 0x3E", B({0x3E}), {}, "Error reading formula, Token Id: 0x3E is not supported"},
        {"empty array item", ArrayToken(), Cat({ArrayHead(0, 0), B({0x00}), Bytes(8, 0)}),
         "Error reading formula, Token Id: 0x 0 is not supported"},
        {"unknown array item", ArrayToken(), Cat({ArrayHead(0, 0), B({0x03}), Bytes(8, 0)}),
         "Error reading formula, Token Id: 0x 3 is not supported"},
        {"function id 4000", Func(4000), {},
         "The index \"4000\" of the property \"Function name\" is not in the range 0-367"},
        {"function id 368 of ptgFuncVar", FuncVar(0, 368), {},
         "The index \"368\" of the property \"Function name\" is not in the range 0-367"},
        {"too few operands", Cat({Int(1), B({kAdd})}), {}, "String Stack is empty"},
        {"too few arguments", FuncVar(2, 4), {}, "String Stack is empty"},
        {"no tokens", Bytes{}, {}, "String Stack is empty"},
        {"token cut short", B({0x24, 0, 0, 0}), {}, "Error reading record"},
        {"string cut short", B({0x17, 5, 0, 'a'}), {}, "Error reading record"},
        {"choose table cut short", Cat({Int(1), Attr(0x04, 4), W({1})}), {}, "Error reading record"},
        {"array constant without extra data", ArrayToken(), {}, "Error reading record"},
        {"array item cut short", ArrayToken(), Cat({ArrayHead(0, 0), B({0x04, 1})}), "Error reading record"},
        {"memory area without extra data", Cat({B({0x26}), D(0), W({0})}), {}, "Error reading record"},
    };
    // The messages are compared in full, so a change of wording in the decoder shows up here too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FailureOfText(c.Tokens, c.Extra), c.Message);
    }
}

TEST(FormulaText, FormulaLengthsBeyondTheDataFail) {
    const TTestContext context;
    // The length word claims nine bytes where only the three of the integer token follow.
    const Bytes data = Cat({W({9}), Int(1)});
    EXPECT_EQ(FailureOf([&] { FormulaTokensToText(data, 2, context); }), "Error reading record");
    // Position 0 leaves no room for the length word that must stand before the tokens.
    EXPECT_EQ(FailureOf([&] { FormulaTokensToText(data, 0, context); }), "Error reading record");
    // The integer token has three bytes, one less than the length given.
    EXPECT_EQ(FailureOf([&] { TokenArrayText(Int(1), uint16_t{4}, context); }), "Error reading record");
}

TEST(FormulaText, AnArrayFormulaCannotPointAtAnotherOne) {
    TTestContext context;
    // The array formula at C2 points at C2 itself. Following it would go round without end, so
    // inside an array formula the 0x01 token counts as unsupported.
    context.Array = ArrayData(Cat({B({0x01}), W({1, 2})}));
    const Bytes data = Cat({W({5}), B({0x01}), W({1, 2})});
    EXPECT_EQ(FailureOf([&] { FormulaTokensToText(data, 2, context); }),
              "Error reading formula, Token Id: 0x 1 is not supported");
}

// ---- The stacks ----

TEST(FormulaStack, GrowsByTenAndFailsWhenEmpty) {
    // An empty stack has no room reserved. The first push makes ten places and the eleventh makes
    // twenty.
    TStringStack stack;
    EXPECT_EQ(stack.Capacity(), 0u);
    // Pushes the letters a to k, one more than the first ten places hold, so that the second
    // growth happens with texts to carry over.
    for (int i = 0; i < 11; ++i) stack.Push(WideString(1, static_cast<char16_t>(u'a' + i)));
    EXPECT_EQ(stack.Count(), 11u);
    EXPECT_EQ(stack.Capacity(), 20u);
    // The number of texts decides, not the capacity: 12 is refused although there are places for
    // 20.
    EXPECT_TRUE(stack.AtLeast(11));
    EXPECT_FALSE(stack.AtLeast(12));
    EXPECT_EQ(stack.Peek(), u"k");
    EXPECT_EQ(stack.Pop(), u"k");
    EXPECT_EQ(stack.Pop(), u"j");
    while (stack.Count() > 0) stack.Pop();
    // Pop and Peek fail alike on an empty stack. This is the message a formula with too few
    // operands ends in.
    EXPECT_EQ(FailureOf([&] { stack.Pop(); }), "String Stack is empty");
    EXPECT_EQ(FailureOf([&] { stack.Peek(); }), "String Stack is empty");
}

TEST(FormulaStack, APushClearsThePendingWhitespace) {
    // The three strings are the whitespace waiting for the next token that shows it. They belong
    // to the text being built at the moment, so pushing a finished operand has to empty them, or
    // they would turn up again at a later token.
    TFormulaStack stack;
    stack.FmSpaces = u"  ";
    stack.FmPreSpaces = u"\r";
    stack.FmPostSpaces = u" ";
    stack.Push(u"x");
    EXPECT_EQ(stack.FmSpaces, u"");
    EXPECT_EQ(stack.FmPreSpaces, u"");
    EXPECT_EQ(stack.FmPostSpaces, u"");
    EXPECT_EQ(stack.Peek(), u"x");
}

// ---- The cell list ----

// A FORMULA record at (row, col) with its tokens.
std::unique_ptr<TFormulaRecord> FormulaAt(uint16_t row, uint16_t col, const Bytes& tokens) {
    // The cell's row and column stand in the record itself, and the tokens begin at offset 22. No
    // extra data can be given here, so these cells must do without array constants of their own.
    const Bytes data =
        Cat({W({row, col, 15}), Bytes(8, 0), W({0}), D(0), W({static_cast<uint16_t>(tokens.size())}), tokens});
    return std::make_unique<TFormulaRecord>(TFormulaRecord::kId, TRecordData(data));
}

// A small sheet without a workbook, filled by its constructor and ready to read.
struct TCellsWithFormulas {
    TSST SST;
    TColInfoList Columns;
    // Built from the string table and the column list, so it has to be declared after them:
    // members are made in the order of declaration and destroyed in reverse.
    TCells Cells{SST, Columns};

    // B2 =1+2; C2 holds an array formula over C2:C3 with an ARRAY record, C3
    // points at it; D4 a data table with its TABLE record; A1 a number.
    TCellsWithFormulas() {
        // The row is given to AddCell as well as in the record, and the two have to agree.
        Cells.AddCell(FormulaAt(1, 1, Cat({Int(1), Int(2), B({kAdd})})), 1);
        auto array = FormulaAt(1, 2, Cat({B({0x01}), W({1, 2})}));
        // The ARRAY record is attached while the pointer is still at hand, since the formula is
        // moved into the cells afterwards.
        array->SetArrayRecord(std::make_unique<TArrayRecord>(
            TArrayRecord::kId, TRecordData(ArrayData(Cat({Ref(0, kRel), Int(2), B({0x05})})))));
        Cells.AddCell(std::move(array), 1);
        // C3 gets no ARRAY record. Its token names row 1 and column 2, so its text has to be
        // fetched from C2.
        Cells.AddCell(FormulaAt(2, 2, Cat({B({0x01}), W({1, 2})})), 2);
        auto table = FormulaAt(3, 3, Cat({B({0x02}), W({3, 3})}));
        table->SetTableRecord(
            std::make_unique<TTableRecord>(TTableRecord::kId, TRecordData(TableData(0x0008, 0, 0, 1, 1))));
        Cells.AddCell(std::move(table), 3);
        Cells.EndLoad();
        // Set through the cell list after loading has ended, unlike the formulas, which come in as
        // records.
        Cells.CellList().SetValueX2(0, 0, TXlsCellValue{TVariant::FromDouble(5), -1, false}, {}, false);
    }
};

TEST(CellListFormulas, GetFormulaDecodesFormulaCellsOnly) {
    // C2 and C3 give the same text because both tokens lead to the one ARRAY record at C2. Places
    // inside the sheet's limits that hold no formula give an empty text, up to row 65535 and
    // column 255. One step beyond either limit, or a negative row, is a failure.
    TCellsWithFormulas sheet;
    const TCellList& cells = sheet.Cells.CellList();
    EXPECT_EQ(ToUtf8(cells.GetFormula(1, 1)), "=1+2");
    EXPECT_EQ(ToUtf8(cells.GetFormula(1, 2)), "{=A1*2}");
    EXPECT_EQ(ToUtf8(cells.GetFormula(2, 2)), "{=A1*2}");
    EXPECT_EQ(ToUtf8(cells.GetFormula(3, 3)), "{=TABLE($A$1,$B$2)}");
    EXPECT_EQ(cells.GetFormula(0, 0), u"");    // a number
    EXPECT_EQ(cells.GetFormula(0, 1), u"");    // no cell in a row with cells
    EXPECT_EQ(cells.GetFormula(9, 0), u"");    // no row
    EXPECT_EQ(cells.GetFormula(65535, 255), u"");
    EXPECT_EQ(FailureOf([&] { cells.GetFormula(65536, 0); }), "Invalid Row (65536)");
    EXPECT_EQ(FailureOf([&] { cells.GetFormula(-1, 0); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { cells.GetFormula(0, 256); }), "Invalid Column (256)");
}

TEST(CellListFormulas, ArrayAndTableRecordsAreFoundAtTheirFormula) {
    TCellsWithFormulas sheet;
    const TCellList& cells = sheet.Cells.CellList();
    // Comparing sizes shows that the whole data of the record comes back, the range and the length
    // word included, and not just its tokens.
    EXPECT_EQ(cells.ArrayFormula(1, 2).size(), ArrayData(Cat({Ref(0, kRel), Int(2), B({0x05})})).size());
    EXPECT_EQ(cells.TableFormula(3, 3).size(), TableData(0x0008, 0, 0, 1, 1).size());
    // The cell holds a formula but has no record of the kind asked for, which is a different
    // failure from finding no formula. Rows and columns in the message are zero-based, so B2
    // appears as row 1, column 1.
    EXPECT_EQ(FailureOf([&] { cells.ArrayFormula(1, 1); }),
              "Formula at Row 1, column 1 is not supported. Token Id: 0x 1");
    EXPECT_EQ(FailureOf([&] { cells.TableFormula(1, 2); }),
              "Formula at Row 1, column 2 is not supported. Token Id: 0x 1");
    // A number and an absent cell end in the same message, as neither gives a formula to look at.
    EXPECT_EQ(FailureOf([&] { cells.ArrayFormula(0, 0); }), "Can't find Shared Formula");  // a number
    EXPECT_EQ(FailureOf([&] { cells.TableFormula(1, 9); }), "Can't find Shared Formula");  // no cell
    // The rows the list holds: 0 to 3.
    EXPECT_EQ(FailureOf([&] { cells.ArrayFormula(4, 0); }), "Invalid Row (4)");
    // Unlike GetFormula, which gives an empty text for row 9, these lookups accept only rows the
    // list really holds.
    EXPECT_EQ(FailureOf([&] { cells.ArrayFormula(-1, 0); }), "Invalid Row (-1)");
    EXPECT_EQ(FailureOf([&] { cells.TableFormula(3, 256); }), "Invalid Column (256)");
}

TEST(CellListFormulas, ACellListOfNoWorkbookHasNoReferences) {
    TCellsWithFormulas sheet;
    // A name can only be resolved through the workbook's references, and these cells were made
    // without any. The formulas added by the constructor need none, so they decode all the same.
    sheet.Cells.AddCell(FormulaAt(5, 0, Name(1)), 5);
    // Loading is ended a second time because a cell has been added since the constructor did so.
    sheet.Cells.EndLoad();
    EXPECT_EQ(FailureOf([&] { sheet.Cells.CellList().GetFormula(5, 0); }), "References must not be nil");
}

}  // namespace
}  // namespace zoz::test
