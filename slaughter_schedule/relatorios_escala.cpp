/*
 * Builds the printed slaughter schedule in its forecast and receiving layouts, and the dialog that
 * lets the user pick between the two kinds. The company's configuration turns the chosen kind into
 * one concrete layout, which decides both the SQL dataset and the list of columns. That column
 * list is the shared core: header titles, detail cells and totals are laid out by walking it with
 * the same widths, so they line up. The report reads from an open query it does not own, so the
 * query must be opened first and outlive the report.
 */
#include "relatorios_escala.h"
#include "framework/registro_janelas.h"

#include "framework/core/routines.h"
#include "framework/guard.h"
#include "framework/preview.h"
#include "platform/core/brformat.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

using escala::RelatorioEscala;

// The kind drives three things later on: Texto is ranged left, Inteiro is ranged right and can be
// totalled, Valor is ranged right with two decimals and gets no total.
enum class Tipo { Texto, Inteiro, Valor };

// The member order matters, because the helpers below and the Layout_F counter column fill this
// struct by position.
struct Coluna {
    QString titulo;
    // The detail band recognises a computed column by calculo, the totals by an empty campo, so a
    // computed column must set the first and leave the second empty.
    QString campo;     // empty: computed
    // Acts as a relative weight rather than a final size, since the whole row is scaled to the
    // printable width.
    double largura;    // mm
    Tipo tipo = Tipo::Texto;
    std::function<QString(report::Context &)> calculo = {};
    // Has no effect on a column with calculo, because the detail band tests calculo first.
    bool quebra = false;   // a long text: wraps in its column and the row grows
};

// These shorthands take the dataset field name as Latin-1, which suits plain SQL identifiers;
// titles arrive as QString because they carry accents.
Coluna texto(const QString &t, const char *c, double w) { return {t, QString::fromLatin1(c), w, Tipo::Texto}; }
Coluna longo(const QString &t, const char *c, double w) { return {t, QString::fromLatin1(c), w, Tipo::Texto, {}, true}; }
Coluna inteiro(const QString &t, const char *c, double w) { return {t, QString::fromLatin1(c), w, Tipo::Inteiro}; }
Coluna valor(const QString &t, const char *c, double w) { return {t, QString::fromLatin1(c), w, Tipo::Valor}; }

// Decides both the report title and whether the logo is printed. Any value not listed here, Nenhum
// included, counts as a forecast, so a new receiving layout has to be added to this list.
bool recebimento(RelatorioEscala r) {
    using R = RelatorioEscala;
    return r == R::RelatorioEscalaAbate || r == R::Report1 || r == R::RelEscAbate_LB || r == R::RelEscAbate_LC ||
           r == R::RelEscAbate_LE || r == R::RelatorioEscalaAbate_D || r == R::RelatorioLayout_F;
}

QString tituloDe(RelatorioEscala r) {
    return recebimento(r) ? QStringLiteral("Escala de Abate - Recebimento") : QStringLiteral("Escala de Abate - Previsão");
}

// The receiving observation behind the lot's traceability flag.
Coluna obsRastreado() {
    // The text is worked out per row from five dataset fields, which the LB, LC and LE datasets
    // must therefore supply. A flag is derived from the traced mark, the day's documents, the head
    // count and whether any animal was declassified, and that flag is then combined with the typed
    // observation.
    return {QStringLiteral("Obs. Recebimento"), QString(), 50, Tipo::Texto, [](report::Context &c) {
                const QString flag = escala::flagRastreado(
                    db::variantToInt(c.value(QStringLiteral("LOTE_RASTREADO"))) == 1,
                    db::variantToInt(c.value(QStringLiteral("DOCUMENTOS_DIA"))),
                    db::variantToInt(c.value(QStringLiteral("QUANTIDADE"))),
                    db::variantToInt(c.value(QStringLiteral("DESCLASSIFICADOS"))) > 0);
                return escala::observacaoRastreado(flag, c.text(QStringLiteral("OBSERVACAO_RECEBIMENTO")));
            }};
}

