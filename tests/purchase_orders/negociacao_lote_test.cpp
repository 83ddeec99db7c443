// The lots' live-weight negotiation against the demo orders: written at once
// with the lot's prices regenerated, refused on a released lot, and the
// weighings and age switch the order's negotiation reads.

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/negociacao_ordem.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// Works the lots' negotiation object directly on a demo database, without any window. SetUp
// prepares lot 4, opens the negotiation of order 1009 and leaves its dataset on that lot, so the
// tests can go straight to altera, set a field and post. The tests then compare the dataset's
// calculated fields with what the database holds, read through tdb. The last two tests cover the
// free functions that add up an order's weighings, read the age switch and fill the order's
// results.
class NegociacaoLoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        // lot 4 of order 1009 is weighed; its price lines go, so a regeneration shows
        tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL, peso_fazenda = 10000,"
                  " rendimento_negociado = 52 WHERE id_lote_abate = 4;"
                  "INSERT INTO valto_pec.registro_abate VALUES (1, 4);"
                  "INSERT INTO valto_pec.registro_abate_ocorrencia VALUES (1, 1, 150), (2, 1, 50);");
        semPrecos();
        negociacao = std::make_unique<TNegociacaoLote>(database);
        negociacao->abre(1009);
        ASSERT_TRUE(q().locate(QStringLiteral("ID_LOTE_ABATE"), 4));
    }
    // The released prices are deleted first because they are found through the price lines. With
    // both gone the lot's count is 0, so any line seen after a post was made by that post.
    void semPrecos() {
        tdb.admin("DELETE FROM valto_pec.lote_abate_preco_liberado WHERE id_lote_abate_preco IN"
                  " (SELECT id_lote_abate_preco FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4);"
                  "DELETE FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4");
    }
    db::Query &q() { return negociacao->Q_LoteAbateNegociacao; }
    db::Field f(const char *c) { return q().fieldByName(QString::fromLatin1(c)); }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Returns weight, yield and number of price lines as one text, such as 10000.000:52:0.
    // trim_scale drops trailing zeros so a yield of 52.00 reads as 52, and a null yield shows as a
    // dash.
    std::string lote() const {
        return sql("SELECT peso_fazenda::numeric(15,3) || ':' || coalesce(trim_scale(rendimento_negociado)::text, '-') || ':' ||"
                   " (SELECT count(*) FROM valto_pec.lote_abate_preco p WHERE p.id_lote_abate = 4)"
                   " FROM valto_pec.lote_abate WHERE id_lote_abate = 4");
    }
    std::string pesoAbate() const {
        return sql("SELECT sum(peso1 + coalesce(peso2, 0))::numeric(15,4) FROM valto_pec.carcaca_pesagem"
                   " WHERE id_lote_abate = 4");
    }

    // Members are destroyed in reverse order, so the negotiation goes before the database
    // connection it uses, and that goes before the test database. Keep this order.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    std::unique_ptr<TNegociacaoLote> negociacao;
};

} // namespace

TEST_F(NegociacaoLoteTest, GravadaNaHoraComOsPrecosRegerados) {
    EXPECT_EQ(f("PESO_FAZENDA").displayLabel(), QStringLiteral("Peso Fazenda"));
    EXPECT_FALSE(f("ID_LOTE_ABATE").def().visible);
    EXPECT_EQ(f("DESCONTO_QUILOS").asDecimal(), Decimal(200));
    EXPECT_EQ(f("PESO_FAZENDA_LIQUIDO").asDecimal(), Decimal(9800));
    const Decimal abate = *Decimal::parse(QString::fromStdString(pesoAbate()));
    EXPECT_EQ(f("PESO_ABATE").asDecimal(), abate);

    // The same farm weight and yield: nothing written, nothing regenerated.
    negociacao->altera();
    // The same number in another spelling: the comparison is by value, so 10000,000 is no change
    // from 10000.
    f("PESO_FAZENDA").setValue(QStringLiteral("10000,000"));
    {
        ScriptedDialogs nenhum;
        EXPECT_THROW(q().post(), Abort);
    }
    // An unchanged post ends in Abort without a message and also leaves Edit, unlike the refusal
    // of a released lot, which keeps the edit open.
    EXPECT_FALSE(q().editing());
    EXPECT_EQ(lote(), "10000.000:52:0");

    // The yield alone is written, and the lot's prices follow.
    negociacao->altera();
    f("RENDIMENTO_NEGOCIADO").setValue(53);
    {
        ScriptedDialogs nenhum;
        q().post();
    }
    const std::string escrito = lote();
    // The first 13 characters are the weight, the yield and both colons; the rest is the number of
    // price lines.
    EXPECT_EQ(escrito.substr(0, 13), "10000.000:53:");
    EXPECT_NE(escrito.substr(13), "0");

    // Clears the lines made by the previous post, so the next count proves that a change of weight
    // regenerates them too.
    semPrecos();
    negociacao->altera();
    f("PESO_FAZENDA").setValue(12200);
    {
        ScriptedDialogs nenhum;
        q().post();
    }
    const std::string novoPeso = lote();
    EXPECT_EQ(novoPeso.substr(0, 13), "12200.000:53:");
    EXPECT_NE(novoPeso.substr(13), "0");
    // 12200 less the discount of 200; the calculated fields follow the post without the lot being
    // opened again.
    EXPECT_EQ(f("PESO_FAZENDA_LIQUIDO").asDecimal(), Decimal(12000));
    EXPECT_EQ(f("RENDIMENTO").asDecimal(),
              compra::resultadoPesoVivoLote(Decimal(12200), Decimal(200), abate).rendimento);

    // No farm weight: net weight and yield 0.
    negociacao->altera();
    // The discount is still 200, but the net weight stops at 0 instead of becoming -200, and the
    // yield is not divided by it.
    f("PESO_FAZENDA").setValue(0);
    {
        ScriptedDialogs nenhum;
        q().post();
    }
    EXPECT_EQ(f("PESO_FAZENDA_LIQUIDO").asDecimal(), Decimal());
    EXPECT_EQ(f("RENDIMENTO").asDecimal(), Decimal());
}

