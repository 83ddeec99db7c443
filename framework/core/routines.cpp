/*
 * Runs short SQL statements, nearly all on the session's connection through run(), and turns the
 * first row of the result into a plain value. The two generic lookups share selectText for the
 * statement and withExtra for the parameters, where ":1" stands for the key. Audit rows pass a
 * common check first and then go either to the caller's connection or to a separate one.
 * Exceptions from the database layer reach the caller, except where a function here catches them
 * and gives an empty result or a message of its own.
 */
#include "routines.h"

#include "platform/db/values.h"
#include "session.h"

#include <QBuffer>

namespace valto {

namespace {

db::Result run(const QString &sql, const db::Params &params = {}) { return sessionDatabase().exec(sql, params); }

// The texts are pasted into the statement as they come, so only the key and the values in `extra`
// may hold anything a user typed.
QString selectText(const QString &tabela, const QString &campo, const QString &campoChave, const QString &condicao) {
    QString sql = QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
                  campoChave + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition from escaping the key test: "A = 1 OR B = 2"
    // pasted bare would also match rows with B = 2 and another key.
    if (!condicao.isEmpty()) sql += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    return sql;
}

// The key takes the parameter name "1", so a condition has to use other names for the values it
// passes in `extra`.
db::Params withExtra(const QVariant &key, const db::Params &extra) {
    db::Params p;
    p.add(QStringLiteral("1"), key);
    for (const auto &e : extra) p.set(e.name(), e.value());
    return p;
}

// The text form a key is compared by (the original bound the variant's text).
QVariant keyText(const QVariant &v) {
    if (db::isNullValue(v)) return QString();
    // Floating-point and Decimal keys get their text through Decimal, because QVariant's own text
    // of a large double can be in exponent form (1e+20). A value that does not convert ends as a
    // null string, like a null key.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.userType() == qMetaTypeId<Decimal>()) {
        auto d = db::variantToDecimal(v);
        return d ? d->toString() : QString();
    }
    // Dates are the exception to binding by text: they keep their type, which spares the
    // comparison from depending on a date format.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return v;
    return v.toString();
}

} // namespace

// There is no ORDER BY, so when several rows match the server decides which one is first; pass a
// key or condition that singles out one row.
QVariant RetornaCampo(const QString &tabela, const QString &campo, const QString &campoChave, const QString &condicao,
                      const QVariant &valor, const db::Params &extra) {
    db::Result r = run(selectText(tabela, campo, campoChave, condicao), withExtra(keyText(valor), extra));
    if (r.rowCount() == 0) return {};
    return r.value(0, 0);
}

// Unlike RetornaCampo, this binds the key with the type the caller gave it, without going through
// keyText, so the variant's type should suit the key column.
std::unique_ptr<db::Params> RetornaCampos(const QString &tabela, const QString &campos, const QString &campoChave,
                                          const QString &condicao, const QVariant &valor, const db::Params &extra) {
    db::Result r = run(selectText(tabela, campos, campoChave, condicao), withExtra(valor, extra));
    if (r.rowCount() == 0) return nullptr;
    auto out = std::make_unique<db::Params>();
    for (int c = 0; c < r.columnCount(); ++c) {
        QVariant v = r.value(0, c);
        // A null column becomes an empty string here, so the caller cannot tell null from empty
        // text; only a missing row is distinct, as nullptr.
        out->add(r.columnName(c), db::isNullValue(v) ? QVariant(QString()) : QVariant(db::variantToString(v)));
    }
    return out;
}

