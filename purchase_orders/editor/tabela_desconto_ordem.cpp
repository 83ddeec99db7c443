/*
 * Copies discount lines from the company's table to an order and serves the code searches around
 * that copy. The copy has two steps: linhasDescontoACopiar reads the candidates without a lock,
 * then copiaLinhasDesconto checks them again with the order locked and inserts what is still
 * lacking. The percentage travels with the candidate, so the order receives the value read in the
 * first step. The remaining functions build search statements and look up the text or weight range
 * of a code.
 */
#include "tabela_desconto_ordem.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QSet>

namespace valto::ordens {

std::vector<LinhaDesconto> linhasDescontoACopiar(db::Database &banco, qlonglong empresa, qlonglong ordem,
                                                 const FiltroDesconto &filtro) {
    // A filter value of 0 or less makes its own condition true and so drops out. With especie 3
    // and the rest 0, only the species narrows the company's lines. The species is tested on the
    // joined weight class, since it is not read from the discount line itself.
    const db::Result r = banco.exec(
        QStringLiteral("SELECT t.id_tabela_desconto, t.percentual_desconto\n"
                       "  FROM VALTO_PEC.TABELA_DESCONTO t\n"
                       "  JOIN VALTO_PEC.CLASSIFICACAO_PESAGEM c ON c.id_classificacao_pesagem = t.id_classificacao_pesagem\n"
                       " WHERE t.codigo_empresa = :empresa\n"
                       "   AND (:especie::numeric <= 0 OR c.id_especie_gado = :especie::numeric)\n"
                       "   AND (:classificacao::numeric <= 0 OR t.id_classificacao_pesagem = :classificacao::numeric)\n"
                       "   AND (:tipificacao::numeric <= 0 OR t.id_tipificacao_gado = :tipificacao::numeric)\n"
                       "   AND (:qualidade::numeric <= 0 OR t.id_qualidade_carcaca = :qualidade::numeric)\n"
                       "   AND NOT EXISTS (SELECT 1 FROM VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO o\n"
                       "                    WHERE o.id_ordem_compra_gado = :ordem\n"
                       "                      AND o.id_tabela_desconto = t.id_tabela_desconto)\n"
                       " ORDER BY t.codigo_empresa, c.id_especie_gado, t.id_classificacao_pesagem, t.id_tipificacao_gado,\n"
                       "          t.id_qualidade_carcaca"),
        {{QStringLiteral("empresa"), empresa},
         {QStringLiteral("ordem"), ordem},
         {QStringLiteral("especie"), filtro.especie},
         {QStringLiteral("classificacao"), filtro.classificacao},
         {QStringLiteral("tipificacao"), filtro.tipificacao},
         {QStringLiteral("qualidade"), filtro.qualidade}});
    std::vector<LinhaDesconto> linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas.push_back({r.value(i, QStringLiteral("id_tabela_desconto")), r.value(i, QStringLiteral("percentual_desconto"))});
    return linhas;
}

int copiaLinhasDesconto(db::Database &banco, qlonglong ordem, const std::vector<LinhaDesconto> &linhas,
                        const std::function<void(int)> &progresso) {
    db::Transaction t(banco);
    // Another terminal may have copied some of these lines since they were
    // read: with the order held, only what it still lacks goes in.
    t.lock({{QStringLiteral("valto_pec.ordem_compra_gado"), {{QStringLiteral("id_ordem_compra_gado"), ordem}}}});
    // This read must stay after the lock: taken earlier, it could miss lines another terminal
    // commits while this one waits for the order.
    const db::Result r = banco.exec(QStringLiteral("SELECT id_tabela_desconto FROM VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO\n"
                                                   " WHERE id_ordem_compra_gado = :ordem"),
                                    {{QStringLiteral("ordem"), ordem}});
    QSet<qlonglong> naOrdem;
    for (int i = 0; i < r.rowCount(); ++i) naOrdem.insert(db::variantToInt(r.value(i, 0)));
    int feitas = 0, copiadas = 0;
    for (const LinhaDesconto &l : linhas) {
        // Lines are compared by their company-table id, not by the id the order's copy gets from
        // the sequence.
        const qlonglong id = db::variantToInt(l.idTabelaDesconto);
        if (!naOrdem.contains(id)) {
            banco.exec(QStringLiteral("INSERT INTO VALTO_PEC.ORDEM_COMPRA_TABELA_DESCONTO (id_oc_tabela_desconto,\n"
                                      "  id_tabela_desconto, id_ordem_compra_gado, percentual_desconto, data_criacao, usuario_criacao)\n"
                                      "VALUES (nextval('valto_pec.sq_ordem_compra_tabela_descont'), :linha, :ordem, :percentual,\n"
                                      "  sysdate(), valto.usuario())"),
                       {{QStringLiteral("linha"), l.idTabelaDesconto},
                        {QStringLiteral("ordem"), ordem},
                        {QStringLiteral("percentual"), l.percentual}});
            // Remembering the id here makes a line repeated within linhas go in once.
            naOrdem.insert(id);
            ++copiadas;
        }
        // Skipped lines count as done too: for three lines of which the order holds one, progresso
        // hears 1, 2, 3 and the function returns 2. It runs before the commit, with the order
        // still locked, so it should be quick; an exception from it ends the copy uncommitted.
        if (progresso) progresso(++feitas);
    }
    t.commit();
    return copiadas;
}

// Three of the tables return a complete statement at once and leave parametros alone; the
// classification breaks out of the switch to the part that binds values. marca is pasted in as SQL
// text right after the table name, so it must be valid both before ORDER BY and before WHERE.
QString sqlPesquisaDesconto(TabelaPesquisa t, const QString &marca, qlonglong empresa, const QVariant &especie,
                            bool especieQualquer, db::Params &parametros) {
    switch (t) {
    case TabelaPesquisa::Especie:
        return QStringLiteral("SELECT id_especie_gado AS \"Código\", descricao AS \"Descrição\" FROM VALTO_PEC.ESPECIE_GADO ") +
               marca + QStringLiteral(" ORDER BY descricao");
    case TabelaPesquisa::Tipificacao:
        return QStringLiteral("SELECT id_tipificacao_gado AS \"Código\", descricao AS \"Descrição\" FROM VALTO_PEC.TIPIFICACAO_GADO ") +
               marca + QStringLiteral(" ORDER BY descricao");
    case TabelaPesquisa::Qualidade:
        return QStringLiteral("SELECT id_qualidade_carcaca AS \"Código\", descricao AS \"Descrição\" FROM VALTO_PEC.QUALIDADE_CARCACA ") +
               marca + QStringLiteral(" ORDER BY descricao");
    case TabelaPesquisa::Classificacao:
        break;
    }
    // Null and blank count as no species, but 0 passes. The refusal comes before parametros is
    // changed.
    const bool semEspecie = db::isNullValue(especie) || db::variantToString(especie).trimmed().isEmpty();
    if (semEspecie) throw Error(kEspecieNecessaria);
    parametros.set(QStringLiteral("CODIGO_EMPRESA"), empresa);
    parametros.set(QStringLiteral("ID_ESPECIE_GADO"), especie);
    QString sql = QStringLiteral("SELECT id_classificacao_pesagem AS \"Código\", descricao AS \"Descrição\",\n"
                                 "       peso_inicial AS \"Peso Inicial\", peso_final AS \"Peso Final\"\n"
                                 "  FROM VALTO_PEC.CLASSIFICACAO_PESAGEM ") + marca +
                  QStringLiteral("\n WHERE codigo_empresa = :CODIGO_EMPRESA::numeric\n"
                                 "   AND id_especie_gado = :ID_ESPECIE_GADO::numeric");
    // Same columns and company condition, but a species of 0 or less now lists all classes.
    // Without especieQualquer a 0 is compared literally with id_especie_gado. A column added to
    // one statement belongs in the other as well.
    if (especieQualquer)
        sql = QStringLiteral("SELECT id_classificacao_pesagem AS \"Código\", descricao AS \"Descrição\",\n"
                             "       peso_inicial AS \"Peso Inicial\", peso_final AS \"Peso Final\"\n"
                             "  FROM VALTO_PEC.CLASSIFICACAO_PESAGEM ") + marca +
              QStringLiteral("\n WHERE codigo_empresa = :CODIGO_EMPRESA::numeric\n"
                             "   AND (:ID_ESPECIE_GADO::numeric <= 0 OR id_especie_gado = :ID_ESPECIE_GADO::numeric)");
    return sql + QStringLiteral("\n ORDER BY descricao");
}

QString descricaoDesconto(db::Database &banco, TabelaPesquisa t, qlonglong codigo) {
    // The entries follow the order of TabelaPesquisa, because the enum value is the index:
    // Tipificacao is 2 and picks the third statement. Reordering or extending the enum means
    // changing this array with it.
    static const char *const consultas[] = {
        "SELECT descricao FROM VALTO_PEC.ESPECIE_GADO WHERE id_especie_gado = :codigo",
        "SELECT descricao FROM VALTO_PEC.CLASSIFICACAO_PESAGEM WHERE id_classificacao_pesagem = :codigo",
        "SELECT descricao FROM VALTO_PEC.TIPIFICACAO_GADO WHERE id_tipificacao_gado = :codigo",
        "SELECT descricao FROM VALTO_PEC.QUALIDADE_CARCACA WHERE id_qualidade_carcaca = :codigo"};
    const QVariant v = banco.scalar(QString::fromLatin1(consultas[int(t)]), {{QStringLiteral("codigo"), codigo}});
    return db::isNullValue(v) ? QString() : db::variantToString(v);
}

std::optional<ClassificacaoDesconto> classificacaoDesconto(db::Database &banco, qlonglong codigo) {
    const db::Result r = banco.exec(QStringLiteral("SELECT descricao, peso_inicial, peso_final FROM VALTO_PEC.CLASSIFICACAO_PESAGEM"
                                                   " WHERE id_classificacao_pesagem = :codigo"),
                                    {{QStringLiteral("codigo"), codigo}});
    // An unknown code gives nullopt, which callers can tell apart from a class whose weights are
    // null. The values below are taken by position, so the select must keep description, initial
    // weight, final weight in that order.
    if (r.rowCount() == 0) return std::nullopt;
    return ClassificacaoDesconto{r.value(0, 0), r.value(0, 1), r.value(0, 2)};
}

} // namespace valto::ordens
