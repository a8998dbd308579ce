#include "frmfunprev.h"

#include "funprev_report.h"

namespace divuv {

AnnexDefinition funPrevIDefinition()
{
    return {QStringLiteral("TFrmFunPrev_I"), QStringLiteral("FrmFunPrev_I"),
            QStringLiteral("FUNDO DE PREVIDÊNCIA - EXECUÇÃO ORÇAMENTÁRIA"), &funPrevIAnnex};
}

AnnexDefinition funPrevIIDefinition()
{
    return {QStringLiteral("TFrmFunPrev_II"), QStringLiteral("FrmFunPrev_II"),
            QStringLiteral("FUNDO DE PREVIDÊNCIA - ACOMPANHAMENTO CONTÁBIL"), &funPrevIIAnnex};
}

} // namespace divuv
