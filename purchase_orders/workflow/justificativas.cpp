/*
 * Builds three small Qt dialogs that ask the user why something was done. The first two are plain
 * text boxes that store nothing themselves: the caller reads texto() once the dialog has closed.
 * The third lists reasons from the database, reloads them when it is shown, and writes the chosen
 * one to the price line in a transaction before it closes. Its result goes out through motivo,
 * which stays empty until such a write has been committed.
 */
#include "justificativas.h"
#include "framework/registro_janelas.h"

#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QLabel>
#include <QShowEvent>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace valto::ordens {

TF_JustificativaOrdemCompraGado::TF_JustificativaOrdemCompraGado(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_JustificativaOrdemCompraGado"));
    setWindowTitle(QStringLiteral("Justificativa Ordem de Compra Gado"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    B_Sair = new QPushButton(QStringLiteral("&Gravar"), this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(B_Sair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBMemo1);
    layout->addLayout(botoes);
    resize(480, 260);
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::accept);
}

QString TF_JustificativaOrdemCompraGado::texto() const { return DBMemo1->toPlainText(); }

// QDialog sends both Esc and the window's close button through reject(), so turning it into
// accept() means the caller gets Accepted however the user leaves. Without it, either way out
// would report a cancel.
void TF_JustificativaOrdemCompraGado::reject() { accept(); }

TF_OrdemCompraJustificativaPreco::TF_OrdemCompraJustificativaPreco(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraJustificativaPreco"));
    setWindowTitle(QStringLiteral("Justifique Negociação Acima da Tabela de Preços"));
    MemoJustificativa = new QPlainTextEdit(this);
    MemoJustificativa->setObjectName(QStringLiteral("MemoJustificativa"));
    B_Sair = new QPushButton(QStringLiteral("&Confirmar"), this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    bCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(B_Sair);
    botoes->addWidget(bCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoJustificativa);
    layout->addLayout(botoes);
    resize(480, 260);
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::accept);
    // The typed text is still readable after a cancel, so it is the dialog's result, not texto(),
    // that tells whether the user confirmed.
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_OrdemCompraJustificativaPreco::texto() const { return MemoJustificativa->toPlainText(); }

TF_OrdemCompraDetalheJustificativa::TF_OrdemCompraDetalheJustificativa(db::Database &database, qlonglong idLoteAbatePreco,
                                                                       QWidget *parent)
    : ui::TFilter5(parent), db_(database), linha_(idLoteAbatePreco) {
    setObjectName(QStringLiteral("F_OrdemCompraDetalheJustificativa"));
    setWindowTitle(QStringLiteral("Justificativa"));
    Q_MotivoReclassificacao = new db::Query(&db_, this);
    Q_MotivoReclassificacao->setObjectName(QStringLiteral("Q_MotivoReclassificacao"));
    Q_MotivoReclassificacao->setSql(QStringLiteral("SELECT id_motivo_reclassificacao, descricao\n"
                                                   "  FROM VALTO_PEC.MOTIVO_RECLASSIFICACAO\n"
                                                   " ORDER BY descricao"));
    auto *rotulo = new QLabel(QString::fromUtf8("Informe a justificativa por modificar o valor unitário"), this);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(Q_MotivoReclassificacao, QStringLiteral("ID_MOTIVO_RECLASSIFICACAO"),
                                     QStringLiteral("DESCRICAO"));
    // Needs the base constructor to have installed a QVBoxLayout, since the cast gives null for
    // another kind of layout. Inserting at 0 and 1 puts the label and the combo above what the
    // base laid out.
    auto *l = qobject_cast<QVBoxLayout *>(layout());
    l->insertWidget(0, rotulo);
    l->insertWidget(1, DBLookupComboBox1);
    // An alias for the base's OK button, not a second button; the new object name therefore lands
    // on B_OK itself.
    SpeedButton2 = B_OK;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // With a null slot this drops each connection from the click to this dialog, so a base handler
    // cannot close it before a reason is stored. It has to come before the connect below, which it
    // would otherwise undo as well.
    disconnect(B_OK, &QPushButton::clicked, this, nullptr);
    connect(B_OK, &QPushButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton2Click(); }));
    resize(460, 140);
}

TF_OrdemCompraDetalheJustificativa::~TF_OrdemCompraDetalheJustificativa() = default;

void TF_OrdemCompraDetalheJustificativa::showEvent(QShowEvent *e) {
    ui::TFilter5::showEvent(e);
    // A spontaneous show comes from the window system, such as restoring a minimised window; going
    // on would wipe the reason already picked.
    if (e->spontaneous()) return;
    ui::guard([this] {
        // Closing first makes open() run the select again, and the null key leaves no reason
        // preselected, so the user has to choose one.
        Q_MotivoReclassificacao->close();
        Q_MotivoReclassificacao->open();
        DBLookupComboBox1->setKeyValue(QVariant());
    });
}

void TF_OrdemCompraDetalheJustificativa::SpeedButton2Click() {
    const QVariant escolhido = DBLookupComboBox1->keyValue();
    if (db::isNullValue(escolhido)) {
        ui::error(QString::fromUtf8("É necessário informar a Justificativa! "));
        return;
    }
    // The lock, the update and the version hand-over share one transaction. An exception on the
    // way skips commit(), motivo and accept(), so the dialog does not report a reason that was not
    // stored. linhaPreco is optional: when it is null only the update runs.
    db::Transaction t(db_);
    if (linhaPreco) linhaPreco->lockRowVersion();
    db_.exec(QStringLiteral("update valto_pec.lote_abate_preco set id_motivo_reclassificacao = :id_motivo_reclassificacao\n"
                            " where id_lote_abate_preco = :id_lote_abate_preco"),
             {{QStringLiteral("id_motivo_reclassificacao"), escolhido}, {QStringLiteral("id_lote_abate_preco"), linha_}});
    // the line's own write follows, over the version this one leaves
    if (linhaPreco) linhaPreco->adoptRowVersion();
    t.commit();
    // Set after the commit, so a caller that finds a value here can rely on the row holding it.
    motivo = db::variantToInt(escolhido);
    accept();
}

VALTO_REGISTRA_JANELA(TF_JustificativaOrdemCompraGado);
VALTO_REGISTRA_JANELA(TF_OrdemCompraJustificativaPreco);
VALTO_REGISTRA_JANELA(TF_OrdemCompraDetalheJustificativa);

} // namespace valto::ordens
