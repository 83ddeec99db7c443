/*
 * Encrypts a short text with AES-256-GCM through OpenSSL and packs everything needed to decrypt
 * it, except the key, into one printable string. Both directions derive the AES key from the given
 * key text in the same way and must agree on the byte layout: nonce, ciphertext, tag. Encryption
 * reports trouble by throwing, while decryption answers nullopt.
 */
#include "cifra.h"

#include "platform/core/errors.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace valto::cifra {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

// SHA-256 turns a key text of any length into the 32 bytes that AES-256 takes. Changing the text
// mixed in here would make values already stored undecipherable.
QByteArray chaveAes(const QByteArray &chave) {
    return QCryptographicHash::hash("valto-mail-v1:" + chave, QCryptographicHash::Sha256);
}

const QString kPrefixo = QStringLiteral("v1:");

} // namespace

QString cifra(const QString &segredo, const QByteArray &chave) {
    if (chave.isEmpty()) throw Error(QStringLiteral("Chave de criptografia não configurada."));
    const QByteArray key = chaveAes(chave);
    unsigned char nonce[12];
    // GCM must not see the same nonce twice under one key, so each call draws a new one;
    // encrypting the same secret again therefore gives a different text.
    if (RAND_bytes(nonce, sizeof nonce) != 1) throw Error(QStringLiteral("Falha ao gerar dados aleatórios."));
    const QByteArray clear = segredo.toUtf8();
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    QByteArray out(clear.size() + 16, '\0');
    int n = 0, m = 0;
    unsigned char tag[16];
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key.constData()), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &n,
                          reinterpret_cast<const unsigned char *>(clear.constData()), int(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + n, &m) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        throw Error(QStringLiteral("Falha ao criptografar."));
    out.resize(n + m);
    // decifra cuts the parts by these sizes. A secret of 5 bytes gives 12 + 5 + 16 = 33 bytes,
    // which is 44 base64 characters after the prefix.
    const QByteArray all = QByteArray(reinterpret_cast<const char *>(nonce), 12) + out +
                           QByteArray(reinterpret_cast<const char *>(tag), 16);
    return kPrefixo + QString::fromLatin1(all.toBase64());
}

std::optional<QString> decifra(const QString &guardado, const QByteArray &chave) {
    if (chave.isEmpty() || !guardado.startsWith(kPrefixo)) return std::nullopt;
    const QByteArray all = QByteArray::fromBase64(guardado.mid(kPrefixo.size()).toLatin1());
    // 28 is the nonce plus the tag, so exactly 28 bytes is a valid, empty secret.
    if (all.size() < 28) return std::nullopt;
    const QByteArray key = chaveAes(chave);
    const QByteArray nonce = all.left(12), tag = all.right(16), data = all.mid(12, all.size() - 28);
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    QByteArray out(data.size() + 16, '\0');
    int n = 0, m = 0;
    // The tag has to be set before the final call, which checks it. Until that check passes, the
    // bytes in out are unverified and must not be returned.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &n,
                          reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, const_cast<char *>(tag.constData())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + n, &m) != 1)
        return std::nullopt;
    out.resize(n + m);
    return QString::fromUtf8(out);
}

} // namespace valto::cifra
