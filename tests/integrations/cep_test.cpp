/*
 * Exercises the postal-code lookup TF_CEP and the SOAP reader IQRVCep::readAnswer against a fake
 * HTTP service and a test database. The fixture registers a company and two states, points the
 * settings at the fake and gives each test a fresh cep object. A fake handler parses the request
 * with leChamada, picks rows by code or operation and answers with an envelope built by resposta.
 * Tests then compare three places: the result code with cep.Dados or cep.CDS, the request as an
 * XML reader sees it, and the rows in valto_fin.cidade and valto_fin.cep. Handlers must be
 * registered before the lookup that needs them.
 */
#include "integration_fixture.h"
#include "integrations/cep.h"
#include "support/duas_sessoes.h"
#include "support/vigia_modelo.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>
#include <map>

using namespace valto;
using namespace valto::integrations;
using valto::test::FakeReply;
using valto::test::FakeRequest;
using valto::test::IntegrationTest;
using valto::test::RefusedPort;
using valto::test::ScopedSetting;

namespace {

// Shared by the handlers and by the URL setting; the two must agree or a lookup would miss its
// handler.
const std::string kRoute = "/soap/IQRVCep";

// What the fake service read from a request: the operation element and its
// arguments, in order, as an XML reader sees them.
struct Chamada {
    // Namespace URI and local name of the operation element, so the prefix the client chose does
    // not matter.
    std::string ns, operacao;
    // A vector and not a map, so that order and repeated names stay visible to the comparisons.
    std::vector<std::pair<std::string, std::string>> argumentos;
    // Returns the first argument of that name.
    std::string arg(const std::string &nome) const {
        for (const auto &a : argumentos)
            if (a.first == nome) return a.second;
        // Sets a missing argument apart from one that was sent empty.
        return "<ausente>";
    }
};

// Tracks the nesting depth to tell the parts apart: 1 is the envelope, 2 the body, 3 the operation
// and 4 its arguments. In a ConsultaCep request, cep is therefore read at depth 4, and its text is
// collected while the depth is still 4.
Chamada leChamada(const std::string &body) {
    QXmlStreamReader r(QByteArray::fromStdString(body));
    Chamada c;
    int nivel = 0;
    std::string atual;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            if (nivel == 3) {
                c.ns = r.namespaceUri().toString().toStdString();
                c.operacao = r.name().toString().toStdString();
            } else if (nivel == 4) {
                // Added with empty text at once, so an argument without any characters still
                // counts as present.
                c.argumentos.emplace_back(r.name().toString().toStdString(), std::string());
            } else if (nivel > 4) {
                // Typed markup that reached the envelope unescaped would open an element here; the
                // extra entry then breaks the comparison of the argument list.
                c.argumentos.emplace_back("<elemento dentro de argumento>", std::string());
            }
        } else if (r.isEndElement()) {
            --nivel;
        } else if (r.isCharacters() && nivel == 4) {
            // The reader may deliver one text in several pieces, around entities for instance, so
            // they are joined. back() has an entry here because depth 4 is reached only after an
            // argument was added.
            c.argumentos.back().second += r.text().toString().toStdString();
        }
    }
    // A malformed body also ends the loop above, since atEnd() turns true on an error. The
    // expectation marks the test as failed, and what was read so far is still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << "\n" << body;
    return c;
}

