/*
 * Shows one lot of the slaughter schedule and moves corrals in and out of it. The lot's fields are
 * bound straight to the MainTable of the schedule window, so both windows share one record and its
 * edit state. Leaving the order, destination or date field fills in the fields that depend on it,
 * and the two arrow buttons allocate or release the selected corral. AtivaQuery reloads both
 * corral grids and the totals after such changes. A lot must be saved before a corral can be
 * attached to it, which is why allocation goes through gravaEEdita first.
 */
#include "altera_escala_abate_detalhe.h"
#include "framework/registro_janelas.h"

#include "altera_escala_abate.h"
#include "framework/controls.h"
#include "framework/core/session.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/values.h"
#include "purchase_orders/core/pesquisas_partes.h"

#include <QBrush>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Both corral queries share this setup, so the two grids show the same columns. The hidden fields
// stay in the result because the code still reads some of them, such as ID_LOTE_ABATE_CURRAL for
// the selection and SITUACAO for the row colour.
void configuraCurrais(db::Query *q) {
    for (const char *c : {"ID_LOTE_ABATE_CURRAL", "CURRAL_RASTREADO", "ID_LOTE_ABATE", "ID_ITEM_RECEBIMENTO_GADO",
                          "PECUARISTA_RECEBIMENTO", "ID_PROPRIEDADE_RURAL", "SITUACAO", "RASTREADO",
                          "ID_ORDEM_COMPRA_GADO", "DATA_FECHAMENTO", "SEXO"})
        q->fieldSetup(QString::fromLatin1(c)).visible = false;
    q->fieldSetup(QStringLiteral("Número Curral")).displayLabel = QStringLiteral("Local");
    // Overrides the hiding done in the loop above: this column ends up visible, under its own
    // caption.
    q->fieldSetup(QStringLiteral("CURRAL_RASTREADO")).visible = true;
    q->fieldSetup(QStringLiteral("CURRAL_RASTREADO")).displayLabel = QStringLiteral("Rastreado");
}

// A corral of situation "R" is drawn red.
void pintaCurrais(DbGrid *g, db::Query *q) {
    // The lambda keeps both raw pointers and runs on each paint, so the grid and the query must
    // live as long as each other. Both belong to the window.
    g->datasetModel()->rowStyle = [g, q](int row, int role) -> QVariant {
        if (role != Qt::ForegroundRole) return {};
        // The current row of the focused grid keeps white text even in situation "R"; red returns
        // when the focus moves away.
        if (row == q->recNo() && g->hasFocus()) return QBrush(Qt::white);
        // The column is looked up by name on each call. A negative index means the result has no
        // such field, and the row then keeps its default colour.
        const int f = q->fieldIndex(QStringLiteral("SITUACAO"));
        return f >= 0 && q->valueAt(row, f).toString() == QLatin1String("R") ? QVariant(QBrush(Qt::red)) : QVariant();
    };
}

} // namespace

