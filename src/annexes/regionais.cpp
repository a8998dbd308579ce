#include "regionais.h"

#include "database.h"
#include "datapacket.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace divuv {

QDate regionalDate(int month, int year)
{
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

QString enderecoCompleto(const QString &ender, const QString &complemento, const QString &cepci, const QString &uf,
                         const QString &cep)
{
    QString s = ender;
    if (!complemento.isEmpty())
        s += QStringLiteral(" - ") + complemento;
    if (!cepci.isEmpty())
        s += QStringLiteral(" - ") + cepci;
    if (!uf.isEmpty())
        s += QStringLiteral("/") + uf;
    if (!cep.isEmpty())
        s += QStringLiteral(" - ") + cep;
    return s;
}

QString licitacaoTexto(const QString &licit, const QString &numlic)
{
    if (licit == QLatin1String("DISPENSA"))
        return QStringLiteral("não há");
    return licit + QLatin1Char(' ') + numlic;
}

QList<TabelaIRow> tabelaI(db::Connection &connection, const QDate &data)
{
    db::Query q(connection);
    q.prepare(QStringLiteral("SELECT DISTINCT B.NOME, B.ENDER, B.COMPL, B.CEPCI, B.UF, B.CEP, B.INSMF, "
                             "A.LICIT, A.PROCLIC AS NUMLIC FROM DESPES A "
                             "LEFT JOIN DESFOR B ON B.CODIF = A.CODIF "
                             "WHERE A.DATAE <= ? AND A.ELEMENTO LIKE '3%' ORDER BY B.NOME, A.LICIT, A.PROCLIC"));
    q.exec({data});
    QList<TabelaIRow> rows;
    while (q.next()) {
        TabelaIRow r;
        r.nome = q.string(0);
        r.ender = q.string(1);
        r.complemento = q.string(2);
        r.cepci = q.string(3);
        r.uf = q.string(4);
        r.cep = q.string(5);
        r.insmf = q.string(6);
        r.licit = q.string(7);
        r.numlic = q.string(8);
        r.endereco = enderecoCompleto(r.ender, r.complemento, r.cepci, r.uf, r.cep);
        r.licitacao = licitacaoTexto(r.licit, r.numlic);
        rows.append(r);
    }
    return rows;
}

QList<TabelaIIRow> tabelaII(db::Connection &connection, const QDate &data)
{
    // Amounts summed as Money per supplier from the situation rows.
    db::Query q(connection);
    q.prepare(QStringLiteral("SELECT A.CODIF, DESFOR.NOME, A.VADEM, A.VALIQ, A.VAPAG "
                             "FROM CALCULA_SITUACAO(?) A LEFT JOIN DESFOR ON DESFOR.CODIF = A.CODIF "
                             "WHERE A.ELEMENTO LIKE '3%'"));
    q.exec({data});
    QList<TabelaIIRow> rows;
    QHash<QString, int> index; // CODIF (null apart) -> row
    QList<Money> vadem, valiq, vapag;
    while (q.next()) {
        const QString key = q.isNull(0) ? QStringLiteral("-") : q.string(0);
        auto it = index.find(key);
        if (it == index.end()) {
            TabelaIIRow r;
            r.codif = q.integer(0);
            r.hasCodif = !q.isNull(0);
            r.nome = q.string(1);
            rows.append(r);
            vadem.append(Money());
            valiq.append(Money());
            vapag.append(Money());
            it = index.insert(key, int(rows.size()) - 1);
        }
        vadem[*it] += q.money(2);
        valiq[*it] += q.money(3);
        vapag[*it] += q.money(4);
    }
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].empenhado = vadem[i] - valiq[i];
        rows[i].liquidado = valiq[i] - vapag[i];
        rows[i].pago = vapag[i];
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TabelaIIRow &a, const TabelaIIRow &b) { return a.nome < b.nome; });

    // The commitment numbers of every supplier, in one pass.
    QHash<qint64, QString> listas;
    db::Query e(connection);
    e.prepare(QStringLiteral("SELECT DISTINCT A.CODIF, A.NEMPG FROM DESPES A WHERE A.DATAE <= ? "
                             "AND A.ELEMENTO LIKE '3%' AND A.CODIF IS NOT NULL ORDER BY A.CODIF, A.NEMPG"));
    e.exec({data});
    while (e.next()) {
        QString &lista = listas[e.integer(0)];
        const QString n = e.isNull(1) ? QString() : QString::number(e.integer(1));
        lista = lista.isEmpty() ? n : lista + QStringLiteral(", ") + n;
    }
    for (TabelaIIRow &r : rows)
        if (r.hasCodif)
            r.lista = listas.value(r.codif).left(256);
    return rows;
}

