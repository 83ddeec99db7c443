// Every paying bank's sheets, mode by mode, as a user meets them on a new
// instruction of demo title 1: each column the sheet must offer has a visible
// control bound to it, editable or locked as the mode wants; every control a
// user can type into writes a column the save stores; and what the user
// chooses on a sheet is what the stored row carries.

#include "../framework/modal.h"
#include "janela_instrucao.h"
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "framework/guard.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <map>
#include <set>

using namespace valto;
using valto::ui::TF_Titulo_Pagar_Detalhe_Modalidade;

namespace {

// Literals are decoded as UTF-8, so accented text in a table or a message reaches Qt intact
// whatever the locale of the machine. The tables stay plain char constants and pass through here
// when they are read.
QString S(const char *s) { return QString::fromUtf8(s); }

// The walk meets warnings and notices on its way (a credit outside the bank,
// the title's remark); they are other tests' matter, so each is taken as read.
class AceitaDialogos : public ui::DialogResponder {
public:
    // The object makes itself the one responder for as long as it lives, and its destructor sets
    // the responder to null rather than restoring an earlier one, so two must not overlap. The
    // tests declare it before the window, and since locals are destroyed in reverse order it
    // outlives the window and can still answer it.
    AceitaDialogos() { ui::setResponder(this); }
    ~AceitaDialogos() override { ui::setResponder(nullptr); }
    // Answers Ok at once, so a notice cannot stop the walk, and keeps the text. The save tests
    // clear that text just before the click and print it when the save fails, which puts the
    // window's own reason in the test output.
    int message(const ui::MessageRequest &r) override {
        ultimo = r.text;
        return ui::Ok;
    }
    QString ultimo; // the last message shown
    // An empty optional means that no value was given: a prompt met on the way gets no text made
    // up for it.
    std::optional<QString> input(const ui::InputRequest &) override { return std::nullopt; }
};

// Shown as the user sees it: every page on the way has its tab shown (a page
// whose tab is shown counts, current or not) and nothing between is hidden.
bool mostrado(const QWidget *x, const QWidget *janela) {
    // Climbs from the control to the window and stops short of the window itself, so the answer
    // depends on the layout inside it and not on whether the window is on screen. One hidden
    // container on the way is enough to hide the control.
    for (const QWidget *p = x; p && p != janela; p = p->parentWidget()) {
        const QWidget *pai = p->parentWidget();
        // A QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack
        // and its grandparent the tab widget. A stack that belongs to no tab widget leaves abas
        // null, and its pages fall through to the plain hidden test below, where just the current
        // one passes.
        const auto *pilha = qobject_cast<const QStackedWidget *>(pai);
        if (const auto *abas = pilha ? qobject_cast<const QTabWidget *>(pilha->parentWidget()) : nullptr) {
            if (!abas->isTabVisible(abas->indexOf(const_cast<QWidget *>(p)))) return false;
            // The stack hides each page that is not current, so the hidden test would reject
            // controls the user reaches with one click on a tab. For a tab page the visible tab
            // settles the matter, and the climb goes on from there.
            continue;
        }
        // isHidden tells whether this very widget was hidden, while isVisible would also be false
        // for a control on a tab that is not current. That is why each ancestor is asked in turn.
        if (p->isHidden()) return false;
    }
    return true;
}

// A control can be locked in two ways, disabled or read-only, and either counts. Qt reports a
// widget as disabled when a container above it is, so a locked group box locks what it holds.
// Read-only has no common base in Qt, hence one test per family; types with no such state, such as
// a check box, are editable once enabled.
bool editavel(const QWidget *x) {
    if (!x->isEnabled()) return false;
    if (const auto *e = qobject_cast<const QLineEdit *>(x)) return !e->isReadOnly();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(x)) return !m->isReadOnly();
    if (const auto *c = dynamic_cast<const ui::DBComboBox *>(x)) return !c->isReadOnly();
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(x)) return !s->isReadOnly();
    return true;
}

// One control seen from two sides, as a widget for its state on screen and as a data-aware object
// for its column. Both pointers refer to the same object, which belongs to the window, so the pair
// must not be used after the window is gone.
struct Vinculado {
    QWidget *controle;
    ui::DataAware *dado;
};

// Searches the whole widget tree, whatever bank or mode a control belongs to, so callers have to
// filter by visibility. A control without a link is left out, but one with a link and an empty
// column name gets through, and checaFolha reports it if the user can edit it.
std::vector<Vinculado> vinculados(QWidget *janela) {
    std::vector<Vinculado> out;
    for (QWidget *x : janela->findChildren<QWidget *>())
        if (auto *d = dynamic_cast<ui::DataAware *>(x); d && d->link()) out.push_back({x, d});
    return out;
}

// Columns the window edits that the save stores through another one: the
// payment code through its key, the typed line's blocks through the line.
bool levadaPorOutra(const QString &c) {
    // The names are in lower case and compared exactly, so callers pass the column in lower case.
    // The list is built on the first call and kept.
    static const QStringList l = S("codigo_parametro_pag_inss linha_digitavel_bloco1 linha_digitavel_bloco2 "
                                   "linha_digitavel_bloco3 linha_digitavel_bloco4")
                                     .split(QLatin1Char(' '));
    return l.contains(c);
}

// Columns the instruction query adds to the row (joins, the typed line's
// blocks) and the title's own remark: shown, never written by the save.
bool daConsulta(const QString &c) {
    // Overlaps with the list above on purpose: the payment code and the four blocks come into the
    // row from the query and can also be edited through a control. This list serves the check of
    // the tables, the other one the check of the controls.
    static const QStringList l = S("codigo_parametro_pag_inss descricao_parametro_pag_inss banco_credito "
                                   "linha_digitavel_bloco1 linha_digitavel_bloco2 linha_digitavel_bloco3 "
                                   "linha_digitavel_bloco4 observacao_pagfor")
                                     .split(QLatin1Char(' '));
    return l.contains(c);
}

// Column groups of the sheets.
#define FAV "RAZAO_SOCIAL_FAVORECIDO "
// the name of a payee whose document the mode hides takes no typing
#define FAV_SEM_DOC "RAZAO_SOCIAL_FAVORECIDO* "
// Each group ends in a space because the compiler pastes adjacent literals together. Without it,
// DOC followed by CONTA would give the single name CNPJ_CPF_FAVORECIDOCODIGO_BANCO_FORNECEDOR,
// which matches no column. A spare space at the end of a line does no harm, since esperadas drops
// empty parts.
#define DOC "TIPO_PESSOA_FAVORECIDO CNPJ_CPF_FAVORECIDO "
#define CONTA "CODIGO_BANCO_FORNECEDOR CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR CONTA_CORRENTE_FORNECEDOR " \
              "DIGITO_CONTA_FORNECEDOR "
