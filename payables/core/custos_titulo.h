#pragma once
// The cost distribution's rules at title level: who may change the rows, the
// total check at close, the minimum due term, and the cost rows an entry
// invoice generates for its title.

#include "titulo_pagar.h"

#include <optional>

namespace valto::titulos {

// The permission check of a cost-row operation ("adicionar", "alterar",
// "excluir"): raises its refusal.
void verificaPermissaoCusto(db::Database &database, const QString &operacao, const QString &situacaoAprovacao,
                            const QString &origem, const Configuracao &config);

// Verifica_Rateio: when the species demands the distribution, the rows must
// add up to the title's value (compared as the user reads them).
std::optional<QString> verificaRateio(db::Database &database, qlonglong chave, qlonglong sequencialEspecie,
                                      const Decimal &valor);

// The close's minimum due term: the company's parameter for the collection
// place, replaced by the smallest of the cost rows' commitments when one is
// set. Empty when the title's term is long enough.
std::optional<QString> verificaPrazoMinimo(db::Database &database, qlonglong chave, qlonglong empresaLocal,
                                           const QDate &emissao, const QDate &vencimento);

// GeraCustoTituloPagar: an entry-invoice title rewrites its cost rows from the
// invoice when it has none yet or its value changed. The value and the rows
// are written in one transaction; a failure leaves both as they were. True
// when rows were generated.
bool geraCustoTituloPagar(TituloPagarDados &dados, const Decimal &valorCarregado);

// Applies an apportionment table to the title's cost rows.
void aplicaTabelaRateio(db::Database &database, qlonglong tabela, qlonglong chave);

} // namespace valto::titulos
