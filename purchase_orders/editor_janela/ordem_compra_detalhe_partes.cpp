// The order editor's header parties: their search buttons (and F3 in their
// fields), the freight payer, the typed commission value, the Funrural rate
// and the rancher's signature card.

#include "utilitarios_janela.h"
#include "ordem_compra_detalhe.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/cartao_assinatura.h"
#include "purchase_orders/core/pesquisas_partes.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace valto::ordens {

namespace {

// Takes an action without arguments: the button's checked flag is dropped here. The context object
// is the receiver, so Qt ends the connection when that object is destroyed and the captured
// pointers are not used after it.
void aoClicar(QToolButton *b, QObject *contexto, std::function<void()> acao) {
    QObject::connect(b, &QToolButton::clicked, contexto, ui::guarded([acao = std::move(acao)](bool) { acao(); }));
}

// the tool kit's colour values are blue-green-red
const QColor kVerdeCartao(kCorCartaoAnexado & 0xFF, (kCorCartaoAnexado >> 8) & 0xFF, (kCorCartaoAnexado >> 16) & 0xFF);
// Painted when the card check has reached a decision and found no card attached.
const QColor kCorCartaoRecusado(255, 0, 0);

} // namespace

// The application's shared search dialog wins whenever it exists. Otherwise one is created on the
// first search, owned by the editor, and reused. The shared pointer is tested on each call, so a
// shared dialog that appears later replaces the private one.
ui::TF_PesquisaGlobal5 &TF_OrdemCompraDetalhe::pesquisa5() {
    if (ui::F_PesquisaGlobal5) return *ui::F_PesquisaGlobal5;
    if (!pesquisa5_) pesquisa5_ = new ui::TF_PesquisaGlobal5(this);
    return *pesquisa5_;
}

// Same choice as pesquisa5, for the older dialog that the buyer search uses.
ui::TF_PesquisaGlobal &TF_OrdemCompraDetalhe::pesquisaAntiga() {
    if (ui::F_PesquisaGlobal) return *ui::F_PesquisaGlobal;
    if (!pesquisaAntiga_) pesquisaAntiga_ = new ui::TF_PesquisaGlobal(this);
    return *pesquisaAntiga_;
}

// To be called once per editor: Qt adds a new connection on each connect, so a second call would
// run every search twice per click.
void TF_OrdemCompraDetalhe::ligaPartes() {
    aoClicar(SpeedButton12, this, [this] { SpeedButton12Click(); });
    aoClicar(SpeedButton9, this, [this] { SpeedButton9Click(); });
    aoClicar(SpeedButton10, this, [this] { SpeedButton10Click(); });
    aoClicar(SpeedButton14, this, [this] { SpeedButton14Click(); });
    aoClicar(b_moeda, this, [this] { b_moedaClick(); });
    aoClicar(b_transportadora, this, [this] { b_transportadoraClick(); });
    aoClicar(b_destino_abate, this, [this] { b_destino_abateClick(); });
    aoClicar(BTN_ResponsavelAbate, this, [this] { BTN_ResponsavelAbateClick(); });
    aoClicar(bVisualizarCartaoAssinatura, this, [this] { bVisualizarCartaoAssinaturaClick(); });

    // F3 is sent through the button's click, not straight to the handler. Qt ignores click() on a
    // disabled button, so disabling a button also turns off F3 in its field.
    const std::pair<QWidget *, QToolButton *> campos[] = {
        {DBEdit1, SpeedButton12}, {DBEdit2, SpeedButton9}, {DBEdit3, SpeedButton10},
        {DBEdit7, SpeedButton14}, {DBEdt_Procedencia, b_destino_abate},
        // the integration id answers as the farm field does
        {edtIdOrdemCompraIntegracao, SpeedButton10}};
    // The button is copied into the lambda under its own name because a structured binding cannot
    // be captured directly in C++17, and the loop variable is gone by the time F3 is pressed.
    for (const auto &[campo, botao] : campos) ui::aoTeclarF3(campo, this, [botao = botao] { botao->click(); });
    // currency and carrier only while their button is offered
    ui::aoTeclarF3(DBEdit4, b_moeda);
    ui::aoTeclarF3(DBEdit6, b_transportadora);
    // Leaving the integration id runs the farm field's exit handler, in line with F3 above.
    edtIdOrdemCompraIntegracao->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    edtIdOrdemCompraIntegracao->installEventFilter(this);

    // The clicked signal comes from the user and not from setChecked, so leTipoFrete can set these
    // buttons without coming back into this handler.
    for (QRadioButton *r : {rbFreteComprador, rbFreteProdutor})
        connect(r, &QRadioButton::clicked, this, ui::guarded([this, r](bool) {
                    if (!MainTable) return;
                    const QString tipo = r == rbFreteProdutor ? S("P") : S("C");
                    // Compared first, so clicking the option already stored does not put the order
                    // into edit. The freight rule below runs in either case.
                    if (valor(S("Tipo Frete")).toString() != tipo) {
                        emEdicao();
                        MainTable->fieldByName(S("Tipo Frete")).setValue(tipo);
                    }
                    AdrockDBRadioGroup1Click();
                }));
}

