#pragma once
// The call panel client of the appointment book: the reception desk's call
// of a day list row ("MD*" + desk + name) and the consulting room's call of
// the book's current appointment (name + ";" + room), each on a fresh TCP
// connection to the panel program, opened in the background so the window
// never waits for it. A desk call's time is written to the appointment only
// once the panel took the text; an unreachable panel is said and leaves no
// call time.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QTcpSocket;
class QTimer;
class TRegMarcacao;
namespace os {
class IniFile;
}

namespace painel {

inline constexpr quint16 PortaPadrao = 2411;

struct Endereco {
    QString host;
    quint16 porta = PortaPadrao;
};

// The reception desk's panel: user.ini [chamador] ip and porta when ip is
// filled there, else config.ini [chamador] ip (127.0.0.1) and porta.
Endereco enderecoGuiche(const os::IniFile* usuario, const os::IniFile* config);
// The desk call's bytes: "MD*" + desk + name in the workstation's code page;
// empty (nothing to send) for a desk the panel does not know or no name.
QByteArray textoGuiche(const QString& guiche, const QString& paciente);
// The room call's bytes: name + ";" + room; empty without either.
QByteArray textoSala(const QString& paciente, const QString& sala);

}  // namespace painel

class TPainelChamada : public QObject {
    Q_OBJECT
public:
    explicit TPainelChamada(TRegMarcacao* livro);
    ~TPainelChamada() override;

    // "Paciente" of the day list: calls the row's patient to this
    // workstation's reception desk.
    void chamaGuiche(int numero, const QString& paciente);
    // "Chamar Paciente Painel Eletrônico": the current appointment arrives
    // in the user's consulting room and is called there.
    void ChamarPaciente1Click();

    QTcpSocket* ClientSocket1 = nullptr;
    QTcpSocket* ChamaPainel = nullptr;
    // Started by each room call; it has no work of its own.
    QTimer* TimerChamada = nullptr;

    // How long a connection may take before the panel counts as unreachable.
    int tempoLimite = 5000;
    // The consulting room of the user (0: none stated); the room dialog by
    // default, tests answer here.
    std::function<int()> escolheSala;
    // The workstation's reception desk; the session's by default.
    std::function<QString()> guiche;
    // The clock of the room entry the call stamps; the system's by default.
    std::function<QDateTime()> relogio;

Q_SIGNALS:
    // The panel took the desk call of appointment `numero` and its time is written.
    void chamadaGuiche(int numero);
    // The panel took the room call of appointment `numero`.
    void chamadaSala(int numero);
    // The panel could not be reached; nothing was recorded for the call.
    void chamadaFalhou(int numero);

private:
    void conectaGuiche();
    void gravaChamado(int numero, const QString& paciente);
    void enviaSala();
    int salaDoUsuario();
    TRegMarcacao* m_livro;
    int m_numeroGuiche = 0;
    QString m_pacienteGuiche;   // the patient named by the desk's call
    QByteArray m_textoGuiche;
    int m_numeroSala = 0;
    QString m_hostSala;
    quint16 m_portaSala = painel::PortaPadrao;
    QTimer* m_limiteGuiche = nullptr;
    QTimer* m_limiteSala = nullptr;
};
