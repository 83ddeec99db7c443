// The rancher bonus programme on the demo's copy that runs it
// (db/variantes/matriz_programa_bonus.sql, `scripts/run --programa-bonus`): the
// settlement statements of order 1009 (lot 4, earned under its rancher's 0,5 %
// loyalty row, quality 0,5 + 0,25 %) and order 1008 (lot 3, whose rancher has no
// loyalty row: quality 0,25 + 0,25 % only). Each bonus is worked out again from
// the lot's price lines, and "Total Geral" is the statement without the
// programme plus the three bonuses.

#include "framework/core/bonus_lote.h"
#include "platform/core/decimal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/relatorio_acerto.h"
#include "support/pdf_texto.h"
#include "support/testdb.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace valto;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(std::string_view(s)); }

struct Impresso {
    Decimal fidelidade, ue, qualidade, total;
    QString texto;
};

class BonusDemo : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    void variante(const char *nome) { tdb.variante(nome); }
    // Layout A of the order for the one lot, Funrural at 1,5 %; the summary's figures are the last row's.
    Impresso imprime(qlonglong ordem, qlonglong lote) {
        database.exec(QStringLiteral("DELETE FROM valto.clausula_in WHERE chave = 1"));
        database.exec(QStringLiteral("INSERT INTO valto.clausula_in (chave, numero) VALUES (1, :n)"), {{QStringLiteral("n"), lote}});
        acerto::TF_OrdemCompraDetalheRelAdiantamento f(database);
        acerto::OrigemAcerto o;
        o.idOrdemCompra = ordem;
        o.aliquotaFunrural = dec("1.5");
        f.preparaOrigem(o);
        f.show();
        Impresso r;
        r.texto = test::textoDoPdf(f.documento().pdf());
        db::Query &a = *f.Q_RelatorioA;
        a.last();
        r.fidelidade = a.fieldByName(QStringLiteral("BONUS_FIDELIDADE")).asDecimal();
        r.ue = a.fieldByName(QStringLiteral("BONUS_UE")).asDecimal();
        r.qualidade = a.fieldByName(QStringLiteral("BONUS_QUALIDADE")).asDecimal();
        r.total = a.fieldByName(QStringLiteral("VALOR_TOTAL_GERAL")).asDecimal();
        return r;
    }
    // Step 3 over the lot's priced lines: each line's base is its total (kg x price / 15)
    // less its Funrural at 1,5 % (none on an order free of it), each bonus rounded per line.
    Decimal bonusPelaFormula(qlonglong lote, const char *percentual) {
        return dec(database
                       .scalar(QStringLiteral(R"SQL(
SELECT coalesce(sum(round((x.total - x.funrural) * CAST(:perc AS numeric) / 100, 2)), 0)
  FROM (SELECT p.peso_liquido * p.valor_unitario / 15 AS total,
               CASE WHEN o.funrural_livre = 1 THEN 0 ELSE round(p.peso_liquido * p.valor_unitario / 15 * 1.5 / 100, 2) END AS funrural
          FROM valto_pec.lote_abate_preco p
          JOIN valto_pec.lote_abate l ON l.id_lote_abate = p.id_lote_abate
          JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
          LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = p.id_tipificacao_gado
         WHERE p.id_lote_abate = :lote AND p.tipo_peso = 'M' AND p.quantidade > 0 AND coalesce(t.graxaria, 0) = 0) x)SQL"),
                               {{QStringLiteral("lote"), lote}, {QStringLiteral("perc"), QString::fromLatin1(percentual)}})
                       .toString()
                       .toStdString()
                       .c_str());
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(BonusDemo, DemonstrativoSomaOsBonusDoLoteAoTotalGeral) {
    struct Caso {
        const char *nome;
        qlonglong ordem, lote;
        const char *fidelidade, *qualidade;   // percentages of the lot's bonus row
    } casos[] = {
        {"pecuarista com fidelidade", 1009, 4, "0.5", "0.75"},
        {"pecuarista sem fidelidade", 1008, 3, "0", "0.5"},
    };
    std::vector<Impresso> sem;
    for (const Caso &c : casos) sem.push_back(imprime(c.ordem, c.lote));
    variante("matriz_programa_bonus");
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(sem[i].fidelidade + sem[i].ue + sem[i].qualidade, Decimal());
        const Impresso com = imprime(c.ordem, c.lote);
        const Decimal fidelidade = bonusPelaFormula(c.lote, c.fidelidade), qualidade = bonusPelaFormula(c.lote, c.qualidade);
        EXPECT_EQ(com.fidelidade, fidelidade);
        EXPECT_EQ(com.qualidade, qualidade);
        EXPECT_GT(qualidade, Decimal());
        EXPECT_EQ(com.ue, Decimal());   // neither lot's bonus row has an EU percentage
        // step 4: the net adds the bonuses, nothing else moves
        EXPECT_EQ(com.total, sem[i].total + fidelidade + qualidade);
        auto linha = [&](const char *rotulo, const char *perc, const Decimal &valor) {
            const QString re = QString::fromUtf8(rotulo) + QStringLiteral("\\s+") +
                               QRegularExpression::escape(dec(perc).toBr(2)) + QStringLiteral(" %\\s+") +
                               QRegularExpression::escape(valor.toBr(2));
            EXPECT_TRUE(com.texto.contains(QRegularExpression(re))) << re.toStdString() << "\n" << com.texto.toStdString();
        };
        linha("Bônus Fidelidade", c.fidelidade, fidelidade);
        linha("Bônus Qualidade", c.qualidade, qualidade);
        const QString total = QStringLiteral("Total Geral\\s+") + QRegularExpression::escape(com.total.toBr(2));
        EXPECT_TRUE(com.texto.contains(QRegularExpression(total))) << com.texto.toStdString();
    }
    EXPECT_GT(bonusPelaFormula(4, "0.5"), Decimal());
}

// The loyalty percentage comes through the lot's own bonus row: a lot earned
// outside its rancher's loyalty row earns no loyalty bonus, though the row is
// there, and the lot prices read the same percentages.
TEST_F(BonusDemo, FidelidadeVemDaLinhaDeBonusDoLote) {
    variante("matriz_programa_bonus");
    tdb.admin("UPDATE valto_pec.bonus_pecuarista_lote SET id_bonus_pecuarista = NULL WHERE id_lote_abate = 4");
    const Impresso r = imprime(1009, 4);
    EXPECT_EQ(r.fidelidade, Decimal());
    EXPECT_EQ(r.qualidade, bonusPelaFormula(4, "0.75"));
    const bonus::PercentuaisBonus p = bonus::percentuaisLote(database, 4);
    EXPECT_EQ(p.perc_bonus_fidelidade, Decimal());
    EXPECT_EQ(p.perc_bonus_qualidade, dec("0.75"));
    EXPECT_EQ(bonus::percentuaisLote(database, 1).perc_bonus_fidelidade, dec("1.0"));
    EXPECT_EQ(bonus::percentuaisLote(database, 2).perc_bonus_qualidade, Decimal());   // no bonus row
}
