/*
 * Tests the generation of carcass weighings for a slaughter lot, from the arithmetic up to the
 * window the user clicks. The first group feeds scripted or seeded draws to the weight functions
 * and needs no database. The fixture after it seeds lot 9500, and its cases generate as new,
 * overwrite or append, then compare text snapshots of the lot. What a generation returns is the
 * input of its undo, so a case keeps it between the two calls. The last group adds a second
 * session that writes to the lot while the window waits for an answer or before an undo.
 */
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "slaughter_schedule/core/gera_pesagem.h"
#include "slaughter_schedule/gera_pesagem_carcaca.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "framework/modal.h"
#include "framework/pesquisaglobal.h"
#include "support/scripted_dialogs.h"

#include <QLabel>
#include <QToolButton>
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <cmath>
#include <deque>
#include <functional>
#include <utility>

using namespace valto;
using namespace valto::escala;

namespace {

// A source that answers the scripted draws and records the bounds asked for.
struct Roteiro {
    // Answers leave from the front, one per draw, so a case must script as many as the code will
    // ask for: front() on an empty deque is undefined behaviour.
    std::deque<qlonglong> valores;
    std::vector<qlonglong> limites;
    // The returned function holds this object's address, so the Roteiro must outlive it and must
    // not be moved. The bound is recorded before the answer is taken.
    Sorteio sorteio() {
        return [this](qlonglong n) {
            limites.push_back(n);
            const qlonglong v = valores.front();
            valores.pop_front();
            return v;
        };
    }
};

// Weights go up to the next half kilo, and a weight already on a half stays: 231.05 becomes 231.5,
// 231.51 becomes 232, 231.5 is kept.
TEST(GeraPesagemCalculo, HalfKiloRounding) {
    // The last two entries are sums that binary floating point does not hold exactly, about 200.3
    // and 292.78; they must still land on 200.5 and 293.
    const std::vector<std::pair<double, double>> casos = {
        {231.3, 231.5}, {231.7, 232}, {231.0, 231}, {231.5, 231.5}, {231.51, 232}, {231.05, 231.5}, {200.0, 200},
        {200.0 + 0.1 + 0.2, 200.5}, {289.9 + 2.88, 293}};
    for (auto [v, esperado] : casos)
        EXPECT_DOUBLE_EQ(arredondaMeioQuilo(v), esperado) << v;
}

// The first draw places side A in tenths of a kilo above the minimum, and the second adds to it in
// hundredths. Draws 899 and 288 give 200 + 89.9 = 289.9 and 289.9 + 2.88 = 292.78, which round to
// 290 and 293.
TEST(GeraPesagemCalculo, SidesFromTheDraws) {
    // An average of 250 gives a band 50 kg to either side; side A is counted up from its lower
    // end, 200.
    const FaixaPeso f = faixaPeso(250);
    EXPECT_DOUBLE_EQ(f.minimo, 200);
    EXPECT_DOUBLE_EQ(f.maximo, 300);
    struct Caso {
        qlonglong ra, rb;
        double peso1, peso2;
        qlonglong limiteB;
    };
    // The last column is one per cent of side A in hundredths, cut to a whole number and taken
    // before A is rounded: 231.7 gives 231 although the side ends as 232.
    const std::vector<Caso> casos = {
        {313, 0, 231.5, 231.5, 231},   // A = 231.3
        {317, 0, 232, 232, 231},       // A = 231.7
        {310, 0, 231, 231, 231},       // A = 231.0
        {310, 50, 231, 231.5, 231},    // B = 231.5
        {899, 288, 290, 293, 289},     // top of the band: A = 289.9, B = 292.78
        {0, 0, 200, 200, 200},         // bottom of the band
    };
    for (const auto &c : casos) {
        Roteiro r{{c.ra, c.rb}, {}};
        const PesoCabeca p = sorteiaCabeca(f, 10, r.sorteio());
        EXPECT_DOUBLE_EQ(p.peso1, c.peso1) << c.ra;
        EXPECT_DOUBLE_EQ(p.peso2, c.peso2) << c.ra;
        ASSERT_EQ(r.limites.size(), 2u);
        // The first bound is 30 % of the maximum 300, in tenths of a kilo. Draws stay below their
        // bound, so 899 is the highest and side A goes no further than 289.9.
        EXPECT_EQ(r.limites[0], 900);
        EXPECT_EQ(r.limites[1], c.limiteB);
    }
    // With one head there is nothing to spread: both sides take the average, and the empty script
    // with no recorded bound shows that no draw was asked for.
    Roteiro nenhum;
    const PesoCabeca uma = sorteiaCabeca(f, 1, nenhum.sorteio());
    EXPECT_DOUBLE_EQ(uma.peso1, 250);
    EXPECT_DOUBLE_EQ(uma.peso2, 250);
    EXPECT_DOUBLE_EQ(uma.total(), 500);
    EXPECT_TRUE(nenhum.limites.empty());
}

// Seeded draws replace the scripted ones here: 200 seeds of 20 heads for each of three averages.
// The checks are bounds that must hold whatever is drawn, so they do not depend on the sequence a
// seed produces.
TEST(GeraPesagemCalculo, EverySideWholeOrHalfWithinTheBand) {
    for (double media : {250.0, 180.35, 97.5}) {
        const FaixaPeso f = faixaPeso(media);
        for (quint64 semente = 1; semente <= 200; ++semente) {
            Sorteio s = sorteioSemeado(semente);
            for (int i = 0; i < 20; ++i) {
                const PesoCabeca p = sorteiaCabeca(f, 20, s);
                // A weight on the half-kilo grid becomes a whole number when doubled, so rounding
                // the double must change nothing.
                for (double v : {p.peso1, p.peso2})
                    EXPECT_DOUBLE_EQ(v * 2, std::round(v * 2)) << v;
                EXPECT_GE(p.peso1, std::floor(f.minimo));
                EXPECT_LE(p.peso1, std::ceil(f.minimo + 0.3 * f.maximo));
                // Side B is side A plus a draw of zero or more, and rounding keeps that order, so
                // B may equal A but not fall below it.
                EXPECT_GE(p.peso2, p.peso1);
                // Before rounding, B exceeds A by no more than one per cent. The ceiling and the
                // extra half kilo leave room for the rounding of the sides.
                EXPECT_LE(p.peso2, std::ceil(p.peso1 * 1.01) + 0.5);
            }
        }
    }
}

// The quality pass covers 30 % of the heads with the fraction dropped: 9 heads give 2.7 and so 2,
// while 3 heads give 0.9 and so none.
TEST(GeraPesagemCalculo, QualityPassCountsAndLimits) {
    for (auto [cabecas, n] : std::vector<std::pair<int, int>>{{10, 3}, {9, 2}, {1, 0}, {3, 0}, {4, 1}, {2000, 600}})
        EXPECT_EQ(quantidadeRequalificada(cabecas), n) << cabecas;
    struct Caso {
        ModoGeracao modo;
        int cabecas, existentes;
        bool excede;
    };
    // With 10 heads expected, an append counts stored plus asked: 6 + 4 passes, 7 + 4 does not. An
    // overwrite counts the heads asked plus those beyond the stored ones: 7 over 4 is 7 + 3 = 10
    // and passes, 8 over 4 is 8 + 4 = 12 and is refused, 2 over 9 is just 2.
    for (const Caso &c : std::vector<Caso>{{ModoGeracao::Novo, 10, 0, false},
                                           {ModoGeracao::Novo, 11, 0, true},
                                           {ModoGeracao::Sobrepor, 7, 4, false},
                                           {ModoGeracao::Sobrepor, 8, 4, true},
                                           {ModoGeracao::Sobrepor, 2, 9, false},
                                           {ModoGeracao::Acrescentar, 6, 4, false},
                                           {ModoGeracao::Acrescentar, 7, 4, true}})
        EXPECT_EQ(cabecasExcedem(c.modo, c.cabecas, c.existentes, 10), c.excede) << c.cabecas << '/' << c.existentes;
    // Parameters left at their defaults are refused. The filled set passes with an empty date, so
    // the start date takes no part in this check.
    ParametrosGeracao p;
    EXPECT_EQ(validaParametros(p), kMsgParametros);
    p = {1, 10, 250, 1, 1, {}};
    EXPECT_FALSE(validaParametros(p));
    p.media = 0;
    EXPECT_EQ(validaParametros(p), kMsgParametros);
}

// Gives each test an order 9500 with one item of 10 heads and a lot 9500 that has no weighings
// yet. Rows are seeded and inspected through tdb, apart from the `database` session that the
// tested code works on.
class GeraPesagem : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                  " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural)"
                  " VALUES (9500, 1, 1, 'AP', '2027-01-10', 101, 1001);"
                  "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate)"
                  " VALUES (9500, 9500, 1, '2027-01-10');"
                  "INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
                  " id_especie_gado, quantidade, valor_arroba) VALUES (9500, 9500, 1, 10, 310)");
    }
    // Scale weighings of the lot numbered from `primeiro` on, two per head.
    void pesagensBalanca(int quantidade, int primeiro, double peso = 100) {
        // Ids run from 500 and each weighing is 1 kg per side heavier than the one before, so id
        // 500 is the lightest. With 4 weighings from number 11 at 300 kg, id 500 is 11/12 at 300
        // and id 503 is 17/18 at 303. A quantity of 0 inserts nothing.
        for (int i = 0; i < quantidade; ++i)
            tdb.admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
                      " id_classificacao_pesagem, carcaca1, carcaca2, peso1, peso2, id_qualidade_carcaca)"
                      " VALUES (" + std::to_string(500 + i) + ", 9500, 1, 11, '" + std::to_string(primeiro + 2 * i) +
                      "', '" + std::to_string(primeiro + 2 * i + 1) + "', " + std::to_string(peso + i) + ", " +
                      std::to_string(peso + i) + ", 1)");
    }
    // Sets the same start date that parametros() passes. The undo leaves that date in place, so a
    // test that compares estado() before a generation and after its undo must call this first.
    void iniciado() {
        tdb.admin("UPDATE valto_pec.lote_abate SET data_inicio = '2027-01-10 06:30' WHERE id_lote_abate = 9500");
    }
    // Snapshot of the lot as one string: its weighings in id order, then `|` and the start date.
    // Class, `modificado` and id_tipificacao_gado are not in it, so tests that care about them
    // query them separately. A row with a null number or weight becomes null in the concatenation,
    // and string_agg skips it.
    std::string estado() {
        return tdb.adminScalar(
            "SELECT coalesce(string_agg(id_carcaca_pesagem || ':' || carcaca1 || '/' || carcaca2 || ':' || peso1 || '/'"
            " || peso2 || ':' || coalesce(id_qualidade_carcaca, 0) || ':' || coalesce(origem, '-'), ' '"
            " ORDER BY id_carcaca_pesagem), '') || '|' || coalesce((SELECT data_inicio::text FROM"
            " valto_pec.lote_abate WHERE id_lote_abate = 9500), '') FROM valto_pec.carcaca_pesagem"
            " WHERE id_lote_abate = 9500");
    }
    std::string s(const std::string &sql) { return tdb.adminScalar(sql); }
    // `prevista`: the heads the lot's order bought, as stored when the generation runs
    ParametrosGeracao parametros(int cabecas, qlonglong prevista = 10, qlonglong especie = 1) {
        // Building the parameters also writes the expected heads to the order item, so call this
        // right before the generation it is meant for. estado() does not read that item, so
        // snapshots are unaffected.
        tdb.admin("UPDATE valto_pec.item_ordem_compra_gado SET quantidade = " + std::to_string(prevista) +
                  " WHERE id_item_ordem_compra_gado = 9500");
        return {9500, cabecas, 250, especie, 1, QDateTime(QDate(2027, 1, 10), QTime(6, 30))};
    }

    // Members are destroyed in reverse order, so `database` goes before the test database it is
    // connected to. Keep tdb declared first.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// Ten heads of ten expected, on an empty lot: twenty sides numbered 1 to 20, two per weighing. The
