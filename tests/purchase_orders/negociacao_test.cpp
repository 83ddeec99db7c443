// The order's price negotiation rules as tables: the minimum term, red
// negotiated prices, the order's and the lots' live-weight results, the
// futures controls and the negotiation lock.

#include "purchase_orders/core/negociacao.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::compra;

namespace {
// Checks the negotiation rules as plain functions, with no database or window. Most tests walk a
// table of inputs and expected results and add the inputs to a failure's message, so the failing
// row can be found. Values are written as text and parsed by D, which keeps decimals exact; D
// dereferences the parse result directly, so its text must be a valid number.
Decimal D(const char *t) { return *Decimal::parse(std::string_view(t)); }
// A null pointer stands for an empty field; it is tested first because a string_view cannot be
// built from a null pointer.
std::optional<Decimal> O(const char *t) {
    if (!t) return std::nullopt;
    return D(t);
}
} // namespace

TEST(Negociacao, DiasPrazoNegociado) {
    const QString msg = QStringLiteral("Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia ");
    // A missing term is refused with the same message as 0 or a negative one.
    EXPECT_EQ(recusaDiasPrazoNegociado(std::nullopt), msg);
    EXPECT_EQ(recusaDiasPrazoNegociado(-3), msg);
    EXPECT_EQ(recusaDiasPrazoNegociado(0), msg);
    EXPECT_TRUE(recusaDiasPrazoNegociado(1).isEmpty());
}

TEST(Negociacao, PrecoAcimaDaTabelaComTolerancia) {
    // The limit is 300.00 + 10.00 = 310.00, and only a price strictly above it counts.
    EXPECT_FALSE(precoNegociadoAcimaTabela(D("310.00"), D("300.00"), D("10.00"))); // at the boundary
    EXPECT_TRUE(precoNegociadoAcimaTabela(D("310.01"), D("300.00"), D("10.00")));
    EXPECT_FALSE(precoNegociadoAcimaTabela(D("290.00"), D("300.00"), D("0")));
    EXPECT_TRUE(precoNegociadoAcimaTabela(D("300.01"), D("300.00"), D("0")));
}

TEST(Negociacao, ResultadoPesoVivoDaOrdem) {
    // Origin, yield, scale and slaughter weights plus the heads go in; the last three are
    // expected. In the first row the real yield is 5200 * 100 / 10000 = 52, the travel loss (10000
    // - 9700) / 20 = 15 and the leftover (10000 * 0.53 - 5200) / 20 = 5.
    struct Caso {
        const char *origem, *rendimento, *balancao, *abate;
        int cabecas;
        const char *real, *viagem, *sobra;
    } casos[] = {
        // 52.5 % enters the leftover as 0.53; the real yield is not rounded to 2 places.
        {"10000", "52.5", "9700", "5200", 20, "52", "15", "5"},
        {"10000", "52.4", "9700", "5200", 20, "52", "15", "0"}, // 0.524 -> 0.52
        {"3000", "50", "2990", "1234.567", 3, "41.1522", "3.33", "88.48"},
        // Halves away from zero per head: 10 / 4 = 2.5 stays; 1 / 8 = 0.125 -> 0.13.
        {"1001", "0", "1000", "0", 8, "0", "0.13", "0"},
        // No origin weight: real yield 0, no division.
        {"0", "50", "0", "500", 2, "0", "0", "-250"},
    };
    for (const auto &c : casos) {
        const auto r = resultadoPesoVivo(D(c.origem), D(c.rendimento), D(c.balancao), {D(c.abate), c.cabecas});
        // The third row shows the precision: 1234.567 * 100 / 3000 is kept as 41.1522, four
        // places.
        EXPECT_EQ(r.rendimento_real, D(c.real)) << c.origem << " " << c.rendimento;
        EXPECT_EQ(r.quebra_peso_viagem, D(c.viagem)) << c.origem << " " << c.rendimento;
        // The leftover may be negative: with no origin weight it is (0 - 500) / 2 = -250. It is
        // rounded to two places, as in (1500 - 1234.567) / 3 = 88.48.
        EXPECT_EQ(r.quebra_sobra, D(c.sobra)) << c.origem << " " << c.rendimento;
    }
    // Without weighings every result is 0: no division by zero heads.
    const auto nada = resultadoPesoVivo(D("10000"), D("52"), D("9700"), {Decimal(), 0});
    EXPECT_EQ(nada.rendimento_real, Decimal());
    EXPECT_EQ(nada.quebra_peso_viagem, Decimal());
    EXPECT_EQ(nada.quebra_sobra, Decimal());
}

TEST(Negociacao, ResultadoPesoVivoDoLote) {
    // The yield is the slaughter weight over the net farm weight: 5200 * 100 / (10000 - 200) =
    // 53.06. Unlike the order's per-head results, halves go to the even digit: 1 * 100 / 800 =
    // 0.125 gives 0.12, where rounding away from zero would give 0.13.
    struct Caso {
        const char *fazenda, *desconto, *abate, *liquido, *rendimento;
    } casos[] = {
        {"10000", "200", "5200", "9800", "53.06"},
        {"0", "0", "5200", "0", "0"},         // no farm weight: net 0, yield 0
        {"-5", "0", "5200", "0", "0"},
        {"10000", "0", "0", "10000", "0"},    // no slaughter weight yet
        {"300", "300", "100", "0", "0"},      // the discount takes it all
        {"800", "0", "1", "800", "0.12"},     // 0.125 to even
        {"400", "0", "1.5", "400", "0.38"},   // 0.375 to even
    };
    for (const auto &c : casos) {
        const auto r = resultadoPesoVivoLote(D(c.fazenda), D(c.desconto), D(c.abate));
        // A farm weight of zero or less gives a net weight of 0, never a negative one.
        EXPECT_EQ(r.peso_fazenda_liquido, D(c.liquido)) << c.fazenda;
        EXPECT_EQ(r.rendimento, D(c.rendimento)) << c.fazenda << " " << c.abate;
    }
}