// The statement has no WHERE: the settings table is read as a single row. The column name is
// pasted in and must be fixed text.
QVariant ParametroConfig(const QString &coluna) {
    db::Result r = run(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM VALTO.CONFIG_VALTO"));
    if (r.rowCount() == 0) return {};
    return r.value(0, 0);
}

// A null company gives 0, so the result is a valid number whenever the query succeeds.
QVariant EmpresaAtual() {
    db::Result r = run(QStringLiteral("select VALTO.PKG_VALTO__Get_Empresa() EMPRESA from dual"));
    QVariant v = r.value(0, 0);
    return QVariant(qlonglong(db::isNullValue(v) ? 0 : db::variantToInt(v)));
}

// A code of 0 or below means all companies and runs no query. An unknown code gives an empty
// string, a known one its name in capitals.
QString NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    db::Result r = run(QStringLiteral("SELECT RAZAO_SOCIAL FROM VALTO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo"),
                       {{QStringLiteral("codigo"), codigoEmpresa}});
    if (r.rowCount() == 0) return QString();
    return db::variantToString(r.value(0, 0)).toUpper();
}

// No row, a null column, bytes that are no readable image and a failed query all give nullopt, so
// a missing logo never stops the caller.
std::optional<QImage> LogotipoEmpresa() {
    try {
        db::Result r = run(QStringLiteral("SELECT LOGOTIPO FROM VALTO_FIS.EMPRESA "
                                          "WHERE CODIGO_EMPRESA = VALTO.PKG_VALTO__GET_EMPRESA()"));
        if (r.rowCount() == 0 || r.isNull(0, 0)) return std::nullopt;
        QImage img;
        if (!img.loadFromData(r.value(0, 0).toByteArray())) return std::nullopt;
        return img;
    } catch (...) {
        return std::nullopt;
    }
}

// The alias is quoted because USER is a reserved word in PostgreSQL.
QString UsuarioBanco() {
    return db::variantToString(run(QStringLiteral("SELECT valto.usuario() \"USER\" FROM DUAL")).value(0, 0));
}

// session_user is the role that logged in; it stays the same after a SET ROLE, which current_user
// would follow.
int CodigoUsuarioBanco() {
    return int(db::variantToInt(
        run(QStringLiteral("SELECT oid::integer CODIGO_USER FROM pg_roles WHERE rolname = session_user")).value(0, 0)));
}

QDateTime DataHoraServidor() {
    return run(QStringLiteral("SELECT SYSDATE() \"Data\" FROM DUAL")).value(0, 0).toDateTime();
}

