// Number and date settings a test runs under.
#pragma once

#include "zozULocale.h"

namespace testsupport {

// Replaces the user's number and date settings for the life of the object.
class TUserSettingsScope {
public:
    explicit TUserSettingsScope(const zoz::TFormatSettings& settings) : FSaved(zoz::UserFormatSettings()) {
        zoz::SetUserFormatSettings(settings);
    }
    ~TUserSettingsScope() { zoz::SetUserFormatSettings(FSaved); }
    TUserSettingsScope(const TUserSettingsScope&) = delete;
    TUserSettingsScope& operator=(const TUserSettingsScope&) = delete;

private:
    zoz::TFormatSettings FSaved;
};

}  // namespace testsupport
