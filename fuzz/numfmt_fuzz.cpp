// Fuzz target for number-format rendering: the first byte picks the kind of
// value and the date system, the next eight bytes give the number, and the
// rest, read as UTF-16 code units, is the format string.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zozULocale.h"
#include "zozUNumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const uint8_t mode = data[0];
    double number = 0;
    std::memcpy(&number, data + 1, sizeof number);
    zoz::WideString format;
    for (size_t i = 9; i + 1 < size; i += 2) format += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    zoz::SetUserFormatSettings(zoz::InvariantFormatSettings());
    zoz::TVariant value;
    switch (mode % 5) {
        case 0: value = zoz::TVariant::FromDouble(number); break;
        case 1: value = zoz::TVariant::FromDate(number); break;
        case 2: value = zoz::TVariant::FromString(format.substr(0, 8)); break;
        case 3: value = zoz::TVariant::FromInteger(static_cast<int64_t>(data[1]) - 128); break;
        default: value = zoz::TVariant::FromBoolean((mode & 0x80) != 0); break;
    }
    zoz::TFormatColor color = -1;
    const zoz::TFormattedText text = zoz::FormatCellValue(value, format, (mode & 0x40) != 0, color);
    bool hasDate = false;
    bool hasTime = false;
    zoz::FormatHasDateTime(format, hasDate, hasTime);
    return text.Text.size() > (size_t{1} << 30) ? 1 : 0;
}
