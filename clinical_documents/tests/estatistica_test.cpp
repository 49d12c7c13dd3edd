#include <gtest/gtest.h>
#include <QtCore/QStringList>
#include <vector>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xEstatisticaPelvora.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"

namespace {

using saudebucal::Linha;

TEST(SaudeBucal, CadaLinhaVaiParaAPrimeiraCelulaDasRegras)
{
    // matricula, titular, procedure, situation, insurer, count -> row, column (-1: not counted)
    const struct {
        Linha linha;
        int procedimento, coluna;
    } casos[] = {
        {{"1", "1", "00010016", "AT", 1, 1}, 0, saudebucal::MA},
        {{"1", "9", "00010016", "AT", 1, 1}, 0, saudebucal::DEP},      // a dependant is DEP., not MA
        {{"1", "1", "00010016", "AT", 0, 1}, 0, -1},                   // enrolment of AT needs insurer 1
        {{"1", "1", "00010016", "IN", 0, 1}, 0, saudebucal::MI},
        {{"1", "1", "00010016", "EX", 0, 1}, 0, -1},
        {{"1", "1", "00010016", "PM", 1, 1}, 0, saudebucal::PENS},
        {{"1", "1", "00010016", "AT", 3, 1}, 0, saudebucal::OUTROS},
        {{"1", "1", "00010017", "AT", 0, 2}, 1, saudebucal::MA},       // two lines of the code add 2
        {{"1", "1", "00000030", "EX", 1, 1}, 2, saudebucal::MI},
        {{"1", "1", "00000040", "PC", 1, 1}, 3, saudebucal::PENS},
        {{"1", "1", "00000040", "XX", 1, 1}, 3, -1},                   // a situation outside the codes
        {{"1", "1", "00000099", "AT", 1, 1}, -1, -1},
    };
    for (const auto& c : casos) {
        const saudebucal::Tabela t = saudebucal::conta({c.linha});
        int soma = 0;
        for (const auto& r : t)
            for (int col = 0; col < 5; ++col) soma += r[col];
        const int esperado = c.coluna < 0 ? 0 : c.linha.quantidade;
        EXPECT_EQ(soma, esperado) << c.linha.codigoAmb.toStdString() << ' ' << c.linha.situacao.toStdString();
        if (c.coluna >= 0) {
            EXPECT_EQ(t[c.procedimento][c.coluna], c.linha.quantidade) << c.linha.situacao.toStdString();
            EXPECT_EQ(t[c.procedimento][saudebucal::TOTAL], c.linha.quantidade);
        } else if (c.procedimento >= 0) {
            EXPECT_EQ(t[c.procedimento][saudebucal::TOTAL], 0) << "fora de toda coluna, fora do total";
        }
    }
}

class EstatisticaPelvora : public ImpressosFixture {};

TEST_F(EstatisticaPelvora, TotaisConferemComAContagemSimplesDoPeriodo)
{
    executa("UPDATE PACIENTE SET MATRICULA = '123', NIPTITULAR = '123', SITUACAO = 'AT' WHERE CODIGOPAC = 1");
    const QStringList codigos{"00010016", "00010016", "00000030", "00000040", "99999999"};
    int indice = 90000;
    for (const QString& c : codigos) executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB) VALUES (:P0, 1, :P1)", {++indice, c});
    const QDate dia = valor("SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = 1").toDate();
    const int convenio = valor("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1").toInt();

    TEstatisticaPelvora e;
    const report::Document doc = e.Documento(dia.addDays(-1), dia.addDays(1));
    const int simples = valor("SELECT COUNT(*) FROM CPS2 JOIN CPS1 ON CPS1.CODIGOCPS = CPS2.CODIGOCPS2 "
                              "WHERE CPS1.A_DATAFAT BETWEEN :P0 AND :P1 AND CPS2.CODIGOAMB IN "
                              "('00010016', '00010017', '00000030', '00000040')",
                              {dia.addDays(-1), dia.addDays(1)})
                            .toInt();
    EXPECT_EQ(simples, 4);
    const int coluna = convenio >= 2 ? saudebucal::OUTROS : saudebucal::MA;
    EXPECT_EQ(e.celulas[0][saudebucal::TOTAL], convenio == 1 || convenio >= 2 ? 2 : 0);
    EXPECT_EQ(e.celulas[2][coluna], 1);
    EXPECT_EQ(e.celulas[3][saudebucal::TOTAL], 1);
    if (convenio >= 1) {
        int total = 0;
        for (const auto& r : e.celulas) total += r[saudebucal::TOTAL];
        EXPECT_EQ(total, simples);
    }
    const report::TextCapture cap = report::captureText(doc);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(cap.contains(QStringLiteral("PROGRAMA DE SAÚDE BUCAL")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Nº de Altas por especialidade Odonto")));

    // An empty period prints every cell as "0".
    TEstatisticaPelvora vazio;
    const report::Document doc2 = vazio.Documento(QDate(2001, 1, 1), QDate(2001, 1, 31));
    const QStringList textos = report::captureText(doc2).texts(1);
    EXPECT_EQ(textos.count(QStringLiteral("0")), 24);
}

}  // namespace
