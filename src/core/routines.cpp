#include "routines.h"

#include "dataset.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "numeric.h"
#include "paths.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

namespace divuv {

// ---------------------------------------------------------------------------
// SQL filters

QString upperAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

BoundSql FiltroLike(const QString &field, const QString &text)
{
    // The database would describe a bare parameter with the column's own
    // length, and a search text longer than the column (or as long, once the
    // "%" are added) would fail instead of finding nothing.
    constexpr int patternLength = 1024;
    const QStringList parts = text.split(u';');
    BoundSql f;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Parts before a ";" are trimmed; the last one is taken as typed.
        const QString part = upperAscii(i + 1 < parts.size() ? parts[i].trimmed() : parts[i]).left(patternLength - 2);
        if (i > 0)
            f.sql += QStringLiteral(" AND ");
        f.sql += QStringLiteral(" (Upper(") + field
                 + QStringLiteral(") like CAST(? AS VARCHAR(%1)))").arg(patternLength);
        f.values.append(i == 0 ? part + u'%' : u'%' + part + u'%');
    }
    return f;
}

BoundSql FiltroCheckList(const QStringList &tickedItems, const QString &field)
{
    BoundSql f;
    if (tickedItems.isEmpty())
        return f;
    QStringList conditions;
    for (const QString &item : tickedItems) {
        if (item.isEmpty()) {
            conditions.append(QStringLiteral(" ") + field + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(QStringLiteral(" ") + field + QStringLiteral(" = ?"));
            f.values.append(item);
        }
    }
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        if (i > 0)
            f.sql += QStringLiteral(" or ");
        f.sql += u' ' + conditions[i];
    }
    f.sql = u'(' + f.sql + u')';
    return f;
}

BoundSql FiltroCheckList(const QListWidget *box, const QString &field)
{
    QStringList ticked;
    if (box)
        for (int i = 0; i < box->count(); ++i)
            if (box->item(i)->checkState() == Qt::Checked)
                ticked.append(box->item(i)->text());
    return FiltroCheckList(ticked, field);
}

// ---------------------------------------------------------------------------
// Grid sorting

namespace {
const char *const kIndexName = "indexName";
}

