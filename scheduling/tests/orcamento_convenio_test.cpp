#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtGui/QAction>
#include <memory>
#include <string>
#include <vector>

#include "data/DadosAgenda.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/OperacoesMarcacao.h"
#include "scheduling/OrcamentoConvenio.h"
#include "scheduling/RegMarcacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Catalogue values: 9101 is worth 100.25, 9102 150.25, 9103 1250.00, 9104 has no value.
class OrcamentoConvenioTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("OrcamentoConvenioTest"), [this] {
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, TOTAL) VALUES (9101, '00010014', 'CONSULTA', 1, 100.25)");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, TOTAL) VALUES (9102, '10101012', 'RETORNO', 1, 150.25)");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, TOTAL) VALUES (9103, '40601013', 'EXAME', 1, 1250)");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (9104, '40601014', 'SEM VALOR', 1)");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (900, 'DRA. LUCIA', 'S', 'S', 'S')");
        });
    }
    void convenio(int codigo, const QVariant& tipo, const QVariant& remessa)
    {
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REMESSA) VALUES (:P0, :P1, :P2, :P3)",
                {codigo, QStringLiteral("CONVENIO %1").arg(codigo), tipo, remessa});
    }
    void marcacao(int numero, const QDate& d, const QVariant& conv, const QVariant& proc, const char* hora = "08:00")
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CONVENIO, CODIGOPROC, PACIENTE) "
                "VALUES (:P0, 900, :P1, :P2, 1, 1, :P3, :P4, 'MARIA')",
                {numero, d, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), conv, proc});
    }
};

TEST_F(OrcamentoConvenioTest, TheMonthsAppointmentsOfTheInsurerAgainstItsAllotment)
{
    convenio(71, 10, 1000);      // public system
    convenio(72, 13, 1000);      // a named insurer kind: no budget, no group
    convenio(73, 8, QVariant());  // philanthropic without allotment
    convenio(74, 0, 5000);
    convenio(75, 10, 200);       // spent beyond its allotment
    convenio(76, 10, 500);       // nothing booked
    convenio(77, QVariant(), 300);  // kind not filled counts as "SEM DEFINIÇÃO"
    const QDate marco(2026, 3, 10);
    // Insurer 71 in March: 100.25 on the first day, 150.25 on the last.
    marcacao(9200, QDate(2026, 3, 1), 71, 9101);
    marcacao(9201, QDate(2026, 3, 31), 71, 9102);
    // Outside March or without a value: not counted.
    marcacao(9202, QDate(2026, 4, 1), 71, 9103);
    marcacao(9203, QDate(2026, 2, 28), 71, 9103);
    // (One patient per slot: the same day's bookings at times of their own.)
    marcacao(9204, QDate(2026, 3, 15), 71, QVariant());
    marcacao(9205, QDate(2026, 3, 15), 71, 9104, "08:10");
    marcacao(9206, QDate(2025, 3, 15), 71, 9103);   // March of another year
    marcacao(9210, QDate(2026, 3, 15), 74, 9103, "08:20");
    marcacao(9220, QDate(2026, 3, 2), 75, 9101);
    marcacao(9221, QDate(2026, 3, 3), 75, 9102);
    marcacao(9230, QDate(2026, 3, 3), 77, 9101, "08:10");
    marcacao(9231, QDate(2026, 3, 3), 72, 9101, "08:20");

    using G = orcamento::Orcamento::Grupo;
    struct Caso {
        const char* nome;
        QVariant convenio;
        bool visivel;
        G grupo;
        const char* texto;
    };
    const std::vector<Caso> casos = {
        {"public insurer of the month", 71, true, G::Mostra, "250,50/749,50"},
        {"named insurer kind", 72, false, G::Esconde, ""},
        {"philanthropic without allotment", 73, false, G::Mostra, ""},
        {"thousands grouped", 74, true, G::Mostra, "1.250,00/3.750,00"},
        {"spent beyond the allotment", 75, true, G::Mostra, "250,50/-50,50"},
        {"nothing booked", 76, true, G::Mostra, "0,00/500,00"},
        {"kind not filled", 77, true, G::Mostra, "100,25/199,75"},
        {"no insurer", QVariant(), false, G::Mantem, ""},
        {"unknown insurer", 999, false, G::Mantem, ""},
    };
    for (const Caso& c : casos) {
        const orcamento::Orcamento o = orcamento::doConvenio(c.convenio, marco);
        EXPECT_EQ(o.visivel, c.visivel) << c.nome;
        EXPECT_EQ(o.grupoSus, c.grupo) << c.nome;
        EXPECT_EQ(s(o.texto), c.texto) << c.nome;
    }
}

