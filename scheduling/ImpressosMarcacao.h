#pragma once
// The print forms of an appointment: the voucher with its QR code, the
// receipt with its bar code, the EEG sheet, the procedure authorisation and
// the identification sheet; and the two text vouchers written line by line
// to a receipt or label printer. Each reads the stored appointment and what
// it names (patient, professional, unit, insurer, company) by the
// appointment's number, never the book's cached row.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtGui/QImage>

#include "lookups/ImprimeSQL.h"

namespace report {
struct Document;
}

namespace impmarc {

// A further procedure of the appointment (MARCACAO_PROC) with its name.
struct ProcExtra {
    int servico = 0;
    QString codigo;   // PROCEDIEMNTO
    QString nome;
    QString tipo;     // the service's kind, A_TIPO
};

// The stored appointment and the rows its forms print.
struct Marcacao {
    int numero = 0;
    int medico = 0;
    QDate data;
    QTime hora;
    int status = 0;
    int codigoPac = 0;
    QString paciente, observacao, telefone, telefoneAux, confirmado;
    int convenio = 0;
    QString codigoAmb, grupoSus, nomeProc, tipoProc;
    int codigoProc = 0;
    int unidade = 0, unidadeSolicitante = 0;
    QString versao1;
    QString usuario;   // USER2's name when set, else the booking user's
    // the patient
    QString pacNome, sexo, civil, matricula, identidade, cartao, segurado, pacTelefone, celular;
    QString endereco, numeroCasa, bairro, cidade, uf, naturalidade, pai, mae, pacObs;
    QDate nasc;
    // the professional
    QString medicoNome, especialidade;
    // the business unit of the appointment and the requesting one
    QString undNome, undUf, undCidade, undBairro, undLogradouro, undNumeroCompl, undTelefone, undSolicitante;
    // the insurer
    QString convNome, convEndereco, convBairro, convTelefone1, fromConvenio;
    int convEmpresa = 0;
    QList<ProcExtra> extras;
};
// The appointment of that number, its phones as the phone mask shows them;
// numero 0 when there is none.
Marcacao le(int numero);

// The company that heads the forms: the first one, or the one of that code.
using Empresa = relsql::Empresa;
Empresa leEmpresa(int codigo = 0);

// ---- texts

// "Material de Coleta: ...Temperatura da Amostra: ...Resultado: ...Obs.:..."
// of a service, each part only when filled; empty without the service.
QString descricaoColetaServico(int codigoserv);
// Group + code + "-" + name, cut or filled to 47 with a group, else to 50.
QString textoProcedimento(const QString& grupo, const QString& codigo, const QString& nome);
// The arrival window of the personalised voucher: "das 07:00 as 09:00" before
// noon, else "das 13:00 as 14:30".
QString janelaChegada(const QTime& hora);
// The professional's start time of the appointment's shift on that weekday
// ("hh:mm"), empty when that shift has no patients.
QString chegadaPelaAgenda(int medico, const QDate& dia, const QTime& hora);
// The address the QR code of the voucher carries: the patient portal's page
// of the appointment.
QString textoQrCode(const QString& portal, int numero, const QString& cnpj);

// The lines of the receipt form's memo.
QStringList linhasRecibo(const Marcacao& m, const QDateTime& agora);
// The unit text voucher (printed with the business unit).
QStringList comprovanteUnidade(const Marcacao& m, const QDateTime& agora);
struct OpcoesTexto {
    QString chegada;            // the arrival text; with `personalizada` it replaces the time
    bool personalizada = false; // EtiqMarcModificada or EtiqMarcModificada2
    bool pontualidade = false;  // the "15 minutos antes" line
    QString razaoSocial;
};
// The plain text voucher.
QStringList comprovanteTexto(const Marcacao& m, const OpcoesTexto& o, const QDateTime& agora);
// The bytes written to the printer: ANSI, CR LF after each line.
QByteArray bytesComprovante(const QStringList& linhas);
// A port name ("LPT1", "COM2") goes to the configured raw printer; any
// other name is a file, created or overwritten. Throws std::runtime_error
// with the user's message when it cannot be written.
void gravaComprovante(const QString& porta, const QStringList& linhas);
bool ehPorta(const QString& nome);

// ---- the forms

// A text voucher as a printed slip, for a voucher written to a file.
report::Document documentoTexto(const QStringList& linhas);

// The voucher with the QR code.
class TPacMarcacao {
public:
    QString w_Profissional, w_Especialidade;
    QString QRLabel12 = QStringLiteral("Comprovante de Marcação");
    QString w_texto1;
    // The patient portal's address the QR code points to.
    QString portal;
    report::Document Documento(int numero, const QDateTime& agora = QDateTime::currentDateTime());
};

// The receipt with the appointment's number as a Code 128 bar code.
class TRelComprovanteMarcacao {
public:
    QString QRMemo2;
    report::Document Documento(int numero, const QDateTime& agora = QDateTime::currentDateTime());
};

// The EEG request and report sheet.
class TFicha_ECG {
public:
    QString w_Rodape1;
    report::Document Documento(int numero, const QDateTime& agora = QDateTime::currentDateTime());
};

// The procedure authorisation, restricted to one kind of service when
// TIPOEXAMEREL holds its letter.
class TFicha_AutorizaProcedimento {
public:
    QString w_NomePrincipal, w_Rodape1, w_Rodape2;
    QString TIPOEXAMEREL;
    // The attendance whose number heads the sheet (0: none).
    int codigoCps = 0;
    report::Document Documento(int numero, const QDateTime& agora = QDateTime::currentDateTime());
};

// The patient's identification sheet.
class TFichaATDTOLV {
public:
    QString w_Rodape1;
    report::Document Documento(int numero, const QDateTime& agora = QDateTime::currentDateTime());
    // "Feminino - Casado(a)" and the like.
    static QString SexoEstadoCivil(const QString& sexo, const QString& civil);
};

}  // namespace impmarc

class QWidget;

namespace impmarc {

// Sends a form out: to the PDF file when one is named, else to the printer
// (`direto`) or to the preview. False when nothing went out (an empty
// document, or the printer or file refused; the reason was shown).
bool emite(const report::Document& doc, bool direto, const QString& caminhoPdf, QWidget* pai);

}  // namespace impmarc
