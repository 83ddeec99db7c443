/*
 * Checks the purchase order planner at two levels. The rule tests call plain functions for
 * colours, texts and refusals with structs filled by hand and need no database. The fixture tests
 * load demo orders through the binding into a real planner widget and drive it with mouse events,
 * then compare the widget, the binding and the stored row. Both levels rest on the same fixed day,
 * to which the fixture moves the test database's clock. In the fixture tests atualiza has to run
 * before an item is looked up or dragged, because it is what fills the planner.
 */
#include "framework/planner.h"
#include "platform/db/database.h"
#include "purchase_orders/core/planner_ordens.h"
#include "purchase_orders/planner/planner_ordem_compra.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>

using namespace valto;
using namespace valto::ordens;

namespace {

// The expected dates are worked out from this day: the period of 2 to 30 December and the
// slaughter window of 11 to 21 December. Changing it means recalculating them all.
const QDate kHoje(2026, 12, 16);

// ---------------------------------------------------------------- rules

EntradasMudancaDataAbate entradasValidas() {
    // A baseline that passes all the refusal rules. Each case below changes just what its own rule
    // looks at, so a new rule needs its passing value set here too, or the allowed cases start to
    // fail.
    EntradasMudancaDataAbate e;
    // Both are set to the same value because a difference between the situation read and the
    // current one is refused as a change by another process.
    e.situacaoLida = e.situacaoAtual = QStringLiteral("PE");
    e.codigoPecuarista = 101;
    e.idProprietario = 101;
    e.idPropriedade = 1001;
    // With a limit of 5 days the accepted dates run from 16 - 5 = 11 to 16 + 5 = 21 December, both
    // ends included.
    e.dataServidor = kHoje;
    e.diasLimiteAbate = 5;
    e.numeroCar = QStringLiteral("MS-1");
    // This number shows up in the texts of the two missing-parameter refusals ("para a empresa
    // 7").
    e.codigoEmpresa = 7;
    return e;
}

} // namespace

TEST(PlannerOrdensRegras, CorPeriodoETexto) {
    struct Caso {
        const char *situacao;
        quint32 cor;
    } casos[] = {{"PE", 0x000000}, {"FE", 0xFF0000}, {"RE", 0x008000}, {"AP", 0x0000FF},
                 {"AC", 0x800080}, {"CA", 0xFF00FF}, {"XX", 0x000000}};
    // Colours are written as 0xRRGGBB. The unknown code XX must fall back to black, the same
    // colour as PE, instead of failing.
    for (const auto &c : casos) EXPECT_EQ(corDaSituacaoNoPlanner(QString::fromLatin1(c.situacao)), c.cor) << c.situacao;
    // The grey background needs both conditions: the flag on and the forecast at "F". With either
    // one missing the function returns no colour at all, which is different from returning black.
    EXPECT_EQ(fundoDoItemNoPlanner(true, QStringLiteral("F")), kCorFundoPrevisaoFechada);
    EXPECT_FALSE(fundoDoItemNoPlanner(true, QStringLiteral("P")));
    EXPECT_FALSE(fundoDoItemNoPlanner(false, QStringLiteral("F")));

    // The period reaches 14 days to each side of the base date: 16 - 14 = 2 and 16 + 14 = 30.
    PeriodoPlanner p = periodoDoPlanner(kHoje);
    EXPECT_EQ(p.inicio, QDate(2026, 12, 2));
    EXPECT_EQ(p.fim, QDate(2026, 12, 30));

    // The name is cut to 20 characters: "Agropecuária Três La" is 12 + 1 + 4 + 1 + 2. The advisor
    // is empty on purpose, and its line still appears as "Ass: " with the trailing space.
    DadosTextoPlanner d{1001, QStringLiteral("Agropecuária Três Lagoas Ltda"), QString(), 120, true,
                        QStringLiteral("P"), QStringLiteral("Liberado")};
    EXPECT_EQ(textoDoItemNoPlanner(d), QStringLiteral("Liberado\nO.C: Nº 1001\nPec: Agropecuária Três La\nAss: \n"
                                                      "Cabeças: 120\nMercado Futuro"));
    // The note holds the same lines as the plain text, one paragraph each, joined by \r\n with
    // none after the last. The status and futures paragraphs are centred and coloured, the others
    // left-aligned.
    EXPECT_EQ(notaDoItemNoPlanner(d),
              QStringLiteral("<p align=\"center\" style=\"background-color:#C0C0C0\"><b><font color=\"#008000\">"
                             "Liberado</font></b></p>\r\n"
                             "<p align=\"left\">O.C: Nº 1001</p>\r\n"
                             "<p align=\"left\">Pec: Agropecuária Três La</p>\r\n"
                             "<p align=\"left\">Ass: </p>\r\n"
                             "<p align=\"left\">Cabeças: 120</p>\r\n"
                             "<p align=\"center\" style=\"background-color:#FFF493\"><b><font color=\"#000000\">"
                             "Mercado Futuro</font></b></p>"));
    // The futures situation is still "P" here, so this shows that the flag alone decides whether
    // the line appears.
    d.mercadoFuturo = false;
    EXPECT_FALSE(textoDoItemNoPlanner(d).contains(QStringLiteral("Mercado")));
    EXPECT_FALSE(notaDoItemNoPlanner(d).contains(QStringLiteral("Mercado")));
}

