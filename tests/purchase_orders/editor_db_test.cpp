// The database side of the order editor: demo data, lookups of the header and
// the lots, the daily purchase ceiling, the modification approval and the
// generation of lot price lines. Everything runs as the ordinary buyer role.

#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;

namespace {

// googletest builds a new fixture for each TEST_F, so every test gets its own tdb and its own
// connection. The tests rely on that: several insert the same fixed ids (5000 and up) or change
// demo rows without restoring them. Within one test the steps share the database and build on each
// other, so their order matters.
class EditorDbTest : public ::testing::Test {
protected:
    // The name passed here selects the demo data whose ids and values are hard-coded throughout
    // the tests; another data set would invalidate nearly every expected string.
    EditorDbTest() : tdb("valto_demo_tpl") {}
    // The connection opens with the default settings of tdb. Tests that need a second role pass
    // test::kOther to the same settings call and open a Database of their own.
    void SetUp() override { database.open(tdb.settings()); }

    // First column of the first row as text; "<null>" for NULL, "<none>" without rows.
    QString txt(const QString &sql, const db::Params &params = {}) {
        db::Result r = database.exec(sql, params);
        // This has to come before the isNull test, which looks at row 0 and needs that row to
        // exist.
        if (r.rowCount() == 0) return QStringLiteral("<none>");
        if (r.isNull(0, 0)) return QStringLiteral("<null>");
        return r.value(0, 0).toString();
    }
    // Runs each statement of a ';'-separated script (statements without ';' in their text).
    void run(const QString &sql, const db::Params &params = {}) {
        // The same params go to each statement of the script, so a script with bound values should
        // be a single statement or use the same names throughout. Blank pieces, such as line
        // breaks after the last semicolon, are skipped. A failing statement throws and leaves the
        // rest unexecuted.
        for (const QString &comando : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!comando.trimmed().isEmpty()) database.exec(comando, params);
    }
    // The business message a routine raises, empty when it succeeds.
    QString falha(const QString &sql) {
        // Only DbError is caught here; another exception type escapes and fails the test. Callers
        // compare the result with the full message, or with an empty string when the call must
        // succeed.
        try {
            database.exec(sql);
        } catch (const db::DbError &e) {
            // A technical database error, such as a misspelt routine name, must not pass for a
            // refusal. The check is non-fatal, so the message is still returned and appears in the
            // caller's comparison as well.
            EXPECT_TRUE(e.isBusinessError()) << e.message().toStdString();
            return e.message();
        }
        return {};
    }

    // Members are destroyed in reverse order of declaration, so database goes away before tdb.
    // Keep tdb first, both for that and because SetUp takes the connection settings from it.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("EditorDb")};
};

// A pending order of the Matriz (bought per arroba) with one lot and two items.
void novaOrdem(db::Database &database, int pesoMorto) {
    // The ids start at 5000 to stay apart from the demo rows. The figures feed the expected lines
    // further down: species 1 has 10 heads of 20 arrobas at 320, species 2 has 4 heads of 14
    // arrobas at 290. pesoMorto decides the kind of price line generated: the tests get 'M' lines
    // with 1 and 'V' lines with 0.
    const QString script = QStringLiteral(
        "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, data_abate,"
        "  id_propriedade_rural, id_entidade_proprietario, peso_morto, id_destino_abate)"
        " VALUES (5000, 1, 1, '2026-12-28', 1001, 101, :pm, 2);"
        "INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
        "  id_especie_gado, quantidade, peso_medio, valor_arroba)"
        " VALUES (5001, 5000, 1, 10, 20, 320), (5002, 5000, 2, 4, 14, 290);"
        "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
        "  data_abate, numero_lote, rastreado) VALUES (5000, 5000, 1, 1, '2026-12-28', 1, 1)");
    // Only the first statement contains :pm, so only that one receives the parameter; the other
    // two run with an empty list. Splitting at semicolons works because no literal in the script
    // contains one.
    for (const QString &comando : script.split(QLatin1Char(';')))
        database.exec(comando, comando.contains(QLatin1String(":pm")) ? db::Params{{QStringLiteral("pm"), pesoMorto}}
                                                                       : db::Params{});
}

// Flattens all price lines of lot 5000 into one string, each as weight type:class:heads:gross
// weight:net weight:unit price. For example, M:12:10:3000.0:3000.0:320.00 is a carcass line of
// class 12 with 10 heads. The ORDER BY makes the string independent of storage order, and the
// casts fix the number of decimals so that text comparison works.
const QString kLinhas = QStringLiteral(
    "SELECT string_agg(lp.tipo_peso || ':' || lp.id_classificacao_pesagem || ':' || lp.quantidade::int || ':'"
    "       || lp.peso::numeric(12,1) || ':' || lp.peso_liquido::numeric(12,1) || ':' || lp.valor_unitario::numeric(12,2),"
    "       ' ' ORDER BY lp.tipo_peso, lp.id_classificacao_pesagem, lp.quantidade)"
    "  FROM valto_pec.lote_abate_preco lp WHERE lp.id_lote_abate = 5000");

// Can be run repeatedly on the same lot: the tests call it again after changing items, weighings
// or settlements and compare kLinhas before and after.
const QString kGera = QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(5000)");

} // namespace

