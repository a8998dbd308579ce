#pragma once
// An annex window with no controls of its own, made from a small definition:
// the class name the selector knows it by, the report name (the window's
// object name, which also names its report template), the caption and the
// annex's builder. The window is the batch window ("Aguarde !!!"); its click
// runs the builder over the request and previews the report.
//
//   const AnnexDefinition anexoII{"TFrmAnexo_II", "FrmAnexo_II", "ANEXO TC-02", &anexoIIAnnex};
//   // annexregistry.cpp, the factory table:
//   {anexoII.windowClass, annexWindowFactory(anexoII)},

#include "annex.h"
#include "annexregistry.h"
#include "annexwindow.h"

#include <QString>

namespace divuv {

struct AnnexDefinition {
    QString windowClass; // "TFrmAnexo_II"
    QString name;        // "FrmAnexo_II"
    QString caption;     // "ANEXO TC-02"
    AnnexBuilder build;
};

class DefinedAnnexWindow : public AnnexWindow {
    Q_OBJECT
public:
    explicit DefinedAnnexWindow(const AnnexDefinition &definition, QWidget *parent = nullptr);

    void SpeedButton1Click() override;
    const AnnexDefinition &definition() const { return m_definition; }

private:
    AnnexDefinition m_definition;
};

// The factory of the registry's table for a definition.
AnnexFactory annexWindowFactory(const AnnexDefinition &definition);

} // namespace divuv
