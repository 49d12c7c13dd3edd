#pragma once
// The documents of the advanced electronic signature of an attendance: its
// clinical text, wrapped with the attendance's identity in a content
// document, wrapped again in the request the signing service takes.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace assinaturaatend {

struct TextosClinicos {
    QString queixa, exame, conclusao, tratamento, alta, resultados;
};

// "Queixa:" ... ", Principais Resultados de Provas Diagnosticadas:" ..., each text trimmed.
QString TextoClinico(const TextosClinicos& t);
// The Base64 of the text's UTF-8 bytes (no byte-order mark) on one line.
QString Base64(const QByteArray& dados);

struct Atendimento {
    QString codigo;       // CPS1.CODIGOCPS as digits
    QString profissional; // CPS1.MEDRESP
    QString data;         // CPS1.A_DATAFAT as text
    QString paciente;     // the patient's name
};
// The content document: one line of JSON text whose values are all texts.
QByteArray DocumentoConteudo(const Atendimento& a, const QString& textoClinico);
// The request: the company's CNPJ, the user's CPF, the patient's CPF (or
// the membership number when the CPF is empty) and the content document in Base64.
QByteArray DocumentoEnvio(const Atendimento& a, const QString& cnpj, const QString& cpfUsuario, const QString& cpfPaciente,
                          const QString& matricula, const QByteArray& conteudo);

}  // namespace assinaturaatend