// result lists the ten inserted rows and no altered one, although the quality pass updates three
// of them afterwards.
TEST_F(GeraPesagem, NewLotNumbersFromOneClassifiesAndRequalifiesTheLightest) {
    const Desfazer u = geraPesagens(database, parametros(10), ModoGeracao::Novo, sorteioSemeado(7));
    EXPECT_EQ(u.inseridas.size(), 10u);
    EXPECT_TRUE(u.alteradas.empty());
    EXPECT_EQ(s("SELECT string_agg(carcaca1 || '/' || carcaca2, ' ' ORDER BY id_carcaca_pesagem)"
                " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"),
              "1/2 3/4 5/6 7/8 9/10 11/12 13/14 15/16 17/18 19/20");
    // The class follows the total of both sides. At an average of 250 no side is under 200 kg, so
    // the totals here start at 400 and fall in class 12.
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500 AND origem = 'M'"
                " AND modificado = 0 AND id_tipificacao_gado = 54 AND id_especie_gado = 1"
                " AND id_classificacao_pesagem = CASE WHEN peso1 + peso2 <= 270 THEN 11 ELSE 12 END"),
              "10");
    // the three lightest by side B take qualities 1, 2 and 3 in that order
    EXPECT_EQ(s("SELECT string_agg(id_qualidade_carcaca::text, ',' ORDER BY peso2, id_carcaca_pesagem)"
                " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"),
              "1,2,3,24,24,24,24,24,24,24");
    EXPECT_EQ(s("SELECT data_inicio FROM valto_pec.lote_abate WHERE id_lote_abate = 9500"), "2027-01-10 06:30:00");
    // The undo removes the weighings but keeps the start date the generation wrote, which is why
    // the snapshot left is an empty list followed by that date.
    desfazGeracao(database, u);
    EXPECT_EQ(estado(), "|2027-01-10 06:30:00");
}

