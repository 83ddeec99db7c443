// The order editor window driven offscreen on the demo orders, as the buyer,
// over a stand-in of the order list's dataset.

#include "../framework/modal.h"
#include "framework/core/session.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "purchase_orders/workflow/justificativas.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include "platform/core/recusas.h"
#include <gtest/gtest.h>

#include <optional>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// The text the fixture opens as the order list. The order id appears twice, under its caption and
// under its column name, because the cases locate rows by ID_ORDEM_COMPRA_GADO. The left joins
// keep an order that has no advisor, rancher or farm city. xmin is PostgreSQL's row version, which
// changes with each update of the row. It travels as versao_registro so that a write can be
// compared with the version that was read.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", ci.uf, o.id_preco_originacao, o.xmin::text AS versao_registro\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "  LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// Shared ground of the cases: a demo database, a session on it and the order list the editor works
// over. The cases rely on starting from unchanged demo data. One stores advisor 202 on order 1001,
// while another expects to find 201 there, so a change made by one case must not reach the next.
// Most cases change settings through tdb.admin before they open the editor.
class EditorJanelaTest : public ::testing::Test {
protected:
    // Order matters here: the company settings are written before the session opens, and the list
    // receives its SQL, update object and version columns before it is opened. The price table,
    // quota and daily authority start switched off, so a case that needs one of them turns it on
    // itself.
    void SetUp() override {
        // the editor's windows without the Matriz's price table and daily
        // ceiling, which the cases that walk them switch on themselves
        tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0"
                  " WHERE codigo_empresa = 1;"
                  "UPDATE valto_pec.parametros SET ativa_alcada_compra = 0 WHERE codigo_empresa = 1");
        // item audit rows go on a connection of their own, opened from the session's
        closeAutonomousDatabase();
        // From here the list and the editor work through this session, while the test's own
        // changes and checks go through tdb.
        tdb.openSession(database);
        lista.setSql(QString::fromUtf8(kLista));
        // The one column this statement writes is the advisor, for the order whose id was read.
        // Another list field that a case edits, such as the rancher's code, is not stored through
        // it.
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = :ID_ENTIDADE_ACESSOR"
            " WHERE id_ordem_compra_gado = :OLD_ID_ORDEM_COMPRA_GADO")};
        // Cached updates keep a posted change in the dataset until it is applied. That is what
        // lets a case leave a change unsaved, answer "No" at the close and find the table as it
        // was.
        lista.setCachedUpdates(true);
        // the stand-in list writes its rows under their version, as the order list does
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("ID_ORDEM_COMPRA_GADO")}}};
        // The list receives a pointer, so atualiza has to stay in place for as long as the list is
        // used. Both are members of the fixture for that reason.
        lista.setUpdateObject(&atualiza);
        lista.open();
        // Cases that don't move the list themselves work on order 1001. A fatal failure here makes
        // googletest skip the test body, so no case runs on the wrong order.
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1001));
    }
    // Runs before the fixture's members are destroyed, so the audit connection is closed while the
    // session and the test database still exist. SetUp closes it as well, which covers a
    // connection left by anything that ran earlier in the same process.
    void TearDown() override { closeAutonomousDatabase(); }

    // Reads a single value through tdb and not through the editor's session, so a check tells what
    // the database holds and not what a dataset still has in memory.
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Text of a field on the list's current row. The name is decoded as UTF-8 because several
    // captions used as field names carry accents.
    QString campo(const char *nome) { return lista.fieldByName(QString::fromUtf8(nome)).asString(); }
    // Types an advisor code into the list, entering edit only from Browse, since an earlier step
    // may have left the row in edit. Only the code changes here. The party's id and name follow
    // when DBEdit1Exit runs, so callers invoke that next.
    void assessor(const QVariant &codigo) {
        if (lista.state() == db::DataSetState::Browse) lista.edit();
        lista.fieldByName(QString::fromUtf8("Código Assessor")).setValue(codigo);
    }

    // Members are destroyed in reverse order: the query goes before the connection it uses, and
    // the connection before the test database. Keep this order when adding a dataset.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

// Walks one editing session from opening to closing. The steps run in a callback inside the
// window's modal loop, because AlteraRegistro does not return until the window closes. The window
// is held by a plain pointer so that it can be deleted at the end and the global
// F_OrdemCompraDetalhe checked for having cleared itself.
TEST_F(EditorJanelaTest, AbreAOrdemVerificaPartesGravaEPerguntaAoFechar) {
    auto *janela = new TF_OrdemCompraDetalhe;
    EXPECT_EQ(F_OrdemCompraDetalhe.data(), janela);
    // An ASSERT that fails inside the callback leaves the callback only, and a callback that never
    // ran would report nothing. This flag, set on the last step, catches both once the modal call
    // returns.
    bool passou = false;
    // Registered before AlteraRegistro is called: that call blocks, so nothing written after it
    // could reach the open window.
    test::whenModal([&](QDialog *d) {
        ASSERT_EQ(d, janela);
        TF_OrdemCompraDetalhe &w = *janela;
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Detalhe das Ordens de Compra de Matéria Prima"));
        ASSERT_NE(w.dados(), nullptr);
        EXPECT_EQ(w.dados()->Q_Item_Ordem_Compra_Gado.recordCount(), 2);
        EXPECT_EQ(w.DBGridItens->dataset(), &w.dados()->Q_Item_Ordem_Compra_Gado);
        EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("201"));
        EXPECT_EQ(w.DBEditPecuarista->text(), campo("Pecuarista"));
        // The tab captions are joined into one string, so a wrong caption, a tab out of order and
        // an extra tab all fail the same comparison and the message shows the whole row of tabs.
        QStringList abas;
        for (int i = 0; i < w.PageControl2->count(); ++i) abas << w.PageControl2->tabText(i);
        EXPECT_EQ(abas.join(QLatin1Char('|')),
                  QString::fromUtf8("Negociação|Adiantamentos|Lotes Abate|Recebimento|Contas Bancárias|"
                                    "API Integração|Observação|Monitoramento|Guia Recolhimento ICMS"));
        EXPECT_EQ(w.pageControlItens->tabText(0), QStringLiteral("&Itens"));

        // Invalid codes: the exact message, the code and the party cleared.
        struct Caso {
            QVariant codigo;
            const char *mensagem;
        };
        // Two ways to be invalid. Code 101 belongs to an existing party, the rancher accepted
        // further down, so it is refused for its role. The text is compared exactly, including its
        // trailing space.
        for (const Caso &c : {Caso{999, "O Código selecionado não é um assessor valido! "},
                              Caso{101, "O Código selecionado não é um assessor valido! "}}) {
            ScriptedDialogs dialogos;
            dialogos.expect(QString::fromUtf8(c.mensagem));
            assessor(c.codigo);
            // The exit handler is called directly, so the check does not depend on moving the
            // keyboard focus in an offscreen window.
            w.DBEdit1Exit();
            ASSERT_EQ(dialogos.shown().size(), 1u);
            EXPECT_EQ(dialogos.shown()[0].text, QString::fromUtf8(c.mensagem));
            // A refused code must leave neither the code nor the party's id behind. If the id
            // stayed, a later save could store a party that is no longer on screen.
            EXPECT_TRUE(lista.fieldByName(QString::fromUtf8("Código Assessor")).isNull());
            EXPECT_TRUE(lista.fieldByName(QStringLiteral("ID_ENTIDADE_ACESSOR")).isNull());
        }
        {
            ScriptedDialogs dialogos;
            dialogos.expect(QString::fromUtf8("O Código selecionado não é um pecuarista válido! "));
            // The same check the other way round: 201 is the advisor's code shown when the window
            // opened, and it is refused as a rancher. The list is already in edit from the advisor
            // steps, so the value can be set directly.
            lista.fieldByName(QString::fromUtf8("Código Pecuarista")).setValue(201);
            w.DBEdit2Exit();
            EXPECT_TRUE(campo("Pecuarista").isEmpty());
            // Puts a valid rancher back, because the refusal cleared it. The code is only set
            // here; DBEdit2Exit validates it just before the save.
            lista.fieldByName(QString::fromUtf8("Código Pecuarista")).setValue(101);
        }

        // The slaughter date shows the order's.
        EXPECT_EQ(w.AdrockDBDateTimeEdit2->date().toString(Qt::ISODate),
                  QString::fromStdString(sql("SELECT data_abate::date FROM valto_pec.ordem_compra_gado"
                                             " WHERE id_ordem_compra_gado = 1001")));

        // A valid advisor, saved: it reaches the database.
        {
            // A script with no expected dialog: the valid codes and the save must go through
            // without asking or warning about anything.
            ScriptedDialogs nenhum;
            assessor(202);
            w.DBEdit1Exit();
            // The name was not typed. It comes from the lookup that DBEdit1Exit makes for code
            // 202.
            EXPECT_EQ(campo("Assessor Pecuário"), QString::fromUtf8("Marcos Vinícius Ribeiro"));
            w.DBEdit2Exit();
            w.Grava();
        }
        EXPECT_EQ(sql("SELECT id_entidade_acessor FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
                  "202");

        // A change left unsaved: closing asks; "No" discards it.
        {
            ScriptedDialogs dialogos;
            assessor(201);
            w.DBEdit1Exit();
            // The answer is scripted before the click because the question opens inside the click.
            // "No" abandons advisor 201, and the window closes all the same.
            dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            w.B_Sair->click();
            EXPECT_FALSE(w.isVisible());
        }
        passou = true;
    });
    // Blocks until the callback above has closed the window. The checks that follow therefore see
    // the list as the editor handed it back.
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
    // Still 202, the value saved in the middle of the session. The 201 typed afterwards was
    // discarded and did not reach the table.
    EXPECT_EQ(sql("SELECT id_entidade_acessor FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              "202");
    // the list was read again after the close and still shows the order
    EXPECT_EQ(lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), 1001);
    EXPECT_EQ(campo("Código Assessor"), QStringLiteral("202"));

    // Deleting the window must empty F_OrdemCompraDetalhe, so code that tests the global doesn't
    // find a window that is gone.
    delete janela;
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
}

// Opening for consultation disables the save button for the time the window is shown and must put
// it back, so the same window object can later be used for editing. The list stays in Browse from
// start to finish.
TEST_F(EditorJanelaTest, ConsultaAbreSemGravarENadaMuda) {
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1003));
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        EXPECT_FALSE(janela->B_Grava->isEnabled());
        ASSERT_NE(janela->dados(), nullptr);
        EXPECT_EQ(janela->dados()->idOrdem(), 1003);
        EXPECT_EQ(janela->DBEdit1->text(), QStringLiteral("202"));
        // Nothing was changed, so leaving must not raise the question about unsaved changes.
        ScriptedDialogs nenhum;
        janela->B_Sair->click();
        passou = true;
    });
    janela->ConsultaRegistro(lista);
    EXPECT_TRUE(passou);
    // Checked after ConsultaRegistro has returned: the disabled state belongs to that one display
    // and not to the window.
    EXPECT_TRUE(janela->B_Grava->isEnabled());
    EXPECT_EQ(lista.state(), db::DataSetState::Browse);
    janela.reset();
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
}

