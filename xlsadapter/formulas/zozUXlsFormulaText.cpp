/*
 * Turns BIFF8 formula tokens back into formula text by running the reverse Polish token array over
 * a stack of text pieces. FormulaTokensToText finds the array by the length stored in front of it
 * and hands over to TokenArrayText, which splits the tokens from the extra data behind them and
 * starts a TFormulaDecoder. The decoder walks the tokens once from front to back: operands push
 * text, operators and functions pop their operands and push the joined text, and what is popped at
 * the end is the formula. The handlers share the stack, the pending spaces kept in it and one read
 * position in the extra data, so they depend on running in token order. An array formula is
 * decoded by a second, nested decoder over the tokens the context supplies.
 */
#include "zozUXlsFormulaText.h"

#include <array>
#include <utility>

#include "zozUBinary.h"
#include "zozUFloatText.h"
#include "zozUFormulaStack.h"
#include "zozULocale.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsFormula.h"
#include "zozUXlsFunctionTable.h"
#include "zozUXlsTokenArray.h"

namespace zoz {

namespace {

// A function called by its name: the name is an operand before the arguments.
constexpr int32_t kFunctionByName = 255;
// The function a ptgAttr with the sum flag stands for.
constexpr int32_t kSumFunction = 4;
constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kBlank = u' ';

WideString Text(Msg id) { return MsgWide(id); }

// A string in double quotes, with every inner double quote doubled.
WideString QuotedText(std::u16string_view s) {
    // The text a"b comes out as "a""b", and an empty string as two quotes.
    WideString out(1, kDoubleQuote);
    for (char16_t c : s) {
        if (c == kDoubleQuote) out += kDoubleQuote;
        out += c;
    }
    out += kDoubleQuote;
    return out;
}

// Numbers in formula text have the invariant general form.
WideString NumberText(double value) { return GeneralNumberText(value, InvariantFormatSettings().DecimalSeparator); }

WideString ErrorText(uint8_t code) { return ErrorCodeText(code, Msg::TxtErrUnknown); }

// Only the value 1 reads as true; any other byte, not just 0, gives the false text.
WideString BooleanText(uint8_t value) { return Text(value == 1 ? Msg::TxtTrue : Msg::TxtFalse); }

// "$" before the column letters unless the column is relative.
WideString ColumnText(uint16_t ColumnField) {
    WideString out;
    // A set flag means relative, so the dollar sign belongs to the clear bit.
    if ((ColumnField & TColumnField::kColumnRelative) == 0) out += Text(Msg::FmDollar);
    // The field holds a 0-based column while the letters are counted from 1: column 0 with the
    // relative flag clear gives $A.
    out += ColumnLetters((ColumnField & TColumnField::kColumnMask) + 1);
    return out;
}

// An area; whole columns (rows 0 to 65535) show their columns alone when
// WholeColumns allows it.
WideString AreaText(uint16_t FirstRow, uint16_t LastRow, uint16_t FirstCol, uint16_t LastCol, bool WholeColumns) {
    // Both rows must match for the short form. With relative columns 0 and 1 the result is A:B,
    // and the relative flags of the rows are not shown; when WholeColumns is false the same area
    // is written out with rows 1 and 65536.
    if (WholeColumns && FirstRow == kWholeColumnFirstRow && LastRow == kWholeColumnLastRow)
        return ColumnText(FirstCol) + Text(Msg::FmColon) + ColumnText(LastCol);
    return CellReferenceText(FirstRow, FirstCol) + Text(Msg::FmColon) + CellReferenceText(LastRow, LastCol);
}

// Turns one token array into text. Each token kind has its handler; the
// token table gives the kind and the size.
class TFormulaDecoder {
public:
    // Nested: the tokens of an array formula, which cannot point at another one.
    TFormulaDecoder(std::span<const uint8_t> Tokens, std::span<const uint8_t> Extra, const TFormulaContext& Context,
                    bool Nested)
        : FTokens(Tokens), FExtra(Extra), FContext(Context), FNested(Nested), FPrefix(Text(Msg::FmStart)) {}