TEST(PlannerOrdensRegras, LinhaDeStatusECoresDoMercadoFuturo) {
    struct Status {
        const char *monitoramento;
        const char *texto;
        quint32 cor;
    } status[] = {{"Liberado", "Liberado", 0x008000},         {"Bloqueado", "Bloqueado", 0xFF0000},
                  {"Em Análise", "Em Análise", 0x0000FF},     {"Alerta", "Não Solicitado", 0xFFFF00},
                  {"Em Aberto", "Não Solicitado", 0xFFFF00},  {"Dados Insuficientes", "Não Solicitado", 0xFFFF00},
                  {"", "Não Solicitado", 0xFFFF00},           {"liberado", "Não Solicitado", 0xFFFF00}};
    // Three texts keep their own name and colour, and they must match exactly. Anything else, the
    // empty text and the lower-case "liberado" included, becomes "Não Solicitado" in yellow.
    for (const auto &c : status) {
        // The table holds accented letters as UTF-8 bytes. Read as Latin-1, the "á" of "Em
        // Análise" would turn into two characters and the status would not be recognised.
        const StatusNoPlanner s = statusDoItemNoPlanner(QString::fromUtf8(c.monitoramento));
        EXPECT_EQ(s.texto, QString::fromUtf8(c.texto)) << c.monitoramento;
        EXPECT_EQ(s.cor, c.cor) << c.monitoramento;
    }
    struct Futuro {
        const char *situacao;
        quint32 fundo;
        const char *html;
    } futuros[] = {{"A", 0x9EBD79, "#9EBD79"}, {"R", 0xBD7176, "#BD7176"}, {"P", 0xFFF493, "#FFF493"},
                   {"", 0xFFF493, "#FFF493"}};
    // An empty futures situation takes the same colour as the pending "P". The html column is the
    // same number written as a colour for the note, so the two must change together.
    for (const auto &c : futuros) {
        EXPECT_EQ(fundoMercadoFuturoNoPlanner(QString::fromLatin1(c.situacao)), c.fundo) << c.situacao;
        DadosTextoPlanner d;
        d.mercadoFuturo = true;
        d.situacaoMercadoFuturo = QString::fromLatin1(c.situacao);
        // endsWith also fixes the place of the futures line: it has to be the last paragraph, with
        // nothing after it.
        EXPECT_TRUE(notaDoItemNoPlanner(d).endsWith(
            QStringLiteral("<p align=\"center\" style=\"background-color:%1\"><b><font color=\"#000000\">"
                           "Mercado Futuro</font></b></p>")
                .arg(QString::fromLatin1(c.html))))
            << c.situacao;
    }
}

