// The shared search dialogs and the error window exist from load on; LibExit
// frees all but the report search, which stays until the module unloads.
#include "framework/errorwindow.h"
#include "framework/language.h"
#include "framework/pesquisaglobal.h"
#include "framework/pesquisaglobal5report.h"
#include "host/module.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace valto;

TEST(GlobalWindows, SearchDialogsLiveFromLoadToLibExit) {
    host::ensureLoaded();
    ASSERT_FALSE(ui::F_PesquisaGlobal.isNull());
    ASSERT_FALSE(ui::F_PesquisaGlobal2.isNull());
    ASSERT_FALSE(ui::F_PesquisaGlobal5.isNull());
    ASSERT_FALSE(ui::F_PesquisaGlobal5Report.isNull());
    ASSERT_FALSE(ui::F_Erro.isNull());
    QPointer<ui::TF_Erro> erro = ui::F_Erro.data();
    QPointer<ui::TF_PesquisaGlobal5> search5 = ui::F_PesquisaGlobal5.data();
    QPointer<ui::TF_PesquisaGlobal5Report> report = ui::F_PesquisaGlobal5Report.data();
    LibExit();
    EXPECT_TRUE(ui::F_PesquisaGlobal.isNull());
    EXPECT_TRUE(ui::F_PesquisaGlobal2.isNull());
    EXPECT_TRUE(search5.isNull()); // freed, not only forgotten
    EXPECT_TRUE(erro.isNull());
    EXPECT_FALSE(report.isNull());
    EXPECT_EQ(ui::F_PesquisaGlobal5Report.data(), report.data());
}

// Qt's own dialogs and standard buttons speak the module's language, Portuguese
// unless the host hands over another.
TEST(GlobalWindows, QtDialogsSpeakTheModulesLanguage) {
    host::ensureLoaded();
    const auto textos = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Ok)->text() + QLatin1Char('|') +
               box.button(QDialogButtonBox::Cancel)->text();
    };
    EXPECT_EQ(textos(), QStringLiteral("OK|Cancelar"));
    ui::LanguageDispatcher::instance().setActiveLanguage(3);
    EXPECT_EQ(textos(), QStringLiteral("OK|Cancel"));
    ui::LanguageDispatcher::instance().setActiveLanguage(1);
    EXPECT_EQ(textos(), QStringLiteral("OK|Cancelar"));
    LibExit();
}
