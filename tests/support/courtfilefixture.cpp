/*
 * Wraps a product fixture so a court file writer can be run on its own against the exercise
 * database. Rows inserted by the test and the writer's run share one transaction, which end(),
 * reset() or the destructor roll back. run() builds a RunState from the public choices (year,
 * type, entity filter, element codes), takes the file's registry entry, drives the writer into an
 * in-memory buffer and gathers the bytes, the final status and the error log rows.
 */
#include "courtfilefixture.h"

#include "courtcodetables.h"
#include "courtfileregistry.h"
#include "datapacket.h"
#include "dbgen.h"
#include "memtable.h"
#include "paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace divuv::test {

CourtFileFixture::CourtFileFixture(Data data) : m_product(std::make_unique<ProductFixture>())
{
    // Tiny keeps the database the product fixture already has; Empty and Demo close the connection
    // and create the database at its path again, and Demo then fills it with the generator's demo
    // profile for the fixture's year.
    if (data == Data::Tiny)
        return;
    // The exercise database made again: the schema, and the demo rows.
    m_product->closeConnection();
    dbgen::createDatabase(m_product->databasePath());
    if (data == Data::Demo)
        dbgen::fill(m_product->connection(), m_product->year(), dbgen::Profile::Demo, 1);
}

CourtFileFixture::~CourtFileFixture()
{
    // An open transaction here holds the last test's rows, so rolling it back leaves the database
    // as the constructor made it.
    if (m_product->connection().inTransaction())
        m_product->connection().rollback();
}

void CourtFileFixture::reset()
{
    // end() comes first so the previous test's rows are gone before the defaults return; begin()
    // comes last so the next exec() calls and run() join one transaction.
    end();
    ano = QStringLiteral("2012");
    tipoNEMPG = QStringLiteral("P");
    entities = EntityFilter({1}, false);
    elementCodes = {QStringLiteral("30"), QStringLiteral("39"), QStringLiteral("11"), QStringLiteral("14"),
                    QStringLiteral("36")};
    elementsMissing = false;
    writeSubElements({});
    begin();
}

void CourtFileFixture::chooseEveryEntity()
{
    QList<qint64> codes;
    // The query runs inside any open transaction, so entities a test inserted are included, in
    // ascending code order.
    db::Query q(db(), QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
    q.exec();
    while (q.next())
        codes << q.integer(0);
    entities = EntityFilter(codes, true);
}

void CourtFileFixture::begin()
{
    // Calling begin() twice opens only one transaction, and end() with none open does nothing.
    if (!db().inTransaction())
        db().startTransaction();
}

void CourtFileFixture::end()
{
    if (db().inTransaction())
        db().rollback();
}

void CourtFileFixture::exec(const QString &sql, const QVariantList &params)
{
    // Opening the transaction first means the inserted rows are rolled back later rather than
    // kept.
    begin();
    db().execute(sql, params);
}

QList<QByteArray> CourtFileFixture::Output::lines() const
{
    // A trailing newline leaves an empty last piece, which is dropped. For example, "A\r\nB\r\n"
    // gives "A\r", "B\r" and "", which end as "A" and "B".
    QList<QByteArray> out = bytes.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray &l : out)
        if (l.endsWith('\r'))
            l.chop(1);
    return out;
}

CourtFileFixture::Output CourtFileFixture::run(const CourtFileWriter &writer, int number, int month)
{
    // The writer reads through db(), so it sees the test's uncommitted rows.
    begin();
    ErrorList errors;
    errors.setFileName(QDir(m_product->productDir()).filePath(QStringLiteral("LOG_ERROS.XML")));
    // The log is emptied, so only this run's errors are collected.
    errors.reset();

    MemTable elements(codeTableFields());
    for (const QString &c : elementCodes)
        elements.appendRow({c, QStringLiteral("ELEMENTO ") + c});

    RunState st;
    st.connection = [this]() -> db::Connection & { return db(); };
    st.params.mes = month;
    st.params.empresa = QStringLiteral("1");
    st.ano = ano;
    const MonthPeriod period = monthPeriod(ano.toInt(), month);
    st.dtIni = period.first;
    st.dtFim = period.last;
    st.tipoNEMPG = tipoNEMPG;
    st.entityFilter = entities;
    // Month 2 of 2012 ends on 29 Feb 2012, giving "201001022012".
    st.prefix = QStringLiteral("201001") + st.dtFim.toString(QStringLiteral("MMyyyy"));
    st.folder = m_product->productDir();
    st.folderText = st.folder + QLatin1Char('/');
    st.elementTable = elementsMissing ? nullptr : &elements;
    st.errors = &errors;

    CourtFileDef def;
    // An unknown number leaves def default-constructed, while its write member is always set to
    // writer.
    if (const CourtFileDef *entry = courtFile(number))
        def = *entry;
    def.write = writer;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Output out;
    {
        // The file object is destroyed before buffer.data() is read, so any output it makes when
        // it is destroyed is included.
        CourtFile file(st, def, &buffer);
        writer(file);
        out.status = file.finalStatus();
        out.rows = file.anyRow();
    }
    out.bytes = buffer.data();
    // Each field is trimmed of trailing spaces before the fields are joined with '|'.
    for (int r = 0; r < errors.count(); ++r)
        out.errors << QStringList{trimRight(errors.text(r, QStringLiteral("SEQ"))),
                                  trimRight(errors.text(r, QStringLiteral("TIPO"))),
                                  trimRight(errors.text(r, QStringLiteral("ID"))),
                                  trimRight(errors.text(r, QStringLiteral("ERRO"))),
                                  trimRight(errors.text(r, QStringLiteral("SOLUCAO")))}
                          .join(QLatin1Char('|'));
    return out;
}

void CourtFileFixture::writeSubElements(const QList<QPair<QString, QString>> &rows)
{
    const QString folder = localPath(RetornaDiretorio(QStringLiteral("TD")));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromUtf16(kSubElemDespFile));
    // The folder is created even when the file is then only removed.
    if (rows.isEmpty()) {
        QFile::remove(path);
        return;
    }
    MemTable t(subElementFields());
    for (const auto &r : rows)
        t.appendRow({r.first, r.second, QStringLiteral("SUBELEMENTO")});
    QString error;
    if (!DataPacket::save(path, t, &error))
        throw std::runtime_error(error.toStdString());
}

void writeManyCopRecords(CopContext &ctx)
{
    // Every named field of the layout at index 3 is set to "1", and that row is written 1000
    // times.
    const RecordLayout &layout = *copGroups().at(3).layout;
    RecordValues row;
    for (const Field &f : layout.fields)
        if (!f.name.isEmpty())
            row.insert(f.name, QStringLiteral("1"));
    for (int i = 0; i < 1000; ++i)
        ctx.frame->write(layout, row);
}

} // namespace divuv::test