// The order of insertion is the order on the page, so the conditional pushes sit exactly where
// their columns should appear. The counter is used only by RelatorioLayout_F, whose first column
// keeps a shared reference to it.
std::vector<Coluna> colunasDe(RelatorioEscala r, const CabecalhoEscala &cab, std::shared_ptr<qlonglong> contador) {
    using R = RelatorioEscala;
    // Applies only to the layouts that use this variable; the forecasts and LB carry fixed titles
    // for the same field.
    const QString touro = cab.exterior ? QStringLiteral("Toros") : QStringLiteral("Touro");
    std::vector<Coluna> c;
    switch (r) {
    case R::RelEscalaAbate_Prev:
    case R::Report2:
    case R::RelEscalaAbate_PrevC:
    case R::RelEscalaAbate_Prev_D: {
        // Prev and Report2 share the sheep columns and the receiving observation; Report2 differs
        // from Prev only by the added origin column.
        const bool porOrdem = r == R::RelEscalaAbate_Prev || r == R::Report2;
        // LOTES and NUMERO_LOTES are text here, which also keeps them out of the totals row
        // without needing an exclusion there.
        c = {texto(QStringLiteral("Seq."), "LOTES", 10), texto(QStringLiteral("Lotes"), "NUMERO_LOTES", 12),
             longo(QStringLiteral("Pecuarista"), "PECUARISTA", 44), texto(QStringLiteral("Currais"), "CURRAL", 18),
             inteiro(QStringLiteral("Previsto"), "QUANTIDADE_PREVISTA", 14)};
        if (r == R::Report2)
            c.push_back(longo(QStringLiteral("Procedência"), "PROCEDENCIA", 30));
        if (porOrdem || r == R::RelEscalaAbate_Prev_D)
            c.insert(c.end(), {inteiro(QStringLiteral("Touro"), "QTD_TOURO", 10), valor(QStringLiteral("@ Touro"), "VALOR_TOURO", 14)});
        if (porOrdem)
            c.insert(c.end(), {inteiro(QStringLiteral("Ovinos"), "QTD_OVINOS", 10), valor(QStringLiteral("@ Ovinos"), "VALOR_OVINOS", 14)});
        if (r == R::RelEscalaAbate_Prev_D)
            c.insert(c.end(), {inteiro(QStringLiteral("Búfalos"), "QTD_BUFALO", 12), valor(QStringLiteral("@ Búfalos"), "VALOR_BUFALO", 14)});
        c.insert(c.end(), {inteiro(QStringLiteral("Machos"), "QTD_MACHOS", 12), valor(QStringLiteral("@ Machos"), "VALOR_MACHOS", 14),
                           inteiro(QStringLiteral("Fêmeas"), "QTD_FEMEAS", 12), valor(QStringLiteral("@ Fêmeas"), "VALOR_FEMEAS", 14),
                           texto(QStringLiteral("Rastreado"), "RASTREADO", 14), longo(QStringLiteral("Propriedade"), "PROPRIEDADE_RURAL", 30)});
        if (porOrdem)
            c.push_back(longo(QStringLiteral("Obs. Recebimento"), "OBSERVACAO_RECEBIMENTO", 34));
        break;
    }
    case R::RelatorioEscalaAbate:
    case R::Report1:
    case R::RelatorioEscalaAbate_D:
        c = {inteiro(QStringLiteral("Seq."), "SEQUENCIA", 10), inteiro(QStringLiteral("Lote"), "NUMERO_LOTE", 10),
             texto(QStringLiteral("Currais"), "CURRAL", 16), longo(QStringLiteral("Pecuarista"), "PECUARISTA", 38)};
        // The only difference between Report1 and RelatorioEscalaAbate.
        if (r == R::Report1)
            c.push_back(longo(QStringLiteral("Procedência"), "PROCEDENCIA", 30));
        c.insert(c.end(), {inteiro(QStringLiteral("Alocados"), "QUANTIDADE", 14), inteiro(QStringLiteral("Previsto"), "QUANTIDADE_PREVISTA", 14),
                           inteiro(QStringLiteral("Abatidos"), "QUANTIDADE_ABATIDA", 14)});
        if (r != R::RelatorioEscalaAbate_D)
            c.insert(c.end(), {inteiro(QStringLiteral("Abat. Bov."), "QTD_ABATIDA_BOVINOS", 13),
                               inteiro(QStringLiteral("Abat. Ov."), "QTD_ABATIDA_OVINOS", 12)});
        c.push_back(inteiro(touro, "QTD_TOURO", 11));
        // The D layout trades the sheep and calf columns for buffalo ones, just as it drops the
        // cattle and sheep slaughter split above.
        if (r == R::RelatorioEscalaAbate_D)
            c.insert(c.end(), {inteiro(QStringLiteral("Búfalos"), "QTD_BUFALO", 12), inteiro(QStringLiteral("Búfalas"), "QTD_BUFALA", 12)});
        else
            c.insert(c.end(), {inteiro(QStringLiteral("Ovinos"), "QTD_OVINOS", 11), inteiro(QStringLiteral("Vitelos"), "QTD_VITELO", 11)});
        c.insert(c.end(), {inteiro(QStringLiteral("Machos"), "QTD_MACHOS", 12), inteiro(QStringLiteral("Fêmeas"), "QTD_FEMEAS", 12),
                           texto(QStringLiteral("Rastreado"), "RASTREADO", 14), longo(QStringLiteral("Propriedade"), "PROPRIEDADE_RURAL", 30),
                           longo(QStringLiteral("Obs. Recebimento"), "OBSERVACAO_RECEBIMENTO", 34)});
        break;
    case R::RelatorioLayout_F:
        // Numbers heads continuously across lots. With the counter at 1 and a SEQUENCIA_MAXIMA of
        // 20 the row prints 1 and leaves 21; if the next lot's maximum is 35, it prints 21 and
        // leaves 36. Each evaluation moves the counter, so the cell must be evaluated once per row
        // and in row order. The empty field name keeps this integer column out of the totals.
        c = {{QStringLiteral("Nº"), QString(), 10, Tipo::Inteiro,
              [contador](report::Context &ctx) {
                  // the lot's first head; the next lot starts after its last one
                  const qlonglong primeiro = *contador;
                  *contador = db::variantToInt(ctx.value(QStringLiteral("SEQUENCIA_MAXIMA"))) + 1;
                  return QString::number(primeiro);
              }},
             inteiro(QStringLiteral("Seq."), "SEQUENCIA", 10), inteiro(QStringLiteral("Lote"), "NUMERO_LOTE", 10),
             texto(QStringLiteral("Currais"), "CURRAL", 16), longo(QStringLiteral("Pecuarista"), "PECUARISTA", 38),
             texto(QStringLiteral("GTA"), "GTA", 26), texto(QStringLiteral("Estado"), "ESTADO", 22),
             inteiro(QStringLiteral("Cabezas"), "QUANTIDADE", 14), inteiro(touro, "QTD_TOURO", 11),
             inteiro(QStringLiteral("Vaquillas"), "QTD_VAQUILLAS", 14), inteiro(QStringLiteral("Machos"), "QTD_MACHOS", 12),
             inteiro(QStringLiteral("Fêmeas"), "QTD_FEMEAS", 12), longo(QStringLiteral("Observación"), "OBSERVACAO_RECEBIMENTO", 40)};
        break;
    case R::RelEscAbate_LB:
        c = {inteiro(QStringLiteral("Seq."), "SEQUENCIA", 10), inteiro(QStringLiteral("Lote"), "NUMERO_LOTE", 10),
             texto(QStringLiteral("Currais"), "CURRAL", 16), longo(QStringLiteral("Pecuarista"), "PECUARISTA", 34),
             inteiro(QStringLiteral("Machos"), "QTD_MACHOS", 12), inteiro(QStringLiteral("Touros"), "QTD_TOURO", 12),
             inteiro(QStringLiteral("Fêmeas"), "QTD_FEMEAS", 12), inteiro(QStringLiteral("Búfalos"), "QTD_BUFALO", 12),
             inteiro(QStringLiteral("Búfalas"), "QTD_BUFALA", 12), inteiro(QStringLiteral("Em. Machos"), "EMERG_MACHOS", 15),
             inteiro(QStringLiteral("Em. Touros"), "EMERG_TOURO", 15), inteiro(QStringLiteral("Em. Fêmeas"), "EMERG_FEMEAS", 15),
             inteiro(QStringLiteral("Em. Búfalos"), "EMERG_BUFALO", 15), inteiro(QStringLiteral("Em. Búfalas"), "EMERG_BUFALA", 15),
             texto(QStringLiteral("Rastreado"), "RASTREADO", 14),
             obsRastreado()};
        break;
    case R::RelEscAbate_LC:
    case R::RelEscAbate_LE:
        // LC and LE get identical columns, so any difference in what they print has to come from
        // their data.
        c = {inteiro(QStringLiteral("Seq."), "SEQUENCIA", 10), inteiro(QStringLiteral("Lote"), "NUMERO_LOTE", 10),
             texto(QStringLiteral("Currais"), "CURRAL", 16), longo(QStringLiteral("Pecuarista"), "PECUARISTA", 38),
             texto(QStringLiteral("GTA"), "GTA", 26), texto(QStringLiteral("Linha"), "LINHA_PRODUCAO", 24),
             inteiro(QStringLiteral("Machos"), "QTD_MACHOS", 12), inteiro(QStringLiteral("Fêmeas"), "QTD_FEMEAS", 12),
             inteiro(QStringLiteral("Emerg. Machos"), "EMERG_MACHOS", 16), inteiro(QStringLiteral("Emerg. Fêmeas"), "EMERG_FEMEAS", 16),
             valor(QStringLiteral("Peso Balanção"), "PESO_LIQUIDO_BALANCAO", 20), obsRastreado()};
        break;
    // Leaves the list empty; the width calculation in montaRelatorioEscala allows for that.
    case R::Nenhum:
        break;
    }
    return c;
}

} // namespace

