// The ERP's mail sender: sends the pending e-mails of the notification queue
// once and exits (run it from the system's scheduler).
//
//   valto-mail-sender [settings.ini]
//
// The settings file (default: valto-mail-sender.ini beside the program) names
// the database ([banco] servidor, porta, nome, usuario, senha; what is left
// out comes from the standard PG* environment) and the mail server ([smtp] servidor, porta,
// tls_implicito, usuario, senha, ca). The password is never written out.

#include "envio_notificacoes.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QString arquivo = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("valto-mail-sender.ini"));
    QSettings ini(arquivo, QSettings::IniFormat);
    valto::envio::Servidor s;
    s.host = ini.value(QStringLiteral("smtp/servidor")).toString();
    s.port = ini.value(QStringLiteral("smtp/porta"), 587).toInt();
    s.implicitTls = ini.value(QStringLiteral("smtp/tls_implicito"), false).toBool();
    s.user = ini.value(QStringLiteral("smtp/usuario")).toString();
    s.password = ini.value(QStringLiteral("smtp/senha")).toString();
    s.caFile = ini.value(QStringLiteral("smtp/ca")).toString();
    try {
        valto::db::Database banco(QStringLiteral("Envio"));
        valto::db::ConnectionSettings conexao;
        for (auto [chave, libpq] : {std::pair{"servidor", "host"}, std::pair{"porta", "port"}, std::pair{"nome", "dbname"},
                                    std::pair{"usuario", "user"}, std::pair{"senha", "password"}})
            conexao.push_back({QString::fromLatin1(libpq), ini.value(QStringLiteral("banco/") + QLatin1String(chave)).toString()});
        banco.open(conexao);
        const auto r = valto::envio::enviaPendentes(banco, s, [&](const QString &linha) { out << linha << Qt::endl; });
        out << QStringLiteral("%1 enviada(s), %2 pendente(s) com erro").arg(r.enviados).arg(r.recusados) << Qt::endl;
        return r.recusados == 0 ? 0 : 2;
    } catch (const valto::Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
