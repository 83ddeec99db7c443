/*
 * Records the blocking and release of farms and tells their present state. That state is the type
 * of the newest history row, "B" for blocked and "D" for released, so each change is an insertion
 * and earlier rows stay. The caption helpers link the state to the button's text and that text to
 * the type to record. Registering checks the farm, locks it, compares the stored state, inserts
 * the row and commits, in that order.
 */
#include "bloqueio_propriedade.h"
#include "platform/db/acao_usuario.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "framework/core/funcionario.h"

namespace valto::propriedades {

bool permiteBloquear(db::Database &database) {
    const QString usuario = db::variantToString(database.scalar(QStringLiteral("SELECT valto.usuario()")));
    return leDireitosFuncionario(database, usuario).permite_bloquear_propriedade != 0;
}

QString mensagemSemPermissao() {
    return QStringLiteral("Atenção! Você não tem permissão para Bloquear/Desbloquear Propriedade Rural.");
}

QString mensagemSituacaoAlterada() {
    return QStringLiteral("A situação de bloqueio da Propriedade Rural foi alterada por outro usuário. "
                          "Verifique e tente novamente.");
}

// The caption names the action offered, not the state. Any text other than the block caption
// counts as a release.
QString tipoPelaLegenda(const QString &legenda) {
    return legenda == QString::fromUtf16(kLegendaBloquear) ? QStringLiteral("B") : QStringLiteral("D");
}

// Offers the opposite of the state: "B" gives the release caption, while "D" or a farm without
// history gives the block caption.
QString legendaPelaSituacao(const QString &situacao) {
    return QString::fromUtf16(situacao == QLatin1String("B") ? kLegendaDesbloquear : kLegendaBloquear);
}

// The sequence number decides between rows of the same date, so the later insertion wins.
QString situacaoBloqueio(db::Database &database, qlonglong idPropriedade) {
    return db::variantToString(database.scalar(
        QStringLiteral("SELECT tipo FROM valto_pec.historico_bloqueio_propriedade"
                       " WHERE id_propriedade_rural = :id"
                       " ORDER BY data DESC, sequencial_historico_bloqueio DESC LIMIT 1"),
        {{QStringLiteral("id"), idPropriedade}}));
}

RegistroBloqueio registraBloqueio(db::Database &database, qlonglong idPropriedade, const QString &tipo,
                                  const QString &motivo,
                                  const std::function<void(const QString &situacao)> &gravaSituacao) {
    if (tipo != QLatin1String("B") && tipo != QLatin1String("D"))
        throw Error(QStringLiteral("Tipo de bloqueio inválido: ") + tipo);

    // blocking or releasing a farm changes its state: its history row is part of it
    const db::AcaoDoUsuario acao(database, db::DataAction::Edit);
    db::Transaction transacao(database);
    // An id of zero or less, as for a farm not yet saved, is refused without a query.
    const bool gravada = idPropriedade > 0 &&
        db::variantToInt(database.scalar(
            QStringLiteral("SELECT count(*) FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = :id"),
            {{QStringLiteral("id"), idPropriedade}})) > 0;
    if (!gravada)
        throw Error(QStringLiteral("É necessário selecionar uma Propriedade Rural já gravada para "
                                   "Bloquear/Desbloquear!"));
    // the button was captioned from a state read earlier: the farm row held,
    // the stored state decides whether the block or release still applies
    transacao.lock({{QStringLiteral("valto_pec.propriedade_rural"),
                     {{QStringLiteral("id_propriedade_rural"), idPropriedade}}}});
    // Refuses a change that would alter nothing. "B" on a blocked farm fails, and so does "D" on
    // one that is released or has no history; "B" on a farm without history goes ahead.
    if ((tipo == QLatin1String("B")) == (situacaoBloqueio(database, idPropriedade) == QLatin1String("B")))
        throw Error(mensagemSituacaoAlterada());

    // RETURNING brings back the number and date set by the server, so they need no second query.
    db::Result r = database.exec(
        QStringLiteral("INSERT INTO valto_pec.historico_bloqueio_propriedade"
                       " (sequencial_historico_bloqueio, id_propriedade_rural, data, tipo, motivo, usuario)"
                       " VALUES (nextval('valto_pec.sq_hist_bloqueio_propriedade'), :id, sysdate(), :tipo,"
                       " :motivo, trim(valto.usuario()))"
                       " RETURNING sequencial_historico_bloqueio, data"),
        {{QStringLiteral("id"), idPropriedade}, {QStringLiteral("tipo"), tipo}, {QStringLiteral("motivo"), motivo}});

    RegistroBloqueio registro;
    registro.sequencial = db::variantToInt(r.value(0, 0));
    registro.data = db::variantToDateTime(r.value(0, 1));
    registro.tipo = tipo;
    // The state is read back through the same ordering that other readers use, not copied from
    // tipo. A row with a later date would still decide it.
    registro.situacao = situacaoBloqueio(database, idPropriedade);
    // The optional callback runs before the commit, so what it writes on this connection is
    // committed together with the history row, and an exception from it prevents the commit.
    if (gravaSituacao) gravaSituacao(registro.situacao);
    transacao.commit();
    return registro;
}

} // namespace valto::propriedades
