/*
 * Sends slaughter schedules, weighings and cattle receipts to the TarnwickAPI as JSON and logs the
 * attempts. The integrar methods read the production line's switches through LeChaves, then call
 * the matching enviar or excluir method, which hands Executa a resource name, a log label and key,
 * and a function that builds the document. Executa finds the resource, sends when online, judges
 * the reply, logs it and throws on a refusal. Mode, open contingency and resource are members, so
 * LeChaves or resolverIntegracao must set the first two before a send. resolverIntegracao repeats
 * a logged attempt, choosing the method by its label.
 */
#include "tarnwick_api.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/core/settings.h"
#include "http_settings.h"
#include "json_legivel.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "platform/http/http_client.h"

#include <cmath>
#include <memory>

namespace valto::integrations {
namespace {

using ordered_json = nlohmann::ordered_json;

// These labels are stored with each log entry and compared again in resolverIntegracao. Changing a
// text would leave the entries already logged under the old one without a match, so they could no
// longer be repeated.
const QString kRotuloEnviarEscala = QStringLiteral("enviarEscalaAbate (Data Abate)");
const QString kRotuloExcluirEscala = QStringLiteral("excluirEscalaAbate (Data Abate)");
const QString kRotuloEnviarPesagens = QStringLiteral("enviarPesagensAbate (id_lote_abate)");
const QString kRotuloExcluirPesagens = QStringLiteral("excluirPesagensAbate (id_lote_abate)");
const QString kRotuloEnviarRecebimento = QStringLiteral("enviarRecebimento (Ordem Compra Gado)");
const QString kRotuloExcluirRecebimento = QStringLiteral("excluirRecebimento (Ordem Compra Gado)");

// Same date, whatever the stored time of day.
const QString kMesmaData = QStringLiteral("CAST(L.DATA_ABATE AS date) = CAST(:data_abate AS date)");

// Gives back an opened query with its single parameter bound; the caller owns it and it lives as
// long as the pointer.
std::unique_ptr<db::Query> abre(const QString &sql, const QString &param, const QVariant &valor) {
    auto q = std::make_unique<db::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->setSql(sql);
    q->params().set(param, valor);
    q->open();
    return q;
}

ordered_json numero(const QVariant &v) {
    if (v.userType() == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        // units() counts in steps of 1/kOne, so a remainder of 0 means there is no fraction, and
        // the division is exact.
        if (d.units() % Decimal::kOne == 0) return d.units() / Decimal::kOne;
        return d.toDouble();
    }
    const double x = v.toDouble();
    // The limit lies just below 2 to the power of 53, so whole doubles under it are exact and fit
    // a long long. The isfinite test keeps infinities and NaN away from the cast.
    if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 9.0e15) return static_cast<long long>(x);
    return x;
}

// Rows as objects: a null column is left out, and so are kinds the back end does not take.
ordered_json DadosParaListaJSON(db::Query &q) {
    // Starting as an array makes an empty dataset come out as [] instead of null.
    ordered_json rows = ordered_json::array();
    for (q.first(); !q.eof(); q.next()) {
        ordered_json row = ordered_json::object();
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field f = q.field(i);
            const QVariant v = f.value();
            if (db::isNullValue(v)) continue;
            // The column name or its alias in the SQL becomes the JSON key in lower case: "CURRAL
            // AS NUMERO_CURRAL" is sent as "numero_curral". Renaming an alias therefore changes
            // the document.
            const std::string name = f.fieldName().toLower().toStdString();
            switch (f.dataType()) {
            case db::FieldType::String: row[name] = v.toString().toStdString(); break;
            case db::FieldType::Integer:
            case db::FieldType::Float:
            case db::FieldType::Decimal: row[name] = numero(v); break;
            case db::FieldType::Date:
            case db::FieldType::DateTime:
                // Plain dates get a time part as well, so both kinds reach the back end in one
                // format.
                row[name] = db::variantToDateTime(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
                break;
            default: break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The query is gone when this returns; the JSON holds its own copy of the rows.
ordered_json lista(const QString &sql, const QString &param, const QVariant &valor) {
    auto q = abre(sql, param, valor);
    return DadosParaListaJSON(*q);
}

// Makes the log key from an id. A whole number is written out in full, as 1234567, where Qt's
// default format would give "1.23457e+06". The decimal sign is a point, which numeroChave in
// resolverIntegracao can read back.
QString textoDecimal(double v) {
    if (std::trunc(v) == v && std::fabs(v) < 9.0e15) return QString::number(qlonglong(v));
    return QString::number(v, 'g', 15);
}

// dump() would put quotation marks round a string, so strings are taken out directly; a number 5
// becomes "5".
QString textoJson(const ordered_json &v) {
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Ends before any WHERE, so each user appends its own join or condition, using the alias O for the
// order.
const QString kSqlCnpj = QStringLiteral(
    "SELECT SUBSTR(VALTO.SO_NUMERO(E.CGC), 1, 20) AS CNPJ\n"
    "  FROM VALTO_PEC.ORDEM_COMPRA_GADO O\n"
    "  JOIN VALTO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n");

} // namespace

// Loads address and login once per object. Without an API row the members stay unset, and
// BuscaRecurso later decides what that means; a row whose URL has no valid port throws, so no
// object comes into being.
tTarnwickApi::tTarnwickApi() {
    const db::Result api = sessionDatabase().exec(
        QStringLiteral("SELECT URL, USUARIO, ") + colunaSenhaApi() +
            QStringLiteral(" FROM VALTO_MAT.INTEGRACAO_API\n"
                           " WHERE NOME = 'TARNWICKAPI' ORDER BY ID_INTEGRACAO_API LIMIT 1"),
        {{QStringLiteral("senha_role"), senhaRole()}});
    if (api.rowCount() == 0) return;
    const QString url = api.value(0, QStringLiteral("URL")).toString();
    // The port follows the second colon, the first being the one after the scheme. With scheme
    // http, host erp and port 8080 the colons are at 4 and 10: FHost takes the first 10 characters
    // and FPorta is 8080. A URL without a scheme has no second colon and is refused, and so is
    // text after the port, as toInt fails on it.
    const int segundo = url.indexOf(QLatin1Char(':'), url.indexOf(QLatin1Char(':')) + 1);
    bool ok = false;
    const int porta = segundo < 0 ? 0 : url.mid(segundo + 1).toInt(&ok);
    if (!ok || porta < 1 || porta > 65535)
        throw Error(QStringLiteral("Porta de comunicação não detectada na url TarnwickAPI\" Por favor verifique"));
    FHost = url.left(segundo);
    FPorta = porta;
    FUsuario = api.value(0, QStringLiteral("USUARIO")).toString();
    FSenha = api.value(0, QStringLiteral("SENHA")).toString();
}

// Has three outcomes: true with the resource's id and path loaded; false when no such API is
// registered, which Executa takes as nothing to do; and an Error when the API exists but the
// resource does not.
bool tTarnwickApi::BuscaRecurso(const QString &nomeRecurso) {
    db::Database &d = sessionDatabase();
    const db::Result r = d.exec(
        QStringLiteral("SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
                       "  FROM VALTO_MAT.INTEGRACAO_RECURSO R\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
                       " WHERE UPPER(A.NOME) = 'TARNWICKAPI' AND R.NOME_RECURSO = :NOME_RECURSO\n"
                       " ORDER BY R.ID_INTEGRACAO_RECURSO LIMIT 1"),
        {{QStringLiteral("NOME_RECURSO"), nomeRecurso}});
    if (r.rowCount() > 0) {
        FServicoIdRecurso = db::variantToInt(r.value(0, 0));
        // Despite its column name, this is the path that Envia puts right after the port, so it
        // has to start with a slash.
        FServico = r.value(0, QStringLiteral("STORED_PROCEDURE")).toString();
        FServicoHost = FHost + FServico;
        return true;
    }
    const bool apiExiste =
        d.scalar(QStringLiteral("SELECT COUNT(*) FROM VALTO_MAT.INTEGRACAO_API WHERE UPPER(NOME) = 'TARNWICKAPI'"))
            .toLongLong() > 0;
    if (apiExiste)
        throw Error(QStringLiteral("Recurso ") + nomeRecurso +
                    QStringLiteral(" não parametrizado na TarnwickAPI! Por forvor verifique"));
    return false;
}

// Reports HTTP and transport failures as text instead of throwing. That text begins with the
// prefix and so is not valid JSON, which makes Executa treat it as a refusal and still write the
// log.
QString tTarnwickApi::Envia(const QByteArray &metodo, const QByteArray &body) {
    http::Request req;
    req.method = metodo;
    // The port is part of the address: the connection goes straight to the interface.
    req.url = FHost + QLatin1Char(':') + QString::number(FPorta) + FServico;
    req.headers = {{"Content-Type", "application/json"},
                   {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                   {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    req.basicAuth = true;
    req.user = FUsuario;
    req.password = FSenha;
    req.body = body;
    applyInstallationSettings(req);
    // Two minutes apply only when the installation sets no time-out. This must come after
    // applyInstallationSettings, or that call could replace it.
    if (settings::text(QStringLiteral("http_timeout")).trimmed().isEmpty()) req.totalTimeoutMs = 120000;
    const QString prefixo = QStringLiteral("Erro na requisição") + FServico;
    try {
        const http::Response resp = http::send(req);
        // The body goes along because the interface may explain the refusal there.
        if (!resp.success()) return prefixo + QString::fromUtf8(resp.body);
        return QString::fromUtf8(resp.body);
    } catch (const http::TransportError &e) {
        return prefixo + e.message();
    }
}

// Runs one exchange from the resource lookup to the log entry. The document is built only after
// the resource is found, so without a registered API no document query runs, nothing is logged and
// an empty result comes back.
TResultado tTarnwickApi::Executa(const QString &recurso, const QByteArray &metodo, const QString &rotulo,
                                 const QString &chave, const std::function<ordered_json()> &documento) {
    TResultado r;
    if (!BuscaRecurso(recurso)) return r;
    r.jsonEnvio = jsonLegivel(documento());
    const bool online = FModoOperacao == tModoOperacao::tonline;
    // Offline, jsonRetorno stays empty; the checks below then find no reply, and the offline block
    // further down sets the final result.
    if (online) r.jsonRetorno = Envia(metodo, r.jsonEnvio.toUtf8());

    // With exceptions switched off, a text that is not JSON gives a discarded value, which the
    // next test sends to the else branch.
    const ordered_json reply = ordered_json::parse(r.jsonRetorno.toStdString(), nullptr, false);
    if (!reply.is_discarded() && reply.is_object() && reply.contains("result") && !reply["result"].is_null()) {
        // Only the number 1 means success; true or "1" as text counts as a refusal. A reply with
        // result 0 and status "Lote fechado" gives false with that message, and ends in the Error
        // at the bottom.
        r.result = reply["result"].is_number() && reply["result"].get<double>() == 1.0;
        if (reply.contains("status") && !reply["status"].is_null()) r.mensagemRetorno = textoJson(reply["status"]);
    } else {
        r.result = false;
        // Without a usable "result" the reply itself becomes the message, which covers the error
        // texts of Envia.
        r.mensagemRetorno = r.jsonRetorno;
    }
    // the log keeps the whole reply; the message shows its start
    r.mensagemRetorno = http::excerpt(r.mensagemRetorno);
    // A refusal without words must not pass for success.
    if (online && !r.result && r.mensagemRetorno.isEmpty())
        r.mensagemRetorno = QStringLiteral("A TarnwickAPI não confirmou a integração do recurso %1 "
                                           "(resposta vazia ou sem status). Por favor verifique.")
                                .arg(recurso);
    // A success is marked as resolved instead of executed when resolverIntegracao started the
    // exchange.
    r.situacaoIntegracao = r.result ? (FResolve ? kSituacaoResolvido : kSituacaoExecutada) : kSituacaoFalhaExecucao;
    // Offline counts as done for the caller, who can go on working; the log entry keeps the
    // document and its own status, so it can be sent later through resolverIntegracao.
    if (!online) {
        r.result = true;
        r.situacaoIntegracao = kSituacaoOffline;
    }

    // Null means that the line has no open contingency; it is logged as 0.
    if (db::isNullValue(FidTarnwickAPIContingencia)) FidTarnwickAPIContingencia = 0;
    // Logged before the throw below, so that refused attempts are recorded too.
    dm_.InsereLog(double(FServicoIdRecurso), rotulo, chave, r.situacaoIntegracao, r.jsonEnvio, r.jsonRetorno,
                  r.mensagemRetorno, FidTarnwickAPIContingencia.toDouble());
    // An online refusal has a message by now, so each one ends as an Error; a normal return means
    // sent and accepted, or offline.
    if (!r.result && !r.mensagemRetorno.isEmpty()) throw Error(r.mensagemRetorno);
    return r;
}

// Reads the line's switches; false when the integration is off. Sets the mode and the open contingency.
bool tTarnwickApi::LeChaves(const QString &sql, const QString &param, const QVariant &valor,
                            QVariant *ordemIntegracao) {
    auto q = abre(sql, param, valor);
    // Leaves before any member is changed.
    if (!UtilizaIntegracaoApiTarnwick(*q)) return false;
    if (ordemIntegracao) {
        *ordemIntegracao = q->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_INTEGRACAO")).value();
        // Only the receipt route passes the pointer. An order without an integration id is stopped
        // here, but only when its line uses the integration at all.
        if (db::isNullValue(*ordemIntegracao)) throw Error(QStringLiteral("Ordem de Compra Integração não Informada!"));
    }
    // Zero is online; any other value means offline.
    FModoOperacao = ModoOperacaoIntegracao(*q) != 0 ? tModoOperacao::toffline : tModoOperacao::tonline;
    const QVariant linha = q->fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).value();
    // A contingency without DATA_FIM is still open. If a line has several, the highest id is
    // taken; if it has none, MAX gives null, which Executa turns into 0.
    FidTarnwickAPIContingencia = sessionDatabase().scalar(
        QStringLiteral("SELECT MAX(ID_TARNWICKAPI_CONTINGENCIA) FROM VALTO_PCP.TARNWICKAPI_CONTINGENCIA\n"
                       " WHERE ID_LINHA_PRODUCAO = :id_linha_producao AND DATA_FIM IS NULL"),
        {{QStringLiteral("id_linha_producao"), linha}});
    return true;
}

namespace {
// MAX without GROUP BY gives exactly one row, even on a day without orders, when all three columns
// are null. The condition from kMesmaData needs the alias L and the parameter data_abate. That
// constant must stay above this one in the file, as it has to be initialised first.
const QString kSqlLinhaProducao = QStringLiteral(
    "SELECT MAX(LP.UTILIZA_INTEG_API_TARNWICK) AS UTILIZA_INTEG_API_TARNWICK,\n"
    "       MAX(LP.MODO_OPERACAO_INTEGRACAO) AS MODO_OPERACAO_INTEGRACAO,\n"
    "       MAX(LP.ID_LINHA_PRODUCAO) AS ID_LINHA_PRODUCAO\n"
    "  FROM VALTO_PCP.LINHA_PRODUCAO LP\n"
    "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO\n"
    " WHERE O.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL\n"
    "   AND EXISTS (SELECT 1 FROM VALTO_PEC.LOTE_ABATE L\n"
    "                WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND ") + kMesmaData + QStringLiteral(")");
// The left join keeps the order's row when no production line is assigned; the line's columns are
// then null.
const QString kSqlLinhaProducaoOrdemCompra = QStringLiteral(
    "SELECT LP.UTILIZA_INTEG_API_TARNWICK, LP.MODO_OPERACAO_INTEGRACAO, LP.ID_LINHA_PRODUCAO,\n"
    "       O.ID_ORDEM_COMPRA_INTEGRACAO\n"
    "  FROM VALTO_PEC.ORDEM_COMPRA_GADO O\n"
    "  LEFT JOIN VALTO_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO\n"
    " WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado");
} // namespace

// Needs no integration id from LeChaves, because the queries for the day leave out orders without
// one. With the integration off, an empty result comes back and nothing is logged.
TResultado tTarnwickApi::integrarEscalaAbate(const QDate &data_abate, tOperacao operacao) {
    if (!LeChaves(kSqlLinhaProducao, QStringLiteral("data_abate"), data_abate, nullptr)) return {};
    return operacao == tOperacao::tInsere ? enviarEscalaAbate(data_abate) : excluirEscalaAbate(data_abate);
}

// The date serves only to find the production line's switches; the document itself depends on the
// lot id alone.
TResultado tTarnwickApi::integrarPesagensAbate(double id_lote_abate, const QDate &data_abate, tOperacao operacao) {
    if (!LeChaves(kSqlLinhaProducao, QStringLiteral("data_abate"), data_abate, nullptr)) return {};
    return operacao == tOperacao::tInsere ? enviarPesagensAbate(id_lote_abate) : excluirPesagensAbate(id_lote_abate);
}

TResultado tTarnwickApi::integrarRecebimentoGado(double id_ordem_compra_gado, tOperacao operacao) {
    // Passed only so that LeChaves insists on an integration id; the value is not used here, since
    // the documents read it again from the order.
    QVariant integracao;
    if (!LeChaves(kSqlLinhaProducaoOrdemCompra, QStringLiteral("id_ordem_compra_gado"), id_ordem_compra_gado,
                  &integracao))
        return {};
    return operacao == tOperacao::tInsere ? enviarRecebimento(id_ordem_compra_gado)
                                          : excluirRecebimento(id_ordem_compra_gado);
}

// Sends the lots of one day together with their pens. The date in the key is written as
// dd/MM/yyyy, the form that resolverIntegracao parses.
TResultado tTarnwickApi::enviarEscalaAbate(const QDate &data) {
    return Executa(QStringLiteral("EscalaAbate"), "PUT", kRotuloEnviarEscala,
                   data.toString(QStringLiteral("dd/MM/yyyy")), [&] {
        // Continues a SELECT list, hence the leading blanks and the alias L that kMesmaData
        // expects.
        const QString lotes = QStringLiteral(
            "  FROM VALTO_PEC.LOTE_ABATE L\n"
            "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
            " WHERE O.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL AND ") + kMesmaData + QLatin1Char('\n');
        ordered_json doc = ordered_json::object();
        doc["lote_abate"] = lista(
            QStringLiteral("SELECT O.ID_ORDEM_COMPRA_INTEGRACAO, L.ID_LOTE_ABATE, L.DATA_ABATE AS DATA, L.SEQUENCIA,\n"
                           "       L.NUMERO_LOTE, L.ID_ORDEM_COMPRA_GADO, L.INTEGRAL, L.SITUACAO AS SITUACAO_LOTE,\n"
                           "       L.RASTREADO, L.HABILITADO_UE, L.QTDE_GRAXA_BOI, L.QTDE_GRAXA_VACA,\n"
                           "       L.DATA_FECHAMENTO, L.USUARIO_FECHAMENTO\n") +
                lotes + QStringLiteral(" ORDER BY L.ID_LOTE_ABATE"),
            QStringLiteral("data_abate"), data);
        // Repeats the filter of the lots, so each pen sent belongs to a lot in the list above.
        doc["lote_abate_curral"] = lista(
            QStringLiteral("SELECT C.ID_LOTE_ABATE_CURRAL, C.ID_LOTE_ABATE, C.ID_ITEM_RECEBIMENTO_GADO,\n"
                           "       C.CURRAL AS NUMERO_CURRAL, C.QUANTIDADE, C.QUANTIDADE_MORTO,\n"
                           "       C.QUANTIDADE_REJEITADO, C.QUANTIDADE_EMERGENCIA, C.SITUACAO\n"
                           "  FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
                           "  JOIN VALTO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
                           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
                           " WHERE O.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL AND ") +
                kMesmaData + QStringLiteral("\n ORDER BY C.ID_LOTE_ABATE_CURRAL"),
            QStringLiteral("data_abate"), data);
        return doc;
    });
}

TResultado tTarnwickApi::excluirEscalaAbate(const QDate &data) {
    return Executa(QStringLiteral("EscalaAbate"), "POST", kRotuloExcluirEscala,
                   data.toString(QStringLiteral("dd/MM/yyyy")), [&] {
        ordered_json doc = ordered_json::object();
        // Written by hand in the format DadosParaListaJSON gives to dates, with 00:00:00 as the
        // time.
        doc["data_abate"] = QDateTime(data, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        return doc;
    });
}

// Sends one lot with its carcass weighings. The key is the lot id as text, from which the attempt
// can be repeated.
TResultado tTarnwickApi::enviarPesagensAbate(double id_lote_abate) {
    return Executa(QStringLiteral("PesagemAbate"), "PUT", kRotuloEnviarPesagens, textoDecimal(id_lote_abate), [&] {
        const QString p = QStringLiteral("id_lote_abate");
        ordered_json doc = ordered_json::object();
        // lista gives an array of rows, so "cnpj" is a list holding an object with the key "cnpj",
        // not a plain text.
        doc["cnpj"] = lista(kSqlCnpj + QStringLiteral(
                                "  JOIN VALTO_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO\n"
                                " WHERE L.ID_LOTE_ABATE = :id_lote_abate"),
                            p, id_lote_abate);
        // Comes out as [] when the order has no integration id; the weighings below are chosen by
        // the lot alone.
        doc["lote_abate"] = lista(
            QStringLiteral("SELECT O.ID_ORDEM_COMPRA_INTEGRACAO, L.ID_LOTE_ABATE, L.DATA_ENCERRAMENTO,\n"
                           "       L.USUARIO_ENCERRAMENTO\n"
                           "  FROM VALTO_PEC.LOTE_ABATE L\n"
                           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
                           " WHERE L.ID_LOTE_ABATE = :id_lote_abate AND O.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL"),
            p, id_lote_abate);
        doc["carcaca_pesagem"] = lista(
            QStringLiteral("SELECT ID_CARCACA_PESAGEM, ID_CLASSIFICACAO_PESAGEM, CARCACA1, CARCACA2, PESO1, PESO2,\n"
                           "       ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_LOTE_ABATE, ID_ESPECIE_GADO,\n"
                           "       ID_TIPIFICACAO_CARCACA, ID_ENDERECO_ALMOXARIFADO, ORIGEM, MODIFICADO, TARA,\n"
                           "       ID_OCORRENCIA_ABATE, NOME_TERMINAL\n"
                           "  FROM VALTO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :id_lote_abate\n"
                           " ORDER BY ID_CARCACA_PESAGEM"),
            p, id_lote_abate);
        return doc;
    });
}

TResultado tTarnwickApi::excluirPesagensAbate(double id_lote_abate) {
    return Executa(QStringLiteral("PesagemAbate"), "POST", kRotuloExcluirPesagens, textoDecimal(id_lote_abate), [&] {
        ordered_json doc = ordered_json::object();
        // numero turns the double 15.0 into the integer 15 in the document.
        doc["id_lote_abate"] = numero(id_lote_abate);
        return doc;
    });
}

// Gathers everything recorded for one order's receipts. All the queries use the same parameter,
// the order id, and reach their rows through it.
TResultado tTarnwickApi::enviarRecebimento(double id_ordem_compra_gado) {
    return Executa(QStringLiteral("Recebimento"), "PUT", kRotuloEnviarRecebimento, textoDecimal(id_ordem_compra_gado),
                   [&] {
        const QString p = QStringLiteral("id_ordem_compra_gado");
        // Shared as a subselect by the items and the pens, so both cover the same receipts as the
        // "recebimento" list.
        const QString recebimentos = QStringLiteral(
            "SELECT R.ID_RECEBIMENTO_GADO FROM VALTO_PEC.RECEBIMENTO_GADO R\n"
            " WHERE R.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado");
        ordered_json doc = ordered_json::object();
        doc["cnpj"] = lista(kSqlCnpj + QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"), p,
                            id_ordem_compra_gado);
        doc["recebimento"] = lista(
            QStringLiteral("SELECT R.ID_RECEBIMENTO_GADO, R.DATA_EMISSAO, R.CONFERENTE, R.ID_PROPRIEDADE_RURAL,\n"
                           "       R.ID_ORDEM_COMPRA_GADO, O.ID_ENTIDADE_PROPRIETARIO, R.OBSERVACAO, R.ID_PESAGEM_GADO,\n"
                           "       R.MEIO_TRANSPORTE, R.PECUARISTA_PRINCIPAL, R.KM_RECEBIMENTO, R.KM_NEGOCIADO,\n"
                           "       R.DATA_EMBARQUE, R.DATA_CHEGADA, R.PLACA_CAMINHAO, R.VALOR_FRETE,\n"
                           "       R.KM_NEGOCIADO_TERRA, R.TEMPO_VIAGEM, R.CABECAS_NEGOCIADA, R.UF_PLACA,\n"
                           "       R.USUARIO_FECHAMENTO, R.DATA_FECHAMENTO, O.ID_ORDEM_COMPRA_INTEGRACAO, O.DATA_ABATE\n"
                           "  FROM VALTO_PEC.RECEBIMENTO_GADO R\n"
                           "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO\n"
                           " WHERE R.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado\n"
                           " ORDER BY R.ID_RECEBIMENTO_GADO"),
            p, id_ordem_compra_gado);
        doc["recebimento_item"] = lista(
            QStringLiteral("SELECT I.ID_ITEM_RECEBIMENTO_GADO, I.ID_ESPECIE_GADO, I.ID_RECEBIMENTO_GADO, I.QUANTIDADE,\n"
                           "       I.ID_RACA\n"
                           "  FROM VALTO_PEC.ITEM_RECEBIMENTO_GADO I\n"
                           " WHERE I.ID_RECEBIMENTO_GADO IN (") + recebimentos +
                QStringLiteral(")\n ORDER BY I.ID_ITEM_RECEBIMENTO_GADO"),
            p, id_ordem_compra_gado);
        // Pens are reached through the receipt item and not through the lot, so only those holding
        // animals of this order's receipts are sent.
        doc["recebimento_curral"] = lista(
            QStringLiteral("SELECT C.ID_LOTE_ABATE_CURRAL, C.ID_LOTE_ABATE, C.QUANTIDADE, C.CURRAL AS NUMERO_CURRAL,\n"
                           "       C.OBSERVACAO, C.ID_ITEM_RECEBIMENTO_GADO, C.SITUACAO, C.QUANTIDADE_MORTO,\n"
                           "       C.QUANTIDADE_REJEITADO, C.RASTREADO, C.QUANTIDADE_EMERGENCIA\n"
                           "  FROM VALTO_PEC.LOTE_ABATE_CURRAL C\n"
                           "  JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
                           " WHERE I.ID_RECEBIMENTO_GADO IN (") + recebimentos +
                QStringLiteral(")\n ORDER BY C.ID_LOTE_ABATE_CURRAL"),
            p, id_ordem_compra_gado);
        // P.* sends every column of a kind that DadosParaListaJSON knows, so a column added to the
        // table enters the document by itself. The two lists of producer invoices below work in
        // the same way.
        doc["recebimento_pesagens"] = lista(
            QStringLiteral("SELECT P.* FROM VALTO_PEC.PESAGEM_GADO P\n"
                           " WHERE P.ID_PESAGEM_GADO IN (SELECT R.ID_PESAGEM_GADO FROM VALTO_PEC.RECEBIMENTO_GADO R\n"
                           "                              WHERE R.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado)\n"
                           " ORDER BY P.ID_PESAGEM_GADO"),
            p, id_ordem_compra_gado);
        doc["recebimento_npr"] = lista(
            QStringLiteral("SELECT N.* FROM VALTO_PEC.NOTA_FISCAL_PRODUTOR N\n"
                           " WHERE N.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado ORDER BY N.ID_NOTA_FISCAL_PRODUTOR"),
            p, id_ordem_compra_gado);
        // The items carry no order id in this query; they are found through their invoice.
        doc["recebimento_npr_item"] = lista(
            QStringLiteral("SELECT T.* FROM VALTO_PEC.ITEM_NOTA_FISCAL_PRODUTOR T\n"
                           "  JOIN VALTO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_NOTA_FISCAL_PRODUTOR = T.ID_NOTA_FISCAL_PRODUTOR\n"
                           " WHERE N.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado\n"
                           " ORDER BY T.ID_ITEM_NOTA_FISCAL_PRODUTOR"),
            p, id_ordem_compra_gado);
        return doc;
    });
}

TResultado tTarnwickApi::excluirRecebimento(double id_ordem_compra_gado) {
    return Executa(QStringLiteral("Recebimento"), "POST", kRotuloExcluirRecebimento,
                   textoDecimal(id_ordem_compra_gado), [&] {
        // The document carries the integration id under the name id_ordem_compra_gado, while the
        // log key is our own order id. That way a repeat can look up the integration id again.
        const QVariant v = sessionDatabase().scalar(
            QStringLiteral("SELECT ID_ORDEM_COMPRA_INTEGRACAO FROM VALTO_PEC.ORDEM_COMPRA_GADO\n"
                           " WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
            {{QStringLiteral("id_ordem_compra_gado"), id_ordem_compra_gado}});
        bool ok = false;
        const double id = v.toString().trimmed().toDouble(&ok);
        ordered_json doc = ordered_json::object();
        // An empty or non-numeric integration id is sent as 0.
        doc["id_ordem_compra_gado"] = ok ? numero(id) : ordered_json(0);
        return doc;
    });
}

// Repeats a logged attempt online, whatever the line's switches say, since LeChaves is not called.
// The stored JSON is not sent again: the document is built anew from the present data. An unknown
// log id gives an empty result.
TResultado tTarnwickApi::resolverIntegracao(double id_log) {
    const db::Result log = sessionDatabase().exec(
        QStringLiteral("SELECT L.IDENTIFICADOR, A.NOME AS NOMEAPI, COALESCE(L.CHAVE_CARACTER, L.CHAVE) AS CHAVE,\n"
                       "       L.ID_TARNWICKAPI_CONTINGENCIA\n"
                       "  FROM VALTO_MAT.INTEGRACAO_LOG L\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
                       " WHERE L.ID_INTEGRACAO_LOG = :id_integracao_log"),
        {{QStringLiteral("id_integracao_log"), id_log}});
    if (log.rowCount() == 0) return {};
    // The new log entry stays tied to the contingency of the original attempt, even if that one
    // has ended meanwhile.
    FidTarnwickAPIContingencia = log.value(0, QStringLiteral("ID_TARNWICKAPI_CONTINGENCIA"));
    FModoOperacao = tModoOperacao::tonline;
    FResolve = true;
    // Resets FResolve on every way out, including the Error Executa throws on a refusal; otherwise
    // the next ordinary send would be logged as resolved.
    struct Volta {
        bool &f;
        ~Volta() { f = false; }
    } volta{FResolve};

    // The log is shared with other APIs, whose entries are not handled here.
    if (log.value(0, QStringLiteral("NOMEAPI")).toString().toUpper() != QLatin1String("TARNWICKAPI")) return {};
    const QString rotulo = log.value(0, QStringLiteral("IDENTIFICADOR")).toString();
    const QString chave = log.value(0, QStringLiteral("CHAVE")).toString().trimmed();
    // The key is converted only when the chosen label calls for it, so a date key is not tried as
    // a number or the other way round.
    auto data = [&] {
        const QDate d = QDate::fromString(chave, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) throw Error(QStringLiteral("Chave \"%1\" do registro de integração não é uma data.").arg(chave));
        return d;
    };
    auto numeroChave = [&] {
        bool ok = false;
        QString t = chave;
        // A comma marks the decimal place and makes points thousands separators: "1.234,5" becomes
        // "1234.5". Without a comma the point is the decimal sign, as textoDecimal writes it, and
        // the text is read unchanged.
        const double v = (t.contains(QLatin1Char(',')) ? t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')) : t).toDouble(&ok);
        if (!ok) throw Error(QStringLiteral("Chave \"%1\" do registro de integração não é um número.").arg(chave));
        return v;
    };
    if (rotulo == kRotuloEnviarEscala) return enviarEscalaAbate(data());
    if (rotulo == kRotuloExcluirEscala) return excluirEscalaAbate(data());
    if (rotulo == kRotuloEnviarPesagens) return enviarPesagensAbate(numeroChave());
    if (rotulo == kRotuloExcluirPesagens) return excluirPesagensAbate(numeroChave());
    if (rotulo == kRotuloEnviarRecebimento) return enviarRecebimento(numeroChave());
    if (rotulo == kRotuloExcluirRecebimento) return excluirRecebimento(numeroChave());
    // A label that matches none of the six sends nothing.
    return {};
}

} // namespace valto::integrations
