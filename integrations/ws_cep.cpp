/*
 * Builds rpc-style SOAP requests for postal-code lookups, posts them over HTTP and turns the
 * answer into a list of address records. ConsultaCep() and ConsultaEndereco() pack their
 * parameters as typed arguments for call(), which sends the bytes from envelope() and hands the
 * reply to readAnswer(). There the body is parsed into a Node tree, the envelope is checked, a
 * fault is raised if there is one, and the records are read while following references inside the
 * document. The helpers return pointers into that tree, so its root has to outlive them.
 */
#include "ws_cep.h"

#include "http_settings.h"
#include "platform/http/http_client.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace valto::integrations {
namespace {

const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kSoapEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Characters XML 1.0 cannot carry at all are dropped, so any typed text still
// gives a well-formed request.
QString xmlText(const QString &value) {
    // The text is walked by code point, not by UTF-16 unit, so a character above 0xFFFF is judged
    // whole instead of as two surrogates. For example 0x09 stays, 0x0B is dropped and 0x1F600
    // stays.
    QString out;
    out.reserve(value.size());
    for (char32_t c : value.toUcs4()) {
        const bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                        (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (ok) out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// The answer as a small element tree; SOAP encoding may move structs out of
// line (href="#id" pointing to an element with that id), so ids are kept.
struct Node {
    QString ns;
    QString name;
    QString id;
    QString href;
    bool nil = false;
    QString text;
    std::vector<Node> children;

    // Looks at direct children and compares the local name without its namespace; the first match
    // wins. The pointer is good as long as the tree is neither changed nor destroyed.
    const Node *child(const QString &local) const {
        for (const Node &c : children)
            if (c.name == local) return &c;
        return nullptr;
    }
};

Node parse(const QByteArray &body) {
    QXmlStreamReader r(body);
    Node root;
    // The path from an artificial root, which sits above the document element, down to the element
    // being read. Pushing a child can reallocate its parent's vector, but the earlier siblings are
    // closed and off this path by then, so the pointers held here stay valid.
    std::vector<Node *> open{&root};
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            Node n;
            n.ns = r.namespaceUri().toString();
            n.name = r.name().toString();
            for (const QXmlStreamAttribute &a : r.attributes()) {
                if (a.name() == QLatin1String("id") && a.namespaceUri().isEmpty()) n.id = a.value().toString();
                else if (a.name() == QLatin1String("href") && a.namespaceUri().isEmpty())
                    n.href = a.value().toString();
                else if (a.name() == QLatin1String("nil") && a.namespaceUri() == kXsi)
                    n.nil = a.value() == QLatin1String("true") || a.value() == QLatin1String("1");
            }
            open.back()->children.push_back(std::move(n));
            open.push_back(&open.back()->children.back());
        } else if (r.isEndElement()) {
            open.pop_back();
        } else if (r.isCharacters()) {
            // Appended, because the reader may report the text of one element in several pieces.
            open.back()->text += r.text();
        }
    }
    // atEnd() also turns true on a parse error, so a truncated reply leaves the loop and is
    // rejected here instead of being returned as half a tree.
    if (r.hasError()) throw Error(QStringLiteral("Resposta inválida do serviço de CEP: %1").arg(r.errorString()));
    return root;
}

// Depth-first search that includes n itself; null when no element has the id.
const Node *findId(const Node &n, const QString &id) {
    if (n.id == id) return &n;
    for (const Node &c : n.children)
        if (const Node *f = findId(c, id)) return f;
    return nullptr;
}

// Follows one reference: "#id3" looks for the element whose id is "id3". A node without such an
// href is its own result, so callers can pass inline and out-of-line values alike.
const Node &deref(const Node &body, const Node &n) {
    if (!n.href.startsWith(QLatin1Char('#'))) return n;
    const Node *target = findId(body, n.href.mid(1));
    if (!target) throw Error(QStringLiteral("Resposta inválida do serviço de CEP: referência %1 ausente.").arg(n.href));
    return *target;
}

const Node *soapBody(const Node &root) {
    // The root is the artificial node from parse(). The namespace test below turns away a SOAP 1.2
    // envelope, whose element names are the same.
    if (root.children.size() != 1) return nullptr;
    const Node &env = root.children.front();
    if (env.name != QLatin1String("Envelope") || env.ns != kSoapEnv) return nullptr;
    const Node *body = env.child(QStringLiteral("Body"));
    return body && body->ns == kSoapEnv ? body : nullptr;
}

void raiseFault(const Node &body) {
    if (const Node *fault = body.child(QStringLiteral("Fault"))) {
        const Node *text = fault->child(QStringLiteral("faultstring"));
        const QString msg = text ? text->text.trimmed() : QString();
        throw SoapFault(msg.isEmpty() ? QStringLiteral("Falha no serviço de CEP.") : msg);
    }
}

} // namespace

IQRVCep::IQRVCep(QString address) : address_(std::move(address)) {}

QByteArray IQRVCep::envelope(const QString &operation, const std::vector<Argument> &arguments) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kSoapEnv, QStringLiteral("SOAP-ENV"));
    // Declarations written before the first start element land on Envelope. This prefix has to be
    // declared by hand, since it appears only inside attribute values such as "xsd:string", which
    // the writer does not scan for prefixes.
    w.writeNamespace(kXsd, QStringLiteral("xsd"));
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    w.writeNamespace(kSoapEnc, QStringLiteral("SOAP-ENC"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    w.writeAttribute(kSoapEnv, QStringLiteral("encodingStyle"), kSoapEnc);
    // The start tag of Body is still open at this point, so NS1 is declared on Body and is ready
    // for the operation element.
    w.writeNamespace(kNamespaceCep, QStringLiteral("NS1"));
    w.writeStartElement(kNamespaceCep, operation);
    for (const Argument &a : arguments) {
        w.writeStartElement(a.name);
        w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:") + a.type);
        w.writeCharacters(xmlText(a.value));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

CepStructArray IQRVCep::readAnswer(const QByteArray &body) {
    const Node root = parse(body);
    const Node *b = soapBody(root);
    if (!b) throw Error(QStringLiteral("Resposta inválida do serviço de CEP: não é um envelope SOAP."));
    raiseFault(*b);

    // The operation's answer is the Body's first element that is not an out-of-line struct.
    const Node *answer = nullptr;
    for (const Node &c : b->children)
        if (c.id.isEmpty()) {
            answer = &c;
            break;
        }
    CepStructArray result;
    // An operation element without a return value gives an empty list, not an error; a return
    // value marked nil does the same below.
    if (!answer || answer->children.empty()) return result;
    // The return value is taken by position, whatever the element is called.
    const Node &ret = deref(*b, answer->children.front());
    if (ret.nil) return result;
    for (const Node &itemRef : ret.children) {
        const Node &item = deref(*b, itemRef);
        // A missing field becomes empty text. The field can itself be a reference, hence the
        // second deref().
        auto field = [&](const char *name) {
            const Node *f = item.child(QString::fromLatin1(name));
            return f ? deref(*b, *f).text : QString();
        };
        result.push_back({field("cod_munic"), field("cep"), field("endereco"), field("uf"), field("nome_munic"),
                          field("bairro")});
    }
    return result;
}

CepStructArray IQRVCep::call(const QString &operation, const std::vector<Argument> &arguments) {
    if (address_.trimmed().isEmpty())
        throw Error(QStringLiteral("Endereço do serviço de CEP não configurado."));
    http::Request req;
    req.method = "POST";
    req.url = address_.trimmed();
    req.body = envelope(operation, arguments);
    // The SOAPAction value travels inside double quotes, for example
    // "urn:U_QRV-IQRVCep#ConsultaCep".
    req.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                   {"SOAPAction", (QLatin1Char('"') + kNamespaceCep + QLatin1Char('#') + operation + QLatin1Char('"')).toUtf8()}};
    applyInstallationSettings(req);
    const http::Response resp = http::send(req);
    if (!resp.success()) {
        // a fault usually comes with status 500; its text says more than the status
        try {
            // Called for its exception alone. A fault passes through with its own text, while an
            // unreadable body, such as an HTML error page, is swallowed and a readable answer
            // discarded, so both end in the status message. The SoapFault handler has to stay
            // ahead of the general one.
            readAnswer(resp.body);
        } catch (const SoapFault &) {
            throw;
        } catch (const std::exception &) {
        }
        throw Error(QStringLiteral("O serviço de CEP respondeu com o status %1.").arg(resp.status));
    }
    return readAnswer(resp.body);
}

CepStructArray IQRVCep::ConsultaCep(const QString &pHashAut, const QString &cep, const QString &pInfo) {
    const QString s = QStringLiteral("string");
    return call(QStringLiteral("ConsultaCep"),
                {{QStringLiteral("pHashAut"), s, pHashAut}, {QStringLiteral("cep"), s, cep}, {QStringLiteral("pInfo"), s, pInfo}});
}

CepStructArray IQRVCep::ConsultaEndereco(const QString &pHashAut, const QString &endereco, const QString &bairro,
                                         const QString &nome_munic, const QString &uf, int limit,
                                         const QString &pInfo) {
    const QString s = QStringLiteral("string");
    return call(QStringLiteral("ConsultaEndereco"),
                {{QStringLiteral("pHashAut"), s, pHashAut},
                 {QStringLiteral("endereco"), s, endereco},
                 {QStringLiteral("bairro"), s, bairro},
                 {QStringLiteral("nome_munic"), s, nome_munic},
                 {QStringLiteral("uf"), s, uf},
                 {QStringLiteral("limit"), QStringLiteral("int"), QString::number(limit)},
                 {QStringLiteral("pInfo"), s, pInfo}});
}

} // namespace valto::integrations
