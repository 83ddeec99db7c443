/*
 * Reads, defaults, checks and writes one row of VALTO_FIN.TITULO_PAGAR through a query that also
 * carries columns computed by joins. The computed-column table and juncoesTitulo make up its
 * SELECT, while the insert and update column lists, passed through expressao, make up the
 * statements that store it. The constructor hooks the query's events: an insert fills defaults, a
 * post runs numbered checks that also derive fields, an edit refreshes the approval state and a
 * delete can be refused. abre moves the query to a key; grava posts, applies the changes and
 * carries out a pending unlink from invoices in one transaction. The unlink flag outlives a failed
 * save, so the next attempt still performs it.
 */
#include "titulo_pagar.h"

#include "framework/core/permissoes.h"
#include "framework/core/routines.h"
#include "consultas_titulo.h"
#include "custos_titulo.h"
#include "origem_titulo.h"
#include "platform/core/clock.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

namespace valto::titulos {

namespace {

// Serves as field name when the key is read from the query and as column name in the row version
// setup, so both must keep the same spelling.
const QString K = QStringLiteral("SEQUENCIAL_TITULO_PAGAR");

// Decodes as UTF-8 because some literals carry accents, such as 'Não Aprovado'; a Latin-1
// conversion would garble them on screen and in the SQL.
QString S(const char *s) { return QString::fromUtf8(s); }

// Shorthands for reading query values. decimal falls back to zero when the conversion yields
// nothing, so its result can be compared as an amount without a further test.
qlonglong inteiro(const QVariant &v) { return db::variantToInt(v); }
Decimal decimal(const QVariant &v) { return db::variantToDecimal(v).value_or(Decimal()); }

// Null amounts are stored as 0, an empty bank number as ".", dates without their time.
QString expressao(const QString &c, bool insercao) {
    // These get a zero for null on both insert and update: MULTA is written as
    // coalesce(:MULTA::numeric, 0), so clearing the field on screen stores 0.
    static const QStringList zero = {S("MULTA"), S("MORA_DIARIA"), S("ABATIMENTO"), S("DESPESAS"),
                                     S("DESCONTO_DIARIO"), S("JUROS_MULTA"), S("JUROS_MORA"), S("VALOR_JUROS")};
    // date_trunc leaves a null date null, so an empty discount date stays empty while a filled one
    // loses its time.
    static const QStringList datas = {S("DATA_EMISSAO"), S("DATA_VENCIMENTO_ORIGINAL"), S("DATA_VENCIMENTO"),
                                      S("DATA_DESCONTO")};
    const QString p = S(":") + c;
    // Two columns are treated differently by statement. VALOR_DOCUMENTO is zero-filled on insert
    // alone, so clearing it in a later edit stores null. VALOR_FECHAMENTO_CAMBIO is zero-filled on
    // update alone; novosValores already puts zero in it for a new title.
    if (zero.contains(c) || (insercao && c == S("VALOR_DOCUMENTO")) ||
        (!insercao && c == S("VALOR_FECHAMENTO_CAMBIO")))
        return S("coalesce(") + p + S("::numeric, 0)");
    if (c == S("NUMERO_TITULO_BANCO")) return S("coalesce(") + p + S("::text, '.')");
    if (datas.contains(c)) return S("date_trunc('day', ") + p + S("::timestamp)");
    // Any other column is bound as it is, and a null stays null.
    return p;
}

// The name must stay "chave", because the statements that take these parameters spell the
// placeholder :chave.
db::Params chaveParam(qlonglong chave) { return db::Params{{S("chave"), chave}}; }

} // namespace

// True when the contract exists, its type is FO, DP or CG, and its supplier fits. The contract's
// own supplier counts first, then the one of its type. With none on the contract and 12 on the
// type, supplier 12 passes and 15 fails; with none on either, any supplier passes. A null contract
// matches no row and gives false.
bool contratoDoFornecedor(db::Database &database, const QVariant &contrato, const QVariant &fornecedor) {
    return database
        .scalar(S("SELECT 1 FROM VALTO_FIN.CONTRATO C JOIN VALTO_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = "
                  "C.ID_TIPO_CONTRATO\n"
                  " WHERE C.ID_CONTRATO = :contrato::numeric AND TC.TIPO IN ('FO', 'DP', 'CG')\n"
                  "   AND (coalesce(C.CODIGO_FORNECEDOR, TC.CODIGO_FORNECEDOR_TIT) IS NULL\n"
                  "        OR coalesce(C.CODIGO_FORNECEDOR, TC.CODIGO_FORNECEDOR_TIT) = :fornecedor::numeric)"),
                db::Params{{S("contrato"), contrato}, {S("fornecedor"), fornecedor}})
        .isValid();
}

QString msg::vencimentoFuturo(int dias) {
    return S("Data vencimento maior que ") + QString::number(dias) + S(" dias!");
}

// Takes the first configuration row. Columns are read by position, so the SELECT list and the
// indexes below must change together.
Configuracao leConfiguracao(db::Database &database) {
    const db::Result r = database.exec(S(
        "SELECT moeda_nacional, moeda_estrangeira1, aprovacao_pagamento, utiliza_replicacao_dados,\n"
        "       utiliza_academico, plano_contas_unificado, calculo_faturamento, data_sistema_custo_ne\n"
        "  FROM valto.config_valto LIMIT 1"));
    Configuracao c;
    // Without a configuration row the initial values of Configuracao stand.
    if (r.rowCount() == 0) return c;
    c.moedaNacional = inteiro(r.value(0, 0));
    c.moedaEstrangeira1 = inteiro(r.value(0, 1));
    // The flags are on at exactly 1; any other stored number reads as off.
    c.aprovacaoPagamento = inteiro(r.value(0, 2)) == 1;
    c.utilizaReplicacaoDados = inteiro(r.value(0, 3)) == 1;
    c.utilizaAcademico = inteiro(r.value(0, 4)) == 1;
    c.planoContasUnificado = inteiro(r.value(0, 5)) == 1;
    c.calculoFaturamento = r.value(0, 6).toString();
    // A null date leaves the member at its initial value, instead of passing null through the date
    // conversion.
    if (!r.isNull(0, 7)) c.dataSistemaCustoNE = db::variantToDateTime(r.value(0, 7)).date();
    return c;
}

// The names double as columns and as parameter names, so each must match a field of the query. The
// list is split on single spaces: a literal that lost its trailing space would fuse two names, as
// in "DATA_VENCIMENTO_ORIGINALDATA_VENCIMENTO", and a doubled space would add an empty name.
const QStringList &colunasInsercao() {
    static const QStringList c = QStringLiteral(
        "SEQUENCIAL_TITULO_PAGAR CODIGO_EMPENHO CODIGO_FORNECEDOR DATA_EMISSAO DATA_VENCIMENTO_ORIGINAL "
        "DATA_VENCIMENTO VALOR NUMERO_TITULO MULTA MORA_DIARIA DESCONTO DATA_DESCONTO SEQUENCIAL_ESPECIE_TITULO "
        "ORIGEM ABATIMENTO DESPESAS CODIGO_EMPRESA CODIGO_INDICE NUMERO_TITULO_BANCO CODIGO_OBJETO_CUSTO "
        "CODIGO_BANCO DESCONTO_DIARIO JUROS_MULTA JUROS_MORA CODIGO_USUARIO ID_CONTRATO VALOR_JUROS OBSERVACAO "
        "USUARIO_CRIACAO CODIGO_EMPRESA_LOCAL MODALIDADE_PAGAMENTO CAMPO_LIVRE CODIGO_AGENCIA_FORNECEDOR "
        "DIGITO_AGENCIA_FORNECEDOR CODIGO_BANCO_FORNECEDOR CONTA_CORRENTE_FORNECEDOR DIGITO_CONTA_FORNECEDOR "
        "TIPO_DOCUMENTO FINALIDADE_DOC TIPO_CONTA INSTRUCAO CARTEIRA FATOR_VENCIMENTO DIGITO_CODIGO_BARRA "
        "NOSSO_NUMERO RAZAO_SOCIAL_FAVORECIDO TIPO_PESSOA_FAVORECIDO CNPJ_CPF_FAVORECIDO VALOR_DOCUMENTO "
        "VALOR_CARTEIRA DOCUMENTO TAXA_BOLETO TIPO_DESCONTO SEQUENCIAL_NOTA_ENTRADA DATA_FECHAMENTO_CAMBIO "
        "VALOR_FECHAMENTO_CAMBIO COMPRA_GADO_APROVADA ID_BOLETIM_OCORRENCIA_DEV ID_BOLETIM_OCORRENCIA_GNRE "
        "SEQUENCIAL_TRIBUTACAO_ENTRADA CODIGO_FAVORECIDO ID_CTE_VIAGEM ID_ADIANTAMENTO_FORNECEDOR "
        "SEQUENCIAL_ROMANEIO OBSERVACAO_PAGFOR ID_CONTA_CORRENTE_ENTIDADE ID_CONTRATO_CAMBIO ID_ORDEM_VENDA")
                                    .split(QLatin1Char(' '));
    return c;
}

// Derived from the insert list, so a column added there is also updated unless it is excluded
// here.
const QStringList &colunasAlteracao() {
    static const QStringList c = [] {
        QStringList l = colunasInsercao();
        // Changes made to these fields in the query are not stored by an update. That is why
        // aplicaDesvinculoNotas clears SEQUENCIAL_NOTA_ENTRADA with a statement of its own.
        for (const char *fora : {"SEQUENCIAL_TITULO_PAGAR", "CODIGO_USUARIO", "SEQUENCIAL_NOTA_ENTRADA",
                                 "ID_ADIANTAMENTO_FORNECEDOR", "SEQUENCIAL_ROMANEIO"})
            l.removeAll(S(fora));
        return l;
    }();
    return c;
}

// Builds SQL text that turns an amount of the title into national currency. An amount of 100 at a
// rate of 5.20 gives 520, while a title already in the national currency gives 100. Titles of
// origin T prefer the rate of their exchange contract and fall back to the day's rate. The text
// relies on the aliases T, C, H and CCB from juncoesTitulo. If the national currency is unknown
// the comparison is null and the amount comes out unconverted.
QString emReais(const QString &valor) {
    return S("CASE WHEN T.CODIGO_INDICE <> C.MOEDA_NACIONAL\n"
             "       THEN (") + valor + S(") * CASE WHEN T.ORIGEM = 'T' THEN coalesce(CCB.VALOR_CAMBIO,\n"
             "                             VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE))\n"
             "                           ELSE VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE) END\n"
             "       ELSE ") + valor + S(" END");
}

namespace {

// "H.HOJE" is the day the columns are worked out for.
const std::vector<ColunaTitulo> &definicoes() {
    // Each name is the alias in sqlTituloPagar and the key expressaoColuna looks up; expressions
    // may use only aliases that juncoesTitulo provides. For a foreign title of 100 with 40 settled
    // and a rate of 5, VALOR_ATUALIZADO is (100 - 40) * 5 = 300 and VALOR_ATUALIZADO_DOLAR is 60.
    // For a national title the latter divides by the rate, and nullif makes a zero rate give null
    // instead of a division error. RETORNO is 1 while a title without DATA_BAIXA has an electronic
    // payment item whose RETORNO is null.
    static const std::vector<ColunaTitulo> c = {
        {S("CODIGO_ESPECIE"), S("E.CODIGO_ESPECIE")},
        {S("DESCRICAO_ESPECIE_TITULO"), S("E.DESCRICAO")},
        {S("FAVORECIDO"), S("substr(F.RAZAO_SOCIAL, 1, 40)")},
        {S("MASCARA"), S("I.MASCARA_MOEDA")},
        {S("CIFRA"), S("I.CIFRA")},
        {S("DESCRICAO_INDICE"), S("I.DESCRICAO")},
        {S("COTACAO_DIA"), S("to_char(H.HOJE::date, 'DD/MM/YYYY') || ' - ' ||\n"
                             "    replace(to_char(VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE), 'FM9990.000'), '.', ',')")},
        {S("VALOR_TITULO"), emReais(S("T.VALOR"))},
        {S("VALOR_LIQUIDO"), S("VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE)")},
        {S("VALOR_ATUALIZADO"),
         S("CASE WHEN T.CODIGO_INDICE <> C.MOEDA_NACIONAL\n"
           "       THEN (T.VALOR - round(VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, "
           "H.HOJE, T.CODIGO_INDICE), 2))\n"
           "            * VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE)\n"
           "       ELSE VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE) END")},
        {S("VALOR_ABERTO"), S("VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE)")},
        {S("VALOR_ATUALIZADO_DOLAR"),
         S("CASE WHEN T.CODIGO_INDICE <> C.MOEDA_NACIONAL\n"
           "       THEN T.VALOR - round(VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE,\n"
           "                                                                        T.CODIGO_INDICE), 2)\n"
           "       ELSE VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE)\n"
           "            / nullif(VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE), 0) END")},
        {S("VALOR_LIQUIDO_DOLAR"),
         S("round(VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, H.HOJE, T.CODIGO_INDICE), 2)")},
        // a title owed to a customer names the customer as its supplier
        {S("CGC_FORNECEDOR"), S("CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.CGC ELSE F.CGC END")},
        {S("RAZAO_SOCIAL_FORNECEDOR"), S("CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.NOME ELSE F.RAZAO_SOCIAL END")},
        {S("TIPO_PESSOA_FORNECEDOR"), S("CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.TIPO_PESSOA ELSE F.TIPO_PESSOA END")},
        {S("CODIGO_CLIENTE_FORNECEDOR"), S("coalesce(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR)")},
        {S("USUARIO_VISTO"), S("AV.USUARIO")},
        {S("DATA_VISTO"), S("to_char(AV.DATA, 'DD/MM/YYYY HH24:MI:SS')")},
        {S("USUARIO_APROVACAO"), S("AA.USUARIO")},
        {S("DATA_APROVACAO"), S("to_char(AA.DATA, 'DD/MM/YYYY HH24:MI:SS')")},
        {S("DATA_HORA_REDIRECIONAMENTO"), S("to_char(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS')")},
        {S("CODIGO_BANCO_F"), S("F.CODIGO_BANCO")},
        {S("CODIGO_AGENCIA_F"), S("F.CODIGO_AGENCIA")},
        {S("DIGITO_AGENCIA_F"), S("F.DIGITO_AGENCIA")},
        {S("CONTA_CORRENTE_F"), S("F.CONTA_CORRENTE_FORNECEDOR")},
        {S("DIGITO_CONTA_CORRENTE_F"), S("F.DIGITO_CONTA_CORRENTE")},
        {S("NOME_FANTASIA_FORNECEDOR"), S("F.NOME_FANTASIA")},
        {S("RETORNO"), S("CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (\n"
                         "         SELECT 1 FROM VALTO_FIN.TITULO_PAGAR_MODALIDADE TM\n"
                         "           JOIN VALTO_FIN.ITEM_PAGAMENTO_ELETRONICO IP ON IP.ID_TITULO_PAGAR_MODALIDADE = "
                         "TM.ID_TITULO_PAGAR_MODALIDADE\n"
                         "          WHERE TM.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL)\n"
                         "       THEN 1 ELSE 0 END")},
        {S("DESCRICAO_MODALIDADE_PAGAMENTO"), S("MP.DESCRICAO_MODALIDADE_PAGAMENTO")},
        {S("CODIGO_BANCO_PAGAMENTO"), S("PG.CODIGO_BANCO_PAGAMENTO")},
        {S("CODIGO_AGENCIA_PAGAMENTO"), S("PG.CODIGO_AGENCIA_PAGAMENTO")},
        {S("NUMERO_CONTA_PAGAMENTO"), S("PG.NUMERO_CONTA_PAGAMENTO")},
        {S("DOCUMENTO_PAGAMENTO"), S("PG.DOCUMENTO_PAGAMENTO")},
        {S("NUMERO_ORDEM_VENDA"), S("OVS.NUMERO_ORDEM_VENDA")},
        {S("NUMERO_REFERENCIA_FRIGORIFICO"), S("OVS.NUMERO_REFERENCIA_FRIGORIFICO")},
        {S("NUMERO_REFERENCIA_CLIENTE"), S("OVS.NUMERO_REFERENCIA_CLIENTE")},
        {S("RAZAO_SOCIAL_EMPRESA"), S("EMP.RAZAO_SOCIAL")},
        {S("RAZAO_SOCIAL_LOCAL"), S("LOC.RAZAO_SOCIAL")},
        {S("SITUACAO"), S("CASE T.SITUACAO_APROVACAO WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado' WHEN 'A' THEN "
                          "'Aprovado'\n       WHEN 'R' THEN 'Não Aprovado' END")},
        {S("EXISTE_APROVACAO"), S("(SELECT count(*) FROM VALTO_FIN.TITULO_PAGAR_APROVACAO A\n"
                                  "    WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A')")},
        {S("EXISTE_VISTO"), S("(SELECT count(*) FROM VALTO_FIN.TITULO_PAGAR_APROVACAO A\n"
                              "    WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V')")},
        {S("DESC_TIPO_DESCONTO"), S("CASE T.TIPO_DESCONTO WHEN 'P' THEN '%' WHEN 'V' THEN '$' END")},
        {S("CONTRATO_CAMBIO"), S("(SELECT count(*) FROM VALTO_FIN.CONTRATO_CAMBIO X\n"
                                 "    WHERE X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                                 "       OR X.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO)")},
        {S("VALOR_CAMBIO"), S("CASE WHEN T.ORIGEM = 'T' THEN coalesce(CCB.VALOR_CAMBIO, "
                              "VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE))\n"
                              "       ELSE VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE) END")},
        {S("COTACAO_HOJE"), S("VALTO_FIN.VALOR_INDICE(T.CODIGO_INDICE, H.HOJE)")},
        {S("VALOR_TOTAL"), S("T.VALOR")},
        {S("RAZAO_FAVORECIDO"), S("FF.RAZAO_SOCIAL")},
        {S("NOME_BANCO"), S("BP.NOME")},
        {S("CGC_FAVORECIDO"), S("coalesce(FV.CGC, FF.CGC)")},
        {S("BANCO_FAV"), S("BF.CODIGO_BANCO || '-' || BF.NOME")},
        {S("CODIGO_AGENCIA_FAV"),
         S("coalesce(CC.AGENCIA, FV.CODIGO_AGENCIA) || '-' || coalesce(CC.DIGITO_AGENCIA, FV.DIGITO_AGENCIA)")},
        {S("CONTA_CORRENTE_FAV"), S("coalesce(CC.CONTA, FV.CONTA_CORRENTE_FORNECEDOR) || '-' || "
                                    "coalesce(CC.DIGITO_CONTA, FV.DIGITO_CONTA_CORRENTE)")},
        {S("TIPO_PESSOA_FAVORECIDO_CCE"), S("coalesce(CC.TIPO_PESSOA_FAVORECIDO, FV.TIPO_PESSOA)")},
        {S("CODIGO_BANCO_FAVORECIDO_CCE"), S("coalesce(CC.CODIGO_BANCO, FV.CODIGO_BANCO)")},
        {S("CONTA_FAVORECIDO_CCE"), S("coalesce(CC.CONTA, FV.CONTA_CORRENTE_FORNECEDOR)")},
        {S("DIGITO_CONTA_FAVORECIDO_CCE"), S("coalesce(CC.DIGITO_CONTA, FV.DIGITO_CONTA_CORRENTE)")},
        {S("AGENCIA_FAVORECIDO_CCE"), S("coalesce(CC.AGENCIA, FV.CODIGO_AGENCIA)")},
        {S("DIGITO_AGENCIA_CCE"), S("coalesce(CC.DIGITO_AGENCIA, FV.DIGITO_AGENCIA)")},
    };
    return c;
}

// One half of the sales orders: the orders of the export invoices of `notas`.
QString metadeOrdens(const QString &notas) {
    // The argument is pasted inside IN (...), so it can be a single column or a whole subquery. A
    // null entry invoice matches nothing and contributes no orders.
    return S("SELECT O.ID_ORDEM_VENDA, O.REFERENCIA_FRIGORIFICO, O.REFERENCIA_CLIENTE\n"
             "      FROM VALTO_VEN.NOTA_FISCAL_EXPORTACAO NX\n"
             "      JOIN VALTO_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = NX.ID_ORDEM_VENDA\n"
             "     WHERE NX.ID_NOTA_ENTRADA IN (") + notas + S(")");
}

} // namespace

const std::vector<ColunaTitulo> &colunasTitulo() { return definicoes(); }

// A computed column gives its expression, any other name is taken as a column of the title: VALOR
// becomes T.VALOR, while VALOR_TITULO becomes the currency CASE. The comparison is case-sensitive
// and unknown names are not checked here, so a misspelt one fails only when the database runs the
// SQL.
QString expressaoColuna(const QString &nome) {
    for (const ColunaTitulo &c : definicoes())
        if (c.nome == nome) return c.expressao;
    return S("T.") + nome;
}

// The argument is SQL text, not a value, and is pasted into the statement. The inner joins also
// act as a filter: a title drops out when its currency or species is missing, or when either its
// company or its local company is not in EMPRESAS_PERMITIDAS. The remaining joins are outer ones,
// so a missing supplier, bank or payment leaves nulls or default texts and the title still
// appears.
QString juncoesTitulo(const QString &hoje) {
    // H holds the day once, so the expressions agree on it. The lateral subqueries use LIMIT 1 or
    // an aggregate without GROUP BY, which keeps them from multiplying the title's row. For
    // payments, two different banks show 'DIVERSOS', a single one shows its code and none shows
    // '0'; a title without modalities shows null instead. UNION drops an order reached through
    // both halves, and the joined order lists are cut at 100 characters.
    return S("FROM VALTO_FIN.TITULO_PAGAR T\n"
             "CROSS JOIN (SELECT ") + hoje + S(" AS HOJE) H\n"
        "JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        "JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "JOIN VALTO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "JOIN VALTO.EMPRESAS_PERMITIDAS EP1 ON EP1.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "JOIN VALTO_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
        "JOIN VALTO.EMPRESAS_PERMITIDAS EP2 ON EP2.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
        "LEFT JOIN (SELECT MOEDA_NACIONAL FROM VALTO.CONFIG_VALTO LIMIT 1) C ON true\n"
        "LEFT JOIN VALTO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "LEFT JOIN VALTO_MAT.FORNECEDOR FF ON FF.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO\n"
        "LEFT JOIN VALTO_FIN.BANCO BP ON BP.CODIGO_BANCO = T.CODIGO_BANCO\n"
        "LEFT JOIN VALTO_FIN.CONTRATO_CAMBIO CCB ON CCB.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO\n"
        "LEFT JOIN VALTO_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE\n"
        "LEFT JOIN LATERAL (SELECT * FROM VALTO_MAT.FORNECEDOR X WHERE X.ID_ENTIDADE = CC.ID_ENTIDADE_FAVORECIDO\n"
        "                    ORDER BY X.CODIGO_FORNECEDOR LIMIT 1) FV ON true\n"
        "LEFT JOIN VALTO_FIN.BANCO BF ON BF.CODIGO_BANCO = coalesce(CC.CODIGO_BANCO, FV.CODIGO_BANCO)\n"
        "LEFT JOIN VALTO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        // the latest stamp and approval
        "LEFT JOIN LATERAL (SELECT A.USUARIO, A.DATA FROM VALTO_FIN.TITULO_PAGAR_APROVACAO A\n"
        "                    WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V'\n"
        "                    ORDER BY A.DATA DESC NULLS LAST, A.ID_TITULO_PAGAR_APROVACAO DESC LIMIT 1) AV ON true\n"
        "LEFT JOIN LATERAL (SELECT A.USUARIO, A.DATA FROM VALTO_FIN.TITULO_PAGAR_APROVACAO A\n"
        "                    WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A'\n"
        "                    ORDER BY A.DATA DESC NULLS LAST, A.ID_TITULO_PAGAR_APROVACAO DESC LIMIT 1) AA ON true\n"
        "LEFT JOIN LATERAL (SELECT CASE WHEN count(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS'\n"
        "                               ELSE max(M.DESCRICAO_MODALIDADE) END AS DESCRICAO_MODALIDADE_PAGAMENTO\n"
        "                    FROM VALTO_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "                   WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) MP ON true\n"
        // the bank movements of the payments still standing
        "LEFT JOIN LATERAL (SELECT\n"
        "    CASE WHEN count(DISTINCT AG.CODIGO_BANCO) > 1 THEN 'DIVERSOS'\n"
        "         ELSE coalesce(max(AG.CODIGO_BANCO)::text, '0') END AS CODIGO_BANCO_PAGAMENTO,\n"
        "    CASE WHEN count(DISTINCT AG.CODIGO_AGENCIA) > 1 THEN 'DIVERSAS'\n"
        "         ELSE coalesce(max(AG.CODIGO_AGENCIA), '0') END AS CODIGO_AGENCIA_PAGAMENTO,\n"
        "    CASE WHEN count(DISTINCT CO.NUMERO_CONTA) > 1 THEN 'DIVERSAS'\n"
        "         ELSE coalesce(max(CO.NUMERO_CONTA)::text, '0') END AS NUMERO_CONTA_PAGAMENTO,\n"
        "    CASE WHEN count(DISTINCT '(' || MB.ESPECIE || ') ' || MB.DOCUMENTO) > 1 THEN 'DIVERSOS'\n"
        "         ELSE coalesce(max('(' || MB.ESPECIE || ') ' || MB.DOCUMENTO), '0') END AS DOCUMENTO_PAGAMENTO\n"
        "    FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
        "    JOIN VALTO_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "    LEFT JOIN VALTO_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
        "    LEFT JOIN VALTO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n"
        "   WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND P.SITUACAO = 'A'\n"
        "     AND NOT EXISTS (SELECT 1 FROM VALTO_FIN.ESTORNO_PAGAMENTO ES WHERE ES.ID_PAGAMENTO_TITULO = "
        "P.ID_PAGAMENTO_TITULO)) PG ON true\n"
        // sales orders in two halves: through the title's entry invoice, and
        // through the invoices whose due dates the title pays
        "LEFT JOIN LATERAL (SELECT\n"
        "    substr(string_agg(DISTINCT OV.ID_ORDEM_VENDA::text, ','), 1, 100) AS NUMERO_ORDEM_VENDA,\n"
        "    substr(string_agg(DISTINCT OV.REFERENCIA_FRIGORIFICO, ','), 1, 100) AS NUMERO_REFERENCIA_FRIGORIFICO,\n"
        "    substr(string_agg(DISTINCT OV.REFERENCIA_CLIENTE, ','), 1, 100) AS NUMERO_REFERENCIA_CLIENTE\n"
        "    FROM (") + metadeOrdens(S("T.SEQUENCIAL_NOTA_ENTRADA")) + S("\n"
        "          UNION\n"
        "          ") + metadeOrdens(S("SELECT VN.SEQUENCIAL_NOTA_ENTRADA FROM VALTO_MAT.VENCIMENTOS_NOTA VN\n"
                                     "                                 WHERE VN.SEQUENCIAL_TITULO_PAGAR = "
                                     "T.SEQUENCIAL_TITULO_PAGAR")) + S(") OV) OVS ON true\n");
}

// A null key matches no row, which is how abre opens the query empty. Because of the inner joins,
// a title of a company that is not permitted also comes back as no row.
QString sqlTituloPagar() {
    // the observation is read whole: a save writes back what it read; "today"
    // is the server's day
    QStringList colunas;
    for (const ColunaTitulo &c : definicoes()) colunas << c.expressao + S(" AS ") + c.nome;
    // The joins end with a line break, so WHERE can follow directly; the row version travels with
    // the data so that a later write can be checked against what was read.
    return S("/*PRG #4043*/ SELECT T.*, ") + db::rowVersionColumn(S("T")) + S(",\n  ") + colunas.join(S(",\n  ")) +
           S("\n") + juncoesTitulo(S("date_trunc('day', sysdate())")) + S("WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE::numeric");
}

TituloPagarDados::TituloPagarDados(db::Database &database, QObject *parent)
    : QObject(parent), database_(database) {
    Q_TituloPagar = new db::Query(&database_, this);
    Q_TituloPagar->setObjectName(S("Q_TituloPagar"));
    Q_TituloPagar->setPacketRecords(db::Query::kAllRows);
    Q_TituloPagar->setSql(sqlTituloPagar());
    // Posted changes wait in the query until grava calls applyUpdates, which lets them reach the
    // database inside its transaction.
    Q_TituloPagar->setCachedUpdates(true);

    // Column names and values come from the same lists in the same order, so they cannot drift
    // apart. An update entry reads, for instance, MULTA = coalesce(:MULTA::numeric, 0).
    QStringList sets, vals;
    for (const QString &c : colunasAlteracao()) sets << c + S(" = ") + expressao(c, false);
    for (const QString &c : colunasInsercao()) vals << expressao(c, true);
    UpdateSQL1.insertSql = {S("INSERT INTO VALTO_FIN.TITULO_PAGAR (") + colunasInsercao().join(S(", ")) +
                            S(") VALUES (") + vals.join(S(", ")) + S(")")};
    // The row is located by the OLD_ value of the key; the key itself is not among the updated
    // columns.
    UpdateSQL1.modifySql = {S("UPDATE VALTO_FIN.TITULO_PAGAR SET ") + sets.join(S(", ")) +
                            S(" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")};
    UpdateSQL1.deleteSql = {S("DELETE FROM VALTO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "
                              ":OLD_SEQUENCIAL_TITULO_PAGAR")};
    // Ties the version read with the title to its table and key. aplicaDesvinculoNotas depends on
    // this when it changes the same row outside the update object.
    UpdateSQL1.version = {S("VALTO_FIN.TITULO_PAGAR"), {{K, K}}};
    Q_TituloPagar->setUpdateObject(&UpdateSQL1);
    // Hidden from display but still part of the result, since the version check needs its value.
    Q_TituloPagar->fieldSetup(db::kRowVersionField).visible = false;
    for (const char *c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
                          "TAXA_BOLETO", "VALOR_ATUALIZADO"})
        Q_TituloPagar->fieldSetup(S(c)).displayFormat = S(",0.00");
    // the amounts a user types; the computed ones are never typed
    for (const char *c : {"VALOR", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA", "DESCONTO_DIARIO",
                          "TAXA_BOLETO", "VALOR_DOCUMENTO"})
        Q_TituloPagar->fieldSetup(S(c)).meaning = db::FieldMeaning::Money;
    // These two hold rates, not amounts, so they must not be given the money meaning used above.
    for (const char *c : {"JUROS_MULTA", "JUROS_MORA"}) Q_TituloPagar->fieldSetup(S(c)).meaning = db::FieldMeaning::Percentage;

