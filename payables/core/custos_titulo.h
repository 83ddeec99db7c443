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

// The minimum due term: the company's parameter for the collection place,
// replaced by the smallest of the cost rows' commitments when one is set; a
// title a conversion produced keeps the term the conversion gave it. Empty
// when the title's term is long enough. Every save of a title runs it (the
// checks before post); the close asks it early.
std::optional<QString> verificaPrazoMinimo(db::Database &database, qlonglong chave, qlonglong empresaLocal,
                                           const QDate &emissao, const QDate &vencimento);

// GeraCustoTituloPagar: an entry-invoice title rewrites its cost rows from the
// invoice when it has none yet or its value changed. The value and the rows
// are written in one transaction; a failure leaves both as they were. True
// when rows were generated.
bool geraCustoTituloPagar(TituloPagarDados &dados, const Decimal &valorCarregado);

// What the checks of a cost row read of the row and of its title.
struct LinhaCusto {
    bool nova = true;
    QString empenho, empenhoAnterior;
    qlonglong objeto = 0, objetoAnterior = 0;   // 0: no cost object
    QVariant codigoHistorico;                    // the accounting history typed, if any
};
// What the checks leave for the row: on the unified chart an account without
// cost centre takes no cost object; the history's id follows its code.
struct ResultadoLinhaCusto {
    bool limpaObjeto = false;
    QVariant idHistorico;
};
struct TituloDoCusto {
    qlonglong empresa = 0, empresaLocal = 0, fornecedor = 0;
    QString numero, origem;
    QDate emissao, vencimento;
    bool liquidado = false;
    qlonglong notaEntrada = 0;                   // 0: none
};

// The checks before a cost row is posted, on the company's commitments or,
// with the unified chart, on the ledger account the commitment code names.
ResultadoLinhaCusto validaLinhaCusto(db::Database &database, const LinhaCusto &linha, const TituloDoCusto &titulo,
                      const Configuracao &config);

// The commitment exit of a cost row: "(code) description" of a commitment the
// user may use for the company (active, financial, of an expense group);
// empty when there is none.
std::optional<QString> descricaoEmpenho(db::Database &database, const QString &empenho, qlonglong empresa);
// The cost-object exit: the description of the user's active object linked to
// the commitment and the company; empty when there is none.
std::optional<QString> descricaoObjetoCusto(db::Database &database, qlonglong objeto, const QString &empenho,
                                            qlonglong empresa);

// Deletes the current row of the title's cost rows (cached, with its row
// version) in a transaction; the rows of an entry invoice's title are refused
// (they come from the invoice), and so is a row another session changed or
// deleted since it was read.
void excluiLinhaCusto(db::Query &custos, const TituloDoCusto &titulo, const Configuracao &config);
// The warning after a deletion: what is still to distribute, when above 0
// (the whole value when no row is left).
std::optional<QString> avisoFaltaDistribuir(db::Database &database, qlonglong chave, const Decimal &valor);

// Applies an apportionment table to the title's cost rows.
void aplicaTabelaRateio(db::Database &database, qlonglong tabela, qlonglong chave);

} // namespace valto::titulos
