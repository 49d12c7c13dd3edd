/*
 * Builds request texts from strings the caller has already read, with no state and no database
 * access. Each attendance text is first stripped of its rich text, then labelled and joined by
 * line breaks, so an empty section leaves no trace in the result. The rules on the kind of request
 * compare its code exactly as text.
 */
#include "authorizations/SolicitaInterTextos.h"

#include <QtCore/QRegularExpression>

#include "platform/text/Rtf.h"

namespace {

// Plain text on one line: the record's texts are rich text of several lines.
QString solicitaTextoLinha(const QString& texto)
{
    QString plano = text::plainTextOf(texto);
    plano.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return plano.trimmed();
}

// The whole text must equal the template: one box ticked or one word typed makes it a complaint to
// be reported.
bool solicitaModeloOftalmoVazio(const QString& atendimento)
{
    QString plano = text::plainTextOf(atendimento);
    // The pair goes first; otherwise each "\r\n" would become two breaks and the template would
    // not match.
    plano.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plano.replace(u'\r', u'\n');
    return plano.trimmed() ==
           QStringLiteral("HMA:\n\nAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS");
}

}  // namespace

namespace solicitainter {

QString Historico(const QString& atendimento, const QString& exame, const QString& diagnostico, const QString& tratamento)
{
    QStringList linhas;
    const auto junta = [&linhas](const QString& rotulo, const QString& texto) {
        const QString t = solicitaTextoLinha(texto);
        if (!t.isEmpty()) linhas << rotulo + t;
    };
    if (!solicitaModeloOftalmoVazio(atendimento)) junta(QStringLiteral("Queixas:"), atendimento);
    junta(QStringLiteral("Exame Físico:"), exame);
    junta(QStringLiteral("Diagnóstico:"), diagnostico);
    junta(QStringLiteral("Tratamento:"), tratamento);
    return linhas.join(u'\n');
}

QString ProvasDiagnosticas(const QStringList& exames, const QString& resultado)
{
    QStringList linhas;
    for (const QString& e : exames) {
        const QString nome = (e.left(1) + e.mid(1, 99).toLower()).trimmed();
        // The 19 blanks are the length of "Exame Complementar:", so further names line up under
        // the first.
        linhas << (linhas.isEmpty() ? QStringLiteral("Exame Complementar:") : QString(19, u' ')) + nome;
    }
    const QString r = text::plainTextOf(resultado);
    if (!r.trimmed().isEmpty()) linhas << QStringLiteral("Resultado:") + r.trimmed();
    return linhas.join(u'\n');
}

QString AtendimentoTissDoTipo(const QString& tipoGuia, const QString& atual)
{
    if (tipoGuia == QLatin1String("1")) return QStringLiteral("07");
    if (tipoGuia == QLatin1String("3")) return QStringLiteral("05");
    if (tipoGuia == QLatin1String("4")) return QStringLiteral("03");
    return atual;
}

// A kind that is empty or unknown counts as having admission data.
bool TipoComInternacao(const QString& tipoGuia) { return tipoGuia != QLatin1String("3") && tipoGuia != QLatin1String("4") && tipoGuia != QLatin1String("5"); }

}  // namespace solicitainter