// A trigger that raises on update makes the database itself refuse the save. The case then follows
// what the editor keeps: the exception reaches the caller, the typed value stays and the list
// remains in edit, so the user can try again or give up.
TEST_F(EditorJanelaTest, GravacaoRecusadaNaoGravaNadaEContinuaEditando) {
    // A BEFORE UPDATE trigger that raises aborts the statement, so no part of the row can change.
    // It is created after the list was opened, so reading the order is not affected.
    tdb.admin("CREATE FUNCTION valto_pec.t_recusa() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'Ordem bloqueada para teste'; END$$;"
              "CREATE TRIGGER t_recusa BEFORE UPDATE ON valto_pec.ordem_compra_gado"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.t_recusa()");
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        {
            ScriptedDialogs nenhum;
            assessor(202);
            janela->DBEdit1Exit();
            // The refusal leaves Grava as an exception and not as a dialog, which is why the
            // script around it expects none.
            EXPECT_ANY_THROW(janela->Grava());
        }
        EXPECT_EQ(lista.state(), db::DataSetState::Edit);
        EXPECT_EQ(campo("Código Assessor"), QStringLiteral("202"));
        EXPECT_TRUE(janela->isVisible());
        ScriptedDialogs dialogos;
        // The change is still pending after the refused save, so leaving asks about it. "No" is
        // what lets the window close here, since another attempt to save would meet the same
        // trigger.
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
        janela->B_Sair->click();
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
    EXPECT_EQ(sql("SELECT id_entidade_acessor FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              "201");
}

namespace {

// Runs `passo` inside the editor's modal loop on an order; the window is then
// hidden without its close step.
void editaOrdem(db::Query &lista, int ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
    // An ASSERT in a helper returns from the helper alone and the calling test goes on. Statements
    // placed after a call to editaOrdem run even when the order wasn't found.
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        ASSERT_NE(janela->dados(), nullptr);
        // Replaces the login prompt with a fixed answer, the user "comprador", so steps that ask
        // for the password again can run unattended. A case that wants the re-login to fail
        // assigns its own function inside `passo`.
        janela->dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        passo(*janela);
        // Set once `passo` returns, even if it returned early on a failed ASSERT, which googletest
        // has recorded by then. It proves that the window opened with its data, not that each step
        // was reached.
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
}

// Fills the row through the dataset and not through the dialog's controls, so the dataset must
// already be in insert or edit. Call it from a step running inside the item dialog. Weight and
// price are passed as text, and nothing is posted: the dialog's save button does that.
void preencheItem(db::Query &q, const char *raca, int especie, int quantidade, const char *peso, const char *valor) {
    q.fieldByName(QStringLiteral("CODIGO_RACA")).setValue(QString::fromLatin1(raca));
    q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(especie);
    q.fieldByName(QStringLiteral("QUANTIDADE")).setValue(quantidade);
    q.fieldByName(QStringLiteral("PESO_MEDIO")).setValue(QString::fromLatin1(peso));
    q.fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QString::fromLatin1(valor));
}

// Runs `passo` on the item dialog the next button opens.
void noDialogoDoItem(const std::function<void(TF_OrdemCompraItens &)> &passo) {
    // The step is copied into the callback because it runs after this function has returned, when
    // the caller clicks a button. Call this before the click. The variables that `passo` refers to
    // must still be alive at that point.
    test::whenModal([passo](QDialog *d) {
        auto *dlg = qobject_cast<TF_OrdemCompraItens *>(d);
        // Makes sure the modal that opened is the item dialog. If another one appears, the step
        // fails here instead of working on the wrong window.
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(F_OrdemCompraItens.data(), dlg);
        passo(*dlg);
    });
}

// Cell of the given field on the dataset's current record: recNo is used directly as the model's
// row. The index doesn't follow the dataset, so ask for a new one after moving to another record
// or reopening the query.
QModelIndex celula(ui::DbGrid *grade, const char *campo) {
    ui::DatasetModel *m = grade->datasetModel();
    return m->index(grade->dataset()->recNo(), m->columnOfField(QString::fromLatin1(campo)));
}

} // namespace

// Items through the window: a refused add and a refused change store nothing;
// an add, a change and a removal store the item and the totals shown. A change
// or removal writes its audit row first, kept when it is refused or given up.
TEST_F(EditorJanelaTest, ItensIncluiAlteraEExcluiPelaJanela) {
    // The audit setting stored in the database is switched off and the flag in the process
    // switched on. The flag lives outside the fixture, so this case sets it back to false when it
    // finishes.
    tdb.admin("UPDATE valto.config_valto SET ativa_log_auditoria = 0");
    setAuditFlag(true);
    // Snapshot of the stored order in one string: species and heads of each item in item order,
    // then the order's total value and heads. The demo items read "1:80 2:40" before the bar.
    // Comparing two snapshots shows at once whether an item or a total moved.
    auto estado = [this] {
        return sql("SELECT (SELECT string_agg(id_especie_gado || ':' || quantidade, ' ' ORDER BY id_item_ordem_compra_gado)"
                   "          FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1001)"
                   " || ' | ' || (SELECT valor_total || '/' || cabeca FROM valto_pec.ordem_compra_gado"
                   "               WHERE id_ordem_compra_gado = 1001)");
    };
    // Number of audit rows followed by their distinct actions: "0" while the table is empty, since
    // string_agg over no rows is null and coalesce turns it into nothing, and "2 update" after two
    // updates.
    auto auditoria = [this] {
        return sql("SELECT count(*) || coalesce(' ' || string_agg(DISTINCT action, ','), '') FROM valto.log_valto");
    };
    editaOrdem(lista, 1001, [&](TF_OrdemCompraDetalhe &w) {
        TItensOrdemCompra &it = *w.Itens;
        db::Query &itens = w.dados()->Q_Item_Ordem_Compra_Gado;
        const std::string antes = estado();

        // A second item of a species already bought is refused and given up.
        bool viu = false;
        // The step is prepared first and runs when SpeedButton6 is clicked below. `viu` confirms
        // that the dialog did open.
        noDialogoDoItem([&](TF_OrdemCompraItens &dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Itens da Compra de Gado"));
            EXPECT_EQ(dlg.Label7->text(), QStringLiteral("@"));
            EXPECT_TRUE(dlg.rbAVista->isChecked());
            EXPECT_FALSE(dlg.mmJustificativa->isVisibleTo(&dlg));
            // Species 1 is already on the order with 80 heads, so this row must be refused as a
            // duplicate even though its other fields are filled in.
            preencheItem(itens, "NEL", 1, 20, "15", "300");
            {
                ScriptedDialogs d;
                d.expect(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
                dlg.B_Grava->click();
            }
            EXPECT_TRUE(dlg.isVisible());
            // After the refusal the new row is still being inserted and the dialog stays open, so
            // what was typed can be corrected. The table has not changed.
            EXPECT_EQ(itens.state(), db::DataSetState::Insert);
            EXPECT_EQ(estado(), antes);
            ScriptedDialogs d;
            d.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            dlg.B_Sair->click();
            EXPECT_FALSE(dlg.isVisible());
            viu = true;
        });
        it.SpeedButton6->click();
        EXPECT_TRUE(viu);
        EXPECT_TRUE(F_OrdemCompraItens.isNull());
        EXPECT_EQ(estado(), antes);
        // Giving up also takes the half-entered row out of the dataset: two items again, the same
        // as when the window opened.
        EXPECT_EQ(itens.recordCount(), 2);

        // A new species is stored; the totals under the grid follow.
        noDialogoDoItem([&](TF_OrdemCompraItens &dlg) {
            preencheItem(itens, "CRU", 3, 20, "15", "300");
            // Switches the payment from cash, checked by default in the dialog above, to term. The
            // stored item then carries 'PR'.
            dlg.rbAPrazo->click();
            ScriptedDialogs nenhum;
            dlg.B_Grava->click();
            EXPECT_FALSE(dlg.isVisible());
        });
        it.SpeedButton6->click();
        EXPECT_EQ(sql("SELECT forma_pagamento || ':' || quantidade FROM valto_pec.item_ordem_compra_gado"
                      " WHERE id_ordem_compra_gado = 1001 AND id_especie_gado = 3"),
                  "PR:20");
        // 80 + 40 heads already on the order plus the 20 just added.
        EXPECT_EQ(it.lblTotalCabecas->text(), QStringLiteral("140"));
        // Rebuilds the label's Brazilian format in SQL by swapping separators through '#':
        // 12,345.60 becomes 12#345.60, then 12#345,60, then 12.345,60. Without the intermediate
        // sign the second replacement could not tell the two separators apart.
        EXPECT_EQ(it.lblValorTotal->text().toStdString(),
                  sql("SELECT replace(replace(replace(to_char(valor_total, 'FM999G999G990D00'), ',', '#'), '.', ','), '#', '.')"
                      " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"));
        // Neither the refused insert nor the stored one wrote an audit row. The audit checked here
        // concerns changes and removals.
        EXPECT_EQ(auditoria(), "0");

        // A change: the item and its audit row.
        ASSERT_TRUE(itens.locate(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), 1));
        noDialogoDoItem([&](TF_OrdemCompraItens &dlg) {
            EXPECT_EQ(itens.state(), db::DataSetState::Edit);
            EXPECT_TRUE(dlg.DBEdit1->isEnabled());
            // From 80 to 90 heads, so the total shown goes from 140 to 150.
            itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(90);
            ScriptedDialogs nenhum;
            dlg.B_Grava->click();
        });
        it.SpeedButton11->click();
        // The audit row describes the item as it was before the change: 80 heads, not 90. It has
        // to be written before the new values replace the old ones.
        EXPECT_EQ(sql("SELECT action || '|' || observacao FROM valto.log_valto"),
                  "update|Espécie: Boi - Quantidade: 80 - Peso: 18,5000 - Valor: 320,0000");
        EXPECT_EQ(it.lblTotalCabecas->text(), QStringLiteral("150"));
        // No text colour is set for the row, so the grid paints it in its default colour.
        EXPECT_FALSE(w.DBGridItens->datasetModel()->data(w.DBGridItens->datasetModel()->index(0, 0), Qt::ForegroundRole).isValid());

        // A change the checks refuse leaves the item and totals as they were;
        // its audit row, written first, stays.
        const std::string depois = estado();
        ASSERT_TRUE(itens.locate(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), 1));
        noDialogoDoItem([&](TF_OrdemCompraItens &dlg) {
            // Species 2 belongs to the order's other demo item, so the duplicate check must also
            // work on a change and not just on an insert.
            itens.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(2);
            {
                ScriptedDialogs d;
                d.expect(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
                dlg.B_Grava->click();
            }
            EXPECT_TRUE(dlg.isVisible());
            ScriptedDialogs d;
            d.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            dlg.B_Sair->click();
        });
        it.SpeedButton11->click();
        EXPECT_EQ(estado(), depois);
        // The dataset shows species 1 again after the dialog is given up, matching the table, so
        // the grid does not keep the refused value.
        EXPECT_EQ(itens.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger(), 1);
        EXPECT_EQ(auditoria(), "2 update");
        // The second audit row carries 90 heads, the state stored by the previous change. It was
        // written although the change itself was refused.
        EXPECT_EQ(sql("SELECT count(*) FROM valto.log_valto"
                      " WHERE observacao = 'Espécie: Boi - Quantidade: 90 - Peso: 18,5000 - Valor: 320,0000'"),
                  "1");

        // Removal asks first; "No" keeps the item, and the audit row written before the question.
        ASSERT_TRUE(itens.locate(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), 2));
        {
            ScriptedDialogs d;
            d.expect(ui::TF_DetailGrid5::IDS_0(), ui::No);
            it.SpeedButton13->click();
        }
        EXPECT_EQ(estado(), depois);
        // Three rows with nothing removed: the accepted change, the refused change and this
        // removal answered with "No".
        EXPECT_EQ(auditoria(), "3 update");
        {
            ScriptedDialogs d;
            d.expect(ui::TF_DetailGrid5::IDS_0(), ui::Yes);
            it.SpeedButton13->click();
        }
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 2"), "0");
        // A removal is recorded under the action 'update' too, so the distinct list still holds a
        // single word. To count removals, use the text of the remark and not the action.
        EXPECT_EQ(auditoria(), "4 update");
        // One row from the removal that was declined and one from the removal that was confirmed,
        // both describing the same item with 40 heads.
        EXPECT_EQ(sql("SELECT count(*) FROM valto.log_valto WHERE observacao LIKE 'Espécie: Vaca - Quantidade: 40 %'"), "2");
        // 150 heads less the 40 of the removed item. The order's stored total must agree with the
        // label.
        EXPECT_EQ(it.lblTotalCabecas->text(), QStringLiteral("110"));
        EXPECT_EQ(sql("SELECT cabeca FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"), "110");
    });
    setAuditFlag(false);
}

// An approved order takes no item; with the quota checked it does, behind the
// settlement guard for a change or a removal, and a new item needs its justification.
TEST_F(EditorJanelaTest, ItensDeOrdemAprovada) {
    // the items' own refusals, without the approval lock that disables their buttons first
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1");
    // The add and the removal are both stopped by the approval message. The removal does not reach
    // its confirmation question: one dialog is expected per click, two in all.
    editaOrdem(lista, 1006, [&](TF_OrdemCompraDetalhe &w) {
        TItensOrdemCompra &it = *w.Itens;
        ScriptedDialogs d;
        d.expect(QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!"));
        d.expect(QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!"));
        it.SpeedButton6->click();
        it.SpeedButton13->click();
        EXPECT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.shown()[0].title, QStringLiteral("Atenção"));
    });

    // Second scenario: the quota check is switched on, so the approval alone no longer stops
    // items, and a settlement that isn't cancelled is attached to the order. It is created between
    // two openings of the editor.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1, validar_cota_metodo = 'F'"
              " WHERE codigo_empresa = 1;"
              "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, cancelado)"
              " VALUES (50, 1006, 1, 0)");
    // Items and heads before the second scenario. Its steps all end in a refusal or in giving up,
    // so the same text must come back after the window is gone.
    const std::string antes = sql("SELECT string_agg(id_item_ordem_compra_gado || ':' || quantidade, ' ')"
                                  " FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1006");
    editaOrdem(lista, 1006, [&](TF_OrdemCompraDetalhe &w) {
        TItensOrdemCompra &it = *w.Itens;
        db::Query &itens = w.dados()->Q_Item_Ordem_Compra_Gado;
        // A change and a removal stop at the open settlement, before any dialog.
        for (QToolButton *b : {it.SpeedButton11, it.SpeedButton13}) {
            ScriptedDialogs d;
            // The removal asks for confirmation before the settlement is checked, while the change
            // is checked straight away. Hence one expected dialog more for this button.
            if (b == it.SpeedButton13) d.expect(ui::TF_DetailGrid5::IDS_0(), ui::Yes);
            d.expect(QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
            b->click();
        }
        // A failed re-login stops the change silently.
        tdb.admin("DELETE FROM valto_pec.acerto WHERE id_acerto = 50");
        // Answers with a user other than the "comprador" set by editaOrdem. The guard must then
        // refuse without a message, and the items stay in Browse.
        w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("outro")); };
        {
            ScriptedDialogs nenhum;
            it.SpeedButton11->click();
        }
        EXPECT_EQ(itens.state(), db::DataSetState::Browse);

        // A new item shows the justification and needs it.
        noDialogoDoItem([&](TF_OrdemCompraItens &dlg) {
            // The justification box was hidden on the order that isn't approved. Here, on an
            // approved order with the quota check on, it is shown and a text becomes mandatory.
            EXPECT_TRUE(dlg.mmJustificativa->isVisibleTo(&dlg));
            preencheItem(itens, "NEL", 4, 10, "15", "300");
            {
                ScriptedDialogs d;
                d.expect(QStringLiteral("É necessário informar uma Justificativa para a inclusão do item!"));
                dlg.B_Grava->click();
            }
            EXPECT_TRUE(dlg.isVisible());
            ScriptedDialogs d;
            d.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            dlg.B_Sair->click();
        });
        it.SpeedButton6->click();

        // With the guard passed, a change opens the dialog with the species locked.
        w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        bool abriu = false;
        noDialogoDoItem([&](TF_OrdemCompraItens &dlg) {
            // On a guarded change DBEdit1 and DBEdit3 are locked and DBEdit2 stays open. On order
            // 1001 DBEdit1 was enabled, so the lock comes from the order's situation and not from
            // the dialog.
            EXPECT_FALSE(dlg.DBEdit1->isEnabled());
            EXPECT_FALSE(dlg.DBEdit3->isEnabled());
            EXPECT_TRUE(dlg.DBEdit2->isEnabled());
            abriu = true;
            ScriptedDialogs nenhum;
            // Leaving without touching a field asks nothing, even though the dialog was opened for
            // a change.
            dlg.B_Sair->click();
        });
        it.SpeedButton11->click();
        EXPECT_TRUE(abriu);
    });
    EXPECT_EQ(sql("SELECT string_agg(id_item_ordem_compra_gado || ':' || quantidade, ' ')"
                  " FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1006"),
              antes);
}

