/*
 * Keeps pictures in a map ordered by row and then column, so the pictures of a row, or of all rows
 * below it, lie next to each other. Row edits take the affected entries out, change their row and
 * put them back, without copying image data.
 */
#include "TCellPictures.h"

#include <iterator>

namespace tower2pad {

const TCellPicture* TCellPictures::Find(int col, int row) const {
    const auto it = FPictures.find({row, col});
    return it != FPictures.end() ? &it->second : nullptr;
}

void TCellPictures::Set(int col, int row, TCellPicture picture) { FPictures[{row, col}] = std::move(picture); }

bool TCellPictures::Remove(int col, int row) { return FPictures.erase({row, col}) > 0; }

bool TCellPictures::Clear() {
    const bool had = !FPictures.empty();
    FPictures.clear();
    return had;
}

bool TCellPictures::InsertRows(int at, int count) {
    if (count <= 0) return false;
    std::map<std::pair<int, int>, TCellPicture> moved;
    // The smallest column value makes this the first picture of row `at` in any column. Moved
    // entries wait in a second map so that they cannot collide with ones still to be moved. The
    // iterator advances before extract invalidates its entry.
    for (auto it = FPictures.lower_bound({at, INT32_MIN}); it != FPictures.end();) {
        auto node = FPictures.extract(it++);
        node.key().first += count;
        moved.insert(std::move(node));
    }
    const bool any = !moved.empty();
    FPictures.merge(moved);
    return any;
}

bool TCellPictures::DeleteRows(int at, int count) {
    if (count <= 0) return false;
    const auto first = FPictures.lower_bound({at, INT32_MIN});
    const auto end = FPictures.lower_bound({at + count, INT32_MIN});
    // Noted before the erase, which invalidates `first`.
    bool any = first != end;
    FPictures.erase(first, end);
    std::map<std::pair<int, int>, TCellPicture> moved;
    for (auto it = FPictures.lower_bound({at + count, INT32_MIN}); it != FPictures.end();) {
        auto node = FPictures.extract(it++);
        node.key().first -= count;
        moved.insert(std::move(node));
    }
    any = any || !moved.empty();
    FPictures.merge(moved);
    return any;
}

bool TCellPictures::ReorderRows(int first, std::span<const int> sources) {
    const int count = static_cast<int>(sources.size());
    // The block is emptied first, since a target row may itself be a source. The sources must be a
    // permutation of these rows, as TCellTable checks; pictures of an unlisted row would be lost
    // with the block.
    std::map<std::pair<int, int>, TCellPicture> block;
    auto it = FPictures.lower_bound({first, INT32_MIN});
    const auto end = FPictures.lower_bound({first + count, INT32_MIN});
    while (it != end) block.insert(FPictures.extract(it++));
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        const int source = sources[static_cast<std::size_t>(i)];
        for (auto p = block.lower_bound({source, INT32_MIN}); p != block.end() && p->first.first == source; ++p) {
            FPictures.emplace(std::pair{first + i, p->first.second}, std::move(p->second));
            moved = moved || source != first + i;
        }
    }
    return moved;
}

}  // namespace tower2pad
