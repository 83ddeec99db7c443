/*
 * Drives the title editor and its search windows much as a user would: it sets fields, presses F3
 * or a button, calls the exit handlers and reads fields and labels back. comEditor runs a scenario
 * on a new title and cancels it at the end. Because a modal window blocks its caller, a test
 * registers what to do in it with whenModal before the action that opens it. Message boxes go
 * through ScriptedDialogs, where a scenario states the text it expects, and guard reports whether
 * a handler ran through or was refused.
 */
#include "framework/dbcontrols.h"
#include "support/tecla_f3.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/pesquisas_titulo.h"
#include "payables/core/valores_titulo.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_detalhe_custo.h"
#include "platform/db/database.h"
#include "support/tecla_f3.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Each test gets its own fixture object, and with it a connection of the buyer working in company
// 1; admin() goes around that user to prepare or read rows.
class PesquisasTitulo : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings(test::kBuyer, test::kBuyerPassword));
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    // A new hand-entered title of supplier 101 in the open editor.
    void comEditor(std::function<void(TF_Titulo_Pagar_Detalhe &)> acao) {
        // dados is declared before the editor that is built on it, so the editor is destroyed
        // first.
        TituloPagarDados dados(database);
        // nullopt names no stored title, so the insert below makes the row the scenario works on.
        dados.abre(std::nullopt);
        db::Query &q = *dados.Q_TituloPagar;
        q.insert();
        q.fieldByName(S("CODIGO_FORNECEDOR")).setValue(101);
        q.fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).setValue(S("Agropecuária Três Lagoas Ltda"));
        TF_Titulo_Pagar_Detalhe e(dados);
        e.show();
        acao(e);
        // The row was given a supplier and may have been changed further, so it is cancelled
        // before the close; otherwise the editor could ask whether to save it, and no dialog is
        // scripted here.
        test::ScriptedDialogs nenhum;
        if (q.editing()) q.cancel();
        e.close();
    }
    static void f3(QWidget *campo) { test::teclaF3(campo); }
    // Reads the dataset field and not the control, so a test sees what a handler put into the row.
    static QString campo(TF_Titulo_Pagar_Detalhe &e, const char *nome) {
        return e.MainTable->fieldByName(S(nome)).asString();
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

} // namespace

TEST_F(PesquisasTitulo, BotoesEF3PreenchemOCampoENomes) {
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        test::ScriptedDialogs nenhum;
        // F3 in the supplier field: the word search, one row taken at once, then the exit
        test::whenModal([](QDialog *d) {
            // The cast also checks which search form was opened. ASSERT_NE leaves only this
            // lambda, not the test.
            auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(p, nullptr);
            p->ComboBox2->setCurrentText(S("Contendo"));
            p->Word_Search->setText(S("Aparecido"));
            p->B_Localiza()->click();
        });
        f3(e.DBEdit2);
        // The title started with supplier 101, so 102 and its document and name come from the
        // search.
        EXPECT_EQ(campo(e, "CODIGO_FORNECEDOR"), S("102"));
        EXPECT_EQ(campo(e, "CGC_FORNECEDOR"), S("123.456.789-09"));
        EXPECT_EQ(e.DBText4->text(), S("José Aparecido Moreira"));

        // the collection place among the user's companies
        test::whenModal([](QDialog *d) {
            auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(p, nullptr);
            p->ComboBox2->setCurrentText(S("Contendo"));
            p->Word_Search->setText(S("Araguaia"));
            p->B_Localiza()->click();
        });
        e.B_Local->click();
        EXPECT_EQ(campo(e, "CODIGO_EMPRESA_LOCAL"), S("2"));
        EXPECT_EQ(e.DBText16->text(), S("Frigorífico Serra do Boi S.A. - Filial Araguaia"));

        // the species of the user, by description, without a word search
        test::whenModal([](QDialog *d) {
            auto *p = qobject_cast<ui::TF_PesquisaGlobal *>(d);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->Panel1->isHidden());
            ASSERT_EQ(p->Query->recordCount(), 3);
            // Rows are found by the column's name in the search query, here Código, and not by the
            // title's field name.
            ASSERT_TRUE(p->Query->locate(S("Código"), S("TIT")));
            p->B_OK->click();
        });
        e.B_Especie->click();
        EXPECT_EQ(campo(e, "CODIGO_ESPECIE"), S("TIT"));
        EXPECT_EQ(e.DBText3->text(), S("Título Avulso"));

        // the carrier bank by the words of its name
        test::whenModal([](QDialog *d) {
            auto *p = qobject_cast<ui::TF_PesquisaGlobal *>(d);
            ASSERT_NE(p, nullptr);
            // The lower-case word finds Banco Bradesco S.A., so the search ignores case. Unlike in
            // the supplier's search, the single hit is confirmed with B_OK.
            p->Word_Search->setText(S("bradesco"));
            p->B_Pesquisa->click();
            ASSERT_EQ(p->Query->recordCount(), 1);
            p->B_OK->click();
        });
        f3(e.DBEdit10);
        EXPECT_EQ(campo(e, "CODIGO_BANCO"), S("237"));
        EXPECT_EQ(e.DBText6->text(), S("Banco Bradesco S.A."));

        // a cancelled search changes nothing
        test::whenModal([](QDialog *d) { d->reject(); });
        // reject closes the search without a choice, so the currency the new title started with,
        // 1, has to remain.
        e.b_indice->click();
        EXPECT_EQ(campo(e, "CODIGO_INDICE"), S("1"));
    });
}

