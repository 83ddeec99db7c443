// Each field's meaning is declared on its dataset field and every road into
// it obeys it: a bound field, a grid cell and a plain edit refuse, naming the
// field, what the meaning forbids (money with more than two decimals or wider
// than an amount, a percentage over 100 or under 0, negative days, a branch
// with letters, a slip position from 0), and the rules that span fields hold.
#include "framework/core/regranumero.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "payables/core/bancos.h"
#include "payables/core/parcelas_titulo.h"
#include "payables/core/titulo_pagar.h"
#include "payables/gerar_parcelas_contas_pagar.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "purchase_orders/core/adiantamentos.h"
#include "purchase_orders/core/previsao_abate.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/negociacao_ordem.h"
#include "platform/db/values.h"
#include "support/mensagens_guardadas.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class CamposSentido : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }

    // `texto` typed into a field bound to `campo` of `q` under `rotulo`, and left:
    // the refusal's message, empty when the field took it.
    QString digita(db::Query &q, const char *campo, const char *rotulo, const char *texto) {
        QWidget janela;
        auto *form = new QFormLayout(&janela);
        auto *e = new ui::DBEdit;
        form->addRow(S(rotulo), e);
        form->addRow(S("Outro"), new QLineEdit);
        e->bind(&q, S(campo));
        janela.show();
        janela.activateWindow();
        QApplication::setActiveWindow(&janela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
        msgs.textos.clear();
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, S(texto));
        QTest::keyClick(e, Qt::Key_Tab);
        if (!e->exitRefused()) return {};
        // what the field holds is never the refused text (the save checks the field again)
        const QVariant v = q.fieldByName(S(campo)).value();
        if (const auto d = Decimal::parseBr(S(texto)); d && db::variantToDecimal(v))
            EXPECT_NE(*db::variantToDecimal(v), *d) << campo << ' ' << texto;
        else
            EXPECT_NE(db::variantToString(v), S(texto)) << campo << ' ' << texto;
        EXPECT_TRUE(e->hasFocus()) << campo;
        return msgs.textos.join(u'|');
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    test::MensagensGuardadas msgs;
};

} // namespace

TEST_F(CamposSentido, CampoLigadoRecusaOQueOSentidoProibe) {
    titulos::TituloPagarDados titulo(database);
    titulo.abre(3);
    titulo.Q_TituloPagar->edit();
    modalidades::InstrucoesTitulo instrucoes(titulo);
    instrucoes.abre();
    ASSERT_TRUE(instrucoes.Q_Titulo_Modalidade->locate(S("ID_TITULO_PAGAR_MODALIDADE"), 901));
    instrucoes.Q_Titulo_Modalidade->edit();
    db::Query adiantamento(&database), total(&database);
    db::UpdateSql upd;
    ordens::configuraAdiantamentos(adiantamento, upd, total);
    adiantamento.paramByName(S("ID_ORDEM_COMPRA_GADO")).setValue(1004);
    adiantamento.open();
    ASSERT_TRUE(adiantamento.locate(S("ID_ADIANTAMENTO_COMPRA_GADO"), 1));
    adiantamento.edit();
    struct Caso {
        db::Query *q;
        const char *campo, *rotulo, *texto, *recusa;  // recusa: a part of the message, or null when taken
    } casos[] = {
        {titulo.Q_TituloPagar, "MULTA", "Multa", "99.999.999.999.999,00", "O campo \"Multa\" aceita no máximo"},
        {titulo.Q_TituloPagar, "MULTA", "Multa", "1.234,50", nullptr},
        {titulo.Q_TituloPagar, "VALOR", "Valor", "1.000,555", "O campo \"Valor\" aceita no máximo 2 casas decimais"},
        {titulo.Q_TituloPagar, "VALOR", "Valor", "-10", "O campo \"Valor\" não aceita valor negativo"},
        {titulo.Q_TituloPagar, "VALOR", "Valor", "1.000,55", nullptr},
        {titulo.Q_TituloPagar, "JUROS_MULTA", "% Multa", "150", "O campo \"% Multa\" aceita valores de 0 a 100"},
        {instrucoes.Q_Titulo_Modalidade, "CODIGO_AGENCIA_FORNECEDOR", "Agência", "12a4", "O campo \"Agência\" aceita só algarismos"},
        {instrucoes.Q_Titulo_Modalidade, "CODIGO_AGENCIA_FORNECEDOR", "Agência", "1234", nullptr},
        {&adiantamento, "VALOR", "Valor", "1250,555", "O campo \"Valor\" aceita no máximo 2 casas decimais"},
        {&adiantamento, "VALOR", "Valor", "1250,55", nullptr},
    };
    for (const Caso &c : casos) {
        const QString m = digita(*c.q, c.campo, c.rotulo, c.texto);
        if (c.recusa) EXPECT_TRUE(m.contains(S(c.recusa))) << c.campo << ' ' << c.texto << ": " << m.toStdString();
        else EXPECT_TRUE(m.isEmpty()) << c.campo << ' ' << c.texto << ": " << m.toStdString();
    }
    titulo.Q_TituloPagar->cancel();
}

