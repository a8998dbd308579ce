#include "courtcodetables.h"

#include "datapacket.h"
#include "paths.h"

#include <QDir>
#include <QFileInfo>

namespace divuv {
namespace {

const CodeRow kFontes[] = {
    {QStringLiteral("05"), QStringLiteral("Recursos do FUNDEB - Magistério (60%)")},
    {QStringLiteral("06"), QStringLiteral("Recursos do FUNDEB - Outras Despesas (40%)")},
    {QStringLiteral("09"), QStringLiteral("Recursos Transferidos pelo SUS")},
    {QStringLiteral("10"), QStringLiteral("Recursos de Convênios")},
    {QStringLiteral("12"), QStringLiteral("Contribuições Previdênciários")},
    {QStringLiteral("13"), QStringLiteral("Recursos Próprios - (Ordinário, não vinculado)")},
    {QStringLiteral("14"), QStringLiteral("Operação de Crédito")},
    {QStringLiteral("15"), QStringLiteral("Recursos Transferidos pelo FNDE")},
    {QStringLiteral("16"), QStringLiteral("Recursos Transferidos pelo FNAS")},
    {QStringLiteral("17"), QStringLiteral("Impostos e Transferências MDE")},
    {QStringLiteral("18"), QStringLiteral("Impostos e Transferências Saúde")},
    {QStringLiteral("99"), QStringLiteral("Outros")},
};

// Rows shared by the extra-budget revenue and expense lists: the last four
// digits of the code and the description.
const CodeRow kExtraShared[] = {
    {QStringLiteral("0051"), QStringLiteral("Serviços da Dívida")},
    {QStringLiteral("0052"), QStringLiteral("Débitos de Tesouraria")},
    {QStringLiteral("0053"), QStringLiteral("Consignações - ISS")},
    {QStringLiteral("0054"), QStringLiteral("Consignações - IR")},
    {QStringLiteral("0055"), QStringLiteral("Consignações - Outras")},
    {QStringLiteral("0056"), QStringLiteral("Depósitos")},
    {QStringLiteral("0057"), QStringLiteral("Outras Operações")},
    {QStringLiteral("0058"), QStringLiteral("Transferência para o FMS")},
    {QStringLiteral("0059"), QStringLiteral("Transferência para o FMAS")},
    {QStringLiteral("0060"), QStringLiteral("Restos a Pagar - Saúde")},
    {QStringLiteral("0061"), QStringLiteral("Restos a Pagar - Educação (FUNDEB)")},
    {QStringLiteral("0062"), QStringLiteral("Restos a Pagar - Educação (Demais)")},
    {QStringLiteral("0063"), QStringLiteral("Restos a Pagar - Câmara Municipal")},
    {QStringLiteral("0064"), QStringLiteral("Restos a Pagar - Demais")},
    {QStringLiteral("0065"), QStringLiteral("Consignações - INSS (Saúde)")},
    {QStringLiteral("0066"), QStringLiteral("Consignações - INSS (FUNDEB 60%)")},
    {QStringLiteral("0067"), QStringLiteral("Consignações - INSS (Educação - demais)")},
    {QStringLiteral("0068"), QStringLiteral("Consignações - INSS (Câmara)")},
    {QStringLiteral("0069"), QStringLiteral("Consignações - INSS (Demais)")},
    {QStringLiteral("0070"), QStringLiteral("Consignações - Previdência Própria (Saúde)")},
    {QStringLiteral("0071"), QStringLiteral("Consignações - Previdência Própria (FUNDEB 60%)")},
    {QStringLiteral("0072"), QStringLiteral("Consignações - Previdência Própria (Educação - demais)")},
    {QStringLiteral("0073"), QStringLiteral("Consignações - Previdência Própria (Câmara)")},
    {QStringLiteral("0074"), QStringLiteral("Consignações - Previdência Própria (Demais)")},
    {QStringLiteral("0075"), QStringLiteral("Transferência para a Câmara")},
};

QList<CodeRow> extraRows(const QString &prefix, const QString &first)
{
    QList<CodeRow> rows{{prefix + QStringLiteral("0010"), first}};
    for (const CodeRow &r : kExtraShared)
        rows.append({prefix + r.codigo, r.descricao});
    return rows;
}

} // namespace

QString auxiliaryTablesFolder()
{
    return localPath(RetornaDiretorio(QStringLiteral("TD")));
}

QString codeListFileName(const QString &lista)
{
    if (lista == u"11")
        return QString::fromUtf16(kReceitaOrcFile);
    if (lista == u"08")
        return QString::fromUtf16(kReceitaExtFile);
    if (lista == u"03")
        return QString::fromUtf16(kDespesaExtFile);
    if (lista == u"01")
        return QString::fromUtf16(kFonteRecursoFile);
    return {};
}

QList<CodeRow> builtInCodeRows(const QString &lista)
{
    if (lista == u"01")
        return QList<CodeRow>(std::begin(kFontes), std::end(kFontes));
    if (lista == u"08")
        return extraRows(QStringLiteral("1000"), QStringLiteral("CONSIGNAÇÕES - INSS"));
    if (lista == u"03") {
        QList<CodeRow> rows = extraRows(QStringLiteral("2000"), QStringLiteral("RESTOS A PAGAR"));
        rows.append({QStringLiteral("20000076"), QStringLiteral("Outras transferências")});
        return rows;
    }
    return {};
}

QList<FieldDef> codeTableFields()
{
    return {FieldDef::fixedChar(QStringLiteral("CODIGO"), 256), FieldDef::fixedChar(QStringLiteral("DESCRICAO"), 256)};
}

QList<FieldDef> subElementFields()
{
    return {FieldDef::string(QStringLiteral("ELEMENTO"), 256), FieldDef::string(QStringLiteral("SUB"), 256),
            FieldDef::string(QStringLiteral("DESCRICAO"), 256)};
}

MemTable builtInCodeTable(const QString &lista)
{
    MemTable t(codeTableFields());
    for (const CodeRow &r : builtInCodeRows(lista))
        t.appendRow({r.codigo, r.descricao});
    return t;
}

// ---------------------------------------------------------------------------

CourtCodeTable::Status CourtCodeTable::load(const QString &folder, const QString &fileName)
{
    const bool sub = fileName.compare(QString::fromUtf16(kSubElemDespFile), Qt::CaseInsensitive) == 0;
    m_keyFields =
        sub ? QStringList{QStringLiteral("ELEMENTO"), QStringLiteral("SUB")} : QStringList{QStringLiteral("CODIGO")};
    m_path = localPath(QDir(folder).filePath(fileName)); // the name in any case
    m_table = MemTable(sub ? subElementFields() : codeTableFields());
    m_index.clear();
    m_error.clear();

    if (!QFileInfo(m_path).isFile()) {
        m_error = QStringLiteral("Arquivo não encontrado: \"%1\"").arg(QDir::toNativeSeparators(m_path));
        return m_status = Missing;
    }
    MemTable loaded;
    if (!DataPacket::load(m_path, loaded, &m_error))
        return m_status = Unreadable;
    QString why;
    if (!DataPacket::hasFields(loaded, sub ? subElementFields() : codeTableFields(), &why)) {
        m_error = QStringLiteral("O arquivo \"%1\" não tem os campos da tabela:\n%2")
                      .arg(QDir::toNativeSeparators(m_path), why);
        return m_status = Unreadable;
    }
    m_table = std::move(loaded);
    buildIndex();
    return m_status = Loaded;
}

void CourtCodeTable::assign(MemTable table, const QStringList &keyFields)
{
    m_table = std::move(table);
    m_keyFields = keyFields;
    m_path.clear();
    m_error.clear();
    m_status = Loaded;
    buildIndex();
}

QString CourtCodeTable::indexKey(const QStringList &values)
{
    QStringList trimmed;
    for (const QString &v : values)
        trimmed << trimRight(v);
    return trimmed.join(QChar(0x1F));
}

void CourtCodeTable::buildIndex()
{
    m_index.clear();
    QList<int> cols;
    for (const QString &k : m_keyFields)
        cols << m_table.fieldIndex(k);
    // walked backwards so that the first row of a repeated code wins
    for (int r = m_table.rowCount() - 1; r >= 0; --r) {
        QStringList values;
        for (int c : cols)
            values << (c >= 0 ? m_table.value(r, c).toString() : QString());
        m_index.insert(indexKey(values), r);
    }
}

int CourtCodeTable::find(const QStringList &key) const
{
    if (key.size() != m_keyFields.size())
        return -1;
    return m_index.value(indexKey(key), -1);
}

QString CourtCodeTable::descricao(const QString &code) const
{
    const int r = find(code);
    return r < 0 ? QString() : m_table.text(r, u"DESCRICAO");
}

} // namespace divuv
