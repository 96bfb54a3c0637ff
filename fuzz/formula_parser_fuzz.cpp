// Fuzz target for the formula parser: the first byte picks how the text is
// parsed (a cell's formula, a defined name's with 3-D references forced, or
// an array formula's), the rest is the formula text in UTF-8. A text that
// parses must give tokens whose text reads back. Damage may only end in the
// engine's messages. fuzz/formula_parser.dict holds the function names and
// operators.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "zozUCoreMessages.h"
#include "zozUXlsFormulaParser.h"
#include "zozUXlsFormulaText.h"

namespace {

using namespace zoz;

// Three sheets, one with a name that needs quotes; EXTERNSHEET entries are
// added as the parser asks for them.
class TFuzzSheets final : public TParseContext {
public:
    bool FindSheet(const WideString& SheetName, int32_t& SheetIndex) const override {
        for (size_t i = 0; i < std::size(kSheets); ++i)
            if (UpperCase(kSheets[i]) == UpperCase(SheetName)) {
                SheetIndex = static_cast<int32_t>(i);
                return true;
            }
        return false;
    }
    int32_t AddExternSheet(int32_t FirstSheet, int32_t LastSheet) override {
        for (size_t i = 0; i < FEntries.size(); ++i)
            if (FEntries[i] == std::pair(FirstSheet, LastSheet)) return static_cast<int32_t>(i);
        FEntries.emplace_back(FirstSheet, LastSheet);
        return static_cast<int32_t>(FEntries.size() - 1);
    }
    std::span<const uint8_t> ArrayFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    std::span<const uint8_t> TableFormula(int32_t, int32_t) const override { Raise(Msg::ErrSharedFormulaNotFound); }
    WideString GetName(int32_t, int32_t NameIndex) const override {
        Raise(Msg::ErrIndexOutOfRange, NameIndex, "Name Index", 0, -1);
    }
    WideString GetSheetName(int32_t ExternSheet) const override {
        if (ExternSheet < 0 || static_cast<size_t>(ExternSheet) >= FEntries.size())
            Raise(Msg::ErrIndexOutOfRange, ExternSheet, "Sheet Reference", 0, static_cast<int32_t>(FEntries.size()) - 1);
        const auto [first, last] = FEntries[static_cast<size_t>(ExternSheet)];
        WideString text = kSheets[static_cast<size_t>(first)];
        if (last != first) text += u":" + kSheets[static_cast<size_t>(last)];
        return u"'" + text + u"'!";
    }

private:
    static inline const WideString kSheets[] = {u"Sheet1", u"My Sheet", u"Трета"};
    std::vector<std::pair<int32_t, int32_t>> FEntries;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const WideString text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    TFuzzSheets sheets;
    TBytes tokens;
    try {
        TParseString parser = data[0] % 3 == 1 ? TParseString::CreateExt(text, sheets, true, u"My Sheet",
                                                                          TFmReturnType::fmRef)
                                               : TParseString::Create(text, sheets,
                                                                      data[0] % 3 == 2 ? TFmReturnType::fmArray
                                                                                       : TFmReturnType::fmValue);
        parser.Parse();
        TBytes record(parser.TotalSize());
        parser.CopyToPtr(record, 0);
        tokens = std::move(record);
    } catch (const Exception&) {
        return 0;
    }
    try {
        FormulaTokensToText(tokens, 2, sheets);
    } catch (const Exception&) {
        // What the parser writes, the text must show.
        std::abort();
    }
    return 0;
}
