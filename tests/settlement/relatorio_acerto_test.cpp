/*
 * Checks the settlement statement of a cattle purchase order and the e-mail that carries it, from
 * stored rows to printed text. A fixture writes one order with two lots into a test database,
 * selects the lots and opens the window on it; documento() then fills the window's datasets and
 * builds the report. Tests read the result in two ways: as text extracted from the PDF, or
 * straight from the datasets, where the figures are compared with the reference formulas. The
 * e-mail tests extend the same fixture, answer the dialogs by script and look at the queued
 * notification and its attachments.
 */
#include "framework/dialogs.h"
#include "framework/preview.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/core/acerto_calculos.h"
#include "settlement/core/email_acerto.h"
#include "settlement/core/mascara.h"
#include "settlement/relatorio_acerto.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace valto;
using acerto::TF_OrdemCompraDetalheRelAdiantamento;

namespace {

// Turns a PDF into searchable text by way of the external program pdftotext, which has to be
// installed where the tests run. The -layout option keeps the columns side by side, so a caption
// and its amount stay on one line, and the last argument "-" sends the text to standard output.
QString textoDoPdf(const QByteArray &pdf) {
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("acerto.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing flushes the buffered bytes, so that the other process finds the whole file.
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), f.fileName(),
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    // the PDF's font joins "fi" into one glyph
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
}

QString textoDoPdf(const report::Document &doc) { return textoDoPdf(doc.pdf()); }

// Takes literals with a decimal point, such as "1.5". The result of parse is dereferenced without
// a check, so the text must be a valid number.
Decimal dec(const char *s) { return *Decimal::parse(std::string_view(s)); }

// Order 9500 (dead weight, per arroba): lot 9500 (number 41, sequence 3, started, three heads
// allocated) with two lines, lot 9501 (42, sequence 4) with a line and a rendering line; one
// current settlement over both lots (Funrural 340 stored, advance 1.000, expenses 50) whose own
// invoice carries the Fundepec base.
const char *kFixture =
    "UPDATE valto_pec.parametros SET layout_acerto = 'A', imprime_inss = 1, descricao_funrural = 'INSS Rural',"
    " descricao_campo_fundepec = 'Fundepec', descricao_campo_fundeinfra = 'Fundeinfra', aliquota_fundepec = 0.5,"
    " aliquota_fundeinfra = 1, digita_funrural_ordem_compra = 0 WHERE codigo_empresa = 1;"
    "UPDATE valto_pec.parametro_ordem_compra_gado SET programa_bonus = 1 WHERE codigo_empresa = 1;"
    "UPDATE valto_pec.tipificacao_gado SET sigla = 'MC' WHERE id_tipificacao_gado = 1;"
    "UPDATE valto_pec.tipificacao_gado SET sigla = 'FE' WHERE id_tipificacao_gado = 3;"
    "INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, tipificacao_normal, graxaria, sigla)"
    " VALUES (95, 'Graxaria', 0, 0, 1, 'GX');"
    "UPDATE valto_pec.propriedade_rural SET habilitado_ue = 1 WHERE id_propriedade_rural = 1001;"
    "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao, data_abate,"
    " id_entidade_proprietario, id_entidade_acessor, id_propriedade_rural, peso_morto, aliquota_funrural, codigo_indice,"
    " participa_programa_bonus, funrural_livre, valor_base_macho, percentual_acrescimo_funrural, ajuste_macho_prazo,"
    " tipo_ajuste_macho_prazo) VALUES (9500, 1, 1, 'AC', '2027-03-10', 101, 201, 1001, 1, 1.5, 1, 1, 0, 300, 1.5, 2, 'P');"
    "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote, data_inicio,"
    " observacoes_acerto) VALUES (9500, 9500, '2027-03-10', 3, 41, '2027-03-10 07:15:00', 'Pagamento em duas parcelas'),"
    " (9501, 9500, '2027-03-10', 4, 42, NULL, NULL);"
    "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade, id_propriedade_rural)"
    " VALUES (9500, 9500, 101, 1001);"
    "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)"
    " VALUES (9500, 9500, 1, 3);"
    "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, quantidade)"
    " VALUES (9500, 9500, 9500, 'C1', 3);"
    "INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
    " id_tipificacao_gado, id_qualidade_carcaca, faixa_idade, quantidade, peso, peso_liquido, valor_unitario, especie_pauta,"
    " valor_bonus_desconto, tipo_valor, id_destino_abate) VALUES"
    " (9500, 9500, 'M', 11, 1, 1, 1, 2, 500, 480, 300, 1, 5, 'V', 2),"
    " (9501, 9500, 'M', 12, 1, 2, 1, 1, 280, 270, 310, 1, 0, 'P', NULL),"
    " (9502, 9501, 'M', 13, 3, 1, 2, 2, 400, 390, 290, 2, 0, 'P', NULL),"
    " (9503, 9501, 'M', 13, 95, 1, 2, 1, 100, 100, 100, 2, 0, 'P', NULL);"
    // the qualification surcharge comes from the line's slaughter destination
    "UPDATE valto_pec.destino_abate SET acrescimo_habilitacao = 1, tp_acrescimo_habilitacao = 'P' WHERE id_destino_abate = 2;"
    "INSERT INTO valto_mat.nota_entrada (id_nota_entrada, numero_nota, id_ordem_compra_gado) VALUES (9500, 77001, 9500);"
    "INSERT INTO valto_pec.item_especie_nota (id_item_especie_nota, id_nota_entrada, id_especie_gado, quantidade,"
    " valor_unit_pauta_fundepec, valor_unit_pauta_fundeinfra) VALUES (9500, 9500, 1, 3, 4000, NULL), (9501, 9500, 2, 3, 3000, NULL);"
    "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, cancelado, valor_despesas, valor_funrural,"
    " valor_adiantamento, aliquota_funrural, sequencial_nota_entrada, aliquota_fundepec, aliquota_fundeinfra)"
    " VALUES (9500, 9500, 1, 0, 50, 340, 1000, 1.5, 9500, 0.2, 0);"
    "INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (9500, 9500), (9500, 9501);"
    "INSERT INTO valto_pec.acerto_nota_fiscal (id_acerto, id_nota_entrada, tipo_nota) VALUES (9500, 9500, 'N');"
    "INSERT INTO valto_pec.bonus_pecuarista (id_entidade, codigo_empresa, bonus_fidelidade) VALUES (101, 1, 2)"
    " ON CONFLICT (id_entidade, codigo_empresa) DO UPDATE SET bonus_fidelidade = 2;"
    // both lots earned under the rancher's loyalty row, lot 41 also the EU and quality bonuses
    "INSERT INTO valto_pec.bonus_pecuarista_lote (id_lote_abate, id_bonus_pecuarista, bonus_ue, bonus_peso, bonus_acabamento,"
    " bonus_idade) SELECT l.id, b.id_bonus_pecuarista, l.ue, l.peso, l.acabamento, 0"
    " FROM valto_pec.bonus_pecuarista b, (VALUES (9500, 1, 0.5, 0.5), (9501, 0, 0, 0)) l (id, ue, peso, acabamento)"
    " WHERE b.id_entidade = 101 AND b.codigo_empresa = 1;"
    "DELETE FROM valto_ven.entidade_email WHERE id_entidade = 101;"
    "INSERT INTO valto_ven.entidade_email (id_entidade_email, id_entidade, e_mail, tipo) VALUES"
    " (9500, 101, 'financeiro@treslagoas.example', 'PE'), (9501, 101, '  ', 'PE'), (9502, 101, 'outro@x.example', 'CO');"
    "INSERT INTO valto.processo_notificacao (id_processo_notificacao, descricao, remetente_default) VALUES (8, 'Acerto', NULL)"
    " ON CONFLICT (id_processo_notificacao) DO UPDATE SET remetente_default = NULL;"
    "DELETE FROM valto.auto_texto WHERE id_processo_notificacao = 8;"
    "INSERT INTO valto.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES (9500, 8,"
    " 'Acerto <NOME_FANTASIA_EMPRESA> de <DATA_ABATE> <NOME_PECUARISTA>',"
    " 'Prezado <NOME_PECUARISTA>, segue o acerto do abate de <DATA_ABATE> em <CIDADE_EMPRESA>/<UF_EMPRESA>. <NOME_PECUARISTA>');";

// Holds the order of kFixture in its own database for each test. A test that needs other settings
// changes the rows through tdb.admin before it calls documento(), since that is when the statement
// is read.
class RelatorioAcerto : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        // The session is set to company 1, the company of the fixture's order and of the parameter
        // rows that choose the layout.
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        tdb.admin(kFixture);
        selecionaLotes({9500, 9501});
    }
    // Replaces the selection, which lives in the rows with key 1, so a second call in a test does
    // not add to the lots chosen by SetUp. The rows are written through the session that the
    // window is given.
    void selecionaLotes(std::initializer_list<int> lotes) {
        database.exec(QStringLiteral("DELETE FROM valto.clausula_in WHERE chave = 1"));
        for (int l : lotes) database.exec(QStringLiteral("INSERT INTO valto.clausula_in (chave, numero) VALUES (1, :n)"), {{QStringLiteral("n"), l}});
    }
    // Opens the window on order 9500. With contrato the contract layout is printed whatever
    // layout_acerto says, and unico asks for one receipt over the lots. The rate is passed twice,
    // as the number 1.5 and as the label text "1,50", because the layouts do not take it from the
    // same place.
    std::unique_ptr<TF_OrdemCompraDetalheRelAdiantamento> janela(bool contrato = false, bool unico = false) {
        auto f = std::make_unique<TF_OrdemCompraDetalheRelAdiantamento>(database);
        acerto::OrigemAcerto o;
        o.idOrdemCompra = 9500;
        o.possuiContrato = contrato;
        o.reciboUnico = unico;
        o.aliquotaFunrural = dec("1.5");
        o.rotuloFunrural = QStringLiteral("1,50");
        // The origin is set before the window is shown, so the window already starts with the
        // advance of this order's settlement.
        f->preparaOrigem(o);
        f->show();
        return f;
    }
    // Each call builds the document anew, so a box changed between two calls shows in the second
    // text.
    QString texto(TF_OrdemCompraDetalheRelAdiantamento &f) { return textoDoPdf(f.documento()); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// Uses EXPECT, so one run reports each missing text, followed by the whole page text to compare it
// with. The literals are read as UTF-8 because of their accents.
void contem(const QString &t, std::initializer_list<const char *> esperados) {
    for (const char *e : esperados) EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}
void naoContem(const QString &t, std::initializer_list<const char *> ausentes) {
    for (const char *e : ausentes) EXPECT_FALSE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

TEST_F(RelatorioAcerto, WindowStartsWithTheSettlementsAdvanceAndTheTypedAdvanceFollowsTheBox) {
    auto f = janela();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Acerto"));
    EXPECT_LE(f->width(), 1280);
    EXPECT_TRUE(f->B_Envia->isVisible());
    EXPECT_TRUE(f->ckbInformaValorAdiantamento->isChecked());
    EXPECT_FALSE(f->ckbImprimirGraxaria->isChecked());
    // The 1000 is valor_adiantamento of the fixture's settlement.
    EXPECT_EQ(f->edtValorAdiantamento->value(), Decimal(1000));
    EXPECT_EQ(f->vINFORMA_ADTO, 1);
    // Clearing the box does three things together: it locks the field, sets it to zero and resets
    // the flag. Ticking it again must let a typed value through to vVALOR_ADIANTAMENTO, the value
    // checked last.
    f->ckbInformaValorAdiantamento->setChecked(false);
    EXPECT_TRUE(f->edtValorAdiantamento->isReadOnly());
    EXPECT_EQ(f->edtValorAdiantamento->value(), Decimal());
    EXPECT_EQ(f->vINFORMA_ADTO, 0);
    f->ckbInformaValorAdiantamento->setChecked(true);
    f->edtValorAdiantamento->setValue(Decimal(500));
    EXPECT_EQ(f->vVALOR_ADIANTAMENTO, Decimal(500));
}

TEST_F(RelatorioAcerto, LayoutAShowsTheOrdersLinesBonusesDeductionsAndNet) {
    auto f = janela();
    f->edtValorAdiantamento->setValue(Decimal(500));
    const QString t = texto(*f);
    // Per arroba of 15 kg the lines are 480 / 15 × 300 = 9.600,00, 270 / 15 × 310 = 5.580,00 and
    // 390 / 15 × 290 = 7.540,00, together 22.720,00 over 76 arrobas, a mean of 298,95. The net is
    // 22.720,00 + 443,26 + 147,46 + 147,46 − 50,00 − 500,00 − 216,90 − 42,00 − 225,00 = 22.424,28.
    // The fidelity bonus is not taken on the gross, where 2 % would be 454,40.
    contem(t, {"Acerto", "Ordem Compra:", "9500", "Lote:", "41,42", "Assessor Pecuário:", "Carlos Eduardo Nogueira",
               "10/03/2027", "07:15:00", "Espécie", "Classificação", "Tipificação", "Qualidade", "Qtde.", "Desconto(%)",
               "Bruto", "Líquido", "Unitário", "Total", "Boi até 18@", "Vaca", "9.600,00", "5.580,00", "7.540,00",
               // the rendering line stays out with "Imprimir Graxaria" cleared
               "Totais", "22.720,00", "298,95", "Bônus Fidelidade", "443,26", "Bônus U.E.", "147,46", "Bônus Qualidade",
               "IRRF", "CSLL", "Despesas", "50,00", "Adiantamento", "500,00",
               // the summary shows the last row's lot (41): its settled Funrural takes the settlement's rest
               "INSS Rural", "216,90", "Fundepec", "42,00", "Fundeinfra", "225,00", "Total Geral", "22.424,28",
               "Observações:", "Pagamento em duas parcelas", "Vencimento(s):", "Emissão:", "Pag.: 1", "Valto"});
    naoContem(t, {"Graxaria", "Moneda:", "Valor Frete", "Idade"});
}

// With the bonus programme on, a rancher without a fidelity row earns 0 of that
// bonus, and the net is the net of the same statement less the bonus it would have
// had: each missing value counts 0, it empties neither the bonus nor the total.
TEST_F(RelatorioAcerto, LayoutAWithoutAFidelityRowPrintsZeroBonusAndTheNet) {
    // Carries the figures out of the lambda by value, because the window and its datasets are gone
    // when it returns.
    struct Figuras {
        Decimal percentual, bonus, total;
        QString texto;
    };
    // Prints the statement in a fresh window and reads the summary figures. texto() has to come
    // first, since it calls documento(), which fills Q_RelatorioA.
    auto imprime = [&]() {
        auto f = janela();
        f->edtValorAdiantamento->setValue(Decimal(500));
        Figuras r;
        r.texto = texto(*f);
        db::Query &a = *f->Q_RelatorioA;
        a.last(); // the summary shows the last row
        // Null is checked apart from the amounts, so that the zeros expected below are real values
        // and not empty fields.
        for (const char *c : {"PERC_BONUS_FIDELIDADE", "BONUS_FIDELIDADE", "VALOR_TOTAL_GERAL"})
            EXPECT_FALSE(a.fieldByName(QString::fromLatin1(c)).isNull()) << c;
        r.percentual = a.fieldByName(QStringLiteral("PERC_BONUS_FIDELIDADE")).asDecimal();
        r.bonus = a.fieldByName(QStringLiteral("BONUS_FIDELIDADE")).asDecimal();
        r.total = a.fieldByName(QStringLiteral("VALOR_TOTAL_GERAL")).asDecimal();
        return r;
    };
    const Figuras com = imprime();
    // The lots' bonus rows are detached from the loyalty row before it is deleted, so that nothing
    // points to it any more.
    tdb.admin("UPDATE valto_pec.bonus_pecuarista_lote SET id_bonus_pecuarista = NULL WHERE id_bonus_pecuarista IN"
              " (SELECT id_bonus_pecuarista FROM valto_pec.bonus_pecuarista WHERE id_entidade = 101 AND codigo_empresa = 1);"
              "DELETE FROM valto_pec.bonus_pecuarista WHERE id_entidade = 101 AND codigo_empresa = 1");
    const Figuras sem = imprime();
    EXPECT_EQ(com.bonus, dec("443.26"));
    EXPECT_EQ(sem.percentual, Decimal());
    EXPECT_EQ(sem.bonus, Decimal());
    // Two checks on purpose: the difference shows that nothing but the bonus changed, and the
    // fixed amount, 22.424,28 − 443,26 = 21.981,02, pins the figure itself.
    EXPECT_EQ(sem.total, com.total - com.bonus);
    EXPECT_EQ(sem.total, dec("21981.02"));
    // The first 0,00 is the percentage and the second the amount. Both have to be printed, so a
    // blank cell does not match.
    const QRegularExpression bonusZero(QStringLiteral("Bônus Fidelidade\\s+0,00 %\\s+0,00"));
    EXPECT_TRUE(sem.texto.contains(bonusZero)) << sem.texto.toStdString();
    EXPECT_TRUE(sem.texto.contains(QRegularExpression(QStringLiteral("Total Geral\\s+21.981,02"))))
        << sem.texto.toStdString();
}

TEST_F(RelatorioAcerto, LayoutAVisibilityRulesFollowTheCompanysSettings) {
    // The settings change together in one run, so a failure names the missing or unwanted text but
    // not the setting behind it.
    tdb.admin("UPDATE valto_pec.parametros SET imprime_inss = 0, impr_frete_comiss_despesa_gta = 1, digita_funrural_ordem_compra = 1"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET programa_bonus = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto.config_valto SET codigo_pais_empresa = 595;"
              "UPDATE valto_fin.indice SET descricao = 'DOLAR' WHERE codigo_indice = 1;"
              "UPDATE valto_pec.acerto SET valor_fundesa_cabeca = 2.5 WHERE id_acerto = 9500;"
              "INSERT INTO valto_pec.gta_recebimento (id_gta_recebimento, id_recebimento_gado, numero_gta, valor_gta)"
              " VALUES (9500, 9500, 'GTA-1', 35.75)");
    auto f = janela();
    // Both options act on documento() and are therefore set before texto().
    f->vAGRUPAR_POR_IDADE = true;
    f->ckbImprimirGraxaria->setChecked(true);
    const QString t = texto(*f);
    // With the rendering line printed, its 100 kg at 100 per arroba add 666,6667 to 22.720,00,
    // which gives the 23.386,6667 shown in the index's currency with four decimals.
    contem(t, {"Moneda:", "DOLAR", "USD 23.386,6667", "Descontos", "Valor Frete", "Valor GTA", "35,75", "Valor Comissão",
               "Idade", "Até 24 meses", "Graxaria", "666,6667", "Fundesa"});
    naoContem(t, {"INSS Rural", "Bônus Fidelidade", "Despesas"});
    // without the bonus block the grand total still carries its caption
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Total Geral\\s+[-(]?[0-9.]+,[0-9]{2}")))) << t.toStdString();
}

// "Imprimir Contas Bancárias do Pecuarista no Cabeçalho": the rancher's accounts
// under the header, one line each with its bank, agency and current account; the
// payee blocks of the summary stay out.
TEST_F(RelatorioAcerto, LayoutAHeaderCarriesTheRanchersAccounts) {
    auto f = janela();
    f->ckbImprimirContasBancarias->setChecked(true);
    const QString t = texto(*f);
    contem(t, {"CONTAS BANCÁRIAS", "Banco:", "Agência:", "Conta Corrente:", "1 - Banco do Brasil S.A.", "1234-5",
               "98765-0", "237 - Banco Bradesco S.A.", "0443-0", "55501-0", "1234-5", "56789-0"});
    // an account without digits keeps its agency and number
    contem(t, {"756 - Banco Cooperativo Sicoob S.A."});
    const QStringList linhas = t.split(QLatin1Char('\n'));
    QStringList contas;
    // Picks the account lines by their start. simplified() folds the runs of spaces left by the
    // column layout into one, so the whole line can be compared with a plain literal.
    for (const QString &l : linhas)
        if (l.trimmed().startsWith(QStringLiteral("Banco:"))) contas << l.simplified();
    // This is an ASSERT because the lines below index into the list.
    ASSERT_EQ(contas.size(), 4) << t.toStdString();
    EXPECT_EQ(contas[0].toStdString(), "Banco: 1 - Banco do Brasil S.A. Agência: 1234-5 Conta Corrente: 98765-0");
    // The third account has no check digit for its agency, so the hyphen after 3001 stands alone.
    EXPECT_EQ(contas[2].toStdString(), "Banco: 756 - Banco Cooperativo Sicoob S.A. Agência: 3001- Conta Corrente: 7788-9");
    // the block comes before the column heads of the lines
    EXPECT_LT(t.indexOf(QString::fromUtf8("CONTAS BANCÁRIAS")), t.indexOf(QString::fromUtf8("Desconto(%)")));
    naoContem(t, {"Contas Bancárias:", "Favorecido", "CNPJ/CPF"});

    // without the option, the payee blocks of the summary as before
    f->ckbImprimirContasBancarias->setChecked(false);
    // The same window is printed again, which shows that the option is read on each call and
    // leaves nothing behind.
    const QString sem = texto(*f);
    naoContem(sem, {"CONTAS BANCÁRIAS", "Conta Corrente:"});
}

TEST_F(RelatorioAcerto, LayoutBPrintsAPagePerLotEachWithItsOwnNet) {
    tdb.admin("UPDATE valto_pec.parametros SET layout_acerto = 'B' WHERE codigo_empresa = 1");
    auto f = janela();
    f->edtValorAdiantamento->setValue(Decimal(500));
    const report::Document d = f->documento();
    // Two lots are selected, hence two pages.
    EXPECT_EQ(d.pageCount(), 2);
    const QString t = textoDoPdf(d);
    // Lot 41 nets 15.180,00 − 227,70 − 42,00 − 500,00 = 14.410,30 and lot 42 nets 7.540,00 −
    // 123,10 − 42,00 − 500,00 = 6.874,90. The Funrural here is 1,5 % of the lot's own lines, not
    // the settled share of layout A. For lot 42 it also covers the rendering line that is not
    // printed: 1,5 % of 8.206,6667 is 123,10, whereas 7.540,00 alone would give 113,10.
    contem(t, {"Lote / Sequencia:", "41 / 3", "42 / 4", "Desc.", "@ Total", "@ Média", "300,0000", "32,00",
               "9.600,00", "15.180,00", "Funrural:", "227,70", "123,10", "FundePec:", "42,00", "FundeInfra",
               "Valor Líquido:", "14.410,30", "6.874,90", "Resumo por Acabamento de Carcaça", "Resumo por Idade do Animal",
               "Acabamento mediano", "Média kg", "Vencimento:", "Observações:"});
    // rendering lines stay out of layout B for every order
    naoContem(t, {"Graxaria", "666,67"});
}

TEST_F(RelatorioAcerto, LayoutBSingleReceiptSumsEachLotsFunruralOnceAndQualityNeedsTheAdvisor) {
    // Besides the layout, the order loses its advisor and the settlement gets a Fundesa value of 2
    // per head; the two changes feed separate checks below.
    tdb.admin("UPDATE valto_pec.parametros SET layout_acerto = 'B' WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = NULL WHERE id_ordem_compra_gado = 9500;"
              "UPDATE valto_pec.acerto SET valor_fundesa_cabeca = 2 WHERE id_acerto = 9500");
    auto f = janela(false, true);
    f->edtValorAdiantamento->setValue(Decimal(500));
    const report::Document d = f->documento();
    // The single receipt has one page for both lots. Its Funrural is 227,70 + 123,10 = 350,80. Lot
    // 41 has two lines, so adding the field up row by row would count 227,70 twice and give
    // 578,50.
    EXPECT_EQ(d.pageCount(), 1);
    const QString t = textoDoPdf(d);
    // Fundesa of the lot of the last row (42: three heads of dead weight × 2,00)
    contem(t, {"Lote / Sequencia:", "350,80", "Fundesa", "6,00"});
    // One heading serves the whole receipt, and lot 41 must not appear in it.
    naoContem(t, {"41 / 3"});
    // 22.720,00 − 350,80 − 42,00 − 6,00 − 500,00
    contem(t, {"21.821,20"});
    // the quality summary joins the order's advisor: without one it has no rows
    contem(t, {"Resumo por Acabamento de Carcaça"});
    naoContem(t, {"Acabamento mediano", "Acabamento uniforme"});
    // The empty dataset confirms that the quality names are missing for lack of rows and not
    // because of how they are printed.
    EXPECT_TRUE(f->Q_ResumoQualidadeB->isEmpty());
}

// Layout B and the contract deduct, without a settled Funrural, the rate the
// editor's label shows (layout A keeps the worked-out rate): a blank label is 0.
TEST_F(RelatorioAcerto, LayoutBAndContractTakeTheRateTheLabelShows) {
    // With its settlement cancelled the order has no settled Funrural, which is the condition for
    // the label's rate to count.
    tdb.admin("UPDATE valto_pec.parametros SET layout_acerto = 'B' WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.acerto SET cancelado = 1 WHERE id_acerto = 9500");
    using acerto::calculo::arredonda;
    using acerto::calculo::valorLinha;
    // The two lines of lot 41: 9.600 + 5.580 = 15.180.
    const Decimal lote41 = valorLinha(Decimal(480), Decimal(300), QStringLiteral("@")) + valorLinha(Decimal(270), Decimal(310), QStringLiteral("@"));
    // rotulo is the text as the label shows it, with a decimal comma; taxa is the rate expected
    // from it, written for dec() with a point. Text that is not a number, such as "isento", counts
    // as 0 like a blank one.
    struct Caso {
        bool contrato;
        const char *rotulo, *taxa;
    } casos[] = {{false, "2,00", "2"}, {false, "", "0"}, {false, "isento", "0"}, {true, "2,00", "2"}, {true, "", "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.rotulo) + (c.contrato ? " contrato" : " B"));
        TF_OrdemCompraDetalheRelAdiantamento f(database);
        acerto::OrigemAcerto o;
        o.idOrdemCompra = 9500;
        o.possuiContrato = c.contrato;
        // The worked-out rate stays at 1.5 in each case, so a layout that used it by mistake would
        // give 227,70 instead of the 303,60 of "2,00" or the 0 of a blank label.
        o.aliquotaFunrural = dec("1.5");
        o.rotuloFunrural = QString::fromUtf8(c.rotulo);
        f.preparaOrigem(o);
        f.show();
        // Called for its effect on the datasets; the document itself is not needed.
        f.documento();
        db::Query &q = c.contrato ? *f.Q_RelatorioContrato : *f.Q_RelatorioB;
        // Goes to a row of lot 41, as FUNRURAL holds the figure of the row's own lot.
        ASSERT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE"), 9500));
        EXPECT_EQ(q.fieldByName(QStringLiteral("FUNRURAL")).asDecimal(), arredonda(lote41 * dec(c.taxa) / Decimal(100), 2));
    }
}

TEST_F(RelatorioAcerto, LayoutCAddsTheProducerInvoicesOverEveryLot) {
    tdb.admin("UPDATE valto_pec.parametros SET layout_acerto = 'C' WHERE codigo_empresa = 1;"
              "INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, valor_total)"
              " VALUES (9500, 9500, '1234', 20000), (9501, 9500, '1235', 3000)");
    // Just lot 41 is selected, yet the statement has to show lot 42 as well, because layout C
    // covers the whole order.
    selecionaLotes({9500});
    auto f = janela();
    const QString t = texto(*f);
    // The invoices add up to 20.000 + 3.000 = 23.000,00 against lines of 22.720,00. The producer
    // invoiced 280,00 too much, so the difference is printed as a return and without a sign.
    contem(t, {"42 / 4", "Notas Recebidas:", "1234, 1235", "Valor Notas Recebidas:", "23.000,00", "Complemento / Devolução:",
               "280,00 (Devolução)"});
}

TEST_F(RelatorioAcerto, ContractLayoutShowsThePriceBuildUpInLandscape) {
    auto f = janela(true);
    const report::Document d = f->documento();
    EXPECT_EQ(d.orientation, QPageLayout::Landscape);
    const QString t = textoDoPdf(d);
    // base 300 + 1,5 % + 2 %; bonus 5 in value, surcharge 1 %, class discount 1,5 %
    contem(t, {"Faixa de Pesagem", "Destino", "Habilitação", "Valor Base", "Bônus/Desconto", "(+) Habilitação", "Negociado",
               "(-) Faixa Peso", "(-) Destino", "Valor Acerto", "Valor Total", "310,5000", "5,00 R$", "1,00 %", "318,61",
               "1,50 %", "313,83", "10.042,56"});
}

TEST_F(RelatorioAcerto, AnUnknownLayoutSettingIsRefusedByName) {
    tdb.admin("UPDATE valto_pec.parametros SET layout_acerto = 'X' WHERE codigo_empresa = 1");
    // The window still opens with the unknown setting; the refusal comes when the document is
    // built.
    auto f = janela();
    try {
        f->documento();
        // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL() << "no refusal";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Layout de acerto \"X\" não reconhecido"))) << e.message().toStdString();
    }
}

TEST_F(RelatorioAcerto, TwoPositiveFundepecCandidatesFailTheStatement) {
    // Adds a second settlement that is not cancelled and is tied to the same invoice with a
    // positive Fundepec rate. There are then two positive amounts where one is allowed, and the
    // statement must stop instead of choosing or adding.
    tdb.admin("INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, cancelado, acerto_pessoa_juridica,"
              " aliquota_fundepec) VALUES (9501, 9500, 1, 0, 1, 0.2);"
              "INSERT INTO valto_pec.acerto_nota_fiscal (id_acerto, id_nota_entrada, tipo_nota) VALUES (9501, 9500, 'N')");
    auto f = janela();
    EXPECT_THROW(f->documento(), Error);
}

TEST_F(RelatorioAcerto, PreviewShowsTheStatement) {
    auto f = janela();
    QStringList textos;
    test::ScriptedDialogs dialogos;
    f->B_Visualiza->setFocus();
    // The timer is set before the click, because the click does not come back while the preview is
    // open. It fires inside the preview's event loop, copies the texts of the first page and
    // closes the window so that the test can go on.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<ui::TF_Preview *>(w); v && v->isVisible()) {
                textos = v->document().pageTexts(0);
                v->close();
            }
    });
    // A second try for the case that the preview was not yet visible at the first shot. It closes
    // without reading, so textos then stays empty and the test fails instead of hanging.
    QTimer::singleShot(50, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<ui::TF_Preview *>(w); v && v->isVisible()) v->close();
    });
    f->B_Visualiza->click();
    EXPECT_TRUE(textos.contains(QStringLiteral("Acerto")));
}

