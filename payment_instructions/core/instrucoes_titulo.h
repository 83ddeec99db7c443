#pragma once
// The payment instructions of one payable title as the title editor holds
// them: the dataset with its update statements and its three events (after
// open, after insert, before post), and the save that runs the checks inside
// the transaction that writes the row.

#include "payment_instructions/core/regras_modalidade.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QObject>
#include <functional>

namespace valto::titulos { class TituloPagarDados; }

namespace valto::modalidades {

// A refusal raised out of a post; the window shows it with its icon.
class RecusaInstrucao : public Error {
public:
    explicit RecusaInstrucao(Recusa r) : Error(r.mensagem), recusa(std::move(r)) {}
    Recusa recusa;
};

// The 73 columns the insert writes, in its order (lower case).
const QStringList &colunasInstrucao();

class InstrucoesTitulo : public QObject {
    Q_OBJECT
public:
    explicit InstrucoesTitulo(titulos::TituloPagarDados &titulo, QObject *parent = nullptr);

    titulos::TituloPagarDados &titulo() { return titulo_; }
    db::Query *Q_Titulo_Modalidade;
    db::UpdateSql Upd_Titulo_Modalidade;

    // Opens the rows of the title the title dataset is on.
    void abre();

    // What the after-open worked out for the title editor.
    Decimal valorAberto;              // net amount today less what was paid
    bool adicionaHabilitado = false;  // some amount is still free
    bool favorecidoHabilitado = true; // no instruction yet

    // Set by the instruction window while it exists: copies its bar-code grid
    // into the row before the checks.
    std::function<void()> antesDasChecagens;
    // The window's paying-bank layout; without a window the row's own.
    std::function<QString()> leiautePagfor;
    // The title editor's net-amount refresh after valor_carteira changed.
    std::function<void()> calculaValorLiquido;
    // Told after every opening (the editor enables its buttons).
    std::function<void(InstrucoesTitulo &)> aposAbrir;

    // Posts, applies and commits the current row in one transaction; the
    // checks before post read the title's instructions after locking the
    // title row. On failure nothing is stored and the row is back in edit.
    void grava();

private:
    void depoisDeAbrir();
    void depoisDeInserir();
    void antesDeGravar();
    void tipoPessoaSegueDocumento();
    void ajustaValorCarteira(const Decimal &valor);

    titulos::TituloPagarDados &titulo_;
};

} // namespace valto::modalidades
