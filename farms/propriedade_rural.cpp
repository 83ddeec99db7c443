/*
 * Lists the farms of one rancher and lets the user add, change, delete, print and block them.
 * TCF_PropriedadeRural builds the controls, the list query and the write statements;
 * TF_PropriedadeRural adds the behaviour. The code typed in Edit1 goes through Edit1Exit and
 * B_LocalizaClick, which resolve it to an entity id and reopen MainTable. Scrolling then refreshes
 * the block button and the history. Rows are edited in the detail window on the same MainTable,
 * and posting them passes through MainTableBeforePost, which can abort the write.
 */
#include "propriedade_rural.h"
#include "framework/registro_janelas.h"

#include "r_propriedade_rural.h"

#include "farms/core/bloqueio_propriedade.h"
#include "farms/core/exclusao_propriedade.h"
#include "farms/core/pecuarista.h"
#include "farms/core/regras_propriedade.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"

#include <QBrush>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace valto::ui {

namespace {

// The farm row's editable columns, as the list query names them.
const QStringList &colunasEditaveis() {
    // This one list feeds the select, the update, the insert and the set of hidden columns. A name
    // added here must be a real column of PROPRIEDADE_RURAL, and it stays out of the grid unless
    // colunasDaGrade names it too.
    static const QStringList c = {
        QStringLiteral("INSCRICAO_PRODUTOR"), QStringLiteral("DESCRICAO"), QStringLiteral("CEP"),
        QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("BAIRRO"), QStringLiteral("TELEFONE"),
        QStringLiteral("ROTEIRO"), QStringLiteral("OBSERVACAO"), QStringLiteral("ALIQUOTA_FUNRURAL"),
        QStringLiteral("HABILITADO_UE"), QStringLiteral("NIRF"), QStringLiteral("INCRA"), QStringLiteral("CCIR"),
        QStringLiteral("NUMERO_MATRICULA"), QStringLiteral("NUMERO_TITULO"), QStringLiteral("NUMERO_CAR"),
        QStringLiteral("NUMERO_INSCRICAO_FUNDEPEC"), QStringLiteral("NUMERO_ADEPARA"), QStringLiteral("CAEPF"),
        QStringLiteral("CNPJ_PROPRIEDADE"), QStringLiteral("AREA_PROPRIEDADE"), QStringLiteral("TIPO_ESTABELECIMENTO"),
        QStringLiteral("LATITUDE"), QStringLiteral("LONGITUDE"), QStringLiteral("MUNICIPIO_PROXIMO"),
        QStringLiteral("ACESSO_PROPRIEDADE"), QStringLiteral("CLASSIFICACAO_PRODUTOR"),
        QStringLiteral("CURRAL_APARTACAO"), QStringLiteral("EMBARCADOURO"), QStringLiteral("CONCHOS"),
        QStringLiteral("INSUMOS"), QStringLiteral("SILOS"), QStringLiteral("MAQUINAS_EQUIPAMENTO"),
        QStringLiteral("DEJETOS"), QStringLiteral("SUINOCULTURA"), QStringLiteral("BRETE_CONTENTACAO"),
        QStringLiteral("INSTALACAO_CONFINAMENTO"), QStringLiteral("BALANCA"), QStringLiteral("FARMACIA_VETERINARIA"),
        QStringLiteral("FABRICA_RACAO"), QStringLiteral("ESCRITORIO"), QStringLiteral("COLETORES_LIXO"),
        QStringLiteral("AVICULTURA"), QStringLiteral("PECUARIA_CRIA"), QStringLiteral("PECUARIA_RECRIA"),
        QStringLiteral("PECUARIA_ENGORDA"), QStringLiteral("PECUARIA_LEITE"), QStringLiteral("CRIACAO_ALIMENTACAO"),
        QStringLiteral("PASTAGEM"), QStringLiteral("TIPOS_AGUADA"), QStringLiteral("TIPOS_ROCADA"),
        QStringLiteral("DESTINO_ANIMAL_MORTO"), QStringLiteral("DESTINO_MORTO_OUTROS")};
    return c;
}

// The grid's columns, in order, with their captions (the registration's
// caption follows the configuration).
const QList<QPair<QString, QString>> &colunasDaGrade() {
    // CIDADE and UF come from joins and DISTANCIA_KM is calculated, so none of the three is in the
    // write statements.
    static const QList<QPair<QString, QString>> c = {
        {QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("Código")},
        {QStringLiteral("INSCRICAO_PRODUTOR"), QStringLiteral("Inscrição Produtor")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Nome")},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},
        {QStringLiteral("UF"), QStringLiteral("UF")},
        {QStringLiteral("DISTANCIA_KM"), QStringLiteral("Distância KM")}};
    return c;
}

// Builds the list's select, whose parameters are :EMPRESA for the distances and :ENTIDADE for the
// rancher's internal id. A null :ENTIDADE matches no row, which is how an empty list is obtained.
QString listaSql() {
    // the grid's columns lead the select, in the grid's order
    QStringList sel;
    // These three columns already stand in the fixed part of the select, where the grid's order
    // needs them. Without the skip they would come twice in the result.
    for (const QString &c : colunasEditaveis())
        if (c != QLatin1String("INSCRICAO_PRODUTOR") && c != QLatin1String("DESCRICAO") && c != QLatin1String("BAIRRO"))
            sel << QStringLiteral("P.") + c;
    // Each row carries its version along; UPD_MainTable.version names the table and key it belongs
    // to.
    sel << db::rowVersionColumn(QStringLiteral("P"));
    // Each distance part is coalesced by itself, so a farm with 12 km in one part and null in the
    // other shows 12. The left joins keep farms whose postal code or rancher record is not found,
    // with null city and state. SITUACAO_BLOQUEIO is the type of the newest history entry, the
    // higher sequence number deciding between equal dates, and is null for a farm without history.
    return QStringLiteral(
               "/*PRG# 3397*/ SELECT * FROM(\n"
               "SELECT DISTINCT P.ID_PROPRIEDADE_RURAL, P.INSCRICAO_PRODUTOR, P.DESCRICAO, C.DESCRICAO AS CIDADE,\n"
               "  P.BAIRRO, C.UF,\n"
               "  COALESCE(VALTO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC__DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, "
               ":EMPRESA::numeric, 'A'), 0)\n"
               "  + COALESCE(VALTO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC__DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, "
               ":EMPRESA::numeric, 'T'), 0) AS DISTANCIA_KM,\n"
               "  E.NOME AS PECUARISTA, P.ID_ENTIDADE AS ENTIDADE, E.TIPO_ENTIDADE, PC.POSSUI_CNPJ,\n"
               "  (SELECT H.TIPO FROM VALTO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE H\n"
               "    WHERE H.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL\n"
               "    ORDER BY H.DATA DESC, H.SEQUENCIAL_HISTORICO_BLOQUEIO DESC LIMIT 1) AS SITUACAO_BLOQUEIO,\n"
               "  ") +
           sel.join(QStringLiteral(", ")) +
           QStringLiteral("\n"
                          "FROM VALTO_PEC.PROPRIEDADE_RURAL P\n"
                          "JOIN VALTO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE\n"
                          "LEFT JOIN VALTO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE\n"
                          "LEFT JOIN VALTO_FIN.CEP CP ON CP.CEP = P.CEP\n"
                          "LEFT JOIN VALTO_FIN.CIDADE C ON C.ID_CIDADE = CP.CODIGO_CIDADE\n"
                          "WHERE P.ID_ENTIDADE = :ENTIDADE::numeric\n"
                          "ORDER BY E.NOME, P.DESCRICAO\n"
                          ") X");
}

// The field's exit runs when the focus moves to another control; the window
// losing the activation (the editor or a message opening over it) is no exit,
// or the list would be read again under a row being edited.
class SaidaDoCampo : public QObject {
public:
    // The filter is a child of the object given as parent, so it is destroyed together with the
    // field it watches.
    SaidaDoCampo(QObject *parent, std::function<void()> saida) : QObject(parent), saida_(std::move(saida)) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            // The exit may throw, as Edit1Exit does with valto::Abort, and an exception must not
            // travel through Qt's event delivery. It is therefore run inside guard.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) guard(saida_);
        }
        // The event is passed on, not consumed, so the line edit still does its own focus
        // handling.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> saida_;
};

// Only shows the refusal. Stopping the operation is left to the caller, which throws valto::Abort
// afterwards, whichever icon was shown.
void mostraRecusa(const propriedades::Recusa &r) {
    messageBox(r.mensagem, r.titulo,
               r.aviso == propriedades::Aviso::Informacao ? Icon::Information : Icon::Critical, Ok);
}

} // namespace

