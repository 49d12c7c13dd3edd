// Calling the patient to the room through the call panel, repeating the
// call, keeping the attended list current, the attendance countdown and the
// pause of an attendance.
#include <QtCore/QDate>
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <optional>

#include "attendance/InformeConsultorio.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"
#include "platform/db/Database.h"

namespace {

// Reads the workstation's [main] section. Without a user ini file the default comes back, so
// callers treat a missing file like a missing key.
QString cadCpsMedChamadaIni(const char* chave, const QString& padrao = {})
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QLatin1String(chave), padrao) : padrao;
}

// Holds a timer still for the length of a scope. The destructor restarts it on early returns and
// exceptions too, but only if it was running before. The timer must not be null and must outlive
// this object.
struct CadCpsMedChamadaPausaLista {
    QTimer* timer;
    bool ativo;
    explicit CadCpsMedChamadaPausaLista(QTimer* t) : timer(t), ativo(t->isActive()) { timer->stop(); }
    ~CadCpsMedChamadaPausaLista()
    {
        if (ativo) timer->start();
    }
};

}  // namespace

// Gives 0 for anything that is not a positive whole number, such as "", "A1" or "-3". Callers read
// 0 as no room.
int CadCpsMedNumeroSala(const QString& texto)
{
    // A room is a number: "05" is room 5, and "10" comes after "2".
    bool ok = false;
    const int sala = texto.trimmed().toInt(&ok);
    return ok && sala > 0 ? sala : 0;
}

// Sets up the socket, the timers, the pause button and the two replaceable functions. capturaTela
// and escolheSala get their defaults only when still empty, so a function assigned earlier is
// kept. TimerTempoAtend is created but not started here: it waits for a number of minutes.
void TCad_CPSMed::ligaChamada()
{
    painelHost = cadCpsMedChamadaIni("painelchamada").trimmed();
    const int porta = cadCpsMedChamadaIni("painelchamadaporta", QStringLiteral("2411")).trimmed().toInt();
    // Text that is no number becomes 0, and like 70000 it falls outside the port range, so both
    // end up as 2411.
    painelPorta = porta > 0 && porta < 65536 ? quint16(porta) : quint16(2411);
    ChamaPainel = new QTcpSocket(this);
    // The panel gets its text as soon as it takes the connection; a panel
    // that does not answer leaves the call unsent, and the next repetition
    // tries again.
    connect(ChamaPainel, &QTcpSocket::connected, this, [this] { ui::runGuarded([this] { ChamaPainelConnect(); }); });
    // Aborting puts the socket back in the unconnected state, ready for the next connectToHost.
    connect(ChamaPainel, &QTcpSocket::errorOccurred, this, [this] { ChamaPainel->abort(); });

    connect(TimerChamada, &QTimer::timeout, this, [this] { ui::runGuarded([this] { TimerChamadaTimer(); }); });
    AtualizarListapac = new QTimer(this);
    AtualizarListapac->setInterval(60000);
    // This handler runs without runGuarded because it catches std::exception itself and shows no
    // message.
    connect(AtualizarListapac, &QTimer::timeout, this, [this] { AtualizarListapacTimer(); });
    TimerTempoAtend = new QTimer(this);
    TimerTempoAtend->setInterval(60000);
    connect(TimerTempoAtend, &QTimer::timeout, this, [this] { ui::runGuarded([this] { TimerTempoAtendTimer(); }); });
    connect(m_ui->w_TempoAtend, &QSpinBox::editingFinished, this, [this] { w_TempoAtendExit(); });

    BotaoPausa = new QPushButton(QStringLiteral("Pausa"), this);
    BotaoPausa->setObjectName(QStringLiteral("BotaoPausa"));
    BotaoPausa->setToolTip(QStringLiteral("Pausa no Atendimento p/ Exames"));
    BotaoPausa->setAutoDefault(false);
    m_ui->layoutCabecalhoAtendimento->insertWidget(m_ui->layoutCabecalhoAtendimento->indexOf(m_ui->Confirmar), BotaoPausa);
    connect(BotaoPausa, &QPushButton::clicked, this, ui::guarded([this] { BotaoPausaClick(); }));

    if (!capturaTela)
        capturaTela = [this] {
            // The physician's window steps aside for the viewer behind it, as
            // long as the workstation's setting says, and comes back.
            QWidget* janela = window();
            // The state is kept so that a maximised window comes back maximised.
            const Qt::WindowStates estado = janela->windowState();
            janela->showMinimized();
            bool ok = false;
            int espera = Arquivos::IniUsuario
                             ? Arquivos::IniUsuario->readString(QStringLiteral("laudo"), QStringLiteral("scroll"), QStringLiteral("500")).toInt(&ok)
                             : 500;
            // Text such as "abc" and negative values fall back to 500 ms, while 0 is accepted as
            // no extra wait.
            if (!ok || espera < 0) espera = 500;
            // A local event loop waits without freezing the program, so the minimising can be
            // carried out before the grab. Timers and other events also run during this wait.
            QEventLoop pausa;
            QTimer::singleShot(espera, &pausa, &QEventLoop::quit);
            pausa.exec();
            QScreen* tela = QGuiApplication::primaryScreen();
            // Window id 0 grabs the whole screen. Without a primary screen the image is null, and
            // FormKeyUp then stores nothing.
            const QImage imagem = tela ? tela->grabWindow(0).toImage() : QImage();
            janela->setWindowState(estado);
            janela->activateWindow();
            janela->repaint();
            return imagem;
        };
    if (!escolheSala)
        escolheSala = [this] {
            TInformeConsultorio dialogo(this);
            dialogo.exec();
            return dialogo.NumeroSala;
        };
    TimerChamada->start();
    AtualizarListapac->start();
}