// Builds the controls and gives the three queries their SQL without opening them: their parameters
// depend on the lot and the chosen company, which AtivaQuery supplies. Binding to the lot's fields
// is left to the derived constructor, which knows the schedule window.
TCF_AlteraEscalaAbateDetalhe::TCF_AlteraEscalaAbateDetalhe(QWidget *parent) : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_AlteraEscalaAbateDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes da Escala de Abate"));
    auto *lay = new QVBoxLayout(ClientArea);
    auto *campos = new QGridLayout;
    auto rotulo = [this](const char *t) { return new QLabel(QString::fromUtf8(t), ClientArea); };
    DBText4 = new DBEdit(ClientArea);
    DBText4->setObjectName(QStringLiteral("DBText4"));
    // The sequence can't be typed; it changes through code, as in dataSaida.
    DBText4->setReadOnly(true);
    DBText4->setFocusPolicy(Qt::NoFocus);
    DBEdit1 = new DBEdit(ClientArea);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    SpeedButton2 = new QToolButton(ClientArea);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("Pesquisar (F3)"));
    edtDataAbate = new DBDateEdit(ClientArea);
    edtDataAbate->setObjectName(QStringLiteral("edtDataAbate"));
    edtNumeroLote = new DBEdit(ClientArea);
    edtNumeroLote->setObjectName(QStringLiteral("edtNumeroLote"));
    DBCheckBox1 = new DBCheckBox(QStringLiteral("Rastreado"), ClientArea);
    DBCheckBox2 = new DBCheckBox(QStringLiteral("Abate Emergência"), ClientArea);
    AdrockDBDateTimeEdit1 = new DBDateEdit(ClientArea);
    AdrockDBDateTimeEdit2 = new DBDateEdit(ClientArea);
    DBEdit2 = new DBEdit(ClientArea);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    b_destino_abate = new QToolButton(ClientArea);
    b_destino_abate->setObjectName(QStringLiteral("b_destino_abate"));
    b_destino_abate->setText(QStringLiteral("..."));
    b_destino_abate->setToolTip(QStringLiteral("Pesquisar (F3)"));
    DBText6 = new QLabel(ClientArea);
    DBMemo1 = new DBMemo(ClientArea);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(60);
    campos->addWidget(rotulo("Sequência"), 0, 0);
    campos->addWidget(DBText4, 0, 1);
    campos->addWidget(rotulo("Ordem de Compra"), 0, 2);
    campos->addWidget(DBEdit1, 0, 3);
    campos->addWidget(SpeedButton2, 0, 4);
    campos->addWidget(rotulo("Date Abate"), 0, 5);
    campos->addWidget(edtDataAbate, 0, 6);
    campos->addWidget(rotulo("Lote"), 0, 7);
    campos->addWidget(edtNumeroLote, 0, 8);
    campos->addWidget(DBCheckBox1, 1, 0, 1, 2);
    campos->addWidget(DBCheckBox2, 1, 2, 1, 2);
    campos->addWidget(rotulo("Período Abate"), 1, 4);
    campos->addWidget(AdrockDBDateTimeEdit1, 1, 5, 1, 2);
    campos->addWidget(AdrockDBDateTimeEdit2, 1, 7, 1, 2);
    campos->addWidget(rotulo("Procedência"), 2, 0);
    campos->addWidget(DBEdit2, 2, 1);
    campos->addWidget(b_destino_abate, 2, 2);
    campos->addWidget(DBText6, 2, 3, 1, 6);
    campos->addWidget(rotulo("Observações"), 3, 0);
    campos->addWidget(DBMemo1, 3, 1, 1, 8);
    lay->addLayout(campos);

    auto *currais = new QHBoxLayout;
    auto *gDisp = new QGroupBox(QStringLiteral("Disponíveis"), ClientArea);
    auto *gAloc = new QGroupBox(QStringLiteral("Alocados para Abate"), ClientArea);
    grdDisponiveis = new DbGrid(gDisp);
    grdDisponiveis->setReadOnly(true);
    grdAlocados = new DbGrid(gAloc);
    grdAlocados->setReadOnly(true);
    (new QVBoxLayout(gDisp))->addWidget(grdDisponiveis);
    (new QVBoxLayout(gAloc))->addWidget(grdAlocados);
    auto *botoes = new QVBoxLayout;
    SpeedButton1 = new QToolButton(ClientArea);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral(">"));
    SpeedButton3 = new QToolButton(ClientArea);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("<"));
    botoes->addStretch(1);
    botoes->addWidget(SpeedButton1);
    botoes->addWidget(SpeedButton3);
    botoes->addStretch(1);
    currais->addWidget(gDisp, 1);
    currais->addLayout(botoes);
    currais->addWidget(gAloc, 1);
    lay->addLayout(currais, 1);
    auto *tot = new QHBoxLayout;
    lblMachos = new QLabel(ClientArea);
    lblFemeas = new QLabel(ClientArea);
    lblTotal = new QLabel(ClientArea);
    tot->addWidget(rotulo("Machos"));
    tot->addWidget(lblMachos);
    tot->addWidget(rotulo("Fêmeas"));
    tot->addWidget(lblFemeas);
    tot->addWidget(rotulo("Total de Gado"));
    tot->addWidget(lblTotal);
    tot->addStretch(1);
    lay->addLayout(tot);

    Q_CurralDisponivel = new db::Query(&sessionDatabase(), this);
    Q_CurralDisponivel->setSql(escala::sqlCurraisDisponiveis());
    Q_CurralAlocado = new db::Query(&sessionDatabase(), this);
    Q_CurralAlocado->setSql(escala::sqlCurraisAlocados());
    Q_Total = new db::Query(&sessionDatabase(), this);
    Q_Total->setSql(escala::sqlTotalLote());
    configuraCurrais(Q_CurralDisponivel);
    configuraCurrais(Q_CurralAlocado);
    grdDisponiveis->setDataset(Q_CurralDisponivel);
    grdAlocados->setDataset(Q_CurralAlocado);
    pintaCurrais(grdDisponiveis, Q_CurralDisponivel);
    pintaCurrais(grdAlocados, Q_CurralAlocado);
    resize(1100, 640);
}

