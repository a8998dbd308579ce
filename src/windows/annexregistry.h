#pragma once
// How the monthly annex selector's rows open their windows. The rows are the
// annex table's (annextable.h); a row whose window has no controls of its own
// opens the batch window made from its entry (annexdefinition.h), and the few
// windows with controls are entered by class name in annexregistry.cpp. A row
// that has neither is listed but cannot be opened yet.

#include "annextable.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace divuv {

class AnnexWindow;

// The selector's rows, in order: the annex table's monthly entries.
const QList<AnnexEntry> &annexEntries();

using AnnexFactory = std::function<AnnexWindow *(QWidget *parent)>;
// How to create the window of windowClass; empty when it is not built yet.
AnnexFactory annexFactory(const QString &windowClass);
bool annexAvailable(const QString &windowClass);

} // namespace divuv
