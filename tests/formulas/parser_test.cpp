// The formula parser from short texts to token bytes written out here: the
// grammar's precedence and associativity, unary signs, percent, ranges and
// unions in and out of argument lists, the blanks it keeps as space
// attributes, references of every form (sheets quoted and not, sheet
// ranges, whole rows and columns, 3-D references forced for names),
// numbers, strings, Booleans, errors, functions with their token classes,
// and every failure with its message. Each parse is also read back as text.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "TokenBytes.h"
#include "zozUCoreMessages.h"
#include "zozUXlsFormulaParser.h"
#include "zozUXlsFormulaText.h"

namespace zoz::test {
namespace {

using testsupport::FailureOf;

// ---- Tokens, byte by byte ----

using tokens::B;
using tokens::Bool;
using tokens::Err;
using tokens::Int;
using tokens::kColRel;
using tokens::kRel;
using tokens::kRowRel;
using tokens::Num;
using tokens::Spaces;
using tokens::Str;

// Reference-class ids; + 0x20 is the value class, + 0x40 the array class.
constexpr uint8_t kRefR = 0x24, kAreaR = 0x25, kRef3dR = 0x3A, kArea3dR = 0x3B;
// The last letter of a name gives the class: kRefV is 0x24 + 0x20 = 0x44 and kAreaA is 0x25 + 0x40
// = 0x65.
constexpr uint8_t kRefV = 0x44, kAreaV = 0x45, kRef3dV = 0x5A, kArea3dV = 0x5B, kAreaA = 0x65;
// Functions follow the same steps: kFuncVarR 0x22 becomes kFuncVarV 0x42, and kFuncA lies 0x20
// above kFuncV.
constexpr uint8_t kFuncV = 0x41, kFuncA = 0x61, kFuncVarR = 0x22, kFuncVarV = 0x42;

// Each of these is a whole token of one byte without data, so several can stand in one B({...}),
// in the order in which they apply.
constexpr uint8_t kAdd = 0x03, kSub = 0x04, kMul = 0x05, kPower = 0x07, kConcat = 0x08, kLT = 0x09, kEQ = 0x0B,
                  kGT = 0x0D, kUnion = 0x10, kRange = 0x11, kUplus = 0x12, kUminus = 0x13, kPercent = 0x14,
                  kParen = 0x15, kMissArg = 0x16;

// The column word also carries the relative bits: kRel | 1 is a relative column B with a relative
// row, a plain 1 is $B with an absolute row.
Bytes Ref(uint16_t row, uint16_t col, uint8_t id = kRefV) { return Cat({B({id}), W({row, col})}); }
// Both rows come before both columns, unlike in the text: A1:B2 is Area(0, 1, kRel, kRel | 1).
Bytes Area(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2, uint8_t id = kAreaV) {
    return Cat({B({id}), W({r1, r2, c1, c2})});
}
// sheet is a position in the references table, not a sheet index: with TTestSheets, 0 means
// Sheet2, whose sheet index is 1.
Bytes Ref3d(uint16_t sheet, uint16_t row, uint16_t col, uint8_t id = kRef3dV) {
    return Cat({B({id}), W({sheet, row, col})});
}
Bytes Area3d(uint16_t sheet, uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2, uint8_t id = kArea3dV) {
    return Cat({B({id}), W({sheet, r1, r2, c1, c2})});
}
// A function with a fixed number of arguments stores just its id.
Bytes Func(uint16_t id, uint8_t token = kFuncV) { return Cat({B({token}), W({id})}); }
// The argument count stands in front of the id: FuncVar(2, 4) is SUM with two arguments.
Bytes FuncVar(uint8_t count, uint16_t id, uint8_t token = kFuncVarV) { return Cat({B({token, count}), W({id})}); }

// The tests compare these strings rather than the byte vectors, so a mismatch prints as readable
// hex.
std::string Hex(const Bytes& bytes) {
    std::ostringstream out;
    out << std::hex;
    for (uint8_t b : bytes) out << (b < 0x10 ? "0" : "") << static_cast<int>(b) << ' ';
    return out.str();
}

// ---- The sheets a formula is parsed for ----

// Sheets 0 to 6; the references table starts with entries for Sheet2 (0)
// and Sheet1:Sheet3 (1), and new ones are appended. The sheet prefix is
// made as the workbook's references make it; that of "Broken" cannot be
// read.
class TTestSheets final : public TParseContext {
public:
    // The order matters: Entries and the expected tokens count on these positions, so a new sheet
    // belongs at the end.
    std::vector<WideString> Sheets = {u"Sheet1", u"Sheet2", u"Sheet3", u"My Sheet", u"O'Neil", u"Трета", u"Broken"};
    // Pairs of first and last sheet index; a token stores the position of its pair in this list.
    std::vector<std::pair<int32_t, int32_t>> Entries = {{1, 1}, {0, 2}};

