/*
 * Talks JSON to a farm-monitoring web service: requests or reads a farm's monitoring, looks up
 * ranchers and farms, and registers or edits ranchers, farms, links, files, GTAs and invoices. An
 * operation takes a token from autenticacao, lets BuscaRecurso find its resource, then sends
 * through executarRequisicao or the multipart variant, both ending in troca. BuscaRecurso keeps
 * address and resource id in members that the login overwrites too, so it has to run again between
 * login and request. Log rows are written against that resource id.
 */
#include "niceplanet_api.h"

#include "framework/core/session.h"
#include "framework/core/settings.h"
#include "framework/core/sqlroutines.h"
#include "http_settings.h"
#include "platform/db/database.h"
#include "platform/http/http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

namespace valto::integrations {
namespace {

using json = nlohmann::ordered_json;

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
// Outcomes written to the log. The login and the lookups record a failure as kFalhaNaExecucao,
// obterMonitoramento and registra as kFalha, so a search for failed exchanges has to cover both
// texts.
const QString kExecutada = QStringLiteral("Executada");
const QString kFalha = QStringLiteral("Falha");
const QString kFalhaNaExecucao = QStringLiteral("Falha na Execução");
// Has to stay in upper case: the queries compare it with UPPER(...) of the stored name.
const QString kNomeApi = QStringLiteral("SMGEO");

// C is the API chosen in the order parameters and A the one that owns the resources. A principal
// of 0 or NULL means that C is its own: with id 7 and principal 0, NULLIF gives NULL and COALESCE
// falls back to 7; with principal 3 the resources of API 3 are used. If a name occurs twice, the
// lowest resource id wins.
const QString kSqlBuscaRecurso = QStringLiteral(
    "SELECT R.ID_INTEGRACAO_RECURSO, A.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
    "  FROM VALTO_MAT.INTEGRACAO_API C\n"
    "  JOIN VALTO_MAT.INTEGRACAO_API A\n"
    "    ON A.ID_INTEGRACAO_API = COALESCE(NULLIF(C.ID_INTEGRACAO_API_PRINCIPAL, 0), C.ID_INTEGRACAO_API)\n"
    "  JOIN VALTO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\n"
    " WHERE C.ID_INTEGRACAO_API = (SELECT MIN(P.NICEPLANET_ID_API) FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO P)\n"
    "   AND UPPER(TRIM(R.NOME_RECURSO)) = UPPER(TRIM(:NOME_RECURSO))\n"
    " ORDER BY R.ID_INTEGRACAO_RECURSO\n"
    " LIMIT 1");

// A JSON value as the service's text: null and absent are empty.
QString texto(const json &obj, const char *membro) {
    // Also covers a reply that could not be parsed and an array, so callers may ask for a member
    // without testing the document first.
    if (!obj.is_object() || !obj.contains(membro)) return {};
    const json &v = obj[membro];
    if (v.is_null()) return {};
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    // Booleans become "True" and "False", and it is these words that end up in text columns such
    // as COMERCIALIZACAO.
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A whole number sent with a fraction loses it, so 12.0 reads "12" and compares equal to
        // an id sent as 12. The limit lies just under 2^53, up to which a double holds every
        // integer exactly; larger values and real fractions are printed with 15 significant
        // digits, so 1.5 stays "1.5".
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    // Integers come out as their digits; an object or array comes out as its JSON text.
    return QString::fromStdString(v.dump());
}

// A date member read as a date-time: the service's "yyyy-mm-dd hh:mm:ss", ISO or Brazilian.
QDateTime dataVariante(const json &obj, const char *membro) {
    const QString t = texto(obj, membro).trimmed();
    if (t.isEmpty()) return {};
    // Longer formats stand before their shorter forms because the text is cut to the length of the
    // format: tried first, "yyyy-MM-dd" would accept "2024-03-05 10:20:30" and lose the time. The
    // cut also drops a trailing fraction of a second or zone mark, so the clock time is taken as
    // written.
    for (const char *f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t.left(QString::fromLatin1(f).size()), QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    // Last resort for ISO forms that the list does not match; a zone in the text is honoured here
    // by converting to local time.
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    return iso.isValid() ? iso.toLocalTime() : QDateTime();
}

// With exceptions turned off, text that is not JSON gives a discarded value, for which is_object
// and is_array are both false. Callers therefore test the type and need no catch for a malformed
// reply.
json analisa(const QString &texto) { return json::parse(texto.toStdString(), nullptr, false); }

// The login reply as it may be logged: the token's member and any value that
// carries the token are masked on the parsed document, so no escaping of the
// service's text ("\/", "\u0041") can let it through.
QString semToken(json doc, const QString &token) {
    // The token must not be empty: find would match an empty text in every string and mask the
    // whole reply. The document is a copy, so the caller's reply keeps its values.
    const std::string segredo = token.toStdString();
    const std::function<void(json &)> mascara = [&](json &v) {
        if (v.is_string()) {
            // A string that merely contains the token is replaced whole, for example a message
            // that quotes it.
            if (v.get<std::string>().find(segredo) != std::string::npos) v = "***";
        } else if (v.is_structured()) {
            for (json &filho : v) mascara(filho);
        }
    };
    mascara(doc);
    // The member is masked by name as well, because texto also accepts a token sent as a number
    // and the string test above would pass over that one.
    if (doc.is_object() && doc.contains("X-Token")) doc["X-Token"] = "***";
    // With the replace handler, bytes that are not valid UTF-8 are substituted; the default
    // handler would throw and the login could not be logged.
    return QString::fromStdString(doc.dump(-1, ' ', false, json::error_handler_t::replace));
}

QVariant numeroId(const QString &id, const char *nome) {
    // An empty id is refused like any other non-number. A caller without a farm has to pass "0",
    // the value the offline queries test for.
    bool ok = false;
    const double v = id.trimmed().toDouble(&ok);
    if (!ok) throw Error(QStringLiteral("O valor \"%1\" de %2 não é um número.").arg(id, QLatin1String(nome)));
    return v;
}

// Service ids go out as numbers when they are whole numbers, as the service keeps them.
json idServico(const QString &id) {
    // "123" goes out as 123 and "12A" as the string "12A". Leading zeros are lost, so "007" goes
    // out as 7.
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    return ok ? json(n) : json(id.toStdString());
}

} // namespace

QString DescricaoSolicitacao(const QString &codigo) {
    // The same words as the CASE in colunasMonitoramento. An unknown code gives an empty text,
    // which textoOuNulo stores as NULL.
    if (codigo == QLatin1String("0")) return QStringLiteral("Em Aberto");
    if (codigo == QLatin1String("1")) return QStringLiteral("Em Análise");
    if (codigo == QLatin1String("2")) return QStringLiteral("Respondida");
    if (codigo == QLatin1String("3")) return QStringLiteral("Dados Insuficientes");
    return {};
}

QString DescricaoMonitoramento(const QString &codigo) {
    if (codigo == QLatin1String("0")) return QStringLiteral("Em Aberto");
    if (codigo == QLatin1String("1")) return QStringLiteral("Liberado");
    if (codigo == QLatin1String("2")) return QStringLiteral("Alerta");
    if (codigo == QLatin1String("3")) return QStringLiteral("Bloqueado");
    return {};
}

QDateTime ConverteDataHora(const QString &entrada) {
    const QString t = entrada.trimmed();
    if (t.isEmpty()) return {};
    // Rearranges by position without looking at the separators: "2024-03-05 10:20:30" gives "05",
    // "03", "2024" and " 10:20:30", joined to "05/03/2024 10:20:30". Characters after the seconds
    // are cut. A "T" between date and time survives the move and matches no format, so that text
    // gives an invalid date here, whereas dataVariante reads it.
    const QString br = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4) + t.mid(10, 9);
    for (const char *f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(br, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

// Id 0 selects the API by its name, so host and credentials are filled before a resource has been
// looked up.
tNicePlanetAPI::tNicePlanetAPI(AvisoMonitoramento avisos) : avisos_(std::move(avisos)) { CarregaDadosAPI(0); }

void tNicePlanetAPI::CarregaDadosAPI(qlonglong id) {
    db::Database &d = sessionDatabase();
    const db::Result api =
        id == 0 ? d.exec(QStringLiteral("SELECT URL, USUARIO, ") + colunaSenhaApi() +
                             QStringLiteral(", DOMINIO FROM VALTO_MAT.INTEGRACAO_API\n"
                                            " WHERE UPPER(TRIM(NOME)) = :nome ORDER BY ID_INTEGRACAO_API LIMIT 1"),
                         {{QStringLiteral("nome"), kNomeApi}, {QStringLiteral("senha_role"), senhaRole()}})
                : d.exec(QStringLiteral("SELECT URL, USUARIO, ") + colunaSenhaApi() +
                             QStringLiteral(", DOMINIO FROM VALTO_MAT.INTEGRACAO_API\n"
                                            " WHERE ID_INTEGRACAO_API = :id"),
                         {{QStringLiteral("id"), double(id)}, {QStringLiteral("senha_role"), senhaRole()}});
    // Without a row the previous host and credentials stay in place.
    if (api.rowCount() == 0) return;
    FHost = api.value(0, QStringLiteral("URL")).toString();
    const int primeiro = FHost.indexOf(QLatin1Char(':'));
    const int segundo = primeiro < 0 ? -1 : FHost.indexOf(QLatin1Char(':'), primeiro + 1);
    FPorta = segundo < 0 ? QString() : FHost.mid(segundo + 1);
    FUsuario = api.value(0, QStringLiteral("USUARIO")).toString();
    FSenha = api.value(0, QStringLiteral("SENHA")).toString();
    FDominio = api.value(0, QStringLiteral("DOMINIO")).toString();
}

// Finds the named resource and makes it the current one for the next request and log row. A
// missing resource raises when the API itself is registered, since that is a gap in the setup;
// when not even the API exists the method returns false.
bool tNicePlanetAPI::BuscaRecurso(const QString &nome) {
    db::Database &d = sessionDatabase();
    const db::Result r = d.exec(kSqlBuscaRecurso, {{QStringLiteral("NOME_RECURSO"), nome}});
    if (r.rowCount() > 0) {
        CarregaDadosAPI(r.value(0, QStringLiteral("ID_INTEGRACAO_API")).toString().toLongLong());
        FServicoIdRecurso = r.value(0, QStringLiteral("ID_INTEGRACAO_RECURSO")).toString().toLongLong();
        FServico = r.value(0, QStringLiteral("STORED_PROCEDURE")).toString();
        FServicoHost = FHost + FServico;
        return true;
    }
    FServico.clear();
    const bool apiExiste = d.scalar(QStringLiteral("SELECT COUNT(*) FROM VALTO_MAT.INTEGRACAO_API"
                                                   " WHERE UPPER(NOME) = :nome"),
                                    {{QStringLiteral("nome"), kNomeApi}})
                               .toLongLong() > 0;
    if (apiExiste)
        throw Error(QStringLiteral("Recurso ") + nome +
                    QStringLiteral(" não parametrizado na TarnwickAPI! Por farvor verifique"));
    return false;
}

tNicePlanetAPI::Resposta tNicePlanetAPI::executarRequisicao(const QString &url, const QString &corpo, tMetodo metodo,
                                                            const QString &token) {
    return troca(url, metodo == tMetodo::GET ? QByteArray() : corpo.toUtf8(), "application/json", metodo, token);
}

// The one place where requests leave. An HTTP error status and a transport failure do not raise;
// both come back as falhou with a message, so every caller has to test falhou before it trusts the
// text. Other exceptions pass through.
tNicePlanetAPI::Resposta tNicePlanetAPI::troca(const QString &url, const QByteArray &corpo, const QByteArray &tipo,
                                               tMetodo metodo, const QString &token) {
    http::Request req;
    req.method = metodo == tMetodo::POST ? "POST" : metodo == tMetodo::PUT ? "PUT" : "GET";
    req.url = url;
    req.headers = {{"Content-Type", tipo}};
    // The login has no token yet and goes without the header.
    if (!token.isEmpty()) req.headers.emplace_back("X-Token", token.toUtf8());
    if (metodo != tMetodo::GET) req.body = corpo;
    applyInstallationSettings(req);
    Resposta r;
    auto falha = [&](const QString &mensagem) {
        r.falhou = true;
        r.mensagem = mensagem;
        json j = json::object();
        j["status"] = "error";
        j["message"] = mensagem.toStdString();
        return QString::fromStdString(j.dump());
    };
    try {
        const http::Response resp = http::send(req);
        r.texto = QString::fromUtf8(resp.body);
        if (!resp.success()) {
            // An error status fails the step: its body is not an answer, though it is kept for the log.
            const json j = analisa(r.texto);
            // The service's own message is preferred. A body that is not a JSON object, or has no
            // message, gives an empty text and so the sentence with the status number.
            QString mensagem = http::excerpt(texto(j, "message"));
            if (mensagem.isEmpty())
                mensagem = QStringLiteral("O serviço de monitoramento respondeu com o erro HTTP %1.").arg(resp.status);
            falha(mensagem);
        }
    } catch (const http::TransportError &e) {
        r.texto = falha(e.message());
    }
    return r;
}

void tNicePlanetAPI::GravaLogIntegracao(const QString &chave, const QString &identificador, const QString &jsonEnvio,
                                        const QString &jsonRetorno, const QString &mensagem,
                                        const QString &situacao) {
    // The row belongs to the resource of the latest successful BuscaRecurso, so an exchange must
    // be logged before the next one is looked up. InsereLog takes the identifier before the key,
    // the reverse of this method's parameters.
    dm_.InsereLog(double(FServicoIdRecurso), identificador, chave, situacao, jsonEnvio, jsonRetorno, mensagem);
}

// Logs in and returns the token, or an empty token with the reason in smessage; a resource missing
// from the setup raises. The exchange is logged here, so callers need no row of their own for a
// successful login. Afterwards the current resource is the login's, and the caller has to call
// BuscaRecurso for its own.
TAutenticacao tNicePlanetAPI::autenticacao(const QString &chave, const QString &prefixo) {
    TAutenticacao a;
    BuscaRecurso(QStringLiteral("autenticacao"));
    json doc = json::object();
    doc["email"] = FUsuario.toStdString();
    doc["senha"] = FSenha.toStdString();
    doc["dominio"] = FDominio.toStdString();
    const Resposta resp = executarRequisicao(FServicoHost, QString::fromStdString(doc.dump()), tMetodo::POST, {});
    // The password is taken out after the request and before the body is turned into text again,
    // because jsonEnviado goes to the log and back to the callers.
    doc.erase("senha");
    a.jsonEnviado = QString::fromStdString(doc.dump());

    const json reply = analisa(resp.texto);
    // An error status never yields a token, even if its body has the member.
    const QString token = resp.falhou ? QString() : texto(reply, "X-Token");
    QString situacao;
    if (!token.isEmpty()) {
        a.status = QStringLiteral("Autenticado");
        a.token = token;
        situacao = kExecutada;
    } else {
        a.smessage = resp.falhou ? resp.mensagem : texto(reply, "message");
        situacao = kFalhaNaExecucao;
    }
    // Masking needs a token to look for, so a reply without one is kept as it came.
    a.jsonRetorno = token.isEmpty() ? resp.texto : semToken(reply, token);
    // the log table takes no row without a resource
    if (FServicoIdRecurso != 0)
        GravaLogIntegracao(prefixo + QLatin1Char(' ') + chave, prefixo + QStringLiteral(" - ") + chave,
                           a.jsonEnviado, a.jsonRetorno, a.smessage, situacao);
    return a;
}

TPecuarista tNicePlanetAPI::listarPecuaristaOffline(const QString &id_ordem_compra_gado,
                                                     const QString &id_propriedade_rural) {
    // Reads the rancher's service id from the local tables, with no call to the service. With farm
    // 15 the CAST condition shuts the second branch and the farm's rancher is the one candidate;
    // with farm 0 the order's owner is used. No row leaves the id empty and puts the reason in
    // status.
    const db::Result r = sessionDatabase().exec(
        // A farm given rules out the order's: a request for a receiving farm names that farm's rancher.
        QStringLiteral("SELECT P.ID_INTEGRACAO::text AS ID_INTEGRACAO, 1 AS ORDEM FROM VALTO_PEC.PECUARISTA P\n"
                       "  JOIN VALTO_PEC.PROPRIEDADE_RURAL R ON R.ID_ENTIDADE = P.ID_ENTIDADE\n"
                       " WHERE R.ID_PROPRIEDADE_RURAL = :id_propriedade_rural AND P.ID_INTEGRACAO IS NOT NULL\n"
                       "UNION ALL\n"
                       "SELECT P.ID_INTEGRACAO::text, 2 FROM VALTO_PEC.PECUARISTA P\n"
                       "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ENTIDADE_PROPRIETARIO = P.ID_ENTIDADE\n"
                       " WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado AND P.ID_INTEGRACAO IS NOT NULL\n"
                       "   AND CAST(:id_propriedade_rural AS numeric) = 0\n"
                       " ORDER BY 2 LIMIT 1"),
        {{QStringLiteral("id_ordem_compra_gado"), numeroId(id_ordem_compra_gado, "id_ordem_compra_gado")},
         {QStringLiteral("id_propriedade_rural"), numeroId(id_propriedade_rural, "id_propriedade_rural")}});
    TPecuarista p;
    if (r.rowCount() == 0) {
        p.status = QStringLiteral("Pecuarista não encontrado para este domínio!");
        return p;
    }
    p.idPecuarista = r.value(0, 0).toString();
    return p;
}

TPropriedade tNicePlanetAPI::listarPropriedadeOffline(const QString &id_ordem_compra_gado,
                                                       const QString &id_propriedade_rural) {
    // Works like the rancher's query: a given farm is looked up alone, and farm 0 leads to the
    // farm of the order. Farms without a service code are left out, so a known farm that was never
    // linked to the service counts as not found.
    const db::Result r = sessionDatabase().exec(
        // The order's own farm only when no farm is given.
        QStringLiteral("SELECT R.CODIGO_FAZENDA_INTEGRACAO, R.ID_INTEGRACAO_VINCULO, 1 AS ORDEM\n"
                       "  FROM VALTO_PEC.PROPRIEDADE_RURAL R\n"
                       " WHERE R.ID_PROPRIEDADE_RURAL = :id_propriedade_rural AND R.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL\n"
                       "UNION ALL\n"
                       "SELECT R.CODIGO_FAZENDA_INTEGRACAO, R.ID_INTEGRACAO_VINCULO, 2 FROM VALTO_PEC.PROPRIEDADE_RURAL R\n"
                       "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL\n"
                       " WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado AND R.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL\n"
                       "   AND CAST(:id_propriedade_rural AS numeric) = 0\n"
                       " ORDER BY 3 LIMIT 1"),
        {{QStringLiteral("id_ordem_compra_gado"), numeroId(id_ordem_compra_gado, "id_ordem_compra_gado")},
         {QStringLiteral("id_propriedade_rural"), numeroId(id_propriedade_rural, "id_propriedade_rural")}});
    TPropriedade p;
    if (r.rowCount() == 0) {
        p.status = QStringLiteral("Propriedade Rural não encontrado para este domínio!");
    } else {
        p.idPropriedade = r.value(0, 0).toString();
        p.idVinculo = r.value(0, 1).toString();
    }
    // The rancher is read even when the farm was not found; callers test the two ids separately.
    p.pecuarista = listarPecuaristaOffline(id_ordem_compra_gado, id_propriedade_rural);
    return p;
}

// An empty idSolicitacao submits a new request; otherwise the state and the answer of that request
// are read. Failures derived from std::exception do not leave the method: they come back in
// smessage and status_servico with status_monitoramento "0". Success and failure both end in the
// log row at the bottom.
TMonitoramento tNicePlanetAPI::obterMonitoramento(const QString &car, const QString &unidade_origem,
                                                  const QString &id_ordem_compra_gado, const QString &idSolicitacao,
                                                  bool exibirMensagem, const QString &prioridade,
                                                  const QString &observacao, const QString &id_propriedade_rural) {
    TMonitoramento m;
    const bool nova = idSolicitacao.trimmed().isEmpty();
    QString envio, retorno, mensagem, situacao;
    try {
        if (car.trimmed().isEmpty()) throw Error(QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"));
        const TAutenticacao auth = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (auth.token.isEmpty()) {
            // The login's texts stand in for the request that was never sent, so the final log row
            // shows why it stopped.
            envio = auth.jsonEnviado;
            retorno = auth.jsonRetorno;
            throw Error(auth.smessage);
        }
        if (nova) {
            TPropriedade prop;
            try {
                prop = listarPropriedadeOffline(id_ordem_compra_gado, id_propriedade_rural);
            } catch (...) {
                envio = prop.jsonEnvio;
                retorno = prop.jsonRetorno;
                throw;
            }
            // Both ids are needed to file a request, and either one missing ends it before
            // anything is posted. The farm's status already holds the reason; the rancher's case
            // gets a message with the CAR.
            if (prop.idPropriedade.isEmpty()) throw Error(prop.status);
            if (prop.pecuarista.idPecuarista.isEmpty())
                throw Error(QStringLiteral("Vínculo não localizado para a propriedade CAR ") + car);
            BuscaRecurso(QStringLiteral("solicitacao"));
            json doc = json::object();
            doc["pecuarista"] = idServico(prop.pecuarista.idPecuarista);
            doc["propriedade"] = idServico(prop.idPropriedade);
            doc["unidade_origem"] = unidade_origem.toStdString();
            doc["prioridade"] = prioridade.toStdString();
            doc["observacoes"] = observacao.toStdString();
            // Set before sending, so that a failed exchange is logged together with what was sent.
            envio = QString::fromStdString(doc.dump());
            const Resposta resp = executarRequisicao(FServicoHost, envio, tMetodo::POST, auth.token);
            retorno = resp.texto;
            // the fallback object has no "error": a failed POST must not pass as accepted
            if (resp.falhou) throw Error(resp.mensagem);
            const json reply = analisa(retorno);
            if (!reply.is_object())
                throw Error(QStringLiteral("A resposta do serviço de monitoramento à solicitação não é um objeto JSON."));
            // The flag counts when it is the JSON value true; a text or number in "error" does not
            // reject the reply.
            if (reply.contains("error") && reply["error"].is_boolean() && reply["error"].get<bool>()) {
                m.smessage = texto(reply, "message");
                throw Error(m.smessage);
            }
            m.status_solicitacao = texto(reply, "status_solicitacao");
            m.idSolicitacao = texto(reply, "insert_id");
            m.data_solicitacao = ConverteDataHora(texto(reply, "data_solicitacao"));
            m.data_conclusao = ConverteDataHora(texto(reply, "data_conclusao"));
            m.status_servico = texto(reply, "status");
        } else {
            // The id becomes one path segment, so reserved characters are encoded: "12/3" turns
            // into "/12%2F3".
            const QString url = QStringLiteral("/") + QString::fromLatin1(QUrl::toPercentEncoding(idSolicitacao));
            envio = QStringLiteral("idSolicitacao: ") + idSolicitacao;
            // Fetches one resource for this request id and insists on a JSON list. It stores the
            // reply in retorno before checking it, so the catch block below logs the text that
            // caused the failure.
            auto lista = [&](const char *recurso) {
                BuscaRecurso(QString::fromLatin1(recurso));
                const Resposta resp = executarRequisicao(FServicoHost + url, {}, tMetodo::GET, auth.token);
                retorno = resp.texto;
                if (resp.falhou) throw Error(resp.mensagem);
                json j = analisa(retorno);
                if (!j.is_array())
                    throw Error(QStringLiteral("A resposta do serviço de monitoramento (%1) não é uma lista JSON.")
                                    .arg(QLatin1String(recurso)));
                return j;
            };
            const json solicitacao = lista("solicitacao_consulta");
            if (solicitacao.empty())
                throw Error(QStringLiteral("Solicitação ") + idSolicitacao + QStringLiteral(" não localizada!"));
            const json &s = solicitacao.at(0);
            m.status_servico = texto(s, "status");
            m.status_solicitacao = texto(s, "status_solicitacao");
            // Needed before the answer is read: when the data were insufficient and no answer
            // exists, this text becomes the failure message. With an answer, its own parecer
            // replaces it below.
            m.parecer = texto(s, "parecer");
            m.data_conclusao = ConverteDataHora(texto(s, "data_conclusao"));
            // Set once the request is known to exist; from here on the final log row is keyed by
            // the request id and no longer by the order.
            m.idSolicitacao = idSolicitacao;
            // The first of the two reads is logged now, because the next lista call changes the
            // current resource and overwrites retorno.
            if (FServicoIdRecurso != 0)
                GravaLogIntegracao(envio, QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado, envio, retorno,
                                   kSucesso, kExecutada);

            const json respostas = lista("monitoramento");
            // No answer yet is treated as a failure, but the status read above survives it. A
            // request in analysis comes back with status_solicitacao "1", status_monitoramento "0"
            // and the message that no monitoring was found.
            if (respostas.empty()) {
                m.status_monitoramento = QStringLiteral("0");
                if (m.status_solicitacao == QLatin1String("3") && !m.parecer.isEmpty()) throw Error(m.parecer);
                throw Error(QStringLiteral("Monitoramento não localizado!"));
            }
            const json &a = respostas.at(0);
            m.status_monitoramento = texto(a, "situacao");
            m.monitoramento = texto(a, "id");
            m.bioma = texto(a, "biomas");
            m.latitude = texto(a, "latitude");
            m.longitude = texto(a, "longitude");
            m.coordenadas_alteradas = texto(a, "coordenadas_alteradas");
            m.tipo_monitoramento = texto(a, "tipo_monitoramento");
            m.data_monitoramento = dataVariante(a, "data_monitoramento");
            m.analista = texto(a, "analista");
            m.anotacoes = texto(a, "anotacoes");
            m.status = texto(a, "status");
            m.latitudeDecimal = texto(a, "latitudeDecimal");
            m.longitudeDecimal = texto(a, "longitudeDecimal");
            m.id_smba = texto(a, "id_smba");
            m.nao_teve_comercializacao = texto(a, "nao_teve_comercializacao");
            m.data_cadastro_partida = dataVariante(a, "data_cadastro_partida");
            m.user_alteracao_partida = texto(a, "user_alteracao_partida");
            m.blockChainHash = texto(a, "blockChainHash");
            m.analise_cartografica_complemento = texto(a, "analise_cartografica_complemento");
            m.analise_cartografica_parecer = texto(a, "analise_cartografica_parecer");
            // JSON parsing already undoes one level of escaping; a backslash still present comes
            // from a doubly escaped address, so "a\/b" is stored as "a/b".
            m.pdf = SubstituiTexto(texto(a, "PDF"), QStringLiteral("\\"), QString());
            m.parecer = texto(a, "parecer");
            m.status_monitoramento_descricao = DescricaoMonitoramento(m.status_monitoramento);
        }
        // A reply without a status counts as an open request.
        if (m.status_solicitacao.isEmpty()) m.status_solicitacao = QStringLiteral("0");
        m.status_solicitacao_descricao = DescricaoSolicitacao(m.status_solicitacao);
        mensagem = kSucesso;
        situacao = kExecutada;
        if (exibirMensagem && avisos_.informacao) avisos_.informacao(kSucesso);
    } catch (const std::exception &e) {
        // Error carries its message as a QString; other standard exceptions offer the text of
        // what(), read as UTF-8.
        const auto *erro = dynamic_cast<const Error *>(&e);
        const QString falha = erro ? erro->message() : QString::fromUtf8(e.what());
        m.status_servico = falha;
        m.status_monitoramento = QStringLiteral("0");
        m.smessage = falha;
        // A request that could not be filed gets code 3 and no id, so gravaSolicitacao stores it
        // as insufficient data with the failure as its message. When an existing request is read,
        // the status already obtained is left alone.
        if (nova) {
            m.status_solicitacao = QStringLiteral("3");
            m.idSolicitacao.clear();
        }
        mensagem = falha;
        situacao = kFalha;
        if (exibirMensagem && avisos_.aviso) avisos_.aviso(falha);
    }
    // For order 50 the key reads "OC 50" as long as no request id is known, then "idSolicitacao: "
    // and the id. Nothing is logged before a resource has been found, since the row needs one.
    if (FServicoIdRecurso != 0)
        GravaLogIntegracao(m.idSolicitacao.isEmpty() ? QStringLiteral("OC ") + id_ordem_compra_gado
                                                     : QStringLiteral("idSolicitacao: ") + m.idSolicitacao,
                           QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado, envio, retorno, mensagem,
                           situacao);
    return m;
}

namespace {

QString objetoErro(const QString &mensagem) {
    // Built through the JSON library so that quotes and line breaks in the message are escaped.
    json j = json::object();
    j["status"] = "error";
    j["message"] = mensagem.toStdString();
    return QString::fromStdString(j.dump());
}

bool erroVerdadeiro(const json &j) {
    return j.is_object() && j.contains("error") && j["error"].is_boolean() && j["error"].get<bool>();
}

// The attached file must be a regular file inside the installation's upload
// folder, reached without links: a document built elsewhere must not send any
// file the module's user can read.
QString arquivoPermitido(const QString &caminho, QString &recusa) {
    // Returns the real path of a permitted file, or an empty text with the reason in recusa. The
    // refusal is written first and cleared at the very end, so each early return already carries
    // it. With no folder configured, no file is accepted.
    const QString pasta = settings::text(QStringLiteral("monitoramento_pasta_arquivos")).trimmed();
    recusa = QStringLiteral("O arquivo \"%1\" não está na pasta de arquivos do monitoramento.").arg(caminho);
    if (pasta.isEmpty() || caminho.trimmed().isEmpty()) return {};
    const QString base = QFileInfo(pasta).canonicalFilePath();
    if (base.isEmpty()) return {};
    // A relative path is taken from the upload folder and an absolute one is kept as it is; both
    // must pass the same tests below.
    const QFileInfo f(QDir(base).absoluteFilePath(caminho));
    if (f.isSymLink() || !f.isFile()) return {};
    const QString real = f.canonicalFilePath();
    // The canonical path has links resolved and the cleaned one does not, so they differ when a
    // directory on the way is a link. The slash after the base matters: with base "/dados/arq",
    // the file "/dados/arq2/x.pdf" shares the prefix but is refused. A path with ".." is cleaned
    // first and fails if it leads out of the folder.
    if (real != QDir::cleanPath(f.absoluteFilePath()) || !real.startsWith(base + QLatin1Char('/'))) return {};
    recusa.clear();
    return real;
}

QByteArray cabecalhoParte(const QByteArray &limite, const QString &nome, const QString &arquivo = {},
                          const QByteArray &tipo = {}) {
    // quotes and line breaks percent-encoded as browsers do: a name can neither end
    // its quoted string nor start a header line of its own
    auto aspas = [](QString t) {
        return t.replace(QLatin1Char('"'), QStringLiteral("%22"))
            .replace(QLatin1Char('\r'), QStringLiteral("%0D"))
            .replace(QLatin1Char('\n'), QStringLiteral("%0A"))
            .toUtf8();
    };
    QByteArray h = "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + aspas(nome) + "\"";
    // A null name means a plain field and leaves out the file name and type; an empty but non-null
    // name would still be written as a file part.
    if (!arquivo.isNull()) h += "; filename=\"" + aspas(arquivo) + "\"\r\nContent-Type: " + tipo;
    return h + "\r\n\r\n";
}

} // namespace

// Drops whatever follows the last closing brace: {"a":1}xyz becomes {"a":1}. Without a brace the
// length is 0 and the result empty, which registra then rejects as not being a JSON object.
QString RecortaJSON(const QString &texto) { return texto.left(UltimaPosicao(texto, QLatin1Char('}'))); }

// Counts from 1 and gives 0 when the character is absent, so the result can serve directly as a
// length.
int UltimaPosicao(const QString &texto, QChar caractere) { return int(texto.lastIndexOf(caractere)) + 1; }

QString JSONErro(const QString &mensagem) {
    json j = json::object();
    j["Erro"] = mensagem.toStdString();
    return QString::fromStdString(j.dump());
}

// Sends the members of a JSON object as form fields and the file named in "file" as an attachment.
// An empty or malformed document and a refused file come back as failures without a request being
// made.
tNicePlanetAPI::Resposta tNicePlanetAPI::executarRequisicaoMultipart(const QString &url, const QString &corpo,
                                                                     tMetodo metodo, const QString &token) {
    Resposta r;
    auto falha = [&](const QString &mensagem) {
        r.falhou = true;
        r.mensagem = mensagem;
        r.texto = objetoErro(mensagem);
        return r;
    };
    if (corpo.trimmed().isEmpty()) return falha(QStringLiteral("JSON de Envio está vazio."));
    const json doc = analisa(corpo);
    if (!doc.is_object()) return falha(QStringLiteral("O JSON de envio do arquivo não é um objeto JSON."));
    // A new random boundary for each request makes it practically impossible for the data to
    // contain it.
    const QByteArray limite = "----valto" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray dados;
    for (const auto &[nome, valor] : doc.items()) {
        const QString chave = QString::fromStdString(nome);
        // The path is kept out of the text fields whatever the case of the member's name; the
        // attachment below is taken from "file" in lower case.
        if (chave.compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0) continue;
        // A string goes without its JSON quotes, null as an empty field, and numbers, booleans and
        // nested values as their JSON text.
        const QString v = valor.is_string() ? QString::fromStdString(valor.get<std::string>())
                          : valor.is_null() ? QString()
                                            : QString::fromStdString(valor.dump());
        dados += cabecalhoParte(limite, chave) + v.toUtf8() + "\r\n";
    }
    if (doc.contains("file")) {
        const QString caminho = texto(doc, "file");
        QString recusa;
        const QString real = arquivoPermitido(caminho, recusa);
        // A refused path fails the whole request, so the fields are not registered without the
        // file they came with.
        if (real.isEmpty()) return falha(recusa);
        QFile f(real);
        if (f.open(QIODevice::ReadOnly)) {  // an unreadable file is left out, as the service expects
            // The type follows from the file's extension and its content is not examined. The
            // service gets the bare file name, without the folder.
            const QByteArray tipo = QMimeDatabase().mimeTypeForFile(real, QMimeDatabase::MatchExtension).name().toUtf8();
            dados += cabecalhoParte(limite, QStringLiteral("file"), QFileInfo(real).fileName(), tipo) + f.readAll() +
                     "\r\n";
        }
    }
    // Two more hyphens after the boundary mark the end of the form.
    dados += "--" + limite + "--\r\n";
    return troca(url, dados, "multipart/form-data; boundary=" + limite, metodo, token);
}

// Asks the service for a rancher by CPF. An empty idPecuarista is what tells the caller that none
// was obtained; status explains a missing CPF, a failed login or an error, but stays empty when
// the rancher is simply unknown, a case that shows in the log alone.
TPecuarista tNicePlanetAPI::listarPecuarista(const QString &cpf, const QString &id) {
    TPecuarista p;
    if (cpf.trimmed().isEmpty()) {
        p.status = QStringLiteral("CPF não Informado");
        return p;
    }
    const TAutenticacao auth = autenticacao(id, QStringLiteral("OC"));
    if (auth.token.isEmpty()) {
        p.status = auth.smessage;
        return p;
    }
    BuscaRecurso(QStringLiteral("pecuarista"));
    json doc = json::object();
    doc["cpf"] = cpf.toStdString();
    const QString envio = QString::fromStdString(doc.dump());
    const Resposta resp = executarRequisicao(FServicoHost, envio, tMetodo::POST, auth.token);
    const json reply = analisa(resp.texto);
    QString mensagem, situacao = kFalhaNaExecucao;
    // The service may answer with the bare word FALSE for no match. In capitals that is not valid
    // JSON, so it has to be recognised before the parsed reply is judged.
    if (resp.texto.trimmed().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        mensagem = QStringLiteral("Pecuarista não localizado!");
    } else if (!resp.falhou && reply.is_array() && !reply.empty()) {
        p.idPecuarista = texto(reply.at(0), "id");
        p.status = texto(reply.at(0), "status");
        mensagem = kSucesso;
        situacao = kExecutada;
    } else if (!resp.falhou && reply.is_array()) {
        mensagem = QStringLiteral("Pecuarista não localizado!");
    } else {
        p.status = QStringLiteral("Listar Pecuarista - ") + (resp.falhou ? resp.mensagem : texto(reply, "message")) +
                   QStringLiteral(" - CPF: ") + cpf;
        mensagem = p.status;
    }
    if (FServicoIdRecurso != 0)
        GravaLogIntegracao(QStringLiteral("OC ") + id, QStringLiteral("Ordem Compra Gado - ") + id, envio, resp.texto,
                           mensagem, situacao);
    return p;
}

// Looks a farm up by its CAR, then tries to find its rancher, first by CPF and then through the
// farm's links. It makes up to three lookups, and each is logged under its own resource. A token
// from the caller saves the login here, but listarPecuarista still makes its own.
TPropriedade tNicePlanetAPI::listarPropriedade(const QString &car, const QString &id,
                                               const QString &tokenMonitoramento) {
    TPropriedade p;
    QString token = tokenMonitoramento;
    if (token.isEmpty()) {
        const TAutenticacao auth = autenticacao(id, QStringLiteral("OC"));
        if (auth.token.isEmpty()) {
            p.status = auth.smessage;
            return p;
        }
        token = auth.token;
    }
    const QString chave = QStringLiteral("OC ") + id;
    const QString identificador = QStringLiteral("Ordem Compra Gado - ") + id;
    BuscaRecurso(QStringLiteral("propriedade"));
    json doc = json::object();
    doc["car"] = car.toStdString();
    p.jsonEnvio = QString::fromStdString(doc.dump());
    const Resposta resp = executarRequisicao(FServicoHost, p.jsonEnvio, tMetodo::POST, token);
    p.jsonRetorno = resp.texto;
    // Uses the resource that is current when it is called, so each exchange has to be registered
    // before listarPecuarista or BuscaRecurso moves on to another.
    auto registraLog = [&](const QString &envio, const QString &retorno, const QString &mensagem,
                           const QString &situacao) {
        if (FServicoIdRecurso != 0) GravaLogIntegracao(chave, identificador, envio, retorno, mensagem, situacao);
    };
    if (resp.texto.trimmed().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        const QString falha = QStringLiteral("Propriedade não encontrada para o car ") + car +
                              QStringLiteral("! Por forvor verifique");
        registraLog(p.jsonEnvio, p.jsonRetorno, falha, kFalhaNaExecucao);
        // The bare FALSE raises after it has been logged, while the other failures below return
        // with the reason in status. Callers need to handle both.
        throw Error(falha);
    }
    const json reply = analisa(resp.texto);
    if (resp.falhou || !reply.is_array() || reply.empty()) {
        // an error object, a transport failure or no farm: nothing to read the ids from
        p.status = resp.falhou ? resp.mensagem : texto(reply, "message");
        if (p.status.isEmpty())
            p.status = QStringLiteral("Propriedade não encontrada para o car ") + car + QLatin1Char('!');
        registraLog(p.jsonEnvio, p.jsonRetorno, p.status, kFalhaNaExecucao);
        return p;
    }
    p.idPropriedade = texto(reply.at(0), "id");
    p.status = texto(reply.at(0), "status");
    registraLog(p.jsonEnvio, p.jsonRetorno, kSucesso, kExecutada);

    // Finds the tax id to search the rancher by. The farm has to belong to the owner of the order,
    // and the rancher's own document goes before that of the general entity.
    const db::Result doc_ = sessionDatabase().exec(
        QStringLiteral("SELECT CASE WHEN LENGTH(D.CPF_CNPJ) > 14 THEN VALTO.FORMATA_CNPJ(VALTO.SO_NUMERO(D.CPF_CNPJ))\n"
                       "            ELSE VALTO.FORMATA_CPF(VALTO.SO_NUMERO(D.CPF_CNPJ)) END\n"
                       "  FROM (SELECT COALESCE(P.CPF_CNPJ, E.CPF_CNPJ) AS CPF_CNPJ\n"
                       "          FROM VALTO_PEC.PROPRIEDADE_RURAL R\n"
                       "          JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ENTIDADE_PROPRIETARIO = R.ID_ENTIDADE\n"
                       "          JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                       "          LEFT JOIN VALTO_PEC.PECUARISTA P ON P.ID_ENTIDADE = R.ID_ENTIDADE\n"
                       "         WHERE R.NUMERO_CAR = :car AND O.ID_ORDEM_COMPRA_GADO = :id\n"
                       "         ORDER BY R.ID_PROPRIEDADE_RURAL LIMIT 1) D"),
        {{QStringLiteral("car"), car}, {QStringLiteral("id"), numeroId(id, "id_ordem_compra_gado")}});
    // Without a row the CPF is empty; listarPecuarista then returns at once without a call, and
    // the search goes on through the links.
    const QString cpf = doc_.rowCount() > 0 ? doc_.value(0, 0).toString() : QString();
    p.pecuarista = listarPecuarista(cpf, id);
    if (!p.pecuarista.idPecuarista.isEmpty()) return p;

    BuscaRecurso(QStringLiteral("vinculos"));
    const QString segmento = QStringLiteral("/") + QString::fromLatin1(QUrl::toPercentEncoding(p.idPropriedade));
    // The farm id is added to the member itself, which the next successful BuscaRecurso composes
    // anew.
    FServicoHost = FServicoHost + segmento;
    const Resposta vinc = executarRequisicao(FServicoHost, {}, tMetodo::GET, token);
    const json lista = analisa(vinc.texto);
    if (!vinc.falhou && lista.is_array())
        for (const json &v : lista)
            if (texto(v, "propriedade") == p.idPropriedade) {
                p.pecuarista.idPecuarista = texto(v, "pecuarista");
                break;
            }
    const bool vazia = vinc.falhou || vinc.texto.trimmed().isEmpty();
    registraLog(QStringLiteral("/") + p.idPropriedade, vinc.texto, vazia ? vinc.mensagem : kSucesso,
                vazia ? kFalhaNaExecucao : kExecutada);
    return p;
}

// Common path of the inserts and edits below: checks the input, logs in, sends, reads the id
// according to op.leitura, and logs. Standard exceptions are turned into a Registro with no id and
// the reason in status, and jsonRetorno is filled in that case too.
tNicePlanetAPI::Registro tNicePlanetAPI::registra(const Operacao &op, const QString &key, const QString &jsonEnvio,
                                                  QString &jsonRetorno) {
    const QString prefixo = QString::fromLatin1(op.prefixo);
    Registro reg;
    QString envio = jsonEnvio, retorno, mensagem;
    // Tells a failure before the service answered from one after it, which decides whether the
    // caller gets a reply of the service or a JSON error made here.
    bool temRetorno = false, ok = false;
    try {
        if (jsonEnvio.trimmed().isEmpty()) throw Error(QStringLiteral("JSON de Envio está vazio."));
        // an operation without the caller's id would write an unlabelled row at the service
        if (key.trimmed().isEmpty())
            throw Error(QStringLiteral("Chave do registro não informada: nada foi enviado ao serviço de monitoramento."));
        const TAutenticacao auth = autenticacao(key, prefixo);
        if (auth.token.isEmpty()) {
            // After a failed login the log row and the caller get the login's exchange, since the
            // document itself was never sent.
            envio = auth.jsonEnviado;
            retorno = auth.jsonRetorno;
            temRetorno = true;
            throw Error(auth.smessage);
        }
        BuscaRecurso(QString::fromLatin1(op.recurso));
        const Resposta resp = op.multipart ? executarRequisicaoMultipart(FServicoHost, jsonEnvio, op.metodo, auth.token)
                                           : executarRequisicao(FServicoHost, jsonEnvio, op.metodo, auth.token);
        // The failed case is cut as well, so the log and the caller see the same text as the
        // parser.
        retorno = op.recorta ? RecortaJSON(resp.texto) : resp.texto;
        temRetorno = true;
        // the fallback object has no "error": a failed exchange must not pass as accepted
        if (resp.falhou) throw Error(resp.mensagem);
        const json reply = analisa(retorno);
        if (!reply.is_object())
            throw Error(QStringLiteral("A resposta do serviço de monitoramento (%1) não é um objeto JSON.")
                            .arg(QLatin1String(op.recurso)));
        // For IdOuDados a non-empty "dados" list is taken as the answer before the error flag is
        // looked at: {"error":true,"dados":[{"id":7}]} gives id 7. An empty list falls through to
        // the flag and then to insert_id.
        const bool dados = op.leitura == Leitura::IdOuDados && reply.contains("dados") && reply["dados"].is_array() &&
                           !reply["dados"].empty();
        if (dados) {
            reg.id = texto(reply["dados"].at(0), "id");
            reg.status = texto(reply["dados"].at(0), "status");
        } else {
            if (erroVerdadeiro(reply)) throw Error(texto(reply, "message"));
            // Edits do not read an id from the reply; the caller gets back the key it passed in.
            if (op.leitura == Leitura::Chave) {
                reg.id = key;
            } else if (op.leitura == Leitura::Arquivo) {
                // The file's id and address are read from the "dados" object if there is one,
                // otherwise from the top level of the reply.
                const json &origem = reply.contains("dados") && reply["dados"].is_object() ? reply["dados"] : reply;
                reg.id = texto(origem, "insert_id");
                reg.url = SubstituiTexto(texto(origem, "url"), QStringLiteral("\\"), QString());
            } else {
                reg.id = texto(reply, "insert_id");
            }
        }
        mensagem = kSucesso;
        ok = true;
    } catch (const std::exception &e) {
        const auto *erro = dynamic_cast<const Error *>(&e);
        const QString falha = erro ? erro->message() : QString::fromUtf8(e.what());
        // Discards whatever was read before the failure, so an id is never returned together with
        // an error.
        reg = Registro{};
        reg.status = falha;
        mensagem = falha;
        // The caller always gets a text: where no reply arrived, or it was empty, an object with
        // "Erro" is returned in its place.
        if (!temRetorno || retorno.isEmpty()) retorno = JSONErro(falha);
    }
    jsonRetorno = retorno;
    if (FServicoIdRecurso != 0)
        GravaLogIntegracao(prefixo + QLatin1Char(' ') + key, QString::fromUtf8(op.identificador) + key, envio, retorno,
                           mensagem, ok ? kExecutada : kFalha);
    return reg;
}

namespace {
// every registration reply carries the service's id and status; files add their address
template <class T> T como(QString T::*id, const auto &g) {
    // The member pointer fixes both the result type and the field for the id: with &TGTA::idGTA
    // the result is a TGTA whose idGTA is g.id. A new record type needs a status member and an id
    // of type QString.
    T r;
    r.*id = g.id;
    r.status = g.status;
    return r;
}
TArquivo comoArquivo(const auto &g) {
    TArquivo r = como(&TArquivo::idArquivo, g);
    r.url = g.url;
    return r;
}
} // namespace

TPecuarista tNicePlanetAPI::inserirPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    // The braces fill Operacao by position: log prefix, resource name, log label, method, two
    // flags and the way the reply is read. With key 12 the log key is "PEC 12" and the label
    // "Pecuarista - 12". The resource name must exist in the resource table, or BuscaRecurso
    // raises.
    return como(&TPecuarista::idPecuarista, registra({"PEC", "pecuarista_novo", "Pecuarista - ", tMetodo::POST, false, false, Leitura::IdOuDados}, key, jsonEnvio, jsonRetorno));
}

TPropriedade tNicePlanetAPI::inserirPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return como(&TPropriedade::idPropriedade, registra({"PRO", "propriedade_nova", "Propriedade - ", tMetodo::POST, false, false, Leitura::IdOuDados}, key, jsonEnvio, jsonRetorno));
}

TVinculo tNicePlanetAPI::inserirVinculo(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return como(&TVinculo::idVinculo, registra({"VCL", "vinculo_novo", "Vinculo - ", tMetodo::POST, false, false, Leitura::IdOuDados}, key, jsonEnvio, jsonRetorno));
}

TArquivo tNicePlanetAPI::inserirArquivoPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    // Leitura::Arquivo brings back the file's address along with its id, which is why the file
    // inserts go through comoArquivo.
    return comoArquivo(registra({"APC", "pecuarista_files_novo", "Arquivo Pecuarista - ", tMetodo::POST, true, false, Leitura::Arquivo}, key, jsonEnvio, jsonRetorno));
}

TArquivo tNicePlanetAPI::inserirArquivoPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return comoArquivo(registra({"APR", "propriedade_files_novo", "Arquivo Propriedade - ", tMetodo::POST, true, false, Leitura::Arquivo}, key, jsonEnvio, jsonRetorno));
}

TGTA tNicePlanetAPI::inserirGTA(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    // Leitura::Id reads insert_id alone: a "dados" list in the reply is not consulted, and an
    // error flag always rejects it.
    return como(&TGTA::idGTA, registra({"GTA", "gta_nova", "GTA - ", tMetodo::POST, false, true, Leitura::Id}, key, jsonEnvio, jsonRetorno));
}

TNFe tNicePlanetAPI::inserirNFe(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return como(&TNFe::idNFe, registra({"NFe", "nfe_nova", "NFe - ", tMetodo::POST, false, true, Leitura::Id}, key, jsonEnvio, jsonRetorno));
}

TPecuarista tNicePlanetAPI::alterarPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    // With Leitura::Chave, idPecuarista in the result is the key argument, so a non-empty id says
    // that the edit was accepted and is not news from the service.
    return como(&TPecuarista::idPecuarista, registra({"PEC", "pecuarista_editar", "Pecuarista - ", tMetodo::PUT, false, false, Leitura::Chave}, key, jsonEnvio, jsonRetorno));
}

