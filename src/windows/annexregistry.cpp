#include "annexregistry.h"

#include "annexdefinition.h"
#include "frmanexo_i.h"
#include "frmanexo_oficio.h"
#include "frmanexo_xvii.h"
#include "frmextrato.h"

#include <QHash>

namespace divuv {

namespace {

// The annex windows with controls of their own, by class name.
const QHash<QString, AnnexFactory> &windowsWithControls()
{
    static const QHash<QString, AnnexFactory> table = {
        {QStringLiteral("TFrmAnexo_I"), [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_I(p); }},
        {QStringLiteral("TFrmAnexo_Oficio"), [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_Oficio(p); }},
        {QStringLiteral("TFrmextrato"), [](QWidget *p) -> AnnexWindow * { return new TFrmextrato(p); }},
        {QStringLiteral("TFrmAnexo_XVII"),
         [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_XVII(AnexoXVIIKind::Receita, p); }},
        {QStringLiteral("TFrmAnexo_XVIII"),
         [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_XVII(AnexoXVIIKind::Despesa, p); }},
    };
    return table;
}

// Every row's window that exists, by class name.
const QHash<QString, AnnexFactory> &factories()
{
    static const QHash<QString, AnnexFactory> table = [] {
        QHash<QString, AnnexFactory> out = windowsWithControls();
        for (const AnnexEntry &e : annexEntries())
            if (!out.contains(e.windowClass) && e.build && e.run == AnnexRun::Batch)
                out.insert(e.windowClass, annexWindowFactory(annexDefinition(e)));
        return out;
    }();
    return table;
}

} // namespace

const QList<AnnexEntry> &annexEntries()
{
    return monthlyAnnexEntries();
}

AnnexFactory annexFactory(const QString &windowClass)
{
    return factories().value(windowClass);
}

bool annexAvailable(const QString &windowClass)
{
    return factories().contains(windowClass);
}

} // namespace divuv
