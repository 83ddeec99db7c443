/*
 * Builds the select statements behind three look-ups and copies a chosen row into a grid line. The
 * pesquisa functions just return SQL text for a dialog; the aplica functions take a picked key,
 * read its row through le and hand it to preenche. When no row comes back they return false before
 * the line is touched. The column aliases in the aplica statements are the mapping to the line's
 * fields, so renaming one changes what gets filled.
 */
#include "pesquisas_preco_lote.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

namespace valto::ordens {

namespace {

// The search dialog takes a statement without parameters: the company and
// species are keys the program holds, written as numbers.
Pesquisa pesquisa(const QString &sql) {
    Pesquisa p;
    p.sql = sql;
    return p;
}

db::Result le(db::Database &banco, const char *sql, const QVariant &id) {
    return banco.exec(QString::fromUtf8(sql), {{QStringLiteral("id"), id}});
}

// Matching is by upper-cased column name, so classificacao fills CLASSIFICACAO, and a column the
// line has no field for is skipped. Row 0 is read without a check: callers must have ruled out an
// empty result.
void preenche(db::Query &linha, const db::Result &r) {
    if (!linha.editing()) linha.edit();
    for (int c = 0; c < r.columnCount(); ++c) {
        const db::Field f = linha.findField(r.columnName(c).toUpper());
        if (f.isValid()) f.setValue(r.value(0, c));
    }
}

} // namespace

Pesquisa pesquisaClassificacaoPesagem(qlonglong codigoEmpresa, qlonglong idEspecieGado) {
    // The species goes to %1 and the company to %2, the reverse of the parameter order. With
    // company 5 and species 2 the filter reads id_especie_gado = 2 AND codigo_empresa = 5.
    return pesquisa(QStringLiteral("SELECT id_classificacao_pesagem AS \"Código\", descricao AS \"Descrição\"\n"
                                   "  FROM valto_pec.classificacao_pesagem\n"
                                   " WHERE id_especie_gado = %1 AND codigo_empresa = %2\n"
                                   " ORDER BY descricao")
                        .arg(idEspecieGado)
                        .arg(codigoEmpresa));
}

Pesquisa pesquisaTipificacao() {
    return pesquisa(QStringLiteral("SELECT id_tipificacao_gado AS \"Código\", descricao AS \"Descrição\"\n"
                                   "  FROM valto_pec.tipificacao_gado ORDER BY descricao"));
}

Pesquisa pesquisaQualidadeCarcaca() {
    return pesquisa(QStringLiteral("SELECT id_qualidade_carcaca AS \"Código\", descricao AS \"Descrição\"\n"
                                   "  FROM valto_pec.qualidade_carcaca ORDER BY descricao"));
}

bool aplicaClassificacaoPesagem(db::Database &banco, db::Query &linha, const QVariant &id) {
    const db::Result r = le(banco,
                            "SELECT c.id_classificacao_pesagem, c.descricao AS classificacao, c.id_especie_gado,\n"
                            "       e.descricao AS especie_pesagem\n"
                            "  FROM valto_pec.classificacao_pesagem c\n"
                            "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado\n"
                            " WHERE c.id_classificacao_pesagem = :id::numeric",
                            id);
    if (r.rowCount() == 0) return false;
    preenche(linha, r);
    return true;
}

bool aplicaTipificacao(db::Database &banco, db::Query &linha, const QVariant &id) {
    // Only the first three characters of the description go to TIPIFICACAO, while the typing's
    // discount goes to DESCONTO_TIPIFICACAO.
    const db::Result r = le(banco,
                            "SELECT id_tipificacao_gado, substr(descricao, 1, 3) AS tipificacao, desconto AS desconto_tipificacao\n"
                            "  FROM valto_pec.tipificacao_gado WHERE id_tipificacao_gado = :id::numeric",
                            id);
    if (r.rowCount() == 0) return false;
    preenche(linha, r);
    return true;
}

bool aplicaQualidadeCarcaca(db::Database &banco, db::Query &linha, const QVariant &id) {
    const db::Result r = le(banco,
                            "SELECT id_qualidade_carcaca, descricao AS qualidade\n"
                            "  FROM valto_pec.qualidade_carcaca WHERE id_qualidade_carcaca = :id::numeric",
                            id);
    if (r.rowCount() == 0) return false;
    preenche(linha, r);
    return true;
}

} // namespace valto::ordens
