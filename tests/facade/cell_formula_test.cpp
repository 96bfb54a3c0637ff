// The formula text of a cell: the decoded formula of a formula cell, the
// plain text of any other value.
#include <gtest/gtest.h>

#include <cstring>

#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

// A FORMULA record at (row, col) with XF 15, a cached number and the tokens.
Bytes Formula(uint16_t row, uint16_t col, double cached, const Bytes& tokens) {
    Bytes result(8);
    std::memcpy(result.data(), &cached, sizeof cached);
    return Rec(0x0006, Cat({test::W({row, col, 15}), result, test::W({0, 0, 0}),
                            test::W({static_cast<uint16_t>(tokens.size())}), tokens}));
}

// NUMBER, LABEL (8-bit text) and BOOLERR records.
Bytes Number(uint16_t row, uint16_t col, double value) {
    Bytes v(8);
    std::memcpy(v.data(), &value, sizeof value);
    return Rec(0x0203, Cat({test::W({row, col, 15}), v}));
}
Bytes Label(uint16_t row, uint16_t col, const std::string& text) {
    return Rec(0x0204, Cat({test::W({row, col, 15, static_cast<uint16_t>(text.size())}), Bytes{0},
                            Bytes(text.begin(), text.end())}));
}
Bytes Boolean(uint16_t row, uint16_t col, bool value) {
    return Rec(0x0205, Cat({test::W({row, col, 15}), Bytes{static_cast<uint8_t>(value), 0}}));
}

class CellFormula : public testing::Test {
protected:
    void SetUp() override {
        // A1: =1+1 (cached 2); B1: =A1*$B$2 (cached 0); C1: an unknown token
        // 0x18 then ptgInt 1; A2: 12.5; B2: a text; C2: TRUE.
        const Bytes sheet =
            Cat({Bof(0x0010), Formula(0, 0, 2, {0x1E, 1, 0, 0x1E, 1, 0, 0x03}),
                 Formula(0, 1, 0, Cat({Bytes{0x44}, test::W({0, 0xC000}), Bytes{0x24}, test::W({1, 1}), Bytes{0x05}})),
                 Formula(0, 2, 1, {0x18, 0x1E, 1, 0}), Number(1, 0, 12.5), Label(1, 1, "=not a formula"),
                 Boolean(1, 2, true), Eof()});
        LoadBytes(F, CompoundFileWith(Cat({Globals({{"F", 0}}), sheet})));
    }
    TUserSettingsScope Settings{InvariantFormatSettings()};
    TXLSFile F;
};

TEST_F(CellFormula, AFormulaCellGivesItsDecodedFormula) {
    EXPECT_EQ(F.GetCellFormula(1, 1), u"=1+1");
    EXPECT_EQ(F.GetCellValue(1, 1), TVariant::FromDouble(2)) << "the value stays the stored result";
    EXPECT_EQ(F.GetCellFormula(1, 2), u"=A1*$B$2");
    EXPECT_FALSE(F.IsFileModified());
}

TEST_F(CellFormula, AnyOtherCellGivesThePlainTextOfItsValue) {
    EXPECT_EQ(F.GetCellFormula(2, 1), u"12.5");
    EXPECT_EQ(F.GetCellFormula(2, 2), u"=not a formula");
    EXPECT_EQ(F.GetCellFormula(2, 3), u"TRUE");
    EXPECT_EQ(F.GetCellFormula(3, 1), u"") << "an empty cell";
    EXPECT_EQ(F.GetCellFormula(1, 200), u"");
}

TEST_F(CellFormula, AFormulaTheDecoderCannotReadFailsWithItsMessage) {
    EXPECT_EQ(FailureOf([&] { F.GetCellFormula(1, 3); }), "Error reading formula, Token Id: 0x18 is not supported");
    EXPECT_EQ(F.GetCellValue(1, 3), TVariant::FromDouble(1));
}

}  // namespace
}  // namespace zoz::facadetest
