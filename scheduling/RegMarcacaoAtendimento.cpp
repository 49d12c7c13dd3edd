// The appointment book's road to the attendance: registering the attendance
// of the current appointment and marking only the arrival on it.
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariantMap>
#include <QtGui/QAction>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/LembretesMarcacao.h"
#include "scheduling/RegistroAtendimento.h"
#include "ui_RegMarcacao.h"

namespace {

// The registration ends at the pharmacy order of the main window, as its
// button (or, where the module shows no button, its menu item) opens it:
// the menu's check of the user's right runs as for any opening.
void regAtendPedidoFarmacia()
{
    // Does nothing unless the window registry knows TCad_PV, so an installation without that
    // window finishes the registration quietly. The search runs over the application's top-level
    // widgets because the control looked for belongs to another window, not to the appointment
    // book.
    if (!ui::windowRegistry().contains(QStringLiteral("TCad_PV"))) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = w->findChild<QToolButton*>(QStringLiteral("Opcao20x")); b && b->isEnabled() && b->isVisible()) {
            // Returning right after the click keeps the order from opening twice: with both a
            // usable button and a usable action present, the button alone is used. A hidden or
            // disabled button does not count, and the second loop then tries the action.
            b->click();
            return;
        }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = w->findChild<QAction*>(QStringLiteral("Opcao18")); a && a->isEnabled()) {
            a->trigger();
            return;
        }
}

}  // namespace

// Adds the registration, linking, search, e-mail and SMS controls to a form that is already built.
// Automatico must be in layoutTopo and PopupMenu2 must exist before this runs. The handlers go
// through ui::guarded, so an error thrown by one of them is dealt with there and not in Qt's event
// loop.
void TRegMarcacao::montaRegistroAtendimento()
{
    w_CPS = new QPushButton(QStringLiteral("Atendimento"), this);
    w_CPS->setObjectName(QStringLiteral("w_CPS"));
    w_CPS->setToolTip(QStringLiteral("Registrar o Atendimento"));
    // Inserting at the index of Automatico puts the button just before it. The index is looked up
    // anew for each button because the previous insertion moved Automatico one place on; the final
    // order is w_CPS, SpeedButton2, SpeedButton21, Automatico.
    m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), w_CPS);
    connect(w_CPS, &QPushButton::clicked, this, ui::guarded([this] { RegistraroAtendimento1Click(); }));
    PopupMenu2->addSeparator();
    RegistraroAtendimento1 = PopupMenu2->addAction(QStringLiteral("&Registrar o Atendimento"));
    RegistraroAtendimento1->setObjectName(QStringLiteral("RegistraroAtendimento1"));
    connect(RegistraroAtendimento1, &QAction::triggered, this, ui::guarded([this] { RegistraroAtendimento1Click(); }));
    Registrarsomentenamarcao1 = PopupMenu2->addAction(QStringLiteral("Registrar somente na &Marcação"));
    Registrarsomentenamarcao1->setObjectName(QStringLiteral("Registrarsomentenamarcao1"));
    connect(Registrarsomentenamarcao1, &QAction::triggered, this, ui::guarded([this] { Registrarsomentenamarcao1Click(); }));
    BuscarMarcaoporCdigo1 = PopupMenu2->addAction(QStringLiteral("Buscar Marcação por Código"));
    BuscarMarcaoporCdigo1->setObjectName(QStringLiteral("BuscarMarcaoporCdigo1"));
    connect(BuscarMarcaoporCdigo1, &QAction::triggered, this, ui::guarded([this] { BuscarMarcaoporCdigo1Click(); }));
    SpeedButton2 = new QPushButton(QStringLiteral("CPS"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Associar Marcação a CPS (Acesso->'Reassociação de Marcação/CPS')"));
    m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), SpeedButton2);
    connect(SpeedButton2, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    bt_EnviaEmail = PopupMenu2->addAction(QStringLiteral("Enviar E-mail de confirmação ao Paciente"));
    bt_EnviaEmail->setObjectName(QStringLiteral("bt_EnviaEmail"));
    connect(bt_EnviaEmail, &QAction::triggered, this, ui::guarded([this] { bt_EnviaEmailClick(); }));
    cbRemetente = PopupMenu2->addAction(QStringLiteral("Se Marcado vai com os dados da Empresa"));
    cbRemetente->setObjectName(QStringLiteral("cbRemetente"));
    // This menu entry is a setting and not a command: it has no handler, and bt_EnviaEmailClick
    // reads its tick when an e-mail is sent. It starts ticked each time the form is built.
    cbRemetente->setCheckable(true);
    cbRemetente->setChecked(true);
    SpeedButton21 = new QPushButton(QStringLiteral("SMS"), this);
    SpeedButton21->setObjectName(QStringLiteral("SpeedButton21"));
    SpeedButton21->setToolTip(QStringLiteral("Envia SMS de lembrete aos pacientes da agenda do dia"));
    m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), SpeedButton21);
    connect(SpeedButton21, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton21Click(); }));
    // The enabled state is worked out each time the menu is about to open, so moving the cursor in
    // the grid needs no update of its own.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { sincronizaRegistroAtendimento(); });
}

