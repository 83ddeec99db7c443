/*
 * Shows the schedule of one day and slaughter line from within an order, and lets the user add,
 * delete and move lots there. The constructor reshapes the inherited schedule window, and FormShow
 * fixes line and date from the order. From then on selecao() is the single source of day, company
 * and line for the list, the totals and the button rules. Each change is written to the database,
 * after which B_LocalizaClick reopens the list; opening it refreshes the totals and then the
 * buttons. The two queries received belong to the order editor and must outlive the window.
 */
#include "ordem_compra_altera_escala_abate.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "purchase_orders/editor_janela/lotes_ordem.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Null when the field does not exist, the query is closed or it has no rows, so callers can read
// the order and its lots in whatever state the editor left them.
QVariant valor(db::Query &q, const QString &campo) {
    db::Field f = q.findField(campo);
    return f.isValid() && q.active() && !q.isEmpty() ? f.value() : QVariant();
}

} // namespace

TF_OrdemCompraAlteraEscalaAbate::TF_OrdemCompraAlteraEscalaAbate(db::Query &ordem, db::Query &lotes,
                                                                 std::function<bool(qlonglong)> lancarLote,
                                                                 QWidget *parent)
    : TCF_AlteraEscalaAbate(parent), ordem_(ordem), lotes_(lotes), lancarLote_(std::move(lancarLote)) {
    setObjectName(QStringLiteral("F_OrdemCompraAlteraEscalaAbate"));
    setWindowTitle(QStringLiteral("Altera Escala de Abate"));
    Label1->setText(QStringLiteral("Linha Produção"));
    // The inherited line combo is replaced by DBLookupComboBox1, whose items also carry the
    // company; selecao() reads both from there.
    LabelLinha->hide();
    DBLookupComboBoxLinha->hide();
    B_Altera->hide();
    B_Print->hide();
    Altera1->setVisible(false);
    // the order's view of the day names its totals as the buyer counts them
    capMachos->setText(QStringLiteral("Bois"));
    capFemeas->setText(QStringLiteral("Vacas"));
    capTotal->setText(QStringLiteral("Total de Gado"));
    lblPrevisto = new QLabel(ClientArea);
    lblPrevisto->setObjectName(QStringLiteral("QUANTIDADE_PREVISTA_TOTAL"));
    // The expected total goes right after lblTotal: caption at that position, value one place
    // further.
    const int aposTotal = Totais->indexOf(lblTotal) + 1;
    Totais->insertWidget(aposTotal, new QLabel(QStringLiteral("Total Previsto"), ClientArea));
    Totais->insertWidget(aposTotal + 1, lblPrevisto);
    OrganizaToolBar(ToolBar1);

    MainTable->setSql(escala::sqlValidaQuantidade());
    // Four columns are stored. SEQUENCIA is not bound from the row but worked out by a subquery as
    // the lot is written, so the number shown on a new row does not decide its place.
    UPD_MainTable.insertSql = {QStringLiteral("/*PRG# 3359*/ INSERT INTO VALTO_PEC.LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA,"
                                              " ID_ORDEM_COMPRA_GADO)\nVALUES (:ID_LOTE_ABATE, ") +
                               escala::sqlProximaSequenciaDoLote() + QStringLiteral(", :DATA, :ID_ORDEM_COMPRA_GADO)")};
    UPD_MainTable.deleteSql = {
        QStringLiteral("/*PRG# 3359*/ DELETE FROM VALTO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE")};
    UPD_MainTable.version = {QStringLiteral("VALTO_PEC.LOTE_ABATE"),
                             {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("ID_LOTE_ABATE")}}};
    const QStringList visiveis = {QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO_LOTE"), QStringLiteral("CURRAL"),
                                  QStringLiteral("ID_ORDEM_COMPRA_GADO"), QStringLiteral("PECUARISTA"),
                                  QStringLiteral("OBSERVACAO_RECEBIMENTO"), QStringLiteral("ESPECIE"),
                                  QStringLiteral("QUANTIDADE_PREVISTA"), QStringLiteral("QUANTIDADE")};
    const QStringList titulos = {QStringLiteral("Sequência"), QStringLiteral("Lote"), QStringLiteral("Curral"),
                                 QStringLiteral("O. Compra"), QStringLiteral("Pecuarista"), QStringLiteral("Observação"),
                                 QStringLiteral("Espécie"), QStringLiteral("Qtd. Prevista"), QStringLiteral("Quantidade")};
    // Columns outside the list above are hidden, not removed, so code can still read them. Titles
    // go with names by position: index 3 gives ID_ORDEM_COMPRA_GADO the title "O. Compra". Both
    // lists must therefore keep the same length and order.
    for (const QString &c : escala::colunasEscala()) MainTable->fieldSetup(c).visible = visiveis.contains(c);
    for (int i = 0; i < visiveis.size(); ++i) MainTable->fieldSetup(visiveis[i]).displayLabel = titulos[i];
    MainTable->fieldSetup(QStringLiteral("QUANTIDADE")).displayFormat = QStringLiteral("##,###,##0");
    DBGrid1->setDataset(MainTable);
    connect(DBGrid1, &DbGrid::titleClicked, this,
            guarded([this](int c, const QString &) { CliqueTitulo(DBGrid1, c); }));
    Grid = DBGrid1;
    // Fills a new lot from the order and the current selection. It runs during insert(), so the
    // row is complete when B_NovoClick posts it.
    MainTable->onNewRecord = [this](db::Query &q) {
        const escala::Selecao s = selecao();
        qlonglong ultima = 0;
        try {
            // The highest place of the day on this line, 0 on an empty day: with lots up to 7 the
            // new row shows 8, and the first lot of a day shows 1.
            ultima = db::variantToInt(sessionDatabase().scalar(
                QStringLiteral("SELECT coalesce(max(SEQUENCIA), 0) FROM "
                               "valto_pec.pkg_lote_abate__lotes_dia(:D::date, :C, :L)"),
                {{QStringLiteral("D"), s.data}, {QStringLiteral("C"), s.empresa}, {QStringLiteral("L"), s.linha}}));
        } catch (...) {
            ultima = 0; // shown only; the stored place is taken when the lot is written
        }
        // The key is taken from the sequence up front because the INSERT binds it from the row.
        q.fieldByName(QStringLiteral("ID_LOTE_ABATE"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_LOTE_ABATE"))));
        q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(valor(ordem_, QStringLiteral("Número Ordem Compra")));
        // For display; the INSERT does not write this column.
        q.fieldByName(QStringLiteral("PECUARISTA")).setValue(valor(ordem_, QStringLiteral("Pecuarista")));
        q.fieldByName(QStringLiteral("DATA")).setValue(s.data);
        q.fieldByName(QStringLiteral("SEQUENCIA")).setValue(ultima + 1);
        q.fieldByName(QStringLiteral("RASTREADO")).setValue(0);
    };
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton3Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton1Click(); }));
    // activated is emitted for a choice made by the user, not for setCurrentIndex, which is why
    // FormShow loads the list itself.
    connect(DBLookupComboBox1, qOverload<int>(&QComboBox::activated), this,
            guarded([this](auto &&...) { B_LocalizaClick(); }));

    // the slaughter lines of the companies the user may see, the current company's first
    db::Result r = sessionDatabase().exec(QStringLiteral(
        "/*PRG# 3359*/ SELECT L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO FROM VALTO_PCP.LINHA_PRODUCAO L\n"
        " WHERE L.ATIVA = 1 AND L.TIPO_PROCESSO = 'M' AND VALTO.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1\n"
        " ORDER BY CASE WHEN L.CODIGO_EMPRESA = VALTO.PKG_VALTO__GET_EMPRESA() THEN 0 ELSE 1 END, L.DESCRICAO"));
    // Item data is the pair line, company, in the order selecao() unpacks it.
    for (int i = 0; i < r.rowCount(); ++i)
        DBLookupComboBox1->addItem(db::variantToString(r.value(i, 2)),
                                   QVariantList{db::variantToInt(r.value(i, 0)), db::variantToInt(r.value(i, 1))});
    // Fallback company for when no line is selected. The ORDER BY puts the current company's lines
    // first, so row 0 belongs to it if it has an active line of this kind; without any rows the
    // value stays 0.
    if (r.rowCount() > 0) empresa = db::variantToInt(r.value(0, 1));
    fechamentoEscala = db::variantToInt(sessionDatabase().scalar(
                           QStringLiteral("SELECT FECHAMENTO_ESCALA_ABATE FROM VALTO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :C"),
                           {{QStringLiteral("C"), empresa}})) == 1;
}

