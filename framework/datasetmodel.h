#pragma once
// A table model over a dataset: one column per visible field, rows fetched
// from the server page by page as the view scrolls.

#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <vector>

namespace valto::ui {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(db::Query *query, QObject *parent = nullptr);

    db::Query *query() const { return query_; }
    // The field shown in a column, or -1.
    int fieldOfColumn(int column) const;
    int columnOfField(int field) const;
    int columnOfField(const QString &name) const;

    // Cells may be edited (the row is edited and posted in the dataset).
    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }
    // Per cell: may this cell be edited now (on top of setEditable).
    std::function<bool(int row, int field)> cellEditable;
    // A field shown as a check box, checked when its value is checkedValue.
    void setCheckField(const QString &name, const QVariant &checkedValue, const QVariant &uncheckedValue);
    // Extra roles per row (colours of the search dialogs).
    std::function<QVariant(int row, int role)> rowStyle;
    // Extra roles per cell (a column's background); an invalid answer falls
    // back to rowStyle.
    std::function<QVariant(int row, int field, int role)> cellStyle;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Reads the fields' visibility and labels again.
    void refresh();
    // Sets a value of a row through the dataset (edit, set, post); on the row
    // being edited or inserted only the value is set.
    void setValueAt(int row, int field, const QVariant &value);

signals:
    void currentRowChanged(int row);
    // The dataset's rows were replaced by another result with the same
    // columns; the rows both have are told changed, not removed and inserted.
    void rowsRenewed();

private:
    void rebuild();
    void resetAll();
    void followReset();
    bool sameColumns() const;
    void onRowsFetched(int first, int last);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    // The dataset's row of a model row, or -1. The dataset has already
    // changed when it tells of an insertion or removal; until the model has
    // announced it, views still see the rows as they were.
    int datasetRow(int row) const;

    QPointer<db::Query> query_;
    std::vector<int> columns_; // field index of each column
    std::vector<QString> names_; // and its field's name
    QStringList captions_;       // as the header last showed them
    QStringList currentCaptions() const;
    int rows_ = 0;
    int pendingAt_ = -1;  // row of the insertion or removal being announced
    int pendingShift_ = 0; // +1 inserted, -1 removed
    int notifying_ = 0;    // inside the announcement of a change
    bool editable_ = false;
    QString checkField_;
    QVariant checkedValue_, uncheckedValue_;
};

} // namespace valto::ui
