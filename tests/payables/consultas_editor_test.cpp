// The title editor's read-only tabs (titles paid with an advance, cancelled
// settlements, approval history), the invoice settlements of its payment
// history, and the favoured party's document through its mask, offscreen
// against the database.

#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "payables/core/consultas_titulo.h"
#include "editor_titulo_fixture.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "support/pdf_texto.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace valto;
using namespace valto::titulos;
using valto::ui::DbGrid;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Gives the tests title 7000, with lines behind its tabs, and title 7002, with few, plus helpers
// that read a tab or grid as it is shown. comEditor opens the editor on a title and hands the
// window to the test's function, so rows and parameters the window depends on are written before
// that call.
class ConsultasEditor : public test::EditorTituloComBanco {
protected:
    // Ids run against dates where order matters: payment 1 is of 5 December and payment 2 of 20
    // November, so sorting by id would fail the test. Cancellation 3 has type R and the latest
    // date, to show that the type is filtered, and approval 7104 has neither user nor date.
    void SetUp() override {
        // 7000 an advance of supplier 102 that paid titles 901 and 902; 7002 a title with nothing behind it
        tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                  " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                  " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
                  " data_criacao, modalidade_pagamento) VALUES"
                  " (7000, 102, '2026-12-01', '2027-01-10', '2027-01-10', 2000, 'ADT-1', 5, 'D', 1, 1, '.', 1,"
                  "  'COMPRADOR', '2026-12-01 08:15', '00'),"
                  " (7002, 102, '2026-12-02', '2027-01-12', '2027-01-12', 500, 'AV-2', 5, 'D', 1, 1, '.', 1,"
                  "  'COMPRADOR', '2026-12-02 09:00', '00');"
                  "INSERT INTO valto_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento,"
                  " sequencial_titulo_pagar, sequencial_titulo_adiantamento, data_pagamento, valor_pago, usuario) VALUES"
                  " (1, 902, 7000, '2026-12-05', 1200.50, 'COMPRADOR'), (2, 901, 7000, '2026-11-20', 300, 'VALTO'),"
                  " (3, 903, 7002, '2026-12-06', 50, 'VALTO');"
                  "INSERT INTO valto_fin.historico_cancelamento_liquida (id_historico_cancelamento_liquida, tipo,"
                  " sequencial_titulo, data_baixa, valor, usuario, data_cancelamento, motivo) VALUES"
                  " (1, 'P', 7000, '2026-12-03', 2000, 'VALTO', '2026-12-04 10:00', 'Baixa em duplicidade'),"
                  " (2, 'P', 7000, '2026-12-07', 1500.25, 'COMPRADOR', '2026-12-08 16:30', 'Conta errada'),"
                  " (3, 'R', 7000, '2026-12-07', 99, 'VALTO', '2026-12-09 10:00', 'Outro lado');"
                  "INSERT INTO valto_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar,"
                  " tipo, usuario, data) VALUES (7101, 7000, 'V', 'VALTO', '2026-12-01 09:00'),"
                  " (7102, 7000, 'R', 'VALTO', '2026-12-01 10:00'), (7103, 7000, 'A', 'GERENTE', '2026-12-02 11:00'),"
                  " (7104, 7000, 'X', NULL, NULL)");
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    // The page is looked up by widget, so the test does not depend on tab positions. A widget that
    // is no page of the control gives index -1 and counts as not visible too.
    static bool abaVisivel(TF_Titulo_Pagar_Detalhe &e, QWidget *aba) {
        return e.PageControl1->isTabVisible(e.PageControl1->indexOf(aba));
    }
    static QString textoAba(TF_Titulo_Pagar_Detalhe &e, QWidget *aba) {
        return e.PageControl1->tabText(e.PageControl1->indexOf(aba));
    }
    // Each row of the grid as its cells show them, joined by "|", one a line.
    static std::string linhas(DbGrid *g) {
        // Cells are read with DisplayRole, so number and date formats are compared along with the
        // values. One string with a line per row lets a failed comparison show which row differs;
        // an empty grid gives an empty string.
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList celulas;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                celulas << g->model()->data(g->model()->index(r, c), Qt::DisplayRole).toString();
            l << celulas.join(S("|"));
        }
        return l.join(u'\n').toStdString();
    }
    // Brings the expected rows into the same form as the grid's text, so that both sides of a
    // comparison are built alike.
    static std::string linhas(const QStringList &l) { return l.join(u'\n').toStdString(); }
};

} // namespace

