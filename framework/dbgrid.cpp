#include "dbgrid.h"

#include "celulas_abertas.h"
#include "core/regranumero.h"
#include "datasetmodel.h"
#include "dbcontrols.h"
#include "guard.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/values.h"
#include "waitcursor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

namespace valto::ui {

db::FieldType NumberCellDelegate::typeOf(const QModelIndex &index) {
    const auto *m = qobject_cast<const DatasetModel *>(index.model());
    if (!m || !m->query()) return db::FieldType::Unknown;
    const int f = m->fieldOfColumn(index.column());
    return f < 0 ? db::FieldType::Unknown : m->query()->fieldDef(f).type;
}

namespace {

bool numeric(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::Decimal || t == db::FieldType::Float;
}

} // namespace

// Why the editor's text cannot go into its cell (the same check a number
// field makes, the column's caption naming it); empty when it can, the value
// then in `valor` (null for an empty text).
static QString recusaDaCelula(const QLineEdit *e, QVariant *valor = nullptr) {
    const QString text = e->text();
    if (text.trimmed().isEmpty()) {
        if (valor) *valor = QVariant();
        return {};
    }
    const auto t = db::FieldType(e->property("valtoTipoNumero").toInt());
    const QString coluna = e->property("valtoColuna").toString();
    RegraNumero regra;
    regra.inteiro = t == db::FieldType::Integer;
    const auto *m = qobject_cast<const DatasetModel *>(e->property("valtoModelo").value<QObject *>());
    const int campo = e->property("valtoCampo").toInt();
    if (m && m->query() && campo >= 0 && campo < m->query()->fieldCount())
        regra = regraDoCampo(m->query()->fieldDef(campo), coluna);
    Decimal d;
    const QString recusa = recusaValorNumerico(text, regra, coluna, &d);
    if (recusa.isEmpty() && valor)
        *valor = t == db::FieldType::Integer ? QVariant(qlonglong(d.toInt64())) : QVariant::fromValue(d);
    return recusa;
}

QWidget *NumberCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const {
    const db::FieldType t = typeOf(index);
    if (!numeric(t)) return QStyledItemDelegate::createEditor(parent, option, index);
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setProperty("valtoTipoNumero", int(t));
    e->setProperty("valtoColuna", index.model()->headerData(index.column(), Qt::Horizontal).toString());
    const auto *m = qobject_cast<const DatasetModel *>(index.model());
    e->setProperty("valtoModelo", QVariant::fromValue(static_cast<QObject *>(const_cast<DatasetModel *>(m))));
    e->setProperty("valtoCampo", m ? m->fieldOfColumn(index.column()) : -1);
    return e;
}

void NumberCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e || !editor->property("valtoTipoNumero").isValid()) return QStyledItemDelegate::setEditorData(editor, index);
    const auto v = db::variantToDecimal(index.data(Qt::EditRole));
    QString t = v ? v->toBr(Decimal::kScale, false) : QString();
    if (t.contains(u',')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u',')) t.chop(1);
    }
    e->setText(t);
}

void NumberCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e || !editor->property("valtoTipoNumero").isValid()) return QStyledItemDelegate::setModelData(editor, model, index);
    QVariant v;
    const QString recusa = recusaDaCelula(e, &v);
    if (!recusa.isEmpty()) {
        // the cell was left some way the editor did not see (Enter moving
        // to the next column, a click on another cell): said once, and the
        // cell's editor opens again with what was typed
        if (editor->property("valtoRecusado").toString() != e->text())
            reportError(std::make_exception_ptr(Error(recusa)));
        auto *view = qobject_cast<QAbstractItemView *>(parent());
        const QPersistentModelIndex celula(index);
        const QString texto = e->text();
        if (view)
            QTimer::singleShot(0, view, [view, celula, texto] {
                if (!celula.isValid()) return;
                view->setCurrentIndex(celula);
                view->edit(celula);
                if (auto *novo = qobject_cast<QLineEdit *>(QApplication::focusWidget()); novo && view->isAncestorOf(novo)) {
                    novo->setText(texto);
                    novo->selectAll();
                }
            });
        return;
    }
    model->setData(index, v, Qt::EditRole);
}

