/*
 * Shows, in a read-only grid, the payable titles that belong to one incoming invoice, with their
 * open and settled amounts. The constructor prepares the query and the grid without running
 * anything. FormShow then binds the invoice key held in pb_Sequencial_Nota_Entrada and opens the
 * query, so the caller has to set that key before the window is shown.
 */
#include "titulo_pagar_vencimentos_notas_entrada.h"
#include "framework/registro_janelas.h"

#include "framework/dbgrid.h"

#include <QVBoxLayout>

namespace valto::ui {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(db::Database &database,
                                                                                     QWidget *parent)
    : TF_Single_Form5(parent) {
    setObjectName(S("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    setWindowTitle(S("Vencimentos da Nota de Entrada"));
    // The window owns the query, but the database belongs to the caller and must outlive the
    // window.
    Q_VencimentosNotaEntrada = new db::Query(&database, this);
    Q_VencimentosNotaEntrada->setObjectName(S("Q_VencimentosNotaEntrada"));
    // A title is found in two ways: through its own invoice key, provided it has no row in
    // VENCIMENTOS_NOTA, or through such a row. The table wins: a title with invoice 5 of its own
    // but linked there to 8 is listed for 8 and not for 5. EXISTS and IN keep a title with several
    // links to one line. An ORIGEM code outside the CASE comes out null.
    Q_VencimentosNotaEntrada->setSql(
        S("/* PRG #7927 */ SELECT CASE T.ORIGEM WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN 'Contatos'\n"
          "         WHEN 'A' THEN 'Adiantamentos' WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN 'Previsões'\n"
          "         WHEN 'C' THEN 'Acadêmico' WHEN 'O' THEN 'Conversão' WHEN 'L' THEN 'Folha de Pagamento' END AS ORIGEM,\n"
          "  T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE || ' - ' || E.DESCRICAO AS ESPECIE, T.NUMERO_TITULO,\n"
          "  T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,\n"
          "  VALTO_FIN.PKG_TITULO_PAGAR__VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, sysdate()) AS VALOR_ABERTO,\n"
          "  VALTO_FIN.PKG_TITULO_PAGAR__VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, sysdate()) AS VALOR_LIQUIDADO\n"
          "FROM VALTO_FIN.TITULO_PAGAR T\n"
          "JOIN VALTO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
          "WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
          "       AND NOT EXISTS (SELECT 1 FROM VALTO_MAT.VENCIMENTOS_NOTA V\n"
          "                        WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))\n"
          "   OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM VALTO_MAT.VENCIMENTOS_NOTA V\n"
          "                                     WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
          "ORDER BY T.DATA_EMISSAO, T.DATA_VENCIMENTO"));
    const struct {
        const char *campo, *rotulo;
    } colunas[] = {{"ORIGEM", "Origem"},          {"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"ESPECIE", "Espécie"},
                   {"NUMERO_TITULO", "Número Título"}, {"DATA_EMISSAO", "Emissão"},   {"DATA_VENCIMENTO", "Vencimento"},
                   {"VALOR", "Valor"},            {"VALOR_ABERTO", "Aberto"},         {"VALOR_LIQUIDADO", "Liquidado"}};
    // Settings are matched by name, so these must equal the aliases in the SELECT.
    for (const auto &c : colunas) Q_VencimentosNotaEntrada->fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    for (const char *c : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
        Q_VencimentosNotaEntrada->fieldSetup(S(c)).displayFormat = S(",0.00");
    for (const char *c : {"DATA_EMISSAO", "DATA_VENCIMENTO"})
        Q_VencimentosNotaEntrada->fieldSetup(S(c)).displayFormat = S("dd/mm/yyyy");
    auto *lay = new QVBoxLayout(ClientArea);
    cxGrid1 = new DbGrid(ClientArea);
    cxGrid1->setObjectName(S("cxGrid1"));
    cxGrid1->setReadOnly(true);
    cxGrid1->setDataset(Q_VencimentosNotaEntrada);
    lay->addWidget(cxGrid1);
    resize(900, 400);
}

// The parameter appears twice in the SQL and is set by name once. reopen runs the query afresh, so
// showing the window again with another key lists that invoice's titles.
void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow() {
    TF_Single_Form5::FormShow();
    Q_VencimentosNotaEntrada->paramByName(S("SEQUENCIAL_NOTA_ENTRADA")).setValue(pb_Sequencial_Nota_Entrada);
    Q_VencimentosNotaEntrada->reopen();
}

VALTO_REGISTRA_JANELA(TF_Titulo_Pagar_Vencimentos_Notas_Entrada);

} // namespace valto::ui
