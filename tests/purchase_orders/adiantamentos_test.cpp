// The order's advances and payee accounts: the checks before an advance is
// posted as a table, and the editor's tabs driven offscreen on order 1004
// (rancher 101): an advance through the advance window with the account
// question, an inactive account refused, the payable title generated and
// linked or given up, the paid-title guard, and the payee accounts found,
// registered, refused and removed.

#include "framework/core/empenho.h"
#include "framework/core/textroutines.h"
#include "purchase_orders/core/relatorio_adiantamento.h"
#include "../framework/modal.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "framework/preview.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/core/adiantamentos.h"
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "purchase_orders/editor_janela/conta_favorecido.h"
#include "purchase_orders/editor_janela/ordem_compra_adiantamento.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "support/pdf_texto.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QRadioButton>
#include <QToolButton>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;
namespace m = valto::ordens::msg_adiantamento;

namespace {

// Decodes the literals as UTF-8, which the accented names, messages and headings need to compare
// equal to what the windows show. It also turns plain field names and SQL into the QString the
// query calls take.
QString S(const char *s) { return QString::fromUtf8(s); }

// The order list the editor is opened from. The order's id is selected twice, once under its
// display heading and once under its own name, and the plain name is the one `editaOrdem` locates
// by. The left joins keep an order in the list when its adviser, owner or property has no row.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao AS \"Situação\", o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", o.valor_total AS \"Valor Total\", o.id_preco_originacao,\n"
    "       pr.descricao AS \"Propriedade Rural\"\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// GoogleTest builds a new fixture for each test, so the rows, triggers and permissions one test
// changes through `tdb` come with that test's own members. The members are public because the case
// lambdas, which are no members of the class, reach `t.tdb` to insert their rows.
class AdiantamentosTest : public ::testing::Test {
public:
    void SetUp() override {
        // The session comes first: `lista` runs on `database`, and nothing can be opened on it
        // before it is connected to the test database.
        tdb.openSession(database);
        // the demo advance falls due after "today", as a new title must
        tdb.admin("UPDATE valto_pec.adiantamento_compra_gado SET data_pagamento = '2026-12-28'"
                  " WHERE id_adiantamento_compra_gado = 1");
        lista.setSql(QString::fromUtf8(kLista));
        // An update statement made of an SQL comment alone: the list has something to run for a
        // changed row, yet it changes nothing in the database. What these tests find stored
        // therefore comes from the editor's own queries and not from the list.
        atualiza.modifySql = QStringList{QStringLiteral("/* */")};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }

    // Puts the list on the order, builds the editor and runs `passo` inside its modal window. A
    // failed ASSERT here leaves only this function, and one inside `passo` leaves only `passo`;
    // the test goes on to its later checks either way, so one missing order may show up as several
    // failures.
    void editaOrdem(int ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
        bool passou = false;
        // The step is handed over before `AlteraRegistro` is called, because that call holds the
        // control while the window is open; registered after it, the step would come too late.
        // `passou` is set after the step, so a step that was not reached, or that ended in an
        // exception, fails the check below.
        test::whenModal([&](QDialog *) {
            passo(*janela);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        EXPECT_TRUE(passou);
    }
    // Runs `passo` in the advance window the click opens.
    static void naJanela(QToolButton *b, const std::function<void(TF_OrdemCompraAdiantamento &)> &passo) {
        // Works like `editaOrdem` one level further in: the step is registered, then the click
        // opens the window. If some other dialog comes up the cast gives null, the ASSERT leaves
        // the lambda with `abriu` still false, and the check after the click fails too instead of
        // passing with nothing tested.
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *w = qobject_cast<TF_OrdemCompraAdiantamento *>(d);
            ASSERT_NE(w, nullptr);
            abriu = true;
            passo(*w);
        });
        b->click();
        EXPECT_TRUE(abriu);
    }
    // Asks through `tdb` and not through `database`, the connection the windows work on, so a
    // check of what is stored does not rest on the queries being tested.
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Gives the rancher's accounts as one text, each as id:bank:account:active:payee type, in id
    // order, so that two calls can be compared whole. Account 2 reads "2:237:55501:0:F" once its
    // type is F. The coalesce calls matter: in PostgreSQL a null joined with || makes the whole
    // text null, and string_agg skips nulls, so an account with no active flag would vanish from
    // the list instead of showing "-".
    std::string contas() const {
        return sql("SELECT string_agg(id_conta_corrente_entidade || ':' || codigo_banco || ':' || conta || ':' ||"
                   " coalesce(ativa::text, '-') || ':' || coalesce(tipo_pessoa_favorecido, '-'), ' '"
                   " ORDER BY id_conta_corrente_entidade) FROM valto_fin.conta_corrente_entidade WHERE id_entidade = 101");
    }