// Under the daily purchase authority a lot with nothing allocated or priced is
// cancelled for billing and returned, each after its question, the authority
// following; a first lot is created through the schedule change only when allowed.
TEST_F(EditorJanelaTest, LotesCancelaRetornaEInclui) {
    // Switches the daily authority on and deletes the price lines of lot 2, which makes the lot
    // eligible to be cancelled. Without the deletion the button would be there but disabled, as
    // order 1006 shows further down.
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
              "DELETE FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2");
    // Available authority of company 1 summed over the days on which order 1007 has payments.
    // date_trunc drops the time of a payment, so that it matches the day's row.
    const std::string caixa = "SELECT sum(a.caixa_disponivel) FROM valto_pec.alcada_compra_diaria a"
                              " WHERE a.codigo_empresa = 1 AND a.data IN (SELECT date_trunc('day', f.data)"
                              "   FROM valto_pec.forma_pagamento_ordem_compra f WHERE f.id_ordem_compra_gado = 1007)";
    // The balance is recomputed for the order before the starting figure is taken. The later
    // comparisons then measure the effect of cancelling and returning, not of a balance that had
    // yet to be processed.
    tdb.admin("SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(1, 1007)");
    const std::string caixaAntes = sql(caixa);
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TLotesOrdemCompra &l = *w.Lotes;
        db::Query &lotes = w.dados()->Q_LoteAbate;
        ASSERT_EQ(lotes.recordCount(), 1);
        EXPECT_EQ(lotes.fieldByName(QStringLiteral("SITUACAO_LOTE_GRID")).asString(), QStringLiteral("CURRAL"));
        // isHidden tells whether the button itself was hidden. isVisible would also be false just
        // because its tab isn't the current one, so it would say nothing about the rule under
        // test.
        EXPECT_FALSE(l.btnCancelaLote->isHidden());
        EXPECT_TRUE(l.btnCancelaLote->isEnabled());
        EXPECT_TRUE(l.btnRetornaLote->isHidden());
        {
            ScriptedDialogs d;
            // The question uses the lot's number within the order, 1, while the row in the table
            // has id 2.
            d.expect(QStringLiteral("Confirma o cancelamento do Lote 1?"), ui::Yes);
            l.btnCancelaLote->click();
        }
        EXPECT_EQ(sql("SELECT situacao FROM valto_pec.lote_abate WHERE id_lote_abate = 2"), "C");
        EXPECT_NE(sql(caixa), caixaAntes); // the cancelled lot frees the day's authority
        // After the cancellation the cancel button gives way to the return button, and the lot's
        // line is painted red in the grid.
        EXPECT_EQ(lotes.fieldByName(QStringLiteral("SITUACAO_LOTE_DESCRICAO")).asString(), QStringLiteral("Sim"));
        EXPECT_TRUE(l.btnCancelaLote->isHidden());
        EXPECT_FALSE(l.btnRetornaLote->isHidden());
        ui::DbGrid *grade = l.cxGrid2DBTableView1;
        EXPECT_EQ(grade->datasetModel()->data(grade->datasetModel()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
                  QColor(Qt::red));
        {
            ScriptedDialogs d;
            // The text must match the program's message letter by letter, including its spelling,
            // because the script compares it.
            d.expect(QStringLiteral("Confirma o retono do Lote 1?"), ui::No);
            l.btnRetornaLote->click();
        }
        EXPECT_EQ(sql("SELECT situacao FROM valto_pec.lote_abate WHERE id_lote_abate = 2"), "C");
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Confirma o retono do Lote 1?"), ui::Yes);
            l.btnRetornaLote->click();
        }
        EXPECT_EQ(sql("SELECT situacao FROM valto_pec.lote_abate WHERE id_lote_abate = 2"), "A");
        // Returning the lot takes the authority again: the balance is exactly the one from before
        // the cancellation.
        EXPECT_EQ(sql(caixa), caixaAntes);
    });

    // A lot with price lines offers the button disabled; without the authority there is none.
    // Its farm is qualified for the EU: the box writes the lot at once.
    editaOrdem(lista, 1006, [&](TF_OrdemCompraDetalhe &w) {
        EXPECT_FALSE(w.Lotes->btnCancelaLote->isHidden());
        EXPECT_FALSE(w.Lotes->btnCancelaLote->isEnabled());
        ASSERT_TRUE(w.Lotes->cbxHabilitadoUE->isEnabled());
        EXPECT_TRUE(w.Lotes->cbxHabilitadoUE->isChecked());
        ScriptedDialogs nenhum;
        // Unticking stores 0 at once, with no save button involved. The lot must be back in Browse
        // afterwards, ready for the next change.
        w.Lotes->cbxHabilitadoUE->click();
        EXPECT_EQ(sql("SELECT habilitado_ue FROM valto_pec.lote_abate WHERE id_lote_abate = 1"), "0");
        EXPECT_EQ(w.dados()->Q_LoteAbate.state(), db::DataSetState::Browse);
    });
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 0 WHERE codigo_empresa = 1");
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        EXPECT_TRUE(w.Lotes->btnCancelaLote->isHidden());
        EXPECT_TRUE(w.Lotes->btnRetornaLote->isHidden());
    });

    // A first lot through the schedule change: allowed once, never for a received order.
    editaOrdem(lista, 1001, [&](TF_OrdemCompraDetalhe &w) {
        TLotesOrdemCompra &l = *w.Lotes;
        // Replaces the schedule change with a function that asks LancarLoteAbatePreco for
        // permission and inserts a lot only when it gets it. Both clicks below go through it, so
        // the second one shows the refusal and adds no row.
        l.alteraEscalaAbate = [&] {
            if (l.LancarLoteAbatePreco(1001))
                tdb.admin("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa,"
                          " id_linha_producao, data_abate, sequencia, numero_lote, situacao)"
                          " VALUES (900, 1001, 1, 1, '2026-12-18', 1, 7, 'A')");
        };
        l.abre();
        EXPECT_EQ(w.dados()->Q_LoteAbate.recordCount(), 0);
        {
            ScriptedDialogs nenhum;
            l.SpeedButton39->click();
        }
        // The lot was inserted directly in the database, so finding it here shows that the window
        // reads the lots again after the schedule change.
        ASSERT_EQ(w.dados()->Q_LoteAbate.recordCount(), 1);
        EXPECT_EQ(w.dados()->Q_LoteAbate.fieldByName(QStringLiteral("NUMERO_LOTE")).asInteger(), 7);
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um "
                                    "novo lote, somente será possível após o Recebimento do Gado"));
            l.SpeedButton39->click();
        }
        EXPECT_EQ(w.dados()->Q_LoteAbate.recordCount(), 1);
        ScriptedDialogs d;
        d.expect(QStringLiteral("Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote"));
        // The method takes the order's id, so order 1008, which is received, can be tried while
        // the editor is open on 1001.
        EXPECT_FALSE(l.LancarLoteAbatePreco(1008));
    });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = 1001"), "1");
}