TCF_PropriedadeRural::TCF_PropriedadeRural(QWidget *parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_PropriedadeRural"));
    setWindowTitle(QStringLiteral("Propriedades Rurais"));
    // The caption is more than decoration: B_BloquearClick derives the operation to record from
    // the button's current text.
    B_Bloquear = addToolButton(ToolBar1, QStringLiteral("B_Bloquear"),
                               QString::fromUtf16(propriedades::kLegendaBloquear), QString());

    auto *lay = new QVBoxLayout(ClientArea);
    auto *cab = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Pecuarista"), ClientArea);
    Edit1 = new QLineEdit(ClientArea);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton12 = new QToolButton(ClientArea);
    SpeedButton12->setText(QStringLiteral("..."));
    SpeedButton12->setToolTip(QStringLiteral("Pesquisa Código dos Pecuaristas"));
    DBText1 = new QLabel(ClientArea);
    cab->addWidget(Label1);
    cab->addWidget(Edit1);
    cab->addWidget(SpeedButton12);
    cab->addWidget(DBText1, 1);
    lay->addLayout(cab);
    DBGrid1 = new DbGrid(ClientArea);
    // The grid never edits in place; changes are made in the detail window.
    DBGrid1->setReadOnly(true);
    lay->addWidget(DBGrid1, 1);
    Grid = DBGrid1;

    MainTable->setSql(listaSql());
    // The three lists are filled in step, so names and values keep the same order. For CEP they
    // receive "CEP = :CEP", "CEP" and ":CEP".
    QStringList sets, cols, vals;
    for (const QString &c : colunasEditaveis()) {
        sets << c + QStringLiteral(" = :") + c;
        cols << c;
        vals << QStringLiteral(":") + c;
    }
    // The owner is not among the updated columns, so editing a farm cannot move it to another
    // rancher.
    UPD_MainTable.modifySql = {QStringLiteral("UPDATE VALTO_PEC.PROPRIEDADE_RURAL SET ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL")};
    // The id and the owner are not editable columns and are added by hand. The owner's parameter
    // is :ENTIDADE because the list query returns ID_ENTIDADE under that alias.
    UPD_MainTable.insertSql = {QStringLiteral("INSERT INTO VALTO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, ") +
                               cols.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (:ID_PROPRIEDADE_RURAL, :ENTIDADE, ") +
                               vals.join(QStringLiteral(", ")) + QStringLiteral(")")};
    UPD_MainTable.deleteSql = {
        QStringLiteral("DELETE FROM VALTO_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL")};
    UPD_MainTable.version = {QStringLiteral("VALTO_PEC.PROPRIEDADE_RURAL"),
                             {{QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("ID_PROPRIEDADE_RURAL")}}};
    // Set before any opening: the grid takes its columns when the rows arrive.
    QStringList ocultos = colunasEditaveis();
    // These columns are needed by the rules and by the row colours but are not shown.
    ocultos << QStringLiteral("PECUARISTA") << QStringLiteral("ENTIDADE") << QStringLiteral("TIPO_ENTIDADE")
            << QStringLiteral("POSSUI_CNPJ") << QStringLiteral("SITUACAO_BLOQUEIO");
    for (const QString &c : ocultos) MainTable->fieldSetup(c).visible = false;
    // Must run after the hiding loop: INSCRICAO_PRODUTOR, DESCRICAO and BAIRRO are in both lists
    // and would otherwise end up hidden.
    for (const auto &[campo, titulo] : colunasDaGrade()) {
        db::FieldDef &f = MainTable->fieldSetup(campo);
        f.visible = true;
        f.displayLabel = titulo;
    }
    MainTable->fieldSetup(QStringLiteral("ALIQUOTA_FUNRURAL")).displayFormat = QStringLiteral("##,###,##0.00");
    MainTable->fieldSetup(QStringLiteral("AREA_PROPRIEDADE")).displayFormat = QStringLiteral("##,###,##0.000");
    DBGrid1->setDataset(MainTable);

    Q_Entidade = new db::Query(&sessionDatabase(), this);
    // Here :ENTIDADE is compared with CODIGO_ENTIDADE, the code the user types. In MainTable the
    // parameter of the same name is the internal ID_ENTIDADE, so the two values must not be
    // exchanged.
    Q_Entidade->setSql(QStringLiteral(
        "SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM VALTO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE::numeric"));
    Q_HistoricoBloqueioPropriedade = new db::Query(&sessionDatabase(), this);
    // The order is the same as in the SITUACAO_BLOQUEIO subquery, so the first history row agrees
    // with the situation in the list. Any type other than 'D' reads as "Bloqueada".
    Q_HistoricoBloqueioPropriedade->setSql(QStringLiteral(
        "/*PRG# 3397*/ SELECT DATA, MOTIVO, CASE TIPO WHEN 'D' THEN 'Desbloqueada' ELSE 'Bloqueada' END AS DESCRICAO_TIPO,\n"
        "  USUARIO, TIPO, SEQUENCIAL_HISTORICO_BLOQUEIO\n"
        "FROM VALTO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE WHERE ID_PROPRIEDADE_RURAL = :ID::numeric\n"
        "ORDER BY DATA DESC, SEQUENCIAL_HISTORICO_BLOQUEIO DESC"));
    for (const auto &[campo, titulo] : {std::pair{"DATA", "Data"}, std::pair{"MOTIVO", "Motivo"},
                                        std::pair{"DESCRICAO_TIPO", "Tipo"}, std::pair{"USUARIO", "Usuário"}})
        Q_HistoricoBloqueioPropriedade->fieldSetup(QString::fromLatin1(campo)).displayLabel = QString::fromUtf8(titulo);
    // Kept in the result for the type and the ordering, but of no use to the reader of the
    // history.
    for (const char *trabalho : {"TIPO", "SEQUENCIAL_HISTORICO_BLOQUEIO"})
        Q_HistoricoBloqueioPropriedade->fieldSetup(QString::fromLatin1(trabalho)).visible = false;

    // the tool bar places its buttons by hand, so the window is opened wide enough for all of them
    int barra = 0;
    // Finds the right edge of the button that reaches furthest, leaving out the hidden ones.
    for (QObject *o : ToolBar1->children())
        if (auto *b = qobject_cast<QWidget *>(o); b && !b->isHidden()) barra = std::max(barra, b->x() + b->width());
    // The width never falls below 760: a bar ending at 700 gives 760, and one ending at 900 gives
    // 916.
    resize(std::max(barra + 16, 760), 480);
}

TF_PropriedadeRural::TF_PropriedadeRural(QWidget *parent) : TCF_PropriedadeRural(parent) {
    F_PropriedadeRuralDetalhe = new TF_PropriedadeRuralDetalhe(this);
    // Until a rancher has been located the parameter is null, so opening the list brings no farms.
    MainTable->paramByName(QStringLiteral("ENTIDADE")).setValue(QVariant());
    // Both handlers lead to methods of this class: the first can refuse a row by throwing, the
    // second keeps the button and the history in line with the current row.
    MainTable->beforePost = [this](db::Query &q) { MainTableBeforePost(q); };
    MainTable->afterScroll = [this](db::Query &q) { MainTableAfterScroll(q); };
    // the distances and block history go in the delete's own transaction
    MainTable->beforeDelete = [](db::Query &q) {
        if (db::Database *d = q.database())
            propriedades::excluiDependentes(*d, q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger());
    };
    // Fills a new row before the user sees it. The id is taken from the sequence at this moment,
    // so an insertion that is given up leaves a gap in the numbering. The owner is idEntidade_,
    // which B_LocalizaClick must have set before.
    MainTable->onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
            .setValue(qlonglong(ProximoSequencial(QStringLiteral("VALTO_PEC.SQ_PROPRIEDADE_RURAL"))));
        q.fieldByName(QStringLiteral("ENTIDADE")).setValue(idEntidade_);
        q.fieldByName(QStringLiteral("PECUARISTA")).setValue(DBText1->text());
        for (const auto &[campo, valor] : propriedades::valoresNovaPropriedade()) q.fieldByName(campo).setValue(valor);
    };
    // Colours the text of each row by its block situation. Roles other than the text colour return
    // an empty value and keep the model's own answer.
    DBGrid1->datasetModel()->rowStyle = [this](int row, int role) -> QVariant {
        if (role != Qt::ForegroundRole) return {};
        const int f = MainTable->fieldIndex(QStringLiteral("SITUACAO_BLOQUEIO"));
        // A result without the situation column is treated like a farm without history, with an
        // empty situation.
        const QString situacao = f < 0 ? QString() : MainTable->valueAt(row, f).toString();
        const bool selecionada = row == MainTable->recNo() && DBGrid1->hasFocus();
        switch (propriedades::corTextoCelula(MainTable->recNo() >= 0, selecionada, DBGrid1->hasFocus(), situacao)) {
        case propriedades::CorTexto::Branco: return QBrush(Qt::white);
        case propriedades::CorTexto::Vermelho: return QBrush(Qt::red);
        case propriedades::CorTexto::Preto: return QBrush(Qt::black);
        default: return {};
        }
    };

    // textEdited is emitted for typing only, not for setText, so a code filled in by the search
    // does not pass here. Typing makes the loaded rancher stale, hence the closed query and the
    // enabled locate button.
    connect(Edit1, &QLineEdit::textEdited, this, guarded([this](const QString &) {
                Q_Entidade->close();
                B_Localiza->setEnabled(true);
            }));
    // Enter and leaving the field run the same routine, so a code is checked in the same way by
    // either route.
    connect(Edit1, &QLineEdit::returnPressed, this, guarded([this] { Edit1Exit(); }));
    Edit1->installEventFilter(new SaidaDoCampo(Edit1, [this] { Edit1Exit(); }));
    connect(SpeedButton12, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton12Click(); }));
    connect(B_Bloquear, &QToolButton::clicked, this, guarded([this](bool) { B_BloquearClick(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this](const QModelIndex &) { B_AlteraClick(); }));
    connect(DBGrid1, &DbGrid::titleClicked, this, guarded([this](int c, const QString &) { CliqueTitulo(DBGrid1, c); }));
    aoTeclarF3(Edit1, this, [this] { SpeedButton12Click(); });
}