    // The order of these members counts. They are built from top to bottom and destroyed from
    // bottom to top, so the list goes before the connection it uses, and the connection goes
    // before the test database.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
    // Holds the clock at 16/12/2026 10:00. The payment date a new advance starts with is compared
    // with this day, and the demo advance's due date, 28/12/2026, is set to lie after it.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

// A new advance of order 1004 in a dataset of its own, filled by `preenche`.
struct Caso {
    const char *nome;
    // Called after the row and the entry hold a complete advance, so a case changes only what it
    // is about. It gets the fixture too, for the cases that need other rows in the database.
    std::function<void(AdiantamentosTest &, db::Query &, EntradaAdiantamento &)> preenche;
    // The exact message expected; an empty text means the advance must pass the checks.
    QString recusa;
};

} // namespace

// Each case starts from the same complete advance of order 1004, spoils or adds one thing and
// compares the refusal's message. The checks are called directly, without a window, on a dataset
// set up by `configuraAdiantamentos` and `novoAdiantamento`.
TEST_F(AdiantamentosTest, ChecagensAntesDeGravarNaOrdem) {
    OrdemAdiantamento o;
    o.idOrdem = 1004;
    o.codigoEmpresa = 1;
    o.idEntidadeProprietario = 101;
    // The owner's code is read from the entity's row, since it is a field apart from the id 101
    // used to find it. std::stoll throws if the row is not there, which ends the test before a
    // case runs.
    o.codigoPecuarista = std::stoll(sql("SELECT codigo_entidade FROM valto_ven.entidade WHERE id_entidade = 101"));
    o.pecuarista = S("Agropecuária Três Lagoas Ltda");
    // Takes a QVariant, so a case can pass an empty one to clear a field as well as a value to
    // fill it.
    auto campo = [](db::Query &q, const char *c, const QVariant &v) { q.fieldByName(S(c)).setValue(v); };
    const Caso casos[] = {
        {"completo", [](auto &, auto &, auto &) {}, {}},
        {"acerto com adiantamento", [](AdiantamentosTest &t, auto &, auto &) {
             // A settlement of the same order with an advance amount of 100 and not cancelled is
             // enough for the refusal. The next case inserts the same values with `cancelado` 1
             // and must pass, so the pair shows that the cancelled flag decides.
             t.tdb.admin("INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa,"
                         " valor_adiantamento, cancelado) VALUES (77, 1004, 1, 100, 0)");
         }, m::kAcertoExistente},
        {"acerto cancelado passa", [](AdiantamentosTest &t, auto &, auto &) {
             t.tdb.admin("INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa,"
                         " valor_adiantamento, cancelado) VALUES (78, 1004, 1, 100, 1)");
         }, {}},
        {"ICMS sem agência", [&](auto &, db::Query &q, auto &) {
             // Both this case and the later "sem agência" clear the branch. With the type ICMS
             // COMPRA the answer has to be the message for that type, so its check must come
             // before the general one for a missing branch.
             campo(q, "TIPO", S("ICMS COMPRA"));
             campo(q, "AGENCIA", QVariant());
         }, m::kIcmsCompra},
        {"conta contábil inválida", [&](auto &, db::Query &q, EntradaAdiantamento &e) {
             e.planoContasUnificado = true;
             campo(q, "CODIGO_EMPENHO", S("3.1.01.001"));
         }, valto::empenho::kContaContabil},
        {"conta contábil folha da empresa", [&](AdiantamentosTest &t, db::Query &q, EntradaAdiantamento &e) {
             t.tdb.admin("INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, conta_pai) VALUES"
                         " (1, '3.1.01', NULL), (1, '3.1.01.001', '3.1.01')");
             e.planoContasUnificado = true;
             campo(q, "CODIGO_EMPENHO", S("3.1.01.001"));
         }, {}},
        {"conta contábil com filhas", [&](AdiantamentosTest &t, db::Query &q, EntradaAdiantamento &e) {
             t.tdb.admin("INSERT INTO valto_ger.empenho (codigo_empenho, descricao) VALUES ('3.1.01', 'Grupo')"
                         " ON CONFLICT DO NOTHING;"
                         "INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, conta_pai) VALUES"
                         " (1, '3.1.01', NULL), (1, '3.1.01.001', '3.1.01')");
             e.planoContasUnificado = true;
             campo(q, "CODIGO_EMPENHO", S("3.1.01"));
         }, valto::empenho::kContaContabil},
        {"banco inexistente", [&](auto &, db::Query &q, auto &) { campo(q, "CODIGO_BANCO", 999); }, m::kBanco},
        {"sem favorecido", [&](auto &, db::Query &q, auto &) { campo(q, "FAVORECIDO", S("  ")); }, m::kFavorecido},
        {"sem agência", [&](auto &, db::Query &q, auto &) { campo(q, "AGENCIA", QVariant()); }, m::kAgencia},
        {"sem conta", [&](auto &, db::Query &q, auto &) { campo(q, "CONTA_CORRENTE", S("")); }, m::kConta},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears what an earlier case inserted. Settlement 77 left in place would refuse the cases
        // after it with the wrong message, and the chart rows are inserted by two cases, each of
        // which expects to start from an empty chart.
        tdb.admin("DELETE FROM valto_pec.acerto WHERE id_acerto IN (77, 78);"
                  "DELETE FROM valto_fis.conta_contabil");
        db::Query q(&database);
        db::UpdateSql upd;
        db::Query total(&database);
        configuraAdiantamentos(q, upd, total);
        q.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(1004);
        q.open();
        // The hook has to be set before `insert()`, which is what sets it off. `novoAdiantamento`
        // then fills the payee, tax number, payment date and company name from the order, and the
        // four checks that follow read them before the test types anything.
        q.afterInsert = [&](db::Query &q) { novoAdiantamento(database, q, o); };
        q.insert();
        EXPECT_EQ(q.fieldByName(S("FAVORECIDO")).asString(), o.pecuarista);
        EXPECT_EQ(q.fieldByName(S("CNPJ_CPF_FAVORECIDO")).asString(), S("45.723.174/0001-10"));
        EXPECT_EQ(q.fieldByName(S("DATA_PAGAMENTO")).asDate(), QDate(2026, 12, 16));
        EXPECT_EQ(q.fieldByName(S("RAZAO_SOCIAL_EMPRESA")).asString(), S("Frigorífico Serra do Boi S.A."));
        // With the defaults above, these values make an advance that passes, as the case
        // "completo" shows. A refusal in another case is therefore due to what `preenche` changed.
        campo(q, "VALOR", 500);
        campo(q, "TIPO", S("COMPRA"));
        campo(q, "CODIGO_BANCO", 1);
        campo(q, "AGENCIA", S("1234"));
        campo(q, "CONTA_CORRENTE", S("98765"));
        EntradaAdiantamento e;
        e.especie = 3;
        e.deduzir = false;
        c.preenche(*this, q, e);
        QString recusa;
        // Only the refusal type is caught. A database error or another exception goes up and fails
        // the test, so it cannot be mistaken for a refusal or for an accepted advance.
        try {
            validaAdiantamento(database, q, o, e);
        } catch (const RecusaAdiantamento &r) {
            recusa = r.message();
        }
        EXPECT_EQ(recusa, c.recusa);
        // These hold for the refused cases too. The entry `e` reaches the row only through
        // `validaAdiantamento`, so the title kind 3 must have been written to the row before the
        // check that refuses.
        EXPECT_EQ(q.fieldByName(S("DEDUZ_ACERTO_FINAL")).asInteger(), 0);
        EXPECT_EQ(q.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).asInteger(), 3);
    }
}

// The demo's payee accounts and advances carry agency and account as bare
// numbers with their check digits beside them; an agency the bank register
// knows has its digit there, and Bradesco's digits follow the rule the
// payment instructions compute them by.
TEST_F(AdiantamentosTest, ContasDaDemoComDigitosQueConcordam) {
    // Accounts and advances are read in one list with the same six columns, the first being a
    // label that names the row in a failure. Advances without a bank are left out, as they have no
    // branch or account to check.
    const db::Result r = database.exec(S(
        "SELECT 'conta ' || id_conta_corrente_entidade, codigo_banco, agencia, digito_agencia, conta, digito_conta"
        "  FROM valto_fin.conta_corrente_entidade"
        " UNION ALL "
        "SELECT 'adiantamento ' || id_adiantamento_compra_gado, codigo_banco, agencia, digito_agencia, conta_corrente,"
        "       digito_conta_corrente FROM valto_pec.adiantamento_compra_gado WHERE codigo_banco IS NOT NULL"
        " ORDER BY 1"));
    // Without this guard an empty or nearly empty demo would let the loop pass with little or
    // nothing checked.
    ASSERT_GT(r.rowCount(), 3);
    const QRegularExpression numero(S("^[0-9]+$"));
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString linha = r.value(i, 0).toString();
        SCOPED_TRACE(linha.toStdString());
        const int banco = r.value(i, 1).toInt();
        const QString agencia = r.value(i, 2).toString(), dvAgencia = r.value(i, 3).toString();
        const QString conta = r.value(i, 4).toString(), dvConta = r.value(i, 5).toString();
        // A null branch or account reads as an empty text here, and the pattern wants at least one
        // digit, so missing numbers fail as well as those with a dash or letters.
        EXPECT_TRUE(numero.match(agencia).hasMatch()) << agencia.toStdString();
        EXPECT_TRUE(numero.match(conta).hasMatch()) << conta.toStdString();
        // The branch is looked up by bank and number together. If the register has no such branch,
        // or has it without a digit, the result is invalid or null and the stored digit is not
        // compared.
        const QVariant registrado = database.scalar(
            S("SELECT digito_agencia FROM valto_fin.agencia WHERE codigo_banco = :b AND codigo_agencia = :a"),
            {{S("b"), banco}, {S("a"), agencia}});
        if (registrado.isValid() && !registrado.isNull()) EXPECT_EQ(dvAgencia, registrado.toString());
        // For bank 237 the digits are worked out again from the bare numbers, branch and account
        // by the same function. A number stored with its digit attached would have failed the
        // pattern above.
        if (banco == 237) {
            EXPECT_EQ(dvAgencia, CalculaDigitoAgenciaConta(agencia));
            EXPECT_EQ(dvConta, CalculaDigitoAgenciaConta(conta));
        }
    }
}

// Of the four calls only one may answer false. The second and the fourth ask for the same bank,
// branch and account and differ in the entity alone, so an account closed for one payee must not
// stop another.
TEST_F(AdiantamentosTest, ContaFavorecidoInativaSoComAtivaZero) {
    EXPECT_TRUE(validaContaFavorecido(database, 101, 1, S("1234"), S("98765")));      // active
    EXPECT_FALSE(validaContaFavorecido(database, 101, 237, S("0443"), S("55501")));   // ATIVA 0
    EXPECT_TRUE(validaContaFavorecido(database, 101, 756, S("3001"), S("7788")));     // ATIVA null
    EXPECT_TRUE(validaContaFavorecido(database, 102, 237, S("0443"), S("55501")));    // another entity's
}

