// The order's discount lines: the copy dialog with its filter, searches and
// progress, the row dialog changing a percentage, and a copy failing midway.

#include "../framework/modal.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "framework/numedit.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/editor/tabela_desconto_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/tabela_desconto.h"
#include "support/duas_sessoes.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// The order number is selected twice, once under its caption and once under its own name, so the
// list can still be located by ID_ORDEM_COMPRA_GADO. Only orders of company 1 are listed.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao AS \"Situação\", o.id_modifica_oc, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       o.id_propriedade_rural, o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\",\n"
    "       o.valor_total AS \"Valor Total\", o.id_preco_originacao\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// SetUp opens one session and the order list the editor is driven from. The tests then act through
// the dialogs or the copy functions on `database`, and check the outcome with `linhas`, which
// reads the stored table through `tdb` rather than through the dataset under test.
class TabelaDescontoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        lista.setSql(QString::fromUtf8(kLista));
        // The update statement is nothing but an SQL comment, so saving the order row changes no
        // order. What these tests see change is the discount lines alone.
        atualiza.modifySql = QStringList{QStringLiteral("/* */")};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Gives the stored lines of an order as "id:percentage" pairs in id order, such as "2:2.5
    // 4:2". trim_scale drops trailing zeros, so 2.50 reads 2.5 whatever the column's scale, and
    // coalesce turns an order without lines into an empty string instead of null.
    std::string linhas(int ordem) const {
        return sql("SELECT coalesce(string_agg(id_tabela_desconto || ':' || trim_scale(percentual_desconto), ' '"
                   " ORDER BY id_tabela_desconto), '') FROM valto_pec.ordem_compra_tabela_desconto"
                   " WHERE id_ordem_compra_gado = " + std::to_string(ordem));
    }

    // Members are destroyed in reverse order, so the test database outlives the session opened on
    // it. `lista` takes the address of `database` and so has to be declared after it.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

TEST_F(TabelaDescontoTest, CopiaFiltradaESegundaSemNada) {
    TF_OrdemCompraDetalheInsereTabelaDesconto w(database, 1, 1002);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ordem Compra Inserir Tabela Desconto"));
    EXPECT_TRUE(w.txtEmpresa->text().startsWith(QStringLiteral("01 - ")));
    EXPECT_EQ(w.txtEspecie->text(), QStringLiteral("< Todas > "));

    // the class search needs a species
    {
        ScriptedDialogs dialogos;
        dialogos.expect(kEspecieNecessaria);
        w.btnClassificacao->click();
        EXPECT_EQ(dialogos.shown().size(), 1u);
    }
    // Setting the value by code is not leaving the edit, so saiCodigo is called directly to run
    // the lookup that fills the description.
    w.nedtEspecie->setValue(Decimal(1));
    w.saiCodigo(TabelaPesquisa::Especie);
    EXPECT_FALSE(w.txtEspecie->text().isEmpty());
    w.nedtQualidade->setValue(Decimal(3));
    w.saiCodigo(TabelaPesquisa::Qualidade);
    {
        ScriptedDialogs dialogos;
        // The number in the question is the number of lines about to be copied; the two stored
        // lines and the final bar position below must agree with it.
        dialogos.expect(QStringLiteral("Existem 2 registro(s) a ser(em) gerados. Deseja continuar?"), ui::Yes);
        w.btnConfirma->click();
    }
    EXPECT_EQ(linhas(1002), "2:2.5 4:2");
    EXPECT_EQ(w.ProgressBar1->value(), 2);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // the same filter again finds nothing; "No" to a copy leaves nothing either
    TF_OrdemCompraDetalheInsereTabelaDesconto outra(database, 1, 1002);
    // saiCodigo is left out here: the copy filters by the numbers in the edits, not by the
    // descriptions beside them.
    outra.nedtEspecie->setValue(Decimal(1));
    outra.nedtQualidade->setValue(Decimal(3));
    {
        ScriptedDialogs dialogos;
        dialogos.expect(QStringLiteral("Não existem registros a serem gerado(s)."));
        outra.btnConfirma->click();
    }
    outra.nedtQualidade->setValue(Decimal(0)); // any quality
    {
        ScriptedDialogs dialogos;
        // With the quality lifted, two lines of species 1 are still not in the order. Answering No
        // must leave the table exactly as the first copy left it.
        dialogos.expect(QStringLiteral("Existem 2 registro(s)"), ui::No);
        outra.btnConfirma->click();
    }
    EXPECT_EQ(linhas(1002), "2:2.5 4:2");
}

