#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtWidgets/QPlainTextEdit>
#include <memory>

#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "physician_record/Cad_Fisioterar.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class FisioterapiaTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("1");
    }
    void TearDown() override
    {
        janela.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    void cria() { janela = std::make_unique<TCad_Fisioterar>(); }
    int numero() const { return janela->Fisioterapia->fieldByName(QStringLiteral("NUMERO"))->asInteger(); }
    std::unique_ptr<TCad_Fisioterar> janela;
};

}  // namespace

// Reports 5, 6 and 9: moves go to the nearest number either way, and stop
// with a message at the ends.
TEST_F(FisioterapiaTest, ReportsAreMovedThroughByNumber)
{
    for (int n : {5, 6, 9})
        executa("INSERT INTO FISIOTERAPIA (NUMERO, CODIGOCPS, MOTOR) VALUES (:P0, 1, 'S')", {n});
    executa("SET GENERATOR GEN_FISIOTERAPIA TO 9");
    ScriptedMessages msgs;
    cria();
    EXPECT_EQ(numero(), 9);
    janela->RegistroAnterior();
    EXPECT_EQ(numero(), 6);
    janela->RegistroAnterior();
    EXPECT_EQ(numero(), 5);
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Primeiro Registro"));
    janela->RegistroAnterior();
    EXPECT_EQ(numero(), 5);
    janela->ProximoRegistro();
    EXPECT_EQ(numero(), 6);
    janela->ProximoRegistro();
    EXPECT_EQ(numero(), 9);
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Ultimo Registro"));
    janela->ProximoRegistro();
    EXPECT_EQ(numero(), 9);
    janela->PrimeiroRegistro();
    EXPECT_EQ(numero(), 5);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    janela->IrPara(7);
    EXPECT_EQ(numero(), 9);
    janela->IrPara(6);
    EXPECT_EQ(numero(), 6);
    msgs.verifyDone();
}

// The last report is the highest number stored, whatever the generator's
// current value names: here 6 (a number drawn by a station before rows
// came in under their own numbers), while 9 is the newest.
TEST_F(FisioterapiaTest, TheLastReportIsTheHighestNumberStored)
{
    for (int n : {5, 6, 9})
        executa("INSERT INTO FISIOTERAPIA (NUMERO, CODIGOCPS, MOTOR) VALUES (:P0, 1, 'S')", {n});
    executa("SET GENERATOR GEN_FISIOTERAPIA TO 6");
    cria();
    EXPECT_EQ(numero(), 9);
    janela->PrimeiroRegistro();
    janela->UltimoRegistro();
    EXPECT_EQ(numero(), 9);
}

// A new report: the attendance from the lookup with its patient's name, the
// texts and flags typed, stored under the server's number and shown again.
TEST_F(FisioterapiaTest, ANewReportIsStoredAndShown)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (990001, 'MARIA FISIO')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, A_DATAFAT) VALUES (990001, 990001, '2026-03-01')");
    ScriptedMessages msgs;
    cria();
    janela->IncluirClick();
    EXPECT_EQ(janela->Fisioterapia->state(), db::State::Insert);
    EXPECT_EQ(numero(), 1);
    janela->escolheAtendimento = [] { return 990001.0; };
    janela->BuscaProntuario();
    EXPECT_EQ(s(janela->NomePaciente()), "MARIA FISIO");
    janela->Fisioterapia->fieldByName(QStringLiteral("DIAGNOSTICO"))->setValue(QStringLiteral("PNEUMONIA"));
    janela->Fisioterapia->fieldByName(QStringLiteral("RESPIRATORIA"))->setValue(QStringLiteral("S"));
    janela->GravarClick();
    EXPECT_EQ(janela->Fisioterapia->state(), db::State::Browse);
    const int gravado = numero();
    EXPECT_GT(gravado, 0);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DIAGNOSTICO FROM FISIOTERAPIA WHERE NUMERO = %1").arg(gravado)).toString()),
              "PNEUMONIA");
    EXPECT_EQ(s(janela->Fisioterapia->fieldByName(QStringLiteral("RESPIRATORIA"))->asString()), "S");

    // Cancel answered No goes on editing; Yes drops the change.
    // The memo is read-only while browsing; typed while editing, it changes the report.
    auto* memo = janela->findChild<QPlainTextEdit*>(QStringLiteral("w_Diagnostico"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(s(memo->toPlainText()), "PNEUMONIA");
    EXPECT_TRUE(memo->isReadOnly());
    janela->AlterarClick();
    EXPECT_FALSE(memo->isReadOnly());
    memo->setPlainText(QStringLiteral("OUTRO"));
    EXPECT_EQ(s(janela->Fisioterapia->fieldByName(QStringLiteral("DIAGNOSTICO"))->asString()), "OUTRO");
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::No);
    janela->CancelarClick();
    EXPECT_EQ(janela->Fisioterapia->state(), db::State::Edit);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    janela->CancelarClick();
    EXPECT_EQ(s(janela->Fisioterapia->fieldByName(QStringLiteral("DIAGNOSTICO"))->asString()), "PNEUMONIA");
    msgs.verifyDone();
}

