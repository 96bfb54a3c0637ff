/*
 * Builds the sort's settings from the user's format settings and today's local year, read anew at
 * each call.
 */
#include "TUserLocale.h"

#include <ctime>

#include "zozULocale.h"

namespace tower2pad {

namespace {

// The year of today's local date.
int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 124 stands for 2024.
    return local.tm_year + 1900;
}

}  // namespace

TSortSettings UserSortSettings() {
    const zoz::TFormatSettings& user = zoz::UserFormatSettings();
    TSortSettings settings;
    settings.DecimalSeparator = user.DecimalSeparator;
    settings.DateSeparator = user.DateSeparator;
    settings.TimeSeparator = user.TimeSeparator;
    settings.DateOrder = DateOrderFromPattern(user.ShortDateFormat);
    // An empty AM or PM string is not copied, so the default in TSortSettings stays.
    if (!user.TimeAMString.empty()) settings.TimeAMString = user.TimeAMString;
    if (!user.TimePMString.empty()) settings.TimePMString = user.TimePMString;
    settings.CurrentYear = CurrentYear();
    return settings;
}

}  // namespace tower2pad