// A single head skips the draws, so the seed does not matter: 250 + 250 = 500 is over 270 and
// gives class 12. Since 30 % of one head is none, the quality stays 24.
TEST_F(GeraPesagem, OneHeadWeighsTheAverageOnBothSides) {
    geraPesagens(database, parametros(1), ModoGeracao::Novo, sorteioSemeado(1));
    EXPECT_EQ(s("SELECT peso1 || '/' || peso2 || ':' || id_classificacao_pesagem || ':' || id_qualidade_carcaca"
                " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"),
              "250.000/250.000:12:24");
}

TEST_F(GeraPesagem, AppendNumbersOnAndUndoLeavesTheScaleWeighingsAsTheyWere) {
    pesagensBalanca(20, 1); // numbered up to 40, light: the quality pass takes them
    iniciado(); // the start date is not the undo's
    const std::string antes = estado();
    // 20 stored plus 5 new heads just meet the 25 expected. The stored sides end at 40, so the new
    // ones start at 41.
    const Desfazer u = geraPesagens(database, parametros(5, 25), ModoGeracao::Acrescentar, sorteioSemeado(3));
    EXPECT_EQ(s("SELECT string_agg(carcaca1 || '/' || carcaca2, ' ' ORDER BY id_carcaca_pesagem)"
                " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500 AND origem = 'M'"),
              "41/42 43/44 45/46 47/48 49/50");
    // 30 % of 5 heads: the lightest scale weighing takes quality 1 again
    EXPECT_EQ(s("SELECT string_agg(id_carcaca_pesagem::text, ',') FROM valto_pec.carcaca_pesagem"
                " WHERE id_lote_abate = 9500 AND id_tipificacao_gado = 54 AND origem IS NULL"),
              "500");
    // another terminal's weighing written after the generation stays through the undo
    tdb.admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, carcaca1)"
              " VALUES (999999, 9500, 1, '99')");
    // The undo has two jobs here: delete the five inserted rows and give weighing 500 back the
    // values it had before the quality pass.
    desfazGeracao(database, u);
    tdb.admin("DELETE FROM valto_pec.carcaca_pesagem WHERE id_carcaca_pesagem = 999999");
    EXPECT_EQ(estado(), antes);
    // The snapshot leaves id_tipificacao_gado out, so this checks that the undo also cleared the
    // 54 the quality pass had put on weighing 500.
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_tipificacao_gado = 54"), "0");
}

