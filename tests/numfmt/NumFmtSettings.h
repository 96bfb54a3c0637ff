// The two sets of settings the rendering tests run under: the fixed en-US
// ones and a decimal-comma set modelled on Bulgarian.
#pragma once

#include "zozULocale.h"

namespace numfmt_test {

inline zoz::TFormatSettings DecimalCommaSettings() {
    zoz::TFormatSettings s;
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.ShortDateFormat = u"dd/mm/yyyy";
    s.LongDateFormat = u"dddd, d mmmm yyyy 'г.'";
    s.ShortTimeFormat = u"hh:nn";
    s.LongTimeFormat = u"hh:nn:ss";
    s.ShortMonthNames = {u"яну", u"фев", u"мрт", u"апр", u"май", u"юни",
                         u"юли", u"авг", u"сеп", u"окт", u"ное", u"дек"};
    s.LongMonthNames = {u"януари", u"февруари", u"март", u"април", u"май", u"юни",
                        u"юли", u"август", u"септември", u"октомври", u"ноември", u"декември"};
    s.ShortDayNames = {u"нд", u"пн", u"вт", u"ср", u"чт", u"пт", u"сб"};
    s.LongDayNames = {u"неделя", u"понеделник", u"вторник", u"сряда", u"четвъртък", u"петък", u"събота"};
    s.TimeAMString = u"";
    s.TimePMString = u"";
    s.CurrencyString = u"лв.";
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    s.CurrencyDecimals = 2;
    return s;
}

}  // namespace numfmt_test
