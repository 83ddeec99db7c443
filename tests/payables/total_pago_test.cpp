// What a title has paid, worked out once from its payment history's rows:
// the figures the list, the history and the payment instructions show for the
// demo titles, recomputed here by walking the history (gross values added, a
// reversal's subtracted); and the rebate of occurrences read by the number
// rule of typed amounts.

#include "payables/core/consultas_titulo.h"
#include "payables/core/historico_pagamento.h"
#include "payables/core/lista_titulos.h"
#include "payables/core/ocorrencias_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "payables/core/valores_titulo.h"
#include "platform/core/brformat.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

class TotalPago : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    // The walk over the history's rows as the history tab lists them.
    Decimal pagoPeloHistorico(qlonglong chave) {
        const db::Result r = database.exec(sqlHistoricoPagamento(),
                                           {{S("sequencial"), chave}, {S("HOJE"), QDateTime(hoje, QTime())}});
        Decimal total;
        for (int i = 0; i < r.rowCount(); ++i) {
            const Decimal bruto = db::variantToDecimal(r.value(i, r.columnIndex(S("VALOR_BRUTO")))).value_or(Decimal());
            if (db::variantToInt(r.value(i, r.columnIndex(S("ESTORNO")))) != 0) total -= bruto;
            else total += bruto;
        }
        return total;
    }
    // The list's row of one title.
    std::unique_ptr<db::Query> lista(qlonglong chave) {
        PesquisaTitulos p;
        p.chave = chave;
        p.hoje = hoje;
        p.usuario = S("COMPRADOR");
        const SqlPesquisa s = montaPesquisa(p, false);
        auto q = std::make_unique<db::Query>(&database);
        q->setSql(s.sql);
        for (const db::Param &par : s.parametros) q->paramByName(par.name()).setValue(par.value());
        q->open();
        return q;
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 18), QTime(10, 0))};
    const QDate hoje{2026, 12, 18};
};

} // namespace

