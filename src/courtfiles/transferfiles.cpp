#include "transferfiles.h"

#include "fields.h"
#include "filequery.h"

namespace divuv {

namespace {

RecordLayout transferenciaLayout(const QString &name, const QString &first, const QString &second)
{
    return RecordLayout(name,
                        {
                            field::frame(),
                            field::numeric(first, 6),
                            field::numeric(second, 6),
                            field::plain(n("TIPO"), 1),
                            field::money(n("VALOR"), 16), // without sign
                            field::frame(),
                        });
}

// The month's transfers to (recebidas) or from the entity of court code
// unidade, grouped by the two entities and the type; the type is worked out
// per transfer: '1' when the other entity is a chamber (type 2), else '4' for
// a negative transfer and '5' for a positive one.
void writeTransferencias(CourtFile &file, const QString &unidade, bool recebidas)
{
    const QString outra = recebidas ? QStringLiteral("O") : QStringLiteral("D");
    const QString propria = recebidas ? QStringLiteral("D") : QStringLiteral("O");
    const QString colunas = recebidas ? QStringLiteral("D.CODAUDESP AS \"ENT_BENEF\", O.CODAUDESP AS \"ENT_TRANSF\", ")
                                      : QStringLiteral("O.CODAUDESP AS \"ENT_TRANSF\", D.CODAUDESP AS \"ENT_BENEF\", ");
    bool ok = false;
    const qint64 codigo = unidade.trimmed().toLongLong(&ok);

    BoundSql sql(QStringLiteral("SELECT ") + colunas +
                 QStringLiteral("CASE WHEN %1.TIPO = 2 THEN '1' WHEN T.VALOR < 0 THEN '4' ELSE '5' END AS \"TIPO\", "
                                "SUM(T.VALOR) AS \"VALOR\" "
                                "FROM TRANSFENTIDADE T "
                                "  INNER JOIN TABEMPRESA O ON O.EMPRESA = T.ENTIDADEORIGEM "
                                "  INNER JOIN TABEMPRESA D ON D.EMPRESA = T.ENTIDADEDESTINO ")
                     .arg(outra));
    // The unit is bound as a number; a unit that is none matches nothing.
    sql.add(QStringLiteral("WHERE (%1.CODAUDESP = ?) ").arg(propria), {ok ? QVariant(codigo) : QVariant()});
    sql += file.period(QStringLiteral("T.DTLAN"));
    sql += " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3";

    writeRows(file, sql, recebidas ? transferenciaRecebidaLayout() : transferenciaConcedidaLayout());
}

} // namespace

const RecordLayout &transferenciaRecebidaLayout()
{
    static const RecordLayout layout =
        transferenciaLayout(n("TransferenciaRecebida.txt"), n("ENT_BENEF"), n("ENT_TRANSF"));
    return layout;
}

const RecordLayout &transferenciaConcedidaLayout()
{
    static const RecordLayout layout =
        transferenciaLayout(n("TransferenciaConcedida.txt"), n("ENT_TRANSF"), n("ENT_BENEF"));
    return layout;
}

void writeTransferenciaRecebida(CourtFile &file, const QString &unidade)
{
    writeTransferencias(file, unidade, true);
}

void writeTransferenciaConcedida(CourtFile &file, const QString &unidade)
{
    writeTransferencias(file, unidade, false);
}

void writeTransferenciaRecebida(CourtFile &file)
{
    writeTransferencias(file, file.params().unidade, true);
}

void writeTransferenciaConcedida(CourtFile &file)
{
    writeTransferencias(file, file.params().unidade, false);
}

} // namespace divuv
