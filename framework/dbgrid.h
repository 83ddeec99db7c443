#pragma once
// A plain data grid: a table view over a dataset whose current row follows
// the grid's current row and back. Cells can be edited unless the grid is
// read-only; a click on a column title is offered to the window.

#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

namespace valto::ui {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    void setDataSet(db::Query *q);
    db::Query *dataSet() const { return q_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QPointer<db::Query> q_;
    bool fetching_ = false;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    void setDataSet(db::Query *q);
    db::Query *dataSet() const { return model_->dataSet(); }
    // The field shown in a column ("" when none).
    QString fieldName(int column) const;
    bool isReadOnly() const { return editTriggers() == QAbstractItemView::NoEditTriggers; }
    void setReadOnly(bool on);

signals:
    void titleClicked(int column);

private:
    void followDataSet();
    DataSetModel *model_;
    QAbstractItemView::EditTriggers editable_;
    bool syncing_ = false;
};

} // namespace valto::ui
