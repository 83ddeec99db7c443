/*
 * Builds the printed receipts of payable titles whose keys already sit in a selection table.
 * Layout A gives one receipt per title with its charges worked out for today; layouts B to F
 * gather the titles by payee, company and settled state and state what was paid. Control starts in
 * abre(): it reads the company, loads payment lines and title data into the shared Dados, opens
 * the receipt query whose callback turns those lines into amounts and texts, and ends in monta(),
 * which lays out the bands over that query. The lines must be loaded before the query opens,
 * because the callback reads them. A text returned by abre() is a refusal to show; no value means
 * the receipts can be printed.
 */
#include "recibos_pagar.h"

#include "consultas_titulo.h"

#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/extenso.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <set>

namespace valto::titulos {

namespace {

// Literals here hold accented letters and are stored as UTF-8, so they are decoded explicitly; a
// Latin-1 conversion would garble words such as "Título" or "MARÇO".
QString S(const char *s) { return QString::fromUtf8(s); }

// Reads a column as Decimal without passing through floating point: a value that already is a
// Decimal is taken as it is, anything else is parsed from its text. Null and unreadable text both
// become zero, so sums need no checks of their own.
Decimal dec(const QVariant &v) {
    if (db::isNullValue(v)) return Decimal();
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    return Decimal::parse(db::variantToString(v)).value_or(Decimal());
}

// Two decimals in the Brazilian form. abre() later reads such a text back with Decimal::parseBr,
// so both formats must stay in step.
QString br(const Decimal &v) { return v.toBr(2); }
QString palavras(const Decimal &v) { return QLatin1Char('(') + valorPorExtenso(v) + QLatin1Char(')'); }

// Exactly n characters: blanks added, longer texts cut.
QString exato(const QString &t, int n) { return t.left(n).leftJustified(n, QLatin1Char(' ')); }

// A PostgreSQL array literal meant to be indexed by extract(month ...). Arrays there start at 1,
// so March (3) picks 'MARÇO' with no offset.
const char *kMeses = "ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO',"
                     "'OUTUBRO','NOVEMBRO','DEZEMBRO']";

// The selection is not a parameter: the queries take the title keys from the rows with CHAVE 0 of
// this table, which must be in place before abre() runs. DISTINCT lets a key be listed twice
// without harm.
const char *kSelecionados = "(SELECT DISTINCT CI.NUMERO FROM VALTO.CLAUSULA_IN CI WHERE CI.CHAVE = 0)";

// One row of sqlLinhas(). `origem` tells its source: P a payment, F an invoice payment, E and G
// the two sides of a reversal (G with a negative value), O an occurrence's amount complement.
struct Linha {
    QChar origem;
    qlonglong chave = 0;
    QDate data;
    Decimal valor;
    QString tipoBaixa, tipoDescricao, tipo, documento, documentoNumero, nomeBanco, observacao, cifra;
    // 0 when the line has no bank, as for F, E, G and O lines and for payments without a bank
    // movement.
    qlonglong banco = 0;
    // `pagar` is the settlement type's PAGAR flag and stays false when the line has no type.
    // `estornado` can be true on P lines only; the other branches of the query return 0.
    bool pagar = false, estornado = false;
};

// Decides which lines count as real settlements for the phrase and the descriptions of a date's
// receipt. Reversal and complement lines fail on their origin, a reversed payment on its flag, and
// the rest must have a paying type of kind B, C or D.
bool baixaDePagar(const Linha &l) {
    return (l.origem == QLatin1Char('P') || l.origem == QLatin1Char('F')) && !l.estornado && l.pagar &&
           (l.tipo == QLatin1String("B") || l.tipo == QLatin1String("C") || l.tipo == QLatin1String("D"));
}

// Signed count: from the 10th to the 15th is 5, from the 15th to the 10th is -5, and the same day
// is 0. encargos() relies on the sign to tell late from early.
int diasEntre(const QDate &de, const QDate &ate) { return int(de.daysTo(ate)); }

} // namespace

// One row per payee, payee type, company and settled state. A payee with two settled titles and
// one open title in the same company thus gives two rows, one summing the settled pair and one for
// the open title. The type is part of the key because a customer and a supplier may share a code;
// when a title has both codes, the customer wins.
QString sqlRecibo() {
    // SEL keeps the selected titles of permitted companies and, for layouts C and D, those with a
    // payment on :DATA. The aggregated lists share one order, the title key, so the nth number and
    // the nth issue date belong to the same title. CHAVES and CHAVES_FAVORECIDO carry the keys the
    // callback in abre() uses to find payment lines. Sorting by payee first keeps a payee's rows
    // together, which the report's group depends on. A null :DATA makes the receipt's date
    // today's.
    return S("/*PRG #4043*/ WITH SEL AS (\n"
             "  SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,\n"
             "         T.OBSERVACAO, T.VALOR, CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END AS BAIXA_LIQUIDADA,\n"
             "         CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN 'C' ELSE 'F' END AS TIPO_FAVORECIDO,\n"
             "         coalesce(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) AS CODIGO_FORNECEDOR\n"
             "    FROM VALTO_FIN.TITULO_PAGAR T\n"
             "    JOIN VALTO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
             "   WHERE T.SEQUENCIAL_TITULO_PAGAR IN ") + S(kSelecionados) + S("\n"
             "     AND (:LAYOUT::text NOT IN ('LAYOUT_C', 'LAYOUT_D') OR EXISTS (\n"
             "          SELECT 1 FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
             "           WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
             "             AND P.DATA_PAGAMENTO::date = :DATA::date))),\n"
             // the payee's titles over all its receipt rows: one receipt per payee prints them all
             "FAV AS (\n"
             "  SELECT S.CODIGO_FORNECEDOR, S.TIPO_FAVORECIDO,\n"
             "    string_agg(S.NUMERO_TITULO, ', ' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS NUMERO_TITULO_FAVORECIDO,\n"
             "    string_agg(to_char(S.DATA_EMISSAO, 'DD/MM/YYYY'), ', ' ORDER BY S.SEQUENCIAL_TITULO_PAGAR)\n"
             "      AS EMISSAO_FAVORECIDO,\n"
             "    string_agg(S.SEQUENCIAL_TITULO_PAGAR::text, ',' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS CHAVES_FAVORECIDO\n"
             "    FROM SEL S GROUP BY S.CODIGO_FORNECEDOR, S.TIPO_FAVORECIDO)\n"
             "SELECT S.CODIGO_FORNECEDOR, S.TIPO_FAVORECIDO, S.CODIGO_EMPRESA, S.BAIXA_LIQUIDADA,\n"
             "  coalesce(CL.NOME, F.RAZAO_SOCIAL) AS RAZAO_SOCIAL_FORNECEDOR,\n"
             "  trim(coalesce(CL.ENDERECO, F.ENDERECO, '') || ' ' || coalesce(CL.NUMERO, F.NUMERO, '')) AS ENDERECO_FORNECEDOR,\n"
             "  coalesce(CL.CIDADE, F.CIDADE) AS CIDADE_FORNECEDOR, coalesce(CL.UF, F.UF) AS UF,\n"
             "  coalesce(CL.FONE, F.FONE) AS FONE,\n"
             "  CASE WHEN coalesce(CL.TIPO_PESSOA, F.TIPO_PESSOA) = 'J' THEN VALTO.FORMATA_CNPJ(coalesce(CL.CGC, F.CGC))\n"
             "       ELSE VALTO.FORMATA_CPF(coalesce(CL.CGC, F.CGC)) END AS CGC,\n"
             "  to_char(coalesce(:DATA::timestamp, sysdate()), 'DD') || ' de ' ||\n"
             "    rtrim((") + S(kMeses) + S(")[extract(month FROM coalesce(:DATA::timestamp, sysdate()))::int]) || ' de ' ||\n"
             "    to_char(coalesce(:DATA::timestamp, sysdate()), 'YYYY') AS ATUAL_EMISSAO,\n"
             "  string_agg(S.NUMERO_TITULO, ', ' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS NUMERO_TITULO,\n"
             "  string_agg(to_char(S.DATA_EMISSAO, 'DD/MM/YYYY'), ', ' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS EMISSAO,\n"
             "  string_agg(to_char(S.DATA_VENCIMENTO, 'DD/MM/YYYY'), ', ' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS VENCIMENTO,\n"
             "  string_agg(nullif(trim(S.OBSERVACAO), ''), ' / ' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS OBSERVACAO,\n"
             "  sum(S.VALOR) AS VALOR_TITULO,\n"
             "  string_agg(S.SEQUENCIAL_TITULO_PAGAR::text, ',' ORDER BY S.SEQUENCIAL_TITULO_PAGAR) AS CHAVES,\n"
             "  FV.NUMERO_TITULO_FAVORECIDO, FV.EMISSAO_FAVORECIDO, FV.CHAVES_FAVORECIDO\n"
             "FROM SEL S\n"
             "JOIN FAV FV ON FV.CODIGO_FORNECEDOR = S.CODIGO_FORNECEDOR AND FV.TIPO_FAVORECIDO = S.TIPO_FAVORECIDO\n"
             "LEFT JOIN VALTO_FIN.CLIENTE CL ON S.TIPO_FAVORECIDO = 'C' AND CL.CODIGO_CLIENTE = S.CODIGO_FORNECEDOR\n"
             "LEFT JOIN VALTO_MAT.FORNECEDOR F ON S.TIPO_FAVORECIDO = 'F' AND F.CODIGO_FORNECEDOR = S.CODIGO_FORNECEDOR\n"
             "GROUP BY S.CODIGO_FORNECEDOR, S.TIPO_FAVORECIDO, S.CODIGO_EMPRESA, S.BAIXA_LIQUIDADA, CL.NOME, F.RAZAO_SOCIAL,\n"
             "  CL.ENDERECO, F.ENDERECO, CL.NUMERO, F.NUMERO, CL.CIDADE, F.CIDADE, CL.UF, F.UF, CL.FONE, F.FONE,\n"
             "  CL.TIPO_PESSOA, F.TIPO_PESSOA, CL.CGC, F.CGC, FV.NUMERO_TITULO_FAVORECIDO, FV.EMISSAO_FAVORECIDO,\n"
             "  FV.CHAVES_FAVORECIDO\n"
             "ORDER BY S.CODIGO_FORNECEDOR, S.TIPO_FAVORECIDO, S.CODIGO_EMPRESA, S.BAIXA_LIQUIDADA DESC");
}

// Every payment line of the selected titles: payments (reversed ones flagged),
// invoice payments, reversals with the reversed and with the generated movement,
// and the amount complements of occurrences.
QString sqlLinhas() {
    // The same selection goes into every branch of the union, so all five sources cover the same
    // titles.
    const QString sel = S(kSelecionados);
    // The branches are matched by position and the first one names the columns, so a column added
    // to one must be added to all five at the same place. Outer joins keep payments without a bank
    // movement, whose DOCUMENTO then reads "() 0". A reversal yields an E line with the amount and
    // a G line with the same amount negated. The final order by date, title, origin and id settles
    // the order in which payments are printed and which payment of a day comes first.
    return S("/*PRG #4044*/ SELECT * FROM (\n"
             "SELECT 'P' AS ORIGEM, P.SEQUENCIAL_TITULO_PAGAR AS CHAVE, P.ID_PAGAMENTO_TITULO AS ID, P.DATA_PAGAMENTO AS DATA,\n"
             "  P.VALOR_LIQUIDO AS VALOR, TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO AS TIPO_DESCRICAO, TB.PAGAR, TB.TIPO,\n"
             "  '(' || coalesce(M.ESPECIE, '') || ') ' || coalesce(M.DOCUMENTO, '0') AS DOCUMENTO,\n"
             "  coalesce(M.DOCUMENTO, '0') AS DOCUMENTO_NUMERO, coalesce(B.CODIGO_BANCO, 0) AS CODIGO_BANCO,\n"
             "  coalesce(B.NOME, '') AS NOME_BANCO, P.OBSERVACAO, I.CIFRA,\n"
             "  CASE WHEN EXISTS (SELECT 1 FROM VALTO_FIN.ESTORNO_PAGAMENTO E WHERE E.ID_PAGAMENTO_TITULO = P.ID_PAGAMENTO_TITULO)\n"
             "       THEN 1 ELSE 0 END AS ESTORNADO\n"
             "  FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
             "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
             "  LEFT JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
             "  LEFT JOIN VALTO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
             "  LEFT JOIN VALTO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
             "  LEFT JOIN VALTO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
             "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE\n"
             " WHERE P.SEQUENCIAL_TITULO_PAGAR IN ") + sel + S("\n"
             "UNION ALL\n"
             "SELECT 'F', PF.SEQUENCIAL_TITULO_PAGAR, PF.ID_PAGAMENTO_FATURA, PF.DATA_PAGAMENTO, PF.VALOR_LIQUIDO,\n"
             "  TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, TB.PAGAR, TB.TIPO,\n"
             "  '(' || coalesce(ES.CODIGO_ESPECIE, '') || ') ' || coalesce(T.NUMERO_TITULO, ''), coalesce(T.NUMERO_TITULO, ''),\n"
             "  0, '', PF.OBSERVACAO, I.CIFRA, 0\n"
             "  FROM VALTO_FIN.PAGAMENTO_FATURA PF\n"
             "  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR\n"
             "  LEFT JOIN VALTO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
             "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA\n"
             "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = PF.CODIGO_INDICE\n"
             " WHERE PF.SEQUENCIAL_TITULO_PAGAR IN ") + sel + S("\n"
             "UNION ALL\n"
             "SELECT 'E', P.SEQUENCIAL_TITULO_PAGAR, E.ID_ESTORNO_PAGAMENTO, M.DATA, P.VALOR_LIQUIDO,\n"
             "  TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, TB.PAGAR, TB.TIPO,\n"
             "  '(' || coalesce(M.ESPECIE, '') || ') ' || coalesce(M.DOCUMENTO, '0'), coalesce(M.DOCUMENTO, '0'), 0, '',\n"
             "  NULL, NULL, 0\n"
             "  FROM VALTO_FIN.ESTORNO_PAGAMENTO E\n"
             "  JOIN VALTO_FIN.PAGAMENTO_TITULO P ON P.ID_PAGAMENTO_TITULO = E.ID_PAGAMENTO_TITULO\n"
             "  JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E.SEQUENCIAL_MOVIMENTO_ESTORNADO\n"
             "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
             " WHERE P.SEQUENCIAL_TITULO_PAGAR IN ") + sel + S("\n"
             "UNION ALL\n"
             "SELECT 'G', P.SEQUENCIAL_TITULO_PAGAR, E.ID_ESTORNO_PAGAMENTO, E.DATA, -P.VALOR_LIQUIDO,\n"
             "  TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, TB.PAGAR, TB.TIPO,\n"
             "  '(' || coalesce(M.ESPECIE, '') || ') ' || coalesce(M.DOCUMENTO, '0'), coalesce(M.DOCUMENTO, '0'), 0, '',\n"
             "  NULL, NULL, 0\n"
             "  FROM VALTO_FIN.ESTORNO_PAGAMENTO E\n"
             "  JOIN VALTO_FIN.PAGAMENTO_TITULO P ON P.ID_PAGAMENTO_TITULO = E.ID_PAGAMENTO_TITULO\n"
             "  JOIN VALTO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = E.SEQUENCIAL_MOVIMENTO_GERADO\n"
             "  LEFT JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
             " WHERE P.SEQUENCIAL_TITULO_PAGAR IN ") + sel + S("\n"
             "UNION ALL\n"
             "SELECT 'O', H.SEQUENCIAL_TITULO_PAGAR, H.ID_HISTORICO_OCORRENCIA, H.DATA,\n"
             "  ") + sqlValorComplemento(S("H.COMPLEMENTO")) + S(",\n"
             "  NULL, O.DESCRICAO, NULL, NULL, '(OCOR.)', '', 0, '', NULL, NULL, 0\n"
             "  FROM VALTO_FIN.HISTORICO_OCORRENCIA H\n"
             "  JOIN VALTO_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
             " WHERE H.SEQUENCIAL_TITULO_PAGAR IN ") + sel + S("\n"
             "   AND O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1 AND O.CAMPO_MODIFICACAO = 'A'\n"
             ") L ORDER BY L.DATA, L.CHAVE, L.ORIGEM, L.ID");
}

// abre() reads these columns by position (key, number, settlement date), so their order must not
// change.
QString sqlTitulos() {
    return S("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_BAIXA FROM VALTO_FIN.TITULO_PAGAR T\n"
             " WHERE T.SEQUENCIAL_TITULO_PAGAR IN ") + S(kSelecionados);
}

// Returns the registrations both raw and formatted, because monta() prints the formatted ones on
// layout F only. The aliases follow the receipt's labels and not the columns: FILIAL holds street
// and number, ENDERECO city and postal code, FAX the telephone. A company without a person type is
// formatted as a legal entity.
QString sqlEmpresa() {
    return S("/*PRG #4043*/ SELECT E.RAZAO_SOCIAL, E.UF, trim(coalesce(E.ENDERECO, '') || ' ' || coalesce(E.NUMERO, '')) AS FILIAL,\n"
             "  coalesce(E.CIDADE, '') || '-' || coalesce(E.CEP, '') AS ENDERECO, E.CIDADE,\n"
             "  coalesce(E.CIDADE, '') || ' - ' || coalesce(E.UF, '') AS CIDADE_UF, E.FONE AS FAX, E.CGC, E.INSCRICAO_ESTADUAL,\n"
             "  CASE WHEN coalesce(E.TIPO_PESSOA, 'J') = 'J' THEN VALTO.FORMATA_CNPJ(E.CGC) ELSE VALTO.FORMATA_CPF(E.CGC) END\n"
             "    AS CGC_FORMATADO,\n"
             "  VALTO.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, coalesce(E.TIPO_PESSOA, 'J'), E.UF)\n"
             "    AS INSCRICAO_ESTADUAL_FORMATADO\n"
             "FROM VALTO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA::numeric");
}

// One row per title, with no grouping by payee. The supplier join is made only when the title has
// no customer, so name and address come from one side and the bank details stay null for
// customers. DATA_VENCIMENTO_DESC joins the company's city and the due date: 5 March 2024 gives
// "CIDADE, 05 de Março de 2024", with the month brought from capitals to an initial capital.
QString sqlLayoutA() {
    return S("/*PRG #4043*/ SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.VALOR, T.VALOR_LIQUIDO, T.MULTA, T.MORA_DIARIA,\n"
             "  T.DESCONTO, T.DESCONTO_DIARIO, T.ABATIMENTO, T.VALOR_JUROS, T.TIPO_DESCONTO, T.DATA_VENCIMENTO,\n"
             "  T.DATA_VENCIMENTO_ORIGINAL, T.DATA_BAIXA,\n"
             "  coalesce(CL.NOME, F.RAZAO_SOCIAL) AS RAZAO_SOCIAL,\n"
             "  trim(coalesce(CL.ENDERECO, F.ENDERECO, '') || ' ' || coalesce(CL.NUMERO, F.NUMERO, '')) AS ENDERECO,\n"
             "  coalesce(CL.CIDADE, F.CIDADE) AS CIDADE, coalesce(CL.UF, F.UF) AS UF, coalesce(CL.FONE, F.FONE) AS FONE,\n"
             "  CASE WHEN coalesce(CL.TIPO_PESSOA, F.TIPO_PESSOA) = 'J' THEN VALTO.FORMATA_CNPJ(coalesce(CL.CGC, F.CGC))\n"
             "       ELSE VALTO.FORMATA_CPF(coalesce(CL.CGC, F.CGC)) END AS CGC,\n"
             "  CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_BANCO END AS CODIGO_BANCO,\n"
             "  CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_AGENCIA || '-' || coalesce(F.DIGITO_AGENCIA, '') END AS CODIGO_AGENCIA,\n"
             "  CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CONTA_CORRENTE_FORNECEDOR || '-' || coalesce(F.DIGITO_CONTA_CORRENTE, '')\n"
             "       END AS CONTA_CORRENTE_FORNECEDOR,\n"
             "  upper(coalesce(EMP.CIDADE, '')) || ', ' || to_char(T.DATA_VENCIMENTO, 'DD') || ' de ' ||\n"
             "    initcap(lower((") + S(kMeses) + S(")[extract(month FROM T.DATA_VENCIMENTO)::int])) || ' de ' ||\n"
             "    to_char(T.DATA_VENCIMENTO, 'YYYY') AS DATA_VENCIMENTO_DESC,\n"
             "  'Recebemos de ' || upper(EMP.RAZAO_SOCIAL) AS RECEBEMOS_DE\n"
             "FROM VALTO_FIN.V_TITULO_PAGAR T\n"
             "JOIN VALTO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
             "JOIN VALTO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
             "LEFT JOIN VALTO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
             "LEFT JOIN VALTO_MAT.FORNECEDOR F ON T.CODIGO_CLIENTE IS NULL AND F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
             "WHERE T.SEQUENCIAL_TITULO_PAGAR IN ") + S(kSelecionados) + S("\n"
             "ORDER BY T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_PAGAR");
}

// Blanks and letter case are ignored, so " layout_c " selects C. An empty or unknown text falls
// back to layout A, which means a new layout must be added here or it prints as A.
LayoutRecibo layoutRecibo(const QString &c) {
    const QString t = c.trimmed().toUpper();
    if (t == QLatin1String("LAYOUT_B")) return LayoutRecibo::B;
    if (t == QLatin1String("LAYOUT_C")) return LayoutRecibo::C;
    if (t == QLatin1String("LAYOUT_D")) return LayoutRecibo::D;
    if (t == QLatin1String("LAYOUT_E")) return LayoutRecibo::E;
    if (t == QLatin1String("LAYOUT_F")) return LayoutRecibo::F;
    return LayoutRecibo::A;
}

// The two layouts whose receipt covers the payments of a single date. Without one, sqlRecibo()
// finds no title for them and abre() refuses.
bool pedeData(LayoutRecibo l) { return l == LayoutRecibo::C || l == LayoutRecibo::D; }

// The aggregate makes the query return exactly one row, even when the table is empty; the value is
// then null.
QString configuracaoRecibo(db::Database &d) {
    return db::variantToString(d.scalar(S("SELECT max(IMPRIME_RECIBO_PAGAR) FROM VALTO.CONFIG_VALTO")));
}

// Looks at title payments and invoice payments together and keeps paying types of kind B, C or D.
// Payments without a type drop out in the join. max() over no rows is null, which becomes "no
// date" here; a time of day in the stored value is dropped.
std::optional<QDate> ultimaDataPagamento(db::Database &d, qlonglong chave) {
    const QVariant v = d.scalar(
        S("SELECT max(X.DATA) FROM (\n"
          "  SELECT P.DATA_PAGAMENTO AS DATA, P.CODIGO_TIPO_BAIXA FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
          "   WHERE P.SEQUENCIAL_TITULO_PAGAR = :chave::numeric\n"
          "  UNION ALL\n"
          "  SELECT F.DATA_PAGAMENTO, F.CODIGO_TIPO_BAIXA FROM VALTO_FIN.PAGAMENTO_FATURA F\n"
          "   WHERE F.SEQUENCIAL_TITULO_PAGAR = :chave::numeric) X\n"
          "JOIN VALTO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA\n"
          "WHERE TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')"),
        {{S("chave"), chave}});
    if (db::isNullValue(v)) return std::nullopt;
    return db::variantToDateTime(v).date();
}

// Accepts dates from 1 January 1970 up to 3650 days after `hoje`, both ends included. With `hoje`
// at 1 January 2024 the last accepted day is 29 December 2033. An invalid date is refused first,
// so the range comparisons only see real dates.
std::optional<QDate> dataDoRecibo(const QDate &informada, const QDate &hoje) {
    if (!informada.isValid() || informada < QDate(1970, 1, 1) || informada > hoje.addDays(3650)) return std::nullopt;
    return informada;
}

// Pure arithmetic on the values given, with the current day passed in, so the same input gives the
// same result whatever the clock says.
EncargosTitulo encargos(const DadosEncargos &t, const QDate &hoje) {
    EncargosTitulo e;
    // Lateness is measured up to the settlement day, or up to today while the title is open. A
    // title due on the 10th and settled on the 10th is not late, however much later the receipt is
    // printed.
    const QDate ate = t.baixa.isValid() ? t.baixa : hoje;
    const bool atrasado = t.vencimento.isValid() && diasEntre(t.vencimento, ate) > 0;
    // A net value different from the title's value is taken as the sign that something was paid;
    // only then do the fine and the fixed discount count.
    const bool houvePagamento = !(t.valor - t.valorLiquido).isZero();
    if (houvePagamento) {
        if (atrasado) e.multa = t.multa;
        // Type "V" means the discount is already an amount; any other type is a percentage of the
        // title's value. A title of 1250.00 with discount 3 gives 37.50, rounded to cents here
        // because the division can leave more places.
        e.desconto = t.tipoDesconto == QLatin1String("V") ? t.desconto : (t.valor * t.desconto / Decimal(100)).rounded(2);
    }
    // Interest and daily discount exclude each other: an original due date before today yields
    // interest, one after today yields discount, and on the day itself both stay zero. At 0.50 a
    // day, ten days past the date give 5.00 of interest. Without an original due date neither
    // applies.
    if (t.vencimentoOriginal.isValid() && hoje > t.vencimentoOriginal)
        e.mora = t.moraDiaria * Decimal(diasEntre(t.vencimentoOriginal, hoje));
    if (t.vencimentoOriginal.isValid() && t.vencimentoOriginal > hoje)
        e.descontoDiario = t.descontoDiario * Decimal(diasEntre(hoje, t.vencimentoOriginal));
    // Interest already charged and the rebate enter the totals unconditionally, unlike the fine
    // and the fixed discount above.
    e.acrescimos = e.multa + e.mora + t.juros;
    e.descontos = e.desconto + t.abatimento + e.descontoDiario;
    return e;
}

// What the bands read besides the receipt rows.
struct RecibosPagar::Dados {
    // Kept in the order of sqlLinhas(); the callback depends on it when it takes the first payment
    // of the day. Stays empty for layout A, which returns before the lines are read.
    std::vector<Linha> linhas;
    QHash<qlonglong, QString> numeroTitulo;
    // Holds settled titles only. Looking up an open title gives an invalid date, which the
    // callback reads as "not settled".
    QHash<qlonglong, QDate> baixa;
    db::Result empresa;
    // Gives an empty text when the company was not found, so the head is printed with blanks
    // instead of reading a row that does not exist.
    QString empresaTexto(const char *coluna) const {
        return empresa.rowCount() ? db::variantToString(empresa.value(0, S(coluna))) : QString();
    }
};

// Runs no query; all reading waits for abre(). `empresa` is the company printed in the head, while
// the titles come from the selection and may belong to other permitted companies.
RecibosPagar::RecibosPagar(db::Database &d, LayoutRecibo layout, std::optional<QDate> data, qlonglong empresa)
    : d_(d), layout_(layout), data_(data), empresa_(empresa), dados_(std::make_unique<Dados>()) {}

// Defined here, where Dados is a complete type: a unique_ptr cannot destroy a type that is only
// declared.
RecibosPagar::~RecibosPagar() = default;

// The result is a refusal text, or no value when all is well. Layout A has no refusal. When C or D
// finds no title, the function returns before monta() and no report is built; when a receipt turns
// out to be unpaid, the report is built all the same and the caller must heed the text.
std::optional<QString> RecibosPagar::abre() {
    dados_->empresa = d_.exec(sqlEmpresa(), {{S("EMPRESA"), empresa_}});
    recibo_ = std::make_unique<db::Query>(&d_);
    if (layout_ == LayoutRecibo::A) {
        recibo_->setSql(sqlLayoutA());
        // EXTENSO is text and the rest are decimals, so the bands can format them as numbers. The
        // comparison goes through std::string because comparing two const char pointers would
        // compare addresses and not letters.
        for (const char *c : {"MULTA_C", "MORA_C", "DESCONTO_C", "DESCONTO_DIARIO_C", "ACRESCIMOS", "DESCONTOS", "EXTENSO"})
            recibo_->addCalculatedField(S(c), c == std::string("EXTENSO") ? db::FieldType::String : db::FieldType::Decimal);
        // Taken once and captured by value, so all rows are calculated for the same day even if
        // midnight passes while they are read.
        const QDate hoje = Clock::currentDate();
        recibo_->onCalcFields = [hoje](db::Query &q) {
            DadosEncargos t;
            auto v = [&](const char *c) { return dec(q.fieldByName(S(c)).value()); };
            t.valor = v("VALOR");
            t.valorLiquido = v("VALOR_LIQUIDO");
            t.multa = v("MULTA");
            t.moraDiaria = v("MORA_DIARIA");
            t.desconto = v("DESCONTO");
            t.descontoDiario = v("DESCONTO_DIARIO");
            t.abatimento = v("ABATIMENTO");
            t.juros = v("VALOR_JUROS");
            t.tipoDesconto = q.fieldByName(S("TIPO_DESCONTO")).asString();
            t.vencimento = q.fieldByName(S("DATA_VENCIMENTO")).asDate();
            t.vencimentoOriginal = q.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).asDate();
            // Left invalid for an open title, which makes encargos() measure lateness up to today.
            if (!q.fieldByName(S("DATA_BAIXA")).isNull()) t.baixa = q.fieldByName(S("DATA_BAIXA")).asDate();
            const EncargosTitulo e = encargos(t, hoje);
            q.fieldByName(S("MULTA_C")).setAsDecimal(e.multa);
            q.fieldByName(S("MORA_C")).setAsDecimal(e.mora);
            q.fieldByName(S("DESCONTO_C")).setAsDecimal(e.desconto);
            q.fieldByName(S("DESCONTO_DIARIO_C")).setAsDecimal(e.descontoDiario);
            q.fieldByName(S("ACRESCIMOS")).setAsDecimal(e.acrescimos);
            q.fieldByName(S("DESCONTOS")).setAsDecimal(e.descontos);
            q.fieldByName(S("EXTENSO")).setValue(palavras(t.valor));
        };
        recibo_->open();
        recibo_->fetchAll();
        monta();
        return std::nullopt;
    }

