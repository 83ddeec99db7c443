/*
 * Opens or exports attachments kept in the database and provides two windows over them: one edits
 * an attachment of a title, the other lists those reachable from an entry invoice. Both listing
 * windows and the title editor end in abreAnexo, which has the content written to a file and then
 * opens it or offers to save it elsewhere. In the edit window a chosen file is first held by the
 * shared AnexosTitulo object and is stored only through OnCommit, together with its row. Opening
 * and choosing a destination go through replaceable hooks shared by the whole process.
 */
#include "titulo_pagar_detalhe_anexos.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "payables/recusa_janela.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// An empty hook means the default behaviour: the desktop opens the file, and a file dialog asks
// for the destination. Function-local statics exist from their first use, so the hooks can be set
// at any moment.
AbridorAnexo &abridor() {
    static AbridorAnexo a;
    return a;
}
DestinoAnexo &destino() {
    static DestinoAnexo d;
    return d;
}

} // namespace

void defineAbridorAnexo(AbridorAnexo a) { abridor() = std::move(a); }
void defineDestinoAnexo(DestinoAnexo d) { destino() = std::move(d); }

// The `documento` flag decides the path: a document is opened directly, with a warning if that
// fails, and anything else needs the user's consent and a destination. A declined question or an
// empty destination ends quietly, while a failed copy throws Error.
void abreAnexo(db::Database &database, titulos::OrigemAnexo origem, const QVariant &id) {
    const titulos::AnexoAberto a = titulos::escreveAnexo(database, origem, id);
    if (a.documento) {
        const bool abriu = abridor() ? abridor()(a.caminho) : QDesktopServices::openUrl(QUrl::fromLocalFile(a.caminho));
        if (!abriu)
            messageBox(S("Não foi possível abrir o arquivo \"") + a.nome + S("\"."), QString(), Icon::Warning, Ok);
        return;
    }
    // any other type is only offered for saving: nothing is run from here
    if (!confirm(S("O arquivo \"") + a.nome +
                 S("\" não é de um tipo que possa ser aberto aqui. Deseja salvá-lo em outra pasta?")))
        return;
    // The stored name passes through nomeSeguroAnexo before it is proposed, both to the hook and
    // to the dialog.
    const QString alvo = destino() ? destino()(titulos::nomeSeguroAnexo(a.nome))
                                   : QFileDialog::getSaveFileName(nullptr, S("Salvar Anexo"),
                                                                  titulos::nomeSeguroAnexo(a.nome));
    if (alvo.isEmpty()) return;
    // QFile::copy never overwrites, so an existing target has to be removed first.
    if (QFile::exists(alvo) && !QFile::remove(alvo))
        throw Error(S("Não foi possível substituir o arquivo \"") + alvo + S("\"."));
    if (!QFile::copy(a.caminho, alvo)) throw Error(S("Não foi possível salvar o arquivo \"") + alvo + S("\"."));
    // QFile::copy takes over the permissions of the source file; here the copy is set to reading
    // and writing by its owner, with no execute bit.
    QFile::setPermissions(alvo, QFile::ReadOwner | QFile::WriteOwner);
}

