// The nutrition prescription of the inpatient record: the estimated height,
// body-mass index and target weight in metres and kilograms, the
// prescription filed under the evolution chosen, one per evolution, and the
// copy of the evolution before it landing on the chosen one.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <cmath>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/PaginaNutricao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

TEST(RegrasNutricao, AlturaEstimadaPelaAlturaDoJoelho)
{
    const struct {
        const char* sexo;
        int idade;
        double kh;
        std::optional<double> altura;
    } casos[] = {
        {"F", 70, 50, 84.88 - 16.8 + 91.5},   // 159.58
        {"M", 40, 50, 109.2 + 51.875},        // 161.075
        {"F", 40, 50, 91.5 + 72.803},         // 164.303
        {"M", 70, 50, 64.19 - 2.8 + 104.0},   // 165.39
        {"F", 65, 50, 84.88 - 15.6 + 91.5},   // 65 takes the elderly line
        {"F", 0, 50, std::nullopt},           // no birth date
        {"", 40, 50, std::nullopt},           // no sex
    };
    for (const auto& c : casos) {
        const std::optional<double> a = nutricao::AlturaEstimada(QLatin1String(c.sexo), c.idade, c.kh);
        ASSERT_EQ(a.has_value(), c.altura.has_value()) << c.sexo << c.idade;
        if (a) {
            EXPECT_NEAR(*a, *c.altura, 1e-9) << c.sexo << c.idade;
        }
    }
}

TEST(RegrasNutricao, FatoresImcEPesoEmMetrosEQuilos)
{
    const struct {
        const char* estado;
        int idade;
        std::optional<double> fator;
    } fatores[] = {{"E", 65, 22}, {"E", 66, 24}, {"D", 40, 18.5}, {"D", 70, 22}, {"O", 30, 25}, {"O", 80, 27}, {"X", 40, std::nullopt}};
    for (const auto& f : fatores) EXPECT_EQ(nutricao::FatorPeso(QLatin1String(f.estado), f.idade), f.fator) << f.estado << f.idade;
    // 70 kg at 175 cm: 70 / 1.75² = 22.857; 80 kg at 160 cm: 80 / 2.56 = 31.25.
    EXPECT_NEAR(nutricao::Imc(70, 175), 22.857142857, 1e-6);
    EXPECT_DOUBLE_EQ(nutricao::Imc(80, 160), 31.25);
    EXPECT_DOUBLE_EQ(nutricao::Imc(80, 0), 0);
    // Factor 22 at 150 cm: 22 × 2.25 = 49.5 kg (not 22 × 22500).
    EXPECT_DOUBLE_EQ(nutricao::PesoAlvo(22, 150), 49.5);
    EXPECT_NEAR(nutricao::PesoAlvo(24, 159.58), 24 * 1.5958 * 1.5958, 1e-9);
}

namespace {

class PaginaNutricao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        mensagens = std::make_unique<ScriptedMessages>();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES "
                "(9001, 7, 'Evolucao de Nutricao', 'S', 'S', 'S', 'S')");
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P0 WHERE CODIGOCPS = 1", {QDateTime(QDate(2026, 3, 9), QTime(10, 0))});
        // A woman of 70.
        executa("UPDATE PACIENTE SET SEXO = 'F', NASC = :P0 WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)",
                {QDateTime(QDate::currentDate().addYears(-70).addDays(-10), QTime(0, 0))});
        antiga = evolucao(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        nova = evolucao(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
        Sessao().UsuarioEmUso = QStringLiteral("7");
        CarregaAcessos(7);
        janela = std::make_unique<TCad_Enfermagem>();
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        {
            const QSignalBlocker b(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabNutricao"));
        }
        janela->PageControl1Change();
        n = janela->Nutricao;
        n->PageControl3->setCurrentWidget(n->TabSheet11);
    }
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    int evolucao(const QDateTime& quando)
    {
        const int chave = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1, IMPRESSO) VALUES (:P0, 1, '3', :P1, 'dieta', 7, 'N')",
                {chave, quando});
        return chave;
    }
    void escolhe(int chave) { ASSERT_TRUE(janela->Evolucao->locate(QStringLiteral("EVOLUCAO"), {chave})); }
    template <class F>
    void faz(F acao) { ui::runGuarded(acao); }
    int prescricoes(int evolucao) { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM NUTRICAO WHERE EVOLUCAO = %1").arg(evolucao)).toInt(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    TNutricaoProntuario* n = nullptr;
    int antiga = 0, nova = 0;
};

}  // namespace

