#pragma once
// The error window: every exception that escapes a handler of a module window
// ends here, is worded for the user by the database and shown with the raw
// message kept for support. Accounting inconsistencies ("CTB_ONLINE") open
// their list instead.

#include "baseforms.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QDialog>
#include <QPointer>
#include <exception>

class QLabel;
class QToolButton;
class QPlainTextEdit;

namespace valto::ui {

class DbGrid;

class TCF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Erro(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;
};

class TF_Erro : public TCF_Erro {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The raw message of the last exception shown.
    QString sMensagemTecnica;

    void Translate(std::exception_ptr e);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The text the user sees for a raw message: the installation's wording
    // from the database, else the refusal's own wording (never the server's
    // English), else the message as it stands.
    static QString MensagemUsuario(const QString &raw, const db::DbError *refusal = nullptr);
    // The same for an exception, as this window shows it; every dialog that
    // words a failure itself goes through here.
    static QString MensagemUsuario(std::exception_ptr e);
    static QString messageOf(std::exception_ptr e);

private:
    bool listaInconsistencias();
};

extern QPointer<TF_Erro> F_Erro;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    db::Query *Q_Inconsistencia;
    DbGrid *Grid_Inconsistencia;
    QLabel *Label_Total;
    QToolButton *B_Imprime;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // The printed list of the same rows ("Relação Inconsistências Contabilização").
    report::Report Relatorio();
    void B_ImprimeClick();

private:
    void FormCreate();
    void mostraColunas();
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

} // namespace valto::ui
