/*
 * Builds the two JSON documents used to sign an evolution, and the plain text export of a list of
 * evolutions. The text passes through TextoAssinado() into DocumentoConteudo(), which stores it in
 * Base64; the caller hands the resulting bytes to DocumentoEnvio(), which wraps them in Base64 a
 * second time. The functions keep no state and read no database, so the caller supplies the
 * identity, the labels and the numbers.
 */
#include "inpatient_record/AssinaturaEvolucao.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "physician_record/AssinaturaAtendimento.h"

namespace assinaturaevol {

// Matches the tab names exactly, case included. For TabMedica and TabEnfermagem the sub-page
// decides, and an unknown one gives an empty label; the pages in the table below ignore the
// sub-page.
QString RotuloPagina(const QString& pagina, const QString& subpagina)
{
    if (pagina == QLatin1String("TabMedica")) {
        if (subpagina == QLatin1String("TabSheet19")) return QStringLiteral("EVOLUCAO MÉDICO DIARISTA");
        if (subpagina == QLatin1String("TabSheet20")) return QStringLiteral("EVOLUCAO MÉDICO ESPECIALISTA");
        if (subpagina == QLatin1String("TabSheet4")) return QStringLiteral("EVOLUCAO MÉDICA");
        return QString();
    }
    if (pagina == QLatin1String("TabEnfermagem")) {
        if (subpagina == QLatin1String("TabEvolucaoEnf")) return QStringLiteral("EVOLUCAO ENFERMAGEM");
        if (subpagina == QLatin1String("TabAnotacaoEnf")) return QStringLiteral("ANOTAÇÃO DE ENFERMAGEM");
        return QString();
    }
    static const struct {
        const char* pagina;
        const char* rotulo;
    } outras[] = {{"TabNutricao", "EVOLUÇÃO NUTRIÇÃO"},           {"TabFisio", "EVOLUÇÃO FISIOTERAPIA"},
                  {"TabSSocial", "EVOLUÇÃO SERVIÇO SOCIAL"},      {"TabTO", "EVOLUÇÃO TERAPIA OCUPACIONAL"},
                  {"TabPsicologia", "EVOLUÇÃO PSICOLOGIA"},       {"TabFonoaudiologia", "EVOLUÇÃO FONOAUDIOLOGIA"},
                  {"TabFarmacia", "EVOLUÇÃO FARMÁCIA"},           {"TabOdontologia", "EVOLUÇÃO ODONTOLOGIA"}};
    // The labels hold accented letters and are read as UTF-8; the tab names are plain ASCII, so
    // Latin-1 is enough for the comparison.
    for (const auto& o : outras)
        if (pagina == QLatin1String(o.pagina)) return QString::fromUtf8(o.rotulo);
    return QString();
}

// Gives the same text whatever line ends came in: "a\nb" and "a\r\nb\r\n" both become
// "a\r\nb\r\n". An empty text stays empty.
QString TextoAssinado(const QString& textoPlano)
{
    QString t = textoPlano;
    // The pair must be replaced before the lone CR, or each CR LF would turn into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = t.split(QLatin1Char('\n'));
    // Drops the empty piece that split() leaves after a final line break. One piece is removed, so
    // blank lines at the end of the text survive: "a\n\n" becomes "a\r\n\r\n".
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    QString r;
    for (const QString& l : linhas) r += l + QStringLiteral("\r\n");
    return r;
}

// QJsonObject keeps its keys sorted, so the order of the inserts does not set the order in the
// output.
QByteArray DocumentoConteudo(const Evolucao& e, const QString& textoPlano)
{
    QJsonObject o;
    o.insert(QStringLiteral("TABELA"), QStringLiteral("EVOLUCAOENF"));
    o.insert(QStringLiteral("CHAVE"), e.chave);
    o.insert(QStringLiteral("PROFISSIONAL"), e.profissional);
    o.insert(QStringLiteral("DATA"), e.data);
    o.insert(QStringLiteral("CODICOCPS"), e.atendimento);
    o.insert(QStringLiteral("PACIENTE"), e.paciente);
    o.insert(QStringLiteral("CONTEUDO"), assinaturaatend::Base64(TextoAssinado(textoPlano).toUtf8()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Expects in conteudo the finished bytes of DocumentoConteudo(), and encodes them as they are.
QByteArray DocumentoEnvio(const Evolucao& e, const Envio& envio, const QByteArray& conteudo)
{
    QJsonObject o;
    o.insert(QStringLiteral("cnpj"), envio.cnpj);
    o.insert(QStringLiteral("type"), QStringLiteral("prontuario") + envio.atendimento + QStringLiteral(".json"));
    if (!envio.rotulo.isEmpty()) o.insert(QStringLiteral("filename"), envio.rotulo);
    o.insert(QStringLiteral("medicalRecord"), envio.atendimento);
    o.insert(QStringLiteral("register"), e.chave);
    o.insert(QStringLiteral("cpf"), envio.cpfUsuario);
    // A CPF of blanks counts as missing and gives way to the membership number. With both blank
    // the key is still written, with an empty value.
    o.insert(QStringLiteral("cpf_patient"), envio.cpfPaciente.trimmed().isEmpty() ? envio.matricula.trimmed() : envio.cpfPaciente.trimmed());
    o.insert(QStringLiteral("data"), assinaturaatend::Base64(conteudo));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Blanks around the type are ignored but case counts: " O " finds Odontologia, "o" does not. Types
// N and M share a label, and an unknown or empty type gets the general "Evoluções".
QString RotuloTipo(const QString& tipo)
{
    static const struct {
        const char* tipo;
        const char* rotulo;
    } rotulos[] = {{"1", "Evolução de Enfermagem"},
                   {"2", "Evolução Médica"},
                   {"3", "Evolução de Nutrição"},
                   {"4", "Evolução de Fisioterapia"},
                   {"5", "Evolução do Serviço Social"},
                   {"6", "Evolução do Serviço de Psicologia"},
                   {"7", "Anotação de Enfermagem"},
                   {"8", "Evolução do Serviço de Fonoaudiologia"},
                   {"9", "Evolução Farmácia"},
                   {"O", "Evolução Odontologia"},
                   {"T", "Evolução Terapia Ocupacional"},
                   {"N", "Evolução Recem Nascido"},
                   {"M", "Evolução Recem Nascido"}};
    for (const auto& r : rotulos)
        if (tipo.trimmed() == QLatin1String(r.tipo)) return QString::fromUtf8(r.rotulo);
    return QStringLiteral("Evoluções");
}

QString TextoExportacao(const QList<LinhaExportada>& linhas)
{
    QStringList entradas;
    for (const LinhaExportada& l : linhas) {
        QString data = l.quando.date().toString(QStringLiteral("dd/MM/yyyy"));
        // Midnight counts as no time given: 10/03/2026 00:00:00 prints as the date alone, 14:30 as
        // "10/03/2026 14:30:00".
        if (l.quando.time() != QTime(0, 0)) data += QLatin1Char(' ') + l.quando.time().toString(QStringLiteral("hh:mm:ss"));
        entradas << QStringLiteral("Evolucão ") + RotuloTipo(l.tipo) + QStringLiteral(", Data:") + data + QStringLiteral(" - ") + l.conteudo;
    }
    // The separator stands between entries, so there is none after the last, and an empty list
    // gives an empty text.
    return entradas.join(QStringLiteral("\r\n"));
}

}  // namespace assinaturaevol
