// The stand-in host: connects with the standard libpq settings, hands the
// connection over to the module and offers its three windows.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>
#include <libpq-fe.h>

namespace {

using DBSyncFn = void (*)(void *, PGconn *, void *);
using WindowFn = void (*)(void *, bool);
using ExitFn = void (*)();

// Runs one statement with text parameters. The null type and length arrays leave the parameter
// types to the server and the values as null-terminated strings. A command without rows and a
// select both count as success. On failure the message is shown before PQclear, because its text
// belongs to the result.
bool exec(PGconn *c, const char *sql, int n = 0, const char *const *values = nullptr) {
    PGresult *r = PQexecParams(c, sql, n, nullptr, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) QMessageBox::critical(nullptr, QStringLiteral("ERP"), QString::fromUtf8(PQresultErrorMessage(r)));
    PQclear(r);
    return ok;
}

// Writes the session rows in array order, numbered from 1, then sets the company. With language 1
// and company 2 the first two rows are ("*BDE*LANGUAGE", 1, "1") and ("*BDE*DEFAULT COMPANY", 2,
// "2").
void writeHandOver(PGconn *c, int language, int company) {
    const QByteArray lang = QByteArray::number(language), comp = QByteArray::number(company);
    const char *pass = PQpass(c);
    const std::pair<const char *, QByteArray> rows[] = {
        {"*BDE*LANGUAGE", lang},
        {"*BDE*DEFAULT COMPANY", comp},
        {"*BDE*SERVER NAME", QByteArray(PQdb(c))},
        {"*BDE*USER NAME", QByteArray(PQuser(c))},
        {"*BDE*PASSWORD", QByteArray(pass ? pass : "")},
    };
    int n = 0;
    for (const auto &[name, value] : rows) {
        // The number needs a named variable: v holds only pointers, which must stay valid until
        // exec returns.
        const QByteArray order = QByteArray::number(++n);
        const char *v[] = {name, order.constData(), value.constData()};
        exec(c, "insert into valto.valto_session (name, n_value, c_value) values ($1, $2, $3)", 3, v);
    }
    const char *v[] = {comp.constData()};
    exec(c, "select valto.pkg_valto__set_empresa($1)", 1, v);
}

} // namespace

// The host owns the connection throughout: each early return closes it, and the normal path closes
// it last.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ERP"));
    // the host's own messages before the module is loaded use Qt's Portuguese
    QTranslator qtPortugues;
    if (qtPortugues.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtPortugues);

    PGconn *conn = PQconnectdb("");
    // A failed attempt still returns a connection object, which holds the error text and has to be
    // released with PQfinish.
    if (PQstatus(conn) != CONNECTION_OK) {
        QMessageBox::critical(nullptr, QStringLiteral("ERP"),
                              QStringLiteral("Não foi possível conectar ao banco de dados:\n") +
                                  QString::fromUtf8(PQerrorMessage(conn)));
        PQfinish(conn);
        return 1;
    }

    // VALTO_MODULE replaces the default path, which is taken from the executable's directory and
    // not from the working directory.
    QString modulePath = qEnvironmentVariable("VALTO_MODULE");
    if (modulePath.isEmpty())
        modulePath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/libvalto_compra_gado.so"));
    QLibrary module(modulePath);
    if (!module.load()) {
        QMessageBox::critical(nullptr, QStringLiteral("ERP"), module.errorString());
        PQfinish(conn);
        return 1;
    }
    // resolve finds functions by name only, so the casts are unchecked: the aliases above must
    // match the module's exported signatures.
    auto dbSync = reinterpret_cast<DBSyncFn>(module.resolve("DBSync"));
    auto ordem = reinterpret_cast<WindowFn>(module.resolve("Ex_F_OrdemCompra"));
    auto fazenda = reinterpret_cast<WindowFn>(module.resolve("Ex_F_PropriedadeRural"));
    auto escala = reinterpret_cast<WindowFn>(module.resolve("Ex_F_AlteraEscalaAbate"));
    auto libExit = reinterpret_cast<ExitFn>(module.resolve("LibExit"));
    // All five entry points are required before anything is written to the session table.
    if (!dbSync || !ordem || !fazenda || !escala || !libExit) {
        QMessageBox::critical(nullptr, QStringLiteral("ERP"), QStringLiteral("Módulo incompleto: ") + modulePath);
        PQfinish(conn);
        return 1;
    }

    // The flags tell an unset or non-numeric variable from a real number: "abc" falls back to 1,
    // while "0" is kept as 0.
    bool okLang = false, okComp = false;
    int language = qEnvironmentVariable("VALTO_LANGUAGE").toInt(&okLang);
    int company = qEnvironmentVariable("VALTO_COMPANY").toInt(&okComp);
    writeHandOver(conn, okLang ? language : 1, okComp ? company : 1);
    try {
        dbSync(nullptr, conn, nullptr);
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("ERP"), QString::fromUtf8(e.what()));
        PQfinish(conn);
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("ERP - Compra de Gado"));
    // The widgets are created without a parent. The layout hands them to the window, which deletes
    // them, so they must come from the heap.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Conectado a %1 como %2").arg(QString::fromUtf8(PQdb(conn)),
                                                                               QString::fromUtf8(PQuser(conn)))));
    auto *modal = new QCheckBox(QStringLiteral("Abrir modal"));
    modal->setChecked(true);
    layout->addWidget(modal);
    // fn and modal are captured by value because this call has ended by the time of a click. The
    // checkbox is read at the click, so a change applies to the next window opened. Exceptions are
    // caught here since they must not pass through Qt's event loop.
    auto add = [&](const QString &caption, WindowFn fn) {
        auto *b = new QPushButton(caption);
        QObject::connect(b, &QPushButton::clicked, [fn, modal] {
            try {
                fn(nullptr, modal->isChecked());
            } catch (const std::exception &e) {
                QMessageBox::critical(nullptr, QStringLiteral("ERP"), QString::fromUtf8(e.what()));
            }
        });
        layout->addWidget(b);
    };
    add(QStringLiteral("Ordens de Compra de Gado"), ordem);
    add(QStringLiteral("Propriedades Rurais"), fazenda);
    add(QStringLiteral("Alteração da Escala de Abate"), escala);
    window.show();
    int rc = app.exec();
    // The module shuts down while the connection it was given is still open.
    libExit();
    PQfinish(conn);
    return rc;
}
