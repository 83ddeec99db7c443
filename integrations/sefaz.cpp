/*
 * Looks up a CNPJ in the state taxpayer registry and turns the XML answer into a registration
 * record, a result code and texts for the dialog. ConsultaCNPJ clears the last answer, lets
 * consultaRegistro fill XMLCadastro from the cache, the manager or the direct route, and then
 * judges the status found there. Prosseguir adds the postal-code check and Confirmar may swap in
 * the address it found; both rely on members left by ConsultaNovoCNPJ and the step before, so that
 * order must be kept. Failures of the registry query end as text in MotivoRetorno.
 */
#include "sefaz.h"

#include "framework/core/session.h"
#include "framework/core/settings.h"
#include "framework/core/textroutines.h"
#include "http_settings.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "platform/http/http_client.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace valto::integrations {
namespace {

// The registry answers that reach the cache; longer ones are used but not kept.
constexpr int kTamanhoMaximoCache = 4000;
// The manager's read time-out with MENSAGEIRO "M".
constexpr int kTempoLimiteManagerMs = 12000;

// leParametros fills this by position, so a new or moved field needs the same change there. All
// fields are QString, so the compiler does not notice two that are swapped.
struct Parametros {
    QString cgc, uf, host, porta, grupo, usuario, senha, mensageiro, certificado, senhaCertificado;
};

// Reads row 0 without a check; the caller must have seen that the result has a row.
QString texto(const db::Result &r, const char *coluna) {
    return db::variantToString(r.value(0, QString::fromLatin1(coluna)));
}

// The inner join gives no row when the company has no PARAMETROS entry, and that becomes nullopt.
// The two passwords come from a database function that takes the role, not from the table's own
// columns.
std::optional<Parametros> leParametros() {
    db::Database &d = sessionDatabase();
    db::Transaction t(d); // a failed read must not spoil the caller's transaction
    const db::Result r = d.exec(QStringLiteral(
        "SELECT E.CGC, E.UF, E.CODIGO_EMPRESA, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO,\n"
        "       S.EDOC_SENHA, P.MENSAGEIRO, P.CAMINHO_CERTIFICADO, S.SENHA_CERTIFICADO\n"
        "  FROM VALTO_FIS.EMPRESA E\n"
        "  JOIN VALTO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
        "  CROSS JOIN LATERAL VALTO_NFE.PARAMETROS_SENHAS(P.CODIGO_EMPRESA, :senha_role) S\n"
        " WHERE E.CODIGO_EMPRESA = VALTO.PKG_VALTO__GET_EMPRESA()"),
        {{QStringLiteral("senha_role"), senhaRole()}});
    t.commit();
    if (r.rowCount() == 0) return std::nullopt;
    return Parametros{texto(r, "CGC"),          texto(r, "UF"),        texto(r, "EDOC_HOST"),
                      texto(r, "EDOC_PORTA"),   texto(r, "EDOC_GRUPO"), texto(r, "EDOC_USUARIO"),
                      texto(r, "EDOC_SENHA"),   texto(r, "MENSAGEIRO"), texto(r, "CAMINHO_CERTIFICADO"),
                      texto(r, "SENHA_CERTIFICADO")};
}

// The window is a rolling 24 hours: an answer stored at 15:00 is served until 15:00 the next day.
// The caller looks for a cStat in the returned text, so a result without one counts as a miss.
QString respostaEmCache(const QString &numero, const QString &uf) {
    db::Database &d = sessionDatabase();
    db::Transaction t(d);
    const QVariant xml = d.scalar(QStringLiteral("SELECT XML FROM VALTO.CACHE_CADASTRO\n"
                                                 " WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= SYSDATE() - INTERVAL '1 day'\n"
                                                 " ORDER BY DATA DESC LIMIT 1"),
                                  {{QStringLiteral("CNPJ"), numero}, {QStringLiteral("UF"), uf}});
    t.commit();
    return db::variantToString(xml);
}

// One unit in a savepoint of its own: its failure fails the query, never the
// caller's transaction.
void gravaCache(const QString &numero, const QString &uf, const QString &xml) {
    db::Database &d = sessionDatabase();
    db::Transaction t(d);
    // Housekeeping for the whole table, cut at midnight two days back: a run on the 10th at 15:00
    // removes rows up to the 8th at 00:00. Rows left between that and one day old are skipped by
    // the read.
    d.exec(QStringLiteral("DELETE FROM VALTO.CACHE_CADASTRO WHERE DATA <= DATE_TRUNC('day', SYSDATE() - INTERVAL '2 day')"));
    // Clears the pair first, so the insert replaces the older answer instead of adding a second
    // one.
    d.exec(QStringLiteral("DELETE FROM VALTO.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF"),
           {{QStringLiteral("CNPJ"), numero}, {QStringLiteral("UF"), uf}});
    // DATA is not among the columns, so the time that respostaEmCache compares must be filled in
    // by the database.
    d.exec(QStringLiteral("INSERT INTO VALTO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML)"),
           {{QStringLiteral("CNPJ"), numero}, {QStringLiteral("UF"), uf}, {QStringLiteral("XML"), xml}});
    t.commit();
}

// Percent-encoded text is plain ASCII, so the Latin-1 conversion loses nothing. An "&" inside a
// group name becomes "%26" and cannot start a new parameter.
QString codifica(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

QString enderecoManager(const Parametros &p) {
    const QString host = p.host.trimmed();
    const QString base = host.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? host
                                                                                      : QStringLiteral("http://") + host;
    return base + QLatin1Char(':') + p.porta.trimmed();
}

// The match is case-sensitive. It decides twice: pedeResposta lets such a body through despite an
// error status, and consultaRegistro then reads it as a message instead of as XML.
bool ehTextoDeExcecao(const QString &resposta) {
    return TF_SEFAZ::FindString(QStringLiteral("EXCEPTION"), resposta) ||
           TF_SEFAZ::FindString(QStringLiteral("EspdManNFeException"), resposta);
}

// The Error thrown here ends in consultaRegistro's catch, which shows its text as MotivoRetorno.
QString pedeResposta(const http::Request &req) {
    const http::Response resp = http::send(req);
    const QString corpo = QString::fromUtf8(resp.body);
    // the manager's own error texts may come with an error status; they say more
    if (!resp.success() && !ehTextoDeExcecao(corpo))
        throw Error(QStringLiteral("O serviço de consulta de cadastro respondeu com o status %1.").arg(resp.status));
    return corpo;
}

QString consultaManager(const Parametros &p, const QString &numero, const QString &uf) {
    http::Request req;
    // Two CNPJs travel here: "cnpj" is the company that asks, "CNPJConsCad" the one being looked
    // up.
    req.url = enderecoManager(p) + QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=") + codifica(p.grupo) +
              QStringLiteral("&cnpj=") + codifica(p.cgc) + QStringLiteral("&CNPJConsCad=") + codifica(numero) +
              QStringLiteral("&UF=") + codifica(uf);
    // Runs before the block below, so that the login and time-out set for "M" have the last word.
    applyInstallationSettings(req);
    if (p.mensageiro == QLatin1String("M")) {
        req.headers = {{"encode", "true"}, {"cnpj", p.cgc.toUtf8()}, {"grupo", p.grupo.toUtf8()}};
        req.basicAuth = true;
        req.user = p.usuario;
        req.password = p.senha;
        req.totalTimeoutMs = kTempoLimiteManagerMs;
    }
    return pedeResposta(req);
}

// The direct route: the state authority's registry query as one configurable
// HTTP call returning the same answer document.
QString consultaDireta(const Parametros &p, const QString &numero, const QString &uf) {
    http::Request req;
    applyInstallationSettings(req);
    // The installation setting is the starting value; a non-empty entry in the file replaces it
    // further down.
    QString endereco = settings::text(QStringLiteral("sefaz_cadastro_url")).trimmed();
    const QString config = QDir(settings::hostFolder()).filePath(QStringLiteral("nfeConfig.ini"));
    QString cnpjEmitente, ufEmitente;
    if (QFileInfo::exists(config)) {
        QSettings ini(config, QSettings::IniFormat);
        const QString doArquivo = ini.value(QStringLiteral("WebService/ConsultaCadastro")).toString().trimmed();
        // An empty entry keeps the installation setting's address; the certificate and the
        // company's CNPJ and UF are still taken in that case.
        if (!doArquivo.isEmpty()) endereco = doArquivo;
        cnpjEmitente = p.cgc;
        ufEmitente = p.uf;
        req.clientCertFile = p.certificado.trimmed();
        req.clientCertPassword = p.senhaCertificado;
    }
    if (endereco.isEmpty()) throw Error(QStringLiteral("Endereço da consulta de cadastro da SEFAZ não configurado."));
    // An address that already has a query part is continued with "&", any other one opens it with
    // "?".
    req.url = endereco + (endereco.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
              QStringLiteral("documento=") + codifica(numero) + QStringLiteral("&tipo=CNPJ&UF=") + codifica(uf);
    // cnpjEmitente is filled only when the configuration file exists, so without the file the
    // request does not name the asking company.
    if (!cnpjEmitente.isEmpty())
        req.url += QStringLiteral("&cnpj=") + codifica(cnpjEmitente) + QStringLiteral("&UFEmitente=") + codifica(ufEmitente);
    return pedeResposta(req);
}

// "01310100" becomes "01310-100". qMin keeps the position inside a short text, where
// QString::insert would otherwise pad with blanks: "123" becomes "123-". Empty stays empty, which
// Prosseguir takes as no CEP to check. Apply it once, to bare digits; a second call would add
// another hyphen.
QString comHifen(QString cep) {
    if (!cep.isEmpty()) cep.insert(qMin<qsizetype>(5, cep.size()), QLatin1Char('-'));
    return cep;
}

// The HTML 4 names of U+00A0 to U+00FF, in code order.
const char *const kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Takes the name without "&" and ";" and gives its character, or nullopt so that the caller leaves
// the text as it was. Names are case-sensitive, as "Aacute" and "aacute" are different letters.
std::optional<QString> entidade(const QString &nome) {
    if (nome.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#231" is read as decimal and "#xE7" as hexadecimal, both giving 231. A lone "#" leaves
        // no digits, so ok stays false.
        const uint cp = nome.size() > 1 && (nome.at(1) == QLatin1Char('x') || nome.at(1) == QLatin1Char('X'))
                            ? nome.mid(2).toUInt(&ok, 16)
                            : nome.mid(1).toUInt(&ok, 10);
        if (!ok || cp == 0 || cp > 0x10FFFF) return std::nullopt;
        const char32_t c = char32_t(cp);
        // Going through UCS-4 turns a code above 0xFFFF into the surrogate pair that QString
        // needs; a single QChar could not hold it.
        return QString::fromUcs4(&c, 1);
    }
    static const std::pair<const char *, char16_t> basicos[] = {
        {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}};
    for (const auto &[n, c] : basicos)
        if (nome == QLatin1String(n)) return QString(QChar(c));
    // The position in the table is the offset from U+00A0: "Agrave" stands at index 32, and 0xA0 +
    // 32 is 0xC0. Adding or removing an entry would shift all names after it.
    for (int i = 0; i < int(std::size(kLatin1)); ++i)
        if (nome == QLatin1String(kLatin1[i])) return QString(QChar(char16_t(0xA0 + i)));
    return std::nullopt;
}

} // namespace

// ---- helpers ---------------------------------------------------------------

QString TF_SEFAZ::GetValueTag(const QString &sTag, const QString &sXML) {
    // Plain text search, not an XML parser: the opening tag must match exactly, so one with
    // attributes is not found. With UF holding SP at the start of the text, i is 0, inicio 4 and f
    // 6, and two characters are taken. A missing tag, an empty element or an end before the start
    // gives an empty string.
    const QString abre = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + sTag + QLatin1Char('>');
    const qsizetype i = sXML.indexOf(abre);
    const qsizetype f = sXML.indexOf(fecha);
    if (i < 0 || f < 0) return {};
    const qsizetype inicio = i + abre.size();
    return f > inicio ? sXML.mid(inicio, f - inicio) : QString();
}

bool TF_SEFAZ::FindString(const QString &sSubString, const QString &sString) { return sString.contains(sSubString); }

// One pass from left to right; decoded output is not looked at again, so "&amp;lt;" becomes "&lt;"
// and not "<".
QString TF_SEFAZ::DecodificaEntidadesHtml(const QString &texto) {
    QString saida;
    saida.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('&')) {
            const qsizetype fim = texto.indexOf(QLatin1Char(';'), i + 1);
            // Rejects "&;" and a missing ";" (fim is -1). The limit of 12 allows names of up to 11
            // characters, so a lone "&" is not paired with a ";" far behind it.
            if (fim > i + 1 && fim - i <= 12) {
                if (const auto e = entidade(texto.mid(i + 1, fim - i - 1))) {
                    saida += *e;
                    i = fim + 1;
                    continue;
                }
            }
        }
        // An "&" that starts no known entity is copied like any other character, and the scan goes
        // on right after it.
        saida += c;
        ++i;
    }
    return saida;
}

