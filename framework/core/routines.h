#pragma once
// Shared database routines every window calls: single values, settings, keys,
// server time, session user and company, the scratch key list, audit rows and
// a few recurring questions. Table, column and condition texts are fixed SQL of
// the calling code; every value is bound.

#include "platform/db/params.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace valto {

// First column of the first row of "SELECT campo FROM tabela WHERE chave = :1"
// (plus "AND (condicao)"), or an invalid QVariant. `valor` is bound as text;
// values the condition names come in `extra`.
QVariant RetornaCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                      const QString &condicao, const QVariant &valor, const db::Params &extra = {});

// The same query with a select list; nullptr when there is no row, otherwise one
// parameter per column named after it, its value the column's text ("" for null).
std::unique_ptr<db::Params> RetornaCampos(const QString &tabela, const QString &campos, const QString &campoChave,
                                          const QString &condicao, const QVariant &valor,
                                          const db::Params &extra = {});

QVariant ParametroConfig(const QString &coluna);
QVariant EmpresaAtual();
QString NomeEmpresa(double codigoEmpresa);
std::optional<QImage> LogotipoEmpresa();
QString UsuarioBanco();
int CodigoUsuarioBanco();
QDateTime DataHoraServidor();
double ProximoSequencial(const QString &nomeSequence);
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant &valor);
void GravaLogAuditoria(QString &log, const QString &acao, const QString &formulario);
// The same row written on `database`, inside its open transaction: it stays or
// goes with the change it records.
void GravaLogAuditoria(db::Database &database, QString &log, const QString &acao, const QString &formulario);
int EntidadeAtiva(double idEntidade);
bool ConsultaSefazEntidade(double idEntidade);
bool ConsultaSefazDocumento(const QString &documento, double codigoEmpresa, double idEntidade);
bool RecursoIntegracaoHabilitado(const QString &nomeApi, const QString &nomeRecurso);
int ConsultaLiberacaoVencimento(const QString &numeroTitulo, const QString &usuarioLiberado, double codigoEmpresa,
                                double codigoFornecedor, const QDateTime &dataVencimento);
bool UtilizaIntegracaoApiTarnwick(db::Query &dataSet);
int ModoOperacaoIntegracao(db::Query &dataSet);
// Opens a new query on the session with a fixed statement; the caller owns it.
db::Query &AbreQuery(std::unique_ptr<db::Query> &query, const QString &sql);

} // namespace valto
