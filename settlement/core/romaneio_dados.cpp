/*
 * Reads a slaughter lot's weighing list from the database and hands it over as plain structs:
 * headers, one row per weighing, and totals by typing, quality, class, species and price. Each
 * reader builds one statement, binds the lot (for the totals also a range of weighing keys and a
 * species) and copies the result into its struct, mostly through Linhas, which finds columns by
 * alias. The totals share the filter fragments, so they select weighings by the same rule; the
 * readers for layouts G and J take the whole lot. No state outlives a call.
 */
#include "romaneio_dados.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::romaneio {

namespace {

// Reads a result's columns by name.
class Linhas {
public:
    explicit Linhas(db::Result r) : r_(std::move(r)) {}
    int size() const { return r_.rowCount(); }
    QVariant v(int row, const char *col) const { return r_.value(row, indice(col)); }
    QString s(int row, const char *col) const {
        const QVariant x = v(row, col);
        return db::isNullValue(x) ? QString() : x.toString();
    }
    Decimal d(int row, const char *col) const { return db::variantToDecimal(v(row, col)).value_or(Decimal()); }
    qlonglong i(int row, const char *col) const { return db::variantToInt(v(row, col)); }
    std::optional<qlonglong> oi(int row, const char *col) const {
        const QVariant x = v(row, col);
        if (db::isNullValue(x)) return std::nullopt;
        return db::variantToInt(x);
    }
    QDate data(int row, const char *col) const {
        const QVariant x = v(row, col);
        return db::isNullValue(x) ? QDate() : db::variantToDateTime(x).date();
    }
    // Whole numbers without decimals, as a text column would carry them.
    QString n(int row, const char *col) const {
        const QVariant x = v(row, col);
        if (db::isNullValue(x)) return QString();
        auto dec = db::variantToDecimal(x);
        return dec ? dec->toString() : x.toString();
    }

private:
    // Each name is resolved against the result once and then served from cache_, since the row
    // loops ask for the same columns on each row. The name must match an alias of the statement,
    // so the two are renamed together.
    int indice(const char *col) const {
        const QString nome = QString::fromLatin1(col);
        auto it = cache_.find(nome);
        if (it != cache_.end()) return it->second;
        const int c = r_.columnIndex(nome);
        cache_.emplace(nome, c);
        return c;
    }
    db::Result r_;
    mutable std::map<QString, int> cache_;
};

// The names here are the placeholders of the two filters below. Leaving especie at 0 switches the
// species condition off, so the same statement serves one species or the whole lot.
db::Params faixa(const Faixa &f, qlonglong especie = 0) {
    return db::Params({{QStringLiteral("lote"), f.lote},
                       {QStringLiteral("primeira"), f.primeira},
                       {QStringLiteral("ultima"), f.ultima},
                       {QStringLiteral("especie"), especie}});
}

// The weighings of a lot in the range, of one species (0: all).
const char *const kFiltroPesagem =
    "c.id_lote_abate = CAST(:lote AS numeric)"
    " AND c.id_carcaca_pesagem BETWEEN CAST(:primeira AS numeric) AND CAST(:ultima AS numeric)"
    " AND (CAST(:especie AS numeric) = 0 OR c.id_especie_gado = CAST(:especie AS numeric))";
// The sanitary filter has no key range: whatever range is asked for, the lot's sanitary rows of
// the species count in full. It is used next to kFiltroPesagem, which takes up the two range
// binds.
const char *const kFiltroSanitario =
    "s.id_lote_abate = CAST(:lote AS numeric)"
    " AND (CAST(:especie AS numeric) = 0 OR s.id_especie_gado = CAST(:especie AS numeric))";

QString sql(std::initializer_list<const char *> partes) {
    QString s;
    for (const char *p : partes) s += QString::fromUtf8(p);
    return s;
}

} // namespace

