// The admission's papers: the discharge summary and the insurer's guide of an
// admission or stay-extension request, read through their text capture.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "core/Formatacao.h"
#include "inpatient/RelAlta.h"
#include "inpatient/RelProrrogacao.h"
#include "clinical_documents/ReceitaComum.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Adds to the base attendance 1 what the two papers need, with helpers that insert a discharge
// report or a request and return its key, which the tests pass on to Documento. The papers are
// checked as captured text, without going through a PDF.
class ImpressoesInternacao : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // The discharge stores only the code 41; the summary must join it to this description as
        // "41 - Transferido para outro estabelecimento".
        executa("INSERT INTO TISS114 (CODIGO, DESCRICAO) VALUES ('41', 'Transferido para outro estabelecimento')");
        executa("UPDATE CPS1 SET A_CID = 'J18', CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    }
    // A discharge report of attendance 1 by physician 1; its key.
    int alta(const char* motivo, const QString& historico = QStringLiteral("Chegou com febre"))
    {
        // Only the reason and the history vary. The fixed date, 14/03/2026 15:30, is the one the
        // date line prints later, so it is kept different from the day the stay is closed.
        executa("INSERT INTO ALTA (CODIGOCPS, MOTIVO, TIPOALTATISS, DATA, HISTORICO, EVOLUCAO, PLANO, A_MEDICO) "
                "VALUES (1, :P0, '41', '2026-03-14 15:30', :P1, 'Melhora progressiva', 'Repouso', 1)",
                {QString::fromLatin1(motivo), historico});
        // The INSERT gives no CODIGO, so the key is read back as the highest one; this holds while
        // keys grow and nothing else inserts in between.
        return valor("SELECT MAX(CODIGO) FROM ALTA").toInt();
    }
    // Each call builds a new TRelAlta, so a signature or a hidden patient's line never carries
    // over to the next printing.
    report::TextCapture imprimeAlta(int codigo, bool assinado = false, bool linhaPaciente = true)
    {
        TRelAlta rel;
        if (assinado) {
            // This only fetches the signature of physician 1. A test that wants it has to register
            // it first with the fixture's own assinatura, under the same text.
            rel.Assinatura = receita::assinatura(1, QStringLiteral("RUBRICA"));
            rel.AssinaturaHabilitada = true;
        }
        // QRLabel17 is the switch of the patient's signature line: false leaves the line out.
        rel.QRLabel17 = linhaPaciente;
        return report::captureText(rel.Documento(codigo));
    }
    // A request of attendance 1 by physician 1; its key.
    int pedido(const char* tipo, const char* tipoint)
    {
        // TIPO chooses between extension (1) and admission (0), and TIPOINT is the kind of
        // admission. The history goes in as rich text, the other texts as plain.
        executa("INSERT INTO PRORROGACAO (CODIGOCPS, A_MEDICOS, DATA, TIPO, DIARIAS, TIPOINT, DIAGNOSTICO, HISTORICO, RESULTADOS, "
                "DESCPROCEDIMENTO) VALUES (1, 1, '2026-03-12 10:00', :P0, 5, :P1, 'Pneumonia grave', :P2, 'PCR elevada', "
                "'Antibioticoterapia venosa')",
                {QString::fromLatin1(tipo), QString::fromLatin1(tipoint), rtfDe(QStringLiteral("Dispneia persistente"))});
        // Requests are keyed by NUMERO, which the guide also prints; it is read back in the same
        // way as the discharge's key.
        return valor("SELECT MAX(NUMERO) FROM PRORROGACAO").toInt();
    }
};

