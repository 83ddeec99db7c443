#pragma once
// The order's payment terms on the editor's dataset Q_Forma_Pagamento: new
// lines, the payment form and title kind of a line, its due date and
// instalment, the checks before a line is written, and the daily-ceiling lock.
// Unlike the items, each line is written as soon as it is posted or deleted,
// in its own transaction. Widget-free: the editor's tab calls it.

#include "platform/core/decimal.h"
#include "platform/db/params.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace valto::db {
class Query;
}

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;

class TFormaPagamentoOrdem : public QObject {
public:
    explicit TFormaPagamentoOrdem(TDadosOrdemCompraDetalhe &dados, QObject *parent = nullptr);

    db::Query &Q_Forma_Pagamento();

    // While it answers true (the editor rewriting the order's situation) the
    // line checks do not run.
    std::function<bool()> atualizandoSituacao;
    // Title of the error boxes of the financial minimum due days.
    QString tituloEditor;

    // The company works with a daily purchase ceiling (ATIVA_ALCADA_COMPRA = 1).
    bool ativaAlcadaCompra() const;
    // The ceiling freezes the terms: with it, an order out of "PE".
    bool bloqueadoPelaAlcada() const;

    // Appends a line (the order must be stored).
    void inclui();
    // Deletes the current line and writes the deletion at once.
    void exclui();

    // The payment-form search: its statement and the parameters it binds.
    QString sqlPesquisaFormaPagamento(db::Params &parametros) const;
    // The title-kind search (result column 2, the kind's code).
    static QString sqlPesquisaEspecie();
    // A payment form chosen in the search (`recalcula`: the instalment too)
    // or typed; a code that names none leaves the code 0 and no description.
    void aplicaFormaPagamento(const QVariant &codigo, bool recalcula);
    // A title kind chosen or typed, by its code; refuses an unknown one.
    void aplicaEspecie(const QVariant &codigoEspecie);
    // The focus leaves a column of the current line.
    void saiDaColuna(const QString &campo);
    // The instalment and cash status of the current line in edit.
    void calculaParcelaCaixa();
    // The due date may be typed only without the daily ceiling.
    bool dataEditavel() const { return !ativaAlcadaCompra(); }

private:
    void novaLinha(db::Query &q);
    void antesDeGravar(db::Query &q);
    void depoisDeGravar(db::Query &q);
    void gravaLinha(db::Query &q);
    void reabre();
    QVariant campoOrdem(const char *campoLista, const char *coluna) const;
    QDate dataAbate() const;
    Decimal valorTotalOrdem() const;
    int diasPrazoNegociado() const;

    TDadosOrdemCompraDetalhe &dados_;
};

} // namespace valto::ordens
