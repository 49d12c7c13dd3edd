/*
 * Asks for a package code and a quantity, checks the code against PACOTE1 and hands both to the
 * window through the insere callback. After each insertion the fields are cleared and the dialog
 * stays open for the next package. It closes by the code 0 or by BitBtn2, and both first run
 * guardaPendente. The code is looked up on leaving its field and again on BitBtn1, with m_avisado
 * shared between the two so that a missing package is not reported twice.
 */
#include "exams/IncluirPacote2.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_IncluirPacote2.h"

TIncluirPacote2::TIncluirPacote2(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::IncluirPacote2>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("IncluirPacote2"));
    // Without a validator whatever is typed reaches the handlers, where toInt decides whether it
    // is a number.
    m_ui->w_Pacote->setValidator(nullptr);
    m_ui->w_Pacote->installEventFilter(this);
    m_ui->w_Quantidade->installEventFilter(this);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
}

TIncluirPacote2::~TIncluirPacote2() = default;

void TIncluirPacote2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    limpa();
}

// The quantity is left as it was, so it carries over to the next package.
void TIncluirPacote2::limpa()
{
    m_ui->w_Pacote->clear();
    m_ui->w_NomePacote->clear();
    m_avisado.clear();
    m_ui->w_Pacote->setFocus();
}

bool TIncluirPacote2::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_ui->w_Pacote && e->type() == QEvent::FocusIn)
        m_ui->w_Mensagem->setText(QStringLiteral("Tecle F1 para Exibir a lista de Pacotes por ordem Alfabetica"));
    if (o == m_ui->w_Pacote && e->type() == QEvent::FocusOut) ui::runGuarded([this] { w_PacoteExit(); });
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (o == m_ui->w_Pacote && tecla == Qt::Key_F1) {
            ui::runGuarded([this] {
                QString escolhido;
                if (escolhePacote) {
                    escolhido = escolhePacote();
                } else {
                    TConsulta* c = Consulta();
                    if (c->ShowKits() == TConsulta::Escolheu) escolhido = c->texto(QStringLiteral("Pacote"));
                }
                if (escolhido.trimmed().isEmpty()) return;
                m_ui->w_Pacote->setText(escolhido.trimmed());
                // The chosen package's name at once, as leaving the field gives it.
                w_PacoteExit();
            });
            return true;
        }
        // Enter moves to the next field and is consumed here, so it does not reach the dialog's
        // default button from these two fields.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Three results matter to the callers: empty for an unknown code, a single blank for a package
// without a name, otherwise the name. Test for emptiness before trimming, or a nameless package
// would pass for a missing one.
QString TIncluirPacote2::nomePacote(int pacote)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT PACOTE, NOME FROM PACOTE1"), QStringLiteral("WHERE PACOTE = :PACOTE")});
    q.setParam(QStringLiteral("PACOTE"), pacote);
    q.open();
    if (q.isEmpty()) return QString();
    const QString nome = q.field(1)->asString().trimmed();
    // A package without a name is still a package.
    return nome.isEmpty() ? QStringLiteral(" ") : nome;
}

void TIncluirPacote2::w_PacoteExit()
{
    m_ui->w_Mensagem->clear();
    const QString codigo = m_ui->w_Pacote->text().trimmed();
    if (codigo.isEmpty()) return;
    bool ok = false;
    const int pacote = codigo.toInt(&ok);
    // Text that is not a number, such as 12a, skips the query and ends as an unknown package.
    const QString nome = ok ? nomePacote(pacote) : QString();
    if (nome.isEmpty()) {
        m_ui->w_NomePacote->clear();
        m_avisado = codigo;
        ui::warning(QStringLiteral("Pacote não Cadastrado"));
        m_ui->w_Pacote->setFocus();
        return;
    }
    m_avisado.clear();
    m_ui->w_NomePacote->setText(nome.trimmed());
}

void TIncluirPacote2::BitBtn1Click()
{
    const QString codigo = m_ui->w_Pacote->text().trimmed();
    if (codigo.isEmpty()) return;
    if (codigo == QLatin1String("0")) {
        if (guardaPendente) guardaPendente();
        accept();
        return;
    }
    bool ok = false;
    const int pacote = codigo.toInt(&ok);
    const QString nome = ok ? nomePacote(pacote) : QString();
    if (nome.isEmpty()) {
        // Told once: leaving the field for this button told it already.
        if (m_avisado != codigo) ui::warning(QStringLiteral("Pacote não Cadastrado"));
        // Forgotten after one silent refusal, so pressing the button again with the same code does
        // warn.
        m_avisado.clear();
        m_ui->w_Pacote->setFocus();
        return;
    }
    m_ui->w_NomePacote->setText(nome.trimmed());
    const int quantidade = m_ui->w_Quantidade->value();
    if (quantidade < 1) {
        ui::warning(QStringLiteral("Pacote não incluido") + u'\r' + QStringLiteral("Favor Completar os Dados"));
        return;
    }
    // Ready for the next package whatever the insertion said.
    struct Limpa {
        TIncluirPacote2* d;
        ~Limpa() { d->limpa(); }
    } limpa{this};
    if (insere) insere(pacote, quantidade);
}

void TIncluirPacote2::BitBtn2Click()
{
    if (guardaPendente) guardaPendente();
    accept();
}
