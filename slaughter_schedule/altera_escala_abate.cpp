/*
 * Builds the window that lists the slaughter lots of one date, company and production line, and
 * lets the user reorder, edit, close, export and print that schedule. The first class lays out the
 * shared controls, and its subclass adds the toolbar actions, the banded grid and the dataset
 * rules. Company, line and date are read through selecao(), which B_LocalizaClick turns into query
 * parameters before reopening MainTable; the opening then refreshes totals, closing data and
 * buttons. The caption of SpeedButton4 is shared state: it tells whether the day is closed, so it
 * must be updated before the button rules run. Changes to the data go through the escala functions
 * or the detail editor, and the handlers reload the list or recompute the buttons afterwards.
 */
#include "altera_escala_abate.h"
#include "framework/registro_janelas.h"

#include "altera_escala_abate_detalhe.h"

#include "framework/controls.h"
#include "integrations/metodos_ecotrace.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/core/procedencia.h"
#include "slaughter_schedule/relatorios_escala.h"
#include "slaughter_schedule/core/monitoramento_escala.h"

#include <QBrush>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Pairs a dataset field with its grid caption. The field name is read as Latin-1 and the caption
// as UTF-8, so accented text belongs only in titulo.
struct Coluna {
    const char *campo;
    const char *titulo;
};
// The grid's first band and its "Monitoramento" band, in order.
const Coluna kPrincipal[] = {{"LINHA_PRODUCAO", "Linha Produção"}, {"SEQUENCIA", "Sequência"},
                             {"NUMERO_LOTE", "Lote"},               {"CURRAL", "Local"},
                             {"ID_ORDEM_COMPRA_GADO", "O.C"},       {"PECUARISTA", "Pecuarista"},
                             {"OBSERVACAO_RECEBIMENTO", "Observação"}, {"PROCEDENCIA", "Propriodade Rural"},
                             {"ESPECIE", "Espécie"},                {"QUANTIDADE", "Quantidade"},
                             {"STATUS", "Status"},                  {"LOTE_RASTREAO", "Rastreado"},
                             {"SIGLA", "Procedência"},              {"PREVISAO_INICIO_TEXTO", "Previsão Início"}};
// This table drives the captions, the second band and the hiding of that band's columns in
// FormShow, so a column added here follows the company's monitoring setting without further code.
const Coluna kMonitoramento[] = {{"ID_SOLICITACAO", "Solicitação"},
                                 {"DESCRICAO_SOLICITACAO", "Status Solicitação"},
                                 {"DATA_SOLICITACAO", "Data Solicitação"},
                                 {"ID_MONITORAMENTO", "Número TAC"},
                                 {"DESCRICAO_MONITORAMENTO", "Status TAC"},
                                 {"MENSAGEM", "Mensagem Retorno"}};

// These two captions double as the open or closed state, because fechada() compares the button's
// text with kDesfazer. Set the button's text only from these constants, or a closed day would be
// taken for an open one.
const QString kFechar = QStringLiteral("Fec&har");
const QString kDesfazer = QStringLiteral("&Desfazer Fechar");

// Looks the field up without requiring it: a name the query does not have gives an invalid
// QVariant, so callers can treat a missing column like an empty value.
QVariant valor(db::Query &q, const char *campo) {
    db::Field f = q.findField(QString::fromLatin1(campo));
    return f.isValid() ? f.value() : QVariant();
}

} // namespace

// Lays out the header, grid area and totals under ClientArea, keeping Grade and Totais as members
// so that a subclass can work on the same layouts. The two arrow buttons are connected here
// although their click methods belong to the subclass.
TCF_AlteraEscalaAbate::TCF_AlteraEscalaAbate(QWidget *parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_AlteraEscalaAbate"));
    setWindowTitle(QStringLiteral("Altera Escala Abate"));
    auto *lay = new QVBoxLayout(ClientArea);
    auto *cab = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Empresa"), ClientArea);
    DBLookupComboBox1 = new QComboBox(ClientArea);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(260);
    LabelLinha = new QLabel(QStringLiteral("Linha de Produção"), ClientArea);
    DBLookupComboBoxLinha = new QComboBox(ClientArea);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setMinimumWidth(220);
    LabelData = new QLabel(QStringLiteral("Data do Abate"), ClientArea);
    AdrockDateTimeEdit1 = new DBDateEdit(ClientArea);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    SpeedButton3 = new QToolButton(ClientArea);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("▲"));
    SpeedButton3->setToolTip(QStringLiteral("Adianta Ordem de Abate do Lote Selecinado"));
    SpeedButton1 = new QToolButton(ClientArea);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("▼"));
    SpeedButton1->setToolTip(QStringLiteral("Retarda a Sequência de Abate do Lote Selecionado"));
    // The casts give the list one element type; without them the compiler could not deduce it from
    // labels, combos and a date edit.
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(DBLookupComboBox1),
                       static_cast<QWidget *>(LabelLinha), static_cast<QWidget *>(DBLookupComboBoxLinha),
                       static_cast<QWidget *>(LabelData), static_cast<QWidget *>(AdrockDateTimeEdit1)})
        cab->addWidget(w);
    cab->addStretch(1);
    cab->addWidget(SpeedButton3);
    cab->addWidget(SpeedButton1);
    lay->addLayout(cab);
    Grade = new QWidget(ClientArea);
    auto *gl = new QVBoxLayout(Grade);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(0);
    DBGrid1 = new DbGrid(Grade);
    DBGrid1->setReadOnly(true);
    gl->addWidget(DBGrid1);
    lay->addWidget(Grade, 1);
    auto *tot = Totais = new QHBoxLayout;
    lblMachos = new QLabel(ClientArea);
    lblMachos->setObjectName(QStringLiteral("QUANTIDADE_BOI_TOTAL"));
    lblFemeas = new QLabel(ClientArea);
    lblFemeas->setObjectName(QStringLiteral("QUANTIDADE_VACA_TOTAL"));
    lblTotal = new QLabel(ClientArea);
    lblTotal->setObjectName(QStringLiteral("QUANTIDADE_TOTAL"));
    tot->addWidget(capMachos = new QLabel(QStringLiteral("Machos"), ClientArea));
    tot->addWidget(lblMachos);
    tot->addWidget(capFemeas = new QLabel(QStringLiteral("Fêmeas"), ClientArea));
    tot->addWidget(lblFemeas);
    tot->addWidget(capTotal = new QLabel(QStringLiteral("Total"), ClientArea));
    tot->addWidget(lblTotal);
    tot->addStretch(1);
    auto *legenda = new QLabel(QStringLiteral("Início: <span style='color:black'>Liberado</span> "
                                              "<span style='color:#8b0000'>Não Liberado</span>"),
                               ClientArea);
    tot->addWidget(legenda);
    lay->addLayout(tot);
    // The subclass is looked up at click time, since during this constructor the object is not yet
    // a TF_AlteraEscalaAbate. On an object that is only the base class the cast gives null and the
    // click does nothing.
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this](auto &&...) {
                if (auto *w = qobject_cast<TF_AlteraEscalaAbate *>(this)) w->SpeedButton3Click();
            }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this](auto &&...) {
                if (auto *w = qobject_cast<TF_AlteraEscalaAbate *>(this)) w->SpeedButton1Click();
            }));
    resize(1260, 760);
}

