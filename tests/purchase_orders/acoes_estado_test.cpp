/*
 * Tabulates which order actions each screen offers and which it refuses. Two tables drive
 * botoesEstado, one for the enabled flags and one for the action, image and hint of the buttons; a
 * third drives recusaAcaoEstado, which decides again when an action is about to run. The last test
 * maps situation codes to the enum and back. The inputs are plain values, so no database or window
 * takes part, and a new rule is covered by adding a row.
 */
#include "purchase_orders/core/acoes_estado.h"

#include <gtest/gtest.h>

using namespace valto::ordens;

namespace {

// The values are positional: podeAlterar, aprovador, cancelarOrdem. Reordering the fields of
// DireitosUsuario would change what these constants mean without a compile error.
const DireitosUsuario kTodos{true, true, true};
const DireitosUsuario kSemCancelar{true, true, false};
const DireitosUsuario kSemAprovar{true, false, true};
const DireitosUsuario kSoAlterar{true, false, false};
// Holds the approval and cancelling rights but may not alter, which shows that those two rights
// enable nothing by themselves.
const DireitosUsuario kSomenteLeitura{false, true, true};

// Enabled buttons as five flags: close, cancel, calculate, approve, modify.
std::string habilitados(const BotoesEstado &b) {
    // One string for all five buttons lets a failed row show the whole pattern: 01010 means that
    // only cancel and approve are enabled.
    std::string s;
    for (const BotaoEstado *x : {&b.fechar, &b.cancelar, &b.calcular, &b.aprovar, &b.modificar})
        s += x->habilitado ? '1' : '0';
    return s;
}

// One row of the matrix: the inputs of botoesEstado and the flags expected from them, in the order
// habilitados writes them.
struct CasoMatriz {
    Tela tela;
    const char *situacao;
    // Matters only in the editor and only above zero: for a closed order 7 turns 11010 into 01010,
    // while 0 and -1 leave the close button enabled.
    qlonglong idModificaOc;
    bool aprovacao;
    DireitosUsuario direitos;
    const char *esperado;
};

} // namespace

// Unknown and empty codes enable nothing, but blanks round a code are ignored, so " PE " gives
// 11000 just as "PE" does. The screens differ for the same order: with all rights a closed one
// gives 10010 in the list and 11010 in the editor, an approved one 00010 and 01011. The calculate
// flag is 0 in every row.
TEST(AcoesEstado, MatrizDeBotoes) {
    const Tela L = Tela::Lista, E = Tela::Editor;
    const CasoMatriz casos[] = {
        // the list
        {L, "PE", 0, true, kTodos, "11000"},
        {L, "PE", 0, true, kSemCancelar, "10000"}, // cancelling needs the right in every situation
        {L, "FE", 0, true, kTodos, "10010"},
        {L, "FE", 0, true, kSemAprovar, "10000"},
        {L, "FE", 0, false, kTodos, "10000"},       // approval not in use
        {L, "FE", 5, true, kTodos, "10010"},        // the list does not look at modifications
        {L, "CA", 0, true, kTodos, "01000"},
        {L, "CA", 0, true, kSemCancelar, "00000"},  // undoing a cancellation needs it too
        {L, "AC", 0, true, kTodos, "00000"},
        {L, "AP", 0, true, kTodos, "00010"},
        {L, "AP", 0, true, kSemAprovar, "00000"},
        {L, "RE", 0, true, kTodos, "00000"},
        {L, "XX", 0, true, kTodos, "00000"},
        {L, "", 0, true, kTodos, "00000"},
        {L, " PE ", 0, true, kTodos, "11000"},
        {L, "PE", 0, true, kSomenteLeitura, "00000"},
        {L, "FE", 0, true, kSomenteLeitura, "00000"},
        {L, "CA", 0, true, kSomenteLeitura, "00000"},
        // the editor
        {E, "PE", 0, true, kTodos, "11000"},
        {E, "PE", 0, true, kSemCancelar, "10000"},
        {E, "FE", 0, true, kTodos, "11010"},
        {E, "FE", 0, true, kSemCancelar, "10010"},
        {E, "FE", 0, false, kTodos, "11000"},
        {E, "FE", 7, true, kTodos, "01010"},        // a modified order cannot be reopened
        {E, "FE", -1, true, kTodos, "11010"},       // no modification under way
        {E, "CA", 0, true, kTodos, "01000"},
        {E, "CA", 0, true, kSemCancelar, "00000"},
        {E, "AC", 0, true, kTodos, "00000"},
        {E, "AP", 0, true, kTodos, "01011"},
        {E, "AP", 0, true, kSoAlterar, "00001"},
        {E, "AP", 0, true, kSomenteLeitura, "00000"},
        {E, "RE", 0, true, kTodos, "00001"},
        {E, "RE", 0, true, kSomenteLeitura, "00000"},
        {E, "ZZ", 0, true, kTodos, "00000"},
    };
    for (const CasoMatriz &c : casos) {
        const BotoesEstado b = botoesEstado(c.tela, {QString::fromLatin1(c.situacao), c.idModificaOc},
                                            {c.aprovacao}, c.direitos);
        // All rows run through this one check, so the message repeats the row's inputs; without
        // them a failure would not tell which row it came from.
        EXPECT_EQ(habilitados(b), c.esperado)
            << (c.tela == L ? "lista " : "editor ") << c.situacao << " mod=" << c.idModificaOc
            << " aprovacao=" << c.aprovacao << " direitos=" << c.direitos.podeAlterar << c.direitos.aprovador
            << c.direitos.cancelarOrdem;
    }
}

