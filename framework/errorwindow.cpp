/*
 * Turns an exception into a message the user can read, or into a list of accounting
 * inconsistencies when the message asks for one. Translate takes the raw text, tries the list
 * first if the text carries the marker, and otherwise gets a wording from the database and shows
 * the dialog. The raw text is kept beside the shown one so both can be copied for support. Because
 * the failure may have left the transaction aborted, it is rolled back before any further
 * statement. The list window reads its rows, shows them in a grid and prints them through a
 * report.
 */
#include "errorwindow.h"
#include "framework/registro_janelas.h"

#include "controls.h"
#include "core/routines.h"
#include "core/session.h"
#include "dbgrid.h"
#include "guard.h"
#include "platform/core/brformat.h"
#include "platform/db/refusals.h"
#include "platform/db/values.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

// These pointers turn null by themselves when the window they point to is deleted.
QPointer<TF_Erro> F_Erro;
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

QPixmap background(const QSize &size) {
    QPixmap p(size);
    QPainter painter(&p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xD8, 0xE4, 0xF0));
    painter.fillRect(p.rect(), g);
    painter.setPen(QColor(0x7F, 0x9D, 0xB9));
    // A one-pixel outline is drawn one pixel past the rectangle's width and height. For 460 by 220
    // the rectangle is cut to 459 by 219, so the right and bottom edges stay inside the pixmap.
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return p;
}

// An aborted transaction refuses every statement until it ends; nothing in it
// can be kept, so it is rolled back before the database is asked anything.
void endAbortedTransaction(db::Database &d) {
    // Only a transaction in the error state is ended; one that is open and still usable keeps its
    // work. The connection is tested first because the status is asked of its handle.
    if (d.connected() && PQtransactionStatus(d.handle()) == PQTRANS_INERROR) d.rollback();
}

} // namespace

// ---------------------------------------------------------------- TCF_Erro

TCF_Erro::TCF_Erro(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // Set before the background is made, since both the label's rectangle and the pixmap take the
    // dialog's size.
    setFixedSize(460, 220);

    // Created first so that it lies beneath the icon, text and button, which are later siblings.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(background(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 16, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(80, 16, 364, 150);
    QPalette clear = Memo1->palette();
    // Without a transparent base the text box would cover the gradient with its own background.
    clear.setColor(QPalette::Base, Qt::transparent);
    Memo1->setPalette(clear);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(364, 178, 80, 28);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // The action sits in a popup menu; adding it to the dialog as well lets Return close the
    // window while the menu is not open.
    addAction(Fechar1);
    // Replaces the text box's standard menu with the window's own, opened where the user clicked.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint &p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

// ---------------------------------------------------------------- TF_Erro

TF_Erro::TF_Erro(QWidget *parent) : TCF_Erro(parent) {
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
}

// Rethrows the exception to find its type. The handlers are tried from top to bottom, so a
// database refusal is matched first and can add its detail on a second line. The pointer must hold
// an exception; rethrowing a null one is undefined.
QString TF_Erro::messageOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const db::DbError &err) {
        // the detail names the key of a unique or foreign-key refusal
        return err.detail().isEmpty() ? err.message() : err.message() + QLatin1Char('\n') + err.detail();
    } catch (const Error &err) {
        return err.message();
    } catch (const std::exception &ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QString TF_Erro::MensagemUsuario(const QString &raw, const db::DbError *refusal) {
    db::Database *d = db::Database::defaultDatabase();
    try {
        if (d && d->connected()) {
            // The lookup below would itself be refused inside an aborted transaction.
            endAbortedTransaction(*d);
            // the installation's own wordings come first
            const QString wording = db::variantToString(
                d->scalar(QStringLiteral("select valto.pkg_erro__mensagem_erro(:mensagem) mensagem from dual"),
                          db::Params{{QStringLiteral("mensagem"), raw}}));
            // An empty answer, or the same text back, means the database has no wording of its
            // own, and the fallback below is used.
            if (!wording.isEmpty() && wording != raw) return wording;
        }
    } catch (...) {
        // the database could not word it: the refusal's own wording follows
    }
    // Reached with no connection, a failed lookup or no wording; the database pointer may be null
    // here.
    return refusal ? db::wordRefusal(*refusal, d) : raw;
}

void TF_Erro::Translate(std::exception_ptr e) {
    const QString raw = messageOf(e);
    // The list is tried only for this marker. When it was shown, the method ends without touching
    // the dialog or sMensagemTecnica; when there was nothing to show, the error appears as usual.
    if (raw.contains(QLatin1String("CTB_ONLINE")) && listaInconsistencias()) return;
    QString shown;
    try {
        std::rethrow_exception(e);
    } catch (const db::DbError &err) {
        // The database gets the message without its detail, while the technical text keeps both.
        // For message M with detail D, M is looked up and the technical text is M, a line break
        // and D.
        shown = MensagemUsuario(err.message(), &err);
    } catch (...) {
        shown = MensagemUsuario(raw);
    }
    sMensagemTecnica = raw;
    Memo1->setPlainText(shown);
    exec();
}

// Shows the accounting inconsistencies of the failed run; false when there
// was none to show (or they could not be read), so the error itself is shown.
bool TF_Erro::listaInconsistencias() {
    // Works in three steps: store the pending inconsistencies, show them if there are rows, then
    // clear them. Failures in either block are swallowed, because the caller already has an error
    // to show and only needs to know whether the list appeared.
    db::Database *d = db::Database::defaultDatabase();
    if (!d || !d->connected()) return false;
    bool shown = false;
    try {
        endAbortedTransaction(*d);
        d->exec(QStringLiteral("DO $$ BEGIN PERFORM valto_fis.pkg_inconsistencia_contabil__grava_inconsistencia(); END $$"));
        // If the constructor throws, for instance while it reads the company name, this pointer
        // stays null and the result is false.
        F_ProcessarContabilizacaoInconsistencia = new TF_ProcessarContabilizacaoInconsistencia(qApp->activeWindow());
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->close();
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->open();
        if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->isEmpty()) {
            F_ProcessarContabilizacaoInconsistencia->exec();
            // Set only after the window has been closed, so a failure before that still lets the
            // error itself be shown.
            shown = true;
        }
    } catch (...) {
    }
    // Runs after success, an empty list or a failure; deleting a null pointer does nothing.
    delete F_ProcessarContabilizacaoInconsistencia.data();
    try {
        // A failure in the first block may have aborted the transaction again, which would refuse
        // the cleanup.
        endAbortedTransaction(*d);
        // Both steps share one block, so they succeed or fail together. The rows go even when the
        // list was empty or could not be shown, so they do not turn up after a later error;
        // printing is possible only while the window is open.
        d->exec(QStringLiteral("DO $$ BEGIN PERFORM valto_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
                               " DELETE FROM valto_fis.inconsistencia_contabilizacao; END $$"));
    } catch (...) {
    }
    return shown;
}

