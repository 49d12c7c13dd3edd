/*
 * Calls patients on the call panel over two independent TCP sockets, one for the reception desk
 * and one for the consulting room. In both paths a non-zero appointment number marks a call still
 * waiting for its outcome, and whichever handler settles the call first sets the number back to 0,
 * so later signals from the same socket are ignored. The desk path connects, sends the text and
 * then stamps the appointment. The room path stores the new states in the database first, reloads
 * the grid, and contacts the panel last. Connection errors and time limits share one failure
 * handler per socket.
 */
#include "scheduling/PainelChamada.h"

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QMenu>

#include "attendance/InformeConsultorio.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/OperacoesMarcacao.h"
#include "scheduling/RegMarcacao.h"

namespace {

// Shown by both failure handlers, for the desk and for the room. The \r breaks the line in the
// message, as in the other message texts.
const char PainelChamadaOcupado[] = "Painel de Chamada Ocupado. tentar\rNovamente em instantes";

// Turns the port text of an ini file into a number from 1 to 65535. Anything else falls back to
// the default port: " 3000 " gives 3000, while an empty text, "0", "70000" and "abc" give 2411.
quint16 painelChamadaPorta(const QString& texto)
{
    bool ok = false;
    const int p = texto.trimmed().toInt(&ok);
    return ok && p > 0 && p < 65536 ? quint16(p) : painel::PortaPadrao;
}

}  // namespace

namespace painel {

// Host and port are taken as a pair from one source. Once the user's file names an ip, the port
// comes from that file too, and an empty port there means the default, not the port of the general
// configuration.
Endereco enderecoGuiche(const os::IniFile* usuario, const os::IniFile* config)
{
    Endereco e;
    const QString ipUsuario = usuario ? usuario->readString(QStringLiteral("chamador"), QStringLiteral("ip")).trimmed() : QString();
    if (!ipUsuario.isEmpty()) {
        e.host = ipUsuario;
        e.porta = painelChamadaPorta(usuario->readString(QStringLiteral("chamador"), QStringLiteral("porta")));
        return e;
    }
    e.host = config ? config->readString(QStringLiteral("chamador"), QStringLiteral("ip")).trimmed() : QString();
    if (e.host.isEmpty()) e.host = QStringLiteral("127.0.0.1");
    e.porta = painelChamadaPorta(config ? config->readString(QStringLiteral("chamador"), QStringLiteral("porta")) : QString());
    return e;
}

// Joins desk and name with no separator between them, which works because the accepted desks all
// have two digits: desk "32" and " Ana " give "MD*32Ana". An empty result tells the caller that
// there is nothing to send.
QByteArray textoGuiche(const QString& guiche, const QString& paciente)
{
    static const QStringList conhecidos{QStringLiteral("32"), QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("43"),
                                        QStringLiteral("44"), QStringLiteral("45"), QStringLiteral("46")};
    const QString nome = paciente.trimmed();
    if (nome.isEmpty() || !conhecidos.contains(guiche.trimmed())) return {};
    // The panel reads the workstation's code page, with no terminator.
    return (QStringLiteral("MD*") + guiche.trimmed() + nome).toLatin1();
}

// Name and room are trimmed before they are joined: " Ana " and "Sala 2 " give "Ana;Sala 2". Text
// outside Latin-1 does not survive the conversion to bytes.
QByteArray textoSala(const QString& paciente, const QString& sala)
{
    const QString nome = paciente.trimmed();
    const QString s = sala.trimmed();
    if (nome.isEmpty() || s.isEmpty()) return {};
    return (nome + QLatin1Char(';') + s).toLatin1();
}

}  // namespace painel

