#pragma once
// The commitment (budget item) and ledger-account refusals every cost line of
// the module shows, whichever window types the code, and the check of a
// commitment against the company's chart under the unified chart of accounts.

#include <QString>

namespace valto::db {
class Database;
}

namespace valto::empenho {

// The commitment is not a leaf account of the company's chart.
inline const QString kContaContabil = QStringLiteral(
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
    "configurá-la no cadastro de Plano de Contas! ");
// A typed code its search does not offer, without and with the unified chart.
inline const QString kEmpenhoInvalido = QStringLiteral(
    "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não ser "
    "um empenho financeiro! Verifique no cadastro de empenho!");
inline const QString kContaContabilInvalida = QStringLiteral(
    "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
    "módulo financeiro! Verifique o cadastro de Conta Contábil!");

inline const QString &empenhoRecusado(bool planoContasUnificado) {
    return planoContasUnificado ? kContaContabilInvalida : kEmpenhoInvalido;
}

// An active financial commitment whose code is a leaf ledger account of the
// company, or of a company the company is a branch of.
bool contaContabilDaEmpresa(db::Database &d, const QString &empenho, qlonglong empresa);

} // namespace valto::empenho