// Expects dados to be open already and keeps only the pointer, so the caller must keep the query
// alive until the report has been laid out or previewed.
std::unique_ptr<report::Report> montaRelatorioEscala(RelatorioEscala r, db::Query *dados, const CabecalhoEscala &cab) {
    auto rel = std::make_unique<report::Report>();
    rel->title = tituloDe(r);
    rel->orientation = QPageLayout::Landscape;
    rel->data = dados;
    // Shared ownership is needed because the lambdas that use the counter live inside the returned
    // report, after this function's locals are gone.
    auto contador = std::make_shared<qlonglong>(1);
    const std::vector<Coluna> colunas = colunasDe(r, cab, contador);
    // every column fits the page's width, in the widths' proportions
    double total = 0;
    for (const Coluna &c : colunas) total += c.largura;
    // The PrevC widths add up to 194, so a printable width of 291 mm would give a factor of 1.5
    // and turn a 10 mm column into 15 mm. With no columns the factor stays 1, which avoids
    // dividing by zero.
    const double escala = total > 0 ? rel->printableWidthMm() / total : 1;
    const double fonte = 6.5;
    // a column's text keeps clear of its neighbours': a number ranged right
    // never runs into the text ranged left beside it
    const double folga = 0.8;
    // Only the cell is narrowed by the gap on both sides; callers still advance x by the full
    // scaled width. A 15 mm column thus gets a 13.4 mm cell.
    auto celula = [&](double x, double y, const Coluna &c, double h) {
        return QRectF(x + folga, y, c.largura * escala - 2 * folga, h);
    };

    // title: logo (receiving layouts), title, company header of the LB/LC/LE layouts, user, date
    // the page header: logo, title, company (LB/LC/LE), date and user, then the column titles
    report::Band &t = rel->pageHeader;
    // The height holds fixed rows: title from 0, company lines from 7.5, date from 16, column
    // titles from 22 and the rule at 27.5. Making one row taller means moving those below it.
    t.height = 28;
    double xTitulo = 0;
    // Without a logo the title block starts at the left margin; with one it moves to 34 mm, 4 mm
    // clear of the 30 mm image.
    if (recebimento(r) && !cab.logo.isNull()) {
        t.add(report::image(QRectF(0, 0, 30, 16), cab.logo));
        xTitulo = 34;
    }
    t.add(report::text(QRectF(xTitulo, 0, 150, 7), rel->title)).size(12).setBold();
    // These are dataset fields rather than values from cab, so the queries behind LB, LC and LE
    // must return them.
    if (r == RelatorioEscala::RelEscAbate_LB || r == RelatorioEscala::RelEscAbate_LC || r == RelatorioEscala::RelEscAbate_LE) {
        t.add(report::field(QRectF(xTitulo, 7.5, 120, 4), QStringLiteral("EMPRESA_ESCALA"))).size(8);
        t.add(report::field(QRectF(xTitulo + 122, 7.5, 30, 4), QStringLiteral("SIF"))).size(8);
        t.add(report::field(QRectF(xTitulo, 11.5, 120, 4), QStringLiteral("ENDERECO_EMPRESA"))).size(8);
        t.add(report::field(QRectF(xTitulo + 122, 11.5, 60, 4), QStringLiteral("CIDADE_EMPRESA"))).size(8);
    }
    const QString rotuloData = r == RelatorioEscala::RelatorioLayout_F ? QStringLiteral("Fecha Faena: ") : QStringLiteral("Data Abate: ");
    t.add(report::text(QRectF(xTitulo, 16, 80, 5), rotuloData + cab.dataTexto)).size(9).setBold();
    t.add(report::text(QRectF(rel->printableWidthMm() - 80, 0, 80, 5), QStringLiteral("Usuário: ") + cab.usuario)).size(8).right();
    // Starts the head numbering again whenever page 1 is printed, so laying out the same report a
    // second time does not continue from the last lot. Later pages leave the counter alone,
    // letting the numbering run across page breaks.
    t.beforePrint = [contador](report::Context &ctx) {
        if (ctx.page() == 1) *contador = 1;
    };
    double x = 0;
    for (const Coluna &c : colunas) {
        auto &e = t.add(report::text(celula(x, 22, c, 5), c.titulo)).size(fonte).setBold();
        // Ranges the title right as well, so it stands over the figures of its column.
        if (c.tipo != Tipo::Texto) e.right();
        x += c.largura * escala;
    }
    t.add(report::hline(0, rel->printableWidthMm(), 27.5));

    report::Band &d = rel->detail;
    d.height = 5;
    x = 0;
    // Repeats the header's walk with the same starting x and the same step; changing one without
    // the other would shift values away from their titles.
    for (const Coluna &c : colunas) {
        const QRectF rc = celula(x, 0, c, 4.5);
        report::Element e = c.calculo ? report::computed(rc, c.calculo)
                            : c.quebra ? report::memo(rc.adjusted(0, 0.9, 0, 0), c.campo)   // first line level with the row
                                       : report::field(rc, c.campo);
        e.size(fonte);
        if (c.tipo == Tipo::Inteiro) e.integer().right();
        if (c.tipo == Tipo::Valor) e.number(2).right();
        d.add(e);
        x += c.largura * escala;
    }
    // the lot's observations, a sub-report under its row only when it has any
    auto observacoes = std::make_shared<report::Report>();
    observacoes->orientation = rel->orientation;
    observacoes->addPipeline(QStringLiteral("ESCALA"), dados);
    observacoes->titleBand.height = 4.5;
    observacoes->titleBand.add(report::memo(QRectF(10, 0, rel->printableWidthMm() - 10, 4), QStringLiteral("ESCALA.OBSERVACOES")))
        .size(fonte)
        .setItalic();
    d.subReports.push_back({observacoes, {}, [](report::Context &ctx) {
                                return !db::isNullValue(ctx.value(QStringLiteral("OBSERVACOES")));
                            }});

    report::Band &s = rel->summary;
    s.height = 7;
    s.add(report::hline(0, rel->printableWidthMm(), 0.5));
    // The label takes the first 30 mm, which is free because each layout opens with sequence, lot
    // or other columns that get no total.
    s.add(report::text(QRectF(0, 1, 30, 5), QStringLiteral("Totais"))).size(fonte).setBold();
    x = 0;
    for (const Coluna &c : colunas) {
        // Sums head counts only. Sequence and lot numbers are integers too, but adding them up
        // means nothing, so they are excluded by name; any new integer column that identifies
        // rather than counts needs the same exclusion. Prices and the scale weight are Valor and
        // are skipped.
        if (c.tipo == Tipo::Inteiro && !c.campo.isEmpty() && c.campo != QLatin1String("SEQUENCIA") &&
            c.campo != QLatin1String("NUMERO_LOTE"))
            s.add(report::sum(celula(x, 1, c, 5), c.campo)).size(fonte).setBold().integer().right();
        x += c.largura * escala;
    }
    rel->pageFooter.height = 5;
    rel->pageFooter.add(report::text(QRectF(rel->printableWidthMm() - 40, 0, 40, 4), QStringLiteral("Página {page}")))
        .size(7)
        .right();
    return rel;
}

