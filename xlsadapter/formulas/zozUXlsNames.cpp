#include "zozUXlsNames.h"

namespace zoz {

WideString NameRecordName(const TNameRecord& aName) {
    const TByteSpan data = aName.Data();
    return ReadStoredString(data, TNameRecordLayout::kOffName, TCountField::None,
                            GetByte(data, TNameRecordLayout::kOffNameLength))
        .Text;
}

int32_t NameRecordSheet(const TNameRecord& aName) {
    return static_cast<int32_t>(GetWord(aName.Data(), TNameRecordLayout::kOffSheet)) - 1;
}

}  // namespace zoz