TEST_F(PesquisasTitulo, MoedaMostraACotacaoDoDiaSoDeUmaTerceiraMoeda) {
    // The quotation text carries the database's day, so the expected date is read from there and
    // not from the fixed test clock.
    const QString hoje = QString::fromStdString(admin("SELECT to_char(sysdate(), 'DD/MM/YYYY')"));
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        struct Caso {
            QVariant moeda;
            bool mostra;
            const char *descricao;
        };
        // Only currency 3 shows the quotation; 1 and 2 hide it, while the description follows in
        // each case. Euro comes first, so the next case has to hide labels that were visible.
        const Caso casos[] = {{3, true, "Euro"}, {1, false, "Real"}, {2, false, "Dólar Americano"}};
        for (const Caso &c : casos) {
            test::ScriptedDialogs nenhum;
            q.fieldByName(S("CODIGO_INDICE")).setValue(c.moeda);
            // The exit handler is called directly, because setting the field from code moves no
            // focus.
            e.DBEdit4Exit();
            EXPECT_EQ(!e.Label45->isHidden(), c.mostra) << c.descricao;
            EXPECT_EQ(!e.DBText28->isHidden(), c.mostra) << c.descricao;
            EXPECT_EQ(e.DBText5->text(), S(c.descricao));
        }
        q.fieldByName(S("CODIGO_INDICE")).setValue(3);
        e.DBEdit4Exit();
        EXPECT_EQ(e.DBText28->text(), hoje + S(" - 5,900"));
        EXPECT_EQ(campo(e, "COTACAO_DIA"), hoje + S(" - 5,900"));
        {
            test::ScriptedDialogs dialogos;
            dialogos.expect(S("Moeda Inválida"));
            q.fieldByName(S("CODIGO_INDICE")).clear();
            // guard returns true: the handler shows this warning and still ends normally, unlike
            // the refused contracts in a later test, where guard returns false.
            EXPECT_TRUE(ui::guard([&] { e.DBEdit4Exit(); }));
            EXPECT_EQ(dialogos.shown().front().icon, ui::Icon::Warning);
        }
    });
}

TEST_F(PesquisasTitulo, ValorDeUmTituloNovoSegueACotacao) {
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        test::ScriptedDialogs nenhum;
        db::Query &q = *e.MainTable;
        q.fieldByName(S("CODIGO_INDICE")).setValue(2);
        q.fieldByName(S("JUROS_MULTA")).setAsDecimal(Decimal(2));
        q.fieldByName(S("VALOR")).setAsDecimal(Decimal(1000));
        // Leaving the value field derives the other amounts: 2 % of 1000 is a fine of 20, and at
        // 5.4 for currency 2 the title value is 5400. Total and open amount stay at 1000 in the
        // foreign currency.
        e.DBEdit7Exit();
        const auto d = [&](const char *c) { return q.fieldByName(S(c)).asDecimal(); };
        EXPECT_EQ(d("MULTA"), Decimal(20));   // the fine follows its percentage
        EXPECT_EQ(d("VALOR_TOTAL"), Decimal(1000));
        EXPECT_EQ(d("VALOR_TITULO"), Decimal(5400));
        EXPECT_EQ(d("VALOR_ATUALIZADO"), Decimal(5400));
        EXPECT_EQ(d("VALOR_ABERTO"), Decimal(1000));
        EXPECT_EQ(d("COTACAO_HOJE"), *Decimal::parse(QStringLiteral("5.4")));
        EXPECT_EQ(d("VALOR_CAMBIO"), *Decimal::parse(QStringLiteral("5.4")));
        EXPECT_EQ(e.DBText7->text(), S("5.400,00"));
    });
}