// The database's figures and the reference formulas agree on the fixture.
TEST_F(RelatorioAcerto, DatasetsAgreeWithTheFormulas) {
    auto f = janela();
    // Fills the datasets before they are read.
    f->documento();
    db::Query &a = *f->Q_RelatorioA;
    // Keyed by weighing class, which is enough to tell the lots apart here: "Boi até 18@" occurs
    // in lot 9500 and "Vaca" in lot 9501. Later rows of a class overwrite earlier ones, which does
    // no harm as FUNRURAL is a figure of the lot.
    std::map<QString, Decimal> funruralPorClasse;
    for (a.first(); !a.eof(); a.next())
        funruralPorClasse[a.fieldByName(QStringLiteral("CLASSIFICACAO")).asString()] = a.fieldByName(QStringLiteral("FUNRURAL")).asDecimal();
    using namespace acerto::calculo;
    // The stored 340 is split over the lots at 1,5 %. Lot 9501 has 7.540 + 666,6667 = 8.206,6667
    // and takes 123,10; lot 9500 gets the remaining 216,90. The rendering line counts in this base
    // although it is not printed.
    const auto lotes = funruralLiquidado(
        {{Decimal(340), dec("1.5"),
          {{9500, valorLinha(Decimal(480), Decimal(300), QStringLiteral("@")) + valorLinha(Decimal(270), Decimal(310), QStringLiteral("@"))},
           {9501, valorLinha(Decimal(390), Decimal(290), QStringLiteral("@")) + valorLinha(Decimal(100), Decimal(100), QStringLiteral("@"))}}}},
        false);
    EXPECT_EQ(funruralPorClasse[QStringLiteral("Boi até 18@")], lotes.at(9500));
    EXPECT_EQ(funruralPorClasse[QStringLiteral("Vaca")], lotes.at(9501));
    a.first();
    // Each invoice item gives heads, the invoice's own unit value, the general one and the
    // settlement's rate. The invoice's value and the settlement's rate win when present: 3 × 4000
    // × 0,2 % + 3 × 3000 × 0,2 % = 24 + 18 = 42. fundoUnico receives it as the one filled
    // candidate of three.
    EXPECT_EQ(a.fieldByName(QStringLiteral("VALOR_FUNDEPEC")).asDecimal(),
              *fundoUnico({std::nullopt, fundoNotas({{Decimal(3), Decimal(4000), Decimal(4200), dec("0.2")},
                                                     {Decimal(3), Decimal(3000), Decimal(3300), dec("0.2")}},
                                                    dec("0.5")),
                           std::nullopt}));
    // The opposite case: without an invoice value the general one is taken, and a settlement rate
    // of 0 gives way to the company's 1 %. That makes (3 × 4200 + 3 × 3300) × 1 % = 225.
    EXPECT_EQ(a.fieldByName(QStringLiteral("VALOR_FUNDEINFRA")).asDecimal(),
              *fundoNotas({{Decimal(3), std::nullopt, Decimal(4200), Decimal(0)}, {Decimal(3), std::nullopt, Decimal(3300), Decimal(0)}},
                          Decimal(1)));
    f->documento();  // contract figures
    auto c = janela(true);
    c->documento();
    db::Query &k = *c->Q_RelatorioContrato;
    k.first();
    const Decimal base = valorBase({Decimal(300), dec("1.5"), Decimal(2), QStringLiteral("P")});
    EXPECT_EQ(k.fieldByName(QStringLiteral("VALOR_BASE")).asDecimal(), base);
    // Goes to the line of 480 kg, whose price is built up step by step below. Each formula takes
    // the result of the one before, so the first failing check shows the step that differs.
    ASSERT_TRUE(k.locate(QStringLiteral("FAIXA_PESAGEM"), QStringLiteral("Boi até 18@")));
    // The true marks the bonus 5 as an amount in money, the false marks the surcharge 1 as a
    // percentage.
    const Decimal neg = valorNegociado(base, Decimal(5), true, Decimal(1), false);
    EXPECT_EQ(k.fieldByName(QStringLiteral("VALOR_NEGOCIADO")).asDecimal(), neg);
    const Decimal ac = valorAcerto(neg, dec("1.5"), false, Decimal(0));
    EXPECT_EQ(k.fieldByName(QStringLiteral("VALOR_ACERTO")).asDecimal(), ac);
    EXPECT_EQ(k.fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal(), valorTotalContrato(Decimal(480), ac));
    // one statement per lot: each row's net is the sum over every row less its own lot's Funrural
    // (its lines at the settlement's rate) and levies
    const std::map<qlonglong, Decimal> funruralLote = {
        {9500, arredonda((valorLinha(Decimal(480), Decimal(300), QStringLiteral("@")) +
                          valorLinha(Decimal(270), Decimal(310), QStringLiteral("@"))) * dec("1.5") / Decimal(100), 2)},
        {9501, arredonda((valorLinha(Decimal(390), Decimal(290), QStringLiteral("@")) +
                          valorLinha(Decimal(100), Decimal(100), QStringLiteral("@"))) * dec("1.5") / Decimal(100), 2)}};
    // Both kinds of receipt must give the same figures in each row, so one body checks them.
    for (bool unico : {false, true}) {
        SCOPED_TRACE(unico ? "recibo unico" : "por lote");
        auto u = janela(true, unico);
        u->documento();
        db::Query &q = *u->Q_RelatorioContrato;
        Decimal soma;
        // The net of a row starts from the sum over the rows, so a first pass has to add them up
        // before the second pass compares.
        for (q.first(); !q.eof(); q.next()) soma = soma + q.fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal();
        // Reads a field of the current row and counts null as zero, since a levy that does not
        // apply may be empty.
        auto z = [&](const char *c) { const db::Field f = q.fieldByName(QString::fromLatin1(c)); return f.isNull() ? Decimal() : f.asDecimal(); };
        int linhas = 0;
        for (q.first(); !q.eof(); q.next(), ++linhas) {
            const qlonglong lote = q.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
            EXPECT_EQ(z("FUNRURAL"), funruralLote.at(lote)) << lote;
            EXPECT_EQ(z("VALOR_LIQUIDO"), soma - funruralLote.at(lote) - z("VALOR_FUNDEPEC_TMP") - z("VALOR_FUNDESA") - z("ADIANTAMENTO")
                                              - z("VALOR_FUNDEINFRA")) << lote;
        }
        // Three of the fixture's four lines are listed, the rendering line being left out. The
        // count also makes sure that the checks in the loop did run.
        EXPECT_EQ(linhas, 3);
    }
}

