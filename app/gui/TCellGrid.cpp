/*
 * Shows a table as a scrollable grid and turns mouse, keyboard and drop events into operations on
 * it. The table owns the current cell and the selection: input changes the table, its change
 * report comes back through OnTableChanged, and geometry, scroll bars and Qt's selection model are
 * then brought into line. Qt's own moves of the current index take the opposite way through
 * currentChanged, with FSyncing keeping the two ways from feeding each other. Scroll positions are
 * held as whole rows and columns in FGeometry and mirrored in the scroll bars.
 */
#include "TCellGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include "TClipboardText.h"
#include "TGridPainter.h"
#include "TRowSort.h"
#include "TUserLocale.h"

namespace tower2pad {

namespace {

// One step per tick, so a drag outside the body scrolls at most 20 rows or columns a second.
constexpr int AutoScrollIntervalMs = 50;

// In-place editing: a frameless line edit in the cell's font over the cell
// without its grid lines.
class TCellEditDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(index.data(Qt::FontRole).value<QFont>());
        return editor;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Leaves the last pixel column and row free for the lines: a cell of 100 by 20 pixels gets
        // an editor of 99 by 19.
        editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
    }
};

}  // namespace

TCellGrid::TCellGrid(QWidget* parent)
    : QAbstractItemView(parent),
      FTable(TTableShape{.ColCount = 5, .RowCount = 5, .FixedCols = 1, .FixedRows = 1}),
      FModel(std::make_unique<TCellGridModel>(FTable)),
      FDelegate(std::make_unique<TCellEditDelegate>()),
      FSortSettings(UserSortSettings()) {
    setModel(FModel.get());
    setItemDelegate(FDelegate.get());
    setSelectionMode(ContiguousSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoScroll(false);  // the grid scrolls to its current cell itself
    connect(FModel.get(), &TCellGridModel::TableChanged, this, &TCellGrid::OnTableChanged);
    FScrollTimer.setInterval(AutoScrollIntervalMs);
    connect(&FScrollTimer, &QTimer::timeout, this, &TCellGrid::AutoScroll);
    // Nothing has reported a change yet, so the first layout and selection are set up by hand.
    FGeometry.Rebuild(FTable);
    SyncSelectionModel();
}

TCellGrid::~TCellGrid() {
    // The model goes before the view's base: detach it first.
    setModel(nullptr);
}

// --- settings ------------------------------------------------------------------

void TCellGrid::setEditing(bool editing) {
    FModel->SetEditable(editing);
    // The model's flag and the view's triggers are switched together; an edit needs the cell to be
    // editable and the trigger to be enabled.
    setEditTriggers(editing ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void TCellGrid::setDrawFocusSelected(bool on) {
    FDrawFocusSelected = on;
    viewport()->update();
}

void TCellGrid::setAcceptFileDrops(bool on) {
    FAcceptFileDrops = on;
    setAcceptDrops(on);
    // Drag events over the cells arrive at the viewport, which has its own accept flag.
    viewport()->setAcceptDrops(on);
}

// --- table operations ----------------------------------------------------------

void TCellGrid::SortByColumn(int column) { tower2pad::SortByColumn(FTable, column, FSortSettings); }

void TCellGrid::InsertRows(int index, int count) { FTable.InsertRows(index, count); }

void TCellGrid::RemoveSelectedRows() {
    const TGridRect selection = FTable.Selection();
    // Both bounds are selected rows, hence the + 1: a selection from row 3 to row 5 deletes 3
    // rows.
    FTable.DeleteRows(selection.Top, selection.Bottom - selection.Top + 1);
}

void TCellGrid::CopySelectionToClipboard() {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(SelectionText(FTable)));
}

// --- following the table ---------------------------------------------------------

void TCellGrid::OnTableChanged(TTableChanges changes) {
    // The order matters: editors are placed and the current cell is scrolled into view by the
    // geometry, so that is rebuilt first. A change of shape also renews the selection model, since
    // its indexes may no longer fit the table.
    if (changes.Has(TTableChange::Shape) || changes.Has(TTableChange::Sizes)) {
        FGeometry.Rebuild(FTable);
        UpdateScrollBars();
        updateEditorGeometries();
    }
    if (changes.Has(TTableChange::Shape) || changes.Has(TTableChange::Cursor)) SyncSelectionModel();
    if (changes.Has(TTableChange::Cursor)) ShowCurrentCell();
    viewport()->update();
}

void TCellGrid::SyncSelectionModel() {
    QItemSelectionModel* selection = selectionModel();
    if (!selection) return;
    // While this is set, currentChanged does not write the index back to the table; without it,
    // setting the current index would call SetCurrentCell in the middle of the copy.
    FSyncing = true;
    const QModelIndex current = FModel->index(FTable.RowEx(), FTable.Col());
    // NoUpdate moves the current index alone; the selected range is replaced as a whole below.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const TGridRect r = FTable.Selection();
    const QModelIndex topLeft = FModel->index(r.Top, r.Left);
    const QModelIndex bottomRight = FModel->index(r.Bottom, r.Right);
    // Without valid corners there is no range to select, so the old one is cleared instead of
    // being left standing.
    if (topLeft.isValid() && bottomRight.isValid())
        selection->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
    FSyncing = false;
}

void TCellGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    // The view moved on by itself (after an edit, for instance): the table follows.
    if (!FSyncing && current.isValid()) FTable.SetCurrentCell(current.column(), current.row());
}

// --- geometry and scrolling ---------------------------------------------------------

void TCellGrid::UpdateScrollBars() {
    const QSize size = viewport()->size();
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int fixedRows = FGeometry.FixedRows(), fixedCols = FGeometry.FixedCols();
    // Read before the bars are touched: setting a range or value can fire scrollContentsBy, which
    // overwrites both positions in FGeometry with what the bars hold at that moment.
    const int top = FGeometry.TopRow(), left = FGeometry.LeftCol();
    // The bars count from the first body row and column, since headers do not scroll. With 1 fixed
    // row, a top row of 4 is value 3, and value 0 shows the table from its beginning. The inner
    // max keeps the range valid when everything fits.
    vertical->setRange(0, std::max(0, FGeometry.MaxTopRow(size.height()) - fixedRows));
    vertical->setPageStep(FGeometry.FullyVisibleRows(size.height()));
    vertical->setSingleStep(1);
    horizontal->setRange(0, std::max(0, FGeometry.MaxLeftCol(size.width()) - fixedCols));
    horizontal->setPageStep(FGeometry.FullyVisibleCols(size.width()));
    horizontal->setSingleStep(1);
    vertical->setValue(top - fixedRows);
    horizontal->setValue(left - fixedCols);
    // The ranges may have cut the position short.
    FGeometry.SetTopRow(fixedRows + vertical->value());
    FGeometry.SetLeftCol(fixedCols + horizontal->value());
}

void TCellGrid::updateGeometries() {
    UpdateScrollBars();
    QAbstractItemView::updateGeometries();
}

void TCellGrid::scrollContentsBy(int, int) {
    // The deltas are ignored; both positions are read afresh from the bars, whose unit is a row or
    // column and not a pixel.
    FGeometry.SetTopRow(FGeometry.FixedRows() + verticalScrollBar()->value());
    FGeometry.SetLeftCol(FGeometry.FixedCols() + horizontalScrollBar()->value());
    // An open editor is a child widget and has to be moved along with its cell.
    updateEditorGeometries();
    viewport()->update();
}

void TCellGrid::ShowCurrentCell() { scrollTo(FModel->index(FTable.RowEx(), FTable.Col())); }

void TCellGrid::scrollTo(const QModelIndex& index, ScrollHint) {
    if (!index.isValid()) return;
    const QSize size = viewport()->size();
    FGeometry.EnsureVisible(index.column(), index.row(), size.width(), size.height());
    verticalScrollBar()->setValue(FGeometry.TopRow() - FGeometry.FixedRows());
    horizontalScrollBar()->setValue(FGeometry.LeftCol() - FGeometry.FixedCols());
    viewport()->update();
}

// The distance the body has moved under the headers: with headers 40 pixels wide and the first
// body column at x = -60, the offset is 100.
int TCellGrid::horizontalOffset() const { return FGeometry.FixedWidth() - FGeometry.ColX(FGeometry.FixedCols(), true); }
int TCellGrid::verticalOffset() const { return FGeometry.FixedHeight() - FGeometry.RowY(FGeometry.FixedRows(), true); }

// Each cell of a merged range gives the rectangle of the whole range, so editors cover all of it.
QRect TCellGrid::CellRect(int col, int row) const { return FGeometry.RangeRect(FTable.MergedRange(col, row)); }

QRect TCellGrid::visualRect(const QModelIndex& index) const {
    return index.isValid() ? CellRect(index.column(), index.row()) : QRect();
}

QModelIndex TCellGrid::indexAt(const QPoint& point) const {
    return FModel->index(FGeometry.RowAt(point.y()), FGeometry.ColAt(point.x()));
}

// Names the whole viewport, so that a change of selection repaints everything without working out
// merged ranges.
QRegion TCellGrid::visualRegionForSelection(const QItemSelection&) const { return QRegion(viewport()->rect()); }

// Qt's request is redirected to the table, with the top left corner as the anchor. The flags are
// not used, as the table holds a single rectangle.
void TCellGrid::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags) {
    const auto [anchorCol, anchorRow] = BodyCellNear(rect.topLeft());
    const auto [col, row] = BodyCellNear(rect.bottomRight());
    FTable.SelectRange(anchorCol, anchorRow, col, row);
}

