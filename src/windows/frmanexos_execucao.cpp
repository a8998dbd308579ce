/*
 * Supplies the definitions of the budget-execution annex windows TC-09 to TC-14 and TC-16. Each
 * definition bundles a class name, an object name, a window title and the function that computes
 * the annex. A generic annex window can then be built from it.
 */
#include "frmanexos_execucao.h"

#include "anexo_ix_report.h"
#include "anexo_xii_report.h"
#include "anexo_xiv_report.h"

namespace divuv {

AnnexDefinition anexoIXDefinition()
{
    // The fields in order are the class name, the object name, the window title and the annex
    // function. The names use a "TFrm" class prefix and an object name without the leading "T".
    return {QStringLiteral("TFrmAnexo_IX"), QStringLiteral("FrmAnexo_IX"), QStringLiteral("ANEXO TC-09"),
            &anexoIXAnnex};
}

AnnexDefinition anexoXDefinition()
{
    return {QStringLiteral("TFrmAnexo_X"), QStringLiteral("FrmAnexo_X"), QStringLiteral("ANEXO TC-10"),
            &anexoXAnnex};
}

AnnexDefinition anexoXIDefinition()
{
    return {QStringLiteral("TFrmAnexo_XI"), QStringLiteral("FrmAnexo_XI"), QStringLiteral("ANEXO TC-11"),
            &anexoXIAnnex};
}

AnnexDefinition anexoXIIDefinition()
{
    return {QStringLiteral("TFrmAnexo_XII"), QStringLiteral("FrmAnexo_XII"), QStringLiteral("ANEXO TC-12"),
            &anexoXIIAnnex};
}

AnnexDefinition anexoXIIIDefinition()
{
    return {QStringLiteral("TFrmAnexo_XIII"), QStringLiteral("FrmAnexo_XIII"), QStringLiteral("ANEXO TC-13"),
            &anexoXIIIAnnex};
}

AnnexDefinition anexoXIVDefinition()
{
    // Lower-case "frm": also the name of its report template.
    return {QStringLiteral("TfrmAnexo_XIV"), QStringLiteral("frmAnexo_XIV"), QStringLiteral("ANEXO TC-14"),
            &anexoXIVAnnex};
}

AnnexDefinition anexoXVIDefinition()
{
    return {QStringLiteral("TFrmAnexo_XVI"), QStringLiteral("FrmAnexo_XVI"), QStringLiteral("ANEXO TC-16"),
            &anexoXVIAnnex};
}

} // namespace divuv