// A dead-weight lot's unit price changes only in edit mode, with a reason:
// cancelling the reason stores nothing; with one the line and its reason are stored.
TEST_F(EditorJanelaTest, PrecoDoLoteComJustificativa) {
    // Turns the discount control off and gives lot 1 a closing date and user before the editor
    // reads it.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate SET data_encerramento = '2026-12-16 10:00:00', usuario_encerramento = 'COMPRADOR'"
              " WHERE id_lote_abate = 1");
    editaOrdem(lista, 1006, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ui::DbGrid *grade = p.cxGrid1DBBandedTableView1;
        ASSERT_TRUE(q.active());
        ASSERT_GT(q.recordCount(), 0);
        EXPECT_EQ(p.PageControlPrecosLote->currentWidget(), p.TabSheetPesoMorto);
        EXPECT_TRUE(p.SpeedButton1->isEnabled());
        const std::string id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        // Price and reason in one string. trim_scale drops trailing zeros, so 330.0000 reads as
        // 330, and a line without a reason ends in '-'. With reason 2 the result is "330/2".
        const std::string linha = "SELECT trim_scale(valor_unitario) || '/' || coalesce(id_motivo_reclassificacao::text, '-')"
                                  " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id;
        const std::string antes = sql(linha);
        EXPECT_FALSE(grade->datasetModel()->flags(celula(grade, "VALOR_UNITARIO")) & Qt::ItemIsEditable);

        // Another user's login opens nothing.
        w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("outro")); };
        // The re-login answers with a user other than the buyer, so edit mode is not granted and
        // login_alteracao_LoteAbatePreco stays false. The same button opens it once the answer is
        // "comprador".
        p.SpeedButton1->click();
        EXPECT_FALSE(p.login_alteracao_LoteAbatePreco);
        w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        p.SpeedButton1->click();
        ASSERT_TRUE(p.login_alteracao_LoteAbatePreco);
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_TRUE(grade->datasetModel()->flags(celula(grade, "VALOR_UNITARIO")) & Qt::ItemIsEditable);
        // Edit mode opens columns one by one according to the lot. In a dead-weight lot the unit
        // price can be typed but the gross weight can't.
        EXPECT_FALSE(grade->datasetModel()->flags(celula(grade, "PESO")) & Qt::ItemIsEditable);

        ASSERT_TRUE(grade->datasetModel()->setData(celula(grade, "VALOR_UNITARIO"), QStringLiteral("330")));
        // The total follows the typed price before anything is stored. The price is per arroba of
        // 15 kg: 300 kg net at 330 gives 300 × 330 / 15 = 6,600.00.
        const Decimal pesoLiquido = q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asDecimal();
        EXPECT_EQ(q.fieldByName(QStringLiteral("TOTAL")).asDecimal(),
                  compra::arredondaValor(2, pesoLiquido * Decimal(330) / Decimal(15)));

        // Cancelling the reason: nothing stored, the line stays in edit.
        test::whenModal([](QDialog *d) {
            auto *dlg = qobject_cast<TF_OrdemCompraDetalheJustificativa *>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->DBLookupComboBox1->count(), 3);
            dlg->B_Cancela->click();
        });
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Para alterar o Valor unitário, é necessário informar a Justificativa! "));
            // post() asks for the reason itself. Cancelling that dialog raises a message and then
            // Abort, so the line isn't written and stays in edit with the price typed.
            EXPECT_THROW(q.post(), Abort);
        }
        EXPECT_EQ(sql(linha), antes);
        EXPECT_EQ(q.state(), db::DataSetState::Edit);

        // OK without a reason says so and stays; with one, line and reason are stored.
        test::whenModal([](QDialog *d) {
            auto *dlg = qobject_cast<TF_OrdemCompraDetalheJustificativa *>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->SpeedButton2->click();
            EXPECT_TRUE(dlg->isVisible());
            // Chooses the reason by its text and not by its position in the list. The dialog
            // closes on the second OK and post() then goes on to store the line.
            dlg->DBLookupComboBox1->setCurrentIndex(
                dlg->DBLookupComboBox1->findText(QString::fromUtf8("Erro de digitação na negociação")));
            dlg->SpeedButton2->click();
            EXPECT_FALSE(dlg->isVisible());
        });
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("É necessário informar a Justificativa! "));
            q.post();
        }
        // Price and reason arrive together: 330 with reason 2.
        EXPECT_EQ(sql(linha), "330/2");
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        EXPECT_EQ(p.lblTotalGeral->text(), br::formatDecimal(p.totais.total_geral, 2));
        EXPECT_GT(p.totais.total_geral, Decimal());

        // Once the lot is released for billing a line takes no change.
        tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-17' WHERE id_lote_abate = 1");
        // The lot was released behind the editor's back, so the refusal below shows that the
        // release is checked when the line is posted and not just when the window opens.
        q.edit();
        q.fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(QStringLiteral("340"));
        {
            ScriptedDialogs d;
            d.expect(compra::kMsgLoteLiberadoFaturamento);
            EXPECT_THROW(q.post(), Abort);
        }
        // Unlike the cancelled reason, this refusal puts the stored price back in the field: 330
        // and not the 340 typed.
        EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal(), Decimal(330));
        q.cancel();
        EXPECT_EQ(sql(linha), "330/2");
    });
}

