/*
 * Builds a banded report for one slaughter lot and lays it out as a document. The fixed SQL pieces
 * at the top are joined into eight queries in the constructor, and the report later refers to
 * those same query objects by pointer. Control runs from documento to abre, which binds the lot
 * and opens the master and lot-wide queries, and then to relatorio, which assembles the bands on
 * its first call and returns the stored report after that. The three per-species queries stay
 * closed in abre, because their sub-reports carry the parameter links that tie them to the species
 * row. Data must be opened before the layout step, since the bands hold field names and callbacks,
 * not values.
 */
#include "romaneio_layout_m.h"

#include "framework/core/routines.h"
#include "platform/core/brformat.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

namespace valto::romaneio {

namespace {

// Decodes as UTF-8 because captions such as "Espécie" and "Média" hold accented characters.
// Dataset names in this code are plain ASCII, so some places use fromLatin1 for them instead.
QString S(const char *s) { return QString::fromUtf8(s); }

// One row per species of the lot's weighings with the lot's header; the head
// range is the lot's first and last weighing.
const char *kLayoutM =
    "SELECT t.id_especie_gado, e.descricao AS especie, t.cabecas, t.total_kg, round(t.total_kg / 15, 2) AS total_arrobas,\n"
    "       round(t.total_kg / t.cabecas, 2) AS media_kg, round(t.total_kg / t.cabecas / 15, 2) AS media_arroba,\n"
    "       t.maior_carcaca, min(t.primeira) OVER () AS primeira_cabeca, max(t.ultima) OVER () AS ultima_cabeca,\n"
    "       sum(t.cabecas) OVER () AS quantidade, h.*\n"
    "  FROM (SELECT c.id_especie_gado, count(*) AS cabecas,\n"
    "               sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS total_kg,\n"
    "               max(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS maior_carcaca,\n"
    "               min(c.id_carcaca_pesagem) AS primeira, max(c.id_carcaca_pesagem) AS ultima\n"
    "          FROM valto_pec.carcaca_pesagem c /*PRG# 3362*/\n"
    "         WHERE c.id_lote_abate = :ID_LOTE_ABATE\n"
    "         GROUP BY c.id_especie_gado) t\n"
    "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = t.id_especie_gado\n"
    " CROSS JOIN (\n"
    "  SELECT l.id_lote_abate, l.numero_lote, l.id_ordem_compra_gado, coalesce(l.data_inicio, l.data_abate) AS data_inicio,\n"
    "         ep.nome AS pecuarista, p.descricao AS propriedade, ci.descricao AS cidade, ci.uf,\n"
    "         d.sigla || ' - ' || d.descricao AS destino, o.observacao,\n"
    "         (SELECT string_agg(DISTINCT es.descricao, ', ') FROM valto_pec.carcaca_pesagem c2\n"
    "            JOIN valto_pec.especie_gado es ON es.id_especie_gado = c2.id_especie_gado\n"
    "           WHERE c2.id_lote_abate = l.id_lote_abate) AS especies\n"
    "    FROM valto_pec.lote_abate l\n"
    "    JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
    "    LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "    LEFT JOIN valto_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural\n"
    "    LEFT JOIN valto_fin.cep ce ON ce.cep = p.cep\n"
    "    LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = ce.codigo_cidade\n"
    "    LEFT JOIN valto_pec.destino_abate d ON d.id_destino_abate = coalesce(l.id_destino_abate, o.id_destino_abate)\n"
    "   WHERE l.id_lote_abate = :ID_LOTE_ABATE) h\n"
    " ORDER BY t.id_especie_gado";

// Per species of the weighings in the head range: total, heads and means.
const char *kTotalGeral =
    "SELECT c.id_especie_gado, e.descricao AS especie, count(*) AS cabecas,\n"
    "       sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS total_kg,\n"
    "       round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / 15, 2) AS total_arrobas,\n"
    "       round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / count(*), 2) AS media_kg,\n"
    "       round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / count(*) / 15, 2) AS media_arroba\n"
    "  FROM valto_pec.carcaca_pesagem c /*PRG# 3362*/\n"
    "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado\n"
    " WHERE c.id_lote_abate = :LOTE_ABATE\n"
    "   AND c.id_carcaca_pesagem BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
    " GROUP BY c.id_especie_gado, e.descricao\n"
    " ORDER BY c.id_especie_gado";

// The lot's carcass price lines with heads.
const char *kLinhasPreco =
    "  FROM valto_pec.lote_abate_preco p /*PRG# 3362*/\n"
    "  JOIN valto_pec.classificacao_pesagem k ON k.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
    " WHERE p.id_lote_abate = :ID_LOTE_ABATE AND p.tipo_peso = 'M' AND coalesce(p.quantidade, 0) > 0\n";

// Per weight class of a species from the price lines: heads, weight, means, the
// arroba price and the value.
const char *kClassificacao =
    "SELECT k.descricao AS classificacao, sum(p.quantidade) AS quantidade, sum(p.peso) AS peso,\n"
    "       round(sum(p.peso) / sum(p.quantidade), 2) AS media,\n"
    "       round(sum(p.peso) / sum(p.quantidade) / 15, 2) AS media_arroba,\n"
    "       round(CASE WHEN sum(p.peso) = 0 THEN 0\n"
    "                  ELSE sum(p.peso / 15 * coalesce(p.valor_unitario, 0)) / (sum(p.peso) / 15) END, 2) AS valor_arroba,\n"
    "       sum(round(p.peso / 15 * coalesce(p.valor_unitario, 0), 2)) AS total_arroba\n";

// Each carcass side half a head with its own weight: side A under the carcass's
// typing and quality, side B under its own when set.
const char *kLados =
    "  FROM (SELECT c.id_tipificacao_gado AS id_tipificacao, c.id_qualidade_carcaca AS id_qualidade,\n"
    "               coalesce(c.peso1, 0) AS peso\n"
    "          FROM valto_pec.carcaca_pesagem c /*PRG# 3362*/\n"
    "         WHERE c.id_lote_abate = :ID_LOTE_ABATE AND c.id_especie_gado = :ID_ESPECIE_GADO\n"
    "           AND c.id_carcaca_pesagem BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
    "        UNION ALL\n"
    "        SELECT coalesce(c.id_tipificacao_gado_b, c.id_tipificacao_gado),\n"
    "               coalesce(c.id_qualidade_carcaca_b, c.id_qualidade_carcaca), coalesce(c.peso2, 0)\n"
    "          FROM valto_pec.carcaca_pesagem c\n"
    "         WHERE c.id_lote_abate = :ID_LOTE_ABATE AND c.id_especie_gado = :ID_ESPECIE_GADO\n"
    "           AND c.id_carcaca_pesagem BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA) x\n";

// Head of the typing query, completed by kLados and kTipificacaoFim. Each row of x is one carcass
// side, so it counts 0.5: three carcasses with both sides under one typing give 6 * 0.5 = 3 heads,
// while a carcass whose sides differ adds 0.5 to each of two typings.
const char *kTipificacao =
    "SELECT coalesce(t.descricao, '-') AS tipificacao, count(*) * 0.5 AS quantidade,\n"
    "       round(trunc(sum(x.peso), 4), 3) AS peso\n";
// The join uses the id_tipificacao alias that kLados gives to x, so the two pieces must change
// together. Being a LEFT JOIN, it keeps sides without a typing, which end up in one group shown as
// '-'. Grouping is by description, so typings that share a description are merged.
const char *kTipificacaoFim =
    "  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = x.id_tipificacao\n"
    " GROUP BY t.descricao ORDER BY t.descricao";
// The mean is per head, not per side: four sides weighing 500 kg together are 4 * 0.5 = 2 heads,
// so the mean is 250. The divisor cannot be zero, because a group exists only when it has at least
// one side.
const char *kQualidade =
    "SELECT coalesce(q.descricao, '-') AS qualidade, count(*) * 0.5 AS quantidade,\n"
    "       round(trunc(sum(x.peso), 4), 3) AS peso, round(sum(x.peso) / (count(*) * 0.5), 2) AS media\n";
// Works like the typing tail, with x.id_qualidade as the alias it depends on. Sides without a
// quality stay in the result under '-', so the heads in this table still add up to the heads in
// the range.
const char *kQualidadeFim =
    "  LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = x.id_qualidade\n"
    " GROUP BY q.descricao ORDER BY q.descricao";

// The lot's totals from its price lines.
const char *kTotalGeralClassi =
    "SELECT coalesce(sum(p.quantidade), 0) AS quantidade, coalesce(sum(p.peso), 0) AS peso,\n"
    "       round(coalesce(sum(p.peso), 0) / 15, 2) AS arrobas\n";

// Arrobas and value per species and class from the price lines; a class
// named after its species ("Boi acima de 18@", "Vaca") is not preceded by it again.
const char *kAnimaisDetalhe =
    "SELECT (SELECT CASE WHEN lower(k.descricao) = lower(es.descricao)\n"
    "                      OR starts_with(lower(k.descricao), lower(es.descricao) || ' ') THEN k.descricao\n"
    "                    ELSE es.descricao || ' ' || k.descricao END\n"
    "          FROM valto_pec.especie_gado es WHERE es.id_especie_gado = k.id_especie_gado) AS animal,\n"
    "       sum(p.quantidade) AS quantidade,\n"
    "       round(sum(p.peso) / 15, 2) AS arrobas, sum(round(p.peso / 15 * coalesce(p.valor_unitario, 0), 2)) AS valor\n";
// The species id has to be in the GROUP BY because the correlated subquery in kAnimaisDetalhe
// reads k.id_especie_gado. It also keeps classes with equal descriptions apart when they belong to
// different species.
const char *kAnimaisDetalheFim = " GROUP BY k.descricao, k.id_especie_gado ORDER BY k.id_especie_gado, k.descricao";

// Carcasses with a condemned typing on either side, per species: heads and the
// weight of the condemned sides.
const char *kCondenados =
    "SELECT e.descricao AS especie, count(*) AS cabecas,\n"
    "       sum(CASE WHEN coalesce(ta.condenacao, 0) = 1 THEN coalesce(c.peso1, 0) ELSE 0 END +\n"
    "           CASE WHEN coalesce(tb.condenacao, 0) = 1 THEN coalesce(c.peso2, 0) ELSE 0 END) AS peso\n"
    "  FROM valto_pec.carcaca_pesagem c /*PRG# 3362*/\n"
    "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado\n"
    "  LEFT JOIN valto_pec.tipificacao_gado ta ON ta.id_tipificacao_gado = c.id_tipificacao_gado\n"
    "  LEFT JOIN valto_pec.tipificacao_gado tb ON tb.id_tipificacao_gado = coalesce(c.id_tipificacao_gado_b, c.id_tipificacao_gado)\n"
    " WHERE c.id_lote_abate = :ID_LOTE_ABATE\n"
    "   AND (coalesce(ta.condenacao, 0) = 1 OR coalesce(tb.condenacao, 0) = 1)\n"
    " GROUP BY c.id_especie_gado, e.descricao ORDER BY c.id_especie_gado";

// One column of a table drawn by colunas. The width is a share of the whole table, not
// millimetres, so a list of columns can be reused at another table width without changing its
// numbers.
struct Coluna {
    const char *titulo;
    const char *campo;
    double largura;
    int decimais; // -1 text
};

// Column titles into `titulos` at `y` and the fields into the detail band, over `largura` mm from `x0`.
void colunas(report::Report &r, report::Band &titulos, double x0, double y, double largura,
             const std::vector<Coluna> &cols, double fonte = 7) {
    double total = 0;
    for (const Coluna &c : cols) total += c.largura;
    // Converts shares into millimetres. For example, shares of 50, 16 and 22 add up to 88, so a
    // table 176 mm wide gets a scale of 2 and columns of 100, 32 and 44 mm. The list must not be
    // empty, or the total would be zero.
    const double escala = largura / total;
    double x = x0;
    // The detail band is made exactly as high as the 4 mm cells, so consecutive rows follow each
    // other without a gap. This replaces whatever height the caller had set.
    r.detail.height = 4;
    for (const Coluna &c : cols) {
        const double w = c.largura * escala;
        auto &t = titulos.add(report::text(QRectF(x, y, w, 4), S(c.titulo))).size(fonte).setBold();
        auto &f = r.detail.add(report::field(QRectF(x, 0, w, 4), QString::fromLatin1(c.campo))).size(fonte);
        // Zero is a real number of decimals, used for whole heads, so the test is >= 0 and only a
        // negative value means text. The title is aligned right together with its field so that it
        // stands over the figures.
        if (c.decimais >= 0) {
            t.right();
            f.right().number(c.decimais);
        }
        x += w;
    }
    // The line lies 4.2 mm below y, so the title band must be at least y + 4.2 high. Callers use y
    // = 0.5 with a height of 5, 1.5 with 6, and 2.5 with 7.
    titulos.add(report::hline(x0, x0 + largura, y + 4.2));
}

// The sub-report is shared because the caller keeps configuring it and also stores it in a band.
// The query is only pointed to; it belongs to dono_ and must outlive the report.
std::shared_ptr<report::Report> sub(db::Query *q) {
    auto r = std::make_shared<report::Report>();
    r->data = q;
    return r;
}

// A null becomes 0, so the running text lines show a formatted zero after their caption instead of
// a hole.
QString numero(const QVariant &v, int casas) {
    return br::formatNumber(db::isNullValue(v) ? 0.0 : db::variantToDouble(v), casas);
}

} // namespace

// Only creates the queries and sets their SQL; nothing is run here. Each query is a child of
// dono_, so the public raw pointers are valid exactly as long as this object and callers must not
// delete them.
RomaneioLayoutM::RomaneioLayoutM(db::Database &d) : db_(d), dono_(std::make_unique<QObject>()) {
    auto cria = [&](const char *nome, const QString &sql) {
        auto *q = new db::Query(&d, dono_.get());
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(sql);
        return q;
    };
    Q_LayoutM = cria("Q_LayoutM", S(kLayoutM));
    Q_TotalGeral = cria("Q_TotalGeral", S(kTotalGeral));
    // kLinhasPreco starts at FROM and ends inside WHERE with a line break, so a select list goes
    // before it and further conditions or a GROUP BY may go after it. Here nothing follows, so the
    // aggregate gives exactly one row, with zeros when the lot has no matching price line.
    Q_TotalGeral_Classi = cria("Q_TotalGeral_Classi", S(kTotalGeralClassi) + S(kLinhasPreco));
    Q_Animais_Detalhe = cria("Q_Animais_Detalhe", S(kAnimaisDetalhe) + S(kLinhasPreco) + S(kAnimaisDetalheFim));
    Q_Condenados = cria("Q_Condenados", S(kCondenados));
    // The added condition must come before the GROUP BY, as it continues the WHERE of
    // kLinhasPreco. Its species parameter is what makes this query depend on the current master
    // row.
    Q_Classificacao = cria("Q_Classificacao", S(kClassificacao) + S(kLinhasPreco) +
                                                  S("   AND k.id_especie_gado = :ID_ESPECIE_GADO\n"
                                                    " GROUP BY k.descricao ORDER BY k.descricao DESC"));
    // kLados names the same parameters in both halves of its UNION, so lot, species and head range
    // apply to side A and side B alike.
    Q_Tipificacao = cria("Q_Tipificacao", S(kTipificacao) + S(kLados) + S(kTipificacaoFim));
    Q_Qualidade = cria("Q_Qualidade", S(kQualidade) + S(kLados) + S(kQualidadeFim));
}

// Members are destroyed in reverse order of declaration, so relatorio_ goes before dono_. The
// report therefore never outlives the queries its bands point to; keep that order in the class.
RomaneioLayoutM::~RomaneioLayoutM() = default;

// Can be called again for another lot: each query is closed, given its new parameters and
// reopened, and a report that was already built then reads the new rows. The master goes first
// because the totals query takes its head range from it.
bool RomaneioLayoutM::abre(qlonglong idLoteAbate) {
    db::Query &m = *Q_LayoutM;
    m.close();
    m.paramByName(S("ID_LOTE_ABATE")).setValue(idLoteAbate);
    m.open();
    // The inner join on the grouped weighings leaves the master empty when the lot has none.
    // Returning here leaves the other queries as they were, possibly still on an earlier lot, so
    // the caller must not lay out the report after false.
    if (m.isEmpty()) return false;
    m.first();
    db::Query &t = *Q_TotalGeral;
    t.close();
    t.paramByName(S("LOTE_ABATE")).setValue(idLoteAbate);
    // The head range comes from window functions over the whole result, so each master row carries
    // the same two values and reading the first row is enough. The lot parameter of this query is
    // called LOTE_ABATE, unlike in the others.
    t.paramByName(S("PRIMEIRA_CABECA")).setValue(m.fieldByName(S("PRIMEIRA_CABECA")).value());
    t.paramByName(S("ULTIMA_CABECA")).setValue(m.fieldByName(S("ULTIMA_CABECA")).value());
    t.open();
    // These three need nothing but the lot. The class, typing and quality queries are left out
    // because they also need a species, which changes with each master row.
    for (db::Query *q : {Q_TotalGeral_Classi, Q_Animais_Detalhe, Q_Condenados}) {
        q->close();
        q->paramByName(S("ID_LOTE_ABATE")).setValue(idLoteAbate);
        q->open();
    }
    return true;
}

// The built report is kept for the life of the object, so whatever is read while building, such as
// the logo and the user name, stays fixed. Lot values are read through fields and callbacks and
// follow the open queries.
report::Report &RomaneioLayoutM::relatorio() {
    if (relatorio_) return *relatorio_;
    auto r = std::make_unique<report::Report>();
    r->title = S("Romaneio de Abate");
    r->data = Q_LayoutM;
    // The pipeline name becomes the prefix for fields outside the band's own dataset, as in
    // "TOTALGERALCLASSI.PESO". Renaming it here means renaming it in the callbacks too.
    r->addPipeline(S("TOTALGERALCLASSI"), Q_TotalGeral_Classi);
    r->addPipeline(S("CONDENADOS"), Q_Condenados);
    const double largura = r->printableWidthMm();

    // title: logo, the lot and its parties
    report::Band &t = r->titleBand;
    t.height = 36;
    // a logo that cannot be read leaves the title without it
    try {
        if (auto logo = LogotipoEmpresa()) t.add(report::image(QRectF(0, 0, 28, 14), *logo));
    } catch (...) {
    }
    t.add(report::text(QRectF(32, 0, 110, 7), r->title)).size(13).setBold();
    // One caption and value pair of the title. Position x selects the column and, through it, the
    // caption width; w is the wanted width of the value alone.
    struct Rotulo {
        const char *rotulo, *campo;
        double x, y, w;
        int formato; // 0 text, 1 integer, 2 date, 3 time
    };
    const Rotulo rotulos[] = {
        {"Pecuarista:", "PECUARISTA", 0, 16, 95, 0}, {"Lote:", "NUMERO_LOTE", 120, 16, 20, 1},
        {"OC:", "ID_ORDEM_COMPRA_GADO", 160, 16, 18, 1}, {"Propriedade:", "PROPRIEDADE", 0, 20.5, 95, 0},
        {"Data:", "DATA_INICIO", 120, 20.5, 20, 2}, {"Hora:", "DATA_INICIO", 160, 20.5, 18, 3},
        {"Cidade:", "CIDADE", 0, 25, 60, 0}, {"UF:", "UF", 85, 25, 15, 0}, {"Quantidade:", "QUANTIDADE", 120, 25, 20, 1},
        {"Espécie:", "ESPECIES", 0, 29.5, 95, 0}, {"Destino:", "DESTINO", 120, 29.5, 70, 0},
        {"OBS:", "OBSERVACAO", 0, 34, 170, 0},
    };
    for (const Rotulo &l : rotulos) {
        // Caption widths per column: 20 mm at x = 0, 10 at x = 85, 20 at x = 120 and 12 at x =
        // 160. The test for 160 must come before the one for 120, which it would also satisfy.
        const double wr = l.x == 0 ? 20 : l.x >= 160 ? 12 : l.x >= 120 ? 20 : 10;
        t.add(report::text(QRectF(l.x, l.y, wr, 4.5), S(l.rotulo))).size(7.5).setBold();
        const QString campo = QString::fromLatin1(l.campo);
        // The value starts after its caption and is cut at the right margin. With 190 mm
        // printable, "Destino" starts at 120 + 20 and its wanted 70 mm shrink to 190 - 120 - 20 =
        // 50.
        const QRectF ret(l.x + wr, l.y, std::min(l.w, largura - l.x - wr), 4.5);
        // DATA_INICIO is shown twice, once as a date and once as a time. The time goes through a
        // callback that formats it when the band is laid out, giving an empty text for an invalid
        // value.
        if (l.formato == 3)
            t.add(report::computed(ret, [campo](report::Context &c) {
                 const QDateTime d = db::variantToDateTime(c.value(campo));
                 return d.isValid() ? d.toString(QStringLiteral("HH:mm")) : QString();
             })).size(7.5);
        else {
            auto &f = t.add(report::field(ret, campo)).size(7.5);
            if (l.formato == 1) f.integer();
            if (l.formato == 2) f.date();
        }
    }
    // The last title row starts at 34 and is 4.5 mm high, so the band has to reach beyond 38.5.
    t.height = 40;

    // per species: its totals, then class, typing and quality
    report::Band &d = r->detail;
    d.height = 7;
    d.add(report::hline(0, largura, 0.5));
    d.add(report::field(QRectF(0, 1.5, 60, 5), S("ESPECIE"))).size(9).setBold();
    // Captions and figures form one text, so they move together when a number gets longer. Fixed
    // fields would need a reserved width for each of the five values.
    d.add(report::computed(QRectF(62, 1.5, largura - 62, 5), [](report::Context &c) {
         return S("Cabeças: ") + numero(c.value(S("CABECAS")), 0) + S("   Peso: ") + numero(c.value(S("TOTAL_KG")), 2) +
                S("   Média: ") + numero(c.value(S("MEDIA_KG")), 2) + S("   Média@: ") +
                numero(c.value(S("MEDIA_ARROBA")), 2) + S("   Maior Carcaça: ") + numero(c.value(S("MAIOR_CARCACA")), 2);
     })).size(7.5);
    // Links between the query parameters and the master fields of the same names. The order
    // matters, because the class table below takes entries 0 and 1 by index.
    const std::vector<std::pair<QString, QString>> vinculos = {{S("ID_LOTE_ABATE"), S("ID_LOTE_ABATE")},
                                                              {S("ID_ESPECIE_GADO"), S("ID_ESPECIE_GADO")},
                                                              {S("PRIMEIRA_CABECA"), S("PRIMEIRA_CABECA")},
                                                              {S("ULTIMA_CABECA"), S("ULTIMA_CABECA")}};
    auto classes = sub(Q_Classificacao);
    classes->titleBand.height = 5;
    colunas(*classes, classes->titleBand, 0, 0.5, largura,
            {{"Classificação", "CLASSIFICACAO", 46, -1}, {"Qtd", "QUANTIDADE", 14, 1}, {"Peso", "PESO", 20, 2},
             {"Média", "MEDIA", 16, 2}, {"Média@", "MEDIA_ARROBA", 16, 2}, {"Valor@", "VALOR_ARROBA", 18, 2},
             {"Total@", "TOTAL_ARROBA", 22, 2}});
    classes->summary.height = 5;
    classes->summary.add(report::text(QRectF(0, 0.5, 40, 4), S("Total Produto:"))).size(7).setBold();
    {
        // Repeats the column shares of the table above, 152 in total, so that the sums fall under
        // their columns. A changed share there has to be changed here as well.
        const double escala = largura / (46 + 14 + 20 + 16 + 16 + 18 + 22);
        // Each sum starts at the shares before it: 46 for the heads, 46 + 14 = 60 for the weight,
        // and 46 + 14 + 20 + 16 + 16 + 18 = 130 for the value.
        classes->summary.add(report::sum(QRectF(46 * escala, 0.5, 14 * escala, 4), S("QUANTIDADE"))).size(7).right().number(1);
        classes->summary.add(report::sum(QRectF(60 * escala, 0.5, 20 * escala, 4), S("PESO"))).size(7).right().number(2);
        classes->summary.add(report::sum(QRectF(130 * escala, 0.5, 22 * escala, 4), S("TOTAL_ARROBA"))).size(7).right().number(2);
    }
    // Only lot and species are linked, since the price lines are not tied to single weighings and
    // that query has no head range parameters.
    d.subReports.push_back({classes, {vinculos[0], vinculos[1]}, {}});

    // Half the printable width less 2 mm, which keeps these two narrower tables within one half of
    // the page.
    const double meia = largura / 2 - 2;
    auto tipificacoes = sub(Q_Tipificacao);
    tipificacoes->titleBand.height = 6;
    colunas(*tipificacoes, tipificacoes->titleBand, 0, 1.5, meia,
            {{"Tipificação", "TIPIFICACAO", 50, -1}, {"Qtd", "QUANTIDADE", 16, 1}, {"Peso", "PESO", 22, 3}});
    d.subReports.push_back({tipificacoes, vinculos, {}});
    auto qualidades = sub(Q_Qualidade);
    qualidades->titleBand.height = 6;
    colunas(*qualidades, qualidades->titleBand, 0, 1.5, meia,
            {{"Qualidade", "QUALIDADE", 44, -1}, {"Qtd", "QUANTIDADE", 14, 1}, {"Peso", "PESO", 20, 3},
             {"Média", "MEDIA", 16, 2}});
    d.subReports.push_back({qualidades, vinculos, {}});

    // the lot: per species, the price lines' totals, the value per class, the condemned
    report::Band &s = r->summary;
    s.height = 7;
    s.add(report::hline(0, largura, 0.5));
    s.add(report::text(QRectF(0, 1.5, 40, 5), S("Total Geral:"))).size(9).setBold();
    // The rows here count weighings, while the line below them sums the price lines. The two
    // sources are independent, so their heads or weights can differ when the price lines do not
    // cover the same carcasses.
    auto especies = sub(Q_TotalGeral);
    especies->titleBand.height = 5;
    colunas(*especies, especies->titleBand, 0, 0.5, largura,
            {{"Espécie", "ESPECIE", 40, -1}, {"Qtd", "CABECAS", 14, 0}, {"Peso", "TOTAL_KG", 22, 2},
             {"Arrobas", "TOTAL_ARROBAS", 20, 2}, {"Média", "MEDIA_KG", 16, 2}, {"Média@", "MEDIA_ARROBA", 16, 2}});
    especies->summary.height = 5;
    especies->summary.add(report::computed(QRectF(0, 0.5, largura, 4), [](report::Context &c) {
        return S("Cabeças: ") + numero(c.value(S("TOTALGERALCLASSI.QUANTIDADE")), 1) + S("   Peso: ") +
               numero(c.value(S("TOTALGERALCLASSI.PESO")), 2) + S("   Arrobas: ") +
               numero(c.value(S("TOTALGERALCLASSI.ARROBAS")), 2);
    })).size(7.5).setBold();
    // Registered on this sub-report besides the main report, because the callback of its own
    // summary uses the prefixed names.
    especies->addPipeline(S("TOTALGERALCLASSI"), Q_TotalGeral_Classi);
    // Empty links mark a dataset that does not depend on the master row; abre has already opened
    // it for the lot.
    s.subReports.push_back({especies, {}, {}});

    auto animais = sub(Q_Animais_Detalhe);
    animais->titleBand.height = 7;
    colunas(*animais, animais->titleBand, 0, 2.5, largura * 0.7,
            {{"Animal", "ANIMAL", 60, -1}, {"Qtd", "QUANTIDADE", 14, 1}, {"Arrobas", "ARROBAS", 20, 2},
             {"Valor T.", "VALOR", 24, 2}});
    animais->summary.height = 5;
    animais->summary.add(report::text(QRectF(0, 0.5, 40, 4), S("Total Romaneio"))).size(7).setBold();
    // The table takes 70% of the width in 118 shares. The value column comes after 60 + 14 + 20 =
    // 94 of them and is 24 wide, which places this sum right under it.
    animais->summary.add(report::sum(QRectF(largura * 0.7 * 94 / 118, 0.5, largura * 0.7 * 24 / 118, 4), S("VALOR")))
        .size(7).right().number(2);
    s.subReports.push_back({animais, {}, {}});

    auto condenados = sub(Q_Condenados);
    condenados->titleBand.height = 7;
    condenados->titleBand.add(report::text(QRectF(0, 1.5, 40, 4.5), S("Condenados"))).size(8).setBold();
    condenados->detail.height = 4;
    condenados->detail.add(report::field(QRectF(0, 0, 50, 4), S("ESPECIE"))).size(7);
    condenados->detail.add(report::field(QRectF(50, 0, 20, 4), S("CABECAS"))).size(7).right().integer();
    condenados->detail.add(report::field(QRectF(70, 0, 25, 4), S("PESO"))).size(7).right().number(1);
    // the totals, with their separator, when there are condemned carcasses; else the placeholders
    condenados->summary.height = 5;
    // Captures the query pointer and tests it during layout, not while building. That is needed
    // because the report is built once, and a later lot may differ in having condemned carcasses.
    auto haCondenados = [q = Q_Condenados](report::Context &) { return !q->isEmpty(); };
    condenados->summary.add(report::hline(50, 95, 0.3)).when(haCondenados);
    condenados->summary.add(report::sum(QRectF(50, 0.5, 20, 4), S("CABECAS"))).size(7).right().integer().setBold();
    condenados->summary.add(report::sum(QRectF(70, 0.5, 25, 4), S("PESO"))).size(7).right().number(1).setBold();
    s.subReports.push_back({condenados, {}, {}});

    // footer: print date, page and user
    report::Band &f = r->pageFooter;
    f.height = 5;
    f.add(report::hline(0, largura, 0.2));
    f.add(report::text(QRectF(0, 0.8, 60, 4), S("Emissão: {date} {time}"))).size(7);
    f.add(report::text(QRectF(70, 0.8, 40, 4), S("Pag.: {page}"))).size(7);
    // The user name is joined into the text now, while the date, time and page marks in the
    // neighbouring texts are passed on as they stand.
    f.add(report::text(QRectF(largura - 80, 0.8, 80, 4), S("Nome Usuário: ") + UsuarioBanco())).size(7).right();
    // Stored only when complete. If something throws during the build, relatorio_ stays null and
    // the next call starts again from the beginning instead of returning half a report.
    relatorio_ = std::move(r);
    return *relatorio_;
}

// The call order is fixed: open the lot's data, then lay out. Calling it again with another lot
// reuses the report and changes only the rows behind it.
report::Document RomaneioLayoutM::documento(qlonglong idLoteAbate) {
    if (!abre(idLoteAbate)) {
        // nothing to print, under the list's own name all the same
        report::Document vazio;
        // Asking for the title builds the report if it does not exist yet, but does not lay it
        // out, so no rows of an earlier lot reach the empty document.
        vazio.title = relatorio().title;
        return vazio;
    }
    return relatorio().layout();
}

} // namespace valto::romaneio