// The grid cells of the lot negotiation, the lot prices and the discount table
// read their fields' declared rule: the cell's check is the bound field's.
TEST_F(CamposSentido, CelulaDeGradeSegueOSentidoDoCampo) {
    ordens::TNegociacaoLote negociacao(database);
    negociacao.abre(1001);
    db::Query ordem(&database);
    ordens::TDadosOrdemCompraDetalhe dados(ordem, database);
    struct Caso {
        db::Query *q;
        const char *campo, *rotulo, *texto;
        bool recusa;
    } casos[] = {
        {&negociacao.Q_LoteAbateNegociacao, "RENDIMENTO_NEGOCIADO", "Rend. Negociado", "150", true},
        {&negociacao.Q_LoteAbateNegociacao, "RENDIMENTO_NEGOCIADO", "Rend. Negociado", "250,5", true},
        {&negociacao.Q_LoteAbateNegociacao, "RENDIMENTO_NEGOCIADO", "Rend. Negociado", "52,5", false},
        {&dados.Q_LoteAbatePreco, "DESCONTO_CLASSIFICACAO", "Desc", "150", true},
        {&dados.Q_LoteAbatePreco, "DESCONTO_CLASSIFICACAO", "Desc", "-5", true},
        {&dados.Q_LoteAbatePreco, "DESCONTO_CLASSIFICACAO", "Desc", "2,5", false},
        {&dados.Q_TabelaDesconto, "PERCENTUAL_DESCONTO", "Desconto", "-3", true},
    };
    for (const Caso &c : casos) {
        const int i = c.q->active() ? c.q->fieldIndex(S(c.campo)) : -1;
        const db::FieldDef def = i >= 0 ? c.q->fieldDef(i) : c.q->fieldSetup(S(c.campo));
        const QString recusa = recusaValorNumerico(S(c.texto), regraDoCampo(def, S(c.rotulo)), S(c.rotulo));
        EXPECT_EQ(!recusa.isEmpty(), c.recusa) << c.campo << ' ' << c.texto << ": " << recusa.toStdString();
        if (c.recusa) EXPECT_TRUE(recusa.contains(u'"' + S(c.rotulo) + u'"')) << recusa.toStdString();
    }
}

TEST_F(CamposSentido, EditSoltoEDatasEmOrdemERegrasDoLayout) {
    // the instalments' projection in days: refused in the window, and by the rule itself
    const std::string titulos = sql("SELECT count(*) FROM valto_fin.titulo_pagar");
    {
        titulos::TituloPagarDados dados(database);
        dados.abre(3);
        ui::TF_GerarParcelasContasPagar g(dados);
        g.Edit1->setText(S("2"));
        g.setRegra(titulos::RegraVencimento::ProjecaoDias);
        g.show();
        for (const char *dias : {"-30", "2,5", "abc"}) {
            g.Edit2->setText(S(dias));
            msgs.textos.clear();
            g.B_OK->click();
            EXPECT_TRUE(msgs.textos.join(u'|').contains(S("\"Projeção Dias\""))) << dias << ": " << msgs.textos.join(u'|').toStdString();
        }
        // the count of instalments, named, keeping the focus
        g.Edit2->setText(S("30"));
        for (const char *parcelas : {"2,5", "-1", "abc"}) {
            g.Edit1->setText(S(parcelas));
            msgs.textos.clear();
            g.B_OK->click();
            EXPECT_TRUE(msgs.textos.join(u'|').contains(S("\"Parcelas\""))) << parcelas << ": " << msgs.textos.join(u'|').toStdString();
            EXPECT_EQ(g.focusWidget(), g.Edit1) << parcelas;
        }
        titulos::PedidoParcelas p;
        p.origem = 3;
        p.quantidade = 2;
        p.regra = titulos::RegraVencimento::ProjecaoDias;
        p.base = QDate(2026, 12, 16);
        p.dias = -30;
        EXPECT_THROW(titulos::geraParcelas(database, p), titulos::Recusa);
    }
    EXPECT_EQ(sql("SELECT count(*) FROM valto_fin.titulo_pagar"), titulos);

    // the cattle are shipped on or before the new slaughter date
    const QDate hoje(2026, 12, 16);
    EXPECT_EQ(ordens::recusaReprogramacao(database, 1003, QDate(2026, 12, 20), QDate(2026, 12, 21), hoje).value_or(QString()),
              S("A Data Embarque não pode ser maior que a Nova Data de Abate!"));
    EXPECT_EQ(ordens::recusaReprogramacao(database, 1003, QDate(2026, 12, 20), QDate(2026, 12, 20), hoje), std::nullopt);

    // a slip-layout row's position and size count from 1
    db::Query linhas(&database);
    linhas.setSql(bancos::sqlConfigBoleto());
    linhas.paramByName(S("CODIGO_BANCO")).setValue(237);
    linhas.setCachedUpdates(true);
    linhas.open();
    ASSERT_FALSE(linhas.isEmpty());
    struct Caso {
        const char *campo;
        int valor;
        const char *recusa;
    } casos[] = {{"POSICAO", 0, "\"Posição\""}, {"TAMANHO", 0, "\"Tamanho\""}, {"POSICAO", -2, "\"Posição\""},
                 {"POSICAO", 1, nullptr}};
    for (const Caso &c : casos) {
        linhas.edit();
        linhas.fieldByName(S(c.campo)).setValue(c.valor);
        QString recusa;
        try {
            bancos::confereLinhaBoleto(database, linhas);
        } catch (const Error &e) {
            recusa = e.message();
        }
        if (c.recusa) EXPECT_TRUE(recusa.contains(S(c.recusa))) << c.campo << ' ' << c.valor << ": " << recusa.toStdString();
        else EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        linhas.cancel();
    }
}