TEST_F(ImpressoesInternacao, DischargeSummaryTitledByReasonWithItsTextsAndPhysician)
{
    struct Caso {
        const char* motivo;
        const char* titulo;
        const char* tipo;
    };
    // An unknown reason, 9, falls back to the plain discharge title. It has no type text to look
    // for, hence the nullptr that skips that check.
    const Caso casos[] = {{"1", "RELATÓRIO DE ALTA", "1 - Alta"},
                          {"2", "RELATÓRIO DE ÓBITO", "2 - Óbito"},
                          {"3", "RELATÓRIO DE TRANSFERÊNCIA", "3 - Transferência"},
                          {"9", "RELATÓRIO DE ALTA", nullptr}};
    for (const Caso& c : casos) {
        // Each round adds another report to the same attendance, so the summary must be picked by
        // the key given and not by the attendance.
        const int codigo = alta(c.motivo, rtfDe(QStringLiteral("Chegou com febre")));
        const report::TextCapture t = imprimeAlta(codigo);
        // Stops the test here, since every later check on the text would fail for the same cause
        // if nothing was printed.
        ASSERT_EQ(t.pageCount, 1) << c.motivo;
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.titulo))) << c.motivo << s(t.toString());
        if (c.tipo) {
            EXPECT_TRUE(t.contains(QString::fromUtf8(c.tipo))) << c.motivo;
        }
        EXPECT_TRUE(t.contains(QString::number(codigo)));
        // The rich text prints as its text.
        for (const char* texto : {"Relatório de alta nº", "MARIA", "14/03/2026 15:30", "J18", "História da Admissão", "Chegou com febre",
                                  "Evolução no Internamento", "Melhora progressiva", "Exames Complementares",
                                  "Orientações após Alta Hospitalar", "Repouso", "41 - Transferido para outro estabelecimento",
                                  "DR. TESTE CRM: 5555 / MG", "Paciente ou Responsável", "RelAlta"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
        // Rich text starts with an rtf1 mark; finding it would mean that the stored source was
        // printed in place of its text.
        EXPECT_FALSE(t.toString().contains(QStringLiteral("rtf1"))) << c.motivo;
        // No social name: neither its caption.
        EXPECT_FALSE(t.contains(QStringLiteral("N. Social:")));
    }
    // An unknown report prints nothing.
    EXPECT_EQ(imprimeAlta(999).pageCount, 0);

    // APELIDO holds the social name, and filling it brings back both the caption and the name.
    // This report uses the default history, which is plain text, so that path is printed too.
    executa("UPDATE PACIENTE SET APELIDO = 'MARCOS' WHERE CODIGOPAC = 1");
    const report::TextCapture t = imprimeAlta(alta("1"));
    EXPECT_TRUE(t.contains(QStringLiteral("N. Social:")));
    EXPECT_TRUE(t.contains(QStringLiteral("MARCOS")));
}

TEST_F(ImpressoesInternacao, DischargeSummaryPublicFundsSignaturesAndDateLine)
{
    const int codigo = alta("1");
    const QString aviso = QStringLiteral("ESTA CONTA SERÁ PAGA EXCLUSIVAMENTE COM RECURSOS PÚBLICOS");
    // Starts with the comma because it is joined straight to the city, as in "CITY, ______ /
    // ______ / __________".
    const QString semData = QStringLiteral(", ______ / ______ / __________");
    // The city is read from the database and not written here, so the test follows the fixture's
    // company; trimmed because a fixed-width column comes padded with spaces.
    const QString cidade = valor("SELECT FIRST 1 CIDADE FROM EMPRESAS ORDER BY CODIGO").toString().trimmed();

    // Unsigned: the date is left to be written by hand; the patient's line is there.
    report::TextCapture t = imprimeAlta(codigo);
    EXPECT_TRUE(t.contains(cidade + semData)) << s(t.toString());
    // The text capture writes [imagem] where a picture would be, which is how a signature is
    // noticed in text.
    EXPECT_FALSE(t.contains(QStringLiteral("[imagem]")));
    EXPECT_FALSE(t.contains(aviso));

    // Signed, the stay not closed yet: still no date; closed: the report's date.
    assinatura(1, QStringLiteral("RUBRICA"));
    t = imprimeAlta(codigo, true);
    EXPECT_TRUE(t.contains(QStringLiteral("[imagem]")));
    // A signature alone does not fill the date in: the stay has no DATASAIDA yet.
    EXPECT_TRUE(t.contains(cidade + semData));
    // The stay closes on the 15th and the report is of the 14th, so the next check tells which of
    // the two dates is printed.
    executa("UPDATE CPS1 SET DATASAIDA = '2026-03-15 10:00' WHERE CODIGOCPS = 1");
    t = imprimeAlta(codigo, true);
    EXPECT_TRUE(t.contains(cidade + QStringLiteral(", 14/03/2026"))) << s(t.toString());
    // The installation may always date it.
    parametro(QStringLiteral("DataRelAlta"), QStringLiteral("S"));
    // Printed unsigned, a case that left the blanks at the start of this test; the parameter now
    // fills the date in without a signature.
    EXPECT_TRUE(imprimeAlta(codigo).contains(cidade + QStringLiteral(", 14/03/2026")));

    // Without the patient's signature line.
    t = imprimeAlta(codigo, false, false);
    EXPECT_FALSE(t.contains(QStringLiteral("Paciente ou Responsável")));

    // The notice only where the installation prints it and the insurer is public.
    parametro(QStringLiteral("RelAltaRecursoPublico"), QStringLiteral("S"));
    // The parameter alone is not enough, as the insurer is not yet a public one.
    EXPECT_FALSE(imprimeAlta(codigo).contains(aviso));
    // FROMCONVENIO 10 on the attendance's own insurer is what makes it count as public for the
    // notice.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1)");
    EXPECT_TRUE(imprimeAlta(codigo).contains(aviso));
}

