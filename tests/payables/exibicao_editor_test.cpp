// What the title editor's show opens and shuts beyond state and approval, on
// demo titles: an entry taxation's title locked, a contract's title without
// "&Novo", the emission caption of the billing method, and the beneficiary
// left to the payment instructions.

#include "editor_titulo_fixture.h"
#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "payables/core/origem_titulo.h"
#include "payables/core/valores_titulo.h"
#include "payables/titulo_pagar_detalhe.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
#include <QToolButton>

using namespace valto;
using ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Whether the user can type into or press `w`.
bool aberto(QWidget *w) {
    if (!w->isEnabled()) return false;
    if (auto *e = qobject_cast<QLineEdit *>(w)) return !e->isReadOnly();
    return true;
}

class ExibicaoEditor : public test::EditorTituloComBanco {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
};

} // namespace

// A title of an entry taxation keeps only its observations, the change of a
// cost row and of an instruction, and its occurrences; the next title shown
// in the same window is open again.
TEST_F(ExibicaoEditor, TituloDeTributacaoTravado) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET sequencial_tributacao_entrada = 77 WHERE sequencial_titulo_pagar = 2");
    test::ScriptedDialogs nenhum;
    comEditor({2, 3}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        const bool travado = chave == 2;
        SCOPED_TRACE(chave);
        const QList<QWidget *> fechados = {e.DBEdit1, e.DBEdit7, e.DBEdit4, e.DBEdit10, e.RG_Origem, e.DBEdit13,
                                           e.b_adiciona, e.b_exclui, e.b_parcela, e.SpeedButton1, e.B_AdicionaAnexos,
                                           e.b_imprimir, e.edtFavorecido};
        for (QWidget *w : fechados)
            if (travado) EXPECT_FALSE(aberto(w)) << w->objectName().toStdString();
        for (QWidget *w : {static_cast<QWidget *>(e.b_modifica), static_cast<QWidget *>(e.SpeedButton2),
                           static_cast<QWidget *>(e.SpeedButton3), static_cast<QWidget *>(e.edmObservacao),
                           static_cast<QWidget *>(e.edmObservacaoPagEletronico),
                           static_cast<QWidget *>(e.b_add_ocorrencia), static_cast<QWidget *>(e.b_del_ocorrencia)})
            if (travado) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // the tabs read again keep the lock
        for (QWidget *aba : {e.TabSheet4, e.tabAnexos, e.tabHistorico, e.TabSheet1})
            e.PageControl1->setCurrentWidget(aba);
        if (travado) {
            EXPECT_FALSE(e.SpeedButton1->isEnabled());
            EXPECT_FALSE(e.B_AdicionaAnexos->isEnabled());
        } else {
            EXPECT_TRUE(aberto(e.DBEdit1));
            EXPECT_TRUE(aberto(e.DBEdit10));
        }
    });
}

// A contract's title offers no "&Novo", by button or key; the buttons close up.
TEST_F(ExibicaoEditor, ContratoSemNovo) {
    tdb.admin("UPDATE valto_fin.titulo_pagar SET origem = 'T' WHERE sequencial_titulo_pagar = 3");
    test::ScriptedDialogs nenhum;
    comEditor({3, 2}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        const bool contrato = chave == 3;
        SCOPED_TRACE(chave);
        EXPECT_EQ(e.B_Novo->isVisibleTo(&e), !contrato);
        EXPECT_EQ(e.Novo1->isVisible(), !contrato);
        EXPECT_EQ(e.Novo1->shortcut().isEmpty(), contrato);
        if (contrato) {
            EXPECT_FALSE(e.B_Novo->isEnabled());
            EXPECT_EQ(e.B_Grava->x(), e.B_Novo->x());   // in the place "&Novo" left
        }
    });
}

TEST_F(ExibicaoEditor, LegendaDaEmissaoPeloFaturamento) {
    const struct {
        const char *calculo, *legenda;
    } casos[] = {{"METODO_C", "Movimento"}, {"METODO_A", "Emissão"}};
    test::ScriptedDialogs nenhum;
    for (const auto &c : casos) {
        tdb.admin(std::string("UPDATE valto.config_valto SET calculo_faturamento = '") + c.calculo + "'");
        dadosPtr.reset();
        comEditor(2, [&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_EQ(e.Label6->text(), S(c.legenda)) << c.calculo; });
    }
}

// Title 3 has two payment instructions: its beneficiary is theirs, at show
// and once the instructions are read; title 2 has none.
TEST_F(ExibicaoEditor, FavorecidoSoSemInstrucoes) {
    test::ScriptedDialogs nenhum;
    comEditor({3, 2}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        const bool livre = chave == 2;
        SCOPED_TRACE(chave);
        EXPECT_EQ(e.edtFavorecido->isEnabled(), livre);
        EXPECT_EQ(e.btnFavorecido->isEnabled(), livre);
        e.PageControl1->setCurrentWidget(e.TabSheet4);
        EXPECT_EQ(e.Q_Titulo_Modalidade->recordCount(), livre ? 0 : 2);
        e.PageControl1->setCurrentWidget(e.tbFavorecido);
        EXPECT_EQ(e.edtFavorecido->isEnabled(), livre);
        EXPECT_EQ(e.btnFavorecido->isEnabled(), livre);
    });
}