// Names are the rancher's and the advisor's own: what they type stays text,
// cut before it is escaped so no escape is ever split.
TEST(PlannerOrdensRegras, NomesNaNotaSaoTexto) {
    struct Caso {
        QString pecuarista, assessor;
        QString linhaPec, linhaAss; // as the note holds them
    } casos[] = {
        {QStringLiteral("<b>x</b>&"), QStringLiteral("<img src=\"file:///etc/passwd\">"),
         QStringLiteral("Pec: &lt;b&gt;x&lt;/b&gt;&amp;"), QStringLiteral("Ass: &lt;img src=&quot;file:///et")},
        {QString(19, QLatin1Char('A')) + QStringLiteral("<>&"), QStringLiteral("</p><p align=\"center\">"),
         QStringLiteral("Pec: ") + QString(19, QLatin1Char('A')) + QStringLiteral("&lt;"),
         QStringLiteral("Ass: &lt;/p&gt;&lt;p align=&quot;center")},
    };
    for (const auto &c : casos) {
        DadosTextoPlanner d;
        d.idOrdem = 7;
        d.pecuarista = c.pecuarista;
        d.assessor = c.assessor;
        // Markup around a known status makes it a different text, so it falls into "Não
        // Solicitado" and none of it reaches the note.
        d.statusMonitoramento = QStringLiteral("<b>Liberado</b>");
        const QString nota = notaDoItemNoPlanner(d);
        EXPECT_TRUE(nota.contains(QStringLiteral("<p align=\"left\">") + c.linhaPec + QStringLiteral("</p>"))) << nota.toStdString();
        EXPECT_TRUE(nota.contains(QStringLiteral("<p align=\"left\">") + c.linhaAss + QStringLiteral("</p>"))) << nota.toStdString();
        EXPECT_TRUE(nota.contains(QStringLiteral(">Não Solicitado<")));
        // drawn as rich text, the note reads exactly as the plain lines
        QTextDocument doc;
        // A round trip through Qt's own HTML reader: if a name were taken as a tag, it would
        // vanish from the text or split a line, and the comparison would fail.
        doc.setHtml(nota);
        QStringList lidas = doc.toPlainText().split(QLatin1Char('\n'));
        // The lines read back are trimmed while the plain text is not. This works because the
        // names here are filled in; an empty advisor would give "Ass:" against "Ass: " and fail.
        for (QString &l : lidas) l = l.trimmed();
        EXPECT_EQ(lidas.join(QLatin1Char('\n')), textoDoItemNoPlanner(d));
    }
}

