// The Qt item model over a cell table. Header rows and columns are cells
// like the others here; they are only flagged as neither selectable nor
// editable. The model caches the table's counts between change
// notifications, so that the view and the model always agree even while a
// bulk change (inside BeginUpdate/EndUpdate) is under way.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <vector>

#include "TCellTable.h"

namespace tower2pad {

// What the view needs to draw one cell.
struct TCellLook {
    QString Text;
    QFont Font;
    QColor Background;
    QColor Foreground;
    Qt::Alignment Alignment;
    bool WordWrap = false;
    bool Fixed = false;
};

class TCellGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TCellGridModel(TCellTable& table, QObject* parent = nullptr);
    ~TCellGridModel() override;

    TCellTable& Table() { return FTable; }
    const TCellTable& Table() const { return FTable; }

    // In-place editing of the non-header cells.
    bool Editable() const { return FEditable; }
    void SetEditable(bool editable) { FEditable = editable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TCellLook CellLook(int col, int row) const;

signals:
    // After the model has caught up with a change of the table.
    void TableChanged(tower2pad::TTableChanges changes);

private:
    void OnTableChanged(TTableChanges changes);
    const QFont& FontFor(const TCellFont& font) const;

    TCellTable& FTable;
    int FRowCount = 0;
    int FColCount = 0;
    bool FEditable = false;
    mutable std::vector<std::pair<TCellFont, QFont>> FFonts;
};

}  // namespace tower2pad
