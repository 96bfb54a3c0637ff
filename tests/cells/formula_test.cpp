// FORMULA cells: the cached result decoded on load, the calculate-on-load
// flag, the STRING record of a text result (split into CONTINUE records when
// long), the ARRAY and TABLE records that travel with a formula, and the
// dropping of cached results when the workbook asks for recalculation.
#include <gtest/gtest.h>

#include "CellsTestSupport.h"

namespace zoz::test {
namespace {

const Bytes kTokens = {0x1E, 0x2A, 0x00};  // the integer 42

// The data is 25 bytes: 6 for row, column and XF, 8 for the result, 2 for options, 4 for the field
// set to 0x12345678, 2 for the token length and 3 for the tokens. The size checks below build on
// that 25. The nonzero field makes it visible when a save clears it.
Bytes FormulaData(uint16_t row, uint16_t col, const Bytes& result, uint16_t options = 0) {
    return Cat({W({row, col, 15}), result, W({options}), D(0x12345678), W({static_cast<uint16_t>(kTokens.size())}),
                kTokens});
}

// A result that is not a number has its kind in byte 0 and its value in byte 2. The closing 0xFFFF
// tells it apart from a double.
Bytes Result(uint8_t kind, uint8_t value) { return {kind, 0, value, 0, 0, 0, 0xFF, 0xFF}; }
// 42.5 as a little-endian double, 0x4045400000000000.
const Bytes kNumber42_5 = {0, 0, 0, 0, 0, 0x40, 0x45, 0x40};

std::unique_ptr<TFormulaRecord> Formula(const Bytes& data) {
    auto r = CreateRecord(TFormulaRecord::kId, data);
    return std::unique_ptr<TFormulaRecord>(static_cast<TFormulaRecord*>(r.release()));
}

// Builds the data of a STRING record: character count, option byte, then one byte per character,
// or two if the text needs wide ones. The text "abc" takes 2 + 1 + 3 = 6 bytes.
Bytes StringData(const std::u16string& text) {
    Bytes data = W({static_cast<uint16_t>(text.size())});
    const bool wide = NeedsWideChars(text);
    data.push_back(wide ? 1 : 0);
    for (char16_t c : text) {
        data.push_back(static_cast<uint8_t>(c));
        if (wide) data.push_back(static_cast<uint8_t>(c >> 8));
    }
    return data;
}

TEST(FormulaRecord, CachedResultsOfEachKind) {
    struct {
        Bytes result;
        TVariant value;
    } const cases[] = {
        {kNumber42_5, TVariant::FromDouble(42.5)},
        {Result(0, 0), TVariant::FromString(u"")},  // text: the STRING record brings it
        {Result(1, 1), TVariant::FromBoolean(true)},
        {Result(1, 0), TVariant::FromBoolean(false)},
        {Result(1, 2), TVariant::FromBoolean(false)},
        {Result(2, 7), TVariant::FromString(u"#DIV/0!")},
        {Result(2, 42), TVariant::FromString(u"#N/A")},
        {Result(2, 99), TVariant::FromString(u"#NULL!")},
        {Result(3, 0), TVariant()},  // the empty text kind and unknown kinds: empty
        {Result(9, 0), TVariant()},
    };
    // The table also pins down odd input: a boolean byte of 2 reads as false, since only 1 is
    // true, and the unknown error code 99 falls back to #NULL!.
    for (const auto& c : cases) {
        auto f = Formula(FormulaData(1, 2, c.result));
        EXPECT_EQ(f->GetValue(), c.value) << Hex(c.result);
        EXPECT_EQ(f->FormulaValue(), c.value);
    }
}

TEST(FormulaRecord, LoadingSetsCalculateOnLoad) {
    // Bit 0x0002 is added to whatever is there: 0x0008 becomes 0x000A, and 0x0002 stays as it is.
    // The saved record keeps the bit.
    for (uint16_t options : {0x0000, 0x0001, 0x0002, 0x0008}) {
        auto f = Formula(FormulaData(0, 0, kNumber42_5, options));
        EXPECT_EQ(f->OptionFlags(), options | 0x0002);
        EXPECT_EQ(SaveChecked(*f), Rec(0x0006, FormulaData(0, 0, kNumber42_5, options | 0x0002)));
    }
}

TEST(FormulaRecord, ShortRecordsFail) {
    // Two bytes do not even cover row, column and XF, and are rejected with one message. The 14
    // bytes of the next case hold those and the result but end before the options, which gives
    // another.
    EXPECT_EQ(FailureOf([] { CreateRecord(TFormulaRecord::kId, W({0})); }), "Record with ID 0x6 is invalid");
    EXPECT_EQ(FailureOf([] { CreateRecord(TFormulaRecord::kId, Cat({W({0, 0, 15}), kNumber42_5})); }),
              "Error reading record");
}

TEST(FormulaString, TheStringRecordAfterAFormulaBecomesItsValue) {
    for (const std::u16string text : {u"abc", u"\u03b1\u03b2\u03b3", u""}) {
        TCellBlock block;
        // Calculate-on-load is already set, so loading changes nothing and the formula can be
        // compared byte for byte.
        const Bytes formula = Rec(0x0006, FormulaData(0, 0, Result(0, 0), 0x0002));
        const Bytes string = Rec(0x0207, StringData(text));
        block.Load(Cat({Rec(0x0208, W({0, 0, 1, 255, 0, 0, 0x0100, 15})), formula, string}));
        EXPECT_EQ(block.Cells.CellList().GetValue(0, 0).Value, TVariant::FromString(text));
        const Bytes saved = SaveChecked(block.Cells);
        // Skips the 18 bytes written ahead of the rows and the 20-byte ROW record. For the empty
        // text a STRING record is still expected, with a count of 0.
        EXPECT_EQ(Bytes(saved.begin() + 18 + 20, saved.end()), Cat({formula, string}));
    }
}

TEST(FormulaString, OnlyATextResultWritesAStringRecord) {
    auto number = Formula(FormulaData(0, 0, kNumber42_5));
    // SetFormulaValue leaves the result bytes alone. They still say number, so the text is not
    // written and the size stays at header plus 25.
    number->SetFormulaValue(TVariant::FromString(u"stale"));
    EXPECT_EQ(SaveChecked(*number).size(), 4u + 25);
    // The result kind is text, but the value is empty rather than an empty string, and that writes
    // no STRING record.
    auto empty = Formula(FormulaData(0, 0, Result(0, 0)));
    empty->SetFormulaValue(TVariant());
    EXPECT_EQ(SaveChecked(*empty).size(), 4u + 25);
    auto boolean = Formula(FormulaData(0, 0, Result(1, 1)));
    EXPECT_EQ(SaveChecked(*boolean).size(), 4u + 25);
}

// The records written after the FORMULA, each with its data.
std::vector<Bytes> StringRecordsOf(TFormulaRecord& f) {
    auto records = SplitRecords(SaveChecked(f));
    records.erase(records.begin());
    return records;
}

TEST(FormulaString, LongTextsAreSplitIntoContinueRecords) {
    std::u16string wide(10000, u'\u0100');
    // Characters run from 0x100 to 0x2F3, so all of them need two bytes. The period of 500 makes a
    // lost or repeated stretch show up in the comparison.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(0x100 + i % 500);
    auto f = Formula(FormulaData(0, 0, Result(0, 0)));
    f->SetFormulaValue(TVariant::FromString(wide));
    const auto records = StringRecordsOf(*f);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(RecordId(records[0]), 0x0207);
    // The image of 2 + 1 + 20000 = 20003 bytes is spread as 8219, then 8218 and 3566, each of the
    // last two behind an option byte. The cuts fall between characters: 4108, 4109 and 1783 of
    // them.
    EXPECT_EQ(records[0].size() - 4, 8219u);
    EXPECT_EQ(RecordId(records[1]), 0x003C);
    EXPECT_EQ(records[1].size() - 4, 8219u);
    EXPECT_EQ(RecordId(records[2]), 0x003C);
    EXPECT_EQ(records[2].size() - 4, 3567u);
    // Each CONTINUE starts with the string's option byte; the rest is the string.
    const Bytes image = StringData(wide);
    ASSERT_EQ(image.size(), 20003u);
    Bytes joined(records[0].begin() + 4, records[0].end());
    for (size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i][4], 0x01);
        // Skips the 4-byte header and the repeated option byte, which is not part of the text.
        joined.insert(joined.end(), records[i].begin() + 5, records[i].end());
    }
    EXPECT_EQ(joined, image);

