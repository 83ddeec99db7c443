#pragma once
// The settlement e-mail as a row of the notification queue: the template's
// placeholders, the sender's fallback, the refusals, and the queue row with
// its attachments written together or not at all.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace valto::db { class Database; }

namespace valto::acerto {

inline constexpr int kProcessoEmailAcerto = 8;
inline const QString kAssuntoPadrao = QString::fromUtf8("Falha envio/estrutura Integração Safe Trace");
inline const QString kPerguntaEnvio = QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?");
inline const QString kSemRemetente = QString::fromUtf8(
    "É necessário configurar o e-mail do Setor de Compras. (Cadastro Empresa -> Parâmetros Internet ->  E-Mail Setor Compras)");
inline const QString kSemEmailPecuarista = QString::fromUtf8(
    "Não existe e-mail cadastrado no cadastro do pecuarista! Verifique o e-mail configurado\r\n"
    "nos Dados Gerais da Entidade ou então e-mail do tipo \"Pessoal\" na relação de e-mails\r\n"
    "cadastrados.");
inline const QString kErroNotificacao = QString::fromUtf8("Erro ao gerar Notificação. Erro: ");

struct ModeloEmail {
    QString remetente;   // REMETENTE_DEFAULT of the process
    QString assunto;
    QString mensagem;
    QVariant processo;   // ID_PROCESSO_NOTIFICACAO
};

// What the statement's first row tells the e-mail.
struct DadosEmail {
    QDate dataAbate;
    QString nomeFantasiaEmpresa, cidadeEmpresa, ufEmpresa, pecuarista;
    QString emailComprador, emailPecuarista;
};

// Replaces the placeholders everywhere, left to right, never re-reading a
// replacement; "<NOME_PECUARISTA>" only in the message.
QString substituiMarcadores(const QString &texto, const DadosEmail &d, bool assunto);

// The addresses of a ";" or "," separated list, blanks and empty entries dropped, joined by ";".
QString listaEnderecos(const QString &enderecos);

struct Anexo {
    QString nomeArquivo;   // bare file name, as the rancher sees it
    QByteArray conteudo;
};

struct Notificacao {
    QVariant processo;
    QString remetente, destinatario, assunto, mensagem;
    QVariant codigoEmpresa;
};

// Builds the notification from the template and the statement's data; an empty
// optional with `recusa` set when the sender or the rancher's address is missing.
std::optional<Notificacao> montaNotificacao(const ModeloEmail &m, const DadosEmail &d, const QVariant &codigoEmpresa,
                                            QString *recusa);

// Reads the template of process 8 (the first row); an empty template when none.
ModeloEmail leModelo(db::Database &d);

// Writes the queue row of the order's settlement and its attachments in one
// transaction and returns the row's key; the database takes the sender and the
// recipients from the process and the order. On failure nothing stays queued
// and the error carries "Erro ao gerar Notificação. Erro: " and the database's message.
qlonglong enfileira(db::Database &d, qlonglong idOrdem, const Notificacao &n, const std::vector<Anexo> &anexos);

} // namespace valto::acerto
