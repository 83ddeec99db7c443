// A utility code the instruction window refuses keeps the user in its field,
// and "Grava" never stores it, on every bank whose bills-and-taxes page takes
// one: the exit aborts and the focus stays.
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/dbcontrols.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using valto::ui::DBDateEdit;
using valto::ui::DBEdit;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// 82690000001507501792026122000000000000000000 is a good code; the check digit
// (the fourth) turned from 9 to 8.
const char *kDigitoErrado = "82680000001507501792026122000000000000000000";

class CampoRecusadoInstrucao : public test::JanelaInstrucao {
protected:
    void SetUp() override {
        tdb.admin("INSERT INTO valto_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico) VALUES"
                  " (33, 'SANTANDER', 'PAGFOR', 'R'), (41, 'BANRISUL', 'PAGFOR', 'R'), (237, 'BRADESCO', 'CNAB 240', 'R'),"
                  " (637, 'SOFISA', 'PAGFOR', 'R'), (756, 'SICOOB', 'PAGFOR', 'R')"
                  " ON CONFLICT (codigo_banco) DO UPDATE SET nome = excluded.nome, leiaute_pagfor = excluded.leiaute_pagfor,"
                  " remessa_pagamento_eletronico = excluded.remessa_pagamento_eletronico;");
        JanelaInstrucao::SetUp();
    }
    std::string gravadas() {
        return admin("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1");
    }
    static void ativa(QWidget &w) {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

} // namespace

// The case as it was met: Santander, mode "11", a code with a wrong digit, the
// due date typed next, "Grava".
TEST_F(CampoRecusadoInstrucao, SantanderCodigoRecusadoNaoEGravado) {
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        ativa(w);
        banco(w, 33);
        set("MODALIDADE_PAGAMENTO", S("11"));
        set("VALOR", QVariant::fromValue(Decimal(100)));
        w.ConfiguraCamposModalidade();
        auto *codigo = w.findChild<DBEdit *>(S("edtCodBarraSantanderCtaTriComCodigoBarra"));
        auto *vencimento = w.findChild<DBDateEdit *>(S("edtDataVencimentoSantanderCtaTriComCodigoBarra"));
        ASSERT_TRUE(codigo && vencimento);
        ASSERT_TRUE(codigo->isVisible());
        codigo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(codigo, S(kDigitoErrado));
        dialogos.expect(S("Atenção! Dígito Verificador não confere!"));
        QTest::keyClick(codigo, Qt::Key_Tab);
        EXPECT_TRUE(codigo->hasFocus());
        // a click into the due date does not get the user out either
        dialogos.expect(S("Atenção! Dígito Verificador não confere!"));
        vencimento->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(codigo->hasFocus());
        dialogos.expect(S("Atenção! Dígito Verificador não confere!"));
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(linha().editing());
        EXPECT_EQ(gravadas(), "0");
        linha().cancel();
    });
    w.NovoRegistro(linha());
    EXPECT_EQ(gravadas(), "0");
}

// The same rule on every bank whose bills-and-taxes page reads a code.
TEST_F(CampoRecusadoInstrucao, CodigoRecusadoMantemOFocoEmCadaBanco) {
    const struct {
        int banco;
        const char *codigo;
    } casos[] = {{33, "edtCodBarraSantanderCtaTriComCodigoBarra"}, {41, "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
                 {237, "edtCodBarraBradescoCtaTriComCodigoBarra"}, {637, "EdtCodBarraSofisaCtaTriComCodigoBarra"},
                 {756, "EdtCodBarraSicoobCtaTriComCodigoBarra"}};
    for (const auto &c : casos) {
        test::ScriptedDialogs dialogos;
        TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
        test::whenModal([&](QDialog *) {
            ativa(w);
            banco(w, c.banco);
            set("MODALIDADE_PAGAMENTO", S("11"));
            set("VALOR", QVariant::fromValue(Decimal(100)));
            w.ConfiguraCamposModalidade();
            auto *codigo = w.findChild<DBEdit *>(S(c.codigo));
            ASSERT_TRUE(codigo) << c.banco;
            ui::focusControl(codigo);
            ASSERT_TRUE(codigo->hasFocus()) << c.banco;
            QTest::keyClicks(codigo, S(kDigitoErrado));
            dialogos.expect(S("Dígito Verificador não confere!"));
            QTest::keyClick(codigo, Qt::Key_Tab);
            EXPECT_TRUE(codigo->hasFocus()) << c.banco;
            dialogos.expect(S("Dígito Verificador não confere!"));
            w.B_Grava->click();
            EXPECT_TRUE(w.isVisible()) << c.banco;
            EXPECT_EQ(gravadas(), "0") << c.banco;
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
}
