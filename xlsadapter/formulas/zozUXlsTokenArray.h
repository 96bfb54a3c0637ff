// The formula tokens the engine knows: identifiers, classes, sizes and the
// layout of each token's payload, with one table that describes every base
// identifier. Token arrays are stored in reverse Polish order; the formula
// length (cce) counts the token bytes only, and the extra data of array
// constants and memory areas follows the tokens in the order of the tokens
// that use it. All multi-byte fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "zozXlsMessages.h"

namespace zoz {

// ---- Identifiers ----
// Classless tokens have ids 0x01 to 0x1F. Operand and function tokens are
// named by their reference-class id (0x20 to 0x3F); the value class is 0x20
// higher and the array class 0x40 higher.

constexpr uint8_t ptgExp = 0x01;
constexpr uint8_t ptgTbl = 0x02;
constexpr uint8_t ptgAdd = 0x03;
constexpr uint8_t ptgSub = 0x04;
constexpr uint8_t ptgMul = 0x05;
constexpr uint8_t ptgDiv = 0x06;
constexpr uint8_t ptgPower = 0x07;
constexpr uint8_t ptgConcat = 0x08;
constexpr uint8_t ptgLT = 0x09;
constexpr uint8_t ptgLE = 0x0A;
constexpr uint8_t ptgEQ = 0x0B;
constexpr uint8_t ptgGE = 0x0C;
constexpr uint8_t ptgGT = 0x0D;
constexpr uint8_t ptgNE = 0x0E;
constexpr uint8_t ptgIsect = 0x0F;
constexpr uint8_t ptgUnion = 0x10;
constexpr uint8_t ptgRange = 0x11;
constexpr uint8_t ptgUplus = 0x12;
constexpr uint8_t ptgUminus = 0x13;
constexpr uint8_t ptgPercent = 0x14;
constexpr uint8_t ptgParen = 0x15;
constexpr uint8_t ptgMissArg = 0x16;
constexpr uint8_t ptgStr = 0x17;
constexpr uint8_t ptgAttr = 0x19;
constexpr uint8_t ptgSheet = 0x1A;
constexpr uint8_t ptgEndSheet = 0x1B;
constexpr uint8_t ptgErr = 0x1C;
constexpr uint8_t ptgBool = 0x1D;
constexpr uint8_t ptgInt = 0x1E;
constexpr uint8_t ptgNum = 0x1F;
constexpr uint8_t ptgArray = 0x20;
constexpr uint8_t ptgFunc = 0x21;
constexpr uint8_t ptgFuncVar = 0x22;
constexpr uint8_t ptgName = 0x23;
constexpr uint8_t ptgRef = 0x24;
constexpr uint8_t ptgArea = 0x25;
constexpr uint8_t ptgMemArea = 0x26;
constexpr uint8_t ptgMemErr = 0x27;
constexpr uint8_t ptgMemNoMem = 0x28;
constexpr uint8_t ptgMemFunc = 0x29;
constexpr uint8_t ptgRefErr = 0x2A;
constexpr uint8_t ptgAreaErr = 0x2B;
constexpr uint8_t ptgRefN = 0x2C;
constexpr uint8_t ptgAreaN = 0x2D;
constexpr uint8_t ptgMemAreaN = 0x2E;
constexpr uint8_t ptgMemNoMemN = 0x2F;
constexpr uint8_t ptgNameX = 0x39;
constexpr uint8_t ptgRef3d = 0x3A;
constexpr uint8_t ptgArea3d = 0x3B;
constexpr uint8_t ptgRefErr3d = 0x3C;
constexpr uint8_t ptgAreaErr3d = 0x3D;

// ---- Classes ----

enum class TTokenClass : uint8_t { Reference = 0x00, Value = 0x20, Array = 0x40 };

constexpr uint8_t kFirstClassedId = 0x20;

// The identifier without its class: with bit 0x40 set (id AND 0x3F) OR 0x20,
// otherwise id AND 0x3F.
constexpr uint8_t TokenBaseId(uint8_t id) noexcept {
    return (id & 0x40) != 0 ? static_cast<uint8_t>((id & 0x3F) | 0x20) : static_cast<uint8_t>(id & 0x3F);
}

// The class of a classed identifier; classless ones read as Reference.
constexpr TTokenClass TokenClassOf(uint8_t id) noexcept {
    if (id < kFirstClassedId) return TTokenClass::Reference;
    if ((id & 0x60) == 0x60) return TTokenClass::Array;
    if ((id & 0x40) != 0) return TTokenClass::Value;
    return TTokenClass::Reference;
}

// The identifier of a base id in a class; classless ids stay as they are.
constexpr uint8_t TokenWithClass(uint8_t baseId, TTokenClass aClass) noexcept {
    if (baseId < kFirstClassedId) return baseId;
    return static_cast<uint8_t>(baseId + static_cast<uint8_t>(aClass));
}

// ---- Payload layouts ----
// Offsets count from the identifier byte; sizes include it.

// A reference column field: the column in the low 8 bits, then the relative bits.
struct TColumnField {
    static constexpr uint16_t kColumnMask = 0x00FF;
    static constexpr uint16_t kColumnRelative = 0x4000;
    static constexpr uint16_t kRowRelative = 0x8000;
};

// The first and last row of a whole-column area.
constexpr uint16_t kWholeColumnFirstRow = 0;
constexpr uint16_t kWholeColumnLastRow = 65535;

// ptgExp, ptgTbl: the cell holding the ARRAY or TABLE record.
struct TPtgExpLayout {
    static constexpr size_t kOffRow = 1;
    static constexpr size_t kOffCol = 3;
    static constexpr size_t kSize = 5;
};

// ptgStr: a string with an 8-bit character count.
struct TPtgStrLayout {
    static constexpr size_t kOffString = 1;
};

// ptgAttr: flags, a 16-bit data field; with the choose flag a table of
// data + 1 16-bit offsets follows. With the spaces flag the data field holds
// the kind (first byte) and the count (second byte).
struct TPtgAttrLayout {
    static constexpr size_t kOffFlags = 1;
    static constexpr size_t kOffData = 2;
    static constexpr size_t kOffSpaceKind = 2;
    static constexpr size_t kOffSpaceCount = 3;
    static constexpr size_t kSize = 4;
    static constexpr size_t kChooseEntrySize = 2;