// Takes the schedule window as parent and keeps a pointer to it, since the record, the chosen
// company and line, and the sequence numbers all come from there. MainTable must therefore exist
// before this window is built.
TF_AlteraEscalaAbateDetalhe::TF_AlteraEscalaAbateDetalhe(TF_AlteraEscalaAbate *escala)
    : TCF_AlteraEscalaAbateDetalhe(escala), escala_(escala) {
    db::Query *m = escala->MainTable;
    DBText4->bind(m, QStringLiteral("SEQUENCIA"));
    DBEdit1->bind(m, QStringLiteral("ID_ORDEM_COMPRA_GADO"));
    edtDataAbate->bind(m, QStringLiteral("DATA"));
    edtNumeroLote->bind(m, QStringLiteral("NUMERO_LOTE"));
    DBMemo1->bind(m, QStringLiteral("OBSERVACOES"));
    DBCheckBox1->bind(m, QStringLiteral("RASTREADO"));
    DBCheckBox2->bind(m, QStringLiteral("EMERGENCIA"));
    AdrockDBDateTimeEdit1->bind(m, QStringLiteral("DATA_INICIO"));
    AdrockDBDateTimeEdit2->bind(m, QStringLiteral("DATA_FIM"));
    DBEdit2->bind(m, QStringLiteral("SIGLA"));
    DBEdit1->OnExit = [this](QWidget *) { ordemSaida(); };
    // The lot number shares the order's handler because that handler proposes a number when the
    // field is left empty.
    edtNumeroLote->OnExit = [this](QWidget *) { ordemSaida(); };
    DBEdit2->OnExit = [this](QWidget *) { destinoSaida(); };
    edtDataAbate->OnExit = [this](QWidget *) { dataSaida(); };
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton1Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton3Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton2Click(); }));
    connect(b_destino_abate, &QToolButton::clicked, this, guarded([this](auto &&...) { b_destino_abateClick(); }));
    aoTeclarF3(DBEdit1, SpeedButton2);
    aoTeclarF3(edtNumeroLote, SpeedButton2);
    aoTeclarF3(DBEdit2, b_destino_abate);
}

// Reads a field of the current lot. A field absent from MainTable gives an empty QVariant, so
// callers can treat it like a null one.
QVariant TF_AlteraEscalaAbateDetalhe::campo(const char *nome) const {
    db::Field f = escala_->MainTable->findField(QString::fromLatin1(nome));
    return f.isValid() ? f.value() : QVariant();
}

void TF_AlteraEscalaAbateDetalhe::define(const char *nome, const QVariant &v) {
    escala_->MainTable->fieldByName(QString::fromLatin1(nome)).setValue(v);
}

// Returns true when the lot is already released for invoicing, that is, when the caller must stop;
// the message has then been shown. FormShow uses the result to lock fields, and the arrow buttons
// use it to abort.
bool TF_AlteraEscalaAbateDetalhe::validaLoteLiberadoFaturamento(const QVariant &idLote) {
    if (!escala::loteLiberadoFaturamento(sessionDatabase(), idLote)) return false;
    messageBox(escala::kMsgLiberadoFaturamento, QStringLiteral("Atenção"), Icon::Warning, Ok);
    return true;
}

// Each query is closed, given its parameters and reopened, so the grids follow the lot as it is
// now. The available corrals depend on the company and purchase order, while the allocated ones
// and the totals depend on the lot's id. Changing the order therefore affects only the first grid.
void TF_AlteraEscalaAbateDetalhe::AtivaQuery() {
    const escala::Selecao s = escala_->selecao();
    Q_CurralDisponivel->close();
    Q_CurralDisponivel->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(s.empresa);
    Q_CurralDisponivel->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(campo("ID_ORDEM_COMPRA_GADO"));
    Q_CurralDisponivel->open();
    for (db::Query *q : {Q_CurralAlocado, Q_Total}) {
        q->close();
        q->paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(campo("ID_LOTE_ABATE"));
        q->open();
    }
    lblMachos->setText(db::variantToString(Q_Total->fieldByName(QStringLiteral("TOTAL_BOI")).value()));
    lblFemeas->setText(db::variantToString(Q_Total->fieldByName(QStringLiteral("TOTAL_VACA")).value()));
    lblTotal->setText(db::variantToString(Q_Total->fieldByName(QStringLiteral("TOTAL_GERAL")).value()));
    // An empty grid leaves nothing to move, so its arrow is switched off. Each reload decides this
    // again.
    SpeedButton1->setEnabled(!Q_CurralDisponivel->isEmpty());
    SpeedButton3->setEnabled(!Q_CurralAlocado->isEmpty());
}