    // Both names are put in upper case, so "sheet2" finds Sheet2. When no name matches, SheetIndex
    // is left as it was.
    bool FindSheet(const WideString& SheetName, int32_t& SheetIndex) const override {
        for (size_t i = 0; i < Sheets.size(); ++i)
            if (UpperCase(Sheets[i]) == UpperCase(SheetName)) {
                SheetIndex = static_cast<int32_t>(i);
                return true;
            }
        return false;
    }
    // Looks for the exact pair before appending, so a sheet used twice keeps one number. Sheet1
    // alone is {0, 0}, which differs from the range {0, 2} and therefore gets an entry of its own.
    int32_t AddExternSheet(int32_t FirstSheet, int32_t LastSheet) override {
        for (size_t i = 0; i < Entries.size(); ++i)
            if (Entries[i] == std::pair(FirstSheet, LastSheet)) return static_cast<int32_t>(i);
        Entries.emplace_back(FirstSheet, LastSheet);
        return static_cast<int32_t>(Entries.size() - 1);
    }
    // Raise does not come back, which is why no value is returned. A parse or a read-back that
    // asked for an array or table formula would fail with this message.
    std::span<const uint8_t> ArrayFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    std::span<const uint8_t> TableFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    // The range from 0 to -1 is empty: this context has no defined names.
    WideString GetName(int32_t, int32_t NameIndex) const override {
        Raise(Msg::ErrIndexOutOfRange, NameIndex, "Name Index", 0, -1);
    }
    WideString GetSheetName(int32_t ExternSheet) const override {
        // at() throws for a number outside the table, so a wrong entry in a token shows as a
        // failure instead of a read past the end.
        const auto [first, last] = Entries.at(static_cast<size_t>(ExternSheet));
        // FindSheet does find "Broken", so a parse gets as far as asking for its prefix and fails
        // at that point; the failure tests rely on it.
        if (Sheets[static_cast<size_t>(first)] == u"Broken")
            Raise(Msg::ErrIndexOutOfRange, ExternSheet, "Sheet Reference", 0, 0);
        // One pair of quotes goes around the whole prefix: {0, 2} gives 'Sheet1:Sheet3'!. The
        // quotes are written for simple names too, which is why an unquoted Sheet2!A1 reads back
        // as 'Sheet2'!A1.
        WideString text = Quoted(Sheets[static_cast<size_t>(first)]);
        if (last != first) text += u":" + Quoted(Sheets[static_cast<size_t>(last)]);
        return u"'" + text + u"'!";
    }

private:
    // Doubles the quotes inside a name and leaves the outer pair to the caller: O'Neil becomes
    // O''Neil.
    static WideString Quoted(const WideString& name) {
        WideString out;
        for (char16_t c : name) out += c == u'\'' ? u"''" : WideString(1, c);
        return out;
    }
};

// How a text is parsed: as a cell formula, or with another class for the
// last operand, or with 3-D references forced onto Sheet2 as for names.
struct TMode {
    TFmReturnType ReturnType = TFmReturnType::fmValue;
    bool Force3d = false;
};
constexpr TMode kCell{};
// Both settings matter for a name's formula: the last operand becomes a reference, and a reference
// without a sheet goes to Sheet2.
constexpr TMode kName{TFmReturnType::fmRef, true};

// sheets is not const because parsing may append entries. The caller keeps it for reading the
// tokens back, since their sheet numbers mean something only with that table. Failures pass
// through to the caller.
Bytes Tokens(const WideString& text, TTestSheets& sheets, TMode mode = kCell) {
    TParseString parser = mode.Force3d ? TParseString::CreateExt(text, sheets, true, u"Sheet2", mode.ReturnType)
                                       : TParseString::Create(text, sheets, mode.ReturnType);
    parser.Parse();
    return parser.ParsedData();
}

// The text of tokens, read as a FORMULA record holds them.
WideString TextOf(const Bytes& tokens, const TTestSheets& sheets) {
    // The decoder expects the length word in front, so the first token is at offset 2.
    const Bytes data = Cat({W({static_cast<uint16_t>(tokens.size())}), tokens});
    return FormulaTokensToText(data, 2, sheets);
}

// Gives "" when the text parses, so the limits can be tested from both sides. Each call has its
// own sheets, so no entry of an earlier text is left over.
std::string FailureOfParse(const WideString& text, TMode mode = kCell) {
    TTestSheets sheets;
    return FailureOf([&] { Tokens(text, sheets, mode); });
}

struct TParseCase {
    const char* What;
    const char16_t* Text;
    // The bare tokens, without the length word.
    Bytes Expected;
    // The text the tokens read back as, when it is not the text parsed.
    const char16_t* ReadBack = nullptr;
};

// Checks each text twice: its tokens against the expected bytes, then the text of those tokens
// against the text parsed or ReadBack.
void ExpectParses(const std::vector<TParseCase>& cases, TMode mode = kCell) {
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.What) + ": " + ToUtf8(c.Text));
        // New for each case, so the first sheet without an entry gets number 2 whichever cases ran
        // before.
        TTestSheets sheets;
        Bytes tokens;
        const std::string failure = FailureOf([&] { tokens = Tokens(c.Text, sheets, mode); });
        // Leaves this function at the first text that does not parse; the remaining cases of the
        // call are not run, as there would be no tokens to compare.
        ASSERT_EQ(failure, "");
        EXPECT_EQ(Hex(tokens), Hex(c.Expected));
        EXPECT_EQ(ToUtf8(TextOf(tokens, sheets)), ToUtf8(c.ReadBack != nullptr ? c.ReadBack : c.Text));
    }
}

// ---- Operators ----

