/*
 * Splits a number-format string at its semicolons and picks the section that shows one value.
 * SplitSections scans the string once and has ReadCondition test the value against the operator
 * and number in a bracket; the outcome goes into the condition slot of the section being scanned.
 * ChooseSection works from that result and must be given the same value, since TrueSection was
 * settled for it. The sections are views into the caller's string, which has to outlive them.
 */
#include "zozUFormatSections.h"

#include <charconv>
#include <string>

#include "zozUCoreMessages.h"

namespace zoz {

namespace {

enum class TCompare : uint8_t { Less, LessEqual, NotEqual, Equal, Greater, GreaterEqual };

// The operator at the start of a condition and its length.
std::optional<std::pair<TCompare, size_t>> ReadOperator(std::u16string_view s) {
    if (s.empty()) return std::nullopt;
    const char16_t next = s.size() > 1 ? s[1] : u'\0';
    switch (s[0]) {
        case u'<':
            // Two-character operators are tried first: taken as a plain "<", "<=5" would leave
            // "=5" for ReadConditionNumber, which refuses it.
            if (next == u'=') return std::pair{TCompare::LessEqual, size_t{2}};
            if (next == u'>') return std::pair{TCompare::NotEqual, size_t{2}};
            return std::pair{TCompare::Less, size_t{1}};
        case u'>':
            if (next == u'=') return std::pair{TCompare::GreaterEqual, size_t{2}};
            return std::pair{TCompare::Greater, size_t{1}};
        case u'=':
            return std::pair{TCompare::Equal, size_t{1}};
        default:
            return std::nullopt;
    }
}

// A number with "." as decimal point, optional sign and exponent, and blanks
// around it.
std::optional<double> ReadConditionNumber(std::u16string_view s) {
    while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
    std::string text;
    for (char16_t c : s) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E';
        if (!allowed) return std::nullopt;
        text += static_cast<char>(c);
    }
    const char* p = text.data();
    const char* end = p + text.size();
    // The sign is taken off by hand because from_chars accepts no leading plus. A digit or point
    // must follow, or from_chars would read the minus of "+-5" as a second sign.
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return std::nullopt;
    double d = 0;
    const auto res = std::from_chars(p, end, d, std::chars_format::general);
    // Leftovers such as the ".3" of "1.2.3", or a number outside the range of double, make the
    // bracket no condition.
    if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
    return negative ? -d : d;
}

}  // namespace

std::optional<TResultCondition> ReadCondition(std::u16string_view afterBracket, double x) {
    const auto op = ReadOperator(afterBracket);
    if (!op) return std::nullopt;
    const size_t close = afterBracket.find(u']');
    if (close == std::u16string_view::npos || close < op->second) return std::nullopt;
    const auto number = ReadConditionNumber(afterBracket.substr(op->second, close - op->second));
    if (!number) return std::nullopt;
    const double d = *number;
    // Values below a bound of zero or less are all negative, so their section can stand in for the
    // sign: "[<0]0" shows -5 as 5, "[<100]0" as -5. For the greater operators this concerns the
    // values that fail: in "[>0]0;0" the second section shows -5 as 5, in "[>100]0;0" as -5.
    const bool dNotPositive = !(d > 0);
    TResultCondition c;
    c.Assigned = true;
    bool holds = false;
    switch (op->first) {
        case TCompare::Less:
            holds = x < d;
            c.SupressNeg = dNotPositive;
            c.SupressNegComp = true;
            break;
        case TCompare::LessEqual:
            holds = x <= d;
            c.SupressNeg = dNotPositive;
            c.SupressNegComp = true;
            break;
        case TCompare::NotEqual:
            holds = x != d;
            c.SupressNegComp = true;
            break;
        case TCompare::Equal:
            holds = x == d;
            c.SupressNeg = true;
            break;
        case TCompare::Greater:
            holds = x > d;
            c.SupressNegComp = dNotPositive;
            break;
        case TCompare::GreaterEqual:
            holds = x >= d;
            c.SupressNegComp = dNotPositive;
            break;
    }
    c.Complement = !holds;
    return c;
}

TFormatSections SplitSections(std::u16string_view format, double value) {
    TFormatSections result;
    size_t start = 0;
    bool quoted = false;
    bool stopped = false;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c == u'"') {
            quoted = !quoted;
            ++i;
        } else if (quoted) {
            ++i;
        } else if (c == u'\\') {
            // The escaped character is passed over together with its backslash. A backslash at the
            // very end moves i beyond the size, which just ends the loop.
            i += 2;
        } else if (c == u'[') {
            if (format.size() - i > 2) {
                // A colour such as "[Red]" starts with no operator and leaves the slot unassigned.
                // Count is the index of the section being scanned, as it grows only at the closing
                // semicolon.
                if (const auto cond = ReadCondition(format.substr(i + 1), value)) {
                    result.Conditions[static_cast<size_t>(result.Count)] = *cond;
                    if (!cond->Complement && result.TrueSection < 0) result.TrueSection = result.Count;
                }
            }
            const size_t close = format.find(u']', i + 1);
            i = close == std::u16string_view::npos ? format.size() : close + 1;
        } else if (c == u';') {
            result.Sections[static_cast<size_t>(result.Count++)] = format.substr(start, i - start);
            start = ++i;
            // All four slots are filled; going on would write past the arrays. The flag also keeps
            // the remaining text from being added as a section after the loop.
            if (result.Count == kMaxSections) {
                stopped = true;
                break;
            }
        } else {
            ++i;
        }
    }
    // The last section has no semicolon behind it. An empty format thus gives one empty section,
    // and "0;" gives "0" and an empty one.
    if (!stopped) result.Sections[static_cast<size_t>(result.Count++)] = format.substr(std::min(start, format.size()));
    XlsCheck(result.Count >= 1 && result.Count <= kMaxSections);
    return result;
}

TSectionChoice ChooseSection(const TFormatSections& s, double x) {
    const int n = s.Count;
    const TResultCondition& first = s.Conditions[0];
    // A condition that holds beats the sign rules: in "0;[>5]0.0" the value 7 takes section 1
    // although it is positive.
    if (s.TrueSection >= 0) return {s.TrueSection, s.Conditions[static_cast<size_t>(s.TrueSection)].SupressNeg};
    // Zero belongs to the first of two sections, but "0;(0);-" leaves it to section 2.
    if (!first.Assigned && (x > 0 || n == 1 || (x == 0 && n == 2))) return {0, false};
    // This is the section for negatives, where -5 in "0;(0)" becomes "(5)". It also catches a
    // failed condition in a lone section: 5 in "[>100]0" gives index 1, equal to Count, so nothing
    // fits.
    if (!s.Conditions[1].Assigned && (x < 0 || n <= 2))
        return {1, n == 2 && first.Assigned ? first.SupressNegComp : true};
    // A third section whose own condition failed passes the value on to index 3, which exists only
    // in a format of four sections.
    return {s.Conditions[2].Assigned ? 3 : 2, false};
}

}  // namespace zoz