// ---- the query -------------------------------------------------------------

TF_SEFAZ::TF_SEFAZ() : _F_CEP(std::make_unique<TF_CEP>()) {}
TF_SEFAZ::~TF_SEFAZ() = default;

// Empties the record and the result, so a query that fails early cannot show the previous
// company's data.
void TF_SEFAZ::Inicializa(double CodigoEmpresa) {
    XMLCadastro = TXMLCadastro{};
    _Resultado = kSemResposta;
}

QString TF_SEFAZ::NomeDocumento() const {
    switch (_TipoDocumento) {
    case TTipoDocumentoConsulta::tdCNPJ: return QStringLiteral("CNPJ");
    case TTipoDocumentoConsulta::tdIE: return QStringLiteral("IE");
    case TTipoDocumentoConsulta::tdCPF: return QStringLiteral("CPF");
    }
    return {};
}

// The text is stored before the call, so a callback that reads LProgresso sees the new one.
// ConsultaCNPJ also works with no callback set.
void TF_SEFAZ::progresso(const QString &texto) {
    LProgresso = texto;
    if (aoProgresso) aoProgresso(texto);
}

// When several cities share the code within the state, the lowest ID_CIDADE wins, which keeps the
// answer the same from call to call.
QString TF_SEFAZ::cidadePorCodigo(const QString &cMun, const QString &uf) const {
    db::Database &d = sessionDatabase();
    db::Transaction t(d);
    // compared as text: an odd code in an answer must not fail the query
    const QVariant v = d.scalar(QStringLiteral("SELECT DESCRICAO FROM VALTO_FIN.CIDADE\n"
                                               " WHERE CODIGO_MUNICIPIO_IBGE::text = :CMUN AND UF = :UF\n"
                                               " ORDER BY ID_CIDADE LIMIT 1"),
                                {{QStringLiteral("CMUN"), cMun.trimmed()}, {QStringLiteral("UF"), uf}});
    t.commit();
    return db::variantToString(v);
}

