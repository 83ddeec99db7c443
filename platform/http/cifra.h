#pragma once
// Encryption of a short secret kept in the database (a remembered mail
// password): AES-256-GCM under a key derived from an installation setting, so
// the database alone never holds it in clear.

#include <QByteArray>
#include <QString>
#include <optional>

namespace valto::cifra {

// "v1:" and base64 of nonce, ciphertext and tag. The key text must not be empty.
QString cifra(const QString &segredo, const QByteArray &chave);
// The clear text, or nullopt when the stored text was not made with this key.
std::optional<QString> decifra(const QString &guardado, const QByteArray &chave);

} // namespace valto::cifra