// The locks are applied in layers, and the order matters: first those of an existing lot, then
// those of a lot released for invoicing, and last those of a closed settlement or a weighed lot.
// The grids are loaded before the locks.
void TF_AlteraEscalaAbateDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    db::Query *m = escala_->MainTable;
    const bool editando = m->state() == db::DataSetState::Edit;
    // An existing lot keeps its purchase order, because its corrals were chosen from that order.
    // Only a new lot may pick one.
    if (editando) {
        DBEdit1->setReadOnly(true);
        SpeedButton2->setEnabled(false);
    }
    // the company's name for its corrals titles both grids, before they open
    const QString local = escala::localRecebimentoAnimais(sessionDatabase(), escala_->selecao().empresa);
    if (!local.isEmpty())
        for (db::Query *q : {Q_CurralDisponivel, Q_CurralAlocado})
            q->fieldSetup(QStringLiteral("Número Curral")).displayLabel = local;
    AtivaQuery();
    atualizaObservacoesLote();
    if (validaLoteLiberadoFaturamento(campo("ID_LOTE_ABATE"))) {
        for (QWidget *w : {static_cast<QWidget *>(DBCheckBox1), static_cast<QWidget *>(DBEdit2),
                           static_cast<QWidget *>(b_destino_abate), static_cast<QWidget *>(SpeedButton2)})
            w->setEnabled(false);
        DBEdit1->setReadOnly(true);
    }
    old_rastreado = campo("RASTREADO");
    // A closed settlement of the purchase order locks the whole client area and both popup menus,
    // whatever state the lot itself is in.
    if (escala::acertoEncerrado(sessionDatabase(), campo("ID_ORDEM_COMPRA_GADO"))) {
        HabilitaControles(ClientArea, false);
        for (QAction *a : PopupMenu1->actions()) a->setEnabled(false);
        for (QAction *a : PopupMenu2->actions()) a->setEnabled(false);
    } else {
        // Weighing swaps what can be edited. Before it, the date and lot number are open and the
        // slaughter period is closed; after it, the period is open and the other two are closed.
        const bool pesado = escala::lotePesado(sessionDatabase(), campo("ID_LOTE_ABATE"));
        AdrockDBDateTimeEdit1->setEnabled(pesado);
        AdrockDBDateTimeEdit2->setEnabled(pesado);
        edtDataAbate->setEnabled(!pesado);
        edtNumeroLote->setEnabled(!pesado);
    }
    // Starting value for dataSaida, which compares texts in this same format to tell whether the
    // date changed.
    old_data = edtDataAbate->date().toString(QStringLiteral("dd/MM/yyyy"));
}

void TF_AlteraEscalaAbateDetalhe::B_NovoClick() {
    TF_DetailGrid5::B_NovoClick();
    // The base class may return without starting an insert, and the fields must then keep the
    // locks of the lot still shown.
    if (escala_->MainTable->state() != db::DataSetState::Insert) return;
    // the lot shown before was an existing one, which kept these closed
    DBEdit1->setReadOnly(false);
    SpeedButton2->setEnabled(true);
    DBMemo1->setEnabled(true);
    edtDataAbate->setEnabled(true);
    // FormShow did this for the first lot only; a lot started from the open window needs its own
    // call.
    atualizaObservacoesLote();
}

// Gives the corral on the grid's current row, or nothing when the query is closed or empty. Only
// the id comes from the grid; the corral itself is read again from the database, so the checks
// don't rely on values loaded earlier.
std::optional<escala::Curral> TF_AlteraEscalaAbateDetalhe::selecionado(db::Query &q) {
    if (!q.active() || q.isEmpty()) return std::nullopt;
    return escala::leCurral(sessionDatabase(), q.fieldByName(QStringLiteral("ID_LOTE_ABATE_CURRAL")).asInteger());
}

