// The TISS guides printed from the inpatient account print window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "billing_reports/GuiasTissInternacao.h"
#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFormConta.h"
#include "platform/report/Capture.h"
#include "platform/report/Report.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class GuiasTiss : public ContaFixture {
protected:
    void periodo(const QDate& de, const QDate& ate)
    {
        TFormConta& j = janela();
        j.CheckBox3->setChecked(false);
        j.w_Data1->setDate(de);
        j.w_hora1->setText(QStringLiteral("00:00"));
        j.w_Data2->setDate(ate);
        j.w_hora2->setText(QStringLiteral("23:59"));
    }
};

TEST(LayoutsTiss, ByTheInsurersVersion)
{
    struct Caso {
        const char* versao;
        bool nova;
        const char* resumo;
        const char* despesas;
    } casos[] = {
        {"4.01.00", false, "TFicha_InternaTISS4", "TFicha_TISS_Despesas1"},
        {"3.02.00", false, "TFichaTissResumoInternacao_3_00_01", "TFicha_TISS_Despesas1_3_02_00"},
        {"3.05.00", false, "TFichaTissResumoInternacao_3_00_01", "TFicha_TISS_Despesas1"},
        // "Modelo 2" takes the layout the database's procedures compute; else the earlier one.
        {"3.03.00", true, "TGuiaResumoInternacao", "TFicha_TISS_Despesas1_3_02_00"},
        {"3.03.00", false, "TFicha_InternaTISS", "TFicha_TISS_Despesas1_3_02_00"},
        {"", false, "TFicha_InternaTISS", "TFicha_TISS_Despesas1"},
        {"", true, "TGuiaResumoInternacao", "TFicha_TISS_Despesas1"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(s(LayoutResumoInternacao(QLatin1String(c.versao), c.nova)), c.resumo) << c.versao;
        EXPECT_EQ(s(LayoutOutrasDespesas(QLatin1String(c.versao))), c.despesas) << c.versao;
    }
}

TEST_F(GuiasTiss, SummaryTotalsAndCaptionsOfTheVersion)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    TFormConta::DefineOpcao(j.w_TipodeConta, QStringLiteral("Simplificada"));
    j.ResumodeInternao1Click();
    ASSERT_EQ(impressos, 1);
    if (qEnvironmentVariableIsSet("TAV_DUMP")) std::cerr << s(ultima.toString());
    EXPECT_EQ(ultima.pageCount, 1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("TFicha_InternaTISS4")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Versão TISS: 4.01.00")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("* Simpl.")));
    // The totals by category: the account's charged lines, 732,50 of procedures and 4.007,50 of materials.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("55-Total Procedimentos R$"))), "392,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("56-Total Diárias R$"))), "300,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("57-Taxas e Alugueis R$"))), "40,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("58-Total de Materiais"))), "4.000,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("59-Total de Medicamentos"))), "7,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("61-Tota Geral R$"))), "4.740,00");
    // Fees and tomography belong to the summary.
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA HOSPITALAR")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("TOMOGRAFIA DE CRANIO")));

    // "S/H": charged or charged by the professional, not the empty flag.
    TFormConta::DefineOpcao(j.w_Cobranca, QStringLiteral("S/H"));
    j.ResumodeInternao1Click();
    // The visit charged by the professional counts nothing; the empty flag's daily rate is out.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("55-Total Procedimentos R$"))), "392,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("56-Total Diárias R$"))), "150,00");
}

TEST_F(GuiasTiss, FilmRuleMovesTheFilmFromProceduresToMaterials)
{
    ScriptedMessages msgs;
    // The tomography: 300,00 for two, 50,00 of it film.
    executa("UPDATE INTER3 SET A_FILME = 50, QUANTIDADE = 2 WHERE CODIGOSERV = 905");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 25 WHERE CONVENIO = 10");
    janela().ResumodeInternao1Click();
    // Without the company's parameter the film stays with the procedure.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("55-Total Procedimentos R$"))), "392,50");
    EXPECT_TRUE(ultima.contains(QStringLiteral("150,00")));

    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("FilmeMediservice");
    cache.VetorConfigVal << QStringLiteral("S");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    setCacheParametros(nullptr);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("55-Total Procedimentos R$"))), "342,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("58-Total de Materiais"))), "4.050,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("61-Tota Geral R$"))), "4.740,00");
    // The line shows its value and unit value without the film.
    EXPECT_TRUE(ultima.contains(QStringLiteral("250,00")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("125,00")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("150,00")));
}

// The text printed on the line of a description, in the column of a caption.
QString naLinha(const report::TextCapture& c, const QString& descricao, const QString& coluna)
{
    const report::CapturedItem* d = nullptr;
    const report::CapturedItem* t = c.first(coluna);
    for (const report::CapturedItem& i : c.items)
        if (i.text.startsWith(descricao)) d = &i;
    if (!d || !t) return QStringLiteral("<sem linha>");
    for (const report::CapturedItem& i : c.items)
        if (i.page == d->page && qAbs(i.y - d->y) < 1 && i.x >= t->x - 1 && i.x < t->x + 15) return i.text;
    return QString();
}

TEST_F(GuiasTiss, ALineWithoutQuantityShowsNoUnitValue)
{
    ScriptedMessages msgs;
    executa("UPDATE INTER3 SET A_FILME = 50, QUANTIDADE = 0 WHERE CODIGOSERV = 905");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 25 WHERE CONVENIO = 10");
    janela().ResumodeInternao1Click();
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("TOMOGRAFIA DE CRANIO"), QStringLiteral("56-Valor Total"))), "300,00");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("TOMOGRAFIA DE CRANIO"), QStringLiteral("55-Valor Unitário"))), "");

    // Under the film rule the value loses its film; still no unit value.
    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("FilmeMediservice");
    cache.VetorConfigVal << QStringLiteral("S");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    setCacheParametros(nullptr);
    ASSERT_EQ(impressos, 2);
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("TOMOGRAFIA DE CRANIO"), QStringLiteral("56-Valor Total"))), "250,00");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("TOMOGRAFIA DE CRANIO"), QStringLiteral("55-Valor Unitário"))), "");
    msgs.verifyDone();
}

