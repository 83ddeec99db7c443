// What the title editor's show opens and shuts beyond state and approval, on
// demo titles: an entry taxation's title locked, a contract's title without
// "&Novo", the emission caption of the billing method, and the beneficiary
// left to the payment instructions.

#include "editor_titulo_fixture.h"
#include "framework/dbcontrols.h"
#include "payables/titulo_pagar_detalhe.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
