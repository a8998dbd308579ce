#pragma once
// An annex window with no controls of its own, made from a small definition:
// the class name the selector knows it by, the report name (the window's
// object name, which also names its report template), the caption and the
// annex's builder. The window is the batch window ("Aguarde !!!"); its click
// runs the builder over the request and previews the report. The monthly
// selector's rows make theirs from their annex table entries:
//
//   annexWindowFactory(annexDefinition(*annexEntry(QStringLiteral("TFrmAnexo_II"))))

#include "annex.h"
#include "annexregistry.h"
#include "annexwindow.h"

#include <QString>

namespace divuv {

struct AnnexDefinition {
    QString windowClass; // "TFrmAnexo_II"
    QString name; // "FrmAnexo_II"
    QString caption; // "ANEXO TC-02"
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

// The definition of an annex table entry, or of the entry of a window class
// (which must be in the table).
AnnexDefinition annexDefinition(const AnnexEntry &entry);
AnnexDefinition annexDefinition(const QString &windowClass);
// The factory of the batch window of a definition.
AnnexFactory annexWindowFactory(const AnnexDefinition &definition);

} // namespace divuv
