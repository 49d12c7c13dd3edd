/*
 * Drives the haemodialysis prescription window through its own buttons and checks the rows it
 * stores and the documents it prints. SetUp opens the window on attendance 1 and replaces its
 * print callback, so a print lands in a list where pages and text can be examined. The tests read
 * the stored rows back with SQL instead of relying on what the window shows. Questions the window
 * asks are answered from a script, so each expected question has to be registered before the click
 * that raises it.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "clinical_documents/FichaHemo.h"
#include "clinical_documents/xHemo_Prescc.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 of MARIA in bed "LEITO 3" of "ALA A"; user 7 is the physician DR. TESTE.
class Hemodialise : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // NOME and A_NOME differ by a full stop: the print test looks for "DR. TESTE", which NOME
        // alone could not satisfy.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        Sessao().UsuarioEmUso = QStringLiteral("1");
        logaUsuario(7);
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TPRESCR_HEMOD>();
        // Set before Abre and before any click on Imprimir. Both vectors grow together, so
        // diretos[i] tells whether impressos[i] went straight to the printer.
        janela->mostraImpressao = [this](const report::Document& doc, bool direto) {
            impressos.push_back(doc);
            diretos.push_back(direto);
        };
        janela->Abre(1);
    }
    void TearDown() override
    {
        // The window goes first, while the scripted messages and the database it was opened on
        // still exist. The session is then put back to its defaults so that user 7 does not stay
        // logged in for the next test.
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    QPushButton* botao(const char* nome) const { return janela->controle<QPushButton>(nome); }
    // Writes the value to the edit and then straight to the dataset field, so what is stored does
    // not depend on when the edit hands its text over. BANHO, for example, is looked up as control
    // "w_BANHO". A missing control ends this helper alone; the calling test runs on with the
    // failure recorded.
    void digita(const char* campo, const QString& valor)
    {
        auto* e = janela->controle<ui::DBEdit>((std::string("w_") + campo).c_str());
        ASSERT_NE(e, nullptr) << campo;
        e->setFocus();
        e->setText(valor);
        janela->PRESC_HEMOD->fieldByName(QLatin1String(campo))->setValue(valor);
    }
    // Returns the key of the row the dataset stands on after Confirmar, which the callers use as
    // the new prescription's INDICE.
    int nova(const QString& banho)
    {
        botao("Incluir")->click();
        digita("BANHO", banho);
        digita("HEPARINA", QStringLiteral("5000UI"));
        digita("DIALISADOR", QStringLiteral("F8"));
        botao("Confirmar")->click();
        return janela->PRESC_HEMOD->fieldByName(QStringLiteral("INDICE"))->asInteger();
    }
    int linhas() { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM PRESCRICAOHEMOD WHERE CODIGOCPS = 1")).toInt(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TPRESCR_HEMOD> janela;
    std::vector<report::Document> impressos;
    std::vector<bool> diretos;
};

TEST_F(Hemodialise, ANewPrescriptionBelongsToTheAttendanceAndGetsItsOwnKey)
{
    // The generator is advanced before its value is used, so 40 here makes the next key 41, the
    // number the queries below rely on.
    executa("SET GENERATOR GEN_PRESCRICAOHEMOD TO 40");
    const int chave = nova(QStringLiteral("BICARBONATO"));
    EXPECT_EQ(chave, 41);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT BANHO FROM PRESCRICAOHEMOD WHERE INDICE = 41")).toString(), QStringLiteral("BICARBONATO"));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM PRESCRICAOHEMOD WHERE INDICE = 41")).toInt(), 7);
    EXPECT_EQ(janela->controle<QLabel>("LabelEstado")->text(), QStringLiteral("Navegando..."));

    // Deleting asks; No keeps the row.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
    botao("Excluir")->click();
    EXPECT_EQ(linhas(), 1);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    botao("Excluir")->click();
    EXPECT_EQ(linhas(), 0);
}

TEST_F(Hemodialise, ACopyKeepsTheSettingsDateAndAttendanceUnderItsCopier)
{
    const int origem = nova(QStringLiteral("ACETATO"));
    // Gives the source a user and a date that a fresh row would not have. The copy can then be
    // seen to keep DATA but to take user 7 in place of 5.
    executa("UPDATE PRESCRICAOHEMOD SET USER1 = 5, DATA = '2026-03-01 10:00:00' WHERE INDICE = :P0", {origem});
    // Reopens the attendance so the window's dataset picks up the values changed behind it by SQL.
    janela->Abre(1);
    const int copia = janela->CopiarClick();
    ASSERT_GT(copia, origem);
    EXPECT_EQ(linhas(), 2);
    const auto campo = [&](const char* c) {
        return valorGravado(QStringLiteral("SELECT %1 FROM PRESCRICAOHEMOD WHERE INDICE = %2").arg(QLatin1String(c)).arg(copia));
    };
    EXPECT_EQ(campo("BANHO").toString(), QStringLiteral("ACETATO"));
    EXPECT_EQ(campo("HEPARINA").toString(), QStringLiteral("5000UI"));
    EXPECT_EQ(campo("CODIGOCPS").toInt(), 1);
    EXPECT_EQ(campo("DATA").toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    EXPECT_EQ(campo("USER1").toInt(), 7);
    EXPECT_EQ(campo("DATAUSER1").toDate(), QDate::currentDate());
}

TEST_F(Hemodialise, ThePreviewHasTheSheetAndTheNursingPageThePrinterTheSheet)
{
    // The bed line needs all three rows: INTER4 points to ward 1 and bed 3, and their A_NOME
    // values make "ALA A,LEITO 3".
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'ALA A')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (3, 'LEITO 3')");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, LEITO, A_ALA) VALUES (1, 1, '2026-03-10', 3, 1)");
    nova(QStringLiteral("BICARBONATO"));
    // Saves a picture of the window if TAV_FOTOS names a folder; no check depends on it.
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty()) janela->grab().save(fotos + QStringLiteral("/hemo_janela.png"));
    botao("Imprimir")->click();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    ASSERT_EQ(impressos[0].pageCount(), 2);
    const std::string texto = s(report::captureText(impressos[0]).toString());
    for (const char* t : {"PRESCRIÇÃO DE HEMODIÁLISE", "REGISTRO: 1", "NOME: MARIA", "Leito: ALA A,LEITO 3", "Gestante: Não", "BICARBONATO",
                          "5000UI", "DR. TESTE", "Condutividade NA", "Peso Pós:", "HISTÓRICO DE ENFERMAGEM", "Ficha_Hemo2"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        report::renderPageImage(impressos[0], 0, 80).save(fotos + QStringLiteral("/hemo.png"));

    // With the box ticked the print goes straight to the printer and drops the nursing page: one
    // page instead of two.
    janela->controle<QCheckBox>("CheckBox1")->setChecked(true);
    botao("Imprimir")->click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(diretos[1]);
    EXPECT_EQ(impressos[1].pageCount(), 1);
    QTemporaryDir pasta;
    ASSERT_TRUE(report::exportPdf(impressos[1], pasta.filePath("hemo.pdf")));
    EXPECT_GT(QFileInfo(pasta.filePath("hemo.pdf")).size(), 1000);
}

TEST_F(Hemodialise, WithoutABedTheBedLineIsEmpty) { EXPECT_TRUE(fichahemo::Leito(1).isEmpty()); }

}  // namespace
