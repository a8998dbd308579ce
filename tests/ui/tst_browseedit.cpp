// The browse and edit modes of the register windows: each kind of control,
// and the main window's menus and buttons locked while a child window edits.

#include "browseedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace divuv;

// Runs one register form through ModoConsulta (browse) and ModoEdicao (edit). It checks, control
// by control, whether each control is enabled, cleared and greyed. A second test covers a child
// window inside the main window's MDI area, and a third the text colours of disabled controls in
// browse mode.
class TestBrowseEdit : public QObject {
    Q_OBJECT

private slots:
    void browseAndEditModes_data();
    void browseAndEditModes();
    void editModeLocksMainWindow();
    void browseModeReadable_data();
    void browseModeReadable();
};

namespace {

// A register window with one control of every kind the modes know.
struct RegisterForm {
    // Parent of every control below, so Qt destroys them all with the struct.
    QWidget form;
    RegisterForm()
    {
        form.setObjectName(QStringLiteral("FrmRegistro"));
        // Reparents w into the form and names it, so get() and the data rows can find it. It sets
        // the tag property only for a nonzero tag and dataField only for bound controls. Line and
        // plain-text edits get text, so that a mode which clears them shows up as empty text.
        auto add = [this](QWidget *w, const char *name, int tag = 0, bool bound = false) {
            w->setParent(&form);
            w->setObjectName(QString::fromLatin1(name));
            if (tag)
                w->setProperty("tag", tag);
            if (bound)
                w->setProperty("dataField", QStringLiteral("NOME"));
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(QStringLiteral("texto"));
            if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                m->setPlainText(QStringLiteral("texto"));
        };
        add(new QLineEdit, "edNome", 0, true);
        add(new QLineEdit, "edBusca");
        add(new QPlainTextEdit, "mmObs");
        add(new QDateEdit, "dtInicio", 0, true);
        add(new QCheckBox, "ckAtivo", 0, true);
        add(new QComboBox, "cbUnidade", 0, true);
        add(new QComboBox, "cbFixo", 99);
        add(new QComboBox, "cbPesquisa", 66);
        add(new QComboBox, "cbTipo");
        add(new QToolButton, "sbLocaliza", 99);
        add(new QToolButton, "sbOutro");
        add(new QPushButton, "btnOk");
        add(new QPushButton, "BTNCANCELAR");
        add(new QPushButton, "btnPasta2");
        add(new QPushButton, "btnIncluir");
        add(new QPushButton, "btnGravarTudo", 55);
        add(new QPushButton, "btnNunca", 66);
        // An editable combo made apart from add(). No row of browseAndEditModes_data names it.
        auto *editable = new QComboBox(&form);
        editable->setObjectName(QStringLiteral("cbEditavel"));
        editable->setEditable(true);
    }
    // findChild returns null when no child of that type and name exists, so each caller QVERIFYs
    // the result.
    template <typename T> T *get(const QString &name) { return form.findChild<T *>(name); }
};

} // namespace

void TestBrowseEdit::browseAndEditModes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("browseEnabled"); // 1 enabled, 0 disabled, -1 unchanged
    QTest::addColumn<int>("editEnabled");
    QTest::addColumn<int>("browseGrey"); // 1 grey, 0 white, -1 not set
    QTest::addColumn<bool>("textCleared");
    // Each row reads across: browse enablement, edit enablement, grey base in browse, then whether
    // text is emptied. A bound edit, for example, is disabled and grey in browse, enabled in edit,
    // and keeps its text.
    QTest::newRow("bound edit") << "edNome" << 0 << 1 << 1 << false;
    QTest::newRow("plain edit") << "edBusca" << 0 << 1 << 1 << true;
    QTest::newRow("memo") << "mmObs" << 0 << 1 << 1 << true;
    QTest::newRow("date edit") << "dtInicio" << 0 << 1 << 1 << false;
    QTest::newRow("check box") << "ckAtivo" << 0 << 1 << -1 << false;
    QTest::newRow("bound combo") << "cbUnidade" << 0 << 1 << -1 << false;
    // A combo tagged 99 is left untouched by both modes. A combo tagged 66 reverses the plain
    // combo: enabled in browse, disabled in edit, and never grey.
    QTest::newRow("combo tag 99") << "cbFixo" << -1 << -1 << -1 << false;
    QTest::newRow("combo tag 66") << "cbPesquisa" << 1 << 0 << 0 << false;
    QTest::newRow("plain combo") << "cbTipo" << 0 << 1 << 1 << false;
    QTest::newRow("tool button tag 99") << "sbLocaliza" << 1 << 1 << -1 << false;
    QTest::newRow("tool button") << "sbOutro" << -1 << 1 << -1 << false;
    QTest::newRow("Ok button") << "btnOk" << 0 << 1 << -1 << false;
    QTest::newRow("Cancelar button") << "BTNCANCELAR" << 0 << 1 << -1 << false;
    QTest::newRow("folder button") << "btnPasta2" << 0 << 1 << -1 << false;
    QTest::newRow("other button") << "btnIncluir" << 1 << 0 << -1 << false;
    QTest::newRow("button tag 55") << "btnGravarTudo" << 0 << 1 << -1 << false;
    QTest::newRow("button tag 66") << "btnNunca" << 0 << 0 << -1 << false;
}

