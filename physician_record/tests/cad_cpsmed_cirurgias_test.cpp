/*
 * Checks that the surgical agenda inside the physician's record window is built on demand. The
 * fixture stores one surgery for physician 1, logs him in as user 7 and makes the window over
 * throwaway settings files. The test then shows the agenda's tab, filters by that day and
 * physician, and expects the one booked patient. Showing the tab a second time must find the same
 * frame instead of building another.
 */
#include <gtest/gtest.h>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "scheduling/AgendaCirurgica.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The record window of physician 1 (user 7) with one surgery booked for him.
class CirurgiasMed : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("CirurgiasMed"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CONVENIO, PACIENTE, FEITO) "
                    "VALUES (1, 1, :P0, '07:30', 10, 'PACIENTE OPERADO', '0')",
                    {dia});
        });
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        // A failed ASSERT here leaves SetUp and the test body is skipped, but TearDown still runs;
        // its resets accept pointers that are still null.
        ASSERT_TRUE(pasta.isValid());
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
        Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
        geral = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_CPSMed>();
    }
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        // The settings files are statics of Arquivos and would outlive the fixture, so they are
        // released here, after the window.
        Arquivos::IniUsuario.reset();
        Arquivos::IniMed.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }

    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_CPSMed> janela;
};

TEST_F(CirurgiasMed, TheAttendancePageHasTheSurgicalAgendaMadeWhenItsTabShows)
{
    janela->resize(1300, 760);
    janela->show();
    QWidget* aba = janela->findChild<QWidget*>(QStringLiteral("TabCirurgias"));
    ASSERT_NE(aba, nullptr);
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is two parents up
    // from the page.
    auto* paginas = qobject_cast<QTabWidget*>(aba->parentWidget()->parentWidget());
    ASSERT_NE(paginas, nullptr);
    EXPECT_EQ(s(paginas->tabText(paginas->indexOf(aba))), "Marc. Cirurgia");
    EXPECT_GE(paginas->indexOf(janela->findChild<QWidget*>(QStringLiteral("TabSheet3"))), 0) << "beside the anamnesis";
    EXPECT_EQ(janela->findChild<TAgendaCirurgica*>(), nullptr);

    paginas->setCurrentWidget(aba);
    QApplication::processEvents();
    auto* agenda = janela->findChild<TAgendaCirurgica*>(QStringLiteral("AgendaCirurgica1"));
    ASSERT_NE(agenda, nullptr);
    EXPECT_FALSE(agenda->DbGrid1->isColumnHidden(6)) << "several insurers: the insurer column shows";
    // Both ends of each range get the same value, so the filter leaves the day dia and physician
    // 1, which is the booked row, and the total reads 1.
    agenda->w_Data1->setDate(dia);
    agenda->w_Data2->setDate(dia);
    agenda->w_Medico1->setText(QStringLiteral("1"));
    agenda->w_Medico2->setText(QStringLiteral("1"));
    agenda->BitBtn1Click();
    EXPECT_EQ(s(agenda->wTotal->text()), "Totais de Cirurgias:1");
    EXPECT_EQ(s(agenda->NomePaciente->text()), "PACIENTE OPERADO");
    // Shown again, the tab keeps its one frame.
    paginas->setCurrentIndex(0);
    paginas->setCurrentWidget(aba);
    EXPECT_EQ(janela->findChildren<TAgendaCirurgica*>().size(), 1);
}

}  // namespace
