// Every report of the module, laid out on the demo data as its window builds
// it, prints no text over other text, none run into its neighbour and none
// outside the printable area. A failure names the report and the texts.
#include "farms/cep_cadastro.h"
#include "farms/r_propriedade_rural.h"
#include "framework/core/routines.h"
#include "framework/preview.h"
#include "payables/core/lista_titulos.h"
#include "payables/core/recibos_pagar.h"
#include "payables/core/relatorios_titulos.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/impressao_lote.h"
#include "purchase_orders/core/relatorio_adiantamento.h"
#include "purchase_orders/core/relatorio_ordem.h"
#include "settlement/core/recibo_adiantamento.h"
#include "settlement/core/romaneio_layout_m.h"
#include "settlement/relatorio_acerto.h"
#include "slaughter_schedule/relatorios_escala.h"
#include "slaughter_schedule/romaneio_abate.h"
#include "support/relogio.h"
#include "support/testdb.h"
#include "tests/framework/modal.h"

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;

namespace {

// Reads the literal as UTF-8, so accented labels keep their letters both in failure names and
// where a test compares them with printed text.
QString S(const char *t) { return QString::fromUtf8(t); }

// Two texts of a line with no blank between them read as one word
// ("299,00Não"): the engine's overlap check lets them touch.
QStringList juntos(const report::Document &doc) {
    // A gap from -0.3 up to 0.5 mm is reported. With a text ending at 50.0 mm, a neighbour
    // starting at 50.2 is a fault and one at 50.6 is not; one at 49.5 overlaps, which is not this
    // function's case.
    constexpr double folga = 0.5;   // mm of blank a reader needs between two texts
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::vector<std::pair<QRectF, QString>> t;
        // Blank texts are left out, since they would count as neighbours without printing
        // anything. The extent of the text itself is measured, not the item's box.
        for (const report::Item &it : doc.pages[size_t(p)].items)
            if (it.kind == report::Item::Text && !it.text.trimmed().isEmpty())
                t.emplace_back(report::Document::textExtent(it), it.text);
        // Each pair is tried in both orders, because vao only measures b standing to the right of
        // a. A text paired with itself gives minus its own width, which falls below -0.3 and drops
        // out.
        for (const auto &[a, ta] : t)
            for (const auto &[b, tb] : t) {
                // Height the two texts share. Above 0.3 mm they count as standing on one line;
                // texts of separate lines give a negative value.
                const double alto = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                const double vao = b.left() - a.right();
                if (alto > 0.3 && vao > -0.3 && vao < folga)
                    out << S("página %1: \"%2\" colado a \"%3\"").arg(p + 1).arg(ta, tb);
            }
    }
    return out;
}

// Runs reports through one cycle: SetUp opens the session, confere collects the faults of each
// document, and verifica turns them into a test result. Googletest builds a new fixture for each
// test, so database, counter and fault list start afresh. A test that calls confere must end with
// verifica, or its faults go unreported.
class RelatoriosModulo : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }

    // Checks one laid-out report; `nome` says which in a failure.
    void confere(const QString &nome, const report::Document &doc) {
        // Faults are gathered instead of asserted, so one run names the bad texts of every report
        // and not just the first.
        QStringList f = doc.layoutFaults() + juntos(doc);
        ++vistos;
        for (const QString &l : f) faltas << nome + S(" — ") + l;
        // VALTO_TEST_DUMP=<folder>: the first page of each report as PNG, to look at
        const QByteArray pasta = qgetenv("VALTO_TEST_DUMP");
        if (!pasta.isEmpty() && doc.pageCount() > 0) {
            const double s = 6;   // px per mm
            QImage img(int(doc.paperMm.width() * s), int(doc.paperMm.height() * s), QImage::Format_RGB32);
            // A new QImage holds undefined pixels, so the paper has to be painted white before the
            // page is drawn.
            img.fill(Qt::white);
            QPainter painter(&img);
            doc.renderPage(0, painter, s);
            // The painter is still in scope here, so it is ended by hand to finish drawing before
            // the image is saved.
            painter.end();
            QString arquivo = nome;
            // Each run of other characters becomes one underscore: "Acerto da ordem 5 (recibo
            // único)" is saved as "Acerto_da_ordem_5_recibo_nico_.png". Names that differ only in
            // such characters would overwrite each other.
            arquivo.replace(QRegularExpression(S("[^A-Za-z0-9_-]+")), S("_"));
            img.save(QString::fromUtf8(pasta) + S("/") + arquivo + S(".png"));
        }
    }
    void verifica() {
        // Without this a query that finds no rows would let the test pass with no report looked
        // at.
        EXPECT_GT(vistos, 0);
        // The message gives the full number of faults but lists the first 80 at most.
        EXPECT_TRUE(faltas.isEmpty()) << faltas.size() << " falhas em " << vistos << " relatórios:\n"
                                      << faltas.mid(0, 80).join(QLatin1Char('\n')).toStdString();
    }
    // Takes the first column of the query, in the query's order. The rows are copied out before
    // the caller runs further statements on the same connection.
    std::vector<qlonglong> ids(const QString &sql) {
        std::vector<qlonglong> out;
        const db::Result r = database.exec(sql);
        for (int i = 0; i < r.rowCount(); ++i) out.push_back(db::variantToInt(r.value(i, 0)));
        return out;
    }
    QString um(const QString &sql, const db::Params &p = {}) { return db::variantToString(database.scalar(sql, p)); }

    // Declared before the connection, so it is built first and destroyed after the connection is
    // gone.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    QStringList faltas;
    int vistos = 0;
};

} // namespace

