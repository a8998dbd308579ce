/*
 * Implements the commitment rules that the court files share. Two builders return the fields for
 * commitment numbers and amounts, and one builds an SQL CASE for the action type. The rest are
 * text mappings for the bidding number and modality, the commitment type, the history, the
 * personnel elements and the sub-element. No function keeps state except its own static lookup
 * table. Only elementCodes and subElemento read run tables, and both accept a missing table.
 */
#include "commitmentrules.h"

#include "courtcodetables.h"
#include "encoders.h"
#include "fields.h"
#include "memtable.h"
#include "text.h"

namespace divuv {

Field commitmentNumberField(const QString &name)
{
    return field::numeric(name, 7, {step::FormataEmpenho(QStringLiteral("TipoNEMPG"))});
}

Field amountField(const QString &name)
{
    return field::money(name, 16);
}

QString tipoAcaoSql(const QString &column, const QString &alias)
{
    // Each %1 is the same column and %2 is the alias. The CASE has no ELSE, so a TIPO outside 1 to
    // 4 gives a NULL column.
    return QStringLiteral(
               " CASE WHEN %1 = '1' THEN '1' WHEN %1 = '2' THEN '2' WHEN %1 IN (3,4) THEN '9' END AS \"%2\" ")
        .arg(column, alias);
}

QSet<QString> elementCodes(const MemTable *table)
{
    // A missing table, or one without a CODIGO field, gives an empty set rather than an error.
    // Callers therefore see every element as unknown.
    QSet<QString> codes;
    if (!table)
        return codes;
    const int field = table->fieldIndex(u"CODIGO");
    if (field < 0)
        return codes;
    // Trailing blanks are dropped so that padded codes match. Rows whose codes differ only in
    // those blanks collapse into one entry.
    for (int r = 0; r < table->rowCount(); ++r)
        codes.insert(trimRight(table->value(r, field).toString()));
    return codes;
}

QString numeroLicitacao(const QString &numlic)
{
    if (numlic.isEmpty())
        return QString();
    // The first "/" splits number from year. mid(slash + 1, 10) keeps at most ten characters of
    // the year part before trimming.
    const qsizetype slash = numlic.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return ZerosEsquerda(numlic, 9);
    const QString ano = numlic.mid(slash + 1, 10).trimmed();
    QString numero = numlic.left(slash);
    // The number keeps only its last five characters: "123456/13" works with "23456".
    if (numero.size() > 5)
        numero = numero.right(5);
    // The year passes as four digits only when it has four characters and SoNumeros leaves it
    // unchanged.
    const bool fourDigits = ano.size() == 4 && SoNumeros(ano) == ano;
    if (fourDigits)
        return ZerosEsquerda(numero + ano, 9);
    // Only the first character is tested here: "123456/13" gives "23456" + "20" + "13" =
    // "234562013", and "7/98" gives "71998", padded to "000071998".
    if (ano.startsWith(QLatin1Char('0')) || ano.startsWith(QLatin1Char('1')))
        return ZerosEsquerda(numero + QStringLiteral("20") + ano, 9);
    if (ano.startsWith(QLatin1Char('9')))
        return ZerosEsquerda(numero + QStringLiteral("19") + ano, 9);
    // The bare number is returned already cut to five characters and without padding, for example
    // "15" from "15/2X13".
    return numero;
}

QString modalidadeLicitacao(const QString &licit)
{
    static const std::pair<const char *, const char *> table[] = {
        {"PREG", "0"},     {"CONCORR", "1"}, {"TOMADA", "2"},   {"CONVITE", "3"},
        {"CONCURSO", "4"}, {"LEIL", "5"},    {"DISPENSA", "6"}, {"INEXI", "8"},
    };
    // The table is scanned in order and the first contained text wins, so "PREGAO DISPENSA" gives
    // "0". contains() is case-sensitive here.
    for (const auto &[text, code] : table)
        if (licit.contains(QLatin1String(text)))
            return QLatin1String(code);
    return QStringLiteral("9");
}

QString numeroLicitacaoGravado(const QString &numero, const QString &modalidade)
{
    if (modalidade == QLatin1String("6") || modalidade == QLatin1String("9"))
        return QString();
    return CampoNumerico(numero, 9);
}

QString tipoEmpenho(const QString &tpem)
{
    // The comparison is exact, so a TPEM with surrounding blanks gives the empty code.
    if (tpem == QLatin1String("OR") || tpem == QLatin1String("AD"))
        return QStringLiteral("1");
    if (tpem == QLatin1String("ES") || tpem == QLatin1String("RD"))
        return QStringLiteral("2");
    if (tpem == QLatin1String("GL"))
        return QStringLiteral("3");
    return QString();
}

QString historicoEmpenho(const QString &produ, const QString &seVazio)
{
    // Line breaks are removed before cleaning and the cut comes last. A text that is empty only
    // after cleaning still gets seVazio.
    const QString h = LimpaTexto(TiraQuebraLinha(produ)).left(510);
    return h.isEmpty() ? seVazio : h;
}

bool elementoDePessoal(const QString &chaveElemento)
{
    static const QSet<QString> pessoal = {
        QStringLiteral("3.1.90.01"), QStringLiteral("3.1.90.03"), QStringLiteral("3.1.90.04"),
        QStringLiteral("3.1.90.05"), QStringLiteral("3.1.90.08"), QStringLiteral("3.1.90.09"),
        QStringLiteral("3.1.90.11"), QStringLiteral("3.1.90.16"), QStringLiteral("3.1.90.91"),
        QStringLiteral("3.1.90.92"),
    };
    return pessoal.contains(chaveElemento);
}

SubElemento subElemento(const CourtCodeTable *table, const QString &elemento, const QString &desdobro)
{
    SubElemento s;
    // proprio is built even when DESDOBRO is blank, giving "0" plus the blanks; codigo then uses
    // "999" instead.
    s.proprio = QStringLiteral("0") + desdobro;
    s.codigo = CampoNumerico(desdobro.trimmed().isEmpty() ? QStringLiteral("999") : s.proprio, 3);
    // With no table nothing is checked and invalido stays false. With DESDOBRO "01" the lookup is
    // (element, "001"). If that pair is missing, "999" is written, and invalido is set only if
    // (element, "999") is missing too.
    if (table && table->find(QStringList{elemento, s.codigo}) < 0) {
        s.invalido = table->find(QStringList{elemento, QStringLiteral("999")}) < 0;
        s.codigo = QStringLiteral("999");
    }
    return s;
}

// Paired with vinculoSemRelacionamentoSolucao as the message and the remedy of one error row.
QString vinculoSemRelacionamentoErro()
{
    return QStringLiteral("RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO NÃO PREENCHIDOS");
}

QString vinculoSemRelacionamentoSolucao()
{
    return QStringLiteral(
        "INFORME NESSE MÓDULO NO MENU \"RELACIONAMENTO DAS TABELAS\"> \"RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO\"");
}

} // namespace divuv
