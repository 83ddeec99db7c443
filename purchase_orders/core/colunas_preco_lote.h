#pragma once
// Which columns of the lot-price grid accept typing once the grid is in edit
// mode: from the order's and the line's weight type, the company's price
// controls and the user's right to change lot prices.

#include "purchase_orders/core/pricing.h"

#include <QSet>
#include <QString>

namespace valto::compra {

struct EntradasColunasPrecoLote {
    ParametroOrdemCompraGado preco;
    bool semDesconto = false;              // CONTROLE_DESCONTO = 0
    bool ordemPesoMorto = false;           // the order is bought by dead weight
    bool linhaMorto = false;               // the line's weight type is "M"
    bool condenacao = false;               // a line of condemned carcasses
    bool pesagemItemRecebimento = false;   // the production line weighs at receiving
    bool segmentarAcertoVivoDestino = false;
    bool loteLiberado = false;             // the lot is released for billing
    bool entrando = false;                 // entering edit mode, not moving to another line
    bool direitoAlterarPrecos = false;     // the employee's permite_alterar_precos_lote = 1
    bool permiteAlterarPrecosLote = false; // what entering edit mode decided
};

struct ColunasPrecoLote {
    QSet<QString> editaveis; // field names
    bool permiteAlterarPrecosLote = false;
};

// The unit-price rule of orders not by dead weight.
bool regraPrecoUnitario(const EntradasColunasPrecoLote &e);

ColunasPrecoLote colunasPrecoLote(const EntradasColunasPrecoLote &e);

// The look-up columns ("CLASSIFICACAO", "TIPIFICACAO", "QUALIDADE") whose
// buttons serve the line: live lines of an order not by dead weight that are
// not of condemned carcasses; a segmented live settlement keeps the typing.
QSet<QString> pesquisasAbertas(const EntradasColunasPrecoLote &e);

} // namespace valto::compra
