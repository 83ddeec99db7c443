#pragma once
// The order's live-weight negotiation against the database: each slaughter
// lot's farm weight and negotiated yield (written at once, the lot's prices
// regenerated), the carcass weighings the order's results come from, and the
// company's settlement by animal age. Widget-free; the editor calls it.

#include "platform/db/query.h"
#include "purchase_orders/core/negociacao.h"

#include <functional>

namespace valto::db {
class Database;
}

namespace valto::ordens {

class TNegociacaoLote {
public:
    explicit TNegociacaoLote(db::Database &banco);

    // The order's lots, by sequence.
    void abre(qlonglong ordem);
    // "Alterar Negociação Peso Vivo": the current lot into edit.
    void altera();

    db::Query Q_LoteAbateNegociacao;
    db::UpdateSql UPDSQL_LoteAbateNefociacao;
    // Told the lot whose prices a negotiation has just generated again.
    std::function<void(qlonglong lote)> precosGerados;

private:
    void antesDeGravar(db::Query &q);
    void depoisDeGravar(db::Query &q);
    db::Database &banco_;
};

// Fills or refreshes the order's negotiated prices from its price table.
void carregaPrecosNegociacao(db::Database &banco, qlonglong ordem);

// The negotiated prices' dataset: a price is refused once the order has an
// item and otherwise written as soon as it is posted.
void ligaNegociacaoEspecie(db::Database &banco, db::Query &negociacao);

// Carcass weighings of every lot of the order.
compra::PesagensPesoVivo pesagensPesoVivo(db::Database &banco, qlonglong ordem);

// The order row's live-weight results from its origin weight, negotiated
// yield and carcass weighings; the row goes into edit. Without weighings the
// results stay as they are. The big-scale net weight is the stored one (the
// order's save does not write it); the row shows it when it has the field.
void atualizaNegociacaoPesoVivo(db::Database &banco, db::Query &ordem);

// True when the company settles by animal age; false when it has no parameters.
bool AgruparPorIdade(db::Database &banco, qlonglong codigoEmpresa);

} // namespace valto::ordens
