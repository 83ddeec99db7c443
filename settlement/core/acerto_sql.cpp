/*
 * Builds the SQL text behind a purchase order's settlement reports; nothing here runs a query.
 * Layout A, layout B and the contract are chained from fragments: parametros opens the WITH
 * clause, baseOrdem adds the order, lots, settlements and line values, fundosA or fundosB add the
 * levies, and the layout closes with its rows and net. That order is fixed, because a fragment
 * reads the CTEs before it. The other public functions return complete statements of their own.
 * Where FILTRA_LOTE_ABATE is bound and not 0, the lot ids come from valto.clausula_in under chave
 * 1 and must be stored there before the statement runs.
 */
#include "acerto_sql.h"

#include "framework/core/bonus_lote.h"

namespace valto::acerto {

namespace {

// The order, its selected lots, its current settlements, the value of every
// price line and the advance: the ground all three statements stand on.
// Expects the CTE "par" (id_oc, filtra, informa, adto, graxaria, aliq, unico).
QString baseOrdem() {
    // The row of oc carries the rest: an unknown order leaves it, and the report, empty. pm starts
    // from oc with LEFT JOINs, so a company without parameters still yields a row of zeros. The
    // lot filter narrows lotes but not valor_linha, where 300 kg at 150 are worth 3000 for '@' and
    // 45000 otherwise. soma_lote adds the lines of the order's own weight type, M or V. In
    // fundesa_lote settlements repeating one per-head value pass through the DISTINCT, while two
    // different values fail the statement. The closing comma expects another CTE.
    return QStringLiteral(R"SQL(
oc AS (
  SELECT o.id_ordem_compra_gado, o.codigo_empresa, o.peso_morto, o.funrural_livre, o.data_abate, o.codigo_indice,
         o.id_entidade_acessor, o.id_entidade_proprietario, o.id_propriedade_rural, o.participa_programa_bonus,
         o.valor_base_macho, o.percentual_acrescimo_funrural, o.ajuste_macho_prazo, o.tipo_ajuste_macho_prazo,
         CASE WHEN o.peso_morto = 1 THEN 'M' ELSE 'V' END AS tipo_peso_oc,
         valto_pec.pkg_param_ordem_compra_gado__unidade_compra(o.codigo_empresa) AS unidade,
         cid.uf AS uf_propriedade
    FROM valto_pec.ordem_compra_gado o
    JOIN par ON o.id_ordem_compra_gado = par.id_oc
    LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural
    LEFT JOIN valto_fin.cep cep ON cep.cep = pr.cep
    LEFT JOIN valto_fin.cidade cid ON cid.id_cidade = cep.codigo_cidade),
pm AS (
  SELECT coalesce(p.aliquota_fundepec, 0) AS aliquota_fundepec, coalesce(p.aliquota_fundeinfra, 0) AS aliquota_fundeinfra,
         coalesce(p.imprime_inss, 0) AS imprime_inss, coalesce(p.impr_frete_comiss_despesa_gta, 0) AS impr_frete,
         coalesce(po.programa_bonus, 0) AS programa_bonus
    FROM oc LEFT JOIN valto_pec.parametros p ON p.codigo_empresa = oc.codigo_empresa
    LEFT JOIN valto_pec.parametro_ordem_compra_gado po ON po.codigo_empresa = oc.codigo_empresa),
acertos AS (
  SELECT a.* FROM valto_pec.acerto a JOIN oc ON a.id_ordem_compra_gado = oc.id_ordem_compra_gado
   WHERE coalesce(a.cancelado, 0) = 0),
lotes AS (
  SELECT l.* FROM valto_pec.lote_abate l JOIN oc ON l.id_ordem_compra_gado = oc.id_ordem_compra_gado CROSS JOIN par
   WHERE par.filtra = 0 OR l.id_lote_abate IN (SELECT c.numero FROM valto.clausula_in c WHERE c.chave = 1)),
valor_linha AS (
  SELECT p.*, CASE WHEN oc.unidade = '@' THEN p.peso_liquido * p.valor_unitario / 15
                   ELSE p.peso_liquido * p.valor_unitario END AS valor
    FROM valto_pec.lote_abate_preco p
    JOIN valto_pec.lote_abate l ON l.id_lote_abate = p.id_lote_abate
    JOIN oc ON l.id_ordem_compra_gado = oc.id_ordem_compra_gado),
soma_lote AS (
  SELECT v.id_lote_abate, sum(v.valor) AS valor, sum(v.quantidade) AS quantidade
    FROM valor_linha v JOIN oc ON v.tipo_peso = oc.tipo_peso_oc GROUP BY v.id_lote_abate),
adiantamento AS (
  SELECT CASE WHEN par.informa = 1 THEN par.adto
              ELSE coalesce((SELECT sum(a.valor_adiantamento) FROM acertos a), 0) END AS valor FROM par),
fundesa_lote AS (
  SELECT l.id_lote_abate,
         (SELECT round(coalesce(s.quantidade, 0) * x.valor_fundesa_cabeca, 2)
            FROM (SELECT DISTINCT a.valor_fundesa_cabeca FROM acertos a
                    JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
                   WHERE al.id_lote_abate = l.id_lote_abate) x
            LEFT JOIN soma_lote s ON s.id_lote_abate = l.id_lote_abate) AS valor
    FROM lotes l),
contato AS (
  SELECT (SELECT string_agg(y.x, ';' ORDER BY y.ord)
            FROM (SELECT nullif(trim(e.e_mail), '') AS x, 0::numeric AS ord
                  UNION ALL
                  SELECT nullif(trim(m.e_mail), ''), m.id_entidade_email FROM valto_ven.entidade_email m
                   WHERE m.id_entidade = oc.id_entidade_proprietario AND m.tipo = 'PE') y
           WHERE y.x IS NOT NULL) AS e_mail_pecuarista,
         emp.e_mail_comprador, emp.cidade AS cidade_empresa, emp.nome_fantasia AS nome_fantasia_empresa,
         emp.uf AS uf_empresa
    FROM oc
    LEFT JOIN valto_ven.entidade e ON e.id_entidade = oc.id_entidade_proprietario
    LEFT JOIN valto_fis.empresa emp ON emp.codigo_empresa = oc.codigo_empresa),
)SQL");
}

// Fundepec and Fundeinfra of the order as layout A finds them: the one
// positive candidate of three, a second positive one fails the statement.
QString fundosA(const QString &fundo) {
    // The candidates are: price lines at the state's reference price, while the order has no
    // current settlement; the entry note of settlements not flagged acerto_pessoa_juridica; and
    // the linked invoices of those flagged 1. NOT EXISTS makes the first exclude the other two. In
    // those two, invoice prices at the settlement's rate win unless they are missing or round to
    // 0; then the reference price at the company's rate is used. 10 heads at 2000 and 0.5% give
    // 100.00. With no positive candidate valor is NULL on a row that still exists, so the later
    // CROSS JOIN keeps the report's lines.
    QString s = QStringLiteral(R"SQL(
fundo_%1 AS (
  SELECT (SELECT t.v FROM (VALUES
     ((SELECT round(sum(pa.valor * v.quantidade * pm.aliquota_%1 / 100), 2)
         FROM valor_linha v JOIN valto_pec.pauta_compra_gado pa ON pa.uf = oc.uf_propriedade AND pa.id_especie_gado = v.especie_pauta
        WHERE NOT EXISTS (SELECT 1 FROM acertos))),
     ((SELECT CASE WHEN coalesce(round(sum(i.valor_unit_pauta_%1 * i.quantidade * a.aliquota_%1 / 100), 2), 0) = 0
                   THEN round(sum(pa.valor * i.quantidade * pm.aliquota_%1 / 100), 2)
                   ELSE round(sum(i.valor_unit_pauta_%1 * i.quantidade * a.aliquota_%1 / 100), 2) END
         FROM acertos a JOIN valto_pec.item_especie_nota i ON i.id_nota_entrada = a.sequencial_nota_entrada
         LEFT JOIN valto_pec.pauta_compra_gado pa ON pa.uf = oc.uf_propriedade AND pa.id_especie_gado = i.id_especie_gado
        WHERE coalesce(a.acerto_pessoa_juridica, 0) = 0)),
     ((SELECT CASE WHEN coalesce(round(sum(i.valor_unit_pauta_%1 * i.quantidade * a.aliquota_%1 / 100), 2), 0) = 0
                   THEN round(sum(pa.valor * i.quantidade * pm.aliquota_%1 / 100), 2)
                   ELSE round(sum(i.valor_unit_pauta_%1 * i.quantidade * a.aliquota_%1 / 100), 2) END
         FROM acertos a JOIN valto_pec.acerto_nota_fiscal n ON n.id_acerto = a.id_acerto
         JOIN valto_pec.item_especie_nota i ON i.id_nota_entrada = n.id_nota_entrada
         LEFT JOIN valto_pec.pauta_compra_gado pa ON pa.uf = oc.uf_propriedade AND pa.id_especie_gado = i.id_especie_gado
        WHERE a.acerto_pessoa_juridica = 1))) t(v)
   WHERE t.v > 0) AS valor
    FROM oc CROSS JOIN pm),
)SQL");
    // One marker fills the CTE's name and its column names alike, so fundo must be the suffix
    // those columns carry: fundepec gives fundo_fundepec and aliquota_fundepec.
    return s.arg(fundo);
}

// Fundepec and Fundeinfra of the order as layouts B and contract find them:
// through every settlement's valid invoices.
QString fundosB(const QString &fundo) {
    // Differs from fundosA in ways a merge of the two would lose. It joins the acerto table
    // itself, so cancelado does not narrow the settlements; it drops invoices whose situacao is C
    // or R, a missing one counting as N; and its fallback multiplies the reference price by the
    // settlement's rate, not the company's. An aggregate without GROUP BY returns one row even
    // when no invoice matches, so the cross join on it does not empty the report.
    return QStringLiteral(R"SQL(
fundo_%1 AS (
  SELECT CASE WHEN coalesce(round(sum(i.valor_unit_pauta_%1 * i.quantidade * a.aliquota_%1 / 100), 2), 0) = 0
              THEN round(sum(pa.valor * i.quantidade * a.aliquota_%1 / 100), 2)
              ELSE round(sum(i.valor_unit_pauta_%1 * i.quantidade * a.aliquota_%1 / 100), 2) END AS valor
    FROM oc JOIN valto_pec.acerto a ON a.id_ordem_compra_gado = oc.id_ordem_compra_gado
    JOIN valto_pec.acerto_nota_fiscal n ON n.id_acerto = a.id_acerto
    JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = n.id_nota_entrada AND coalesce(ne.situacao, 'N') NOT IN ('C', 'R')
    JOIN valto_pec.item_especie_nota i ON i.id_nota_entrada = ne.id_nota_entrada
    LEFT JOIN valto_pec.pauta_compra_gado pa ON pa.uf = oc.uf_propriedade AND pa.id_especie_gado = i.id_especie_gado),
)SQL").arg(fundo);
}

// Opens the WITH clause and names the bound values once, so later fragments read par instead of
// repeating parameters. aliquota is the parameter's exact name, and its case also picks the
// layout: aliquota_funrural (layout A) leaves unico out, while ALIQUOTA_FUNRURAL (layout B and
// contract) adds it from IMPRIME_RECIBO_UNICO. Changing the case in a caller would leave par
// without a column that layout B reads.
QString parametros(const QString &aliquota) {
    // The casts give a bound NULL a type, and coalesce turns it into 0: no lot filter, no typed
    // advance, rate 0. id_oc has no such default, so a NULL order matches nothing. Both markers
    // are filled by one arg call, which does not search the inserted text for markers again.
    return QStringLiteral(R"SQL(
WITH par AS (
  SELECT CAST(:ID_ORDEM_COMPRA_GADO AS numeric) AS id_oc,
         coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) AS filtra,
         coalesce(CAST(:INFORMA_ADTO AS numeric), 0) AS informa,
         coalesce(CAST(:ADIANTAMENTO AS numeric), 0) AS adto,
         coalesce(CAST(:GRAXARIA AS numeric), 0) AS graxaria,
         coalesce(CAST(:%1 AS numeric), 0) AS aliq%2),
)SQL").arg(aliquota, aliquota == QLatin1String("aliquota_funrural")
                              ? QString()
                              : QStringLiteral(",\n         coalesce(CAST(:IMPRIME_RECIBO_UNICO AS numeric), 0) AS unico"));
}

} // namespace

