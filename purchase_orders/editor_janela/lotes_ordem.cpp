/*
 * Builds the lots tab of the order editor and keeps its grid, its buttons and the lot dataset in
 * step. A change of row leads to focoLote, which refreshes a lot marked as stale, reopens the
 * advances query, passes the focus to the price panel and then sets the cancel and return buttons.
 * A posted lot is written at once by the after-post handler set in vincula, while cancelling or
 * returning a lot is a direct update in mudaSituacao. Lot changes are followed by
 * reprocessaAlcada, which has the database recompute the purchase authority when the rules ask for
 * it. The constructor only builds widgets; vincula must follow once the editor's data exists.
 */
#include "utilitarios_janela.h"
#include "lotes_ordem.h"

#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "precos_lote.h"
#include "purchase_orders/core/lotes_ordem.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "settlement/acerto.h"

#include <QScopedValueRollback>
#include <QColor>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace valto::ordens {

// Holds the one opener of the slaughter schedule window, shared by every editor. It is returned by
// reference so that another module can install it, and it starts empty. It has to be installed
// before an editor is built, because the constructor tests it once to decide whether
// alteraEscalaAbate is set.
TLotesOrdemCompra::AbreAlteraEscala &TLotesOrdemCompra::abreAlteraEscalaAbate() {
    static AbreAlteraEscala abre;
    return abre;
}

// TabSheet12 must already have a QVBoxLayout, since the panel is inserted at its top. Without an
// installed schedule opener, alteraEscalaAbate stays empty and the schedule button is disabled
// later in vincula.
TLotesOrdemCompra::TLotesOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("LotesOrdemCompra"));
    if (abreAlteraEscalaAbate())
        alteraEscalaAbate = [this] {
            // The opener gets LancarLoteAbatePreco as a callback, so the schedule window can ask
            // here whether a first lot may be entered for an order.
            abreAlteraEscalaAbate()(&editor_, *editor_.MainTable, dados().Q_LoteAbate,
                                    [this](qlonglong id) { return LancarLoteAbatePreco(id); });
        };
    QWidget *aba = editor.TabSheet12;
    auto *layout = qobject_cast<QVBoxLayout *>(aba->layout());
    auto *painel = new QWidget(aba);
    auto *h = new QHBoxLayout(painel);
    h->setContentsMargins(0, 0, 0, 0);
    cxGrid2DBTableView1 = new ui::DbGrid(painel);
    cxGrid2DBTableView1->setObjectName(QStringLiteral("cxGrid2DBTableView1"));
    cxGrid2DBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid2DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *lado = new QVBoxLayout;
    SpeedButton39 = botao(painel, "SpeedButton39", "Escala", "Cadastrar Escala de Abate");
    btnCancelaLote = botao(painel, "btnCancelaLote", "Cancelar", "Cancelar o Lote para o faturamento");
    btnRetornaLote = botao(painel, "btnRetornaLote", "Retornar", "Retornar o Lote para o faturamento");
    btnAcerto = botao(painel, "btnAcerto", "Acerto", "Acerto");
    // Both start hidden; habilitaCancelaRetornaLote decides for the focused lot which of them
    // appears.
    btnCancelaLote->setVisible(false);
    btnRetornaLote->setVisible(false);
    for (QToolButton *b : {SpeedButton39, btnCancelaLote, btnRetornaLote, btnAcerto}) lado->addWidget(b);
    lado->addStretch();
    auto *grade = new QVBoxLayout;
    grade->addWidget(cxGrid2DBTableView1, 1);
    cbxHabilitadoUE = new ui::DBCheckBox(S("Habilitado União Européia"), painel);
    cbxHabilitadoUE->setObjectName(QStringLiteral("cbxHabilitadoUE"));
    grade->addWidget(cbxHabilitadoUE);
    h->addLayout(grade, 1);
    h->addLayout(lado);
    layout->insertWidget(0, painel, 1);

    connect(SpeedButton39, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton39Click(); }));
    connect(btnCancelaLote, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { btnCancelaLoteClick(); }));
    connect(btnRetornaLote, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { btnRetornaLoteClick(); }));
    connect(btnAcerto, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { btnAcertoClick(); }));
    // Goes through the button's own click, which Qt ignores on a disabled button, so a double
    // click cannot open the schedule when the button may not.
    connect(cxGrid2DBTableView1, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton39->click(); });
    connect(cxGrid2DBTableView1, &QAbstractItemView::clicked, this, [this] {
        if (!editor_.dados()) return;
        const auto linhas = cxGrid2DBTableView1->selectionModel()->selectedRows();
        // With several rows selected, id_lote_abate keeps the lot of the last single selection.
        if (linhas.size() == 1)
            id_lote_abate = editor_.dados()->Q_LoteAbate.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
    });
    // The box posts at once; the lot row is written by its after-post.
    connect(cbxHabilitadoUE, &QCheckBox::clicked, this, ui::guarded([this](auto &&...) {
        db::Query &l = dados().Q_LoteAbate;
        if (l.editing()) l.post();
    }));
}

