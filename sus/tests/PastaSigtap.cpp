/*
 * Builds fixed-width records in memory and writes them out as one text file per table. No
 * separator stands between fields, so a reader finds them by column alone and each piece must keep
 * its exact width. escrevePastaSigtap composes the records and hands each table's list to
 * escreveArquivoSigtap, which encodes and joins them. The tables refer to each other only by code:
 * group 03, subgroup 0301, form 030101, procedure 0301010072.
 */
#include "sus/tests/PastaSigtap.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <stdexcept>

#include "platform/os/Cp1252.h"

// The final true cuts a longer text; without it the excess would push every later field to the
// right.
QString sigtapFixo(const QString& t, int tam) { return t.leftJustified(tam, QLatin1Char(' '), true); }

// One line of tb_procedimento.txt: the fields in the order of the file.
QString sigtapProcedimento(const char* codigo, const QString& nome, const char* sexo, const char* idadeMin, const char* idadeMax,
                     const char* sh, const char* sa, const char* sp, const char* competencia)
{
    // Widths add up to 336: code 0-9, name 10-259, ages from 274, SH 282, SA 294, SP 306,
    // competence 330-335. Only the name is padded here, so the other arguments must arrive at full
    // width.
    return QLatin1String(codigo) + sigtapFixo(nome, 250) + QLatin1String("2") + QLatin1String(sexo) + QLatin1String("0001") +
           QLatin1String("0003") + QLatin1String("0000") + QLatin1String(idadeMin) + QLatin1String(idadeMax) + QLatin1String(sh) +
           QLatin1String(sa) + QLatin1String(sp) + QLatin1String("06") + QLatin1String("000000") + QLatin1String("0000") +
           QLatin1String(competencia);
}

// 230 characters with accents: the cuts fall inside it.
QString sigtapNomeLongo()
{
    // 13 characters, then 22 blocks of ten give 233, cut back to 230.
    QString n = QStringLiteral("CIRURGIA ÇÃO ");
    while (n.size() < 230) n += QStringLiteral("ABCDEFGHIJ");
    return n.left(230);
}

void escreveArquivoSigtap(const QString& pasta, const QString& nome, const QStringList& linhas)
{
    // The folder must already exist, since opening a file does not create directories.
    QFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("fixture file not written");
    QByteArray b;
    for (int i = 0; i < linhas.size(); ++i) {
        // One byte per character keeps columns equal to byte offsets; in UTF-8 each accented
        // letter would shift the rest.
        b += os::encodeCp1252(linhas.at(i));   // the workstation's code page, as the published files
        // The last record without a break: it is read all the same.
        if (i + 1 < linhas.size()) b += "\r\n";
    }
    f.write(b);
}

void escrevePastaSigtap(const QString& pasta, const QString& comp, const QString& nomeGrupo3, const QString& quartoSA)
{
    const auto escreve = [&pasta](const QString& nome, const QStringList& linhas) { escreveArquivoSigtap(pasta, nome, linhas); };
    // The fourth record has a blank sex and a minimum age above its maximum. Its SA field starts
    // at 294, and quartoSA must be 12 characters or SP and the competence move.
    escreve(QStringLiteral("tb_procedimento.txt"),
            {sigtapProcedimento("0301010072", QStringLiteral("CONSULTA MÉDICA EM ATENÇÃO ESPECIALIZADA"), "I", "0006", "9999", "000000010000",
                          "000000000000", "000000002000"),
             sigtapProcedimento("0202010015", QStringLiteral("dosagem de acido urico"), "F", "0005", "0120", "000000000500", "000000001000",
                          "000000000300"),
             sigtapProcedimento("0401010015", sigtapNomeLongo(), "N", "0000", "1200", "000000000000", "000000000000", "000000000000"),
             sigtapProcedimento("0802010016", QStringLiteral("DIARIA DE ACOMPANHANTE"), " ", "0216", "0018", "000000000000", "000000000000",
                          "000000000000")
                 .replace(294, 12, quartoSA)});
    const QString c = comp;
    // The empty last entry makes this file end in CR LF, unlike the others.
    escreve(QStringLiteral("tb_grupo.txt"), {QStringLiteral("02") + sigtapFixo(QStringLiteral("DIAGNOSTICO"), 100) + c,
                                             QStringLiteral("03") + sigtapFixo(nomeGrupo3, 100) + c, QString()});
    escreve(QStringLiteral("tb_sub_grupo.txt"), {QStringLiteral("0301") + sigtapFixo(QStringLiteral("CONSULTAS"), 100) + c});
    escreve(QStringLiteral("tb_forma_organizacao.txt"), {QStringLiteral("030101") + sigtapFixo(QStringLiteral("CONSULTA MEDICA"), 100) + c});
    // These records carry no competence, and 2231F9 shows that a code may hold a letter.
    escreve(QStringLiteral("tb_ocupacao.txt"),
            {QStringLiteral("225125") + sigtapFixo(QStringLiteral("MEDICO CLINICO"), 156), QStringLiteral("2231F9") + sigtapFixo(QStringLiteral("MEDICO RESIDENTE"), 156)});
    // The third record names a procedure absent from tb_procedimento.txt.
    escreve(QStringLiteral("rl_procedimento_ocupacao.txt"),
            {QStringLiteral("0301010072225125") + c, QStringLiteral("03010100722231F9") + c, QStringLiteral("0309999999225125") + c});
    // I10 is padded to four characters so the digit after it keeps its column.
    escreve(QStringLiteral("rl_procedimento_cid.txt"),
            {QStringLiteral("0301010072I10 1") + c, QStringLiteral("0301010072R51 0") + c, QStringLiteral("0309999999I10 1") + c});
    escreve(QStringLiteral("tb_servico.txt"), {QStringLiteral("125") + sigtapFixo(QStringLiteral("SERVICO DE ONCOLOGIA"), 120) + c});
    // Three blanks stand in for the service code, leaving 002 in its column.
    escreve(QStringLiteral("tb_servico_classificacao.txt"),
            {QStringLiteral("125001") + sigtapFixo(QStringLiteral("RADIOTERAPIA"), 150) + c, QStringLiteral("   002") + sigtapFixo(QStringLiteral("SEM SERVICO"), 150) + c});
    escreve(QStringLiteral("rl_procedimento_servico.txt"), {QStringLiteral("0301010072125001") + c});
    escreve(QStringLiteral("rl_procedimento_registro.txt"), {QStringLiteral("030101007201") + c, QStringLiteral("030101007202") + c});
    escreve(QStringLiteral("rl_procedimento_detalhe.txt"), {QStringLiteral("0301010072012") + c});
    escreve(QStringLiteral("tb_detalhe.txt"), {QStringLiteral("012") + sigtapFixo(QStringLiteral("EXIGE CNS"), 100) + c});
}

