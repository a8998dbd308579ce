#pragma once
// The rows of the monthly annex selector and the annex windows built so far.
//
// Each annex window is entered once, in the factory table of
// annexregistry.cpp (one line: its class name and how to create it); a row
// whose window is not in that table is listed but cannot be opened yet.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace divuv {

class AnnexWindow;

enum class AnnexRun {
    Dialog, // shown modally; the user works its own controls
    Batch,  // shown, repainted, "Aguarde !!!" clicked, closed and freed
};

enum class AnnexTag {
    Month,    // Tag := the month box's index
    Bimester, // Tag := the bimester of the month (1-2 -> 1 ... 11-12 -> 6)
};

struct AnnexEntry {
    QString anexo;         // column "ANEXOS"
    QString demonstrativo; // column "DEMONSTRATIVO"
    QString windowClass;
    bool needsMonth = false; // refused without a month
    bool period = true;      // the window takes DTAINICIO / DTAFIM
    AnnexTag tag = AnnexTag::Month;
    AnnexRun run = AnnexRun::Batch;
    bool shownDates = false; // takes the dates as the boxes show them (bank statement)
};

// The selector's rows, in order (22).
const QList<AnnexEntry> &annexEntries();

using AnnexFactory = std::function<AnnexWindow *(QWidget *parent)>;
// How to create the window of windowClass; empty when it is not built yet.
AnnexFactory annexFactory(const QString &windowClass);
bool annexAvailable(const QString &windowClass);

} // namespace divuv