TDadosOrdemCompraDetalhe &TLotesOrdemCompra::dados() {
    if (!editor_.dados()) throw Abort();
    return *editor_.dados();
}

// Sets up the dataset's columns, colours, handlers and signals. It must run before the billing
// button's vincula, whose handlers rely on being connected after these.
void TLotesOrdemCompra::vincula() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    struct Coluna {
        const char *campo, *rotulo;
    };
    const Coluna colunas[] = {{"NUMERO_LOTE", "Lote"}, {"PECUARISTA", "Pecuarista"}, {"PROCEDENCIA", "Procedência"},
                              {"ESPECIE", "Espécie(s)"}, {"QUANTIDADE", "Qtde Recebida"},
                              {"QUANTIDADE_GRAXARIA", "Graxaria"}, {"DATA", "Data Abate"}, {"SEQUENCIA", "Sequência"},
                              {"SITUACAO_LOTE_GRID", "Situação"}, {"SITUACAO_LOTE_DESCRICAO", "Cancelado"}};
    const char *ocultos[] = {"ID_LOTE_ABATE", "DATA_ABATE", "DATA_INICIO", "DATA_FIM", "ID_ORDEM_COMPRA_GADO",
                             "CODIGO_EMPRESA", "CURRAL", "PESO_MORTO", "ASSESSOR", "CIDADE", "UF", "NomeUF",
                             "PROPRIEDADE_RURAL", "QUANTIDADE_PREVISTA", "SITUACAO_OC", "EXISTE_ACERTO",
                             "DATA_ENCERRAMENTO", "USUARIO_ENCERRAMENTO", "DATA_LIBERACAO_FAT", "OBSERVACOES_ACERTO",
                             "HABILITADO_UE", "SITUACAO", "PROPRIEDADE_HABILITADO_UE", "SITUACAO_LOTE_ABATE",
                             "SIGLA_DESTINO", "DESCRICAO_DESTINO"};
    for (const Coluna &c : colunas) {
        db::FieldDef &f = l.fieldSetup(QString::fromLatin1(c.campo));
        f.displayLabel = S(c.rotulo);
        f.readOnly = true;
    }
    // Hidden from the grid only. The code here still reads several of these fields, such as
    // EXISTE_ACERTO and SITUACAO_LOTE_ABATE, so they must stay in the query.
    for (const char *c : ocultos) l.fieldSetup(QString::fromLatin1(c)).visible = false;
    cxGrid2DBTableView1->setDataset(&l);
    cxGrid2DBTableView1->setReadOnly(true);
    if (ui::DatasetModel *m = cxGrid2DBTableView1->datasetModel())
        m->rowStyle = [&l](int row, int role) -> QVariant {
            if (role != Qt::ForegroundRole) return {};
            const int f = l.fieldIndex(QStringLiteral("SITUACAO_LOTE_ABATE"));
            if (f < 0) return {};
            return db::variantToString(l.valueAt(row, f)).trimmed() == QLatin1String("C") ? QColor(Qt::red)
                                                                                           : QColor(Qt::black);
        };
    cbxHabilitadoUE->bind(&l, QStringLiteral("HABILITADO_UE"));

    // The new lot takes its id from the sequence at once, so it has a key before it is stored. Its
    // date starts as the order's slaughter date.
    l.onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_LOTE_ABATE"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_LOTE_ABATE"))));
        q.fieldByName(QStringLiteral("DATA")).setValue(campo(editor_.MainTable ? *editor_.MainTable : q, "Data Abate",
                                                             "DATA_ABATE"));
    };
    // A lot row posted from the editor is written at once, under its row
    // version: changed by another session, nothing is written and the lot
    // shows what is stored; refused for any other reason, it is back in edit
    // with what was typed.
    l.afterPost = [this](db::Query &q) {
        db::Database &banco = *q.database();
        try {
            db::Transaction t(banco);
            q.applyUpdates();
            t.commit();
        } catch (const Error &e) {
            // Only the changed-by-another-session error drops the typed values, because they were
            // based on an outdated row. After cancelUpdates the row is no longer modified, so
            // releLoteAtual can really read it again. The error is passed on in each case, so the
            // caller learns that nothing was stored.
            if (e.message() != db::kRegistroAlterado) {
                q.edit();
                throw;
            }
            q.cancelUpdates();
            releLoteAtual();
            throw;
        } catch (...) {
            q.edit();
            throw;
        }
        // Reached only after the commit, so the totals and the authority are worked out from the
        // stored lot.
        if (editor_.Precos) editor_.Precos->abreTotais();
        reprocessaAlcada();
    };
    l.afterDelete = [this](db::Query &) { reprocessaAlcada(); };
    connect(&l, &db::Query::currentChanged, this, [this](int) { focoLote(); });
    connect(&l, &db::Query::reset, this, [this] {
        // A reset may also come when the query is closed, and there is no lot to focus then.
        if (editor_.dados() && editor_.dados()->Q_LoteAbate.active()) focoLote();
    });
    SpeedButton39->setEnabled(bool(alteraEscalaAbate));
}

