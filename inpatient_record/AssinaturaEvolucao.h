#pragma once
// The documents of the record's electronic signature and its text export:
// the content document of one evolution (its identity and its plain text in
// Base64), the request the signing service takes (the company's CNPJ, the
// page's label, the user's CPF, the patient's CPF or membership number and
// the content in Base64) and the text of every evolution of an attendance.
// The JSON is written by Qt's JSON classes, so no text can end a value early.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace assinaturaevol {

// The label of the evolutions of a page and sub-page (object names of the
// record window's tabs); empty for pages that have none.
QString RotuloPagina(const QString& pagina, const QString& subpagina);
// The plain text as signed: its lines joined by CR LF, with a CR LF after the last.
QString TextoAssinado(const QString& textoPlano);

struct Evolucao {
    QString chave;          // EVOLUCAO
    QString profissional;   // USER1
    QString data;           // DATA1 as text
    QString atendimento;    // CODIGOCPS
    QString paciente;       // A_NOME
};
QByteArray DocumentoConteudo(const Evolucao& e, const QString& textoPlano);

struct Envio {
    QString cnpj, rotulo, atendimento, cpfUsuario, cpfPaciente, matricula;
};
// The request; without a label it has no "filename".
QByteArray DocumentoEnvio(const Evolucao& e, const Envio& envio, const QByteArray& conteudo);

// The label of a stored evolution type in the text export.
QString RotuloTipo(const QString& tipo);
struct LinhaExportada {
    QString tipo;
    QDateTime quando;
    QString conteudo;   // as stored
};
// "Evolucão <label>, Data:<date>[ <time>] - <content>", entries separated by CR LF.
QString TextoExportacao(const QList<LinhaExportada>& linhas);

}  // namespace assinaturaevol
