/*
 * Turns a Registro into lines of text with fixed labels, without keeping state between calls. The
 * linhas function sets the order: heading, clinical fields with the optional eye exam among them,
 * exam requests, then one block per surgery note. Texts are not split, so an entry of the list
 * holds line breaks when its source text does.
 */
#include "attendance/ProntuarioTexto.h"

namespace prontuariotexto {

namespace {

// Cut or padded with blanks to n characters.
QString prontuarioTextoLargura(const QString& s, int n)
{
    // The cut keeps a long value from pushing the next column: at width 10, "-1.25" gets five
    // blanks and a value of 12 characters loses two.
    return s.left(n).leftJustified(n, QLatin1Char(' '));
}

QStringList prontuarioTextoOftalmo(const QMap<QString, QString>& o)
{
    // A column missing from the map reads as empty text. In the padded fields it becomes blanks,
    // so the OE part of the two acuity lines stays in one column.
    const auto v = [&o](const char* nome) { return o.value(QLatin1String(nome)); };
    const auto w20 = [&v](const char* nome) { return prontuarioTextoLargura(v(nome), 20); };
    const auto w10 = [&v](const char* nome) { return prontuarioTextoLargura(v(nome), 10); };
    const QString dois = QStringLiteral("  ");
    return {QStringLiteral("Exame Oftalmologico:"),
            QStringLiteral("Acuidade visual s/c - (OD) : 20/") + w20("ACUIDADEOD") + dois + QStringLiteral("(OE): 20/") + w20("ACUIDADEOE"),
            QStringLiteral("Acuidade visual c/c - (OD) : 20/") + w20("ACUIDADEOD1") + dois + QStringLiteral("(OE): 20/") + w20("ACUIDADEOE1"),
            QStringLiteral("Tonometria         -  (OD) :") + w20("TONOMETRIAOD") + dois + QStringLiteral("(OE): ") + w20("TONOMETRIAOE"),
            QStringLiteral("Refração:"),
            QStringLiteral("OD: Esfera: ") + w10("REFRACAOOD") + QStringLiteral(" Cilindro: ") + w10("REFRACAOCILOD") +
                QStringLiteral(" Eixo: ") + w10("REFRACAOEIXOOD"),
            QStringLiteral("OE: Esfera: ") + w10("REFRACAOOE") + QStringLiteral(" Cilindro: ") + w10("REFRACAOCILOE") +
                QStringLiteral(" Eixo: ") + w10("REFRACAOEIXOOE"),
            QStringLiteral("Add.......: ") + w10("ADICIONAL"),
            QStringLiteral("Ceratoscopia:OD-") + v("CERA1") + dois + v("CERA2") + QStringLiteral("  OE-") + v("CERA5") + dois + v("CERA6"),
            QStringLiteral("Paquimetria.:OD-") + v("CERA3") + dois + v("CERA4") + QStringLiteral("  OE-") + v("CERA7") + dois + v("CERA8"),
            QStringLiteral("Microscopia: ") + v("MICROSCOPIA"),
            QStringLiteral("Fundoscopia: ") + v("FUNDOSCOPIA"),
            QStringLiteral("Biomicroscopia: ") + v("BIOMICROSCOPIA")};
}

}  // namespace

QString exame(const QString& procedimento)
{
    if (procedimento.isEmpty()) return {};
    // "HEMOGRAMA COMPLETO" becomes "Hemograma completo".
    return procedimento.left(1) + procedimento.mid(1, 99).toLower().trimmed();
}

QStringList linhas(const Registro& r)
{
    const Atendimento& a = r.atendimento;
    // The labels take 19 characters with their colon, so this indent puts continuation lines under
    // the first value.
    const QString recuo(19, QLatin1Char(' '));
    QStringList t;
    t << QStringLiteral("Data:") + a.data + QStringLiteral(" CID: ") + a.cid + QStringLiteral(" Atendimento nº ") + a.codigo;
    t << QString(45, QLatin1Char('-'));
    t << QStringLiteral("Médico............:") + a.medico;
    t << QStringLiteral("Queixas...........:") + a.queixas;
    // An empty physical exam drops its line, while the other clinical labels are written even
    // without a value.
    if (!a.exameFisico.isEmpty()) t << QStringLiteral("Exame Físico......:") + a.exameFisico;
    if (r.oftalmo) {
        t << prontuarioTextoOftalmo(*r.oftalmo);
        t << QStringLiteral(" ");
    }
    t << QStringLiteral("Antecedente.......:") + a.antecedente;
    // The first exam shares the label's line and the loop adds the rest from index 1. Without
    // exams the label stands alone and the loop does not run.
    t << QStringLiteral("Exame Compl.......:") + (r.exames.isEmpty() ? QString() : exame(r.exames.first()));
    for (qsizetype i = 1; i < r.exames.size(); ++i) t << recuo + exame(r.exames[i]);
    // The result has its line below the exams even when it is empty, which then leaves just the
    // indent.
    t << recuo + a.resultado;
    t << QStringLiteral("Diagnóstico.......:") + a.diagnostico;
    t << QStringLiteral("Tratamento........:") + a.tratamento;
    // Notes are written in the order received; nothing sorts them here, so the caller must supply
    // them newest first.
    for (const NotaCirurgica& n : r.notas) {
        t << QStringLiteral("BOLETIM CIRURGICO  Data: ") + n.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" CPS: ") + n.cps;
        t << QString(48, QLatin1Char('='));
        t << QStringLiteral("Cirurgica/Procedimento: ") + n.procedimento;
        t << QStringLiteral("Cirurgião.............: ") + n.cirurgiao;
        t << QStringLiteral("Relatório Médico......:") + n.resumoMedico;
        t << QString(48, QLatin1Char('#'));
        // The anaesthetic report brings its own closing rule, so a note without one ends at the
        // "#" line.
        if (!n.resumoAnest.isEmpty()) {
            t << QStringLiteral("RELATÓRIO ANESTÉSICO..:") + n.resumoAnest;
            t << QString(48, QLatin1Char('='));
        }
        t << QString();
    }
    return t;
}

}  // namespace prontuariotexto
