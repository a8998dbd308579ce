#include "xlsxsheet.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace divuv {

// One call to make on the worksheet.
struct XlsxSheet::Cell {
    enum Kind : quint8 { Width, Text, Number, Amount, Date };
    lxw_row_t row = 0;
    lxw_col_t col = 0;
    Kind kind = Text;
    bool bold = false;
    double number = 0; // Width: the width; Number, Amount: the value
    int year = 0, month = 0, day = 0;
    QString text;
};

// The worksheet and its formats, fed from a queue of batches of cells by a
// thread of their own. Batches are recycled, so after the first few nothing
// is allocated for a cell but its text.
class XlsxSheet::Writer {
public:
    explicit Writer(lxw_workbook *book)
    {
        m_sheet = workbook_add_worksheet(book, nullptr);
        m_bold = workbook_add_format(book);
        format_set_bold(m_bold);
        m_money = workbook_add_format(book);
        format_set_num_format(m_money, "#,##0.00");
        m_date = workbook_add_format(book);
        format_set_num_format(m_date, "dd/mm/yyyy");
        m_fill.reserve(BatchCells);
        m_thread = std::thread([this] { run(); });
    }

    ~Writer() { stop(false); }

    Cell &add()
    {
        if (m_fill.size() >= BatchCells)
            hand();
        return m_fill.emplace_back();
    }

    // Ends the thread: with write, after every queued cell is on the sheet;
    // without, dropping what is still queued.
    void stop(bool write)
    {
        if (!m_thread.joinable())
            return;
        if (write && !m_fill.empty())
            hand();
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
            if (!write)
                m_queue.clear();
        }
        m_changed.notify_all();
        m_thread.join();
        m_fill.clear();
    }

private:
    // Cells per batch, and batches waiting at most: the rows held in memory
    // stay a few thousand whatever the size of the workbook.
    static constexpr size_t BatchCells = 4096;
    static constexpr size_t MaxQueued = 16;

    void hand()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < MaxQueued; });
        m_queue.push_back(std::move(m_fill));
        m_fill.clear();
        if (!m_spare.empty()) {
            m_fill = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            m_fill.reserve(BatchCells);
        }
        lock.unlock();
        m_changed.notify_all();
    }

    void run()
    {
        for (;;) {
            std::vector<Cell> batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
                if (m_queue.empty())
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_changed.notify_all();
            for (const Cell &c : batch)
                write(c);
            batch.clear();
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(batch));
        }
    }

    void write(const Cell &c)
    {
        switch (c.kind) {
        case Cell::Width:
            worksheet_set_column(m_sheet, c.col, c.col, c.number, nullptr);
            break;
        case Cell::Text:
            worksheet_write_string(m_sheet, c.row, c.col, utf8(c.text), c.bold ? m_bold : nullptr);
            break;
        case Cell::Number:
            worksheet_write_number(m_sheet, c.row, c.col, c.number, nullptr);
            break;
        case Cell::Amount:
            worksheet_write_number(m_sheet, c.row, c.col, c.number, m_money);
            break;
        case Cell::Date: {
            lxw_datetime dt{};
            dt.year = c.year;
            dt.month = c.month;
            dt.day = c.day;
            worksheet_write_datetime(m_sheet, c.row, c.col, &dt, m_date);
            break;
        }
        }
    }

    // The text as UTF-8, valid until the next call. Most texts are plain
    // ASCII: those are copied into a buffer kept from cell to cell.
    const char *utf8(const QString &text)
    {
        const qsizetype n = text.size();
        if (size_t(n) >= m_ascii.size())
            m_ascii.resize(size_t(n) + 1);
        const QChar *from = text.constData();
        char *to = m_ascii.data();
        for (qsizetype i = 0; i < n; ++i) {
            if (from[i].unicode() >= 0x80) {
                m_other = text.toUtf8();
                return m_other.constData();
            }
            to[i] = char(from[i].unicode());
        }
        to[n] = '\0';
        return to;
    }

    std::vector<char> m_ascii;
    QByteArray m_other;

    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_date = nullptr;

    std::vector<Cell> m_fill; // the caller's batch
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<Cell>> m_queue;
    std::vector<std::vector<Cell>> m_spare;
    bool m_closing = false;
    std::thread m_thread;
};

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
    m_writer = std::make_unique<Writer>(m_book);
    return true;
}

XlsxSheet::Cell &XlsxSheet::add(int row, int col)
{
    Cell &c = m_writer->add();
    c.row = lxw_row_t(row);
    c.col = lxw_col_t(col);
    return c;
}

void XlsxSheet::finishWriting()
{
    if (m_writer) {
        m_writer->stop(true);
        m_writer.reset();
    }
}

void XlsxSheet::setColumn(int col, double width)
{
    if (!m_writer)
        return;
    Cell &c = add(0, col);
    c.kind = Cell::Width;
    c.number = width;
}

void XlsxSheet::writeString(int row, int col, const QString &text, Style style)
{
    if (!m_writer || text.isEmpty())
        return;
    Cell &c = add(row, col);
    c.kind = Cell::Text;
    c.bold = style == Bold;
    c.text = text;
}

void XlsxSheet::writeInteger(int row, int col, qint64 value)
{
    if (!m_writer)
        return;
    Cell &c = add(row, col);
    c.kind = Cell::Number;
    c.number = double(value);
}

void XlsxSheet::writeMoney(int row, int col, Money value)
{
    if (!m_writer)
        return;
    // The cell holds a binary number: the amount's one way out of fixed point.
    Cell &c = add(row, col);
    c.kind = Cell::Amount;
    c.number = value.toDouble();
}

void XlsxSheet::writeDate(int row, int col, const QDate &date)
{
    if (!m_writer || !date.isValid())
        return;
    Cell &c = add(row, col);
    c.kind = Cell::Date;
    date.getDate(&c.year, &c.month, &c.day);
}

bool XlsxSheet::commit(QString *error)
{
    if (!m_book) {
        if (error)
            *error = cannotWrite(m_target, QStringLiteral("a planilha não foi iniciada"));
        return false;
    }
    finishWriting();
    const lxw_error closed = workbook_close(m_book);
    m_book = nullptr;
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
    if (m_writer) {
        m_writer->stop(false);
        m_writer.reset();
    }
    if (m_book) {
        // Closing writes the temporary file, which is removed right after.
        workbook_close(m_book);
        m_book = nullptr;
    }
    m_staged.discard();
}

} // namespace divuv
