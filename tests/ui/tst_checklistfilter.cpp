// The equality filter over the checked items of a list widget.

#include "checklistfilter.h"

#include <QListWidget>
#include <QtTest>

using namespace divuv;

class TestCheckListFilter : public QObject {
    Q_OBJECT

private slots:
    void filtroCheckListFromBox();
};

void TestCheckListFilter::filtroCheckListFromBox()
{
    QListWidget box;
    for (const char *t : {"FM", "FO", "EI", "EF"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(t), &box);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Row 3 is checked before row 1. The values must still follow row order, FO then EF, not the
    // order of checking.
    box.item(3)->setCheckState(Qt::Checked);
    box.item(1)->setCheckState(Qt::Checked);
    const BoundSql f = FiltroCheckList(&box, QStringLiteral("DESCON.TIPO"));
    QCOMPARE(f.values, (QVariantList{QStringLiteral("FO"), QStringLiteral("EF")})); // list order
    // A null list must give an empty result rather than a failure.
    QVERIFY(FiltroCheckList(static_cast<const QListWidget *>(nullptr), QStringLiteral("X")).isEmpty());
}

QTEST_MAIN(TestCheckListFilter)
#include "tst_checklistfilter.moc"
