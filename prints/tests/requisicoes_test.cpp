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

#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/RequisicoesSUS.h"
#include "prints/SolicitacaoExameProced.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

TEST(RequisicoesRegras, TheSchoolingBoxTickedOrTheOtherTextTyped)
{
    const QStringList vazias = requisicoes::EscolaridadeVazia();
    EXPECT_EQ(s(vazias.join('|')),
              "Outros ______________________|Analfabeto [     ]|1º Grau Completo [     ]|2º Grau Completo [     ]|3º Grau Completo [     ]");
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
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s(r[i]), i == c.caixa ? std::string(c.texto) : s(vazias[i])) << c.escolaridade << " " << i;
    }
}

// Maria (female, born 11/03/1980: 45 on the attendance's day 10/03/2026),
// schooling "2º Grau Completo", colour "3"; Ana, patient 2, with a schooling
// of her own. Attendance 1 holds a blood count and an X-ray.
class Requisicoes : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE PACIENTE SET ESCOLARIDADE = '2º Grau Completo', COR = '3', MAE = 'JOANA', NASC = '1980-03-11', NUMERO = '10', "
                "BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA' WHERE CODIGOPAC = 1");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ESCOLARIDADE, COR) VALUES (2, 'ANA', 'F', 'Técnico', 'P')");
        executa("UPDATE EMPRESAS SET CNES = '7654321', CIDADE = 'FEIRA'");
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9301, '02020380', 'HEMOGRAMA COMPLETO', 'E', NULL)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9302, '04080100', 'RX DE TORAX', 'R', '02')");
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, QUANTIDADE, VALOR, DATA) "
                "VALUES (9301, 1, 9301, '02020380', NULL, 1, 10, '2026-03-10')");
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, QUANTIDADE, VALOR, DATA) "
                "VALUES (9302, 1, 9302, '04080100', '02', 1, 10, '2026-03-10')");
        // The shared patient is read again with the values above.
        DadosPacientes()->Paciente->close();
        abreAtendimento();
    }
    std::string texto(const report::Document& d)
    {
        captura = report::captureText(d);
        return s(captura.toString());
    }
    // Within any printed text (positions left out).
    bool tem(const char* t) const { return captura.texts().join(QLatin1Char('\n')).contains(QString::fromUtf8(t)); }
    report::TextCapture captura;
};