TEST(FormulaParser, OperatorsFollowPrecedenceAndAssociateToTheLeft) {
    // Tokens stand in the order of evaluation, operands before their operator. =1-2-3 is 1 2 - 3
    // -, which is -4, where grouping from the right would give 2. =2^3^2 is (2^3)^2 = 64, not 512.
    // Parentheses leave a token of their own after their content, which is needed only to write
    // them again, and the value class asked by an operator reaches the operand through them.
    ExpectParses({
        {"product before sum", u"=1+2*3", Cat({Int(1), Int(2), Int(3), B({kMul, kAdd})})},
        {"parentheses first", u"=(1+2)*3", Cat({Int(1), Int(2), B({kAdd, kParen}), Int(3), B({kMul})})},
        {"left to right", u"=1-2-3", Cat({Int(1), Int(2), B({kSub}), Int(3), B({kSub})})},
        {"powers left to right too", u"=2^3^2", Cat({Int(2), Int(3), B({kPower}), Int(2), B({kPower})})},
        {"sum before concatenation", u"=1&2+3", Cat({Int(1), Int(2), Int(3), B({kAdd, kConcat})})},
        {"comparisons chain", u"=1<2=TRUE", Cat({Int(1), Int(2), B({kLT}), Bool(1), B({kEQ})})},
        {"operands are values", u"=A1+B1", Cat({Ref(0, kRel), Ref(0, kRel | 1), B({kAdd})})},
        {"an area as operand too", u"=A1:B2+1", Cat({Area(0, 1, kRel, kRel | 1), Int(1), B({kAdd})})},
        {"through parentheses", u"=(A1)+1", Cat({Ref(0, kRel), B({kParen}), Int(1), B({kAdd})})},
    });
    // Every binary operator once between the same operands, so just the last byte varies. The
    // operators of two characters have to be read whole: "<=" taken as "<" would leave a "=" that
    // no operand can start with.
    const struct {
        const char16_t* Text;
        uint8_t Token;
    } operators[] = {{u"=1+2", 0x03}, {u"=1-2", 0x04},  {u"=1*2", 0x05}, {u"=1/2", 0x06},
                     {u"=1^2", 0x07}, {u"=1&2", 0x08},  {u"=1<2", 0x09}, {u"=1<=2", 0x0A},
                     {u"=1=2", 0x0B}, {u"=1>=2", 0x0C}, {u"=1>2", 0x0D}, {u"=1<>2", 0x0E}};
    for (const auto& op : operators) {
        SCOPED_TRACE(ToUtf8(op.Text));
        TTestSheets sheets;
        EXPECT_EQ(Hex(Tokens(op.Text, sheets)), Hex(Cat({Int(1), Int(2), B({op.Token})})));
    }
}

TEST(FormulaParser, SignsApplyFromTheOperandOutwards) {
    // The sign nearest to the operand is written first: =-+A1 is A1, plus, minus. A sign also
    // applies before a power, so =-2^2 is (-2)^2 = 4. Blanks go with the token they precede in the
    // text: in "- 1" that is the number, in " -A1" it is the minus, whose token comes after the
    // operand.
    ExpectParses({
        {"minus", u"=-1", Cat({Int(1), B({kUminus})})},
        {"two minus signs", u"=--1", Cat({Int(1), B({kUminus, kUminus})})},
        {"the sign written last comes first", u"=-+A1", Cat({Ref(0, kRel), B({kUplus, kUminus})})},
        {"a sign binds closer than a power", u"=-2^2", Cat({Int(2), B({kUminus}), Int(2), B({kPower})})},
        {"after an operator", u"=1--1", Cat({Int(1), Int(1), B({kUminus, kSub})})},
        {"blank after the sign", u"=- 1", Cat({Spaces(0, 1), Int(1), B({kUminus})})},
        {"blank before the sign", u"= -A1", Cat({Ref(0, kRel), Spaces(0, 1), B({kUminus})})},
        {"in an argument", u"=ABS(-1)", Cat({Int(1), B({kUminus}), Func(24)})},
    });
}

TEST(FormulaParser, PercentFollowsItsOperand) {
    // A percent sign applies after the signs in front of its operand, and before the operators
    // around it: =1+A1% is 1, A1, percent, add. It may be repeated, so =50%% stands for 0.005.
    ExpectParses({
        {"a reference", u"=A2%", Cat({Ref(1, kRel), B({kPercent})})},
        {"twice", u"=50%%", Cat({Int(50), B({kPercent, kPercent})})},
        {"after a sign", u"=-A1%", Cat({Ref(0, kRel), B({kUminus, kPercent})})},
        {"blank before it", u"=A1 %", Cat({Ref(0, kRel), Spaces(0, 1), B({kPercent})})},
        {"before a sum", u"=1+A1%", Cat({Int(1), Ref(0, kRel), B({kPercent, kAdd})})},
    });
}

// ---- Ranges and unions ----

