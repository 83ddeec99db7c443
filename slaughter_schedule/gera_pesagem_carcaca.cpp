/*
 * Dialog that generates carcass weighings for one slaughter lot and can take the last generation
 * back. The lot's context is read in one query before the window exists; the edits then become an
 * escala::ParametrosGeracao, which is checked before the user is asked anything.
 * escala::geraPesagens does the work and returns the record kept in desfazer_, which the undo
 * button hands to escala::desfazGeracao. The seeded source sorteio_ must be in place before
 * generating, so it is set no later than FormShow.
 */
#include "gera_pesagem_carcaca.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/brformat.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/db/values.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace valto::ui {

namespace {

const QString kMsgGerar = QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?");
const QString kMsgSubstituir = QStringLiteral("Já existem Pesagens para o Lote selecionado, deseja substituí-las?");
const QString kMsgDesfazer = QStringLiteral("Deseja Desfazer o Processo? ");

QLabel *rotulo(QGridLayout *g, int linha, const QString &texto, const QString &nome, const QString &valor) {
    g->addWidget(new QLabel(texto), linha, 0);
    auto *l = new QLabel(valor);
    l->setObjectName(nome);
    g->addWidget(l, linha, 1, 1, 2);
    return l;
}

TNumEdit *numero(QWidget *pai, const QString &nome, int decimais) {
    auto *e = new TNumEdit(pai);
    e->setObjectName(nome);
    e->setDecimals(decimais);
    return e;
}

} // namespace

