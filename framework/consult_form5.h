#pragma once
// The base of read-only consultation windows: find, details and print on the
// tool bar, and sorting a query by a column title.

#include <QDialog>

class QMenu;
class QToolButton;

namespace valto::db { class Query; }

namespace valto::ui {

class TF_Consult_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QWidget *ToolBar1;
    QToolButton *B_Localiza, *b_detalhe, *b_imprime, *b_grafico, *B_Sair;
    QMenu *PopupMenu3;

    virtual void B_LocalizaClick();
    void B_SairClick() { close(); }

    // Sorts the query by one of its own fields, rewriting what follows the
    // ORDER BY marker, and reopens it.
    static void CliqueTitulo(db::Query &query, const QString &fieldName);

protected:
    QToolButton *addToolButton(const char *name, const QString &text, const QString &hint);
};

} // namespace valto::ui