// Runs on leaving the order or lot number field, and directly after an order search. It reloads
// the corrals, copies the order's defaults into the lot and, for companies with manual lot
// numbers, proposes a number. Without an order, or outside editing, it does nothing.
void TF_AlteraEscalaAbateDetalhe::ordemSaida() {
    db::Query *m = escala_->MainTable;
    if (db::isNullValue(campo("ID_ORDEM_COMPRA_GADO")) || !m->editing()) return;
    AtivaQuery();
    // A new lot whose order has no available corral is dropped. The cancel puts MainTable back on
    // an existing record, so the grids are reloaded for that one, and editing resumes if there is
    // a record at all.
    if (m->state() == db::DataSetState::Insert && Q_CurralDisponivel->isEmpty()) {
        messageBox(escala::kMsgSemCurral, QStringLiteral("Atenção"), Icon::Warning, Ok);
        m->cancel();
        AtivaQuery();
        if (!m->isEmpty()) m->edit();
        return;
    }
    // The inner join returns no row for an order without a destination, in which case none of
    // these six fields is touched, not even the tracking flag or the line.
    db::Result r = sessionDatabase().exec(
        QStringLiteral("/*PRG#3282*/ SELECT D.SIGLA, D.DESCRICAO, D.ID_DESTINO_ABATE, O.RASTREADO, O.ID_LINHA_PRODUCAO,"
                       " O.PESO_MORTO\n"
                       "  FROM VALTO_PEC.ORDEM_COMPRA_GADO O JOIN VALTO_PEC.DESTINO_ABATE D"
                       " ON D.ID_DESTINO_ABATE = O.ID_DESTINO_ABATE\n"
                       " WHERE O.ID_ORDEM_COMPRA_GADO = :ID::numeric"),
        {{QStringLiteral("ID"), campo("ID_ORDEM_COMPRA_GADO")}});
    if (r.rowCount() > 0) {
        define("SIGLA", r.value(0, 0));
        define("DESCRICAO_DESTINO_ABATE", r.value(0, 1));
        define("ID_DESTINO_ABATE", r.value(0, 2));
        define("RASTREADO", r.value(0, 3));
        define("ID_LINHA_PRODUCAO", r.value(0, 4));
        define("PESO_MORTO", r.value(0, 5));
    }
    const bool manual = db::variantToString(sessionDatabase().scalar(
                            QStringLiteral("SELECT TIPO_LOTE_ABATE FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :C"),
                            {{QStringLiteral("C"), escala_->selecao().empresa}})) == QLatin1String("M");
    // A number already typed is kept. The proposal needs a corral, so it is skipped when none is
    // available, and a result of 0 is stored as null rather than as lot 0.
    if (manual && db::isNullValue(campo("NUMERO_LOTE"))) {
        if (auto c = selecionado(*Q_CurralDisponivel)) {
            const escala::ConfigAlocacao cfg = escala::leConfigAlocacao(sessionDatabase(), escala_->selecao().empresa);
            const qlonglong n = escala::numeroLoteProposto(sessionDatabase(), cfg, campo("ID_ORDEM_COMPRA_GADO"), *c,
                                                           campo("NUMERO_LOTE"), campo("ID_LOTE_ABATE"),
                                                           campo("DATA").toDate());
            define("NUMERO_LOTE", n != 0 ? QVariant(n) : QVariant());
        }
    }
}

// Turns the typed abbreviation into the destination's id and description. A blank one clears all
// three fields together, so no id is left behind without its abbreviation.
void TF_AlteraEscalaAbateDetalhe::destinoSaida() {
    const QString sigla = db::variantToString(campo("SIGLA")).trimmed();
    if (sigla.isEmpty()) {
        define("ID_DESTINO_ABATE", QVariant());
        define("SIGLA", QVariant());
        define("DESCRICAO_DESTINO_ABATE", QVariant());
        return;
    }
    // Only destinations of type 'P' are accepted, and one with a null ATIVO counts as active.
    db::Result r = sessionDatabase().exec(
        QStringLiteral("/*PRG#3282*/ SELECT DESCRICAO, ID_DESTINO_ABATE FROM VALTO_PEC.DESTINO_ABATE\n"
                       " WHERE SIGLA = :SIGLA AND TIPO_DESTINO = 'P' AND coalesce(ATIVO, 1) = 1"),
        {{QStringLiteral("SIGLA"), sigla}});
    if (r.rowCount() == 0) {
        define("DESCRICAO_DESTINO_ABATE", QVariant());
        warning(QStringLiteral("Sigla não cadastrada ou inativa!"));
        // The focus goes back to the field for another try. SIGLA is emptied as well, so leaving
        // the field blank next time takes the clearing branch above.
        DBEdit2->setFocus();
        define("SIGLA", QVariant());
        return;
    }
    define("DESCRICAO_DESTINO_ABATE", r.value(0, 0));
    define("ID_DESTINO_ABATE", r.value(0, 1));
    // This label isn't bound to MainTable, so its text has to be set by hand.
    DBText6->setText(db::variantToString(r.value(0, 0)));
}

