// The pictures a cell table shows: each one placed at a cell, drawn from
// the top-left corner of that cell at its own size and over the cells next
// to it. The table holds the picture data as it was loaded (an image file
// or a metafile) and does not decode it; the window does.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace tower2pad {

enum class TPictureKind : std::uint8_t { Emf, Wmf, Jpeg, Png, Bmp };

struct TCellPicture {
    TPictureKind Kind = TPictureKind::Png;
    std::vector<std::uint8_t> Data;
    int Width = 0;  // the size it is shown at, in pixels
    int Height = 0;

    bool operator==(const TCellPicture&) const = default;
};

class TCellPictures {
public:
    // The picture at the cell, or nullptr.
    const TCellPicture* Find(int col, int row) const;
    // Places the picture at the cell, in place of one already there.
    void Set(int col, int row, TCellPicture picture);
    // Returns whether there was a picture at the cell.
    bool Remove(int col, int row);
    // Returns whether there was any picture.
    bool Clear();
    bool Empty() const { return FPictures.empty(); }
    // Every picture by (row, column), ascending.
    const std::map<std::pair<int, int>, TCellPicture>& All() const { return FPictures; }

    // Row edits of the table, as TCellTable makes them: rows [at, at +
    // count) inserted (pictures at and below them move down) or removed
    // (their pictures with them, those below move up); row first + i
    // receiving the pictures of row sources[i]. Each returns whether a
    // picture moved or went.
    bool InsertRows(int at, int count);
    bool DeleteRows(int at, int count);
    bool ReorderRows(int first, std::span<const int> sources);

private:
    std::map<std::pair<int, int>, TCellPicture> FPictures;  // by (row, column)
};

}  // namespace tower2pad
