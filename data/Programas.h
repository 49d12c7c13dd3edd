#pragma once
// Routines that reach outside the program: outside programs, documents and
// addresses, downloads, the record folder, fingerprint enrolment and
// identification, and the directory check of a user's password.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QUrl;
class TNBioBSP;

namespace os {
struct DirectorySettings;
}

// Window show codes of ExecutaEAguarda (kept for the callers; the desktop
// decides how a started program's windows appear).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Splits a command line into program and arguments the way a shell quotes
// ('a b' and "a b" are one argument, \ takes the next character as it is)
// without any of its expansions. Empty when a quote is left open.
QStringList DivideLinhaComando(const QString& linha);

// Starts the program of the command line and waits for its end while the
// program's windows keep being served. The line is split by
// DivideLinhaComando and no shell runs it: no variables, pipes or
// redirections. The working folder is the current one. Returns the exit
// code, or -1 when the program could not be started or did not end by
// itself (killed, crashed).
int ExecutaEAguarda(const QString& linhaComando, int modoJanela = SW_SHOWNORMAL);
int ExecutaEAguarda(const QString& programa, const QStringList& argumentos, int modoJanela = SW_SHOWNORMAL);

// Downloads the address (http or https; certificates verified) into the
// file. True when the whole file arrived; on any failure (HTTP error status
// included) false, and an existing file of that name is left as it was.
// Redirects are followed, but from an https address only to https.
// Never raises.
bool BaixaArquivo(const QString& endereco, const QString& arquivo);
// The certificate authorities downloads trust, as a PEM file; empty (the
// default) is the system's list. Tests point it at their own server's.
void setAutoridadesDeDownload(const QString& arquivoPem);

// The record base folder (company parameter "pasta_prontuario") after
// creating in it the subfolder "prontuario_" + CODIGOCPS of the current
// attendance (Dados()->CPS1). A base folder that does not exist is reported
// and gives empty. Throws std::runtime_error when the subfolder cannot be made.
QString PastaProntuario();
// The same for the record of attendance `atendimento` (a window that works
// on an attendance of its own, not the shared one).
QString PastaProntuario(qint64 atendimento);

// Opens the map search of the address in the browser for the served cities;
// "Cidade ainda não Disponível" otherwise.
void MostraMapaEndereco(const QString& rua, const QString& cidade, const QString& uf);

// Opens a local file (a path) or an address (a URL) with the desktop's
// program for it. False when nothing could open it.
bool AbreDocumento(const QString& arquivoOuEndereco);
bool AbreEndereco(const QUrl& endereco);
// Replaces what opens documents and addresses (tests record instead of
// opening); an empty function restores the desktop.
using AbridorDeDocumentos = std::function<bool(const QUrl&)>;
void setAbridorDeDocumentos(AbridorDeDocumentos abridor);

// Fingerprints.
// codigo > 0: enrols a finger of that user and stores it in
//   USUARIOS_DIGITAL; returns the code when stored, 0 when not (each failing
//   step shows its message; a finger already enrolled shows "Digital
//   cadastrada" and is not stored again).
// codigo "0": reads a finger and returns the code of the active user it
//   belongs to, 0 when none (with the identification messages of the login).
// Empty codigo: "Informar usuario", 0, the reader untouched.
// The table name is not used. Throws LeitorBiometricoAusente (the message
// "no reader") when the workstation has no fingerprint reader.
int CadastraDigital(const QString& codigo, const QString& tabela);
// Fills the index of the component with the templates of USUARIOS_DIGITAL;
// with somenteAtivos only those of users with ATIVO 'S' (or null). Returns
// how many were added.
int CarregaDigitais(TNBioBSP& bsp, bool somenteAtivos);
// Stores a template text for the user (committed).
void GravaDigital(int usuario, const QString& textoModelo);

// Checks the password against the directory of the domain (config.ini
// [ldap], see ConfiguracaoDiretorio). False for a blank password (the
// directory is not asked), a refusal, or a directory that does not answer.
// Throws os::DirectoryError when the directory settings cannot be used.
bool ValidaLoginDominio(const QString& dominio, const QString& usuario, const QString& senha);
// The directory settings of config.ini, section [ldap]: servidor, porta,
// seguranca (nenhuma | ldaps | starttls), modo (dn | busca | upn), basedn,
// atributo, usuariobusca, senhabusca, tempo (seconds).
os::DirectorySettings ConfiguracaoDiretorio();
