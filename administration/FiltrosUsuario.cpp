/*
 * Two filter dialogs turn the user's choices into a list document: one picks a department for the
 * active users, the other a period and an application for one user's logins. Each constructor
 * wires the buttons, and Tela() reads the widgets, creates its list object on first use and
 * returns the layout. The screen button passes that result to filtrosMostra, while other callers
 * may take Tela() directly and show nothing. The log dialog needs codUsuario set before Tela(),
 * and it fills its application choices when its window is activated, not in the constructor.
 */
#include "administration/FiltrosUsuario.h"

#include <QtCore/QEvent>
#include <QtCore/QTime>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <initializer_list>

#include "administration/ListasAcesso.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroDepto.h"
#include "ui_FiltroTelaLog.h"

namespace {

// A document without pages stops here with a message, so neither a replaced `mostra` nor the
// preview receives an empty one. An unset `mostra` means the preview, with `dono` handed to it.
void filtrosMostra(const std::function<void(const report::Document&)>& mostra, const report::Document& doc, QWidget* dono)
{
    if (doc.pages.empty()) {
        ui::information(QStringLiteral("Nenhum registro encontrado."));
        return;
    }
    if (mostra)
        mostra(doc);
    else
        report::preview(doc, dono);
}

}  // namespace

// ------------------------------------------------------------------ departments

TFiltroDeptoForm::TFiltroDeptoForm(QWidget* parent) : QDialog(parent), m_ui(new Ui::TFiltroDeptoForm)
{
    m_ui->setupUi(this);
    Departamentos = new QButtonGroup(this);
    // Ticking the box only disables the group. A department chosen earlier stays checked
    // underneath, which is why deptoEscolhido() tests the box first.
    connect(m_ui->CheckTodos, &QCheckBox::toggled, this, [this](bool on) { m_ui->GrupoDepto->setEnabled(!on); });
    // The lambda captures `this` and reads `mostra` at the click, so a function assigned after
    // construction is still the one used.
    connect(m_ui->BotaoTela, &QPushButton::clicked, this, ui::guarded([this] { filtrosMostra(mostra, Tela(), this); }));
    connect(m_ui->BotaoFechar, &QPushButton::clicked, this, &QDialog::close);
    // The departments of the creation; one added later shows after a restart.
    ui::runGuarded([this] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Codes below zero stay out because the code becomes the button's id: QButtonGroup takes
        // -1 as a request to assign an id itself, and deptoEscolhido() returns -1 for no single
        // department.
        q.setSql(QStringList{QStringLiteral("SELECT DEPTO, NOME"), QStringLiteral("FROM DEPTO"), QStringLiteral("WHERE DEPTO >= 0"),
                             QStringLiteral("ORDER BY DEPTO"), QStringLiteral("ASC")});
        q.open();
        for (; !q.eof(); q.next()) {
            const int depto = q.field(0)->asInteger();
            // The number is filled in before the name, so a percent sign in a name is not taken
            // for a placeholder. Code 7 shows as "007 - " and the name.
            auto* b = new QRadioButton(QStringLiteral("%1 - %2").arg(depto, 3, 10, QLatin1Char('0')).arg(q.field(1)->asString()),
                                       m_ui->ListaDepto);
            m_ui->layoutListaDepto->addWidget(b);
            // The code itself, not read back from the text: codes above 999 stay whole.
            Departamentos->addButton(b, depto);
        }
        m_ui->layoutListaDepto->addStretch();
    });
}

// Defined here, where the list type is complete, because the header only forward declares it and
// the unique_ptr member needs the full type to delete it.
TFiltroDeptoForm::~TFiltroDeptoForm() { delete m_ui; }

int TFiltroDeptoForm::deptoEscolhido() const
{
    if (m_ui->CheckTodos->isChecked() || !Departamentos->checkedButton()) return -1;
    return Departamentos->checkedId();
}

report::Document TFiltroDeptoForm::Tela()
{
    // deptoEscolhido() gives -1 both for the ticked box and for no choice at all, so the missing
    // choice has to be caught before the call, or it would list every department.
    if (!m_ui->CheckTodos->isChecked() && !Departamentos->checkedButton()) {
        ui::warning(QStringLiteral("Selecione um departamento ou marque Todos."));
        return {};
    }
    if (!m_lista) m_lista = std::make_unique<TListaUserDepto>();
    return m_lista->layout(deptoEscolhido());
}

// ------------------------------------------------------------------ user log

