#pragma once
// The ledger side of a title's cost row: the unified chart's account behind a
// commitment code (its cost centre and cost objects), the searches and exits
// of the cost-row dialog on that chart, the account the ordinary chart books a
// commitment on, and the accounting history a row may carry.

#include "pesquisas_titulo.h"
#include "framework/core/empenho.h"
#include "platform/db/database.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace valto::titulos {

// The account whose CONTA is the commitment code, of the title's company or of
// a company it is a branch of (the company's own first). `encontrada` false
// reads as an account without cost centre and without objects.
struct ContaContabil {
    bool encontrada = false;
    qlonglong codigoContaContabil = 0;
    QString conta;
    bool possuiCentroCusto = false;
    int possuiObjetoCusto = 0;            // cost objects linked to the account
    QVariant codigoObjetoCusto;           // the linked object when it is the only one
    QString descricaoObjetoCusto;
};
ContaContabil leContaContabil(db::Database &database, const QString &empenho, qlonglong empresa);

// The unified chart's commitments: active, financial, of an expense group,
// coded as a leaf account of the company or of a company it is a branch of.
PesquisaTitulo pesquisaEmpenhoUnificado(qlonglong empresa);
// The user's active cost objects; when the account has more than one object,
// only those linked to it.
PesquisaTitulo pesquisaObjetoCustoUnificado(const ContaContabil &conta, const QString &usuario);

// The commitment exit on the unified chart: "(code) description", empty when
// the code is not such a commitment.
std::optional<QString> descricaoEmpenhoUnificado(db::Database &database, const QString &empenho, qlonglong empresa);
// The cost-object exit on the unified chart: the user's active object, linked
// to the account when it has more than one; empty when there is none.
std::optional<QString> descricaoObjetoCustoUnificado(db::Database &database, qlonglong objeto,
                                                     const ContaContabil &conta, const QString &usuario);

// The ordinary chart's account of a commitment for the company and object:
// "CONTA - description", empty when none.
QString rotuloContaContabil(db::Database &database, const QString &empenho, qlonglong empresa, qlonglong objeto);

// The accounting history texts.
PesquisaTitulo pesquisaHistorico();
struct HistoricoContabil {
    qlonglong id = 0;
    QString descricao;
};
std::optional<HistoricoContabil> leHistorico(db::Database &database, const QVariant &codigo);
// The code of a stored history id (empty when none).
QVariant codigoHistorico(db::Database &database, const QVariant &idHistorico);
// Whether the cost row shows its accounting history (accounting parameter).
bool visualizaHistorico(db::Database &database);

namespace msg {
// the commitment refusals every cost line shares
inline const QString &kEmpenhoUnificadoInvalido = valto::empenho::kContaContabilInvalida;
inline const QString &kEmpenhoInvalido = valto::empenho::kEmpenhoInvalido;
inline const QString kObjetoUnificadoInvalido = QStringLiteral(
    "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
    "não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!");
inline const QString kObjetoInvalido = QStringLiteral(
    "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
    "não pertencer a este empenho! Verifique no cadastro de empenho!");
inline const QString kHistoricoInexistente = QStringLiteral("Histórico Contábil inexistente!");
} // namespace msg

} // namespace valto::titulos