// The demo's paid titles: one paid whole, one in two payments and an invoice
// settlement, one with a payment standing and another reversed, and the
// dollar title with a reversed second payment.
TEST_F(TotalPago, TitulosDaDemonstracao) {
    const struct {
        qlonglong chave;
        const char *valor, *pago, *aberto;
    } casos[] = {
        {901, "1500.00", "1500.00", "0.00"},
        {902, "2400.00", "2400.00", "0.00"},
        {903, "1000.00", "300.00", "700.00"},
        {904, "850.00", "850.00", "0.00"},
        {3, "2000.00", "800.00", "1200.00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chave);
        const Decimal pago = pagoPeloHistorico(c.chave);
        EXPECT_EQ(pago, D(c.pago));
        // the list's "Valor Pago" and "Vr. Aberto" (value less rebate less paid)
        const auto q = lista(c.chave);
        ASSERT_EQ(q->recordCount(), 1);
        EXPECT_EQ(q->fieldByName(S("VALOR_PAGO")).asDecimal(), pago);
        const std::string abatimento = admin("SELECT coalesce(abatimento, 0) FROM valto_fin.titulo_pagar"
                                             " WHERE sequencial_titulo_pagar = " + std::to_string(c.chave));
        const Decimal aberto = D(c.valor) - D(abatimento.c_str()) - pago;
        EXPECT_EQ(q->fieldByName(S("VALOR_ABERTO")).asDecimal(), aberto > Decimal() ? aberto : Decimal());
        EXPECT_EQ(q->fieldByName(S("VALOR_ABERTO")).asDecimal(), D(c.aberto));
        // what no payment instruction need cover: the same walk
        EXPECT_EQ(totalBaixado(database, c.chave, hoje), pago);
    }
    // the history's "Em Aberto" of a national title and what its instructions must cover
    const db::Result h =
        database.exec(sqlHistoricoPagamento(), {{S("sequencial"), 903}, {S("HOJE"), QDateTime(hoje, QTime())}});
    ASSERT_EQ(h.rowCount(), 3);
    EXPECT_EQ(db::variantToDecimal(h.value(0, h.columnIndex(S("VALOR_ABERTO")))), D("700.00"));
    EXPECT_EQ(db::variantToDecimal(h.value(0, h.columnIndex(S("VALOR_LIQUIDADO")))), D("300.00"));
    TituloPagarDados dados(database);
    dados.abre(903);
    EXPECT_EQ(valorLiquidoAtual(dadosValor(*dados.Q_TituloPagar), hoje) - totalBaixado(database, 903, hoje),
              D("700.00"));
}

// A payment made through a payment instruction is paid for the list, but the
// instructions already cover it; an invoice settlement awaiting approval
// counts on both sides.
TEST_F(TotalPago, PagamentoDeInstrucaoEFaturaAguardandoAprovacao) {
    tdb.admin("INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa, id_titulo_pagar_modalidade) VALUES"
              " (9031, 903, '2026-12-15', 100.00, 100.00, 1, '1', 777);"
              "INSERT INTO valto_ger.pagamento_fatura_wf (id_pagamento_fatura_wf, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice) VALUES (9032, 903, '2026-12-16', 50.00, 50.00, 1)");
    EXPECT_EQ(pagoPeloHistorico(903), D("450.00"));
    EXPECT_EQ(lista(903)->fieldByName(S("VALOR_PAGO")).asDecimal(), D("450.00"));
    EXPECT_EQ(lista(903)->fieldByName(S("VALOR_ABERTO")).asDecimal(), D("550.00"));
    EXPECT_EQ(totalBaixado(database, 903, hoje), D("350.00"));
}

// A payment dated after today is paid already, as the history lists it; a
// reversal takes its payment out everywhere at once.
TEST_F(TotalPago, PagamentoDatadoAdianteEEstornado) {
    tdb.admin("INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa) VALUES"
              " (9041, 903, '2026-12-30', 120.00, 120.00, 1, '1'), (9042, 903, '2026-12-17', 100.00, 100.00, 1, '1');"
              "INSERT INTO valto_fin.estorno_pagamento (id_estorno_pagamento, id_pagamento_titulo, data) VALUES"
              " (9043, 9042, '2026-12-18')");
    EXPECT_EQ(pagoPeloHistorico(903), D("420.00"));
    const auto q = lista(903);
    EXPECT_EQ(q->fieldByName(S("VALOR_PAGO")).asDecimal(), D("420.00"));
    EXPECT_EQ(q->fieldByName(S("VALOR_ABERTO")).asDecimal(), D("580.00"));
    EXPECT_EQ(totalBaixado(database, 903, hoje), D("420.00"));
    const db::Result h =
        database.exec(sqlHistoricoPagamento(), {{S("sequencial"), 903}, {S("HOJE"), QDateTime(hoje, QTime())}});
    EXPECT_EQ(h.rowCount(), 6);
    EXPECT_EQ(db::variantToDecimal(h.value(0, h.columnIndex(S("VALOR_ABERTO")))), D("580.00"));
}

// A stored complement is read by the number rule of typed amounts, or with a
// dot before its cents as older rows hold it; the SQL reading and the typing
// check agree text for text, and what neither reads is 0.
TEST_F(TotalPago, ComplementoLidoPelaRegraDosNumeros) {
    const struct {
        const char *texto, *valor;   // nullptr: no amount
    } casos[] = {{"25,40", "25.40"},   {"1.234,56", "1234.56"}, {"50", "50"},       {" 7 ", "7"},
                 {"-3,5", "-3.5"},     {",5", "0.5"},           {"5,", "5"},        {"+2", "2"},
                 {"25.40", "25.40"},   {"1.5", "1.5"},          {" 25.4 ", "25.4"}, {"-3.25", "-3.25"},
                 {"+2.50", "2.50"},    {"1.000", "1000"},       {"12.345", "12345"}, {"1.000.000", "1000000"},
                 {"25.405,1", "25405.1"}, {"12.34,5", nullptr}, {"1.2.3", nullptr}, {".50", nullptr},
                 {"25.", nullptr},     {"25.4x", nullptr},      {"1,2,3", nullptr}, {"abc", nullptr},
                 {"", nullptr},        {"-", nullptr}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<Decimal> lido = valorComplemento(S(c.texto));
        EXPECT_EQ(lido, c.valor ? std::optional<Decimal>(D(c.valor)) : std::nullopt);
        const Decimal sql = db::variantToDecimal(
                                database.scalar(S("SELECT ") + sqlValorComplemento(S("CAST(:t AS text)")) +
                                                    S(" FROM (SELECT 1) X"),
                                                {{S("t"), S(c.texto)}}))
                                .value_or(D("-999"));
        EXPECT_EQ(sql, lido.value_or(Decimal()));
    }
}

// A rebate typed "25,40" is stored and summed into the title's rebate by its
// save; a complement that is no amount is refused where it is typed, naming
// the field, and never reaches the title.
TEST_F(TotalPago, AbatimentoDigitadoComVirgula) {
    // a rebate occurrence that changes the title (the demo's 50 is only told)
    tdb.admin("INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento,"
              " campo_modificacao, tipo_modificacao, atualiza_titulo, complemento) VALUES"
              " (9901, 'Abatimento no título', 'N', 'A', 'A', 1, 1);"
              "INSERT INTO valto_fin.ocorrencia_pagar_usuario (codigo_ocorrencia, usuario) VALUES (9901, 'COMPRADOR')");
    TituloPagarDados dados(database);
    HistoricoOcorrencias historico(dados);
    dados.abre(903);
    historico.abre();
    db::Query &h = *historico.Q_HistoricoOcorrencia;
    const auto posta = [&](const char *complemento) -> QString {
        if (h.state() != db::DataSetState::Insert) h.append();
        h.fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(9901);
        h.fieldByName(S("COMPLEMENTO")).setValue(S(complemento));
        try {
            h.post();
        } catch (const Recusa &r) {
            EXPECT_EQ(r.campo, S("COMPLEMENTO"));
            return r.message();
        }
        h.applyUpdates();
        return {};
    };
    EXPECT_EQ(posta("25.4x"), br::numeroInvalido(S("25.4x"), S("Complemento")));
    EXPECT_TRUE(br::numeroInvalido(S("25.4x"), S("Complemento")).contains(S("\"Complemento\"")));
    h.cancel();
    EXPECT_EQ(posta("25,40"), QString());
    // every later save of the title sums it
    db::Query &t = *dados.Q_TituloPagar;
    t.edit();
    t.fieldByName(S("OBSERVACAO")).setValue(S("abatimento"));
    dados.grava();
    t.cancel();
    EXPECT_EQ(admin("SELECT abatimento FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 903"), "25.40");
}