// Keeps a reference to the caller's AnexosTitulo, which must outlive the window. The controls are
// bound to that object's query, so the window edits the same current row that the caller's grid
// shows.
TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(titulos::AnexosTitulo &anexos, QWidget *parent)
    : TF_DetailGrid5(parent), anexos_(anexos) {
    setObjectName(S("F_Titulo_Pagar_Detalhe_Anexos"));
    setWindowTitle(S("Título Pagar Detalhe Anexos"));
    db::Query *q = anexos_.Q_TituloPagarAnexos;
    auto *lay = new QGridLayout(ClientArea);
    edtArquivo = new DBEdit(ClientArea);
    edtArquivo->setObjectName(S("edtArquivo"));
    edtArquivo->bind(q, S("NOME_ARQUIVO"));
    // The name is shown but not typed: it comes with the file chosen in B_AnexoClick, so name and
    // content stay together.
    edtArquivo->setReadOnly(true);
    B_Anexo = new QToolButton(ClientArea);
    B_Anexo->setObjectName(S("B_Anexo"));
    B_Anexo->setText(S("..."));
    naoPesquisa(B_Anexo);
    lay->addWidget(new QLabel(S("Arquivo"), ClientArea), 0, 0);
    lay->addWidget(edtArquivo, 0, 1);
    lay->addWidget(B_Anexo, 0, 2);
    edtDescricao = new DBMemo(ClientArea);
    edtDescricao->setObjectName(S("edtDescricao"));
    edtDescricao->setMaxLength(250);
    edtDescricao->bind(q, S("DESCRICAO"));
    lay->addWidget(new QLabel(S("Descrição"), ClientArea), 1, 0);
    lay->addWidget(edtDescricao, 1, 1, 1, 2);
    lay->setRowStretch(1, 1);
    FirstTabField = edtArquivo;
    resize(640, 320);

    // Held in a replaceable member, so the choice can be made without a dialog; an empty result,
    // or an empty function, counts as cancelled.
    escolheArquivo = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), S("*.*")); };
    connect(B_Anexo, &QToolButton::clicked, this, guarded([this](bool) { B_AnexoClick(); }));
    auto *f3 = new QAction(edtArquivo);
    f3->setShortcut(Qt::Key_F3);
    // F3 does the same as the button, but only while the file field has the focus.
    f3->setShortcutContext(Qt::WidgetShortcut);
    edtArquivo->addAction(f3);
    connect(f3, &QAction::triggered, this, guarded([this](bool) { B_AnexoClick(); }));
    // the bytes go in the transaction that stores the row
    OnCommit = [this](bool excluiu) {
        // A deletion has no file to store, so the step is skipped when `excluiu` is true.
        if (!excluiu) anexos_.gravaArquivo();
    };
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow() {
    // The window is reused between openings, so a file chosen earlier must be forgotten; otherwise
    // it could be stored with the next record.
    anexos_.arquivoAnexado.clear();
    edtArquivo->setFocus();
    TF_DetailGrid5::FormShow();
}

