#include "historico_pagamento.h"

#include "platform/db/database.h"

namespace valto::titulos {

QString sqlHistoricoPagamento() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT H.*,\n"
        "  CASE WHEN T.CODIGO_INDICE <> C.MOEDA_NACIONAL\n"
        "       THEN (T.VALOR - round(VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE::timestamp,\n"
        "                                                                      T.CODIGO_INDICE), 2))\n"
        "            * VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE::timestamp)\n"
        "       ELSE VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE::timestamp) END AS VALOR_ABERTO,\n"
        "  sum(CASE WHEN H.SITUACAO <> 'Aprovado' THEN 0 WHEN H.ESTORNO = 0 THEN H.VALOR_LIQUIDO ELSE -H.VALOR_LIQUIDO END)\n"
        "      OVER () AS VALOR_LIQUIDADO\n"
        "FROM (\n"
        "SELECT CASE WHEN M.CONCILIADO = 'C' THEN '*' END AS CONCILIADO, P.DATA_PAGAMENTO AS DATA, TB.DESCRICAO AS TIPO,\n"
        "  I.CIFRA AS MOEDA, P.VALOR_BRUTO, coalesce(P.ACRESCIMO1, 0) + coalesce(P.ACRESCIMO2, 0) AS ACRESCIMOS,\n"
        "  coalesce(P.DESCONTO1, 0) + coalesce(P.DESCONTO2, 0) AS DESCONTOS, P.VALOR_LIQUIDO,\n"
        "  coalesce(A.CODIGO_BANCO::text, '0') AS BANCO, coalesce(A.CODIGO_AGENCIA, '0') AS AGENCIA,\n"
        "  coalesce(CC.NUMERO_CONTA::text, '0') AS CONTA,\n"
        "  CASE WHEN M.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN '(' || M.ESPECIE || ') ' || M.DOCUMENTO END AS DOCUMENTO,\n"
        "  P.USUARIO, 'Aprovado'::text AS SITUACAO, 0 AS ESTORNO, P.VALOR_COTACAO, P.OBSERVACAO, P.DATA_CRIACAO,\n"
        "  NULL::text AS ORIGEM, NULL::text AS DESCRICAO_ORIGEM\n"
        "  FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
        "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
        "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE\n"
        "  LEFT JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "  LEFT JOIN VALTO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial AND P.SITUACAO = 'A'\n"
        "   AND NOT EXISTS (SELECT 1 FROM VALTO_FIN.ESTORNO_PAGAMENTO E WHERE E.ID_PAGAMENTO_TITULO = P.ID_PAGAMENTO_TITULO)\n"
        "/*FILTRO*/\n"
        "UNION ALL\n"
        "SELECT NULL, F.DATA_PAGAMENTO, TB.DESCRICAO, I.CIFRA, F.VALOR_BRUTO, 0, 0, F.VALOR_LIQUIDO, NULL, NULL, NULL,\n"
        "  CASE WHEN F.NUMERO_NOTA_DEVOLUCAO IS NOT NULL THEN '(DEV-NF: ' || F.NUMERO_NOTA_DEVOLUCAO || ')'\n"
        "       ELSE '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO END, NULL,\n"
        "  'Aprovado', 0, NULL, F.OBSERVACAO, F.DATA_CRIACAO,\n"
        "  F.ORIGEM, CASE WHEN F.ORIGEM = 'LTR' THEN 'Receber' ELSE 'Pagar' END\n"
        "  FROM VALTO_FIN.PAGAMENTO_FATURA F\n"
        "  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
        "  JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
        "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = F.CODIGO_INDICE\n"
        " WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial AND F.SITUACAO = 'A'\n"
        "UNION ALL\n"
        "SELECT NULL, W.DATA_PAGAMENTO, TB.DESCRICAO, I.CIFRA, W.VALOR_BRUTO, 0, 0, W.VALOR_LIQUIDO, NULL, NULL, NULL,\n"
        "  CASE WHEN W.NUMERO_NOTA_DEVOLUCAO IS NOT NULL THEN '(DEV-NF: ' || W.NUMERO_NOTA_DEVOLUCAO || ')'\n"
        "       ELSE '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO END, NULL,\n"
        "  'Aguardando Aprovação', 0, NULL, W.OBSERVACAO, W.DATA_CRIACAO,\n"
        "  W.ORIGEM, CASE WHEN W.ORIGEM = 'LTR' THEN 'Receber' ELSE 'Pagar' END\n"
        "  FROM VALTO_GER.PAGAMENTO_FATURA_WF W\n"
        "  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = W.SEQUENCIAL_TITULO_PAGAR\n"
        "  JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = W.CODIGO_TIPO_BAIXA\n"
        "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = W.CODIGO_INDICE\n"
        " WHERE W.SEQUENCIAL_TITULO_PAGAR = :sequencial AND W.SITUACAO = 'P'\n"
        "UNION ALL\n"
        "SELECT CASE WHEN M.CONCILIADO = 'C' THEN '*' END, CASE X.ESTORNO WHEN 0 THEN P.DATA_PAGAMENTO ELSE ES.DATA END,\n"
        "  TB.DESCRICAO, I.CIFRA, P.VALOR_BRUTO, coalesce(P.ACRESCIMO1, 0) + coalesce(P.ACRESCIMO2, 0),\n"
        "  coalesce(P.DESCONTO1, 0) + coalesce(P.DESCONTO2, 0), P.VALOR_LIQUIDO,\n"
        "  coalesce(A.CODIGO_BANCO::text, '0'), coalesce(A.CODIGO_AGENCIA, '0'), coalesce(CC.NUMERO_CONTA::text, '0'),\n"
        "  CASE WHEN M.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN '(' || M.ESPECIE || ') ' || M.DOCUMENTO END,\n"
        "  P.USUARIO, 'Aprovado', X.ESTORNO, P.VALOR_COTACAO, P.OBSERVACAO, P.DATA_CRIACAO, NULL, NULL\n"
        "  FROM VALTO_FIN.ESTORNO_PAGAMENTO ES\n"
        "  JOIN VALTO_FIN.PAGAMENTO_TITULO P ON P.ID_PAGAMENTO_TITULO = ES.ID_PAGAMENTO_TITULO\n"
        "  CROSS JOIN (VALUES (0), (1)) X(ESTORNO)\n"
        "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
        "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE\n"
        "  LEFT JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO =\n"
        "       CASE X.ESTORNO WHEN 0 THEN coalesce(ES.SEQUENCIAL_MOVIMENTO_ESTORNADO, P.SEQUENCIAL_MOVIMENTO_BANCARIO)\n"
        "                      ELSE ES.SEQUENCIAL_MOVIMENTO_GERADO END\n"
        "  LEFT JOIN VALTO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        ") H\n"
        "JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        "LEFT JOIN (SELECT MOEDA_NACIONAL FROM VALTO.CONFIG_VALTO LIMIT 1) C ON true\n"
        "ORDER BY H.DATA, H.DATA_CRIACAO, H.ESTORNO");
}