// The code column: the code the insurer bills the procedure under, masked;
// a team member's fee the assisted procedure; the hospital's own 9989 codes
// as stored. A hospital visit names its speciality when the insurer asks:
// the one charged (else the professional's) and the professional after a
// comma; in package mode the professional's speciality and no name.
TEST_F(GuiasTiss, SummaryLinesCodeByTheInsurerAndVisitsNameTheSpeciality)
{
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMB2, CONVENIO) VALUES ('41001010', '41001099', 10)");
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, CBO) VALUES ('NEFROLOGIA  ', '0092', '225109')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM, PACOTE1) "
            "VALUES (906, '10102019', 'H', 'VISITA MEDICA', 'S', 1, 1, 'S')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM, PACOTE1) "
            "VALUES (907, '99890001', 'C', 'CURATIVO DA CASA', 'S', 1, 1, 'S')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM) "
            "VALUES (908, '17120012', 'H', 'PRIMEIRO AUXILIAR', 'S', 1, 1)");
    const int visita = procedimento(1, 906, "10102019", 1, 70, "S", dia, QTime(10, 0));
    executa("UPDATE INTER3 SET CODESP = '0092' WHERE INTER3NO = :P0", {visita});
    procedimento(1, 907, "99890001", 1, 20, "S", dia, QTime(10, 30));
    const int auxiliar = procedimento(1, 908, "17120012", 2, 60, "S", dia, QTime(11, 0));
    executa("UPDATE INTER3 SET CODIGOAMB1 = '31602223' WHERE INTER3NO = :P0", {auxiliar});
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.ResumodeInternao1Click();
    const QString codigo = QStringLiteral("49-Codigo do Procedimento");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("TOMOGRAFIA DE CRANIO"), codigo)), "41.00.109-9");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("HEMOGRAMA"), codigo)), "40.30.101-0");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("CURATIVO DA CASA"), codigo)), "99890001");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("PRIMEIRO AUXILIAR"), codigo)), "31.60.222-3");
    EXPECT_EQ(s(naLinha(ultima, QStringLiteral("VISITA MEDICA"), codigo)), "10.10.201-9");
    // The insurer does not ask for the speciality: the service's name alone.
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA MEDICA")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("VISITA MEDICA (NEFROLOGIA)")));

    executa("UPDATE CONVENIO SET ESPECIALIDADE = 'S' WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("4.01.00"));
    j.ResumodeInternao1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA MEDICA (NEFROLOGIA)")));
    // Only visits name it; a consultation keeps its name.
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA HOSPITALAR")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("VISITA HOSPITALAR (CLINICA MEDICA)")));
    TFormConta::DefineOpcao(j.w_NomeMedico, QStringLiteral("Sim"));
    j.ResumodeInternao1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA MEDICA (NEFROLOGIA),DR. TESTE")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("HEMOGRAMA, DRA. D'ANGELO")));
    // Package mode: the professional's own speciality, no name; only the package's services.
    TFormConta::DefineOpcao(j.w_Pacote, QStringLiteral("Sim"));
    j.ResumodeInternao1Click();
    msgs.verifyDone();
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA MEDICA (CLINICA MEDICA)")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("CURATIVO DA CASA")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("HEMOGRAMA")));
}

// Field 7 of the summary by the insurer's type and the company's switches.
TEST(NumeroGuiaResumo, ByTheInsurersTypeAndTheSwitches)
{
    struct Caso {
        const char* nome;
        int tipo;
        const char* numera;
        bool parcela;
        const char* guiaAtendimento;
        const char* guiaParte;
        const char* esperado;
    } casos[] = {
        {"cooperative numbering: provider code in 11, guide in 8 digits", 3, "0", false, "45", "G9", "123        00000045"},
        {"cooperative numbering without a guide: the attendance", 3, "0", false, "", "G9", "501"},
        {"cooperative, numbering off", 3, "1", false, "45", "", "45"},
        {"cooperative, numbering not a number", 3, "x", false, "45", "", "45"},
        {"the part's own guide first", 9, "", true, "7788", "G9", "G9"},
        {"type 9 with the part number", 9, "", true, "7788", "", "7788/2"},
        {"type 18 with the part number, no separator", 18, "", true, "7788", "", "77882"},
        {"type 2 without a guide: the attendance and the part", 2, "", true, "", "", "5012"},
        {"type 2 without the switch", 2, "", false, "", "", "501"},
        {"any other: the attendance's guide", 1, "", true, "7788", "", "7788"},
    };
    for (const Caso& c : casos) {
        GuiaResumoDados d;
        d.tipoConvenio = c.tipo;
        d.numeraGuiaIntUnimed = QLatin1String(c.numera);
        d.imprimiParcela = c.parcela;
        d.codCred = QStringLiteral(" 123 ");
        d.guiaAtendimento = QLatin1String(c.guiaAtendimento);
        d.codigoCps = QStringLiteral("501");
        d.guiaParte = QLatin1String(c.guiaParte);
        d.parcela = QStringLiteral("2");
        EXPECT_EQ(s(NumeroGuiaResumo(d)), c.esperado) << c.nome;
    }
    // The 3.0x layouts: a cooperative takes the attendance's code, whatever
    // the numbering and the part's guide; other types keep their rules.
    GuiaResumoDados d;
    d.tipo3PeloAtendimento = true;
    d.tipoConvenio = 3;
    d.numeraGuiaIntUnimed = QStringLiteral("0");
    d.codCred = QStringLiteral("123");
    d.guiaAtendimento = QStringLiteral("45");
    d.guiaParte = QStringLiteral("G9");
    d.codigoCps = QStringLiteral("501");
    EXPECT_EQ(s(NumeroGuiaResumo(d)), "501");
    d.tipoConvenio = 9;
    EXPECT_EQ(s(NumeroGuiaResumo(d)), "G9");
}