// The joins to corrals, receivings and invoices can multiply the lot into many rows; DISTINCT and
// LIMIT 1 reduce them to the first by rancher and farm. The rancher's name comes from the
// invoice's supplier, else from the receiving, else from the order's owner, and the farm from the
// receiving before the order. The head count adds whole receiving items of that farm, and its
// EXISTS test counts an item once even when it stands in several corrals of the lot. An unknown
// lot gives an empty optional.
std::optional<CabecalhoLote> cabecalhoLote(db::Database &d, qlonglong idLoteAbate) {
    // Lot, corrals, receivings, settlement invoices and farm; a settlement's
    // complementary invoices and cancelled entry invoices do not name the rancher.
    const QString q = QStringLiteral(R"(
SELECT DISTINCT l.id_lote_abate AS lote, o.id_ordem_compra_gado AS ordem_compra, l.numero_lote, l.sequencia,
       coalesce(ef.nome, er.nome, eo.nome) AS pecuarista,
       coalesce(pr.descricao, po.descricao) AS propriedade_rural,
       ci.descricao AS cidade, ci.uf,
       (SELECT sum(i2.quantidade)
          FROM valto_pec.item_recebimento_gado i2
          JOIN valto_pec.recebimento_gado r2 ON r2.id_recebimento_gado = i2.id_recebimento_gado
         WHERE r2.id_ordem_compra_gado = o.id_ordem_compra_gado
           AND r2.id_propriedade_rural IS NOT DISTINCT FROM r.id_propriedade_rural
           AND EXISTS (SELECT 1 FROM valto_pec.lote_abate_curral c2
                        WHERE c2.id_item_recebimento_gado = i2.id_item_recebimento_gado
                          AND c2.id_lote_abate = l.id_lote_abate)) AS cabecas,
       left(valto_pec.pkg_especie_gado__especie_gado(o.id_ordem_compra_gado, NULL, l.id_lote_abate), 200) AS especie,
       to_char(l.data_inicio, 'DD/MM/YYYY') AS data_inicio, to_char(l.data_inicio, 'HH24:MI') AS hora_inicio,
       o.data_abate,
       CASE WHEN d.id_destino_abate IS NOT NULL THEN d.sigla || ' - ' || coalesce(d.descricao, '') END AS descricao_destino,
       l.observacoes
  FROM valto_pec.lote_abate l
  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
  LEFT JOIN valto_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
  LEFT JOIN valto_pec.item_recebimento_gado ir ON ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
  LEFT JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = ir.id_recebimento_gado
  LEFT JOIN valto_pec.destino_abate d ON d.id_destino_abate = l.id_destino_abate
  LEFT JOIN valto_pec.acerto_lote al ON al.id_lote_abate = l.id_lote_abate
  LEFT JOIN valto_pec.acerto_nota_fiscal anf ON anf.id_acerto = al.id_acerto AND coalesce(anf.tipo_nota, ' ') <> 'C'
  LEFT JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = anf.id_nota_entrada AND coalesce(ne.situacao, ' ') <> 'C'
  LEFT JOIN valto_mat.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor
  LEFT JOIN valto_ven.entidade ef ON ef.id_entidade = f.id_entidade
  LEFT JOIN valto_ven.entidade er ON er.id_entidade = r.id_entidade
  LEFT JOIN valto_ven.entidade eo ON eo.id_entidade = o.id_entidade_proprietario
  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = r.id_propriedade_rural
  LEFT JOIN valto_pec.propriedade_rural po ON po.id_propriedade_rural = o.id_propriedade_rural
  LEFT JOIN valto_fin.cep cp ON cp.cep = coalesce(pr.cep, po.cep)
  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = cp.codigo_cidade
 WHERE l.id_lote_abate = CAST(:lote AS numeric)
 ORDER BY ordem_compra, pecuarista, propriedade_rural
 LIMIT 1)");
    Linhas r(d.exec(q, {{QStringLiteral("lote"), idLoteAbate}}));
    if (r.size() == 0) return std::nullopt;
    CabecalhoLote c;
    c.lote = r.i(0, "lote");
    c.ordemCompra = r.i(0, "ordem_compra");
    c.numeroLote = r.n(0, "numero_lote");
    c.sequencia = r.n(0, "sequencia");
    c.pecuarista = r.s(0, "pecuarista");
    c.propriedadeRural = r.s(0, "propriedade_rural");
    c.cidade = r.s(0, "cidade");
    c.uf = r.s(0, "uf");
    // With no corral linked the sum is NULL, so the text stays empty instead of showing 0.
    c.cabecas = r.n(0, "cabecas");
    c.especie = r.s(0, "especie");
    c.dataInicio = r.s(0, "data_inicio");
    c.horaInicio = r.s(0, "hora_inicio");
    c.dataAbate = r.data(0, "data_abate");
    c.descricaoDestino = r.s(0, "descricao_destino");
    c.observacoes = r.s(0, "observacoes");
    return c;
}

