// The professional's visit charged by saving evolutions: which evolution
// charges what, once per professional and day whatever the number of
// evolutions and their dates, gone with the last evolution that caused it,
// in the evolution's own transaction, and claimed so that a second
// workstation cannot charge it again.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/CobrancaVisita.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// ---------------------------------------------------------------- the cases

struct CasoTabela {
    const char* tipo;
    const char* tipoMed;
    const char* kind;
    const char* empresa;
    const char* esperado;   // parameters, in order, joined by '+'
};

TEST(CobrancaVisitaCasos, TabelaDaPaginaDoTipoEDaEmpresa)
{
    const CasoTabela casos[] = {
        {"1", "", "7", "1", "Codvisitaenf"},
        {"1", "", "3", "1", ""},                        // nursing of an inpatient: nothing
        {"7", "", "7", "1", ""},                        // nursing note
        {"2", "", "3", "1", "VisitaHospitalar"},        // Evolução Médica
        {"2", "0", "3", "2", "VisitaHospitalar"},
        {"2", "2", "3", "1", "VisitaHospitalar"},       // specialist
        {"2", "1", "3", "1", ""},                       // duty physician
        {"2", "1", "7", "1", "ConsultaMedico"},
        {"2", "", "3", "3", ""},                        // company of type 3
        {"2", "", "7", "3", "ConsultaMedico"},
        {"2", "", "7", "1", "VisitaHospitalar+ConsultaMedico"},
        {"2", "", "10", "1", ""},                       // "10" is below "2" as text
        {"2", "", "2", "1", ""},
        {"M", "", "7", "1", "ConsultaMedico"},
        {"4", "", "7", "1", ""},                        // physiotherapy
        {"T", "", "7", "1", ""},
        {"5", "", "7", "1", "ConsultaSS"},
        {"O", "", "7", "1", "ConsultaOdonto"},
        {"8", "", "7", "1", "codvisitafono"},
        {"6", "", "7", "1", "ConsultaPsicologia"},
        {"9", "", "7", "1", "ConsultaFarmacia"},
        {"3", "", "7", "1", "ConsultaNutricao"},
    };
    for (const CasoTabela& c : casos) {
        QStringList nomes;
        for (const visita::Caso& k : visita::CasosDaEvolucao(QLatin1String(c.tipo), QLatin1String(c.tipoMed), QLatin1String(c.kind),
                                                             QLatin1String(c.empresa)))
            nomes << k.parametro;
        EXPECT_EQ(s(nomes.join(QLatin1Char('+'))), c.esperado) << c.tipo << "/" << c.tipoMed << " kind " << c.kind << " company " << c.empresa;
    }
    const visita::CodigoConta cc = visita::PartesCodigo(QStringLiteral("0301060029"));
    EXPECT_EQ(s(cc.grupoSus), "03");
    EXPECT_EQ(s(cc.codigoAmb), "01060029");
}

// ---------------------------------------------------------------- on the window