// Seven heads over four stored count as 7 + 3 = 10, just within the limit. The four rewritten rows
// keep their numbers and their null origin; the three extra heads are numbered on from 18 and
// marked `M`.
TEST_F(GeraPesagem, OverwriteRewritesInIdOrderAndWritesTheExtraHeadsAsNewWeighings) {
    pesagensBalanca(4, 11, 300);
    iniciado(); // the start date is not the undo's
    const std::string antes = estado();
    const Desfazer u = geraPesagens(database, parametros(7), ModoGeracao::Sobrepor, sorteioSemeado(5));
    EXPECT_EQ(s("SELECT string_agg(carcaca1 || '/' || carcaca2 || ':' || coalesce(origem, '-'), ' '"
                " ORDER BY id_carcaca_pesagem) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"),
              "11/12:- 13/14:- 15/16:- 17/18:- 19/20:M 21/22:M 23/24:M");
    // The stored weighings started at 300 kg or more and a generated side A stays at 290 or below,
    // so a weight under 300 tells that the row was written by this generation.
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500 AND peso1 < 300"), "7");
    // The quality pass also updates two rows of this lot (30 % of 7 is 2.1), yet the sizes stay 3
    // and 4: a row is listed once, as inserted or as altered.
    EXPECT_EQ(u.inseridas.size(), 3u);
    EXPECT_EQ(u.alteradas.size(), 4u);
    desfazGeracao(database, u);
    EXPECT_EQ(estado(), antes);
}

