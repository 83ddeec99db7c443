// The shared search dialogs and the error window exist from load on; LibExit
// frees all but the report search, which stays until the module unloads.
#include "framework/errorwindow.h"
#include "framework/pesquisaglobal.h"
#include "framework/pesquisaglobal5report.h"
#include "host/module.h"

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
