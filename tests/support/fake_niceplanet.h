/*
 * Plays the supplier-monitoring service for tests by registering handlers on a FakeHttp server and
 * keeping its records in one Estado. The constructor sets up login, filing, lookup and
 * registration routes, while filing or pedido() stores a record and then adds the two consult
 * routes of that id. Those routes look the record up at request time, so a later change shows in
 * the next consult. Handlers and test code share Estado through a shared_ptr and guard it with its
 * mutex. registra() writes the database rows that point the application at this fake, and
 * chamadas() reads back what was requested.
 */
#pragma once
// A local fake of the supplier-monitoring service on FakeHttp (plain or TLS).
//
//   POST /api/autenticacao        {"email","senha","dominio"} -> {"X-Token": token}
//                                 or {"message": "Usuário ou senha inválidos"}
//   POST /api/solicitacao         X-Token; {"pecuarista","propriedade",...} ->
//                                 {"error":false,"insert_id":N,"status_solicitacao":"0",...}
//                                 or the error object {"error":true,"message":...}
//   GET  /api/solicitacao/<id>    X-Token -> [{"status","status_solicitacao","parecer","data_conclusao"}]
//   GET  /api/monitoramento/<id>  X-Token -> [] or [answer]
//
//   POST /api/pecuarista          X-Token; {"cpf"} -> [{"id","status"}] of a known CPF, or FALSE
//   POST /api/propriedade         X-Token; {"car"} -> [{"id","status"}] of a known CAR, or FALSE
//   GET  /api/vinculos/<id>       X-Token -> [{"propriedade","pecuarista"}]
//   POST|PUT /api/<registration>  X-Token; JSON or multipart -> {"error":false,"insert_id":N}
//
// A request or consult without the right token gets 401 with the error object.
// Requests are known by id once filed or once added with pedido(); their state
// and answer are set with pedido()/responde(). Any route can be overridden on
// `http` (the last on() of a path wins for new queues only: call reset first).

