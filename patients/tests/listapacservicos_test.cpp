/*
 * Checks two printed lists of a patient's services, one of attendances and one of charges with
 * totals, by capturing the laid-out text instead of printing it. Each test inserts two attendances
 * for patient 901 and one for patient 902, sets the patient on the report and then looks for texts
 * and their positions. The rows of 902 are there to prove the filter. Both tests also check that
 * the dataset is closed again after the layout, and that a PDF can still be written from the same
 * object.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/ListaPacServicos.h"
#include "patients/ListaPacServicosFin.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

class ListaPacServicosTest : public DadosFixture {};

TEST_F(ListaPacServicosTest, ListsThePatientsServicesNewestFirst)
{
    executa(QStringLiteral("INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (901, 'AMBULATORIAL')"));
    executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (901, 'DRA. LUCIA')"));
    executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '10101012', "
                           "'CONSULTA EM CONSULTORIO', 11)"));
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, IDENTIDADE) VALUES (901, 'ANA', 'MG1')"));
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (902, 'BIA')"));
    const struct {
        int cps, pac;
        const char* data;
        const char* cid;
    } atendimentos[] = {{901, 901, "2024-01-10", "I10"}, {902, 901, "2024-03-05", "R51"}, {903, 902, "2024-02-01", "N40"}};
    // Each attendance gets one item. P0 appears twice in the second INSERT, so the item's INDICE
    // equals its attendance code, and its time is built from the attendance date plus 09:30.
    for (const auto& a : atendimentos) {
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_CID, "
                               "ESPECIALIDADE) VALUES (:P0, :P1, 2, 901, :P2, :P3, '01')"),
                {a.cps, a.pac, QString::fromLatin1(a.data), QString::fromLatin1(a.cid)});
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, A_MEDICOS, HORA, DHE, VALOR) VALUES "
                               "(:P0, :P0, 901, 901, :P1, 'H', 80)"),
                {a.cps, QString::fromLatin1(a.data) + QStringLiteral(" 09:30:00")});
    }
    criaDados();
    TListaPacServicos lista;
    lista.setPaciente(901);
    const report::TextCapture c = report::captureText(lista.layout());
    EXPECT_EQ(c.pageCount, 1);
    // SAÚDE VIDA, CARDIOLOGIA and the hospital's name are not inserted by this test; they have to
    // be in the fixture's data, the first two behind CONVENIO 2 and ESPECIALIDADE 01.
    for (const char* t : {"Listagem de Serviços por Paciente - Amb  ou Emerg", "SAÚDE VIDA", "DRA. LUCIA", "CARDIOLOGIA",
                          "AMBULATORIAL", "CONSULTA EM CONSULTORIO", "10101012", "09:30", "Hospital Demonstração Ltda"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    // ANA has no birth date or telephone, so the labels stand with nothing after them. The spaces
    // belong to the expected text.
    EXPECT_TRUE(c.contains(QStringLiteral("Paciente: 901 - ANA   Identidade: MG1   Nascimento:    Telefone: ")));
    // Newest first; the other patient's attendance is not there.
    const report::CapturedItem* marco = c.first(QStringLiteral("05/03/2024"));
    const report::CapturedItem* janeiro = c.first(QStringLiteral("10/01/2024"));
    ASSERT_TRUE(marco && janeiro);
    // A smaller y is higher on the page. The comparison holds only because both dates are on the
    // same page, which the page count above ensures.
    EXPECT_LT(marco->y, janeiro->y);
    EXPECT_FALSE(c.contains(QStringLiteral("N40")));
    EXPECT_FALSE(lista.Paciente->active());
    // The export runs after the capture has closed Paciente, so it cannot depend on a dataset left
    // open.
    ASSERT_TRUE(lista.relatorio().exportPdf(pasta.filePath("lista.pdf")));
}

}  // namespace

namespace {

using tav::test::s;

class ListaPacServicosFinTest : public DadosFixture {};

TEST_F(ListaPacServicosFinTest, ListsTheChargedItemsWithStatusInvoiceAndTotals)
{
    executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (901, 'DRA. LUCIA')"));
    executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '10101012', "
                           "'CONSULTA EM CONSULTORIO', 11)"));
    executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (902, '40301630', "
                           "'HEMOGRAMA', 11)"));
    executa(QStringLiteral("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (902, 'DIPIRONA 500MG')"));
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (901, 'ANA')"));
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (902, 'BIA')"));
    // Attendance 901 not invoiced; 902 in invoice batch 77; 903 of another patient.
    const struct {
        int cps, pac, fatura;
        const char* data;
    } atendimentos[] = {{901, 901, 0, "2024-01-10"}, {902, 901, 77, "2024-03-05"}, {903, 902, 0, "2024-02-01"}};
    for (const auto& a : atendimentos)
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, FATURA) "
                               "VALUES (:P0, :P1, 2, 1, :P2, :P3)"),
                {a.cps, a.pac, QString::fromLatin1(a.data), a.fatura});
    // The amounts are chosen to tell the cases apart: 80 is not invoiced, 20 is in batch 77 with 5
    // disallowed, and 999 belongs to the other patient. Status 9 is one the report has no text
    // for.
    const struct {
        int indice, cps, serv;
        const char* situacao;
        double valor, glosa;
    } itens[] = {{901, 901, 901, "0", 80, 0}, {902, 902, 902, "9", 20, 5}, {903, 903, 901, "0", 999, 0}};
    for (const auto& i : itens)
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, A_MEDICOS, DHE, VALOR, GLOSA, "
                               "A_SITUACAO) VALUES (:P0, :P1, :P2, 901, 'H', :P3, :P4, :P5)"),
                {i.indice, i.cps, i.serv, i.valor, i.glosa, QString::fromLatin1(i.situacao)});
    // The third charge, 15 for a material or drug, comes from another table than the services but
    // must enter the same list and totals.
    executa(QStringLiteral("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, TOTAL, GLOSA) "
                           "VALUES (901, 902, 902, 3, 15, 0)"));
    executa(QStringLiteral("UPDATE CPS1 SET A_SITUACAO = '2' WHERE CODIGOCPS = 902"));
    criaDados();

    TListaPacServicosFin lista;
    lista.setPaciente(901);
    // The period takes in all three attendances, including the one of 2024-02-01 for patient 902.
    // Only the patient filter can therefore keep 999,00 out.
    lista.setPeriodo(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
    const report::TextCapture c = report::captureText(lista.layout());
    EXPECT_EQ(c.pageCount, 1);
    // The totals follow from the items: 80 + 20 + 15 = 115 charged, of which 20 + 15 = 35 were
    // sent with batch 77, leaving 80 not sent. The disallowed 5 is shown on its own and is not
    // taken off the 35.
    for (const char* t : {"Faturamento por Paciente", "01/01/2024", "31/03/2024", "CONSULTA EM CONSULTORIO", "HEMOGRAMA",
                          "DIPIRONA 500MG", "DRA. LUCIA", "SAÚDE VIDA", "Normal", "a faturar", "Não Faturado", "77",
                          "80,00", "20,00", "15,00", "Valor Total Faturado R$", "115,00", "Valor Não Enviado R$",
                          "Valor Total Glosado R$", "5,00", "Total Enviado R$", "35,00"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    // The other patient's item is not there; an unknown status prints blank.
    EXPECT_FALSE(c.contains(QStringLiteral("999,00")));
    // The mapping can be called without a report object; an unknown code gives an empty string,
    // not an error.
    EXPECT_EQ(s(TListaPacServicosFin::status(QStringLiteral("9"))), "");
    EXPECT_EQ(s(TListaPacServicosFin::status(QStringLiteral("6"))), "perda");
    // Newest attendance first.
    const report::CapturedItem* novo = c.first(QStringLiteral("05/03/2024"));
    const report::CapturedItem* velho = c.first(QStringLiteral("10/01/2024"));
    ASSERT_TRUE(novo && velho);
    EXPECT_LT(novo->y, velho->y);
    EXPECT_FALSE(lista.pacfin->active());
    // A second printing adds up from zero again.
    const report::TextCapture c2 = report::captureText(lista.layout());
    // The same object is laid out twice. Totals carried over from the first pass would print 2 x
    // 115 = 230,00.
    EXPECT_TRUE(c2.contains(QStringLiteral("115,00")));
    EXPECT_FALSE(c2.contains(QStringLiteral("230,00")));
    lista.imprime(false, nullptr, pasta.filePath("fin.pdf"));
    // QFile::size() is 0 for a file that does not exist, so this catches a missing PDF as well as
    // an empty one.
    EXPECT_GT(QFile(pasta.filePath("fin.pdf")).size(), 0);
    EXPECT_FALSE(lista.pacfin->active());
}

}  // namespace
