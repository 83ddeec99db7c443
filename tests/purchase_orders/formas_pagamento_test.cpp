// The order's payment terms: the line rules as tables, and the editor data's
// lines driven against the demo orders (each line written as it is posted).

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/formas_pagamento.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/formas_pagamento_ordem.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// Amounts are written as text so that 0.0001 or 33.3334 is exact, which a double could not
// promise. A null pointer stands for a missing value, which the rules treat apart from a sum of
// zero.
std::optional<Decimal> d(const char *t) {
    if (!t) return std::nullopt;
    return Decimal::parse(std::string_view(t));
}

} // namespace

// The sum passed in already includes the stored share of the line being edited, so the rule takes
// that share off before adding the new one. With 100 in all and 40 stored, 60 gives 100 - 40 + 60
// = 120 and is refused, while 40 gives 100 again and passes. A missing, zero or negative
// percentage gets the "required" message instead.
TEST(FormasPagamentoRegras, PercentualDaLinha) {
    const QString ultrapassa = compra::kSomaPercentualUltrapassa;
    const QString necessario = QStringLiteral("Atenção, Percentual é um campo necessário");
    struct Caso {
        const char *percentual, *soma, *gravado;
        // Empty when the line is accepted.
        QString recusa;
    } casos[] = {
        {nullptr, "0", nullptr, necessario},
        {"0", "0", nullptr, necessario},
        {"-1", "0", nullptr, necessario},
        {"101", "0", nullptr, ultrapassa},
        {"100", "0", nullptr, QString()},
        {"50", "50", nullptr, QString()},           // two lines of 50 % each
        {"49.99", "50", nullptr, QString()},        // accepted; the close refuses the 99,99 %
        {"0.0001", "100", nullptr, ultrapassa},     // no binary fraction lets it slip
        {"60", "100", "40", ultrapassa},            // 40 % edited to 60 % in an order of 100 %
        {"40", "100", "40", QString()},             // and back to 40 %
        {"33.3334", "66.6666", nullptr, QString()}, // exactly 100
    };
    for (const Caso &c : casos)
        EXPECT_EQ(compra::recusaPercentual(d(c.percentual), *d(c.soma), d(c.gravado)), c.recusa)
            << (c.percentual ? c.percentual : "null") << " over " << c.soma;
}

TEST(FormasPagamentoRegras, ParcelaStatusEVencimento) {
    EXPECT_EQ(compra::valorParcela(Decimal(50), *d("1234.57")), *d("617.285")); // not rounded to cents
    // The first amount is the instalment and the second the day's cash. An instalment equal to the
    // cash still fits; one cent more exceeds it.
    EXPECT_EQ(compra::statusCaixa(Decimal(100), Decimal(100)), QStringLiteral("OK"));
    EXPECT_EQ(compra::statusCaixa(*d("100.01"), Decimal(100)), QStringLiteral("Excedido"));
    // With the first argument false the due date is worked out even when the days are equal. With
    // it true only a difference in days counts, and a missing number of days differs even from 0.
    EXPECT_TRUE(compra::recalculaVencimento(false, 30, 30));
    EXPECT_FALSE(compra::recalculaVencimento(true, 30, 30));
    EXPECT_TRUE(compra::recalculaVencimento(true, 30, 15));
    EXPECT_TRUE(compra::recalculaVencimento(true, std::nullopt, 0));
    // The description wins over the code passed in; the code is kept only when there is no
    // description.
    EXPECT_EQ(compra::formaPagamentoDaDescricao(QStringLiteral("A Prazo"), QStringLiteral("VI")), QStringLiteral("PR"));
    EXPECT_EQ(compra::formaPagamentoDaDescricao(QString(), QStringLiteral("VI")), QStringLiteral("VI"));
    // The first argument true gives "T" whatever the form of payment; otherwise "VI" takes the
    // fourth argument and "PR" the fifth.
    EXPECT_EQ(compra::empenhoDaLinha(true, QStringLiteral("VI"), QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("P")),
              QStringLiteral("T"));
    EXPECT_EQ(compra::empenhoDaLinha(false, QStringLiteral("VI"), QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("P")),
              QStringLiteral("V"));
    EXPECT_EQ(compra::empenhoDaLinha(false, QStringLiteral("PR"), QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("P")),
              QStringLiteral("P"));
}

