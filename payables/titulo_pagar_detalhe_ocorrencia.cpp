/*
 * Edits one history row of a payable title in a dialog, and adds a read-only text window. The
 * bound edits go through the history query, while the complement is an unbound line edit whose
 * textChanged handler copies it into COMPLEMENTO. A type chosen by typing or by search ends in
 * DBEdit1Exit, which reads the type, checks that it is permitted and lets aplicaComplemento
 * reshape the complement edit. FormShow resets the mask flag and the remembered code these
 * handlers share, so each showing starts fresh.
 */
#include "titulo_pagar_detalhe_ocorrencia.h"
#include "framework/registro_janelas.h"

#include "framework/core/routines.h"
#include "framework/core/textroutines.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "payables/recusa_janela.h"
#include "platform/db/values.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Inalterada gives an invalid QColor, which aplicaComplemento tests to leave the current colour
// alone.
QColor corDe(titulos::CorComplemento c, const QPalette &p) {
    switch (c) {
    case titulos::CorComplemento::Janela: return p.color(QPalette::Base);
    case titulos::CorComplemento::FaceBotao: return p.color(QPalette::Button);
    case titulos::CorComplemento::Menu: return p.color(QPalette::Window);
    case titulos::CorComplemento::Inalterada: break;
    }
    return {};
}

} // namespace