// Completes the window in an order that matters: SQL and field setup come before the grid is
// attached, and the company is chosen before its schedule form and lines are read. The list itself
// is loaded later, by FormShow.
TF_AlteraEscalaAbate::TF_AlteraEscalaAbate(QWidget *parent) : TCF_AlteraEscalaAbate(parent) {
    b_Exportar = addToolButton(ToolBar1, QStringLiteral("b_Exportar"), QStringLiteral("&Exportar"),
                               QStringLiteral("Exporta Dados para o VAVO"));
    SpeedButton4 = addToolButton(ToolBar1, QStringLiteral("SpeedButton4"), kFechar,
                                 QStringLiteral("Fecha a escala de abate"));
    btnSolicitarMonitoramento = addToolButton(ToolBar1, QStringLiteral("btnSolicitarMonitoramento"),
                                              QStringLiteral("Solicitar Monitoramento"), QString());
    OrganizaToolBar(ToolBar1);
    connect(b_Exportar, &QToolButton::clicked, this, guarded([this](auto &&...) { b_ExportarClick(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton4Click(); }));
    connect(btnSolicitarMonitoramento, &QToolButton::clicked, this,
            guarded([this](auto &&...) { btnSolicitarMonitoramentoClick(); }));

    // The base class's grid stays in the layout but hidden; grdEscala takes its space inside Grade
    // and is the one bound to MainTable.
    DBGrid1->hide();
    grdEscala = new DbGrid(Grade);
    grdEscala->setObjectName(QStringLiteral("grdEscala"));
    grdEscala->setReadOnly(true);
    Grade->layout()->addWidget(grdEscala);
    cxGridBandTV = grdEscala;

    auto *fech = new QHBoxLayout;
    grpFechamento = new QGroupBox(QStringLiteral("Fechamento"), ClientArea);
    auto *gf = new QHBoxLayout(grpFechamento);
    USUARIO_FECHAMENTO = new QLabel(grpFechamento);
    DATA_FECHAMENTO = new QLabel(grpFechamento);
    gf->addWidget(new QLabel(QStringLiteral("Usuário"), grpFechamento));
    gf->addWidget(USUARIO_FECHAMENTO, 1);
    gf->addWidget(new QLabel(QStringLiteral("Data"), grpFechamento));
    gf->addWidget(DATA_FECHAMENTO, 1);
    fech->addWidget(grpFechamento);
    // The cast relies on the base constructor having given ClientArea a QVBoxLayout. Changing that
    // layout's type there would make this cast invalid.
    static_cast<QVBoxLayout *>(ClientArea->layout())->addLayout(fech);

    MainTable->setSql(escala::sqlListaEscala());
    MainTable->paramByName(QStringLiteral("DATA_ABATE")).setValue(QDate());
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(0);
    MainTable->paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(0);
    // The stored sequence is taken under the day's lock in the writing
    // transaction; a date change takes the next place of the new date.
    const QString proxima = escala::sqlProximaSequenciaDoLote();
    // SEQUENCIA is computed by the embedded expression and not bound from the record, so the
    // number that onNewRecord and beforePost place in the row is only provisional. Two sessions
    // that both showed 8 do not both store 8 merely because their screens said so.
    UPD_MainTable.insertSql = {QStringLiteral(
        "/*PRG#3281*/ INSERT INTO VALTO_PEC.LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA, ID_ORDEM_COMPRA_GADO, OBSERVACOES,\n"
        "  RASTREADO, ID_DESTINO_ABATE, SITUACAO_LOTE, NUMERO_LOTE, EMERGENCIA)\n"
        "VALUES (:ID_LOTE_ABATE, ") + proxima + QStringLiteral(", :DATA, :ID_ORDEM_COMPRA_GADO, :OBSERVACOES,\n"
        "  :RASTREADO, :ID_DESTINO_ABATE, :SITUACAO_LOTE, :NUMERO_LOTE, :EMERGENCIA)")};
    // The place changes only with the day. Both sides are cast to date, so a different time of day
    // does not count, and IS DISTINCT FROM also gives a definite answer when one side is null.
    // Moving a lot from the 10th to the 12th takes a new place; otherwise ELSE keeps the stored
    // number, not the one on screen, so an edit does not undo a reordering made meanwhile.
    UPD_MainTable.modifySql = {QStringLiteral(
        "/*PRG#3281*/ UPDATE VALTO_PEC.LOTE_ABATE SET OBSERVACOES = :OBSERVACOES, DATA_INICIO = :DATA_INICIO,\n"
        "  DATA_FIM = :DATA_FIM, RASTREADO = :RASTREADO, NUMERO_LOTE = :NUMERO_LOTE, ID_DESTINO_ABATE = :ID_DESTINO_ABATE,\n"
        "  SITUACAO_LOTE = :SITUACAO_LOTE, DATA = :DATA, EMERGENCIA = :EMERGENCIA,\n"
        "  SEQUENCIA = CASE WHEN :DATA::date IS DISTINCT FROM :OLD_DATA::date THEN ") + proxima +
                               QStringLiteral(" ELSE SEQUENCIA END\n"
                                              " WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE")};
    UPD_MainTable.deleteSql = {
        QStringLiteral("/*PRG#3281*/ DELETE FROM VALTO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE")};
    UPD_MainTable.version = {QStringLiteral("VALTO_PEC.LOTE_ABATE"),
                             {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("ID_LOTE_ABATE")}}};

    // Both fields are filled by onCalcFields and exist for display only; neither appears in the
    // insert or update statement.
    MainTable->addCalculatedField(QStringLiteral("LINHA_PRODUCAO"), db::FieldType::String);
    MainTable->addCalculatedField(QStringLiteral("PREVISAO_INICIO_TEXTO"), db::FieldType::String);
    // Line names come from the combo's items instead of a join, so the combo must be filled before
    // MainTable opens. That is why abreLinhas runs ahead of B_LocalizaClick wherever the company
    // changes.
    MainTable->onCalcFields = [this](db::Query &q) {
        const QVariant l = valor(q, "ID_LINHA_PRODUCAO");
        QString linha;
        for (int i = 0; i < DBLookupComboBoxLinha->count(); ++i)
            if (DBLookupComboBoxLinha->itemData(i) == l) linha = DBLookupComboBoxLinha->itemText(i);
        // A line that is not in the combo, such as an inactive one, shows its id instead of a
        // blank cell.
        q.fieldByName(QStringLiteral("LINHA_PRODUCAO")).setValue(linha.isEmpty() ? db::variantToString(l) : linha);
        // The forecast is turned into text for the grid, while the original PREVISAO_INICIO stays
        // a date and time so that the row colouring can compare it. An invalid forecast gives an
        // empty cell.
        const QDateTime p = db::variantToDateTime(valor(q, "PREVISAO_INICIO"));
        q.fieldByName(QStringLiteral("PREVISAO_INICIO_TEXTO"))
            .setValue(p.isValid() ? p.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString());
    };
    // every column hidden but the bands'; set before the first opening
    for (const QString &c : QString::fromLatin1(
             "DATA ID_LOTE_ABATE SITUACAO_LOTE DATA_INICIO DATA_FIM RASTREADO USUARIO_FECHAMENTO ID_DESTINO_ABATE "
             "CAMARA_RESFRIAMENTO DIF DIA_PROVAVEL_DESOSSA EMERGENCIA QUANTIDADE_PREVISTA OBSERVACOES QUANTIDADE_TOURO "
             "QUANTIDADE_OVINOS QUANTIDADE_BOI QUANTIDADE_VACA DATA_CHEGADA PROPRIEDADE_RURAL NUMERO_CAR DATA_FECHAMENTO "
             "DESCRICAO_DESTINO_ABATE HORA_INICIO_ABATE LIMITE_HORAS_INICIO_ABATE QUANTIDADE_CABECA_ABATE_HORA "
             "HABILITADO_UE DATA_ABATE ID_LINHA_PRODUCAO CODIGO_EMPRESA PESO_MORTO PRIORIDADE_SOLICITACAO "
             "ID_PROPRIEDADE_RURAL ID_PROPRIEDADE_RURAL_RECEB NUMERO_CAR_RECEB ID_ORDEM_COMPRA_MONITORAMENTO "
             "QUANTIDADE_TOTAL QUANTIDADE_BOI_TOTAL QUANTIDADE_VACA_TOTAL QUANTIDADE_TOURO_TOTAL QUANTIDADE_OVINOS_TOTAL "
             "QUANTIDADE_PREVISTA_TOTAL PREVISAO_INICIO INICIO_ABATE_LIBERADO VERSAO_REGISTRO")
                                .split(QLatin1Char(' ')))
        MainTable->fieldSetup(c).visible = false;
    for (const auto &c : kPrincipal) MainTable->fieldSetup(QString::fromLatin1(c.campo)).displayLabel = QString::fromUtf8(c.titulo);
    for (const auto &c : kMonitoramento)
        MainTable->fieldSetup(QString::fromLatin1(c.campo)).displayLabel = QString::fromUtf8(c.titulo);
    // PROCEDENCIA keeps its place in the first band's list but is not shown.
    MainTable->fieldSetup(QStringLiteral("PROCEDENCIA")).visible = false;
    MainTable->fieldSetup(QStringLiteral("QUANTIDADE")).displayFormat = QStringLiteral("##,###,##0");
    grdEscala->setDataset(MainTable);
    // Turns a column table into the list of field names a band expects, keeping the table's order.
    // It is generic because the two arrays have different lengths and therefore different types.
    auto campos = [](const auto &colunas) {
        QStringList l;
        for (const auto &c : colunas) l << QString::fromLatin1(c.campo);
        return l;
    };
    grdEscala->setBands({{QString(), campos(kPrincipal)}, {QStringLiteral("Monitoramento"), campos(kMonitoramento)}});
    // red text: the lot would start before its rest time is over
    grdEscala->datasetModel()->rowStyle = [this](int row, int role) -> QVariant {
        // Only the text colour is decided here; an empty QVariant for the other roles leaves them
        // to the default.
        if (role != Qt::ForegroundRole) return {};
        // The current row turns white only while the grid has focus, and this test comes first, so
        // it hides the red or black of that row until the focus leaves.
        if (row == MainTable->recNo() && grdEscala->hasFocus()) return QBrush(Qt::white);
        const int fl = MainTable->fieldIndex(QStringLiteral("INICIO_ABATE_LIBERADO"));
        const int fp = MainTable->fieldIndex(QStringLiteral("PREVISAO_INICIO"));
        // If the query lacks either column there is nothing to compare, and the row keeps its
        // default colour.
        if (fl < 0 || fp < 0) return {};
        const QDateTime liberado = db::variantToDateTime(MainTable->valueAt(row, fl));
        const QDateTime previsao = db::variantToDateTime(MainTable->valueAt(row, fp));
        // A lot released at 06:30 but forecast for 06:00 is red. Equal times are black, and so is
        // a row where either time is missing.
        return QBrush(liberado.isValid() && previsao.isValid() && liberado > previsao ? Qt::red : Qt::black);
    };
    // The closing user, the date and the button's caption follow the current row, so they are
    // refreshed on movement as well as after opening.
    MainTable->afterScroll = [this](db::Query &) { atualizaFechamento(); };
    // Fills the defaults of a new lot. The sequence is the highest of the selected day plus one:
    // with 7 lots numbered 1 to 7 it shows 8, and on an empty day PegaSequencia gives 0 and the
    // lot shows 1.
    MainTable->onNewRecord = [this](db::Query &q) {
        ultimaSequencia = PegaSequencia();
        q.fieldByName(QStringLiteral("ID_LOTE_ABATE"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_LOTE_ABATE"))));
        q.fieldByName(QStringLiteral("DATA")).setValue(AdrockDateTimeEdit1->date());
        q.fieldByName(QStringLiteral("SEQUENCIA")).setValue(ultimaSequencia + 1);
        q.fieldByName(QStringLiteral("RASTREADO")).setValue(0);
        q.fieldByName(QStringLiteral("SITUACAO_LOTE")).setValue(QStringLiteral("C"));
        q.fieldByName(QStringLiteral("EMERGENCIA")).setValue(0);
    };
    // Last check before a lot is written: validaLote may refuse it and may also find its
    // destination, then the provisional sequence is renewed, and the origin check runs last. A
    // refusal shows its message and throws Abort, which skips the steps that follow it.
    MainTable->beforePost = [this](db::Query &q) {
        escala::LoteEmEdicao l;
        l.idOrdem = valor(q, "ID_ORDEM_COMPRA_GADO");
        l.sigla = db::variantToString(valor(q, "SIGLA"));
        l.idDestino = valor(q, "ID_DESTINO_ABATE");
        l.numeroLote = valor(q, "NUMERO_LOTE");
        l.inserindo = q.state() == db::DataSetState::Insert;
        // Filled by validaLote independently of its return value, so both a refusal and a
        // destination can come back from the same call.
        std::optional<escala::DestinoEncontrado> destino;
        auto recusa = escala::validaLote(*q.database(), selecao(), l, &destino);
        if (destino) {
            // The description is shown even when the lot is refused, so the user sees which
            // destination was found; the id is assigned only for an accepted lot.
            q.fieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE")).setValue(destino->descricao);
            if (!recusa) q.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).setValue(destino->id);
        }
        if (recusa) {
            // A refused lot number is emptied so that the user must enter another; other refused
            // fields keep what was typed.
            if (recusa->campo == QLatin1String("NUMERO_LOTE")) q.fieldByName(recusa->campo).clear();
            messageBox(recusa->mensagem, recusa->titulo,
                       recusa->tipo == escala::Tipo::Erro    ? Icon::Critical
                       : recusa->tipo == escala::Tipo::Aviso ? Icon::Warning
                                                             : Icon::Information,
                       Ok);
            // The message has already been shown, so the exception only has to stop the post.
            throw valto::Abort();
        }
        // The day is read again because other lots may have been added while this one was being
        // filled in. A record begun as 8 becomes 10 if the highest number has reached 9 by now.
        // Edits skip this and keep their number.
        if (l.inserindo) {
            ultimaSequencia = PegaSequencia();
            q.fieldByName(QStringLiteral("SEQUENCIA")).setValue(ultimaSequencia + 1);
        }
        if (auto aviso = ordens::verificaProcedenciaAssinatura(q)) {
            warning(*aviso);
            throw valto::Abort();
        }
    };
    // the lot's prices go before the lot
    MainTable->beforeDelete = [this](db::Query &q) {
        q.database()->exec(QStringLiteral("/*PRG#3281*/ DELETE FROM VALTO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :ID"),
                           {{QStringLiteral("ID"), valor(q, "ID_LOTE_ABATE")}});
    };

    // activated is emitted only for a choice made by the user. Calls such as setCurrentIndex and
    // clear in abreLinhas therefore do not trigger a reload while the combos are being rebuilt.
    connect(DBLookupComboBox1, qOverload<int>(&QComboBox::activated), this,
            guarded([this](auto &&...) { empresaEscolhida(); }));
    connect(DBLookupComboBoxLinha, qOverload<int>(&QComboBox::activated), this,
            guarded([this](auto &&...) { linhaEscolhida(); }));
    // editingFinished comes on Enter or loss of focus, so a half-typed date does not run the
    // query.
    connect(AdrockDateTimeEdit1, &QDateEdit::editingFinished, this, guarded([this] { B_LocalizaClick(); }));

    // the companies the user may work with
    db::Result r = sessionDatabase().exec(QStringLiteral(
        "/*PRG#3281*/ SELECT CODIGO_EMPRESA, CODIGO_EMPRESA || ' - ' || RAZAO_SOCIAL AS DESCRICAO\n"
        "  FROM VALTO_FIS.EMPRESA WHERE VALTO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY CODIGO_EMPRESA"));
    for (int i = 0; i < r.rowCount(); ++i)
        DBLookupComboBox1->addItem(db::variantToString(r.value(i, 1)), db::variantToInt(r.value(i, 0)));
    const qlonglong atual = db::variantToInt(EmpresaAtual());
    // findData gives -1 when the current company is not among the permitted ones, and max turns
    // that into index 0, the first permitted company.
    DBLookupComboBox1->setCurrentIndex(std::max(0, DBLookupComboBox1->findData(atual)));
    // abreLinhas passes formaEscala to its query and enables the combo by it, so the form has to
    // be read first.
    leFormaEscala();
    abreLinhas();
    tarnwickAPI = std::make_unique<integrations::tTarnwickApi>();
    // A double click goes through the same handler as the edit button and so obeys the same
    // enabled test.
    connect(grdEscala, &QTableView::doubleClicked, this, guarded([this](auto &&...) { B_AlteraClick(); }));
    // The editor is opened through a replaceable function that tells the action by which button it
    // receives. Any button other than B_Novo or B_Altera leads to deletion, so a new action needs
    // its own branch before the else. The editor lives only for the duration of the call.
    abreEditor = [](TF_AlteraEscalaAbate &w, QToolButton *acao) {
        std::unique_ptr<TF_AlteraEscalaAbateDetalhe> editor(new TF_AlteraEscalaAbateDetalhe(&w));
        if (acao == w.B_Novo) editor->NovoRegistro(*w.MainTable);
        else if (acao == w.B_Altera) editor->AlteraRegistro(*w.MainTable);
        else editor->ExcluiRegistro(*w.MainTable, true, 0);
    };
}

TF_AlteraEscalaAbate::~TF_AlteraEscalaAbate() = default;

// The single place where the controls become a selection; queries, rules and actions use it, so
// they agree on the day, company and line.
escala::Selecao TF_AlteraEscalaAbate::selecao() const {
    escala::Selecao s;
    s.data = AdrockDateTimeEdit1->date();
    s.empresa = DBLookupComboBox1->currentData().toLongLong();
    s.linha = DBLookupComboBoxLinha->isEnabled() ? DBLookupComboBoxLinha->currentData().toLongLong() : 0;
    return s;
}

// Reads the company's schedule form, which abreLinhas uses to decide whether lines can be chosen.
// It must run again after each company change.
void TF_AlteraEscalaAbate::leFormaEscala() {
    formaEscala = db::variantToString(sessionDatabase().scalar(
        QStringLiteral("SELECT FORMA_ESCALA_ABATE FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :C"),
        {{QStringLiteral("C"), DBLookupComboBox1->currentData()}}));
}

// Refills the combo with the company's active lines; company 0 lifts the company filter. Form 'E'
// adds '<Todas>' with id 0, which sorts ahead of positive ids and so becomes the selected item.
// Form 'L' has no such entry, so its first line is selected and the user may change it.
void TF_AlteraEscalaAbate::abreLinhas() {
    DBLookupComboBoxLinha->clear();
    const QVariant empresa = DBLookupComboBox1->currentData();
    db::Result r = sessionDatabase().exec(
        QStringLiteral("/*PRG#3281*/ SELECT ID_LINHA_PRODUCAO, DESCRICAO FROM (\n"
                       "  SELECT ID_LINHA_PRODUCAO, DESCRICAO FROM VALTO_PCP.LINHA_PRODUCAO\n"
                       "   WHERE ATIVA = 1 AND (:C::numeric = 0 OR CODIGO_EMPRESA = :C::numeric)\n"
                       "  UNION ALL SELECT 0, '<Todas>' WHERE :FORMA = 'E') X ORDER BY ID_LINHA_PRODUCAO, DESCRICAO"),
        {{QStringLiteral("C"), empresa}, {QStringLiteral("FORMA"), formaEscala}});
    for (int i = 0; i < r.rowCount(); ++i)
        DBLookupComboBoxLinha->addItem(db::variantToString(r.value(i, 1)), db::variantToInt(r.value(i, 0)));
    DBLookupComboBoxLinha->setEnabled(formaEscala == QLatin1String("L"));
    DBLookupComboBoxLinha->setCurrentIndex(0);
}

// The order is a chain: the form decides the lines, the lines decide the selection, and the
// selection decides the list and the highest sequence. Reading the sequence earlier would use the
// previous company's line.
void TF_AlteraEscalaAbate::empresaEscolhida() {
    leFormaEscala();
    abreLinhas();
    B_LocalizaClick();
    ultimaSequencia = PegaSequencia();
}

void TF_AlteraEscalaAbate::linhaEscolhida() {
    B_LocalizaClick();
    ultimaSequencia = PegaSequencia();
}

// Resets the window to the current company and today's date, loads the list, then adapts columns
// and buttons to the company's parameters. Setting the date in code does not emit editingFinished,
// so the load has to be called explicitly.
void TF_AlteraEscalaAbate::FormShow() {
    DBLookupComboBox1->setCurrentIndex(std::max(0, DBLookupComboBox1->findData(db::variantToInt(EmpresaAtual()))));
    leFormaEscala();
    abreLinhas();
    AdrockDateTimeEdit1->setDate(Clock::currentDate());
    const escala::Selecao s = selecao();
    MainTable->paramByName(QStringLiteral("DATA_ABATE")).setValue(s.data);
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(s.empresa);
    MainTable->paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(s.linha);
    // the base steps without its event round: a modal run must not see
    // events before its own loop starts
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->open();
    LePermissoes(*MainTable);
    B_LocalizaClick();
    ultimaSequencia = PegaSequencia();
    db::Result p = sessionDatabase().exec(
        QStringLiteral("SELECT P.IMPRIME_PROCEDENCIA, P.FECHAMENTO_ESCALA_ABATE,\n"
                       "       coalesce(OC.UTILIZA_INTEGRACAO_NICEPLANET, 0)\n"
                       "  FROM VALTO_FIS.EMPRESA E LEFT JOIN VALTO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
                       "  LEFT JOIN VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO OC ON OC.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
                       " WHERE E.CODIGO_EMPRESA = :C"),
        {{QStringLiteral("C"), s.empresa}});
    // Guards against a result without rows. The left joins already cover a company without
    // parameter rows, whose values come back null or, for the monitoring flag, 0.
    auto parametro = [&p](int c) { return p.rowCount() > 0 ? p.value(0, c) : QVariant(); };
    const bool procedencia = db::variantToInt(parametro(0)) == 1;
    // ESPECIE and OBSERVACAO_RECEBIMENTO are alternatives: exactly one of them is shown, depending
    // on whether the company prints the origin.
    grdEscala->setFieldHidden(QStringLiteral("ESPECIE"), !procedencia);
    grdEscala->setFieldHidden(QStringLiteral("OBSERVACAO_RECEBIMENTO"), procedencia);
    fechamentoEscala = db::variantToInt(parametro(1)) == 1;
    SpeedButton4->setVisible(fechamentoEscala);
    grpFechamento->setVisible(fechamentoEscala);
    const QString local = escala::localRecebimentoAnimais(sessionDatabase(), s.empresa);
    // An empty name leaves the present caption of the column in place.
    if (!local.isEmpty()) MainTable->fieldSetup(QStringLiteral("CURRAL")).displayLabel = local;
    const bool monitoramento = db::variantToInt(parametro(2)) == 1;
    btnSolicitarMonitoramento->setVisible(monitoramento);
    // The whole monitoring band follows the same flag as its button, so a company without the
    // integration sees neither.
    for (const auto &c : kMonitoramento) grdEscala->setFieldHidden(QString::fromLatin1(c.campo), !monitoramento);
    OrganizaToolBar(ToolBar1);
    // Run last because the button rules also set the visibility of SpeedButton4, which was given a
    // simpler value above.
    AtivaBotoes();
}

// Reloads the list for the selection now on screen. Parameters are changed while MainTable is
// closed, and the reopening leads to MainTableAfterOpen, which refreshes everything that depends
// on the rows.
void TF_AlteraEscalaAbate::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    const escala::Selecao s = selecao();
    db::Database &d = sessionDatabase();
    // Read before the table opens, because atualizaFechamento and AtivaBotoes run during the
    // opening and depend on this flag.
    fechamentoEscala = db::variantToInt(d.scalar(
                           QStringLiteral("SELECT FECHAMENTO_ESCALA_ABATE FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :C"),
                           {{QStringLiteral("C"), s.empresa}})) == 1;
    escala::atualizaCabecasPorHora(d, s);
    MainTable->close();
    MainTable->paramByName(QStringLiteral("DATA_ABATE")).setValue(s.data);
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(s.empresa);
    MainTable->paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(s.linha);
    MainTable->open(); // the button rules run after the opening
}