// Follows one new advance from the button to the database: refused for want of a branch, completed
// in the same window, then saved with the account question answered yes. The grid's totals are
// read before and after, and the stored advance and account at the end.
TEST_F(AdiantamentosTest, AdiantamentoPelaJanelaComPerguntaDaConta) {
    const std::string antes = contas();
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TAdiantamentosOrdemCompra &a = *w.Adiantamentos;
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        db::Query &q = w.dados()->Q_Adiantamento;
        // The two demo advances are 15.000,00 and 2.400,00, which gives the total 17.400,00; only
        // the first is marked for deduction, so the second label shows 15.000,00. The new advance
        // of 800 is not to be deducted: the total goes to 18.200,00 and the other label stays.
        EXPECT_EQ(q.recordCount(), 2);
        EXPECT_EQ(a.lblValorTotal->text(), S("17.400,00"));
        EXPECT_EQ(a.lblTotalSim->text(), S("15.000,00"));
        ASSERT_TRUE(a.SpeedButton18->isEnabled());
        QStringList titulos;
        // Only visible columns are joined, in the order of the model, so a column that is added,
        // renamed, moved in the model or hidden changes the text compared below.
        for (int c = 0; c < a.DBGrid15->model()->columnCount(); ++c)
            if (!a.DBGrid15->isColumnHidden(c)) titulos << a.DBGrid15->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos.join(QLatin1Char('|')),
                  S("Data Pagamento|Valor|Tipo|Favorecido|Banco|Nome Banco|Agência|Conta Corrente|Deduzir"));

        // a refusal keeps the window open with the advance in insert; then a new account is registered
        naJanela(a.SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
            EXPECT_EQ(j.DBEdit2->text(), S("Agropecuária Três Lagoas Ltda"));
            EXPECT_EQ(j.lblCnpjCpf->text(), S("CNPJ"));
            db::Query &n = *j.MainTable;
            n.fieldByName(S("VALOR")).setValue(800);
            n.fieldByName(S("TIPO")).setValue(S("FRETE"));
            n.fieldByName(S("CODIGO_BANCO")).setValue(1);
            n.fieldByName(S("CONTA_CORRENTE")).setValue(S("4444-4"));
            // These go through the controls and not through the dataset, because the deduction
            // flag and the title kind are read from the window. They come back as the 0 and the 3
            // in the stored row checked at the end.
            j.DBCheckBox1->setChecked(false);
            j.DBLookupComboBox1->setKeyValue(3);
            {
                // The inner block ends the script of the refusal before the script of the account
                // question begins, so each save has its own expected dialogs.
                ScriptedDialogs d;
                d.expect(m::kAgencia);
                // `ui::guard` gives false when the click ended in an error it has shown, and true
                // when the click went through. That is how a refused save and a completed one are
                // told apart throughout these tests.
                EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
            }
            EXPECT_TRUE(j.isVisible());
            EXPECT_EQ(n.state(), db::DataSetState::Insert);
            n.fieldByName(S("AGENCIA")).setValue(S("1234"));
            ScriptedDialogs d;
            d.expect(m::kIncluirConta, ui::Yes);
            EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
            EXPECT_FALSE(j.isVisible());
        });
        EXPECT_EQ(q.recordCount(), 3);
        EXPECT_EQ(a.lblValorTotal->text(), S("18.200,00"));
        EXPECT_EQ(a.lblTotalSim->text(), S("15.000,00"));
    });
    EXPECT_EQ(sql("SELECT valor || ':' || tipo || ':' || deduz_acerto_final || ':' || sequencial_especie_titulo ||"
                  " ':' || codigo_empresa_local || ':' || tipo_pessoa_favorecido FROM valto_pec.adiantamento_compra_gado"
                  " WHERE id_ordem_compra_gado = 1004 AND tipo = 'FRETE'"),
              "800.00:FRETE:0:3:1:J");
    // The old text must be followed by exactly one more account, so this checks both that 4444-4
    // was registered, active and with type J, and that no other account of the rancher changed.
    // The new id 1000 sorts last, which is why it can be appended.
    EXPECT_EQ(contas(), antes + " 1000:1:4444-4:1:J");
    EXPECT_EQ(sql("SELECT nome || ':' || tipo FROM valto_fin.conta_corrente_entidade WHERE id_conta_corrente_entidade = 1000"),
              "Agropecuária Três Lagoas Ltda:FRETE");
}

// The account 237/0443/55501 is the one of this rancher with `ativa` 0. Besides the message, the
// test checks that neither an advance nor the supplier's bank data was written.
TEST_F(AdiantamentosTest, ContaInativaRecusadaSemGravarNada) {
    const std::string antes = sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        naJanela(w.Adiantamentos->SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
            db::Query &n = *j.MainTable;
            n.fieldByName(S("VALOR")).setValue(100);
            n.fieldByName(S("TIPO")).setValue(S("TAXA"));
            n.fieldByName(S("CODIGO_BANCO")).setValue(237);
            n.fieldByName(S("AGENCIA")).setValue(S("0443"));
            n.fieldByName(S("CONTA_CORRENTE")).setValue(S("55501"));
            // refused before the supplier update the box asks for
            j.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
            ScriptedDialogs d;
            d.expect(m::kContaInativa);
            // Called without `ui::guard`: the inactive account is answered by a message and a
            // plain return, not by an exception, and the window stays open for another account.
            j.B_GravaClick();
            EXPECT_TRUE(j.isVisible());
            // Drops the unsaved row, so that the order's window is not left with an advance in
            // insert.
            n.cancel();
        });
    });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado"), antes);
    // The "-" stands for a supplier without a bank. Had the update asked for by the box run before
    // the account check, 237 would be here.
    EXPECT_EQ(sql("SELECT coalesce(codigo_banco::text, '-') FROM valto_mat.fornecedor WHERE codigo_fornecedor = 101"), "-");
}

TEST_F(AdiantamentosTest, TituloGeradoEVinculadoOuDesistido) {
    // Builds a function to put in `abreEditor`. It opens the real title window with `show()`,
    // which does not block, and then saves or closes it at once. `depois` runs after a successful
    // save while the editor and its dataset still exist, and before control returns to the
    // advance's button.
    auto editorQue = [](bool grava, std::function<void(ui::TF_Titulo_Pagar_Detalhe &)> depois = {}) {
        return [grava, depois](titulos::TituloPagarDados &dados, titulos::ModoEditor modo, const titulos::TravasEditor &t) {
            ui::TF_Titulo_Pagar_Detalhe editor(dados);
            editor.travas = t;
            // The window is open for changes in every mode but consultation. Whatever the mode,
            // the origin and the field checked below must be disabled, because the title belongs
            // to the advance.
            editor.AtivaOuDesativa = modo != titulos::ModoEditor::Consulta;
            editor.show();
            EXPECT_FALSE(editor.RG_Origem->isEnabled());
            EXPECT_FALSE(editor.DBEdit7->isEnabled());
            if (grava) {
                EXPECT_TRUE(ui::guard([&] { editor.B_GravaClick(); }));
                if (depois) depois(editor);
            }
            // The window is closed only if still visible, as it may have been closed by the save
            // already.
            if (editor.isVisible()) editor.close();
        };
    };
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TAdiantamentosOrdemCompra &a = *w.Adiantamentos;
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        db::Query &q = w.dados()->Q_Adiantamento;
        ASSERT_TRUE(q.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        EXPECT_EQ(a.SpeedButton7->toolTip(), m::kGeraTitulo);

        // the editor closed without saving: no title, no link; the values the
        // advance gave the new title are no change of the user's, so nothing is asked
        a.abreEditor = editorQue(false);
        {
            // A script with no expectation, since no dialog is due in this step.
            ScriptedDialogs nenhum;
            EXPECT_TRUE(ui::guard([&] { a.SpeedButton7Click(); }));
        }
        EXPECT_TRUE(q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).isNull());
        EXPECT_EQ(a.SpeedButton7->toolTip(), m::kGeraTitulo);

        // saved: a supplier advance that names the title is referred to by it
        a.abreEditor = editorQue(true, [&](ui::TF_Titulo_Pagar_Detalhe &e) {
            // The supplier advance 55 needs the key of the title just saved, so it can only be
            // inserted here, inside the editor's callback. The button's code goes on after the
            // callback returns and must then find this row: the title ends with 55 in
            // `id_adiantamento_fornecedor`.
            const std::string chave = e.MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asString().toStdString();
            tdb.admin("INSERT INTO valto_fin.adiantamento_fornecedor (id_adiantamento_fornecedor,"
                      " sequencial_titulo_pagar, codigo_fornecedor, valor) VALUES (55, " + chave + ", 101, 15000)");
        });
        {
            ScriptedDialogs nenhum;
            EXPECT_TRUE(ui::guard([&] { a.SpeedButton7Click(); }));
        }
        // The advance is located again before its link is read, so the check does not depend on
        // the row the click leaves the dataset on.
        ASSERT_TRUE(q.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        EXPECT_FALSE(q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).isNull());
        EXPECT_EQ(a.SpeedButton7->toolTip(), m::kModificaTitulo);

        // a second click opens the linked title for change, "Novo" locked
        bool abriu = false;
        // Opens no window; it only checks what the button passes on: the edit mode, the locks on
        // new and origin, and the dataset placed on the very title the advance names.
        a.abreEditor = [&](titulos::TituloPagarDados &dados, titulos::ModoEditor modo, const titulos::TravasEditor &t) {
            abriu = true;
            EXPECT_EQ(modo, titulos::ModoEditor::Edicao);
            EXPECT_TRUE(t.novo && t.origem);
            EXPECT_EQ(dados.Q_TituloPagar->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).value(),
                      q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).value());
        };
        EXPECT_TRUE(ui::guard([&] { a.SpeedButton7Click(); }));
        EXPECT_TRUE(abriu);
    });
    // The text checks, in order, origin A, the advance's 15000.00, the order number 1004 as the
    // title's number, supplier 101, the purchase not approved, and supplier advance 55. The join
    // goes through the advance's link, so with no link stored the result would not match.
    EXPECT_EQ(sql("SELECT t.origem || ':' || t.valor || ':' || t.numero_titulo || ':' || t.codigo_fornecedor || ':' ||"
                  " t.compra_gado_aprovada || ':' || t.id_adiantamento_fornecedor FROM valto_fin.titulo_pagar t"
                  " JOIN valto_pec.adiantamento_compra_gado a ON a.sequencial_titulo_pagar = t.sequencial_titulo_pagar"
                  " WHERE a.id_adiantamento_compra_gado = 1"),
              "A:15000.00:1004:101:0:55");
}