// The 4.01.00 summary's header: the numbered boxes from the attendance, the
// first part and the period of the marked parts; the request guide, the
// newborn mark and the social name in their boxes; the death's data only
// when the attendance left on the day the first part ends.
TEST_F(GuiasTiss, Summary401HeaderBoxByBox)
{
    executa("UPDATE CPS1 SET A_GUIA = '7788', ORIGEM = '1', TIPOATEND1 = '7', A_CID = 'I10', CIDOBITO = 'R99', NUMEROOBITO = '123456', "
            "AUTORIZA = 'S-991', INDICAACIDENTE = '2'");
    executa("UPDATE PACIENTE SET APELIDO = 'JOJO' WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)");
    executa("INSERT INTO TISS114 (CODIGO, DESCRICAO) VALUES ('41', 'OBITO COM DECLARACAO')");
    executa("UPDATE INTER2 SET TIPOALTATISS = '41', PARCELA = 2 WHERE INTER2NO = 1");
    executa("UPDATE CONVENIO SET ANS = '345678', CODCRED = '445566' WHERE CONVENIO = 10");
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.ResumodeInternao1Click();
    ASSERT_EQ(impressos, 1);
    const auto campo = [this](const char* rotulo) { return s(valorAbaixo(ultima, QString::fromUtf8(rotulo))); };
    EXPECT_EQ(campo("1- Registro ANS"), "345678");
    EXPECT_EQ(campo("2- Nº"), "1");
    EXPECT_EQ(campo("3-Nº Guia da Solicitação da Internação"), "7788");
    EXPECT_EQ(campo("5 -Senha"), "S-991");
    EXPECT_EQ(campo("7 -Número da Guia Atribuido Operadora"), "7788");
    EXPECT_EQ(campo("8 -Número da Carteira"), "0099887766");
    EXPECT_EQ(campo("66 - Nome Social"), "JOJO");
    EXPECT_EQ(campo("12 -Atenddimento a RN"), "N");
    EXPECT_EQ(campo("13 -Código na Operadora / CNPJ "), "445566");
    EXPECT_EQ(campo("16 -Carácter do Atendimento"), "E");
    EXPECT_EQ(campo("17-Tipo de Faturamento"), "01");
    // Both parts: from the first's start to the first's end (the second is open).
    EXPECT_EQ(campo("18-Data do Inicio do Faturamento "), "10/03/2026");
    EXPECT_EQ(campo("19-Hora Inicio do Faturamento"), "08:00");
    EXPECT_EQ(campo("20-Data Fim Faturamento"), "12/03/2026");
    EXPECT_EQ(campo("21 -Hora Fim Faturamento"), "10:00:00");
    EXPECT_EQ(campo("22-Tipo Internação"), "2");
    EXPECT_EQ(campo("24-Cid 10 Principal"), "I10");
    EXPECT_EQ(campo("28-Indicador de Acidente"), "2");
    EXPECT_EQ(campo("29-Motivo Saida"), "41");
    // The attendance left on 13/03, the first part ended on 12/03.
    EXPECT_FALSE(ultima.contains(QStringLiteral("R99")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("123456")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("1/2")));
    EXPECT_TRUE(report::cutTexts(ultimoDoc).empty());

    // The part's own guide number; a later end on the second part; the
    // exit on the first part's last day shows the death's data; an exit
    // reason the table does not know shows nothing.
    executa("UPDATE INTER2 SET A_GUIA = 'G-55', TIPOALTATISS = '99' WHERE INTER2NO = 1");
    executa("UPDATE INTER2 SET A_DATAFIM = :P0, A_HORAFIM = :P1 WHERE INTER2NO = 2",
            {QDateTime(QDate(2026, 3, 14), QTime(0, 0)), QDateTime(QDate(2026, 3, 14), QTime(9, 30))});
    executa("UPDATE CPS1 SET DATASAIDA = :P0", {QDateTime(QDate(2026, 3, 12), QTime(0, 0))});
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    m_janela.reset();
    TFormConta& k = janela();
    k.ResumodeInternao1Click();
    msgs.verifyDone();
    EXPECT_EQ(campo("7 -Número da Guia Atribuido Operadora"), "G-55");
    EXPECT_EQ(campo("20-Data Fim Faturamento"), "14/03/2026");
    EXPECT_EQ(campo("21 -Hora Fim Faturamento"), "09:30:00");
    EXPECT_EQ(campo("31-Cid Obito"), "R99");
    EXPECT_EQ(campo("44-Certidão de Obito"), "123456");
    EXPECT_TRUE(ultima.contains(QStringLiteral("R99")));
    EXPECT_EQ(valorAbaixo(ultima, QStringLiteral("29-Motivo Saida")).contains(QStringLiteral("99")), false);
}

