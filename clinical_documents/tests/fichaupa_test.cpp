/*
 * Checks the emergency sheets that print as a front and a back, and the functions that write their
 * triage texts. The text functions are tested on plain values. The sheets are tested through a
 * fixture that fills attendance 1 and opens it, after which fichaupa::Par builds one of two pairs
 * according to its flag and the test reads the text of both pages. Building a pair can also write
 * to the attendance: with the summary switch on, the text about recent visits is stored in TOLIFE
 * unless the attendance is invoiced.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "clinical_documents/FichaCPSMedUPA.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Builds the expected column: "Dor: 3" has 6 characters and receives 44 blanks. leftJustified does
// not cut longer text, so this suits only items that fit in 50.
QString c50(const QString& t) { return t.leftJustified(50, u' '); }

}  // namespace

TEST(FichaUPAResumo, QuestionnaireLinesPairShortItemsAndKeepLongOnesAlone)
{
    using fichaupa::Resposta;
    const QString longa = QString(45, u'P');   // with ": abcd" 51 characters
    // In each answer the first value gives the kind, then come the order, the group, the question
    // and the reply. Kind T prints as question and reply, while kind C prints only the question
    // and is dropped when the reply is Não.
    const struct {
        const char* caso;
        QList<Resposta> respostas;
        QStringList linhas;
    } casos[] = {
        {"two short answers in one group",
         {{"T", "1", "SINAIS", "Dor", "forte"}, {"T", "2", "SINAIS", "Febre", "sim"}},
         {"SINAIS", c50("Dor: forte") + "  " + c50("Febre: sim")}},
        {"a tick answered Não beside an item",
         {{"C", "1", "G", "Tosse", QStringLiteral("Não")}, {"T", "2", "G", "Dor", "3"}},
         {"G", c50("Dor: 3")}},
        {"a ticked question prints alone at the end", {{"C", "1", "G", "Tosse", "S"}}, {"G", c50("Tosse")}},
        {"an item of 51 characters", {{"T", "1", "G", longa, "abcd"}, {"T", "2", "G", "Dor", "3"}}, {"G", longa + ": abcd", c50("Dor: 3")}},
        {"the next group's heading between two items",
         {{"T", "1", "A", "X", "1"}, {"T", "2", "B", "Y", "2"}},
         {"A", c50("X: 1"), "B", c50("Y: 2")}},
        {"a blank first answer writes no heading first", {{"T", "1", "A", "X", " "}, {"T", "2", "A", "Y", "2"}}, {c50("Y: 2")}},
        {"no answers", {}, {}},
    };
    // Two items that fit share a line of 50 + 2 + 50 characters. An item of 51 does not fit a
    // column, so it takes a line alone and the next item starts a new one. A new group closes the
    // open line before its heading is written.
    for (const auto& c : casos) EXPECT_EQ(fichaupa::ResumoClassificacao(c.respostas), c.linhas) << c.caso;
}

TEST(FichaUPAResumo, WarningOfRecentVisitsAndWhatIsStored)
{
    EXPECT_EQ(fichaupa::AvisoEmergencias({}), QString());
    // The specialty is cut to three letters, so Clinica Medica becomes Cli. Ortopedia, whose last
    // value is 0, is left out of the warning.
    const QString aviso = fichaupa::AvisoEmergencias(
        {{"Clinica Medica", QDate(2026, 3, 1), 1}, {"Pediatria", QDate(2026, 3, 5), 2}, {"Ortopedia", QDate(2026, 3, 6), 0}});
    EXPECT_EQ(aviso, QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias,Cli-01/03/2026,Ped-05/03/2026"));
    // Lines win over the warning; each ends with a line break.
    EXPECT_EQ(fichaupa::TextoResumo({"G", "x"}, aviso), QStringLiteral("G\r\nx\r\n"));
    EXPECT_EQ(fichaupa::TextoResumo({}, aviso), aviso);
    // With neither lines nor warning the text is empty, without even a line break.
    EXPECT_EQ(fichaupa::TextoResumo({}, QString()), QString());
}

namespace {

// Emergency attendance 1 (10/03/2026 08:00) of MARIA, professional 1.
class FichaUPA : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // Code '10' links this name to the attendance, and its first three letters return as Cli
        // in the warning about recent visits.
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('Clinica Medica', '10')");
        // The service and the requested exam carry different names on purpose: RX TORAX is looked
        // for on the front and RX TORAX PA, the wording of the request, on the back.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (2, '40805026', 'RX TORAX', 'R')");
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, TIPO) VALUES (1, 1, 2, '40805026', 'RX TORAX PA', 'I')");
        executa("UPDATE PACIENTE SET MAE = 'JOANA', CELULAR = '71999990000', PRONTUARIO = 'A-77' WHERE CODIGOPAC = 1");
        // The row holds two different exits. DATAHORAMED2, 10/03 at 09:30, is the one the first
        // pair prints; DATASAIDA and HORASAIDA, 11/03 at 10:15, belong to the second pair.
        executa("UPDATE CPS1 SET CODIGOPLA = 2, GRAVIDADE = 'L', ESPECIALIDADE = '10', A_CID = 'R51', TA2 = '37,5', PA = '12x8', FC = '88', "
                "DATAHORAMED1 = '2026-03-10 08:20', DATAHORAMED2 = '2026-03-10 09:30', DATASAIDA = '2026-03-11', "
                "HORASAIDA = '2026-03-11 10:15', TOLIFE = 'Triagem: dor toracica' WHERE CODIGOCPS = 1");
        // The clinical texts are stored as rich text, passed as parameters, and the page checks
        // expect only their plain words. RESULTADO is not written, which leaves the medical
        // evolution for a test to add.
        executa("UPDATE CPS1 SET ATENDIMENTO = :P0, EXAME = :P1, TRATAMENTO = :P2, DIAGNOSTICO = :P3 WHERE CODIGOCPS = 1",
                {rtfDe(QStringLiteral("Dor no peito")), rtfDe(QStringLiteral("Ausculta limpa")), rtfDe(QStringLiteral("Dipirona")),
                 rtfDe(QStringLiteral("Dor toracica atipica"))});
        abreAtendimento(1);
    }
    void TearDown() override
    {
        // The switches outlive a single sheet, so they are turned off here even when a test stops
        // at a fatal assertion.
        for (const char* chave : {"ExibeACRMFichaUPA", "AssinaturaManualFichaUPA", "ResumoClassificacaoFichaUPA"})
            setChaveInstalacao(QLatin1String(chave), false);
        ImpressosFixture::TearDown();
    }
    // The object handed to Par as owner. It is a member, so it lasts for the whole test and takes
    // any remaining children with it when the fixture object is destroyed.
    QObject dono;
};

}  // namespace

TEST_F(FichaUPA, FirstPairPrintsFrontAndBackInOneDuplexJob)
{
    // True asks for the first pair. The second pair is requested with false in the next test.
    const report::Document doc = fichaupa::Par(&dono, true);
    EXPECT_TRUE(doc.duplex);
    const QStringList p = textoPdf(doc);
    // Fatal because both pages are indexed below; the message shows the pages that did come out.
    ASSERT_EQ(p.size(), 2) << s(p.join("\n=====\n"));
    const QString& f = p[0];
    // The address keeps its separators when number, district and city are empty, hence the row of
    // commas and dashes after RUA A.
    for (const char* t : {"Ficha de Atendimento", "Data: 10/03/2026 Hora: 08:00 Data de Saida: 10/03/2026 Hora de Saida: 09:30",
                          "Nome: MARIA", "Especialidade: Clinica Medica", "Mãe: JOANA", "Celular: (71) 99999-0000",
                          "Endereço: RUA A, , - /", "QUEIXAS DO PACIENTE", "Dor no peito", "CLASSIFICAÇÃO DE RISCO LARANJA",
                          "Inicio Atendimento: 10/03/26 08:20", "Triagem: dor toracica", "EXAME FÍSICO/EXAME COMPLEMENTAR",
                          "Ausculta limpa", "RX TORAX", "DR. TESTE", "CRM: 5555 / MG", "Diretor Médico", "Ficha_CPSMed_UPA", "Brenvoldt"})
        EXPECT_TRUE(f.contains(QString::fromUtf8(t))) << t << "\n" << s(f);
    // No evolution written: its section is left out.
    EXPECT_FALSE(f.contains(QStringLiteral("EVOLUÇÃO MÉDICA"))) << s(f);
    const QString& v = p[1];
    for (const char* t : {"Nome: MARIA", "Prontuário Antigo: A-77", "TRATAMENTO", "Dipirona", "CONCLUSÃO DIAGNÓSTICA", "CID-10: R51",
                          "Dor toracica atipica", "EXAMES SOLICITADOS", "RX TORAX PA", "ANOTAÇÃO DE ENFERMAGEM", "EVOLUÇÃO DE ENFERMAGEM",
                          "Transferência", "Óbito", "Alta", "Evasão", "Data:___/ ___/ ____", "Ficha_CPSMed_UPA2", "Atendente: DR. TESTE"})
        EXPECT_TRUE(v.contains(QString::fromUtf8(t))) << t << "\n" << s(v);
    // The ACRM box needs its switch, which is still off, and the heading with OBSERVAÇÃO belongs
    // to the back of the second pair.
    EXPECT_FALSE(v.contains(QStringLiteral("ACRM")));
    EXPECT_FALSE(v.contains(QStringLiteral("TRATAMENTO/OBSERVAÇÃO")));

    // The switches: the ACRM box, the handwritten signature, the second caption.
    setChaveInstalacao(QStringLiteral("ExibeACRMFichaUPA"), true);
    setChaveInstalacao(QStringLiteral("AssinaturaManualFichaUPA"), true);
    parametro(QStringLiteral("TextoRodapeFCPSM2"), QStringLiteral("Paciente/Responsável"));
    // RESULTADO feeds the medical evolution, so the section missing from the first printing must
    // now appear with this text.
    executa("UPDATE CPS1 SET RESULTADO = :P0 WHERE CODIGOCPS = 1", {rtfDe(QStringLiteral("Melhora da dor"))});
    // Reads the row again, otherwise the loaded attendance would still have no RESULTADO.
    abreAtendimento(1);
    const QStringList p2 = textoPdf(fichaupa::Par(&dono, true));
    ASSERT_EQ(p2.size(), 2);
    EXPECT_TRUE(p2[0].contains(QStringLiteral("EVOLUÇÃO MÉDICA")) && p2[0].contains(QStringLiteral("Melhora da dor"))) << s(p2[0]);
    EXPECT_TRUE(p2[0].contains(QStringLiteral("Paciente/Responsável")) && !p2[0].contains(QStringLiteral("Diretor Médico")));
    // Signing by hand replaces the professional's printed identification with a caption, so both
    // the presence of one and the absence of the other are checked.
    EXPECT_TRUE(p2[0].contains(QStringLiteral("Assinatura Médica")) && !p2[0].contains(QStringLiteral("CRM: 5555"))) << s(p2[0]);
    EXPECT_TRUE(p2[1].contains(QStringLiteral("ACRM"))) << s(p2[1]);
}

TEST_F(FichaUPA, SecondPairShowsTheExitAndTheVitalSigns)
{
    const QStringList p = textoPdf(fichaupa::Par(&dono, false));
    ASSERT_EQ(p.size(), 2) << s(p.join("\n=====\n"));
    for (const char* t : {"Data de Saida: 11/03/2026 Hora de Saida: 10:15", "CLASSIFICAÇÃO DE RISCO LARANJA", "Temp: 37,5 PA: 12x8 FC: 88",
                          "Triagem: dor toracica", "QUEIXAS DO PACIENTE", "Assinatura Médica", "Ficha_CPSMed_UPAa"})
        EXPECT_TRUE(p[0].contains(QString::fromUtf8(t))) << t << "\n" << s(p[0]);
    // The front of this pair signs by hand.
    EXPECT_FALSE(p[0].contains(QStringLiteral("CRM: 5555")));
    for (const char* t : {"TRATAMENTO/OBSERVAÇÃO", "EVOLUÇÃO SERVIÇO SOCIAL", "Conclusão:", "Ficha_CPSMed_UPA2a"})
        EXPECT_TRUE(p[1].contains(QString::fromUtf8(t))) << t << "\n" << s(p[1]);
    // The same switch that adds the ACRM box to the first pair must leave the back of the second
    // pair unchanged.
    setChaveInstalacao(QStringLiteral("ExibeACRMFichaUPA"), true);
    EXPECT_FALSE(textoPdf(fichaupa::Par(&dono, false))[1].contains(QStringLiteral("ACRM")));
}

TEST_F(FichaUPA, SummaryOfRecentVisitsIsStoredUnlessAnInvoiceBatchLocksTheAttendance)
{
    // The warning covers the last 30 days, so the extra visit is dated from the clock and not from
    // the fixture's fixed day. That keeps it inside the period whenever the test runs.
    const QDate hoje = QDate::currentDate();
    // The single bound date fills the three date columns that name :P0. Attendance 2 belongs to
    // the same patient, which is what makes it a recent visit for attendance 1.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, FATURA, EMPRESA, ESPECIALIDADE) "
            "VALUES (2, 1, 10, 2, 1, :P0, :P0, :P0, 1, 0, 1, '10')",
            {QDateTime(hoje, QTime(9, 0))});
    const QString aviso = QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias,Cli-") + hoje.toString(QStringLiteral("dd/MM/yyyy"));
    // Without a switch the stored text prints as it is.
    fichaupa::Par(&dono, true);
    // Building the pair with the switch off must not touch the stored triage text.
    EXPECT_EQ(valor("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("Triagem: dor toracica"));

    setChaveInstalacao(QStringLiteral("ResumoClassificacaoFichaUPA"), true);
    // An invoiced attendance: printed, not stored, and no message about the lock.
    executa("UPDATE CPS1 SET FATURA = 5 WHERE CODIGOCPS = 1");
    // Opened again so that the invoice number 5, which locks the row, is part of the loaded
    // attendance.
    abreAtendimento(1);
    QStringList p = textoPdf(fichaupa::Par(&dono, true));
    // value(0) gives an empty text when there is no page, so a failed printing fails this check
    // instead of reading past the list.
    EXPECT_TRUE(p.value(0).contains(aviso)) << s(p.value(0));
    // The page showed the warning while the row kept its old text, so printing does not depend on
    // being able to store.
    EXPECT_EQ(valor("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("Triagem: dor toracica"));

    // Invoice 0 releases the attendance. The same call then both prints the warning and replaces
    // TOLIFE, as the next two checks show.
    executa("UPDATE CPS1 SET FATURA = 0 WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    p = textoPdf(fichaupa::Par(&dono, true));
    EXPECT_TRUE(p.value(0).contains(aviso)) << s(p.value(0));
    EXPECT_EQ(valor("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 1").toString(), aviso);
    // The shared attendance read it again, on the same attendance.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 1);
}

TEST(FichaUPATriagem, TriageTextOfTheClinicalNotes)
{
    // Only some of the clinical fields are given, and as both texts and numbers: 4 and 90 must
    // print like the quoted values.
    const QString t = fichaupa::TextoTriagem({{"CG_SINTOMA", "Febre"}, {"CG_ALERGIA", "Dipirona"}, {"CG_ESCALADEDOR", 4}, {"PA", "12x8"},
                                              {"FC1", 90}, {"TEMP", "38.5"}, {"CG_HABITOVIDA", "S"}, {"HABITOVIDA2", "S"}});
    const QStringList l = t.split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 7) << s(t);
    EXPECT_EQ(l[0], QStringLiteral("Sintoma: Febre"));
    EXPECT_EQ(l[2], QStringLiteral("Alergia Medicamentosa: Dipirona"));
    EXPECT_EQ(l[3], QStringLiteral("Escala de Dor: 4"));
    // Only the start of the line is compared, because the readings that were not supplied follow
    // with their captions.
    EXPECT_TRUE(l[4].startsWith(QStringLiteral("Pressão Arterial: 12x8  Fc(bpm): 90  Fr(ipm): "))) << s(l[4]);
    EXPECT_TRUE(l[5].startsWith(QStringLiteral("Temp(Cº): 38.5"))) << s(l[5]);
    // Each habit has its own field: CG_HABITOVIDA gives Tabagismo and HABITOVIDA2 gives Etilismo,
    // and S prints as SIM.
    EXPECT_EQ(l[6], QStringLiteral(" Tabagismo:SIM,  Etilismo:SIM "));
}