// The same deletion is tried twice on advance 2. Only the title's `data_baixa` changes in between,
// so that date is what decides.
TEST_F(AdiantamentosTest, TituloBaixadoImpedeExclusaoAbertoNao) {
    // Title 40 is inserted as paid on 15/12/2026 and linked to the advance before the editor
    // opens, so the editor loads the advance with its link.
    tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
              " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
              " codigo_empresa, codigo_indice, codigo_empresa_local, data_baixa) VALUES"
              " (40, 101, '2026-12-14', '2026-12-14', '2026-12-14', 2400, '1004', 3, 'A', 1, 1, 1, '2026-12-15');"
              "UPDATE valto_pec.adiantamento_compra_gado SET sequencial_titulo_pagar = 40"
              " WHERE id_adiantamento_compra_gado = 2");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TAdiantamentosOrdemCompra &a = *w.Adiantamentos;
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        db::Query &q = w.dados()->Q_Adiantamento;
        ASSERT_TRUE(q.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 2));
        {
            ScriptedDialogs d;
            // Two dialogs in this order: the confirmation comes first, and the refusal only after
            // the yes. The refusal carries the title's key, 40, after a carriage return.
            d.expect(S("Deseja excluir registro?"), ui::Yes);
            d.expect(m::kTituloBaixado + S("\rTitulo a Pagar Chave: 40"));
            a.SpeedButton20->click();
        }
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado WHERE id_adiantamento_compra_gado = 2"), "1");
        // The payment is taken back from outside while the editor stays open. The second deletion
        // can then succeed only if the title is read from the database at the click and not kept
        // from the first attempt.
        tdb.admin("UPDATE valto_fin.titulo_pagar SET data_baixa = NULL WHERE sequencial_titulo_pagar = 40");
        ASSERT_TRUE(q.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 2));
        ScriptedDialogs d;
        d.expect(S("Deseja excluir registro?"), ui::Yes);
        a.SpeedButton20->click();
        EXPECT_EQ(q.recordCount(), 1);
    });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado WHERE id_adiantamento_compra_gado = 2"), "0");
}

// Goes through the payee accounts of one order in a row: inactive account, unknown bank, known
// account, new account and removal. The steps share one open editor, so each record count builds
// on the step before: 1, 1, 2, 3 and 2.
TEST_F(AdiantamentosTest, ContasDoFavorecidoAchadasRegistradasRecusadasERemovidas) {
    // The payee-account counterpart of `naJanela`, with the step registered before the click and
    // the flag checked after it. The button belongs to the accounts object and not to a tool bar
    // shared with the advances.
    auto pelaJanela = [](TContasBancariasOrdemCompra &c, const std::function<void(TF_OrdemCompraContaFavorecido &)> &p) {
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *w = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
            ASSERT_NE(w, nullptr);
            abriu = true;
            p(*w);
        });
        c.btn_NovoContaBancaria->click();
        EXPECT_TRUE(abriu);
    };
    // Writes to the order's own dataset, not to the window: the dialog edits the row that dataset
    // has in insert, so values set here are the ones its save takes.
    auto preenche = [](db::Query &q, int banco, const char *agencia, const char *conta) {
        q.fieldByName(S("CODIGO_BANCO")).setValue(banco);
        q.fieldByName(S("AGENCIA")).setValue(S(agencia));
        q.fieldByName(S("CONTA")).setValue(S(conta));
    };
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        ASSERT_TRUE(w.PageControl2->isTabVisible(w.PageControl2->indexOf(w.tabContaBancaria)));
        TContasBancariasOrdemCompra &c = *w.ContasBancarias;
        db::Query &q = w.dados()->Q_AcertoContasBancarias;
        EXPECT_EQ(q.recordCount(), 1);
        QStringList titulos;
        for (int i = 0; i < c.cxGrid3DBBandedTableView1->model()->columnCount(); ++i)
            if (!c.cxGrid3DBBandedTableView1->isColumnHidden(i))
                titulos << c.cxGrid3DBBandedTableView1->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(titulos.join(QLatin1Char('|')), S("Banco|Descrição|Agência|DV|Conta|DV|Tipo|CNPJ/CPF|Favorecido"));

        // an inactive account is refused before anything is posted
        pelaJanela(c, [&](TF_OrdemCompraContaFavorecido &j) {
            preenche(q, 237, "0443", "55501");
            ScriptedDialogs d;
            d.expect(m::kContaInativa);
            j.B_GravaClick();
            EXPECT_TRUE(j.isVisible());
            // Leaving gives up the row in insert, which the count of 1 after the window confirms;
            // it also lets the next click begin a new one.
            j.B_SairClick();
        });
        EXPECT_EQ(q.recordCount(), 1);
        // a refusal of the checks keeps the row in insert
        pelaJanela(c, [&](TF_OrdemCompraContaFavorecido &j) {
            preenche(q, 999, "1", "2");
            ScriptedDialogs d;
            d.expect(m::kBanco);
            EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
            EXPECT_EQ(q.state(), db::DataSetState::Insert);
            j.B_SairClick();
        });
        // the registered account is linked, not registered again
        pelaJanela(c, [&](TF_OrdemCompraContaFavorecido &j) {
            // Bank 756, branch 3001, account 7788 is the rancher's account 3, whose active flag is
            // null. It counts as usable and is linked by its id, as the "3" in the list of links
            // at the end shows.
            preenche(q, 756, "3001", "7788");
            EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
        });
        EXPECT_EQ(q.recordCount(), 2);
        // a new account number registers one active account; a natural person's type goes to all accounts
        pelaJanela(c, [&](TF_OrdemCompraContaFavorecido &j) {
            // The number 1212-1 is none of the rancher's accounts, so this save has to register
            // it. The digit 9 is typed in its own field and kept apart from the number, dash
            // included, as the supplier's row shows later.
            preenche(q, 1, "5555", "1212-1");
            q.fieldByName(S("DIGITO_CONTA")).setValue(S("9"));
            j.rbContaPoupanca->setChecked(true);
            j.rbPessoaFisica->setChecked(true);
            EXPECT_EQ(j.lblCnpjCpf->text(), S("CPF"));
            EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
        });
        ASSERT_EQ(q.recordCount(), 3);
        // Moves to the row just added. It is also the row the removal below acts on, so moving the
        // dataset between here and that click would remove another account.
        q.last();
        EXPECT_EQ(q.fieldByName(S("TIPO_CONTA")).asString(), S("Poupança"));
        EXPECT_EQ(q.fieldByName(S("FAVORECIDO")).asString(), S("Agropecuária Três Lagoas Ltda"));

        // removal leaves the register
        ScriptedDialogs d;
        d.expect(m::kExcluiConta, ui::Yes);
        c.btn_ExcluiContaBancariaClick();
        EXPECT_EQ(q.recordCount(), 2);
    });
    // Of the links made, the first account and account 3 remain. The link to the new account 1000
    // is gone, while the account itself is still in the list compared next.
    EXPECT_EQ(sql("SELECT string_agg(id_conta_corrente_entidade::text, ',' ORDER BY id_acerto_conta_bancaria)"
                  " FROM valto_pec.acerto_conta_bancaria WHERE id_ordem_compra_gado = 1004"),
              "1,3");
    // registering a payee account sets the payee type of every account of the rancher, 21 (a title's) too
    EXPECT_EQ(contas(), "1:1:98765:1:F 2:237:55501:0:F 3:756:7788:-:F 21:1:56789:1:F 1000:1:1212-1:1:F");
    // The supplier took over the new account's data: bank 1, branch 5555, number 1212-1, digit 9
    // and account type 2, which is savings. Removing the account from the order afterwards does
    // not take this back.
    EXPECT_EQ(sql("SELECT codigo_banco || ':' || codigo_agencia || ':' || conta_corrente_fornecedor || ':' ||"
                  " digito_conta_corrente || ':' || tipo_conta FROM valto_mat.fornecedor WHERE codigo_fornecedor = 101"),
              "1:5555:1212-1:9:2");
}

