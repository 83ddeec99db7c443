/*
 * Looks up Brazilian postal codes, either in the local register or through a web service, and
 * leaves the address found in Dados. A service answer is also copied into the local city and
 * postal code tables when the session may write them. A search by address fills the result table
 * CDS instead, and Pesquisa lets a window pick one of its rows and looks that code up in full. The
 * lookups by code report their outcome as a return value, whereas Localizar lets exceptions
 * through.
 */
#include "cep.h"
#include "platform/db/acao_usuario.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/core/settings.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QCryptographicHash>

namespace valto::integrations {
namespace {

// "-" before the sixth character (appended to a shorter text).
QString comHifen(QString cep) {
    cep.insert(qMin<qsizetype>(5, cep.size()), QLatin1Char('-'));
    return cep;
}

// Accepts "12345-678" but neither "12345678" nor "1234-5678". The explicit range test admits ASCII
// digits only, which QChar::isDigit would not ensure.
bool formaDeCep(const QString &cep) {
    if (cep.size() != 9 || cep.at(5) != QLatin1Char('-')) return false;
    for (int i = 0; i < 9; ++i)
        if (i != 5 && (cep.at(i) < QLatin1Char('0') || cep.at(i) > QLatin1Char('9'))) return false;
    return true;
}

// Reads row 0 without a check, so callers need a result with at least one row.
QString texto(const db::Result &r, const char *coluna) {
    return db::variantToString(r.value(0, QString::fromLatin1(coluna)));
}

} // namespace

// ---- search results ---------------------------------------------------------

int TCepResultados::rowCount(const QModelIndex &parent) const {
    // A table has no child rows, so a valid parent has to yield 0.
    return parent.isValid() ? 0 : int(linhas_.size());
}

int TCepResultados::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Colunas; }

QVariant TCepResultados::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(linhas_.size()) || role != Qt::DisplayRole) return {};
    const TCepLinha &l = linhas_[size_t(index.row())];
    switch (index.column()) {
    case Cep: return l.Cep;
    case Endereco: return l.Endereco;
    case Bairro: return l.Bairro;
    case Municipio: return l.Municipio;
    case Uf: return l.Uf;
    default: return {};
    }
}

QVariant TCepResultados::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by section, so the order must follow the column numbers that data() switches on.
    static const char *const nomes[] = {"Cep", "Endereco", "Bairro", "Municipio", "Uf"};
    return section >= 0 && section < Colunas ? QVariant(QString::fromLatin1(nomes[section])) : QVariant();
}

void TCepResultados::recria(const CepStructArray &itens) {
    // The reset brackets the whole replacement, since attached views must drop their indexes
    // before the old rows disappear.
    beginResetModel();
    linhas_.clear();
    linhas_.reserve(itens.size());
    for (const CepStruct &i : itens)
        linhas_.push_back({comHifen(i.cep), i.endereco.left(100), i.bairro.left(100), i.nome_munic, i.uf});
    endResetModel();
}

// ---- the lookup -------------------------------------------------------------

void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

IQRVCep TF_CEP::servico() const { return IQRVCep(settings::text(QStringLiteral("cep_url"))); }