// The minimum itself is enough: 10 days pass a minimum of 10, and 15 pass one of 15. When the
// account has its own minimum the company's is ignored, even if it is the stricter: with 30 for
// the company and 5 for the account, 10 days pass.
TEST(FormasPagamentoRegras, DiasMinimosEPrazoNegociado) {
    // The texts are compared whole, so the carriage return counts, and so does the space at the
    // end, which the account's message does not have.
    const QString padrao = QStringLiteral("A forma de pagamento nao será gravada!\rA data informada deverá ser maior que 10 "
                                          "dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia "
                                          "Vencimentos! ");
    const QString conta = QStringLiteral("A forma de pagamento nao será gravada!\rPara a conta contabil 3.1 a data informada "
                                         "deverá ser maior que 15 dias! Por favor, verifique a configuração nos "
                                         "Parametros Financeiros, Guia Vencimentos!");
    struct Caso {
        std::optional<int> padrao, conta;
        int dias;
        QString recusa;
    } casos[] = {
        {std::nullopt, std::nullopt, 0, QString()}, {10, std::nullopt, 0, padrao}, {10, std::nullopt, 10, QString()},
        {10, 15, 10, conta},                        {10, 15, 15, QString()},        {std::nullopt, 15, 30, QString()},
        {30, 5, 10, QString()}, // the budget item's own days rule over the company's
    };
    for (const Caso &c : casos)
        EXPECT_EQ(compra::recusaDiasMinimos(c.padrao, c.conta, c.dias, QStringLiteral("3.1")), c.recusa) << c.dias;

    compra::ParametroOrdemCompraGado p;
    EXPECT_TRUE(compra::recusaPrazoNegociado(p, 30, 15).isEmpty()); // the table prices are off
    p.validar_cota_oc = 2;
    p.informar_preco_tabela_oc = 1;
    // The same 30 and 15 days that passed with default parameters are refused now. The negotiated
    // term is a lower limit, so equal days pass below, and so do 0 and 0.
    EXPECT_EQ(compra::recusaPrazoNegociado(p, 30, 15),
              QStringLiteral("Atenção! Forma de Pagamento não permitida. Esta forma de pagamento possui 15 dias de "
                             "prazo e o Prazo Mínimo negociado é de 30 dias"));
    EXPECT_TRUE(compra::recusaPrazoNegociado(p, 30, 30).isEmpty());
    EXPECT_TRUE(compra::recusaPrazoNegociado(p, 0, 0).isEmpty());
}

