/*
 * Presents a db::Query to Qt views as a table, keeping no cell values: the query's signals are
 * turned into Qt's row and reset announcements, and cells, captions and flags are read from the
 * query when a view asks. What is held here is the map from columns to visible fields, with their
 * names and captions, and rows_, the number of rows the views have been told of. A signal that
 * does not fit rows_ ends in a full reset, which builds that state anew. Edits go the other way,
 * from setData through setValueAt into the dataset. While notifying_ is above zero a change is
 * being announced and fetching is held back.
 */
#include "datasetmodel.h"

#include "guard.h"

namespace valto::ui {

DatasetModel::DatasetModel(db::Query *query, QObject *parent) : QAbstractTableModel(parent), query_(query) {
    connect(query, &db::Query::reset, this, [this] { followReset(); });
    connect(query, &db::Query::rowsFetched, this, &DatasetModel::onRowsFetched);
    connect(query, &db::Query::rowInserted, this, &DatasetModel::onRowInserted);
    connect(query, &db::Query::rowRemoved, this, &DatasetModel::onRowRemoved);
    connect(query, &db::Query::rowChanged, this, &DatasetModel::onRowChanged);
    connect(query, &db::Query::currentChanged, this, &DatasetModel::currentRowChanged);
    // a dataset going away sends nothing else
    connect(query, &QObject::destroyed, this, [this] {
        ++notifying_;
        beginResetModel();
        columns_.clear();
        rows_ = 0;
        endResetModel();
        --notifying_;
    });
    // The query may be open already, so its rows are counted now; no reset is announced, as no
    // view can be attached during construction.
    rebuild();
}

void DatasetModel::rebuild() {
    columns_.clear();
    names_.clear();
    captions_.clear();
    rows_ = 0;
    if (!query_ || !query_->active()) return;
    // Hidden fields leave gaps: with fields 0 and 2 visible and 1 hidden, columns_ is {0, 2}, so a
    // column number must go through fieldOfColumn before it is used as a field index.
    for (int i = 0; i < query_->fieldCount(); ++i)
        if (query_->fieldDef(i).visible) {
            columns_.push_back(i);
            names_.push_back(query_->fieldDef(i).name);
        }
    rows_ = query_->loadedRowCount();
    captions_ = currentCaptions();
}

QStringList DatasetModel::currentCaptions() const {
    QStringList c;
    c.reserve(qsizetype(columns_.size()));
    for (int f : columns_) c.push_back(query_->field(f).displayLabel());
    return c;
}

// Needs a live query_. The visible fields must match in index, name and order: with columns_ {0,
// 2}, field 1 turned visible meets columns_[1] == 2 and fails. The count at the end catches
// columns that vanished from the tail.
bool DatasetModel::sameColumns() const {
    size_t n = 0;
    for (int i = 0; i < query_->fieldCount(); ++i) {
        const db::FieldDef &d = query_->fieldDef(i);
        if (!d.visible) continue;
        if (n >= columns_.size() || columns_[n] != i || names_[n] != d.name) return false;
        ++n;
    }
    return n == columns_.size();
}

void DatasetModel::followReset() {
    // A dataset closed, or opened again with the columns it had, keeps the
    // header: resetting it would measure every caption again, and forget
    // the widths and order the user gave the columns.
    if (!query_ || columns_.empty() || (query_->active() && !sameColumns())) {
        resetAll();
        return;
    }
    // Rows removed and inserted again would cost the views their current
    // index, which they then lay out and scroll to once more.
    const int antes = rows_;
    // From 50 rows to 30, rows 30 to 49 are removed and 0 to 29 told changed; from 50 to 80, rows
    // 0 to 49 are told changed and 50 to 79 inserted. A closed dataset gives n = 0, so the rows go
    // and the columns stay.
    const int n = query_->active() ? query_->loadedRowCount() : 0;
    ++notifying_;
    if (n < rows_) {
        beginRemoveRows(QModelIndex(), n, rows_ - 1);
        rows_ = n;
        endRemoveRows();
    }
    --notifying_;
    if (const int comuns = std::min(antes, n); comuns > 0) {
        emit rowsRenewed();
        emit dataChanged(index(0, 0), index(comuns - 1, int(columns_.size()) - 1));
    }
    ++notifying_;
    // Compared with rows_ and not antes: notifying_ is down during the signals above, so a view
    // may have fetched more and moved rows_ meanwhile.
    if (n > rows_) {
        beginInsertRows(QModelIndex(), rows_, n - 1);
        rows_ = n;
        endInsertRows();
    }
    --notifying_;
    if (query_->active()) {
        // a header told of a change measures its sections again
        if (QStringList c = currentCaptions(); c != captions_) {
            captions_ = std::move(c);
            emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
        }
        emit currentRowChanged(query_->recNo());
    }
}

void DatasetModel::refresh() { resetAll(); }

void DatasetModel::resetAll() {
    // A counter and not a flag, so that an announcement nested in another does not open fetching
    // when it ends.
    ++notifying_;
    beginResetModel();
    rebuild();
    endResetModel();
    --notifying_;
}

void DatasetModel::onRowsFetched(int first, int last) {
    if (!query_) return;
    // rows fetched while nothing was shown (or out of step): start over
    if (first != rows_ || last < first) {
        resetAll();
        return;
    }
    ++notifying_;
    // The page must continue exactly where the model ends: with 50 rows shown, first 50 and last
    // 99 leave rows_ at 100.
    beginInsertRows(QModelIndex(), first, last);
    rows_ = last + 1;
    endInsertRows();
    --notifying_;
}

void DatasetModel::onRowInserted(int row) {
    if (row < 0 || row > rows_) {
        resetAll();
        return;
    }
    ++notifying_;
    // beginInsertRows lets views read cells while rows_ is still the old count but the dataset
    // already holds the new row. The pending pair makes datasetRow correct for that, and is
    // cleared before rows_ grows, when both number their rows alike again.
    pendingAt_ = row;
    pendingShift_ = 1;
    beginInsertRows(QModelIndex(), row, row);
    pendingAt_ = -1;
    ++rows_;
    endInsertRows();
    --notifying_;
}

void DatasetModel::onRowRemoved(int row) {
    if (row < 0 || row >= rows_) {
        resetAll();
        return;
    }
    ++notifying_;
    pendingAt_ = row;
    pendingShift_ = -1;
    beginRemoveRows(QModelIndex(), row, row);
    pendingAt_ = -1;
    --rows_;
    endRemoveRows();
    --notifying_;
}

// With an insertion pending at 2, model row 1 stays 1 and row 2 reads dataset row 3. With a
// removal pending at 2, row 2 gives -1 and row 3 reads dataset row 2.
int DatasetModel::datasetRow(int row) const {
    if (row < 0 || row >= rows_) return -1;
    if (pendingAt_ < 0 || row < pendingAt_) return row;
    if (pendingShift_ < 0 && row == pendingAt_) return -1; // already gone from the dataset
    return row + pendingShift_;
}

void DatasetModel::onRowChanged(int row) {
    if (row < 0 || row >= rows_ || columns_.empty()) return;
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

int DatasetModel::fieldOfColumn(int column) const {
    // a closed dataset keeps the columns on screen; an open that failed may have left it fewer fields
    if (column < 0 || column >= int(columns_.size()) || !query_ || columns_[size_t(column)] >= query_->fieldCount()) return -1;
    return columns_[size_t(column)];
}

int DatasetModel::columnOfField(int field) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c] == field) return int(c);
    return -1;
}

