// No text of the windows is cut on a screen of 1366 x 768: every window the
// main window's factory makes, opened as the user opens it, the windows they
// open in turn (lookups, the folder picker, the file dialogs, the annex and
// regional dialogs, the report preview) and the message boxes met on the way
// or made under every caption the program uses. A caption, a column head, a
// label, a button, a group's title, a tab, the text of a combo box or a date
// box, a date cell being typed into, a window's title: each shows whole the
// text it was given, measured with the widget's own font against the room
// the widget gives it; and the rows of the expense list's retention flags.
// The file dialogs read in Portuguese.

#include "annexregistry.h"
#include "datecelldelegate.h"
#include "dialogs.h"
#include "dm.h"
#include "modalhost.h"
#include "principal.h"
#include "productfixture.h"
#include "qj_anexos.h"
#include "qtdialogs.h"
#include "translations.h"
#include "windowfit.h"
#include "workbookwindows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace divuv;

namespace {

// A text as drawn with its mnemonic: "&Salvar" shows "Salvar", "&&" one "&".
QString shownText(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

// The title a title bar writes: the platform adds the program's name.
QString titleBarText(const QWidget *window)
{
    const QString title = window->windowTitle();
    const QString program = QApplication::applicationDisplayName();
    return title.endsWith(program) ? title : title + QStringLiteral(" \u2014 ") + program;
}

// The texts of one window cut short: "where: "text" needs N px, has M px".
class Elisions {
public:
    QStringList found;
    QStringList looked; // the windows looked at

    void window(QWidget *w)
    {
        const QString name =
            w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle();
        looked << name;
        m_where = name;
        if (w->isWindow() && !w->windowTitle().isEmpty() && !(w->windowFlags() & Qt::FramelessWindowHint)) {
            // the window's title beside the title bar's icon and three
            // buttons, each a square as tall as the bar, and their margins
            QFont bold = QApplication::font();
            bold.setBold(true);
            const QFontMetrics fm(bold);
            const int bar = fm.height() + 10;
            const int room = 4 * bar + 20;
            need(QStringLiteral("title"), titleBarText(w), fm.horizontalAdvance(titleBarText(w)) + room, w->width());
        }
        for (QWidget *c : w->findChildren<QWidget *>()) {
            if (!c->isVisibleTo(w) || c->width() <= 0)
                continue;
            if (auto *l = qobject_cast<QLabel *>(c))
                label(l);
            else if (auto *b = qobject_cast<QPushButton *>(c))
                pushButton(b);
            else if (auto *b = qobject_cast<QCheckBox *>(c))
                checkBox(b, QStyle::SE_CheckBoxContents);
            else if (auto *b = qobject_cast<QRadioButton *>(c))
                checkBox(b, QStyle::SE_RadioButtonContents);
            else if (auto *b = qobject_cast<QToolButton *>(c);
                     b && !b->text().isEmpty() && b->toolButtonStyle() != Qt::ToolButtonIconOnly)
                need(b->objectName(), shownText(b->text()), b->sizeHint().width(), b->width());
            else if (auto *g = qobject_cast<QGroupBox *>(c))
                groupBox(g);
            else if (auto *t = qobject_cast<QTabBar *>(c))
                tabBar(t);
            else if (auto *h = qobject_cast<QHeaderView *>(c))
                header(h);
            else if (auto *cb = qobject_cast<QComboBox *>(c))
                comboBox(cb);
            else if (auto *s = qobject_cast<QAbstractSpinBox *>(c))
                lineEdit(s->objectName(), s->findChild<QLineEdit *>());
            if (auto *list = qobject_cast<QTreeWidget *>(c))
                columns(list); // a list of captions (the selectors')
            if (auto *grid = qobject_cast<QTableView *>(c)) {
                dateCells(grid);
                if (wholeRows.contains(w->objectName()))
                    cells(grid);
            }
        }
    }

    // The columns of a file dialog's list, its places, and its texts; its
    // sizes, kinds and dates in Portuguese.
    void fileDialog(QFileDialog *d)
    {
        window(d);
        if (auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"))) {
            columns(list);
            static const QRegularExpression size(QStringLiteral("^\\d+(,\\d)? (bytes|kB|MB|GB)$"));
            static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
            const QAbstractItemModel *m = list->model();
            for (int row = 0; row < m->rowCount(list->rootIndex()); ++row) {
                const auto text = [&](int c) { return m->index(row, c, list->rootIndex()).data().toString(); };
                const QString name = text(0);
                const bool folder = !name.contains(u'.') && name != QLatin1String("editor");
                if (folder ? text(2) != QLatin1String("Pasta") : !size.match(text(1)).hasMatch())
                    found << QStringLiteral("%1 / %2: not in Portuguese: \"%3\", \"%4\"")
                                 .arg(d->windowTitle(), name, text(1), text(2));
                if (!date.match(text(3)).hasMatch())
                    found << QStringLiteral("%1 / %2: a date not in Portuguese: \"%3\"")
                                 .arg(d->windowTitle(), name, text(3));
            }
        }
        if (auto *places = d->findChild<QListView *>(QStringLiteral("sidebar")))
            need(QStringLiteral("sidebar"), QStringLiteral("(places)"), places->sizeHintForColumn(0),
                 places->viewport()->width());
    }

    // The windows whose grids show their rows' texts whole at the size they
    // open with (the expense list's retention flags, whose descriptions tell
    // the allocations apart).
    QStringList wholeRows{QStringLiteral("FRMANEXO_ANUAIS_III")};
    QStringList rowsLooked; // the grids whose rows were looked at

private:
    QString m_where;

    void need(const QString &what, const QString &text, int needed, int room)
    {
        if (needed > room)
            found << QStringLiteral("%1 / %2: \"%3\" needs %4 px, has %5 px")
                         .arg(m_where, what, text)
                         .arg(needed)
                         .arg(room);
    }

    void label(QLabel *l)
    {
        const QString text = l->text();
        if (text.isEmpty() || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        const QString what = l->objectName().isEmpty() ? QStringLiteral("label") : l->objectName();
        if (l->wordWrap()) {
            need(what, text, l->heightForWidth(l->width()), l->height());
            return;
        }
        const QFontMetrics fm(l->font());
        // (the indent of a framed label goes on the side its text is aligned to)
        int indent = l->indent();
        if (indent < 0)
            indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        if (!(l->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            indent = 0;
        const int room = l->contentsRect().width() - 2 * l->margin() - indent;
        const QString shown = l->buddy() ? shownText(text) : text;
        for (const QString &line : shown.split(u'\n'))
            need(what, line, fm.horizontalAdvance(line), room);
    }

    void pushButton(QPushButton *b)
    {
        const QString text = shownText(b->text());
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (b->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (b->menu())
            opt.features |= QStyleOptionButton::HasMenu;
        if (b->autoDefault() || b->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        need(b->objectName(), text, b->fontMetrics().horizontalAdvance(text) + icon, contents.width());
    }

    void checkBox(QAbstractButton *b, QStyle::SubElement contents)
    {
        const QString text = shownText(b->text());
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect r = b->style()->subElementRect(contents, &opt, b);
        need(b->objectName(), text, b->fontMetrics().horizontalAdvance(text), r.width());
    }

    void groupBox(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        need(g->objectName(), shownText(g->title()), label.right() + 1, g->width());
    }

    void tabBar(QTabBar *t)
    {
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            const QString text = shownText(t->tabText(i));
            const int icon = t->tabIcon(i).isNull() ? 0 : t->iconSize().width() + 4;
            need(QStringLiteral("tab"), text, t->fontMetrics().horizontalAdvance(text) + space + icon,
                 t->tabRect(i).width());
        }
    }

    void header(QHeaderView *h)
    {
        if (h->orientation() != Qt::Horizontal || !h->isVisible() || !h->model())
            return;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
            if (!title.isEmpty())
                need(QStringLiteral("column head"), title, h->sectionSizeHint(i), h->sectionSize(i));
        }
    }

    void comboBox(QComboBox *cb)
    {
        const QString text = cb->currentText();
        if (text.isEmpty())
            return;
        if (cb->isEditable()) {
            lineEdit(cb->objectName(), cb->lineEdit());
            return;
        }
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.editable = false;
        opt.frame = cb->hasFrame();
        opt.currentText = text;
        opt.subControls = QStyle::SC_All;
        const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
        const int icon = cb->itemIcon(cb->currentIndex()).isNull() ? 0 : cb->iconSize().width() + 4;
        need(cb->objectName(), text, cb->fontMetrics().horizontalAdvance(text) + icon + 2, field.width());
    }

    // A line edit shows its text whole beside its margins (2 pixels a side)
    // and its cursor.
    void lineEdit(const QString &what, QLineEdit *e)
    {
        if (!e || e->text().isEmpty())
            return;
        const QMargins m = e->textMargins();
        need(what, e->text(), e->fontMetrics().horizontalAdvance(e->text()) + 6,
             e->contentsRect().width() - m.left() - m.right());
    }

    // Every cell of a list of captions is whole.
    void columns(QTreeView *list)
    {
        if (!list->model() || list->model()->rowCount(list->rootIndex()) == 0)
            return;
        for (int c = 0; c < list->header()->count(); ++c)
            if (!list->isColumnHidden(c))
                need(QStringLiteral("%1 column %2").arg(list->objectName()).arg(c),
                     list->model()->headerData(c, Qt::Horizontal).toString(),
                     static_cast<QAbstractItemView *>(list)->sizeHintForColumn(c), list->columnWidth(c));
    }

    // The texts of a grid's rows, at the size its window opened with: each
    // column as wide as its longest text.
    void cells(QTableView *grid)
    {
        QAbstractItemModel *model = grid->model();
        if (!model || model->rowCount() == 0 || !grid->isVisible())
            return;
        rowsLooked << m_where + QStringLiteral(" / ") + grid->objectName();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            QString longest; // named in the finding
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, c).data().toString();
                if (grid->fontMetrics().horizontalAdvance(text) > grid->fontMetrics().horizontalAdvance(longest))
                    longest = text;
            }
            need(
                QStringLiteral("%1 column %2").arg(grid->objectName(), model->headerData(c, Qt::Horizontal).toString()),
                longest, static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c), grid->columnWidth(c));
        }
    }

    // A date cell of a grid, opened for typing: its editor shows the whole date.
    void dateCells(QTableView *grid)
    {
        QAbstractItemModel *model = grid->model();
        if (!model || model->rowCount() == 0 || !grid->isVisible())
            return;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex cell = model->index(0, c);
            if (!DateCellDelegate::isDateCell(cell) || !(model->flags(cell) & Qt::ItemIsEditable))
                continue;
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            if (auto *box = qobject_cast<QAbstractSpinBox *>(grid->indexWidget(cell))) {
                lineEdit(QStringLiteral("%1 date cell").arg(grid->objectName()), box->findChild<QLineEdit *>());
                QTest::keyClick(box, Qt::Key_Escape);
            }
        }
    }
};

} // namespace

class TestElidedTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowOfTheFactory();
    void messageBoxes_data();
    void messageBoxes();
};

void TestElidedTexts::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    // as the program starts
    QApplication::setApplicationName(applicationTitle());
    QApplication::setApplicationDisplayName(applicationTitle());
    installQtTranslations(*qApp);
}

// Every window of the factory opened through the main window's commands, and
// what each opens through its pickers and its rows; every one of them looked
// at once it is on screen.
void TestElidedTexts::everyWindowOfTheFactory()
{
    test::ProductFixture fx;
    QtDialogs dialogs; // the boxes and file dialogs shown for real, each looked at and closed
    Dialogs::install(&dialogs);
    const auto restore = qScopeGuard([] { Dialogs::install(nullptr); });
    Tdm module;
    WindowFit fit;
    qApp->installEventFilter(&fit);
    const auto uninstall = qScopeGuard([&] { qApp->removeEventFilter(&fit); });
    // the folder the file dialogs open on: a few files of the program's kinds
    QTemporaryDir work;
    QDir(work.path()).mkdir(QStringLiteral("ARQ2012"));
    for (const auto &[name, size] : {std::pair{"Planilha_TCE_20120313_143633.xlsx", 13824},
                                     std::pair{"001234032012Orcamento.txt", 2048}, std::pair{"editor", 40960}}) {
        QFile f(work.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    QFile::setPermissions(work.filePath(QStringLiteral("editor")),
                          QFile::permissions(work.filePath(QStringLiteral("editor"))) | QFile::ExeOwner);
    const QString wasCurrent = QDir::currentPath();
    QDir::setCurrent(work.path());
    const auto back = qScopeGuard([&] { QDir::setCurrent(wasCurrent); });

    Elisions elisions;
    QSet<QString> fileDialogs;
    // The pickers of a window: the "..." buttons and the file buttons.
    auto pickers = [](QWidget *w) {
        QList<QAbstractButton *> found;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() &&
                (b->text() == QLatin1String("...") || b->objectName() == QLatin1String("btnAbrir")))
                found << b;
        return found;
    };
    // A modal window, once it has been on screen a moment, is looked at;
    // the windows its pickers open come next; then it is closed as the user
    // closes it.
    QPointer<QWidget> modal;
    QSet<QWidget *> seen;
    int ticks = 0;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        QWidget *now = QApplication::activeModalWidget();
        if (now != modal) {
            modal = now;
            ticks = 0;
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(modal.data());
        if (!dialog || seen.contains(dialog) || ++ticks < 4)
            return;
        if (dialog->windowFlags() & Qt::FramelessWindowHint)
            return; // a dialog's dimmed backdrop: its dialog comes next
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            auto *list = files->findChild<QTreeView *>(QStringLiteral("treeView"));
            if (list && list->model()->rowCount(list->rootIndex()) < 4 && ticks < 80)
                return; // the folder still being read
            fileDialogs << files->windowTitle();
            elisions.fileDialog(files);
        } else {
            elisions.window(dialog);
        }
        seen.insert(dialog);
        connect(dialog, &QObject::destroyed, this, [&seen, dialog] { seen.remove(dialog); });
        const QList<QAbstractButton *> opens =
            qobject_cast<QMessageBox *>(dialog) || qobject_cast<QFileDialog *>(dialog) ? QList<QAbstractButton *>()
                                                                                       : pickers(dialog);
        QPointer<QDialog> closing = dialog;
        QTimer::singleShot(0, dialog, [opens, closing] {
            for (QAbstractButton *b : opens)
                b->click(); // each window it opens is looked at and closed in turn
            if (closing)
                closing->reject();
        });
    });
    user.start(25);

    TFrmPrincipalQJ2012 main({QStringLiteral("zv"), QStringLiteral("TESTE")});
    main.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(100);
    QCOMPARE(main.frameGeometry().size(), QSize(1366, 768)); // the whole screen
    elisions.window(&main);

    auto clickRow = [](QTreeWidget *list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    auto chooseMarch = [](QComboBox *month) {
        month->setFocus();
        while (month->currentIndex() < 3)
            QTest::keyClick(month, Qt::Key_Down);
    };
    QStringList opened;
    for (const QString &cls : windowClasses()) {
        // the factory's window as the main window opens it: its menu entries
        // (hidden ones too) and its side-bar button
        QList<std::function<void()>> commands;
        for (QAction *a : main.findChildren<QAction *>())
            if (a->objectName() == cls && a->isEnabled())
                commands << [a] { a->trigger(); };
        for (QPushButton *b : main.findChildren<QPushButton *>())
            if (b->objectName() == QLatin1String("btn_") + cls && b->isEnabled())
                commands << [b] { b->click(); };
        if (commands.isEmpty()) // an entry present but hidden: the window as it would open
            commands << [&main, cls] {
                std::unique_ptr<QWidget> w(createWindow(cls, &main));
                if (auto *d = qobject_cast<QDialog *>(w.get()))
                    MostraModalComFundo(d);
            };
        for (const auto &command : commands) {
            command(); // a modal window returns once looked at and closed
            QTest::qWait(100);
            opened << cls;
            QWidget *child = main.activeChild();
            if (!child)
                continue;
            elisions.window(child);
            for (QAbstractButton *b : pickers(child))
                b->click();
            if (auto *regional = qobject_cast<TfrmQJ_REGIONAIS *>(child)) {
                chooseMarch(regional->cbMesRef);
                for (int row = 0; row < regional->ListView3->topLevelItemCount(); ++row)
                    clickRow(regional->ListView3, row);
            } else if (auto *annexes = qobject_cast<TfrmQJ_ANEXOS *>(child)) {
                chooseMarch(annexes->cbMesRef);
                bool previewed = false; // one batch report: its preview
                for (int row = 0; row < annexEntries().size(); ++row) {
                    const AnnexEntry &e = annexEntries().at(row);
                    if (!annexAvailable(e.windowClass) || (e.run != AnnexRun::Dialog && previewed))
                        continue;
                    previewed = previewed || e.run != AnnexRun::Dialog;
                    clickRow(annexes->ListView1, row);
                }
            }
            main.sair();
            QTest::qWait(50);
        }
    }
    user.stop();
    qInfo().noquote() << "windows looked at:" << elisions.looked.join(QStringLiteral("; "));
    opened.removeDuplicates();
    QCOMPARE(opened, windowClasses());
    // the file dialogs met: a program to open, a file to save
    QVERIFY2(fileDialogs.size() >= 2, qPrintable(QStringList(fileDialogs.values()).join(u',')));
    QVERIFY(elisions.looked.contains(QStringLiteral("ANEXO TC-17")));
    QCOMPARE(elisions.rowsLooked, QStringList{QStringLiteral("TCE - QJ / DBGrid1")});
    for (const QString &cut : std::as_const(elisions.found))
        qInfo().noquote() << cut;
    QVERIFY2(elisions.found.isEmpty(), qPrintable(QString::number(elisions.found.size()) + " texts cut"));
}