// Returns the highest sequence of the day, not the next free one; callers add 1. A valid
// dataDetalhe replaces only the date, keeping the selected company and line, and a day without
// lots gives 0.
qlonglong TF_AlteraEscalaAbate::PegaSequencia(const QDate &dataDetalhe) {
    escala::Selecao s = selecao();
    if (dataDetalhe.isValid()) s.data = dataDetalhe;
    QVariant v = sessionDatabase().scalar(
        QStringLiteral("/*PRG#3281*/ SELECT coalesce(max(SEQUENCIA), 0) FROM "
                       "valto_pec.pkg_lote_abate__lotes_dia(:DATA_ABATE::date, :CODIGO_EMPRESA, :ID_LINHA_PRODUCAO)"),
        {{QStringLiteral("DATA_ABATE"), s.data},
         {QStringLiteral("CODIGO_EMPRESA"), s.empresa},
         {QStringLiteral("ID_LINHA_PRODUCAO"), s.linha}});
    return db::variantToInt(v);
}

// The closing data must be refreshed before the buttons: AtivaBotoes asks fechada(), which reads
// the caption that atualizaFechamento has just set.
void TF_AlteraEscalaAbate::MainTableAfterOpen(db::Query &q) {
    TF_EntryGrid5::MainTableAfterOpen(q);
    atualizaTotais();
    atualizaFechamento();
    AtivaBotoes();
}

