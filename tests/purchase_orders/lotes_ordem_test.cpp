// The editor's rules on the order's situation and its lots' cancel and return, as tables.

#include "purchase_orders/core/lotes_ordem.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::compra;

// Each row passes one situation with its flags to recusaSituacaoOrdem and compares the refusal
// text exactly, so rewording a message in the core means changing it here too.
TEST(SituacaoOrdemTest, QuemPodeAlterarAOrdem) {
    const QString aprovada = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!");
    const QString cancelada = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!");
    const QString calculada = QStringLiteral("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!");
    const QString recebida = QStringLiteral(
        "ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada pois já foi recebida!");
    struct Caso {
        const char *situacao;
        qlonglong modifica;
        bool validarRecebimento, habilitaInclui;
        // Empty means the change is allowed.
        QString recusa;
    };
    // The flags weigh differently per situation. With modifica at 0, habilitaInclui lifts the
    // refusal for AP and RE but not for CA or AC, and RE is refused only while validarRecebimento
    // is on. A nonzero modifica clears AP (3) and CA (2). The " ap " row pins that blanks and
    // letter case are ignored.
    const Caso casos[] = {
        {"PE", 0, true, false, {}},           {"FE", 0, true, false, {}},
        {"AP", 0, true, false, aprovada},     {"AP", 0, true, true, {}},
        {"AP", 3, true, false, {}},           {"CA", 0, false, true, cancelada},
        {"CA", 2, true, false, {}},           {"AC", 0, true, true, calculada},
        {"RE", 0, true, false, recebida},     {"RE", 0, false, false, {}},
        {"RE", 0, true, true, {}},            {" ap ", 0, true, false, aprovada},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + "/" + std::to_string(c.modifica));
        const std::optional<QString> r =
            recusaSituacaoOrdem(QString::fromLatin1(c.situacao), c.modifica, c.validarRecebimento, c.habilitaInclui);
        // No refusal (nullopt) becomes an empty string here, so it matches the rows without a
        // message.
        EXPECT_EQ(r.value_or(QString()), c.recusa);
    }
}

TEST(LotesOrdemTest, BotoesDeCancelarERetornarOLote) {
    struct Caso {
        int alcada;
        // nullopt and zero both leave the buttons enabled; 5 disables them.
        std::optional<Decimal> quantidade;
        bool precos;
        const char *situacao;
        bool cancela, retorna, habilitados;
    };
    // Situation picks which button shows, C giving return and A or empty giving cancel, while
    // quantity and prices only disable it: the row with 5 heads still shows cancel.
    const Caso casos[] = {
        {0, std::nullopt, false, "A", false, false, false}, // no authority: neither shown
        {1, std::nullopt, false, "A", true, false, true},
        {1, std::nullopt, false, "", true, false, true},     // empty reads as active
        {1, Decimal(0), false, "C", false, true, true},
        {1, Decimal(5), false, "A", true, false, false},     // heads allocated
        {1, std::nullopt, true, "C", false, true, false},    // priced
    };
    for (const Caso &c : casos) {
        const BotoesLote b = botoesCancelaRetornaLote(c.alcada, c.quantidade, c.precos, QString::fromLatin1(c.situacao));
        EXPECT_EQ(b.cancelaVisivel, c.cancela);
        EXPECT_EQ(b.retornaVisivel, c.retorna);
        EXPECT_EQ(b.habilitados, c.habilitados);
    }
    // Reprocessing needs both an authority and an AP or FE order, so PE and CA fail with authority
    // 1, and AP fails with 0.
    EXPECT_TRUE(reprocessaAlcadaCompra(1, QStringLiteral("AP")));
    EXPECT_TRUE(reprocessaAlcadaCompra(1, QStringLiteral("FE")));
    EXPECT_FALSE(reprocessaAlcadaCompra(1, QStringLiteral("PE")));
    EXPECT_FALSE(reprocessaAlcadaCompra(1, QStringLiteral("CA")));
    EXPECT_FALSE(reprocessaAlcadaCompra(0, QStringLiteral("AP")));
}
