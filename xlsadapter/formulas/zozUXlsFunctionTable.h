// The built-in functions of the spreadsheet: one entry per function id, 0 to
// 367 without gaps, shared by the formula text writer and the parser.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zoz {

// What a function gives back: a value, a reference or an array.
enum class TFmReturnType : uint8_t { fmValue, fmRef, fmArray };

struct TFunctionEntry {
    uint16_t FunctionId;
    // Ids that name no function are "NotAFunction" followed by the id, with
    // no arguments and no classes.
    std::u16string_view FunctionName;
    int32_t MinArgs;
    int32_t MaxArgs;
    bool IsVolatile;
    TFmReturnType ResultKind;
    // One letter per argument: "V" value, "R" reference, "A" array; "-" for a
    // function without arguments. The last letter stands for the arguments
    // beyond the letters.
    std::string_view ArgClasses;
};

constexpr int32_t kFunctionCount = 368;

extern const std::array<TFunctionEntry, kFunctionCount> FunctionTable;

// The entry of a function id; an id outside 0 to 367 fails with "The index
// "%d" of the property "Function name" is not in the range 0-367".
const TFunctionEntry& FunctionById(int32_t FunctionId);

}  // namespace zoz