int DatasetModel::columnOfField(const QString &name) const {
    return query_ ? columnOfField(query_->fieldIndex(name)) : -1;
}

// Announces nothing, so views already showing the column are not told to redraw it.
void DatasetModel::setCheckField(const QString &name, const QVariant &checkedValue, const QVariant &uncheckedValue) {
    checkField_ = name;
    checkedValue_ = checkedValue;
    uncheckedValue_ = uncheckedValue;
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
    if (!query_ || !index.isValid() || !query_->active()) return {};
    const int f = fieldOfColumn(index.column());
    const int row = datasetRow(index.row());
    if (f < 0 || row < 0) return {};
    const bool isCheck = !checkField_.isEmpty() && query_->fieldDef(f).name.compare(checkField_, Qt::CaseInsensitive) == 0;
    switch (role) {
    case Qt::DisplayRole:
        if (isCheck) return {};
        return query_->field(f).displayText(row);
    case Qt::EditRole:
        return query_->valueAt(row, f);
    case Qt::CheckStateRole:
        if (!isCheck) return {};
        // The comparison as text lets a value of another type count as checked when it reads the
        // same as checkedValue_.
        return db::valuesEqual(query_->valueAt(row, f), checkedValue_) ||
                       db::variantToString(query_->valueAt(row, f)) == checkedValue_.toString()
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        switch (query_->fieldDef(f).type) {
        case db::FieldType::Integer: case db::FieldType::Float: case db::FieldType::Decimal:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        // Both hooks get the dataset's row, and cellStyle the field index, not the column. Roles
        // handled above never reach them, so they cannot change the alignment, for one.
        if (cellStyle) {
            QVariant v = cellStyle(row, f, role);
            if (v.isValid()) return v;
        }
        if (rowStyle) return rowStyle(row, role);
        return {};
    }
}

void DatasetModel::setValueAt(int row, int field, const QVariant &value) {
    // a row the window is already editing or inserting stays open for its save
    const db::DataSetState st = query_->state();
    if ((st == db::DataSetState::Edit || st == db::DataSetState::Insert) && query_->recNo() == row) {
        query_->field(field).setValue(value);
        return;
    }
    // Editing a cell makes its row the dataset's current one, since edit and post work on the
    // current record.
    query_->setRecNo(row);
    query_->edit();
    try {
        query_->field(field).setValue(value);
        query_->post();
    } catch (...) {
        // a window that took a refused store back to edit keeps the values typed
        const bool refusadoEmEdicao = query_->editing() && query_->updateStatus() == db::UpdateStatus::Modified;
        if (!refusadoEmEdicao) query_->cancel();
        // Thrown on so that setData's guard can answer false to the view, and direct callers learn
        // of the refusal.
        throw;
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!query_ || !index.isValid()) return false;
    const int f = fieldOfColumn(index.column());
    if (f < 0) return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        // Any state other than Checked, a partial one included, stores uncheckedValue_.
        v = Qt::CheckState(value.toInt()) == Qt::Checked ? checkedValue_ : uncheckedValue_;
    } else if (role != Qt::EditRole) {
        return false;
    }
    return guard([&] { setValueAt(index.row(), f, v); });
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query_) return QAbstractTableModel::headerData(section, orientation, role);
    const int f = fieldOfColumn(section);
    if (f < 0) return {};
    return query_->field(f).displayLabel();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    if (!query_ || !index.isValid()) return fl;
    const int f = fieldOfColumn(index.column());
    if (f < 0) return fl;
    const bool isCheck = !checkField_.isEmpty() && query_->fieldDef(f).name.compare(checkField_, Qt::CaseInsensitive) == 0;
    // Returned without ItemIsEditable: the box is toggled in place and no text editor opens over
    // it.
    if (isCheck) return fl | Qt::ItemIsUserCheckable;
    const int row = datasetRow(index.row());
    if (editable_ && row >= 0 && !query_->fieldDef(f).readOnly && (!cellEditable || cellEditable(row, f)))
        fl |= Qt::ItemIsEditable;
    return fl;
}

// No fetch while a change is being announced: rows fetched then would be
// announced inside the announcement of others, which views do not expect.
bool DatasetModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && notifying_ == 0 && query_ && query_->active() && !query_->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent) {
    if (parent.isValid() || !query_ || notifying_ > 0) return;
    // The rows come back through rowsFetched, and onRowsFetched announces them; nothing is counted
    // here.
    guard([&] { query_->fetchMore(); });
}

} // namespace valto::ui
