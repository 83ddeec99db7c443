// The lot-price panel's printing: the layout switch as a table and through the
// editor's button, weighing list M read back from its PDF with pdftotext, the
// "no data" message, the statement's lots for each selection case (private to
// the session), and the generator, reclassification and "Visualizar Tudo".

#include "../framework/modal.h"
#include "framework/dbgrid.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/core/impressao_lote.h"
#include "purchase_orders/editor_janela/impressao_lote.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "settlement/core/romaneio_layout_m.h"
#include "settlement/relatorio_acerto.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::compra;
using valto::test::ScriptedDialogs;

TEST(ImpressaoLoteRegras, ChaveDoLayoutDoRomaneio) {
    struct Caso {
        QVariant valor;
        SaidaRomaneio saida;
        const char *layout;
        int linhas, colunas;
    };
    const Caso casos[] = {
        {QVariant(), SaidaRomaneio::Matricial, "", 66, 90},
        {QString(), SaidaRomaneio::Matricial, "", 66, 90},
        {QStringLiteral("LAYOUT_H"), SaidaRomaneio::LayoutH, "LAYOUT_H", 0, 0},
        {QStringLiteral("layout_h"), SaidaRomaneio::LayoutH, "LAYOUT_H", 0, 0},
        {QStringLiteral(" Layout_M "), SaidaRomaneio::LayoutM, "LAYOUT_M", 0, 0},
        {QStringLiteral("layout_n"), SaidaRomaneio::LayoutN, "LAYOUT_N", 0, 0},
        {QStringLiteral("LAYOUT_G"), SaidaRomaneio::Matricial, "LAYOUT_G", 66, 80},
        {QStringLiteral("layout_i"), SaidaRomaneio::Matricial, "LAYOUT_I", 66, 90},
        {QStringLiteral("LAYOUT_J"), SaidaRomaneio::Matricial, "LAYOUT_J", 66, 90},
        {QStringLiteral("LAYOUT_K"), SaidaRomaneio::Matricial, "LAYOUT_K", 66, 90},
        {QStringLiteral("Layout_L"), SaidaRomaneio::Matricial, "LAYOUT_L", 66, 90},
        {QStringLiteral("LAYOUT_A"), SaidaRomaneio::Matricial, "LAYOUT_A", 66, 90},
        {QStringLiteral("qualquer"), SaidaRomaneio::Matricial, "QUALQUER", 66, 90},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.layout);
        const EscolhaRomaneio e = escolheRomaneio(c.valor);
        EXPECT_EQ(e.saida, c.saida);
        EXPECT_EQ(e.layout, QString::fromLatin1(c.layout));
        EXPECT_EQ(e.linhas, c.linhas);
        EXPECT_EQ(e.colunas, c.colunas);
    }
}

