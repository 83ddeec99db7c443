#pragma once
// Small datasets of the title editor that hang off the title's key: the cost
// distribution's totals, the conversions the title is the destination of and
// its cancelled electronic payments.

#include "titulo_pagar.h"

namespace valto::titulos {

class SatelitesTitulo : public QObject {
    Q_OBJECT
public:
    SatelitesTitulo(TituloPagarDados &dados, QObject *parent = nullptr);

    // VALOR_DISTRIBUIDO and A_DISTRIBUIR (the title's stored value less the
    // rows); no row while the title has no cost rows.
    db::Query *Q_Total_Custo;
    // Conversion items whose destination is the title.
    db::Query *Q_Conversao;
    // Cancelled electronic payments, newest first, with the return's text.
    db::Query *Q_HistoricoCancelamentoPagFor;

    void abreTotalCusto();
    void abreConversao();
    void abreCancelamentoPagFor();

    // What is still to distribute: A_DISTRIBUIR, or `valor` when there is no row.
    Decimal aDistribuir(const Decimal &valor) const;
    Decimal distribuido() const;
    bool destinoDeConversao() const;

private:
    void reabre(db::Query *q);
    TituloPagarDados &dados_;
};

} // namespace valto::titulos