// The totals arrive as columns of the list itself, so they are taken from the current row and
// nothing is summed here. An empty or closed list gives blank labels, not zeros.
void TF_AlteraEscalaAbate::atualizaTotais() {
    const bool vazia = !MainTable->active() || MainTable->isEmpty();
    auto texto = [&](const char *campo) {
        return vazia ? QString() : db::variantToString(valor(*MainTable, campo));
    };
    lblMachos->setText(texto("QUANTIDADE_BOI_TOTAL"));
    lblFemeas->setText(texto("QUANTIDADE_VACA_TOTAL"));
    lblTotal->setText(texto("QUANTIDADE_TOTAL"));
}

// There is no separate flag for a closed day; the caption is the state. The answer is therefore
// only as fresh as the last atualizaFechamento.
bool TF_AlteraEscalaAbate::fechada() const { return SpeedButton4->text() == kDesfazer; }

// A day counts as closed when the current row has a closing date. Without rows the date is empty,
// so the caption offers closing and both labels are blank.
void TF_AlteraEscalaAbate::atualizaFechamento() {
    const bool temLinha = MainTable->active() && !MainTable->isEmpty();
    const QString data = temLinha ? db::variantToString(valor(*MainTable, "DATA_FECHAMENTO")) : QString();
    if (fechamentoEscala) SpeedButton4->setText(data.isEmpty() ? kFechar : kDesfazer);
    USUARIO_FECHAMENTO->setText(temLinha ? db::variantToString(valor(*MainTable, "USUARIO_FECHAMENTO")) : QString());
    DATA_FECHAMENTO->setText(data);
}

