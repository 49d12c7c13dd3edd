/*
 * Exercises the patient summary window through real key presses and clicks, and checks whether a
 * phone edit reaches the database. Before each test the fixture stores the rows, sets the session
 * and puts the shared Paciente dataset on patient 900; abre() then shows a window over that
 * dataset. Checks compare the widgets, the dataset's state and the stored row, because an edit can
 * be pending in the dataset while the table still has the old value. The session has to be set
 * before abre(), since the user's rights decide what the window enables.
 */
#include "patients/xPacDados.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Acessos.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "platform/ui/MainFrame.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/Cad_Pacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Patients 900 and 901 (the shared dataset on 900) and a session of the
// administrator; user 905 may see patients but not change them.
class PacDadosTeste : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        principal = std::make_unique<ui::MainFrame>();
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PC_MATRICULA, TAMANHOMAT, LIBERADO) VALUES (900, 'SAUDE TOTAL', 2, '0', 0, 'N')");
        for (const char* sql : {"INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, CONVENIO, SEGURADO, "
                                "TELEFONE, CELULAR, A_CPF, MATRICULA, GAVETA, GAVETA1, CODIGO, A_CODIGO1, USER1) VALUES (900, 'ANA SOUZA', 'F', "
                                "'1980-01-02', 'MARIA SOUZA', 'MG900', 'RUA A', 'BH', 'MG', 900, 'ANA SOUZA', '3100', '9900', '52998224725', "
                                "'M900', 1, 1, 1, 1, 1)",
                                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, CONVENIO, SEGURADO, "
                                "GAVETA, GAVETA1, CODIGO, A_CODIGO1, USER1) VALUES (901, 'BRUNO LIMA', 'M', '1975-03-04', 'JOANA LIMA', 'MG901', "
                                "'RUA B', 'BH', 'MG', 900, 'BRUNO LIMA', 2, 2, 2, 2, 1)"})
            executa(QString::fromLatin1(sql));
        executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (905, 'USUARIO 905', 'S')");
        // INCLUIR is 'S' and ALTERAR 'N', so a window that looked at INCLUIR instead would leave
        // FichaPac enabled and fail the last test.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR) VALUES (905, 905, 'Pacientes', 'S', 'N')");
        sessao(1);
        dados->FixaPaciente(QStringLiteral("900"));
    }
    // The window and the form go before the main frame and the base fixture's data. Deleting a
    // null pointer does nothing, so a null Cad_Pacientes() is harmless here. The fresh TSessao
    // keeps one test's user out of the next.
    void TearDown() override
    {
        janela.reset();
        delete Cad_Pacientes();
        principal.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Switches the user in three places that must agree: the session's code, the Vendedor row and
    // the loaded rights. It can be called again in mid-test.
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
    // The summary as an opener fills it, shown (not modally).
    TPacDados& abre(const QString& codigo = QStringLiteral("900"))
    {
        // The new window is built before the old one is destroyed, and a reference returned by an
        // earlier abre() dangles from here on.
        janela = std::make_unique<TPacDados>();
        janela->LimpaCampos();
        janela->NomePaciente->setText(QStringLiteral("ANA SOUZA"));
        janela->w_CodigoPacVV->setText(codigo);
        janela->w_VemdaOnde->setText(QStringLiteral("regMarcacao"));
        janela->show();
        QApplication::processEvents();
        return *janela;
    }
    // Reads the dataset's current record, unposted edits included, whereas valorGravado queries
    // the table.
    QString campo(const char* nome) { return DadosPacientes()->Paciente->fieldByName(QLatin1String(nome))->asString(); }

    std::unique_ptr<ui::MainFrame> principal;
    std::unique_ptr<TPacDados> janela;
};

TEST_F(PacDadosTeste, MostraOPacienteETelefoneMudadoSeGravaAoFechar)
{
    ScriptedMessages m;
    TPacDados& j = abre();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Informações Básicas do Paciente"));
    EXPECT_EQ(j.FichaPac->text(), QStringLiteral("&Alterar a\nFicha do Paciente"));
    EXPECT_EQ(j.DBText1->text(), QStringLiteral("F"));
    EXPECT_EQ(j.DBEdit2->text(), QStringLiteral("3100"));
    EXPECT_TRUE(j.Foto->pixmap().isNull());

    j.DBEdit2->setFocus();
    // Esc inside an edit does not close the window.
    QTest::keyClick(j.DBEdit2, Qt::Key_Escape);
    EXPECT_TRUE(j.isVisible());
    // Selecting everything makes the typed 3222 replace 3100 instead of being added to it.
    j.DBEdit2->selectAll();
    QTest::keyClicks(j.DBEdit2, QStringLiteral("3222"));

    QTest::mouseClick(j.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT TELEFONE FROM PACIENTE WHERE CODIGOPAC = 900").toString(), QStringLiteral("3222"));
}

TEST_F(PacDadosTeste, EscNoBotaoFechaSemGravar)
{
    ScriptedMessages m;
    TPacDados& j = abre();
    j.DBEdit1->setFocus();
    j.DBEdit1->selectAll();
    QTest::keyClicks(j.DBEdit1, QStringLiteral("9111"));
    // Esc has to be pressed on the button, because inside an edit it leaves the window open.
    j.BitBtn1->setFocus();
    QTest::keyClick(j.BitBtn1, Qt::Key_Escape);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Edit);
    EXPECT_EQ(valorGravado("SELECT CELULAR FROM PACIENTE WHERE CODIGOPAC = 900").toString(), QStringLiteral("9900"));
    // Drops the pending 9111 so that teardown does not start with the dataset in Edit.
    DadosPacientes()->Paciente->cancel();
}

TEST_F(PacDadosTeste, FichaPacAbreAFichaDoPacienteEmAlteracao)
{
    ScriptedMessages m;
    // The dataset stands on 900 after SetUp, so finding 901 later proves that the code given to
    // the window chose the patient.
    TPacDados& j = abre(QStringLiteral("901"));
    QTest::mouseClick(j.FichaPac, Qt::LeftButton);
    QApplication::processEvents();
    TCad_Pacientes* ficha = Cad_Pacientes();
    ASSERT_NE(ficha, nullptr);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(campo("CODIGOPAC"), QStringLiteral("901"));
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Edit);
    // The text abre() put in w_VemdaOnde must arrive here unchanged.
    EXPECT_EQ(ficha->w_Voltar->text(), QStringLiteral("regMarcacao"));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA = 'Pacientes'").toInt(), 1);
    DadosPacientes()->Paciente->cancel();
}

TEST_F(PacDadosTeste, SemDireitoDeAlterarFichaPacDesabilitado)
{
    ScriptedMessages m;
    // The administrator's enabled button is the control case: only the user differs in the second
    // window.
    EXPECT_TRUE(abre().FichaPac->isEnabled());
    sessao(905);
    EXPECT_FALSE(abre().FichaPac->isEnabled());
}

}  // namespace