    WideString Run() {
        // Handlers read their fields bounds-checked and reject unsupported
        // tokens before TokenSize is asked for their size.
        for (size_t pos = 0; pos < FTokens.size(); pos += TokenSize(FTokens, pos)) {
            // The kind is used directly as an index into kHandlers, which is why the table has to
            // keep the order of TTokenKind.
            const TTokenInfo& info = TokenInfoOf(GetByte(FTokens, pos));
            (this->*kHandlers[static_cast<size_t>(info.Kind)].Handler)(pos, info);
        }
        // The prefix is read only after all handlers have run, because the array formula and data
        // table handlers clear it.
        WideString body = FStack.Pop();
        return FPrefix + body;
    }

    using THandler = void (TFormulaDecoder::*)(size_t Pos, const TTokenInfo& Info);
    // Run uses the Handler alone; Kind is there so that HandlersInOrder can compare each entry
    // with its position.
    struct THandlerEntry {
        TTokenKind Kind;
        THandler Handler;
    };
    // One entry per token kind, in the order of TTokenKind.
    static const std::array<THandlerEntry, static_cast<size_t>(TTokenKind::Count_)> kHandlers;
    static constexpr bool HandlersInOrder();

private:
    uint8_t Byte(size_t Pos) const { return GetByte(FTokens, Pos); }
    uint16_t Word(size_t Pos) const { return GetWord(FTokens, Pos); }
    // Pushes the text after the pending spaces.
    void PushSpaced(const WideString& s) { FStack.Push(FStack.FmSpaces + s); }
    // Stops an array formula whose own tokens hold another array formula or data table token, so
    // decoding goes at most one level deep and cannot loop through tokens that point at each
    // other.
    void CheckNotNested(uint8_t id) const {
        if (FNested) Raise(Msg::ErrBadToken, id);
    }

    void Unsupported(size_t Pos, const TTokenInfo&) { Raise(Msg::ErrBadToken, Byte(Pos)); }
    void Nothing(size_t, const TTokenInfo&) {}

    void ArrayFormula(size_t Pos, const TTokenInfo&) {
        CheckNotNested(Byte(Pos));
        const std::span<const uint8_t> data =
            FContext.ArrayFormula(Word(Pos + TPtgExpLayout::kOffRow), Word(Pos + TPtgExpLayout::kOffCol));
        // The record holds the length, then cce bytes of tokens, then the extra data of those
        // tokens.
        const uint16_t cce = GetWord(data, TArrayRecord::kOffCce);
        // Must come before the subspan calls below, which have undefined behaviour when asked for
        // more than the span holds.
        CheckRange(data.size(), TArrayRecord::kOffTokens, cce);
        TFormulaDecoder inner(data.subspan(TArrayRecord::kOffTokens, cce), data.subspan(TArrayRecord::kOffTokens + cce),
                              FContext, true);
        // The inner decoder writes its own start sign inside the braces. Without clearing this
        // one, {=A1*2} would come out as ={=A1*2}.
        FPrefix.clear();
        FStack.Push(Text(Msg::FmOpenBrace) + inner.Run() + Text(Msg::FmCloseBrace));
    }

    void DataTable(size_t Pos, const TTokenInfo&) {
        CheckNotNested(Byte(Pos));
        const std::span<const uint8_t> data =
            FContext.TableFormula(Word(Pos + TPtgExpLayout::kOffRow), Word(Pos + TPtgExpLayout::kOffCol));
        // The comma is part of the text whether or not a second input follows, so a table with one
        // input shows an empty second argument.
        WideString inputs = CellReferenceText(GetWord(data, TTableRecord::kOffFirstInputRow),
                                              GetByte(data, TTableRecord::kOffFirstInputCol)) +
                            Text(Msg::FmComma);
        if ((GetWord(data, TTableRecord::kOffOptions) & TTableRecord::kOptTwoInputs) != 0)
            inputs += CellReferenceText(GetWord(data, TTableRecord::kOffSecondInputRow),
                                        GetByte(data, TTableRecord::kOffSecondInputCol));
        FPrefix.clear();
        FStack.Push(Text(Msg::FmOpenBrace) + Text(Msg::FmStart) + Text(Msg::FmTable) + Text(Msg::FmOpenParen) +
                    inputs + Text(Msg::FmCloseParen) + Text(Msg::FmCloseBrace));
    }

