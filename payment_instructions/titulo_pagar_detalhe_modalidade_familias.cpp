// The families of controls the bank tabs repeat: slip sheets, bank and code
// searches, the credit sheets' bank names, the PIX key entries and Banrisul's
// clearing house. Controls are found by the names the bank tabs give them.

#include "titulo_pagar_detalhe_modalidade.h"

#include "framework/controls.h"
#include "framework/core/routines.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "payment_instructions/core/chave_pix.h"
#include "payment_instructions/core/entrada_boleto.h"
#include "payment_instructions/core/familias_boleto.h"
#include "payables/core/titulo_pagar.h"
#include "platform/db/database.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace valto::ui {

namespace {

// Decodes literals as UTF-8, which the accented captions and messages below need. A null pointer
// gives a null string.
QString S(const char *s) { return QString::fromUtf8(s); }

// The switch has no default, so a compiler can point out an unhandled Aviso; a value outside the
// enum falls through to the critical icon.
Icon icone(modalidades::Aviso a) {
    switch (a) {
    case modalidades::Aviso::Erro: return Icon::Critical;
    case modalidades::Aviso::Advertencia: return Icon::Warning;
    case modalidades::Aviso::Informacao: return Icon::Information;
    }
    return Icon::Critical;
}

// Only shows the refusal and returns. A caller that must also stop the action sets the focus and
// throws Abort itself.
void mostra(const modalidades::Recusa &r) { messageBox(r.mensagem, r.titulo, icone(r.aviso), Ok); }

// Runs `acao` (through the guard) when `controle` loses the focus.
class FiltroSaida : public QObject {
public:
    // The owner given here is the QObject parent, so the filter lives as long as that owner and
    // not as long as the field it watches. The caller still has to install it on the field.
    FiltroSaida(QObject *dono, std::function<void()> acao) : QObject(dono), acao_(std::move(acao)) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        // another window taking the focus is not leaving the field
        if (e->type() == QEvent::FocusOut) {
            // Opening a popup, such as the field's context menu, also sends FocusOut while the
            // user is still working in the field, so it is ignored like a change of window.
            const auto r = static_cast<QFocusEvent *>(e)->reason();
            // The exit actions may throw Abort after a refusal. The guard stands between them and
            // Qt's event dispatch, which exceptions must not cross.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) guard(acao_);
        }
        // The event is always passed on, so the field still does its own focus-out work after the
        // action has run, even when the action refused the content.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> acao_;
};

// The PIX key's typing rule: phone and CPF/CNPJ keys take digits only, a
// phone key gets "+55" before its first digit, no key passes its limit.
class FiltroChavePix : public QObject {
public:
    // The key type is taken as a function and asked again at each key press, so one filter follows
    // the row's current type without being told of changes.
    FiltroChavePix(QObject *dono, std::function<QString()> tipo) : QObject(dono), tipo_(std::move(tipo)) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys that produce no text, the deleting and leaving keys and Ctrl shortcuts go straight
        // to the control. Without this a full key could be neither corrected nor left from the
        // keyboard, since the rule below would judge those keys as characters.
        if (k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
            k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Return ||
            k->key() == Qt::Key_Enter || (k->modifiers() & Qt::ControlModifier))
            return QObject::eventFilter(o, e);
        // The key entry is a memo on some tabs and a line edit on others, so both are tried and
        // the same rule serves either.
        auto *memo = qobject_cast<QPlainTextEdit *>(o);
        auto *edit = qobject_cast<QLineEdit *>(o);
        const QString texto = memo ? memo->toPlainText() : edit ? edit->text() : QString();
        const QChar tecla = k->text().at(0);
        // The rule receives the text and the typed character and answers with the text that should
        // result, or with nothing when the character is refused.
        const auto r = modalidades::teclaChavePix(tipo_(), texto, tecla);
        // Returning true consumes the event, so the refused character never reaches the control.
        if (!r) return true;
        // A result other than plain text plus character means a prefix was added. With an empty
        // phone key and "1" typed, the rule gives "+551" instead of "1"; dropping the last
        // character leaves "+55", which is set here, and the event passed on below then types the
        // "1".
        if (*r != texto + tecla) {
            // the "+55" goes in first; the key itself is typed as usual
            const QString antes = r->chopped(1);
            if (memo) {
                memo->setPlainText(antes);
                memo->moveCursor(QTextCursor::End);
            } else if (edit) {
                edit->setText(antes);
                edit->setCursorPosition(int(antes.size()));
                // setText does not emit textEdited, so it is emitted by hand; listeners that
                // follow user edits would otherwise miss the prefix.
                emit edit->textEdited(antes);
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<QString()> tipo_;
};

// The edit at a grid cell moved into a row with the widgets after it.
void comBotoes(QWidget *campo, std::initializer_list<QWidget *> depois) {
    // Handles two kinds of parent layout. In a grid, the field's cell is taken over by a new
    // horizontal box holding the field and the widgets; in a box layout, the widgets are appended
    // at its end. With neither, nothing is placed.
    auto *pai = campo->parentWidget();
    auto *g = qobject_cast<QGridLayout *>(pai ? pai->layout() : nullptr);
    QBoxLayout *caixa = nullptr;
    if (g) {
        const int i = g->indexOf(campo);
        if (i >= 0) {
            // The cell and its spans must be read before removeWidget, because afterwards the grid
            // no longer knows the field and the index is stale.
            int linha, coluna, rs, cs;
            g->getItemPosition(i, &linha, &coluna, &rs, &cs);
            g->removeWidget(campo);
            caixa = new QHBoxLayout;
            caixa->addWidget(campo);
            g->addLayout(caixa, linha, coluna, rs, cs);
        }
    } else if (auto *b = qobject_cast<QBoxLayout *>(pai ? pai->layout() : nullptr)) {
        caixa = b;
    }
    if (!caixa) return;
    // Buttons get no stretch and keep their own width; other widgets, such as the bank name, share
    // the room that is left.
    for (QWidget *w : depois) caixa->addWidget(w, qobject_cast<QToolButton *>(w) ? 0 : 1);
}

// The "Cadastrar Bancos" button of each slip sheet.
const char *botaoCadastroBancos(const char *folha) {
    // Pairs each slip sheet with the object name its button must carry. The text is compared, not
    // the pointers, and the result points to a static literal that needs no freeing.
    static const std::pair<const char *, const char *> botoes[] = {
        {"TabDupBancariaBB", "cadBanco"},           {"TabSheet_terceiro", "SpeedButton5"},
        {"TabSheet2", "SpeedButton11"},             {"TabDupBancariaReal", "SpeedButton15"},
        {"TabDupBancariaUnb", "SpeedButton17"},     {"TabDupBancariaCtb", "SpeedButton19"},
        {"TabDupBancariaItau", "SpeedButton21"},    {"TabDupBancariaSantander", "SpeedButton14"},
        {"TabDupBancariaBradesco", "SpeedButton25"}, {"TbSDupBancariaSicoob", "SpeedButton31"},
        {"tabSofisaTT", "SpeedButton36"},           {"tabBanrisulTT", "SpeedButton35"},
        {"tabSafraTitulo", "btnCadastraBancoSafra"}};
    for (const auto &[f, b] : botoes)
        if (qstrcmp(f, folha) == 0) return b;
    // A sheet outside the table gives null, and montaFamilias then builds that sheet without the
    // button.
    return nullptr;
}


// The object name matters: the exit handlers find these labels again by name when they have a
// description to show.
QLabel *rotulo(QWidget *pai, const QString &nome) {
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    return l;
}

} // namespace

// The parent owns the button. Placing it in a layout and connecting its click are left to the
// caller, as is its F3 key.
QToolButton *TF_Titulo_Pagar_Detalhe_Modalidade::botaoPesquisa(QWidget *pai, const QString &nome,
                                                                const QString &dica) {
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(S("..."));
    b->setToolTip(dica);
    return b;
}

// Each parameter must exist under the same name in the SQL. `coluna` picks which column of the
// chosen row comes back, so it has to be kept in step with the select list of the statement passed
// in.
QVariant TF_Titulo_Pagar_Detalhe_Modalidade::pesquisa(const QString &sql, int coluna, bool palavra,
                                                      const db::Params &parametros) {
    TF_PesquisaGlobal p(this);
    p.Query->setSql(sql);
    for (const db::Param &a : parametros) p.Query->paramByName(a.name()).setValue(a.value());
    p.ResultField = coluna;
    p.WordSearch = palavra;
    const QVariant r = p.Open();
    // A cancelled search and a null value both become an empty QVariant, so callers need only test
    // isNull() before touching the row.
    return r.isValid() && !r.isNull() ? r : QVariant();
}

// A search's pick goes into the row, which is put in edit for it.
void TF_Titulo_Pagar_Detalhe_Modalidade::escreveEscolha(const QString &coluna, const QVariant &valor) {
    // Entering edit here also matters for what follows: the exit handlers called after a pick
    // write their derived columns only while the row is being edited.
    db::Query &q = *MainTable;
    if (!q.editing()) q.edit();
    q.fieldByName(coluna).setValue(valor);
}

// Adds the repeated controls to sheets that already exist and connects their handlers. It has to
// run after the bank tabs are built, because it looks their controls up by name and uses the two
// Banrisul combos without a null test.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaFamilias() {
    db::Query *m = instrucoes_.Q_Titulo_Modalidade;
    const auto dbedit = [m](QWidget *pai, const QString &nome, const char *coluna) {
        auto *e = new DBEdit(pai);
        e->setObjectName(nome);
        e->bind(m, S(coluna));
        return e;
    };
    // Connects F3 on a field to its search. The condition is fixed here but evaluated at each key
    // press, so a button disabled or hidden later also stops the key when the rule depends on it.
    // Nunca installs no handler at all.
    const auto f3 = [this](QWidget *campo, QToolButton *b, modalidades::F3Quando quando, std::function<void()> acao) {
        using modalidades::F3Quando;
        if (quando == F3Quando::Nunca) return;
        aoTeclarF3(campo, this, [campo, b, quando, acao] {
            const bool pode = quando == F3Quando::Sempre ||
                              (quando == F3Quando::CampoHabilitado && campo->isEnabled()) ||
                              (quando == F3Quando::BotaoHabilitado && b->isEnabled()) ||
                              (quando == F3Quando::BotaoVisivel && b->isVisibleTo(b->window()));
            if (pode) acao();
        });
    };

