/*
 * Lets the user choose a range of rancher codes and one of three detail levels, then builds a farm
 * report grouped by rancher and previews or prints it. Both buttons go through executa, which
 * refuses a bad range before Relatorio reopens the query and lays out the page. The field tables
 * at the top drive the detail band of the two fuller levels, while the shortest level is a
 * five-column table. Report, query and logo are members, so each run replaces the report built by
 * the one before.
 */
#include "r_propriedade_rural.h"
#include "framework/registro_janelas.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/numedit.h"
#include "framework/pesquisaglobal.h"
#include "framework/preview.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// Label text for code 0, which stands for no particular rancher at that end of the range.
const QString kTodos = QStringLiteral("< Todos >");

// A label and its field side by side in a detail band.
struct Campo {
    // Kept as UTF-8 bytes and turned into a QString with fromUtf8 when the element is built, which
    // the accented letters need.
    const char *rotulo;
    // Column name in the query's result, with its accents and spaces. It has to match the SQL
    // exactly, as in "Distância Terra" beside "Distancia KM".
    const char *campo;
    bool memo = false;   // long texts get the band's whole width and grow
};

// The fields of the second report, then the third's additions.
const Campo kComplementares[] = {
    {"Inscrição Produtor:", "Inscrição Produtor"}, {"Nome:", "Nome_Propriedade"},
    {"Cep:", "CEP"},                               {"Endereço:", "Endereço"},
    {"Nro:", "Número"},                            {"Bairro:", "Bairro"},
    {"Cidade:", "Cidade"},                         {"UF:", "UF"},
    {"Telefone:", "Telefone"},                     {"Distância Asfaltada:", "Distancia Asfalto"},
    {"Distância Terra:", "Distância Terra"},       {"Distância Total:", "Distancia KM"},
    {"Alíquota Desconto:", "ALIQUOTA_FUNRURAL"},   {"Habilitada U.E.:", "HABILITADO_UE"},
    {"NIRF:", "NIRF"},                             {"INCRA:", "INCRA"},
    {"Área:", "AREA_PROPRIEDADE"},                 {"Tipo Estabelecimento:", "TIPO_ESTABELECIMENTO"},
    {"Latitude:", "LATITUDE"},                     {"Longitude:", "LONGITUDE"},
    {"Município Próximo:", "MUNICIPIO_PROXIMO"},   {"Acesso a Propriedade:", "ACESSO_PROPRIEDADE"},
    {"Classificação Produtor:", "CLASSIFICACAO_PRODUTOR"}, {"Cad Ambiental Rural:", "NUMERO_CAR"},
    {"N. Título Propriedade:", "NUMERO_TITULO"},   {"Roteiro:", "Roteiro", true},
    {"Observação:", "Observação", true}};
// Appended after kComplementares for the fullest level. Because montaCampos puts long texts last,
// Roteiro and Observação then print below these short fields, followed by PASTAGEM and
// TIPOS_AGUADA.
const Campo kTodas[] = {
    {"Curral de Apartação:", "CURRAL_APARTACAO"},  {"Embarcadouro:", "EMBARCADOURO"},
    {"Conchos p/ Suplementação:", "CONCHOS"},      {"Depósito para Insumos:", "INSUMOS"},
    {"Silos:", "SILOS"},                           {"Máquinas e Equipamentos:", "MAQUINAS_EQUIPAMENTO"},
    {"Depósito de Dejetos:", "DEJETOS"},           {"Suinocultura:", "SUINOCULTURA"},
    {"Brete de Contentação:", "BRETE_CONTENTACAO"}, {"Instalação para Confinamento:", "INSTALACAO_CONFINAMENTO"},
    {"Balança:", "BALANCA"},                       {"Farmácia Veterinária:", "FARMACIA_VETERINARIA"},
    {"Fábrica de Ração:", "FABRICA_RACAO"},        {"Escritório:", "ESCRITORIO"},
    {"Coletores de Lixo:", "COLETORES_LIXO"},      {"Avicultura:", "AVICULTURA"},
    {"Cria:", "PECUARIA_CRIA"},                    {"Recria:", "PECUARIA_RECRIA"},
    {"Engorda:", "PECUARIA_ENGORDA"},              {"Leite:", "PECUARIA_LEITE"},
    {"Criação e Alimentação:", "CRIACAO_ALIMENTACAO"}, {"Tipos de Roçada:", "TIPOS_ROCADA"},
    {"Destino Animais Mortos:", "DESTINO_ANIMAL_MORTO"}, {"Pastagem:", "PASTAGEM", true},
    {"Tipos de Aguada:", "TIPOS_AGUADA", true}};