// Builds the sockets and timers as children of this object and wires the handlers. The numbers and
// texts these handlers read are set by chamaGuiche and ChamarPaciente1Click before they connect.
TPainelChamada::TPainelChamada(TRegMarcacao* livro) : QObject(livro), m_livro(livro)
{
    setObjectName(QStringLiteral("Chamador"));
    ClientSocket1 = new QTcpSocket(this);
    ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
    ChamaPainel = new QTcpSocket(this);
    ChamaPainel->setObjectName(QStringLiteral("ChamaPainel"));
    TimerChamada = new QTimer(this);
    TimerChamada->setObjectName(QStringLiteral("TimerChamada"));
    TimerChamada->setInterval(45000);
    m_limiteGuiche = new QTimer(this);
    m_limiteGuiche->setSingleShot(true);
    m_limiteSala = new QTimer(this);
    m_limiteSala->setSingleShot(true);

    connect(ClientSocket1, &QTcpSocket::connected, this, [this] {
        // The time limit covers the connection alone, so it stops here. Left running, it would
        // report a failure for a call whose text is already on its way.
        m_limiteGuiche->stop();
        ClientSocket1->write(m_textoGuiche);
    });
    // The call is the panel's once every byte went out to it: only then is
    // its time written.
    connect(ClientSocket1, &QTcpSocket::bytesWritten, this, [this](qint64) {
        // bytesWritten can come several times for one text, so the call counts as sent when the
        // buffer is empty. A number of 0 means the outcome was already settled.
        if (ClientSocket1->bytesToWrite() > 0 || m_numeroGuiche == 0) return;
        // Number and patient are copied and the pending number cleared before the database is
        // touched, so a further signal during the write cannot stamp the call twice or report it
        // as failed.
        const int numero = m_numeroGuiche;
        const QString paciente = m_pacienteGuiche;
        m_numeroGuiche = 0;
        ui::runGuarded([this, numero, paciente] { gravaChamado(numero, paciente); });
    });
    // Serves both the socket error and the time limit. The first of the two clears the number, and
    // the other then returns without a second message. The number is cleared before abort() for
    // the same reason.
    const auto falhaGuiche = [this] {
        m_limiteGuiche->stop();
        if (m_numeroGuiche == 0) return;   // an error after the call was taken
        const int numero = m_numeroGuiche;
        m_numeroGuiche = 0;
        ClientSocket1->abort();
        Q_EMIT chamadaFalhou(numero);
        ui::warning(QString::fromUtf8(PainelChamadaOcupado));
    };
    connect(ClientSocket1, &QTcpSocket::errorOccurred, this, falhaGuiche);
    connect(m_limiteGuiche, &QTimer::timeout, this, falhaGuiche);

    connect(ChamaPainel, &QTcpSocket::connected, this, [this] {
        m_limiteSala->stop();
        // The room text is read from the database at this point. The guard keeps an exception from
        // leaving the slot, which Qt does not allow.
        ui::runGuarded([this] { enviaSala(); });
    });
    // The room's counterpart of the desk handler, with its own number and timer, so a failed room
    // call leaves a desk call in progress untouched.
    const auto falhaSala = [this] {
        m_limiteSala->stop();
        if (m_numeroSala == 0) return;
        const int numero = m_numeroSala;
        m_numeroSala = 0;
        ChamaPainel->abort();
        Q_EMIT chamadaFalhou(numero);
        ui::warning(QString::fromUtf8(PainelChamadaOcupado));
    };
    connect(ChamaPainel, &QTcpSocket::errorOccurred, this, falhaSala);
    connect(m_limiteSala, &QTimer::timeout, this, falhaSala);

    // The default opens the room dialog anew for each question and reads the room number after
    // exec() returns, while the dialog still exists. The functions are public members and can be
    // replaced after construction.
    if (!escolheSala)
        escolheSala = [this] {
            TInformeConsultorio dialogo(m_livro);
            dialogo.exec();
            return dialogo.NumeroSala;
        };
    if (!guiche) guiche = [] { return Sessao().xGuiche; };
}

TPainelChamada::~TPainelChamada()
{
    // abort() drops the connections at once, together with bytes not yet sent. The sockets are
    // children of this object and are deleted by QObject.
    ClientSocket1->abort();
    ChamaPainel->abort();
}

// ---------------------------------------------------------------- the desk

void TPainelChamada::chamaGuiche(int numero, const QString& paciente)
{
    // The right is checked before the running call is dropped.
    ExigeDireito(m_livro, "ALTERAR");
    // The previous call's connection ends here; a call not yet connected is
    // replaced by this one.
    m_numeroGuiche = 0;
    // The number is already 0 when the socket is aborted, so the failure handler finds no call to
    // report for the one being replaced.
    m_limiteGuiche->stop();
    ClientSocket1->abort();
    if (numero <= 0) return;
    if (paciente.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("A marcação não tem o nome do paciente para chamar."));
        return;
    }
    const QString mesa = guiche ? guiche().trimmed() : QString();
    m_textoGuiche = painel::textoGuiche(mesa, paciente);
    // The name was checked above, so an empty text at this point means that the desk is not one of
    // those textoGuiche accepts.
    if (m_textoGuiche.isEmpty()) {
        ui::warning(QStringLiteral("Esta estação não está num guichê do painel de chamada (guichês 32 e 41 a 46).\r"
                                   "Selecione o guichê antes de chamar o paciente."));
        return;
    }
    const painel::Endereco e = painel::enderecoGuiche(Arquivos::IniUsuario.get(), Arquivos::IniConfig.get());
    // Number, patient and time limit are set before connectToHost, so the handlers find them in
    // place however soon the socket answers.
    m_numeroGuiche = numero;
    m_pacienteGuiche = paciente;
    m_limiteGuiche->start(tempoLimite);
    ClientSocket1->connectToHost(e.host, e.porta);
}