TF_GeraPesagemCarcaca::TF_GeraPesagemCarcaca(db::Database &d, const ContextoGeraPesagem &c, QWidget *parent)
    : TF_Single_Form5(parent), db_(d), ctx_(c) {
    setObjectName(QStringLiteral("TF_GeraPesagemCarcaca"));
    setWindowTitle(QStringLiteral("Gera Pesagem das Carcaças"));
    // The inherited B_Sair runs the generation here, through the B_SairClick override; leaving the
    // dialog is SpeedButton1's job.
    B_Sair->setText(QStringLiteral("&Executa"));
    SpeedButton2 = new QToolButton(ToolBar1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("&Desfazer"));
    // Stays disabled until a generation made in this dialog succeeds, because before that
    // desfazer_ holds nothing to undo.
    SpeedButton2->setEnabled(false);
    SpeedButton1 = new QToolButton(ToolBar1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&Sair"));
    B_Sair->move(1, B_Sair->y());
    SpeedButton2->move(66, B_Sair->y());
    SpeedButton1->move(140, B_Sair->y());

    auto *g = new QGridLayout(ClientArea);
    LblEmpresa = rotulo(g, 0, QStringLiteral("Empresa"), QStringLiteral("RAZAO_SOCIAL"), c.razaoSocial);
    LblOrdem = rotulo(g, 1, QStringLiteral("Ordem de Compra"), QStringLiteral("NUMERO_ORDEM_COMPRA"),
                      db::variantToString(c.numeroOrdem));
    LblDataAbate = rotulo(g, 2, QStringLiteral("Data Abate"), QStringLiteral("DATA_ABATE"), br::formatDate(c.dataAbate));
    LblLote = rotulo(g, 3, QStringLiteral("Lote"), QStringLiteral("ID_LOTE_ABATE"), QString::number(c.idLote));
    g->addWidget(new QLabel(QStringLiteral("Quantidade Cabeças")), 4, 0);
    NumEdit1 = numero(ClientArea, QStringLiteral("NumEdit1"), 0);
    g->addWidget(NumEdit1, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Média")), 5, 0);
    NumEdit2 = numero(ClientArea, QStringLiteral("NumEdit2"), 2);
    g->addWidget(NumEdit2, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Espécie")), 6, 0);
    NumEdit3 = numero(ClientArea, QStringLiteral("NumEdit3"), 0);
    g->addWidget(NumEdit3, 6, 1);
    SpeedButton12 = new QToolButton(ClientArea);
    SpeedButton12->setObjectName(QStringLiteral("SpeedButton12"));
    SpeedButton12->setText(QStringLiteral("..."));
    SpeedButton12->setToolTip(QStringLiteral("Pesquisa Espécie Gado"));
    g->addWidget(SpeedButton12, 6, 2);
    Label9 = new QLabel(ClientArea);
    Label9->setObjectName(QStringLiteral("Label9"));
    g->addWidget(Label9, 6, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Abate")), 7, 0);
    AdrockDateTimeEdit1 = new QDateTimeEdit(ClientArea);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Starts at the current moment, not at the order's date shown above; the value in this edit is
    // the one sent as inicioAbate.
    AdrockDateTimeEdit1->setDateTime(Clock::currentDateTime());
    g->addWidget(AdrockDateTimeEdit1, 7, 1);

    connect(NumEdit1, &QLineEdit::editingFinished, this, guarded([this] { NumEdit1Exit(); }));
    connect(NumEdit3, &QLineEdit::editingFinished, this, guarded([this] { NumEdit3Exit(); }));
    connect(SpeedButton12, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton12Click(); }));
    aoTeclarF3(NumEdit3, SpeedButton12);
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this](auto &&...) { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { close(); });
}

// Proposes all expected heads. The source is seeded when none is set yet, so one given through
// setSorteio before showing is kept, and a second showing does not reseed.
void TF_GeraPesagemCarcaca::FormShow() {
    NumEdit1->setValueAsDouble(double(ctx_.quantidadePrevista));
    if (!sorteio_)
        sorteio_ = escala::sorteioSemeado(quint64(Clock::currentDateTimeUtc().toMSecsSinceEpoch()));
}

// The limit itself is allowed: with 40 expected heads, 40 passes and 41 brings the message and the
// focus back. The typed value is left in the edit.
void TF_GeraPesagemCarcaca::NumEdit1Exit() {
    if (NumEdit1->valueAsDouble() > double(ctx_.quantidadePrevista)) {
        error(escala::kMsgExcedeLote);
        NumEdit1->setFocus();
    }
}

// Looks the species description up by its code. Zero is not a code, so it starts no query.
void TF_GeraPesagemCarcaca::NumEdit3Exit() {
    if (NumEdit3->valueAsDouble() == 0)
        return;
    Label9->setText(db::variantToString(RetornaCampo(QStringLiteral("valto_pec.especie_gado"), QStringLiteral("descricao"),
                                                     QStringLiteral("id_especie_gado"), QString(),
                                                     qlonglong(NumEdit3->valueAsDouble()))));
}

void TF_GeraPesagemCarcaca::SpeedButton12Click() {
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant id = pesquisa.Open(QStringLiteral("SELECT id_especie_gado AS \"Código\", descricao AS \"Descrição\",\n"
                                                     "       sexo AS \"Sexo\" FROM valto_pec.especie_gado"),
                                      1, 2, 3, pgSingle);
    // A search left without a choice keeps the species already entered.
    if (db::isNullValue(id))
        return;
    NumEdit3->setValueAsDouble(db::variantToDouble(id));
    // editingFinished comes from Enter or from losing the focus, not from a value set in code, so
    // the description is refreshed by hand.
    NumEdit3Exit();
}

// Generates the weighings. The order matters: parameters are checked first, the existing weighings
// are counted next, and then the user is asked; nothing is written before the answers are in.
void TF_GeraPesagemCarcaca::B_SairClick() {
    escala::ParametrosGeracao p;
    p.idLote = ctx_.idLote;
    // heads and an average weight, read as bound fields of that meaning would be;
    // an empty edit is a parameter not given, which the check below names
    auto lido = [](TNumEdit *e, db::FieldMeaning sentido, const QString &rotulo) {
        return e->text().trimmed().isEmpty() ? Decimal() : numeroDigitado(e, sentido, rotulo);
    };
    p.cabecas = int(lido(NumEdit1, db::FieldMeaning::Count, QStringLiteral("Quantidade Cabeças")).toInt64());
    p.media = lido(NumEdit2, db::FieldMeaning::Undeclared, QStringLiteral("Média")).toDouble();
    // An empty species becomes 0, so validaParametros sees it the same way as a typed zero.
    p.especie = NumEdit3->text().trimmed().isEmpty() ? 0 : qlonglong(NumEdit3->valueAsDouble());
    p.empresa = ctx_.codigoEmpresa;
    p.inicioAbate = AdrockDateTimeEdit1->dateTime();
    if (auto m = escala::validaParametros(p)) {
        error(*m);
        return;
    }
    const escala::PesagensExistentes e = escala::lePesagensExistentes(db_, ctx_.idLote);
    if (!confirm(kMsgGerar))
        return;
    escala::ModoGeracao modo = escala::ModoGeracao::Novo;
    // The second question comes up when the lot already has weighings. Answering no does not
    // cancel: the new weighings are then added to the existing ones. With none stored, the mode
    // stays Novo and this question is skipped.
    if (e.quantidade > 0)
        modo = confirm(kMsgSubstituir) ? escala::ModoGeracao::Sobrepor : escala::ModoGeracao::Acrescentar;
    try {
        // A new generation replaces the previous undo record, so one step back is possible. If the
        // call throws, the assignment does not happen and the earlier record stays.
        desfazer_ = escala::geraPesagens(db_, p, modo, sorteio_);
    } catch (const Error &x) {
        // Database errors go on to the caller's handling; the other errors are rule refusals,
        // shown here with the dialog left open for correction. Too many heads also puts the focus
        // on the head count.
        if (dynamic_cast<const db::DbError *>(&x))
            throw;
        error(x.message());
        if (x.message() == escala::kMsgExcedeLote)
            NumEdit1->setFocus();
        return;
    }
    information(escala::kMsgConcluido);
    SpeedButton2->setEnabled(true);
}

// Undoes the last generation. The record is dropped after desfazGeracao returns, so a failed undo
// can be tried again.
void TF_GeraPesagemCarcaca::SpeedButton2Click() {
    if (!desfazer_ || !confirm(kMsgDesfazer))
        return;
    escala::desfazGeracao(db_, *desfazer_);
    desfazer_.reset();
    information(escala::kMsgConcluido);
    SpeedButton2->setEnabled(false);
}

// Reads what the dialog shows and checks. The joins are inner ones, so a lot whose order or
// company row is missing counts as not found, just like an unknown lot.
ContextoGeraPesagem contextoGeraPesagem(db::Database &d, qlonglong idLote) {
    db::Result r = d.exec(QStringLiteral("SELECT l.id_lote_abate, l.codigo_empresa, e.razao_social, o.id_ordem_compra_gado,\n"
                                         "       o.data_abate,\n"
                                         "       ") + escala::sqlCabecasPrevistas(QStringLiteral("l")) +
                          QStringLiteral("\n"
                                         "  FROM valto_pec.lote_abate l\n"
                                         "  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
                                         "  JOIN valto_fis.empresa e ON e.codigo_empresa = l.codigo_empresa\n"
                                         " WHERE l.id_lote_abate = :LOTE"),
                          {{QStringLiteral("LOTE"), idLote}});
    if (r.rowCount() == 0)
        throw Error(QStringLiteral("Lote de abate não encontrado."));
    // Filled by position: the order of the SELECT columns must follow the order of the fields in
    // ContextoGeraPesagem, with the expected heads last, as column 5.
    return {db::variantToInt(r.value(0, 0)), db::variantToInt(r.value(0, 1)), db::variantToString(r.value(0, 2)),
            r.value(0, 3), db::variantToDateTime(r.value(0, 4)).date(), db::variantToInt(r.value(0, 5))};
}

void abreGeraPesagemCarcaca(db::Database &d, qlonglong idLote, QWidget *parent) {
    // The context is read before the dialog is built, so an unknown lot throws without a window
    // appearing.
    TF_GeraPesagemCarcaca f(d, contextoGeraPesagem(d, idLote), parent);
    f.exec();
}

VALTO_REGISTRA_JANELA(TF_GeraPesagemCarcaca);

} // namespace valto::ui