TEST_F(ImpressoesInternacao, StayExtensionGuideWithRequestAndInsurerBox)
{
    // A name with several parts, so that its abbreviation differs from the full name and the two
    // can be told apart in the guide.
    executa("UPDATE PACIENTE SET A_NOME = 'MARIA APARECIDA DOS SANTOS', MATRICULA = 'M-778' WHERE CODIGOPAC = 1");
    // These two print as one text: 03030303 is masked to .03.03.030-3, then come two spaces and
    // the group 01.
    executa("UPDATE CPS1 SET PRINCIPAL = '03030303', GRUPOSUS = '01' WHERE CODIGOCPS = 1");
    const int numero = pedido("1", "2");
    TRelProrrogacao rel;
    report::TextCapture t = report::captureText(rel.Documento(numero));
    ASSERT_EQ(t.pageCount, 1);
    // The insurer's box must show the name held by the fixture, so it is read from the table and
    // trimmed of padding.
    const QString convenio = valor("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1)")
                                 .toString()
                                 .trimmed();
    for (const QString& texto :
         {QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO"), QString::number(numero), QStringLiteral("Nome do Segurado"),
          core::AbreviaNome(QStringLiteral("MARIA APARECIDA DOS SANTOS")), QStringLiteral("M-778"), QStringLiteral("10/03/1980"),
          QStringLiteral("DR. TESTE"), QStringLiteral("5555"), QStringLiteral(".03.03.030-3  01"), QStringLiteral("J18"),
          QStringLiteral("Prorrogação"), QStringLiteral("Cirúrgica"), QStringLiteral("12/03/2026"), QStringLiteral("5"),
          QStringLiteral("Antibioticoterapia venosa"), QStringLiteral("Pneumonia grave"), QStringLiteral("Histórico Patológico Atual"),
          QStringLiteral("Dispneia persistente"), QStringLiteral("Principais Resultados de Provas Diagnósticas"),
          QStringLiteral("PCR elevada"), QStringLiteral("Uso Exclusivo"), convenio, QStringLiteral("Asssinatura"),
          QStringLiteral("Código(s) Autorizado(s)"), QStringLiteral("xRelProrrogacao")})
        EXPECT_TRUE(t.toString().contains(texto)) << s(texto) << "\n" << s(t.toString());
    // Only the abbreviated name may appear; the full one anywhere in the guide is an error.
    EXPECT_FALSE(t.contains(QStringLiteral("MARIA APARECIDA DOS SANTOS")));
    EXPECT_FALSE(t.contains(QStringLiteral("[imagem]")));

    // An admission request; a title the opener gives wins; the signature when given.
    t = report::captureText(rel.Documento(pedido("0", "3")));
    // The same object printed an extension just before. The title has to follow the TIPO of each
    // request and not stay from the last one.
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Internação")));
    EXPECT_TRUE(t.contains(QStringLiteral("Urgência")));
    assinatura(1, QStringLiteral("RUBRICA"));
    // The request printed next, numero, is an extension. An admission title on it can only come
    // from QRLabel3, which shows that a given title beats the one derived from TIPO.
    rel.QRLabel3 = QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO");
    rel.Assinatura = receita::assinatura(1, QStringLiteral("RUBRICA"));
    rel.AssinaturaHabilitada = true;
    t = report::captureText(rel.Documento(numero));
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO")));
    EXPECT_TRUE(t.contains(QStringLiteral("[imagem]")));
    // Well past the two requests inserted here, so no such number exists and the document has no
    // pages.
    EXPECT_EQ(rel.Documento(numero + 100).pageCount(), 0);
}

TEST(ProrrogacaoValores, KindOfAdmissionAndAdmissionCode)
{
    // Codes 0 to 4 have names. The 12 checks that the whole text is compared: taken by its first
    // digit it would wrongly give Eletiva.
    const std::pair<const char*, const char*> tipos[] = {{"0", "Clínica"},   {"1", "Eletiva"}, {"2", "Cirúrgica"}, {"3", "Urgência"},
                                                         {"4", "Obstétrica"}, {"5", ""},       {"", ""},           {"12", ""}};
    for (const auto& [tipo, nome] : tipos)
        EXPECT_EQ(prorrogacao::tipoInternacao(QString::fromLatin1(tipo)), QString::fromUtf8(nome)) << tipo;
    // The digits are split in groups of 2, 2, 3 and 1, each pair and the group of three preceded
    // by a dot: 03, 03, 030, then a dash and 3.
    EXPECT_EQ(prorrogacao::codigoInternacao(QStringLiteral("03030303")), QStringLiteral(".03.03.030-3"));
    // A short code keeps the whole mask: 0303 fills the first two groups, and the missing digits
    // become three spaces, the dash and one space.
    EXPECT_EQ(prorrogacao::codigoInternacao(QStringLiteral("0303")), QStringLiteral(".03.03.   - "));
    // With no code there is no mask either, so the guide does not show loose dots and a dash.
    EXPECT_EQ(prorrogacao::codigoInternacao(QString()), QString());
}

}  // namespace
