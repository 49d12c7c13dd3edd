#include "patients/UnirPacientes.h"

#include <gtest/gtest.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/Acessos.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "platform/ui/MainFrame.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/Cad_Pacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

using tav::test::s;

// Every column that names a patient, and the rows of the duplicate 901 the
// fixture puts in each.
const std::vector<std::pair<QString, QString>> kUnirReferencias = {
    {"CPS1", "CODIGOPAC"},          {"CPS1", "CODIGOPAC1"},         {"CPSLAUDO1", "CODIGOPAC"},
    {"EXAMPACIENTE", "CODIGOPAC"},  {"PACIENTEGERME", "CODIGOPAC"}, {"PACIENTE_CC", "CODIGOPAC"},
    {"MARCACAO", "CODIGOPAC"},      {"MARCACIRURGIA", "CODIGOPAC"}, {"MARCACAO_REG_LIMPOS", "CODIGOPAC"},
    {"GUICHELISTA", "CODIGOPAC"},
};

// Patient 900 (shown, the destination) and 901 (the duplicate: same person,
// name and address typed in another case and with blanks), with one row of
// the duplicate in every table that names a patient; the destination owns
// an attendance of its own. The session is the administrator's.
class UnirPacientes : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        principal = std::make_unique<ui::MainFrame>();
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC, MAE, ENDERECO, TELEFONE) VALUES "
                "(900, 'JOSE DA SILVA', '1970-05-06', 'RITA DA SILVA', 'RUA A, 10', '3100')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC, MAE, ENDERECO, TELEFONE) VALUES "
                "(901, ' jose da silva ', '1970-05-06', 'Rita da Silva', 'rua a, 10  ', '3101')");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC) VALUES (900, 900)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPAC1) VALUES (902, 900, 901)");
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO EXAMPACIENTE (CODIGO, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO PACIENTEGERME (INDICE, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO PACIENTE_CC (INDICE, CODIGOPAC, VALOR) VALUES (901, 901, 25)");
        executa("INSERT INTO MARCACAO (NUMERO, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO MARCACIRURGIA (NUMERO, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO MARCACAO_REG_LIMPOS (NUMERO, CODIGOPAC) VALUES (901, 901)");
        executa("INSERT INTO GUICHELISTA (INDICE, GUICHE, DATA, CODIGOPAC, SENHA) VALUES (901, 1, CURRENT_TIMESTAMP, 901, 1)");
        executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (905, 'USUARIO 905', 'S')");
        sessao(1);
        dados->FixaPaciente(QStringLiteral("900"));
    }
    void TearDown() override
    {
        principal.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        db::DataSet& v = *DadosUsuarios()->Vendedor;
        v.close();
        v.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO"));
        v.setParam(QStringLiteral("CODIGO"), usuario);
        v.open();
        CarregaAcessos(usuario);
    }
    int linhas(const QString& tabela, const QString& coluna, int paciente)
    {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(tabela, coluna).arg(paciente)).toInt();
    }
    // Of 900 and 901, the patients the partial search's indexes of the places
    // of the runs find by the run "SIL" (in any case) of their name, at the
    // place the name has it; 0 for one not found.
    QList<int> codigosPeloIndice()
    {
        QList<int> r;
        for (int codigo : {900, 901}) {
            const QString nome = valorGravado(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = %1").arg(codigo)).toString();
            const qsizetype i = nome.indexOf(QLatin1String("SIL"), 0, Qt::CaseInsensitive);
            if (i < 0) {
                r << 0;
                continue;
            }
            r << valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTE P WHERE SUBSTRING(P.A_NOME FROM %1 FOR 3) = '%2' AND "
                                             "P.CODIGOPAC = %3 PLAN (P INDEX (PACIENTE_NOME_G%4))")
                                  .arg(i + 1)
                                  .arg(nome.mid(i, 3))
                                  .arg(codigo)
                                  .arg(i + 1, 2, 10, QLatin1Char('0')))
                         .toInt() *
                     codigo;
        }
        return r;
    }
    // Rows of any referencing table whose patient is in no PACIENTE row.
    int orfaos()
    {
        int n = 0;
        for (const auto& [tabela, coluna] : kUnirReferencias)
            n += valorGravado(QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE t.%2 IS NOT NULL AND NOT EXISTS "
                                             "(SELECT 1 FROM PACIENTE p WHERE p.CODIGOPAC = t.%2)")
                                  .arg(tabela, coluna))
                     .toInt();
        return n;
    }
    // Nothing of the duplicate moved and both patients are still there.
    void esperaIntacto()
    {
        for (const auto& [tabela, coluna] : kUnirReferencias)
            EXPECT_EQ(linhas(tabela, coluna, 901), 1) << s(tabela + QLatin1Char('.') + coluna);
        EXPECT_EQ(linhas(QStringLiteral("PACIENTE"), QStringLiteral("CODIGOPAC"), 901), 1);
        EXPECT_EQ(linhas(QStringLiteral("CPS1"), QStringLiteral("CODIGOPAC"), 900), 2);
        // The partial search's index of the places of the runs holds both
        // names ("JOSE" at the first place of 900's).
        EXPECT_EQ(linhas(QStringLiteral("PACIENTE"), QStringLiteral("CODIGOPAC"), 900), 1);
        EXPECT_EQ(codigosPeloIndice(), (QList<int>{900, 901}));
    }

    std::unique_ptr<ui::MainFrame> principal;
};

