// The standard account items of the attendance window's account menu:
// "&1 - Conta Padrão", "&2 - Somente Cobrança Própria" and the account
// button of a company of type "4".
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <functional>
#include <string>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/ContaImpressoes.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/NomesControles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Attendance 1 (outpatient of 10/03/2026, insurer 10, speciality 01, main
// code 10101012): a consultation of DR. TESTE (1) for 100,00 and an exam of
// DR. DOIS (2) for 50,00, both charged; printed by user 1.
class ContaPadraoMenu : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("conta_padrao"), [this] {
            executa("DELETE FROM ENQUETE");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. DOIS', 'S')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO) VALUES (9001, '10101012', 'CONSULTA', 1, 'H')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO) VALUES (9002, '40304361', 'HEMOGRAMA', 1, 'H')");
            executa("UPDATE CPS1 SET ESPECIALIDADE = '01', IMPRESSO = 'N', A_SITUACAO = '0', PRINCIPAL = '10101012', A_CID = NULL "
                    "WHERE CODIGOCPS = 1");
            linha(9001, "10101012", 1, "S", 100);
            linha(9002, "40304361", 2, "S", 50);
        });
        sessao(1);
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        contaimp::setVisualizador([this](const report::Document& doc, bool) { vistos.push_back(report::captureText(doc)); });
    }
    void TearDown() override
    {
        contaimp::setVisualizador(nullptr);
        CadCpsJanelaFixture::TearDown();
    }
    void linha(int serv, const char* codigo, int medico, const char* cobrar, double valor)
    {
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, COBRAR, QUANTIDADE, VALOR) VALUES "
                "(GEN_ID(GEN_CPS2, 1), 1, :P0, :P1, :P2, :P3, 1, :P4)",
                {serv, QString::fromLatin1(codigo), medico, QString::fromLatin1(cobrar), valor});
    }
    QAction* item(const char* nome) const { return janela->findChild<QAction*>(QLatin1String(nome)); }
    QString lido(const char* sql) { return valor(QString::fromUtf8(sql)).toString().trimmed(); }
    // "Conta Médica", then the item clicked on the menu as the user does.
    void imprimeDoMenu(const char* nome)
    {
        vaiPara(1);
        clica("BitBtn3");
        QMenu* menu = janela->findChild<QMenu*>(QStringLiteral("PopConta2"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible()) << s(geral->transcript());
        QAction* a = item(nome);
        ASSERT_NE(a, nullptr) << nome;
        ASSERT_TRUE(a->isVisible() && a->isEnabled()) << nome;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        QApplication::processEvents();
    }
    bool carimbado() { return lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1") != QLatin1String("N") ||
                              !valor("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = 1").isNull(); }

    std::vector<report::TextCapture> vistos;
};