// Finds the company through the order, so the caller needs just the order's id. An order whose
// company has no row in parametros gives an empty result, not zeros. The trim lets layout_acerto
// be compared without padding.
QString sqlParametros() {
    return QStringLiteral(
        "SELECT /*PRG# 3362*/ p.codigo_empresa, trim(p.layout_acerto) AS layout_acerto, p.imprime_inss,\n"
        "       p.impr_frete_comiss_despesa_gta, p.digita_funrural_ordem_compra, p.descricao_funrural,\n"
        "       p.descricao_campo_fundepec, p.descricao_campo_fundeinfra\n"
        "  FROM valto_pec.parametros p\n"
        "  JOIN valto_pec.ordem_compra_gado o ON o.codigo_empresa = p.codigo_empresa\n"
        " WHERE o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO");
}

// A NULL setting reads as 0, but a company without a row still gives an empty result: the coalesce
// does not cover that case, and the caller has to.
QString sqlParametroCompra() {
    return QStringLiteral(
        "SELECT coalesce(p.conta_bancaria_favorecido, 0) AS conta_bancaria_favorecido\n"
        "  FROM valto_pec.parametro_ordem_compra_gado p WHERE p.codigo_empresa = :CODIGO_EMPRESA");
}

// Being an aggregate, it returns one row even for an order without settlements, with a NULL sum.
// calculo::adiantamento takes such an absent sum as 0.
QString sqlAdiantamento() {
    return QStringLiteral(
        "SELECT sum(a.valor_adiantamento) AS valor_adiantamento FROM valto_pec.acerto a\n"
        " WHERE a.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO AND a.cancelado = 0");
}