    // Slip sheets.
    for (const modalidades::MembroBoleto &mb : modalidades::membrosBoleto()) {
        // A member whose sheet, grid, code entry or layout choice is not found is skipped as a
        // whole. The slip handlers rely on this when they use those controls without testing them.
        QWidget *folha = controle(S(mb.folha));
        auto *g = qobject_cast<QGridLayout *>(folha ? folha->layout() : nullptr);
        auto *codigo = findChild<QLineEdit *>(S(mb.codigo));
        auto *escolha = findChild<QComboBox *>(S(mb.escolha));
        if (!g || !codigo || !escolha) continue;
        // The handlers keep this pointer long after the loop ends, so membrosBoleto() must hand
        // out entries that outlive the window and not a temporary list.
        const modalidades::MembroBoleto *p = &mb;
        auto *limpa = new QToolButton(folha);
        limpa->setObjectName(S(mb.limpa));
        limpa->setText(S("Limpar"));
        comBotoes(codigo, {limpa});
        connect(limpa, &QToolButton::clicked, this, [this, p] { guard([&] { limpaCodigoBoleto(*p); }); });
        // The entry is watched by an event filter because a plain line edit lacks the OnExit hook
        // the DBEdits below use.
        codigo->installEventFilter(new FiltroSaida(this, [this, p] { saidaCodigoBoleto(*p); }));
        // `activated` fires only when the user picks an entry. Setting the combo from code does
        // not run the handler, so showing a row cannot trigger it.
        connect(escolha, &QComboBox::activated, this, [this, p] { guard([&] { escolhaLeiauteClick(*p); }); });

        // New rows go below what the tab already holds. With 5 rows in the grid, the bank takes
        // row 5, the bar-code type row 6, and the stretch ends up on row 7.
        int l = g->rowCount();
        auto *banco = dbedit(folha, S(mb.bancoFornecedor), "CODIGO_BANCO_FORNECEDOR");
        auto *pb = botaoPesquisa(folha, S(mb.pesquisaBanco), S("Pesquisa Banco"));
        auto *nb = rotulo(folha, S(mb.nomeBanco));
        auto *lb = new QHBoxLayout;
        lb->addWidget(banco);
        lb->addWidget(pb);
        lb->addWidget(nb, 1);
        // Position 2 puts the button after the bank field and its search button and before the
        // name label, which was added last.
        if (const char *cadastro = botaoCadastroBancos(mb.folha)) {
            auto *cb = new QToolButton(folha);
            cb->setObjectName(S(cadastro));
            cb->setText(S("+"));
            cb->setToolTip(S("Cadastrar Bancos"));
            connect(cb, &QToolButton::clicked, this, [this] { guard([&] { SpeedButton5Click(); }); });
            lb->insertWidget(2, cb);
        }
        g->addWidget(new QLabel(S("Banco do Fornecedor"), folha), l, 0);
        g->addLayout(lb, l++, 1);
        banco->OnExit = [this, p](QWidget *) { saidaBancoBoleto(*p); };
        connect(pb, &QToolButton::clicked, this, [this, p] { guard([&] { pesquisaBancoBoleto(*p); }); });
        f3(banco, pb, mb.f3Banco, [this, p] { pesquisaBancoBoleto(*p); });

        auto *tipo = dbedit(folha, S(mb.tipoCodBar), "ID_TIPO_CODBAR");
        auto *pt = botaoPesquisa(folha, S(mb.pesquisaTipo), S("Pesquisa Tipo de Código de Barra"));
        auto *nt = rotulo(folha, S(mb.rotuloTipo));
        auto *lt = new QHBoxLayout;
        lt->addWidget(tipo);
        lt->addWidget(pt);
        lt->addWidget(nt, 1);
        g->addWidget(new QLabel(S("Tipo Código de Barra"), folha), l, 0);
        g->addLayout(lt, l++, 1);
        tipo->OnExit = [this, p](QWidget *) { saidaTipoCodBar(*p); };
        connect(pt, &QToolButton::clicked, this, [this, p] { guard([&] { pesquisaTipoCodBar(*p); }); });
        f3(tipo, pt, mb.f3Tipo, [this, p] { pesquisaTipoCodBar(*p); });
        // The empty row after the last one takes the spare height and keeps the fields together at
        // the top of the sheet.
        g->setRowStretch(l, 1);
    }