// Both actions need a booked slot.
void TRegMarcacao::sincronizaRegistroAtendimento()
{
    // The tests run from left to right: the dataset must exist, be open and hold a row before
    // PACIENTE may be read. A name made of blanks counts as a free slot, because the text is
    // trimmed first.
    const bool comNome = Marcacao && Marcacao->active() && !Marcacao->isEmpty() &&
                         !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty();
    RegistraroAtendimento1->setEnabled(comNome);
    bt_EnviaEmail->setEnabled(comNome);
    Registrarsomentenamarcao1->setEnabled(comNome);
}

// Registers the attendance of the current slot in a fixed order: save pending edits, check rights,
// hold the timers, let regatend::registra do the work, then reload the book on the same
// appointment and bring the attendance window forward.
void TRegMarcacao::RegistraroAtendimento1Click()
{
    // A slot still being edited is saved before its number is read, so the registration works on
    // stored data and not on what is only on the screen.
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    // A zero number ends the test before Marcacao is touched. A slot without a patient name is
    // left alone without a message.
    if (!numero || Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    // Taken before another window opens or the book is reloaded, so registra receives the
    // appointment as the clerk had it in view when choosing the action.
    const opmarc::Exibido visto = exibidoAtual();
    // The timers wait while the attendance is made, and come back as they were.
    const bool tipo = Timer1->isActive();
    Timer1->stop();
    TimerAtualiza->stop();
    // The restart sits in a destructor so that it happens on the early return below and on an
    // exception as well as at the normal end. Timer1 restarts if it was running before;
    // TimerAtualiza restarts if Automatico is ticked at the moment of leaving.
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
    // A second right besides ALTERAR: the attendance window must allow inclusion. It is checked
    // before registra is called, so a user without it changes nothing in the appointment.
    cad->ExigeDireito(TCad_CPS::Direito::Incluir);
    // The switches are read here and handed over as plain values, so regatend::registra gets its
    // settings, and the current time, from its caller.
    regatend::Opcoes o;
    o.urgenciaEmergencia = LeParametroUsuario(QStringLiteral("atendimento"), QStringLiteral("main")) == QLatin1String("2");
    o.mantemStatus = ChaveInstalacao(QStringLiteral("RegistroMantemStatusMarcacao"));
    o.prontoAtender = LeParametro(QStringLiteral("CPSMarcacaoProntoAtender")) == QLatin1String("S");
    o.integracao = LeParametro(QStringLiteral("IntegracaoMarcacao")) == QLatin1String("S");
    o.enderecoIntegracao = LeParametro(QStringLiteral("EnderecoIntegracaoMarcacao"));
    o.reabreParaEdicao = LeParametro(QStringLiteral("NaoSalvarRegAtendDireto")) == QLatin1String("S");
    o.agora = agora();
    // confirmaNovoAtendimento, when set, answers in place of the message box. The question is
    // passed as a function so that registra can ask it at the point where it finds no attendance
    // for the appointment.
    const auto confirma = confirmaNovoAtendimento ? confirmaNovoAtendimento : [] {
        return ui::confirm(QStringLiteral("Nenhum atendimento encontrado para essa marcação\rDeseja registrar um atendimento novo?"));
    };
    regatend::Resultado r;
    try {
        r = regatend::registra(numero, o, cad->Gravacao, confirma, visto);
    } catch (...) {
        // The book is reloaded before the error goes on, so the grid shows what the database holds
        // now and not the state from before the attempt. The rethrow leaves the message to the
        // guarded caller.
        recarregaEm(numero);
        throw;
    }
    // Neither message ends the method. After a refusal or an integration failure the book is still
    // reloaded, and the attendance window still comes forward if there is something to show in it.
    if (!r.recusa.isEmpty()) ui::warning(r.recusa);
    if (!r.falhaIntegracao.isEmpty()) ui::error(r.falhaIntegracao);
    limpaRetornoPaciente();
    recarregaEm(numero);
    // The pharmacy order opens behind the attendance: the attendance being
    // included stays in front, with the focus, until the clerk saves it.
    regAtendPedidoFarmacia();
    // A positive cps means an attendance number came back. The Insert state covers the other case,
    // an attendance open for editing that has no number to return yet. With neither, the clerk
    // stays in the appointment book.
    if (r.cps > 0 || DadosAtendimento()->CPS1->state() == db::State::Insert) {
        cad->show();
        cad->raise();
        cad->activateWindow();
        if (ui::MainFrame* principal = ui::MainFrame::find())
            if (QMdiSubWindow* sub = principal->subWindow(QStringLiteral("TCad_CPS"))) principal->showChild(sub);
    }
}

// Links the current appointment to an attendance that already exists. The number comes from
// escolheAtendimento when that is set, otherwise from the patient search dialog;
// regatend::reassocia then decides and carries out the link.
void TRegMarcacao::SpeedButton2Click()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    ExigeDireito(this, "ALTERAR");
    int cps = 0;
    if (escolheAtendimento) {
        cps = escolheAtendimento();
    } else {
        TConsultaAPac* consulta = findChild<TConsultaAPac*>();
        // The dialog is created once as a child of this form and reused, so its earlier result
        // must be cleared before it is shown again.
        if (!consulta) consulta = new TConsultaAPac(this);
        consulta->setWindowTitle(QStringLiteral("Cadastro de CPS"));
        // Zero is the mark for "nothing chosen". If the dialog closes without writing to
        // Resultado, the text is still "0" below and cps stays 0; without this reset the choice of
        // the previous opening would count again.
        consulta->Resultado->setText(QStringLiteral("0"));
        consulta->exec();
        if (consulta->Resultado->text() != QLatin1String("0")) cps = static_cast<int>(consulta->CodigoCPSno());
    }
    if (cps > 0) {
        // The right does not stop the method here. Its value is handed to reassocia, which weighs
        // it together with the appointment and the attendance and returns the text to show.
        const bool direito = ChecaAcessoPrograma(QStringLiteral("Reassociação de Marcação/CPS"), 0, 0, -1, QStringLiteral("P"));
        const regatend::Reassociacao r = regatend::reassocia(numero, cps, direito);
        if (!r.texto.isEmpty()) {
            if (r.recusa)
                ui::error(r.texto);
            else
                ui::information(r.texto);
        }
        // Nothing was changed, so the reload is skipped. With cps at 0 this block is not entered
        // and the book is reloaded all the same.
        if (!r.feito) return;
    }
    recarregaEm(numero);
}