// Checks the opener again, as alteraEscalaAbate may have been set after vincula ran.
void TLotesOrdemCompra::abre() {
    SpeedButton39->setEnabled(bool(alteraEscalaAbate));
    focoLote();
}

// Reads one purchase parameter as a whole number. No parameter row or no such column gives 0, so a
// switch that is missing counts as off.
int TLotesOrdemCompra::parametro(const char *coluna) {
    db::Query &p = dados().Q_Parametros;
    if (!p.active() || p.isEmpty()) return 0;
    const db::Field f = p.findField(QString::fromLatin1(coluna));
    return f.isValid() ? inteiro(f.value()) : 0;
}

// Brings what hangs on the focused lot up to date. The order matters: the lot is refreshed first,
// then the price panel takes the focus, and the cancel and return buttons come last because they
// depend on whether Q_LoteAbatePreco has rows.
void TLotesOrdemCompra::focoLote() {
    // Reading the lot again can make the dataset signal once more; focando_ stops that from
    // starting a second round inside the first. The rollback object clears it even when a query
    // throws.
    if (focando_ || !editor_.dados()) return;
    const QScopedValueRollback<bool> volta(focando_, true);
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    const bool temLote = l.active() && !l.isEmpty();
    // remove is true only for a lot that was marked, and it takes the mark away, so the lot is
    // read again once and not at each visit. A lot in edit keeps its mark for later.
    if (temLote && !l.editing() && relerLotes_.remove(l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger()))
        releLoteAtual();
    d.Q_AdiantamentoAcerto.close();
    // With no lot the parameter is set to null, so the id of the lot focused before is not used
    // again.
    d.Q_AdiantamentoAcerto.paramByName(QStringLiteral("id_lote_abate"))
        .setValue(temLote ? l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value() : QVariant());
    d.Q_AdiantamentoAcerto.open();
    if (editor_.Precos) editor_.Precos->focoLote();
    // The box can be changed only when the lot's rural property is itself marked as qualified;
    // with no lot it is disabled.
    const bool somenteLeituraUE =
        !temLote || inteiro(l.fieldByName(QStringLiteral("PROPRIEDADE_HABILITADO_UE")).value()) == 0;
    cbxHabilitadoUE->setEnabled(!somenteLeituraUE);
    habilitaCancelaRetornaLote();
}

