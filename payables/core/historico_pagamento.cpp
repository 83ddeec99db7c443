/*
 * Writes the SQL of a title's payment history and decides, without touching the database, how its
 * totals are captioned and laid out. The columns of sqlConfigValto match the fields of
 * MoedasResumo; resumoHistorico turns those into the foreign rows, whose currencies are the two
 * foreign parameters of sqlResumoPagamento. Approved reversals count as negative amounts in the
 * totals of both statements, so a payment and its reversal cancel out.
 */
#include "historico_pagamento.h"

#include "platform/db/database.h"

namespace valto::titulos {

QString sqlHistoricoPagamento() {
    // VALOR_LIQUIDADO is a window sum, so each row repeats the total of the whole history: an
    // approved payment of 100 and its approved reversal of 100 give 0, and rows in another state
    // add 0. For a title in foreign currency, VALOR_ABERTO is the balance in that currency,
    // converted at the index value of HOJE. Without a settings row the currency comparison is null
    // and the ELSE branch applies.
    return QStringLiteral(
        "/*PRG #4044*/ SELECT H.CONCILIADO, H.DATA, H.TIPO, H.MOEDA, H.VALOR_BRUTO, H.ACRESCIMOS, H.DESCONTOS,\n"
        "  H.VALOR_LIQUIDO, H.BANCO, H.AGENCIA, H.CONTA, H.DOCUMENTO, H.USUARIO, H.SITUACAO, H.ESTORNO,\n"
        "  H.VALOR_COTACAO, H.OBSERVACAO, H.DATA_CRIACAO, H.ORIGEM, H.DESCRICAO_ORIGEM,\n"
        "  CASE WHEN T.CODIGO_INDICE <> C.MOEDA_NACIONAL\n"
        "       THEN (T.VALOR - round(VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE::timestamp,\n"
        "                                                                      T.CODIGO_INDICE), 2))\n"
        "            * VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE::timestamp)\n"
        "       ELSE VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE::timestamp) END AS VALOR_ABERTO,\n"
        "  sum(CASE WHEN H.SITUACAO <> 'Aprovado' THEN 0 WHEN H.ESTORNO = 0 THEN H.VALOR_LIQUIDO ELSE -H.VALOR_LIQUIDO END)\n"
        "      OVER () AS VALOR_LIQUIDADO\n"
        "FROM VALTO_FIN.V_BAIXA_TITULO_PAGAR H\n"
        "JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = H.SEQUENCIAL_TITULO_PAGAR\n"
        "LEFT JOIN (SELECT MOEDA_NACIONAL FROM VALTO.CONFIG_VALTO LIMIT 1) C ON true\n"
        "WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial::numeric\n"
        "ORDER BY H.DATA, H.DATA_CRIACAO, H.ESTORNO");
}

QString sqlPossuiHistoricoPagamento() {
    // Embeds the full history statement, so this condition and the history cannot disagree about
    // which rows count.
    return QStringLiteral("EXISTS (SELECT 1 FROM (\n") + sqlHistoricoPagamento() + QStringLiteral("\n) HISTORICO)");
}

QString sqlResumoPagamento() {
    // An aggregate without GROUP BY returns one row even for a title with no movements, and
    // coalesce makes its totals 0. A movement without currency counts as national; one in a
    // currency that is neither national nor one of the two parameters enters no total.
    return QStringLiteral(
        "/*PRG #4044*/ SELECT\n"
        "  coalesce(sum(X.VALOR) FILTER (WHERE X.MOEDA = C.MOEDA_NACIONAL OR X.MOEDA IS NULL), 0) AS VALOR_LIQUIDADO_N,\n"
        "  coalesce(sum(X.VALOR) FILTER (WHERE X.MOEDA = :moeda_internacional1::numeric), 0) AS VALOR_LIQUIDADO1_E,\n"
        "  coalesce(sum(X.VALOR) FILTER (WHERE X.MOEDA = :moeda_internacional2::numeric), 0) AS VALOR_LIQUIDADO2_E\n"
        "FROM (SELECT CASE WHEN H.ESTORNO = 0 THEN H.VALOR_LIQUIDO ELSE -H.VALOR_LIQUIDO END AS VALOR,\n"
        "             H.MOEDA_BAIXA AS MOEDA\n"
        "        FROM VALTO_FIN.V_BAIXA_TITULO_PAGAR H\n"
        "       WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial::numeric AND H.SITUACAO = 'Aprovado') X\n"
        "LEFT JOIN (SELECT MOEDA_NACIONAL FROM VALTO.CONFIG_VALTO LIMIT 1) C ON true");
}

QString RetornaCifra(db::Database &database, qlonglong moeda) {
    // Zero stands for no currency, so it is answered without a query.
    if (moeda == 0) return {};
    return database
        .scalar(QStringLiteral("SELECT CIFRA FROM VALTO_FIN.INDICE WHERE CODIGO_INDICE = :moeda"),
                db::Params{{QStringLiteral("moeda"), moeda}})
        .toString();
}

QString sqlConfigValto() {
    // U numbers the foreign currencies of the title's payments by earliest use, taking the bank
    // movement's date before the payment's own; the lowest identifier breaks a tie. IS DISTINCT
    // FROM keeps the currencies when the national one is null, where <> would drop them all. The
    // outer joins from C still return the settings when a currency or the title is not found.
    return QStringLiteral(
        "WITH C AS (SELECT * FROM VALTO.CONFIG_VALTO LIMIT 1),\n"
        "U AS (SELECT G.CODIGO_INDICE, I.CIFRA, row_number() OVER (ORDER BY G.PRIMEIRO, G.DESEMPATE) AS ORDEM\n"
        "        FROM (SELECT P.CODIGO_INDICE, min(coalesce(M.DATA, P.DATA_PAGAMENTO)) AS PRIMEIRO,\n"
        "                     min(coalesce(P.SEQUENCIAL_MOVIMENTO_BANCARIO, P.ID_PAGAMENTO_TITULO)) AS DESEMPATE\n"
        "                FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
        "                LEFT JOIN VALTO_FIN.MOVIMENTO_BANCARIO M\n"
        "                  ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "               WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial::numeric AND P.SITUACAO = 'A'\n"
        "                 AND P.CODIGO_INDICE IS NOT NULL\n"
        "                 AND P.CODIGO_INDICE IS DISTINCT FROM (SELECT MOEDA_NACIONAL FROM C)\n"
        "               GROUP BY P.CODIGO_INDICE) G\n"
        "        LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = G.CODIGO_INDICE)\n"
        "SELECT coalesce(C.CONTA_MOEDA_INTERNACIONAL, 0) AS CONTA_MOEDA_INTERNACIONAL,\n"
        "  C.MOEDA_NACIONAL, N.CIFRA AS CIFRA_NACIONAL, C.MOEDA_ESTRANGEIRA1, E.CIFRA AS CIFRA_ESTRANGEIRA1,\n"
        "  (SELECT X.CODIGO_INDICE FROM U X WHERE X.ORDEM = 1) AS MOEDA1,\n"
        "  (SELECT X.CIFRA FROM U X WHERE X.ORDEM = 1) AS CIFRA1,\n"
        "  (SELECT X.CODIGO_INDICE FROM U X WHERE X.ORDEM = 2) AS MOEDA2,\n"
        "  (SELECT X.CIFRA FROM U X WHERE X.ORDEM = 2) AS CIFRA2,\n"
        "  T.CODIGO_INDICE AS MOEDA_TITULO, TI.CIFRA AS CIFRA_TITULO\n"
        "FROM C\n"
        "LEFT JOIN VALTO_FIN.INDICE N ON N.CODIGO_INDICE = C.MOEDA_NACIONAL\n"
        "LEFT JOIN VALTO_FIN.INDICE E ON E.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1\n"
        "LEFT JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial::numeric\n"
        "LEFT JOIN VALTO_FIN.INDICE TI ON TI.CODIGO_INDICE = T.CODIGO_INDICE");
}

ResumoHistorico resumoHistorico(const MoedasResumo &m) {
    ResumoHistorico r;
    r.rotuloNacional = QStringLiteral("Moeda Nacional (") + m.cifraNacional + QStringLiteral(") ");
    r.estrangeira = m.moedaTitulo != 0 && m.moedaTitulo != m.moedaNacional;
    // The national panel starts at 185: with 409 it ends at 594, before the rate panel at 602, and
    // with 608 it reaches 793, over the space of the hidden panels.
    r.larguraNacional = r.estrangeira ? 409 : 608;
    r.rotuloEstrangeira = m.cifraTitulo;
    const auto linha = [](qlonglong moeda, const QString &cifra) {
        return LinhaLiquidado{moeda, QStringLiteral("Liquidado ") + cifra};
    };
    // A foreign payment takes precedence over the settings: once there is one, the rows come from
    // the payments' currencies alone.
    const bool pagouEmEstrangeira = m.moedaPagamento1 != 0 || m.moedaPagamento2 != 0;
    if (!pagouEmEstrangeira && m.moedaEstrangeira1 == 0 && m.contaMoedaInternacional == 0) return r;
    // With no foreign payment, the first foreign currency of the settings gets a row unless
    // contaMoedaInternacional is 1; in that case the code falls through and, both payment
    // currencies being 0, adds no row.
    if (!pagouEmEstrangeira && m.contaMoedaInternacional != 1) {
        if (m.moedaEstrangeira1 != 0) r.linhas.push_back(linha(m.moedaEstrangeira1, m.cifraEstrangeira1));
        return r;
    }
    // The order of insertion matters: the first row's currency becomes moeda_internacional1 and
    // the second's moeda_internacional2, so each caption must stay beside its own total.
    if (m.moedaPagamento1 != 0) r.linhas.push_back(linha(m.moedaPagamento1, m.cifraPagamento1));
    if (m.moedaPagamento2 != 0) r.linhas.push_back(linha(m.moedaPagamento2, m.cifraPagamento2));
    return r;
}

TotaisImpressos totaisImpressos(bool estrangeiraVisivel, bool nacionalVisivel, const QString &legendaNacional,
                                const QString &legendaEstrangeira) {
    TotaisImpressos t;
    // The captions are copied even for a total that is not printed; the two flags, not an empty
    // caption, tell what to show.
    t.legendaNacional = legendaNacional;
    t.legendaEstrangeira = legendaEstrangeira;
    if (!estrangeiraVisivel) {
        t.estrangeira = false;
        t.topoSeguinte = 0.8646;
    } else if (!nacionalVisivel) {
        t.nacional = false;
        t.topoEstrangeira = 0.6979;
        t.topoSeguinte = 0.8646;
    }
    return t;
}

} // namespace valto::titulos
