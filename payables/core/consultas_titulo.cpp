/*
 * Builds the SQL behind the title editor's read-only tabs and runs two small lookups itself. The
 * sql functions only return text for a caller to bind and open, while qtdeAprovacaoFinanceira and
 * mascaraDocumento execute theirs at once. The rebate is built by nesting: sqlValorComplemento
 * turns a text column into a number, sqlAbatimentoOcorrencias sums it for a title, and
 * sqlTotalAdiantamento places that sum inside the advance's balance. valorComplemento applies the
 * same number rule in C++, so the two must change together.
 */
#include "consultas_titulo.h"

#include "framework/core/textroutines.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <QRegularExpression>

namespace valto::titulos {

// The window sum repeats the grand total on each row: payments of 100 and 50 both show TOTAL_PAGO
// 150, and without payments there is no row to read a total from. The LEFT JOIN keeps a title
// whose supplier is not found, and the id settles the order of equal payment dates.
QString sqlTitulosAdiantamento() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT T.SEQUENCIAL_TITULO_PAGAR AS CHAVE, E.CODIGO_ESPECIE, T.NUMERO_TITULO,\n"
        "  F.RAZAO_SOCIAL AS FORNECEDOR, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, P.DATA_PAGAMENTO, P.VALOR_PAGO,\n"
        "  sum(P.VALOR_PAGO) OVER () AS TOTAL_PAGO, P.USUARIO\n"
        "FROM VALTO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "LEFT JOIN VALTO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :chave\n"
        "ORDER BY P.DATA_PAGAMENTO, P.ID_PAGAMENTO_TIT_COM_ADIANTAMENTO");
}

QString sqlTipoBaixa() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT F.RAZAO_SOCIAL AS FORNECEDOR, T.NUMERO_TITULO, T.DATA_BAIXA, P.VALOR_PAGO\n"
        "FROM VALTO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
        "JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR\n"
        "LEFT JOIN VALTO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :chave\n"
        "ORDER BY T.DATA_BAIXA NULLS LAST, P.DATA_PAGAMENTO, P.ID_PAGAMENTO_TIT_COM_ADIANTAMENTO");
}

// The CASE tests the text before each cast, because casting a malformed text would fail the whole
// statement. "1.234,56" fits the first pattern and becomes 1234.56, and "1.234" becomes 1234;
// "25.40" fails it, having two digits after the dot, and is cast as it stands. The extra test for
// a digit stops "-" or ",", which the first pattern alone would let through. A null column matches
// nothing and reads 0.
QString sqlValorComplemento(const QString &coluna) {
    // dots only between groups of three of the whole part, a comma before the
    // decimals; else one dot before one or two decimals
    return QStringLiteral("CASE WHEN trim(%1) ~ '^[-+]?([0-9]{1,3}(\\.[0-9]{3})+|[0-9]*)(,[0-9]*)?$'"
                          " AND trim(%1) ~ '[0-9]'\n"
                          "     THEN replace(replace(trim(%1), '.', ''), ',', '.')::numeric\n"
                          "     WHEN trim(%1) ~ '^[-+]?[0-9]+\\.[0-9]{1,2}$' THEN trim(%1)::numeric ELSE 0 END")
        .arg(coluna);
}

std::optional<Decimal> valorComplemento(const QString &texto) {
    // The Brazilian reading goes first, so the dot rule below sees only what parseBr refused.
    if (std::optional<Decimal> v = Decimal::parseBr(texto)) return v;
    // older rows and other roads hold a dot before the cents ("25.40"); a dot
    // before three digits stays the thousands' mark
    static const QRegularExpression ponto(QStringLiteral("^[-+]?[0-9]+\\.[0-9]{1,2}$"));
    const QString t = texto.trimmed();
    if (!ponto.match(t).hasMatch()) return std::nullopt;
    // The leading plus, which the pattern admits, is dropped before the plain parse.
    return Decimal::parse(t.startsWith(QLatin1Char('+')) ? t.mid(1) : t);
}

// An aggregate without GROUP BY yields exactly one row, 0 when no occurrence qualifies, so the
// text can stand in parentheses as a scalar inside another statement.
QString sqlAbatimentoOcorrencias() {
    return QStringLiteral("SELECT coalesce(sum(") + sqlValorComplemento(QStringLiteral("H.COMPLEMENTO")) +
           QStringLiteral(
        "), 0) FROM VALTO_FIN.HISTORICO_OCORRENCIA H\n"
        "  JOIN VALTO_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :chave AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A'\n"
        "   AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1");
}