    // Credit sheets' bank searches.
    struct Credito { const char *campo, *botao; modalidades::F3Quando f3; const char *nome = nullptr; };
    // Field, search button, F3 rule and, where given, the name field's object name. Without that
    // last entry the name is derived from the field, as in "dbeCodBancoForn_nome".
    const Credito creditos[] = {
        {"dbeCodBancoForn", "psqBancoBB1", modalidades::F3Quando::Sempre},
        {"dbeCodBancoFornReal", "psqBancoReal1", modalidades::F3Quando::BotaoHabilitado},
        {"dbeCodBancoFornUnb", "psqBancoUnb1", modalidades::F3Quando::Sempre, "DBText10"},
        {"dbeCodBancoFornCtb", "psqBancoCtb1", modalidades::F3Quando::Sempre, "DBText12"},
        {"dbeCodBancoFornItau", "psqBancoItau1", modalidades::F3Quando::Sempre},
        {"dbeCodBancoFornSantander", "psqBancoSantander1", modalidades::F3Quando::Sempre},
        {"dbeCodBancoFornBradesco", "psqBancoBradesco", modalidades::F3Quando::Sempre},
        {"DBEdit156", "SpeedButton29", modalidades::F3Quando::Sempre},
        {"edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", modalidades::F3Quando::Sempre},
        {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", modalidades::F3Quando::Sempre},
        {"edtSafraBancoFornecedor", "btnSafraBancoFornecedor", modalidades::F3Quando::Sempre},
    };
    for (const Credito &c : creditos) {
        // A missing credit field is passed over silently, unlike the tribute codes further down,
        // where a missing control is an error.
        auto *campo = findChild<DBEdit *>(S(c.campo));
        if (!campo) continue;
        auto *b = botaoPesquisa(campo->parentWidget(), S(c.botao), S("Pesquisa Banco"));
        // the bank's name as the row holds it
        auto *nome = dbedit(campo->parentWidget(), c.nome ? S(c.nome) : S(c.campo) + S("_nome"), "BANCO_CREDITO");
        // The field is bound to BANCO_CREDITO and so follows the row by itself. It is for display
        // only, hence neither typing nor focus.
        nome->setReadOnly(true);
        nome->setFocusPolicy(Qt::NoFocus);
        comBotoes(campo, {b, nome});
        connect(b, &QToolButton::clicked, this, [this, campo] { guard([&] { pesquisaBancoCredito(campo); }); });
        f3(campo, b, c.f3, [this, campo] { pesquisaBancoCredito(campo); });
        // the older tabs: the name when a code is typed (Real and Unibanco clear it otherwise)
        const QString n = S(c.campo);
        // Only these three fields get their exit in this loop. pesquisaBancoCredito therefore
        // tests OnExit before calling it.
        if (n == S("dbeCodBancoForn") || n == S("dbeCodBancoFornReal") || n == S("dbeCodBancoFornUnb")) {
            const bool bb = n == S("dbeCodBancoForn");
            campo->OnExit = [this, campo, bb](QWidget *) {
                db::Query &q = *MainTable;
                // Passing through the field while the row is only being viewed must not change it.
                if (!q.editing()) return;
                if (campo->text().trimmed().isEmpty()) {
                    if (!bb && !q.fieldByName(S("BANCO_CREDITO")).isNull()) q.fieldByName(S("BANCO_CREDITO")).clear();
                    return;
                }
                // Runs before the clearing code is looked at, and passes true so that an error in
                // the name lookup is not kept quiet.
                nomeBancoCredito(true);
                // Bank 1 is Banco do Brasil, the payer on this tab. A payment that stays inside
                // the bank needs no clearing house, so its code is emptied; with supplier bank
                // 237, for example, it is kept.
                if (bb && q.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).asInteger() == 1 &&
                    !q.fieldByName(S("CODIGO_COMPENSACAO")).isNull())
                    q.fieldByName(S("CODIGO_COMPENSACAO")).clear();
            };
        }
    }