    static constexpr uint8_t kVolatile = 0x01;
    static constexpr uint8_t kIf = 0x02;
    static constexpr uint8_t kChoose = 0x04;
    static constexpr uint8_t kSkip = 0x08;
    static constexpr uint8_t kSum = 0x10;
    static constexpr uint8_t kSpaces = 0x40;
};

// Kinds of the whitespace a ptgAttr with the spaces flag stands for.
enum class TAttrSpaceKind : uint8_t {
    SpacesBeforeToken = 0,
    ReturnsBeforeToken = 1,
    SpacesBeforeOpenParen = 2,
    ReturnsBeforeOpenParen = 3,
    SpacesBeforeCloseParen = 4,
    ReturnsBeforeCloseParen = 5,
};

// ptgErr, ptgBool: one byte.
struct TPtgByteLayout {
    static constexpr size_t kOffValue = 1;
    static constexpr size_t kSize = 2;
};

// ptgInt: unsigned 16-bit.
struct TPtgIntLayout {
    static constexpr size_t kOffValue = 1;
    static constexpr size_t kSize = 3;
};

// ptgNum: IEEE double.
struct TPtgNumLayout {
    static constexpr size_t kOffValue = 1;
    static constexpr size_t kSize = 9;
};

// ptgArray: 7 reserved bytes; the constant is in the extra data.
struct TPtgArrayLayout {
    static constexpr size_t kSize = 8;
};

// ptgFunc: the function id.
struct TPtgFuncLayout {
    static constexpr size_t kOffId = 1;
    static constexpr size_t kSize = 3;
};

// ptgFuncVar: the argument count (low 7 bits), the function id.
struct TPtgFuncVarLayout {
    static constexpr size_t kOffArgCount = 1;
    static constexpr size_t kOffId = 2;
    static constexpr size_t kSize = 4;
    static constexpr uint8_t kArgCountMask = 0x7F;
};

// ptgName: the name index (from 1), 2 reserved bytes.
struct TPtgNameLayout {
    static constexpr size_t kOffIndex = 1;
    static constexpr size_t kSize = 5;
};

// ptgNameX: EXTERNSHEET index, name index (from 1), 2 reserved bytes.
struct TPtgNameXLayout {
    static constexpr size_t kOffExternSheet = 1;
    static constexpr size_t kOffIndex = 3;
    static constexpr size_t kSize = 7;
};

// ptgRef, ptgRefErr, ptgRefN: row, column field.
struct TPtgRefLayout {
    static constexpr size_t kOffRow = 1;
    static constexpr size_t kOffCol = 3;
    static constexpr size_t kSize = 5;
};

// ptgArea, ptgAreaErr, ptgAreaN: first row, last row, first column field,
// last column field.
struct TPtgAreaLayout {
    static constexpr size_t kOffFirstRow = 1;
    static constexpr size_t kOffLastRow = 3;
    static constexpr size_t kOffFirstCol = 5;
    static constexpr size_t kOffLastCol = 7;
    static constexpr size_t kSize = 9;
};

// ptgRef3d, ptgRefErr3d: EXTERNSHEET index, then the fields of ptgRef.
struct TPtgRef3dLayout {
    static constexpr size_t kOffExternSheet = 1;
    static constexpr size_t kOffRow = 3;
    static constexpr size_t kOffCol = 5;
    static constexpr size_t kSize = 7;
};

// ptgArea3d, ptgAreaErr3d: EXTERNSHEET index, then the fields of ptgArea.
struct TPtgArea3dLayout {
    static constexpr size_t kOffExternSheet = 1;
    static constexpr size_t kOffFirstRow = 3;
    static constexpr size_t kOffLastRow = 5;
    static constexpr size_t kOffFirstCol = 7;
    static constexpr size_t kOffLastCol = 9;
    static constexpr size_t kSize = 11;
};

// ptgMemArea, ptgMemErr, ptgMemNoMem and their relative forms: 4 reserved
// bytes and the length of the subexpression that follows. ptgMemArea keeps
// its rectangles in the extra data: a count, then 8 bytes each.
struct TPtgMemLayout {
    static constexpr size_t kOffCce = 5;
    static constexpr size_t kSize = 7;
    static constexpr size_t kExtraOffCount = 0;
    static constexpr size_t kExtraOffAreas = 2;
    static constexpr size_t kExtraAreaSize = 8;
};

// ptgMemFunc: the length of the subexpression that follows.
struct TPtgMemFuncLayout {
    static constexpr size_t kOffCce = 1;
    static constexpr size_t kSize = 3;
};

// The extra data of ptgArray: column count - 1, row count - 1, then the
// items row by row, each a type byte and its payload.
struct TArrayConstantLayout {
    static constexpr size_t kOffLastCol = 0;  // 8 bits
    static constexpr size_t kOffLastRow = 1;  // 16 bits
    static constexpr size_t kOffItems = 3;

