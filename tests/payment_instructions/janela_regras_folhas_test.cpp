// The handlers the bank sheets keep: the old Bradesco pages' defaults, the
// FGTS boxes, the choice items the layout enables, Santander's remark of the
// title, Safra's occurrence and document type, the GPS codes' kinds.

#include "../framework/modal.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "janela_instrucao.h"
#include "support/scripted_dialogs.h"

#include <QStandardItemModel>
#include <QTabWidget>

using namespace valto;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class JanelaRegrasFolhas : public test::JanelaInstrucao {
protected:
    // A miss is reported with the control's name but null is still returned, since GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value. A caller that goes on to
    // use the control after a possible miss asserts the pointer itself.
    template <class T> static T *de(TF_Titulo_Pagar_Detalhe_Modalidade &w, const char *nome) {
        T *t = w.findChild<T *>(S(nome));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
    // The item is found by the value stored with it, not by its caption. The value has to be in
    // the list: findData gives -1 for an unknown one, and the model has no item there to ask.
    static bool itemHabilitado(QComboBox *c, const char *valor) {
        auto *m = qobject_cast<QStandardItemModel *>(c->model());
        return m->item(c->findData(S(valor)))->isEnabled();
    }
};

} // namespace

TEST_F(JanelaRegrasFolhas, BradescoAntigoPaginasDocDdaEChequeOp) {
    tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'PAGFOR' WHERE codigo_banco = 237");
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    // The checks are registered before NovoRegistro is called, because they run while its dialog
    // is open; NovoRegistro comes last in the test for that reason.
    test::whenModal([&](QDialog *) {
        banco(w, 237);
        // Cheque OP: the instruction is the row's own; a credit empties it again
        escolhe(w, 237, "", "02");
        auto *instrucao = de<ui::DBEdit>(w, "Edit1");
        EXPECT_EQ(instrucao->link()->fieldName(), S("INSTRUCAO"));
        set("INSTRUCAO", S("PAGAR NO CAIXA"));
        escolhe(w, 237, "", "01");
        // The column has to be null, not merely blank text.
        EXPECT_TRUE(linha().fieldByName(S("INSTRUCAO")).isNull());

        escolhe(w, 237, "", "03");
        // the kind of DOC/TED chooses the purposes offered
        const struct {
            // quinze is true where the group of fifteen purposes is the one to show, and false
            // where it is the group of two.
            const char *tipo;
            bool quinze;
        } grupos[] = {{"C", true}, {"D", false}};
        for (const auto &g : grupos) {
            set("CAMPO_LIVRE", S(g.tipo));
            // Writing the field from code is not a user's choice, so the signal that runs the
            // handler is sent by hand, with the index the control already has.
            emit w.AdrockRadioGroup2->activated(w.AdrockRadioGroup2->currentIndex());
            // isHidden looks only at the widget's own flag, so the answer does not depend on
            // whether the page around it is showing.
            EXPECT_EQ(!w.AdrockRadioGroup3->isHidden(), g.quinze) << g.tipo;
            EXPECT_EQ(!w.AdrockRadioGroup4->isHidden(), !g.quinze) << g.tipo;
        }
        // Both lists are counted after the loop, when "D" has hidden the group of fifteen: hiding
        // a group does not empty it.
        EXPECT_EQ(w.AdrockRadioGroup3->count(), 15);
        EXPECT_EQ(w.AdrockRadioGroup4->count(), 2);
        // leaving the kind fills purpose 1
        set("FINALIDADE_DOC", QVariant());
        // The exit handler is called directly, without moving the focus. The purpose was emptied
        // just before, so the "1" read next can only come from this call.
        w.AdrockRadioGroup2Exit();
        EXPECT_EQ(valor("FINALIDADE_DOC"), S("1"));
        // leaving the purposes turns the credit page's account type into the DOC's
        const struct {
            // An empty antes stands for a null column. Both "1" and "2" end as "01", so the old
            // digit is not simply padded, while the two-digit "11" and "03" pass through
            // unchanged.
            const char *antes, *depois;
        } contas[] = {{"1", "01"}, {"2", "01"}, {"", "01"}, {"11", "11"}, {"03", "03"}};
        for (const auto &c : contas) {
            set("TIPO_CONTA", *c.antes ? QVariant(S(c.antes)) : QVariant());
            // The handler belongs to the purposes but the column it changes is the account type,
            // so the test reads TIPO_CONTA and not the purpose.
            w.AdrockRadioGroup3Exit();
            EXPECT_EQ(valor("TIPO_CONTA"), S(c.depois)) << c.antes;
        }
        // leaving the time fills "C" only for a kind that is neither "C" nor "D"
        const struct {
            const char *antes, *depois;
        } tipos[] = {{"", "C"}, {"X", "C"}, {"D", "D"}, {"C", "C"}};
        for (const auto &t : tipos) {
            set("CAMPO_LIVRE", *t.antes ? QVariant(S(t.antes)) : QVariant());
            // Here too the handler writes a column other than its own control's: leaving the time
            // settles CAMPO_LIVRE, the kind of DOC/TED.
            w.AdrockDBDateTimeEdit4Exit();
            EXPECT_EQ(valor("CAMPO_LIVRE"), S(t.depois)) << t.antes;
        }
        // DDA: leaving the account type gives the document type its default
        escolhe(w, 237, "", "30");
        set("TIPO_DOCUMENTO", QVariant());
        // The document type is emptied after the mode is chosen, so a value filled in by the
        // choice of mode cannot pass for the default given on exit.
        w.cxDBRadioGroup10Exit();
        EXPECT_EQ(valor("TIPO_DOCUMENTO"), S("01"));
        // The new row is dropped, so the values set above are not stored.
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

TEST_F(JanelaRegrasFolhas, CaixaDeFgtsDaNovaLinhaIdentificaPorCpfEMostraOFgts) {
    tdb.admin("UPDATE valto_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237");
    const struct {
        int banco;
        const char *modo, *caixa, *painel;
    } casos[] = {{1, "11", "ckPagFGTSBB", "pnlFGTSBB"},
                 {356, "11", "ckPagFGTSReal", "pnlFGTSReal"},
                 {756, "11", "CkBPgtoFGTSSicoob", "pnlFGTSContasSicoob"},
                 {637, "11", "cxDBCheckBox1", "pnlFGTSContasSofisa"},
                 {41, "11", "cxDBCheckBox2", "pnlFGTSContasBanrisul"}};
    // Each bank gets its own window and its own new row, so a box ticked for one bank cannot carry
    // over to the next.
    for (const auto &c : casos) {
        test::ScriptedDialogs dialogos;
        TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
        test::whenModal([&](QDialog *d) {
            banco(w, c.banco);
            escolhe(w, c.banco, "", c.modo);
            auto *caixa = de<ui::DBCheckBox>(w, c.caixa);
            ASSERT_TRUE(caixa);
            // isVisibleTo asks whether the box would show with the dialog, which also fails when a
            // page or panel between them is hidden.
            ASSERT_TRUE(caixa->isVisibleTo(d)) << c.caixa;
            set("TIPO_CONTRIBUINTE", S("1"));
            // The contributor type starts at "1", so the "2" expected below shows that the click
            // changed it and that it was not there already.
            caixa->click();
            EXPECT_EQ(valor("PAGAMENTO_FGTS"), S("1")) << c.caixa;
            EXPECT_EQ(valor("TIPO_CONTRIBUINTE"), S("2")) << c.caixa;
            QWidget *painel = w.controle(S(c.painel));
            ASSERT_NE(painel, nullptr) << c.painel;
            EXPECT_FALSE(painel->isHidden()) << c.painel;
            // A panel that is not hidden can still sit on a hidden sheet, so the sheet is checked
            // too. It is taken to be the panel's direct parent; a container put between them would
            // break this check.
            EXPECT_TRUE(w.folhaVisivel(painel->parentWidget())) << c.painel;
            caixa->click();
            // Unticking stores "0" and does not return the column to null.
            EXPECT_EQ(valor("PAGAMENTO_FGTS"), S("0")) << c.caixa;
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
}

TEST_F(JanelaRegrasFolhas, ItensDasEscolhasSeguemOModo) {
    // Most cases come in pairs that turn the same item around: Itaú's "22" is enabled in mode 16
    // and disabled in 01, while "10" does the opposite.
    const struct {
        int banco;
        const char *modo, *escolha, *valor;
        bool habilitado;
    } casos[] = {
        {341, "16", "rgTipoServicoItau", "22", true},   {341, "16", "rgTipoServicoItau", "10", false},
        {341, "01", "rgTipoServicoItau", "10", true},   {341, "01", "rgTipoServicoItau", "22", false},
        {409, "01", "rgCamaraCompensacaoUnb", "8", true}, {409, "02", "rgCamaraCompensacaoUnb", "8", false},
        {409, "04", "rgTipoServicoUnb", "7", true},     {409, "01", "rgTipoServicoUnb", "7", false},
        {1, "05", "rgTipoServicoBB", "20", false},      {1, "01", "rgTipoServicoBB", "20", true},
    };
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        // All cases share one window, so a choice of mode must enable items again as well as
        // disable them: "20" of rgTipoServicoBB is disabled by mode 05 and must be back for mode
        // 01 right after.
        for (const auto &c : casos) {
            banco(w, c.banco);
            escolhe(w, c.banco, "", c.modo);
            auto *e = de<QComboBox>(w, c.escolha);
            ASSERT_TRUE(e);
            EXPECT_EQ(itemHabilitado(e, c.valor), c.habilitado) << c.escolha << " " << c.modo << " " << c.valor;
        }
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

TEST_F(JanelaRegrasFolhas, ObservacaoDoSantanderEADoTituloSoLeitura) {
    // The title is put in edit and the remark is not posted, so the sheet has to show the title's
    // value as it stands in memory, not the stored one.
    titulo().Q_TituloPagar->edit();
    titulo().Q_TituloPagar->fieldByName(S("OBSERVACAO_PAGFOR")).setValue(S("PAGAR SOMENTE APOS CONFERENCIA"));
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *d) {
        banco(w, 33);
        escolhe(w, 33, "", "03");
        auto *obs = de<ui::DBMemo>(w, "edtObservacaoPagFor");
        ASSERT_TRUE(obs);
        EXPECT_TRUE(obs->isVisibleTo(d));
        EXPECT_TRUE(obs->isReadOnly());
        EXPECT_EQ(obs->toPlainText(), S("PAGAR SOMENTE APOS CONFERENCIA"));
        linha().cancel();
    });
    w.NovoRegistro(linha());
    // The edit stayed open for as long as the window did; cancelling it takes the remark off the
    // title again.
    titulo().Q_TituloPagar->cancel();
}

TEST_F(JanelaRegrasFolhas, SafraGravaOcorrenciaETipoDeDocumentoEscolhidos) {
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    test::whenModal([&](QDialog *) {
        banco(w, 422);
        escolhe(w, 422, "", "TED");
        // Choosing TED fills "01" and "OUT". The test then picks "05" and "DUP", which differ from
        // both, so a default written back during the save would show in the final query.
        EXPECT_EQ(valor("INDICATIVO_FORMA_PAGAMENTO"), S("01"));
        EXPECT_EQ(valor("TIPO_DOCUMENTO"), S("OUT"));
        for (const auto &[nome, v] : {std::pair{"rgSafraCodigoOcorrencia", "05"}, std::pair{"rgSafraTipoDocumento", "DUP"}}) {
            auto *e = de<ui::DBComboBox>(w, nome);
            ASSERT_TRUE(e);
            const int i = e->findData(S(v));
            ASSERT_GE(i, 0) << nome;
            e->setCurrentIndex(i);
            // setCurrentIndex only moves the selection; activated is what Qt sends for a user's
            // choice, so it is sent here for the choice to reach the row.
            emit e->activated(i);
        }
        set("VALOR", QVariant::fromValue(Decimal(100)));
        set("RAZAO_SOCIAL_FAVORECIDO", S("PECUARIA BOA VISTA"));
        set("TIPO_PESSOA_FAVORECIDO", S("F"));
        set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
        // saved from the choice just made, as the user does (a new layout pass would reset a new row)
        ui::focusControl(w.controle(S("rgSafraTipoDocumento")));
        EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); }));
    });
    w.NovoRegistro(linha());
    // The highest id of title 1 is the row just saved. Joining with || gives null if either column
    // is null, so both must be filled for the text to match.
    EXPECT_EQ(admin("SELECT indicativo_forma_pagamento || '/' || tipo_documento FROM valto_fin.titulo_pagar_modalidade"
                    " WHERE sequencial_titulo_pagar = 1 ORDER BY id_titulo_pagar_modalidade DESC LIMIT 1"),
              "05/DUP");
}

// The window is built but never opened: only the text of its search is needed, and it is run as a
// subquery. That text must stay a single SELECT, and its quoted column names must keep matching
// the ones used here.
TEST_F(JanelaRegrasFolhas, CodigosGpsDaPesquisaTrazemOTipoDaTabela) {
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    const std::pair<const char *, const char *> casos[] = {{"2208", "6"}, {"4006", "1"}, {"6009", "2"},
                                                           {"1007", "7"}, {"4200", "9"}, {"9008", "8"}};
    for (const auto &[codigo, tipo] : casos)
        EXPECT_EQ(database
                      .scalar(S("SELECT \"Tipo documento\" FROM (") + w.SQL_TipoDocUnb +
                                  S(") G WHERE \"Código\" = :codigo"),
                              db::Params{{S("codigo"), S(codigo)}})
                      .toString(),
                  S(tipo))
            << codigo;
}

// Sofisa's and Banrisul's bills layout choices keep their item from one showing
// to the next; the other banks' start again at "Código de Barra".
TEST_F(JanelaRegrasFolhas, EscolhasDeLeiauteEntreExibicoes) {
    // The number is the item expected at the second showing: 1 where the choice is kept, 0 where
    // it starts again.
    const std::pair<const char *, int> escolhas[] = {{"RdGTipoLayoutTributosSofisa", 1},
                                                     {"RdGTipoLayoutTributosBanrisul", 1},
                                                     {"RdGTipoLayoutTributosSicoob", 0},
                                                     {"rgTipoLayoutSantanderCtaTriComCodigoBarra", 0},
                                                     {"rgTipoLayoutBradescoCtaTriComCodigoBarra", 0}};
    test::ScriptedDialogs dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(instrucoes());
    // The same window is shown twice; a new one for each showing could not tell a kept choice from
    // a reset one.
    for (int exibicao = 0; exibicao < 2; ++exibicao) {
        test::whenModal([&](QDialog *) {
            for (const auto &[nome, depois] : escolhas) {
                auto *c = de<QComboBox>(w, nome);
                ASSERT_TRUE(c);
                // The first showing moves every choice to item 1, away from the first item, so a 0
                // at the second showing can only come from a reset.
                if (exibicao == 0) c->setCurrentIndex(1);
                else EXPECT_EQ(c->currentIndex(), depois) << nome;
            }
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
}