TEST_F(ContaPadraoMenu, TheStandardAccountFromTheMenuStampsOnceAndRestoresTheLines)
{
    const QString linhaAntes = DadosConta()->CPS2->sql().value(6);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    imprimeDoMenu("N1ContaPadro1");
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    const report::TextCapture& t = vistos[0];
    EXPECT_TRUE(t.contains(QStringLiteral("AUTORIZAÇÃO DE PAGAMENTO E CONTA DE SERVIÇOS MÉDICO/HOSPITALARES")));
    EXPECT_TRUE(t.contains(QStringLiteral("CONSULTA")));
    EXPECT_TRUE(t.contains(QStringLiteral("HEMOGRAMA")));
    // 100,00 + 50,00.
    EXPECT_TRUE(t.contains(QStringLiteral("150,00"))) << s(t.toString());
    EXPECT_FALSE(t.contains(QStringLiteral("CPS de Procedimento")));
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
    const QVariant quando = valor("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = 1");
    EXPECT_FALSE(quando.isNull());
    EXPECT_EQ(s(DadosConta()->CPS2->sql().value(6)), s(linhaAntes));
    EXPECT_EQ(DadosConta()->CPS2->recordCount(), 2);
    EXPECT_EQ(s(lido("SELECT CODIGO FROM EMPRESAS WHERE CODIGO = 1")), "1");

    // Printed again by another user: the first stamps stand.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'OUTRO', 'OUTRO', 'S')");
    sessao(8);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    item("N1ContaPadro1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 2u) << s(geral->transcript());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
    EXPECT_EQ(valor("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = 1"), quando);
}

TEST_F(ContaPadraoMenu, EachRefusalShowsItsTextAndStampsNothing)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* mensagem;
        int tag;
    };
    const Caso casos[] = {
        {"being typed", [] { DadosAtendimento()->CPS1->edit(); }, "CPS ainda não foi gravada, favor efetuar a gravação", 0},
        {"own charge without CID", [] {}, "Você tem que preencheer o CID-10 para essa cobrança", 7},
        {"postal code", [this] { executa("UPDATE PACIENTE SET CEP = '48000000' WHERE CODIGOPAC = 1"); }, "CEP Invalido", 0},
        {"single line of another code",
         [this] {
             executa("DELETE FROM CPS2 WHERE CODIGOAMB = '10101012'");
         },
         "Codigo Principal diferente de unico codigo cobrado", 0},
        {"insurer's CID", [this] { executa("UPDATE CONVENIO SET KCA_CID = '1' WHERE CONVENIO = 10"); }, "CID-10 para esse convênio", 0},
        {"identity",
         [this] {
             executa("UPDATE CONVENIO SET PC_IDENTIDADE = '1' WHERE CONVENIO = 10");
             executa("UPDATE PACIENTE SET IDENTIDADE = NULL WHERE CODIGOPAC = 1");
         },
         "documento de identidade do paciente", 0},
        {"speciality", [this] { executa("UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 1"); }, "sem a Especialidade", 0},
        {"registration", [this] { executa("UPDATE CONVENIO SET KCMATRICULA = '1' WHERE CONVENIO = 10"); }, "sem a Matricula", 0},
        {"nothing charged", [this] { executa("UPDATE CPS2 SET COBRAR = 'N' WHERE CODIGOCPS2 = 1"); }, "Nenhum dado encontrado. Impossível imprimir", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        vistos.clear();
        executa("UPDATE CPS1 SET IMPRESSO = 'N', DATAIMPRIMIU = NULL WHERE CODIGOCPS = 1");
        k.prepara();
        if (DadosAtendimento()->CPS1->state() == db::State::Browse) {
            vaiPara(1);
            DadosConta()->CPS2->close();
            DadosConta()->CPS2->open();
        }
        // The professional is asked before the lines are counted.
        if (k.mensagem == std::string("Nenhum dado encontrado. Impossível imprimir"))
            geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
        geral->expect(ui::MsgKind::Error, QString::fromUtf8(k.mensagem));
        item(k.tag == 7 ? "N7ContaSomenteCobranaPrpria1" : "N1ContaPadro1")->trigger();
        geral->verifyDone();
        EXPECT_TRUE(vistos.empty());
        EXPECT_FALSE(carimbado());
        // Back to the attendance that prints.
        if (DadosAtendimento()->CPS1->state() != db::State::Browse) DadosAtendimento()->CPS1->cancel();
        executa("UPDATE PACIENTE SET CEP = NULL, IDENTIDADE = '123' WHERE CODIGOPAC = 1");
        executa("UPDATE CONVENIO SET KCA_CID = NULL, PC_IDENTIDADE = NULL, KCMATRICULA = NULL WHERE CONVENIO = 10");
        executa("UPDATE CPS1 SET ESPECIALIDADE = '01' WHERE CODIGOCPS = 1");
        executa("UPDATE CPS2 SET COBRAR = 'S' WHERE CODIGOCPS2 = 1");
        if (valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt() < 2) linha(9001, "10101012", 1, "S", 100);
    }
    // The insurer's own rule: the main code must stand on the account.
    executa("UPDATE CPS1 SET PRINCIPAL = '30101010' WHERE CODIGOCPS = 1");
    executa("INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, SISTEMA, VALOR) VALUES ((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM EMPRESACONFIG), "
            "'ChecaCodPrincemCps2', 'CONVENIO10', 'S')");
    EsqueceParametrosSessao();
    vistos.clear();
    executa("UPDATE CPS1 SET IMPRESSO = 'N', DATAIMPRIMIU = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Código Principal não foi encontrado na conta"));
    item("N1ContaPadro1")->trigger();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    EXPECT_FALSE(carimbado());
}

