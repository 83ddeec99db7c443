// Settlements and their split into payment forms: the value from a
// percentage, due dates and default commitments as tables, and the windows
// driven offscreen on the demo settlements (order 2004: settlement 3 current,
// settlement 2 undone; order 1008: settlement 1 with its invoice taxes),
// opened from the order editor and on their own.

#include "framework/core/empenho.h"
#include "../framework/modal.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "settlement/acerto.h"
#include "settlement/core/acerto.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cmath>

using namespace valto;
using namespace valto::acerto;
using test::ScriptedDialogs;
namespace m = valto::acerto::msg_acerto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

} // namespace

// The value is net * percentage / 100, rounded to cents with exact halves going to the even cent:
// 0.125 becomes 0.12 and 0.375 becomes 0.38. The bonus formula rounds its halves away from zero,
// so the two roundings are not interchangeable.
TEST(AcertoRegras, ValorDaPercentagemEmCentavosMetadeParaOPar) {
    const struct {
        const char *liquido, *percentagem, *valor;
    } casos[] = {
        {"1.00", "12.5", "0.12"},        // half a cent to the even cent below
        {"1.00", "37.5", "0.38"},        // and above
        {"10000.00", "33.335", "3333.50"},
        {"10.15", "10", "1.02"},         // 1.015: binary floating point makes it 1.01
        {"0.30", "5", "0.02"},           // 0.015
        {"0.10", "5", "0.00"},           // 0.005
        {"1.05", "50", "0.52"},          // 0.525
        {"80571.00", "12.5", "10071.38"}, // 10071.375
        {"80571.00", "50", "40285.50"},
        {"212150.00", "100", "212150.00"},
        {"212150.00", "0.0001", "0.21"},
        {"999999999.99", "99.9999", "999998999.99"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.liquido) + " x " + c.percentagem);
        EXPECT_EQ(valorDaPercentagem(D(c.percentagem), D(c.liquido)), D(c.valor));
    }
    // the case the exact type exists for: the binary product rounds the other way
    EXPECT_EQ(std::nearbyint(10.0 * 10.15 / 100.0 * 100.0) / 100.0, 1.01);
}

// A product beyond the decimal type's range is refused, never wrapped into
// another amount.
TEST(AcertoRegras, ValorDaPercentagemForaDaFaixaERecusado) {
    EXPECT_THROW(valorDaPercentagem(D("99999999999999"), D("80571.00")), std::overflow_error);
    // A large net amount is fine as long as its product fits: times 100 it stays just under 10^13,
    // and the division gives the same amount back.
    EXPECT_EQ(valorDaPercentagem(D("100"), D("99999999999.99")), D("99999999999.99"));
}

// The due date is today plus the form's days, so 16 December plus 30 is 15 January. Form 99 has no
// computed date whatever its days, which leaves the date to the user.
TEST(AcertoRegras, VencimentoEEmpenhoPadrao) {
    const QDate hoje(2026, 12, 16);
    const struct {
        int forma, dias;
        std::optional<QDate> vencimento;
    } vencimentos[] = {
        {1, 0, hoje}, {5, 10, QDate(2026, 12, 26)}, {3, 30, QDate(2027, 1, 15)}, {4, 45, QDate(2027, 1, 30)},
        {99, 0, std::nullopt}, {99, 30, std::nullopt},
    };
    for (const auto &v : vencimentos) EXPECT_EQ(vencimentoDaForma(v.forma, v.dias, hoje), v.vencimento) << v.forma;

    // The order of the members matters: transfer, term, cash. A transfer wins over the days;
    // otherwise more than 10 days takes the term commitment, and 10 or fewer, or no days at all,
    // takes the cash one.
    const EmpenhosPadrao e{S("TRANSF"), S("PRAZO"), S("VISTA")};
    const struct {
        bool transferencia;
        std::optional<int> dias;
        const char *empenho;
    } empenhos[] = {
        {false, 30, "PRAZO"}, {false, 11, "PRAZO"}, {false, 10, "VISTA"}, {false, 0, "VISTA"},
        {false, std::nullopt, "VISTA"}, {true, 30, "TRANSF"}, {true, 10, "TRANSF"}, {true, std::nullopt, "TRANSF"},
    };
    // A missing number of days is printed as -1 in the failure text, to tell it from 0.
    for (const auto &c : empenhos)
        EXPECT_EQ(empenhoPadrao(c.transferencia, c.dias, e).toString(), S(c.empenho))
            << c.transferencia << " " << c.dias.value_or(-1);
}