TEST_F(PesquisasTitulo, ContratoFavorecidoEOrdemDeVenda) {
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        EXPECT_TRUE(e.DBEdit18->isHidden());
        {
            test::ScriptedDialogs nenhum;
            // The origin is chosen by the caption of its button, so the click runs the group's own
            // handling as it does for a user.
            for (QAbstractButton *b : e.RG_Origem->findChildren<QAbstractButton *>())
                if (b->text() == S("Contratos")) b->click();
        }
        EXPECT_FALSE(e.DBEdit18->isHidden());
        EXPECT_FALSE(e.B_Contrato->isHidden());
        EXPECT_TRUE(e.dbdtDocumento->isHidden());

        // contracts of the supplier and contracts open to any supplier pass
        struct Caso {
            int contrato;
            bool aceito;
        };
        // guard is expected to answer false exactly when a refusal is scripted. Contracts 31 and
        // 33 pass, 32 and 34 do not, and the search below has to agree by listing two rows.
        for (const Caso &c : {Caso{31, true}, Caso{33, true}, Caso{32, false}, Caso{34, false}}) {
            test::ScriptedDialogs dialogos;
            if (!c.aceito) dialogos.expect(msg::kContratoFornecedor);
            q.fieldByName(S("ID_CONTRATO")).setValue(c.contrato);
            EXPECT_EQ(ui::guard([&] { e.DBEdit18Exit(); }), c.aceito) << c.contrato;
        }
        // the search lists the same contracts
        {
            test::ScriptedDialogs nenhum;
            test::whenModal([](QDialog *d) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->Query->recordCount(), 2);
                ASSERT_TRUE(p->Query->locate(S("Contrato"), 33));
                p->B_OK->click();
            });
            e.B_Contrato->click();
            EXPECT_EQ(campo(e, "ID_CONTRATO"), S("33"));
        }

        // the favoured party: an account of the supplier's entity, or refused and cleared
        {
            test::ScriptedDialogs nenhum;
            // The supplier is 101, yet 102 is accepted as the favoured party. The labels show
            // branch and account with their check digits, 1234-5 and 56789-0, while
            // CONTA_FAVORECIDO_CCE holds 56789 without one.
            q.fieldByName(S("CODIGO_FAVORECIDO")).setValue(102);
            e.edtFavorecidoExit();
            EXPECT_EQ(e.lblRazaoFavorecido->text(), S("José Aparecido Moreira"));
            EXPECT_EQ(e.lblCgcFavorecido->text(), S("123.456.789-09"));
            EXPECT_EQ(e.lblBancoFav->text(), S("1-Banco do Brasil S.A."));
            EXPECT_EQ(e.lblAgenciaFav->text(), S("1234-5"));
            EXPECT_EQ(e.lblContaFav->text(), S("56789-0"));
            EXPECT_EQ(e.lblCNPJ->text(), S("CPF"));
            EXPECT_EQ(campo(e, "CONTA_FAVORECIDO_CCE"), S("56789"));
        }
        {
            test::ScriptedDialogs dialogos;
            dialogos.expect(kFavorecidoInvalido);
            q.fieldByName(S("CODIGO_FAVORECIDO")).setValue(104);
            EXPECT_FALSE(ui::guard([&] { e.edtFavorecidoExit(); }));
            // The labels were filled by the step before, so finding them empty shows that the
            // refusal cleared them.
            EXPECT_TRUE(e.lblRazaoFavorecido->text().isEmpty());
            EXPECT_TRUE(e.lblBancoFav->text().isEmpty());
        }
        {
            test::ScriptedDialogs nenhum;
            // Zero is accepted without a message, which takes the refused party out of the row
            // before the next step.
            q.fieldByName(S("CODIGO_FAVORECIDO")).setValue(0);
            EXPECT_TRUE(ui::guard([&] { e.edtFavorecidoExit(); }));
            q.fieldByName(S("ID_ORDEM_VENDA")).setValue(9001);
            e.edtOrdemExpExit();
            EXPECT_EQ(e.lblOrdemVenda->text(), S("Exportação Carne Bovina - Lote 12"));
            q.fieldByName(S("ID_ORDEM_VENDA")).setValue(9002);
            // Order 9002 brings no message; it only empties the description left by 9001.
            e.edtOrdemExpExit();
            EXPECT_TRUE(e.lblOrdemVenda->text().isEmpty());
        }
        // without a supplier the favoured party's search does not open
        {
            test::ScriptedDialogs dialogos;
            dialogos.expect(kInformeFornecedor);
            q.fieldByName(S("CODIGO_FORNECEDOR")).clear();
            EXPECT_FALSE(ui::guard([&] { e.btnFavorecidoClick(); }));
        }
    });
}

