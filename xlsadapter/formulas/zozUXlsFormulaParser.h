// The formula parser: formula text ("=SUM(A1:B3)*2") into a BIFF8 token
// array. A recursive descent over the text with one character of look-ahead
// emits the tokens in reverse Polish order as it goes, keeps the blanks it
// skips as space attributes in front of the tokens they stand before, and
// checks the result by reading it back as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zozUBinary.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsFunctionTable.h"
#include "zozUXlsTokenArray.h"

namespace zoz {

// What parsing needs of the sheet and workbook beyond what reading formula
// text needs: sheets by name and EXTERNSHEET entries for 3-D references.
class TParseContext : public TFormulaContext {
public:
    // The 0-based sheet whose name equals SheetName when both are
    // upper-cased; false when no sheet has it.
    virtual bool FindSheet(const WideString& SheetName, int32_t& SheetIndex) const = 0;
    // The EXTERNSHEET index of this workbook's sheets FirstSheet to
    // LastSheet, added when there is none yet.
    virtual int32_t AddExternSheet(int32_t FirstSheet, int32_t LastSheet) = 0;
};

// Blanks skipped in front of a token: how many (up to 255) and where they
// stand (the kinds of a ptgAttr with the spaces flag).
struct TWhiteSpace {
    uint8_t Count = 0;
    TAttrSpaceKind Kind = TAttrSpaceKind::SpacesBeforeToken;
};

// The blanks waiting for the token they stand before. The storage grows by
// 10 entries when full. Peek on an empty stack fails with "WhiteSpace Stack
// is empty", Pop with "String Stack is empty".
class TWhiteSpaceStack {
public:
    static constexpr size_t kGrowBy = 10;

    void Push(TWhiteSpace ws);
    TWhiteSpace Pop();
    const TWhiteSpace& Peek() const;
    size_t Count() const noexcept { return FCount; }
    // Entries the storage holds without growing.
    size_t Capacity() const noexcept { return FItems.size(); }

private:
    std::vector<TWhiteSpace> FItems;
    size_t FCount = 0;
};

// An operator of the formula grammar: its text and its token.
struct TParseOperator {
    Msg Text;
    uint8_t Token;
};

// One parse of one formula text. Parse fails with the engine's message for
// the first fault in the text (the messages of each rule are given with it
// in the source); after a failure nothing is to be taken from the parser.
class TParseString {
public:
    // Texts of this many characters or more cannot be parsed.
    static constexpr int32_t kMaxFormulaLength = 1024;

    // A parser of the text aw for the sheet aCellList: references as written,
    // and the formula's last operand given the class of ReturnType (cells use
    // fmValue).
    static TParseString Create(WideString aw, TParseContext& aCellList, TFmReturnType ReturnType);
    // The same; with aForce3D every cell reference and area without a sheet
    // becomes a 3-D one of the sheet named aDefault3DExternSheet, without its
    // relative bits (defined names use it with fmRef).
    static TParseString CreateExt(WideString aw, TParseContext& aCellList, bool aForce3D,
                                  WideString aDefault3DExternSheet, TFmReturnType ReturnType);

    void Parse();

    // Bytes CopyToPtr writes: the formula length and the tokens.
    size_t TotalSize() const noexcept { return sizeof(uint16_t) + FParsedData.size(); }
    // Writes the formula length (16 bits) at aPos and the tokens after it.
    void CopyToPtr(TMutableByteSpan Ptr, size_t aPos) const;
    // Writes the tokens at destIndex.
    void CopyToPtrNoLen(TMutableByteSpan Ptr, size_t destIndex) const;
    // The tokens.
    const TBytes& ParsedData() const noexcept { return FParsedData; }

private:
    TParseString(WideString aw, TParseContext& aCellList, bool aForce3D, WideString aDefault3DExternSheet,
                 TFmReturnType ReturnType);

    // A reference part as read: "$", column letters, "$", row digits.
    struct TRefPart {
        bool HasLetters = false;
        bool HasDigits = false;
        bool ColAbsolute = false;
        bool RowAbsolute = false;
        int32_t Col = 0;  // 1-based
        int32_t Row = 0;  // 1-based
    };
    // How the last operand's class is to change.
    enum class TClassRequest : uint8_t { Value, Reference, Array };