    // payment lines and titles of the selection, read once
    {
        // Read ahead of the receipt query: its callback sums these lines and would find nothing
        // paid if the query were opened first.
        db::Result r = d_.exec(sqlLinhas());
        // columns looked up once, not per row
        auto col = [&r](const char *n) { return r.columnIndex(S(n)); };
        const int cOrigem = col("ORIGEM"), cChave = col("CHAVE"), cData = col("DATA"), cValor = col("VALOR"),
                  cTipoBaixa = col("CODIGO_TIPO_BAIXA"), cTipoDescricao = col("TIPO_DESCRICAO"), cTipo = col("TIPO"),
                  cPagar = col("PAGAR"), cDocumento = col("DOCUMENTO"), cDocumentoNumero = col("DOCUMENTO_NUMERO"),
                  cBanco = col("CODIGO_BANCO"), cNomeBanco = col("NOME_BANCO"), cObservacao = col("OBSERVACAO"),
                  cCifra = col("CIFRA"), cEstornado = col("ESTORNADO");
        dados_->linhas.reserve(size_t(r.rowCount()));
        for (int i = 0; i < r.rowCount(); ++i) {
            Linha l;
            // Safe to index: ORIGEM is a one-letter literal in each branch of the query, so the
            // text is not empty.
            l.origem = db::variantToString(r.value(i, cOrigem)).at(0);
            l.chave = db::variantToInt(r.value(i, cChave));
            const QVariant data = r.value(i, cData);
            // A null date stays an invalid QDate, which cannot equal a valid receipt date, so such
            // a line is left out of the day's payments.
            l.data = db::isNullValue(data) ? QDate() : db::variantToDateTime(data).date();
            l.valor = dec(r.value(i, cValor));
            l.tipoBaixa = db::variantToString(r.value(i, cTipoBaixa));
            l.tipoDescricao = db::variantToString(r.value(i, cTipoDescricao));
            l.tipo = db::variantToString(r.value(i, cTipo));
            const QVariant pagar = r.value(i, cPagar);
            // Null for complements and for payments without a settlement type; both must read as
            // false so that baixaDePagar() rejects them.
            l.pagar = !db::isNullValue(pagar) && db::variantToInt(pagar) == 1;
            l.documento = db::variantToString(r.value(i, cDocumento));
            l.documentoNumero = db::variantToString(r.value(i, cDocumentoNumero));
            l.banco = db::variantToInt(r.value(i, cBanco));
            l.nomeBanco = db::variantToString(r.value(i, cNomeBanco));
            l.observacao = db::variantToString(r.value(i, cObservacao));
            l.cifra = db::variantToString(r.value(i, cCifra));
            l.estornado = db::variantToInt(r.value(i, cEstornado)) == 1;
            dados_->linhas.push_back(std::move(l));
        }
        db::Result t = d_.exec(sqlTitulos());
        for (int i = 0; i < t.rowCount(); ++i) {
            const qlonglong k = db::variantToInt(t.value(i, 0));
            dados_->numeroTitulo.insert(k, db::variantToString(t.value(i, 1)));
            // Open titles get no entry, so a missing key and an open title read alike.
            if (!db::isNullValue(t.value(i, 2))) dados_->baixa.insert(k, db::variantToDateTime(t.value(i, 2)).date());
        }
    }

