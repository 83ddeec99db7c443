#pragma once
// Statements of the title editor's search buttons. Every value a statement
// takes from the title or the session is a bound parameter.

#include "platform/db/query.h"

#include <QString>
#include <optional>

namespace valto::titulos {

struct PesquisaTitulo {
    QString sql;
    db::Params parametros;
    int resultado = 1;      // column whose value the search returns
    int campoPadrao = 1;    // column searched by default (word-search dialog)
    int operadorPadrao = 1;
};

// The companies the user may work with (word-search dialog).
PesquisaTitulo pesquisaEmpresa();
// The species linked to the user (older dialog, no word search).
PesquisaTitulo pesquisaEspecie(const QString &usuario);
// Active suppliers with an entity (word-search dialog).
PesquisaTitulo pesquisaFornecedor();
// Currencies (older dialog, no word search).
PesquisaTitulo pesquisaIndice();
// Banks by name (older dialog, its words bound to :WordSearch).
PesquisaTitulo pesquisaBanco();

// Contracts of the kinds a title may pay whose supplier is empty or the title's.
PesquisaTitulo pesquisaContrato(qlonglong fornecedor);
// Enrolments of courses of the title's company.
PesquisaTitulo pesquisaMatricula(qlonglong empresa);
// Favoured parties of the accounts of the supplier's entity.
PesquisaTitulo pesquisaFavorecido(qlonglong fornecedor);
PesquisaTitulo pesquisaOrdemVenda();
PesquisaTitulo pesquisaTabelaRateio();
// A cost row's commitments: active, financial, of an expense group, linked to
// the company and to a cost object of the user's employee.
PesquisaTitulo pesquisaEmpenho(qlonglong empresa, const QString &usuario);
// The user's active cost objects linked to the commitment and the company.
PesquisaTitulo pesquisaObjetoCusto(const QString &empenho, qlonglong empresa, const QString &usuario);

// The account of the supplier's entity whose favoured party is `favorecido`.
struct ContaFavorecido {
    QString razaoSocial, cgc, tipoPessoa;
    QVariant codigoBanco;
    QString agencia, digitoAgencia, conta, digitoConta, tipoPessoaFavorecido, nomeBanco;
};
std::optional<ContaFavorecido> leContaFavorecido(db::Database &database, qlonglong fornecedor, qlonglong favorecido);
inline const QString kFavorecidoInvalido = QStringLiteral("Favorecido inválido, ou não ativo no Sistema!");
inline const QString kInformeFornecedor = QStringLiteral("Informe o Fornecedor!");

// The description of a sales order; empty when there is none.
QString descricaoOrdemVenda(db::Database &database, const QVariant &ordem);

} // namespace valto::titulos
