// The change-of-procedure request, its continuation sheet and the state AIH
// request sheet over attendance 1 of the fixture.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <string>

#include "clinical_documents/FichasLaudoMudanca.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "data/DadosEmpresa.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Both functions under test take plain strings, so this case runs without the database fixture
// that the sheet tests below need.
TEST(LaudoMudancaSecretaria, TheContinuationHeaderByTheCompanysState)
{
    // One row per state: the abbreviation passed in, the header line expected back and the spaced
    // letters expected beside it. The letters are filled for BA alone, so a state that borrows the
    // Bahia line must still come back without them.
    const struct {
        const char* uf;
        const char* linha;
        const char* letras;
    } casos[] = {
        {"BA", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", "E   S   A   B"},
        {"PE", "SECRETARIA DA SAÚDE DO ESTADO DE PERNAMBUCO", ""},
        {"GO", "SECRETARIA DA SAÚDE DO ESTADO DE GOIAS", ""},
        {"RJ", "SECRETARIA DA SAÚDE DO ESTADO DO RIO DE JANEIRO", ""},
        {"MG", "SECRETARIA DA SAÚDE DO ESTADO DE MINAS GERAIS", ""},
        // Outside the table: the Bahia line without the letters.
        {"SP", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", ""},
        {"", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", ""},
    };
    for (const auto& c : casos) {
        // The abbreviations are plain ASCII, so QLatin1String is enough here. The accented
        // expected lines are compared as std::string against the literal, by content and not by
        // pointer, and the abbreviation is streamed to name the failing row.
        const laudomudanca::Secretaria r = laudomudanca::SecretariaEstado(QLatin1String(c.uf));
        EXPECT_EQ(s(r.linha), c.linha) << c.uf;
        EXPECT_EQ(s(r.letras), c.letras) << c.uf;
    }
    // Ten digits are grouped 2-2-2-3-1: 0407010012 becomes 04, 07, 01, 001 and the last digit 2
    // after a dash.
    EXPECT_EQ(s(laudomudanca::MascaraSUS(QStringLiteral("0407010012"))), "04.07.01.001-2");
    // A code of four digits does not fill the mask and comes back as it went in, without dots.
    EXPECT_EQ(s(laudomudanca::MascaraSUS(QStringLiteral("0407"))), "0407");
}

// Attendance 1 as a SUS admission whose requested procedure changed from an
// appendectomy to a drainage; professionals 1 (the responsible one) and 2
// (the requester by council number); an executing establishment by CNES.
class LaudoMudanca : public AtendimentoFixture {
protected:
    // The rows are written inside the callback given to the base set-up. The company and the
    // attendance are opened after that, so that the sheets start from these values.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("LaudoMudanca"), [this] {
            // The state BA is the starting point for the tests that move the company to PE or SP.
            // CNES 1111111 marks the company wherever the executing establishment could be printed
            // instead.
            executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CNES = '1111111', UF = 'BA', NOMEDIRETOR = 'DR. DIRETOR', "
                    "RCPDIRETOR = '999', CPFDIRETOR = '11122233344' WHERE CODIGO = 1");
            // Reached through CNESEXECUTANTE of the attendance, which holds the same 7777001. The
            // form-window test also expects this CNPJ on paper.
            executa("INSERT INTO SOLICITANTE (INDICE, CNPJ, NOME, CNES) VALUES (9771, '12345678000199', 'HOSPITAL EXECUTANTE', '7777001')");
            executa("UPDATE MEDICOS SET A_CREMEB = '1000', SUS = '700000000000009' WHERE A_MEDICOS = 1");
            // No attendance points at this professional yet. Tests bring her in by setting
            // SOLCREMEB to 2000, her A_CREMEB.
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, A_CREMEB, SUS) VALUES (2, 'DRA. SOLICITANTE', 'S', '98777700100', "
                    "'2000', '700000000000017')");
            // The same council number 2000 as professional 2, but in another table, under another
            // name and with the state GO. The differing names let a test tell which table
            // answered.
            executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CREMEB, UF, NOME) VALUES (9771, 2000, 'GO', 'DRA. DE FORA')");
            executa("INSERT INTO CID (CID10, DESCR) VALUES ('K35', 'APENDICITE AGUDA')");
            // A procedure's ten digits are stored in two parts: GRUPOSUS 04 followed by A_CODAMB
            // 07010012 gives 0407010012, the code held in SOLICITADO1 below.
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO, TABELA) VALUES (9201, '07010012', '04', 'APENDICECTOMIA', 'C', 1)");
            // The same split for the new procedure: 04 and 07010020 make 0407010020, the code in
            // MUDANCACODIGO.
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO, TABELA) VALUES (9202, '07010020', '04', "
                    "'DRENAGEM DE ABSCESSO', 'C', 1)");
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS) VALUES (9901, 1, 9201, '07010012', '04')");
            // CODIGOPLA 3 lets the CNES choose the executing establishment; types 1 and 2 would
            // print the company. A_CID and CID1 differ on purpose, K35 against R10, so that a test
            // can tell which diagnosis was printed.
            executa("UPDATE CPS1 SET CODIGOPLA = 3, A_CID = 'K35', CID1 = 'R10', SOLICITADO1 = '0407010012', MUDANCACODIGO = '0407010020', "
                    "MUDANCAPROCEDIMENTO = 'Abscesso encontrado no ato', AUTORIZA = '2926100000011', SOLDATA = '2026-03-09', "
                    "CNESEXECUTANTE = '7777001', GRUPOSUS = '04', PRINCIPAL = '07010012', UFCREMEBSOL = 'GO' WHERE CODIGOCPS = 1");
        });
        // Comes after the rows are in place, since the company dataset has to be opened again to
        // show the updated row.
        empresa();
        abreAtendimento(1);
    }
    void empresa()
    {
        // Closing and opening fetches the row again. A test that updates EMPRESAS must call this
        // before it builds a sheet, or the open dataset would go on giving the old state.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    // Takes the sheet by reference, so the caller can read its w_ fields afterwards and can fill
    // the same sheet again to see what it carries over from one run to the next.
    report::TextCapture folha1(TFicha_InterSUSLaudo& f)
    {
        // The arguments are the diagnosis, the old procedure code and the new one, the same values
        // that SetUp stores in CID1, SOLICITADO1 and MUDANCACODIGO. Filling has to come before
        // Documento, which is captured next.
        f.PreencheMudanca(QStringLiteral("R10"), QStringLiteral("0407010012"), QStringLiteral("0407010020"));
        return report::captureText(f.Documento());
    }
};

