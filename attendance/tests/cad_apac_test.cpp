// The APAC window's code checks, jump by number and its four sheets.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "attendance/Cad_APAC.h"
#include "attendance/Cad_APACFichas.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

TEST(ApacFichas, LinhaDaSecretariaPeloEstado)
{
    EXPECT_EQ(apac::LinhaSecretaria(QStringLiteral("BA")), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA"));
    EXPECT_EQ(apac::LinhaSecretaria(QStringLiteral("SP")), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE SÃO PAULO"));
    EXPECT_EQ(apac::LinhaSecretaria(QStringLiteral("AM")), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA "));
    EXPECT_EQ(apac::TextoLinfonodos(QStringLiteral("S")), QStringLiteral("Sim"));
    EXPECT_EQ(apac::TextoLinfonodos(QStringLiteral("N")), QStringLiteral("Não"));
    EXPECT_EQ(apac::TextoLinfonodos(QStringLiteral("V")), QStringLiteral("Não Avaliaveis"));
}

class CadApac : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '04010012', A_CID = 'C50' WHERE CODIGOCPS = 1");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, TABELA, A_NOME) VALUES (99001, '04010012', '03', 1, 'RADIOTERAPIA DE MAMA')");
        executa("INSERT INTO CID (CID10, DESCR) VALUES ('C50', 'NEOPLASIA MALIGNA DA MAMA')");
        executa("UPDATE EMPRESAS SET UF = 'BA', CNES = '1234567'");
        executa("UPDATE PACIENTE SET CIDADE = 'São Félix', UF = 'BA' WHERE CODIGOPAC = 1");
        executa("INSERT INTO CADUF (UFCOD, UFSIGLA, UFNOME) VALUES ('29', 'BA', 'BAHIA')");
        executa("INSERT INTO CADMUN (MUNCOD, UFCOD, MUNNOMEX) VALUES ('2929800', '29', 'SAO FELIX')");
        abreAtendimento(1);
        Sessao().UsuarioEmUso = QStringLiteral("1");
        janela = std::make_unique<TCad_APAC>(nullptr);
        janela->mostraFicha = [this](const report::Document& d) { ficha = report::captureText(d); };
        janela->abre(1);
        janela->show();
    }
    void TearDown() override
    {
        janela.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    db::Field* campo(const char* nome) { return janela->APAC->fieldByName(QLatin1String(nome)); }
    void clica(const char* nome) { janela->findChild<QPushButton*>(QLatin1String(nome))->click(); }
    // A stored APAC of the attendance with its professional.
    void novaGravada()
    {
        clica("Incluir");
        campo("VALIDADE")->setValue(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
        campo("PROFISSIONAL")->setValue(1);
        clica("Confirmar");
        ASSERT_EQ(janela->APAC->state(), db::State::Browse);
    }

    // Any message not expected fails the test instead of waiting for a click.
    ScriptedMessages geral;
    std::unique_ptr<TCad_APAC> janela;
    report::TextCapture ficha;
};

TEST_F(CadApac, CodigosDesconhecidosSaoRecusados)
{
    clica("Incluir");
    ASSERT_EQ(janela->APAC->state(), db::State::Insert);
    EXPECT_EQ(janela->findChild<QLabel*>(QStringLiteral("NOMEPROCED1"))->text(), QStringLiteral("RADIOTERAPIA DE MAMA"));
    EXPECT_EQ(janela->findChild<QLabel*>(QStringLiteral("NOMECID"))->text(), QStringLiteral("NEOPLASIA MALIGNA DA MAMA"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Procedimento não encontrado"));
        EXPECT_THROW(campo("PROCED2")->setValue(QStringLiteral("0399999999")), db::Abort);
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
        EXPECT_THROW(campo("PROFISSIONAL")->setValue(99), db::Abort);
    }
    EXPECT_TRUE(campo("PROCED2")->isNull());
    EXPECT_TRUE(campo("PROFISSIONAL")->isNull());
    campo("PROFISSIONAL")->setValue(1);
    EXPECT_EQ(campo("MEDICO")->asString(), QStringLiteral("DR. TESTE"));
}

TEST_F(CadApac, ProcedimentoPrincipalDesconhecidoDeixaAApacAberta)
{
    executa("DELETE FROM SERVICOS WHERE CODIGOSERV = 99001");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Procedimento não encontrado"));
    clica("Incluir");
    EXPECT_EQ(janela->APAC->state(), db::State::Insert);
    EXPECT_TRUE(campo("PROCED1")->isNull());
    EXPECT_EQ(campo("CID")->asString(), QStringLiteral("C50"));
    EXPECT_EQ(campo("QTDE1")->asInteger(), 1);
}

TEST_F(CadApac, FrenteComCaixasDoPacienteEDoProfissional)
{
    novaGravada();
    clica("Imprimir");
    const QString t = ficha.texts().join(u'\n');
    for (const char* esperado : {"RADIOTERAPIA DE MAMA", "NEOPLASIA MALIGNA DA MAMA", "03.04.01.001-2", "MARIA", "2929800", "SESAB",
                                 "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", "(     x    )CPF", "(         )CNS", "12345678901", "1234567", "Ficha_AtendAPAC1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(ficha.toString());
    // A card number registered for the professional is printed instead of his CPF.
    executa("UPDATE MEDICOS SET SUS = '700000000000001' WHERE A_MEDICOS = 1");
    clica("Imprimir");
    EXPECT_TRUE(ficha.contains(QStringLiteral("(    x     )CNS")));
    EXPECT_TRUE(ficha.contains(QStringLiteral("700000000000001")));
    EXPECT_FALSE(ficha.texts().join(u'\n').contains(QStringLiteral("12345678901")));
}

TEST_F(CadApac, FrenteComServicoClassificacaoERacaDoPaciente)
{
    novaGravada();
    // No national procedure row and no race: the boxes stay empty.
    clica("Imprimir");
    EXPECT_TRUE(ficha.contains(QStringLiteral("Serv "))) << s(ficha.toString());
    EXPECT_TRUE(ficha.contains(QStringLiteral("Classe "))) << s(ficha.toString());
    executa("INSERT INTO PROCEDIMENTO (ID, CODIGO, CODPROC, NOME, PRD_SRV, PRD_CLF) VALUES (1, '1', '0304010012', 'RADIOTERAPIA', '125', '008')");
    executa("UPDATE PACIENTE SET COR = '3' WHERE CODIGOPAC = 1");
    clica("Imprimir");
    for (const char* esperado : {"Serv 125", "Classe 008", "PARDA"})
        EXPECT_TRUE(ficha.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(ficha.toString());
}

TEST_F(CadApac, VersoLaudoESolicitacao)
{
    novaGravada();
    executa("UPDATE APAC SET LIFONODOS = 'V', FINALIDADE = '3', PIO_OD = '21', PIO_OE = '18', OBSERVACAO = 'GLAUCOMA AVANCADO'");
    clica("Imprimir1");
    EXPECT_TRUE(ficha.contains(QStringLiteral("Não Avaliaveis"))) << s(ficha.toString());
    EXPECT_TRUE(ficha.contains(QStringLiteral("( X ) Prévia")));
    EXPECT_TRUE(ficha.contains(QStringLiteral("(   ) Curativa")));
    clica("BitBtn1");
    const QStringList linhas = ficha.texts();
    const int od = linhas.indexOf(QStringLiteral("Pressão Intraocular Olho Direito.........:"));
    ASSERT_GE(od, 0) << s(ficha.toString());
    EXPECT_EQ(linhas.value(od + 1), QStringLiteral("21"));
    EXPECT_TRUE(ficha.contains(QStringLiteral("DR. TESTE")));
    clica("BitBtn2");
    EXPECT_TRUE(ficha.contains(QStringLiteral("GLAUCOMA AVANCADO"))) << s(ficha.toString());
    EXPECT_TRUE(ficha.contains(QStringLiteral("(    X     )CPF")));
}

TEST_F(CadApac, BuscaPeloNumero)
{
    novaGravada();
    const int numero = campo("INDICE")->asInteger();
    clica("Incluir");
    campo("VALIDADE")->setValue(QDateTime(QDate(2026, 7, 30), QTime(0, 0)));
    clica("Confirmar");
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Codigo..."), QString::number(numero));
        janela->BotaoCodigoClick();
    }
    ASSERT_EQ(janela->APAC->recordCount(), 1);
    EXPECT_EQ(campo("INDICE")->asInteger(), numero);
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Codigo..."), QStringLiteral("9999"));
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Relatório de APAC não encontrado!"));
        janela->BotaoCodigoClick();
    }
    EXPECT_TRUE(janela->APAC->isEmpty());
    // Opening for the attendance lists its APACs again.
    janela->abre(1);
    EXPECT_EQ(janela->APAC->recordCount(), 2);
}

TEST_F(CadApac, CancelarPerguntaAntesDeDescartar)
{
    novaGravada();
    const int numero = campo("INDICE")->asInteger();
    clica("Alterar");
    ASSERT_EQ(janela->APAC->state(), db::State::Edit);
    campo("ESQUEMA")->setValue(QStringLiteral("RASCUNHO"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Cancelar o Registro"), ui::Answer::No);
        clica("NaoConfirmar");
    }
    EXPECT_EQ(janela->APAC->state(), db::State::Edit);
    EXPECT_EQ(campo("ESQUEMA")->asString(), QStringLiteral("RASCUNHO"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Cancelar o Registro"), ui::Answer::Yes);
        clica("NaoConfirmar");
    }
    EXPECT_EQ(janela->APAC->state(), db::State::Browse);
    EXPECT_EQ(campo("INDICE")->asInteger(), numero);
    EXPECT_TRUE(campo("ESQUEMA")->asString().isEmpty());
    EXPECT_FALSE(janela->findChild<QPushButton*>(QStringLiteral("NaoConfirmar"))->isEnabled());
}

TEST_F(CadApac, GruposDeOpcoesGravamSimNaoENaoAvaliaveis)
{
    const auto opcao = [this](const char* nome) { return janela->findChild<QRadioButton*>(QLatin1String(nome)); };
    for (const char* nome : {"rg_LIFONODOS_S", "rg_LIFONODOS_N", "rg_LIFONODOS_V", "rg_TRATAMENTOANTERIOR_S", "rg_TRATAMENTOANTERIOR_N",
                             "rg_CONTINUIDADETRATAMENTO_S", "rg_CONTINUIDADETRATAMENTO_N"})
        ASSERT_TRUE(opcao(nome)) << nome;
    EXPECT_EQ(opcao("rg_LIFONODOS_V")->text(), QStringLiteral("Não avaliáveis"));
    clica("Incluir");
    campo("VALIDADE")->setValue(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    campo("PROFISSIONAL")->setValue(1);
    opcao("rg_LIFONODOS_V")->click();
    opcao("rg_TRATAMENTOANTERIOR_S")->click();
    opcao("rg_CONTINUIDADETRATAMENTO_N")->click();
    clica("Confirmar");
    ASSERT_EQ(janela->APAC->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT LIFONODOS || TRATAMENTOANTERIOR || CONTINUIDADETRATAMENTO FROM APAC").toString(), QStringLiteral("VSN"));
    // Browsing shows the stored choice and takes no clicks.
    EXPECT_TRUE(opcao("rg_LIFONODOS_V")->isChecked());
    EXPECT_FALSE(opcao("rg_LIFONODOS_S")->isChecked());
    EXPECT_FALSE(janela->findChild<QGroupBox*>(QStringLiteral("rg_LIFONODOS"))->isEnabled());
    // A record without a choice shows none checked.
    clica("Incluir");
    EXPECT_FALSE(opcao("rg_LIFONODOS_V")->isChecked());
    EXPECT_FALSE(opcao("rg_TRATAMENTOANTERIOR_S")->isChecked());
}

}  // namespace