class CobrancaVisita : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("CobrancaVisita"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (7, 'BIA', 'BEATRIZ', 'S', 1)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (8, 'CAIO', 'CAIO', 'S', 2)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, ESPECIAL) VALUES (2, 'DR. DOIS', 'S', '12345678902', '12')");
            int acesso = 9000;
            for (int u : {7, 8, 9})
                for (const char* programa : {"Evolucao de Enfermagem", "Evolucao Medica", "Evolucao de Fisioterapia"})
                    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, :P2, 'S', 'S', 'S', 'S')",
                            {++acesso, u, QString::fromUtf8(programa)});
        });
        EsqueceParametrosSessao();
        mensagens = std::make_unique<ScriptedMessages>();
        // Attendance 1 of kind 7 (began two days ago), insurer 10.
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P1, CODIGOPLA = 7 WHERE CODIGOCPS = 1",
                {QDateTime(hoje.addDays(-2), QTime(0, 0)), QDateTime(hoje.addDays(-2), QTime(8, 0))});
        executa("UPDATE EMPRESAS SET TIPOEMPRESA = '1' WHERE CODIGO = 1");
        loga(7);
    }
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        EsqueceParametrosSessao();
        AtendimentoFixture::TearDown();
    }
    void parametroConvenio(const char* nome, const char* valor)
    {
        executa("INSERT INTO EMPRESACONFIG (PARAMETRO, SISTEMA, VALOR) VALUES (:P0, 'CONVENIO10', :P1)",
                {QString::fromLatin1(nome), QString::fromLatin1(valor)});
        EsqueceParametrosSessao();
    }
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    void abre(const char* pagina, const char* sub)
    {
        if (!janela) janela = std::make_unique<TCad_Enfermagem>();
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        {
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>(pagina));
            const char* controle = QLatin1String(pagina) == QLatin1String("TabMedica") ? "PageControl4" : "TabEnfermagem2";
            const QSignalBlocker b(janela->pagina(controle));
            janela->pagina(controle)->setCurrentWidget(janela->controle<QWidget>(sub));
        }
        janela->PageControl1Change();
    }
    void faz(void (TCad_Enfermagem::*acao)()) { ui::runGuarded([this, acao] { (janela.get()->*acao)(); }); }
    // Writes an evolution on the page shown, dated `quando` (now when invalid).
    void escreve(const QDateTime& quando = QDateTime())
    {
        faz(&TCad_Enfermagem::ActIncluirExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Insert) << s(mensagens->transcript());
        regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("evolucao"));
        if (quando.isValid()) regra::poe(janela->Evolucao, "DATAHORA", quando);
        faz(&TCad_Enfermagem::ActGravarExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Browse) << s(mensagens->transcript());
    }
    // Deletes the evolution of that key through the window.
    void apaga(int evolucao)
    {
        janela->Evolucao->first();
        while (!janela->Evolucao->eof() && regra::inteiro(janela->Evolucao, "EVOLUCAO") != evolucao) janela->Evolucao->next();
        ASSERT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), evolucao) << "not in the list";
        mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        faz(&TCad_Enfermagem::ExcluirClick);
    }
    // Changes the text of the evolution of that key through the window and saves it.
    void edita(int evolucao, const QString& texto, const QDateTime& quando = QDateTime())
    {
        janela->Evolucao->first();
        while (!janela->Evolucao->eof() && regra::inteiro(janela->Evolucao, "EVOLUCAO") != evolucao) janela->Evolucao->next();
        ASSERT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), evolucao) << "not in the list";
        faz(&TCad_Enfermagem::ActEditarExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Edit) << s(mensagens->transcript());
        regra::poe(janela->Evolucao, "CONTEUDO", texto);
        if (quando.isValid()) regra::poe(janela->Evolucao, "DATAHORA", quando);
        faz(&TCad_Enfermagem::ActGravarExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Browse) << s(mensagens->transcript());
    }
    int itensCps2(const QDate& d) { return valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CAST(DATA AS DATE) = :P0", {d}).toInt(); }
    int ultima() { return valor("SELECT MAX(EVOLUCAO) FROM EVOLUCAOENF").toInt(); }
    int evolucoes() { return valor("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CODIGOCPS = 1").toInt(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    const QDate hoje = QDate::currentDate();
};

TEST_F(CobrancaVisita, EnfermagemCobraUmaVezPorDiaEAVisitaSaiComAUltimaEvolucao)
{
    parametroConvenio("Codvisitaenf", "0301060029");
    abre("TabEnfermagem", "TabEvolucaoEnf");
    escreve();
    const int primeira = ultima();
    escreve();
    const int segunda = ultima();
    // Back-dated to yesterday: that day's visit, not today's again.
    escreve(QDateTime(hoje.addDays(-1), QTime(9, 30)));
    const int deOntem = ultima();
    escreve(QDateTime(hoje.addDays(-1), QTime(11, 0)));
    mensagens->verifyDone();
    ASSERT_EQ(itensCps2(hoje), 1);
    ASSERT_EQ(itensCps2(hoje.addDays(-1)), 1);
    EXPECT_EQ(s(valor("SELECT GRUPOSUS || '/' || CODIGOAMB || '/' || A_MEDICOS || '/' || VALOR FROM CPS2 WHERE CODIGOCPS2 = 1 "
                      "AND CAST(DATA AS DATE) = :P0", {hoje.addDays(-1)}).toString()),
              "03/01060029/1/0.00");

    // The first of today's evolutions goes: the second still holds the visit.
    apaga(primeira);
    EXPECT_EQ(itensCps2(hoje), 1);
    apaga(segunda);
    EXPECT_EQ(itensCps2(hoje), 0);
    EXPECT_EQ(itensCps2(hoje.addDays(-1)), 1);
    apaga(deOntem);
    EXPECT_EQ(itensCps2(hoje.addDays(-1)), 1);
    mensagens->verifyDone();
    // Another professional the same day has his own visit.
    loga(8);
    escreve();
    EXPECT_EQ(itensCps2(hoje), 1);
    EXPECT_EQ(valor("SELECT A_MEDICOS FROM CPS2 WHERE CODIGOCPS2 = 1 AND CAST(DATA AS DATE) = :P0", {hoje}).toInt(), 2);
    EXPECT_EQ(s(valor("SELECT ESPECIALIDADE FROM CPS2 WHERE CODIGOCPS2 = 1 AND CAST(DATA AS DATE) = :P0", {hoje}).toString()), "12");
    mensagens->verifyDone();
}

TEST_F(CobrancaVisita, SemParametroOuSemVinculoNadaECobradoEOUsuarioSabe)
{
    abre("TabEnfermagem", "TabEvolucaoEnf");
    escreve();
    EXPECT_EQ(itensCps2(hoje), 0);
    parametroConvenio("Codvisitaenf", "0301060029");
    loga(9);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Usuário sem vinculo profissional."));
    escreve();
    mensagens->verifyDone();
    EXPECT_EQ(itensCps2(hoje), 0);
    EXPECT_EQ(evolucoes(), 2);
}

TEST_F(CobrancaVisita, FalhaDaCobrancaDesfazAEvolucaoEDiz)
{
    parametroConvenio("Codvisitaenf", "0301060029");
    executa("CREATE EXCEPTION E_TESTE_CPS2 'conta fechada'");
    executa("CREATE TRIGGER CPS2_TESTE FOR CPS2 ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION E_TESTE_CPS2; END");
    abre("TabEnfermagem", "TabEvolucaoEnf");
    faz(&TCad_Enfermagem::ActIncluirExecute);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("evolucao"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Erro na Cobrança Consulta Enfermagem, codigo:0301060029"));
    faz(&TCad_Enfermagem::ActGravarExecute);
    mensagens->verifyDone();
    // Nothing stored, the entry still being written as typed.
    EXPECT_EQ(evolucoes(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VISITA_COBRADA").toInt(), 0);
    EXPECT_EQ(janela->Evolucao->state(), db::State::Insert);
    EXPECT_EQ(s(regra::tx(janela->Evolucao, "CONTEUDO")), "evolucao");
}

TEST_F(CobrancaVisita, VisitaHospitalarNaParteAbertaDaContaDeInternacao)
{
    parametroConvenio("VisitaHospitalar", "10101039");
    // The visit in the insurer's fee table (table 1, currency 5 at 0.50): 100 units, no film, no urgency.
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME, DHE) "
            "VALUES ('10101039', 1, 'H', 100, 0, 'S', 'VISITA HOSPITALAR', 'N')");
    executa("UPDATE CPS1 SET CODIGOPLA = 4 WHERE CODIGOCPS = 1");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (1, 'CLINICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, A_DATAFIM) VALUES (1, 1, 1, 10, :P0, '08:00', :P1)",
            {hoje.addDays(-2), hoje.addDays(-1)});
    abre("TabMedica", "TabSheet4");
    // The only part is closed: nothing, and the user is told.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("A visita de %1 não foi lançada: a conta de internação não tem parte aberta.")
                                                .arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
    escreve();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 0);
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA) VALUES (2, 1, 1, 10, :P0, '08:00')", {hoje.addDays(-1)});
    escreve();
    escreve();
    mensagens->verifyDone();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
    EXPECT_EQ(s(valor("SELECT CODIGOAMB || '/' || A_MEDICOS || '/' || TRATAMENTO FROM INTER3 WHERE CODIGOINT = 1").toString()), "10101039/1/1");
    // Priced as the part's other lines: (100 + 0) units x 0.50 = 50.00, in currency 5.
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM INTER3 WHERE CODIGOINT = 1").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(valor("SELECT A_QUANTIDADE FROM INTER3 WHERE CODIGOINT = 1").toDouble(), 100.0);
    EXPECT_EQ(valor("SELECT A_CODMOE FROM INTER3 WHERE CODIGOINT = 1").toInt(), 5);
    // The pricing wrote nothing of its own into the account.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1")).toInt(), 1);
    // Once the part is sent, deleting the evolutions leaves its line in the account.
    executa("UPDATE INTER2 SET A_ENVIO = CURRENT_DATE WHERE INTER2NO = 2");
    for (int i = 0; i < 3; ++i) {
        janela->Evolucao->first();
        mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        faz(&TCad_Enfermagem::ExcluirClick);
    }
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CODIGOCPS = 1").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
    executa("UPDATE INTER2 SET A_ENVIO = NULL WHERE INTER2NO = 2");
    // The duty physician's page charges nothing.
    abre("TabMedica", "TabSheet19");
    loga(8);
    escreve();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
}

// An evolution edited after its account part was closed keeps the visit
// the part holds: a closed part keeps its lines. Moved to a day no open part
// can take, the user is told, and the closed part's line still stays.
TEST_F(CobrancaVisita, AVisitaDaParteFechadaFicaQuandoAEvolucaoEEditada)
{
    parametroConvenio("VisitaHospitalar", "10101039");
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME, DHE) "
            "VALUES ('10101039', 1, 'H', 100, 0, 'S', 'VISITA HOSPITALAR', 'N')");
    executa("UPDATE CPS1 SET CODIGOPLA = 4 WHERE CODIGOCPS = 1");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (1, 'CLINICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA) VALUES (1, 1, 1, 10, :P0, '08:00')",
            {hoje.addDays(-2)});
    abre("TabMedica", "TabSheet4");
    escreve();
    const int evolucao = ultima();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
    const int linha = valor("SELECT INTER3NO FROM INTER3 WHERE CODIGOINT = 1").toInt();
    // The part closed (an end date, not sent): the evolution corrected.
    executa("UPDATE INTER2 SET A_DATAFIM = :P0 WHERE INTER2NO = 1", {hoje});
    edita(evolucao, QStringLiteral("evolucao corrigida"));
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE INTER3NO = :P0", {linha}).toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VISITA_EVOLUCAO WHERE EVOLUCAO = :P0", {evolucao}).toInt(), 1);
    // Moved to yesterday: no open part takes that day's visit; the user is
    // told, and today's line stays in the closed part.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("A visita de %1 não foi lançada: a conta de internação não tem parte aberta.")
                                                .arg(hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
    edita(evolucao, QStringLiteral("evolucao de ontem"), QDateTime(hoje.addDays(-1), QTime(10, 0)));
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE INTER3NO = :P0", {linha}).toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
}