// Both data objects are kept by reference, so they must outlive the dialog.
TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(titulos::TituloPagarDados &dados,
                                                                       titulos::HistoricoOcorrencias &historico,
                                                                       QWidget *parent)
    : TF_DetailGrid2(parent), dados_(dados), historico_(historico) {
    setObjectName(S("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    setWindowTitle(S("Detalhes Ocorrências"));
    db::Query *q = historico_.Q_HistoricoOcorrencia;
    auto *lay = new QGridLayout(ClientArea);
    AdrockDBDateTimeEdit1 = new DBDateEdit(ClientArea);
    AdrockDBDateTimeEdit1->setObjectName(S("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->bind(q, S("DATA"));
    lay->addWidget(new QLabel(S("Data"), ClientArea), 0, 0);
    lay->addWidget(AdrockDBDateTimeEdit1, 0, 1);
    DBEdit1 = new DBEdit(ClientArea);
    DBEdit1->setObjectName(S("DBEdit1"));
    DBEdit1->bind(q, S("ID_OCORRENCIA_PAGAR"));
    b_ocorrencia = new QToolButton(ClientArea);
    b_ocorrencia->setObjectName(S("b_ocorrencia"));
    b_ocorrencia->setText(S("..."));
    DBText1 = new QLabel(ClientArea);
    DBText1->setObjectName(S("DBText1"));
    lay->addWidget(new QLabel(S("Ocorrência"), ClientArea), 1, 0);
    lay->addWidget(DBEdit1, 1, 1);
    lay->addWidget(b_ocorrencia, 1, 2);
    lay->addWidget(DBText1, 1, 3);
    AdrockMaskEdit1 = new QLineEdit(ClientArea);
    AdrockMaskEdit1->setObjectName(S("AdrockMaskEdit1"));
    lay->addWidget(new QLabel(S("Complemento"), ClientArea), 2, 0);
    lay->addWidget(AdrockMaskEdit1, 2, 1, 1, 3);
    DBMemo1 = new DBMemo(ClientArea);
    DBMemo1->setObjectName(S("DBMemo1"));
    DBMemo1->setMaxLength(1024);
    DBMemo1->bind(q, S("OBSERVACAO"));
    lay->addWidget(new QLabel(S("Observação"), ClientArea), 3, 0);
    lay->addWidget(DBMemo1, 3, 1, 1, 3);
    lay->setRowStretch(3, 1);
    FirstTabField = AdrockDBDateTimeEdit1;

    DBEdit1->OnExit = [this](QWidget *) { DBEdit1Exit(); };
    connect(b_ocorrencia, &QToolButton::clicked, this, guarded([this](bool) { b_ocorrenciaClick(); }));
    // F3 in the code presses the search while it is enabled
    auto *f3 = new QAction(DBEdit1);
    f3->setShortcut(Qt::Key_F3);
    // The shortcut works only while DBEdit1 itself has the focus, so F3 pressed in another field
    // does not start this search.
    f3->setShortcutContext(Qt::WidgetShortcut);
    DBEdit1->addAction(f3);
    connect(f3, &QAction::triggered, this, guarded([this](bool) {
                if (b_ocorrencia->isEnabled()) b_ocorrenciaClick();
            }));
    // textChanged also fires for changes made by code, so the text set by aplicaComplemento
    // reaches the row by this same path.
    connect(AdrockMaskEdit1, &QLineEdit::textChanged, this, guarded([this](const QString &texto) {
                db::Query &h = *historico_.Q_HistoricoOcorrencia;
                if (!h.editing()) return;
                // While mascaraData_ is on, the stored value is what the mask converter extracts
                // from the trimmed text; otherwise the text is stored exactly as typed.
                const QString valor =
                    mascaraData_ ? converteMascaraEdicao(S("!99/99/0000;0;")).valor(texto.trimmed()) : texto;
                if (h.fieldByName(S("COMPLEMENTO")).asString() != valor) h.fieldByName(S("COMPLEMENTO")).setValue(valor);
            }));
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow() {
    TF_DetailGrid2::FormShow();
    db::Query &h = *historico_.Q_HistoricoOcorrencia;
    if (h.editing()) {
        const QDateTime agora = DataHoraServidor();
        // An invalid QTime beside a valid date gives midnight, so an entry made at 14:35 is
        // stamped 00:00 of the server's day.
        h.fieldByName(S("DATA")).setValue(QDateTime(agora.date(), QTime()));
    }
    AdrockDBDateTimeEdit1->setEnabled(false);
    mascaraData_ = false;
    // With no remembered code, the first exit with an existing type applies its complement, even
    // if the previous showing ended on the same type.
    codigoAplicado_.clear();
    AdrockMaskEdit1->setInputMask(QString());
    AdrockMaskEdit1->clear();
    DBText1->setText(h.active() && !h.isEmpty() ? h.fieldByName(S("DESCRICAO_OCORRENCIA")).asString() : QString());
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick() {
    if (DBEdit1->isEnabled() && DBEdit1->isVisible()) DBEdit1->setFocus();
    TF_DetailGrid2::B_NovoClick();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::Grava() {
    try {
        TF_DetailGrid2::Grava();
    } catch (const titulos::Recusa &r) {
        mostraRecusaTitulo(r);
        // Only these two field names lead to a widget. A refusal naming another field shows its
        // message and leaves the focus alone.
        QWidget *campo = r.campo == S("COMPLEMENTO") ? static_cast<QWidget *>(AdrockMaskEdit1)
                         : r.campo == S("ID_OCORRENCIA_PAGAR") ? static_cast<QWidget *>(DBEdit1)
                                                               : nullptr;
        if (campo && campo->isEnabled()) campo->setFocus();
        // Abort replaces the refusal once its message was shown, so the caller still sees that the
        // save did not finish.
        throw valto::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::aplicaComplemento(const titulos::Complemento &c) {
    db::Query &h = *historico_.Q_HistoricoOcorrencia;
    // The flag goes off before the old mask is removed, because changing the mask can emit
    // textChanged and that text must not be converted as a masked one.
    mascaraData_ = false;
    AdrockMaskEdit1->setInputMask(QString());
    // The flag must match the new mask before setText runs, since the handler reads it to decide
    // how the text is stored.
    mascaraData_ = !c.mascara.isEmpty();
    AdrockMaskEdit1->setInputMask(mascaraData_ ? converteMascaraEdicao(c.mascara).inputMask : QString());
    if (c.texto) AdrockMaskEdit1->setText(*c.texto);
    // Written after the text, so an explicit value from the type replaces whatever the textChanged
    // handler has just copied.
    if (c.valor && h.editing()) h.fieldByName(S("COMPLEMENTO")).setValue(*c.valor);
    AdrockMaskEdit1->setEnabled(c.habilitado);
    const QColor cor = corDe(c.cor, palette());
    if (cor.isValid()) {
        QPalette p = AdrockMaskEdit1->palette();
        p.setColor(QPalette::Base, cor);
        AdrockMaskEdit1->setPalette(p);
    }
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit() {
    db::Query &h = *historico_.Q_HistoricoOcorrencia;
    if (!h.editing()) return;
    const titulos::TipoOcorrencia tipo = titulos::leTipoOcorrencia(dados_.database(), h.fieldByName(S("ID_OCORRENCIA_PAGAR")).value());
    const QString codigo = h.fieldByName(S("ID_OCORRENCIA_PAGAR")).asString();
    if (tipo.existe) {
        // The refused type's name is shown, but Abort leaves before codigoAplicado_ is updated, so
        // the next exit checks the permission again.
        if (!tipo.permitido) {
            h.fieldByName(S("DESCRICAO_OCORRENCIA")).setValue(tipo.descricao);
            DBText1->setText(tipo.descricao);
            messageBox(titulos::msg::semPermissaoTipo(UsuarioBanco(), tipo.descricao), QString(), Icon::Critical, Ok);
            DBEdit1->setFocus();
            throw valto::Abort();
        }
        // leaving the field again keeps what was typed for the same type
        db::Query &t = *dados_.Q_TituloPagar;
        if (codigo != codigoAplicado_) aplicaComplemento(titulos::complementoDoTipo(tipo, t.fieldByName(S("NUMERO_TITULO")).asString(),
                                                     t.fieldByName(S("NUMERO_TITULO_BANCO")).asString()));
    }
    // An unknown code forgets the applied one. Going from 5 to 5 keeps the complement, but going
    // from 5 to an unknown 999 and back to 5 applies it again.
    codigoAplicado_ = tipo.existe ? codigo : QString();
    h.fieldByName(S("DESCRICAO_OCORRENCIA")).setValue(tipo.existe ? QVariant(tipo.descricao) : QVariant());
    DBText1->setText(tipo.descricao);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick() {
    DBEdit1->setFocus();
    if (!pesquisa) return;
    // The result is the second column, the code. Only rows for which the package function returns
    // 1 are listed; a typed code skips this filter, which is why DBEdit1Exit tests the permission
    // itself.
    const titulos::PesquisaTitulo p{
        S("/*PRG #4044*/ SELECT DESCRICAO AS \"Descrição\", CODIGO_OCORRENCIA AS \"Código\"\n"
          "  FROM VALTO_FIN.OCORRENCIA_PAGAR\n"
          " WHERE upper(DESCRICAO) LIKE :WordSearch\n"
          "   AND VALTO_FIN.PKG_OCORRENCIA_PAGAR__PERMISSAO_USUARIO(CODIGO_OCORRENCIA) = 1\n"
          " ORDER BY DESCRICAO"),
        {},
        2};
    const QVariant v = pesquisa(p, true);
    if (!v.isValid()) return;
    db::Query &h = *historico_.Q_HistoricoOcorrencia;
    // The row must be in edit before the code is written, and DBEdit1Exit returns at once on a row
    // that is not.
    if (!h.editing()) h.edit();
    h.fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(db::variantToInt(v));
    // Called by hand, because writing the field from code does not make the focus leave DBEdit1.
    DBEdit1Exit();
}

// The text starts empty and read-only; whoever opens the window fills it through the public
// mObservacao.
TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(S("F_Titulo_Pagar_Ocorrencia"));
    setWindowTitle(S("Observação"));
    auto *lay = new QVBoxLayout(ClientArea);
    mObservacao = new QPlainTextEdit(ClientArea);
    mObservacao->setObjectName(S("mObservacao"));
    mObservacao->setReadOnly(true);
    mObservacao->clear();
    lay->addWidget(mObservacao);
    resize(600, 400);
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe_Ocorrencia);
VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Ocorrencia);

} // namespace valto::ui
