// The internment request guide of an authorisation request: an admission
// and an extension with three procedures and two OPM items, the driving
// parameter, the contractor's texts and a kept form printing twice.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "billing_reports/Ficha_TissSolInternacao.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tiss_guides/tests/GuiasFixture.h"

using tav::test::s;

namespace {

// Every test starts from request 500 of patient 1, tied to attendance 1, and prints it through a
// form whose pages are captured as positioned texts. Nearly all seeded values are distinct, so an
// expected text shows which column it came from.
class SolInternacao : public GuiasFixture {
protected:
    // The base set-up has to run first: the statements here update insurer 10 and refer to patient
    // 1 and attendance 1, none of which they create.
    void SetUp() override
    {
        GuiasFixture::SetUp();
        executa("UPDATE CONVENIO SET ANS = '123456', CODORTPROT = 'ORT-1', CODCRED = 'CRED-9' WHERE CONVENIO = 10");
        // CREMEB 4455 is the same number as MEDRESP in request 500; that match brings this name
        // and CBO onto the guide.
        executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CREMEB, CRM, UF, TIPOCONSELHO, CBO) VALUES (902, 'DR. SOLICITANTE', 4455, "
                "'4455', 'BA', 'CRM', '225125')");
        executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, MATRICULA, MEDRESP, TIPOGUIA, DIARIAS, HISTORICO, "
                "TIPOINTERNACAO, SUBTIPO, CODIGOCPS) VALUES (500, 10, 1, :P0, 'REQ-1', 4455, '1', 3, 'DOR ABDOMINAL', 2, 'E', 1)",
                {dia});
        // The AMB code is read from SERVICOS instead of being typed, so the row agrees with the
        // service it names. CODIGOCPS2 receives the request number, 500, not an attendance code.
        const auto proc = [this](int indice, int servico, const char* nome, int qtde) {
            const QString amb = valor("SELECT A_CODAMB FROM SERVICOS WHERE CODIGOSERV = :P0", {servico}).toString();
            executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, PROCEDIMENTO, QUANTIDADE) VALUES (:P0, 500, :P1, :P2, "
                    ":P3, :P4)",
                    {indice, amb, servico, QString::fromUtf8(nome), qtde});
        };
        // INDICE order differs on purpose from the printed order: the exam, row 2, is expected on
        // page 1 and this row on page 2. A guide sorted by INDICE would fail.
        proc(1, sHon, "TRATAMENTO CLINICO", 1);
        proc(2, sExame, "HEMOGRAMA COMPLETO", 2);
        proc(3, sTaxa, "TAXA DE SALA", 1);
        // Item 3 prints as STENT and item 1 as GAZE. VALOR is a unit price: ten at 2.5 still print
        // 2,50, not 25,00.
        executa("INSERT INTO SOLICITAGUIAMM (INDICE, SOLICITAGUIA, CODIGOMM, QUANTIDADE, VALOR) VALUES (1, 500, 3, 1, 1500)");
        executa("INSERT INTO SOLICITAGUIAMM (INDICE, SOLICITAGUIA, CODIGOMM, QUANTIDADE, VALOR) VALUES (2, 500, 1, 10, 2.5)");
        // Makes attendance 1 the current one. The test with requests 502 and 503 depends on it,
        // since neither row names an attendance.
        Dados()->FixaCPS(QStringLiteral("1"));
    }
    // The texts of the line whose description is `nome`, left to right.
    static std::string linha(const report::TextCapture& c, const QString& nome)
    {
        const report::CapturedItem* d = c.first(nome);
        // A missing description comes back as a marker text, so the comparison fails with the name
        // in its message instead of following a null pointer.
        if (!d) return "<sem " + s(nome) + ">";
        // The page has to match as well as the height. The OPM lines repeat on each page, so
        // height alone could join the texts of several pages into one line.
        std::vector<report::CapturedItem> r;
        for (const report::CapturedItem& i : c.items)
            if (i.page == d->page && std::abs(i.y - d->y) < 0.5) r.push_back(i);
        // Capture order need not be reading order, so the cells are sorted by x before they are
        // joined with bars.
        std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        QStringList t;
        for (const auto& i : r) t << i.text;
        return s(t.join(QLatin1Char('|')));
    }
};