// Fills the registration from one "infCad" block; the address only when asked.
void TF_SEFAZ::leBloco(const QString &bloco) {
    const auto tag = [&](const char *nome) { return GetValueTag(QString::fromLatin1(nome), bloco); };
    const auto decodificada = [&](const char *nome) { return DecodificaEntidadesHtml(tag(nome)); };
    TXMLCadastro &x = XMLCadastro;
    // Every field is assigned, so a tag absent from this block empties it and nothing of an
    // earlier block remains. Only the free-text names are decoded; codes and numbers are taken as
    // they come.
    x.SituacaoCadastro = tag("cSit");
    x.Nome = decodificada("xNome");
    x.Fantasia = decodificada("xFant");
    x.CNPJ = tag("CNPJ");
    x.IE = tag("IE");
    x.RegimeApuracao = tag("xRegApur");
    x.CNAE = tag("CNAE");
    x.UF = tag("UF");
}

// Needs leBloco to have run on the same block, because the city lookup below uses x.UF.
void TF_SEFAZ::leEndereco(const QString &bloco) {
    const auto tag = [&](const char *nome) { return GetValueTag(QString::fromLatin1(nome), bloco); };
    const auto decodificada = [&](const char *nome) { return DecodificaEntidadesHtml(tag(nome)); };
    TXMLCadastro &x = XMLCadastro;
    x.Endereco = decodificada("xLgr");
    const QString complemento = decodificada("xCpl");
    if (!complemento.isEmpty()) x.Endereco += QStringLiteral(", ") + complemento;
    x.Numero = tag("nro");
    x.Bairro = decodificada("xBairro");
    x.Cidade = FindString(QStringLiteral("<xMun>"), bloco) ? decodificada("xMun") : QString();
    // Reduced to digits because comHifen counts five characters from the left.
    x.CEP = SomenteNumeros(tag("CEP"));
    const QString cMun = tag("cMun");
    // Some answers bring no city name or just "-"; the municipality code then finds the name in
    // the city table.
    if ((x.Cidade.isEmpty() || x.Cidade == QLatin1String("-")) && !cMun.isEmpty())
        x.Cidade = cidadePorCodigo(cMun, x.UF);
}

