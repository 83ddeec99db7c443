/*
 * Builds the slaughter weighing list of one lot as a landscape band report and previews it or lays
 * it out as a document. The form owns four queries that share the lot id. They must be opened for
 * a lot before the layout runs, because the report reads them by pointer at that time. The report
 * itself is assembled once, on first use, and kept, so a later lot reopens the queries and reuses
 * the same bands. The animals feed the main detail band, while the other three queries feed
 * sub-reports hung on its summary band.
 */
#include "romaneio_abate.h"
#include "framework/registro_janelas.h"

#include "framework/core/routines.h"
#include "framework/preview.h"
#include "platform/core/brformat.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/partes_ordem.h"
#include "slaughter_schedule/core/romaneio_abate.h"

namespace valto::ui {

namespace {

// One table column: its caption, the dataset field under it, a relative width and the number
// format.
struct Coluna {
    QString titulo;
    QString campo;
    // A share of the row, not millimetres: colunas() stretches the shares so that together they
    // fill the printable width.
    double largura;
    int decimais; // -1 text, 0 integer
};

// A band of column titles and one of fields, over the width given.
void colunas(report::Report &r, report::Band &titulos, double yTitulos, const std::vector<Coluna> &cols, double fonte) {
    double total = 0;
    for (const Coluna &c : cols) total += c.largura;
    // The animal list's shares add up to 184, so on a printable width of 276 mm the factor would
    // be 1.5 and the "Seq." share of 10 would become 15 mm. Changing one share therefore moves
    // every column of that table.
    const double escala = r.printableWidthMm() / total;
    double x = 0;
    r.detail.height = 4.5;
    for (const Coluna &c : cols) {
        const double w = c.largura * escala;
        // a blank each side: a number ranged right never touches the text beside it
        auto &t = titulos.add(report::text(QRectF(x + 0.8, yTitulos, w - 1.6, 4), c.titulo)).size(fonte).setBold();
        auto &f = r.detail.add(report::field(QRectF(x + 0.8, 0, w - 1.6, 4), c.campo)).size(fonte);
        // Caption and value are ranged right together so that they stay aligned; -1 skips this and
        // leaves both as text on the left.
        if (c.decimais >= 0) {
            t.right();
            f.right();
            if (c.decimais == 0) f.integer(); else f.number(c.decimais);
        }
        x += w;
    }
    // The rule sits 4.3 mm below the top of the captions, so the title band must reach past that:
    // captions at 6 put it at 10.3 in the 11 mm bands of the sub-reports.
    titulos.add(report::hline(0, r.printableWidthMm(), yTitulos + 4.3));
}

// An empty landscape report over the query, which it only points to. The orientation matches the
// main report, so colunas() scales to the same kind of page.
std::shared_ptr<report::Report> subRelatorio(db::Query *q) {
    auto r = std::make_shared<report::Report>();
    r->orientation = QPageLayout::Landscape;
    r->data = q;
    return r;
}

} // namespace

TF_OrdemCompraDetalheRomaneioAbate::TF_OrdemCompraDetalheRomaneioAbate(db::Database &d, QWidget *parent)
    : TF_Print_Form5(parent), db_(d) {
    setObjectName(QStringLiteral("TF_OrdemCompraDetalheRomaneioAbate"));
    setWindowTitle(QStringLiteral("Romaneio Abate"));
    auto cria = [&](const char *nome, const QString &sql) {
        // Parented to the form, which deletes the query; the reports merely borrow it.
        auto *q = new db::Query(&d, this);
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(sql);
        return q;
    };
    // All four statements must take ID_LOTE_ABATE, and the negotiation also ALIQUOTA_FUNRURAL,
    // since abre() binds them by name.
    QRelatorio = cria("QRelatorio", escala::sqlRomaneioAnimais());
    Q_ResumoAbate = cria("Q_ResumoAbate", escala::sqlRomaneioResumo());
    Q_Negociacao = cria("Q_Negociacao", escala::sqlRomaneioNegociacao());
    Q_Ocorrencias = cria("Q_Ocorrencias", escala::sqlRomaneioOcorrencias());
}

// The cached report is a member and goes before the QObject base deletes its child queries, so it
// does not outlive the datasets it points to.
TF_OrdemCompraDetalheRomaneioAbate::~TF_OrdemCompraDetalheRomaneioAbate() = default;

// Loads a lot into the four queries; it can be called again for another lot, as each query is
// closed before it is bound and reopened.
void TF_OrdemCompraDetalheRomaneioAbate::abre(qlonglong idLote) {
    // Funrural at the rancher's rate in force; the order row stores none
    const QVariant ordem = db_.scalar(
        QStringLiteral("SELECT id_ordem_compra_gado FROM VALTO_PEC.LOTE_ABATE WHERE id_lote_abate = :id_lote_abate"),
        db::Params{{QStringLiteral("id_lote_abate"), idLote}});
    // A lot that has no order, or an id that finds no lot, gets a zero rate instead of a lookup
    // with a null order.
    const Decimal aliquota = db::isNullValue(ordem) ? Decimal() : ordens::aliquotaFunruralOrdem(db_, ordem);
    // Has to be bound before the loop below, which opens the negotiation along with the others.
    Q_Negociacao->paramByName(QStringLiteral("ALIQUOTA_FUNRURAL")).setValue(QVariant::fromValue(aliquota));
    for (db::Query *q : {QRelatorio, Q_ResumoAbate, Q_Negociacao, Q_Ocorrencias}) {
        q->close();
        q->paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(idLote);
        q->open();
    }
}

// Returns the cached report, building it on the first call. Whatever is read while building, such
// as the logo and the user name, stays as it was then; fields and closures are read again at each
// layout.
report::Report &TF_OrdemCompraDetalheRomaneioAbate::relatorio() {
    if (relatorio_) return *relatorio_;
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Romaneio de Abate");
    r->orientation = QPageLayout::Landscape;
    r->data = QRelatorio;
    const double fonte = 6.5;
    const double largura = r->printableWidthMm();

    // title: logo, the lot and its parties
    report::Band &t = r->titleBand;
    t.height = 34;
    if (auto logo = LogotipoEmpresa()) t.add(report::image(QRectF(0, 0, 30, 16), *logo));
    t.add(report::text(QRectF(34, 0, 120, 7), r->title)).size(12).setBold();
    struct Rotulo { const char *rotulo; const char *campo; double x, y, w; };
    // Each value starts 25 mm after its label's x, so a row must leave room for both: the order
    // number begins at 59 and ends at 89, before the date label at 100.
    for (const Rotulo &l : {Rotulo{"Ordem de Compra:", "ID_ORDEM_COMPRA_GADO", 34, 8, 30}, Rotulo{"Data Abate:", "DATA", 100, 8, 30},
                            Rotulo{"Sequência:", "SEQUENCIA", 160, 8, 20}, Rotulo{"Lote:", "NUMERO_LOTE", 210, 8, 20},
                            Rotulo{"Fornecedor:", "FORNECEDOR", 34, 13, 90}, Rotulo{"Assessor:", "ASSESSOR", 160, 13, 90},
                            Rotulo{"Procedência:", "PROCEDENCIA", 34, 18, 90}, Rotulo{"Notas Fiscais:", "NOTAS_FISCAIS", 160, 18, 90},
                            Rotulo{"GTA:", "GTA", 34, 23, 90}}) {
        t.add(report::text(QRectF(l.x, l.y, 24, 4.5), QString::fromUtf8(l.rotulo))).size(7).setBold();
        auto &f = t.add(report::field(QRectF(l.x + 25, l.y, l.w, 4.5), QString::fromLatin1(l.campo))).size(7);
        if (QLatin1String(l.campo) == QLatin1String("DATA")) f.date();
    }
    t.add(report::text(QRectF(largura - 80, 0, 80, 5), QStringLiteral("Usuário: ") + UsuarioBanco())).size(7).right();

    // the column titles close the title band and head every later page
    report::Band &h = r->pageHeader;
    h.height = 6;
    h.printWhen = [](report::Context &c) { return c.page() > 1; };
    // Room for the column titles placed at 34, whose rule falls at 38.3.
    t.height = 40;
    const std::vector<Coluna> animais = {
            {QStringLiteral("Seq."), QStringLiteral("SEQUENCIA_ABATE"), 10, 0}, {QStringLiteral("Sexo"), QStringLiteral("SEXO"), 12, -1},
             {QStringLiteral("Idade"), QStringLiteral("IDADE"), 22, -1}, {QStringLiteral("Tipificação"), QStringLiteral("TIPIFICACAO"), 26, -1},
             {QStringLiteral("Qualidade"), QStringLiteral("QUALIDADE"), 26, -1},
             {QStringLiteral("Classificação"), QStringLiteral("CLASSIFICACAO"), 28, -1},
             {QStringLiteral("Destino"), QStringLiteral("DESTINO"), 14, -1}, {QStringLiteral("Ocorrência"), QStringLiteral("OCORRENCIA"), 14, -1},
             {QStringLiteral("Câmara Fria"), QStringLiteral("CAMARA_FRIA"), 16, -1},
             {QStringLiteral("Peso Carcaça"), QStringLiteral("PESO_CARCACA"), 16, 2}};
    // Called for the captions in the page header; the detail fields it also adds are dropped on
    // the next line.
    colunas(*r, h, 0, animais, fonte);
    // Without this the second call would print each animal's values twice in the same place. The
    // detail height set by the first call is kept.
    r->detail.elements.clear(); // the same fields again below: one set is enough
    colunas(*r, t, 34, animais, fonte);

    // the lot's weights, yields and averages, then the three summaries
    report::Band &s = r->summary;
    s.height = 32;
    s.add(report::hline(0, largura, 0.5));
    struct Valor { const char *rotulo; const char *campo; double x, y; bool percentual; };
    // Three blocks starting at 0, 90 and 180 mm; a value ends 65 mm from its block's start, clear
    // of the next one.
    for (const Valor &v : {Valor{"Peso Fazenda Bruto:", "PESO_FAZENDA", 0, 2, false}, Valor{"Peso Fazenda Líquido:", "PESO_FAZENDA_LIQUIDO", 0, 7, false},
                           Valor{"Peso Balança Bruto:", "PESO_BRUTO_BALANCA", 0, 12, false}, Valor{"Peso Balança Líquido:", "PESO_LIQUIDO_BALANCA", 0, 17, false},
                           Valor{"Quebra:", "QUEBRA", 0, 22, false}, Valor{"Cabeças:", "CABECAS", 90, 2, false},
                           Valor{"Total Carcaças:", "PESO_CARCACAS", 90, 7, false}, Valor{"Peso Graxaria:", "PESO_GRAXARIA", 90, 12, false},
                           Valor{"Rendimento Indústria:", "RENDIMENTO_INDUSTRIA", 90, 17, true},
                           Valor{"Rendimento Fazenda:", "RENDIMENTO_FAZENDA", 90, 22, true}, Valor{"Média Fazenda:", "MEDIA_FAZENDA", 180, 2, false},
                           Valor{"Média Indústria:", "MEDIA_INDUSTRIA", 180, 7, false}, Valor{"Média Carcaça:", "MEDIA_CARCACA", 180, 12, false},
                           Valor{"Média Quebra:", "MEDIA_QUEBRA", 180, 17, false}, Valor{"Quebra %:", "PERCENTUAL_QUEBRA", 180, 22, true}}) {
        s.add(report::text(QRectF(v.x, v.y, 34, 4.5), QString::fromUtf8(v.rotulo))).size(7).setBold();
        const QString campo = QString::fromLatin1(v.campo);
        if (campo == QLatin1String("CABECAS"))
            s.add(report::field(QRectF(v.x + 35, v.y, 30, 4.5), campo)).size(7).integer().right();
        else if (v.percentual)
            s.add(report::computed(QRectF(v.x + 35, v.y, 30, 4.5), [campo](report::Context &c) {
                 // A null percentage prints blank instead of as zero. The value is already in
                 // percent: 52.5 gets two decimals and the sign, with no multiplication. The field
                 // name is captured by value because the closure runs after this loop has ended.
                 const QVariant x = c.value(campo);
                 return db::isNullValue(x) ? QString() : br::formatNumber(db::variantToDouble(x), 2) + QStringLiteral("%");
             })).size(7).right();
        else
            s.add(report::field(QRectF(v.x + 35, v.y, 30, 4.5), campo)).size(7).number(2).right();
    }

    auto resumo = subRelatorio(Q_ResumoAbate);
    resumo->titleBand.height = 11;
    resumo->titleBand.add(report::text(QRectF(0, 1, 100, 5), QStringLiteral("Resumo do Abate (Peso Carcaça)"))).size(8).setBold();
    // The captions start at 6 to stay clear of the heading, which takes 1 to 6.
    colunas(*resumo, resumo->titleBand, 6,
            {{QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 30, -1}, {QStringLiteral("Idade"), QStringLiteral("IDADE"), 24, -1},
             {QStringLiteral("Qualidade"), QStringLiteral("QUALIDADE"), 28, -1},
             {QStringLiteral("Classificação"), QStringLiteral("CLASSIFICACAO"), 30, -1},
             {QStringLiteral("Destino"), QStringLiteral("DESTINO"), 16, -1}, {QStringLiteral("Cabeças"), QStringLiteral("CABECAS"), 14, 0},
             {QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 18, 2}},
            fonte);
    // The summary band shares ownership, so the sub-report lives on after this method's local
    // pointer is gone.
    s.subReports.push_back({resumo, {}, {}});

    auto negociacao = subRelatorio(Q_Negociacao);
    negociacao->titleBand.height = 11;
    // The heading comes from the data, unlike the fixed headings of the other two sub-reports.
    negociacao->titleBand.add(report::field(QRectF(0, 1, 120, 5), QStringLiteral("DESCRICAO_NEGOCIACAO"))).size(8).setBold();
    colunas(*negociacao, negociacao->titleBand, 6,
            {{QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 24, -1}, {QStringLiteral("Destino"), QStringLiteral("DESTINO"), 14, -1},
             {QStringLiteral("Unid."), QStringLiteral("UNIDADE_COMPRA"), 10, -1}, {QStringLiteral("Cabeças"), QStringLiteral("CABECAS"), 12, 0},
             {QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 16, 2}, {QStringLiteral("Desc. Peso"), QStringLiteral("DESCONTO_PESO"), 16, 2},
             {QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 16, 2}, {QString(), QStringLiteral("VALOR_UNITARIO"), 16, 2},
             {QStringLiteral("Valor Bruto"), QStringLiteral("VALOR_BRUTO"), 18, 2}, {QStringLiteral("Funrural"), QStringLiteral("VALOR_FUNRURAL"), 16, 2},
             {QStringLiteral("Fundesa"), QStringLiteral("VALOR_FUNDESA"), 16, 2}, {QStringLiteral("Valor Líquido"), QStringLiteral("VALOR_LIQUIDO"), 18, 2}},
            fonte);
    // the unit-price caption names the purchase unit
    for (report::Element &e : negociacao->titleBand.elements)
        if (e.kind == report::Element::Text && e.text.isEmpty()) {
            // The empty caption in the column list marks the unit price; another column left
            // without a caption would be turned into this one too. Changing the element in place
            // keeps the position, font and right alignment colunas() gave it.
            e.kind = report::Element::Computed;
            e.compute = [](report::Context &c) { return QStringLiteral("Valor (") + c.text(QStringLiteral("UNIDADE_COMPRA")) + QStringLiteral(")"); };
        }
    negociacao->summary.height = 9;
    negociacao->summary.add(report::computed(QRectF(0, 1, 120, 4), [](report::Context &c) {
        // Read back from the dataset, so the negotiation query must return the bound rate as a
        // column. It is in percent, as 1.5 for 1.5%.
        return QStringLiteral("Funrural: ") + br::formatNumber(db::variantToDouble(c.value(QStringLiteral("ALIQUOTA_FUNRURAL"))), 2) +
               QStringLiteral("%");
    })).size(7);
    negociacao->summary.add(report::computed(QRectF(0, 5, 120, 4), [](report::Context &c) {
        return QStringLiteral("Fundesa por cabeça: R$ ") +
               br::formatNumber(db::variantToDouble(c.value(QStringLiteral("VALOR_FUNDESA_CABECA"))), 2);
    })).size(7);
    // Tested at layout time, not here, so the cached report follows whichever lot is open. With no
    // negotiation rows neither the rates nor, through the copy below, the headings are printed.
    negociacao->summary.printWhen = [q = Q_Negociacao](report::Context &) { return !q->isEmpty(); };
    negociacao->titleBand.printWhen = negociacao->summary.printWhen;
    s.subReports.push_back({negociacao, {}, {}});

    auto ocorrencias = subRelatorio(Q_Ocorrencias);
    ocorrencias->titleBand.height = 11;
    ocorrencias->titleBand.add(report::text(QRectF(0, 1, 100, 5), QStringLiteral("Ocorrências de Qualidade"))).size(8).setBold();
    colunas(*ocorrencias, ocorrencias->titleBand, 6,
            {{QStringLiteral("Seq. Abate"), QStringLiteral("SEQUENCIA_ABATE"), 14, 0}, {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 24, -1},
             {QStringLiteral("Ocorrência"), QStringLiteral("TIPO_OCORRENCIA"), 40, -1}, {QStringLiteral("Código"), QStringLiteral("CODIGO_OCORRENCIA"), 16, -1},
             {QStringLiteral("Desconto (kg)"), QStringLiteral("DESCONTO_QUILOS"), 18, 2}},
            fonte);
    // This sub-report has no summary band, so hiding the title band is enough to leave nothing of
    // it for a lot without occurrences.
    ocorrencias->titleBand.printWhen = [q = Q_Ocorrencias](report::Context &) { return !q->isEmpty(); };
    s.subReports.push_back({ocorrencias, {}, {}});

    r->pageFooter.height = 5;
    r->pageFooter.add(report::text(QRectF(largura - 40, 0, 40, 4), QStringLiteral("Página {page}"))).size(7).right();
    // Stored only when complete: if building throws, the cache stays empty and the next call
    // starts afresh.
    relatorio_ = std::move(r);
    return *relatorio_;
}

report::Document TF_OrdemCompraDetalheRomaneioAbate::documento(qlonglong idLote) {
    // Must come before the layout, which takes its rows from the open queries.
    abre(idLote);
    return relatorio().layout();
}

void TF_OrdemCompraDetalheRomaneioAbate::visualizarRomaneio(double id_lote_abate) {
    // The id arrives as a double and is cut to an integer; whole numbers up to 2^53 survive this
    // exactly.
    abre(qlonglong(id_lote_abate));
    TF_Preview viewer(this);
    viewer.Execute(relatorio());
}

void visualizarRomaneioAbate(db::Database &d, qlonglong idLote, QWidget *parent) {
    // The form lives only for this call, and its queries and report go with it on return.
    TF_OrdemCompraDetalheRomaneioAbate f(d, parent);
    f.visualizarRomaneio(double(idLote));
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraDetalheRomaneioAbate);

} // namespace valto::ui
