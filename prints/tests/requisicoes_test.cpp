// The public system's screening requisitions, the diagnosis-authorisation
// report and the exam or procedure request of an attendance, read from the
// text capture: the patient's schooling and colour, the blank form, the
// discharged attendance's unit and a second print for another patient.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <string>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/Rel_SUS.h"
#include "prints/RequisicoesSUS.h"
#include "prints/SolicitacaoExameProced.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Slot 0 of the returned list is the free-text line and slots 1 to 4 are the boxes, so each case
// names the one slot that must differ from the blank form. No database is needed here.
TEST(RequisicoesRegras, TheSchoolingBoxTickedOrTheOtherTextTyped)
{
    // The blank list is checked literally first because the loop below uses it as the baseline for
    // the slots that must stay untouched.
    const QStringList vazias = requisicoes::EscolaridadeVazia();
    EXPECT_EQ(s(vazias.join('|')),
              "Outros ______________________|Analfabeto [     ]|1º Grau Completo [     ]|2º Grau Completo [     ]|3º Grau Completo [     ]");
    // The field caixa is the index in the returned list. A schooling that matches no box falls
    // into slot 0: "Técnico" gives "Outro: Técnico", and an empty one gives "Outro: " instead of
    // the blank underlined text.
    const struct {
        const char* escolaridade;
        int caixa;
        const char* texto;
    } casos[] = {{"Analfabeto", 1, "Analfabeto [  X  ]"},
                 {"2º Grau Completo", 3, "2º Grau Completo [  X  ]"},
                 {"3º Grau Completo", 4, "3º Grau Completo [  X  ]"},
                 {"Técnico", 0, "Outro: Técnico"},
                 {"", 0, "Outro: "}};
    for (const auto& c : casos) {
        const QStringList r = requisicoes::Escolaridade(QString::fromUtf8(c.escolaridade));
        // All five slots are compared, not only the expected one. For "2º Grau Completo" slot 3
        // must read "[  X  ]" while 0, 1, 2 and 4 equal the blank list, so a second tick would
        // fail.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s(r[i]), i == c.caixa ? std::string(c.texto) : s(vazias[i])) << c.escolaridade << " " << i;
    }
}

// Maria (female, born 11/03/1980: 45 on the attendance's day 10/03/2026),
// schooling "2º Grau Completo", colour "3"; Ana, patient 2, with a schooling
// of her own. Attendance 1 holds a blood count and an X-ray.
class Requisicoes : public AtendimentoFixture {
protected:
    // The order matters: the base set-up comes first because the UPDATE statements need their rows
    // to exist, then the data is changed, and the attendance is opened last so that it is loaded
    // with the final values.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The birth date is chosen so that a plain subtraction of years would fail: 2026 - 1980 is
        // 46, but the birthday falls one day after the attendance, so the forms must print 45.
        executa("UPDATE PACIENTE SET ESCOLARIDADE = '2º Grau Completo', COR = '3', MAE = 'JOANA', NASC = '1980-03-11', NUMERO = '10', "
                "BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA' WHERE CODIGOPAC = 1");
        // Ana's schooling matches none of the printed boxes, so her form has to use the free text
        // and must show no tick at all.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ESCOLARIDADE, COR) VALUES (2, 'ANA', 'F', 'Técnico', 'P')");
        executa("UPDATE EMPRESAS SET CNES = '7654321', CIDADE = 'FEIRA'");
        // The company query is closed and opened again so that the CNES and city just written are
        // read before a form prints them.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // The two services differ in GRUPOSUS on purpose. With group '02' the code '04080100'
        // prints as "0204080100"; with a NULL group '02020380' must print unchanged, without a
        // prefix.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9301, '02020380', 'HEMOGRAMA COMPLETO', 'E', NULL)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9302, '04080100', 'RX DE TORAX', 'R', '02')");
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, QUANTIDADE, VALOR, DATA) "
                "VALUES (9301, 1, 9301, '02020380', NULL, 1, 10, '2026-03-10')");
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, QUANTIDADE, VALOR, DATA) "
                "VALUES (9302, 1, 9302, '04080100', '02', 1, 10, '2026-03-10')");
        // The shared patient is read again with the values above.
        DadosPacientes()->Paciente->close();
        // Opened only after every row above is in place, because the attendance's data is loaded
        // at this point.
        abreAtendimento();
    }
    // Captures the document into the shared member and returns the dump, which the tests use as a
    // failure message. Several tests call it only for the capture and ignore the result.
    std::string texto(const report::Document& d)
    {
        captura = report::captureText(d);
        return s(captura.toString());
    }
    // Within any printed text (positions left out).
    bool tem(const char* t) const { return captura.texts().join(QLatin1Char('\n')).contains(QString::fromUtf8(t)); }
    // Overwritten at each call of texto(). Since tem() reads it, every check refers to the
    // document captured last, and a test must call texto() again before checking another print.
    report::TextCapture captura;
};

