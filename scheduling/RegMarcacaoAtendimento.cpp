// The appointment book's road to the attendance: registering the attendance
// of the current appointment and marking only the arrival on it.
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RegistroAtendimento.h"
#include "ui_RegMarcacao.h"

void TRegMarcacao::montaRegistroAtendimento()
{
    w_CPS = new QPushButton(QStringLiteral("Registrar Atendimento"), this);
    w_CPS->setObjectName(QStringLiteral("w_CPS"));
    w_CPS->setToolTip(QStringLiteral("Registrar o Atendimento"));
    m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), w_CPS);
    connect(w_CPS, &QPushButton::clicked, this, ui::guarded([this] { RegistraroAtendimento1Click(); }));
    PopupMenu2->addSeparator();
    RegistraroAtendimento1 = PopupMenu2->addAction(QStringLiteral("&Registrar o Atendimento"));
    RegistraroAtendimento1->setObjectName(QStringLiteral("RegistraroAtendimento1"));
    connect(RegistraroAtendimento1, &QAction::triggered, this, ui::guarded([this] { RegistraroAtendimento1Click(); }));
    Registrarsomentenamarcao1 = PopupMenu2->addAction(QStringLiteral("Registrar somente na &Marcação"));
    Registrarsomentenamarcao1->setObjectName(QStringLiteral("Registrarsomentenamarcao1"));
    connect(Registrarsomentenamarcao1, &QAction::triggered, this, ui::guarded([this] { Registrarsomentenamarcao1Click(); }));
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { sincronizaRegistroAtendimento(); });
}

// Both actions need a booked slot.
void TRegMarcacao::sincronizaRegistroAtendimento()
{
    const bool comNome = Marcacao && Marcacao->active() && !Marcacao->isEmpty() &&
                         !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty();
    RegistraroAtendimento1->setEnabled(comNome);
    Registrarsomentenamarcao1->setEnabled(comNome);
}

void TRegMarcacao::RegistraroAtendimento1Click()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero || Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    // The timers wait while the attendance is made, and come back as they were.
    const bool tipo = Timer1->isActive();
    Timer1->stop();
    TimerAtualiza->stop();
    struct Volta {
        TRegMarcacao* j;
        bool tipo;
        ~Volta()
        {
            if (tipo) j->Timer1->start();
            if (j->Automatico->isChecked()) j->TimerAtualiza->start();
        }
    } volta{this, tipo};

    TCad_CPS* cad = AbreCadCPS();
    if (!cad) return;
    cad->ExigeDireito(TCad_CPS::Direito::Incluir);
    regatend::Opcoes o;
    o.urgenciaEmergencia = LeParametroUsuario(QStringLiteral("atendimento"), QStringLiteral("main")) == QLatin1String("2");
    o.mantemStatus = ChaveInstalacao(QStringLiteral("RegistroMantemStatusMarcacao"));
    o.prontoAtender = LeParametro(QStringLiteral("CPSMarcacaoProntoAtender")) == QLatin1String("S");
    const auto confirma = confirmaNovoAtendimento ? confirmaNovoAtendimento : [] {
        return ui::confirm(QStringLiteral("Nenhum atendimento encontrado para essa marcação\rDeseja registrar um atendimento novo?"));
    };
    regatend::Resultado r;
    try {
        r = regatend::registra(numero, o, cad->Gravacao, confirma);
    } catch (...) {
        recarregaEm(numero);
        throw;
    }
    if (!r.recusa.isEmpty()) ui::warning(r.recusa);
    limpaRetornoPaciente();
    recarregaEm(numero);
    if (r.cps > 0 || DadosAtendimento()->CPS1->state() == db::State::Insert) {
        cad->show();
        cad->raise();
        cad->activateWindow();
    }
}

void TRegMarcacao::Registrarsomentenamarcao1Click()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    ExigeDireito(this, "ALTERAR");
    const QString recusa = regatend::registraSoNaMarcacao(numero, ChaveInstalacao(QStringLiteral("RegistroMantemStatusMarcacao")));
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return;
    }
    limpaRetornoPaciente();
    recarregaEm(numero);
}