void TCellGrid::selectAll() {
    // Starts behind the fixed columns and rows, so header cells stay out of the selection.
    FTable.SelectRange(FTable.FixedCols(), FTable.FixedRows(), FTable.ColCount() - 1, FTable.RowCount() - 1);
}

// --- painting ---------------------------------------------------------------------

void TCellGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    TGridPaintState state;
    // Selection and current cell are taken from the table and not from Qt's selection model, which
    // is only a copy of them.
    state.Selection = FTable.Selection();
    state.CurrentCol = FTable.Col();
    state.CurrentRow = FTable.RowEx();
    state.HasFocus = hasFocus();
    state.DrawFocusSelected = FDrawFocusSelected;
    state.Palette = palette();
    TGridPainter(painter, *FModel, FGeometry, state).Paint(viewport()->size(), event->rect());
}

void TCellGrid::focusInEvent(QFocusEvent* event) {
    QAbstractItemView::focusInEvent(event);
    viewport()->update();
}

void TCellGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractItemView::focusOutEvent(event);
    viewport()->update();
}

// --- mouse and keyboard -------------------------------------------------------------

std::pair<int, int> TCellGrid::BodyCellNear(const QPoint& point) const {
    const QSize size = viewport()->size();
    // Pulls the point into the body: with headers 40 pixels wide and a viewport of 300, x = -20
    // becomes 40 and x = 500 becomes 299. The max keeps the upper bound from falling below the
    // lower one, which std::clamp forbids, when the viewport is narrower than the headers.
    const int x = std::clamp(point.x(), FGeometry.FixedWidth(), std::max(FGeometry.FixedWidth(), size.width() - 1));
    const int y = std::clamp(point.y(), FGeometry.FixedHeight(), std::max(FGeometry.FixedHeight(), size.height() - 1));
    int col = FGeometry.ColAt(x), row = FGeometry.RowAt(y);
    // A negative result means the point lies beyond the last column or row, so the last visible
    // one stands in for it.
    if (col < 0) col = FGeometry.LastVisibleCol(size.width());
    if (row < 0) row = FGeometry.LastVisibleRow(size.height());
    return {col, row};
}

