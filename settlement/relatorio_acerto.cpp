/*
 * Drives the window that previews, prints or e-mails a purchase order's settlement statement. The
 * caller fills in the order's data before the window is shown, and showing it loads the advance
 * amount. Each action copies the screen's choices into fields, opens the parameter and report
 * queries through AbreDadosAcerto, and then picks the report that matches the contract flag or the
 * company's layout. That pick reads the queries just opened, so the opening has to come first. The
 * e-mail path also writes weighing lists to a temporary folder and queues them with the
 * statement's PDF.
 */
#include "relatorio_acerto.h"
#include "framework/registro_janelas.h"

#include "core/acerto_sql.h"
#include "core/email_acerto.h"
#include "framework/core/routines.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "framework/preview.h"
#include "impressao_romaneio.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

#include <QCheckBox>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QVBoxLayout>

namespace valto::acerto {

namespace {

// Decodes the literals as UTF-8, which the accented Portuguese texts need.
const QString S(const char *s) { return QString::fromUtf8(s); }

// Ids are held as double. Going through an integer keeps all digits: 1234567 gives "1234567",
// where formatting the double directly would give "1.23457e+06".
QString chave(double v) { return QString::number(qlonglong(v)); }

} // namespace

TF_OrdemCompraDetalheRelAdiantamento::TF_OrdemCompraDetalheRelAdiantamento(db::Database &d, QWidget *parent)
    : TF_Print_Form5(parent), db_(d) {
    setObjectName(QStringLiteral("TF_OrdemCompraDetalheRelAdiantamento"));
    setWindowTitle(S("Relatório de Acerto"));
    B_Envia->setVisible(true);
    connect(B_Envia, &QToolButton::clicked, this, [this] { guardedClick([this] { B_EnviaClick(); }); });

    auto *corpo = new QWidget(this);
    auto *v = new QVBoxLayout(corpo);
    ckbInformaValorAdiantamento = new QCheckBox(S("Valor do Adiantamento"), corpo);
    ckbInformaValorAdiantamento->setObjectName(QStringLiteral("ckbInformaValorAdiantamento"));
    edtValorAdiantamento = new ui::TNumEdit(corpo);
    edtValorAdiantamento->setObjectName(QStringLiteral("edtValorAdiantamento"));
    edtValorAdiantamento->setDecimals(2);
    edtValorAdiantamento->setShowSeparator(true);
    edtValorAdiantamento->setToolTip(S("Informe o Valor do Adiantamento"));
    chkRomaneioDoAbate = new QCheckBox(S("Enviar o Romaneio do Abate por e-mail"), corpo);
    chkRomaneioDoAbate->setObjectName(QStringLiteral("chkRomaneioDoAbate"));
    ckbImprimirGraxaria = new QCheckBox(S("Imprimir Graxaria"), corpo);
    ckbImprimirGraxaria->setObjectName(QStringLiteral("ckbImprimirGraxaria"));
    ckbImprimirContasBancarias = new QCheckBox(S("Imprimir Contas Bancárias do Pecuarista no Cabeçalho"), corpo);
    ckbImprimirContasBancarias->setObjectName(QStringLiteral("ckbImprimirContasBancarias"));
    for (QWidget *w : std::initializer_list<QWidget *>{ckbInformaValorAdiantamento, edtValorAdiantamento, chkRomaneioDoAbate,
                                                        ckbImprimirGraxaria, ckbImprimirContasBancarias})
        v->addWidget(w);
    v->addStretch();
    layout()->addWidget(corpo);
    resize(420, 300);

    // The toggle handler also runs on changes made by code, not just on the user's clicks.
    connect(ckbInformaValorAdiantamento, &QCheckBox::toggled, this, ui::guarded([this](bool) { ckbInformaValorAdiantamentoClick(); }));
    // Keeps the advance field in step with the edit while the user types. The button handlers read
    // the edit again before they use the value.
    connect(edtValorAdiantamento, &QLineEdit::textChanged, this,
            ui::guarded([this](const QString &) { vVALOR_ADIANTAMENTO = edtValorAdiantamento->value(); }));

    // Creates a query that belongs to the window and gives it its SQL. Nothing is opened here;
    // parameters are bound later, once the order is known.
    auto cria = [&](const char *nome, const QString &sql) {
        auto *q = new db::Query(&d, this);
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(sql);
        return q;
    };
    Q_Parametros = cria("Q_Parametros", sqlParametros());
    Q_Parametro_Compra = cria("Q_Parametro_Compra", sqlParametroCompra());
    Q_Adiantamento = cria("Q_Adiantamento", sqlAdiantamento());
    Q_RelatorioA = cria("Q_RelatorioA", sqlRelatorioA());
    Q_RelatorioB = cria("Q_RelatorioB", sqlRelatorioB());
    Q_RelatorioContrato = cria("Q_RelatorioContrato", sqlRelatorioContrato());
    Q_ResumoQualidadeB = cria("Q_ResumoQualidadeB", sqlResumoQualidade());
    Q_ResumoIdadeB = cria("Q_ResumoIdadeB", sqlResumoIdade());
    Q_PesagemFeto = cria("Q_PesagemFeto", sqlPesagemFeto());
    Q_AcertoFormaPagamento = cria("Q_AcertoFormaPagamento", sqlVencimentos());
    Q_ContasBancariasEntidade = cria("Q_ContasBancariasEntidade", sqlContasEntidade());
    // Uses the same SQL as Q_ContasBancariasEntidade but is a separate query, so each has its own
    // parameters and position.
    Q_AllContasBancarias2 = cria("Q_AllContasBancarias2", sqlContasEntidade());
    Q_AcertoContasBancarias = cria("Q_AcertoContasBancarias", sqlContasOrdem());
    Q_NotasProdutor = cria("Q_NotasProdutor", sqlNotasProdutor());
    Q_RomaneioAbate = cria("Q_RomaneioAbate", sqlRomaneioAbate());
    Q_ResumoRomaneioAbate = cria("Q_ResumoRomaneioAbate", sqlResumoRomaneioAbate());
    Q_ResumoRomaneioAbate2 = cria("Q_ResumoRomaneioAbate2", sqlResumoRomaneioAbate2());
}

TF_OrdemCompraDetalheRelAdiantamento::~TF_OrdemCompraDetalheRelAdiantamento() = default;

// Has to run before the window is shown, because showEvent looks up the advance by vORDEM_COMPRA.
// The lot filter is always set to 1 here, and the single-receipt flag becomes 1 or 0 for use as a
// query parameter.
void TF_OrdemCompraDetalheRelAdiantamento::preparaOrigem(const OrigemAcerto &o) {
    vORDEM_COMPRA = double(o.idOrdemCompra);
    vFILTRA_LOTE_ABATE = 1;
    vPOSSUI_CONTRATO = o.possuiContrato;
    vIMPRIME_RECIBO_UNICO = o.reciboUnico ? 1 : 0;
    vALIQUOTA_FUNRURAL = o.aliquotaFunrural;
    vROTULO_FUNRURAL = o.rotuloFunrural;
    vAGRUPAR_POR_IDADE = o.agruparPorIdade;
}

// Each showing resets the options and reloads the order's advance, so edits from an earlier
// showing are dropped. Errors are handled inside the guard instead of leaving the Qt event
// handler.
void TF_OrdemCompraDetalheRelAdiantamento::showEvent(QShowEvent *e) {
    TF_Print_Form5::showEvent(e);
    ui::guard([this] {
        ckbInformaValorAdiantamento->setChecked(true);
        // Called directly because setChecked emits toggled only when the state changes; a box that
        // was already checked would otherwise leave the edit and vINFORMA_ADTO as they were.
        ckbInformaValorAdiantamentoClick();
        ckbImprimirGraxaria->setChecked(false);
        Q_Adiantamento->close();
        Q_Adiantamento->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(qlonglong(vORDEM_COMPRA));
        Q_Adiantamento->open();
        const db::Field f = Q_Adiantamento->fieldByName(QStringLiteral("VALOR_ADIANTAMENTO"));
        // A null advance is shown as zero.
        edtValorAdiantamento->setValue(f.isNull() ? Decimal() : f.asDecimal());
        vVALOR_ADIANTAMENTO = edtValorAdiantamento->value();
        nomeArquivoRomaneio.clear();
        nomeArquivoRomaneioLotes.clear();
    });
}

// Unchecking clears the amount and locks the edit; checking unlocks it but does not bring the
// earlier amount back. vINFORMA_ADTO carries the choice to the report queries as 1 or 0.
void TF_OrdemCompraDetalheRelAdiantamento::ckbInformaValorAdiantamentoClick() {
    const bool informa = ckbInformaValorAdiantamento->isChecked();
    if (!informa) edtValorAdiantamento->setValue(Decimal());
    edtValorAdiantamento->setReadOnly(!informa);
    vINFORMA_ADTO = informa ? 1 : 0;
}

// Gives an empty text while the parameters are closed or have no row, which dadosEscolhidos then
// reports as "(vazio)". Otherwise " b " comes back as "B".
QString TF_OrdemCompraDetalheRelAdiantamento::layoutAcerto() const {
    if (!Q_Parametros->active() || Q_Parametros->isEmpty()) return QString();
    return Q_Parametros->fieldByName(QStringLiteral("LAYOUT_ACERTO")).asString().trimmed().toUpper();
}

// Opens the parameters and then just one of the three report queries, chosen in the same order as
// in dadosEscolhidos: contract first, then layout. The two choices must stay in step, or the
// report would run on a query that was not opened. An unknown layout opens no report query and
// raises nothing here; dadosEscolhidos raises the error.
void TF_OrdemCompraDetalheRelAdiantamento::AbreDadosAcerto(double graxaria, double reciboUnico, double informaAdto,
                                                          double filtraLote, const Decimal &adiantamento, double ordem) {
    // Closes the bank account queries so that rows of a previous order are not kept; this method
    // does not reopen them.
    for (db::Query *q : {Q_ContasBancariasEntidade, Q_AllContasBancarias2, Q_AcertoContasBancarias}) q->close();
    Q_Parametros->close();
    Q_Parametros->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(qlonglong(ordem));
    Q_Parametros->open();
    Q_Parametro_Compra->close();
    // The company comes from the order's parameter row, so Q_Parametros has to be open before this
    // query is bound.
    Q_Parametro_Compra->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(Q_Parametros->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    Q_Parametro_Compra->open();

    const QString layout = layoutAcerto();
    // Binds and reopens one report query. The name of the rate parameter is passed in because
    // layout A's query spells it in lower case, and the single-receipt parameter is bound only for
    // the other two.
    auto liga = [&](db::Query *q, const QString &aliquota, double filtra) {
        q->close();
        q->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(qlonglong(ordem));
        q->paramByName(QStringLiteral("FILTRA_LOTE_ABATE")).setValue(qlonglong(filtra));
        q->paramByName(QStringLiteral("INFORMA_ADTO")).setValue(qlonglong(informaAdto));
        q->paramByName(QStringLiteral("ADIANTAMENTO")).setValue(QVariant::fromValue(adiantamento));
        q->paramByName(QStringLiteral("GRAXARIA")).setValue(qlonglong(graxaria));
        // layout A takes the editor's worked-out rate; B and the contract the rate its
        // label shows (an empty or hidden label, or an exempt order, gives 0)
        const Decimal taxa = q == Q_RelatorioA ? vALIQUOTA_FUNRURAL
                                               : Decimal::parseBr(vROTULO_FUNRURAL.trimmed()).value_or(Decimal());
        q->paramByName(aliquota).setValue(QVariant::fromValue(taxa));
        if (q != Q_RelatorioA) q->paramByName(QStringLiteral("IMPRIME_RECIBO_UNICO")).setValue(qlonglong(reciboUnico));
        q->open();
    };
    if (vPOSSUI_CONTRATO) {
        // Layout C passes 0 as the lot filter, with or without a contract, so its report is not
        // limited to the listed lots. Layouts A and B pass the caller's filter on.
        liga(Q_RelatorioContrato, QStringLiteral("ALIQUOTA_FUNRURAL"), layout == QLatin1String("C") ? 0 : filtraLote);
    } else if (layout == QLatin1String("B") || layout == QLatin1String("C")) {
        liga(Q_RelatorioB, QStringLiteral("ALIQUOTA_FUNRURAL"), layout == QLatin1String("C") ? 0 : filtraLote);
    } else if (layout == QLatin1String("A")) {
        liga(Q_RelatorioA, QStringLiteral("aliquota_funrural"), filtraLote);
        // Cleared before the emptiness test, so an order without rows does not keep the heading of
        // the previous one.
        cabecalhoA_.clear();
        if (!Q_RelatorioA->isEmpty()) {
            Q_RelatorioA->first();
            auto t = [&](const char *campo) { return Q_RelatorioA->fieldByName(QString::fromLatin1(campo)).asString(); };
            const QDateTime inicio = Q_RelatorioA->fieldByName(QStringLiteral("DATA_INICIO")).asDateTime();
            // The heading is taken from the first row only. DATA_INICIO is split into date and
            // time, so 5 March 2020 at 07:30 gives "05/03/2020" and "07:30:00"; an invalid value
            // leaves both empty.
            cabecalhoA_ = {{QStringLiteral("ORDEM"), chave(ordem)}, {QStringLiteral("ASSESSOR"), t("ASSESSOR")},
                           {QStringLiteral("PECUARISTA"), t("PECUARISTA")}, {QStringLiteral("PROPRIEDADE"), t("PROPRIEDADE_RURAL")},
                           {QStringLiteral("CIDADE"), t("CIDADE")}, {QStringLiteral("UF"), t("NOMEUF")},
                           {QStringLiteral("LOTE"), t("NUMERO_LOTE")},
                           {QStringLiteral("DATA"), inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM/yyyy")) : QString()},
                           {QStringLiteral("HORA"), inicio.isValid() ? inicio.toString(QStringLiteral("HH:mm:ss")) : QString()},
                           {QStringLiteral("MOEDA"), t("DESCRICAO_MOEDA")}};
        }
        // Due dates are opened only for layout A, under the same order and lot filter as its
        // report.
        Q_AcertoFormaPagamento->close();
        Q_AcertoFormaPagamento->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(qlonglong(ordem));
        Q_AcertoFormaPagamento->paramByName(QStringLiteral("FILTRA_LOTE_ABATE")).setValue(qlonglong(filtraLote));
        Q_AcertoFormaPagamento->open();
    }
}

// Needs AbreDadosAcerto to have run, since the layout is read from the open parameters. A contract
// wins over the layout, so an order with one never reaches the error for an unknown layout.
db::Query &TF_OrdemCompraDetalheRelAdiantamento::dadosEscolhidos() {
    if (vPOSSUI_CONTRATO) return *Q_RelatorioContrato;
    const QString layout = layoutAcerto();
    if (layout == QLatin1String("A")) return *Q_RelatorioA;
    if (layout == QLatin1String("B") || layout == QLatin1String("C")) return *Q_RelatorioB;
    throw Error(S("Layout de acerto \"%1\" não reconhecido nos parâmetros da empresa. Informe A, B ou C.")
                    .arg(layout.isEmpty() ? S("(vazio)") : layout));
}

// Identifies the report by which query was chosen, so the selection rule is not repeated here. The
// contract and layouts B and C share one report builder, told apart by its flag; layout A has a
// preparation step that must come before its report is fetched.
report::Report &TF_OrdemCompraDetalheRelAdiantamento::relatorioEscolhido() {
    db::Query &q = dadosEscolhidos();
    if (&q == Q_RelatorioContrato) return relatorioB(true);
    if (&q == Q_RelatorioA) {
        preparaRelatorioA();
        return relatorioA();
    }
    return relatorioB(false);
}

// Reads the offal choice from the screen but takes the advance from vVALOR_ADIANTAMENTO as it
// stands, so a caller that wants the edit's current amount must copy it first, as B_ImprimeClick
// does.
report::Document TF_OrdemCompraDetalheRelAdiantamento::documento() {
    vIMPRIME_GRAXARIA = ckbImprimirGraxaria->isChecked() ? 1 : 0;
    AbreDadosAcerto(vIMPRIME_GRAXARIA, vIMPRIME_RECIBO_UNICO, vINFORMA_ADTO, vFILTRA_LOTE_ABATE, vVALOR_ADIANTAMENTO, vORDEM_COMPRA);
    return relatorioEscolhido().layout();
}

void TF_OrdemCompraDetalheRelAdiantamento::B_VisualizaClick() {
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->value();
    vIMPRIME_GRAXARIA = ckbImprimirGraxaria->isChecked() ? 1 : 0;
    AbreDadosAcerto(vIMPRIME_GRAXARIA, vIMPRIME_RECIBO_UNICO, vINFORMA_ADTO, vFILTRA_LOTE_ABATE, vVALOR_ADIANTAMENTO, vORDEM_COMPRA);
    report::Report &r = relatorioEscolhido();
    // The viewer lives on the stack and works on a report it does not own; the queries are
    // reopened on each click, so the preview follows the current options.
    ui::TF_Preview viewer(this);
    viewer.Execute(r);
}

void TF_OrdemCompraDetalheRelAdiantamento::B_ImprimeClick() {
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->value();
    const report::Document d = documento();
    QPrinter printer(QPrinter::HighResolution);
    // The page layout is applied before printing starts, as QPrinter needs it. No print dialog is
    // offered, so the job goes to the system's default printer.
    printer.setPageLayout(d.pageLayout());
    d.print(printer);
}

void TF_OrdemCompraDetalheRelAdiantamento::B_EnviaClick() {
    vVALOR_ADIANTAMENTO = edtValorAdiantamento->value();
    vIMPRIME_GRAXARIA = ckbImprimirGraxaria->isChecked() ? 1 : 0;
    EnviarEmail();
}

// Asks first, then checks the addressee data before any file is made, so a refusal leaves nothing
// behind. Apart from failures while queuing, errors leave this method and reach the click guard.
void TF_OrdemCompraDetalheRelAdiantamento::EnviarEmail() {
    if (ui::messageBox(kPerguntaEnvio, S("Atenção"), ui::Icon::Warning, ui::Yes | ui::No) != ui::Yes) return;
    const ModeloEmail modelo = leModelo(db_);
    AbreDadosAcerto(vIMPRIME_GRAXARIA, vIMPRIME_RECIBO_UNICO, vINFORMA_ADTO, vFILTRA_LOTE_ABATE, vVALOR_ADIANTAMENTO, vORDEM_COMPRA);
    db::Query &q = dadosEscolhidos();
    DadosEmail dados;
    // Without rows the message data keeps its defaults, and montaNotificacao decides whether a
    // message can still be built.
    if (!q.isEmpty()) {
        q.first();
        auto t = [&](const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); };
        dados.dataAbate = q.fieldByName(QStringLiteral("DATA_ABATE")).asDate();
        dados.nomeFantasiaEmpresa = t("NOME_FANTASIA_EMPRESA");
        dados.cidadeEmpresa = t("CIDADE_EMPRESA");
        dados.ufEmpresa = t("UF_EMPRESA");
        dados.pecuarista = t("PECUARISTA");
        dados.emailComprador = t("E_MAIL_COMPRADOR");
        dados.emailPecuarista = t("E_MAIL_PECUARISTA");
    }
    QString recusa;
    const auto notificacao = montaNotificacao(modelo, dados, Q_Parametros->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(), &recusa);
    // No notification means a refusal, whose reason was written to recusa; it is shown and nothing
    // is queued.
    if (!notificacao) {
        ui::messageBox(recusa, QString(), ui::Icon::Critical, ui::Ok);
        return;
    }

    // The files live in a folder of this e-mail alone, gone once they are queued.
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw Error(S("Não foi possível criar a pasta temporária dos anexos."));
    std::vector<Anexo> anexos;
    // The statement is the first attachment and is made in memory; order 123 gives
    // "ACERTO_OC123.PDF".
    anexos.push_back({QStringLiteral("ACERTO_OC") + chave(vORDEM_COMPRA) + QStringLiteral(".PDF"), relatorioEscolhido().layout().pdf()});
    if (chkRomaneioDoAbate->isChecked()) {
        // A name left by an earlier layout H sending would otherwise win over the per-lot files in
        // the test below.
        nomeArquivoRomaneio.clear();
        GeraRomaneioAcerto(pasta.path());
        QStringList arquivos;
        if (!nomeArquivoRomaneio.isEmpty()) {
            arquivos << nomeArquivoRomaneio;
        } else if (!nomeArquivoRomaneioLotes.isEmpty()) {
            // The per-lot field holds only the last name written, so it merely tells that files
            // exist. The full list is rebuilt from the same lot query, and the name pattern must
            // match the one in GeraRomaneioAcerto, or the file will not be found.
            db::Result lotes = db_.exec(QStringLiteral("SELECT numero FROM valto.clausula_in WHERE chave = 1 ORDER BY numero"));
            for (int i = 0; i < lotes.rowCount(); ++i)
                arquivos << QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + chave(vORDEM_COMPRA) + QStringLiteral("LOTE_") +
                                QString::number(lotes.value(i, 0).toLongLong()) + QStringLiteral(".txt");
        }
        for (const QString &nome : arquivos) {
            QFile f(QDir(pasta.path()).filePath(nome));
            if (!f.open(QIODevice::ReadOnly)) throw Error(S("Não foi possível ler o arquivo ") + nome);
            // The contents are read into memory, so the attachments do not depend on the folder,
            // which is removed when this method ends.
            anexos.push_back({nome, f.readAll()});
        }
    }
    try {
        enfileira(db_, qlonglong(vORDEM_COMPRA), *notificacao, anexos);
    } catch (const Error &e) {
        ui::messageBox(e.message(), QString(), ui::Icon::Critical, ui::Ok);
    }
}

// Layout H writes one PDF for the whole order and sets nomeArquivoRomaneio. Any other layout
// writes one text file per listed lot and sets nomeArquivoRomaneioLotes, left empty when no lot is
// listed. EnviarEmail uses these two fields to decide what to attach.
void TF_OrdemCompraDetalheRelAdiantamento::GeraRomaneioAcerto(const QString &pasta) {
    const QString layout = ParametroConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString().trimmed().toUpper();
    const QString ordem = chave(vORDEM_COMPRA);
    if (layout == QLatin1String("LAYOUT_H")) {
        const QString nome = QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + ordem + QStringLiteral(".PDF");
        documentoRomaneioH(qlonglong(vORDEM_COMPRA), vFILTRA_LOTE_ABATE).writePdf(QDir(pasta).filePath(nome));
        nomeArquivoRomaneio = nome;
        return;
    }
    db::Result empresa = db_.exec(QStringLiteral("SELECT codigo_empresa, data_abate FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = :id"),
                                  {{QStringLiteral("id"), qlonglong(vORDEM_COMPRA)}});
    db::Result lotes = db_.exec(QStringLiteral("SELECT numero FROM valto.clausula_in WHERE chave = 1 ORDER BY numero"));
    QString escrito;
    for (int i = 0; i < lotes.rowCount(); ++i) {
        const qlonglong lote = lotes.value(i, 0).toLongLong();
        // Order 123 and lot 45 give "ROMANEIO_DE_ABATE_ACERTO_OC123LOTE_45.txt".
        const QString nome = QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + ordem + QStringLiteral("LOTE_") + QString::number(lote) +
                             QStringLiteral(".txt");
        romaneio::LoteImpressao l;
        l.idLoteAbate = lote;
        l.idOrdemCompra = qlonglong(vORDEM_COMPRA);
        // If the order is not found, the company stays 0 and the date null, and the lists are
        // still written.
        if (empresa.rowCount() > 0) {
            l.codigoEmpresa = empresa.value(0, 0).toInt();
            l.dataAbate = empresa.value(0, 1).toDate();
        }
        // Only I, J and G have their own text file; any other setting, including an empty one,
        // uses the default list.
        const QString familia = layout == QLatin1String("LAYOUT_I") || layout == QLatin1String("LAYOUT_J") ||
                                        layout == QLatin1String("LAYOUT_G")
                                    ? layout
                                    : QStringLiteral("PADRAO");
        QString erro;
        // The first lot that fails stops the loop, and the exception keeps the e-mail from being
        // queued with only some of its lists.
        if (!romaneio::gravaArquivoRomaneio(db_, l, familia,
                                            QDir(pasta).filePath(nome), &erro))
            throw Error(erro);
        escrito = nome;
    }
    nomeArquivoRomaneioLotes = escrito;
}

// The window lives on the stack and runs modally, so it and its queries are gone on return. The
// order's data must be set before exec shows it.
void abreRelatorioAcerto(db::Database &d, const OrigemAcerto &o, QWidget *parent) {
    TF_OrdemCompraDetalheRelAdiantamento f(d, parent);
    f.preparaOrigem(o);
    f.exec();
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraDetalheRelAdiantamento);

} // namespace valto::acerto