TEST_F(ConsultasEditor, AbasSomenteLeituraComSuasLinhas) {
    // The approval tab shows with two levels and is hidden with one, so the parameter is set
    // before the editor opens.
    tdb.admin("UPDATE valto_fin.parametros SET qtde_aprovacao_financeira = 2 WHERE codigo_empresa = 1");
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        // titles paid with this advance, oldest payment first, with the total paid
        EXPECT_EQ(textoAba(e, e.tabTitulosAdiantamento), S("Títulos de Adiantamento"));
        EXPECT_TRUE(abaVisivel(e, e.tabTitulosAdiantamento));
        EXPECT_EQ(cabecalhos(e.DBGridAdiantamento),
                  (QStringList{S("Chave"), S("Espécie"), S("Número Título"), S("Fornecedor"), S("Emissão"),
                               S("Vencimento"), S("Valor"), S("Data Pagamento"), S("Valor Pago"), S("Total Pago"),
                               S("Usuário")}));
        // The total is the sum over the advance's payments, 300,00 + 1.200,50 = 1.500,50, repeated
        // on each line. Title 901 comes first because its payment of 20/11 precedes the one of
        // 05/12, although its payment id is higher. Number and dates are those of the paid title,
        // not of advance 7000.
        EXPECT_EQ(linhas(e.DBGridAdiantamento), linhas(QStringList{S("901|TIT|REC-901|José Aparecido Moreira|01/11/2026|20/11/2026|1.500,00|20/11/2026|"
                                 "300,00|1.500,50|VALTO"),
                               S("902|TIT|REC-902|José Aparecido Moreira|05/11/2026|25/11/2026|2.400,00|05/12/2026|"
                                 "1.200,50|1.500,50|COMPRADOR")}));

        // the payable side's cancelled settlements, newest first
        EXPECT_EQ(textoAba(e, e.tbHistoricoCancelamentoBaixa), S("Hist. Cancelamento Baixa"));
        EXPECT_TRUE(abaVisivel(e, e.tbHistoricoCancelamentoBaixa));
        EXPECT_EQ(cabecalhos(e.DBGridCancelamento),
                  (QStringList{S("Data Cancelamento"), S("Usuário"), S("Data Baixa"), S("Valor"), S("Motivo")}));
        // Cancellation 3 is absent because its type is R, not P, even though it is the newest of
        // the three.
        EXPECT_EQ(linhas(e.DBGridCancelamento), linhas(QStringList{S("08/12/2026 16:30:00|COMPRADOR|07/12/2026|1.500,25|Conta errada"),
                               S("04/12/2026 10:00:00|VALTO|03/12/2026|2.000,00|Baixa em duplicidade")}));

        // two approval levels: the history, the creation first
        EXPECT_EQ(e.qtde_aprovacao_financeira, 2);
        EXPECT_EQ(textoAba(e, e.tbsHistoricoAprovacao), S("Histórico Aprovação"));
        EXPECT_TRUE(abaVisivel(e, e.tbsHistoricoAprovacao));
        EXPECT_EQ(cabecalhos(e.DBGridAprovacao), (QStringList{S("Tipo"), S("Descrição"), S("Usuário"), S("Data")}));
        // The first line has no row in titulo_pagar_aprovacao: it is built from the title's
        // usuario_criacao and data_criacao. Type X comes out as Pendente, and its null user and
        // date show as empty cells.
        EXPECT_EQ(linhas(e.DBGridAprovacao), linhas(QStringList{S("C|Criação|COMPRADOR|01/12/2026 08:15:00"), S("V|Visto|VALTO|01/12/2026 09:00:00"),
                               S("R|Redirecionada|VALTO|01/12/2026 10:00:00"),
                               S("A|Aprovação|GERENTE|02/12/2026 11:00:00"), S("X|Pendente||")}));

        // read-only: no edit, whatever the key or click
        for (DbGrid *g : {e.DBGridAdiantamento, e.DBGridCancelamento, e.DBGridAprovacao}) {
            // View and model are checked apart: the view must start no editing, and the model must
            // not offer the cell as editable. Cell (0, 1) exists in all three grids because title
            // 7000 has lines in each.
            EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
            EXPECT_FALSE(g->model()->flags(g->model()->index(0, 1)) & Qt::ItemIsEditable);
        }
    });
    // The two payments of 7000 and the one of 7002 are still there after the editor was used; the
    // count shows rows added or removed, not changed values.
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.pagamento_tit_com_adiantamento"
                              " WHERE sequencial_titulo_adiantamento IN (7000, 7002)"),
              "3");
}