namespace {

const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\", o.id_entidade_proprietario,\n"
    "       o.id_propriedade_rural, o.data_compra AS \"Data\", o.data_abate AS \"Data Abate\", o.peso_morto AS \"Peso Morto\",\n"
    "       o.valor_comissao, o.id_contrato_mp, o.xmin::text AS versao_registro\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// Order 1009: lot 4 of the demo (weighed, numero 1), lot 9101 (numero 7, no
// weighing) and lot 9102 (numero 8) with three carcasses: one with its own
// side-B typing, one with a condemned side B; price lines for two classes. A
// live settlement holds lots 4 and 9102, a cancelled one lots 9101 and 4.
const char *kLotes =
    "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao, data_abate,"
    " sequencia, numero_lote, quantidade, situacao) VALUES"
    " (9101, 1009, 1, 2, '2026-12-09', 2, 7, 0, 'A'), (9102, 1009, 1, 2, '2026-12-09', 3, 8, 3, 'A');"
    "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_especie_gado,"
    " id_tipificacao_gado, id_tipificacao_gado_b, id_qualidade_carcaca, id_qualidade_carcaca_b, peso1, peso2) VALUES"
    " (91021, 9102, 1, 1, 1, 2, 1, 2, 150, 140), (91022, 9102, 2, 1, 1, NULL, 1, NULL, 130, 130),"
    " (91023, 9102, 3, 1, 1, 62, 1, NULL, 120, 110);"
    "INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
    " quantidade, peso, peso_liquido, valor_unitario) VALUES"
    " (91201, 9102, 'M', 12, 2, 570, 570, 300), (91202, 9102, 'M', 11, 1, 230, 230, 290);"
    "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado) VALUES"
    " (9301, 1009, 1, 0, 0), (9302, 1009, 1, 0, 1);"
    "INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (9301, 4), (9301, 9102), (9302, 9101), (9302, 4)";

QString pdfParaTexto(const report::Document &doc) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("romaneio.pdf"));
    doc.writePdf(pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // the font's "fi" ligature reads as its two letters
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

class ImpressaoLoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin(kLotes);
        database.open(tdb.settings());
        lista.setSql(QString::fromUtf8(kLista));
        atualiza.modifySql = QStringList{QStringLiteral(
            "UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = :ID_ENTIDADE_ACESSOR"
            " WHERE id_ordem_compra_gado = :\"OLD_Número Ordem Compra\"")};
        lista.setCachedUpdates(true);
        // the stand-in list writes its rows under their version, as the order list does
        atualiza.version = {QStringLiteral("valto_pec.ordem_compra_gado"),
                            {{QStringLiteral("id_ordem_compra_gado"), QStringLiteral("ID_ORDEM_COMPRA_GADO")}}};
        lista.setUpdateObject(&atualiza);
        lista.open();
    }

    // The editor on an order's lots page (1009 unless told), `passo` run inside its modal loop.
    void naOrdem(const std::function<void(ordens::TF_OrdemCompraDetalhe &, ordens::TImpressaoLoteOrdemCompra &)> &passo,
                 qlonglong ordem = 1009) {
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<ordens::TF_OrdemCompraDetalhe>();
        bool passou = false;
        test::whenModal([&](QDialog *) {
            janela->PageControl2->setCurrentWidget(janela->TabSheet12);
            QCoreApplication::processEvents();
            passo(*janela, *janela->Impressao);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        EXPECT_TRUE(passou);
    }
    static void focaLote(ordens::TF_OrdemCompraDetalhe &w, qlonglong lote) {
        ASSERT_TRUE(w.dados()->Q_LoteAbate.locate(QStringLiteral("ID_LOTE_ABATE"), lote));
        QCoreApplication::processEvents();
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Key 1 of the scratch list as the editor's session sees it.
    std::string chave1() {
        db::Query q(&database);
        q.setSql(QStringLiteral("SELECT string_agg(numero::text, ',' ORDER BY numero) AS lotes FROM valto.clausula_in"
                                " WHERE chave = 1"));
        q.open();
        return q.fieldByName(QStringLiteral("lotes")).asString().toStdString();
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

// The setting in any case picks the list; every list but H needs weighings
// and otherwise says there is nothing to print.
TEST_F(ImpressaoLoteTest, BotaoDoRomaneioSegueALayout) {
    struct Caso {
        const char *valor;
        const char *saida;
    };
    const Caso casos[] = {
        {"NULL", "matricial: 4 2026-12-09"},   {"'layout_h'", "H: 4"}, {"'Layout_M'", "M: 4"},
        {"'LAYOUT_N'", "N: 4"},                {"'layout_g'", "matricial LAYOUT_G: 4 2026-12-09"},
        {"'LAYOUT_J'", "matricial LAYOUT_J: 4 2026-12-09"}, {"'outro'", "matricial OUTRO: 4 2026-12-09"},
    };
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TImpressaoLoteOrdemCompra &p) {
        QString saida;
        p.saidas.matricial = [&](const romaneio::LoteImpressao &l, const QString &layout) {
            saida = QStringLiteral("matricial") + (layout.isEmpty() ? QString() : QLatin1Char(' ') + layout) +
                    QStringLiteral(": ") + QString::number(l.idLoteAbate) + QLatin1Char(' ') +
                    l.dataAbate.toString(Qt::ISODate);
            EXPECT_EQ(l.idOrdemCompra, 1009);
            EXPECT_EQ(l.codigoEmpresa, 1);
        };
        p.saidas.layoutH = [&](qlonglong l) { saida = QStringLiteral("H: ") + QString::number(l); };
        p.saidas.layoutN = [&](qlonglong l) { saida = QStringLiteral("N: ") + QString::number(l); };
        p.saidas.layoutM = [&](romaneio::RomaneioLayoutM &m) {
            saida = QStringLiteral("M: ") + m.Q_LayoutM->fieldByName(QStringLiteral("ID_LOTE_ABATE")).asString();
        };
        focaLote(w, 4);
        ASSERT_TRUE(p.SpeedButton3->isEnabled());
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.valor);
            tdb.admin(std::string("UPDATE valto.config_valto SET layout_romaneio_ordem_compra = ") + c.valor);
            saida.clear();
            ScriptedDialogs nenhum;
            p.SpeedButton3->click();
            EXPECT_EQ(saida, QString::fromLatin1(c.saida));
        }
        // a lot without weighings: nothing printed, for every list but H, whose entry says it itself
        focaLote(w, 9101);
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.valor);
            tdb.admin(std::string("UPDATE valto.config_valto SET layout_romaneio_ordem_compra = ") + c.valor);
            saida.clear();
            const bool h = QByteArray(c.valor).toUpper().contains("LAYOUT_H");
            ScriptedDialogs d;
            if (!h) d.expect(kMsgSemDadosRomaneio);
            p.SpeedButton3->click();
            if (h) {
                EXPECT_EQ(saida, QStringLiteral("H: 9101"));
            } else {
                EXPECT_TRUE(saida.isEmpty());
                ASSERT_EQ(d.shown().size(), 1u);
                EXPECT_EQ(d.shown()[0].icon, ui::Icon::Information);
            }
        }
    });
}