// Collects the facts about the day and the user's permissions, leaves the decision to
// escala::regrasBotoes and applies the result. It queries the database, so it reflects the stored
// state and not just the loaded rows.
void TF_AlteraEscalaAbate::AtivaBotoes() {
    const escala::Selecao s = selecao();
    db::Database &d = sessionDatabase();
    escala::EntradaBotoes e;
    e.listaVazia = !MainTable->active() || MainTable->isEmpty();
    e.fechamentoEscala = fechamentoEscala;
    abatidos = escala::abatidos(d, s);
    e.abatidos = abatidos;
    e.fechada = fechada();
    // the export state never stops the list
    try {
        e.vavo = escala::vavoExiste(d);
        // The short circuit avoids asking for the export state when vavoExiste says no.
        e.exportada = e.vavo && escala::exportada(d, s);
    } catch (...) {
        // If either query fails, both flags go back to false, so a half-read state, with vavo true
        // and exportada unknown, does not reach the rules.
        e.vavo = e.exportada = false;
    }
    // The NO_ members are denials, so they are inverted into permissions here.
    e.podeIncluir = !NO_Insert;
    e.podeAlterar = !NO_Update;
    e.podeExcluir = !NO_Delete;
    aplicaBotoes(escala::regrasBotoes(e));
}