TEST_F(ContaPadraoMenu, TheProfessionalFilterTheOwnChargeItemAndTheMaterialQuestion)
{
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'LUVA', '72140046')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, TOTAL, COBRAR) VALUES (GEN_ID(GEN_CPS3, 1), 1, 501, 2, 7, 'S')");
    executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 1");
    vaiPara(1);
    struct Caso {
        const char* item;
        const char* resposta;
        bool materiais;
        bool consulta, exame, procedimento, material;
    };
    const Caso casos[] = {
        // Only professional 2's line: the house-only print.
        {"N1ContaPadro1", "2", true, false, true, true, true},
        // Not made only of digits: every charged line.
        {"N1ContaPadro1", "1,2", true, true, true, false, true},
        // No to the materials: left out, "USO INTERNO" marked.
        {"N1ContaPadro1", "Todos", false, true, true, false, false},
        // The own-charge item's filter wins over the professional's.
        {"N7ContaSomenteCobranaPrpria1", "2", true, true, true, true, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.item) + " " + k.resposta);
        vistos.clear();
        geral->expectInput(QStringLiteral("Código"), QString::fromLatin1(k.resposta));
        geral->expect(ui::MsgKind::Information, QStringLiteral("Imprime os Materiais e Medicamentos também?"),
                      k.materiais ? ui::Answer::Yes : ui::Answer::No);
        item(k.item)->trigger();
        geral->verifyDone();
        ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
        const report::TextCapture& t = vistos[0];
        EXPECT_EQ(t.contains(QStringLiteral("CONSULTA")), k.consulta) << s(t.toString());
        EXPECT_EQ(t.contains(QStringLiteral("HEMOGRAMA")), k.exame);
        EXPECT_EQ(t.contains(QStringLiteral("CPS de Procedimento")), k.procedimento);
        EXPECT_EQ(t.contains(QStringLiteral("LUVA")), k.material);
        EXPECT_EQ(t.contains(QStringLiteral("USO INTERNO")), k.procedimento || !k.materiais);
        // The lines of the window come back whole.
        EXPECT_EQ(DadosConta()->CPS2->recordCount(), 2);
        EXPECT_EQ(DadosConta()->CPS3->recordCount(), 1);
    }
}

// DR. DOIS bills his own outpatient fees on this insurer: his line is
// offered for his own guide; accepted, it leaves the hospital's account,
// but only once every check has passed.
TEST_F(ContaPadraoMenu, TheProfessionalsOwnBillingIsWrittenOnlyAfterEveryCheck)
{
    executa("INSERT INTO DEFPROF4 (INDICE, A_MEDICOS, CONVENIO, AMB, EME, INICIO, FIM) VALUES (1, 2, 10, 'S', 'N', '2026-01-01', "
            "'2026-12-31')");
    // A refusal after the question writes nothing.
    executa("UPDATE CPS1 SET PRINCIPAL = '30101010' WHERE CODIGOCPS = 1");
    executa("INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, SISTEMA, VALOR) VALUES ((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM EMPRESACONFIG), "
            "'ChecaCodPrincemCps2', 'CONVENIO10', 'S')");
    EsqueceParametrosSessao();
    vaiPara(1);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Favor emitir Guia de Honorário Individual para o Profissinal abaixo:\rDR. DOIS\r"
                                                       "Procedimento: HEMOGRAMA"),
                  ui::Answer::Yes);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Código Principal não foi encontrado na conta"));
    item("N1ContaPadro1")->trigger();
    geral->verifyDone();
    EXPECT_EQ(s(lido("SELECT COBRAR FROM CPS2 WHERE CODIGOAMB = '40304361'")), "S");
    EXPECT_FALSE(carimbado());
    // With the check passed the accepted line is the professional's and
    // the statement holds the hospital's charge alone.
    executa("UPDATE CPS1 SET PRINCIPAL = '10101012' WHERE CODIGOCPS = 1");
    vaiPara(1);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja trocar item da conta, para ser cobrando pelo Profissional?"), ui::Answer::Yes);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    item("N1ContaPadro1")->trigger();
    geral->verifyDone();
    EXPECT_EQ(s(lido("SELECT COBRAR FROM CPS2 WHERE CODIGOAMB = '40304361'")), "H");
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("100,00")));
    EXPECT_TRUE(carimbado());
    // Already the professional's: not asked again.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    item("N1ContaPadro1")->trigger();
    geral->verifyDone();
}

