// Every dialog class of the module that no other class extends is registered,
// so the walks over the registered windows cannot miss a window someone adds.
#include "framework/registro_janelas.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(RegistroJanelas, TodaJanelaDoModuloEstaRegistrada) {
    QMap<QString, QString> base;  // class -> its first base, without namespace
    static const QRegularExpression decl(QStringLiteral("^\\s*class\\s+(\\w+)(?:\\s+final)?\\s*:\\s*public\\s+([\\w:]+)"),
                                         QRegularExpression::MultilineOption);
    for (const char *pasta : {"framework", "farms", "payables", "payment_instructions", "purchase_orders", "settlement",
                              "slaughter_schedule", "integrations", "platform", "host"}) {
        QDirIterator it(QStringLiteral(VALTO_SOURCE_DIR "/") + QLatin1String(pasta), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = decl.globalMatch(texto); m.hasNext();) {
                const auto c = m.next();
                base.insert(c.captured(1), c.captured(2).split(QStringLiteral("::")).last());
            }
        }
    }
    auto janela = [&](QString c) {
        for (int i = 0; i < 20 && !c.isEmpty(); ++i) {
            if (c == QLatin1String("QDialog")) return true;
            c = base.value(c);
        }
        return false;
    };
    QSet<QString> estendidas;
    for (const QString &b : base) estendidas.insert(b);
    const QStringList registradas = valto::ui::janelasRegistradas();
    QStringList faltam;
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        if (janela(it.key()) && !estendidas.contains(it.key()) && !registradas.contains(it.key())) faltam << it.key();
    EXPECT_TRUE(faltam.isEmpty()) << "sem VALTO_REGISTRA_JANELA: " << faltam.join(QLatin1Char(' ')).toStdString();
    // the reading of the sources finds the windows it must
    EXPECT_TRUE(janela(QStringLiteral("TF_OrdemCompraDetalhe")) && janela(QStringLiteral("PreviaTexto")));
}