void TLotesOrdemCompra::habilitaCancelaRetornaLote() {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    const bool temLote = l.active() && !l.isEmpty();
    // Stays empty for a null quantity, so the rule can tell an unknown quantity from a quantity of
    // 0.
    std::optional<Decimal> quantidade;
    QString situacao;
    if (temLote) {
        const db::Field q = l.fieldByName(QStringLiteral("QUANTIDADE"));
        if (!q.isNull()) quantidade = q.asDecimal();
        situacao = l.fieldByName(QStringLiteral("SITUACAO_LOTE_ABATE")).asString();
    }
    const bool temPrecos = d.Q_LoteAbatePreco.active() && !d.Q_LoteAbatePreco.isEmpty();
    const compra::BotoesLote b =
        compra::botoesCancelaRetornaLote(parametro("ATIVA_ALCADA_COMPRA"), quantidade, temPrecos, situacao);
    btnCancelaLote->setVisible(temLote && b.cancelaVisivel);
    btnRetornaLote->setVisible(temLote && b.retornaVisivel);
    btnCancelaLote->setEnabled(temLote && b.habilitados);
    btnRetornaLote->setEnabled(temLote && b.habilitados);
}

// Asks the rule first, with the parameter and the order's situation as held in the editor, and
// does nothing when it says no. The call uses the lots' own database, so inside mudaSituacao it
// belongs to the open transaction.
void TLotesOrdemCompra::reprocessaAlcada() {
    TDadosOrdemCompraDetalhe &d = dados();
    const QString situacao = db::variantToString(campo(d.MainTable, "Situação", "SITUACAO"));
    if (!compra::reprocessaAlcadaCompra(parametro("ATIVA_ALCADA_COMPRA"), situacao)) return;
    d.Q_LoteAbate.database()->exec(
        QStringLiteral("SELECT valto_pec.pkg_alcada_compra_diaria__reprocessa_saldo_pela_oc(:P_CODIGO_EMPRESA,\n"
                       "       :P_ID_ORDEM_COMPRA_GADO)"),
        {{QStringLiteral("P_CODIGO_EMPRESA"), d.codigoEmpresa()}, {QStringLiteral("P_ID_ORDEM_COMPRA_GADO"), d.idOrdem()}});
}

// Reads the order's lots afresh and returns to the lot that was focused. The id has to be taken
// before the close; 0 means there was none, and the first position is kept.
void TLotesOrdemCompra::reabreLotes() {
    TDadosOrdemCompraDetalhe &d = dados();
    const qlonglong atual =
        d.Q_LoteAbate.active() && !d.Q_LoteAbate.isEmpty() ? d.Q_LoteAbate.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger() : 0;
    d.Q_LoteAbate.close();
    d.Q_LoteAbate.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(d.idOrdem());
    d.Q_LoteAbate.open();
    if (atual) d.Q_LoteAbate.locate(QStringLiteral("ID_LOTE_ABATE"), atual);
    focoLote();
}

// Called with the id of a lot whose stored data has changed. If it is the focused lot and not in
// edit, it is read now; otherwise it is marked in relerLotes_ and focoLote picks it up. An id of 0
// or less, or an empty list, is ignored.
void TLotesOrdemCompra::releLote(qlonglong lote) {
    if (!editor_.dados() || lote <= 0) return;
    db::Query &l = dados().Q_LoteAbate;
    if (!l.active() || l.isEmpty()) return;
    if (!l.editing() && l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger() == lote) {
        relerLotes_.remove(lote);
        releLoteAtual();
    } else {
        // taken again once focused
        relerLotes_.insert(lote);
    }
}

