#pragma once
// Each paying bank's payment modes as data: where its mode list comes from
// (a fixed list of exact texts and codes, or the bank's rows of the modes
// view), what choosing a mode writes into the instruction row ("on insert" or
// "always", the latter still only while the row is edited or inserted), and
// the few named steps that are not a plain write.

#include "payment_instructions/core/leiaute_modalidade.h"

#include <optional>
#include <vector>

namespace valto::modalidades {

enum class Quando {
    Sempre,   // while the row is edited or inserted
    Insercao, // only while the row is inserted
    SeVazio,  // while edited or inserted, only when the column is empty
};

struct Escrita {
    QString coluna; // lower-case column name
    QVariant valor; // null clears the column
    Quando quando = Quando::Sempre;
};

// Steps of a mode choice that are not a plain write.
enum class Gancho {
    ContaSantander,        // supplier bank 33, after the "Somente Transferência Bancária" box when it was not
    PropostaBancoSantander, // the supplier's bank proposed again (edit and insert only)
    PixTransferencia,      // key from the supplier when empty; account and QR code cleared
    PixQrCode,             // account, key and key type cleared
    FinalidadeFgtsReal,    // new row: "22", then "98" without FGTS
    BancoProprioHsbc,      // supplier bank 399 when empty, then its name
    LimpaBancoHsbc,        // a supplier bank 399 is cleared
};

struct ItemModo {
    QString texto;  // exactly as listed; stored in DESCRICAO_MODALIDADE
    QString codigo; // MODALIDADE_PAGAMENTO; empty: the item writes nothing
    std::vector<Escrita> escritas;
    std::vector<Gancho> ganchos;
    bool observacao = true; // the title's electronic-payment observation may go with it
};

struct PerfilBanco {
    int banco = 0;
    QString leiaute;         // "CNAB 240" for the newer Bradesco tab, else empty
    QString controleModos;   // the mode list's control
    bool modosDoBanco = false; // modes from the bank's rows of the modes view
    std::vector<ItemModo> itens;
    std::vector<Escrita> antes;  // every choice, before the item's own writes
    QString inssMantidoEm;       // mode that keeps the INSS payment code; others clear it after the item
    bool inssSempreLimpo = false;
    std::vector<QString> ocultaAntes; // sheets hidden before the layout pass shows the mode's own
    bool avisaObservacao = false;     // warns when the mode does not allow the title's observation
    bool teclado = true;              // false: the list ignores the keyboard
};

// The profile of a paying bank (237 by its layout); null for a bank without a tab.
const PerfilBanco *perfilBanco(int banco, const QString &leiaute);

// Item of a fixed list that shows the row: by its stored text, else by its code.
int itemDaLinha(const PerfilBanco &perfil, const Linha &linha);

struct EntradaMudanca {
    const PerfilBanco *perfil = nullptr;
    int item = -1;                  // chosen item; -1 none
    QString textoEscolhido;         // the database-driven list's text
    EstadoLinha estado = EstadoLinha::Consulta;
    Linha linha;
    // Read by the caller before the choice.
    QVariant chavePixFornecedor, tipoChaveFornecedor;
    std::optional<QVariant> bancoProposto;    // the supplier-bank proposal, when it yields a row
    QVariant nomeBancoProposto;
    QString observacaoTitulo;                 // the title's electronic-payment observation
};

struct Mudanca {
    Linha escritas;                  // final values, only for an edited or inserted row
    std::vector<QString> ordem;      // columns in the order first written
    bool caixaContaSantander = false; // the information box before bank 33
    bool avisoObservacao = false;
    bool saidaBancoCredito = false;  // the credit sheet's bank exit runs (bank name)
    bool saidaBancoBoleto = false;   // the slip sheet's bank exit runs
    QString folhaAtiva;              // sheet made current
};

// What choosing a mode writes; nothing for a viewed row.
Mudanca mudancaModo(const EntradaMudanca &e);

} // namespace valto::modalidades