namespace {

// Stands in for the order list's query when the editor is opened without that window. The quoted
// aliases become field names, and the order key is selected a second time under its plain name, by
// which the test locates its order. The left joins keep orders that have no assessor or rancher.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao AS \"Situação\", o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", o.valor_total AS \"Valor Total\", o.id_preco_originacao\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    " ORDER BY o.id_ordem_compra_gado";

// Opens a database session for each test and walks the windows from list to detail to split item.
// The helpers nest: naLista runs a step on the list, noDetalhe on the detail opened from it and
// noItem on the item dialog. Checks on stored data go through sql() and formas(), not through the
// windows' data sets.
class AcertoTest : public ::testing::Test {
public:
    void SetUp() override {
        tdb.openSession(database);
        // The commitment search uses this global window. It is created only when missing, so later
        // tests in the same process find the one already there.
        if (!ui::F_PesquisaGlobal5) ui::F_PesquisaGlobal5 = new ui::TF_PesquisaGlobal5;
    }

    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    std::string formas(int acerto) const {
        return sql("SELECT coalesce(string_agg(codigo_forma_pagamento || ':' || sequencial_especie_titulo || ':' ||"
                   " to_char(data, 'DD/MM/YYYY') || ':' || trim_scale(percentagem) || ':' || round(valor, 2) || ':' || codigo_empenho || ':' ||"
                   " situacao_pagamento, ' ' ORDER BY id_acerto_forma_pagamento), '-')"
                   " FROM valto_pec.acerto_forma_pagamento WHERE id_acerto = " + std::to_string(acerto));
    }

    // The settlement list of `ordem`, with `passo` run in it.
    void naLista(double ordem, const std::function<void(TF_Acerto &)> &passo) {
        // shown modeless: the list reads its rows after it first paints
        TF_Acerto lista;
        // The order has to be set before the window is shown, because the list reads its rows by
        // it after painting.
        lista.FIdOrdemCompraGado = ordem;
        lista.show();
        passo(lista);
        lista.close();
    }
    // The detail of the list's current settlement.
    static void noDetalhe(TF_Acerto &lista, const std::function<void(TF_AcertoDetalhe &)> &passo) {
        // The flag catches a click that opens nothing: the step would then never run, and its
        // checks would pass unnoticed.
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *w = qobject_cast<TF_AcertoDetalhe *>(d);
            ASSERT_NE(w, nullptr);
            abriu = true;
            passo(*w);
        });
        lista.B_Altera->click();
        EXPECT_TRUE(abriu);
    }
    // The item dialog a split button opens.
    static void noItem(QToolButton *b, const std::function<void(TF_AcertoDetalheItem &)> &passo) {
        // As in noDetalhe, the step is armed first, because the click does not return until the
        // dialog has closed.
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *w = qobject_cast<TF_AcertoDetalheItem *>(d);
            ASSERT_NE(w, nullptr);
            abriu = true;
            passo(*w);
        });
        b->click();
        EXPECT_TRUE(abriu);
    }
    // Captions of the visible columns in the model's order, which lets a test compare the whole
    // grid as one joined string.
    static QStringList titulos(ui::DbGrid *g) {
        QStringList t;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) t << g->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    // Due dates are counted from the database's day, which can differ from that of the machine
    // running the test.
    QDate hojeServidor() const { return QDate::fromString(QString::fromStdString(sql("SELECT sysdate()::date")), Qt::ISODate); }

    // Declared before `database` so that it is destroyed after it: the connection is gone before
    // the test database is dropped.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