// Prints the receipt of advance 1 from the order's tab and reads the text of the preview page.
// Both copies are on that one page, so what each copy must carry is expected twice.
TEST_F(AdiantamentosTest, ReciboComValorPorExtensoNasDuasVias) {
    // The amount has thousands and cents, so the words must cover both parts. The order's issue
    // date is set to 09/12/2026, a different day from the advance's payment date of 28/12/2026, so
    // the test can tell which of the two is printed.
    tdb.admin("UPDATE valto_pec.adiantamento_compra_gado SET valor = 1234.56 WHERE id_adiantamento_compra_gado = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET data_emissao = '2026-12-09' WHERE id_ordem_compra_gado = 1004");
    QStringList textos;
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TAdiantamentosOrdemCompra &a = *w.Adiantamentos;
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        ASSERT_TRUE(w.dados()->Q_Adiantamento.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        ASSERT_TRUE(a.SpeedButton8->isEnabled());
        // Registered before the button is clicked, because the preview is modal. The texts are
        // copied out here, since the preview's document is reachable only while the window is
        // there.
        test::whenModal([&](QDialog *d) {
            auto *v = qobject_cast<ui::TF_Preview *>(d);
            ASSERT_NE(v, nullptr);
            ASSERT_EQ(v->document().pageCount(), 1);
            textos = v->document().pageTexts(0);
        });
        a.SpeedButton8->click();
    });
    const QString extenso = S("(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS)");
    // The count is of whole text pieces equal to this one, so the amount in words must be printed
    // as a single piece with its brackets. On a failure the message lists every piece on the page.
    EXPECT_EQ(textos.count(extenso), 2) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(textos.count(S("R$ 1.234,56")), 2);
    EXPECT_EQ(textos.count(S("1ª Via")), 1);
    EXPECT_EQ(textos.count(S("2ª Via")), 1);
    EXPECT_EQ(textos.count(S("Cópia")), 1);
    EXPECT_TRUE(textos.contains(S("Empresa: Frigorífico Serra do Boi S.A.")));
    // the company's city with its postal code, and its fax beside "Fone/Fax"
    EXPECT_EQ(textos.count(S("Três Lagoas - MS - 79000-000")), 2) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(textos.count(S("Fone/Fax (67) 3521-4001")), 2);
    EXPECT_TRUE(textos.contains(S("Nome: Agropecuária Três Lagoas Ltda")));
    // the order's issue date, not the advance's payment date
    bool data = false;
    // The place comes before the date in the same piece, so only the ending is compared, and one
    // match is enough.
    for (const QString &t : textos) data = data || t.endsWith(S(", 09/12/2026"));
    EXPECT_TRUE(data) << textos.join(QLatin1Char('|')).toStdString();
}

// The advance's printout, of an existing advance only: the order's parties,
// the advance as the window shows it (a value typed and not yet saved too) and
// its payee, previewed; the advance stays in edit and nothing is written.
TEST_F(AdiantamentosTest, ImpressaoDoAdiantamento) {
    // The amount is taken as text before anything is typed, so that the comparison after the
    // window can show that printing stored nothing.
    const std::string antes = sql("SELECT valor::text FROM valto_pec.adiantamento_compra_gado"
                                  " WHERE id_adiantamento_compra_gado = 1");
    QString texto;
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        // a new advance has nothing to print
        naJanela(w.Adiantamentos->SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
            // The button stays in view on a new advance but cannot be clicked; the existing
            // advance opened next has it enabled.
            EXPECT_FALSE(j.B_Imprimir->isHidden());
            EXPECT_FALSE(j.B_Imprimir->isEnabled());
            j.MainTable->cancel();
        });
        ASSERT_TRUE(w.dados()->Q_Adiantamento.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        naJanela(w.Adiantamentos->SpeedButton19, [&](TF_OrdemCompraAdiantamento &j) {
            ASSERT_TRUE(j.B_Imprimir->isEnabled());
            // Typed as the user would, with a decimal comma, and not saved. The printout must then
            // show 1.234,50, while the table still holds the old amount.
            j.MainTable->fieldByName(S("VALOR")).setValue(S("1234,5"));
            test::whenModal([&](QDialog *d) {
                auto *v = qobject_cast<ui::TF_Preview *>(d);
                ASSERT_NE(v, nullptr);
                ASSERT_EQ(v->document().pageCount(), 1);
                texto = test::textoDoPdf(v->document().pdf());
            });
            // Called without `ui::guard`, so that an error in printing would fail the test here
            // and not be turned into a dialog. The row must still be in edit afterwards, as a
            // print that posts it would store the typed amount.
            EXPECT_NO_THROW(j.B_ImprimirClick());
            EXPECT_EQ(j.MainTable->state(), db::DataSetState::Edit);
            j.MainTable->cancel();
        });
    });
    EXPECT_EQ(sql("SELECT valor::text FROM valto_pec.adiantamento_compra_gado WHERE id_adiantamento_compra_gado = 1"),
              antes);
    // Label and value must follow each other with white space between them. The amount of space is
    // left open, since text taken from a PDF may put spaces or line breaks there, and both parts
    // are escaped because they hold dots and other signs with a meaning in a pattern.
    auto linha = [&](const QString &rotulo, const QString &valor) {
        const QRegularExpression re(QRegularExpression::escape(rotulo) + S("\\s+") + QRegularExpression::escape(valor));
        EXPECT_TRUE(re.match(texto).hasMatch()) << rotulo.toStdString() << " " << valor.toStdString() << "\n"
                                                << texto.toStdString();
    };
    // The adviser, property, bank and title kind are read from the database in the form "code -
    // name" or by description, so the test compares with the demo's rows and does not repeat their
    // names.
    const QString assessor = S(sql("SELECT e.codigo_entidade || ' - ' || e.nome FROM valto_pec.ordem_compra_gado o"
                                   " JOIN valto_ven.entidade e ON e.id_entidade = o.id_entidade_acessor"
                                   " WHERE o.id_ordem_compra_gado = 1004").c_str());
    const QString propriedade = S(sql("SELECT p.id_propriedade_rural || ' - ' || p.descricao FROM valto_pec.ordem_compra_gado o"
                                      " JOIN valto_pec.propriedade_rural p USING (id_propriedade_rural)"
                                      " WHERE o.id_ordem_compra_gado = 1004").c_str());
    const QString banco = S(sql("SELECT codigo_banco || ' - ' || nome FROM valto_fin.banco WHERE codigo_banco = 1").c_str());
    const QString especie = S(sql("SELECT descricao FROM valto_fin.especie_titulo WHERE sequencial_especie_titulo = 3").c_str());
    EXPECT_TRUE(texto.contains(S("Adiantamento Ordem Compra Matéria-Prima"))) << texto.toStdString();
    linha(S("Adiantamento da Ordem de Compra:"), S("1004"));
    linha(S("Assessor Pecuário:"), assessor);
    linha(S("Pecuarista:"), S("101 - Agropecuária Três Lagoas Ltda"));
    linha(S("Propriedade:"), propriedade);
    // The label is matched letter by letter as it is printed. The date is the one `SetUp` gave
    // advance 1.
    linha(S("Data Pagamentoto:"), S("28/12/2026"));
    linha(S("Valor:"), S("1.234,50"));
    linha(S("Espécie Título:"), especie);
    linha(S("Nome:"), S("Agropecuária Três Lagoas Ltda"));
    linha(S("Banco:"), banco);
    linha(S("Tipo:"), S("Conta Corrente"));
    linha(S("CNPJ/CPF:"), S("45.723.174/0001-10"));
    EXPECT_TRUE(texto.contains(S("Favorecido")));
    EXPECT_TRUE(texto.contains(S("Conta Contábil:")));
    EXPECT_TRUE(texto.contains(S("Valto")));
}