    // Read back, the split text is whole again.
    TCellBlock block;
    block.Load(SaveChecked(*f));
    EXPECT_EQ(block.Cells.CellList().GetValue(0, 0).Value, TVariant::FromString(wide));
}

TEST(FormulaString, LongNarrowTextsSplitTheSameWay) {
    const std::u16string narrow(9000, u'x');
    auto f = Formula(FormulaData(0, 0, Result(0, 0)));
    f->SetFormulaValue(TVariant::FromString(narrow));
    const auto records = StringRecordsOf(*f);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size() - 4, 8219u);
    // Of the 9003 bytes, 8219 are in the STRING record; the other 784 follow one option byte,
    // which is 0 for narrow text.
    EXPECT_EQ(records[1].size() - 4, 1u + 9003 - 8219);
    EXPECT_EQ(records[1][4], 0x00);
    TCellBlock block;
    block.Load(SaveChecked(*f));
    EXPECT_EQ(block.Cells.CellList().GetValue(0, 0).Value, TVariant::FromString(narrow));
}

TEST(FormulaRecalc, DroppingTheCachedResult) {
    auto f = Formula(FormulaData(0, 0, Result(0, 0)));
    f->SetFormulaValue(TVariant::FromString(u"cached"));
    // The FORMULA takes 4 + 25 bytes, the STRING record 4 + 9: count, option byte and the six
    // characters of "cached".
    EXPECT_EQ(f->FixTotalSize(false), 4 + 25 + 4 + 9);
    // Passing true does more than measure: it discards the cached result, so the size with the
    // result has to be taken first.
    EXPECT_EQ(f->FixTotalSize(true), 4 + 25);
    EXPECT_TRUE(f->FormulaValue().IsEmpty());
    // What remains is a result of kind 2 with value 0, a cleared four-byte field in place of
    // 0x12345678, and the calculate-on-load bit. The tokens are untouched.
    const Bytes expected = Cat({W({0, 0, 15}), Result(2, 0), W({0x0002}), D(0), W({3}), kTokens});
    EXPECT_EQ(SaveChecked(*f), Rec(0x0006, expected));
}

