// Helpers shared by the format tests: failure messages, the user's number
// settings for one test, and hand-built records.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RecordSizeCheck.h"
#include "UserSettingsScope.h"
#include "zozULocale.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsFormat.h"

namespace zoz::test {

// The message of the general exception fn raises; fails the test when fn
// returns or raises something else.
inline std::string FailureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const EAssertionFailed& e) {
        ADD_FAILURE() << "internal check instead of a failure: " << e.what();
        return {};
    } catch (const Exception& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no failure";
    return {};
}

using testsupport::TUserSettingsScope;

// en-US settings with the short date format and separators given.
inline TFormatSettings SettingsWithShortDate(std::u16string shortDate, char16_t dateSep, char16_t timeSep) {
    TFormatSettings s = InvariantFormatSettings();
    s.ShortDateFormat = std::move(shortDate);
    s.DateSeparator = dateSep;
    s.TimeSeparator = timeSep;
    return s;
}

// A FORMAT record as a file stores it: 8-bit characters.
inline std::unique_ptr<TFormatRecord> LoadedFormat(uint16_t id, std::string_view text) {
    TBytes d;
    PutWord(d, id);
    PutWord(d, static_cast<uint16_t>(text.size()));
    PutByte(d, 0);
    for (char c : text) PutByte(d, static_cast<uint8_t>(c));
    return std::make_unique<TFormatRecord>(xlr_FORMAT, std::move(d));
}

inline std::vector<uint16_t> FormatIds(const TFormatRecordList& list) {
    std::vector<uint16_t> ids;
    for (const TFormatRecord* r : list) ids.push_back(r->FormatId());
    return ids;
}

}  // namespace zoz::test
