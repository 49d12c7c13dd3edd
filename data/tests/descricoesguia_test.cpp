/*
 * Runs the functions that produce guide texts against rows in a test database and compares the
 * item description, the professional's footer, the procedure orientation and the insurer's list of
 * required fields. Results come back as a return value, an output list or a sheet, or as a message
 * that ScriptedMessages was told to expect. The footer also depends on the row the shared insurer
 * data set stands on, so its test moves that cursor before each change of insurer.
 */
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DescricoesGuia.h"
#include "data/ArquivosValores.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Item 900 linked to a reference-list product, item 901 not; professional
// 900 from the speech council in BA without CBO; insurers of groups 27 and 6.
class DescricoesGuia : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO BRASINDICE (COD_ITEM, ITEM, COD_APR, APRESENTACAO, LABORATORIO, TUSS, TISS) "
                "VALUES ('900', 'DIPIRONA', '1', '500MG CX 10', 'LAB BOM', '90000001', '7000')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, TUSSG, TISSBRASG) VALUES (900, 'DIPIRONA SODICA', '90000001', '7000')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (901, 'LUVA ESTERIL')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, CBO) VALUES ('FONO TESTE', '91', '223810')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('SEM CBO', '92')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, TIPOCONSELHO, A_CREMEB, UFCREMEB, A_CPF, ESPECIAL) "
                "VALUES (900, 'ANA FONO', 'CRFA', '1234', 'BA', '52998224725', '91')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO) VALUES (900, 'COOPERATIVA', 27)");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, CODCRED) VALUES (901, 'CREDENCIADO', 6, 'CR-77')");
        DadosConvenios()->Convenio->open();
    }
};

TEST_F(DescricoesGuia, TheItemIsNamedByTheReferenceListWhenLinked)
{
    // Both flags are "S" here and both "N" on the next line: with "S" the laboratory and TISS code
    // follow the presentation. The name is BRASINDICE's DIPIRONA, not MATMED's DIPIRONA SODICA;
    // item 901 has no link and keeps its MATMED name.
    EXPECT_EQ(s(core::DescricaoMatMed(900, "S", "S")), "DIPIRONA, 500MG CX 10 LAB BOM Cod. TISS:7000");
    EXPECT_EQ(s(core::DescricaoMatMed(900, "N", "N")), "DIPIRONA, 500MG CX 10");
    EXPECT_EQ(s(core::DescricaoMatMed(901, "N", "N")), "LUVA ESTERIL");
    EXPECT_TRUE(core::DescricaoMatMed(999, "S", "S").isEmpty());
}

TEST_F(DescricoesGuia, TheGuideFooterTakesTheCouncilStateAndContractedCode)
{
    ScriptedMessages msgs;
    const QString cnpj = DadosEmpresa()->Empresas->fieldByName("CNPJ")->asString();
    ASSERT_FALSE(cnpj.isEmpty());
    // DadosProfissionalGuia receives no insurer. Its last entry follows the row Convenio stands
    // on, as the later move from 900 to 901 shows.
    ASSERT_TRUE(DadosConvenios()->Convenio->locate("CONVENIO", {900}));
    QStringList d;
    core::DadosProfissionalGuia(900, QString(), "10", d);
    ASSERT_EQ(d.size(), 7);
    EXPECT_EQ(s(d[0]), "ANA FONO");
    EXPECT_EQ(s(d[1]), "4");
    EXPECT_EQ(s(d[2]), "1234");
    EXPECT_EQ(s(d[3]), "29");
    EXPECT_EQ(s(d[4]), "223810");   // from the professional's own specialty
    EXPECT_EQ(s(d[5]), "52998224725");
    EXPECT_EQ(d[6], cnpj);          // a cooperative without the professional's code

    // Still on insurer 900: ' 0042 ' comes back trimmed but with its leading zeros, so it is
    // handled as text, and it replaces the CNPJ.
    executa("UPDATE MEDICOS SET UNIMED = ' 0042 ' WHERE A_MEDICOS = 900");
    core::DadosProfissionalGuia(900, QString(), QString(), d);
    EXPECT_EQ(s(d[6]), "0042");
    ASSERT_TRUE(DadosConvenios()->Convenio->locate("CONVENIO", {901}));
    core::DadosProfissionalGuia(900, QString(), QString(), d);
    EXPECT_EQ(s(d[6]), "CR-77");

    // A specialty without CBO is named in the warning; the CBO stays empty.
    msgs.expect(ui::MsgKind::Warning, "Especialidade sem definição de C.B.O. Cód da Especialidade: 92");
    // The second argument decides the specialty: the warning names 92 although the professional
    // and the third argument both carry 91.
    core::DadosProfissionalGuia(900, "92", "91", d);
    EXPECT_TRUE(d[4].isEmpty());
    // A professional that does not exist leaves the texts empty.
    msgs.expect(ui::MsgKind::Warning, "Cód da Especialidade: 91");
    core::DadosProfissionalGuia(999, "91x", QString(), d);
    // The list still held the data of professional 900, so empty entries also show that old values
    // do not survive.
    EXPECT_TRUE(d[0].isEmpty() && d[2].isEmpty() && d[5].isEmpty());
    msgs.verifyDone();
}

