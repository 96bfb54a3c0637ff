// Draws a grid: header cells raised on the button face with black lines,
// body cells with silver lines, the selection in the highlight colour, the
// current cell with a focus frame, merged ranges as one cell, and the
// table's pictures over the cells, each from the top-left corner of its
// cell at its own size.
#pragma once

#include <QPalette>
#include <QRect>

#include "TCellGridModel.h"
#include "TGridGeometry.h"

class QPainter;

namespace tower2pad {

struct TGridPaintState {
    TGridRect Selection;
    int CurrentCol = 0;
    int CurrentRow = 0;
    bool HasFocus = false;
    // Draw the current cell in the highlight colour like the rest of the
    // selection (otherwise it keeps its own colours while the grid has focus).
    bool DrawFocusSelected = false;
    QPalette Palette;
};

class TGridPainter {
public:
    TGridPainter(QPainter& painter, const TCellGridModel& model, const TGridGeometry& geometry,
                 const TGridPaintState& state);

    // Paints the part of a viewport of the given size that lies in dirty.
    void Paint(const QSize& viewport, const QRect& dirty);

private:
    void PaintArea(bool bodyCols, bool bodyRows, const QRect& area);
    void PaintCell(const TMergedRange& range, const QRect& rect);
    void PaintPictures(bool bodyCols, bool bodyRows, const QRect& area);
    bool IsSelected(const TMergedRange& range) const;

    QPainter& FPainter;
    const TCellGridModel& FModel;
    const TCellTable& FTable;
    const TGridGeometry& FGeometry;
    const TGridPaintState& FState;
};

}  // namespace tower2pad
