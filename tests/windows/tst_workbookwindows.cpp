// The workbook windows' checks before anything is queried: the period, the
// typed entity, the month of the regional selector and its rows; the exports
// run off the window's thread (the same workbook, a Cancel that stops the
// query at once); the retention flags' grid as it is painted.
#include "../workbooks/xlsxreadback.h"
#include "annualcommitmentlist.h"
#include "annualexpenselist.h"
#include "annualrevenuelist.h"
#include "courtspreadsheet.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "help.h"
#include "ini.h"
#include "optionaldateedit.h"
#include "paths.h"
#include "productfixture.h"
#include "regionalwindows.h"
#include "selectormarks.h"
#include "workbookexport.h"
#include "workbookwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

// An export that takes far longer than any test unless it is stopped: in
// its query (one that keeps the engine busy for hours) or in its rows (a
// quick query whose rows are slow to write).
class EndlessExport : public WorkbookExport {
public:
    explicit EndlessExport(bool slowRows) : m_slowRows(slowRows) {}

    BoundSql query() const override
    {
        if (m_slowRows)
            return BoundSql(QStringLiteral("SELECT a.RDB$FIELD_LENGTH FROM RDB$FIELDS a, RDB$FIELDS b"));
        return BoundSql(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
    }

protected:
    QList<Column> columns() const override { return {{QStringLiteral("N"), 0}}; }
    void writeRecord(XlsxSheet &sheet, const db::Query &q, int &row) const override
    {
        if (m_slowRows)
            QThread::msleep(20);
        sheet.writeInteger(row++, 0, q.integer(0));
    }

private:
    bool m_slowRows;
};

// The desktop's opener replaced for one test.
struct OpenerGuard {
    explicit OpenerGuard(UrlOpener opener) { setUrlOpener(std::move(opener)); }
    ~OpenerGuard() { setUrlOpener(nullptr); }
};

} // namespace

class TstWorkbookWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;

    // The product and the data module of the tests that query.
    db::Connection &product()
    {
        if (!m_fx) {
            m_fx = std::make_unique<test::ProductFixture>();
            m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012"));
            m_fx->closeConnection();
            m_dm = std::make_unique<Tdm>();
        }
        return dm->Conexao.db();
    }