// Only the current settlement is listed, with its captions; its detail shows
// the database's amounts, read-only, and the split rows that count.
TEST_F(AcertoTest, ListaEDetalheSomenteLeitura) {
    naLista(2004, [&](TF_Acerto &l) {
        db::Query &q = *l.MainTable;
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.fieldByName(S("ID_ACERTO")).asInteger(), 3);
        EXPECT_EQ(titulos(l.DBGrid1).join(QLatin1Char('|')), S("Data|Pecuarista|Nome|Propriedade Rural|Nome"));
        EXPECT_FALSE(l.B_Novo->isVisible());
        EXPECT_FALSE(l.B_Exclui->isVisible());
        EXPECT_TRUE(l.B_Altera->isEnabled());
        // A tax that does not apply is shown as 0,00 and not as a blank.
        EXPECT_EQ(q.fieldByName(S("VALOR_IRRF")).displayText(), S("0,00"));
        EXPECT_EQ(q.fieldByName(S("VALOR_CSLL")).displayText(), S("0,00"));
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            EXPECT_EQ(d.DBEditLiquido->text(), S("80.571,00"));
            EXPECT_EQ(d.DBEditPecuarista->text(), q.fieldByName(S("PROPRIETARIO")).asString());
            EXPECT_EQ(d.LabelAliquota->text(), S("2,05"));
            for (ui::DBEdit *e : {d.DBEditValorBruto, d.DBEditLiquido, d.DBEditDataIcms, d.DBEditPecuarista})
                EXPECT_TRUE(e->isReadOnly());
            EXPECT_TRUE(d.DBMemoDocumentos->isReadOnly());
            // Settlement 3 has three stored split rows, but the one with status X does not count
            // and is not listed.
            EXPECT_EQ(d.Q_FormaPagamento.recordCount(), 2);
            EXPECT_EQ(titulos(d.DBGrid2).join(QLatin1Char('|')),
                      S("Código|Forma Pagamento|Especie Titulo|Descrição Espécie Titulo|Vencimento|Porcentagem|"
                        "Valor|Código Empenho|Empenho"));
            // Saving an untouched detail just closes it; the net amount is read back below to show
            // that it was not rewritten.
            d.B_Grava->click();
            EXPECT_FALSE(d.isVisible());
        });
    });
    EXPECT_EQ(sql("SELECT valor_liquido FROM valto_pec.acerto WHERE id_acerto = 3"), "80571.00");
    // the settled order's invoice taxes
    naLista(1008, [&](TF_Acerto &l) {
        db::Query &q = *l.MainTable;
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.fieldByName(S("VALOR_IRRF")).displayText(), S("349,50"));
        EXPECT_EQ(q.fieldByName(S("VALOR_CSLL")).displayText(), S("233,00"));
        EXPECT_EQ(q.fieldByName(S("DEVOLUCAO")).asInteger(), 0);
        EXPECT_EQ(q.fieldByName(S("NOTA_ENTRADA")).asInteger(), 4512);
    });
    // an order without a calculated settlement: an empty list, nothing to change
    naLista(1004, [&](TF_Acerto &l) {
        EXPECT_EQ(l.MainTable->recordCount(), 0);
        // Without a current row there is no settlement to open, so the button must be off.
        EXPECT_FALSE(l.B_Altera->isEnabled());
    });
}

