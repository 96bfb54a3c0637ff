// RK numbers: the two stored forms (upper half of a double, 30-bit integer),
// each optionally divided by 100, and the numbers that have no RK form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CellsTestSupport.h"
#include "zozULocale.h"
#include "zozUXlsCellRecords.h"

namespace zoz::test {
namespace {

struct TRKCase {
    double Number;
    uint32_t RK;
};

// Numbers with an RK form and the exact value they are stored as.
constexpr TRKCase kRKForms[] = {
    {3.0, 0x40080000},                   // upper half of 3.0
    {123456789.0, 123456789u * 4 + 2},   // integer form
    {0.01, 0x3FF00000 + 1},              // 1.0, divided by 100
    {1234.56, 0x40FE2400 + 1},           // 123456.0, divided by 100
    {-1.0, 0xBFF00000},
    {0.5, 0x3FE00000},
    {0.0, 0x00000000},
    {12.34, 0x40934800 + 1},             // 1234.0, divided by 100
    {-0.05, 0xC0140000 + 1},             // -5.0, divided by 100
    {536870911.0, 536870911u * 4 + 2},   // largest integer of the form
    {-536870911.0, static_cast<uint32_t>(-536870911) * 4 + 2},
    {3141592.65, 314159265u * 4 + 3},   // integer form divided by 100
};

TEST(RKNumbers, EncodesEachFormExactly) {
    for (const auto& c : kRKForms) {
        const auto rk = EncodeRK(c.Number);
        ASSERT_TRUE(rk.has_value()) << c.Number;
        EXPECT_EQ(*rk, c.RK) << c.Number;
    }
}

TEST(RKNumbers, DecodesEachFormExactly) {
    for (const auto& c : kRKForms) EXPECT_EQ(DecodeRK(c.RK), c.Number) << std::hex << c.RK;
    // Negative integers shift arithmetically; bit 0 divides them too.
    EXPECT_EQ(DecodeRK(0xFFFFFFFE), -1.0);
    EXPECT_EQ(DecodeRK(0xFFFFFFFF), -0.01);
    EXPECT_EQ(DecodeRK(0x80000002), -536870912.0);
    // The flag bits are not part of the double's upper half.
    EXPECT_EQ(DecodeRK(0x40080000 | 0x1), 0.03);
}

TEST(RKNumbers, NumbersWithoutRKForm) {
    const double none[] = {
        536870913.0,  // 2^29 + 1: too wide for the integer form, bits in the lower half
        1e10,
        1e301,        // beyond the magnitude limit
        -1e301,
        0.07,         // 0.07 × 100 is not an integer in double precision
        1.1,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        // x × 100 rounds to an integer although x is not that integer / 100:
        // storing the RK form would change the number.
        2694923.1999999997,
        -706398.0499999999,
    };
    for (double x : none) EXPECT_FALSE(EncodeRK(x).has_value()) << x;
}

TEST(RKNumbers, NegativeZeroIsStoredAsZero) {
    const auto rk = EncodeRK(-0.0);
    ASSERT_TRUE(rk.has_value());
    EXPECT_EQ(*rk, 0u);
    EXPECT_FALSE(std::signbit(DecodeRK(*rk)));
}

TEST(RKNumbers, EveryFormDecodesToTheNumberEncoded) {
    // Hundredths, integers and binary fractions across the ranges of both forms.
    for (int64_t k = -2000000; k <= 2000000; k += 997) {
        for (double x : {k / 100.0, static_cast<double>(k) * 271, k / 64.0, k * 1e-7}) {
            if (const auto rk = EncodeRK(x)) {
                EXPECT_EQ(DecodeRK(*rk), x) << x;
            }
        }
    }
}

TEST(RKRecord, SetValueStoresTheRKForm) {
    auto r = TRKRecord::CreateFromData(1, 2, 15);
    r->SetValue(TVariant::FromDouble(1234.56));
    EXPECT_EQ(r->RK(), 0x40FE2401u);
    EXPECT_EQ(r->GetValue(), TVariant::FromDouble(1234.56));
    r->SetValue(TVariant::FromInteger(-7));
    EXPECT_EQ(r->GetValue(), TVariant::FromDouble(-7));
}

TEST(RKRecord, SetValueWithoutRKFormFails) {
    SetUserFormatSettings(InvariantFormatSettings());
    auto r = TRKRecord::CreateFromData(0, 0, 15);
    r->SetValue(TVariant::FromDouble(3));
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::FromDouble(1e10)); }), "Invalid cell value: \"10000000000\"");
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::FromDouble(0.07)); }), "Invalid cell value: \"0.07\"");
    EXPECT_EQ(FailureOf([&] { r->SetValue(TVariant::FromString(u"x")); }), "Invalid cell value: \"x\"");
    EXPECT_EQ(r->GetValue(), TVariant::FromDouble(3)) << "a failed set leaves the value";
}

}  // namespace
}  // namespace zoz::test