// Layout A gives one row per distinct price line, with the order-wide totals repeated beside it.
// Lines from different lots merge when their grouped columns match; id_lote_abate does not keep
// them apart, because it is the smallest id over the whole result.
QString sqlRelatorioA() {
    // The lower-case name keeps unico out of par, so this layout does not ask for
    // IMPRIME_RECIBO_UNICO to be bound.
    QString s = parametros(QStringLiteral("aliquota_funrural"));
    s += baseOrdem();
    // Has to come after baseOrdem, whose oc, pm, acertos and valor_linha it reads. The line rows
    // cross join both levy CTEs by name, so neither call can be dropped alone.
    s += fundosA(QStringLiteral("fundepec"));
    s += fundosA(QStringLiteral("fundeinfra"));
    // funrural_acerto ignores the lot filter, because the rest comes out right just when the
    // settlement's whole set of lots is summed. Shares 1.50 and 3.00 against a stored 4.51 put
    // 0.01 on the smallest lot id, giving 1.51. ordem_valores signs commission and freight by
    // operation, C plus and others minus, and shows commission, freight and GTA as 0 unless
    // impr_frete is 1. Freight is matched by invoice number or by cattle receipt inside one WHERE,
    // so an entry meeting both conditions counts once.
    s += QStringLiteral(R"SQL(
-- the settled Funrural of each lot; a settlement's first lot takes the rest, so the lots add up to it
funrural_acerto AS (
  SELECT a.id_acerto, al.id_lote_abate, a.valor_funrural,
         round(coalesce(s.valor, 0) * a.aliquota_funrural / 100, 2) AS parcela,
         min(al.id_lote_abate) OVER (PARTITION BY a.id_acerto) AS menor_lote
    FROM acertos a JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
    LEFT JOIN soma_lote s ON s.id_lote_abate = al.id_lote_abate
    CROSS JOIN oc
   WHERE a.valor_funrural > 0 AND coalesce(oc.funrural_livre, 0) <> 1),
funrural_lote AS (
  SELECT f.id_lote_abate,
         sum(f.parcela + CASE WHEN f.id_lote_abate = f.menor_lote
                              THEN f.valor_funrural - (SELECT sum(g.parcela) FROM funrural_acerto g WHERE g.id_acerto = f.id_acerto)
                              ELSE 0 END) AS valor
    FROM funrural_acerto f GROUP BY f.id_lote_abate),
nota_valida AS (
  SELECT al.id_lote_abate, n.id_nota_entrada
    FROM acertos a JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
    JOIN valto_pec.acerto_nota_fiscal n ON n.id_acerto = a.id_acerto AND coalesce(n.tipo_nota, ' ') <> 'C'),
ordem_valores AS (
  SELECT CASE WHEN pm.impr_frete = 1 THEN coalesce((
           SELECT sum(CASE WHEN ec.operacao = 'C' THEN c.valor ELSE -c.valor END)
             FROM valto_ven.conta_corrente_entidade c
             JOIN valto_fin.especie_comissao ec ON ec.codigo_especie_comissao = c.codigo_especie_comissao
            WHERE c.id_acerto IN (SELECT a.id_acerto FROM acertos a) AND c.id_tipo_entidade = 10
              AND c.sequencial_nota_saida IS NULL AND c.tipo = 'CG'), 0) ELSE 0 END AS valor_comissao,
         CASE WHEN pm.impr_frete = 1 THEN coalesce((
           SELECT sum(CASE WHEN ec.operacao = 'C' THEN c.valor ELSE -c.valor END)
             FROM valto_ven.conta_corrente_entidade c
             JOIN valto_fin.especie_comissao ec ON ec.codigo_especie_comissao = c.codigo_especie_comissao
            WHERE c.id_tipo_entidade = 7 AND c.tipo = 'FG' AND c.sequencial_nota_saida IS NULL
              AND (c.documento IN (SELECT ne.numero_nota::text FROM acertos a
                                     JOIN valto_pec.acerto_nota_fiscal n ON n.id_acerto = a.id_acerto AND coalesce(n.tipo_nota, ' ') <> 'C'
                                     JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = n.id_nota_entrada)
                   OR c.id_recebimento_gado IN (SELECT r.id_recebimento_gado FROM valto_pec.recebimento_gado r
                                                 WHERE r.id_ordem_compra_gado = oc.id_ordem_compra_gado))), 0) ELSE 0 END AS valor_frete,
         CASE WHEN pm.impr_frete = 1 THEN coalesce((
           SELECT sum(g.valor_gta) FROM valto_pec.gta_recebimento g
             JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = g.id_recebimento_gado
            WHERE r.id_ordem_compra_gado = oc.id_ordem_compra_gado), 0) ELSE 0 END AS valor_gta,
         coalesce((SELECT max(coalesce(ne.desconto_tfsa, 0)) FROM acertos a
                     JOIN valto_mat.nota_entrada ne ON ne.id_nota_entrada = a.sequencial_nota_entrada), 0) AS desconto_tfsa,
         (SELECT left(string_agg(DISTINCT l.numero_lote::text, ','), 200) FROM lotes l) AS numero_lote,
         (SELECT i.descricao FROM valto_fin.indice i WHERE i.codigo_indice = oc.codigo_indice) AS descricao_moeda
    FROM oc CROSS JOIN pm),
)SQL");
    // The body comes from the bonus module and is wrapped here, so it must be a bare query without
    // a closing comma or semicolon. linhas reads id_lote_abate and the three bonus percentages
    // from it. A lot it leaves out gets 0%, while two rows for one lot would double that lot's
    // price lines.
    s += QStringLiteral("bonus_lote AS (\n") + bonus::sqlPercentuaisLote() + QStringLiteral("),");
    // The levels are nested because a window result cannot be reused in the SELECT that computes
    // it. lote_nivel leaves out a lot with data_inicio on a peso_morto order when its pens hold no
    // heads of this order. linhas cross joins the advance, levies, ordem_valores and contato,
    // which rely on being one row each: a second row would double the totals. In bonus, base is
    // the line value, less Funrural when imprime_inss is 1, and rounding is per row: 10.10 at 5%
    // twice gives 1.02, not 1.01.
    s += QStringLiteral(R"SQL(
-- level 1: the selected lots with their parties and farm
lote_nivel AS (
  SELECT l.id_lote_abate, l.observacoes_acerto, l.habilitado_ue, l.data_inicio,
         ass.nome AS assessor,
         coalesce(valto_pec.pkg_lote_abate__nome_pecuarista_lote(l.id_lote_abate),
                  valto_pec.pkg_lote_abate__nome_pecuarista(oc.id_ordem_compra_gado), dono.nome, ass.nome) AS pecuarista,
         coalesce(prl.descricao, pro.descricao) AS propriedade_rural, cid.descricao AS cidade, est.nome AS nomeuf,
         coalesce(prl.habilitado_ue, pro.habilitado_ue) AS propriedade_habilitado_ue,
         (SELECT sum(c.quantidade) FROM valto_pec.lote_abate_curral c
            JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
            JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
           WHERE c.id_lote_abate = l.id_lote_abate AND r.id_ordem_compra_gado = oc.id_ordem_compra_gado) AS cabecas
    FROM lotes l CROSS JOIN oc
    LEFT JOIN valto_ven.entidade ass ON ass.id_entidade = oc.id_entidade_acessor
    LEFT JOIN valto_ven.entidade dono ON dono.id_entidade = oc.id_entidade_proprietario
    LEFT JOIN LATERAL (SELECT r.id_propriedade_rural FROM valto_pec.lote_abate_curral c
                         JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
                         JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
                        WHERE c.id_lote_abate = l.id_lote_abate
                        ORDER BY c.id_lote_abate_curral LIMIT 1) pr1 ON true
    LEFT JOIN valto_pec.propriedade_rural prl ON prl.id_propriedade_rural = pr1.id_propriedade_rural
    LEFT JOIN valto_pec.propriedade_rural pro ON pro.id_propriedade_rural = oc.id_propriedade_rural
    LEFT JOIN valto_fin.cep cep ON cep.cep = coalesce(prl.cep, pro.cep)
    LEFT JOIN valto_fin.cidade cid ON cid.id_cidade = cep.codigo_cidade
    LEFT JOIN valto_mat.estado est ON est.uf = cid.uf
   WHERE NOT (oc.peso_morto = 1 AND l.data_inicio IS NOT NULL AND coalesce((
           SELECT sum(c.quantidade) FROM valto_pec.lote_abate_curral c
             JOIN valto_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
             JOIN valto_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
            WHERE c.id_lote_abate = l.id_lote_abate AND r.id_ordem_compra_gado = oc.id_ordem_compra_gado), 0) <= 0)),
-- level 2: one row per price line
linhas AS (
  SELECT cp.descricao AS classificacao, esp.descricao AS especie_pesagem, tg.descricao AS tipificacao_normal,
         tg.sigla, q.descricao, cp.peso_inicial || ' até ' || cp.peso_final AS desde_ate,
         coalesce(v.desconto, tg.desconto) AS desconto_efetuado, tg.desconto,
         v.quantidade, v.peso, v.peso_liquido, v.valor_unitario,
         v.valor AS total,
         CASE WHEN coalesce(oc.funrural_livre, 0) = 1 THEN 0 ELSE round(v.valor * par.aliq / 100, 2) END AS valor_desconto_funrural,
         coalesce(fl.valor, 0) AS funrural,
         coalesce((SELECT sum(a.valor_despesas) FROM acertos a JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
                    WHERE al.id_lote_abate = ln.id_lote_abate), 0) AS despesas,
         ad.valor AS valor_adiantamento,
         coalesce((SELECT sum(t.imposto_creditado) FROM nota_valida n
                     JOIN valto_mat.tributacao_entrada t ON t.id_nota_entrada = n.id_nota_entrada
                    WHERE n.id_lote_abate = ln.id_lote_abate AND t.codigo_imposto = 5 AND t.tipo_tributacao = 1), 0) AS valor_irrf,
         coalesce((SELECT sum(t.imposto_creditado) FROM nota_valida n
                     JOIN valto_mat.tributacao_entrada t ON t.id_nota_entrada = n.id_nota_entrada
                    WHERE n.id_lote_abate = ln.id_lote_abate AND t.codigo_imposto = 11 AND t.tipo_tributacao = 1), 0) AS valor_csll,
         fp.valor AS fundepec_ordem, fi.valor AS valor_fundeinfra, fs.valor AS valor_fundesa,
         ov.valor_comissao, ov.valor_frete, ov.valor_gta, pm.imprime_inss,
         coalesce(bl.perc_bonus_fidelidade, 0) AS perc_bonus_fidelidade, coalesce(bl.perc_bonus_ue, 0) AS perc_bonus_ue,
         coalesce(bl.perc_bonus_qualidade, 0) AS perc_bonus_qualidade,
         coalesce(oc.participa_programa_bonus, 0) AS participa_programa_bonus, pm.programa_bonus,
         ov.desconto_tfsa, ov.numero_lote, ida.descricao AS id_idade, ov.descricao_moeda,
         min(ln.data_inicio) OVER () AS data_inicio, min(ln.id_lote_abate) OVER () AS id_lote_abate,
         ln.assessor, ln.pecuarista, ln.propriedade_rural, ln.cidade, ln.nomeuf, ln.observacoes_acerto,
         ln.propriedade_habilitado_ue,
         oc.id_entidade_proprietario AS id_pecuarista, oc.data_abate, oc.unidade,
         ct.e_mail_pecuarista, ct.e_mail_comprador, ct.cidade_empresa, ct.nome_fantasia_empresa, ct.uf_empresa
    FROM lote_nivel ln
    JOIN valor_linha v ON v.id_lote_abate = ln.id_lote_abate
    JOIN valto_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = v.id_classificacao_pesagem
    LEFT JOIN valto_pec.especie_gado esp ON esp.id_especie_gado = cp.id_especie_gado
    LEFT JOIN valto_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = v.id_tipificacao_gado
    LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = v.id_qualidade_carcaca
    LEFT JOIN valto_pec.idade ida ON ida.faixa_idade = v.faixa_idade
    LEFT JOIN funrural_lote fl ON fl.id_lote_abate = ln.id_lote_abate
    LEFT JOIN fundesa_lote fs ON fs.id_lote_abate = ln.id_lote_abate
    LEFT JOIN bonus_lote bl ON bl.id_lote_abate = ln.id_lote_abate
    CROSS JOIN oc CROSS JOIN par CROSS JOIN pm CROSS JOIN adiantamento ad CROSS JOIN ordem_valores ov
    CROSS JOIN fundo_fundepec fp CROSS JOIN fundo_fundeinfra fi CROSS JOIN contato ct
   WHERE v.tipo_peso = oc.tipo_peso_oc AND v.quantidade > 0
     AND NOT (oc.peso_morto = 1 AND par.graxaria = 0 AND coalesce(tg.graxaria, 0) = 1)),
-- level 3: the order's Funrural and the bonuses over all rows
bonus AS (
  SELECT x.*,
         sum(CASE WHEN x.programa_bonus = 1 AND x.participa_programa_bonus = 1
                  THEN round(x.base * x.perc_bonus_fidelidade / 100, 2) ELSE 0 END) OVER () AS bonus_fidelidade,
         sum(CASE WHEN x.programa_bonus = 1 AND x.participa_programa_bonus = 1
                  THEN round(x.base * x.perc_bonus_qualidade / 100, 2) ELSE 0 END) OVER () AS bonus_qualidade,
         sum(CASE WHEN x.programa_bonus = 1 AND x.participa_programa_bonus = 1 AND x.propriedade_habilitado_ue = 1
                  THEN round(x.base * x.perc_bonus_ue / 100, 2) ELSE 0 END) OVER () AS bonus_ue
    FROM (SELECT l.*,
                 sum(l.quantidade) OVER () AS quantidade_total,
                 sum(round(l.total, 4)) OVER () AS total_geral,
                 sum(l.peso_liquido) OVER () AS soma_peso_liquido,
                 CASE WHEN l.funrural = 0 THEN sum(l.valor_desconto_funrural) OVER () ELSE l.funrural END AS valor_funrural,
                 l.total - CASE WHEN l.imprime_inss = 1
                                THEN CASE WHEN l.funrural = 0 THEN l.valor_desconto_funrural ELSE l.funrural END
                                ELSE 0 END AS base
            FROM linhas l) x),
-- level 4: the net
liquido AS (
  SELECT b.*,
         -- each missing value counts 0: one empty term would empty the net
         coalesce(b.total_geral, 0) - coalesce(b.despesas, 0) - coalesce(b.valor_adiantamento, 0)
           - CASE WHEN b.imprime_inss = 1 THEN coalesce(b.valor_funrural, 0) ELSE 0 END
           - coalesce(b.valor_irrf, 0) - coalesce(b.valor_csll, 0)
           + coalesce(b.bonus_fidelidade, 0) + coalesce(b.bonus_ue, 0) + coalesce(b.bonus_qualidade, 0)
           + coalesce(b.valor_comissao, 0) + coalesce(b.valor_frete, 0) + coalesce(b.valor_gta, 0) AS liquido_antes,
         CASE WHEN b.soma_peso_liquido = 0 THEN NULL
              WHEN b.unidade = '@' THEN round(b.total_geral / b.soma_peso_liquido * 15, 4)
              ELSE round(b.total_geral / b.soma_peso_liquido, 4) END AS valor_unitario_medio
    FROM bonus b)
SELECT /*PRG# 3362*/ classificacao, especie_pesagem AS "ESPECIE PESAGEM", tipificacao_normal, sigla, descricao, desde_ate,
       desconto_efetuado AS "DESCONTO EFETUADO", desconto,
       sum(quantidade) AS quantidade, sum(peso) AS peso, sum(peso_liquido) AS peso_liquido, valor_unitario,
       quantidade_total, sum(round(total, 4)) AS total, total_geral,
       sum(valor_funrural) AS valor_desconto_funrural, funrural,
       sum(despesas) AS despesas, sum(valor_adiantamento) AS valor_adiantamento,
       sum(valor_irrf) AS valor_irrf, sum(valor_csll) AS valor_csll,
       CASE WHEN coalesce(valor_fundesa, 0) > 0 THEN valor_fundesa ELSE fundepec_ordem END AS valor_fundepec,
       valor_fundeinfra, valor_fundesa,
       sum(valor_comissao) AS valor_comissao, sum(valor_frete) AS valor_frete, sum(valor_gta) AS valor_gta,
       imprime_inss, perc_bonus_fidelidade, perc_bonus_ue, perc_bonus_qualidade, participa_programa_bonus, programa_bonus,
       desconto_tfsa, numero_lote, id_idade, descricao_moeda, data_inicio, id_lote_abate,
       assessor, pecuarista, propriedade_rural, cidade, nomeuf, observacoes_acerto, id_pecuarista, data_abate,
       e_mail_pecuarista, e_mail_comprador, cidade_empresa, nome_fantasia_empresa, uf_empresa,
       bonus_fidelidade, bonus_ue, bonus_qualidade, valor_unitario_medio,
       valor_funrural + desconto_tfsa AS valor_funrural,
       round(liquido_antes - desconto_tfsa, 2) - coalesce(fundepec_ordem, 0) - coalesce(valor_fundesa, 0)
         - coalesce(valor_fundeinfra, 0) AS valor_total_geral
  FROM liquido
 GROUP BY classificacao, especie_pesagem, tipificacao_normal, sigla, descricao, desde_ate, desconto_efetuado, desconto,
       valor_unitario, quantidade_total, total_geral, funrural, fundepec_ordem, valor_fundeinfra, valor_fundesa,
       imprime_inss, perc_bonus_fidelidade, perc_bonus_ue, perc_bonus_qualidade, participa_programa_bonus, programa_bonus,
       desconto_tfsa, numero_lote, id_idade, descricao_moeda, data_inicio, id_lote_abate,
       assessor, pecuarista, propriedade_rural, cidade, nomeuf, observacoes_acerto, id_pecuarista, data_abate,
       e_mail_pecuarista, e_mail_comprador, cidade_empresa, nome_fantasia_empresa, uf_empresa,
       bonus_fidelidade, bonus_ue, bonus_qualidade, valor_unitario_medio, valor_funrural, liquido_antes
 ORDER BY sigla, tipificacao_normal, especie_pesagem DESC
)SQL");
    // The net traced: total_geral 10000, expenses 100, advance 2000 and Funrural 150 with
    // imprime_inss 1 give liquido_antes 7750; desconto_tfsa 50 and fundepec_ordem 30 bring
    // valor_total_geral to 7670. desconto_tfsa is also inside the final valor_funrural, so whoever
    // rebuilds the net from the columns must not deduct it twice. valor_fundepec shows Fundesa in
    // its place when that is above 0, yet the net deducts fundepec_ordem and valor_fundesa
    // separately.
    return s;
}

