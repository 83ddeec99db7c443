// The order editor window driven offscreen on the demo orders, as the buyer,
// over a stand-in of the order list's dataset.

#include "../framework/modal.h"
#include "framework/detailgrid5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

class EditorJanelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        lista.setSql(QString::fromUtf8(kLista));
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = :ID_ENTIDADE_ACESSOR"
            " WHERE id_ordem_compra_gado = :OLD_ID_ORDEM_COMPRA_GADO")};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1001));
    }

    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    QString campo(const char *nome) { return lista.fieldByName(QString::fromUtf8(nome)).asString(); }
    void assessor(const QVariant &codigo) {
        if (lista.state() == db::DataSetState::Browse) lista.edit();
        lista.fieldByName(QString::fromUtf8("Código Assessor")).setValue(codigo);
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

TEST_F(EditorJanelaTest, AbreAOrdemVerificaPartesGravaEPerguntaAoFechar) {
    auto *janela = new TF_OrdemCompraDetalhe;
    EXPECT_EQ(F_OrdemCompraDetalhe.data(), janela);
    bool passou = false;
    test::whenModal([&](QDialog *d) {
        ASSERT_EQ(d, janela);
        TF_OrdemCompraDetalhe &w = *janela;
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Detalhe das Ordens de Compra de Matéria Prima"));
        ASSERT_NE(w.dados(), nullptr);
        EXPECT_EQ(w.dados()->Q_Item_Ordem_Compra_Gado.recordCount(), 2);
        EXPECT_EQ(w.DBGridItens->dataset(), &w.dados()->Q_Item_Ordem_Compra_Gado);
        EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("201"));
        EXPECT_EQ(w.DBEditPecuarista->text(), campo("Pecuarista"));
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
        for (const Caso &c : {Caso{999, "O Código selecionado não é um assessor valido! "},
                              Caso{101, "O Código selecionado não é um assessor valido! "}}) {
            ScriptedDialogs dialogos;
            dialogos.expect(QString::fromUtf8(c.mensagem));
            assessor(c.codigo);
            w.DBEdit1Exit();
            ASSERT_EQ(dialogos.shown().size(), 1u);
            EXPECT_EQ(dialogos.shown()[0].text, QString::fromUtf8(c.mensagem));
            EXPECT_TRUE(lista.fieldByName(QString::fromUtf8("Código Assessor")).isNull());
            EXPECT_TRUE(lista.fieldByName(QStringLiteral("ID_ENTIDADE_ACESSOR")).isNull());
        }
        {
            ScriptedDialogs dialogos;
            dialogos.expect(QString::fromUtf8("O Código selecionado não é um pecuarista válido! "));
            lista.fieldByName(QString::fromUtf8("Código Pecuarista")).setValue(201);
            w.DBEdit2Exit();
            EXPECT_TRUE(campo("Pecuarista").isEmpty());
            lista.fieldByName(QString::fromUtf8("Código Pecuarista")).setValue(101);
        }

        // A valid advisor, saved: it reaches the database.
        {
            ScriptedDialogs nenhum;
            assessor(202);
            w.DBEdit1Exit();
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
            dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            w.B_Sair->click();
            EXPECT_FALSE(w.isVisible());
        }
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
    EXPECT_EQ(sql("SELECT id_entidade_acessor FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              "202");
    // the list was read again after the close and still shows the order
    EXPECT_EQ(lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger(), 1001);
    EXPECT_EQ(campo("Código Assessor"), QStringLiteral("202"));

    delete janela;
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
}

TEST_F(EditorJanelaTest, ConsultaAbreSemGravarENadaMuda) {
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1003));
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        EXPECT_FALSE(janela->B_Grava->isEnabled());
        ASSERT_NE(janela->dados(), nullptr);
        EXPECT_EQ(janela->dados()->idOrdem(), 1003);
        EXPECT_EQ(janela->DBEdit1->text(), QStringLiteral("202"));
        ScriptedDialogs nenhum;
        janela->B_Sair->click();
        passou = true;
    });
    janela->ConsultaRegistro(lista);
    EXPECT_TRUE(passou);
    EXPECT_TRUE(janela->B_Grava->isEnabled());
    EXPECT_EQ(lista.state(), db::DataSetState::Browse);
    janela.reset();
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
}

TEST_F(EditorJanelaTest, GravacaoRecusadaNaoGravaNadaEContinuaEditando) {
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
            EXPECT_ANY_THROW(janela->Grava());
        }
        EXPECT_EQ(lista.state(), db::DataSetState::Edit);
        EXPECT_EQ(campo("Código Assessor"), QStringLiteral("202"));
        EXPECT_TRUE(janela->isVisible());
        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
        janela->B_Sair->click();
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
    EXPECT_EQ(sql("SELECT id_entidade_acessor FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              "201");
}