TEST_F(OrcamentoConvenioTest, TheBookShowsTheBudgetOfTheCurrentMonthWhateverDayItShows)
{
    ScriptedMessages msgs;
    convenio(71, 10, 1000);
    convenio(72, 13, 1000);
    const QDate hoje = QDate::currentDate();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    const QDate outroMes = hoje.addMonths(1);
    marcacao(9200, hoje, 71, 9101, "08:00");
    marcacao(9201, primeiro, 71, 9102, "09:00");
    marcacao(9202, outroMes, 71, 9103, "08:00");
    marcacao(9203, outroMes, QVariant(), QVariant(), "09:00");
    executa("UPDATE MARCACAO SET PACIENTE = NULL WHERE NUMERO = 9203");
    auto janela = std::make_unique<TRegMarcacao>();
    janela->FormActivate();
    ASSERT_TRUE(janela->w_Utilizado);
    EXPECT_TRUE(janela->LabelUtilizado->isHidden());
    EXPECT_TRUE(janela->w_Utilizado->isHidden());
    // The book on next month's day: its 1250.00 is not this month's.
    janela->w_Data->setSelectedDate(outroMes);
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_MedicosExit();
    db::DataSet* m = DadosAgenda()->Marcacao;
    ASSERT_TRUE(m->locate("NUMERO", {9202}));
    EXPECT_FALSE(janela->w_Utilizado->isHidden());
    EXPECT_FALSE(janela->LabelUtilizado->isHidden());
    EXPECT_EQ(s(janela->LabelUtilizado->text()), "Utilizado/Saldo:");
    EXPECT_EQ(s(janela->w_Utilizado->text()), "250,50/749,50");
    EXPECT_FALSE(janela->w_grupoSUS->isHidden());
    // A row without insurer hides the budget.
    ASSERT_TRUE(m->locate("NUMERO", {9203}));
    EXPECT_TRUE(janela->w_Utilizado->isHidden());
    // Another station books for the insurer this month; back on the row the sum is read again.
    marcacao(9204, hoje, 71, 9102, "10:00");
    ASSERT_TRUE(m->locate("NUMERO", {9202}));
    EXPECT_EQ(s(janela->w_Utilizado->text()), "400,75/599,25");
    // The insurer typed into the row: another kind hides the budget and the group at once.
    m->edit();
    m->fieldByName("CONVENIO")->setValue(72);
    EXPECT_TRUE(janela->w_Utilizado->isHidden());
    EXPECT_TRUE(janela->LabelUtilizado->isHidden());
    EXPECT_TRUE(janela->w_grupoSUS->isHidden());
    m->fieldByName("CONVENIO")->setValue(71);
    EXPECT_FALSE(janela->w_Utilizado->isHidden());
    EXPECT_FALSE(janela->w_grupoSUS->isHidden());
    m->cancel();
    janela.reset();
    TRegMarcacao::ultimoDia = QDate();
    TRegMarcacao::ultimoMedico = 0;
    msgs.verifyDone();
}

