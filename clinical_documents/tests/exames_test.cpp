#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

#include "clinical_documents/Exames.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Report.h"

namespace {

// Requests of attendance 1: an X-ray, two lab exams (one of prescription 9,
// one with a justification) and one service missing from the catalogue.
class ExamesTest : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (1, '40301630', 'HEMOGRAMA', 'E', '02')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (2, '40805026', 'RX TORAX', 'R')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (3, '40302040', 'GLICEMIA', 'E')");
        executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, QTDE) VALUES (1, 2, 1)");
        executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, QTDE, PRESCRICAO) VALUES (1, 1, 1, 9)");
        executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, QTDE, JUSTIFICATIVA) VALUES (1, 3, 1, :P0)", {rtfDe("jejum de 8 horas")});
        executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, QTDE) VALUES (1, 99, 1)");
        Exames().NUMCPS = 1;
        Exames().MedRespon = 1;
        Exames().NotaMed = 0;
        Exames().Tipo = QStringLiteral("T");
    }
    static QString texto()
    {
        auto r = Exames().monta();
        return report::captureText(r->layout()).texts().join(QLatin1Char('|'));
    }
};

TEST_F(ExamesTest, RequestsPrintGroupedByKindAndFilteredByKindAndPrescription)
{
    const QString todos = texto();
    EXPECT_TRUE(todos.contains(QStringLiteral("Solicitação de Exames, Procedimentos"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Nome.......: MARIA")));
    EXPECT_TRUE(todos.contains(QStringLiteral("CRM: 5555 / MG")));
    EXPECT_TRUE(todos.contains(QStringLiteral("Tipo: Eletivo")));
    // Lab before X-ray, each under its caption; the lab code carries its group.
    const int lab = todos.indexOf(QStringLiteral("Exame Laboratório"));
    const int rx = todos.indexOf(QStringLiteral("Raio-X"));
    ASSERT_GE(lab, 0);
    EXPECT_GT(rx, lab);
    EXPECT_LT(todos.indexOf(QStringLiteral("0240301630|HEMOGRAMA")), rx);
    EXPECT_GT(todos.indexOf(QStringLiteral("0040805026|RX TORAX")), rx);
    EXPECT_TRUE(todos.contains(QStringLiteral("jejum de 8 horas")));

    Exames().Tipo = QStringLiteral("R");
    const QString raiox = texto();
    EXPECT_TRUE(raiox.contains(QStringLiteral("RX TORAX")));
    EXPECT_FALSE(raiox.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_FALSE(raiox.contains(QStringLiteral("Exame Laboratório")));

    // A kind typed with a quote is a value, not a piece of the statement.
    Exames().Tipo = QStringLiteral("R' OR '1'='1");
    EXPECT_FALSE(texto().contains(QStringLiteral("RX TORAX")));

    Exames().Tipo = QStringLiteral("T");
    Exames().NotaMed = 9;
    const QString nota = texto();
    EXPECT_TRUE(nota.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_FALSE(nota.contains(QStringLiteral("GLICEMIA")));
    EXPECT_FALSE(nota.contains(QStringLiteral("RX TORAX")));
}

TEST_F(ExamesTest, BarcodeOfThePdfDecodesToTheAttendancePaddedToTwelveDigits)
{
    EXPECT_EQ(Exames().codigoBarras(), QStringLiteral("000000000001"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty()) GTEST_SKIP() << "pdftoppm or zbarimg missing";
    const QDir dir(pasta.path());
    QString erro;
    ASSERT_TRUE(Exames().exportaPdf(dir.filePath(QStringLiteral("exames.pdf")), &erro)) << erro.toStdString();
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("exames.pdf")),
                                           dir.filePath(QStringLiteral("exames"))}),
              0);
    QProcess z;
    z.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("exames.png"))});
    ASSERT_TRUE(z.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(z.readAllStandardOutput()).trimmed(), QStringLiteral("000000000001"));
}

}  // namespace