TEST_F(TabelaDescontoTest, PesquisaDeClassificacaoLigaEmpresaEEspecie) {
    db::Params p;
    // The marker has to belong to the kind of search asked for: the class search throws on this
    // one, which the species search carries in the last test, and accepts the one used next.
    EXPECT_THROW(sqlPesquisaDesconto(TabelaPesquisa::Classificacao, QStringLiteral("/*PRG# 8970*/"), 1, QVariant(), false, p),
                 Error);
    const QString s = sqlPesquisaDesconto(TabelaPesquisa::Classificacao, QStringLiteral("/*PRG# 8968*/"), 1, 0, true, p);
    db::Query q(&database);
    q.setSql(s);
    // The function returns its values in `p`, apart from the SQL text, so they are carried over by
    // name before the query is opened.
    for (const db::Param &x : p) q.paramByName(x.name()).setValue(x.value());
    q.open();
    EXPECT_EQ(q.recordCount(), 5); // species 0: every class of the company
    q.close();
    p.set(QStringLiteral("ID_ESPECIE_GADO"), 1);
    // The same SQL is run again with only the species parameter changed: 0 lifts the species
    // condition and gives five classes, 1 narrows them to two.
    q.paramByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_TRUE(s.contains(QStringLiteral("/*PRG# 8968*/")));
}

TEST_F(TabelaDescontoTest, CopiaQueFalhaNoMeioNaoDeixaNada) {
    std::vector<LinhaDesconto> l = linhasDescontoACopiar(database, 1, 1002, {});
    ASSERT_EQ(l.size(), 7u);
    // The bad line goes in at index 3, so three good lines come before it. The empty result at the
    // end shows that those are undone too, not just the failing one.
    l.insert(l.begin() + 3, LinhaDesconto{999999, 1});
    EXPECT_ANY_THROW(copiaLinhasDesconto(database, 1002, l));
    EXPECT_EQ(linhas(1002), "");
}

// Two terminals read the same lines and copy them at once: the order ends
// with one copy of each, the later terminal copying none.
TEST_F(TabelaDescontoTest, DuasSessoesCopiandoJuntasDeixamUmaCopia) {
    db::Database b{QStringLiteral("outra")};
    tdb.openSession(b);
    // Both lists are read before either session copies, so each holds the same seven lines. Read
    // later, the second list would already lack the copied ones and the overlap would not be
    // tested.
    const std::vector<LinhaDesconto> deA = linhasDescontoACopiar(database, 1, 1002, {});
    const std::vector<LinhaDesconto> deB = linhasDescontoACopiar(b, 1, 1002, {});
    ASSERT_EQ(deA.size(), 7u);
    // The counts start at -1 so that a step that never ran cannot pass for one that copied zero
    // lines.
    int copiadasA = -1, copiadasB = -1, feitasA = 0;
    test::escreveComBAberta(
        database, b, tdb.settings(), [&] { copiadasB = copiaLinhasDesconto(b, 1002, deB); },
        [&] { copiadasA = copiaLinhasDesconto(database, 1002, deA, [&](int n) { feitasA = n; }); });
    EXPECT_EQ(copiadasB, 7);
    // The return value counts the lines really inserted, while the callback counts the lines gone
    // through: 0 against 7 for the later session.
    EXPECT_EQ(copiadasA, 0);
    EXPECT_EQ(feitasA, 7); // the bar still runs to the end
    EXPECT_EQ(linhas(1002), "1:0 2:2.5 3:0 4:2 5:0 6:1.5 7:0");
}

