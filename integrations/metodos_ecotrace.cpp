#include "metodos_ecotrace.h"

#include "dataset_json.h"
#include "fmx_autenticacao.h"
#include "http_settings.h"
#include "integracao_log.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "platform/http/http_client.h"

#include <QDateTime>
#include <QUrl>
#include <functional>

namespace valto::integrations {
namespace {

using ordered_json = nlohmann::ordered_json;

const QString kApi = QStringLiteral("ECOTRACE");
const QString kExecutada = QStringLiteral("Executada");
const QString kFalha = QStringLiteral("Falha na Execução");
constexpr int kTentativas = 3;

QString texto(const ordered_json &v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

ordered_json objeto(const QString &t) {
    ordered_json j = ordered_json::parse(t.toStdString(), nullptr, false);
    return j.is_object() ? j : ordered_json();
}

// The first of the members present, as text; empty when none is.
QString membro(const ordered_json &o, std::initializer_list<const char *> nomes) {
    if (!o.is_object()) return {};
    for (const char *n : nomes)
        if (o.contains(n)) return texto(o[n]);
    return {};
}

bool temMembro(const ordered_json &o, const char *nome) { return o.is_object() && o.contains(nome); }

http::Response troca(const QByteArray &verbo, const QString &url, const http::Headers &headers,
                     const QByteArray &body) {
    http::Request req;
    req.method = verbo;
    req.url = url;
    req.headers = headers;
    req.body = body;
    applyInstallationSettings(req);
    // One second to connect and one more for the answer: the service sits in the plant's network.
    req.connectTimeoutMs = 1000;
    req.totalTimeoutMs = 2000;
    return http::send(req);
}

// A failure to reach the server reads as the socket error the service's users know.
QString falhaTransporte(const http::TransportError &e) {
    using K = http::TransportError::Kind;
    if (e.kind() == K::Refused || e.kind() == K::Unreachable || e.kind() == K::Resolve) return kSocketError;
    return e.message();
}

QString semBarraFinal(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

} // namespace

TFMXEcoTrace::TFMXEcoTrace(const QString &, int) {}

TFMXEcoTrace::~TFMXEcoTrace() = default;

void TFMXEcoTrace::setDataBaseNameLog(const QString &v) {
    if (v == FDataBaseNameLog && FRecursoAPI) return;
    FDataBaseNameLog = v;
    FRecursoAPI = std::make_unique<TFMXRecursosAPI>(v, kApi, IdApiIntegracao);
}

TFMXRecursosAPI &TFMXEcoTrace::recursos() {
    if (!FRecursoAPI) throw Error(QStringLiteral("Cliente de rastreabilidade sem banco de dados definido."));
    return *FRecursoAPI;
}

QString TFMXEcoTrace::MontaJSONFalha(const QString &mensagem) {
    const ordered_json o{{"msg", mensagem.toStdString()}, {"success", false}};
    return QString::fromStdString(o.dump());
}

void TFMXEcoTrace::GravaLogIntegracao(const QString &jsonEnvio, const QString &retorno) {
    if (FDataBaseNameLog.isEmpty()) return;
    try {
        QString mensagem, jsonRetorno, sucesso;
        const ordered_json r = objeto(retorno);
        if (r.is_object()) {
            mensagem = membro(r, {"msg", "error"});
            jsonRetorno = retorno;
            sucesso = membro(r, {"success"});
        } else {
            // An empty reply or one that is not JSON is still an exchange: logged as a failure.
            mensagem = retorno;
        }
        if (sucesso.isEmpty()) sucesso = QStringLiteral("false");
        const bool falhou = sucesso == QLatin1String("false");
        QString identificador = Identificador;
        if (FIntegracao == TIntegracao::tiCodigoDeBarra) {
            identificador = SeqCodBarras + BandaCodBarras + LoteCodBarras;
            if (!falhou) mensagem = QStringLiteral("Código Solicitado com Sucesso");
        }
        const qlonglong recurso = FRecursoAPI ? FRecursoAPI->ULTIMOIDINTEGRACAO : 0;
        integrationLogDatabase().exec(
            QStringLiteral("SELECT VALTO_MAT.PKG_INTEGRACAO_LOG__INSERIR_LOG_ECOTRACE(:id_integracao_recurso::numeric,"
                           " :chave::text, :datahora::text, :identificador::text, :situacao::text,"
                           " :json_envio::text, :json_retorno::text, :mensagem_retorno::text)"),
            {{QStringLiteral("id_integracao_recurso"), recurso},
             {QStringLiteral("chave"), QString::number(recurso)},
             {QStringLiteral("datahora"),
              QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss"))},
             {QStringLiteral("identificador"), identificador},
             {QStringLiteral("situacao"), falhou ? kFalha : kExecutada},
             {QStringLiteral("json_envio"), jsonEnvio},
             {QStringLiteral("json_retorno"), jsonRetorno},
             {QStringLiteral("mensagem_retorno"), mensagem}});
    } catch (...) {
        // The log never stops an operation.
    }
}

ordered_json TFMXEcoTrace::LinhaParaJSON(db::Query &ADataSet, const MapaCampos &mapa, const ordered_json *notas) {
    ordered_json o = ordered_json::object();
    for (const TDeDadosParaJSON &item : mapa.itens()) {
        const db::Field f = ADataSet.findField(item.NomeColunaDataSet());
        const bool tem = f.isValid();
        const std::string nome = item.NomeColunaAPI().toStdString();
        switch (item.TipoDoCampoJSON()) {
        case TJSONTipoCampo::tpString: o[nome] = tem ? f.asString().toStdString() : std::string(); break;
        case TJSONTipoCampo::tpNumeric:
            o[nome] = !tem || f.isNull() ? ordered_json(0)
                      : f.dataType() == db::FieldType::Integer ? ordered_json(f.asInteger())
                                                               : jsonNumber(f.value());
            break;
        case TJSONTipoCampo::tpInteger: o[nome] = tem ? f.asInteger() : 0; break;
        case TJSONTipoCampo::tpBoolean: o[nome] = tem && f.asBoolean(); break;
        case TJSONTipoCampo::tpDate:
        case TJSONTipoCampo::tpDateTime: {
            const bool vazio = !tem || f.isNull() || f.asString().trimmed().isEmpty();
            const QString formato = item.TipoDoCampoJSON() == TJSONTipoCampo::tpDate
                                        ? QStringLiteral("yyyy-MM-dd")
                                        : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");
            o[nome] = vazio ? ordered_json(nullptr) : ordered_json(f.asDateTime().toString(formato).toStdString());
            break;
        }
        case TJSONTipoCampo::tpMoney: break;
        }
    }
    if (notas) o["notas_fiscais"] = *notas;
    return o;
}

ordered_json TFMXEcoTrace::DataSetParaJSON(db::Query &ADataSet, const MapaCampos &mapa) {
    ordered_json a = ordered_json::array();
    for (ADataSet.first(); !ADataSet.eof(); ADataSet.next()) a.push_back(LinhaParaJSON(ADataSet, mapa));
    return a;
}

QString TFMXEcoTrace::urlDoServico() const {
    if (FServico.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        FServico.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return FServico;
    // A path alone is completed from the API's address.
    const TFMXAutenticacao a(FDataBaseNameLog, CodigoEmpresaAutenticacao, kApi, IdApiIntegracao);
    return semBarraFinal(a.BASEURL()) + (FServico.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           FServico;
}

QString TFMXEcoTrace::EnviarHTTP(int headerKind, const QString &token, const QString &body) {
    http::Headers h{{"Cache-Control", "no-cache"}, {"Content-type", "application/json"}};
    if (headerKind == 1)
        h.emplace_back("Authorization", "Bearer " + token.toUtf8());
    else
        h.emplace_back("x-access-token", token.toUtf8());
    QString url = urlDoServico();
    QByteArray corpo;
    if (FVerbo == QLatin1String("GET"))
        url += QLatin1Char('?') + body;
    else
        corpo = body.toUtf8();
    http::Response r;
    try {
        r = troca(FVerbo.toLatin1(), url, h, corpo);
    } catch (const http::TransportError &e) {
        throw Error(falhaTransporte(e));
    }
    if (!r.success()) {
        const QString erro = QString::fromUtf8(r.body);
        const QString m = membro(objeto(erro), {"error", "message", "code"});
        throw Error(http::excerpt(m.isEmpty() ? erro : m));
    }
    FMSGRetorno = QString::fromUtf8(r.body);
    return FMSGRetorno;
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO() {
    FVerbo = QStringLiteral("POST");
    const TFMXAutenticacao a(FDataBaseNameLog, CodigoEmpresaAutenticacao, kApi, 0);
    const ordered_json corpo{
        {"cnpj", a.CNPJ().toStdString()}, {"email", a.EMAIL().toStdString()}, {"password", a.SENHA().toStdString()}};
    const QString prefixo = QStringLiteral("Autenticação falhou: ");
    http::Response r;
    try {
        r = troca("POST", a.BASEURL() + QStringLiteral("/Ecotrace/Autenticacao"),
                  {{"Cache-Control", "no-cache"}, {"Content-Type", "application/json"}},
                  QByteArray::fromStdString(corpo.dump()));
    } catch (const http::TransportError &e) {
        throw Error(prefixo + falhaTransporte(e));
    }
    const QString resposta = QString::fromUtf8(r.body);
    if (!r.success()) {
        const ordered_json o = objeto(resposta);
        if (temMembro(o, "error") || temMembro(o, "message"))
            throw Error(http::excerpt(membro(o, {"error", "message"})));
        throw Error(prefixo + http::excerpt(resposta));
    }
    if (resposta.trimmed().isEmpty()) return {};
    const ordered_json o = objeto(resposta);
    if (!temMembro(o, "token")) throw Error(prefixo + QStringLiteral("a resposta do serviço não traz o token."));
    return texto(o["token"]);
}

QString TFMXEcoTrace::AutenticacaoEcoTraceMETODO() {
    for (int i = 0; i < kTentativas; ++i) {
        try {
            return AutenticacaoExceptionEcoTraceMETODO();
        } catch (const Error &e) {
            QString m = e.message();
            if (m.startsWith(QStringLiteral("Autenticação falhou: "))) m = m.mid(21);
            // A blank after each colon and after the comma, as the service's readers expect.
            GravaLogIntegracao(QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
                               QStringLiteral("{\"msg\": %1, \"success\": false}")
                                   .arg(QString::fromStdString(ordered_json(m.toStdString()).dump())));
        }
    }
    return {};
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO_IA() {
    const TFMXAutenticacao a(FDataBaseNameLog, CodigoEmpresaAutenticacao, kApi, IdApiIntegracao);
    const ordered_json corpo{{"email", a.EMAIL().toStdString()}, {"password", a.SENHA().toStdString()}};
    http::Response r;
    try {
        r = troca("POST", semBarraFinal(a.BASEURL()) + QStringLiteral("/auth/get-token"),
                  {{"Content-Type", "application/json; charset=utf-8"}}, QByteArray::fromStdString(corpo.dump()));
    } catch (const http::TransportError &e) {
        throw Error(falhaTransporte(e));
    }
    const QString resposta = QString::fromUtf8(r.body);
    if (r.status != 200) {
        const QString m = resposta.trimmed().isEmpty() ? QStringLiteral(" Erro desconhecido")
                                                       : membro(objeto(resposta), {"message"});
        throw Error(QStringLiteral("Autenticação falhou. Código: %1 Mensagem: %2")
                        .arg(r.status)
                        .arg(http::excerpt(m)));
    }
    return membro(objeto(resposta), {"token"});
}

bool TFMXEcoTrace::EscalaAbateEcotraceMETODO(db::Query &ADataSet, db::Query &ANotaFiscalDS) {
    recursos().EscalaAbate();
    FIntegracao = TIntegracao::tiEscalaAbate;
    ordered_json lotes = ordered_json::array();
    for (ADataSet.first(); !ADataSet.eof(); ADataSet.next()) {
        const ordered_json notas = DataSetParaJSON(ANotaFiscalDS, MapaNotaFiscal());
        lotes.push_back(LinhaParaJSON(ADataSet, MapaEscalaAbate(), &notas));
    }
    if (lotes.empty()) {
        GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em EscalaAbateEcotraceMETODO"),
                           QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em EscalaAbateEcotraceMETODO.\","
                                          "\"success\":false}"));
        return false;
    }
    // Written by the JSON writer in UTF-8: names travel as characters and cannot break the text.
    const QString documento = QString::fromStdString(lotes.dump());
    JSONEnvio = documento;
    return Tenta(TIntegracao::tiEscalaAbate, QStringLiteral("EscalaAbate"), QStringLiteral("POST"), documento,
                 kFalhaComunicacaoEscala + QLatin1Char('\r'));
}

bool TFMXEcoTrace::Tenta(TIntegracao integracao, const QString &recurso, const QString &verbo,
                         const QString &documento, const QString &prefixoFalhaEnvio, QString *ultimaFalha) {
    FIntegracao = integracao;
    for (int i = 0; i < kTentativas; ++i) {
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO();
            FVerbo = verbo;
            FIntegracao = integracao;
            FServico = recursos().BuscaRecurso(recurso);
            QString retorno;
            try {
                retorno = EnviarHTTP(0, token, documento);
            } catch (const Error &e) {
                if (prefixoFalhaEnvio.isEmpty()) throw;
                throw Error(prefixoFalhaEnvio + e.message());
            }
            GravaLogIntegracao(documento, retorno);
            return true;
        } catch (const Error &e) {
            GravaLogIntegracao(documento, MontaJSONFalha(e.message()));
            if (ultimaFalha) *ultimaFalha = e.message();
        }
    }
    return false;
}

QString TFMXEcoTrace::Documento(db::Query &ADataSet, const MapaCampos &mapa) {
    if (!ADataSet.active() || ADataSet.isEmpty()) return {};
    return QString::fromStdString(LinhaParaJSON(ADataSet, mapa).dump());
}

namespace {

void falhaGeracao(const std::function<void(const QString &, const QString &)> &grava, const QString &rotina,
                  const QString &sucesso = QStringLiteral("false")) {
    grava(QStringLiteral("Problema com a geração do JSON em ") + rotina,
          QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em %1.\",\"success\":%2}").arg(rotina, sucesso));
}

QString textoJsonString(const QString &t) { return QString::fromStdString(ordered_json(t.toStdString()).dump()); }

} // namespace

bool TFMXEcoTrace::EnviaLinha(db::Query &ADataSet, const MapaCampos &mapa, TIntegracao integracao,
                              const QString &recurso, const QString &rotina) {
    FIntegracao = integracao;
    recursos().BuscaRecurso(recurso);
    const QString documento = Documento(ADataSet, mapa);
    if (documento.isEmpty()) {
        falhaGeracao([this](const QString &e, const QString &r) { GravaLogIntegracao(e, r); }, rotina);
        return false;
    }
    return Tenta(integracao, recurso, QStringLiteral("POST"), documento);
}

bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(db::Query &ADataSet) {
    return EnviaLinha(ADataSet, MapaPesoResgate(), TIntegracao::tiPesoResgate, QStringLiteral("AtualizaPesoResgate"),
                      QStringLiteral("AtualizaPesoResgateMETODO"));
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(db::Query &ADataSet) {
    return EnviaLinha(ADataSet, MapaAtualizaPeso(), TIntegracao::tiAtualizaPeso, QStringLiteral("AtualizaPeso"),
                      QStringLiteral("AtualizaPesoMETODO"));
}

bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(db::Query &ADataSet) {
    if (ADataSet.active()) ADataSet.last();
    return EnviaLinha(ADataSet, MapaCancelaPeso(), TIntegracao::tiCancelaPeso, QStringLiteral("CancelaPeso"),
                      QStringLiteral("CancelaPesoMETODO"));
}

bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(db::Query &ADataSet) {
    if (!ADataSet.active()) return false;
    const QString recurso = QStringLiteral("EnviaClassificacaoAbate");
    const QString rotina = QStringLiteral("EnviaClassificacaoAbateMETODO");
    auto grava = [this](const QString &e, const QString &r) { GravaLogIntegracao(e, r); };
    FIntegracao = TIntegracao::tiClassificacaoAbate;
    recursos().BuscaRecurso(recurso);
    if (ADataSet.isEmpty()) {
        falhaGeracao(grava, rotina);
        return false;
    }
    bool algum = false;
    for (; !ADataSet.eof(); ADataSet.next()) {
        const QString documento = Documento(ADataSet, MapaClassificacaoAbate());
        if (documento.isEmpty() || documento == QLatin1String("[]")) {
            falhaGeracao(grava, rotina);
            continue;
        }
        if (Tenta(TIntegracao::tiClassificacaoAbate, recurso, QStringLiteral("POST"), documento)) algum = true;
    }
    return algum;
}

bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(db::Query &ADataSet) {
    const QString recurso = QStringLiteral("EnviaCorrelacionamentoAbate");
    const QString rotina = QStringLiteral("EnviaCorrelacionamentoAbateMETODO");
    FIntegracao = TIntegracao::tiCorrelacionamento;
    QString documento;
    try {
        recursos().BuscaRecurso(recurso);
        documento = Documento(ADataSet, MapaCorrelacionamento());
    } catch (const Error &e) {
        GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em ") + rotina,
                           QStringLiteral("{\"msg\":%1,\"success\":\"false\"}").arg(textoJsonString(e.message())));
        return false;
    }
    if (documento.isEmpty()) {
        falhaGeracao([this](const QString &e, const QString &r) { GravaLogIntegracao(e, r); }, rotina,
                     QStringLiteral("\"false\""));
        return false;
    }
    QString falha;
    if (!Tenta(TIntegracao::tiCorrelacionamento, recurso, QStringLiteral("POST"), documento, {}, &falha))
        throw Error(falha);
    return true;
}

void TFMXEcoTrace::GravaCodigoBarras(const QString &retorno, const QVariant &idCarcacaPesagem) {
    if (FDataBaseNameLog.isEmpty()) return;
    const ordered_json resposta = objeto(retorno);
    const ordered_json registro =
        temMembro(resposta, "msg") && resposta["msg"].is_string() ? objeto(texto(resposta["msg"])) : ordered_json();
    if (!registro.is_object())
        throw Error(QStringLiteral("A resposta do serviço não traz o registro do código de barras."));
    auto campo = [&](const char *nome) {
        if (!registro.contains(nome))
            throw Error(QStringLiteral("O registro do código de barras não traz \"%1\".").arg(QLatin1String(nome)));
        return texto(registro[nome]);
    };
    QString data = campo("dt_abate");
    const int t = data.indexOf(QLatin1Char('T'));
    if (t >= 0) data.truncate(t);
    data.replace(QLatin1Char('-'), QLatin1Char('/'));
    data = data.mid(8, 2) + QLatin1Char('/') + data.mid(5, 2) + QLatin1Char('/') + data.left(4);
    db::Database *d = db::Database::byName(FDataBaseNameLog);
    if (!d) throw Error(QStringLiteral("Banco de dados '%1' não encontrado").arg(FDataBaseNameLog));
    const db::Params params{
        {QStringLiteral("id_carcaca_pesagem"), idCarcacaPesagem},
        {QStringLiteral("codigo_barra"), campo("cod_barra")},
        {QStringLiteral("data_abate"), data},
        {QStringLiteral("sequencial"), campo("nr_sequencial")},
        {QStringLiteral("numero_lote_abate"), campo("nr_lote_abate")},
        {QStringLiteral("tipo_selo"), campo("tipo_selo")},
        {QStringLiteral("peso_vivo"), campo("pesoVivo")},
        {QStringLiteral("peso_carcaca"), registro.contains("pesoCarcaca") ? texto(registro["pesoCarcaca"]) : QStringLiteral("0")},
        {QStringLiteral("peso_pagadoria"), campo("pesoPagadoria")},
        {QStringLiteral("numero_lado"), campo("nr_lado")}};
    // A savepoint inside the caller's transaction: a refused row leaves it usable for the next attempt.
    db::Transaction tr(*d);
    d->exec(QStringLiteral("INSERT INTO VALTO_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA,\n"
                           "       DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA,\n"
                           "       PESO_PAGADORIA, NUMERO_LADO)\n"
                           "VALUES (:id_carcaca_pesagem, :codigo_barra, :data_abate, :sequencial, :numero_lote_abate,\n"
                           "        :tipo_selo, :peso_vivo, :peso_carcaca, :peso_pagadoria, :numero_lado)"),
            params);
    tr.commit();
}

bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(db::Query &ADataSet) {
    const QString rotina = QStringLiteral("SolicitaCodigoBarrasMETODO");
    FIntegracao = TIntegracao::tiCodigoDeBarra;
    bool algum = false;
    try {
        // Only for the log rows' resource id: a missing resource fails each attempt instead.
        recursos().SolicitaCodigoBarras();
    } catch (const Error &) {
    }
    try {
        if (!ADataSet.active() || ADataSet.isEmpty()) {
            // Kept as the service's readers know it, stray quote included.
            GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em ") + rotina,
                               QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em %1.\",\"success\":false\"}")
                                   .arg(rotina));
            return false;
        }
        for (ADataSet.first(); !ADataSet.eof(); ADataSet.next()) {
            const ordered_json linha = LinhaParaJSON(ADataSet, MapaCodigoBarras());
            auto valor = [&](const char *m) { return texto(linha[m]); };
            auto q = [&](const char *m) { return QString::fromLatin1(QUrl::toPercentEncoding(valor(m))); };
            const QString consulta = QStringLiteral("in_dt_abate=") + q("in_dt_abate") +
                                     QStringLiteral("&in_nr_sequencial=") + q("in_nr_sequencial") +
                                     QStringLiteral("&in_nr_lote_abate=") + q("in_nr_lote_abate") +
                                     QStringLiteral("&in_nr_lado=") + q("in_nr_lado");
            SeqCodBarras = QStringLiteral("Sequência: ") + valor("in_nr_sequencial");
            LoteCodBarras = QStringLiteral(" Lote: ") + valor("in_nr_lote_abate");
            BandaCodBarras = QStringLiteral(" Banda: ") + valor("in_nr_lado");
            const db::Field id = ADataSet.findField(QStringLiteral("ID_CARCACA_PESAGEM"));
            const QVariant idCarcaca = id.isValid() ? id.value() : QVariant();
            for (int i = 0; i < kTentativas; ++i) {
                QString retorno;
                try {
                    const QString token = AutenticacaoExceptionEcoTraceMETODO();
                    FVerbo = QStringLiteral("GET");
                    FIntegracao = TIntegracao::tiCodigoDeBarra;
                    FServico = recursos().SolicitaCodigoBarras();
                    retorno = EnviarHTTP(0, token, consulta);
                    GravaCodigoBarras(retorno, idCarcaca);
                    GravaLogIntegracao(consulta, retorno);
                    algum = true;
                    break;
                } catch (const Error &e) {
                    GravaLogIntegracao(retorno.isEmpty() ? consulta : retorno, MontaJSONFalha(e.message()));
                }
            }
        }
    } catch (const Error &e) {
        GravaLogIntegracao(QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "),
                           MontaJSONFalha(e.message()));
    }
    return algum;
}

bool TFMXEcoTrace::CancelaPesoMortoEcotraceMETODO() {
    FIntegracao = TIntegracao::tiCancelaPesoMorto;
    recursos().CancelaPesoMorto();
    const QString token = AutenticacaoEcoTraceMETODO();
    if (token.isEmpty()) {
        FIntegracao = TIntegracao::tiCancelaPesoMorto;
        GravaLogIntegracao(QStringLiteral("Problema com a geração do Token"), FMSGRetorno);
        return false;
    }
    FVerbo = QStringLiteral("POST");
    FIntegracao = TIntegracao::tiCancelaPesoMorto;
    FServico = recursos().CancelaPesoMorto();
    EnviarHTTP(0, token, QString());
    return true;
}

QString TFMXEcoTrace::EnviarREST(int headerKind, const QString &verbo, const QString &body, const QString &token) {
    http::Headers h;
    if (headerKind == 1)
        h.emplace_back("Authorization", "Bearer " + token.toUtf8());
    else
        h.emplace_back("x-access-token", token.toUtf8());
    QString url = urlDoServico();
    QByteArray corpo;
    if (verbo == QLatin1String("GET")) {
        url += QLatin1Char('?') + body;
    } else {
        h.emplace_back("Content-Type", "application/json; charset=utf-8");
        corpo = body.toUtf8();
    }
    http::Response r;
    try {
        r = troca(verbo.toLatin1(), url, h, corpo);
    } catch (const http::TransportError &e) {
        throw Error(e.message());
    }
    const QString resposta = QString::fromUtf8(r.body);
    if (r.status != 200) {
        const QString m = resposta.trimmed().isEmpty() ? QStringLiteral("Erro desconhecido")
                                                       : membro(objeto(resposta), {"message"});
        throw Error(QStringLiteral("O Serviço (%1) falhou. Código: %2 Mensagem: %3")
                        .arg(FServico)
                        .arg(r.status)
                        .arg(http::excerpt(m)));
    }
    FMSGRetorno = resposta;
    return resposta;
}

bool TFMXEcoTrace::ConsultaSequencialMETODO_IA(const QDate &ADataAbate, const QString &ASequencia, int ABanda,
                                               QString &ARetorno) {
    FIntegracao = TIntegracao::tiConsultaSequencialIA;
    recursos().ConsultaSequencialIA();
    ARetorno.clear();
    const QString consulta = QStringLiteral("sequenceNr=") + QString::fromLatin1(QUrl::toPercentEncoding(ASequencia)) +
                             QStringLiteral("&sideNr=") + QString::number(ABanda) + QStringLiteral("&slaughterDt=") +
                             ADataAbate.toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < kTentativas; ++i) {
        try {
            const QString token = AutenticacaoExceptionEcoTraceMETODO_IA();
            FIntegracao = TIntegracao::tiConsultaSequencialIA;
            FServico = recursos().ConsultaSequencialIA();
            const QString retorno = EnviarREST(1, QStringLiteral("GET"), consulta, token);
            GravaLogIntegracao(consulta, retorno);
            ARetorno = retorno;
            return true;
        } catch (const Error &e) {
            GravaLogIntegracao(consulta, MontaJSONFalha(e.message()));
        }
    }
    return false;
}

} // namespace valto::integrations