    // the session's prohibitions hold on every road to the title, the hidden
    // one included
    const Permissoes p = lePermissoes(database_);
    // The permissions are read once, when the object is built, and copied into the handler because
    // the local variable ends with the constructor. The copy is not refreshed during the object's
    // life.
    Q_TituloPagar->permissionCheck = [p](db::Query &, db::DataAction a) {
        if ((a == db::DataAction::Insert && p.NO_Insert) || (a == db::DataAction::Edit && p.NO_Update) ||
            (a == db::DataAction::Delete && p.NO_Delete))
            recusaSemPermissao(a);
    };
    // The before handlers stop the action by throwing, so nothing is posted or deleted. The after
    // handlers run once the row is already in insert or edit state and can therefore assign
    // fields.
    Q_TituloPagar->afterInsert = [this](db::Query &) { novosValores(); };
    Q_TituloPagar->beforePost = [this](db::Query &) { validaAntesDeGravar(); };
    Q_TituloPagar->beforeDelete = [this](db::Query &) { validaExclusao(); };
    Q_TituloPagar->afterEdit = [this](db::Query &) { aposEditar(); };

    // Read once per object; validaExclusao uses it to decide whether approvals block a delete.
    config_ = leConfiguracao(database_);
}

// Without a key the parameter is bound as null and the query opens with no rows.
void TituloPagarDados::abre(std::optional<qlonglong> chave) {
    Q_TituloPagar->paramByName(S("CHAVE")).setValue(chave ? QVariant(*chave) : QVariant());
    Q_TituloPagar->reopen();
}

