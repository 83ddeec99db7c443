/*
 * Ties a title's cost rows to the chart of accounts, where a commitment's code is also the number
 * of an account (CONTA) of the company or of its parent. leContaContabil comes first: the
 * ContaContabil it fills decides which cost objects the later calls offer or accept. The
 * description functions wrap the same SQL as the matching searches, so a typed code is accepted
 * only if the list would show it. The last functions handle accounting histories, translating
 * between the code the user sees and the stored key.
 */
#include "plano_contas_titulo.h"

#include "framework/core/routines.h"
#include "platform/db/values.h"

namespace valto::titulos {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Accounts of the company or of a company it is a branch of.
const char *kContasDaEmpresa =
    "(C.CODIGO_EMPRESA = :empresa\n"
    "        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM VALTO_FIS.FILIAL FI\n"
    "                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :empresa))";

// The user's active cost objects.
const char *kObjetosDoUsuario =
    "SELECT DISTINCT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
    "  FROM VALTO_GER.OBJETO_CUSTO O /*PRG# 4046*/\n"
    "  JOIN VALTO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
    "  JOIN VALTO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
    " WHERE O.ATIVO = 1";

// Starts with AND and uses the alias O, so it can only follow the WHERE of kObjetosDoUsuario.
// Adding it requires :codigo_conta to be bound as well.
const char *kDaConta =
    "\n   AND EXISTS (SELECT 1 FROM VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
    "                WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
    "                  AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta)";

} // namespace

// Both the company and its parent may have the account. PostgreSQL sorts true above false, so
// descending order puts the company's own row first: for branch 3 of company 1, the row of 3 wins,
// and that of 1 is used only if 3 has none. CODIGO_EMPRESA then breaks ties between several
// parents.
ContaContabil leContaContabil(db::Database &database, const QString &empenho, qlonglong empresa) {
    const db::Result r = database.exec(
        S("/*PRG #4046*/ SELECT C.CODIGO_CONTA_CONTABIL, C.CONTA, C.POSSUI_CENTRO_CUSTO,\n"
          "  (SELECT count(*) FROM VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
          "    WHERE CO.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) AS POSSUI_OBJETO_CUSTO,\n"
          "  (SELECT CASE WHEN count(*) = 1 THEN max(CO.CODIGO_OBJETO_CUSTO) END\n"
          "     FROM VALTO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
          "    WHERE CO.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) AS CODIGO_OBJETO_CUSTO\n"
          "  FROM VALTO_FIS.CONTA_CONTABIL C\n"
          " WHERE C.CONTA = :codigo_empenho AND ") +
            S(kContasDaEmpresa) + S("\n ORDER BY (C.CODIGO_EMPRESA = :empresa) DESC, C.CODIGO_EMPRESA LIMIT 1"),
        db::Params{{S("codigo_empenho"), empenho.trimmed()}, {S("empresa"), empresa}});
    ContaContabil c;
    // The result is then still in its default state; encontrada is set only below, so callers
    // should test it before using the other fields.
    if (r.rowCount() == 0) return c;
    c.encontrada = true;
    c.codigoContaContabil = db::variantToInt(r.value(0, 0));
    c.conta = r.value(0, 1).toString();
    c.possuiCentroCusto = db::variantToInt(r.value(0, 2)) != 0;
    // This is a count of linked cost objects, not a flag; pesquisaObjetoCustoUnificado compares it
    // with 1.
    c.possuiObjetoCusto = int(db::variantToInt(r.value(0, 3)));
    // The statement gives an object only when exactly one is linked: counts of 0 or 2 yield null,
    // and the object fields stay unset. With a single one there is nothing to choose, so its code
    // and description are filled in here.
    if (!r.isNull(0, 4)) {
        c.codigoObjetoCusto = db::variantToInt(r.value(0, 4));
        const QVariant d = database.scalar(
            S("SELECT DESCRICAO FROM VALTO_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :objeto"),
            db::Params{{S("objeto"), c.codigoObjetoCusto}});
        c.descricaoObjetoCusto = d.isValid() && !d.isNull() ? d.toString() : QString();
    }
    return c;
}

namespace {

// Shared by the search and by descricaoEmpenhoUnificado, which refers to the quoted aliases;
// renaming one here breaks that function. A commitment qualifies when at least one account with
// its code, in the company or its parent, gets 0 from PKG_CONTA_CONTABIL__POSSUI_FILHOS. Unlike
// pesquisaEmpenho, it doesn't filter by user.
QString sqlEmpenhosUnificados() {
    return S("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\"\n"
             "  FROM VALTO_GER.EMPENHO E\n"
             "  JOIN VALTO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND G.TIPO IN ('D', 'I')\n"
             " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
             "   AND EXISTS (SELECT 1 FROM VALTO_FIS.CONTA_CONTABIL C\n"
             "                WHERE C.CONTA = E.CODIGO_EMPENHO AND ") +
           S(kContasDaEmpresa) +
           S("\n                  AND VALTO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(C.CODIGO_EMPRESA, C.CONTA) = 0)");
}

} // namespace

PesquisaTitulo pesquisaEmpenhoUnificado(qlonglong empresa) {
    PesquisaTitulo p;
    p.sql = sqlEmpenhosUnificados();
    p.parametros = {{S("empresa"), empresa}};
    p.resultado = 2;
    return p;
}

