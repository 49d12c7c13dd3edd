/*
 * Exercises the allergy list twice: as a page built alone and driven through its dataset, and as a
 * tab inside the physician's record window. The patient comes from the shared attendance data,
 * while the substance's name is found in the separate stock database, so a row on screen joins two
 * sources. The tests fix a patient first, then open the page, since opening loads the list of the
 * patient current at that moment. Results are checked both in the dataset and by SQL on the stored
 * table.
 */
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "clinical_documents/BancoImagens.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/tests/BancosRegistro.h"
#include "physician_record/PaginaAlergias.h"
#include "physician_record/PaginaPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;

// The allergy list of the physician's record over a demo patient, the
// substances in a stock database of their own.
class AlergiasTest : public AtendimentoFixture {
protected:
    QString outrosBancos() const override { return BancosEstoqueImagens(); }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        for (int codigo : {900, 901})
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (:P0, 'ANA', 'F', '1970-05-01', 'RUA B', 'MG')",
                    {codigo});
        // Substance 900 is the only one in stock, and it shares its number with patient 900 by
        // coincidence alone. The stock database has its own transaction, so the row is committed
        // there for other readers to find it.
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QStringLiteral("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (900, 'DIPIRONA')"));
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
        mensagens = std::make_unique<ScriptedMessages>();
        pagina = std::make_unique<TPaginaAlergias>();
    }
    void TearDown() override
    {
        // The window and page go first, while the databases and scripted messages they use still
        // exist. A test that never built the window resets an empty pointer, which does nothing.
        janela.reset();
        pagina.reset();
        mensagens.reset();
        AtendimentoFixture::TearDown();
    }
    // Reads the row the cursor is on, so the result depends on the last move or save.
    QString campo(const char* nome) const { return pagina->Alergias->fieldByName(QString::fromLatin1(nome))->asString(); }
    // A new row with the substance and note, saved.
    void inclui(int substancia, const QString& obs)
    {
        // The patient is not passed in: the row takes the one fixed in dados. The substance has to
        // be set between append and post, because post refuses a row without one.
        pagina->Alergias->append();
        pagina->poeSubstancia(substancia);
        pagina->Alergias->fieldByName(QStringLiteral("DESCRICAO"))->setValue(obs);
        pagina->Alergias->post();
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TPaginaAlergias> pagina;
    std::unique_ptr<TCad_CPSMed> janela;
};

TEST_F(AlergiasTest, RowsBelongToTheSharedPatientAndShowTheSubstanceName)
{
    dados->FixaPaciente(QStringLiteral("900"));
    pagina->abre();
    ASSERT_TRUE(pagina->Alergias->active());
    inclui(900, QStringLiteral("URTICARIA"));
    // Kept to show below that the second row gets a key of its own.
    const QString primeiro = campo("INDICE");
    // After the save the list is read again and stays on the row saved.
    EXPECT_EQ(campo("DESCRICAO"), QStringLiteral("URTICARIA"));
    EXPECT_EQ(campo("NOMEPRINCIPIO"), QStringLiteral("DIPIRONA"));
    // A code the stock database lacks shows no name.
    inclui(777, QStringLiteral("EDEMA"));
    // The unknown code is still stored as 777; only the looked-up name stays empty.
    EXPECT_EQ(campo("PRINCIPIO"), QStringLiteral("777"));
    EXPECT_EQ(campo("NOMEPRINCIPIO"), QString());
    EXPECT_NE(campo("INDICE"), primeiro);
    EXPECT_EQ(pagina->Alergias->recordCount(), 2);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTEALERGIA WHERE CODIGOPAC = 900")).toInt(), 2);

    // The patient current when the row is added owns it; the other patient's list does not show it.
    dados->FixaPaciente(QStringLiteral("901"));
    // Opening again reloads the list for 901, so the two rows of patient 900 must vanish from it.
    pagina->abre();
    EXPECT_EQ(pagina->Alergias->recordCount(), 0);
    // An empty note is accepted, unlike an empty substance.
    inclui(900, QString());
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTEALERGIA WHERE CODIGOPAC = 901")).toInt(), 1);

    // The substance is required.
    pagina->Alergias->append();
    EXPECT_ANY_THROW(pagina->Alergias->post());
    // Drops the row that could not be posted.
    pagina->Alergias->cancel();
}

TEST_F(AlergiasTest, DeletingAsksFirst)
{
    dados->FixaPaciente(QStringLiteral("900"));
    pagina->abre();
    inclui(900, QStringLiteral("A"));
    inclui(900, QStringLiteral("B"));
    // The answer is scripted before the call because the question is asked inside excluiAtual.
    // With No both rows stay; with Yes, further down, two become one.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("excluir"), ui::Answer::No);
    pagina->excluiAtual();
    EXPECT_EQ(pagina->Alergias->recordCount(), 2);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("excluir"), ui::Answer::Yes);
    pagina->excluiAtual();
    EXPECT_EQ(pagina->Alergias->recordCount(), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTEALERGIA WHERE CODIGOPAC = 900")).toInt(), 1);
}

TEST_F(AlergiasTest, TheRecordPagesFollowTheAttendancesPatient)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (1234, 'BIA', 'F', '1980-01-01', 'RUA C', 'MG1')");
    // The chain under test: attendance 940 points to patient 1234, whose allergy has substance
    // 900, shown as DIPIRONA.
    executa("INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, PRINCIPIO, DESCRICAO) VALUES (1, 1234, 900, 'PRURIDO')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, "
            "A_SITUACAO) VALUES (940, 1234, 10, 1, 1, '2026-03-10', '2026-03-10 08:30', '2026-03-10', 1, 1, 0, 1, '0')");
    Sessao().UsuarioEmUso = QStringLiteral("7");
    logaUsuario(7);
    dados->medicoatualsistema = QStringLiteral("1");
    mensagens->allowAny(ui::Answer::Ok);
    janela = std::make_unique<TCad_CPSMed>();
    janela->show();
    QApplication::processEvents();
    // Only the attendance is fixed here, never the patient, so 1234 has to be derived from it, as
    // the image bank's "prontuario1234" shows.
    dados->FixaCPS(QStringLiteral("940"));
    auto* principais = janela->findChild<QTabWidget*>(QStringLiteral("PageControl5"));
    principais->setCurrentWidget(janela->TabProntuario);
    QApplication::processEvents();
    EXPECT_EQ(janela->BancoImagensPront->tipo(), QStringLiteral("prontuario1234"));
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // The allergies sit on the tab "Dados" of the sub-page "Paciente".
    paginas->setCurrentWidget(janela->tsPaciente);
    QApplication::processEvents();
    ASSERT_TRUE(janela->tsPaciente->isAncestorOf(janela->tsAlergias));
    // The allergy page lies deeper inside tsPaciente and is not a tab of PageControl1 itself,
    // hence -1.
    EXPECT_EQ(paginas->indexOf(janela->tsAlergias), -1);
    db::DataSet* lista = janela->tsAlergias->Alergias;
    ASSERT_TRUE(lista->active());
    EXPECT_EQ(lista->recordCount(), 1);
    EXPECT_EQ(lista->fieldByName(QStringLiteral("NOMEPRINCIPIO"))->asString(), QStringLiteral("DIPIRONA"));
    // The session is shared by the whole process; a fresh one keeps user 7 out of later tests.
    Sessao() = TSessao();
}
