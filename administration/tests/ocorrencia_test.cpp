// The shift occurrence report: the report found again by its own key, the
// team and occurrences under it, the professional checks, rights, delete
// without orphans and the print.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

#include "administration/Cad_Ocorrencia.h"
#include "administration/RelatorioOcorrencia.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Texts come out in page and element order, so a position in the list stands for the place in
// print, which the print test relies on. They are trimmed and blanks are dropped, so a whole text
// can be matched exactly.
QStringList textosDoRelatorio(const report::Document& doc)
{
    QStringList t;
    for (const auto& p : doc.pages)
        for (const auto& e : p.elements)
            if (!e.text.trimmed().isEmpty()) t << e.text.trimmed();
    return t;
}

// Every test starts with five users in two departments and user 905 logged in with all three
// rights. The window is not opened in SetUp: a test stores its reports first and then calls abre.
class OcorrenciaJanela : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (71, 'UTI ADULTO')");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (72, 'CENTRO CIRURGICO')");
        // 908 is the inactive user the professional checks refuse, and 909 is the one whose rights
        // are all 'N'. 906 sits in another department than 905 and 907, so the print has two
        // groups to order.
        const struct {
            int codigo;
            const char* nome;
            const char* ativo;
            int depto;
        } usuarios[] = {{905, "ANA ENFERMEIRA", "S", 71}, {906, "BRUNO TECNICO", "S", 72}, {907, "CARLA TECNICA", "S", 71},
                        {908, "DIEGO INATIVO", "N", 71}, {909, "EVA SO VE", "S", 72}};
        // :P1 stands twice in the statement, so four values fill five columns and NOME and A_NOME
        // hold the same text.
        for (const auto& u : usuarios)
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, DEPTO) VALUES (:P0, :P1, :P1, :P2, :P3)",
                    {u.codigo, QString::fromLatin1(u.nome), QString::fromLatin1(u.ativo), u.depto});
        const QString programa = QStringLiteral("Relatório de Ocorrência");
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (905, :P0, 'S', 'S', 'S')", {programa});
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (909, :P0, 'N', 'N', 'N')", {programa});
        // The login comes after the right rows are stored, because CarregaAcessos is what brings
        // them into use for the session.
        loga(905);
    }
    void TearDown() override
    {
        // The window is destroyed while the session and the base fixture still exist. The session
        // is global, so it is reset to keep this user from carrying over into the next test.
        janela.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Sets the session's user and loads that user's rights, two steps that must go together. Tests
    // that change user open a window afterwards, so that it is built under the new rights.
    void loga(int codigo)
    {
        Sessao().UsuarioEmUso = QString::number(codigo);
        CarregaAcessos(codigo);
    }
    // A second call builds the new window and then destroys the old one, so a reference returned
    // earlier must not be used again.
    TCad_Ocorrencia& abre()
    {
        janela = std::make_unique<TCad_Ocorrencia>();
        janela->resize(1200, 700);
        return *janela;
    }
    // A report stored as another workstation would, with its team and occurrences.
    void relatorioPronto(int id, int profissional)
    {
        // Row keys derive from the report's: report 7 gets team rows 71, 72 and 73, report 8 gets
        // 81, 82 and 83, so several reports can be stored side by side. The team goes in as 906,
        // 907, 905, which is not name order.
        executa("INSERT INTO OCORRENCIA (ID, DATA, PROFISSIONAL, OBSERVACAO) VALUES (:P0, '2026-12-10', :P1, 'PLANTAO TRANQUILO')",
                {id, profissional});
        executa("INSERT INTO OCORRENCIA2 (ID, OCORRENCIA, PROFISSIONAL, TURNO) VALUES (:P0, :P1, 906, 'M')", {id * 10 + 1, id});
        executa("INSERT INTO OCORRENCIA2 (ID, OCORRENCIA, PROFISSIONAL, TURNO) VALUES (:P0, :P1, 907, 'SN')", {id * 10 + 2, id});
        executa("INSERT INTO OCORRENCIA2 (ID, OCORRENCIA, PROFISSIONAL, TURNO) VALUES (:P0, :P1, 905, 'T')", {id * 10 + 3, id});
        // The 14:20 occurrence is stored before the 08:05 one, so a print in insertion or key
        // order would fail the order check.
        executa("INSERT INTO OCORRENCIA3 (ID, OCORRENCIA, DATA, HORA, DESCRICAO, USER1, DATAUSER1) "
                "VALUES (:P0, :P1, '2026-12-10', '14:20:00', 'QUEDA DO LEITO 12', 905, CURRENT_TIMESTAMP)",
                {id * 10 + 1, id});
        executa("INSERT INTO OCORRENCIA3 (ID, OCORRENCIA, DATA, HORA, DESCRICAO, USER1, DATAUSER1) "
                "VALUES (:P0, :P1, '2026-12-10', '08:05:00', 'CARRO CONFERIDO', 905, CURRENT_TIMESTAMP)",
                {id * 10 + 2, id});
    }
    // abre never shows the window, so real focus cannot be relied on. The event is sent straight
    // to the grid; sendEvent delivers it before returning and does not take ownership, which is
    // why it can live on the stack.
    void focaGrade(QWidget* grade)
    {
        QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(grade, &foco);
    }
    std::unique_ptr<TCad_Ocorrencia> janela;
};