namespace {

// The dataset the editor's data object is built on. Columns are looked up by these aliases,
// accents included, which is why the text is read as UTF-8. The left joins keep an order in the
// list when it has no adviser, property or city.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\", o.situacao AS \"Situação\",\n"
    "       o.valor_total AS \"Valor Total\", ea.codigo_entidade AS \"Código Assessor\", o.id_propriedade_rural,\n"
    "       ci.uf, o.id_modifica_oc, o.id_preco_originacao, o.total_pauta, o.cabeca, o.valor_icms, o.valor_funrural,\n"
    "       o.aliquota_icms, o.aliquota_funrural, o.reducao_icms\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "  LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    " ORDER BY o.id_ordem_compra_gado";

// Drives the editor's data objects without any window. Each member is built on the ones declared
// before it, from the test database to the payment lines, so the declaration order matters.
class FormasPagamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        lista.setSql(QString::fromUtf8(kLista));
        lista.open();
        dados = std::make_unique<TDadosOrdemCompraDetalhe>(lista, database);
        formas = std::make_unique<TFormaPagamentoOrdem>(*dados);
    }
    void TearDown() override {
        // Released before `dados`, which it was built on.
        formas.reset();
        dados.reset();
    }

    // The refresh picks up what a test changed through tdb.admin beforehand, so make such changes
    // first. A failed ASSERT here ends only this helper, not the calling test.
    void abre(int ordem) {
        lista.refresh();
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        ScriptedDialogs nenhum;
        dados->Abre();
    }
    db::Query &q() { return dados->Q_Forma_Pagamento; }
    db::Field f(const char *nome) { return q().fieldByName(QString::fromLatin1(nome)); }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // The order's stored lines: "form:percentage:date:kind" by key.
    std::string linhas(int ordem) const {
        // One stored line reads for example "1:50.0000:18/12/2026:2". A missing kind shows as "-",
        // and an order without lines gives an empty text.
        return sql("SELECT coalesce(string_agg(codigo_forma_pagamento || ':' || porcentagem::numeric(10,4) || ':' ||"
                   " to_char(data, 'DD/MM/YYYY') || ':' || coalesce(sequencial_especie_titulo::text, '-'), ' '"
                   " ORDER BY id_forma_pagamen_ordem_compra), '') FROM valto_pec.forma_pagamento_ordem_compra"
                   " WHERE id_ordem_compra_gado = " + std::to_string(ordem));
    }
    // A new line with the form (search), the kind and the percentage.
    void novaLinha(const QVariant &forma, const char *especie, const QVariant &percentual) {
        // Leaves the line open: the caller posts it, or passes it to recusado. An invalid `forma`
        // or a null `especie` skips that step, and an invalid `percentual` leaves the field null.
        formas->inclui();
        if (forma.isValid()) formas->aplicaFormaPagamento(forma, true);
        if (especie) formas->aplicaEspecie(QString::fromLatin1(especie));
        f("PORCENTAGEM").setValue(percentual);
    }
    // Posting is refused with `mensagem`; the line stays in edit and nothing is stored.
    void recusado(int ordem, const QString &mensagem) {
        // Taken before the post, so the comparison below also covers the order's other lines.
        const std::string antes = linhas(ordem);
        {
            ScriptedDialogs dialogos;
            dialogos.expect(mensagem);
            EXPECT_THROW(q().post(), Abort) << mensagem.toStdString();
            // Exactly one message: a line that breaks a rule must not go on to report a second
            // one.
            ASSERT_EQ(dialogos.shown().size(), 1u);
            // expect also accepts a part of the message, as the closed settlement test shows, so
            // the full text is compared here.
            EXPECT_EQ(dialogos.shown()[0].text, mensagem);
        }
        EXPECT_TRUE(q().editing());
        EXPECT_EQ(linhas(ordem), antes);
        // Gives up the refused line, so the next case can start from a dataset that is not in
        // edit.
        q().cancel();
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    std::unique_ptr<TDadosOrdemCompraDetalhe> dados;
    std::unique_ptr<TFormaPagamentoOrdem> formas;
};

} // namespace

TEST_F(FormasPagamentoTest, CadaVerificacaoDaLinhaRecusa) {
    abre(1001); // 50 % cash and 50 % at 30 days, slaughter on 18/12/2026
    EXPECT_EQ(f("CODIGO_FORMA_PAGAMENTO").displayLabel(), QStringLiteral("Código"));
    EXPECT_EQ(f("DATA").displayLabel(), QStringLiteral("Vencimento Previsto"));

    // The two stored lines already make 100 %, so any further share goes over: 50 + 50 + 10 = 110.
    novaLinha(1, "DP", 10);
    recusado(1001, compra::kSomaPercentualUltrapassa);
    novaLinha(1, "DP", QVariant());
    recusado(1001, QStringLiteral("Atenção, Percentual é um campo necessário"));
    novaLinha(1, "DP", 101);
    recusado(1001, compra::kSomaPercentualUltrapassa);
    // a typed code that names no payment form could otherwise be stored and count toward 100 %
    novaLinha(QVariant(), "DP", 10);
    // The second argument is false for a typed code and true for one picked in the search. An
    // unknown typed code raises nothing here: it leaves code 0 and no description, and the post
    // refuses the line.
    formas->aplicaFormaPagamento(QStringLiteral("98"), false);
    EXPECT_EQ(f("CODIGO_FORMA_PAGAMENTO").asInteger(), 0);
    EXPECT_TRUE(f("FORMA_PAGAMENTO_DESCRICAO").isNull());
    recusado(1001, QStringLiteral("Atenção, Código da Forma de Pagamento não cadastrado"));

    // Editing a stored line: its own stored share is replaced by the new one.
    ASSERT_TRUE(q().locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 1));
    q().edit();
    // The check gives 100 - 50 + 60 = 110.
    f("PORCENTAGEM").setValue(60);
    recusado(1001, compra::kSomaPercentualUltrapassa);
    ASSERT_TRUE(q().locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 1));
    q().edit();
    // One day before the slaughter. The day itself is allowed, as the accepted post at the end
    // keeps 18/12.
    f("DATA").setValue(QDate(2026, 12, 17));
    recusado(1001, QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
    ASSERT_TRUE(q().locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 1));
    q().edit();
    f("ESPECIE_TITULO").clear();
    recusado(1001, QStringLiteral("Informe a espécie corretamente !"));
    {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Atenção, Espécie é um campo necessário"));
        q().edit();
        // An unknown kind is refused as soon as it is applied, before any post, so recusado does
        // not fit here.
        EXPECT_THROW(formas->aplicaEspecie(QStringLiteral("XX")), Abort);
        q().cancel();
    }
    // the same share again is accepted and written at once
    ASSERT_TRUE(q().locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 1));
    q().edit();
    f("PORCENTAGEM").setValue(50);
    f("ESPECIE_TITULO").setValue(QStringLiteral("NP"));
    // Writing the kind's short name is not enough: this call resolves it to the key that is stored
    // with the line.
    formas->aplicaEspecie(QStringLiteral("NP"));
    {
        ScriptedDialogs nenhum;
        q().post();
    }
    // The first line now ends in 2, the key stored for "NP", while the other still has 1, the key
    // "DP" receives in the next test.
    EXPECT_EQ(linhas(1001), "1:50.0000:18/12/2026:2 3:50.0000:18/01/2027:1");
}

