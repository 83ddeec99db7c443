// Supply-contract pricing: the price per arroba as a table of cases, the
// business-day window against the company's calendar, and the "Preço
// Contratual" tab driven offscreen on order 1004 (contract 1 of the demo)
// with a weighed lot of 400 @: hedges added and removed, the settlement
// release and its undo, each refusal leaving the database as it was.

#include "../framework/modal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/core/preco_contratual.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/preco_contratual.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::compra;
using valto::test::ScriptedDialogs;

namespace {
// The result of the parse is dereferenced unchecked, so the text must be a valid decimal literal.
// Tests below that declare a ScriptedDialogs named d hide this helper until that block ends.
Decimal d(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }
} // namespace

TEST(PrecoContratualRegras, PrecoPorArrobaParaFaturamento) {
    // One row of the table: the inputs come first, then the expected results from base onwards.
    // Rows are filled by position, so a new field has to go into the same place in each row.
    struct Caso {
        const char *nome;
        const char *media, *peso;
        // Each pair is price, then weight in arrobas.
        std::vector<std::pair<Decimal, Decimal>> hedges;
        const char *ajuste, *tipo, *funrural;
        bool aVista;
        // Expected values; ajusteOrdem is the term adjustment that ends up on the order, which
        // differs from the contract's ajuste when the order is paid in cash.
        const char *base, *mediaHedge, *pesoContrato, *pesoIndicadores, *ajusteOrdem, *fat;
    };
    // Hedged weight is priced at the hedge average and the rest at the indicators' average. In the
    // weighted row, (310 x 100 + 320 x 100) / 200 = 315, then (315 x 200 + 300 x 200) / 400 =
    // 307.5, and the fixed adjustment of 5 gives 312.5. In the first row both percentages apply to
    // the base: 300 + 2% (6) + 1.5% (4.5) = 310.5, not compounded. In the second, the unhedged 200
    // @ count at zero: 312 x 100 / 300 = 104.
    const Caso casos[] = {
        {"sem hedge: a media dos indicadores", "300", "400", {}, "2", "P", "1.5", false, "300", "0", "0", "400", "2",
         "310.5"},
        {"sem indicador: so o hedge", "0", "300", {{d("312"), d("100")}}, "0", "V", "0", false, "104", "312", "100", "200",
         "0", "104"},
        {"sem pesagem e sem hedge", "305", "0", {}, "0", "V", "0", false, "0", "0", "0", "0", "0", "0"},
        {"hedges ponderados pelo peso", "300", "400", {{d("310"), d("100")}, {d("320"), d("100")}}, "5", "V", "0", false,
         "307.5", "315", "200", "200", "5", "312.5"},
        {"a vista: sem ajuste de prazo", "300", "400", {}, "2", "P", "1.5", true, "300", "0", "0", "400", "0", "304.5"},
        {"hedge de peso zero nao divide por zero", "300", "0", {{d("312"), d("0")}}, "0", "V", "0", false, "0", "0", "0",
         "0", "0", "0"},
    };
    for (const Caso &c : casos) {
        // Names the failing row in the output, since the expectations below are shared by all the
        // cases.
        SCOPED_TRACE(c.nome);
        EntradasPrecoContrato e;
        e.media_indicadores = d(c.media);
        e.peso_abate_arroba = d(c.peso);
        e.hedges = c.hedges;
        e.ajuste_contrato = d(c.ajuste);
        e.tipo_ajuste = QString::fromLatin1(c.tipo);
        e.acrescimo_funrural = d(c.funrural);
        e.a_vista = c.aVista;
        const PrecosContrato p = calculaPrecosContrato(e);
        EXPECT_EQ(p.valor_base_macho, d(c.base));
        EXPECT_EQ(p.media_hedge, d(c.mediaHedge));
        EXPECT_EQ(p.peso_aplicado_contrato, d(c.pesoContrato));
        EXPECT_EQ(p.peso_aplicado_indicadores, d(c.pesoIndicadores));
        EXPECT_EQ(p.ajuste_macho_prazo, d(c.ajusteOrdem));
        EXPECT_EQ(p.valor_fat_acerto, d(c.fat));
        // The surcharge percentage is handed through unchanged, even where the base is zero.
        EXPECT_EQ(p.percentual_acrescimo_funrural, d(c.funrural));
    }
    // 300 @ slaughtered, 120 @ applied, a hedge of 10 x 25 @: 180 @ remain
    EXPECT_EQ(pesoNovoHedge(d("300") - d("120"), d("250")), d("180"));
    // With 300 @ remaining the hedge's own 250 @ is the limit, so the result is the smaller of the
    // two weights.
    EXPECT_EQ(pesoNovoHedge(d("300"), d("250")), d("250"));
    // A remaining weight of zero or less gives no value rather than a zero weight, so a caller can
    // tell that there is nothing left to hedge.
    EXPECT_EQ(pesoNovoHedge(Decimal(), d("250")), std::nullopt);
    EXPECT_EQ(pesoNovoHedge(d("-10"), d("250")), std::nullopt);
}