QString TF_CEP::hashAutenticacao() const {
    const QString inicio = settings::text(QStringLiteral("cep_chave_inicio")).trimmed();
    const QString meio = settings::text(QStringLiteral("cep_chave_meio")).trimmed();
    const QString fim = settings::text(QStringLiteral("cep_chave_fim")).trimmed();
    // All three parts are required, blanks not counting. Consulta turns this error into kFalha,
    // while Localizar passes it to its caller.
    if (inicio.isEmpty() || meio.isEmpty() || fim.isEmpty())
        throw Error(QStringLiteral("Chave de acesso do serviço de CEP não configurada."));
    // The left join keeps DUAL's row even when no company matches, which texto relies on to read
    // row 0.
    const db::Result r = sessionDatabase().exec(QStringLiteral(
        "SELECT SUBSTR(UPPER(VALTO.SYS_CONTEXT('USERENV', 'DB_NAME')), 1, 100) DB_NAME,\n"
        "       SUBSTR(VALTO.SO_NUMERO(E.CGC), 1, 100) CNPJ\n"
        "  FROM DUAL LEFT JOIN VALTO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = VALTO.PKG_VALTO__GET_EMPRESA()"));
    // The service must arrive at the same digest, so the order of the parts, the UTF-8 encoding
    // and the upper-case hex are all part of the protocol.
    const QString chave = inicio + texto(r, "DB_NAME") + texto(r, "CNPJ") + meio + fim;
    return QString::fromLatin1(QCryptographicHash::hash(chave.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// CONCAT treats null as empty, so a missing context value leaves just its label instead of making
// the whole text null.
QString TF_CEP::info() const {
    return sessionDatabase()
        .scalar(QStringLiteral(
            "SELECT CONCAT('SR:', VALTO.SYS_CONTEXT('USERENV', 'SERVER_HOST'),\n"
            "              ' CL:', VALTO.SYS_CONTEXT('USERENV', 'HOST'),\n"
            "              ' DB:', VALTO.SYS_CONTEXT('USERENV', 'DB_NAME'),\n"
            "              ' U:', VALTO.SYS_CONTEXT('USERENV', 'OS_USER'),\n"
            "              ' UC:', VALTO.SYS_CONTEXT('USERENV', 'SESSION_USER')) INFO\n"
            "  FROM DUAL"))
        .toString();
}

// Dados is cleared first, so a result other than kEncontrado leaves it empty. A malformed code
// ends before any request is made.
int TF_CEP::Consulta(const QString &pCEP) {
    Inicializa();
    if (!formaDeCep(pCEP)) return kNaoEncontrado;
    try {
        // The service is asked for bare digits: "12345-678" is sent as "12345678". The key is
        // built inside the try, so a missing configuration also ends as kFalha.
        const CepStructArray r = servico().ConsultaCep(hashAutenticacao(), QString(pCEP).remove(5, 1), info());
        if (r.empty()) return kNaoEncontrado;
        // Only the first address counts when the service returns several.
        const CepStruct &p = r.front();
        Dados.CodigoMunicipio = p.cod_munic;
        // The hyphen goes back in because the register stores this value and ConsultaCepLocal
        // compares against it as text.
        Dados.CEP = comHifen(p.cep);
        Dados.Endereco = p.endereco;
        Dados.UF = p.uf;
        Dados.Municipio = p.nome_munic;
        Dados.Bairro = p.bairro;
        try {
            // A refused right is the one failure forgiven here; other errors from the copy reach
            // the outer handler and turn the lookup into kFalha.
            SincronizaTabelas();
        } catch (const db::RecusaDeDireito &) {
            // the copy into the register is not the session's to write: the
            // service answered, and its answer stands without it
        }
        return kEncontrado;
    } catch (...) {
        Inicializa(); // no half-filled record behind a failure
        return kFalha;
    }
}

void TF_CEP::SincronizaTabelas() {
    db::Database &d = sessionDatabase();
    // One unit: inside a caller's transaction a failure here must not spoil it.
    db::Transaction t(d);
    // The city comes first because the postal code row below stores its id.
    Dados.IDCidade = cidadeRegistrada(d, Dados.UF, Dados.Municipio, Dados.CodigoMunicipio.trimmed());
    // a code already registered stays as it is
    d.exec(QStringLiteral("INSERT INTO VALTO_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO)\n"
                          "VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)\n"
                          "ON CONFLICT (CEP) DO NOTHING"),
           {{QStringLiteral("CEP"), Dados.CEP},
            {QStringLiteral("LOGRADOURO"), Dados.Endereco},
            {QStringLiteral("CODIGO_CIDADE"), Dados.IDCidade},
            {QStringLiteral("BAIRRO"), Dados.Bairro}});
    t.commit();
}

qint64 cidadeRegistrada(db::Database &d, const QString &uf, const QString &municipio, const QString &codigoIbge) {
    const db::Params chave{{QStringLiteral("UF"), uf}, {QStringLiteral("DESCRICAO"), municipio}};
    const QString acha = QStringLiteral("SELECT ID_CIDADE FROM VALTO_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO");
    // The usual case ends here: a known city costs one query and uses up no sequence number.
    QVariant id = d.scalar(acha, chave);
    if (!db::isNullValue(id)) return db::variantToInt(id);
    // Another session may be registering the same city right now: the unique
    // state and name makes this insert wait for it and then take its row.
    const qint64 nova = db::variantToInt(d.scalar(QStringLiteral("SELECT nextval('valto_fin.sq_cidade')")));
    // On a conflict DO NOTHING returns no row, so id comes back null and the drawn number is
    // simply left as a gap in the sequence.
    id = d.scalar(QStringLiteral("INSERT INTO VALTO_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)\n"
                                 "VALUES (:ID_CIDADE, :CODIGO, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE::numeric)\n"
                                 "ON CONFLICT (UF, DESCRICAO) DO NOTHING RETURNING ID_CIDADE"),
                  {{QStringLiteral("ID_CIDADE"), nova},
                   {QStringLiteral("CODIGO"), nova},
                   {QStringLiteral("DESCRICAO"), municipio},
                   {QStringLiteral("UF"), uf},
                   {QStringLiteral("CODIGO_MUNICIPIO_IBGE"), codigoIbge}});
    // Null means the city already existed, so it is read again under the same key; a second miss
    // is an error rather than a made-up id.
    if (db::isNullValue(id)) id = d.scalar(acha, chave);
    if (db::isNullValue(id)) throw Error(QStringLiteral("Cidade não registrada: ") + municipio + QStringLiteral("/") + uf);
    return db::variantToInt(id);
}

// Answers from the register alone, without the service. The code is compared exactly as stored,
// hyphen included, and a miss returns before Dados is touched.
int TF_CEP::ConsultaCepLocal(const QString &cep) {
    const db::Result r = sessionDatabase().exec(
        QStringLiteral("SELECT C.ID_CIDADE, C.CODIGO_MUNICIPIO_IBGE::text CODIGO_MUNICIPIO_IBGE, CEP.CEP,\n"
                       "       CEP.LOGRADOURO, C.UF, C.DESCRICAO, CEP.BAIRRO\n"
                       "  FROM VALTO_FIN.CEP CEP\n"
                       "  JOIN VALTO_FIN.CIDADE C ON C.ID_CIDADE = CEP.CODIGO_CIDADE\n"
                       " WHERE CEP.CEP = :CEP"),
        {{QStringLiteral("CEP"), cep}});
    if (r.rowCount() == 0) return kNaoEncontrado;
    Dados.IDCidade = db::variantToInt(r.value(0, QStringLiteral("ID_CIDADE")));
    Dados.CodigoMunicipio = texto(r, "CODIGO_MUNICIPIO_IBGE");
    Dados.CEP = texto(r, "CEP");
    Dados.Endereco = texto(r, "LOGRADOURO");
    Dados.UF = texto(r, "UF");
    Dados.Municipio = texto(r, "DESCRICAO");
    Dados.Bairro = texto(r, "BAIRRO");
    return kEncontrado;
}

void TF_CEP::Localizar(const QString &uf, const QString &municipio, const QString &bairro, const QString &endereco,
                       int limite) {
    // CDS is replaced only after the call has returned, so an exception leaves the previous
    // results in place.
    const CepStructArray r = servico().ConsultaEndereco(hashAutenticacao(), endereco.toUpper(), bairro.toUpper(),
                                                        municipio.toUpper(), uf.toUpper(), limite, info());
    CDS.recria(r);
}

int TF_CEP::Pesquisa(const JanelaPesquisa &janela) {
    // No window, or a window closed without a choice, gives an empty optional; Dados is then left
    // alone.
    const std::optional<int> linha = janela ? janela(*this) : std::nullopt;
    if (!linha) return kNaoConfirmado;
    const auto &linhas = CDS.linhas();
    // The code is copied out of the row, already hyphenated by recria as Consulta expects. A row
    // number out of range gives an empty text, which Consulta answers with kNaoEncontrado.
    const QString cep = *linha >= 0 && *linha < int(linhas.size()) ? linhas[size_t(*linha)].Cep : QString();
    return Consulta(cep);
}

} // namespace valto::integrations