// A new split row: key from the sequence, the settlement and "C"; due date
// and commitment from the form; value from the percentage; refusals keep the
// row in insert.
TEST_F(AcertoTest, NovaFormaDePagamentoComRecusas) {
    // Taken once, before the windows open, because the computed and the stored due date are both
    // compared with it.
    const QDate hoje = hojeServidor();
    naLista(2004, [&](TF_Acerto &l) {
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            noItem(d.SpeedButton1, [&](TF_AcertoDetalheItem &j) {
                db::Query &n = *j.MainTable;
                EXPECT_EQ(n.state(), db::DataSetState::Insert);
                // Keys from the sequence start at 1000, which keeps them apart from the demo rows
                // numbered from 1.
                EXPECT_GE(n.fieldByName(S("ID_ACERTO_FORMA_PAGAMENTO")).asInteger(), 1000);
                EXPECT_EQ(n.fieldByName(S("ID_ACERTO")).asInteger(), 3);
                EXPECT_EQ(n.fieldByName(S("SITUACAO_PAGAMENTO")).asString(), S("C"));
                EXPECT_EQ(j.Label7->text(), S("Empenho"));
                n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(3);
                // Leaving the form field fills everything that hangs on it: description, due date
                // and commitment. Form 3 means 30 days, hence the term commitment, and the date is
                // locked because it is computed.
                j.DBEdit1Exit();
                EXPECT_EQ(j.DBTextForma->text(), S("30 dias"));
                EXPECT_EQ(n.fieldByName(S("DATA")).asDate(), hoje.addDays(30));
                EXPECT_FALSE(j.AdrockDBDateTimeEdit1->isEnabled());
                EXPECT_EQ(n.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.01.002"));
                EXPECT_EQ(j.DBTextEmpenho->text(), S("Compra de Gado a Prazo"));
                n.fieldByName(S("PERCENTAGEM")).setAsDecimal(D("12.5"));
                j.DBEdit3Exit();
                // 12.5% of 80571.00 is 10071.375, which goes to the even cent, 10071.38.
                EXPECT_EQ(n.fieldByName(S("VALOR")).asDecimal(), D("10071.38"));
                // a value already there stays when the percentage changes
                n.fieldByName(S("PERCENTAGEM")).setAsDecimal(D("20"));
                j.DBEdit3Exit();
                EXPECT_EQ(n.fieldByName(S("VALOR")).asDecimal(), D("10071.38"));
                {
                    ScriptedDialogs dlg;
                    dlg.expect(m::kEspecie);
                    // guard gives false when the handler refuses. The species is still empty here,
                    // so the save must stop with that message and leave the row open for
                    // correction.
                    EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
                }
                EXPECT_TRUE(j.isVisible());
                EXPECT_EQ(n.state(), db::DataSetState::Insert);
                n.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).setValue(2);
                ScriptedDialogs nenhum;
                EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
                EXPECT_FALSE(j.isVisible());
            });
            EXPECT_EQ(d.Q_FormaPagamento.recordCount(), 3);
            // Adding a split row also puts the settlement itself in edit, although none of its own
            // fields was typed in.
            EXPECT_EQ(d.MainTable->state(), db::DataSetState::Edit);
        });
    });
    // The new row comes last, having the highest key. Its 20% stands beside 10071.38, the value
    // worked out from 12.5%, because a value already present is not recalculated. The row with
    // status X is in the stored text although the grid hides it.
    EXPECT_EQ(formas(3), "1:1:03/12/2026:50:40285.50:3.1.01.001:C 3:1:02/01/2027:50:40285.50:3.1.01.002:C"
                         " 1:1:02/12/2026:100:80571.00:3.1.01.001:X 3:2:" +
                             hoje.addDays(30).toString(S("dd/MM/yyyy")).toStdString() +
                             ":20:10071.38:3.1.01.002:C");
    // Keys 1 to 3 belong to the demo rows, so the smallest key above them shows where the new row
    // got its own.
    EXPECT_EQ(sql("SELECT min(id_acerto_forma_pagamento) >= 1000 FROM valto_pec.acerto_forma_pagamento"
                  " WHERE id_acerto_forma_pagamento > 3"),
              "t");
}