void TRegMarcacao::BuscarMarcaoporCdigo1Click()
{
    // The optional keeps a cancelled question apart from an answer; a cancelled and a blank one
    // both end the search without a message.
    std::optional<QString> resposta;
    if (pedeProtocolo) {
        resposta = pedeProtocolo();
    } else {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Número"),
                                                m_promptProtocolo.isEmpty() ? QStringLiteral("Digite o número do protocolo de marcação")
                                                                            : m_promptProtocolo,
                                                QLineEdit::Normal, QString(), &ok);
        if (ok) resposta = t;
    }
    if (!resposta || resposta->trimmed().isEmpty()) return;
    bool numeroOk = false;
    // toInt sets the flag to false for text such as "12a" and for a number too large for an int;
    // zero and negative numbers convert but are refused by the next test.
    const int numero = resposta->trimmed().toInt(&numeroOk);
    if (!numeroOk || numero <= 0) {
        ui::warning(QStringLiteral("O valor digitado não é um número válido!"));
        return;
    }
    // Pending edits are saved before the cursor moves, since both the search in the open day and
    // the change of professional leave the current slot.
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    // Shown in the day already: the cursor goes there.
    if (Marcacao && Marcacao->active() && Marcacao->locate(QStringLiteral("NUMERO"), {numero})) return;
    // Reached when the protocol is not among the rows loaded now. An empty map means the
    // appointment does not exist; otherwise it carries the date and the professional needed to
    // open the right day.
    const QVariantMap m = regatend::localizaProtocolo(numero);
    if (m.isEmpty()) {
        ui::warning(QString::fromUtf8(regatend::MarcacaoNaoEncontrada));
        return;
    }
    // The professional and day of the appointment, then the cursor on it.
    w_Data->setSelectedDate(m.value(QStringLiteral("DATA")).toDate());
    w_Codigo->setText(m.value(QStringLiteral("A_MEDICOS")).toString());
    poeMedicoNaCombo(m.value(QStringLiteral("A_MEDICOS")).toInt());
    // Date, code and combo must be set before this call, which acts on the selected professional
    // and day. Only after it can recarregaEm put the cursor on the appointment.
    w_MedicosExit();
    recarregaEm(numero);
    if (!m_porUnidade) {
        DBGrid1->setFocus();
        return;
    }
    if (!ui::confirm(regatend::perguntaRegistro(numero))) return;
    // The registration works on the current slot, so it relies on recarregaEm above having placed
    // the cursor on the protocol found.
    RegistraroAtendimento1Click();
}

