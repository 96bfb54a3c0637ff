// The pictures of a cell table: placed at a cell, replaced, removed, gone
// with ClearAll, and carried along by row insertions, deletions and
// reorderings as the texts of their rows are; a change is notified.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TCellTable.h"

using namespace tower2pad;

namespace {

TCellPicture Picture(std::uint8_t tag) { return {TPictureKind::Png, {tag}, 10, 20}; }

// Where each picture is, by its tag: (column, row).
std::map<int, std::pair<int, int>> Places(const TCellTable& t) {
    std::map<int, std::pair<int, int>> places;
    for (const auto& [cell, picture] : t.Pictures().All()) places[picture.Data[0]] = {cell.second, cell.first};
    return places;
}

// A 5 x 10 table with pictures 1 to 4 at (1, 2), (3, 4), (0, 6) and (2, 8).
class TPictureTable : public TCellTable {
public:
    TPictureTable() : TCellTable({5, 10, 1, 1}) {
        SetPicture(1, 2, Picture(1));
        SetPicture(3, 4, Picture(2));
        SetPicture(0, 6, Picture(3));
        SetPicture(2, 8, Picture(4));
    }
};

}  // namespace

TEST(CellTablePictures, ArePlacedReplacedAndRemovedAtTheirCellWithANotification) {
    TCellTable t({5, 10, 1, 1});
    int changes = 0;
    t.SetOnChange([&](TTableChanges c) {
        EXPECT_TRUE(c.Has(TTableChange::Appearance));
        ++changes;
    });
    t.SetPicture(2, 3, Picture(7));
    ASSERT_NE(t.Pictures().Find(2, 3), nullptr);
    EXPECT_EQ(*t.Pictures().Find(2, 3), Picture(7));
    EXPECT_EQ(t.Pictures().Find(3, 2), nullptr);
    t.SetPicture(2, 3, Picture(7));
    EXPECT_EQ(changes, 1) << "the same picture again changes nothing";
    t.SetPicture(2, 3, Picture(8));
    EXPECT_EQ(t.Pictures().Find(2, 3)->Data, std::vector<std::uint8_t>{8});
    t.RemovePicture(2, 3);
    t.RemovePicture(2, 3);
    EXPECT_TRUE(t.Pictures().Empty());
    EXPECT_EQ(changes, 3);
}

TEST(CellTablePictures, GoWithClearAll) {
    TPictureTable t;
    t.ClearAll();
    EXPECT_TRUE(t.Pictures().Empty());
}

TEST(CellTablePictures, FollowTheirRowsThroughInsertionsDeletionsAndReorderings) {
    using P = std::map<int, std::pair<int, int>>;
    {
        TPictureTable t;
        t.InsertRows(4, 2);
        EXPECT_EQ(Places(t), (P{{1, {1, 2}}, {2, {3, 6}}, {3, {0, 8}}, {4, {2, 10}}}));
    }
    {
        TPictureTable t;
        t.DeleteRows(3, 2);  // rows 3 and 4 with picture 2
        EXPECT_EQ(Places(t), (P{{1, {1, 2}}, {3, {0, 4}}, {4, {2, 6}}}));
    }
    {
        TPictureTable t;
        const std::vector<int> sources{6, 5, 4, 3, 2};  // rows 2 to 6 reversed
        t.ReorderRows(2, sources);
        EXPECT_EQ(Places(t), (P{{1, {1, 6}}, {2, {3, 4}}, {3, {0, 2}}, {4, {2, 8}}}));
    }
}