// An rpc/encoded answer carrying the array inline.
std::string resposta(const std::string &operacao, const std::vector<CepStruct> &itens) {
    // The response element is named after the operation, so one builder serves both ConsultaCep
    // and ConsultaEndereco. The declared array size comes from itens; an empty vector gives
    // CepStruct[0] and no item.
    std::string s =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<env:Envelope xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:env="http://schemas.xmlsoap.org/soap/envelope/")"
        R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><env:Body>)"
        "<n1:" + operacao + R"(Response xmlns:n1="urn:U_QRV-IQRVCep" env:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)"
        R"(<return xmlns:n2="http://schemas.xmlsoap.org/soap/encoding/" xsi:type="n2:Array" xmlns:n3="urn:ActionWebService")"
        R"( n2:arrayType="n3:CepStruct[)" + std::to_string(itens.size()) + R"(]">)";
    for (const CepStruct &i : itens) {
        // Values are escaped before they enter the markup, so a name with & or < keeps the
        // envelope well formed.
        auto f = [](const char *n, const QString &v) {
            QString t = v.toHtmlEscaped();
            return std::string("<") + n + R"( xsi:type="xsd:string">)" + t.toStdString() + "</" + n + ">";
        };
        s += R"(<item xsi:type="n3:CepStruct">)" + f("cod_munic", i.cod_munic) + f("cep", i.cep) +
             f("endereco", i.endereco) + f("uf", i.uf) + f("nome_munic", i.nome_munic) + f("bairro", i.bairro) +
             "</item>";
    }
    return s + "</return></n1:" + operacao + "Response></env:Body></env:Envelope>";
}

// The service sends the code as eight bare digits; the tests expect 79600-000 in Dados and in the
// register.
const CepStruct kTresLagoas{QStringLiteral("5008305"), QStringLiteral("79600000"), QStringLiteral("RUA PARANAÍBA"),
                            QStringLiteral("MS"), QStringLiteral("Três Lagoas"), QStringLiteral("CENTRO")};
// Same city and state as kTresLagoas under another code, for the case where the city must be
// reused.
const CepStruct kTresLagoas2{QStringLiteral("5008305"), QStringLiteral("79601001"), QStringLiteral("AV. RANCHO ALEGRE"),
                             QStringLiteral("MS"), QStringLiteral("Três Lagoas"), QStringLiteral("JARDIM ALVORADA")};
// A different city in the same registered state, so it can be stored where the RJ variants are
// refused.
const CepStruct kDourados{QStringLiteral("5003702"), QStringLiteral("79800000"), QStringLiteral("RUA HAYEL BON FAKER"),
                          QStringLiteral("MS"), QStringLiteral("Dourados"), QStringLiteral("CENTRO")};

// The status can be set apart from the body because a SOAP fault travels with status 500 and still
// carries an envelope.
FakeReply soap(const std::string &body, int status = 200) {
    return FakeReply(status, body, "text/xml; charset=utf-8");
}

// Holds the lookup under test with its settings and seed rows. The members rely on declaration
// order: the base class has already built fake when url asks for its address, and the settings are
// in place before cep is constructed and outlast it.
class CepTest : public IntegrationTest {
protected:
    // The base SetUp comes first because the inserts need its database. Only MS and SP are
    // registered as states, which is what makes a city in RJ impossible to store in the later
    // tests. The digits of the company's cgc also go into the expected token.
    void SetUp() override {
        IntegrationTest::SetUp();
        tdb.admin("INSERT INTO valto_mat.estado (uf, nome) VALUES ('MS', 'Mato Grosso do Sul'), ('SP', 'São Paulo');"
                  "INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, cgc)"
                  " VALUES (1, 'Frigorífico Teste', '12.345.678/0001-95')");
        // Puts the session on company 1, the row inserted just above.
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }

    // Answers ConsultaCep from a table of codes (eight digits), an empty array otherwise.
    void servico(std::map<std::string, std::vector<CepStruct>> codigos) {
        // The table is captured by copy because the handler runs after servico has returned.
        fake.on("POST", kRoute, [codigos](const FakeRequest &req) {
            const Chamada c = leChamada(req.body);
            auto it = codigos.find(c.arg("cep"));
            return soap(resposta(c.operacao, it == codigos.end() ? std::vector<CepStruct>{} : it->second));
        });
    }

