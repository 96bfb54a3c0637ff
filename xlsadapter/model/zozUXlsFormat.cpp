/*
 * Turns number format texts into ids and ids into texts, using the built-in table and the
 * workbook's FORMAT records. Formats 14 and 22 are composed from the user's date settings, so the
 * same id can give different texts under different settings. AddFormat looks through the records,
 * then the built-in formats, and appends a record with a fresh id only when neither matches;
 * GetFormat also asks the records before the table. Add clears FSorted, and both Find and the
 * choice of a new id sort again first.
 */
#include "zozUXlsFormat.h"

#include <algorithm>
#include <array>
#include <optional>

#include "zozUXlsStrings.h"

namespace zoz {

namespace {

constexpr int32_t kShortDateId = 14;
// Format strings carry a 16-bit character count.
constexpr TStrLenLength kValueLenLength = 2;
constexpr int32_t kShortDateTimeId = 22;

// Indexed by format id, so the place of an entry is its id. The texts of 14 and 22 serve only when
// the date settings name no day, month or year.
constexpr std::array<const char16_t*, MaxBuiltInFormatId + 1> kBuiltInFormats = {
    u"",                                // 0 General
    u"0",                               // 1
    u"0.00",                            // 2
    u"#,##0",                           // 3
    u"#,##0.00",                        // 4
    u"", u"", u"", u"",                 // 5-8
    u"0%",                              // 9
    u"0.00%",                           // 10
    u"0.00E+00",                        // 11
    u"?/?",                             // 12
    u"# ?\?/??",                        // 13 (escaped: not a trigraph)
    u"mm/dd/YYYY",                      // 14
    u"DD-MMM-YY",                       // 15
    u"DD-MMM",                          // 16
    u"MMM-YY",                          // 17
    u"h:mm AM/PM",                      // 18
    u"h:mm:ss AM/PM",                   // 19
    u"hh:mm",                           // 20
    u"hh:mm:ss",                        // 21
    u"mm/dd/YYYY hh:mm",                // 22
    u"", u"", u"", u"", u"", u"", u"",  // 23-29
    u"", u"", u"", u"", u"", u"", u"",  // 30-36
    u"#,##0 _$;-#,##0 _$",              // 37
    u"#,##0 _$;[Red]-#,##0 _$",         // 38
    u"#,##0.00 _$;-#,##0.00 _$",        // 39
    u"#,##0.00 _$;[Red]-#,##0.00 _$",   // 40
    u"", u"", u"", u"",                 // 41-44
    u"mm:ss",                           // 45
    u"[h]:mm:ss",                       // 46
    u"mm:ss,0",                         // 47
    u"##0.0E+0",                        // 48
    u"@",                               // 49
};

// The short date in the order of the settings' short date format, or
// nothing when that format names no day, month or year.
std::optional<WideString> LocaleShortDate(const TFormatSettings& settings) {
    const WideString sep(1, settings.DateSeparator);
    // The first day, month or year letter decides the whole order: "d/M/yyyy" with the separator
    // '/' gives "dd/mm/YYYY". The separator comes from DateSeparator, not from the pattern.
    for (char16_t c : settings.ShortDateFormat) {
        switch (c) {
            case u'y': case u'Y': return u"YYYY" + sep + u"mm" + sep + u"dd";
            case u'm': case u'M': return u"mm" + sep + u"dd" + sep + u"YYYY";
            case u'd': case u'D': return u"dd" + sep + u"mm" + sep + u"YYYY";
            default: break;
        }
    }
    return std::nullopt;
}

}  // namespace

WideString BuiltInFormat(int32_t id, const TFormatSettings& settings) {
    XlsCheck(id >= 0 && id <= MaxBuiltInFormatId, Msg::ChkIndexOutOfRange);
    if (id == kShortDateId || id == kShortDateTimeId) {
        if (std::optional<WideString> date = LocaleShortDate(settings)) {
            if (id == kShortDateId) return *date;
            return *date + u" hh" + settings.TimeSeparator + u"mm";
        }
    }
    return kBuiltInFormats[static_cast<size_t>(id)];
}

WideString BuiltInFormat(int32_t id) {
    return BuiltInFormat(id, UserFormatSettings());
}

std::unique_ptr<TFormatRecord> TFormatRecord::CreateFromData(const WideString& Fmt, uint16_t NewID) {
    // 8-bit characters when they all fit, else 16-bit ones. The string must
    // fit in one record.
    const TExcelString value(kValueLenLength, Fmt);
    if (kOffValue + value.TotalSize() > MaxRecordDataSize) Raise(Msg::ErrInvalidStringRecord);

    TBytes data;
    data.reserve(kOffValue + value.TotalSize());
    // The id goes first, so that the string starts at kOffValue, where Value and HasValue look for
    // it.
    PutWord(data, NewID);
    value.AppendTo(data);
    return std::make_unique<TFormatRecord>(xlr_FORMAT, std::move(data));
}

WideString TFormatRecord::Value() const {
    return ReadStoredString(FData, kOffValue, TCountField::Word).Text;
}

bool TFormatRecord::HasValue(std::u16string_view Fmt) const {
    // A different character count settles the answer without decoding the text.
    if (GetWord(FData, kOffValue) != Fmt.size()) {
        // Walked all the same: a damaged string fails as it does when read.
        StoredStringSize(FData, kOffValue, TCountField::Word);
        return false;
    }
    return Value() == Fmt;
}

size_t TFormatRecordList::Add(std::unique_ptr<TFormatRecord> aItem) {
    FSorted = false;
    return TRecordList::Add(std::move(aItem));
}

void TFormatRecordList::Sort() {
    // Stable, so of several records with one id the one added first stays first and is what Find
    // returns.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
        return static_cast<const TFormatRecord&>(*a).FormatId() < static_cast<const TFormatRecord&>(*b).FormatId();
    });
    FSorted = true;
}

