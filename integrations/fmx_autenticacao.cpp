/*
 * Gathers the login data of one company in a single pass: the database is found by name, the
 * company's CNPJ is read and stripped to digits, then one API row gives user, secret and URL. Host
 * and port are cut from that URL. A missing database or a blank URL throws, so a constructed
 * object has a URL.
 */
#include "fmx_autenticacao.h"
#include "http_settings.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"

namespace valto::integrations {

TFMXAutenticacao::TFMXAutenticacao(const QString &ADBNAME, int ACodigoEmpresa, const QString &ANomeAPI,
                                   int AIDAPI)
    : FDBNAME(ADBNAME) {
    db::Database *d = db::Database::byName(ADBNAME);
    if (!d) throw Error(QStringLiteral("Banco de dados '%1' não encontrado").arg(ADBNAME));
    FCNPJ = d->scalar(QStringLiteral("SELECT CGC FROM VALTO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                      {{QStringLiteral("CODIGO_EMPRESA"), ACodigoEmpresa}})
                .toString();
    FCNPJ.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));

    // The two branches exclude each other: id 0 searches by name, any other id by id. Only the
    // column is upper-cased, so ANomeAPI must arrive in upper case. ID_INTEGRACAO_API is carried
    // through the subquery because the password function takes it as an argument.
    const db::Result api = d->exec(
        QStringLiteral("SELECT USUARIO, ") + colunaSenhaApi(QStringLiteral("X.")) + QStringLiteral(", URL FROM (\n"
                       "  SELECT 1 AS ORDEM, ID_INTEGRACAO_API, USUARIO, URL FROM VALTO_MAT.INTEGRACAO_API\n"
                       "   WHERE CAST(:ID_INTEGRACAO_API AS numeric) = 0 AND UPPER(NOME) = :NOME\n"
                       "  UNION ALL\n"
                       "  SELECT 2, ID_INTEGRACAO_API, USUARIO, URL FROM VALTO_MAT.INTEGRACAO_API\n"
                       "   WHERE CAST(:ID_INTEGRACAO_API AS numeric) <> 0 AND ID_INTEGRACAO_API = :ID_INTEGRACAO_API\n"
                       ") X ORDER BY ORDEM, ID_INTEGRACAO_API LIMIT 1"),
        {{QStringLiteral("NOME"), ANomeAPI}, {QStringLiteral("ID_INTEGRACAO_API"), AIDAPI},
         {QStringLiteral("senha_role"), senhaRole()}});
    QString url;
    if (api.rowCount() > 0) {
        FEMAIL = api.value(0, QStringLiteral("USUARIO")).toString();
        FSENHA = api.value(0, QStringLiteral("SENHA")).toString();
        url = api.value(0, QStringLiteral("URL")).toString();
    }
    // An API that was not found ends here too, since url is then still empty.
    if (url.trimmed().isEmpty()) throw Error(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    // The part up to "//" is skipped first, or the scheme's own colon would be taken for the
    // port's. What remains, say "servidor:8080", gives host "servidor" and port "8080"; without a
    // colon the port stays empty.
    const int barras = url.indexOf(QLatin1String("//"));
    const QString resto = barras < 0 ? url : url.mid(barras + 2);
    const int doisPontos = resto.indexOf(QLatin1Char(':'));
    if (doisPontos >= 0) {
        FHOST = resto.left(doisPontos);
        FPORTA = resto.mid(doisPontos + 1, 10);
    } else {
        FHOST = resto;
    }
    FBASEURL = url;
}

} // namespace valto::integrations
