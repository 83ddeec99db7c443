#pragma once
// Qt's model tester watching a model for as long as this object lives; what
// it finds fails the test.

#include <QAbstractItemModelTester>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace valto::test {

class VigiaModelo {
public:
    explicit VigiaModelo(QAbstractItemModel *model) {
        mensagens().clear();
        anterior_ = qInstallMessageHandler(&VigiaModelo::coleta);
        tester_ = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~VigiaModelo() {
        tester_.reset();
        qInstallMessageHandler(anterior_);
        EXPECT_EQ(mensagens(), QStringList());
    }
    // What the tester found so far, taken away.
    QStringList tira() {
        QStringList m = mensagens();
        mensagens().clear();
        return m;
    }
    VigiaModelo(const VigiaModelo &) = delete;
    VigiaModelo &operator=(const VigiaModelo &) = delete;

private:
    static QStringList &mensagens() {
        static QStringList m;
        return m;
    }
    static void coleta(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        if (type != QtDebugMsg && ctx.category && QLatin1String(ctx.category) == QLatin1String("qt.modeltest"))
            mensagens() << msg;
    }
    QtMessageHandler anterior_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace valto::test
