// The criteria filter of the farm list on its own statement, with values
// typed as the grid shows them.
#include "farms/propriedade_rural.h"
#include "platform/db/database.h"
#include "support/filtro_lista.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::test;

TEST(ListaPropriedadesFiltro, CriteriosDoUsuarioFiltramAListaDePropriedades) {
    TestDatabase tdb{"valto_demo_tpl"};
    // Gives the farm with the lowest id of entity 101 an area of 1250.5 and a rate of 1.5, so the
    // typed "1.250,5" and "1,50" below have a row to match. It must run before Edit1Exit loads the
    // list.
    tdb.admin("UPDATE valto_pec.propriedade_rural SET area_propriedade = 1250.5, aliquota_funrural = 1.5"
              " WHERE id_propriedade_rural = (SELECT min(id_propriedade_rural) FROM valto_pec.propriedade_rural"
              " WHERE id_entidade = 101)");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    ScriptedDialogs dialogs; // any message fails the test
    ui::TF_PropriedadeRural w;
    w.show();
    w.Edit1->setText(QStringLiteral("101"));
    w.Edit1Exit();
    // A filter needs at least two farms to have one to leave out.
    ASSERT_GE(w.MainTable->recordCount(), 2);

    const QString chave = QStringLiteral("ID_PROPRIEDADE_RURAL");
    // These two values are read from the loaded list, so their criteria follow whatever the demo
    // data holds.
    const QString descricao = primeiroTexto(*w.MainTable, QStringLiteral("DESCRICAO"));
    const QString distancia = primeiroTexto(*w.MainTable, QStringLiteral("DISTANCIA_KM"));
    // Typed values carry the grid's format: comma for decimals, dot for thousands. "1.000" has to
    // be compared as 1000, which 1250.5 exceeds. The mid(1, 4) piece skips the first character, so
    // CONTENDO must match inside the text.
    confereFiltros(w, chave,
                   {
                       {QStringLiteral("DESCRICAO"), QStringLiteral("CONTENDO"), descricao.mid(1, 4), {},
                        contem(descricao.mid(1, 4))},
                       {QStringLiteral("ALIQUOTA_FUNRURAL"), QStringLiteral("IGUAL"), QStringLiteral("1,50"), {},
                        igual(QStringLiteral("1,50"))},
                       {QStringLiteral("AREA_PROPRIEDADE"), QStringLiteral("CONTENDO"), QStringLiteral("1.250,5"), {},
                        contem(QStringLiteral("1.250,5"))},
                       {QStringLiteral("AREA_PROPRIEDADE"), QStringLiteral("MAIOR"), QStringLiteral("1.000"), {},
                        maiorQue(QStringLiteral("1000"))},
                       {QStringLiteral("DISTANCIA_KM"), QStringLiteral("IGUAL"), distancia, {}, igual(distancia)},
                   });
}
