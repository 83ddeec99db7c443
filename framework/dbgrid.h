#pragma once
// A data grid: a table view over a dataset whose current row follows the
// view's current row and the other way round.

#include "core/sqlmarkers.h"
#include "datasetmodel.h"

#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

namespace valto::ui {

// The grids' cell editor. Number cells are typed as every number field is:
// in the Brazilian form, held to what the column and its meaning allow (see
// core/regranumero.h), the column's caption naming the cell. A refused text
// keeps the cell's editor open. A grid's own delegate derives from this one.
class NumberCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static db::FieldType typeOf(const QModelIndex &index);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

// A caption over a run of a grid's columns (a band), the columns named by
// their fields in the order they show.
struct GridBand {
    QString caption;
    QStringList fields;
};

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

    // A two-level header: each band's caption spans its shown columns, which
    // stand in the bands' order (columns of no band follow, with a one-level
    // title). A band none of whose columns shows is not drawn. An empty list
    // gives the plain header back.
    void setBands(const QList<GridBand> &bands);
    const QList<GridBand> &bands() const { return bands_; }
    // Where a band's caption is drawn, in header coordinates (empty when none
    // of its columns shows).
    QRect bandRect(int band) const;
    // Where its caption's text shows: within the part of the band in view.
    QRect bandCaptionRect(int band) const;
    // Hides or shows a field's column; unlike a hidden header section this
    // holds over the dataset's reopening.
    void setFieldHidden(const QString &name, bool hidden);

signals:
    // A click on a column title.
    void titleClicked(int column, const QString &fieldName);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void sizeColumnsOnce();
    void sizeColumns();
    void fitColumns();
    int larguraNecessaria(int column) const;
    void alargaMantidas();
    void applyColumns();
    void widenBands();
    void followDataset(int row);
    void followView(const QModelIndex &current);

    DatasetModel *model_ = nullptr;
    bool readOnly_ = false;
    bool syncing_ = false;
    bool columnsSized_ = false;
    bool sizingPending_ = false;
    bool alargarMantidas_ = false;
    QList<GridBand> bands_;
    QSet<QString> hiddenFields_; // upper case
    QHash<QString, int> widths_; // by upper-case field, kept over a reset
};

// Sorting by a column title: the query is reopened ordered by one of its own
// fields (in the field's own spelling), the WHERE marker added as `where`
// says, `direction` (" ASC", " DESC" or empty) after the name; a name that is
// not one of its fields is refused.
void sortByField(db::Query &query, const QString &fieldName, WhereMarker where = WhereMarker::WhenNoOrderBy,
                 const QString &direction = QString());

} // namespace valto::ui