// The header of the 3.0x layouts and of the earlier layout, box by box.
TEST_F(GuiasTiss, SummaryHeaderOfThe3xAndEarlierLayouts)
{
    executa("UPDATE CPS1 SET A_GUIA = '7788', ORIGEM = '2', TIPOATEND1 = '8', A_CID = 'I10', NASCIDOVIVOS = 3, PLANO = 77, "
            "TIPOINTERNAOBSTR = '9', A_DATA = '2026-03-10'");
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (77, 10, 'PLANO OURO')");
    executa("UPDATE PACIENTE SET CARTAO = '898001', NASC = '2026-02-20' WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)");
    executa("UPDATE INTER2 SET TIPOFATURAMENTO_TISS = 2");
    executa("UPDATE EMPRESAS SET ENDERECO = 'RUA A', CIDADE = 'SALVADOR', UF = 'BA', CIDADEIBGE = '2927408', CEP = '40000000'");
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    ScriptedMessages msgs;
    const auto campo = [this](const char* rotulo) { return s(valorAbaixo(ultima, QString::fromUtf8(rotulo))); };

    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    ASSERT_EQ(impressos, 1);
    const struct {
        const char* rotulo;
        const char* valor;
    } v3[] = {{"2- Nº", "7788"},
              {"3-Nº Guia Principal", "7788"},
              {"7 -Número da Guia Operadora", "7788"},
              {"11 -Nº do Cartão Nacional de Saúde", "898001"},
              // Admitted on 10/03, born on 20/02: 18 days.
              {"12 - Atend. a RN", "Sim"},
              {"16 -Carácter da Atendimento", "U"},
              {"17-Tipo de Faturamento", "2"},
              {"18-Data Inicio", "10/03/2026"},
              {"19-Hora In", "08:00"},
              {"20-Data Final", "12/03/2026"},
              {"21-Hora Fim", "10:00:00"},
              {"22-Tipo Internação", "3"},
              {"23-Regime de Internação", "1"},
              {"24-Cid 10 Principal", "I10"},
              {"30 - Nº Decl. Nasc. Vivos", "3"}};
    for (const auto& c : v3) EXPECT_EQ(campo(c.rotulo), c.valor) << c.rotulo;
    // The Bradesco routines hide field 3; a cooperative numbers by the attendance.
    parametro(QStringLiteral("Bradesco2010"), QStringLiteral("S"));
    executa("UPDATE CONVENIO SET FROMCONVENIO = 3 WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    EXPECT_EQ(campo("2- Nº"), "1");
    EXPECT_EQ(campo("3-Nº Guia Principal"), "");
    EXPECT_EQ(campo("7 -Número da Guia Operadora"), "7788");
    parametro(QStringLiteral("Bradesco2010"), QStringLiteral("N"));
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");

    versaoTiss(QStringLiteral("3.03.00"));
    parametro(QStringLiteral("GuiaResumoIntNova"), QStringLiteral("N"));
    janela().ResumodeInternao1Click();
    ASSERT_EQ(impressos, 3);
    const struct {
        const char* rotulo;
        const char* valor;
    } antigo[] = {{"2- Nº", "7788"},
                  {"3-Nº Guia Principal", "7788"},
                  {"7 -Data de Emissão da Guia", "10/03/2026"},
                  {"9 -Plano", "PLANO OURO"},
                  {"12 -Nº do Cartão Nacional de Saúde", "898001"},
                  {"16. T.L.", "081"},
                  {"17-18-19 Logradouro - Número - Complemento", "RUA A"},
                  {"20-Município", "SALVADOR"},
                  {"21-UF", "BA"},
                  {"22-Código IBGE", "2927408"},
                  {"23-CEP", "40000000"},
                  {"24 -Carácter da Internação", "U"},
                  {"26-Data/Hora da Internação", "10/03/2026 08:00"},
                  {"27-Data/Hora da Saída Internação", "12/03/2026 10:00:00"},
                  {"28-Tipo Internação", "3"},
                  {"29-Regime de Internação", "1"},
                  {"33 - Nº Decl. Nasc. Vivos", "3"},
                  {"37-Cid 10 Principal", "I10"}};
    for (const auto& c : antigo) EXPECT_EQ(campo(c.rotulo), c.valor) << c.rotulo;
    // The obstetric kind 9: the "X" in the box before "Parto Normal", and only there.
    const auto xs = ultima.find(QStringLiteral("X"));
    const report::CapturedItem* normal = ultima.first(QStringLiteral("Parto Normal"));
    ASSERT_EQ(xs.size(), 1u);
    ASSERT_TRUE(normal);
    EXPECT_NEAR(xs.front().x, normal->x - 3.5, 0.6);
    EXPECT_NEAR(xs.front().y, normal->y, 1.0);
    // An outpatient kind has no admission type.
    executa("UPDATE CPS1 SET TIPOATEND1 = '1'");
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    janela().ResumodeInternao1Click();
    EXPECT_FALSE(ultima.contains(QStringLiteral("-4")));
    versaoTiss(QStringLiteral("4.01.00"));
}

TEST_F(GuiasTiss, SummaryFooterListsTheTeamAndTheBillingType)
{
    ScriptedMessages msgs;
    executa("UPDATE CONVENIO SET CODCRED = '445566' WHERE CONVENIO = 10");
    janela().ResumodeInternao1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("Identificação da Equipe")));
    // The professionals of the summary's items, by participation and name.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("46-Seq.Ref"))), "1");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("49-Nome do Profissional"))), "DR. TESTE");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Código na Operadora/CPF"))), "445566");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("53-CPF"))), "12345678901");
    EXPECT_TRUE(ultima.contains(QStringLiteral("DRA. D'ANGELO")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("T")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("P")));

    // Seven professionals on a guide whose lines fit one page: a second
    // page carries the sixth and the seventh, each professional once. A
    // discharge reason 6 marks the bill partial.
    for (int m = 3; m <= 7; ++m) {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, ESPECIAL) VALUES (:P0, :P1, 'S', :P2, '0001')",
                {m, QStringLiteral("DR. X%1").arg(m), QStringLiteral("1111111111%1").arg(m)});
        procedimento(1, 902, "10101012", m, 10, "S", dia, QTime(10, m));
    }
    executa("UPDATE INTER2 SET MOTIVOALTA = '6'");
    janela().ResumodeInternao1Click();
    EXPECT_EQ(ultima.pageCount, 2);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("49-Nome do Profissional"), 1)), "DR. TESTE");
    EXPECT_TRUE(ultima.texts(1).contains(QStringLiteral("DR. X6")));
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("46-Seq.Ref"), 2)), "6");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("49-Nome do Profissional"), 2)), "DR. X7");
    EXPECT_TRUE(ultima.texts(2).contains(QStringLiteral("DRA. D'ANGELO")));
    for (const char* nome : {"DR. TESTE", "DR. X3", "DR. X7", "DRA. D'ANGELO"})
        EXPECT_EQ(ultima.find(QString::fromUtf8(nome)).size(), 1u) << nome;
    EXPECT_TRUE(ultima.contains(QStringLiteral("P")));

    // Only the earlier layout prints the special materials, on a page of their own.
    EXPECT_FALSE(ultima.contains(QStringLiteral("PROTESE DE QUADRIL")));
    executa("UPDATE CONVENIO SET CODORTPROT = '99000001' WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("2.02.03"));
    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("GuiaResumoIntNova");
    cache.VetorConfigVal << QStringLiteral("N");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    setCacheParametros(nullptr);
    EXPECT_TRUE(ultima.contains(QStringLiteral("TFicha_InternaTISS")));
    EXPECT_EQ(ultima.pageCount, 2);
    EXPECT_TRUE(ultima.contains(QStringLiteral("57-Seq.Ref")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("73-Tipo de Faturamento")));
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("67 - Descrição OPM"), 2)), "PROTESE DE QUADRIL");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("66 - Codigo do OPM"), 2)), "99000001");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("71 - Valor Total R$"), 2)), "4.000,00");
    EXPECT_TRUE(ultima.texts(2).contains(QStringLiteral("81 - Observações")));
    EXPECT_TRUE(ultima.texts(2).contains(QStringLiteral("Página 2")));

    // The 3.x layout lists eight and shows the CBO in field 53.
    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("53-CBO"))), "225125");
    EXPECT_TRUE(ultima.contains(QStringLiteral("DRA. D'ANGELO")));
    // Field 48 of 3.x: where the insurer asks for the CPF, the CPF even of
    // a professional with a cooperative code; a cooperative's own type takes the code.
    executa("UPDATE MEDICOS SET UNIMED = 'U-77' WHERE A_MEDICOS = 1");
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('CONVENIO10', 'IMPRIMECPFCAMPO48_RESUMOINT', 'S')");
    EsqueceParametrosSessao();
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Código na Operadora/CPF"))), "12345678901");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 27 WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Código na Operadora/CPF"))), "U-77");
    versaoTiss(QStringLiteral("4.01.00"));
}