// The payee's bank is left out of this group because its state varies between the modes that lock
// branch and account; each line names CODIGO_BANCO_FORNECEDOR itself, with or without the star.
#define AG_CC_TRAVADAS "CODIGO_AGENCIA_FORNECEDOR* DIGITO_AGENCIA_FORNECEDOR* CONTA_CORRENTE_FORNECEDOR* " \
                       "DIGITO_CONTA_FORNECEDOR* "
// Differs from the group above in that the branch and its digit stay open and just the account and
// its digit are locked.
#define CC_TRAVADA "CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR CONTA_CORRENTE_FORNECEDOR* " \
                   "DIGITO_CONTA_FORNECEDOR* "
#define BOLETO "CODIGO_BANCO_FORNECEDOR ID_TIPO_CODBAR "
#define CONTRIB "TIPO_CONTRIBUINTE CODIGO_RECEITA_TRIBUTO ID_CONTRIBUINTE NOME_CONTRIBUINTE "
#define FGTS "ID_FGTS NUMERO_LACRE_CONECT_SOCIAL DIGITO_LACRE_CONECT_SOCIAL "
// Already contains CONTRIB, so a line that uses IPVA must not add CONTRIB again.
#define IPVA CONTRIB "EXERCICIO RENAVAM UNIDADE_FEDERATIVA CODIGO_MUNICIPIO PLACA "
// The four blocks of the typed line are starred: they are expected on the sheet but locked, while
// the bar code and the two dates are typed.
#define CODBAR "CODIGO_BARRA_BOLETO LINHA_DIGITAVEL_BLOCO1* LINHA_DIGITAVEL_BLOCO2* LINHA_DIGITAVEL_BLOCO3* " \
               "LINHA_DIGITAVEL_BLOCO4* DATA_VENCIMENTO_BOLETO DATA_PAGAMENTO_BOLETO "
// The two PIX groups mirror each other. In 45 the key and its type are typed and the QR code is
// locked; in 47 the QR code is typed and the key and its type are locked.
#define PIX45 "TIPO_CONTA TIPO_CHAVE CHAVE_PIX PIX_QRCODE* FINALIDADE_DOC "
#define PIX47 "TIPO_CONTA TIPO_CHAVE* CHAVE_PIX* PIX_QRCODE FINALIDADE_DOC "
#define PAGADOR "RAZAO_SOCIAL_PAGADOR TIPO_PESSOA_PAGADOR CNPJ_CPF_PAGADOR RAZAO_SOCIAL_SACADOR TIPO_PESSOA_SACADOR " \
                "CNPJ_CPF_SACADOR "
// The prefix makes checaFolha look for a control bound to a data set other than the instruction
// row. A control bound to the row's own column of that name would not satisfy it.
#define OBS "titulo.OBSERVACAO_PAGFOR* "
#define CC_LOOKUP CONTA "FINALIDADE_DOC COMP_TIPO_SERVICO FINALIDADE_TED "
#define TRIB_LOOKUP CONTRIB FGTS "EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC "

// The rows a line holds for: a new row is reset for its mode after the
// sheet's set-up, which may lock what a stored row leaves open.
enum class Linhas { Todas, Novas, Gravadas };

// A bank's sheet in some of its modes and the columns it shows there:
// "COL" editable, "COL*" shown locked, "COL?" shown either way, "titulo.COL"
// the title's column. The value is editable unless the line names it.
struct Folha {
    int banco;
    // Left empty for the other banks, in which case the bank register is not touched. Together
    // with the bank number it forms the key under which the tests group modes, so Bradesco counts
    // as two banks here.
    const char *leiaute; // Bradesco: "PAGFOR" (older) or "CNAB 240"
    // Mode codes separated by exactly one space. The tests split this text without dropping empty
    // parts, so a doubled or trailing space would produce an empty mode and a failed pick.
    const char *modos;
    // An empty text still expects one column, because the value is added to any line that does not
    // name it.
    const char *colunas;
    // The tick opens further columns within the same mode, so mode 11 of a bank can have one line
    // without it and one with it. For stored rows the flag goes into the row's pagamento_fgts
    // instead of being clicked.
    bool fgts = false;   // "Pagamento de FGTS" ticked after the mode
    Linhas linhas = Linhas::Todas;
};

