#pragma once
// Mailing an authorisation request's documents to the insurer's
// authorisation contact: the company's mail account, the contact, the
// insurer's rule for a procedure code, the message's text and the sending
// of a print as a PDF attachment from a private folder that goes with it.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace report {
struct Document;
}

namespace enviosol {

// The company's account (EMPRESAS: SMTP, USERID, SENHASMTP, EMAILAUTORIZA,
// RAZAOSOCIAL) on the submission port; tests point it elsewhere.
struct Conta {
    QString host, usuario, senha, remetente, empresa;
    int porta = 25;
};
Conta contaDaEmpresa();
// Where the account's messages go instead of port 25 (0: the port of the account).
void definePorta(int porta);

// The insurer's authorisation contact (CONTATOS, FUNCAO "Autorização", with
// a fax or an e-mail); the first one counts.
struct Contato {
    bool existe = false;
    QString email, fax;
};
Contato contatoAutorizacao(int convenio);

// The insurer's range holding the procedure code (SERVCONVENIO).
struct Regra {
    bool existe = false;
    QString autoriza, observacao;
};
Regra regraDoConvenio(int convenio, const QString& codigoAmb);

// "SOLICITAÇÃO DE AUTORIZAÇÃO - " and the company name.
QString assunto(const QString& empresa);
// The message: "pedido de autorização" from the request window, "documento
// para pedido de autorização" from the authorisation desk.
QStringList corpo(const QString& paciente, const QString& matricula, const QString& usuario, const QString& empresa,
                  bool documento);
// A file name from the patient's name and a suffix, with the characters a
// file name cannot hold replaced: "JOAO DA SILVA_12.pdf".
QString nomeArquivo(const QString& paciente, const QString& sufixo);

// After the message went: the request's active items still "Solicitado"
// that the insurer must authorise become "Enviado email", by one commit.
// Returns how many changed.
int marcaEnviados(int numero);

// Writes the document as `arquivo` in a private temporary folder, mails it
// and removes the folder, sent or not. A failure has been told to the user
// (EnviaEmail) and is thrown on.
void envia(const Conta& conta, const QString& para, const QStringList& corpo, const report::Document& doc,
           const QString& arquivo);

}  // namespace enviosol