#include "support/fake_http.h"
#include "support/testdb.h"

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace valto::test {

class FakeNicePlanet {
public:
    using json = nlohmann::ordered_json;
    static constexpr const char *kEmail = "compras@frigorifico.local";
    static constexpr const char *kSenha = "N1ce-S3gredo";
    static constexpr const char *kToken = "tok-5f1e-c0ffee";

    explicit FakeNicePlanet(FakeHttp::Mode mode = FakeHttp::Plain) : http(mode), s_(std::make_shared<Estado>()) {
        auto s = s_;
        // Compares only email and senha; dominio is accepted with any value. Success and refusal
        // both answer 200, so a client has to look for X-Token in the body rather than at the
        // status.
        http.on("POST", "/api/autenticacao", [s](const FakeRequest &r) {
            // Parsing with exceptions off turns a malformed body into a discarded value, which is
            // not an object and so ends in the refusal below.
            const json b = json::parse(r.body, nullptr, false);
            if (b.is_object() && b.value("email", "") == kEmail && b.value("senha", "") == kSenha)
                return FakeReply(200, json{{"X-Token", kToken}, {"message", "Autenticado"}}.dump());
            return FakeReply(200, json{{"message", "Usuário ou senha inválidos"}}.dump());
        });
        // Captures this because filing a request adds routes to http, so the fake must stay at the
        // address where it was built.
        http.on("POST", "/api/solicitacao", [this, s](const FakeRequest &r) {
            // The token is checked before the body, so a bad body sent without a token gets 401
            // and not the incomplete-data error.
            if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
            const json b = json::parse(r.body, nullptr, false);
            // Only the presence of the two members is checked, not their values. This refusal
            // comes with status 200, so the client must read the error member.
            if (!b.is_object() || !b.contains("pecuarista") || !b.contains("propriedade"))
                return erro(200, "Dados da solicitação incompletos");
            std::lock_guard<std::mutex> lock(s->m);
            // The first filing gets 7001 and the next 7002, unless a new registration drew a
            // number in between, as both use this counter.
            const long id = s->proximo++;
            s->pedidos[id] = Pedido{"0", "", json::array()};
            // Called with s->m held, which works because rotas() itself does not lock it. The
            // mutex is not recursive, so a lock added there would deadlock here. The record is
            // stored first so that the new routes find it.
            rotas(id);
            return FakeReply(200, json{{"error", false},
                                       {"insert_id", id},
                                       {"status_solicitacao", "0"},
                                       {"data_solicitacao", "2026-12-16 10:15:00"},
                                       {"data_conclusao", ""},
                                       {"status", "Solicitação registrada"}}
                                      .dump());
        });
        http.on("POST", "/api/pecuarista", [s](const FakeRequest &r) {
            if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
            const json b = json::parse(r.body, nullptr, false);
            std::lock_guard<std::mutex> lock(s->m);
            // A body that is no object, or has no cpf, is looked up under an empty key, which is
            // unknown unless a test added it.
            const auto i = s->pecuaristas.find(b.is_object() ? b.value("cpf", "") : "");
            // An unknown CPF gets a bare word in place of the list, and in upper case it is not
            // valid JSON, so a client that parses blindly fails here.
            if (i == s->pecuaristas.end()) return FakeReply(200, "FALSE", "text/plain");
            return FakeReply(200, json::array({json{{"id", i->second}, {"status", "Ativo"}}}).dump());
        });
        http.on("POST", "/api/propriedade", [s](const FakeRequest &r) {
            if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
            const json b = json::parse(r.body, nullptr, false);
            std::lock_guard<std::mutex> lock(s->m);
            const auto i = s->propriedades.find(b.is_object() ? b.value("car", "") : "");
            // The word is in lower case here, unlike the rancher route, and so parses as a JSON
            // boolean. A client has to cope with both forms.
            if (i == s->propriedades.end()) return FakeReply(200, "false", "text/plain");
            return FakeReply(200, json::array({json{{"id", i->second}, {"status", "Ativa"}}}).dump());
        });
        for (const char *recurso : kCadastros) {
            // The name decides the method: vinculo_editar is served on PUT and vinculo_novo on
            // POST.
            const bool edicao = std::string(recurso).find("_editar") != std::string::npos;
            // The body is not looked at, which is why JSON and multipart both pass. Nothing is
            // stored either: a rancher sent to pecuarista_novo is still unknown to the CPF lookup
            // until pecuarista() adds it.
            http.on(edicao ? "PUT" : "POST", std::string("/api/") + recurso, [s, edicao](const FakeRequest &r) {
                if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
                // An edit creates nothing, so its answer carries no insert_id and leaves the
                // counter alone.
                if (edicao) return FakeReply(200, json{{"error", false}, {"message", "Alterado"}}.dump());
                std::lock_guard<std::mutex> lock(s->m);
                return FakeReply(200, json{{"error", false}, {"insert_id", s->proximo++}}.dump());
            });
        }
    }
    // Each name serves as path segment, as resource name in registra() and, through "_editar", as
    // choice of method. The order also fixes the resource ids given there.
    static constexpr const char *kCadastros[] = {
        "pecuarista_novo",         "propriedade_nova",         "vinculo_novo",      "pecuarista_files_novo",
        "propriedade_files_novo",  "gta_nova",                 "nfe_nova",          "pecuarista_editar",
        "propriedade_editar",      "vinculo_editar",           "pecuarista_files_editar",
        "propriedade_files_editar", "nfe_editar"};

    // An id the service hands out next.
    long proximoId() const {
        // Only looks at the counter. The value holds until the next filing or new registration
        // takes it, so read it just before the call under test.
        std::lock_guard<std::mutex> lock(s_->m);
        return s_->proximo;
    }
    // Ranchers by CPF and farms by CAR at the service; links by farm id.
    void pecuarista(const std::string &cpf, const std::string &id) {
        std::lock_guard<std::mutex> lock(s_->m);
        // Adding the same CPF again replaces its id.
        s_->pecuaristas[cpf] = id;
    }
    void propriedade(const std::string &car, const std::string &id, const std::string &pecuarista) {
        {
            std::lock_guard<std::mutex> lock(s_->m);
            s_->propriedades[car] = id;
        }
        // The link answer is built from values captured here and needs no lock.
        http.on("GET", "/api/vinculos/" + id, [id, pecuarista](const FakeRequest &r) {
            if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
            // A link of another farm comes first, so a client that takes the first entry instead
            // of matching the farm id ends up with rancher 0.
            return FakeReply(200, json::array({json{{"propriedade", "1"}, {"pecuarista", "0"}},
                                               json{{"propriedade", id}, {"pecuarista", pecuarista}}})
                                      .dump());
        });
    }

    static FakeReply erro(int status, const std::string &mensagem) {
        // The status is a parameter because the error object comes with 401 for a bad token but
        // with 200 for incomplete data.
        return FakeReply(status, json{{"error", true}, {"message", mensagem}}.dump());
    }

    // A request the service knows, with its state, remark and monitoring answers.
    void pedido(long id, const std::string &situacao, const std::string &parecer = {},
                json respostas = json::array()) {
        {
            std::lock_guard<std::mutex> lock(s_->m);
            // Replaces the whole record, so a call that leaves out the remark or the answers
            // clears earlier ones. The counter does not move: a record put at 7001 before the
            // first filing is overwritten by that filing.
            s_->pedidos[id] = Pedido{situacao, parecer, std::move(respostas)};
        }
        // Runs after the lock is released and after the record is in place, since the routes
        // expect to find it.
        rotas(id);
    }
    // A full answer of the given verdict; members can be replaced or erased after.
    static json resposta(long numero, int situacao) {
        // The verdict is a number here, while the request state in Pedido is text. The PDF text
        // holds a backslash before its slashes that survives one JSON parse, so the reader still
        // has to remove it.
        return json{{"id", numero},
                    {"situacao", situacao},
                    {"biomas", "Cerrado"},
                    {"latitude", "-20.78"},
                    {"longitude", "-51.70"},
                    {"coordenadas_alteradas", "N"},
                    {"tipo_monitoramento", "Completo"},
                    {"data_monitoramento", "2023-05-09 14:03:00"},
                    {"analista", "Ana Lima"},
                    {"anotacoes", "Sem sobreposição"},
                    {"status", "Concluído"},
                    {"latitudeDecimal", -20.7849},
                    {"longitudeDecimal", -51.7007},
                    {"id_smba", "SMBA-17"},
                    {"nao_teve_comercializacao", false},
                    {"data_cadastro_partida", "2023-05-01 08:00:00"},
                    {"user_alteracao_partida", "analista.sm"},
                    {"blockChainHash", "0xabc123"},
                    {"analise_cartografica_complemento", "Área consolidada"},
                    {"analise_cartografica_parecer", "Apto"},
                    {"parecer", "Liberado para compra"},
                    {"PDF", "https:\\/\\/monitor.example\\/laudo\\/" + std::to_string(numero) + ".pdf"}};
    }

    // The API "SMGEO" with its four resources at this fake, chosen by the purchase parameters.
    void registra(TestDatabase &tdb, const std::string &senha = kSenha) const {
        // A senha other than the default makes the fake refuse the login. Filing and consult are
        // two resources on the same path, told apart by POST against GET with the id appended. The
        // UPDATE has no condition and so switches every parameter row to this API.
        tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio)"
                  " VALUES (31, 'SMGEO', '" + http.url() + "', '" + kEmail + "', '" + senha + "', 'frigorifico');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (311, 31, 'autenticacao', '/api/autenticacao'),"
                  " (312, 31, 'solicitacao', '/api/solicitacao'), (313, 31, 'solicitacao_consulta', '/api/solicitacao'),"
                  " (314, 31, 'monitoramento', '/api/monitoramento');"
                  "UPDATE valto_pec.parametro_ordem_compra_gado SET niceplanet_id_api = 31;"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (315, 31, 'pecuarista', '/api/pecuarista'),"
                  " (316, 31, 'propriedade', '/api/propriedade'), (317, 31, 'vinculos', '/api/vinculos');");
        // Continues above the fixed ids 311 to 317; the thirteen names of kCadastros take 320 to
        // 332.
        long n = 320;
        for (const char *recurso : kCadastros)
            tdb.admin("INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                      " stored_procedure) VALUES (" + std::to_string(n++) + ", 31, '" + recurso + "', '/api/" +
                      recurso + "')");
    }

    // Requests of one path, in order of arrival.
    std::vector<FakeRequest> chamadas(const std::string &method, const std::string &path) const {
        std::vector<FakeRequest> out;
        // Method and path must match exactly, so consults are asked for with their id, as in
        // /api/solicitacao/7001.
        for (const FakeRequest &r : http.requests())
            if (r.method == method && r.path == path) out.push_back(r);
        return out;
    }

    // Declared before s_ and therefore destroyed after it. The handlers' own shared_ptr copies
    // keep Estado alive in between.
    FakeHttp http;