TEST_F(EditorDbTest, DemoTemOrdensComItensPrazosLotesEPrecos) {
    // every purchase order but 1002 has items; the terms add up to 100 % except where the demo leaves them short
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT string_agg(o.id_ordem_compra_gado::text, ',' ORDER BY o.id_ordem_compra_gado)"
        "  FROM valto_pec.ordem_compra_gado o"
        " WHERE o.tipo_registro = 'C' AND NOT EXISTS (SELECT 1 FROM valto_pec.item_ordem_compra_gado i"
        "                    WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado)")),
        QStringLiteral("1002"));
    // The LEFT JOIN with coalesce keeps orders that have no payment terms at all in the result,
    // with a sum of 0; that is how 1002 appears. Order 2001 has terms for only 50 %.
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT string_agg(id_ordem_compra_gado || '=' || soma, ',' ORDER BY id_ordem_compra_gado) FROM ("
        " SELECT o.id_ordem_compra_gado, coalesce(sum(f.porcentagem), 0)::int AS soma"
        "   FROM valto_pec.ordem_compra_gado o"
        "   LEFT JOIN valto_pec.forma_pagamento_ordem_compra f ON f.id_ordem_compra_gado = o.id_ordem_compra_gado"
        "  WHERE o.tipo_registro = 'C'"
        "  GROUP BY 1) s WHERE soma <> 100")),
        QStringLiteral("1002=0,2001=50"));
    // the stored order value is the items' value; instalments are shares of it
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT count(*) FROM valto_pec.ordem_compra_gado o"
        " WHERE o.valor_total <> coalesce((SELECT round(sum(peso_medio * valor_arroba * quantidade), 2)"
        "                                   FROM valto_pec.item_ordem_compra_gado i"
        "                                  WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado), 0)"
        "    OR EXISTS (SELECT 1 FROM valto_pec.forma_pagamento_ordem_compra f"
        "                WHERE f.id_ordem_compra_gado = o.id_ordem_compra_gado"
        "                  AND f.valor_parcela <> o.valor_total * f.porcentagem / 100)")),
        QStringLiteral("0"));
    // every lot is priced, and no priced weight differs from what the editor's closing check expects
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT count(*) FROM valto_pec.lote_abate l WHERE NOT EXISTS"
        " (SELECT 1 FROM valto_pec.lote_abate_preco p WHERE p.id_lote_abate = l.id_lote_abate)")),
        QStringLiteral("0"));
    // Net weight is gross less the fixed kilos, less the percentage taken on the gross weight,
    // then scaled by the yield and rounded to 3 decimals. With 1000 kg, 10 kg off, 2 % and a yield
    // of 50 %, that is (1000 - 10 - 20) x 0.5 = 485. A missing percentage counts as 0.
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT count(*) FROM valto_pec.lote_abate_preco p"
        " WHERE p.peso_liquido <> round((p.peso - p.desconto_peso - p.peso * coalesce(p.desconto, 0) / 100)"
        "                               * p.percentual_aproveitamento / 100, 3)")),
        QStringLiteral("0"));
    // slaughtered lots are priced on their weighings: heads and kilos match
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT count(*) FROM valto_pec.lote_abate l"
        " WHERE EXISTS (SELECT 1 FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = l.id_lote_abate)"
        "   AND ((SELECT sum(quantidade) FROM valto_pec.lote_abate_preco p WHERE p.id_lote_abate = l.id_lote_abate)"
        "        <> (SELECT count(*) FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = l.id_lote_abate)"
        "     OR (SELECT sum(peso) FROM valto_pec.lote_abate_preco p WHERE p.id_lote_abate = l.id_lote_abate)"
        "        <> (SELECT sum(peso1 + peso2) FROM valto_pec.carcaca_pesagem c WHERE c.id_lote_abate = l.id_lote_abate))")),
        QStringLiteral("0"));
    // the live-weight order's lot has live-weight lines
    EXPECT_EQ(txt(QStringLiteral("SELECT string_agg(DISTINCT tipo_peso, ',') FROM valto_pec.lote_abate_preco"
                                 " WHERE id_lote_abate = 2")), QStringLiteral("V"));

    // header parties the editor reads
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT string_agg(e.codigo_entidade || ':' || t.codigo_tipo_entidade, ',' ORDER BY e.codigo_entidade)"
        "  FROM valto_ven.v_entidade e JOIN valto_ven.relacionamento_entidade r ON r.id_entidade = e.id_entidade"
        "  JOIN valto_ven.tipo_entidade t ON t.id_tipo_entidade = r.id_tipo_entidade"
        " WHERE t.codigo_tipo_entidade = 6")),
        QStringLiteral("201:6,202:6,204:6"));
    // The expected text joins the calculation method 'P', the value type 'E' and the rate for
    // species 1. trim_scale drops trailing zeros, so the comparison does not depend on the scale
    // of the column.
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT tc.metodo_calculo || tc.tipo_valor_percentual || ':' || trim_scale(tce.aliquota_comissao)"
        "  FROM valto_pec.tipo_comissao tc JOIN valto_pec.assessor_pecuario a ON a.id_tipo_comissao = tc.id_tipo_comissao"
        "  JOIN valto_ven.entidade e ON e.id_entidade = a.id_entidade"
        "  JOIN valto_pec.tipo_comissao_especie tce ON tce.id_tipo_comissao = tc.id_tipo_comissao"
        " WHERE e.codigo_entidade = 201 AND tce.id_especie_gado = 1")),
        QStringLiteral("PE:1.5"));
    // the newest signature card counts: Boa Esperança's expired
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT to_char(s.data_vigencia, 'DD/MM/YYYY') FROM valto_pec.pecuarista_assinatura s"
        "  JOIN valto_pec.pecuarista p ON p.id_pecuarista = s.id_pecuarista"
        " WHERE p.id_entidade = 103 ORDER BY s.data_inclusao DESC LIMIT 1")),
        QStringLiteral("30/11/2026"));
    // the farm's state comes through its postal code
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT ci.descricao || '/' || es.uf || ':' || trim_scale(es.aliquota_icms) FROM valto_pec.propriedade_rural p"
        "  LEFT JOIN valto_fin.cep c ON c.cep = p.cep LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade"
        "  LEFT JOIN valto_mat.estado es ON es.uf = ci.uf WHERE p.id_propriedade_rural = 1001")),
        QStringLiteral("Três Lagoas/MS:12"));
    // the three configured currencies
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT string_agg(i.codigo_indice::text, ',' ORDER BY i.codigo_indice) FROM valto_fin.indice i, valto.config_valto c"
        " WHERE i.codigo_indice IN (c.moeda_nacional, c.moeda_estrangeira1, c.moeda_estrangeira2)")),
        QStringLiteral("1,2,3"));
}

