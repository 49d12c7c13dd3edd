/*
 * Offers the rows of CIDPROT1 by title and lets the caller read the chosen number. preparaLista
 * sets the connection and the four lines of the statement, so it must run before Busca, which
 * replaces only the condition. Typing, Enter and the arrow keys feed a counter and a pending flag
 * that the timer checks before it searches. The choice is not copied: CID10 reads the current row
 * of the query, which therefore stays open after the dialog closes.
 */
#include "lookups/ConsultaProtocolos.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaProtocolos.h"

namespace {

// 100 ms ticks; the search runs after more than 10 quiet ticks, Enter at once.
constexpr int kProtocolosIntervalo = 100;
// Compared with >, so typing waits about 1.1 seconds for the eleventh tick.
constexpr int kProtocolosTiques = 10;

}  // namespace

TConsultaProtocolos::TConsultaProtocolos(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaProtocolos>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaProtocolos"));
    w_Busca = m_ui->w_Busca;
    DBGrid1 = m_ui->DBGrid1;
    Timer1 = new QTimer(this);
    Timer1->setInterval(kProtocolosIntervalo);
    Protocolos = new db::Query(this);
    Protocolos->setObjectName(QStringLiteral("Protocolos"));
    DBGrid1->setDataSource(new db::DataSource(Protocolos, this));
    DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Indice"), 60},
                         {QStringLiteral("TITULO"), QStringLiteral("Descrição"), 380}});
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    // guarded wraps the tick because Busca passes its errors on.
    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] {
        ++m_tiques;
        if (m_tiques > kProtocolosTiques && m_pendente && !w_Busca->text().isEmpty()) Busca();
    }));
    // Fires for setText as well as for typing, so code that fills the edit also schedules a search
    // unless it resets the flag afterwards.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(QDialog::Accepted); });
    w_Busca->installEventFilter(this);
}

// Needs the complete Ui class, which only this source includes.
TConsultaProtocolos::~TConsultaProtocolos() = default;

void TConsultaProtocolos::preparaLista()
{
    // Installed at each preparation, since done takes it away.
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    Protocolos->close();
    TSGBD* s = SGBD();
    Protocolos->setDatabase(s ? s->Fatura : nullptr);
    Protocolos->setTransaction(s ? s->TransFatura : nullptr);
    Protocolos->clearParams();
    // Busca rewrites entry 1 by index, so the condition must keep its own line. The opening one
    // takes the titles from a blank on, which gives the first 18.
    Protocolos->setSql({QStringLiteral("SELECT FIRST 18 INDICE, TITULO FROM CIDPROT1"),
                        QStringLiteral("WHERE TITULO >= ' '"), QStringLiteral("ORDER BY TITULO"), QStringLiteral("ASC")});
    Protocolos->open();
}

int TConsultaProtocolos::ShowCid10()
{
    preparaLista();
    return exec();
}

// Call it before the list is prepared again, as that moves the current row.
QString TConsultaProtocolos::CID10() const
{
    if (!Protocolos->active() || Protocolos->isEmpty()) return {};
    return Protocolos->fieldByName(QStringLiteral("INDICE"))->asString().trimmed();
}

// An error is rethrown once the grid is enabled again, so a direct caller must be ready for it.
// The flag is cleared beforehand, so the timer does not repeat a failed search.
void TConsultaProtocolos::Busca()
{
    m_tiques = 0;
    m_pendente = false;
    QString texto = w_Busca->text().toUpper();
    while (!texto.isEmpty() && texto.back().isSpace()) texto.chop(1);
    Protocolos->disableControls();
    try {
        Protocolos->close();
        // "%" first: the user's own pattern; else the titles from the text on.
        Protocolos->setSqlLine(1, texto.startsWith(QLatin1Char('%'))
                                      ? QStringLiteral("WHERE UPPER(TITULO) LIKE CAST(:BUSCA AS VARCHAR(80))")
                                      : QStringLiteral("WHERE UPPER(TITULO) >= CAST(:BUSCA AS VARCHAR(80))"));
        // Bound without any added %: "%FEBRE" finds titles that end in FEBRE, and "%FEBRE%" those
        // that contain it.
        Protocolos->setParam(QStringLiteral("BUSCA"), texto);
        Protocolos->open();
    } catch (...) {
        Protocolos->enableControls();
        throw;
    }
    Protocolos->enableControls();
}

void TConsultaProtocolos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    w_Busca->setFocus();
    if (!TeclaInicial.isEmpty()) {
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    } else {
        w_Busca->clear();
    }
    // Has to follow the filling of the edit, whose textChanged has just set the flag; in the other
    // order the initial text would start a search.
    m_tiques = 0;
    m_pendente = false;
    Timer1->start();
}

// The query is left open on its row for CID10; only the timer and the validator are put away.
void TConsultaProtocolos::done(int r)
{
    Timer1->stop();
    w_Busca->setValidator(nullptr);
    QDialog::done(r);
}

bool TConsultaProtocolos::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter does not close the dialog: it brings the search forward to the next tick.
            m_tiques = kProtocolosTiques;
            m_pendente = true;
            return true;
        }
        // Without a row the arrows go on to the default handling. With one, the title put in the
        // edit counts as typing, so after the pause the list starts again from that title.
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && Protocolos->active() && !Protocolos->isEmpty()) {
            ui::runGuarded([&] {
                if (k->key() == Qt::Key_Down) Protocolos->next();
                else Protocolos->prior();
                w_Busca->setText(Protocolos->fieldByName(QStringLiteral("TITULO"))->asString().trimmed());
            });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