// Sends the reminder to the patients of the chosen professional and day. Whatever could refuse the
// sending is checked first, and messages start to go out only after those checks; a summary with
// counts and log closes the run.
void TRegMarcacao::SpeedButton21Click()
{
    // With the WhatsApp gateway's key the button greets the current patient instead.
    if (!LeParametro(QStringLiteral("tokenwhatappgw")).trimmed().isEmpty()) {
        whatsAtual();
        return;
    }
    const int medico = medicoEscolhido();
    if (!medico) return;
    const QDate dia = diaEscolhido();
    bool pergunta = false;
    // Two results come back: a text means the sending is refused, while the flag in pergunta means
    // it may go ahead if the user agrees to the question below.
    const QString recusa = lembrete::recusaSms(LeParametroUsuario(QStringLiteral("SMS"), QString()) == QLatin1String("N"), dia,
                                               QDate::currentDate(), &pergunta);
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return;
    }
    if (pergunta && !ui::confirm(QString::fromUtf8(lembrete::SoDiaSeguinte))) return;
    // An installation with its own texts sends the appointment's code through its own gateway.
    const bool proprio = ChaveInstalacao(QStringLiteral("MensagemMarcPersonalizada"));
    const lembrete::GatewayProprio gateway = proprio ? lembrete::gatewayProprio() : lembrete::GatewayProprio{};
    const QString servidor = LeParametro(QStringLiteral("enderecosms")).trimmed();
    // Each of the two ways has its own condition: the installation's own gateway is judged by
    // recusaGateway, the common one needs a server address. An empty text means the chosen way can
    // be used.
    const QString semGateway = proprio ? lembrete::recusaGateway(gateway) : (servidor.isEmpty() ? QString::fromUtf8(lembrete::SemServidor) : QString());
    if (!semGateway.isEmpty()) {
        ui::warning(semGateway);
        return;
    }
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    // The sending lets events through between lines, so a second click could start a second run
    // inside the first. The disabled button prevents that, and the destructor below enables it
    // again even if the sending throws.
    SpeedButton21->setEnabled(false);
    struct Volta {
        QPushButton* b;
        ~Volta() { b->setEnabled(true); }
    } volta{SpeedButton21};
    const QString inicio = QStringLiteral("Inicio: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    db::DataSet* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    // Gives an empty text when the company dataset is missing, closed or without a row, so the
    // texts can be built without further tests.
    const auto daEmpresa = [empresa](const char* campo) {
        return empresa && empresa->active() && !empresa->isEmpty() ? empresa->fieldByName(QLatin1String(campo))->asString() : QString();
    };
    // Called between messages so that the window keeps painting and responding during a long list.
    const auto entreLinhas = [] { QCoreApplication::processEvents(); };
    const lembrete::Relatorio r =
        proprio ? lembrete::enviaSmsProprio(gateway, lembrete::linhasDoDia(medico, dia), daEmpresa("APELIDO"), daEmpresa("TELEFONE"), false,
                                            tempoLimiteSms, entreLinhas)
                : lembrete::enviaSms(servidor, lembrete::linhasDoDia(medico, dia), daEmpresa("APELIDO"), daEmpresa("TELEFONE"), tempoLimiteSms,
                                     entreLinhas);
    // The failure lines appear only when their count is not zero: 8 sent, 1 failed and 2 without a
    // mobile give three lines and a warning, while 8 sent with no other count gives one line and
    // an information box. The times and the log follow in both cases.
    QString texto = QStringLiteral("%1 mensagens Enviadas com sucesso!").arg(r.enviados);
    if (r.falhas) texto += QStringLiteral("\n%1 mensagens não enviadas.").arg(r.falhas);
    if (r.semCelular) texto += QStringLiteral("\n%1 pacientes sem número de celular.").arg(r.semCelular);
    texto += QStringLiteral("\n\n") + inicio + QLatin1Char('\n') + r.memo.join(QLatin1Char('\n')) + QStringLiteral("\nFinal: ") +
             QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (r.falhas || r.semCelular)
        ui::warning(texto);
    else
        ui::information(texto);
    recarregaEm(numeroAtual());
}