constexpr double kLinha = 4.5;   // mm per line of the detail bands

// Returns the element by value, so a caller can restyle it before adding it: the group header asks
// for size 9 over the 8 set here.
report::Element rotulo(const QRectF &mm, const QString &texto, bool negrito = false) {
    report::Element e = report::text(mm, texto);
    e.size(8).setBold(negrito);
    return e;
}

report::Element campo(const QRectF &mm, const QString &nome) {
    report::Element e = report::field(mm, nome);
    e.size(8);
    return e;
}

// Label-and-value pairs in two columns; long texts below them, full width.
void montaCampos(report::Band &b, const std::vector<Campo> &campos, double largura) {
    // Each short field takes half the width. With 190 mm, a half is 95: the label covers 0 to 44,
    // the value 45 to 94, and the second column starts at 95.
    const double meia = largura / 2;
    // Counts short fields only, so a long text in the middle of the list leaves no hole in the two
    // columns.
    int i = 0;
    double y = 1;
    // Points into campos instead of copying; valid because the list is not changed during the
    // call.
    std::vector<const Campo *> longos;
    for (const Campo &c : campos) {
        if (c.memo) {
            longos.push_back(&c);
            continue;
        }
        // An even count goes to the left column and an odd one to the right: field 0 at x = 0,
        // field 1 at x = meia.
        const double x = (i % 2) * meia;
        b.add(rotulo(QRectF(x, y, 44, kLinha), QString::fromUtf8(c.rotulo), true));
        b.add(campo(QRectF(x + 45, y, meia - 46, kLinha), QString::fromUtf8(c.campo)));
        // The line advances only after the right-hand cell. After the first field i is 1 and y
        // stays; after the second i is 2 and y moves down by 4.5.
        if (++i % 2 == 0) y += kLinha;
    }
    // An odd number of short fields leaves the last line half filled, and y has not passed it yet.
    // The 25 short fields of kComplementares fill 12 lines and half of a 13th; without this step
    // the first long text would print over the 25th.
    if (i % 2) y += kLinha;
    for (const Campo *c : longos) {
        b.add(rotulo(QRectF(0, y, 44, kLinha), QString::fromUtf8(c->rotulo), true));
        // One line is only the starting height, as the memo grows with its text.
        report::Element m = report::memo(QRectF(45, y, largura - 45, kLinha), QString::fromUtf8(c->campo));
        m.size(8);
        b.add(m);
        y += kLinha;
    }
    b.add(report::hline(0, largura, y + 1));
    // The height follows from the fields placed. For kComplementares, 1 mm plus 13 lines of 4.5
    // gives 59.5, two long texts bring y to 68.5, the rule is drawn at 69.5 and the band ends at
    // 70.5.
    b.height = y + 2;
}

} // namespace