TEST_F(UnirPacientes, MoveTodaAHistoriaDoDuplicadoEApagaOSemOrfaos)
{
    ScriptedMessages m;
    m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral(" 901 "));
    m.expect(MsgKind::Confirmation,
             QStringLiteral("Você gostaria realmente de Unificar os Prontuários?\rProntuário Origem:\r901- jose da silva \r"
                            "Prontuário Destino:\r900-JOSE DA SILVA"),
             ui::Answer::Yes);
    m.expect(MsgKind::Information, QStringLiteral("Prontuário 901 unificado no prontuário 900."));
    UnificarPacientes();
    m.verifyDone();
    EXPECT_TRUE(m.transcript().contains(QStringLiteral("Registros transferidos: 10"))) << s(m.transcript());

    for (const auto& [tabela, coluna] : kUnirReferencias) {
        EXPECT_EQ(linhas(tabela, coluna, 901), 0) << s(tabela + QLatin1Char('.') + coluna);
        EXPECT_GE(linhas(tabela, coluna, 900), 1) << s(tabela + QLatin1Char('.') + coluna);
    }
    EXPECT_EQ(linhas(QStringLiteral("CPS1"), QStringLiteral("CODIGOPAC"), 900), 3);
    EXPECT_EQ(valorGravado("SELECT CAST(SUM(VALOR) AS INTEGER) FROM PACIENTE_CC WHERE CODIGOPAC = 900").toInt(), 25);
    EXPECT_EQ(linhas(QStringLiteral("PACIENTE"), QStringLiteral("CODIGOPAC"), 901), 0);
    EXPECT_EQ(valorGravado("SELECT TELEFONE FROM PACIENTE WHERE CODIGOPAC = 900").toString(), QStringLiteral("3100"));
    EXPECT_EQ(orfaos(), 0);
    // The partial search finds the destination alone: the duplicate's name
    // left the index with it.
    EXPECT_EQ(codigosPeloIndice(), (QList<int>{900, 0}));
}

// Refusals before anything is read or asked further: each leaves both
// patients and every row where they were.
TEST_F(UnirPacientes, RecusasNaoMudamNada)
{
    {   // a user without the right
        executa("INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO) VALUES ('Unificar Pacientes', 'P')");
        sessao(905);
        ScriptedMessages m;
        m.expect(MsgKind::Warning, QStringLiteral("Você não tem permissão de acesso a: 'Unificar Pacientes'.\r"
                                                  "Entre em contato com o administrador do sistema"));
        UnificarPacientes();
        m.verifyDone();
    }
    {   // the same user once granted the right gets as far as the question
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR) VALUES (905, 'Unificar Pacientes', 'S')");
        sessao(905);
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Cód do Paciente"), std::nullopt);
        UnificarPacientes();
        m.verifyDone();
    }
    sessao(1);
    {   // the patient shown itself
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("900"));
        m.expect(MsgKind::Warning, QStringLiteral("O paciente duplicado é o próprio paciente da ficha.\r"
                                                  "Informe o código de outro paciente."));
        UnificarPacientes();
        m.verifyDone();
    }
    // Codes that find nobody, a typed statement among them.
    for (const QString& codigo : {QStringLiteral("999"), QStringLiteral("901 OR 1=1"), QStringLiteral("abc")}) {
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Cód do Paciente"), codigo);
        m.expect(MsgKind::Warning, QStringLiteral("Paciente não encontrado"));
        UnificarPacientes();
        m.verifyDone();
    }
    {   // empty answer, then No to the question
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("  "));
        UnificarPacientes();
        m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("901"));
        m.expect(MsgKind::Confirmation, QStringLiteral("Unificar os Prontuários"), ui::Answer::No);
        UnificarPacientes();
        m.verifyDone();
    }
    esperaIntacto();
}

