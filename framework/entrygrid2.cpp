/*
 * Runs a list window whose filter and title sort work by rewriting SQL text. Showing the window
 * records the filter query's statement as the base, reads the rights and opens the list. Filters
 * are built on that base, while a title click edits the statement the query holds at that moment.
 * The last criterion, order and extra condition stay in members, so the next filter starts from
 * them.
 */
#include "entrygrid2.h"

#include "core/sqlmarkers.h"
#include "dbgrid.h"
#include "enter_key.h"
#include "filtroglobal.h"
#include "guard.h"
#include "waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <memory>

namespace valto::ui {

namespace {

// Where the statement's own sort part starts: the last ORDER BY marker
// outside literals, quoted names and parentheses (a marker inside a wrapped
// sub-select belongs to it), or -1.
int marcadorOrdemExterno(const QString &sql) {
    // One pass that jumps over literals, quoted names and comments, so a parenthesis inside them
    // does not change the depth. A doubled quote such as 'a''b' reads as two adjacent literals,
    // which ends at the same place. An unclosed one stops the scan, and the marker found so far
    // stands.
    int depth = 0, found = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            if (end < 0) break;
            i = end;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0) break;
            i = end;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            if (depth == 0 && QStringView(sql).mid(i).startsWith(kMarkerOrderBy)) found = i;
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) break;
            i = end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
    }
    return found;
}

} // namespace

QStringList ordenaPorTitulo(const QString &sql, const QString &fieldName) {
    const QString nome = quoteIdentifier(fieldName);
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString direcao = sql.contains(QStringLiteral("ORDER BY ") + nome + asc) ? QStringLiteral(" DESC /* ORDER DESC */") : asc;
    const int marcador = marcadorOrdemExterno(sql);
    // Text from the marker on is the former sort and is dropped. For column N, SELECT N FROM T has
    // no marker, so it is wrapped and sorted ASC; the next click finds the marker and the ASC
    // text, keeps the one wrapper and writes DESC; a third click writes ASC again.
    const QString base = marcador >= 0 ? sql.left(marcador) : QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X");
    QStringList lines = base.split(QLatin1Char('\n'));
    // Cutting before a marker on its own line leaves an empty last element, which would add a
    // blank line at each click.
    if (lines.size() > 1 && lines.back().trimmed().isEmpty()) lines.removeLast();
    lines << kMarkerOrderBy << QStringLiteral("ORDER BY ") + nome + direcao;
    return lines;
}

TF_EntryGrid2::TF_EntryGrid2(QWidget *parent) : EntryGridBase(parent) {
    completaToolBar(QStringLiteral("Fechar a tela"));
    Permissoes1 = new QAction(QStringLiteral("Permissões"), PopupMenu1);
    Permissoes1->setObjectName(QStringLiteral("Permissoes1"));
    PopupMenu1->addAction(Permissoes1);
    // Enter moves on from grids too
    navigator_->setGridNextColumn(false);
}

TF_EntryGrid2::~TF_EntryGrid2() {
    vigiaPermissoes(nullptr);
    if (MainTable) {
        // An exception leaving a destructor would end the program, so a failing close is
        // swallowed.
        try {
            MainTable->close();
        } catch (...) {}
    }
}

void TF_EntryGrid2::FormShow() {
    if (!MainTableFiltro) SetMaintableFiltro(MainTable);
    // The base that filtra and AtualizaValueFields build on; each run takes the statement as it
    // then stands.
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    QApplication::processEvents();
    if (!MainTable) return;
    LePermissoes(*MainTable);
    vigiaPermissoes(MainTable);
    // set once: they do not follow the rows
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    MainTable->open();
}

void TF_EntryGrid2::filtra(bool oculto, const QString &condicao) {
    if (!MainTableFiltro) return;
    auto dialogo = std::make_unique<TF_FiltroGlobal>();
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->setCriterio(ULTIMO_CRITERIO_Filtro);
    dialogo->CONDICAO_EXTRA = condicao;
    QStringList ordem;
    for (const QString &e : ULTIMO_ORDER_BY_Filtro.split(QLatin1Char(','), Qt::SkipEmptyParts)) ordem << e.trimmed();
    dialogo->setOrderSelect(ordem);
    const QString comando = dialogo->Filtro(*MainTableFiltro, oculto);
    const db::Params valores = dialogo->ResultParams;
    const filter::Criterion criterio = dialogo->Criterio();
    const QString ordemEscolhida = dialogo->OrderSelect().join(QLatin1Char(','));
    dialogo.reset();
    // A criterion with new values of the same shape is a new filter too.
    WaitCursor wait;
    // The remembered values change only once the result is applied; on false the earlier ones
    // stay.
    if (!filter::applyFilterResult(*MainTableFiltro, comando, valores)) return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordemEscolhida;
    // Only the call without the dialog replaces the extra condition. B_FiltroClick passes the
    // stored one back, so it still holds when the user filters again.
    if (oculto) ULTIMA_CONDICAO_EXTRA = condicao;
}

