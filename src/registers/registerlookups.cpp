/*
 * Search dialogs for political agents and budget units, plus the SQL and year helpers they use.
 * PesquisaDialog builds the shared window: three search options, a text box, a grid over the
 * read-only cdsPesquisa, four navigation buttons and a status line. Pesquisar reads the chosen
 * option and the text, gets parameterised SQL from the subclass's searchSql and opens cdsPesquisa
 * with it in the background; database errors go to TrataErroBanco. Each subclass sets its grid
 * columns in its constructor and overrides searchSql. The budget-unit search builds its query from
 * unidadesSql, with the year taken from anoExercicio.
 */
#include "registerlookups.h"

#include "backgroundwork.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "dm.h"
#include "registerbase.h"
#include "sqlfilters.h"
#include "trataerros.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace divuv {

// The CASE has no ELSE, so a TIPO outside '1' to '6', or a null one, comes out as null.
QString tipoAgenteSql()
{
    // as a varying text: the names are not padded to the longest one
    return QStringLiteral("CAST(CASE TIPO WHEN '1' THEN 'PREFEITO' WHEN '2' THEN 'VICE-PREFEITO' WHEN '3' THEN "
                          "'VEREADOR' WHEN '4' THEN 'VEREADOR-PRESIDENTE' WHEN '5' THEN 'SECRETARIO MUNICIPAL' "
                          "WHEN '6' THEN 'OUTROS' END AS VARCHAR(20)) AS TIPO");
}

// condition.sql is appended to each of the three parts, so its values are appended three times.
// The year's date goes before the third copy because CALCULA_APAGAR(?) comes before that part's
// WHERE. With a condition that holds one value v, the values end as v, v, date, v. The condition
// may use the aliases T, D and E, which every part defines.
BoundSql unidadesSql(int year, const BoundSql &condition, bool joinUnitInLastPart)
{
    BoundSql f;
    f.sql = QStringLiteral("SELECT DISTINCT T.PODER, T.CODLO, T.NOME FROM TABUNIDADE T "
                           "INNER JOIN DESDIS D ON D.CODLO = T.CODLO "
                           "INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
                           "WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND T.CODLO <> ''") +
        condition.sql;
    f.values << condition.values;
    // UNION, not UNION ALL, so a unit found by more than one part is listed once when its three
    // columns agree. In this part PODER is the first two characters of CODLO_ANT.
    f.sql += QStringLiteral(" UNION "
                            "SELECT SUBSTRING(P.CODLO_ANT FROM 1 FOR 2), P.CODLO_ANT, T.NOME FROM DESPES P "
                            "INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
                            "LEFT JOIN DESDIS D ON D.FICHA = P.FICHA "
                            "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
                            "WHERE P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''") +
        condition.sql;
    f.values << condition.values;
    // With joinUnitInLastPart false, the LEFT JOIN keeps a CODLO_ANT that has no TABUNIDADE row,
    // and its NOME is null; with true, such a row is dropped. ORDER BY 1 sorts the whole union by
    // PODER.
    f.sql += QStringLiteral(" UNION "
                            "SELECT SUBSTRING(P.CODLO_ANT FROM 1 FOR 2), P.CODLO_ANT, T.NOME FROM CALCULA_APAGAR(?) C "
                            "INNER JOIN DESDIS D ON D.FICHA = C.FICHA "
                            "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP ") +
        (joinUnitInLastPart ? QStringLiteral("INNER") : QStringLiteral("LEFT")) +
        QStringLiteral(" JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
                       "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
                       "WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT IS NOT NULL "
                       "AND P.CODLO_ANT <> ''") +
        condition.sql + QStringLiteral(" ORDER BY 1");
    f.values << QDate(year, 1, 1);
    f.values << condition.values;
    return f;
}

// Opens qrCliente when it is closed and moves it to its first row, so a caller's position in that
// query is lost; the year is MEXER of that row.
int anoExercicio(Tdm &data)
{
    if (!data.qrCliente.isActive())
        data.qrCliente.open();
    data.qrCliente.first();
    return int(data.qrCliente.integer(QStringLiteral("MEXER")));
}

// ---------------------------------------------------------------------------

