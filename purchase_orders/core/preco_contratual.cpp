/*
 * Prices an order under its supply contract and releases it for settlement. The contract's terms
 * give the number of indicator days, janelaIndicadores turns that number into dates, and the
 * indicator average, the hedges and the slaughtered weight then feed calculaPrecosContrato, which
 * is arithmetic without database access. liberaAcerto takes a contract and a window too, so it
 * needs the same ones the price was made from. The flag it sets, liberado_para_acerto, is what
 * checaHedgesGravados reads to refuse hedge changes, until desfazLiberacaoAcerto clears it.
 */
#include "preco_contratual.h"
#include "platform/db/acao_usuario.h"

#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <algorithm>

namespace valto::compra {

namespace {

// NULL and values that do not convert both become zero, so the arithmetic needs no null checks.
// Where "none" must differ from zero, the caller tests for NULL first, as mediaIndicadores does.
Decimal dec(const QVariant &v) { return db::isNullValue(v) ? Decimal() : db::variantToDecimal(v).value_or(Decimal()); }
QString texto(const QVariant &v) { return db::isNullValue(v) ? QString() : db::variantToString(v); }

// The contract's indicators dated in the window.
const char *kIndicadoresDaJanela =
    "  FROM valto_pec.contrato_mp_indice_preco_mp ci\n"
    "  JOIN valto_pec.indice_preco_mp_movimento m ON m.id_indice_preco_mp = ci.id_indice_preco_mp\n"
    " WHERE ci.id_contrato_mp = :id_contrato_mp\n"
    "   AND m.data >= :data_inicial::date AND m.data < :data_final::date + 1\n";

} // namespace

QString mensagemSemContrato(const QDate &dataAbate) {
    return QString::fromUtf8("Atenção! Não foi localizado contrato vigente em ") + br::formatDate(dataAbate);
}

std::optional<ContratoMP> contratoVigente(db::Database &db, qlonglong empresa, const QVariant &propriedade,
                                          const QDate &dataAbate) {
    // Both ends of the validity period are included. When several approved contracts cover the
    // farm and date, the lowest id wins, so repeated calls pick the same one. The supplier is a
    // LEFT JOIN: a contract without a supplier row is still found, with an empty name.
    const db::Result r = db.exec(
        QStringLiteral("SELECT c.id_contrato_mp, c.data_vigencia_inicial, c.data_vigencia_final, f.razao_social,\n"
                       "       coalesce(c.dias_media_indicadores, 0), coalesce(c.ajuste_preco_macho_aprazo, 0),\n"
                       "       c.tp_ajuste_preco_macho_aprazo, coalesce(c.acrescimo_percentual_funrural, 0)\n"
                       "  FROM valto_pec.contrato_mp c /*PRG# 3362*/\n"
                       "  JOIN valto_pec.contrato_mp_propriedades cp ON cp.id_contrato_mp = c.id_contrato_mp\n"
                       "  LEFT JOIN valto_mat.fornecedor f ON f.codigo_fornecedor = c.codigo_fornecedor\n"
                       " WHERE c.codigo_empresa = :codigo_empresa AND c.situacao_aprovacao = 'A'\n"
                       "   AND cp.id_propriedade_rural = :id_propriedade_rural\n"
                       "   AND :data_abate::date BETWEEN c.data_vigencia_inicial::date AND c.data_vigencia_final::date\n"
                       " ORDER BY c.id_contrato_mp\n"
                       " LIMIT 1"),
        {{QStringLiteral("codigo_empresa"), empresa},
         {QStringLiteral("id_propriedade_rural"), propriedade},
         {QStringLiteral("data_abate"), dataAbate}});
    if (r.rowCount() == 0) return std::nullopt;
    ContratoMP c;
    c.id = db::variantToInt(r.value(0, 0));
    c.vigenciaInicial = db::variantToDateTime(r.value(0, 1)).date();
    c.vigenciaFinal = db::variantToDateTime(r.value(0, 2)).date();
    c.fornecedor = texto(r.value(0, 3));
    c.diasMediaIndicadores = int(db::variantToInt(r.value(0, 4)));
    c.ajustePrecoMachoAprazo = dec(r.value(0, 5));
    // Trimmed because calculaPrecosContrato compares the type with exactly "P"; a padded value
    // would be read as an amount instead of a percentage.
    c.tipoAjuste = texto(r.value(0, 6)).trimmed();
    c.acrescimoPercentualFunrural = dec(r.value(0, 7));
    return c;
}

std::optional<JanelaIndicadores> janelaIndicadores(db::Database &db, qlonglong empresa, const QDate &dataAbate, int dias,
                                                   int limiteDias) {
    // For a slaughter on 20 May and 5 days, the first window is 15 to 19 May. If only 3 of those
    // are business days, the start moves to 14 May, then 13 May, until the count reaches 5; the
    // end stays on 19 May.
    JanelaIndicadores j{dataAbate.addDays(-dias), dataAbate.addDays(-1)};
    // The earliest start that is tried. With 5 days and a limit of 366, it lies 371 days before
    // the slaughter date.
    const QDate limite = j.inicio.addDays(-limiteDias);
    for (;;) {
        // Asked again for each start, so a calendar that never gives enough days costs limiteDias
        // + 1 queries, 367 with the default.
        const QVariant uteis = db.scalar(
            QStringLiteral("SELECT valto.dias_uteis( :codigo_empresa  , :data_inicial  , :data_final  ) dias  from dual "),
            {{QStringLiteral("codigo_empresa"), empresa},
             {QStringLiteral("data_inicial"), j.inicio},
             {QStringLiteral("data_final"), j.fim}});
        // The count is tested before the limit, so the window starting exactly on the limit still
        // has its chance. Swapping the two tests would lose that last day.
        if (dec(uteis) >= Decimal(dias)) return j;
        if (j.inicio <= limite) return std::nullopt;
        j.inicio = j.inicio.addDays(-1);
    }
}

QString mensagemJanelaSemDiasUteis(int dias, const QDate &dataAbate, int limiteDias) {
    // The second number is the full reach of the search, dias + limiteDias, as in 5 + 366 = 371.
    // It is true only if limiteDias is the value that was given to janelaIndicadores.
    return QString::fromUtf8("Atenção! Não foram encontrados %1 dias úteis até %2 dias antes da data de abate %3.\r"
                             "Verifique o calendário de feriados da empresa.")
        .arg(dias)
        .arg(dias + limiteDias)
        .arg(br::formatDate(dataAbate));
}

std::optional<Decimal> mediaIndicadores(db::Database &db, qlonglong contrato, const JanelaIndicadores &janela) {
    // DISTINCT over the movement id counts a quotation once even if the contract links its index
    // twice, while the id keeps apart different quotations with equal prices: 200, 200 and 230
    // average 210, not 215. The window's end is compared as "before the next day", so quotations
    // with a time on the last day are included.
    const QVariant v = db.scalar(
        QStringLiteral("SELECT avg(x.valor_macho) FROM (SELECT DISTINCT m.id_indice_preco_mp_movimento, m.valor_macho\n") +
            QString::fromUtf8(kIndicadoresDaJanela) + QStringLiteral(") x"),
        {{QStringLiteral("id_contrato_mp"), contrato},
         {QStringLiteral("data_inicial"), janela.inicio},
         {QStringLiteral("data_final"), janela.fim}});
    // avg gives NULL when no row matches. Returning nothing here lets the caller tell missing
    // indicators from an average of zero.
    if (db::isNullValue(v)) return std::nullopt;
    return dec(v);
}

Decimal pesoAbateArroba(db::Database &db, qlonglong ordem) {
    // An arroba is 15 kg. The rounding is done once on the order's total, not per carcass: 4000 kg
    // gives 266.7. An order with no weighings gives 0.
    return dec(db.scalar(QStringLiteral("SELECT round(coalesce(sum(c.peso1 + c.peso2), 0) / 15, 1)\n"
                                        "  FROM valto_pec.carcaca_pesagem c /*PRG# 3362*/\n"
                                        "  JOIN valto_pec.lote_abate l ON l.id_lote_abate = c.id_lote_abate\n"
                                        " WHERE l.id_ordem_compra_gado = :id_ordem_compra_gado"),
                         {{QStringLiteral("id_ordem_compra_gado"), ordem}}));
}

std::vector<std::pair<Decimal, Decimal>> hedgesDaOrdem(db::Database &db, qlonglong ordem) {
    // One pair for each application row of the order, price first and weight second, as
    // calculaPrecosContrato unpacks them. The rows have no fixed order, which does not matter
    // because they are only summed.
    const db::Result r = db.exec(QStringLiteral("SELECT cn.valor_arroba_liberado, oc.peso_utilizado\n"
                                                "  FROM valto_pec.contrato_hedge_negociado_oc oc /*PRG# 3362*/\n"
                                                "  JOIN valto_pec.contrato_hedge_negociado cn\n"
                                                "    ON cn.id_contrato_hedge_negociado = oc.id_contrato_hedge_negociado\n"
                                                " WHERE oc.id_ordem_compra_gado = :id_ordem_compra_gado"),
                                 {{QStringLiteral("id_ordem_compra_gado"), ordem}});
    std::vector<std::pair<Decimal, Decimal>> h;
    for (int i = 0; i < r.rowCount(); ++i) h.emplace_back(dec(r.value(i, 0)), dec(r.value(i, 1)));
    return h;
}

// Worked example: hedges of 300 arrobas at 310 and 100 at 330 give a weight of 400 and an average
// of 315. With 1000 arrobas slaughtered and indicators at 300, the base is (600 x 300 + 400 x 315)
// / 1000 = 306. A 2 percent term adjustment adds 6.12 and a 1.5 percent funrural 4.59, so the
// billing price is 316.71; paid in cash it is 310.59.
PrecosContrato calculaPrecosContrato(const EntradasPrecoContrato &e) {
    PrecosContrato p;
    p.media_indicadores = e.media_indicadores;
    Decimal ponderado;
    for (const auto &[valor, peso] : e.hedges) {
        p.peso_aplicado_contrato += peso;
        ponderado += valor * peso;
    }
    // Brought to cents before it is used, so the base price is mixed from the same average that is
    // returned in media_hedge.
    p.media_hedge = p.peso_aplicado_contrato.isZero() ? Decimal() : (ponderado / p.peso_aplicado_contrato).toCents();
    p.peso_aplicado_indicadores = e.peso_abate_arroba - p.peso_aplicado_contrato;
    // The two weights add up to peso_abate_arroba again, so an order without slaughtered weight
    // gets a base price of 0 instead of a division by zero, even if it has hedges.
    const Decimal peso = p.peso_aplicado_contrato + p.peso_aplicado_indicadores;
    p.valor_base_macho = peso.isZero() ? Decimal()
                                       : ((p.peso_aplicado_indicadores * p.media_indicadores +
                                           p.peso_aplicado_contrato * p.media_hedge) / peso).toCents();
    // A cash order has no term adjustment. The zero is stored in the result and used below, so the
    // adjustment shown and the one priced agree.
    p.ajuste_macho_prazo = e.a_vista ? Decimal() : e.ajuste_contrato;
    p.tipo_ajuste_macho_prazo = e.tipo_ajuste;
    p.percentual_acrescimo_funrural = e.acrescimo_funrural;
    // Only "P" means a percentage of the base price; any other type, empty included, adds the
    // adjustment as an amount per arroba.
    const Decimal ajuste = e.tipo_ajuste == QLatin1String("P") ? p.valor_base_macho * p.ajuste_macho_prazo / Decimal(100)
                                                               : p.ajuste_macho_prazo;
    // The funrural increase is taken on the base price alone, not on the price after the
    // adjustment. The sum is brought to cents once, at the end.
    p.valor_fat_acerto =
        (p.valor_base_macho + ajuste + p.valor_base_macho * e.acrescimo_funrural / Decimal(100)).toCents();
    return p;
}

bool lotesEncerrados(db::Database &db, qlonglong ordem) {
    // Asks for a lot still open and negates the answer, so an order with no lots at all counts as
    // closed. In checaHedgesGravados such an order is then held back by its slaughtered weight of
    // 0.
    return !db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM valto_pec.lote_abate /*PRG# 3362*/\n"
                                     " WHERE id_ordem_compra_gado = :id_ordem_compra_gado AND data_encerramento IS NULL)"),
                      {{QStringLiteral("id_ordem_compra_gado"), ordem}})
                .toBool();
}