// The visit is its author's: another professional allowed to change the
// evolution saves it, and the line stays the author's, under its key, with
// the price and quantity changed by hand. Saved again by the author, the same.
TEST_F(CobrancaVisita, AVisitaFicaDoAutorENaoEReescritaQuandoNadaMudou)
{
    parametroConvenio("Codvisitaenf", "0301060029");
    abre("TabEnfermagem", "TabEvolucaoEnf");
    escreve();
    const int evolucao = ultima();
    ASSERT_EQ(itensCps2(hoje), 1);
    const int linha = valor("SELECT INDICE FROM CPS2 WHERE CODIGOCPS2 = 1").toInt();
    executa("UPDATE CPS2 SET VALOR = 35, QUANTIDADE = 2 WHERE INDICE = :P0", {linha});
    edita(evolucao, QStringLiteral("revista pela autora"));
    mensagens->verifyDone();
    loga(8);
    janela->EvolucaoEletro = QStringLiteral("S");
    mensagens->allowAny();
    edita(evolucao, QStringLiteral("revista por outro profissional"));
    EXPECT_EQ(s(valor("SELECT CONTEUDO FROM EVOLUCAOENF WHERE EVOLUCAO = :P0", {evolucao}).toString()), "revista por outro profissional");
    EXPECT_EQ(itensCps2(hoje), 1);
    EXPECT_EQ(s(valor("SELECT INDICE || '/' || A_MEDICOS || '/' || VALOR || '/' || QUANTIDADE FROM CPS2 WHERE CODIGOCPS2 = 1").toString()),
              s(QStringLiteral("%1/1/35.00/2").arg(linha)));
    EXPECT_EQ(valor("SELECT PROFISSIONAL FROM VISITA_COBRADA").toInt(), 1);
}

