/*
 * Edits one farm document and stores its PDF through the same dataset row the editor's document
 * list uses. Showing the form binds the editors, loads the types and then the subtypes of the
 * current type, and locks the controls when the document was already sent. Changing the type
 * reloads the subtypes and picks the first one, with oldTipo telling a real change from a mere
 * visit to the combo. Choosing a file writes the row and the PDF in one transaction, and
 * gravandoArquivo_ keeps the list's own after-post write out of the way meanwhile.
 */
#include "propriedade_rural_detalhe_documentos.h"
#include "framework/acao_da_gravacao.h"
#include "framework/registro_janelas.h"

#include "farms/core/documentos_propriedade.h"
#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

const QString kTipo = QStringLiteral("TIPO");
const QString kSubTipo = QStringLiteral("SUB_TIPO");

} // namespace

TF_PropriedadeRuralDetalheDocumentos::TF_PropriedadeRuralDetalheDocumentos(QWidget *parent) : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_PropriedadeRuralDetalheDocumentos"));
    setWindowTitle(QStringLiteral("Documentos Propriedade Rural"));

    Q_Tipo = new db::Query(this);
    // The order matters beyond display: FormShow takes row 0 as the default type of a new
    // document, so that default is the lowest code. The label joins both columns, so code 3 with
    // description ABC shows as 3-ABC.
    Q_Tipo->setSql(QStringLiteral(
        "SELECT CODIGO, CODIGO || '-' || DESCRICAO AS DESCRICAO FROM VALTO_PEC.V_TIPO_DOC_PROPRIEDADE_SMGEO ORDER BY CODIGO"));
    Q_SubTipo = new db::Query(this);
    // Row 0 is again the lowest code, and cmbTipoExit uses it as the subtype after a type change.
    Q_SubTipo->setSql(QStringLiteral(
        "SELECT CODIGO, CODIGO || '-' || DESCRICAO AS DESCRICAO FROM VALTO_PEC.V_SUBTIPO_DOC_PROPRIED_SMGEO\n"
        "WHERE CODIGO_TIPO = :codigo_tipo::numeric ORDER BY CODIGO"));

    auto *lay = new QVBoxLayout(ClientArea);
    pnlComponentes = new QWidget(ClientArea);
    pnlComponentes->setObjectName(QStringLiteral("pnlComponentes"));
    lay->addWidget(pnlComponentes);
    auto *f = new QFormLayout(pnlComponentes);
    auto edit = [this](const QString &nome) {
        auto *e = new DBEdit(pnlComponentes);
        e->setObjectName(nome);
        return e;
    };
    txtID = edit(QStringLiteral("txtID"));
    f->addRow(QStringLiteral("Código"), txtID);
    edtDescricao = edit(QStringLiteral("edtDescricao"));
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    cmbTipo = new DBLookupComboBox(pnlComponentes);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    f->addRow(QStringLiteral("Tipo"), cmbTipo);
    cmbSubTipo = new DBLookupComboBox(pnlComponentes);
    cmbSubTipo->setObjectName(QStringLiteral("cmbSubTipo"));
    f->addRow(QStringLiteral("SubTipo"), cmbSubTipo);
    edtNumero = edit(QStringLiteral("edtNumero"));
    f->addRow(QStringLiteral("Número"), edtNumero);
    edtDataValidade = new DBDateEdit(pnlComponentes);
    edtDataValidade->setObjectName(QStringLiteral("edtDataValidade"));
    f->addRow(QStringLiteral("Data Validade"), edtDataValidade);
    auto *linhaArquivo = new QHBoxLayout;
    edtArquivo = edit(QStringLiteral("edtArquivo"));
    btnArquivo = new QToolButton(pnlComponentes);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    btnArquivo->setText(QStringLiteral("..."));
    naoPesquisa(btnArquivo);
    linhaArquivo->addWidget(edtArquivo);
    linhaArquivo->addWidget(btnArquivo);
    f->addRow(QStringLiteral("Arquivo"), linhaArquivo);
    FirstTabField = edtDescricao;
    resize(560, 300);

    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Arquivos pdf (*.pdf)"));
    };
    aoEntrar(cmbTipo, this, [this] { cmbTipoEnter(); });
    // Both this and the activated signal below reach cmbTipoExit. Whichever comes first updates
    // oldTipo, so the other finds no change and returns.
    cmbTipo->OnExit = [this](QWidget *) { cmbTipoExit(); };
    // the list closed on a choice: the chosen type is already in the field
    connect(cmbTipo, &QComboBox::activated, this, guarded([this](int) { cmbTipoExit(); }));
    connect(btnArquivo, &QToolButton::clicked, this, guarded([this](bool) { btnArquivoClick(); }));
}

