// No field of the module stores a value it cannot hold or mean: every
// registered window is opened on the demo data, and into each editable field,
// each editable grid cell and each plain edit that feeds a stored value a
// table of wrong values is typed (a negative amount, a percentage over 100, a
// number wider than its column, a number or date not in the Brazilian form, a
// mask half typed, a pasted line break) and the field left. A wrong value must
// be refused, or reach the field harmless; a message must be Portuguese and
// name the field by what the user reads, never by its column. A value a field
// took stays in it: each window is then saved with its own save ("Grava")
// as the user would, and the database read afterwards. Every editable
// numeric field says what it means: declared on its dataset, or told by a
// column with its precision.
#include "framework/core/regranumero.h"
#include "framework/datasetmodel.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "support/janelas_demo.h"
#include "support/mensagens_guardadas.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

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

// While alive, every modal window opened after it is hidden as it shows (a
// search, a question, the window a save leads to), each told to `aviso` first.
class FechaJanelasNovas {
public:
    explicit FechaJanelasNovas(std::function<void(QDialog *)> aviso = {})
        : antes_(test::visibleModalDialogs()), aviso_(std::move(aviso)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QDialog *d : test::visibleModalDialogs())
                if (!antes_.contains(d)) {
                    if (aviso_) aviso_(d);
                    d->hide();
                }
        });
        timer_.start();
    }
    void stop() { timer_.stop(); }

private:
    QList<QDialog *> antes_;
    std::function<void(QDialog *)> aviso_;
    QTimer timer_;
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