// Each case is a single SQL expression checked through txt, so one failing lookup does not hide
// the others.
TEST_F(EditorDbTest, ConsultasDoCabecalhoEDosLotes) {
    // sql holds only the expression; the loop adds the SELECT. Results are compared as text, which
    // is why numeric and date expressions carry their own casts.
    struct Caso {
        const char *sql;
        const char *esperado;
    };
    // In the business day cases, 2026-12-19 is a Saturday and moves to Monday the 21st, and Friday
    // the 25th moves past the weekend to the 28th. December 31st is a working day for company 1
    // but not for company 2, whose next one is January 4th, after the New Year holiday and the
    // weekend. The 'a' in the distance cases shows that the road type is also accepted in lower
    // case.
    const Caso casos[] = {
        // business days: weekends, holidays of all companies and of one company
        {"valto_fin.pkg_financeiro__dia_util(1, '2026-12-18')::date::text", "2026-12-18"},
        {"valto_fin.pkg_financeiro__dia_util(1, '2026-12-19 15:30')::date::text", "2026-12-21"},
        {"valto_fin.pkg_financeiro__dia_util(1, '2026-12-25')::date::text", "2026-12-28"},
        {"valto_fin.pkg_financeiro__dia_util(1, '2026-12-31')::date::text", "2026-12-31"},
        {"valto_fin.pkg_financeiro__dia_util(2, '2026-12-31')::date::text", "2027-01-04"},
        {"valto_fin.pkg_indice__cifra_moeda(2)", "US$"},
        {"valto_fin.pkg_indice__cifra_moeda(99)", "<null>"},
        // distances by road type; an unregistered plant gives 0
        {"trim_scale(valto_pec.pkg_propriedade_rural_distanc__distancia_propriedade_rural(1001, 1, 'T'))::text", "12"},
        {"trim_scale(valto_pec.pkg_propriedade_rural_distanc__distancia_propriedade_rural(1001, 1, 'a'))::text", "114"},
        {"trim_scale(valto_pec.pkg_propriedade_rural_distanc__distancia_propriedade_rural(1004, 2, 'A'))::text", "0"},
        // a value discount in dollars; a percent discount unchanged
        {"valto_pec.pkg_classificacao_pesagem__valor_desconto_por_indice(15, 2)::text", "2.00"},
        {"trim_scale(valto_pec.pkg_classificacao_pesagem__valor_desconto_por_indice(11, 2))::text", "1.5"},
        // lots: corrals, owners and farms received, rendering, species
        {"valto_pec.pkg_lote_abate__currais(3)", "C01, C02"},
        {"valto_pec.pkg_lote_abate__currais(1)", "<null>"},
        {"valto_pec.pkg_lote_abate__nome_pecuarista_lote(3)", "José Aparecido Moreira"},
        {"valto_pec.pkg_lote_abate__nome_pecuarista_lote(1)", "<null>"},
        {"valto_pec.pkg_lote_abate__nome_pecuarista(1001)", "Agropecuária Três Lagoas Ltda"},
        {"valto_pec.pkg_lote_abate__propriedade_rural_lote(4)", "Fazenda Água Limpa"},
        {"valto_pec.pkg_lote_abate__propriedade_rural(1002)", "Sítio Santa Rita"},
        {"valto_pec.pkg_lote_abate__quantidade_graxaria(3)::text", "1"},
        {"valto_pec.pkg_lote_abate__quantidade_graxaria(1)::text", "0"},
        {"valto_pec.pkg_especie_gado__especie_gado(1009, NULL, 4)", "Boi, Vaca"},
        {"valto_pec.pkg_especie_gado__especie_gado(1006, NULL, 1)", "Boi, Novilha"},
        {"valto_pec.pkg_especie_gado__especie_gado(1001, NULL, NULL)", "Boi, Vaca"},
        {"valto_pec.pkg_especie_gado__especie_gado(1001, 2, NULL)", "Vaca"},
        {"valto_pec.pkg_especie_gado__especie_gado(1002, NULL, NULL)", "<null>"},
    };
    // The literals contain accented names, so they are decoded as UTF-8 before the comparison. The
    // expression is streamed into the failure message because all cases share this one line.
    for (const Caso &c : casos)
        EXPECT_EQ(txt(QStringLiteral("SELECT ") + QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
}

// The flag is kept per database session: a value set on one connection must not be seen on
// another, or one user's setting would change the behaviour for everybody.
TEST_F(EditorDbTest, VariavelGerarRegistrosValeSoParaASessao) {
    const QString le = QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__g_gerar_registros()::text");
    EXPECT_EQ(txt(le), QStringLiteral("0"));
    run(QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__set_g_gerar_registros(1)"));
    EXPECT_EQ(txt(le), QStringLiteral("1"));

    // A second connection to the same database, opened while the flag is 1 in the first session.
    // Opened after the reset, it would read 0 in any case and prove nothing.
    db::Database outra{QStringLiteral("EditorDbOutra")};
    outra.open(tdb.settings(test::kOther, test::kOtherPassword));
    EXPECT_EQ(outra.scalar(le).toString(), QStringLiteral("0"));

    // Setting the flag back shows that it can be switched off again inside the same session, and
    // not only by reconnecting.
    run(QStringLiteral("SELECT valto_pec.pkg_lote_abate_preco__set_g_gerar_registros(0)"));
    EXPECT_EQ(txt(le), QStringLiteral("0"));
}

TEST_F(EditorDbTest, SaldoDaAlcadaDiariaPelaOrdem) {
    // The ceiling is kept per company and day. This reads the available amount for company 1 on
    // 2026-12-18, the day on which order 1001 has an instalment. The table is only read here; the
    // amounts change through the recalculation routine.
    const QString saldo = QStringLiteral(
        "SELECT caixa_disponivel::numeric(14,2)::text FROM valto_pec.alcada_compra_diaria"
        " WHERE codigo_empresa = 1 AND data = '2026-12-18'");
    // Takes the company and the order. The test runs it after each change of order or lot status,
    // before reading the balance again.
    const QString reprocessa = QStringLiteral(
        "SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(1, 1001)");
    // order 1001 is pending: its instalments on that day use nothing yet
    EXPECT_EQ(txt(saldo), QStringLiteral("1500000.00"));
    // The instalment is read from the demo data, so the expected balance follows it. The subselect
    // matches on the date too, because only instalments due on the day of the ceiling count
    // against it.
    const QString parcela = txt(QStringLiteral(
        "SELECT valor_parcela::numeric(14,2)::text FROM valto_pec.forma_pagamento_ordem_compra"
        " WHERE id_ordem_compra_gado = 1001 AND data = '2026-12-18'"));

    // With status 'FE' the order starts to use the ceiling, so the recalculation must take its
    // instalment off the 1,500,000.
    run(QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 1001"));
    run(reprocessa);
    // The subtraction is done in SQL with the same numeric(14,2) cast as saldo, so both sides have
    // identical formatting and no floating-point rounding enters.
    EXPECT_EQ(txt(QStringLiteral("SELECT (1500000 - :p::numeric)::numeric(14,2)::text"), {{QStringLiteral("p"), parcela}}),
              txt(saldo));

    // a lot cancelled for billing frees the ceiling once all the order's lots are cancelled
    run(QStringLiteral("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate,"
                       " situacao) VALUES (5100, 1001, 1, '2026-12-18', 'A'), (5101, 1001, 1, '2026-12-18', 'C')"));
    run(reprocessa);
    // Lot 5100 is still active ('A') and only 5101 is cancelled ('C'), so the order goes on using
    // the ceiling. The check only asks for a balance below the full amount to be kept apart from
    // it, not for an exact figure.
    EXPECT_NE(txt(saldo), QStringLiteral("1500000.00"));
    // Cancels the last active lot. The order itself stays at 'FE', so the return to the full
    // amount comes from the lots alone.
    run(QStringLiteral("UPDATE valto_pec.lote_abate SET situacao = 'C' WHERE id_lote_abate = 5100"));
    run(reprocessa);
    EXPECT_EQ(txt(saldo), QStringLiteral("1500000.00"));

    // The company passed must be the one the order belongs to; otherwise the routine refuses and
    // does not touch a ceiling of the wrong company.
    EXPECT_EQ(falha(QStringLiteral("SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(2, 1001)")),
              QStringLiteral("Ordem de Compra 1001 não pertence à empresa 2!"));
}

TEST_F(EditorDbTest, AprovacaoDaModificacaoDaOrdem) {
    // In SQL, concatenating NULL gives NULL, so the whole stamp reads "<null>" while there is no
    // approving user. The date is reduced to true or false because its value changes from run to
    // run.
    const QString carimbo = QStringLiteral(
        "SELECT usuario_aprovacao || '@' || (data_aprovacao IS NOT NULL) FROM valto_pec.modifica_oc WHERE id_modifica_oc = 1");
    // Guards the starting point: without it, a modification already stamped in the demo data would
    // let the next check pass without the routine doing anything.
    EXPECT_EQ(txt(carimbo), QStringLiteral("<null>"));
    run(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc(1005)"));
    EXPECT_EQ(txt(carimbo), QStringLiteral("COMPRADOR@true"));

    // a second approval keeps the first stamp
    db::Database outra{QStringLiteral("EditorDbOutra")};
    // The second approval has to come from another user, since a repeated approval by COMPRADOR
    // would leave the same text even if the stamp were overwritten.
    outra.open(tdb.settings(test::kOther, test::kOtherPassword));
    // Called directly on the second connection because run and falha use the fixture's own. The
    // call must also succeed: an exception here would fail the test.
    outra.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc(1005)"));
    EXPECT_EQ(txt(carimbo), QStringLiteral("COMPRADOR@true"));

    // The two refusals are distinct: order 1001 exists but has nothing to approve, while 4242 does
    // not exist.
    EXPECT_EQ(falha(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc(1001)")),
              QStringLiteral("A Ordem de Compra 1001 não possui modificação a aprovar!"));
    EXPECT_EQ(falha(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gera_aprov_modificacao_oc(4242)")),
              QStringLiteral("Ordem de Compra 4242 não encontrada!"));
}

TEST_F(EditorDbTest, PrecosDoLoteGeradosDosItensGuardamOQueFoiDigitado) {
    novaOrdem(database, 1);
    run(kGera);
    // one carcass line per species: heads x average arrobas x 15 kg at the item's price
    EXPECT_EQ(txt(kLinhas), QStringLiteral("M:12:10:3000.0:3000.0:320.00 M:13:4:840.0:840.0:290.00"));
    // Checks the fields that kLinhas leaves out. The third and fourth values match the
    // traceability 1 that novaOrdem put on the lot and the destination 2 it put on the order; the
    // last is the settlement head count, which starts equal to the heads of the item.
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT string_agg(id_especie_gado_nota || '/' || especie_pauta || '/' || rastreado || '/' || id_destino_abate"
        "       || '/' || quantidade_acerto::int, ' ' ORDER BY id_classificacao_pesagem)"
        "  FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 5000")),
        QStringLiteral("1/1/1/2/10 2/2/1/2/4"));

    // what the user typed on the Boi line stays; its weights follow the new head count
    run(QStringLiteral("UPDATE valto_pec.lote_abate_preco SET valor_unitario = 330, desconto = 2, desconto_peso = 10,"
                       " quantidade_acerto = 9, justificativa_alteracao_valor = 'acabamento'"
                       " WHERE id_lote_abate = 5000 AND id_classificacao_pesagem = 12"));
    // Both kinds of change at once: Boi goes from 10 to 8 heads, and the item of species 2
    // disappears, so its line of class 13 must go as well.
    run(QStringLiteral("UPDATE valto_pec.item_ordem_compra_gado SET quantidade = 8 WHERE id_item_ordem_compra_gado = 5001;"
                       "DELETE FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 5002"));
    // The new gross weight is 8 x 20 x 15 = 2400. Price, percentage and fixed kilos are taken over
    // from the existing line before the net weight is worked out again.
    run(kGera);
    // (2400 - 10 - 2400 x 2 %) x 100 % = 2342
    EXPECT_EQ(txt(kLinhas), QStringLiteral("M:12:8:2400.0:2342.0:330.00"));
    // Not everything typed survives: the settlement head count of 9 is replaced by the new 8,
    // whereas the justification is kept.
    EXPECT_EQ(txt(QStringLiteral("SELECT quantidade_acerto::int || ' ' || justificativa_alteracao_valor"
                                 "  FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 5000")),
              QStringLiteral("8 acabamento"));

    // a second lot without corrals gets only the heads not yet priced
    run(QStringLiteral("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate)"
                       " VALUES (5001, 5000, 1, '2026-12-29');"
                       "UPDATE valto_pec.item_ordem_compra_gado SET quantidade = 11 WHERE id_item_ordem_compra_gado = 5001"));
    // The order now has 11 heads and lot 5000 already prices 8, so 3 remain for lot 5001.
    run(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(5001)"));
    EXPECT_EQ(txt(QStringLiteral("SELECT string_agg(quantidade::int::text, ',') FROM valto_pec.lote_abate_preco"
                                 " WHERE id_lote_abate = 5001")), QStringLiteral("3"));
}

// Follows one live-weight lot through three sources of heads: the order's items, then the corral
// allocation, then the weighed carcasses. Each stage starts from the lines the previous one left.
TEST_F(EditorDbTest, PrecosDoLotePesadoVemDasPesagens) {
    novaOrdem(database, 0);
    run(kGera);
    // live weight: 'V' lines from the items until the lot is weighed
    EXPECT_EQ(txt(kLinhas), QStringLiteral("V:12:10:3000.0:3000.0:320.00 V:13:4:840.0:840.0:290.00"));

    // corrals: only the allocated heads of each species are priced
    run(QStringLiteral(
        "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade, id_entidade,"
        "  id_propriedade_rural) VALUES (5000, 5000, 6, 101, 1001);"
        "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
        "  quantidade) VALUES (5000, 5000, 1, 6);"
        "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral,"
        "  quantidade) VALUES (5000, 5000, 5000, 'C09', 6)"));
    // The arguments are the lot, the dead-weight flag (0 for live weight) and the production line,
    // which must be the lot's own.
    run(QStringLiteral("SELECT valto_pec.pkg_lote_abate_curral__atualiza_lote_abate_preco(5000, 0, 1)"));
    // The 6 allocated heads of species 1 give 6 x 20 x 15 = 1800 kg. Species 2 has no heads in a
    // corral, so its line is gone although the item is still on the order.
    EXPECT_EQ(txt(kLinhas), QStringLiteral("V:12:6:1800.0:1800.0:320.00"));

    // weighed: carcass lines by class, typing and quality, besides the live-weight lines
    run(QStringLiteral(
        "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_classificacao_pesagem,"
        "  id_tipificacao_gado, id_especie_gado, id_qualidade_carcaca, peso1, peso2) VALUES"
        " (5001, 5000, NULL, 1, 1, 1, 130, 128), (5002, 5000, NULL, 1, 1, 1, 150, 149),"
        " (5003, 5000, 12, 1, 1, 1, 140, 141), (5004, 5000, 12, 2, 1, 1, 160, 158)"));
    // The two halves of each carcass add up to 258, 299, 281 and 318 kg. The first two have no
    // class and differ only in weight: 258 lands in class 11 and 299 in class 12. There 299 joins
    // the 281 of the same typing for 2 heads and 580 kg, while the 318 has typing 2 and keeps its
    // own line.
    run(kGera);
    EXPECT_EQ(txt(kLinhas), QStringLiteral("M:11:1:258.0:258.0:320.00 M:12:1:318.0:318.0:320.00 "
                                           "M:12:2:580.0:580.0:320.00 V:12:6:1800.0:1800.0:320.00"));

    // a dead-weight recomputation keeps the live-weight lines as they are
    run(QStringLiteral("UPDATE valto_pec.carcaca_pesagem SET peso1 = 135 WHERE id_carcaca_pesagem = 5001"));
    // The flag 1 asks for the carcass lines only, and NULL leaves the production line open. The
    // changed half makes the first carcass 135 + 128 = 263 kg, so only the class 11 line differs
    // from before.
    run(QStringLiteral("SELECT valto_pec.pkg_lote_abate_curral__atualiza_lote_abate_preco(5000, 1, NULL)"));
    EXPECT_EQ(txt(kLinhas), QStringLiteral("M:11:1:263.0:263.0:320.00 M:12:1:318.0:318.0:320.00 "
                                           "M:12:2:580.0:580.0:320.00 V:12:6:1800.0:1800.0:320.00"));
}

// Each refusal is checked by its exact message, including line breaks, since that is the text the
// routines raise for the user.
TEST_F(EditorDbTest, PrecosDoLoteRecusados) {
    novaOrdem(database, 1);
    run(kGera);
    // Snapshot of the lines for 14 heads, used below to show that a refused call changes nothing
    // and that a permitted one does.
    const QString antes = txt(kLinhas);

    EXPECT_EQ(falha(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__gerar_lote_abate_preco_lote(4242)")),
              QStringLiteral("Lote de Abate 4242 não encontrado!"));
    EXPECT_EQ(falha(QStringLiteral("SELECT valto_pec.pkg_lote_abate_curral__atualiza_lote_abate_preco(5000, 1, 2)")),
              QStringLiteral("O Lote de Abate 5000 não pertence à linha de produção 2!"));

    // a closed settlement; a cancelled or open one does not stop the prices
    run(QStringLiteral("UPDATE valto_pec.item_ordem_compra_gado SET quantidade = 5 WHERE id_item_ordem_compra_gado = 5001;"
                       "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado)"
                       " VALUES (5000, 5000, 1, 1, 0), (5001, 5000, 1, 1, 1);"
                       "INSERT INTO valto_pec.acerto_lote VALUES (5000, 5000), (5001, 5000)"));
    // Settlement 5000 is closed and not cancelled, and that alone blocks the generation; 5001 is
    // closed but cancelled.
    EXPECT_EQ(falha(kGera), QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
    // The item already has 5 heads at this point, so unchanged lines prove that the refusal came
    // before anything was regenerated.
    EXPECT_EQ(txt(kLinhas), antes);
    // Reopens 5000 and leaves 5001 closed and cancelled, so the next call covers both harmless
    // states together.
    run(QStringLiteral("UPDATE valto_pec.acerto SET encerrado = 0 WHERE id_acerto = 5000"));
    EXPECT_EQ(falha(kGera), QString());
    // The Boi line drops from 10 to 5 heads, that is, to 5 x 20 x 15 = 1500 kg, so the text must
    // differ from the snapshot.
    EXPECT_NE(txt(kLinhas), antes);

    // a lot released for billing, directly or by workflow
    for (const char *coluna : {"data_liberacao_fat", "data_liberacao_fat_wf"}) {
        // Adds the column name to failure messages, as both rounds run the same lines.
        SCOPED_TRACE(coluna);
        // A column name cannot be bound as a parameter, so it is joined into the statement; it
        // comes only from the two literals of the loop.
        run(QStringLiteral("UPDATE valto_pec.lote_abate SET ") + QString::fromLatin1(coluna) +
            QStringLiteral(" = sysdate() WHERE id_lote_abate = 5000"));
        EXPECT_EQ(falha(kGera), QStringLiteral("Atenção! Não é possivel alterar as informações pois o lote ja foi "
                                               "liberado para o Faturamento. Por favor, verifique."));
        // Clears the release again so that the second round tests its column alone; otherwise the
        // first column would still be blocking the lot and the second would pass unchecked.
        run(QStringLiteral("UPDATE valto_pec.lote_abate SET ") + QString::fromLatin1(coluna) +
            QStringLiteral(" = NULL WHERE id_lote_abate = 5000"));
    }
}

// Covers a direct UPDATE with named parameters, without a routine in between. The line id is
// fetched as text through txt and bound in that form.
TEST_F(EditorDbTest, JustificativaDaLinhaDePreco) {
    // the reason is written on the price line at once
    run(QStringLiteral("UPDATE valto_pec.lote_abate_preco SET id_motivo_reclassificacao = :id_motivo_reclassificacao"
                       " WHERE id_lote_abate_preco = :id_lote_abate_preco"),
        {{QStringLiteral("id_motivo_reclassificacao"), 3},
         {QStringLiteral("id_lote_abate_preco"), txt(QStringLiteral(
             "SELECT min(id_lote_abate_preco)::text FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 3"))}});
    // Picks the same line as the update, the lowest id of lot 3, and reads the reason back through
    // its table, so the stored id must lead to an existing description.
    EXPECT_EQ(txt(QStringLiteral(
        "SELECT m.descricao FROM valto_pec.lote_abate_preco p JOIN valto_pec.motivo_reclassificacao m"
        "  ON m.id_motivo_reclassificacao = p.id_motivo_reclassificacao"
        " WHERE p.id_lote_abate_preco = (SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco"
        "                                 WHERE id_lote_abate = 3)")),
        QStringLiteral("Reclassificação de carcaça após auditoria"));
    // an unknown reason is refused
    EXPECT_THROW(run(QStringLiteral("UPDATE valto_pec.lote_abate_preco SET id_motivo_reclassificacao = 99"
                                    " WHERE id_lote_abate = 3")), db::DbError);
}