private slots:
    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    void spreadsheetChecks_data()
    {
        QTest::addColumn<int>("month"); // combo index, -1 none
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no month, no period") << -1 << ""
                                             << "Escolha o Mês de Referência ou Informe um Período !";
        QTest::newRow("entity not a number") << 2 << "1) OR (1=1"
                                             << "Código da Entidade Contábil inválido: informe somente números.";
        QTest::newRow("entity with letters") << 2 << "12a"
                                             << "Código da Entidade Contábil inválido: informe somente números.";
    }
    void spreadsheetChecks()
    {
        QFETCH(int, month);
        QFETCH(QString, entity);
        QFETCH(QString, message);
        RecordingDialogs dialogs;
        bool opened = false;
        const OpenerGuard opener([&](const QUrl &) { return opened = true; });
        TFrmPlanilhaExecel w;
        if (month >= 0)
            w.cbMesRef->setCurrentIndex(month);
        w.edEmpresa->setText(entity);
        w.BitPlanilhaClick();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text, message);
        QVERIFY(!opened);
    }

    void monthBoxEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("month"); // combo index, -1 none
        QTest::newRow("a month that does not exist") << "13 - Treze" << -1;
        QTest::newRow("a month typed, completed") << "03 - Mar" << 2;
        QTest::newRow("a month's number, completed") << "11" << 10;
    }
    // Enter in the month box takes a month typed (or completed) and nothing
    // else: it adds no month to the list and opens no entity lookup.
    void monthBoxEnter()
    {
        QFETCH(QString, typed);
        QFETCH(int, month);
        RecordingDialogs dialogs;
        TFrmPlanilhaExecel w;
        // the lookup would open over the test: the clicks are only counted
        QObject::disconnect(w.btnEntidade, &QPushButton::clicked, nullptr, nullptr);
        QSignalSpy lookup(w.btnEntidade, &QPushButton::clicked);
        QSignalSpy export_(w.BitPlanilha, &QPushButton::clicked);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cbMesRef->setFocus(Qt::TabFocusReason);
        QWidget *box = QApplication::focusWidget();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(w.cbMesRef->count(), 12);
        QCOMPARE(w.cbMesRef->currentIndex(), month);
        QCOMPARE(lookup.count(), 0);
        QCOMPARE(export_.count(), 0);
        QVERIFY(w.isVisible());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The revenue and expense lists: Enter or Down in a date box moves to
    // the next control and Up to the previous one, the date typed kept;
    // Enter opens no save dialog.
    void dateBoxKeys_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("inEnd"); // typed in the end date, else in the start date
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next"); // "JwIni", "JwFim" or "edCaminho"
        for (int list : {2, 3}) {
            const QByteArray name = list == 2 ? "revenue" : "expense";
            QTest::newRow(name + ", Enter in the start") << list << false << int(Qt::Key_Return) << "JwFim";
            QTest::newRow(name + ", Down in the start") << list << false << int(Qt::Key_Down) << "JwFim";
            QTest::newRow(name + ", keypad Enter in the end") << list << true << int(Qt::Key_Enter) << "edCaminho";
            QTest::newRow(name + ", Down in the end") << list << true << int(Qt::Key_Down) << "edCaminho";
            QTest::newRow(name + ", Up in the end") << list << true << int(Qt::Key_Up) << "JwIni";
        }
    }
    void dateBoxKeys()
    {
        QFETCH(int, list);
        QFETCH(bool, inEnd);
        QFETCH(int, key);
        QFETCH(QString, next);
        RecordingDialogs dialogs;
        TFRMANEXO_ANUAIS w(list);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // a date within the exercise shown (its year: the current one without a product)
        const QDate typed(w.JwIni->value().year(), inEnd ? 11 : 3, 15);
        OptionalDateEdit *box = inEnd ? w.JwFim : w.JwIni;
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, typed.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(box, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QWidget *expected = next == QLatin1String("JwIni") ? static_cast<QWidget *>(w.JwIni)
            : next == QLatin1String("JwFim")               ? static_cast<QWidget *>(w.JwFim)
                                                           : static_cast<QWidget *>(w.edCaminho);
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(box->value(), typed);
        QVERIFY(dialogs.files.isEmpty());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'|')));
        QVERIFY(w.isVisible());
    }

    // Enter in the path moves on to "..." and opens no save dialog (nor
    // runs the list); "..." opens it with its own key.
    void pathBoxEnter_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("key");
        QTest::newRow("commitment list, Enter") << 1 << int(Qt::Key_Return);
        QTest::newRow("revenue list, Enter") << 2 << int(Qt::Key_Return);
        QTest::newRow("expense list, keypad Enter") << 3 << int(Qt::Key_Enter);
    }
    void pathBoxEnter()
    {
        QFETCH(int, list);
        QFETCH(int, key);
        RecordingDialogs dialogs;
        TFRMANEXO_ANUAIS w(list);
        QSignalSpy run(w.btnGerar, &QPushButton::clicked);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edCaminho->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.edCaminho, QStringLiteral("/tmp/lista.xlsx"));
        QTest::keyClick(w.edCaminho, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), w.btnAbrir);
        QVERIFY(dialogs.files.isEmpty());
        QCOMPARE(run.count(), 0);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'|')));
        QCOMPARE(w.edCaminho->text(), QStringLiteral("/tmp/lista.xlsx"));
        QVERIFY(w.isVisible());
        QTest::keyClick(w.btnAbrir, Qt::Key_Space);
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(dialogs.files.first().kind, FileRequest::Save);
    }

    // The annual lists keep their controls through a run: every control of
    // the window (the date boxes, the path and "...", the flags) has the
    // place and size it had before while the list is written, with the wait
    // label and the bar shown in room of their own, and after; so does the
    // window.
    void annualListKeepsItsControls_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("commitment list") << 1;
        QTest::newRow("revenue list") << 2;
        QTest::newRow("expense list") << 3;
    }
    void annualListKeepsItsControls()
    {
        QFETCH(int, list);
        product();
        QTemporaryDir dir;
        // The box that says the list was written is looked at as the user
        // sees the window behind it.
        struct Boxes : RecordingDialogs {
            std::function<void()> shown;
            int message(const MessageRequest &request) override
            {
                if (shown)
                    shown();
                return RecordingDialogs::message(request);
            }
        } dialogs;
        TFRMANEXO_ANUAIS w(list);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
        w.edCaminho->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.edCaminho, path);

        // Each control shown before the run, and where it is in the window.
        QList<QWidget *> controls;
        for (QWidget *c : w.findChildren<QWidget *>())
            if (c->isVisibleTo(&w) && c != w.lblAguarde && c != w.progress)
                controls << c;
        const auto place = [&w](const QWidget *c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
        const auto shot = [&] {
            // (laid out as the window is before it is painted)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<QRect> out{QRect(QPoint(0, 0), w.size())};
            for (const QWidget *c : std::as_const(controls))
                out << place(c);
            return out;
        };
        const QList<QRect> before = shot();
        QList<QRect> during, after;
        QStringList overlapped; // controls the bar or the label lie over
        QObject::connect(w.progress, &QProgressBar::valueChanged, &w, [&] {
            if (!during.isEmpty() || !w.progress->isVisible() || !w.lblAguarde->isVisible())
                return;
            during = shot();
            for (const QWidget *shown : {static_cast<QWidget *>(w.lblAguarde), static_cast<QWidget *>(w.progress)})
                for (const QWidget *c : std::as_const(controls))
                    if (!c->isAncestorOf(shown) && place(c).intersects(place(shown)))
                        overlapped << QString::fromLatin1(c->metaObject()->className()) + u' ' + c->objectName();
        });
        dialogs.shown = [&] {
            QCoreApplication::processEvents(); // the box's own loop
            after = shot();
        };
        QTest::mouseClick(w.btnGerar, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Arquivo Criado com Sucesso:\n\n") + path});

        QVERIFY2(!during.isEmpty(), "the run was not seen while it wrote");
        QVERIFY2(overlapped.isEmpty(), qPrintable(overlapped.join(u',')));
        const auto compare = [&](const QList<QRect> &at, const char *when) {
            for (int i = 0; i < before.size(); ++i) {
                const QString what = i == 0 ? QStringLiteral("the window")
                                            : QString::fromLatin1(controls.at(i - 1)->metaObject()->className()) +
                        u' ' + controls.at(i - 1)->objectName();
                if (at.at(i) != before.at(i))
                    return QStringLiteral("%1, %2: (%3,%4 %5x%6) before, (%7,%8 %9x%10)")
                        .arg(what, QLatin1String(when))
                        .arg(before.at(i).x())
                        .arg(before.at(i).y())
                        .arg(before.at(i).width())
                        .arg(before.at(i).height())
                        .arg(at.at(i).x())
                        .arg(at.at(i).y())
                        .arg(at.at(i).width())
                        .arg(at.at(i).height());
            }
            return QString();
        };
        const QString whileWriting = compare(during, "while the list was written");
        QVERIFY2(whileWriting.isEmpty(), qPrintable(whileWriting));
        const QString afterwards = compare(after, "after the run");
        QVERIFY2(afterwards.isEmpty(), qPrintable(afterwards));
    }

    void annualListChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("no path") << "" << true << true << "Caminho do Arquivo não Informado ou Inválido.";
        QTest::newRow("no start") << "/tmp/x.xlsx" << false << true << "Data Inicial Inválida!";
        QTest::newRow("no end") << "/tmp/x.xlsx" << true << false << "Data Final Inválida!";
    }
    void annualListChecks()
    {
        QFETCH(QString, path);
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(QString, message);
        RecordingDialogs dialogs;
        for (int list = 1; list <= 3; ++list) {
            dialogs.messages.clear();
            TFRMANEXO_ANUAIS w(list);
            w.edCaminho->setText(path);
            w.JwIni->setValue(start ? QDate(2012, 1, 1) : QDate());
            w.JwFim->setValue(end ? QDate(2012, 12, 31) : QDate());
            w.gerarClick();
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.first().text, message);
        }
    }

    // Closing the annual list keeps its folder in the settings; a settings
    // file that cannot be written (a folder in its place, even for root) is
    // told, not ignored.
    void annualListFolderNotSaved()
    {
        test::ProductFixture fx;
        const QString settings = tceqjParamIni().fileName();
        QFile::remove(settings);
        QVERIFY(QDir().mkpath(settings));
        RecordingDialogs dialogs;
        {
            TFRMANEXO_ANUAIS w(1);
            w.edCaminho->setText(QStringLiteral("/tmp/anuais.xlsx"));
            w.reject();
        }
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(
            dialogs.messages.first().text.startsWith(QStringLiteral("A pasta não foi gravada em TCEQJPARAM.ini: ")),
            qPrintable(dialogs.messages.first().text));
        QVERIFY(QDir().rmdir(settings));

        dialogs.messages.clear();
        {
            TFRMANEXO_ANUAIS w(1);
            w.edCaminho->setText(QStringLiteral("/tmp/anuais.xlsx"));
            w.reject();
        }
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(tceqjParamIni().ReadString(QStringLiteral("TCEQJ"), QStringLiteral("CAMINHO_ANUAIS")),
                 QStringLiteral("/tmp/anuais.xlsx"));
    }

    void selectorRows_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("opened"); // the annual list opened, -1 a table or the extra annex, 0 none
        QTest::newRow("table without month") << 0 << 0 << true << 0;
        QTest::newRow("extra annex without month") << 0 << 3 << true << 0;
        QTest::newRow("annual list without month") << 0 << 4 << false << 1;
        QTest::newRow("expense list") << 3 << 6 << false << 3;
        QTest::newRow("table with month") << 12 << 1 << false << -1;
        QTest::newRow("table 1 with month") << 3 << 0 << false << -1;
        QTest::newRow("extra annex with month") << 1 << 3 << false << -1;
    }
    void selectorRows()
    {
        QFETCH(int, month);
        QFETCH(int, row);
        QFETCH(bool, box);
        QFETCH(int, opened);
        RecordingDialogs dialogs;
        TfrmQJ_REGIONAIS w;
        QCOMPARE(w.ListView3->topLevelItemCount(), 7);
        int seen = 0;
        int tag = 0;
        w.execDialog = [&](QDialog &d) {
            const auto *annual = dynamic_cast<TFRMANEXO_ANUAIS *>(&d);
            seen = annual ? annual->list() : -1;
            tag = annual ? d.property("Tag").toInt() : static_cast<AnnexWindow &>(d).Tag;
        };
        w.cbMesRef->setCurrentIndex(month);
        w.ListView3->topLevelItem(row)->setSelected(true);
        w.ListView3Click();
        QCOMPARE(dialogs.messages.size(), box ? 1 : 0);
        if (box)
            QCOMPARE(dialogs.messages.first().text, QStringLiteral("Escolha o Mês de Referência !"));
        QCOMPARE(seen, opened);
        if (opened > 0)
            QCOMPARE(tag, 99);
        if (opened < 0)
            QCOMPARE(tag, month);
        // A row whose window ran shows the produced mark, as in the other
        // selectors; one refused for want of a month shows the warning.
        QCOMPARE(w.isMarked(row), !box);
        QCOMPARE(rowMark(w.ListView3->topLevelItem(row)), box ? RowMark::MonthMissing : RowMark::Produced);
        QVERIFY(!w.ListView3->topLevelItem(row)->icon(0).isNull());
        for (int other = 0; other < w.ListView3->topLevelItemCount(); ++other)
            if (other != row)
                QCOMPARE(rowMark(w.ListView3->topLevelItem(other)), RowMark::None);
    }

    // ---- the retention flags' grid -----------------------------------------

    // Every cell on its record's colour (odd and even record numbers), the
    // current cell alone in its own.
    void flagGridColours_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("currentColumn");
        QTest::addColumn<QColor>("colour");
        const QColor odd(239, 239, 230), even(247, 247, 239), current(247, 222, 156);
        QTest::newRow("record 1, flag") << 0 << 0 << 2 << 4 << odd;
        QTest::newRow("record 1, description") << 0 << 5 << 2 << 4 << odd;
        QTest::newRow("record 2, flag") << 1 << 3 << 2 << 4 << even;
        QTest::newRow("record 2, allocation") << 1 << 4 << 2 << 4 << even;
        QTest::newRow("record 3, beside the current cell") << 2 << 1 << 2 << 4 << odd;
        QTest::newRow("current cell") << 2 << 4 << 2 << 4 << current;
        QTest::newRow("current flag cell") << 1 << 2 << 1 << 2 << current;
    }
    void flagGridColours()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, currentRow);
        QFETCH(int, currentColumn);
        QFETCH(QColor, colour);
        product();
        TFRMANEXO_ANUAIS w(3);
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(w.DBGrid1->rowCount() >= 3, qPrintable(QString::number(w.DBGrid1->rowCount())));
        w.DBGrid1->setCurrentCell(currentRow, currentColumn);
        const QImage shot = w.DBGrid1->viewport()->grab().toImage();
        const QRect r = w.DBGrid1->visualItemRect(w.DBGrid1->item(row, column));
        QCOMPARE(QColor(shot.pixel(r.right() - 2, r.bottom() - 1)), colour);
    }

    // A flag cell shows its box; a click sets the flag and marks the box, a
    // second click clears it.
    void flagGridMarks()
    {
        product();
        TFRMANEXO_ANUAIS w(3);
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.DBGrid1->rowCount() >= 1);
        w.DBGrid1->setCurrentCell(0, 5);
        // The box's inside: white, or not when the mark is drawn over it.
        auto marked = [&](int column) {
            const QImage shot = w.DBGrid1->viewport()->grab().toImage();
            const QPoint at = w.DBGrid1->visualItemRect(w.DBGrid1->item(0, column)).topLeft() + QPoint(5, 1);
            if (QColor(shot.pixel(at)) == QColor(Qt::white))
                return -1; // no box frame
            for (int y = 2; y < 11; ++y)
                for (int x = 2; x < 11; ++x)
                    if (QColor(shot.pixel(at + QPoint(x, y))) != QColor(Qt::white))
                        return 1;
            return 0;
        };
        if (w.DBGrid1->item(0, 2)->text() == QLatin1String("S"))
            w.flagClick(0, 2);
        QCOMPARE(marked(2), 0);
        w.flagClick(0, 2);
        QCOMPARE(w.DBGrid1->item(0, 2)->text(), QStringLiteral("S"));
        QCOMPARE(marked(2), 1);
        QCOMPARE(marked(0), 0);
        w.flagClick(0, 2);
        QCOMPARE(marked(2), 0);
    }

    // ---- the category typed in its mask --------------------------------------

    // The category typed into its box, with or without its dots, selects the
    // commitments whose category begins with the digits typed, each in its
    // place: the workbook holds exactly their numbers (not only its header,
    // as when the mask's text "3.1.90.." was the filter).
    void categoryTyped_data()
    {
        QTest::addColumn<int>("skipped"); // positions passed over with the arrow first
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("like"); // COALESCE(CATEC, CATEC_ANT) LIKE it; empty: every commitment
        QTest::newRow("digits only") << 0 << "3190"
                                     << "3.1.90%";
        QTest::newRow("with its dots") << 0 << "3.1.90"
                                       << "3.1.90%";
        QTest::newRow("one digit") << 0 << "3"
                                   << "3.%";
        QTest::newRow("down to the element") << 0 << "339039"
                                             << "3.3.90.39%";
        QTest::newRow("first position left blank") << 1 << "39039"
                                                   << "_.3.90.39%";
        QTest::newRow("nothing typed") << 0 << ""
                                       << "";
    }
    void categoryTyped()
    {
        QFETCH(int, skipped);
        QFETCH(QString, keys);
        QFETCH(QString, like);
        db::Connection &c = product();
        QTemporaryDir dir;
        RecordingDialogs dialogs;
        const QDate start(2012, 1, 1), end(2012, 12, 31);
        const QString written = dir.filePath(QStringLiteral("lista.xlsx"));
        TFRMANEXO_ANUAIS w(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.edCaminho->setText(written);
        w.JwIni->setValue(start);
        w.JwFim->setValue(end);
        w.editcategoria->setFocus();
        for (int i = 0; i < skipped; ++i)
            QTest::keyClick(w.editcategoria, Qt::Key_Right);
        QTest::keyClicks(w.editcategoria, keys);
        QTest::mouseClick(w.btnGerar, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Arquivo Criado com Sucesso:\n\n") + written});

        QSet<QString> expected;
        db::Query q(c,
                    QStringLiteral("SELECT DISTINCT D.NEMPG FROM CALCULA_SITUACAO(?) A "
                                   "INNER JOIN DESPES D ON D.PKEMP = A.PKEMP WHERE A.DATAE >= ?") +
                        (like.isEmpty() ? QString() : QStringLiteral(" AND COALESCE(D.CATEC, D.CATEC_ANT) LIKE ?")));
        q.exec(like.isEmpty() ? QVariantList{end, start} : QVariantList{end, start, like});
        while (q.next())
            expected.insert(q.string(0));
        QVERIFY(!expected.isEmpty());
        const test::XlsxReadBack got(written);
        QVERIFY(got.isValid());
        QSet<QString> numbers;
        for (int row = 2; row <= got.lastRow(); ++row)
            numbers.insert(got.cell(QStringLiteral("A%1").arg(row)).text);
        QCOMPARE(numbers, expected);
    }

    // ---- exports off the window's thread ------------------------------------

    // Each window's export, run in the background, writes the workbook the
    // export writes when driven directly; its bar's maximum is the number of
    // records, and the bar gets there.
    void exportInBackground_data()
    {
        QTest::addColumn<int>("list"); // 1 to 3 the annual lists, 0 the court spreadsheet
        QTest::newRow("commitment list") << 1;
        QTest::newRow("revenue list") << 2;
        QTest::newRow("expense list") << 3;
        QTest::newRow("court spreadsheet") << 0;
    }
    void exportInBackground()
    {
        QFETCH(int, list);
        db::Connection &c = product();
        QTemporaryDir dir;
        RecordingDialogs dialogs;
        const QDate start(2012, 1, 1), end(2012, 12, 31);
        QString written;
        std::unique_ptr<WorkbookExport> direct;
        // the bar as it moves: (position, maximum)
        QList<std::pair<int, int>> bar;
        const auto watch = [&bar](QProgressBar *b) {
            QObject::connect(b, &QProgressBar::valueChanged, b, [&bar, b](int v) { bar.append({v, b->maximum()}); });
        };
        if (list == 0) {
            const OpenerGuard opener([&](const QUrl &url) {
                written = url.toLocalFile();
                return true;
            });
            TFrmPlanilhaExecel w;
            watch(w.ProgressBar);
            w.outputFolder = dir.path();
            w.cbMesRef->setCurrentIndex(2);
            w.BitPlanilhaClick();
            QCOMPARE(dialogs.texts(), QStringList{"Fim da Exportação!, Salve o Arquivo."});
            auto s = std::make_unique<CourtSpreadsheet>();
            QVERIFY(CourtSpreadsheet::period(3, 2012, QDate(), QDate(), &s->start, &s->end));
            direct = std::move(s);
        } else {
            TFRMANEXO_ANUAIS w(list);
            watch(w.progress);
            written = dir.filePath(QStringLiteral("lista.xlsx"));
            w.edCaminho->setText(written);
            w.JwIni->setValue(start);
            w.JwFim->setValue(end);
            w.gerarClick();
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Arquivo Criado com Sucesso:\n\n") + written});
            if (list == 1) {
                auto l = std::make_unique<AnnualCommitmentList>();
                l->start = start;
                l->end = end;
                l->category = w.typedCategory();
                direct = std::move(l);
            } else if (list == 2) {
                auto l = std::make_unique<AnnualRevenueList>();
                l->start = start;
                l->end = end;
                direct = std::move(l);
            } else {
                auto l = std::make_unique<AnnualExpenseList>();
                l->start = start;
                l->end = end;
                direct = std::move(l);
            }
        }
        const QString expected = dir.filePath(QStringLiteral("direto.xlsx"));
        const WorkbookRun run = direct->write(c, expected);
        QVERIFY2(run.ok, qPrintable(run.error));
        QVERIFY(run.records > 0);
        QVERIFY(!bar.isEmpty());
        QCOMPARE(bar.last(), std::make_pair(int(run.records), int(run.records)));
        for (const auto &[position, maximum] : std::as_const(bar))
            QVERIFY(maximum == 1 || maximum == run.records); // still, or counting the records
        const test::XlsxReadBack got(written), want(expected);
        QVERIFY(got.isValid());
        QCOMPARE(got.lastRow(), want.lastRow());
        QCOMPARE(got.sheetXml(), want.sheetXml());
    }

    // The workbook goes to the temporary folder and the desktop opens it.
    // When nothing opens it, the box says so and where it is, and offers to
    // save it elsewhere: a copy there, or the reason it could not be made;
    // "Fim da Exportação!" only when it opened.
    void spreadsheetMonthPeriod_data()
    {
        QTest::addColumn<QString>("typedPeriod"); // typed before the month: "start end"
        QTest::addColumn<int>("downs"); // Down pressed in the month box
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("March") << "" << 3 << QDate(2012, 3, 1) << QDate(2012, 3, 31);
        QTest::newRow("January from its first day") << "" << 1 << QDate(2012, 1, 1) << QDate(2012, 1, 31);
        QTest::newRow("February of a leap year") << "" << 2 << QDate(2012, 2, 1) << QDate(2012, 2, 29);
        QTest::newRow("a month chosen after a period typed shows its own")
            << "15/01/2012 10/03/2012" << 4 << QDate(2012, 4, 1) << QDate(2012, 4, 30);
    }
    // A month chosen fills the period's boxes with its first and last day, as
    // the annex selector does; the window keeps its size through a run.
    void spreadsheetMonthPeriod()
    {
        QFETCH(QString, typedPeriod);
        QFETCH(int, downs);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        product();
        QTemporaryDir dir;
        RecordingDialogs dialogs;
        const OpenerGuard opener([](const QUrl &) { return true; });
        TFrmPlanilhaExecel w;
        w.outputFolder = dir.path();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (!typedPeriod.isEmpty()) {
            const QStringList dates = typedPeriod.split(u' ');
            for (int i = 0; i < 2; ++i) {
                OptionalDateEdit *box = i == 0 ? w.jwDataIni : w.jwDataFim;
                box->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(QApplication::focusWidget(), dates.at(i));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(w.jwDataIni->value(), QDate(2012, 1, 15));
        }
        w.cbMesRef->setFocus();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(w.cbMesRef, Qt::Key_Down);
        QCOMPARE(w.cbMesRef->currentIndex(), downs - 1);
        QCOMPARE(w.jwDataIni->value(), start);
        QCOMPARE(w.jwDataFim->value(), end);
        QCOMPARE(w.jwDataIni->text(), start.toString(QStringLiteral("dd/MM/yyyy")));

        const QSize before = w.size();
        QTest::mouseClick(w.BitPlanilha, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{"Fim da Exportação!, Salve o Arquivo."});
        QCoreApplication::processEvents();
        QCOMPARE(w.size(), before);
    }

    // The period typed is the period of the run: a text typed that is no
    // date, a final date before the initial one or a period outside the
    // exercise is refused with its message, the offending box focused and
    // no workbook written, even with a month chosen before (never replaced
    // by the month); a sound period typed after the month is the one
    // written.
    void spreadsheetTypedPeriod_data()
    {
        QTest::addColumn<QString>("month"); // typed in the month box first; empty: none
        QTest::addColumn<QString>("typedStart"); // empty: nothing typed
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<QString>("message"); // empty: the workbook is written
        QTest::addColumn<int>("focus"); // 0 the initial date, 1 the final date
        const QString digite = QStringLiteral("\rDigite dia, mês e ano com quatro dígitos, como 15/03/2012.");
        QTest::newRow("both dates invalid, a month chosen")
            << "06 - Junho"
            << "01/01/12"
            << "31/03/12"
            << "A Data Inicial (01/01/12) e a Data Final (31/03/12) do Período não são Datas Válidas!" + digite << 0;
        QTest::newRow("the final date invalid, a month chosen")
            << "06 - Junho"
            << "01/02/2012"
            << "31/02/2012"
            << "A Data Final do Período (31/02/2012) não é uma Data Válida!" + digite << 1;
        QTest::newRow("the initial date invalid, no month")
            << ""
            << "1/13/2012"
            << ""
            << "A Data Inicial do Período (1/13/2012) não é uma Data Válida!" + digite << 0;
        QTest::newRow("final before initial")
            << "06 - Junho"
            << "31/03/2012"
            << "01/02/2012"
            << "A Data Final do Período (01/02/2012) é Anterior à Data Inicial (31/03/2012)!" << 1;
        QTest::newRow("begins before the exercise")
            << ""
            << "15/12/2011"
            << "10/01/2012"
            << "O Período de 15/12/2011 a 10/01/2012 está fora do Exercício de 2012!\rInforme datas entre 01/01/2012 "
               "e 31/12/2012."
            << 0;
        QTest::newRow("ends after the exercise")
            << "06 - Junho"
            << "01/12/2012"
            << "31/01/2013"
            << "O Período de 01/12/2012 a 31/01/2013 está fora do Exercício de 2012!\rInforme datas entre 01/01/2012 "
               "e 31/12/2012."
            << 1;
        QTest::newRow("a sound period typed after the month") << "06 - Junho"
                                                              << "01/02/2012"
                                                              << "31/03/2012"
                                                              << "" << 0;
    }
    void spreadsheetTypedPeriod()
    {
        QFETCH(QString, month);
        QFETCH(QString, typedStart);
        QFETCH(QString, typedEnd);
        QFETCH(QString, message);
        QFETCH(int, focus);
        db::Connection &c = product();
        QTemporaryDir dir;
        RecordingDialogs dialogs;
        QString opened;
        const OpenerGuard opener([&](const QUrl &url) {
            opened = url.toLocalFile();
            return true;
        });
        TFrmPlanilhaExecel w;
        w.outputFolder = dir.path();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (!month.isEmpty()) {
            w.cbMesRef->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), month);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(w.cbMesRef->currentText(), month);
        }
        const QStringList typed{typedStart, typedEnd};
        for (int i = 0; i < 2; ++i) {
            if (typed.at(i).isEmpty())
                continue;
            OptionalDateEdit *box = i == 0 ? w.jwDataIni : w.jwDataFim;
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(QApplication::focusWidget(), typed.at(i));
        }
        QTest::mouseClick(w.BitPlanilha, Qt::LeftButton);
        const QStringList written = QDir(dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        if (!message.isEmpty()) {
            QCOMPARE(dialogs.texts(), QStringList{message});
            QVERIFY(written.isEmpty());
            QVERIFY(opened.isEmpty());
            QCOMPARE(QApplication::focusWidget(), focus == 0 ? w.jwDataIni : w.jwDataFim);
            return;
        }
        QCOMPARE(dialogs.texts(), QStringList{"Fim da Exportação!, Salve o Arquivo."});
        QCOMPARE(written.size(), 1);
        QCOMPARE(opened, dir.filePath(written.first()));
        // the workbook of the period typed, not of the month
        CourtSpreadsheet direct;
        direct.start = QDate::fromString(typedStart, QStringLiteral("dd/MM/yyyy"));
        direct.end = QDate::fromString(typedEnd, QStringLiteral("dd/MM/yyyy"));
        const QString expected = dir.filePath(QStringLiteral("direto.xlsx"));
        const WorkbookRun run = direct.write(c, expected);
        QVERIFY2(run.ok, qPrintable(run.error));
        const test::XlsxReadBack got(opened), want(expected);
        QVERIFY(got.isValid());
        QCOMPARE(got.sheetXml(), want.sheetXml());
    }

    void spreadsheetNotOpened_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("answer"); // to the offer
        QTest::addColumn<QString>("saveAs"); // chosen in the save dialog: "" none, "-" a folder that is not there
        QTest::newRow("opened") << true << int(mrYes) << "";
        QTest::newRow("not opened, left where it is") << false << int(mrNo) << "";
        QTest::newRow("not opened, save dialog cancelled") << false << int(mrYes) << "";
        QTest::newRow("not opened, saved elsewhere") << false << int(mrYes) << "planilha";
        QTest::newRow("not opened, folder not there") << false << int(mrYes) << "-";
    }
    void spreadsheetNotOpened()
    {
        QFETCH(bool, opens);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        product();
        QTemporaryDir dir, elsewhere;
        RecordingDialogs dialogs;
        dialogs.messageAnswers = {answer};
        QString target;
        if (saveAs == QLatin1String("-"))
            target = elsewhere.filePath(QStringLiteral("nao/existe/planilha.xlsx"));
        else if (!saveAs.isEmpty())
            target = elsewhere.filePath(saveAs); // without its extension, as typed
        if (!target.isEmpty())
            dialogs.fileAnswers = {target};
        QString asked;
        const OpenerGuard opener([&](const QUrl &url) {
            asked = url.toLocalFile();
            return opens;
        });
        TFrmPlanilhaExecel w;
        w.outputFolder = dir.path();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cbMesRef->setFocus();
        for (int i = 0; i < 3; ++i) // down to March
            QTest::keyClick(w.cbMesRef, Qt::Key_Down);
        QCOMPARE(w.cbMesRef->currentText(), QStringLiteral("03 - Março"));
        QTest::mouseClick(w.BitPlanilha, Qt::LeftButton);

        const QStringList written = QDir(dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        const QString path = dir.filePath(written.first());
        QCOMPARE(asked, path);
        if (opens) {
            QCOMPARE(dialogs.texts(), QStringList{"Fim da Exportação!, Salve o Arquivo."});
            QVERIFY(dialogs.files.isEmpty());
            return;
        }
        QVERIFY(!dialogs.texts().contains(QStringLiteral("Fim da Exportação!, Salve o Arquivo.")));
        const MessageRequest offer = dialogs.messages.first();
        QCOMPARE(offer.buttons, MsgButtons::YesNo);
        QVERIFY2(offer.text.contains(QDir::toNativeSeparators(path)), qPrintable(offer.text));
        QVERIFY(offer.text.contains(QStringLiteral("nenhum programa")));
        QVERIFY(QFileInfo::exists(path)); // still there, whatever the answer
        if (answer == mrNo) {
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY(dialogs.files.isEmpty());
            return;
        }
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(dialogs.files.first().kind, FileRequest::Save);
        QCOMPARE(dialogs.files.first().fileName, written.first());
        if (target.isEmpty()) {
            QCOMPARE(dialogs.messages.size(), 1);
            return;
        }
        QCOMPARE(dialogs.messages.size(), 2);
        const QString told = dialogs.messages.last().text;
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        if (saveAs == QLatin1String("-")) {
            QVERIFY2(told.startsWith(QStringLiteral("A planilha não foi salva em ")), qPrintable(told));
            QVERIFY(told.contains(QDir::toNativeSeparators(path)));
            QVERIFY(!QFileInfo::exists(target));
        } else {
            QFile copy(target + QStringLiteral(".xlsx"));
            QCOMPARE(told, QStringLiteral("Planilha salva em:\r") + QDir::toNativeSeparators(copy.fileName()));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), original.readAll());
        }
    }

    // Cancel while the export's query runs, or while it writes its rows: the
    // export returns within a second, no workbook (nor its temporary file)
    // is left, and the connection serves the next statement (a cancel that
    // found no statement running does not stop it). Meanwhile the window
    // was alive: its timer fired and it showed the wait label and the bar.
    void cancelExport_data()
    {
        QTest::addColumn<int>("list"); // 1 an annual list, 0 the court spreadsheet
        QTest::addColumn<bool>("slowRows");
        QTest::newRow("annual list, in the query") << 1 << false;
        QTest::newRow("court spreadsheet, in the query") << 0 << false;
        QTest::newRow("annual list, in the rows") << 1 << true;
    }
    void cancelExport()
    {
        QFETCH(int, list);
        QFETCH(bool, slowRows);
        db::Connection &c = product();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("lista.xlsx"));
        std::unique_ptr<QDialog> window;
        WorkbookExportRunner *runner = nullptr;
        QPushButton *cancel = nullptr;
        QWidget *label = nullptr;
        QProgressBar *bar = nullptr;
        if (list == 0) {
            auto *w = new TFrmPlanilhaExecel;
            window.reset(w);
            runner = w->exportRunner;
            cancel = w->BitFechar;
            label = w->lblAtencao;
            bar = w->ProgressBar;
        } else {
            auto *w = new TFRMANEXO_ANUAIS(list);
            window.reset(w);
            runner = w->exportRunner;
            cancel = w->btnFechar;
            label = w->lblAguarde;
            bar = w->progress;
        }
        bool busyShown = false;
        QElapsedTimer sinceCancel;
        QTimer::singleShot(400, window.get(), [&] {
            busyShown = runner->isRunning() && label->isVisibleTo(window.get()) && bar->isVisibleTo(window.get());
            sinceCancel.start();
            cancel->click();
        });
        // Should the cancel not reach the statement, the test still ends.
        QTimer::singleShot(20000, window.get(), [&] { c.cancelOperation(); });
        const WorkbookRun run = runner->run(EndlessExport(slowRows), c, target);
        const qint64 took = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
        QVERIFY(busyShown);
        QVERIFY(run.cancelled);
        QVERIFY(!run.ok);
        QVERIFY2(took >= 0 && took < 1000, qPrintable(QString::number(took)));
        QVERIFY(!runner->isRunning());
        QVERIFY(!label->isVisibleTo(window.get()));
        QVERIFY(!bar->isVisibleTo(window.get()));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(c.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
        // With nothing running, the button closes the window again.
        window->show();
        cancel->click();
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(TstWorkbookWindows)
#include "tst_workbookwindows.moc"