// Copies the record into the dialog's labels, so it has to run after comHifen for L_cep to show
// the hyphen.
void TF_SEFAZ::mostraCadastro() {
    const TXMLCadastro &x = XMLCadastro;
    L_nome = x.Nome;
    R_endereco1 = x.Endereco + QLatin1Char(' ') + x.Numero + QLatin1Char(' ') + x.Bairro + QLatin1Char(' ') + x.Cidade +
                  QLatin1Char('-') + x.UF;
    L_cep = x.CEP;
}

// Runs the whole query and answers kAtivo, kInativo or kSemResposta, also left in _Resultado.
// Status "111" is served from the block consultaRegistro has already read; "112" walks through all
// the blocks of the answer.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF) {
    TXMLCadastro &x = XMLCadastro;
    try {
        progresso(QStringLiteral("Incializando variáveis de ambiente"));
        Inicializa(CodigoEmpresa);
        _CodigoEmpresa = CodigoEmpresa;
        _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
        _Documento = CNPJ;
        progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));
        consultaRegistro(CNPJ, UF);
        progresso(QStringLiteral("Analisando retorno"));
        progresso(QStringLiteral("Retorno: ") + x.SituacaoRetorno + QStringLiteral(" - ") + x.MotivoRetorno);

        if (x.SituacaoRetorno == QLatin1String("111")) {
            x.CEP = comHifen(x.CEP);
            mostraCadastro();
            // Only "1" counts as active; any other value, the empty one included, gives kInativo.
            return _Resultado = x.SituacaoCadastro == QLatin1String("1") ? kAtivo : kInativo;
        }
        if (x.SituacaoRetorno == QLatin1String("112")) {
            db::Database &d = sessionDatabase();
            // The state registration held for our own customer with this CNPJ, digits only. It is
            // empty when there is no such customer, and then only an active block ends the search
            // early.
            QString ieCliente;
            {
                db::Transaction t(d);
                ieCliente = SomenteNumeros(db::variantToString(d.scalar(
                    QStringLiteral("SELECT INSCRICAO_ESTADUAL FROM VALTO_FIN.CLIENTE\n"
                                   " WHERE VALTO.SO_NUMERO(CGC) = VALTO.SO_NUMERO(:CNPJ)\n"
                                   " ORDER BY CODIGO_CLIENTE LIMIT 1"),
                    {{QStringLiteral("CNPJ"), CNPJ}})));
                t.commit();
            }
            const QString abre = QStringLiteral("<infCad>"), fecha = QStringLiteral("</infCad>");
            qsizetype de = 0;
            // Stops at the customer's own registration or at the first active one. With an
            // inactive IE 10 followed by an active IE 20, customer IE 10 stops at the first
            // (kInativo), while an unknown customer goes on to the second (kAtivo). If nothing
            // fits, the last block read stays in the record.
            while (true) {
                const qsizetype i = x.XML.indexOf(abre, de);
                if (i < 0) break;
                const qsizetype f = x.XML.indexOf(fecha, i);
                if (f < 0) break;
                const QString bloco = x.XML.mid(i + abre.size(), f - i - abre.size());
                de = f + fecha.size();
                leBloco(bloco);
                if (FindString(QStringLiteral("<ender>"), bloco)) {
                    leEndereco(bloco);
                    x.CEP = comHifen(x.CEP);
                }
                mostraCadastro();
                _Resultado = x.SituacaoCadastro == QLatin1String("1") ? kAtivo : kInativo;
                if ((!ieCliente.isEmpty() && SomenteNumeros(x.IE) == ieCliente) || x.SituacaoCadastro == QLatin1String("1"))
                    break;
            }
            // Without a complete block this is still the kSemResposta set by Inicializa.
            return _Resultado;
        }
        // Other statuses, and the empty one left by a failed query, end here with the reason
        // already in MotivoRetorno.
        return _Resultado = kSemResposta;
    } catch (const std::exception &) {
        // Reached by failures outside consultaRegistro's own try, such as reading the parameters
        // or the customer lookup; the user sees this general text instead of the exception's.
        x.SituacaoRetorno.clear();
        x.MotivoRetorno = QStringLiteral("Conexão com eDoc falhou");
        progresso(x.MotivoRetorno);
        return _Resultado = kSemResposta;
    }
}

