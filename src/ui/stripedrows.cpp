#include "stripedrows.h"

#include "datasetmodel.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace divuv {

void StripedDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = QBrush((index.row() + 1) % 2 ? m_colours.odd : m_colours.even);
    option->palette.setColor(QPalette::Text, Qt::black);
}

void paintSelection(QAbstractItemView *view, const QColor &colour)
{
    QPalette p = view->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, colour);
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    view->setPalette(p);
}

namespace {

// The narrowest a column is squeezed to when the columns do not fit.
constexpr int kMinColumn = 60;

// The width column c of grid needs for its rows' texts (0 without rows).
int contentWidth(QTableView *grid, int c)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount(grid->rootIndex()) == 0)
        return 0;
    return static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c);
}

// content: the widths the rows needed at the last fit with rows, kept for a
// list that has none (an empty search result keeps its columns).
void fitNow(QTableView *grid, QList<int> &content)
{
    QHeaderView *header = grid->horizontalHeader();
    const int n = header->count();
    if (n == 0)
        return;
    header->setStretchLastSection(false);
    const QAbstractItemModel *model = grid->model();
    const bool rows = model && model->rowCount(grid->rootIndex()) > 0;
    if (content.size() != n)
        content = QList<int>(n, 0);
    QList<int> widths(n);
    QList<int> floors(n); // the narrowest each column is cut to: its title whole, at least the minimum
    int total = 0;
    for (int c = 0; c < n; ++c) {
        if (header->isSectionHidden(c))
            continue;
        if (rows)
            content[c] = contentWidth(grid, c);
        const int title = header->sectionSizeHint(c);
        widths[c] = qMax(content[c], title);
        floors[c] = qMax(qMin(widths[c], kMinColumn), title);
        total += widths[c];
    }
    auto cut = [&](int c, int cap) { return qMin(widths[c], qMax(cap, floors[c])); };
    auto sumAt = [&](int cap) {
        int sum = 0;
        for (int c = 0; c < n; ++c)
            sum += cut(c, cap);
        return sum;
    };
    // The grid is never made narrower than its columns cut to the minimum
    // (the window gives it that room rather than a scroll bar).
    const int room = grid->viewport()->width();
    if (grid->isVisible() && room > 0) {
        const int frame = grid->width() - room;
        if (grid->minimumWidth() < sumAt(kMinColumn) + frame)
            grid->setMinimumWidth(sumAt(kMinColumn) + frame);
        if (total > room) {
            // The widest columns are cut to a common width, the lowest that
            // makes the whole fit (the narrow ones keep theirs).
            int low = kMinColumn, high = *std::max_element(widths.begin(), widths.end());
            while (low < high) {
                const int mid = (low + high + 1) / 2;
                if (sumAt(mid) <= room)
                    low = mid;
                else
                    high = mid - 1;
            }
            for (int c = 0; c < n; ++c)
                widths[c] = cut(c, low);
        } else if (total < room) {
            // what is left goes to the widest column (the names)
            const auto widest = std::max_element(widths.begin(), widths.end()) - widths.begin();
            widths[widest] += room - total;
        }
    }
    for (int c = 0; c < n; ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, widths[c]);
}

// Fits the grid again when its width, its model or its rows change (once
// for all the changes between two turns of the event loop).
class ColumnFitter : public QObject {
public:
    static constexpr const char *Name = "divuvColumnFitter";
    explicit ColumnFitter(QTableView *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QLatin1String(Name));
        grid->viewport()->installEventFilter(this);
        watch();
    }
    void watch()
    {
        QAbstractItemModel *model = m_grid->model();
        if (model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        m_content.clear();
        if (!model)
            return;
        const auto later = [this] { refitLater(); };
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, later);
        connect(model, &QAbstractItemModel::columnsInserted, this, later);
        connect(model, &QAbstractItemModel::columnsRemoved, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::headerDataChanged, this, later);
    }
    void refit()
    {
        if (m_fitting)
            return;
        m_fitting = true;
        watch(); // the grid may show another model by now
        fitNow(m_grid, m_content);
        m_fitting = false;
    }
    void refitLater()
    {
        if (std::exchange(m_pending, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                refit();
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            refitLater();
        return false;
    }

private:
    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    QList<int> m_content;
    bool m_fitting = false;
    bool m_pending = false;
};

} // namespace

int wholeColumnsWidth(QTableView *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    int width = 2 * grid->frameWidth();
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->sizeHint().width();
    // room for the vertical scroll bar, shown or not yet
    width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            width += qMax(contentWidth(grid, c), header->sectionSizeHint(c));
    return width;
}

void fitColumns(QTableView *grid)
{
    auto *fitter = dynamic_cast<ColumnFitter *>(
        grid->findChild<QObject *>(QLatin1String(ColumnFitter::Name), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->refit();
}

DataSetModel *showStripedList(QTableView *grid, DataSet &ds, const QStringList &fields, const QStringList &titles,
                              const RowColours &colours)
{
    auto *model = new DataSetModel(&ds, grid);
    model->setColumns(fields, titles);
    model->setEditable(false);
    model->connectView(grid); // the grid shows the model
    grid->setItemDelegate(new StripedDelegate(colours, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    paintSelection(grid, colours.selected);
    fitColumns(grid);
    return model;
}

} // namespace divuv