TEST_F(Requisicoes, TheCytopathologyPairTicksTheSchoolingAndTheNextPatientStartsEmpty)
{
    TRequiscaoexameCitopatologico f;
    f.Abre(QStringLiteral("1"));
    report::Document doc = f.Documento();
    TRequiscaoexameCitopatologico2 resultado;
    doc.append(resultado.Documento());
    const std::string t = texto(doc);
    for (const char* e : {"REQUISIÇÃO DE EXAME CITOPATOLOGICO - COLO DO ÚTERO", "Viva Mulher - Programa Nacional de Controle do Câncer do Colo do Útero e de Mama",
                          "MARIA", "JOANA", "2º Grau Completo [  X  ]", "Analfabeto [     ]", "Outros ______________________", "CNES: 7654321",
                          "Resultado do Exame Citopatológico - Colo do Útero", "DIAGNÓSTICO DESCRITIVO"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(s(f.Escolaridade.join('|')), s(requisicoes::EscolaridadeVazia().join('|')));
    EXPECT_FALSE(f.Paciente->active());

    // Another patient: her own text, the earlier tick gone.
    Dados()->FixaPaciente(QStringLiteral("2"));
    f.Abre(QStringLiteral("2"));
    texto(f.Documento());
    EXPECT_TRUE(tem("Outro: Técnico"));
    EXPECT_TRUE(tem("2º Grau Completo [     ]"));
    EXPECT_FALSE(tem("[  X  ]"));
    EXPECT_TRUE(tem("ANA"));
    EXPECT_FALSE(tem("MARIA"));
}

TEST_F(Requisicoes, TheMammographyFrontFilledBlankAndDischarged)
{
    TFicha_ReqMamografia f;
    f.Preenche(false);
    EXPECT_EQ(s(f.w_Idade), "45");
    EXPECT_EQ(s(f.w_Cor), "3-PARDA");
    EXPECT_EQ(s(f.w_Endereco), "RUA A, 10, CENTRO  - SALVADOR/BA");
    report::Document doc = f.Documento();
    std::string t = texto(doc);
    for (const char* e : {"REQUISIÇÂO DE MAMOGRAFIA", "MINISTÉRIO DA SAÚDE", "INFORMAÇÕES PESSOAIS", "MARIA", "45", "3-PARDA", "RUA A, 10, CENTRO  - SALVADOR/BA",
                          "Ficha_ReqMamografia", "Atendente: "})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    // The unit's city and CNES only once the attendance has a discharge date.
    EXPECT_FALSE(tem("CNES: 7654321"));
    QTemporaryDir pasta;
    ASSERT_TRUE(report::exportPdf(doc, pasta.filePath("mamografia.pdf")));
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        report::renderPageImage(doc, 0, 80).save(fotos + QStringLiteral("/req_mamografia.png"));

    // Blank: the unit, no patient data.
    f.Preenche(true);
    t = texto(f.Documento());
    EXPECT_TRUE(tem("MINISTÉRIO DA SAÚDE"));
    for (const char* e : {"MARIA", "3-PARDA", "RUA A", "JOANA"}) EXPECT_FALSE(tem(e)) << e << "\n" << t;
    EXPECT_TRUE(captura.find(QStringLiteral("45")).empty()) << t;
    EXPECT_TRUE(f.w_Idade.isEmpty() && f.w_Cor.isEmpty() && f.w_Endereco.isEmpty());

    executa("UPDATE CPS1 SET DATASAIDA = '2026-03-11' WHERE CODIGOCPS = 1");
    abreAtendimento();
    executa("UPDATE PACIENTE SET COR = 'P' WHERE CODIGOPAC = 1");
    DadosPacientes()->Paciente->close();
    parametro(QStringLiteral("fatendEndTel"), QStringLiteral("S"));
    TFicha_ExameHistopatologico h;
    h.Preenche(false);
    t = texto(h.Documento());
    for (const char* e : {"REQUISIÇÃO DE EXAME HISTOPATOLÓGICO", "CNES: 7654321", "Município: FEIRA", "PARDO", "Ficha_ExameHistopatologico"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    EXPECT_FALSE(tem("MINISTÉRIO DA SAÚDE"));
    // The address line and the number hidden by the installation.
    EXPECT_FALSE(tem("RUA A")) << t;
    EXPECT_FALSE(tem("Número"));
}

TEST_F(Requisicoes, TheBackPagesAndTheResultCarryTheirSectionsAndNames)
{
    const struct {
        report::Document doc;
        const char *titulo, *nome;
    } paginas[] = {{TFicha_ReqMamografia_Verso().Documento(), "INDICAÇÃO CLÍNICA", "Ficha_ReqMamografia_Verso"},
                   {TFicha_ExameCitopatologicoVerso().Documento(), "IDENTIFICAÇÃO DO LABORATÓRIO", "Ficha_ExameCitopatologicoVerso"},
                   {TFicha_ExameHistopatologicoVerso().Documento(), "RESULTADO DO EXAME HISTOPATOLÓGICO - COLO DO ÚTERO", "Ficha_ExameHistopatologicoVerso"}};
    for (const auto& p : paginas) {
        texto(p.doc);
        EXPECT_TRUE(tem(p.titulo)) << p.titulo;
        EXPECT_TRUE(tem(p.nome)) << p.nome;
        EXPECT_EQ(p.doc.pageCount(), 1) << p.nome;
    }
    // The result form keeps its data switch only: no age or colour computed.
    TFicha_ResultadoMamo r;
    r.Preenche(false);
    texto(r.Documento());
    EXPECT_TRUE(tem("RESULTADO DA MAMOGRAFIA"));
    EXPECT_TRUE(tem("MARIA"));
    EXPECT_FALSE(tem("3-PARDA"));
}

TEST_F(Requisicoes, TheAuthorisationReportListsEveryProcedureInLandscape)
{
    TRel_SUS_Lorvesta f;
    const report::Document doc = f.Documento();
    const std::string t = texto(doc);
    // A service without its group keeps its code.
    for (const char* e : {"LAUDO DE AUTORIZAÇÃO P/ DIAGNOSE", "02020380", "HEMOGRAMA COMPLETO", "0204080100", "RX DE TORAX", "JUSTIFICATIVA",
                          "ASSINATURA DO PACIENTE", "Rel_SUS_Lorvesta", "Mãe: JOANA", "Idade: 45"})
        EXPECT_TRUE(tem(e)) << e << "\n" << t;
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_GT(doc.pages[0].size.width(), doc.pages[0].size.height());
    EXPECT_FALSE(f.Cps2->active());
}

TEST_F(Requisicoes, TheProcedureRequestListsTheAttendanceOnScreen)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 2, 10, 1, 1, '2026-03-10', '2026-03-10 09:00', '2026-03-10', 1, 1, 0, 1)");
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

}  // namespace