// Rows are taken in id order, so two heads replace weighings 500 and 501 while 502 and 503 keep
// their 300 kg or more. Two heads also give a quality count of 0, so no further row is touched.
TEST_F(GeraPesagem, OverwriteWithFewerHeadsRewritesOnlyTheFirst) {
    pesagensBalanca(4, 1, 300);
    geraPesagens(database, parametros(2), ModoGeracao::Sobrepor, sorteioSemeado(5));
    EXPECT_EQ(s("SELECT string_agg(CASE WHEN peso1 >= 300 THEN 'balança' ELSE 'gerada' END, ' '"
                " ORDER BY id_carcaca_pesagem) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"),
              "gerada gerada balança balança");
}

TEST_F(GeraPesagem, RefusalsWriteNothing) {
    pesagensBalanca(4, 1);
    const std::string antes = estado();
    // Returns the message of the refusal, or an empty string when the generation goes through, so
    // an unexpected success fails the comparison.
    auto mensagem = [&](const ParametrosGeracao &p, ModoGeracao m) {
        try {
            geraPesagens(database, p, m, sorteioSemeado(9));
        } catch (const Error &e) {
            return e.message();
        }
        return QString();
    };
    // Against 10 expected and 4 stored, the overwrite counts 8 + 4 = 12 and the append 7 + 4 = 11.
    // Zero heads fail the parameter check instead.
    EXPECT_EQ(mensagem(parametros(8), ModoGeracao::Sobrepor), kMsgExcedeLote);
    EXPECT_EQ(mensagem(parametros(7), ModoGeracao::Acrescentar), kMsgExcedeLote);
    EXPECT_EQ(mensagem(parametros(0), ModoGeracao::Acrescentar), kMsgParametros);
    // no active class of the species for the total: the class message, not class 0
    tdb.admin("UPDATE valto_pec.classificacao_pesagem SET ativo = 0 WHERE id_classificacao_pesagem = 13");
    // One head of species 2 totals 250 + 250 = 500 kg, the weight the message quotes. The class is
    // looked up from that total, so switching class 13 off leaves it without a match.
    EXPECT_EQ(mensagem(parametros(1, 10, 2), ModoGeracao::Acrescentar),
              QStringLiteral("Atenção! Classificação Pesagem não localizada! Espécie: Vaca Peso: 500,00 Empresa: 1"));
    EXPECT_EQ(estado(), antes);
}

// The lot has no start date beforehand, because iniciado() is not called, and estado() includes
// that date. The final comparison therefore covers the date as well as the inserted rows: the
// whole generation must roll back together.
TEST_F(GeraPesagem, AFailureMidWriteLeavesTheLotAsItWas) {
    pesagensBalanca(4, 1);
    const std::string antes = estado();
    // the quality pass is the last write; it fails after the inserts and the start date
    tdb.admin("CREATE FUNCTION falha_injetada() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " RAISE EXCEPTION 'falha injetada'; END $$;"
              "CREATE TRIGGER falha BEFORE UPDATE OF id_qualidade_carcaca ON valto_pec.carcaca_pesagem"
              " FOR EACH ROW WHEN (NEW.id_qualidade_carcaca <> 24) EXECUTE FUNCTION falha_injetada()");
    // Six heads give a quality count of 1 (1.8 cut), so at least one update reaches the trigger.
    // With three heads or fewer the pass would be empty and nothing would fail.
    EXPECT_THROW(geraPesagens(database, parametros(6), ModoGeracao::Acrescentar, sorteioSemeado(2)), std::exception);
    EXPECT_EQ(estado(), antes);
}

