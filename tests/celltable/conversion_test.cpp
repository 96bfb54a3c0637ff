/*
 * Checks the conversion that copies an input table into an output table with its columns
 * rearranged. Counting from 0, layout 0 fills output columns 0 to 5 from input columns 0, 4, 7, 6,
 * 3, 2, and layout 1 from 0, 4, 6, 7, 2, 3. The tests pass either a fixed TLayoutIndex or a
 * scripted selector to ConvertTables, then compare texts, row counts and change notifications.
 * Tests that loop over cases build their own tables, so no case sees the texts of the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTableTestText.h"
#include "TConversion.h"

using namespace tower2pad;
using namespace celltabletest;

namespace {

// Writes from column 0 on and leaves the columns after the last given text as they were, so a
// short list sets just the start of a row.
void SetRow(TCellTable& t, int row, const std::vector<std::string>& texts) {
    for (int c = 0; c < static_cast<int>(texts.size()); ++c) t.SetCells(c, row, U(texts[c]));
}

// Covers the bounds at the time of the call, fixed rows and columns included, so a test that
// resizes the table does so first.
void FillWith(TCellTable& t, const std::string& text) {
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount(); ++c) t.SetCells(c, r, U(text));
}

// A selector that answers from a list and counts how often it was asked.
class TScriptedSelector final : public TLayoutSelector {
public:
    explicit TScriptedSelector(std::vector<int> answers) : FAnswers(std::move(answers)) {}
    // at() throws when the answers run out, so a conversion that asks more often than the list
    // allows fails instead of reading a stale value.
    int ItemIndex() const override { return FAnswers.at(FAsked++); }
    int Asked() const { return FAsked; }

private:
    std::vector<int> FAnswers;
    // Mutable because ItemIndex is const and still has to move on to the next answer.
    mutable int FAsked = 0;
};

class ConversionTest : public ::testing::Test {
protected:
    TCellTable input{InputTableShape};
    TCellTable output{OutputTableShape};
};

}  // namespace

TEST(ConversionLayouts, CaptionsAreTheSelectorEntries) {
    // The brackets name the sources of output columns 1 to 5 in order: for layout 0 these are R3,
    // M3, M2, R2 and R1.
    EXPECT_EQ(ConversionLayouts[0].Caption, u"Pad Expert - Y-[N=R3][Mx=M3][My=M2][Qx=R2][Qy=R1]");
    EXPECT_EQ(ConversionLayouts[1].Caption, u"Pad Expert - X-[N=R3][Mx=M2][My=M3][Qx=R1][Qy=R2]");
    EXPECT_EQ(DefaultLayoutIndex, 0);
}

TEST(ConversionLayouts, TheTablesStartWithTheWindowsShapes) {
    const TCellTable in(InputTableShape);
    const TCellTable out(OutputTableShape);
    EXPECT_EQ((std::vector<int>{in.ColCount(), in.RowCount(), in.FixedCols(), in.FixedRows()}),
              (std::vector<int>{10, 200, 2, 3}));
    EXPECT_EQ((std::vector<int>{out.ColCount(), out.RowCount(), out.FixedCols(), out.FixedRows()}),
              (std::vector<int>{10, 200, 1, 3}));
}

TEST_F(ConversionTest, EachLayoutArrangesTheReactionsAndMoments) {
    struct Case {
        int layout;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"A", "3", "7", "6", "2", "1"}},
        {1, {"A", "3", "6", "7", "1", "2"}},
    };
    for (const Case& c : cases) {
        TCellTable in(InputTableShape);
        TCellTable out(OutputTableShape);
        // Input columns 1, 5, 8 and 9 hold texts that must not turn up in the output, because
        // neither layout reads them.
        SetRow(in, 5, {"A", "b", "1", "2", "3", "c", "6", "7", "never", "read"});
        SetRow(out, 5, {"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"});
        ConvertTables(TLayoutIndex(c.layout), in, out);
        std::vector<std::string> expected = c.expected;
        // Just six output columns are written, so columns 6 to 9 must still show what SetRow put
        // there.
        expected.insert(expected.end(), {"o6", "o7", "o8", "o9"});
        EXPECT_EQ(RowTexts(out, 5, 10), expected) << "layout " << c.layout;
    }
}

// The fixed rows go through the same mapping as the data, which keeps captions and units above
// their values: layout 1 takes output column 2 from input column 6, giving "M2", "kNm" and "[6]".
TEST_F(ConversionTest, HeaderRowsAreCopiedWithTheSameMapping) {
    SetRow(input, 0, {"Node", "LC", "R1", "R2", "R3", "M1", "M2", "M3"});
    SetRow(input, 1, {"", "", "kN", "kN", "kN", "kNm", "kNm", "kNm"});
    SetRow(input, 2, {"#", "", "[1]", "[2]", "[3]", "", "[6]", "[7]"});
    ConvertTables(TLayoutIndex(1), input, output);
    EXPECT_EQ(RowTexts(output, 0, 6), (std::vector<std::string>{"Node", "R3", "M2", "M3", "R1", "R2"}));
    EXPECT_EQ(RowTexts(output, 1, 6), (std::vector<std::string>{"", "kN", "kNm", "kNm", "kN", "kN"}));
    EXPECT_EQ(RowTexts(output, 2, 6), (std::vector<std::string>{"#", "[3]", "[6]", "[7]", "[1]", "[2]"}));
}

TEST_F(ConversionTest, TextsAreCopiedUnchangedWhateverTheyHold) {
    const std::vector<std::u16string> texts = {u"12 kN", u"-", u"", u" 3.5 ", u"1,5", u"−4", u"*", u"|-", u"1e3",
                                               u"Опора 7", u"a\r\nb"};
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        // The list shifts by one column per row, so over the 11 rows each input column holds every
        // text once.
        for (int c = 0; c < 8; ++c) input.SetCells(c, 3 + i, texts[(i + c) % texts.size()]);
        // With old texts in place, an empty input text must overwrite its target; skipping empty
        // texts would leave "old" behind.
        for (int c = 0; c < 6; ++c) output.SetCells(c, 3 + i, u"old");
    }
    ConvertTables(TLayoutIndex(0), input, output);
    const int from[6] = {0, 4, 7, 6, 3, 2};
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(output.Cells(c, 3 + i), texts[(i + from[c]) % texts.size()]);
}

TEST_F(ConversionTest, RowsFromTheInputsRowCountOnAndColumnsFromSixOnKeepTheirTexts) {
    input.SetRowCount(150);
    FillWith(input, "in");
    // Row 157 lies between the input's 150 rows and the output's 200, so a loop running to the
    // output's row count would copy this text and fail the check below.
    input.SetCells(0, 157, u"hidden input row");  // beyond the input's RowCount
    FillWith(output, "old");
    ConvertTables(TLayoutIndex(0), input, output);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 10; ++c) {
            const char* expected = r < 150 && c < 6 ? "in" : "old";
            ASSERT_EQ(N(output.Cells(c, r)), expected) << c << "," << r;
        }
    EXPECT_EQ(output.RowCount(), 200);
    EXPECT_EQ(output.ColCount(), 10);
}

TEST_F(ConversionTest, ColumnsMissingFromTheInputGiveEmptyTexts) {
    // Columns 0 to 4 remain. Layout 0 takes output columns 2 and 3 from input columns 7 and 6, so
    // "o2" and "o3" are replaced by empty texts rather than kept.
    input.SetColCount(5);
    SetRow(input, 4, {"A", "b", "1", "2", "3"});
    SetRow(output, 4, {"o0", "o1", "o2", "o3", "o4", "o5"});
    ConvertTables(TLayoutIndex(0), input, output);
    EXPECT_EQ(RowTexts(output, 4, 6), (std::vector<std::string>{"A", "3", "", "", "2", "1"}));
}

// The resulting row count is the larger of the two: 912 into 200 gives 912, 150 into 200 stays
// 200. Without a valid layout even the growth is left out.
TEST_F(ConversionTest, TheOutputGrowsToTheInputsRowCountAndNeverShrinks) {
    struct Case {
        int inputRows, outputRows, layout, expectedRows;
    };
    const Case cases[] = {
        {912, 200, 0, 912}, {250, 200, 1, 250}, {201, 200, 0, 201}, {200, 200, 0, 200},
        {150, 200, 0, 200}, {0, 200, 1, 200},   {912, 200, -1, 200},  // no layout, no change at all
    };
    for (const Case& c : cases) {
        TCellTable in(InputTableShape);
        TCellTable out(OutputTableShape);
        in.SetRowCount(c.inputRows);
        out.SetRowCount(c.outputRows);
        for (int r = 0; r < c.inputRows; ++r) SetRow(in, r, {"n" + std::to_string(r)});
        ConvertTables(TLayoutIndex(c.layout), in, out);
        EXPECT_EQ(out.RowCount(), c.expectedRows) << c.inputRows << " into " << c.outputRows;
        EXPECT_EQ(out.ColCount(), 10);
        EXPECT_EQ(in.RowCount(), c.inputRows);
        // Without a layout nothing was copied, and an empty input has no last row to look for.
        if (c.layout < 0 || c.inputRows == 0) continue;
        EXPECT_TRUE(out.InBounds(0, c.inputRows - 1));
        EXPECT_EQ(N(out.Cells(0, c.inputRows - 1)), "n" + std::to_string(c.inputRows - 1));
    }
}

TEST_F(ConversionTest, EveryRowOfALongerInputIsShownAndMovesWithInsertedRows) {
    input.SetRowCount(250);
    for (int r = 0; r < 250; ++r) SetRow(input, r, {"n" + std::to_string(r), "", "", "", "r" + std::to_string(r)});
    std::vector<TTableChanges> notified;
    output.SetOnChange([&](TTableChanges c) { notified.push_back(c); });
    ConvertTables(TLayoutIndex(0), input, output);
    ASSERT_EQ(notified.size(), 1u);  // one redraw for the new bounds and the texts
    EXPECT_TRUE(notified[0].Has(TTableChange::Shape));
    EXPECT_TRUE(notified[0].Has(TTableChange::Texts));

    ASSERT_EQ(output.RowCount(), 250);
    EXPECT_EQ(input.RowCount(), 250);
    EXPECT_EQ(output.Cells(0, 249), u"n249");
    EXPECT_EQ(output.Cells(1, 249), u"r249");

    // Insert Above, Insert Below on the last row, and several rows at once.
    output.InsertRows(10, 1);
    output.InsertRows(output.RowCount(), 1);
    // The row inserted at 10 has already moved the later ones down by one, so position 150 holds
    // input row 149, and the 30 new rows go in before it.
    output.InsertRows(150, 30);
    output.InsertRows(output.RowCount(), 25);
    ASSERT_EQ(output.RowCount(), 307);
    // The input row each output row now shows; -1 for an inserted row.
    std::vector<int> source;
    for (int r = 0; r < 10; ++r) source.push_back(r);
    source.push_back(-1);
    for (int r = 10; r < 149; ++r) source.push_back(r);
    source.insert(source.end(), 30, -1);
    for (int r = 149; r < 250; ++r) source.push_back(r);
    // One row from the earlier append and 25 from the last call, together 26 empty rows at the
    // end.
    source.insert(source.end(), 26, -1);
    ASSERT_EQ(source.size(), 307u);
    for (int r = 0; r < output.RowCount(); ++r) {
        const int k = source[r];
        const std::string n = k < 0 ? "" : "n" + std::to_string(k);
        const std::string reaction = k < 0 ? "" : "r" + std::to_string(k);
        ASSERT_EQ(RowTexts(output, r, 10), (std::vector<std::string>{n, reaction, "", "", "", "", "", "", "", ""}))
            << "row " << r;
    }
}

TEST_F(ConversionTest, WithoutASelectedLayoutTheOutputIsUntouched) {
    // No selection, the first index after the two layouts, and one further out.
    for (int index : {-1, 2, 7}) {
        TCellTable in(InputTableShape);
        TCellTable out(OutputTableShape);
        FillWith(in, "in");
        FillWith(out, "old");
        int notified = 0;
        // Set after FillWith, so that filling the table is not counted as a change made by the
        // conversion.
        out.SetOnChange([&](TTableChanges) { ++notified; });
        ConvertTables(TLayoutIndex(index), in, out);
        EXPECT_EQ(notified, 0) << index;
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 10; ++c) ASSERT_EQ(out.Cells(c, r), u"old") << index;
    }
}

// The first answer is compared with layout 0 and the second with layout 1, each deciding whether
// that step runs. Answers 0 then 1 run both, and the later M3 replaces M2; answers 1 then 0 match
// neither step, so "old" stays.
TEST_F(ConversionTest, TheSelectorIsReadOncePerLayoutStep) {
    struct Case {
        std::vector<int> answers;
        const char* expectedMy;  // output column 3
    };
    // Layout 0 puts M2 (input 6) into column 3, layout 1 puts M3 (input 7).
    const Case cases[] = {{{0, 0}, "M2"}, {{1, 1}, "M3"}, {{0, 1}, "M3"}, {{1, 0}, "old"}, {{-1, -1}, "old"}};
    for (const Case& c : cases) {
        TCellTable in(InputTableShape);
        TCellTable out(OutputTableShape);
        SetRow(in, 3, {"A", "", "R1", "R2", "R3", "", "M2", "M3"});
        out.SetCells(3, 3, u"old");
        TScriptedSelector selector(c.answers);
        ConvertTables(selector, in, out);
        // Two questions whatever the answers: a match in the first step does not skip the second,
        // and -1 does not end the conversion early.
        EXPECT_EQ(selector.Asked(), 2);
        EXPECT_EQ(N(out.Cells(3, 3)), c.expectedMy) << c.answers[0] << " then " << c.answers[1];
    }
}

TEST_F(ConversionTest, RunningTwiceGivesTheSameResultAndRedrawsOncePerRun) {
    SetRow(input, 3, {"A", "b", "1", "2", "3", "c", "6", "7"});
    int notified = 0;
    output.SetOnChange([&](TTableChanges c) {
        ++notified;
        EXPECT_TRUE(c.Has(TTableChange::Texts));
    });
    ConvertTables(TLayoutIndex(0), input, output);
    EXPECT_EQ(notified, 1);
    const std::vector<std::string> first = RowTexts(output, 3, 10);
    ConvertTables(TLayoutIndex(0), input, output);
    EXPECT_EQ(RowTexts(output, 3, 10), first);
    EXPECT_EQ(notified, 1);  // nothing changed the second time
}

TEST_F(ConversionTest, OutputWritesGoThroughMergedRanges) {
    // Both cells share the base cell in column 1, so the later of the two writes wins and reading
    // either column gives the same text. Column 3 lies outside the merge and gets its own value.
    output.Merge(1, 4, 2, 1);  // columns 1 and 2 of row 4
    SetRow(input, 4, {"A", "b", "1", "2", "3", "c", "6", "7"});
    ConvertTables(TLayoutIndex(0), input, output);
    // Column 1 receives R3, then column 2 (the same base cell) receives M3.
    EXPECT_EQ(output.Cells(1, 4), u"7");
    EXPECT_EQ(output.Cells(2, 4), u"7");
    EXPECT_EQ(output.Cells(3, 4), u"6");
}