TEST_F(PaginaNutricao, IncluidaNaEvolucaoEscolhidaComFormulaEUmaPorEvolucao)
{
    // The older evolution is chosen: the prescription is filed under it, not under the newest.
    escolhe(antiga);
    faz([&] { n->incluir3Click(); });
    ASSERT_EQ(n->Pnutricao->state(), db::State::Insert) << s(mensagens->transcript());
    EXPECT_EQ(regra::inteiro(n->Pnutricao, "Idade"), 70);
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "Sexo")), "F");
    // Without a nutritional state the formula refuses.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Favor informar o Estado Nutricional do Paciente."));
    faz([&] { n->spCalcFormulaPacienteClick(); });
    mensagens->verifyDone();
    regra::poe(n->Pnutricao, "ESTADO_NUTRICIONAL", QStringLiteral("E"));
    regra::poe(n->Pnutricao, "KH", 50);
    regra::poe(n->Pnutricao, "PESO", 60);
    faz([&] { n->spCalcFormulaPacienteClick(); });
    // 84.88 - 0.24 × 70 + 1.83 × 50 = 159.58 cm; 60 kg / 1.5958² = 23.56; target 24 × 1.5958² = 61.118 kg.
    EXPECT_NEAR(regra::num(n->Pnutricao, "ALTURA_EST"), 159.58, 1e-9);
    EXPECT_NEAR(regra::num(n->Pnutricao, "IMC"), 23.56, 1e-9);
    EXPECT_NEAR(regra::num(n->Pnutricao, "PESO"), 61.118, 1e-9);
    faz([&] { n->Gravar3Click(); });
    ASSERT_EQ(n->Pnutricao->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(prescricoes(antiga), 1);
    EXPECT_EQ(prescricoes(nova), 0);
    // A second one on the same evolution is refused.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Já existe prescrição para esta evolução"));
    faz([&] { n->incluir3Click(); });
    mensagens->verifyDone();
    EXPECT_EQ(prescricoes(antiga), 1);
}

TEST_F(PaginaNutricao, CopiaDaEvolucaoAnteriorCaiNaEscolhida)
{
    executa("INSERT INTO NUTRICAO (SEQUENCIA, CODIGOCPS, DATA, EVOLUCAO, ESTADO_NUTRICIONAL, KH, ALTURA_EST, PESO, VIA, VET, OBS) "
            "VALUES (GEN_ID(GEN_NUTRICAO, 1), 1, CURRENT_TIMESTAMP, :P0, 'D', 50, 159.58, 47.1, 'SNE', '1800', 'só da anterior')",
            {antiga});
    escolhe(nova);
    faz([&] { n->CopiarPrescNutriClick(); });
    ASSERT_EQ(n->Pnutricao->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(prescricoes(nova), 1);
    EXPECT_EQ(prescricoes(antiga), 1);
    EXPECT_EQ(regra::inteiro(n->Pnutricao, "EVOLUCAO"), nova);
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "ESTADO_NUTRICIONAL")), "D");
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "VIA")), "SNE");
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "VET")), "1800");
    EXPECT_DOUBLE_EQ(regra::num(n->Pnutricao, "PESO"), 47.1);
    // The notes are not carried.
    EXPECT_TRUE(regra::tx(n->Pnutricao, "OBS").isEmpty());
    // The oldest evolution has none before it: nothing is copied anywhere.
    escolhe(antiga);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não há evolução anterior para copiar."));
    faz([&] { n->CopiarPrescNutriClick(); });
    mensagens->verifyDone();
    EXPECT_EQ(prescricoes(antiga), 1);
    EXPECT_EQ(prescricoes(nova), 1);
}