// Copies the decided state to buttons and menu entries together, so an action cannot be disabled
// in one and left enabled in the other. The toolbar is arranged last because buttons may have
// appeared or disappeared.
void TF_AlteraEscalaAbate::aplicaBotoes(const escala::EstadoBotoes &b) {
    B_Novo->setEnabled(b.novo);
    B_Altera->setEnabled(b.altera);
    B_Exclui->setEnabled(b.exclui);
    Novo1->setEnabled(b.novo);
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(b.exclui);
    SpeedButton3->setEnabled(b.adianta);
    SpeedButton1->setEnabled(b.retarda);
    b_Exportar->setVisible(b.exportarVisivel);
    b_Exportar->setEnabled(b.exportar);
    SpeedButton4->setVisible(b.fecharVisivel);
    SpeedButton4->setEnabled(b.fechar);
    OrganizaToolBar(ToolBar1);
}

// Reloads with the parameters already set and returns to the same lot by its id, since its row
// position may have changed. If there was no current lot, the cursor stays where the opening left
// it.
void TF_AlteraEscalaAbate::Reposiciona_Registro() {
    // The id has to be taken before close(), after which there is no current row to read it from.
    const QVariant id = MainTable->active() && !MainTable->isEmpty() ? valor(*MainTable, "ID_LOTE_ABATE") : QVariant();
    MainTable->close();
    MainTable->open();
    if (id.isValid()) MainTable->locate(QStringLiteral("ID_LOTE_ABATE"), id);
    // The opening refreshed these for the row it landed on; after locate they are computed again
    // for the lot actually selected.
    atualizaFechamento();
    AtivaBotoes();
}

