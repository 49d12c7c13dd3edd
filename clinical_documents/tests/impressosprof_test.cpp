/*
 * Exercises the professional's documents window, TImprimeAtendProf, on attendance 1. FormShow()
 * loads the window, and is called again when a test adds documents behind its back. The tests then
 * press buttons found by object name and check the rows of CPSIMPRESSO or the captured jobs in
 * impressoes. Unlike TfrImpresso, creating a document from a template here leaves the variables
 * unfilled.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <string>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xImprimeAtendProf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

TEST(ImpressosProfRegras, TheKindFilterIsBoundAndEmptyForEveryKind)
{
    EXPECT_TRUE(impressosprof::LinhaTipo("TODOS").isEmpty());
    EXPECT_EQ(s(impressosprof::LinhaTipo("ATESTADO")), "and ( tipo = :TIPO)");
}

// Attendance 1 of 10/03/2026 (physician 1) in the professional's documents window.
class ImpressosProf : public ImpressosFixture {
protected:
    // The base comes first because the window reads the attendance it sets up. FormShow() is
    // called by hand, since the window is never put on the screen.
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        janela = std::make_unique<TImprimeAtendProf>();
        janela->FormShow();
    }
    void TearDown() override
    {
        janela.reset();
        ImpressosFixture::TearDown();
    }
    QPushButton* botao(const char* nome) const { return janela->controle<QPushButton>(nome); }
    std::unique_ptr<TImprimeAtendProf> janela;
};

// Owners 1 and 0 are listed and owner 2 is not, which gives two templates. The kind ATESTADO then
// leaves one, so the double click can only act on that one.
TEST_F(ImpressosProf, ATemplateBecomesADocumentOfTheAttendancesDayAndPhysician)
{
    modelo(QStringLiteral("ATESTADO SIMPLES"), rtfDe(QStringLiteral("Atesto que <%PACIENTE%> esteve aqui")), QStringLiteral("ATESTADO"), "A5", 1);
    modelo(QStringLiteral("RECEITA COMUM"), rtfDe(QStringLiteral("Dipirona")), QStringLiteral("RECEITA"), "A5", 0);
    modelo(QStringLiteral("DE OUTRO"), rtfDe(QStringLiteral("x")), QStringLiteral("RECEITA"), "A5", 2);
    auto* paginas = janela->controle<QTabWidget>("PageControl1");
    paginas->setCurrentWidget(janela->controle<QWidget>("TabSheet2"));
    EXPECT_EQ(janela->ReceitaPadrao->recordCount(), 2) << "public and the physician's own";
    janela->controle<QComboBox>("cbTipoReceita")->setCurrentText(QStringLiteral("ATESTADO"));
    ASSERT_EQ(janela->ReceitaPadrao->recordCount(), 1);

    janela->DBGrid4DblClick();
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty()) janela->grab().save(fotos + QStringLiteral("/impressos_prof.png"));
    EXPECT_FALSE(botao("IncCadImp")->isEnabled());
    EXPECT_TRUE(botao("GravCadImp")->isEnabled());
    botao("GravCadImp")->click();
    const QVariant indice = valor("SELECT MAX(INDICE) FROM CPSIMPRESSO");
    ASSERT_FALSE(indice.isNull());
    // The document takes the attendance's day, not the day on which the test runs.
    EXPECT_EQ(valor("SELECT CAST(DATA AS DATE) FROM CPSIMPRESSO WHERE INDICE = " + indice.toString()).toDate(), dia);
    EXPECT_EQ(valor("SELECT A_MEDICOS FROM CPSIMPRESSO WHERE INDICE = " + indice.toString()).toInt(), 1);
    EXPECT_NE(valor("SELECT TEXTO FROM CPSIMPRESSO WHERE INDICE = " + indice.toString()).toString().indexOf("<%PACIENTE%>"), -1)
        << "the variables stay as they are";
    EXPECT_TRUE(botao("IncCadImp")->isEnabled());
}

TEST_F(ImpressosProf, TheSigningProfessionalMustExistAndBeActive)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (3, 'DR. INATIVO', 'N')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (4, 'DRA. ATIVA', 'S')");
    documento(QStringLiteral("LAUDO"), rtfDe(QStringLiteral("texto")));
    // Physician 1 is the signer to start from, so that a refused choice can be seen to change
    // nothing. FormShow() then reloads the window with this row.
    executa("UPDATE CPSIMPRESSO SET A_MEDICOS = 1");
    janela->FormShow();
    int escolhido = 0;
    // Takes the place of the physician picker. It reads escolhido by reference, so each assignment
    // below sets the next choice.
    janela->escolheMedico = [&escolhido](const QString&) { return escolhido; };
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Profissional não Cadastrado"));
    escolhido = 99;
    // A refusal shows its message and then throws db::Abort, before A_MEDICOS is touched. Number
    // 99 has no row; number 3 exists but is inactive.
    EXPECT_THROW(janela->EscolheProfissional(QString()), db::Abort);
    EXPECT_EQ(janela->CPSImpresso->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), 1);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Profissional Nº 3 encontra-se Inativo"));
    escolhido = 3;
    EXPECT_THROW(janela->EscolheProfissional(QString()), db::Abort);
    EXPECT_EQ(janela->CPSImpresso->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), 1);
    escolhido = 4;
    janela->EscolheProfissional(QString());
    EXPECT_EQ(s(janela->CPSImpresso->fieldByName(QStringLiteral("NOMEMEDICO"))->asString()), "DRA. ATIVA");
    botao("GravCadImp")->click();
    EXPECT_EQ(valor("SELECT A_MEDICOS FROM CPSIMPRESSO").toInt(), 4);
}

TEST_F(ImpressosProf, PrintsOnA4OrOnA5WithTheWorkstationsMargin)
{
    documento(QStringLiteral("ATESTADO"), rtfDe(QStringLiteral("Atesto para os devidos fins")));
    janela->FormShow();
    opcao(QStringLiteral("mgesqreceita"), QStringLiteral("5"));
    janela->controle<QCheckBox>("CheckBox7")->setChecked(false);
    botao("ImpCadImp")->click();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_FALSE(impressoes[0].direto);
    EXPECT_NEAR(impressoes[0].doc.pages[0].size.width(), 210, 0.5);
    const std::string a4 = s(report::captureText(impressoes[0].doc).toString());
    EXPECT_NE(a4.find("Atesto para os devidos fins"), std::string::npos) << a4;
    EXPECT_NE(a4.find("10/03/2026"), std::string::npos) << "the attendance's date" << a4;

    // CheckBoxA4 chooses between 210 and 148 mm, and CheckBox7 decides whether the job goes out as
    // direto.
    janela->controle<QCheckBox>("CheckBoxA4")->setChecked(false);
    janela->controle<QCheckBox>("CheckBox7")->setChecked(true);
    botao("ImpCadImp")->click();
    ASSERT_EQ(impressoes.size(), 2u);
    EXPECT_TRUE(impressoes[1].direto);
    EXPECT_NEAR(impressoes[1].doc.pages[0].size.width(), 148, 0.5);
    EXPECT_TRUE(botao("ImpCadImp")->isEnabled());
}

}  // namespace