TEST_F(NegociacaoLoteTest, LoteLiberadoRecusa) {
    // The release comes after abre has read the lot, so the refusal cannot rest on the row as
    // first loaded.
    tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10' WHERE id_lote_abate = 4");
    const std::string antes = lote();
    negociacao->altera();
    f("PESO_FAZENDA").setValue(11000);
    const QString msg = QStringLiteral("Atenção! Operção não permitida, os dados da negociação não podem ser alterados "
                                       "com o Lote Liberado para Faturamento!");
    {
        ScriptedDialogs d;
        d.expect(msg);
        EXPECT_THROW(q().post(), Abort);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.shown()[0].text, msg);
    }
    // The typed weight is still in the open edit after the refusal, and only the cancel drops it.
    EXPECT_TRUE(q().editing());
    EXPECT_EQ(lote(), antes);
    q().cancel();
}

TEST_F(NegociacaoLoteTest, PesagensDaOrdemEAgrupamentoPorIdade) {
    const auto p = pesagensPesoVivo(database, 1009);
    // The order's total equals the sum over lot 4 alone. An order with no weighings gives 0 heads,
    // as the check on 1002 shows.
    EXPECT_EQ(p.peso_abate, *Decimal::parse(QString::fromStdString(pesoAbate())));
    EXPECT_EQ(std::to_string(p.cabecas),
              sql("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 4"));
    EXPECT_EQ(pesagensPesoVivo(database, 1002).cabecas, 0);

    EXPECT_FALSE(AgruparPorIdade(database, 1));
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET acerto_por_idade_animal = 1 WHERE codigo_empresa = 1");
    EXPECT_TRUE(AgruparPorIdade(database, 1));
    // The switch was turned on for company 1 only, so another company code still gets false.
    EXPECT_FALSE(AgruparPorIdade(database, 424242));
}

TEST_F(NegociacaoLoteTest, ResultadoPesoVivoDaOrdemNaLinha) {
    // Both orders start with the same weights, and their three results are preset to 1, so a field
    // the calculation skips is told apart from one set to a result or to 0.
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET peso_origem = 20000, rendimento_negociado = 52.5,"
              " peso_liquido_balancao = 19500, rendimento_real = 1, quebra_peso_viagem_cb = 1, quebra_sobra_cb = 1"
              " WHERE id_ordem_compra_gado IN (1002, 1009)");
    db::Query ordem(&database);
    ordem.setSql(QStringLiteral("SELECT id_ordem_compra_gado, peso_origem, rendimento_negociado, rendimento_real,"
                                " quebra_peso_viagem_cb, quebra_sobra_cb, peso_liquido_balancao"
                                " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :ID"));
    auto campo = [&](const char *c) { return ordem.fieldByName(QString::fromLatin1(c)).asDecimal(); };

    ordem.paramByName(QStringLiteral("ID")).setValue(1009);
    ordem.open();
    atualizaNegociacaoPesoVivo(database, ordem);
    // The function puts the row into Edit by itself and does not post, so saving or cancelling is
    // left to the caller.
    EXPECT_TRUE(ordem.editing());
    const auto esperado = compra::resultadoPesoVivo(Decimal(20000), *Decimal::parse(std::string_view("52.5")),
                                                    Decimal(19500), pesagensPesoVivo(database, 1009));
    EXPECT_EQ(campo("RENDIMENTO_REAL"), esperado.rendimento_real);
    EXPECT_EQ(campo("QUEBRA_PESO_VIAGEM_CB"), esperado.quebra_peso_viagem);
    EXPECT_EQ(campo("QUEBRA_SOBRA_CB"), esperado.quebra_sobra);
    EXPECT_NE(campo("QUEBRA_SOBRA_CB"), Decimal(1));
    ordem.cancel();
    // The query is closed before its parameter changes, so the next open reads the other order.
    ordem.close();

    // Without weighings the results become 0; the big-scale weight stays.
    ordem.paramByName(QStringLiteral("ID")).setValue(1002);
    ordem.open();
    atualizaNegociacaoPesoVivo(database, ordem);
    EXPECT_EQ(campo("RENDIMENTO_REAL"), Decimal());
    EXPECT_EQ(campo("QUEBRA_PESO_VIAGEM_CB"), Decimal());
    EXPECT_EQ(campo("QUEBRA_SOBRA_CB"), Decimal());
    // Checks for null separately, so that a result of 0 is known to have been written and not left
    // empty.
    EXPECT_FALSE(ordem.fieldByName(QStringLiteral("RENDIMENTO_REAL")).isNull());
    EXPECT_EQ(campo("PESO_LIQUIDO_BALANCAO"), Decimal(19500));
}