class JanelaIndicadoresTest : public ::testing::Test {
protected:
    void SetUp() override { database.open(tdb.settings()); }
    // Declared before the connection, so it is destroyed after it: the connection is gone before
    // the test database goes.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// 20 business days before Monday 21/12/2026: four weeks back without holidays,
// further with them; a calendar that never gives them ends with nothing.
TEST_F(JanelaIndicadoresTest, DiasUteisComFeriadosELimite) {
    const QDate abate(2026, 12, 21);
    // The window ends on the day before slaughter, even a Sunday. Counting back, the weekdays from
    // 23/11 to 18/12 are exactly 20.
    std::optional<JanelaIndicadores> j = janelaIndicadores(database, 1, abate, 20);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->fim, QDate(2026, 12, 20));
    EXPECT_EQ(j->inicio, QDate(2026, 11, 23));
    // For company 1 the holidays of 08/12 and 30/11 count, the latter because a null company means
    // all of them; 01/12 belongs to company 2. Two lost days push the start from Monday 23/11 back
    // over the weekend to Thursday 19/11.
    tdb.admin("INSERT INTO valto_fin.feriado (data, codigo_empresa, descricao) VALUES"
              " ('2026-12-08', 1, 'Padroeira'), ('2026-11-30', NULL, 'Teste'), ('2026-12-01', 2, 'Outra empresa')");
    j = janelaIndicadores(database, 1, abate, 20);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->inicio, QDate(2026, 11, 19));
    // From 19/11 to 21/12 there are 32 calendar days, so the walk has to reach well past the
    // number of business days asked for.
    EXPECT_GT(j->inicio.daysTo(abate), 20 + 8);
    // the other company's holiday counts only for it
    j = janelaIndicadores(database, 2, abate, 20);
    ASSERT_TRUE(j);
    // The same date as for company 1 but by other days: here 30/11 and 01/12 are lost and 08/12 is
    // a business day. Were all three counted, the start would be 18/11.
    EXPECT_EQ(j->inicio, QDate(2026, 11, 19));
    // a month of holidays and a walk of 10 days: no window
    tdb.admin("INSERT INTO valto_fin.feriado (data, codigo_empresa) SELECT d, 1"
              " FROM generate_series(timestamp '2026-11-01', timestamp '2026-12-20', interval '1 day') d");
    // The holidays cover each day from 01/11 to the eve of slaughter, so the walk reaches its
    // limit without finding one business day.
    EXPECT_EQ(janelaIndicadores(database, 1, abate, 5, 10), std::nullopt);
    // The 15 days in the text are the 5 business days asked for plus the limit of 10.
    EXPECT_EQ(mensagemJanelaSemDiasUteis(5, abate, 10),
              QString::fromUtf8("Atenção! Não foram encontrados 5 dias úteis até 15 dias antes da data de abate 21/12/2026.\r"
                                "Verifique o calendário de feriados da empresa."));
}