    // Rebuilds the token independently of the client: the first key part, the database name in
    // upper case, the cgc reduced to digits (12.345.678/0001-95 becomes 12345678000195), then the
    // middle and last key parts, hashed with MD5 and written as upper-case hex. The literals must
    // stay equal to the values of k1, k2 and k3 and to the cgc inserted in SetUp.
    std::string tokenEsperado() const {
        const std::string texto = "12" + QString::fromStdString(tdb.name()).toUpper().toStdString() + "12345678000195" +
                                  "3" + "4567890";
        return QCryptographicHash::hash(QByteArray::fromStdString(texto), QCryptographicHash::Md5)
            .toHex()
            .toUpper()
            .toStdString();
    }
    std::string sql(const std::string &q) const { return tdb.adminScalar(q); }

    // Evaluated for each test, so the address follows the fake of that test.
    ScopedSetting url{"VALTO_CEP_URL", QByteArray::fromStdString(fake.url(kRoute))};
    ScopedSetting k1{"VALTO_CEP_CHAVE_INICIO", "12"};
    ScopedSetting k2{"VALTO_CEP_CHAVE_MEIO", "3"};
    ScopedSetting k3{"VALTO_CEP_CHAVE_FIM", "4567890"};
    TF_CEP cep;
};

} // namespace

// Follows one successful lookup through all its effects: Dados, the new city row, the new code row
// and the request sent. A second code of the same city then has to reuse the city row.
TEST_F(CepTest, EncontradoPreencheDadosEGravaCidadeECep) {
    servico({{"79600000", {kTresLagoas, kDourados}}, {"79601001", {kTresLagoas2}}});

    // Asked with the hyphen, sent without it: 79600-000 reaches the service as 79600000, which is
    // the key used in the table above.
    ASSERT_EQ(cep.Consulta(QStringLiteral("79600-000")), 0);
    // only the first element counts
    EXPECT_EQ(cep.Dados.CEP, QStringLiteral("79600-000"));
    EXPECT_EQ(cep.Dados.CodigoMunicipio, QStringLiteral("5008305"));
    EXPECT_EQ(cep.Dados.Endereco, QStringLiteral("RUA PARANAÍBA"));
    EXPECT_EQ(cep.Dados.UF, QStringLiteral("MS"));
    EXPECT_EQ(cep.Dados.Municipio, QStringLiteral("Três Lagoas"));
    EXPECT_EQ(cep.Dados.Bairro, QStringLiteral("CENTRO"));
    // The key is generated, so the test keeps it and compares the rows with it; the city's codigo
    // is expected to equal its id_cidade.
    const qint64 cidade = cep.Dados.IDCidade;
    EXPECT_GT(cidade, 0);
    EXPECT_EQ(sql("SELECT id_cidade || '|' || codigo || '|' || descricao || '|' || uf || '|' || codigo_municipio_ibge"
                  " FROM valto_fin.cidade"),
              std::to_string(cidade) + "|" + std::to_string(cidade) + "|Três Lagoas|MS|5008305");
    EXPECT_EQ(sql("SELECT cep || '|' || logradouro || '|' || codigo_cidade || '|' || bairro FROM valto_fin.cep"),
              "79600-000|RUA PARANAÍBA|" + std::to_string(cidade) + "|CENTRO");

    // the request as the service reads it
    ASSERT_EQ(fake.count(), 1u);
    const FakeRequest req = fake.last();
    EXPECT_EQ(req.header("SOAPAction"), "\"urn:U_QRV-IQRVCep#ConsultaCep\"");
    // rfind with position 0 tests for a prefix, so a charset after the media type is accepted.
    EXPECT_EQ(req.header("Content-Type").rfind("text/xml", 0), 0u);
    const Chamada c = leChamada(req.body);
    EXPECT_EQ(c.ns, "urn:U_QRV-IQRVCep");
    EXPECT_EQ(c.operacao, "ConsultaCep");
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(c.argumentos.size(), 3u);
    EXPECT_EQ(c.argumentos[0].first, "pHashAut");
    EXPECT_EQ(c.argumentos[0].second, tokenEsperado());
    EXPECT_EQ(c.argumentos[1], (std::pair<std::string, std::string>("cep", "79600000")));
    EXPECT_EQ(c.argumentos[2].first, "pInfo");
    // The database name differs between runs, so it is taken from tdb; the user is expected as
    // COMPRADOR.
    EXPECT_EQ(c.argumentos[2].second, "SR:localhost CL:localhost DB:" + tdb.name() + " U: UC:COMPRADOR");

    // another code of the same city: the city is found by name and state
    ASSERT_EQ(cep.Consulta(QStringLiteral("79601-001")), 0);
    EXPECT_EQ(cep.Dados.IDCidade, cidade);
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.cidade"), "1");
    EXPECT_EQ(sql("SELECT string_agg(cep || ':' || codigo_cidade, ',' ORDER BY cep) FROM valto_fin.cep"),
              "79600-000:" + std::to_string(cidade) + ",79601-001:" + std::to_string(cidade));
}

