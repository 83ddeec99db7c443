/*
 * Looks up a user's employee row and turns its permission columns into integers. The query text is
 * shared with callers that open it as a dataset, so its column names must stay in step with those
 * read below.
 */
#include "funcionario.h"

#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto {

const QString &sqlFuncionarioPorUsuario() {
    // Ordering by employee code before LIMIT 1 makes the choice repeatable when several rows carry
    // the same user name: the lowest code wins.
    static const QString sql = QStringLiteral(
        "SELECT f.codigo_funcionario, f.nome, f.username, f.alterar_valor_negociado, f.cancelar_ordem_compra_gado,\n"
        "       f.altera_tab_desconto_gado, f.permite_alterar_precos_lote, f.permissao_ordem_compra_gado,\n"
        "       f.permite_bloquear_propriedade\n"
        "  FROM VALTO_RH.FUNCIONARIO f /*PRG# 3362*/\n"
        " WHERE trim(f.username) = trim(:username)\n"
        " ORDER BY f.codigo_funcionario\n"
        " LIMIT 1");
    return sql;
}

DireitosFuncionario leDireitosFuncionario(db::Database &database, const QString &usuario) {
    DireitosFuncionario d;
    // A blank name returns before any query, with existe false and each right at 0.
    if (usuario.trimmed().isEmpty()) return d;
    db::Result r = database.exec(sqlFuncionarioPorUsuario(), {{QStringLiteral("username"), usuario.trimmed()}});
    if (r.rowCount() == 0) return d;
    // A NULL right reads as 0, the same value as for a user without a row.
    auto inteiro = [&](const char *coluna) {
        const QVariant v = r.value(0, QString::fromLatin1(coluna));
        return db::isNullValue(v) ? 0 : int(db::variantToInt(v));
    };
    d.existe = true;
    d.alterar_valor_negociado = inteiro("alterar_valor_negociado");
    d.cancelar_ordem_compra_gado = inteiro("cancelar_ordem_compra_gado");
    d.altera_tab_desconto_gado = inteiro("altera_tab_desconto_gado");
    d.permite_alterar_precos_lote = inteiro("permite_alterar_precos_lote");
    d.permissao_ordem_compra_gado = inteiro("permissao_ordem_compra_gado");
    d.permite_bloquear_propriedade = inteiro("permite_bloquear_propriedade");
    return d;
}

} // namespace valto