// Follows one sheet through three fillings: with its default flags, with MostraCampo on, and with
// MostraData off.
TEST_F(LaudoMudanca, SheetOneCarriesTheChangeTheDirectorAndTheJustification)
{
    TFicha_InterSUSLaudo f;
    const report::TextCapture t = folha1(f);
    EXPECT_EQ(t.pageCount, 1);
    for (const char* x : {"LAUDO PARA SOLICITAÇÃO/AUTORIZAÇÃO DE MUDANÇA DE PROCEDIMENTO", "E DE PROCEDIMENTO (S) ESPECIAIS (AIS)", "1/1",
                          "HOSPITAL CENTRAL", "1111111", "APENDICECTOMIA", "04.07.01.001-2", "DRENAGEM DE ABSCESSO", "04.07.01.002-0",
                          "R10", "DR. DIRETOR", "999", "11122233344", "2926100000011", "Abscesso encontrado no ato", "Brasileiro",
                          "[  ] CNS   [X] CPF", "Ficha_InterSUSLaudo", "09/03/2026"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // Without MostraCampo the initial diagnosis and the main CID stay blank.
    EXPECT_FALSE(t.contains(QStringLiteral("K35")));
    // The description must go along with its code: printing the text of K35 without the code would
    // also fail.
    EXPECT_FALSE(t.contains(QStringLiteral("APENDICITE AGUDA")));
    // The flag is set on a sheet already printed once, so filling it again has to take the new
    // value into account. R10 does not depend on it, as the first capture already had it.
    f.MostraCampo = true;
    const report::TextCapture com = folha1(f);
    EXPECT_TRUE(com.contains(QStringLiteral("K35")));
    EXPECT_TRUE(com.contains(QStringLiteral("APENDICITE AGUDA")));
    // Nothing asked: the date keeps the last answer.
    f.MostraData = false;
    // This sheet prints the date without being told to, as the first capture shows, so the test
    // has to turn the flag off. On the continuation sheet further down it is the other way round.
    EXPECT_FALSE(folha1(f).contains(QStringLiteral("09/03/2026")));
}

// The search goes from SOLCREMEB against A_CREMEB, to the professional in MEDRESP, to blank. One
// sheet serves all four steps, so a name left over from the step before would fail the next one.
TEST_F(LaudoMudanca, TheRequesterByCouncilNumberElseTheResponsibleProfessional)
{
    TFicha_InterSUSLaudo f;
    // No council number: the responsible professional.
    folha1(f);
    // SetUp leaves SOLCREMEB unset, so this is professional 1; the council number 1000 checked
    // below is the one SetUp gave him.
    EXPECT_EQ(s(f.w_Nome), "DR. TESTE");
    EXPECT_EQ(s(f.w_CPF), "12345678901");
    EXPECT_EQ(s(f.w_Cremeb1), "1000");
    // Found by the council number.
    executa("UPDATE CPS1 SET SOLCREMEB = '2000' WHERE CODIGOCPS = 1");
    // Opens the attendance again after the update, so that the sheet is filled from the new
    // SOLCREMEB. The steps below repeat this after each change.
    abreAtendimento(1);
    report::TextCapture t = folha1(f);
    EXPECT_EQ(s(f.w_Nome), "DRA. SOLICITANTE");
    EXPECT_EQ(s(f.w_CPF), "98777700100");
    // The professional's CNS is never printed.
    EXPECT_FALSE(t.contains(QStringLiteral("700000000000017")));
    // A council number nobody has: the responsible professional again.
    executa("UPDATE CPS1 SET SOLCREMEB = '3000' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    folha1(f);
    // The number 3000 has no row in MEDICOS, so the name must go back from professional 2 to
    // professional 1 and not stay as it was.
    EXPECT_EQ(s(f.w_Nome), "DR. TESTE");
    // Neither: blank, and the sheet still prints.
    executa("UPDATE CPS1 SET MEDRESP = 77 WHERE CODIGOCPS = 1");
    // SOLCREMEB still holds 3000 from the step above, so with MEDRESP at 77 both lookups come back
    // without a professional.
    abreAtendimento(1);
    t = folha1(f);
    EXPECT_EQ(s(f.w_Nome), "");
    // A missing professional must not stop the sheet or change its length.
    EXPECT_EQ(t.pageCount, 1);
}

// Checks the name and the CNES together, since they must come from the same establishment: a
// company name beside the other unit's CNES would be a wrong request.
TEST_F(LaudoMudanca, TheExecutingEstablishmentByAttendanceTypeAndCNES)
{
    // Rows are the attendance type, the stored CNES, then the name and CNES expected on the sheet.
    // Type 3 appears with and without a CNES, to show that an empty one falls back to the company.
    const struct {
        int tipo;
        const char* cnes;
        const char* nome;
        const char* cnesImpresso;
    } casos[] = {
        // Types 1 and 2 always print the company, even with a CNES filled.
        {1, "7777001", "HOSPITAL CENTRAL", "1111111"},
        {2, "7777001", "HOSPITAL CENTRAL", "1111111"},
        {3, "7777001", "HOSPITAL EXECUTANTE", "7777001"},
        {3, "", "HOSPITAL CENTRAL", "1111111"},
        {5, "7777001", "HOSPITAL EXECUTANTE", "7777001"},
    };
    TFicha_InterSUSLaudo f;
    for (const auto& c : casos) {
        // Type and CNES change together in one update, so no row depends on what the row before it
        // left in the attendance.
        executa("UPDATE CPS1 SET CODIGOPLA = :P0, CNESEXECUTANTE = :P1 WHERE CODIGOCPS = 1", {c.tipo, QLatin1String(c.cnes)});
        abreAtendimento(1);
        folha1(f);
        EXPECT_EQ(s(f.w_Clinica), c.nome) << c.tipo << " " << c.cnes;
        EXPECT_EQ(s(f.w_CNES), c.cnesImpresso) << c.tipo << " " << c.cnes;
    }
}

// The hiding is remembered by the sheet object and not worked out again from the company's state
// at each filling. The test proves it by using one object across both states and then a fresh one.
TEST_F(LaudoMudanca, ACompanyInPEHidesTheProfessionalForTheRestOfTheRun)
{
    TFicha_InterSUSLaudo f;
    executa("UPDATE EMPRESAS SET UF = 'PE' WHERE CODIGO = 1");
    empresa();
    report::TextCapture t = folha1(f);
    // The field itself is empty, so the name is missing from the data and not just from the
    // layout.
    EXPECT_EQ(s(f.w_Nome), "");
    EXPECT_FALSE(t.contains(QStringLiteral("DR. TESTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("12345678901")));
    // Back in another state, the same sheet still leaves him out.
    executa("UPDATE EMPRESAS SET UF = 'BA' WHERE CODIGO = 1");
    // The company is read again as BA here, so the name that is still missing can come only from
    // what the sheet remembers.
    empresa();
    t = folha1(f);
    EXPECT_FALSE(t.contains(QStringLiteral("DR. TESTE")));
    // A new sheet prints him.
    TFicha_InterSUSLaudo outra;
    // Same company, same attendance, new object: the name is back, so nothing outside the first
    // sheet was holding it.
    EXPECT_TRUE(folha1(outra).contains(QStringLiteral("DR. TESTE")));
}

// The code is printed from the argument and the description from SERVICOS, so one can be present
// without the other.
TEST_F(LaudoMudanca, AnUnknownProcedureCodePrintsWithABlankDescription)
{
    TFicha_InterSUSLaudo f;
    // Calls PreencheMudanca directly because folha1 fixes its three codes. No SERVICOS row was
    // added for 0499999999, while the old code does have one, so a failed lookup must blank its
    // own description and leave the other alone.
    f.PreencheMudanca(QString(), QStringLiteral("0407010012"), QStringLiteral("0499999999"));
    EXPECT_EQ(s(f.w_AntigoProcedimento), "APENDICECTOMIA");
    EXPECT_EQ(s(f.w_NovoProcedimento), "");
    const report::TextCapture t = report::captureText(f.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("04.99.99.999-9")));
    // The description is the catalogue's first 70 characters.
    executa("UPDATE SERVICOS SET A_NOME = :P0 WHERE CODIGOSERV = 9201", {QString(90, QLatin1Char('A'))});
    // The catalogue name is now 90 letters long and is read again by this call, without opening
    // the attendance anew. Of the 90 letters 70 must remain.
    f.PreencheMudanca(QString(), QStringLiteral("0407010012"), QString());
    EXPECT_EQ(f.w_AntigoProcedimento.size(), 70);
}

// Unlike sheet one, this sheet is not filled beforehand: Documento alone takes what it needs from
// the open company and attendance, and does so again at each call.
TEST_F(LaudoMudanca, TheContinuationSheetFollowsTheCompanysState)
{
    TFicha_InterSUSLaudo1 f;
    report::TextCapture t = report::captureText(f.Documento());
    // A text passes if contains finds it or if it occurs anywhere in the dump of the capture. The
    // second way also accepts a value that is printed as part of a longer text.
    for (const char* x : {"SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", "E   S   A   B", " SUS ", "JUSTIFICATIVA DA SOLICITAÇÃO (Continuação)",
                          "SOLICITAÇÃO DE PROCEDIMENTO (S) ESPECIAL (AIS) - CONTINUAÇÃO", "1/2", "HOSPITAL CENTRAL", "MARIA", "12345678901",
                          "1000", "Nº Reg. Cons. de Classe", "Ass. do Autorizador/Carimbo", "Ficha_InterSUS",
                          "Atenção: Todos os campos são de preenchimento obrigatório"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x)) || s(t.toString()).find(x) != std::string::npos) << x << "\n" << s(t.toString());
    // The heading of the special procedure block must be printed 18 times, so a lost or doubled
    // block is caught even when the texts above are all present.
    EXPECT_EQ(t.find(QStringLiteral("Descrição do Procedimento Especial")).size(), 18u);
    EXPECT_FALSE(t.contains(QStringLiteral("09/03/2026")));
    // The sheet leaves the date out until asked. Setting the flag between two calls of Documento
    // is enough, as the document is built anew.
    f.MostraData = true;
    EXPECT_TRUE(report::captureText(f.Documento()).contains(QStringLiteral("09/03/2026")));
    // SP is not in the table of states, so the sheet must show the same fallback as the first
    // test: the Bahia line, but no letters.
    executa("UPDATE EMPRESAS SET UF = 'SP' WHERE CODIGO = 1");
    empresa();
    t = report::captureText(f.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA")));
    EXPECT_FALSE(t.contains(QStringLiteral("E   S   A   B")));
}

// Two switches are tested on one sheet, first both off and then both on: MostraCampo for the
// procedure and the parameter MedicoSolicitanteNaAIH for the outside requester.
TEST_F(LaudoMudanca, TheStateSheetNamesTheOutsideRequesterAndTheProcedureWhenAsked)
{
    TFicha_InterSUSGO f;
    report::TextCapture t = report::captureText(f.Documento());
    EXPECT_EQ(t.pageCount, 1);
    // The diagnosis K35 and its description are printed here with MostraCampo off, unlike on the
    // change-of-procedure sheet.
    for (const char* x : {"LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO", "DE INTERNAÇÃO HOSPITALAR", "1 - Nome do Estabelecimento Solicitante",
                          "HOSPITAL CENTRAL", "K35", "APENDICITE AGUDA", "09/03/2026", "52 - Nº da Autorização de Internação Hospitalar",
                          "TFicha_InterSUSGO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // Neither the procedure (not asked) nor the outside requester (parameter off).
    EXPECT_FALSE(t.contains(QStringLiteral("04.07.01.001-2")));
    EXPECT_FALSE(t.contains(QStringLiteral("APENDICECTOMIA")));
    // Empty at this point for two reasons: the parameter is off and the attendance has no council
    // number yet.
    EXPECT_EQ(s(f.w_medicosol), "");
    // The number 2000 exists both in MEDICOS and in MEDICOSOLICITANTE. The name expected below is
    // the one from MEDICOSOLICITANTE, whose state GO equals the UFCREMEBSOL written by SetUp.
    executa("UPDATE CPS1 SET SOLCREMEB = '2000' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // Set after the sheet was created and printed once, so the next Documento has to read the
    // parameter again.
    parametro(QStringLiteral("MedicoSolicitanteNaAIH"), QStringLiteral("S"));
    f.MostraCampo = true;
    t = report::captureText(f.Documento());
    EXPECT_EQ(s(f.xMedicoSolicitanteNaAIH), "S");
    EXPECT_EQ(s(f.w_medicosol), "DRA. DE FORA");
    EXPECT_TRUE(t.contains(QStringLiteral("04.07.01.001-2")));
    EXPECT_TRUE(t.contains(QStringLiteral("APENDICECTOMIA")));
    // The requester of another state is nobody.
    executa("UPDATE CPS1 SET UFCREMEBSOL = 'BA' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // Called for its effect on w_medicosol; the document it gives is not needed.
    f.Documento();
    // Number 2000 with state BA matches no outside requester, since the row is in GO. The name
    // found by the previous call must be cleared as well.
    EXPECT_EQ(s(f.w_medicosol), "");
}

// Checks the small text functions behind the request forms on their own, so that a wrong code
// shows up here and not as a missing text on a whole page.
TEST(LaudoAIHFormulario, CharacterClinicBoxesAndCns)
{
    // Origins 1, 4, 5 and 6 give 01, origins 2, 7 and 8 give 02, and 3 stands alone as 03. An
    // origin outside these, or an empty one, gives an empty text and not a default.
    const struct {
        const char* origem;
        const char* carater;
    } origens[] = {{"1", "01"}, {"4", "01"}, {"5", "01"}, {"6", "01"}, {"2", "02"}, {"7", "02"}, {"8", "02"}, {"3", "03"}, {"9", ""}, {"", ""}};
    for (const auto& o : origens) EXPECT_EQ(s(fichasmed::LaudoAIHCarater(QLatin1String(o.origem))), o.carater) << o.origem;
    // The guide type is not the box number: type 6 marks box 3 and type 7 marks box 1.
    const struct {
        const char* tipo;
        const char* marcada;   // the box with "(X)", none for other types
    } tipos[] = {{"6", "(X) 3 - CLÍNICA"}, {"7", "(X) 1 - CIRURGIA"}, {"8", "(X) 2 - OBSTÉTRICA"}, {"9", "(X) 7 - PEDIÁTRICO"}, {"0", ""}};
    for (const auto& t : tipos) {
        const QStringList caixas = fichasmed::LaudoAIHClinicas(QLatin1String(t.tipo));
        // Stops the test if the number of boxes is off. All eight are expected even when the type
        // marks none, as for type 0.
        ASSERT_EQ(caixas.size(), 8) << t.tipo;
        int marcadas = 0;
        for (const QString& c : caixas) marcadas += c.startsWith(QStringLiteral("(X)")) ? 1 : 0;
        // An empty expected text starts with the terminating zero, so it counts as no marked box;
        // any other text asks for exactly one.
        EXPECT_EQ(marcadas, *t.marcada ? 1 : 0) << t.tipo;
        // The list is searched for a whole entry, so the mark, the number and the label must all
        // agree.
        if (*t.marcada) EXPECT_TRUE(caixas.contains(QString::fromUtf8(t.marcada))) << t.tipo;
    }
    // An unmarked box keeps two spaces between its brackets.
    EXPECT_EQ(s(fichasmed::LaudoAIHClinicas(QStringLiteral("6")).at(0)), "(  ) 1 - CIRURGIA");
    // The first number that is not blank wins, in the order given. The next line passes a single
    // space, which must count as blank, so the second number is used.
    EXPECT_EQ(s(fichasmed::LaudoAIHCns(QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333"))), "111");
    EXPECT_EQ(s(fichasmed::LaudoAIHCns(QStringLiteral(" "), QStringLiteral("222"), QStringLiteral("333"))), "222");
    EXPECT_EQ(s(fichasmed::LaudoAIHCns(QString(), QString(), QStringLiteral("333"))), "333");
}

// The form-window request of an urgent obstetric admission: the executing
// unit of the attendance's CNES with its CNPJ, the patient's sex in words,
// the address without its blank parts, character and kind from the origin,
// the initial diagnosis from the CID table, the marked clinic.
TEST_F(LaudoMudanca, TheFormWindowRequestBoxByBox)
{
    // COMPLEMENTO is NULL so that the address has a gap to close: it must read RUA A, 12, CENTRO
    // without an empty part between commas.
    executa("UPDATE PACIENTE SET SEXO = 'F', NATURALIDADE = 'SALVADOR', UF = 'BA', RGORGAO = 'SSP', COMPLEMENTO = NULL, NUMERO = '12', "
            "BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', CEP = '40000000' WHERE CODIGOPAC = 1");
    // Origin 2 leads to 02 and Emergência, guide type 8 to the obstetric box, and MATRICULA
    // supplies the patient's number expected on the form.
    executa("UPDATE CPS1 SET ORIGEM = '2', TIPOATEND1 = '8', MATRICULA = '700000000000123' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    TLaudoAIH f;
    f.MostraDatas = true;
    f.usaVinculos = true;
    // The window's texts are given to the form directly and do not come from the attendance. The
    // same holds for the procedure and its code below, which is why the code is expected as
    // 0407010012, without the mask.
    f.vCondicoes = QStringLiteral("Dor em fossa iliaca");
    f.vResultados = QStringLiteral("Leucocitose");
    f.Procedimento = QStringLiteral("APENDICECTOMIA");
    f.w_CodAMB10 = QStringLiteral("0407010012");
    const report::TextCapture t = report::captureText(f.Documento());
    EXPECT_EQ(t.pageCount, 1);
    for (const char* x : {"LAUDO PARA EMISSÃO DE AIH", "Ministério da     Saúde", "700000000000123", "HOSPITAL EXECUTANTE", "7777001",
                          "12345678000199", "Feminino", "SALVADOR-BA", "123 SSP", "RUA A, 12, CENTRO", "40000000", "10/03/2026", "08:00",
                          "02", "Emergência", "11122233344", "Dor em fossa iliaca", "Leucocitose", "APENDICITE AGUDA", "APENDICECTOMIA",
                          "0407010012", "K35", "(X) 2 - OBSTÉTRICA", "(  ) 3 - CLÍNICA", "SITUAÇÃO DO LAUDO", "PROBLEMA", "LaudoAIH"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // Without the dates, neither the admission day nor its hour; the issue date stays.
    f.MostraDatas = false;
    const report::TextCapture sem = report::captureText(f.Documento());
    // The admission and the issue fall on the same day here, so looking for the date alone could
    // not show that one of them is gone. Counting does: exactly one is left.
    EXPECT_EQ(sem.find(QStringLiteral("10/03/2026")).size(), 1u);
    EXPECT_FALSE(sem.contains(QStringLiteral("08:00")));
    // An elective origin.
    executa("UPDATE CPS1 SET ORIGEM = '1' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // The same form is printed again with MostraDatas still off; what changes is the origin read
    // from the attendance, and with it both the word and the code.
    const report::TextCapture eletiva = report::captureText(f.Documento());
    EXPECT_TRUE(eletiva.contains(QStringLiteral("Eletiva")));
    EXPECT_TRUE(eletiva.contains(QStringLiteral("01")));
}

// Tests the order of the two sources: the speciality is tried first and the guide type fills in
// when the speciality is empty or unknown.
TEST(LaudoAIHFormulario, TheClinicByAIHSpecialityElseGuideType)
{
    // Speciality 10 has no clinic of its own, so type 7 decides and gives 01. With no speciality
    // and type 0 neither source matches and the text is empty.
    const struct {
        const char* especialidade;
        const char* tipo;
        const char* clinica;
    } casos[] = {
        {"2", "6", "02 - Obstetrícia"},   // the speciality wins over the guide type
        {"4", "", "04 - Cronico / FPT"},   {"9", "", "09 - Psiquiatria Hosp. Dia"},
        {"", "6", "03 - Clinica Médica"},  {"", "7", "01 - Cirurgia Geral"},       {"", "8", "02 - Obstetrícia"},
        {"", "9", "07 - Pediatria"},       {"", "0", ""},                          {"10", "7", "01 - Cirurgia Geral"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(fichasmed::LaudoAIHClinica(QLatin1String(c.especialidade), QLatin1String(c.tipo))), c.clinica) << c.especialidade << "/" << c.tipo;
    // The classic form uses a word for the character, taken from the guide type. Type 9 has none,
    // although it does have a clinic in the table above.
    EXPECT_EQ(s(fichasmed::LaudoAIHCaraterClassico(QStringLiteral("7"))), "Cirurgico");
    EXPECT_EQ(s(fichasmed::LaudoAIHCaraterClassico(QStringLiteral("9"))), "");
}

// The state request: its two title lines, the clinic and the origin's
// character; without a conditions text the two headings stand as one, and
// OcultaCondicoesLaudoAIH leaves the conditions out.
TEST_F(LaudoMudanca, TheStateRequestMergesTheHeadingsWithoutConditions)
{
    // The stored conditions of the request decide the headings.
    executa("UPDATE CPS1 SET ORIGEM = '2', TIPOATEND1 = '7', AIH21 = 'Peritonite' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    TFicha_InterSUSpe f;
    // The texts set on the form below are what gets printed, while the stored AIH21 decides
    // between two headings and one. The first part of the test fills both alike.
    f.usaVinculos = true;
    f.vSinais = QStringLiteral("Dor abdominal");
    f.vCondicoes = QStringLiteral("Peritonite");
    report::TextCapture t = report::captureText(f.Documento());
    for (const char* x : {"LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO", "INTERNAÇÃO HOSPITALAR", "Principais Sinais e Sintomas Clínicos",
                          "Condições que Justifiquem a Internação", "Peritonite", "01 - Cirurgia Geral", "Carater da Int.", "02", "Data Internam."})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // Guide type 7 of the attendance with no speciality given, as in the table of clinics above.
    EXPECT_EQ(s(f.w_Clinica), "01 - Cirurgia Geral");
    // The complementary request's own guide type decides.
    f.TipoGuia = QStringLiteral("8");
    // Documento fills w_Clinica as it builds, so it is called for that and its result is dropped.
    // Type 8 of the form must win over the 7 that is still stored in the attendance.
    f.Documento();
    EXPECT_EQ(s(f.w_Clinica), "02 - Obstetrícia");
    f.TipoGuia.clear();
    // The form's text and the stored one are both emptied, as either could bring the conditions
    // back.
    f.vCondicoes.clear();
    executa("UPDATE CPS1 SET AIH21 = NULL WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    t = report::captureText(f.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("Principais Sinais e Sintomas Clínicos/Condições que Justifiquem a Internação"))) << s(t.toString());
    // The joined heading ends with these same words, so this check can hold only because contains
    // compares a whole printed text and not a part of one.
    EXPECT_FALSE(t.contains(QStringLiteral("Condições que Justifiquem a Internação")));
    parametro(QStringLiteral("OcultaCondicoesLaudoAIH"), QStringLiteral("S"));
    // The form gets its text back while AIH21 stays NULL. With the parameter on, the conditions
    // must stay off the paper and the signs text must still be printed.
    f.vCondicoes = QStringLiteral("Peritonite");
    t = report::captureText(f.Documento());
    EXPECT_FALSE(t.contains(QStringLiteral("Peritonite")));
    EXPECT_FALSE(t.contains(QStringLiteral("Condições que Justifiquem a Internação")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dor abdominal")));
}

// The classic request: its title, the issue date and hour, the classic
// character of the guide type and the desired admission date.
TEST_F(LaudoMudanca, TheClassicRequestHeadsWithItsIssue)
{
    // Guide type 6 gives two of the texts below, the word Clinico for the character and 03 -
    // Clinica Médica for the clinic.
    executa("UPDATE CPS1 SET TIPOATEND1 = '6' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // No flag is set on this sheet: the issue date and hour are expected without asking.
    TFicha_InterSUS f;
    const report::TextCapture t = report::captureText(f.Documento());
    for (const char* x : {"LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO DE INTERNAÇÃO HOSPITALAR", "Data da Emissão:", "10/03/2026", "Hora da Emissão:",
                          "08:00", "Cód. Caráter da Internação", "Clinico", "Data desejada p/ Internação", "03 - Clinica Médica"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
}

}  // namespace
