// The public-system procedure of several professionals: competence and code
// checks, the professionals a slot accepts and one account line per
// professional with his degree of participation.
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>

#include "data/DadosConta.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "sus/InsProcedimentoSUS.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Procedure 03.01.01.007-2 of the insurer's fee table 1, an inactive one and
// one whose activity is not set; professional 1 with a health card number,
// professional 5 without.
class InsProcedimentoSUS : public AtendimentoFixture {
protected:
    // The rows go in before the attendance is opened. Attendance 1 is the one whose CPS2 lines the
    // tests read back.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, TABELA, A_NOME, ATIVO, CH) VALUES ('03', '01010072', 1, 'CONSULTA SUS', 'S', 10)");
        executa("INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, TABELA, A_NOME, ATIVO) VALUES ('03', '01010080', 1, 'INATIVO', 'N')");
        // A null ATIVO is a separate case from 'N': the code check refuses 'N' but accepts null,
        // and still loads the name.
        executa("INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, TABELA, A_NOME, ATIVO) VALUES ('03', '01010099', 1, 'SEM SITUACAO', NULL)");
        // An UPDATE, so professional 1 must already exist; with no matching row the statement
        // would change nothing and raise no error.
        executa("UPDATE MEDICOS SET SUS = '898001160660761', A_CPF = '11144477735', CNES = '2077485' WHERE A_MEDICOS = 1");
        // SUS stays null here. ATIVO is 'S', so a refusal of 905 cannot be put down to an inactive
        // professional.
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (905, 'SEM CARTAO', 'S')");
        abreAtendimento(1);
    }
};

}  // namespace

TEST_F(InsProcedimentoSUS, CompetenceAndCodeAreChecked)
{
    TInsProcedimentoSUS d;
    // A null mensagem marks an accepted competence. Each refused value breaks one half only and
    // sits just past its limit: months 00 and 13, years 2011 and 2051.
    const struct {
        const char* competencia;
        const char* mensagem;
    } casos[] = {{"13/2026", "Permitido para o mês apenas de 01 até 12"}, {"00/2026", "Permitido para o mês apenas de 01 até 12"},
                 {"12/2051", "Permitido para o ano de 2012 até 2050"},   {"01/2011", "Permitido para o ano de 2012 até 2050"},
                 {"03/2026", nullptr}};
    for (const auto& c : casos) {
        // A new script for each case, so a message expected by one case cannot be satisfied by
        // another.
        ScriptedMessages msgs;
        if (c.mensagem) msgs.expect(ui::MsgKind::Information, QString::fromUtf8(c.mensagem));
        d.w_Competencia->setText(QString::fromLatin1(c.competencia));
        EXPECT_EQ(d.w_CompetenciaExit(), c.mensagem == nullptr) << c.competencia;
    }

    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Procedimento Inativo/Inexistente."));
    d.w_Codigo->setText(QStringLiteral("0301010080"));
    EXPECT_FALSE(d.w_CodigoExit());
    // The warning must have been used up by now, since the next code has to pass without one.
    msgs.verifyDone();
    d.w_Codigo->setText(QStringLiteral("0301010099"));
    EXPECT_TRUE(d.w_CodigoExit());
    EXPECT_EQ(s(d.nomeProcedimento()), "SEM SITUACAO");
}

// Surgeon and anaesthetist, no assistants: two lines of the same code,
// quantity and competence, degrees 1 and 6; the entries are cleared.
TEST_F(InsProcedimentoSUS, OneLinePerProfessionalWithHisDegree)
{
    ScriptedMessages msgs;
    // Whatever is asked gets Yes, so the test does not depend on the exact dialogs; the transcript
    // is printed if the line check fails.
    msgs.allowAny(ui::Answer::Yes);
    TInsProcedimentoSUS d;
    d.w_Competencia->setText(QStringLiteral("03/2026"));
    d.w_Quantidade->setText(QStringLiteral("2"));
    d.w_Codigo->setText(QStringLiteral("0301010072"));
    ASSERT_TRUE(d.w_CodigoExit());
    EXPECT_EQ(s(d.nomeProcedimento()), "CONSULTA SUS");

    // Without a health card number a professional takes no slot.
    d.escolheProfissional(TInsProcedimentoSUS::Auxiliar1, 905);
    // 0 stands for an empty slot, so the refusal must leave neither a key nor a name behind.
    EXPECT_EQ(d.profissional(TInsProcedimentoSUS::Auxiliar1), 0);
    EXPECT_TRUE(d.campos(TInsProcedimentoSUS::Auxiliar1).nome->text().isEmpty());
    // The same professional may hold two slots; the two lines then differ only in
    // GRAUPARTICIPACAO.
    d.escolheProfissional(TInsProcedimentoSUS::Cirurgiao, 1);
    d.escolheProfissional(TInsProcedimentoSUS::Anestesista, 1);
    EXPECT_EQ(s(d.campos(TInsProcedimentoSUS::Cirurgiao).cpf->text()), "11144477735");
    EXPECT_EQ(s(d.campos(TInsProcedimentoSUS::Cirurgiao).cnes->text()), "2077485");
    EXPECT_EQ(s(d.campos(TInsProcedimentoSUS::Cirurgiao).documento->text()), "2077485");

    d.ConfirmarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The inner ORDER BY INDICE puts the surgeon's line before the anaesthetist's in the list.
    // Competence 03/2026 is stored without its slash, as 032026.
    EXPECT_EQ(valorGravado("SELECT LIST(GRUPOSUS || CODIGOAMB || '/' || GRUPOSUS1 || CODIGOAMB1 || '/' || QUANTIDADE || '/' || AIH_APRES "
                           "|| '/' || A_MEDICOS || '/' || GRAUPARTICIPACAO, ' ') FROM (SELECT * FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("0301010072/0301010072/2/032026/1/1 0301010072/0301010072/2/032026/1/6"))
        << s(msgs.transcript());
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    EXPECT_EQ(d.profissional(TInsProcedimentoSUS::Cirurgiao), 0);
    // Dots and hyphens are stripped first, so a cleared field that still shows its separators
    // counts as empty.
    EXPECT_TRUE(d.w_Codigo->text().remove(QLatin1Char('.')).remove(QLatin1Char('-')).trimmed().isEmpty());
    EXPECT_EQ(s(d.w_Quantidade->text()), "1");

    // No professional: nothing is added.
    d.ConfirmarClick();
    // The first confirmation emptied the slots, so the second finds nobody and the count stays at
    // the earlier two.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 2);
}
