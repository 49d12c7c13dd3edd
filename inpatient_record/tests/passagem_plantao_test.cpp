// The shift hand-over page of the inpatient record: notes written by their
// author only, the professional's registry filling the row, and the print of
// a day by attendance, for every attendance or by the ward the patients lie
// in now.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/PassagemPlantao.h"
#include "inpatient_record/ProntuarioExtras.h"
#include "platform/db/DataSet.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Every test starts from the same rows and logged in as user 7, then reaches the page through
// abre, which builds the window only when first needed. Tests put rows in with executa or nota,
// drive the page's handlers with faz or real clicks, and check the result both in the data set and
// in what was written to the database. Message boxes are answered by the ScriptedMessages object,
// so an expected message is queued before the action that raises it.
class PassagemPlantao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("PassagemPlantao"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO PRADO', 'S')");
            int acesso = 9200;
            // The keys run on from 9200, giving 9201 to user 7 and 9202 to user 8; a test that
            // adds a row of its own has to stay clear of them, as 9299 does.
            for (int u : {7, 8})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                        "VALUES (:P0, :P1, 'Evolucao de Enfermagem', 'S', 'S', 'S', 'S')",
                        {++acesso, u});
            // CODESP '77' is the value the professional below carries in ESPECIAL. The two rows
            // have to agree, or the page could not turn the speciality code into the name
            // CARDIOLOGIA INFANTIL.
            executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CARDIOLOGIA INFANTIL', '77')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, ESPECIAL) VALUES (501, 'DRA. ANA LIMA', 'S', '12345-BA', '77')");
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // Comes last because the rights of user 7 exist only once the rows above are in.
        loga(7);
    }
    void TearDown() override
    {
        // The window goes first, while the message script and the database are still there for
        // whatever it does on closing. Leaving it to the member destructors would be too late,
        // since the base TearDown runs before them.
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Sets the current user and loads his rights together; one without the other would leave the
    // name of one user with the permissions of another. Tests also call it with the window already
    // open, to change user in the middle of a scenario.
    void loga(int u)
    {
        Sessao().UsuarioEmUso = QString::number(u);
        CarregaAcessos(u);
    }
    // Later calls reuse the window, so calling again only types another attendance and opens the
    // page again. The reference returned is good until TearDown resets janela.
    TPassagemPlantao& abre(const QString& cps)
    {
        if (!janela) {
            janela = std::make_unique<TCad_Enfermagem>();
            // The patient's notice of the demo inpatients is not what these tests look at.
            janela->Extras->mostra = [](QDialog&) {};
        }
        janela->w_Paciente()->setText(cps);
        // The handlers are called directly, change before exit, in the order in which typing a
        // number and leaving the field would run them; no keyboard focus is needed.
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        janela->PassagemPlantao->abre();
        return *janela->PassagemPlantao;
    }
    void faz(TPassagemPlantao& p, void (TPassagemPlantao::*acao)()) { ui::runGuarded([&p, acao] { (p.*acao)(); }); }
    // Writes the row straight into the table, past the page and its author check, so a note can be
    // dated yesterday or tomorrow. The author is fixed as user 7, and :P0 fills both DATA and
    // DATASINC1.
    void nota(int cps, const QDateTime& quando, const QString& texto)
    {
        executa("INSERT INTO PASSAPLANTAO (DATA, CODIGOCPS, OBSERVMED, USER1, DATASINC1) VALUES (:P0, :P1, :P2, 7, :P0)", {quando, cps, texto});
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
};

}  // namespace

// Needs no fixture because the condition is plain text. The first argument asks for the ward and
// the second for every attendance; with both false the note's own attendance is the filter. All
// three share a half-open interval, so a note dated exactly :ATE is left out.
TEST(PassagemPlantaoFiltro, CondicaoPorAlaTodasOuAtendimento)
{
    EXPECT_EQ(s(passaplantao::Condicao(true, true)), "WHERE P.DATA >= :DE AND P.DATA < :ATE AND O.A_ALA = :ALA");
    EXPECT_EQ(s(passaplantao::Condicao(false, true)), "WHERE P.DATA >= :DE AND P.DATA < :ATE");
    EXPECT_EQ(s(passaplantao::Condicao(false, false)), "WHERE P.DATA >= :DE AND P.DATA < :ATE AND P.CODIGOCPS = :CODIGOCPS");
}

