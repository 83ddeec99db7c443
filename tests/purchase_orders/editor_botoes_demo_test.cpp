// The editor's control rules as the real editor feeds them, opened by the
// order list on the demo orders as the buyer of the Matriz: the settlement
// button from the order's price lines and settlements, the discount-table
// buttons from the user's right and the lot's billing release, the add-item
// button from the quota switch.

#include "../framework/modal.h"
#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/tabela_desconto.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QPalette>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

class EditorBotoesDemoTest : public test::ListaOrdensTest {
protected:
    // The editor the list's "Altera" opens on `ordem`, with `passo` run in it;
    // false when it never showed.
    bool noEditor(const QString &linha, qlonglong ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        auto w = abre(linha);
        if (!w->MainTable->locate(QStringLiteral("Número Ordem Compra"), ordem)) {
            ADD_FAILURE() << "order " << ordem << " not listed";
            return false;
        }
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            abriu = true;
            passo(*ed);
            ScriptedDialogs nenhum; // nothing typed: no question on closing
            ed->B_Sair->click();
        });
        w->B_Altera->click();
        return abriu;
    }
};

const QString kMatriz = QStringLiteral("Abate Bovino - Matriz");
const QString kExportacao = QStringLiteral("Abate Bovino - Exportação");

} // namespace

// Demo order 1008 is calculated with a closed settlement and its invoices;
// 1020 is calculated with a closed settlement and no invoice; 1007 is approved
// with a priced lot and no settlement. Each case changes the demo, shows the
// order in the editor and undoes its change.
TEST_F(EditorBotoesDemoTest, BotaoAcertoPelasLinhasDePrecoEPelosAcertos) {
    const struct Caso {
        const char *nome;
        qlonglong ordem;
        const char *muda, *desfaz;
        bool habilitado;
    } casos[] = {
        {"closed settlement with invoice", 1008, "", "", true},
        // the settled lot makes the editor read-only
        {"billing by the order switched off", 1008, "UPDATE valto.config_valto SET gera_faturamento_ordem_compra = 0",
         "UPDATE valto.config_valto SET gera_faturamento_ordem_compra = 1", false},
        // an invoiced settlement still open leaves the button as the window built it
        {"invoiced settlement reopened", 1008, "UPDATE valto_pec.acerto SET encerrado = 0 WHERE id_acerto = 1",
         "UPDATE valto_pec.acerto SET encerrado = 1 WHERE id_acerto = 1", true},
        {"settlement without its invoices", 1008,
         "DELETE FROM valto_pec.acerto_nota_fiscal WHERE id_acerto = 1",
         "INSERT INTO valto_pec.acerto_nota_fiscal (id_acerto, id_nota_entrada, tipo_nota) VALUES (1, 1, 'N'), (1, 2, 'C')",
         true},
        {"no complete price line", 1008,
         "CREATE TABLE pauta_guardada AS SELECT id_lote_abate_preco, especie_pauta FROM valto_pec.lote_abate_preco"
         " WHERE id_lote_abate = 3; UPDATE valto_pec.lote_abate_preco SET especie_pauta = NULL WHERE id_lote_abate = 3",
         "UPDATE valto_pec.lote_abate_preco p SET especie_pauta = g.especie_pauta FROM pauta_guardada g"
         " WHERE g.id_lote_abate_preco = p.id_lote_abate_preco; DROP TABLE pauta_guardada",
         false},
        {"one complete price line is enough", 1008,
         "CREATE TABLE desconto_guardado AS SELECT id_lote_abate_preco, desconto FROM valto_pec.lote_abate_preco"
         " WHERE id_lote_abate = 3; UPDATE valto_pec.lote_abate_preco SET desconto = NULL WHERE id_lote_abate = 3"
         " AND id_lote_abate_preco > (SELECT min(id_lote_abate_preco) FROM desconto_guardado)",
         "UPDATE valto_pec.lote_abate_preco p SET desconto = g.desconto FROM desconto_guardado g"
         " WHERE g.id_lote_abate_preco = p.id_lote_abate_preco; DROP TABLE desconto_guardado",
         true},
        {"closed settlement without invoice", 1020, "", "", true},
        // only a calculated order opens the button; another leaves it as built
        {"closed settlement of an approved order", 1008,
         "UPDATE valto_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = 1008",
         "UPDATE valto_pec.ordem_compra_gado SET situacao = 'AC' WHERE id_ordem_compra_gado = 1008", true},
        // ... but closes it on an order of the same situation with nothing to settle
        {"approved order without settlement", 1007, "", "", false},
        {"order with advances and no settlement", 1004, "", "", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.muda) tdb.admin(c.muda);
        bool visto = false;
        EXPECT_TRUE(noEditor(kMatriz, c.ordem, [&](TF_OrdemCompraDetalhe &ed) {
            ASSERT_NE(ed.Lotes, nullptr);
            // the user reaches the button on the lots tab
            ed.PageControl2->setCurrentWidget(ed.TabSheet12);
            EXPECT_TRUE(ed.Lotes->btnAcerto->isVisible());
            visto = ed.Lotes->btnAcerto->isEnabled();
        }));
        EXPECT_EQ(visto, c.habilitado);
        if (*c.desfaz) tdb.admin(c.desfaz);
    }
}