void TPainelChamada::gravaChamado(int numero, const QString& paciente)
{
    // Runs once the text has left for the panel. The check and the stamp share one transaction
    // unit, and a refusal returns before store(), so a slot that changed hands in the meantime
    // gets no call time.
    const opmarc::Banco b = opmarc::bancoPrincipal();
    {
        db::TransactionUnit unidade(b.tr);
        // The call is stamped on the slot only while it holds the patient called.
        if (const QString mudou = opmarc::confereExibido(b, numero, opmarc::exibidoPaciente(paciente)); !mudou.isEmpty()) {
            ui::warning(mudou);
            return;
        }
        db::Query q(b.db, b.tr);
        q.setSql(QStringLiteral("UPDATE MARCACAO SET CHAMADO = CURRENT_TIMESTAMP WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.execSQL();
        unidade.store();
    }
    // Emitted after the unit's block has closed, so a listener that reads the appointment finds
    // the time already stored.
    Q_EMIT chamadaGuiche(numero);
}

// ---------------------------------------------------------------- the room

int TPainelChamada::salaDoUsuario()
{
    // The room comes from the user's ini file when it holds a positive whole number: "7" gives 7,
    // while an empty text, "0" or "A" ask through escolheSala. A result of 0 means that no room is
    // known and the call must stop.
    bool ok = false;
    const int sala = Arquivos::IniUsuario
                         ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("consultorio")).trimmed().toInt(&ok)
                         : 0;
    if (ok && sala > 0) return sala;
    return escolheSala ? escolheSala() : 0;
}

void TPainelChamada::ChamarPaciente1Click()
{
    ExigeDireito(m_livro, "ALTERAR");
    db::DataSet* m = m_livro->Marcacao;
    if (!m || !m->active() || m->isEmpty()) return;
    // A pending edit is saved first, because the number, patient and state read below must match
    // the stored row when confereExibido compares them.
    if (m->state() != db::State::Browse) m_livro->ActGravar();
    const int numero = m->fieldByName(QStringLiteral("NUMERO"))->asInteger();
    if (numero <= 0) return;
    if (m->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("O horário não tem paciente para chamar."));
        return;
    }
    // Without a room the panel could not name where to go.
    const int sala = salaDoUsuario();
    if (sala <= 0) {
        ui::warning(QStringLiteral("Informe o consultório em que está atendendo antes de chamar o paciente."));
        return;
    }
    const int medico = m->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    // What the user saw is taken before the unit opens. It is the reference against which the
    // locked row is compared.
    const opmarc::Exibido visto = opmarc::exibido(m->fieldByName(QStringLiteral("PACIENTE"))->asString(), m->fieldByName(QStringLiteral("STATUS"))->value());
    const bool horaEntrada = LeParametro(QStringLiteral("RegHoraChegadaPainel")) == QLatin1String("S");
    // One unit of work: the professional's patient called before goes back
    // to "Pronto p/ Atender", the called one is "Já Chegou" in the room.
    const opmarc::Banco b = opmarc::bancoPrincipal();
    QString recusa;
    {
        db::TransactionUnit unidade(b.tr);
        // The slot held under lock as the grid showed it: another station
        // may have given it to another patient or moved its state.
        recusa = opmarc::confereExibido(b, numero, visto);
        if (recusa.isEmpty()) {
            // Looks for the professional's patient of today still in state 10, leaving out the row
            // being called. FIRST 1 with the order by number takes one row: with 120 and 134 in
            // that state, 120 goes back to state 2.
            db::Query anterior(b.db, b.tr);
            anterior.setSql(QStringLiteral("SELECT FIRST 1 NUMERO FROM MARCACAO WHERE CAST(DATASINC AS DATE) = CURRENT_DATE "
                                           "AND A_MEDICOS = :MEDICO AND STATUS = 10 AND NUMERO <> :NUMERO ORDER BY NUMERO"));
            anterior.setParam(QStringLiteral("MEDICO"), medico);
            anterior.setParam(QStringLiteral("NUMERO"), numero);
            anterior.open();
            const int volta = anterior.isEmpty() ? 0 : anterior.field(0)->asInteger();
            anterior.close();
            if (volta > 0) {
                db::Query u(b.db, b.tr);
                u.setSql(QStringLiteral("UPDATE MARCACAO SET STATUS = 2 WHERE NUMERO = :NUMERO"));
                u.setParam(QStringLiteral("NUMERO"), volta);
                u.execSQL();
            }
            db::Query u(b.db, b.tr);
            u.setSql(horaEntrada ? QStringLiteral("UPDATE MARCACAO SET STATUS = 10, SALA = :SALA, ENTROUEM = :ENTROUEM WHERE NUMERO = :NUMERO")
                                 : QStringLiteral("UPDATE MARCACAO SET STATUS = 10, SALA = :SALA WHERE NUMERO = :NUMERO"));
            u.setParam(QStringLiteral("SALA"), QString::number(sala));
            // ENTROUEM is bound only when the chosen statement has that parameter. The time is cut
            // to whole seconds, so 10:15:42.730 is stored as 10:15:42.
            if (horaEntrada) {
                const QDateTime agora = relogio ? relogio() : QDateTime::currentDateTime();
                const QTime t = agora.time();
                u.setParam(QStringLiteral("ENTROUEM"), QDateTime(agora.date(), QTime(t.hour(), t.minute(), t.second())));
            }
            u.setParam(QStringLiteral("NUMERO"), numero);
            u.execSQL();
            // Both updates are stored together, so the previous patient is not sent back without
            // the new one being called.
            unidade.store();
        }
    }
    // The refusal is shown outside the unit's block, so the row is not held locked while the user
    // reads the message. The reload then shows what the row holds now.
    if (!recusa.isEmpty()) {
        ui::warning(recusa == QString::fromUtf8(opmarc::NaoEncontrado) ? QStringLiteral("A marcação não existe mais.") : recusa);
        m->close();
        m->open();
        m->locate(QStringLiteral("NUMERO"), {numero});
        return;
    }
    // The grid shows both rows as stored, on the called one.
    m->close();
    m->open();
    m->locate(QStringLiteral("NUMERO"), {numero});

    // "S" reads host and port from the user's file. Another non-empty value keeps the address this
    // object already holds, and an empty one ends here with the states above already stored.
    const QString parametro = LeParametroUsuario(QStringLiteral("paineldechamada"), QStringLiteral("main"));
    if (parametro.isEmpty()) {
        ui::error(QStringLiteral("Favor configurar o parametro de paineldechamada no cadastro do usuario"));
        return;
    }
    if (parametro == QLatin1String("S") && Arquivos::IniUsuario) {
        m_hostSala = Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("painelchamada")).trimmed();
        m_portaSala = painelChamadaPorta(Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("painelchamadaporta")));
    }
    // As at the desk, the number is cleared before the abort, so replacing a room call still in
    // progress raises no failure message.
    m_numeroSala = 0;
    m_limiteSala->stop();
    ChamaPainel->abort();
    if (m_hostSala.isEmpty()) {
        ui::warning(QStringLiteral("O endereço do painel de chamada não está configurado nesta estação."));
        return;
    }
    m_numeroSala = numero;
    m_limiteSala->start(tempoLimite);
    ChamaPainel->connectToHost(m_hostSala, m_portaSala);
    TimerChamada->start();
}