// The billing release's lock closes every column, and moving to another line opens none.
TEST_F(EditorJanelaTest, PrecoDoLoteTravadoNaoReabreColunas) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate SET data_encerramento = '2026-12-16 10:00:00', usuario_encerramento = 'COMPRADOR'"
              " WHERE id_lote_abate = 1");
    editaOrdem(lista, 1006, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ui::DbGrid *grade = p.cxGrid1DBBandedTableView1;
        // At least two lines are needed. With one, next() and first() would not change the record
        // and the check on moving would prove nothing.
        ASSERT_GT(q.recordCount(), 1);
        w.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        p.SpeedButton1->click();
        ASSERT_TRUE(grade->datasetModel()->flags(celula(grade, "VALOR_UNITARIO")) & Qt::ItemIsEditable);
        q.cancel();

        // Applies the lock directly after edit mode was granted and its pending edit cancelled.
        // The lock must also take back the granted login, or the next move could open the columns
        // again.
        p.bloqueiaGradePrecosLote();
        EXPECT_FALSE(p.login_alteracao_LoteAbatePreco);
        q.next();
        q.first();
        // Goes through the whole row, hidden columns included, so a column that is opened
        // separately is caught as well.
        for (int c = 0; c < grade->datasetModel()->columnCount(); ++c)
            EXPECT_FALSE(grade->datasetModel()->flags(grade->datasetModel()->index(q.recNo(), c)) &
                         Qt::ItemIsEditable) << c;
    });
}

// A live-weight line: its discount recomputes net weight and total while
// edited, and the usable share applies when it is stored.
TEST_F(EditorJanelaTest, PrecoDoLotePesoVivo) {
    // A usable share of 50 and a weight discount of 10 kg are chosen so that each step of the net
    // weight leaves a trace in the result. Release of prices and the quota check are on for the
    // last part of the case.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 1,"
              " validar_cota_oc = 1"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate_preco SET percentual_aproveitamento = 50, desconto_peso = 10"
              " WHERE id_lote_abate = 2");
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ui::DbGrid *grade = p.cxGrid1DBBandedTableView1;
        EXPECT_EQ(p.PageControlPrecosLote->currentWidget(), p.TabSheetPesoVivo);
        ASSERT_GT(q.recordCount(), 0);
        ScriptedDialogs nenhum;
        p.SpeedButton1->click();
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        const std::string id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        ASSERT_TRUE(grade->datasetModel()->setData(celula(grade, "DESCONTO"), QStringLiteral("2")));
        const Decimal peso = q.fieldByName(QStringLiteral("PESO")).asDecimal();
        // While editing, the net weight is the gross less the percentage and less the fixed kilos:
        // 1,000 kg with 2% and 10 kg gives 970. The usable share isn't applied yet.
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asDecimal(), peso - peso * Decimal(2) / Decimal(100) - Decimal(10));
        const Decimal total = q.fieldByName(QStringLiteral("TOTAL")).asDecimal();
        // Uses the rate loaded by the window when it is above zero and a fixed one otherwise, then
        // compares the deduction rounded to cents.
        const Decimal aliquota = p.v_aliquota_funrural > Decimal() ? p.v_aliquota_funrural : Decimal::fromUnits(23000);
        EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR_DESCONTO_FUNRURAL")).asDecimal(),
                  (total * aliquota / Decimal(100)).rounded(2));
        q.post();
        // On storing, the usable share comes in before the fixed kilos: 1,000 kg less 2% is 980,
        // half of it is 490, less 10 gives 480. A change in the order of these steps changes the
        // weight.
        EXPECT_EQ(sql("SELECT peso_liquido = round((peso - peso * 2 / 100) * 50 / 100 - 10, 3) AND desconto = 2"
                      " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id),
                  "t");
        // the lot's net weight and arrobas shown
        const Decimal liquido = *Decimal::parse(QString::fromStdString(
            sql("SELECT sum(peso_liquido) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2 AND tipo_peso = 'V'"
                " AND quantidade > 0")));
        EXPECT_EQ(p.lblPesoLiquido->text(), br::formatDecimal(liquido, 3));
        // Arrobas are the lot's net weight divided by 15 and rounded to two places: 480 kg shows
        // 32.00.
        EXPECT_EQ(p.lblArrobas->text(), br::formatDecimal(compra::arredondaValor(2, liquido / Decimal(15)), 2));

        // Priced above its calculated price, with prices needing a release: the
        // order's items wait for it, but only once the line is stored.
        const std::string itens = "SELECT string_agg(DISTINCT situacao, ',') FROM valto_pec.item_ordem_compra_gado"
                                  " WHERE id_ordem_compra_gado = 1007";
        const std::string situacaoAntes = sql(itens);
        // The items must start out of situation 'A', otherwise the check at the end would pass
        // without the program having done anything.
        ASSERT_NE(situacaoAntes, "A");
        const std::string linha = "SELECT valor_unitario || '/' || quantidade_acerto FROM valto_pec.lote_abate_preco"
                                  " WHERE id_lote_abate_preco = " + id;
        const std::string antes = sql(linha);
        q.edit();
        // Ten above the calculated price is what makes the line need a release. The 5,000 settled
        // heads make this first attempt fail for another reason, so the two effects can be told
        // apart.
        const Decimal precoAcima = q.fieldByName(QStringLiteral("UNITARIO_CALCULADO")).asDecimal() + Decimal(10);
        ASSERT_TRUE(grade->datasetModel()->setData(celula(grade, "VALOR_UNITARIO"), precoAcima.toBr(2, false)));
        ASSERT_TRUE(grade->datasetModel()->setData(celula(grade, "QUANTIDADE_ACERTO"), QStringLiteral("5000")));
        {
            ScriptedDialogs d;
            d.expect(compra::kMsgQuantidadeMaiorPermitida);
            EXPECT_THROW(q.post(), Abort);
        }
        EXPECT_EQ(sql(linha), antes);
        // The refused post must not have touched the items. If they were marked before the line
        // was accepted, they would wait for the release of a price that was never stored.
        EXPECT_EQ(sql(itens), situacaoAntes);
        // Only the heads are corrected. The price above the calculated one is still in the edited
        // row and goes in with this post.
        q.fieldByName(QStringLiteral("QUANTIDADE_ACERTO")).setValue(q.fieldByName(QStringLiteral("QUANTIDADE")).value());
        q.post();
        EXPECT_EQ(sql("SELECT trim_scale(valor_unitario) FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id),
                  precoAcima.toString().toStdString());
        EXPECT_EQ(sql(itens), "A");
    });
}

