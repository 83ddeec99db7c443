// An advance title's compensation on the tab "Nota Entrada": its totals
// (compensated, refunded, balance) and the titles settled with it; any other
// title shows its entry invoices alone. Offscreen against the database.

#include "framework/dbgrid.h"
#include "editor_titulo_fixture.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/core/decimal.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace valto;
using namespace valto::titulos;
using valto::ui::DbGrid;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class Compensacao : public test::EditorTituloComBanco {
protected:
    void SetUp() override {
        // advances of supplier 102: 7100 untouched, 7101 partly compensated,
        // 7102 compensated in three ways and partly refunded, 7103 used up
        tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                  " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                  " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
                  " modalidade_pagamento) VALUES"
                  " (7100, 102, '2026-12-01', '2027-01-10', '2027-01-10', 5000, 'ADT-7100', 5, 'A', 1, 1, '.', 1,"
                  "  'COMPRADOR', '00'),"
                  " (7101, 102, '2026-12-01', '2027-01-10', '2027-01-10', 3000, 'ADT-7101', 5, 'A', 1, 1, '.', 1,"
                  "  'COMPRADOR', '00'),"
                  " (7102, 102, '2026-12-01', '2027-01-10', '2027-01-10', 2000, 'ADT-7102', 5, 'A', 1, 1, '.', 1,"
                  "  'COMPRADOR', '00'),"
                  " (7103, 102, '2026-12-01', '2027-01-10', '2027-01-10', 1500.10, 'ADT-7103', 5, 'A', 1, 1, '.', 1,"
                  "  'COMPRADOR', '00');"
                  "INSERT INTO valto_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento,"
                  " sequencial_titulo_pagar, sequencial_titulo_adiantamento, data_pagamento, valor_pago) VALUES"
                  " (7101, 902, 7101, '2026-12-05', 1200.50), (7102, 901, 7102, '2026-11-20', 300),"
                  " (7103, 904, 7103, '2026-11-30', 1000.05), (7104, 903, 7103, '2026-12-10', 500.05);"
                  // an approved invoice settlement counts, one awaiting approval does not
                  "INSERT INTO valto_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, data_pagamento,"
                  " valor_bruto, valor_liquido, codigo_indice, situacao) VALUES"
                  " (7101, 7102, '2026-12-06', 200, 200, 1, 'A'), (7102, 7102, '2026-12-07', 999, 999, 1, 'P');"
                  // a rebate occurrence counts, another occurrence does not
                  "INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento,"
                  " campo_modificacao, tipo_modificacao, atualiza_titulo) VALUES"
                  " (7901, 'Abatimento do adiantamento', 'N', 'A', 'A', 1), (7902, 'Valor informado', 'N', NULL, NULL, 0);"
                  "INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar,"
                  " codigo_ocorrencia, complemento) VALUES (7101, 7102, 7901, '50'), (7102, 7102, 7902, '77');"
                  "INSERT INTO valto_fin.titulo_receber (sequencial_titulo_receber, codigo_cliente, numero_titulo,"
                  " data_emissao, valor, sequencial_titulo_adiantamento) VALUES"
                  " (7101, 1, 'REC-ADT-1', '2026-12-08', 400, 7102), (7102, 1, 'REC-ADT-2', '2026-12-09', 50.25, 7102)");
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    static QString textoAba(TF_Titulo_Pagar_Detalhe &e) {
        return e.PageControl1->tabText(e.PageControl1->indexOf(e.tabNotaEntrada));
    }
    static QStringList linhas(DbGrid *g) {
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList celulas;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                celulas << g->model()->data(g->model()->index(r, c), Qt::DisplayRole).toString();
            l << celulas.join(S("|"));
        }
        return l;
    }
    static Decimal dec(const char *s) { return *Decimal::parse(std::string_view(s)); }
};

} // namespace

