// No field of the module stores a value it cannot hold or mean: every window
// is opened on the demo data, and into each editable field a table of wrong
// values is typed (a negative amount, a percentage over 100, a number wider
// than its column, a number or date not in the Brazilian form, a mask half
// typed, a pasted line break) and the field left. A wrong value must be
// refused, or reach the field harmless; a message must be Portuguese and name
// the field by what the user reads, never by its column.
#include "framework/dbcontrols.h"
#include "framework/dialogs.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"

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
        fecha.stop();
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
            if (percentual(coluna, rotulo)) casos.push_back({S("150")});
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
            const bool recusou = e->exitRefused();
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