    // ---- Scanning ----
    bool AtEnd() const noexcept;
    // The character at ParsePos; only when not AtEnd.
    char16_t Current() const;
    bool CurrentIs(char16_t c) const;
    bool CurrentIs(Msg Punctuation) const;
    // The position of the next character that is no blank, from ParsePos on.
    int32_t SignificantPos() const noexcept;
    bool TextAt(int32_t Pos, const WideString& Text) const;
    // Moves one character on; past kMaxFormulaLength fails with "Formula too
    // long: "%s"".
    void Advance();
    // Skips blanks and pushes what was skipped; false (nothing pushed) at the
    // end of the text.
    bool SkipWhiteSpace();
    // The first of the operators whose text stands at the next character that
    // is no blank, or nullptr.
    const TParseOperator* OperatorAhead(std::span<const TParseOperator> Operators) const;
    // Skips the blanks before the operator, then its text.
    void TakeOperator(const TParseOperator& Operator);
    // The text between Quote and the next single Quote (two stand for one);
    // the end of the text before it fails with "Unterminated string".
    WideString ReadQuoted(char16_t Quote);

    // ---- Emitting ----
    // Emits the space attribute of the blanks waiting for this token, then the token.
    void Emit(const TBytes& Token);
    void EmitSpaces(TWhiteSpace ws);
    void RequestClass(TClassRequest Request);
    void RequestClass(TFmReturnType ReturnType);
    // The class argument number Argument (0-based) of the function asks for.
    static TClassRequest ArgumentClass(const TFunctionEntry& Function, int32_t Argument);

    // ---- Grammar, lowest precedence first; each returns false when it read nothing ----
    bool BinaryLevel(size_t Level);
    bool Percent();
    bool Unary();
    bool ReferenceExpression();
    bool Primary();
    // A level that must read an operand here, or fails on the character
    // where it stops.
    template <class Level>
    void RequireOperand(Level&& level);

    // ---- Primaries ----
    void Parenthesis();
    void StringLiteral();
    void ErrorLiteral();
    void NumberLiteral();
    void Identifier();
    void QuotedSheetReference();
    void FunctionCall(const WideString& Name);
    // References after "!" of the sheets SheetText names ("First:Last" for a range).
    void SheetReference(const WideString& SheetText);

    // ---- References ----
    TRefPart ReadRefPart();
    // Reads a cell reference or area without sheet at ParsePos; false (and
    // ParsePos unchanged) when the text there is none.
    bool Reference();
    // Reads the second part of an area after ":"; false when the two parts
    // make no area.
    bool ReadAreaEnd(TRefPart& First, TRefPart& Last);
    WideString ReadIdentifierText();
    int32_t SheetIndex(const WideString& SheetName) const;
    int32_t DefaultExternSheet();
    // A ptgRef or ptgArea, or with an EXTERNSHEET index (0 or more) a
    // ptgRef3d or ptgArea3d; KeepRelative keeps the relative bits of the
    // columns and rows written without "$".
    void EmitReference(const TRefPart& Part, int32_t ExternSheet, bool KeepRelative);
    void EmitArea(const TRefPart& First, const TRefPart& Last, int32_t ExternSheet, bool KeepRelative);

    // ---- Failures ----
    [[noreturn]] void RaiseUnexpectedChar() const;
    [[noreturn]] void RaiseUnexpectedEnd() const;
    // The unexpected character, or the end of the text.
    [[noreturn]] void RaiseUnexpectedHere() const;
    // The tokens do not read back as text: "Formula can't be evaluated".
    void CheckDecodes() const;

    WideString Fw;
    int32_t ParsePos = 1;
    TBytes FParsedData;
    std::string DirectlyInFormula;
    int32_t LastRefOp = -1;
    TParseContext* FCellList;
    TWhiteSpaceStack StackWs;
    WideString Default3DExternSheet;
    bool Force3d;
    TFmReturnType InitialRefMode;
    int32_t FDefaultExternSheet = -1;  // EXTERNSHEET index of Default3DExternSheet, once known
};

}  // namespace zoz
