#include "checklistfilter.h"

#include <QListWidget>

namespace divuv {

BoundSql FiltroCheckList(const QListWidget *box, const QString &field)
{
    QStringList ticked;
    if (box)
        for (int i = 0; i < box->count(); ++i)
            if (box->item(i)->checkState() == Qt::Checked)
                ticked.append(box->item(i)->text());
    return FiltroCheckList(ticked, field);
}

} // namespace divuv