PesquisaDialog::PesquisaDialog(Tdm &data, const QString &caption, QWidget *parent)
    : QDialog(parent), cdsPesquisa(QStringLiteral("cdsPesquisa")), m_data(data)
{
    setWindowTitle(caption);
    resize(640, 440);
    cdsPesquisa.setReadOnly(true);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Opções de Pesquisa: "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbCodigo = new QRadioButton(QStringLiteral("&1- Código"), RadioGroup1);
    rbComeca = new QRadioButton(QStringLiteral("&2- Começa com"), RadioGroup1);
    rbContem = new QRadioButton(QStringLiteral("&3- Contém"), RadioGroup1);
    // Começa com is the option preselected in each new dialog.
    rbComeca->setChecked(true);
    auto *options = new QHBoxLayout(RadioGroup1);
    options->addWidget(rbCodigo);
    options->addWidget(rbComeca);
    options->addWidget(rbContem);

    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    BitBtn3 = registerButton(this, QStringLiteral("BitBtn3"), QStringLiteral("&Pesquisar"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    BitBtn1 = registerButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&OK"));
    BitBtn2 = registerButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Voltar"));
    spFirst = registerToolButton(this, QStringLiteral("spFirst"), Qt::NoArrow, QStringLiteral("|<"));
    spPrior = registerToolButton(this, QStringLiteral("spPrior"), Qt::NoArrow, QStringLiteral("<"));
    spNext = registerToolButton(this, QStringLiteral("spNext"), Qt::NoArrow, QStringLiteral(">"));
    spLast = registerToolButton(this, QStringLiteral("spLast"), Qt::NoArrow, QStringLiteral(">|"));
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    auto *search = new QHBoxLayout;
    search->addWidget(MaskEdit1, 1);
    search->addWidget(BitBtn3);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    auto *bottom = new QHBoxLayout;
    for (QToolButton *b : {spFirst, spPrior, spNext, spLast})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    // Choosing an option sends the focus back to the text, ready for Enter to search.
    for (QRadioButton *r : {rbCodigo, rbComeca, rbContem})
        connect(r, &QRadioButton::clicked, this, [this] { MaskEdit1->setFocus(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A double-click goes through the OK button, so it ends the dialog exactly as OK does.
    connect(DBGrid1, &QTableView::doubleClicked, BitBtn1, &QPushButton::click);
    // Navigation does nothing until the first search has opened cdsPesquisa.
    auto move = [this](void (DataSet::*step)()) {
        if (cdsPesquisa.isActive())
            (cdsPesquisa.*step)();
    };
    connect(spFirst, &QToolButton::clicked, this, [move] { move(&DataSet::first); });
    connect(spPrior, &QToolButton::clicked, this, [move] { move(&DataSet::prior); });
    connect(spNext, &QToolButton::clicked, this, [move] { move(&DataSet::next); });
    connect(spLast, &QToolButton::clicked, this, [move] { move(&DataSet::last); });
    connect(&cdsPesquisa, &DataSet::currentChanged, this, &PesquisaDialog::updateStatus);
    connect(&cdsPesquisa, &DataSet::reset, this, &PesquisaDialog::updateStatus);
    MaskEdit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

PesquisaDialog::~PesquisaDialog() = default;

void PesquisaDialog::setColumns(const QStringList &fields, const QStringList &titles)
{
    setUpListGrid(DBGrid1, cdsPesquisa, fields, titles, lookupListColours());
}

// Reads "Registro 0 de 0" until a search opens the dataset. After that the number shown is one
// above recNo, so recNo 0 of 12 rows reads "Registro 1 de 12".
void PesquisaDialog::updateStatus()
{
    const int row = cdsPesquisa.isActive() ? cdsPesquisa.recNo() + 1 : 0;
    const int count = cdsPesquisa.isActive() ? cdsPesquisa.recordCount() : 0;
    StatusBar1->setText(QStringLiteral(" Registro ") + QString::number(row) + QStringLiteral(" de ") +
                        QString::number(count));
}

bool PesquisaDialog::Pesquisar()
{
    // Codigo wins when it is ticked, then Contem; anything else counts as Comeca.
    const Opcao opcao = rbCodigo->isChecked() ? Opcao::Codigo : rbContem->isChecked() ? Opcao::Contem : Opcao::Comeca;
    try {
        bool refused = false;
        const BoundSql sql = searchSql(opcao, MaskEdit1->text(), refused);
        // A refusal leaves cdsPesquisa as it was, and the status line is not refreshed.
        if (refused)
            return false;
        openInBackground(cdsPesquisa, m_data.Conexao.db(), sql);
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
        return false;
    } catch (const std::exception &e) {
        TrataErroBanco(QString::fromLocal8Bit(e.what()));
        return false;
    }
    // Focus moves to the grid, so the next Enter confirms the row through eventFilter.
    updateStatus();
    DBGrid1->setFocus();
    return true;
}

void PesquisaDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MaskEdit1->setFocus();
}

bool PesquisaDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main and the keypad Enter count, and the event is consumed, so the watched
        // widget never sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == MaskEdit1) {
                BitBtn3->click();
                return true;
            }
            if (watched == DBGrid1) {
                BitBtn1->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFrmPesqAgentePublico::TFrmPesqAgentePublico(Tdm &data, QWidget *parent)
    : PesquisaDialog(data, QStringLiteral("Pesquisa de Agentes Políticos"), parent)
{
    setObjectName(QStringLiteral("FrmPesqAgentePublico"));
    // These field names match the four columns of searchSql's SELECT; TIPO is the alias from
    // tipoAgenteSql.
    setColumns({QStringLiteral("CODIGO"), QStringLiteral("CPF"), QStringLiteral("NOME"), QStringLiteral("TIPO")},
               {QStringLiteral("COD"), QStringLiteral("CPF"), QStringLiteral("NOME"), QStringLiteral("TIPO")});
}

BoundSql TFrmPesqAgentePublico::searchSql(Opcao opcao, const QString &text, bool &refused) const
{
    BoundSql f{QStringLiteral("SELECT CODIGO, CPF, NOME, ") + tipoAgenteSql() +
                   QStringLiteral(" FROM TCEVK_AGENTEPOLITICO"),
               {}};
    // Text made only of spaces gives no WHERE, so every agent is listed in CODIGO order.
    if (!text.trimmed().isEmpty()) {
        BoundSql condition;
        if (opcao == Opcao::Codigo) {
            qint64 codigo = 0;
            // The text must convert to a number through codigoPesquisa. When it does not, refused
            // is set and an empty query is returned, which Pesquisar never runs.
            if (!codigoPesquisa(text, codigo)) {
                refused = true;
                return {};
            }
            condition = {QStringLiteral("CODIGO = ?"), {codigo}};
        } else {
            // FiltroLike gets the untrimmed text; for Contém a ';' is put in front of it.
            condition = FiltroLike(QStringLiteral("NOME"), opcao == Opcao::Contem ? QStringLiteral(";") + text : text);
        }
        f.sql += QStringLiteral(" WHERE ") + condition.sql;
        f.values = condition.values;
    }
    f.sql += QStringLiteral(" ORDER BY CODIGO");
    return f;
}

// ---------------------------------------------------------------------------

TFrmPesqUnidadeOrc::TFrmPesqUnidadeOrc(Tdm &data, QWidget *parent)
    : PesquisaDialog(data, QStringLiteral("Pesquisa Unidade Orçamentária"), parent)
{
    setObjectName(QStringLiteral("FrmPesqUnidadeOrc"));
    setColumns({QStringLiteral("CODLO"), QStringLiteral("NOME")},
               {QStringLiteral("UNIDADE"), QStringLiteral("DESCRIÇÃO DA UNIDADE")});
}

// This search never sets refused: any text is accepted as a code.
BoundSql TFrmPesqUnidadeOrc::searchSql(Opcao opcao, const QString &text, bool &) const
{
    BoundSql condition;
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        if (opcao == Opcao::Codigo) {
            // the whole unit code
            condition = {QStringLiteral(" AND T.CODLO = CAST(? AS VARCHAR(1024))"), {typed.left(1024)}};
        } else {
            const BoundSql like =
                FiltroLike(QStringLiteral("T.NOME"), opcao == Opcao::Contem ? QStringLiteral(";") + text : text);
            // The leading " AND " is needed because unidadesSql appends the condition after each
            // part's own WHERE.
            condition = {QStringLiteral(" AND ") + like.sql, like.values};
        }
    }
    // With false, the last part also lists former unit codes that have no TABUNIDADE row, with
    // NOME null.
    return unidadesSql(anoExercicio(m_data), condition, false);
}

} // namespace divuv
