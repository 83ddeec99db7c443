#pragma once
// The payment-instruction window: one tab per paying bank, each with its
// sheets per family of payment modes, editing the current row of the title's
// instruction dataset in place.

#include "framework/detailgrid2.h"
#include "payment_instructions/core/instrucoes_titulo.h"
#include "payment_instructions/core/fatia_codigo.h"
#include "payment_instructions/core/leiaute_modalidade.h"
#include "payment_instructions/core/perfis_banco.h"

namespace valto::modalidades { struct MembroBoleto; struct AbaBanco; }

class QComboBox;
class QFrame;
class QLineEdit;
class QTableWidget;

namespace valto::serial { class LeitorSerial; }
class QLabel;
class QTabWidget;

namespace valto::ui {

class DBEdit;
class DBComboBox;
class DBMemo;

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(modalidades::InstrucoesTitulo &instrucoes, QWidget *parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    modalidades::InstrucoesTitulo &instrucoes() { return instrucoes_; }

    QToolButton *B_AtualizaCadForn, *B_Leitor;
    QFrame *Panel1;
    DBEdit *DBEdit2;                // paying bank
    QToolButton *SpeedButton6, *SpeedButton7;
    QLabel *DBText2;                // its name
    QTabWidget *PageControl1;
    QWidget *TabBradesco, *TabHSBC, *TabBrasil, *TabReal, *TabUnibanco, *TabCitibank, *TabItau, *TabSantander,
        *TabBradescoCNAB240, *TbSSicoob, *tabSofisa, *tabBanrisul, *tabSafra;

    // Old Bradesco layout.
    QTabWidget *PageControl2;
    QWidget *TabSheet_cc, *TabSheet_doc, *TabSheet_terceiro, *TabSheet_ChequeOp, *TabDDA;
    QComboBox *DBComboBox1;         // its modes
    DBEdit *DBEdit1, *DBEdit19;
    QLineEdit *Edit1;              // instruction text, emptied on showing
    QWidget *Label45, *AdrockRadioGroup5, *Label3, *AdrockDBDateTimeEdit1, *Label2, *AdrockDBDateTimeEdit4;
    DBComboBox *AdrockRadioGroup2, *AdrockRadioGroup3, *AdrockRadioGroup4;

    // HSBC.
    QTabWidget *PageControl3;
    QWidget *TabSheet1, *TabSheet2;
    DBEdit *DBEdit3, *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit11;
    QLabel *Label17, *DBText4;
    QToolButton *SpeedButton9;
    DBComboBox *AdrockDBRadioGroup12;

    // Each paying bank's mode list, named as its profile says.
    QComboBox *comboDeModos(int banco, const QString &leiaute) const;
    // Choosing a mode: the profile's writes, then the tab's layout.
    void modoEscolhido(int banco, const QString &leiaute, QComboBox *combo);
    // The four lookup lists of the banks whose modes come from the database.
    db::Query *Q_ModalidadePagFor, *Q_FinalidadeDocPagto, *Q_CompTipoServicoPagto, *Q_FinalidadeTedPagto;
    void AbreTabelasBanco();
    // Shared handlers.
    void B_GravaClick() override;
    void B_AtualizaCadFornClick();
    void AtualizaContaFornecedor();
    void PageControl1Change();
    void SpeedButton5Click(); // "Cadastrar Bancos"
    // What the "Cadastrar Bancos" buttons open; the bank register unless replaced.
    std::function<void(QWidget *)> abreCadastro;
    void SpeedButton6Click(); // paying-bank search
    // Leaving a payee name: an individual when a name is given.
    void nomeFavorecidoExit();
    // The supplier bank's name into BANCO_CREDITO.
    void nomeBancoCredito(bool propagaErro);
    // Banrisul's clearing house and PIX key type, read by the save.
    QComboBox *rgpBanrisulCamaraCompensacao, *ckb_Banrisul_tipo_chave_pix;
    DBEdit *edt_Banrisul_chave_pix;
    QWidget *pnlPagadorItau, *TabPix;

    // Bar-code entries and layout choices ("Código de Barra", "Linha Digitável").
    std::vector<QLineEdit *> entradasCodigoBarra;
    std::vector<QComboBox *> escolhasLeiaute;

    QString SQL_TipoDocUnb, SQL_FilialCitiBank, SQL_Boleto;
    QString V_ModalidadePagamento;
    QString leiaute_pagfor;
    QVariant NovoCodBanco;

    // The tab of the paying bank.
    void MostraTabBanco();
    void PreparaCamposBB();
    void ConfiguraCamposModalidade();
    // Leaving the paying-bank field: its name and layout, then its tab.
    void DBEdit2Exit();
    // Leaving the old Bradesco beneficiary-bank field: the bank's name.
    void DBEdit19Exit();

    void Grava() override;

    // The slip's code cut into the row by its bar-code type's layout, and the grid of the pieces.
    std::vector<modalidades::LinhaGrade> Q_Grid;
    void SetarCodBarraBoleto();
    void MostraCamposCodBarra();
    void SetaValorCampoBoleto(bool todosCampos);
    // The paying bank's code entry, layout choice and pieces' grid; null when it has none.
    QLineEdit *entradaCodigoBanco() const;
    QComboBox *escolhaLeiauteBanco() const;
    QTableWidget *gradeBanco() const;

    // Bills and taxes with bar code: "B" bar-code entry, otherwise typed-line blocks.
    void AlternaEntradaCodBarra(const QString &modo);
    void codigoArrecadacaoExit();
    void blocoArrecadacaoExit(int bloco);
    // After a refused block: the block, the sheet's code field or block 1, by the paying bank.
    void focoBlocoRecusado(int bloco);
    std::optional<QDate> emissaoTitulo();
    // The bar-code reader: opened on each showing from the workstation's
    // peripheral parameters, kept open between showings.
    serial::LeitorSerial *ComPortLeitor;
    void ConectaLeitorCodBar();
    void B_LeitorClick();
    void ComDataPacketLeitorPacket(const QString &texto);
    void ComLedChange(bool ligado);

    // Leaving a credit sheet's beneficiary bank: its name, by the paying bank's variant.
    void bancoCreditoExit(DBEdit *campo);
    // Leaving a tribute payment code: its id and description.
    void codigoPagamentoExit();
    // Leaving a PIX key: its type's check, then upper case.
    void chavePixExit();

    // A named control of the window (sheets, panels, fields).
    QWidget *controle(const QString &nome) const;
    // Whether a bank tab's tab is shown.
    bool abaVisivel(QWidget *aba) const;
    // Whether a sheet's tab in its page control is shown.
    static bool folhaVisivel(QWidget *folha);

    // Slip sheets, one design for every paying bank (members by name in the core's table).
    void saidaCodigoBoleto(const modalidades::MembroBoleto &m);
    void escolhaLeiauteClick(const modalidades::MembroBoleto &m);
    void limpaCodigoBoleto(const modalidades::MembroBoleto &m);
    void saidaBancoBoleto(const modalidades::MembroBoleto &m);
    void pesquisaBancoBoleto(const modalidades::MembroBoleto &m);
    void saidaTipoCodBar(const modalidades::MembroBoleto &m);
    void pesquisaTipoCodBar(const modalidades::MembroBoleto &m);
    // The paying bank's slip-bank exit, when its slip sheet has a bank.
    void saidaBancoBoletoAtual();
    // The slip sheets' bank and bar-code type names as the row holds them.
    void mostraNomesBoleto();
    // A credit sheet's bank search: the chosen bank into the row, then the edit's exit.
    void pesquisaBancoCredito(DBEdit *campo);
    // HSBC's INSS payment code: search and exit.
    void SpeedButton9Click();
    void DBEdit11Exit();
    // Unibanco's GPS searches: the code, the document type.
    void psqCodPagGPSUnbClick();
    void psqTipoDocUnbClick();
    // Citibank's branch: search and name.
    void psqFilialCitiBankClick();
    void dbeFilialCitiBankExit();
    // A tribute payment code's search.
    void pesquisaCodigoPagamento(DBEdit *campo);
    // Banrisul: the clearing house and the PIX key type clicked.
    void rgpBanrisulCamaraCompensacaoClick();
    void ckb_Banrisul_tipo_chave_pixClick();
    // A PIX key type changed: the key's limit (Itaú also empties the key).
    void tipoChavePixChange(QWidget *tipo);
    QComboBox *rgpSafraCamaraCompensacao = nullptr;
    // The old Bradesco credit page's bank name.
    QLabel *DBText1 = nullptr;
    // A FGTS box changed: a new row paying FGTS takes taxpayer type 2, then the layout again.
    void pagamentoFgtsChange();
    // Old Bradesco DOC page: the purposes by the DOC/TED kind, and the defaults on leaving.
    void AdrockRadioGroup2Click();
    void AdrockRadioGroup2Exit();
    void AdrockRadioGroup3Exit();
    void AdrockDBDateTimeEdit4Exit();
    void cxDBRadioGroup10Exit();

protected:
    void FormShow() override;

private:
    void constroi();
    QWidget *abaBanco(const QString &nome, const QString &titulo);
    // A bank's tab from its table; then the handlers by the controls' names.
    void montaAba(const modalidades::AbaBanco &a, QWidget *aba);
    void montaBoleto(const modalidades::AbaBanco &a, QWidget *folha);
    void montaContas(const modalidades::AbaBanco &a, QWidget *folha);
    static void juntaAoCampo(QWidget *campo, QWidget *w);
    void ligaControles();
    void montaFamilias();
    // A search button ("...") beside its field.
    static QToolButton *botaoPesquisa(QWidget *pai, const QString &nome, const QString &dica);
    // The search dialog over `sql`; the chosen column's value, null when cancelled.
    QVariant pesquisa(const QString &sql, int coluna, bool palavra, const db::Params &parametros = {});
    void escreveEscolha(const QString &coluna, const QVariant &valor);
    void aplica(const modalidades::Leiaute &l);
    // A control the layout names; a name without a control is an error.
    QWidget *controleDoLeiaute(const QString &nome) const;
    QComboBox *comboModos(QWidget *pai, int banco, const QString &leiaute);
    void sincronizaModos();
    modalidades::EstadoLinha estadoLinha() const;
    modalidades::Linha linhaAtual() const;
    void escreveLinha(const modalidades::Linha &valores, const std::vector<QString> &ordem);
    // The supplier's bank proposed for this row: the stored one, the supplier's, its first active account's.
    std::optional<QVariant> propostaBancoFornecedor();
    bool favorecidoTravado_ = false;
    std::map<QString, bool> visibilidadeAtual() const;
    void limpaFavorecidoOculto();
    modalidades::TituloLeiaute tituloLeiaute();
    modalidades::EntradaLeiaute entrada();

    modalidades::InstrucoesTitulo &instrucoes_;
};

} // namespace valto::ui