namespace {

// The order's key is selected twice: the captioned column feeds the OLD_ parameter of the update,
// the plain one is what naOrdem locates by. The xmin column changes whenever PostgreSQL writes a
// new version of the row, so it identifies the version that was read.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\", o.id_entidade_proprietario,\n"
    "       o.id_propriedade_rural, o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\",\n"
    "       o.id_contrato_mp, o.peso_aplicado_contrato, o.valor_base_macho, o.ajuste_macho_prazo,\n"
    "       o.percentual_acrescimo_funrural, o.tipo_ajuste_macho_prazo, o.liberado_para_acerto,\n"
    "       o.usuario_liberacao_acerto, o.data_liberacao_acerto, o.xmin::text AS versao_registro\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// A lot of order 1004 closed at slaughter with 20 heads of 300 kg: 400 @.
const char *kLotePesado =
    "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 1 WHERE codigo_empresa = 1;"
    "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao, data_abate,"
    " sequencia, numero_lote, quantidade, situacao, data_encerramento, usuario_encerramento)"
    " VALUES (9001, 1004, 1, 1, '2026-12-17', 9, 9, 20, 'A', '2026-12-17 10:00', 'COMPRADOR');"
    "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_especie_gado, peso1, peso2)"
    " SELECT 90000 + g, 9001, g, 1, 150, 150 FROM generate_series(1, 20) g";

// Stands in for the order list that opens the editor: an editable query over the orders with its
// update statement, handed to the editor by naOrdem. The helpers hedges and liberacao read the
// database apart from the editor, so they show what was really stored.
class PrecoContratualTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the list and the editor open, so both find the contract parameter on and the
        // lot weighed. Each carcass has two weights of 150 kg: 20 x 300 = 6000 kg, at 15 kg per
        // arroba 400 @.
        tdb.admin(kLotePesado);
        database.open(tdb.settings());
        lista.setSql(QString::fromUtf8(kLista));
        // Each parameter takes the value of the list field of the same name; the OLD_ one takes
        // the key as it was read. A price or release field added to the list must be added here
        // too, or it is not written.
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET peso_aplicado_contrato = :PESO_APLICADO_CONTRATO,"
            " valor_base_macho = :VALOR_BASE_MACHO, ajuste_macho_prazo = :AJUSTE_MACHO_PRAZO,"
            " percentual_acrescimo_funrural = :PERCENTUAL_ACRESCIMO_FUNRURAL,"
            " tipo_ajuste_macho_prazo = :TIPO_AJUSTE_MACHO_PRAZO, liberado_para_acerto = :LIBERADO_PARA_ACERTO,"
            " usuario_liberacao_acerto = :USUARIO_LIBERACAO_ACERTO, data_liberacao_acerto = :DATA_LIBERACAO_ACERTO"
            " WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
        // Pairs the table's key column with the list field that holds it, which here has a
        // different name.
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("Número Ordem Compra")}}};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }

    // Opens the editor on order 1004 and runs passo inside it. Opening it is modal, so the
    // callback must be registered before AlteraRegistro is called, and it may capture locals by
    // reference because it runs before that call returns.
    void naOrdem(const std::function<void(ordens::TF_OrdemCompraDetalhe &, ordens::TPrecoContratualOrdemCompra &)> &passo) {
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1004));
        auto janela = std::make_unique<ordens::TF_OrdemCompraDetalhe>();
        bool passou = false;
        test::whenModal([&](QDialog *) {
            janela->PageControl2->setCurrentWidget(janela->TabSheet12);
            janela->pgContratos->setCurrentWidget(janela->TabSheet1);
            // Lets the events queued by the page changes run before the step looks at the tab.
            QCoreApplication::processEvents();
            passo(*janela, *janela->PrecoContratual);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        // Without this a dialog that never opened would skip the whole step and the test would
        // pass with nothing checked.
        EXPECT_TRUE(passou);
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // The order's hedges as "hedge:weight" in order of insertion key, or "-" when there are none.
    // trim_scale drops trailing zeros, so a stored 250.00 reads 250.
    std::string hedges() const {
        return sql("SELECT coalesce(string_agg(id_contrato_hedge_negociado || ':' || trim_scale(peso_utilizado), ' '"
                   " ORDER BY id_contrato_hedge_negociado_oc), '-') FROM valto_pec.contrato_hedge_negociado_oc"
                   " WHERE id_ordem_compra_gado = 1004");
    }
    // Release state as "flag/user/number of stored indicators", such as "1/COMPRADOR/30". The
    // coalesce calls matter: in SQL a single null would turn the whole concatenated text into
    // null.
    std::string liberacao() const {
        return sql("SELECT coalesce(liberado_para_acerto, 0) || '/' || coalesce(usuario_liberacao_acerto, '-') || '/' ||"
                   " (SELECT count(*) FROM valto_pec.ordem_compra_gado_indicador WHERE id_ordem_compra_gado = 1004)"
                   " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1004");
    }

    // The order of these members matters: the query is built on the connection and the connection
    // uses the test database, and they are destroyed in reverse.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

// Prices of the tab: the indicators' average of the window, no hedge yet;
// hedges added take the remaining weight, the last one refused when nothing
// remains; a removal gives the weight back.
TEST_F(PrecoContratualTest, HedgesAplicadosERemovidos) {
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TPrecoContratualOrdemCompra &t) {
        ASSERT_TRUE(t.contrato);
        // Fatal, because the window is dereferenced below.
        ASSERT_TRUE(t.janela);
        EXPECT_EQ(t.lblContrato->text(), QStringLiteral("1"));
        EXPECT_EQ(t.lblVigencia->text(), QString::fromUtf8("01/12/2026 à 31/05/2027"));
        EXPECT_EQ(t.lblFornecedor->text(), QStringLiteral("Agropecuária Três Lagoas Ltda"));
        EXPECT_EQ(t.janela->fim, QDate(2026, 12, 16));
        // The expected average is worked out by the database from the raw movements. The bound
        // before 17/12 is the same as the window's last day, 16/12, taken inclusively.
        const std::string media =
            sql("SELECT round(avg(valor_macho), 2) FROM valto_pec.indice_preco_mp_movimento WHERE id_indice_preco_mp = 1"
                " AND data >= '" + t.janela->inicio.toString(Qt::ISODate).toStdString() + "' AND data < '2026-12-17'");
        EXPECT_EQ(t.precos.media_indicadores.rounded(2).toFixed(2).toStdString(), media);
        EXPECT_EQ(t.Q_Indice.recordCount(), 30);
        EXPECT_EQ(t.precos.valor_base_macho, t.precos.media_indicadores.toCents());
        // With no hedge, all 400 @ are priced by the indicators.
        EXPECT_EQ(t.precos.peso_aplicado_indicadores, Decimal(400));
        // a cash order: no term adjustment, the Funrural surcharge only
        EXPECT_EQ(t.precos.ajuste_macho_prazo, Decimal());
        // Rounded to cents once, after the surcharge is added, as rounding the parts could differ
        // by a cent.
        EXPECT_EQ(t.precos.valor_fat_acerto,
                  (t.precos.valor_base_macho + t.precos.valor_base_macho * d("1.5") / Decimal(100)).toCents());
        // The calculated price is already in the list's record, although nothing has been saved
        // yet.
        EXPECT_EQ(lista.fieldByName(QStringLiteral("VALOR_BASE_MACHO")).asDecimal(), t.precos.valor_base_macho);

        // Hedge keys handed out one per search. The fourth is a spare: the fourth click must be
        // refused before it searches, and if it did search, the list would not run empty and the
        // count of searches would show it.
        QVariantList escolhas = {1, 2, 1, 1};
        QStringList sqls;
        t.escolheHedge = [&](const QString &s, const db::Params &) {
            sqls << s;
            return escolhas.takeFirst();
        };
        {
            ScriptedDialogs nenhum;
            t.btnAddContrato->click(); // 10 x 25 @
            t.btnAddContrato->click(); // 4 x 30 @
            t.btnAddContrato->click(); // 30 @ remain
        }
        // Each hedge takes the smaller of its own weight and what remains of 400 @: 250 leaves
        // 150, 120 leaves 30, and the third click takes only those 30 of a hedge of 250. Choosing
        // hedge 1 again adds a second row instead of enlarging the first.
        EXPECT_EQ(hedges(), "1:250 2:120 1:30");
        EXPECT_EQ(t.Q_ContratoHedge.recordCount(), 3);
        EXPECT_EQ(t.precos.peso_aplicado_contrato, Decimal(400));
        // The two rows of hedge 1 add up to 280 @: (312 x 280 + 318 x 120) / 400 = 313.80.
        EXPECT_EQ(t.precos.media_hedge, ((d("312") * d("280") + d("318") * d("120")) / d("400")).toCents());
        // All the weight is hedged, so the indicators no longer have a share in the base price.
        EXPECT_EQ(t.precos.valor_base_macho, t.precos.media_hedge);
        {
            ScriptedDialogs d;
            d.expect(kMsgSemPesoRestanteHedge);
            t.btnAddContrato->click();
        }
        // Still three: the refusal came before the hedge search was opened.
        EXPECT_EQ(sqls.size(), 3);
        EXPECT_EQ(hedges(), "1:250 2:120 1:30");

        // the 4 x 30 @ row removed
        t.Q_ContratoHedge.locate(QStringLiteral("ID_CONTRATO_HEDGE_NEGOCIADO"), 2);
        {
            ScriptedDialogs d;
            d.expect(kMsgExcluirRegistro, ui::No);
            t.btnExcluirContrato->click();
        }
        EXPECT_EQ(hedges(), "1:250 2:120 1:30");
        {
            ScriptedDialogs d;
            d.expect(kMsgExcluirRegistro, ui::Yes);
            t.btnExcluirContrato->click();
        }
        EXPECT_EQ(hedges(), "1:250 1:30");
        // 250 + 30 stay hedged, and the 120 @ given back are priced by the indicators again.
        EXPECT_EQ(t.precos.peso_aplicado_contrato, Decimal(280));
        EXPECT_EQ(t.precos.peso_aplicado_indicadores, Decimal(120));

        // an open lot: no hedge
        tdb.admin("UPDATE valto_pec.lote_abate SET data_encerramento = NULL WHERE id_lote_abate = 9001");
        {
            ScriptedDialogs d;
            d.expect(kMsgEncerrarAbateHedge);
            t.btnAddContrato->click();
            EXPECT_EQ(d.shown().back().icon, ui::Icon::Information);
        }
        EXPECT_EQ(hedges(), "1:250 1:30");
        (void)w;
    });
}