    void BinaryOperator(size_t, const TTokenInfo& Info) {
        // The right operand was pushed last and so comes off first. For the tokens A1, B1, minus,
        // this pops B1, then A1, and pushes A1-B1; swapping the two pops would turn the
        // subtraction round.
        WideString right = FStack.Pop();
        WideString left = FStack.Pop();
        FStack.Push(left + FStack.FmSpaces + Text(Info.Text) + right);
    }

    // Pending spaces go before the sign, while those of a postfix or binary operator go between
    // the left operand and the operator.
    void PrefixOperator(size_t, const TTokenInfo& Info) { PushSpaced(Text(Info.Text) + FStack.Pop()); }

    void PostfixOperator(size_t, const TTokenInfo& Info) {
        WideString operand = FStack.Pop();
        FStack.Push(operand + FStack.FmSpaces + Text(Info.Text));
    }

    void Parenthesis(size_t, const TTokenInfo&) {
        // Parentheses are tokens of their own and only wrap the text on top of the stack. They
        // take their blanks from the two parenthesis slots, not from FmSpaces.
        WideString operand = FStack.Pop();
        FStack.Push(FStack.FmPreSpaces + Text(Msg::FmOpenParen) + operand + FStack.FmPostSpaces +
                    Text(Msg::FmCloseParen));
    }

    // An omitted argument still needs an entry on the stack, even an empty one, or the function
    // would pop one operand too many. IF(A1,,2) is three entries, the middle one empty.
    void MissingArgument(size_t, const TTokenInfo&) { PushSpaced(WideString()); }

    void String(size_t Pos, const TTokenInfo&) {
        PushSpaced(QuotedText(ReadStoredString(FTokens, Pos + TPtgStrLayout::kOffString, TCountField::Byte).Text));
    }

    // Choose tables are skipped (TokenSize counts them); a sum stands for
    // SUM of the operand; spaces wait for the token they stand before.
    void Attribute(size_t Pos, const TTokenInfo&) {
        // The flags are tested in this order and the first match decides. An attribute with none
        // of the three flags adds no text and leaves the stack as it is.
        const uint8_t flags = Byte(Pos + TPtgAttrLayout::kOffFlags);
        if ((flags & TPtgAttrLayout::kChoose) != 0) return;
        if ((flags & TPtgAttrLayout::kSum) != 0) {
            WideString operand = FStack.Pop();
            PushSpaced(WideString(FunctionTable[kSumFunction].FunctionName) + Text(Msg::FmOpenParen) + operand +
                       Text(Msg::FmCloseParen));
            return;
        }
        if ((flags & TPtgAttrLayout::kSpaces) != 0) SetPendingSpaces(Byte(Pos + TPtgAttrLayout::kOffSpaceKind),
                                                                     Byte(Pos + TPtgAttrLayout::kOffSpaceCount));
    }

    // The kinds come in pairs, spaces then carriage returns: before the next
    // token, before an opening parenthesis, before a closing one. Other
    // kinds change nothing.
    void SetPendingSpaces(uint8_t Kind, uint8_t Count) {
        static constexpr WideString TFormulaStack::*kPending[] = {&TFormulaStack::FmSpaces, &TFormulaStack::FmPreSpaces,
                                                                 &TFormulaStack::FmPostSpaces};
        // Keeps Kind / 2 within the three entries of kPending.
        if (Kind > static_cast<uint8_t>(TAttrSpaceKind::ReturnsBeforeCloseParen)) return;
        // Kind 3, for example, gives index 1 and remainder 1: carriage returns before an opening
        // parenthesis. A Count of 0 leaves the slot empty.
        FStack.*kPending[Kind / 2] = WideString(Count, Kind % 2 == 1 ? kCarriageReturn : kBlank);
    }

    void Error(size_t Pos, const TTokenInfo&) { PushSpaced(ErrorText(Byte(Pos + TPtgByteLayout::kOffValue))); }
    void Boolean(size_t Pos, const TTokenInfo&) { PushSpaced(BooleanText(Byte(Pos + TPtgByteLayout::kOffValue))); }

    void Integer(size_t Pos, const TTokenInfo&) {
        WideString s;
        // The value is an unsigned 16-bit word, so it is never written with a sign.
        AppendInteger(s, Word(Pos + TPtgIntLayout::kOffValue));
        PushSpaced(s);
    }

    void Number(size_t Pos, const TTokenInfo&) {
        PushSpaced(NumberText(GetDouble(FTokens, Pos + TPtgNumLayout::kOffValue)));
    }

