// The receiving tab and its receiving-order link of the order editor, driven
// offscreen on order 1009 against the demo database: the search's exclusions,
// the origin, link and unlink read back into the row (a later save is not
// refused), the button acting on the stored link, the refusal after a billing
// release, the panel hidden by the setting; the receivings with the head per
// species of the current one, read again on entering the tab and after a link,
// and the species menu's enabling.

#include "../framework/modal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/core/vinculo_recebimento.h"
#include "framework/dbgrid.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/recebimento_ordem.h"
#include "purchase_orders/editor_janela/vinculo_recebimento.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::compra;
using valto::test::ScriptedDialogs;

namespace {

const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\", o.id_entidade_proprietario,\n"
    "       o.id_propriedade_rural, o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\", o.peso_morto AS \"Peso Morto\",\n"
    "       o.valor_comissao, o.id_ordem_recebimento, orc.procedencia AS procedencia_ordem_recebimento,\n"
    "       o.xmin::text AS versao_registro\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_pec.ordem_compra_gado orc ON orc.id_ordem_compra_gado = o.id_ordem_recebimento\n"
    " WHERE o.codigo_empresa = 1 AND o.tipo_registro = 'C'\n"
    " ORDER BY o.id_ordem_compra_gado";

class VinculoRecebimentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // receiving order 963 is order 1002's
        tdb.admin("UPDATE valto.config_valto SET utiliza_ordem_recebimento = 1;"
                  "UPDATE valto_pec.ordem_compra_gado SET id_ordem_recebimento = 963 WHERE id_ordem_compra_gado = 1002;"
                  "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_ordem_compra_gado = 1009");
        database.open(tdb.settings());
        lista.setSql(QString::fromUtf8(kLista));
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = :ID_ENTIDADE_ACESSOR"
            " WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("Número Ordem Compra")}}};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }

    void naOrdem(int ordem, const std::function<void(ordens::TF_OrdemCompraDetalhe &, ordens::TVinculoRecebimentoOrdemCompra &)> &passo) {
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<ordens::TF_OrdemCompraDetalhe>();
        bool passou = false;
        test::whenModal([&](QDialog *) {
            QCoreApplication::processEvents();
            passo(*janela, *janela->VinculoRecebimento);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        EXPECT_TRUE(passou);
    }
    std::string vinculo(int ordem = 1009) const {
        return tdb.adminScalar("SELECT coalesce(id_ordem_recebimento::text, '-') FROM valto_pec.ordem_compra_gado"
                               " WHERE id_ordem_compra_gado = " + std::to_string(ordem));
    }
    QString linha(const char *campo) { return lista.fieldByName(QString::fromLatin1(campo)).asString(); }
    static QStringList titulos(ui::DbGrid *g) {
        QStringList t;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) t << g->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    // Every shown cell of a grid's rows, "|" between cells and " / " between rows.
    static QString linhas(ui::DbGrid *g) {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cel;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (!g->isColumnHidden(c)) cel << g->model()->index(r, c).data().toString();
            out << cel.join(QLatin1Char('|'));
        }
        return out.join(QStringLiteral(" / "));
    }
    static std::string texto(const QString &s) { return s.toStdString(); }
    static bool menuLigado(ordens::TRecebimentoOrdemCompra &r) {
        const bool a = r.Adiciona3->isEnabled();
        EXPECT_EQ(r.Modifica3->isEnabled(), a);
        EXPECT_EQ(r.Exclui3->isEnabled(), a);
        return a;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

// The search offers the receiving orders nobody links, by the owner's name for
// an owner origin; an order's own link is offered again once undone.
TEST_F(VinculoRecebimentoTest, PesquisaSoOfereceOrdensLivres) {
    auto oferecidas = [&] {
        db::Query q(&database);
        q.setSql(sqlPesquisaOrdemRecebimento());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("Código")).asString() + QLatin1Char('/') +
                       q.fieldByName(QString::fromUtf8("Procedência")).asString();
        return out.join(QStringLiteral(" | "));
    };
    // 963 belongs to order 1002; purchase orders are never offered
    EXPECT_EQ(oferecidas(), QString::fromUtf8("961/Agropecuária Três Lagoas Ltda | 962/Confinamento Santa Rita"));
    vinculaOrdemRecebimento(database, nullptr, 1009, 961);
    EXPECT_EQ(oferecidas(), QString::fromUtf8("962/Confinamento Santa Rita"));
    desvinculaOrdemRecebimento(database, nullptr, 1002);
    EXPECT_EQ(oferecidas(), QString::fromUtf8("962/Confinamento Santa Rita | 963/Retiro São José"));
    // the origin is the receiving order's own text
    EXPECT_EQ(procedenciaOrdemRecebimento(database, 961).toString(), QStringLiteral("Leilão Campo Grande"));
    EXPECT_FALSE(procedenciaOrdemRecebimento(database, 0).isValid());
    EXPECT_FALSE(procedenciaOrdemRecebimento(database, QVariant()).isValid());
    // the package refuses a receiving order another order holds, and a purchase order
    EXPECT_THROW(vinculaOrdemRecebimento(database, nullptr, 1001, 961), std::exception);
    EXPECT_THROW(vinculaOrdemRecebimento(database, nullptr, 1001, 1002), std::exception);
    EXPECT_EQ(vinculo(1001), "-");
}

// Without a number the link asks for one; the searched number shows its
// origin; the link is stored and read back into the row, whose later save
// goes through; the unlink clears both.
TEST_F(VinculoRecebimentoTest, VinculaEDesfazPeloEditor) {
    naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &w, ordens::TVinculoRecebimentoOrdemCompra &v) {
        ASSERT_FALSE(w.pnlOrdemRecebimento->isHidden());
        QToolButton *b = v.b_vincularOrdemRecebimento;
        ASSERT_TRUE(b->isEnabled());
        EXPECT_EQ(b->text(), kVincularRecebimento);
        {
            ScriptedDialogs d;
            d.expect(kMsgInformeOrdemRecebimento);
            b->click();
        }
        EXPECT_EQ(b->text(), kVincularRecebimento);
        EXPECT_EQ(vinculo(), "-");

        // the search: only free receiving orders, the one chosen goes into the row with its origin
        test::whenModal([](QDialog *d) {
            auto *pesquisa = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(pesquisa, nullptr);
            pesquisa->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            pesquisa->Word_Search->setText(QStringLiteral("Santa Rita"));
            pesquisa->B_Localiza()->click();
        });
        v.bPesquisaOrdemRecebimento->click();
        EXPECT_EQ(linha("ID_ORDEM_RECEBIMENTO"), QStringLiteral("962"));
        EXPECT_EQ(v.DBTextOrdemRecebimento->text(), QStringLiteral("Confinamento Santa Rita"));

        {
            ScriptedDialogs nenhum;
            b->click();
        }
        EXPECT_EQ(vinculo(), "962");
        EXPECT_EQ(b->text(), kDesfazerVinculo);
        EXPECT_EQ(linha("ID_ORDEM_RECEBIMENTO"), QStringLiteral("962"));
        // the package's write is no change by another session: the order still saves
        {
            ScriptedDialogs nenhum;
            w.Grava();
            w.Altera();
        }
        EXPECT_EQ(vinculo(), "962");

        {
            ScriptedDialogs nenhum;
            b->click();
        }
        EXPECT_EQ(vinculo(), "-");
        EXPECT_EQ(b->text(), kVincularRecebimento);
        EXPECT_TRUE(lista.fieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")).isNull());
        EXPECT_TRUE(v.DBTextOrdemRecebimento->text().isEmpty());
    });
}

// The button acts on the link as stored, whatever its caption says. A link
// another session wrote changed the order row: the unlink is refused as any
// write over a row changed elsewhere, and the caption shows the stored link;
// once the row is read again the button undoes it.
TEST_F(VinculoRecebimentoTest, BotaoSegueOVinculoGravado) {
    naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &, ordens::TVinculoRecebimentoOrdemCompra &v) {
        QToolButton *b = v.b_vincularOrdemRecebimento;
        EXPECT_EQ(b->text(), kVincularRecebimento);
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_ordem_recebimento = 961 WHERE id_ordem_compra_gado = 1009");
        {
            ScriptedDialogs d;
            d.expect(QString::fromUtf8("Registro alterado ou excluído por outro usuário"));
            b->click();
        }
        EXPECT_EQ(vinculo(), "961");
        EXPECT_EQ(b->text(), kDesfazerVinculo);
        ASSERT_TRUE(lista.reloadCurrentRow(QString::fromUtf8("Número Ordem Compra")));
        EXPECT_EQ(linha("ID_ORDEM_RECEBIMENTO"), QStringLiteral("961"));
        {
            ScriptedDialogs nenhum;
            b->click();
        }
        EXPECT_EQ(vinculo(), "-");
        EXPECT_EQ(b->text(), kVincularRecebimento);
        EXPECT_TRUE(lista.fieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")).isNull());
    });
}