// ---------------------------------------------------------------- searches

namespace {

// A value chosen in the newer search dialog, or an invalid QVariant.
QVariant escolhe(ui::TF_PesquisaGlobal5 &dialogo, const Pesquisa &p) {
    const QVariant v = dialogo.Open(p.sql, p.resultado, p.campoPadrao, p.operadorPadrao, ui::pgWordSearch);
    // A cancelled search and a null result both become an invalid QVariant, so the handlers need
    // just one isValid test.
    return db::isNullValue(v) ? QVariant() : v;
}

} // namespace

// Pattern of the search handlers below: focus the field, search, and only with a value in hand put
// the order into edit and write it, so a cancelled search leaves the row untouched. The exit
// handler is called by hand because the value arrives through the dataset and not by typing in the
// field.
void TF_OrdemCompraDetalhe::SpeedButton12Click() {
    if (!MainTable) return;
    DBEdit1->setFocus();
    const QVariant v = escolhe(pesquisa5(), pesquisaAssessor());
    if (!v.isValid()) return;
    emEdicao();
    MainTable->fieldByName(S("Código Assessor")).setValue(v);
    DBEdit1Exit();
}

void TF_OrdemCompraDetalhe::SpeedButton9Click() {
    if (!MainTable) return;
    DBEdit2->setFocus();
    const QVariant v = escolhe(pesquisa5(), pesquisaPecuarista());
    if (!v.isValid()) return;
    emEdicao();
    MainTable->fieldByName(S("Código Pecuarista")).setValue(v);
    DBEdit2Exit();
}

void TF_OrdemCompraDetalhe::SpeedButton10Click() {
    if (!MainTable) return;
    // after a search the items' reference prices are always refreshed
    GuardaEntradaUF.clear();
    // Both are emptied before the dialog opens, so they stay empty even when the search is
    // cancelled.
    GuardaSaidaUF.clear();
    DBEdit3->setFocus();
    const QVariant dono = valor(S("ID_ENTIDADE_PROPRIETARIO"));
    // The order's owner is passed on to the farm search, and an order without one passes 0. With
    // owner 57 the call is pesquisaPropriedade(57), with a null owner pesquisaPropriedade(0).
    const QVariant v = escolhe(pesquisa5(), pesquisaPropriedade(db::isNullValue(dono) ? 0 : db::variantToInt(dono)));
    if (!v.isValid()) return;
    emEdicao();
    MainTable->fieldByName(S("ID_PROPRIEDADE_RURAL")).setValue(v);
    DBEdit3Exit();
}

// The older dialog takes its search through properties, so SQL, word search and result field must
// be set before Open. It does not pass through escolhe, hence the null test here.
void TF_OrdemCompraDetalhe::SpeedButton14Click() {
    if (!MainTable) return;
    DBEdit7->setFocus();
    ui::TF_PesquisaGlobal &dialogo = pesquisaAntiga();
    const Pesquisa p = pesquisaComprador();
    // The dialog is kept between searches, so its query may still be open from the last one and is
    // closed before the SQL changes.
    dialogo.Query->close();
    dialogo.Query->setSql(p.sql);
    dialogo.WordSearch = true;
    dialogo.ResultField = p.resultado;
    const QVariant v = dialogo.Open();
    if (db::isNullValue(v)) return;
    emEdicao();
    MainTable->fieldByName(S("Código Funcionário")).setValue(v);
    DBEdit7Exit();
}

void TF_OrdemCompraDetalhe::b_moedaClick() {
    if (!MainTable) return;
    DBEdit4->setFocus();
    const QVariant v = escolhe(pesquisa5(), pesquisaMoeda());
    if (!v.isValid()) return;
    emEdicao();
    MainTable->fieldByName(S("Código Moeda")).setValue(v);
    DBEdit4Exit();
}

