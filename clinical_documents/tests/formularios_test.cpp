// The insurer form window, the dental statistics filter and the paper forms
// printed for hand filling.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <memory>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xFiltroOdonto.h"
#include "clinical_documents/xFormulariosEmBranco.h"
#include "clinical_documents/xImpFormulario.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

TEST(ImpFormulario, FormularioPelaFamiliaDoConvenio)
{
    // Families 1 to 4 lead to rows 0, 2, 4 and 8 of the form list. Any other family tried here
    // gives -1, meaning no row to select.
    const struct {
        int familia, linha;
    } casos[] = {{1, 0}, {2, 2}, {3, 4}, {4, 8}, {0, -1}, {5, -1}, {10, -1}};
    for (const auto& c : casos) EXPECT_EQ(impformulario::linhaDoFormulario(c.familia), c.linha) << c.familia;
}

class Formularios : public ImpressosFixture {
protected:
    // Reads the text from the report document itself, so these tests need no PDF.
    static QString texto(const report::Document& d) { return report::captureText(d).toString(); }
};

TEST_F(Formularios, ImpFormularioCarregaOAtendimentoEEscolheOFormulario)
{
    // Two exams of the same attendance differ in SELECAO. Only the one marked S may be loaded,
    // which is why a single record is expected below.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, TIPO, SELECAO, QTDE) VALUES (971, 1, '28040481', 'HEMOGRAMA', 'E', 'S', 1)");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, TIPO, SELECAO, QTDE) VALUES (972, 1, '28010010', 'GLICEMIA', 'E', 'N', 1)");
    TImpFormulario janela;
    // Nine entries with the last one blank: row 8 is a real position in the list, not the absence
    // of a choice.
    EXPECT_EQ(janela.Lista->count(), 9);
    EXPECT_EQ(janela.Lista->item(8)->text(), QString());
    // Changing the text is enough to load the attendance, its exams and its patient, and to select
    // the insurer's form. No button is pressed.
    janela.w_Paciente->setText(QStringLiteral("1"));
    EXPECT_EQ(janela.Lista->currentItem()->text(), QStringLiteral("Bradesco"));
    EXPECT_EQ(janela.CPS6->recordCount(), 1);
    EXPECT_EQ(janela.CPS6->fieldByName(QStringLiteral("A_TIPO"))->asString(), QStringLiteral("H"));
    EXPECT_EQ(janela.Paciente->fieldByName(QStringLiteral("A_NOME"))->asString(), QStringLiteral("MARIA"));
    EXPECT_FALSE(janela.Paciente->field(4)->isNull());   // the age from the database function
    // Family 4: the empty last item, not "GEAP".
    executa("UPDATE CONVENIO SET FROMCONVENIO = 4 WHERE CONVENIO = 10");
    // Qt reports no change when the same text is set again. "01" is a different text for the same
    // number, so the window loads attendance 1 again and sees family 4.
    janela.w_Paciente->setText(QStringLiteral("01"));
    EXPECT_EQ(janela.Lista->currentRow(), 8);
    // Cleared, or not a number: what is loaded stays.
    janela.w_Paciente->setText(QString());
    // The text begins with a digit but is not a number as a whole, so it must be ignored and not
    // read as attendance 1.
    janela.w_Paciente->setText(QStringLiteral("1 or 1=1"));
    EXPECT_TRUE(janela.CPS1->active());
    EXPECT_EQ(janela.Lista->currentRow(), 8);
    // The look-up writes the attendance picked.
    TImpFormulario::BuscaAtendimento() = [] { return 1.0; };
    // Emptied first, so the "1" checked below can only come from the look-up.
    janela.w_Paciente->clear();
    janela.findChild<QToolButton*>(QStringLiteral("SB2"))->click();
    // The look-up function is static and shared by all windows of this class, so it is removed
    // before another test can meet it.
    TImpFormulario::BuscaAtendimento() = {};
    EXPECT_EQ(janela.w_Paciente->text(), QStringLiteral("1"));
}