// A page's footer is as tall as the team lines it fills; the sheet is A4
// landscape with 8 mm margins, so footers stand on 202 mm. The full footer
// is 57 mm high: the team block 36 (title and captions 10, five lines of 4,
// the billing type 6), the signatures 13, the stamp line 8; each line a page
// does not fill takes 4 mm off its top.
TEST_F(GuiasTiss, SummaryFooterIsAsTallAsTheTeamLinesOfItsPage)
{
    ScriptedMessages msgs;
    const auto naPagina = [this](const char* texto, int pagina) {
        for (const report::CapturedItem& i : ultima.find(QString::fromUtf8(texto)))
            if (i.page == pagina) return i.y;
        return -1.0;
    };
    // Two professionals: 45 mm, the body down to 157 (not 145). Hemograms
    // of distinct values never join, so they run onto a second page, whose
    // footer fills no line (37 mm).
    for (int i = 0; i < 40; ++i) procedimento(1, 903, "40301010", 2, 20 + i, "S", dia, QTime(7, 0).addSecs(60 * i));
    janela().ResumodeInternao1Click();
    ASSERT_GE(ultima.pageCount, 2);
    EXPECT_NEAR(naPagina("Identificação da Equipe", 1), 202 - 45, 0.01);
    EXPECT_NEAR(naPagina("Identificação da Equipe", 2), 202 - 37, 0.01);
    EXPECT_NEAR(naPagina("54-Tipo de Faturamento", 1), 202 - 27, 0.01);
    EXPECT_NEAR(naPagina("54-Tipo de Faturamento", 2), 202 - 27, 0.01);
    double fimDaPagina1 = 0;
    for (const report::CapturedItem& i : ultima.find(QStringLiteral("HEMOGRAMA")))
        if (i.page == 1) fimDaPagina1 = std::max(fimDaPagina1, i.y + 4.5);
    EXPECT_GT(fimDaPagina1, 202 - 57);
    EXPECT_LE(fimDaPagina1, 202 - 45 + 0.01);
    EXPECT_TRUE(report::overprints(ultimoDoc).empty());
    // The second page heads its lines again, the attendance's number (1) at
    // the right end of the heading, which stands on the body's right edge (8 + 281 mm).
    ASSERT_GT(naPagina("45-Data", 2), 0);
    double primeiraNa2 = 1000;
    for (const report::CapturedItem& i : ultima.find(QStringLiteral("HEMOGRAMA")))
        if (i.page == 2) primeiraNa2 = std::min(primeiraNa2, i.y);
    EXPECT_LT(naPagina("45-Data", 2), primeiraNa2);
    bool numero = false;
    for (const report::CapturedItem& i : ultima.find(QStringLiteral("1")))
        numero = numero || (i.page == 2 && std::abs(i.x + i.width - 289) < 0.5 && std::abs(i.y - naPagina("45-Data", 2) + 5) < 0.5);
    EXPECT_TRUE(numero);
    executa("DELETE FROM INTER3 WHERE VALOR >= 20 AND CODIGOAMB = '40301010'");

    // Seven professionals on lines that fit a page: five lines (57 mm) on
    // the first, the sixth and the seventh (45 mm) on the second; the
    // billing type stands at one height on both.
    for (int m = 3; m <= 7; ++m) {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, ESPECIAL) VALUES (:P0, :P1, 'S', :P2, '0001')",
                {m, QStringLiteral("DR. X%1").arg(m), QStringLiteral("1111111111%1").arg(m)});
        procedimento(1, 902, "10101012", m, 10, "S", dia, QTime(10, m));
    }
    janela().ResumodeInternao1Click();
    ASSERT_EQ(ultima.pageCount, 2);
    EXPECT_NEAR(naPagina("Identificação da Equipe", 1), 202 - 57, 0.01);
    EXPECT_NEAR(naPagina("Identificação da Equipe", 2), 202 - 45, 0.01);
    EXPECT_NEAR(naPagina("54-Tipo de Faturamento", 1), 202 - 27, 0.01);
    EXPECT_NEAR(naPagina("54-Tipo de Faturamento", 2), 202 - 27, 0.01);
    EXPECT_NEAR(naPagina("7", 2), 202 - 45 + 9.5 + 4, 0.01);
    EXPECT_TRUE(report::overprints(ultimoDoc).empty());
    // A page of the team alone carries no line headings.
    EXPECT_LT(naPagina("45-Data", 2), 0);

    // The earlier layout shrinks alike (its second page is the OPM section's).
    versaoTiss(QStringLiteral("2.02.03"));
    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("GuiaResumoIntNova");
    cache.VetorConfigVal << QStringLiteral("N");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    setCacheParametros(nullptr);
    ASSERT_EQ(ultima.pageCount, 2);
    EXPECT_NEAR(naPagina("Identificação da Equipe", 2), 202 - 45, 0.01);
    EXPECT_NEAR(naPagina("73-Tipo de Faturamento", 2), 202 - 27, 0.01);
    EXPECT_LT(naPagina("45-Data", 2), 0);

    // The 3.x footer keeps its eight lines, also on a page that fills one.
    for (int m = 8; m <= 9; ++m) {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, ESPECIAL) VALUES (:P0, :P1, 'S', :P2, '0001')",
                {m, QStringLiteral("DR. X%1").arg(m), QStringLiteral("1111111111%1").arg(m)});
        procedimento(1, 902, "10101012", m, 10, "S", dia, QTime(11, m));
    }
    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    ASSERT_EQ(ultima.pageCount, 2);
    EXPECT_NEAR(naPagina("Identificação da Equipe", 1), naPagina("Identificação da Equipe", 2), 0.01);
    versaoTiss(QStringLiteral("4.01.00"));
}