QString licitProcessoFileName()
{
    return QStringLiteral("TCEQJLICITPROCESSO.XML");
}

namespace {

// The columns of the file: the amounts in floating-point columns.
QList<FieldDef> licitProcessoFileFields()
{
    return {FieldDef::fixedChar(QStringLiteral("PROCESSO"), 256),
            FieldDef::fixedChar(QStringLiteral("MODALIDADE"), 256),
            FieldDef::of(QStringLiteral("PARTICIPANTES"), FieldKind::Memo),
            FieldDef::of(QStringLiteral("VENCEDORA"), FieldKind::Memo),
            FieldDef::of(QStringLiteral("INICIAL"), FieldKind::Float),
            FieldDef::of(QStringLiteral("ADITIVOS"), FieldKind::Float)};
}

// The table with its amount columns (INICIAL, ADITIVOS) of kind `from`
// made of kind `to`, every value and row kept; a Money column takes a double
// through Money::fromDouble.
MemTable amountsAs(const MemTable &table, FieldKind from, FieldKind to)
{
    QList<FieldDef> fields = table.fields();
    for (FieldDef &f : fields)
        if (f.kind == from &&
            (f.name.compare(u"INICIAL", Qt::CaseInsensitive) == 0 ||
             f.name.compare(u"ADITIVOS", Qt::CaseInsensitive) == 0))
            f.kind = to;
    MemTable out(fields);
    out.params = table.params;
    for (int i = 0; i < table.rowCount(); ++i)
        out.appendRow(table.row(i), table.rowMark(i));
    return out;
}

} // namespace

QList<FieldDef> licitProcessoFields()
{
    QList<FieldDef> fields = licitProcessoFileFields();
    for (FieldDef &f : fields)
        if (f.kind == FieldKind::Float)
            f.kind = FieldKind::Money;
    return fields;
}

bool openLicitProcesso(const QString &folder, MemTable &table, QString *error)
{
    const QString path = QDir(folder).filePath(licitProcessoFileName());
    if (QFileInfo::exists(path)) {
        MemTable loaded;
        if (!DataPacket::load(path, loaded, error))
            return false;
        if (!DataPacket::hasFields(loaded, licitProcessoFileFields(), error))
            return false;
        table = amountsAs(loaded, FieldKind::Float, FieldKind::Money);
        return true;
    }
    const MemTable empty(licitProcessoFileFields());
    if (!DataPacket::save(path, empty, error))
        return false;
    table = MemTable(licitProcessoFields());
    return true;
}

bool saveLicitProcesso(const QString &folder, const MemTable &table, QString *error)
{
    return DataPacket::save(QDir(folder).filePath(licitProcessoFileName()),
                            amountsAs(table, FieldKind::Money, FieldKind::Float), error);
}

