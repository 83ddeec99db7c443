#pragma once
// The lot-price grid's three look-ups (weight class, typing, carcass
// quality): the statement each search dialog runs and how a chosen row fills
// the focused line. Widget-free; the grid's buttons call it. The look-ups
// serve orders not bought by dead weight only.

#include "purchase_orders/core/pesquisas_partes.h"

#include <QVariant>

namespace valto::db {
class Database;
class Query;
}

namespace valto::ordens {

// Weight classes of the company for the line's species ("Código", "Descrição").
Pesquisa pesquisaClassificacaoPesagem(qlonglong codigoEmpresa, qlonglong idEspecieGado);
Pesquisa pesquisaTipificacao();
Pesquisa pesquisaQualidadeCarcaca();

// Each puts the line into edit when it is not and fills it from the chosen
// row; false (and nothing changed) when the key names no row.
bool aplicaClassificacaoPesagem(db::Database &banco, db::Query &linha, const QVariant &id);
bool aplicaTipificacao(db::Database &banco, db::Query &linha, const QVariant &id);
bool aplicaQualidadeCarcaca(db::Database &banco, db::Query &linha, const QVariant &id);

} // namespace valto::ordens