TEST_F(FormasPagamentoTest, LinhasGravadasNaHoraEDescartadas) {
    abre(1002); // no terms yet
    ScriptedDialogs nenhum;
    novaLinha(1, "DP", 50);
    q().post();
    // Form 1 has no days, so it falls on the slaughter date. Form 3 below adds 30 days to it:
    // 21/12/2026 becomes 20/01/2027, a Wednesday that needs no shift.
    EXPECT_EQ(linhas(1002), "1:50.0000:21/12/2026:1");
    // Nothing waits for a later save: the post itself has written the line.
    EXPECT_FALSE(q().updatesPending());
    // Passed as a Decimal so that 49.99 does not go through a binary fraction.
    novaLinha(3, "DP", QVariant::fromValue(*Decimal::parse(std::string_view("49.99"))));
    q().post();
    EXPECT_EQ(linhas(1002), "1:50.0000:21/12/2026:1 3:49.9900:20/01/2027:1");
    EXPECT_EQ(sql("SELECT sum(porcentagem) < 100 FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1002"),
              "t");
    // a line with neither code nor percentage is dropped without a word
    formas->inclui();
    q().post();
    EXPECT_EQ(q().recordCount(), 2);
    EXPECT_EQ(linhas(1002), "1:50.0000:21/12/2026:1 3:49.9900:20/01/2027:1");
    // deleted at once
    ASSERT_TRUE(q().locate(QStringLiteral("CODIGO_FORMA_PAGAMENTO"), 3));
    // Removes the line in focus, hence the locate before it.
    formas->exclui();
    EXPECT_EQ(linhas(1002), "1:50.0000:21/12/2026:1");
    // another session changed the line meanwhile: the write is refused and nothing is lost
    tdb.admin("UPDATE valto_pec.forma_pagamento_ordem_compra SET porcentagem = 40 WHERE id_ordem_compra_gado = 1002");
    q().first();
    q().edit();
    f("PORCENTAGEM").setValue(30);
    // The dataset read 50 and the row now holds 40, so the post must fail instead of writing 30
    // over the other session's value.
    EXPECT_ANY_THROW(q().post());
    EXPECT_EQ(linhas(1002), "1:40.0000:21/12/2026:1");
}

