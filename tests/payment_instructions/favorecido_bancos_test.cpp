// The beneficiary at the top of each bank's tab, on the demo's instruction 901
// (a company with its CNPJ) opened for a change: the person type follows the
// document on leaving the name, and Safra's top rows sit as close together as
// the other banks' do when no sheet of a mode shows below them.
#include "../framework/modal.h"
#include "framework/dbcontrols.h"
#include "payables/core/titulo_pagar.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/core/regras_modalidade.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace valto;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class FavorecidoBancos : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
        dados = std::make_unique<titulos::TituloPagarDados>(database);
        dados->abre(3);
        instrucoes = std::make_unique<modalidades::InstrucoesTitulo>(*dados);
        instrucoes->abre();
        ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 901));
    }
    db::Query &linha() { return *instrucoes->Q_Titulo_Modalidade; }

    // Runs `passo` in the window opened for a change of instruction 901.
    void naInstrucao(const std::function<void(TF_Titulo_Pagar_Detalhe_Modalidade &, QDialog *)> &passo) {
        TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoes);
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            abriu = true;
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            passo(w, d);
            if (linha().editing()) linha().cancel();
        });
        w.AlteraRegistro(linha());
        EXPECT_TRUE(abriu);
    }
    // The paying bank typed and left.
    static void banco(TF_Titulo_Pagar_Detalhe_Modalidade &w, db::Query &l, int codigo) {
        l.fieldByName(S("CODIGO_BANCO_MODALIDADE")).setValue(codigo);
        w.DBEdit2Exit();
        QApplication::processEvents();
    }
    // The shown control of the window bound to `campo`.
    template <typename T> static T *ligado(QWidget *w, const char *campo) {
        for (T *c : w->findChildren<T *>())
            if (c->isVisible() && c->link() && c->link()->fieldName().compare(S(campo), Qt::CaseInsensitive) == 0)
                return c;
        return nullptr;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    std::unique_ptr<titulos::TituloPagarDados> dados;
    std::unique_ptr<modalidades::InstrucoesTitulo> instrucoes;
};

} // namespace

TEST(TipoPessoaDoDocumento, PeloNumeroDeDigitos) {
    const std::pair<const char *, const char *> casos[] = {
        {"11.222.333/0001-81", "J"}, {"11222333000181", "J"}, {"529.982.247-25", "F"},
        {"52998224725", "F"},        {"", "F"},               {"1122233300018", "F"}};
    for (const auto &[documento, tipo] : casos)
        EXPECT_EQ(modalidades::tipoPessoaDoDocumento(S(documento)).toStdString(), tipo) << documento;
}

// Every bank whose name edit sets the person type on leaving it keeps a
// company's "Jurídica" beside its CNPJ, as the banks without that step show
// it; an individual's CPF gives "Física".
TEST_F(FavorecidoBancos, TipoPessoaSegueODocumentoAoSairDoNome) {
    naInstrucao([&](TF_Titulo_Pagar_Detalhe_Modalidade &w, QDialog *d) {
        for (int codigo : {422, 637, 41, 399, 237, 1, 341}) {
            SCOPED_TRACE(codigo);
            banco(w, linha(), codigo);
            for (const char *documento : {"11.222.333/0001-81", "529.982.247-25"}) {
                SCOPED_TRACE(documento);
                const bool empresa = QString::fromLatin1(documento).size() == 18;
                linha().fieldByName(S("CNPJ_CPF_FAVORECIDO")).setValue(S(documento));
                linha().fieldByName(S("TIPO_PESSOA_FAVORECIDO")).setValue(empresa ? S("J") : S("F"));
                auto *nome = ligado<ui::DBEdit>(d, "RAZAO_SOCIAL_FAVORECIDO");
                auto *documentoEdit = ligado<ui::DBEdit>(d, "CNPJ_CPF_FAVORECIDO");
                auto *tipo = ligado<ui::DBComboBox>(d, "TIPO_PESSOA_FAVORECIDO");
                ASSERT_NE(nome, nullptr);
                ASSERT_NE(documentoEdit, nullptr);
                ASSERT_NE(tipo, nullptr);
                EXPECT_FALSE(nome->text().isEmpty());
                // the user passes through the name on the way to the document
                nome->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                documentoEdit->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                EXPECT_EQ(linha().fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString().toStdString(), empresa ? "J" : "F");
                EXPECT_EQ(tipo->currentText().toStdString(), empresa ? "Jurídica" : "Física");
            }
        }
    });
}