TF_PropriedadeRural::~TF_PropriedadeRural() = default;

void TF_PropriedadeRural::FormShow() {
    // Set before the base class's FormShow because the list query needs the company for its
    // distances, and the base may use the table.
    MainTable->paramByName(QStringLiteral("EMPRESA")).setValue(EmpresaAtual());
    TF_EntryGrid5::FormShow();
    auto &d = sessionDatabase();
    MASK_CNPJ = ParametroConfig(QStringLiteral("mascara_cnpj")).toString();
    // MainTableBeforePost checks rows against this copy, so a setting changed while the window is
    // open takes effect at its next showing.
    Config = propriedades::carregaConfiguracao(d);
    // MAX without grouping returns one row even from an empty table, and COALESCE then turns the
    // null into 0.
    UtilizaWebserviceCep = int(d.scalar(QStringLiteral("SELECT COALESCE(MAX(UTILIZA_WEBSERVICE_CEP), 0) FROM VALTO.CONFIG_VALTO")).toLongLong());
    NomenclaturaInscProdutor =
        d.scalar(QStringLiteral("SELECT MAX(NOMENCLATURA_INSC_PRODUTOR) FROM VALTO.CONFIG_VALTO")).toString();
    // Comes after Config and NomenclaturaInscProdutor are loaded, as the caption is worked out
    // from both.
    atualizaRotuloInscricao();
    // A farm cannot be added before Edit1Exit has accepted a rancher.
    B_Novo->setEnabled(false);
    B_Localiza->setEnabled(false);
    const QString tipo = propriedades::descricaoTipoPecuarista(d);
    Label1->setText(tipo);
    F_PropriedadeRuralDetalhe->Label1->setText(tipo);
}