QString columnFieldName(const QSortFilterProxyModel *proxy, int column)
{
    if (!proxy)
        return {};
    const QVariant name = proxy->headerData(column, Qt::Horizontal, FieldNameRole);
    if (name.isValid() && !name.toString().isEmpty())
        return name.toString();
    return proxy->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString selectedIndexName(const QSortFilterProxyModel *proxy)
{
    if (!proxy || proxy->sortColumn() < 0)
        return {};
    return proxy->property(kIndexName).toString();
}

QString CriaIndicesColuna(QSortFilterProxyModel *proxy, int column)
{
    if (!proxy)
        return {};
    const QString name = QStringLiteral("idx") + columnFieldName(proxy, column) + QStringLiteral("Asc");
    proxy->sort(column, Qt::AscendingOrder);
    proxy->setProperty(kIndexName, name);
    return name;
}

void CriaIndicesColuna(DataSet *dataSet, const QString &field)
{
    if (!dataSet)
        return;
    const QString asc = QStringLiteral("idx") + field + QStringLiteral("Asc");
    dataSet->clearIndexes();
    dataSet->addIndex({asc, {field}, false});
    dataSet->addIndex({QStringLiteral("idx") + field + QStringLiteral("Dec"), {field}, true});
    dataSet->setIndexName(asc);
}

bool OrdenaPelaColuna(DataSet *dataSet, const QString &field)
{
    if (!dataSet || !dataSet->isActive() || field.isEmpty())
        return false;
    // A row being edited is posted first; when it cannot be, nothing changes.
    if (dataSet->state() == DataSetState::Edit || dataSet->state() == DataSetState::Insert)
        dataSet->post();
    auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    auto selected = [dataSet, &same]() -> const IndexDef * {
        for (const IndexDef &ix : dataSet->indexDefs())
            if (same(ix.name, dataSet->indexName()))
                return &ix;
        return nullptr;
    };

    if (!dataSet->indexDefs().isEmpty()) {
        if (dataSet->indexName().isEmpty())
            CriaIndicesColuna(dataSet, field);
        const IndexDef *ix = selected();
        if (!ix || ix->fields.size() != 1 || !same(ix->fields.first(), field)) {
            CriaIndicesColuna(dataSet, field);
        } else {
            const bool descending = ix->descending;
            dataSet->setIndexName(QStringLiteral("idx") + field
                                  + (descending ? QStringLiteral("Asc") : QStringLiteral("Dec")));
        }
    } else {
        const bool sameField = same(dataSet->indexFieldNames(), field);
        CriaIndicesColuna(dataSet, field);
        if (sameField)
            dataSet->setIndexName(QStringLiteral("idx") + field + QStringLiteral("Dec"));
    }
    dataSet->first();
    return true;
}

bool OrdenaPelaColuna(QAbstractItemView *grid, int column)
{
    if (!grid || !grid->model())
        return false;
    QAbstractItemModel *model = grid->model();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(model);

    // A data set sorts itself, under a proxy or not.
    auto *dsModel = qobject_cast<DataSetModel *>(proxy ? proxy->sourceModel() : model);
    if (dsModel) {
        if (column < 0 || column >= model->columnCount())
            return false;
        int sourceColumn = column;
        if (proxy)
            sourceColumn = proxy->mapToSource(proxy->index(0, column)).column();
        if (sourceColumn < 0)
            sourceColumn = column;
        try {
            if (!OrdenaPelaColuna(dsModel->dataSet(), dsModel->fieldAt(sourceColumn)))
                return false;
        } catch (const DataSetError &e) {
            if (!e.alreadyShown())
                MessageDlg(e.message(), MsgIcon::Error);
            return false;
        }
        if (model->rowCount() > 0) {
            const QModelIndex first = model->index(0, qMax(0, grid->currentIndex().column()));
            grid->setCurrentIndex(first);
            grid->scrollTo(first);
        }
        return true;
    }

    if (!proxy || column < 0 || column >= proxy->columnCount())
        return false;

    if (proxy->sortColumn() == column && !selectedIndexName(proxy).isEmpty()) {
        // Same column: toggle between the two indices of the pair.
        const bool ascending = proxy->sortOrder() == Qt::AscendingOrder;
        const QString field = columnFieldName(proxy, column);
        proxy->sort(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
        proxy->setProperty(kIndexName,
                           QStringLiteral("idx") + field + (ascending ? QStringLiteral("Dec") : QStringLiteral("Asc")));
    } else {
        CriaIndicesColuna(proxy, column);
    }

    if (auto *table = qobject_cast<QTableView *>(grid))
        table->horizontalHeader()->setSortIndicator(proxy->sortColumn(), proxy->sortOrder());
    if (proxy->rowCount() > 0) {
        const QModelIndex first = proxy->index(0, 0);
        grid->setCurrentIndex(first);
        grid->scrollTo(first);
    }
    return true;
}

void connectTitleSorting(QTableView *grid)
{
    if (!grid)
        return;
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    QObject::connect(header, &QHeaderView::sectionClicked, grid,
                     [grid](int section) { OrdenaPelaColuna(grid, section); });
}

// ---------------------------------------------------------------------------
// Browse and edit modes

QColor readOnlyColor()
{
    // 15263976 = 0xE8E8E8 (blue, green and red 232).
    return QColor(232, 232, 232);
}

namespace {

const char *const kEditLocked = "divuvEditLocked";

enum class Mode { Browse, Edit };

int tagOf(const QWidget *w)
{
    return w->property("tag").toInt();
}

bool isBound(const QWidget *w)
{
    return !w->property("dataField").toString().isEmpty();
}

void setBase(QWidget *w, bool grey)
{
    QPalette p = w->palette();
    const QColor c = grey ? readOnlyColor() : QApplication::palette(w).color(QPalette::Active, QPalette::Base);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, c);
    w->setPalette(p);
}

// Browse: disabled and grey; edit: enabled and white.
void browseGreyEditWhite(QWidget *w, Mode mode)
{
    w->setEnabled(mode == Mode::Edit);
    setBase(w, mode == Mode::Browse);
}

// Controls that are parts of a composite control (the line edit of a combo
// box or spin box, the scroll buttons of a tab bar, ...) belong to it.
bool isInnerPart(const QWidget *w)
{
    for (const QObject *p = w->parent(); p; p = p->parent()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QTabBar *>(p) || qobject_cast<const QAbstractItemView *>(p))
            return true;
        if (p->isWidgetType() && static_cast<const QWidget *>(p)->isWindow())
            break;
    }
    return false;
}

bool isEditOnlyButtonName(const QString &name)
{
    static const QStringList names = {QStringLiteral("BTNOK"),      QStringLiteral("BTNCANCELAR"),
                                      QStringLiteral("BTNPASTA"),   QStringLiteral("BTNPASTA1"),
                                      QStringLiteral("BTNPASTA2"),  QStringLiteral("BTNPASTA3")};
    return names.contains(upperAscii(name));
}

void applyToControl(QWidget *w, Mode mode)
{
    const bool browse = mode == Mode::Browse;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        browseGreyEditWhite(e, mode);
        if (!isBound(e))
            e->clear();
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        browseGreyEditWhite(d, mode);
        d->setReadOnly(browse);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        if (!isBound(m)) {
            browseGreyEditWhite(m, mode);
            m->clear();
        }
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        if (!isBound(t)) {
            browseGreyEditWhite(t, mode);
            t->clear();
        }
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        c->setEnabled(!browse);
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        const int tag = tagOf(cb);
        if (tag == 99)
            return;
        if (tag == 66) {
            cb->setEnabled(browse);
            setBase(cb, !browse);
        } else if (isBound(cb)) {
            cb->setEnabled(!browse);
        } else {
            browseGreyEditWhite(cb, mode);
        }
    } else if (auto *tb = qobject_cast<QToolButton *>(w)) {
        if (!browse || tagOf(tb) == 99)
            tb->setEnabled(true);
    } else if (auto *pb = qobject_cast<QPushButton *>(w)) {
        const int tag = tagOf(pb);
        if (tag == 66)
            pb->setEnabled(false);
        else if (tag == 55 || isEditOnlyButtonName(pb->objectName()))
            pb->setEnabled(!browse);
        else
            pb->setEnabled(browse);
    }
}

