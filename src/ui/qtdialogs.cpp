#include "qtdialogs.h"

#include "backgroundwork.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

namespace divuv {
namespace {

QMessageBox::ButtonRole roleOf(int result)
{
    switch (result) {
    case mrCancel:
    case mrAbort:
        return QMessageBox::RejectRole;
    case mrYes:
        return QMessageBox::YesRole;
    case mrNo:
        return QMessageBox::NoRole;
    default:
        return QMessageBox::AcceptRole; // OK, Retry, Ignore
    }
}

// The folders and the files the user may run, of a file dialog's model.
// (The model's own filter on QDir::Executable lists nothing.)
class ProgramsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || QFileInfo(files->filePath(index)).isExecutable();
    }
};

} // namespace

int QtDialogs::message(const MessageRequest &r)
{
    if (!isWindowThread()) { // a box asked by work on its own thread
        int result = mrNone;
        onWindowThread([&] { result = message(r); });
        return result;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption.isEmpty() ? applicationTitle() : r.caption);
    // The texts break lines with a carriage return, as the platform's boxes did.
    QString shown = r.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (r.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QList<std::pair<QAbstractButton *, int>> map;
    const auto defs = buttonsOf(r.buttons);
    for (const MsgButton &def : defs) {
        QPushButton *b = box.addButton(def.text, roleOf(def.result));
        map.append({b, def.result});
        if (def.result == r.defaultButton || (r.defaultButton == mrNone && map.size() == 1))
            box.setDefaultButton(b);
    }
    if (r.closedBy)
        QObject::connect(r.closedBy, &QObject::destroyed, &box, [&box] { box.done(QDialog::Rejected); });
    box.exec();
    for (const auto &[button, result] : map)
        if (box.clickedButton() == button)
            return result;
    return closedResult(r.buttons);
}

QString QtDialogs::file(const FileRequest &r)
{
    if (!isWindowThread()) {
        QString result;
        onWindowThread([&] { result = file(r); });
        return result;
    }
    QWidget *parent = QApplication::activeWindow();
    switch (r.kind) {
    case FileRequest::Open: {
        if (!r.programs)
            return QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter);
        // The desktop's own dialog cannot be told to list programs only.
        QFileDialog dialog(parent, r.caption, r.directory, r.filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setProxyModel(new ProgramsOnly(&dialog));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
    case FileRequest::Save: {
        QString start = r.directory;
        if (!r.fileName.isEmpty())
            start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
        return QFileDialog::getSaveFileName(parent, r.caption, start, r.filter, r.selectedFilter);
    }
    case FileRequest::Directory:
        return QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
    }
    return {};
}

bool QtDialogs::inputText(const QString &caption, const QString &prompt, QString &value)
{
    if (!isWindowThread()) {
        bool result = false;
        onWindowThread([&] { result = inputText(caption, prompt, value); });
        return result;
    }
    bool ok = false;
    const QString v =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace divuv