// Both are needed: the user's setting at "S" and a panel address in the ini file.
bool TCad_CPSMed::painelAtivo() const
{
    return LeParametroUsuario(QStringLiteral("paineldechamada"), QStringLiteral("main")) == QLatin1String("S") &&
           !painelHost.isEmpty();
}

// Starts one delivery to the panel. A connection still open or being made is dropped first, since
// a socket in use refuses a new connectToHost. The text is built only once the panel connects,
// from MarcacaoChamada, so callers set that number before coming here.
void TCad_CPSMed::reabrePainel()
{
    ChamaPainel->abort();
    if (painelAtivo()) ChamaPainel->connectToHost(painelHost, painelPorta);
}

// The room fixed for the workstation wins. The question is asked only when the ini file has no
// valid room, and the answer can still be 0.
int TCad_CPSMed::salaDaChamada()
{
    if (const int sala = CadCpsMedNumeroSala(cadCpsMedChamadaIni("consultorio")); sala > 0) return sala;
    return escolheSala ? escolheSala() : 0;
}

// Calls the patient of the current appointment. The order matters: the other call is given back,
// this one is stored with status 10, and the panel is contacted last, because its message is read
// from the stored appointment.
void TCad_CPSMed::ChamarPaciente1Click()
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    m->checkBrowseMode();
    const int numero = regra::inteiro(m, "NUMERO");
    // Another workstation's call of the same professional today goes back to
    // "Pronto p/ Atender": one patient is called at a time.
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("UPDATE MARCACAO SET STATUS = 2 WHERE A_MEDICOS = :MEDICO AND STATUS = 10 "
                                "AND CAST(DATASINC AS DATE) = CURRENT_DATE AND NUMERO <> :NUMERO"));
        q.setParam(QStringLiteral("MEDICO"), regra::inteiro(m, "A_MEDICOS"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.execSQL();
        SGBD()->TransFatura->commitRetaining();
    }
    const int sala = salaDaChamada();
    m->edit();
    regra::poe(m, "STATUS", 10);
    // With room 0 the SALA already on the appointment stays.
    if (sala > 0) regra::poe(m, "SALA", QString::number(sala));
    if (LeParametro(QStringLiteral("RegHoraChegadaPainel")) == QLatin1String("S")) regra::poe(m, "ENTROUEM", QDateTime::currentDateTime());
    m->post();
    MarcacaoChamada = numero;
    // The list shows the call given back as well.
    const db::Bookmark marca = m->bookmark();
    m->close();
    m->open();
    m->gotoBookmark(marca);
    reabrePainel();
    // Starting a running timer begins its interval anew, so the first repetition comes a full
    // interval after this call.
    if (painelAtivo()) TimerChamada->start();
}