    // "{" items "}", "," between the items of a row and ";" between rows.
    void ArrayConstant(size_t, const TTokenInfo&) {
        using L = TArrayConstantLayout;
        // The extra data stores the last column and last row, not their counts. A last column of 2
        // and a last row of 1 mean 3 columns by 2 rows, as in {1,2,3;4,5,6}.
        const size_t cols = size_t{GetByte(FExtra, FExtraPos + L::kOffLastCol)} + 1;
        const size_t rows = size_t{GetWord(FExtra, FExtraPos + L::kOffLastRow)} + 1;
        // Moves from the header to the first item. ArrayItem then moves the position item by item,
        // so that after the loops it stands at the data of the next token that has any.
        FExtraPos += L::kOffItems;
        WideString text = Text(Msg::FmOpenBrace);
        for (size_t r = 0; r < rows; ++r) {
            if (r > 0) text += Text(Msg::FmSemicolon);
            for (size_t c = 0; c < cols; ++c) {
                if (c > 0) text += Text(Msg::FmComma);
                text += ArrayItem();
            }
        }
        PushSpaced(text + Text(Msg::FmCloseBrace));
    }

    // The array item at the extra data position, which moves past it.
    WideString ArrayItem() {
        using L = TArrayConstantLayout;
        const uint8_t type = GetByte(FExtra, FExtraPos);
        const size_t value = FExtraPos + L::kOffItemValue;
        WideString text;
        switch (type) {
            case L::kNumber: text = NumberText(GetDouble(FExtra, value)); break;
            case L::kString: {
                const TStoredString s = ReadStoredString(FExtra, value, TCountField::Word);
                // Strings vary in length, so this case moves the position by the size actually
                // read and returns before the fixed-size step below.
                FExtraPos = value + s.Size;
                return QuotedText(s.Text);
            }
            case L::kBoolean: text = BooleanText(GetByte(FExtra, value)); break;
            case L::kError: text = ErrorText(GetByte(FExtra, value)); break;
            default: Raise(Msg::ErrBadToken, type);
        }
        // The reads above may touch only part of the item's slot, as a boolean reads one byte. The
        // whole slot has to be there before the position moves past it.
        CheckRange(FExtra.size(), FExtraPos, L::kFixedItemSize);
        FExtraPos += L::kFixedItemSize;
        return text;
    }

    void Function(size_t Pos, const TTokenInfo&) {
        const TFunctionEntry& entry = FunctionById(Word(Pos + TPtgFuncLayout::kOffId));
        // This token carries no argument count, so the function table has to supply it. A wrong
        // MaxArgs there would shift every operand below it on the stack.
        PushFunction(WideString(entry.FunctionName), static_cast<size_t>(entry.MaxArgs));
    }

    void FunctionVar(size_t Pos, const TTokenInfo&) {
        // The count shares its byte with another bit, which the mask removes.
        const size_t count = Byte(Pos + TPtgFuncVarLayout::kOffArgCount) & TPtgFuncVarLayout::kArgCountMask;
        const TFunctionEntry& entry = FunctionById(Word(Pos + TPtgFuncVarLayout::kOffId));
        if (entry.FunctionId != kFunctionByName) return PushFunction(WideString(entry.FunctionName), count);
        // Here the count includes the name itself: a count of 3 means two arguments, popped first,
        // and the name beneath them. The test for 0 keeps the unsigned subtraction from wrapping
        // to a huge count.
        WideString arguments = PopArguments(count > 0 ? count - 1 : 0);
        WideString name = FStack.Pop();
        PushSpaced(name + Text(Msg::FmOpenParen) + arguments + Text(Msg::FmCloseParen));
    }

    // The arguments, popped last first, joined with "," in written order.
    WideString PopArguments(size_t Count) {
        WideString arguments;
        for (size_t i = 0; i < Count; ++i) {
            WideString argument = FStack.Pop();
            // The last argument, popped first, gets no comma; each earlier one brings its own and
            // goes in front. For A1, B1, C1 the text grows from C1 to B1,C1 to A1,B1,C1. A Count
            // of 0 gives empty text and so an empty pair of parentheses.
            if (i > 0) argument += Text(Msg::FmComma);
            arguments.insert(0, argument);
        }
        return arguments;
    }