TF_RPropriedadeRural::TF_RPropriedadeRural(QWidget *parent) : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RPropriedadeRural"));
    setWindowTitle(QStringLiteral("Relação de Propriedades Rurais"));

    auto *corpo = new QWidget(this);
    layout()->addWidget(corpo);
    auto *f = new QFormLayout(corpo);
    // Builds one code row and stores its three widgets through the reference parameters, so the
    // same code fills the members of both the initial and the final rancher.
    auto linhaPecuarista = [&](const QString &nome, TNumEdit *&edit, QToolButton *&botao, QLabel *&rotulo) {
        edit = new TNumEdit(corpo);
        edit->setObjectName(nome);
        edit->setDecimals(0);
        edit->setShowSeparator(true);
        edit->setAlignment(Qt::AlignRight);
        botao = new QToolButton(corpo);
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(QStringLiteral("Pesquisa Pecuaristas"));
        rotulo = new QLabel(kTodos, corpo);
        auto *h = new QHBoxLayout;
        h->addWidget(edit);
        h->addWidget(botao);
        h->addWidget(rotulo, 1);
        // The handlers outlive this call, so they capture the widget pointer by value and not the
        // reference parameter.
        TNumEdit *e = edit;
        connect(botao, &QToolButton::clicked, this, guarded([this, e](bool) { pesquisaPecuarista(e); }));
        // The widget context makes F3 act only while this edit has the focus. Both rows use the
        // same key, and a window-wide shortcut would be ambiguous.
        auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), edit, nullptr, nullptr, Qt::WidgetShortcut);
        connect(f3, &QShortcut::activated, this, guarded([this, e] { pesquisaPecuarista(e); }));
        // Typing a code and leaving the edit looks up the name the same way as a search does.
        connect(edit, &QLineEdit::editingFinished, this, guarded([this, e] { saiPecuarista(e); }));
        return h;
    };
    f->addRow(QStringLiteral("Pecuarista Inicial"),
              linhaPecuarista(QStringLiteral("edtPecuaristaInicial"), edtPecuaristaInicial, btnPecuaristaInicial,
                              lblPecuaristaInicial));
    f->addRow(QStringLiteral("Pecuarista Final"),
              linhaPecuarista(QStringLiteral("edtPecuaristaFinal"), edtPecuaristaFinal, btnPecuaristaFinal,
                              lblPecuaristaFinal));
    auto *rgImprimir = new QGroupBox(QStringLiteral("Imprimir"), corpo);
    rgImprimir->setObjectName(QStringLiteral("rgImprimir"));
    auto *v = new QVBoxLayout(rgImprimir);
    rbDadosGerais = new QRadioButton(QStringLiteral("Dados Gerais"), rgImprimir);
    rbComplementares = new QRadioButton(QStringLiteral("Dados Gerais e Complementares"), rgImprimir);
    rbTodas = new QRadioButton(QStringLiteral("Todas as Informações"), rgImprimir);
    for (QRadioButton *b : {rbDadosGerais, rbComplementares, rbTodas}) v->addWidget(b);
    rbDadosGerais->setChecked(true);
    f->addRow(rgImprimir);

    q_PropriedadeRural = new db::Query(&sessionDatabase(), this);
    q_PropriedadeRural->setObjectName(QStringLiteral("q_PropriedadeRural"));
    q_PropriedadeRural->setSql(propriedades::relatorioPropriedadesSql());

    // The page layout is handed over before print() starts, so that paper and orientation are
    // those the document was laid out for. Callers may replace the function to send the pages
    // elsewhere.
    imprimeDocumento = [](const report::Document &d) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(d.pageLayout());
        d.print(printer);
    };
    resize(560, 260);
}

TF_RPropriedadeRural::~TF_RPropriedadeRural() = default;

// Falls back to the shortest level when neither of the fuller buttons is checked.
propriedades::NivelRelatorio TF_RPropriedadeRural::nivel() const {
    if (rbTodas->isChecked()) return propriedades::NivelRelatorio::Todas;
    if (rbComplementares->isChecked()) return propriedades::NivelRelatorio::Complementares;
    return propriedades::NivelRelatorio::DadosGerais;
}

// Any edit other than the initial one is taken as the final one, so a third code edit would need a
// case of its own here.
QLabel *TF_RPropriedadeRural::rotuloDe(TNumEdit *edit) const {
    return edit == edtPecuaristaInicial ? lblPecuaristaInicial : lblPecuaristaFinal;
}