// Two terminals look up two new codes of the same new city at once: B has
// registered the city and not committed yet when A's lookup registers it too.
// A waits for B and takes its city: one row, both codes pointing at it.
TEST_F(CepTest, DoisTerminaisMesmaCidadeNovaUmaLinha) {
    // Only A's code is served, as B writes its rows directly and sends no request.
    servico({{"79600000", {kTresLagoas}}});
    db::Database b(QStringLiteral("terminal_b"));
    b.open(tdb.settings());
    test::escreveComBAberta(
        database, b, tdb.settings(),
        [&] {
            // B goes through the same registering function as the lookup, so both sessions compete
            // for the same city and state.
            const qint64 id = cidadeRegistrada(b, QStringLiteral("MS"), QStringLiteral("Três Lagoas"), QStringLiteral("5008305"));
            b.exec(QStringLiteral("INSERT INTO valto_fin.cep (cep, codigo_cidade) VALUES ('79601-001', :c)"),
                   {{QStringLiteral("c"), id}});
        },
        [&] { ASSERT_EQ(cep.Consulta(QStringLiteral("79600-000")), 0); });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.cidade"), "1");
    // Reads as one distinct city over two code rows: 79601-001 from B and 79600-000 from A.
    EXPECT_EQ(sql("SELECT count(DISTINCT codigo_cidade) || '|' || count(*) FROM valto_fin.cep"), "1|2");
    // A must report the key of the surviving row, not one it had prepared for itself.
    EXPECT_EQ(sql("SELECT id_cidade FROM valto_fin.cidade"), std::to_string(cep.Dados.IDCidade));
}

// Contrasts the two lookups: ConsultaCepLocal answers from the register without a request, while
// Consulta asks the service even for a registered code. Rows already there are not overwritten, so
// Dados and the register may differ afterwards.
TEST_F(CepTest, CodigoJaNoCadastroLocalFicaComoEstaEOServicoAindaResponde) {
    tdb.admin("INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (900, 900, 'Três Lagoas', 'MS');"
              "INSERT INTO valto_fin.cep (cep, logradouro, bairro, codigo_cidade)"
              " VALUES ('79600-000', 'RUA DO CADASTRO', 'BAIRRO LOCAL', 900)");
    servico({{"79600000", {kTresLagoas}}});

    ASSERT_EQ(cep.ConsultaCepLocal(QStringLiteral("79600-000")), 0);
    EXPECT_EQ(cep.Dados.Endereco, QStringLiteral("RUA DO CADASTRO"));
    EXPECT_EQ(cep.Dados.IDCidade, 900);
    // The code is absent from the register; the local lookup reports -1 and does not turn to the
    // service, as the request count below confirms.
    EXPECT_EQ(cep.ConsultaCepLocal(QStringLiteral("79601-001")), -1);
    EXPECT_EQ(fake.count(), 0u);

    ASSERT_EQ(cep.Consulta(QStringLiteral("79600-000")), 0);
    EXPECT_EQ(fake.count(), 1u);
    // The registered city 900 has the same name and state as the answer, so its key is reused.
    EXPECT_EQ(cep.Dados.IDCidade, 900);
    EXPECT_EQ(cep.Dados.Endereco, QStringLiteral("RUA PARANAÍBA")); // the service's answer
    EXPECT_EQ(sql("SELECT logradouro || '|' || bairro || '|' || codigo_cidade FROM valto_fin.cep"),
              "RUA DO CADASTRO|BAIRRO LOCAL|900");
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.cidade"), "1");
}

