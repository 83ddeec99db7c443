// The title editor's exchange-closing panel, the collection place of an
// entry-invoice title and the sales-order panel of a title settled by
// compensation.

#include "titulo_pagar_detalhe.h"

#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "payables/core/cambio_local_titulo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace valto::ui {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

void TF_Titulo_Pagar_Detalhe::montaCambio() {
    db::Query *q = dados_.Q_TituloPagar;
    pnlFechamentoCambio = new QWidget(TabSheet1);
    pnlFechamentoCambio->setObjectName(S("pnlFechamentoCambio"));
    auto *l = new QHBoxLayout(pnlFechamentoCambio);
    l->setContentsMargins(0, 0, 0, 0);
    cxDBDateEdit1 = new DBDateEdit(pnlFechamentoCambio);
    cxDBDateEdit1->setObjectName(S("cxDBDateEdit1"));
    cxDBDateEdit1->bind(q, S("DATA_FECHAMENTO_CAMBIO"));
    DBEdit3 = new DBEdit(pnlFechamentoCambio);
    DBEdit3->setObjectName(S("DBEdit3"));
    DBEdit3->bind(q, S("VALOR_FECHAMENTO_CAMBIO"));
    // the row's one label names the date beside it; the rate is named by its field
    q->fieldSetup(S("VALOR_FECHAMENTO_CAMBIO")).displayLabel = S("Fechamento Câmbio");
    l->addWidget(new QLabel(S("Fechamento Câmbio"), pnlFechamentoCambio));
    l->addWidget(cxDBDateEdit1);
    l->addWidget(DBEdit3);
    l->addStretch(1);
    // beside "Cotação Dia", so the tab keeps its height
    auto *doc = qobject_cast<QGridLayout *>(TabSheet1->layout());
    int linha = 0, coluna = 0, rs = 0, cs = 0;
    doc->getItemPosition(doc->indexOf(Label45), &linha, &coluna, &rs, &cs);
    doc->addWidget(pnlFechamentoCambio, linha, 2, 1, 4);
    pnlFechamentoCambio->hide();
    // the closing rate is a value too: leaving it runs the value's exit
    DBEdit3->OnExit = [this](QWidget *) { DBEdit7Exit(); };
}

void TF_Titulo_Pagar_Detalhe::VerificaFechamentoCambio() {
    db::Query *t = MainTable;
    const bool temTabela = t && t->active() && !t->isEmpty();
    const bool visivel = temTabela && titulos::fechamentoCambioVisivel(true, dados_.configuracao().moedaNacional,
                                                                       t->fieldByName(S("CODIGO_INDICE")).value());
    pnlFechamentoCambio->setVisible(visivel);
    if (visivel || !temTabela) return;
    // a row in browse keeps its columns: a show never puts it into edit
    const titulos::LimpezaCambio l = titulos::limpezaFechamentoCambio(
        visivel, estadoLinha(), t->fieldByName(S("DATA_FECHAMENTO_CAMBIO")).value(),
        t->fieldByName(S("VALOR_FECHAMENTO_CAMBIO")).value());
    if (l.data) t->fieldByName(S("DATA_FECHAMENTO_CAMBIO")).clear();
    if (l.valor) t->fieldByName(S("VALOR_FECHAMENTO_CAMBIO")).setAsDecimal(Decimal());
}

void TF_Titulo_Pagar_Detalhe::VerificaLocalCobranca() {
    db::Query &t = *MainTable;
    const QString origem = t.fieldByName(S("ORIGEM")).asString();
    std::optional<titulos::LocalCobranca> parametro;
    if (origem == S("M"))
        parametro = titulos::leLocalCobranca(dados_.database(), t.fieldByName(S("CODIGO_EMPRESA")).asInteger(),
                                             UsuarioBanco());
    const titulos::RegraLocalCobranca r = titulos::regraLocalCobranca(
        origem, estadoLinha(), t.fieldByName(S("CODIGO_EMPRESA_LOCAL")).asInteger(), parametro);
    localCobrancaFixo_ = r.fixo;
    if (r.grava) {
        t.fieldByName(S("CODIGO_EMPRESA_LOCAL")).setValue(r.grava->codigo);
        t.fieldByName(S("RAZAO_SOCIAL_LOCAL")).setValue(r.grava->razaoSocial);
        DBText16->setText(r.grava->razaoSocial);
    }
    if (!r.aplica) return;
    const bool habilitado = titulos::habilitacaoEditor(situacaoEditor()).at(titulos::Controle::LocalCobranca);
    const auto widgets = controles();
    for (QWidget *w : widgets.at(titulos::Controle::LocalCobranca)) w->setEnabled(habilitado);
}

void TF_Titulo_Pagar_Detalhe::mostraPainelOrdemVenda() {
    db::Query &t = *MainTable;
    // a title not yet stored has no settlement
    pnlOrdemVenda->setVisible(t.state() != db::DataSetState::Insert && !t.isEmpty() &&
                              titulos::compensadoComReceber(dados_.database(), dados_.chave()));
}

} // namespace valto::ui
