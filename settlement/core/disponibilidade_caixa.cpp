/*
 * Builds the statement that lists a company's purchase cash over seven business days and holds the
 * rule for the base date it starts from.
 */
#include "disponibilidade_caixa.h"

namespace valto::acerto {

QString sqlAlcadaCompraDiaria() {
    // The zero rows of dias guarantee a line for each business day; stored rows are added on top
    // by the sum, so a day with 100 bought and no invoiced value shows a total of 100. The series
    // runs about 30 days ahead so that weekends and holidays still leave seven days for the LIMIT.
    return QStringLiteral(
        "WITH dias AS (\n"
        "  SELECT d::timestamp(0) AS data\n"
        "    FROM generate_series(date_trunc('day', :data_base::timestamp),\n"
        "           valto_fin.pkg_financeiro__dia_util(:codigo_empresa::numeric,\n"
        "             date_trunc('day', :data_base::timestamp) + interval '30 days'),\n"
        "           interval '1 day') d\n"
        "   WHERE valto.dias_uteis(:codigo_empresa::numeric, d::timestamp, d::timestamp) = 1\n"
        "   ORDER BY d LIMIT 7)\n"
        "SELECT x.data, sum(x.caixa_previsto) AS caixa_previsto, sum(x.valor_comprado) AS valor_comprado,\n"
        "       sum(x.valor_faturado) AS valor_faturado, sum(x.valor_total) AS valor_total,\n"
        "       sum(x.realizado) AS realizado, sum(x.caixa_disponivel) AS caixa_disponivel\n"
        "  FROM (SELECT data, 0 AS caixa_previsto, 0 AS valor_comprado, 0 AS valor_faturado, 0 AS realizado,\n"
        "               0 AS caixa_disponivel, 0 AS valor_total\n"
        "          FROM dias\n"
        "        UNION ALL\n"
        "        SELECT a.data, a.caixa_previsto, a.valor_comprado, a.valor_faturado, coalesce(a.realizado, 0),\n"
        "               a.caixa_disponivel, coalesce(a.valor_comprado, 0) + coalesce(a.valor_faturado, 0)\n"
        "          FROM VALTO_PEC.ALCADA_COMPRA_DIARIA a\n"
        "         WHERE a.codigo_empresa = :codigo_empresa::numeric AND a.data IN (SELECT data FROM dias)) x\n"
        " GROUP BY x.data\n"
        " ORDER BY x.data");
}

// Today itself is accepted; an invalid date counts as refused.
bool dataBaseRecusada(const QDate &novaData, const QDate &hoje) { return !novaData.isValid() || novaData < hoje; }

} // namespace valto::acerto