void TCellGrid::MoveCursorTo(int col, int row, bool extend) {
    // Extending keeps the anchor where it was, so the selection can shrink and turn round as the
    // cursor passes the anchor.
    if (extend)
        FTable.SelectRange(FTable.AnchorCol(), FTable.AnchorRow(), col, row);
    else
        FTable.SetCurrentCell(col, row);
}

// Only the left button selects; the right one leaves the current cell where
// it is and opens the grid's context menu, if it has one.
void TCellGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const int col = FGeometry.ColAt(point.x()), row = FGeometry.RowAt(point.y());
    if (col < 0 || row < 0 || FTable.IsFixed(col, row)) return;  // header cells take no clicks
    MoveCursorTo(col, row, event->modifiers() & Qt::ShiftModifier);
    // Reached only for a press on a body cell, so a drag that begins on a header or with another
    // button selects nothing.
    FDragging = true;
    FDragPoint = point;
}

void TCellGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging || !(event->buttons() & Qt::LeftButton)) return;
    FDragPoint = event->position().toPoint();
    // The timer runs only while the pointer is outside this area; coming back in stops the
    // scrolling.
    const QRect body(FGeometry.FixedWidth(), FGeometry.FixedHeight(), viewport()->width() - FGeometry.FixedWidth(),
                     viewport()->height() - FGeometry.FixedHeight());
    if (body.contains(FDragPoint))
        FScrollTimer.stop();
    else if (!FScrollTimer.isActive())
        FScrollTimer.start();
    const auto [col, row] = BodyCellNear(FDragPoint);
    MoveCursorTo(col, row, true);
}

void TCellGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        FDragging = false;
        FScrollTimer.stop();
    }
}

void TCellGrid::AutoScroll() {
    // Covers a tick that arrives after the button was released.
    if (!FDragging) return FScrollTimer.stop();
    const QSize size = viewport()->size();
    // The last pointer position is used, because a pointer held still outside sends no further
    // move events. The two axes are tested separately, so beyond a corner the grid scrolls
    // diagonally.
    if (FDragPoint.y() >= size.height())
        FGeometry.SetTopRow(FGeometry.TopRow() + 1);
    else if (FDragPoint.y() < FGeometry.FixedHeight())
        FGeometry.SetTopRow(FGeometry.TopRow() - 1);
    if (FDragPoint.x() >= size.width())
        FGeometry.SetLeftCol(FGeometry.LeftCol() + 1);
    else if (FDragPoint.x() < FGeometry.FixedWidth())
        FGeometry.SetLeftCol(FGeometry.LeftCol() - 1);
    // Cuts a step past either end back to the range of the bars. It has to come before
    // BodyCellNear, which looks up the cell by the corrected position.
    UpdateScrollBars();
    const auto [col, row] = BodyCellNear(FDragPoint);
    MoveCursorTo(col, row, true);
    viewport()->update();
}

void TCellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && !FTable.IsFixed(index.column(), index.row()))
        edit(index, DoubleClicked, event);
}

// Only works out the target; moving there is left to the caller.
QModelIndex TCellGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    int col = FTable.Col(), row = FTable.RowEx();
    const int page = FGeometry.FullyVisibleRows(viewport()->height());
    const bool control = modifiers & Qt::ControlModifier;
    const int firstCol = FTable.FixedCols(), firstRow = FTable.FixedRows();
    const int lastCol = FTable.ColCount() - 1, lastRow = FTable.RowCount() - 1;
    switch (action) {
        case MoveUp: --row; break;
        case MoveDown: ++row; break;
        case MoveLeft: --col; break;
        case MoveRight: ++col; break;
        case MovePageUp: row -= page; break;
        case MovePageDown: row += page; break;
        case MoveHome:
            col = firstCol;
            if (control) row = firstRow;
            break;
        case MoveEnd:
            col = lastCol;
            if (control) row = lastRow;
            break;
        case MoveNext:
            // Wraps at the row's end: with 5 columns, 1 of them fixed, the cell after column 4 of
            // row 2 is column 1 of row 3.
            if (++col > lastCol) col = firstCol, ++row;
            break;
        case MovePrevious:
            if (--col < firstCol) col = lastCol, --row;
            break;
    }
    // Steps and pages may overshoot, so the target is brought back into the body here. The max
    // keeps the bounds in order for a table that has header cells only.
    col = std::clamp(col, firstCol, std::max(firstCol, lastCol));
    row = std::clamp(row, firstRow, std::max(firstRow, lastRow));
    return FModel->index(row, col);
}

void TCellGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return CopySelectionToClipboard();
    if (event->matches(QKeySequence::SelectAll)) return selectAll();

    struct TKeyMove {
        int Key;
        CursorAction Action;
    };
    static constexpr TKeyMove Moves[] = {
        {Qt::Key_Up, MoveUp},         {Qt::Key_Down, MoveDown},         {Qt::Key_Left, MoveLeft},
        {Qt::Key_Right, MoveRight},   {Qt::Key_PageUp, MovePageUp},     {Qt::Key_PageDown, MovePageDown},
        {Qt::Key_Home, MoveHome},     {Qt::Key_End, MoveEnd},
    };
    for (const TKeyMove& move : Moves) {
        if (event->key() != move.Key) continue;
        // Handled here and not by the base class, so that Shift extends from the table's own
        // anchor. An invalid target leaves the cursor in place.
        const QModelIndex target = moveCursor(move.Action, event->modifiers());
        MoveCursorTo(target.isValid() ? target.column() : FTable.Col(), target.isValid() ? target.row() : FTable.RowEx(),
                     event->modifiers() & Qt::ShiftModifier);
        return event->accept();
    }
    const bool editable = Editing() && state() != EditingState;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (editable) edit(currentIndex(), EditKeyPressed, event);
            // Accepted even when no editor opens, so that the key does not travel on to a parent
            // widget.
            return event->accept();
        case Qt::Key_Space:
            // In a grid that cannot be edited, Space is swallowed before the base class sees it;
            // otherwise it goes on like other typed keys and may open an editor.
            if (!editable) return event->accept();
            break;
        default: break;
    }
    QAbstractItemView::keyPressEvent(event);
}

// --- dropping a workbook ------------------------------------------------------------

QString TCellGrid::DroppedWorkbook(const QMimeData* data) const {
    if (!FAcceptFileDrops || !data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString file = url.toLocalFile();
        // Takes the first local file that fits and ignores the rest. Only the part after the last
        // dot counts, in either case: "BOOK.XLS" fits, "book.xlsx" does not.
        if (QFileInfo(file).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) return file;
    }
    return {};
}

void TCellGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedWorkbook(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TCellGrid::dragMoveEvent(QDragMoveEvent* event) {
    // Answered again for each move by the same test as on entry, without asking the base class,
    // whose answer depends on the model's drop support.
    if (!DroppedWorkbook(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TCellGrid::dropEvent(QDropEvent* event) {
    const QString file = DroppedWorkbook(event->mimeData());
    if (file.isEmpty()) return event->ignore();
    // Accepted before the signal goes out, so the drop is already answered whatever the receivers
    // do with the file.
    event->acceptProposedAction();
    emit FileDropped(file);
}

}  // namespace tower2pad
