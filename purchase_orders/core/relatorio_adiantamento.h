#pragma once
// The printed advance of a purchase order: one page with the order's parties,
// the advance and its payee. It prints what it is given; the advance window
// reads the advance as it shows it and the order from the editor.

#include "platform/report/report.h"

#include <QImage>
#include <QString>

namespace valto::ordens {

struct DadosRelatorioAdiantamento {
    QImage logotipo; // none: the title prints without it
    qlonglong ordem = 0;
    QString codigoAssessor, assessor;
    QString codigoPecuarista, pecuarista;
    QString idPropriedade, propriedade;
    // the advance, as the window shows it
    QString dataPagamento, codigoEmpresaLocal, empresaLocal, tipo, valor, especieTitulo;
    QString codigoEmpenho, empenho;
    // the payee
    QString favorecido, codigoBanco, banco, agencia, digitoAgencia, conta, digitoConta;
    QString tipoConta; // the account type's text
    QString cnpjCpf;   // with its mask
    QString usuario;   // the database user, in the footer
};

// "Conta Corrente" for 1, "Conta Poupança" for 2, nothing for any other.
QString textoTipoConta(const QVariant &tipoConta);

report::Report relatorioAdiantamento(const DadosRelatorioAdiantamento &d);

} // namespace valto::ordens
