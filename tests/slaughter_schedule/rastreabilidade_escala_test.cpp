// The traceability document a closed day sends, as the service receives it:
// the demo's 20/01/2027 on line 1, closed from the schedule window that the
// module's entry opens.

#include "framework/core/session.h"
#include "framework/guard.h"
#include "host/module.h"
#include "platform/db/database.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/core/escala_abate.h"
#include "support/fake_http.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <array>
#include <map>

using namespace valto;
using namespace valto::ui;

namespace {

// The filter, the closing question and the integration log show this day as 20/01/2027, while the
// document carries it as 2027-01-20.
const QDate kDia(2027, 1, 20);

class RastreabilidadeEscala : public ::testing::Test {
protected:
    void SetUp() override {
        closeAutonomousDatabase();
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        // Exceptions that reach the handler are gathered in erros instead of ending the test, and
        // fechaODia checks the list after the closing. The lambda holds this, so TearDown has to
        // remove it before the fixture is destroyed. Just types derived from std::exception are
        // caught here.
        setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            }
        });
        // Both replies must be registered before the day is closed: the login hands out a token
        // and the schedule path acknowledges the document. documento() later skips the login by
        // its path.
        servico.on("POST", "/Ecotrace/Autenticacao", test::FakeReply(200, R"({"token":"tk-demo"})"));
        servico.on("POST", "/escala-abate", test::FakeReply(200, R"({"msg":"Escala recebida","success":true})"));
        // the demo's registration, pointed at the local service
        const std::string url = servico.url();
        // The update covers a template that already has the ECOTRACE registration and the insert
        // one that lacks it, so ids 9902 and 99021 are used just when the rows are missing. The
        // inserted resource path has to equal the one given to servico.on and the one documento()
        // filters by.
        tdb.admin("UPDATE valto_mat.integracao_api SET url = '" + url + "' WHERE nome = 'ECOTRACE';"
                  "INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)"
                  " SELECT 9902, 'ECOTRACE', '" + url + "', 'demo@frigorifico.local', 'demo'"
                  " WHERE NOT EXISTS (SELECT 1 FROM valto_mat.integracao_api WHERE nome = 'ECOTRACE');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) SELECT 99021, a.id_integracao_api, 'EscalaAbate', '/escala-abate'"
                  "  FROM valto_mat.integracao_api a WHERE a.nome = 'ECOTRACE' AND NOT EXISTS"
                  " (SELECT 1 FROM valto_mat.integracao_recurso r WHERE r.id_integracao_api = a.id_integracao_api"
                  "     AND r.nome_recurso = 'EscalaAbate')");
    }
    void TearDown() override {
        setErrorHandler(nullptr);
        closeAutonomousDatabase();
    }

    // Opens the schedule as the user does, shows the day's line 1 and closes it.
    void fechaODia() {
        Ex_F_AlteraEscalaAbate(nullptr, false);
        // The QPointer turns null if closing the window already deletes it, so the delete at the
        // end of this method is valid in both cases.
        QPointer<QDialog> janela = host::F_AlteraEscalaAbate;
        auto *w = qobject_cast<ui::TF_AlteraEscalaAbate *>(janela.data());
        ASSERT_NE(w, nullptr);
        w->AdrockDateTimeEdit1->setDate(kDia);
        // The line is picked by its item data, 1, and not by its position in the list. Date and
        // line must both be set before the search below reads them.
        w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(1));
        w->B_LocalizaClick();
        // These 15 rows are the same 15 lots that the test later expects in the document.
        EXPECT_EQ(w->MainTable->recordCount(), 15);
        {
            // The script has to exist before the click, because the question is asked and answered
            // while click() is still running.
            test::ScriptedDialogs dlg;
            dlg.expect(QStringLiteral("Deseja fechar a escala de abate de 20/01/2027 ?"), ui::Yes);
            w->SpeedButton4->click();
        }
        // An error during the closing would end up in the handler and not in this method, so the
        // list is turned into a test failure here, with the texts it gathered.
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
        // The caption switching to the undo action shows that the window itself took the day as
        // closed.
        EXPECT_EQ(w->SpeedButton4->text(), QStringLiteral("&Desfazer Fechar"));
        w->close();
        delete janela.data();
    }
    // The lots of the document the service received, by order.
    std::map<int, QJsonObject> documento() {
        std::map<int, QJsonObject> lotes;
        int envios = 0;
        for (const test::FakeRequest &r : servico.requests()) {
            // The fake service records the login too, and that request carries no lots.
            if (r.path != "/escala-abate") continue;
            ++envios;
            QJsonParseError erro;
            const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.body), &erro);
            EXPECT_EQ(erro.error, QJsonParseError::NoError) << r.body;
            EXPECT_TRUE(d.isArray());
            for (const QJsonValue &v : d.array()) {
                const QJsonObject o = v.toObject();
                // The key is the part of the lot number before the dash: "502-1" gives "502" and
                // so 502. Two lots of one order would share a key and the later would replace the
                // earlier, which the test would notice as fewer than 15 entries.
                lotes[o.value(QStringLiteral("nr_lote_abate")).toString().section(QLatin1Char('-'), 0, 0).toInt()] = o;
            }
        }
        // The whole day goes out as one array in a single request, not as one request per lot.
        EXPECT_EQ(envios, 1);
        return lotes;
    }

    test::FakeHttp servico;
    // Members are destroyed in reverse order, so the database session goes away before the test
    // database it is opened on, and the fake service outlives both.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    QStringList erros;
};

