/*
 * Keeps the attachments of a payable title: it lists and edits their rows, stores the chosen
 * file's bytes, and writes a stored attachment back to disk for opening. AnexosTitulo holds the
 * rows in a cached query bound to the title's key, and the path of a picked file waits in
 * arquivoAnexado until gravaArquivo sends its content in a separate UPDATE. The size limit is
 * checked both when the file is picked and when it is read. On the way out, escreveAnexo cleans
 * the stored name and places a copy in a temporary folder shared by the whole process.
 */
#include "anexos_titulo.h"

#include "framework/core/routines.h"
#include "framework/core/settings.h"
#include "platform/db/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace valto::titulos {

namespace {

// Decodes literals as UTF-8, which the accented Portuguese captions and messages need.
QString S(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The limit is shown with Brazilian digit grouping, so 10240 reads as 10.240 KB.
QString msg::arquivoGrande(qint64 limiteKb) {
    return S("OPERAÇÃO NÃO PERMITIDA! O arquivo excede o tamanho máximo de ") +
           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(limiteKb) +
           S(" KB para anexos. Por favor verifique.");
}

// A zero or negative setting falls back to 10240 KB; otherwise every file with content would be
// refused.
qint64 tamanhoMaximoAnexoKb() {
    const int kb = settings::integer(S("ANEXO_TAMANHO_MAXIMO_KB"), 10240);
    return kb > 0 ? kb : 10240;
}

QByteArray leArquivoAnexo(const QString &caminho) {
    const QFileInfo info(caminho);
    const qint64 limite = tamanhoMaximoAnexoKb();
    // The limit is inclusive: with 10240 KB, a file of exactly 10,485,760 bytes passes and one
    // byte more is refused. Checking the size first avoids reading an oversized file.
    if (info.exists() && info.size() > limite * 1024) throw Recusa(msg::arquivoGrande(limite), Aviso::Erro);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(S("Não foi possível ler o arquivo \"") + caminho + S("\": ") + f.errorString());
    // read at most one byte past the limit: a file that grew meanwhile is refused too
    QByteArray bytes = f.read(limite * 1024 + 1);
    if (bytes.size() > limite * 1024) throw Recusa(msg::arquivoGrande(limite), Aviso::Erro);
    return bytes;
}

// Keeps a reference to the title's data, which must therefore outlive this object. The ARQUIVO
// column is left out of the SELECT, insert and update statements, so listing attachments doesn't
// load their content and saving a row doesn't write it.
AnexosTitulo::AnexosTitulo(TituloPagarDados &dados, QObject *parent) : QObject(parent), dados_(dados) {
    Q_TituloPagarAnexos = new db::Query(&dados_.database(), this);
    Q_TituloPagarAnexos->setObjectName(S("Q_TituloPagarAnexos"));
    Q_TituloPagarAnexos->setPacketRecords(db::Query::kAllRows);
    Q_TituloPagarAnexos->setSql(
        S("/*PRG #4044*/ SELECT A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS, A.SEQUENCIAL_TITULO_PAGAR, ") +
        db::rowVersionColumn(S("A")) +
        S("\nFROM VALTO_FIN.TITULO_PAGAR_ANEXOS A WHERE A.SEQUENCIAL_TITULO_PAGAR = :chave\n"
          "ORDER BY A.ID_TITULO_PAGAR_ANEXOS"));
    UPD_TituloPagarAnexos.insertSql = QStringList{
        S("INSERT INTO VALTO_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,\n"
          "  NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)")};
    // The OLD_ parameter finds the row by the key it was loaded with.
    UPD_TituloPagarAnexos.modifySql = QStringList{
        S("UPDATE VALTO_FIN.TITULO_PAGAR_ANEXOS SET DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
          "WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS")};
    UPD_TituloPagarAnexos.deleteSql = QStringList{
        S("DELETE FROM VALTO_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS")};
    UPD_TituloPagarAnexos.version = {S("VALTO_FIN.TITULO_PAGAR_ANEXOS"),
                                     {{S("ID_TITULO_PAGAR_ANEXOS"), S("ID_TITULO_PAGAR_ANEXOS")}}};
    Q_TituloPagarAnexos->setCachedUpdates(true);
    Q_TituloPagarAnexos->setUpdateObject(&UPD_TituloPagarAnexos);
    Q_TituloPagarAnexos->fieldSetup(S("DESCRICAO")).displayLabel = S("Descrição");
    Q_TituloPagarAnexos->fieldSetup(S("NOME_ARQUIVO")).displayLabel = S("Arquivo");
    for (const char *oculto : {"ID_TITULO_PAGAR_ANEXOS", "SEQUENCIAL_TITULO_PAGAR", "VERSAO_REGISTRO"})
        Q_TituloPagarAnexos->fieldSetup(S(oculto)).visible = false;

    // The id is drawn from the sequence as soon as the row is inserted, so gravaArquivo can later
    // address the same row by it. The title's key must already be known at this point.
    Q_TituloPagarAnexos->afterInsert = [this](db::Query &q) {
        q.fieldByName(S("ID_TITULO_PAGAR_ANEXOS"))
            .setValue(qlonglong(ProximoSequencial(S("VALTO_FIN.SQ_TITULO_PAGAR_ANEXOS"))));
        q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).setValue(dados_.chave());
    };
    // Blank or space-only values stop the post. The file name is tested first, so a row missing
    // both reports the file.
    Q_TituloPagarAnexos->beforePost = [](db::Query &q) {
        if (q.fieldByName(S("NOME_ARQUIVO")).asString().trimmed().isEmpty())
            throw Recusa(msg::kAnexeArquivo, Aviso::Erro, S("NOME_ARQUIVO"));
        if (q.fieldByName(S("DESCRICAO")).asString().trimmed().isEmpty())
            throw Recusa(msg::kInformeDescricaoArquivo, Aviso::Erro, S("DESCRICAO"));
    };
}

// The key is bound only here, so call this again when the title changes.
void AnexosTitulo::abre() {
    Q_TituloPagarAnexos->paramByName(S("chave")).setValue(dados_.chave());
    Q_TituloPagarAnexos->reopen();
}

// An empty path leaves an earlier choice untouched. The absolute path is kept because the file is
// read only later, in gravaArquivo, when the working directory may differ.
void AnexosTitulo::escolheArquivo(const QString &caminho) {
    if (caminho.isEmpty()) return;
    // the size is refused at once, before anything is typed
    const QFileInfo info(caminho);
    const qint64 limite = tamanhoMaximoAnexoKb();
    if (info.size() > limite * 1024) throw Recusa(msg::arquivoGrande(limite), Aviso::Erro);
    arquivoAnexado = info.absoluteFilePath();
    db::Query &q = *Q_TituloPagarAnexos;
    // Only the bare file name goes into the row, and only while the row is in edit or insert.
    if (q.editing()) q.fieldByName(S("NOME_ARQUIVO")).setValue(info.fileName());
}

// Works on the query's current row, whose insert must already have reached the database: the
// UPDATE finds it by id. Does nothing when no new file was picked, so editing just a description
// keeps the stored content.
void AnexosTitulo::gravaArquivo() {
    if (arquivoAnexado.isEmpty()) return;
    const QByteArray bytes = leArquivoAnexo(arquivoAnexado);
    db::Query &q = *Q_TituloPagarAnexos;
    dados_.database().exec(
        S("UPDATE VALTO_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :arquivo WHERE ID_TITULO_PAGAR_ANEXOS = :id"),
        db::Params{{S("arquivo"), bytes}, {S("id"), q.fieldByName(S("ID_TITULO_PAGAR_ANEXOS")).value()}});
    // Cleared only after the UPDATE succeeds; if reading or writing throws, the choice remains for
    // another try.
    arquivoAnexado.clear();
}

// Reduces a stored name to a plain file name, whichever slash it uses: "docs\.nota:1.pdf" becomes
// ".nota:1.pdf", then ".nota1.pdf", then "nota1.pdf". A name with nothing left becomes "anexo".
QString nomeSeguroAnexo(const QString &nome) {
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    static const QRegularExpression proibidos(S("[\\x00-\\x1f\\x7f<>:\"|?*]"));
    n.remove(proibidos);
    n = n.trimmed();
    while (n.startsWith(QLatin1Char('.'))) n.remove(0, 1);
    n = n.trimmed();
    if (n.isEmpty()) n = S("anexo");
    return n.left(200);
}

// Judges the cleaned name by its last extension, ignoring case: "nota.PDF" is accepted,
// "nota.pdf.exe" is not, nor is a name without a dot.
bool tipoDocumentoPermitido(const QString &nome) {
    static const QStringList tipos = {S("pdf"), S("png"), S("jpg"),  S("jpeg"), S("gif"), S("bmp"), S("tif"),
                                      S("tiff"), S("txt"), S("csv"), S("xml"),  S("doc"), S("docx"), S("xls"),
                                      S("xlsx"), S("odt"), S("ods"), S("rtf")};
    const QString n = nomeSeguroAnexo(nome);
    const int ponto = n.lastIndexOf(QLatin1Char('.'));
    return ponto > 0 && tipos.contains(n.mid(ponto + 1).toLower());
}

QString pastaAnexos() {
    // lives until the program ends, when it is removed with what it holds
    static std::unique_ptr<QTemporaryDir> pasta;
    // After a failed creation the invalid folder object stays in place, so the next call tries
    // again.
    if (!pasta || !pasta->isValid()) {
        pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + S("/valto-anexos-XXXXXX"));
        if (!pasta->isValid()) throw Error(S("Não foi possível criar a pasta temporária dos anexos."));
        QFile::setPermissions(pasta->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return pasta->path();
}

AnexoAberto escreveAnexo(db::Database &database, OrigemAnexo origem, const QVariant &id) {
    // The origin selects the table and key column, since the two kinds of attachment have separate
    // ids.
    const db::Result r = database.exec(
        origem == OrigemAnexo::Titulo
            ? S("/*PRG #4044*/ SELECT NOME_ARQUIVO, ARQUIVO FROM VALTO_FIN.TITULO_PAGAR_ANEXOS\n"
                " WHERE ID_TITULO_PAGAR_ANEXOS = :id")
            : S("/*PRG #4044*/ SELECT NOME_ARQUIVO, ARQUIVO FROM VALTO_MAT.NOTA_ENTRADA_ANEXOS\n"
                " WHERE ID_NOTA_ENTRADA_ANEXOS = :id"),
        db::Params{{S("id"), id}});
    if (r.rowCount() == 0) throw Error(S("Anexo não encontrado."));
    AnexoAberto a;
    a.nome = r.value(0, 0).toString();
    const QString seguro = nomeSeguroAnexo(a.nome);
    const QDir pasta(pastaAnexos());
    // a name already written gets a number: an open file is never overwritten
    const QFileInfo info(seguro);
    // Splits at the last dot so the number goes before the extension: a second "nota.tar.gz"
    // becomes "nota.tar (2).gz". Without an extension the number goes at the end.
    const QString base = info.completeBaseName().isEmpty() ? seguro : info.completeBaseName();
    const QString extensao = info.suffix().isEmpty() || info.completeBaseName().isEmpty() ? QString()
                                                                                          : S(".") + info.suffix();
    QString nome = seguro;
    for (int n = 2; pasta.exists(nome); ++n) nome = base + S(" (") + QString::number(n) + S(")") + extensao;
    a.caminho = pasta.filePath(nome);
    QFile f(a.caminho);
    // NewOnly makes the open fail if the file appeared after the exists check, rather than replace
    // it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(S("Não foi possível gravar o arquivo \"") + a.caminho + S("\": ") + f.errorString());
    f.write(r.value(0, 1).toByteArray());
    f.close();
    // read only, never executable
    QFile::setPermissions(a.caminho, QFile::ReadOwner);
    // Tells the caller whether the written name has one of the accepted document extensions; the
    // file is written either way.
    a.documento = tipoDocumentoPermitido(nome);
    return a;
}

} // namespace valto::titulos
