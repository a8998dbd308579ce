#include "xlsxsheet.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace divuv {

XlsxSheet::XlsxSheet() = default;

XlsxSheet::~XlsxSheet()
{
    discard();
}

QString XlsxSheet::cannotWrite(const QString &target, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(QDir::toNativeSeparators(target), reason);
}

bool XlsxSheet::open(const QString &target, QString *error)
{
    discard();
    const QFileInfo info(target);
    if (target.trimmed().isEmpty() || info.fileName().isEmpty()) {
        if (error)
            *error = QStringLiteral("Caminho do Arquivo não Informado ou Inválido.");
        return false;
    }
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (error)
            *error = cannotWrite(target, QStringLiteral("a pasta \"%1\" não existe")
                                             .arg(QDir::toNativeSeparators(folder.absolutePath())));
        return false;
    }
    if (info.isDir()) {
        if (error)
            *error = cannotWrite(target, QStringLiteral("já existe uma pasta com esse nome"));
        return false;
    }
    // The hidden temporary file beside the target (same file system, so the
    // final rename is atomic); it also proves the folder can be written.
    m_staged.setTarget(info.absoluteFilePath());
    if (!m_staged.open()) {
        if (error)
            *error = cannotWrite(target, m_staged.errorReason());
        return false;
    }
    m_target = info.absoluteFilePath();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray temp = QFile::encodeName(m_staged.tempPath());
    m_book = workbook_new_opt(temp.constData(), &options);
    if (!m_book) {
        m_staged.discard();
        if (error)
            *error = cannotWrite(target, QStringLiteral("falha ao iniciar a planilha"));
        return false;
    }
    m_sheet = workbook_add_worksheet(m_book, nullptr);
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_money = workbook_add_format(m_book);
    format_set_num_format(m_money, "#,##0.00");
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "dd/mm/yyyy");
    return true;
}

void XlsxSheet::setColumn(int col, double width)
{
    if (m_sheet)
        worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
}

void XlsxSheet::writeString(int row, int col, const QString &text, Style style)
{
    if (!m_sheet || text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(),
                           style == Bold ? m_bold : nullptr);
}

void XlsxSheet::writeInteger(int row, int col, qint64 value)
{
    if (m_sheet)
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), double(value), nullptr);
}

void XlsxSheet::writeMoney(int row, int col, Money value)
{
    // The cell holds a binary number: the amount's one way out of fixed point.
    if (m_sheet)
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value.toDouble(), m_money);
}

void XlsxSheet::writeDate(int row, int col, const QDate &date)
{
    if (!m_sheet || !date.isValid())
        return;
    lxw_datetime dt{};
    dt.year = date.year();
    dt.month = date.month();
    dt.day = date.day();
    worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &dt, m_date);
}

bool XlsxSheet::commit(QString *error)
{
    if (!m_book) {
        if (error)
            *error = cannotWrite(m_target, QStringLiteral("a planilha não foi iniciada"));
        return false;
    }
    const lxw_error closed = workbook_close(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    if (closed != LXW_NO_ERROR) {
        m_staged.discard();
        if (error)
            *error = cannotWrite(m_target, QString::fromUtf8(lxw_strerror(closed)));
        return false;
    }
    // The workbook replaces the target in one step.
    if (!m_staged.commit()) {
        if (error) {
            const int code = m_staged.errorCode();
            QString reason;
            if (code == EACCES || code == EPERM || code == EROFS)
                reason = QStringLiteral("sem permissão de gravação (o arquivo pode estar aberto ou protegido)");
            else if (code == EBUSY || code == ETXTBSY)
                reason = QStringLiteral("o arquivo está aberto em outro programa");
            else
                reason = m_staged.errorReason();
            *error = cannotWrite(m_target, reason);
        }
        return false;
    }
    return true;
}

void XlsxSheet::discard()
{
    if (m_book) {
        // Closing writes the temporary file, which is removed right after.
        workbook_close(m_book);
        m_book = nullptr;
        m_sheet = nullptr;
    }
    m_staged.discard();
}

} // namespace divuv