TEST(FormulaParser, CommasAreUnionsOutsideArgumentListsOnly) {
    // The parser decides by place whether a comma separates arguments or joins references:
    // =SUM(A1,B1) has two arguments and no union, =SUM((A1,B1)) has one argument made by a union.
    // A plain A1:B2 is one area token. The range operator appears when a side is no single cell,
    // as in A1:B2:C3, or when a blank stands before the colon. Operands of both operators take the
    // reference class.
    ExpectParses({
        {"area", u"=A1:B2", Area(0, 1, kRel, kRel | 1)},
        {"area argument", u"=SUM(A1:B2)", Cat({Area(0, 1, kRel, kRel | 1, kAreaR), FuncVar(1, 4)})},
        {"two arguments", u"=SUM(A1,B1)", Cat({Ref(0, kRel, kRefR), Ref(0, kRel | 1, kRefR), FuncVar(2, 4)})},
        {"a union in parentheses is one argument", u"=SUM((A1,B1))",
         Cat({Ref(0, kRel, kRefR), Ref(0, kRel | 1, kRefR), B({kUnion, kParen}), FuncVar(1, 4)})},
        {"union outside a function", u"=A1,B1", Cat({Ref(0, kRel, kRefR), Ref(0, kRel | 1, kRefR), B({kUnion})})},
        {"range of an area and a cell", u"=A1:B2:C3",
         Cat({Area(0, 1, kRel, kRel | 1, kAreaR), Ref(2, kRel | 2, kRefR), B({kRange})})},
        {"blank before the range operator", u"=A1 :B1",
         Cat({Ref(0, kRel, kRefR), Ref(0, kRel | 1, kRefR), Spaces(0, 1), B({kRange})})},
        {"an area in parentheses", u"=(A1:B2)", Cat({Area(0, 1, kRel, kRel | 1), B({kParen})})},
    });
}

// ---- Blanks ----

TEST(FormulaParser, BlanksBecomeSpaceAttributesBeforeTheirTokens) {
    // The first number of Spaces is the kind, the second the count. Kind 0 goes before an operand
    // or operator, 2 before "(" and 4 before ")". Since the token for parentheses follows their
    // content, the blanks before "(" wait until then: = ( 1 ) gives kind 0, the number, kind 4,
    // kind 2 and then the parentheses.
    ExpectParses({
        {"before the first operand", u"=  1", Cat({Spaces(0, 2), Int(1)})},
        {"before an operator", u"=1 +2", Cat({Int(1), Int(2), Spaces(0, 1), B({kAdd})})},
        {"after an operator", u"=1+ 2", Cat({Int(1), Spaces(0, 1), Int(2), B({kAdd})})},
        {"before an opening parenthesis", u"= (1)", Cat({Int(1), Spaces(2, 1), B({kParen})})},
        {"before a closing parenthesis", u"=(1 )", Cat({Int(1), Spaces(4, 1), B({kParen})})},
        {"inside an opening parenthesis", u"=( 1)", Cat({Spaces(0, 1), Int(1), B({kParen})})},
        {"both sides", u"= ( 1 )", Cat({Spaces(0, 1), Int(1), Spaces(4, 1), Spaces(2, 1), B({kParen})})},
        {"before a missing argument", u"=IF(A1, ,2)",
         Cat({Ref(0, kRel), Spaces(0, 1), B({kMissArg}), Int(2), FuncVar(3, 1)})},
        // A function's text has no place for blanks before its ")" or a ",".
        {"before a function's closing parenthesis", u"=SUM(1 )", Cat({Int(1), Spaces(4, 1), FuncVar(1, 4)}), u"=SUM(1)"},
        {"in an empty argument list", u"=NOW( )", Cat({Spaces(4, 1), Func(74)}), u"=NOW()"},
        {"before a comma", u"=SUM(1 ,2)", Cat({Int(1), Int(2), FuncVar(2, 4)}), u"=SUM(1,2)"},
    });
}

TEST(FormulaParser, MoreThan255BlanksCountAs255) {
    TTestSheets sheets;
    // A space attribute keeps its count in one byte, so of the 300 blanks it records 255. The text
    // read back would be shorter than the one parsed, so the tokens alone are compared.
    EXPECT_EQ(Hex(Tokens(u"=" + WideString(300, u' ') + u"1", sheets)), Hex(Cat({Spaces(0, 255), Int(1)})));
}

// ---- References ----

TEST(FormulaParser, CellReferencesAndAreasCarryTheirRelativeBits) {
    // A "$" clears the bit of its own part: $C3 keeps kRowRel, D$4 keeps kColRel and $B$2 has
    // neither. Whole columns run over rows 0 to 65535, whole rows over columns 0 to 255. Whole
    // columns read back as they were written, whole rows as an area, =1:1 as =A1:IV1.
    ExpectParses({
        {"relative", u"=A1", Ref(0, kRel)},
        {"absolute", u"=$B$2", Ref(1, 1)},
        {"absolute column", u"=$C3", Ref(2, kRowRel | 2)},
        {"absolute row", u"=d$4", Ref(3, kColRel | 3), u"=D$4"},
        {"last cell", u"=IV65536", Ref(65535, kRel | 255)},
        {"whole column", u"=A:A", Area(0, 65535, kRel, kRel)},
        {"whole absolute columns", u"=$C:$D", Area(0, 65535, kRowRel | 2, kRowRel | 3)},
        {"whole row", u"=1:1", Area(0, 0, kRel, kRel | 255), u"=A1:IV1"},
        {"whole absolute rows", u"=$1:$3", Area(0, 2, kColRel, kColRel | 255), u"=A$1:IV$3"},
        {"whole columns as argument", u"=SUM(B:B)", Cat({Area(0, 65535, kRel | 1, kRel | 1, kAreaR), FuncVar(1, 4)})},
    });
}

