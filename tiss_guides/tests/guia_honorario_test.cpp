// The individual fee guide of an attendance: the fee items of the chosen
// professional, its boxes and lines, and a kept form printing twice.
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tiss_guides/GuiaHonorario.h"
#include "tiss_guides/tests/GuiasFixture.h"

using tav::test::s;

namespace {

// Prints the individual fee guide for one professional of attendance 1 and checks its boxes, its
// lines and its total. SetUp enters items of two professionals with different charge marks, so
// each test can tell which ones the guide picks. A print goes in two steps: Prepara selects the
// items of the professional given as text and reports whether there is anything to print, then
// Documento builds the guide. The attendance is also held in a shared dataset, so a test that
// changes CPS1 by SQL must close and reopen it before printing.
class GuiaHonorario : public GuiasFixture {
protected:
    void SetUp() override
    {
        GuiasFixture::SetUp();
        medico(2, QStringLiteral("DR. SEGUNDO"));
        // Quantity 3 for a total of 100, so that the unit value has to be rounded: 100 / 3 prints
        // as 33,33.
        const int h = item(sHon, 100, {}, {}, 1, 1, 3);
        // Every field set here shows on the line: SENHA in brackets after the name, VIA as the
        // route and DHE as the 30% factor.
        executa("UPDATE CPS2 SET COBRAR = 'H', DHE = 'S', SENHA = 'S123', VIA = '1' WHERE INDICE = :P0", {h});
        // Marked N, not charged on the account, yet it belongs on this guide: the exam is expected
        // as a line of professional 1.
        const int n = item(sExame, 50);
        executa("UPDATE CPS2 SET COBRAR = 'N' WHERE INDICE = :P0", {n});
        // The same service by professional 2, at 70, which must stay out of professional 1's
        // guide.
        const int outro = item(sHon, 70, {}, {}, 1, 2);
        executa("UPDATE CPS2 SET COBRAR = 'H' WHERE INDICE = :P0", {outro});
        item(sTaxa, 20);   // charged on the account: not a fee item
        // Makes attendance 1 the current one in the shared data, once its items are entered.
        Dados()->FixaCPS(QStringLiteral("1"));
    }
    // The line whose description is `nome`: its texts left to right.
    static std::string linha(const report::TextCapture& c, const QString& nome)
    {
        // When the description was not printed, a marker naming it is returned, so the comparison
        // fails with a readable text instead of using a null pointer.
        const report::CapturedItem* d = c.first(nome);
        if (!d) return "<sem " + s(nome) + ">";
        std::vector<report::CapturedItem> r;
        // A line is whatever stands on the same page within 0.5 of the description's height.
        for (const report::CapturedItem& i : c.items)
            if (i.page == d->page && std::abs(i.y - d->y) < 0.5) r.push_back(i);
        // Sorting by position makes the result independent of the order in which the texts were
        // drawn. A cell with no text adds no field, so lines may differ in length.
        std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        QStringList t;
        for (const auto& i : r) t << i.text;
        return s(t.join(QLatin1Char('|')));
    }
    report::TextCapture imprime(TFicha_TISS_HonoIndividual& g, const QString& medico)
    {
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function returning void.
        // After a refusal the document is still built, and the test is marked as failed.
        EXPECT_TRUE(g.Prepara(1, medico));
        return report::captureText(g.Documento());
    }
};

TEST_F(GuiaHonorario, FeeItemsOfTheChosenProfessional)
{
    executa("UPDATE CPS1 SET AUTORIZA = 'AUT-77' WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET CODCRED = 'CRED-9' WHERE CONVENIO = 10");
    // The dataset still holds the row as read before the UPDATE; reopening it brings AUT-77 to box
    // 3.
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    TFicha_TISS_HonoIndividual g;
    // These three values fill boxes 10 to 12, while box 13 takes the insurer's CODCRED.
    g.Contratado(QStringLiteral("11222333000181"), QStringLiteral("HOSPITAL CONTRATADO"), QStringLiteral("1234567"));
    const report::TextCapture c = imprime(g, QStringLiteral("1"));
    EXPECT_TRUE(c.contains(QStringLiteral("GUIA DE HONORÁRIO INDIVIDUAL")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("2- Nº"))), "4711");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("3-Nº Guia de Solicitação / Senha"))), "AUT-77");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("Nome do Convênio"))), "PLANO SAUDE");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("10 -Código na Operadora / CNPJ / CPF"))), "11222333000181");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("11 -Nome do Contratado"))), "HOSPITAL CONTRATADO");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("12 - Código CNES"))), "1234567");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("13 - Código na Operadora / CNPJ / CPF"))), "CRED-9");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("18 -Nome do Profissional Executante"))), "DR. TESTE");
    // The two blanks inside this label and the one at its end are part of the printed text and
    // must stay.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("20 - Numero no  Conselho "))), "1001");
    // Date, start, table, code, name (password), quantity, route, factor, unit value (a third), value.
    EXPECT_EQ(linha(c, QStringLiteral("TRATAMENTO CLINICO (S123)")), "10/03/2026|09:00|22|31.30.900-0|TRATAMENTO CLINICO (S123)|3|1|30%|33,33|100,00");
    // Eight fields instead of ten: this item has neither a route nor a factor.
    EXPECT_EQ(linha(c, QStringLiteral("HEMOGRAMA COMPLETO")), "10/03/2026|09:00|22|40.30.436-1|HEMOGRAMA COMPLETO|1|50,00|50,00");
    EXPECT_FALSE(c.contains(QStringLiteral("TAXA DE SALA")));
    // 100 of the fee and 50 of the exam; the 20 of the rate and the 70 of the other professional
    // are not in it.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("35-Total Geral de Honorários"))), "150,00");
    EXPECT_FALSE(c.contains(QStringLiteral("70,00")));
}

