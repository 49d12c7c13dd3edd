// The APAC window's code checks, jump by number and its four sheets.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <memory>
#include <vector>

#include "attendance/Cad_APAC.h"
#include "attendance/Cad_APACFichas.h"
#include "data/DadosEmpresa.h"
#include "lookups/Consulta.h"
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

// Drives the APAC window against a seeded database: clicks and field writes go in, and the results
// are read back from the dataset's state, from direct SQL or from the text of a captured sheet.
// The fixture opens attendance 1 and hands the window a callback that stores each printed sheet in
// one shared capture, so a test has to read a sheet before printing the next. SQL run between two
// clicks changes what the next sheet shows, but a change to the companies also needs their shared
// dataset reopened. Messages are scripted ahead of the action that raises them, because they
// appear inside the click or the field write.
TEST(ApacFichas, LinhaDaSecretariaPeloEstado)
{
    EXPECT_EQ(apac::LinhaSecretaria(QStringLiteral("BA")), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA"));
    EXPECT_EQ(apac::LinhaSecretaria(QStringLiteral("SP")), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE SÃO PAULO"));
    // A state without a line of its own gets the Bahia text with a trailing blank. That blank is
    // the only thing that tells the fallback from the real BA line, so it must not be trimmed.
    EXPECT_EQ(apac::LinhaSecretaria(QStringLiteral("AM")), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA "));
    EXPECT_EQ(apac::TextoLinfonodos(QStringLiteral("S")), QStringLiteral("Sim"));
    EXPECT_EQ(apac::TextoLinfonodos(QStringLiteral("N")), QStringLiteral("Não"));
    EXPECT_EQ(apac::TextoLinfonodos(QStringLiteral("V")), QStringLiteral("Não Avaliaveis"));
}

// Base of the window tests. The message script is a member, so it is in place before SetUp builds
// the window, and the capture receives whatever the window prints.
class CadApac : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("apac"), [this] {
            executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '04010012', A_CID = 'C50' WHERE CODIGOCPS = 1");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, TABELA, A_NOME) VALUES (99001, '04010012', '03', 1, 'RADIOTERAPIA DE MAMA')");
            executa("INSERT INTO CID (CID10, DESCR) VALUES ('C50', 'NEOPLASIA MALIGNA DA MAMA')");
            executa("UPDATE EMPRESAS SET UF = 'BA', CNES = '1234567'");
            // The patient's city has accents and mixed case, while the municipality row below is
            // plain SAO FELIX. Code 2929800 reaches the sheet only if the match ignores both
            // differences.
            executa("UPDATE PACIENTE SET CIDADE = 'São Félix', UF = 'BA' WHERE CODIGOPAC = 1");
            executa("INSERT INTO CADUF (UFCOD, UFSIGLA, UFNOME) VALUES ('29', 'BA', 'BAHIA')");
            executa("INSERT INTO CADMUN (MUNCOD, UFCOD, MUNNOMEX) VALUES ('2929800', '29', 'SAO FELIX')");
        });
        abreAtendimento(1);
        // The UF and CNES were changed by SQL behind this shared dataset, so it is reopened to
        // read them.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // The session is global to the program; TearDown puts a default one back so the user does
        // not leak into the next test.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        janela = std::make_unique<TCad_APAC>(nullptr);
        // Replaces the window's way of showing a sheet. Each print overwrites the capture, so text
        // from an earlier sheet never mixes with the current one.
        janela->mostraFicha = [this](const report::Document& d) { ficha = report::captureText(d); };
        janela->abre(1);
        janela->show();
    }
    void TearDown() override
    {
        // The window goes first, while the session and the database it works on still exist.
        janela.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Looks the field up in the window's own dataset, so a setValue through it runs the same
    // checks and lookups as the form does.
    db::Field* campo(const char* nome) { return janela->APAC->fieldByName(QLatin1String(nome)); }
    // The name must be that of an existing QPushButton in the window, since the result is used
    // directly.
    void clica(const char* nome) { janela->findChild<QPushButton*>(QLatin1String(nome))->click(); }
    // A stored APAC of the attendance with its professional.
    void novaGravada()
    {
        // Inserts, fills the validity and the professional, and confirms. A failing ASSERT in here
        // leaves only this helper: the calling test records the failure and carries on.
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
    // Inserting copies the main procedure and the CID from the attendance, and their names are
    // looked up at once, before anything is typed.
    clica("Incluir");
    ASSERT_EQ(janela->APAC->state(), db::State::Insert);
    EXPECT_EQ(janela->findChild<QLabel*>(QStringLiteral("NOMEPROCED1"))->text(), QStringLiteral("RADIOTERAPIA DE MAMA"));
    EXPECT_EQ(janela->findChild<QLabel*>(QStringLiteral("NOMECID"))->text(), QStringLiteral("NEOPLASIA MALIGNA DA MAMA"));
    {
        // This script lasts for the block only. Each expectation is queued before its write
        // because the message comes up inside setValue, which then throws Abort.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Procedimento não encontrado"));
        EXPECT_THROW(campo("PROCED2")->setValue(QStringLiteral("0399999999")), db::Abort);
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
        EXPECT_THROW(campo("PROFISSIONAL")->setValue(99), db::Abort);
    }
    // A refused code must not stay behind in the field, or it could be saved later.
    EXPECT_TRUE(campo("PROCED2")->isNull());
    EXPECT_TRUE(campo("PROFISSIONAL")->isNull());
    // After two aborted writes the record still accepts a valid professional, and the name is
    // filled in from the code.
    campo("PROFISSIONAL")->setValue(1);
    EXPECT_EQ(campo("MEDICO")->asString(), QStringLiteral("DR. TESTE"));
}

TEST_F(CadApac, ProcedimentoPrincipalDesconhecidoDeixaAApacAberta)
{
    // Removes the only service that matches the attendance's main procedure, so the lookup fails
    // while the new record is being filled.
    executa("DELETE FROM SERVICOS WHERE CODIGOSERV = 99001");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Procedimento não encontrado"));
    clica("Incluir");
    // Here the failed lookup must not abort the insert as a whole. The procedure stays null, yet
    // the CID and the default quantity of 1 are still filled.
    EXPECT_EQ(janela->APAC->state(), db::State::Insert);
    EXPECT_TRUE(campo("PROCED1")->isNull());
    EXPECT_EQ(campo("CID")->asString(), QStringLiteral("C50"));
    EXPECT_EQ(campo("QTDE1")->asInteger(), 1);
}

// The sheet buttons of an APAC not yet saved say so, each, and print
// nothing; once saved the same click prints the sheet.
TEST_F(CadApac, AsFolhasAntesDeGravarPedemQueAApacSejaGravada)
{
    clica("Incluir");
    ASSERT_EQ(janela->APAC->state(), db::State::Insert);
    campo("VALIDADE")->setValue(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    campo("PROFISSIONAL")->setValue(1);
    // A new script for each button makes every one of the four prove its own message; one shared
    // script could not tell which button had stayed silent.
    for (const char* botao : {"Imprimir", "Imprimir1", "BitBtn1", "BitBtn2"}) {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Grave a APAC antes de imprimir a folha."));
        QTest::mouseClick(janela->findChild<QPushButton*>(QLatin1String(botao)), Qt::LeftButton);
        // Fails if the message never came, which the empty capture alone would not reveal.
        msgs.verifyDone();
        EXPECT_TRUE(ficha.texts().isEmpty()) << botao;
    }
    // A refused print neither saves nor cancels: the record is still being inserted and can be
    // confirmed below.
    EXPECT_EQ(janela->APAC->state(), db::State::Insert);
    clica("Confirmar");
    ASSERT_EQ(janela->APAC->state(), db::State::Browse);
    QTest::mouseClick(janela->findChild<QPushButton*>(QStringLiteral("Imprimir")), Qt::LeftButton);
    EXPECT_TRUE(ficha.texts().join(u'\n').contains(QStringLiteral("RADIOTERAPIA DE MAMA"))) << s(ficha.toString());
}

TEST_F(CadApac, FrenteComCaixasDoPacienteEDoProfissional)
{
    novaGravada();
    clica("Imprimir");
    // Joined into one string so that a value can be found inside a longer printed line.
    const QString t = ficha.texts().join(u'\n');
    for (const char* esperado : {"RADIOTERAPIA DE MAMA", "NEOPLASIA MALIGNA DA MAMA", "03.04.01.001-2", "MARIA", "2929800", "SESAB",
                                 "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", "(     x    )CPF", "(         )CNS", "12345678901", "1234567", "Ficha_AtendAPAC1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(ficha.toString());
    // A card number registered for the professional is printed instead of his CPF.
    executa("UPDATE MEDICOS SET SUS = '700000000000001' WHERE A_MEDICOS = 1");
    // Prints the same APAC again. The capture now holds only this second sheet, so the missing CPF
    // below is not confused with the one printed before.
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
    // CODPROC is group and code run together, 03 plus 04010012, and that is how the national row
    // is matched to the APAC's procedure.
    executa("INSERT INTO PROCEDIMENTO (ID, CODIGO, CODPROC, NOME, PRD_SRV, PRD_CLF) VALUES (1, '1', '0304010012', 'RADIOTERAPIA', '125', '008')");
    // Colour code 3 is the one that prints as PARDA.
    executa("UPDATE PACIENTE SET COR = '3' WHERE CODIGOPAC = 1");
    clica("Imprimir");
    for (const char* esperado : {"Serv 125", "Classe 008", "PARDA"})
        EXPECT_TRUE(ficha.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(ficha.toString());
}

TEST_F(CadApac, VersoLaudoESolicitacao)
{
    novaGravada();
    // No WHERE is needed, as the table holds just the APAC saved above. The update bypasses the
    // window, so the sheets show these values only by reading the database when they print.
    executa("UPDATE APAC SET LIFONODOS = 'V', FINALIDADE = '3', PIO_OD = '21', PIO_OE = '18', OBSERVACAO = 'GLAUCOMA AVANCADO'");
    clica("Imprimir1");
    EXPECT_TRUE(ficha.contains(QStringLiteral("Não Avaliaveis"))) << s(ficha.toString());
    // The code picks the box: 3 marks Prévia, and the others keep three blanks between their
    // brackets.
    EXPECT_TRUE(ficha.contains(QStringLiteral("( X ) Prévia")));
    EXPECT_TRUE(ficha.contains(QStringLiteral("(   ) Curativa")));
    clica("BitBtn1");
    const QStringList linhas = ficha.texts();
    // A label and its value are consecutive entries of the captured text, so the value is read at
    // the label's index plus one.
    const int od = linhas.indexOf(QStringLiteral("Pressão Intraocular Olho Direito.........:"));
    ASSERT_GE(od, 0) << s(ficha.toString());
    EXPECT_EQ(linhas.value(od + 1), QStringLiteral("21"));
    EXPECT_TRUE(ficha.contains(QStringLiteral("DR. TESTE")));
    clica("BitBtn2");
    EXPECT_TRUE(ficha.contains(QStringLiteral("GLAUCOMA AVANCADO"))) << s(ficha.toString());
    // This sheet spaces its CPF box wider and uses a capital X, unlike the front sheet, so the two
    // texts are not interchangeable.
    EXPECT_TRUE(ficha.contains(QStringLiteral("(    X     )CPF")));
}

TEST_F(CadApac, BuscaPeloNumero)
{
    novaGravada();
    const int numero = campo("INDICE")->asInteger();
    // A second APAC makes the search choose: the list has two records before it and must have one
    // after.
    clica("Incluir");
    campo("VALIDADE")->setValue(QDateTime(QDate(2026, 7, 30), QTime(0, 0)));
    campo("PROFISSIONAL")->setValue(1);
    clica("Confirmar");
    {
        ScriptedMessages msgs;
        // Answers the number prompt that BotaoCodigoClick opens, so the call returns without
        // anyone typing.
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
    // An unknown number leaves the list empty instead of staying on the record found before.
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
    // The draft text is written to the edited record but never confirmed, so it shows whether the
    // edit was kept or thrown away.
    campo("ESQUEMA")->setValue(QStringLiteral("RASCUNHO"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Cancelar o Registro"), ui::Answer::No);
        clica("NaoConfirmar");
    }
    // Answering No returns to the edit with the typed text intact.
    EXPECT_EQ(janela->APAC->state(), db::State::Edit);
    EXPECT_EQ(campo("ESQUEMA")->asString(), QStringLiteral("RASCUNHO"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Cancelar o Registro"), ui::Answer::Yes);
        clica("NaoConfirmar");
    }
    EXPECT_EQ(janela->APAC->state(), db::State::Browse);
    // Answering Yes stays on the same APAC, with ESQUEMA back to its stored empty value.
    EXPECT_EQ(campo("INDICE")->asInteger(), numero);
    EXPECT_TRUE(campo("ESQUEMA")->asString().isEmpty());
    EXPECT_FALSE(janela->findChild<QPushButton*>(QStringLiteral("NaoConfirmar"))->isEnabled());
}

TEST_F(CadApac, GruposDeOpcoesGravamSimNaoENaoAvaliaveis)
{
    // Gives null for a missing button, which is why the loop below asserts every name before any
    // of them is clicked.
    const auto opcao = [this](const char* nome) { return janela->findChild<QRadioButton*>(QLatin1String(nome)); };
    for (const char* nome : {"rg_LIFONODOS_S", "rg_LIFONODOS_N", "rg_LIFONODOS_V", "rg_TRATAMENTOANTERIOR_S", "rg_TRATAMENTOANTERIOR_N",
                             "rg_CONTINUIDADETRATAMENTO_S", "rg_CONTINUIDADETRATAMENTO_N"})
        ASSERT_TRUE(opcao(nome)) << nome;
    // The button's caption is spelled differently from the text printed on the sheet, Não
    // Avaliaveis.
    EXPECT_EQ(opcao("rg_LIFONODOS_V")->text(), QStringLiteral("Não avaliáveis"));
    clica("Incluir");
    campo("VALIDADE")->setValue(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    campo("PROFISSIONAL")->setValue(1);
    // The last letter of the button's name is the value stored in the field, so these three clicks
    // should save V, S and N.
    opcao("rg_LIFONODOS_V")->click();
    opcao("rg_TRATAMENTOANTERIOR_S")->click();
    opcao("rg_CONTINUIDADETRATAMENTO_N")->click();
    clica("Confirmar");
    ASSERT_EQ(janela->APAC->state(), db::State::Browse);
    // The three columns in order read VSN. In standard SQL a null in a concatenation makes the
    // whole result null, so one unsaved choice is enough to fail this.
    EXPECT_EQ(valor("SELECT LIFONODOS || TRATAMENTOANTERIOR || CONTINUIDADETRATAMENTO FROM APAC").toString(), QStringLiteral("VSN"));
    // Browsing shows the stored choice and takes no clicks.
    EXPECT_TRUE(opcao("rg_LIFONODOS_V")->isChecked());
    EXPECT_FALSE(opcao("rg_LIFONODOS_S")->isChecked());
    EXPECT_FALSE(janela->findChild<QGroupBox*>(QStringLiteral("rg_LIFONODOS"))->isEnabled());
    // A record without a choice shows none checked.
    clica("Incluir");
    // The record just shown had V and S checked, so these would still be on if the insert did not
    // clear the groups.
    EXPECT_FALSE(opcao("rg_LIFONODOS_V")->isChecked());
    EXPECT_FALSE(opcao("rg_TRATAMENTOANTERIOR_S")->isChecked());
}

// The sheets' edge cases, each printed and read back from the text capture:
// the state header by the company, the professional's document box, the
// parameter that hides the professional, the purpose boxes, the lymph nodes,
// the eye pressures and the municipality found whatever its accents.
TEST_F(CadApac, FolhasPorCaso)
{
    // Matching on MUNCOD keeps this valid whether or not the municipality is already in the table.
    executa("UPDATE OR INSERT INTO CADMUN (MUNCOD, UFCOD, MUNNOMEX) VALUES ('2908408', '29', 'CONCEICAO DO COITE') MATCHING (MUNCOD)");
    // Company 2 is there for the last case, where the insurer belongs to another company than the
    // current one.
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, CODIGO, CNES, UF) VALUES ('CLINICA FILIAL PAULISTA', 2, '7654321', 'SP')");
    novaGravada();
    // These columns are changed by no case, so they are set once here and not in the reset at the
    // top of the loop.
    executa("UPDATE APAC SET LOCALMETASTASE = 'FIGADO', ESTADIO = 'T2N1M0', PIO_INICIAL_OD = '30', PIO_INICIAL_OE = '28', PIO_OD = '21', "
            "PIO_OE = '18', ESC_INICIAL_OD = '0.6', ESC_INICIAL_OE = '0.5', COLIRIO = 'TIMOLOL'");
    // One row per case: the SQL applied over the reset data, the MediconoAPAC parameter, the
    // button to click, then the texts wanted and unwanted. Wanted texts must equal a whole printed
    // entry, while unwanted ones may not appear even inside a longer one.
    const struct Caso {
        const char* nome;
        std::vector<const char*> sql;
        const char* mediconoApac;
        const char* botao;
        std::vector<const char*> tem;
        std::vector<const char*> naoTem;
    } casos[] = {
        {"UF BA", {}, "", "Imprimir", {"SESAB", "SECRETARIA DA SAÚDE DO ESTADO DA BAHIA", "1234567"}, {}},
        // The designed line, with its trailing blank, and no state label.
        {"UF AM", {"UPDATE EMPRESAS SET UF = 'AM'"}, "", "Imprimir", {"SECRETARIA DA SAÚDE DO ESTADO DA BAHIA "}, {"SESAB"}},
        {"UF AM no verso", {"UPDATE EMPRESAS SET UF = 'AM'"}, "", "Imprimir1", {"SECRETARIA DA SAÚDE DO ESTADO DA BAHIA "}, {"SESAB"}},
        {"sem CNS", {"UPDATE MEDICOS SET SUS = NULL"}, "", "Imprimir", {"(     x    )CPF", "(         )CNS", "12345678901", "DR. TESTE"}, {"(    x     )CNS"}},
        {"CNS 0", {"UPDATE MEDICOS SET SUS = '0'"}, "", "Imprimir", {"(     x    )CPF", "(         )CNS", "12345678901"}, {"(    x     )CNS"}},
        {"com CNS", {"UPDATE MEDICOS SET SUS = '700000000000001'"}, "", "Imprimir", {"(    x     )CNS", "(         )CPF", "700000000000001"},
         {"12345678901", "(     x    )CPF"}},
        // No name nor number, a box still marked.
        {"MediconoAPAC N, frente", {"UPDATE MEDICOS SET SUS = NULL"}, "N", "Imprimir", {"(     x    )CPF", "(         )CNS"}, {"DR. TESTE", "12345678901"}},
        {"MediconoAPAC N, com CNS", {"UPDATE MEDICOS SET SUS = '700000000000001'"}, "N", "Imprimir", {"(    x     )CNS"}, {"700000000000001"}},
        {"MediconoAPAC N, verso", {}, "N", "Imprimir1", {"FIGADO", "T2N1M0"}, {}},
        {"MediconoAPAC N, laudo", {}, "N", "BitBtn1", {"30", "28", "21", "18", "DR. TESTE", "TIMOLOL"}, {}},
        {"MediconoAPAC N, solicitação", {}, "N", "BitBtn2", {"(          )CPF"}, {"DR. TESTE", "12345678901", "(    X     )CPF"}},
        {"solicitação", {}, "", "BitBtn2", {"(    X     )CPF", "DR. TESTE", "12345678901"}, {}},
        {"FINALIDADE vazia", {"UPDATE APAC SET FINALIDADE = NULL"}, "", "Imprimir1",
         {"(   ) Paliativa", "(   ) De Controle", "(   ) Prévia", "(   ) Adjuvante", "(   ) Curativa"}, {"( X )"}},
        {"FINALIDADE 5", {"UPDATE APAC SET FINALIDADE = '5'"}, "", "Imprimir1", {"( X ) Curativa", "(   ) Paliativa"}, {"( X ) Paliativa"}},
        {"FINALIDADE fora da lista", {"UPDATE APAC SET FINALIDADE = '9'"}, "", "Imprimir1", {"(   ) Curativa"}, {"( X )"}},
        {"LIFONODOS V", {"UPDATE APAC SET LIFONODOS = 'V'"}, "", "Imprimir1", {"Não Avaliaveis"}, {}},
        {"LIFONODOS S", {"UPDATE APAC SET LIFONODOS = 'S'"}, "", "Imprimir1", {"Sim"}, {"Não Avaliaveis"}},
        {"cidade com acentos e cedilha em minúsculas", {"UPDATE PACIENTE SET CIDADE = 'conceição do coité' WHERE CODIGOPAC = 1"}, "", "Imprimir",
         {"2908408", "conceição do coité"}, {"2929800"}},
        {"cidade desconhecida", {"UPDATE PACIENTE SET CIDADE = 'ATLANTIDA' WHERE CODIGOPAC = 1"}, "", "BitBtn1", {"ATLANTIDA"}, {"2929800"}},
        // The insurer's own company heads the sheet; the label goes by the current one.
        {"convênio de outra empresa", {"UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10"}, "", "Imprimir",
         {"CLINICA FILIAL PAULISTA", "7654321", "SECRETARIA DA SAÚDE DO ESTADO DE SÃO PAULO", "SESAB"}, {"SECRETARIA DA SAÚDE DO ESTADO DA BAHIA"}},
    };
    // All cases share one database, window and stored APAC, so every column that some case changes
    // must be reset here. Otherwise the result would depend on the order of the rows.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case on the designed data.
        executa("UPDATE EMPRESAS SET UF = 'BA' WHERE CODIGO = 1");
        executa("UPDATE EMPRESAS SET UF = 'SP' WHERE CODIGO = 2");
        executa("UPDATE MEDICOS SET SUS = NULL");
        executa("UPDATE APAC SET LIFONODOS = NULL, FINALIDADE = '3'");
        executa("UPDATE PACIENTE SET CIDADE = 'São Félix' WHERE CODIGOPAC = 1");
        executa("UPDATE CONVENIO SET EMPRESA = 1 WHERE CONVENIO = 10");
        for (const char* sql : caso.sql) executa(sql);
        // Cases change the company's UF by SQL, and the sheet's state label comes out right only
        // after the reopen. It has to follow the case's SQL.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // Set on every pass, even to an empty text, so that an N from the previous case does not
        // go on hiding the professional.
        parametro(QStringLiteral("MediconoAPAC"), QLatin1String(caso.mediconoApac));
        // Without this, a click that printed nothing would leave the previous case's sheet to be
        // checked.
        ficha = {};
        clica(caso.botao);
        const QStringList textos = ficha.texts();
        ASSERT_EQ(ficha.pageCount, 1) << s(ficha.toString());
        // Comparing whole entries is what makes the trailing blank count: the BA line does not
        // satisfy the AM cases.
        for (const char* t : caso.tem) EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << "\n" << s(ficha.toString());
        // Searching inside each entry is the stricter way round. In the last case it rules out the
        // Bahia header both with and without its trailing blank.
        for (const char* t : caso.naoTem)
            for (const QString& linha : textos) EXPECT_FALSE(linha.contains(QString::fromUtf8(t))) << t << " em \"" << s(linha) << "\"";
    }
}

// The report's right-eye lines print the right eye's values, the left-eye lines the left eye's.
TEST_F(CadApac, LaudoPressoesDeCadaOlho)
{
    novaGravada();
    // All six eye values differ, so a swapped eye or an initial value printed in place of the
    // current one shows up as a wrong number.
    executa("UPDATE APAC SET PIO_INICIAL_OD = '31', PIO_INICIAL_OE = '27', PIO_OD = '22', PIO_OE = '17', ESC_INICIAL_OD = '0.7', "
            "ESC_INICIAL_OE = '0.4', COLIRIO = 'LATANOPROS'");
    clica("BitBtn1");
    const QStringList linhas = ficha.texts();
    const struct {
        const char* rotulo;
        const char* valor;
    } olhos[] = {{"Pressão Intraocular Inicial Olho Direito.:", "31"}, {"Pressão Intraocular Inicial Olho Esquerdo:", "27"},
                 {"Pressão Intraocular Olho Direito.........:", "22"}, {"Pressão Intraocular Olho Esquerdo........:", "17"},
                 {"Escavação inicial Olho Direito...........:", "0.7"}, {"Escavação inicial Olho Esquerdo..........:", "0.4"},
                 {"Colirio..................................:", "LATANOPROS"}};
    for (const auto& o : olhos) {
        const int i = linhas.indexOf(QString::fromUtf8(o.rotulo));
        // Must stop here when the label is missing: indexOf gives -1, and -1 plus 1 would compare
        // against the sheet's first entry.
        ASSERT_GE(i, 0) << o.rotulo << "\n" << s(ficha.toString());
        EXPECT_EQ(s(linhas.value(i + 1)), o.valor) << o.rotulo;
    }
}

// An APAC whose professional is gone prints the front sheet with its boxes empty, no error.
TEST_F(CadApac, FrenteSemProfissionalSaiComCaixasVazias)
{
    novaGravada();
    // Written by SQL because the field itself refuses an unknown professional. The note is filled
    // to show that the APAC's own columns disappear too, not just the looked-up names.
    executa("UPDATE APAC SET PROFISSIONAL = 77, OBSERVACAO = 'JUSTIFICATIVA QUE NAO SAI'");
    clica("Imprimir");
    ASSERT_EQ(ficha.pageCount, 1);
    // The patient and the establishment still print; nothing of the APAC.
    for (const char* t : {"MARIA", "1234567", "PROCEDIMENTO SOLICITADO(S)", "(     x    )CPF", "(         )CNS"})
        EXPECT_TRUE(ficha.texts().contains(QString::fromUtf8(t))) << t << "\n" << s(ficha.toString());
    // Searched in the joined text, so that none of these passes unnoticed as part of a longer
    // line.
    for (const char* t : {"RADIOTERAPIA DE MAMA", "03.04.01.001-2", "C50", "JUSTIFICATIVA QUE NAO SAI", "DR. TESTE", "12345678901"})
        EXPECT_FALSE(ficha.texts().join(u'\n').contains(QString::fromUtf8(t))) << t;
}

// A cancelled professional lookup changes nothing; the professional is needed to save.
TEST_F(CadApac, ProfissionalObrigatorioEConsultaCanceladaNaoEdita)
{
    novaGravada();
    // Each lookup button sits on its edit's row, right of it, on the page.
    QApplication::processEvents();
    // Pairs of lookup button and edit. w_CID appears twice because two buttons sit beside it.
    for (auto [botao, edit] : {std::pair{"SpeedButton10", "w_PROFISSIONAL"}, std::pair{"SpeedButton6", "w_CID"}, std::pair{"SpeedButton8", "w_CIDSEC"},
                               std::pair{"SB_PesqCidProc", "w_CID"}, std::pair{"SB1", "w_PROCED1"}}) {
        QWidget* b = janela->findChild<QWidget*>(QLatin1String(botao));
        QWidget* e = janela->findChild<QWidget*>(QLatin1String(edit));
        ASSERT_TRUE(b && e) << botao;
        EXPECT_TRUE(b->isVisible()) << botao;
        EXPECT_TRUE(e->parentWidget()->isAncestorOf(b)) << botao;
        // Both corners are mapped to the window, giving the two rectangles the same origin even if
        // their parents differ.
        const QRect rb(b->mapTo(janela.get(), QPoint()), b->size()), re(e->mapTo(janela.get(), QPoint()), e->size());
        EXPECT_GE(rb.left(), re.right()) << botao;
        // Same row means that the edit's vertical centre falls within the button's height, so
        // small differences in size or alignment are accepted.
        EXPECT_TRUE(rb.top() <= re.center().y() && re.center().y() <= rb.bottom()) << botao;
    }
    // The lookup closed by Escape as soon as it shows.
    TConsulta consulta;
    // The program now points at a local object, so the pointer has to be withdrawn before this
    // test ends.
    setConsulta(&consulta);
    bool fechou = false;
    // Held by shared pointer so that the function can schedule itself again from inside its own
    // body.
    auto tenta = std::make_shared<std::function<void()>>();
    auto vezes = std::make_shared<int>(0);
    *tenta = [&fechou, tenta, vezes] {
        // Polls for the lookup as the active modal widget. While none is showing it tries again
        // after 1 ms, and it gives up at the 5000th attempt so that it cannot run for ever.
        auto* d = qobject_cast<TConsulta*>(QApplication::activeModalWidget());
        if (!d) {
            if (++*vezes < 5000) QTimer::singleShot(1, *tenta);
            return;
        }
        // Recorded before Escape is sent, as proof that the dialog did open.
        fechou = true;
        QTest::keyClick(d, Qt::Key_Escape);
    };
    // Armed before the click, because the click does not return while the modal lookup is open;
    // only a timer running in the dialog's event loop can close it.
    QTimer::singleShot(0, *tenta);
    janela->findChild<QPushButton*>(QStringLiteral("SpeedButton10"))->click();
    setConsulta(nullptr);
    // Without this, a button that opened nothing would also pass the two checks below.
    ASSERT_TRUE(fechou);
    // Still browsing: cancelling must not put the record into edit, nor touch the professional.
    EXPECT_EQ(janela->APAC->state(), db::State::Browse);
    EXPECT_EQ(campo("PROFISSIONAL")->asInteger(), 1);
    clica("Incluir");
    campo("VALIDADE")->setValue(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    campo("PROFISSIONAL")->clear();
    {
        ScriptedMessages msgs;
        // The wording of the refusal is not the point here, only that the record is not saved.
        msgs.allowAny();
        clica("Confirmar");
    }
    EXPECT_NE(janela->APAC->state(), db::State::Browse);
    // Only the APAC from the start of the test is stored, so the refused one left no row behind.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM APAC").toInt(), 1);
    // The refused insert is still open, and supplying the professional is enough to save it.
    campo("PROFISSIONAL")->setValue(1);
    clica("Confirmar");
    EXPECT_EQ(janela->APAC->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM APAC WHERE PROFISSIONAL = 1").toInt(), 2);
}

// The attendance's outpatient authorisation request, blank or filled, and the SUS APAC report.
TEST_F(CadApac, AutorizacaoAmbulatorialEApacSus)
{
    executa("UPDATE PACIENTE SET MATRICULA = '898001160360004', MAE = 'JOANA', CELULAR = '71999990000', TELEFONE = '3133337777', "
            "NASC = '1980-05-04', "
            "A_CPF = '98765432100' WHERE CODIGOPAC = 1");
    executa("UPDATE CPS1 SET EXAME = 'PACIENTE COM DOR TORACICA' WHERE CODIGOCPS = 1");
    // Opened again so that the attendance data picks up the updates just made by SQL.
    abreAtendimento(1);
    TFicha_AtendAmbulatorial amb;
    // This sheet is built directly, without the window or its callback, so the capture goes to a
    // local variable and not to the fixture's.
    report::TextCapture t = report::captureText(amb.Documento());
    // The title wraps in its box.
    EXPECT_TRUE(t.texts().join(u' ').contains(QStringLiteral("Laudo para Solicitação/Autorização de Procedimento Ambulatorial"))) << s(t.toString());
    // Phones are grouped by length: 71999990000 becomes (71) 99999-0000 and 3133337777 becomes
    // (31) 3333-7777. The birth date 1980-05-04 prints day first.
    for (const char* e : {"MARIA", "898001160360004", "04/05/1980", "JOANA",
                          "(71) 99999-0000", "(31) 3333-7777", "C50", "NEOPLASIA MALIGNA DA MAMA", "PACIENTE COM DOR TORACICA", "RESUMO DA ANAMNESE E EXAME FISICO",
                          "DR. TESTE", "12345678901", "(    X     )CPF", "Ficha_AtendAmbulatorial"})
        EXPECT_TRUE(t.texts().contains(QString::fromUtf8(e))) << e << "\n" << s(t.toString());
    // No IBGE code on this one.
    EXPECT_FALSE(t.texts().contains(QStringLiteral("2929800")));
    // Blank: the identification goes, the diagnosis and the physician stay.
    amb.EmBranco = true;
    t = report::captureText(amb.Documento());
    for (const char* e : {"MARIA", "898001160360004", "04/05/1980", "JOANA", "(71) 99999-0000", "RADIOTERAPIA"})
        EXPECT_FALSE(t.texts().contains(QString::fromUtf8(e))) << e;
    EXPECT_TRUE(t.texts().contains(QStringLiteral("C50")));
    EXPECT_TRUE(t.texts().contains(QStringLiteral("DR. TESTE")));
    parametro(QStringLiteral("MediconoAPAC"), QStringLiteral("N"));
    // The same object is asked again, so the parameter must be read each time the document is
    // built.
    t = report::captureText(amb.Documento());
    EXPECT_TRUE(t.texts().contains(QStringLiteral("(          )CPF")));
    EXPECT_FALSE(t.texts().contains(QStringLiteral("DR. TESTE")));

    // The SUS APAC report needs the main procedure among the items.
    TFicha_ApacSus sus;
    // With no item for the main procedure the report still gives one page, with its title but
    // without the patient's data.
    t = report::captureText(sus.Documento());
    ASSERT_EQ(t.pageCount, 1);
    EXPECT_TRUE(t.texts().contains(QStringLiteral("LAUDO MÉDICO/TÉCNICO PARA EMISSÃO DE APAC")));
    EXPECT_FALSE(t.texts().contains(QStringLiteral("MARIA"))) << s(t.toString());
    EXPECT_FALSE(t.texts().contains(QStringLiteral("98765432100")));
    // Service, code and group equal the attendance's main procedure, which is the match the report
    // looks for among the items.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, QUANTIDADE, VALOR) VALUES (9901, 1, 99001, '04010012', '03', 1, 10)");
    // MediconoAPAC is still N from above, yet the physician's name and CPF are expected below:
    // this report does not hide them.
    t = report::captureText(sus.Documento());
    // The phones through the one mask of the program, a mobile and a landline alike.
    for (const char* e : {"MARIA", "98765432100", "JOANA", "(31) 3333-7777", "PLANO SAUDE", "DR. TESTE", "12345678901", "NEOPLASIA MALIGNA DA MAMA", "C50", "CNPF(CPF)",
                          "Prontuário Nº", "1", "ASSINATURA E CARIMBO DO MÉDICO ou TÉCNICO"})
        EXPECT_TRUE(t.texts().contains(QString::fromUtf8(e))) << e << "\n" << s(t.toString());
    // The procedure boxes are written by hand.
    EXPECT_FALSE(t.texts().contains(QStringLiteral("RADIOTERAPIA DE MAMA")));
}

}  // namespace
