/*
 * Checks the rules that tie a title's origin, currency and issue date to what is shown, offered
 * and accepted. Each test feeds plain values to a free function and compares the answer, so no
 * database or window is needed, and today's date is passed in as an argument. The two table-driven
 * tests print the origin or the case name on a failure, since one loop covers all their rows.
 */
#include "payables/core/origem_titulo.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(OrigemTitulo, OQueCadaOrigemMostra) {
    struct Caso {
        const char *origem;
        int contratoCambio;
        bool notaEntrada, contrato, matricula;
    };
    // Origin T appears twice because contratoCambio decides it: with 0 the contract is shown, with
    // 1 it is hidden. The other origins are tried with 0 only.
    const Caso casos[] = {
        {"M", 0, true, false, false}, {"T", 0, true, true, false}, {"T", 1, true, false, false},
        {"A", 0, true, false, false}, {"D", 0, false, false, false}, {"P", 0, false, false, false},
        {"C", 0, false, false, true}, {"O", 0, false, false, false}, {"L", 0, false, false, false},
    };
    for (const Caso &c : casos) {
        const VisibilidadeOrigem v = visibilidadeOrigem(S(c.origem), c.contratoCambio);
        EXPECT_EQ(v.notaEntrada, c.notaEntrada) << c.origem;
        EXPECT_EQ(v.contrato, c.contrato) << c.origem << c.contratoCambio;
        EXPECT_EQ(v.matricula, c.matricula) << c.origem;
    }
}

// The items still offered, as a string of the enabled values in the group's
// order: an advance is never offered, a conversion only to a conversion (whose
// group is locked), payroll not while the row is edited or inserted.
TEST(OrigemTitulo, OrigensOferecidas) {
    struct Caso {
        const char *nome, *origem, *aprovacao;
        bool academico, editado, inserindo, listaVisivel;
        const char *oferecidas;
        bool grupo;
    };
    // With the list closed, a forecast (P) under edit offers only D while its approval is N or V,
    // and MTDP once it is A; with the list visible even an approved one falls back to D.
    const Caso casos[] = {
        {"novo", "D", "N", false, false, true, false, "MTDP", true},
        {"novo com acadêmico", "D", "N", true, false, true, false, "MTDPC", true},
        {"só mostrado", "D", "N", false, false, false, false, "MTDPL", true},
        {"editado", "M", "N", false, true, false, false, "MTDP", true},
        {"editado com acadêmico", "M", "N", true, true, false, false, "MTDPC", true},
        {"conversão editada trava o grupo", "O", "N", false, true, false, false, "MTDP", false},
        {"conversão só mostrada", "O", "N", false, false, false, false, "MTDPOL", false},
        {"avulso na lista", "D", "N", false, false, false, true, "DL", true},
        {"avulso novo na lista", "D", "N", false, false, true, true, "D", true},
        {"previsão na lista", "P", "A", false, true, false, true, "D", true},
        {"nota na lista", "M", "N", false, true, false, true, "MTDP", true},
        {"previsão pendente em edição", "P", "N", false, true, false, false, "D", true},
        {"previsão vistada em edição", "P", "V", true, true, false, false, "D", true},
        {"previsão aprovada em edição", "P", "A", false, true, false, false, "MTDP", true},
    };
    for (const Caso &c : casos) {
        SituacaoOrigens s;
        s.origem = S(c.origem);
        s.situacaoAprovacao = S(c.aprovacao);
        s.utilizaAcademico = c.academico;
        // One column feeds both flags, so the table has no case where they differ.
        s.editado = s.emEdicao = c.editado;
        s.editandoOuInserindo = c.editado || c.inserindo;
        s.listaVisivel = c.listaVisivel;
        const OrigensOferecidas o = origensOferecidas(s);
        QString oferecidas;
        // The string is joined in the order itensOrigem returns, so the comparison checks order as
        // well as content.
        for (const QString &i : itensOrigem(c.academico))
            if (o.itens.at(i)) oferecidas += i;
        EXPECT_EQ(oferecidas, S(c.oferecidas)) << c.nome;
        EXPECT_EQ(o.grupo, c.grupo) << c.nome;
    }
}

TEST(OrigemTitulo, ValoresAoSairDoValor) {
    const Decimal cotacao = *Decimal::parse(QStringLiteral("5.4"));
    // the national currency's total is converted, a foreign title's own value
    const ValoresDoValor real = valoresAoSairDoValor(Decimal(1000), 1, Decimal(1));
    EXPECT_EQ(real.valorTotal, Decimal(1000));
    EXPECT_EQ(real.valorTitulo, Decimal(1000));
    // With index 2 and a rate of 5.4 the total stays 1000 and the title value becomes 1000 x 5.4 =
    // 5400. With index 1 the two change places, as the last call shows.
    const ValoresDoValor dolar = valoresAoSairDoValor(Decimal(1000), 2, cotacao);
    EXPECT_EQ(dolar.valorTotal, Decimal(1000));
    EXPECT_EQ(dolar.valorTitulo, Decimal(5400));
    EXPECT_EQ(dolar.valorAtualizado, Decimal(5400));
    EXPECT_EQ(dolar.valorAberto, Decimal(1000));
    const ValoresDoValor indice1 = valoresAoSairDoValor(Decimal(1000), 1, cotacao);
    EXPECT_EQ(indice1.valorTotal, Decimal(5400));
    EXPECT_EQ(indice1.valorTitulo, Decimal(1000));
}

TEST(OrigemTitulo, JanelaDaDataDeEmissao) {
    const QDate hoje(2026, 12, 16);
    EXPECT_FALSE(recusaDataEmissao(QDate(2026, 12, 11), hoje, 5));
    EXPECT_FALSE(recusaDataEmissao(hoje, hoje, 5));
    // Five days back from 16/12 is 11/12, and both ends are allowed, so the 10th is the first day
    // refused on the early side. An empty optional means accepted; a text is the refusal.
    const auto antes = recusaDataEmissao(QDate(2026, 12, 10), hoje, 5);
    ASSERT_TRUE(antes);
    EXPECT_EQ(*antes, S("Data de Emissão não permitida!\n Informe uma data entre 11/12/2026 e 16/12/2026"));
    EXPECT_TRUE(recusaDataEmissao(QDate(2026, 12, 17), hoje, 5));
    EXPECT_TRUE(recusaDataEmissao(QDate(), hoje, 5));
}
