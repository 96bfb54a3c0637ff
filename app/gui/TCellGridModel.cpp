/*
 * Presents the cell table to Qt's views. Requests are answered straight from the table, so the
 * only copies kept here are the row and column counts and a small cache of fonts. A change of the
 * table arrives in OnTableChanged, which brings the counts up to date and tells Qt before it
 * passes the change on through TableChanged. Reading goes through data for one role, or CellLook
 * for everything needed to draw a cell; writing goes through setData, which lets flags decide what
 * may be edited.
 */
#include "TCellGridModel.h"

#include <QBrush>

#include "TFonts.h"

namespace tower2pad {

namespace {

constexpr size_t MaxCachedFonts = 32;

QString ToQString(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

Qt::Alignment ToQtAlignment(THorzAlign horizontal, TVertAlign vertical) {
    Qt::Alignment a;
    switch (horizontal) {
        case THorzAlign::General:
        case THorzAlign::Left: a = Qt::AlignLeft; break;
        case THorzAlign::Center: a = Qt::AlignHCenter; break;
        case THorzAlign::Right: a = Qt::AlignRight; break;
    }
    switch (vertical) {
        case TVertAlign::Top: a |= Qt::AlignTop; break;
        case TVertAlign::Center: a |= Qt::AlignVCenter; break;
        case TVertAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    return a;
}

}  // namespace

TCellGridModel::TCellGridModel(TCellTable& table, QObject* parent)
    : QAbstractTableModel(parent), FTable(table), FRowCount(table.RowCount()), FColCount(table.ColCount()) {
    FTable.SetOnChange([this](TTableChanges changes) { OnTableChanged(changes); });
}

// The table holds a handler that captures this model, so it must be unhooked before the model
// goes; the table has to outlive the model.
TCellGridModel::~TCellGridModel() { FTable.SetOnChange(nullptr); }

int TCellGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRowCount; }
int TCellGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FColCount; }

// Qt requires the counts to change between beginResetModel and endResetModel. Other changes are
// reported for the whole table, and an empty table is skipped because it has no corner cells to
// name.
void TCellGridModel::OnTableChanged(TTableChanges changes) {
    if (changes.Has(TTableChange::Shape)) {
        beginResetModel();
        FRowCount = FTable.RowCount();
        FColCount = FTable.ColCount();
        endResetModel();
    } else if ((changes.Has(TTableChange::Texts) || changes.Has(TTableChange::Appearance)) && FRowCount > 0 &&
               FColCount > 0) {
        emit dataChanged(index(0, 0), index(FRowCount - 1, FColCount - 1));
    }
    emit TableChanged(changes);
}

// Looks through the cached fonts one by one and builds a missing one with CellFont. The reference
// points into the vector and may dangle after the next call, so callers copy the font at once.
const QFont& TCellGridModel::FontFor(const TCellFont& font) const {
    for (const auto& [key, qfont] : FFonts)
        if (key == font) return qfont;
    // The 33rd distinct font empties the whole cache and starts it again, which keeps the linear
    // search short.
    if (FFonts.size() >= MaxCachedFonts) FFonts.clear();
    FFonts.emplace_back(font, CellFont(font));
    return FFonts.back().second;
}

TCellLook TCellGridModel::CellLook(int col, int row) const {
    const TCellAppearance a = FTable.CellAppearance(col, row);
    TCellLook look;
    look.Text = ToQString(FTable.Cells(col, row));
    look.Font = FontFor(a.Font);
    look.Background = ToQColor(a.Color);
    look.Foreground = ToQColor(a.Font.Color);
    look.Alignment = ToQtAlignment(a.Alignment, a.VertAlignment);
    look.WordWrap = a.WordWrap;
    look.Fixed = a.Fixed;
    return look;
}

QVariant TCellGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column(), row = index.row();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return ToQString(FTable.Cells(col, row));
        case Qt::FontRole: return FontFor(FTable.CellAppearance(col, row).Font);
        case Qt::BackgroundRole: return QBrush(ToQColor(FTable.CellAppearance(col, row).Color));
        case Qt::ForegroundRole: return QBrush(ToQColor(FTable.CellAppearance(col, row).Font.Color));
        case Qt::TextAlignmentRole: {
            const TCellAppearance a = FTable.CellAppearance(col, row);
            return QVariant::fromValue(ToQtAlignment(a.Alignment, a.VertAlignment));
        }
        default: return {};
    }
}

bool TCellGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Header cells, read-only cells and a model that is not editable are all refused here, since
    // flags leaves out ItemIsEditable for them.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    FTable.SetCells(index.column(), index.row(), value.toString().toStdU16String());
    return true;
}

Qt::ItemFlags TCellGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const int col = index.column(), row = index.row();
    if (FTable.IsFixed(col, row)) return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FEditable && !FTable.CellStyle(col, row).ReadOnly) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace tower2pad
