#pragma once
// The payee-account window: edits the order's payee-account row being
// inserted (the editor's Q_AcertoContasBancarias), typed or picked among the
// owner's registered accounts, and stores it with the editor's checks and
// register writes in one transaction.

#include "framework/dbcontrols.h"
#include "purchase_orders/core/adiantamentos.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QRadioButton;
class QToolButton;

namespace valto::ordens {

class TF_OrdemCompraContaFavorecido : public QDialog {
    Q_OBJECT
public:
    TF_OrdemCompraContaFavorecido(db::Query &contas, OrdemAdiantamento ordem, QWidget *parent = nullptr);

    ui::DBEdit *DBEdit2;                        // FAVORECIDO
    ui::DBEdit *DBEdit3, *DBText2;              // bank and its name
    QToolButton *SpeedButton12, *SpeedButton3;  // bank search, owner's accounts
    ui::DBEdit *DBEdit4, *DBEdit8, *DBEdit5, *DBEdit9;
    QRadioButton *rbContaCorrente, *rbContaPoupanca;
    QRadioButton *rbPessoaJuridica, *rbPessoaFisica;  // rdgTipoFavorecido
    QLabel *lblCnpjCpf;
    ui::DBEdit *edtCnpjCpf;
    QToolButton *B_Grava, *B_Sair;

    // 'J' or 'F', as the payee type group shows it.
    QString tipoFavorecido() const;
    void AtualizaTipoFavorecido();
    void DBEdit3Exit();
    void tipoSegueDocumento();
    void SpeedButton12Click();
    void SpeedButton3Click();
    void B_GravaClick();
    void B_SairClick();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void leRadios();
    void escreve(const char *campo, const QVariant &valor);
    db::Database &banco() const;
    db::Query &contas_;
    OrdemAdiantamento ordem_;
    bool lendo_ = false;
};

extern QPointer<TF_OrdemCompraContaFavorecido> F_OrdemCompraContaFavorecido;

} // namespace valto::ordens
