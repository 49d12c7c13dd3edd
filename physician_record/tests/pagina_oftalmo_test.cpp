#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/PaginaOftalmo.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The text block of an examination given as column -> value.
QString paginaOftalmoTexto(const QMap<QString, QString>& campos)
{
    return TextoExameOftalmo([&campos](const char* c) { return campos.value(QString::fromLatin1(c)); });
}

QMap<QString, QString> paginaOftalmoFormulario()
{
    return {{"BIOMICROSCOPIA", "OD:\rOE:"}, {"FUNDOSCOPIA", "OD:\rOE:"}, {"MICROSCOPIA", "OD:\rOE:"}};
}

}  // namespace

TEST(PaginaOftalmoRegras, OneLetterKindsAreExpandedWithoutRegardToCase)
{
    const struct {
        const char* digitado;
        const char* gravado;
    } casos[] = {{"r", "Refração"},   {"R", "Refração"},           {"a", "Acuidade Visual"}, {"B", "Biometria"},
                 {"t", "Tonometria"}, {"m", "Mapeamento de Retina"}, {"C", "Ceratroscopia"}, {"RR", "RR"},
                 {"x", "x"},          {"", ""},                    {"Retina", "Retina"}};
    for (const auto& c : casos)
        EXPECT_EQ(s(ExpandeExameOftalmo(QString::fromUtf8(c.digitado))), c.gravado) << c.digitado;
}

TEST(PaginaOftalmoRegras, TheTextBlockOfAnExamination)
{
    // An untouched examination: no header, only the closing blank line.
    EXPECT_EQ(s(paginaOftalmoTexto(paginaOftalmoFormulario())), " \n");
    // Texts saved with other line breaks are still the blank form.
    EXPECT_EQ(s(paginaOftalmoTexto({{"BIOMICROSCOPIA", "OD:\r\nOE:"}, {"FUNDOSCOPIA", "OD:\nOE:\n"}})), " \n");

    auto acuidade = paginaOftalmoFormulario();
    acuidade["ACUIDADEOD"] = "30";
    acuidade["ACUIDADEOE1"] = "25";
    acuidade["TONOMETRIAOE"] = "14";
    EXPECT_EQ(s(paginaOftalmoTexto(acuidade)),
              s(QStringList{"Exame Oftalmologico:",
                            "Acuidade visual s/c - (OD) : 20/30" + QString(18, u' ') + "  (OE): 20/" + QString(20, u' '),
                            "Acuidade visual c/c - (OD) : 20/" + QString(20, u' ') + "  (OE): 20/25" + QString(18, u' '),
                            "Tonometria         -  (OD) :" + QString(20, u' ') + "  (OE): 14" + QString(18, u' '), " ", ""}
                    .join(u'\n')));

    // Refraction: each value in a column of 10; an eye with nothing gives no line.
    auto refracao = paginaOftalmoFormulario();
    refracao["REFRACAOOD"] = " -1,50";
    refracao["REFRACAOEIXOOD"] = "180";
    refracao["ADICIONAL"] = "2,00";
    EXPECT_EQ(s(paginaOftalmoTexto(refracao)),
              s(QStringList{"Exame Oftalmologico:", "Refração:",
                            "OD: Esfera: -1,50      Cilindro:            Eixo: 180       ", "Add.......: 2,00      ", " ", ""}
                    .join(u'\n')));

    // Keratoscopy: the pair joined by "/", also for an eye without readings.
    auto cerato = paginaOftalmoFormulario();
    cerato["CERA1"] = "43,25";
    cerato["CERA2"] = "44,00";
    cerato["CERA7"] = "540";
    EXPECT_EQ(s(paginaOftalmoTexto(cerato)),
              s(QStringList{"Exame Oftalmologico:", "Ceratoscopia:(OD): 43,25/44,00" + QString(9, u' ') + "  (OE): /" + QString(19, u' '),
                            "Paquimetria: (OD): " + QString(20, u' ') + "  (OE): 540" + QString(17, u' '), " ", ""}
                    .join(u'\n')));

    // A written text shows under its title; the untouched ones do not.
    auto textos = paginaOftalmoFormulario();
    textos["FUNDOSCOPIA"] = "OD: normal\rOE: normal";
    EXPECT_EQ(s(paginaOftalmoTexto(textos)),
              s(QStringList{"Exame Oftalmologico:", "Fundoscopia ou Mapeamento de Retina", "OD: normal\rOE: normal", " ", ""}.join(u'\n')));
}

