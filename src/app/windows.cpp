// The windows the main window opens, by class name.
#include "agpolitico.h"
#include "agpoliticounidade.h"
#include "codemappingwindows.h"
#include "fm9.h"
#include "frmcop.h"
#include "frmqj_lc101.h"
#include "frmrelunidade.h"
#include "geraarquivotxt.h"
#include "paramwindows.h"
#include "principal.h"
#include "qj_anexos.h"
#include "referencewindows.h"
#include "tecnicoresponsavel.h"
#include "workbookwindows.h"

#include <QHash>

#include <functional>

namespace divuv {
namespace {

using Factory = std::function<QWidget *(QWidget *parent)>;

const QHash<QString, Factory> &factories()
{
    static const QHash<QString, Factory> table = {
        {QStringLiteral("TFrmAgPolitico"), [](QWidget *p) -> QWidget * { return new TFrmAgPolitico(p); }},
        {QStringLiteral("TFrmAgPoliticoGestorUnidade"),
         [](QWidget *p) -> QWidget * { return new TFrmAgPoliticoGestorUnidade(p); }},
        {QStringLiteral("TFrmAgPoliticoOrdenador"),
         [](QWidget *p) -> QWidget * { return new TFrmAgPoliticoOrdenador(p); }},
        {QStringLiteral("TFrmTecnicoResponsavel"),
         [](QWidget *p) -> QWidget * { return new TFrmTecnicoResponsavel(p); }},
        {QStringLiteral("TFrmRelacionarFonte"), [](QWidget *p) -> QWidget * { return new TFrmRelacionarFonte(p); }},
        {QStringLiteral("TFSagreEntidade"), [](QWidget *p) -> QWidget * { return new TFSagreEntidade(p); }},
        {QStringLiteral("TfrmRelUnidade"), [](QWidget *p) -> QWidget * { return new TfrmRelUnidade(p); }},
        {QStringLiteral("TfrmCaminhoNotas"), [](QWidget *p) -> QWidget * { return new TfrmCaminhoNotas(p); }},
        {QStringLiteral("TFrmEnte"), [](QWidget *p) -> QWidget * { return new TFrmEnte(p); }},
        {QStringLiteral("TFrmParamCaixa"), [](QWidget *p) -> QWidget * { return new TFrmParamCaixa(p); }},
        {QStringLiteral("TfrmAcerto"), [](QWidget *p) -> QWidget * { return new TfrmAcerto(p); }},
        {QStringLiteral("TfrmContaContabilVK"), [](QWidget *p) -> QWidget * { return new TfrmContaContabilVK(p); }},
        {QStringLiteral("TfrmContaCorrenteVK"), [](QWidget *p) -> QWidget * { return new TfrmContaCorrenteVK(p); }},
        {QStringLiteral("TFM9"), [](QWidget *p) -> QWidget * { return new TFM9(p); }},
        {QStringLiteral("TfrmQJ_ANEXOS"), [](QWidget *p) -> QWidget * { return new TfrmQJ_ANEXOS(p); }},
        {QStringLiteral("TfrmQJ_LC101"), [](QWidget *p) -> QWidget * { return new TfrmQJ_LC101(p); }},
        {QStringLiteral("TfrmGeraArquivoTXT"), [](QWidget *p) -> QWidget * { return new TfrmGeraArquivoTXT(p); }},
        {QStringLiteral("TfrmCOP"), [](QWidget *p) -> QWidget * { return new TfrmCOP(p); }},
        {QStringLiteral("TfrmQJ_REGIONAIS"), [](QWidget *p) -> QWidget * { return new TfrmQJ_REGIONAIS(p); }},
        {QStringLiteral("TFrmPlanilhaExecel"), [](QWidget *p) -> QWidget * { return new TFrmPlanilhaExecel(p); }},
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

QStringList windowClasses()
{
    QStringList classes = factories().keys();
    classes.sort();
    return classes;
}

} // namespace divuv
