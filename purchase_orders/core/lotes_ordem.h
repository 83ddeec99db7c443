#pragma once
// Widget-free rules of an order's items and slaughter lots in the editor: may
// the order be changed at all, which of the lot's cancel and return buttons
// are offered, and when the daily purchase authority is recomputed.

#include "platform/core/decimal.h"

#include <QString>
#include <optional>

namespace valto::compra {

// May the editor change the order's items, terms or lots? The refusal text,
// or nothing when the change may go on. `habilitaInclui`: items may still be
// added to an approved or received order (habilitaBotaoInclui).
std::optional<QString> recusaSituacaoOrdem(const QString &situacao, qlonglong id_modifica_oc, bool validar_recebimento,
                                           bool habilitaInclui);

struct BotoesLote {
    bool cancelaVisivel = false;
    bool retornaVisivel = false;
    bool habilitados = false;
};

// The lot's cancel and return buttons: only under the daily purchase
// authority, only for a lot with no allocated head and no price line; the one
// shown follows the lot's billing situation ("A" active, "C" cancelled).
BotoesLote botoesCancelaRetornaLote(int ativa_alcada_compra, const std::optional<Decimal> &quantidade_alocada,
                                    bool tem_linhas_preco, const QString &situacao_lote);

// The authority balance is recomputed for orders past "PE" and not cancelled.
bool reprocessaAlcadaCompra(int ativa_alcada_compra, const QString &situacao_ordem);

} // namespace valto::compra