// The Araguaia buys per kilogram: its layout-B statement of order 2004, lot 6,
// values every line in kilograms, as its Funrural does, and the net follows.
TEST_F(RelatorioAcerto, LayoutBValuesEachLineInThePurchaseUnitOnTheDemo) {
    // SetUp chose company 1 and its lots. Both are replaced here, as order 2004 comes with the
    // demo data of company 2.
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(2)"));
    selecionaLotes({6});
    TF_OrdemCompraDetalheRelAdiantamento f(database);
    acerto::OrigemAcerto o;
    o.idOrdemCompra = 2004;
    f.preparaOrigem(o);
    f.show();
    const QString t = textoDoPdf(f.documento());
    using namespace acerto::calculo;
    // The expected gross is worked out from the stored lines and the purchase unit that the
    // database reports for company 2, not from a fixed amount.
    const db::Result p = database.exec(QStringLiteral(
        "SELECT peso_liquido, valor_unitario, valto_pec.pkg_param_ordem_compra_gado__unidade_compra(2) FROM valto_pec.lote_abate_preco"
        " WHERE id_lote_abate = 6 AND tipo_peso = 'M'"));
    // Without this check an empty result would leave bruto at zero and the comparison would say
    // little.
    ASSERT_GT(p.rowCount(), 0);
    Decimal bruto;
    // Each line is rounded to four decimals before it is added, in the same way as VALOR_TOTAL is
    // checked below. Rounding the sum instead could differ in the last digits.
    for (int i = 0; i < p.rowCount(); ++i)
        bruto = bruto + arredonda(valorLinha(db::variantToDecimal(p.value(i, 0)).value(), db::variantToDecimal(p.value(i, 1)).value(),
                                             p.value(i, 2).toString()), 4);
    // Cancelled settlements and those without Funrural are left out; a null in cancelado counts as
    // not cancelled. Exactly one has to remain, because its rate is used next.
    const db::Result a = database.exec(QStringLiteral(
        "SELECT a.valor_funrural, a.aliquota_funrural FROM valto_pec.acerto a JOIN valto_pec.acerto_lote l ON l.id_acerto = a.id_acerto"
        " WHERE l.id_lote_abate = 6 AND coalesce(a.cancelado, 0) = 0 AND a.valor_funrural > 0"));
    ASSERT_EQ(a.rowCount(), 1);
    // the lot's Funrural: its lines at the settlement's rate
    const Decimal funrural = arredonda(bruto * db::variantToDecimal(a.value(0, 1)).value() / Decimal(100), 2);
    db::Query &q = *f.Q_RelatorioB;
    Decimal soma;
    auto z = [&](const char *c) { const db::Field x = q.fieldByName(QString::fromLatin1(c)); return x.isNull() ? Decimal() : x.asDecimal(); };
    for (q.first(); !q.eof(); q.next()) {
        // The unit is written out as "K" here, so the check fails if a row is valued per arroba,
        // even when its own weight and price are right.
        EXPECT_EQ(z("VALOR_TOTAL"), arredonda(valorLinha(z("PESO_LIQUIDO"), z("VALOR_UNITARIO"), QStringLiteral("K")), 4));
        soma = soma + z("VALOR_TOTAL");
    }
    // The loop ended past the last row, and z() reads the current one, so the query returns to the
    // start for the figures of the statement.
    q.first();
    EXPECT_EQ(soma, bruto);
    EXPECT_EQ(z("FUNRURAL"), funrural);
    // per kilogram the mean unit value is per kilogram too
    EXPECT_EQ(z("MEDIA_VALOR_UNITARIO"), Decimal(21));
    // The same composition as in the fixture's layouts: the gross less the lot's Funrural, the
    // levies and the advance.
    const Decimal liquido = bruto - funrural - z("VALOR_FUNDEPEC_TMP") - z("VALOR_FUNDESA") - z("ADIANTAMENTO") - z("VALOR_FUNDEINFRA");
    EXPECT_EQ(z("VALOR_LIQUIDO"), liquido);
    // The pointers lead into temporary byte arrays. These live until the end of the full
    // expression, so they are valid during the call but must not be kept in a list before it.
    contem(t, {bruto.toBr(2).toUtf8().constData(), funrural.toBr(2).toUtf8().constData(), liquido.toBr(2).toUtf8().constData()});
    naoContem(t, {"35.982,80"});
}

} // namespace

