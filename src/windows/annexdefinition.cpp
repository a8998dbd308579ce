#include "annexdefinition.h"

namespace divuv {

DefinedAnnexWindow::DefinedAnnexWindow(const AnnexDefinition &definition, QWidget *parent)
    : AnnexWindow(parent), m_definition(definition)
{
    setObjectName(definition.name);
    setWindowTitle(definition.caption);
    makeBatchWindow();
}

void DefinedAnnexWindow::SpeedButton1Click()
{
    runAnnex(m_definition.build);
}

AnnexDefinition annexDefinition(const AnnexEntry &entry)
{
    return {entry.windowClass, entry.reportName, entry.caption, entry.build};
}

AnnexDefinition annexDefinition(const QString &windowClass)
{
    const AnnexEntry *e = annexEntry(windowClass);
    Q_ASSERT(e);
    return e ? annexDefinition(*e) : AnnexDefinition{windowClass, QString(), QString(), {}};
}

AnnexFactory annexWindowFactory(const AnnexDefinition &definition)
{
    return [definition](QWidget *parent) -> AnnexWindow * { return new DefinedAnnexWindow(definition, parent); };
}

} // namespace divuv
