#pragma once
// The session of the logged-in user as the data rules and the windows of the
// subsystems see it. The main window owns the session: it fills these values
// and installs what only it can do, so that nothing below it includes it.
#include <QtCore/QString>
#include <functional>

struct TSessao {
    QString UsuarioEmUso;      // CODIGO of the logged-in user; empty: no session
    bool SuperServer = false;  // may change closed accounts
    bool Terminando = false;   // the program was told to end: closing asks nothing
    QString NomeAplicativo;    // the program's name in messages to the users
    QString xGuiche;           // the workstation's reception desk (GUICHE.GUICHE), chosen in the desk dialog
    // Asks the logged-in user to identify again (the company's dynamic
    // login); true when he did. Unset (no main window): refused.
    std::function<bool()> Reautentica;
    // The heading of the main window (company and unit), for forms that print
    // it; unset or empty without a main window.
    std::function<QString()> TituloPrincipal;
    // Shows a step of the code rules' trace on the main window (it shows
    // them only while tracing is on); unset without a main window.
    std::function<void(const QString&)> RastroCodigo;
    // Asks a user to confirm his signature (the logged-in user is proposed);
    // the CODIGO of the user who signed, 0 when cancelled. Unset (no main
    // window): nobody signs.
    std::function<int(int proposto)> ConfirmaAssinatura;
};

// The session of the run.
TSessao& Sessao();

// Ends the program at once, without the exit question: the event loops
// return and the program's normal end follows (the session's exit time, the
// disconnections). Goes through the connection module's hook when it has one.
void TerminaAplicacao();
