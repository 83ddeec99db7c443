/*
 * Checks how an API's registration in the database becomes login data and resource paths, and how
 * dataset columns map to JSON names. The fixture seeds a company, some APIs and their resources,
 * with blanks, gaps and repeated names among them. The tests read these rows back through
 * TFMXAutenticacao and TFMXRecursosAPI on the "Data_Base" connection and compare errors by their
 * full text.
 */
#include "integration_fixture.h"
#include "integrations/fmx_autenticacao.h"
#include "integrations/fmx_recursos_api.h"

#include <functional>
#include <optional>

using namespace valto;
using namespace valto::integrations;
using valto::test::IntegrationTest;

namespace {

class FmxRecursosTest : public IntegrationTest {
protected:
    // The base SetUp must run first, since it opens the session on the test database. The rows
    // that follow carry the edge cases: a path with blanks around it, a blank path, a blank URL
    // and one resource name under two APIs.
    void SetUp() override {
        IntegrationTest::SetUp();
        tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, cgc) VALUES"
                  " (1, 'Frigorífico', '12.345.678/0001-90');"
                  "INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES"
                  " (3, 'EcoTrace', 'https://rastro.local:8443', 'frigo@x.com', 'S3gredo'),"
                  " (4, 'OUTRA', 'http://outra.local', 'u', 'p'), (5, 'SEMURL', '  ', 'u', 'p'),"
                  " (6, 'COMCAMINHO', 'http://h:8080/api/v1/longo', 'u', 'p');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (30, 3, 'EscalaAbate', ' /escala '), (31, 3, 'CancelaPeso', '   '),"
                  " (32, 3, 'ConsultaSequencial', '/seq'), (40, 4, 'EscalaAbate', '/outra')");
    }
    // Gives the message of an Error, or "" when f ends normally; an exception of another type
    // passes through and fails the test.
    std::string falhaDe(const std::function<void()> &f) {
        try {
            f();
        } catch (const Error &e) {
            return e.message().toStdString();
        }
        return "";
    }
};

} // namespace

TEST_F(FmxRecursosTest, LoginDataOfACompany) {
    struct Case {
        const char *nome;
        int idApi;
        const char *host, *porta, *erro;
    } cases[] = {
        {"ECOTRACE", 0, "rastro.local", "8443", ""},
        {"", 4, "outra.local", "", ""},
        {"", 6, "h", "8080/api/v", ""},
        {"SEMURL", 0, "", "", "Atenção! URL não informada na API ECOTRACE"},
        {"NENHUMA", 0, "", "", "Atenção! URL não informada na API ECOTRACE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome + std::to_string(c.idApi));
        std::optional<TFMXAutenticacao> a;
        // The constructor itself can throw, which leaves the optional empty; the loop then goes on
        // to the next case.
        EXPECT_EQ(falhaDe([&] { a.emplace(QStringLiteral("Data_Base"), 1, QString::fromUtf8(c.nome), c.idApi); }),
                  c.erro);
        if (!a) continue;
        EXPECT_EQ(a->HOST().toStdString(), c.host);
        EXPECT_EQ(a->PORTA().toStdString(), c.porta);
        EXPECT_EQ(a->CNPJ(), QStringLiteral("12345678000190"));
    }
    TFMXAutenticacao a(QStringLiteral("Data_Base"), 1, QStringLiteral("ECOTRACE"), 0);
    EXPECT_EQ(a.EMAIL(), QStringLiteral("frigo@x.com"));
    EXPECT_EQ(a.SENHA(), QStringLiteral("S3gredo"));
    EXPECT_EQ(a.BASEURL(), QStringLiteral("https://rastro.local:8443"));
}

TEST_F(FmxRecursosTest, ResourcesByExactNameAndFieldMaps) {
    TFMXRecursosAPI r(QStringLiteral("Data_Base"), QStringLiteral("ecotrace"), 0);
    EXPECT_EQ(r.EscalaAbate(), QStringLiteral("/escala"));
    EXPECT_EQ(r.ULTIMOIDINTEGRACAO, 30);
    EXPECT_EQ(r.ConsultaSequencialIA(), QStringLiteral("/seq"));
    struct Case {
        const char *recurso;
        qlonglong id;
    } faltas[] = {{"CancelaPeso", 31}, {"escalaabate", 0}, {"AtualizaPeso", 0}};
    // The id is set even when the path is blank (31), and goes back to 0 when no row matches, as
    // for "escalaabate", which differs only in case.
    for (const Case &c : faltas) {
        EXPECT_EQ(falhaDe([&] { r.BuscaRecurso(QString::fromLatin1(c.recurso)); }),
                  std::string(c.recurso) + " , Recurso não encontrado/não cadastrado");
        EXPECT_EQ(r.ULTIMOIDINTEGRACAO, c.id) << c.recurso;
    }
    // A nonzero id decides over the name: 4 finds "/outra" although the name is ECOTRACE.
    TFMXRecursosAPI porId(QStringLiteral("Data_Base"), QStringLiteral("ECOTRACE"), 4);
    EXPECT_EQ(porId.EscalaAbate(), QStringLiteral("/outra"));

    EXPECT_EQ(MapaEscalaAbate().itens().size(), 36u);
    EXPECT_EQ(MapaClassificacaoAbate().itens().size(), 23u);
    EXPECT_EQ(MapaEscalaAbate().porColuna(QStringLiteral("data_abate"))->NomeColunaAPI(), QStringLiteral("dt_abate"));
    EXPECT_EQ(MapaEscalaAbate().itens().back().NomeColunaAPI(), QStringLiteral("id_monitoramento"));
    EXPECT_EQ(MapaCodigoBarras().porColuna(QStringLiteral("NR_LADO"))->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
    // A column without an entry gives nullptr, so a caller has to test the result.
    EXPECT_EQ(MapaNotaFiscal().porColuna(QStringLiteral("ID")), nullptr);
}
