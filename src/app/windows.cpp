// The windows the main window opens, by class name.
#include "principal.h"
#include "qj_anexos.h"
#include "relerrossagres.h"
#include "ugeraarquivotxt.h"

#include <QHash>

#include <functional>

namespace divuv {
namespace {

using Factory = std::function<QWidget *(QWidget *parent)>;

const QHash<QString, Factory> &factories()
{
    static const QHash<QString, Factory> table = {
        {QStringLiteral("TfrmQJ_ANEXOS"), [](QWidget *p) -> QWidget * { return new TfrmQJ_ANEXOS(p); }},
        {QStringLiteral("TfrmGeraArquivoTXT"), [](QWidget *p) -> QWidget * { installGeraArquivoServices(); return new TfrmGeraArquivoTXT(p); }},
    };
    return table;
}

} // namespace

QWidget *createWindow(const QString &windowClass, QWidget *parent)
{
    const auto it = factories().constFind(windowClass);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

bool windowAvailable(const QString &windowClass)
{
    return factories().contains(windowClass);
}

} // namespace divuv