// ---- the dialog's steps ----------------------------------------------------

int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ, const Janela &janela) {
    // Prosseguir takes the company and document from these members; it is only given the state.
    _CodigoEmpresa = CodigoEmpresa;
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    _Documento = CNPJ;
    // Closing the window without a query therefore answers kSemResposta.
    _Resultado = kSemResposta;
    LProgresso = QStringLiteral("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".");
    janela(*this);
    return _Resultado;
}

bool TF_SEFAZ::Prosseguir(const QString &uf) {
    R_endereco2.clear();
    R_endereco2Habilitado = true;
    const int r = ConsultaCNPJ(_CodigoEmpresa, _Documento, uf);
    _Resultado = r;
    // Without a CEP in the registration there is nothing to check, and the registry's result
    // stands.
    if (r < 2 && !XMLCadastro.CEP.isEmpty()) {
        progresso(QStringLiteral("Validando CEP..."));
        switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
        case TF_CEP::kNaoEncontrado:
            progresso(QStringLiteral("CEP não encontrado!"));
            R_endereco2 = QStringLiteral("CEP não encontrado!");
            // Only the registry's address is left to choose; the result still opens the panel.
            R_endereco2Habilitado = false;
            _Resultado = kCepNaoEncontrado;
            break;
        case TF_CEP::kEncontrado: {
            progresso(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
            const TDadosCEP &c = _F_CEP->Dados;
            R_endereco2 = c.Endereco + QLatin1Char(' ') + c.Bairro + QLatin1Char(' ') + c.Municipio +
                          QLatin1Char('-') + c.UF;
            // a confirmed address does not make an inactive registration active
            _Resultado = r == kInativo ? kInativo : kAtivo;
            break;
        }
        default:
            progresso(QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e "
                                     "tente consultar novamente."));
            // Answers false below although the registry replied, so the user is asked to run the
            // query again.
            _Resultado = kFalhaCep;
            break;
        }
    }
    return _Resultado == kAtivo || _Resultado == kInativo || _Resultado == kCepNaoEncontrado;
}

