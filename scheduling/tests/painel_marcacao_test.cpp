/*
 * Tests of the appointment window against a real database: each test adds bookings for today,
 * builds the window, opens a professional's day and moves the dataset cursor. The checks then read
 * the widgets, since the panel and the grid columns are expected to change with the current row
 * and the professional. The window works on the shared Marcacao dataset from DadosAgenda, so a
 * locate there stands for the user picking a row. Parameters are written before the window is
 * built. The last day and professional live in statics that outlast a window, and the fixture
 * clears them after each test.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <memory>

#include "data/DadosAgenda.h"
#include "data/Parametros.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBControls.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Fixture with one ordinary professional (910), one marked as transport (911), insurer 81 with two
// plans, and patient 61 with a full address.
class PainelMarcacaoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("PainelMarcacaoTest"), [this] {
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA, TRANSPORTE) VALUES (910, 'DR. PAULO', 'S', 'S', 'S', 'N')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA, TRANSPORTE) VALUES (911, 'AMBULANCIA 1', 'S', 'S', 'S', 'S')");
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO) VALUES (81, 'PLANO OITENTA', 2)");
            executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (7, 81, 'ENFERMARIA')");
            executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (12, 81, 'APARTAMENTO')");
            // Plan 33 belongs to insurer 82, so it must stay out of the list offered on rows of
            // insurer 81.
            executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (33, 82, 'OUTRO CONVENIO')");
            // The trailing spaces in the street and the district are deliberate: the address label
            // is expected without them.
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP) "
                    "VALUES (61, 'JOANA LIMA', 'F', 'RUA DAS FLORES  ', '120', 'CENTRO  ', 'BETIM', '32600000')");
        });
    }
    // Resetting the statics here rather than at the end of a test also covers a failed ASSERT,
    // which returns from the test body early.
    void TearDown() override
    {
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        AtendimentoFixture::TearDown();
    }
    // Books a slot for today under insurer 81. A null codigoPac and paciente make the slot free.
    // The date is the database's CURRENT_DATE while abre selects the client's current date, so
    // both clocks must agree on the day.
    void marcacao(int numero, int medico, const char* hora, const QVariant& codigoPac, const QVariant& paciente)
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CONVENIO, CODIGOPAC, PACIENTE) "
                "VALUES (:P0, :P1, CURRENT_DATE, :P2, 1, 1, 81, :P3, :P4)",
                {numero, medico, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), codigoPac, paciente});
    }
    // Opens today's book of a professional. The date and the combo are set first because the exit
    // handler, called directly here, takes the place of the user leaving the field. Callers run
    // FormActivate beforehand.
    static void abre(TRegMarcacao& j, int medico)
    {
        j.w_Data->setSelectedDate(QDate::currentDate());
        j.w_Medicos->setCurrentIndex(j.w_Medicos->findData(medico));
        j.w_MedicosExit();
    }
};

// A booked row keeps its patient when the company and the user may not
// change patients; the address and the plan list follow the row; a
// transport professional's book shows the hospital set of columns.
TEST_F(PainelMarcacaoTest, ThePanelFollowsTheCurrentAppointmentAndItsProfessional)
{
    ScriptedMessages msgs;
    parametro("HabilitaMudarPaciente", "N");
    // The refusal is needed at both levels: with the company parameter alone at 'N', the patient
    // code stays open, as the last test shows.
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 'VANTELO', 'HabilitaMudarPaciente', 'N')");
    parametro("marcacaosemplano", "N");
    parametro("HospitaisTransporte", "HOSP. REGIONAL; SANTA CASA");
    EsqueceParametrosSessao();
    marcacao(9301, 910, "08:00", 61, QStringLiteral("JOANA LIMA"));
    marcacao(9302, 910, "08:30", QVariant(), QVariant());
    marcacao(9303, 911, "09:00", QVariant(), QVariant());

    auto janela = std::make_unique<TRegMarcacao>();
    janela->FormActivate();
    abre(*janela, 910);
    db::DataSet* m = DadosAgenda()->Marcacao;
    auto* sb1 = janela->findChild<QToolButton*>(QStringLiteral("SB1"));
    auto* endereco = janela->findChild<QLabel*>(QStringLiteral("w_Endereco"));
    auto* obs = janela->findChild<QLabel*>(QStringLiteral("LabelObs"));
    ASSERT_TRUE(sb1 && endereco && obs);

    // Every check down to the next locate depends on this row being current.
    ASSERT_TRUE(m->locate("NUMERO", {9301}));
    EXPECT_FALSE(janela->r_CodigoPac->isEnabled());
    EXPECT_FALSE(sb1->isEnabled());
    EXPECT_EQ(s(endereco->text()), "Endereço: RUA DAS FLORES, 120, CENTRO, BETIM-CEP:32600000");
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColPlano));
    const ui::GridEditor plano = janela->DBGrid1->fieldEditor(QStringLiteral("PLANO"));
    // Codes are padded to four digits, so plan 7 reads 0007 and plan 12 reads 0012.
    EXPECT_EQ(plano.pickList, (QStringList{QStringLiteral("0007-ENFERMARIA"), QStringLiteral("0012-APARTAMENTO")}));
    EXPECT_TRUE(plano.storeCode);
    EXPECT_EQ(s(obs->text()), "Obs.");
    EXPECT_TRUE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColAcompanhante));
    EXPECT_EQ(janela->r_Obs->findText(QStringLiteral("Revisão de Cirurgia")), 6);
    // Reads the header anew on each call, so the same check serves after each change of
    // professional.
    const auto tituloObs = [&] {
        return s(janela->DBGrid1->model()->headerData(TGradeMarcacao::ColObservacao, Qt::Horizontal).toString());
    };
    EXPECT_EQ(tituloObs(), "Observação");

    // A free slot: the patient may be chosen; no patient, no address.
    ASSERT_TRUE(m->locate("NUMERO", {9302}));
    EXPECT_TRUE(janela->r_CodigoPac->isEnabled());
    EXPECT_TRUE(sb1->isEnabled());
    EXPECT_EQ(s(endereco->text()), "Endereço:");

    // The transport professional's book.
    abre(*janela, 911);
    ASSERT_TRUE(m->locate("NUMERO", {9303}));
    EXPECT_EQ(s(obs->text()), "Hospital");
    for (int c : {TGradeMarcacao::ColConvenio, TGradeMarcacao::ColNomeConvenio, TGradeMarcacao::ColPlano})
        EXPECT_TRUE(janela->DBGrid1->isColumnHidden(c)) << c;
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColAcompanhante));
    // The parameter is split at the semicolon, and the space after it is not kept in the second
    // name.
    EXPECT_EQ(janela->DBGrid1->fieldEditor(QStringLiteral("OBSERVACAO")).pickList,
              (QStringList{QStringLiteral("HOSP. REGIONAL"), QStringLiteral("SANTA CASA")}));
    EXPECT_EQ(tituloObs(), "Hospital");
    // The title follows the professional back, and holds over a new day's rows.
    abre(*janela, 910);
    // Going 911, 910, 911 shows that the title is set in both directions and not just on the first
    // opening.
    ASSERT_TRUE(m->locate("NUMERO", {9301}));
    EXPECT_EQ(tituloObs(), "Observação");
    abre(*janela, 911);
    ASSERT_TRUE(m->locate("NUMERO", {9303}));
    EXPECT_EQ(tituloObs(), "Hospital");
    // The window is destroyed while msgs still exists, so the final check also covers its closing.
    janela.reset();
    msgs.verifyDone();
}

// The main window hides the observation column when it prepares the book;
// sizing the window shows it again and hides the DICOM column.
TEST_F(PainelMarcacaoTest, SizingTheBookShowsTheObservationAndHidesDicom)
{
    ScriptedMessages msgs;
    auto janela = std::make_unique<TRegMarcacao>();
    janela->FormActivate();
    janela->DBGrid1->setColumnHidden(TGradeMarcacao::ColObservacao, true);
    // The DICOM column must start visible, or the last check would pass without the resize having
    // done anything.
    ASSERT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColDicom));
    // The new size comes first, then the old one. sendEvent delivers at once and does not take
    // ownership, so the event can live on the stack and the window need not be shown.
    QResizeEvent ev(QSize(1200, 700), QSize(1000, 600));
    QCoreApplication::sendEvent(janela.get(), &ev);
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColObservacao));
    EXPECT_TRUE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColDicom));
    janela.reset();
    msgs.verifyDone();
}

// Changing patients allowed to the user: a booked row's patient code stays open.
TEST_F(PainelMarcacaoTest, AUserAllowedToChangePatientsKeepsTheCodeOpenOnABookedRow)
{
    ScriptedMessages msgs;
    // Just the company level refuses here; no USUARIOCONFIG row is added for the user, and that is
    // enough to keep the code open.
    parametro("HabilitaMudarPaciente", "N");
    EsqueceParametrosSessao();
    marcacao(9301, 910, "08:00", 61, QStringLiteral("JOANA LIMA"));
    auto janela = std::make_unique<TRegMarcacao>();
    janela->FormActivate();
    abre(*janela, 910);
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9301}));
    EXPECT_TRUE(janela->r_CodigoPac->isEnabled());
    janela.reset();
    msgs.verifyDone();
}

}  // namespace
