#pragma once
// Client of the postal-code SOAP service: interface IQRVCep, namespace
// "urn:U_QRV-IQRVCep", rpc style with SOAP encoding, SOAP 1.1 over HTTP(S),
// UTF-8. Only the two postal-code operations are spoken; the data-provider
// operations the interface also carries are never called.
//
// Envelopes are written with QXmlStreamWriter: every argument is element text,
// so nothing a user types can add or change elements of the request.

#include "platform/core/errors.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace valto::integrations {

inline const QString kNamespaceCep = QStringLiteral("urn:U_QRV-IQRVCep");

// CepStruct (namespace "urn:ActionWebService"); all text.
struct CepStruct {
    QString cod_munic;   // the city's IBGE code
    QString cep;         // eight digits
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
};
using CepStructArray = std::vector<CepStruct>;

// The service answered with a SOAP fault; the message is the fault's text.
class SoapFault : public Error {
public:
    using Error::Error;
};

class IQRVCep {
public:
    // The service's SOAP address (not its WSDL).
    explicit IQRVCep(QString address);

    CepStructArray ConsultaCep(const QString &pHashAut, const QString &cep, const QString &pInfo);
    CepStructArray ConsultaEndereco(const QString &pHashAut, const QString &endereco, const QString &bairro,
                                    const QString &nome_munic, const QString &uf, int limit, const QString &pInfo);

    // One argument of a call: name, xsd type ("string", "int") and value.
    struct Argument {
        QString name;
        QString type;
        QString value;
    };
    // The request envelope of an operation.
    static QByteArray envelope(const QString &operation, const std::vector<Argument> &arguments);
    // The CepStructArray an operation's answer carries; a fault raises SoapFault,
    // an answer that is not a SOAP envelope raises Error.
    static CepStructArray readAnswer(const QByteArray &body);

private:
    CepStructArray call(const QString &operation, const std::vector<Argument> &arguments);

    QString address_;
};

} // namespace valto::integrations