// Buttons carry an action, an image and a hint even while disabled: the approve button of a
// pending order has Aprovar here, though the matrix shows it disabled. The button belonging to the
// current situation switches to undoing it.
TEST(AcoesEstado, AcaoImagemEDicaPorSituacao) {
    struct Caso {
        Tela tela;
        const char *situacao;
        qlonglong idModificaOc;
        // There is no column for the calculate button's action; only its image and hint are
        // compared.
        AcaoEstado fechar, cancelar, aprovar;
        // In the list an undoing button shows Retorna. In the editor the image stays the plain one
        // while the hint changes: a closed order has the image Fechar with "Desfazer fechamento".
        Imagem imgFechar, imgCancelar, imgCalcular, imgAprovar;
        const char *dicaFechar, *dicaCancelar, *dicaCalcular, *dicaAprovar;
    };
    using A = AcaoEstado;
    using I = Imagem;
    const Caso casos[] = {
        {Tela::Lista, "PE", 0, A::Fechar, A::Cancelar, A::Aprovar, I::Fechar, I::Cancelar, I::Calcular, I::Aprovar,
         "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {Tela::Lista, "FE", 0, A::DesfazerFechamento, A::Cancelar, A::Aprovar, I::Retorna, I::Cancelar, I::Calcular,
         I::Aprovar, "Desfazer fechamento", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {Tela::Lista, "CA", 0, A::Fechar, A::DesfazerCancelamento, A::Aprovar, I::Fechar, I::Retorna, I::Calcular,
         I::Aprovar, "Fecha Ordem Compra", "Desfazer cancelamento", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {Tela::Lista, "AC", 0, A::Fechar, A::Cancelar, A::Aprovar, I::Fechar, I::Cancelar, I::Retorna, I::Aprovar,
         "Fecha Ordem Compra", "Cancela Aprovação", "Desfazer calculo de acerto", "Aprova Ordem Compra"},
        {Tela::Lista, "AP", 0, A::Fechar, A::Cancelar, A::DesfazerAprovacao, I::Fechar, I::Cancelar, I::Calcular,
         I::Retorna, "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Desfazer aprovação"},
        {Tela::Lista, "RE", 0, A::Fechar, A::Cancelar, A::Aprovar, I::Fechar, I::Cancelar, I::Calcular, I::Aprovar,
         "Fecha Ordem Compra", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {Tela::Editor, "FE", 3, A::DesfazerFechamento, A::Cancelar, A::Aprovar, I::Fechar, I::Cancelar, I::Calcular,
         I::Aprovar, "Desfazer fechamento", "Cancela Aprovação", "Calcula Ordem Compra", "Aprova Ordem Compra"},
        {Tela::Editor, "AC", 0, A::Fechar, A::Cancelar, A::Aprovar, I::Fechar, I::Cancelar, I::Calcular, I::Aprovar,
         "Fecha Ordem Compra", "Cancela Aprovação", "Desfazer calculo de acerto", "Aprova Ordem Compra"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao);
        // Rights and the approval setting are fixed here, so differences between rows come from
        // the screen, the situation and the modification number.
        const BotoesEstado b = botoesEstado(c.tela, {QString::fromLatin1(c.situacao), c.idModificaOc}, {true}, kTodos);
        EXPECT_EQ(b.fechar.acao, c.fechar);
        EXPECT_EQ(b.cancelar.acao, c.cancelar);
        EXPECT_EQ(b.aprovar.acao, c.aprovar);
        EXPECT_EQ(b.fechar.imagem, c.imgFechar);
        EXPECT_EQ(b.cancelar.imagem, c.imgCancelar);
        EXPECT_EQ(b.calcular.imagem, c.imgCalcular);
        EXPECT_EQ(b.aprovar.imagem, c.imgAprovar);
        EXPECT_EQ(b.fechar.dica, QString::fromUtf8(c.dicaFechar));
        EXPECT_EQ(b.cancelar.dica, QString::fromUtf8(c.dicaCancelar));
        EXPECT_EQ(b.calcular.dica, QString::fromUtf8(c.dicaCalcular));
        EXPECT_EQ(b.aprovar.dica, QString::fromUtf8(c.dicaAprovar));
    }
}

// Rights and situation are separate grounds for refusing: approving a closed order without the
// right gives kSemPermissao, approving a pending one with every right gives kSituacaoNaoPermite.
TEST(AcoesEstado, AcaoRecusadaNoMomentoDeExecutar) {
    struct Caso {
        Tela tela;
        AcaoEstado acao;
        const char *situacao;
        DireitosUsuario direitos;
        // nullopt lets the action go ahead; otherwise this is the reason for refusing it.
        std::optional<QString> esperado;
    };
    using A = AcaoEstado;
    const Tela L = Tela::Lista, E = Tela::Editor;
    const Caso casos[] = {
        {L, A::Fechar, "PE", kTodos, std::nullopt},
        {L, A::Aprovar, "FE", kTodos, std::nullopt},
        {L, A::Aprovar, "FE", kSemAprovar, kSemPermissao},
        {L, A::DesfazerAprovacao, "AP", kSemAprovar, kSemPermissao},
        {L, A::Aprovar, "PE", kTodos, kSituacaoNaoPermite},
        {L, A::DesfazerAprovacao, "FE", kTodos, kSituacaoNaoPermite}, // the row changed since the button was drawn
        {L, A::Cancelar, "PE", kSemCancelar, kSemPermissao},
        {L, A::DesfazerCancelamento, "CA", kSemCancelar, kSemPermissao},
        {L, A::Cancelar, "FE", kTodos, kSituacaoNaoPermite},
        {L, A::Fechar, "PE", kSomenteLeitura, kSemPermissao},
        {L, A::Calcular, "RE", kTodos, kSituacaoNaoPermite},
        {L, A::DesfazerCalculo, "AC", kTodos, kSituacaoNaoPermite},
        {L, A::Modificar, "AP", kTodos, kSituacaoNaoPermite},
        {E, A::Cancelar, "AP", kTodos, std::nullopt},
        {E, A::Modificar, "RE", kTodos, std::nullopt},
        {E, A::Modificar, "PE", kTodos, kSituacaoNaoPermite},
        {E, A::Modificar, "AP", kSomenteLeitura, kSemPermissao},
        {E, A::Nenhuma, "PE", kTodos, kSituacaoNaoPermite},
    };
    for (const Caso &c : casos) {
        // The same situation occurs in several rows, so the number of the action is traced along
        // with it.
        SCOPED_TRACE(std::string(c.situacao) + " acao " + std::to_string(int(c.acao)));
        EXPECT_EQ(recusaAcaoEstado(c.tela, c.acao, {QString::fromLatin1(c.situacao), 0}, {true}, c.direitos), c.esperado);
    }
    // with approval switched off nobody may approve: it is the company's setting, not a right
    EXPECT_EQ(recusaAcaoEstado(L, A::Aprovar, {QStringLiteral("FE"), 0}, {false}, kTodos), kSituacaoNaoPermite);
}

// Codes are case-sensitive: "pe" is unknown, and the unknown situation turns back into an empty
// code.
TEST(AcoesEstado, Situacoes) {
    const char *codigos[] = {"PE", "FE", "AP", "AC", "RE", "CA"};
    const char *textos[] = {"Pendente", "Fechada", "Aprovada", "Calculada", "Recebida", "Cancelada"};
    // codigos and textos are parallel arrays, so a new situation needs an entry at the same place
    // in both and a higher bound here.
    for (int i = 0; i < 6; ++i) {
        const Situacao s = situacaoDoCodigo(QString::fromLatin1(codigos[i]));
        EXPECT_NE(s, Situacao::Desconhecida);
        EXPECT_EQ(codigoDaSituacao(s), QString::fromLatin1(codigos[i]));
        EXPECT_EQ(descricaoDaSituacao(s), QString::fromUtf8(textos[i]));
    }
    EXPECT_EQ(situacaoDoCodigo(QStringLiteral("pe")), Situacao::Desconhecida);
    EXPECT_EQ(codigoDaSituacao(Situacao::Desconhecida), QString());
}
