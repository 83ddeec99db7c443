#pragma once
// Each paying bank's tab as data: its sheets and, for every control, its
// kind, caption, column and the name the layout and the handlers know it by,
// inside its panel or sheet. The window builds the tabs from these tables
// and keeps only the handlers; the checks read the same tables.

#include "payment_instructions/core/chave_pix.h"

#include <QString>
#include <vector>

namespace valto::modalidades {

enum class TipoControle {
    Painel,   // a group of controls; shown or hidden as one
    Modos,    // the bank's mode list (its profile names it)
    Edit,     // a bound edit
    Escolha,  // a bound choice of fixed items
    Marca,    // a bound check box
    Memo,     // a bound memo
    Lookup,   // a bound choice from one of the bank's lookup lists
    Rotulo,   // a name shown beside a field (not bound)
    Botao,    // a search button beside a field
    Boleto,   // the slip entry: code, layout choice, field grid, reader lamp
    Contas,   // bills and taxes with bar code: code, layout choice, blocks, dates, value
};

// Where a bound control reads its column.
enum class Fonte { Instrucao, Titulo };

struct Controle {
    TipoControle tipo = TipoControle::Edit;
    QString nome;        // object name
    QString pai;         // the panel, sheet or tab it sits on
    QString legenda;     // caption (label, check box or panel title)
    QString coluna;      // bound column, upper case; empty when unbound
    std::vector<ItemEscolha> itens; // a choice's items
    bool maiusculas = false;
    int tamanho = 0;     // maximum length; 0 for the column's
    bool somenteLeitura = false;
    bool hora = false;   // a time of day, hours and minutes ("HH:MM")
    bool inteira = false; // takes a whole line of its container
    bool bancoCredito = false; // a credit sheet's supplier bank: leaving it names the bank (or refuses it)
    QString rotulo;      // its label's name, when the layout reaches the label
    QString lista;       // a lookup's list dataset
    QString descricao;   // the list's shown column
    QString marcado = QStringLiteral("1"), desmarcado = QStringLiteral("0");
    Fonte fonte = Fonte::Instrucao;
};

struct Folha {
    QString nome, legenda;
};

struct AbaBanco {
    int banco = 0;
    QString leiaute;     // "CNAB 240" for the newer Bradesco tab
    QString aba;         // the bank's tab
    QString paginas;     // its page control
    std::vector<Folha> folhas;
    std::vector<Controle> controles; // in building order: a parent before its children
    QString sufixo;      // the bank's suffix in the names of its reader lamps
};

// Every bank's tab, in the window's order of tabs.
const std::vector<AbaBanco> &abasBanco();
const AbaBanco *abaBanco(int banco, const QString &leiaute);

// The "Contas e Tributos com Código de Barras" sheet of a bank.
struct MembroContas {
    int banco = 0;
    QString leiaute, folha, escolha, codigo;
    QString blocos[4];
    QString vencimento, pagamento, valor, limpaCodigo, limpaLinha;
};
const std::vector<MembroContas> &membrosContas();
const MembroContas *membroContas(int banco, const QString &leiaute);

// Columns a sheet edits that the save does not write itself but turns into
// ones it writes (the payment code into its id, the typed-line blocks into
// the line and the bar code).
bool colunaDerivada(const QString &coluna);

// The social-security payment codes with their official descriptions and the
// kind of identification each asks for.
struct CodigoGps {
    const char *codigo, *descricao, *tipo;
};
const std::vector<CodigoGps> &codigosGps();

} // namespace valto::modalidades
