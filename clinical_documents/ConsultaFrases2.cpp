#include "clinical_documents/ConsultaFrases2.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <iterator>
#include <QtCore/QVariant>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Dados.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaFrases2.h"

namespace {

constexpr int kFrasesIntervalo = 100;
// Ticks after the last key before the search runs (1.1 s).
constexpr int kFrasesTiques = 10;

const QString kFrasesFiltro = QStringLiteral("WHERE PROFISSIONAL=:MEDICO OR PROFISSIONAL=0");

// The grid's columns: field and title; a title click orders by the field.
struct FrasesColuna {
    const char* campo;
    const char* titulo;
    int largura;
};
constexpr FrasesColuna kFrasesColunas[] = {{"INDICE", "Indice", 60}, {"NOME", "Nome", 200}, {"FRASE", "Frase", 420}};

}  // namespace

TConsultaFrases2::TConsultaFrases2(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaFrases2>())
{
    m_ui->setupUi(this);
    w_TextoBusca = m_ui->w_TextoBusca;
    w_Busca = m_ui->w_Busca;
    DBGrid1 = m_ui->DBGrid1;
    w_Frase = m_ui->w_Frase;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The phrase as text (its first 2300 characters), so that the list can be
    // ordered by it.
    Query1->setSql(QStringList{
        QStringLiteral("SELECT INDICE, NOME, CAST(SUBSTRING(FRASE FROM 1 FOR 2300) AS VARCHAR(2300)) AS FRASE, PROFISSIONAL, "
                       "PRINCIPAISSINAIS, EXAMEFISICO, DIAGNOSTICO, CODIGO, CID FROM FRASESPROF"),
        kFrasesFiltro, QStringLiteral("ORDER BY INDICE"), QStringLiteral("ASC")});
    Query1->keyFields = QStringLiteral("INDICE");
    // The logged-in user's professional; a user who is none sees the shared phrases.
    int medico = 0;
    if (TDados* d = Dados(); d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active())
        if (db::Field* f = DadosUsuarios()->Vendedor->findField(QStringLiteral("MEDICO"))) medico = f->asInteger();
    Query1->setParam(QStringLiteral("MEDICO"), medico);
    DataSource1 = new db::DataSource(Query1, this);
    DataSource1->autoEdit = false;

    QList<ui::GridColumn> colunas;
    for (const auto& c : kFrasesColunas)
        colunas << ui::GridColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura};
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns(colunas);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Odd records in the list's own shade; selected cells take the highlight.
    DBGrid1->setOddRowColor(QColor(223, 224, 230));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { DBGrid1TitleClick(coluna); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(kFrasesIntervalo);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    connect(w_Busca, &QLineEdit::textEdited, this, [this] { okPadrao(false); });
    w_Busca->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

TConsultaFrases2::~TConsultaFrases2() = default;

void TConsultaFrases2::okPadrao(bool sim)
{
    BitBtn1->setDefault(sim);
    BitBtn1->setAutoDefault(sim);
}

void TConsultaFrases2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TConsultaFrases2::FormActivate()
{
    // The list keeps the filter and order of its last use.
    w_Busca->clear();
    w_Busca->setFocus();
    w_Tempo = 0;
    w_Digitou = false;
    okPadrao(true);
    Timer1->start();
    if (!Query1->active()) Query1->open();
}

bool TConsultaFrases2::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        w_Digitou = true;
        w_Tempo = 0;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With something typed, Enter searches at the next tick; else it chooses.
            if (!BitBtn1->isDefault()) {
                w_Tempo = kFrasesTiques;
                return true;
            }
            w_Digitou = false;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The arrows walk the list without leaving the search box.
            w_Digitou = false;
            if (Query1->active()) {
                if (k->key() == Qt::Key_Up) Query1->prior();
                else Query1->next();
            }
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TConsultaFrases2::Timer1Timer()
{
    ++w_Tempo;
    const QString busca = w_Busca->text();
    if (w_Tempo <= kFrasesTiques || !w_Digitou || busca.isEmpty()) return;
    // The typed text is matched anywhere in the phrase, case aside; it goes to
    // the server as a parameter.
    Query1->disableControls();
    Query1->close();
    Query1->setSqlLine(1, QStringLiteral("WHERE (PROFISSIONAL=:MEDICO OR PROFISSIONAL=0) AND (UPPER(FRASE) LIKE :BUSCA ESCAPE '\\')"));
    Query1->setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + db::escapeLike(busca.toUpper()) + QLatin1Char('%'));
    try {
        Query1->open();
    } catch (...) {
        Query1->enableControls();
        throw;
    }
    w_Tempo = 0;
    w_Digitou = false;
    Query1->enableControls();
    okPadrao(true);
}

void TConsultaFrases2::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= int(std::size(kFrasesColunas))) return;
    const FrasesColuna& c = kFrasesColunas[coluna];
    w_TextoBusca->setText(QStringLiteral("Buscar por ") + QString::fromUtf8(c.titulo));
    QStringList& sql = Query1->sql();
    const QString direcao = sql.value(3).trimmed() == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    Query1->close();
    Query1->setSqlLine(2, QStringLiteral("ORDER BY ") + QLatin1String(c.campo));
    Query1->setSqlLine(3, direcao);
    Query1->open();
}

void TConsultaFrases2::done(int resultado)
{
    // However it closes, the current phrase goes to the memo and the clipboard.
    QString frase;
    if (Query1->active() && !Query1->isEmpty()) frase = Query1->fieldByName(QStringLiteral("FRASE"))->asString();
    w_Frase->setPlainText(frase);
    w_Frase->selectAll();
    if (QClipboard* area = QGuiApplication::clipboard()) area->setText(frase);
    Timer1->stop();
    QDialog::done(resultado);
}
