#pragma once
// Farm documents: what a sent document may still do, the stored file's name,
// the return link, and the file's write together with the row it belongs to.

#include "platform/db/database.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

namespace valto::propriedades {

// A document the monitoring service already took (integration id above 0):
// it is shown read only and only marked as excluded when deleted.
bool documentoEnviado(const QVariant &idIntegracao);

// The file's name as stored: no folder.
QString nomeArquivoSemPasta(const QString &caminho);

// The return link as an absolute http(s) address; invalid for anything else
// (a local path or a scheme the desktop would run).
QUrl linkRetorno(const QString &texto);

// Opens a valid link through the desktop; false when it is not one or nothing
// opened it. Tests replace the desktop's opener.
using AbridorLink = std::function<bool(const QUrl &)>;
bool abreLinkRetorno(const QString &texto);
void defineAbridorLink(AbridorLink abridor); // an empty one restores the desktop's

// The document's file is what the monitoring service receives as its PDF: an
// empty file, or one that does not start as a PDF does ("%PDF-"), is refused
// with a message naming it.
void validaArquivoPdf(const QByteArray &conteudo, const QString &caminho);

// A document's file holds at most this many bytes (20 MB): a larger one is
// refused, naming it, before it is read, so a wrong pick never fills memory.
inline constexpr qint64 kTamanhoMaximoDocumento = 20 * 1024 * 1024;
// The chosen file's bytes, refused when it is larger or cannot be read.
QByteArray leArquivoDocumento(const QString &caminho);

// Writes the PDF's bytes and bare name to the document row (refused as above).
void gravaArquivoDocumento(db::Database &d, const QVariant &idDocumento, const QByteArray &conteudo,
                           const QString &caminho);

} // namespace valto::propriedades