void confirmaCelulasAbertas(QWidget *janela) {
    if (!janela) return;
    for (DbGrid *g : janela->findChildren<DbGrid *>()) {
        if (g->window() != janela->window()) continue;
        const QModelIndex celula = g->currentIndex();
        QWidget *editor = celula.isValid() ? g->indexWidget(celula) : nullptr;
        if (!editor) continue;
        auto *e = qobject_cast<QLineEdit *>(editor);
        const bool numero = e && e->property("valtoTipoNumero").isValid();
        // another cell's editor is taken while it is being typed into; a
        // widget merely placed in the cell is the grid's own
        QWidget *foco = QApplication::focusWidget();
        if (!numero && foco != editor && !editor->isAncestorOf(foco)) continue;
        if (numero) {
            const QString recusa = recusaDaCelula(e);
            if (!recusa.isEmpty()) {
                // said by whoever started the save, not again when the focus moves
                e->setProperty("valtoRecusado", e->text());
                focusControl(e);
                e->selectAll();
                throw Error(recusa);
            }
        }
        QAbstractItemDelegate *d = g->itemDelegateForIndex(celula);
        Q_EMIT d->commitData(editor);
        Q_EMIT d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool NumberCellDelegate::eventFilter(QObject *object, QEvent *event) {
    auto *e = qobject_cast<QLineEdit *>(object);
    if (e && e->property("valtoTipoNumero").isValid()) {
        bool sai = false;
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            sai = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter;
        } else if (event->type() == QEvent::FocusOut) {
            const auto r = static_cast<QFocusEvent *>(event)->reason();
            sai = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
        }
        if (sai) {
            const QString recusa = recusaDaCelula(e);
            if (!recusa.isEmpty()) {
                e->setProperty("valtoRecusado", e->text());
                reportError(std::make_exception_ptr(Error(recusa)));
                if (e->isVisible()) {
                    e->setFocus(Qt::OtherFocusReason);
                    e->selectAll();
                }
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

namespace {

// The grids' header: with bands, a row of band captions over the column
// titles of each band's columns.
class BandedHeader : public QHeaderView {
public:
    struct Band {
        QString caption;
        QList<int> sections; // logical
    };

    explicit BandedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
        // a caption spans several columns: any change of one moves it
        connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });
    }

    void setBands(std::vector<Band> bands) {
        bands_ = std::move(bands);
        inBand_.clear();
        for (const Band &b : bands_)
            for (int s : b.sections) inBand_.insert(s);
        if (count() > 0) headerDataChanged(orientation(), 0, count() - 1); // the height is asked again
        updateGeometry();
        viewport()->update();
    }
    int bandCount() const { return int(bands_.size()); }

    // No row of band captions when no band showing a column has a caption to put there.
    int bandHeight() const { return temTituloDeFaixa() ? contentsHint().height() : 0; }

    QRect bandRect(int band) const {
        if (band < 0 || band >= bandCount()) return {};
        int left = 0, right = -1;
        for (int s : bands_[size_t(band)].sections) {
            if (s >= count() || isSectionHidden(s)) continue;
            const int x = sectionViewportPosition(s);
            if (right < left) left = x, right = x + sectionSize(s);
            else left = std::min(left, x), right = std::max(right, x + sectionSize(s));
        }
        if (right <= left) return {};
        return QRect(left, 0, right - left, bandHeight());
    }

    // Where the band's caption text goes: the part of the band in view, so a
    // band wider than the grid keeps its caption readable; never narrower than
    // the caption while the band has room for it.
    QRect captionRect(int band) const {
        const QRect r = bandRect(band);
        QRect vista = r.intersected(QRect(0, 0, viewport()->width(), bandHeight()));
        if (vista.isEmpty()) return {};
        const int precisa = fontMetrics().horizontalAdvance(bands_[size_t(band)].caption) +
                            2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        if (vista.width() < precisa) {
            if (vista.left() > r.left()) vista.setLeft(std::max(r.left(), vista.right() + 1 - precisa));
            else vista.setRight(std::min(r.right(), vista.left() + precisa - 1));
        }
        return vista;
    }

    // The band's rightmost shown column, -1 when none shows.
    int lastShown(int band) const {
        int last = -1;
        for (int s : bands_[size_t(band)].sections)
            if (s < count() && !isSectionHidden(s) && (last < 0 || visualIndex(s) > visualIndex(last))) last = s;
        return last;
    }

    QSize sizeHint() const override {
        QSize s = contentsHint();
        s.rheight() += bandHeight();
        return s;
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override {
        QHeaderView::paintSection(p, inBand_.contains(logical) ? rect.adjusted(0, bandHeight(), 0, 0) : rect, logical);
    }

    void paintEvent(QPaintEvent *e) override {
        QHeaderView::paintEvent(e);
        if (bands_.empty()) return;
        QPainter p(viewport());
        for (int i = 0; i < bandCount(); ++i) {
            const QRect r = bandRect(i);
            if (r.isEmpty()) continue;
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = r;
            opt.section = 0;
            opt.text = bands_[size_t(i)].caption;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
            opt.rect = captionRect(i);
            opt.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
            style()->drawControl(QStyle::CE_HeaderLabel, &opt, &p, this);
        }
    }

    // a press on a caption neither sorts nor selects the column under it
    void mousePressEvent(QMouseEvent *e) override {
        captionPressed_ = onCaption(e->position().toPoint());
        if (!captionPressed_) QHeaderView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (captionPressed_) captionPressed_ = false;
        else QHeaderView::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override {
        if (!onCaption(e->position().toPoint())) QHeaderView::mouseDoubleClickEvent(e);
    }

private:
    bool temTituloDeFaixa() const {
        for (const Band &b : bands_) {
            if (b.caption.isEmpty()) continue;
            for (int s : b.sections)
                if (s < count() && !isSectionHidden(s)) return true;
        }
        return false;
    }

    bool onCaption(const QPoint &pos) const {
        if (pos.y() >= bandHeight()) return false;
        for (int i = 0; i < bandCount(); ++i)
            if (bandRect(i).contains(pos)) return true;
        return false;
    }

    // Measuring every caption shapes its text; a reopened dataset resets the
    // header (closed, then with the same captions again), so measures are kept
    // by what they measured.
    QSize contentsHint() const {
        size_t key = qHashMulti(0, font(), quintptr(style()), isSortIndicatorShown() ? sortIndicatorSection() : -1);
        for (int s = 0, n = model() ? count() : 0; s < n; ++s)
            key = qHashMulti(key, isSectionHidden(s), model()->headerData(s, orientation()).toString());
        auto it = hints_.constFind(key);
        if (it != hints_.constEnd()) return *it;
        if (hints_.size() >= 8) hints_.clear();
        return hints_[key] = QHeaderView::sizeHint();
    }

    std::vector<Band> bands_;
    QSet<int> inBand_;
    mutable QHash<size_t, QSize> hints_;
    bool captionPressed_ = false;
};

BandedHeader *bandedHeader(const QTableView *grid) { return static_cast<BandedHeader *>(grid->horizontalHeader()); }

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent) {
    setHorizontalHeader(new BandedHeader(this));
    setItemDelegate(new NumberCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    // a band's caption sits in the part of the band in view, which scrolling moves
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, horizontalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // widths follow the captions and the first rows, never a whole scan
    horizontalHeader()->setResizeContentsPrecision(40);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        db::Field f = columnField(section);
        if (f.isValid()) emit titleClicked(section, f.fieldName());
    });
}

void DbGrid::setDataset(db::Query *query) {
    QAbstractItemModel *old = model();
    QItemSelectionModel *oldSelection = selectionModel();
    model_ = query ? new DatasetModel(query, this) : nullptr;
    columnsSized_ = false;
    widths_.clear();
    if (model_) model_->setEditable(!readOnly_);
    setModel(model_);
    if (oldSelection) oldSelection->deleteLater();
    // the old model may still announce its dataset's end before it goes
    if (old) old->disconnect(this);
    if (old && old->parent() == this) old->deleteLater();
    if (!model_) return;
    connect(model_, &DatasetModel::currentRowChanged, this, &DbGrid::followDataset);
    // rows of another result: what was picked among the old ones does not carry over
    connect(model_, &DatasetModel::rowsRenewed, this, [this] {
        if (selectionMode() != QAbstractItemView::SingleSelection) selectionModel()->clear();
    });
    // after the insertion is over: sizing reads rows, which may fetch more
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        sizeColumnsOnce();
        alargaMantidas();
    }, Qt::QueuedConnection);
    // a reopening with the same columns (another search of a shared dialog)
    // keeps the widths: the new rows widen what they need
    connect(query, &db::Query::reset, this, [this] {
        if (!columnsSized_) return;
        alargarMantidas_ = true;
        QMetaObject::invokeMethod(this, [this] { alargaMantidas(); }, Qt::QueuedConnection);
    });
    // a reopened dataset resets the header, which forgets the widths
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (!model_ || !columnsSized_ || horizontalHeader()->count() == 0) return;
        widths_.clear();
        for (int c = 0; c < horizontalHeader()->count(); ++c) {
            const db::Field f = columnField(c);
            if (f.isValid() && !isColumnHidden(c)) widths_.insert(f.fieldName().toUpper(), columnWidth(c));
        }
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        bool outroComando = false, mantidas = false;
        for (int c = 0; model_ && c < model_->columnCount(); ++c) {
            const db::Field f = columnField(c);
            const auto w = f.isValid() ? widths_.constFind(f.fieldName().toUpper()) : widths_.constEnd();
            if (w != widths_.constEnd()) {
                // a kept width never cuts what the new rows or the caption need
                // (a shared search runs another statement with the same names)
                setColumnWidth(c, std::max(*w, larguraNecessaria(c)));
                mantidas = true;
            } else if (f.isValid() && !isColumnHidden(c)) {
                outroComando = true;
            }
        }
        // a column the kept widths do not know (the dataset now runs another
        // statement) is measured afresh with the rest
        if (outroComando) columnsSized_ = false;
        else if (mantidas && isVisible()) fitColumns();
        if (!dataset() || !dataset()->active()) return;
        sizeColumnsOnce();
        followDataset(dataset()->recNo());
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) { followView(cur); });
    applyColumns();
    if (query->active()) {
        sizeColumnsOnce();
        followDataset(query->recNo());
    }
}