TEST_F(ConsultasEditor, AbasOcultasSemLinhasOuComUmNivelDeAprovacao) {
    // the stand-in sets no level: one
    comEditor(7002, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.qtde_aprovacao_financeira, 1);
        EXPECT_FALSE(abaVisivel(e, e.tbsHistoricoAprovacao));
        // 7002 paid a title: shown
        EXPECT_TRUE(abaVisivel(e, e.tabTitulosAdiantamento));
        // The single line is payment 3, the 50 set against title 903.
        EXPECT_EQ(e.Q_TitulosAdiantamento->recordCount(), 1);
        // no cancelled settlement: the tab stays, empty
        EXPECT_TRUE(abaVisivel(e, e.tbHistoricoCancelamentoBaixa));
        EXPECT_TRUE(e.Q_HistoricoCancelamento->isEmpty());
    });
    // the largest level of any company counts for a title of company 0's search, the company's own otherwise
    tdb.admin("UPDATE valto_fin.parametros SET qtde_aprovacao_financeira = 3 WHERE codigo_empresa = 2");
    // With company 2 at 3, both 0 and a null company give 3, while company 1 keeps its 1 and is
    // not raised by the other's setting.
    EXPECT_EQ(qtdeAprovacaoFinanceira(database, 0), 3);
    EXPECT_EQ(qtdeAprovacaoFinanceira(database, QVariant()), 3);
    EXPECT_EQ(qtdeAprovacaoFinanceira(database, 1), 1);
    EXPECT_EQ(qtdeAprovacaoFinanceira(database, 2), 3);
    // an advance that paid nothing has no such tab
    comEditor(903, [&](TF_Titulo_Pagar_Detalhe &e) {
        // Title 903 does appear in pagamento_tit_com_adiantamento, but as the title paid by 7002.
        // The tab depends on rows where the title is the advance, so it stays hidden here.
        EXPECT_FALSE(abaVisivel(e, e.tabTitulosAdiantamento));
        EXPECT_TRUE(e.Q_HistoricoAprovacao->recordCount() >= 1);
    });
}

TEST_F(ConsultasEditor, HistoricoComLiquidacoesDeFaturaEDevolucao) {
    // The rows vary origin and return note so that each outcome of the two derived columns is met.
    // Those to be left out carry amounts of their own, 999, 60 and 50, so one that slipped in
    // would be seen in the lines.
    tdb.admin("INSERT INTO valto_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa, situacao, origem, numero_nota_devolucao,"
              " data_criacao) VALUES"
              " (7201, 7000, '2026-12-03', 400, 400, 1, '5', 'A', 'LTR', NULL, '2026-12-03 08:00'),"
              " (7202, 7000, '2026-12-04', 150, 150, 1, '5', 'A', 'LTP', '4711', '2026-12-04 08:00'),"
              // a settlement not approved in the invoice table itself is not the history's
              " (7203, 7000, '2026-12-05', 999, 999, 1, '5', 'P', NULL, NULL, '2026-12-05 08:00');"
              "INSERT INTO valto_ger.pagamento_fatura_wf (id_pagamento_fatura_wf, sequencial_titulo_pagar,"
              " data_pagamento, valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa, situacao, origem,"
              " numero_nota_devolucao, data_criacao) VALUES"
              " (7301, 7000, '2026-12-06', 80, 80, 1, '5', 'P', 'LTR', '4712', '2026-12-06 08:00'),"
              " (7302, 7000, '2026-12-07', 70, 70, 1, '5', 'P', NULL, NULL, '2026-12-07 08:00'),"
              // the workflow's approved or refused rows are not
              " (7303, 7000, '2026-12-08', 60, 60, 1, '5', 'A', NULL, NULL, '2026-12-08 08:00'),"
              " (7304, 7000, '2026-12-08', 50, 50, 1, '5', 'R', NULL, NULL, '2026-12-08 09:00')");
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabHistorico);
        db::Query &b = *e.Q_Baixa;
        QStringList l;
        // displayText gives the formatted date and money, asString the field's plain text. The
        // loop leaves the cursor past the last row, so first() is needed again before another
        // field is read.
        for (b.first(); !b.eof(); b.next())
            l << b.fieldByName(S("DATA")).displayText() + S("|") + b.fieldByName(S("DOCUMENTO")).asString() + S("|") +
                     b.fieldByName(S("VALOR_LIQUIDO")).displayText() + S("|") + b.fieldByName(S("SITUACAO")).asString() +
                     S("|") + b.fieldByName(S("DESCRICAO_ORIGEM")).asString() + S("|") +
                     b.fieldByName(S("BANCO")).asString();
        // A row with a return note shows "(DEV-NF: 4711)"; one without shows the title's own
        // number, "(TIT) ADT-1". Origin LTR reads Receber, while LTP and a null origin both read
        // Pagar. The bank at the end is empty because these settlements name none.
        EXPECT_EQ(l, (QStringList{S("03/12/2026|(TIT) ADT-1|400,00|Aprovado|Receber|"),
                                  S("04/12/2026|(DEV-NF: 4711)|150,00|Aprovado|Pagar|"),
                                  S("06/12/2026|(DEV-NF: 4712)|80,00|Aguardando Aprovação|Receber|"),
                                  S("07/12/2026|(TIT) ADT-1|70,00|Aguardando Aprovação|Pagar|")}));
        // only the approved ones are liquidated
        b.first();
        // 400 + 150 = 550; counting the 80 and 70 still awaiting approval would give 700.
        EXPECT_EQ(b.fieldByName(S("VALOR_LIQUIDADO")).displayText(), S("550,00"));
        EXPECT_EQ(e.lbLiquidadoNacional->text(), S("550,00"));
        // the grid's captions for the new columns
        const QStringList cab = cabecalhos(e.DBGridBaixa);
        // The comparison is case sensitive, so a raw ORIGEM as a header fails the test even when
        // Origem is present.
        EXPECT_TRUE(cab.contains(S("Origem")));
        EXPECT_TRUE(cab.contains(S("Situação")));
        EXPECT_FALSE(cab.contains(S("ORIGEM")));
        // and the printed history
        const QString t = test::textoDoPdf(e.relatorioHistorico()->layout().pdf());
        // Note 4712 belongs to a settlement awaiting approval, so such rows are printed as well,
        // while the total stays at 550,00.
        for (const char *esperado : {"(DEV-NF: 4711)", "(DEV-NF: 4712)", "(TIT) ADT-1", "550,00"})
            EXPECT_TRUE(t.contains(S(esperado))) << esperado << "\n" << t.toStdString();
    });
}

