#pragma once
// A data grid: a table view over a dataset whose current row follows the
// view's current row and the other way round.

#include "core/sqlmarkers.h"
#include "datasetmodel.h"

#include <QTableView>

namespace valto::ui {

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    void setDataset(db::Query *query);
    db::Query *dataset() const { return model_ ? model_->query() : nullptr; }
    DatasetModel *datasetModel() const { return model_; }
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }

    // The field shown in a view column, or an invalid handle.
    db::Field columnField(int column) const;
    // The view column of a field (-1 when not shown).
    int columnOfField(const QString &name) const;
    // Whether the widths were already set from the captions and first rows
    // (which happens only once the grid is seen).
    bool columnsSized() const { return columnsSized_; }

signals:
    // A click on a column title.
    void titleClicked(int column, const QString &fieldName);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void sizeColumnsOnce();
    void followDataset(int row);
    void followView(const QModelIndex &current);

    DatasetModel *model_ = nullptr;
    bool readOnly_ = false;
    bool syncing_ = false;
    bool columnsSized_ = false;
};

// Sorting by a column title: the query is reopened ordered by one of its own
// fields (in the field's own spelling), the WHERE marker added as `where`
// says, `direction` (" ASC", " DESC" or empty) after the name; a name that is
// not one of its fields is refused.
void sortByField(db::Query &query, const QString &fieldName, WhereMarker where = WhereMarker::WhenNoOrderBy,
                 const QString &direction = QString());

} // namespace valto::ui