TEST_F(RelatoriosModulo, PrintedOrderItsEmailedCopyAndApprovalDocument) {
    for (qlonglong id : ids(S("SELECT id_ordem_compra_gado FROM valto_pec.ordem_compra_gado ORDER BY 1"))) {
        ordens::RelatorioOrdemCompra rel(database);
        rel.abre(id);
        // Both documents come from the same opened order, so abre is called once for the pair.
        report::Report r = rel.ppReport1();
        confere(S("Ordem de Compra %1").arg(id), r.layout());
        report::Report a = rel.ppReportAnexo();
        confere(S("Anexo da Ordem de Compra %1").arg(id), a.layout());
    }
    verifica();
}

TEST_F(RelatoriosModulo, ScheduleReportsOfEveryLayout) {
    using R = escala::RelatorioEscala;
    const R todos[] = {R::RelEscalaAbate_Prev, R::Report2, R::RelEscalaAbate_PrevC, R::RelEscalaAbate_Prev_D,
                       R::RelatorioEscalaAbate, R::Report1, R::RelEscAbate_LB, R::RelEscAbate_LC,
                       R::RelEscAbate_LE, R::RelatorioEscalaAbate_D, R::RelatorioLayout_F};
    // Three days by eleven layouts make 33 documents. The layout's number goes into the name to
    // tell two layouts apart should their dataset names be equal.
    for (const QDate &dia : {QDate(2027, 1, 20), QDate(2026, 12, 1), QDate(2026, 12, 3)})
        for (R r : todos)
            confere(S("Escala %1 de %2").arg(escala::datasetDoRelatorio(r), dia.toString(Qt::ISODate)) + S(" (%1)").arg(int(r)),
                    ui::documentoEscala(database, escala::Selecao{dia, 1, 0}, r));
    verifica();
}

TEST_F(RelatoriosModulo, WeighingListsOfEveryLot) {
    for (qlonglong lote : ids(S("SELECT id_lote_abate FROM valto_pec.lote_abate ORDER BY 1"))) {
        ui::TF_OrdemCompraDetalheRomaneioAbate n(database);
        confere(S("Romaneio de Abate (N) do lote %1").arg(lote), n.documento(lote));
        romaneio::RomaneioLayoutM m(database);
        confere(S("Romaneio de Abate (M) do lote %1").arg(lote), m.documento(lote));
    }
    verifica();
}

