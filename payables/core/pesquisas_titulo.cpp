/*
 * Builds the SQL, bound parameters and dialog defaults for the title editor's searches, and reads
 * back two details of chosen values. The pesquisa functions don't touch the database: they return
 * a PesquisaTitulo whose placeholders are matched by name in parametros, and the caller runs it
 * and takes the column numbered resultado. leContaFavorecido and descricaoOrdemVenda do query,
 * turning a picked code into the data behind it. Column numbers count from 1 in SELECT order, so
 * reordering a select list means changing the numbers passed with it.
 */
#include "pesquisas_titulo.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::titulos {

namespace {

// Statements carry accented column aliases, so the literals must be decoded as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }

// The three numbers are the result column, the default search column and the default operator. For
// pesquisaEmpresa, 1, 2, 1 means that the search returns CODIGO_EMPRESA while the user searches by
// RAZAO_SOCIAL. Statements without parameters leave parametros empty.
PesquisaTitulo pesquisa(const char *sql, int resultado, int campoPadrao = 1, int operadorPadrao = 1) {
    PesquisaTitulo p;
    p.sql = S(sql);
    p.resultado = resultado;
    p.campoPadrao = campoPadrao;
    p.operadorPadrao = operadorPadrao;
    return p;
}

} // namespace

PesquisaTitulo pesquisaEmpresa() {
    return pesquisa("SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\"\n"
                    "  FROM VALTO_FIS.EMPRESA E\n"
                    " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM VALTO.EMPRESAS_PERMITIDAS P)",
                    1, 2, 1);
}

// EXISTS rather than a join keeps a species linked twice to the user from being listed twice. The
// user name is trimmed and upper-cased inside the statement, so " ana " matches a link stored as
// ANA.
PesquisaTitulo pesquisaEspecie(const QString &usuario) {
    PesquisaTitulo p = pesquisa(
        "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\"\n"
        "  FROM VALTO_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM VALTO_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO\n"
        "                  AND U.USUARIO = upper(trim(:usuario)))\n"
        " ORDER BY E.DESCRICAO",
        2);
    p.parametros = {{S("usuario"), usuario}};
    return p;
}

// V_ENTIDADE supplies no column; its inner join is there only to drop suppliers whose entity the
// view doesn't hold.
PesquisaTitulo pesquisaFornecedor() {
    return pesquisa("SELECT F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\",\n"
                    "       F.NOME_FANTASIA \"Nome Fantasia\"\n"
                    "  FROM VALTO_MAT.FORNECEDOR F\n"
                    "  JOIN VALTO_VEN.V_ENTIDADE V ON V.ID_ENTIDADE = F.ID_ENTIDADE\n"
                    " WHERE F.SITUACAO = 'A'",
                    2, 1, 1);
}

PesquisaTitulo pesquisaIndice() {
    return pesquisa("SELECT I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\"\n"
                    "  FROM VALTO_FIN.INDICE I\n"
                    " ORDER BY I.DESCRICAO",
                    2);
}

// :WordSearch stays unbound here, so whoever runs the statement must add it. Only the bank name is
// upper-cased: the pattern has to arrive in upper case, with its own % signs if part of a name
// should match.
PesquisaTitulo pesquisaBanco() {
    return pesquisa("SELECT B.NOME \"Banco\", B.CODIGO_BANCO \"Código\"\n"
                    "  FROM VALTO_FIN.BANCO B\n"
                    " WHERE upper(B.NOME) LIKE :WordSearch\n"
                    " ORDER BY B.NOME",
                    2);
}