namespace {

// Layout B and the contract layout share their rows; the contract adds the
// price build-up and values each line at its settled price.
QString relatorioB(bool contrato) {
    // The upper-case name makes parametros add unico, which linhas and totais read; with the
    // lower-case one the statement would name a missing column.
    QString s = parametros(QStringLiteral("ALIQUOTA_FUNRURAL"));
    s += baseOrdem();
    // fundosB reads oc, so it follows baseOrdem. It gives one row per levy, which lets linhas
    // cross join both without multiplying the price lines.
    s += fundosB(QStringLiteral("fundepec"));
    s += fundosB(QStringLiteral("fundeinfra"));
    // funrural_lote uses the settlements' rates where a stored Funrural is above 0, else the typed
    // rate. With unico 1, lote is the lot number alone, so lots sharing a number form one group;
    // otherwise 12 / 3, number and sequence, keeps them apart. precos takes the same steps as
    // calculo::valorNegociado and calculo::valorAcerto: base 208 with a 2% bonus and a V surcharge
    // of 3 gives 215.16, and discounts of 1% and 2% leave 208.71. The price averages are weighted
    // by arroba, and a zero divisor yields NULL instead of an error.
    s += QStringLiteral(R"SQL(
funrural_lote AS (
  SELECT l.id_lote_abate,
         coalesce((SELECT sum(round(coalesce(s.valor, 0) * a.aliquota_funrural / 100, 2))
                     FROM acertos a JOIN valto_pec.acerto_lote al ON al.id_acerto = a.id_acerto
                    WHERE al.id_lote_abate = l.id_lote_abate AND a.valor_funrural > 0),
                  round(coalesce(s.valor, 0) * par.aliq / 100, 2)) AS valor
    FROM lotes l CROSS JOIN par LEFT JOIN soma_lote s ON s.id_lote_abate = l.id_lote_abate),
linhas AS (
  SELECT CASE WHEN par.unico = 1 THEN 0 ELSE l.sequencia END AS sequencia,
         CASE WHEN par.unico = 1 THEN l.numero_lote::text ELSE l.numero_lote || ' / ' || l.sequencia END AS lote,
         l.id_lote_abate, ass.nome AS assessor, dono.nome AS pecuarista, pro.descricao AS propriedade,
         cid.descricao AS cidade, cid.uf, oc.data_abate, to_char(sysdate(), 'HH24:MI:SS') AS hora,
         esp.descricao AS especie, %1 AS classificacao, cp.descricao AS faixa_pesagem,
         cp.desconto AS percentual_desconto, tg.descricao AS tipificacao, q.descricao AS qualidade, ida.descricao AS id_idade,
         v.quantidade, v.peso_liquido, v.valor_unitario, v.valor AS valor_linha, oc.unidade,
         round(v.peso_liquido / 15, 2) AS arroba,
         CASE WHEN v.quantidade = 0 THEN NULL ELSE round(v.peso_liquido / 15 / v.quantidade, 2) END AS arroba_media,
         fl.valor AS valor_funrural, ad.valor AS adiantamento, valto.usuario() AS "USER", l.observacoes_acerto AS observacao,
         (SELECT max(f.data) FROM valto_pec.forma_pagamento_ordem_compra f WHERE f.id_ordem_compra_gado = oc.id_ordem_compra_gado) AS vencimento,
         cp.peso_inicial, fs.valor AS valor_fundesa, fp.valor AS valor_fundepec_tmp, coalesce(fi.valor, 0) AS valor_fundeinfra,
         CASE WHEN coalesce(fs.valor, 0) > 0 THEN fs.valor ELSE fp.valor END AS valor_fundepec,
         par.unico, oc.id_ordem_compra_gado, oc.id_entidade_proprietario AS id_pecuarista,
         ct.e_mail_pecuarista, ct.e_mail_comprador, ct.cidade_empresa, ct.nome_fantasia_empresa, ct.uf_empresa,
         -- the contract's price build-up
         coalesce(oc.valor_base_macho + oc.valor_base_macho * oc.percentual_acrescimo_funrural / 100
                  + CASE WHEN oc.tipo_ajuste_macho_prazo = 'V' THEN oc.ajuste_macho_prazo
                         ELSE oc.valor_base_macho * oc.ajuste_macho_prazo / 100 END, 0) AS valor_base,
         coalesce(v.valor_bonus_desconto, 0) AS valor_bonus_desconto,
         CASE WHEN v.tipo_valor = 'V' THEN cifra.simbolo ELSE '%' END AS unidade_bonus_desconto, v.tipo_valor,
         coalesce(da.acrescimo_habilitacao, 0) AS acrescimo_habilitacao,
         CASE WHEN da.tp_acrescimo_habilitacao = 'V' THEN cifra.simbolo ELSE '%' END AS unidade_acrescimo_habilitacao,
         da.tp_acrescimo_habilitacao, da.sigla AS habilitacao, cp.tipo_desconto,
         coalesce(CASE WHEN cp.tipo_desconto = 'P' THEN cp.desconto
                       ELSE valto_pec.pkg_classificacao_pesagem__valor_desconto_por_indice(cp.id_classificacao_pesagem, oc.codigo_indice) END,
                  0) AS desconto_classificacao,
         CASE WHEN cp.tipo_desconto = 'P' THEN '%' ELSE left(cifra.simbolo, 5) END AS unidade_desconto_classificacao,
         coalesce(tg.desconto, 0) AS desconto_tipificacao, '%'::text AS unidade_desconto_tipificacao
    FROM lotes l
    JOIN valor_linha v ON v.id_lote_abate = l.id_lote_abate
    JOIN valto_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = v.id_classificacao_pesagem
    LEFT JOIN valto_pec.especie_gado esp ON esp.id_especie_gado = v.especie_pauta
    LEFT JOIN valto_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = v.id_tipificacao_gado
    LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = v.id_qualidade_carcaca
    LEFT JOIN valto_pec.idade ida ON ida.faixa_idade = v.faixa_idade
    LEFT JOIN valto_pec.linha_abate la ON la.id_linha_abate = v.id_linha_abate
    LEFT JOIN valto_pec.destino_abate da ON da.id_destino_abate = v.id_destino_abate
    LEFT JOIN funrural_lote fl ON fl.id_lote_abate = l.id_lote_abate
    LEFT JOIN fundesa_lote fs ON fs.id_lote_abate = l.id_lote_abate
    CROSS JOIN oc CROSS JOIN par CROSS JOIN adiantamento ad CROSS JOIN contato ct
    CROSS JOIN fundo_fundepec fp CROSS JOIN fundo_fundeinfra fi
    CROSS JOIN LATERAL (SELECT valto_fin.pkg_indice__cifra_moeda(oc.codigo_indice) AS simbolo) cifra
    LEFT JOIN valto_ven.entidade ass ON ass.id_entidade = oc.id_entidade_acessor
    LEFT JOIN valto_ven.entidade dono ON dono.id_entidade = oc.id_entidade_proprietario
    LEFT JOIN valto_pec.propriedade_rural pro ON pro.id_propriedade_rural = oc.id_propriedade_rural
    LEFT JOIN valto_fin.cep cep ON cep.cep = pro.cep
    LEFT JOIN valto_fin.cidade cid ON cid.id_cidade = cep.codigo_cidade
   WHERE par.graxaria = 1 OR tg.graxaria <> 1),
precos AS (
  SELECT x.*, round(x.valor_negociado
                    - CASE WHEN x.tipo_desconto = 'V' THEN x.desconto_classificacao
                           ELSE x.desconto_classificacao * x.valor_negociado / 100 END
                    - x.desconto_tipificacao * x.valor_negociado / 100, 2) AS valor_acerto
    FROM (SELECT l.*, round(l.valor_base
                            + CASE WHEN l.tipo_valor = 'V' THEN l.valor_bonus_desconto ELSE l.valor_bonus_desconto * l.valor_base / 100 END
                            + CASE WHEN l.tp_acrescimo_habilitacao = 'V' THEN l.acrescimo_habilitacao
                                   ELSE l.acrescimo_habilitacao * l.valor_base / 100 END, 2) AS valor_negociado
            FROM linhas l) x),
valores AS (
  SELECT p.*, %2 AS valor_total FROM precos p),
totais AS (
  SELECT v.*,
         CASE WHEN sum(v.quantidade) OVER () = 0 THEN NULL
              ELSE round(sum(v.peso_liquido) OVER () / sum(v.quantidade) OVER () / 15, 2) END AS total_arroba,
         CASE WHEN sum(v.peso_liquido) OVER () = 0 THEN NULL
              ELSE round(sum(v.valor_total) OVER () / (sum(v.peso_liquido) OVER () / %3), 4) END AS media_valor_unitario,
         round(sum(v.valor_total) OVER (), 4) AS valor_total_bruto,
         %4 AS funrural,
         %5 AS soma_total,
         CASE WHEN sum(v.arroba) OVER () = 0 THEN NULL ELSE round(sum(v.arroba * v.valor_base) OVER () / sum(v.arroba) OVER (), 2) END AS media_valor_base,
         CASE WHEN sum(v.arroba) OVER () = 0 THEN NULL ELSE round(sum(v.arroba * v.valor_bonus_desconto) OVER () / sum(v.arroba) OVER (), 2) END AS media_valor_bonus_desconto,
         CASE WHEN sum(v.arroba) OVER () = 0 THEN NULL ELSE round(sum(v.arroba * v.acrescimo_habilitacao) OVER () / sum(v.arroba) OVER (), 2) END AS media_acrescimo_habilitacao,
         CASE WHEN sum(v.arroba) OVER () = 0 THEN NULL ELSE round(sum(v.arroba * v.valor_negociado) OVER () / sum(v.arroba) OVER (), 2) END AS media_valor_negociado
    FROM valores v)
SELECT /*PRG# 3362*/ t.*,
       t.soma_total - coalesce(t.funrural, 0) - coalesce(t.valor_fundepec_tmp, 0) - coalesce(t.valor_fundesa, 0)
         - coalesce(t.adiantamento, 0) - coalesce(t.valor_fundeinfra, 0) AS valor_liquido
  FROM totais t
 ORDER BY t.lote, t.especie, t.peso_inicial DESC, t.qualidade
)SQL");
    // Layout B values a line in the purchase unit, as its Funrural does; the
    // contract's settled price is always per arroba. The contract's net is over
    // every row and deducts the row's own lot's Funrural.
    const QString unicoOuLote = QStringLiteral(
        "CASE WHEN v.unico = 1 THEN (SELECT coalesce(sum(f.valor), 0) FROM funrural_lote f\n"
        "                                      WHERE f.id_lote_abate IN (SELECT DISTINCT w.id_lote_abate FROM linhas w))\n"
        "              ELSE v.valor_funrural END");
    // The markers stand for the classification text, the line value, the kilograms per priced
    // unit, the Funrural to deduct and the sum it comes off. The fragments' own markers are
    // already filled, or they would take these values. A lone '%' in the text stays, as no digit
    // follows it. In the contract 300 kg at 208.71 is 20 × 208.71 = 4174.20. In layout B, lots
    // with Funrural 1.50 and 3.00 deduct 4.50 on a row when unico is 1, otherwise the amount of
    // the row's own lot.
    return s.arg(contrato ? QStringLiteral("la.descricao") : QStringLiteral("cp.descricao"),
                 contrato ? QStringLiteral("round(p.peso_liquido / 15 * p.valor_acerto, 4)") : QStringLiteral("round(p.valor_linha, 4)"),
                 contrato ? QStringLiteral("15") : QStringLiteral("CASE WHEN v.unidade = '@' THEN 15 ELSE 1 END"),
                 contrato ? QStringLiteral("v.valor_funrural") : unicoOuLote,
                 contrato ? QStringLiteral("sum(v.valor_total) OVER ()")
                          : QStringLiteral("CASE WHEN v.unico = 1 THEN sum(v.valor_total) OVER () ELSE sum(v.valor_total) OVER (PARTITION BY v.lote) END"));
}

} // namespace

