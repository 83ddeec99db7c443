#pragma once
// What a traceability login needs for one company: its CNPJ (digits) and the
// API row's e-mail, secret and address. Read once at creation.

#include <QString>

namespace valto::integrations {

class TFMXAutenticacao {
public:
    // AIDAPI 0: the API whose upper-cased name equals ANomeAPI; otherwise the API of that id.
    // A missing URL raises "Atenção! URL não informada na API ECOTRACE".
    TFMXAutenticacao(const QString &ADBNAME, int ACodigoEmpresa, const QString &ANomeAPI, int AIDAPI);

    const QString &CNPJ() const { return FCNPJ; }
    const QString &EMAIL() const { return FEMAIL; }
    const QString &SENHA() const { return FSENHA; }
    const QString &DBNAME() const { return FDBNAME; }
    const QString &HOST() const { return FHOST; }
    const QString &PORTA() const { return FPORTA; }
    const QString &BASEURL() const { return FBASEURL; }

private:
    QString FEMAIL, FSENHA, FCNPJ, FDBNAME, FPORTA, FHOST, FBASEURL;
};

} // namespace valto::integrations