TEST_F(OcorrenciaJanela, ANewReportIsShownByItsOwnNumberAndItsGridsTakeThatNumber)
{
    ScriptedMessages msgs;
    // Another workstation's report under a number above the generator's.
    relatorioPronto(500, 906);
    // The next generated number is 41, below the stored 500. Going to the highest number after
    // saving would therefore show the wrong report.
    executa("SET GENERATOR GEN_OCORRENCIA TO 40");
    TCad_Ocorrencia& j = abre();
    j.BotaoIncluir->click();
    EXPECT_EQ(s(j.LabelEstado->text()), "Incluindo...");
    EXPECT_EQ(j.Relatorio->fieldByName("DATA")->asDate(), QDate::currentDate());
    EXPECT_EQ(j.Relatorio->fieldByName("PROFISSIONAL")->asInteger(), 905);
    EXPECT_EQ(s(j.ComboProfissional->currentText()), "ANA ENFERMEIRA");
    j.Relatorio->fieldByName("OBSERVACAO")->setValue(QStringLiteral("SEM INTERCORRENCIAS"));
    // Entering the team grid saves the report first.
    focaGrade(j.GradeEquipe);
    msgs.verifyDone();
    EXPECT_EQ(s(j.LabelEstado->text()), "Navegando...");
    EXPECT_EQ(j.Relatorio->fieldByName("ID")->asInteger(), 41);
    EXPECT_EQ(valorGravado("SELECT USER1 FROM OCORRENCIA WHERE ID = 41").toInt(), 905);

    j.Equipe->append();
    // The name is expected as soon as the code is set, before the row is posted.
    j.Equipe->fieldByName("PROFISSIONAL")->setValue(907);
    EXPECT_EQ(s(j.Equipe->fieldByName("NOMEPROFISSIONAL")->asString()), "CARLA TECNICA");
    // Typed in lower case on purpose: the query below expects it stored as SN.
    j.Equipe->fieldByName("TURNO")->setValue(QStringLiteral("sn"));
    j.Equipe->post();
    j.Ocorrencias->append();
    EXPECT_EQ(j.Ocorrencias->fieldByName("DATA")->asDate(), QDate::currentDate());
    j.Ocorrencias->fieldByName("DESCRICAO")->setValue(QStringLiteral("FEBRE NO LEITO 3"));
    j.Ocorrencias->post();
    msgs.verifyDone();
    // The test never sets OCORRENCIA or USER1 on the team row, so 41 and 905 must have been filled
    // in from the current report and the session.
    EXPECT_EQ(valorGravado("SELECT OCORRENCIA || ':' || TURNO || ':' || USER1 FROM OCORRENCIA2 WHERE PROFISSIONAL = 907 AND OCORRENCIA = 41")
                  .toString(),
              QStringLiteral("41:SN:905"));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OCORRENCIA3 WHERE OCORRENCIA = 41").toInt(), 1);
    EXPECT_EQ(j.Relatorio->fieldByName("ID")->asInteger(), 41);
    // Report 500 has three team rows, so a count of 1 also shows that the grid is still limited to
    // report 41.
    EXPECT_EQ(j.Equipe->recordCount(), 1);
}

