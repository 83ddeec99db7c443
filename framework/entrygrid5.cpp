/*
 * Builds a list window that owns its query and keeps its buttons in step with the rows and the
 * user's rights. Opening, posting and deleting each lead through a hook to one method that
 * recomputes the buttons. The filter dialog works on a copy of the remembered criteria, which is
 * copied back only when the user confirms. Rights must be read before the list opens, since the
 * hook after opening already uses them.
 */
#include "entrygrid5.h"

#include "controls.h"
#include "dbgrid.h"
#include "filtroglobal2.h"
#include "guard.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <memory>

namespace valto::ui {

namespace {

// The context is fixed, so derived windows share these translations; without a translation the
// source text comes back.
QString tr5(const char *text) { return QCoreApplication::translate("TF_EntryGrid5", text); }

} // namespace

QString TF_EntryGrid5::IDS_0() { return tr5("Listagem "); }

TF_EntryGrid5::TF_EntryGrid5(QWidget *parent) : EntryGridBase(parent) {
    B_Localiza = addToolButton(ToolBar1, QStringLiteral("B_Localiza"), tr5("&Localiza"), QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = addToolButton(ToolBar1, QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                                         QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal->hide();
    completaToolBar(QStringLiteral("Fechar a janela"));
    B_Novo->setText(tr5("&Novo"));
    B_Altera->setText(tr5("&Altera"));
    B_Exclui->setText(tr5("&Exclui"));
    B_Filtro->setText(tr5("&Filtro"));
    B_Print->setText(tr5("&Imprime"));
    B_Sair->setText(tr5("&Sair"));
    Novo1->setText(B_Novo->text());
    Altera1->setText(B_Altera->text());
    Exclui1->setText(B_Exclui->text());
    Filtro1->setText(B_Filtro->text());
    Imprime1->setText(B_Print->text());
    Sair1->setText(B_Sair->text());
    connect(B_Localiza, &QToolButton::clicked, this, guarded([this](auto &&...) { B_LocalizaClick(); }));

    MainTable = new db::Query(this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(&UPD_MainTable);
    // The hooks call virtual methods at run time, so a derived override takes effect. An override
    // that does not call the base must refresh the buttons itself.
    MainTable->afterOpen = [this](db::Query &q) { MainTableAfterOpen(q); };
    MainTable->afterPost = [this](db::Query &q) { MainTableAfterPost(q); };
    MainTable->afterDelete = [this](db::Query &q) { MainTableAfterDelete(q); };
    vigiaPermissoes(MainTable);

    Q_Criterio_Filtro2 = new db::Query(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    preparaCriterios(*Q_Criterio_Filtro2, Upd_Criterio);
    // Reads MainTable without a null check, so it has to come after the query is created. With no
    // rows yet, only B_Novo can be enabled.
    Ativa_Desativa_Botoes();
}

TF_EntryGrid5::~TF_EntryGrid5() {
    vigiaPermissoes(nullptr);
    // Closed here while UPD_MainTable still exists; the query is a child object and is deleted
    // later, by the base destructor.
    try {
        MainTable->close();
    } catch (...) {}
}

void TF_EntryGrid5::MainTableAfterOpen(db::Query &) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(db::Query &) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(db::Query &) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::FormShow() {
    // The criteria live only in the dataset's cache, so reopening starts each showing without the
    // earlier ones.
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->open();
    // the window paints before the data is read
    QApplication::processEvents();
    LePermissoes(*MainTable);
    MainTable->open();
    // Repeated here in case a derived after-open step leaves the buttons alone.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose() { Q_Criterio_Filtro2->close(); }

void TF_EntryGrid5::done(int r) {
    // Accepting and rejecting a dialog both pass through done, so the cleanup runs either way and
    // before the base ends the dialog.
    guard([this] { FormClose(); });
    EntryGridBase::done(r);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!NO_Insert);
    // A closed query counts as having no rows. With rows and NO_Delete set, change and print are
    // enabled but delete is not; with an empty list all three are off.
    const bool temLinha = MainTable->active() && !MainTable->isEmpty();
    // without the right to change, the editor opens view-only
    B_Altera->setEnabled(temLinha);
    B_Exclui->setEnabled(temLinha && !NO_Delete);
    B_Print->setEnabled(temLinha);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_FiltroClick() {
    auto dialogo = std::make_unique<TF_FiltroGlobal2>(this);
    F_FiltroGlobal2 = dialogo.get();
    copiaCriterios(*Q_Criterio_Filtro2, *dialogo->Q_Criterio);
    dialogo->Filtro(*MainTable);
    // A cancelled dialog leaves the remembered criteria as they were.
    if (dialogo->OK) copiaCriterios(*dialogo->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick() { imprimeListagem(IDS_0() + windowTitle(), false); }

void TF_EntryGrid5::B_LocalizaClick() {
    if (QWidget *w = focusWidget()) w->clearFocus();
}

void TF_EntryGrid5::CliqueTitulo(QAbstractItemView *grid, int column) {
    auto *g = qobject_cast<DbGrid *>(grid);
    if (!g || !g->dataset()) return;
    // only the dataset's own columns can be named
    const db::Field f = g->columnField(column);
    if (f.isValid()) sortByField(*g->dataset(), f.fieldName(), WhereMarker::WhenAbsent);
}

void TF_EntryGrid5::CliqueTituloCxGrid(QAbstractItemView *pGrid, int column) {
    auto *g = qobject_cast<DbGrid *>(pGrid);
    if (!g || !g->dataset()) return;
    const db::Field f = g->columnField(column);
    if (!f.isValid()) return;
    const QHeaderView *h = g->horizontalHeader();
    // All three conditions are needed for ascending. With the indicator ascending on column 2, a
    // call for column 2 sorts ASC, while one for column 3 sorts DESC; a hidden indicator also
    // gives DESC.
    const bool ascendente = h->isSortIndicatorShown() && h->sortIndicatorSection() == column &&
                            h->sortIndicatorOrder() == Qt::AscendingOrder;
    sortByField(*g->dataset(), f.fieldName(), WhereMarker::WhenAbsent,
                ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

} // namespace valto::ui
