// Leaving the payment-instruction window opened with "Altera" on the demo's
// stored instructions: what the show step writes for the row's mode is no
// change of the user's; a field the user changes is.

#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"
#include "support/scripted_dialogs.h"

#include <QTest>

using namespace valto;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

// The demo's title 3: instruction 901 (Itaú, credit to an account) and 902
// (Bradesco, a PIX transfer).
class JanelaFechar : public test::JanelaInstrucao {
protected:
    void SetUp() override {
        JanelaInstrucao::SetUp();
        titulo().abre(3);
        instrucoes().abre();
    }
    std::string guardada(int id) {
        return admin("SELECT row_to_json(m)::text FROM valto_fin.titulo_pagar_modalidade m"
                     " WHERE id_titulo_pagar_modalidade = " + std::to_string(id));
    }
    // The shown, enabled edit of `campo` on the current bank's tab.
    static ui::DBEdit *edicaoDe(QWidget &w, const QString &campo) {
        for (ui::DBEdit *e : w.findChildren<ui::DBEdit *>())
            if (e->link()->fieldName().compare(campo, Qt::CaseInsensitive) == 0 && e->isVisible() && e->isEnabled() &&
                !e->isReadOnly())
                return e;
        return nullptr;
    }
};

} // namespace

TEST_F(JanelaFechar, AlteraESairSoPerguntaOQueFoiMudado) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::ScriptedDialogs dialogos;
    for (const int id : {901, 902}) {
        const std::string antes = guardada(id);
        for (const bool muda : {false, true}) {
            SCOPED_TRACE(std::to_string(id) + (muda ? " com um campo mudado" : " sem nada mudado"));
            ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), id));
            bool mostrou = false;
            test::whenModal([&](QDialog *d) {
                mostrou = true;
                EXPECT_EQ(linha().state(), db::DataSetState::Edit);
                if (muda) {
                    ui::DBEdit *nome = edicaoDe(w, S("RAZAO_SOCIAL_FAVORECIDO"));
                    ASSERT_NE(nome, nullptr);
                    nome->setFocus();
                    nome->end(false);
                    QTest::keyClicks(nome, S(" LTDA"));
                    dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
                }
                w.B_Sair->click();
                EXPECT_FALSE(d->isVisible());
            });
            w.AlteraRegistro(linha());
            EXPECT_TRUE(mostrou);
            EXPECT_EQ(guardada(id), antes);
            EXPECT_FALSE(linha().updatesPending());
        }
    }
}

// A save the database refuses keeps what was typed while the window stays in
// edit; leaving without saving then drops it, and the next instruction's save
// in the same window is not held up by it.
TEST_F(JanelaFechar, GravacaoRecusadaSaiSemGravarENaoPrendeAProxima) {
    tdb.admin("ALTER TABLE valto_fin.titulo_pagar_modalidade ADD CONSTRAINT recusa_teste"
          " CHECK (razao_social_favorecido NOT LIKE '%RECUSADO%') NOT VALID");
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::ScriptedDialogs dialogos;
    const std::string antes901 = guardada(901);

    ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 901));
    QString digitado;
    test::whenModal([&](QDialog *d) {
        ui::DBEdit *nome = edicaoDe(w, S("RAZAO_SOCIAL_FAVORECIDO"));
        ASSERT_NE(nome, nullptr);
        nome->setFocus();
        nome->end(false);
        QTest::keyClicks(nome, S(" RECUSADO"));
        digitado = nome->text();
        dialogos.expect(S("O valor informado no campo \"Razao Social Favorecido\" não é permitido."));
        w.B_Grava->click();
        // refused: still open, in edit, with what was typed
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(linha().state(), db::DataSetState::Edit);
        EXPECT_EQ(valor("RAZAO_SOCIAL_FAVORECIDO"), digitado);
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
        w.B_Sair->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.AlteraRegistro(linha());
    EXPECT_TRUE(digitado.endsWith(S(" RECUSADO")));
    EXPECT_EQ(guardada(901), antes901);
    EXPECT_FALSE(linha().updatesPending());
    ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 901));
    EXPECT_FALSE(valor("RAZAO_SOCIAL_FAVORECIDO").contains(S("RECUSADO")));

    // the other instruction saves in the same window
    ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), 902));
    test::whenModal([&](QDialog *d) {
        ui::DBEdit *nome = edicaoDe(w, S("RAZAO_SOCIAL_FAVORECIDO"));
        ASSERT_NE(nome, nullptr);
        nome->setFocus();
        nome->end(false);
        QTest::keyClicks(nome, S(" LTDA"));
        w.B_Grava->click();
        if (d->isVisible()) {
            ADD_FAILURE() << "save of 902 refused";
            dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            w.B_Sair->click();
        }
    });
    w.AlteraRegistro(linha());
    EXPECT_NE(guardada(902).find(" LTDA"), std::string::npos) << guardada(902);
    EXPECT_EQ(guardada(901), antes901);
    EXPECT_FALSE(linha().updatesPending());
}