TEST(FormulaParser, SheetNamesGiveTheirReferencesEntry) {
    // Sheet2 and Sheet1:Sheet3 are in the table already and keep numbers 0 and 1; any other sheet
    // here is appended as 2. Sheet names are matched without regard to case and always read back
    // quoted. A whole column with a sheet reads back as A1:A65536, whereas without one it stays
    // A:A.
    ExpectParses({
        {"unquoted, an existing entry", u"=Sheet2!A1", Ref3d(0, 0, kRel), u"='Sheet2'!A1"},
        {"any letter case", u"=sheet2!a1", Ref3d(0, 0, kRel), u"='Sheet2'!A1"},
        {"quoted, a new entry", u"='My Sheet'!A1", Ref3d(2, 0, kRel)},
        {"doubled quote", u"='O''Neil'!$B$2", Ref3d(2, 1, 1)},
        {"Cyrillic", u"='Трета'!A1:B2", Area3d(2, 0, 1, kRel, kRel | 1)},
        {"sheet range", u"=SUM(Sheet1:Sheet3!A1)", Cat({Ref3d(1, 0, kRel, kRef3dR), FuncVar(1, 4)}),
         u"=SUM('Sheet1:Sheet3'!A1)"},
        {"quoted sheet range", u"='Sheet1:Sheet3'!A1:B2", Area3d(1, 0, 1, kRel, kRel | 1)},
        {"whole column of a sheet", u"=Sheet1!A:A", Area3d(2, 0, 65535, kRel, kRel), u"='Sheet1'!A1:A65536"},
        {"two sheets", u"=Sheet2!A1+'My Sheet'!B1", Cat({Ref3d(0, 0, kRel), Ref3d(2, 0, kRel | 1), B({kAdd})}),
         u"='Sheet2'!A1+'My Sheet'!B1"},
        {"a range of two 3-D cells", u"=Sheet2!A1:Sheet2!B2",
         Cat({Ref3d(0, 0, kRel, kRef3dR), Ref3d(0, 1, kRel | 1, kRef3dR), B({kRange})}), u"='Sheet2'!A1:'Sheet2'!B2"},
    });
}

TEST(FormulaParser, NamesForceEveryReferenceOntoTheirSheetWithoutRelativeBits) {
    // A reference without a sheet goes to entry 0, Sheet2, and loses its relative bits, so =A1
    // reads back as 'Sheet2'!$A$1. One written with its sheet keeps both its sheet and its bits,
    // as Sheet1!A1 shows. In the print titles the blank after the comma is kept as an attribute in
    // front of the second area.
    ExpectParses(
        {
            {"cell", u"=$A$1", Ref3d(0, 0, 0, kRef3dR), u"='Sheet2'!$A$1"},
            {"relative cell", u"=A1", Ref3d(0, 0, 0, kRef3dR), u"='Sheet2'!$A$1"},
            {"area", u"=A1:B2", Area3d(0, 0, 1, 0, 1, kArea3dR), u"='Sheet2'!$A$1:$B$2"},
            {"another sheet, as written", u"=Sheet1!$A$1:$C$10", Area3d(2, 0, 9, 0, 2, kArea3dR),
             u"='Sheet1'!$A$1:$C$10"},
            {"relative bits of another sheet stay", u"=Sheet1!A1", Ref3d(2, 0, kRel, kRef3dR), u"='Sheet1'!A1"},
            {"print titles", u"=$A$1:$IV$3, $A$1:$A$65536",
             Cat({Area3d(0, 0, 2, 0, 255, kArea3dR), Spaces(0, 1), Area3d(0, 0, 65535, 0, 0, kArea3dR), B({kUnion})}),
             u"='Sheet2'!$A$1:$IV$3, 'Sheet2'!$A$1:$A$65536"},
            {"in a function", u"=SUM(A1)", Cat({Ref3d(0, 0, 0, kRef3dR), FuncVar(1, 4)}), u"=SUM('Sheet2'!$A$1)"},
        },
        kName);
}

TEST(FormulaParser, TheLastOperandTakesTheClassAsked) {
    // The same text with each of the three return types; just the class in the token id changes:
    // 0x44, 0x24 and 0x64.
    ExpectParses({{"value", u"=A1", Ref(0, kRel, kRefV)}});
    ExpectParses({{"reference", u"=A1", Ref(0, kRel, kRefR)}}, {TFmReturnType::fmRef, false});
    ExpectParses({{"array", u"=A1", Ref(0, kRel, 0x64)}}, {TFmReturnType::fmArray, false});
}

// ---- Constants ----

TEST(FormulaParser, WholeNumbersUpTo65535AreIntegers) {
    // An integer token has 16 bits, so 65536 is the first whole number stored as floating point.
    // The value decides, not the spelling: 1.5E3 and 3. become the integers 1500 and 3. The
    // spelling is lost, so these read back in the plain form of the number.
    ExpectParses({
        {"zero", u"=0", Int(0)},
        {"largest integer", u"=65535", Int(65535)},
        {"one more", u"=65536", Num(65536)},
        {"larger", u"=70000", Num(70000)},
        {"fraction", u"=1.5", Num(1.5)},
        {"whole with an exponent", u"=1.5E3", Int(1500), u"=1500"},
        {"exponent with a sign", u"=1E+2", Int(100), u"=100"},
        {"small", u"=2.5e-3", Num(0.0025), u"=0.0025"},
        {"large", u"=1E20", Num(1e20)},
        {"no leading digit", u"=.5", Num(0.5), u"=0.5"},
        {"trailing point", u"=3.", Int(3), u"=3"},
    });
}