// Reads the key from the current row. It also works for a title not yet stored, because
// novosValores assigns the key at insert.
qlonglong TituloPagarDados::chave() { return Q_TituloPagar->fieldByName(K).asInteger(); }

// The joins supply these names when the title is read, so a company code changed afterwards would
// keep showing the old name until this runs.
void TituloPagarDados::atualizaNomesEmpresa() {
    db::Query &q = *Q_TituloPagar;
    const auto nome = [&](const QString &campo) {
        const QVariant v = RetornaCampo(S("VALTO_FIS.EMPRESA"), S("RAZAO_SOCIAL"), S("CODIGO_EMPRESA"), QString(),
                                        q.fieldByName(campo).value());
        return v.isValid() ? v : QVariant();
    };
    // Display fields: neither is in the insert or update list, so assigning them changes nothing
    // in the table.
    q.fieldByName(S("RAZAO_SOCIAL_EMPRESA")).setValue(nome(S("CODIGO_EMPRESA")));
    q.fieldByName(S("RAZAO_SOCIAL_LOCAL")).setValue(nome(S("CODIGO_EMPRESA_LOCAL")));
}

// New-title defaults.
void TituloPagarDados::novosValores() {
    // The key comes from the sequence at once and not at save time, so lookups by chave have a
    // number to work with while the title is still new. An abandoned insert simply leaves a gap in
    // the numbering.
    db::Query &q = *Q_TituloPagar;
    const auto set = [&](const char *campo, const QVariant &v) { q.fieldByName(S(campo)).setValue(v); };
    set("SEQUENCIAL_TITULO_PAGAR", qlonglong(ProximoSequencial(S("VALTO_FIN.SQ_TITULO_PAGAR"))));
    // Zero means no company was selected. With company 3 selected, 1 as the current one and no
    // local company in the parameters, the title gets company 3 and local company 1: the local one
    // follows the current company, not the selection.
    const qlonglong empresa = empresaSelecionada != 0 ? empresaSelecionada : inteiro(EmpresaAtual());
    set("CODIGO_EMPRESA", empresa);
    const QVariant local = database_.scalar(
        S("SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM VALTO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa"),
        db::Params{{S("empresa"), inteiro(EmpresaAtual())}});
    set("CODIGO_EMPRESA_LOCAL", local.isValid() && !local.isNull() ? inteiro(local) : inteiro(EmpresaAtual()));
    // Must come after both company codes are set, because it reads them back from the row.
    atualizaNomesEmpresa();
    set("CODIGO_USUARIO", CodigoUsuarioBanco());
    set("ORIGEM", S("D"));
    set("USUARIO_CRIACAO", UsuarioBanco());
    set("MODALIDADE_PAGAMENTO", S("00"));
    // Amounts start at zero instead of null, so a comparison or sum on a new title has a number.
    // VALOR_DOCUMENTO is not in this list; the insert statement turns its null into 0.
    for (const char *c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                          "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        q.fieldByName(S(c)).setAsDecimal(Decimal());
    set("TIPO_DESCONTO", S("P"));
    set("DESC_TIPO_DESCONTO", S("%"));
    // Picks among the species linked to the user: DUP first, then TIT, then the lowest sequence.
    // Someone allowed TIT with sequence 9 and another species with sequence 3 still starts with
    // TIT.
    const db::Result especie = database_.exec(S(
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM VALTO_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM VALTO_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = upper(trim(:usuario)))\n"
        " ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, E.SEQUENCIAL_ESPECIE_TITULO\n"
        " LIMIT 1"),
        db::Params{{S("usuario"), UsuarioBanco()}});
    // With no species linked to the user the title starts at sequence 0 and without a code. The
    // post derives the sequence again from the code, and check 12 refuses a species the user is
    // not linked to.
    if (especie.rowCount() > 0) {
        set("SEQUENCIAL_ESPECIE_TITULO", especie.value(0, 0));
        set("CODIGO_ESPECIE", especie.value(0, 1));
        set("DESCRICAO_ESPECIE_TITULO", especie.value(0, 2));
    } else {
        set("SEQUENCIAL_ESPECIE_TITULO", 0);
        set("CODIGO_ESPECIE", QVariant());
        set("DESCRICAO_ESPECIE_TITULO", QVariant());
    }
    // The currency is that of the title's company, which may differ from the current one. The
    // outer join still returns the code when its description is missing.
    const db::Result indice = database_.exec(
        S("SELECT E.CODIGO_INDICE, I.DESCRICAO FROM VALTO_FIS.EMPRESA E\n"
          "  LEFT JOIN VALTO_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE WHERE E.CODIGO_EMPRESA = :empresa"),
        db::Params{{S("empresa"), empresa}});
    set("CODIGO_INDICE", indice.rowCount() ? indice.value(0, 0) : QVariant());
    set("DESCRICAO_INDICE", indice.rowCount() ? indice.value(0, 1) : QVariant());
    const QString formato = q.fieldByName(S("VALOR")).def().displayFormat;
    for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        q.fieldByName(S(c)).def().displayFormat = formato;
    // the workstation's day
    set("DATA_EMISSAO", QDateTime(Clock::currentDate(), QTime()));
}