void TF_Erro::SpeedButton1Click() { accept(); }

void TF_Erro::Copiarinformaestcnicas1Click() {
    // Five parts joined by line breaks: a heading, the text shown, an empty line, a second heading
    // and the raw message.
    QApplication::clipboard()->setText(QStringList{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(),
                                                   QString(), QStringLiteral("****** Mensagem Técnica ******"),
                                                   sMensagemTecnica}
                                           .join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- inconsistencies

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(800, 450);

    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // DESCRICAO is the error text cut to its first 250 characters for the grid; the report prints
    // the full DESCRICAO_ERRO instead. The query is only set up here and is opened by the caller.
    Q_Inconsistencia->sql() << QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO")
                            << QStringLiteral("FROM VALTO_FIS.INCONSISTENCIA_CONTABILIZACAO I")
                            << QStringLiteral("ORDER BY I.DATA, I.ESPECIE");
    const std::pair<const char *, const char *> labels[] = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},
                                                            {"CHAVE", "Chave"},            {"ESPECIE", "Espécie"},
                                                            {"DOCUMENTO", "Documento"},    {"DESCRICAO", "Descrição"}};
    for (const auto &[field, label] : labels)
        Q_Inconsistencia->fieldSetup(QString::fromLatin1(field)).displayLabel = QString::fromUtf8(label);

    auto *layout = new QVBoxLayout(ClientArea);
    Grid_Inconsistencia = new DbGrid(ClientArea);
    Grid_Inconsistencia->setObjectName(QStringLiteral("Grid_Inconsistencia"));
    Grid_Inconsistencia->setReadOnly(true);
    Grid_Inconsistencia->horizontalHeader()->setStretchLastSection(true);
    Grid_Inconsistencia->setDataset(Q_Inconsistencia);
    Label_Total = new QLabel(ClientArea);
    Label_Total->setObjectName(QStringLiteral("Label_Total"));
    layout->addWidget(Grid_Inconsistencia, 1);
    layout->addWidget(Label_Total);
    // A reset can bring different columns, so their visibility, order and the total are worked out
    // again each time.
    connect(Q_Inconsistencia, &db::Query::reset, this, [this] { mostraColunas(); });
    B_Imprime = addToolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this](bool) { B_ImprimeClick(); }));
    OrganizaToolBar(ToolBar1);
    FormCreate();
}