TPropriedade tNicePlanetAPI::alterarPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return como(&TPropriedade::idPropriedade, registra({"PRO", "propriedade_editar", "Propriedade - ", tMetodo::PUT, false, false, Leitura::Chave}, key, jsonEnvio, jsonRetorno));
}

TVinculo tNicePlanetAPI::alterarVinculo(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return como(&TVinculo::idVinculo, registra({"VCL", "vinculo_editar", "Vinculo - ", tMetodo::PUT, false, false, Leitura::Chave}, key, jsonEnvio, jsonRetorno));
}

TArquivo tNicePlanetAPI::alterarArquivoPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    // Both flags are off, unlike the insert: the JSON goes out as it stands, with no file
    // attached. Leitura::Chave reads no address, so url stays empty in the result.
    return comoArquivo(registra({"APC", "pecuarista_files_editar", "Arquivo Pecuarista - ", tMetodo::PUT, false, false, Leitura::Chave}, key, jsonEnvio, jsonRetorno));
}

TArquivo tNicePlanetAPI::alterarArquivoPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    return comoArquivo(registra({"APR", "propriedade_files_editar", "Arquivo Proprietario - ", tMetodo::PUT, false, false, Leitura::Chave}, key, jsonEnvio, jsonRetorno));
}

TNFe tNicePlanetAPI::alterarNFe(const QString &key, const QString &jsonEnvio, QString &jsonRetorno) {
    // Shares the NFe prefix with the insert, so the log rows of both carry the same key and are
    // told apart by their resource.
    return como(&TNFe::idNFe, registra({"NFe", "nfe_editar", "NFe - ", tMetodo::PUT, false, true, Leitura::Chave}, key, jsonEnvio, jsonRetorno));
}

} // namespace valto::integrations
