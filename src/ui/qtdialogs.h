#pragma once
// The windowed implementation of the dialog seam (dialogs.h): Qt message
// boxes, file dialogs and text questions, parented to the active window. The
// program installs it at start.

#include "dialogs.h"

namespace divuv {

class QtDialogs : public Dialogs {
public:
    int message(const MessageRequest &request) override;
    QString file(const FileRequest &request) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;
};

} // namespace divuv