TEST_F(TabelaDescontoTest, PercentualDaLinhaAlteradoPelaJanela) {
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 1001));
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    // A failed ASSERT inside a lambda leaves only the lambda, and a window that never opens runs
    // none of its checks. The flag is set last, so either case fails the test outside.
    bool passou = false;
    // The callback must be registered before AlteraRegistro, which does not return until the
    // window closes.
    test::whenModal([&](QDialog *) {
        TF_OrdemCompraDetalhe &w = *janela;
        TTabelaDescontoOrdemCompra &t = *w.TabelaDesconto;
        db::Query &q = w.dados()->Q_TabelaDesconto;
        ASSERT_EQ(q.recordCount(), 6);
        QStringList titulos;
        for (int c = 0; c < t.tbvTabelaDesconto->model()->columnCount(); ++c)
            titulos << t.tbvTabelaDesconto->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos.mid(0, 8).join(QLatin1Char('|')),
                  QString::fromUtf8("Empresa|Classificação|Peso Inicial|Peso Final|Espécie|Tipificação|Qualidade|% Desconto"));
        ASSERT_TRUE(q.locate(QStringLiteral("ID_TABELA_DESCONTO"), 2));
        ASSERT_TRUE(t.btnAlterarTabelaDesconto->isEnabled());
        bool viu = false;
        test::whenModal([&](QDialog *d) {
            auto *dlg = dynamic_cast<TF_TabelaDescontoDetalhe *>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tabela Desconto Detalhe"));
            EXPECT_FALSE(dlg->edtEspecie->isEnabled());
            EXPECT_FALSE(dlg->btnClassificacao->isEnabled());
            EXPECT_FALSE(dlg->B_Novo->isVisibleTo(dlg));
            EXPECT_EQ(dlg->vCodigoEmpresa, 1);
            // The value is typed with a decimal comma and written to the grid's own dataset, which
            // the dialog saves; it must be stored as 3.75.
            q.fieldByName(QStringLiteral("PERCENTUAL_DESCONTO")).setValue(QStringLiteral("3,75"));
            ScriptedDialogs nenhum;
            dlg->Grava();
            // Hiding the dialog ends its modal loop, which lets the click that opened it return.
            dlg->hide();
            viu = true;
        });
        t.btnAlterarTabelaDesconto->click();
        EXPECT_TRUE(viu);
        passou = true;
    });
    janela->AlteraRegistro(lista);
    EXPECT_TRUE(passou);
    EXPECT_EQ(linhas(1001), "1:0 2:3.75 3:0 4:2 5:0 6:1.5");
    EXPECT_EQ(sql("SELECT usuario_alteracao IS NOT NULL AND data_alteracao IS NOT NULL FROM"
                  " valto_pec.ordem_compra_tabela_desconto WHERE id_tabela_desconto = 2 AND id_ordem_compra_gado = 1001"),
              "t");
}

