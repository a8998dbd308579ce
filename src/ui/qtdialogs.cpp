#include "qtdialogs.h"

#include "backgroundwork.h"
#include "windowfit.h"

#include <QApplication>
#include <QCollator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTreeView>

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

// The listing of a file dialog: its sizes, kinds and dates in Portuguese, as
// the rest of the program writes them ("13,5 kB", "Pasta", "13/12/2012
// 14:36"), ordered as a file manager orders it (the folders first; sizes and
// dates by value, names as people read them); for a program to run, only the
// folders and the files the user may run. (The model's own texts follow the
// system's language, often none, and its filter on QDir::Executable lists
// nothing.)
class FileListing : public QSortFilterProxyModel {
public:
    FileListing(bool programsOnly, QObject *parent) : QSortFilterProxyModel(parent), m_programsOnly(programsOnly)
    {
        m_names.setNumericMode(true);
        m_names.setCaseSensitivity(Qt::CaseInsensitive);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QFileSystemModel *files = fileModel();
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QSortFilterProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        const QLocale portuguese; // the program's (Portuguese, Brazil)
        switch (index.column()) {
        case 1:
            return folder ? QString()
                          : portuguese.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            return folder ? QStringLiteral("Pasta") : kindOf(files->fileInfo(source));
        default:
            return portuguese.toString(files->lastModified(source), QStringLiteral("dd/MM/yyyy HH:mm"));
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QFileSystemModel *files = fileModel();
        if (!m_programsOnly || !files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || QFileInfo(files->filePath(index)).isExecutable();
    }

    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QFileSystemModel *files = fileModel();
        if (!files)
            return QSortFilterProxyModel::lessThan(left, right);
        const bool leftFolder = files->isDir(left);
        if (leftFolder != files->isDir(right)) // folders first, in either order
            return (sortOrder() == Qt::AscendingOrder) == leftFolder;
        const QFileInfo a = files->fileInfo(left);
        const QFileInfo b = files->fileInfo(right);
        int c = 0;
        switch (left.column()) {
        case 1:
            c = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
            break;
        case 2:
            c = m_names.compare(kindOf(a), kindOf(b));
            break;
        case 3:
            c = a.lastModified() < b.lastModified() ? -1 : a.lastModified() > b.lastModified() ? 1 : 0;
            break;
        default:
            break;
        }
        return c != 0 ? c < 0 : m_names.compare(a.fileName(), b.fileName()) < 0;
    }

private:
    const QFileSystemModel *fileModel() const { return qobject_cast<const QFileSystemModel *>(sourceModel()); }

    static QString kindOf(const QFileInfo &info)
    {
        if (info.isDir())
            return QStringLiteral("Pasta");
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

    bool m_programsOnly;
    QCollator m_names{QLocale()};
};

// The file dialog of every request: the toolkit's own (the same on every
// desktop), in Portuguese, wide enough for its columns to be read whole.
void fitFileDialog(QFileDialog &dialog, bool programsOnly)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileListing(programsOnly, &dialog));
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch); // the names take the room left
    }
    // The places on the left ("Computador", the home folder) whole.
    auto *places = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (places && splitter && splitter->count() == 2) {
        const int width = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
        const int total = qMax(splitter->width(), width + 400);
        splitter->setSizes({width, total - width});
    }
    const QRect screen = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    dialog.resize(qMin(980, screen.width() * 9 / 10), qMin(560, screen.height() * 4 / 5));
}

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
    // The box sizes itself for its text; it is made as wide as its title
    // too, so that the title bar shows it whole ("D…" over "Data Inválida!").
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(WindowFit::titleWidth(&box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
    QFileDialog dialog(QApplication::activeWindow(), r.caption, r.directory, r.filter);
    switch (r.kind) {
    case FileRequest::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        if (r.selectedFilter && !r.selectedFilter->isEmpty())
            dialog.selectNameFilter(*r.selectedFilter);
        break;
    case FileRequest::Directory:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    fitFileDialog(dialog, r.kind == FileRequest::Open && r.programs);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (r.kind == FileRequest::Save && r.selectedFilter)
        *r.selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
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