TEST(PlannerOrdensRegras, RecusasDaMudancaDeData) {
    // The window is the server date 16/12 less and plus the 5 days of the baseline, printed as
    // day/month/year.
    const QString faixa = QStringLiteral("A Data do Abate deve estar entre: 11/12/2026 A 21/12/2026");
    struct Caso {
        const char *oque;
        // Receives a fresh copy of the valid baseline and breaks it in the way the case is about.
        std::function<void(EntradasMudancaDataAbate &)> muda;
        QDate data;
        QString texto; // empty: allowed
        // Rows that leave this out expect the plain warning box, so a box is named just where it
        // differs.
        CaixaRecusa caixa = CaixaRecusa::Aviso;
    } casos[] = {
        {"válida", [](auto &) {}, kHoje.addDays(3), {}},
        {"limite inferior", [](auto &) {}, kHoje.addDays(-5), {}},
        {"limite superior", [](auto &) {}, kHoje.addDays(5), {}},
        {"após o limite", [](auto &) {}, kHoje.addDays(6), faixa},
        {"antes do limite", [](auto &) {}, kHoje.addDays(-6), faixa},
        {"zero dias: só hoje", [](auto &e) { e.diasLimiteAbate = 0; }, kHoje, {}},
        {"zero dias: amanhã", [](auto &e) { e.diasLimiteAbate = 0; }, kHoje.addDays(1),
         QStringLiteral("A Data do Abate deve estar entre: 16/12/2026 A 16/12/2026")},
        {"sem limite configurado", [](auto &e) { e.diasLimiteAbate.reset(); }, kHoje,
         QStringLiteral("A Data do Abate deve estar entre:  A ")},
        {"situação mudou", [](auto &e) { e.situacaoAtual = QStringLiteral("FE"); }, kHoje,
         QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro processo!")},
        {"ordem excluída", [](auto &e) { e.situacaoAtual.clear(); }, kHoje,
         QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro processo!")},
        {"sem pecuarista", [](auto &e) { e.codigoPecuarista = 0; }, kHoje,
         QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!")},
        {"sem propriedade", [](auto &e) { e.idPropriedade = 0; }, kHoje,
         QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!")},
        {"propriedade de outro", [](auto &e) { e.propriedadeDoProprietario = false; }, kHoje,
         QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor.")},
        {"faturada", [](auto &e) { e.faturada = true; }, kHoje,
         QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!")},
        {"faturada vem antes da data", [](auto &e) { e.faturada = true; }, kHoje.addDays(30),
         QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!")},
        {"propriedade bloqueada", [](auto &e) { e.bloqueioPropriedade = QStringLiteral("GTA"); }, kHoje,
         QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: GTA"), CaixaRecusa::AvisoAtencao},
        {"recebimento bloqueado",
         [](auto &e) {
             // The receiving property is 1002 because the baseline's negotiated one is 1001, and
             // equal ids are refused by a rule of their own, as the last row shows.
             e.idPropriedadeReceb = 1002;
             e.bloqueioPropriedadeReceb = QStringLiteral("CAR");
         },
         kHoje, QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: CAR"), CaixaRecusa::AvisoAtencao},
        {"sem CAR exigido",
         [](auto &e) {
             // Both changes are needed: an empty CAR number is accepted when the registration is
             // not required, as the "sem CAR não exigido" row shows.
             e.numeroCar.clear();
             e.validaCadastroAmbiental = true;
         },
         kHoje,
         QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não possui o "
                        "Cadastro Ambiental.")},
        {"sem CAR não exigido", [](auto &e) { e.numeroCar.clear(); }, kHoje, {}},
        {"sem comprador exigido",
         [](auto &e) {
             // The refusal is expected with the buyer missing and the setting that asks for one
             // turned on, so the row sets both.
             e.temComprador = false;
             e.informarComprador = true;
         },
         kHoje,
         QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não possui o "
                        "Comprador Informado.")},
        {"sem parâmetro de ordem", [](auto &e) { e.temParametroOrdemCompra = false; }, kHoje,
         QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa 7.")},
        {"sem parâmetros", [](auto &e) { e.temParametros = false; }, kHoje,
         QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa 7.")},
        {"rastreado sem procedência", [](auto &e) { e.rastreado = true; }, kHoje,
         QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é obrigatório "
                        "informar a procedência para todas as compras efetuadas, mesmo não sendo animais Rastreados!")},
        {"rastreabilidade na instalação",
         [](auto &e) {
             // The counterpart of the row before it: with a destination code filled in, the
             // traceability setting does not block the change.
             e.utilizaRastreabilidade = true;
             e.siglaDestino = QStringLiteral("MI");
         },
         kHoje, {}},
        {"habilitado UE sem procedência", [](auto &e) { e.habilitadoUe = true; }, kHoje,
         QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União "
                        "Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso.")},
        {"assessor inativo",
         [](auto &e) {
             // The advisor id has to be set too. The next row leaves it out and expects the
             // inactive flag to be ignored when the order has no advisor.
             e.idAssessor = 201;
             e.assessorAtivo = false;
         },
         kHoje,
         QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de "
                        "Entidades! "),
         CaixaRecusa::Erro},
        {"sem assessor", [](auto &e) { e.assessorAtivo = false; }, kHoje, {}},
        {"pecuarista inativo", [](auto &e) { e.pecuaristaAtivo = false; }, kHoje,
         QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
         CaixaRecusa::Erro},
        {"recebimento na mesma propriedade", [](auto &e) { e.idPropriedadeReceb = 1001; }, kHoje,
         QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por favor "
                        "verifique!"),
         CaixaRecusa::Erro},
    };
    // At most one refusal comes back, so the order of the rules shows. "faturada vem antes da
    // data" breaks two of them, being billed and 30 days ahead, and expects the billed text.
    for (const auto &c : casos) {
        // The baseline is built again for each case, so that one case's change does not leak into
        // the next.
        EntradasMudancaDataAbate e = entradasValidas();
        c.muda(e);
        auto r = recusaMudancaDataAbate(e, c.data);
        if (c.texto.isEmpty()) {
            // The streamed text is evaluated just when the check fails, which is when r holds a
            // refusal, so r is not dereferenced while empty.
            EXPECT_FALSE(r) << c.oque << ": " << r->texto.toStdString();
        } else {
            // A fatal check, because the next lines read through r. It also ends the loop, so the
            // cases after a missing refusal do not run.
            ASSERT_TRUE(r) << c.oque;
            EXPECT_EQ(r->texto, c.texto) << c.oque;
            EXPECT_EQ(r->caixa, c.caixa) << c.oque;
        }
    }
}

// ---------------------------------------------------------------- binding on the demo data

namespace {

// Each test gets its own database from the demo template and its own planner, so changes made to
// the data do not carry over from one test to another. Within one test they do, and the refusal
// loop has to undo them itself.
class PlannerOrdensTest : public ::testing::Test {
protected:
    PlannerOrdensTest() : tdb("valto_demo_tpl") {}

    void SetUp() override {
        // The offset is the number of seconds from the real now to 10:00 on the fixed day, and it
        // is negative once that day has passed. Ten in the morning keeps a slow run clear of
        // midnight, where the server date would change.
        tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(kHoje, QTime(10, 0))));
        database.open(tdb.settings());
        planner.resize(1300, 600);
        // At 100 pixels a column, at most 13 days fit in the 1300 pixels of the window. Drags need
        // both days in view, which is why tests choose the base date with care.
        planner.setColumnWidth(100);
        binding = std::make_unique<PlannerOrdemCompra>(&planner, database);
        planner.show();
        // The mouse helpers need real item positions, so the window must be on screen first. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    }

    // Reads the stored date from the table, not from the planner or the binding, so a change made
    // on screen alone would be noticed. The cast drops the time of day.
    QDate dataAbate(qlonglong id) {
        return database
            .scalar(QStringLiteral("SELECT data_abate::date FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :id"),
                    {{QStringLiteral("id"), id}})
            .toDate();
    }

    // Plays a whole drag on the viewport: press on the card, one move, release over the target
    // day. A failed ASSERT in here leaves just this helper and the calling test goes on, so
    // callers have to check the outcome themselves.
    void drag(qlonglong id, const QDate &to) {
        QWidget *vp = planner.viewport();
        QPoint from = planner.itemRect(id).center();
        QRect target = planner.dayRect(to);
        ASSERT_FALSE(target.isNull());
        // The day may exist and still be scrolled out of view, where the mouse events would land
        // outside the viewport.
        ASSERT_TRUE(vp->rect().contains(target.center()));
        // The height of the card is kept, so the pointer moves sideways between days and does not
        // change row.
        QPoint dest(target.center().x(), from.y());
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand to state the buttons: the move itself changes none, hence NoButton, but
        // the left one is still held down. Without LeftButton in the held set this would look like
        // plain hovering.
        QMouseEvent move(QEvent::MouseMove, dest, vp->mapToGlobal(dest), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, dest);
    }

    test::TestDatabase tdb;
    db::Database database{QStringLiteral("PlannerOrdensDb")};
    ui::TPlanner planner;
    // Declared last so that it is destroyed first, while the planner and the database it was given
    // still exist.
    std::unique_ptr<PlannerOrdemCompra> binding;
};

} // namespace

TEST_F(PlannerOrdensTest, MostraAsOrdensDaLinhaNosDiasComACorDaSituacao) {
    struct Esperada {
        qlonglong id;
        QDate dia;
        QColor cor;
    };
    // Checks the whole set of orders first, then the day and colour of each, so both a missing and
    // an unexpected order fail.
    auto confere = [&](const std::vector<Esperada> &esperadas, const char *oque) {
        // only the demo orders this test is written about (1001-1010, 2001-2006); other demo files add their own
        std::vector<qlonglong> ids;
        for (const auto &it : planner.items())
            if ((it.id >= 1001 && it.id <= 1010) || (it.id >= 2001 && it.id <= 2006)) ids.push_back(it.id);
        std::vector<qlonglong> esperados;
        for (const auto &e : esperadas) esperados.push_back(e.id);
        // Just the ids found are sorted. The expected list is compared as written, so its rows
        // have to be in ascending order of id.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, esperados) << oque;
        for (const auto &e : esperadas) {
            const ui::PlannerItem *it = planner.item(e.id);
            // A missing order was already reported by the comparison of ids; skipping it here
            // avoids reading through a null pointer.
            if (!it) continue;
            EXPECT_EQ(it->day, e.dia) << oque << " " << e.id;
            EXPECT_EQ(it->color, e.cor) << oque << " " << e.id;
            EXPECT_NE(std::find(planner.itemsOfDay(e.dia).begin(), planner.itemsOfDay(e.dia).end(), e.id),
                      planner.itemsOfDay(e.dia).end());
        }
    };
    const QColor preto(0, 0, 0), vermelho(255, 0, 0), verde(0, 128, 0), azul(0, 0, 255), roxo(128, 0, 128),
        fucsia(255, 0, 255);

    // The arguments are company, line and base date.
    binding->atualiza(1, 1, kHoje);
    EXPECT_EQ(planner.periodStart(), QDate(2026, 12, 2));
    EXPECT_EQ(planner.periodEnd(), QDate(2026, 12, 30));
    // The view opens at the base date though the period starts 14 days earlier. Orders such as
    // 1008, on 3 December, are therefore loaded but lie before the first visible day.
    EXPECT_EQ(planner.firstVisibleDay(), kHoje);
    confere({{1001, {2026, 12, 18}, preto},
             {1002, {2026, 12, 21}, preto},
             {1004, {2026, 12, 17}, vermelho},
             {1005, {2026, 12, 19}, vermelho},
             {1007, {2026, 12, 23}, azul},
             {1008, {2026, 12, 3}, roxo},
             {1010, {2026, 12, 12}, fucsia}},
            "linha 1");
    EXPECT_TRUE(planner.item(1001)->caption.startsWith(QStringLiteral("Liberado\nO.C: Nº 1001\nPec: Agropecuária Três La\n")));

    binding->atualiza(1, 0, kHoje); // every line of the company
    confere({{1001, {2026, 12, 18}, preto},
             {1002, {2026, 12, 21}, preto},
             {1003, {2026, 12, 22}, preto},
             {1004, {2026, 12, 17}, vermelho},
             {1005, {2026, 12, 19}, vermelho},
             {1006, {2026, 12, 16}, azul},
             {1007, {2026, 12, 23}, azul},
             {1008, {2026, 12, 3}, roxo},
             {1009, {2026, 12, 9}, verde},
             {1010, {2026, 12, 12}, fucsia}},
            "todas as linhas");
    EXPECT_TRUE(planner.item(1003)->caption.endsWith(QStringLiteral("Mercado Futuro")));

    binding->atualiza(2, 4, QDate(2026, 12, 20)); // the other company, a later base date
    // With the base on 20 December the same 14 days to each side give 6 December to 3 January.
    // Order 2004 lies in the range of ids compared, so it would fail the test if it appeared.
    confere({{2001, {2026, 12, 29}, preto},
             {2002, {2026, 12, 19}, vermelho},
             {2003, {2026, 12, 14}, azul},
             {2005, {2026, 12, 7}, verde},
             {2006, {2026, 12, 11}, fucsia}},
            "empresa 2");
}

TEST_F(PlannerOrdensTest, ArrastarParaOutroDiaGravaADataAbate) {
    // No dialog is expected, yet the object is needed so that an unexpected one is recorded, which
    // the last check of the test looks at.
    test::ScriptedDialogs dialogs;
    binding->atualiza(1, 1, kHoje);
    // Created after the load, so it counts just what the drag sends.
    QSignalSpy alterada(binding.get(), &PlannerOrdemCompra::dataAbateAlterada);

    drag(1001, QDate(2026, 12, 20));

    EXPECT_EQ(dataAbate(1001), QDate(2026, 12, 20));
    ASSERT_EQ(alterada.count(), 1);
    EXPECT_EQ(alterada[0][0].toLongLong(), 1001);
    // read back: the order now sits on its new day, and only the date changed
    ASSERT_NE(planner.item(1001), nullptr);
    EXPECT_EQ(planner.item(1001)->day, QDate(2026, 12, 20));
    // The binding keeps its own copy of the order, which must follow the new date along with the
    // item on screen.
    EXPECT_EQ(binding->ordem(1001)->dataAbate, QDate(2026, 12, 20));
    // The situation and shipping date are joined into one text, so "PE2026-12-17" shows in a
    // single comparison that neither moved with the slaughter date.
    EXPECT_EQ(tdb.adminScalar("SELECT situacao || data_embarque::date FROM valto_pec.ordem_compra_gado"
                              " WHERE id_ordem_compra_gado = 1001"),
              "PE2026-12-17");
    // The write must have closed its transaction, or the session would go on holding its locks.
    EXPECT_FALSE(database.inTransaction());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PlannerOrdensTest, MudancaRecusadaNaoGravaEMostraAMensagem) {
    struct Caso {
        const char *oque;
        std::string preparo;  // before the planner reads
        std::string depois;   // after it read, before the drag
        qlonglong id;
        QDate para;
        QString texto;
        QString titulo;
        ui::Icon icone;
    } casos[] = {
        {"propriedade bloqueada aguardando aprovação", "", "", 1010, {2026, 12, 13},
         QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo ambiental do IBAMA sobre a área de pastagem."),
         QStringLiteral("Atenção"), ui::Icon::Warning},
        {"fora da janela de abate", "UPDATE valto_pec.parametros SET dias_limite_abate = 2 WHERE codigo_empresa = 1", "",
         1001, {2026, 12, 19}, QStringLiteral("A Data do Abate deve estar entre: 14/12/2026 A 18/12/2026"), QString(),
         ui::Icon::Warning},
        {"sem janela de abate", "UPDATE valto_pec.parametros SET dias_limite_abate = NULL WHERE codigo_empresa = 1", "",
         1001, {2026, 12, 17}, QStringLiteral("A Data do Abate deve estar entre:  A "), QString(), ui::Icon::Warning},
        {"todos os lotes faturados", "UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-05' WHERE id_lote_abate = 3",
         "", 1008, {2026, 12, 4}, QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"), QString(),
         ui::Icon::Warning},
        {"situação mudada por outro processo", "",
         "UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 1002", 1002,
         {2026, 12, 20},
         QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro processo!"),
         QString(), ui::Icon::Warning},
        {"sem comprador", "UPDATE valto_pec.ordem_compra_gado SET codigo_funcionario = NULL WHERE id_ordem_compra_gado = 1001",
         "", 1001, {2026, 12, 20},
         QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não possui o "
                        "Comprador Informado."),
         QString(), ui::Icon::Warning},
        {"pecuarista exporta para a UE e a ordem não tem procedência",
         "UPDATE valto_pec.ordem_compra_gado SET id_destino_abate = NULL WHERE id_ordem_compra_gado = 1001", "", 1001,
         {2026, 12, 20},
         QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União "
                        "Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso."),
         QString(), ui::Icon::Warning},
        {"assessor inativado", "UPDATE valto_ven.entidade SET ativa = 0 WHERE id_entidade = 201", "", 1001,
         {2026, 12, 20},
         QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de "
                        "Entidades! "),
         QString(), ui::Icon::Critical},
    };
    // The cases share one database and one planner, so each pass has to start from the same known
    // state.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.oque);
        // These six updates undo what the cases change, and they run before each one. A case that
        // touches another column needs its reset added here, or the later cases inherit its
        // change.
        tdb.admin("UPDATE valto_ven.entidade SET ativa = 1 WHERE id_entidade = 201");
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_destino_abate = 1 WHERE id_ordem_compra_gado = 1001");
        // A window of 30 days keeps the date rule out of the way of the other cases. The window is
        // counted from the server date: with 2 days it runs from 14 to 18 December, whatever base
        // date the planner shows.
        tdb.admin("UPDATE valto_pec.parametros SET dias_limite_abate = 30");
        tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 3");
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET codigo_funcionario = 1 WHERE id_ordem_compra_gado = 1001");
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao = 'PE' WHERE id_ordem_compra_gado = 1002");
        if (!c.preparo.empty()) tdb.admin(c.preparo);
        // the base date follows the order so that both days are on screen
        binding->atualiza(1, 1, c.id == 1008 ? QDate(2026, 12, 3) : QDate(2026, 12, 12));
        // Runs between the load and the drag, so the binding still holds PE while the table
        // already says FE, just as when another user changes the order.
        if (!c.depois.empty()) tdb.admin(c.depois);
        const QDate antes = dataAbate(c.id);
        // The planner's own signal must stay silent when the move is refused, since listeners
        // would otherwise take it as done.
        QSignalSpy movido(&planner, &ui::TPlanner::itemMoved);
        {
            test::ScriptedDialogs dialogs;
            // The answer has to be in place before the drag, because the message appears while the
            // drop is being handled.
            dialogs.expect(c.texto);
            drag(c.id, c.para);
            // This also catches a drag that stopped at its own checks, as no message would have
            // been shown then. It is fatal because the next lines read the first entry.
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].text, c.texto);
            // The blocked property comes with the title "Atenção", while the other cases expect an
            // empty title. The inactive advisor is the one with the critical icon.
            EXPECT_EQ(dialogs.shown()[0].title, c.titulo);
            EXPECT_EQ(dialogs.shown()[0].icon, c.icone);
        }
        EXPECT_EQ(dataAbate(c.id), antes);
        // The card must be back on its old day; the stored date alone would not show a card left
        // where it was dropped.
        EXPECT_EQ(planner.item(c.id)->day, antes);
        EXPECT_EQ(movido.count(), 0);
        // A refusal must close its transaction too, or the next case would start inside it.
        EXPECT_FALSE(database.inTransaction());
    }
}

