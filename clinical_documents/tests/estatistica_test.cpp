#include <gtest/gtest.h>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <array>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QRadioButton>
#include <vector>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xEstatisticaOdontoEspec.h"
#include "clinical_documents/xEstatisticaPelvora.h"
#include "clinical_documents/xFiltroOdonto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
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


// Dental attendances of a period by speciality and clientele: seven
// patients, one per clientele rule, attended by a dentist in two
// specialities; a physician's attendance and days outside the period are
// left out, and the last day counts whole.
class EstatisticaOdontoEspec : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('ORTODONTIA', '81')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('ENDODONTIA', '82')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ODONTOLOGIA) VALUES (901, 'DENTISTA', 'S')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (902, 'CLINICO')");
        // patient, situation, holder differs
        const struct {
            int codigo;
            const char* situacao;
            bool dependente;
        } pacientes[] = {{901, "AT", false}, {902, "IN", false}, {903, "CV", false}, {904, "AT", true},
                         {905, "PM", false}, {906, "EX", false}, {907, "ZZ", false}};
        for (const auto& p : pacientes)
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, MATRICULA, NIPTITULAR, SITUACAO) VALUES (:P0, 'P', :P1, :P2, :P3)",
                    {p.codigo, QStringLiteral("M%1").arg(p.codigo),
                     p.dependente ? QStringLiteral("T1") : QStringLiteral("M%1").arg(p.codigo), QString::fromLatin1(p.situacao)});
    }
    void atende(int paciente, int convenio, const char* especialidade, const QDateTime& quando, int medico = 901)
    {
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, MEDRESP, ESPECIALIDADE, A_DATAFAT) "
                "VALUES (:P0, :P1, :P2, :P3, :P4, :P5)",
                {++m_cps, paciente, convenio, medico, QString::fromLatin1(especialidade), quando});
    }
    int m_cps = 880000;
};

TEST_F(EstatisticaOdontoEspec, CountsBySpecialityAndClientele)
{
    const QDateTime dia(QDate(2031, 3, 10), QTime(9, 0));
    // ORTODONTIA: MA 1, MI 1, CV 1, DEP 1, PENS 1, EX 1, OUTROS 2 (another insurer; an unknown situation).
    for (int p : {901, 902, 903, 904, 905, 906, 907}) atende(p, 1, "81", dia);
    atende(901, 3, "81", dia);
    // ENDODONTIA: 3, 1, 0, 2, 0, 0, 4 (a civilian of insurer 2 is OUTROS); one at the end of the last day.
    atende(901, 1, "82", dia);
    atende(901, 1, "82", dia);
    atende(901, 1, "82", QDateTime(QDate(2031, 3, 31), QTime(18, 30)));
    atende(902, 1, "82", dia);
    atende(904, 1, "82", dia);
    atende(904, 1, "82", dia);
    atende(907, 1, "82", dia);
    atende(907, 1, "82", dia);
    atende(901, 5, "82", dia);
    atende(903, 2, "82", dia);
    // Left out: a physician, the days around the period.
    atende(901, 1, "81", dia, 902);
    atende(901, 1, "81", QDateTime(QDate(2031, 4, 1), QTime(0, 0)));
    atende(901, 1, "81", QDateTime(QDate(2031, 2, 28), QTime(23, 59)));

    TEstatisticaOdontoEspec e;
    const report::Document doc = e.Documento(QDate(2031, 3, 1), QDate(2031, 3, 31));
    // The lines as the query gives them, read again for the check.
    e.EstatisticaOdonto->open();
    QMap<QString, QList<int>> linhas;
    for (; !e.EstatisticaOdonto->eof(); e.EstatisticaOdonto->next()) {
        QList<int> v;
        for (const char* c : TEstatisticaOdontoEspec::Colunas()) v << e.EstatisticaOdonto->fieldByName(QLatin1String(c))->asInteger();
        v << e.TotalLinha();
        linhas.insert(e.EstatisticaOdonto->fieldByName(QStringLiteral("NOME"))->asString().trimmed(), v);
    }
    e.EstatisticaOdonto->close();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas.value(QStringLiteral("ORTODONTIA")), (QList<int>{1, 1, 1, 1, 1, 1, 2, 8}));
    EXPECT_EQ(linhas.value(QStringLiteral("ENDODONTIA")), (QList<int>{3, 1, 0, 2, 0, 0, 4, 10}));
    EXPECT_EQ(e.totais, (std::array<int, 8>{4, 2, 1, 3, 1, 1, 6, 18}));

    const report::TextCapture cap = report::captureText(doc);
    EXPECT_TRUE(cap.contains(QStringLiteral("Estatística por Especialidade da Odontologia")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Data: de 01/03/2031 até 31/03/2031")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Total Geral:")));
    EXPECT_TRUE(cap.contains(QStringLiteral("EX./An")));
    EXPECT_TRUE(cap.contains(QStringLiteral("18")));

    // A period without attendances: no lines, zero totals.
    TEstatisticaOdontoEspec vazio;
    vazio.Documento(QDate(2001, 1, 1), QDate(2001, 1, 31));
    EXPECT_EQ(vazio.totais, (std::array<int, 8>{}));
}


// The filter: the oral-health programme by default; "Estatística por
// Especialidade" prints the counts by speciality, straight to the printer
// with "&Impressora".
TEST_F(EstatisticaOdontoEspec, TheFilterPrintsTheChosenStatistics)
{
    atende(901, 1, "81", QDateTime(QDate(2031, 3, 10), QTime(9, 0)));
    TFiltroOdonto filtro;
    EXPECT_TRUE(filtro.OpcaoSaudeBucal->isChecked());
    filtro.w_Data1->setDate(QDate(2031, 3, 1));
    filtro.w_Data2->setDate(QDate(2031, 3, 31));
    filtro.Imprime(false);
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_FALSE(impressoes.back().direto);
    EXPECT_TRUE(report::captureText(impressoes.back().doc).contains(QStringLiteral("PROGRAMA DE SAÚDE BUCAL")));

    filtro.OpcaoEspecialidade->setChecked(true);
    filtro.Imprime(true);
    ASSERT_EQ(impressoes.size(), 2u);
    EXPECT_TRUE(impressoes.back().direto);
    const report::TextCapture cap = report::captureText(impressoes.back().doc);
    EXPECT_TRUE(cap.contains(QStringLiteral("Estatística por Especialidade da Odontologia")));
    EXPECT_TRUE(cap.contains(QStringLiteral("ORTODONTIA")));
    ASSERT_TRUE(filtro.estatisticaEspecialidade());
    EXPECT_EQ(filtro.estatisticaEspecialidade()->totais[7], 1);
}

}  // namespace