// Straight to a printer that fails (the test's platform has none): the
// standard account, the own-charge one and a type "4" company's direct
// account each say "Não foi possível imprimir" and stamp nothing; the
// first print that reaches the printer (the preview) stamps it.
TEST_F(ContaPadraoMenu, APrintThatFailsStampsNothing)
{
    contaimp::setVisualizador(nullptr);
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela.get(), QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    ASSERT_NE(direto, nullptr);
    executa("UPDATE CPS1 SET A_CID = 'J18', MATRICULA = 'M-77' WHERE CODIGOCPS = 1");
    struct Caso {
        const char* nome;
        const char* item;   // null: the account button of a type "4" company
    };
    const Caso casos[] = {
        {"standard account", "N1ContaPadro1"},
        {"own charge only", "N7ContaSomenteCobranaPrpria1"},
        {"direct account", nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        if (!k.item) {
            executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4' WHERE CODIGO = 1");
            DadosEmpresa()->Empresas->close();
            DadosEmpresa()->Empresas->open();
        }
        vaiPara(1);
        direto->setChecked(true);
        geral->clear();
        geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
        geral->expect(ui::MsgKind::Error, QStringLiteral("Não foi possível imprimir."));
        if (k.item) item(k.item)->trigger();
        else clica("BitBtn3");
        geral->verifyDone();
        EXPECT_FALSE(carimbado()) << s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1"));
    }
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = NULL WHERE CODIGO = 1");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Printed: stamped by the user who printed.
    contaimp::setVisualizador([this](const report::Document& doc, bool) { vistos.push_back(report::captureText(doc)); });
    vaiPara(1);
    geral->clear();
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    item("N1ContaPadro1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
}

// A company of type "4": the account button prints the account straight
// away, every line, and always wants the registration.
TEST_F(ContaPadraoMenu, CompanyTypeFourPrintsTheDirectAccountFromTheButton)
{
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4' WHERE CODIGO = 1");
    executa("UPDATE CPS2 SET COBRAR = 'N' WHERE CODIGOAMB = '40304361'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    vaiPara(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Matricula"));
    clica("BitBtn3");
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    EXPECT_FALSE(carimbado());
    executa("UPDATE CPS1 SET MATRICULA = 'M-77' WHERE CODIGOCPS = 1");
    vaiPara(1);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    clica("BitBtn3");
    geral->verifyDone();
    EXPECT_FALSE(janela->findChild<QMenu*>(QStringLiteral("PopConta2"))->isVisible());
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    // The line not charged prints as well: this account takes no charge filter.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("150,00")));
    EXPECT_TRUE(carimbado());
}

// "&9 - Laudo de Autor.  p/ Diagnose": the insurer that wants the CID
// refuses without it; the account's totals follow its lines first, unless
// the account is invoiced.
TEST_F(ContaPadraoMenu, TheDiagnosisItemChecksTheCidAndRecomputesTheTotals)
{
    executa("UPDATE CONVENIO SET KCA_CID = '1' WHERE CONVENIO = 10");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'LUVA', '72140046')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, TOTAL, COBRAR) VALUES (GEN_ID(GEN_CPS3, 1), 1, 501, 2, 7, 'S')");
    vaiPara(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Você tem que preencher o CID-10 para esse convênio"));
    item("N10ContaMedicaII1")->trigger();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    EXPECT_FALSE(carimbado());
    // Invoiced: printed with the totals as they stand.
    executa("UPDATE CPS1 SET A_CID = 'J18', FATURA = 5, TOTALMATMED = 0 WHERE CODIGOCPS = 1");
    vaiPara(1);
    item("N10ContaMedicaII1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_DOUBLE_EQ(valor("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 0);
    // Not invoiced: 150,00 of procedures and 7,00 of materials.
    executa("UPDATE CPS1 SET FATURA = 0 WHERE CODIGOCPS = 1");
    vaiPara(1);
    item("N10ContaMedicaII1")->trigger();
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 2u);
    EXPECT_DOUBLE_EQ(valor("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 7);
    EXPECT_DOUBLE_EQ(valor("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 150);
}

}  // namespace