// A split percentage outside 0 to 100 is refused on leaving it, a negative
// value on saving; a value typed with more decimals is stored in cents.
TEST_F(AcertoTest, PorcentagemEValorForaDaFaixaRecusados) {
    // Kept to show later that the refused saves stored nothing.
    const std::string guardado = formas(3);
    naLista(2004, [&](TF_Acerto &l) {
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            noItem(d.SpeedButton1, [&](TF_AcertoDetalheItem &j) {
                db::Query &n = *j.MainTable;
                n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(3);
                j.DBEdit1Exit();
                n.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).setValue(2);
                // Bad values on both sides of the range, including one just above 100. The huge
                // one would overflow the product with the net amount, so the range has to be
                // checked before the value is calculated.
                for (const char *p : {"150", "-5", "99999999999999", "100.0001"}) {
                    SCOPED_TRACE(p);
                    n.fieldByName(S("PERCENTAGEM")).setAsDecimal(D(p));
                    ScriptedDialogs dlg;
                    dlg.expect(m::kPorcentagem);
                    EXPECT_FALSE(ui::guard([&] { j.DBEdit3Exit(); }));
                    // A refused percentage must not leave a value behind. Otherwise the later
                    // valid percentage would not replace it, as a value already present stays.
                    EXPECT_TRUE(n.fieldByName(S("VALOR")).isNull());
                    dlg.expect(m::kPorcentagem);
                    EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
                    EXPECT_EQ(n.state(), db::DataSetState::Insert);
                }
                n.fieldByName(S("PERCENTAGEM")).setAsDecimal(D("10"));
                // The percentage's exit is not run here, so the negative value is what reaches the
                // save.
                n.fieldByName(S("VALOR")).setAsDecimal(D("-10"));
                {
                    ScriptedDialogs dlg;
                    dlg.expect(m::kValorNegativo);
                    EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
                }
                EXPECT_EQ(formas(3), guardado);
                // The two extra decimals are rounded on storing: 10.1251 lies above the half cent
                // and becomes 10.13.
                n.fieldByName(S("VALOR")).setAsDecimal(D("10.1251"));
                ScriptedDialogs nenhum;
                EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
            });
        });
    });
    // The demo rows have 50 and 100 percent, so 10 picks out the new row alone.
    EXPECT_EQ(sql("SELECT valor FROM valto_pec.acerto_forma_pagamento WHERE id_acerto = 3 AND percentagem = 10"),
              "10.13");
}

// Form 99 frees the due date and keeps it; another form computes and locks it
// again; typed commitments are checked as the search would offer them.
TEST_F(AcertoTest, VencimentoLivreEEmpenhoDigitado) {
    const QDate hoje = hojeServidor();
    naLista(2004, [&](TF_Acerto &l) {
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            // Row 2 is the term half of the split: form 3, due on 2 January 2027, 50%.
            ASSERT_TRUE(d.Q_FormaPagamento.locate(S("ID_ACERTO_FORMA_PAGAMENTO"), 2));
            noItem(d.SpeedButton5, [&](TF_AcertoDetalheItem &j) {
                db::Query &n = *j.MainTable;
                EXPECT_EQ(n.state(), db::DataSetState::Edit);
                EXPECT_FALSE(j.AdrockDBDateTimeEdit1->isEnabled());
                // Form 99 computes no date, so the field opens for typing and starts from the date
                // already there.
                n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(99);
                j.DBEdit1Exit();
                EXPECT_TRUE(j.AdrockDBDateTimeEdit1->isEnabled());
                EXPECT_FALSE(j.AdrockDBDateTimeEdit1->isReadOnly());
                EXPECT_EQ(n.fieldByName(S("DATA")).asDate(), QDate(2027, 1, 2));
                EXPECT_EQ(n.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.01.001"));  // no days: cash
                n.fieldByName(S("DATA")).setValue(QDateTime(QDate(2027, 2, 10), QTime()));
                // Form 1 has no days, so the date typed before gives way to today and the field is
                // locked again.
                n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(1);
                j.DBEdit1Exit();
                EXPECT_EQ(n.fieldByName(S("DATA")).asDate(), hoje);
                EXPECT_FALSE(j.AdrockDBDateTimeEdit1->isEnabled());
                // Back to form 99 with the date typed anew, since this is the state that is saved
                // and checked at the end.
                n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(99);
                j.DBEdit1Exit();
                n.fieldByName(S("DATA")).setValue(QDateTime(QDate(2027, 2, 10), QTime()));

                const struct {
                    const char *codigo;
                    QString mensagem;
                } recusas[] = {
                    {"3.1.01.009", m::kEmpenhoDesativado},
                    {"3.1.01.010", m::kEmpenhoNaoFinanceiro},
                    {"4.1.01.001", valto::empenho::kEmpenhoInvalido},  // revenue group: not offered
                    {"9.9.99", valto::empenho::kEmpenhoInvalido},      // unknown
                    {"1' OR '1'='1", valto::empenho::kEmpenhoInvalido},
                };
                // Leaving the field names the reason, deactivated or not financial, while the post
                // answers all five codes with the same general message. The text with quotes has
                // to be taken as a plain code that matches no commitment.
                for (const auto &r : recusas) {
                    SCOPED_TRACE(r.codigo);
                    n.fieldByName(S("CODIGO_EMPENHO")).setValue(S(r.codigo));
                    ScriptedDialogs dlg;
                    dlg.expect(r.mensagem);
                    EXPECT_FALSE(ui::guard([&] { j.DBEdit2Exit(); }));
                    // the post refuses it too, and the row stays in edit
                    ScriptedDialogs dlg2;
                    dlg2.expect(valto::empenho::kEmpenhoInvalido);
                    EXPECT_FALSE(ui::guard([&] { n.post(); }));
                    EXPECT_EQ(n.state(), db::DataSetState::Edit);
                    EXPECT_TRUE(j.isVisible());
                }
                // A valid commitment after the refusals shows that the row can still be corrected
                // and saved.
                n.fieldByName(S("CODIGO_EMPENHO")).setValue(S("3.1.01.003"));
                {
                    ScriptedDialogs nenhum;
                    EXPECT_TRUE(ui::guard([&] { j.DBEdit2Exit(); }));
                }
                EXPECT_EQ(j.DBTextEmpenho->text(), S("Fretes"));
                ScriptedDialogs nenhum;
                EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
            });
            // the free date stays on a form-99 row shown again
            ASSERT_TRUE(d.Q_FormaPagamento.locate(S("ID_ACERTO_FORMA_PAGAMENTO"), 2));
            noItem(d.SpeedButton5, [&](TF_AcertoDetalheItem &j) {
                EXPECT_TRUE(j.AdrockDBDateTimeEdit1->isEnabled());
                // The edit is cancelled before leaving, so the exit has no pending change to ask
                // about.
                j.MainTable->cancel();
                j.B_Sair->click();
            });
            // deleting asks first
            ASSERT_TRUE(d.Q_FormaPagamento.locate(S("ID_ACERTO_FORMA_PAGAMENTO"), 1));
            ScriptedDialogs pergunta;
            pergunta.expect(S("Deseja excluir registro?"), ui::Yes);
            d.SpeedButton2->click();
            // Two rows counted before; with row 1 deleted only the form-99 row is left in the
            // grid.
            EXPECT_EQ(d.Q_FormaPagamento.recordCount(), 1);
        });
    });
    // Row 1 is gone for good and not merely marked, while the row with status X is untouched. Row
    // 2 keeps its 50% and its value, because only form, date and commitment were changed.
    EXPECT_EQ(formas(3), "99:1:10/02/2027:50:40285.50:3.1.01.003:C 1:1:02/12/2026:100:80571.00:3.1.01.001:X");
}