// Layout M of lot 9102 through its PDF: the header, the class lines with their
// value, each carcass side half a head under its own typing, the lot's totals,
// the value summary and the condemned carcasses.
// Layout M of every demo lot: each is titled "Romaneio de Abate", a lot
// without weighings too (no pages), and the value summary's "Animal" names a
// class once, also when the class is named after its species.
TEST_F(ImpressaoLoteTest, LayoutMTituladoEAnimalSemEspecieRepetida) {
    const db::Result lotes = database.exec(QStringLiteral("SELECT id_lote_abate FROM valto_pec.lote_abate ORDER BY 1"));
    const QRegularExpression repetida(QStringLiteral("^(\\S+) \\1( |$)"), QRegularExpression::CaseInsensitiveOption);
    int animais = 0;
    for (int i = 0; i < lotes.rowCount(); ++i) {
        const qlonglong lote = lotes.value(i, 0).toLongLong();
        SCOPED_TRACE(lote);
        romaneio::RomaneioLayoutM m(database);
        const report::Document d = m.documento(lote);
        EXPECT_EQ(d.title, QStringLiteral("Romaneio de Abate"));
        if (d.pageCount() == 0) continue;
        db::Query &a = *m.Q_Animais_Detalhe;
        for (a.first(); !a.eof(); a.next()) {
            ++animais;
            const QString animal = a.fieldByName(QStringLiteral("ANIMAL")).asString();
            EXPECT_FALSE(repetida.match(animal).hasMatch()) << animal.toStdString();
        }
    }
    EXPECT_GT(animais, 0);
    // a class whose name does not carry its species gets it in front
    const std::string lote = sql("SELECT min(l.id_lote_abate) FROM valto_pec.lote_abate_preco p"
                                 "  JOIN valto_pec.lote_abate l ON l.id_lote_abate = p.id_lote_abate"
                                 "  JOIN valto_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate"
                                 " WHERE p.id_classificacao_pesagem = 12");
    ASSERT_FALSE(lote.empty());
    tdb.admin("UPDATE valto_pec.classificacao_pesagem SET descricao = 'acima de 18@' WHERE id_classificacao_pesagem = 12");
    romaneio::RomaneioLayoutM m(database);
    ASSERT_TRUE(m.abre(std::stoll(lote)));
    QStringList nomes;
    db::Query &a = *m.Q_Animais_Detalhe;
    for (a.first(); !a.eof(); a.next()) nomes << a.fieldByName(QStringLiteral("ANIMAL")).asString();
    EXPECT_TRUE(nomes.contains(QStringLiteral("Boi acima de 18@"))) << nomes.join(QLatin1Char('|')).toStdString();
}

