// Fuzz target for the text-to-value reading of typed cell texts (what
// SetCellString stores): the first byte picks the settings (invariant, or
// comma decimals with dotted dates and a trailing currency) and the date and
// time formats passed, the rest is the text in UTF-8. A number or date read
// is then shown through the number format the text asked for.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zozUCoreMessages.h"
#include "zozULocale.h"
#include "zozUNumberFormat.h"
#include "zozUTextToValue.h"

namespace {

using namespace zoz;

TFormatSettings CommaSettings() {
    TFormatSettings s = InvariantFormatSettings();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.DateSeparator = u'.';
    s.ShortDateFormat = u"dd.MM.yyyy";
    s.ShortTimeFormat = u"HH:mm";
    s.LongTimeFormat = u"HH:mm:ss";
    s.CurrencyString = u"€";
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    return s;
}

constexpr std::u16string_view kDateFormats[] = {u"", u"dd/mm/yyyy", u"yyyy-mm-dd", u"d mmm yy"};
constexpr std::u16string_view kTimeFormats[] = {u"", u"hh:mm:ss", u"h:mm AM/PM", u"[h]:mm"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const TFormatSettings comma = CommaSettings();
    const uint8_t mode = data[0];
    const TFormatSettings& settings = (mode & 1) != 0 ? comma : InvariantFormatSettings();
    const WideString text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    SetUserFormatSettings(settings);
    try {
        const TTextValue typed =
            TextToValue(text, settings, kDateFormats[(mode >> 1) & 3], kTimeFormats[(mode >> 3) & 3], 2024);
        if (typed.Kind == TTextValueKind::Number || typed.Kind == TTextValueKind::DateTime) {
            TFormatColor color = -1;
            FormatCellValue(typed.Value, typed.NumberFormat.value_or(u"General"), (mode & 0x20) != 0, color);
        }
    } catch (const Exception&) {
    }
    return 0;
}