TEST_F(DescricoesGuia, TheProcedureOrientationOrWhyThereIsNone)
{
    ScriptedMessages msgs;
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, OBSERVACAO) VALUES (900, '40808041', 'RX', 1, 'Jejum de 8 horas')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '40808050', 'RX 2', 1)");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, OBSERVACAO) VALUES (902, '40808068', 'RX 3', 2, 'Outra')");
    msgs.expect(ui::MsgKind::Warning, "Jejum de 8 horas");
    core::MostraOrientacaoProcedimento("40808041");
    msgs.expect(ui::MsgKind::Warning, "Não Existe Nenhuma Orientação para realização desse procedimento");
    core::MostraOrientacaoProcedimento("40808050");
    // Only table 1 counts; a typed text is a value, not part of the statement.
    for (const char* codigo : {"40808068", "1 OR 1=1"}) {
        msgs.expect(ui::MsgKind::Warning, "Procedimento não encontrado");
        core::MostraOrientacaoProcedimento(codigo);
    }
    msgs.verifyDone();
}

TEST_F(DescricoesGuia, TheInsurerSheetListsTheMarkedFieldsHoldingYes)
{
    core::FichaConvenio ficha;
    core::ListaCamposObrigatorios(900, ficha, false);
    EXPECT_EQ(ficha.camposObrigatorios,
              QStringList({"CPS......: Sem campos obrigatórios personalizados", "Paciente.: Sem campos obrigatórios personalizados"}));
    EXPECT_EQ(ficha.W_CONVENIO.toInt(), 900);

    executa("UPDATE CONVENIO SET KCA_GUIA = 'S', KCMATRICULA = 'S', PC_CEP = 'S', PC_SEXO = 'N' WHERE CONVENIO = 901");
    // Convenio was opened in SetUp, before this UPDATE; closing it makes the next read fetch the
    // new flags.
    DadosConvenios()->Convenio->close();
    // The number selects the line: 1 goes to CPS, 2 to Paciente. PC_SEXO is marked too but holds
    // 'N', so it is left out. The names do not follow this table's order, and even the last keeps
    // its comma.
    core::MarcasCamposConvenio() = {{"KCA_GUIA", 1}, {"KCMATRICULA", 1}, {"PC_CEP", 2}, {"PC_SEXO", 2}};
    report::Report folha;
    folha.title = "Ficha do Convênio";
    ASSERT_NE(Arquivos::IniConfig, nullptr);
    // The report's paper is taken from this setting: OFICIO has to give Paper::Oficio below.
    Arquivos::IniConfig->writeString("relatorios", "pagina", "OFICIO");
    ficha.relatorio = &folha;
    core::ListaCamposObrigatorios(901, ficha, false);
    // The marks are shared state, emptied before the checks so that they do not reach another
    // test.
    core::MarcasCamposConvenio().clear();
    EXPECT_EQ(ficha.camposObrigatorios, QStringList({"CPS......: KCMATRICULA, KCA_GUIA, ", "Paciente.: PC_CEP, "}));
    EXPECT_EQ(s(folha.title), "Ficha do Convênio");
    EXPECT_EQ(folha.page().paper, report::Paper::Oficio);
}

}  // namespace
