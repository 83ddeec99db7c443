#include "dbgrid.h"

#include "guard.h"
#include "platform/core/errors.h"
#include "waitcursor.h"

#include <QHeaderView>

namespace valto::ui {

DbGrid::DbGrid(QWidget *parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // widths follow the captions and the first rows, never a whole scan
    horizontalHeader()->setResizeContentsPrecision(40);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        db::Field f = columnField(section);
        if (f.isValid()) emit titleClicked(section, f.fieldName());
    });
}

void DbGrid::setDataset(db::Query *query) {
    QAbstractItemModel *old = model();
    QItemSelectionModel *oldSelection = selectionModel();
    model_ = query ? new DatasetModel(query, this) : nullptr;
    columnsSized_ = false;
    if (model_) model_->setEditable(!readOnly_);
    setModel(model_);
    if (oldSelection) oldSelection->deleteLater();
    if (old && old->parent() == this) old->deleteLater();
    if (!model_) return;
    connect(model_, &DatasetModel::currentRowChanged, this, &DbGrid::followDataset);
    // after the insertion is over: sizing reads rows, which may fetch more
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { sizeColumnsOnce(); }, Qt::QueuedConnection);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!dataset() || !dataset()->active()) return;
        sizeColumnsOnce();
        followDataset(dataset()->recNo());
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) { followView(cur); });
    if (query->active()) {
        sizeColumnsOnce();
        followDataset(query->recNo());
    }
}

// Widths follow the captions and the first rows once, when the grid is first
// seen with rows; the user's own widths are kept on reopening.
void DbGrid::sizeColumnsOnce() {
    if (columnsSized_ || !isVisible() || !model_ || model_->columnCount() == 0 || model_->rowCount() == 0 ||
        !dataset() || !dataset()->active())
        return;
    columnsSized_ = true;
    resizeColumnsToContents();
    const int limite = fontMetrics().averageCharWidth() * 40; // long texts stay readable in a cell
    for (int c = 0; c < model_->columnCount(); ++c)
        if (columnWidth(c) > limite) setColumnWidth(c, limite);
}

void DbGrid::showEvent(QShowEvent *e) {
    QTableView::showEvent(e);
    sizeColumnsOnce();
}

void DbGrid::setReadOnly(bool on) {
    readOnly_ = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (model_) model_->setEditable(!on);
}

db::Field DbGrid::columnField(int column) const {
    if (!model_ || !model_->query()) return {};
    const int f = model_->fieldOfColumn(column);
    return f < 0 ? db::Field() : model_->query()->field(f);
}

int DbGrid::columnOfField(const QString &name) const { return model_ ? model_->columnOfField(name) : -1; }

void DbGrid::followDataset(int row) {
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount()) return;
    syncing_ = true;
    QModelIndex cur = currentIndex();
    const int col = cur.isValid() ? cur.column() : 0;
    if (model_->columnCount() > 0 && (!cur.isValid() || cur.row() != row)) {
        QModelIndex idx = model_->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    syncing_ = false;
}

void DbGrid::followView(const QModelIndex &current) {
    if (syncing_ || !current.isValid() || !dataset() || !dataset()->active()) return;
    if (dataset()->recNo() == current.row()) return;
    syncing_ = true;
    guard([&] { dataset()->setRecNo(current.row()); });
    syncing_ = false;
}

void sortByField(db::Query &query, const QString &fieldName, WhereMarker where, const QString &direction) {
    const int index = query.fieldIndex(fieldName);
    if (index < 0) throw Error(QStringLiteral("Campo \"%1\" não pertence à consulta.").arg(fieldName));
    const QString name = query.fieldDef(index).name;
    WaitCursor wait;
    query.close();
    setOrderBy(query.sql(), name, direction, where);
    query.open();
}

} // namespace valto::ui
