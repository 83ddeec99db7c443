#pragma once
// The report viewer: shows a band report on screen before it is printed,
// with paging, zoom and printing.

#include "platform/report/report.h"
#include "numedit.h"
#include "report_view.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace valto::ui {

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);

    // Lays the report out when the window first shows and returns when the
    // user closes it. The report stays the caller's, unchanged.
    void Execute(report::Report &report);

    bool Executed() const { return executed_; }
    const report::Document &document() const { return doc_; }

    ReportView *ppViewer1;
    QToolButton *B_Sair, *B_Imprime;
    QToolButton *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
    TNumEdit *NumEdit1;
    QComboBox *AdrockComboBox1;
    QLabel *L_Status;
    QMenu *PopupMenu1;

    void B_ImprimeClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void generate();
    void gotoTypedPage();
    void zoomChanged(int index);
    bool pageBoxKey(QKeyEvent *k);

    report::Report *report_ = nullptr;
    report::Document doc_;
    bool executed_ = false;
};

} // namespace valto::ui