void TF_OrdemCompraDetalhe::b_transportadoraClick() {
    if (!MainTable) return;
    DBEdit6->setFocus();
    const QVariant v = escolhe(pesquisa5(), pesquisaTransportadora());
    if (!v.isValid()) return;
    emEdicao();
    MainTable->fieldByName(S("Código Transportadora")).setValue(v);
    DBEdit6Exit();
}

void TF_OrdemCompraDetalhe::b_destino_abateClick() {
    if (!MainTable) return;
    DBEdt_Procedencia->setFocus();
    const QVariant v = escolhe(pesquisa5(), pesquisaDestinoAbate());
    if (!v.isValid()) return;
    emEdicao();
    // The site is stored by its text code, so the chosen value is converted to text, unlike the
    // numeric codes of the other searches.
    MainTable->fieldByName(S("SIGLA")).setValue(db::variantToString(v));
    DBEdt_ProcedenciaExit();
}

void TF_OrdemCompraDetalhe::BTN_ResponsavelAbateClick() {
    if (!MainTable) return;
    DBEDT_ResponsavelAbate->setFocus();
    const QVariant v = escolhe(pesquisa5(), pesquisaResponsavelAbate());
    if (!v.isValid()) return;
    emEdicao();
    MainTable->fieldByName(S("CODIGO_RESPONSAVEL_ABATE")).setValue(v);
    DBEDT_ResponsavelAbateExit();
}

// ---------------------------------------------------------------- freight, commission, Funrural, card

void TF_OrdemCompraDetalhe::leTipoFrete() {
    // Only P selects the producer. Blank, null or any other value shows the buyer, so one of the
    // two buttons is checked even on an order without a freight type. A stored "P " with trailing
    // space still counts as P.
    const bool produtor = valor(S("Tipo Frete")).toString().trimmed() == QLatin1String("P");
    rbFreteProdutor->setChecked(produtor);
    rbFreteComprador->setChecked(!produtor);
}

// Applies the freight type to the rest of the order: first the radio buttons are read back from
// the row, then the carrier is opened or locked, then the columns the rule dictates are filled. It
// may put the order into edit, so it is not a plain refresh; leTipoFrete is.
void TF_OrdemCompraDetalhe::AdrockDBRadioGroup1Click() {
    if (!MainTable) return;
    leTipoFrete();
    const RegraFrete regra = regraFrete(valor(S("Tipo Frete")).toString());
    // Field and button follow the same flag. With the button disabled, F3 in the field cannot open
    // the carrier search either.
    ui::HabilitaEdicaoControle(DBEdit6, regra.transportadoraEditavel);
    b_transportadora->setEnabled(regra.transportadoraEditavel);
    for (const auto &[coluna, v] : regra.valores) {
        const db::Field f = MainTable->findField(coluna);
        // Columns absent from the row are skipped, and so is null over null: a rule that clears an
        // already empty carrier does not start an edit.
        if (!f.isValid() || (f.isNull() && db::isNullValue(v))) continue;
        emEdicao();
        f.setValue(v);
    }
}

// Shows or hides the commission by digita_comissao, which must have been set before the call.
void TF_OrdemCompraDetalhe::DigitaValorComissao() {
    lb_Comissao->setVisible(digita_comissao);
    DBE_Comissao->setVisible(digita_comissao);
}

void TF_OrdemCompraDetalhe::HabilitaValorComissao(bool habilita) {
    // isHidden tells whether the field itself was hidden, even while the window is not yet on
    // screen; isVisible would be false then for a field that will be shown. A commission hidden by
    // DigitaValorComissao is left alone.
    if (DBE_Comissao->isHidden()) return;
    ui::HabilitaEdicaoControle(DBE_Comissao, habilita);
    DBE_Comissao->setEnabled(habilita);
}

void TF_OrdemCompraDetalhe::atualizaAliquotaFunrural() {
    // A hidden Label27 works as the switch that turns the rate off. preparaPartes must therefore
    // settle its visibility before calling this.
    if (Label27->isHidden() || !MainTable) return;
    const bool isento = inteiro(valor(S("Funrural"))) == 1;
    const std::optional<CasoFunrural> caso =
        leCasoFunrural(banco(), valor(S("ID_ENTIDADE_PROPRIETARIO")), valor(S("Empresa")), isento);
    // Without a case, or without a rate for it, both the earlier rate and the text on screen stay
    // as they were.
    if (!caso) return;
    const std::optional<Decimal> aliquota = aliquotaFunrural(*caso);
    if (!aliquota) return;
    // The rate is kept for an exempt order too; only the label is blanked. A rate of 1.5 on an
    // exempt order leaves v_aliquota_funrural at 1.5 with no text shown.
    v_aliquota_funrural = *aliquota;
    lblFunrural->setText(isento ? QString() : br::formatDecimal(*aliquota, 2));
}