namespace {

// Collects what the header needs beyond the lot rows, with two extra queries each time a report is
// built.
CabecalhoEscala cabecalho(db::Database &d, const escala::Selecao &s) {
    CabecalhoEscala c;
    c.dataTexto = br::formatDate(s.data);
    c.usuario = db::variantToString(d.scalar(QStringLiteral("SELECT valto.usuario()")));
    // loaded once for the report; a failure leaves the report without it
    if (auto logo = LogotipoEmpresa()) c.logo = *logo;
    // max() yields one row even from an empty table, and coalesce turns a missing code into 55, so
    // an unconfigured system is treated as not foreign and keeps the title "Touro".
    c.exterior = db::variantToInt(d.scalar(QStringLiteral("SELECT coalesce(max(codigo_pais_empresa), 55)"
                                                          " FROM valto.config_valto"))) != 55;
    return c;
}

} // namespace

// Produces the laid-out document without any window. The query is local, so layout() has to run
// here, while it is still open.
report::Document documentoEscala(db::Database &d, const escala::Selecao &s, RelatorioEscala r) {
    db::Query q(&d);
    q.setSql(escala::sqlDataset(escala::datasetDoRelatorio(r)));
    for (const db::Param &p : escala::parametrosEscala(s)) q.paramByName(p.name()).setValue(p.value());
    q.open();
    auto rel = montaRelatorioEscala(r, &q, cabecalho(d, s));
    return rel->layout();
}

