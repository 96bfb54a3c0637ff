/*
 * Paints the dirty part of a grid's viewport. Paint fills the background and splits the viewport
 * into header corner, header rows, header columns and body; PaintArea clips to one of them, draws
 * its cells through PaintCell and then the pictures over them. The painter keeps references to the
 * model, geometry and paint state, so these must outlive it, and the geometry must already have
 * been rebuilt for the table being drawn.
 */
#include "TGridPainter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace tower2pad {

namespace {

const QColor FixedLineColor(0x00, 0x00, 0x00);
const QColor BodyLineColor(0xC0, 0xC0, 0xC0);
const QColor BevelLight(0xFF, 0xFF, 0xFF);
const QColor BevelShadow(0xA0, 0xA0, 0xA0);

// The pair is replaced before the lone carriage return; the other way round "a\r\nb" would get two
// line breaks instead of one. Text that isn't wrapped is drawn as a single line and needs no
// change.
QString DisplayText(QString text, bool wordWrap) {
    if (!wordWrap) return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

TGridPainter::TGridPainter(QPainter& painter, const TCellGridModel& model, const TGridGeometry& geometry,
                           const TGridPaintState& state)
    : FPainter(painter), FModel(model), FTable(model.Table()), FGeometry(geometry), FState(state) {}

void TGridPainter::Paint(const QSize& viewport, const QRect& dirty) {
    FPainter.fillRect(dirty, FState.Palette.color(QPalette::Base));
    // A header larger than the viewport is cut to it. The body areas then have no width or height
    // and are dropped by the isEmpty test.
    const int fixedWidth = std::min(FGeometry.FixedWidth(), viewport.width());
    const int fixedHeight = std::min(FGeometry.FixedHeight(), viewport.height());
    const QRect areas[2][2] = {
        {QRect(0, 0, fixedWidth, fixedHeight), QRect(fixedWidth, 0, viewport.width() - fixedWidth, fixedHeight)},
        {QRect(0, fixedHeight, fixedWidth, viewport.height() - fixedHeight),
         QRect(fixedWidth, fixedHeight, viewport.width() - fixedWidth, viewport.height() - fixedHeight)},
    };
    for (int bodyRows = 0; bodyRows < 2; ++bodyRows)
        for (int bodyCols = 0; bodyCols < 2; ++bodyCols) {
            const QRect area = areas[bodyRows][bodyCols] & dirty;
            if (!area.isEmpty()) PaintArea(bodyCols != 0, bodyRows != 0, area);
        }
}

// One of the four areas: header corner, header rows, header columns, body.
void TGridPainter::PaintArea(bool bodyCols, bool bodyRows, const QRect& area) {
    const int firstCol = bodyCols ? FGeometry.LeftCol() : 0;
    // The dirty area's far edge stands in for the viewport extent, so cells beyond it aren't
    // visited. The +1 is there because QRect::right is inclusive.
    const int lastCol = bodyCols ? FGeometry.LastVisibleCol(area.right() + 1) : FGeometry.FixedCols() - 1;
    const int firstRow = bodyRows ? FGeometry.TopRow() : 0;
    const int lastRow = bodyRows ? FGeometry.LastVisibleRow(area.bottom() + 1) : FGeometry.FixedRows() - 1;
    if (firstCol > lastCol || firstRow > lastRow) return;

    FPainter.save();
    FPainter.setClipRect(area);
    std::vector<std::pair<int, int>> drawnMerges;
    for (int row = firstRow; row <= lastRow; ++row) {
        // Rows that end at or before the top of the area have no pixel in it.
        if (FGeometry.RowY(row + 1, bodyRows) <= area.top()) continue;
        for (int col = firstCol; col <= lastCol; ++col) {
            if (FGeometry.ColX(col + 1, bodyCols) <= area.left()) continue;
            const TMergedRange range = FTable.MergedRange(col, row);
            if (!range.IsSingleCell()) {
                // A merged range can be reached through any of its showing cells, even when its
                // first cell is scrolled off, so the range is remembered by its first cell and
                // drawn once per area.
                const std::pair base{range.Col, range.Row};
                if (std::find(drawnMerges.begin(), drawnMerges.end(), base) != drawnMerges.end()) continue;
                drawnMerges.push_back(base);
            }
            // The area's own flags decide the placement, not the range's first cell. A range that
            // spans header and body is drawn in both areas, each time clipped to the part
            // belonging there.
            PaintCell(range, FGeometry.RangeRect(range, bodyCols, bodyRows));
        }
    }
    // Pictures come after all cells of the area, since the fill of a later cell would cover them.
    // The clip keeps a body picture from running over the headers.
    PaintPictures(bodyCols, bodyRows, area);
    FPainter.restore();
}

// Every picture of the table, placed as the area places its cell; a picture
// that does not decode (a metafile, damaged data) is not drawn.
void TGridPainter::PaintPictures(bool bodyCols, bool bodyRows, const QRect& area) {
    for (const auto& [cell, picture] : FTable.Pictures().All()) {
        // The key holds the row first, whereas InBounds and ColX work with the column first.
        const auto [row, col] = cell;
        if (!FTable.InBounds(col, row) || picture.Width <= 0 || picture.Height <= 0) continue;
        const QRect rect(FGeometry.ColX(col, bodyCols), FGeometry.RowY(row, bodyRows), picture.Width, picture.Height);
        // Tested before decoding, so a picture outside the area costs no image decoding on a
        // repaint.
        if (!rect.intersects(area)) continue;
        const QImage image = QImage::fromData(picture.Data.data(), static_cast<int>(picture.Data.size()));
        if (image.isNull()) continue;
        FPainter.drawImage(rect, image);
    }
}

bool TGridPainter::IsSelected(const TMergedRange& range) const {
    const TGridRect& s = FState.Selection;
    // The selection has inclusive ends, so Left 2 and Right 4 make a width of 3. One shared cell
    // is enough to highlight a whole merged range.
    return range.Intersects(TMergedRange{s.Left, s.Top, s.Right - s.Left + 1, s.Bottom - s.Top + 1});
}

void TGridPainter::PaintCell(const TMergedRange& range, const QRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const TCellLook look = FModel.CellLook(range.Col, range.Row);
    // Leaves the last pixel column and row free for the grid lines: a cell 40 wide is filled over
    // 39 pixels.
    const QRect inner = rect.adjusted(0, 0, -1, -1);
    const bool current = range.Contains(FState.CurrentCol, FState.CurrentRow);
    // Header cells are not highlighted. Once the grid loses focus, the current cell is highlighted
    // like the rest of the selection.
    const bool highlighted = !look.Fixed && IsSelected(range) &&
                             !(current && FState.HasFocus && !FState.DrawFocusSelected);

    QColor text = look.Foreground;
    if (highlighted) {
        FPainter.fillRect(inner, FState.Palette.color(QPalette::Highlight));
        text = FState.Palette.color(QPalette::HighlightedText);
    } else {
        FPainter.fillRect(inner, look.Background);
    }

    FPainter.setPen(look.Fixed ? FixedLineColor : BodyLineColor);
    // A cell draws just its right and bottom lines; those at its left and top belong to its
    // neighbours.
    FPainter.drawLine(rect.topRight(), rect.bottomRight());
    FPainter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (look.Fixed && inner.width() > 1 && inner.height() > 1) {
        FPainter.setPen(BevelLight);
        FPainter.drawLine(inner.topLeft(), inner.topRight());
        FPainter.drawLine(inner.topLeft(), inner.bottomLeft());
        // The shadow is drawn after the light edges, so it takes the two corners they share, top
        // right and bottom left.
        FPainter.setPen(BevelShadow);
        FPainter.drawLine(inner.topRight(), inner.bottomRight());
        FPainter.drawLine(inner.bottomLeft(), inner.bottomRight());
    }

    if (!look.Text.isEmpty()) {
        const TCellMargins& margins = FTable.Appearance().XYOffset;
        const QRect textRect = inner.adjusted(margins.X, margins.Y, -margins.X, -margins.Y);
        FPainter.save();
        // Keeps long text out of neighbouring cells. Intersecting retains the area's clip;
        // replacing it would let body text run over the headers. The restore below brings back the
        // area's clip for the next cell.
        FPainter.setClipRect(inner, Qt::IntersectClip);
        FPainter.setFont(look.Font);
        FPainter.setPen(text);
        const int flags = look.Alignment | (look.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        FPainter.drawText(textRect, flags, DisplayText(look.Text, look.WordWrap));
        FPainter.restore();
    }

    if (current && FState.HasFocus && !look.Fixed) {
        QPen focus(FState.Palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
        focus.setStyle(Qt::DotLine);
        FPainter.setPen(focus);
        // drawRect with a thin pen covers one pixel more than the rectangle's width and height, so
        // it is made one smaller to stay off the grid lines.
        FPainter.drawRect(inner.adjusted(0, 0, -1, -1));
    }
}

}  // namespace tower2pad
