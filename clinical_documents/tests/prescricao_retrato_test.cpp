// The ward's printed prescriptions in portrait: the hour columns and the
// prescribing physician's initials.
#include <gtest/gtest.h>

#include <memory>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xRelPrescricaoRetratoVarias.h"
#include "platform/report/Document.h"

namespace {

// Twelve labels two hours apart cover one day. From 23 the next one wraps to 01, so an odd start
// stays on odd hours throughout, and the hours after midnight keep their leading zero.
TEST(PrescricaoRetrato, HorasDasColunas)
{
    using prescricaoretrato::horaInicial;
    using prescricaoretrato::rotulosHoras;
    EXPECT_EQ(rotulosHoras(10), (QStringList{"10", "12", "14", "16", "18", "20", "22", "00", "02", "04", "06", "08"}));
    EXPECT_EQ(rotulosHoras(23), (QStringList{"23", "01", "03", "05", "07", "09", "11", "13", "15", "17", "19", "21"}));
    // The prescription's own hour, else the company's, else the workstation's, else 10.
    const struct {
        const char *prescricao, *empresa, *configuracao;
        int hora;
    } casos[] = {{"7", "8", "9", 7}, {"", "8", "9", 8}, {" ", "", "09:30", 9}, {"", "", "", 10}, {"x", "25", "", 10}, {"00", "", "", 0}};
    // A blank or unusable value falls through to the next source: " " counts as blank, "x" is no
    // number and "25" is no hour, while "09:30" yields 9. "00" is a real midnight and must not be
    // mistaken for a missing value.
    for (const auto& c : casos)
        EXPECT_EQ(horaInicial(QString::fromUtf8(c.prescricao), QString::fromUtf8(c.empresa), QString::fromUtf8(c.configuracao)), c.hora)
            << c.prescricao << "|" << c.empresa << "|" << c.configuracao;
}

class PrescricaoRetratoImpressa : public ImpressosFixture {
protected:
    // Each comparison adds 0 or 1, so pictures on every page are counted.
    static int imagens(const report::Document& doc)
    {
        int n = 0;
        for (const auto& p : doc.pages)
            for (const report::Element& e : p.elements) n += e.kind == report::ElementKind::Image;
        return n;
    }
};

TEST_F(PrescricaoRetratoImpressa, RubricaDoMedicoSoQuandoExiste)
{
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, A_MEDICOS) VALUES (701, 1, '2026-03-11 09:00', 'S', 1)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, DESCRICAO) VALUES (701, 1, 'DIPIRONA')");
    // One form renders both times, so the second Documento call has to look the initials up again
    // and update AssinaturaHabilitada.
    TRelPrescricaoRetratoVarias form;
    // The company logo is the only picture without the initials.
    const int semRubrica = imagens(form.Documento(1));
    EXPECT_FALSE(form.AssinaturaHabilitada);
    assinatura(1, QStringLiteral("RUBRICA"));
    const report::Document doc = form.Documento(1);
    EXPECT_TRUE(form.AssinaturaHabilitada);
    EXPECT_EQ(imagens(doc), semRubrica + 1);
}

}  // namespace