void TLotesOrdemCompra::releLoteAtual() {
    db::Query &l = dados().Q_LoteAbate;
    // A row in edit without changes is still read again, as there is nothing typed to lose.
    if (l.editing() && l.modified()) {
        // what is typed stays; the lot is read again once it is stored or cancelled
        relerLotes_.insert(l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger());
        return;
    }
    // a failed read leaves the row as it was read before
    try {
        l.reloadCurrentRow(QStringLiteral("ID_LOTE_ABATE"));
    } catch (const std::exception &) {
    }
}

// Shared by cancel and return, which differ only in the question and in the situation written. The
// id is taken after the user agrees and before the update, and the lots are reopened whether the
// change succeeds or fails.
void TLotesOrdemCompra::mudaSituacao(const QString &pergunta, const QString &situacao) {
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query &l = d.Q_LoteAbate;
    if (!l.active() || l.isEmpty()) return;
    if (ui::messageBox(pergunta + l.fieldByName(QStringLiteral("NUMERO_LOTE")).displayText() + QStringLiteral("?"),
                       QString(), ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return;
    const qlonglong lote = l.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
    // The grid is disabled while the lot is written, so the user cannot move to another row
    // meanwhile. The small struct enables it again on return and on an exception alike.
    cxGrid2DBTableView1->setEnabled(false);
    struct Reabilita {
        QWidget *w;
        ~Reabilita() { w->setEnabled(true); }
    } reabilita{cxGrid2DBTableView1};
    // The lot's situation and the authority it frees or takes go together,
    // over the lot as read; refused, the lots show what is stored.
    db::Database &banco = *l.database();
    try {
        db::Transaction t(banco);
        // Has to come before the update and inside the transaction: it ties the row to the version
        // that was read, so a change by another session is noticed and not overwritten.
        l.lockRowVersion();
        banco.exec(QStringLiteral("UPDATE VALTO_PEC.LOTE_ABATE SET situacao = :situacao WHERE id_lote_abate = :id_lote_abate"),
                   {{QStringLiteral("situacao"), situacao}, {QStringLiteral("id_lote_abate"), lote}});
        // Runs before the commit, so the recomputation sees the new situation, and a failure in it
        // undoes the situation as well.
        reprocessaAlcada();
        t.commit();
    } catch (...) {
        // A failure to reopen is swallowed so that it cannot replace the first error; the throw
        // after it passes on the one that stopped the update.
        try {
            reabreLotes();
        } catch (const std::exception &) {
        }
        throw;
    }
    reabreLotes();
}

void TLotesOrdemCompra::btnCancelaLoteClick() {
    if (!btnCancelaLote->isEnabled()) return;
    mudaSituacao(S("Confirma o cancelamento do Lote "), QStringLiteral("C"));
}

void TLotesOrdemCompra::btnRetornaLoteClick() {
    if (!btnRetornaLote->isEnabled()) return;
    mudaSituacao(S("Confirma o retono do Lote "), QStringLiteral("A"));
}

// Tells whether the order may take a lot through the editor: only while nothing has been received
// and no lot exists. With 3 items received, the first message appears and the lots are not
// counted. With 0 items and 1 lot, the second message appears. With 0 and 0 the answer is true.
bool TLotesOrdemCompra::LancarLoteAbatePreco(qlonglong v_idOrdemCompraGado) {
    db::Database &banco = *dados().Q_LoteAbate.database();
    db::Params ordem;
    ordem.add(QStringLiteral("id_ordem_compra_gado"), v_idOrdemCompraGado);
    const QVariant recebido = banco.scalar(QStringLiteral("SELECT count(*) FROM VALTO_PEC.ITEM_RECEBIMENTO_GADO i\n"
                                                          "  JOIN VALTO_PEC.RECEBIMENTO_GADO r ON r.id_recebimento_gado = i.id_recebimento_gado\n"
                                                          " WHERE r.id_ordem_compra_gado = :id_ordem_compra_gado"),
                                           ordem);
    if (inteiro(recebido) > 0) {
        ui::messageBox(S("Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote, faça através do "
                         "programa \"Altera Escala do Abate\""),
                       S("Atenção"), ui::Icon::Warning, ui::Ok);
        return false;
    }
    const QVariant lotes = banco.scalar(
        QStringLiteral("SELECT count(*) FROM VALTO_PEC.LOTE_ABATE WHERE id_ordem_compra_gado = :id_ordem_compra_gado"), ordem);
    if (inteiro(lotes) > 0) {
        ui::messageBox(S("Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um novo lote, "
                         "somente será possível após o Recebimento do Gado, através do programa \"Altera Escala do "
                         "Abate\""),
                       S("Atenção"), ui::Icon::Warning, ui::Ok);
        return false;
    }
    return true;
}

// True when the order may go on: the parameter is not 1, or no lot of the order is closed. A lot
// counts as closed only with both the closing date and the closing user filled.
bool TLotesOrdemCompra::validarLoteEncerradoComNegociacaoOC() {
    if (parametro("VALIDAR_ESPECIE_NEGOCIADA_OC") != 1) return true;
    TDadosOrdemCompraDetalhe &d = dados();
    // max(1) gives one row whatever the number of lots: 1 if at least one is closed, null if none
    // is, and null does not pass as 1.
    const QVariant encerrado = d.Q_LoteAbate.database()->scalar(
        QStringLiteral("SELECT max(1) FROM VALTO_PEC.LOTE_ABATE\n"
                       " WHERE id_ordem_compra_gado = :id_ordem_compra_gado\n"
                       "   AND data_encerramento IS NOT NULL AND usuario_encerramento IS NOT NULL"),
        {{QStringLiteral("id_ordem_compra_gado"), d.idOrdem()}});
    if (inteiro(encerrado) != 1) return true;
    ui::messageBox(S("Atenção!! O Lote já foi encerrado."), S("Atenção"), ui::Icon::Warning, ui::Ok);
    return false;
}

void TLotesOrdemCompra::btnAcertoClick() {
    if (!btnAcerto->isEnabled()) return;
    TDadosOrdemCompraDetalhe &d = dados();
    // The settlement window is opened after pending edits are stored, lots first and then their
    // prices. Each dataset has its own transaction, so lots already committed stay stored if the
    // prices fail, and the exception keeps the window from opening.
    for (db::Query *q : {&d.Q_LoteAbate, &d.Q_LoteAbatePreco}) {
        if (!q->updatesPending()) continue;
        db::Transaction t(*q->database());
        if (q->editing()) q->post();
        q->applyUpdates();
        t.commit();
    }
    QVariant numero = campo(*editor_.MainTable, "Número Ordem Compra");
    // An order without a number is passed by its id.
    if (db::isNullValue(numero)) numero = d.idOrdem();
    auto janela = std::make_unique<acerto::TF_Acerto>();
    janela->FIdOrdemCompraGado = db::variantToDouble(numero);
    janela->exec();
}

// The order is saved before the schedule window opens, since that window works with it and its
// lots, and it goes back into edit straight after the save.
void TLotesOrdemCompra::SpeedButton39Click() {
    if (!SpeedButton39->isEnabled() || !alteraEscalaAbate) return;
    TDadosOrdemCompraDetalhe &d = dados();
    db::Query *m = editor_.MainTable.data();
    if (m && m->editing()) {
        editor_.Grava();
        m->edit();
    }
    // Runs after success and failure alike, because the window may have stored lots before it
    // failed. The lots come first, as the price lines belong to the lot focused then.
    auto reabre = [&] {
        reabreLotes();
        if (editor_.Precos) editor_.Precos->abreLinhas();
    };
    try {
        alteraEscalaAbate();
    } catch (...) {
        reabre();
        throw;
    }
    reabre();
    (void)d;
}

} // namespace valto::ordens
