// Fuzz target for formula token arrays: the first two bytes are the
// formula's length (cce), the rest the tokens and their extra data, as a
// FORMULA record holds them. Their text is read as a cell's and as a name's
// formula; tokens whose text reads are then moved as row, column and sheet
// edits move them. Damage may only end in the engine's messages.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zozUCoreMessages.h"
#include "zozUSheetInfo.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsTokenWalk.h"

namespace {

using namespace zoz;

// Two sheets, three defined names, and the ARRAY record data of a one-cell
// array formula holding the number 1 (rows 0-0, columns 0-0, flags, chn,
// cce 3, ptgInt 1).
class TFuzzContext final : public TFormulaContext {
public:
    std::span<const uint8_t> ArrayFormula(int32_t, int32_t) const override { return kArray; }
    std::span<const uint8_t> TableFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    WideString GetName(int32_t ExternSheet, int32_t NameIndex) const override {
        if (NameIndex < 0 || NameIndex > 2) Raise(Msg::ErrIndexOutOfRange, NameIndex, "Name Index", 0, 2);
        return (ExternSheet < 0 ? u"Local" : u"Extern") + FromUtf8(std::to_string(NameIndex));
    }
    WideString GetSheetName(int32_t ExternSheet) const override {
        if (ExternSheet < 0 || ExternSheet > 1) Raise(Msg::ErrIndexOutOfRange, ExternSheet, "Sheet Reference", 0, 1);
        return ExternSheet == 0 ? u"Sheet1!" : u"'My Sheet'!";
    }

private:
    static constexpr uint8_t kArray[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0x1E, 1, 0};
};

TSheetInfo SheetInfo() {
    TSheetInfo info;
    info.InsSheet = 0;
    info.FormulaSheet = 0;
    info.GetSheet = [](int32_t externSheet) { return externSheet == 0 ? 0 : -1; };
    info.SetSheet = [](int32_t sheet) { return sheet == 0 ? 0 : 1; };
    info.IsLocalRef = [](int32_t externSheet) { return externSheet <= 1; };
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::span<const uint8_t> record(data, size);
    const TFuzzContext context;
    bool readable = false;
    try {
        FormulaTokensToText(record, 2, context);
        readable = true;
    } catch (const Exception&) {
    }
    try {
        TokenArrayText(record.subspan(2), GetWord(record, 0), context);
    } catch (const Exception&) {
    }
    if (!readable) return 0;
    const size_t cce = std::min<size_t>(GetWord(record, 0), size - 2);
    TBytes tokens(data + 2, data + 2 + cce);
    const TSheetInfo info = SheetInfo();
    try {
        TBytes shared = tokens;
        MakeSharedTokensOwn(shared, 3, 2);
        ArrangeTokensInsertRowsAndCols(tokens, 2, 3, 1, -1, info);
        ArrangeTokensCopyRowsAndCols(tokens, 70000, -300);
        ArrangeTokensCopySheet(tokens, info);
    } catch (const Exception&) {
    }
    return 0;
}