TEST_F(ImpressaoLoteTest, LayoutMPeloPdf) {
    romaneio::RomaneioLayoutM m(database);
    const QString t = pdfParaTexto(m.documento(9102));
    if (qEnvironmentVariableIsSet("VALTO_TEST_DUMP")) qInfo().noquote() << t;
    for (const char *s : {"Romaneio de Abate", "Pecuarista:", "Propriedade:", "Cidade:", "Quantidade:", "Espécie:",
                          "Destino:", "OBS:", "Lote:", "OC:", "UF:", "Data:", "Hora:", "Classificação", "Média@",
                          "Valor@", "Total@", "Total Produto:", "Tipificação", "Qualidade", "Total Geral:", "Animal",
                          "Valor T.", "Total Romaneio", "Condenados", "Emissão:", "Pag.:", "Nome Usuário:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    auto linha = [&](const QString &inicio) {
        for (const QString &l : t.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(inicio)) return l.simplified();
        return QString();
    };
    // classes from the price lines: heads, weight, mean, mean @, price @, value
    EXPECT_EQ(linha(QStringLiteral("Boi acima de 18@")), QStringLiteral("Boi acima de 18@ 2,0 570,00 285,00 19,00 300,00 11.400,00"));
    EXPECT_EQ(linha(QString::fromUtf8("Boi até 18@")), QString::fromUtf8("Boi até 18@ 1,0 230,00 230,00 15,33 290,00 4.446,67"));
    EXPECT_EQ(linha(QStringLiteral("Total Produto:")), QStringLiteral("Total Produto: 3,0 800,00 15.846,67"));
    // halves: side B under its own typing, the condemned side among them
    EXPECT_EQ(linha(QStringLiteral("Macho castrado")), QStringLiteral("Macho castrado 2,0 530,000"));
    EXPECT_EQ(linha(QStringLiteral("Macho inteiro")), QStringLiteral("Macho inteiro 0,5 140,000"));
    EXPECT_EQ(linha(QStringLiteral("Condenado")), QStringLiteral("Condenado 0,5 110,000"));
    EXPECT_EQ(linha(QStringLiteral("Acabamento mediano")), QStringLiteral("Acabamento mediano 2,5 640,000 256,00"));
    EXPECT_EQ(linha(QStringLiteral("Acabamento uniforme")), QStringLiteral("Acabamento uniforme 0,5 140,000 280,00"));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Quantidade:\\s+3\\b"))));
    EXPECT_TRUE(linha(QStringLiteral("Cabeças: 3,0")).contains(QStringLiteral("Peso: 800,00 Arrobas: 53,33")));
    EXPECT_TRUE(t.contains(QStringLiteral("15.846,67")));
    // one carcass condemned, by the weight of its condemned side
    const QString especie = QString::fromStdString(sql("SELECT descricao FROM valto_pec.especie_gado WHERE id_especie_gado = 1"));
    const QStringList linhas = t.split(QLatin1Char('\n'));
    const int condenados = int(linhas.indexOf(QRegularExpression(QStringLiteral("^\\s*Condenados\\s*$"))));
    ASSERT_GE(condenados, 0);
    EXPECT_EQ(linhas.value(condenados + 1).simplified(), especie + QStringLiteral(" 1 110,0"));
    EXPECT_EQ(linhas.value(condenados + 2).simplified(), QStringLiteral("1 110,0"));

    // a lot without condemned carcasses shows the placeholders
    const QString t4 = pdfParaTexto(m.documento(4));
    if (qEnvironmentVariableIsSet("VALTO_TEST_DUMP")) qInfo().noquote() << t4;
    const QStringList l4 = t4.split(QLatin1Char('\n'));
    const int c4 = int(l4.indexOf(QRegularExpression(QStringLiteral("^\\s*Condenados\\s*$"))));
    ASSERT_GE(c4, 0);
    int depois = c4 + 1;
    while (depois < l4.size() && l4[depois].trimmed().isEmpty()) ++depois;
    EXPECT_EQ(l4.value(depois).simplified(), QStringLiteral("0 0,0"));
    // a lot without weighings has nothing to print
    EXPECT_FALSE(m.abre(9101));
    EXPECT_EQ(m.documento(9101).pageCount(), 0);
}

// The statement's lots under key 1 for each selection case, seen only by the
// editor's session; the window gets the order, the contract flag and the
// receipt choice.
TEST_F(ImpressaoLoteTest, LotesDoAcertoPorSelecao) {
    // the rules alone
    SelecaoAcerto s;
    s.loteFocado = 4;
    s.lotesOrdem = {4, 9101, 9102};
    EXPECT_EQ(lotesRelatorioAcerto(database, s), (std::vector<qlonglong>{4, 9102}));
    s.loteFocado = 9101; // only a cancelled settlement holds it
    EXPECT_EQ(lotesRelatorioAcerto(database, s), (std::vector<qlonglong>{9101}));
    s.reciboUnico = true;
    EXPECT_EQ(lotesRelatorioAcerto(database, s), (std::vector<qlonglong>{4, 9102, 9101}));
    s.selecionados = {9102};
    EXPECT_EQ(lotesRelatorioAcerto(database, s), (std::vector<qlonglong>{4, 9102, 9101}));
    s.selecionados = {9101, 9102};
    EXPECT_EQ(lotesRelatorioAcerto(database, s), (std::vector<qlonglong>{9101, 4, 9102}));

    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_contrato_mp = 1 WHERE id_ordem_compra_gado = 1009");
    lista.close();
    lista.open();
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TImpressaoLoteOrdemCompra &p) {
        std::vector<acerto::OrigemAcerto> chamadas;
        std::vector<std::string> chaves;
        p.saidas.relatorioAcerto = [&](const acerto::OrigemAcerto &a) {
            chamadas.push_back(a);
            chaves.push_back(chave1());
            // another session sees none of them
            EXPECT_EQ(sql("SELECT count(*) FROM valto.clausula_in WHERE chave = 1"), "0");
        };
        ScriptedDialogs nenhum;
        focaLote(w, 4);
        ASSERT_TRUE(p.SpeedButton5->isEnabled());
        p.cbxReciboUnico->setChecked(false);
        p.SpeedButton5->click();
        focaLote(w, 9101);
        p.SpeedButton5->click();
        p.cbxReciboUnico->setChecked(true);
        p.SpeedButton5->click();
        ui::DbGrid *grade = w.Lotes->cxGrid2DBTableView1;
        QItemSelectionModel *sel = grade->selectionModel();
        db::Query &l = w.dados()->Q_LoteAbate;
        auto seleciona = [&](qlonglong lote) {
            const int coluna = l.fieldIndex(QStringLiteral("ID_LOTE_ABATE"));
            for (int r = 0; r < l.recordCount(); ++r)
                if (db::variantToInt(l.valueAt(r, coluna)) == lote)
                    sel->select(grade->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        sel->clearSelection();
        seleciona(9101);
        seleciona(9102);
        p.SpeedButton5->click();
        ASSERT_EQ(chamadas.size(), 4u);
        EXPECT_EQ(chaves, (std::vector<std::string>{"4,9102", "9101", "4,9101,9102", "4,9101,9102"}));
        for (size_t i = 0; i < chamadas.size(); ++i) {
            EXPECT_EQ(chamadas[i].idOrdemCompra, 1009);
            EXPECT_TRUE(chamadas[i].possuiContrato);
            EXPECT_EQ(chamadas[i].reciboUnico, i >= 2);
        }
    });
}

// The demo's contract order 1020: the statement button opens the settlement
// window, which prints its lot in the contract layout whatever the company's
// layout setting says.
TEST_F(ImpressaoLoteTest, OrdemDeContratoDoDemoImprimeOAcertoDeContrato) {
    bool abriu = false;
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TImpressaoLoteOrdemCompra &p) {
        focaLote(w, 820);
        ASSERT_TRUE(p.SpeedButton5->isEnabled());
        test::whenModal([&](QDialog *d) {
            auto *f = qobject_cast<acerto::TF_OrdemCompraDetalheRelAdiantamento *>(d);
            ASSERT_NE(f, nullptr);
            const report::Document doc = f->documento();
            EXPECT_EQ(doc.orientation, QPageLayout::Landscape);
            const QString t = pdfParaTexto(doc);
            for (const char *e : {"Ordem Compra:", "1020", "Faixa de Pesagem", "Valor Base", "Bônus/Desconto", "Negociado",
                                  "Valor Acerto", "Linha 1", "Boi até 18@", "Boi acima de 18@", "321,0777", "1,50 %",
                                  "Média Base:", "Valor Líquido:"})
                EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
            abriu = true;
        });
        p.SpeedButton5->click();
    }, 1020);
    EXPECT_TRUE(abriu);
    EXPECT_EQ(sql("SELECT layout_acerto FROM valto_pec.parametros WHERE codigo_empresa = 1"), "A");
}

