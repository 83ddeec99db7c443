#include "datamodule.h"

#include "framework/core/settings.h"
#include "framework/language.h"

#include <QDir>

namespace valto::host {

TDataModule_Library *DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library() { DataModuleCreate(); }

TDataModule_Library::~TDataModule_Library() {
    // An adopted handle is only let go: the host's connection stays open.
    Database1.close();
}

void TDataModule_Library::DataModuleCreate() {
    const QString file = QDir(settings::hostFolder()).filePath(QStringLiteral("traducaodevexpress.ini"));
    ui::GridLocalizer::instance().load(file);
}

void TDataModule_Library::ConnectOwn() {
    db::ConnectionSettings s;
    s.emplace_back(QStringLiteral("dbname"), Database1.paramValue(QStringLiteral("SERVER NAME")));
    s.emplace_back(QStringLiteral("user"), Database1.paramValue(QStringLiteral("USER NAME")));
    s.emplace_back(QStringLiteral("password"), Database1.paramValue(QStringLiteral("PASSWORD")));
    s.emplace_back(QStringLiteral("application_name"), QStringLiteral("valto"));
    Database1.open(s);
    Database1AfterConnect();
}

void TDataModule_Library::Database1AfterConnect() {
    // PostgreSQL roles carry no password of their own: the installation's role
    // password is checked by the database before the role is taken on.
    Database1.exec(QStringLiteral("SELECT valto.habilita_role_valto_user(:senha)"),
                   {{QStringLiteral("senha"), settings::text(QStringLiteral("role_password"))}});
    Database1.exec(QStringLiteral("SET ROLE valto_user"));
    Database1.exec(QStringLiteral("SELECT VALTO.SET_NLS_PARAMETERS()"));
    bool ok = false;
    double empresa = Database1.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok) empresa = 1;
    SetEmpresa(empresa);
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa) {
    Database1.exec(QStringLiteral("SELECT VALTO.PKG_VALTO__SET_EMPRESA(:empresa)"),
                   {{QStringLiteral("empresa"), codigoEmpresa}});
}

} // namespace valto::host