void TF_EntryGrid2::B_FiltroClick() { filtra(false, ULTIMA_CONDICAO_EXTRA); }

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao) { filtra(true, Condicao); }

void TF_EntryGrid2::B_PrintClick() { imprimeListagem(QStringLiteral("Listagem ") + windowTitle(), true); }

void TF_EntryGrid2::OnCliqueTitulo(db::Query &dataSet, const QString &fieldName) {
    const int index = dataSet.fieldIndex(fieldName);
    if (index < 0) throw Error(QStringLiteral("Campo \"%1\" não pertence à consulta.").arg(fieldName));
    const QString nome = dataSet.fieldDef(index).name;
    WaitCursor wait;
    const QStringList sql = ordenaPorTitulo(dataSet.sqlText(), nome);
    dataSet.close();
    dataSet.setSql(sql);
    dataSet.open();
    // Only the column is remembered, without its direction, and only when the sorted query is the
    // filtered one.
    if (&dataSet == MainTableFiltro.data()) ULTIMO_ORDER_BY_Filtro = quoteIdentifier(nome);
}

void TF_EntryGrid2::OnCliqueTitulo(QAbstractItemView *grid, int column) {
    auto *g = qobject_cast<DbGrid *>(grid);
    if (!g || !g->dataset()) return;
    const db::Field f = g->columnField(column);
    if (f.isValid()) OnCliqueTitulo(*g->dataset(), f.fieldName());
}

void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica) {
    if (!MainTable || !MainTable->active() || MainTable->isEmpty()) return;
    const int chave = MainTable->fieldIndex(pChaveUnica);
    if (chave < 0) throw Error(QStringLiteral("Campo \"%1\" não pertence à consulta.").arg(pChaveUnica));
    // Pending changes of the list would be taken as written: they are saved
    // or cancelled first.
    if (MainTable->state() != db::DataSetState::Browse || MainTable->updatesPending())
        throw Error(QStringLiteral("Há alterações pendentes na lista. Grave ou cancele antes de atualizar o registro."));
    const QString nome = MainTable->fieldDef(chave).name;
    db::Query fresh(MainTable->database());
    fresh.setSql(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X WHERE ") +
                 quoteIdentifier(nome) + QStringLiteral(" = :pChaveUnica"));
    // The current statement may carry filter parameters that the base lacks; those are skipped and
    // the shared ones keep their values.
    for (const db::Param &p : MainTable->params())
        if (fresh.params().find(p.name())) fresh.params().set(p.name(), p.value());
    fresh.params().set(QStringLiteral("pChaveUnica"), MainTable->field(chave).value());
    fresh.open();
    if (fresh.isEmpty()) return;

    // The row takes the values as read; nothing is written.
    db::UpdateSql nada;
    // A statement that is only a comment lets applyUpdates accept the cached edit without sending
    // the window's own update.
    nada.modifySql = {QStringLiteral("/* registro relido do banco */")};
    db::UpdateSql *proprio = MainTable->updateObject();
    MainTable->setUpdateObject(&nada);
    try {
        MainTable->edit();
        // Values are paired by position, so both statements must give their columns in the same
        // order.
        for (int c = 0; c < MainTable->fieldCount() && c < fresh.fieldCount(); ++c)
            MainTable->field(c).setValue(fresh.field(c).value());
        MainTable->applyUpdates();
    } catch (...) {
        // The temporary object lives on this stack frame, so the window's own one goes back on the
        // failing path as well as the normal one. A failing cancel is swallowed so the caller gets
        // the first error.
        MainTable->setUpdateObject(proprio);
        try { MainTable->cancelUpdates(); } catch (...) {}
        throw;
    }
    MainTable->setUpdateObject(proprio);
}

} // namespace valto::ui