// The generator shows only after the billing re-login of "Visualizar Tudo";
// the generator and the reclassification open on the focused lot; an order
// released for settlement is refused by the reclassification.
TEST_F(ImpressaoLoteTest, GeradorReclassificacaoEVisualizarTudo) {
    tdb.admin("UPDATE valto_pec.parametros SET funcao = 'Ctrl+Shift+F12' WHERE codigo_empresa = 1");
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TImpressaoLoteOrdemCompra &p) {
        EXPECT_EQ(p.Visualizar1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F12")));
        EXPECT_TRUE(p.SpeedButton2->isHidden());
        bool conecta = false;
        int logins = 0;
        p.saidas.loginFaturamento = [&] {
            ++logins;
            return conecta;
        };
        p.Visualizar1->trigger();
        EXPECT_TRUE(p.SpeedButton2->isHidden());
        conecta = true;
        p.Visualizar1->trigger();
        EXPECT_FALSE(p.SpeedButton2->isHidden());
        p.Visualizar1->trigger();
        EXPECT_TRUE(p.SpeedButton2->isHidden());
        EXPECT_EQ(logins, 3);

        std::vector<qlonglong> gerados, reclassificados;
        p.saidas.geraPesagem = [&](qlonglong l) { gerados.push_back(l); };
        focaLote(w, 9102);
        p.Visualizar1->trigger();
        ASSERT_TRUE(p.SpeedButton2->isEnabled());
        ScriptedDialogs nenhum;
        p.SpeedButton2->click();
        EXPECT_EQ(gerados, (std::vector<qlonglong>{9102}));
        EXPECT_TRUE(p.SpeedButton3->isEnabled());
        // the real reclassification refuses an order released for settlement
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET liberado_para_acerto = 1 WHERE id_ordem_compra_gado = 1009");
        {
            ScriptedDialogs d;
            d.expect(QString::fromUtf8("Atenção! Acerto liberado!"));
            p.SpeedButton4->click();
        }
        p.saidas.reclassifica = [&](qlonglong l) { reclassificados.push_back(l); };
        p.SpeedButton4->click();
        EXPECT_EQ(reclassificados, (std::vector<qlonglong>{9102}));
    });
}