MemTable licitProcessoOrdered(const MemTable &table)
{
    QList<int> order;
    for (int i = 0; i < table.rowCount(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [&table](int a, int b) { return table.text(a, u"PROCESSO") < table.text(b, u"PROCESSO"); });
    MemTable out(table.fields());
    for (int i : order)
        out.appendRow(table.row(i), table.rowMark(i));
    return out;
}

void anexoExtraPeriod(int month, int year, QDate *inicio, QDate *fim)
{
    *inicio = QDate(year, month, month == 1 ? 2 : 1);
    *fim = regionalDate(month, year);
}

AnexoExtraResult anexoExtra(db::Connection &connection, const QDate &inicio, const QDate &fim, AnexoExtraKind kind)
{
    QString filter;
    switch (kind) {
    case AnexoExtraKind::Orcamentarios:
        filter = QStringLiteral(" AND DESDIS.EXTRA='N'");
        break;
    case AnexoExtraKind::ExtraOrcamentarios:
        filter = QStringLiteral(" AND DESDIS.EXTRA='S' AND DESDIS.BALCO NOT LIKE '3211%'");
        break;
    case AnexoExtraKind::RestosAPagar:
        filter = QStringLiteral(" AND DESDIS.EXTRA='S' AND DESDIS.BALCO LIKE '3211%'");
        break;
    }

    // The commitment's own data, by key.
    QHash<qint64, AnexoExtraRow> lookup;
    {
        db::Query q(connection);
        q.prepare(QStringLiteral("SELECT DESPES.PKEMP, DESPES.TPEM, DESFOR.INSMF, DESFOR.NOME, DESDIS.PODER, "
                                 "DESDIS.ORGAO, DESDIS.UNIDADE, DESDIS.FUNCAO, DESDIS.SUBFUNCAO, DESDIS.PROGRAMA, "
                                 "DESDIS.PROJATIV, DESPES.ELEMENTO, DESPES.DESDOBRO, DESPES.VINGRUPO, "
                                 "DESPES.VINCODIGO, DESPES.PRODU FROM DESPES "
                                 "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
                                 "INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE DESPES.DATAE<=?") +
                  filter);
        q.exec({fim});
        while (q.next()) {
            AnexoExtraRow r;
            r.tpem = q.string(1);
            r.insmf = q.string(2);
            r.nome = q.string(3);
            r.poder = q.string(4);
            r.orgao = q.string(5);
            r.unidade = q.string(6);
            r.funcao = q.string(7);
            r.subfuncao = q.string(8);
            r.programa = q.string(9);
            r.projativ = q.string(10);
            r.elemento = q.string(11);
            r.desdobro = q.string(12);
            r.vingrupo = q.string(13);
            r.vincodigo = q.string(14);
            r.produ = q.string(15).left(180);
            lookup.insert(q.integer(0), r);
        }
    }

    // Movements grouped per commitment, parcel and date; summed as Money.
    db::Query q(connection);
    q.prepare(QStringLiteral("SELECT A.PKEMP, DESPES.NEMPG, A.NUMSUB, A.DATAE, A.VADEM, A.VALIQ, A.VAPAG "
                             "FROM CALCULA_SITUACAO(?) A INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP "
                             "INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE A.DATAE>=?") +
              filter + QStringLiteral(" ORDER BY DESPES.NEMPG, A.PKEMP, A.NUMSUB, A.DATAE"));
    q.exec({fim, inicio});
    AnexoExtraResult result;
    QHash<QString, int> index;
    while (q.next()) {
        const QString key = QStringList{q.string(0), q.string(2), q.date(3).toString(Qt::ISODate)}.join(u'|');
        auto it = index.find(key);
        if (it == index.end()) {
            const qint64 pkemp = q.integer(0);
            AnexoExtraRow r = lookup.value(pkemp);
            r.pkemp = pkemp;
            r.nempg = q.integer(1);
            r.numsub = q.integer(2);
            r.datae = q.date(3);
            result.rows.append(r);
            it = index.insert(key, int(result.rows.size()) - 1);
        }
        AnexoExtraRow &r = result.rows[*it];
        const Money v = q.money(4), l = q.money(5), p = q.money(6);
        r.v += v;
        r.l += l;
        r.p += p;
        result.v += v;
        result.l += l;
        result.p += p;
    }
    return result;
}

} // namespace divuv