// Menu items of the main window, with the items of their sub-menus.
void collectMenuActions(const QList<QAction *> &actions, QList<QAction *> &out)
{
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        out.append(a);
        if (QMenu *m = a->menu())
            collectMenuActions(m->actions(), out);
    }
}

// While a child window edits, the main window's menu items and tool buttons
// are disabled; the ones that were enabled are marked so browse mode gives
// back exactly those (entries disabled for other reasons stay disabled).
void lockMainWindow(QWidget *form, Mode mode)
{
    QMdiSubWindow *sub = nullptr;
    for (QWidget *p = form->parentWidget(); p; p = p->parentWidget())
        if ((sub = qobject_cast<QMdiSubWindow *>(p)))
            break;
    if (!sub)
        return;
    auto *main = qobject_cast<QMainWindow *>(sub->window());
    if (!main)
        return;

    QList<QAction *> actions;
    if (main->menuBar())
        collectMenuActions(main->menuBar()->actions(), actions);
    for (QAction *a : actions) {
        if (mode == Mode::Edit) {
            if (a->isEnabled()) {
                a->setProperty(kEditLocked, true);
                a->setEnabled(false);
            }
        } else if (a->property(kEditLocked).toBool()) {
            a->setProperty(kEditLocked, QVariant());
            a->setEnabled(true);
        }
    }

    const auto buttons = main->findChildren<QToolButton *>();
    for (QToolButton *b : buttons) {
        if (isInnerPart(b))
            continue;
        bool inDocumentArea = false;
        for (QWidget *p = b->parentWidget(); p && p != main && !inDocumentArea; p = p->parentWidget())
            inDocumentArea = qobject_cast<QMdiArea *>(p) != nullptr;
        if (inDocumentArea)
            continue;
        if (mode == Mode::Edit) {
            if (b->isEnabled()) {
                b->setProperty(kEditLocked, true);
                b->setEnabled(false);
            }
        } else if (b->property(kEditLocked).toBool()) {
            b->setProperty(kEditLocked, QVariant());
            b->setEnabled(true);
        }
    }
}

void applyMode(QWidget *form, Mode mode)
{
    if (!form)
        return;
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (w->window() != form->window() || isInnerPart(w))
            continue;
        applyToControl(w, mode);
    }
    lockMainWindow(form, mode);
}

} // namespace

void ModoConsulta(QWidget *form)
{
    applyMode(form, Mode::Browse);
}

void ModoEdicao(QWidget *form)
{
    applyMode(form, Mode::Edit);
}

// ---------------------------------------------------------------------------
// Help

namespace {

UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

QString helpFileName()
{
    return QStringLiteral("DRUX9.chm");
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

bool AbreAjuda(const QString &topic)
{
    // The page inside the file cannot be handed to a generic viewer; the
    // topic is kept for the callers' sake and the file opens at its start.
    Q_UNUSED(topic);
    const QDir folder(programDir());
    // The file may have been copied with another case.
    const QStringList found = folder.entryList({helpFileName()}, QDir::Files | QDir::Readable);
    if (found.isEmpty()) {
        MessageBox(QStringLiteral("O Arquivo de Ajuda do DRUX 8.0 (DRUX9.chm), \r\nNão foi Encontrado, Faça uma "
                                  "Atualização do Item \"Arquivo de Ajuda do DRUX 8.0\"."),
                   QStringLiteral("Arquivo de Ajuda"), MsgIcon::Warning);
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(folder.absoluteFilePath(found.first()));
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

// ---------------------------------------------------------------------------
// Text and numbers

QString TrocaEspacoPorSublinhado(const QString &text)
{
    QString out = text;
    out.replace(u' ', u'_');
    return out;
}

QString SoNumeros(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (EhDigito(c))
            out += c;
    return out;
}

QString TiraPontos(const QString &text)
{
    QString out = text;
    out.remove(u'.');
    return out;
}

bool SoEspacos(const QString &text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

bool EhDigito(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

QString DireitaN(const QString &text, int n)
{
    n = qBound(0, n, 255);
    return text.size() <= n ? text : text.right(n);
}

QString RepeteCaractere(int count, QChar ch)
{
    return count > 0 ? QString(count, ch) : QString();
}

QString NumeroComZeros(const QString &text, int n)
{
    n = qBound(0, n, 255);
    const QString digits = SoNumeros(text.left(255));
    return DireitaN(RepeteCaractere(n - int(digits.size()), u'0') + digits, n);
}

double ArredondaValor(int digits, double value)
{
    return roundHalfAwayFromZero(value, digits);
}

// ---------------------------------------------------------------------------
// Dates

int UltimoDiaMes(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

} // namespace divuv