// A split row opened with "Altera" and left asks nothing while nothing was
// typed, also after Enter walked its fields (the payment form's exit works the
// due date and commitment out again from the same form); a typed value or a
// species chosen asks.
TEST_F(AcertoTest, SairDaFormaDePagamentoSoPerguntaODigitado) {
    const std::string guardado = formas(3);
    const QDate hoje = hojeServidor();
    // `passo` is what the user does in the open item, and `pergunta` tells whether leaving must
    // then ask.
    struct Caso {
        const char *nome;
        std::function<void(TF_AcertoDetalheItem &)> passo;
        bool pergunta;
    };
    const Caso casos[] = {
        {"nada digitado", [](TF_AcertoDetalheItem &) {}, false},
        {"Enter pelos campos",
         [&](TF_AcertoDetalheItem &j) {
             EXPECT_EQ(j.focusWidget(), j.DBEdit1);
             // Return moves the focus, so the receiver is looked up again for each key. The due
             // date may change on the way from 2 January 2027 to today plus 30, and still nothing
             // is asked: typing counts, not a difference in the fields.
             for (int i = 0; i < 3; ++i) QTest::keyClick(j.focusWidget(), Qt::Key_Return);
             EXPECT_EQ(j.focusWidget(), j.DBEdit4);
             // the form's exit ran: the due date counts again from today
             EXPECT_EQ(j.MainTable->fieldByName(S("DATA")).asDate(), hoje.addDays(30));
         },
         false},
        {"porcentagem digitada",
         [](TF_AcertoDetalheItem &j) {
             j.DBEdit3->setFocus();
             // Selecting everything first makes 25 replace the 50 instead of being added to it.
             j.DBEdit3->selectAll();
             QTest::keyClicks(j.DBEdit3, S("25"));
         },
         true},
        {"espécie escolhida",
         [](TF_AcertoDetalheItem &j) {
             j.DBLookupComboBox1->setFocus();
             // The Down key picks another species without opening the drop-down list, which counts
             // as input like typed text.
             QTest::keyClick(j.DBLookupComboBox1, Qt::Key_Down);
         },
         true},
    };
    // One script serves all the cases. An answer is added only where a question is due, so the
    // first two cases have none waiting.
    ScriptedDialogs dlg;
    naLista(2004, [&](TF_Acerto &l) {
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            for (const Caso &c : casos) {
                SCOPED_TRACE(c.nome);
                // Each case opens the same stored row, which works because no case saves anything.
                ASSERT_TRUE(d.Q_FormaPagamento.locate(S("ID_ACERTO_FORMA_PAGAMENTO"), 2));
                noItem(d.SpeedButton5, [&](TF_AcertoDetalheItem &j) {
                    EXPECT_EQ(j.MainTable->state(), db::DataSetState::Edit);
                    // the window has the keyboard, so leaving a field runs its exit
                    j.activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
                    c.passo(j);
                    // Answering No leaves the item without storing, which the comparison after it
                    // confirms.
                    if (c.pergunta) dlg.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
                    j.B_Sair->click();
                    EXPECT_FALSE(j.isVisible());
                });
                EXPECT_EQ(formas(3), guardado);
            }
        });
    });
    EXPECT_EQ(formas(3), guardado);
}

