/*
 * Builds the sort settings from the user's format settings, reading the date order out of the
 * short date pattern and the year from the system date at each call.
 */
#include "TUserLocale.h"

#include <QDate>

#include "zozULocale.h"

namespace tower2pad {

TSortSettings UserSortSettings() {
    const zoz::TFormatSettings& user = zoz::UserFormatSettings();
    TSortSettings settings;
    settings.DecimalSeparator = user.DecimalSeparator;
    settings.DateSeparator = user.DateSeparator;
    settings.TimeSeparator = user.TimeSeparator;
    settings.DateOrder = DateOrderFromPattern(user.ShortDateFormat);
    // An empty AM or PM text keeps the default of TSortSettings.
    if (!user.TimeAMString.empty()) settings.TimeAMString = user.TimeAMString;
    if (!user.TimePMString.empty()) settings.TimePMString = user.TimePMString;
    settings.CurrentYear = QDate::currentDate().year();
    return settings;
}

}  // namespace tower2pad
