// The demo as shipped: docs/settings.md states each company's switches as the
// demo holds them, and every road the switches turn on is there to walk in the
// editor, without switching anything on first.

#include "../framework/modal.h"
#include "purchase_orders/editor/negociacao_ordem.h"
#include "purchase_orders/editor_janela/formas_pagamento.h"
#include "purchase_orders/editor_janela/negociacao_janela.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/vinculo_recebimento.h"
#include "settlement/disponibilidade_caixa_detalhe.h"
#include "framework/dbgrid.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

class DemoEstradasTest : public test::ListaOrdensTest {
protected:
    // The editor the list's "Altera" opens on `ordem` of the line, `passo` run in it.
    bool noEditor(const QString &linha, qlonglong ordem, const QDate &abate,
                  const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        auto w = abre(linha);
        w->cxDatePeriodo->setDate(abate);
        w->B_LocalizaClick();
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
            ScriptedDialogs nenhum;
            ed->B_Sair->click();
        });
        w->B_Altera->click();
        return abriu;
    }
    static bool abaVisivel(QTabWidget *abas, QWidget *aba) { return abas->isTabVisible(abas->indexOf(aba)); }
};

const QString kMatriz = QStringLiteral("Abate Bovino - Matriz");
const QString kAraguaia = QStringLiteral("Abate Bovino - Araguaia");
const QString kExportacao = QStringLiteral("Abate Bovino - Exportação");

} // namespace

class DemoAjustesTest : public test::OrdensDemoTest {};

// Every row of the settings table holds the demo's value for both companies.
TEST_F(DemoAjustesTest, TabelaDeAjustesConfereComODemo) {
    QFile f(QStringLiteral(VALTO_SOURCE_DIR "/docs/settings.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QRegularExpression linha(QStringLiteral(R"(^\| `([a-z_]+)\.([a-z_]+)\.([a-z_0-9]+)` \|.*\| ([^|]+) \| ([^|]+) \|$)"));
    int lidas = 0;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = linha.match(l.trimmed());
        if (!m.hasMatch()) continue;
        ++lidas;
        const std::string tabela = (m.captured(1) + QLatin1Char('.') + m.captured(2)).toStdString();
        const std::string coluna = m.captured(3).toStdString();
        const QString valores[] = {m.captured(4).trimmed(), m.captured(5).trimmed()};
        for (int empresa : {1, 2}) {
            SCOPED_TRACE(tabela + "." + coluna + " empresa " + std::to_string(empresa));
            const std::string onde = tabela == "valto.config_valto" ? "" : " WHERE codigo_empresa = " + std::to_string(empresa);
            const std::string demo = sql("SELECT coalesce(max(" + coluna + ")::text, '—') FROM " + tabela + onde);
            EXPECT_EQ(demo, valores[empresa - 1].toStdString());
        }
    }
    EXPECT_GT(lidas, 40);
}

// The Matriz's roads: the receiving-order link, the daily purchase ceiling with
// its cash availability, the negotiated prices of its price table, the supply
// contract of order 1004, the live-weight negotiation of the whole order.
TEST_F(DemoEstradasTest, EstradasDaMatriz) {
    EXPECT_TRUE(noEditor(kMatriz, 1001, QDate(2026, 12, 18), [&](TF_OrdemCompraDetalhe &ed) {
        ed.PageControl2->setCurrentWidget(ed.TabSheet9);
        EXPECT_TRUE(ed.pnlOrdemRecebimento->isVisible());
        EXPECT_EQ(ed.VinculoRecebimento->b_vincularOrdemRecebimento->text(), QStringLiteral("Vincular Recebimento"));
        EXPECT_TRUE(ed.VinculoRecebimento->b_vincularOrdemRecebimento->isEnabled());
        // the daily ceiling: the terms' cash columns and the cash availability of their day
        ed.pageControlItens->setCurrentWidget(ed.tabFormaPagamento);
        QToolButton *caixa = ed.FormasPagamento->btnDisponibilidadeCaixa;
        ASSERT_FALSE(caixa->isHidden());
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *j = qobject_cast<acerto::TF_DisponibilidadeCaixaDetalhe *>(d);
            ASSERT_NE(j, nullptr);
            abriu = true;
            EXPECT_EQ(j->Q_AlcadaCompraDiaria->recordCount(), 7);
            EXPECT_NE(sql("SELECT trim_scale(sum(caixa_previsto))::text FROM valto_pec.alcada_compra_diaria WHERE codigo_empresa = 1"), "0");
        });
        caixa->click();
        EXPECT_TRUE(abriu);
        // no negotiated prices on this order: its page is there, empty
        EXPECT_TRUE(abaVisivel(ed.pageControlItens, ed.TabSheetPrecosNegociados));
    }));
    EXPECT_TRUE(noEditor(kExportacao, 1003, QDate(2026, 12, 22), [&](TF_OrdemCompraDetalhe &ed) {
        ASSERT_TRUE(abaVisivel(ed.pageControlItens, ed.TabSheetPrecosNegociados));
        ed.pageControlItens->setCurrentWidget(ed.TabSheetPrecosNegociados);
        EXPECT_EQ(ed.dados()->QNegociacaoEspecie.recordCount(), 2);
        EXPECT_FALSE(ed.Negociacao->cxGridDBTableView1->isHidden());
    }));
    EXPECT_TRUE(noEditor(kMatriz, 1004, QDate(2026, 12, 17), [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_TRUE(abaVisivel(ed.pgContratos, ed.TabSheet1));
    }));
    EXPECT_TRUE(noEditor(kExportacao, 1009, QDate(2026, 12, 9), [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_TRUE(abaVisivel(ed.PageControl1, ed.TabPesoVivo));
        EXPECT_FALSE(abaVisivel(ed.PageControl1, ed.TabPesoVivoLote));
        ed.PageControl1->setCurrentWidget(ed.TabPesoVivo);
        EXPECT_EQ(ed.Negociacao->edtPesoOrigem->text(), QStringLiteral("39.000,000"));
    }));
}

// The Araguaia plant's roads: live-weight negotiation per lot (lot 7 of order
// 2005); the link to a receiving order, offered to both.
TEST_F(DemoEstradasTest, EstradasDaAraguaia) {
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(2)"));
    EXPECT_TRUE(noEditor(kAraguaia, 2005, QDate(2026, 12, 7), [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_FALSE(abaVisivel(ed.PageControl1, ed.TabPesoVivo));
        ASSERT_TRUE(abaVisivel(ed.PageControl1, ed.TabPesoVivoLote));
        db::Query &lotes = ed.Negociacao->lotes()->Q_LoteAbateNegociacao;
        ASSERT_TRUE(lotes.locate(QStringLiteral("ID_LOTE_ABATE"), 7));
        EXPECT_EQ(lotes.fieldByName(QStringLiteral("PESO_FAZENDA")).asString(), QStringLiteral("48500"));
        // neither the price table nor the contracts of the Matriz
        EXPECT_FALSE(abaVisivel(ed.pageControlItens, ed.TabSheetPrecosNegociados));
        EXPECT_FALSE(abaVisivel(ed.pgContratos, ed.TabSheet1));
        ed.PageControl2->setCurrentWidget(ed.TabSheet9);
        EXPECT_TRUE(ed.pnlOrdemRecebimento->isVisible());
        // no daily ceiling
        ed.pageControlItens->setCurrentWidget(ed.tabFormaPagamento);
        EXPECT_TRUE(ed.FormasPagamento->btnDisponibilidadeCaixa->isHidden());
    }));
}
