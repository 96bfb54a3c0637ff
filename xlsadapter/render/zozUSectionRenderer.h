// Renders one section of a number format: the colour bracket at its start,
// then, step after step, currency and locale tags, elapsed-time tokens, other
// brackets, literal characters, date runs and number runs.
#pragma once

#include <optional>
#include <string_view>

#include "zozULocale.h"
#include "zozUNumberFormat.h"

namespace zoz {

class TSectionRenderer {
public:
    TSectionRenderer(std::u16string_view section, const TFormatSettings& settings, bool dates1904,
                     TFormattedText& result);

    // Renders a number. False when a character of the section could not be
    // read; the text then holds what was rendered before it.
    bool RenderNumber(double value, bool supressNeg, TFormatColor& color);

    // Renders a text through the section's literals and "@" placeholders.
    // False when the section holds anything else.
    bool RenderText(std::u16string_view text, TFormatColor& color);

    // True when the section is a colour bracket alone or followed by
    // "General"; the colour is then set.
    static bool ApplyColorOnlySection(std::u16string_view section, TFormatColor& color);

private:
    // The position after the colour bracket at the start, which is applied.
    size_t ApplyColor(TFormatColor& color) const;

    void CurrencyTag();
    bool ElapsedTime(double value);
    void OtherBracket();
    void Literal();
    void DateRun(double value, bool afterHours);
    bool AmPmMarkerFollows();
    void NumberRun(double value, bool supressNeg);

    bool AtEnd() const { return FPos >= FSection.size(); }
    char16_t Current() const { return FSection[FPos]; }

    std::u16string_view FSection;
    const TFormatSettings& FSettings;
    bool FDates1904;
    TFormattedText& FResult;
    size_t FPos = 0;
    WideString FPattern;  // the pattern of the run being read
    std::optional<size_t> FLastAmPmMarker;  // found when the first date run ends
};

}  // namespace zoz