// Reads a lot's weighings in key order. Half weights of 120.50 and 118.00 give a total of 238.50,
// and 238.50 / 15 = 15.90 for peso_arroba. With somenteRegistradas, weighings without a slaughter
// record are left out before row_number runs, so item still counts 1, 2, 3 without gaps. The
// lateral subquery takes the lowest sequence, which keeps one row per weighing even when several
// records point to it.
std::vector<Pesagem> pesagens(db::Database &d, qlonglong idLoteAbate, bool somenteRegistradas) {
    const QString q = QStringLiteral(R"(
SELECT row_number() OVER (ORDER BY c.id_carcaca_pesagem) AS item, e.descricao AS especie,
       c.carcaca1, c.peso1, c.carcaca2, c.peso2,
       coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS total,
       round((coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / 15, 2) AS peso_arroba,
       t.sigla, t.descricao AS tipificacao, q.descricao AS qualidade, cl.descricao AS classificacao,
       c.id_carcaca_pesagem, c.id_especie_gado, e.pesagem AS pesagem_unica,
       CASE WHEN CAST(:registradas AS integer) = 1 THEN ra.sequencia_abate ELSE 0 END AS sequencia_abate,
       CASE WHEN CAST(:registradas AS integer) = 1 THEN 0 ELSE ra.sequencia_abate END AS sequencia_abate_registro
  FROM valto_pec.carcaca_pesagem c
  LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado
  LEFT JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem
  LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = c.id_qualidade_carcaca
  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
  LEFT JOIN LATERAL (SELECT min(r.sequencia_abate) AS sequencia_abate, count(*) AS registros
                       FROM valto_pec.registro_abate r WHERE r.id_carcaca_pesagem = c.id_carcaca_pesagem) ra ON true
 WHERE c.id_lote_abate = CAST(:lote AS numeric)
   AND (CAST(:registradas AS integer) = 0 OR ra.registros > 0)
 ORDER BY c.id_carcaca_pesagem)");
    Linhas r(d.exec(q, {{QStringLiteral("lote"), idLoteAbate}, {QStringLiteral("registradas"), somenteRegistradas ? 1 : 0}}));
    std::vector<Pesagem> out;
    out.reserve(size_t(r.size()));
    for (int i = 0; i < r.size(); ++i) {
        Pesagem p;
        p.item = int(r.i(i, "item"));
        p.especie = r.s(i, "especie");
        p.carcaca1 = r.s(i, "carcaca1");
        p.carcaca2 = r.s(i, "carcaca2");
        p.peso1 = r.d(i, "peso1");
        p.peso2 = r.d(i, "peso2");
        p.total = r.d(i, "total");
        p.pesoArroba = r.d(i, "peso_arroba");
        p.sigla = r.s(i, "sigla");
        p.tipificacao = r.s(i, "tipificacao");
        p.qualidade = r.s(i, "qualidade");
        p.classificacao = r.s(i, "classificacao");
        p.idCarcacaPesagem = r.i(i, "id_carcaca_pesagem");
        p.idEspecieGado = r.i(i, "id_especie_gado");
        p.pesagemUnica = r.s(i, "pesagem_unica");
        // The sequence arrives in one of two columns: in sequencia_abate when only registered
        // weighings are asked for, otherwise in sequencia_abate_registro; the unused one is 0. The
        // second is optional because an unfiltered weighing may have no record.
        p.sequenciaAbate = r.i(i, "sequencia_abate");
        p.sequenciaAbateRegistro = r.oi(i, "sequencia_abate_registro");
        out.push_back(std::move(p));
    }
    return out;
}

// Two sets of figures come from one list: the plain ones include sanitary rows, those ending in
// itens or item don't. Weighings of 240 and 250 with a sanitary mean of 230 give 720 over 3 heads,
// mean 240.00, media_arroba 16.00 and total_arroba 48.00; without the sanitary row it is 490 over
// 2, mean 245.00 and 16.33. media_arroba divides the unrounded mean, media_arroba_item the rounded
// one, and total_arroba is cut, not rounded.
Totalizacao totalizacao(db::Database &d, const Faixa &f, qlonglong idEspecie) {
    // a sanitary row weighs its mean weight, counts as an animal and as no weighing
    const QString q = sql({"WITH p AS (SELECT coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS peso, 1 AS pesagem"
                           " FROM valto_pec.carcaca_pesagem c WHERE ", kFiltroPesagem,
                           " UNION ALL SELECT coalesce(s.peso_medio, 0), 0 FROM valto_pec.abate_sanitario s WHERE ",
                           kFiltroSanitario, R"()
SELECT sum(peso) AS total_final, count(*) AS qtde_cabecas,
       round(sum(peso) / nullif(count(*), 0), 2) AS media,
       round(sum(peso) / nullif(count(*), 0) / 15, 2) AS media_arroba,
       sum(pesagem) AS qtde_cabecas_itens,
       coalesce(sum(peso) FILTER (WHERE pesagem = 1), 0) AS total_final_itens,
       round(coalesce(sum(peso) FILTER (WHERE pesagem = 1), 0) / greatest(sum(pesagem), 1), 2) AS media_itens,
       round(round(coalesce(sum(peso) FILTER (WHERE pesagem = 1), 0) / greatest(sum(pesagem), 1), 2) / 15, 2) AS media_arroba_item,
       trunc(sum(peso) / 15, 2) AS total_arroba
  FROM p)"});
    Linhas r(d.exec(q, faixa(f, idEspecie)));
    Totalizacao t;
    // An aggregate without GROUP BY returns a row even when nothing matches. In that case nullif
    // turns the division by a zero count into NULL and greatest(..., 1) divides 0 by 1, so the
    // statement doesn't fail.
    if (r.size() == 0) return t;
    t.totalFinal = r.d(0, "total_final");
    t.qtdeCabecas = r.d(0, "qtde_cabecas");
    t.media = r.d(0, "media");
    t.mediaArroba = r.d(0, "media_arroba");
    t.qtdeCabecasItens = r.d(0, "qtde_cabecas_itens");
    t.totalFinalItens = r.d(0, "total_final_itens");
    t.mediaItens = r.d(0, "media_itens");
    t.mediaArrobaItem = r.d(0, "media_arroba_item");
    t.totalArroba = r.d(0, "total_arroba");
    return t;
}

// A species found just in sanitary rows is listed too, which quantidadeEspecies doesn't count.
// UNION removes the duplicates, and the key as second sort column fixes the order of equal
// descriptions.
std::vector<Especie> especies(db::Database &d, const Faixa &f) {
    const QString q = sql({"SELECT e.id_especie_gado, e.descricao FROM valto_pec.especie_gado e"
                           " WHERE e.id_especie_gado IN (SELECT c.id_especie_gado FROM valto_pec.carcaca_pesagem c WHERE ",
                           kFiltroPesagem, " UNION SELECT s.id_especie_gado FROM valto_pec.abate_sanitario s WHERE ",
                           kFiltroSanitario, ") ORDER BY e.descricao, e.id_especie_gado"});
    Linhas r(d.exec(q, faixa(f)));
    std::vector<Especie> out;
    for (int i = 0; i < r.size(); ++i) out.push_back({r.i(i, "id_especie_gado"), r.s(i, "descricao")});
    return out;
}

// Serves the class, typing and quality totals, whose statements must expose the aliases descricao,
// quantidade, peso and media.
static std::vector<LinhaTotal> linhasTotal(const Linhas &r) {
    std::vector<LinhaTotal> out;
    for (int i = 0; i < r.size(); ++i)
        out.push_back({r.s(i, "descricao"), r.d(i, "quantidade"), r.d(i, "peso"), r.d(i, "media")});
    return out;
}

// Whole weighings per class, sanitary rows excluded. The inner join drops weighings without a
// class, so these quantities can add up to less than the lot's. Grouping is by description: two
// classes with the same text share a line. A group holds at least one row, hence the division by
// count(*) without a guard.
std::vector<LinhaTotal> totaisClassificacao(db::Database &d, const Faixa &f, qlonglong idEspecie) {
    const QString q = sql({"SELECT cl.descricao, count(*) AS quantidade,"
                           " sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso,"
                           " round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / count(*), 2) AS media"
                           " FROM valto_pec.carcaca_pesagem c"
                           " JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem"
                           " WHERE ", kFiltroPesagem, " GROUP BY cl.descricao ORDER BY cl.descricao DESC"});
    return linhasTotal(Linhas(d.exec(q, faixa(f, idEspecie))));
}

namespace {
// The weighings' halves (or whole weighings) with their typing, quality, class and
// species, and the sanitary rows, as one list of (quantity, weight) parts.
QString partes(Contagem c) {
    const QString base = QStringLiteral(" FROM valto_pec.carcaca_pesagem c WHERE ") + QString::fromUtf8(kFiltroPesagem);
    QString s;
    // Each half counts 0.5 with its own weight. The second half takes its own typing and quality
    // and falls back to the first half's when they are NULL: halves of 120 and 118 without a
    // second typing become (0.5, 120) and (0.5, 118) on one typing, together 1 head and 238. A
    // missing weight adds 0, but its half still counts.
    if (c == Contagem::Meias) {
        s = QStringLiteral("SELECT c.id_especie_gado AS esp, c.id_classificacao_pesagem AS cla, c.id_tipificacao_gado AS tip,"
                           " c.id_qualidade_carcaca AS qua, 0.5 AS qtd, coalesce(c.peso1, 0) AS peso") + base +
            QStringLiteral(" UNION ALL SELECT c.id_especie_gado, c.id_classificacao_pesagem,"
                           " coalesce(c.id_tipificacao_gado_b, c.id_tipificacao_gado),"
                           " coalesce(c.id_qualidade_carcaca_b, c.id_qualidade_carcaca), 0.5, coalesce(c.peso2, 0)") + base;
    } else {
        s = QStringLiteral("SELECT c.id_especie_gado AS esp, c.id_classificacao_pesagem AS cla, c.id_tipificacao_gado AS tip,"
                           " c.id_qualidade_carcaca AS qua, 1 AS qtd, coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS peso") + base;
    }
    // A sanitary row counts as a whole head in both modes. UNION ALL matches columns by position,
    // so this list must keep the order species, class, typing, quality, quantity, weight. The
    // class is NULL, and an inner join on it would lose the row.
    s += QStringLiteral(" UNION ALL SELECT s.id_especie_gado, NULL, s.id_tipificacao_gado, s.id_qualidade_carcaca, 1,"
                        " coalesce(s.peso_medio, 0) FROM valto_pec.abate_sanitario s WHERE ") + QString::fromUtf8(kFiltroSanitario);
    return s;
}
} // namespace

// Dividing by the quantity in heads puts the mean on the scale of a whole carcass: one half of 120
// gives 120 / 0.5 = 240. Parts without a typing fall out at the inner join. Grouping by key keeps
// two typings with equal descriptions on separate lines.
std::vector<LinhaTotal> totaisTipificacao(db::Database &d, const Faixa &f, qlonglong idEspecie, Contagem c) {
    const QString q = QStringLiteral("SELECT t.descricao, sum(x.qtd) AS quantidade, sum(x.peso) AS peso,"
                                     " round(sum(x.peso) / nullif(sum(x.qtd), 0), 2) AS media FROM (") + partes(c) +
                      QStringLiteral(") x JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = x.tip"
                                     " GROUP BY t.id_tipificacao_gado, t.descricao ORDER BY t.descricao, t.id_tipificacao_gado");
    return linhasTotal(Linhas(d.exec(q, faixa(f, idEspecie))));
}

// Works like totaisTipificacao but joins on the quality key, so parts without a quality are the
// ones left out, and one carcass can feed two lines when its halves differ in quality.
std::vector<LinhaTotal> totaisQualidade(db::Database &d, const Faixa &f, qlonglong idEspecie, Contagem c) {
    const QString q = QStringLiteral("SELECT qc.descricao, sum(x.qtd) AS quantidade, sum(x.peso) AS peso,"
                                     " round(sum(x.peso) / nullif(sum(x.qtd), 0), 2) AS media FROM (") + partes(c) +
                      QStringLiteral(") x JOIN valto_pec.qualidade_carcaca qc ON qc.id_qualidade_carcaca = x.qua"
                                     " GROUP BY qc.id_qualidade_carcaca, qc.descricao ORDER BY qc.descricao, qc.id_qualidade_carcaca");
    return linhasTotal(Linhas(d.exec(q, faixa(f, idEspecie))));
}

// Crosses species, class, typing and quality. The left joins keep parts with one of them missing,
// such as sanitary rows without a class, which come out with empty texts. A group made of one half
// divides by 1, not 0.5, so a lone half of 120 shows 120, while two halves of 120 and 118 show 238
// / 1 = 238.00. Grouping is by text, so equal descriptions merge.
std::vector<LinhaLayoutD> totaisLayoutD(db::Database &d, const Faixa &f, Contagem c) {
    const QString q = QStringLiteral("SELECT e.descricao AS especie, cl.descricao AS classificacao, t.descricao AS tipificacao,"
                                     " qc.descricao AS qualidade, sum(x.qtd) AS quantidade, sum(x.peso) AS peso,"
                                     " round(sum(x.peso) / CASE WHEN sum(x.qtd) = 0.5 THEN 1 ELSE nullif(sum(x.qtd), 0) END, 2) AS media"
                                     " FROM (") + partes(c) +
                      QStringLiteral(") x LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = x.esp"
                                     " LEFT JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = x.cla"
                                     " LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = x.tip"
                                     " LEFT JOIN valto_pec.qualidade_carcaca qc ON qc.id_qualidade_carcaca = x.qua"
                                     " GROUP BY e.descricao, cl.descricao, t.descricao, qc.descricao"
                                     " ORDER BY e.descricao, cl.descricao, t.descricao, qc.descricao");
    Linhas r(d.exec(q, faixa(f, 0)));
    std::vector<LinhaLayoutD> out;
    for (int i = 0; i < r.size(); ++i)
        out.push_back({r.s(i, "especie"), r.s(i, "classificacao"), r.s(i, "tipificacao"), r.s(i, "qualidade"),
                       r.d(i, "quantidade"), r.d(i, "peso"), r.d(i, "media")});
    return out;
}

// Counts among weighings alone; count(DISTINCT) ignores a NULL species, so weighings without one
// add nothing.
int quantidadeEspecies(db::Database &d, const Faixa &f) {
    const QString q = sql({"SELECT count(DISTINCT c.id_especie_gado) AS qtde FROM valto_pec.carcaca_pesagem c WHERE ",
                           kFiltroPesagem});
    return int(db::variantToInt(d.scalar(q, faixa(f))));
}

// Joins the range's weighings to the lot's price table by class. A class with 10 weighings and two
// distinct prices gives two lines of 10 each, so quantities must not be added across prices;
// DISTINCT stops a repeated equal price from counting the weighings again. Classes without a price
// row don't appear. media_arroba is cut to three places: 2500 over 10 gives 250 / 15 = 16.666.
std::vector<LinhaClassePreco> classesComPreco(db::Database &d, const Faixa &f, qlonglong idEspecie) {
    // each distinct price of a class counts the class's weighings once
    const QString q = sql({"SELECT cl.descricao, count(*) AS quantidade,"
                           " sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso,"
                           " round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / count(*), 2) AS media,"
                           " trunc(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / 15 / count(*), 3) AS media_arroba,"
                           " p.valor_unitario"
                           " FROM valto_pec.carcaca_pesagem c"
                           " JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem"
                           " JOIN (SELECT DISTINCT lp.id_classificacao_pesagem, lp.valor_unitario"
                           "         FROM valto_pec.lote_abate_preco lp WHERE lp.id_lote_abate = CAST(:lote AS numeric)) p"
                           "   ON p.id_classificacao_pesagem = c.id_classificacao_pesagem"
                           " WHERE ", kFiltroPesagem,
                           " GROUP BY cl.descricao, p.valor_unitario ORDER BY cl.descricao, p.valor_unitario"});
    Linhas r(d.exec(q, faixa(f, idEspecie)));
    std::vector<LinhaClassePreco> out;
    for (int i = 0; i < r.size(); ++i)
        out.push_back({r.s(i, "descricao"), r.d(i, "quantidade"), r.d(i, "peso"), r.d(i, "media"), r.d(i, "media_arroba"),
                       r.d(i, "valor_unitario")});
    return out;
}

// The database cuts the name to 30 characters; an unknown company gives an empty text.
QString nomeEmpresa(db::Database &d, int codigoEmpresa) {
    const QVariant v = d.scalar(QStringLiteral("SELECT left(razao_social, 30) FROM valto_fis.empresa"
                                               " WHERE codigo_empresa = CAST(:empresa AS numeric)"),
                                {{QStringLiteral("empresa"), codigoEmpresa}});
    return db::isNullValue(v) ? QString() : v.toString();
}

// ------------------------------------------------------------------ layout G

namespace {
// A condemned typing with no discount still passes as normal, and coalesce lets a weighing without
// a typing pass too. The text relies on the alias t of kJuncoesG, as does kCondenado.
const char *const kNormal = "(coalesce(t.condenacao, 0) <> 1 OR coalesce(t.desconto, 0) = 0)";
const char *const kCondenado = "(t.condenacao = 1 AND t.desconto > 0)";
// The name shows the class for NORMAL quality and the quality itself otherwise: a VACA of quality
// REGULAR becomes "VACA REGULAR". It is cut to 18 characters, so longer names that differ only at
// the end come out equal.
QString baseProdutoG() {
    return QStringLiteral("left(coalesce(e.descricao, '') || ' ' || coalesce(CASE WHEN q.descricao = 'NORMAL'"
                          " THEN cl.descricao ELSE q.descricao END, ''), 18)");
}
// Fixes the print order: normal carcasses by quality first, then the condemned TF and CONSERVA,
// then the rest. A condemned carcass of NORMAL quality fails the first test and can still get 3 or
// 4 by its typing. The two-argument arg fills %1 and %2 in one pass.
QString rankG() {
    const QString n = QString::fromUtf8(kNormal), c = QString::fromUtf8(kCondenado);
    return QStringLiteral("CASE WHEN q.descricao = 'NORMAL' AND %1 THEN 0 WHEN q.descricao = 'REGULAR' AND %1 THEN 1"
                          " WHEN q.descricao = 'FRACO' AND %1 THEN 2 WHEN t.descricao = 'TF' AND %2 THEN 3"
                          " WHEN t.descricao = 'CONSERVA' AND %2 THEN 4 ELSE 5 END").arg(n, c);
}
// The aliases c, e, cl, q and t are those the fragments above use. Left joins keep weighings with
// missing lookups. The whole lot is read, without key range, species filter or sanitary rows. The
// text ends inside the WHERE clause, so a caller may append only what can follow a condition.
const char *const kJuncoesG =
    " FROM valto_pec.carcaca_pesagem c"
    " LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado"
    " LEFT JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem"
    " LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = c.id_qualidade_carcaca"
    " LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado"
    " WHERE c.id_lote_abate = CAST(:lote AS numeric)";
} // namespace

// The lot picks its order, and the names are left-joined, so a missing assessor or owner leaves a
// blank, while an unknown lot gives an empty optional.
std::optional<CabecalhoG> cabecalhoG(db::Database &d, qlonglong idLoteAbate) {
    Linhas r(d.exec(QStringLiteral(R"(
SELECT o.data_abate, ea.nome AS assessor, ep.nome AS pecuarista, l.numero_lote AS lote,
       to_char(l.data_inicio, 'HH24:MI') AS hora_inicio, to_char(l.data_fim, 'HH24:MI') AS hora_fim
  FROM valto_pec.ordem_compra_gado o
  JOIN valto_pec.lote_abate l ON l.id_ordem_compra_gado = o.id_ordem_compra_gado
  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor
  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario
 WHERE l.id_lote_abate = CAST(:lote AS numeric))"),
                    {{QStringLiteral("lote"), idLoteAbate}}));
    if (r.size() == 0) return std::nullopt;
    return CabecalhoG{r.data(0, "data_abate"), r.s(0, "assessor"), r.s(0, "pecuarista"), r.n(0, "lote"),
                      r.s(0, "hora_inicio"), r.s(0, "hora_fim")};
}

// numero_carcaca is the print position, worked out anew on each read: by rank, then product, then
// heaviest first, with the weighing key breaking ties. The inner query is needed so that the
// window can sort by these computed columns.
std::vector<PesagemG> pesagensG(db::Database &d, qlonglong idLoteAbate) {
    // rpad both pads and cuts to 20: "VACA REGULAR TF" has 15 characters and gets five spaces,
    // while after an 18-character base only a space and the typing's first letter remain.
    const QString produto = QStringLiteral("rpad(%1 || CASE WHEN %2 THEN ' ' || coalesce(t.descricao, '') ELSE '' END, 20)")
                                .arg(baseProdutoG(), QString::fromUtf8(kCondenado));
    const QString q = QStringLiteral("SELECT row_number() OVER (ORDER BY x.rnk, x.produto, x.total DESC, x.id) AS numero_carcaca,"
                                     " x.produto, x.peso, x.peso2, x.total FROM (SELECT ") +
                      rankG() + QStringLiteral(" AS rnk, ") + produto +
                      QStringLiteral(" AS produto, c.peso1 AS peso, c.peso2, coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS total,"
                                     " c.id_carcaca_pesagem AS id") +
                      QString::fromUtf8(kJuncoesG) + QStringLiteral(") x ORDER BY numero_carcaca");
    Linhas r(d.exec(q, {{QStringLiteral("lote"), idLoteAbate}}));
    std::vector<PesagemG> out;
    out.reserve(size_t(r.size()));
    for (int i = 0; i < r.size(); ++i)
        out.push_back({int(r.i(i, "numero_carcaca")), r.s(i, "produto"), r.d(i, "peso"), r.d(i, "peso2"), r.d(i, "total")});
    return out;
}

// Groups the lot's weighings into lines and repeats group and grand totals on each line through
// window functions. Lines of 10 heads with 2400.0 and 5 heads with 1300.0 give 3700.0 / 15 =
// 246.7, a mean weighted by heads, not 250. The totals add weights already rounded to one decimal,
// so they match the lines. The typing is part of the key even for normal lines, where the name
// doesn't show it.
std::vector<ResumoG> resumoG(db::Database &d, qlonglong idLoteAbate) {
    const QString q = QStringLiteral("WITH w AS (SELECT ") + baseProdutoG() + QStringLiteral(" AS base, CASE WHEN ") +
                      QString::fromUtf8(kCondenado) + QStringLiteral(" THEN 1 ELSE 0 END AS condenado, ") + rankG() +
                      QStringLiteral(" AS rnk, t.descricao AS tip, coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS peso") +
                      QString::fromUtf8(kJuncoesG) + QStringLiteral(R"(),
g AS (SELECT CASE WHEN condenado = 1 THEN left(base || '-' || coalesce(tip, ''), 18) ELSE base END AS especie,
             condenado, rnk, tip, count(*) AS quantidade, round(sum(peso), 1) AS peso
        FROM w GROUP BY 1, 2, 3, 4)
SELECT especie, condenado, quantidade, peso, round(peso / quantidade, 1) AS media,
       count(*) OVER (PARTITION BY condenado) AS total_linha,
       sum(quantidade) OVER (PARTITION BY condenado) AS quantidade_grupo,
       sum(peso) OVER (PARTITION BY condenado) AS peso_grupo,
       round(sum(peso) OVER (PARTITION BY condenado) / sum(quantidade) OVER (PARTITION BY condenado), 1) AS media_grupo,
       sum(quantidade) OVER () AS quantidade_total, sum(peso) OVER () AS peso_total,
       round(sum(peso) OVER () / sum(quantidade) OVER (), 1) AS media_total,
       count(*) OVER () AS ultima_linha
  FROM g ORDER BY condenado, rnk, especie, tip)");
    Linhas r(d.exec(q, {{QStringLiteral("lote"), idLoteAbate}}));
    std::vector<ResumoG> out;
    for (int i = 0; i < r.size(); ++i) {
        ResumoG g;
        g.especie = r.s(i, "especie");
        g.condenado = int(r.i(i, "condenado"));
        g.quantidade = r.d(i, "quantidade");
        g.peso = r.d(i, "peso");
        g.media = r.d(i, "media");
        // This counts the lines of the group, not animals; ultimaLinha does the same for the whole
        // result.
        g.totalLinha = int(r.i(i, "total_linha"));
        g.quantidadeGrupo = r.d(i, "quantidade_grupo");
        g.pesoGrupo = r.d(i, "peso_grupo");
        g.mediaGrupo = r.d(i, "media_grupo");
        g.quantidadeTotal = r.d(i, "quantidade_total");
        g.pesoTotal = r.d(i, "peso_total");
        g.mediaTotal = r.d(i, "media_total");
        g.ultimaLinha = int(r.i(i, "ultima_linha"));
        out.push_back(g);
    }
    return out;
}

// ------------------------------------------------------------- layouts J and I

std::optional<CabecalhoJ> cabecalhoJ(db::Database &d, qlonglong idLoteAbate) {
    // Farm and city come from the order here, not from the receivings first as in cabecalhoLote,
    // and the rancher is the order's owner whatever the invoices say. Print date and user are the
    // database's.
    Linhas r(d.exec(QStringLiteral(R"(
SELECT em.razao_social AS razao_empresa, l.numero_lote AS lote, date_trunc('day', sysdate()) AS data_impressa,
       o.data_abate, ep.nome AS pecuarista, trim(valto.usuario()) AS usuario, ea.nome AS assessor,
       pr.descricao AS fazenda, ci.descricao AS cidade, o.id_ordem_compra_gado AS contrato
  FROM valto_pec.lote_abate l
  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
  LEFT JOIN valto_fis.empresa em ON em.codigo_empresa = o.codigo_empresa
  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario
  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor
  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural
  LEFT JOIN valto_fin.cep cp ON cp.cep = pr.cep
  LEFT JOIN valto_fin.cidade ci ON ci.codigo = cp.codigo_cidade
 WHERE l.id_lote_abate = CAST(:lote AS numeric))"),
                    {{QStringLiteral("lote"), idLoteAbate}}));
    if (r.size() == 0) return std::nullopt;
    return CabecalhoJ{r.s(0, "razao_empresa"), r.n(0, "lote"), r.data(0, "data_impressa"), r.data(0, "data_abate"),
                      r.s(0, "pecuarista"), r.s(0, "usuario"), r.s(0, "assessor"), r.s(0, "fazenda"), r.s(0, "cidade"),
                      r.n(0, "contrato")};
}

std::vector<PesagemJ> pesagensJ(db::Database &d, qlonglong idLoteAbate) {
    Linhas r(d.exec(QStringLiteral(R"(
SELECT ra.sequencia_abate, e.descricao AS especie, c.peso1, c.peso2, x.total AS peso_total,
       c.peso1 - round(c.peso1 * x.d / 100, 2) AS peso1_descontado,
       c.peso2 - round(c.peso2 * x.d / 100, 2) AS peso2_descontado,
       x.total - round(x.total * x.d / 100, 2) AS peso_total_descontado,
       t.descricao AS classificacao, cl.descricao AS faixa_peso,
       round((x.total - round(x.total * x.d / 100, 2)) / 15, 2) AS peso_arroba
  FROM valto_pec.carcaca_pesagem c
  CROSS JOIN LATERAL (SELECT coalesce(c.peso2, 0) + coalesce(c.peso1, 0) AS total,
                             coalesce(c.percentual_desconto_peso, 0) AS d) x
  LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado
  LEFT JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem
  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
  LEFT JOIN LATERAL (SELECT min(r.sequencia_abate) AS sequencia_abate FROM valto_pec.registro_abate r
                      WHERE r.id_carcaca_pesagem = c.id_carcaca_pesagem) ra ON true
 WHERE c.id_lote_abate = CAST(:lote AS numeric)
 ORDER BY ra.sequencia_abate NULLS LAST, c.id_carcaca_pesagem)"),
                    {{QStringLiteral("lote"), idLoteAbate}}));
    // classificacao carries the typing's description here, and faixa_peso that of the weighing
    // class. The sequence goes through oi, so a missing one stays empty instead of turning into a
    // number.
    std::vector<PesagemJ> out;
    out.reserve(size_t(r.size()));
    for (int i = 0; i < r.size(); ++i)
        out.push_back({r.oi(i, "sequencia_abate"), r.s(i, "especie"), r.d(i, "peso1"), r.d(i, "peso2"), r.d(i, "peso_total"),
                       r.d(i, "peso1_descontado"), r.d(i, "peso2_descontado"), r.d(i, "peso_total_descontado"),
                       r.s(i, "classificacao"), r.s(i, "faixa_peso"), r.d(i, "peso_arroba")});
    return out;
}

// The discount is taken on the group's sum: three weighings of 238.75 at 3 % give 716.25 - 21.49 =
// 694.76, mean 231.59 and 15.44, where pesagensJ's lines add to 694.77. The percentage is part of
// the group key but not of the output, so two lines may carry the same texts. The totals add the
// lines' rounded values and repeat on each row.
std::vector<ResumoJ> resumoJ(db::Database &d, qlonglong idLoteAbate) {
    Linhas r(d.exec(QStringLiteral(R"(
WITH g AS (
  SELECT e.descricao AS especie, t.descricao AS destino, cl.descricao AS classificacao,
         coalesce(c.percentual_desconto_peso, 0) AS desconto, count(*) AS qtde_cabecas,
         sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso_bruto
    FROM valto_pec.carcaca_pesagem c
    LEFT JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado
    LEFT JOIN valto_pec.classificacao_pesagem cl ON cl.id_classificacao_pesagem = c.id_classificacao_pesagem
    LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
   WHERE c.id_lote_abate = CAST(:lote AS numeric)
   GROUP BY 1, 2, 3, 4),
q AS (SELECT g.*, round(peso_bruto * desconto / 100, 2) AS quebra_peso,
             peso_bruto - round(peso_bruto * desconto / 100, 2) AS peso_liquido FROM g)
SELECT especie, destino, classificacao, qtde_cabecas, peso_bruto, quebra_peso, peso_liquido,
       round(peso_liquido / qtde_cabecas, 2) AS media_kg,
       round(round(peso_liquido / qtde_cabecas, 2) / 15, 2) AS media_kg_arroba,
       sum(qtde_cabecas) OVER () AS qtde_cabecas_total, sum(peso_bruto) OVER () AS peso_bruto_total,
       sum(peso_liquido) OVER () AS peso_liquido_total,
       sum(peso_bruto) OVER () - sum(peso_liquido) OVER () AS quebra_peso_total,
       round(sum(peso_liquido) OVER () / sum(qtde_cabecas) OVER (), 2) AS media_kg_total
  FROM q ORDER BY especie, classificacao, destino, desconto)"),
                    {{QStringLiteral("lote"), idLoteAbate}}));
    std::vector<ResumoJ> out;
    // The braces fill the struct by position, so the order of these reads must follow the order of
    // its fields.
    for (int i = 0; i < r.size(); ++i)
        out.push_back({r.s(i, "especie"), r.s(i, "destino"), r.s(i, "classificacao"), r.d(i, "qtde_cabecas"),
                       r.d(i, "peso_bruto"), r.d(i, "quebra_peso"), r.d(i, "peso_liquido"), r.d(i, "media_kg"),
                       r.d(i, "media_kg_arroba"), r.d(i, "qtde_cabecas_total"), r.d(i, "peso_bruto_total"),
                       r.d(i, "peso_liquido_total"), r.d(i, "quebra_peso_total"), r.d(i, "media_kg_total")});
    return out;
}

} // namespace valto::romaneio