TEST_F(CobrancaVisita, ConsultaDoMedicoNaContaDoAtendimentoComOPrecoDaConta)
{
    parametroConvenio("ConsultaMedico", "0010101012");
    // The physician's consultation in the insurer's fee table: 40 units at 0.50.
    executa("INSERT INTO SERVICOS (A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME, DHE) "
            "VALUES ('10101012', '00', 1, 'H', 40, 0, 'S', 'CONSULTA EM CONSULTORIO', 'N')");
    abre("TabMedica", "TabSheet4");
    escreve();
    escreve();
    mensagens->verifyDone();
    ASSERT_EQ(itensCps2(hoje), 1);
    // A consultation code takes the insurer's consultation price: CONSULTA (80) for an outpatient
    // attendance (kind 1) only, CONSULTA1 (100) for every other kind, 7 included; no plan, no
    // urgency (kind 2 only), no access route (100%): 100 x 1 x 1 = 100.00.
    EXPECT_EQ(s(valor("SELECT CODIGOAMB || '/' || A_MEDICOS || '/' || VALOR FROM CPS2 WHERE CODIGOCPS2 = 1").toString()),
              "10101012/1/100.00");
    // Only the line of the visit is in the account, committed with the evolution.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1")).toInt(), 1);
}

TEST_F(CobrancaVisita, DuasEstacoesNaoCobramDuasVezes)
{
    parametroConvenio("Codvisitaenf", "0301060029");
    const QDateTime agora = QDateTime(hoje, QTime(9, 0));
    const auto evolucao = [&](int chave) {
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, USER1) VALUES (:P0, 1, '1', :P1, 7)", {chave, agora});
    };
    evolucao(501);
    evolucao(502);
    db::Database outra;
    ligaOutraEstacao(outra);
    db::Transaction t1(SGBD()->Fatura), t2(&outra);
    t1.start();
    t2.start();
    visita::AtualizaVisitas(SGBD()->Fatura, &t1, 501, true, 1);
    // The second station meets the claim still pending: refused, not doubled.
    EXPECT_THROW(visita::AtualizaVisitas(&outra, &t2, 502, true, 1), db::Error);
    t2.rollback();
    t1.commit();
    t2.start();
    const visita::Resultado r = visita::AtualizaVisitas(&outra, &t2, 502, true, 1);
    t2.commit();
    EXPECT_EQ(r.lancados, 0);
    EXPECT_EQ(itensCps2(hoje), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VISITA_EVOLUCAO").toInt(), 2);
}

}  // namespace