// The ophthalmologist (user 7, professional 1) and attendance 910 of patient
// 900 today; attendance 920 is an earlier one of the same patient.
class PaginaOftalmoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        hoje = QDate::currentDate();
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("pagina_oftalmo"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (900, 'JOSE DA URGENCIA', 'M', "
                    "'1970-05-01', 'RUA B', 'MG900')");
            atendimento(910, hoje);
            atendimento(920, hoje.addDays(-3));
            executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (7, 'VANTELO', 'oftalmoUsuario', 'S')");
        });
        if (HasFatalFailure()) return;
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        Arquivos::IniUsuario.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    void atendimento(int codigo, const QDate& dia)
    {
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, A_SITUACAO) VALUES (:P0, 900, 10, 2, 1, :P1, :P2, :P1, 1, 1, 0, 1, '0')",
                {codigo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 30))});
    }
    TCad_CPSMed& abre()
    {
        janela = std::make_unique<TCad_CPSMed>();
        janela->resize(1200, 760);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();
        return *janela;
    }
    // The attendance page's "Emergência-F7", where the panel is.
    void emergencia()
    {
        janela->findChild<QTabWidget*>(QStringLiteral("PageControl5"))->setCurrentIndex(1);
        janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("Tela3")));
        QApplication::processEvents();
    }
    // Types into a field of the panel as the physician does.
    void digita(const char* campo, const QString& texto)
    {
        auto* e = janela->PanelOftalmologia->findChild<ui::DBEdit*>(QStringLiteral("w_") + QLatin1String(campo));
        ASSERT_NE(e, nullptr) << campo;
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
        ASSERT_TRUE(e->commit()) << campo;
    }
    QString gravado(const char* campo, int cps)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM CPSOFTALMO WHERE CODIGOCPS = %2").arg(QLatin1String(campo)).arg(cps)).toString();
    }

    QDate hoje;
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_CPSMed> janela;
};

TEST_F(PaginaOftalmoTest, TheExaminationIsStoredForTheAttendanceAndReadBack)
{
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    emergencia();
    ASSERT_TRUE(janela->PanelOftalmologia->isVisible());
    db::DataSet* o = janela->PanelOftalmologia->CPSOFTALMO;
    // Typing into the panel of an attendance without a row starts it.
    digita("ACUIDADEOD", "30");
    ASSERT_EQ(o->state(), db::State::Insert);
    EXPECT_EQ(s(o->fieldByName("BIOMICROSCOPIA")->asString()), "OD:\rOE:");
    digita("EXAME", "r");
    EXPECT_EQ(s(o->fieldByName("EXAME")->asString()), "Refração");
    digita("CERA1", "43,25");
    auto* fundo = janela->PanelOftalmologia->findChild<ui::DBRichEdit*>(QStringLiteral("w_FUNDOSCOPIA"));
    fundo->setPlainText(QStringLiteral("OD: normal"));
    // "Confirmar" saves the examination with the attendance, in one row.
    janela->ActGravarExecute();
    EXPECT_EQ(o->state(), db::State::Browse);
    EXPECT_EQ(s(gravado("ACUIDADEOD", 910)), "30");
    EXPECT_EQ(s(gravado("EXAME", 910)), "Refração");
    EXPECT_EQ(s(gravado("CERA1", 910)), "43,25");
    EXPECT_EQ(s(gravado("FUNDOSCOPIA", 910)), "OD: normal");
    EXPECT_EQ(s(gravado("MICROSCOPIA", 910)), "OD:\rOE:");
    EXPECT_EQ(gravado("USER1", 910).toInt(), 7);
    EXPECT_TRUE(gravado("USER2", 910).isEmpty());

    // Another attendance shows none of it; coming back reads it again.
    dados->FixaCPS(QStringLiteral("920"));
    EXPECT_TRUE(o->isEmpty());
    dados->FixaCPS(QStringLiteral("910"));
    EXPECT_EQ(s(o->fieldByName("ACUIDADEOD")->asString()), "30");

    // A change records who made it; leaving the emergency page saves it.
    digita("TONOMETRIAOD", "15");
    janela->Tela3Exit();
    EXPECT_EQ(s(gravado("TONOMETRIAOD", 910)), "15");
    EXPECT_EQ(gravado("USER2", 910).toInt(), 7);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSOFTALMO").toInt(), 1);
}

