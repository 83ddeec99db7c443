/*
 * Takes a farm document's file from disk to its database row, and its return link from stored text
 * to the desktop. leArquivoDocumento bounds the size while reading; gravaArquivoDocumento checks
 * the content and stores bytes and name in one UPDATE, so the row must exist by then. Links pass
 * linkRetorno before they reach the opener, which is shared by the whole process.
 */
#include "documentos_propriedade.h"

#include "platform/core/errors.h"
#include "platform/db/values.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

namespace valto::propriedades {

namespace {
// Created on first use and handed out by reference, so defineAbridorLink can assign into it. It
// starts empty, which abreLinkRetorno takes as the desktop's own opener.
AbridorLink &abridor() {
    static AbridorLink a;
    return a;
}
} // namespace

bool documentoEnviado(const QVariant &idIntegracao) {
    return idIntegracao.isValid() && !idIntegracao.isNull() && db::variantToDouble(idIntegracao) > 0;
}

QString nomeArquivoSemPasta(const QString &caminho) { return QFileInfo(caminho.trimmed()).fileName(); }

QUrl linkRetorno(const QString &texto) {
    // Strict mode turns a malformed address down, where Qt's default mode would try to repair it.
    const QUrl url(texto.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return {};
    return url;
}

bool abreLinkRetorno(const QString &texto) {
    const QUrl url = linkRetorno(texto);
    if (!url.isValid()) return false;
    return abridor() ? abridor()(url) : QDesktopServices::openUrl(url);
}

void defineAbridorLink(AbridorLink a) { abridor() = std::move(a); }

void validaArquivoPdf(const QByteArray &conteudo, const QString &caminho) {
    const QString nome = nomeArquivoSemPasta(caminho);
    if (conteudo.isEmpty())
        throw Error(QStringLiteral("O arquivo \"%1\" está vazio. Escolha o arquivo PDF do documento.").arg(nome));
    if (!conteudo.startsWith("%PDF-"))
        throw Error(QStringLiteral("O arquivo \"%1\" não é um PDF. Escolha o arquivo PDF do documento.").arg(nome));
}

QByteArray leArquivoDocumento(const QString &caminho) {
    const QString nome = nomeArquivoSemPasta(caminho);
    const auto grandeDemais = [&] {
        return Error(QStringLiteral("O arquivo \"%1\" é maior que %2 MB, o tamanho máximo de um documento.")
                         .arg(nome)
                         .arg(kTamanhoMaximoDocumento / (1024 * 1024)));
    };
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(nome));
    if (arquivo.size() > kTamanhoMaximoDocumento) throw grandeDemais();
    // a file that grows while it is read is cut at the limit and refused
    QByteArray conteudo = arquivo.read(kTamanhoMaximoDocumento + 1);
    // The read asks for one byte over the limit: 20971520 bytes pass, 20971521 show that the file
    // is too large.
    if (conteudo.size() > kTamanhoMaximoDocumento) throw grandeDemais();
    return conteudo;
}

void gravaArquivoDocumento(db::Database &d, const QVariant &idDocumento, const QByteArray &conteudo,
                           const QString &caminho) {
    // Runs before the UPDATE, so a refused file leaves the stored one as it was.
    validaArquivoPdf(conteudo, caminho);
    d.exec(QStringLiteral("UPDATE VALTO_PEC.PROPRIEDADE_RURAL_DOCUMENTOS SET ARQUIVO = :ARQUIVO,"
                          " NOME_ARQUIVO = :NOME_ARQUIVO"
                          " WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :ID_PROPRIEDADE_RURAL_DOCTOS"),
           {{QStringLiteral("ARQUIVO"), conteudo},
            {QStringLiteral("NOME_ARQUIVO"), nomeArquivoSemPasta(caminho)},
            {QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS"), idDocumento}});
}

} // namespace valto::propriedades
