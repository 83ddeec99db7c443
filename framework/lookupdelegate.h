#pragma once
// A grid column that holds a key of another table and shows that table's
// description: the cell draws the description and edits through a drop-down of
// the list dataset's rows. A check may refuse a value before it reaches the row.

#include "platform/db/query.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace valto::ui {

class LookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `list` is an open dataset with the key and the shown field.
    LookupDelegate(db::Query *list, const QString &keyField, const QString &listField, QObject *parent = nullptr);

    // False refuses the chosen key (the check shows its own message).
    std::function<bool(const QVariant &key)> check;

    // The description of a key, or empty.
    QString describe(const QVariant &key) const;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QPointer<db::Query> list_;
    QString keyField_, listField_;
};

} // namespace valto::ui