// The currency is locked once the payment history has rows, whichever part of
// it they come from; a settlement the history leaves out locks nothing.
TEST_F(ExibicaoEditor, MoedaTravadaPeloHistoricoDePagamento) {
    const struct {
        const char *nome, *linha;
        bool travada;
    } casos[] = {
        {"sem historico", "", false},
        {"fatura cancelada",
         "INSERT INTO valto_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido, situacao) VALUES (7001, 561, '2026-12-10', 100, 100, 'C')",
         false},
        {"fatura",
         "INSERT INTO valto_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido) VALUES (7001, 561, '2026-12-10', 100, 100)",
         true},
        {"fatura aguardando aprovacao",
         "INSERT INTO valto_ger.pagamento_fatura_wf (id_pagamento_fatura_wf, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido) VALUES (7002, 561, '2026-12-10', 100, 100)",
         true},
        {"pagamento",
         "INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
         " valor_bruto, valor_liquido, codigo_indice) VALUES (7003, 561, '2026-12-10', 100, 100, 2)",
         true},
    };
    test::ScriptedDialogs nenhum;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin(std::string("DELETE FROM valto_fin.pagamento_fatura WHERE sequencial_titulo_pagar = 561;"
                              "DELETE FROM valto_ger.pagamento_fatura_wf WHERE sequencial_titulo_pagar = 561;"
                              "DELETE FROM valto_fin.pagamento_titulo WHERE sequencial_titulo_pagar = 561;") +
                  c.linha);
        comEditor(561, [&](TF_Titulo_Pagar_Detalhe &e) {
            EXPECT_EQ(e.DBEdit4->isEnabled(), !c.travada);
            EXPECT_EQ(e.b_indice->isEnabled(), !c.travada);
        });
    }
}

// A row not being edited shows the list's figures (a dollar title's updated
// value in reais); in edit the editor works them out in the title's currency.
TEST_F(ExibicaoEditor, ValoresDaListaForaDeEdicao) {
    test::ScriptedDialogs nenhum;
    dados().abre(3);
    db::Query &t = *dados().Q_TituloPagar;
    const QString liquidoLista = t.fieldByName(S("VALOR_LIQUIDO")).asDecimal().toBr(2);
    {
        Editor e(dados());
        e.show();
        EXPECT_FALSE(t.editing());
        EXPECT_EQ(e.DBText7->text(), S("6.480,00"));
        EXPECT_EQ(e.lblValorLiquido->text(), liquidoLista);
    }
    const QString emDolar =
        db::variantToDecimal(database.scalar(S("SELECT VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ATUALIZADO(3, "
                                               "date_trunc('day', sysdate()))")))
            .value()
            .toBr(2);
    comEditor(3, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.DBText7->text(), emDolar);
        EXPECT_NE(emDolar, S("6.480,00"));
        EXPECT_EQ(e.lblValorLiquido->text(),
                  titulos::valorLiquidoAtual(titulos::dadosValor(*e.MainTable), QDate(2026, 12, 16)).toBr(2));
    });
}

// The discount's exit: a discount opens its kind (white, with the focus) and
// its date; none shuts both, the kind menu-coloured, and goes on to the daily
// discount.
TEST_F(ExibicaoEditor, SaidaDoDesconto) {
    test::ScriptedDialogs nenhum;
    comEditor(561, [&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        const struct {
            int desconto;
            bool aberto;
            QWidget *foco;
        } casos[] = {{10, true, e.DBComboBox1}, {0, false, e.DBEdit16}, {25, true, e.DBComboBox1}};
        for (const auto &c : casos) {
            SCOPED_TRACE(c.desconto);
            q.fieldByName(S("DESCONTO")).setAsDecimal(Decimal(c.desconto));
            if (c.aberto) q.fieldByName(S("DATA_DESCONTO")).setValue(QDateTime(QDate(2026, 12, 20), QTime()));
            e.DBEdit7->setFocus();
            e.AdrockDBCalcEdit4->OnExit(e.AdrockDBCalcEdit4);
            EXPECT_EQ(e.DBComboBox1->isEnabled(), c.aberto);
            EXPECT_EQ(e.DBDateEdit4->isEnabled(), c.aberto);
            EXPECT_EQ(e.DBComboBox1->palette().color(QPalette::Base),
                      c.aberto ? ui::corEditavel() : ui::corSomenteLeitura());
            EXPECT_EQ(e.focusWidget(), c.foco);
            EXPECT_EQ(q.fieldByName(S("DATA_DESCONTO")).isNull(), !c.aberto);
        }
    });
}

// The day's rate is read as it stands, 0 too; only a missing one is 1.
TEST_F(ExibicaoEditor, CotacaoDoDiaComoLida) {
    const struct {
        const char *cotacao, *esperado;
    } casos[] = {{"0", "0,0000"}, {"5.4321", "5,4321"}, {"NULL", "1,0000"}};
    for (const auto &c : casos) {
        tdb.admin(std::string("UPDATE valto_fin.indice SET cotacao = ") + c.cotacao + " WHERE codigo_indice = 2");
        EXPECT_EQ(titulos::valorIndiceHoje(database, 2).toBr(4), S(c.esperado)) << c.cotacao;
    }
}
