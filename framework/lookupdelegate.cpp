/*
 * Shows and edits a key column through the rows of a second dataset. Painting looks the key up and
 * draws its description; editing offers the descriptions in a combo box that carries each key as
 * item data, and the chosen key is what goes back to the model. The list is held by a guarded
 * pointer, so once it is destroyed or closed cells draw empty and the editor offers just the blank
 * entry.
 */
#include "lookupdelegate.h"

#include "guard.h"
#include "platform/db/values.h"

#include <QComboBox>

namespace valto::ui {

LookupDelegate::LookupDelegate(db::Query *list, const QString &keyField, const QString &listField, QObject *parent)
    : QStyledItemDelegate(parent), list_(list), keyField_(keyField), listField_(listField) {}

QString LookupDelegate::describe(const QVariant &key) const {
    if (!list_ || !list_->active() || db::isNullValue(key)) return {};
    const int k = list_->fieldIndex(keyField_), l = list_->fieldIndex(listField_);
    if (k < 0 || l < 0) return {};
    // Rows may still be unread, and a key among them would otherwise not be found. The scan is
    // linear, runs for each cell painted, and stops at the first match.
    list_->fetchAll();
    for (int r = 0; r < list_->loadedRowCount(); ++r)
        if (db::valuesEqual(list_->valueAt(r, k), key)) return db::variantToString(list_->valueAt(r, l));
    return {};
}

QString LookupDelegate::displayText(const QVariant &value, const QLocale &locale) const {
    Q_UNUSED(locale);
    return value.toString();
}

void LookupDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Must follow the base call, which fills the text from the model's display value; this
    // replaces it with the description.
    option->text = describe(index.data(Qt::EditRole));
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget *LookupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("LookupEditor"));
    // The blank entry sits at index 0 with an invalid value as its key, which lets the user empty
    // the field.
    combo->addItem(QString(), QVariant());
    if (list_ && list_->active()) {
        const int k = list_->fieldIndex(keyField_), l = list_->fieldIndex(listField_);
        list_->fetchAll();
        for (int r = 0; k >= 0 && l >= 0 && r < list_->loadedRowCount(); ++r)
            combo->addItem(db::variantToString(list_->valueAt(r, l)), list_->valueAt(r, k));
    }
    return combo;
}

void LookupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *combo = static_cast<QComboBox *>(editor);
    const QVariant key = index.data(Qt::EditRole);
    // Starts at 1 to pass over the blank entry, which is selected when no key matches.
    for (int i = 1; i < combo->count(); ++i)
        if (db::valuesEqual(combo->itemData(i), key)) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->setCurrentIndex(0);
}

void LookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    const QVariant key = static_cast<QComboBox *>(editor)->currentData();
    // Leaving the editor with the same key neither runs the check nor touches the row.
    if (db::valuesEqual(key, index.data(Qt::EditRole))) return;
    bool ok = true;
    guard([&] { ok = !check || check(key); });
    if (ok) model->setData(index, key, Qt::EditRole);
}

}  // namespace valto::ui