    recibo_->setSql(sqlRecibo());
    // The query only tells C and D from the rest, so E and F are sent as LAYOUT_B as well.
    recibo_->paramByName(S("LAYOUT")).setValue(layout_ == LayoutRecibo::C ? S("LAYOUT_C")
                                               : layout_ == LayoutRecibo::D ? S("LAYOUT_D")
                                                                           : S("LAYOUT_B"));
    // With no date the parameter is null: the receipt is then dated today, and for C and D no
    // payment matches.
    recibo_->paramByName(S("DATA")).setValue(data_ ? QVariant(QDateTime(*data_, QTime())) : QVariant());
    // Stored as finished texts, amounts included, because the bands print them inside sentences
    // and joined lists without further formatting.
    for (const char *c : {"VALOR_PAGO", "VALOR_RECIBO", "EXTENSO", "FECHAMENTO", "FRASE", "FORMAS", "DESCRICOES",
                          "TITULOS_OBS", "OBSERVACOES_PAG"})
        recibo_->addCalculatedField(S(c), db::FieldType::String);
    // The callback keeps a plain pointer to Dados and copies of the layout and the date, so dados_
    // must stay alive for as long as recibo_ may calculate rows.
    Dados *dados = dados_.get();
    const LayoutRecibo layout = layout_;
    const std::optional<QDate> data = data_;
    recibo_->onCalcFields = [dados, layout, data](db::Query &q) {
        std::set<qlonglong> chaves;
        // layout D's one receipt stands for every receipt row of its payee
        const char *colunaChaves = layout == LayoutRecibo::D ? "CHAVES_FAVORECIDO" : "CHAVES";
        // Turns the row's key list back into numbers: "12,15" becomes {12, 15}. These are the only
        // titles whose payment lines count for this receipt.
        for (const QString &k : q.fieldByName(S(colunaChaves)).asString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            chaves.insert(k.toLongLong());
        // paid: payments not reversed, invoice payments, reversals both ways, complements
        Decimal pago;
        QStringList formas;
        std::vector<const Linha *> doDia;
        for (const Linha &l : dados->linhas) {
            if (!chaves.count(l.chave)) continue;
            // A reversed payment is still represented by its E line (+) and G line (-), which
            // cancel out. With a payment of 100 reversed and another of 60 standing, the sum is
            // 100 - 100 + 60 = 60; adding the reversed P line too would give 160.
            if (l.origem == QLatin1Char('P') && l.estornado) continue;
            pago += l.valor;
            // a complement's line carries its occurrence's description
            formas << exato(S("Tipo: ") + l.tipoDescricao, 30) + exato(S("Documento: ") + l.documento, 35) +
                          S("Data: ") + l.data.toString(S("dd/MM/yyyy")) + S("  Valor : ") + br(l.valor);
        }
        // payments of the date (layouts C and D)
        std::map<qlonglong, int> baixasDoTitulo, noDia;
        // Two counts per title: its valid payments on any date, which tell a single payment from
        // the last of several, and those on the receipt's date, which tell whether amounts must be
        // shown. Without a date `doDia` stays empty, and so do the texts built from it.
        for (const Linha &l : dados->linhas) {
            if (!chaves.count(l.chave) || !baixaDePagar(l)) continue;
            ++baixasDoTitulo[l.chave];
            if (data && l.data == *data) {
                doDia.push_back(&l);
                ++noDia[l.chave];
            }
        }
        Decimal total;
        QStringList descricoes, titulosObs, observacoes;
        QString frase;
        if (!doDia.empty()) {
            // The first payment of the day settles the phrase for the whole receipt, even when
            // several titles are paid on it. That payment was counted above, so `qtd` is at least
            // 1.
            const Linha &p = *doDia.front();
            const QDate baixa = dados->baixa.value(p.chave);
            // A title still open, or settled on another day than this payment, makes the payment a
            // partial one.
            const bool difere = !baixa.isValid() || baixa != p.data;
            const int qtd = baixasDoTitulo[p.chave];
            // A title settled on the 10th by its only payment, made that day, reads "total"; with
            // an earlier payment as well, it reads "final". The earlier payment, printed by its
            // own date, reads "parcial".
            if (qtd == 1) frase = difere ? S("referente ao pagamento parcial do(s):") : S("referente ao pagamento total do(s):");
            else if (qtd > 1) frase = difere ? S("referente ao pagamento parcial do(s):") : S("referente ao pagamento final do(s):");
            QString tituloAnterior;
            int n = 0;
            for (const Linha *l : doDia) {
                // Sums all payments of the day before the limits of four lines below apply, so the
                // amount may cover more payments than the receipt lists.
                total += l->valor;
                QString desc;
                const bool fatura = l->origem == QLatin1Char('F');
                // An invoice payment has no bank movement of its own in the query, so the title's
                // number stands as its document and bank 0 without a name as its bank.
                const QString documento = fatura ? dados->numeroTitulo.value(l->chave) : l->documentoNumero;
                const QString banco = fatura ? S("0") : QString::number(l->banco);
                const QString nomeBanco = fatura ? QString() : l->nomeBanco;
                // For this settlement type the document number is left out of the description; the
                // bank is still named.
                if (l->tipoBaixa == QLatin1String("29"))
                    desc = l->tipoDescricao + S(" do Banco ") + banco + S(" - ") + nomeBanco;
                else
                    desc = l->tipoDescricao + S(" Nº ") + documento + S(" do Banco ") + banco + S(" - ") + nomeBanco;
                // The amount is spelled out per line where the total does not speak for it: when a
                // title has several payments on the day, and for invoice payments in any case.
                if (fatura || noDia[l->chave] > 1) desc += S(" no valor de ") + l->cifra + br(l->valor);
                // Layout D lists all the day's payments, the others only the first four.
                if (layout == LayoutRecibo::D || n < 4) descricoes << desc;
                // The limit counts payments, not observations: if only the fifth payment has one,
                // no observation is printed, on any layout.
                if (n < 4 && !l->observacao.trimmed().isEmpty()) {
                    const QString rotulo = S("Título No. ") + dados->numeroTitulo.value(l->chave) + S(": ");
                    // The label is shown once for a run of lines of the same title and replaced by
                    // a blank after that. The blank is needed: both lists must have one entry per
                    // observation, since they are printed side by side.
                    titulosObs << (rotulo != tituloAnterior ? rotulo : S(" "));
                    tituloAnterior = rotulo;
                    observacoes << l->observacao;
                }
                ++n;
            }
        }
        const bool porData = layout == LayoutRecibo::C || layout == LayoutRecibo::D;
        // Layouts C and D certify the day's payments, the others everything paid so far. With 300
        // paid in January and 200 on the chosen day in March, C shows 200 and B shows 500.
        const Decimal valor = porData ? total : pago;
        // Kept at the full paid amount in all layouts, because the check after opening reads it to
        // decide on a refusal.
        q.fieldByName(S("VALOR_PAGO")).setValue(br(pago));
        q.fieldByName(S("VALOR_RECIBO")).setValue(br(valor));
        q.fieldByName(S("EXTENSO")).setValue(palavras(valor));
        // Only layout F holds back the full discharge while titles are open. The query separates
        // settled from open titles, so one row does not mix both and the flag holds for all its
        // titles.
        q.fieldByName(S("FECHAMENTO"))
            .setValue(layout == LayoutRecibo::F && q.fieldByName(S("BAIXA_LIQUIDADA")).asInteger() == 0
                          ? S("Por ser verdade, firmo o presente recibo. ")
                          : S("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                              "nada mais tendo a receber. "));
        q.fieldByName(S("FRASE")).setValue(porData ? frase : S("referente ao pagamento do(s):"));
        // FORMAS is printed by layout F, from all lines behind the amount paid; DESCRICOES by C
        // and D, from the day's payments only.
        q.fieldByName(S("FORMAS")).setValue(formas.join(QLatin1Char('\n')));
        q.fieldByName(S("DESCRICOES")).setValue(descricoes.join(QLatin1Char('\n')));
        q.fieldByName(S("TITULOS_OBS")).setValue(titulosObs.join(QLatin1Char('\n')));
        q.fieldByName(S("OBSERVACOES_PAG")).setValue(observacoes.join(QLatin1Char('\n')));
    };
    recibo_->open();
    recibo_->fetchAll();
    std::optional<QString> recusa;
    // layouts C and D read only the titles paid on the date: none, no receipt
    if (recibo_->isEmpty() && (layout_ == LayoutRecibo::C || layout_ == LayoutRecibo::D))
        return S("Não existe pagamento para o título !");
    {
        // One unpaid receipt is enough to refuse the whole selection, and the first one found
        // gives its titles to the message. Zero counts as unpaid, so a title whose payments were
        // all reversed is refused as well.
        for (recibo_->first(); !recibo_->eof(); recibo_->next()) {
            const Decimal pago = Decimal::parseBr(recibo_->fieldByName(S("VALOR_PAGO")).asString()).value_or(Decimal());
            if (pago <= Decimal()) {
                recusa = S("Não existe pagamento para o título ") + recibo_->fieldByName(S("NUMERO_TITULO")).asString() +
                         S("!");
                break;
            }
        }
        // Puts the query back on its first row, since the check leaves it at the end or on the
        // refused receipt.
        recibo_->first();
    }
    monta();
    return recusa;
}

namespace {

using report::Band;

// The company block and the receipt's head, from `y`.
double cabecalho(Band &b, double y, const RecibosPagar &r, const QString &razao, const QString &filial,
                 const QString &endereco, const QString &ie, const QString &cnpj, const QString &fone,
                 const QImage &logo, const QString &rotuloIe, const QString &rotuloCnpj, const QString &valorCampo) {
    // The parameter is accepted but not read; the macro keeps the compiler from warning about it.
    Q_UNUSED(r);
    // Without a logo its place stays blank: the texts start at 34 in both cases, so the head does
    // not shift.
    if (!logo.isNull()) b.add(report::image(QRectF(0, y, 30, 18), logo));
    b.add(report::text(QRectF(34, y, 120, 4.5), S("Empresa: ") + razao)).setBold();
    b.add(report::text(QRectF(34, y + 4.5, 120, 4.5), S("Filial: ") + filial)).size(8);
    b.add(report::text(QRectF(34, y + 9, 120, 4.5), S("Endereço: ") + endereco)).size(8);
    b.add(report::text(QRectF(34, y + 13.5, 60, 4.5), rotuloIe + S(" ") + ie)).size(8);
    b.add(report::text(QRectF(94, y + 13.5, 60, 4.5), S("Fone/Fax ") + fone)).size(8);
    b.add(report::text(QRectF(34, y + 18, 120, 4.5), rotuloCnpj + S(" ") + cnpj)).size(8);
    b.add(report::text(QRectF(0, y + 24, 130, 8), S("  Recibo"))).size(16).setBold();
    b.add(report::rect(QRectF(150, y + 2, 46, 14)));
    b.add(report::text(QRectF(152, y + 3, 42, 4.5), S("Valor Recebido"))).size(8);
    // The field name is captured by value because the text is computed during printing, long after
    // this function has returned.
    b.add(report::computed(QRectF(152, y + 9, 42, 6), [valorCampo](report::Context &c) {
              return S("R$ ") + c.text(valorCampo);
          })).setBold().right();
    // The title line ends at 24 + 8 = 32 and the next text begins at 34. The height is fixed, so a
    // line added above must move this value too.
    return y + 34;
}

} // namespace

// Describes the bands only; the amounts and texts were prepared by the query's callback. It must
// run after abre() has filled recibo_ and the company, since captions taken from the company are
// copied into the bands here.
void RecibosPagar::monta() {
    report_ = std::make_unique<report::Report>();
    report::Report &r = *report_;
    r.title = S("Recibo");
    r.marginLeft = r.marginRight = r.marginTop = r.marginBottom = layout_ == LayoutRecibo::F ? 5.08 : 6.35;
    // A plain pointer: recibo_ keeps ownership and must outlive any printing of the report.
    r.data = recibo_.get();
    const Dados &d = *dados_;
    const QString razaoFirma = d.empresaTexto("RAZAO_SOCIAL");
    const QString cidadeFirma = d.empresaTexto("CIDADE");

    if (layout_ == LayoutRecibo::A) {
        // Layout A puts the entire receipt in the detail band, one per title, with the title
        // number as group.
        report::Group g;
        g.field = S("NUMERO_TITULO");
        r.groups.push_back(g);
        Band &b = r.detail;
        // A fixed height. The texts below end at 98, so the remaining 42 separates one receipt
        // from the next; lines added to the layout use up that space first.
        b.height = 140;
        double y = 0;
        b.add(report::text(QRectF(0, y, 197, 9), S("R E C I B O"))).size(16).setBold().center();
        y += 14;
        // Prints label, currency sign and amount on one row and moves `y` down by 5.5 through the
        // captured reference, so the order of the calls is the order on paper.
        auto linha = [&](const char *rotulo, const char *campo) {
            b.add(report::text(QRectF(110, y, 50, 5), S(rotulo)));
            b.add(report::text(QRectF(160, y, 8, 5), S("R$")));
            b.add(report::field(QRectF(168, y, 29, 5), S(campo))).number(2).right();
            y += 5.5;
        };
        linha("VALOR .....................", "VALOR");
        linha("ACRÉSCIMOS..........", "ACRESCIMOS");
        linha("DESCONTOS...........", "DESCONTOS");
        linha("LÍQUIDO...................", "VALOR_LIQUIDO");
        y += 3;
        b.add(report::field(QRectF(0, y, 197, 5), S("RECEBEMOS_DE"))).setBold();
        y += 6;
        b.add(report::text(QRectF(0, y, 35, 5), S("A Importância de :")));
        b.add(report::memo(QRectF(35, y, 162, 5), S("EXTENSO"))).setBold();
        y += 7;
        b.add(report::text(QRectF(0, y, 25, 5), S("Referente a:")));
        b.add(report::field(QRectF(25, y, 172, 5), S("NUMERO_TITULO")));
        y += 8;
        b.add(report::field(QRectF(0, y, 197, 5), S("DATA_VENCIMENTO_DESC"))).right();
        y += 8;
        b.add(report::text(QRectF(0, y, 15, 5), S("BANCO")));
        b.add(report::field(QRectF(15, y, 20, 5), S("CODIGO_BANCO")));
        b.add(report::text(QRectF(40, y, 20, 5), S("AGENCIA")));
        b.add(report::field(QRectF(60, y, 25, 5), S("CODIGO_AGENCIA")));
        b.add(report::text(QRectF(90, y, 25, 5), S("C/ CORRENTE")));
        b.add(report::field(QRectF(115, y, 40, 5), S("CONTA_CORRENTE_FORNECEDOR")));
        y += 14;
        b.add(report::hline(90, 197, y));
        y += 1;
        b.add(report::field(QRectF(90, y, 107, 5), S("RAZAO_SOCIAL")));
        b.add(report::computed(QRectF(90, y + 5, 107, 5), [](report::Context &c) {
            return c.text(S("ENDERECO")) + S(" - ") + c.text(S("CIDADE")) + S("/") + c.text(S("UF"));
        })).size(8);
        b.add(report::computed(QRectF(90, y + 10, 107, 5), [](report::Context &c) {
            return S("CNPJ/CPF: ") + c.text(S("CGC")) + S("   FONE: ") + c.text(S("FONE"));
        })).size(8);
        // Layout A ends here, with a single copy per title and none of the payee grouping below.
        return;
    }

    const bool porData = layout_ == LayoutRecibo::C || layout_ == LayoutRecibo::D;
    const bool layoutF = layout_ == LayoutRecibo::F;
    // The same field feeds the box in the head and the sentence with the amount, so the two cannot
    // differ. It must also match the amount EXTENSO spells out, which follows the same split by
    // date.
    const QString campoValor = porData ? S("VALOR_RECIBO") : S("VALOR_PAGO");
    const QString ie = layoutF ? d.empresaTexto("INSCRICAO_ESTADUAL_FORMATADO") : d.empresaTexto("INSCRICAO_ESTADUAL");
    const QString cnpj = layoutF ? d.empresaTexto("CGC_FORMATADO") : d.empresaTexto("CGC");
    const QString cidadeData = layoutF ? d.empresaTexto("CIDADE_UF") : cidadeFirma;
    const LayoutRecibo layout = layout_;
    // On layout D one receipt stands for all rows of the payee, so it needs the lists over all of
    // them; the other layouts list the titles of their own row.
    const QString campoTitulos = layout == LayoutRecibo::D ? S("NUMERO_TITULO_FAVORECIDO") : S("NUMERO_TITULO");
    const QString campoEmissoes = layout == LayoutRecibo::D ? S("EMISSAO_FAVORECIDO") : S("EMISSAO");

    // One copy of the receipt in `b` from `y0`; returns its bottom.
    auto copia = [&](Band &b, double y0, const QString &via, bool cabecalhoSo, bool rodapeSo) {
        // The flags cut the receipt in two: `cabecalhoSo` stops before the closing and `rodapeSo`
        // starts at it. With both false the whole receipt is printed. `y` runs down as parts are
        // added, so a block that a layout skips leaves no gap.
        double y = y0;
        if (!rodapeSo) {
            y = cabecalho(b, y, *this, razaoFirma, d.empresaTexto("FILIAL"), d.empresaTexto("ENDERECO"), ie, cnpj,
                          d.empresaTexto("FAX"), logotipo, layoutF ? S("Inscrição Estadual") : S("Inscr. Est."),
                          S("CNPJ"), campoValor);
            b.add(report::text(QRectF(0, y, 197, 5),
                               (layoutF ? S("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                                        : S("DECLARO, para os devidos fins de direito, ter recebido da firma ")) +
                                   razaoFirma)).size(8.5);
            y += 5;
            b.add(report::computed(QRectF(0, y, 197, 5), [campoValor](report::Context &c) {
                return S("a importância líquida de R$ ") + c.text(campoValor);
            })).size(8.5);
            y += 5;
            b.add(report::memo(QRectF(0, y, 197, 5), S("EXTENSO"))).size(8).setBold();
            y += 6;
            b.add(report::field(QRectF(0, y, 197, 5), S("FRASE"))).size(8.5);
            y += 5;
            b.add(report::text(QRectF(0, y, 22, 5), S("Título(s):"))).size(8.5);
            b.add(report::memo(QRectF(22, y, 175, 5), campoTitulos)).size(8.5);
            y += 5;
            b.add(report::text(QRectF(0, y, 28, 5), layoutF ? S("Data de Emissão:") : S("Emissão(ões):"))).size(8.5);
            b.add(report::memo(QRectF(28, y, 169, 5), campoEmissoes)).size(8.5);
            y += 5;
            // Only layout E lists the due dates.
            if (layout == LayoutRecibo::E) {
                b.add(report::text(QRectF(0, y, 30, 5), S("Vencimento(s):"))).size(8.5);
                b.add(report::memo(QRectF(30, y, 167, 5), S("VENCIMENTO"))).size(8.5);
                y += 5;
            }
            if (layoutF) {
                b.add(report::text(QRectF(0, y, 197, 5), S("Através das formas de Pagamento:"))).size(8.5).setBold();
                y += 5;
                b.add(report::memo(QRectF(0, y, 197, 4), S("FORMAS"))).size(7.5);
                y += 5;
                b.add(report::text(QRectF(0, y, 25, 5), S("Observação:"))).size(8.5);
                b.add(report::memo(QRectF(25, y, 172, 5), S("OBSERVACAO"))).size(8.5);
                y += 6;
            }
            if (layout == LayoutRecibo::C) {
                b.add(report::text(QRectF(0, y, 197, 5), S("Através das formas de pagamento:"))).size(8.5).setBold();
                y += 5;
                b.add(report::memo(QRectF(0, y, 197, 4), S("DESCRICOES"))).size(8);
                y += 5;
                b.add(report::text(QRectF(0, y, 25, 5), S("Observações:"))).size(8.5);
                // The two lists stand side by side, title labels in a column of 40 and
                // observations in the remaining 132; their entries match row by row.
                b.add(report::memo(QRectF(25, y, 40, 4), S("TITULOS_OBS"))).size(8);
                b.add(report::memo(QRectF(65, y, 132, 4), S("OBSERVACOES_PAG"))).size(8);
                y += 6;
            }
            // Returns the bottom of the body. The copy label is added further down, so a head
            // printed alone does not show `via`.
            if (cabecalhoSo) return y;
        }
        b.add(report::memo(QRectF(0, y, 197, 5), S("FECHAMENTO"))).size(8);
        y += 6;
        b.add(report::computed(QRectF(0, y, 197, 5), [cidadeData](report::Context &c) {
            return cidadeData + S(", ") + c.text(S("ATUAL_EMISSAO"));
        })).size(8.5);
        // The gap above the rule is the room for the signature.
        y += 12;
        b.add(report::hline(50, 150, y));
        b.add(report::text(QRectF(50, y + 0.5, 100, 4), S("Assinatura"))).size(8).center();
        y += 5;
        b.add(report::computed(QRectF(0, y, 150, 4.5), [](report::Context &c) {
            return S("Nome: ") + c.text(S("RAZAO_SOCIAL_FORNECEDOR"));
        })).size(8);
        b.add(report::computed(QRectF(0, y + 4.5, 150, 4.5), [](report::Context &c) {
            return S("Endereço: ") + c.text(S("ENDERECO_FORNECEDOR"));
        })).size(8);
        b.add(report::computed(QRectF(0, y + 9, 100, 4.5), [](report::Context &c) {
            return S("Cidade: ") + c.text(S("CIDADE_FORNECEDOR"));
        })).size(8);
        b.add(report::computed(QRectF(100, y + 9, 97, 4.5), [](report::Context &c) {
            return S("CPF/CNPJ: ") + c.text(S("CGC"));
        })).size(8);
        b.add(report::text(QRectF(160, y, 37, 5), via)).setBold().right();
        // The three payee lines take 3 x 4.5 = 13.5, which leaves a small margin below the copy.
        return y + 15;
    };

    report::Group g;
    // Groups rows by a change of this field; it works because sqlRecibo() sorts by it first.
    g.field = S("CODIGO_FORNECEDOR");
    // Layout F starts a new page for each payee.
    if (layoutF) g.newPage = true;
    if (layout_ == LayoutRecibo::D) {
        // one receipt per payee: head in the header, payment lines in the detail, closing in the footer
        g.header.height = copia(g.header, 0, S("1ª Via"), true, false);
        g.header.add(report::text(QRectF(0, g.header.height, 197, 5), S("Através das formas de pagamento:")))
            .size(8.5).setBold();
        g.header.add(report::memo(QRectF(0, g.header.height + 5, 197, 4), S("DESCRICOES"))).size(8);
        g.header.height += 10;
        // The closing starts again at 0 because positions are relative to the footer band. The
        // label "1ª Via" appears here, and layout D has no second copy.
        g.footer.height = copia(g.footer, 0, S("1ª Via"), false, true);
        r.groups.push_back(std::move(g));
        // The detail prints nothing, so a payee with several rows, for instance from two
        // companies, still gets one receipt made of header and footer.
        r.detail.height = 0;
        return;
    }
    r.groups.push_back(std::move(g));
    Band &b = r.detail;
    // Both copies go in the same detail band, one below the other, for each receipt row. On layout
    // B the first ends at 103, the dividing rule is at 105 and the second copy runs from 108 to
    // 211, which becomes the band's height.
    const double meio = copia(b, 0, S("1ª Via"), false, false);
    b.add(report::hline(0, 197, meio + 2));
    b.height = copia(b, meio + 5, S("2ª Via"), false, false);
}

} // namespace valto::titulos