// The type may come as a number or as text, so 1 and "2" are both recognised. An unknown type such
// as 3, and a null, give an empty text and not an error.
TEST(RelatorioAdiantamentoTest, TipoDeConta) {
    EXPECT_EQ(textoTipoConta(1), S("Conta Corrente"));
    EXPECT_EQ(textoTipoConta(S("2")), S("Conta Poupança"));
    EXPECT_EQ(textoTipoConta(3), QString());
    EXPECT_EQ(textoTipoConta(QVariant()), QString());
}

// With "Atualizar Conta no Cadastro do Fornecedor" the supplier's bank data
// and the payee type go with the advance: a failure after the supplier update
// leaves advance, supplier and accounts as they were, and reaches the error
// window with the advance still in edit.
TEST_F(AdiantamentosTest, FornecedorGravadoComOAdiantamentoOuNada) {
    const std::string adiantamentos = sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado");
    const std::string antes = contas();
    // Shows the supplier's bank and account as one text; "-:-" means that neither is filled, which
    // is how this supplier starts.
    auto fornecedor = [&] {
        return sql("SELECT coalesce(codigo_banco::text, '-') || ':' || coalesce(conta_corrente_fornecedor, '-')"
                   " FROM valto_mat.fornecedor WHERE codigo_fornecedor = 101");
    };
    // The trigger makes the insert of the advance fail inside the database. The supplier's update
    // comes before that insert in the same save, so the test can see whether it is undone with it.
    tdb.admin("CREATE FUNCTION valto_pec.falha_teste() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'falha injetada'; END$$;"
              "CREATE TRIGGER falha_teste BEFORE INSERT ON valto_pec.adiantamento_compra_gado"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.falha_teste()");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        naJanela(w.Adiantamentos->SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
            db::Query &n = *j.MainTable;
            n.fieldByName(S("VALOR")).setValue(300);
            n.fieldByName(S("TIPO")).setValue(S("TAXA"));
            n.fieldByName(S("CODIGO_BANCO")).setValue(1);
            n.fieldByName(S("AGENCIA")).setValue(S("1234"));
            // Bank 1, branch 1234, account 98765 is already registered and active for this
            // rancher, so no account question is due and the only dialog of the first save is the
            // injected error.
            n.fieldByName(S("CONTA_CORRENTE")).setValue(S("98765"));
            j.DBLookupComboBox1->setKeyValue(3);
            j.rbPessoaFisica->setChecked(true);
            j.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
            {
                ScriptedDialogs d;
                d.expect(S("falha injetada"));
                EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
            }
            EXPECT_TRUE(j.isVisible());
            // The row must still be open for editing, because the second save uses it as it is,
            // with nothing typed again.
            EXPECT_TRUE(n.editing());
            EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado"), adiantamentos);
            EXPECT_EQ(fornecedor(), "-:-");
            EXPECT_EQ(contas(), antes);
            // without the fault the same save writes all three
            tdb.admin("DROP TRIGGER falha_teste ON valto_pec.adiantamento_compra_gado");
            ScriptedDialogs nenhum;
            EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
            EXPECT_FALSE(j.isVisible());
        });
    });
    EXPECT_EQ(fornecedor(), "1:98765");
    // DISTINCT reduces the accounts to the types found among them, so a single "F" shows that no
    // account kept the type J.
    EXPECT_EQ(sql("SELECT string_agg(DISTINCT tipo_pessoa_favorecido, ',') FROM valto_fin.conta_corrente_entidade"
                  " WHERE id_entidade = 101"),
              "F");
    // One more than before: the failed attempt left no row behind, and the second one stored a
    // single advance.
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado"), std::to_string(std::stoi(adiantamentos) + 1));
}

// An owner without a supplier row is refused before anything is written, in
// the advance window and in the payee-account window; a failing account check
// reaches the error window.
TEST_F(AdiantamentosTest, SemFornecedorRecusadoEFalhaDaChecagemMostrada) {
    // The supplier's row stays, but it no longer names its entity, so the owner 101 leads to no
    // supplier. Both windows must then refuse by the same message.
    tdb.admin("UPDATE valto_mat.fornecedor SET id_entidade = NULL WHERE codigo_fornecedor = 101");
    const std::string antes = contas();
    const std::string adiantamentos = sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        naJanela(w.Adiantamentos->SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
            db::Query &n = *j.MainTable;
            n.fieldByName(S("VALOR")).setValue(300);
            n.fieldByName(S("TIPO")).setValue(S("TAXA"));
            n.fieldByName(S("CODIGO_BANCO")).setValue(1);
            n.fieldByName(S("AGENCIA")).setValue(S("1234-5"));
            n.fieldByName(S("CONTA_CORRENTE")).setValue(S("98765-0"));
            j.DBLookupComboBox1->setKeyValue(3);
            j.rbPessoaFisica->setChecked(true);
            j.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
            {
                ScriptedDialogs d;
                d.expect(m::kSemFornecedor);
                EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
            }
            EXPECT_EQ(n.state(), db::DataSetState::Insert);
            // the account check failing is shown, not swallowed
            tdb.admin("REVOKE SELECT ON valto_fin.conta_corrente_entidade FROM valto_user");
            {
                ScriptedDialogs d;
                d.expect(S("Usuário sem permissão para esta operação no banco de dados."));
                EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
            }
            // The right is given back at once, as the payee-account window opened later in this
            // test reads the same table.
            tdb.admin("GRANT SELECT ON valto_fin.conta_corrente_entidade TO valto_user");
            EXPECT_TRUE(j.isVisible());
            n.cancel();
        });
        TContasBancariasOrdemCompra &c = *w.ContasBancarias;
        db::Query &q = w.dados()->Q_AcertoContasBancarias;
        // The second window gets an account the rancher does not have, so a save would have to
        // register it. The refusal must come before that, and the row stays in insert until the
        // window is left.
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
            ASSERT_NE(j, nullptr);
            q.fieldByName(S("CODIGO_BANCO")).setValue(1);
            q.fieldByName(S("AGENCIA")).setValue(S("5555"));
            q.fieldByName(S("CONTA")).setValue(S("1212-1"));
            ScriptedDialogs dlg;
            dlg.expect(m::kSemFornecedor);
            EXPECT_FALSE(ui::guard([&] { j->B_GravaClick(); }));
            EXPECT_EQ(q.state(), db::DataSetState::Insert);
            j->B_SairClick();
        });
        c.btn_NovoContaBancaria->click();
        EXPECT_EQ(q.recordCount(), 1);
    });
    // `contas` holds the payee type too, so this also shows that the natural person chosen in the
    // advance window was not passed on to the accounts.
    EXPECT_EQ(contas(), antes);
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado"), adiantamentos);
}

