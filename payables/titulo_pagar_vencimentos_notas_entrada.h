#pragma once
// The due dates of an entry invoice: the payable titles that pay it.

#include "framework/baseforms.h"
#include "platform/db/query.h"

namespace valto::ui {

class DbGrid;

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada(db::Database &database, QWidget *parent = nullptr);

    qlonglong pb_Sequencial_Nota_Entrada = 0;
    db::Query *Q_VencimentosNotaEntrada;
    DbGrid *cxGrid1;

protected:
    void FormShow() override;
};

} // namespace valto::ui