// Shared by both arrows; true moves the lot earlier and false later. The reload sits in a local
// object's destructor, so it runs on normal return and also when the move throws.
void TF_AlteraEscalaAbate::moveLote(bool adianta) {
    QToolButton *b = adianta ? SpeedButton3 : SpeedButton1;
    if (!b->isEnabled() || MainTable->isEmpty()) return;
    // a refused move (the day closed meanwhile by another session) still shows the day as stored
    struct Depois {
        TF_AlteraEscalaAbate *w;
        // An exception escaping a destructor would terminate the program, so the reload runs
        // inside guard.
        ~Depois() { guard([this] { w->Reposiciona_Registro(); }); }
    } depois{this};
    // The lot's id and the selection are read at the moment of the click, while the list is still
    // open; the reload happens only after this call ends.
    escala::moveLote(sessionDatabase(), db::variantToInt(valor(*MainTable, "ID_LOTE_ABATE")), selecao(), adianta);
}

void TF_AlteraEscalaAbate::btnSolicitarMonitoramentoClick() {
    if (MainTable->isEmpty()) return;
    // the rows already written stay and show, also after an error
    struct Depois {
        TF_AlteraEscalaAbate *w;
        ~Depois() { guard([this] { w->Reposiciona_Registro(); }); }
    } depois{this};
    integrations::tNicePlanetAPI api;
    // The orders are taken from the loaded list, so the request covers what the list holds and not
    // only the current row.
    escala::solicitaMonitoramento(sessionDatabase(), escala::ordensDaLista(*MainTable), api);
}

void TF_AlteraEscalaAbate::SpeedButton3Click() { moveLote(true); }
void TF_AlteraEscalaAbate::SpeedButton1Click() { moveLote(false); }

void TF_AlteraEscalaAbate::B_NovoClick() {
    // The enabled state is tested here as well, so a direct call obeys the button rules too. An
    // empty abreEditor means there is nothing to open.
    if (!B_Novo->isEnabled() || !abreEditor) return;
    struct Depois {
        TF_AlteraEscalaAbate *w;
        // Runs once the editor is done, including when it throws. The full reload comes first so
        // that the selection and the values derived from it are fresh; the second call then renews
        // the closing data and buttons for the current row.
        ~Depois() { guard([this] { w->B_LocalizaClick(); w->Reposiciona_Registro(); }); }
    } depois{this};
    abreEditor(*this, B_Novo);
}

void TF_AlteraEscalaAbate::B_AlteraClick() {
    // This test matters most for the grid's double click, which arrives here even when the button
    // is disabled.
    if (!B_Altera->isEnabled() || !abreEditor) return;
    struct Depois {
        TF_AlteraEscalaAbate *w;
        ~Depois() { guard([this] { w->B_LocalizaClick(); w->Reposiciona_Registro(); }); }
    } depois{this};
    abreEditor(*this, B_Altera);
}