TEST_F(ConsultasEditor, DocumentoDoFavorecidoComMascara) {
    struct Caso {
        const char *tipo, *documento, *mostrado;
    };
    // Person type and length decide together: J takes 14 digits and F takes 11, so "12345678909"
    // becomes "123.456.789-09" for F and stays bare for J. A document already masked comes back as
    // it was, without a second mask.
    const Caso casos[] = {
        {"J", "45723174000110", "45.723.174/0001-10"},
        {"J", "45.723.174/0001-10", "45.723.174/0001-10"},
        {"F", "12345678909", "123.456.789-09"},
        // a length the person type's mask does not take: as stored
        {"J", "12345678909", "12345678909"},
        {"F", "45723174000110", "45723174000110"},
        {"F", "1234567890", "1234567890"},
        // no person type: no mask
        {"", "12345678909", "12345678909"},
        {"J", "", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(documentoComMascara(database, S(c.tipo), S(c.documento)), S(c.mostrado)) << c.tipo << " " << c.documento;

    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &t = *e.MainTable;
        // Type and number are both set before the tab is shown, since the caption needs the type
        // and the mask needs both. The test changes the open record and does not post it.
        t.fieldByName(S("TIPO_PESSOA_FAVORECIDO_CCE")).setValue(S("F"));
        t.fieldByName(S("CGC_FAVORECIDO")).setValue(S("12345678909"));
        e.PageControl1->setCurrentWidget(e.tbFavorecido);
        EXPECT_EQ(e.lblCNPJ->text(), S("CPF"));
        EXPECT_EQ(e.lblCgcFavorecido->text(), S("123.456.789-09"));
        // QTabWidget signals a page change only when the current page really changes. The test
        // therefore leaves the tab before setting the new values and then returns, which gives the
        // labels an occasion to be filled again.
        e.PageControl1->setCurrentWidget(e.TabSheet1);
        t.fieldByName(S("TIPO_PESSOA_FAVORECIDO_CCE")).setValue(S("J"));
        t.fieldByName(S("CGC_FAVORECIDO")).setValue(S("45723174000110"));
        e.PageControl1->setCurrentWidget(e.tbFavorecido);
        // Caption and mask must change together with the type; a label kept from the first showing
        // would still read CPF.
        EXPECT_EQ(e.lblCNPJ->text(), S("CNPJ"));
        EXPECT_EQ(e.lblCgcFavorecido->text(), S("45.723.174/0001-10"));
    });
}
