#pragma once
// The attachment dialog of a payable title, the opening of a stored
// attachment (the desktop's viewer for documents, a save offer otherwise) and
// the read-only window of an entry invoice's attachments.

#include "framework/baseforms.h"
#include "framework/detailgrid5.h"
#include "payables/core/anexos_titulo.h"

#include <functional>

class QLineEdit;
class QToolButton;

namespace valto::ui {

class DBEdit;
class DBMemo;
class DbGrid;

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Anexos(titulos::AnexosTitulo &anexos, QWidget *parent = nullptr);

    DBEdit *edtArquivo;
    QToolButton *B_Anexo;
    DBMemo *edtDescricao;
    // The open-file dialog; tests answer it.
    std::function<QString()> escolheArquivo;

    void B_AnexoClick();
    void B_NovoClick() override;

protected:
    void FormShow() override;

private:
    titulos::AnexosTitulo &anexos_;
};

// The desktop's opener of a written document, and the question where to save
// a file of another type; tests replace both (empty restores the desktop's).
using AbridorAnexo = std::function<bool(const QString &caminho)>;
using DestinoAnexo = std::function<QString(const QString &nome)>;
void defineAbridorAnexo(AbridorAnexo a);
void defineDestinoAnexo(DestinoAnexo d);
// Opens a stored attachment: a document in the viewer; anything else is only
// offered for saving. Nothing is run.
void abreAnexo(db::Database &database, titulos::OrigemAnexo origem, const QVariant &id);

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(db::Database &database, QWidget *parent = nullptr);

    db::Query *Q_NotaEntradaAnexos;
    DbGrid *cxGrid1;
    // Opens the invoice's list; false when it has no attachment.
    bool abre(const QVariant &notaEntrada);
    void abreAnexoAtual();

private:
    db::Database &database_;
};

} // namespace valto::ui