TEST_F(RelatoriosModulo, SettlementStatementsAndTheirWeighingLists) {
    const std::vector<qlonglong> ordens = ids(S("SELECT DISTINCT id_ordem_compra_gado FROM valto_pec.acerto ORDER BY 1"));
    ASSERT_FALSE(ordens.empty());
    for (qlonglong ordem : ordens) {
        // Each order is laid out twice, with separate receipts and with a single one, and each
        // time gives two documents: the statement and its weighing list H.
        for (bool unico : {false, true}) {
            // the lots the editor's print button lists: every lot of the order
            compra::SelecaoAcerto s;
            s.reciboUnico = unico;
            s.lotesOrdem = ids(S("SELECT id_lote_abate FROM valto_pec.lote_abate WHERE id_ordem_compra_gado = %1 ORDER BY 1").arg(ordem));
            // An order without lots has nothing to print, and front() below needs at least one
            // element.
            if (s.lotesOrdem.empty()) continue;
            s.loteFocado = s.lotesOrdem.front();
            // The selection s is not handed to the report window; what is chosen here goes through
            // the database, so it must be written before the window is made.
            compra::gravaLotesRelatorioAcerto(database, compra::lotesRelatorioAcerto(database, s));
            acerto::OrigemAcerto o;
            o.idOrdemCompra = ordem;
            // An order with no contract gives NULL, which coalesce makes 0, so the comparison
            // yields false.
            o.possuiContrato = um(S("SELECT coalesce(id_contrato_mp, 0) FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :o"),
                                  {{S("o"), ordem}}).toLongLong() > 0;
            o.reciboUnico = unico;
            o.aliquotaFunrural = *Decimal::parse(std::string_view("1.5"));
            acerto::TF_OrdemCompraDetalheRelAdiantamento f(database);
            f.preparaOrigem(o);
            f.show();
            const QString nome = S("Acerto da ordem %1%2").arg(ordem).arg(unico ? S(" (recibo único)") : QString());
            confere(nome, f.documento());
            confere(nome + S(", romaneio H"), f.documentoRomaneioH(ordem, 1));
            f.close();
        }
    }
    verifica();
}

TEST_F(RelatoriosModulo, AdvanceReportAndReceipt) {
    // The columns are read by position below, so a new one belongs at the end or every later index
    // shifts. The NULL in place 21 keeps the slot read into rc.uf. The left joins keep advances
    // whose bank, advisor, owner, farm or company row is absent.
    const db::Result r = database.exec(S(
        "SELECT a.id_adiantamento_compra_gado, a.id_ordem_compra_gado, to_char(a.data_pagamento, 'DD/MM/YYYY'), a.tipo,"
        "       a.valor, a.favorecido, a.codigo_banco, b.nome, a.agencia, a.conta_corrente, a.tipo_conta,"
        "       o.id_entidade_acessor, ea.nome, o.id_entidade_proprietario, ep.nome, o.id_propriedade_rural, pr.descricao,"
        "       e.razao_social, e.cgc, e.inscricao_estadual, e.cidade, NULL, ep.cpf_cnpj, o.data_emissao"
        "  FROM valto_pec.adiantamento_compra_gado a"
        "  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = a.id_ordem_compra_gado"
        "  LEFT JOIN valto_fin.banco b ON b.codigo_banco = a.codigo_banco"
        "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor"
        "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario"
        "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural"
        "  LEFT JOIN valto_fis.empresa e ON e.codigo_empresa = o.codigo_empresa"
        " ORDER BY 1"));
    ASSERT_GT(r.rowCount(), 0);
    for (int i = 0; i < r.rowCount(); ++i) {
        auto t = [&](int c) { return db::variantToString(r.value(i, c)); };
        ordens::DadosRelatorioAdiantamento d;
        d.ordem = t(1).toLongLong();
        d.codigoAssessor = t(11);
        d.assessor = t(12);
        d.codigoPecuarista = t(13);
        d.pecuarista = t(14);
        d.idPropriedade = t(15);
        d.propriedade = t(16);
        d.dataPagamento = t(2);
        d.tipo = t(3);
        d.valor = t(4);
        d.favorecido = t(5);
        d.codigoBanco = t(6);
        d.banco = t(7);
        d.agencia = t(8);
        d.conta = t(9);
        d.tipoConta = ordens::textoTipoConta(r.value(i, 10));
        d.usuario = S("COMPRADOR");
        confere(S("Adiantamento %1").arg(t(0)), ordens::relatorioAdiantamento(d).layout());

        acerto::DadosRecibo rc;
        rc.razaoSocial = t(17);
        rc.cnpj = t(18);
        rc.inscricaoEstadual = t(19);
        rc.valor = *Decimal::parse(t(4).toStdString());
        rc.pecuarista = t(14);
        rc.propriedade = t(16);
        rc.cidadeOrdem = t(20);
        rc.uf = t(21);
        rc.cpfCnpj = t(22);
        rc.emissao = db::variantToDateTime(r.value(i, 23)).date();
        confere(S("Recibo do adiantamento %1").arg(t(0)), acerto::reciboAdiantamento(rc).layout());
    }
    verifica();
}

