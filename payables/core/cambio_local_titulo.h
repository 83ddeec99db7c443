#pragma once
// The title editor's exchange-closing panel, the collection place a user's
// entry-invoice titles are paid at, and whether a title was settled by
// compensation with receivables (the sales-order panel).

#include "controles_titulo.h"
#include "platform/core/decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::titulos {

// The exchange-closing panel shows while the editor has its title and the
// title's currency is not the national one; without the national-currency
// setting, or without a currency, it stays hidden.
bool fechamentoCambioVisivel(bool temTabela, qlonglong moedaNacional, const QVariant &indice);

// What a hidden panel clears: only a row being edited or inserted, and only
// the columns that hold something (a null rate is stored as 0 anyway).
struct LimpezaCambio {
    bool data = false;   // DATA_FECHAMENTO_CAMBIO := null
    bool valor = false;  // VALOR_FECHAMENTO_CAMBIO := 0
};
LimpezaCambio limpezaFechamentoCambio(bool visivel, EstadoLinha estado, const QVariant &data, const QVariant &valor);

struct LocalCobranca {
    qlonglong codigo = 0;
    QString razaoSocial;
};
// The collection place of the user's parameter for the company, with its name.
std::optional<LocalCobranca> leLocalCobranca(db::Database &database, qlonglong empresa, const QString &usuario);

struct RegraLocalCobranca {
    bool aplica = false;                 // an entry-invoice title: the rule decides the field
    bool fixo = false;                   // the user has a place for the company: locked
    std::optional<LocalCobranca> grava;  // the place the row takes
};
// Origin "M" only: a parameter row gives the place to a new row or to one
// without a place, and locks the field; without one the field is open.
RegraLocalCobranca regraLocalCobranca(const QString &origem, EstadoLinha estado, qlonglong localAtual,
                                      const std::optional<LocalCobranca> &parametro);

// The title was settled against a customer receipt (settlement type "CD").
bool compensadoComReceber(db::Database &database, qlonglong chave);

} // namespace valto::titulos