// One form object is printed three times: for Maria, for Ana, and then without opening a patient.
// The point is that nothing of one print may be left in the next.
TEST_F(Requisicoes, TheCytopathologyPairTicksTheSchoolingAndTheNextPatientStartsEmpty)
{
    TRequiscaoexameCitopatologico f;
    f.Abre(QStringLiteral("1"));
    // The document is kept in a variable so that the result sheet can be appended; a single
    // capture then covers both sheets and the page count must be 2.
    report::Document doc = f.Documento();
    TRequiscaoexameCitopatologico2 resultado;
    doc.append(resultado.Documento());
    const std::string t = texto(doc);
    for (const char* e : {"REQUISIÇÃO DE EXAME CITOPATOLOGICO - COLO DO ÚTERO", "Viva Mulher - Programa Nacional de Controle do Câncer do Colo do Útero e de Mama",
                          "MARIA", "JOANA", "2º Grau Completo [  X  ]", "Analfabeto [     ]", "Outros ______________________", "CNES: 7654321",
                          "Resultado do Exame Citopatológico - Colo do Útero", "DIAGNÓSTICO DESCRITIVO"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    EXPECT_EQ(doc.pageCount(), 2);
    // Printing puts the form back to its blank state: the schooling list is the empty one again
    // and the patient query is closed. The second print below relies on this, as Maria's tick
    // would otherwise remain beside Ana's text.
    EXPECT_EQ(s(f.Escolaridade.join('|')), s(requisicoes::EscolaridadeVazia().join('|')));
    EXPECT_FALSE(f.Paciente->active());

    // Another patient: her own text, the earlier tick gone.
    Dados()->FixaPaciente(QStringLiteral("2"));
    f.Abre(QStringLiteral("2"));
    texto(f.Documento());
    EXPECT_TRUE(tem("Outro: Técnico"));
    EXPECT_TRUE(tem("2º Grau Completo [     ]"));
    EXPECT_FALSE(tem("[  X  ]"));
    // The name is compared with whole captured entries, because tem() would also accept "ANA" as a
    // part of a longer text.
    EXPECT_TRUE(captura.texts().contains(QStringLiteral("ANA")));
    EXPECT_FALSE(tem("MARIA"));

    // A caller that opens no patient gets the attendance's (the shared
    // patient is still Ana, who is not the attendance's).
    texto(f.Documento());
    EXPECT_TRUE(tem("MARIA"));
    EXPECT_TRUE(tem("JOANA"));
    EXPECT_FALSE(captura.texts().contains(QStringLiteral("ANA")));
}

// Follows the two steps of these forms: Preenche computes the w_ fields and Documento prints them.
// The cases are an open attendance, a blank form made with the same object, and a discharged
// attendance on another form.
TEST_F(Requisicoes, TheMammographyFrontFilledBlankAndDischarged)
{
    TFicha_ReqMamografia f;
    // With false the form takes the attendance's patient; with true, further down, it is a blank
    // form to be filled in by hand.
    f.Preenche(false);
    EXPECT_EQ(s(f.w_Idade), "45");
    EXPECT_EQ(s(f.w_Cor), "3-PARDA");
    // The comparison is exact, including the two spaces before the dash that separates the
    // district from the city.
    EXPECT_EQ(s(f.w_Endereco), "RUA A, 10, CENTRO  - SALVADOR/BA");
    report::Document doc = f.Documento();
    std::string t = texto(doc);
    for (const char* e : {"REQUISIÇÂO DE MAMOGRAFIA", "MINISTÉRIO DA SAÚDE", "INFORMAÇÕES PESSOAIS", "MARIA", "45", "3-PARDA", "RUA A, 10, CENTRO  - SALVADOR/BA",
                          "Ficha_ReqMamografia", "Atendente: "})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    // The unit's city and CNES only once the attendance has a discharge date.
    EXPECT_FALSE(tem("CNES: 7654321"));
    // The exported PDF goes to a temporary directory that is removed with this object, so the test
    // leaves no file behind.
    QTemporaryDir pasta;
    ASSERT_TRUE(report::exportPdf(doc, pasta.filePath("mamografia.pdf")));
    // Optional help for looking at the layout: when TAV_FOTOS names a directory, the first page is
    // also saved there as a picture. Without the variable nothing is written and no check depends
    // on it.
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        report::renderPageImage(doc, 0, 80).save(fotos + QStringLiteral("/req_mamografia.png"));

    // Blank: the unit, no patient data.
    f.Preenche(true);
    t = texto(f.Documento());
    EXPECT_TRUE(tem("MINISTÉRIO DA SAÚDE"));
    for (const char* e : {"MARIA", "3-PARDA", "RUA A", "JOANA"}) EXPECT_FALSE(tem(e)) << e << "\n" << t;
    EXPECT_TRUE(captura.find(QStringLiteral("45")).empty()) << t;
    // The same object held "45", "3-PARDA" and an address a moment ago, so this proves that the
    // blank mode clears the fields and does not merely leave them unprinted.
    EXPECT_TRUE(f.w_Idade.isEmpty() && f.w_Cor.isEmpty() && f.w_Endereco.isEmpty());

    // The discharge date is what brings the unit's CNES and city to the form, and the attendance
    // is opened again because the date was written behind the data already loaded.
    executa("UPDATE CPS1 SET DATASAIDA = '2026-03-11' WHERE CODIGOCPS = 1");
    abreAtendimento();
    executa("UPDATE PACIENTE SET COR = 'P' WHERE CODIGOPAC = 1");
    // Closed so that the next form reads the patient again and finds colour 'P', printed as
    // "PARDO", instead of the earlier '3'.
    DadosPacientes()->Paciente->close();
    parametro(QStringLiteral("fatendEndTel"), QStringLiteral("S"));
    TFicha_ExameHistopatologico h;
    h.Preenche(false);
    t = texto(h.Documento());
    for (const char* e : {"REQUISIÇÃO DE EXAME HISTOPATOLÓGICO", "CNES: 7654321", "Município: FEIRA", "PARDO", "Ficha_ExameHistopatologico"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    // Once the unit's own lines are printed, the ministry heading seen on the forms above is
    // expected to be absent.
    EXPECT_FALSE(tem("MINISTÉRIO DA SAÚDE"));
    // The address line and the number hidden by the installation.
    EXPECT_FALSE(tem("RUA A")) << t;
    EXPECT_FALSE(tem("Número"));
}

// The race text of the three requisitions by the patient's colour code.
TEST_F(Requisicoes, TheRaceTextByTheColourCode)
{
    // Letter codes print the bare name and digit codes keep their number in front, as "P" giving
    // "PARDO" and "3" giving "3-PARDA". A code outside the table, such as "X", and an empty one
    // both give an empty text.
    const struct {
        const char *codigo, *texto;
    } casos[] = {{"P", "PARDO"},       {"B", "BRANCO"},   {"N", "NEGRO"},     {"A", "AMARELA"},     {"I", "INDIGINA"},
                 {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"},   {"4", "4-AMARELA"},
                 {"5", "5-INDIGENA"},  {"9", "9-SEM INFORMAÇÃO"}, {"X", ""},  {"", ""}};
    for (const auto& c : casos) {
        // The byte array made by toUtf8() lives until the end of the whole statement, so the
        // pointer handed to executa stays valid during the call.
        executa(QStringLiteral("UPDATE PACIENTE SET COR = '%1' WHERE CODIGOPAC = 1").arg(QLatin1String(c.codigo)).toUtf8().constData());
        DadosPacientes()->Paciente->close();
        // A new form for each code, so that a colour left from the previous case cannot satisfy
        // the check.
        TFicha_ExameCitopatologico f;
        f.Preenche(false);
        EXPECT_EQ(s(f.w_Cor), c.texto) << c.codigo;
        // The age at the attendance day: the birthday (11/03) is a day after it.
        EXPECT_EQ(s(f.w_Idade), "45");
    }
}

// The back pages are fixed sheets: they are printed straight from a new form, with no call to
// Preenche before.
TEST_F(Requisicoes, TheBackPagesAndTheResultCarryTheirSectionsAndNames)
{
    // The documents are held by value, since the forms that produced them are temporaries that end
    // with their own initialiser.
    const struct {
        report::Document doc;
        const char *titulo, *nome;
    } paginas[] = {{TFicha_ReqMamografia_Verso().Documento(), "INDICAÇÃO CLÍNICA", "Ficha_ReqMamografia_Verso"},
                   {TFicha_ExameCitopatologicoVerso().Documento(), "IDENTIFICAÇÃO DO LABORATÓRIO", "Ficha_ExameCitopatologicoVerso"},
                   {TFicha_ExameHistopatologicoVerso().Documento(), "RESULTADO DO EXAME HISTOPATOLÓGICO - COLO DO ÚTERO", "Ficha_ExameHistopatologicoVerso"}};
    for (const auto& p : paginas) {
        // Called for its effect on the shared capture; the two tem() checks below would otherwise
        // read the previous page.
        texto(p.doc);
        EXPECT_TRUE(tem(p.titulo)) << p.titulo;
        EXPECT_TRUE(tem(p.nome)) << p.nome;
        EXPECT_EQ(p.doc.pageCount(), 1) << p.nome;
    }
    // The result form keeps its data switch only: no age or colour computed.
    TFicha_ResultadoMamo r;
    // The name shows that the patient was read in this mode, and the missing "3-PARDA" shows that
    // the colour text was not produced from the same patient.
    r.Preenche(false);
    texto(r.Documento());
    EXPECT_TRUE(tem("RESULTADO DA MAMOGRAFIA"));
    EXPECT_TRUE(tem("MARIA"));
    EXPECT_FALSE(tem("3-PARDA"));
}

// Needs neither Preenche nor an opened query: the form finds the attendance's procedures itself
// when asked for the document and closes its query afterwards.
TEST_F(Requisicoes, TheAuthorisationReportListsEveryProcedureInLandscape)
{
    TRel_SUS_Lorvesta f;
    const report::Document doc = f.Documento();
    const std::string t = texto(doc);
    // A service without its group keeps its code.
    for (const char* e : {"LAUDO DE AUTORIZAÇÃO P/ DIAGNOSE", "02020380", "HEMOGRAMA COMPLETO", "0204080100", "RX DE TORAX", "JUSTIFICATIVA",
                          "ASSINATURA DO PACIENTE", "Rel_SUS_Lorvesta", "Mãe: JOANA", "Idade: 45"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    // An assertion that stops the test, because the next line reads the first page by index.
    ASSERT_EQ(doc.pageCount(), 1);
    // Landscape is checked by comparing the sides, so the test does not depend on a particular
    // paper size.
    EXPECT_GT(doc.pages[0].size.width(), doc.pages[0].size.height());
    EXPECT_FALSE(f.Cps2->active());
}

// The same form object prints attendance 1 and then attendance 2, which shows that its list is
// read again for the attendance on screen and not kept from the first print.
TEST_F(Requisicoes, TheProcedureRequestListsTheAttendanceOnScreen)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 2, 10, 1, 1, '2026-03-10', '2026-03-10 09:00', '2026-03-10', 1, 1, 0, 1)");
    // Attendance 2 reuses service 9302, so the X-ray appears in both prints. Only the blood count
    // tells them apart, and its absence from the second print is the real check.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, QUANTIDADE, VALOR, DATA) "
            "VALUES (9303, 2, 9302, '04080100', '02', 1, 10, '2026-03-10')");
    TRel_SolicicExameProced f;
    std::string t = texto(f.Documento());
    for (const char* e : {"SOLICITAÇÃO DE EXAME OU PROCEDIMENTO", "MARIA", "HEMOGRAMA COMPLETO", "0204080100", "RX DE TORAX", "DR. TESTE",
                          "MOTIVO DA SOLICITAÇÃO", "PROFISSIONAL SOLICITANTE", "ASSINATURA DO PACIENTE", "RUA A, CENTRO, SALVADOR - BA"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    // Moved to another attendance, the same kept form lists that one.
    abreAtendimento(2);
    t = texto(f.Documento());
    EXPECT_TRUE(tem("ANA")) << t;
    EXPECT_TRUE(tem("RX DE TORAX"));
    EXPECT_FALSE(tem("HEMOGRAMA COMPLETO"));
}

// Checks the text rules alone, with no database or form, so that a failure here points to the
// formatting and not to the data read.
TEST(SolicitacaoSUSRegras, AddressPhoneAndTheTypeList)
{
    // The complement holds only spaces, so it is dropped together with its separator, and the
    // space after "RUA A " does not reach the comma.
    EXPECT_EQ(s(solicitacaosus::Endereco(QStringLiteral("RUA A "), QStringLiteral("10"), QStringLiteral("CENTRO"), QStringLiteral("  "),
                                         QStringLiteral("SALVADOR"), QStringLiteral("BA"), QStringLiteral("40000000"))),
              "RUA A, 10, CENTRO, SALVADOR/BA - 40000000");
    EXPECT_EQ(s(solicitacaosus::Endereco(QStringLiteral("RUA A"), QStringLiteral("10"), QStringLiteral("CENTRO"), QStringLiteral("APTO 2"),
                                         QStringLiteral("SALVADOR"), QStringLiteral("BA"), QStringLiteral("40000000"))),
              "RUA A, 10, CENTRO, APTO 2, SALVADOR/BA - 40000000");
    // A filled mobile number wins over the landline. The split follows the length: ten digits give
    // "(71) 3333-4444", eleven give "(71) 98888-7777", and with both empty no brackets are
    // printed.
    const struct {
        const char* telefone;
        const char* celular;
        const char* texto;
    } fones[] = {{"7133334444", "", "(71) 3333-4444"},
                 {"7133334444", "71988887777", "(71) 98888-7777"},
                 {"", "71988887777", "(71) 98888-7777"},
                 {"", "", ""}};
    for (const auto& f : fones)
        EXPECT_EQ(s(solicitacaosus::Telefone(QString::fromLatin1(f.telefone), QString::fromLatin1(f.celular))), f.texto) << f.telefone << "/" << f.celular;
    using P = solicitacaosus::Pedido;
    // The justification follows in brackets only when there is one; the requests of the next check
    // have none and are joined by a comma without a space.
    EXPECT_EQ(s(solicitacaosus::ListaPedidos({P{QStringLiteral("0202020380"), QStringLiteral("HEMOGRAMA"), QStringLiteral("ANEMIA")}})),
              "0202020380-HEMOGRAMA (ANEMIA)");
    EXPECT_EQ(s(solicitacaosus::ListaPedidos({P{QStringLiteral("0202020380"), QStringLiteral("HEMOGRAMA"), QString()},
                                              P{QStringLiteral("0202010473"), QStringLiteral("GLICOSE"), QString()}})),
              "0202020380-HEMOGRAMA,0202010473-GLICOSE");
    EXPECT_EQ(s(solicitacaosus::ListaPedidos({})), "");
}

// Maria's requests of two types: two blood tests (one justified) and an X-ray.
TEST_F(Requisicoes, TheSusRequestPrintsOnePagePerTypeWithItsSignatures)
{
    // The mobile number starts as NULL so that the landline is the one printed; the end of the
    // test fills it in and expects the change.
    executa("UPDATE PACIENTE SET TELEFONE = '7133334444', CELULAR = NULL, CEP = '40000000', MATRICULA = '898001160360004', "
            "CERTIDAONASC = '12345 LIVRO A' WHERE CODIGOPAC = 1");
    // The types 'E' and 'R' are what splits the print: the two blood tests share the first page
    // and the X-ray takes the second.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9311, '02020380', 'HEMOGRAMA', 'E', '02')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9312, '02010473', 'GLICOSE', 'E', '02')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9313, '04080100', 'RX', 'R', '02')");
    // Entered X-ray first: the types order the print, then the sequence.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, JUSTIFICATIVA) VALUES (1, 1, 9313, '04080100', 'RX DE TORAX', "
            "'TOSSE HA 3 SEMANAS')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, JUSTIFICATIVA) VALUES (2, 1, 9311, '02020380', "
            "'HEMOGRAMA COMPLETO', 'ANEMIA')");
    // Entered without a justification, so "GLICOSE" must end the list of its page without
    // brackets.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO) VALUES (3, 1, 9312, '02010473', 'GLICOSE')");
    Dados()->FixaPaciente(QStringLiteral("1"));
    TRel_SolicicExameProced_SUS f;
    // This form leaves its query to the caller: the attendance code is bound and the query opened
    // before Documento is called.
    f.Cps2->setParam(QStringLiteral("codigocps"), 1);
    f.Cps2->open();
    texto(f.Documento());
    // Stops the test when a page is missing, as the texts of pages 1 and 2 are read next; the
    // pages are numbered from 1.
    ASSERT_EQ(captura.pageCount, 2) << s(captura.toString());
    const QString primeira = captura.texts(1).join(u'\n'), segunda = captura.texts(2).join(u'\n');
    EXPECT_TRUE(primeira.contains(QStringLiteral("0202020380-HEMOGRAMA COMPLETO (ANEMIA),0202010473-GLICOSE"))) << s(primeira);
    EXPECT_FALSE(primeira.contains(QStringLiteral("RX DE TORAX")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("0204080100-RX DE TORAX (TOSSE HA 3 SEMANAS)"))) << s(segunda);
    EXPECT_FALSE(segunda.contains(QStringLiteral("HEMOGRAMA")));
    // Each page under the repeated header, with its own signature footer.
    for (int pagina : {1, 2}) {
        // This is a list of entries, so contains() compares whole texts: " SUS " must be an entry
        // of its own with both spaces, not a part of "Cartão do SUS nº".
        const QStringList t = captura.texts(pagina);
        for (const char* e : {" SUS ", "SOLICITAÇÃO DE EXAME OU PROCEDIMENTO", "MARIA", "11/03/1980", "JOANA", "12345 LIVRO A",
                              "RUA A, 10, CENTRO, SALVADOR/BA - 40000000", "(71) 3333-4444", "Motivo da Solicitação", "Avaliação",
                              "Cartão do SUS nº", "898001160360004", "Exames ou Procedimentos Sociais", "Codigo"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << pagina << ": " << e;
        // Counting, rather than searching, also catches a signature footer printed twice on one
        // page or gathered on the last one.
        EXPECT_EQ(t.count(QStringLiteral("Profissional Solicitante")), 1) << pagina;
        EXPECT_EQ(t.count(QStringLiteral("Assinatura do Paciente")), 1) << pagina;
        EXPECT_EQ(t.count(QStringLiteral("DATA")), 3) << pagina;
    }
    // Kept open for the next print; a mobile number replaces the landline.
    EXPECT_TRUE(f.Cps2->active());
    executa("UPDATE PACIENTE SET CELULAR = '71988887777' WHERE CODIGOPAC = 1");
    // The shared patient is closed and selected again, since the new mobile number was written
    // straight to the table.
    DadosPacientes()->Paciente->close();
    Dados()->FixaPaciente(QStringLiteral("1"));
    texto(f.Documento());
    EXPECT_TRUE(captura.contains(QStringLiteral("(71) 98888-7777")));
    EXPECT_FALSE(captura.contains(QStringLiteral("(71) 3333-4444")));
}

// With no row in CPS6 there is no type to start a group, so the page header still prints once
// while the request section and its signatures, which belong to the group, do not.
TEST_F(Requisicoes, TheSusRequestWithoutRequestsPrintsTheHeaderOnly)
{
    Dados()->FixaPaciente(QStringLiteral("1"));
    TRel_SolicicExameProced_SUS f;
    f.Cps2->setParam(QStringLiteral("codigocps"), 1);
    f.Cps2->open();
    texto(f.Documento());
    ASSERT_EQ(captura.pageCount, 1) << s(captura.toString());
    for (const char* e : {"SOLICITAÇÃO DE EXAME OU PROCEDIMENTO", "MARIA", "Motivo da Solicitação", "Cartão do SUS nº"})
        EXPECT_TRUE(tem(e)) << e;
    for (const char* e : {"Exames ou Procedimentos Sociais", "Profissional Solicitante", "Assinatura do Paciente"}) EXPECT_FALSE(tem(e)) << e;
    // No complement, no empty ", " in the address.
    EXPECT_TRUE(captura.contains(QStringLiteral("RUA A, 10, CENTRO, SALVADOR/BA -"))) << s(captura.toString());
}

// The request of the kind chosen, with the installation's pictures only when asked.
TEST_F(Requisicoes, TheKindsRequestShowsItsPicturesByParameter)
{
    // The typed text "RX DE TORAX PA" differs from the service's name "RX DE TORAX", so finding it
    // proves that the request's own wording is printed.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO) VALUES (1, 1, 9302, '04080100', 'RX DE TORAX PA')");
    TRel_SUS f;
    // The form gets its statement and attendance code from outside; both must be set before
    // Prepara is called.
    f.sql = DadosConta()->CPS6->sql();
    f.codigoCps = 1;
    for (const char* valor : {"", "S"}) {
        parametro(QStringLiteral("SolicitacaoSUSLogotipos"), QLatin1String(valor));
        texto(f.Prepara());
        // The capture shows a picture as the entry "[imagem]". For the empty value the first
        // character is the terminating zero, which selects 0 pictures; "S" selects 3. The texts
        // checked next must be the same in both passes.
        EXPECT_EQ(captura.find(QStringLiteral("[imagem]")).size(), *valor ? 3u : 0u) << valor;
        for (const char* e : {"SOLICITAÇÃO DE EXAME", "OU PROCEDIMENTO", "MARIA", "MOTIVO DA SOLICITAÇÃO", "EXAME OU PROCEDIMENTO SOLICITADO",
                              "RX DE TORAX PA", "0204080100", "PROFISSIONAL SOLICITANTE", "10/03/2026", "AUTORIZAÇÃO", "ASSINATURA DO PACIENTE"})
            EXPECT_TRUE(tem(e)) << e << "\n" << s(captura.toString());
    }
}

}  // namespace