// A new title holding only its defaults closes without the save question.
TEST_F(PesquisasTitulo, NovoTituloSoComPadroesFechaSemPergunta) {
    test::ScriptedDialogs nenhum;
    TituloPagarDados dados(database);
    dados.abre(std::nullopt);
    // Unlike in comEditor, no field is set after the insert, so closing has nothing to ask about.
    dados.Q_TituloPagar->insert();
    TF_Titulo_Pagar_Detalhe e(dados);
    e.show();
    e.close();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(dados.Q_TituloPagar->state(), db::DataSetState::Browse);
}

TEST_F(PesquisasTitulo, VencimentoETipoDeDesconto) {
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        {
            test::ScriptedDialogs dialogos;
            dialogos.expect(S("Atenção! Informe a data de vencimento! "));
            // The new title has no due date yet, and leaving the field empty is refused.
            EXPECT_FALSE(ui::guard([&] { e.DBDateEdit3Exit(); }));
        }
        {
            // a discount date after the due date is cleared
            test::ScriptedDialogs dialogos;
            dialogos.expect(kDataDescontoAposVencimento);
            q.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2026, 12, 20), QTime()));
            q.fieldByName(S("DATA_DESCONTO")).setValue(QDateTime(QDate(2026, 12, 22), QTime()));
            // The discount date of 22/12 lies after the due date of 20/12: it is cleared with a
            // message, but the handler still ends normally.
            EXPECT_TRUE(ui::guard([&] { e.DBDateEdit3Exit(); }));
            EXPECT_TRUE(q.fieldByName(S("DATA_DESCONTO")).isNull());
        }
        test::ScriptedDialogs nenhum;
        q.fieldByName(S("DATA_DESCONTO")).setValue(QDateTime(QDate(2026, 12, 18), QTime()));
        e.DBDateEdit3Exit();
        EXPECT_FALSE(q.fieldByName(S("DATA_DESCONTO")).isNull());
        // no discount: its date is cleared and locked; a discount drops the daily one
        e.DBComboBox1Exit();
        EXPECT_TRUE(q.fieldByName(S("DATA_DESCONTO")).isNull());
        EXPECT_FALSE(e.DBDateEdit4->isEnabled());
        // A discount of 5 unlocks the date again and sets the daily discount from 1 to zero, so
        // the two are not held together.
        q.fieldByName(S("DESCONTO")).setAsDecimal(Decimal(5));
        q.fieldByName(S("DESCONTO_DIARIO")).setAsDecimal(Decimal(1));
        e.DBComboBox1Exit();
        EXPECT_TRUE(e.DBDateEdit4->isEnabled());
        EXPECT_TRUE(q.fieldByName(S("DESCONTO_DIARIO")).asDecimal().isZero());
    });
}

