/*
 * Turns a cell value and its number-format string into the text to show. The string first becomes
 * a TFormatPlan, taken from a small cache or prepared by the caller. Numbers and dates then try a
 * short path for "General" and fixed-decimal formats; what that path declines is split into
 * sections, one is chosen, and TSectionRenderer writes it. Strings use the fourth section or a
 * first section with "@", while Booleans and empty formats bypass the sections. If the renderer
 * gives up, the plain text takes its place.
 */
#include "zozUNumberFormat.h"

#include <array>

#include "zozUDatePattern.h"
#include "zozUFloatText.h"
#include "zozUFormatSections.h"
#include "zozUNumberPattern.h"
#include "zozUSectionRenderer.h"

namespace zoz {

namespace {

// Shown when no section is meant for the value and for dates below 0.
constexpr std::u16string_view kNoSection = u"###################";

// The system formats: the locale's long date and long time.
constexpr std::u16string_view kSystemLongDate = u"[$-F800]";
constexpr std::u16string_view kSystemLongTime = u"[$-F400]";

constexpr std::u16string_view kGeneral = u"GENERAL";

// The number FormatHasDateTime renders.
constexpr double kDateTimeProbe = 10.0;

struct TNamedColor {
    std::u16string_view Name;
    TFormatColor Color;
};

// Red sits in the low byte, so "Red" is 0x0000FF and "Blue" is 0xFF0000; constants copied from an
// RGB table would swap the two.
constexpr std::array<TNamedColor, 8> kColors = {{
    {u"Black", 0x000000},
    {u"Cyan", 0xFFFF00},
    {u"Blue", 0xFF0000},
    {u"Green", 0x008000},
    {u"Magenta", 0xFF00FF},
    {u"Red", 0x0000FF},
    {u"White", 0xFFFFFF},
    {u"Yellow", 0x00FFFF},
}};

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Only the searched text is folded, so upperWord must already be in capitals: a small ASCII letter
// in it could never match. EqualsNoCase has the same rule. Letters outside ASCII are compared as
// they stand.
bool ContainsNoCase(std::u16string_view text, std::u16string_view upperWord) {
    if (text.size() < upperWord.size()) return false;
    for (size_t i = 0; i + upperWord.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < upperWord.size() && AsciiUpper(text[i + k]) == upperWord[k]) ++k;
        if (k == upperWord.size()) return true;
    }
    return false;
}

// The plain text, without the minus sign when the section suppresses it.
WideString PlainText(const TVariant& value, const TFormatSettings& settings, bool dropMinus) {
    WideString text = PlainValueText(value, settings);
    if (dropMinus && !text.empty() && text[0] == u'-') text.erase(0, 1);
    return text;
}

bool EqualsNoCase(std::u16string_view text, std::u16string_view upperWord) {
    if (text.size() != upperWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (AsciiUpper(text[i]) != upperWord[i]) return false;
    return true;
}

// Cells of a column share their format and a row has few columns, so the
// last few formats read are kept, the oldest replaced first.
constexpr size_t kKeptPlans = 4;

// Each thread has its own plans, so no lock is needed. Slots are replaced in the order they were
// filled, and a hit does not protect a plan. The returned reference points into a slot that the
// next unknown format may overwrite, so use it at once and do not store it.
const TFormatPlan& ReadPlan(std::u16string_view format) {
    thread_local std::array<TFormatPlan, kKeptPlans> kept = {TFormatPlan(u""), TFormatPlan(u""), TFormatPlan(u""),
                                                             TFormatPlan(u"")};
    thread_local size_t oldest = 0;
    for (const TFormatPlan& plan : kept)
        if (format == plan.Format()) return plan;
    // With formats A, B, C and D in slots 0 to 3, a fifth format E overwrites A and oldest moves
    // on to 1.
    TFormatPlan& plan = kept[oldest];
    oldest = (oldest + 1) % kKeptPlans;
    plan = TFormatPlan(format);
    return plan;
}

// The two formats most cells have are rendered without splitting sections;
// the result is what the section renderer gives for them.
bool RenderPlainFormat(const TVariant& value, const TFormatPlan& plan, const TFormatSettings& user,
                       TFormattedText& result) {
    if (plan.IsGeneral()) {
        result.Text = PlainValueText(value, user);
        return true;
    }
    // AppendFixedPattern returns false, with nothing written, when it cannot settle the rounding,
    // and RenderNumeric then goes on to the sections. 0.125 through "0.00" is such a case: scaled
    // to 12.5, its fraction is exactly one half.
    if (const TFixedPattern* fixed = plan.Fixed())
        return AppendFixedPattern(result.Text, *fixed, value.AsDouble(), user.DecimalSeparator, user.ThousandSeparator);
    return false;
}

void RenderNumeric(const TVariant& value, const TFormatPlan& plan, bool dates1904, TFormatColor& color,
                   const TFormatSettings* settings, TFormattedText& result) {
    const TFormatSettings& user = UserFormatSettings();
    const double x = value.AsDouble();
    // A date below zero must skip the short path, which would show it as plain text or as a
    // fixed-decimal number instead of reaching the checks further down.
    const bool negativeDate = value.Type() == TVarType::Date && x < 0;
    if (!negativeDate && RenderPlainFormat(value, plan, user, result)) return;
    const std::u16string_view format = plan.Format();
    const TFormatSections sections = SplitSections(format, x);
    const TSectionChoice choice = ChooseSection(sections, x);
    // ChooseSection can name a section the format does not have, such as 1 for the value 5 in
    // "[>100]0". Without this test the unfilled slot would pass for an empty section.
    if (choice.Index >= sections.Count) {
        result.Text = kNoSection;
        return;
    }
    const std::u16string_view section = sections.Sections[static_cast<size_t>(choice.Index)];
    const TFormatSettings& patterns = settings != nullptr ? *settings : user;
    // The marker decides the whole section: other text in it is not rendered, and the colour stays
    // untouched because the renderer is not reached. Both marker tests precede the one for
    // negative dates, so such a date is still handed to AppendCellDate here.
    if (ContainsNoCase(section, kSystemLongDate)) {
        AppendCellDate(result.Text, patterns.LongDateFormat, x, dates1904, user);
        result.HasDate = true;
        return;
    }
    if (ContainsNoCase(section, kSystemLongTime)) {
        AppendCellDate(result.Text, patterns.LongTimeFormat, x, dates1904, user);
        result.HasTime = true;
        return;
    }
    if (negativeDate) {
        result.Text = kNoSection;
        return;
    }
    TSectionRenderer renderer(section, user, dates1904, result);
    // The fallback is assigned, not appended, so it replaces whatever the renderer wrote before
    // giving up.
    if (!renderer.RenderNumber(x, choice.SupressNeg, color))
        result.Text = PlainText(value, user, choice.SupressNeg && x < 0);
}

void RenderTextValue(const WideString& text, const TFormatPlan& plan, TFormatColor& color, TFormattedText& result) {
    // "General" has one section, without "@" or a colour: the text as it is.
    if (plan.IsGeneral()) {
        result.Text = text;
        return;
    }
    // The 0.0 only fills the parameter: the conditions evaluated for it are not consulted, and the
    // section is picked by the count and "@" alone.
    const TFormatSections sections = SplitSections(plan.Format(), 0.0);
    int index = -1;
    // The text "abc" in "0;-0;0;@" uses index 3. With fewer than four sections only the first is
    // searched for "@", so "0;@" shows the text as it is.
    if (sections.Count == kMaxSections)
        index = kMaxSections - 1;
    else if (sections.Sections[0].find(u'@') != std::u16string_view::npos)
        index = 0;
    if (index < 0) {
        result.Text = text;
        TSectionRenderer::ApplyColorOnlySection(sections.Sections[0], color);
        return;
    }
    TSectionRenderer renderer(sections.Sections[static_cast<size_t>(index)], UserFormatSettings(), false, result);
    if (!renderer.RenderText(text, color)) result.Text = text;
}

}  // namespace

TFormatPlan::TFormatPlan(std::u16string_view format) : FFormat(format) {
    // An empty format stays TKind::Other; FormatCellValue tests for it before any rendering
    // starts.
    if (format.empty()) return;
    if (EqualsNoCase(format, kGeneral)) {
        FKind = TKind::General;
    } else if (format[0] == u'0' || format[0] == u'#') {
        // ReadFixedPattern accepts "#,##0.00" but refuses "0%", which stays Other and goes through
        // the sections. So does ".00", because it starts with neither placeholder.
        if (const std::optional<TFixedPattern> fixed = ReadFixedPattern(format)) {
            FKind = TKind::Fixed;
            FFixed = *fixed;
        }
    }
}

std::optional<TFormatColor> FormatColorFromName(std::u16string_view name) {
    for (const TNamedColor& c : kColors)
        if (c.Name == name) return c.Color;
    return std::nullopt;
}

WideString PlainValueText(const TVariant& value, const TFormatSettings& settings) {
    WideString text;
    switch (value.Type()) {
        case TVarType::Integer:
            // Written from the integer itself, since a detour through double could round whole
            // numbers beyond 2^53.
            AppendInteger(text, value.AsInteger());
            break;
        case TVarType::Double:
        case TVarType::Currency:
            AppendGeneralNumber(text, value.AsDouble(), settings.DecimalSeparator);
            break;
        case TVarType::Date:
            AppendCellDate(text, u"c", value.AsDouble(), false, settings);
            break;
        case TVarType::String:
            text = value.AsString();
            break;
        case TVarType::Boolean:
            text = MsgWide(value.AsBoolean() ? Msg::TxtTrue : Msg::TxtFalse);
            break;
        case TVarType::Empty:
        case TVarType::Null:
        case TVarType::Other:
            break;
    }
    return text;
}

TFormattedText FormatCellValue(const TVariant& value, std::u16string_view format, bool dates1904,
                               TFormatColor& color, const TFormatSettings* settings) {
    static const TFormatPlan kNoFormat(u"");
    // Tested before ReadPlan, so that blank cells neither search the kept plans nor push one out.
    // An empty format has a plan of its own for the same reason.
    if (value.IsEmpty() || value.IsNull()) return {};
    return FormatCellValue(value, format.empty() ? kNoFormat : ReadPlan(format), dates1904, color, settings);
}

TFormattedText FormatCellValue(const TVariant& value, const TFormatPlan& plan, bool dates1904, TFormatColor& color,
                               const TFormatSettings* settings) {
    TFormattedText result;
    if (value.IsEmpty() || value.IsNull()) return result;
    if (plan.Format().empty()) {
        result.Text = PlainValueText(value, UserFormatSettings());
        return result;
    }
    switch (value.Type()) {
        case TVarType::Integer:
        case TVarType::Double:
        case TVarType::Currency:
        case TVarType::Date:
            RenderNumeric(value, plan, dates1904, color, settings, result);
            break;
        case TVarType::String:
            RenderTextValue(value.AsString(), plan, color, result);
            break;
        case TVarType::Boolean:
            // The format has no say here: even "0.00" shows a Boolean as its word.
            result.Text = MsgWide(value.AsBoolean() ? Msg::TxtTrue : Msg::TxtFalse);
            break;
        default:
            result.Text = PlainValueText(value, UserFormatSettings());
            break;
    }
    return result;
}

bool FormatHasDateTime(std::u16string_view format, bool& hasDate, bool& hasTime, const TFormatSettings* settings) {
    // The colour is required by the call and dropped afterwards. The probe is positive, so a first
    // section without a condition normally decides the answer: "0;yyyy" reports neither date nor
    // time.
    TFormatColor color = -1;
    const TFormattedText probe = FormatCellValue(TVariant::FromDouble(kDateTimeProbe), format, false, color, settings);
    hasDate = probe.HasDate;
    hasTime = probe.HasTime;
    return hasDate || hasTime;
}

}  // namespace zoz