report::Report TF_ProcessarContabilizacaoInconsistencia::Relatorio() {
    using namespace report;
    Report r;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    // The report refers to the window's query rather than a copy, so it prints the rows the grid
    // holds.
    r.data = Q_Inconsistencia;
    // company and period as they are when the report runs
    const QString empresa = sEmpresaContabil, periodo = sPeriodoContabil;
    Band &h = r.pageHeader;
    h.height = 24;
    h.add(text({0, 0, 190, 7}, r.title)).size(12).setBold();
    h.add(text({0, 8, 18, 5}, QStringLiteral("Empresa:"))).setBold();
    h.add(text({18, 8, 120, 5}, empresa));
    h.add(text({0, 13, 18, 5}, QStringLiteral("Período:"))).setBold();
    h.add(text({18, 13, 120, 5}, periodo));
    // Each column starts where the previous one ends: 0+16=16, 16+20=36, 36+24=60, 60+24=84,
    // 84+26=110, and 110+80=190 is the width of the rules. The detail band repeats these numbers,
    // so a change here must be made there too.
    const struct { double x, w; const char *caption; } cols[] = {
        {0, 16, "Empresa"}, {16, 20, "Data"}, {36, 24, "Chave"}, {60, 24, "Espécie"}, {84, 26, "Documento"},
        {110, 80, "Descrição"}};
    for (const auto &c : cols) h.add(text({c.x, 19, c.w, 5}, QString::fromUtf8(c.caption))).setBold();
    // The captions start at 19 and are 5 high, so this rule sits right at the band's lower edge,
    // 24.
    h.add(hline(0, 190, 24));
    Band &d = r.detail;
    d.height = 5;
    d.add(field({0, 0, 16, 5}, QStringLiteral("CODIGO_EMPRESA"))).integer();
    d.add(field({16, 0, 20, 5}, QStringLiteral("DATA"))).date();
    d.add(field({36, 0, 24, 5}, QStringLiteral("CHAVE")));
    d.add(field({60, 0, 24, 5}, QStringLiteral("ESPECIE")));
    d.add(field({84, 0, 26, 5}, QStringLiteral("DOCUMENTO")));
    d.add(memo({110, 0, 80, 5}, QStringLiteral("DESCRICAO_ERRO")));
    Band &f = r.pageFooter;
    f.height = 8;
    f.add(hline(0, 190, 1));
    f.add(text({0, 2, 60, 5}, QStringLiteral("Valto")));
    f.add(text({70, 2, 60, 5}, QStringLiteral("Emissão: {date}")));
    f.add(text({150, 2, 40, 5}, QStringLiteral("Pag.: {page}"))).right();
    return r;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    report::Report r = Relatorio();
    // The layout is made before the print dialog opens, so the printer picked there does not
    // change it. Cancelling prints nothing.
    const report::Document doc = r.layout();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    doc.print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    // If the company code is not a number the conversion gives 0, and the name is looked up for 0.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // Read once and used for both ends, so the period covers one day even if the date changes
    // meanwhile.
    const QString hoje = br::formatDate(DataHoraServidor().date());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::mostraColunas() {
    static const QStringList shown{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"),
                                   QStringLiteral("CHAVE"),          QStringLiteral("ESPECIE"),
                                   QStringLiteral("DOCUMENTO"),      QStringLiteral("DESCRICAO")};
    // Field names are compared in upper case because the dataset may give them in another case.
    // Columns outside the list stay in the grid but hidden.
    for (int c = 0; c < Grid_Inconsistencia->model()->columnCount(); ++c)
        Grid_Inconsistencia->setColumnHidden(c, !shown.contains(Grid_Inconsistencia->columnField(c).fieldName().toUpper()));
    // columns in the order the list shows them
    QHeaderView *h = Grid_Inconsistencia->horizontalHeader();
    // Positions are filled from the left, and the visual index is read anew because each move
    // shifts the others. From X, DATA, CODIGO_EMPRESA, the first pass gives CODIGO_EMPRESA, X,
    // DATA and the second CODIGO_EMPRESA, DATA, X. A column the query lacks is skipped.
    for (int i = 0; i < shown.size(); ++i) {
        const int logical = Grid_Inconsistencia->columnOfField(shown[i]);
        if (logical >= 0) h->moveSection(h->visualIndex(logical), i);
    }
    // A reset may also come from closing the query, and then the total shows 0.
    Label_Total->setText(QStringLiteral("Total: ") +
                         QString::number(Q_Inconsistencia->active() ? Q_Inconsistencia->recordCount() : 0));
}

VALTO_REGISTRA_JANELA(TF_Erro);
VALTO_REGISTRA_JANELA(TF_ProcessarContabilizacaoInconsistencia);

} // namespace valto::ui