private:
    struct Pedido {
        // State as text: "0" is a request just filed, and "2" is the one that gets a conclusion
        // date in the consult.
        std::string situacao, parecer;
        json respostas;
    };
    struct Estado {
        // Guards all the fields below, which handlers and test code both touch.
        mutable std::mutex m;
        long proximo = 7001;
        std::map<long, Pedido> pedidos;
        std::map<std::string, std::string> pecuaristas, propriedades;
    };

    // Adds the consult routes of one id. They capture the id and the shared state, not the record,
    // so pedido() can change the state between two consults.
    void rotas(long id) {
        auto s = s_;
        http.on("GET", "/api/solicitacao/" + std::to_string(id), [s, id](const FakeRequest &r) {
            if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
            std::lock_guard<std::mutex> lock(s->m);
            // The reference points into the map and is valid only under the lock. Indexing would
            // create an empty record for an unknown id, which is why callers store the record
            // before adding routes.
            const Pedido &p = s->pedidos[id];
            json e = {{"status", "OK"},
                      {"status_solicitacao", p.situacao},
                      {"data_conclusao", p.situacao == "2" ? "2026-12-16 11:20:00" : ""}};
            // The remark is left out when empty, so a client must accept an answer without that
            // member.
            if (!p.parecer.empty()) e["parecer"] = p.parecer;
            return FakeReply(200, json::array({e}).dump());
        });
        http.on("GET", "/api/monitoramento/" + std::to_string(id), [s, id](const FakeRequest &r) {
            if (r.header("X-Token") != kToken) return erro(401, "Token inválido");
            std::lock_guard<std::mutex> lock(s->m);
            // Sends the stored answers as they are; a request just filed has an empty array, which
            // reads as not monitored yet.
            return FakeReply(200, s->pedidos[id].respostas.dump());
        });
    }

    std::shared_ptr<Estado> s_;
};

} // namespace valto::test