namespace {

// One row of the notification queue together with its attachments. enviado starts at -1, so a
// value that was not read cannot pass for the 0 of a message still to be sent.
struct Fila {
    qlonglong id = 0;
    QString remetente, destinatario, assunto, mensagem, tipo, tabela;
    int enviado = -1;
    std::vector<std::pair<QString, QByteArray>> anexos;
};

// Adds weighed carcasses and a private temporary folder to the order of the base fixture, so that
// the tests can follow a message into the queue and see whether files are left behind.
class EmailAcerto : public RelatorioAcerto {
protected:
    void SetUp() override {
        // The base goes first, because the carcasses refer to its lots.
        RelatorioAcerto::SetUp();
        // Each carcass has the weights of its two halves. They add up to 241 and 281 in lot 9500
        // and 199,5 in lot 9501, the figures the slaughter list is checked against.
        tdb.admin("INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, id_classificacao_pesagem,"
                  " id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2) VALUES"
                  " (9500, 9500, 1, 11, 1, 1, 120, 121), (9501, 9500, 1, 12, 1, 2, 140, 141), (9502, 9501, 2, 13, 3, 1, 100, 99.5)");
        ASSERT_TRUE(pastaTemporaria.isValid());
        tmpAntes = qgetenv("TMPDIR");
        // Temporary files made from here on land in a folder of this test, which lets pastaVazia()
        // see leftovers without counting those of other programs.
        qputenv("TMPDIR", pastaTemporaria.path().toUtf8());
    }
    // Puts the former folder back before the fixture's own one is removed with its members.
    void TearDown() override { qputenv("TMPDIR", tmpAntes); }