TEST_F(GuiaHonorario, KeptFormPrintsTheSecondProfessionalAndRefusesAWrongAnswer)
{
    TFicha_TISS_HonoIndividual g;
    // Printed only to leave the first professional's items in the form; its text is not needed.
    imprime(g, QStringLiteral("1"));
    const report::TextCapture c = imprime(g, QStringLiteral("2"));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("18 -Nome do Profissional Executante"))), "DR. SEGUNDO");
    EXPECT_FALSE(c.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("35-Total Geral de Honorários"))), "70,00");
    // An answer with a letter in it selects nothing, not the last print's items.
    EXPECT_FALSE(g.Prepara(1, QStringLiteral("2a")));
    // A well-formed number is refused as well when that professional has no items in the
    // attendance.
    EXPECT_FALSE(g.Prepara(1, QStringLiteral("3")));
}

TEST_F(GuiaHonorario, EmergencyAndAssistantCodes)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, TABELA, ATIVO) VALUES (951, '17120041', 'H', 'AUXILIAR', 1, 'S')");
    const int aux = item(951, 40);
    // The item now has two codes, the service's 17120041 and its own 31009000; the settings decide
    // which one is printed.
    executa("UPDATE CPS2 SET COBRAR = 'H', CODIGOAMB1 = '31009000' WHERE INDICE = :P0", {aux});
    const int cons = item(sConsulta, 80);
    executa("UPDATE CPS2 SET COBRAR = 'H' WHERE INDICE = :P0", {cons});
    executa("UPDATE CONVENIO SET CODEMERG = '10101039' WHERE CONVENIO = 10");
    TFicha_TISS_HonoIndividual g;
    report::TextCapture c = imprime(g, QStringLiteral("1"));
    // Parameter not set and no emergency: both lines keep the code of their service.
    EXPECT_NE(linha(c, QStringLiteral("AUXILIAR")).find("|17.12.004-1|"), std::string::npos);
    EXPECT_NE(linha(c, QStringLiteral("CONSULTA EM CONSULTORIO")).find("|10.10.101-2|"), std::string::npos);
    // Parameter and emergency are switched on together. The assistant's line then shows the item's
    // CODIGOAMB1, 31.00.900-0, and the consultation the insurer's CODEMERG, 10.10.103-9.
    parametro(QStringLiteral("LancaAux&PortAMBEMG"), QStringLiteral("S"));
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    // Without reopening, the shared dataset would keep the old CODIGOPLA and the print would not
    // see an emergency.
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    c = imprime(g, QStringLiteral("1"));
    EXPECT_NE(linha(c, QStringLiteral("AUXILIAR")).find("|31.00.900-0|"), std::string::npos);
    EXPECT_NE(linha(c, QStringLiteral("CONSULTA EM CONSULTORIO")).find("|10.10.103-9|"), std::string::npos);
}

}  // namespace
