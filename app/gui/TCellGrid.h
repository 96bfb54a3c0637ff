// The table control: a view over its own cell table. Header rows and
// columns are cells of the table drawn as raised, bold headers; they stay in
// place while the rest scrolls by whole rows and columns, and they are never
// selected or edited. The current cell and the one rectangular selection
// live in the table, so commands and the view always agree.
#pragma once

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <memory>

#include "TCellGridModel.h"
#include "TCellTable.h"
#include "TGridGeometry.h"
#include "TSortValues.h"

namespace tower2pad {

class TCellGrid : public QAbstractItemView {
    Q_OBJECT
    Q_PROPERTY(int colCount READ ColCount WRITE setColCount)
    Q_PROPERTY(int rowCount READ RowCount WRITE setRowCount)
    Q_PROPERTY(int fixedCols READ FixedCols WRITE setFixedCols)
    Q_PROPERTY(int fixedRows READ FixedRows WRITE setFixedRows)
    Q_PROPERTY(int defaultColWidth READ DefaultColWidth WRITE setDefaultColWidth)
    Q_PROPERTY(int defaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(bool editing READ Editing WRITE setEditing)
    Q_PROPERTY(bool drawFocusSelected READ DrawFocusSelected WRITE setDrawFocusSelected)
    Q_PROPERTY(bool acceptFileDrops READ AcceptFileDrops WRITE setAcceptFileDrops)

public:
    explicit TCellGrid(QWidget* parent = nullptr);
    ~TCellGrid() override;

    TCellTable& Table() { return FTable; }
    const TCellTable& Table() const { return FTable; }
    TCellGridModel& Model() { return *FModel; }
    const TGridGeometry& Geometry() const { return FGeometry; }

    int ColCount() const { return FTable.ColCount(); }
    int RowCount() const { return FTable.RowCount(); }
    int FixedCols() const { return FTable.FixedCols(); }
    int FixedRows() const { return FTable.FixedRows(); }
    int DefaultColWidth() const { return FTable.DefaultColWidth(); }
    int DefaultRowHeight() const { return FTable.DefaultRowHeight(); }
    bool Editing() const { return FModel->Editable(); }
    bool DrawFocusSelected() const { return FDrawFocusSelected; }
    bool AcceptFileDrops() const { return FAcceptFileDrops; }
    void setColCount(int count) { FTable.SetColCount(count); }
    void setRowCount(int count) { FTable.SetRowCount(count); }
    void setFixedCols(int count) { FTable.SetFixedCols(count); }
    void setFixedRows(int count) { FTable.SetFixedRows(count); }
    void setDefaultColWidth(int width) { FTable.SetDefaultColWidth(width); }
    void setDefaultRowHeight(int height) { FTable.SetDefaultRowHeight(height); }
    void setEditing(bool editing);
    void setDrawFocusSelected(bool on);
    void setAcceptFileDrops(bool on);

    // The operations the window's commands use.
    void SortByColumn(int column);
    void InsertRows(int index, int count);
    void RemoveSelectedRows();
    int RowEx() const { return FTable.RowEx(); }
    bool IsEditing() const { return state() == EditingState; }
    void SetRowEx(int row) { FTable.SetRowEx(row); }
    void CopySelectionToClipboard();

    // The viewport rectangle of a cell, or of the merged range it lies in.
    QRect CellRect(int col, int row) const;

    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QRect visualRect(const QModelIndex& index) const override;
    void keyboardSearch(const QString&) override {}
    void selectAll() override;

signals:
    // A workbook file was dropped on the grid (with acceptFileDrops).
    void FileDropped(const QString& fileName);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnTableChanged(TTableChanges changes);
    void SyncSelectionModel();
    void UpdateScrollBars();
    void ShowCurrentCell();
    // The body cell nearest to a viewport point, for selecting by dragging.
    std::pair<int, int> BodyCellNear(const QPoint& point) const;
    void MoveCursorTo(int col, int row, bool extend);
    void AutoScroll();
    QString DroppedWorkbook(const QMimeData* data) const;

    TCellTable FTable;
    std::unique_ptr<TCellGridModel> FModel;  // after FTable: it goes first
    std::unique_ptr<QStyledItemDelegate> FDelegate;
    TGridGeometry FGeometry;
    TSortSettings FSortSettings;  // how SortByColumn reads numbers, dates and times: the user's locale
    bool FDrawFocusSelected = false;
    bool FAcceptFileDrops = false;
    bool FSyncing = false;   // the selection model is being set from the table
    bool FDragging = false;  // selecting with the mouse button held
    QPoint FDragPoint;
    QTimer FScrollTimer;
};

}  // namespace tower2pad