TEST_F(RelatoriosModulo, FarmReportOfEveryLevelAndPostalCodes) {
    ui::TF_RPropriedadeRural w;
    for (QRadioButton *b : {w.rbDadosGerais, w.rbComplementares, w.rbTodas}) {
        b->setChecked(true);
        confere(S("Propriedades Rurais: ") + b->text(), w.Relatorio().layout());
    }
    // the postal-code register prints its grid's listing, then its own report
    tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0");
    ui::TF_CepCadastro cep;
    cep.show();
    int n = 0;
    // A std::function and not a plain lambda, because it hands itself on for the second preview.
    // It holds n and itself by reference, so both must live until the click has returned.
    std::function<void(QDialog *)> passo = [&](QDialog *dlg) {
        auto *v = qobject_cast<ui::TF_Preview *>(dlg);
        ASSERT_NE(v, nullptr);
        // The preview may appear before its report is ready, so the document is read only once
        // Executed holds, with five seconds at most.
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->Executed(); }, 5000));
        confere(n == 0 ? S("Listagem Cep") : S("Relatório Cep"), v->document());
        v->close();
        // After the first preview n becomes 1 and the step is armed again; after the second it
        // becomes 2 and nothing more is awaited.
        if (++n == 1) test::whenModal(passo);
    };
    // Armed before the click, because the click does not return while a modal preview is open.
    test::whenModal(passo);
    cep.B_Print->click();
    EXPECT_EQ(n, 2);
    cep.close();
    verifica();
}

TEST_F(RelatoriosModulo, PayableReceiptsListAndChequeRequest) {
    // The receipts are given no title numbers in their constructor; the selection stands in this
    // table under key 0, emptied first so that only the four titles count.
    database.exec(S("DELETE FROM valto.clausula_in WHERE chave = 0"));
    for (int k : {901, 902, 903, 904})
        database.exec(S("INSERT INTO valto.clausula_in (chave, numero) VALUES (0, :k::numeric)"), {{S("k"), k}});
    using L = titulos::LayoutRecibo;
    for (L l : {L::A, L::B, L::C, L::D, L::E, L::F}) {
        // Only the layouts that ask for a date get one; the others receive none.
        titulos::RecibosPagar r(database, l, titulos::pedeData(l) ? std::optional<QDate>(QDate(2026, 12, 5)) : std::nullopt, 1);
        if (r.abre()) continue;   // a layout refusing the selection prints nothing
        confere(S("Recibo layout %1").arg(QChar('A' + int(l))), r.relatorio().layout());
    }
    // the payables list's own search: every title, open, paid and overdue
    titulos::PesquisaTitulos p;
    p.abertos = p.liquidados = p.vencidos = true;
    p.hoje = QDate(2026, 12, 16);
    p.usuario = S("COMPRADOR");
    const titulos::SqlPesquisa sql = titulos::montaPesquisa(p, false);
    db::Query q(&database);
    q.setSql(sql.sql);
    // The search comes as SQL text plus named values, and all of them must be set before the query
    // opens.
    for (const db::Param &par : sql.parametros) q.paramByName(par.name()).setValue(par.value());
    q.open();
    titulos::CabecalhoLista c;
    // The heading has its own flags, so they repeat the filters of the search above.
    c.abertos = c.liquidados = c.vencidos = true;
    c.empresa = S("<Todas>");
    c.usuario = S("COMPRADOR");
    confere(S("Listagem de Títulos a Pagar"), titulos::relatorioListaTitulos(q, c).layout());
    titulos::SolicitacaoCheque s(database, {901, 902, 903, 904});
    confere(S("Solicitação de Cheque"), s.relatorio().layout());
    verifica();
}

