/*
 * Reviews the carcass weighings of a slaughter lot and closes the lot. Grid edits stay cached in
 * Q_Pesagens until B_ConfirmaClick collects the rows for escala::reclassificaPesagens, which
 * receives the whole list and not just the changes. Closing goes straight to escala::encerraLote
 * or, where the company asks for dead animals, through a second window that saves the counts and
 * closes the lot in its own commit. That window answers through vConfirmado, which decides whether
 * the review closes as well. Both windows work on the lot id given at construction.
 */
#include "reclassificacao_pesagens.h"
#include "framework/registro_janelas.h"

#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/lookupdelegate.h"
#include "platform/core/errors.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "slaughter_schedule/core/reclassificacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

const QString kFormatoPeso = QStringLiteral("##,###,##0.00");

// The query gets the window as its parent and is freed with it.
db::Query *lista(db::Database &d, QObject *dono, const QString &nome, const QString &sql) {
    auto *q = new db::Query(&d, dono);
    q->setObjectName(nome);
    q->setSql(sql);
    return q;
}

// Columns are read-only unless the caller passes false, so a column becomes editable by an
// explicit choice.
void rotulo(db::Query *q, const QString &campo, const QString &texto, bool somenteLeitura = true) {
    db::FieldDef &f = q->fieldSetup(campo);
    f.displayLabel = texto;
    f.readOnly = somenteLeitura;
}

} // namespace

// ---------------------------------------------------------------- dead counts