void checaHedgesGravados(db::Database &db, const db::Result &ordem, bool inclusao) {
    if (ordem.rowCount() == 0) return;
    // Tested first, because a release blocks every kind of hedge change, including the ones that
    // skip the tests below.
    if (db::variantToInt(ordem.value(0, QStringLiteral("liberado_para_acerto"))) != 0) throw Error(kMsgAcertoLiberado);
    // Without inclusao the lots and the weight are not looked at: taking a hedge away cannot push
    // the applied weight above the slaughtered weight.
    if (!inclusao) return;
    const qlonglong id = db::variantToInt(ordem.value(0, QStringLiteral("id_ordem_compra_gado")));
    if (!lotesEncerrados(db, id)) throw Error(kMsgEncerrarAbateHedge);
    // The row is already written at this point, so the sum includes it and must not be added
    // again. Equality passes: with 266.7 slaughtered, hedges of 200 and 66.7 are accepted, 200 and
    // 66.8 are refused.
    if (pesoAplicadoHedges(db, id) > pesoAbateArroba(db, id)) throw Error(kMsgSemPesoRestanteHedge);
}

Decimal pesoAplicadoHedges(db::Database &db, qlonglong ordem) {
    return dec(db.scalar(QStringLiteral("SELECT coalesce(sum(peso_utilizado), 0) FROM valto_pec.contrato_hedge_negociado_oc\n"
                                        " WHERE id_ordem_compra_gado = :id_ordem_compra_gado /*PRG# 3362*/"),
                         {{QStringLiteral("id_ordem_compra_gado"), ordem}}));
}