void TestBrowseEdit::browseAndEditModes()
{
    QFETCH(QString, name);
    QFETCH(int, browseEnabled);
    QFETCH(int, editEnabled);
    QFETCH(int, browseGrey);
    QFETCH(bool, textCleared);

    auto textOf = [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            return m->toPlainText();
        return QString();
    };
    // Builds a fresh form for each mode, so the edit check never sees what the browse check
    // changed.
    auto check = [&](bool browse, int expectEnabled) {
        RegisterForm f;
        QWidget *w = f.get<QWidget>(name);
        QVERIFY(w);
        // Start from the opposite state so "unchanged" shows.
        w->setEnabled(expectEnabled != 1);
        // With 1 the widget starts disabled. With 0 or -1 it starts enabled. So a mode that does
        // nothing fails the 0 and 1 rows, and a mode that disables a -1 control fails too.
        const bool before = w->isEnabled();
        const QString text = textOf(w);
        browse ? ModoConsulta(&f.form) : ModoEdicao(&f.form);
        if (expectEnabled < 0)
            QCOMPARE(w->isEnabled(), before);
        else
            QCOMPARE(w->isEnabled(), expectEnabled == 1);
        // Text is expected empty afterwards if the row clears it or there was none. For a date
        // edit textOf returns an empty string, so empty is compared with empty.
        QCOMPARE(textOf(w).isEmpty(), textCleared || text.isEmpty());
        // A browseGrey of 1 needs the read-only base colour in browse and a different one in edit.
        // A 0 needs it absent in browse, and -1 checks nothing.
        if (browse && browseGrey == 1)
            QCOMPARE(w->palette().color(QPalette::Base), readOnlyColor());
        if (!browse && browseGrey == 1)
            QVERIFY(w->palette().color(QPalette::Base) != readOnlyColor());
        if (browse && browseGrey == 0)
            QVERIFY(w->palette().color(QPalette::Base) != readOnlyColor());
        // A date edit must be read-only exactly in browse mode.
        if (auto *d = qobject_cast<QDateEdit *>(w))
            QCOMPARE(d->isReadOnly(), browse);
    };
    // The browse column is checked through ModoConsulta, the edit column through ModoEdicao.
    check(true, browseEnabled);
    check(false, editEnabled);
}

void TestBrowseEdit::editModeLocksMainWindow()
{
    QMainWindow main;
    QMenu *file = main.menuBar()->addMenu(QStringLiteral("Cadastros"));
    QAction *agents = file->addAction(QStringLiteral("Agentes"));
    QAction *later = file->addAction(QStringLiteral("Ainda não disponível"));
    later->setEnabled(false);
    auto *side = new QToolButton(&main);
    side->setObjectName(QStringLiteral("sbGerar"));
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto *child = new QWidget;
    auto *ok = new QPushButton(child);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *own = new QToolButton(child);
    own->setObjectName(QStringLiteral("sbProprio"));
    area->addSubWindow(child);

    // Editing a window inside the MDI area disables the main window's actions, its menu and its
    // own tool button. The child's controls follow the per-control rules instead.
    ModoEdicao(child);
    QVERIFY(!agents->isEnabled());
    QVERIFY(!file->menuAction()->isEnabled());
    QVERIFY(!side->isEnabled());
    QVERIFY(own->isEnabled()); // the child's own buttons follow the child's rules
    QVERIFY(ok->isEnabled());

    // Browse re-enables what edit disabled, except an action that was disabled before edit began.
    // The child's Ok button is disabled here, as in the Ok button row.
    ModoConsulta(child);
    QVERIFY(agents->isEnabled());
    QVERIFY(file->menuAction()->isEnabled());
    QVERIFY(side->isEnabled());
    QVERIFY(!later->isEnabled()); // disabled for its own reasons: stays so
    QVERIFY(!ok->isEnabled());

    // A window that is not a child of the main window leaves it alone.
    QWidget lonely;
    // lonely sits in no MDI area, so the actions re-enabled above must stay enabled.
    ModoEdicao(&lonely);
    QVERIFY(agents->isEnabled());
}

void TestBrowseEdit::browseModeReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bound edit") << "edNome";
    QTest::newRow("date edit") << "dtInicio";
    QTest::newRow("check box") << "ckAtivo";
    QTest::newRow("bound combo") << "cbUnidade";
    QTest::newRow("plain combo") << "cbTipo";
}

// A saved record shown in browse mode is read-only but not faint: the text of
// its disabled controls has the colour of enabled ones.
void TestBrowseEdit::browseModeReadable()
{
    QFETCH(QString, name);
    RegisterForm f;
    QWidget *w = f.get<QWidget>(name);
    QVERIFY(w);
    ModoConsulta(&f.form);
    QVERIFY(!w->isEnabled());
    // QApplication::palette(w) is the application palette for the widget's class, which the mode
    // does not touch. For text, window text and button text, the widget's disabled colour must
    // equal this active colour.
    const QPalette normal = QApplication::palette(w);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        QCOMPARE(w->palette().color(QPalette::Disabled, role), normal.color(QPalette::Active, role));
}

QTEST_MAIN(TestBrowseEdit)
#include "tst_browseedit.moc"
