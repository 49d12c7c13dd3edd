/*
 * Builds the texts for signing in three steps, without touching the database or the network:
 * TextoClinico joins the clinical texts, DocumentoConteudo puts that text in Base64 inside a JSON
 * document, and DocumentoEnvio puts those bytes in Base64 inside a second one. The caller carries
 * each result to the next step, so a reader has to decode twice to reach the text.
 */
#include "physician_record/AssinaturaAtendimento.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace assinaturaatend {

QString TextoClinico(const TextosClinicos& t)
{
    // A label stays even when its text is empty: without a complaint or exams the result starts
    // "Queixa:, Exames:,".
    return QStringLiteral("Queixa:") + t.queixa.trimmed() + QStringLiteral(", Exames:") + t.exame.trimmed() +
           QStringLiteral(", Conclusão/Suspeita Diagnóstica:") + t.conclusao.trimmed() + QStringLiteral(", Tratamento/Conduta Terapeutica:") +
           t.tratamento.trimmed() + QStringLiteral(", Alta Médica:") + t.alta.trimmed() +
           QStringLiteral(", Principais Resultados de Provas Diagnosticadas:") + t.resultados.trimmed();
}

QString Base64(const QByteArray& dados) { return QString::fromLatin1(dados.toBase64()); }

QByteArray DocumentoConteudo(const Atendimento& a, const QString& textoClinico)
{
    // Written by the JSON library, so quotes, backslashes and line breaks of
    // the texts are escaped and never end a value early.
    QJsonObject o;
    // QJsonObject sorts its keys, so the order of these inserts does not show in the output.
    o.insert(QStringLiteral("TABELA"), QStringLiteral("ATENDIMENTO"));
    o.insert(QStringLiteral("CHAVE"), a.codigo);
    o.insert(QStringLiteral("PROFISSIONAL"), a.profissional);
    o.insert(QStringLiteral("DATA"), a.data);
    o.insert(QStringLiteral("CODICOCPS"), a.codigo);
    o.insert(QStringLiteral("PACIENTE"), a.paciente);
    o.insert(QStringLiteral("CONTEUDO"), Base64(textoClinico.toUtf8()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray DocumentoEnvio(const Atendimento& a, const QString& cnpj, const QString& cpfUsuario, const QString& cpfPaciente,
                          const QString& matricula, const QByteArray& conteudo)
{
    QJsonObject o;
    o.insert(QStringLiteral("cnpj"), cnpj);
    o.insert(QStringLiteral("type"), QStringLiteral("prontuario") + a.codigo + QStringLiteral(".json"));
    o.insert(QStringLiteral("filename"), QStringLiteral("ATENDIMENTO MÉDICO"));
    o.insert(QStringLiteral("medicalRecord"), a.codigo);
    o.insert(QStringLiteral("register"), a.codigo);
    o.insert(QStringLiteral("cpf"), cpfUsuario);
    // A CPF of blanks counts as empty, but one that is present goes out as given, untrimmed.
    o.insert(QStringLiteral("cpf_patient"), cpfPaciente.trimmed().isEmpty() ? matricula : cpfPaciente);
    o.insert(QStringLiteral("data"), Base64(conteudo));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

}  // namespace assinaturaatend