// Cancelling leaves the row untouched. The row is put into editing before the file is handed over,
// and a refused file shows its reason and aborts before the focus moves on.
void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick() {
    const QString caminho = escolheArquivo ? escolheArquivo() : QString();
    if (caminho.isEmpty()) return;
    db::Query &q = *anexos_.Q_TituloPagarAnexos;
    if (!q.editing()) q.edit();
    try {
        anexos_.escolheArquivo(caminho);
    } catch (const titulos::Recusa &r) {
        mostraRecusaTitulo(r);
        throw valto::Abort();
    }
    edtDescricao->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick() {
    edtArquivo->setFocus();
    TF_DetailGrid5::B_NovoClick();
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(db::Database &database,
                                                                                         QWidget *parent)
    : TF_Single_Form(parent), database_(database) {
    setObjectName(S("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    setWindowTitle(S("Titulo Pagar Detalhe Anexos Nota Entrada"));
    Q_NotaEntradaAnexos = new db::Query(&database_, this);
    Q_NotaEntradaAnexos->setObjectName(S("Q_NotaEntradaAnexos"));
    Q_NotaEntradaAnexos->setPacketRecords(db::Query::kAllRows);
    // The four parts are the invoice's own attachments and those of titles linked directly,
    // through VENCIMENTOS_NOTA or through ACERTO_NOTA_FISCAL. UNION ALL removes no duplicates, so
    // the direct link counts only if the invoice has no VENCIMENTOS_NOTA and the title is not in
    // ACERTO_FORMA_PAGAMENTO. TIPO descending puts titles first: title attachments 3 and 7 come
    // before invoice attachment 2.
    Q_NotaEntradaAnexos->setSql(
        S("/*PRG #4044*/ SELECT X.ORIGEM, X.DESCRICAO, X.NOME_ARQUIVO, X.TIPO, X.ID_ANEXO FROM (\n"
          "SELECT 'N' AS TIPO, 'Nota Entrada' AS ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS AS ID_ANEXO\n"
          "  FROM VALTO_MAT.NOTA_ENTRADA_ANEXOS A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
          "UNION ALL\n"
          "SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS\n"
          "  FROM VALTO_FIN.TITULO_PAGAR T JOIN VALTO_FIN.TITULO_PAGAR_ANEXOS A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
          " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
          "   AND NOT EXISTS (SELECT 1 FROM VALTO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
          "   AND NOT EXISTS (SELECT 1 FROM VALTO_PEC.ACERTO_FORMA_PAGAMENTO F\n"
          "                    WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
          "UNION ALL\n"
          "SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS\n"
          "  FROM VALTO_MAT.VENCIMENTOS_NOTA V\n"
          "  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
          "  JOIN VALTO_FIN.TITULO_PAGAR_ANEXOS A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
          " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
          "UNION ALL\n"
          "SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS\n"
          "  FROM VALTO_PEC.ACERTO_NOTA_FISCAL N\n"
          "  JOIN VALTO_PEC.ACERTO_FORMA_PAGAMENTO F ON F.ID_ACERTO = N.ID_ACERTO\n"
          "  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
          "  JOIN VALTO_FIN.TITULO_PAGAR_ANEXOS A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
          " WHERE N.ID_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X\n"
          "ORDER BY X.TIPO DESC, X.ID_ANEXO"));
    Q_NotaEntradaAnexos->fieldSetup(S("ORIGEM")).displayLabel = S("Origem");
    Q_NotaEntradaAnexos->fieldSetup(S("DESCRICAO")).displayLabel = S("Descrição");
    Q_NotaEntradaAnexos->fieldSetup(S("NOME_ARQUIVO")).displayLabel = S("Arquivo");
    // Hidden but needed: ids come from two tables, so the same ID_ANEXO can occur in both and only
    // TIPO tells them apart.
    Q_NotaEntradaAnexos->fieldSetup(S("TIPO")).visible = false;
    Q_NotaEntradaAnexos->fieldSetup(S("ID_ANEXO")).visible = false;
    auto *lay = new QVBoxLayout(ClientArea);
    cxGrid1 = new DbGrid(ClientArea);
    cxGrid1->setObjectName(S("cxGrid1"));
    cxGrid1->setReadOnly(true);
    cxGrid1->setDataset(Q_NotaEntradaAnexos);
    lay->addWidget(cxGrid1);
    resize(800, 400);
    // the file column is a link
    connect(cxGrid1, &QAbstractItemView::clicked, this, guarded([this](const QModelIndex &i) {
                if (Q_NotaEntradaAnexos->fieldDef(i.column()).name.compare(S("NOME_ARQUIVO"), Qt::CaseInsensitive) == 0)
                    abreAnexoAtual();
            }));
}

// One value fills every occurrence of the named parameter. The result tells the caller whether
// there is anything to show.
bool TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::abre(const QVariant &notaEntrada) {
    Q_NotaEntradaAnexos->paramByName(S("SEQUENCIAL_NOTA_ENTRADA")).setValue(notaEntrada);
    Q_NotaEntradaAnexos->reopen();
    return !Q_NotaEntradaAnexos->isEmpty();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::abreAnexoAtual() {
    db::Query &q = *Q_NotaEntradaAnexos;
    if (!q.active() || q.isEmpty()) return;
    // The query yields only 'N' and 'T', and the type picks the table in which the id is looked
    // up.
    abreAnexo(database_,
              q.fieldByName(S("TIPO")).asString() == S("N") ? titulos::OrigemAnexo::NotaEntrada
                                                             : titulos::OrigemAnexo::Titulo,
              q.fieldByName(S("ID_ANEXO")).value());
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe_Anexos);
VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada);

} // namespace valto::ui