// Both settings are fetched as scalar subqueries of a single SELECT, so one row comes back even
// when a table is empty and the missing value is just NULL. An empresa of 0 becomes NULL and falls
// back to valto.pkg_valto__get_empresa(), while 7 is used as given. The parameters table must hold
// at most one row per company, since PostgreSQL rejects a scalar subquery that returns more.
RelatorioEscala relatorioDaEmpresa(db::Database &d, qlonglong empresa, escala::TipoEscala tipo) {
    db::Result r = d.exec(QStringLiteral("SELECT (SELECT max(layout_escala_abate) FROM valto.config_valto),\n"
                                         "       (SELECT imprime_procedencia FROM valto_pec.parametros\n"
                                         "         WHERE codigo_empresa = coalesce(nullif(:EMPRESA::numeric, 0),"
                                         " valto.pkg_valto__get_empresa()))"),
                          {{QStringLiteral("EMPRESA"), empresa}});
    return escala::escolheRelatorio(db::variantToString(r.value(0, 0)), tipo, db::variantToInt(r.value(0, 1)) == 1);
}

TF_SelTipoEscalaAbate::TF_SelTipoEscalaAbate(db::Database &d, const escala::Selecao &s, QWidget *parent)
    : TFilter5(parent), db_(d), sel_(s) {
    setObjectName(QStringLiteral("TF_SelTipoEscalaAbate"));
    setWindowTitle(QStringLiteral("Relatório de Escala de Abate"));
    // Relies on TFilter5 having already installed a QVBoxLayout; the static_cast does not check
    // it.
    auto *v = static_cast<QVBoxLayout *>(layout());
    Label1 = new QLabel(QStringLiteral("Selecione o tipo de relatório:"), this);
    RBtn_Previsao = new QRadioButton(QStringLiteral("Previsão"), this);
    RBtn_Previsao->setObjectName(QStringLiteral("RBtn_Previsao"));
    RBtn_Recebimento = new QRadioButton(QStringLiteral("Recebimento"), this);
    RBtn_Recebimento->setObjectName(QStringLiteral("RBtn_Recebimento"));
    // Receiving is the default. The two buttons share a parent, so Qt makes them exclusive and
    // testing RBtn_Previsao alone is enough in the OK handler.
    RBtn_Recebimento->setChecked(true);
    // Inserting at positions 0 to 2 puts the choice above whatever the base class has already
    // placed in the layout.
    v->insertWidget(0, Label1);
    v->insertWidget(1, RBtn_Previsao);
    v->insertWidget(2, RBtn_Recebimento);
    connect(B_OK, &QPushButton::clicked, this, guarded([this](auto &&...) { B_OKClick(); }));
}

