#pragma once
// The order's slaughter lots in the editor: the lots grid of the "Lotes Abate"
// tab, what follows the focused lot, the cancel and return of a lot for
// billing under the daily purchase authority, the schedule-change button and
// the checks other parts of the editor ask of the lots.

#include <QObject>
#include <QSet>
#include <functional>

class QToolButton;

class QWidget;

namespace valto::db {
class Query;
}

namespace valto::ui {
class DbGrid;
class DBCheckBox;
} // namespace valto::ui

namespace valto::ordens {

class TDadosOrdemCompraDetalhe;
class TF_OrdemCompraDetalhe;

class TLotesOrdemCompra : public QObject {
    Q_OBJECT
public:
    explicit TLotesOrdemCompra(TF_OrdemCompraDetalhe &editor);

    ui::DbGrid *cxGrid2DBTableView1;
    ui::DBCheckBox *cbxHabilitadoUE; // "Habilitado União Européia" of the focused lot
    QToolButton *SpeedButton39, *btnCancelaLote, *btnRetornaLote;
    QToolButton *btnAcerto;  // the order's settlements

    // The schedule change from the order (another window); while none is set
    // the button stays off.
    std::function<void()> alteraEscalaAbate;
    // Installed by the slaughter schedule: opens its schedule change over the
    // editor, the list's order row and the editor's lots, with the check of a
    // first lot.
    using AbreAlteraEscala = std::function<void(QWidget *editor, db::Query &ordem, db::Query &lotes,
                                                std::function<bool(qlonglong)> lancarLote)>;
    static AbreAlteraEscala &abreAlteraEscalaAbate();

    // Editor state of the lots.
    qlonglong id_lote_abate = 0;
    bool liberado_faturamento = false;

    // The editor's data exists: the grid and the dataset hooks are tied.
    void vincula();
    // The editor shows: buttons for the first lot.
    void abre();

    // May a first lot be created for the order? False after its message.
    bool LancarLoteAbatePreco(qlonglong v_idOrdemCompraGado);
    // False (after its message) when the company checks negotiated species and
    // a lot of the order is closed already.
    bool validarLoteEncerradoComNegociacaoOC();

    // Another part of the editor wrote the lot: its row takes the stored
    // values and row version (the focused lot at once, another once focused),
    // so the lots' next write of it is not refused as another session's.
    void releLote(qlonglong lote);

    void focoLote();
    void habilitaCancelaRetornaLote();
    void btnCancelaLoteClick();
    void btnRetornaLoteClick();
    void SpeedButton39Click();
    // Stores pending lot and lot-price rows, then shows the settlements.
    void btnAcertoClick();

private:
    TDadosOrdemCompraDetalhe &dados();
    int parametro(const char *coluna);
    void mudaSituacao(const QString &pergunta, const QString &situacao);
    void reprocessaAlcada();
    void reabreLotes();
    void releLoteAtual();

    TF_OrdemCompraDetalhe &editor_;
    bool focando_ = false;
    QSet<qlonglong> relerLotes_;
};

} // namespace valto::ordens