// Works out the registration's caption from the settings and the current row's rancher, then
// applies it to the grid and to the detail window. With no row the rancher's type is passed as
// empty and POSSUI_CNPJ as 0.
void TF_PropriedadeRural::atualizaRotuloInscricao() {
    const bool temLinha = MainTable->active() && !MainTable->isEmpty();
    const QString rotulo = propriedades::rotuloInscricao(
        Config.codigoPaisEmpresa, NomenclaturaInscProdutor,
        temLinha ? MainTable->fieldByName(QStringLiteral("TIPO_ENTIDADE")).asString() : QString(),
        temLinha ? int(MainTable->fieldByName(QStringLiteral("POSSUI_CNPJ")).asInteger()) : 0);
    // The setup serves the next opening; a table already open keeps its own definition, which is
    // changed separately below.
    MainTable->fieldSetup(QStringLiteral("INSCRICAO_PRODUTOR")).displayLabel = rotulo;
    if (MainTable->active()) {
        MainTable->fieldByName(QStringLiteral("INSCRICAO_PRODUTOR")).def().displayLabel = rotulo;
        const int col = DBGrid1->columnOfField(QStringLiteral("INSCRICAO_PRODUTOR"));
        // Changing the definition does not repaint the header by itself, so the view is told which
        // section changed. A negative index means the column is not in the grid.
        if (col >= 0) emit DBGrid1->model()->headerDataChanged(Qt::Horizontal, col, col);
    }
    F_PropriedadeRuralDetalhe->Label2->setText(rotulo);
}