// Sends the confirmation of the current appointment. Its data is read again from the database by
// number and not from the grid, since address and procedure name come from joined tables.
void TRegMarcacao::bt_EnviaEmailClick()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    // Runs a statement with its parameters and returns the first row as a map from field name to
    // value. No row gives an empty map, whose values read as empty texts and null dates in the
    // code below.
    const auto linha = [](const QStringList& sql, const QVariantMap& p) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(sql);
        for (auto it = p.begin(); it != p.end(); ++it) q.setParam(it.key(), it.value());
        q.open();
        QVariantMap r;
        if (!q.isEmpty())
            for (const QString& nome : q.fieldNames()) r.insert(nome, q.fieldByName(nome)->value());
        q.close();
        return r;
    };
    // The left joins keep the appointment in the result when it has no patient record,
    // professional or procedure; the fields of the missing table are then null. Inner joins would
    // make such an appointment look as if it did not exist.
    const QVariantMap m = linha({QStringLiteral("SELECT M.PACIENTE, M.DATA, M.HORA, P.EMAIL, MED.A_NOME AS MEDICO, S.A_NOME AS PROCEDIMENTO"),
                                 QStringLiteral("FROM MARCACAO M LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC)"),
                                 QStringLiteral("LEFT JOIN MEDICOS MED ON (MED.A_MEDICOS = M.A_MEDICOS)"),
                                 QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = M.CODIGOPROC) WHERE M.NUMERO = :N")},
                                {{QStringLiteral("N"), numero}});
    if (m.value(QStringLiteral("PACIENTE")).toString().trimmed().isEmpty()) return;
    const QDate dia = m.value(QStringLiteral("DATA")).toDate();
    // The limit includes the day itself: with the parameter on, an appointment of the 10th can be
    // confirmed until the 9th and is refused from the 10th on.
    if (LeParametro(QStringLiteral("SoEnviaEmailAteDataMarc")) == QLatin1String("S") && dia <= QDate::currentDate()) {
        ui::error(QStringLiteral("Não é permitido enviar e-mail para o \nPaciente: ") + m.value(QStringLiteral("PACIENTE")).toString().trimmed().toUpper() +
                  QStringLiteral("\nMotivo..: Data atual superior a data da Marcação."));
        return;
    }
    db::DataSet* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    const auto daEmpresa = [empresa](const char* campo) {
        return empresa && empresa->active() && !empresa->isEmpty() ? empresa->fieldByName(QLatin1String(campo))->asString() : QString();
    };
    // The company's account when "Se Marcado vai com os dados da Empresa" is ticked, else the user's own.
    const lembrete::ContaEmail conta = lembrete::contaRemetente(cbRemetente->isChecked(), daEmpresa("CODIGO"), Sessao().UsuarioEmUso.toInt());
    const QVariantMap u = linha({QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :U")}, {{QStringLiteral("U"), Sessao().UsuarioEmUso.toInt()}});
    // The values are matched by position and many of them are texts, so exchanging two would still
    // compile and put, say, the professional's name where the patient's belongs. The order must
    // follow the structure's fields.
    const lembrete::DadosEmail d{m.value(QStringLiteral("PACIENTE")).toString(), m.value(QStringLiteral("MEDICO")).toString(),
                                 m.value(QStringLiteral("PROCEDIMENTO")).toString(), u.value(QStringLiteral("A_NOME")).toString(),
                                 daEmpresa("RAZAOSOCIAL"), daEmpresa("TELEFONE"), dia, m.value(QStringLiteral("HORA")).toTime()};
    // The result is the error text; an empty one means the message was sent.
    const QString erro = lembrete::enviaEmail(conta, m.value(QStringLiteral("EMAIL")).toString(), d);
    if (erro.isEmpty())
        ui::information(QStringLiteral("Email enviado com sucesso!"));
    else
        ui::warning(erro);
}

// Marks the arrival on the appointment without opening the attendance window. It follows the first
// steps of RegistraroAtendimento1Click, saving, number and right, but needs neither the timers
// held nor the inclusion right.
void TRegMarcacao::Registrarsomentenamarcao1Click()
{
    if (Marcacao && Marcacao->state() != db::State::Browse) ActGravar();
    const int numero = numeroAtual();
    if (!numero) return;
    ExigeDireito(this, "ALTERAR");
    const QString recusa =
        regatend::registraSoNaMarcacao(numero, ChaveInstalacao(QStringLiteral("RegistroMantemStatusMarcacao")), exibidoAtual(), agora());
    if (!recusa.isEmpty()) {
        // On a refusal the number goes along to mostraRecusa and the method ends there, leaving
        // the patient-return data uncleared.
        mostraRecusa(recusa, numero);
        return;
    }
    limpaRetornoPaciente();
    recarregaEm(numero);
}
