#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/ListaPacServicos.h"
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
    for (const char* t : {"Listagem de Serviços por Paciente - Amb  ou Emerg", "SAÚDE VIDA", "DRA. LUCIA", "CARDIOLOGIA",
                          "AMBULATORIAL", "CONSULTA EM CONSULTORIO", "10101012", "09:30", "Hospital Demonstração Ltda"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(c.contains(QStringLiteral("Paciente: 901 - ANA   Identidade: MG1   Nascimento:    Telefone: ")));
    // Newest first; the other patient's attendance is not there.
    const report::CapturedItem* marco = c.first(QStringLiteral("05/03/2024"));
    const report::CapturedItem* janeiro = c.first(QStringLiteral("10/01/2024"));
    ASSERT_TRUE(marco && janeiro);
    EXPECT_LT(marco->y, janeiro->y);
    EXPECT_FALSE(c.contains(QStringLiteral("N40")));
    EXPECT_FALSE(lista.Paciente->active());
    ASSERT_TRUE(lista.relatorio().exportPdf(pasta.filePath("lista.pdf")));
}

}  // namespace