// Follows one note through its life: inserted, filled from the registry, saved, changed by its
// author, then refused to user 8 for both change and deletion.
TEST_F(PassagemPlantao, NotaDoAutorComProfissionalDoCadastroEOutroUsuarioSoLe)
{
    TPassagemPlantao& p = abre(QStringLiteral("1"));
    faz(p, &TPassagemPlantao::Incluir2Click);
    ASSERT_EQ(p.PassaPlantao->state(), db::State::Insert) << s(mensagens->transcript());
    EXPECT_EQ(regra::inteiro(p.PassaPlantao, "CODIGOCPS"), 1);
    EXPECT_EQ(regra::inteiro(p.PassaPlantao, "USER1"), 7);
    // The professional chosen through the lookup fills council number and speciality at once.
    p.escolheMedico = [] { return QStringLiteral("501"); };
    // The lookup is replaced by a function that returns code 501, so no dialog opens. It has to be
    // set before this click, which asks it for the professional.
    p.DBGrid1EditButtonClick(QStringLiteral("CODMEDICO"));
    EXPECT_EQ(s(regra::tx(p.PassaPlantao, "A_NOME")), "DRA. ANA LIMA");
    EXPECT_EQ(s(regra::tx(p.PassaPlantao, "CRM")), "12345-BA");
    EXPECT_EQ(s(regra::tx(p.PassaPlantao, "ESPEC")), "77");
    EXPECT_EQ(s(regra::tx(p.PassaPlantao, "NOME")), "CARDIOLOGIA INFANTIL");
    regra::poe(p.PassaPlantao, "OBSERVMED", QStringLiteral("Avaliar ECG"));
    faz(p, &TPassagemPlantao::Gravar2Click);
    ASSERT_EQ(p.PassaPlantao->state(), db::State::Browse) << s(mensagens->transcript());
    // The author was set at the insertion; the save stamps the last to save.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOCPS || '|' || USER1 || '|' || COALESCE(USER2, -1) || '|' || COALESCE(CRM, '?') || '|' || "
                                             "IIF(DATASINC1 IS NULL, 'N', 'S') FROM PASSAPLANTAO")).toString()), "1|7|7|12345-BA|S");
    // Saved again by its author: the author stays and is the last to save too.
    faz(p, &TPassagemPlantao::Alterar2Click);
    ASSERT_EQ(p.PassaPlantao->state(), db::State::Edit) << s(mensagens->transcript());
    // An unknown professional empties the three.
    regra::poe(p.PassaPlantao, "CODMEDICO", 999);
    EXPECT_EQ(s(regra::tx(p.PassaPlantao, "A_NOME")), "");
    EXPECT_EQ(s(regra::tx(p.PassaPlantao, "NOME")), "");
    faz(p, &TPassagemPlantao::Gravar2Click);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 || '-' || USER2 FROM PASSAPLANTAO WHERE CODIGOCPS = 1")).toString().toStdString(),
              "7-7");

    // Another user reads it but neither changes nor deletes it.
    loga(8);
    // The names come from A_NOME, not NOME: user 8 appears as CAIO PRADO rather than CAIO, and
    // user 7 as BEATRIZ rather than BIA.
    const QString aviso = QStringLiteral("Atenção! Esse Registro não foi feito por você CAIO PRADO\rEsse Registro foi feito pelo usuário "
                                         "BEATRIZ\rImpossivel Alterar (4)");
    mensagens->expect(ui::MsgKind::Information, aviso);
    faz(p, &TPassagemPlantao::Alterar2Click);
    mensagens->verifyDone();
    EXPECT_EQ(p.PassaPlantao->state(), db::State::Browse);
    // Deletion asks first and checks the author afterwards, so the answer Yes is still followed by
    // the refusal and the row count stays at 1.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, aviso);
    faz(p, &TPassagemPlantao::Excluir2Click);
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PASSAPLANTAO")).toInt(), 1);
}