void TF_OrdemCompraDetalhe::atualizaCartaoAssinatura() {
    // Hidden before anything else, so that no way out of this method leaves the view button of a
    // previous rancher on screen.
    bVisualizarCartaoAssinatura->hide();
    if (!MainTable) return;
    const EstadoCartao e =
        estadoCartaoAssinatura(banco(), valor(S("ID_PECUARISTA")), valor(S("EXIGE_CONFERENCIA_ASSINATURA")));
    pnlCartaoAssinatura->setVisible(e.painelVisivel);
    // An undecided state sets only the panel's visibility; colour and text keep their last values.
    if (!e.decidido) return;
    // The colour is changed on a copy of the palette and takes effect only when the copy is set
    // back.
    QPalette p = pnlCartaoAssinatura->palette();
    p.setColor(QPalette::Window, e.anexado ? kVerdeCartao : kCorCartaoRecusado);
    pnlCartaoAssinatura->setPalette(p);
    lblCartaoAssinatura->setText(e.texto);
    if (e.anexado) {
        bVisualizarCartaoAssinatura->show();
        // The toolbar is arranged after the button is shown, so the arrangement can count it.
        ui::OrganizaToolBar(ToolBar1);
    }
}

void TF_OrdemCompraDetalhe::bVisualizarCartaoAssinaturaClick() {
    if (!MainTable) return;
    const ResultadoAberturaCartao r = abreCartaoAssinatura(banco(), valor(S("ID_PECUARISTA")));
    // The opening returns a notice only when there is something to tell the user; otherwise
    // nothing more happens here.
    if (r.aviso) ui::messageBox(r.aviso->mensagem, r.aviso->titulo, ui::Icon::Information, ui::Ok);
}

void TF_OrdemCompraDetalhe::habilitaAssessorResponsavel(bool habilita) {
    // Acts only where the company's parameters have APROVACAO_ORDEM_COMPRA equal to 1. In other
    // cases the widgets keep their state, so passing true does not enable them there.
    if (!dados_ || dados_->Q_Parametros.isEmpty()) return;
    if (inteiro(dados_->Q_Parametros.fieldByName(S("APROVACAO_ORDEM_COMPRA")).value()) != 1) return;
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit2, DBEdit3, SpeedButton12, SpeedButton9,
                                                       SpeedButton10, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
        w->setEnabled(habilita);
}

// ---------------------------------------------------------------- set-up at show