TEST_F(FormasPagamentoTest, VencimentoPeloDiaUtilComATetoDiario) {
    // slaughter on 10/12: 15 days fall on Christmas, a holiday on a Friday
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET data_abate = '2026-12-10' WHERE id_ordem_compra_gado = 1002");
    struct Caso {
        int alcada;
        // 10/12 plus 15 days is Friday 25/12. With the daily ceiling off that date stands; with it
        // on, the holiday and the weekend are skipped and Monday 28/12 is taken.
        QDate vencimento;
    } casos[] = {{0, QDate(2026, 12, 25)}, {1, QDate(2026, 12, 28)}};
    for (const Caso &c : casos) {
        // Changed before abre in each round, so that the order is opened with the new setting.
        tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = " + std::to_string(c.alcada) +
                  " WHERE codigo_empresa = 1");
        abre(1002);
        formas->inclui();
        formas->aplicaFormaPagamento(2, true);
        EXPECT_EQ(f("DATA").asDate(), c.vencimento) << c.alcada;
        // With the daily ceiling on the due date cannot be edited; the user changes it only while
        // the ceiling is off.
        EXPECT_EQ(formas->dataEditavel(), c.alcada == 0);
        EXPECT_EQ(f("DESCRICAO_FORMA_PAGAMENTO").asString(), QStringLiteral("A Prazo"));
        q().cancel();
    }
    // a typed date stays while the days do not change; other days recompute it
    formas->inclui();
    formas->aplicaFormaPagamento(3, false);
    f("DATA").setValue(QDate(2027, 1, 20));
    // The same form again means the same 30 days, so the typed 20/01 is kept. Form 4 has 45 days,
    // and that difference discards it.
    formas->aplicaFormaPagamento(3, false);
    EXPECT_EQ(f("DATA").asDate(), QDate(2027, 1, 20));
    formas->aplicaFormaPagamento(4, false);
    EXPECT_EQ(f("DATA").asDate(), QDate(2027, 1, 25)); // 10/12 + 45 days is a Sunday
    q().cancel();
}

TEST_F(FormasPagamentoTest, ParcelaECaixaDoDia) {
    // The stored lines are deleted so that a single line can take 100 %, and the day of the
    // slaughter gets a known cash of 1000.
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
              "DELETE FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1001;"
              "UPDATE valto_pec.alcada_compra_diaria SET caixa_disponivel = 1000 WHERE codigo_empresa = 1"
              " AND data = '2026-12-18'");
    abre(1001); // slaughter on 18/12
    const Decimal total = lista.fieldByName(QStringLiteral("Valor Total")).asDecimal();
    // Guards the example: the whole total must be well above the cash of 1000 for "Excedido" to be
    // the right answer.
    ASSERT_GT(total, Decimal(2000));
    ScriptedDialogs nenhum;
    formas->inclui();
    formas->aplicaFormaPagamento(1, true);
    formas->aplicaEspecie(QStringLiteral("DP"));
    f("PORCENTAGEM").setValue(100);
    // Leaving the percentage column works out the instalment and compares it with the day's cash,
    // so the user sees the status before posting.
    formas->saiDaColuna(QStringLiteral("PORCENTAGEM"));
    EXPECT_EQ(f("VALOR_PARCELA").asDecimal(), total);
    EXPECT_EQ(f("CAIXA_DISPONIVEL").asDecimal(), Decimal(1000));
    EXPECT_EQ(f("STATUS_CX").asString(), QStringLiteral("Excedido"));
    q().post();
    EXPECT_EQ(f("STATUS_CX").asString(), QStringLiteral("Excedido")); // as stored, read again
    // The cash used for the comparison is stored with the line, not only shown.
    EXPECT_EQ(sql("SELECT caixa_disponivel::numeric(12,2) FROM valto_pec.forma_pagamento_ordem_compra"
                  " WHERE id_ordem_compra_gado = 1001"),
              "1000.00");
}