// The inner query settles the supplier first, so that the outer WHERE can filter on the result:
// the contract's own supplier wins, then the one of its type. A contract without a supplier whose
// type names 12 is offered only for 12; if both are null, it is offered for any supplier.
PesquisaTitulo pesquisaContrato(qlonglong fornecedor) {
    PesquisaTitulo p = pesquisa(
        "SELECT X.CODIGO_EMPRESA \"Empresa\", X.ID_CONTRATO \"Contrato\", X.FORNECEDOR \"Fornecedor\",\n"
        "       X.DATA_EMISSAO \"Emissão\", X.DATA_VENCIMENTO \"Vencimento\", X.VALOR \"Valor\"\n"
        "  FROM (SELECT C.CODIGO_EMPRESA, C.ID_CONTRATO, C.DATA_EMISSAO, C.DATA_VENCIMENTO, C.VALOR,\n"
        "               coalesce(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT) AS FORNECEDOR\n"
        "          FROM VALTO_FIN.CONTRATO C\n"
        "          JOIN VALTO_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
        "         WHERE T.TIPO IN ('FO', 'DP', 'CG')) X\n"
        " WHERE X.FORNECEDOR IS NULL OR X.FORNECEDOR = :fornecedor\n"
        " ORDER BY X.ID_CONTRATO",
        2, 2, 1);
    p.parametros = {{S("fornecedor"), fornecedor}};
    return p;
}

// An enrolment has no company of its own; it is reached through the series and its course. The
// search returns ID_MATRICULA, while the default search column is 4, the student's name.
PesquisaTitulo pesquisaMatricula(qlonglong empresa) {
    PesquisaTitulo p = pesquisa(
        "SELECT M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", P.CODIGO \"Código\", P.NOME \"Aluno\",\n"
        "       M.SITUACAO \"Situação\"\n"
        "  FROM VALTO_ACAD.MATRICULA M\n"
        "  JOIN VALTO_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA\n"
        "  JOIN VALTO_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE\n"
        "  JOIN VALTO_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO\n"
        " WHERE C.CODIGO_EMPRESA = :empresa\n"
        " ORDER BY P.NOME, M.ANO",
        1, 4, 3);
    p.parametros = {{S("empresa"), empresa}};
    return p;
}

// FORNECEDOR is joined twice: F is the supplier that holds the account, FV the supplier record of
// the favoured party. Accounts without a favoured party fall out through the inner join. There is
// one row per account, and the value returned is FV's code, which leContaFavorecido takes as
// favorecido.
PesquisaTitulo pesquisaFavorecido(qlonglong fornecedor) {
    PesquisaTitulo p = pesquisa(
        "SELECT FV.CODIGO_FORNECEDOR \"Código\", FV.RAZAO_SOCIAL \"Razão Social\",\n"
        "       CC.CONTA || '-' || CC.DIGITO_CONTA \"Conta\", CC.AGENCIA || '-' || CC.DIGITO_AGENCIA \"Agência\",\n"
        "       FV.CGC \"CNPJ\"\n"
        "  FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE CC\n"
        "  JOIN VALTO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CC.ID_ENTIDADE\n"
        "  JOIN VALTO_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CC.ID_ENTIDADE_FAVORECIDO\n"
        " WHERE F.CODIGO_FORNECEDOR = :fornecedor",
        1, 2, 3);
    p.parametros = {{S("fornecedor"), fornecedor}};
    return p;
}

PesquisaTitulo pesquisaOrdemVenda() {
    return pesquisa("SELECT O.DESCRICAO \"Descrição\", O.ID_ORDEM_VENDA \"Nº Orden de Venda\",\n"
                    "       O.REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", O.REFERENCIA_CLIENTE \"N° Ref. Cliente\"\n"
                    "  FROM VALTO_VEN.ORDEM_VENDA O",
                    2, 1, 3);
}

PesquisaTitulo pesquisaTabelaRateio() {
    return pesquisa("SELECT T.ID_TABELA_RATEIO \"Tabela\", T.DESCRICAO \"Descrição\"\n"
                    "  FROM VALTO_GER.TABELA_RATEIO T",
                    1, 2, 3);
}

// The joins give one row per cost object shared by the commitment and the user, so DISTINCT is
// needed: a commitment reached through three objects is listed once. The user name is compared as
// it is, without the upper and trim of pesquisaEspecie, so it must be spelled as in FUNCIONARIO.
PesquisaTitulo pesquisaEmpenho(qlonglong empresa, const QString &usuario) {
    PesquisaTitulo p = pesquisa(
        "SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\"\n"
        "  FROM VALTO_GER.EMPENHO E\n"
        "  JOIN VALTO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND G.TIPO IN ('D', 'I')\n"
        "  JOIN VALTO_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :empresa\n"
        "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
        "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
        " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
        2, 1, 1);
    p.parametros = {{S("empresa"), empresa}, {S("usuario"), usuario}};
    return p;
}

