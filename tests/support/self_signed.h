/*
 * Builds a fresh P-256 key and a certificate signed with it, all in the constructor, and frees
 * both at the end of the scope. The raw pointers stay owned by the object, so users must not free
 * them or keep them longer than it lives. Only the certificate can be written out as PEM; the key
 * stays in memory.
 */
#pragma once
// A self-signed certificate for 127.0.0.1 and localhost, acting as its own CA,
// for the local fake services that speak TLS.

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

namespace valto::test {

struct SelfSigned {
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("fake tls: key generation failed");
        // X.509 versions count from zero, so 2 means v3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::time(nullptr)));
        // Valid from an hour ago, which tolerates small clock differences, until seven days ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 86400);
        X509_set_pubkey(cert, key);
        // Points inside the certificate, so it is not freed here; the entry added below changes
        // the subject directly.
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // Issuer and subject are the same certificate, as self-signing needs.
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            if (!ext) throw std::runtime_error("fake tls: certificate extension failed");
            X509_add_ext(cert, ext, -1);
            // X509_add_ext stores a copy, so this one must be released.
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field set above.
        if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("fake tls: signing failed");
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned &) = delete;
    SelfSigned &operator=(const SelfSigned &) = delete;
    void writePem(const std::string &path) const {
        FILE *f = std::fopen(path.c_str(), "w");
        if (!f || !PEM_write_X509(f, cert)) throw std::runtime_error("fake tls: cannot write " + path);
        std::fclose(f);
    }
};

} // namespace valto::test