TEST(FormulaRecalc, CellBlockSizesFollowTheMode) {
    TCellBlock block;
    block.Load(Cat({Rec(0x0006, FormulaData(0, 0, Result(0, 0))), Rec(0x0207, StringData(u"text")),
                    Rec(0x0006, FormulaData(0, 1, kNumber42_5))}));
    const int64_t cached = block.Cells.FixTotalSize(false);
    // No ROW record was loaded, yet 20 bytes are counted for one, next to the 18 ahead of the
    // rows. The two formulas take 29 each and the STRING record 4 + 2 + 1 + 4 = 11.
    EXPECT_EQ(cached, 18 + 20 + 2 * 29 + 11);
    EXPECT_EQ(block.Cells.FixTotalSize(true), 18 + 20 + 2 * 29);
    EXPECT_EQ(static_cast<int64_t>(SaveChecked(block.Cells).size()), 18 + 20 + 2 * 29);
    // Numbers are dropped as well as texts, although that leaves the size of their record
    // unchanged.
    EXPECT_TRUE(block.Cells.CellList().GetValue(0, 1).Value.IsEmpty());
}

TEST(FormulaCompanions, ArrayAndTableRecordsTravelWithTheirFormula) {
    const Bytes formula = Rec(0x0006, FormulaData(0, 0, Result(0, 0), 0x0002));
    const Bytes array = Rec(0x0221, Cat({W({0, 1}), {0, 0}, W({0}), D(0), W({3}), kTokens}));
    const Bytes table = Rec(0x0236, W({0, 1, 0, 0, 2, 0, 3, 0}));
    // A loaded TABLE is marked to be calculated always and on load.
    const Bytes tableLoaded = Rec(0x0236, W({0, 1, 0, 0x0003, 2, 0, 3, 0}));
    const Bytes string = Rec(0x0207, StringData(u"r"));
    TCellBlock block;
    block.Load(Cat({formula, array, string}));
    auto* f = dynamic_cast<TFormulaRecord*>(block.Cells.CellList().RowList(0)->Items(0));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->ArrayRecord(), nullptr);
    EXPECT_EQ(f->TableRecord(), nullptr);
    EXPECT_EQ(SaveChecked(*f), Cat({formula, array, string}));

    // The begin() + 4 strips the header, as CreateRecord takes the id separately. The record's own
    // type decides which slot it fills, so the table leaves the loaded array in place.
    f->SetTableOrArray(CreateRecord(0x0236, Bytes(table.begin() + 4, table.end())));
    f->SetTableOrArray(CreateRecord(0x0221, Bytes(array.begin() + 4, array.end())));  // replaces the first
    // On saving, ARRAY comes before TABLE and STRING last, whatever order they were set in.
    const Bytes withBoth = Cat({formula, array, tableLoaded, string});
    EXPECT_EQ(SaveChecked(*f), withBoth);
    auto copy = f->CopyTo();
    EXPECT_EQ(SaveChecked(*copy), withBoth);
    EXPECT_EQ(static_cast<TFormulaRecord&>(*copy).FormulaValue(), TVariant::FromString(u"r"));

    // A record that is neither ARRAY nor TABLE is refused.
    EXPECT_EQ(FailureOf([&] { f->SetTableOrArray(CreateRecord(0x0201, W({0, 0, 15}))); }),
              "Error reading Excel records. File invalid");
}