// Commitment and company are tested on the same EMPENHO_CONTA row; an object linked to this
// commitment only in another company is not offered. The commitment is trimmed so that padding
// around the code doesn't prevent a match.
PesquisaTitulo pesquisaObjetoCusto(const QString &empenho, qlonglong empresa, const QString &usuario) {
    PesquisaTitulo p = pesquisa(
        "SELECT DISTINCT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
        "  FROM VALTO_GER.OBJETO_CUSTO O\n"
        "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
        "  JOIN VALTO_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        "   AND EC.CODIGO_EMPENHO = :empenho AND EC.CODIGO_EMPRESA = :empresa\n"
        " WHERE O.ATIVO = 1",
        2, 1, 1);
    p.parametros = {{S("empenho"), empenho.trimmed()}, {S("empresa"), empresa}, {S("usuario"), usuario}};
    return p;
}

// Several accounts may pair the same supplier and favoured party; the order by key makes the
// choice repeatable, taking the one with the lowest ID_CONTA_CORRENTE_ENTIDADE. The bank is a LEFT
// JOIN so that an account whose bank isn't registered is still found, with an empty nomeBanco.
std::optional<ContaFavorecido> leContaFavorecido(db::Database &database, qlonglong fornecedor, qlonglong favorecido) {
    const db::Result r = database.exec(
        S("SELECT FV.RAZAO_SOCIAL, FV.CGC, FV.TIPO_PESSOA, CC.CODIGO_BANCO, CC.AGENCIA, CC.DIGITO_AGENCIA, CC.CONTA,\n"
          "       CC.DIGITO_CONTA, CC.TIPO_PESSOA_FAVORECIDO, B.NOME\n"
          "  FROM VALTO_FIN.CONTA_CORRENTE_ENTIDADE CC\n"
          "  JOIN VALTO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CC.ID_ENTIDADE\n"
          "  JOIN VALTO_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CC.ID_ENTIDADE_FAVORECIDO\n"
          "  LEFT JOIN VALTO_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
          " WHERE F.CODIGO_FORNECEDOR = :fornecedor AND FV.CODIGO_FORNECEDOR = :favorecido\n"
          " ORDER BY CC.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1"),
        db::Params{{S("fornecedor"), fornecedor}, {S("favorecido"), favorecido}});
    if (r.rowCount() == 0) return std::nullopt;
    // Reads by position in the SELECT above, so the indexes below must follow its column order. A
    // null column becomes an empty string.
    const auto t = [&](int c) { return r.isNull(0, c) ? QString() : r.value(0, c).toString(); };
    ContaFavorecido c;
    c.razaoSocial = t(0);
    c.cgc = t(1);
    c.tipoPessoa = t(2);
    // Left as an invalid QVariant when null, so that a missing bank can't be mistaken for bank 0.
    if (!r.isNull(0, 3)) c.codigoBanco = db::variantToInt(r.value(0, 3));
    c.agencia = t(4);
    c.digitoAgencia = t(5);
    c.conta = t(6);
    c.digitoConta = t(7);
    c.tipoPessoaFavorecido = t(8);
    c.nomeBanco = t(9);
    return c;
}

// A title without a sales order is answered without a query. The cast to numeric makes the key
// compare as a number whatever type the variant carries. An unknown order and one without a
// description both give an empty string.
QString descricaoOrdemVenda(db::Database &database, const QVariant &ordem) {
    if (ordem.isNull() || !ordem.isValid()) return {};
    const QVariant d = database.scalar(S("SELECT DESCRICAO FROM VALTO_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :id::numeric"),
                                       db::Params{{S("id"), ordem}});
    return d.isValid() && !d.isNull() ? d.toString() : QString();
}

} // namespace valto::titulos