void TF_PropriedadeRural::MainTableAfterOpen(db::Query &q) {
    TF_EntryGrid5::MainTableAfterOpen(q);
    // The caption depends on the type of the rancher just listed, so it is worked out again after
    // each opening.
    atualizaRotuloInscricao();
}

// Tests only that something is typed in the field, not that the code belongs to a rancher.
bool TF_PropriedadeRural::exigePecuarista() {
    if (!Edit1->text().trimmed().isEmpty()) return true;
    messageBox(QStringLiteral("É necessário selecionar o Pecuarista !"), QString(), Icon::Critical, Ok);
    return false;
}

void TF_PropriedadeRural::B_NovoClick() {
    if (exigePecuarista()) F_PropriedadeRuralDetalhe->NovoRegistro(*MainTable);
}

void TF_PropriedadeRural::B_AlteraClick() {
    if (exigePecuarista()) F_PropriedadeRuralDetalhe->AlteraRegistro(*MainTable);
}

void TF_PropriedadeRural::B_ExcluiClick() {
    if (!exigePecuarista()) return;
    // The id is saved before the deletion because the current row may have changed by the time a
    // failure is handled. Without a row it stays invalid and the refusal check is skipped.
    const bool temLinha = MainTable->active() && !MainTable->isEmpty();
    const QVariant id = temLinha ? MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value() : QVariant();
    if (temLinha) {
        if (auto r = propriedades::recusaExclusao(sessionDatabase(), id.toLongLong())) {
            messageBox(*r, QStringLiteral("Atenção"), Icon::Warning, Ok);
            return;
        }
    }
    try {
        F_PropriedadeRuralDetalhe->ExcluiRegistro(*MainTable, true, 0);
    } catch (...) {
        // the cache puts the row back, but not always as the current one
        if (temLinha && MainTable->active()) {
            // Finds the farm again by the saved id, so the selection returns to the row whose
            // deletion failed.
            MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), id);
            MainTableAfterScroll(*MainTable);
        }
        // Rethrown after the selection is restored, so the caller still learns of the failure.
        throw;
    }
}