// Code 4040 has no row in USUARIOS and 908 has ATIVO 'N'. Each is tried on the team row and on the
// report itself; both must show the message, throw and leave the field as it was.
TEST_F(OcorrenciaJanela, AProfessionalWithoutAUserRowOrInactiveIsRefusedAndTheValueKept)
{
    relatorioPronto(7, 905);
    TCad_Ocorrencia& j = abre();
    ASSERT_EQ(j.Equipe->recordCount(), 3);
    const struct {
        int codigo;
        const char* mensagem;
    } casos[] = {{4040, "Profissional não Cadastrado"}, {908, "Usuário encontra-se Inativo"}};
    for (const auto& c : casos) {
        ScriptedMessages msgs;
        j.Equipe->first();
        // Read rather than assumed, so the test does not depend on which member the grid lists
        // first.
        const int antes = j.Equipe->fieldByName("PROFISSIONAL")->asInteger();
        j.Equipe->edit();
        msgs.expect(MsgKind::Error, QString::fromUtf8(c.mensagem));
        EXPECT_ANY_THROW(j.Equipe->fieldByName("PROFISSIONAL")->setValue(c.codigo));
        msgs.verifyDone();
        EXPECT_EQ(j.Equipe->fieldByName("PROFISSIONAL")->asInteger(), antes);
        j.Equipe->cancel();

        j.Alterar();
        msgs.expect(MsgKind::Error, QString::fromUtf8(c.mensagem));
        EXPECT_ANY_THROW(j.Relatorio->fieldByName("PROFISSIONAL")->setValue(c.codigo));
        msgs.verifyDone();
        EXPECT_EQ(j.Relatorio->fieldByName("PROFISSIONAL")->asInteger(), 905);
        // Leaves edit mode so that the next case starts again from a report being browsed.
        j.Cancelar();
    }
}

TEST_F(OcorrenciaJanela, DeletingAReportTakesItsTeamAndOccurrencesAndNoKeepsAll)
{
    relatorioPronto(7, 905);
    relatorioPronto(8, 906);
    TCad_Ocorrencia& j = abre();
    // The delete acts on the current report, so 7 must be current before the button is clicked.
    ASSERT_TRUE(j.Relatorio->locate("ID", {7}));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
        j.BotaoExcluir->click();
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OCORRENCIA2 WHERE OCORRENCIA = 7").toInt(), 3);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        j.BotaoExcluir->click();
    }
    // qstrcmp gives 0 for equal texts, so the OCORRENCIA table is searched by ID and the two
    // detail tables by their OCORRENCIA column.
    for (const char* tabela : {"OCORRENCIA", "OCORRENCIA2", "OCORRENCIA3"})
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 7")
                                   .arg(QLatin1String(tabela), QLatin1String(qstrcmp(tabela, "OCORRENCIA") ? "OCORRENCIA" : "ID")))
                      .toInt(),
                  0)
            << tabela;
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OCORRENCIA3 WHERE OCORRENCIA = 8").toInt(), 2);
    EXPECT_EQ(j.Relatorio->fieldByName("ID")->asInteger(), 8);
    // The team and occurrences shown are the report now current.
    EXPECT_EQ(j.Equipe->recordCount(), 3);
    EXPECT_EQ(j.Ocorrencias->recordCount(), 2);
    // Reports 7 and 8 have the same number of team and occurrence rows, so the counts alone could
    // not reveal grids still showing 7. The key can.
    EXPECT_EQ(j.Equipe->fieldByName("OCORRENCIA")->asInteger(), 8);
}