using Membros = std::vector<std::pair<const char *, QJsonValue>>;

// Array comparison goes element by element, so the invoices must be listed in the order in which
// the document carries them.
QJsonValue notas(std::initializer_list<std::array<const char *, 3>> ns) {
    QJsonArray a;
    for (const auto &n : ns)
        a.append(QJsonObject{{QStringLiteral("chave"), QString::fromLatin1(n[0])},
                             {QStringLiteral("numero"), QString::fromLatin1(n[1])},
                             {QStringLiteral("serie"), QString::fromLatin1(n[2])}});
    return a;
}

// Compares a lot in full: each expected member must be present with the same value and type, and
// the two key lists must match, so a member added to the document fails as well. Numbers, empty
// strings and nulls are told apart: 34 is not "34", and null is not "".
void confere(const QJsonObject &lote, const Membros &esperados) {
    QStringList chaves;
    for (const auto &[chave, valor] : esperados) {
        const QString c = QString::fromLatin1(chave);
        chaves << c;
        // A missing key reads as an undefined value, so this separate check makes the report say
        // that the member is absent and not just different.
        EXPECT_TRUE(lote.contains(c)) << chave;
        EXPECT_EQ(lote.value(c), valor) << chave << ": "
                                        << QJsonDocument(QJsonArray{lote.value(c)}).toJson(QJsonDocument::Compact).toStdString();
    }
    // Both lists are sorted because the order of members in a JSON object has no meaning.
    QStringList recebidas = lote.keys();
    recebidas.sort();
    chaves.sort();
    EXPECT_EQ(recebidas, chaves);
}

// The expected texts hold accented letters such as "Corumbá" in UTF-8, which a Latin-1 conversion
// would garble.
QJsonValue s(const char *t) { return QString::fromUtf8(t); }

} // namespace

