/*
 * Gathers the inputs of the state rules in two reads: one statement brings the order, its
 * company's approval switch, the session user and that user's approver count, and a second lookup
 * brings the employee's right to cancel. The company comes from the order row itself. Nothing is
 * cached, so a result describes the moment of the call.
 */
#include "direitos_ordem.h"
#include "framework/core/funcionario.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::ordens {

namespace {

// Users are compared as text, never as patterns: "_" and "%" in a user name
// match only themselves.
const QString kAprovadorDaEmpresa = QStringLiteral(
    "SELECT count(*) FROM VALTO_PEC.PERMISSAO_APROVACAO a\n"
    " WHERE a.codigo_empresa = :codigo_empresa AND trim(a.usuario) = :usuario");

} // namespace

// An empty or blank user is refused before the query, so it cannot match a row whose user trims to
// nothing.
bool ehAprovador(db::Database &database, qlonglong codigoEmpresa, const QString &usuario) {
    const QString u = usuario.trimmed();
    if (u.isEmpty()) return false;
    const QVariant n = database.scalar(kAprovadorDaEmpresa,
                                       {{QStringLiteral("codigo_empresa"), codigoEmpresa}, {QStringLiteral("usuario"), u}});
    return db::variantToInt(n) > 0;
}

// The left join keeps an order whose company has no parameters row; its approval switch then reads
// as null and ends up off.
EntradasAcaoEstado carregaEntradasAcaoEstado(db::Database &database, qlonglong idOrdem, bool podeAlterar) {
    db::Result r = database.exec(
        QStringLiteral(
            "SELECT o.situacao, o.id_modifica_oc, o.codigo_empresa, p.aprovacao_ordem_compra,\n"
            "       (SELECT count(*) FROM VALTO_PEC.PERMISSAO_APROVACAO a\n"
            "         WHERE a.codigo_empresa = o.codigo_empresa AND trim(a.usuario) = u.usuario) aprovador,\n"
            "       u.usuario\n"
            "  FROM VALTO_PEC.ORDEM_COMPRA_GADO o\n"
            " CROSS JOIN (SELECT valto.usuario() usuario) u\n"
            "  LEFT JOIN VALTO_PEC.PARAMETROS p ON p.codigo_empresa = o.codigo_empresa\n"
            " WHERE o.id_ordem_compra_gado = :id_ordem_compra_gado"),
        {{QStringLiteral("id_ordem_compra_gado"), idOrdem}});
    if (r.rowCount() == 0)
        throw Error(QStringLiteral("Ordem de Compra ") + QString::number(idOrdem) + QStringLiteral(" não encontrada!"));

    // Nulls become 0, which the comparisons below take as "no".
    auto inteiro = [&](const char *coluna) {
        const QVariant v = r.value(0, QString::fromLatin1(coluna));
        return db::isNullValue(v) ? 0 : db::variantToInt(v);
    };
    EntradasAcaoEstado e;
    e.idOrdem = idOrdem;
    e.codigoEmpresa = inteiro("codigo_empresa");
    // A null or blank situation is treated as "PE", so the state rules do not receive an empty
    // one.
    const QString situacao = db::variantToString(r.value(0, QStringLiteral("situacao"))).trimmed();
    e.ordem.situacao = situacao.isEmpty() ? QStringLiteral("PE") : situacao;
    e.ordem.idModificaOc = inteiro("id_modifica_oc");
    e.parametros.aprovacaoOrdemCompra = inteiro("aprovacao_ordem_compra") == 1;
    e.direitos.podeAlterar = podeAlterar;
    e.direitos.aprovador = inteiro("aprovador") > 0;
    // Uses the user name the statement returned, so the approver count and the cancel right
    // concern the same person.
    e.direitos.cancelarOrdem =
        leDireitosFuncionario(database, db::variantToString(r.value(0, QStringLiteral("usuario")))).cancelar_ordem_compra_gado == 1;
    return e;
}

} // namespace valto::ordens
