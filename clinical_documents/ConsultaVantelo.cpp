/*
 * Runs a modal lookup over a query of four SQL lines, in which a new search or sort rewrites its
 * own line between a close and an open. Typing only marks a search as pending and restarts a tick
 * count; the timer runs the search once the keys have been quiet long enough. ShowBras prepares
 * the list and blocks until the dialog ends. The query stays open afterwards, so the caller reads
 * the chosen row through the accessors before the next preparation.
 */
#include "clinical_documents/ConsultaVantelo.h"

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <iterator>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ConsultaVantelo.h"

namespace {

// Milliseconds between ticks. A search needs more than kVanteloTiques ticks, so it starts at the
// 11th tick after the last key, between 750 and 825 ms later.
constexpr int kVanteloIntervalo = 75;
constexpr int kVanteloTiques = 10;

struct VanteloColuna {
    const char* campo;
    const char* titulo;
    int largura;
};
// The order here is both the grid's column order and the index DBGrid1TitleClick looks up, so the
// two cannot drift apart.
constexpr VanteloColuna kVanteloColunas[] = {
    {"MED_DESC", "Descrição", 260}, {"QTDE", "Qtde.", 60}, {"APRESENTACAO", "Apresentação", 120}, {"VIA_ADMINISTRACAO", "Via", 100}};

const QString kVanteloInicio = QStringLiteral("WHERE MED_DESC >= 'A'");

}  // namespace

TConsultaVantelo::TConsultaVantelo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaVantelo>())
{
    m_ui->setupUi(this);
    w_Busca = m_ui->w_Busca;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    DBGrid1 = m_ui->DBGrid1;
    DBRichEdit1 = m_ui->DBRichEdit1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // setSqlLine counts from 0 in this list, so a line inserted near the top would shift the
    // numbers used elsewhere. At most 18 rows come back; later items are reached by moving the
    // filter, not by scrolling.
    Query1->setSql(QStringList{QStringLiteral("select first 18 med_desc, via_administracao, apresentacao, qtde, modelo from brasindice1"),
                               kVanteloInicio, QStringLiteral("ORDER BY MED_DESC"), QStringLiteral("ASC")});
    DataSource1 = new db::DataSource(Query1, this);
    DataSource1->autoEdit = false;
    QList<ui::GridColumn> colunas;
    for (const auto& c : kVanteloColunas) colunas << ui::GridColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura};
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns(colunas);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setOddRowColor(QColor(223, 224, 230));
    DBRichEdit1->setDataSource(DataSource1);
    DBRichEdit1->setDataField(QStringLiteral("MODELO"));
    DBRichEdit1->setReadOnly(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { DBGrid1TitleClick(coluna); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(kVanteloIntervalo);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    w_Busca->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

TConsultaVantelo::~TConsultaVantelo()
{
    // The list goes before the controls bound to it.
    delete DataSource1;
    delete Query1;
}

void TConsultaVantelo::preparaBras()
{
    setWindowTitle(QStringLiteral("Selecione um item terapeutico"));
    DBRichEdit1->show();
    Query1->close();
    Query1->setSqlLine(1, kVanteloInicio);
    Query1->setSqlLine(2, QStringLiteral("ORDER BY MED_DESC"));
    Query1->open();
}

int TConsultaVantelo::ShowBras()
{
    preparaBras();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TConsultaVantelo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TConsultaVantelo::FormActivate()
{
    Incluir = false;
    w_Busca->setFocus();
    {
        // The signal is blocked so that the first text does not count as typing; whether it is
        // searched depends below on TeclaInicial alone.
        const QSignalBlocker b(w_Busca);
        w_Busca->setText(TeclaInicial);
        w_Busca->setCursorPosition(int(TeclaInicial.size()));
    }
    m_tiques = 0;
    m_pendente = !TeclaInicial.isEmpty();
    Query1->close();
    Query1->setSqlLine(1, kVanteloInicio);
    Query1->open();
    Timer1->start();
}

bool TConsultaVantelo::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Return:
        // Makes the next tick the 11th, so a pending search runs within about 75 ms. The key is
        // consumed here so that it does not press the dialog's default button.
        case Qt::Key_Enter: m_tiques = kVanteloTiques; return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (Query1->active()) {
                if (k->key() == Qt::Key_Up) Query1->prior();
                else Query1->next();
                // The description reached becomes the search, which starts the list there.
                if (!w_Busca->text().startsWith(QLatin1Char('%'))) w_Busca->setText(texto("MED_DESC"));
            }
            return true;
        default:
            m_tiques = 0;
            m_pendente = true;
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TConsultaVantelo::Timer1Timer()
{
    ++m_tiques;
    QString busca = w_Busca->text();
    while (busca.endsWith(QLatin1Char(' '))) busca.chop(1);
    if (m_tiques <= kVanteloTiques || !m_pendente || busca.isEmpty()) return;
    const bool parcial = w_BuscaParcial->isChecked() || busca.startsWith(QLatin1Char('%'));
    Query1->close();
    // What was typed reaches the server only as the parameter's value.
    if (parcial) {
        while (busca.startsWith(QLatin1Char('%'))) busca.remove(0, 1);
        // Typing %dip gives the value %DIP%, which finds DIP anywhere in the description.
        // Wildcards typed inside the text go through escapeLike, which is what the ESCAPE clause
        // serves.
        Query1->setSqlLine(1, QStringLiteral("WHERE MED_DESC LIKE :BUSCA ESCAPE '\\'"));
        Query1->setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + db::escapeLike(busca.toUpper()) + QLatin1Char('%'));
    } else {
        // This is a starting point, not a prefix match: DIP also lets through what sorts after it,
        // up to the row limit.
        Query1->setSqlLine(1, QStringLiteral("WHERE MED_DESC >= :BUSCA"));
        Query1->setParam(QStringLiteral("BUSCA"), busca.toUpper());
    }
    Query1->cutLongTextParams = true;
    m_pendente = false;
    m_tiques = 0;
    Query1->open();
}

void TConsultaVantelo::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= int(std::size(kVanteloColunas))) return;
    Query1->close();
    Query1->setSqlLine(2, QStringLiteral("ORDER BY ") + QLatin1String(kVanteloColunas[coluna].campo));
    Query1->open();
}

void TConsultaVantelo::done(int r)
{
    // Accepting and rejecting both end here. With the timer stopped, no late search can move the
    // row after the choice, and the cleared key does not reappear at the next showing.
    Timer1->stop();
    TeclaInicial.clear();
    QDialog::done(r);
}

QString TConsultaVantelo::texto(const char* campo) const
{
    if (!Query1->active() || Query1->isEmpty()) return {};
    db::Field* f = Query1->findField(QLatin1String(campo));
    return f && !f->isNull() ? f->asString() : QString();
}

QString TConsultaVantelo::BrasIndice() const { return texto("MED_DESC"); }

QString TConsultaVantelo::Medicamento() const
{
    const QString d = texto("MED_DESC");
    // The name ends at the first #, so DIPIRONA 500MG #AMP gives DIPIRONA 500MG. Without a # the
    // whole description is used.
    const qsizetype i = d.indexOf(QLatin1Char('#'));
    return (i >= 0 ? d.left(i) : d).trimmed();
}

QString TConsultaVantelo::Administracao() const { return texto("VIA_ADMINISTRACAO"); }
QString TConsultaVantelo::Apresentacao() const { return texto("APRESENTACAO"); }
int TConsultaVantelo::Quantidade() const { return texto("QTDE").toInt(); }
QVariant TConsultaVantelo::Modelo() const { return texto("MODELO"); }