// The sum to pay is per lote, so a report can close one receipt per group; IMPRIME_RECIBO_UNICO 1
// turns it into a single sum over the whole result.
QString sqlRelatorioB() { return relatorioB(false); }
// IMPRIME_RECIBO_UNICO still changes the lote text and the sequence here, but not the sum or the
// Funrural deducted from it.
QString sqlRelatorioContrato() { return relatorioB(true); }

// sequencia 0 takes the order's lots together, and another value takes the lots with that
// sequence. It has to be bound: with NULL both comparisons come out unknown and no row is
// returned.
QString sqlResumoQualidade() {
    // The inner sum is per quality and the window around it adds those sums up, so 30 heads out of
    // 120 show as 25. The percentages are rounded to whole numbers one by one and may not add up
    // to 100. nullif turns a head count of 0 into NULL, which leaves the average empty instead of
    // failing the statement. 4500 kg over 20 heads give 225.00 kg and 15.00 arrobas. The coalesce
    // on graxaria keeps lines that have no typification.
    return QStringLiteral(R"SQL(
SELECT /*PRG# 3362*/ q.descricao AS qualidade, sum(p.quantidade) AS quantidade, sum(p.peso_liquido) AS peso_liquido,
       round(sum(p.quantidade) / nullif(sum(sum(p.quantidade)) OVER (), 0) * 100) AS percentual,
       round(sum(p.peso_liquido) / nullif(sum(p.quantidade), 0), 2) AS media_peso,
       round(sum(p.peso_liquido) / 15 / nullif(sum(p.quantidade), 0), 2) AS media_arroba
  FROM valto_pec.ordem_compra_gado o
  JOIN valto_ven.entidade ass ON ass.id_entidade = o.id_entidade_acessor
  JOIN valto_pec.lote_abate l ON l.id_ordem_compra_gado = o.id_ordem_compra_gado
  JOIN valto_pec.lote_abate_preco p ON p.id_lote_abate = l.id_lote_abate
  LEFT JOIN valto_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = p.id_tipificacao_gado
  LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = p.id_qualidade_carcaca
 WHERE o.id_ordem_compra_gado = :ordem_compra
   AND (CAST(:sequencia AS numeric) = 0 OR l.sequencia = CAST(:sequencia AS numeric))
   AND coalesce(tg.graxaria, 0) <> 1
 GROUP BY q.descricao
 ORDER BY q.descricao
)SQL");
}

