#pragma once
// The slip sheets of every paying bank's tab share one design: a code entry
// with its layout choice, the slip's bank with its search and name, the
// bar-code type with its search and name. What differs from bank to bank is
// data: the controls' names, the modes whose code is checked, whether the
// slip's bank is asked for first, how an unknown name is reported. The rules
// here are pure, apart from the bank's default bar-code type.

#include "payment_instructions/core/regras_modalidade.h"

#include <vector>

namespace valto::db { class Database; }

namespace valto::modalidades {

// When F3 in an edit runs its search.
enum class F3Quando { Sempre, CampoHabilitado, BotaoHabilitado, BotaoVisivel, Nunca };

struct MembroBoleto {
    int banco = 0;
    const char *leiaute = "";       // "CNAB 240" only for the newer Bradesco tab
    const char *folha;              // the slip sheet
    const char *codigo, *escolha, *limpa;
    const char *bancoFornecedor, *pesquisaBanco, *nomeBanco;
    const char *tipoCodBar, *pesquisaTipo, *rotuloTipo;
    std::vector<const char *> modos; // modes whose code is checked
    bool exigeBanco = false;        // the slip's bank before any code
    bool relataRotuloTipo = false;  // a failing type-name look-up is reported
    bool bancoNaoEncontrado = false; // an unknown slip bank is said so
    bool santander = false;         // a passed code is stored as the slip's bar code
    F3Quando f3Banco = F3Quando::Sempre;
    F3Quando f3Tipo = F3Quando::BotaoHabilitado;
};

const std::vector<MembroBoleto> &membrosBoleto();
// The slip sheet of a paying bank (237 by its layout); null when it has none.
const MembroBoleto *membroBoleto(int banco, const QString &leiaute);

struct SaidaCodigo {
    std::optional<Recusa> recusa;
    bool focoBanco = false;                  // the refusal sends the focus to the slip's bank
    bool fatia = false;                      // the code is sliced now (typed line on leaving)
    std::optional<QString> codigoBarraBoleto; // Santander: the bar code stored at once
};
// Leaving the code entry.
SaidaCodigo saidaCodigoBoleto(const MembroBoleto &m, const QString &modo, bool linhaDigitavel, const QString &texto,
                              const QString &textoBanco);

// Enter in the code entry slices a code that is there and is not "!".
bool fatiaNoEnter(const QString &texto);

// Leaving the slip's bank: whether its default bar-code type is read again
// (a new bank, or no type yet).
bool releTipoPadrao(const QString &textoBanco, const QVariant &banco, const QVariant &novoCodBanco,
                    const QVariant &idTipo);

// The bank's default bar-code type; 0 when it has none.
qlonglong TipoCodBarPadrao(db::Database &database, const QVariant &banco);

// What a slip sheet names for the row as it is shown: the slip bank's name and
// the description of its bar-code type for that bank; empty where there is none.
struct NomesBoleto {
    QString banco, tipo;
};
NomesBoleto nomesBoleto(db::Database &database, const QVariant &banco, const QVariant &idTipo);

// The box of a code or type entered before the slip's bank.
Recusa informeBanco();

// The search statements, word searched on :WordSearch; the type's bank bound as :codigo_banco.
QString sqlPesquisaBanco(bool soRemessaEletronica);
QString sqlPesquisaTipoCodBar();
QString sqlPesquisaCodigoPagamento();

// HSBC's INSS code: description and id by the code; a code no parameter has
// leaves an empty description and the id as it was. Failures change nothing.
void aplicaCodigoInssHsbc(db::Database &database, Linha &linha);

// The Banrisul clearing-house choice clicked: what it opens and writes.
struct CliqueCamara {
    std::optional<bool> pix;    // PIX controls enabled (and key editable); empty when the choice is off
    bool limpaChave = false;    // key and key type cleared
    std::optional<Recusa> recusa;
};
// `editando`: the row is edited or inserted.
CliqueCamara cliqueCamaraBanrisul(bool escolhaHabilitada, int item, const QString &modo, bool editando);

} // namespace valto::modalidades
