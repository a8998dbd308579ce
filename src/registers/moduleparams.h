#pragma once
// The module's own settings, without widgets: the text editor that opens
// generated court files ("drux.ini"), the transfer parameters
// ("TCEQJPARAM.ini") and the plan code of the general cash account (the
// client row). The parameter windows show them.

#include "dataset.h"

#include <QString>

namespace divuv {

class Tdm;

inline const QString ParametroSalvo = QStringLiteral("Parâmetro Salvo Com Sucesso!");

// "BLOCO_NOTAS" of "drux.ini".
QString readEditorPath();
// Writes the path as given (no test of its own); the saved box after the
// write, or the file's error.
bool saveEditorPath(const QString &path);

struct TransferParams {
    QString ente; // ENTE_TRANS: court code of the transferring entity
    QString receita; // CAM_REC_EXTRA: plan-code prefix of the chamber revenue
    QString despesa; // CAM_DEP_EXTRA: plan-code prefix of the chamber expense
    bool licitacao = false; // LICITACAO "1"
};

TransferParams readTransferParams();
// Refuses (with a box, writing nothing) codes that are not numbers; else
// writes the four keys and shows the saved box. True when written.
bool saveTransferParams(const TransferParams &p);

// The client row's TCEVKCAIXA.
class CashAccountParam {
public:
    explicit CashAccountParam(Tdm &data);
    DataSet cdsCadCli;
    // Reopens the client row and puts it into edit mode.
    void open();
    // The guarded save: "Alteração Salva Com Sucesso!" after a commit; a
    // refused save rolls back, keeps the edit and shows the database's message.
    bool save();
    void close();

private:
    Tdm &m_data;
};

} // namespace divuv
