/*
 * Turns the settlement e-mail's template and the statement's data into a notification and queues
 * it in the database. leModelo fetches the template, montaNotificacao fills it in or says why it
 * can't, and enfileira stores the result with its attachments. The calls build on each other in
 * that order, and each gets what it needs as arguments, so no state is kept between them.
 */
#include "email_acerto.h"

#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace valto::acerto {

QString substituiMarcadores(const QString &texto, const DadosEmail &d, bool assunto) {
    // An invalid slaughter date maps to an empty text, so its marker vanishes from the output.
    const std::vector<std::pair<QString, QString>> marcas = {
        {QStringLiteral("<DATA_ABATE>"), d.dataAbate.isValid() ? br::formatDate(d.dataAbate) : QString()},
        {QStringLiteral("<NOME_FANTASIA_EMPRESA>"), d.nomeFantasiaEmpresa},
        {QStringLiteral("<CIDADE_EMPRESA>"), d.cidadeEmpresa},
        {QStringLiteral("<UF_EMPRESA>"), d.ufEmpresa},
        {QStringLiteral("<NOME_PECUARISTA>"), d.pecuarista},
    };
    QString saida;
    int i = 0;
    while (i < texto.size()) {
        bool trocou = false;
        for (const auto &[marca, valor] : marcas) {
            // Skipped in the subject, this marker is copied there character by character and stays
            // visible as typed.
            if (assunto && marca == QLatin1String("<NOME_PECUARISTA>")) continue;
            if (texto.mid(i, marca.size()) == marca) {
                saida += valor;
                // Jumping past the marker in the source, and never looking into saida, keeps a
                // value that itself contains "<UF_EMPRESA>" from being expanded.
                i += int(marca.size());
                trocou = true;
                break;
            }
        }
        if (!trocou) saida += texto[i++];
    }
    return saida;
}

QString listaEnderecos(const QString &enderecos) {
    QStringList out;
    // "x ; , y" splits into three pieces, the blank one is dropped, and the result is "x;y".
    for (const QString &p : enderecos.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString e = p.trimmed();
        if (!e.isEmpty()) out << e;
    }
    return out.join(QLatin1Char(';'));
}

std::optional<Notificacao> montaNotificacao(const ModeloEmail &m, const DadosEmail &d, const QVariant &codigoEmpresa,
                                            QString *recusa) {
    Notificacao n;
    n.processo = m.processo;
    // The process's default sender wins; the buyer's address is used only when it is blank. With
    // both sender and recipient missing, the sender's refusal is the one reported, because it is
    // tested first.
    n.remetente = m.remetente.trimmed().isEmpty() ? d.emailComprador.trimmed() : m.remetente.trimmed();
    if (n.remetente.isEmpty()) {
        if (recusa) *recusa = kSemRemetente;
        return std::nullopt;
    }
    n.destinatario = listaEnderecos(d.emailPecuarista);
    if (n.destinatario.isEmpty()) {
        if (recusa) *recusa = kSemEmailPecuarista;
        return std::nullopt;
    }
    // An empty template from leModelo ends up here with the default subject and an empty message.
    n.assunto = m.assunto.isEmpty() ? kAssuntoPadrao : substituiMarcadores(m.assunto, d, true);
    n.mensagem = substituiMarcadores(m.mensagem, d, false);
    n.codigoEmpresa = codigoEmpresa;
    return n;
}

ModeloEmail leModelo(db::Database &d) {
    db::Result r = d.exec(QStringLiteral(
        "SELECT p.remetente_default, t.assunto, t.mensagem, p.id_processo_notificacao\n"
        "  FROM valto.processo_notificacao p\n"
        "  JOIN valto.auto_texto t ON t.id_processo_notificacao = p.id_processo_notificacao\n"
        " WHERE p.id_processo_notificacao = :processo\n"
        " ORDER BY t.id_auto_texto LIMIT 1"),
                          {{QStringLiteral("processo"), kProcessoEmailAcerto}});
    ModeloEmail m;
    if (r.rowCount() == 0) return m;
    m.remetente = r.value(0, 0).toString();
    m.assunto = r.value(0, 1).toString();
    m.mensagem = r.value(0, 2).toString();
    m.processo = r.value(0, 3);
    return m;
}

qlonglong enfileira(db::Database &d, qlonglong idOrdem, const Notificacao &n, const std::vector<Anexo> &anexos) {
    try {
        // The commit comes after the last attachment: an error before it leaves the block with the
        // transaction uncommitted, so no message is queued without its files.
        db::Transaction t(d);
        // sender and recipients are the database's, from the process and the order
        const qlonglong id = d.scalar(QStringLiteral("SELECT valto.enfileira_email_acerto(:ordem, :assunto, :mensagem)"),
                                      {{QStringLiteral("ordem"), idOrdem}, {QStringLiteral("assunto"), n.assunto},
                                       {QStringLiteral("mensagem"), n.mensagem}})
                                 .toLongLong();
        for (const Anexo &a : anexos)
            d.exec(QStringLiteral("SELECT valto.anexa_notificacao(:id, :nome, :anexo)"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("anexo"), a.conteudo}, {QStringLiteral("nome"), a.nomeArquivo}});
        t.commit();
        return id;
    } catch (const Error &e) {
        throw Error(kErroNotificacao + e.message());
    }
}

} // namespace valto::acerto