QString sqlPossuiHistoricoPagamento() {
    return QStringLiteral("EXISTS (SELECT 1 FROM (\n") + sqlHistoricoPagamento() + QStringLiteral("\n) HISTORICO)");
}

QString sqlResumoPagamento() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT\n"
        "  coalesce(sum(X.VALOR) FILTER (WHERE X.MOEDA = C.MOEDA_NACIONAL OR X.MOEDA IS NULL), 0) AS VALOR_LIQUIDADO_N,\n"
        "  coalesce(sum(X.VALOR) FILTER (WHERE X.MOEDA = :moeda_internacional1::numeric), 0) AS VALOR_LIQUIDADO1_E,\n"
        "  coalesce(sum(X.VALOR) FILTER (WHERE X.MOEDA = :moeda_internacional2::numeric), 0) AS VALOR_LIQUIDADO2_E\n"
        "FROM (SELECT P.VALOR_LIQUIDO AS VALOR, P.CODIGO_INDICE AS MOEDA FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
        "       WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial AND P.SITUACAO = 'A'\n"
        "         AND NOT EXISTS (SELECT 1 FROM VALTO_FIN.ESTORNO_PAGAMENTO E WHERE E.ID_PAGAMENTO_TITULO = P.ID_PAGAMENTO_TITULO)\n"
        "      UNION ALL\n"
        "      SELECT F.VALOR_LIQUIDO, T.CODIGO_INDICE FROM VALTO_FIN.PAGAMENTO_FATURA F\n"
        "        JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
        "       WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial AND F.SITUACAO = 'A') X\n"
        "LEFT JOIN (SELECT MOEDA_NACIONAL FROM VALTO.CONFIG_VALTO LIMIT 1) C ON true");
}

QString RetornaCifra(db::Database &database, qlonglong moeda) {
    if (moeda == 0) return {};
    return database
        .scalar(QStringLiteral("SELECT CIFRA FROM VALTO_FIN.INDICE WHERE CODIGO_INDICE = :moeda"),
                db::Params{{QStringLiteral("moeda"), moeda}})
        .toString();
}

QString sqlConfigValto() {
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
    r.larguraNacional = r.estrangeira ? 409 : 608;
    r.rotuloEstrangeira = m.cifraTitulo;
    const auto linha = [](qlonglong moeda, const QString &cifra) {
        return LinhaLiquidado{moeda, QStringLiteral("Liquidado ") + cifra};
    };
    const bool pagouEmEstrangeira = m.moedaPagamento1 != 0 || m.moedaPagamento2 != 0;
    if (!pagouEmEstrangeira && m.moedaEstrangeira1 == 0 && m.contaMoedaInternacional == 0) return r;
    if (!pagouEmEstrangeira && m.contaMoedaInternacional != 1) {
        if (m.moedaEstrangeira1 != 0) r.linhas.push_back(linha(m.moedaEstrangeira1, m.cifraEstrangeira1));
        return r;
    }
    if (m.moedaPagamento1 != 0) r.linhas.push_back(linha(m.moedaPagamento1, m.cifraPagamento1));
    if (m.moedaPagamento2 != 0) r.linhas.push_back(linha(m.moedaPagamento2, m.cifraPagamento2));
    return r;
}

TotaisImpressos totaisImpressos(bool estrangeiraVisivel, bool nacionalVisivel, const QString &legendaNacional,
                                const QString &legendaEstrangeira) {
    TotaisImpressos t;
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