// The supplier's account the register lacks is offered once, with no other
// account's id, even when the owner has no account at that bank; the save
// registers it. An account the register has is not offered twice.
TEST_F(AdiantamentosTest, ContaDoFornecedorOferecidaUmaVez) {
    // The search window is a global one that the account window uses. It is created only if no
    // earlier test has done so, and is left in place afterwards.
    if (!ui::F_PesquisaGlobal5) ui::F_PesquisaGlobal5 = new ui::TF_PesquisaGlobal5;
    // Gives the supplier an account at bank 33, where this rancher has none registered. Both
    // digits are null, so the search must also cope with an account that has no digits.
    tdb.admin("UPDATE valto_mat.fornecedor SET codigo_banco = 33, codigo_agencia = '0101', digito_agencia = NULL,"
              " conta_corrente_fornecedor = '2020-2', digito_conta_corrente = NULL, tipo_conta = '1'"
              " WHERE codigo_fornecedor = 101");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TContasBancariasOrdemCompra &c = *w.ContasBancarias;
        db::Query &q = w.dados()->Q_AcertoContasBancarias;
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
            ASSERT_NE(j, nullptr);
            // Three windows deep: the editor, the account window and the search. Each step is
            // registered just before the click that opens its window, so this one must come before
            // `SpeedButton3` is clicked.
            test::whenModal([&](QDialog *s) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(s);
                ASSERT_NE(p, nullptr);
                db::Query &r = *p->Query;
                int doFornecedor = 0;
                // Walks through the whole result and counts the rows of bank 33 instead of
                // locating one, as a second offer of the same account would otherwise go unseen.
                // The null id marks a row that comes from the supplier and not from the register.
                for (r.first(); !r.eof(); r.next())
                    if (r.fieldByName(S("Banco")).asInteger() == 33) {
                        ++doFornecedor;
                        EXPECT_TRUE(r.fieldByName(S("ID Conta Corrente")).isNull());
                    }
                EXPECT_EQ(doFornecedor, 1);
                ASSERT_TRUE(r.locate(S("Banco"), 33));
                p->B_OK->click();
            });
            j->SpeedButton3->click();
            // The choice fills the account but leaves its id null. That null is what the save has
            // to resolve, by registering the account and linking the order to it.
            EXPECT_EQ(q.fieldByName(S("CONTA")).asString(), S("2020-2"));
            EXPECT_TRUE(q.fieldByName(S("ID_CONTA_CORRENTE_ENTIDADE")).isNull());
            ScriptedDialogs nenhum;
            EXPECT_TRUE(ui::guard([&] { j->B_GravaClick(); }));
        });
        c.btn_NovoContaBancaria->click();
        EXPECT_EQ(q.recordCount(), 2);
        // now registered: offered once, from the register
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
            ASSERT_NE(j, nullptr);
            // The same search again after the save. There is still one row for bank 33, but it now
            // has an id; a search that added the supplier's account without looking at the
            // register would show two.
            test::whenModal([&](QDialog *s) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(s);
                ASSERT_NE(p, nullptr);
                db::Query &r = *p->Query;
                int banco33 = 0;
                for (r.first(); !r.eof(); r.next())
                    if (r.fieldByName(S("Banco")).asInteger() == 33) {
                        ++banco33;
                        EXPECT_FALSE(r.fieldByName(S("ID Conta Corrente")).isNull());
                    }
                EXPECT_EQ(banco33, 1);
                p->B_Cancela->click();
            });
            j->SpeedButton3->click();
            // Both windows are left without a choice, so the order keeps one link to bank 33, as
            // the last query confirms.
            j->B_SairClick();
        });
        c.btn_NovoContaBancaria->click();
    });
    // The whole account is matched, with `ativa` 1, so a second registration or one stored without
    // the active flag would change the count.
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.conta_corrente_entidade WHERE id_entidade = 101 AND codigo_banco = 33"
                  " AND agencia = '0101' AND conta = '2020-2' AND ativa = 1"),
              "1");
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.acerto_conta_bancaria a JOIN valto_fin.conta_corrente_entidade c"
                  " ON c.id_conta_corrente_entidade = a.id_conta_corrente_entidade"
                  " WHERE a.id_ordem_compra_gado = 1004 AND c.codigo_banco = 33"),
              "1");
}

// A save refused at the outer COMMIT (a deferred check of the database) is
// never reported as saved: the window stays open with the new advance in
// insert as typed, nothing is stored and the account question waits for a
// stored advance. The next "Grava" stores it once.
TEST_F(AdiantamentosTest, CommitRecusadoNaoDaOAdiantamentoPorGravado) {
    const std::string adiantamentos = sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado");
    const std::string antes = contas();
    // A constraint trigger that is initially deferred runs at COMMIT, not at the insert. The post
    // of the row therefore succeeds, and the error comes only when everything already looks
    // stored, which is the moment this test is about.
    tdb.admin("CREATE FUNCTION valto_pec.falha_commit() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'falha no commit'; END$$;"
              "CREATE CONSTRAINT TRIGGER falha_commit AFTER INSERT ON valto_pec.adiantamento_compra_gado"
              " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION valto_pec.falha_commit()");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        naJanela(w.Adiantamentos->SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
            db::Query &n = *j.MainTable;
            n.fieldByName(S("VALOR")).setValue(800);
            n.fieldByName(S("TIPO")).setValue(S("FRETE"));
            n.fieldByName(S("CODIGO_BANCO")).setValue(1);
            n.fieldByName(S("AGENCIA")).setValue(S("1234-5"));
            n.fieldByName(S("CONTA_CORRENTE")).setValue(S("4444-4"));
            j.DBLookupComboBox1->setKeyValue(3);
            // Saving twice is the point of the loop. If the first failure left the row marked as
            // stored, the second save would have nothing to write and would close the window
            // without an error; the same error again shows that the row is still pending.
            for (int vez = 0; vez < 2; ++vez) {
                {
                    ScriptedDialogs d;
                    d.expect(S("falha no commit"));
                    EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
                }
                EXPECT_TRUE(j.isVisible());
                EXPECT_EQ(n.state(), db::DataSetState::Insert) << vez;
                EXPECT_EQ(n.fieldByName(S("VALOR")).asInteger(), 800);
                EXPECT_EQ(n.fieldByName(S("CONTA_CORRENTE")).asString(), S("4444-4"));
                EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado"), adiantamentos);
                // The account 4444-4 is unknown, so a save that works asks about it. In the two
                // failed rounds the script expects only the error, and no account may have been
                // added.
                EXPECT_EQ(contas(), antes);
            }
            tdb.admin("DROP TRIGGER falha_commit ON valto_pec.adiantamento_compra_gado");
            ScriptedDialogs d;
            // With the trigger gone the commit succeeds, and only now is the question due. The new
            // account then follows the old list as id 1000.
            d.expect(m::kIncluirConta, ui::Yes);
            EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
            EXPECT_FALSE(j.isVisible());
        });
    });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado WHERE id_ordem_compra_gado = 1004"
                  " AND tipo = 'FRETE' AND valor = 800"),
              "1");
    EXPECT_EQ(contas(), antes + " 1000:1:4444-4:1:J");
}

