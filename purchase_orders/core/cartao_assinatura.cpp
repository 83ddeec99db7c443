/*
 * Finds the latest signature card of a rancher's entity, describes its state for the header panel
 * and, on request, writes its content to a temporary folder and hands it to a viewer. The state
 * and the opening run the same query, so they judge the same row. When opening, the content's type
 * is settled before the folder is created or a file written.
 */
#include "cartao_assinatura.h"

#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace valto::ordens {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// Callers read these columns by position: 0 the date, 1 the name, 2 the content, 3 the id, so the
// list must keep its order. The id breaks the tie between cards with the same data_inclusao.
const QString kSqlCartao = QStringLiteral(
    "SELECT a.data_vigencia, a.cartao_assinatura_nome, a.cartao_assinatura_arquivo, a.id_pecuarista_assinatura\n"
    "  FROM VALTO_PEC.PECUARISTA_ASSINATURA a\n"
    "  JOIN VALTO_PEC.PECUARISTA p ON p.id_pecuarista = a.id_pecuarista\n"
    " WHERE p.id_entidade = :id_entidade_proprietario\n"
    " ORDER BY a.data_inclusao DESC, a.id_pecuarista_assinatura DESC LIMIT 1");

// Null, blank text and 0 all count as no rancher, and the callers then skip the query.
std::optional<qlonglong> idDe(const QVariant &v) {
    if (db::isNullValue(v)) return std::nullopt;
    if (v.userType() == QMetaType::QString && v.toString().trimmed().isEmpty()) return std::nullopt;
    const qlonglong n = db::variantToInt(v);
    return n == 0 ? std::nullopt : std::optional<qlonglong>(n);
}

AbridorCartao &abridor() {
    static AbridorCartao a;
    return a;
}

// Lives as long as the module: a card stays readable while its viewer has it.
std::unique_ptr<QTemporaryDir> &pasta() {
    static std::unique_ptr<QTemporaryDir> p;
    return p;
}

[[noreturn]] void falha(const QString &motivo) {
    throw Error(S("Erro ao Carregar o Cartão de Assinatura!\n") + motivo);
}

} // namespace

EstadoCartao estadoCartaoAssinatura(db::Database &database, const QVariant &idPecuarista,
                                    const QVariant &exigeConferencia) {
    EstadoCartao e;
    e.painelVisivel = !db::isNullValue(exigeConferencia) && db::variantToInt(exigeConferencia) == 1;
    const std::optional<qlonglong> id = idDe(idPecuarista);
    if (!e.painelVisivel || !id) return e;
    e.decidido = true;
    db::Result r = database.exec(kSqlCartao, {{S("id_entidade_proprietario"), *id}});
    if (r.rowCount() == 0) {
        e.texto = S("Cartão de Assinatura não Anexado no Cadastro de Pecuarista");
    } else if (!r.isNull(0, 0)) {
        // A filled date is enough to land here; its value goes into the text and is not compared
        // with today.
        e.texto = S("Cartão de Assinatura Expirado em ") + br::formatDate(db::variantToDateTime(r.value(0, 0)).date());
    } else {
        e.anexado = true;
        e.texto = S("Cartão de Assinatura Anexado");
    }
    return e;
}

std::optional<QString> tipoCartao(const QByteArray &conteudo) {
    if (conteudo.startsWith("%PDF-")) return S("pdf");
    if (conteudo.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) return S("png");
    if (conteudo.startsWith(QByteArray("\xFF\xD8\xFF", 3))) return S("jpg");
    return std::nullopt;
}

void defineAbridorCartao(AbridorCartao a) { abridor() = std::move(a); }

QString pastaCartoes() {
    std::unique_ptr<QTemporaryDir> &p = pasta();
    // The folder may be deleted while the program runs, so its existence is tested on each call.
    // Replacing the pointer destroys the old QTemporaryDir, which removes its own folder.
    if (!p || !p->isValid() || !QDir(p->path()).exists()) {
        p = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("valto-cartao-XXXXXX")));
        if (!p->isValid()) {
            // The text is copied first because reset() destroys the object that holds it.
            const QString erro = p->errorString();
            p.reset();
            falha(S("Não foi possível criar a pasta temporária: ") + erro);
        }
        QFile::setPermissions(p->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return p->path();
}

ResultadoAberturaCartao abreCartaoAssinatura(db::Database &database, const QVariant &idPecuarista) {
    ResultadoAberturaCartao out;
    const std::optional<qlonglong> id = idDe(idPecuarista);
    db::Result r;
    // Without an id the default Result goes through the same test as a query that found no card.
    if (id) r = database.exec(kSqlCartao, {{S("id_entidade_proprietario"), *id}});
    if (r.rowCount() == 0 || db::variantToString(r.value(0, 1)).trimmed().isEmpty()) {
        Recusa aviso;
        aviso.mensagem = S("Cartão de Assinatura não Anexado! Verifique.");
        aviso.tipo = TipoMensagem::Informacao;
        out.aviso = aviso;
        return out;
    }
    // Null content becomes empty bytes, which match no known type and are refused below.
    const QByteArray conteudo = r.isNull(0, 2) ? QByteArray() : r.value(0, 2).toByteArray();
    const std::optional<QString> tipo = tipoCartao(conteudo);
    if (!tipo)
        falha(S("O arquivo anexado não é um PDF, PNG ou JPEG e não será aberto. Anexe novamente o cartão no "
                "Cadastro de Pecuarista."));

    // The stored name only tells the user what was attached; the file takes ours.
    const QString arquivo = QDir(pastaCartoes())
                                .filePath(S("cartao_assinatura_") + QString::number(db::variantToInt(r.value(0, 3))) +
                                          QLatin1Char('.') + *tipo);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) falha(f.errorString());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The flush brings out a failed buffered write while it can still be reported. The reason is
    // copied before close() and remove(), which may clear it, and the incomplete file is deleted.
    if (f.write(conteudo) != conteudo.size() || !f.flush()) {
        const QString erro = f.errorString();
        f.close();
        f.remove();
        falha(erro);
    }
    f.close();

    const QUrl url = QUrl::fromLocalFile(arquivo);
    const bool aberto = abridor() ? abridor()(url) : QDesktopServices::openUrl(url);
    if (!aberto) falha(S("Nenhum programa abriu o arquivo ") + arquivo + S("."));
    out.arquivo = arquivo;
    return out;
}

} // namespace valto::ordens