// The payment history the title editor prints, on the titles with payments
// (title 3 pays in dollars), under the demo company's logo.
TEST_F(RelatoriosModulo, PrintedPaymentHistory) {
    // Stops here if there is no logo, since the layout would then be checked without the image it
    // must leave room for.
    ASSERT_TRUE(LogotipoEmpresa().has_value());
    for (qlonglong chave : {3, 902, 903}) {
        // Declared before the editor that uses it, so it outlives the window.
        titulos::TituloPagarDados dados(database);
        dados.abre(chave);
        ui::TF_Titulo_Pagar_Detalhe e(dados);
        e.show();
        e.PageControl1->setCurrentWidget(e.tabHistorico);   // where its print button is
        confere(S("Histórico Pagamento do título %1").arg(chave), e.relatorioHistorico()->layout());
        e.hide();
    }
    verifica();
}

// The order's notes wrap inside their boxes, whole, and push the item heads
// down; in the printed order and in the copy e-mailed to the rancher alike.
TEST_F(RelatoriosModulo, LongOrderNotesWrapInTheirBoxesAndGrowTheHeader) {
    // Both notes end in a single hyphenated word found nowhere else in them, so a note cut short
    // shows up as a missing word.
    const QString geral = S("Entrega em duas cargas na fazenda de cima; o caminhão boiadeiro entra pela estrada vicinal "
                            "depois da ponte do córrego e a balança da fazenda pesa com desconto combinado de três "
                            "por cento; fim-da-observação-geral");
    const QString recebimento = S("Receber os animais no curral 4 com o veterinário presente, separar as fêmeas "
                                  "prenhes e conferir os brincos de rastreio contra a GTA antes da pesagem; "
                                  "fim-da-observação-recebimento");
    database.exec(S("UPDATE valto_pec.ordem_compra_gado SET observacao = :g, observacao_recebimento = :r"
                    " WHERE id_ordem_compra_gado = 1004"),
                  {{S("g"), geral}, {S("r"), recebimento}});
    ordens::RelatorioOrdemCompra rel(database);
    rel.abre(1004);
    report::Report r = rel.ppReport1();
    const report::Document doc = r.layout();
    confere(S("Ordem de Compra 1004 com observações longas"), doc);
    verifica();
    const QStringList t = doc.pageTexts(0);
    // Wrapping splits a note over several texts, so the page is joined with blanks and searched
    // word by word.
    const QString junto = t.join(QLatin1Char(' '));
    for (const QString &nota : {geral, recebimento})
        for (const QString &palavra : nota.split(QLatin1Char(' ')))
            EXPECT_TRUE(junto.contains(palavra)) << palavra.toStdString();
    // the notes took more than one line each, and the item heads sit below the last one
    double fimNotas = 0, cabecalho = 0;
    int linhasNotas = 0;
    for (const report::Item &it : doc.pages[0].items) {
        if (it.kind != report::Item::Text) continue;
        // A wrapped line is a piece of its note, so containment finds it where equality would not.
        if (geral.contains(it.text.trimmed()) || recebimento.contains(it.text.trimmed())) {
            ++linhasNotas;
            fimNotas = std::max(fimNotas, it.rect.bottom());
        }
        if (it.text == S("Espécie do Gado")) cabecalho = it.rect.top();
    }
    // Four lines are the total of both notes, two for each on average.
    EXPECT_GE(linhasNotas, 4);
    // Positions grow downwards, so the heads must start at or below the lowest note line. If the
    // head is not found, cabecalho stays 0 and this fails too.
    EXPECT_GE(cabecalho, fimNotas);
}

// An order without advisor or carrier prints their codes empty, not as zeros.
TEST_F(RelatoriosModulo, OrderWithoutAdvisorOrCarrierPrintsTheirCodesEmpty) {
    database.exec(S("UPDATE valto_pec.ordem_compra_gado SET id_entidade_acessor = NULL, sequencial_transportadora = NULL"
                    " WHERE id_ordem_compra_gado = 1004"));
    ordens::RelatorioOrdemCompra rel(database);
    rel.abre(1004);
    for (bool anexo : {false, true}) {
        report::Report r = anexo ? rel.ppReportAnexo() : rel.ppReport1();
        const QStringList t = r.layout().pageTexts(0);
        // The list's contains compares whole texts, so a longer number with eight zeros inside
        // does not count.
        EXPECT_FALSE(t.contains(S("00000000"))) << t.join(QLatin1Char('|')).toStdString();
        // The labels must still be there, which shows that the codes are empty and not that the
        // whole block was left out.
        EXPECT_TRUE(t.contains(S("Assessor:")));
        EXPECT_TRUE(t.contains(S("Transportadora:")));
    }
}