// After an item change the stored lines take the new instalment and the day's
// cash beside it: a day whose cash fell to 1,00 reads "Excedido", not the "OK"
// the old cash would still give.
TEST_F(FormasPagamentoTest, TotaisGravamParcelaECaixaDoDia) {
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.forma_pagamento_ordem_compra SET caixa_disponivel = 999999999"
              " WHERE id_ordem_compra_gado = 1001;"
              "UPDATE valto_pec.alcada_compra_diaria SET caixa_disponivel = 1 WHERE codigo_empresa = 1");
    abre(1001);
    ASSERT_EQ(q().recordCount(), 2);
    {
        ScriptedDialogs nenhum;
        dados->CalculaTotais();
    }
    // each line by the rule: percentage × the order's total / 100 against the day's cash (0 without a row)
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.forma_pagamento_ordem_compra f"
                  "  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = f.id_ordem_compra_gado"
                  " WHERE f.id_ordem_compra_gado = 1001 AND f.valor_parcela = f.porcentagem * o.valor_total / 100"
                  "   AND f.caixa_disponivel = coalesce((SELECT a.caixa_disponivel FROM valto_pec.alcada_compra_diaria a"
                  "        WHERE a.codigo_empresa = 1 AND a.data = date_trunc('day', f.data)), 0)"
                  "   AND f.caixa_disponivel <= 1"),
              "2");
    // Reads the open dataset and not the table: the lines on screen must show the new status as
    // well.
    for (q().first(); !q().eof(); q().next())
        EXPECT_EQ(f("STATUS_CX").asString(), QStringLiteral("Excedido")) << f("DATA").asString().toStdString();
}

TEST_F(FormasPagamentoTest, DiasMinimosDaEmpresaEDaConta) {
    // the Araguaia plant: 10 days for any title, 15 for the term budget item
    abre(2001);
    // The cash form falls due in 0 days, below the company's 10.
    novaLinha(1, "DP", 10);
    const QString padrao = QStringLiteral("A forma de pagamento nao será gravada!\rA data informada deverá ser maior que 10 "
                                          "dias! Por favor, verifique a configuração nos Parametros Financeiros, Guia "
                                          "Vencimentos! ");
    recusado(2001, padrao);
    // Raised from 15 to 20 because form 2 has exactly 15 days and would pass. The order is not
    // opened again, so the refusal below also shows that the minimum is not fixed when the order
    // opens.
    tdb.admin("UPDATE valto_fin.parametros_empenho SET dias_minimo_vencimento = 20 WHERE codigo_empresa = 2");
    novaLinha(2, "DP", 10);
    recusado(2001, QStringLiteral("A forma de pagamento nao será gravada!\rPara a conta contabil 3.1.01.002 a data "
                                  "informada deverá ser maior que 20 dias! Por favor, verifique a configuração nos "
                                  "Parametros Financeiros, Guia Vencimentos!"));
    // 30 days meet the account's 20, so this is the one post of the three that is stored; the
    // other line counted below was there before.
    novaLinha(3, "DP", 10);
    ScriptedDialogs nenhum;
    q().post();
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 2001"), "2");
}

TEST_F(FormasPagamentoTest, PrazoNegociadoNaPesquisaENaLinha) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, informar_preco_tabela_oc = 1"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET dias_prazo_negociado = 30 WHERE id_ordem_compra_gado = 1002");
    abre(1002);
    db::Params parametros;
    // The search gets the negotiated days as a named parameter, and the call fills in its value.
    // The text must not contain the number itself, which the checks below confirm.
    const QString pesquisa = formas->sqlPesquisaFormaPagamento(parametros);
    EXPECT_TRUE(pesquisa.contains(QStringLiteral(":DIAS_PRAZO_NEGOCIADO")));
    EXPECT_FALSE(pesquisa.contains(QStringLiteral("30")));
    ASSERT_NE(parametros.find(QStringLiteral("DIAS_PRAZO_NEGOCIADO")), nullptr);
    EXPECT_EQ(parametros.byName(QStringLiteral("DIAS_PRAZO_NEGOCIADO")).asInteger(), 30);
    // Running the text on a query of its own shows that it is valid SQL and that the filter leaves
    // out the forms of 0 and 15 days.
    db::Query formasOferecidas(&database);
    formasOferecidas.setSql(pesquisa);
    formasOferecidas.paramByName(QStringLiteral("DIAS_PRAZO_NEGOCIADO")).setValue(30);
    formasOferecidas.open();
    EXPECT_EQ(formasOferecidas.recordCount(), 2); // 30 and 45 days

    // The search would not offer this form, but the line can still receive it, so the post has to
    // check the term again: 15 days against 30.
    novaLinha(2, "DP", 100);
    recusado(1002, QStringLiteral("Atenção! Forma de Pagamento não permitida. Esta forma de pagamento possui 15 dias "
                                  "de prazo e o Prazo Mínimo negociado é de 30 dias"));
    // Exactly the negotiated 30 days, which is enough.
    novaLinha(3, "DP", 100);
    ScriptedDialogs nenhum;
    q().post();
    EXPECT_EQ(linhas(1002), "3:100.0000:20/01/2027:1");
}