// The grid's registered names are not typed over, and the single unblock
// of the menu is offered only on a blocked slot.
TEST_F(OrcamentoConvenioTest, TheBookOffersOnlyControlsThatDoTheirWork)
{
    ScriptedMessages msgs;
    convenio(71, 10, 1000);
    const QDate hoje = QDate::currentDate();
    marcacao(9200, hoje, 71, 9101, "08:00");
    marcacao(9201, hoje, QVariant(), QVariant(), "09:00");
    executa("UPDATE MARCACAO SET PACIENTE = NULL, ESTADO = 'Ï' WHERE NUMERO = 9201");
    marcacao(9202, hoje, QVariant(), QVariant(), "10:00");
    executa("UPDATE MARCACAO SET PACIENTE = NULL WHERE NUMERO = 9202");
    auto janela = std::make_unique<TRegMarcacao>();
    janela->FormActivate();
    janela->w_Data->setSelectedDate(hoje);
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_MedicosExit();
    db::DataSet* m = DadosAgenda()->Marcacao;
    ASSERT_TRUE(m->locate("NUMERO", {9200}));
    EXPECT_FALSE(janela->DBGrid1->isColumnEditable(TGradeMarcacao::ColNomeConvenio));
    EXPECT_TRUE(janela->DBGrid1->isColumnEditable(TGradeMarcacao::ColConvenio));
    // Without the shift switch the morning choice would change nothing.
    Q_EMIT janela->PopupMenu2->aboutToShow();
    EXPECT_FALSE(janela->OpcaoM2->isVisible());
    EXPECT_TRUE(janela->OpcaoM3->isVisible());
    QAction* unico = janela->PopupMenu2->findChild<QAction*>(QStringLiteral("DesbloquearUnico"));
    ASSERT_TRUE(unico);
    struct Caso {
        int numero;
        bool oferece;
    };
    for (const Caso& c : {Caso{9200, false}, Caso{9201, true}, Caso{9202, false}}) {
        ASSERT_TRUE(m->locate("NUMERO", {c.numero}));
        Q_EMIT janela->PopupMenu2->aboutToShow();
        EXPECT_EQ(unico->isEnabled(), c.oferece) << c.numero;
    }
    // Offered on the blocked slot, it opens it.
    ASSERT_TRUE(m->locate("NUMERO", {9201}));
    Q_EMIT janela->PopupMenu2->aboutToShow();
    unico->trigger();
    EXPECT_TRUE(valorGravado("SELECT ESTADO FROM MARCACAO WHERE NUMERO = 9201").isNull());
    EXPECT_TRUE(valorGravado("SELECT USERB2 FROM MARCACAO WHERE NUMERO = 9202").isNull());
    janela.reset();
    // With the switch the morning choice is offered and keeps the day to its morning.
    parametro(QStringLiteral("ExibirMarcacaoTurno"), QStringLiteral("S"));
    marcacao(9203, hoje, QVariant(), QVariant(), "14:00");
    janela = std::make_unique<TRegMarcacao>();
    janela->FormActivate();
    janela->w_Data->setSelectedDate(hoje);
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_MedicosExit();
    Q_EMIT janela->PopupMenu2->aboutToShow();
    ASSERT_TRUE(janela->OpcaoM2->isVisible());
    janela->OpcaoM2->trigger();
    EXPECT_EQ(m->recordCount(), 3);
    EXPECT_FALSE(m->locate("NUMERO", {9203}));
    janela.reset();
    TRegMarcacao::ultimoDia = QDate();
    TRegMarcacao::ultimoMedico = 0;
    msgs.verifyDone();
}

// A booking moved or copied onto its own slot is refused as onto a taken
// slot, and stays as it was.
TEST_F(OrcamentoConvenioTest, ABookingMovedOntoItsOwnSlotIsRefusedAsTaken)
{
    marcacao(9200, QDate::currentDate(), 71, 9101, "08:00");
    EXPECT_EQ(s(opmarc::transfere(opmarc::bancoPrincipal(), 9200, 9200, QStringLiteral("X"), 53)),
              "Horario já preenchido. Impossivel Transferir");
    EXPECT_NE(s(opmarc::copia(opmarc::bancoPrincipal(), 9200, 9200)), "");
    EXPECT_NE(s(opmarc::copia(opmarc::bancoPrincipal(), 9200, 9200)), "Registro de marcação não encontrado.");
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9200").toString().trimmed()), "MARIA");
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9200").toInt(), 1);
}

}  // namespace
