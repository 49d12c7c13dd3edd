/*
 * Cuts fixed-column text into AIH column values in two stages. First linhas turns the file's bytes
 * into lines, then le picks each field of one line by position and collects name and text pairs.
 * Neither keeps state or reports an error, so a malformed line shows only in the values it yields.
 */
#include "sus/ArquivoAutorizador.h"

#include <QtCore/QStringDecoder>

namespace autorizador {

QStringList linhas(const QByteArray& bytes)
{
    // Latin-1 gives exactly one character per byte, so the positions le counts are also byte
    // positions in the file.
    QStringDecoder latin(QStringDecoder::Latin1);
    QStringList out = QString(latin(bytes)).split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // One trailing empty text goes, no more: an empty line between two others stays in the list,
    // and empty input gives an empty list.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

Linha le(const QString& linha)
{
    // Position 88 with size 8 becomes mid(87, 8), characters 88 to 95.
    const auto pedaco = [&linha](int de, int tamanho) { return linha.mid(de - 1, tamanho); };
    Linha l;
    l.paciente = pedaco(339, 15).trimmed();
    l.numeroAih = pedaco(415, 13).trimmed();
    const auto texto = [&](const char* nome, int de, int tamanho) { l.campos.append({nome, pedaco(de, tamanho).trimmed()}); };
    const auto data = [&](const char* nome, int de) { l.campos.append({nome, pedaco(de, 8).trimmed(), true}); };
    texto("AIH_PAC_CNS", 1, 15);
    texto("AIH_PAC_NOME", 27, 60);
    l.campos.append({"AIH_PAC_SEXO", pedaco(87, 1) == QLatin1String("1") ? QStringLiteral("M") : QStringLiteral("F")});
    data("AIH_PAC_DT_NASC", 88);
    texto("AIH_PAC_NOME_MAE", 96, 60);
    texto("AIH_PAC_LOGR", 156, 40);
    // The column holds seven characters, the complement fifteen.
    if (!pedaco(196, 11).trimmed().isEmpty()) l.campos.append({"AIH_PAC_NUMERO", pedaco(196, 11).trimmed().left(7)});
    l.campos.append({"AIH_PAC_COMPL", pedaco(207, 25).trimmed().left(15)});
    texto("AIH_PAC_BAIRRO", 232, 30);
    // Taken untrimmed, so a blank CEP arrives as eight spaces, not as an empty text.
    l.campos.append({"AIH_PAC_CEP", pedaco(262, 8)});
    texto("AIH_NOME_RESP", 277, 60);
    texto("AIH_PAC_RACA_COR", 337, 2);
    data("AIH_DT_INT", 354);
    texto("AIH_CID_PRI", 362, 4);
    texto("AIH_PROC_SOLIC", 366, 10);
    texto("AIH_PROC_REA", 376, 10);
    texto("AIH_DOC_MED_SOLIC", 400, 11);
    texto("AIH_CAR_INT", 411, 2);
    texto("AIH_CLINICA", 413, 2);
    texto("AIH_ORG_EMISSOR", 428, 10);
    data("AIH_DT_EMISS", 438);
    texto("AIH_DOC_MED_AUTORIZADOR", 446, 11);
    return l;
}

}  // namespace autorizador