// Runs before each post. A failed check throws Recusa with the field concerned, and the post does
// not happen. Several steps also write fields (modality, species, description, rebate, discount
// type, account), so the order matters: check 12 tests the species sequence that step 3 has just
// derived. Values assigned before a refusal stay in the row, which is harmless to a retry because
// the steps compute them again.
void TituloPagarDados::validaAntesDeGravar() {
    db::Query &q = *Q_TituloPagar;
    const auto f = [&](const char *campo) { return q.fieldByName(S(campo)); };
    const qlonglong chaveTitulo = chave();

    // 1
    if (f("MODALIDADE_PAGAMENTO").isNull()) f("MODALIDADE_PAGAMENTO").setValue(S("00"));
    // a title owes an amount: one below zero can only be a typing slip
    if (f("VALOR").asDecimal() < Decimal()) throw Recusa(msg::kValorNegativo, Aviso::Erro, S("VALOR"));
    // 2
    if (f("RAZAO_SOCIAL_FORNECEDOR").isNull() || f("RAZAO_SOCIAL_FORNECEDOR").asString().isEmpty())
        throw Recusa(msg::kFornecedorInexistente, Aviso::Erro, S("CODIGO_FORNECEDOR"));
    // 3: the species is chosen by its code
    {
        // The sequence is replaced by the one belonging to the typed code, whatever it held
        // before. An unknown code leaves it null, and check 12 then refuses the title because null
        // matches no row.
        const QVariant seq = RetornaCampo(S("VALTO_FIN.ESPECIE_TITULO"), S("SEQUENCIAL_ESPECIE_TITULO"),
                                          S("CODIGO_ESPECIE"), QString(), f("CODIGO_ESPECIE").value());
        f("SEQUENCIAL_ESPECIE_TITULO").setValue(seq.isValid() ? seq : QVariant());
    }
    // 4
    {
        const QVariant d = database_.scalar(S("SELECT substr(VALTO_FIN.DESCRICAO_TITULO(:chave), 1, 40)"),
                                            chaveParam(chaveTitulo));
        f("FAVORECIDO").setValue(d.isValid() ? d : QVariant());
    }
    // 5
    if (f("ORIGEM").asString() == S("C")) {
        // For origin C the document field holds an enrolment number. Surrounding spaces are
        // ignored, so " 123 " reads as 123; an empty text or "12A" raises an error before the
        // database is asked.
        bool ok = false;
        const qlonglong matricula = f("DOCUMENTO").asString().trimmed().toLongLong(&ok);
        if (!ok) throw Error(S("'") + f("DOCUMENTO").asString() + S("' não é um valor inteiro válido"));
        // The company is reached from the enrolment through its grade and course. An enrolment
        // that does not exist is refused with the same message as one of another company.
        if (!database_
                 .scalar(S("SELECT 1 FROM VALTO_ACAD.MATRICULA M\n"
                           "  JOIN VALTO_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE\n"
                           "  JOIN VALTO_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO\n"
                           " WHERE M.ID_MATRICULA = :matricula AND C.CODIGO_EMPRESA = :empresa::numeric"),
                         db::Params{{S("matricula"), matricula}, {S("empresa"), f("CODIGO_EMPRESA").value()}})
                 .isValid())
            throw Recusa(kMatriculaOutraEmpresa, Aviso::Erro, S("DOCUMENTO"));
    }
    // 6: the future due date only counts once the title has cost rows
    if (quantidadeCustos() > 0) {
        // Subtracting two dates gives whole days. With a limit of 30, a title due 30 days after
        // issue passes and one due after 31 is refused. The limit is that of the local company,
        // and no parameter row means no limit.
        const db::Result r = database_.exec(
            S("SELECT P.DIAS_VENCIMENTO_FUTURO_PAGAR,\n"
              "       :vencimento::date - :emissao::date\n"
              "  FROM VALTO_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :local"),
            db::Params{{S("vencimento"), f("DATA_VENCIMENTO").value()},
                       {S("emissao"), f("DATA_EMISSAO").value()},
                       {S("local"), f("CODIGO_EMPRESA_LOCAL").value()}});
        if (r.rowCount() > 0) {
            // A limit of zero or below turns the check off, and a missing date makes the
            // difference null, which also skips it.
            const int limite = int(inteiro(r.value(0, 0)));
            if (limite > 0 && !r.isNull(0, 1) && inteiro(r.value(0, 1)) > limite)
                throw Recusa(msg::vencimentoFuturo(limite), Aviso::Informacao, S("DATA_VENCIMENTO"));
        }
    }
    // the minimum due term holds for every save that writes the title, not
    // only at the close; a save with nothing changed writes nothing
    if (q.state() == db::DataSetState::Insert || q.modified() || q.updatesPending()) {
        // A returned message means refusal. The condition above covers a new title, fields changed
        // but not yet posted, and changes posted but not yet applied.
        if (auto m = verificaPrazoMinimo(database_, chaveTitulo, f("CODIGO_EMPRESA_LOCAL").asInteger(),
                                         f("DATA_EMISSAO").asDate(), f("DATA_VENCIMENTO").asDate()))
            throw Recusa(*m, Aviso::Informacao, S("DATA_VENCIMENTO_ORIGINAL"));
    }
    // 7, and the blocked supplier the field's exit refuses
    {
        // No supplier row means nothing to test here. That happens for a title owed to a customer,
        // since check 2 accepts the customer's name in place of the supplier's.
        const db::Result r = database_.exec(
            S("SELECT F.SITUACAO, F.ID_ENTIDADE, VALTO_MAT.SITUACAO_FORNECEDOR(F.CODIGO_FORNECEDOR)\n"
              "  FROM VALTO_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :fornecedor::numeric"),
            db::Params{{S("fornecedor"), f("CODIGO_FORNECEDOR").value()}});
        if (r.rowCount() > 0) {
            // The first match decides the message: a supplier that is both inactive and blocked is
            // reported as inactive. The entity test is skipped for a supplier without one.
            if (r.value(0, 0).toString() == S("I"))
                throw Recusa(msg::kFornecedorInativo, Aviso::Erro, S("CODIGO_FORNECEDOR"));
            if (!r.isNull(0, 1) && EntidadeAtiva(db::variantToDouble(r.value(0, 1))) == 0)
                throw Recusa(msg::kEntidadeInativa, Aviso::Erro, S("CODIGO_FORNECEDOR"));
            if (r.value(0, 2).toString() == S("B"))
                throw Recusa(msg::kFornecedorBloqueado, Aviso::Advertencia, S("CODIGO_FORNECEDOR"),
                             msg::kFornecedorBloqueadoTitulo);
        }
    }
    // 8
    if (f("ORIGEM").asString() == S("T") && inteiro(f("CONTRATO_CAMBIO").value()) == 0 &&
        inteiro(f("ID_CONTRATO_CAMBIO").value()) == 0) {
        // Reached for origin T when no exchange contract was counted at reading time and none is
        // set in the row now. Such a title needs an ordinary contract, and that contract must fit
        // the supplier.
        if (inteiro(f("ID_CONTRATO").value()) == 0)
            throw Recusa(msg::kContratoObrigatorio, Aviso::Advertencia, S("ID_CONTRATO"));
        if (!contratoDoFornecedor(database_, f("ID_CONTRATO").value(), f("CODIGO_FORNECEDOR").value())) throw Recusa(msg::kContratoFornecedor, Aviso::Advertencia, S("ID_CONTRATO"));
    }
    // 9: the rebate follows the title's occurrences
    {
        // A rebate typed by hand is overwritten with the one computed from the occurrences, and a
        // missing result counts as zero. The field is assigned only when null or different, so an
        // unchanged title is not marked as modified.
        const Decimal abatimento = decimal(database_.scalar(sqlAbatimentoOcorrencias(), chaveParam(chaveTitulo)));
        if (f("ABATIMENTO").isNull() || f("ABATIMENTO").asDecimal() != abatimento)
            f("ABATIMENTO").setAsDecimal(abatimento);
    }
    // 10
    const auto permitida = [&](const char *campo) {
        // Applied to both companies; a null code matches no row and is refused. Without this test
        // a title could be saved and then vanish from its own query, whose joins require both
        // companies to be permitted.
        return database_.scalar(S("SELECT 1 FROM VALTO.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :empresa::numeric"),
                                db::Params{{S("empresa"), f(campo).value()}})
            .isValid();
    };
    if (!permitida("CODIGO_EMPRESA")) throw Recusa(msg::kEmpresaNaoPermitida, Aviso::Erro, S("CODIGO_EMPRESA"));
    if (!permitida("CODIGO_EMPRESA_LOCAL"))
        throw Recusa(msg::kLocalNaoPermitido, Aviso::Erro, S("CODIGO_EMPRESA_LOCAL"));
    // 11
    if (!f("DESCONTO").asDecimal().isZero() && f("DATA_DESCONTO").isNull())
        throw Recusa(msg::kDescontoSemData, Aviso::Erro, S("DATA_DESCONTO"));
    // 12
    if (!database_
             .scalar(S("SELECT 1 FROM VALTO_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :especie::numeric\n"
                       "   AND USUARIO = upper(trim(:usuario))"),
                     db::Params{{S("especie"), f("SEQUENCIAL_ESPECIE_TITULO").value()},
                                {S("usuario"), UsuarioBanco()}})
             .isValid())
        throw Recusa(msg::kEspecieNaoPermitida, Aviso::Erro, S("CODIGO_ESPECIE"));
    // 13
    f("TIPO_DESCONTO").setValue(f("DESC_TIPO_DESCONTO").asString() != S("%") ? S("V") : S("P"));
    // 14: the workstation's day
    if (habilitarDataEmissao()) {
        // A missing date is handed over as an invalid QDate, leaving recusaDataEmissao to decide
        // on it. This step runs only where habilitarDataEmissao holds, so titles already stored
        // are not tested again.
        const QDate emissao = f("DATA_EMISSAO").isNull() ? QDate() : f("DATA_EMISSAO").asDate();
        if (auto m = recusaDataEmissao(emissao, Clock::currentDate(), diasEmissaoAvulso(database_)))
            throw Recusa(*m, Aviso::Advertencia, S("DATA_EMISSAO"), S("Atenção"));
    }
    // 15: the favoured party's account
    {
        // A code of zero or below counts as no favoured party, and any account left from an
        // earlier choice is cleared.
        const qlonglong favorecido = inteiro(f("CODIGO_FAVORECIDO").value());
        if (favorecido <= 0) {
            f("ID_CONTA_CORRENTE_ENTIDADE").clear();
        } else {
            // Looks for an account owned by the supplier's entity in favour of the chosen party's
            // entity. The lowest id wins when there are several, so repeated saves pick the same
            // one; with none the field becomes null.
            const QVariant conta = database_.scalar(
                S("SELECT CC.ID_CONTA_CORRENTE_ENTIDADE FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE CC\n"
                  "  JOIN VALTO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CC.ID_ENTIDADE\n"
                  "  JOIN VALTO_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CC.ID_ENTIDADE_FAVORECIDO\n"
                  " WHERE F.CODIGO_FORNECEDOR = :fornecedor::numeric AND FV.CODIGO_FORNECEDOR = :favorecido\n"
                  " ORDER BY CC.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1"),
                db::Params{{S("fornecedor"), f("CODIGO_FORNECEDOR").value()}, {S("favorecido"), favorecido}});
            f("ID_CONTA_CORRENTE_ENTIDADE").setValue(conta.isValid() ? conta : QVariant());
        }
        if (q.state() == db::DataSetState::Edit) {
            // Compares with the value the row had before the edit. From 7, both 9 and 0 count as a
            // change; from 0, 7 does; going from 0 to null does not, because both mean nobody.
            const qlonglong antes = inteiro(f("CODIGO_FAVORECIDO").oldValue());
            // The approval is asked of the table and not of the row in memory, so one granted
            // since the title was loaded still blocks the change. The && skips that query when the
            // party is unchanged.
            const bool mudou = (favorecido > 0 && favorecido != antes) || (favorecido <= 0 && antes > 0);
            if (mudou &&
                database_
                        .scalar(S("SELECT SITUACAO_APROVACAO FROM VALTO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR "
                                  "= :chave"),
                                chaveParam(chaveTitulo))
                        .toString() == S("A"))
                throw Recusa(msg::kFavorecidoAprovado, Aviso::Erro, S("CODIGO_FAVORECIDO"));
        }
    }
}

