// "Atualizar Fornecedor" says the supplier's register was updated only when a
// register row took the account.
#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/guard.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace valto;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

// Title 1 names a supplier the register does not hold.
class FornecedorSemCadastro : public test::JanelaInstrucao {
protected:
    // The title is changed before the base SetUp runs, so whatever that reads already names
    // supplier 9999.
    void SetUp() override {
        tdb.admin("UPDATE valto_fin.titulo_pagar SET codigo_fornecedor = 9999 WHERE sequencial_titulo_pagar = 1");
        JanelaInstrucao::SetUp();
    }
};

} // namespace

TEST_F(FornecedorSemCadastro, AtualizarSemLinhaDoFornecedorNaoDizQueAtualizou) {
    // Without this the test would prove nothing: an existing register row could take the account.
    ASSERT_EQ(admin("SELECT count(*) FROM valto_mat.fornecedor WHERE codigo_fornecedor = 9999"), "0");
    const QString pergunta = S("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente");
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::ScriptedDialogs dialogos;
    // Two identical rounds, one for the bank account and one for the PIX key: the question is
    // answered yes, then the failure notice must follow instead of a success message.
    dialogos.expect(pergunta, ui::Yes)
        .expect(S("Não foi possível atualizar os dados no cad. do forncedor!"))
        .expect(pergunta, ui::Yes)
        .expect(S("Não foi possível atualizar os dados no cad. do forncedor!"));
    // These steps are handed over before NovoRegistro is called below, because they work on the
    // window while it is open.
    test::whenModal([&](QDialog *) {
        banco(w, 341);
        escolhe(w, 341, "", "01");
        set("CODIGO_BANCO_FORNECEDOR", 1);
        set("CODIGO_AGENCIA_FORNECEDOR", S("0321"));
        set("CONTA_CORRENTE_FORNECEDOR", S("98765"));
        set("DIGITO_CONTA_FORNECEDOR", S("4"));
        // A false guard means the click ended in a refusal rather than running through.
        EXPECT_FALSE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        // the PIX key alike
        escolhe(w, 341, "", "45");
        set("TIPO_CHAVE", S("02"));
        set("CHAVE_PIX", S("pix@fazenda.com.br"));
        EXPECT_FALSE(ui::guard([&] { w.B_AtualizaCadFornClick(); }));
        // Neither refusal may close the row being edited; cancelling then drops the typed data.
        EXPECT_TRUE(linha().editing());
        linha().cancel();
    });
    w.NovoRegistro(linha());
    // The failed updates must not have created the supplier either.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_mat.fornecedor WHERE codigo_fornecedor = 9999"), "0");
}