// Widths follow the captions and the first rows once, when the grid is first
// seen with rows; the user's own widths are kept on reopening.
void DbGrid::sizeColumnsOnce() {
    if (columnsSized_) return;
    sizeColumns();
    if (!columnsSized_ || sizingPending_) return;
    // a window sets its columns' delegates (what the cells show) after handing
    // the grid its dataset: measured once more when those are in, unless a
    // width was set meanwhile
    sizingPending_ = true;
    QList<int> medidas;
    for (int c = 0; c < model_->columnCount(); ++c) medidas << columnWidth(c);
    QMetaObject::invokeMethod(this, [this, medidas] {
        sizingPending_ = false;
        if (!model_ || model_->columnCount() != medidas.size() || model_->rowCount() == 0) return;
        for (int c = 0; c < medidas.size(); ++c)
            if (columnWidth(c) != medidas[c]) return;
        resizeColumnsToContents();
        fitColumns();
        widenBands();
    }, Qt::QueuedConnection);
}

void DbGrid::sizeColumns() {
    if (columnsSized_ || !isVisible() || !model_ || model_->columnCount() == 0 || !dataset() || !dataset()->active())
        return;
    QHeaderView *h = horizontalHeader();
    if (model_->rowCount() == 0) {
        // no rows yet: every caption shows whole until the rows size the columns
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!isColumnHidden(c) && columnWidth(c) < h->sectionSizeHint(c)) setColumnWidth(c, h->sectionSizeHint(c));
        widenBands();
        return;
    }
    columnsSized_ = true;
    resizeColumnsToContents();
    fitColumns();
    widenBands();
}