TEST_F(SolInternacao, AdmissionWithThreeProceduresAndTwoOpmItems)
{
    TFicha_TissSolInternacao g;
    // The typed date differs from the issue date, 10/03/2026, so a guide that swapped fields 6 and
    // 45 would be noticed.
    g.w_DataFat = QStringLiteral("12/03/2026");
    const report::TextCapture c = report::captureText(g.Documento(500));
    EXPECT_TRUE(c.contains(QStringLiteral("GUIA DE SOLICITAÇAO")));
    EXPECT_TRUE(c.contains(QStringLiteral("DE INTERNAÇÃO")));
    // TIPOGUIA '1' is an admission; this wording belongs to the extension, which the next test
    // checks with '2'.
    EXPECT_FALSE(c.contains(QStringLiteral("OU COMPLEMENTO DO TRATAMENTO")));
    // The labels are search keys and must match the printed form character by character, spacing
    // and accents included.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("1- Registro ANS"))), "123456");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("2- Nº"))), "500");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("6-Data da Emisso da Guia"))), "10/03/2026");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("7 -Número da Carteira"))), "REQ-1");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("10 -Nome"))), "MARIA");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("15 - Nome do Profissional Solicitante"))), "DR. SOLICITANTE");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("19 - CBOS"))), "225125");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("12 -Código na Operadora/CNPJ/CPF"))), "CRED-9");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Tipo de Internação"))), "2");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("25-Quant. Diárias Solicitados"))), "3");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("26-Indicação Clinica"))), "DOR ABDOMINAL");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("45-Data provável da Admissão Hospitalar"))), "12/03/2026");
    // By service type, a page each: exam, fee, rate; the TISS table of each code.
    EXPECT_EQ(c.pageCount, 3);
    // The cells are table, code, description and the quantity, which is expected in two columns:
    // the stored 2 appears twice.
    EXPECT_EQ(linha(c, QStringLiteral("HEMOGRAMA COMPLETO")), "22|40304361|HEMOGRAMA COMPLETO|2|2");
    EXPECT_EQ(c.first(QStringLiteral("HEMOGRAMA COMPLETO"))->page, 1);
    EXPECT_EQ(linha(c, QStringLiteral("TRATAMENTO CLINICO")), "22|31309000|TRATAMENTO CLINICO|1|1");
    EXPECT_EQ(c.first(QStringLiteral("TRATAMENTO CLINICO"))->page, 2);
    EXPECT_EQ(linha(c, QStringLiteral("TAXA DE SALA")), "18|60000015|TAXA DE SALA|1|1");
    EXPECT_EQ(c.first(QStringLiteral("TAXA DE SALA"))->page, 3);
    // The OPM lines on every page: the insurer's code of an orthosis/prosthesis class, else the class.
    EXPECT_EQ(c.find(QStringLiteral("STENT")).size(), 3u);
    // The stent takes the insurer's CODORTPROT, ORT-1, in place of its class, while the gauze
    // below keeps 70000000. The value 1500 gains the thousands point and two decimals.
    EXPECT_EQ(linha(c, QStringLiteral("STENT")), "1-|00|ORT-1|STENT|1|1.500,00");
    EXPECT_EQ(linha(c, QStringLiteral("GAZE")), "2-|00|70000000|GAZE|10|2,50");
}

TEST_F(SolInternacao, ExtensionDrivingParameterAndBlankContractor)
{
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '2' WHERE NUMERO = 500");
    // With 'N' the three procedures shrink to one line, and the guide from three pages to one.
    parametro(QStringLiteral("TodosProcedAutorizacao"), QStringLiteral("N"));
    TFicha_TissSolInternacao g;
    g.emBranco = true;
    report::TextCapture c = report::captureText(g.Documento(500));
    EXPECT_TRUE(c.contains(QStringLiteral("DE PRORROGAÇÃO DE INTERNAÇÃO")));
    EXPECT_TRUE(c.contains(QStringLiteral("OU COMPLEMENTO DO TRATAMENTO")));
    // One line: the request's first procedure by type.
    EXPECT_EQ(c.pageCount, 1);
    EXPECT_TRUE(c.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    EXPECT_FALSE(c.contains(QStringLiteral("TAXA DE SALA")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("12 -Código na Operadora/CNPJ/CPF"))), "");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("13 -Nome do Contratado"))), "");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("14 - Código CNES"))), "");
    // The blank contractor affects only fields 12 to 14; the authorised provider in field 49 must
    // still be printed.
    EXPECT_NE(s(abaixo(c, QStringLiteral("49-Nome do Prestador Autorizado"))), "");
    // The next print of the kept form, without the flag: the contractor is back.
    parametro(QStringLiteral("TodosProcedAutorizacao"), QStringLiteral("S"));
    // The leading asterisk is not printed: "*CLINICA DIGITADA" is expected as "CLINICA DIGITADA".
    // The test never resets emBranco itself, so the earlier print must have cleared it.
    g.nomecontratadosol = QStringLiteral("*CLINICA DIGITADA");
    g.w_CNPJ = QStringLiteral("*99888777000166");
    c = report::captureText(g.Documento(500));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("13 -Nome do Contratado"))), "CLINICA DIGITADA");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("12 -Código na Operadora/CNPJ/CPF"))), "99888777000166");
    // And the texts typed for that print are gone on the next one.
    c = report::captureText(g.Documento(500));
    // Nothing was assigned between the two prints, so the insurer's own code, CRED-9, must replace
    // the typed number.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("12 -Código na Operadora/CNPJ/CPF"))), "CRED-9");
    EXPECT_NE(s(abaixo(c, QStringLiteral("13 -Nome do Contratado"))), "CLINICA DIGITADA");
}