// The hedge search: the rancher's locked hedges, locked by the slaughter date,
// with capacity above what the order already took.
TEST_F(PrecoContratualTest, PesquisaDeHedges) {
    db::Params p;
    p.add(QStringLiteral("id_pecuarista"), 101);
    p.add(QStringLiteral("data_abate"), QDate(2026, 12, 1));
    p.add(QStringLiteral("id_ordem_compra_gado"), 1004);
    // Runs the search with the current parameters and joins the first column, the hedge keys, so
    // each change of a parameter can be compared as one text.
    auto ids = [&] {
        const db::Result r = database.exec(sqlPesquisaHedges(), p);
        QStringList s;
        for (int i = 0; i < r.rowCount(); ++i) s << r.value(i, 0).toString();
        return s.join(QLatin1Char(' '));
    };
    EXPECT_EQ(ids(), QStringLiteral("1")) << "hedge 2 is locked after the date, 3 is not locked";
    p.set(QStringLiteral("data_abate"), QDate(2026, 12, 17));
    EXPECT_EQ(ids(), QStringLiteral("1 2"));
    p.set(QStringLiteral("id_pecuarista"), 102);
    EXPECT_EQ(ids(), QString());
    p.set(QStringLiteral("id_pecuarista"), 101);
    // The 200 @ are taken from hedge 1 alone, yet hedge 2 drops out as well: the order's total is
    // compared with each hedge's full weight, 250 and 120.
    tdb.admin("INSERT INTO valto_pec.contrato_hedge_negociado_oc VALUES (9001, 1, 1004, 200)");
    EXPECT_EQ(ids(), QStringLiteral("1")) << "4 x 30 @ is not above the 200 @ taken";
    tdb.admin("UPDATE valto_pec.contrato_hedge_negociado_oc SET peso_utilizado = 250 WHERE id_contrato_hedge_negociado_oc = 9001");
    // The comparison is strict: 250 is not above 250, so a hedge equal to what was taken is left
    // out.
    EXPECT_EQ(ids(), QString()) << "no capacity above the 250 @ taken";
}