void TF_OrdemCompraDetalhe::preparaPartes() {
    // Fills the header when the order is shown. The order of steps matters: flags and label
    // visibility are set before the methods that read them. Both the order row and the data module
    // must be present.
    if (!MainTable || !dados_) return;
    db::Database &d = banco();
    const qlonglong empresa = dados_->codigoEmpresa();
    const bool novo = MainTable->state() == db::DataSetState::Insert;

    // a new order names the session's own employee as its buyer
    if (novo && db::isNullValue(valor(S("Código Funcionário")))) {
        // Looked up by the database user name. When no employee has it, the buyer stays empty for
        // the user to fill in.
        db::Result r = d.exec(S("SELECT codigo_funcionario, nome FROM valto_rh.funcionario /*PRG# 3362*/\n"
                                " WHERE username = :username"),
                              {{S("username"), UsuarioBanco()}});
        if (r.rowCount() > 0) {
            // Code and name are written together, because setting the code here does not run the
            // field's exit handler.
            MainTable->fieldByName(S("Código Funcionário")).setValue(r.value(0, 0));
            MainTable->fieldByName(S("Comprador Ordem Compra")).setValue(r.value(0, 1));
        }
    }

    // With the freight group enabled the whole rule runs and may write to the row. With it
    // disabled only the radio buttons are set, so showing a locked order does not start an edit.
    if (AdrockDBRadioGroup1->isEnabled()) AdrockDBRadioGroup1Click();
    else leTipoFrete();

    db::Query &par = dados_->Q_Parametros;
    auto parametro = [&par](const char *coluna) -> QVariant {
        // A missing parameter row or column gives an invalid QVariant instead of an error.
        if (par.isEmpty()) return {};
        const db::Field f = par.findField(S(coluna));
        return f.isValid() ? f.value() : QVariant();
    };
    // Hidden until the rancher's destaca_funrural is read near the end of this method; an order
    // without a rancher code leaves it hidden.
    DBCheckBox4->hide();
    DBCheckBox4->setText(inteiro(parametro("utiliza_aliquota_desconto")) == 1 ? S("Funrural Livre")
                                                                                : S("Desconto Livre"));

    // Funrural display
    v_aliquota_funrural = Decimal();
    const bool imprimeInss = inteiro(parametro("imprime_inss")) == 1;
    Label27->setVisible(imprimeInss);
    lblFunrural->setVisible(imprimeInss);
    if (imprimeInss) {
        // A non-zero flag on the order hides both labels. Since atualizaAliquotaFunrural returns
        // on a hidden Label27, later calls cannot bring the rate back.
        if (inteiro(valor(S("Funrural"))) != 0) {
            lblFunrural->setText(S("0"));
            Label27->clear();
            Label27->hide();
            lblFunrural->hide();
        } else {
            // This company value is the starting text. atualizaAliquotaFunrural replaces it only
            // if it finds both a case and a rate; otherwise it stays on screen while
            // v_aliquota_funrural remains zero.
            const QVariant pf = parametro("funrural_pessoa_fisica");
            lblFunrural->setText(db::isNullValue(pf) ? QString()
                                                     : br::formatDecimal(db::variantToDecimal(pf).value_or(Decimal()), 2));
            Label27->setText(db::variantToString(parametro("descricao_funrural")));
            atualizaAliquotaFunrural();
        }
    }

    // the buyer's panel when the company asks for a buyer
    const QVariant informaComprador =
        d.scalar(S("SELECT informar_comprador_oc FROM valto_pec.parametro_ordem_compra_gado /*PRG# 3362*/\n"
                   " WHERE codigo_empresa = :codigo_empresa"),
                 db::Params({{S("codigo_empresa"), empresa}}));
    Panel5->setVisible(inteiro(informaComprador) == 1);
    // Focus starts at the buyer when its panel is shown and the field is enabled, otherwise at the
    // advisor. isHidden is used because the panel is not reported visible before its window is.
    FirstTabField = !Panel5->isHidden() && DBEdit7->isEnabled() ? static_cast<QWidget *>(DBEdit7) : DBEdit1;

    // the rancher named on the order, and whether he highlights Funrural
    const QVariant codigoPecuarista = valor(S("Código Pecuarista"));
    if (inteiro(codigoPecuarista) != 0) {
        // EXISTS and LIMIT 1 keep the result at one row per entity, however many relationships or
        // rancher records it has.
        db::Result r = d.exec(S("SELECT e.nome, EXISTS (SELECT 1 FROM valto_ven.relacionamento_entidade re\n"
                                "         JOIN valto_ven.tipo_entidade t ON t.id_tipo_entidade = re.id_tipo_entidade\n"
                                "        WHERE re.id_entidade = e.id_entidade AND t.codigo_tipo_entidade = 5) proprietario,\n"
                                "       (SELECT p.destaca_funrural FROM valto_pec.pecuarista p\n"
                                "         WHERE p.id_entidade = e.id_entidade LIMIT 1) destaca_funrural\n"
                                "  FROM valto_ven.entidade e /*PRG# 3362*/ WHERE e.codigo_entidade = :codigo::numeric"),
                              {{S("codigo"), codigoPecuarista}});
        // An unknown code and an entity without the type 5 relationship are treated alike: neither
        // is accepted as a rancher.
        const bool proprietario = r.rowCount() > 0 && r.value(0, 1).toBool();
        const QVariant nome = proprietario ? r.value(0, 0) : QVariant();
        const db::Field campoNome = MainTable->findField(S("Pecuarista"));
        // For a rejected code the name is null, which clears a stale name from the row. The
        // comparison avoids an edit when the name already agrees.
        if (campoNome.isValid() && db::variantToString(campoNome.value()) != db::variantToString(nome)) {
            emEdicao();
            campoNome.setValue(nome);
        }
        if (!proprietario) {
            ui::messageBox(S("O Código selecionado não é um pecuarista válido! "), QString(), ui::Icon::Information,
                           ui::Ok);
            DBEdit2->setFocus();
        }
        // Depends on the entity being found, not on its being accepted as a rancher above.
        DBCheckBox4->setVisible(r.rowCount() > 0 && inteiro(r.value(0, 2)) == 1);
    }

    // the advisor's commission typed on the order
    digita_comissao = digitaComissao(d, valor(S("ID_ENTIDADE_ACESSOR")));
    // Must come after the assignment above, which it turns into visibility.
    DigitaValorComissao();
    atualizaCartaoAssinatura();
}

} // namespace valto::ordens