TEST(FormulaParser, StringsBooleansAndErrors) {
    // Doubled quotes inside a string stand for one, and the reading back doubles them again. The
    // Cyrillic string has 5 as its count of characters, which follow as 16-bit units. TRUE alone
    // is a Boolean constant, but with "()" behind it it is a call of the function with id 34.
    // Error names are taken in any case and read back in capitals.
    ExpectParses({
        {"string", u"=\"kN\"", Str("kN")},
        {"doubled quote", u"=\"a\"\"b\"", Str("a\"b")},
        {"empty string", u"=\"\"", Str("")},
        {"16-bit characters", u"=\"Трета\"", Cat({B({0x17, 5, 1}), W({0x0422, 0x0440, 0x0435, 0x0442, 0x0430})})},
        {"TRUE", u"=TRUE", Bool(1)},
        {"false", u"=false", Bool(0), u"=FALSE"},
        {"the function TRUE", u"=TRUE()", Func(34)},
        {"#NULL!", u"=#NULL!", Err(0x00)},
        {"#DIV/0!", u"=#DIV/0!", Err(0x07)},
        {"#VALUE!", u"=#VALUE!", Err(0x0F)},
        {"#REF!", u"=#REF!", Err(0x17)},
        {"#NAME?", u"=#NAME?", Err(0x1D)},
        {"#NUM!", u"=#NUM!", Err(0x24)},
        {"#n/a", u"=#n/a", Err(0x2A), u"=#N/A"},
    });
}

// ---- Functions ----

TEST(FormulaParser, FunctionsArePtgFuncOrPtgFuncVarInTheClassOfTheirResult) {
    // A function decides the class of each argument: in =IF(A1>0,A1,0) the first A1 is a value
    // because it is compared, the second a reference because IF takes its results so. CHOOSE has
    // more arguments than classes, and the last class serves for the rest. The token of the
    // function itself follows what is asked of it, so INDEX, which can give a reference, is
    // written here in the value class.
    ExpectParses({
        {"fixed count", u"=ROUND(1.5,0)", Cat({Num(1.5), Int(0), Func(27)})},
        {"no arguments, fixed", u"=NOW()", Func(74)},
        {"no arguments, variable", u"=SUM()", FuncVar(0, 4)},
        {"names in any case", u"=sum(1)", Cat({Int(1), FuncVar(1, 4)}), u"=SUM(1)"},
        {"missing argument", u"=IF(A1,,2)", Cat({Ref(0, kRel), B({kMissArg}), Int(2), FuncVar(3, 1)})},
        {"classes of the arguments", u"=IF(A1>0,A1,0)",
         Cat({Ref(0, kRel), Int(0), B({kGT}), Ref(0, kRel, kRefR), Int(0), FuncVar(3, 1)})},
        {"the last class letter for the rest", u"=CHOOSE(2,A1,B1)",
         Cat({Int(2), Ref(0, kRel, kRefR), Ref(0, kRel | 1, kRefR), FuncVar(3, 100)})},
        {"a reference result asked for a value", u"=INDEX(A1:B2,1,1)",
         Cat({Area(0, 1, kRel, kRel | 1, kAreaR), Int(1), Int(1), FuncVar(3, 29)})},
        {"array arguments and result", u"=TRANSPOSE(A1:B2)",
         Cat({Area(0, 1, kRel, kRel | 1, kAreaA), Func(83, kFuncA)})},
        {"array arguments", u"=SUMPRODUCT(A1:A3,B1:B3)",
         Cat({Area(0, 2, kRel, kRel, kAreaA), Area(0, 2, kRel | 1, kRel | 1, kAreaA), FuncVar(2, 228)})},
        {"a dot in the name", u"=ERROR.TYPE(#N/A)", Cat({Err(0x2A), Func(261)})},
        {"digits in the name", u"=LOG10(100)", Cat({Int(100), Func(23)})},
        {"nested", u"=ISNA(NA())", Cat({Func(10), Func(2)})},
        {"function results as operands", u"=MAX(A1:B20)-MIN(A1:B20)",
         Cat({Area(0, 19, kRel, kRel | 1, kAreaR), FuncVar(1, 7), Area(0, 19, kRel, kRel | 1, kAreaR), FuncVar(1, 6),
              B({kSub})})},
    });
    // Where a reference is asked for, every result keeps its own class.
    ExpectParses({{"IF", u"=IF(1,A1)", Cat({Int(1), Ref(0, kRel, kRefR), FuncVar(2, 1, kFuncVarR)})},
                  {"INDIRECT", u"=INDIRECT(\"A1\")", Cat({Str("A1"), FuncVar(1, 148, kFuncVarR)})},
                  {"a value result", u"=PI()", Func(19, kFuncV)}},
                 {TFmReturnType::fmRef, false});
}

// ---- Failures ----