TF_LoteAbateQuantidadeMortos::TF_LoteAbateQuantidadeMortos(db::Database &d, qlonglong idLote, QWidget *parent)
    : TF_DetailGrid5(parent), db_(d), idLote_(idLote) {
    setObjectName(QStringLiteral("TF_LoteAbateQuantidadeMortos"));
    setWindowTitle(QStringLiteral("Quantidade Animais Mortos Lote"));
    B_Novo->hide();
    // The two counts come from the lot, with null read as 0. The weights and QTDE_PESADAS are
    // constant 0 columns: they give the edits and OnCommit fields to work with, and the review
    // window fills them before showing the row.
    Q_Mortos = lista(d, this, QStringLiteral("MainTable"),
                     QStringLiteral("SELECT l.id_lote_abate, coalesce(l.qtde_mortos_viagem, 0) AS qtde_mortos_viagem,\n"
                                    "       coalesce(l.qtde_mortos_sequestro, 0) AS qtde_mortos_sequestro,\n"
                                    "       coalesce(l.qtde_mortos_viagem, 0) + coalesce(l.qtde_mortos_sequestro, 0)"
                                    " AS total_mortos,\n"
                                    "       CAST(0 AS numeric) AS peso_mortos_viagem, CAST(0 AS numeric) AS peso_mortos_sequestro,\n"
                                    "       CAST(0 AS numeric) AS peso_total_mortos, l.codigo_empresa,\n"
                                    "       CAST(0 AS numeric) AS qtde_pesadas, ") +
                         db::rowVersionColumn(QStringLiteral("l")) +
                         QStringLiteral("\n  FROM valto_pec.lote_abate l WHERE l.id_lote_abate = :ID_LOTE_ABATE"));
    Q_Mortos->paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(idLote);
    Q_Mortos->setCachedUpdates(true);
    // Of the fields on the form, the two counts are written; the total and the weights are for
    // display.
    update_.modifySql = QStringList{QStringLiteral("UPDATE valto_pec.lote_abate SET qtde_mortos_viagem = :QTDE_MORTOS_VIAGEM,"
                                                   " qtde_mortos_sequestro = :QTDE_MORTOS_SEQUESTRO"
                                                   " WHERE id_lote_abate = :OLD_ID_LOTE_ABATE")};
    // This window edits an existing lot, so inserting and deleting are given a bare SQL comment
    // instead of a statement.
    update_.insertSql = QStringList{QStringLiteral("-- none")};
    update_.deleteSql = QStringList{QStringLiteral("-- none")};
    update_.version = {QStringLiteral("valto_pec.lote_abate"), {{QStringLiteral("id_lote_abate"), QStringLiteral("ID_LOTE_ABATE")}}};
    Q_Mortos->setUpdateObject(&update_);
    for (const char *c : {"PESO_MORTOS_VIAGEM", "PESO_MORTOS_SEQUESTRO", "PESO_TOTAL_MORTOS"})
        Q_Mortos->fieldSetup(QString::fromLatin1(c)).displayFormat = kFormatoPeso;
    Q_Mortos->beforePost = [this](db::Query &) { antesDeGravar(); };

    auto *g = new QGridLayout(ClientArea);
    auto campo = [&](const QString &nome, const QString &campoDados, int linha, int coluna) {
        auto *e = new DBEdit(ClientArea);
        e->setObjectName(nome);
        e->bind(Q_Mortos, campoDados);
        g->addWidget(e, linha, coluna);
        return e;
    };
    g->addWidget(new QLabel(QStringLiteral("Peso")), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Mortos Viagem")), 1, 0);
    EdtMortosViagem = campo(QStringLiteral("EdtMortosViagem"), QStringLiteral("QTDE_MORTOS_VIAGEM"), 1, 1);
    EdtPesoViagem = campo(QStringLiteral("EdtPesoViagem"), QStringLiteral("PESO_MORTOS_VIAGEM"), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Mortos Sequestro")), 2, 0);
    EdtMortosSequestro = campo(QStringLiteral("EdtMortosSequestro"), QStringLiteral("QTDE_MORTOS_SEQUESTRO"), 2, 1);
    EdtPesoSequestro = campo(QStringLiteral("EdtPesoSequestro"), QStringLiteral("PESO_MORTOS_SEQUESTRO"), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Total Mortos")), 3, 0);
    EdtTotalMortos = campo(QStringLiteral("EdtTotalMortos"), QStringLiteral("TOTAL_MORTOS"), 3, 1);
    EdtPesoTotal = campo(QStringLiteral("EdtPesoTotal"), QStringLiteral("PESO_TOTAL_MORTOS"), 3, 2);
    // This leaves EdtMortosSequestro as the one edit open for typing, which is why it is also the
    // first tab field below.
    for (DBEdit *e : {EdtMortosViagem, EdtTotalMortos, EdtPesoViagem, EdtPesoSequestro, EdtPesoTotal})
        HabilitaEdicaoControle(e, false);
    for (DBEdit *e : {EdtMortosViagem, EdtMortosSequestro})
        e->OnExit = [this](QWidget *) { somaTotal(); };
    FirstTabField = EdtMortosSequestro;

    // Closes the lot as part of saving the counts, passing the two counts and the number of
    // weighed heads. A deletion has nothing to close.
    OnCommit = [this](bool excluido) {
        if (excluido)
            return;
        // the closing belongs to the counts' save: a refused closing keeps the counts out too
        escala::ContagemMortos c;
        c.viagem = Q_Mortos->fieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM")).asInteger();
        c.sequestro = Q_Mortos->fieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).asInteger();
        c.pesadas = Q_Mortos->fieldByName(QStringLiteral("QTDE_PESADAS")).asInteger();
        try {
            escala::encerraLote(db_, idLote_, db::variantToInt(Q_Mortos->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()),
                                c);
        } catch (...) {
            // antesDeGravar had already set the mark before the post. Unless it is taken back
            // here, the review window would close as if the lot had been closed.
            vConfirmado = false;
            throw;
        }
    };
}

// Cleared at each showing, so leaving without a post reads as not confirmed.
void TF_LoteAbateQuantidadeMortos::FormShow() {
    vConfirmado = false;
    TF_DetailGrid5::FormShow();
}

// Keeps the total in step with the two counts: 2 and 1 give 3. Outside an edit nothing is written
// to the row, so merely leaving a field does not touch it.
void TF_LoteAbateQuantidadeMortos::somaTotal() {
    if (!Q_Mortos->editing())
        return;
    Q_Mortos->fieldByName(QStringLiteral("TOTAL_MORTOS"))
        .setValue(Q_Mortos->fieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM")).asInteger() +
                  Q_Mortos->fieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).asInteger());
}

// Runs just before the post and marks the window as confirmed; OnCommit withdraws the mark when
// the closing fails.
void TF_LoteAbateQuantidadeMortos::antesDeGravar() {
    // the counts are compared when the lot is closed, under its lock
    vConfirmado = true;
}

// ---------------------------------------------------------------- review

TF_ReclassificacaoPesagens::TF_ReclassificacaoPesagens(db::Database &d, qlonglong idLote, QWidget *parent)
    : TF_Single_Form5(parent), db_(d), idLote_(idLote) {
    setObjectName(QStringLiteral("TF_ReclassificacaoPesagens"));
    setWindowTitle(QStringLiteral("Reclassificação Pesagens"));
    resize(1100, 640);
    // The company is needed before the queries are set up: the classification list is filtered by
    // it, and later calls for this lot pass it on.
    empresa_ = db::variantToInt(d.scalar(QStringLiteral("SELECT codigo_empresa FROM valto_pec.lote_abate"
                                                        " WHERE id_lote_abate = :LOTE"),
                                         {{QStringLiteral("LOTE"), idLote}}));

    Q_Pesagens = lista(d, this, QStringLiteral("Q_Pesagens"), escala::sqlPesagensLote());
    Q_Pesagens->paramByName(QStringLiteral("ID_LOTE_ABATE")).setValue(idLote);
    Q_Pesagens->setCachedUpdates(true);
    rotulo(Q_Pesagens, QStringLiteral("SEQ"), QStringLiteral("Seq."));
    // Species, grading, quality and classification may be reviewed; sequence and weights stay
    // read-only.
    rotulo(Q_Pesagens, QStringLiteral("ESPECIE_A"), QStringLiteral("Espécie"), false);
    rotulo(Q_Pesagens, QStringLiteral("TIPIFICACAO_A"), QStringLiteral("Tipificação"), false);
    rotulo(Q_Pesagens, QStringLiteral("QUALIDADE_A"), QStringLiteral("Qualidade"), false);
    rotulo(Q_Pesagens, QStringLiteral("PESO_A"), QStringLiteral("Peso Banda A"));
    rotulo(Q_Pesagens, QStringLiteral("TIPIFICACAO_B"), QStringLiteral("Tipificação"), false);
    rotulo(Q_Pesagens, QStringLiteral("QUALIDADE_B"), QStringLiteral("Qualidade"), false);
    rotulo(Q_Pesagens, QStringLiteral("PESO_B"), QStringLiteral("Peso Banda B"));
    rotulo(Q_Pesagens, QStringLiteral("PESO_TOTAL"), QStringLiteral("Peso Total"));
    rotulo(Q_Pesagens, QStringLiteral("CLASSIFICACAO"), QStringLiteral("Classificação Pesagem"));
    // Hidden but still needed: the id, version and description go into the confirmation, the
    // counts and weights of dead animals into the closing window, and DATA_ENCERRAMENTO decides
    // the closing button.
    for (const char *c : {"ID_CARCACA_PESAGEM", "DESCRICAO_ESPECIE", "PESADAS", "QUANTIDADE_MORTOS_VIAGEM",
                          "PESO_MORTOS_VIAGEM", "QUANTIDADE_MORTOS_SEQUESTRO", "PESO_MORTOS_SEQUESTRO", "QUANTIDADE_MORTO",
                          "CODIGO_EMPRESA", "DATA_ENCERRAMENTO", "ID_ORDEM_COMPRA_GADO", "VERSAO_REGISTRO"}) {
        Q_Pesagens->fieldSetup(QString::fromLatin1(c)).visible = false;
        Q_Pesagens->fieldSetup(QString::fromLatin1(c)).readOnly = true;
    }
    // Attached to the query, so it also runs when the list is reopened after a confirmation and
    // the button follows the stored state.
    Q_Pesagens->afterOpen = [this](db::Query &) { aposAbrir(); };

    // The code is put before the text, so species 3 called Vaca would be listed as "3-Vaca".
    // Inactive species are left out; a null flag counts as active.
    Q_Especie = lista(d, this, QStringLiteral("Q_Especie"),
                      QStringLiteral("SELECT id_especie_gado, id_especie_gado || '-' || descricao AS descricao\n"
                                     "  FROM valto_pec.especie_gado WHERE coalesce(ativo, 1) = 1 ORDER BY id_especie_gado"));
    const QString tipificacoes = QStringLiteral("SELECT id_tipificacao_gado, descricao FROM valto_pec.tipificacao_gado"
                                                " ORDER BY id_tipificacao_gado");
    const QString qualidades = QStringLiteral("SELECT id_qualidade_carcaca, descricao FROM valto_pec.qualidade_carcaca"
                                              " ORDER BY id_qualidade_carcaca");
    // Sides A and B offer the same choices, but each grid column gets a query of its own.
    Q_Tipificacao = lista(d, this, QStringLiteral("Q_Tipificacao"), tipificacoes);
    Q_TipificacaoB = lista(d, this, QStringLiteral("Q_TipificacaoB"), tipificacoes);
    Q_Qualidade = lista(d, this, QStringLiteral("Q_Qualidade"), qualidades);
    Q_QualidadeB = lista(d, this, QStringLiteral("Q_QualidadeB"), qualidades);
    Q_Classificacao = lista(d, this, QStringLiteral("Q_Classificacao"),
                            QStringLiteral("SELECT id_classificacao_pesagem, descricao FROM valto_pec.classificacao_pesagem\n"
                                           " WHERE codigo_empresa = :EMPRESA AND coalesce(ativo, 1) = 1"
                                           " ORDER BY id_classificacao_pesagem"));
    Q_Classificacao->paramByName(QStringLiteral("EMPRESA")).setValue(empresa_);

    B_Confirma = addToolButton(ToolBar1, QStringLiteral("B_Confirma"), QStringLiteral("&Confirmar Alterações"), QString());
    btnEncerrarLote = addToolButton(ToolBar1, QStringLiteral("btnEncerrarLote"), QStringLiteral("&Encerrar Lote"), QString());
    OrganizaToolBar(ToolBar1);

    auto *v = new QVBoxLayout(ClientArea);
    CXG_PesagensDBTV = new DbGrid(ClientArea);
    CXG_PesagensDBTV->setObjectName(QStringLiteral("CXG_PesagensDBTV"));
    v->addWidget(CXG_PesagensDBTV);
    // Kept hidden until reclassificaPesagens calls back during a confirmation.
    pnlmensagem = new QLabel(QStringLiteral("... Aguarde atualizando registros para precificação do lote"), ClientArea);
    pnlmensagem->setObjectName(QStringLiteral("pnlmensagem"));
    pnlmensagem->setAlignment(Qt::AlignCenter);
    pnlmensagem->hide();
    v->addWidget(pnlmensagem);

    connect(B_Confirma, &QToolButton::clicked, this, guarded([this](auto &&...) { B_ConfirmaClick(); }));
    connect(btnEncerrarLote, &QToolButton::clicked, this, guarded([this](auto &&...) { btnEncerrarLoteClick(); }));
}

// Loads the lists and then the weighings. Whether side B is classified on its own has to be known
// before the dataset reaches the grid, since it decides the visibility of two columns. The
// delegates come last because they are attached by column number, which needs the grid's columns
// in place.
void TF_ReclassificacaoPesagens::FormShow() {
    porLado_ = escala::classificaPorLado(db_, empresa_);
    for (db::Query *q : {Q_Especie, Q_Tipificacao, Q_TipificacaoB, Q_Qualidade, Q_QualidadeB, Q_Classificacao})
        q->open();
    Q_Pesagens->fieldSetup(QStringLiteral("TIPIFICACAO_B")).visible = porLado_;
    Q_Pesagens->fieldSetup(QStringLiteral("QUALIDADE_B")).visible = porLado_;
    Q_Pesagens->open();
    CXG_PesagensDBTV->setDataset(Q_Pesagens);
    auto delegado = [this](const char *campo, db::Query *q, const QString &chave, escala::ColunaObrigatoria c) {
        const int col = CXG_PesagensDBTV->columnOfField(QString::fromLatin1(campo));
        // A field without a grid column gets no delegate; the lookup returns a negative number for
        // it.
        if (col < 0)
            return;
        auto *dl = new LookupDelegate(q, chave, QStringLiteral("DESCRICAO"), CXG_PesagensDBTV);
        // These columns are mandatory: an empty choice throws the message that belongs to the
        // column, so a null is not accepted through the editor.
        dl->check = [c](const QVariant &v) {
            if (!db::isNullValue(v))
                return true;
            throw Error(escala::msgObrigatorio(c));
        };
        CXG_PesagensDBTV->setItemDelegateForColumn(col, dl);
    };
    using C = escala::ColunaObrigatoria;
    delegado("ESPECIE_A", Q_Especie, QStringLiteral("ID_ESPECIE_GADO"), C::Especie);
    delegado("TIPIFICACAO_A", Q_Tipificacao, QStringLiteral("ID_TIPIFICACAO_GADO"), C::TipificacaoA);
    delegado("QUALIDADE_A", Q_Qualidade, QStringLiteral("ID_QUALIDADE_CARCACA"), C::QualidadeA);
    delegado("TIPIFICACAO_B", Q_TipificacaoB, QStringLiteral("ID_TIPIFICACAO_GADO"), C::TipificacaoB);
    delegado("QUALIDADE_B", Q_QualidadeB, QStringLiteral("ID_QUALIDADE_CARCACA"), C::QualidadeB);
    delegado("CLASSIFICACAO", Q_Classificacao, QStringLiteral("ID_CLASSIFICACAO_PESAGEM"), C::Classificacao);
    // With no weighings there is nothing to review, and the grid refuses typing.
    CXG_PesagensDBTV->setReadOnly(Q_Pesagens->isEmpty());
}

void TF_ReclassificacaoPesagens::aposAbrir() {
    for (const char *c : {"PESO_A", "PESO_B", "PESO_TOTAL"})
        Q_Pesagens->fieldByName(QString::fromLatin1(c)).def().displayFormat = kFormatoPeso;
    // The closing date is repeated on the rows, so the current one is enough. An empty list gives
    // no date and counts as open: a lot without weighings keeps its closing button, and
    // btnEncerrarLoteClick asks the database again anyway.
    const bool aberto = Q_Pesagens->isEmpty() || Q_Pesagens->fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull();
    btnEncerrarLote->setEnabled(aberto);
}

// Covers both a row still being edited and rows already posted to the cache but not confirmed. A
// closed query has neither.
bool TF_ReclassificacaoPesagens::alteracoesPendentes() const {
    return Q_Pesagens->active() && (Q_Pesagens->editing() || Q_Pesagens->updatesPending());
}

// Sends all rows of the list to escala::reclassificaPesagens. checkBrowseMode comes first so that
// no row is still in edit when the values are read. The controls are frozen after it, and Reabre
// releases them on every way out.
void TF_ReclassificacaoPesagens::B_ConfirmaClick() {
    Q_Pesagens->checkBrowseMode();
    Q_Pesagens->disableControls();
    // A confirmation that went through shows the list as stored; a refused
    // one keeps what the user changed, to be corrected and confirmed again.
    struct Reabre {
        TF_ReclassificacaoPesagens *f;
        bool gravou = false;
        // Runs on return and on an exception alike. Reopening replaces the cached edits with the
        // stored rows, so it is done only after a successful save; otherwise the edits remain in
        // the grid.
        ~Reabre() {
            if (gravou) {
                f->Q_Pesagens->close();
                // A destructor must not let an exception out, as that would end the program. The
                // guard keeps a failed reopening inside, and the controls are still enabled
                // afterwards.
                guard([this] { f->Q_Pesagens->open(); });
            }
            f->Q_Pesagens->enableControls();
            f->pnlmensagem->hide();
            QApplication::processEvents();
        }
    } reabre{this};
    // The loop counts loaded rows; without this, rows not yet fetched would be missing from the
    // review.
    Q_Pesagens->fetchAll();
    // The species delegate is used to turn a code into its description. The cast gives null when
    // the column has no such delegate, and the loop then falls back on the stored text.
    auto *especies = qobject_cast<LookupDelegate *>(
        CXG_PesagensDBTV->itemDelegateForColumn(CXG_PesagensDBTV->columnOfField(QStringLiteral("ESPECIE_A"))));
    std::vector<escala::PesagemRevista> linhas;
    linhas.reserve(size_t(Q_Pesagens->loadedRowCount()));
    // Column positions are looked up once here rather than for each row.
    auto col = [this](const char *c) { return Q_Pesagens->fieldIndex(QString::fromLatin1(c)); };
    const int cId = col("ID_CARCACA_PESAGEM"), cVersao = col("VERSAO_REGISTRO"), cEspecie = col("ESPECIE_A"),
              cDescricao = col("DESCRICAO_ESPECIE"), cTipA = col("TIPIFICACAO_A"), cQualA = col("QUALIDADE_A"),
              cTipB = col("TIPIFICACAO_B"), cQualB = col("QUALIDADE_B"), cTotal = col("PESO_TOTAL");
    for (int r = 0; r < Q_Pesagens->loadedRowCount(); ++r) {
        escala::PesagemRevista p;
        p.id = db::variantToInt(Q_Pesagens->valueAt(r, cId));
        // The version read with the row travels with its id to the save.
        p.versao = Q_Pesagens->valueAt(r, cVersao);
        p.especie = Q_Pesagens->valueAt(r, cEspecie);
        // a species changed in the grid is named by its new description
        p.descricaoEspecie = especies ? especies->describe(p.especie) : QString();
        // A species the lookup list does not know, such as one deactivated since the weighing,
        // keeps the description read with the row.
        if (p.descricaoEspecie.isEmpty())
            p.descricaoEspecie = db::variantToString(Q_Pesagens->valueAt(r, cDescricao));
        p.tipificacaoA = Q_Pesagens->valueAt(r, cTipA);
        p.qualidadeA = Q_Pesagens->valueAt(r, cQualA);
        // Side B is copied even when its columns are hidden; porLado_ goes along in the call to
        // say which way the company classifies.
        p.tipificacaoB = Q_Pesagens->valueAt(r, cTipB);
        p.qualidadeB = Q_Pesagens->valueAt(r, cQualB);
        p.pesoTotal = db::variantToDouble(Q_Pesagens->valueAt(r, cTotal));
        linhas.push_back(p);
    }
    // The callback shows the waiting message. Since the work runs in the window's own thread,
    // events are processed at that point so the message is painted before the work goes on.
    escala::reclassificaPesagens(db_, idLote_, empresa_, linhas, porLado_, [this] {
        pnlmensagem->show();
        QApplication::processEvents();
    });
    // Reached only when the save did not throw; this flag is what lets Reabre reload the list.
    reabre.gravou = true;
    // Hidden before the final message, which would otherwise appear with the waiting text still
    // behind it; the destructor hides it again for the failing paths.
    pnlmensagem->hide();
    QApplication::processEvents();
    information(escala::kMsgCarcacasAtualizadas);
}

// Closes the lot after a confirmation, with or without the dead counts as the company's setting
// says. Refusals leave by exception, so the window then stays open.
void TF_ReclassificacaoPesagens::btnEncerrarLoteClick() {
    if (!confirm(QStringLiteral("Deseja Encerrar o Lote?")))
        return;
    // The button reflects the list as last opened; asking the database again catches a lot closed
    // elsewhere in the meantime.
    if (escala::loteEncerrado(db_, idLote_)) {
        messageBox(escala::kMsgLoteEncerrado, QStringLiteral("Atenção"), Icon::Warning, Ok);
        throw valto::Abort();
    }
    bool confirmado = false;
    if (escala::informaAnimaisMortos(db_, empresa_)) {
        auto *f = new TF_LoteAbateQuantidadeMortos(db_, idLote_, this);
        F_LoteAbateQuantidadeMortos = f;
        // Destroys the counts window at the end of this block, also when something in it throws,
        // and clears the pointer so that it does not dangle.
        struct Libera {
            TF_ReclassificacaoPesagens *r;
            ~Libera() {
                destroyWindow(r->F_LoteAbateQuantidadeMortos);
                r->F_LoteAbateQuantidadeMortos = nullptr;
            }
        } libera{this};
        db::Query &m = *f->Q_Mortos;
        // The row has to be open and in edit before the values below can be set.
        m.open();
        m.edit();
        // Values for the lot are taken from the current weighing row, and are 0 when the list is
        // empty.
        auto valor = [this](const char *c) {
            return Q_Pesagens->isEmpty() ? 0.0 : Q_Pesagens->fieldByName(QString::fromLatin1(c)).asFloat();
        };
        const qlonglong viagem = qlonglong(valor("QUANTIDADE_MORTO"));
        const qlonglong sequestro = qlonglong(valor("QUANTIDADE_MORTOS_SEQUESTRO"));
        m.fieldByName(QStringLiteral("QTDE_MORTOS_VIAGEM")).setValue(viagem);
        m.fieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).setValue(sequestro);
        // Summed here because values set by code do not pass through the edits' OnExit, which is
        // what calls somaTotal.
        m.fieldByName(QStringLiteral("TOTAL_MORTOS")).setValue(viagem + sequestro);
        m.fieldByName(QStringLiteral("PESO_MORTOS_VIAGEM")).setValue(valor("PESO_MORTOS_VIAGEM"));
        m.fieldByName(QStringLiteral("PESO_MORTOS_SEQUESTRO")).setValue(valor("PESO_MORTOS_SEQUESTRO"));
        m.fieldByName(QStringLiteral("PESO_TOTAL_MORTOS")).setValue(valor("PESO_MORTOS_VIAGEM") + valor("PESO_MORTOS_SEQUESTRO"));
        m.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa_);
        m.fieldByName(QStringLiteral("QTDE_PESADAS")).setValue(qlonglong(valor("PESADAS")));
        f->AlteraRegistro(m);
        // Read while the window still exists; libera destroys it when the block ends.
        confirmado = f->vConfirmado;
    } else {
        escala::encerraLote(db_, idLote_, empresa_);
        confirmado = true;
    }
    // close() goes through closeEvent, so unconfirmed changes in the grid still bring up the
    // question even though the lot is already closed.
    if (confirmado)
        close();
}