// Runs before a delete and stops it by throwing. The origin is tested first, then the approval
// history.
void TituloPagarDados::validaExclusao() {
    db::Query &q = *Q_TituloPagar;
    // Titles of origin M, T, A or O are refused unless v_origem is "O". Setting it lifts this test
    // alone; the approval test below still applies.
    if (v_origem != S("O")) {
        const QString origem = q.fieldByName(S("ORIGEM")).asString();
        if (origem == S("M") || origem == S("T") || origem == S("A") || origem == S("O"))
            throw Recusa(msg::kExcluiOrigem, Aviso::Informacao);
    }
    if (config_.aprovacaoPagamento) {
        // An aggregate without GROUP BY returns one row even when the title has no approvals, so
        // the values can be read without checking the row count.
        const db::Result r = database_.exec(
            S("SELECT count(*) FILTER (WHERE TIPO = 'A'), count(*) FILTER (WHERE TIPO = 'V'),\n"
              "       count(*) FILTER (WHERE TIPO = 'R')\n"
              "  FROM VALTO_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
            chaveParam(chave()));
        // The order decides the message: a title with both an approval and a stamp is reported as
        // approved.
        if (inteiro(r.value(0, 0)) > 0) throw Recusa(msg::kExcluiAprovado, Aviso::Informacao);
        if (inteiro(r.value(0, 1)) > 0) throw Recusa(msg::kExcluiVistado, Aviso::Informacao);
        if (inteiro(r.value(0, 2)) > 0) throw Recusa(msg::kExcluiReprovado, Aviso::Informacao);
    }
}

// Brings the approval state and due date up to the stored values when an edit begins, since they
// may have changed after the title was read. grava reopens the edit after each commit, so this
// also runs then.
void TituloPagarDados::aposEditar() {
    db::Query &q = *Q_TituloPagar;
    q.fieldByName(S("VALOR_LIQUIDO")).def().displayFormat = S("##,###,##0.00");
    // The labels must stay the same as in the SITUACAO column definition. If one differed, the
    // comparison below would find a change on a title nobody touched.
    const db::Result r = database_.exec(
        S("SELECT SITUACAO_APROVACAO, CASE SITUACAO_APROVACAO WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado'\n"
          "         WHEN 'A' THEN 'Aprovado' WHEN 'R' THEN 'Não Aprovado' END, DATA_VENCIMENTO\n"
          "  FROM VALTO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
        chaveParam(chave()));
    // A title that is not in the table yet keeps the values it has.
    if (r.rowCount() == 0) return;
    // only what differs: an untouched title must not read as changed
    for (const auto &[campo, valor] : {std::pair{S("SITUACAO_APROVACAO"), r.value(0, 0)}, std::pair{S("SITUACAO"), r.value(0, 1)}})
        if (db::variantToString(q.fieldByName(campo).value()) != db::variantToString(valor))
            q.fieldByName(campo).setValue(valor);
    if (db::variantToDateTime(r.value(0, 2)) != q.fieldByName(S("DATA_VENCIMENTO")).asDateTime())
        q.fieldByName(S("DATA_VENCIMENTO")).setValue(r.value(0, 2));
}

// The order is fixed: post runs the checks, applyUpdates writes the row, the unlink works on that
// written row, and the commit makes it all final together. Returns whether the unlink was carried
// out.
bool TituloPagarDados::grava() {
    db::Query &q = *Q_TituloPagar;
    db::Transaction tx(database_);
    bool desvinculou = false;
    try {
        // A row that is not being edited has nothing to post, but changes posted earlier and not
        // yet applied are still sent by the next line.
        if (q.editing()) q.post();
        q.applyUpdates();
        desvinculou = aplicaDesvinculoNotas();
        tx.commit();
    } catch (...) {
        // Errors from the rollback and from reopening the edit are swallowed so that they cannot
        // replace the first one: the final throw passes on the exception that made the save fail.
        try { tx.rollback(); } catch (...) {}
        // Puts the title back in edit state, so the user can correct it and save again.
        try { if (!q.editing()) q.edit(); } catch (...) {}
        throw;
    }
    // Cleared after the commit and not inside the unlink itself. If the commit failed with the
    // flag already cleared, the request would be lost on the next try.
    if (desvinculou) desvinculoPendente_ = false;
    // Leaves the title open for further changes and triggers aposEditar through the query's event.
    q.edit();
    return desvinculou;
}

// Belongs inside grava's transaction, after applyUpdates and before the commit. Does nothing
// unless an unlink is pending.
bool TituloPagarDados::aplicaDesvinculoNotas() {
    if (!desvinculoPendente_) return false;
    db::Query &q = *Q_TituloPagar;
    // The statements below change the title without going through the query, so its version is
    // locked first.
    q.lockRowVersion();
    const db::Params c = chaveParam(chave());
    // The title is tied to invoices in two ways: by its own entry invoice and by due-date rows
    // that point to it. Both must go, because either one alone would still lead the sales order
    // columns to an invoice.
    database_.exec(S("UPDATE VALTO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
                     " WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
                   c);
    database_.exec(S("DELETE FROM VALTO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :chave"), c);
    // Takes over the version that results from the direct UPDATE. With the old one kept, the next
    // save would look like a conflict with someone else's change.
    q.adoptRowVersion();
    return true;
}

// The issue date is open only on a new title of origin D and only when the day limit is above
// zero. The limit comes last, so the database is not asked for the other cases.
bool TituloPagarDados::habilitarDataEmissao() {
    db::Query &q = *Q_TituloPagar;
    return q.state() == db::DataSetState::Insert && q.fieldByName(S("ORIGEM")).asString() == S("D") &&
           diasEmissaoAvulso(database_) > 0;
}

// Asks the table directly, without the permitted-company joins, so it can be true for a title that
// abre would show as empty.
bool TituloPagarDados::existe(qlonglong chaveTitulo) {
    return database_
        .scalar(S("SELECT 1 FROM VALTO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
                chaveParam(chaveTitulo))
        .isValid();
}

// Counts the rows stored in the database under the current key; check 6 skips the future due date
// limit while this is zero.
int TituloPagarDados::quantidadeCustos() {
    return int(inteiro(database_.scalar(
        S("SELECT count(*) FROM VALTO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave"),
        chaveParam(chave()))));
}

// Allowed unless the parameter is explicitly 0. A company with no parameter row, or with a null
// there, may change approved titles just as one with 1 may.
bool TituloPagarDados::empresaPermiteAlterarAprovado(qlonglong empresa) {
    const QVariant v = database_.scalar(
        S("SELECT ALTERA_TITULO_PAGAR FROM VALTO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        db::Params{{S("CODIGO_EMPRESA"), empresa}});
    return !v.isValid() || v.isNull() || inteiro(v) != 0;
}

} // namespace valto::titulos