// An existing lot moved to another date goes to the end of that day: if the last sequence there is
// 7 it becomes 8, and on an empty day it becomes 1. A lot still being inserted keeps its sequence
// here.
void TF_AlteraEscalaAbateDetalhe::dataSaida() {
    const QString texto = edtDataAbate->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (escala_->MainTable->state() == db::DataSetState::Edit && texto != old_data) {
        const qlonglong ultima = escala_->PegaSequencia(edtDataAbate->date());
        define("SEQUENCIA", ultima + 1);
    }
    // Remembered on each exit, so leaving the field again without a change doesn't renumber the
    // lot a second time.
    old_data = texto;
}

void TF_AlteraEscalaAbateDetalhe::SpeedButton2Click() {
    db::Query *m = escala_->MainTable;
    // The read-only test is needed besides the button's own state: after a corral is allocated,
    // SpeedButton1Click makes DBEdit1 read-only but leaves this button enabled.
    if (!SpeedButton2->isEnabled() || DBEdit1->isReadOnly() || !DBEdit1->isEnabled()) return;
    DBEdit1->setFocus();
    const escala::Selecao s = escala_->selecao();
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant v = pesquisa.Open(escala::sqlPesquisaOrdem(),
                                     {{QStringLiteral("CODIGO_EMPRESA"), s.empresa},
                                      {QStringLiteral("ID_LINHA_PRODUCAO"), s.linha}},
                                     1, 2, 3, pgWordSearch);
    if (db::isNullValue(v)) return;
    // Editing must start before the order is set, as ordemSaida returns at once when the table
    // isn't being edited.
    if (!m->editing()) m->edit();
    define("ID_ORDEM_COMPRA_GADO", v);
    // Called directly, so that the order's data and corrals arrive without waiting for the focus
    // to leave the field.
    ordemSaida();
}

void TF_AlteraEscalaAbateDetalhe::b_destino_abateClick() {
    db::Query *m = escala_->MainTable;
    DBEdit2->setFocus();
    const ordens::Pesquisa p = ordens::pesquisaDestinoAbate();
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant v = pesquisa.Open(p.sql, p.resultado, p.campoPadrao, p.operadorPadrao, pgWordSearch);
    if (db::isNullValue(v)) return;
    if (!m->editing()) m->edit();
    // The search yields the abbreviation, not the id. Passing it through destinoSaida applies the
    // same lookup and filter as typing it.
    define("SIGLA", db::variantToString(v));
    destinoSaida();
}

// Fills the observations from the order's corrals only while the lot is being edited and has none,
// so text entered by the user is never replaced. A blank result leaves the field null.
void TF_AlteraEscalaAbateDetalhe::atualizaObservacoesLote() {
    db::Query *m = escala_->MainTable;
    if (!m->editing() || !db::isNullValue(campo("OBSERVACOES"))) return;
    const QString obs = escala::observacaoCurrais(sessionDatabase(), campo("ID_ORDEM_COMPRA_GADO")).trimmed();
    if (!obs.isEmpty()) define("OBSERVACOES", obs);
}

// Saves the lot and reopens it for editing, so the user can go on typing and a following define
// finds the record in edit state.
void TF_AlteraEscalaAbateDetalhe::gravaEEdita() {
    Grava();
    escala_->MainTable->edit();
}