// A mode may stand on several lines when its sheet depends on more than the mode, as with the FGTS
// tick or a new against a stored row. Example: bank 1 in mode 02 unfolds to eleven columns, of
// which the four for branch and account are locked and the other seven, the added VALOR among
// them, are editable. A mode added to a bank's list needs a line here, or the test of new rows
// fails.
const Folha folhas[] = {
    // Banco do Brasil
    {1, "", "01 03 05", FAV DOC CONTA "CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {1, "", "02", FAV DOC "CODIGO_BANCO_FORNECEDOR " AG_CC_TRAVADAS "CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {1, "", "04", FAV DOC CONTA "CODIGO_COMPENSACAO"},
    {1, "", "10", FAV DOC "CODIGO_BANCO_FORNECEDOR* " AG_CC_TRAVADAS "CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {1, "", "30 31", FAV DOC BOLETO "FINALIDADE_DOC*"},
    {1, "", "11", FAV BOLETO "FINALIDADE_DOC PAGAMENTO_FGTS"},
    {1, "", "11", FAV BOLETO "FINALIDADE_DOC PAGAMENTO_FGTS " CONTRIB "NUMERO_REFERENCIA_TRIBUTO " FGTS, true},
    {1, "", "16 17", CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES"},
    {1, "", "18", CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES"},
    {1, "", "21", CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO INSCRICAO_ESTADUAL"},
    {1, "", "22 23 24",
     CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO NUMERO_PARCELA_NOTIFICACAO VALOR_OUTRAS_ENTIDADES "
             "INSCRICAO_ESTADUAL CODIGO_DIVIDA_ATIVA"},
    // Banco Real
    {356, "", "01",
     FAV DOC "CODIGO_BANCO_FORNECEDOR* CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR CONTA_CORRENTE_FORNECEDOR "
             "DIGITO_CONTA_FORNECEDOR CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {356, "", "02 10", FAV DOC "CODIGO_BANCO_FORNECEDOR " CC_TRAVADA "CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {356, "", "03 20 41 43", FAV DOC CONTA "CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {356, "", "11", FAV BOLETO "FINALIDADE_DOC PAGAMENTO_FGTS"},
    {356, "", "11", FAV BOLETO "FINALIDADE_DOC PAGAMENTO_FGTS " CONTRIB FGTS, true},
    {356, "", "16", CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {356, "", "17", CONTRIB "NUMERO_REFERENCIA_TRIBUTO* EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {356, "", "18", CONTRIB "EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {356, "", "22 23 24",
     CONTRIB "EXERCICIO NUMERO_PARCELA_NOTIFICACAO INSCRICAO_ESTADUAL CODIGO_DIVIDA_ATIVA FINALIDADE_DOC"},
    {356, "", "25 26", IPVA "NUMERO_PARCELA_NOTIFICACAO"},
    {356, "", "27", IPVA},
    {356, "", "30 31", FAV DOC BOLETO "FINALIDADE_DOC*"},
    // HSBC
    {399, "", "01 03", FAV DOC CONTA "TIPO_CONTA CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {399, "", "02", FAV DOC "CODIGO_BANCO_FORNECEDOR " CC_TRAVADA "TIPO_CONTA CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {399, "", "05",
     FAV DOC "CODIGO_BANCO_FORNECEDOR CODIGO_AGENCIA_FORNECEDOR* DIGITO_AGENCIA_FORNECEDOR* CONTA_CORRENTE_FORNECEDOR "
             "DIGITO_CONTA_FORNECEDOR TIPO_CONTA CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {399, "", "07", FAV DOC "CODIGO_BANCO_FORNECEDOR " AG_CC_TRAVADAS "TIPO_CONTA CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {399, "", "34",
     FAV DOC "CODIGO_BANCO_FORNECEDOR " AG_CC_TRAVADAS "TIPO_CONTA CODIGO_COMPENSACAO FINALIDADE_DOC* "
             "CODIGO_PARAMETRO_PAG_INSS"},
    {399, "", "30 31", FAV DOC BOLETO},
    // Unibanco
    {409, "", "01 02 04", FAV DOC CONTA "CODIGO_COMPENSACAO FINALIDADE_DOC"},
    {409, "", "03", FAV DOC CONTA "CODIGO_COMPENSACAO FINALIDADE_DOC?"},
    {409, "", "30 31", FAV DOC BOLETO},
    {409, "", "05",
     FAV CONTRIB "NUMERO_REFERENCIA_TRIBUTO* EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES "
                 "FINALIDADE_DOC"},
    {409, "", "06", FAV CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {409, "", "07",
     FAV CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC TIPO_DOCUMENTO"},
    // Bradesco, older layout
    {237, "PAGFOR", "01", FAV DOC CONTA "TIPO_CONTA TIPO_DOCUMENTO"},
    {237, "PAGFOR", "05", FAV DOC CONTA "TIPO_CONTA HORA_CONSULTA_SALDO"},
    {237, "PAGFOR", "02",
     "VALOR* " FAV DOC "INSTRUCAO CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR HORA_CONSULTA_SALDO"},
    {237, "PAGFOR", "03", FAV DOC CONTA "CAMPO_LIVRE FINALIDADE_DOC TIPO_CONTA"},
    {237, "PAGFOR", "07", "VALOR* " FAV DOC CONTA "CAMPO_LIVRE FINALIDADE_DOC TIPO_CONTA HORA_CONSULTA_SALDO"},
    {237, "PAGFOR", "08", FAV DOC CONTA "CAMPO_LIVRE FINALIDADE_DOC TIPO_CONTA HORA_CONSULTA_SALDO"},
    {237, "PAGFOR", "31", "VALOR* " FAV DOC BOLETO},
    // the DDA page leaves the value as the mode before it did
    {237, "PAGFOR", "30", "VALOR? " FAV DOC CONTA "TIPO_CONTA TIPO_DOCUMENTO CODIGO_RASTREAMENTO"},
    // Citibank
    {745, "", "071 072 083", FAV DOC CONTA},
    {745, "", "073", FAV DOC CONTA "CODIGO_FILIAL"},
    {745, "", "081", FAV DOC BOLETO},
    // Itaú
    {341, "", "01 03 05 06 07 41 43 60", FAV DOC CONTA "FINALIDADE_DOC"},
    {341, "", "02 10", FAV DOC "CODIGO_BANCO_FORNECEDOR " AG_CC_TRAVADAS "FINALIDADE_DOC"},
    {341, "", "13 19 28", FAV DOC BOLETO "FINALIDADE_DOC"},
    {341, "", "30 31", FAV DOC BOLETO "FINALIDADE_DOC " PAGADOR},
    {341, "", "16",
     FAV CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES CODIGO_PARAMETRO_PAG_INSS FINALIDADE_DOC"},
    {341, "", "17", FAV CONTRIB "EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {341, "", "18", FAV CONTRIB "EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {341, "", "22",
     FAV CONTRIB "EXERCICIO NUMERO_PARCELA_NOTIFICACAO INSCRICAO_ESTADUAL CODIGO_DIVIDA_ATIVA VALOR_HONORARIO "
                 "FINALIDADE_DOC"},
    {341, "", "25 27", FAV IPVA "NUMERO_PARCELA_NOTIFICACAO"},
    {341, "", "45", PIX45},
    {341, "", "47", PIX47},
    // Santander
    {33, "", "01",
     FAV DOC "CODIGO_BANCO_FORNECEDOR* CODIGO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FORNECEDOR CONTA_CORRENTE_FORNECEDOR "
             "DIGITO_CONTA_FORNECEDOR FINALIDADE_DOC " OBS},
    {33, "", "05 10 20", FAV DOC CONTA "FINALIDADE_DOC " OBS},
    {33, "", "03", FAV DOC CONTA "TIPO_CONTA CODIGO_COMPENSACAO FINALIDADE_DOC " OBS},
    {33, "", "35", FAV DOC CONTA "FINALIDADE_DOC"},
    {33, "", "11", FAV DOC CODBAR},
    {33, "", "16", CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {33, "", "17", CONTRIB "NUMERO_REFERENCIA_TRIBUTO* EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {33, "", "18", CONTRIB "EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {33, "", "22 23 24",
     CONTRIB "EXERCICIO NUMERO_PARCELA_NOTIFICACAO INSCRICAO_ESTADUAL CODIGO_DIVIDA_ATIVA FINALIDADE_DOC"},
    {33, "", "25 26 27", IPVA "NOVO_RENAVAM"},
    {33, "", "30 31", FAV DOC BOLETO "FINALIDADE_DOC"},
    // Bradesco, CNAB 240
    {237, "CNAB 240", "01 03 04 05 41 43", FAV DOC CONTA "FINALIDADE_DOC"},
    {237, "CNAB 240", "02 10", FAV DOC "CODIGO_BANCO_FORNECEDOR " AG_CC_TRAVADAS "FINALIDADE_DOC"},
    {237, "CNAB 240", "11", FAV DOC CODBAR},
    {237, "CNAB 240", "19 30 31", FAV DOC BOLETO "FINALIDADE_DOC"},
    {237, "CNAB 240", "16",
     FAV_SEM_DOC CONTRIB "NUMERO_REFERENCIA_TRIBUTO EXERCICIO VALOR_OUTRAS_ENTIDADES CODIGO_PARAMETRO_PAG_INSS FINALIDADE_DOC"},
    {237, "CNAB 240", "17", FAV_SEM_DOC CONTRIB "EXERCICIO VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {237, "CNAB 240", "18", FAV_SEM_DOC CONTRIB "EXERCICIO VALOR_RECEITA_BRUTA_ACUMULADA VALOR_OUTRAS_ENTIDADES FINALIDADE_DOC"},
    {237, "CNAB 240", "22",
     FAV_SEM_DOC CONTRIB "EXERCICIO NUMERO_PARCELA_NOTIFICACAO INSCRICAO_ESTADUAL CODIGO_DIVIDA_ATIVA VALOR_HONORARIO "
                 "FINALIDADE_DOC"},
    {237, "CNAB 240", "25 27", FAV_SEM_DOC IPVA "NUMERO_PARCELA_NOTIFICACAO"},
    {237, "CNAB 240", "45", PIX45},
    {237, "CNAB 240", "47", PIX47},
    // no sheet of their own: only the value
    {237, "CNAB 240", "20 21 23 24 26 40 44 50 70 71 72 73 99", ""},
    // Sicoob
    {756, "", "01 05", FAV DOC CC_LOOKUP "INDICATIVO_FORMA_PAGAMENTO CODIGO_COMPENSACAO"},
    {756, "", "03 41 43", FAV DOC CC_LOOKUP "INDICATIVO_FORMA_PAGAMENTO CODIGO_COMPENSACAO*"},
    {756, "", "30 31", FAV DOC BOLETO "FINALIDADE_DOC"},
    {756, "", "11", FAV DOC CODBAR "PAGAMENTO_FGTS"},
    {756, "", "11", FAV DOC CODBAR "PAGAMENTO_FGTS " FGTS, true},
    {756, "", "16", FAV_SEM_DOC TRIB_LOOKUP "NUMERO_REFERENCIA_TRIBUTO CODIGO_PARAMETRO_PAG_INSS"},
    {756, "", "17 18", FAV_SEM_DOC TRIB_LOOKUP},
    // Sofisa
    {637, "", "01 04 05 50 70", FAV DOC CC_LOOKUP "INDICATIVO_FORMA_PAGAMENTO CODIGO_COMPENSACAO"},
    {637, "", "03 41 43 44", FAV DOC CC_LOOKUP "INDICATIVO_FORMA_PAGAMENTO CODIGO_COMPENSACAO*"},
    {637, "", "30 31", FAV DOC BOLETO "FINALIDADE_DOC"},
    {637, "", "11", FAV DOC CODBAR "PAGAMENTO_FGTS"},
    {637, "", "11", FAV DOC CODBAR "PAGAMENTO_FGTS " FGTS, true},
    {637, "", "16", TRIB_LOOKUP "NUMERO_REFERENCIA_TRIBUTO CODIGO_PARAMETRO_PAG_INSS"},
    {637, "", "17 18 22", TRIB_LOOKUP},
    {637, "", "45", FAV DOC PIX45},
    {637, "", "47", FAV DOC PIX47},
    // Banrisul
    {41, "", "01", FAV DOC CC_LOOKUP "CODIGO_COMPENSACAO TIPO_CHAVE* CHAVE_PIX* TIPO_CONTA*"},
    {41, "", "03 05 41 43", FAV DOC CC_LOOKUP "CODIGO_COMPENSACAO* TIPO_CHAVE* CHAVE_PIX* TIPO_CONTA*"},
    // a new row in "10" is reset to TED and the choice locked; a stored one leaves it open
    {41, "", "10", FAV DOC CC_LOOKUP "CODIGO_COMPENSACAO* TIPO_CHAVE* CHAVE_PIX* TIPO_CONTA*", false, Linhas::Novas},
    {41, "", "10", FAV DOC CC_LOOKUP "CODIGO_COMPENSACAO TIPO_CHAVE* CHAVE_PIX* TIPO_CONTA*", false,
     Linhas::Gravadas},
    // the set-up locks the clearing house of "45"; a new row's reset opens the choice again
    {41, "", "45",
     FAV DOC "CODIGO_BANCO_FORNECEDOR? CODIGO_AGENCIA_FORNECEDOR? DIGITO_AGENCIA_FORNECEDOR? CONTA_CORRENTE_FORNECEDOR? "
             "DIGITO_CONTA_FORNECEDOR? FINALIDADE_DOC COMP_TIPO_SERVICO FINALIDADE_TED CODIGO_COMPENSACAO "
             "TIPO_CHAVE CHAVE_PIX TIPO_CONTA",
     false, Linhas::Novas},
    {41, "", "45",
     FAV DOC "CODIGO_BANCO_FORNECEDOR? CODIGO_AGENCIA_FORNECEDOR? DIGITO_AGENCIA_FORNECEDOR? CONTA_CORRENTE_FORNECEDOR? "
             "DIGITO_CONTA_FORNECEDOR? FINALIDADE_DOC COMP_TIPO_SERVICO FINALIDADE_TED CODIGO_COMPENSACAO* "
             "TIPO_CHAVE CHAVE_PIX TIPO_CONTA",
     false, Linhas::Gravadas},
    {41, "", "20 30 31", FAV DOC BOLETO "FINALIDADE_DOC"},
    {41, "", "11", FAV DOC CODBAR "PAGAMENTO_FGTS"},
    {41, "", "11", FAV DOC CODBAR "PAGAMENTO_FGTS " FGTS, true},
    {41, "", "16", TRIB_LOOKUP "NUMERO_REFERENCIA_TRIBUTO CODIGO_PARAMETRO_PAG_INSS"},
    {41, "", "17 18", TRIB_LOOKUP},
    // Safra
    {422, "", "CC DOC TED", FAV DOC CONTA "CODIGO_COMPENSACAO* INDICATIVO_FORMA_PAGAMENTO TIPO_DOCUMENTO"},
    {422, "", "CHQ", FAV DOC CONTA "INDICATIVO_FORMA_PAGAMENTO TIPO_DOCUMENTO"},
    {422, "", "CAB COB", FAV DOC BOLETO "INDICATIVO_FORMA_PAGAMENTO TIPO_DOCUMENTO"},
};

// Qualquer still demands a visible control; it waives just the question of whether the control can
// be edited.
enum class Estado { Editavel, Travado, Qualquer };
struct Esperada {
    QString coluna; // lower case
    Estado estado;
    // Selects the data set the control must be bound to: the instruction row when false, anything
    // but that row when true.
    bool doTitulo;
};

// Turns a line's text into the list that checaFolha goes through. Example:
// "titulo.OBSERVACAO_PAGFOR*" loses its star and becomes Travado, then loses its prefix and sets
// doTitulo, and ends as observacao_pagfor.
std::vector<Esperada> esperadas(const Folha &f) {
    std::vector<Esperada> out;
    QStringList l = S(f.colunas).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The list compares whole entries, so VALOR_HONORARIO or VALOR_OUTRAS_ENTIDADES does not count
    // as naming the value. The marked forms have to be tested too, otherwise a line with "VALOR*"
    // would also get an editable VALOR and contradict itself.
    if (!l.contains(S("VALOR")) && !l.contains(S("VALOR*")) && !l.contains(S("VALOR?"))) l.prepend(S("VALOR"));
    for (QString c : l) {
        Esperada e{{}, Estado::Editavel, false};
        if (c.endsWith(QLatin1Char('*'))) e.estado = Estado::Travado;
        if (c.endsWith(QLatin1Char('?'))) e.estado = Estado::Qualquer;
        // Any state other than Editavel came from a one-character mark at the end, and it must go
        // before the name is compared with a control's column.
        if (e.estado != Estado::Editavel) c.chop(1);
        if (c.startsWith(S("titulo."))) {
            e.doTitulo = true;
            // Seven is the length of "titulo.".
            c = c.mid(7);
        }
        // Lower case is the form of the stored column list and of the two lists above, and
        // checaFolha lowers the control's column in the same way before comparing.
        e.coluna = c.toLower();
        out.push_back(e);
    }
    return out;
}

class JanelaControlesBancos : public test::JanelaInstrucao {
protected:
    // The Bradesco layout the bank register gives, as the window reads it on the bank's exit.
    void leiauteBradesco(const char *leiaute) {
        // Has to run before the bank is typed, because the window picks up the layout at that
        // moment. An empty layout leaves the register as the last call set it, which matters to no
        // bank but 237.
        if (*leiaute)
            tdb.admin(std::string("UPDATE valto_fin.banco SET leiaute_pagfor = '") + leiaute +
                      "' WHERE codigo_banco = 237");
    }
    // The visible control a user would type into for the row's column.
    QWidget *controleEditavel(TF_Titulo_Pagar_Detalhe_Modalidade &w, const QString &coluna) {
        // Several sheets can hold a control for the same column, so the first one that is bound to
        // the instruction row, visible and editable is taken. The answer holds for the present
        // mode only and is looked up again for each entry.
        for (const Vinculado &v : vinculados(&w))
            if (v.dado->link()->dataSet() == &linha() &&
                v.dado->link()->fieldName().compare(coluna, Qt::CaseInsensitive) == 0 && mostrado(v.controle, &w) &&
                editavel(v.controle))
                return v.controle;
        return nullptr;
    }
    // Types or picks a value in the control bound to the column, and leaves it, as the user does.
    bool escreve(TF_Titulo_Pagar_Detalhe_Modalidade &w, const char *coluna, const char *texto) {
        QWidget *x = controleEditavel(w, S(coluna));
        // No editable control in this mode is reported as false rather than as a test failure, so
        // that each caller can word its own message.
        if (!x) return false;
        const QString v = S(texto);
        x->setFocus();
        if (auto *c = dynamic_cast<ui::DBComboBox *>(x)) {
            // The code kept as the item's data is tried first and the visible text second, so the
            // tables can give either. A value the list does not offer ends in false, and nothing
            // is picked.
            int i = c->findData(v);
            if (i < 0) i = c->findText(v);
            if (i < 0) return false;
            c->setCurrentIndex(i);
            // Qt emits activated for a choice made by the user but not for setCurrentIndex, so the
            // signal is sent by hand; without it, code that reacts to the user's pick would not
            // run.
            emit c->activated(i);
        } else if (auto *b = qobject_cast<QCheckBox *>(x)) {
            // A click toggles the box, so it is made just when the state differs from the one
            // wanted; "1" means ticked and any other text unticked. Clicking also sends the
            // signals that a mouse click would.
            if (b->isChecked() != (v == S("1"))) b->click();
        } else if (auto *e = qobject_cast<QLineEdit *>(x)) {
            e->selectAll();
            // Inserting over the selection replaces the old text and goes through the field's
            // validator and length limit, as typing does. setText would bypass the validator.
            e->insert(v);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(x)) {
            m->setPlainText(v);
        } else {
            return false;
        }
        auto *d = dynamic_cast<ui::DataAware *>(x);
        // Runs the control's exit check directly instead of waiting for the focus to move. The
        // cast cannot give null, since vinculados returns data-aware controls only. A false from
        // the guard becomes the result, so a refused value counts as not entered.
        return ui::guard([&] { d->checkExit(x); });
    }
    // Checks the sheet in both directions: first each column of the line must find its control,
    // then each control open to the user must lead to a column that is saved. The first pass alone
    // would miss a stray editable field, the second a missing one.
    void checaFolha(TF_Titulo_Pagar_Detalhe_Modalidade &w, const Folha &f, const QString &modo) {
        const std::string id = std::to_string(f.banco) + " " + f.leiaute + " " + modo.toStdString() +
                               (f.fgts ? " FGTS" : "");
        const std::vector<Vinculado> vs = vinculados(&w);
        for (const Esperada &e : esperadas(f)) {
            // One column may have more than one visible control, so the findings are gathered over
            // all of them before anything is judged.
            bool visto = false, livre = false, travado = false;
            for (const Vinculado &v : vs) {
                db::Query *q = v.dado->link()->dataSet();
                // Passes over controls for another column, on the wrong data set or out of sight.
                // The data set matters because the title and the instruction can have columns of
                // the same name.
                if (v.dado->link()->fieldName().toLower() != e.coluna || (e.doTitulo ? q == &linha() : q != &linha()) ||
                    !mostrado(v.controle, &w))
                    continue;
                visto = true;
                (editavel(v.controle) ? livre : travado) = true;
            }
            EXPECT_TRUE(visto) << id << ": no visible control bound to " << e.coluna.toStdString();
            // With no control found, a second complaint about its state would only repeat the
            // first.
            if (!visto) continue;
            if (e.estado == Estado::Editavel) {
                // One editable control is enough, even if another one shows the same column
                // locked.
                EXPECT_TRUE(livre) << id << ": " << e.coluna.toStdString() << " is shown but cannot be edited";
            }
            if (e.estado == Estado::Travado) {
                // Stricter than the case above: a single editable control breaks the lock, however
                // many others are locked.
                EXPECT_FALSE(livre) << id << ": " << e.coluna.toStdString() << " can be edited in this mode";
            }
        }
        const QStringList gravadas = modalidades::colunasInstrucao();
        for (const Vinculado &v : vs) {
            // Hidden and locked controls cannot take the user's input, so what they are bound to
            // is of no concern in this pass.
            if (!mostrado(v.controle, &w) || !editavel(v.controle)) continue;
            const QString c = v.dado->link()->fieldName().toLower();
            const std::string nome = v.controle->objectName().toStdString();
            EXPECT_FALSE(c.isEmpty()) << id << ": " << nome << " can be edited and is bound to no column";
            if (c.isEmpty()) continue;
            // An edit on another data set would not be part of the instruction's save, even if its
            // column had the name of a stored one.
            EXPECT_EQ(v.dado->link()->dataSet(), &linha()) << id << ": " << nome << " edits " << c.toStdString()
                                                           << " outside the instruction";
            EXPECT_TRUE(gravadas.contains(c) || levadaPorOutra(c))
                << id << ": " << nome << " edits " << c.toStdString() << ", which the save does not store";
        }
    }
};

// Each line of the tables names columns the instruction row has: stored by
// the save, or added by the row's query.
TEST(ColunasDasFolhas, CadaColunaDasFolhasEGravadaOuVemDaConsulta) {
    // Guards the tables themselves and opens no window. A misspelt column fails here under its own
    // name, instead of showing up in the other tests as a control missing from the sheet.
    const QStringList gravadas = modalidades::colunasInstrucao();
    for (const Folha &f : folhas)
        for (const Esperada &e : esperadas(f))
            EXPECT_TRUE(gravadas.contains(e.coluna) || daConsulta(e.coluna)) << f.banco << " " << f.modos << " "
                                                                             << e.coluna.toStdString();
}

TEST_F(JanelaControlesBancos, CadaModoDeCadaBancoMostraOsControlesDaSuaFolha) {
    AceitaDialogos dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    // every mode the bank's list offers is in the tables
    std::map<std::pair<int, std::string>, std::set<QString>> conhecidos;
    // Folds the lines into one set of modes for each pair of bank and layout, so modes spread over
    // many lines, or repeated on two, are compared with the bank's list as a whole.
    for (const Folha &f : folhas)
        for (const QString &m : S(f.modos).split(QLatin1Char(' ')))
            conhecidos[{f.banco, f.leiaute}].insert(m);
    for (const auto &[chave, modos] : conhecidos) {
        leiauteBradesco(chave.second.c_str());
        // The steps are handed over before the window opens, because NovoRegistro runs it modally
        // and returns after it is done. The key and the modes are copied by name, since C++17 does
        // not let a lambda capture structured bindings directly.
        test::whenModal([&, chave = chave, modos = modos](QDialog *) {
            banco(w, chave.first);
            const QComboBox *lista = w.comboDeModos(chave.first, S(chave.second.c_str()));
            ASSERT_NE(lista, nullptr) << chave.first;
            for (int i = 0; i < lista->count(); ++i) {
                const QString m = lista->itemData(i).toString();
                // The list may hold a blank entry for no mode chosen, which needs no line in the
                // tables.
                if (!m.trimmed().isEmpty()) {
                    EXPECT_TRUE(modos.count(m)) << chave.first << " " << chave.second << ": mode " << m.toStdString()
                                                << " of the list is in no table";
                }
            }
            // Cancelling drops the new row, so looking through the modes leaves nothing in the
            // database for the next bank.
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
    // one new row per line: the bank typed, each mode picked, the sheet looked at
    for (const Folha &f : folhas) {
        if (f.linhas == Linhas::Gravadas) continue;
        leiauteBradesco(f.leiaute);
        test::whenModal([&](QDialog *) {
            banco(w, f.banco);
            // The modes of a line are picked one after the other on the same new row. Each sheet
            // must therefore also undo what the mode before it opened, locked or hid.
            for (const QString &m : S(f.modos).split(QLatin1Char(' '))) {
                escolhe(w, f.banco, f.leiaute, m.toUtf8().constData());
                if (f.fgts && escreve(w, "PAGAMENTO_FGTS", "1")) {
                    EXPECT_EQ(valor("PAGAMENTO_FGTS"), S("1")) << f.banco;
                    // The tick does more than show columns: it also sets the contributor type to 2
                    // on the row, although nobody typed it.
                    EXPECT_EQ(valor("TIPO_CONTRIBUINTE"), S("2")) << f.banco;
                } else if (f.fgts) {
                    // Recorded without stopping, so the sheet is still checked and the remaining
                    // modes are still visited.
                    ADD_FAILURE() << f.banco << " " << m.toStdString() << ": no \"Pagamento de FGTS\" to tick";
                }
                checaFolha(w, f, m);
            }
            linha().cancel();
        });
        w.NovoRegistro(linha());
    }
}

// A stored row opened for a change shows the sheet of its mode as a new row
// does: the window lays the tab out from the row when it shows.
TEST_F(JanelaControlesBancos, CadaLinhaGravadaAbreComOsControlesDaSuaFolha) {
    AceitaDialogos dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    // each mode's text as the bank's list shows it, which the row stores
    std::map<std::pair<int, std::string>, std::map<QString, QString>> textos;
    // Runs once for each pair of bank and layout and reads the texts from the live list, so the
    // rows inserted below carry the same description as rows saved through the window.
    for (const Folha &f : folhas)
        if (!textos.count({f.banco, f.leiaute})) {
            leiauteBradesco(f.leiaute);
            test::whenModal([&](QDialog *) {
                banco(w, f.banco);
                const QComboBox *lista = w.comboDeModos(f.banco, S(f.leiaute));
                auto &t = textos[{f.banco, f.leiaute}];
                for (int i = 0; lista && i < lista->count(); ++i) t[lista->itemData(i).toString()] = lista->itemText(i);
                linha().cancel();
            });
            w.NovoRegistro(linha());
        }
    // Keys are raised before use and never start over, so they stay unique across all lines: the
    // first line, with modes 01, 03 and 05, gets 5001, 5002 and 5003.
    int id = 5000;
    for (const Folha &f : folhas) {
        if (f.linhas == Linhas::Novas) continue;
        leiauteBradesco(f.leiaute);
        std::vector<std::pair<int, QString>> linhas;
        for (const QString &m : S(f.modos).split(QLatin1Char(' '))) {
            linhas.push_back({++id, m});
            // The rows go straight into the table, without the window's save, and hold little more
            // than title, value, mode and bank. The sheet has to lay itself out from these alone.
            // Apostrophes in the description are doubled, as an SQL literal requires.
            tdb.admin("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, "
                      "sequencial_titulo_pagar, valor, modalidade_pagamento, descricao_modalidade, "
                      "codigo_banco_modalidade, pagamento_fgts) VALUES (" +
                      std::to_string(id) + ", 1, 1, '" + m.toStdString() + "', '" +
                      textos[{f.banco, f.leiaute}][m].replace(S("'"), S("''")).toStdString() + "', " +
                      std::to_string(f.banco) + ", " + (f.fgts ? "1" : "0") + ")");
        }
        // The query was opened before these rows existed and has to be read again, or locate would
        // not find them.
        instrucoes().abre();
        for (const auto &[chave, m] : linhas) {
            // The window edits the row on which the query stands, so the cursor has to be on the
            // right key before AlteraRegistro. If it is not found the test stops, because the
            // checks after it would look at another row.
            ASSERT_TRUE(linha().locate(S("ID_TITULO_PAGAR_MODALIDADE"), chave));
            test::whenModal([&, m = m](QDialog *) {
                checaFolha(w, f, m);
                // The stored row is only looked at; cancelling ends the change without writing it.
                linha().cancel();
            });
            w.AlteraRegistro(linha());
        }
    }
}

// What the user chose on the sheet is what the stored row carries: the file
// the bank receives is built from these rows.
TEST_F(JanelaControlesBancos, OQueOUsuarioEscolheChegaALinhaGravada) {
    struct Escolha {
        int banco;
        const char *leiaute, *modo;
        bool fgts;
        // The order counts, since leaving one field can affect another; the contributor's type,
        // for instance, is entered before the number it applies to.
        std::vector<std::pair<const char *, const char *>> valores; // typed in this order
    };
    // Each text is compared with the stored column character by character, so it has to be written
    // exactly as the column keeps it, leading zeros included: "018" and not "18". For a list this
    // means the stored code rather than the label.
    const Escolha escolhas[] = {
        {1, "", "03", false, {{"CODIGO_COMPENSACAO", "018"}, {"FINALIDADE_DOC", "30"}}},
        {1, "", "16", false,
         {{"TIPO_CONTRIBUINTE", "1"}, {"ID_CONTRIBUINTE", "12345678000195"},
          {"NOME_CONTRIBUINTE", "FRIGORIFICO SERRA DO BOI"}, {"CODIGO_RECEITA_TRIBUTO", "5952"},
          {"EXERCICIO", "31122026"}}},
        {1, "", "11", true,
         {{"ID_FGTS", "1234567890"}, {"NUMERO_LACRE_CONECT_SOCIAL", "987654"}, {"DIGITO_LACRE_CONECT_SOCIAL", "3"}}},
        {356, "", "03", false, {{"CODIGO_COMPENSACAO", "700"}, {"FINALIDADE_DOC", "10"}}},
        {356, "", "22", false,
         {{"TIPO_CONTRIBUINTE", "1"}, {"ID_CONTRIBUINTE", "12345678000195"},
          {"NOME_CONTRIBUINTE", "FRIGORIFICO SERRA DO BOI"}, {"INSCRICAO_ESTADUAL", "283456789"}}},
        {399, "", "01", false,
         {{"CODIGO_BANCO_FORNECEDOR", "399"}, {"CODIGO_COMPENSACAO", "018"}, {"FINALIDADE_DOC", "36"}}},
        {409, "", "01", false, {{"CODIGO_COMPENSACAO", "7"}, {"FINALIDADE_DOC", "2"}}},
        {409, "", "07", false,
         {{"TIPO_CONTRIBUINTE", "3"}, {"ID_CONTRIBUINTE", "12345678901"}, {"NOME_CONTRIBUINTE", "JOSE DA SILVA"}}},
        {237, "PAGFOR", "03", false, {{"CAMPO_LIVRE", "D"}, {"FINALIDADE_DOC", "12"}, {"TIPO_CONTA", "11"}}},
        {237, "PAGFOR", "02", false, {{"INSTRUCAO", "PAGAR NO CAIXA"}}},
        {237, "CNAB 240", "01", false, {{"FINALIDADE_DOC", "07"}}},
        {237, "CNAB 240", "16", false,
         {{"TIPO_CONTRIBUINTE", "1"}, {"ID_CONTRIBUINTE", "12345678000195"},
          {"NOME_CONTRIBUINTE", "FRIGORIFICO SERRA DO BOI"}}},
        {341, "", "01", false, {{"FINALIDADE_DOC", "30"}}},
        {341, "", "17", false,
         {{"TIPO_CONTRIBUINTE", "3"}, {"ID_CONTRIBUINTE", "12345678901"}, {"NOME_CONTRIBUINTE", "JOSE DA SILVA"}}},
        {33, "", "03", false, {{"TIPO_CONTA", "PP"}, {"CODIGO_COMPENSACAO", "810"}, {"FINALIDADE_DOC", "98"}}},
        {33, "", "25", false,
         {{"TIPO_CONTRIBUINTE", "2"}, {"ID_CONTRIBUINTE", "52998224725"}, {"NOME_CONTRIBUINTE", "JOSE DA SILVA"},
          {"RENAVAM", "12345678901"}, {"NOVO_RENAVAM", "98765432109"}}},
        {756, "", "01", false, {{"CODIGO_COMPENSACAO", "018"}, {"INDICATIVO_FORMA_PAGAMENTO", "02"}}},
        {756, "", "16", false,
         {{"TIPO_CONTRIBUINTE", "1"}, {"ID_CONTRIBUINTE", "52998224725"}, {"NOME_CONTRIBUINTE", "JOSE DA SILVA"},
          {"EXERCICIO", "31122026"}}},
        {409, "", "05", false, {{"EXERCICIO", "20261231"}}},
        {341, "", "22", false, {{"EXERCICIO", "122026"}, {"INSCRICAO_ESTADUAL", "283456789"}}},
        {637, "", "01", false, {{"CODIGO_COMPENSACAO", "018"}, {"INDICATIVO_FORMA_PAGAMENTO", "03"}}},
        {41, "", "01", false, {{"CODIGO_COMPENSACAO", "018"}}},
        {422, "", "TED", false, {{"INDICATIVO_FORMA_PAGAMENTO", "05"}, {"TIPO_DOCUMENTO", "NF"}}},
        {422, "", "CAB", false, {{"INDICATIVO_FORMA_PAGAMENTO", "02"}, {"TIPO_DOCUMENTO", "DUP"}}},
        {745, "", "073", false, {{"CODIGO_FILIAL", "004"}}},
    };
    AceitaDialogos dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    const std::string linhas = "SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1";
    for (const Escolha &e : escolhas) {
        const std::string id = std::to_string(e.banco) + " " + e.leiaute + " " + e.modo;
        // The number of rows before the save is what later tells a new row from an old one.
        const std::string antes = admin(linhas);
        // what was entered, read back from the stored row
        std::vector<std::pair<const char *, const char *>> gravados;
        leiauteBradesco(e.leiaute);
        test::whenModal([&](QDialog *) {
            banco(w, e.banco);
            escolhe(w, e.banco, e.leiaute, e.modo);
            if (e.fgts && escreve(w, "PAGAMENTO_FGTS", "1")) {
                gravados.push_back({"PAGAMENTO_FGTS", "1"});
                // Ticking the box also sets the contributor type, so that value is expected in the
                // stored row although the test does not enter it.
                gravados.push_back({"TIPO_CONTRIBUINTE", "2"});
            } else if (e.fgts) {
                ADD_FAILURE() << id << ": no \"Pagamento de FGTS\" to tick";
            }
            for (const auto &[coluna, texto] : e.valores) {
                const bool feito = escreve(w, coluna, texto);
                EXPECT_TRUE(feito) << id << ": cannot enter " << texto << " in " << coluna;
                // Only what was really entered is looked up later; a value that could not be
                // entered has failed once already and would otherwise fail again on reading.
                if (feito) gravados.push_back({coluna, texto});
            }
            set("VALOR", QVariant::fromValue(Decimal(100)));
            // a beneficiary named on the row carries a valid document
            if (!valor("RAZAO_SOCIAL_FAVORECIDO").isEmpty() || !valor("CNPJ_CPF_FAVORECIDO").isEmpty()) {
                set("TIPO_PESSOA_FAVORECIDO", S("F"));
                set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
            }
            // Drops notices from the earlier steps, so that the text printed on failure comes from
            // the save.
            dialogos.ultimo.clear();
            EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); })) << id << ": " << dialogos.ultimo.toStdString();
            // A save that was refused leaves the row in edit, and it has to be cancelled before
            // the next case starts a new one.
            if (linha().editing()) linha().cancel();
        });
        w.NovoRegistro(linha());
        // With no new row, the query for the latest one would return the row of an earlier case
        // and yield misleading differences, so the case ends here.
        if (admin(linhas) == antes) {
            ADD_FAILURE() << id << ": nothing stored";
            continue;
        }
        // The mode is checked along with the typed values, although it was picked with escolhe and
        // not with escreve.
        gravados.push_back({"MODALIDADE_PAGAMENTO", e.modo});
        // The highest key is the row just stored, as each case saves one row and the count above
        // has shown that it arrived.
        const std::string ultima = " FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"
                                   " ORDER BY id_titulo_pagar_modalidade DESC LIMIT 1";
        EXPECT_EQ(admin("SELECT coalesce(codigo_banco_modalidade::text, '')" + ultima), std::to_string(e.banco)) << id;
        for (const auto &[coluna, texto] : gravados) {
            // A null column reads as empty text, so a lost value appears as a plain difference
            // from what was typed.
            EXPECT_EQ(admin(std::string("SELECT coalesce(") + coluna + "::text, '')" + ultima), texto)
                << id << ": " << coluna;
        }
    }
}

// A save takes what the user chose whatever control still has the focus: the
// mode list left focused after a clearing house was picked keeps the pick.
TEST_F(JanelaControlesBancos, GravarComOFocoNaListaDeModosGuardaACamara) {
    AceitaDialogos dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    const std::string ultima = "SELECT coalesce(codigo_compensacao::text, '') FROM valto_fin.titulo_pagar_modalidade"
                               " WHERE sequencial_titulo_pagar = 1 ORDER BY id_titulo_pagar_modalidade DESC LIMIT 1";
    struct Caso { int banco; const char *modo, *camara; };
    // Neighbouring cases use different clearing houses. From the second case on, a save that
    // stored nothing would leave the row of the case before as the latest, and its 018 or 700
    // would not match.
    for (const Caso &c : {Caso{756, "01", "018"}, Caso{756, "05", "700"}, Caso{637, "01", "018"},
                          Caso{637, "05", "700"}}) {
        const std::string id = std::to_string(c.banco) + " " + c.modo;
        test::whenModal([&](QDialog *) {
            banco(w, c.banco);
            escolhe(w, c.banco, "", c.modo);
            EXPECT_TRUE(escreve(w, "CODIGO_COMPENSACAO", c.camara)) << id;
            QComboBox *modos = w.comboDeModos(c.banco, QString());
            // Moves the focus back to the mode list after the pick. If the save, or the focus
            // change itself, applied the mode again, the clearing house could be reset, and that
            // is what this test watches for.
            modos->setFocus();
            // Asks the window for its own focus child, which is known even when the window is not
            // the active one on the desktop. It makes sure the case really starts from the state
            // it is meant to test.
            EXPECT_EQ(w.focusWidget(), modos) << id;
            set("VALOR", QVariant::fromValue(Decimal(100)));
            set("TIPO_PESSOA_FAVORECIDO", S("F"));
            set("CNPJ_CPF_FAVORECIDO", S("529.982.247-25"));
            dialogos.ultimo.clear();
            EXPECT_TRUE(ui::guard([&] { w.B_GravaClick(); })) << id << ": " << dialogos.ultimo.toStdString();
            if (linha().editing()) linha().cancel();
        });
        w.NovoRegistro(linha());
        // Read from the database rather than from the row in memory, so it shows what was stored
        // and not what the window displayed.
        EXPECT_EQ(admin(ultima), c.camara) << id;
    }
}

// The demo ships Bradesco in its older layout; the copy scripts/run makes
// beside it (valto_cnab240) has the bank register give Bradesco CNAB 240.
TEST_F(JanelaControlesBancos, ODemoMostraOsDoisLeiautesDoBradesco) {
    AceitaDialogos dialogos;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*instrucoesTitulo);
    test::whenModal([&](QDialog *) {
        banco(w, 237);
        // Both tabs are checked each time, because the two layouts exclude each other: showing the
        // right sheet is not enough if the other one stays beside it.
        EXPECT_TRUE(w.abaVisivel(w.TabBradesco));
        EXPECT_FALSE(w.abaVisivel(w.TabBradescoCNAB240));
        linha().cancel();
    });
    w.NovoRegistro(linha());
    // Changed between two openings of the same window object, so the second half also shows that
    // the layout is read anew when the bank is typed and not kept from the first time.
    tdb.variante("bradesco_cnab240");
    test::whenModal([&](QDialog *) {
        banco(w, 237);
        EXPECT_TRUE(w.abaVisivel(w.TabBradescoCNAB240));
        EXPECT_FALSE(w.abaVisivel(w.TabBradesco));
        linha().cancel();
    });
    w.NovoRegistro(linha());
}

} // namespace
