#pragma once
// Attachments of a payable title: the attachment dataset with its defaults and
// checks, the file's bytes written in the same transaction as its row (under
// a size limit), and the opening of a stored file: written under a safe,
// unique name into a private folder that goes when the program ends; document
// types open in the desktop's viewer, anything else is only offered for
// saving. Nothing is ever run.

#include "titulo_pagar.h"

#include <QByteArray>
#include <QObject>
#include <functional>

namespace valto::titulos {

namespace msg {
inline const QString kAnexeArquivo =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.");
inline const QString kInformeDescricaoArquivo =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.");
inline const QString kNotaSemAnexos = QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos.");
QString arquivoGrande(qint64 limiteKb);
} // namespace msg

// The largest file an attachment takes, in KB (installation setting
// ANEXO_TAMANHO_MAXIMO_KB; 10 MB when unset).
qint64 tamanhoMaximoAnexoKb();

// Reads a chosen file whole, refusing one above the limit (Recusa) and one
// that cannot be read (Error).
QByteArray leArquivoAnexo(const QString &caminho);

class AnexosTitulo : public QObject {
    Q_OBJECT
public:
    AnexosTitulo(TituloPagarDados &dados, QObject *parent = nullptr);

    db::Query *Q_TituloPagarAnexos;
    db::UpdateSql UPD_TituloPagarAnexos;
    // The file chosen in this opening of the dialog, empty when none.
    QString arquivoAnexado;

    void abre();
    // Takes a chosen file: its bare name into the row, its path kept for the save.
    void escolheArquivo(const QString &caminho);
    // After the row was applied, inside the save's transaction: the chosen
    // file's bytes into the row. Modifying without a new file keeps the bytes.
    void gravaArquivo();

private:
    TituloPagarDados &dados_;
};

// Where an attachment is read from.
enum class OrigemAnexo { Titulo, NotaEntrada };

// A stored attachment written out for opening.
struct AnexoAberto {
    QString caminho;     // the written file
    bool documento = false;  // a type the desktop's viewer may open
    QString nome;        // the stored name
};

// The file name a stored name becomes: no folder part, no leading dots, no
// control or reserved characters; "anexo" when nothing is left.
QString nomeSeguroAnexo(const QString &nome);
// Whether a name is of a document type the viewer opens (never a program).
bool tipoDocumentoPermitido(const QString &nome);
// The private folder opened files go to; removed when the program ends.
QString pastaAnexos();
// Writes the attachment's bytes under a new unique name in the private folder.
AnexoAberto escreveAnexo(db::Database &database, OrigemAnexo origem, const QVariant &id);

} // namespace valto::titulos