    void PushFunction(const WideString& Name, size_t Count) {
        WideString arguments = PopArguments(Count);
        PushSpaced(Name + Text(Msg::FmOpenParen) + arguments + Text(Msg::FmCloseParen));
    }

    void Name(size_t Pos, const TTokenInfo&) {
        // The token counts names from 1 and GetName is asked with a 0-based index. The -1 stands
        // where NameX passes an EXTERNSHEET index.
        PushSpaced(FContext.GetName(-1, Word(Pos + TPtgNameLayout::kOffIndex) - 1));
    }

    void NameX(size_t Pos, const TTokenInfo&) {
        const int32_t sheet = Word(Pos + TPtgNameXLayout::kOffExternSheet);
        WideString prefix = FContext.GetSheetName(sheet);
        // Nothing is put between the two parts, so any separator after the sheet has to come with
        // the text of GetSheetName. The 3-D handlers rely on the same.
        PushSpaced(prefix + FContext.GetName(sheet, Word(Pos + TPtgNameXLayout::kOffIndex) - 1));
    }

    // ptgRef, and ptgRefN from its raw fields.
    void Reference(size_t Pos, const TTokenInfo&) {
        PushSpaced(CellReferenceText(Word(Pos + TPtgRefLayout::kOffRow), Word(Pos + TPtgRefLayout::kOffCol)));
    }

    // ptgArea, and ptgAreaN from its raw fields.
    void Area(size_t Pos, const TTokenInfo&) {
        using L = TPtgAreaLayout;
        PushSpaced(AreaText(Word(Pos + L::kOffFirstRow), Word(Pos + L::kOffLastRow), Word(Pos + L::kOffFirstCol),
                            Word(Pos + L::kOffLastCol), true));
    }

    void Reference3d(size_t Pos, const TTokenInfo&) {
        using L = TPtgRef3dLayout;
        WideString prefix = FContext.GetSheetName(Word(Pos + L::kOffExternSheet));
        PushSpaced(prefix + CellReferenceText(Word(Pos + L::kOffRow), Word(Pos + L::kOffCol)));
    }

    void Area3d(size_t Pos, const TTokenInfo&) {
        using L = TPtgArea3dLayout;
        WideString prefix = FContext.GetSheetName(Word(Pos + L::kOffExternSheet));
        // Unlike Area, this passes false, so a whole-column area on another sheet keeps its row
        // numbers.
        PushSpaced(prefix + AreaText(Word(Pos + L::kOffFirstRow), Word(Pos + L::kOffLastRow),
                                     Word(Pos + L::kOffFirstCol), Word(Pos + L::kOffLastCol), false));
    }

    // Serves the plain and the 3-D error tokens alike; the token's fields are not read, so no
    // sheet is shown.
    void ReferenceError(size_t, const TTokenInfo&) { PushSpaced(Text(Msg::TxtErrRef)); }

    // Adds no text, but must step over this token's extra data, or a later array constant would be
    // read from the wrong place.
    void MemoryArea(size_t, const TTokenInfo&) { FExtraPos += MemAreaExtraSize(FExtra, FExtraPos); }

