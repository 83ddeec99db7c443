#pragma once
// The criteria filter of the list windows: rows of (connector, column,
// operator, values) that become bound conditions of the list's query.

#include "dbgrid.h"
#include "framework/core/filtersql.h"
#include "platform/db/query.h"

#include <QDialog>

class QPushButton;

namespace valto::ui {

// Prepares an in-memory criteria list: one row of blank columns CONECTOR,
// CAMPO, OPERADOR, VALOR1, VALOR2 under "where 1 = 0", cached updates whose
// statements are only comments (nothing reaches the database).
void preparaCriterios(db::Query &q, db::UpdateSql &upd);
// Replaces the rows of `para` with those of `de`, column by position.
void copiaCriterios(db::Query &de, db::Query &para);

class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget *parent = nullptr);

    db::Query *Q_Criterio;
    db::UpdateSql Upd_Criterio;
    DbGrid *DBCtrlGrid1;
    QPushButton *B_Insere;
    QPushButton *B_Remove;
    QPushButton *B_OK;
    QPushButton *B_Cancela;

    db::Params ParametersValues;
    QString CampoDefault;
    QStringList Campos;   // the column names offered
    bool OK = false;

    // Shows the dialog; on OK rewrites and reopens MTable and sets OK.
    void Filtro(db::Query &MTable);
    // The OK step on its own (the dialog already confirmed).
    void AplicaFiltro(db::Query &MTable, const QStringList &sqlCopy);
    std::vector<filter::CriterionRow> criterios();
};

} // namespace valto::ui