// Negative settled heads or unit price are refused as typed, before the
// weighings are read for them, and the line keeps what it had.
TEST_F(EditorJanelaTest, PrecoDoLoteRecusaNegativos) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 0,"
              " validar_cota_oc = 0 WHERE codigo_empresa = 1");
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ui::DbGrid *grade = p.cxGrid1DBBandedTableView1;
        ASSERT_GT(q.recordCount(), 0);
        ScriptedDialogs d;
        p.SpeedButton1->click();
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        const std::string linha = "SELECT trim_scale(valor_unitario) || '/' || trim_scale(quantidade_acerto)"
                                  " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " +
                                  std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        const std::string antes = sql(linha);
        const QVariant qtde = q.fieldByName(QStringLiteral("QUANTIDADE_ACERTO")).value();
        const QVariant unitario = q.fieldByName(QStringLiteral("VALOR_UNITARIO")).value();
        d.expect(recusa::negativo(QStringLiteral("Qtde")));
        // The model refuses the value as it is typed: setData returns false, the message names the
        // column and the field keeps its earlier value. There is no need to wait for post().
        EXPECT_FALSE(grade->datasetModel()->setData(celula(grade, "QUANTIDADE_ACERTO"), QStringLiteral("-3")));
        EXPECT_EQ(q.fieldByName(QStringLiteral("QUANTIDADE_ACERTO")).value(), qtde);
        d.expect(recusa::negativo(QStringLiteral("Unit. Ajustado")));
        EXPECT_FALSE(grade->datasetModel()->setData(celula(grade, "VALOR_UNITARIO"), QStringLiteral("-1")));
        EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR_UNITARIO")).value(), unitario);
        // Storing the line after both refusals must leave price and settled heads exactly as they
        // were, so no part of a refused value was kept aside.
        q.post();
        EXPECT_EQ(sql(linha), antes);
    });
}

// A live-weight line typed, stored and read again: heads, gross weight, the
// negotiated price taken from the item and the invoice species reach the
// table, and the line shows the same figures before and after reopening (the
// half cents of the total and of the calculated price go to the even cent).
TEST_F(EditorJanelaTest, PrecoDoLoteGravadoVoltaIgualAoReabrir) {
    // Discounts at zero and the usable share at 100 make the net weight equal to the gross. The
    // original price is cleared and the item's price set to 300.25, so the figure found later in
    // the line must have been taken from the item.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 1,"
              " validar_cota_oc = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.item_ordem_compra_gado SET valor_arroba = 300.25 WHERE id_item_ordem_compra_gado = 9;"
              "UPDATE valto_pec.lote_abate_preco SET percentual_aproveitamento = 100, desconto_peso = 0, desconto = 0,"
              " id_especie_gado_nota = NULL, especie_pauta = NULL, valor_unitario_original = 0, tipo_bonus = 'P',"
              " valor_bonus = 10 WHERE id_lote_abate = 2");
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ui::DbGrid *grade = p.cxGrid1DBBandedTableView1;
        ASSERT_GT(q.recordCount(), 0);
        ScriptedDialogs nenhum;
        p.SpeedButton1->click();
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        const qlonglong id = q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger();
        // One head fewer than stored, so the check on the quantity can't pass with the old value.
        const Decimal cabecas = q.fieldByName(QStringLiteral("QUANTIDADE")).asDecimal() - Decimal(1);
        q.fieldByName(QStringLiteral("QUANTIDADE")).setValue(cabecas.toString());
        // 15 kg is one arroba, so the total before rounding is the unit price itself: 15 × 300.125
        // / 15 = 300.125. To the even cent that is 300.12, shown as 300,1200.
        q.fieldByName(QStringLiteral("PESO")).setValue(QStringLiteral("15"));
        q.fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(QStringLiteral("300,125"));
        q.fieldByName(QStringLiteral("ID_ESPECIE_GADO_NOTA")).setValue(1);
        q.post();
        ASSERT_EQ(q.state(), db::DataSetState::Browse);

        // what the table holds
        struct Coluna {
            const char *coluna;
            std::string esperado;
        } colunas[] = {
            {"quantidade", cabecas.toString().toStdString()},
            {"quantidade_acerto", cabecas.toString().toStdString()},
            {"peso", "15"},
            {"peso_liquido", "15"},
            {"valor_unitario", "300.125"},
            {"valor_unitario_original", "300.25"},
            {"id_especie_gado_nota", "1"},
        };
        // The comparison is made by the database on numbers, so 15 matches 15.000. A null column
        // gives null, which coalesce turns into false and thus into a failure. The settled heads
        // and the original price weren't typed: they follow the heads and the item.
        for (const Coluna &c : colunas)
            EXPECT_EQ(sql(std::string("SELECT coalesce(") + c.coluna + " = " + c.esperado + ", false)::text"
                          " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + std::to_string(id)),
                      "true")
                << c.coluna << " " << sql(std::string("SELECT ") + c.coluna + "::text FROM valto_pec.lote_abate_preco"
                                          " WHERE id_lote_abate_preco = " + std::to_string(id));

        // what the grid shows, after the save and after reading the lot again
        const char *mostradas[] = {"QUANTIDADE", "PESO", "PESO_LIQUIDO", "VALOR_UNITARIO", "TOTAL",
                                   "VALOR_NEGOCIADO", "UNITARIO_CALCULADO"};
        // Finds the line by its id each time, because reading the lot again can leave the query on
        // another record.
        auto texto = [&](const char *campo) {
            EXPECT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), id));
            return q.fieldByName(QString::fromLatin1(campo)).displayText();
        };
        std::vector<QString> depoisDeGravar;
        for (const char *c : mostradas) depoisDeGravar.push_back(texto(c));
        EXPECT_EQ(texto("TOTAL"), QStringLiteral("300,1200"));
        EXPECT_EQ(texto("UNITARIO_CALCULADO"), QStringLiteral("330,27"));
        // Reads the lines from the database again. A figure that was right only in memory would
        // now differ from the text kept after the save.
        p.abreLinhas();
        for (size_t i = 0; i < std::size(mostradas); ++i)
            EXPECT_EQ(texto(mostradas[i]), depoisDeGravar[i]) << mostradas[i];
        (void)grade;
    });
}