// What the window reads for the settlement button: the complete price lines,
// and the first of the order's settlement rows (one per closing state, with
// its latest invoice, invoiced ones first).
TEST_F(EditorBotoesDemoTest, EntradasDoBotaoAcertoLidasDoBanco) {
    const char *novoAberto = "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado,"
                             " cancelado) VALUES (90, 1008, 1, 0, 0);";
    const char *desfazAberto = "UPDATE valto_pec.acerto_nota_fiscal SET id_acerto = 1 WHERE id_acerto = 90;"
                               "DELETE FROM valto_pec.acerto WHERE id_acerto = 90";
    const struct Caso {
        const char *nome;
        qlonglong ordem;
        std::string muda, desfaz;
        const char *esperado; // lines | invoice:closed of the first row, "-" for none
    } casos[] = {
        {"demo", 1008, "", "", "5|1:1"},
        {"open settlement without invoice after the invoiced one", 1008, novoAberto, desfazAberto, "5|1:1"},
        {"open settlement holding the earlier invoice", 1008,
         std::string(novoAberto) + "UPDATE valto_pec.acerto_nota_fiscal SET id_acerto = 90 WHERE id_nota_entrada = 1",
         desfazAberto, "5|1:0"},
        {"open settlement holding the later invoice", 1008,
         std::string(novoAberto) + "UPDATE valto_pec.acerto_nota_fiscal SET id_acerto = 90 WHERE id_nota_entrada = 2",
         desfazAberto, "5|1:1"},
        {"no invoice", 1008, "DELETE FROM valto_pec.acerto_nota_fiscal WHERE id_acerto = 1",
         "INSERT INTO valto_pec.acerto_nota_fiscal (id_acerto, id_nota_entrada, tipo_nota) VALUES (1, 1, 'N'), (1, 2, 'C')",
         "5|0:1"},
        {"a line without its unit price", 1008,
         "UPDATE valto_pec.lote_abate_preco SET valor_unitario = NULL WHERE id_lote_abate_preco ="
         " (SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 3)",
         "", "4|1:1"},
        {"priced, not settled", 1007, "", "", "1|-"},
        {"no lot", 1001, "", "", "0|-"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.muda.empty()) tdb.admin(c.muda);
        EntradasRegrasEditor e;
        e.primeiroAcerto = EntradasRegrasEditor::Acerto{};
        leEntradasAcerto(database, c.ordem, e);
        const std::string primeiro = e.primeiroAcerto ? std::to_string(e.primeiroAcerto->temNota) + ':' +
                                                            std::to_string(e.primeiroAcerto->encerrado)
                                                      : std::string("-");
        EXPECT_EQ(std::to_string(e.linhasPrecoCompletas) + '|' + primeiro, c.esperado);
        if (!c.desfaz.empty()) tdb.admin(c.desfaz);
    }
}

