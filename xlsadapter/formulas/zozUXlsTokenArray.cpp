/*
 * Describes formula tokens by their base id and measures how many bytes a token takes, so that a
 * token array can be walked from one token to the next. A list of entries is spread at compile
 * time into a table indexed by base id, with unlisted ids marked as unsupported. TokenSize starts
 * from the size in that table and adds the variable part of strings and choose attributes. The
 * extra data of memory areas lies in a separate span and has its own measuring function. Both
 * functions check that the measured bytes lie within the span before returning.
 */
#include "zozUXlsTokenArray.h"

#include <array>

#include "zozUBinary.h"

namespace zoz {

namespace {

// Pairs a base id with its description, so that the list below can be in any order and leave ids
// out.
struct TTokenEntry {
    uint8_t Id;
    TTokenInfo Info;
};

using K = TTokenKind;

// The size includes the id byte, which is why plain operators have 1. For ptgStr it covers only
// the part before the string, and for ptgAttr the part before a choose table; TokenSize adds the
// rest. An operator's text is given as a message, and tokens without a fixed text have
// kNoTokenText.
constexpr TTokenEntry kTokenEntries[] = {
    {ptgExp, {"ptgExp", K::ArrayFormula, TPtgExpLayout::kSize, kNoTokenText}},
    {ptgTbl, {"ptgTbl", K::DataTable, TPtgExpLayout::kSize, kNoTokenText}},
    {ptgAdd, {"ptgAdd", K::BinaryOperator, 1, Msg::FmPlus}},
    {ptgSub, {"ptgSub", K::BinaryOperator, 1, Msg::FmMinus}},
    {ptgMul, {"ptgMul", K::BinaryOperator, 1, Msg::FmMul}},
    {ptgDiv, {"ptgDiv", K::BinaryOperator, 1, Msg::FmDiv}},
    {ptgPower, {"ptgPower", K::BinaryOperator, 1, Msg::FmPower}},
    {ptgConcat, {"ptgConcat", K::BinaryOperator, 1, Msg::FmAnd}},
    {ptgLT, {"ptgLT", K::BinaryOperator, 1, Msg::FmLT}},
    {ptgLE, {"ptgLE", K::BinaryOperator, 1, Msg::FmLE}},
    {ptgEQ, {"ptgEQ", K::BinaryOperator, 1, Msg::FmEQ}},
    {ptgGE, {"ptgGE", K::BinaryOperator, 1, Msg::FmGE}},
    {ptgGT, {"ptgGT", K::BinaryOperator, 1, Msg::FmGT}},
    {ptgNE, {"ptgNE", K::BinaryOperator, 1, Msg::FmNE}},
    {ptgIsect, {"ptgIsect", K::BinaryOperator, 1, Msg::FmSpace}},
    {ptgUnion, {"ptgUnion", K::BinaryOperator, 1, Msg::FmComma}},
    {ptgRange, {"ptgRange", K::BinaryOperator, 1, Msg::FmColon}},
    {ptgUplus, {"ptgUplus", K::PrefixOperator, 1, Msg::FmPlus}},
    {ptgUminus, {"ptgUminus", K::PrefixOperator, 1, Msg::FmMinus}},
    {ptgPercent, {"ptgPercent", K::PostfixOperator, 1, Msg::FmPercent}},
    {ptgParen, {"ptgParen", K::Parenthesis, 1, kNoTokenText}},
    {ptgMissArg, {"ptgMissArg", K::MissingArgument, 1, kNoTokenText}},
    {ptgStr, {"ptgStr", K::String, TPtgStrLayout::kOffString, kNoTokenText}},
    {ptgAttr, {"ptgAttr", K::Attribute, TPtgAttrLayout::kSize, kNoTokenText}},
    {ptgSheet, {"ptgSheet", K::OldSheet, 1, kNoTokenText}},
    {ptgEndSheet, {"ptgEndSheet", K::OldSheet, 1, kNoTokenText}},
    {ptgErr, {"ptgErr", K::Error, TPtgByteLayout::kSize, kNoTokenText}},
    {ptgBool, {"ptgBool", K::Boolean, TPtgByteLayout::kSize, kNoTokenText}},
    {ptgInt, {"ptgInt", K::Integer, TPtgIntLayout::kSize, kNoTokenText}},
    {ptgNum, {"ptgNum", K::Number, TPtgNumLayout::kSize, kNoTokenText}},
    {ptgArray, {"ptgArray", K::ArrayConstant, TPtgArrayLayout::kSize, kNoTokenText}},
    {ptgFunc, {"ptgFunc", K::Function, TPtgFuncLayout::kSize, kNoTokenText}},
    {ptgFuncVar, {"ptgFuncVar", K::FunctionVar, TPtgFuncVarLayout::kSize, kNoTokenText}},
    {ptgName, {"ptgName", K::Name, TPtgNameLayout::kSize, kNoTokenText}},
    {ptgRef, {"ptgRef", K::Reference, TPtgRefLayout::kSize, kNoTokenText}},
    {ptgArea, {"ptgArea", K::Area, TPtgAreaLayout::kSize, kNoTokenText}},
    {ptgMemArea, {"ptgMemArea", K::MemoryArea, TPtgMemLayout::kSize, kNoTokenText}},
    {ptgMemErr, {"ptgMemErr", K::Memory, TPtgMemLayout::kSize, kNoTokenText}},
    {ptgMemNoMem, {"ptgMemNoMem", K::Memory, TPtgMemLayout::kSize, kNoTokenText}},
    {ptgMemFunc, {"ptgMemFunc", K::Memory, TPtgMemFuncLayout::kSize, kNoTokenText}},
    {ptgRefErr, {"ptgRefErr", K::ReferenceError, TPtgRefLayout::kSize, kNoTokenText}},
    {ptgAreaErr, {"ptgAreaErr", K::AreaError, TPtgAreaLayout::kSize, kNoTokenText}},
    {ptgRefN, {"ptgRefN", K::RelativeReference, TPtgRefLayout::kSize, kNoTokenText}},
    {ptgAreaN, {"ptgAreaN", K::RelativeArea, TPtgAreaLayout::kSize, kNoTokenText}},
    {ptgMemAreaN, {"ptgMemAreaN", K::MemoryArea, TPtgMemLayout::kSize, kNoTokenText}},
    {ptgMemNoMemN, {"ptgMemNoMemN", K::Memory, TPtgMemLayout::kSize, kNoTokenText}},
    {ptgNameX, {"ptgNameX", K::NameX, TPtgNameXLayout::kSize, kNoTokenText}},
    {ptgRef3d, {"ptgRef3d", K::Reference3d, TPtgRef3dLayout::kSize, kNoTokenText}},
    {ptgArea3d, {"ptgArea3d", K::Area3d, TPtgArea3dLayout::kSize, kNoTokenText}},
    {ptgRefErr3d, {"ptgRefErr3d", K::ReferenceError3d, TPtgRef3dLayout::kSize, kNoTokenText}},
    {ptgAreaErr3d, {"ptgAreaErr3d", K::AreaError3d, TPtgArea3dLayout::kSize, kNoTokenText}},
};

// Every base id; those without an entry above are unsupported.
constexpr std::array<TTokenInfo, kTokenBaseIdCount> MakeTokenTable() {
    std::array<TTokenInfo, kTokenBaseIdCount> table{};
    // The whole table is filled first, because a value-initialized entry would not necessarily
    // carry the Unsupported kind.
    for (TTokenInfo& info : table) info = {{}, K::Unsupported, 0, kNoTokenText};
    // If an id is listed twice, the later entry silently replaces the earlier one.
    for (const TTokenEntry& entry : kTokenEntries) table[entry.Id] = entry.Info;
    return table;
}

// Being constexpr, the table is built by the compiler, and an entry whose id lies beyond
// kTokenBaseIdCount stops the build instead of writing outside the array.
constexpr std::array<TTokenInfo, kTokenBaseIdCount> kTokenTable = MakeTokenTable();

}  // namespace

const TTokenInfo& TokenInfo(uint8_t baseId) {
    // Ids past the table share entry 0. No token of the format has the id 0, so that entry stays
    // Unsupported, and callers get a valid reference for any byte.
    return baseId < kTokenTable.size() ? kTokenTable[baseId] : kTokenTable[0];
}

size_t TokenSize(std::span<const uint8_t> Tokens, size_t Pos) {
    const uint8_t id = GetByte(Tokens, Pos);
    const TTokenInfo& info = TokenInfoOf(id);
    size_t size = info.Size;
    switch (info.Kind) {
        // An unsupported token has no known length, so the tokens after it could not be found; the
        // walk has to stop here. The exception carries the id byte as it was read.
        case K::Unsupported: throw ETokenException(id);
        // The string is measured from its stored header, whose character count is a single byte
        // here.
        case K::String: size += StoredStringSize(Tokens, Pos + TPtgStrLayout::kOffString, TCountField::Byte); break;
        case K::Attribute:
            if ((GetByte(Tokens, Pos + TPtgAttrLayout::kOffFlags) & TPtgAttrLayout::kChoose) != 0) {
                // The table has one entry more than the stored count: a count of 3 adds 4 *
                // kChooseEntrySize bytes. Even a count of 0 adds one entry.
                const size_t entries = size_t{GetWord(Tokens, Pos + TPtgAttrLayout::kOffData)} + 1;
                size += entries * TPtgAttrLayout::kChooseEntrySize;
            }
            break;
        default: break;
    }
    // Checked once the size is complete, since strings and choose tables take their length from
    // the data itself. A truncated last token fails here, before a caller steps past the end.
    CheckRange(Tokens.size(), Pos, size);
    return size;
}

size_t MemAreaExtraSize(std::span<const uint8_t> Extra, size_t Pos) {
    // The size is the part before the areas plus one block for each: a count of 3 gives
    // kExtraOffAreas + 3 * kExtraAreaSize. The count comes from the data, so the result is checked
    // against the span before it is returned.
    const size_t size = TPtgMemLayout::kExtraOffAreas +
                        size_t{GetWord(Extra, Pos + TPtgMemLayout::kExtraOffCount)} * TPtgMemLayout::kExtraAreaSize;
    CheckRange(Extra.size(), Pos, size);
    return size;
}

}  // namespace zoz
