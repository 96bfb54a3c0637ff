// The packed texts of a row give what a map from column to text gives,
// through every way of writing them.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TRowTexts.h"

namespace {

using tower2pad::TRowTexts;

std::vector<std::pair<int, std::u16string>> Listed(const TRowTexts& row) {
    std::vector<std::pair<int, std::u16string>> out;
    row.ForEach([&](int col, std::u16string_view text) { out.emplace_back(col, std::u16string(text)); });
    return out;
}

std::vector<std::pair<int, std::u16string>> Listed(const std::map<int, std::u16string>& model) {
    return {model.begin(), model.end()};
}

void ExpectSame(const TRowTexts& row, const std::map<int, std::u16string>& model) {
    ASSERT_EQ(Listed(row), Listed(model));
    EXPECT_EQ(row.size(), model.size());
    EXPECT_EQ(row.empty(), model.empty());
    for (const auto& [col, text] : model) EXPECT_EQ(row.Find(col), text) << col;
    for (int col = -1; col < 12; ++col) {
        const auto it = model.find(col);
        EXPECT_EQ(row.Find(col), it == model.end() ? std::u16string_view() : std::u16string_view(it->second)) << col;
    }
}

TEST(RowTexts, StoreAtTheFrontMiddleAndEndReplaceAndRemove) {
    TRowTexts row;
    std::map<int, std::u16string> model;
    const auto store = [&](int col, std::u16string text, bool changes) {
        EXPECT_EQ(row.Store(col, text), changes) << col;
        if (text.empty())
            model.erase(col);
        else
            model[col] = text;
        ExpectSame(row, model);
    };
    store(5, u"five", true);
    store(2, u"two", true);           // before every text
    store(9, u"nine", true);          // after every text
    store(7, u"seven", true);         // between two
    store(7, u"seven", false);        // the same text again
    store(7, u"7", true);             // shorter
    store(2, u"twenty-two", true);    // longer, at the front
    store(3, u"", false);             // nothing to remove
    store(5, u"", true);              // removed from the middle
    store(2, u"", true);
    store(9, u"", true);
    store(7, u"", true);              // the last one
    EXPECT_TRUE(row.empty());
    store(0, u"Кирилица", true);      // beyond Latin-1
}

TEST(RowTexts, AssignLeavesOutEmptyTexts) {
    TRowTexts row;
    row.Store(4, u"old");
    row.Assign(std::vector<std::pair<int, std::u16string>>{{0, u"a"}, {1, u""}, {3, u"ccc"}, {200, u"z"}});
    ExpectSame(row, {{0, u"a"}, {3, u"ccc"}, {200, u"z"}});
    row.Assign(std::vector<std::pair<int, std::u16string>>{{1, u""}});
    EXPECT_TRUE(row.empty());
}

TEST(RowTexts, RandomEditsAgreeWithAMap) {
    std::mt19937 random(7);
    TRowTexts row;
    std::map<int, std::u16string> model;
    for (int step = 0; step < 2000; ++step) {
        const int col = static_cast<int>(random() % 10);
        std::u16string text(random() % 4 == 0 ? 0 : random() % 6, u'a' + static_cast<char16_t>(random() % 26));
        const bool changes = text.empty() ? model.contains(col) : model[col] != text;
        if (text.empty())
            model.erase(col);
        else
            model[col] = text;
        ASSERT_EQ(row.Store(col, text), changes) << step;
        ExpectSame(row, model);
    }
}

// Columns before 0 or beyond 65,535 and rows of more than 65,535
// characters take the wide index; the row goes back to the narrow one when
// they are gone.
TEST(RowTexts, WideColumnsAndLongRowsComeAndGo) {
    std::mt19937 random(3);
    const int columns[] = {0, 1, 2, 5, 9, -5, 65535, 65536, 70000, 2147483647};
    TRowTexts row;
    std::map<int, std::u16string> model;
    for (int step = 0; step < 400; ++step) {
        const int col = columns[random() % std::size(columns)];
        const size_t length = random() % 10 == 0 ? 40000 : random() % 4;
        const std::u16string text(length, u'a' + static_cast<char16_t>(random() % 26));
        if (text.empty())
            model.erase(col);
        else
            model[col] = text;
        row.Store(col, text);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(row, model)) << step;
    }
    model.erase(2147483647);
    std::vector<std::pair<int, std::u16string>> cells(model.begin(), model.end());
    cells.emplace_back(2147483647, std::u16string(70000, u'z'));
    TRowTexts assigned;
    assigned.Assign(cells);
    model[2147483647] = cells.back().second;
    ExpectSame(assigned, model);
}

TEST(RowTexts, StoringATextOfTheSameRowIsSafe) {
    TRowTexts row;
    row.Store(1, u"first");
    row.Store(2, u"second");
    row.Store(3, row.Find(1));  // a view into the buffer being rewritten
    row.Store(1, row.Find(2));
    ExpectSame(row, {{1, u"second"}, {2, u"second"}, {3, u"first"}});
}

}  // namespace