// Asks before unconfirmed changes are lost; a no keeps the window open with the edits intact.
void TF_ReclassificacaoPesagens::closeEvent(QCloseEvent *e) {
    bool fica = false;
    // Qt does not support exceptions leaving an event handler, so the question is asked inside the
    // guard and its result is carried out in fica.
    guard([&] {
        if (alteracoesPendentes() &&
            !confirm(QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?")))
            fica = true;
    });
    if (fica) {
        e->ignore();
        return;
    }
    // An edit still open is abandoned before the base class closes the window.
    if (Q_Pesagens->active() && Q_Pesagens->editing())
        Q_Pesagens->cancel();
    TF_Single_Form5::closeEvent(e);
}

// Opens the review for a lot. An order already released for settlement is refused with a message
// before any window is built, so its weighings cannot be changed from here.
void abreReclassificacaoPesagens(db::Database &d, qlonglong idLote, QWidget *parent) {
    const QVariant liberado = d.scalar(QStringLiteral("SELECT o.liberado_para_acerto FROM valto_pec.lote_abate l\n"
                                                      "  JOIN valto_pec.ordem_compra_gado o"
                                                      " ON o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
                                                      " WHERE l.id_lote_abate = :LOTE"),
                                       {{QStringLiteral("LOTE"), idLote}});
    if (db::variantToInt(liberado) == 1) {
        error(escala::kMsgAcertoLiberado);
        return;
    }
    TF_ReclassificacaoPesagens f(d, idLote, parent);
    f.exec();
}

VALTO_REGISTRA_JANELA(TF_LoteAbateQuantidadeMortos);
VALTO_REGISTRA_JANELA(TF_ReclassificacaoPesagens);

} // namespace valto::ui