// Walks one window through its life on a single lot, each step building on the rows the one before
// left: 4 new, 3 appended, 8 overwriting 7, undo back to 7, then a refused append. B_Sair starts a
// generation and SpeedButton2 undoes it.
TEST_F(GeraPesagem, DialogGeneratesAppendsOverwritesAndUndoes) {
    ui::ContextoGeraPesagem c{9500, 1, QStringLiteral("Frigorífico Demo"), 9500, QDate(2027, 1, 10), 10};
    ui::TF_GeraPesagemCarcaca f(database, c);
    f.setSorteio(sorteioSemeado(11));
    f.show();
    EXPECT_EQ(f.NumEdit1->valueAsDouble(), 10);
    // There is nothing to undo until a generation has succeeded, so the undo button starts
    // disabled.
    EXPECT_FALSE(f.SpeedButton2->isEnabled());
    {
        test::ScriptedDialogs dlg;
        dlg.expect(kMsgParametros);
        f.B_Sair->click();
    }
    // a parameter left empty or 0 is one not given: the same message, never the number rule's
    struct Faltando {
        const char *nome;
        QString cabecas, media, especie;
    } faltando[] = {{"média vazia", QStringLiteral("4"), QString(), QStringLiteral("1")},
                    {"cabeças vazias", QString(), QStringLiteral("250,00"), QStringLiteral("1")},
                    {"espécie vazia", QStringLiteral("4"), QStringLiteral("250,00"), QString()},
                    {"média zero", QStringLiteral("4"), QStringLiteral("0,00"), QStringLiteral("1")},
                    {"cabeças zero", QStringLiteral("0"), QStringLiteral("250,00"), QStringLiteral("1")}};
    for (const Faltando &c : faltando) {
        SCOPED_TRACE(c.nome);
        // Set as text, because an empty field and a typed `0,00` are separate cases here and a
        // number could not express the empty one.
        f.NumEdit1->setText(c.cabecas);
        f.NumEdit2->setText(c.media);
        f.NumEdit3->setText(c.especie);
        test::ScriptedDialogs dlg;
        dlg.expect(kMsgParametros);
        f.B_Sair->click();
        // Exactly one message, so the refusal comes before the confirmation question and no second
        // complaint follows it.
        EXPECT_EQ(dlg.shown().size(), 1u);
    }
    f.NumEdit1->setValueAsDouble(4);
    f.NumEdit2->setValueAsDouble(250);
    f.NumEdit3->setValueAsDouble(1);
    // The signal is raised by hand, as leaving the field would do; the species name is looked up
    // in response to it.
    emit f.NumEdit3->editingFinished();
    EXPECT_EQ(f.Label9->text(), QStringLiteral("Boi"));
    {
        test::ScriptedDialogs dlg;
        // The lot is empty, so the window asks for confirmation only and goes straight to the new
        // mode, without the question about replacing.
        dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes).expect(kMsgConcluido);
        f.B_Sair->click();
    }
    EXPECT_TRUE(f.SpeedButton2->isEnabled());
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"), "4");
    {
        test::ScriptedDialogs dlg; // append 3 more
        f.NumEdit1->setValueAsDouble(3);
        // Stored weighings bring up a second question, and its answer picks the mode: No appends,
        // Yes overwrites.
        dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes)
            .expect(QStringLiteral("deseja substituí-las?"), ui::No)
            .expect(kMsgConcluido);
        f.B_Sair->click();
    }
    // The numbers are stored as text, where `8` sorts after `14`, hence the cast before max. Four
    // heads used 1 to 8 and three more bring it to 14.
    EXPECT_EQ(s("SELECT max(CAST(carcaca2 AS int)) || '/' || count(*) FROM valto_pec.carcaca_pesagem"
                " WHERE id_lote_abate = 9500"),
              "14/7");
    const std::string antes = estado();
    {
        test::ScriptedDialogs dlg; // overwrite 8 over 7 of 10 expected: 8 + 1 = 9
        f.NumEdit1->setValueAsDouble(8);
        dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes)
            .expect(QStringLiteral("deseja substituí-las?"), ui::Yes)
            .expect(kMsgConcluido);
        f.B_Sair->click();
    }
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"), "8");
    {
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja Desfazer o Processo?"), ui::Yes).expect(kMsgConcluido);
        f.SpeedButton2->click();
    }
    // The undo covers the last generation alone: the 8 heads go back to the 7 rows of the step
    // before, and the button is off again.
    EXPECT_FALSE(f.SpeedButton2->isEnabled());
    EXPECT_EQ(estado(), antes);
    {
        test::ScriptedDialogs dlg; // 9 + 2 over 10
        f.NumEdit1->setValueAsDouble(9);
        // No chooses the append, which would bring the lot to 7 + 9 = 16 heads. The limit is
        // checked after both answers, so the questions still appear.
        dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes)
            .expect(QStringLiteral("deseja substituí-las?"), ui::No)
            .expect(kMsgExcedeLote);
        f.B_Sair->click();
    }
    EXPECT_EQ(estado(), antes);
}

TEST_F(GeraPesagem, SpeciesSearchFillsTheSpeciesAndItsName) {
    ui::TF_GeraPesagemCarcaca f(database, ui::contextoGeraPesagem(database, 9500));
    f.show();
    EXPECT_EQ(f.SpeedButton12->toolTip(), QStringLiteral("Pesquisa Espécie Gado"));
    // The handler must be in place before the click, because the search dialog runs its own loop
    // and click() returns only after it closes.
    test::whenModal([&](QDialog *d) {
        auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->Query->locate(QStringLiteral("Descrição"), QStringLiteral("Vaca")));
        p->B_OK->click();
    });
    f.SpeedButton12->click();
    EXPECT_EQ(f.NumEdit3->valueAsDouble(), 2);
    EXPECT_EQ(f.Label9->text(), QStringLiteral("Vaca"));
}