// The city match is exact on name and state together. 'TRES LAGOAS' in MS differs in case and
// accent, and 'Três Lagoas' in SP differs in state, so neither is taken and a third row appears.
TEST_F(CepTest, CidadeEscritaDeOutraFormaGanhaNovaLinha) {
    tdb.admin("INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf) VALUES"
              " (900, 900, 'TRES LAGOAS', 'MS'), (901, 901, 'Três Lagoas', 'SP')");
    servico({{"79600000", {kTresLagoas}}});
    ASSERT_EQ(cep.Consulta(QStringLiteral("79600-000")), 0);
    EXPECT_NE(cep.Dados.IDCidade, 900);
    EXPECT_NE(cep.Dados.IDCidade, 901);
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.cidade"), "3");
}

// Pins the result codes: -1 for a code of the wrong form or an empty answer, 9 for a failure of
// configuration, connection, service or database. A code of the wrong form must be refused before
// any request goes out.
TEST_F(CepTest, CodigosDeResultado) {
    // Declared ahead of the table because one of its lambdas uses it by reference.
    RefusedPort fora;
    struct Caso {
        const char *nome;
        const char *cep;
        // Left empty by the cases that need no preparation; the loop tests it before calling,
        // since calling an empty std::function throws.
        std::function<void()> prepara;
        int resultado;
        // Whether the fake saw a request. It is false for the refused port too, because that
        // attempt goes to another address.
        bool enviou;
    };
    const std::string fault =
        R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
        R"(<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>)"
        R"(<faultstring>Chave de acesso inválida</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
    const Caso casos[] = {
        {"oito dígitos sem hífen", "79600000", {}, -1, false},
        {"hífen em outra posição", "7960-0000", {}, -1, false},
        {"letra no lugar de dígito", "7960a-000", {}, -1, false},
        {"vazio", "", {}, -1, false},
        {"resposta sem elementos", "79600-000", [this] { servico({}); }, -1, true},
        {"falha SOAP", "79600-000", [&] { fake.on("POST", kRoute, soap(fault, 500)); }, 9, true},
        {"status de erro sem envelope", "79600-000", [this] { fake.on("POST", kRoute, FakeReply(503, "")); }, 9, true},
        {"resposta que não é XML", "79600-000",
         [this] { fake.on("POST", kRoute, soap("<html><body>oops")); }, 9, true},
        {"serviço fora do ar", "79600-000",
         [&] { qputenv("VALTO_CEP_URL", QByteArray::fromStdString(fora.url(kRoute))); }, 9, false},
        {"endereço não configurado", "79600-000", [] { qputenv("VALTO_CEP_URL", ""); }, 9, false},
        {"chave não configurada", "79600-000", [] { qunsetenv("VALTO_CEP_CHAVE_FIM"); }, 9, false},
        // the state is not registered: the city cannot be written, nor the code
        {"banco recusa a cidade", "79600-000",
         [this] {
             CepStruct rj = kTresLagoas;
             rj.uf = QStringLiteral("RJ");
             servico({{"79600000", {rj}}});
         },
         9, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Cases replace the route, the URL and the last key part, so all three are put back before
        // each one. This must come before prepara, or the change the case depends on would be
        // undone.
        fake.reset();
        qputenv("VALTO_CEP_URL", QByteArray::fromStdString(fake.url(kRoute)));
        qputenv("VALTO_CEP_CHAVE_FIM", "4567890");
        if (c.prepara) c.prepara();
        // A leftover value from an earlier lookup; finding it empty afterwards shows that a failed
        // Consulta clears Dados and does not leave the previous city on display.
        cep.Dados.Municipio = QStringLiteral("anterior");
        EXPECT_EQ(cep.Consulta(QString::fromUtf8(c.cep)), c.resultado);
        EXPECT_EQ(fake.count(), c.enviou ? 1u : 0u);
        EXPECT_TRUE(cep.Dados.Municipio.isEmpty());
        EXPECT_EQ(cep.Dados.IDCidade, 0);
        // The sum is zero only when both tables are empty, so a refused city must not leave its
        // code behind either.
        EXPECT_EQ(sql("SELECT (SELECT count(*) FROM valto_fin.cidade) + (SELECT count(*) FROM valto_fin.cep)"), "0");
    }
}

// The lookup runs inside a transaction opened by the caller. A refused insert may undo only the
// lookup's own writes: the row 'Antes' written before it must survive, and the next lookup must
// still be able to write.
TEST_F(CepTest, FalhaAoGravarNaoEstragaATransacaoDoChamador) {
    CepStruct rj = kTresLagoas;
    rj.uf = QStringLiteral("RJ");
    servico({{"79600000", {rj}}, {"79800000", {kDourados}}});
    database.startTransaction();
    database.exec(QStringLiteral("INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (7, 7, 'Antes', 'MS')"));
    // RJ is not a registered state, so storing this city fails inside the open transaction.
    EXPECT_EQ(cep.Consulta(QStringLiteral("79600-000")), 9);
    EXPECT_EQ(cep.Consulta(QStringLiteral("79800-000")), 0);
    database.commit();
    // 'Antes' comes from the caller and Dourados from the second lookup; the refused Três Lagoas
    // is missing.
    EXPECT_EQ(sql("SELECT string_agg(descricao, ',' ORDER BY descricao) FROM valto_fin.cidade"), "Antes,Dourados");
    EXPECT_EQ(sql("SELECT string_agg(cep, ',') FROM valto_fin.cep"), "79800-000");
}

// Without the right to insert, the copy into the register is refused and the
// answer still reaches the caller: a city already registered keeps its key, a
// city not registered has none; no failure of the service is reported.
TEST_F(CepTest, SemDireitoDeIncluirARespostaChegaSemACopia) {
    servico({{"79600000", {kTresLagoas}}, {"79800000", {kDourados}}});
    // Três Lagoas is registered beforehand with key 7 and Dourados is not, which gives the two
    // outcomes for IDCidade checked below.
    tdb.admin("INSERT INTO valto_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (7, 7, 'Três Lagoas', 'MS');"
              "INSERT INTO valto_private.usuario_restricao (usuario, no_insert) VALUES ('COMPRADOR', 1)");
    // The restriction was inserted after the session had opened, so the rights have to be read
    // again before the lookups.
    database.leDireitos();
    ASSERT_EQ(cep.Consulta(QStringLiteral("79600-000")), 0);
    EXPECT_EQ(cep.Dados.Endereco, QStringLiteral("RUA PARANAÍBA"));
    EXPECT_EQ(cep.Dados.IDCidade, 7);
    ASSERT_EQ(cep.Consulta(QStringLiteral("79800-000")), 0);
    EXPECT_EQ(cep.Dados.Municipio, QStringLiteral("Dourados"));
    // Zero stands for a city without a row in the register; callers cannot use it as a key.
    EXPECT_EQ(cep.Dados.IDCidade, 0);
    // One city, the seeded one, and no code: neither lookup copied anything.
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.cidade") + "/" + sql("SELECT count(*) FROM valto_fin.cep"), "1/0");
}

// Sends quotes, tags, CDATA marks and an entity through a search and expects them back as plain
// text once the request is parsed. It also checks how the rows are shaped for the grid and that a
// failing search leaves them alone.
TEST_F(CepTest, TextoDigitadoFicaTextoDentroDoEnvelope) {
    test::VigiaModelo vigia(&cep.CDS);
    // The second row has an address of 120 characters and a district of 101, to show both being
    // cut to 100.
    const std::vector<CepStruct> achados = {
        kTresLagoas, {QStringLiteral("3550308"), QStringLiteral("01310100"), QString(120, QLatin1Char('E')),
                      QStringLiteral("SP"), QStringLiteral("São Paulo"), QString(101, QLatin1Char('B'))}};
    fake.on("POST", kRoute, [&](const FakeRequest &req) {
        const Chamada c = leChamada(req.body);
        return soap(resposta(c.operacao, c.operacao == "ConsultaEndereco" ? achados : std::vector<CepStruct>{kTresLagoas}));
    });
    const QString endereco = QStringLiteral("rua \"a\" <b> & 'c' </endereco><uf>RJ</uf>");
    // The typed &amp; must arrive as those five characters in upper case, not as a single
    // ampersand, so the client has to escape its & again.
    const QString bairro = QStringLiteral("]]> <![CDATA[ x &amp; \x01y");
    // The parameters run state, city, district, address, limit, while the request carries them as
    // address, district, city, state, limit. A swap in the mapping would show up in the ordered
    // comparison below.
    cep.Localizar(QStringLiteral("ms"), QStringLiteral("três lagoas"), bairro, endereco, 2);

    ASSERT_EQ(fake.count(), 1u);
    EXPECT_EQ(fake.last().header("SOAPAction"), "\"urn:U_QRV-IQRVCep#ConsultaEndereco\"");
    const Chamada c = leChamada(fake.last().body);
    EXPECT_EQ(c.operacao, "ConsultaEndereco");
    // Texts are expected in upper case, accents included: 'três lagoas' becomes 'TRÊS LAGOAS'. The
    // pInfo value is copied from the request itself, so here only its presence and position are
    // checked; its content is checked in the first test.
    const std::vector<std::pair<std::string, std::string>> esperado = {
        {"pHashAut", tokenEsperado()},
        {"endereco", "RUA \"A\" <B> & 'C' </ENDERECO><UF>RJ</UF>"},
        {"bairro", "]]> <![CDATA[ X &AMP; Y"}, // a character XML cannot carry is dropped
        {"nome_munic", "TRÊS LAGOAS"},
        {"uf", "MS"},
        {"limit", "2"},
        {"pInfo", c.arg("pInfo")},
    };
    EXPECT_EQ(c.argumentos, esperado);

    // the rows the user picks from
    ASSERT_EQ(cep.CDS.rowCount(), 2);
    EXPECT_EQ(cep.CDS.columnCount(), 5);
    EXPECT_EQ(cep.CDS.headerData(TCepResultados::Municipio, Qt::Horizontal).toString(), QStringLiteral("Municipio"));
    // The grid shows the code with its hyphen: 79600000 becomes 79600-000.
    EXPECT_EQ(cep.CDS.data(cep.CDS.index(0, TCepResultados::Cep)).toString(), QStringLiteral("79600-000"));
    EXPECT_EQ(cep.CDS.data(cep.CDS.index(1, TCepResultados::Cep)).toString(), QStringLiteral("01310-100"));
    EXPECT_EQ(cep.CDS.linhas()[1].Endereco.size(), 100);
    EXPECT_EQ(cep.CDS.linhas()[1].Bairro.size(), 100);
    EXPECT_EQ(cep.CDS.linhas()[1].Uf, QStringLiteral("SP"));

    // a failing search raises and keeps the rows
    RefusedPort fora;
    qputenv("VALTO_CEP_URL", QByteArray::fromStdString(fora.url(kRoute)));
    // Localizar throws where Consulta would return 9, so its callers need a handler.
    EXPECT_THROW(cep.Localizar({}, {}, {}, QStringLiteral("X")), Error);
    EXPECT_EQ(cep.CDS.rowCount(), 2);
}

// Pesquisa runs the given callback as the dialog and acts on what it returns: no value means
// cancelled and gives -2, a row index leads to a Consulta of that row's code. An index with no row
// behind it, such as 5 when the search found two, gives -1.
TEST_F(CepTest, PesquisaConfirmadaConsultaOCodigoEscolhido) {
    // One handler serves both steps: the search returns two rows, and the lookup that follows
    // knows only 79800000. Picking the wrong row would therefore end as not found.
    fake.on("POST", kRoute, [](const FakeRequest &req) {
        const Chamada c = leChamada(req.body);
        if (c.operacao == "ConsultaEndereco") return soap(resposta(c.operacao, {kTresLagoas, kDourados}));
        return soap(resposta(c.operacao, c.arg("cep") == "79800000" ? std::vector<CepStruct>{kDourados}
                                                                    : std::vector<CepStruct>{}));
    });
    cep.Dados.Municipio = QStringLiteral("mantido");
    EXPECT_EQ(cep.Pesquisa([](TF_CEP &) { return std::optional<int>(); }), -2);
    // Cancelling leaves Dados as it was, unlike a failed Consulta, which empties it.
    EXPECT_EQ(cep.Dados.Municipio, QStringLiteral("mantido"));
    EXPECT_EQ(fake.count(), 0u);

    EXPECT_EQ(cep.Pesquisa([](TF_CEP &f) {
                  f.Localizar(QStringLiteral("MS"), {}, {}, QStringLiteral("RUA"));
                  // Row indexes start at 0, so 1 selects Dourados, the second row of the search.
                  return std::optional<int>(1);
              }),
              0);
    EXPECT_EQ(cep.Dados.CEP, QStringLiteral("79800-000"));
    EXPECT_EQ(cep.Dados.Municipio, QStringLiteral("Dourados"));
    // One request for the search and one for the chosen code.
    EXPECT_EQ(fake.count(), 2u);
    // confirmed with no row chosen: no code, not found
    EXPECT_EQ(cep.Pesquisa([](TF_CEP &) { return std::optional<int>(5); }), -1);
}

// Calls the reader directly, so neither the fake service nor the database is involved.
TEST(CepServico, RespostaComEstruturasForaDeLinhaEVazia) {
    // The array holds references and the structures follow outside it, stored in reverse: id 2
    // comes before id 1. The result must follow the references, so Três Lagoas (#1) comes first
    // and Dourados (#2) second.
    const QByteArray multiref =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
        R"( xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" xmlns:NS2="urn:ActionWebService">)"
        R"(<SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1="urn:U_QRV-IQRVCep">)"
        R"(<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[2]"><item href="#1"/><item href="#2"/></return>)"
        R"(</NS1:ConsultaCepResponse>)"
        R"(<NS2:CepStruct id="2"><cep>79800000</cep><uf>MS</uf><nome_munic>Dourados</nome_munic></NS2:CepStruct>)"
        R"(<NS2:CepStruct id="1"><cod_munic>5008305</cod_munic><cep>79600000</cep><endereco>R &amp; &lt;A&gt;</endereco>)"
        R"(<uf>MS</uf><nome_munic>Três Lagoas</nome_munic><bairro>CENTRO</bairro></NS2:CepStruct>)"
        R"(</SOAP-ENV:Body></SOAP-ENV:Envelope>)";
    const CepStructArray r = IQRVCep::readAnswer(multiref);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].endereco, QStringLiteral("R & <A>"));
    EXPECT_EQ(r[0].nome_munic, QStringLiteral("Três Lagoas"));
    EXPECT_EQ(r[1].cep, QStringLiteral("79800000"));
    // The second structure has no bairro element; a missing field reads as an empty string and is
    // not an error.
    EXPECT_TRUE(r[1].bairro.isEmpty());

    // Uses other prefixes than the answer above and marks the array as nil, which must read as no
    // rows.
    const QByteArray nil =
        R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<e:Body><r:ConsultaCepResponse xmlns:r="urn:U_QRV-IQRVCep"><return xsi:nil="true"/></r:ConsultaCepResponse></e:Body></e:Envelope>)";
    EXPECT_TRUE(IQRVCep::readAnswer(nil).empty());
    // Well-formed XML that is not a SOAP answer throws instead of reading as empty; otherwise a
    // broken service would look like a code that was not found.
    EXPECT_THROW(IQRVCep::readAnswer("<a><b/></a>"), Error);
}