TEST_F(PaginaOftalmoTest, AnExaminationLeftBeingTypedIsSavedWhenTheAttendanceChanges)
{
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    emergencia();
    digita("ACUIDADEOE", "40");
    dados->FixaCPS(QStringLiteral("920"));
    EXPECT_EQ(s(gravado("ACUIDADEOE", 910)), "40");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSOFTALMO WHERE CODIGOCPS = 920").toInt(), 0);
}

TEST_F(PaginaOftalmoTest, ThePreviousAttendanceSummaryCarriesItsExamination)
{
    executa("INSERT INTO CPSOFTALMO (CODIGOCPS, ACUIDADEOD, BIOMICROSCOPIA, FUNDOSCOPIA, MICROSCOPIA) VALUES (920, '30', :P0, :P0, :P0)",
            {QStringLiteral("OD:\rOE:")});
    atendimento(930, hoje.addDays(-5));
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    janela->Btn_TodosClick();
    ASSERT_TRUE(janela->AtendAnterior->locate("CODIGOCPS", {920}));
    janela->DBGrid13CellClick();
    const QString texto = janela->findChild<QTextEdit*>(QStringLiteral("w_ObsTotal"))->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Exame Oftalmologico:\nAcuidade visual s/c - (OD) : 20/30"))) << s(texto);
    // The panel follows the window's attendance again, not the one summarised.
    EXPECT_TRUE(janela->PanelOftalmologia->CPSOFTALMO->active());
    EXPECT_TRUE(janela->PanelOftalmologia->CPSOFTALMO->isEmpty());
    // An attendance without examination adds nothing.
    ASSERT_TRUE(janela->AtendAnterior->locate("CODIGOCPS", {930}));
    EXPECT_TRUE(janela->leituraoftalmo().isEmpty());
}

TEST_F(PaginaOftalmoTest, PrintOpensTheGlassesDialogForTheOphthalmologistOnly)
{
    abre();
    int oculos = 0, documento = 0;
    janela->PanelOftalmologia->mostraReceitaOculos = [&] { ++oculos; };
    janela->PanelOftalmologia->imprimeDocumento = [&] { ++documento; };
    janela->PanelOftalmologia->findChild<QPushButton*>(QStringLiteral("SpeedButton18"))->click();
    EXPECT_EQ(oculos, 1);
    EXPECT_EQ(documento, 0);
}

TEST_F(PaginaOftalmoTest, PrintOfAnotherProfessionalShowsTheRecordsDocumentAsAnEyePrescription)
{
    executa("UPDATE USUARIOCONFIG SET VALOR = 'N' WHERE USUARIO = 7 AND PARAMETRO = 'oftalmoUsuario'");
    executa("INSERT INTO CPSIMPRESSO (CODIGOCPS, DATA, TITULO, TEXTO) VALUES (910, :P0, 'ORIENTACOES', 'Colirio de 8 em 8 horas')",
            {QDateTime(hoje, QTime(9, 0))});
    // The title prints in the header, which the user's options print here.
    QTemporaryDir pasta;
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    Arquivos::IniUsuario->writeString(QStringLiteral("relatorios"), QStringLiteral("imprimetituloreceita"), QStringLiteral("SIM"));
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    std::vector<std::string> impressos;
    janela->mostraImpressao = [&impressos](const report::Document& doc, bool direto) {
        EXPECT_FALSE(direto);
        impressos.push_back(s(report::captureText(doc).toString()));
    };
    int oculos = 0;
    janela->PanelOftalmologia->mostraReceitaOculos = [&] { ++oculos; };
    janela->PanelOftalmologia->findChild<QPushButton*>(QStringLiteral("SpeedButton18"))->click();
    EXPECT_EQ(oculos, 0);
    ASSERT_EQ(impressos.size(), 1u);
    for (const char* t : {"Receita Oftalmológica", "Colirio de 8 em 8 horas", "JOSE DA URGENCIA"})
        EXPECT_NE(impressos[0].find(t), std::string::npos) << t << "\n" << impressos[0];
    EXPECT_EQ(impressos[0].find("Receita Médica"), std::string::npos);
    // Without the header (the users' default) the document prints all the same.
    Arquivos::IniUsuario->writeString(QStringLiteral("relatorios"), QStringLiteral("imprimetituloreceita"), QStringLiteral("NAO"));
    janela->PanelOftalmologia->findChild<QPushButton*>(QStringLiteral("SpeedButton18"))->click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_NE(impressos[1].find("Colirio de 8 em 8 horas"), std::string::npos);
    EXPECT_EQ(impressos[1].find("Receita Oftalmológica"), std::string::npos);
}