TEST_F(OcorrenciaJanela, AUserWithoutTheRightsGetsNoButtonsAndTheActionsRefuse)
{
    relatorioPronto(7, 905);
    loga(909);
    TCad_Ocorrencia& j = abre();
    for (QPushButton* b : {j.BotaoIncluir, j.BotaoAlterar, j.BotaoExcluir}) EXPECT_FALSE(b->isEnabled()) << s(b->text());
    EXPECT_TRUE(j.BotaoImprimir->isEnabled());
    ScriptedMessages msgs;
    msgs.allowAny();
    // The actions are called directly, without the disabled buttons, to prove that the refusal
    // does not rest on the buttons. allowAny leaves the message texts open.
    EXPECT_ANY_THROW(j.Excluir());
    EXPECT_ANY_THROW(j.Equipe->edit());
    EXPECT_ANY_THROW(j.Ocorrencias->append());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OCORRENCIA WHERE ID = 7").toInt(), 1);

    // User 1 holds every right without a right row.
    loga(1);
    // This replaces the window behind j, so only k is used from here on.
    TCad_Ocorrencia& k = abre();
    for (QPushButton* b : {k.BotaoIncluir, k.BotaoAlterar, k.BotaoExcluir}) EXPECT_TRUE(b->isEnabled()) << s(b->text());
}

TEST_F(OcorrenciaJanela, ThePrintGroupsTheTeamByDepartmentAndLeavesOutMembersWithoutAUser)
{
    relatorioPronto(7, 905);
    // A member whose user row was deleted is neither listed nor printed.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, DEPTO) VALUES (910, 'FABIO', 'FABIO SAIU', 'S', 71)");
    // Key 99 keeps clear of 71 to 73, which relatorioPronto has used for the team of report 7.
    executa("INSERT INTO OCORRENCIA2 (ID, OCORRENCIA, PROFISSIONAL, TURNO) VALUES (99, 7, 910, 'M')");
    executa("DELETE FROM USUARIOS WHERE CODIGO = 910");
    TCad_Ocorrencia& j = abre();
    EXPECT_EQ(j.Equipe->recordCount(), 3);

    const QStringList t = textosDoRelatorio(ocorrencia::RelatorioOcorrencia(7));
    // Searching the list needs a whole text to match, while searching the joined string finds a
    // fragment, so FABIO is caught inside a longer text too. It also serves as the failure output.
    const QString junto = t.join(QLatin1Char('|'));
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório Ocorrência"))) << s(junto);
    EXPECT_TRUE(t.contains(QStringLiteral("905 - ANA ENFERMEIRA"))) << s(junto);
    EXPECT_FALSE(junto.contains(QStringLiteral("FABIO"))) << s(junto);
    // Departments by name, members by name under theirs; occurrences by time.
    const QStringList ordem{QStringLiteral("Listagem da Equipe"), QStringLiteral("CENTRO CIRURGICO"), QStringLiteral("BRUNO TECNICO"),
                            QStringLiteral("UTI ADULTO"),         QStringLiteral("ANA ENFERMEIRA"),   QStringLiteral("CARLA TECNICA"),
                            QStringLiteral("Ocorrências"),        QStringLiteral("CARRO CONFERIDO"),  QStringLiteral("QUEDA DO LEITO 12")};
    int anterior = -1;
    for (const QString& o : ordem) {
        const int i = t.indexOf(o, anterior + 1);
        // Each search starts after the previous hit. A text that is absent or comes too early
        // gives -1 and fails here, and the max below keeps the last good position so the remaining
        // texts are still checked in order.
        EXPECT_GT(i, anterior) << s(o) << " em " << s(junto);
        anterior = std::max(anterior, i);
    }
    // ANA and CARLA share this department, so its heading must be printed once and not once per
    // member.
    EXPECT_EQ(t.count(QStringLiteral("UTI ADULTO")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("08:05")));

    // A report whose professional has no user row is not printed.
    executa("INSERT INTO OCORRENCIA (ID, DATA, PROFISSIONAL) VALUES (8, '2026-12-11', 4040)");
    EXPECT_TRUE(ocorrencia::RelatorioOcorrencia(8).pages.empty());
}

}  // namespace