void TF_PropriedadeRural::B_PrintClick() {
    TF_EntryGrid5::B_PrintClick();
    // The report window is created at the first print and shown again on later ones.
    if (!F_RPropriedadeRural) F_RPropriedadeRural = new TF_RPropriedadeRural(this);
    F_RPropriedadeRural->show();
    F_RPropriedadeRural->raise();
}

void TF_PropriedadeRural::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    auto &d = sessionDatabase();
    // a code that is not a number is refused with a message; one that
    // matches no rancher lists nothing
    const qlonglong codigo = propriedades::codigoPecuarista(Edit1->text());
    // The code and the rancher are resolved before anything is closed, so an exception from either
    // skips the reload below.
    const auto entidade = propriedades::entidadePorCodigo(d, codigo);
    Q_Entidade->close();
    // This query takes the typed code, while MainTable further down takes the internal id.
    Q_Entidade->paramByName(QStringLiteral("ENTIDADE")).setValue(codigo);
    Q_Entidade->open();
    DBText1->setText(entidade ? entidade->nome : QString());
    const QVariant id = propriedades::entidadeDaLista(entidade);
    // Kept for onNewRecord, which writes it as the owner of new farms; 0 stands for no rancher
    // found.
    idEntidade_ = id.isNull() ? 0 : id.toLongLong();
    MainTable->close();
    MainTable->paramByName(QStringLiteral("ENTIDADE")).setValue(id);
    MainTable->open();
}