TEST_F(Compensacao, TotaisDoAdiantamento) {
    struct Caso {
        const char *nome;
        qlonglong chave;
        const char *valor, *compensado, *resarcido, *saldo;   // as the panel shows them
        const char *saldoExato;
    };
    const Caso casos[] = {
        {"sem compensação", 7100, "5.000,00", "0,00", "0,00", "5.000,00", "5000"},
        {"compensado em parte", 7101, "3.000,00", "1.200,50", "0,00", "1.799,50", "1799.5"},
        // a title settled (300), an invoice settlement (200) and a rebate (50); refunded 400 + 50.25
        {"com ressarcimento", 7102, "2.000,00", "550,00", "450,25", "999,75", "999.75"},
        {"todo compensado", 7103, "1.500,10", "1.500,10", "0,00", "0,00", "0"},
    };
    for (const Caso &c : casos) {
        comEditor({c.chave}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong) {
            EXPECT_EQ(e.DBTextValorAdiantamento->text(), S(c.valor)) << c.nome;
            EXPECT_EQ(e.DBTextCompensado->text(), S(c.compensado)) << c.nome;
            EXPECT_EQ(e.DBTextResarcido->text(), S(c.resarcido)) << c.nome;
            EXPECT_EQ(e.DBTextSaldo->text(), S(c.saldo)) << c.nome;
            // money as the exact decimal, not a floating value
            const QVariant saldo = e.Q_Total->fieldByName(S("SALDO")).value();
            EXPECT_EQ(saldo.userType(), qMetaTypeId<Decimal>()) << c.nome;
            EXPECT_EQ(e.Q_Total->fieldByName(S("SALDO")).asDecimal(), dec(c.saldoExato)) << c.nome;
            EXPECT_EQ(e.Q_Total->fieldByName(S("T_COMPENSADO")).asDecimal() +
                          e.Q_Total->fieldByName(S("T_RESARCIDO")).asDecimal() +
                          e.Q_Total->fieldByName(S("SALDO")).asDecimal(),
                      e.Q_Total->fieldByName(S("VALOR_ADIANTAMENTO")).asDecimal())
                << c.nome;
        });
    }
}

TEST_F(Compensacao, TitulosBaixadosComOAdiantamento) {
    comEditor({7103, 7100}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        EXPECT_EQ(cabecalhos(e.DBGridTipoBaixa),
                  (QStringList{S("Fornecedor"), S("Número Título"), S("Data Baixa"), S("Valor Pago")}));
        if (chave == 7103) {
            // the paid titles' supplier, number and settlement date; one not yet settled last
            EXPECT_EQ(linhas(e.DBGridTipoBaixa),
                      (QStringList{S("Agropecuária Três Lagoas Ltda|REC-904|30/11/2026|1.000,05"),
                                   S("José Aparecido Moreira|REC-903||500,05")}));
        } else {
            EXPECT_TRUE(linhas(e.DBGridTipoBaixa).isEmpty());
        }
        EXPECT_EQ(e.DBGridTipoBaixa->editTriggers(), QAbstractItemView::NoEditTriggers);
    });
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.pagamento_tit_com_adiantamento"
                              " WHERE sequencial_titulo_adiantamento BETWEEN 7100 AND 7103"),
              "4");
}

// The same window shows an advance, then other titles, then the advance
// again: each showing lays the tab out for the title it shows.
TEST_F(Compensacao, AbaPelaOrigemEmCadaExibicao) {
    comEditor({7101, 1, 901, 7101}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        const bool adiantamento = chave == 7101;
        e.PageControl1->setCurrentWidget(e.tabNotaEntrada);
        e.tabNotaEntrada->layout()->activate();
        EXPECT_EQ(textoAba(e), adiantamento ? S("Compensação") : S("Nota Entrada")) << chave;
        EXPECT_EQ(e.p_Total->isVisibleTo(e.tabNotaEntrada), adiantamento) << chave;
        EXPECT_EQ(e.gbTipoBaixa->isVisibleTo(e.tabNotaEntrada), adiantamento) << chave;
        EXPECT_TRUE(e.gbNotaEntrada->isVisibleTo(e.tabNotaEntrada)) << chave;
        if (adiantamento) {
            // the invoices on top, 132 pixels high; the settled titles below take the rest
            EXPECT_EQ(e.gbNotaEntrada->height(), 132);
            EXPECT_EQ(e.gbNotaEntrada->y(), e.tabNotaEntrada->layout()->contentsRect().top());
            EXPECT_GT(e.gbTipoBaixa->height(), 132);
            EXPECT_GT(e.gbTipoBaixa->y(), e.gbNotaEntrada->y());
        } else {
            // the invoices fill the tab
            EXPECT_EQ(e.gbNotaEntrada->maximumHeight(), QWIDGETSIZE_MAX) << chave;
            EXPECT_GT(e.gbNotaEntrada->height(), 132) << chave;
        }
        if (chave == 1) EXPECT_EQ(e.Q_NotaEntrada->recordCount(), 1);
    });
}