// A transfer purchase takes the company's transfer commitment whatever the
// days; with the unified chart a commitment that is no leaf ledger account of
// the company is refused before the post.
TEST_F(AcertoTest, TransferenciaEPlanoDeContasUnificado) {
    // Turns the demo order into a transfer purchase before the windows read it.
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET compra_transferencia = 1 WHERE id_ordem_compra_gado = 1008");
    naLista(1008, [&](TF_Acerto &l) {
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            noItem(d.SpeedButton1, [&](TF_AcertoDetalheItem &j) {
                db::Query &n = *j.MainTable;
                // Without the transfer, form 3 would bring the term commitment and form 1 the cash
                // one. Here all three forms must give the same account.
                for (int forma : {3, 5, 1}) {
                    n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(forma);
                    j.DBEdit1Exit();
                    EXPECT_EQ(n.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.09.001")) << forma;
                }
                ScriptedDialogs fecha;
                // Declining keeps the first half of the test from storing a row, so that the final
                // query finds only the one saved in the second half.
                fecha.expect(S("Deseja gravar o registro?"), ui::No);
                j.B_Sair->click();
            });
        });
    });
    tdb.admin("UPDATE valto.config_valto SET plano_contas_unificado = 1;"
              "INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, descricao) VALUES"
              " (2, '3.1.01.002', 'Compra de Gado a Prazo'), (2, '3.1.01', 'Compras'),"
              " (1, '3.1.01.003', 'Fretes');"
              "UPDATE valto_fis.conta_contabil SET conta_pai = '3.1.01' WHERE conta = '3.1.01.002';"
              "INSERT INTO valto_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro,"
              " id_grupo_empenho) VALUES ('3.1.01', 'Compras', 1, 1, 1)");
    naLista(2004, [&](TF_Acerto &l) {
        noDetalhe(l, [&](TF_AcertoDetalhe &d) {
            noItem(d.SpeedButton1, [&](TF_AcertoDetalheItem &j) {
                db::Query &n = *j.MainTable;
                EXPECT_EQ(j.Label7->text(), S("Conta Contábil"));
                n.fieldByName(S("CODIGO_FORMA_PAGAMENTO")).setValue(1);
                j.DBEdit1Exit();
                n.fieldByName(S("PERCENTAGEM")).setAsDecimal(D("10"));
                j.DBEdit3Exit();
                // The species is filled in so that the missing ledger account is the only thing
                // left to stop the save.
                n.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).setValue(1);
                // the cash commitment has no ledger account of company 2
                EXPECT_EQ(n.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.01.001"));
                {
                    ScriptedDialogs dlg;
                    dlg.expect(valto::empenho::kContaContabil);
                    // Saving reports a commitment without an account under its own message; the
                    // field's exit below uses another one.
                    EXPECT_FALSE(ui::guard([&] { j.B_GravaClick(); }));
                }
                EXPECT_EQ(n.state(), db::DataSetState::Insert);
                // a parent account is no leaf; another company's account does not count
                for (const char *c : {"3.1.01", "3.1.01.003"}) {
                    n.fieldByName(S("CODIGO_EMPENHO")).setValue(S(c));
                    ScriptedDialogs dlg;
                    dlg.expect(valto::empenho::kContaContabilInvalida);
                    EXPECT_FALSE(ui::guard([&] { j.DBEdit2Exit(); })) << c;
                }
                // the commitment search offers only the company's leaf accounts of the group
                test::whenModal([](QDialog *s) {
                    auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(s);
                    ASSERT_NE(p, nullptr);
                    ASSERT_EQ(p->Query->recordCount(), 1);
                    p->B_OK->click();
                });
                j.SpeedButton2->click();
                // The chosen account replaces the refused code in the row, which can then be saved
                // without leaving the dialog.
                EXPECT_EQ(n.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.01.002"));
                ScriptedDialogs nenhum;
                EXPECT_TRUE(ui::guard([&] { j.B_GravaClick(); }));
            });
        });
    });
    // Only the row saved here has a key from the sequence. Its value is 10% of 80571.00, that is
    // 8057.10.
    EXPECT_EQ(sql("SELECT codigo_empenho || ':' || round(valor, 2) FROM valto_pec.acerto_forma_pagamento"
                  " WHERE id_acerto_forma_pagamento >= 1000"),
              "3.1.01.002:8057.10");
}