// Wider than numeric(p,s) with fewer than 14 whole digits, or than an integer
// column; more decimals than the column's or an amount's
bool cabe(const db::FieldDef &d, const QString &texto) {
    const auto v = Decimal::parseBr(texto);
    if (!v) return false;
    const int virgula = int(texto.indexOf(u','));
    const int decimais = virgula < 0 ? 0 : int(texto.size()) - virgula - 1;
    const int escala = d.type == db::FieldType::Integer ? 0 : d.meaning == db::FieldMeaning::Money ? 2 : d.scale;
    if (escala >= 0 && decimais > escala) return false;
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

// A number one wider than the field's column holds; empty when the column sets no bound.
QString umAMais(const db::FieldDef &d) {
    if (d.oid == 23) return QStringLiteral("2147483648");
    if (d.oid == 21) return QStringLiteral("32768");
    if (d.precision > 0 && d.scale >= 0) return QStringLiteral("1") + QString(d.precision - d.scale, u'0');
    return {};
}

// An editable number whose meaning nobody said: no meaning declared on the
// dataset, and a column without precision (an expression, a bare numeric).
bool semSentido(const db::FieldDef &d) {
    return (d.type == db::FieldType::Decimal || d.type == db::FieldType::Float) &&
           d.meaning == db::FieldMeaning::Undeclared && d.precision <= 0;
}

class Verificador {
public:
    QStringList verifica(QWidget *janela) {
        originais.clear();
        QStringList achados;
        // a window with nothing to type into (a report's holder) has nothing to check
        if (janela->findChildren<QLineEdit *>().isEmpty() && janela->findChildren<ui::DbGrid *>().isEmpty()) return {};
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
        if (!QTest::qWaitForWindowActive(janela)) return {janela->windowTitle() + QStringLiteral(": não ficou ativa")};
        // a search or question window a field opens is closed, and told
        FechaJanelasNovas fecha([&](QDialog *d) {
            achados << janela->windowTitle() + QStringLiteral(": abriu a janela \"%1\"").arg(d->windowTitle());
        });
        for (ui::DBEdit *e : janela->findChildren<ui::DBEdit *>()) {
            const db::Field f = e->link()->field();
            if (!f.isValid() || e->isReadOnly() || f.def().readOnly || f.def().calculated) continue;
            // said of every field, also of one the demo's settings keep hidden
            if (numerico(f.def().type) && semSentido(f.def()))
                achados << QStringLiteral("%1 / \"%2\" (%3): campo numérico sem sentido declarado nem precisão na coluna")
                               .arg(janela->windowTitle(), e->caption(e), f.def().name);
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
            achados << outrosCampos(janela);
        } catch (const std::exception &x) {
            achados << janela->windowTitle() + QStringLiteral(": exceção: ") + QString::fromUtf8(x.what());
        }
        fecha.stop();
        achados << grava(janela);
        // the order's item dialog, on its first item
        if (auto *ordem = qobject_cast<ordens::TF_OrdemCompraDetalhe *>(janela);
            ordem && janela->isVisible() && ordem->Itens && ordem->Itens->SpeedButton11->isEnabled() && ordem->DBGridItens->dataset() &&
            !ordem->DBGridItens->dataset()->isEmpty()) {
            // what the header's save left is given up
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
    // Into the first and last rows of every editable grid, each editable number column.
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
            const std::vector<int> linhas = m->rowCount() > 1 ? std::vector<int>{0, m->rowCount() - 1} : std::vector<int>{0};
            for (int c = 0; c < m->columnCount(); ++c) {
                const int campo = m->fieldOfColumn(c);
                if (campo < 0) continue;
                const db::FieldDef def = q->fieldDef(campo);
                if (!numerico(def.type) || def.readOnly || def.calculated || g->isColumnHidden(c)) continue;
                if (!(m->flags(m->index(0, c)) & Qt::ItemIsEditable)) continue;
                const QString rotulo = m->headerData(c, Qt::Horizontal).toString();
                const QString onde = QStringLiteral("%1 / grade \"%2\" (%3)").arg(janela->windowTitle(), rotulo, def.name);
                if (semSentido(def)) achados << onde + S(": coluna numérica sem sentido declarado nem precisão na coluna");
                std::vector<QString> casos = {S("-3"), S("99999999999999"), S("abc"), S("1,555")};
                if (def.type == db::FieldType::Integer) casos.push_back(S("2,5"));
                if (const QString largo = umAMais(def); !largo.isEmpty()) casos.push_back(largo);
                if (percentual(def.name, rotulo) || def.meaning == db::FieldMeaning::Percentage) casos.push_back(S("150"));
                for (int linha : linhas) {
                const QModelIndex celula = m->index(linha, c);
                if (!celula.isValid() || !(m->flags(celula) & Qt::ItemIsEditable)) continue;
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
                    // a value the cell took stays for the window's save
                    if (guardado != original && !(guardado.isNull() && original.isNull())) {
                        QString erro;
                        if (t == S("abc")) erro = S("texto que não é número aceito");
                        else if (t == S("-3") && !def.negativeAllowed) erro = S("valor negativo aceito");
                        else if (t == S("150")) erro = S("percentual acima de 100 aceito");
                        else if (t == S("2,5")) erro = S("vírgula decimal aceita numa coluna inteira");
                        else if (t == S("1,555") && !cabe(def, t)) erro = S("frações de centavo aceitas");
                        else if (!cabe(def, t)) erro = S("valor maior que a coluna aceito");
                        if (!erro.isEmpty()) achados << onde + QStringLiteral(": ") + erro + QStringLiteral(" (\"%1\")").arg(t);
                    }
                }
                }
            }
        }
        return achados;
    }

    // Every other place a user types: plain edits, spin boxes and date edits.
    // What they take is left in them for the window's save; only a message
    // in English is a finding here, what they store is read afterwards.
    QStringList outrosCampos(QWidget *janela) {
        QStringList achados;
        FechaJanelasNovas fecha;
        auto digita = [&](QWidget *w, QLineEdit *e, const QString &texto) {
            msgs.textos.clear();
            ui::focusControl(w);
            if (!w->hasFocus() && !(e && e->hasFocus())) return;
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, texto);
            QTest::keyClick(e, Qt::Key_Tab);
            for (const QString &m : msgs.textos)
                if (ingles.match(m).hasMatch())
                    achados << QStringLiteral("%1 / %2: mensagem em inglês: %3").arg(janela->windowTitle(), w->objectName(), m);
        };
        const QStringList classes = ui::classesDaJanela(janela);
        for (QLineEdit *e : janela->findChildren<QLineEdit *>()) {
            if (qobject_cast<ui::DBEdit *>(e) || e->isReadOnly() || !e->isVisible() || !e->isEnabled()) continue;
            // an editor a grid, a spin box or a combo box owns is theirs
            bool deOutro = false;
            for (QWidget *p = e->parentWidget(); p && p != janela; p = p->parentWidget())
                if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p))
                    deOutro = true;
            // the plain edits the table above checks with their button
            for (const EditSolto &x : kEditsSoltos)
                if (classes.contains(QString::fromLatin1(x.janela)) && e->objectName() == QString::fromLatin1(x.edit)) deOutro = true;
            if (deOutro) continue;
            for (const char *t : {"-3", "99999999999999", "1,555"}) digita(e, e, S(t));
        }
        for (QAbstractSpinBox *b : janela->findChildren<QAbstractSpinBox *>()) {
            if (b->isReadOnly() || !b->isVisible() || !b->isEnabled()) continue;
            auto *e = b->findChild<QLineEdit *>();
            if (!e) continue;
            const bool data = qobject_cast<QDateTimeEdit *>(b) != nullptr;
            for (const char *t : data ? std::initializer_list<const char *>{"31/02/2026", "abc"}
                                      : std::initializer_list<const char *>{"-3", "99999999999999", "1,555"})
                digita(b, e, S(t));
        }
        fecha.stop();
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

    // The window saved by its own "Grava" with what the walk left in its
    // fields. A refusal that names a field gives that field its value as read
    // back and the save is pressed again, so one refused field does not hide
    // another that stores what it took.
    QStringList grava(QWidget *janela) {
        QAbstractButton *b = nullptr;
        for (QAbstractButton *x : janela->findChildren<QAbstractButton *>(QStringLiteral("B_Grava")))
            if (x->window() == janela) b = x;
        if (!b || !b->isVisible() || !b->isEnabled() || !janela->isVisible()) return {};
        if (auto *d = dynamic_cast<ui::TF_DetailGrid5 *>(janela); d && (!d->MainTable || !d->MainTable->editing())) return {};
        QStringList achados;
        static const QRegularExpression nomeado(QStringLiteral("O campo \"([^\"]+)\""));
        for (int vez = 0; vez < 8 && janela->isVisible() && b->isVisible() && b->isEnabled(); ++vez) {
            msgs.textos.clear();
            // a window the save leads to (the cheque layout after a bank) is closed
            {
                FechaJanelasNovas fecha;
                b->click();
            }
            for (const QString &m : msgs.textos)
                if (ingles.match(m).hasMatch()) achados << janela->windowTitle() + QStringLiteral(": mensagem em inglês ao gravar: ") + m;
            QString rotulo;
            for (const QString &m : msgs.textos)
                if (const auto r = nomeado.match(m); r.hasMatch()) rotulo = r.captured(1);
            ui::DBEdit *recusado = nullptr;
            for (auto it = originais.cbegin(); !rotulo.isEmpty() && it != originais.cend(); ++it)
                if (it.key() && it.key()->caption(it.key()) == rotulo) recusado = it.key();
            if (!recusado || !recusado->link()->field().isValid()) break;
            recusado->link()->write(originais.value(recusado));
            recusado->link()->exitRefused = false;
            recusado->link()->refresh();
            originais.remove(recusado);
        }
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
            casos = {{S("-3")}, {S("99999999999999")}, {S("1.5")}, {S("abc")}, {S("1,555")}};
            if (def.type == db::FieldType::Integer) casos.push_back({S("2,5")});
            if (const QString largo = umAMais(def); !largo.isEmpty()) casos.push_back({largo});
            if (percentual(coluna, rotulo) || def.meaning == db::FieldMeaning::Percentage) casos.push_back({S("150")});
        } else if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
            casos = {{S("31/02/2026")}, {S("abc")}};
        } else if (def.type == db::FieldType::String || def.type == db::FieldType::Unknown) {
            casos = {{S("PECUARIA\nNOVA"), true}};
            if (def.size > 0 && e->maxLength() > def.size) casos.push_back({QString(def.size + 1, u'W')});
        }
        if (e->link()->field().isValid() && !originais.contains(e)) originais.insert(e, e->link()->field().value());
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
                    // is left empty or as it was when none is found; to a whole
                    // number field a decimal is not a number either
                    const bool inteiro = def.type == db::FieldType::Integer;
                    if (t == S("1.5") || t == S("abc") || (inteiro && (t == S("1,555") || t == S("2,5")))) {
                        if (!guardado.isNull() && guardado != original) erro = S("texto que não é número aceito");
                    }
                    else if (t == S("-3") && !kComSinal.contains(janela->windowTitle() + u'/' + rotulo)) erro = S("valor negativo aceito");
                    else if (t == S("150")) erro = S("percentual acima de 100 aceito");
                    else if (t == S("-3") && def.meaning != db::FieldMeaning::Undeclared) erro = S("valor negativo aceito");
                    else if (t == S("2,5")) erro = S("vírgula decimal aceita num campo inteiro");
                    else if (t == S("1,555") && !cabe(def, t)) erro = S("frações de centavo aceitas");
                    else if (!cabe(def, t)) erro = S("valor maior que a coluna aceito");
                } else if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
                    erro = S("data inválida aceita");
                } else if (db::variantToString(guardado).contains(u'\n')) {
                    erro = S("quebra de linha gravada");
                } else if (def.size > 0 && db::variantToString(guardado).size() > def.size) {
                    erro = S("texto maior que a coluna aceito");
                }
                if (!erro.isEmpty()) achados << onde + QStringLiteral(": ") + erro + QStringLiteral(" (\"%1\")").arg(mostrado);
            }
            // a refused value never reached the dataset: the field shows what it holds
            // again; a value it took stays there for the window's save
            if (recusou) {
                e->link()->exitRefused = false;
                e->link()->refresh();
            }
        }
        return achados;
    }

    test::MensagensGuardadas msgs;
    QHash<ui::DBEdit *, QVariant> originais; // what each field held before the walk typed into it
    const QRegularExpression ingles{QStringLiteral("\\b(must|invalid|overflow|value|field|null|error|syntax|violates|"
                                                   "duplicate|out of range|not|failed|cannot)\\b"),
                                    QRegularExpression::CaseInsensitiveOption};
};

} // namespace