TEST(FormulaParser, EachFailureHasItsMessage) {
    // 2 + 1096 + 2 = 1100 characters, mostly blanks, so it is the length that the parser objects
    // to and not the grammar.
    const WideString tooLong = u"=1" + WideString(1096, u' ') + u"+1";
    ASSERT_EQ(tooLong.size(), 1100u);
    // Positions in the messages count from 1 and include the "=": in "=1 " the blank is at 3. A
    // sheet name written without quotes is reported in upper case. Broken is a known sheet, but
    // its prefix cannot be read, and the parser reports that as a formula that can't be evaluated
    // instead of passing on the context's own message.
    const struct {
        WideString Text;
        std::string Message;
    } failures[] = {
        {u"1+1", "Formula must start with \"=\": \"1+1\""},
        {u"=1 ", "Unexpected char \" \" at pos 3 on formula: \"=1 \""},
        {u"=1+", "Unexpected end of formula: \"=1+\""},
        {u"=(1", "Missing closing parentheses on formula: \"=(1\""},
        {u"=\"abc", "Unterminated string on formula: \"=\"abc\""},
        {u"=MYNAME", "Unexpected Identifier: \"MYNAME\" on formula \"=MYNAME\""},
        {u"=FOO(1)", "Function not found: \"FOO\" on formula \"=FOO(1)\""},
        {u"=ROUND(1)", "Invalid number of parameters to function \"ROUND\": Expected 2 and found 1"},
        {tooLong, "Formula too long: \"" + ToUtf8(tooLong) + "\""},
        {u"=Nosuch!A1", "Invalid sheet: NOSUCH"},
        {u"=Sheet1!Total", "External names are not supported: TOTAL"},
        {u"={1,2}", "Writing array formulas is not yet supported"},
        {u"=Broken!A1", "Formula can't be evaluated: \"=Broken!A1\""},
        {u"=)", "VoviRuv: Logical Error"},
        {u"=1.2.3", "'1.2.3' is not a valid floating point value"},
    };
    // Cuts the label to 40 bytes, since one of the texts is 1100 characters long.
    for (const auto& f : failures) EXPECT_EQ(FailureOfParse(f.Text), f.Message) << ToUtf8(f.Text).substr(0, 40);
}

TEST(FormulaParser, CharactersNoRuleTakesAreUnexpected) {
    // Where a blank is met decides what is reported: after =A1 it is the blank itself, at 4, while
    // in an argument list the blank is taken first and the B behind it, at 9, is the surprise.
    // Between parentheses a second operand shows as a missing ")". Letters outside the basic
    // alphabet are not taken in an unquoted sheet name, so Трета has to be quoted.
    const struct {
        const char16_t* Text;
        std::string Message;
    } failures[] = {
        {u"=1=>2", "Unexpected char \">\" at pos 4 on formula: \"=1=>2\""},
        {u"=A1 B1", "Unexpected char \" \" at pos 4 on formula: \"=A1 B1\""},  // a blank is no operator
        {u"=SUM(A1 B1)", "Unexpected char \"B\" at pos 9 on formula: \"=SUM(A1 B1)\""},
        {u"=1+*2", "Unexpected char \"*\" at pos 4 on formula: \"=1+*2\""},
        {u"=()", "Unexpected char \")\" at pos 3 on formula: \"=()\""},
        {u"=-)", "Unexpected char \")\" at pos 3 on formula: \"=-)\""},
        {u"=Трета!A1", "Unexpected char \"Т\" at pos 2 on formula: \"=Трета!A1\""},
        {u"='My Sheet'A1", "Unexpected char \"A\" at pos 12 on formula: \"='My Sheet'A1\""},
        {u"=SUM(1;2)", "Unexpected char \";\" at pos 7 on formula: \"=SUM(1;2)\""},
        {u"=SUM(1,", "Unexpected end of formula: \"=SUM(1,\""},
        {u"=SUM(1", "Unexpected end of formula: \"=SUM(1\""},
        {u"=", "Unexpected end of formula: \"=\""},
        {u"='My Sheet", "Unterminated string on formula: \"='My Sheet\""},
        {u"=(1 2)", "Missing closing parentheses on formula: \"=(1 2)\""},
    };
    for (const auto& f : failures) EXPECT_EQ(FailureOfParse(f.Text), f.Message) << ToUtf8(f.Text);
}

TEST(FormulaParser, WordsThatAreNoFunctionSheetOrBooleanAreUnexpectedIdentifiers) {
    // A word that is no cell of the sheet falls through to the identifiers: columns end at IV and
    // rows run from 1 to 65536. Behind a sheet name the messages differ: a row that is missing or
    // 0 is reported as row and column, "0, 2" for Sheet1!B, and other words count as external
    // names. A quoted sheet name keeps its case in the message. For IF, which also takes three
    // arguments, the count named is the smallest one allowed.
    const struct {
        const char16_t* Text;
        std::string Message;
    } failures[] = {
        {u"=SUM (1)", "Unexpected Identifier: \"SUM\" on formula \"=SUM (1)\""},  // "(" must follow at once
        {u"=IW1", "Unexpected Identifier: \"IW1\" on formula \"=IW1\""},          // column 257
        {u"=A0", "Unexpected Identifier: \"A0\" on formula \"=A0\""},
        {u"=A65537", "Unexpected Identifier: \"A65537\" on formula \"=A65537\""},
        {u"=#FOO", "Unexpected Identifier: \"#FOO\" on formula \"=#FOO\""},
        {u"=#DIV/0", "Unexpected Identifier: \"#DIV/0\" on formula \"=#DIV/0\""},
        {u"=#ABCDEFGH", "Unexpected Identifier: \"#ABCDEFG\" on formula \"=#ABCDEFGH\""},  // longer than 7
        {u"=Sheet1!A0", "Unexpected Identifier: \"0, 1\" on formula \"=Sheet1!A0\""},
        {u"=Sheet1!B", "Unexpected Identifier: \"0, 2\" on formula \"=Sheet1!B\""},
        {u"=Sheet1!A1B", "External names are not supported: A1B"},
        {u"=Sheet1!IW1", "External names are not supported: IW1"},
        {u"=Sheet1:Nosuch!A1", "Invalid sheet: NOSUCH"},
        {u"='no such'!A1", "Invalid sheet: no such"},
        {u"=PI(1)", "Invalid number of parameters to function \"PI\": Expected 0 and found 1"},
        {u"=IF(1)", "Invalid number of parameters to function \"IF\": Expected 2 and found 1"},
    };
    for (const auto& f : failures) EXPECT_EQ(FailureOfParse(f.Text), f.Message) << ToUtf8(f.Text);
    WideString many = u"=SUM(1";
    // One argument and 30 more make 31, beyond the 30 that a function may have. The message names
    // the lowest count here as well, which is 0 because =SUM() parses.
    for (int i = 0; i < 30; ++i) many += u",1";
    EXPECT_EQ(FailureOfParse(many + u")"), "Invalid number of parameters to function \"SUM\": Expected 0 and found 31");
    // The length of a string is stored in one byte, so 255 characters is the most that fits; the
    // next line shows that 255 still parses.
    EXPECT_EQ(FailureOfParse(u"=\"" + WideString(256, u'x') + u"\""), "Invalid String record");
    EXPECT_EQ(FailureOfParse(u"=\"" + WideString(255, u'x') + u"\""), "");
}