// The order editor's settlement button stores a pending lot price, then shows
// the order's settlements.
TEST_F(AcertoTest, AbertoPeloEditorDaOrdem) {
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    db::Query lista{&database};
    db::UpdateSql atualiza;
    // The modify statement is only a comment, so applying a cached change to this joined list
    // writes nothing to the database.
    atualiza.modifySql = QStringList{QStringLiteral("/* */")};
    lista.setSql(QString::fromUtf8(kLista));
    lista.setCachedUpdates(true);
    lista.setUpdateObject(&atualiza);
    lista.open();
    // The editor is handed this query and opens the order on which it stands.
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1008));
    ordens::TF_OrdemCompraDetalhe editor;
    bool viu = false;
    // Armed before AlteraRegistro, which does not return until the editor has closed.
    test::whenModal([&](QDialog *) {
        ASSERT_NE(editor.Lotes, nullptr);
        editor.PageControl2->setCurrentWidget(editor.TabSheet12);
        QToolButton *b = editor.Lotes->btnAcerto;
        EXPECT_EQ(b->text(), S("Acerto"));
        // the closed settlement with its invoice opens the button by itself
        if (!b->isEnabled()) {
            ADD_FAILURE() << "settlement button disabled";
            // The editor has to be closed before giving up, or AlteraRegistro would not return.
            editor.B_Sair->click();
            return;
        }
        test::whenModal([&](QDialog *d) {
            QPointer<TF_Acerto> l = qobject_cast<TF_Acerto *>(d);
            ASSERT_NE(l, nullptr);
            // the list reads its rows once it has painted
            QTimer::singleShot(20, [&viu, l] {
                // The window may have closed before the timer fires; the guarded pointer, captured
                // by value, is then null.
                ASSERT_TRUE(l);
                EXPECT_EQ(l->FIdOrdemCompraGado, 1008);
                EXPECT_EQ(l->MainTable->recordCount(), 1);
                viu = true;
                l->B_Sair->click();
            });
        }, false);
        // Returns once the timer has closed the list, after which the editor can be left as well.
        b->click();
        editor.B_Sair->click();
    });
    ScriptedDialogs respostas;
    editor.AlteraRegistro(lista);
    // Checks inside the timer do not run if the list never appears, so the flag proves that they
    // were reached.
    EXPECT_TRUE(viu);
}