TEST_F(GeraPesagem, ALotTheScheduleInsertsExpectsTheHeadsItsOrderBought) {
    // an order of 6 + 4 heads and its lot written with the schedule window's columns only
    tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
              " situacao, data_abate, id_entidade_proprietario, id_propriedade_rural)"
              " VALUES (9501, 1, 1, 'AP', '2027-01-10', 101, 1001);"
              "INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
              " id_especie_gado, quantidade, valor_arroba) VALUES (9501, 9501, 1, 6, 310), (9502, 9501, 2, 4, 290);"
              "INSERT INTO valto_pec.lote_abate (id_lote_abate, sequencia, data, id_ordem_compra_gado)"
              " VALUES (9501, 1, '2027-01-10', 9501)");
    // The expected heads come from the order's items, summed over both species: 6 + 4 = 10. They
    // do not depend on columns the schedule leaves out of the lot, such as codigo_empresa.
    const ui::ContextoGeraPesagem c = ui::contextoGeraPesagem(database, 9501);
    EXPECT_EQ(c.quantidadePrevista, 10);
    ui::TF_GeraPesagemCarcaca f(database, c);
    f.setSorteio(sorteioSemeado(4));
    f.show();
    EXPECT_EQ(f.NumEdit1->valueAsDouble(), 10);
    f.NumEdit2->setValueAsDouble(250);
    f.NumEdit3->setValueAsDouble(1);
    {
        test::ScriptedDialogs dlg;
        // One head over the 10 expected. The lot is still empty, so the limit message follows the
        // first question directly.
        f.NumEdit1->setValueAsDouble(11);
        dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes).expect(kMsgExcedeLote);
        f.B_Sair->click();
    }
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9501"), "0");
    {
        test::ScriptedDialogs dlg;
        f.NumEdit1->setValueAsDouble(10);
        dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes).expect(kMsgConcluido);
        f.B_Sair->click();
    }
    EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9501"), "10");
}

} // namespace

// Two terminals ----------------------------------------------------------------------

namespace {

// Scripted answers; while `prompt` is on screen the other terminal does its part.
class EnquantoPergunta : public test::ScriptedDialogs {
public:
    EnquantoPergunta(QString prompt, std::function<void()> outroTerminal)
        : prompt_(std::move(prompt)), outro_(std::move(outroTerminal)) {}
    int message(const ui::MessageRequest &req) override {
        // The action is taken out of the member before it runs, so it happens once even if the
        // prompt returns. It completes before the scripted answer is given, which places the other
        // terminal's write between the window's reading and its own write.
        if (outro_ && req.text.contains(prompt_)) std::exchange(outro_, nullptr)();
        return ScriptedDialogs::message(req);
    }

private:
    QString prompt_;
    std::function<void()> outro_;
};

// Adds a second session on the same database as the other terminal, and collects the errors that
// reach the window's handler as text, so a test can compare them.
class GeraPesagemDuasSessoes : public GeraPesagem {
protected:
    void SetUp() override {
        GeraPesagem::SetUp();
        outra.open(tdb.settings(test::kOther, test::kOtherPassword));
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            }
        });
    }
    // The handler captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { ui::setErrorHandler(nullptr); }
    void parametrosNaJanela(ui::TF_GeraPesagemCarcaca &f, int cabecas) {
        f.NumEdit1->setValueAsDouble(cabecas);
        f.NumEdit2->setValueAsDouble(250);
        f.NumEdit3->setValueAsDouble(1);
    }
    std::string numeracao() {
        return s("SELECT coalesce(string_agg(carcaca1 || '/' || carcaca2, ' ' ORDER BY id_carcaca_pesagem), '')"
                 " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500");
    }

    db::Database outra{QStringLiteral("outra")};
    QStringList erros;
};

} // namespace