// The team in the services' order when the company asks (the hemogram and
// the tomography, hers, come before the visit, his), each professional once;
// an insurer of type 26 that wants it lists a professional once per item.
TEST_F(GuiasTiss, SummaryTeamByTheServicesOrderOrItemByItem)
{
    ScriptedMessages msgs;
    const auto nomes = [this] {
        QStringList n;
        for (const report::CapturedItem& i : ultima.items)
            if (i.text == QStringLiteral("DR. TESTE") || i.text == QStringLiteral("DRA. D'ANGELO")) n << i.text;
        return n;
    };
    janela().ResumodeInternao1Click();
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("DR. TESTE"), QStringLiteral("DRA. D'ANGELO")}));
    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("OrdemGuiaResuIntEquipe") << QStringLiteral("CAMEDEquipeItemaItem");
    cache.VetorConfigVal << QStringLiteral("S") << QStringLiteral("N");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("DRA. D'ANGELO"), QStringLiteral("DR. TESTE")}));

    // Type 26 item by item: her hemogram, tomography and two visits, his visit.
    cache.VetorConfigVal[cache.VetorConfig.indexOf(QStringLiteral("OrdemGuiaResuIntEquipe"))] = QStringLiteral("N");
    cache.VetorConfigVal[cache.VetorConfig.indexOf(QStringLiteral("CAMEDEquipeItemaItem"))] = QStringLiteral("S");
    setCacheParametros(&cache);
    executa("UPDATE CONVENIO SET FROMCONVENIO = 26 WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("4.01.00"));
    janela().ResumodeInternao1Click();
    EXPECT_EQ(ultima.find(QStringLiteral("DRA. D'ANGELO")).size(), 4u);
    EXPECT_EQ(ultima.find(QStringLiteral("DR. TESTE")).size(), 1u);
    EXPECT_TRUE(ultima.contains(QStringLiteral("5")));
    // Another insurer type keeps one line per professional.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 9 WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("4.01.00"));
    janela().ResumodeInternao1Click();
    setCacheParametros(nullptr);
    EXPECT_EQ(ultima.find(QStringLiteral("DRA. D'ANGELO")).size(), 1u);
    msgs.verifyDone();
}

TEST_F(GuiasTiss, SummaryFooterStampsTheLatestEndAndTheUsersNickname)
{
    ScriptedMessages msgs;
    janela().ResumodeInternao1Click();
    ASSERT_EQ(impressos, 1);
    EXPECT_FALSE(ultima.contains(QStringLiteral("12/03/2026 10:00")));
    // The first part ends on 12/03 at 10:00, the second is open.
    parametro(QStringLiteral("ExibirDataHoraMaxTratTiss"), QStringLiteral("S"));
    executa("UPDATE USUARIOS SET APELIDO = 'BIA' WHERE CODIGO = 1");
    logaUsuario(1);
    janela().ResumodeInternao1Click();
    ASSERT_EQ(impressos, 2);
    EXPECT_EQ(static_cast<int>(ultima.find(QStringLiteral("12/03/2026 10:00")).size()), ultima.pageCount);
    EXPECT_EQ(static_cast<int>(ultima.find(QStringLiteral("BIA")).size()), ultima.pageCount);
    // The other-expenses guide takes the same stamp, with the user's name.
    janela().GuiadeOutrasDespesas1Click();
    ASSERT_EQ(impressos, 3);
    EXPECT_EQ(static_cast<int>(ultima.find(QStringLiteral("12/03/2026 10:00")).size()), ultima.pageCount);
    EXPECT_FALSE(ultima.contains(QStringLiteral("BIA")));
    // Without the company's switch: the print's moment.
    parametro(QStringLiteral("ExibirDataHoraMaxTratTiss"), QStringLiteral("N"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_FALSE(ultima.contains(QStringLiteral("12/03/2026 10:00")));
}

TEST_F(GuiasTiss, OtherExpensesKeepRatesAndMaterialsOnly)
{
    ScriptedMessages msgs;
    janela().GuiadeOutrasDespesas1Click();
    ASSERT_EQ(impressos, 1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("TFicha_TISS_Despesas1")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("VISITA HOSPITALAR")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("TOMOGRAFIA DE CRANIO")));
    // Rates and daily rates 340,00, materials and medicines 4.007,50, by expense code.
    EXPECT_TRUE(ultima.contains(QStringLiteral("GUIA DE OUTRAS DESPESAS")));
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("17-Total Gases Medicinais"))), "0,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("18-Total de Medicamentos"))), "7,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("19-Total de Materiais"))), "4.000,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("20-Total Taxas Diversas"))), "40,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("21-Total de Diárias"))), "300,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total Geral"))), "4.347,50");
    EXPECT_TRUE(ultima.contains(QStringLiteral("Folha 1/1")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("6-CD ")));
    // Each treatment under its heading; a third one with only a visit (a
    // summary line) shows neither heading nor total.
    EXPECT_EQ(ultima.find(QStringLiteral("Tratamento")).size(), 2u);
    EXPECT_TRUE(ultima.contains(QStringLiteral("CLINICO")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("UTI")));
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (3, 'CENTRO CIRURGICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, FATURANO, TIPOGUIA) VALUES (3, 1, 3, 10, :P0, :P1, 0, '1')",
            {QDateTime(dia.addDays(3), QTime(0, 0)), QDateTime(dia.addDays(3), QTime(8, 0))});
    procedimento(3, 902, "10101012", 1, 80, "S", dia.addDays(3), QTime(8, 30));
    m_janela.reset();
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(ultima.find(QStringLiteral("Tratamento")).size(), 2u);
    EXPECT_FALSE(ultima.contains(QStringLiteral("CENTRO CIRURGICO")));
    EXPECT_EQ(ultima.find(QStringLiteral("Total do Tratamento:")).size(), 2u);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total Geral"))), "4.347,50");

    // The 3.x layout: the annex, with the prosthesis as OPME (code 8) and rates under code 7.
    versaoTiss(QStringLiteral("3.02.00"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("ANEXO DE OUTRAS DESPESAS")));
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total de Materiais"))), "0,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("24-Total de OPME"))), "4.000,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("22-Total de Taxas e Aluguéis"))), "40,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total Geral"))), "4.347,50");
    EXPECT_FALSE(ultima.find(QStringLiteral("8")).empty());
    // A rental of 25,00 in the second treatment: code 6 in the annex, with
    // the rates under "22-Total de Taxas e Aluguéis" (40,00 + 25,00); code 6
    // in the earlier guide too, under "22-Total de Aluguéis".
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA) VALUES (909, '60000009', 'A', 'BOMBA DE INFUSAO', 'S', 1)");
    procedimento(2, 909, "60000009", 1, 25, "S", dia.addDays(2), QTime(13, 0));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("22-Total de Taxas e Aluguéis"))), "65,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total Geral"))), "4.372,50");
    const report::CapturedItem* bomba = ultima.first(QStringLiteral("BOMBA DE INFUSAO"));
    ASSERT_TRUE(bomba);
    QString cdBomba;
    for (const report::CapturedItem& i : ultima.items)
        if (i.page == bomba->page && qAbs(i.y - bomba->y) < 1 && i.x < 12) cdBomba = i.text;
    EXPECT_EQ(s(cdBomba), "6");
    versaoTiss(QStringLiteral("4.01.00"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("22-Total de Aluguéis"))), "25,00");
    executa("DELETE FROM INTER3 WHERE CODIGOSERV = 909");

    // Packages leave it when the insurer says so.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA) VALUES (906, '90000001', 'X', 'PACOTE PARTO', 'S', 1)");
    procedimento(1, 906, "90000001", 1, 1000, "S", dia, QTime(10, 0));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("PACOTE PARTO")));
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('CONVENIO10', 'RetiraPacoteOutraDespInt', 'S')");
    EsqueceParametrosSessao();
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_FALSE(ultima.contains(QStringLiteral("PACOTE PARTO")));
}

