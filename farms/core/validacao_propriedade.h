#pragma once
// The checks a farm row must pass before it is posted, in the order the user
// meets them; the first failure is the one reported and the row stays in edit.

#include "platform/core/decimal.h"

#include <QString>
#include <optional>

namespace valto::db {
class Database;
}

namespace valto::propriedades {

// What the checks read of the farm row being posted.
struct DadosPropriedade {
    bool novo = false;              // being inserted (not edited)
    qlonglong idEntidade = 0;       // the rancher
    QString nome;                   // DESCRICAO
    QString inscricao;              // INSCRICAO_PRODUTOR as it is now
    QString inscricaoAnterior;      // ... and before the edit
    QString uf;                     // state of the postal code's city
    QString endereco;
    QString bairro;
    QString cnpjPropriedade;
    std::optional<Decimal> aliquotaFunrural;
};

// Settings of VALTO.CONFIG_VALTO the checks depend on.
struct ConfiguracaoValidacao {
    int codigoPaisEmpresa = 0;      // 55: Brazilian registrations are checked
    bool validarCnpjCpf = false;
};

enum class Aviso { Erro, Informacao };

// Where the editor puts the user back (on its first tab) after a refusal.
enum class Foco { Nenhum, Endereco, Inscricao };

struct Recusa {
    QString mensagem;
    QString titulo;                 // empty: the dialog's own title
    Aviso aviso = Aviso::Erro;
    Foco foco = Foco::Nenhum;
    bool operator==(const Recusa &) const = default;
};

ConfiguracaoValidacao carregaConfiguracao(db::Database &database);

// The checks that need no database: address (only while the editor shows),
// state registration and its length (Brazil only), company number, district
// and Funrural rate.
std::optional<Recusa> validaPropriedade(const DadosPropriedade &dados, const ConfiguracaoValidacao &config,
                                        bool editorVisivel);

// Whether the rancher already has a farm with this registration (both sides
// trimmed).
bool inscricaoEmUso(db::Database &database, qlonglong idEntidade, const QString &inscricao);

// Every check, the repeated registration of a new farm last.
std::optional<Recusa> validaGravacao(db::Database &database, const DadosPropriedade &dados,
                                     const ConfiguracaoValidacao &config, bool editorVisivel);

// True when the text is a valid CPF (11 digits) or CNPJ; mask characters are ignored.
bool cnpjCpfValido(const QString &numero);

} // namespace valto::propriedades