// With three objects linked to the account, the user sees only those of the three that are also
// their own. With none or one, the list is all of the user's active objects; a single linked one
// is already in codigoObjetoCusto. The account parameter is set only along with its condition,
// keeping text and parameters in step.
PesquisaTitulo pesquisaObjetoCustoUnificado(const ContaContabil &conta, const QString &usuario) {
    PesquisaTitulo p;
    p.sql = S(kObjetosDoUsuario);
    p.parametros = {{S("usuario"), usuario}};
    if (conta.possuiObjetoCusto > 1) {
        p.sql += S(kDaConta);
        p.parametros.set(S("codigo_conta"), conta.codigoContaContabil);
    }
    p.resultado = 2;
    return p;
}

// Gives the code in brackets before the description: 4101 with "Frete" becomes "(4101) Frete". No
// value means that the search wouldn't offer the code, or that its description is null.
std::optional<QString> descricaoEmpenhoUnificado(db::Database &database, const QString &empenho, qlonglong empresa) {
    const QVariant d = database.scalar(
        S("SELECT \"Descrição\" FROM (") + sqlEmpenhosUnificados() + S(") X WHERE \"Conta Contábil\" = :empenho"),
        db::Params{{S("empresa"), empresa}, {S("empenho"), empenho.trimmed()}});
    if (!d.isValid() || d.isNull()) return std::nullopt;
    return S("(") + empenho.trimmed() + S(") ") + d.toString().trimmed();
}

// Takes the search's text and parameters together and adds the object's code, so the account
// restriction applies here under the same condition. An inactive object or one not linked to the
// user gives no value.
std::optional<QString> descricaoObjetoCustoUnificado(db::Database &database, qlonglong objeto,
                                                     const ContaContabil &conta, const QString &usuario) {
    PesquisaTitulo p = pesquisaObjetoCustoUnificado(conta, usuario);
    p.parametros.set(S("objeto"), objeto);
    const QVariant d = database.scalar(S("SELECT \"Descrição\" FROM (") + p.sql + S(") X WHERE \"Código\" = :objeto"),
                                       p.parametros);
    if (!d.isValid() || d.isNull()) return std::nullopt;
    return d.toString();
}

// PROCURA_CONTA_EMPENHO picks the account number from commitment, company and object; the query
// then looks for it in the company first, then in its parent. Without the coalesce, a null
// description would make the whole label null; with it, account 4101 still shows as "4101 - ".
QString rotuloContaContabil(db::Database &database, const QString &empenho, qlonglong empresa, qlonglong objeto) {
    const QVariant r = database.scalar(
        S("SELECT C.CONTA || ' - ' || coalesce(C.DESCRICAO, '') FROM VALTO_FIS.CONTA_CONTABIL C\n"
          " WHERE C.CONTA = VALTO_FIN.PROCURA_CONTA_EMPENHO(:empenho, :empresa, :objeto) AND ") +
            S(kContasDaEmpresa) + S("\n ORDER BY (C.CODIGO_EMPRESA = :empresa) DESC LIMIT 1"),
        db::Params{{S("empenho"), empenho.trimmed()}, {S("empresa"), empresa}, {S("objeto"), objeto}});
    return r.isValid() && !r.isNull() ? r.toString() : QString();
}

PesquisaTitulo pesquisaHistorico() {
    PesquisaTitulo p;
    p.sql = S("/*PRG #6101*/ SELECT H.CODIGO_HISTORICO \"Código\", H.DESCRICAO \"Descrição\"\n"
              "  FROM VALTO_FIS.HISTORICO H\n"
              " ORDER BY H.DESCRICAO");
    p.resultado = 1;
    p.campoPadrao = 2;
    p.operadorPadrao = 3;
    return p;
}

// Codes that aren't whole numbers are turned away before the query: " 12 " is read as 12, while
// "12a" or an empty text gives no value. The result carries ID_HISTORICO, the key that
// codigoHistorico turns back into the code.
std::optional<HistoricoContabil> leHistorico(db::Database &database, const QVariant &codigo) {
    if (db::isNullValue(codigo) || codigo.toString().trimmed().isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong numero = codigo.toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    const db::Result r = database.exec(
        S("/*PRG #6101*/ SELECT ID_HISTORICO, DESCRICAO FROM VALTO_FIS.HISTORICO WHERE CODIGO_HISTORICO = :codigo"),
        db::Params{{S("codigo"), numero}});
    if (r.rowCount() == 0) return std::nullopt;
    return HistoricoContabil{db::variantToInt(r.value(0, 0)), r.value(0, 1).toString()};
}

QVariant codigoHistorico(db::Database &database, const QVariant &idHistorico) {
    if (db::isNullValue(idHistorico)) return {};
    const QVariant c = database.scalar(S("SELECT CODIGO_HISTORICO FROM VALTO_FIS.HISTORICO WHERE ID_HISTORICO = :id"),
                                       db::Params{{S("id"), idHistorico}});
    return c.isValid() && !c.isNull() ? c : QVariant();
}

// Only a stored value of 1 turns this on; a missing parameter, a null or any other number counts
// as off.
bool visualizaHistorico(db::Database &database) {
    const QVariant v = database.scalar(
        S("/*PRG #6101*/ SELECT VALOR_N FROM VALTO_FIS.PARAMETRO_CONTABIL WHERE NOME = "
          "'p$_visualiza_historico_titulo_pagar'"));
    return v.isValid() && !v.isNull() && db::variantToInt(v) == 1;
}

} // namespace valto::titulos
