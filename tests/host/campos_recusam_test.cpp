// No field of the module stores a value it cannot hold or mean: every
// registered window is opened on the demo data, and into each editable field,
// each editable grid cell and each plain edit that feeds a stored value a
// table of wrong values is typed (a negative amount, a percentage over 100, a
// number wider than its column, a number or date not in the Brazilian form, a
// mask half typed, a pasted line break) and the field left. A wrong value must
// be refused, or reach the field harmless; a message must be Portuguese and
// name the field by what the user reads, never by its column. Each editor is
// then saved with what it held, and the database read afterwards.
#include "framework/core/regranumero.h"
#include "framework/datasetmodel.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Every message shown is kept; a question is answered no.
class Mensagens : public ui::DialogResponder {
public:
    Mensagens() { ui::setResponder(this); }
    ~Mensagens() override { ui::setResponder(nullptr); }
    int message(const ui::MessageRequest &req) override {
        textos << req.text;
        if (req.buttons & ui::No) return ui::No;
        if (req.buttons & ui::Cancel) return ui::Cancel;
        return ui::Ok;
    }
    std::optional<QString> input(const ui::InputRequest &req) override {
        textos << req.prompt;
        return std::nullopt;
    }
    QStringList textos;
};

// Fields whose meaning takes a sign, by window title and caption.
const QSet<QString> kComSinal = {};

// The plain edits that feed a stored value, with a wrong value and the button
// that uses it: the refusal must name the field.
struct EditSolto {
    const char *janela, *edit, *texto, *botao, *campo;
};
const EditSolto kEditsSoltos[] = {
    {"TF_GerarParcelasContasPagar", "Edit2", "-30", "B_OK", "Projeção Dias"},
    {"TF_GerarParcelasContasPagar", "Edit2", "2,5", "B_OK", "Projeção Dias"},
    {"TF_GeraPesagemCarcaca", "NumEdit1", "-5", "B_Sair", "Quantidade Cabeças"},
    {"TF_GeraPesagemCarcaca", "NumEdit2", "-300", "B_Sair", "Média"},
};

bool numerico(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::Decimal || t == db::FieldType::Float;
}

bool percentual(const QString &coluna, const QString &rotulo) {
    static const QRegularExpression nome(QStringLiteral("(^|_)(perc|porc|aliq)"));
    static const QRegularExpression texto(QStringLiteral("percent|porcent|alíquota|aliquota"),
                                          QRegularExpression::CaseInsensitiveOption);
    return rotulo.contains(u'%') || texto.match(rotulo).hasMatch() || nome.match(coluna.toLower()).hasMatch();
}

// Wider than numeric(p,s) with fewer than 14 whole digits, or than an integer column
bool cabe(const db::FieldDef &d, const QString &texto) {
    const auto v = Decimal::parseBr(texto);
    if (!v) return false;
    if (d.oid == 23 && v->abs() > Decimal(2147483647LL)) return false;
    if (d.oid == 21 && v->abs() > Decimal(32767)) return false;
    if (d.precision > 0 && d.scale >= 0 && d.precision - d.scale < 15) {
        Decimal limite = 1;
        for (int i = 0; i < d.precision - d.scale; ++i) limite = limite * Decimal(10);
        if (v->abs() >= limite) return false;
    }
    return true;
}