TEST(CamposRecusam, NoFieldStoresAWrongValueOrNamesAColumn) {
    auto tdb = std::make_unique<test::TestDatabase>("valto_demo_tpl");
    db::Database database{QStringLiteral("Data_Base")};
    const auto abre = [&] {
        tdb->openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    };
    abre();
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const QMap<QString, qlonglong> antes = suspeitos(database);
    QStringList achados;
    // what a group of windows stored is read before the next group gets fresh demo data
    const auto le = [&] {
        const QMap<QString, qlonglong> depois = suspeitos(database);
        for (auto it = depois.cbegin(); it != depois.cend(); ++it)
            if (it.value() > antes.value(it.key()))
                achados << QStringLiteral("gravado: %1 (%2 a mais)").arg(it.key()).arg(it.value() - antes.value(it.key()));
    };
    Verificador v;
    achados << test::percorreJanelasDemo(database, [&](QWidget *w) { return v.verifica(w); }, [&] {
        le();
        database.close();
        tdb = std::make_unique<test::TestDatabase>("valto_demo_tpl");
        abre();
    });
    le();
    EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Every window that saves on its own ("Grava") is saved once with its COMMIT
// refused: the refusal is told, the window stays open with what was typed,
// nothing is stored, and a second "Grava" stores it. A window whose save
// commits nothing itself (it saves inside its caller's transaction) is left to
// its caller.
class CommitRecusado {
public:
    CommitRecusado(test::TestDatabase &tdb, db::Database &database) : tdb_(tdb), database_(database) {
        // a deferred trigger on every table of the user's data refuses the COMMIT while the session asks it to
        tdb_.admin(R"(CREATE SEQUENCE public.teste_commits_recusados;
            GRANT USAGE ON SEQUENCE public.teste_commits_recusados TO PUBLIC;
            CREATE FUNCTION public.teste_recusa_commit() RETURNS trigger LANGUAGE plpgsql AS $$
            BEGIN
              IF current_setting('valto_teste.recusa_commit', true) = '1' THEN
                PERFORM nextval('public.teste_commits_recusados');
                RAISE EXCEPTION 'Gravação não concluída: o banco de dados recusou a confirmação.';
              END IF;
              RETURN NULL;
            END $$;
            DO $$ DECLARE r record; BEGIN
              FOR r IN SELECT schemaname, tablename FROM pg_tables
                        WHERE schemaname LIKE 'valto%' AND schemaname <> 'valto_private'
                          AND (schemaname, tablename) NOT IN (('valto', 'log_valto'), ('valto_mat', 'integracao_log'),
                               ('valto', 'cache_cadastro'), ('valto_fis', 'inconsistencia_contabilizacao'),
                               ('valto_fis', 'inconsistencia_contabil_pendente')) LOOP
                EXECUTE format('CREATE CONSTRAINT TRIGGER teste_recusa_commit AFTER INSERT OR UPDATE OR DELETE ON %I.%I'
                               ' DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.teste_recusa_commit()',
                               r.schemaname, r.tablename);
              END LOOP;
            END $$;)");
        const db::Result r = database_.exec(QStringLiteral(
            "SELECT format('SELECT count(*) FROM %I.%I WHERE %I::text LIKE :marca', c.table_schema, c.table_name, c.column_name)"
            " FROM information_schema.columns c JOIN information_schema.tables t USING (table_schema, table_name)"
            " WHERE t.table_type = 'BASE TABLE' AND c.table_schema LIKE 'valto%' AND c.table_schema <> 'valto_private'"
            " AND c.data_type IN ('character varying', 'character', 'text')"
            " AND has_column_privilege(format('%I.%I', c.table_schema, c.table_name), c.column_name, 'SELECT')"));
        QStringList partes;
        for (int i = 0; i < r.rowCount(); ++i) partes << r.value(i, 0).toString();
        contagem_ = QStringLiteral("SELECT sum(n) FROM (") +
                    partes.replaceInStrings(QStringLiteral("SELECT count(*)"), QStringLiteral("SELECT count(*) AS n"))
                        .join(QStringLiteral(" UNION ALL ")) +
                    QStringLiteral(") x");
    }

    QStringList verifica(QWidget *janela) {
        QAbstractButton *grava = nullptr;
        for (QAbstractButton *x : janela->findChildren<QAbstractButton *>(QStringLiteral("B_Grava")))
            if (x->window() == janela && x->isVisible() && x->isEnabled()) grava = x;
        if (!grava) return {};
        if (auto *d = dynamic_cast<ui::TF_DetailGrid5 *>(janela); d && (!d->MainTable || !d->MainTable->editing())) return {};
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
        if (!QTest::qWaitForWindowActive(janela)) return {janela->windowTitle() + QStringLiteral(": não ficou ativa")};
        const QString marca = QStringLiteral("ZQ%1").arg(++vezes_);
        ui::DBEdit *digitado = digita(janela, marca);
        if (!digitado) return {};
        const QString onde = QStringLiteral("%1 / \"%2\"").arg(janela->windowTitle(), digitado->caption(digitado));
        const QString typed = digitado->text();
        const std::string antes = tdb_.adminScalar("SELECT last_value || '/' || is_called FROM public.teste_commits_recusados");
        database_.exec(QStringLiteral("SET valto_teste.recusa_commit = '1'"));
        msgs_.textos.clear();
        clica(grava);
        database_.exec(QStringLiteral("RESET valto_teste.recusa_commit"));
        if (tdb_.adminScalar("SELECT last_value || '/' || is_called FROM public.teste_commits_recusados") == antes) {
            // nothing committed here: the save is its caller's, or it refused before writing
            if (db::Query *q = digitado->link()->dataSet(); janela->isVisible() && q && q->editing()) q->cancel();
            return {};
        }
        QStringList achados;
        if (msgs_.textos.isEmpty()) achados << onde + S(": COMMIT recusado e nada dito ao usuário");
        if (!janela->isVisible()) achados << onde + S(": COMMIT recusado e a janela fechou como se tivesse gravado");
        else if (digitado->text() != typed) achados << onde + QStringLiteral(": o digitado se perdeu (\"%1\" virou \"%2\")").arg(typed, digitado->text());
        if (guardados(marca) != 0) achados << onde + S(": COMMIT recusado e o digitado ficou gravado");
        if (janela->isVisible() && grava->isVisible() && grava->isEnabled()) {
            msgs_.textos.clear();
            clica(grava);
        }
        if (guardados(marca) == 0)
            achados << onde + QStringLiteral(": a segunda gravação não gravou o digitado (%1)").arg(msgs_.textos.join(u'|'));
        return achados;
    }

private:
    // A distinct text typed into the first plain text field that takes it; a
    // new row's other empty fields get what their type reads.
    ui::DBEdit *digita(QWidget *janela, const QString &marca) {
        ui::DBEdit *achado = nullptr;
        for (ui::DBEdit *e : janela->findChildren<ui::DBEdit *>()) {
            const db::Field f = e->link()->field();
            if (!f.isValid() || e->isReadOnly() || f.def().readOnly || f.def().calculated || !e->isVisible()) continue;
            const db::FieldDef def = f.def();
            const bool texto = (def.type == db::FieldType::String) && e->inputMask().isEmpty() &&
                               def.meaning != db::FieldMeaning::Digits;
            const bool vazio = f.isNull() || f.asString().isEmpty();
            const db::Query *q = e->link()->dataSet();
            if (!(texto && !achado) && !(vazio && q && q->state() == db::DataSetState::Insert)) continue;
            ui::focusControl(e);
            if (!e->hasFocus() || !e->isEnabled()) continue;
            if (texto && !achado) {
                // the marker goes after what the field shows (typed keys are ASCII only)
                if (def.size > 0 && e->text().size() + marca.size() > def.size) continue;
                e->deselect();
                e->end(false);
                QTest::keyClicks(e, marca);
                QTest::keyClick(e, Qt::Key_Tab);
                if (e->exitRefused()) {
                    e->link()->exitRefused = false;
                    e->link()->refresh();
                    continue;
                }
                if (e->text().contains(marca)) achado = e;
                continue;
            }
            QString t;
            if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
                t = S("16/12/2026");
            } else if (numerico(def.type)) {
                t = S("1");
            } else {
                t = S("1");
            }
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, t);
            QTest::keyClick(e, Qt::Key_Tab);
            if (e->exitRefused()) {
                e->link()->exitRefused = false;
                e->link()->refresh();
                continue;
            }
            if (texto && !achado && e->text().contains(marca)) achado = e;
        }
        return achado;
    }

    void clica(QAbstractButton *b) {
        FechaJanelasNovas fecha;
        b->click();
    }

    long long guardados(const QString &marca) {
        return database_.exec(contagem_, {{QStringLiteral("marca"), u'%' + marca + u'%'}}).value(0, 0).toLongLong();
    }

    test::TestDatabase &tdb_;
    db::Database &database_;
    test::MensagensGuardadas msgs_;
    QString contagem_;
    int vezes_ = 0;
};

} // namespace

TEST(CamposRecusam, CommitRecusadoGuardaODigitadoEASegundaGravacaoGrava) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    CommitRecusado c(tdb, database);
    const QStringList achados = test::percorreJanelasDemo(database, [&](QWidget *w) { return c.verifica(w); });
    EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString();
}