TEST_F(GeraPesagemDuasSessoes, TheModeAskedOnAnOlderCountIsCheckedAgainOnWhatIsStored) {
    struct Caso {
        const char *nome;
        int existentes;                 // weighings when terminal A reads the lot
        bool substituir;                // A's answer to the overwrite question
        std::function<void()> terminalB; // while A is asked
        std::string depois;             // the lot's numbering after A's answer
    };
    // In the first case A saw an empty lot and would generate as new, but B fills it. In the
    // second A saw two weighings and agreed to replace them, but B deletes them. Either way the
    // mode no longer fits what is stored.
    const Caso casos[] = {
        {"B gera o lote inteiro", 0, false,
         [&] { geraPesagens(outra, parametros(10), ModoGeracao::Novo, sorteioSemeado(3)); },
         "1/2 3/4 5/6 7/8 9/10 11/12 13/14 15/16 17/18 19/20"},
        {"B exclui as pesagens a substituir", 2, true,
         [&] { outra.exec(QStringLiteral("DELETE FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500")); }, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // SetUp runs once for the whole test, so each case clears the lot itself before seeding
        // its own count.
        tdb.admin("DELETE FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500");
        pesagensBalanca(c.existentes, 1);
        ui::TF_GeraPesagemCarcaca f(database, ui::ContextoGeraPesagem{9500, 1, QStringLiteral("Frigorífico Demo"), 9500,
                                                                      QDate(2027, 1, 10), 10});
        f.setSorteio(sorteioSemeado(11));
        f.show();
        parametrosNaJanela(f, 4);
        {
            EnquantoPergunta dlg(QStringLiteral("Deseja Gerar Pesagens"), c.terminalB);
            dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes);
            // This question depends on the count read before the first prompt. It is still asked
            // in the second case, although B has already deleted the rows by then.
            if (c.existentes > 0) dlg.expect(QStringLiteral("deseja substituí-las?"), c.substituir ? ui::Yes : ui::No);
            dlg.expect(kMsgPesagensAlteradas);
            f.B_Sair->click();
        }
        EXPECT_FALSE(f.SpeedButton2->isEnabled());
        // The numbering is exactly what B left, so A wrote nothing.
        EXPECT_EQ(numeracao(), c.depois);
    }
    // The refusal arrives as an ordinary message in the dialog script, not through the error
    // handler.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GeraPesagemDuasSessoes, UndoRefusesWholeWhenAnotherTerminalReclassifiedAGeneratedWeighing) {
    struct Caso {
        const char *nome;
        int balanca;     // scale weighings before the generation
        bool substituir;
    };
    // The two cases cover both kinds of undo: deleting inserted rows, and restoring rewritten
    // ones. In the second, 3 heads replace the first 3 of 4 weighings, so the lowest id is a
    // generated row in both.
    for (const Caso &c : {Caso{"geração nova", 0, false}, Caso{"substituição", 4, true}}) {
        SCOPED_TRACE(c.nome);
        erros.clear();
        tdb.admin("DELETE FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500");
        pesagensBalanca(c.balanca, 11, 300);
        ui::TF_GeraPesagemCarcaca f(database, ui::ContextoGeraPesagem{9500, 1, QStringLiteral("Frigorífico Demo"), 9500,
                                                                      QDate(2027, 1, 10), 10});
        f.setSorteio(sorteioSemeado(5));
        f.show();
        parametrosNaJanela(f, 3);
        {
            test::ScriptedDialogs dlg;
            dlg.expect(QStringLiteral("Deseja Gerar Pesagens"), ui::Yes);
            if (c.balanca > 0) dlg.expect(QStringLiteral("deseja substituí-las?"), ui::Yes);
            dlg.expect(kMsgConcluido);
            f.B_Sair->click();
        }
        ASSERT_TRUE(f.SpeedButton2->isEnabled());
        // terminal B reclassifies the first generated weighing
        outra.exec(QStringLiteral("UPDATE valto_pec.carcaca_pesagem SET id_classificacao_pesagem = 13, modificado = 1"
                                  " WHERE id_carcaca_pesagem = (SELECT min(id_carcaca_pesagem)"
                                  " FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500)"));
        // Taken after B's change, so the comparison below shows that the refused undo left the
        // other generated rows alone too, not just the one B touched.
        const std::string antes = estado();
        {
            test::ScriptedDialogs dlg;
            dlg.expect(QStringLiteral("Deseja Desfazer o Processo?"), ui::Yes);
            f.SpeedButton2->click();
        }
        EXPECT_EQ(erros, QStringList{db::kRegistroAlterado});
        // nothing undone, B's reclassification kept
        EXPECT_EQ(estado(), antes);
        // The snapshot holds neither the class nor `modificado`, so B's change needs its own
        // check.
        EXPECT_EQ(s("SELECT count(*) FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9500"
                    " AND id_classificacao_pesagem = 13 AND modificado = 1"),
                  "1");
    }
}