// A lot released for billing: the controls are off at show, and the button
// refuses with the warning, linking nothing, as the database itself would.
TEST_F(VinculoRecebimentoTest, RecusadoAposLiberacaoParaFaturamento) {
    tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-20' WHERE id_lote_abate = 4");
    naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &w, ordens::TVinculoRecebimentoOrdemCompra &v) {
        QToolButton *b = v.b_vincularOrdemRecebimento;
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(v.bPesquisaOrdemRecebimento->isEnabled());
        EXPECT_FALSE(w.DBEditOrdemRecebimento->isEnabled());
        lista.fieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")).setValue(961);
        {
            ScriptedDialogs d;
            d.expect(kMsgOrdemLiberadaFaturamento);
            v.b_vincularOrdemRecebimentoClick();
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_EQ(d.shown()[0].icon, ui::Icon::Warning);
        }
        EXPECT_EQ(vinculo(), "-");
        EXPECT_EQ(b->text(), kVincularRecebimento);
    });
    EXPECT_THROW(vinculaOrdemRecebimento(database, nullptr, 1009, 961), std::exception);
    EXPECT_EQ(vinculo(), "-");
}

// With the setting off the panel is hidden and neither the state nor the package runs.
TEST_F(VinculoRecebimentoTest, ConfiguracaoDesligadaEscondeOPainel) {
    tdb.admin("UPDATE valto.config_valto SET utiliza_ordem_recebimento = 0");
    naOrdem(1002, [&](ordens::TF_OrdemCompraDetalhe &w, ordens::TVinculoRecebimentoOrdemCompra &v) {
        EXPECT_TRUE(w.pnlOrdemRecebimento->isHidden());
        EXPECT_FALSE(v.atualizaBotaoVinculoRecebimento(true));
        ScriptedDialogs nenhum;
        v.vinculaOrdemRecebimento();
    });
    EXPECT_EQ(vinculo(1002), "963");
}