// Two sessions on one lot: the EU flag and the settlement remark the lots grid
// writes are refused over what the other session stored after the editor read
// the lot, nothing written, and the lot then shows what is stored, so the next
// change goes through; the editor's own writes one after another are its own;
// a write refused for any other reason stays in edit as typed.
TEST_F(EditorJanelaTest, LoteMudadoPorOutraSessaoNaoEhSobrescrito) {
    const std::string lote = "SELECT habilitado_ue || '|' || coalesce(observacoes_acerto, '') FROM valto_pec.lote_abate"
                             " WHERE id_lote_abate = 1";
    editaOrdem(lista, 1006, [&](TF_OrdemCompraDetalhe &w) {
        db::Query &l = w.dados()->Q_LoteAbate;
        QCheckBox *ue = w.Lotes->cbxHabilitadoUE;
        ASSERT_TRUE(ue->isEnabled());
        ASSERT_TRUE(ue->isChecked());
        // Writes the remark the way the lots grid does: edit, set, post. A refusal comes out of
        // post() as an exception, so each caller decides whether one is expected.
        auto observacao = [&](const char *texto) {
            l.edit();
            l.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).setValue(QString::fromUtf8(texto));
            l.post();
        };
        {
            ScriptedDialogs nenhum;
            // The flag is unticked, a remark stored and the flag ticked again, three writes in a
            // row. Each one changes the row's version, so the editor has to take the new version
            // after its own write or the next would be refused.
            ue->click();
            EXPECT_NO_THROW(observacao("primeira"));
            ue->click();
        }
        EXPECT_EQ(sql(lote), "1|primeira");

        tdb.admin("UPDATE valto_pec.lote_abate SET observacoes_acerto = 'da outra sessão' WHERE id_lote_abate = 1");
        {
            ScriptedDialogs d;
            d.expect(db::kRegistroAlterado);
            // This click would store 0, but the row has a newer version. The refusal is shown as a
            // dialog, the box goes back to ticked and the other session's remark appears, with
            // nothing left pending.
            ue->click();
            EXPECT_EQ(d.shown().size(), 1u);
        }
        EXPECT_EQ(sql(lote), "1|da outra sessão");
        EXPECT_TRUE(ue->isChecked());
        EXPECT_EQ(l.state(), db::DataSetState::Browse);
        EXPECT_FALSE(l.updatesPending());
        EXPECT_EQ(l.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).asString(), QString::fromUtf8("da outra sessão"));

        tdb.admin("UPDATE valto_pec.lote_abate SET habilitado_ue = 0 WHERE id_lote_abate = 1");
        // The same conflict through post() comes as an exception and not as a dialog. ADD_FAILURE
        // marks the path where the write went through.
        try {
            observacao("deste editor");
            ADD_FAILURE() << "the remark was written";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), db::kRegistroAlterado);
        }
        EXPECT_EQ(sql(lote), "0|da outra sessão");
        EXPECT_FALSE(ue->isChecked());
        EXPECT_FALSE(l.updatesPending());

        {
            ScriptedDialogs nenhum;
            // Accepted without reopening the window, because the refusal read the lot again and
            // the editor now holds the current version.
            EXPECT_NO_THROW(observacao("deste editor"));
            ue->click();
        }
        EXPECT_EQ(sql(lote), "1|deste editor");

        // refused for another reason (longer than its column), the remark stays in edit as typed
        const QString longa(4001, QLatin1Char('x'));
        // A conflict of versions replaces the typed text with what is stored. A plain database
        // error must not: the long remark stays in edit until it is cancelled.
        l.edit();
        l.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).setValue(longa);
        EXPECT_THROW(l.post(), Error);
        EXPECT_EQ(l.state(), db::DataSetState::Edit);
        EXPECT_EQ(l.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).asString(), longa);
        l.cancel();
        EXPECT_EQ(sql(lote), "1|deste editor");
    });
}

// Under the daily purchase authority, a lot another session changed after the
// editor read it is not cancelled for billing; read again, it is.
TEST_F(EditorJanelaTest, CancelarLoteMudadoPorOutraSessaoEhRecusado) {
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
              "DELETE FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2");
    const std::string lote = "SELECT situacao || '|' || coalesce(observacoes_acerto, '') FROM valto_pec.lote_abate"
                             " WHERE id_lote_abate = 2";
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TLotesOrdemCompra &l = *w.Lotes;
        ASSERT_TRUE(l.btnCancelaLote->isEnabled());
        // Changes the lot after the editor read it. The button is still enabled because the window
        // knows nothing of it yet.
        tdb.admin("UPDATE valto_pec.lote_abate SET observacoes_acerto = 'da outra sessão' WHERE id_lote_abate = 2");
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Confirma o cancelamento do Lote 1?"), ui::Yes);
            // The confirmation comes first and the version is checked when writing, so the user
            // answers "Yes" and then sees the refusal.
            d.expect(db::kRegistroAlterado);
            l.btnCancelaLote->click();
            EXPECT_EQ(d.shown().size(), 2u);
        }
        EXPECT_EQ(sql(lote), "A|da outra sessão");
        // The grid must be usable again after the refusal. The lot it shows is the one just read,
        // with the other session's remark.
        EXPECT_TRUE(l.cxGrid2DBTableView1->isEnabled());
        EXPECT_EQ(w.dados()->Q_LoteAbate.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).asString(),
                  QString::fromUtf8("da outra sessão"));
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Confirma o cancelamento do Lote 1?"), ui::Yes);
            // The same click now succeeds, because the refusal brought in the current version. The
            // other session's remark survives the cancellation.
            l.btnCancelaLote->click();
        }
        EXPECT_EQ(sql(lote), "C|da outra sessão");
    });
}

// Two sessions on one lot-price line: what the other stored after the editor
// read the line is never written over, the line staying in edit with the values
// typed until given up; read again, the editor's change goes through. A line
// refused at the close is given up there, and the window closes the next time.
TEST_F(EditorJanelaTest, PrecoDoLoteMudadoPorOutraSessaoNaoEhSobrescrito) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 0,"
              " validar_cota_oc = 0 WHERE codigo_empresa = 1");
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ASSERT_GT(q.recordCount(), 0);
        const std::string id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        const std::string linha = "SELECT peso::text FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id;
        // Held in an optional so that the script can be ended and started again halfway through
        // the case, where a step needs a script of its own.
        std::optional<ScriptedDialogs> nenhum;
        nenhum.emplace();
        p.SpeedButton1->click();
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        // The weight as the editor read it, kept to tell it apart from 777, which the other
        // session stores next.
        const Decimal lido = q.fieldByName(QStringLiteral("PESO")).asDecimal();
        tdb.admin("UPDATE valto_pec.lote_abate_preco SET peso = 777 WHERE id_lote_abate_preco = " + id);
        q.fieldByName(QStringLiteral("PESO")).setValue(QStringLiteral("15"));
        try {
            q.post();
            ADD_FAILURE() << "the line was written";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), db::kRegistroAlterado);
        }
        EXPECT_EQ(sql(linha), "777.000");
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asDecimal(), Decimal(15));
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asDecimal(), Decimal(15));
        // stored again as it stands: refused again, still in edit
        try {
            // Trying again does not help: the line still carries the version it was read with. If
            // a refusal refreshed that version, this second post would write over the 777
            // unnoticed.
            q.post();
            ADD_FAILURE() << "the line was written";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), db::kRegistroAlterado);
        }
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asDecimal(), Decimal(15));
        EXPECT_EQ(sql(linha), "777.000");

        // given up, the line is the one read and nothing is pending
        q.cancel();
        EXPECT_FALSE(q.updatesPending());
        // Cancelling returns to the weight read at the start and not to 777. The stored value
        // arrives with the reading below.
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asDecimal(), lido);

        // read again, the line is the stored one and the change is written
        p.abreLinhas();
        ASSERT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), std::stoll(id)));
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asDecimal(), Decimal(777));
        // The line may or may not already be in edit after the reading, since edit mode was
        // granted earlier. Both situations are accepted.
        if (q.state() != db::DataSetState::Edit) q.edit();
        q.fieldByName(QStringLiteral("PESO")).setValue(QStringLiteral("15"));
        q.post();
        EXPECT_EQ(sql(linha), "15.000");

        // refused at the close: the window stays, the line given up; then it closes
        nenhum.reset();
        q.edit();
        q.fieldByName(QStringLiteral("PESO")).setValue(QStringLiteral("16"));
        // Sets the weight to itself. PostgreSQL still writes a new version of the row, so the
        // editor's line is refused although no value differs: the check compares versions, not
        // contents.
        tdb.admin("UPDATE valto_pec.lote_abate_preco SET peso = peso WHERE id_lote_abate_preco = " + id);
        {
            ScriptedDialogs d;
            d.expect(db::kRegistroAlterado);
            // Closing tries to store the pending line. When it is refused the window stays open,
            // but the line is given up and back in Browse, so the next click on the same button
            // can close it.
            w.B_Sair->click();
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        EXPECT_FALSE(q.updatesPending());
        EXPECT_EQ(sql(linha), "15.000");
        nenhum.emplace();
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
}

// A lot-price line typed in the grid, stored at once and refused because
// another session changed it, stays in edit with what was typed.
TEST_F(EditorJanelaTest, PrecoDoLoteDigitadoNaGradeERecusadoFicaEmEdicao) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 0,"
              " validar_cota_oc = 0 WHERE codigo_empresa = 1");
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ASSERT_GT(q.recordCount(), 0);
        const std::string id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        const std::string linha = "SELECT peso::text FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id;
        {
            ScriptedDialogs nenhum;
            p.SpeedButton1->click();
            // Posting at once leaves the line in Browse with edit mode still granted. The typing
            // below then has to open the edit by itself, as it would in the grid.
            q.post();
        }
        ASSERT_EQ(q.state(), db::DataSetState::Browse);
        ui::DbGrid *grade = p.cxGrid1DBBandedTableView1;
        const int coluna = grade->columnOfField(QStringLiteral("PESO"));
        ASSERT_GE(coluna, 0);
        tdb.admin("UPDATE valto_pec.lote_abate_preco SET peso = 777 WHERE id_lote_abate_preco = " + id);
        {
            ScriptedDialogs d;
            d.expect(db::kRegistroAlterado);
            // Typing into the cell opens the edit, sets 15 and stores the line in one go. The
            // refusal appears as a dialog instead of leaving setData as an exception.
            grade->datasetModel()->setData(grade->datasetModel()->index(q.recNo(), coluna), QStringLiteral("15"),
                                           Qt::EditRole);
        }
        EXPECT_EQ(sql(linha), "777.000");
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO")).asDecimal(), Decimal(15));
        q.cancel();
        EXPECT_FALSE(q.updatesPending());
    });
}

