// The farm memos' limits come from the columns of the farm list's own
// statement, which the editor's memos are bound to.
#include "farms/propriedade_rural.h"
#include "framework/core/columnsize.h"
#include "platform/db/database.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace valto;

TEST(LimitesMemoPropriedade, MemosDaPropriedadeTemOTamanhoDaColuna) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    ui::TF_PropriedadeRural w;
    w.show();
    w.Edit1->setText(QStringLiteral("101"));
    w.Edit1Exit();
    ASSERT_TRUE(w.MainTable->active());
    const std::pair<const char *, int> limites[] = {
        {"ACESSO_PROPRIEDADE", 250}, {"PASTAGEM", 1024}, {"TIPOS_AGUADA", 1024}, {"DESTINO_MORTO_OUTROS", 500}};
    for (const auto &[campo, tamanho] : limites)
        EXPECT_EQ(columnMaxLength(*w.MainTable, QString::fromLatin1(campo)), tamanho) << campo;
}