escala::Selecao TF_OrdemCompraAlteraEscalaAbate::selecao() const {
    const QVariantList l = DBLookupComboBox1->currentData().toList();
    escala::Selecao s;
    s.data = AdrockDateTimeEdit1->date();
    s.linha = l.size() == 2 ? l[0].toLongLong() : 0;
    s.empresa = l.size() == 2 ? l[1].toLongLong() : empresa;
    return s;
}

// The date of the order editor's current lot goes before the order's own slaughter date, which
// counts when there is no lot or its date is null.
void TF_OrdemCompraAlteraEscalaAbate::dataDaOrdem() {
    const QVariant lote = valor(lotes_, QStringLiteral("DATA"));
    const QDate data = db::isNullValue(lote) ? db::variantToDateTime(valor(ordem_, QStringLiteral("Data Abate"))).date()
                                             : db::variantToDateTime(lote).date();
    AdrockDateTimeEdit1->setDate(data);
}

// Places the window on the order's line and date. A line missing from the combo leaves the current
// item selected.
void TF_OrdemCompraAlteraEscalaAbate::FormShow() {
    const QVariant linha = valor(ordem_, QStringLiteral("id_linha_producao"));
    for (int i = 0; i < DBLookupComboBox1->count(); ++i)
        if (DBLookupComboBox1->itemData(i).toList().value(0).toLongLong() == db::variantToInt(linha))
            DBLookupComboBox1->setCurrentIndex(i);
    dataDaOrdem();
    // The view belongs to the order, so line and date are fixed once set.
    DBLookupComboBox1->setEnabled(false);
    AdrockDateTimeEdit1->setEnabled(false);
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
}