// A stored instruction whose type disagrees with its CNPJ shows "Jurídica"
// once opened for a change, and is saved so.
TEST_F(FavorecidoBancos, InstrucaoGravadaComoFisicaAoLadoDoCnpjAbreJuridica) {
    tdb.admin("UPDATE valto_fin.titulo_pagar_modalidade SET tipo_pessoa_favorecido = 'F',"
              " cnpj_cpf_favorecido = '11.222.333/0001-81' WHERE id_titulo_pagar_modalidade = 901");
    instrucoes->abre();
    ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 901));
    EXPECT_EQ(linha().fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString(), S("F")); // only shown: as stored
    naInstrucao([&](TF_Titulo_Pagar_Detalhe_Modalidade &, QDialog *d) {
        EXPECT_EQ(linha().fieldByName(S("TIPO_PESSOA_FAVORECIDO")).asString(), S("J"));
        auto *tipo = ligado<ui::DBComboBox>(d, "TIPO_PESSOA_FAVORECIDO");
        ASSERT_NE(tipo, nullptr);
        EXPECT_EQ(tipo->currentText(), S("Jurídica"));
    });
}

// Safra with no sheet of a mode showing: its four top rows are as compact as
// Sofisa's (the same form), and each field starts beside its caption.
TEST_F(FavorecidoBancos, SafraTopoCompactoComoOsOutrosBancos) {
    naInstrucao([&](TF_Titulo_Pagar_Detalhe_Modalidade &w, QDialog *d) {
        const char *rotulos[] = {"Forma de Lançamento", "Favorecido", "Tipo Pessoa", "CNPJ/CPF"};
        // the top rows of the tab shown: caption and field, each in the window's coordinates
        const auto topo = [&](QWidget *aba) {
            QList<std::pair<QRect, QRect>> linhas;
            for (const char *r : rotulos) {
                QLabel *rotulo = nullptr;
                for (QLabel *l : aba->findChildren<QLabel *>())
                    if (l->isVisible() && l->text() == S(r)) rotulo = l;
                if (!rotulo) {
                    ADD_FAILURE() << r;
                    continue;
                }
                QWidget *campo = rotulo->buddy();
                if (!campo) {
                    // the field is the control beside the caption on its row
                    for (QWidget *c : rotulo->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                        if (c != rotulo && c->isVisible() && !qobject_cast<QLabel *>(c) &&
                            std::abs(c->geometry().center().y() - rotulo->geometry().center().y()) < 4)
                            campo = c;
                }
                if (!campo) {
                    ADD_FAILURE() << "sem campo: " << r;
                    continue;
                }
                linhas << std::pair{QRect(rotulo->mapTo(d, QPoint(0, 0)), rotulo->size()),
                                    QRect(campo->mapTo(d, QPoint(0, 0)), campo->size())};
            }
            return linhas;
        };
        banco(w, linha(), 637);
        const auto sofisa = topo(w.tabSofisa);
        banco(w, linha(), 422);
        ASSERT_TRUE(w.abaVisivel(w.tabSafra));
        const auto safra = topo(w.tabSafra);
        ASSERT_EQ(safra.size(), 4);
        ASSERT_EQ(sofisa.size(), 4);
        EXPECT_LE(safra.last().first.bottom() - safra.first().first.top(),
                  sofisa.last().first.bottom() - sofisa.first().first.top() + 2);
        for (const auto &[rotulo, campo] : safra) {
            const QLabel *l = nullptr;
            for (QLabel *c : d->findChildren<QLabel *>())
                if (c->isVisible() && QRect(c->mapTo(d, QPoint(0, 0)), c->size()) == rotulo) l = c;
            ASSERT_NE(l, nullptr);
            SCOPED_TRACE(l->text().toStdString());
            const int fimTexto = rotulo.left() + l->fontMetrics().horizontalAdvance(l->text());
            EXPECT_GT(campo.left(), fimTexto);
            EXPECT_LE(campo.left() - fimTexto, 24);
        }
    });
}

// HSBC's tab top holds the value and the person type beside the beneficiary,
// the credit sheet the stored bank's name;
// its credit sheet offers the account type, the clearing house and the whole
// purpose list, and leaving the document or the account type gives an empty
// purpose the suppliers' payment.
TEST_F(FavorecidoBancos, HsbcTopoEFolhaDeCreditoCompletos) {
    naInstrucao([&](TF_Titulo_Pagar_Detalhe_Modalidade &w, QDialog *d) {
        banco(w, linha(), 399);
        EXPECT_NE(ligado<ui::DBEdit>(d, "VALOR"), nullptr);
        EXPECT_NE(ligado<ui::DBComboBox>(d, "TIPO_PESSOA_FAVORECIDO"), nullptr);
        auto *aba = d->findChild<QWidget *>(S("TabHSBC"));
        ASSERT_NE(aba, nullptr);
        // the stored credit bank's name shows with the row, before any exit ran
        auto *nomeBanco = aba->findChild<QLabel *>(S("DBText3"));
        ASSERT_NE(nomeBanco, nullptr);
        EXPECT_FALSE(nomeBanco->text().isEmpty());
        EXPECT_EQ(nomeBanco->text(), linha().fieldByName(S("BANCO_CREDITO")).asString());
        auto *finalidade = aba->findChild<ui::DBComboBox *>(S("AdrockDBRadioGroup12"));
        auto *tipoConta = aba->findChild<ui::DBComboBox *>(S("AdrockDBRadioGroup6"));
        auto *camara = aba->findChild<ui::DBComboBox *>(S("AdrockDBRadioGroup16"));
        ASSERT_TRUE(finalidade && tipoConta && camara);
        EXPECT_EQ(finalidade->count(), 19);
        EXPECT_EQ(tipoConta->count(), 2);
        EXPECT_EQ(camara->itemData(1).toString(), S("018"));
        // a chosen purpose is what the row keeps
        const int dividendos = finalidade->findData(S("10"));
        ASSERT_GE(dividendos, 0);
        finalidade->setCurrentIndex(dividendos);
        Q_EMIT finalidade->activated(dividendos);
        EXPECT_EQ(linha().fieldByName(S("FINALIDADE_DOC")).asString(), S("10"));
        // an empty one is the suppliers' payment once the document is left
        linha().fieldByName(S("FINALIDADE_DOC")).setValue(QVariant());
        auto *documento = aba->findChild<ui::DBEdit *>(S("DBEdit5"));
        auto *valor = ligado<ui::DBEdit>(d, "VALOR");
        ASSERT_TRUE(documento && valor);
        const auto passaPeloDocumento = [&] {
            documento->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            valor->setFocus(Qt::BacktabFocusReason);
            QApplication::processEvents();
        };
        passaPeloDocumento();
        EXPECT_EQ(linha().fieldByName(S("FINALIDADE_DOC")).asString(), S("20"));
        finalidade->setCurrentIndex(dividendos);
        Q_EMIT finalidade->activated(dividendos);
        passaPeloDocumento();
        EXPECT_EQ(linha().fieldByName(S("FINALIDADE_DOC")).asString(), S("10"));
    });
}