// A new line in the row dialog: each code's exit fills its description (the class
// with its weights), a code without a row is cleared and keeps the focus, quality 0
// reads "< Todas >"; the search buttons open the search, the class's over the
// company's classes of the line's species and refused without one.
TEST_F(TabelaDescontoTest, LinhaNovaDescreveOsCodigosNaSaidaEPesquisa) {
    // The search buttons use this shared window, so it is created here when nothing has done so
    // yet.
    if (!ui::F_PesquisaGlobal5) ui::F_PesquisaGlobal5 = new ui::TF_PesquisaGlobal5;
    db::Query q(&database);
    q.setSql(QStringLiteral(
        "SELECT o.id_oc_tabela_desconto, o.id_ordem_compra_gado, t.codigo_empresa, 'Empresa'::text AS desc_empresa,"
        "       c.id_classificacao_pesagem, c.descricao AS desc_classificacao_pesagem, c.peso_inicial, c.peso_final,"
        "       e.id_especie_gado, e.descricao AS desc_especie_gado, tg.id_tipificacao_gado,"
        "       tg.descricao AS desc_tipificacao_gado, q.id_qualidade_carcaca, q.descricao AS desc_qualidade_carcaca,"
        "       o.percentual_desconto"
        "  FROM valto_pec.ordem_compra_tabela_desconto o"
        "  JOIN valto_pec.tabela_desconto t ON t.id_tabela_desconto = o.id_tabela_desconto"
        "  JOIN valto_pec.classificacao_pesagem c ON c.id_classificacao_pesagem = t.id_classificacao_pesagem"
        "  JOIN valto_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = t.id_tipificacao_gado"
        "  JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = t.id_qualidade_carcaca"
        "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado"
        " WHERE o.id_ordem_compra_gado = 1001"));
    // With cached updates the new row lives only in memory, and the cancel at the end drops it, so
    // order 1001 keeps its stored lines.
    q.setCachedUpdates(true);
    q.open();
    q.insert();
    // The company is set before the dialog is shown, since the dialog takes vCodigoEmpresa from
    // the line and limits the class search by it.
    q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
    TF_TabelaDescontoDetalhe w;
    w.MainTable = &q;
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    // Without an active window QApplication::focusWidget() is null and the focus checks below
    // would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.vCodigoEmpresa, 1);
    EXPECT_TRUE(w.edtEspecie->isEnabled());
    EXPECT_TRUE(w.btnQualidade->isEnabled());

    auto campo = [&](const char *c) { return q.fieldByName(QString::fromLatin1(c)).value(); };
    // Types as a user would: the old text is removed first, and the Tab at the end leaves the
    // edit, which is what triggers the lookup.
    auto digita = [&](ui::DBEdit *e, const QString &texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    // the class search needs the line's species
    {
        ScriptedDialogs dialogos;
        dialogos.expect(kEspecieNecessaria);
        w.btnClassificacao->click();
        EXPECT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(QApplication::focusWidget(), w.edtEspecie);
    }
    struct Caso {
        ui::DBEdit *edicao;
        const char *texto, *descricao, *campoDescricao;
    } casos[] = {
        {w.edtEspecie, "1", "Boi", "DESC_ESPECIE_GADO"},
        {w.edtTipificacao, "1", "Macho castrado", "DESC_TIPIFICACAO_GADO"},
        {w.edtQualidade, "2", "Acabamento uniforme", "DESC_QUALIDADE_CARCACA"},
        {w.edtQualidade, "0", "< Todas >", "DESC_QUALIDADE_CARCACA"},
    };
    // The species comes first because the class checks further down rely on it. Quality is entered
    // twice, so 0 has to replace a description already filled in.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campoDescricao);
        digita(c.edicao, QString::fromLatin1(c.texto));
        EXPECT_EQ(db::variantToString(campo(c.campoDescricao)), QString::fromUtf8(c.descricao));
    }
    EXPECT_EQ(w.txtEspecie->text(), QStringLiteral("Boi"));
    // a typing without a row: code and description cleared, the focus stays
    digita(w.edtTipificacao, QStringLiteral("999"));
    EXPECT_TRUE(db::isNullValue(campo("ID_TIPIFICACAO_GADO")));
    EXPECT_TRUE(db::isNullValue(campo("DESC_TIPIFICACAO_GADO")));
    // Tab was pressed, yet the focus is back in the edit whose code was refused.
    EXPECT_EQ(QApplication::focusWidget(), w.edtTipificacao);

    // the class: description and weights, or all cleared
    const std::string classe = sql("SELECT min(id_classificacao_pesagem) FROM valto_pec.classificacao_pesagem"
                                   " WHERE codigo_empresa = 1 AND id_especie_gado = 1");
    digita(w.edtClassificacao, QString::fromStdString(classe));
    EXPECT_EQ(db::variantToString(campo("DESC_CLASSIFICACAO_PESAGEM")).toStdString(),
              sql("SELECT descricao FROM valto_pec.classificacao_pesagem WHERE id_classificacao_pesagem = " + classe));
    EXPECT_EQ(db::variantToDecimal(campo("PESO_FINAL")), Decimal::parse(QString::fromStdString(
              sql("SELECT peso_final FROM valto_pec.classificacao_pesagem WHERE id_classificacao_pesagem = " + classe))));
    // The previous entry filled all four class fields, so finding them null shows they were
    // cleared and not merely left untouched.
    digita(w.edtClassificacao, QStringLiteral("999999"));
    for (const char *c : {"ID_CLASSIFICACAO_PESAGEM", "DESC_CLASSIFICACAO_PESAGEM", "PESO_INICIAL", "PESO_FINAL"})
        EXPECT_TRUE(db::isNullValue(campo(c))) << c;
    EXPECT_EQ(QApplication::focusWidget(), w.edtClassificacao);

    // the search lists the species' classes of the company; the chosen one is described
    std::vector<qlonglong> listadas;
    test::whenModal([&](QDialog *d) {
        auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
        ASSERT_NE(p, nullptr);
        db::Query &r = *p->Query;
        for (r.first(); !r.eof(); r.next()) listadas.push_back(r.fieldByName(QStringLiteral("Código")).asInteger());
        // The loop above leaves the query past its last row, so the wanted class is located again
        // before OK takes the current row.
        ASSERT_TRUE(r.locate(QStringLiteral("Código"), QString::fromStdString(classe).toLongLong()));
        p->B_OK->click();
    });
    w.btnClassificacao->click();
    EXPECT_EQ(std::to_string(listadas.size()),
              sql("SELECT count(*) FROM valto_pec.classificacao_pesagem WHERE codigo_empresa = 1 AND id_especie_gado = 1"));
    // The class had just been cleared, so this value can only have come from the search.
    EXPECT_EQ(db::variantToInt(campo("ID_CLASSIFICACAO_PESAGEM")), QString::fromStdString(classe).toLongLong());
    EXPECT_FALSE(db::isNullValue(campo("DESC_CLASSIFICACAO_PESAGEM")));
    // F3 in the species edit opens the species search
    bool especies = false;
    test::whenModal([&](QDialog *d) {
        auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
        ASSERT_NE(p, nullptr);
        especies = p->Query->sql().join(QLatin1Char('\n')).contains(QStringLiteral("ESPECIE_GADO")) &&
                   p->Query->sql().join(QLatin1Char('\n')).contains(QStringLiteral("/*PRG# 8970*/"));
        // Cancelling closes the search without choosing a species, as only its SQL is of interest
        // here.
        p->B_Cancela->click();
    });
    w.edtEspecie->setFocus();
    QTest::keyClick(w.edtEspecie, Qt::Key_F3);
    EXPECT_TRUE(especies);

    // changing a stored line: only the percentage
    w.HabilitaCamposChave(false);
    EXPECT_FALSE(w.edtQualidade->isEnabled());
    EXPECT_FALSE(w.btnEspecie->isEnabled());
    q.cancel();
    w.hide();
}
