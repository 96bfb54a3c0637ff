// The user's locale as the table sort reads it: the engine's format
// settings turned into the sort's settings.
#pragma once

#include "TSortValues.h"

namespace tower2pad {

// Separators, the short-date order and the AM/PM strings of the user's
// format settings, with the current year.
TSortSettings UserSortSettings();

}  // namespace tower2pad