// Every comparison warns on its own; an accent or another time of day is a
// difference.
TEST_F(UnirPacientes, DiferencasImpedemAUnificacaoECadaUmaAvisa)
{
    executa("UPDATE PACIENTE SET A_NOME = 'JOSÉ DA SILVA', MAE = 'RITA SILVA', NASC = '1970-05-07' WHERE CODIGOPAC = 901");
    ScriptedMessages m;
    m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("901"));
    m.expect(MsgKind::Confirmation, QStringLiteral("Unificar os Prontuários"), ui::Answer::Yes);
    m.expect(MsgKind::Warning, QStringLiteral("Para unificação dos dados do paciente os campos: Nome deve ser exatamente iguais.\r"
                                              "Certo:  JOSE DA SILVA\rErrado: JOSÉ DA SILVA"));
    m.expect(MsgKind::Warning, QStringLiteral("os campos: Nascimento devem ser exatamente iguais.\rCerto:  06/05/1970\rErrado: 07/05/1970"));
    m.expect(MsgKind::Warning, QStringLiteral("os campos: Mãe devem ser exatamente iguais.\rCerto:  RITA DA SILVA\rErrado: RITA SILVA"));
    UnificarPacientes();
    m.verifyDone();

    executa("UPDATE PACIENTE SET A_NOME = 'JOSE DA SILVA', MAE = 'RITA DA SILVA', NASC = '1970-05-06', ENDERECO = 'RUA B, 10' "
            "WHERE CODIGOPAC = 901");
    m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("901"));
    m.expect(MsgKind::Confirmation, QStringLiteral("Unificar os Prontuários"), ui::Answer::Yes);
    m.expect(MsgKind::Warning, QStringLiteral("os campos: Endereço deve ser exatamente iguais.\rCerto:  RUA A, 10\rErrado: RUA B, 10"));
    UnificarPacientes();
    m.verifyDone();
    esperaIntacto();
}

// A failure half-way through the procedure undoes the rows already moved.
TEST_F(UnirPacientes, FalhaNoMeioDesfazTudo)
{
    executa("CREATE EXCEPTION E_UNIR_TESTE 'guiche bloqueado'");
    executa("CREATE TRIGGER GUICHELISTA_UNIR_TESTE FOR GUICHELISTA BEFORE UPDATE AS BEGIN EXCEPTION E_UNIR_TESTE; END");
    ScriptedMessages m;
    m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("901"));
    m.expect(MsgKind::Confirmation, QStringLiteral("Unificar os Prontuários"), ui::Answer::Yes);
    EXPECT_THROW(UnificarPacientes(), db::Error);
    m.verifyDone();
    esperaIntacto();
}

// The patient form's "Unificar Pacientes" runs the merge on the patient it shows.
TEST_F(UnirPacientes, BotaoDaFichaUnificaOPacienteMostrado)
{
    ScriptedMessages m;
    m.allowAny(ui::Answer::Yes);
    m.expectInput(QStringLiteral("Cód do Paciente"), QStringLiteral("901"));
    auto ficha = std::make_unique<TCad_Pacientes>();
    ficha->show();
    QApplication::processEvents();
    dados->FixaPaciente(QStringLiteral("900"));
    auto* botao = ficha->findChild<QPushButton*>(QStringLiteral("BitBtn10"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("Unificar Pacientes"));
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(linhas(QStringLiteral("PACIENTE"), QStringLiteral("CODIGOPAC"), 901), 0) << s(m.transcript());
    EXPECT_EQ(orfaos(), 0);
}

}  // namespace
