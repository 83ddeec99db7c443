#pragma once
// The advance receipt: one A4 page on which the rancher declares to have
// received the advance from the buying company, in two copies ("1ª Via" and
// "2ª Via"/"Cópia"). It prints what it is given; the caller reads the company,
// the advance and the order.

#include "platform/core/decimal.h"
#include "platform/report/report.h"

#include <QDate>
#include <QImage>
#include <QString>

namespace valto::acerto {

struct DadosRecibo {
    // the buying company
    QString razaoSocial, filial, endereco, cidade, fone, cnpj, inscricaoEstadual;
    QImage logotipo;            // none: the receipt prints without images
    // the advance
    Decimal valor;
    // the order
    QString pecuarista, inscricao, uf, propriedade, cidadeOrdem, cpfCnpj;
    QDate emissao;              // the order's issue date
};

report::Report reciboAdiantamento(const DadosRecibo &d);

} // namespace valto::acerto