TEST(FormulaParser, TextsOf1024CharactersAreTooLong) {
    // 1 + 1021 + 1 = 1023 characters, the longest text that is taken; one more blank below makes
    // 1024. Blanks fill the text so that the length is the one thing that changes.
    const WideString longest = u"=" + WideString(1021, u' ') + u"1";
    ASSERT_EQ(longest.size(), 1023u);
    EXPECT_EQ(FailureOfParse(longest), "");
    const WideString tooLong = u"=" + WideString(1022, u' ') + u"1";
    EXPECT_EQ(FailureOfParse(tooLong), "Formula too long: \"" + ToUtf8(tooLong) + "\"");
}

TEST(FormulaParser, AFailedParseAddsOnlyTheSheetEntriesItMet) {
    TTestSheets sheets;
    // The sheet gets its entry as soon as its reference is read, before the parser finds that
    // nothing follows the "+". The failure does not take it back, so the table grows from 2
    // entries to 3.
    EXPECT_NE(FailureOf([&] { Tokens(u"='My Sheet'!A1+", sheets); }), "");
    EXPECT_EQ(sheets.Entries.size(), 3u);
    // Uses the same sheets as the failed parse on purpose: the pair is found, and the count stays
    // at 3.
    EXPECT_EQ(FailureOf([&] { Tokens(u"='My Sheet'!B2", sheets); }), "");
    EXPECT_EQ(sheets.Entries.size(), 3u);  // the entry is found again
}

// ---- The result ----

TEST(FormulaParser, TheResultIsWrittenWithOrWithoutItsLength) {
    TTestSheets sheets;
    TParseString parser = TParseString::Create(u"=A1+1", sheets, TFmReturnType::fmValue);
    parser.Parse();
    // 5 bytes for the reference, 3 for the integer and 1 for the operator: 9 bytes, and TotalSize
    // is 11 because it counts the length word.
    const Bytes tokens = Cat({Ref(0, kRel), Int(1), B({kAdd})});
    EXPECT_EQ(parser.TotalSize(), 2 + tokens.size());
    // The filler 0xEE shows that the three bytes in front of the offset are left alone.
    Bytes withLength(parser.TotalSize() + 3, 0xEE);
    parser.CopyToPtr(withLength, 3);
    EXPECT_EQ(Hex(withLength), Hex(Cat({B({0xEE, 0xEE, 0xEE}), W({static_cast<uint16_t>(tokens.size())}), tokens})));
    // Without the length word the tokens need just their own size, here behind one byte of filler.
    Bytes bare(tokens.size() + 1, 0xEE);
    parser.CopyToPtrNoLen(bare, 1);
    EXPECT_EQ(Hex(bare), Hex(Cat({B({0xEE}), tokens})));
    // One byte less than length and tokens need together: the copy has to fail rather than write
    // past the end.
    Bytes small(parser.TotalSize() - 1, 0);
    EXPECT_EQ(FailureOf([&] { parser.CopyToPtr(small, 0); }), "Error reading record");
}

TEST(WhiteSpaceStack, GrowsByTenAndNamesItsEmptiness) {
    TWhiteSpaceStack stack;
    // Peek and Pop each check for the empty stack and raise messages of their own, so both are
    // tested before the first push.
    EXPECT_EQ(FailureOf([&] { stack.Peek(); }), "WhiteSpace Stack is empty");
    EXPECT_EQ(FailureOf([&] { stack.Pop(); }), "String Stack is empty");
    // The eleventh push is the first that does not fit into ten places, so it is the one that
    // makes the capacity 20. The counts 1 to 11 tell the entries apart.
    for (uint8_t i = 1; i <= 11; ++i) stack.Push({i, TAttrSpaceKind::SpacesBeforeCloseParen});
    EXPECT_EQ(stack.Count(), 11u);
    EXPECT_EQ(stack.Capacity(), 20u);
    // Peek leaves the entry in place, so the Pop after it gives the same 11.
    EXPECT_EQ(stack.Peek().Count, 11);
    EXPECT_EQ(stack.Pop().Count, 11);
    EXPECT_EQ(stack.Pop().Kind, TAttrSpaceKind::SpacesBeforeCloseParen);
    // Two of the eleven entries have been popped.
    EXPECT_EQ(stack.Count(), 9u);
}

}  // namespace
}  // namespace zoz::test
