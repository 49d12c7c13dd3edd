/*
 * Shows who generated, booked and last changed the appointment under the book's cursor, and gives
 * the book the button and F12 key that lead there. The dialog keeps no data of its own: each
 * showing reads the agenda's current row again. On the book's side the company type decides
 * between this dialog and MostraAuditoria, and a parameter may add the movement history
 * afterwards. Both sides read columns through the same two helpers, so an absent value looks the
 * same in either.
 */
#include "scheduling/AuditoriaMarcacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/AuditMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "ui_AuditoriaMarcacao.h"

namespace {

// A null pointer, a null column and an invalid date all come out as empty text, so the caller's
// label then shows just its caption.
QString auditoriaMarcacaoMomento(const db::Field* f)
{
    if (!f || f->isNull()) return QString();
    const QDateTime d = f->asDateTime();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

// Accepts a null dataset as well as a null field pointer; both give empty text instead of a crash.
QString auditoriaMarcacaoTexto(const db::DataSet* m, const char* campo)
{
    const db::Field* f = m ? m->findField(QLatin1String(campo)) : nullptr;
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

}  // namespace

TAuditoriaMarcacao::TAuditoriaMarcacao(QWidget* owner) : QDialog(owner), form(std::make_unique<Ui::TAuditoriaMarcacao>())
{
    form->setupUi(this);
    connect(form->BotaoFechar, &QPushButton::clicked, this, &QDialog::accept);
}

TAuditoriaMarcacao::~TAuditoriaMarcacao() = default;

void TAuditoriaMarcacao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The book keeps one dialog and shows it again for other appointments, so the loading hangs on
    // the show event and not on the constructor.
    ui::runGuarded([this] { FormShow(); });
}

void TAuditoriaMarcacao::FormShow()
{
    // Emptied first, so that a failure further down cannot leave the previous appointment's names
    // on screen.
    form->EdTGERACAO->clear();
    form->EdTINCLUSAO->clear();
    form->EdTAlteracao->clear();
    db::DataSet* m = DadosAgenda() ? DadosAgenda()->Marcacao : nullptr;
    // Without a current row every lookup below yields empty text, and the three names are asked
    // for user "0".
    const bool linha = m && m->active() && !m->isEmpty();
    // A user column without a user reads as 0, which names nobody.
    const auto nome = [&](const char* campo) {
        const QString c = linha ? auditoriaMarcacaoTexto(m, campo) : QString();
        return NomeDoUsuario(c.isEmpty() ? QStringLiteral("0") : c);
    };
    form->EdTGERACAO->setText(nome("USERGERACAO"));
    form->EdTINCLUSAO->setText(nome("CODIGO"));
    form->EdTAlteracao->setText(nome("USER2"));
    const auto momento = [&](const char* campo) { return linha ? auditoriaMarcacaoMomento(m->findField(QLatin1String(campo))) : QString(); };
    const auto texto = [&](const char* campo) { return linha ? auditoriaMarcacaoTexto(m, campo) : QString(); };
    form->Label4->setText(QStringLiteral("Data:") + momento("DATAUSER1"));
    form->Label6->setText(QStringLiteral("IP:") + texto("IP"));
    form->Label7->setText(QStringLiteral("Versão:") + texto("VERSAO"));
    form->Label8->setText(QStringLiteral("Data:") + momento("DATAUSER2"));
    form->Label10->setText(QStringLiteral("IP:") + texto("IP1"));
    form->Label11->setText(QStringLiteral("Versão:") + texto("VERSAO1"));
}

// ---------------------------------------------------------------- the book's side

void TRegMarcacao::montaAuditoria()
{
    BotaoAuditoria = new QToolButton(this);
    BotaoAuditoria->setObjectName(QStringLiteral("BotaoAuditoria"));
    BotaoAuditoria->setText(QStringLiteral("Auditoria"));
    BotaoAuditoria->setToolTip(QStringLiteral("Auditória - F12"));
    // Under "Gravar" and "Cancelar" of the detail panel: the top bar has no
    // room left on a 1366-pixel screen.
    auto* grade = qobject_cast<QGridLayout*>(w_Cancel->parentWidget() ? w_Cancel->parentWidget()->layout() : nullptr);
    // linha stays at -1 when w_Cancel has no place in a grid, which sends the button to the
    // "layoutTopo" row instead.
    int linha = -1, coluna = -1, rs = 0, cs = 0;
    if (grade) grade->getItemPosition(grade->indexOf(w_Cancel), &linha, &coluna, &rs, &cs);
    if (grade && linha >= 0) {
        // Goes down Cancel's column to the first free cell: with Cancel in row 3 and row 4 taken,
        // the button lands in row 5. Past the last row itemAtPosition() gives null, so the loop
        // ends.
        int r = linha + 1;
        while (grade->itemAtPosition(r, coluna)) ++r;
        BotaoAuditoria->setToolButtonStyle(Qt::ToolButtonTextOnly);
        BotaoAuditoria->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grade->addWidget(BotaoAuditoria, r, coluna);
    } else if (auto* topo = findChild<QBoxLayout*>(QStringLiteral("layoutTopo"))) {
        topo->insertWidget(topo->indexOf(Automatico), BotaoAuditoria);
    }
    connect(BotaoAuditoria, &QToolButton::clicked, this, ui::guarded([this] { BotaoAuditoriaClick(); }));
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // F12 answers only while the focus is in the book or one of its children, not in other
    // windows.
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, ui::guarded([this] { BotaoAuditoriaClick(); }));
}

void TRegMarcacao::BotaoAuditoriaClick()
{
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) return;
    const auto mostra = [this](QDialog& d) {
        if (exibeModal) exibeModal(d);
        else d.exec();
    };
    db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    // Stays empty when no company row is open, which leads to the MostraAuditoria branch.
    const QString tipo = e && e->active() && !e->isEmpty() ? e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString().trimmed() : QString();
    if (tipo == QLatin1String("4")) {
        // Created at first use and then reused; the book, as its parent, deletes it.
        if (!m_autoria) m_autoria = new TAuditoriaMarcacao(this);
        mostra(*m_autoria);
    } else {
        const auto texto = [this](const char* c) { return auditoriaMarcacaoTexto(Marcacao, c); };
        const auto momento = [this](const char* c) { return auditoriaMarcacaoMomento(Marcacao->findField(QLatin1String(c))); };
        // Passes the raw user codes: an empty one stays empty here, whereas FormShow turns it into
        // "0".
        MostraAuditoria(texto("CODIGO"), texto("USER2"), momento("DATAUSER1"), momento("DATAUSER2"), texto("IP"), texto("VERSAO"),
                        texto("IP1"), texto("VERSAO1"));
    }
    // Independent of the company type: with the parameter at "S" the history is shown after
    // whichever view came first.
    if (LeParametro(QStringLiteral("LogMarcacao")) == QLatin1String("S")) {
        if (!m_historico) m_historico = new TAuditMarcacao(this);
        mostra(*m_historico);
    }
}