void TF_AlteraEscalaAbate::B_ExcluiClick() {
    if (!B_Exclui->isEnabled() || !abreEditor) return;
    struct Depois {
        TF_AlteraEscalaAbate *w;
        ~Depois() { guard([this] { w->B_LocalizaClick(); w->Reposiciona_Registro(); }); }
    } depois{this};
    // Passing B_Exclui selects the deletion branch of the default abreEditor, which handles any
    // button it does not otherwise recognise.
    abreEditor(*this, B_Exclui);
}

// Sends the day's lots with their notes through the traceability client and returns its success.
// It uses queries of its own, so walking through the lots does not move the cursor of the grid's
// table.
bool TF_AlteraEscalaAbate::enviaRastreabilidade() {
    const escala::Selecao s = selecao();
    db::Query lotes(&sessionDatabase()), notas(&sessionDatabase());
    lotes.setSql(escala::sqlEscalaAbateEcotrace());
    lotes.paramByName(QStringLiteral("DATA_ABATE")).setValue(s.data);
    lotes.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(s.empresa);
    lotes.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(s.linha);
    notas.setSql(escala::sqlDetalheNF());
    // Makes notas a detail of lotes, so its rows follow the current lot. The master is opened
    // first so that there is a current lot when the detail opens.
    notas.setMasterSource(&lotes);
    lotes.open();
    notas.open();
    // the service's address is read by the client itself: no port is parsed here
    integrations::TFMXEcoTrace cliente;
    cliente.setDataBaseNameLog(MainTable->database()->databaseName());
    cliente.CodigoEmpresaAutenticacao = int(s.empresa);
    // The label takes its date from the first lot returned; with no lots only the fixed text
    // remains, and the call is still made.
    cliente.Identificador = QStringLiteral("Data da Escala: %1")
                                .arg(lotes.isEmpty() ? QString()
                                                     : lotes.fieldByName(QStringLiteral("DATA_ABATE"))
                                                           .asDate()
                                                           .toString(QStringLiteral("dd/MM/yyyy")));
    return cliente.EscalaAbateEcotraceMETODO(lotes, notas);
}

// Bundles the outside deliveries as callbacks, so the closing functions can invoke them without
// knowing this window. The callbacks that capture this must not be used after the window is gone.
escala::Publicacao TF_AlteraEscalaAbate::publicacao() {
    escala::Publicacao p;
    p.enviaBackEnd = [this](const QDate &data) {
        tarnwickAPIResultado = tarnwickAPI->integrarEscalaAbate(data, integrations::tOperacao::tInsere);
    };
    p.retiraBackEnd = [this](const QDate &data) {
        tarnwickAPIResultado = tarnwickAPI->integrarEscalaAbate(data, integrations::tOperacao::tDelete);
    };
    // The integration counts as active when at least one row is registered under this name; it is
    // asked on each call, so no stale answer is kept.
    p.rastreabilidadeAtiva = [] {
        return db::variantToInt(sessionDatabase().scalar(QStringLiteral(
                   "SELECT count(*) FROM VALTO_MAT.INTEGRACAO_API WHERE NOME = 'ECOTRACE'"))) > 0;
    };
    // a refused delivery has its own message; any other failure (a resource
    // not registered, say) reaches the error window with its own text
    p.enviaRastreabilidade = [this] {
        // A function set in enviaEscalaEcotrace takes the place of the real sending. Either way
        // true ends here, while false shows the message and aborts, so the caller does not go on
        // as if the delivery had succeeded.
        if (enviaEscalaEcotrace ? enviaEscalaEcotrace() : enviaRastreabilidade()) return;
        messageBox(escala::kMsgFalhaRastreabilidade, QStringLiteral("Ecotrace"), Icon::Critical, Ok);
        throw valto::Abort();
    };
    return p;
}

// One button both closes and reopens the day, choosing by fechada(). Even a declined question
// reloads the list, so the screen shows the day as currently stored.
void TF_AlteraEscalaAbate::SpeedButton4Click() {
    const escala::Selecao s = selecao();
    const QString data = s.data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!fechada()) {
        if (!confirm(QStringLiteral("Deseja fechar a escala de abate de ") + data + QStringLiteral(" ?"))) {
            B_LocalizaClick();
            return;
        }
        // The last argument lets fechaEscala raise its warning through the window while the
        // function itself stays free of dialogs. If the call throws, the caption below is not
        // changed.
        escala::fechaEscala(sessionDatabase(), s, publicacao(), [] { warning(escala::kMsgAbatidos); });
        // Set only after the closing has succeeded; the reload below then derives the caption
        // again from the stored closing date when there are rows to read it from.
        SpeedButton4->setText(kDesfazer);
    } else {
        if (!confirm(QStringLiteral("Deseja desfazer o fechamento da escala de abate de ") + data + QStringLiteral(" ?"))) {
            B_LocalizaClick();
            return;
        }
        // Receives the same callbacks as the closing, among them retiraBackEnd, which withdraws
        // the date from the back end.
        escala::desfazFechamento(sessionDatabase(), s, publicacao());
        SpeedButton4->setText(kFechar);
    }
    B_LocalizaClick();
}

void TF_AlteraEscalaAbate::b_ExportarClick() {
    const escala::Selecao s = selecao();
    if (!confirm(QStringLiteral("Deseja exportar a escala de abate de ") + s.data.toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral(" ?")))
        return;
    escala::exportaEscala(sessionDatabase(), s);
    // Only the buttons are recomputed, since the export state is one of the inputs of their rules;
    // the loaded rows are left as they are.
    AtivaBotoes();
}

// Prints from the selection rather than from the grid's rows, so the report follows the company,
// line and date shown in the header.
void TF_AlteraEscalaAbate::B_PrintClick() { imprimeEscala(sessionDatabase(), selecao(), this); }

VALTO_REGISTRA_JANELA(TF_AlteraEscalaAbate);

} // namespace valto::ui