// Resolves the layout at the moment of the click, from the selected kind and the company's
// settings, then previews it.
void TF_SelTipoEscalaAbate::B_OKClick() {
    const RelatorioEscala r = relatorioDaEmpresa(
        db_, sel_.empresa, RBtn_Previsao->isChecked() ? escala::TipoEscala::Previsao : escala::TipoEscala::Recebimento);
    // No layout applies, so nothing is queried and no preview opens.
    if (r == RelatorioEscala::Nenhum)
        return;
    // Follows the same steps as documentoEscala but keeps the report itself, because the preview
    // takes a report and not a finished document. The query is declared before the report and the
    // viewer, so it is destroyed after both.
    db::Query q(&db_);
    q.setSql(escala::sqlDataset(escala::datasetDoRelatorio(r)));
    for (const db::Param &p : escala::parametrosEscala(sel_)) q.paramByName(p.name()).setValue(p.value());
    q.open();
    auto rel = montaRelatorioEscala(r, &q, cabecalho(db_, sel_));
    // Parented to the dialog's own parent, so the preview window does not belong to this dialog.
    TF_Preview viewer(parentWidget());
    viewer.Execute(*rel);
}

// The result of exec() is not needed, since the preview is opened from the OK handler while the
// dialog runs.
void imprimeEscala(db::Database &d, const escala::Selecao &s, QWidget *parent) {
    TF_SelTipoEscalaAbate f(d, s, parent);
    f.exec();
}

VALTO_REGISTRA_JANELA(TF_SelTipoEscalaAbate);

} // namespace valto::ui
