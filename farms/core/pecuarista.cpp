/*
 * Turns a typed code into an entity and tells whether it may own farms here. The usual path is
 * codigoPecuarista, then entidadePorCodigo, whose result entidadeDaLista reduces to the list's
 * parameter; recusaPecuarista starts from an entity id instead and queries the database afresh.
 * Being a rancher means having a relationship with entity type code 5, tested in one place for
 * both paths.
 */
#include "pecuarista.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::propriedades {

qlonglong codigoPecuarista(const QString &texto) {
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12. Empty text, "12a" or a number too
    // large for qlonglong leaves ok false.
    const qlonglong codigo = texto.trimmed().toLongLong(&ok);
    if (!ok) throw Error(QStringLiteral("O código do Pecuarista deve ser um número! "));
    return codigo;
}

// Compares the text as typed, so "00" is still checked.
bool verificaPecuaristaAoSair(const QString &texto) {
    return !texto.isEmpty() && texto != QLatin1String("0");
}

namespace {

// An entity can hold several types at once, so the test is for at least one matching relationship,
// not for a single type.
bool temTipoPecuarista(db::Database &database, qlonglong idEntidade) {
    return db::variantToInt(database.scalar(
               QStringLiteral("SELECT count(*) FROM valto_ven.relacionamento_entidade r"
                              " JOIN valto_ven.tipo_entidade t ON t.id_tipo_entidade = r.id_tipo_entidade"
                              " WHERE r.id_entidade = :entidade AND t.codigo_tipo_entidade = 5"),
               {{QStringLiteral("entidade"), idEntidade}})) > 0;
}

} // namespace

std::optional<Pecuarista> entidadePorCodigo(db::Database &database, qlonglong codigo) {
    db::Result r = database.exec(
        QStringLiteral("SELECT id_entidade, codigo_entidade, nome FROM valto_ven.entidade"
                       " WHERE codigo_entidade = :entidade"),
        {{QStringLiteral("entidade"), codigo}});
    if (r.rowCount() == 0) return std::nullopt;
    // The flag starts false and is filled by a second query, so an entity of another type is still
    // returned, with its name, for the caller to tell apart from an unknown code.
    Pecuarista p{db::variantToInt(r.value(0, 0)), db::variantToInt(r.value(0, 1)),
                 db::variantToString(r.value(0, 2)), false};
    p.pecuarista = temTipoPecuarista(database, p.idEntidade);
    return p;
}

QVariant entidadeDaLista(const std::optional<Pecuarista> &pecuarista) {
    return pecuarista && pecuarista->pecuarista ? QVariant(pecuarista->idEntidade) : QVariant();
}

QString descricaoTipoPecuarista(db::Database &database) {
    return db::variantToString(database.scalar(
        QStringLiteral("SELECT descricao FROM valto_ven.tipo_entidade WHERE codigo_tipo_entidade = 5")));
}

std::optional<Recusa> recusaPecuarista(db::Database &database, qlonglong idEntidade) {
    // The type is tested before the active flag, so an inactive entity that is no rancher gets
    // only the information notice.
    if (!temTipoPecuarista(database, idEntidade))
        return Recusa{QStringLiteral("O Código selecionado não é um pecuarista valido! "), {}, Aviso::Informacao,
                      Foco::Nenhum};
    const QVariant ativa = database.scalar(
        QStringLiteral("SELECT ativa FROM valto_ven.entidade WHERE id_entidade = :entidade"),
        {{QStringLiteral("entidade"), idEntidade}});
    // A null flag counts as inactive, and so does an entity that is not found.
    if (db::isNullValue(ativa) || db::variantToInt(ativa) == 0)
        return Recusa{QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o "
                                     "Cadastro de Entidades! "),
                      {}, Aviso::Erro, Foco::Nenhum};
    return std::nullopt;
}

} // namespace valto::propriedades