// Heads are counted from slaughter records and weights are taken from the carcass joined to them,
// so the weight is right as long as a carcass has one record. A carcass without a record, or a
// record without a known age, does not appear.
QString sqlResumoIdade() {
    // meses_inicio is in the GROUP BY so the ages can be sorted by it instead of by their text.
    // The sums of peso1 and peso2 are coalesced separately, so a group with no peso2 at all still
    // shows its peso1. 500 kg over 2 records give 250.00 kg and 16.67 arrobas.
    return QStringLiteral(R"SQL(
SELECT /*PRG# 3362*/ i.descricao AS idade, count(r.id_registro_abate) AS quantidade,
       coalesce(sum(c.peso1), 0) + coalesce(sum(c.peso2), 0) AS peso_liquido,
       round((coalesce(sum(c.peso1), 0) + coalesce(sum(c.peso2), 0)) / nullif(count(r.id_registro_abate), 0), 2) AS media_peso,
       round((coalesce(sum(c.peso1), 0) + coalesce(sum(c.peso2), 0)) / nullif(count(r.id_registro_abate), 0) / 15, 2) AS media_arroba
  FROM valto_pec.lote_abate l
  JOIN valto_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate
  JOIN valto_pec.registro_abate r ON r.id_carcaca_pesagem = c.id_carcaca_pesagem
  JOIN valto_pec.idade i ON i.faixa_idade = r.id_idade
 WHERE l.id_ordem_compra_gado = :ordem_compra
   AND (CAST(:sequencia AS numeric) = 0 OR l.sequencia = CAST(:sequencia AS numeric))
 GROUP BY i.descricao, i.meses_inicio
 ORDER BY i.meses_inicio
)SQL");
}