// Uses the address of the last postal-code lookup, so it belongs after a Prosseguir that found
// one. The record's CEP and the labels keep their values.
void TF_SEFAZ::Confirmar(bool enderecoDoCep) {
    if (!enderecoDoCep) return;
    const TDadosCEP &c = _F_CEP->Dados;
    XMLCadastro.Endereco = c.Endereco;
    XMLCadastro.Bairro = c.Bairro;
    XMLCadastro.Cidade = c.Municipio;
    XMLCadastro.UF = c.UF;
    XMLCadastro.Numero.clear();
}

void TF_SEFAZ::consultaRegistro(const QString &numero, const QString &uf) {
    TXMLCadastro &x = XMLCadastro;
    // Outside the try: a database failure here goes up to ConsultaCNPJ's catch, while a missing
    // row is reported right below.
    const std::optional<Parametros> p = leParametros();
    if (!p) {
        x.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
        x.SituacaoRetorno.clear();
        x.SituacaoCadastro.clear();
        return;
    }
    try {
        QString resposta = respostaEmCache(numero, uf);
        if (GetValueTag(QStringLiteral("cStat"), resposta).isEmpty()) {
            // "N" takes the direct route; every other value, an empty one too, goes through the
            // manager.
            resposta = p->mensageiro == QLatin1String("N") ? consultaDireta(*p, numero, uf)
                                                           : consultaManager(*p, numero, uf);
            // Only an answer with a cStat is kept, so an error text is not served again for a day.
            if (resposta.size() <= kTamanhoMaximoCache && !GetValueTag(QStringLiteral("cStat"), resposta).isEmpty())
                gravaCache(numero, uf, resposta);
        }
        x.XML = resposta;
        if (ehTextoDeExcecao(resposta)) {
            QString motivo = resposta;
            // The order matters: "EspdManNFeException" contains "EXCEPTION" when case is ignored,
            // so removing the shorter one first would leave "EspdManNFe" behind.
            // "EXCEPTION|Timeout;" ends up as "Timeout".
            for (const char *s : {"EspdManNFeException", "EXCEPTION", "|", ";"})
                motivo.remove(QString::fromLatin1(s), Qt::CaseInsensitive);
            x.SituacaoRetorno.clear();
            x.SituacaoCadastro.clear();
            x.MotivoRetorno = motivo.trimmed();
            return;
        }
        x.SituacaoRetorno = GetValueTag(QStringLiteral("cStat"), resposta);
        x.MotivoRetorno = DecodificaEntidadesHtml(GetValueTag(QStringLiteral("xMotivo"), resposta));
        // The first block only; for "112" ConsultaCNPJ reads the blocks again from x.XML. With no
        // block the registration fields become empty.
        const QString bloco = GetValueTag(QStringLiteral("infCad"), resposta);
        leBloco(bloco);
        leEndereco(bloco);
    } catch (const std::exception &e) {
        x.SituacaoRetorno.clear();
        x.SituacaoCadastro.clear();
        x.MotivoRetorno = QString::fromUtf8(e.what());
    }
}

} // namespace valto::integrations