TEST_F(PlannerOrdensTest, DuploCliqueAbreAOrdem) {
    binding->atualiza(1, 1, kHoje);
    QSignalSpy aberta(binding.get(), &PlannerOrdemCompra::ordemAberta);
    QSignalSpy selecionada(binding.get(), &PlannerOrdemCompra::ordemSelecionada);
    // Order 1004 is on 17 December, the day after the first visible one, so its card is in view to
    // be clicked.
    QTest::mouseDClick(planner.viewport(), Qt::LeftButton, Qt::NoModifier, planner.itemRect(1004).center());
    ASSERT_EQ(aberta.count(), 1);
    EXPECT_EQ(aberta[0][0].toLongLong(), 1004);
    // A double click contains ordinary presses as well, so the selection may be signalled more
    // than once. The test therefore asks for at least one and looks at the last.
    ASSERT_GE(selecionada.count(), 1);
    EXPECT_EQ(selecionada.last()[0].toLongLong(), 1004);
}

TEST_F(PlannerOrdensTest, NotaComStatusDoMonitoramentoEPrevisaoFechada) {
    // Done before the load, since the cards are built from the name read at that moment. Entity
    // 102 is the rancher of order 1002, checked further down.
    tdb.admin("UPDATE valto_ven.entidade SET nome = '<b>x</b>&' WHERE id_entidade = 102");
    binding->atualiza(1, 0, kHoje);
    struct Caso {
        qlonglong id;
        const char *status;
        const char *cor;
        bool previsaoFechada;
    } casos[] = {{1001, "Liberado", "#008000", false},       {1002, "Em Análise", "#0000FF", false},
                 {1004, "Bloqueado", "#FF0000", true},       {1005, "Não Solicitado", "#FFFF00", false},
                 {1003, "Não Solicitado", "#FFFF00", false}, {1007, "Liberado", "#008000", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.id);
        const ui::PlannerItem *it = planner.item(c.id);
        ASSERT_NE(it, nullptr);
        const QString status = QString::fromUtf8(c.status);
        EXPECT_TRUE(it->caption.startsWith(status + QLatin1Char('\n')));
        EXPECT_TRUE(it->note.startsWith(QStringLiteral("<p align=\"center\" style=\"background-color:#C0C0C0\"><b>"
                                                       "<font color=\"%1\">%2</font></b></p>\r\n")
                                            .arg(QString::fromLatin1(c.cor), status)));
        // An invalid QColor stands for no background, so 1004 is the one order in the table that
        // must have one.
        EXPECT_EQ(it->background.isValid(), c.previsaoFechada);
        if (c.previsaoFechada) { EXPECT_EQ(it->background, QColor(QRgb(0xFF000000u | kCorFundoPrevisaoFechada))); }
    }
    // the rancher's name stays a name
    const ui::PlannerItem *santaRita = planner.item(1002);
    // The name is escaped in the note, which is read as HTML, but stays as typed in the caption,
    // which is plain text. Escaping it there would put "&lt;" on the card.
    EXPECT_TRUE(santaRita->note.contains(QStringLiteral("<p align=\"left\">Pec: &lt;b&gt;x&lt;/b&gt;&amp;</p>")));
    EXPECT_TRUE(santaRita->caption.contains(QStringLiteral("\nPec: <b>x</b>&\n")));

    // drawn: the status line on silver, the futures line on its pending colour
    const QImage tela = planner.viewport()->grab().toImage();
    // Looks for the exact colour down one pixel column, 6 pixels inside the card's left edge. The
    // rows are limited to the image, as a card may run past it, and the mask drops the alpha byte
    // before comparing.
    auto pintado = [&](qlonglong id, QRgb cor) {
        const QRect r = planner.itemRect(id);
        for (int y = std::max(0, r.top()); y <= std::min(tela.height() - 1, r.bottom()); ++y)
            if ((tela.pixel(r.left() + 6, y) & 0xFFFFFF) == cor) return true;
        return false;
    };
    EXPECT_TRUE(pintado(1001, 0xC0C0C0));
    EXPECT_TRUE(pintado(1003, 0xFFF493));
    // The counter-check: 1001 has no futures line, so finding its colour there would mean that the
    // search matches something else on the card.
    EXPECT_FALSE(pintado(1001, 0xFFF493));

    // a company that does not close forecasts greys nothing
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_fechamento_previsao = 0 WHERE codigo_empresa = 1");
    // The background is decided while loading, so the changed setting shows after this reload.
    // Order 1004 had the grey background before it.
    binding->atualiza(1, 0, kHoje);
    EXPECT_FALSE(planner.item(1004)->background.isValid());
}