    // Tribute payment codes.
    const std::pair<const char *, const char *> pagamentos[] = {
        {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau"},
        {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco"},
        {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"},
        {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento"},
        {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento"},
    };
    for (const auto &[nomeCampo, nomeBotao] : pagamentos) {
        auto *campo = findChild<DBEdit *>(S(nomeCampo));
        auto *b = findChild<QToolButton *>(S(nomeBotao));
        // These fields and buttons come from the bank tabs and are only connected here. A name
        // that no longer matches stops the building with the field's name in the message, instead
        // of leaving a dead button.
        if (!campo || !b) throw Error(S("Controle não construído: ") + S(nomeCampo));
        connect(b, &QToolButton::clicked, this, [this, campo] { guard([&] { pesquisaCodigoPagamento(campo); }); });
        aoTeclarF3(campo, this, [this, campo, b] {
            if (b->isEnabled() && b->isVisibleTo(b->window())) pesquisaCodigoPagamento(campo);
        });
    }

    // PIX keys: typing rule and the key type's limit.
    const auto tipoChave = [this] {
        // Without an open dataset or a current row the type is empty, so the typing rule can be
        // asked at any moment.
        return MainTable && MainTable->active() && !MainTable->isEmpty()
                   ? MainTable->fieldByName(S("TIPO_CHAVE")).asString()
                   : QString();
    };
    for (const char *n : {"memoChave", "DBM_chave_pix", "edt_Sofisa_chave_pix", "edt_Banrisul_chave_pix"})
        if (QWidget *w = controle(S(n))) w->installEventFilter(new FiltroChavePix(this, tipoChave));
    // These three combos need only the limit updated after a choice. Banrisul's is connected
    // separately because its handler must first write the type into the row.
    for (const char *n : {"cxTipoChave", "cxDBRG_tipo_chave_pix", "ckb_Sofisa_tipo_chave_pix"})
        if (auto *c = findChild<QComboBox *>(S(n)))
            connect(c, &QComboBox::activated, this, [this, c] { guard([&] { tipoChavePixChange(c); }); });
    // The order counts: the row gets the type first, because tipoChavePixChange reads TIPO_CHAVE
    // from the row to find the limit; the account fields are then opened or closed by the same
    // choice.
    connect(ckb_Banrisul_tipo_chave_pix, &QComboBox::activated, this, [this](int i) {
        guard([&] {
            db::Query &q = *MainTable;
            // The position becomes a two-digit code: the first entry gives "01" and the fourth
            // "04". No selection gives an empty string.
            const QString v = i < 0 ? QString() : QStringLiteral("0%1").arg(i + 1);
            if (q.editing() && q.fieldByName(S("TIPO_CHAVE")).asString() != v) q.fieldByName(S("TIPO_CHAVE")).setValue(v);
            tipoChavePixChange(ckb_Banrisul_tipo_chave_pix);
            ckb_Banrisul_tipo_chave_pixClick();
        });
    });
    connect(rgpBanrisulCamaraCompensacao, &QComboBox::activated, this, [this](int i) {
        guard([&] {
            db::Query &q = *MainTable;
            // The order must match the combo's entries, since the position is the index. The codes
            // are text, which keeps the leading zeros of "018" and "009".
            static const char *const codigos[] = {"700", "018", "009"};
            // The range test protects the array access, and comparing first avoids writing a value
            // the row already has.
            if (q.editing() && i >= 0 && i < 3 && q.fieldByName(S("CODIGO_COMPENSACAO")).asString() != S(codigos[i]))
                q.fieldByName(S("CODIGO_COMPENSACAO")).setValue(S(codigos[i]));
            rgpBanrisulCamaraCompensacaoClick();
        });
    });
    // Safra's clearing house shares the handler; on this tab it only clears the key
    if (rgpSafraCamaraCompensacao)
        connect(rgpSafraCamaraCompensacao, &QComboBox::activated, this, [this] {
            guard([&] {
                db::Query &q = *MainTable;
                // Called as a disabled combo without a selection. Only the answer about clearing
                // the key is used; what the result says about PIX controls or a refusal concerns
                // Banrisul's tab and is not applied here.
                const auto c = modalidades::cliqueCamaraBanrisul(false, -1, q.fieldByName(S("MODALIDADE_PAGAMENTO")).asString(),
                                                                 q.editing());
                if (c.limpaChave)
                    for (const char *n : {"CHAVE_PIX", "TIPO_CHAVE"})
                        if (!q.fieldByName(S(n)).isNull()) q.fieldByName(S(n)).clear();
            });
        });
    // the Banrisul beneficiary bank's search, opened and closed by the key type
    if (auto *b = findChild<QToolButton *>(S("btnBanrisulBancoFornecedor"))) b->setEnabled(true);
}

// ---- slip sheets

void TF_Titulo_Pagar_Detalhe_Modalidade::saidaCodigoBoleto(const modalidades::MembroBoleto &mb) {
    // Leaving a slip code entry: the core judges the text against the payment mode, the layout
    // choice and the supplier bank, and this method applies the verdict by refusing, storing the
    // bar code or cutting it into its pieces.
    db::Query *q = MainTable;
    if (!q || !q->active() || q->isEmpty()) return;
    auto *codigo = findChild<QLineEdit *>(S(mb.codigo));
    auto *escolha = findChild<QComboBox *>(S(mb.escolha));
    auto *banco = findChild<DBEdit *>(S(mb.bancoFornecedor));
    const auto s = modalidades::saidaCodigoBoleto(mb, q->fieldByName(S("MODALIDADE_PAGAMENTO")).asString(),
                                                  escolha->currentIndex() == 1, codigo->text(), banco->text());
    if (s.recusa) {
        // The message comes first, then the focus goes to the control at fault, the bank or the
        // code, and Abort ends the exit so that nothing below is stored.
        mostra(*s.recusa);
        (s.focoBanco ? static_cast<QWidget *>(banco) : codigo)->setFocus();
        throw valto::Abort();
    }
    // Written only in edit and only when different, so merely passing through the entry leaves the
    // row unmodified.
    if (s.codigoBarraBoleto && q->editing() && q->fieldByName(S("CODIGO_BARRA_BOLETO")).asString() != *s.codigoBarraBoleto)
        q->fieldByName(S("CODIGO_BARRA_BOLETO")).setValue(*s.codigoBarraBoleto);
    // SetarCodBarraBoleto works for the paying bank's own sheet. The comparison keeps an entry on
    // another bank's tab from starting the cut.
    if (s.fatia && entradaCodigoBanco() == codigo) SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::escolhaLeiauteClick(const modalidades::MembroBoleto &mb) {
    auto *codigo = findChild<QLineEdit *>(S(mb.codigo));
    auto *escolha = findChild<QComboBox *>(S(mb.escolha));
    // the code's caption says what is typed
    if (auto *g = qobject_cast<QGridLayout *>(codigo->parentWidget()->layout())) {
        // comBotoes moved the entry into a nested box, so the grid does not list it directly. The
        // loop looks for the cell whose layout contains the entry, then takes the label in column
        // 0 of that row.
        for (int i = 0; i < g->count(); ++i) {
            QLayoutItem *it = g->itemAt(i);
            if (!it->layout() || it->layout()->indexOf(codigo) < 0) continue;
            int linha, coluna, rs, cs;
            g->getItemPosition(i, &linha, &coluna, &rs, &cs);
            if (QLayoutItem *r = g->itemAtPosition(linha, 0))
                if (auto *l = qobject_cast<QLabel *>(r->widget())) l->setText(escolha->currentText());
        }
    }
    // the old Bradesco slip page goes through its bank when there is one
    if (mb.banco == 237 && QLatin1String(mb.leiaute).isEmpty() && MainTable &&
        !MainTable->fieldByName(S("CODIGO_BANCO_FORNECEDOR")).isNull()) {
        // Returning afterwards loses nothing: the bank's exit goes on to the type's exit, which
        // itself ends in MostraCamposCodBarra.
        saidaBancoBoleto(mb);
        return;
    }
    MostraCamposCodBarra();
}

// Empties the entry without writing to the row here. Putting the focus back means the exit check
// runs again when the user leaves the field.
void TF_Titulo_Pagar_Detalhe_Modalidade::limpaCodigoBoleto(const modalidades::MembroBoleto &mb) {
    auto *codigo = findChild<QLineEdit *>(S(mb.codigo));
    codigo->clear();
    codigo->setFocus();
}

// Leaving the slip's bank runs a chain: the bank's name, the default bar-code type when it has to
// be read again, then the type's own exit, which refreshes the pieces shown.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaBancoBoleto(const modalidades::MembroBoleto &mb) {
    db::Query &q = *MainTable;
    if (!q.active() || q.isEmpty()) return;
    auto *campo = findChild<DBEdit *>(S(mb.bancoFornecedor));
    auto *nome = findChild<QLabel *>(S(mb.nomeBanco));
    // The bank is taken from the row and not from the edit, so a picked code and a typed one are
    // treated alike.
    const QVariant banco = q.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
    QString texto;
    try {
        if (!banco.isNull()) texto = RetornaCampo(S("VALTO_FIN.BANCO"), S("NOME"), S("CODIGO_BANCO"), QString(), banco).toString();
        nome->setText(texto);
    } catch (const std::exception &) {
        // For members that do not report lookup errors the failure is swallowed, and the label
        // keeps the text it had because setText was not reached.
        if (mb.relataRotuloTipo) throw;
    }
    // An unknown bank is reported and gets the focus, but nothing is thrown, so the type handling
    // below still runs. An empty bank gives no message here.
    if (mb.bancoNaoEncontrado && nome->text().isEmpty() && !banco.isNull()) {
        messageBox(S("Banco não encontrado. Verifique!"), QString(), Icon::Critical, Ok);
        campo->setFocus();
    }
    const db::Field tipo = q.fieldByName(S("ID_TIPO_CODBAR"));
    // NovoCodBanco holds the bank whose default type was last read, and is one value for all slip
    // sheets. releTipoPadrao weighs it with the typed bank and the current type to decide whether
    // the default is read again.
    if (modalidades::releTipoPadrao(campo->text(), banco, NovoCodBanco, tipo.value())) {
        const qlonglong padrao = modalidades::TipoCodBarPadrao(instrucoes_.titulo().database(), banco);
        NovoCodBanco = banco;
        // A default of 0 or less counts as none and leaves the row's type alone. The bank is
        // remembered even then.
        if (padrao > 0 && q.editing() && tipo.asInteger() != padrao) tipo.setValue(padrao);
    }
    saidaTipoCodBar(mb);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::saidaBancoBoletoAtual() {
    db::Query *q = MainTable;
    if (!q || !q->active() || q->isEmpty()) return;
    // The paying bank and the layout in use together choose the slip sheet, since one bank may
    // have more than one.
    const auto *mb = modalidades::membroBoleto(int(q->fieldByName(S("CODIGO_BANCO_MODALIDADE")).asInteger()),
                                               leiaute_pagfor);
    // The blank test matters: with no supplier bank, the chain started by saidaBancoBoleto would
    // end in a message and an Abort. Such rows, and paying banks without a slip sheet, get only
    // the credit bank's name, with errors kept quiet.
    if (mb && !q->fieldByName(S("CODIGO_BANCO_FORNECEDOR")).asString().trimmed().isEmpty()) saidaBancoBoleto(*mb);
    else nomeBancoCredito(false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraNomesBoleto() {
    db::Query *q = MainTable;
    if (!q || !q->active() || q->isEmpty()) return;
    // Both names are looked up once and then copied to every sheet. Nothing is written to the row,
    // so this suits merely showing it.
    const auto n = modalidades::nomesBoleto(instrucoes_.titulo().database(),
                                            q->fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value(),
                                            q->fieldByName(S("ID_TIPO_CODBAR")).value());
    // every slip sheet shows the one row: none keeps another row's names
    for (const modalidades::MembroBoleto &mb : modalidades::membrosBoleto()) {
        if (auto *l = findChild<QLabel *>(S(mb.nomeBanco))) l->setText(n.banco);
        if (auto *l = findChild<QLabel *>(S(mb.rotuloTipo))) l->setText(n.tipo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::pesquisaBancoBoleto(const modalidades::MembroBoleto &mb) {
    auto *campo = findChild<DBEdit *>(S(mb.bancoFornecedor));
    // Moving the focus first lets the field being left finish its own exit before the search
    // dialog opens.
    campo->setFocus();
    const QVariant r = pesquisa(modalidades::sqlPesquisaBanco(false), 2, true);
    if (r.isNull()) return;
    escreveEscolha(S("CODIGO_BANCO_FORNECEDOR"), r.toLongLong());
    // The exit is called directly because the focus is still in the field; the picked bank thus
    // gets its name and default type at once.
    saidaBancoBoleto(mb);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::saidaTipoCodBar(const modalidades::MembroBoleto &mb) {
    db::Query &q = *MainTable;
    if (!q.active() || q.isEmpty()) return;
    const QVariant banco = q.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).value();
    // A bar-code type belongs to a bank, so without one there is nothing to look up. The user is
    // sent to the bank field and Abort stops the callers too.
    if (banco.isNull() || banco.toString().trimmed().isEmpty()) {
        mostra(modalidades::informeBanco());
        if (QWidget *c = controle(S(mb.bancoFornecedor))) c->setFocus();
        throw valto::Abort();
    }
    auto *rotulo = findChild<QLabel *>(S(mb.rotuloTipo));
    try {
        // Type and bank are both part of the condition: a type registered for another bank finds
        // no row and shows an empty label. The values are bound as text and cast to numeric in the
        // statement.
        const QVariant d = instrucoes_.titulo().database().scalar(
            S("SELECT /*PRG #6018 */ descricao FROM valto_fin.tipo_codbar"
              " WHERE id_tipo_codbar = :id_tipo_codbar::numeric AND codigo_banco = :codigo_banco::numeric"),
            db::Params{{S("id_tipo_codbar"), q.fieldByName(S("ID_TIPO_CODBAR")).asString()},
                       {S("codigo_banco"), banco.toString()}});
        rotulo->setText(d.isValid() && !d.isNull() ? d.toString() : QString());
    } catch (const std::exception &) {
        // As with the bank's name, the member decides whether a failed lookup is reported or
        // passed over; when passed over, the pieces are still refreshed below.
        if (mb.relataRotuloTipo) throw;
    }
    MostraCamposCodBarra();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::pesquisaTipoCodBar(const modalidades::MembroBoleto &mb) {
    db::Query &q = *MainTable;
    // Banco do Brasil asks for the bank first, without a word
    if (mb.banco == 1 && q.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).asString().trimmed().isEmpty()) {
        if (QWidget *c = controle(S(mb.bancoFornecedor))) c->setFocus();
        return;
    }
    if (QWidget *c = controle(S(mb.tipoCodBar))) c->setFocus();
    // Only the types of the row's supplier bank are offered, through the bound codigo_banco.
    const QVariant r = pesquisa(modalidades::sqlPesquisaTipoCodBar(), 2, true,
                                db::Params{{S("codigo_banco"), q.fieldByName(S("CODIGO_BANCO_FORNECEDOR")).asString()}});
    if (r.isNull()) return;
    escreveEscolha(S("ID_TIPO_CODBAR"), r.toLongLong());
    saidaTipoCodBar(mb);
}

// ---- searches

void TF_Titulo_Pagar_Detalhe_Modalidade::pesquisaBancoCredito(DBEdit *campo) {
    campo->setFocus();
    const QVariant r = pesquisa(modalidades::sqlPesquisaBanco(false), 2, true);
    if (r.isNull()) return;
    // The row is written before the exit runs, because the exit works from the bank stored there.
    escreveEscolha(S("CODIGO_BANCO_FORNECEDOR"), r.toLongLong());
    if (campo->OnExit) campo->OnExit(campo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton9Click() {
    DBEdit11->setFocus();
    const QVariant r = pesquisa(modalidades::sqlPesquisaCodigoPagamento(), 1, true);
    if (r.isNull()) return;
    // The code arrives as text that may carry spaces, so " 2100 " is stored as 2100.
    escreveEscolha(S("CODIGO_PARAMETRO_PAG_INSS"), r.toString().trimmed().toLongLong());
    DBEdit11Exit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit11Exit() {
    db::Query &q = *MainTable;
    if (!q.editing()) return;
    modalidades::Linha linha;
    // The core works on a copy of the whole row, keyed by lower-case column names; the two results
    // are read back below under names in that same form.
    for (int i = 0; i < q.fieldCount(); ++i) linha.insert(q.field(i).fieldName().toLower(), q.field(i).value());
    modalidades::aplicaCodigoInssHsbc(instrucoes_.titulo().database(), linha);
    // Only the description and the id return to the dataset; any other change to the copy is
    // dropped.
    for (const char *c : {"descricao_parametro_pag_inss", "id_parametro_pagamento_inss"}) {
        const db::Field f = q.fieldByName(S(c));
        const QVariant v = linha.value(S(c));
        // Nullness is compared as well as the value, because a null and an empty text can compare
        // equal and the difference would then be lost.
        if (f.value() != v || f.isNull() != v.isNull()) f.setValue(v);
    }
    DBText4->setText(q.fieldByName(S("DESCRICAO_PARAMETRO_PAG_INSS")).asString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqCodPagGPSUnbClick() {
    if (QWidget *c = controle(S("dbeCodReceitaUnb"))) c->setFocus();
    // This search and the document-type one share a statement and differ only in the column taken:
    // 1 for the revenue code, 3 for the document type.
    const QVariant r = pesquisa(SQL_TipoDocUnb, 1, false);
    if (r.isNull()) return;
    escreveEscolha(S("CODIGO_RECEITA_TRIBUTO"), r.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqTipoDocUnbClick() {
    if (QWidget *c = controle(S("dbeTipoDocUnb"))) c->setFocus();
    const QVariant r = pesquisa(SQL_TipoDocUnb, 3, false);
    if (r.isNull()) return;
    escreveEscolha(S("TIPO_DOCUMENTO"), r.toString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick() {
    if (QWidget *c = controle(S("dbeFilialCitiBank"))) c->setFocus();
    const QVariant r = pesquisa(SQL_FilialCitiBank, 1, false);
    if (r.isNull()) return;
    escreveEscolha(S("CODIGO_FILIAL"), r.toString());
    // Called here so that the branch's name follows the pick without waiting for the field to lose
    // the focus.
    dbeFilialCitiBankExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit() {
    auto *rotulo = findChild<QLabel *>(S("lblFilialCitiBank"));
    db::Query *q = MainTable;
    if (!rotulo) return;
    // With no row or no branch code the label is emptied, so the name of a previously shown row
    // does not linger.
    if (!q || !q->active() || q->isEmpty() || q->fieldByName(S("CODIGO_FILIAL")).asString().isEmpty()) {
        rotulo->clear();
        return;
    }
    // the branches are the window's own rows; the code is bound, never joined into the text
    const QVariant nome = instrucoes_.titulo().database().scalar(
        S("SELECT /*PRG #6018 */ \"Filial\" FROM (") + SQL_FilialCitiBank + S(") F WHERE \"Código\" = :codigo_filial"),
        db::Params{{S("codigo_filial"), q->fieldByName(S("CODIGO_FILIAL")).asString()}});
    // A code that matches no branch leaves the label empty and raises no message.
    rotulo->setText(nome.isValid() && !nome.isNull() ? nome.toString() : QString());
}

// Serves all the tribute tabs: whichever field asked, the pick goes to the same column, and the
// shared exit then fills in the id and description.
void TF_Titulo_Pagar_Detalhe_Modalidade::pesquisaCodigoPagamento(DBEdit *campo) {
    campo->setFocus();
    const QVariant r = pesquisa(modalidades::sqlPesquisaCodigoPagamento(), 1, true);
    if (r.isNull()) return;
    escreveEscolha(S("CODIGO_PARAMETRO_PAG_INSS"), r.toString().trimmed().toLongLong());
    codigoPagamentoExit();
}

// ---- Banrisul and PIX keys

void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick() {
    db::Query *q = MainTable;
    if (!q || !q->active() || q->isEmpty()) return;
    // The core only decides. The answer has three independent parts, applied in order below: the
    // state of the PIX controls, the clearing of the key and a refusal.
    const auto c = modalidades::cliqueCamaraBanrisul(rgpBanrisulCamaraCompensacao->isEnabled(),
                                                     rgpBanrisulCamaraCompensacao->currentIndex(),
                                                     q->fieldByName(S("MODALIDADE_PAGAMENTO")).asString(), q->editing());
    // An answer without a value leaves the PIX controls as they are, which differs from false,
    // which closes them.
    if (c.pix) {
        for (const char *n : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            if (QWidget *w = controle(S(n))) w->setEnabled(*c.pix);
        edt_Banrisul_chave_pix->setEnabled(true);
        // When PIX is not in use the key stays enabled but read-only, so it can still be read and
        // selected while the panel's choices are closed.
        edt_Banrisul_chave_pix->setReadOnly(!*c.pix);
    }
    // Done before the refusal below, so the key and its type are emptied even when the choice
    // itself is turned down.
    if (c.limpaChave)
        for (const char *n : {"CHAVE_PIX", "TIPO_CHAVE"})
            if (!q->fieldByName(S(n)).isNull()) q->fieldByName(S(n)).clear();
    if (c.recusa) {
        mostra(*c.recusa);
        throw valto::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick() {
    // a title with its own favoured party keeps the account it brings
    const bool livre = !favorecidoTravado_ &&
                       modalidades::contaFavorecidoLiberadaBanrisul(ckb_Banrisul_tipo_chave_pix->isEnabled(),
                                                                    ckb_Banrisul_tipo_chave_pix->currentIndex());
    // The five account fields and the bank search button follow one flag. If the beneficiary is
    // locked they stay closed whatever key type is chosen.
    for (const char *n : {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor",
                          "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
                          "edtBanrisulDigitoContaCorrenteFornecedor"})
        if (auto *e = findChild<DBEdit *>(S(n))) HabilitaEdicao(e, livre);
    if (QWidget *b = controle(S("btnBanrisulBancoFornecedor"))) b->setEnabled(livre);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::tipoChavePixChange(QWidget *tipo) {
    const QString nome = tipo->objectName();
    const bool itau = nome == S("cxTipoChave");
    // The combo's object name tells which key entry to limit. Any name other than the three tested
    // is taken for Banrisul's, so a new tab needs its own case here.
    const char *memo = itau                                    ? "memoChave"
                       : nome == S("cxDBRG_tipo_chave_pix")    ? "DBM_chave_pix"
                       : nome == S("ckb_Sofisa_tipo_chave_pix") ? "edt_Sofisa_chave_pix"
                                                               : "edt_Banrisul_chave_pix";
    db::Query *q = MainTable;
    const QString t = q && q->active() && !q->isEmpty() ? q->fieldByName(S("TIPO_CHAVE")).asString() : QString();
    // The limit comes from the type stored in the row and not from the combo, so the choice must
    // have reached TIPO_CHAVE before this method runs.
    const int limite = modalidades::limiteChavePix(t);
    QWidget *w = controle(S(memo));
    // Tries the data-bound controls first and the plain line edit last; a key entry that does not
    // exist matches none of them and is skipped.
    if (auto *m = qobject_cast<DBMemo *>(w)) m->setMaxLength(limite);
    else if (auto *d = qobject_cast<DBEdit *>(w)) d->setMaxLength(limite);
    else if (auto *e = qobject_cast<QLineEdit *>(w)) e->setMaxLength(limite);
    // Itaú starts the key again for every type
    if (itau && q && q->editing() && !q->fieldByName(S("CHAVE_PIX")).isNull()) q->fieldByName(S("CHAVE_PIX")).clear();
}

} // namespace valto::ui
