// How the sort of a table reads cell texts: as numbers, dates, times or
// plain text, with the separators of the user's locale, and the one order
// of cell texts that the sort follows.
#pragma once

#include <string>
#include <string_view>

namespace tower2pad {

enum class TDateOrder { DMY, MDY, YMD };

struct TSortSettings {
    char16_t DecimalSeparator = u'.';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    TDateOrder DateOrder = TDateOrder::MDY;
    std::u16string TimeAMString = u"AM";
    std::u16string TimePMString = u"PM";
    // The year of a date written without one, and the centre of the
    // hundred-year window that places two-digit years.
    int CurrentYear = 2000;
};

// The order of day, month and year in a short-date pattern such as
// "dd.mm.yyyy" or "m/d/yy"; MDY when the pattern names none of them.
TDateOrder DateOrderFromPattern(std::u16string_view pattern);

// The number a text starts with: an optional minus, digits with an optional
// decimal separator, an optional exponent. Complete tells whether that
// number is the whole text; a text without a leading number (the empty
// text among them) reads partly, as 0.
struct TNumberReading {
    double Value = 0;
    bool Complete = false;
};
TNumberReading ReadNumber(std::u16string_view text, char16_t decimalSeparator);

// A date with an optional time after it, as days since 1899-12-30 plus the
// fraction of the day; false when the text is no valid date.
bool ReadDateTime(std::u16string_view text, const TSortSettings& settings, double& value);
// A time of day (hours and minutes, optional seconds and fraction, optional
// AM/PM) as the fraction of a day; false when the text is no valid time.
bool ReadTime(std::u16string_view text, const TSortSettings& settings, double& value);

// What a single cell text is to the sort, in the order the kinds sort:
// - Number: the text reads completely as a number (ReadNumber);
// - Date: otherwise, the date separator stands at the text's second or third
//   character between two digits and the text reads as a date (ReadDateTime);
// - Time: otherwise, the same with the time separator and ReadTime;
// - Text: any other text that is not empty;
// - Empty: the empty text. An empty cell holds no value of any kind, so its
//   rows go after all others and the filled rows stay together at the top.
enum class TSortKind { Number, Date, Time, Text, Empty };

// A cell text as the sort compares it: its kind and, for a number, a date
// or a time, its value (days since 1899-12-30 for a date, the fraction of a
// day for a time). Text views the text, which must outlive the key.
struct TSortKey {
    TSortKind Kind = TSortKind::Empty;
    double Value = 0;
    std::u16string_view Text;
};

TSortKey SortKeyOf(std::u16string_view text, const TSortSettings& settings);

// Negative when a sorts before b, 0 when they compare equal, positive when
// after. Keys of different kinds sort in the order of TSortKind; numbers,
// dates and times compare by value and texts character code by character
// code, case-sensitive; empty texts compare equal. Each text has one key
// and values are never NaN, so this is a strict weak ordering: irreflexive,
// antisymmetric and transitive, whatever mix of kinds a column holds.
int CompareSortKeys(const TSortKey& a, const TSortKey& b);

// CompareSortKeys of the two texts' keys.
int CompareCellTexts(std::u16string_view a, std::u16string_view b, const TSortSettings& settings);

}  // namespace tower2pad