    // Reads the whole queue, oldest first. Attachments come in the order they were stored, so
    // index 0 is the statement and the slaughter lists follow it.
    std::vector<Fila> fila() {
        std::vector<Fila> out;
        db::Result r = database.exec(QStringLiteral(
            "SELECT id_notificacao, remetente, destinatario, assunto, mensagem, tipo, tabela, enviado FROM valto.notificacao"
            " ORDER BY id_notificacao"));
        for (int i = 0; i < r.rowCount(); ++i) {
            Fila f{r.value(i, 0).toLongLong(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString(),
                   r.value(i, 4).toString(), r.value(i, 5).toString(), r.value(i, 6).toString(), r.value(i, 7).toInt(), {}};
            db::Result a = database.exec(QStringLiteral("SELECT nome_arquivo, anexo FROM valto.notificacao_anexo WHERE id_notificacao = :id"
                                                        " ORDER BY id_notificacao_anexo"),
                                         {{QStringLiteral("id"), f.id}});
            for (int k = 0; k < a.rowCount(); ++k) f.anexos.push_back({a.value(k, 0).toString(), a.value(k, 1).toByteArray()});
            out.push_back(f);
        }
        return out;
    }
    // textoDoPdf also works under this folder but removes its own subfolder on return, so it may
    // be called before this check.
    bool pastaVazia() { return QDir(pastaTemporaria.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }

    QTemporaryDir pastaTemporaria;
    QByteArray tmpAntes;
};

TEST_F(EmailAcerto, NoToTheQuestionQueuesNothing) {
    auto f = janela();
    test::ScriptedDialogs d;
    // The question is expected and answered with No. The message must not be queued before the
    // answer is known.
    d.expect(acerto::kPerguntaEnvio, ui::No);
    f->B_Envia->click();
    EXPECT_TRUE(fila().empty());
}

TEST_F(EmailAcerto, QueuesTheStatementWithPlaceholdersTheBuyersAddressAndEveryPersonalAddress) {
    auto f = janela();
    test::ScriptedDialogs d;
    d.expect(acerto::kPerguntaEnvio, ui::Yes);
    f->B_Envia->click();
    // Just the question appears: a successful send shows no further dialog.
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(d.shown()[0].icon, ui::Icon::Warning);
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    // no sender in the process: the company's buyer address
    EXPECT_EQ(q[0].remetente, QStringLiteral("compras@serradoboi.example"));
    // the blank personal entry is dropped, other kinds are not personal
    EXPECT_EQ(q[0].destinatario, QStringLiteral("contato@treslagoas.example;financeiro@treslagoas.example"));
    // The subject keeps <NOME_PECUARISTA> as it stands, while the body below has it replaced in
    // both places. The rancher's name is a marker for the body alone.
    EXPECT_EQ(q[0].assunto, QStringLiteral("Acerto Serra do Boi - Matriz de 10/03/2027 <NOME_PECUARISTA>"));
    // The state appears twice because the city's own text already ends in "- MS" and the template
    // adds the state after a slash.
    EXPECT_EQ(q[0].mensagem, QStringLiteral("Prezado Agropecuária Três Lagoas Ltda, segue o acerto do abate de 10/03/2027 em "
                                            "Três Lagoas - MS/MS. Agropecuária Três Lagoas Ltda"));
    EXPECT_EQ(q[0].tipo, QStringLiteral("E"));
    EXPECT_EQ(q[0].tabela, QStringLiteral("VALTO_PEC.LOTE_ABATE"));
    EXPECT_EQ(q[0].enviado, 0);
    ASSERT_EQ(q[0].anexos.size(), 1u);
    EXPECT_EQ(q[0].anexos[0].first, QStringLiteral("ACERTO_OC9500.PDF"));
    // Opens the attachment as stored in the database and looks for the gross, which shows that the
    // bytes are a readable statement and not just a named entry.
    const QString pdf = textoDoPdf(q[0].anexos[0].second);
    EXPECT_TRUE(pdf.contains(QStringLiteral("22.720,00"))) << pdf.toStdString();
    EXPECT_TRUE(pastaVazia());
}

TEST_F(EmailAcerto, TheProcessSenderAndTheFallbackSubject) {
    // Sets a sender on the process and removes the subject. The process's sender must win over the
    // buyer's address, which is still there, and the missing subject must fall back to the
    // standard one.
    tdb.admin("UPDATE valto.processo_notificacao SET remetente_default = 'acertos@serradoboi.example' WHERE id_processo_notificacao = 8;"
              "UPDATE valto.auto_texto SET assunto = NULL WHERE id_processo_notificacao = 8");
    auto f = janela();
    test::ScriptedDialogs d;
    d.expect(acerto::kPerguntaEnvio, ui::Yes);
    // Called without the button, the method still asks the question first.
    f->EnviarEmail();
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].remetente, QStringLiteral("acertos@serradoboi.example"));
    EXPECT_EQ(q[0].assunto, acerto::kAssuntoPadrao);
}

TEST_F(EmailAcerto, RefusesWithoutASenderOrARanchersAddress) {
    struct Caso {
        const char *sql;
        QString mensagem;
    };
    // Each case removes one address the message needs. For the rancher both sources have to go:
    // the main address becomes a blank, which counts as none, and the personal entries are
    // deleted.
    for (const Caso &c : {Caso{"UPDATE valto_fis.empresa SET e_mail_comprador = NULL WHERE codigo_empresa = 1", acerto::kSemRemetente},
                          Caso{"UPDATE valto_ven.entidade SET e_mail = ' ' WHERE id_entidade = 101;"
                               "DELETE FROM valto_ven.entidade_email WHERE id_entidade = 101",
                               acerto::kSemEmailPecuarista}}) {
        // A database per case keeps the first removal out of the second, so each refusal has a
        // single cause.
        test::TestDatabase outra{"valto_demo_tpl"};
        db::Database sessao{QStringLiteral("Data_Base")};
        outra.openSession(sessao);
        outra.admin(kFixture);
        outra.admin(c.sql);
        TF_OrdemCompraDetalheRelAdiantamento f(sessao);
        acerto::OrigemAcerto o;
        o.idOrdemCompra = 9500;
        o.aliquotaFunrural = dec("1.5");
        f.preparaOrigem(o);
        // No lots are selected in this new session, so the filter by selected lots is turned off.
        f.vFILTRA_LOTE_ABATE = 0;
        test::ScriptedDialogs d;
        // The refusal comes after the question has been answered with Yes, and the script expects
        // the two in this order.
        d.expect(acerto::kPerguntaEnvio, ui::Yes).expect(c.mensagem);
        f.EnviarEmail();
        EXPECT_EQ(d.shown().back().icon, ui::Icon::Critical);
        EXPECT_EQ(sessao.scalar(QStringLiteral("SELECT count(*) FROM valto.notificacao")).toInt(), 0);
    }
}

TEST_F(EmailAcerto, AFailingAttachmentLeavesNoRowAndNoFile) {
    // The trigger refuses just attachments named ROMANEIO..., so the message and the statement are
    // stored before the failure. That makes it a real test of undoing: the rows already written
    // have to disappear with the refused one.
    tdb.admin("UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'layout_h';"
              "CREATE FUNCTION valto.recusa_anexo() RETURNS trigger LANGUAGE plpgsql AS $$"
              " BEGIN IF NEW.nome_arquivo LIKE 'ROMANEIO%' THEN RAISE EXCEPTION 'anexo recusado'; END IF; RETURN NEW; END $$;"
              "CREATE TRIGGER recusa_anexo BEFORE INSERT ON valto.notificacao_anexo FOR EACH ROW EXECUTE FUNCTION valto.recusa_anexo()");
    auto f = janela();
    f->chkRomaneioDoAbate->setChecked(true);
    test::ScriptedDialogs d;
    d.expect(acerto::kPerguntaEnvio, ui::Yes).expect(acerto::kErroNotificacao);
    f->B_Envia->click();
    ASSERT_EQ(d.shown().size(), 2u);
    // The dialog has to pass on the database's own message and not just say that sending failed.
    EXPECT_TRUE(d.shown()[1].text.contains(QStringLiteral("anexo recusado"))) << d.shown()[1].text.toStdString();
    EXPECT_TRUE(fila().empty());
    // The files written for the attachments must be removed on the failing path too.
    EXPECT_TRUE(pastaVazia());
}

TEST_F(EmailAcerto, LayoutHSendsOneListOfTheSelectedLotsNumberingTheHalves) {
    tdb.admin("UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'layout_h'");
    auto f = janela();
    f->chkRomaneioDoAbate->setChecked(true);
    test::ScriptedDialogs d;
    d.expect(acerto::kPerguntaEnvio, ui::Yes);
    f->B_Envia->click();
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    // Two attachments: the statement and one list for both lots together.
    ASSERT_EQ(q[0].anexos.size(), 2u);
    EXPECT_EQ(q[0].anexos[1].first, QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500.PDF"));
    const QString t = textoDoPdf(q[0].anexos[1].second);
    // Three carcasses give six halves, numbered on across the lots from 0001 to 0006. The totals
    // are 120 + 140 + 100 = 360,00 for the first halves, 121 + 141 + 99,5 = 361,50 for the second,
    // and 721,50 together.
    contem(t, {"Romaneo de Faena", "Pecuarista:", "Propriedade:", "Curral:", "OC:", "9500", "Quantidade:", "3", "Data de Abate:",
               "10/03/2027", "Categoria", "CG", "Banda Um", "Kilos", "Banda Dois", "Total", "Desde", "Até", "0001", "0002", "0005",
               "0006", "241,00", "199,50", "TOTAL", "360,00", "361,50", "721,50", "Total Geral", "Classificação Kg",
               "Quantidade de Animais", "Usuário: COMPRADOR", "Emissão:"});
    // the summaries cover both listed lots: Boi and Vaca
    EXPECT_GE(t.count(QStringLiteral("Vaca")), 2);
    EXPECT_TRUE(pastaVazia());
}

TEST_F(EmailAcerto, OtherLayoutsSendATextListPerSelectedLot) {
    tdb.admin("UPDATE valto.config_valto SET layout_romaneio_ordem_compra = 'LAYOUT_K'");
    auto f = janela();
    f->chkRomaneioDoAbate->setChecked(true);
    test::ScriptedDialogs d;
    d.expect(acerto::kPerguntaEnvio, ui::Yes);
    f->B_Envia->click();
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    // The statement plus one text file for each of the two lots. The file names carry the lot's
    // id, such as 9500, and not its number 41.
    ASSERT_EQ(q[0].anexos.size(), 3u);
    EXPECT_EQ(q[0].anexos[1].first, QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9500.txt"));
    EXPECT_EQ(q[0].anexos[2].first, QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9501.txt"));
    EXPECT_TRUE(q[0].anexos[1].second.contains("PECUARISTA:"));
    EXPECT_TRUE(pastaVazia());
}

// Needs no database: the replacement works on the text and the values alone.
TEST(MarcadoresEmail, ReplacedEverywhereLeftToRightNeverTwice) {
    acerto::DadosEmail d;
    d.dataAbate = QDate(2027, 3, 10);
    // The company's name is itself written like a marker. It must come out as it is, because text
    // that was put in is not searched again; otherwise the result would read "Dourados/MS".
    d.nomeFantasiaEmpresa = QStringLiteral("<CIDADE_EMPRESA>");
    d.cidadeEmpresa = QStringLiteral("Dourados");
    d.ufEmpresa = QStringLiteral("MS");
    d.pecuarista = QStringLiteral("José");
    struct Caso { const char *texto; bool assunto; const char *esperado; };
    // The cases cover a marker used twice, a value that looks like a marker, the rancher's name
    // kept in a subject but replaced in a body, and a marker without its closing sign, which stays
    // plain text.
    for (const Caso &c : {Caso{"<DATA_ABATE> e <DATA_ABATE>", true, "10/03/2027 e 10/03/2027"},
                          Caso{"<NOME_FANTASIA_EMPRESA>/<UF_EMPRESA>", false, "<CIDADE_EMPRESA>/MS"},
                          Caso{"<NOME_PECUARISTA>", true, "<NOME_PECUARISTA>"}, Caso{"<NOME_PECUARISTA>!", false, "José!"},
                          Caso{"<UF_EMPRESA", false, "<UF_EMPRESA"}})
        EXPECT_EQ(acerto::substituiMarcadores(QString::fromUtf8(c.texto), d, c.assunto), QString::fromUtf8(c.esperado)) << c.texto;
    // Semicolons and commas both separate addresses. Blanks around them and empty entries are
    // dropped, and the result is joined with semicolons alone.
    EXPECT_EQ(acerto::listaEnderecos(QStringLiteral(" a@x.example;; ,b@y.example ;")), QStringLiteral("a@x.example;b@y.example"));
}

} // namespace