    std::span<const uint8_t> FTokens;
    std::span<const uint8_t> FExtra;
    const TFormulaContext& FContext;
    bool FNested;
    WideString FPrefix;
    TFormulaStack FStack;
    // Read position in FExtra, shared by ArrayConstant, ArrayItem and MemoryArea. It only moves
    // forward, as the extra data lies in the order of the tokens that own it.
    size_t FExtraPos = 0;
};

// A new token kind needs its entry at the same position as in TTokenKind. Two kinds may share a
// handler, as the relative references do with the plain ones.
constexpr std::array<TFormulaDecoder::THandlerEntry, static_cast<size_t>(TTokenKind::Count_)>
    TFormulaDecoder::kHandlers = {{
    {TTokenKind::Unsupported, &TFormulaDecoder::Unsupported},
    {TTokenKind::ArrayFormula, &TFormulaDecoder::ArrayFormula},
    {TTokenKind::DataTable, &TFormulaDecoder::DataTable},
    {TTokenKind::BinaryOperator, &TFormulaDecoder::BinaryOperator},
    {TTokenKind::PrefixOperator, &TFormulaDecoder::PrefixOperator},
    {TTokenKind::PostfixOperator, &TFormulaDecoder::PostfixOperator},
    {TTokenKind::Parenthesis, &TFormulaDecoder::Parenthesis},
    {TTokenKind::MissingArgument, &TFormulaDecoder::MissingArgument},
    {TTokenKind::String, &TFormulaDecoder::String},
    {TTokenKind::Attribute, &TFormulaDecoder::Attribute},
    {TTokenKind::OldSheet, &TFormulaDecoder::Nothing},
    {TTokenKind::Error, &TFormulaDecoder::Error},
    {TTokenKind::Boolean, &TFormulaDecoder::Boolean},
    {TTokenKind::Integer, &TFormulaDecoder::Integer},
    {TTokenKind::Number, &TFormulaDecoder::Number},
    {TTokenKind::ArrayConstant, &TFormulaDecoder::ArrayConstant},
    {TTokenKind::Function, &TFormulaDecoder::Function},
    {TTokenKind::FunctionVar, &TFormulaDecoder::FunctionVar},
    {TTokenKind::Name, &TFormulaDecoder::Name},
    {TTokenKind::Reference, &TFormulaDecoder::Reference},
    {TTokenKind::Area, &TFormulaDecoder::Area},
    {TTokenKind::MemoryArea, &TFormulaDecoder::MemoryArea},
    {TTokenKind::Memory, &TFormulaDecoder::Nothing},
    {TTokenKind::ReferenceError, &TFormulaDecoder::ReferenceError},
    {TTokenKind::AreaError, &TFormulaDecoder::ReferenceError},
    {TTokenKind::RelativeReference, &TFormulaDecoder::Reference},
    {TTokenKind::RelativeArea, &TFormulaDecoder::Area},
    {TTokenKind::NameX, &TFormulaDecoder::NameX},
    {TTokenKind::Reference3d, &TFormulaDecoder::Reference3d},
    {TTokenKind::Area3d, &TFormulaDecoder::Area3d},
    {TTokenKind::ReferenceError3d, &TFormulaDecoder::ReferenceError},
    {TTokenKind::AreaError3d, &TFormulaDecoder::ReferenceError},
}};

// Evaluated at compile time by the static_assert below. An entry left out at the end is caught as
// well, since the array fills it with a null handler.
constexpr bool TFormulaDecoder::HandlersInOrder() {
    for (size_t i = 0; i < kHandlers.size(); ++i)
        if (static_cast<size_t>(kHandlers[i].Kind) != i || kHandlers[i].Handler == nullptr) return false;
    return true;
}
static_assert(TFormulaDecoder::HandlersInOrder(), "token handlers out of step with TTokenKind");

}  // namespace

WideString CellReferenceText(uint16_t Row, uint16_t ColumnField) {
    WideString out = ColumnText(ColumnField);
    // The row's relative flag also lives in the column field; Row itself is a plain 0-based
    // number. Row 0 and column 0 with both flags clear give $A$1, with both set A1.
    if ((ColumnField & TColumnField::kRowRelative) == 0) out += Text(Msg::FmDollar);
    AppendInteger(out, int64_t{Row} + 1);
    return out;
}

WideString FormulaTokensToText(std::span<const uint8_t> Data, size_t Offset, const TFormulaContext& Context) {
    // Offset points at the first token, with the 16-bit length in the two bytes before it. A
    // smaller Offset would make the subtraction below wrap.
    if (Offset < sizeof(uint16_t)) RaiseOutOfData();
    const uint16_t cce = GetWord(Data, Offset - sizeof(uint16_t));
    CheckRange(Data.size(), Offset, cce);
    // Passes everything from the first token to the end of Data, not just cce bytes, because the
    // extra data follows the tokens.
    return TokenArrayText(Data.subspan(Offset), cce, Context);
}

WideString TokenArrayText(std::span<const uint8_t> Tokens, uint16_t Cce, const TFormulaContext& Context) {
    // Guards first and subspan below, which do not check their arguments. Tokens holds Cce bytes
    // of tokens, and whatever follows them is taken as extra data.
    CheckRange(Tokens.size(), 0, Cce);
    return TFormulaDecoder(Tokens.first(Cce), Tokens.subspan(Cce), Context, false).Run();
}

}  // namespace zoz