// The day's physiotherapy requests: through the tab every attendance in a
// bed, through the calendar the ones not yet discharged, and by ward.
TEST_F(FisioterapiaTest, RequestsOfADayByWard)
{
    const QDate dia(2026, 3, 10);
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, A_DATAFAT) VALUES (770001, 1, '2026-03-01')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, A_DATAFAT, DATASAIDA) VALUES (770002, 1, '2026-03-01', '2026-03-09')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, A_DATAFAT) VALUES (770003, 1, '2026-03-01')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT) VALUES (7701, 10, 'L-7701', 'S', 770001)");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT) VALUES (7702, 10, 'L-7702', 'S', 770002)");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT) VALUES (7703, 20, 'L-7703', 'S', 770003)");
    const struct {
        int prescricao, cps;
        const char* quando;
        const char* tipo;
        const char* suspenso;
    } itens[] = {{880001, 770001, "2026-03-10 08:00", "MOTORA", "N"},
                 {880002, 770002, "2026-03-10 09:00", "RESPIRATORIA", "N"},
                 {880003, 770003, "2026-03-10 10:00", "MOTORA", "S"},
                 {880004, 770001, "2026-03-12 08:00", "OUTRO DIA", "N"}};
    for (const auto& i : itens) {
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA) VALUES (:P0, :P1, :P2)",
                {i.prescricao, i.cps, QDateTime::fromString(QString::fromLatin1(i.quando), QStringLiteral("yyyy-MM-dd hh:mm"))});
        executa("INSERT INTO NOTAMED6 (PRESCRICAO, FISIOTERAPIA, INTERVALO, SUSPENSO) VALUES (:P0, :P1, '8/8H', :P2)",
                {i.prescricao, QString::fromLatin1(i.tipo), QString::fromLatin1(i.suspenso)});
    }
    cria();
    janela->SolicitacoesDoDia(dia);
    EXPECT_EQ(janela->TotalSolicitacoes(), 2);   // the discharged attendance is left out
    janela->AbreSolicitacoes();
    EXPECT_EQ(janela->Prescricao->recordCount(), 3);   // the tab keeps it
    janela->SolicitacoesDaAla(20);
    ASSERT_EQ(janela->Prescricao->recordCount(), 1);
    EXPECT_EQ(s(janela->Prescricao->fieldByName(QStringLiteral("SUSPENSO"))->asString()), "S");
    janela->SolicitacoesTodas();
    EXPECT_EQ(janela->Prescricao->recordCount(), 2);
    EXPECT_EQ(janela->TotalSolicitacoes(), 2);

    // A title click turns the direction the list had (ascending at first):
    // by bed name descending, then ascending.
    janela->AbreListas();
    janela->OrdenaPacientes(QStringLiteral("LEITO"));
    const auto leitos = [this] {
        QStringList r;
        for (janela->LeitoPac->first(); !janela->LeitoPac->eof(); janela->LeitoPac->next()) {
            const QString l = janela->LeitoPac->fieldByName(QStringLiteral("LEITO"))->asString().trimmed();
            if (l.startsWith(QLatin1String("L-77"))) r << l;
        }
        return r.join(QLatin1Char(' '));
    };
    EXPECT_EQ(s(leitos()), "L-7703 L-7702 L-7701");
    janela->OrdenaPacientes(QStringLiteral("LEITO"));
    EXPECT_EQ(s(leitos()), "L-7701 L-7702 L-7703");
}