// The registration is cleared before the closing, since the document is built from what the tables
// hold at that moment. The sequence numbers run on between lots: order 502 starts at 1 with 34
// head, so it takes 1 to 34 and order 504 starts at 35. The lot number joins the order and its
// place in the schedule, as in "504-2".
TEST_F(RastreabilidadeEscala, FecharODiaEnviaOsDadosDoProdutorDasNotasEDasGtas) {
    // a farm without producer registration takes the owner's
    tdb.admin("UPDATE valto_pec.propriedade_rural SET inscricao_produtor = NULL WHERE id_propriedade_rural = 1005");
    fechaODia();
    const std::map<int, QJsonObject> lotes = documento();
    ASSERT_EQ(lotes.size(), 15u);

    // order 502: a person's farm with its own registration, two invoices and a permit
    confere(lotes.at(502),
            {{"nr_op", s("202701201234")}, {"dt_abate", s("2027-01-20")}, {"cnpj_emp_destino", s("12.345.678/0001-95")},
             {"faz_nome", s("Fazenda Boa Esperança")}, {"faz_num_car", s("MS-5002704-0A1B2C3D4E5F")},
             {"faz_num_incra", s("")}, {"faz_num_lar_lau", s("")}, {"faz_num_licenca_ambiental", s("")},
             {"faz_num_licenca_operacao", s("")}, {"faz_num_nirf", s("")}, {"faz_num_sisbov", s("")},
             {"faz_endereco", s("Estrada do Pantanal")}, {"faz_cidade", s("Corumbá")}, {"faz_estado", s("MS")},
             {"faz_cep", s("79400-000")}, {"nr_lote_abate", s("502-1")}, {"nr_escala_abate", s("1")},
             {"nr_seq_abate", s("1")}, {"nr_currais", s("P03, P04")}, {"mercado", s("MI")}, {"qtde", 34},
             {"tipo_animal", s("Boi")}, {"gtas", s("880502-A/MS")},
             {"prod_nome_razaosocial", s("Fazenda Boa Esperança (Maria Helena Duarte)")},
             {"prod_cpf_cnpj", s("987.654.321-00")}, {"prod_num_ie", s("28.991.004-7")}, {"prod_rg", s("2.345.678")},
             {"prod_rg_orgaoemissor", s("")}, {"prod_dt_nascimento", s("1975-09-30")},
             {"prod_endereco", s("Rua Frei Mariano")}, {"prod_cidade", s("Corumbá")}, {"prod_estado", s("MS")},
             {"prod_cep", s("79400-000")}, {"prod_email", s("boaesperanca@fazenda.example")},
             {"dt_alteracao_escala", QJsonValue::Null}, {"id_monitoramento", s("")},
             {"notas_fiscais", notas({{"50270198765432100001550010000004121000004127", "000412", "1"},
                                      {"50270198765432100001550010000004131000004132", "000413", "1"}})}});

    // order 504: a company's farm without registration (the owner's goes), no identity, one invoice
    confere(lotes.at(504),
            {{"nr_op", s("202701201234")}, {"dt_abate", s("2027-01-20")}, {"cnpj_emp_destino", s("12.345.678/0001-95")},
             {"faz_nome", s("Fazenda Água Limpa")}, {"faz_num_car", s("MS-5007901-11223344AABB")},
             {"faz_num_incra", s("")}, {"faz_num_lar_lau", s("")}, {"faz_num_licenca_ambiental", s("")},
             {"faz_num_licenca_operacao", s("")}, {"faz_num_nirf", s("")}, {"faz_num_sisbov", s("")},
             {"faz_endereco", s("Rodovia MS-158")}, {"faz_cidade", s("Ribas do Rio Pardo")}, {"faz_estado", s("MS")},
             {"faz_cep", s("79620-000")}, {"nr_lote_abate", s("504-2")}, {"nr_escala_abate", s("2")},
             {"nr_seq_abate", s("35")}, {"nr_currais", s("P07, P08")}, {"mercado", s("MI")}, {"qtde", 24},
             {"tipo_animal", s("Vaca")}, {"gtas", s("880504-A/MS")},
             {"prod_nome_razaosocial", s("Agropecuária Três Lagoas Ltda")}, {"prod_cpf_cnpj", s("45.723.174/0001-10")},
             {"prod_num_ie", s("28.345.110-4")}, {"prod_rg", s("")}, {"prod_rg_orgaoemissor", s("")},
             {"prod_dt_nascimento", QJsonValue::Null}, {"prod_endereco", s("Avenida Capitão Olinto Mancini")},
             {"prod_cidade", s("Três Lagoas")}, {"prod_estado", s("MS")}, {"prod_cep", s("79601-001")},
             {"prod_email", s("contato@treslagoas.example")}, {"dt_alteracao_escala", QJsonValue::Null},
             {"id_monitoramento", s("")},
             {"notas_fiscais", notas({{"50270145723174000110550020000019071000019075", "001907", "2"}})}});

    // order 506: a person without e-mail, no permit, no invoice
    const QJsonObject l506 = lotes.at(506);
    // Just the listed members are compared here, unlike in confere. With nothing to send, the
    // permit and the e-mail go out as empty strings and the invoices as an empty array, not as
    // null.
    for (auto [chave, valor] : Membros{{"prod_nome_razaosocial", s("José Aparecido Moreira")},
                                       {"prod_num_ie", s("ISENTO")}, {"prod_rg", s("1.234.567")},
                                       {"prod_dt_nascimento", s("1968-04-15")}, {"prod_endereco", s("Rodovia MS-162")},
                                       {"prod_cidade", s("Dourados")}, {"prod_estado", s("MS")},
                                       {"prod_cep", s("79804-970")}, {"prod_email", s("")}, {"gtas", s("")},
                                       {"notas_fiscais", QJsonArray()}})
        EXPECT_EQ(l506.value(QString::fromLatin1(chave)), valor) << chave;

    // every owner of the day has an address in the demo: none goes out empty
    for (const auto &[ordem, lote] : lotes)
        for (const char *c : {"prod_endereco", "prod_cidade", "prod_estado", "prod_cep", "prod_num_ie", "faz_cidade"})
            EXPECT_FALSE(lote.value(QString::fromLatin1(c)).toString().isEmpty()) << ordem << " " << c;

    // string_agg would join further rows with "; ", so this equality also proves that the closing
    // left a single log entry, marked as executed.
    EXPECT_EQ(tdb.adminScalar("SELECT string_agg(identificador || ' / ' || situacao, '; ') FROM valto_mat.integracao_log"),
              "Data da Escala: 20/01/2027 / Executada");
}