// What the database holds that no field should have stored, counted per
// column: negatives, numbers wider than any amount, percentages over 100, line
// breaks, a half-typed mask. The walk must not raise any count.
QMap<QString, qlonglong> suspeitos(db::Database &database) {
    const db::Result colunas = database.exec(QStringLiteral(
        "SELECT c.table_schema, c.table_name, c.column_name, c.data_type FROM information_schema.columns c"
        " JOIN information_schema.tables t USING (table_schema, table_name)"
        " WHERE t.table_type = 'BASE TABLE' AND c.table_schema LIKE 'valto%'"
        // what the application login may read (the audit log it only adds to)
        " AND has_column_privilege(format('%I.%I', c.table_schema, c.table_name), c.column_name, 'SELECT')"
        " AND c.data_type IN ('numeric', 'integer', 'smallint', 'bigint', 'double precision', 'real',"
        " 'character varying', 'character', 'text')"));
    auto ident = [](const QString &n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    QStringList partes;
    for (int r = 0; r < colunas.rowCount(); ++r) {
        const QString schema = colunas.value(r, 0).toString(), tabela = colunas.value(r, 1).toString(),
                      coluna = colunas.value(r, 2).toString(), tipo = colunas.value(r, 3).toString();
        const QString nome = schema + u'.' + tabela + u'.' + coluna;
        const QString de = ident(schema) + u'.' + ident(tabela), c = ident(coluna);
        auto parte = [&](const QString &caso, const QString &condicao) {
            partes << QStringLiteral("SELECT '%1' AS k, count(*) AS n FROM %2 WHERE %3")
                          .arg(QString(nome + u':' + caso).replace(u'\'', QStringLiteral("''")), de, condicao);
        };
        if (tipo.startsWith(QLatin1String("char")) || tipo == QLatin1String("text")) {
            parte(QStringLiteral("quebra de linha"), c + QStringLiteral(" ~ '[\\r\\n]'"));
            parte(QStringLiteral("máscara incompleta"), c + QStringLiteral(" ~ '^123[^0-9]*$'"));
        } else {
            parte(QStringLiteral("negativo"), c + QStringLiteral(" < 0"));
            parte(QStringLiteral("número largo"), QStringLiteral("abs(%1) >= 99999999999").arg(c));
            if (percentual(coluna, QString())) parte(QStringLiteral("acima de 100"), c + QStringLiteral(" > 100"));
        }
    }
    QMap<QString, qlonglong> contagem;
    for (qsizetype i = 0; i < partes.size(); i += 400) {
        const db::Result r = database.exec(partes.mid(i, 400).join(QStringLiteral(" UNION ALL ")));
        for (int l = 0; l < r.rowCount(); ++l) contagem[r.value(l, 0).toString()] = r.value(l, 1).toLongLong();
    }
    return contagem;
}

struct Caso {
    QString texto;
    bool cola = false;   // pasted rather than typed
};

class Verificador {
public:
    QStringList verifica(QWidget *janela) {
        QStringList achados;
        // a window with nothing to type into (a report's holder) has nothing to check
        if (janela->findChildren<QLineEdit *>().isEmpty() && janela->findChildren<ui::DbGrid *>().isEmpty()) return {};
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
        if (!QTest::qWaitForWindowActive(janela)) return {janela->windowTitle() + QStringLiteral(": não ficou ativa")};
        // a search or question window a field opens is closed, and told
        const QList<QDialog *> antes = test::visibleModalDialogs();
        QTimer fecha;
        fecha.setInterval(20);
        QObject::connect(&fecha, &QTimer::timeout, [&] {
            for (QDialog *d : test::visibleModalDialogs())
                if (!antes.contains(d)) {
                    achados << janela->windowTitle() + QStringLiteral(": abriu a janela \"%1\"").arg(d->windowTitle());
                    d->hide();
                }
        });
        fecha.start();
        for (ui::DBEdit *e : janela->findChildren<ui::DBEdit *>()) {
            const db::Field f = e->link()->field();
            if (!f.isValid() || e->isReadOnly() || f.def().readOnly || f.def().calculated) continue;
            ui::focusControl(e);
            if (!e->hasFocus() || !e->isEnabled()) continue;
            try {
                achados << campo(janela, e);
            } catch (const std::exception &x) {
                achados << janela->windowTitle() + QStringLiteral(" / %1: exceção: %2").arg(e->objectName(), QString::fromUtf8(x.what()));
            } catch (...) {
                achados << janela->windowTitle() + QStringLiteral(" / %1: exceção").arg(e->objectName());
            }
        }
        try {
            achados << grades(janela);
            achados << editsSoltos(janela);
        } catch (const std::exception &x) {
            achados << janela->windowTitle() + QStringLiteral(": exceção: ") + QString::fromUtf8(x.what());
        }
        fecha.stop();
        achados << grava(janela);
        // the order's item dialog, on its first item
        if (auto *ordem = qobject_cast<ordens::TF_OrdemCompraDetalhe *>(janela);
            ordem && ordem->Itens && ordem->Itens->SpeedButton11->isEnabled() && ordem->DBGridItens->dataset() &&
            !ordem->DBGridItens->dataset()->isEmpty()) {
            // the header's values were put back; its edit is left unsaved
            if (ordem->MainTable && ordem->MainTable->editing()) ordem->MainTable->cancel();
            bool abriu = false;
            QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
                abriu = true;
                achados << verifica(d);
            });
            ordem->Itens->SpeedButton11->click();
            if (!abriu) {
                delete espera.data();
                achados << janela->windowTitle() + QStringLiteral(": o item não abriu");
            }
        }
        return achados;
    }