void TF_PropriedadeRuralDetalheDocumentos::FormShow() {
    db::Query &q = *MainTable;
    txtID->bind(&q, QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"));
    edtDescricao->bind(&q, QStringLiteral("DESCRICAO"));
    edtNumero->bind(&q, QStringLiteral("NUMERO"));
    edtDataValidade->bind(&q, QStringLiteral("DATA_VALIDADE"));
    edtArquivo->bind(&q, QStringLiteral("NOME_ARQUIVO"));
    TF_DetailGrid5::FormShow();
    // The baseline must be the stored type, or the first exit from the combo would count as a
    // change and overwrite the stored subtype.
    oldTipo = q.fieldByName(kTipo).asFloat();
    Q_Tipo->close();
    Q_Tipo->open();
    cmbTipo->setListSource(Q_Tipo, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    cmbTipo->bind(&q, kTipo);
    AbreSubTipos();
    cmbSubTipo->setListSource(Q_SubTipo, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    cmbSubTipo->bind(&q, kSubTipo);
    // A new document starts on the first listed type, which replaces the provisional 1 set by the
    // list's onNewRecord. The subtypes opened above belonged to that earlier type, so they are
    // loaded again. With no types listed, the provisional value stays.
    if (q.state() == db::DataSetState::Insert) {
        if (!Q_Tipo->isEmpty()) {
            q.fieldByName(kTipo).setValue(Q_Tipo->valueAt(0, Q_Tipo->fieldIndex(QStringLiteral("CODIGO"))));
            oldTipo = q.fieldByName(kTipo).asFloat();
            AbreSubTipos();
        }
        HabilitaEdicaoControles(pnlComponentes, true);
        cmbTipo->setEnabled(true);
        cmbSubTipo->setEnabled(true);
        return;
    }
    // The integration id decides whether the document counts as sent, and a sent one has its panel
    // and both combos disabled.
    const bool enviado = propriedades::documentoEnviado(q.fieldByName(QStringLiteral("ID_INTEGRACAO")).value());
    HabilitaEdicaoControles(pnlComponentes, !enviado);
    cmbTipo->setEnabled(!enviado);
    cmbSubTipo->setEnabled(!enviado);
}

// Needs MainTable and its current type. The query is closed first so that it runs again with the
// new parameter. A null type matches no row in SQL and leaves the list empty.
void TF_PropriedadeRuralDetalheDocumentos::AbreSubTipos() {
    Q_SubTipo->close();
    Q_SubTipo->paramByName(QStringLiteral("codigo_tipo")).setValue(MainTable->fieldByName(kTipo).value());
    Q_SubTipo->open();
}

void TF_PropriedadeRuralDetalheDocumentos::cmbTipoEnter() { oldTipo = MainTable->fieldByName(kTipo).asFloat(); }

// Going from type 1 to 3 reopens the subtypes and sets the first of them, or null when type 3 has
// none. A later exit sees 3 equal to 3 and returns, which preserves a subtype the user picked in
// between.
void TF_PropriedadeRuralDetalheDocumentos::cmbTipoExit() {
    if (!MainTable) return;
    db::Query &q = *MainTable;
    const double tipo = q.fieldByName(kTipo).asFloat();
    if (tipo == oldTipo) return;
    oldTipo = tipo;
    AbreSubTipos();
    if (!q.editing()) q.edit();
    q.fieldByName(kSubTipo).setValue(Q_SubTipo->isEmpty()
                                         ? QVariant()
                                         : Q_SubTipo->valueAt(0, Q_SubTipo->fieldIndex(QStringLiteral("CODIGO"))));
}

void TF_PropriedadeRuralDetalheDocumentos::btnArquivoClick() {
    if (!MainTable || !btnArquivo->isEnabled()) return;
    // A cancelled dialog gives an empty path, which ends the method with nothing changed.
    const QString caminho = escolheArquivo ? escolheArquivo() : QString();
    if (caminho.trimmed().isEmpty() || !QFileInfo::exists(caminho)) return;
    const QByteArray conteudo = propriedades::leArquivoDocumento(caminho);
    // refused before the row is touched: it stays as typed
    propriedades::validaArquivoPdf(conteudo, caminho);

    db::Query &q = *MainTable;
    db::Database *d = q.database();
    if (!d) throw Error(QStringLiteral("Banco de dados não conectado"));
    // the file completes the document: part of its insertion or change
    std::optional<db::AcaoDoUsuario> acao;
    declaraAcaoDaGravacao(*this, acao);
    // the row and its file reach the database together or not at all
    gravandoArquivo_ = true;
    try {
        db::Transaction tx(*d);
        if (q.editing()) q.post();
        q.applyUpdates();
        // Comes after applyUpdates because a new document has no database row to lock until its
        // INSERT has run.
        q.lockRowVersion();
        propriedades::gravaArquivoDocumento(*d, q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS")).value(),
                                            conteudo, caminho);
        // Writing the file can change the row's version, so the new one is taken here, before the
        // commit. Otherwise the next save would compare against an old version.
        q.adoptRowVersion();
        tx.commit();
    } catch (...) {
        // Reset before anything else, since a flag left on would make later posts of the list skip
        // their write.
        gravandoArquivo_ = false;
        // the row stays as typed, its write still pending
        try {
            if (!q.editing()) q.edit();
        } catch (...) {
        }
        throw;
    }
    gravandoArquivo_ = false;
    q.adoptRowVersion(); // a row inserted above had none to adopt yet
    q.edit();
    // Puts the bare file name in the list row. The flag is off by now, so this post goes through
    // the list's applyUpdates, whose UPDATE does not include NOME_ARQUIVO.
    q.fieldByName(QStringLiteral("NOME_ARQUIVO")).setValue(propriedades::nomeArquivoSemPasta(caminho));
    q.post();
    // The row goes back to edit so the user can go on typing in the open dialog.
    q.edit();
}

VALTO_REGISTRA_JANELA(TF_PropriedadeRuralDetalheDocumentos);

} // namespace valto::ui