// Loads the rancher's farms and then decides whether new ones may be added. A refusal keeps the
// user in the field with B_Novo disabled, but the list has already been reloaded by then.
void TF_PropriedadeRural::Edit1Exit() {
    // When the text calls for no check, the list and the state of B_Novo stay as they were.
    if (!propriedades::verificaPecuaristaAoSair(Edit1->text())) return;
    B_LocalizaClick();
    const auto entidade = propriedades::entidadePorCodigo(sessionDatabase(), propriedades::codigoPecuarista(Edit1->text()));
    // An unknown code becomes id 0, which recusaPecuarista receives like any other id.
    const qlonglong id = entidade ? entidade->idEntidade : 0;
    if (auto r = propriedades::recusaPecuarista(sessionDatabase(), id)) {
        mostraRecusa(*r);
        Edit1->setFocus();
        B_Novo->setEnabled(false);
        // Abort ends the whole chain, so callers such as SpeedButton12Click do not go on as if the
        // rancher had been accepted.
        throw valto::Abort();
    }
    B_Novo->setEnabled(true);
}

void TF_PropriedadeRural::SpeedButton12Click() {
    Edit1->setFocus();
    // The join with PECUARISTA limits the search to entities registered as ranchers.
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT E.CODIGO_ENTIDADE AS \"Entidade\", E.NOME AS \"Nome\", E.CPF_CNPJ AS \"CPF/CNPJ\"\n"
                       "FROM VALTO_VEN.V_ENTIDADE E JOIN VALTO_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE"),
        1, 2, 3, pgWordSearch);
    // A search that returns no code leaves the typed one and the current list alone.
    if (!codigo.isValid() || codigo.isNull()) return;
    Edit1->setText(codigo.toString());
    // setText fires neither textEdited nor the focus exit, so the check and the reload are started
    // by hand.
    Edit1Exit();
}

// Copies the row into DadosPropriedade and has validaGravacao judge it. It runs for each post of
// MainTable, including the one B_BloquearClick makes.
void TF_PropriedadeRural::MainTableBeforePost(db::Query &q) {
    propriedades::DadosPropriedade dados;
    dados.novo = q.state() == db::DataSetState::Insert;
    dados.idEntidade = q.fieldByName(QStringLiteral("ENTIDADE")).asInteger();
    dados.nome = q.fieldByName(QStringLiteral("DESCRICAO")).asString();
    const db::Field inscricao = q.fieldByName(QStringLiteral("INSCRICAO_PRODUTOR"));
    dados.inscricao = inscricao.asString();
    // The value before the edit lets the rules tell a changed registration from one merely saved
    // again.
    dados.inscricaoAnterior = inscricao.oldValue().toString();
    dados.uf = q.fieldByName(QStringLiteral("UF")).asString();
    dados.endereco = q.fieldByName(QStringLiteral("ENDERECO")).asString();
    dados.bairro = q.fieldByName(QStringLiteral("BAIRRO")).asString();
    dados.cnpjPropriedade = q.fieldByName(QStringLiteral("CNPJ_PROPRIEDADE")).asString();
    const db::Field aliquota = q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"));
    // A null rate stays unset instead of becoming zero, because the rules answer the two cases
    // with different messages.
    if (!aliquota.isNull()) dados.aliquotaFunrural = aliquota.asDecimal();
    // With the editor hidden, as when only the block is changed in the list, the address length is
    // not checked and there is no field to focus.
    const bool editorVisivel = F_PropriedadeRuralDetalhe->isVisible();
    if (auto r = propriedades::validaGravacao(sessionDatabase(), dados, Config, editorVisivel)) {
        mostraRecusa(*r);
        if (editorVisivel) F_PropriedadeRuralDetalhe->focaRecusa(r->foco);
        // Throwing from beforePost cancels the write and leaves the row in edit, so the user can
        // correct it.
        throw valto::Abort();
    }
}

