// The title editor's read-only tabs: the titles paid with this advance, the
// cancelled settlements and the approval history; and the favoured party's
// document through its mask.

#include "titulo_pagar_detalhe.h"

#include "framework/controls.h"
#include "framework/dbgrid.h"
#include "payables/core/consultas_titulo.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Captions such as "Espécie" hold accented letters, so literals are decoded as UTF-8 explicitly.
QString S(const char *s) { return QString::fromUtf8(s); }

// Pairs a field name with its column caption. It holds bare pointers, so it suits string literals
// and must not be filled from temporary strings.
struct Coluna {
    const char *campo, *rotulo;
};

// Adds one read-only grid page to the tab control and returns the grid. The page goes back through
// the reference aba, so the caller's member is set as a side effect. Qt parentage owns the page
// and the grid, while the query stays with whoever created it.
DbGrid *abaDeConsulta(QTabWidget *abas, QWidget *&aba, const char *nomeAba, const char *titulo, db::Query *q,
                      const char *nomeGrade, std::initializer_list<Coluna> colunas) {
    aba = new QWidget(abas);
    aba->setObjectName(S(nomeAba));
    abas->addTab(aba, S(titulo));
    // The captions are put on the query's fields, not on the grid, and are in place before the
    // grid receives the dataset.
    for (const Coluna &c : colunas) q->fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    auto *grade = new DbGrid(aba);
    grade->setObjectName(S(nomeGrade));
    grade->setReadOnly(true);
    grade->setDataset(q);
    auto *lay = new QVBoxLayout(aba);
    lay->addWidget(grade, 1);
    return grade;
}

} // namespace

// Creates the three queries and their tabs but opens nothing. It has to run before abreConsultas,
// which uses these queries and pages without checking them for null.
void TF_Titulo_Pagar_Detalhe::montaConsultas() {
    const auto consulta = [this](const char *nome, const QString &sql) {
        auto *q = new db::Query(&dados_.database(), this);
        q->setObjectName(S(nome));
        q->setSql(sql);
        // Asks for the full result instead of packets, so these lists are not read piece by piece.
        q->setPacketRecords(db::Query::kAllRows);
        return q;
    };
    Q_TitulosAdiantamento = consulta("Q_TitulosAdiantamento", titulos::sqlTitulosAdiantamento());
    // The part after the semicolon formats negative amounts and keeps their minus sign.
    for (const char *c : {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"})
        Q_TitulosAdiantamento->fieldSetup(S(c)).displayFormat = S(",0.00;-,0.00");
    for (const char *c : {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_PAGAMENTO"})
        Q_TitulosAdiantamento->fieldSetup(S(c)).displayFormat = S("dd/mm/yyyy");
    DBGridAdiantamento = abaDeConsulta(
        PageControl1, tabTitulosAdiantamento, "tabTitulosAdiantamento", "Títulos de Adiantamento",
        Q_TitulosAdiantamento, "DBGridAdiantamento",
        {{"CHAVE", "Chave"}, {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"},
         {"FORNECEDOR", "Fornecedor"}, {"DATA_EMISSAO", "Emissão"}, {"DATA_VENCIMENTO", "Vencimento"},
         {"VALOR", "Valor"}, {"DATA_PAGAMENTO", "Data Pagamento"}, {"VALOR_PAGO", "Valor Pago"},
         {"TOTAL_PAGO", "Total Pago"}, {"USUARIO", "Usuário"}});

    Q_HistoricoCancelamento = consulta("Q_HistoricoCancelamento", titulos::sqlHistoricoCancelamento());
    Q_HistoricoCancelamento->fieldSetup(S("VALOR")).displayFormat = S("##,###,##0.00");
    // In this notation minutes are "nn" and "mm" is the month; a Qt date pattern would not read
    // the same way.
    Q_HistoricoCancelamento->fieldSetup(S("DATA_CANCELAMENTO")).displayFormat = S("dd/mm/yyyy hh:nn:ss");
    Q_HistoricoCancelamento->fieldSetup(S("DATA_BAIXA")).displayFormat = S("dd/mm/yyyy");
    DBGridCancelamento = abaDeConsulta(
        PageControl1, tbHistoricoCancelamentoBaixa, "tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa",
        Q_HistoricoCancelamento, "DBGridCancelamento",
        {{"DATA_CANCELAMENTO", "Data Cancelamento"}, {"USUARIO", "Usuário"}, {"DATA_BAIXA", "Data Baixa"},
         {"VALOR", "Valor"}, {"MOTIVO", "Motivo"}});

    Q_HistoricoAprovacao = consulta("Q_HistoricoAprovacao", titulos::sqlHistoricoAprovacao());
    Q_HistoricoAprovacao->fieldSetup(S("DATA")).displayFormat = S("dd/mm/yyyy hh:nn:ss");
    DBGridAprovacao = abaDeConsulta(PageControl1, tbsHistoricoAprovacao, "tbsHistoricoAprovacao",
                                    "Histórico Aprovação", Q_HistoricoAprovacao, "DBGridAprovacao",
                                    {{"TIPO", "Tipo"}, {"DESCRICAO", "Descrição"}, {"USUARIO", "Usuário"},
                                     {"DATA", "Data"}});
}

// Runs the three queries again for the title's current key, then decides which tabs show. The
// reopening must come first, since the visibility of the advance tab depends on the fresh rows.
// The cancellation tab is not switched here, even when its list is empty.
void TF_Titulo_Pagar_Detalhe::abreConsultas() {
    const QVariant chave = dados_.chave();
    for (db::Query *q : {Q_TitulosAdiantamento, Q_HistoricoCancelamento, Q_HistoricoAprovacao}) {
        q->paramByName(S("chave")).setValue(chave);
        q->reopen();
    }
    // the approval history only where titles go through more than one level
    qtde_aprovacao_financeira =
        titulos::qtdeAprovacaoFinanceira(dados_.database(), MainTable->fieldByName(S("CODIGO_EMPRESA")).value());
    // A count of 0 or 1 hides the tab; 2 is the first value that shows it.
    mostraAba(PageControl1, tbsHistoricoAprovacao, qtde_aprovacao_financeira > 1);
    mostraAba(PageControl1, tabTitulosAdiantamento, !Q_TitulosAdiantamento->isEmpty());
}

// One field, the person type, drives both the caption and the mask, so they change together. Only
// "J" gives the CNPJ caption; another value, an empty one included, falls to CPF.
void TF_Titulo_Pagar_Detalhe::mostraDocumentoFavorecido() {
    db::Query &t = *MainTable;
    const QString tipo = t.fieldByName(S("TIPO_PESSOA_FAVORECIDO_CCE")).asString();
    lblCNPJ->setText(tipo == S("J") ? S("CNPJ") : S("CPF"));
    lblCgcFavorecido->setText(
        titulos::documentoComMascara(dados_.database(), tipo, t.fieldByName(S("CGC_FAVORECIDO")).asString()));
}

} // namespace valto::ui
