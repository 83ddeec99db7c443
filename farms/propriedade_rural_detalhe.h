#pragma once
// The farm editor: works on the farm list's dataset (the list's checks run on
// every save), with the postal-code lookup, the block history and the tabs of
// the farm's complementary and production data.

#include "farms/core/validacao_propriedade.h"
#include "framework/detailgrid5.h"
#include "integrations/cep.h"

#include <QDialog>
#include <QModelIndex>
#include <memory>

class QLabel;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace valto::ui {

class DBEdit;
class DBMemo;
class DBCheckBox;
class DBComboBox;
class DbGrid;
class TF_PropriedadeRural;
class TF_PropriedadeRuralDetalheDocumentos;
class TF_OrdemCompraDetalhePrioridadeMonitoramento;

class TCF_PropriedadeRuralDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_PropriedadeRuralDetalhe(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet3, *tabDocumentos, *TabSheet9, *TabSheet4, *TabSheet2, *tabHistoricoMonitoramento;
    QTabWidget *PageControl2;
    QLabel *Label1, *Label2, *DBText1, *DBText3, *DBText4, *lblNumeroADEPARA;
    DBEdit *DBEdit2, *DBEdit6, *DBEdit3, *DBEdit10, *DBEdit8, *DBEdit5, *edtCNPJProdutor, *DBEdit1, *dbeCAEPF,
        *DBEdit7, *DBEdit4;
    QToolButton *SpeedButton8, *sbCadastroCep;
    DBMemo *DBMemo1, *DBMemo2;
    DBCheckBox *DBCheckBox1;
    DBEdit *DBEdit11, *DBEdit12, *DBEdit13, *DBEdit14, *DBEdit15, *DBEdit16, *DBEdit17, *DBEdit18,
        *edtInscricaoFundepec, *edtCCIR, *edtNrMatricula;
    DBMemo *DBMemo3;
    DBComboBox *DBComboBox1, *DBRadioGroup1, *DBRadioGroup18, *DBRadioGroupRocada, *DBRadioGroup20;
    QList<DBComboBox *> Infraestrutura;
    QList<DBCheckBox *> Exploracao;
    DBMemo *DBMemoPastagem, *DBMemoAguada, *DBMemo6;
    DbGrid *DBGrid1;
    // Distances to the plants
    DbGrid *DBGrid2;
    QToolButton *SpeedButton5, *SpeedButton7;
    QMenu *PopupMenu3;
    // Documents
    DbGrid *grdDocumentos;
    QToolButton *btnInserirDocumento, *btnExcluirDocumento, *btnAlterarDocumentos;

protected:
    // Field name -> editor, bound when the window shows.
    QList<QPair<QWidget *, QString>> ligacoes_;
};

class TF_PropriedadeRuralDetalhe : public TCF_PropriedadeRuralDetalhe {
    Q_OBJECT
public:
    explicit TF_PropriedadeRuralDetalhe(TF_PropriedadeRural *lista);
    ~TF_PropriedadeRuralDetalhe() override;

    integrations::TF_CEP *F_CEP;

    // Looks the code up in the local register and fills F_CEP's result; 0 found, -1 not.
    int ConsultaCepLocal(const QString &cep);
    void ExibeNumeroADEPARA();
    // Leaving the postal code: the local register or the service, as configured.
    void DBEdit6Exit();
    void SpeedButton8Click();
    // "Cadastrar Cep": the postal-code register, modal, made per click.
    void sbCadastroCepClick();
    // Puts the user back where a refused save points.
    void focaRecusa(propriedades::Foco foco);

    void B_GravaClick() override;
    void B_NovoClick() override;

    // The farm's distances to the plants; each posted or deleted row is
    // written at once.
    db::Query *Q_Propriedade_Rural_Distancia;
    db::UpdateSql *Upd_PropriedadeRuralDistancia;
    void AbreDistancias();
    void SpeedButton5Click();   // "&Adiciona"
    void SpeedButton7Click();   // "&Exclui"
    void DBGrid2Enter();
    void PesquisaEmpresa();     // F3 on the plant column

    // The farm's documents (those not excluded); each post is written at once.
    db::Query *Q_Documentos;
    db::UpdateSql *updDocumentos;
    TF_PropriedadeRuralDetalheDocumentos *F_PropriedadeRuralDetalheDocumentos;
    void AbreDocumentos();
    void btnInserirDocumentoClick();
    void btnAlterarDocumentosClick();
    void btnExcluirDocumentoClick();
    // One click on the return link opens it.
    void grdDocumentosClick(const QModelIndex &indice);

    // The farm's monitoring history, newest first; each post is written at once.
    DbGrid *grdMonitoramento;
    QToolButton *btnIntegracaoNicePlanet;
    db::Query *Q_Monitoramento;
    db::UpdateSql *UPD_Monitoramento;
    TF_OrdemCompraDetalhePrioridadeMonitoramento *F_OrdemCompraDetalhePrioridadeMonitoramento;
    void AbreMonitoramento();
    // Consults the open request, or files a new one after the priority dialog.
    void btnIntegracaoNicePlanetClick();
    void grdMonitoramentoClick(const QModelIndex &indice);

protected:
    void FormShow() override;
    bool FormClose() override;

private:
    void preparaDistancias();
    void ligaDistancias();
    void ligaDocumentos();
    void ligaMonitoramento();
    db::UpdateSql updMonitoramento_;
    void preparaDocumento();
    db::UpdateSql updDocumentos_;
    void DistanciaBeforePost(db::Query &q);
    void DistanciaAfterPost(db::Query &q);
    void DistanciaAfterScroll(db::Query &q);
    void DistanciaCampoAlterado(db::Query &q, const db::Field &f);
    // Posts a distance row still in edit or insert.
    void postaDistanciaPendente();
    bool preparaGravacao();
    db::UpdateSql updDistancia_;
    void preencheDoCep(bool comCep, bool comBairro);
    TF_PropriedadeRural *lista_;
};

} // namespace valto::ui