private:
    // Into the first row of every editable grid, each editable number column.
    QStringList grades(QWidget *janela) {
        QStringList achados;
        for (ui::DbGrid *g : janela->findChildren<ui::DbGrid *>()) {
            auto *m = qobject_cast<ui::DatasetModel *>(g->model());
            if (g->readOnly() || !m || !m->query()) continue;
            // a tab's grid reads its rows when its page is shown
            ui::focusControl(g);
            QApplication::processEvents();
            if (!m->query()->active() || m->query()->isEmpty()) continue;
            db::Query *q = m->query();
            for (int c = 0; c < m->columnCount(); ++c) {
                const int campo = m->fieldOfColumn(c);
                if (campo < 0) continue;
                const db::FieldDef def = q->fieldDef(campo);
                if (!numerico(def.type) || def.readOnly || def.calculated || g->isColumnHidden(c)) continue;
                const QModelIndex celula = m->index(0, c);
                if (!(m->flags(celula) & Qt::ItemIsEditable)) continue;
                const QString rotulo = m->headerData(c, Qt::Horizontal).toString();
                const QString onde = QStringLiteral("%1 / grade \"%2\" (%3)").arg(janela->windowTitle(), rotulo, def.name);
                std::vector<QString> casos = {S("-3"), S("99999999999999"), S("abc")};
                if (percentual(def.name, rotulo) || def.meaning == db::FieldMeaning::Percentage) casos.push_back(S("150"));
                for (const QString &t : casos) {
                    ui::focusControl(g);
                    g->setCurrentIndex(celula);
                    const QVariant original = q->fieldByName(def.name).value();
                    msgs.textos.clear();
                    g->edit(celula);
                    auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                    if (!ed || !g->isAncestorOf(ed)) break;
                    ed->selectAll();
                    QTest::keyClick(ed, Qt::Key_Delete);
                    QTest::keyClicks(ed, t);
                    QTest::keyClick(ed, Qt::Key_Tab);
                    QApplication::processEvents();
                    if (auto *aberto = qobject_cast<QLineEdit *>(QApplication::focusWidget()); aberto && g->isAncestorOf(aberto))
                        QTest::keyClick(aberto, Qt::Key_Escape);
                    QApplication::processEvents();
                    g->setCurrentIndex(celula);
                    const QVariant guardado = q->fieldByName(def.name).value();
                    for (const QString &msg : msgs.textos)
                        if (ingles.match(msg).hasMatch()) achados << onde + QStringLiteral(": mensagem em inglês: ") + msg;
                    if (guardado != original && !(guardado.isNull() && original.isNull())) {
                        QString erro;
                        if (t == S("abc")) erro = S("texto que não é número aceito");
                        else if (t == S("-3") && !def.negativeAllowed) erro = S("valor negativo aceito");
                        else if (t == S("150")) erro = S("percentual acima de 100 aceito");
                        else if (!cabe(def, t)) erro = S("valor maior que a coluna aceito");
                        if (!erro.isEmpty()) achados << onde + QStringLiteral(": ") + erro + QStringLiteral(" (\"%1\")").arg(t);
                        q->fieldByName(def.name).setValue(original);
                    }
                }
            }
        }
        return achados;
    }

    // The plain edits of the table above that this window has.
    QStringList editsSoltos(QWidget *janela) {
        QStringList achados;
        const QStringList classes = ui::classesDaJanela(janela);
        for (const EditSolto &s : kEditsSoltos) {
            if (!classes.contains(QString::fromLatin1(s.janela))) continue;
            auto *e = janela->findChild<QLineEdit *>(QString::fromLatin1(s.edit));
            auto *b = janela->findChild<QAbstractButton *>(QString::fromLatin1(s.botao));
            const QString onde = QStringLiteral("%1 / \"%2\"").arg(janela->windowTitle(), S(s.campo));
            if (!e || !b) {
                achados << onde + S(": campo ou botão não achado");
                continue;
            }
            const QString antes = e->text();
            if (!e->isVisible()) {
                // shown only under its rule: the window's own choice of it
                for (QAbstractButton *r : janela->findChildren<QAbstractButton *>())
                    if (r->text().contains(S(s.campo))) r->click();
            }
            msgs.textos.clear();
            ui::focusControl(e);
            e->selectAll();
            QTest::keyClicks(e, S(s.texto));
            b->click();
            const bool nomeia = std::any_of(msgs.textos.cbegin(), msgs.textos.cend(),
                                            [&](const QString &m) { return m.contains(u'"' + S(s.campo) + u'"'); });
            if (!nomeia) achados << onde + QStringLiteral(": valor errado não recusado pelo campo (\"%1\"): %2").arg(S(s.texto), msgs.textos.join(u'|'));
            else if (!e->hasFocus()) achados << onde + S(": o campo recusado não ficou com o foco");
            e->setText(antes);
        }
        return achados;
    }

    // An editor saved with what it held: its own values pass the rules.
    QStringList grava(QWidget *janela) {
        auto *d = dynamic_cast<ui::TF_DetailGrid5 *>(janela);
        if (!d || !d->MainTable || !d->MainTable->editing() || !d->B_Grava->isVisible() || !d->B_Grava->isEnabled() ||
            !janela->isVisible())
            return {};
        msgs.textos.clear();
        // a window the save leads to (the cheque layout after a bank) is closed
        const QList<QDialog *> antes = test::visibleModalDialogs();
        QTimer fecha;
        fecha.setInterval(20);
        QObject::connect(&fecha, &QTimer::timeout, [&] {
            for (QDialog *m : test::visibleModalDialogs())
                if (!antes.contains(m)) m->hide();
        });
        fecha.start();
        d->B_Grava->click();
        fecha.stop();
        QStringList achados;
        static const QRegularExpression regra(QStringLiteral("O campo \"[^\"]+\" (aceita|não aceita)"));
        for (const QString &m : msgs.textos)
            if (regra.match(m).hasMatch()) achados << janela->windowTitle() + QStringLiteral(": o valor guardado foi recusado ao gravar: ") + m;
        return achados;
    }

    QStringList campo(QWidget *janela, ui::DBEdit *e) {
        QStringList achados;
        const db::FieldDef def = e->link()->field().def();
        const QString coluna = def.name, rotulo = e->caption(e);
        const QString onde = QStringLiteral("%1 / \"%2\" (%3)").arg(janela->windowTitle(), rotulo, coluna);
        std::vector<Caso> casos;
        if (!e->inputMask().isEmpty()) {
            casos = {{S("123")}};
        } else if (numerico(def.type)) {
            casos = {{S("-3")}, {S("99999999999999")}, {S("1.5")}, {S("abc")}};
            if (percentual(coluna, rotulo) || def.meaning == db::FieldMeaning::Percentage) casos.push_back({S("150")});
        } else if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
            casos = {{S("31/02/2026")}, {S("abc")}};
        } else if (def.type == db::FieldType::String || def.type == db::FieldType::Unknown) {
            casos = {{S("PECUARIA\nNOVA"), true}};
        }
        for (const Caso &c : casos) {
            if (!e->link()->field().isValid()) break;
            const QVariant original = e->link()->field().value();
            msgs.textos.clear();
            ui::focusControl(e);
            if (!e->hasFocus()) break;
            e->selectAll();
            if (c.cola) {
                QApplication::clipboard()->setText(c.texto);
                QTest::keySequence(e, QKeySequence::Paste);
            } else {
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, c.texto);
            }
            QTest::keyClick(e, Qt::Key_Tab);
            bool recusou = e->exitRefused();
            // the last field of a window keeps the focus on Tab: its check
            // runs when the window is saved, as here
            if (!recusou && e->hasFocus()) recusou = !ui::guard([e] { e->checkExit(e); });
            const db::Field f = e->link()->field();
            const QVariant guardado = f.isValid() ? f.value() : QVariant();
            const QString mostrado = c.texto;
            for (const QString &m : msgs.textos) {
                if (ingles.match(m).hasMatch()) achados << onde + QStringLiteral(": mensagem em inglês: ") + m;
                if (m.contains(u'"' + coluna + u'"') || m.contains(u'"' + e->link()->fieldName() + u'"'))
                    achados << onde + QStringLiteral(": mensagem nomeia a coluna: ") + m;
            }
            if (!recusou) {
                QString erro;
                const QString t = c.texto;
                if (!e->inputMask().isEmpty()) {
                    if (!db::variantToString(guardado).trimmed().isEmpty() && guardado != original) erro = S("máscara incompleta gravada");
                } else if (numerico(def.type)) {
                    // a code field reads a non-number as a name to search, and
                    // is left empty or as it was when none is found
                    if (t == S("1.5") || t == S("abc")) {
                        if (!guardado.isNull() && guardado != original) erro = S("texto que não é número aceito");
                    }
                    else if (t == S("-3") && !kComSinal.contains(janela->windowTitle() + u'/' + rotulo)) erro = S("valor negativo aceito");
                    else if (t == S("150")) erro = S("percentual acima de 100 aceito");
                    else if (t == S("-3") && def.meaning != db::FieldMeaning::Undeclared) erro = S("valor negativo aceito");
                    else if (!cabe(def, t)) erro = S("valor maior que a coluna aceito");
                } else if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
                    erro = S("data inválida aceita");
                } else if (db::variantToString(guardado).contains(u'\n')) {
                    erro = S("quebra de linha gravada");
                }
                if (!erro.isEmpty()) achados << onde + QStringLiteral(": ") + erro + QStringLiteral(" (\"%1\")").arg(mostrado);
            }
            // back to what the field held, for the next value
            e->link()->write(original);
            e->link()->exitRefused = false;
            e->link()->refresh();
        }
        return achados;
    }

    Mensagens msgs;
    const QRegularExpression ingles{QStringLiteral("\\b(must|invalid|overflow|value|field|null|error|syntax|violates|"
                                                   "duplicate|out of range|not|failed|cannot)\\b"),
                                    QRegularExpression::CaseInsensitiveOption};
};

} // namespace

TEST(CamposRecusam, NoFieldStoresAWrongValueOrNamesAColumn) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const QMap<QString, qlonglong> antes = suspeitos(database);
    Verificador v;
    QStringList achados = test::percorreJanelasDemo(database, [&](QWidget *w) { return v.verifica(w); });
    const QMap<QString, qlonglong> depois = suspeitos(database);
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        if (it.value() > antes.value(it.key())) achados << QStringLiteral("gravado: %1 (%2 a mais)").arg(it.key()).arg(it.value() - antes.value(it.key()));
    EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString();
}