// Brings the block button and the history in line with the current row. It is also called directly
// after a block or a failed deletion, when the row's data may have changed without a scroll.
void TF_PropriedadeRural::MainTableAfterScroll(db::Query &q) {
    const bool temLinha = q.active() && !q.isEmpty();
    const QString situacao = temLinha ? q.fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).asString() : QString();
    B_Bloquear->setText(propriedades::legendaPelaSituacao(situacao));
    Q_HistoricoBloqueioPropriedade->close();
    // Without a row the id is null, so the history opens empty instead of keeping the previous
    // farm's entries.
    Q_HistoricoBloqueioPropriedade->paramByName(QStringLiteral("ID"))
        .setValue(temLinha ? q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value() : QVariant());
    Q_HistoricoBloqueioPropriedade->open();
}

// Records a block or unblock of the current farm and shows the new situation in the list. The work
// is done by registraBloqueio, which calls back with the new situation; the rest puts the list
// right after success or failure.
void TF_PropriedadeRural::B_BloquearClick() {
    auto &d = sessionDatabase();
    if (!propriedades::permiteBloquear(d)) {
        messageBox(propriedades::mensagemSemPermissao(), QStringLiteral("Atenção"), Icon::Warning, Ok);
        return;
    }
    if (!MainTable->active() || MainTable->isEmpty()) {
        messageBox(QStringLiteral("Selecione uma Propriedade Rural para bloquear ou desbloquear."), QString(),
                   Icon::Warning, Ok);
        return;
    }
    const auto motivo = inputQuery(QStringLiteral("Motivo"), QStringLiteral("Motivo: "));
    // Cancelling the question ends here with nothing recorded. An empty reason is not a
    // cancellation and is passed on.
    if (!motivo) return;
    const qlonglong id = MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger();
    // Relies on the caption MainTableAfterScroll set for this row; a stale caption would record
    // the wrong operation.
    const QString tipo = propriedades::tipoPelaLegenda(B_Bloquear->text());
    // Remembered because a row already being edited belongs to the user: its pending changes must
    // be neither posted nor cancelled here.
    const bool jaEditando = MainTable->editing();
    const QVariant situacaoAntes = MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).value();
    bool postou = false;
    try {
        propriedades::registraBloqueio(d, id, tipo, *motivo, [&](const QString &situacao) {
            const db::Field f = MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO"));
            if (jaEditando) {
                // In a row under edit only the value changes; it is posted later with the user's
                // other changes.
                f.setValue(situacao);
                return;
            }
            // The row's save checks still judge the block, but the farm row is
            // not written: its cached columns may be older than the database's.
            MainTable->edit();
            f.setValue(situacao);
            // Runs MainTableBeforePost, whose Abort passes through registraBloqueio to the catch
            // below.
            MainTable->post();
            // Set only after a successful post, so the handler can tell the cases apart: if post()
            // threw, the row is still in edit and is cancelled; if something failed later, the row
            // has left edit and its cached change is undone.
            postou = true;
        });
    } catch (...) {
        // a refused block leaves the list as it was
        if (jaEditando) MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).setValue(situacaoAntes);
        else if (MainTable->editing()) MainTable->cancel();
        else if (postou) MainTable->cancelUpdates();
        // The value was put back without a scroll, so the caption and the history are refreshed
        // explicitly.
        MainTableAfterScroll(*MainTable);
        throw;
    }
    // the situation is only shown: it never goes back to the farm row, which
    // takes the stored one as read
    if (postou) MainTable->reloadCurrentRow(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    // The farm now has a new history entry; this shows it and changes the button to match the new
    // situation.
    MainTableAfterScroll(*MainTable);
}

VALTO_REGISTRA_JANELA(TF_PropriedadeRural);

} // namespace valto::ui
