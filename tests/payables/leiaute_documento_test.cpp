// The title editor's "Documento" tab on a demo title: amounts read in their
// display format and no caption runs into a neighbouring control.
#include "editor_titulo_fixture.h"
#include "framework/dbcontrols.h"

#include <QLabel>
#include <QTabWidget>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class LeiauteDocumento : public test::EditorTituloComBanco {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
};

// A label's text where it is drawn, in the tab's coordinates.
QRect textoDoRotulo(const QLabel *l, const QWidget *aba) {
    const int largura = l->fontMetrics().horizontalAdvance(l->text());
    int x = l->contentsRect().left();
    if (l->alignment() & Qt::AlignRight) x = l->contentsRect().right() - largura;
    return QRect(l->mapTo(aba, QPoint(x, 0)), QSize(largura, l->height()));
}

} // namespace

TEST_F(LeiauteDocumento, ValoresNoFormatoERotulosSemEncostar) {
    comEditor(1, [&](Editor &e) {
        e.resize(e.sizeHint().expandedTo(QSize(1000, 600)).boundedTo(QSize(1280, 800)));
        e.PageControl1->setCurrentWidget(e.TabSheet1);
        QApplication::processEvents();
        // the disabled value reads as the net value beside it does
        EXPECT_EQ(e.DBEdit7->text(), S("12.500,00"));
        EXPECT_EQ(e.DBEdit14->text(), S("0,00"));

        QWidget *aba = e.TabSheet1;
        QList<QWidget *> controles;
        for (QWidget *w : aba->findChildren<QWidget *>())
            if (w->isVisible() && w->findChildren<QWidget *>().isEmpty()) controles << w;
        for (QLabel *l : aba->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().isEmpty() || qobject_cast<ui::DBEdit *>(l)) continue;
            SCOPED_TRACE(l->text().toStdString());
            // the whole caption shows
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
            // and stands apart from every other control
            const QRect t = textoDoRotulo(l, aba).adjusted(-3, 0, 3, 0);
            for (QWidget *w : controles) {
                if (w == l) continue;
                const QRect r(w->mapTo(aba, QPoint(0, 0)), w->size());
                EXPECT_FALSE(t.intersects(r)) << "junto de " << w->objectName().toStdString() << " "
                                              << (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text().toStdString()
                                                                            : std::string());
            }
        }
    });
}