// The payee account dialog refused at the outer COMMIT: the row is given back
// pending, and the next "Grava" writes it again instead of closing as saved
// with nothing stored. Once the database takes it, it is stored once.
TEST_F(AdiantamentosTest, CommitRecusadoNaoDaAContaPorGravada) {
    auto contasDaOrdem = [&] {
        return sql("SELECT count(*) FROM valto_pec.acerto_conta_bancaria WHERE id_ordem_compra_gado = 1004");
    };
    const std::string antes = contasDaOrdem();
    // The same kind of trigger as for the advance, here on the order's link to the account: it
    // lets the insert through and raises its error at COMMIT.
    tdb.admin("CREATE FUNCTION valto_pec.falha_commit() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'falha no commit'; END$$;"
              "CREATE CONSTRAINT TRIGGER falha_commit AFTER INSERT ON valto_pec.acerto_conta_bancaria"
              " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION valto_pec.falha_commit()");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TContasBancariasOrdemCompra &c = *w.ContasBancarias;
        db::Query &q = w.dados()->Q_AcertoContasBancarias;
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<TF_OrdemCompraContaFavorecido *>(d);
            ASSERT_NE(j, nullptr);
            abriu = true;
            // This is the registered account 3, so the save only has to link it. No new account is
            // involved, and the number of links alone shows whether anything was stored.
            q.fieldByName(S("CODIGO_BANCO")).setValue(756);
            q.fieldByName(S("AGENCIA")).setValue(S("3001"));
            q.fieldByName(S("CONTA")).setValue(S("7788"));
            // The second round has to fail like the first. A row wrongly taken for stored would
            // not be written again, and this save would end without the expected error.
            for (int vez = 0; vez < 2; ++vez) {
                {
                    ScriptedDialogs dlg;
                    dlg.expect(S("falha no commit"));
                    EXPECT_FALSE(ui::guard([&] { j->B_GravaClick(); })) << vez;
                }
                EXPECT_TRUE(j->isVisible()) << vez;
                EXPECT_EQ(q.state(), db::DataSetState::Insert) << vez;
                EXPECT_EQ(q.fieldByName(S("CONTA")).asString(), S("7788")) << vez;
                EXPECT_EQ(contasDaOrdem(), antes) << vez;
            }
            tdb.admin("DROP TRIGGER falha_commit ON valto_pec.acerto_conta_bancaria");
            ScriptedDialogs nenhum;
            EXPECT_TRUE(ui::guard([&] { j->B_GravaClick(); }));
        });
        c.btn_NovoContaBancaria->click();
        EXPECT_TRUE(abriu);
    });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.acerto_conta_bancaria a JOIN valto_fin.conta_corrente_entidade c"
                  " ON c.id_conta_corrente_entidade = a.id_conta_corrente_entidade"
                  " WHERE a.id_ordem_compra_gado = 1004 AND c.codigo_banco = 756 AND c.conta = '7788'"),
              "1");
    // One link more than at the start, although the save was clicked three times.
    EXPECT_EQ(std::stoi(contasDaOrdem()), std::stoi(antes) + 1);
}

// Another session changes the advance this window has open: its save is
// refused, nothing is overwritten and the window keeps what was typed.
TEST_F(AdiantamentosTest, AdiantamentoMudadoPorOutraSessaoNaoEhSobrescrito) {
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        db::Query &q = w.dados()->Q_Adiantamento;
        ASSERT_TRUE(q.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        // Opens the existing advance for change, so the window holds the values loaded before the
        // other session writes.
        naJanela(w.Adiantamentos->SpeedButton19, [&](TF_OrdemCompraAdiantamento &j) {
            db::Query &n = *j.MainTable;
            n.fieldByName(S("VALOR")).setValue(900);
            // A connection of its own plays the other user. It sets 777 after 900 was typed but
            // before the save, so the row in the table no longer matches the one the window
            // loaded.
            test::PgConn outra = tdb.connect();
            test::exec(outra.get(), "UPDATE valto_pec.adiantamento_compra_gado SET valor = 777"
                                    " WHERE id_adiantamento_compra_gado = 1");
            {
                ScriptedDialogs d;
                d.expect(db::kRegistroAlterado);
                EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
            }
            // After the refusal the window still shows 900 in edit, while the table keeps the
            // other session's 777.00. Cancelling drops the typed amount, so the last query finds
            // 777.00.
            EXPECT_TRUE(j.isVisible());
            EXPECT_EQ(n.state(), db::DataSetState::Edit);
            EXPECT_EQ(n.fieldByName(S("VALOR")).asInteger(), 900);
            n.cancel();
        });
    });
    EXPECT_EQ(sql("SELECT valor FROM valto_pec.adiantamento_compra_gado WHERE id_adiantamento_compra_gado = 1"), "777.00");
}

// Values the advance's columns cannot take are refused before the post, named:
// a negative amount, a branch digit longer than its column (as the owner's
// account search may bring). The new advance stays in insert; nothing is stored.
TEST_F(AdiantamentosTest, ValoresImpossiveisRecusadosAntesDeGravar) {
    const std::string adiantamentos = sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado");
    // A local type that hides the file's `Caso` inside this test: one field, the value it cannot
    // take and the message for it.
    struct Caso {
        const char *campo;
        QVariant valor;
        QString recusa;
    } casos[] = {
        {"VALOR", -50, m::kValorNegativo},
        {"DIGITO_AGENCIA", S("123"),
         S("O valor informado é maior que o tamanho permitido para o campo Dígito Agência (2 caracteres).")},
    };
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        for (const Caso &c : casos) {
            naJanela(w.Adiantamentos->SpeedButton18, [&](TF_OrdemCompraAdiantamento &j) {
                db::Query &n = *j.MainTable;
                n.fieldByName(S("VALOR")).setValue(100);
                n.fieldByName(S("TIPO")).setValue(S("TAXA"));
                n.fieldByName(S("CODIGO_BANCO")).setValue(1);
                n.fieldByName(S("AGENCIA")).setValue(S("1234-5"));
                n.fieldByName(S("CONTA_CORRENTE")).setValue(S("98765-0"));
                // Set last, so it replaces the valid amount of 100 or adds the branch digit to an
                // otherwise complete advance. The digit "123" has three characters where the
                // column takes two.
                n.fieldByName(S(c.campo)).setValue(c.valor);
                {
                    ScriptedDialogs d;
                    d.expect(c.recusa);
                    EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); })) << c.campo;
                }
                EXPECT_TRUE(j.isVisible());
                EXPECT_EQ(n.state(), db::DataSetState::Insert) << c.campo;
                // Compared as text, since the field may hold the value in another type than the
                // case does. The refused value must still be there for the user to correct,
                // neither cleared nor cut to "12".
                EXPECT_EQ(n.fieldByName(S(c.campo)).value().toString(), c.valor.toString());
                // The row is dropped before the window is closed, so the next case starts a new
                // advance from the button and not from what is left of this one.
                n.cancel();
                j.reject();
            });
        }
    });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.adiantamento_compra_gado"), adiantamentos);
}

// "Gera Título" passes no negative advance on to a payable title.
TEST_F(AdiantamentosTest, AdiantamentoNegativoNaoGeraTitulo) {
    // The negative amount is written straight to the table, as the window would refuse it. The
    // link is cleared too, so the button takes the path that generates a title and not the one
    // that opens an existing title.
    tdb.admin("UPDATE valto_pec.adiantamento_compra_gado SET valor = -50, sequencial_titulo_pagar = NULL"
              " WHERE id_adiantamento_compra_gado = 1");
    const std::string titulosAntes = sql("SELECT count(*) FROM valto_fin.titulo_pagar");
    editaOrdem(1004, [&](TF_OrdemCompraDetalhe &w) {
        TAdiantamentosOrdemCompra &a = *w.Adiantamentos;
        w.PageControl2->setCurrentWidget(w.TabSheet5);
        ASSERT_TRUE(w.dados()->Q_Adiantamento.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
        bool abriu = false;
        a.abreEditor = [&](titulos::TituloPagarDados &, titulos::ModoEditor, const titulos::TravasEditor &) { abriu = true; };
        ScriptedDialogs d;
        d.expect(m::kValorNegativo);
        EXPECT_FALSE(ui::guard([&] { a.SpeedButton7Click(); }));
        EXPECT_FALSE(abriu);
    });
    // No title may be left over from the attempt, so the count over the whole table must be the
    // one taken before.
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.titulo_pagar"), titulosAntes);
}