TEST(Negociacao, LoteAlteradoPeloPesoOuPeloRendimento) {
    // Compares by value, so 1000 and 1000.000 are the same weight.
    EXPECT_FALSE(negociacaoLoteAlterada(O("1000"), O("1000.000"), O("52"), O("52")));
    EXPECT_TRUE(negociacaoLoteAlterada(O("1000"), O("1001"), O("52"), O("52")));
    EXPECT_TRUE(negociacaoLoteAlterada(O("1000"), O("1000"), O("52"), O("53"))); // yield alone is written
    // Going from empty to a value counts as a change, for the yield as for the weight.
    EXPECT_TRUE(negociacaoLoteAlterada(O("1000"), O("1000"), std::nullopt, O("53")));
    EXPECT_TRUE(negociacaoLoteAlterada(std::nullopt, O("1000"), std::nullopt, std::nullopt));
    EXPECT_TRUE(recusaNegociacaoLoteLiberado(false).isEmpty());
    EXPECT_EQ(recusaNegociacaoLoteLiberado(true),
              QStringLiteral("Atenção! Operção não permitida, os dados da negociação não podem ser alterados com o "
                             "Lote Liberado para Faturamento!"));
}

TEST(Negociacao, MercadoFuturo) {
    // With futures disabled, the fields are cleared only while the order is being edited; outside
    // an edit they are just hidden. Pending is set only for an enabled order in edit with no
    // situation yet, so an answer already given is not overwritten.
    struct Caso {
        bool habilita, edicao;
        const char *situacao;
        bool mostra, limpa, pendente;
        QColor cor;
    } casos[] = {
        {false, true, "A", false, true, false, QColor()},
        {false, false, "A", false, false, false, QColor()},
        {true, true, "", true, false, true, QColor(255, 244, 147)},
        {true, false, "", true, false, false, QColor(255, 244, 147)},
        {true, true, "A", true, false, false, QColor(158, 189, 121)},
        {true, false, "R", true, false, false, QColor(189, 113, 118)},
        {true, true, "P", true, false, false, QColor(255, 244, 147)},
    };
    for (const auto &c : casos) {
        const auto e = estadoMercadoFuturo(c.habilita, c.edicao, QString::fromLatin1(c.situacao));
        EXPECT_EQ(e.mostra_situacao, c.mostra) << c.habilita << c.edicao << c.situacao;
        EXPECT_EQ(e.limpa, c.limpa) << c.habilita << c.edicao << c.situacao;
        EXPECT_EQ(e.pendente, c.pendente) << c.habilita << c.edicao << c.situacao;
        // The colour is checked only where the situation is shown, since the hidden rows carry an
        // empty colour that means nothing.
        if (c.mostra)
            EXPECT_EQ(e.cor, c.cor) << c.habilita << c.edicao << c.situacao;
    }
}

TEST(Negociacao, TravaDosDadosDaNegociacao) {
    // Looks a control up by name in the returned list. A name that is not there fails the test, so
    // the false returned afterwards cannot pass for a locked control.
    auto estado = [](bool libera, bool escala, const char *nome) {
        for (const auto &c : liberaDadosNegociacao(libera, escala))
            if (c.nome == QLatin1String(nome))
                return c.habilitado;
        ADD_FAILURE() << nome;
        return false;
    };
    // The advisor and origin-weight groups follow libera alone and the rancher's group follows a
    // closed schedule alone, so with both flags false the rancher is the one group left open.
    struct Caso {
        bool libera, escala;
        bool assessor, pecuarista, peso_origem;
    } casos[] = {
        {true, false, true, true, true},
        {true, true, true, false, true},
        {false, false, false, true, false},
        {false, true, false, false, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(estado(c.libera, c.escala, "DBEdit1"), c.assessor);
        EXPECT_EQ(estado(c.libera, c.escala, "SpeedButton12"), c.assessor);
        for (const char *n : {"DBEdit2", "SpeedButton10", "BTN_ResponsavelAbate"})
            EXPECT_EQ(estado(c.libera, c.escala, n), c.pecuarista) << n;
        for (const char *n : {"edtPesoOrigem", "SpeedButton15", "cxDBRadioGroupNegociacao", "b_moeda"})
            EXPECT_EQ(estado(c.libera, c.escala, n), c.peso_origem) << n;
        // the advances' panel: its controls follow the closed schedule alone
        EXPECT_EQ(estado(c.libera, c.escala, "Panel40"), c.escala);
    }
    for (const auto &c : liberaDadosNegociacao(true, false))
        EXPECT_EQ(c.conteudo, c.nome == QLatin1String("Panel40")) << c.nome.toStdString();
}