// Field 3 of the other-expenses guide by the summary's rule: the insurer's
// code for the hospital, else the company's CNPJ; the annex under its heading.
TEST_F(GuiasTiss, OtherExpensesNameTheContractor)
{
    ScriptedMessages msgs;
    executa("UPDATE EMPRESAS SET CNPJ = '99888777000166', RAZAOSOCIAL = 'HOSPITAL DEMO'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    executa("UPDATE CONVENIO SET CODCRED = '445566' WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("4.01.00"));
    janela().GuiadeOutrasDespesas1Click();
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("3 - Codigo na Operadora / CNPJ / CPF"))), "445566");
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("4 - Nome do Contratado"))), "HOSPITAL DEMO");
    EXPECT_FALSE(ultima.contains(QStringLiteral("Dados do Contratado do Executante")));

    executa("UPDATE CONVENIO SET CODCRED = NULL WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("3.02.00"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("Dados do Contratado do Executante")));
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("3 - Código na Operadora / CNPJ / CPF"))), "99888777000166");
    versaoTiss(QStringLiteral("4.01.00"));
}

TEST_F(GuiasTiss, SummaryAndOtherExpensesCloseThePeriodAtTheSameInstant)
{
    ScriptedMessages msgs;
    // A rate posted at 23:59:30 of the last day of the period.
    procedimento(1, 904, "60000002", 1, 7.77, "S", dia.addDays(1), QTime(23, 59, 30));
    periodo(dia, dia.addDays(1));
    janela().ResumodeInternao1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("7,77")));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("7,77")));
    // The prosthesis of the third day is outside both.
    EXPECT_FALSE(ultima.contains(QStringLiteral("PROTESE DE QUADRIL")));
}

TEST_F(GuiasTiss, BackPageListsTheSpecialMaterials)
{
    ScriptedMessages msgs;
    janela().N4ResumodeInternaoVerso1Click();
    ASSERT_EQ(impressos, 1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("PROTESE DE QUADRIL")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("DIPIRONA 1G")));
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total OPM:"))), "4.000,00");
    // The blank continuation of the front page: ten procedure lines from the
    // sixth, thirteen lines of the team, observations and the overall value.
    const QStringList p1 = ultima.texts(1);
    for (const char* v : {"Procedimentos e Exames Realizados (Continuação)", "45-Data", "56-Valor Total", "6 -", "10-", "15",
                          "Identificação da Equipe (Continuação)", "57-Seq.Ref", "60-Nome do Profissional", "64-CPF", "81 - Observação",
                          "72 - Valor Geral R$", "85 - Tabela"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(v))) << v;
    EXPECT_EQ(p1.count(QStringLiteral("__/__/__")), 10);
    EXPECT_EQ(p1.count(QStringLiteral("_________________")), 13);
    EXPECT_FALSE(p1.contains(QStringLiteral("5 -")));
}

// Eight OPM items: the back page of a 4.01.00 guide, whose front prints
// none, lists all eight; with the earlier layout, whose front lists the
// first six by class and name, it lists the seventh and the eighth. Each
// item prints once, with the fields of the back page.
TEST_F(GuiasTiss, BackPageTakesTheOpmItemsTheFrontLeaves)
{
    for (int k = 1; k <= 7; ++k) {
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (:P0, :P1, '72000000')", {810 + k, QStringLiteral("OPM %1").arg(k)});
        material(1, 810 + k, 1, 10 * k, QStringLiteral("S"), dia);
    }
    executa("UPDATE CONVENIO SET CODESP = '88000001' WHERE CONVENIO = 10");
    ScriptedMessages msgs;
    janela().N4ResumodeInternaoVerso1Click();
    ASSERT_EQ(impressos, 1);
    for (const char* t : {"OPM 1", "OPM 6", "OPM 7", "PROTESE DE QUADRIL"}) EXPECT_EQ(ultima.find(QString::fromUtf8(t)).size(), 1u) << t;
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("86 - Código da OPM"))), "88000001");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("85 - Tabela"))), "00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("79 - Valor Unitário R$"))), "10,00");
    // 10 + 20 + ... + 70 and the prosthesis.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total OPM:"))), "4.280,00");

    versaoTiss(QStringLiteral("2.02.03"));
    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("GuiaResumoIntNova");
    cache.VetorConfigVal << QStringLiteral("N");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    const report::TextCapture frente = ultima;
    janela().N4ResumodeInternaoVerso1Click();
    setCacheParametros(nullptr);
    versaoTiss(QStringLiteral("4.01.00"));
    msgs.verifyDone();
    for (int k = 1; k <= 6; ++k) {
        const QString item = QStringLiteral("OPM %1").arg(k);
        EXPECT_EQ(frente.find(item).size(), 1u) << s(item);
        EXPECT_FALSE(ultima.contains(item)) << s(item);
    }
    EXPECT_FALSE(frente.contains(QStringLiteral("OPM 7")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("OPM 7")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("PROTESE DE QUADRIL")));
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total OPM:"))), "4.070,00");
}