void TestElidedTexts::messageBoxes_data()
{
    QTest::addColumn<QString>("caption"); // empty: the plain box under the program's title
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    for (const char *caption : {"", "Atenção", "ATENÇÃO", "Aviso", "Erro", "Informações", "Confirmação",
                                "Erro na Base de Dados", "Lançamento interrompido!!!"}) {
        QTest::addRow("%s, a short text", caption)
            << QString::fromUtf8(caption) << QStringLiteral("Data Inválida!") << int(MsgIcon::None);
        QTest::addRow("%s, a short text and its icon", caption)
            << QString::fromUtf8(caption) << QStringLiteral("OK") << int(MsgIcon::Warning);
    }
    QTest::newRow("a long text of several lines")
        << QStringLiteral("Atenção")
        << QStringLiteral("A planilha foi gerada, mas nenhum programa deste computador abriu o arquivo.\r\r"
                          "Ela está em:\r/tmp/Planilha_TCE_20120313_143633.xlsx\r\rDeseja salvá-la em outra pasta?")
        << int(MsgIcon::Warning);
}

// A message box is as wide as its title, whatever its text.
void TestElidedTexts::messageBoxes()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QtDialogs boxes;
    Elisions elisions;
    bool looked = false;
    QTimer::singleShot(100, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            elisions.window(box);
            looked = true;
            box->reject();
        }
    });
    MessageRequest r;
    r.text = text;
    r.caption = caption;
    r.icon = MsgIcon(icon);
    boxes.message(r);
    QVERIFY(looked);
    QVERIFY2(elisions.found.isEmpty(), qPrintable(elisions.found.join(QLatin1Char('\n'))));
}

// The screen of 1366 x 768 the windows are looked at on.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [{"name": "1366x768", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestElidedTexts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_elidedtexts.moc"