// The LEFT JOIN keeps a weighing that has no slaughter record, and it sorts last because
// PostgreSQL puts NULLs at the end of an ascending order. Weighings with a data_estorno are left
// out. A missing tara counts 0: peso 12.5 gives peso_bruto 12.5, or 13.0 with a tara of 0.5.
QString sqlPesagemFeto() {
    return QStringLiteral(
        "SELECT /*PRG# 3362*/ r.sequencia_abate, f.peso, f.tara, f.peso + coalesce(f.tara, 0) AS peso_bruto\n"
        "  FROM valto_pec.pesagem_feto f\n"
        "  LEFT JOIN valto_pec.registro_abate r ON r.id_registro_abate = f.id_registro_abate\n"
        " WHERE f.id_lote_abate = :id_lote_abate AND f.data_estorno IS NULL\n"
        " ORDER BY r.sequencia_abate");
}

// Returns a single row with the lots' due-date texts joined by commas. DISTINCT makes a text
// shared by several lots appear once, and the lot filter is the one the layouts use, so the dates
// belong to the lots printed.
QString sqlVencimentos() {
    // The inner cut holds one lot's text to 1000 characters and the outer one holds the joined
    // text to the same length, so a long list may stop in the middle of an entry. string_agg skips
    // NULLs, and an order with no matching lot gives NULL.
    return QStringLiteral(
        "SELECT /*PRG# 3362*/ left(string_agg(DISTINCT left(valto_pec.pkg_lote_abate__vencimento_acerto(l.id_lote_abate), 1000), ','), 1000)"
        " AS vencimento\n"
        "  FROM valto_pec.lote_abate l\n"
        " WHERE l.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
        "   AND (coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) = 0\n"
        "        OR l.id_lote_abate IN (SELECT c.numero FROM valto.clausula_in c WHERE c.chave = 1))");
}

// Lists the accounts registered for an entity, lowest id first. The LEFT JOIN keeps an account
// whose bank code is not in banco; its descricao is then NULL and its banco_descricao ends after
// the dash.
QString sqlContasEntidade() {
    // tipo_conta is tested against 1 alone, so any other value, NULL included, shows as Poupança.
    // favorecido is the nome held on the account itself. Agency 123 without a check digit comes
    // out as 123- in codigo_digito_agencia.
    return QStringLiteral(
        "SELECT /*PRG# 3362*/ c.codigo_banco, b.nome AS descricao, c.agencia, c.digito_agencia, c.conta, c.digito_conta,\n"
        "       CASE WHEN c.tipo_conta = 1 THEN 'Corrente' ELSE 'Poupança' END AS tipo_conta,\n"
        "       c.nome AS favorecido, c.cnpj_cpf_favorecido,\n"
        // a missing piece leaves the rest of the text, never the whole text empty
        "       concat(c.codigo_banco, ' - ', b.nome) AS banco_descricao,\n"
        "       concat(c.agencia, '-', c.digito_agencia) AS codigo_digito_agencia,\n"
        "       concat(c.conta, '-', c.digito_conta) AS codigo_digito_conta\n"
        "  FROM valto_fin.conta_corrente_entidade c\n"
        "  LEFT JOIN valto_fin.banco b ON b.codigo_banco = c.codigo_banco\n"
        " WHERE c.id_entidade = :id_entidade\n"
        " ORDER BY c.id_conta_corrente_entidade");
}

// Lists the accounts linked to the order itself. Its nine columns bear the same names as in
// sqlContasEntidade, so either result can feed the same fields, but the joined texts such as
// banco_descricao are not here, and favorecido is the entity's name instead of the account's.
QString sqlContasOrdem() {
    // The rows start from acerto_conta_bancaria, so an account linked twice is listed twice, in
    // the order of the links' ids. The inner join drops a link that finds no account, while a
    // missing bank or entity just leaves its name NULL.
    return QStringLiteral(
        "SELECT /*PRG# 3362*/ c.codigo_banco, b.nome AS descricao, c.agencia, c.digito_agencia, c.conta, c.digito_conta,\n"
        "       CASE WHEN c.tipo_conta = 1 THEN 'Corrente' ELSE 'Poupança' END AS tipo_conta,\n"
        "       e.nome AS favorecido, c.cnpj_cpf_favorecido\n"
        "  FROM valto_pec.acerto_conta_bancaria a\n"
        "  JOIN valto_fin.conta_corrente_entidade c ON c.id_conta_corrente_entidade = a.id_conta_corrente_entidade\n"
        "  LEFT JOIN valto_fin.banco b ON b.codigo_banco = c.codigo_banco\n"
        "  LEFT JOIN valto_ven.entidade e ON e.id_entidade = c.id_entidade\n"
        " WHERE a.id_ordem_compra_gado = :id_ordem_compra_gado\n"
        " ORDER BY a.id_acerto_conta_bancaria");
}

// Sets the settlement's value against the producer's invoices of the order. One row comes back
// even when there are no invoices: their sum then counts 0 and the whole value is the difference.
QString sqlNotasProdutor() {
    // diferenca is absolute, so complemento carries the direction: 10000 against invoices of 9500
    // gives 500 with (Complemento), against 10500 gives 500 with (Devolução), and equal values
    // give 0 with (Complemento). The text begins with a space, so it can follow the amount
    // directly. valor_acerto needs a value, since NULL would leave diferenca empty.
    return QStringLiteral(R"SQL(
SELECT /*PRG# 3362*/ valto_pec.pkg_nota_fiscal_produtor__concatena_nota_produtor(CAST(:ID_ORDEM_COMPRA_GADO AS numeric)) AS notas,
       coalesce(sum(n.valor_total), 0) AS valor_notas,
       abs(CAST(:valor_acerto AS numeric) - coalesce(sum(n.valor_total), 0)) AS diferenca,
       CASE WHEN CAST(:valor_acerto AS numeric) >= coalesce(sum(n.valor_total), 0) THEN ' (Complemento)' ELSE ' (Devolução)' END
         AS complemento
  FROM valto_pec.nota_fiscal_produtor n
 WHERE n.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO
)SQL");
}