// The statement needs :id_pecuarista, :data_abate and :id_ordem_compra_gado bound by whoever runs
// it. The rancher is matched through the supplier of the hedge, by entity id and not by supplier
// code. A hedge dated after the slaughter day is not offered.
QString sqlPesquisaHedges() {
    return QString::fromUtf8(
        "SELECT cn.id_contrato_hedge_negociado AS \"ID\", hg.codigo_hedge AS \"Código\", cn.observacao AS \"Observação\",\n"
        "       cn.data_trava AS \"Data\", cn.valor_arroba AS \"Valor@\"\n"
        "  FROM valto_pec.contrato_hedge_negociado cn /*PRG# 3362*/\n"
        "  JOIN valto_pec.contrato_hedge hg ON hg.id_contrato_hedge = cn.id_contrato_hedge\n"
        "  JOIN valto_mat.fornecedor f ON f.codigo_fornecedor = hg.codigo_fornecedor\n"
        " WHERE cn.situacao_hedge = 'L'\n"
        "   AND f.id_entidade = :id_pecuarista\n"
        "   AND cn.data_trava::date <= :data_abate::date\n"
        "   AND coalesce(cn.peso_arroba_por_contrato, 0) * coalesce(cn.quantidade_contratos, 0) >\n"
        "       (SELECT coalesce(sum(oc.peso_utilizado), 0) FROM valto_pec.contrato_hedge_negociado_oc oc\n"
        "         WHERE oc.id_ordem_compra_gado = :id_ordem_compra_gado)\n"
        " ORDER BY cn.data_trava, cn.id_contrato_hedge_negociado");
}

