#pragma once
// The purchase-order webhook: an approved order (or the undo of its approval)
// goes to the ERP back end as the JSON document "OrdemCompraAnimais" of the
// API "TarnwickWebhooks", posted through the webhook connection.

#include "dataset_json.h"
#include "platform/db/query.h"

#include <QString>

namespace valto::integrations {

class TOrdemCompraAnimais {
public:
    TOrdemCompraAnimais();
    TOrdemCompraAnimais(const TOrdemCompraAnimais &) = delete;
    TOrdemCompraAnimais &operator=(const TOrdemCompraAnimais &) = delete;

    // Posts the order AId_OrdemCompraAnimais (decimal text) with AOperacao "I"
    // (approval) or "D" (its undo). "OK" on success, or when the resource is
    // not configured; otherwise the text that explains the failure.
    QString Post_OrdemCompraAnimais(const QString &AId_OrdemCompraAnimais, const QString &AOperacao,
                                    const QString &AJsonRetorno);

    // The document from the opened datasets: "documento", "operacao",
    // "id_integracao", "dados" (header, then "forma_pagamento" and "itens" when
    // they have rows).
    static ordered_json MontaDocumento(const QString &AId_OrdemCompraAnimais, const QString &AOperacao,
                                       db::Query &dados, db::Query &formasPagamento, db::Query &itens);

    // Header, payment terms and items, each with the parameter ID_ORDEM_COMPRA_GADO.
    db::Query TDadosOrdemCompraAnimais;
    db::Query TFormaPagamentoOrdemCompraAnimais;
    db::Query TItemOrdemCompraAnimal;

    void TItemOrdemCompraAnimalAfterOpen(db::Query &q);
};

} // namespace valto::integrations