// Builds the text "patient;room name", for example "PACIENTE A;SALA 2". The CASE converts SALA
// only when it is all digits, since casting "A1" would make the query fail. Such a value gives
// NULL, joins no room, and the result is empty.
QByteArray TCad_CPSMed::mensagemPainel(int numero) const
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MARCACAO.PACIENTE, SALA.NOME FROM MARCACAO INNER JOIN SALA ON "
                            "(CASE WHEN MARCACAO.SALA SIMILAR TO '[0-9]+' THEN CAST(MARCACAO.SALA AS INTEGER) END = SALA.SALA) "
                            "WHERE MARCACAO.NUMERO = :NUMERO"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty()) return {};
    // The panels read the workstation's code page, with no terminator.
    const QString texto = q.field(0)->asString() + QLatin1Char(';') + q.field(1)->asString();
    return texto.toLatin1();
}

void TCad_CPSMed::ChamaPainelConnect()
{
    const int numero = MarcacaoChamada;
    QByteArray texto;
    try {
        texto = mensagemPainel(numero);
    } catch (const std::exception&) {
        // The connection is closed before the error goes on to runGuarded, so the panel is not
        // left with an open, silent connection.
        ChamaPainel->abort();
        throw;
    }
    if (texto.isEmpty()) {
        ChamaPainel->disconnectFromHost();
        return;
    }
    ChamaPainel->write(texto);
    // disconnectFromHost lets the bytes still waiting go out before it closes. An abort here could
    // lose the message.
    ChamaPainel->disconnectFromHost();
}

// Tells whether the physician is looking at the list. As an MDI child the window must be the
// active one, with neither it nor the main window minimised. As a window of its own it must be
// active and not minimised. With marcados set, the TabMarcados page must be in front too.
bool TCad_CPSMed::naFrenteNaLista(bool marcados) const
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    const bool ativa = sub ? sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub && !sub->isMinimized() &&
                                 !sub->mdiArea()->window()->isMinimized()
                           : isActiveWindow() && !isMinimized();
    if (!ativa || m_ui->PageControl5->currentWidget() != m_ui->TabSheet11) return false;
    return !marcados || m_ui->PageControl2->currentWidget() == m_ui->TabMarcados;
}

void TCad_CPSMed::TimerChamadaTimer()
{
    if (!naFrenteNaLista(true)) return;
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || m->isEmpty()) return;
    const int status = regra::inteiro(m, "STATUS");
    // With status 0, 4 or 9 nothing happens. Other values enable the call action, but only 10 goes
    // on to repeat the call: status 2, for instance, stops after the enabling.
    if (status == 0 || status == 4 || status == 9) return;
    if (ChamarPaciente1) ChamarPaciente1->setEnabled(true);
    if (status != 10) return;
    // The repetition follows the appointment selected in the list, which may differ from the one
    // called last.
    MarcacaoChamada = regra::inteiro(m, "NUMERO");
    reabrePainel();
}

void TCad_CPSMed::AtualizarListapacTimer()
{
    // The list is refreshed only while the calendar stands on today. Another day's list stays as
    // it was loaded.
    if (m_ui->w_Data->selectedDate().toString(QStringLiteral("dd/MM/yyyy")) !=
        QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))
        return;
    // A refresh that fails leaves the list as it was: it is tried again in a minute.
    try {
        if (!ListaPaciente->active()) return;
        // Reopening moves the cursor, so the selected attendance is remembered by its code and
        // looked up again.
        const int codigo = regra::inteiro(ListaPaciente, "CODIGOCPS");
        ListaPaciente->close();
        ListaPaciente->open();
        if (codigo > 0) ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {codigo});
    } catch (const std::exception&) {
    }
}

// Takes one minute off the countdown at each tick. Going from 2 to 1 just returns, while going
// from 1 to 0 asks whether to continue.
void TCad_CPSMed::TimerTempoAtendTimer()
{
    QSpinBox* campo = m_ui->w_TempoAtend;
    if (campo->value() <= 0) {
        TimerTempoAtend->stop();
        return;
    }
    campo->setValue(campo->value() - 1);
    if (campo->value() > 0) return;
    // Stopped before the question, so that no tick arrives while the dialogs are open.
    TimerTempoAtend->stop();
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Sessão Terminou, deseja continuar?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    const std::optional<QString> mais = ui::inputBox(QStringLiteral("Quantos minutos mais"), QStringLiteral("Minutos"));
    bool ok = false;
    const int minutos = mais ? mais->trimmed().toInt(&ok) : 0;
    // A cancelled box leaves ok false, so it ends the countdown just as "abc", 0 or a negative
    // number does.
    if (!ok || minutos <= 0) return;
    campo->setValue(minutos);
    // setValue does not emit editingFinished, so w_TempoAtendExit is not called and the timer has
    // to be started here.
    TimerTempoAtend->start();
}