// The settlement release stores the window's indicators, runs the database's
// release and marks the order, all or nothing; the button follows the stored
// state; hedges are locked while released; the undo takes everything back.
TEST_F(PrecoContratualTest, LiberacaoDoAcertoEDesfazer) {
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TPrecoContratualOrdemCompra &t) {
        EXPECT_EQ(t.btnLiberarAcerto->text(), kCaptionLiberarAcerto);
        const std::string antes = liberacao();
        EXPECT_EQ(antes, "0/-/0");

        // the database's release refuses: nothing stays
        tdb.admin("ALTER FUNCTION valto_pec.pkg_ordem_compra_gado__liberar_acerto(numeric) RENAME TO liberar_acerto_ok;"
                  "CREATE FUNCTION valto_pec.pkg_ordem_compra_gado__liberar_acerto(p numeric) RETURNS void"
                  " LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'Acerto bloqueado para teste'; END$$;"
                  "GRANT EXECUTE ON FUNCTION valto_pec.pkg_ordem_compra_gado__liberar_acerto(numeric) TO valto_user");
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaLiberacaoAcerto, ui::Yes);
            // The database's own error text reaches the user as a second message, after the
            // confirmation.
            d.expect(QStringLiteral("Acerto bloqueado para teste"));
            t.btnLiberarAcerto->click();
        }
        // The text includes the count of indicators, so this also shows that none stays behind
        // when the release fails.
        EXPECT_EQ(liberacao(), antes);
        EXPECT_EQ(t.btnLiberarAcerto->text(), kCaptionLiberarAcerto);
        tdb.admin("DROP FUNCTION valto_pec.pkg_ordem_compra_gado__liberar_acerto(numeric);"
                  "ALTER FUNCTION valto_pec.liberar_acerto_ok(numeric) RENAME TO pkg_ordem_compra_gado__liberar_acerto");

        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaLiberacaoAcerto, ui::Yes);
            t.btnLiberarAcerto->click();
        }
        // The 30 stored indicators are as many as the rows of the window that the tab showed.
        EXPECT_EQ(liberacao(), "1/COMPRADOR/30");
        EXPECT_EQ(t.btnLiberarAcerto->text(), kCaptionDesfazerAcerto);
        EXPECT_EQ(lista.fieldByName(QStringLiteral("LIBERADO_PARA_ACERTO")).asInteger(), 1);
        // The release is stored at once, but the record stays open for editing in the editor.
        EXPECT_EQ(lista.state(), db::DataSetState::Edit);
        // Each stored indicator keeps its own copy of the price along with the key of its
        // movement; the join would lose a row whose copy differed.
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.ordem_compra_gado_indicador i"
                      " JOIN valto_pec.indice_preco_mp_movimento m USING (id_indice_preco_mp_movimento)"
                      " WHERE i.id_ordem_compra_gado = 1004 AND i.valor_macho = m.valor_macho AND i.uf = 'MS'"),
                  "30");
        // stored prices reach the order
        EXPECT_EQ(sql("SELECT valor_base_macho = " + t.precos.valor_base_macho.toString().toStdString() +
                      " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1004"),
                  "t");

        // released: hedges are neither added nor removed
        for (QToolButton *b : {t.btnAddContrato, t.btnExcluirContrato}) {
            // Both buttons give the same refusal although the order has no hedge to remove, so the
            // lock is checked before a row is looked for.
            ScriptedDialogs d;
            d.expect(kMsgAcertoLiberado);
            b->click();
            EXPECT_EQ(d.shown().back().icon, ui::Icon::Critical);
        }
        EXPECT_EQ(hedges(), "-");

        // a "No" keeps the release; the undo clears flags and indicators together
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaDesfazerAcerto, ui::No);
            // The same button releases and undoes; which one it does follows the state shown in
            // its caption.
            t.btnLiberarAcerto->click();
        }
        EXPECT_EQ(liberacao(), "1/COMPRADOR/30");
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaDesfazerAcerto, ui::Yes);
            t.btnLiberarAcerto->click();
        }
        EXPECT_EQ(liberacao(), "0/-/0");
        EXPECT_EQ(t.btnLiberarAcerto->text(), kCaptionLiberarAcerto);
        (void)w;
    });
}