// What the generator and the reclassification write of the focused lot is the
// editor's own: the lots grid's next write of it goes through. A lot written
// while another was focused is read again once focused.
TEST_F(ImpressaoLoteTest, LoteGravadoPelasFerramentasSegueDoEditor) {
    naOrdem([&](ordens::TF_OrdemCompraDetalhe &w, ordens::TImpressaoLoteOrdemCompra &p) {
        db::Query &l = w.dados()->Q_LoteAbate;
        auto observacao = [&](const char *texto) {
            l.edit();
            l.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).setValue(QString::fromUtf8(texto));
            l.post();
        };
        auto escreve = [&](const char *coluna, qlonglong lote) {
            tdb.admin(std::string("UPDATE valto_pec.lote_abate SET ") + coluna + " WHERE id_lote_abate = " +
                      std::to_string(lote));
        };
        const std::string lote = "SELECT coalesce(observacoes_acerto, '') FROM valto_pec.lote_abate"
                                 " WHERE id_lote_abate = ";
        p.saidas.loginFaturamento = [] { return true; };
        p.saidas.geraPesagem = [&](qlonglong id) { escreve("data_inicio = data_abate", id); };
        p.saidas.reclassifica = [&](qlonglong id) { escreve("qtde_mortos_viagem = 1", id); };
        focaLote(w, 9102);
        p.Visualizar1->trigger();
        ASSERT_TRUE(p.SpeedButton2->isEnabled());
        ASSERT_TRUE(p.SpeedButton4->isEnabled());
        ScriptedDialogs nenhum;
        p.SpeedButton2->click();
        EXPECT_NO_THROW(observacao("depois do gerador"));
        EXPECT_EQ(sql(lote + "9102"), "depois do gerador");
        p.SpeedButton4->click();
        EXPECT_NO_THROW(observacao("depois da reclassificação"));
        EXPECT_EQ(sql(lote + "9102"), "depois da reclassificação");

        escreve("qtde_mortos_viagem = 2", 9101);
        w.Lotes->releLote(9101);
        focaLote(w, 9101);
        EXPECT_NO_THROW(observacao("lote focado depois"));
        EXPECT_EQ(sql(lote + "9101"), "lote focado depois");
    });
}
