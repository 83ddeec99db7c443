// The order's discount lines: the copy dialog with its filter, searches and
// progress, the row dialog changing a percentage, and a copy failing midway.

#include "../framework/modal.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "framework/numedit.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/tabela_desconto_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/tabela_desconto.h"
#include "support/duas_sessoes.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao AS \"Situação\", o.id_modifica_oc, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       o.id_propriedade_rural, o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\",\n"
    "       o.valor_total AS \"Valor Total\", o.id_preco_originacao\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

class TabelaDescontoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        lista.setSql(QString::fromUtf8(kLista));
        atualiza.modifySql = QStringList{QStringLiteral("/* */")};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    std::string linhas(int ordem) const {
        return sql("SELECT coalesce(string_agg(id_tabela_desconto || ':' || trim_scale(percentual_desconto), ' '"
                   " ORDER BY id_tabela_desconto), '') FROM valto_pec.ordem_compra_tabela_desconto"
                   " WHERE id_ordem_compra_gado = " + std::to_string(ordem));
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

TEST_F(TabelaDescontoTest, CopiaFiltradaESegundaSemNada) {
    TF_OrdemCompraDetalheInsereTabelaDesconto w(database, 1, 1002);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ordem Compra Inserir Tabela Desconto"));
    EXPECT_TRUE(w.txtEmpresa->text().startsWith(QStringLiteral("01 - ")));
    EXPECT_EQ(w.txtEspecie->text(), QStringLiteral("< Todas > "));

    // the class search needs a species
    {
        ScriptedDialogs dialogos;
        dialogos.expect(kEspecieNecessaria);
        w.btnClassificacao->click();
        EXPECT_EQ(dialogos.shown().size(), 1u);
    }
    w.nedtEspecie->setValue(Decimal(1));
    w.saiCodigo(TabelaPesquisa::Especie);
    EXPECT_FALSE(w.txtEspecie->text().isEmpty());
    w.nedtQualidade->setValue(Decimal(3));
    w.saiCodigo(TabelaPesquisa::Qualidade);
    {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Existem 2 registro(s) a ser(em) gerados. Deseja continuar?"), ui::Yes);
        w.btnConfirma->click();
    }
    EXPECT_EQ(linhas(1002), "2:2.5 4:2");
    EXPECT_EQ(w.ProgressBar1->value(), 2);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // the same filter again finds nothing; "No" to a copy leaves nothing either
    TF_OrdemCompraDetalheInsereTabelaDesconto outra(database, 1, 1002);
    outra.nedtEspecie->setValue(Decimal(1));
    outra.nedtQualidade->setValue(Decimal(3));
    {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Não existem registros a serem gerado(s)."));
        outra.btnConfirma->click();
    }
    outra.nedtQualidade->setValue(Decimal(0)); // any quality
    {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Existem 2 registro(s)"), ui::No);
        outra.btnConfirma->click();
    }
    EXPECT_EQ(linhas(1002), "2:2.5 4:2");
}

TEST_F(TabelaDescontoTest, PesquisaDeClassificacaoLigaEmpresaEEspecie) {
    db::Params p;
    EXPECT_THROW(sqlPesquisaDesconto(TabelaPesquisa::Classificacao, QStringLiteral("/*PRG# 8970*/"), 1, QVariant(), false, p),
                 Error);
    const QString s = sqlPesquisaDesconto(TabelaPesquisa::Classificacao, QStringLiteral("/*PRG# 8968*/"), 1, 0, true, p);
    db::Query q(&database);
    q.setSql(s);
    for (const db::Param &x : p) q.paramByName(x.name()).setValue(x.value());
    q.open();
    EXPECT_EQ(q.recordCount(), 5); // species 0: every class of the company
    q.close();
    p.set(QStringLiteral("ID_ESPECIE_GADO"), 1);
    q.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_TRUE(s.contains(QStringLiteral("/*PRG# 8968*/")));
}

TEST_F(TabelaDescontoTest, CopiaQueFalhaNoMeioNaoDeixaNada) {
    std::vector<LinhaDesconto> l = linhasDescontoACopiar(database, 1, 1002, {});
    ASSERT_EQ(l.size(), 7u);
    l.insert(l.begin() + 3, LinhaDesconto{999999, 1});
    EXPECT_ANY_THROW(copiaLinhasDesconto(database, 1002, l));
    EXPECT_EQ(linhas(1002), "");
}

// Two terminals read the same lines and copy them at once: the order ends
// with one copy of each, the later terminal copying none.
TEST_F(TabelaDescontoTest, DuasSessoesCopiandoJuntasDeixamUmaCopia) {
    db::Database b{QStringLiteral("outra")};
    tdb.openSession(b);
    const std::vector<LinhaDesconto> deA = linhasDescontoACopiar(database, 1, 1002, {});
    const std::vector<LinhaDesconto> deB = linhasDescontoACopiar(b, 1, 1002, {});
    ASSERT_EQ(deA.size(), 7u);
    int copiadasA = -1, copiadasB = -1, feitasA = 0;
    test::escreveComBAberta(
        database, b, tdb.settings(), [&] { copiadasB = copiaLinhasDesconto(b, 1002, deB); },
        [&] { copiadasA = copiaLinhasDesconto(database, 1002, deA, [&](int n) { feitasA = n; }); });
    EXPECT_EQ(copiadasB, 7);
    EXPECT_EQ(copiadasA, 0);
    EXPECT_EQ(feitasA, 7); // the bar still runs to the end
    EXPECT_EQ(linhas(1002), "1:0 2:2.5 3:0 4:2 5:0 6:1.5 7:0");
}

TEST_F(TabelaDescontoTest, PercentualDaLinhaAlteradoPelaJanela) {
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1001));
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool passou = false;
    test::whenModal([&](QDialog *) {
        TF_OrdemCompraDetalhe &w = *janela;
        TTabelaDescontoOrdemCompra &t = *w.TabelaDesconto;
        db::Query &q = w.dados()->Q_TabelaDesconto;
        ASSERT_EQ(q.recordCount(), 6);
        QStringList titulos;
        for (int c = 0; c < t.tbvTabelaDesconto->model()->columnCount(); ++c)
            titulos << t.tbvTabelaDesconto->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos.mid(0, 8).join(QLatin1Char('|')),
                  QString::fromUtf8("Empresa|Classificação|Peso Inicial|Peso Final|Espécie|Tipificação|Qualidade|% Desconto"));
        ASSERT_TRUE(q.locate(QStringLiteral("ID_TABELA_DESCONTO"), 2));
        ASSERT_TRUE(t.btnAlterarTabelaDesconto->isEnabled());
        bool viu = false;
        test::whenModal([&](QDialog *d) {
            auto *dlg = dynamic_cast<TF_TabelaDescontoDetalhe *>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tabela Desconto Detalhe"));
            EXPECT_FALSE(dlg->edtEspecie->isEnabled());
            EXPECT_FALSE(dlg->btnClassificacao->isEnabled());
            EXPECT_FALSE(dlg->B_Novo->isVisibleTo(dlg));
            EXPECT_EQ(dlg->vCodigoEmpresa, 1);
            q.fieldByName(QStringLiteral("PERCENTUAL_DESCONTO")).setValue(QStringLiteral("3,75"));
            ScriptedDialogs nenhum;
            dlg->Grava();
            dlg->hide();
            viu = true;
        });
        t.btnAlterarTabelaDesconto->click();
        EXPECT_TRUE(viu);
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
    EXPECT_EQ(linhas(1001), "1:0 2:3.75 3:0 4:2 5:0 6:1.5");
    EXPECT_EQ(sql("SELECT usuario_alteracao IS NOT NULL AND data_alteracao IS NOT NULL FROM"
                  " valto_pec.ordem_compra_tabela_desconto WHERE id_tabela_desconto = 2 AND id_ordem_compra_gado = 1001"),
              "t");
}