// Allocates the selected available corral to the lot. The sequence is: save the lot if it is being
// edited, work out its number and tracking flag, check the corral against the rules, save those
// values, attach the corral, then take over the situation it brings.
void TF_AlteraEscalaAbateDetalhe::SpeedButton1Click() {
    db::Query *m = escala_->MainTable;
    if (validaLoteLiberadoFaturamento(campo("ID_LOTE_ABATE"))) throw valto::Abort();
    auto disponivel = selecionado(*Q_CurralDisponivel);
    if (!disponivel) return;
    if (m->editing()) gravaEEdita(); // the lot exists before its corrals
    db::Database &d = sessionDatabase();
    const escala::ConfigAlocacao cfg = escala::leConfigAlocacao(d, escala_->selecao().empresa);
    qlonglong n = db::variantToInt(campo("NUMERO_LOTE"));
    // 0 stands for no number yet. Unlike in ordemSaida, the proposal here doesn't depend on the
    // company using manual numbering.
    if (n == 0)
        n = escala::numeroLoteProposto(d, cfg, campo("ID_ORDEM_COMPRA_GADO"), *disponivel, campo("NUMERO_LOTE"),
                                       campo("ID_LOTE_ABATE"), campo("DATA").toDate());
    // Whether the lot already holds corrals matters twice: the tracking flag is worked out with
    // it, and the new corral is compared with an allocated one only if there is one.
    const bool temCurrais = !Q_CurralAlocado->isEmpty();
    const int rastreado = escala::rastreadoAposAlocar(temCurrais, int(db::variantToInt(campo("RASTREADO"))), *disponivel);
    auto alocado = temCurrais ? selecionado(*Q_CurralAlocado) : std::nullopt;
    // Checked before the number and flag are written, so a refusal leaves those fields as they
    // were. A refusal over an open receipt aborts the operation; any other just ends the click
    // after its message.
    if (auto recusa = escala::validaAlocacao(cfg, *disponivel, alocado, rastreado == 1,
                                             db::variantToString(campo("SIGLA")))) {
        messageBox(recusa->mensagem, recusa->titulo,
                   recusa->tipo == escala::Tipo::Informacao ? Icon::Information : Icon::Warning, Ok);
        if (recusa->mensagem == escala::kMsgRecebimentoAberto) throw valto::Abort();
        return;
    }
    if (!m->editing()) m->edit();
    define("RASTREADO", rastreado);
    define("NUMERO_LOTE", n != 0 ? QVariant(n) : QVariant());
    // From the first corral on, the lot is tied to this purchase order.
    DBEdit1->setReadOnly(true);
    // The number and flag are stored before the corral is attached, and the lot's id is read from
    // the record afterwards.
    gravaEEdita();
    escala::alocaCurral(d, db::variantToInt(campo("ID_LOTE_ABATE")), disponivel->id, campo("PESO_MORTO"),
                        campo("ID_LINHA_PRODUCAO"));
    AtivaQuery();
    // The situation of the first allocated corral becomes that of the lot. It is known only after
    // the reload, hence one more save; the define works because gravaEEdita left the table in edit
    // state.
    Q_CurralAlocado->first();
    const QVariant situacao = Q_CurralAlocado->isEmpty() ? QVariant()
                                                         : Q_CurralAlocado->fieldByName(QStringLiteral("SITUACAO")).value();
    if (!db::isNullValue(situacao)) {
        define("SITUACAO_LOTE", situacao);
        gravaEEdita();
    }
}

// Returns the selected corral from the lot to the available ones. Unlike allocation, it neither
// saves the lot nor changes its number or tracking flag.
void TF_AlteraEscalaAbateDetalhe::SpeedButton3Click() {
    if (validaLoteLiberadoFaturamento(campo("ID_LOTE_ABATE"))) throw valto::Abort();
    auto alocado = selecionado(*Q_CurralAlocado);
    if (!alocado) return;
    // Reloads the grids on the way out, whether the release succeeds or throws, so they show what
    // the database holds. The guard is there because an exception escaping a destructor would end
    // the program.
    struct Depois {
        TF_AlteraEscalaAbateDetalhe *w;
        ~Depois() { guard([this] { w->AtivaQuery(); }); }
    } depois{this};
    escala::liberaCurral(sessionDatabase(), db::variantToInt(campo("ID_LOTE_ABATE")), alocado->id, campo("PESO_MORTO"),
                         campo("ID_LINHA_PRODUCAO"));
}

VALTO_REGISTRA_JANELA(TF_AlteraEscalaAbateDetalhe);

} // namespace valto::ui
