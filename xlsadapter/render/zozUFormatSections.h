// The sections of a number-format string, their conditions and the choice of
// the section that shows a value.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zoz {

// The condition of one section ("[<0]", "[>=100]" ...); all false when the
// section has none.
struct TResultCondition {
    // The section is chosen because its condition holds: no minus sign.
    bool SupressNeg = false;
    // Two sections, the other one chosen because this condition fails: no
    // minus sign.
    bool SupressNegComp = false;
    // The condition failed for the value being shown.
    bool Complement = false;
    bool Assigned = false;
};

// The condition a bracket holds, read from the text after "[" and evaluated
// for a value; nothing when the bracket is no condition.
std::optional<TResultCondition> ReadCondition(std::u16string_view afterBracket, double value);

inline constexpr int kMaxSections = 4;

// The sections of a format: separated by ";" outside double quotes and not
// escaped by a backslash; brackets are skipped whole. A fourth ";" ends the
// format.
struct TFormatSections {
    std::array<std::u16string_view, kMaxSections> Sections{};
    std::array<TResultCondition, kMaxSections> Conditions{};
    int Count = 0;
    int TrueSection = -1;  // the first section whose condition holds
};

TFormatSections SplitSections(std::u16string_view format, double value);

struct TSectionChoice {
    int Index = 0;  // may be Count or more: no section shows the value
    bool SupressNeg = false;
};

TSectionChoice ChooseSection(const TFormatSections& sections, double value);

}  // namespace zoz