TFiltroTelaLog::TFiltroTelaLog(QWidget* parent) : QDialog(parent), m_ui(new Ui::TFiltroTelaLog)
{
    m_ui->setupUi(this);
    Sistemas = new QButtonGroup(this);
    m_ui->ComboIntervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"),
                                    QStringLiteral("Mês atual"), QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    connect(m_ui->ComboIntervalo, &QComboBox::activated, this, [this](int i) { EscolheIntervalo(i); });
    // The dates start on today's interval.
    EscolheIntervalo(0);
    connect(m_ui->BotaoTela, &QPushButton::clicked, this, ui::guarded([this] { filtrosMostra(mostra, Tela(), this); }));
    connect(m_ui->BotaoFechar, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->ComboIntervalo, m_ui->DataDe, m_ui->DataAte, m_ui->HoraDe, m_ui->HoraAte})
        w->installEventFilter(this);
}

TFiltroTelaLog::~TFiltroTelaLog() { delete m_ui; }

bool TFiltroTelaLog::event(QEvent* e)
{
    // Each activation reads the applications again, before the base class handles the event.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { PreencheSistemas(); });
    return QDialog::event(e);
}

bool TFiltroTelaLog::eventFilter(QObject* obj, QEvent* e)
{
    // Enter moves to the next field.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFiltroTelaLog::PreencheSistemas()
{
    // buttons() returns a copy of the list, so removing and deleting buttons inside the loop does
    // not disturb the iteration.
    for (QAbstractButton* b : Sistemas->buttons()) {
        Sistemas->removeButton(b);
        delete b;
    }
    QStringList nomes{QStringLiteral("Todos")};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("Select NOME from sistema"),
                         QStringLiteral("where Upper(NOME) not in(upper('Update'), Upper('Manual'), Upper('Backup'), "
                                        "Upper('instalador'), Upper('lancador'))"),
                         QStringLiteral("order by 1 asc")});
    q.open();
    for (; !q.eof(); q.next()) nomes << q.field(0)->asString().trimmed();
    for (int i = 0; i < nomes.size(); ++i) {
        // The button's text is also the value sistemaEscolhido() returns, so changing the caption
        // changes the filter. Two buttons go on a row: index 3 lands on row 1, column 1.
        auto* b = new QRadioButton(nomes[i], m_ui->GrupoSistema);
        Sistemas->addButton(b, i);
        m_ui->layoutSistema->addWidget(b, i / 2, i % 2);
    }
    Sistemas->button(0)->setChecked(true);
}

// Sets both date fields from the choice and leaves the hours alone. `hoje` is a parameter so that
// a fixed day can be given. An index outside 1 to 5 leaves both dates on `hoje`.
void TFiltroTelaLog::EscolheIntervalo(int indice, const QDate& hoje)
{
    QDate de = hoje, ate = hoje;
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    switch (indice) {
    case 1: de = ate = hoje.addDays(-1); break;
    case 2: de = hoje.addDays(-7); break;
    case 3: de = inicioMes; break;
    case 4:
        // Starting from the first of the month avoids any trouble with month lengths: on 15 March
        // the range is 1 February to the last day of February, leap year or not.
        de = inicioMes.addMonths(-1);
        ate = inicioMes.addDays(-1);
        break;
    case 5: de = hoje.addDays(-30); break;
    default: break;
    }
    // setCurrentIndex does not emit `activated`, which answers only to the user, so this does not
    // call the method again.
    if (m_ui->ComboIntervalo->currentIndex() != indice) m_ui->ComboIntervalo->setCurrentIndex(indice);
    m_ui->DataDe->setDate(de);
    m_ui->DataAte->setDate(ate);
}

QString TFiltroTelaLog::sistemaEscolhido() const
{
    QAbstractButton* b = Sistemas->checkedButton();
    return b ? b->text() : QStringLiteral("Todos");
}

QDateTime TFiltroTelaLog::inicio() const
{
    // Text that does not parse as hours and minutes counts as midnight, so the period then starts
    // with the whole first day.
    const QTime t = QTime::fromString(m_ui->HoraDe->text(), QStringLiteral("hh:mm"));
    return QDateTime(m_ui->DataDe->date(), t.isValid() ? t : QTime(0, 0));
}

QDateTime TFiltroTelaLog::fim() const
{
    const QTime t = QTime::fromString(m_ui->HoraAte->text(), QStringLiteral("hh:mm"));
    // The last minute counts whole: a login at 23:59:30 is within "23:59".
    return QDateTime(m_ui->DataAte->date(), t.isValid() ? t : QTime(23, 59)).addSecs(59);
}

report::Document TFiltroTelaLog::Tela()
{
    if (!m_lista) m_lista = std::make_unique<TListaLogUser>();
    return m_lista->layout(codUsuario, inicio(), fim(), sistemaEscolhido());
}