Decimal capacidadeHedge(db::Database &db, qlonglong hedgeNegociado) {
    // A NULL in either factor makes the capacity 0 instead of NULL.
    return dec(db.scalar(QStringLiteral("SELECT coalesce(peso_arroba_por_contrato, 0) * coalesce(quantidade_contratos, 0)\n"
                                        "  FROM valto_pec.contrato_hedge_negociado /*PRG# 3362*/\n"
                                        " WHERE id_contrato_hedge_negociado = :id"),
                         {{QStringLiteral("id"), hedgeNegociado}}));
}

std::optional<Decimal> pesoNovoHedge(Decimal restante, Decimal capacidade) {
    // A negative remainder is treated like zero. Otherwise the smaller value wins: 120 remaining
    // against a capacity of 330 gives 120, and 500 remaining gives 330.
    if (restante <= Decimal()) return std::nullopt;
    return std::min(restante, capacidade);
}

int liberaAcerto(db::Database &db, db::Query *linhaOrdem, qlonglong ordem, qlonglong contrato,
                 const JanelaIndicadores &janela) {
    const db::Params ordemParam{{QStringLiteral("id_ordem_compra_gado"), ordem}};
    // a state of the order: the indicators it keeps are its bookkeeping
    const db::AcaoDoUsuario acao(db, db::DataAction::Edit);
    db::Transaction t(db);
    // The caller's row version is checked before anything is written and taken over again after
    // the UPDATE. Without the second step the caller's row would look outdated because of this
    // function's own change.
    if (linhaOrdem) linhaOrdem->lockRowVersion();
    // Removing the earlier rows first lets a release be repeated, with another window too, without
    // leaving old or duplicate indicators.
    db.exec(QStringLiteral("DELETE FROM valto_pec.ordem_compra_gado_indicador WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
            ordemParam);
    // nextval stays outside the DISTINCT query: inside it, each row would get its own number and
    // no duplicate would be dropped. The FROM and WHERE are shared with mediaIndicadores, so the
    // rows stored are the ones that were averaged for the same contract and window.
    db.exec(QStringLiteral("INSERT INTO valto_pec.ordem_compra_gado_indicador (id_ordem_compra_gado_indicador,\n"
                           "  id_indice_preco_mp_movimento, data_indicador, id_regiao_compra_materia_prima, uf,\n"
                           "  valor_macho, valor_femea, id_ordem_compra_gado)\n"
                           "SELECT nextval('valto_pec.sq_ordem_compra_gado_indicador'), x.* FROM (\n"
                           "SELECT DISTINCT m.id_indice_preco_mp_movimento, m.data, m.id_regiao_compra_materia_prima,\n"
                           "       m.uf, m.valor_macho, m.valor_femea, :id_ordem_compra_gado::numeric\n") +
                QString::fromUtf8(kIndicadoresDaJanela) + QStringLiteral(" ORDER BY m.data, m.id_indice_preco_mp_movimento) x"),
            {{QStringLiteral("id_ordem_compra_gado"), ordem},
             {QStringLiteral("id_contrato_mp"), contrato},
             {QStringLiteral("data_inicial"), janela.inicio},
             {QStringLiteral("data_final"), janela.fim}});
    // Counted from the table after the insert. Zero does not stop the release; it is returned for
    // the caller to act on.
    const int gravados = int(db::variantToInt(db.scalar(
        QStringLiteral("SELECT count(*) FROM valto_pec.ordem_compra_gado_indicador WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
        ordemParam)));
    // Called with the indicators already stored and the release columns not yet written; moving it
    // would change the state it finds.
    db.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__liberar_acerto(:id_ordem_compra_gado)"), ordemParam);
    db.exec(QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET liberado_para_acerto = 1,\n"
                           "       usuario_liberacao_acerto = valto.usuario(), data_liberacao_acerto = sysdate()\n"
                           " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
            ordemParam);
    if (linhaOrdem) linhaOrdem->adoptRowVersion();
    // An exception in any step above skips this commit, so indicators and release columns are not
    // saved one without the other.
    t.commit();
    return gravados;
}

void desfazLiberacaoAcerto(db::Database &db, db::Query *linhaOrdem, qlonglong ordem) {
    const db::Params ordemParam{{QStringLiteral("id_ordem_compra_gado"), ordem}};
    // a state of the order: the indicators it keeps are its bookkeeping
    const db::AcaoDoUsuario acao(db, db::DataAction::Edit);
    db::Transaction t(db);
    if (linhaOrdem) linhaOrdem->lockRowVersion();
    // Setting the flag back to 0 also lets checaHedgesGravados accept hedge changes on the order
    // again.
    db.exec(QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET liberado_para_acerto = 0,\n"
                           "       usuario_liberacao_acerto = NULL, data_liberacao_acerto = NULL\n"
                           " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
            ordemParam);
    // Deletes by order and not by window, so the indicators go even if the contract or the
    // slaughter date has changed since the release.
    db.exec(QStringLiteral("DELETE FROM VALTO_PEC.ORDEM_COMPRA_GADO_INDICADOR WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
            ordemParam);
    if (linhaOrdem) linhaOrdem->adoptRowVersion();
    t.commit();
}

} // namespace valto::compra