    static constexpr uint8_t kNumber = 0x01;   // IEEE double
    static constexpr uint8_t kString = 0x02;   // a string with a 16-bit character count
    static constexpr uint8_t kBoolean = 0x04;  // 1 byte, 7 reserved
    static constexpr uint8_t kError = 0x10;    // the code, 7 reserved
    static constexpr size_t kOffItemValue = 1;
    static constexpr size_t kFixedItemSize = 9;  // type byte and 8 payload bytes
};

// ---- The token table ----

// What a token is, as far as reading and writing its bytes goes.
enum class TTokenKind : uint8_t {
    Unsupported,
    ArrayFormula,       // ptgExp
    DataTable,          // ptgTbl
    BinaryOperator,     // ptgAdd to ptgRange
    PrefixOperator,     // ptgUplus, ptgUminus
    PostfixOperator,    // ptgPercent
    Parenthesis,        // ptgParen
    MissingArgument,    // ptgMissArg
    String,             // ptgStr
    Attribute,          // ptgAttr
    OldSheet,           // ptgSheet, ptgEndSheet
    Error,              // ptgErr
    Boolean,            // ptgBool
    Integer,            // ptgInt
    Number,             // ptgNum
    ArrayConstant,      // ptgArray
    Function,           // ptgFunc
    FunctionVar,        // ptgFuncVar
    Name,               // ptgName
    Reference,          // ptgRef
    Area,               // ptgArea
    MemoryArea,         // ptgMemArea, ptgMemAreaN: extra data
    Memory,             // ptgMemErr, ptgMemNoMem, ptgMemFunc, ptgMemNoMemN
    ReferenceError,     // ptgRefErr
    AreaError,          // ptgAreaErr
    RelativeReference,  // ptgRefN
    RelativeArea,       // ptgAreaN
    NameX,              // ptgNameX
    Reference3d,        // ptgRef3d
    Area3d,             // ptgArea3d
    ReferenceError3d,   // ptgRefErr3d
    AreaError3d,        // ptgAreaErr3d
    Count_
};

struct TTokenInfo {
    std::string_view Name;  // "ptgAdd"; empty for unsupported ids
    TTokenKind Kind;
    // Bytes of the token with its identifier; ptgStr adds its string and
    // ptgAttr with the choose flag its offset table.
    uint8_t Size;
    // The operator text of an operator token, kNoTokenText for the others.
    Msg Text;
};

// The text of a token that is no operator: an entry past the table, which reads empty.
constexpr Msg kNoTokenText = Msg::Count_;

constexpr size_t kTokenBaseIdCount = 0x40;

// The description of a base identifier (below kTokenBaseIdCount).
const TTokenInfo& TokenInfo(uint8_t baseId);
// The description of any identifier, through its base id.
inline const TTokenInfo& TokenInfoOf(uint8_t id) { return TokenInfo(TokenBaseId(id)); }

// Bytes the token at Pos of Tokens takes, its variable part included; reads
// past the end raise "Error reading record". Unsupported tokens have no size
// and raise "Error reading formula, Token Id: 0x%2x is not supported".
size_t TokenSize(std::span<const uint8_t> Tokens, size_t Pos);

// Bytes of extra data a ptgMemArea at Pos of Extra takes.
size_t MemAreaExtraSize(std::span<const uint8_t> Extra, size_t Pos);

}  // namespace zoz