// The first rows after the dataset reopened with the widths kept: a kept
// width grows to what they need, never shrinks.
void DbGrid::alargaMantidas() {
    if (!alargarMantidas_ || !model_ || model_->rowCount() == 0) return;
    alargarMantidas_ = false;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (const int precisa = larguraNecessaria(c); columnWidth(c) < precisa) setColumnWidth(c, precisa);
    if (isVisible()) fitColumns();
}

// What a column needs to show its caption and the rows read so far whole.
int DbGrid::larguraNecessaria(int column) const {
    if (isColumnHidden(column)) return 0;
    const int titulo = horizontalHeader()->sectionSizeHint(column);
    return model_ && model_->rowCount() > 0 ? std::max(titulo, sizeHintForColumn(column)) : titulo;
}

// Content that fits the grid shows whole; wider content keeps long texts
// readable in a cell (a listing prints what the grid shows), never cutting a
// caption.
void DbGrid::fitColumns() {
    QHeaderView *h = horizontalHeader();
    int total = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c)) total += columnWidth(c);
    int livre = viewport()->width();
    // rows beyond the grid's height bring a vertical scroll bar that takes its share
    if (!verticalScrollBar()->isVisible() && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        model_->rowCount() * verticalHeader()->defaultSectionSize() > viewport()->height())
        livre -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (total <= livre) return;
    const int teto = fontMetrics().averageCharWidth() * 40;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) > teto) setColumnWidth(c, std::max(teto, h->sectionSizeHint(c)));
}