void TCad_CPSMed::w_TempoAtendExit()
{
    if (m_ui->w_TempoAtend->value() > 0) {
        // A running timer is left alone: starting it again would begin the current minute anew
        // each time the field is left.
        if (!TimerTempoAtend->isActive()) TimerTempoAtend->start();
    } else {
        TimerTempoAtend->stop();
    }
}

// Stores a picture of the screen with the current attendance. It acts only with the exams page in
// front and an attendance open. The picture is turned into JPEG in memory and goes to the images
// database, which has its own transaction.
void TCad_CPSMed::FormKeyUp()
{
    if (m_ui->PageControl5->currentWidget() != m_ui->TabSheet12 || m_ui->PageControl1->currentWidget() != m_ui->TabExames) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty() || !capturaTela) return;
    const QImage imagem = capturaTela();
    if (imagem.isNull()) return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG");
    TSGBD& s = *SGBD();
    qlonglong numero = 0;
    {
        db::Query g(s.Imagens, s.TransImagens);
        // The number is drawn before the insert because it is needed twice: as NUMERO and at the
        // start of NOME, as in "57 - Imagem Médica ".
        g.setSql(QStringLiteral("SELECT GEN_ID(GEN_IMAGENS, 1) FROM RDB$DATABASE"));
        g.open();
        numero = g.field(0)->asInteger();
    }
    db::Query q(s.Imagens, s.TransImagens);
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, USUARIO) VALUES (:NUMERO, :TIPO, :NOME, :IMAGEM, :USUARIO)"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    // TIPO ties the picture to its attendance: code 123 gives "exdigitais123".
    q.setParam(QStringLiteral("TIPO"), QStringLiteral("exdigitais") + regra::tx(c, "CODIGOCPS").trimmed());
    q.setParam(QStringLiteral("NOME"), QString::number(numero) + QStringLiteral(" - Imagem Médica "));
    q.setParam(QStringLiteral("IMAGEM"), jpeg);
    q.setParam(QStringLiteral("USUARIO"), regrascadastro::usuarioLogado(*Dados()));
    q.execSQL();
    s.TransImagens->commitRetaining();
}

void TCad_CPSMed::BotaoPausaClick()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // The parameter is read once and kept in the window. An empty value is read again at the next
    // click.
    if (xExigeCIDAtendimentoProf.isEmpty()) xExigeCIDAtendimentoProf = LeParametro(QStringLiteral("ExigeCIDAtendimentoProf"));
    // Any value other than "N", an empty one included, makes the CID mandatory.
    if (xExigeCIDAtendimentoProf != QLatin1String("N") && regra::tx(c, "A_CID").trimmed().isEmpty()) {
        ui::error(QStringLiteral("É necessário o preenchimento do CID\rAntes de pausar o atendimento, mesmo que seja\rum CID provisório"));
        if (QWidget* cid = controle<QWidget>("w_CID10")) cid->setFocus();
        return;
    }
    if (m_ui->Confirmar->isEnabled()) ActGravarExecute();
    PausaAtendimento();
    if (xansobrigatorio.isEmpty() || xansobrigatorio == QLatin1String("0"))
        ui::warning(QStringLiteral("Os Campos da ANS ainda não estão preenchidos\rAntes de concluir o atendimento será necessário "
                                   "preenchê-los"));
}

// Asks first, and on anything but Yes leaves the attendance unchanged. On Yes the record is saved,
// then the attendance gets ESTADO 6 and its appointment STATUS 6. The CID check belongs to
// BotaoPausaClick: BotaoSUSClick comes straight here without it.
void TCad_CPSMed::PausaAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // The list refresh waits for the question, and runs again however the pause ends.
    const CadCpsMedChamadaPausaLista pausa(AtualizaTempo);
    if (ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Deseja dá uma pausa no atendimento para\rrealização do exames ou para o Paciente\rtomar alguma "
                                       "medicação?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    ActGravarExecute();
    const int numero = regra::inteiro(c, "MARCACAO");
    if (c->state() == db::State::Browse) c->edit();
    regra::poe(c, "ESTADO", 6);
    c->post();
    // An attendance with no appointment number has no MARCACAO row to update, so only its own
    // ESTADO changes.
    if (numero > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("UPDATE MARCACAO SET STATUS = 6 WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.execSQL();
        SGBD()->TransFatura->commitRetaining();
    }
}