// The tab lists the order's receivings with their captions, the origin from
// the owner and farm when the order names none, the observation cut at 100
// characters and the head of their items; the species grid follows the
// receiving the grid is on. The link panel is on the tab.
TEST_F(VinculoRecebimentoTest, AbaRecebimentoMestreDetalhe) {
    // a second receiving, one species, from the order's own origin text
    tdb.admin("INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_emissao, conferente,"
              " placa_caminhao) VALUES (7, 1009, '2026-12-10 06:00', 'ANA SOUZA', 'QWE1R23');"
              "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
              " quantidade) VALUES (71, 7, 3, 12), (72, 7, 3, 8)");
    naOrdem(1009, [&](ordens::TF_OrdemCompraDetalhe &w, ordens::TVinculoRecebimentoOrdemCompra &) {
        ordens::TRecebimentoOrdemCompra &r = *w.Recebimento;
        QWidget *p = w.pnlOrdemRecebimento;
        while (p && p != w.TabSheet9) p = p->parentWidget();
        EXPECT_EQ(p, w.TabSheet9);

        w.PageControl2->setCurrentWidget(w.TabSheet9);
        EXPECT_EQ(texto(titulos(r.DBGridRecebimento).join(QLatin1Char(','))),
                  "Número,Data,Procedência,Código Transportadora,Transportadora,Placa Caminhão,"
                  "Conferente,Observação,Quantidade");
        EXPECT_EQ(texto(titulos(r.DBGridGadoRecebido).join(QLatin1Char(','))), "Código,Espécie Gado,Quantidade");
        const QString obs = QString::fromUtf8(
            "Desembarque no curral 5 e 6; duas novilhas mancando, separadas para avaliação do veterinário antes d");
        ASSERT_EQ(obs.size(), 100);
        EXPECT_EQ(texto(linhas(r.DBGridRecebimento)),
                  "2|09/12/2026|Agropecuária Três Lagoas Ltda-Fazenda Água Limpa|2|"
                  "Rodoboi Logística de Gado S.A.|NRX7C45|MARCOS LIMA|" + texto(obs) + "|72 / 7|10/12/2026|-|||QWE1R23|ANA SOUZA||20");
        EXPECT_EQ(texto(linhas(r.DBGridGadoRecebido)), "2|Boi|42 / 2|Vaca|30");
        EXPECT_TRUE(menuLigado(r));

        // the receivings' own origin when the order has one
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET procedencia = 'Leilão Dourados' WHERE id_ordem_compra_gado = 1009");
        r.abre();
        EXPECT_EQ(w.dados()->Q_Recebimento.fieldByName(QStringLiteral("PROCEDENCIA")).asString(),
                  QString::fromUtf8("Leilão Dourados"));

        r.DBGridRecebimento->setCurrentIndex(r.DBGridRecebimento->model()->index(1, 0));
        EXPECT_EQ(texto(linhas(r.DBGridGadoRecebido)), "7|Novilha|20");
        r.DBGridRecebimento->setCurrentIndex(r.DBGridRecebimento->model()->index(0, 0));
        EXPECT_EQ(texto(linhas(r.DBGridGadoRecebido)), "2|Boi|42 / 2|Vaca|30");
    });
}

// Entering the tab reads the receivings again; so does a link, whose reopened
// species switch the menu on; a receiving with nothing received switches it
// off, and an order only consulted keeps it off.
TEST_F(VinculoRecebimentoTest, AbaRecebimentoReabreEMenu) {
    naOrdem(1001, [&](ordens::TF_OrdemCompraDetalhe &w, ordens::TVinculoRecebimentoOrdemCompra &v) {
        ordens::TRecebimentoOrdemCompra &r = *w.Recebimento;
        w.PageControl2->setCurrentWidget(w.TabSheet9);
        EXPECT_EQ(r.DBGridRecebimento->model()->rowCount(), 0);
        EXPECT_FALSE(menuLigado(r));

        // a receiving with no items yet: listed, the menu stays off
        tdb.admin("INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, conferente)"
                  " VALUES (8, 1001, 'ANA SOUZA')");
        EXPECT_EQ(r.DBGridRecebimento->model()->rowCount(), 0);
        w.PageControl2->setCurrentWidget(w.TabSheet2);
        w.PageControl2->setCurrentWidget(w.TabSheet9);
        EXPECT_EQ(texto(linhas(r.DBGridRecebimento)), "8||-||||ANA SOUZA||");
        EXPECT_FALSE(menuLigado(r));

        // its items arrive; the link reads them again
        tdb.admin("INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado,"
                  " id_especie_gado, quantidade) VALUES (81, 8, 1, 15)");
        lista.fieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")).setValue(961);
        {
            ScriptedDialogs nenhum;
            v.b_vincularOrdemRecebimento->click();
        }
        EXPECT_EQ(vinculo(1001), "961");
        EXPECT_EQ(texto(linhas(r.DBGridRecebimento)), "8||-||||ANA SOUZA||15");
        EXPECT_EQ(texto(linhas(r.DBGridGadoRecebido)), "8|Boi|15");
        EXPECT_TRUE(menuLigado(r));

        // only consulted: never on
        w.modoLista = QStringLiteral("C");
        w.PageControl2->setCurrentWidget(w.TabSheet2);
        w.PageControl2->setCurrentWidget(w.TabSheet9);
        EXPECT_EQ(r.DBGridGadoRecebido->model()->rowCount(), 1);
        EXPECT_FALSE(menuLigado(r));
        w.modoLista = QStringLiteral("O");
    });
}