TEST(FormulaRecord, SetValueStoresTheCachedResult) {
    auto f = Formula(FormulaData(0, 0, kNumber42_5));
    // Unlike SetFormulaValue, SetValue rewrites the result bytes too, so a formula that held a
    // number now has a text result and writes a STRING record.
    f->SetValue(TVariant::FromString(u"t"));
    EXPECT_TRUE(f->HasStringResult());
    EXPECT_EQ(SplitRecords(SaveChecked(*f)).back(), Rec(0x0207, StringData(u"t")));
    f->SetValue(TVariant::FromBoolean(true));
    // Building a second formula from the raw data proves that the result bytes were changed, not
    // just the value held in memory.
    EXPECT_EQ(Formula(Bytes(f->Data().begin(), f->Data().end()))->GetValue(), TVariant::FromBoolean(true));
    f->SetValue(TVariant::FromInteger(7));
    // The result field has no integer form, so 7 comes back as a double.
    EXPECT_EQ(Formula(Bytes(f->Data().begin(), f->Data().end()))->GetValue(), TVariant::FromDouble(7));
    f->SetValue(TVariant());
    EXPECT_TRUE(f->GetValue().IsEmpty());
    // After an empty value no STRING record follows, so the earlier text "t" has not lingered.
    EXPECT_EQ(SaveChecked(*f).size(), 4u + 25);
}

}  // namespace
}  // namespace zoz::test