// Reloads the list. Parameters take effect on opening, hence the close before them and the open
// after. The cursor position is lost, so callers that need the row locate it again.
void TF_OrdemCompraAlteraEscalaAbate::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    const escala::Selecao s = selecao();
    MainTable->close();
    MainTable->paramByName(QStringLiteral("DATA_ABATE")).setValue(s.data);
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(s.empresa);
    MainTable->paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setValue(s.linha);
    MainTable->open();
}

// Adds up the heads allocated to corrals on this day and line. The species join is an outer one:
// 10 males, 6 females and 2 heads without a species give 10, 6 and a total of 18. Lots without
// corrals add nothing, and the coalesce turns an empty day into zeros.
void TF_OrdemCompraAlteraEscalaAbate::MainTableAfterOpen(db::Query &q) {
    TF_EntryGrid5::MainTableAfterOpen(q);
    const bool vazia = q.isEmpty();
    db::Result t = sessionDatabase().exec(
        QStringLiteral("/*PRG# 3359*/ SELECT coalesce(sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'M'), 0),\n"
                       "       coalesce(sum(C.QUANTIDADE) FILTER (WHERE E.SEXO = 'F'), 0), coalesce(sum(C.QUANTIDADE), 0)\n"
                       "  FROM valto_pec.pkg_lote_abate__lotes_dia(:D::date, :C, :L) L\n"
                       "  JOIN VALTO_PEC.LOTE_ABATE_CURRAL C ON C.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
                       "  JOIN VALTO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO\n"
                       "  LEFT JOIN VALTO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
        {{QStringLiteral("D"), selecao().data}, {QStringLiteral("C"), selecao().empresa},
         {QStringLiteral("L"), selecao().linha}});
    lblMachos->setText(db::variantToString(t.value(0, 0)));
    lblFemeas->setText(db::variantToString(t.value(0, 1)));
    lblTotal->setText(db::variantToString(t.value(0, 2)));
    // The expected total is a column repeated in the list itself, so it is read from the current
    // row and left blank when there is none.
    lblPrevisto->setText(vazia ? QString() : db::variantToString(valor(q, QStringLiteral("QUANTIDADE_PREVISTA_TOTAL"))));
    AtivaBotoes();
}

// Gathers the state of the list, the day and the permissions, and leaves the decision to
// escala::regrasBotoes. The click methods test the buttons' enabled state again, so these rules
// also hold when a method is reached another way.
void TF_OrdemCompraAlteraEscalaAbate::AtivaBotoes() {
    escala::EntradaBotoes e;
    e.listaVazia = !MainTable->active() || MainTable->isEmpty();
    e.fechamentoEscala = fechamentoEscala;
    escala::Selecao todas = selecao();
    todas.linha = 0; // weighings of the company's whole day
    e.abatidos = e.listaVazia ? 0 : escala::abatidos(sessionDatabase(), todas);
    // A failure in either check counts as not exported and not present, so the buttons still get a
    // state. The && keeps exportada from being asked when vavoExiste says no.
    try {
        e.vavo = escala::vavoExiste(sessionDatabase());
        e.exportada = e.vavo && escala::exportada(sessionDatabase(), selecao());
    } catch (...) {
        e.vavo = e.exportada = false;
    }
    e.podeIncluir = !NO_Insert;
    e.podeAlterar = !NO_Update;
    e.podeExcluir = !NO_Delete;
    const escala::EstadoBotoes b = escala::regrasBotoes(e);
    B_Novo->setEnabled(b.novo);
    B_Exclui->setEnabled(b.exclui);
    Novo1->setEnabled(b.novo);
    Exclui1->setEnabled(b.exclui);
    SpeedButton3->setEnabled(b.adianta);
    SpeedButton1->setEnabled(b.retarda);
}

// Sends the pending rows inside one transaction; the commit is reached only when applyUpdates did
// not throw.
void TF_OrdemCompraAlteraEscalaAbate::grava() {
    db::Transaction t(sessionDatabase());
    MainTable->applyUpdates();
    t.commit();
}

// Adds a lot for the order and stores it at once. lancarLote_ may refuse it first, having shown
// its own message; an empty function means no such check.
void TF_OrdemCompraAlteraEscalaAbate::B_NovoClick() {
    if (!B_Novo->isEnabled()) return;
    const qlonglong ordem = db::variantToInt(valor(ordem_, QStringLiteral("Número Ordem Compra")));
    if (lancarLote_ && !lancarLote_(ordem)) return;
    MainTable->insert();
    try {
        MainTable->post();
        grava();
    } catch (...) {
        // The row that could not be stored is dropped and the list reread before the error goes
        // on, so the grid does not keep a lot the database lacks.
        MainTable->cancelUpdates();
        B_LocalizaClick();
        throw;
    }
    B_LocalizaClick();
}

// Deletes the selected lot through escala::excluiLote, not through the list's cached updates. A
// lot with corrals allocated is refused with a message.
void TF_OrdemCompraAlteraEscalaAbate::B_ExcluiClick() {
    if (!B_Exclui->isEnabled() || MainTable->isEmpty()) return;
    const QVariant lote = valor(*MainTable, QStringLiteral("ID_LOTE_ABATE"));
    const qlonglong currais = db::variantToInt(sessionDatabase().scalar(
        QStringLiteral("SELECT count(*) FROM VALTO_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = :ID"),
        {{QStringLiteral("ID"), lote}}));
    if (currais > 0) {
        messageBox(QStringLiteral("O Lote não pode ser excluído.\rVerifique na Escala do Abate a Alocação de Currais"),
                   QStringLiteral("Atenção"), Icon::Warning, Ok);
        return;
    }
    escala::excluiLote(sessionDatabase(), db::variantToInt(lote));
    B_LocalizaClick();
    // The order editor shows the same lots; reopening its query makes the deleted one disappear
    // there too.
    if (lotes_.active()) {
        lotes_.close();
        lotes_.open();
    }
}

// Moves the lot one way with true, earlier in the day; SpeedButton1Click passes false for later.
// The id is saved beforehand because the reload loses the current row, and locating it lets the
// user press again to move the same lot further.
void TF_OrdemCompraAlteraEscalaAbate::SpeedButton3Click() {
    if (!SpeedButton3->isEnabled() || MainTable->isEmpty()) return;
    const QVariant id = valor(*MainTable, QStringLiteral("ID_LOTE_ABATE"));
    escala::moveLote(sessionDatabase(), db::variantToInt(id), selecao(), true);
    B_LocalizaClick();
    MainTable->locate(QStringLiteral("ID_LOTE_ABATE"), id);
}

void TF_OrdemCompraAlteraEscalaAbate::SpeedButton1Click() {
    if (!SpeedButton1->isEnabled() || MainTable->isEmpty()) return;
    const QVariant id = valor(*MainTable, QStringLiteral("ID_LOTE_ABATE"));
    escala::moveLote(sessionDatabase(), db::variantToInt(id), selecao(), false);
    B_LocalizaClick();
    MainTable->locate(QStringLiteral("ID_LOTE_ABATE"), id);
}

void instalaAlteraEscalaNaOrdem() {
    // The window holds references to the editor's two queries. That works because exec() is modal:
    // the window is gone before this function returns.
    ordens::TLotesOrdemCompra::abreAlteraEscalaAbate() = [](QWidget *editor, db::Query &ordem, db::Query &lotes,
                                                             std::function<bool(qlonglong)> lancar) {
        TF_OrdemCompraAlteraEscalaAbate janela(ordem, lotes, std::move(lancar), editor);
        janela.exec();
    };
}

namespace {
// The order editor's schedule button works once the module is loaded.
const bool g_instalado = (instalaAlteraEscalaNaOrdem(), true);
} // namespace

VALTO_REGISTRA_JANELA(TF_OrdemCompraAlteraEscalaAbate);

} // namespace valto::ui