// The tab itself shows for invoice, contract and advance titles; a title of
// another origin still awaiting approval has none.
TEST_F(Compensacao, AbaSoParaAsOrigensQueTemNotas) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET situacao_aprovacao = 'N' WHERE sequencial_titulo_pagar = 901");
    comEditor({901, 7101, 901}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        EXPECT_EQ(e.PageControl1->isTabVisible(e.PageControl1->indexOf(e.tabNotaEntrada)), chave == 7101) << chave;
    });
}

// The demo's advance 571 as shipped: paid out whole, set against a title that
// its own payment history settles (never beyond what that title had open), and
// the panel's figures recomputed from the rows: compensated = approved invoice
// settlements + rebate occurrences + titles paid with the advance; refunded =
// receivable titles of the advance; balance = advanced - both.
TEST_F(Compensacao, AdiantamentoDaDemonstracao) {
    const auto sql = [&](const std::string &s) { return dec(tdb.adminScalar(s).c_str()); };
    const Decimal valor = sql("SELECT valor FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 571");
    const Decimal compensado =
        sql("SELECT (SELECT coalesce(sum(valor_liquido), 0) FROM valto_fin.pagamento_fatura"
            "         WHERE sequencial_titulo_pagar = 571 AND situacao = 'A')"
            "     + (SELECT coalesce(sum(h.complemento::numeric), 0) FROM valto_fin.historico_ocorrencia h"
            "          JOIN valto_fin.ocorrencia_pagar o ON o.codigo_ocorrencia = h.codigo_ocorrencia"
            "         WHERE h.sequencial_titulo_pagar = 571 AND o.tipo_complemento = 'N' AND o.campo_modificacao = 'A'"
            "           AND o.tipo_modificacao = 'A' AND o.atualiza_titulo = 1)"
            "     + (SELECT coalesce(sum(valor_pago), 0) FROM valto_fin.pagamento_tit_com_adiantamento"
            "         WHERE sequencial_titulo_adiantamento = 571)");
    const Decimal resarcido =
        sql("SELECT coalesce(sum(valor), 0) FROM valto_fin.titulo_receber WHERE sequencial_titulo_adiantamento = 571");
    EXPECT_EQ(valor, dec("5000"));
    EXPECT_EQ(compensado, dec("800"));
    EXPECT_EQ(resarcido, dec("1500"));
    comEditor(571, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.Q_Total->fieldByName(S("VALOR_ADIANTAMENTO")).asDecimal(), valor);
        EXPECT_EQ(e.Q_Total->fieldByName(S("T_COMPENSADO")).asDecimal(), compensado);
        EXPECT_EQ(e.Q_Total->fieldByName(S("T_RESARCIDO")).asDecimal(), resarcido);
        EXPECT_EQ(e.Q_Total->fieldByName(S("SALDO")).asDecimal(), valor - compensado - resarcido);
        EXPECT_EQ(e.DBTextSaldo->text(), S("2.700,00"));
    });
    // the advance itself went out: its history pays it whole
    EXPECT_EQ(sql("SELECT valto_fin.pkg_titulo_pagar__valor_liquidado(571, '2026-12-16')"), valor);
    // each title paid with it: a payment row of the amount set against it, within the title's value
    const std::string pagos = tdb.adminScalar(
        "SELECT string_agg(sequencial_titulo_pagar::text, ',') FROM valto_fin.pagamento_tit_com_adiantamento"
        " WHERE sequencial_titulo_adiantamento = 571");
    ASSERT_FALSE(pagos.empty());
    for (const QString &t : QString::fromStdString(pagos).split(u',')) {
        const std::string k = t.toStdString();
        SCOPED_TRACE(k);
        EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.pagamento_tit_com_adiantamento c"
                                  " WHERE c.sequencial_titulo_pagar = " + k + " AND NOT EXISTS (SELECT 1"
                                  "  FROM valto_fin.pagamento_titulo p"
                                  " WHERE p.sequencial_titulo_pagar = c.sequencial_titulo_pagar AND p.situacao = 'A'"
                                  "   AND p.data_pagamento = c.data_pagamento AND p.valor_bruto = c.valor_pago)"),
                  "0");
        EXPECT_LE(sql("SELECT valto_fin.pkg_titulo_pagar__valor_liquidado(" + k + ", '2026-12-16')"),
                  sql("SELECT valor FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = " + k));
    }
}