void TF_RPropriedadeRural::pesquisaPecuarista(TNumEdit *edit) {
    edit->setFocus();
    TF_PesquisaGlobal5 pesquisa(this);
    const QVariant codigo = pesquisa.Open(
        QStringLiteral("SELECT * FROM (SELECT 0 AS \"Entidade\", '< Todos >' AS \"Nome\" UNION ALL\n"
                       "SELECT E.CODIGO_ENTIDADE, E.NOME FROM VALTO_VEN.ENTIDADE E\n"
                       "JOIN VALTO_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE) X"),
        1, 2, 3, pgWordSearch);
    // A null result means nothing was chosen: the edit and its label keep what they had.
    if (db::isNullValue(codigo)) return;
    edit->setValue(Decimal::fromDouble(db::variantToDouble(codigo)));
    // The value was set by code, not typed, so the name lookup is called directly instead of
    // waiting for the edit to be left.
    saiPecuarista(edit);
}

void TF_RPropriedadeRural::saiPecuarista(TNumEdit *edit) {
    // The code is used as a whole number; 0, also what the search's first row gives, skips the
    // lookup.
    const qlonglong codigo = qlonglong(edit->valueAsDouble());
    QLabel *rotulo = rotuloDe(edit);
    if (codigo == 0) {
        rotulo->setText(kTodos);
        return;
    }
    try {
        rotulo->setText(db::variantToString(RetornaCampo(QStringLiteral("VALTO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                                         QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo)));
    } catch (const std::exception &) {
        // When the lookup throws, the user is warned and put back in the edit, and Abort stops
        // whatever was to follow.
        warning(QStringLiteral("Pecuarista não encontrado."), QStringLiteral("Registro não encontrado."));
        edit->setFocus();
        throw valto::Abort();
    }
}

report::Report &TF_RPropriedadeRural::Relatorio() {
    db::Query &q = *q_PropriedadeRural;
    // The query is closed before the two codes are bound, and reopened so that the report reads
    // the range now in the edits.
    q.close();
    q.paramByName(QStringLiteral("PECUARISTA_INICIAL")).setValue(qlonglong(edtPecuaristaInicial->valueAsDouble()));
    q.paramByName(QStringLiteral("PECUARISTA_FINAL")).setValue(qlonglong(edtPecuaristaFinal->valueAsDouble()));
    q.open();

    // The level picks the title, the body and the logo flag. As int(n) indexes the three entries
    // of logoCarregado_, the levels must number 0 to 2.
    const propriedades::NivelRelatorio n = nivel();
    // the logo is read once per report, the first time it is printed; a failure leaves it out
    bool &logoLido = logoCarregado_[int(n)];
    if (!logoLido) {
        // Set before the attempt, so a failed load is not repeated at this level. The picture
        // itself is shared: a load that fails at one level leaves in place what another level has
        // already read.
        logoLido = true;
        try {
            if (auto l = LogotipoEmpresa()) logo_ = *l;
        } catch (const std::exception &) {
        }
    }
    // Destroys the report of the previous run, so a reference returned earlier by this method must
    // no longer be used.
    relatorio_ = std::make_unique<report::Report>();
    report::Report &r = *relatorio_;
    r.title = propriedades::tituloRelatorio(n);
    // The report only points to the member query, which therefore has to stay open while the pages
    // are laid out.
    r.data = &q;
    const double largura = r.printableWidthMm();

    r.pageHeader.height = 24;
    if (!logo_.isNull()) r.pageHeader.add(report::image(QRectF(0, 0, 35, 14), logo_));
    // Title and range start at 40 mm to clear the logo, which takes the first 35.
    r.pageHeader.add(report::text(QRectF(40, 1, largura - 40, 7), r.title).size(12).setBold().right());
    r.pageHeader.add(report::field(QRectF(40, 9, largura - 40, 5), QStringLiteral("INTERVALO_PECUARISTA")).size(9).right());
    r.pageHeader.add(report::hline(0, largura, 16));
    if (n == propriedades::NivelRelatorio::DadosGerais) {
        // Pairs of left edge and width in mm, with a gap of 1 between columns: the name covers 36
        // to 114 and the city starts at 115. The last column takes what is left from 172 to the
        // edge.
        const std::pair<double, double> cols[] = {{0, 35}, {36, 78}, {115, 45}, {161, 10}, {172, largura - 172}};
        const char *titulos[] = {"Inscrição Produto", "Nome", "Cidade", "UF", "Distância KM"};
        const char *campos[] = {"Inscrição Produtor", "Nome_Propriedade", "Cidade", "UF", "Distancia KM"};
        for (int i = 0; i < 5; ++i) {
            // Heading and value share the same x and width, but the heading goes into the page
            // header and the value into the detail band, so they line up on the page.
            report::Element t = rotulo(QRectF(cols[i].first, 17.5, cols[i].second, 5), QString::fromUtf8(titulos[i]), true);
            report::Element c = campo(QRectF(cols[i].first, 0.3, cols[i].second, 4), QString::fromUtf8(campos[i]));
            if (i == 4) {
                t.right();
                c.number(2).right();
            }
            r.pageHeader.add(t);
            r.detail.add(c);
        }
        r.detail.height = 4.6;
    } else {
        std::vector<Campo> campos(std::begin(kComplementares), std::end(kComplementares));
        if (n == propriedades::NivelRelatorio::Todas) campos.insert(campos.end(), std::begin(kTodas), std::end(kTodas));
        montaCampos(r.detail, campos, largura);
        // The fuller levels have no column headings, so the header can end just below the rule at
        // 16 mm. The table needs the 24 set above, as its headings reach down to 22.5.
        r.pageHeader.height = 18;
    }

    report::Group g;
    g.field = QStringLiteral("PECUARISTA");
    g.header.height = 7;
    g.header.add(rotulo(QRectF(0, 1.5, 22, 5), QStringLiteral("Pecuarista"), true).size(9));
    g.header.add(report::field(QRectF(23, 1.5, largura - 23, 5), QStringLiteral("PECUARISTA")).size(9).setBold());
    r.groups.push_back(std::move(g));

    const QString usuario = UsuarioBanco();
    r.pageFooter.height = 7;
    r.pageFooter.add(report::hline(0, largura, 0.5));
    r.pageFooter.add(rotulo(QRectF(0, 1.5, 50, 4.5), QStringLiteral("Valto")));
    r.pageFooter.add(rotulo(QRectF(52, 1.5, 14, 4.5), QStringLiteral("Usuário:")));
    r.pageFooter.add(rotulo(QRectF(66, 1.5, 40, 4.5), usuario));
    r.pageFooter.add(rotulo(QRectF(108, 1.5, 15, 4.5), QStringLiteral("Emissão:")));
    // The braces are placeholders put in as plain text, here for date and time and below for the
    // page number; they are not replaced in this method.
    r.pageFooter.add(rotulo(QRectF(123, 1.5, 35, 4.5), QStringLiteral("{date} {time}")));
    r.pageFooter.add(rotulo(QRectF(largura - 30, 1.5, 15, 4.5), QStringLiteral("Página:")));
    r.pageFooter.add(rotulo(QRectF(largura - 15, 1.5, 15, 4.5), QStringLiteral("{page}")).right());
    // The window keeps ownership; the reference holds until the next call or until the window is
    // destroyed.
    return r;
}

void TF_RPropriedadeRural::executa(bool visualiza) {
    // The check returns the text of the refusal, empty when the range is accepted. It runs before
    // Relatorio, so a refused range never opens the query.
    const QString recusa = propriedades::recusaIntervalo(qlonglong(edtPecuaristaInicial->valueAsDouble()),
                                                         qlonglong(edtPecuaristaFinal->valueAsDouble()));
    if (!recusa.isEmpty()) {
        warning(recusa, QStringLiteral("Intervalo inválido."));
        throw valto::Abort();
    }
    report::Report &r = Relatorio();
    if (visualiza) {
        TF_Preview viewer(this);
        viewer.Execute(r);
    } else {
        imprimeDocumento(r.layout());
    }
}

void TF_RPropriedadeRural::B_VisualizaClick() { executa(true); }
void TF_RPropriedadeRural::B_ImprimeClick() { executa(false); }

VALTO_REGISTRA_JANELA(TF_RPropriedadeRural);

} // namespace valto::ui