TEST_F(Formularios, FiltroOdontoMostraOuImprimeAEstatisticaDoPeriodo)
{
    TFiltroOdonto filtro;
    EXPECT_EQ(filtro.w_Data1->date(), QDate::currentDate().addMonths(-1));
    // The period is one day on each side of the fixture's day, so that day lies inside it without
    // touching a limit.
    filtro.w_Data1->setDate(dia.addDays(-1));
    filtro.w_Data2->setDate(dia.addDays(1));
    filtro.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    filtro.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    // Fatal because both entries are indexed below. The first button shows the report and the
    // second sends it straight to the printer, in the order of the clicks.
    ASSERT_EQ(impressoes.size(), 2u);
    EXPECT_FALSE(impressoes[0].direto);
    EXPECT_TRUE(impressoes[1].direto);
    const QString t = texto(impressoes[0].doc);
    EXPECT_TRUE(t.contains(QStringLiteral("PROGRAMA DE SAÚDE BUCAL"))) << s(t);
    EXPECT_TRUE(t.contains(dia.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
}

TEST_F(Formularios, FormulariosEmBrancoSemDadosDoPaciente)
{
    executa("UPDATE PACIENTE SET IDENTIDADE = '12345', TRABALHO = 'SOLDADOR' WHERE CODIGOPAC = 1");
    // Comes after the UPDATE so that the patient is fixed with the new identity number and
    // occupation.
    dados->FixaPaciente(QStringLiteral("1"));
    TRPME rpme;
    TFormAudiometria audio;
    rpme.w_Ala = QStringLiteral("ALA NORTE");
    const QString cheio = texto(rpme.Documento()) + texto(audio.Documento());
    for (const char* t : {"NOME: MARIA", "ENF: ALA NORTE", "Nº PRONTUÁRIO 1", "IDENTIDADE: 12345", "FUNÇÃO: SOLDADOR", "AUDIOGRAMA ORELHA DIREITA",
                          "8000", "120", "SERVIÇO DE ENFERMAGEM", "APRAZAMENTO DE ENFERMAGEM"})
        EXPECT_TRUE(cheio.contains(QString::fromUtf8(t))) << t << "\n" << s(cheio);
    // The same two objects are rendered again, so the blank forms must also drop the data left
    // from the filled ones.
    rpme.EmBranco = audio.EmBranco = true;
    // The ward was set by the test and does not come from the patient, so it is cleared
    // separately.
    rpme.w_Ala.clear();
    const QString branco = texto(rpme.Documento()) + texto(audio.Documento());
    for (const char* t : {"MARIA", "12345", "SOLDADOR", "ALA NORTE", "Nº PRONTUÁRIO 1"})
        EXPECT_FALSE(branco.contains(QString::fromUtf8(t))) << t;
    // The captions have to stay, since a blank form is completed by hand.
    EXPECT_TRUE(branco.contains(QStringLiteral("NOME: ")));
}

TEST_F(Formularios, FichaObstetricaComMaeEAtendenteSemApelido)
{
    executa("UPDATE PACIENTE SET SANGUE = 'O+' WHERE CODIGOPAC = 1");
    // Without a nickname the attendant must be printed as DR. TESTE. The login comes after this
    // change so that it meets the row already without one.
    executa("UPDATE USUARIOS SET APELIDO = NULL WHERE CODIGO = 7");
    logaUsuario(7);
    dados->FixaPaciente(QStringLiteral("1"));
    TFichaObstetrica1 frente;
    TFichaObstetrica2 verso;
    // Front and back are separate reports, each read into its own text so that a heading on the
    // wrong side is noticed.
    const QString p1 = texto(frente.Documento()), p2 = texto(verso.Documento());
    for (const char* t : {"NOME DA MÃE MARIA", "GRUPO SANGUINEO O+", "13-CORDÃO UMBILICAL", "Atendente: DR. TESTE", "FichaObstetricia1"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(t))) << t << "\n" << s(p1);
    for (const char* t : {"GRAUS DE APGAR", "TOTAL", "Capurro:", "FichaObstetricia2"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(t))) << t;
}

}  // namespace