QString sqlTotalAdiantamento() {
    // the occurrences' rebate under the name its fragment binds
    QString ocorrencias = sqlAbatimentoOcorrencias();
    // Done on the fragment before it is joined in, which ties the sum to the outer row A and
    // leaves :CHAVE as the statement's one parameter.
    ocorrencias.replace(QStringLiteral(":chave"), QStringLiteral("A.SEQUENCIAL_TITULO_PAGAR"));
    // Each total is a subquery of its own, so rows of one table cannot multiply those of another.
    // For an advance of 1000 with 200 in invoices, 50 in rebates, 300 in titles and 100 refunded,
    // T_COMPENSADO is 550 and SALDO 350.
    return QStringLiteral(
               "/*PRG #4044*/ SELECT VALOR_ADIANTAMENTO, T_COMPENSADO, T_RESARCIDO,\n"
               "  VALOR_ADIANTAMENTO - T_COMPENSADO - T_RESARCIDO AS SALDO\n"
               "FROM (SELECT coalesce(A.VALOR, 0) AS VALOR_ADIANTAMENTO,\n"
               "  (SELECT coalesce(sum(PF.VALOR_LIQUIDO), 0) FROM VALTO_FIN.PAGAMENTO_FATURA PF\n"
               "    WHERE PF.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR AND PF.SITUACAO = 'A')\n"
               "  + (") +
           ocorrencias +
           QStringLiteral(
               ")\n"
               "  + (SELECT coalesce(sum(P.VALOR_PAGO), 0) FROM VALTO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
               "      WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = A.SEQUENCIAL_TITULO_PAGAR) AS T_COMPENSADO,\n"
               "  (SELECT coalesce(sum(R.VALOR), 0) FROM VALTO_FIN.TITULO_RECEBER R\n"
               "    WHERE R.SEQUENCIAL_TITULO_ADIANTAMENTO = A.SEQUENCIAL_TITULO_PAGAR) AS T_RESARCIDO\n"
               "  FROM VALTO_FIN.TITULO_PAGAR A WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE) X");
}

QString sqlHistoricoCancelamento() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT H.DATA_CANCELAMENTO, H.USUARIO, H.DATA_BAIXA, H.VALOR, H.MOTIVO\n"
        "FROM VALTO_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H\n"
        "WHERE H.TIPO = 'P' AND H.SEQUENCIAL_TITULO = :chave\n"
        "ORDER BY H.DATA_CANCELAMENTO DESC, H.ID_HISTORICO_CANCELAMENTO_LIQUIDA DESC");
}

// ORDEM and ID exist only for sorting: the creation row carries 0 and the approval rows 1, so
// creation leads whatever its date, and approvals follow by id before date. A null or unlisted
// TIPO reads "Pendente".
QString sqlHistoricoAprovacao() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT TIPO, DESCRICAO, USUARIO, DATA FROM (\n"
        "  SELECT 0 AS ORDEM, 0 AS ID, 'C'::text AS TIPO, 'Criação'::text AS DESCRICAO, T.USUARIO_CRIACAO AS USUARIO,\n"
        "         T.DATA_CRIACAO AS DATA\n"
        "    FROM VALTO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave\n"
        "  UNION ALL\n"
        "  SELECT 1, A.ID_TITULO_PAGAR_APROVACAO, A.TIPO,\n"
        "         CASE A.TIPO WHEN 'V' THEN 'Visto' WHEN 'A' THEN 'Aprovação' WHEN 'R' THEN 'Redirecionada'\n"
        "                     WHEN 'N' THEN 'Não Aprovado' ELSE 'Pendente' END, A.USUARIO, A.DATA\n"
        "    FROM VALTO_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :chave) H\n"
        "ORDER BY ORDEM, ID, DATA");
}

QString sqlParametrosAprovacao() {
    return QStringLiteral(
        "/*PRG #4044*/ SELECT coalesce(max(P.QTDE_APROVACAO_FINANCEIRA), 1) AS QTDE_APROVACAO_FINANCEIRA\n"
        "FROM VALTO_FIN.PARAMETROS P\n"
        "WHERE coalesce(:codigo_empresa::numeric, 0) = 0 OR P.CODIGO_EMPRESA = :codigo_empresa::numeric");
}

// The query already turns a missing setting into 1; the fallback here covers a scalar that still
// comes back empty.
int qtdeAprovacaoFinanceira(db::Database &database, const QVariant &empresa) {
    const QVariant v = database.scalar(sqlParametrosAprovacao(), db::Params{{QStringLiteral("codigo_empresa"), empresa}});
    return v.isValid() && !db::isNullValue(v) ? int(db::variantToInt(v)) : 1;
}

QString mascaraDocumento(db::Database &database, const QString &tipoPessoa) {
    // Other person types return before the query, whose ELSE would otherwise hand them the CPF
    // mask.
    if (tipoPessoa != QLatin1String("J") && tipoPessoa != QLatin1String("F")) return QString();
    const QVariant v = database.scalar(
        QStringLiteral("/*PRG #4044*/ SELECT CASE :TIPO_ENTIDADE::text WHEN 'J' THEN MASCARA_CNPJ ELSE MASCARA_CPF END AS MASCARA\n"
                       "  FROM VALTO.CONFIG_VALTO LIMIT 1"),
        db::Params{{QStringLiteral("TIPO_ENTIDADE"), tipoPessoa}});
    return v.isValid() ? db::variantToString(v) : QString();
}

QString documentoComMascara(db::Database &database, const QString &tipoPessoa, const QString &documento) {
    // A blank document is returned untouched, without reading the settings.
    if (documento.trimmed().isEmpty()) return documento;
    return converteMascaraEdicao(mascaraDocumento(database, tipoPessoa)).formata(documento);
}

} // namespace valto::titulos