// A new order typed in the editor has no priced lot: the button closes again
// though the order shown before opened it.
TEST_F(EditorBotoesDemoTest, BotaoAcertoFechadoNaNovaOrdemDoEditor) {
    EXPECT_TRUE(noEditor(kMatriz, 1008, [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_TRUE(ed.Lotes->btnAcerto->isEnabled());
        ed.B_Novo->click();
        EXPECT_EQ(ed.MainTable->state(), db::DataSetState::Insert);
        EXPECT_FALSE(ed.Lotes->btnAcerto->isEnabled());
        ed.MainTable->cancel();
    }));
}

// Order 1009 (received, its lot released for billing): the discount-table
// buttons follow the user's right and close while the lot is released; the
// add-item button follows the company's quota switch.
TEST_F(EditorBotoesDemoTest, DescontoEInclusaoPeloLoteEPelosDireitos) {
    const struct Caso {
        const char *nome;
        const char *muda, *desfaz;
        bool desconto, inclui;
    } casos[] = {
        {"lot released for billing", "", "", false, false},
        {"lot not released",
         "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4",
         "UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10 10:00' WHERE id_lote_abate = 4", true, false},
        {"lot not released, user without the discount right",
         "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4;"
         "UPDATE valto_rh.funcionario SET altera_tab_desconto_gado = 0 WHERE username = 'COMPRADOR'",
         "UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10 10:00' WHERE id_lote_abate = 4;"
         "UPDATE valto_rh.funcionario SET altera_tab_desconto_gado = 1 WHERE username = 'COMPRADOR'",
         false, false},
        // the quota instead of the price table, without the daily ceiling (which freezes a received order)
        {"items within the quota",
         "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 1, informar_preco_tabela_oc = 0"
         " WHERE codigo_empresa = 1; UPDATE valto_pec.parametros SET ativa_alcada_compra = 0 WHERE codigo_empresa = 1",
         "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, informar_preco_tabela_oc = 1"
         " WHERE codigo_empresa = 1; UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1",
         false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.muda) tdb.admin(c.muda);
        std::string visto;
        EXPECT_TRUE(noEditor(kExportacao, 1009, [&](TF_OrdemCompraDetalhe &ed) {
            ASSERT_NE(ed.TabelaDesconto, nullptr);
            ASSERT_NE(ed.Itens, nullptr);
            for (QToolButton *b : {ed.TabelaDesconto->btnIncluirTabelaDesconto, ed.TabelaDesconto->btnAlterarTabelaDesconto,
                                   ed.Itens->SpeedButton6})
                visto += b->isEnabled() ? '1' : '0';
        }));
        const std::string d = c.desconto ? "11" : "00";
        EXPECT_EQ(visto, d + (c.inclui ? '1' : '0'));
        if (*c.desfaz) tdb.admin(c.desfaz);
    }
}

// Demo order 1008 is calculated with a closed settlement: the editor only
// shows it, and every party looks locked (grey, out of the tab order) and
// none takes the focus, the advisor and the buyer like the rancher and farm.
TEST_F(EditorBotoesDemoTest, PartesDeOrdemCalculadaParecemTravadas) {
    // billing by the lot: the closed settlement makes the editor only show the order
    tdb.admin("UPDATE valto.config_valto SET gera_faturamento_ordem_compra = 0");
    bool visto = false;
    EXPECT_TRUE(noEditor(kMatriz, 1008, [&](TF_OrdemCompraDetalhe &ed) {
        visto = true;
        const std::pair<const char *, ui::DBEdit *> partes[] = {
            {"assessor", ed.DBEdit1}, {"comprador", ed.DBEdit7}, {"pecuarista", ed.DBEdit2}, {"propriedade", ed.DBEdit3}};
        for (const auto &[nome, e] : partes) {
            SCOPED_TRACE(nome);
            ASSERT_TRUE(e->isVisible());
            const bool travada = !e->isEnabled() || (e->isReadOnly() && e->focusPolicy() == Qt::NoFocus &&
                                                     e->palette().color(QPalette::Base) == ui::corSomenteLeitura());
            EXPECT_TRUE(travada) << "enabled " << e->isEnabled() << " read-only " << e->isReadOnly() << " focus "
                                 << int(e->focusPolicy()) << " base "
                                 << e->palette().color(QPalette::Base).name().toStdString();
            EXPECT_NE(ed.focusWidget(), e);
        }
    }));
    EXPECT_TRUE(visto);
}