// One window prints several times; each sheet is appended to impressos and the checks read the
// last one.
TEST_F(PassagemPlantao, ImpressaoDoDiaPorAtendimentoTodasOuPorAla)
{
    // The demo inpatients: 71 in ward 10, 72 in ward 20, 73 moved from ward 20 to ward 10 yesterday.
    carregaDemonstracao();
    const QDate hoje = QDate::currentDate();
    nota(71, QDateTime(hoje, QTime(7, 0)), QStringLiteral("NOTA-71"));
    // The two notes around midnight test the end of the day: 23:59:30 belongs to the day printed,
    // 00:00 of the next day does not.
    nota(71, QDateTime(hoje, QTime(23, 59, 30)), QStringLiteral("NOTA-71-NOITE"));
    nota(71, QDateTime(hoje.addDays(1), QTime(0, 0)), QStringLiteral("NOTA-71-AMANHA"));
    nota(72, QDateTime(hoje, QTime(8, 0)), QStringLiteral("NOTA-72"));
    nota(73, QDateTime(hoje, QTime(9, 0)), QStringLiteral("NOTA-73"));
    nota(73, QDateTime(hoje.addDays(-1), QTime(9, 0)), QStringLiteral("NOTA-73-ONTEM"));
    TPassagemPlantao& p = abre(QStringLiteral("71"));
    std::vector<report::Document> impressos;
    // Takes the place of showing the sheet. It holds impressos by reference, so nothing may print
    // after the test body ends.
    p.mostra = [&](const report::Document& d) { impressos.push_back(d); };
    // Lists the notes found in the order of the names below, not in the order printed; comparing
    // the result tells which notes are on the sheet and nothing about their sequence.
    const auto notas = [&] {
        QStringList achadas;
        const QString texto = report::captureText(impressos.back()).toString();
        // NOTA-71 is also the beginning of NOTA-71-NOITE, so a plain search would find it in the
        // wrong note. Requiring a line break after the name, or the end of the text, tells them
        // apart.
        for (const char* n : {"NOTA-71", "NOTA-71-NOITE", "NOTA-71-AMANHA", "NOTA-72", "NOTA-73", "NOTA-73-ONTEM"})
            if (texto.contains(QLatin1String(n) + QLatin1Char('\n')) || texto.endsWith(QLatin1String(n))) achadas << QLatin1String(n);
        return achadas;
    };
    p.w_Data1->setDate(hoje);
    // The attendance: the reference day from its first moment to 23:59:59.
    p.BitBtn13->click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_EQ(notas(), (QStringList{QStringLiteral("NOTA-71"), QStringLiteral("NOTA-71-NOITE")})) << s(report::captureText(impressos.back()).toString());
    EXPECT_EQ(impressos.back().pages.at(0).orientation, report::Orientation::Portrait);
    // Every attendance.
    p.CheckBox7->setChecked(true);
    p.w_VerticalPP->setChecked(false);
    p.BitBtn13->click();
    EXPECT_EQ(notas(), (QStringList{QStringLiteral("NOTA-71"), QStringLiteral("NOTA-71-NOITE"), QStringLiteral("NOTA-72"), QStringLiteral("NOTA-73")}));
    EXPECT_EQ(impressos.back().pages.at(0).orientation, report::Orientation::Landscape);
    // By ward: only the patients who lie in it now.
    p.cbAla->click();
    EXPECT_FALSE(p.w_Ala->isHidden());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Escolha a Ala."));
    p.BitBtn13->click();
    mensagens->verifyDone();
    EXPECT_TRUE(p.BitBtn13->isEnabled());
    // The ward is picked by its code, so its position in the list does not matter.
    p.w_Ala->setCurrentIndex(p.w_Ala->findData(10));
    p.BitBtn13->click();
    // Patient 73 is printed with ward 10, where he lies now, and is absent from the ward 20 sheet
    // below. His note of yesterday falls out by date.
    EXPECT_EQ(notas(), (QStringList{QStringLiteral("NOTA-71"), QStringLiteral("NOTA-71-NOITE"), QStringLiteral("NOTA-73")}));
    p.w_Ala->setCurrentIndex(p.w_Ala->findData(20));
    p.BitBtn13->click();
    EXPECT_EQ(notas(), QStringList{QStringLiteral("NOTA-72")});
    // Attendance, every attendance, ward 10 and ward 20 make four; the press without a ward added
    // no sheet.
    EXPECT_EQ(impressos.size(), 4u);
    // The sheet is headed by the company of the record's attendance's insurer when it names one.
    EXPECT_FALSE(report::captureText(impressos.back()).contains(QStringLiteral("HOSPITAL DO PLANO")));
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL) VALUES (77, 'HOSPITAL DO PLANO')");
    // The insurer changed is that of attendance 71, the one in the header, although the ward 20
    // sheet carries only the note of patient 72.
    executa("UPDATE CONVENIO SET EMPRESA = 77 WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 71)");
    p.BitBtn13->click();
    EXPECT_TRUE(report::captureText(impressos.back()).contains(QStringLiteral("HOSPITAL DO PLANO")));
}

// User 9 may print but not write. The note is by user 7, yet only the permission warning is
// expected on Alterar, so the right is checked before the authorship.
TEST_F(PassagemPlantao, QuemSoConsultaNaoIncluiNemAltera)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (9299, 9, 'Evolucao de Enfermagem', 'N', 'N', 'N', 'S')");
    nota(1, QDateTime(QDate::currentDate(), QTime(7, 0)), QStringLiteral("NOTA"));
    // Logged in before the window is built, so that the buttons are enabled or disabled by the
    // rights of user 9.
    loga(9);
    TPassagemPlantao& p = abre(QStringLiteral("1"));
    EXPECT_FALSE(p.Incluir2->isEnabled());
    EXPECT_FALSE(p.Alterar2->isEnabled());
    // Pressed anyway (a shortcut, a stale state): refused by the handler itself.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    faz(p, &TPassagemPlantao::Incluir2Click);
    mensagens->verifyDone();
    EXPECT_EQ(p.PassaPlantao->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    faz(p, &TPassagemPlantao::Alterar2Click);
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PASSAPLANTAO")).toInt(), 1);
}