// nextval advances the sequence for good: a rollback does not give the number back, so gaps are
// normal. A double holds whole numbers exactly up to 2^53. An empty name is thrown inside the try
// on purpose of control flow, so it ends in the same message as any other failure.
double ProximoSequencial(const QString &nomeSequence) {
    const QString name = nomeSequence.trimmed();
    try {
        // the name is fixed text of the caller; nextval takes it as a value
        if (name.isEmpty()) throw Error(QString());
        QVariant v = run(QStringLiteral("SELECT nextval(:seq::regclass) SEQUENCIAL FROM DUAL"),
                         {{QStringLiteral("seq"), name}}).value(0, 0);
        return db::variantToDouble(v);
    } catch (...) {
        throw Error(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

// InsereClausulaIn only adds rows, so a key that is used again must be emptied here first, or the
// old values remain in its list.
void LimpaClausulaIn(int chave) {
    run(QStringLiteral("DELETE FROM VALTO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), chave}});
}

// The variant's type, not its content, selects the column: the string "15" goes to CARACTER, the
// int 15 to NUMERO. A type in none of the branches, such as bool or an invalid variant, throws
// before anything is written.
void InsereClausulaIn(int chave, const QVariant &valor) {
    QString column;
    const int t = valor.userType();
    if (t == QMetaType::Int || t == QMetaType::Short || t == QMetaType::SChar || t == QMetaType::UChar ||
        t == QMetaType::Char || t == QMetaType::Float || t == QMetaType::Double || t == QMetaType::Long ||
        t == qMetaTypeId<Decimal>())
        column = QStringLiteral("NUMERO");
    else if (t == QMetaType::QDate || t == QMetaType::QDateTime)
        column = QStringLiteral("DATA");
    else if (t == QMetaType::QString)
        column = QStringLiteral("CARACTER");
    else
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    // Numbers are bound as text even for NUMERO (15 becomes "15"), while dates keep their type.
    QVariant text = column == QLatin1String("DATA") ? valor : QVariant(keyText(valor));
    run(QStringLiteral("INSERT INTO VALTO.CLAUSULA_IN (CHAVE, ") + column + QStringLiteral(") VALUES (:chave, :valor)"),
        {{QStringLiteral("chave"), chave}, {QStringLiteral("valor"), text}});
}

namespace {
// The setting works by zero: 0 lets auditing go on, null or any other number turns it off. The
// user VALTO is not audited either, and auditFlag() has the last word once both queries have
// passed.
bool auditoriaAtiva() {
    QVariant on = ParametroConfig(QStringLiteral("ativa_log_auditoria"));
    if (db::isNullValue(on) || db::variantToInt(on) != 0) return false;
    if (UsuarioBanco() == QLatin1String("VALTO")) return false;
    return auditFlag();
}
} // namespace

namespace {
void escreveLogAuditoria(db::Database &database, const QString &log, const QString &acao, const QString &formulario) {
    database.exec(QStringLiteral("SELECT valto.grava_log_auditoria(:form, :action, :log)"),
                  {{QStringLiteral("form"), formulario}, {QStringLiteral("action"), acao}, {QStringLiteral("log"), log}});
}
} // namespace

// The check reads the setting and the user on the session's connection even when `database` is
// another one; only the row itself is written there. `log` is not changed.
void GravaLogAuditoria(db::Database &database, QString &log, const QString &acao, const QString &formulario) {
    if (auditoriaAtiva()) escreveLogAuditoria(database, log, acao, formulario);
}

void GravaLogAuditoria(QString &log, const QString &acao, const QString &formulario) {
    // Written on a connection of its own, so the row stays when the caller rolls back.
    if (auditoriaAtiva()) escreveLogAuditoria(autonomousDatabase(), log, acao, formulario);
}

// An unknown entity and a null flag both give 0, the same answer as a stored 0.
int EntidadeAtiva(double idEntidade) {
    db::Result r = run(QStringLiteral("SELECT ATIVA FROM VALTO_VEN.ENTIDADE WHERE ID_ENTIDADE = :id"),
                       {{QStringLiteral("id"), idEntidade}});
    if (r.rowCount() == 0 || r.isNull(0, 0)) return 0;
    return int(db::variantToInt(r.value(0, 0)));
}

bool ConsultaSefazEntidade(double idEntidade) {
    db::Result r = run(QStringLiteral("SELECT IGNORAR_CONSULTA_SEFAZ FROM VALTO_VEN.ENTIDADE WHERE ID_ENTIDADE = :id"),
                       {{QStringLiteral("id"), idEntidade}});
    const qlonglong ignorar = r.rowCount() == 0 ? 0 : db::variantToInt(r.value(0, 0));
    // The answer is false only for a nonzero id whose row has the ignore flag set. An unknown
    // entity, or id 0, gives true.
    return !(ignorar != 0 && idEntidade != 0);
}

bool ConsultaSefazDocumento(const QString &documento, double codigoEmpresa, double idEntidade) {
    // A company code of 0 falls back on the session's current company inside the statement.
    db::Result r = run(QStringLiteral(
        "SELECT CONSULTAR_SEFAZ_CADASTRO, CONSULTAR_SEFAZ_PEDIDO, CONSULTAR_SEFAZ_ROMANEIO, CONSULTAR_SEFAZ_EXPEDICAO,\n"
        "       CONSULTAR_SEFAZ_FAT_SAIDA, CONSULTAR_SEFAZ_OC_ORIGINACAO, CONSULTAR_SEFAZ_FAT_ORIGINACAO\n"
        "  FROM VALTO_VEN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = CASE WHEN COALESCE(:CODIGO_EMPRESA::numeric, 0) = 0\n"
        "                             THEN VALTO.PKG_VALTO__Get_Empresa() ELSE :CODIGO_EMPRESA::numeric END"),
        {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    // Position links each name to a selected column: "ROMANEIO" is index 2 and reads
    // CONSULTAR_SEFAZ_ROMANEIO. Adding a kind means changing the select list, this array and the
    // loop limit together.
    static const char *const kinds[] = {"ENTIDADE", "PEDIDO", "ROMANEIO", "EXPEDICAO",
                                        "FATSAIDA", "OCORIGINACAO", "FATORIGINACAO"};
    bool result = false;
    for (int i = 0; i < 7; ++i) {
        const qlonglong sw = r.rowCount() == 0 ? 0 : db::variantToInt(r.value(0, i));
        // The switch must be exactly 1 and the name must match in exact letter case; only then is
        // the entity asked. An unknown name or a company without a parameters row leaves the
        // result false.
        if (sw == 1 && documento == QLatin1String(kinds[i])) result = ConsultaSefazEntidade(idEntidade);
    }
    return result;
}

// One matching row is enough, hence LIMIT 1. The API must have a URL that is not null; an empty
// string passes that test in PostgreSQL.
bool RecursoIntegracaoHabilitado(const QString &nomeApi, const QString &nomeRecurso) {
    db::Result r = run(QStringLiteral(
        "SELECT 1 FROM VALTO_MAT.INTEGRACAO_RECURSO R\n"
        "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
        " WHERE UPPER(R.NOME_RECURSO) = UPPER(:NomeRecurso)\n"
        "   AND UPPER(A.NOME) = UPPER(:nomeApi)\n"
        "   AND A.URL IS NOT NULL\n"
        " LIMIT 1"),
        {{QStringLiteral("NomeRecurso"), nomeRecurso}, {QStringLiteral("nomeApi"), nomeApi}});
    return r.rowCount() > 0;
}

// The decision is taken by the database function; its number is handed back uninterpreted.
int ConsultaLiberacaoVencimento(const QString &numeroTitulo, const QString &usuarioLiberado, double codigoEmpresa,
                                double codigoFornecedor, const QDateTime &dataVencimento) {
    QVariant v = run(QStringLiteral("SELECT VALTO_FIN.PKG_TITULO_PAGAR__LiberacaoVencimentoPagar(:codigo_empresa, "
                                    ":codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento) liberacao "
                                    "FROM VALTO.DUAL"),
                     {{QStringLiteral("codigo_empresa"), codigoEmpresa},
                      {QStringLiteral("codigo_fornecedor"), codigoFornecedor},
                      {QStringLiteral("numero_titulo"), numeroTitulo},
                      {QStringLiteral("usuario_liberado"), usuarioLiberado},
                      {QStringLiteral("data_vencimento"), dataVencimento}}).value(0, 0);
    return int(db::variantToInt(v));
}

// Reads the dataset's current row, so the caller must have it open, with this column selected. Any
// value but 1 counts as no.
bool UtilizaIntegracaoApiTarnwick(db::Query &dataSet) {
    return dataSet.fieldByName(QStringLiteral("utiliza_integ_api_tarnwick")).asInteger() == 1;
}

int ModoOperacaoIntegracao(db::Query &dataSet) {
    return int(dataSet.fieldByName(QStringLiteral("modo_operacao_integracao")).asInteger());
}

// Replacing the pointer destroys the query it held, so references from an earlier call on the same
// pointer become invalid. If open() throws, the pointer already holds the new query, not the old
// one.
db::Query &AbreQuery(std::unique_ptr<db::Query> &query, const QString &sql) {
    query = std::make_unique<db::Query>();
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->setSql(sql);
    query->open();
    return *query;
}

} // namespace valto
