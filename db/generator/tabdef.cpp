// The court code tables of the auxiliary-tables folder, as the product's
// table update installs them: the code picker's lists with their built-in
// rows, the budget revenue codes the allocations use, and the expense element
// and sub-element tables with every element the data classifies under.

#include "courtcodetables.h"
#include "datapacket.h"
#include "dbgen.h"

#include <QDir>

#include <stdexcept>

namespace divuv::dbgen {

namespace {

// The code is read as Latin-1 and the name is decoded from UTF-8 when the rows are built.
struct Code {
    const char *code;
    const char *name;
};

// The row order of the element file, and the order in which each element's sub-elements are
// grouped, follow this array.
const Code kElements[] = {
    {"01", "APOSENTADORIAS E REFORMAS"},
    {"03", "PENSÕES"},
    {"04", "CONTRATAÇÃO POR TEMPO DETERMINADO"},
    {"05", "OUTROS BENEFÍCIOS PREVIDENCIÁRIOS"},
    {"08", "OUTROS BENEFÍCIOS ASSISTENCIAIS"},
    {"11", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"13", "OBRIGAÇÕES PATRONAIS"},
    {"14", "DIÁRIAS - CIVIL"},
    {"16", "OUTRAS DESPESAS VARIÁVEIS - PESSOAL CIVIL"},
    {"30", "MATERIAL DE CONSUMO"},
    {"32", "MATERIAL DE DISTRIBUIÇÃO GRATUITA"},
    {"33", "PASSAGENS E DESPESAS COM LOCOMOÇÃO"},
    {"35", "SERVIÇOS DE CONSULTORIA"},
    {"36", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
    {"39", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"41", "CONTRIBUIÇÕES"},
    {"43", "SUBVENÇÕES SOCIAIS"},
    {"46", "AUXÍLIO-ALIMENTAÇÃO"},
    {"47", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS"},
    {"51", "OBRAS E INSTALAÇÕES"},
    {"52", "EQUIPAMENTOS E MATERIAL PERMANENTE"},
    {"61", "AQUISIÇÃO DE IMÓVEIS"},
    {"71", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO"},
    {"91", "SENTENÇAS JUDICIAIS"},
    {"92", "DESPESAS DE EXERCÍCIOS ANTERIORES"},
    {"93", "INDENIZAÇÕES E RESTITUIÇÕES"},
};

// Named sub-elements of a few elements; every element has "999" as well.
struct SubCode {
    const char *element;
    const char *sub;
    const char *name;
};

// A row is written only when its element appears in kElements, because sub-elements are emitted
// inside the element loop.
const SubCode kSubElements[] = {
    {"30", "001", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS"},
    {"30", "007", "GÊNEROS DE ALIMENTAÇÃO"},
    {"30", "016", "MATERIAL DE EXPEDIENTE"},
    {"36", "006", "CONDOMÍNIOS"},
    {"39", "005", "SERVIÇOS TÉCNICOS PROFISSIONAIS"},
    {"39", "016", "MANUTENÇÃO E CONSERVAÇÃO DE BENS IMÓVEIS"},
    {"52", "042", "MOBILIÁRIO EM GERAL"},
};

// Budget revenue codes: the first eight digits of the codes collected.
const Code kRevenueCodes[] = {
    {"11120201", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
    {"11120431", "IMPOSTO DE RENDA RETIDO NAS FONTES SOBRE OS RENDIMENTOS DO TRABALHO"},
    {"11130501", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
    {"11212501", "TAXA DE LICENÇA PARA FUNCIONAMENTO"},
    {"12102901", "CONTRIBUIÇÃO DO SERVIDOR ATIVO CIVIL PARA O REGIME PRÓPRIO"},
    {"12102907", "CONTRIBUIÇÃO PATRONAL - SERVIDOR ATIVO CIVIL"},
    {"13210011", "JUROS DE TÍTULOS DE RENDA - REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"13250101", "RENDIMENTOS DE APLICAÇÕES FINANCEIRAS"},
    {"16000101", "TARIFAS DE ÁGUA E ESGOTO"},
    {"17210102", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
    {"17213301", "PISO DE ATENÇÃO BÁSICA FIXO"},
    {"17220101", "COTA-PARTE DO ICMS"},
    {"17240101", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB"},
    {"19909901", "OUTRAS RECEITAS"},
    {"97210102", "DEDUÇÃO DA COTA-PARTE DO FPM PARA O FUNDEB"},
    {"97220101", "DEDUÇÃO DA COTA-PARTE DO ICMS PARA O FUNDEB"},
};

// A failed save becomes a std::runtime_error carrying DataPacket's error text, so the first
// failing file stops the whole write.
void save(const QString &folder, const QString &fileName, const MemTable &table)
{
    QString error;
    if (!DataPacket::save(QDir(folder).filePath(fileName), table, &error))
        throw std::runtime_error(error.toStdString());
}

} // namespace

// Writes six data-packet files into TABDEF: three built-in picker lists, the revenue list "11",
// the elements and the sub-elements.
void writeCourtCodeTables(const QString &productDir)
{
    const QString folder = QDir(productDir).filePath(QStringLiteral("TABDEF"));
    // mkpath also returns true when the folder already exists, so a rerun on the same product
    // reaches the saves.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("cannot create the folder " + folder).toStdString());

    // These lists come unchanged from builtInCodeTable; only the revenue, element and sub-element
    // tables are assembled here.
    for (const char *lista : {"01", "03", "08"})
        save(folder, codeListFileName(QLatin1String(lista)), builtInCodeTable(QLatin1String(lista)));

    MemTable revenue(codeTableFields());
    for (const Code &c : kRevenueCodes)
        revenue.appendRow({QLatin1String(c.code), QString::fromUtf8(c.name)}, MemTable::Unchanged);
    save(folder, codeListFileName(QStringLiteral("11")), revenue);

    MemTable elements(codeTableFields());
    MemTable subElements(subElementFields());
    // For each element, its named sub-elements come first in array order, then "999 OUTROS". For
    // example, element "30" gets 001, 007, 016 and 999, while "01" gets only 999, giving 26 + 7 =
    // 33 sub-element rows.
    for (const Code &e : kElements) {
        elements.appendRow({QLatin1String(e.code), QString::fromUtf8(e.name)}, MemTable::Unchanged);
        for (const SubCode &s : kSubElements)
            if (qstrcmp(s.element, e.code) == 0)
                subElements.appendRow({QLatin1String(e.code), QLatin1String(s.sub), QString::fromUtf8(s.name)},
                                      MemTable::Unchanged);
        subElements.appendRow({QLatin1String(e.code), QStringLiteral("999"), QStringLiteral("OUTROS")},
                              MemTable::Unchanged);
    }
    // These two file names are UTF-16 constants, converted here instead of going through
    // codeListFileName.
    save(folder, QString::fromUtf16(kElementoDespFile), elements);
    save(folder, QString::fromUtf16(kSubElemDespFile), subElements);
}

} // namespace divuv::dbgen