TEST_F(FormasPagamentoTest, AcertoEncerradoEmQualquerLoteCongelaAsFormas) {
    // a second lot of the order, settled and closed; the lot in focus is the first
    tdb.admin("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate,"
              " numero_lote, sequencia) VALUES (9001, 1006, 1, '2026-12-16', 99, 99);"
              "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado)"
              " VALUES (9001, 1006, 1, 1, 0);"
              "INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (9001, 9001)");
    abre(1006);
    const std::string antes = linhas(1006);
    q().first();
    q().edit();
    f("PORCENTAGEM").setValue(30);
    {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Ordem de Compra Faturada!"));
        EXPECT_THROW(q().post(), Abort);
        EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
    }
    // This refusal ends the edit, unlike those recusado checks, where the line stays open for
    // correction. That is why the helper is not used here.
    EXPECT_FALSE(q().editing()); // the change is given up
    EXPECT_EQ(linhas(1006), antes);
}

// The totals rewrite every instalment when an item is saved; a line the user
// left open meanwhile is still his to post, at the new total.
TEST_F(FormasPagamentoTest, LinhaAbertaSobreviveAGravacaoDeUmItem) {
    // an item priced freely: without the Matriz's negotiated prices
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0"
              " WHERE codigo_empresa = 1");
    abre(1001); // 50 % cash and 50 % at 30 days
    ASSERT_TRUE(q().locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 1));
    q().edit();
    f("ESPECIE_TITULO").setValue(QStringLiteral("NP"));
    // Only the kind changes on the open line, so its stored instalment still belongs to the old
    // total when the item is saved.
    formas->aplicaEspecie(QStringLiteral("NP"));

    db::Query &itens = dados->Q_Item_Ordem_Compra_Gado;
    ASSERT_FALSE(itens.isEmpty());
    itens.first();
    itens.edit();
    // One head more changes the order's total, and with it the instalment of both lines.
    itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(itens.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() + 1);
    {
        ScriptedDialogs nenhum;
        dados->GravaItem();
    }
    EXPECT_TRUE(q().editing()); // the item's save leaves the open line alone
    // Read after the item's save and before the line's post, so it is the new total that both
    // instalments have to match.
    const std::string total = sql("SELECT valor_total::text FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1001");
    {
        ScriptedDialogs nenhum;
        q().post();
    }
    EXPECT_EQ(linhas(1001), "1:50.0000:18/12/2026:2 3:50.0000:18/01/2027:1");
    // Both lines must match: the one that was closed during the item's save and the one posted by
    // hand afterwards.
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1001"
                  " AND valor_parcela = round(" + total + " * porcentagem / 100, 2)"),
              "2");

    // A line another session changed meanwhile stops the item's save before anything is written.
    ASSERT_TRUE(q().locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 1));
    q().edit();
    f("ESPECIE_TITULO").setValue(QStringLiteral("DP"));
    formas->aplicaEspecie(QStringLiteral("DP"));
    // The other session changes the date while the open line only changes the kind. The conflict
    // must be found even though the two edits touch different columns.
    tdb.admin("UPDATE valto_pec.forma_pagamento_ordem_compra SET data = '2026-12-21' WHERE id_forma_pagamen_ordem_compra = 1");
    // The quantities of all the order's items before the attempt; the same query afterwards must
    // give the same text.
    const std::string quantidade = sql("SELECT string_agg(quantidade::text, ' ' ORDER BY id_item_ordem_compra_gado)"
                                       " FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1001");
    itens.first();
    itens.edit();
    itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(itens.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() + 1);
    // The open line has to be checked before the item is written; in the other order the new
    // quantity would already be stored when the conflict shows up.
    EXPECT_ANY_THROW(dados->GravaItem());
    EXPECT_EQ(sql("SELECT string_agg(quantidade::text, ' ' ORDER BY id_item_ordem_compra_gado)"
                  " FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 1001"),
              quantidade);
}