TEST_F(GuiasTiss, IndividualFeeGuideTakesTheProfessionalsLinesChargedByThem)
{
    procedimento(1, 902, "10101012", 1, 55, "H", dia, QTime(18, 0));
    ScriptedMessages msgs;
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("0"));
    janela().HonorrioIndividual1Click();
    msgs.verifyDone();
    ASSERT_EQ(impressos, 1);
    // One guide (page) per professional.
    EXPECT_EQ(ultima.pageCount, 2);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("18 -Nome do Profissional Executante"))), "DR. TESTE");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("22 - Número do CPF"))), "12345678901");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("35-Total Geral de Honorários"))), "55,00");
    EXPECT_EQ(ultima.find(QStringLiteral("35-Total Geral de Honorários")).size(), 2u);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("35-Total Geral de Honorários"), 2)), "90,00");

    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("2"));
    janela().HonorrioIndividual1Click();
    EXPECT_EQ(ultima.pageCount, 1);
    EXPECT_FALSE(ultima.contains(QStringLiteral("55,00")));
    // An empty answer keeps the professional the box proposed: the current item's.
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {2}));
    DadosInternacao()->Inter3->close();
    DadosInternacao()->Inter3->open();
    ASSERT_TRUE(DadosInternacao()->Inter3->locate(QStringLiteral("A_MEDICOS"), {2}));
    msgs.expectInput(QStringLiteral("Código"), QString());
    janela().HonorrioIndividual1Click();
    EXPECT_EQ(ultima.pageCount, 1);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("35-Total Geral de Honorários"))), "90,00");
    EXPECT_FALSE(ultima.contains(QStringLiteral("55,00")));
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("2 OR 1=1"));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Código de profissional inválido"));
    janela().HonorrioIndividual1Click();
    msgs.verifyDone();
}

TEST_F(GuiasTiss, OneFeeCodeWithSpecialMaterialsTurnsCondensationOff)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.ResumodeInternao1Click();
    EXPECT_EQ(s(TFormConta::Opcao(j.w_Condens)), "Sim");
    soParte(2);
    j.ResumodeInternao1Click();
    EXPECT_EQ(s(TFormConta::Opcao(j.w_Condens)), "Não");
}

TEST_F(GuiasTiss, NothingMarkedPrintsNothingAndTheChargeFilterWarns)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.SpeedButton2Click();
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Primeiro é necessário selecionar um tratamento"));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Primeiro é necessário selecionar um tratamento"));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Primeiro é necessário selecionar um tratamento"));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Primeiro deve selecionar um tratamento"));
    j.ResumodeInternao1Click();
    j.N4ResumodeInternaoVerso1Click();
    j.GuiadeOutrasDespesas1Click();
    j.HonorrioIndividual1Click();
    EXPECT_EQ(impressos, 0);

    TFormConta::DefineOpcao(j.w_Cobranca, QStringLiteral("Hon."));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Atenção. \nO Filtro de cobrança está ativo.\nConta não deve ser apresentada ao Paciente"));
    j.BitBtn1Click();
    j.PopupMenu1->hide();
    msgs.verifyDone();
    EXPECT_EQ(s(j.LimparTratamento), "N");
}

TEST_F(GuiasTiss, PdfRequestWritesTheGuide)
{
    ScriptedMessages msgs;
    QTemporaryDir pasta;
    TFormConta& j = janela();
    j.SalvarArquivo = pasta.filePath(QStringLiteral("resumo.pdf"));
    j.ResumodeInternao1Click();
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("resumo.pdf"))));
    EXPECT_TRUE(j.SalvarArquivo.isEmpty());
    EXPECT_EQ(impressos, 0);
}

}  // namespace

namespace {

// Every print of the window as a PDF file: in TAV_IMPRESSOS (to look at the
// pages) when set, else in a folder of the test.
TEST_F(GuiasTiss, EveryPrintOfTheWindowWritesItsPdf)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    QTemporaryDir temporaria;
    const QString pasta = qEnvironmentVariableIsSet("TAV_IMPRESSOS") ? qEnvironmentVariable("TAV_IMPRESSOS") : temporaria.path();
    TFormConta& j = janela();
    QStringList escritos;
    j.mostra = [&](report::Report& r, bool) {
        const QString arquivo = pasta + QStringLiteral("/%1-%2.pdf").arg(escritos.size() + 1).arg(r.title.left(20).replace(QLatin1Char(' '), QLatin1Char('_')));
        QString erro;
        EXPECT_TRUE(r.exportPdf(arquivo, &erro)) << s(erro);
        escritos << arquivo;
    };
    j.w_PreviewClick();
    j.ResumodeInternao1Click();
    j.N4ResumodeInternaoVerso1Click();
    j.GuiadeOutrasDespesas1Click();
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("0"));
    j.HonorrioIndividual1Click();
    j.N5ContaAuditoria1Click();
    j.N7ExportarHonorrios1Click();
    ASSERT_EQ(escritos.size(), 7);
    for (const QString& arquivo : escritos) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(arquivo);
        EXPECT_TRUE(f.read(5).startsWith("%PDF")) << s(arquivo);
    }
}

}  // namespace