// Closing with a lot-price line still in edit while the lot's net weights
// diverge: the line is stored first, then the weights are corrected, so
// neither the typed weight nor the correction is lost.
TEST_F(EditorJanelaTest, FecharComLinhaEmEdicaoGravaALinhaEDepoisCorrigeOsPesos) {
    // Builds a lot with two lines. The copy goes through jsonb so that all columns are carried
    // over and only the id and the quantities are replaced. Adding 1 to the net weights comes
    // last, so that both lines diverge from what their gross weight gives.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 0,"
              " validar_cota_oc = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate_preco SET quantidade = 100, quantidade_acerto = 100 WHERE id_lote_abate = 2;"
              "INSERT INTO valto_pec.lote_abate_preco SELECT (jsonb_populate_record(NULL::valto_pec.lote_abate_preco,"
              " to_jsonb(p) || '{\"id_lote_abate_preco\": 99002, \"quantidade\": 10, \"quantidade_acerto\": 10}')).*"
              " FROM valto_pec.lote_abate_preco p WHERE id_lote_abate = 2;"
              "UPDATE valto_pec.lote_abate_preco SET peso_liquido = peso_liquido + 1 WHERE id_lote_abate = 2");
    // Declared outside the editor's step because the checks run after the window is gone. It stays
    // empty if the step stopped early, which is tested before the id goes into a query.
    std::string id;
    editaOrdem(lista, 1007, [&](TF_OrdemCompraDetalhe &w) {
        TPrecosLoteOrdemCompra &p = *w.Precos;
        db::Query &q = w.dados()->Q_LoteAbatePreco;
        ASSERT_GT(q.recordCount(), 0);
        id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        {
            ScriptedDialogs nenhum;
            p.SpeedButton1->click();
        }
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        q.fieldByName(QStringLiteral("PESO")).setValue(QStringLiteral("15"));
        ScriptedDialogs d;
        d.expect(QStringLiteral("Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"),
                 ui::Yes);
        // The order inside the close is the point: correcting the weights first would change the
        // row's version and the line in edit would then be refused, or its old net weight would be
        // written back over the correction.
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(sql("SELECT peso::text FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id), "15.000");
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 2 AND peso_liquido <>"
                  " round((peso - coalesce(desconto_peso, 0) - peso * coalesce(desconto, 0) / 100)"
                  " * coalesce(percentual_aproveitamento, 100) / 100, 3)"),
              "0");
}

// The lot-price grid: the lines' columns in their order under their captions,
// each wide enough for its caption, keys hidden and species shown by name.
TEST_F(EditorJanelaTest, GradeDePrecosDoLoteColunasETitulos) {
    // The expected captions for one order, in the order shown on screen, together with the company
    // setting that decides whether the funrural column appears.
    struct Caso {
        int ordem;
        int digitaFunrural;
        const char *titulos;
    } casos[] = {
        // orders without a supply contract: the line's bonus with its unit, no contract columns
        {1006, 1,
         "Espécie | Clas. | Desc | Desc | Tipif. | Desc(%) | Qualid | Idade | Qtde | Peso Bruto | Ras. | Espécie Pauta | "
         "Espécie Nota | Qtde | Desc(%) | Bônus | Bônus | Peso Líq.(Kg) | Unit. Negociado | Unit. Calculado | "
         "Unit. Ajustado | Total | Vlr.Funrural | % Esp. | % Total"},
        {1007, 0,
         "Espécie | Tipif. | Desc(%) | Qtde | Peso Bruto | Espécie Pauta | Espécie Nota | Qtde | Desc(%) | "
         "Peso Líq.(Kg) | Unit. Negociado | Unit. Calculado | Unit. Ajustado | Total | % Esp. | % Total | Desc(Kg)"},
    };
    tdb.admin("UPDATE valto_pec.lote_abate_preco SET id_especie_gado_nota = 1, especie_pauta = 1");
    const QString especie = QString::fromStdString(sql("SELECT descricao FROM valto_pec.especie_gado WHERE id_especie_gado = 1"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ordem);
        // Changed before the editor opens. With 1 the grid of order 1006 has "Vlr.Funrural"; with
        // 0 the grid of order 1007 doesn't.
        tdb.admin("UPDATE valto_pec.parametros SET digita_funrural_ordem_compra = " + std::to_string(c.digitaFunrural));
        editaOrdem(lista, c.ordem, [&](TF_OrdemCompraDetalhe &w) {
            ui::DbGrid *g = w.Precos->cxGrid1DBBandedTableView1;
            // Brings the grid's tabs to the front and lets Qt process the pending events, so the
            // column widths are measured on a grid that has been laid out.
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            w.pgContratos->setCurrentWidget(w.TabSheet4);
            QCoreApplication::processEvents();
            db::Query &q = w.dados()->Q_LoteAbatePreco;
            ASSERT_GT(q.recordCount(), 0);
            QStringList titulos;
            QHeaderView *h = g->horizontalHeader();
            for (int v = 0; v < h->count(); ++v) {
                // Walks the header by position on screen and translates it to the model's column.
                // The two differ when columns were moved, and the expected text follows the
                // screen.
                const int coluna = h->logicalIndex(v);
                if (g->isColumnHidden(coluna)) continue;
                const QString titulo = g->model()->headerData(coluna, Qt::Horizontal).toString();
                titulos << titulo;
                EXPECT_GE(g->columnWidth(coluna), h->sectionSizeHint(coluna)) << titulo.toStdString();
            }
            EXPECT_EQ(titulos.join(QStringLiteral(" | ")).toStdString(), c.titulos);
            for (const char *campo : {"ID_ESPECIE_GADO_NOTA", "ESPECIE_PAUTA"}) {
                const QModelIndex i = celula(g, campo);
                QStyleOptionViewItem opcao;
                auto *delegado = qobject_cast<DelegadoEspecies *>(g->itemDelegateForIndex(i));
                ASSERT_NE(delegado, nullptr);
                // The cell's value is the species' key and the name is put in by the delegate when
                // painting. Asking the delegate for its style option gives the text the user sees.
                delegado->initStyleOption(&opcao, i);
                EXPECT_EQ(opcao.text, especie) << campo;
            }
        });
    }
}

// The approval lock at show: an approved order of a company with approval in
// use locks its parties and items; its currency is locked only while the
// company blocks the negotiation of approved orders. A pending order keeps all.
TEST_F(EditorJanelaTest, TravaDeAprovacaoAoMostrar) {
    // One digit per control, 1 when it can be used. "000011000" means that, of the nine, just the
    // currency field and its button are open.
    struct Caso {
        int ordem;
        int bloqueia;
        const char *esperado; // DBEdit1, SpeedButton12, freight, carrier writable, currency, b_moeda, item change,
                              // shipping and slaughter dates
    } casos[] = {
        {1006, 1, "000000011"},  // approved under the negotiation lock: only the dates stay open
        {1006, 0, "000011000"},
        {1001, 1, "111111111"},
    };
    for (const Caso &c : casos) {
        tdb.admin("UPDATE valto_pec.parametros SET bloq_negociacao_oc_aprovada = " + std::to_string(c.bloqueia) +
                  " WHERE codigo_empresa = 1");
        // Reads the list again so that each round starts from current rows and not from those
        // loaded before the previous window.
        lista.close();
        lista.open();
        std::string visto;
        editaOrdem(lista, c.ordem, [&](TF_OrdemCompraDetalhe &w) {
            // The order of this list must match the digits described in the table above. DBEdit6
            // is judged by being writable, because it may be read-only while still enabled.
            for (bool b : {w.DBEdit1->isEnabled(), w.SpeedButton12->isEnabled(), w.AdrockDBRadioGroup1->isEnabled(),
                           !w.DBEdit6->isReadOnly(), w.DBEdit4->isEnabled(), w.b_moeda->isEnabled(),
                           w.Itens->SpeedButton11->isEnabled(), w.AdrockDBDateTimeEdit1->isEnabled(),
                           w.AdrockDBDateTimeEdit2->isEnabled()})
                visto += b ? '1' : '0';
        });
        // A failure shows both strings, and the position of the differing digit tells which
        // control is in the wrong state.
        EXPECT_EQ(visto, c.esperado) << c.ordem << " bloqueia " << c.bloqueia;
    }
}