bool TFormatRecordList::Find(int32_t aItem, size_t& Index) {
    if (!FSorted) Sort();
    const auto it = std::lower_bound(FList.begin(), FList.end(), aItem, [](const auto& r, int32_t id) {
        return static_cast<const TFormatRecord&>(*r).FormatId() < id;
    });
    Index = static_cast<size_t>(it - FList.begin());
    return it != FList.end() && static_cast<const TFormatRecord&>(**it).FormatId() == aItem;
}

uint16_t TFormatRecordList::AddFormat(const WideString& Fmt) {
    // Records come first, so a text the workbook already holds keeps its id even when a built-in
    // format reads the same.
    for (TFormatRecord* r : *this)
        if (r->HasValue(Fmt)) return r->FormatId();
    // With day-first settings and '/' as the separator, "dd/mm/YYYY" gives 14 here and needs no
    // record.
    for (int32_t id = 0; id <= MaxBuiltInFormatId; ++id)
        if (BuiltInFormat(id) == Fmt) return static_cast<uint16_t>(id);

    // The last record is sure to have the highest id only once sorted. If that id is
    // FirstUserFormatId + 6, the new one is FirstUserFormatId + 7; with lower ids only, it is
    // FirstUserFormatId itself.
    if (!FSorted) Sort();
    int32_t newId = FirstUserFormatId;
    if (!IsEmpty()) newId = std::max(newId, Items(Count() - 1)->FormatId() + 1);
    // Ids are 16-bit: with 0xFFFF taken there is no id left.
    if (newId > 0xFFFF) Raise(Msg::ErrTooManyEntries, newId, 0xFFFF);
    Add(TFormatRecord::CreateFromData(Fmt, static_cast<uint16_t>(newId)));
    return static_cast<uint16_t>(newId);
}

WideString TFormatRecordList::GetFormat(int32_t FormatId) {
    size_t index = 0;
    // A record with a built-in id overrides the table. An id found in neither place gives the
    // empty text, whereas BuiltInFormat fails on an id outside its range.
    if (Find(FormatId, index)) return Items(index)->Value();
    if (FormatId >= 0 && FormatId <= MaxBuiltInFormatId) return BuiltInFormat(FormatId);
    return WideString();
}

}  // namespace zoz