// Lists the carcasses of the chosen lots, numbered from 1 by weighing id. The number is assigned
// after the WHERE, so it restarts with the selection: a carcass numbered 40 for the order may be 1
// when its lot is printed alone. Do not use it as a key.
QString sqlRomaneioAbate() {
    // A carcass takes two numbers, 2n-1 and 2n: carcass 3 gives 5 and 6, shown as 0005 and 0006.
    // lpad holds the labels to four characters, enough up to carcass 4999, while seq1 and seq2
    // keep the full number. The outer SELECT is needed because numero_carcaca is a window result
    // its own level cannot reuse. A missing half counts 0 in total, and a peso_final above 999.98
    // is shown as 0. ID_LOTE_ABATE and the lot filter are joined by AND; 0 or NULL switches either
    // off.
    return QStringLiteral(R"SQL(
SELECT /*PRG# 3362*/ x.*, 2 * x.numero_carcaca - 1 AS seq1, 2 * x.numero_carcaca AS seq2,
       lpad((2 * x.numero_carcaca - 1)::text, 4, '0') AS seqbanda1, lpad((2 * x.numero_carcaca)::text, 4, '0') AS seqbanda2,
       sum(x.peso) OVER () AS peso_total1, sum(x.peso2) OVER () AS peso_total2, sum(x.total) OVER () AS total_geral,
       count(*) OVER () AS quantidade_cabeca
  FROM (
    SELECT row_number() OVER (ORDER BY c.id_carcaca_pesagem, c.carcaca1) AS numero_carcaca,
           CASE o.codigo_empresa WHEN 50 THEN 'CENTRAL' WHEN 54 THEN 'PLANTA 4' WHEN 55 THEN 'PLANTA 5'
                                 WHEN 56 THEN 'PLANTA 35' ELSE '' END AS estabelecimento,
           left(coalesce(valto_pec.pkg_lote_abate__nome_pecuarista_lote(l.id_lote_abate),
                         valto_pec.pkg_lote_abate__nome_pecuarista(o.id_ordem_compra_gado), dono.nome, ass.nome), 100) AS pecuarista,
           pr.descricao AS propriedade, pr.endereco, cid.descricao AS cidade,
           valto_pec.pkg_lote_abate__currais(l.id_lote_abate) AS curral, l.data AS data_abate,
           o.id_ordem_compra_gado, l.numero_lote, l.id_lote_abate,
           (SELECT i.descricao FROM valto_fin.indice i WHERE i.codigo_indice = o.codigo_indice) AS moeda,
           esp.descricao AS descricao_especie, tg.descricao AS "TIPIFICAÇÃO",
           c.peso1 AS peso, c.peso2, coalesce(c.peso1, 0) + coalesce(c.peso2, 0) AS total,
           cp.peso_inicial, CASE WHEN cp.peso_final > 999.98 THEN 0 ELSE cp.peso_final END AS peso_final
      FROM valto_pec.ordem_compra_gado o
      JOIN valto_pec.lote_abate l ON l.id_ordem_compra_gado = o.id_ordem_compra_gado
      JOIN valto_pec.carcaca_pesagem c ON c.id_lote_abate = l.id_lote_abate
      LEFT JOIN valto_pec.especie_gado esp ON esp.id_especie_gado = c.id_especie_gado
      LEFT JOIN valto_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = c.id_tipificacao_gado
      LEFT JOIN valto_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = c.id_classificacao_pesagem
      LEFT JOIN valto_ven.entidade dono ON dono.id_entidade = o.id_entidade_proprietario
      LEFT JOIN valto_ven.entidade ass ON ass.id_entidade = o.id_entidade_acessor
      LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural
      LEFT JOIN valto_fin.cep cep ON cep.cep = pr.cep
      LEFT JOIN valto_fin.cidade cid ON cid.id_cidade = cep.codigo_cidade
     WHERE (l.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric)
       AND (coalesce(CAST(:ID_LOTE_ABATE AS numeric), 0) = 0 OR l.id_lote_abate = CAST(:ID_LOTE_ABATE AS numeric))
       AND (coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) = 0
            OR l.id_lote_abate IN (SELECT ci.numero FROM valto.clausula_in ci WHERE ci.chave = 1)))) x
 ORDER BY x.numero_carcaca
)SQL");
}

namespace {
// Sort key spliced into both summaries below, so a query using it must alias especie_gado as esp.
// upper makes the match independent of case. Another description, or none, gets 5 and sorts after
// the four named ones.
const char *kRankEspecie =
    "CASE upper(esp.descricao) WHEN 'NOVILLOS' THEN 1 WHEN 'TOROS' THEN 2 WHEN 'VAQUILLAS' THEN 3 WHEN 'VACAS' THEN 4 ELSE 5 END";
}

// Summarises the carcasses of sqlRomaneioAbate by species, classification and typification. The
// lot conditions in its WHERE repeat those of that statement and have to change together with
// them, or list and summary would cover different carcasses.
QString sqlResumoRomaneioAbate() {
    // The inner query builds the groups and the outer one adds species and overall totals as
    // windows over them. Averages are weighted by head: 10 heads with 2400 kg and 30 with 7500 kg
    // have a media of 240 and 250, but a media_especie of 9900 / 40 = 247.50. The divisions need
    // no zero guard, as a group holds at least one carcass. GROUP BY 1 means the ordem expression
    // by its position, so a column put before it would change the grouping. The LEFT JOINs keep
    // carcasses without a classification under NULL.
    return QStringLiteral(R"SQL(
SELECT /*PRG# 3362*/ g.*,
       sum(g.quantidade) OVER (PARTITION BY g.descricao_especie) AS quantidade_especie,
       sum(g.peso) OVER (PARTITION BY g.descricao_especie) AS peso_especie,
       round(sum(g.peso) OVER (PARTITION BY g.descricao_especie) / sum(g.quantidade) OVER (PARTITION BY g.descricao_especie), 2) AS media_especie,
       sum(g.quantidade) OVER () AS quantidade_total, sum(g.peso) OVER () AS peso_total,
       round(sum(g.peso) OVER () / sum(g.quantidade) OVER (), 2) AS media_total
  FROM (SELECT %1 AS ordem, esp.descricao AS descricao_especie, cp.descricao AS classificacao, cp.peso_inicial,
               tg.descricao AS tipificacao, tg.sigla, count(*) AS quantidade,
               sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso,
               round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / count(*), 2) AS media
          FROM valto_pec.carcaca_pesagem c
          LEFT JOIN valto_pec.especie_gado esp ON esp.id_especie_gado = c.id_especie_gado
          LEFT JOIN valto_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = c.id_tipificacao_gado
          LEFT JOIN valto_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = c.id_classificacao_pesagem
          JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate
         WHERE (l.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric)
       AND (coalesce(CAST(:ID_LOTE_ABATE AS numeric), 0) = 0 OR l.id_lote_abate = CAST(:ID_LOTE_ABATE AS numeric))
       AND (coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) = 0
            OR l.id_lote_abate IN (SELECT ci.numero FROM valto.clausula_in ci WHERE ci.chave = 1)))
         GROUP BY 1, esp.descricao, cp.descricao, cp.peso_inicial, tg.descricao, tg.sigla) g
 ORDER BY g.ordem, g.descricao_especie, g.sigla, g.peso_inicial DESC
)SQL").arg(QLatin1String(kRankEspecie));
}

// The shorter summary, one row per species description. Classification and typification are not
// joined, since a column from either in the GROUP BY would split a species into several rows.
QString sqlResumoRomaneioAbate2() {
    // For the same bound values this counts the same carcaca_pesagem rows as the detailed summary,
    // as the LEFT JOIN to the species drops none of them. That agreement rests on the two WHERE
    // clauses staying alike. ordem must stay the first column here too, because GROUP BY 1 points
    // at it.
    return QStringLiteral(R"SQL(
SELECT /*PRG# 3362*/ g.*, sum(g.quantidade) OVER () AS quantidade_total, sum(g.peso) OVER () AS peso_total,
       round(sum(g.peso) OVER () / sum(g.quantidade) OVER (), 2) AS media_total
  FROM (SELECT %1 AS ordem, esp.descricao AS descricao_especie, count(*) AS quantidade,
               sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso,
               round(sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) / count(*), 2) AS media
          FROM valto_pec.carcaca_pesagem c
          LEFT JOIN valto_pec.especie_gado esp ON esp.id_especie_gado = c.id_especie_gado
          JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate
         WHERE (l.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric)
       AND (coalesce(CAST(:ID_LOTE_ABATE AS numeric), 0) = 0 OR l.id_lote_abate = CAST(:ID_LOTE_ABATE AS numeric))
       AND (coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) = 0
            OR l.id_lote_abate IN (SELECT ci.numero FROM valto.clausula_in ci WHERE ci.chave = 1)))
         GROUP BY 1, esp.descricao) g
 ORDER BY g.ordem, g.descricao_especie
)SQL").arg(QLatin1String(kRankEspecie));
}

// Takes no parameter, as the notification process is fixed in the text. A process may have several
// texts; they come lowest id_auto_texto first, so the first row is a stable choice for a caller
// that wants one. The inner join means a process without a text returns no row, not even its
// sender.
QString sqlModeloEmail() {
    return QStringLiteral(
        "SELECT p.remetente_default AS email_remetente, t.assunto, t.mensagem, p.id_processo_notificacao\n"
        "  FROM valto.processo_notificacao p\n"
        "  JOIN valto.auto_texto t ON t.id_processo_notificacao = p.id_processo_notificacao\n"
        " WHERE p.id_processo_notificacao = 8\n"
        " ORDER BY t.id_auto_texto");
}

} // namespace valto::acerto