// No contract in force, or no indicator in the window: the release stops
// with its warning and stores nothing.
TEST_F(PrecoContratualTest, LiberacaoRecusadaSemContratoOuIndicadores) {
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &, ordens::TPrecoContratualOrdemCompra &t) {
        // The indicators go after the tab has already calculated its prices, so the release has to
        // read them again to notice. The average then falls to zero.
        tdb.admin("DELETE FROM valto_pec.indice_preco_mp_movimento WHERE data BETWEEN '2026-10-15' AND '2026-12-31'");
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaLiberacaoAcerto, ui::Yes);
            d.expect(kMsgIndicadoresNaoLocalizados);
            t.btnLiberarAcerto->click();
        }
        EXPECT_EQ(liberacao(), "0/-/0");
        EXPECT_EQ(t.precos.media_indicadores, Decimal());
        // The indicators are still missing here, yet the message is about the contract: the
        // contract in force is looked for first.
        tdb.admin("DELETE FROM valto_pec.contrato_mp_propriedades");
        {
            ScriptedDialogs d;
            d.expect(kMsgConfirmaLiberacaoAcerto, ui::Yes);
            d.expect(QString::fromUtf8("Atenção! Não foi localizado contrato vigente em 17/12/2026"));
            t.btnLiberarAcerto->click();
        }
        EXPECT_EQ(liberacao(), "0/-/0");
        EXPECT_EQ(t.btnLiberarAcerto->text(), kCaptionLiberarAcerto);
    });
}

// The order's sales contracts come with the order; one is deleted after its question.
TEST_F(PrecoContratualTest, ContratosDeVendaDaOrdem) {
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &, ordens::TPrecoContratualOrdemCompra &t) {
        db::Query &q = t.Q_ContratoVenda;
        ASSERT_EQ(q.recordCount(), 2);
        EXPECT_EQ(q.fieldByName(QStringLiteral("SITUACAO")).asString(), QString::fromUtf8("Em Produção"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("Consumo Interno"));
        // Moves to the second contract, which is also the row that the deletion below acts on.
        q.last();
        EXPECT_EQ(q.fieldByName(QStringLiteral("TRADER")).asString(), QStringLiteral("Trading Atlântico Ltda"));
        ScriptedDialogs d;
        d.expect(QStringLiteral("Deseja excluir registro?"), ui::Yes);
        t.b_exclui_contratoClick();
    });
    // Read after the editor has closed: only the first contract is left in the database.
    EXPECT_EQ(sql("SELECT string_agg(id_contrato::text, ',') FROM valto_pec.ordem_compra_gado_contrato"
                  " WHERE id_ordem_compra_gado = 1004"),
              "1");
}