// The cost row's commitment and cost object chosen by their searches: only
// what the user may use for the title's company is listed.
TEST_F(PesquisasTitulo, PesquisasDaLinhaDeCusto) {
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        test::ScriptedDialogs nenhum;
        e.MainTable->fieldByName(S("VALOR")).setAsDecimal(Decimal(100));
        e.MainTable->fieldByName(S("CODIGO_ESPECIE")).setValue(S("TIT"));
        // The modal steps are nested: this handler runs while the cost window is open, and each
        // search opened from there gets a handler of its own just before its button is clicked.
        test::whenModal([&](QDialog *) {
            auto *d = e.F_Titulo_Pagar_Detalhe_Custo;
            db::Query &c = *d->MainTable;
            test::whenModal([](QDialog *s) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal2 *>(s);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->Query->recordCount(), 3);
                ASSERT_TRUE(p->Query->locate(S("Código Empenho"), S("3.1.01.002")));
                p->B_OK->click();
            });
            d->b_empenho->click();
            EXPECT_EQ(c.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.01.002"));
            EXPECT_EQ(d->DBText2->text(), S("(3.1.01.002) Compra de Gado a Prazo"));
            test::whenModal([](QDialog *s) {
                auto *p = qobject_cast<ui::TF_PesquisaGlobal2 *>(s);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->Query->recordCount(), 1);
                p->B_OK->click();
            });
            d->b_objeto->click();
            EXPECT_EQ(c.fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger(), 20);
            EXPECT_EQ(d->DBText1->text(), S("Compras Araguaia"));
            // Cancelling before the close keeps the chosen row out of the table, which the count
            // of 0 below confirms.
            c.cancel();
            d->close();
        });
        EXPECT_TRUE(ui::guard([&] { e.b_adicionaClick(); }));
        EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " +
                        std::to_string(e.dados().chave())),
                  "0");
    });
}

// Both company fields take only a company the user may work in: another
// company, or none by that code, is refused with the focus back on the field
// and the name beside it as it was.
TEST_F(PesquisasTitulo, EmpresaNaoPermitidaNosDoisCamposDeEmpresa) {
    // Company 3 exists but the buyer has no right to it, whereas 99 in the cases below stands for
    // a code with no company.
    tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, uf) VALUES"
              " (3, 'Curtume Vale Verde Ltda', 'Vale Verde', '98.765.432/0001-98', 'GO')");
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        struct Campo {
            const char *coluna;
            QWidget *campo;
            QLabel *rotulo;
            void (TF_Titulo_Pagar_Detalhe::*saida)();
        };
        // The member pointer lets one loop run the exit handler that belongs to each field.
        const Campo campos[] = {{"CODIGO_EMPRESA", e.DBEdit20, e.DBText2, &TF_Titulo_Pagar_Detalhe::DBEdit20Exit},
                                {"CODIGO_EMPRESA_LOCAL", e.DBEdit13, e.DBText16, &TF_Titulo_Pagar_Detalhe::DBEdit13Exit}};
        // An accepted company comes first, so at each refusal the label holds a name that must
        // survive; 1 at the end shows that the field still takes a permitted code afterwards.
        const struct {
            int empresa;
            const char *nome;   // nullptr: refused
        } casos[] = {{2, "Frigorífico Serra do Boi S.A. - Filial Araguaia"},
                     {3, nullptr},
                     {99, nullptr},
                     {1, "Frigorífico Serra do Boi S.A."}};
        for (const Campo &c : campos) {
            for (const auto &caso : casos) {
                SCOPED_TRACE(std::string(c.coluna) + " " + std::to_string(caso.empresa));
                const QString antes = c.rotulo->text();
                test::ScriptedDialogs dialogos;
                if (!caso.nome) dialogos.expect(S("Empresa não permitida!"));
                // The focus starts on another control, so finding it on the company field after a
                // refusal proves that the handler moved it.
                e.DBEdit1->setFocus();
                q.fieldByName(S(c.coluna)).setValue(caso.empresa);
                EXPECT_EQ(ui::guard([&] { (e.*c.saida)(); }), caso.nome != nullptr);
                if (caso.nome) {
                    EXPECT_EQ(c.rotulo->text(), S(caso.nome));
                } else {
                    EXPECT_EQ(e.focusWidget(), c.campo);
                    EXPECT_EQ(c.rotulo->text(), antes);
                }
            }
        }
    });
}