TEST_F(SolInternacao, TwoRequestsInARowWithAndWithoutSignature)
{
    // Request 501 has no procedures, no OPM items and another requester number, so anything of
    // that kind on its guide was left over from request 500.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, MATRICULA, MEDRESP, TIPOGUIA, CODIGOCPS) VALUES (501, 10, 1, :P0, "
            "'REQ-2', 1, '2', 1)",
            {dia});
    TFicha_TissSolInternacao g;
    QImage assinatura(40, 20, QImage::Format_RGB32);
    assinatura.fill(QColor(10, 10, 10));
    g.Assinatura = assinatura;
    g.w_DataFat = QStringLiteral("12/03/2026");
    const report::TextCapture com = report::captureText(g.Documento(500));
    // The signature and the date are not set again here; both must have been dropped by the print
    // of 500.
    const report::TextCapture sem = report::captureText(g.Documento(501));
    // Request 500 takes three pages with one signature each, hence the difference of three images.
    EXPECT_EQ(com.find(QStringLiteral("[imagem]")).size(), sem.find(QStringLiteral("[imagem]")).size() + 3);   // once a page
    EXPECT_FALSE(sem.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    EXPECT_FALSE(sem.contains(QStringLiteral("STENT")));
    EXPECT_FALSE(sem.contains(QStringLiteral("12/03/2026")));
    EXPECT_FALSE(sem.contains(QStringLiteral("DR. SOLICITANTE")));
    EXPECT_TRUE(sem.contains(QStringLiteral("DE PRORROGAÇÃO DE INTERNAÇÃO")));
    EXPECT_EQ(s(abaixo(sem, QStringLiteral("7 -Número da Carteira"))), "REQ-2");
}

TEST_F(SolInternacao, RequesterNumberIsBoundNotJoined)
{
    // The attendance's requester goes before the request's; a quote in it finds no one.
    executa("UPDATE CPS1 SET SOLCREMEB = '1'' OR ''1' WHERE CODIGOCPS = 1");
    // The doubled quotes store the value 1' OR '1. Joined into a query between quotes it would
    // change the condition; bound as a parameter it is compared whole and matches nobody.
    TFicha_TissSolInternacao g;
    const report::TextCapture c = report::captureText(g.Documento(500));
    // The request still names 4455, so an absent name also shows that an unmatched attendance
    // requester does not fall back to the request's.
    EXPECT_FALSE(c.contains(QStringLiteral("DR. SOLICITANTE")));
    EXPECT_EQ(c.pageCount, 3);
}

TEST_F(SolInternacao, ARequestWithoutAttendanceTakesNoOtherPatientsAttendance)
{
    executa("UPDATE CPS1 SET A_CID = 'J18', AUTORIZA = 'AUT-1' WHERE CODIGOCPS = 1");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'OUTRA PACIENTE', 'F')");
    // CODIGOCPS is left out of both rows, so only the patient can decide whether the current
    // attendance applies: 502 is for patient 2, 503 for patient 1.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, MATRICULA, TIPOGUIA) VALUES (502, 10, 2, :P0, 'REQ-3', '1')", {dia});
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, MATRICULA, TIPOGUIA) VALUES (503, 10, 1, :P0, 'REQ-4', '1')", {dia});
    // The shared CPS1 set may have been read before the update above; opening it again brings in
    // the new CID and password.
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    TFicha_TissSolInternacao g;
    report::TextCapture c = report::captureText(g.Documento(502));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("10 -Nome"))), "OUTRA PACIENTE");
    // Attendance 1 is current and holds J18 and AUT-1, but it belongs to patient 1, so both fields
    // must stay empty here.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("30-Cid 10 Principal"))), "");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("4 -Senha"))), "");
    // The same patient's attendance, which the workstation stands on, fills them.
    c = report::captureText(g.Documento(503));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("30-Cid 10 Principal"))), "J18");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("4 -Senha"))), "AUT-1");
}

TEST_F(SolInternacao, AttendanceGuideHasNoRequestPart)
{
    TFicha_TissSolInternacao g;
    // This print is only for its effect: it loads the request into the form, so the attendance
    // guide can show whether any of it stays behind.
    g.Documento(500);
    // Set after the first print, because a print uses up the typed date.
    g.w_DataFat = QStringLiteral("15/03/2026");
    const report::TextCapture c = report::captureText(g.DocumentoAtendimento());
    EXPECT_EQ(c.pageCount, 1);
    EXPECT_FALSE(c.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    EXPECT_FALSE(c.contains(QStringLiteral("STENT")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("45-Data provável da Admissão Hospitalar"))), "15/03/2026");
    // The card number is the attendance's, not the REQ-1 typed in the request.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("7 -Número da Carteira"))), "0012345678");
}

}  // namespace
