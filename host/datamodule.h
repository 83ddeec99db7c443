#pragma once
// The module's data module: the shared database object "Data_Base" and the
// connection steps that belong to it.

#include "platform/db/database.h"

#include <QObject>

namespace valto::host {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    TDataModule_Library();
    ~TDataModule_Library() override;

    db::Database Database1{QStringLiteral("Data_Base")};

    // Loads the grid texts from "traducaodevexpress.ini" next to the host.
    void DataModuleCreate();
    // Connects Database1 with its own parameters (never on the DBSync road),
    // then runs the after-connect steps.
    void ConnectOwn();
    void Database1AfterConnect();
    void SetEmpresa(double codigoEmpresa);
};

extern TDataModule_Library *DataModule_Library;

} // namespace valto::host
