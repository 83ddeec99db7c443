#pragma once
// Which sheet, panels, captions and choice items of the paying bank's tab a
// payment mode shows, and which beneficiary, payer and drawer fields a row
// takes from its title: a pure function of the bank, its file layout, the
// mode, the row and its state, and the controls' visibility before it ran.
// Controls are named as the window names them.

#include "payment_instructions/core/regras_modalidade.h"

#include <map>
#include <optional>

namespace valto::modalidades {

enum class EstadoLinha { Consulta, Edicao, Insercao };

// What the defaults read of the title.
struct TituloLeiaute {
    QVariant razaoSocialFornecedor, tipoPessoaFornecedor, cgcFornecedor;
    qlonglong codigoFavorecido = 0;
    // The separate beneficiary's document and active account.
    QVariant cgcFavorecido, razaoFavorecido, codigoBancoFavorecido, agenciaFavorecido, digitoAgenciaFavorecido,
        contaFavorecido, digitoContaFavorecido;
    // The collection place's company (payer of Itaú slips), when it exists.
    struct Empresa { QVariant razaoSocial, tipoPessoa, cgc; };
    std::optional<Empresa> empresaLocal;
};

struct EntradaLeiaute {
    int banco = 0;
    QString leiaute;                    // the paying bank's file layout
    EstadoLinha estado = EstadoLinha::Consulta;
    Linha linha;                        // the row, lower-case names
    QString textoListaModos;            // Santander: the mode list's text
    std::map<QString, bool> visivel;    // controls' own visible flag before the pass
    TituloLeiaute titulo;
    // The banks whose modes come from the database.
    QString modoAnterior;               // the mode the last reset was for
    bool contasPorLinhaDigitavel = false; // the bills sheet's layout choice is the typed line
    bool tipoChaveDadosBancarios = false; // Banrisul: the key type "Dados Bancários" chosen
    QVariant chavePixFornecedor, tipoChaveFornecedor;
};

struct Leiaute {
    std::map<QString, bool> visivel;     // control (sheet: its tab) -> shown
    std::map<QString, bool> habilitado;  // control -> enabled
    std::map<QString, QString> legenda;  // control -> caption
    std::vector<QString> ativar;         // sheets (and tabs) made current, in order
    std::map<QString, bool> itens;       // "choice/value" -> enabled
    std::map<QString, int> itemEscolhido; // choice -> item index
    Linha escritas;                      // row writes; none for a viewed row
    bool grade = false;                  // rebuild the bar-code grid
    bool entradaCodigoBarra = false;     // bar-code entry instead of typed-line blocks
    QString rotinaBanco;                 // bank whose own routine runs ("Banrisul", ...)
    bool filialCitibank = false;         // the branch field's exit runs
    std::map<QString, bool> somenteLeitura; // data edit -> read-only
    bool saidaBancoFavorecido = false;   // the beneficiary-bank field's exit runs (its name)
    bool limpaInstrucao = false;         // the old Bradesco instruction text is emptied
    // The banks whose modes come from the database.
    std::optional<QString> modoAnterior; // the mode the reset was for, when it ran
    bool limpaEntradaBoleto = false;     // the slip code entry and its labels emptied, the grid closed
    bool saidaBancoCredito = false;      // the credit sheet's supplier-bank exit runs
    bool saidaBancoBoleto = false;       // the slip sheet's supplier-bank exit runs
    QString alternaEntrada;              // the bills sheet's entry: "B" bar code, "L" typed line
    std::map<QString, int> tamanhoMaximo; // edit -> maximum length
};

Leiaute leiauteModalidade(const EntradaLeiaute &e);

// The sheets of the old Bradesco and the HSBC tabs as a row is shown.
Leiaute leiauteAoMostrar(const EntradaLeiaute &e);

// A payee name or document whose holder is hidden is no payee of the mode (a
// tax sheet sends none): it is cleared. The layout pass does it for a new row;
// for the banks whose name sits outside its holder (see below) the save does
// it again, in any state, over what the row got since.
void limpaFavorecidoOculto(Linha &linha, int banco, const QString &leiaute, const std::map<QString, bool> &visivel);
// The payee-name edit that sits outside its holder (the document panel holds
// the name): it takes no typing while that panel is hidden. Empty for the
// banks whose name panel is the holder.
QString nomeForaDoPortador(int banco, const QString &leiaute);

// The sheets of each bank's page control, in order (window and function share them).
const std::vector<QString> &folhasBanco(int banco, const QString &leiaute);

} // namespace valto::modalidades

namespace valto::modalidades {
// The entry field a serial reading of the paying bank and mode lands in;
// empty when the bank has no reader field.
QString campoDoLeitor(int banco, const QString &leiaute, const QString &modo);
} // namespace valto::modalidades
