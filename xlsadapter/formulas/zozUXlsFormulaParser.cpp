/*
 * Turns the text of a formula into token bytes by recursive descent. Parse resets the state and
 * enters the loosest operator level; each level reads its operands through the next tighter one,
 * down to Primary, which reads a literal, reference, call or parenthesis. Operands are emitted
 * before their operator, so the output is postfix. Blanks go through StackWs: an entry is pushed
 * before a token is read and popped when it is emitted, so the two must balance. LastRefOp marks
 * the token whose class the context may still change. CopyToPtr hands out the result after Parse.
 */
#include "zozUXlsFormulaParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>

#include "zozUCoreMessages.h"
#include "zozUFloatText.h"
#include "zozUFormulaStack.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsStrings.h"

namespace zoz {

namespace {

// Not entries of the message table: the texts stand here.
constexpr const char* kWhiteSpaceStackEmpty = "WhiteSpace Stack is empty";
constexpr const char* kArrayFormulasNotSupported = "Writing array formulas is not yet supported";
constexpr const char* kExternalNamesNotSupported = "External names are not supported: ";

// Rows and columns are counted from 1 while parsing and written from 0. Row 65536 is thus stored
// as 65535, which just fits a 16-bit field, and column 256 as 255, which fits the low 8 bits of
// the column field.
constexpr int32_t kRowCount = 65536;
constexpr int32_t kColCount = 256;
constexpr int32_t kLetterCount = 26;
// The count is stored in a single byte of the ptgAttr token. Longer runs of blanks are still read,
// but only 255 of them are kept.
constexpr int32_t kMaxSpaceCount = 255;
constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kUnderscore = u'_';
constexpr char16_t kBackslash = u'\\';
constexpr char16_t kFirstWideChar = 256;

// The markers of DirectlyInFormula: inside a function's argument list, or
// inside parentheses.
constexpr char kInFunction = '1';
constexpr char kInParentheses = '0';

// The texts of the message table's entries, read once.
const WideString& Text(Msg id) {
    // Filled on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The index is the enum value itself, hence id must lie below Msg::Count_.
    static const std::array<WideString, static_cast<size_t>(Msg::Count_)> texts = [] {
        std::array<WideString, static_cast<size_t>(Msg::Count_)> all;
        for (size_t i = 0; i < all.size(); ++i) all[i] = MsgWide(static_cast<Msg>(i));
        return all;
    }();
    return texts[static_cast<size_t>(id)];
}

// The error values, for the longest of them.
constexpr Msg kErrorTexts[] = {Msg::TxtErrNull, Msg::TxtErrDiv0, Msg::TxtErrValue, Msg::TxtErrRef,
                               Msg::TxtErrName, Msg::TxtErrNum,  Msg::TxtErrNA};

// The length of the longest error literal ("#DIV/0!" and "#VALUE!").
size_t MaxErrorLen() {
    static const size_t length = [] {
        size_t longest = 0;
        for (Msg text : kErrorTexts) longest = std::max(longest, Text(text).size());
        return longest;
    }();
    return length;
}

// The two-operand levels, lowest precedence first. Pairs stand before the
// single characters they start with ("=>" is "=" followed by ">").
constexpr TParseOperator kComparison[] = {{Msg::FmGE, ptgGE}, {Msg::FmLE, ptgLE}, {Msg::FmNE, ptgNE},
                                          {Msg::FmEQ, ptgEQ}, {Msg::FmLT, ptgLT}, {Msg::FmGT, ptgGT}};
constexpr TParseOperator kConcatenation[] = {{Msg::FmAnd, ptgConcat}};
constexpr TParseOperator kAdditive[] = {{Msg::FmPlus, ptgAdd}, {Msg::FmMinus, ptgSub}};
constexpr TParseOperator kMultiplicative[] = {{Msg::FmMul, ptgMul}, {Msg::FmDiv, ptgDiv}};
constexpr TParseOperator kPower[] = {{Msg::FmPower, ptgPower}};
// The index here is the Level that BinaryLevel takes. Below the last level come Percent and then
// Unary, so signs bind tighter than "^": "=-2^2" gives 2, ptgUminus, 2, ptgPower, which is (-2)^2.
constexpr std::span<const TParseOperator> kBinaryLevels[] = {kComparison, kConcatenation, kAdditive, kMultiplicative,
                                                             kPower};

constexpr TParseOperator kPercent[] = {{Msg::FmPercent, ptgPercent}};
// The same texts stand in kAdditive; the place in the grammar decides between them. In "=1--2" the
// additive level takes the first "-" and Unary, reading the right operand, takes the second.
constexpr TParseOperator kSigns[] = {{Msg::FmPlus, ptgUplus}, {Msg::FmMinus, ptgUminus}};
constexpr TParseOperator kRange[] = {{Msg::FmColon, ptgRange}};
constexpr TParseOperator kUnion[] = {{Msg::FmComma, ptgUnion}};

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Only the first character of the entry is compared, so an entry used as punctuation must not be
// empty.
bool Is(char16_t c, Msg Punctuation) { return c == Text(Punctuation).front(); }

// What starts an identifier: a letter, "_" or "\".
bool IsIdentifierStart(char16_t c) { return IsAsciiLetter(c) || c == kUnderscore || c == kBackslash; }
// What an identifier holds: also digits, "." and ":" (sheet ranges).
bool IsIdentifierChar(char16_t c) {
    return IsIdentifierStart(c) || IsDigit(c) || Is(c, Msg::FmDot) || Is(c, Msg::FmColon);
}

// A token of the given size, all zero but its identifier.
TBytes NewToken(uint8_t Id, size_t Size) {
    TBytes token(Size, 0);
    token[0] = Id;
    return token;
}

TTokenClass ClassOf(TFmReturnType ReturnType) {
    switch (ReturnType) {
        case TFmReturnType::fmRef: return TTokenClass::Reference;
        case TFmReturnType::fmArray: return TTokenClass::Array;
        case TFmReturnType::fmValue: break;
    }
    return TTokenClass::Value;
}

// The entry whose name is Name, among all ids; placeholder names never
// equal an upper-cased text.
const TFunctionEntry* FindFunction(const WideString& Name) {
    // The comparison is exact, which works because ReadIdentifierText has already put the name in
    // upper case.
    for (const TFunctionEntry& entry : FunctionTable)
        if (entry.FunctionName == Name) return &entry;
    return nullptr;
}

// The number a text of digits, ".", exponent and sign stands for, read with
// "." as decimal separator; any other text fails with the conversion message.
double InvariantNumber(const WideString& Text) {
    const std::string ascii = NarrowLowBytes(Text);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Both tests are needed. "1.2.3" and "1E" start with a readable number, so only the end
    // pointer, which stops short of the text's end, shows that they are malformed; "1E400" is read
    // to its end but reports a range error.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        throw Exception("'" + ascii + "' is not a valid floating point value");
    return value;
}

bool IsWholeWord(double value) { return value >= 0 && value <= 0xFFFF && std::floor(value) == value; }

}  // namespace

// ---- TWhiteSpaceStack ----

void TWhiteSpaceStack::Push(TWhiteSpace ws) {
    // FCount alone marks the top of the stack. FItems only grows, and entries above FCount are
    // leftovers that the next Push overwrites.
    if (FCount == FItems.size()) FItems.resize(FItems.size() + kGrowBy);
    FItems[FCount++] = ws;
}

TWhiteSpace TWhiteSpaceStack::Pop() {
    if (FCount == 0) RaiseStringStackEmpty();
    return FItems[--FCount];
}

const TWhiteSpace& TWhiteSpaceStack::Peek() const {
    if (FCount == 0) throw Exception(kWhiteSpaceStackEmpty);
    return FItems[FCount - 1];
}

// ---- TParseString: making one ----

TParseString::TParseString(WideString aw, TParseContext& aCellList, bool aForce3D, WideString aDefault3DExternSheet,
                           TFmReturnType ReturnType)
    : Fw(std::move(aw)),
      FCellList(&aCellList),
      Default3DExternSheet(std::move(aDefault3DExternSheet)),
      Force3d(aForce3D),
      InitialRefMode(ReturnType) {}

// References without a sheet name stay two-dimensional (ptgRef, ptgArea) in a parser made this
// way. The parser keeps a pointer to aCellList, so the context has to outlive it.
TParseString TParseString::Create(WideString aw, TParseContext& aCellList, TFmReturnType ReturnType) {
    return TParseString(std::move(aw), aCellList, false, WideString(), ReturnType);
}

// With aForce3D, references written without a sheet are put on the default sheet as
// three-dimensional tokens. The sheet's name is resolved when the first such reference is met, not
// here.
TParseString TParseString::CreateExt(WideString aw, TParseContext& aCellList, bool aForce3D,
                                     WideString aDefault3DExternSheet, TFmReturnType ReturnType) {
    return TParseString(std::move(aw), aCellList, aForce3D, std::move(aDefault3DExternSheet), ReturnType);
}

// ---- Scanning ----

bool TParseString::AtEnd() const noexcept { return ParsePos > static_cast<int32_t>(Fw.size()); }

// ParsePos counts from 1. The caller must know that the end is not reached; the CurrentIs
// overloads test that themselves.
char16_t TParseString::Current() const { return Fw[static_cast<size_t>(ParsePos - 1)]; }

bool TParseString::CurrentIs(char16_t c) const { return !AtEnd() && Current() == c; }

bool TParseString::CurrentIs(Msg Punctuation) const { return !AtEnd() && Is(Current(), Punctuation); }

// Looks past blanks without consuming them. When no operator follows, the blanks must still be
// there for the next SkipWhiteSpace, which records them for the token they precede.
int32_t TParseString::SignificantPos() const noexcept {
    int32_t pos = ParsePos;
    while (pos <= static_cast<int32_t>(Fw.size()) && Is(Fw[static_cast<size_t>(pos - 1)], Msg::FmSpace)) ++pos;
    return pos;
}

bool TParseString::TextAt(int32_t Pos, const WideString& Text) const {
    // The start is capped at the text's length because substr throws when it begins beyond the
    // end. At the end the remainder is empty and no operator text matches.
    return std::u16string_view(Fw).substr(static_cast<size_t>(std::min<int32_t>(Pos - 1, Fw.size()))).starts_with(Text);
}

void TParseString::Advance() {
    // At the end this does nothing. The length limit is tested as characters are consumed, so an
    // overlong text with an earlier mistake fails with the message for that mistake.
    if (AtEnd()) return;
    if (++ParsePos > kMaxFormulaLength) Raise(Msg::ErrFormulaTooLong, Fw);
}

bool TParseString::SkipWhiteSpace() {
    int32_t count = 0;
    while (CurrentIs(Msg::FmSpace)) {
        Advance();
        count = std::min(count + 1, kMaxSpaceCount);
    }
    if (AtEnd()) return false;
    TAttrSpaceKind kind = TAttrSpaceKind::SpacesBeforeToken;
    if (CurrentIs(Msg::FmOpenParen)) kind = TAttrSpaceKind::SpacesBeforeOpenParen;
    if (CurrentIs(Msg::FmCloseParen)) kind = TAttrSpaceKind::SpacesBeforeCloseParen;
    // An entry is pushed even when there were no blanks, since Emit pops one for each token
    // regardless. At the end of the text nothing is pushed, and the callers that get false raise
    // an error.
    StackWs.Push({static_cast<uint8_t>(count), kind});
    return true;
}

const TParseOperator* TParseString::OperatorAhead(std::span<const TParseOperator> Operators) const {
    const int32_t pos = SignificantPos();
    for (const TParseOperator& op : Operators)
        if (TextAt(pos, Text(op.Text))) return &op;
    return nullptr;
}

void TParseString::TakeOperator(const TParseOperator& Operator) {
    // The blanks before the operator are pushed now but belong to a token emitted after the right
    // operand. They wait beneath that operand's entries: "=1 + 2" gives 1, a space token, 2, a
    // space token, ptgAdd, the last space token being the blank before "+".
    SkipWhiteSpace();
    for (size_t i = 0; i < Text(Operator.Text).size(); ++i) Advance();
}

// ---- Emitting ----

void TParseString::Emit(const TBytes& Token) {
    EmitSpaces(StackWs.Pop());
    // Set after the spaces are written, so that it points at the token's identifier and not at a
    // ptgAttr. ptgParen is left out so that a later class request reaches the operand inside: in
    // "=(A1)+1" the value request after ")" changes the A1 token.
    if (Token.front() != ptgParen) LastRefOp = static_cast<int32_t>(FParsedData.size());
    FParsedData.insert(FParsedData.end(), Token.begin(), Token.end());
}

void TParseString::EmitSpaces(TWhiteSpace ws) {
    if (ws.Count == 0) return;
    TBytes attr = NewToken(ptgAttr, TPtgAttrLayout::kSize);
    SetByte(attr, TPtgAttrLayout::kOffFlags, TPtgAttrLayout::kSpaces);
    SetByte(attr, TPtgAttrLayout::kOffSpaceKind, static_cast<uint8_t>(ws.Kind));
    SetByte(attr, TPtgAttrLayout::kOffSpaceCount, ws.Count);
    FParsedData.insert(FParsedData.end(), attr.begin(), attr.end());
}

// Only the last operand changes, and only a token with a class: a value
// request makes it value class unless it is array class, an array request
// array class; a reference request leaves it.
void TParseString::RequestClass(TClassRequest Request) {
    if (LastRefOp < 0) return;
    uint8_t& id = FParsedData[static_cast<size_t>(LastRefOp)];
    // Identifiers below this bound carry no class. In "=A1+1" a request made after ptgAdd
    // therefore changes nothing; A1 got its class earlier, while it was still the last token.
    if (id < kFirstClassedId) return;
    switch (Request) {
        case TClassRequest::Value:
            if (TokenClassOf(id) != TTokenClass::Array) id = TokenWithClass(TokenBaseId(id), TTokenClass::Value);
            break;
        case TClassRequest::Array: id = TokenWithClass(TokenBaseId(id), TTokenClass::Array); break;
        case TClassRequest::Reference: break;
    }
}

void TParseString::RequestClass(TFmReturnType ReturnType) {
    switch (ReturnType) {
        case TFmReturnType::fmValue: return RequestClass(TClassRequest::Value);
        case TFmReturnType::fmRef: return RequestClass(TClassRequest::Reference);
        case TFmReturnType::fmArray: return RequestClass(TClassRequest::Array);
    }
}

TParseString::TClassRequest TParseString::ArgumentClass(const TFunctionEntry& Function, int32_t Argument) {
    const std::string_view letters = Function.ArgClasses;
    if (letters.empty()) Raise(Msg::ErrLogicalError);
    // Argument counts from 0, and the last letter serves all further arguments: with "RV",
    // argument 0 is a reference and argument 3 uses index min(3, 1) = 1, a value. An empty or
    // unknown entry is an error in the function table, not in the formula.
    switch (letters[std::min(static_cast<size_t>(Argument), letters.size() - 1)]) {
        case 'V':
        case '-': return TClassRequest::Value;
        case 'R': return TClassRequest::Reference;
        case 'A': return TClassRequest::Array;
        default: Raise(Msg::ErrLogicalError);
    }
}

// ---- Parse ----

void TParseString::Parse() {
    // Everything an earlier or failed run may have left is cleared, so Parse can run again on the
    // same object. An exception in the middle of a call or parenthesis leaves markers and blanks
    // behind. The cached default sheet index is kept.
    LastRefOp = -1;
    DirectlyInFormula.clear();
    FParsedData.clear();
    ParsePos = 1;
    StackWs = TWhiteSpaceStack();
    if (!CurrentIs(Msg::FmStart)) Raise(Msg::ErrFormulaStart, Fw);
    Advance();
    BinaryLevel(0);
    // The result of BinaryLevel is not tested above. When it read no operand, as in "=)", no token
    // was emitted and LastRefOp is still -1.
    if (LastRefOp < 0) Raise(Msg::ErrLogicalError);
    RequestClass(InitialRefMode);
    // Whatever the grammar did not consume ends up here, such as the ")" of "=1)". A blank after
    // the last operand does too, because looking for an operator does not consume blanks.
    if (!AtEnd()) RaiseUnexpectedChar();
    // A leftover entry means that some path of the parser pushed blanks without emitting a token
    // for them; it does not point to a mistake in the text.
    if (StackWs.Count() != 0) Raise(Msg::ErrLogicalError);
    CheckDecodes();
}

void TParseString::CheckDecodes() const {
    // A trial run: the tokens are laid out with their length word in front and turned back into
    // text, which is thrown away. Only a failure counts, and its own message is replaced by one
    // that quotes the formula.
    TBytes data(TotalSize());
    CopyToPtr(data, 0);
    try {
        FormulaTokensToText(data, sizeof(uint16_t), *FCellList);
    } catch (const Exception&) {
        Raise(Msg::ErrFormulaCantBeEvaluated, Fw);
    }
}

void TParseString::CopyToPtr(TMutableByteSpan Ptr, size_t aPos) const {
    // Covers the length word and the tokens together, before either is written. The word holds the
    // size of the tokens alone, without its own two bytes.
    CheckRange(Ptr.size(), aPos, TotalSize());
    SetWord(Ptr, aPos, static_cast<uint16_t>(FParsedData.size()));
    CopyToPtrNoLen(Ptr, aPos + sizeof(uint16_t));
}

void TParseString::CopyToPtrNoLen(TMutableByteSpan Ptr, size_t destIndex) const {
    CheckRange(Ptr.size(), destIndex, FParsedData.size());
    std::ranges::copy(FParsedData, Ptr.begin() + static_cast<std::ptrdiff_t>(destIndex));
}

// ---- Grammar ----

// Every two-operand level is left-associative: left operand, right operand,
// operator. Both operands are asked for a value.
bool TParseString::BinaryLevel(size_t Level) {
    const auto operand = [this, Level] {
        return Level + 1 < std::size(kBinaryLevels) ? BinaryLevel(Level + 1) : Percent();
    };
    // False means that the leftmost operand read nothing, and it is passed up unchanged so that
    // FunctionCall can recognise an empty argument. After an operator, a missing operand is an
    // error instead.
    if (!operand()) return false;
    while (const TParseOperator* op = OperatorAhead(kBinaryLevels[Level])) {
        TakeOperator(*op);
        // The left operand's class has to be settled before the right one is read, because
        // RequestClass reaches only the last token. The loop makes the level left-associative:
        // "=1-2-3" gives 1, 2, ptgSub, 3, ptgSub, and "=2^3^2" means (2^3)^2.
        RequestClass(TClassRequest::Value);
        RequireOperand(operand);
        RequestClass(TClassRequest::Value);
        Emit({op->Token});
    }
    return true;
}

bool TParseString::Percent() {
    if (!Unary()) return false;
    // A loop, so "=50%%" gives 50 followed by two ptgPercent. Since the operand came from Unary,
    // "=-5%" negates first and takes the percentage after.
    while (OperatorAhead(kPercent) != nullptr) {
        TakeOperator(kPercent[0]);
        RequestClass(TClassRequest::Value);
        Emit({ptgPercent});
    }
    return true;
}

// The signs apply from the operand outwards: the one written last comes first.
bool TParseString::Unary() {
    std::vector<uint8_t> signs;
    while (const TParseOperator* sign = OperatorAhead(kSigns)) {
        TakeOperator(*sign);
        signs.push_back(sign->Token);
    }
    if (signs.empty()) return ReferenceExpression();
    RequireOperand([this] { return ReferenceExpression(); });
    // The reverse order also matches the blanks on the stack, where those before the last sign lie
    // on top. "=-+1" gives 1, ptgUplus, ptgUminus.
    for (auto sign = signs.rbegin(); sign != signs.rend(); ++sign) {
        RequestClass(TClassRequest::Value);
        Emit({*sign});
    }
    return true;
}

// Ranges and unions of primaries; directly inside a function's argument list
// "," ends the argument instead. A blank between two references is no operator.
bool TParseString::ReferenceExpression() {
    if (!Primary()) return false;
    for (;;) {
        // A plain "A1:B2" does not get here, as Reference has already read it as one ptgArea. The
        // operator joins other operands, as in "A1:INDEX(...)", "(A1):B2" or "A1 :B2" with a blank
        // before the colon.
        const TParseOperator* op = OperatorAhead(kRange);
        // Only the innermost marker counts. In "SUM(A1,B1)" the comma separates two arguments; in
        // "SUM((A1,B1))" the inner parentheses are on top, so it makes a union and SUM gets one
        // argument.
        if (op == nullptr && (DirectlyInFormula.empty() || DirectlyInFormula.back() != kInFunction))
            op = OperatorAhead(kUnion);
        if (op == nullptr) return true;
        TakeOperator(*op);
        RequestClass(TClassRequest::Reference);
        RequireOperand([this] { return Primary(); });
        RequestClass(TClassRequest::Reference);
        Emit({op->Token});
    }
}

template <class Level>
void TParseString::RequireOperand(Level&& level) {
    if (!level()) RaiseUnexpectedHere();
}

// A primary that reads nothing leaves the blanks it skipped waiting; its
// caller meets the character.
bool TParseString::Primary() {
    // The entry pushed here is the one that the Emit of this primary's token pops. For a call or a
    // parenthesis it stays on the stack until everything inside has been emitted.
    if (!SkipWhiteSpace()) RaiseUnexpectedEnd();
    const char16_t c = Current();
    if (c >= kFirstWideChar) RaiseUnexpectedChar();
    // The order of the tests matters. Reference comes before numbers and identifiers because "1:3"
    // starts like a number and "A1" like a name; when it fails it puts ParsePos back, so c is
    // still the current character for the tests after it.
    if (Is(c, Msg::FmOpenParen)) {
        Parenthesis();
    } else if (c == kDoubleQuote) {
        StringLiteral();
    } else if (Is(c, Msg::FmOpenBrace)) {
        throw Exception(kArrayFormulasNotSupported);
    } else if (Is(c, Msg::FmHash)) {
        ErrorLiteral();
    } else if (Reference()) {
    } else if (IsDigit(c) || Is(c, Msg::FmDot)) {
        NumberLiteral();
    } else if (IsIdentifierStart(c)) {
        Identifier();
    } else if (Is(c, Msg::FmQuote)) {
        QuotedSheetReference();
    } else {
        return false;
    }
    return true;
}

// The blanks before ")" and before "(" go in front of ptgParen.
void TParseString::Parenthesis() {
    Advance();
    DirectlyInFormula.push_back(kInParentheses);
    RequireOperand([this] { return BinaryLevel(0); });
    DirectlyInFormula.pop_back();
    if (!SkipWhiteSpace() || !CurrentIs(Msg::FmCloseParen)) Raise(Msg::ErrMissingParen, Fw);
    Advance();
    // Pops the blanks before ")", which lie on top. The Emit that follows pops the entry that
    // Primary pushed before "(", so both runs are written, each with its own kind.
    EmitSpaces(StackWs.Pop());
    Emit({ptgParen});
}

WideString TParseString::ReadQuoted(char16_t Quote) {
    Advance();
    WideString text;
    for (;;) {
        if (AtEnd()) Raise(Msg::ErrUnterminatedString, Fw);
        const char16_t c = Current();
        Advance();
        if (c != Quote) {
            text += c;
            continue;
        }
        // A quote directly followed by another stands for one quote character in the text, so
        // "a""b" reads as a"b. Any other quote closes the text, and an empty text is allowed.
        if (!CurrentIs(Quote)) return text;
        text += Quote;
        Advance();
    }
}

void TParseString::StringLiteral() {
    TBytes token{ptgStr};
    TExcelString(1, ReadQuoted(kDoubleQuote)).AppendTo(token);
    Emit(token);
}

// Characters are taken one at a time, upper-cased, until they spell an
// error value.
void TParseString::ErrorLiteral() {
    WideString text;
    for (;;) {
        if (AtEnd()) Raise(Msg::ErrUnexpectedId, text, Fw);
        text += UpperAscii(Current());
        Advance();
        if (const auto code = ErrorCodeFromText(text)) {
            TBytes token = NewToken(ptgErr, TPtgByteLayout::kSize);
            SetByte(token, TPtgByteLayout::kOffValue, *code);
            return Emit(token);
        }
        // Tested after the comparison, so a literal of the full length is still recognised. With a
        // longest literal of 7 characters, the attempt is given up at the eighth.
        if (text.size() > MaxErrorLen()) Raise(Msg::ErrUnexpectedId, text, Fw);
    }
}

// Digits and ".", then an optional exponent: "e" or "E", a sign, digits.
// Whole numbers 0 to 65535 are ptgInt, all others ptgNum.
void TParseString::NumberLiteral() {
    // The scan is loose and leaves the verdict to InvariantNumber. A sign right after "e" belongs
    // to the exponent: "=1E+5" is the single number 100000, written as ptgNum because it is above
    // 65535.
    const int32_t start = ParsePos;
    while (!AtEnd() && (IsDigit(Current()) || CurrentIs(Msg::FmDot))) Advance();
    if (CurrentIs(u'e') || CurrentIs(u'E')) {
        Advance();
        if (CurrentIs(Msg::FmPlus) || CurrentIs(Msg::FmMinus)) Advance();
        while (!AtEnd() && IsDigit(Current())) Advance();
    }
    const double value =
        InvariantNumber(Fw.substr(static_cast<size_t>(start - 1), static_cast<size_t>(ParsePos - start)));
    if (IsWholeWord(value)) {
        TBytes token = NewToken(ptgInt, TPtgIntLayout::kSize);
        SetWord(token, TPtgIntLayout::kOffValue, static_cast<uint16_t>(value));
        return Emit(token);
    }
    TBytes token = NewToken(ptgNum, TPtgNumLayout::kSize);
    SetDouble(token, TPtgNumLayout::kOffValue, value);
    Emit(token);
}

// A function before "(", a sheet before "!", or a Boolean; defined names are
// not known here.
void TParseString::Identifier() {
    const WideString name = ReadIdentifierText();
    // "(" must follow the name directly; "SUM (" with a blank ends in the unexpected identifier
    // error below. This test precedes the Boolean one, so "TRUE()" is looked up as a function.
    if (CurrentIs(Msg::FmOpenParen)) return FunctionCall(name);
    if (CurrentIs(Msg::FmBang)) {
        Advance();
        return SheetReference(name);
    }
    const bool isTrue = name == Text(Msg::TxtTrue);
    if (!isTrue && name != Text(Msg::TxtFalse)) Raise(Msg::ErrUnexpectedId, name, Fw);
    TBytes token = NewToken(ptgBool, TPtgByteLayout::kSize);
    SetByte(token, TPtgByteLayout::kOffValue, isTrue ? 1 : 0);
    Emit(token);
}

WideString TParseString::ReadIdentifierText() {
    // A ":" is read as part of the name so that "Sheet1:Sheet3!A1" arrives in one piece;
    // SheetReference splits it. The upper-casing also applies to unquoted sheet names.
    const int32_t start = ParsePos;
    while (!AtEnd() && IsIdentifierChar(Current())) Advance();
    return UpperCase(
        std::u16string_view(Fw).substr(static_cast<size_t>(start - 1), static_cast<size_t>(ParsePos - start)));
}

// A quoted sheet name keeps its case; it must be followed by "!".
void TParseString::QuotedSheetReference() {
    const WideString name = ReadQuoted(Text(Msg::FmQuote).front());
    if (AtEnd()) RaiseUnexpectedEnd();
    if (!CurrentIs(Msg::FmBang)) RaiseUnexpectedChar();
    Advance();
    SheetReference(name);
}

// ---- Functions ----

// Arguments are comparisons separated by ","; an empty one between
// separators is ptgMissArg, and "()" has none. The token is ptgFunc for a
// fixed number of arguments, else ptgFuncVar with the count, in the class of
// the function's result.
void TParseString::FunctionCall(const WideString& Name) {
    const TFunctionEntry* function = FindFunction(Name);
    if (function == nullptr) Raise(Msg::ErrFunctionNotFound, Name, Fw);
    Advance();
    DirectlyInFormula.push_back(kInFunction);
    int32_t count = 0;
    for (;;) {
        if (!BinaryLevel(0)) {
            // The primary left the blanks of the empty argument waiting.
            if (count > 0 || CurrentIs(Msg::FmComma)) {
                Emit({ptgMissArg});
            } else {
                EmitSpaces(StackWs.Pop());
                --count;
            }
        } else {
            // Has to happen while the argument's last token is still the last one emitted. At this
            // point count is the argument's index from 0; it becomes the number of arguments read
            // only after the increment below.
            RequestClass(ArgumentClass(*function, count));
            if (!SkipWhiteSpace()) RaiseUnexpectedEnd();
            // Only blanks before ")" have a place in a function's text.
            const TWhiteSpace ws = StackWs.Pop();
            if (ws.Kind == TAttrSpaceKind::SpacesBeforeCloseParen) EmitSpaces(ws);
        }
        if (AtEnd()) RaiseUnexpectedEnd();
        ++count;
        if (CurrentIs(Msg::FmCloseParen)) break;
        if (!CurrentIs(Msg::FmComma)) RaiseUnexpectedChar();
        Advance();
        if (AtEnd()) RaiseUnexpectedEnd();
    }
    Advance();
    DirectlyInFormula.pop_back();
    // Checked only after the closing parenthesis, since the count is not known earlier. Surplus
    // arguments are thus parsed in full before the call is rejected.
    if (count < function->MinArgs || count > function->MaxArgs)
        Raise(Msg::ErrInvalidNumberOfParams, Name, function->MinArgs, count);
    const TTokenClass tokenClass = ClassOf(function->ResultKind);
    // A fixed count can be derived from the function's id, so only the variable form stores it.
    // The Emit of either token pops the blanks before the function's name, which have waited
    // beneath all the arguments.
    if (function->MinArgs == function->MaxArgs) {
        TBytes token = NewToken(TokenWithClass(ptgFunc, tokenClass), TPtgFuncLayout::kSize);
        SetWord(token, TPtgFuncLayout::kOffId, function->FunctionId);
        return Emit(token);
    }
    TBytes token = NewToken(TokenWithClass(ptgFuncVar, tokenClass), TPtgFuncVarLayout::kSize);
    SetByte(token, TPtgFuncVarLayout::kOffArgCount, static_cast<uint8_t>(count));
    SetWord(token, TPtgFuncVarLayout::kOffId, function->FunctionId);
    Emit(token);
}

// ---- References ----

// "$" (column absolute), letters (reading stops once the column passes
// 256), "$" (row absolute), digits (reading stops once the row reaches
// 65537). A "$" without letters after it belongs to the row.
TParseString::TRefPart TParseString::ReadRefPart() {
    TRefPart part;
    const bool firstDollar = CurrentIs(Msg::FmDollar);
    if (firstDollar) Advance();
    // Letters are digits of base 26 without a zero: "AA" is 1 * 26 + 1 = 27 and "IV" is 9 * 26 +
    // 22 = 256. Stopping past the limit keeps the number small however long the word is, with the
    // rest left unread; the callers reject such a column.
    while (!AtEnd() && IsAsciiLetter(Current()) && part.Col <= kColCount) {
        part.Col = part.Col * kLetterCount + (UpperAscii(Current()) - u'A' + 1);
        part.HasLetters = true;
        Advance();
    }
    const bool secondDollar = CurrentIs(Msg::FmDollar);
    if (secondDollar) Advance();
    part.ColAbsolute = firstDollar && part.HasLetters;
    part.RowAbsolute = secondDollar || (firstDollar && !part.HasLetters);
    while (!AtEnd() && IsDigit(Current()) && part.Row <= kRowCount) {
        part.Row = part.Row * 10 + (Current() - u'0');
        part.HasDigits = true;
        Advance();
    }
    return part;
}

namespace {

bool InSheet(int32_t Row, int32_t Col) { return Row >= 1 && Row <= kRowCount && Col >= 1 && Col <= kColCount; }

}  // namespace

bool TParseString::ReadAreaEnd(TRefPart& First, TRefPart& Last) {
    const int32_t afterFirst = ParsePos;
    if (!CurrentIs(Msg::FmColon)) return false;
    Advance();
    // Works on a copy, so on failure First is as it was and ParsePos is back before the colon. The
    // colon can then still be read as a range operator.
    TRefPart first = First;
    Last = ReadRefPart();
    // A side missing from both ends covers the whole sheet: "2:5" gets columns 1 to 256, and "A:C"
    // rows 1 to 65536. When only one end lacks it, as in "A1:B", the field stays 0 and the InSheet
    // test rejects the area.
    if (!first.HasLetters && !Last.HasLetters) {
        first.Col = 1;
        Last.Col = kColCount;
    }
    if (!first.HasDigits && !Last.HasDigits) {
        first.Row = 1;
        Last.Row = kRowCount;
    }
    if ((!Last.HasLetters && !Last.HasDigits) || !InSheet(first.Row, first.Col) || !InSheet(Last.Row, Last.Col)) {
        ParsePos = afterFirst;
        return false;
    }
    First = first;
    return true;
}

// A part with letters or digits is a candidate when a side is missing (a
// whole row or column, which only an area can use) or when it lies in the
// sheet.
bool TParseString::Reference() {
    const int32_t start = ParsePos;
    TRefPart first = ReadRefPart();
    const bool complete = first.HasLetters && first.HasDigits;
    if ((first.HasLetters || first.HasDigits) && (!complete || InSheet(first.Row, first.Col))) {
        // -1 stands for a reference without a sheet. A forced sheet also drops the relative bits
        // (KeepRelative is !Force3d), so such a reference is written as absolute; one with its
        // sheet written out in the text keeps them.
        const int32_t externSheet = Force3d ? DefaultExternSheet() : -1;
        TRefPart last;
        if (ReadAreaEnd(first, last)) {
            EmitArea(first, last, externSheet, !Force3d);
            return true;
        }
        // A lone "A" or "5" is no cell. It falls through to the rewind, and Primary then reads it
        // as a name or a number.
        if (complete) {
            EmitReference(first, externSheet, !Force3d);
            return true;
        }
    }
    ParsePos = start;
    return false;
}

int32_t TParseString::SheetIndex(const WideString& SheetName) const {
    int32_t index = -1;
    if (!FCellList->FindSheet(SheetName, index)) Raise(Msg::ErrInvalidSheet, SheetName);
    return index;
}

int32_t TParseString::DefaultExternSheet() {
    // A negative value means not yet looked up. The context is asked for the entry only once per
    // parser, however many references need it.
    if (FDefaultExternSheet < 0) {
        const int32_t sheet = SheetIndex(Default3DExternSheet);
        FDefaultExternSheet = FCellList->AddExternSheet(sheet, sheet);
    }
    return FDefaultExternSheet;
}

// After "!": a cell or an area. Anything that reads as a name instead is an
// external name, which is not supported.
void TParseString::SheetReference(const WideString& SheetText) {
    const size_t colon = SheetText.find(Text(Msg::FmColon));
    // Without a colon, find gives npos and substr returns the whole text, so one sheet is stored
    // as a range that starts and ends with itself.
    const int32_t firstSheet = SheetIndex(SheetText.substr(0, colon));
    const int32_t lastSheet = colon == WideString::npos ? firstSheet : SheetIndex(SheetText.substr(colon + 1));
    const int32_t externSheet = FCellList->AddExternSheet(firstSheet, lastSheet);

    const int32_t nameStart = ParsePos;
    TRefPart first = ReadRefPart();
    // Tells a name from a reference. In "SALES" the column reaches 19 * 26 + 1 = 495 at the second
    // letter, and in "A1B" a letter follows the digits; both are names. ParsePos goes back first
    // so that the message shows the whole name.
    if ((!first.HasLetters && !first.HasDigits) || first.Row > kRowCount || first.Col > kColCount ||
        (!AtEnd() && IsIdentifierStart(Current()))) {
        ParsePos = nameStart;
        throw Exception(kExternalNamesNotSupported + ToUtf8(ReadIdentifierText()));
    }
    TRefPart last;
    if (ReadAreaEnd(first, last)) return EmitArea(first, last, externSheet, true);
    // What remains is a lone row or column without an area, or row 0. The message gives row and
    // column as read, with 0 for a missing part: "Sheet1!A" is reported as "0, 1".
    if (!first.HasLetters || !first.HasDigits || !InSheet(first.Row, first.Col)) {
        WideString place;
        AppendInteger(place, first.Row);
        place += Text(Msg::FmComma) + Text(Msg::FmSpace);
        AppendInteger(place, first.Col);
        Raise(Msg::ErrUnexpectedId, place, Fw);
    }
    EmitReference(first, externSheet, true);
}

namespace {

// Column field: the column in the low 8 bits, the bits of a relative column
// and a relative row.
uint16_t ColumnField(int32_t Col, bool ColAbsolute, bool RowAbsolute, bool KeepRelative) {
    // A set bit means relative, so an absolute part adds nothing: "$C4" gives column 2 with only
    // the row bit. The row's bit is kept here because the row field needs all its 16 bits for the
    // number.
    auto field = static_cast<uint16_t>(Col - 1);
    if (KeepRelative && !ColAbsolute) field |= TColumnField::kColumnRelative;
    if (KeepRelative && !RowAbsolute) field |= TColumnField::kRowRelative;
    return field;
}

}  // namespace

void TParseString::EmitReference(const TRefPart& Part, int32_t ExternSheet, bool KeepRelative) {
    const auto row = static_cast<uint16_t>(Part.Row - 1);
    const uint16_t col = ColumnField(Part.Col, Part.ColAbsolute, Part.RowAbsolute, KeepRelative);
    // The token starts out with its base identifier; the caller's RequestClass turns it into value
    // or array class once the context is known.
    if (ExternSheet < 0) {
        TBytes token = NewToken(ptgRef, TPtgRefLayout::kSize);
        SetWord(token, TPtgRefLayout::kOffRow, row);
        SetWord(token, TPtgRefLayout::kOffCol, col);
        return Emit(token);
    }
    TBytes token = NewToken(ptgRef3d, TPtgRef3dLayout::kSize);
    SetWord(token, TPtgRef3dLayout::kOffExternSheet, static_cast<uint16_t>(ExternSheet));
    SetWord(token, TPtgRef3dLayout::kOffRow, row);
    SetWord(token, TPtgRef3dLayout::kOffCol, col);
    Emit(token);
}

void TParseString::EmitArea(const TRefPart& First, const TRefPart& Last, int32_t ExternSheet, bool KeepRelative) {
    const auto firstRow = static_cast<uint16_t>(First.Row - 1);
    const auto lastRow = static_cast<uint16_t>(Last.Row - 1);
    // Each corner carries its own bits. "$A1:B$2" gives column 0 with the row bit for the first
    // and column 1 with the column bit for the last.
    const uint16_t firstCol = ColumnField(First.Col, First.ColAbsolute, First.RowAbsolute, KeepRelative);
    const uint16_t lastCol = ColumnField(Last.Col, Last.ColAbsolute, Last.RowAbsolute, KeepRelative);
    if (ExternSheet < 0) {
        TBytes token = NewToken(ptgArea, TPtgAreaLayout::kSize);
        SetWord(token, TPtgAreaLayout::kOffFirstRow, firstRow);
        SetWord(token, TPtgAreaLayout::kOffLastRow, lastRow);
        SetWord(token, TPtgAreaLayout::kOffFirstCol, firstCol);
        SetWord(token, TPtgAreaLayout::kOffLastCol, lastCol);
        return Emit(token);
    }
    TBytes token = NewToken(ptgArea3d, TPtgArea3dLayout::kSize);
    SetWord(token, TPtgArea3dLayout::kOffExternSheet, static_cast<uint16_t>(ExternSheet));
    SetWord(token, TPtgArea3dLayout::kOffFirstRow, firstRow);
    SetWord(token, TPtgArea3dLayout::kOffLastRow, lastRow);
    SetWord(token, TPtgArea3dLayout::kOffFirstCol, firstCol);
    SetWord(token, TPtgArea3dLayout::kOffLastCol, lastCol);
    Emit(token);
}

// ---- Failures ----

void TParseString::RaiseUnexpectedChar() const {
    // Must not be called at the end, as it reads the current character. The position counts from 1
    // and includes the leading "=", so "=1)" reports ")" at 3.
    Raise(Msg::ErrUnexpectedChar, WideString(1, Current()), ParsePos, Fw);
}

void TParseString::RaiseUnexpectedEnd() const { Raise(Msg::ErrUnexpectedEndOfFormula, Fw); }

void TParseString::RaiseUnexpectedHere() const {
    if (AtEnd()) RaiseUnexpectedEnd();
    RaiseUnexpectedChar();
}

}  // namespace zoz