// A band is at least as wide as its caption: its last column takes the rest.
void DbGrid::widenBands() {
    BandedHeader *h = bandedHeader(this);
    const int folga = 2 * fontMetrics().averageCharWidth();
    for (int b = 0; b < h->bandCount() && b < bands_.size(); ++b) {
        const int falta = h->fontMetrics().horizontalAdvance(bands_[b].caption) + folga - h->bandRect(b).width();
        const int ultima = h->lastShown(b);
        if (falta > 0 && ultima >= 0) setColumnWidth(ultima, columnWidth(ultima) + falta);
    }
}

void DbGrid::setBands(const QList<GridBand> &bands) {
    bands_ = bands;
    applyColumns();
    if (columnsSized_) widenBands();
}

QRect DbGrid::bandRect(int band) const { return bandedHeader(this)->bandRect(band); }

QRect DbGrid::bandCaptionRect(int band) const {
    BandedHeader *h = bandedHeader(this);
    return band >= 0 && band < h->bandCount() ? h->captionRect(band) : QRect();
}

void DbGrid::setFieldHidden(const QString &name, bool hidden) {
    if (hidden) hiddenFields_.insert(name.toUpper());
    else hiddenFields_.remove(name.toUpper());
    const int c = columnOfField(name);
    if (c < 0) return;
    setColumnHidden(c, hidden);
    // the band row comes and goes with the captioned bands' columns
    bandedHeader(this)->updateGeometry();
    updateGeometries();
}

// After every reset of the columns: the hidden fields hidden again and the
// bands' columns put back in their places.
void DbGrid::applyColumns() {
    BandedHeader *h = bandedHeader(this);
    std::vector<BandedHeader::Band> bandas;
    if (model_) {
        for (int c = 0; c < model_->columnCount(); ++c) {
            const db::Field f = columnField(c);
            if (f.isValid() && hiddenFields_.contains(f.fieldName().toUpper())) setColumnHidden(c, true);
        }
        int lugar = 0;
        for (const GridBand &b : bands_) {
            BandedHeader::Band banda{b.caption, {}};
            for (const QString &campo : b.fields) {
                const int c = columnOfField(campo);
                if (c < 0 || banda.sections.contains(c)) continue;
                h->moveSection(h->visualIndex(c), lugar++);
                banda.sections << c;
            }
            bandas.push_back(std::move(banda));
        }
    }
    h->setBands(std::move(bandas));
    updateGeometries();
}

void DbGrid::showEvent(QShowEvent *e) {
    QTableView::showEvent(e);
    sizeColumnsOnce();
}

void DbGrid::setReadOnly(bool on) {
    readOnly_ = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (model_) model_->setEditable(!on);
}

db::Field DbGrid::columnField(int column) const {
    if (!model_ || !model_->query()) return {};
    const int f = model_->fieldOfColumn(column);
    return f < 0 ? db::Field() : model_->query()->field(f);
}

int DbGrid::columnOfField(const QString &name) const { return model_ ? model_->columnOfField(name) : -1; }

void DbGrid::followDataset(int row) {
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount()) return;
    syncing_ = true;
    QModelIndex cur = currentIndex();
    const int col = cur.isValid() ? cur.column() : 0;
    if (model_->columnCount() > 0 && (!cur.isValid() || cur.row() != row)) {
        QModelIndex idx = model_->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    syncing_ = false;
}

void DbGrid::followView(const QModelIndex &current) {
    if (syncing_ || !current.isValid() || !dataset() || !dataset()->active()) return;
    if (dataset()->recNo() == current.row()) return;
    syncing_ = true;
    guard([&] { dataset()->setRecNo(current.row()); });
    syncing_ = false;
}

void sortByField(db::Query &query, const QString &fieldName, WhereMarker where, const QString &direction) {
    const int index = query.fieldIndex(fieldName);
    if (index < 0) throw Error(QStringLiteral("Campo \"%1\" não pertence à consulta.").arg(fieldName));
    const QString name = query.fieldDef(index).name;
    WaitCursor wait;
    query.close();
    setOrderBy(query.sql(), name, direction, where);
    query.open();
}

} // namespace valto::ui
