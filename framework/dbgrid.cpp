#include "dbgrid.h"

#include "guard.h"
#include "platform/db/values.h"

#include <QHeaderView>

namespace valto::ui {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(db::Query *q) {
    beginResetModel();
    if (q_) disconnect(q_, nullptr, this, nullptr);
    q_ = q;
    if (q_) {
        // Rows are appended, inserted and removed before the signal comes, so
        // structural changes reset the model; value changes repaint a row.
        auto again = [this] { if (!fetching_) { beginResetModel(); endResetModel(); } };
        connect(q_, &db::Query::reset, this, again);
        connect(q_, &db::Query::rowsFetched, this, again);
        connect(q_, &db::Query::rowInserted, this, again);
        connect(q_, &db::Query::rowRemoved, this, again);
        connect(q_, &db::Query::rowChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        connect(q_, &QObject::destroyed, this, [this] { beginResetModel(); endResetModel(); });
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !q_ || !q_->active() ? 0 : q_->loadedRowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() || !q_ || !q_->active() ? 0 : q_->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    if (!q_ || !index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = q_->valueAt(index.row(), index.column());
        return role == Qt::EditRole ? v : QVariant(db::variantToString(v));
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || !q_ || !q_->active()) return QAbstractTableModel::headerData(section, o, role);
    if (o == Qt::Horizontal && section >= 0 && section < q_->fieldCount()) {
        const db::FieldDef &d = q_->fieldDef(section);
        return d.displayLabel.isEmpty() ? d.name : d.displayLabel;
    }
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (q_ && index.isValid() && !q_->fieldDef(index.column()).readOnly) f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!q_ || !index.isValid() || role != Qt::EditRole) return false;
    return guard([&] {
        if (q_->recNo() != index.row()) q_->setRecNo(index.row());
        if (q_->state() != db::DataSetState::Edit && q_->state() != db::DataSetState::Insert) q_->edit();
        q_->field(index.column()).setValue(value);
    });
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && q_ && q_->active() && !q_->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) return;
    const int before = q_->loadedRowCount();
    fetching_ = true;
    guard([&] { q_->fetchMore(); });
    fetching_ = false;
    const int after = q_->loadedRowCount();
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        endInsertRows();
    }
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), model_(new DataSetModel(this)) {
    setModel(model_);
    editable_ = editTriggers();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) {
                db::Query *q = dataSet();
                if (syncing_ || !q || !cur.isValid() || q->recNo() == cur.row()) return;
                syncing_ = true;
                guard([&] { q->setRecNo(cur.row()); });
                syncing_ = false;
            });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { followDataSet(); });
}

void DBGrid::setDataSet(db::Query *q) {
    if (db::Query *old = dataSet()) disconnect(old, nullptr, this, nullptr);
    model_->setDataSet(q);
    if (q) connect(q, &db::Query::currentChanged, this, [this] { followDataSet(); });
    followDataSet();
}

void DBGrid::followDataSet() {
    db::Query *q = dataSet();
    if (syncing_ || !q || !q->active() || q->recNo() < 0) return;
    syncing_ = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_->index(q->recNo(), col));
    syncing_ = false;
}

QString DBGrid::fieldName(int column) const {
    db::Query *q = dataSet();
    if (!q || column < 0 || column >= q->fieldCount()) return {};
    return q->fieldDef(column).name;
}

void DBGrid::setReadOnly(bool on) {
    if (on == isReadOnly()) return;
    if (on) {
        editable_ = editTriggers();
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        setEditTriggers(editable_ == QAbstractItemView::NoEditTriggers ? QAbstractItemView::DoubleClicked |
                                                                             QAbstractItemView::EditKeyPressed |
                                                                             QAbstractItemView::AnyKeyPressed
                                                                       : editable_);
    }
}

} // namespace valto::ui