void TPainelChamada::enviaSala()
{
    // Patient and room name are read from the stored appointment when the connection opens, not
    // from the grid, which may have moved to another row by then.
    const int numero = m_numeroSala;
    if (numero <= 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // SALA is text in the appointment and a number in the room table. The CASE casts it when it is
    // made of digits and gives null otherwise, so "12" joins room 12 and "A1" finds no row instead
    // of raising a conversion error.
    q.setSql(QStringLiteral("SELECT M.PACIENTE, S.NOME FROM MARCACAO M INNER JOIN SALA S ON "
                            "(CASE WHEN M.SALA SIMILAR TO '[0-9]+' THEN CAST(M.SALA AS INTEGER) END = S.SALA) "
                            "WHERE M.NUMERO = :NUMERO"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    const QByteArray texto = q.isEmpty() ? QByteArray() : painel::textoSala(q.field(0)->asString(), q.field(1)->asString());
    q.close();
    // Cleared before the write, so a socket error that follows, such as the panel closing the
    // connection, is not reported as a failed call.
    m_numeroSala = 0;
    // No room row: the panel is not told (it could not say where to go).
    if (texto.isEmpty()) return;
    ChamaPainel->write(texto);
    Q_EMIT chamadaSala(numero);
}

// ---------------------------------------------------------------- the book's side

void TRegMarcacao::ChamarPaciente1Click() { Chamador->ChamarPaciente1Click(); }
