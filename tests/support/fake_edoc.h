#pragma once
// The e-document manager's taxpayer-registry query as a local fake: answer
// documents with "cStat", "xMotivo" and "infCad" blocks, and the manager's
// exception texts. Serve them with FakeHttp on kConsultaCadastro.

#include "fake_http.h"

#include <string>
#include <vector>

namespace valto::test::edoc {

inline constexpr const char *kConsultaCadastro = "/ManagerAPIWeb/nfe/conscad";

// One registration ("infCad"); the address block only when `ender`.
struct Cadastro {
    std::string cSit = "1";
    std::string xNome = "Agropecuária Três Lagoas Ltda";
    std::string IE = "283456789";
    std::string CNPJ = "45723174000110";
    std::string UF = "MT";
    std::string xFant;
    bool ender = true;
    std::string xLgr = "Rodovia MT-130", xCpl, nro = "km 12", xBairro = "Zona Rural", xMun = "Primavera do Leste",
                cMun = "5107040", CEP = "78850000";
};

inline std::string tag(const std::string &nome, const std::string &valor) {
    return "<" + nome + ">" + valor + "</" + nome + ">";
}

inline std::string bloco(const Cadastro &c) {
    std::string s = "<infCad>" + tag("IE", c.IE) + tag("CNPJ", c.CNPJ) + tag("UF", c.UF) + tag("cSit", c.cSit) +
                    tag("indCredNFe", "1") + tag("xNome", c.xNome);
    if (!c.xFant.empty()) s += tag("xFant", c.xFant);
    s += tag("xRegApur", "NORMAL - REGIME PERIÓDICO DE APURAÇÃO") + tag("CNAE", "0151201");
    if (c.ender) {
        s += "<ender>" + tag("xLgr", c.xLgr);
        if (!c.xCpl.empty()) s += tag("xCpl", c.xCpl);
        s += tag("nro", c.nro) + tag("xBairro", c.xBairro);
        if (!c.cMun.empty()) s += tag("cMun", c.cMun);
        if (!c.xMun.empty()) s += tag("xMun", c.xMun);
        s += tag("CEP", c.CEP) + "</ender>";
    }
    return s + "</infCad>";
}

// The answer document of a query: "111" one registration, "112" several,
// "259" and the like none.
inline std::string resposta(const std::string &cStat, const std::string &xMotivo,
                            const std::vector<Cadastro> &cadastros, const std::string &uf = "MT") {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?><retConsCad versao="2.00" xmlns="http://www.portalfiscal.inf.br/nfe">)"
                    "<infCons>" + tag("verAplic", "MT2.00") + tag("cStat", cStat) + tag("xMotivo", xMotivo) +
                    tag("UF", uf) + tag("CNPJ", cadastros.empty() ? "" : cadastros.front().CNPJ) +
                    tag("dhCons", "2026-12-16T10:00:00-04:00") + tag("cUF", "51");
    for (const Cadastro &c : cadastros) s += bloco(c);
    return s + "</infCons></retConsCad>";
}

inline FakeReply xml(const std::string &body, int status = 200) {
    return FakeReply(status, body, "application/xml; charset=utf-8");
}

// The manager's error text: "EspdManNFeException|<message>".
inline FakeReply excecao(const std::string &mensagem, int status = 200) {
    return FakeReply(status, "EspdManNFeException|" + mensagem, "text/plain; charset=utf-8");
}

} // namespace valto::test::edoc
