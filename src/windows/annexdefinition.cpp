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

AnnexFactory annexWindowFactory(const AnnexDefinition &definition)
{
    return [definition](QWidget *parent) -> AnnexWindow * { return new DefinedAnnexWindow(definition, parent); };
}

} // namespace divuv
