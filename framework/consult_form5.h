#pragma once
// The base of read-only consultation windows: find, details and print on the
// single-dialog tool bar, and sorting a query by a column title.

#include "baseforms.h"

class QToolButton;

namespace valto::db { class Query; }

namespace valto::ui {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QToolButton *B_Localiza, *b_detalhe, *b_imprime, *b_grafico;

    virtual void B_LocalizaClick();

    // Sorts the query by one of its own fields, rewriting what follows the
    // ORDER BY marker, and reopens it.
    static void CliqueTitulo(db::Query &query, const QString &fieldName);
};

} // namespace valto::ui
