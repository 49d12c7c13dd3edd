#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtGui/QAction>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/AgendaDia.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// ------------------------------------------------------------ the day's condition and calendar

TEST(AgendaDia, TheConditionNarrowsTheDayAndBindsEveryValue)
{
    struct Caso {
        const char* nome;
        agenda::FiltroDia f;
        const char* texto;
        int parametros;
    };
    agenda::FiltroDia base;
    base.medico = 900;
    base.dia = QDate(2026, 3, 10);
    auto usuario = base;
    usuario.grupoUsuario = QStringLiteral("03");
    usuario.codigoUsuario = QStringLiteral("40301010");
    usuario.porExame = true;
    auto exame = base;
    exame.porExame = true;
    auto manhaDesligada = base;
    manhaDesligada.turno = agenda::Turno::Manha;
    auto manha = manhaDesligada;
    manha.turnoLigado = true;
    auto tarde = base;
    tarde.turno = agenda::Turno::Tarde;
    auto unidade = base;
    unidade.porUnidade = true;
    unidade.unidade = 7;
    unidade.procedimento = QStringLiteral("10101012");
    auto semParametro = unidade;
    semParametro.porUnidade = false;
    const std::vector<Caso> casos = {
        {"all rows of the day", base, "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA", 2},
        {"the user's procedure wins over the exam rule", usuario,
         "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA AND M.GRUPOSUS = :AG_GRUPO AND M.CODIGOAMB = :AG_CODIGO", 4},
        {"exams only", exame, "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA AND ((S.A_TIPO = 'B') OR (S.A_TIPO IS NULL))", 2},
        {"morning without the parameter", manhaDesligada, "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA", 2},
        {"morning", manha, "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA AND M.HORA < CAST('12:59' AS TIME)", 2},
        {"afternoon whatever the parameter", tarde, "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA AND M.HORA > CAST('13:00' AS TIME)", 2},
        {"unit and procedure", unidade,
         "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA AND (M.UNIDADENEGOCIO = :AG_UNIDADE) AND (M.CODIGOAMB = :AG_PROC)", 4},
        {"unit filters only with production by unit", semParametro, "WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA", 2},
    };
    for (const Caso& c : casos) {
        const agenda::CondicaoDia r = agenda::condicaoDia(c.f);
        EXPECT_EQ(s(r.texto), c.texto) << c.nome;
        EXPECT_EQ(r.parametros.size(), c.parametros) << c.nome;
    }
}

TEST(AgendaDia, WorkingDaysOfTheMonthFollowTheWeeklyCounts)
{
    agenda::Jornada soTardeSegunda;
    soTardeSegunda.tarde[0] = 5;
    // February 2027 has 28 days; its Mondays are 1, 8, 15 and 22.
    const QDate fevereiro(2027, 2, 1);
    QVector<int> esperado(31, 0);
    for (int d : {1, 8, 15, 22}) esperado[d - 1] = d;
    EXPECT_EQ(agenda::diasDeAtendimento(fevereiro, soTardeSegunda, true), esperado);
    // Right after the professional is chosen only the mornings count.
    EXPECT_EQ(agenda::diasDeAtendimento(fevereiro, soTardeSegunda, false), QVector<int>(31, 0));
    EXPECT_EQ(s(agenda::diasDaSemana(soTardeSegunda)), "Seg");
    agenda::Jornada domingo;
    domingo.tarde[6] = 3;
    domingo.manha[2] = 4;
    EXPECT_EQ(s(agenda::diasDaSemana(domingo)), " Qua Dom");
    EXPECT_EQ(agenda::colunaIntervaloManha(5).toStdString(), "SEBADO3");
    EXPECT_EQ(agenda::colunaIntervaloManha(0).toStdString(), "SEGUNDA3");
    EXPECT_EQ(s(agenda::tituloDia(QDate(2026, 3, 10))), "              10 de Março de 2026");

    agenda::Jornada j;
    j.manha[1] = 10;
    j.tarde[1] = 6;
    j.intervaloTarde[1] = 20;
    j.inicioManha[1] = QTime(7, 30);
    const agenda::PainelDia p = agenda::painelDia(QDate(2026, 3, 10), j);   // a Tuesday
    EXPECT_EQ(p.maximo, 16);
    EXPECT_EQ(p.intervalo, 20);   // no morning interval: the afternoon's
    EXPECT_EQ(s(p.inicio), "07:30");
}

// ------------------------------------------------------------ painting

TEST(GradeMarcacaoPintura, EachCellTakesTheColourOfItsRowAndColumn)
{
    OpcoesGrade o;
    o.corGrade = QColor(200, 200, 250);
    o.corInformacao = QColor(255, 255, 225);
    o.hoje = QDate(2026, 3, 10);
    o.corTriagem = [](int classe) { return classe == 2 ? QColor(Qt::magenta) : QColor(); };
    const QColor proprio(Qt::white);
    const QColor textoProprio(Qt::darkGray);
    const auto cel = [&](const LinhaGrade& l, const char* campo, bool sel = false) {
        return TGradeMarcacao::pinta(l, QLatin1String(campo), sel, proprio, textoProprio, o);
    };
    LinhaGrade impar;   // the first row of the day
    impar.linha = 0;
    LinhaGrade par;
    par.linha = 1;

    // Stripes: odd rows black on the grid colour, even rows as the grid drew them.
    EXPECT_EQ(cel(impar, "PACIENTE").fundo, o.corGrade);
    EXPECT_EQ(cel(impar, "PACIENTE").texto, QColor(Qt::black));
    EXPECT_EQ(cel(par, "PACIENTE").fundo, proprio);
    EXPECT_EQ(cel(par, "PACIENTE").texto, textoProprio);
    // The block mark in the contact colour: purple late, blue on time, red otherwise.
    impar.tipo = QStringLiteral("K");
    EXPECT_EQ(cel(impar, "ESTADO").texto, ui::colorFromNumber(8388736));
    par.tipo = QStringLiteral("J");
    EXPECT_EQ(cel(par, "ESTADO").texto, ui::colorFromNumber(16711680));
    par.tipo = QStringLiteral("P");
    EXPECT_EQ(cel(par, "ESTADO").texto, QColor(Qt::red));

    // A confirmed row with its own colour: the name green on that colour, the rest keep their text.
    LinhaGrade confirmado = impar;
    confirmado.confirmado = QStringLiteral("S");
    confirmado.cor = QStringLiteral("255");   // red as $00BBGGRR
    EXPECT_EQ(cel(confirmado, "PACIENTE").texto, ui::colorFromNumber(32768));
    EXPECT_EQ(cel(confirmado, "PACIENTE").fundo, QColor(Qt::red));
    EXPECT_EQ(cel(confirmado, "HORA").texto, QColor(Qt::black));
    EXPECT_EQ(cel(confirmado, "HORA").fundo, QColor(Qt::red));

    // Priority and highlighted: the yellow wins.
    LinhaGrade prioridade = par;
    prioridade.extra = QStringLiteral("2");
    EXPECT_EQ(cel(prioridade, "HORA").fundo, o.corInformacao);
    prioridade.destaque = QStringLiteral("S");
    EXPECT_EQ(cel(prioridade, "HORA").fundo, QColor(Qt::yellow));
    EXPECT_EQ(cel(prioridade, "HORA").texto, QColor(Qt::black));
    o.extraVermelho = true;
    prioridade.destaque.clear();
    EXPECT_EQ(cel(prioridade, "HORA").fundo, QColor(Qt::red));
    o.extraVermelho = false;

    // Triage: the class colour on teal (odd rows); a class without colour keeps the text.
    LinhaGrade triada = impar;
    triada.triagem = 2;
    EXPECT_EQ(cel(triada, "HORA").texto, QColor(Qt::magenta));
    EXPECT_EQ(cel(triada, "HORA").fundo, ui::colorFromNumber(8421440));
    triada.triagem = 3;
    EXPECT_EQ(cel(triada, "HORA").texto, QColor(Qt::black));

    // The bold rule of charged appointments.
    EXPECT_FALSE(cel(par, "HORA").negrito);
    o.negritoCobrar = true;
    EXPECT_TRUE(cel(par, "HORA").negrito);
    o.emRevisao = [](int) { return true; };
    EXPECT_FALSE(cel(par, "HORA").negrito);
}

TEST(GradeMarcacaoPintura, APastBookingNeverAttendedShowsAsAbsent)
{
    OpcoesGrade o;
    o.hoje = QDate(2026, 3, 10);
    o.naoCompareceuAuto = true;
    LinhaGrade l;
    l.data = QDate(2026, 3, 9);
    l.status = 5;
    l.paciente = QStringLiteral("MARIA");
    const auto icone = [&o](const LinhaGrade& x) { return TGradeMarcacao::pinta(x, QStringLiteral("STATUS"), false, Qt::white, Qt::black, o).icone; };
    EXPECT_EQ(icone(l), 0);
    l.paciente.clear();
    EXPECT_EQ(icone(l), 5);
    l.paciente = QStringLiteral("MARIA");
    l.status = 2;
    EXPECT_EQ(icone(l), 2);
    l.status = 1;
    l.data = o.hoje;
    EXPECT_EQ(icone(l), 1);
    o.naoCompareceuAuto = false;
    l.data = QDate(2026, 3, 9);
    EXPECT_EQ(icone(l), 1);
    // Every state but booked has an icon of its own.
    for (int st = 0; st <= 14; ++st) EXPECT_EQ(TGradeMarcacao::iconeStatus(st).isNull(), st == 1) << st;
}

TEST(GradeMarcacaoPintura, HintsCaptionsAndSortableColumns)
{
    EXPECT_EQ(s(TGradeMarcacao::dicaStatus(0, QStringLiteral("x"))), "Cancelado");
    EXPECT_EQ(s(TGradeMarcacao::dicaStatus(7, QStringLiteral("x"))), "Preferêncial");
    // States 10 to 14 keep the hint of the row clicked before.
    EXPECT_EQ(s(TGradeMarcacao::dicaStatus(12, QStringLiteral("Aguardando"))), "Aguardando");
    EXPECT_EQ(s(TGradeMarcacao::legendaStatus(12)), "Liberado Exame");
    EXPECT_EQ(s(TGradeMarcacao::legendaStatus(12, true)), "Realizando Audio");
    EXPECT_EQ(s(TGradeMarcacao::origemColuna(QStringLiteral("A_NOME"))), "C.A_NOME");
    EXPECT_EQ(s(TGradeMarcacao::origemColuna(QStringLiteral("A_NOME1"))), "S.A_NOME");
    EXPECT_EQ(s(TGradeMarcacao::origemColuna(QStringLiteral("HORA"))), "M.HORA");
    EXPECT_TRUE(TGradeMarcacao::origemColuna(QStringLiteral("Idade")).isEmpty());
    EXPECT_TRUE(TGradeMarcacao::origemColuna(QStringLiteral("Contax")).isEmpty());
}

// ------------------------------------------------------------ the book window

// Professional 900's agenda: today's morning and afternoon slots, one booked
// (08:00, MARIA) and one blocked (08:30); tomorrow one slot; professional 901
// one slot today. Patient 2 is JOSE, a man.
class RegMarcacaoTest : public AtendimentoFixture {
protected:
    // A slot this thread holds on another attachment is waited for two
    // seconds, not the program's ten (a holder on another thread that
    // stores within that time is still waited for).
    tav::test::ShortLockWait espera{2};
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hoje = QDate::currentDate();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA, A_CREMEB, SEGUNDA2, TERCA2, QUARTA2, QUINTA2, SEXTA2, "
                "SEGUNDA3, TERCA3, QUARTA3, QUINTA3, SEXTA3) VALUES (900, 'DRA. LUCIA', 'S', 'S', 'S', '9001', 8, 8, 8, 8, 8, 30, 30, "
                "30, 30, 30)");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (901, 'DR. PAULO', 'S', 'S', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE, CONVENIO) VALUES (2, 'JOSE', 'M', 'RUA B', '9', 10)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (900, '00010014', 'CONSULTA', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '10101012', 'CONSULTA CBHPM', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_SEXO) VALUES (902, '40601013', 'COLPOSCOPIA', 1, 'F')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (11, 'CANCELADO', 'C')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (12, 'SUSPENSO', 'B')");
        const auto slot = [this](int numero, int medico, const QDate& d, const char* hora) {
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOAMB) VALUES (:P0, :P1, :P2, :P3, 1, 1, '00010014')",
                    {numero, medico, d, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm"))});
        };
        slot(9000, 900, hoje, "08:00");
        slot(9001, 900, hoje, "08:30");
        slot(9002, 900, hoje, "09:00");
        slot(9003, 900, hoje, "09:30");
        slot(9004, 900, hoje, "12:59");
        slot(9005, 900, hoje, "13:00");
        slot(9006, 900, hoje, "14:00");
        slot(9007, 900, hoje.addDays(1), "08:00");
        slot(9008, 901, hoje, "08:00");
        executa("UPDATE MARCACAO SET CODIGOPAC = 1, PACIENTE = 'MARIA', CONVENIO = 10 WHERE NUMERO = 9000");
        executa("UPDATE MARCACAO SET ESTADO = 'Ï' WHERE NUMERO = 9001");
        executa("SET GENERATOR GEN_MARCACAO TO 9100");
        janela = std::make_unique<TRegMarcacao>();
        semListas();
        janela->FormActivate();
    }
    // The lookups answer nothing unless a test gives them an answer.
    void semListas()
    {
        janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 0.0; };
        janela->escolheConvenio = [](const QString&) { return 0; };
        janela->escolheProcedimento = [](const QString&, QString*) { return QString(); };
    }
    void TearDown() override
    {
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        janela.reset();
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        AtendimentoFixture::TearDown();
    }
    void escolhe(int medico, const QDate& d)
    {
        janela->w_Data->setSelectedDate(d);
        janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(medico));
        janela->w_MedicosExit();
    }
    std::vector<std::string> horas()
    {
        std::vector<std::string> r;
        db::DataSet* m = DadosAgenda()->Marcacao;
        for (int i = 0, n = m->recordCount(); i < n; ++i)
            r.push_back(s(m->valueAt(i, m->fieldByName("HORA")->index()).toTime().toString(QStringLiteral("hh:mm"))));
        return r;
    }
    void vaiPara(int numero) { ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {numero})); }
    db::Field* campo(const char* nome) { return DadosAgenda()->Marcacao->fieldByName(nome); }
    // Runs a handler as a control's signal does: a refusal stops it silently.
    bool roda(const std::function<void()>& f) { return ui::runGuarded(f); }

    QDate hoje;
    std::unique_ptr<TRegMarcacao> janela;
};

TEST_F(RegMarcacaoTest, TheDayOfAProfessionalIsLoadedWithItsFilters)
{
    ScriptedMessages msgs;
    // The book offers the active professionals with an agenda.
    EXPECT_GE(janela->w_Medicos->findData(900), 0);
    EXPECT_GE(janela->w_Medicos->findData(901), 0);
    EXPECT_EQ(janela->w_Medicos->findData(1), -1);   // no agenda
    escolhe(900, hoje);
    EXPECT_EQ(horas(), (std::vector<std::string>{"08:00", "08:30", "09:00", "09:30", "12:59", "13:00", "14:00"}));
    EXPECT_EQ(s(janela->w_Codigo->text()), "900");
    EXPECT_EQ(s(janela->w_Qtde->text()), "1");   // rows with an insurer
    EXPECT_EQ(s(janela->PanelTopo->text()), s(agenda::tituloDia(hoje)));
    EXPECT_EQ(s(janela->w_D2->text()), hoje.dayOfWeek() <= 5 ? "8" : "0");
    // Choosing the professional stays on the first row; a day loaded goes to its last.
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9000);
    janela->w_Data->setSelectedDate(hoje.addDays(2));
    janela->w_DataClick();
    EXPECT_TRUE(horas().empty());
    janela->w_Data->setSelectedDate(hoje);
    janela->w_DataClick();
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9006);

    // The shifts: 12:59 and 13:00 belong to neither.
    parametro("ExibirMarcacaoTurno", "S");
    janela.reset();
    janela = std::make_unique<TRegMarcacao>();
    semListas();
    janela->FormActivate();
    escolhe(900, hoje);
    janela->escolheTurno(agenda::Turno::Manha);
    EXPECT_EQ(horas(), (std::vector<std::string>{"08:00", "08:30", "09:00", "09:30"}));
    janela->escolheTurno(agenda::Turno::Tarde);
    EXPECT_EQ(horas(), (std::vector<std::string>{"14:00"}));
    janela->escolheTurno(agenda::Turno::Todos);
    EXPECT_EQ(horas().size(), 7u);

    // Another day and another professional.
    escolhe(900, hoje.addDays(1));
    EXPECT_EQ(horas(), (std::vector<std::string>{"08:00"}));
    escolhe(901, hoje);
    EXPECT_EQ(horas(), (std::vector<std::string>{"08:00"}));
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9008);
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, TheUnitFilterNarrowsTheProfessionalsAndTheDay)
{
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME) VALUES (7, 'UNIDADE CENTRO')");
    executa("UPDATE MARCACAO SET UNIDADENEGOCIO = 7 WHERE NUMERO IN (9002, 9003)");
    parametro("ProducaoPorUnidade", "S");
    janela.reset();
    janela = std::make_unique<TRegMarcacao>();
    semListas();
    janela->FormActivate();
    ScriptedMessages msgs;
    EXPECT_FALSE(janela->GroupUnidade->isHidden());
    janela->w_Data->setSelectedDate(hoje);
    janela->w_Unidade->setCurrentIndex(janela->w_Unidade->findData(7));
    janela->w_MedicosExit(true);
    // Only professional 900 has slots in unit 7.
    EXPECT_EQ(janela->w_Medicos->count(), 1);
    EXPECT_EQ(janela->medicoEscolhido(), 900);
    EXPECT_EQ(s(janela->w_CodUnidade->text()), "7");
    EXPECT_EQ(horas(), (std::vector<std::string>{"09:00", "09:30"}));
    // A slot needs its unit while the book is open.
    EXPECT_TRUE(campo("UNIDADENEGOCIO")->required);
    janela.reset();
    EXPECT_FALSE(campo("UNIDADENEGOCIO")->required);
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, APatientIsBookedIntoAFreeSlotAndReadBack)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9002);
    janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 2.0; };
    janela->escolheProcedimento = [](const QString&, QString*) { return QStringLiteral("10101012"); };
    janela->BuscaPaciente();
    EXPECT_EQ(s(campo("PACIENTE")->asString()), "JOSE");
    EXPECT_EQ(campo("CONVENIO")->asInteger(), 10);   // the patient's insurer
    janela->BuscaProcedimento();
    janela->r_Telefone->setFocus();
    campo("TELEFONE")->setValue(QStringLiteral("31999998888"));
    campo("TELEFONEAUX")->setValue(QStringLiteral("31988887777"));
    campo("OBSERVACAO")->setValue(QStringLiteral("Primeira Consulta"));
    // The flag boxes write their columns; "Telefone" is the contact kind.
    janela->findChild<QAbstractButton*>(QStringLiteral("cbDestaque"))->click();
    janela->findChild<QAbstractButton*>(QStringLiteral("rbTelefone"))->click();
    janela->ActGravar();
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    const QString onde = QStringLiteral(" FROM MARCACAO WHERE NUMERO = 9002");
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC" + onde).toInt(), 2);
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE" + onde).toString()), "JOSE");
    EXPECT_EQ(valorGravado("SELECT CONVENIO" + onde).toInt(), 10);
    EXPECT_EQ(s(valorGravado("SELECT CODIGOAMB" + onde).toString().trimmed()), "10101012");
    EXPECT_EQ(valorGravado("SELECT CODIGOPROC" + onde).toInt(), 901);
    EXPECT_EQ(s(valorGravado("SELECT TELEFONEAUX" + onde).toString()), "31988887777");
    EXPECT_EQ(s(valorGravado("SELECT OBSERVACAO" + onde).toString()), "Primeira Consulta");
    EXPECT_EQ(s(valorGravado("SELECT TIPO" + onde).toString()), "T");
    EXPECT_EQ(s(valorGravado("SELECT DESTAQUE" + onde).toString()), "S");
    EXPECT_EQ(valorGravado("SELECT USER2" + onde).toInt(), 1);
    // The day's count of booked slots follows.
    janela->w_DataClick();
    EXPECT_EQ(s(janela->w_Qtde->text()), "2");
    msgs.verifyDone();
}

// The panel's " Estado " shows the state of the row the user clicks: none
// for a slot without a state (an older slot's null) or with a state the
// group does not hold, and not "Não Compareceu" (state 0) nor the previous
// row's state.
TEST_F(RegMarcacaoTest, TheStateShownIsTheClickedRowsOwn)
{
    using namespace tav::test;
    ScriptedMessages msgs;
    executa("UPDATE MARCACAO SET STATUS = NULL WHERE NUMERO = 9002");
    executa("UPDATE MARCACAO SET STATUS = 0 WHERE NUMERO = 9003");
    executa("UPDATE MARCACAO SET STATUS = 99 WHERE NUMERO = 9004");
    ASSERT_TRUE(mostraAtiva(janela.get()));
    escolhe(900, hoje);
    db::DataSet* m = DadosAgenda()->Marcacao;
    const auto linhaDe = [m](int numero) {
        for (int i = 0, n = m->recordCount(); i < n; ++i)
            if (m->valueAt(i, m->fieldByName("NUMERO")->index()).toInt() == numero) return i;
        return -1;
    };
    const struct {
        int numero;
        int estado;   // the button checked, -1 none
    } passos[] = {{9000, 1}, {9002, -1}, {9003, 0}, {9004, -1}, {9000, 1}, {9004, -1}, {9003, 0}, {9002, -1}};
    for (const auto& p : passos) {
        SCOPED_TRACE(p.numero);
        ASSERT_GE(linhaDe(p.numero), 0);
        clicaCelula(janela->DBGrid1, linhaDe(p.numero), 1);
        ASSERT_EQ(campo("NUMERO")->asInteger(), p.numero);
        EXPECT_EQ(janela->Estados->checkedId(), p.estado);
    }
    msgs.verifyDone();
}

// The receptionist's road by mouse and keyboard: a free slot chosen in the
// day, the patient's code typed in the box beside the grid and left, the
// telephone typed, "Gravar"; the same slot chosen again, the telephone
// changed and saved. The slot chosen is the one stored, no other.
TEST_F(RegMarcacaoTest, ASlotBookedAndChangedAsTheReceptionistDoes)
{
    using namespace tav::test;
    ScriptedMessages msgs;
    ASSERT_TRUE(mostraAtiva(janela.get()));
    escolhe(900, hoje);
    db::DataSet* m = DadosAgenda()->Marcacao;
    const auto linhaDe = [m](int numero) {
        for (int i = 0, n = m->recordCount(); i < n; ++i)
            if (m->valueAt(i, m->fieldByName("NUMERO")->index()).toInt() == numero) return i;
        return -1;
    };
    const int linha = linhaDe(9002);
    ASSERT_GE(linha, 0);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        clicaCelula(janela->DBGrid1, linhaDe(9002), 1);
        ASSERT_EQ(campo("NUMERO")->asInteger(), 9002);
        if (vez == 0) {
            clica(janela->r_CodigoPac);
            digita(janela->r_CodigoPac, QStringLiteral("2"));
            tecla(Qt::Key_Tab);
            EXPECT_EQ(s(campo("PACIENTE")->asString()), "JOSE") << s(msgs.transcript());
        }
        clica(janela->r_Telefone);
        tecla(Qt::Key_A, Qt::ControlModifier);
        digita(janela->r_Telefone, vez == 0 ? QStringLiteral("31999998888") : QStringLiteral("31977776666"));
        clica(janela->w_Post);
        EXPECT_EQ(m->state(), db::State::Browse) << s(msgs.transcript());
        const QString onde = QStringLiteral(" FROM MARCACAO WHERE NUMERO = 9002");
        EXPECT_EQ(valorGravado("SELECT CODIGOPAC" + onde).toInt(), 2);
        EXPECT_EQ(s(valorGravado("SELECT TELEFONE" + onde).toString()), vez == 0 ? "31999998888" : "31977776666");
    }
    // Only that slot holds the patient.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM MARCACAO WHERE CODIGOPAC = 2")).toInt(), 1);
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, EachRefusalOfABookingShowsItsText)
{
    struct Caso {
        const char* nome;
        const char* campo;
        QVariant valor;
        ui::MsgKind tipo;
        const char* texto;
    };
    const std::vector<Caso> casos = {
        {"unregistered patient", "CODIGOPAC", 777, ui::MsgKind::Information, "Paciente não Cadastrado!"},
        {"unregistered insurer", "CONVENIO", 99, ui::MsgKind::Error, "Convênio não Cadastrado"},
        {"insurer no longer served", "CONVENIO", 11, ui::MsgKind::Information,
         "A Instituição não tem mais nenhum vinculo com o convênio selecionado\rFavor ir na ficha de paciente e modificar o convênio"},
        {"insurer suspended", "CONVENIO", 12, ui::MsgKind::Information,
         "O atendimento pelo convênio selecionado está suspenso provisoriamente.\rFavor ir na ficha de paciente e modificar o convênio"},
        {"unregistered procedure", "CODIGOAMB", QStringLiteral("99999999"), ui::MsgKind::Error, "Procedimento não Cadastrado!"},
        {"procedure for women booked for a man", "CODIGOAMB", QStringLiteral("40601013"), ui::MsgKind::Error,
         "Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Feminino"},
    };
    ScriptedMessages msgs;
    escolhe(900, hoje);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vaiPara(9002);
        DadosAgenda()->Marcacao->edit();
        if (std::string(c.campo) == "CODIGOAMB") campo("CODIGOPAC")->setValue(2);
        const QVariant antes = campo(c.campo)->value();
        msgs.expect(c.tipo, QString::fromUtf8(c.texto));
        EXPECT_FALSE(roda([&] { campo(c.campo)->setValue(c.valor); }));
        EXPECT_EQ(campo(c.campo)->value(), antes);
        DadosAgenda()->Marcacao->cancel();
        msgs.verifyDone();
    }
    // A booking names its insurer (MARIA has none in her record).
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("CODIGOPAC")->setValue(1);
    // Her 08:00 of the same day is told once, at the save.
    msgs.expect(ui::MsgKind::Information, "Paciente já Tem Registro\rMarcação nesta Data\rProfissioanl: 900");
    msgs.expect(ui::MsgKind::Warning, "Informe o convênio do paciente.");
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    EXPECT_NE(DadosAgenda()->Marcacao->state(), db::State::Browse);
    DadosAgenda()->Marcacao->cancel();
    EXPECT_TRUE(valorGravado("SELECT CODIGOPAC FROM MARCACAO WHERE NUMERO = 9002").isNull());
    // A blocked slot is not edited.
    vaiPara(9001);
    msgs.expect(ui::MsgKind::Warning, "Atenção\rNão é possivel modificar agendamento\rpois o mesmo se encontra travado!");
    EXPECT_FALSE(roda([&] { janela->BuscaPaciente(); }));
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    // Emptying the name of a booked patient; the installation's parameter
    // that keeps the contact letter skips no check.
    parametro("QuelvardicoSpd", "S");
    vaiPara(9000);
    DadosAgenda()->Marcacao->edit();
    campo("PACIENTE")->setValue(QString());
    msgs.expect(ui::MsgKind::Error, "Não é Permitido apagar o nome de Paciente Marcado");
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    DadosAgenda()->Marcacao->cancel();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9000").toString()), "MARIA");
    msgs.verifyDone();
}

// MARIA (no insurer in her record) typed into the 09:30 slot and saved:
// refused for the missing insurer. A click on another row of the grid is a
// road out of the row: it is refused the same way, the grid stays on the
// booking and nothing is stored, however often it is tried.
TEST_F(RegMarcacaoTest, ABookingRefusedForItsInsurerIsNotStoredByMovingToAnotherRow)
{
    using namespace tav::test;
    ScriptedMessages msgs;
    ASSERT_TRUE(mostraAtiva(janela.get()));
    escolhe(900, hoje);
    db::DataSet* m = DadosAgenda()->Marcacao;
    const auto linhaDe = [m](int numero) {
        for (int i = 0, n = m->recordCount(); i < n; ++i)
            if (m->valueAt(i, m->fieldByName("NUMERO")->index()).toInt() == numero) return i;
        return -1;
    };
    ASSERT_GE(linhaDe(9003), 0);
    clicaCelula(janela->DBGrid1, linhaDe(9003), 1);
    ASSERT_EQ(campo("NUMERO")->asInteger(), 9003);
    // Her 08:00 of the same day is told once.
    msgs.expect(ui::MsgKind::Information, "Paciente já Tem Registro\rMarcação nesta Data\rProfissioanl: 900");
    clica(janela->r_CodigoPac);
    digita(janela->r_CodigoPac, QStringLiteral("1"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(s(campo("PACIENTE")->asString()), "MARIA") << s(msgs.transcript());
    msgs.expect(ui::MsgKind::Warning, "Informe o convênio do paciente.");
    clica(janela->w_Post);
    msgs.verifyDone();
    ASSERT_NE(m->state(), db::State::Browse);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        msgs.expect(ui::MsgKind::Warning, "Informe o convênio do paciente.");
        clicaCelula(janela->DBGrid1, linhaDe(9002), 1);
        msgs.verifyDone();
        EXPECT_EQ(campo("NUMERO")->asInteger(), 9003);
        EXPECT_NE(m->state(), db::State::Browse);
        EXPECT_TRUE(valorGravado("SELECT CODIGOPAC FROM MARCACAO WHERE NUMERO = 9003").isNull());
    }
}

TEST_F(RegMarcacaoTest, TwoStationsBookingOneSlotNeverLeaveTwoPatients)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("CODIGOPAC")->setValue(1);
    campo("CONVENIO")->setValue(10);
    // Meanwhile another desk books JOSE into the same slot and saves.
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE', USER2 = 5 WHERE NUMERO = 9002"));
        outra.defaultTransaction()->commit();
        outra.disconnect();
    }
    msgs.expect(ui::MsgKind::Information, "Paciente já Tem Registro\rMarcação nesta Data\rProfissioanl: 900");
    msgs.expect(ui::MsgKind::Error, "Este horário já está marcado para JOSE (marcado por ANA)");
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    DadosAgenda()->Marcacao->cancel();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9002").toString()), "JOSE");

    // Another desk in the middle of its save holds the slot: this save is refused, nothing written.
    vaiPara(9003);
    DadosAgenda()->Marcacao->edit();
    campo("CODIGOPAC")->setValue(1);
    campo("CONVENIO")->setValue(10);
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE' WHERE NUMERO = 9003"));
    msgs.allowAny();
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    ASSERT_FALSE(msgs.seen().empty());
    if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
    outra.defaultTransaction()->commit();
    outra.disconnect();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9003").toString()), "JOSE");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900 AND CODIGOPAC = 1").toInt(), 1);
}

// Another desk opened the same free slot and saved it with nothing typed:
// it wrote only what every save of the book writes by itself (who, when,
// from where, the first booking's moment). This desk's booking, begun
// before that save, is stored as typed, with its own stamps.
TEST_F(RegMarcacaoTest, ABookingAfterAnotherDesksSaveOfStampsOnlyIsStored)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("CODIGOPAC")->setValue(2);
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET TIPO = 'P', CADASTRADOEM = CURRENT_TIMESTAMP, DATAUSER1 = CURRENT_TIMESTAMP, "
                                              "DATA2 = CURRENT_TIMESTAMP, USER2 = 5, DATAUSER2 = CURRENT_TIMESTAMP, IP1 = '10.0.0.5', "
                                              "VERSAO1 = '0.9' WHERE NUMERO = 9002"));
        outra.defaultTransaction()->commit();
        outra.disconnect();
    }
    EXPECT_TRUE(roda([&] { janela->ActGravar(); }));
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    msgs.verifyDone();
    const QString onde = QStringLiteral(" FROM MARCACAO WHERE NUMERO = 9002");
    EXPECT_EQ(s(valorGravado("SELECT TRIM(PACIENTE) || '/' || CODIGOPAC || '/' || USER2" + onde).toString()), "JOSE/2/1");
    EXPECT_NE(s(valorGravado("SELECT IP1" + onde).toString()), "10.0.0.5");
}

// Another desk books the free 13:00 row while this one moves MARIA's
// booking to 13:00: the rules' read cannot see a booking not yet stored, and
// the database's key refuses the second one with the rule's own message
// (not the server's text), naming the holder once it is stored.
TEST_F(RegMarcacaoTest, TheSlotKeyRefusesASecondPatientAtOneTimeWithTheRulesMessage)
{
    ScriptedMessages msgs;
    // The program's translation of database errors, as the session sets it.
    ui::setExceptionHandler([](std::exception_ptr e) { SGBD()->ControleDeErroException(e); });
    struct Solta {
        ~Solta() { ui::setExceptionHandler(nullptr); }
    } solta;
    escolhe(900, hoje);
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE', USER2 = 5 WHERE NUMERO = 9005"));
    // Its save still being stored: the holder cannot be named yet.
    vaiPara(9000);
    DadosAgenda()->Marcacao->edit();
    campo("HORA")->setValue(QTime(13, 0));
    msgs.expect(ui::MsgKind::Error, "Este horário já está marcado para outro paciente.\rEscolha outro horário.");
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Edit);   // the user's change is kept to be mended
    outra.defaultTransaction()->commit();
    outra.disconnect();
    msgs.verifyDone();
    if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();

    // A desk whose save is stored a moment after this one met its key: the
    // refusal waits for it and names the patient and who booked her.
    std::promise<void> reservou;
    std::thread mesa([&] {
        db::Database d;
        ligaOutraEstacao(d);
        d.executeImmediate(QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = 3, PACIENTE = 'CARLA', USER2 = 5, HORA = '09:00' WHERE NUMERO = 9006"));
        reservou.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        d.defaultTransaction()->commit();
        d.disconnect();
    });
    reservou.get_future().wait();
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    msgs.expect(ui::MsgKind::Information, "Paciente já Tem Registro");   // MARIA's 08:00 of the same day
    campo("CODIGOPAC")->setValue(1);
    campo("CONVENIO")->setValue(10);
    msgs.expect(ui::MsgKind::Error, "Este horário já está marcado para CARLA (marcado por ANA).\rEscolha outro horário.");
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    mesa.join();
    if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9002").toString().trimmed()), "");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900 AND HORA = '13:00' AND PACIENTE IS NOT NULL").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9000").toString().trimmed()), "MARIA");
    EXPECT_EQ(valorGravado("SELECT HORA FROM MARCACAO WHERE NUMERO = 9000").toTime(), QTime(8, 0));
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, ABookingMovedOntoAnOccupiedSlotIsRefused)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("CODIGOPAC")->setValue(2);
    janela->ActGravar();
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("HORA")->setValue(QTime(8, 0));   // MARIA's slot
    msgs.expect(ui::MsgKind::Error, "Este horário já está marcado para MARIA");
    EXPECT_FALSE(roda([&] { janela->ActGravar(); }));
    DadosAgenda()->Marcacao->cancel();
    EXPECT_EQ(valorGravado("SELECT HORA FROM MARCACAO WHERE NUMERO = 9002").toTime(), QTime(9, 0));
    // Onto a free time it moves.
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("HORA")->setValue(QTime(10, 15));
    janela->ActGravar();
    EXPECT_EQ(valorGravado("SELECT HORA FROM MARCACAO WHERE NUMERO = 9002").toTime(), QTime(10, 15));
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, AnArmedBookingIsCompletedByADoubleClick)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    janela->setProperty("Autorizacao", 0);
    janela->edBuscaPac->setText(QStringLiteral("2"));
    janela->x_Codamb = QStringLiteral("10101012");
    janela->PanelMarcarClick();
    EXPECT_TRUE(janela->marcarArmado());
    EXPECT_FALSE(janela->pnMarcacao->isHidden());
    EXPECT_TRUE(s(janela->PacienteMarcado->text()).find("JOSE") != std::string::npos);
    // A refused slot keeps the booking armed.
    vaiPara(9001);
    msgs.expect(ui::MsgKind::Warning, "travado");
    EXPECT_FALSE(roda([&] { janela->DBGrid1DblClick(); }));
    EXPECT_TRUE(janela->marcarArmado());
    vaiPara(9003);
    janela->DBGrid1DblClick();
    EXPECT_FALSE(janela->marcarArmado());
    EXPECT_TRUE(janela->pnMarcacao->isHidden());
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM MARCACAO WHERE NUMERO = 9003").toInt(), 2);
    EXPECT_EQ(s(valorGravado("SELECT CODIGOAMB FROM MARCACAO WHERE NUMERO = 9003").toString()), "10101012");
    EXPECT_EQ(janela->property("Autorizacao").toInt(), 9003);
    EXPECT_EQ(s(janela->x_Codamb), "00010014");
    // Pressed again it disarms; a double click with nothing armed changes nothing.
    janela->edBuscaPac->setText(QStringLiteral("1"));
    janela->PanelMarcarClick();
    EXPECT_TRUE(janela->marcarArmado());
    janela->PanelMarcarClick();
    EXPECT_FALSE(janela->marcarArmado());
    vaiPara(9002);
    janela->DBGrid1DblClick();
    EXPECT_TRUE(valorGravado("SELECT CODIGOPAC FROM MARCACAO WHERE NUMERO = 9002").isNull());
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, ANameTypedAsARegisteredPatientAsksWhichOne)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, PAI, MAE, IDENTIDADE) VALUES (3, 'JOSE', 'M', NULL, 'ANA', 'MG1')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, PAI, MAE) VALUES (4, 'JOSE', 'M', 'PEDRO', 'RITA')");
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("PACIENTE")->setValue(QStringLiteral("jose"));
    msgs.expect(ui::MsgKind::Confirmation, "Ficha nº: 2\rIdentidade: 9\rNome já Cadastrado\rPaciente é Esse mesmo?", ui::Answer::Yes);
    // The father's line is left out when there is none.
    msgs.expect(ui::MsgKind::Confirmation, "Ficha nº: 3\rIdentidade: MG1\rNome da Mãe: ANA\r\rNome já Cadastrado", ui::Answer::No);
    msgs.expect(ui::MsgKind::Confirmation, "Ficha nº: 4\rNome do Pai: PEDRO\rNome da Mãe: RITA\r\r", ui::Answer::Yes);
    janela->DBGrid1ColExit(QStringLiteral("PACIENTE"));
    EXPECT_EQ(campo("CODIGOPAC")->asInteger(), 4);   // the last Yes wins
    DadosAgenda()->Marcacao->cancel();
    msgs.verifyDone();

    // A name with an apostrophe is a name like any other.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (5, 'JOANA D''AVILA', 'F')");
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("PACIENTE")->setValue(QStringLiteral("joana d'avila"));
    msgs.expect(ui::MsgKind::Confirmation, "Ficha nº: 5\rNome já Cadastrado", ui::Answer::Yes);
    janela->DBGrid1ColExit(QStringLiteral("PACIENTE"));
    EXPECT_EQ(campo("CODIGOPAC")->asInteger(), 5);
    DadosAgenda()->Marcacao->cancel();
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, APatientBookedTwiceOnADayIsTold)
{
    executa("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE' WHERE NUMERO IN (9008)");
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("CODIGOPAC")->setValue(2);
    msgs.expect(ui::MsgKind::Information, "Paciente já Tem Registro\rMarcação nesta Data\rProfissioanl: 901");
    janela->r_CodigoPacExit();
    DadosAgenda()->Marcacao->cancel();
    msgs.verifyDone();
}

// The receptionist books JOSE, who already has 09:30 with the same
// professional, into 09:00 of the panel: by his code typed into "Paciente"
// and Tab, by his name typed and Tab, by the patient list opened with a
// letter. Each way tells of the other appointment once; saving does not tell
// it again.
TEST_F(RegMarcacaoTest, APatientEnteredInThePanelAnyWayIsToldOfHisOtherAppointmentThatDay)
{
    executa("UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE', CONVENIO = 10 WHERE NUMERO = 9003");
    ScriptedMessages msgs;
    janela->show();
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    escolhe(900, hoje);
    // One box per other appointment of the day, each listing one more (the
    // round's earlier bookings count too).
    int outras = 1;
    const auto avisos = [&] {
        QString texto = QString::fromUtf8("Paciente já Tem Registro\rMarcação nesta Data\r");
        for (int i = 0; i < outras; ++i) {
            texto += QStringLiteral("Profissioanl: 900");
            msgs.expect(ui::MsgKind::Information, texto);
            texto += QLatin1Char('\r');
        }
    };
    const struct {
        const char* jeito;
        int numero;
        std::function<void()> digita;
    } jeitos[] = {
        {"code and Tab", 9002,
         [&] {
             janela->r_CodigoPac->setFocus();
             QTest::keyClicks(janela->r_CodigoPac, QStringLiteral("2"));
             avisos();
             QTest::keyClick(janela->r_CodigoPac, Qt::Key_Tab);
         }},
        {"name and Tab", 9004,
         [&] {
             janela->r_Nome->setFocus();
             QTest::keyClicks(janela->r_Nome, QStringLiteral("jose"));
             msgs.expect(ui::MsgKind::Confirmation, QString::fromUtf8("Ficha nº: 2\r"), ui::Answer::Yes);
             avisos();
             QTest::keyClick(janela->r_Nome, Qt::Key_Tab);
         }},
        {"patient list", 9005,
         [&] {
             janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 2.0; };
             janela->r_CodigoPac->setFocus();
             avisos();
             QTest::keyClicks(janela->r_CodigoPac, QStringLiteral("j"));
             QTest::keyClick(janela->r_CodigoPac, Qt::Key_Tab);
             semListas();
         }},
    };
    for (const auto& j : jeitos) {
        SCOPED_TRACE(j.jeito);
        vaiPara(j.numero);
        j.digita();
        EXPECT_EQ(campo("CODIGOPAC")->asInteger(), 2);
        msgs.verifyDone();
        // Saving runs the patient's checks again without a second notice.
        QTest::mouseClick(janela->w_Post, Qt::LeftButton);
        EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOPAC FROM MARCACAO WHERE NUMERO = %1").arg(j.numero)).toInt(), 2);
        msgs.verifyDone();
        ++outras;
    }
    // A booked row changed only in its remark tells nothing at the save.
    vaiPara(9002);
    DadosAgenda()->Marcacao->edit();
    campo("OBSERVACAO")->setValue(QStringLiteral("Retorno"));
    QTest::mouseClick(janela->w_Post, Qt::LeftButton);
    EXPECT_EQ(DadosAgenda()->Marcacao->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT OBSERVACAO FROM MARCACAO WHERE NUMERO = 9002")).toString()), "Retorno");
    msgs.verifyDone();
}

// The program opens at 1024 x 720: the book, in the space the main window
// leaves it, shows every button of its top bar and every control of the
// left column and the panel inside its own edges (they wrap or scroll).
TEST_F(RegMarcacaoTest, TheBookKeepsWithinTheProgramsOpeningSize)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    EXPECT_LE(janela->minimumSizeHint().width(), 1016);
    EXPECT_LE(janela->minimumSizeHint().height(), 630);
    for (const QSize tamanho : {QSize(1016, 630), QSize(1362, 680)}) {
        SCOPED_TRACE(tamanho.width());
        janela->resize(tamanho);
        janela->show();
        janela->layout()->activate();
        QApplication::processEvents();
        const QRect dentro = janela->rect();
        for (const char* nome : {"BotaoNovo", "PanelMarcar", "PanelRemarcar", "PanelTransferir", "SpeedButton9", "SpeedButton10",
                                 "SpeedButton19", "SpeedButton20", "ColorGrid1", "w_CPS", "Automatico", "PageControl1",
                                 "RolagemEsquerda", "RolagemDetalhe", "DBGrid1"}) {
            auto* w = janela->findChild<QWidget*>(QLatin1String(nome));
            ASSERT_NE(w, nullptr) << nome;
            if (!w->isVisibleTo(janela.get())) continue;
            const QRect g(w->mapTo(janela.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(dentro.contains(g)) << nome << " at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        }
    }
    // At 1366 the top bar is one row.
    EXPECT_EQ(janela->findChild<QWidget*>("BotaoNovo")->y(), janela->findChild<QWidget*>("w_CPS")->y());
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, ANewSlotTakesTheProfessionalAndTheDayOfTheBook)
{
    ScriptedMessages msgs;
    escolhe(900, hoje.addDays(1));
    janela->BotaoNovoClick();
    ASSERT_EQ(DadosAgenda()->Marcacao->state(), db::State::Insert);
    EXPECT_EQ(campo("A_MEDICOS")->asInteger(), 900);
    EXPECT_EQ(campo("DATA")->asDate(), hoje.addDays(1));
    EXPECT_EQ(campo("STATUS")->asInteger(), 1);
    EXPECT_FALSE(janela->BotaoNovo->isEnabled());
    EXPECT_TRUE(janela->w_Post->isEnabled());
    campo("HORA")->setValue(QTime(16, 0));
    janela->ActGravar();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM MARCACAO WHERE A_MEDICOS = 900 AND DATA = '%1'")
                               .arg(hoje.addDays(1).toString(Qt::ISODate)))
                  .toInt(),
              2);
    EXPECT_TRUE(janela->BotaoNovo->isEnabled());
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, TheTitleOrdersTheDayAndCalculatedColumnsDoNot)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    EXPECT_TRUE(janela->DBGrid1->ordenaPorColuna(TGradeMarcacao::ColHora));
    EXPECT_EQ(horas().front(), "14:00");   // the first click turns to descending
    EXPECT_TRUE(janela->DBGrid1->ordenaPorColuna(TGradeMarcacao::ColHora));
    EXPECT_EQ(horas().front(), "08:00");
    EXPECT_FALSE(janela->DBGrid1->ordenaPorColuna(TGradeMarcacao::ColIdade));
    EXPECT_EQ(janela->DBGrid1->model()->columnCount(), 34);
    // Put back the order every later test reads.
    DadosAgenda()->Marcacao->close();
    DadosAgenda()->Marcacao->setSqlLine(TGradeMarcacao::LinhaOrdem, QStringLiteral("ORDER BY M.DATA, M.HORA"));
    DadosAgenda()->Marcacao->setSqlLine(TGradeMarcacao::LinhaDirecao, QStringLiteral("ASC"));
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, AUserKeptToHisOwnAgendaSeesOnlyHisProfessional)
{
    executa("UPDATE USUARIOS SET MEDICO = 900 WHERE CODIGO = 1");
    executa("UPDATE MEDICOS SET PODEVERAGENDAS = 'N' WHERE A_MEDICOS = 900");
    logaUsuario(1);
    janela->FormActivate();
    EXPECT_EQ(janela->w_Medicos->count(), 1);
    EXPECT_EQ(janela->w_Medicos->findData(900), 0);
    EXPECT_FALSE(janela->w_Codigo->isEnabled());
    // A professional who may see every agenda.
    executa("UPDATE MEDICOS SET PODEVERAGENDAS = 'S' WHERE A_MEDICOS = 900");
    janela->FormActivate();
    EXPECT_GE(janela->w_Medicos->findData(901), 0);
    EXPECT_TRUE(janela->w_Codigo->isEnabled());
}

}  // namespace

namespace {

TEST_F(RegMarcacaoTest, TheReceptionistMovesClearsAndBlocksFromTheBook)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    // Moving: the panel remembers the booked slot, a double click on a free one moves it.
    vaiPara(9000);
    janela->PanelTransferirClick();
    EXPECT_EQ(janela->pendente(), 1);
    EXPECT_FALSE(janela->pnMarcacao->isHidden());
    EXPECT_EQ(s(janela->PanelTransferir->toolTip()), "MARIA");
    vaiPara(9003);
    msgs.expectInput("Motivo", QStringLiteral("AGENDA CHEIA"));
    janela->DBGrid1DblClick();
    EXPECT_EQ(janela->pendente(), 0);
    EXPECT_TRUE(janela->pnMarcacao->isHidden());
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9003").toString().trimmed()), "MARIA");
    EXPECT_TRUE(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9000").isNull());
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9003);
    EXPECT_EQ(s(campo("PACIENTE")->asString().trimmed()), "MARIA");
    // Onto a blocked slot: refused, nothing changes.
    janela->PanelTransferirClick();
    vaiPara(9001);
    msgs.expectInput("Motivo", QStringLiteral("X"));
    msgs.expect(ui::MsgKind::Warning, "Impossivel Transferir");
    janela->DBGrid1DblClick();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9003").toString().trimmed()), "MARIA");
    // Clearing, with its reason; the menu offers it only on a booked slot.
    vaiPara(9003);
    Q_EMIT janela->PopupMenu2->aboutToShow();
    EXPECT_TRUE(janela->LimparDados->isEnabled());
    // Given to another patient first: the old booking goes to the log.
    janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 2.0; };
    msgs.expectInput("Motivo", QStringLiteral("TROCA"));
    janela->MudarPacienteClick();
    EXPECT_EQ(s(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9003").toString().trimmed()), "JOSE");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS WHERE MOTIVOEXC = 'TROCA' AND PACIENTE = 'MARIA'").toInt(), 1);
    msgs.expectInput("Motivo", QStringLiteral("DESISTIU"));
    janela->LimparDadosClick();
    EXPECT_TRUE(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9003").isNull());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS WHERE MOTIVOEXC = 'DESISTIU'").toInt(), 1);
    Q_EMIT janela->PopupMenu2->aboutToShow();
    EXPECT_FALSE(janela->LimparDados->isEnabled());
    // Blocking the day and opening it again keeps the slot blocked on its own.
    janela->BloquearDiaClick();
    EXPECT_EQ(s(valorGravado("SELECT ESTADO FROM MARCACAO WHERE NUMERO = 9003").toString()), "Ï");
    janela->DesbloquearDiaClick();
    EXPECT_TRUE(valorGravado("SELECT ESTADO FROM MARCACAO WHERE NUMERO = 9003").isNull());
    EXPECT_EQ(s(valorGravado("SELECT ESTADO FROM MARCACAO WHERE NUMERO = 9001").toString()), "Ï");
    // A blocked slot enables only its unblock button; it takes a colour mark all the same.
    vaiPara(9001);
    EXPECT_FALSE(janela->SpeedButton9->isEnabled());
    EXPECT_TRUE(janela->SpeedButton10->isEnabled());
    janela->MarcaCorClick(QColor(255, 255, 0));
    EXPECT_EQ(s(valorGravado("SELECT COR FROM MARCACAO WHERE NUMERO = 9001").toString().trimmed()), "65535");
    janela->DesbloquearHorarioClick();
    EXPECT_TRUE(janela->SpeedButton9->isEnabled());
    EXPECT_TRUE(valorGravado("SELECT ESTADO FROM MARCACAO WHERE NUMERO = 9001").isNull());
    msgs.verifyDone();
}

}  // namespace

namespace {

// A book left open while another desk cleared the patient it shows and
// booked another into the slot: "Remarcar", "Limpar Dados" and "Paciente
// Chegou!" act on nobody. Each is refused naming what the book showed and
// what the slot holds now, nothing is written, and the book reads the slot
// again, so the next action stands on what is there.
TEST_F(RegMarcacaoTest, AStaleBookActsOnlyOnThePatientItShowed)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    const auto outraMesa = [&](const char* nome, int codigo) {
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(
            QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = %1, PACIENTE = '%2', USER2 = 5 WHERE NUMERO = 9000").arg(codigo).arg(QLatin1String(nome)));
        outra.defaultTransaction()->commit();
        outra.disconnect();
    };
    const auto guardado = [&](const char* coluna) {
        return valorGravado(QStringLiteral("SELECT ") + QLatin1String(coluna) + QStringLiteral(" FROM MARCACAO WHERE NUMERO = 9000"));
    };
    const auto mostrado = [&] {
        EXPECT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9000}));
        return s(campo("PACIENTE")->asString().trimmed());
    };

    // Moving: armed on MARIA; JOSE takes her place before the target is chosen.
    vaiPara(9000);
    janela->PanelTransferir->click();
    ASSERT_EQ(janela->pendente(), 1);
    outraMesa("JOSE", 2);
    vaiPara(9003);
    msgs.expectInput("Motivo", QStringLiteral("AGENDA CHEIA"));
    msgs.expect(ui::MsgKind::Warning, "Este horário foi alterado em outra estação depois de exibido nesta tela.\rExibido: MARIA (Marcado)\r"
                                      "Agora: JOSE (Marcado)\rNada foi alterado; a agenda foi lida novamente.");
    janela->DBGrid1DblClick();
    EXPECT_TRUE(valorGravado("SELECT PACIENTE FROM MARCACAO WHERE NUMERO = 9003").isNull());
    EXPECT_EQ(s(guardado("PACIENTE").toString().trimmed()), "JOSE");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS").toInt(), 0);
    EXPECT_EQ(mostrado(), "JOSE");

    // Clearing: the book shows JOSE; ANA is there now.
    outraMesa("ANA", 3);
    msgs.expectInput("Motivo", QStringLiteral("DESISTIU"));
    msgs.expect(ui::MsgKind::Warning, "Exibido: JOSE (Marcado)\rAgora: ANA (Marcado)");
    janela->LimparDados->trigger();
    EXPECT_EQ(s(guardado("PACIENTE").toString().trimmed()), "ANA");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS").toInt(), 0);
    EXPECT_EQ(mostrado(), "ANA");

    // The arrival: the book shows ANA; MARIA is there now.
    outraMesa("MARIA", 1);
    msgs.expect(ui::MsgKind::Warning, "Exibido: ANA (Marcado)\rAgora: MARIA (Marcado)");
    janela->PacienteChegou->trigger();
    EXPECT_EQ(guardado("STATUS").toInt(), 1);
    EXPECT_TRUE(guardado("HORA3").isNull());
    EXPECT_EQ(mostrado(), "MARIA");

    // On what the book shows now, the arrival is marked.
    janela->PacienteChegou->trigger();
    EXPECT_EQ(guardado("STATUS").toInt(), 10);
    EXPECT_FALSE(guardado("HORA3").isNull());
    msgs.verifyDone();
}

TEST_F(RegMarcacaoTest, TheFirstFreeSlotAndTheSpecialitySearchOpenTheDay)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9000);   // booked: the next free row is 9001 (blocked slots carry no name)
    janela->ProcuraPrimeiroVagoClick();
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9001);
    janela->ProcuraPrimeiroVagoClick();   // a free row keeps it
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9001);
    // The arrival from the grid's menu is stored and shown on the row.
    vaiPara(9000);
    Q_EMIT janela->PopupMenu2->aboutToShow();
    EXPECT_TRUE(janela->PacienteChegou->isEnabled());
    janela->PacienteChegou->trigger();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9000").toInt(), 10);
    EXPECT_FALSE(valorGravado("SELECT HORA3 FROM MARCACAO WHERE NUMERO = 9000").isNull());
    EXPECT_EQ(campo("NUMERO")->asInteger(), 9000);
    EXPECT_EQ(campo("STATUS")->asInteger(), 10);
    // The state menu writes a state, but never away from an attended visit.
    janela->PoeEstadoClick(4);
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9000").toInt(), 4);
    msgs.expect(ui::MsgKind::Warning, "Paciente já Atendido");
    janela->PoeEstadoClick(1);
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9000").toInt(), 4);
    // The search of a procedure over all specialities lists the professional's day; a double click opens it.
    janela->w_CodigoAMB->setText(QStringLiteral("00010014"));
    janela->Data11->setDate(hoje.addDays(1));
    janela->Data21->setDate(hoje.addDays(1));
    janela->FiltrarProcedimentosClick();
    int linha = -1;   // the demo's own agendas may be listed too
    for (int i = 0; i < janela->livresProcedimento.size(); ++i)
        if (janela->livresProcedimento[i].medico == 900) linha = i;
    ASSERT_GE(linha, 0);
    EXPECT_EQ(janela->DBCtrlGrid1->rowCount(), janela->livresProcedimento.size());
    EXPECT_EQ(s(janela->DBCtrlGrid1->item(linha, 2)->text()), "Livre: 1 / Ocup.:0 / Bloq:0");
    janela->PageControl1->setCurrentIndex(1);
    janela->AbreResultadoProcedimento(linha);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);
    EXPECT_EQ(janela->diaEscolhido(), hoje.addDays(1));
    EXPECT_EQ(horas(), (std::vector<std::string>{"08:00"}));
    msgs.verifyDone();
}

}  // namespace

namespace {

TEST_F(RegMarcacaoTest, TheClearedPageListsWhatWasClearedToday)
{
    ScriptedMessages msgs;
    escolhe(900, hoje);
    vaiPara(9000);
    msgs.expectInput("Motivo", QStringLiteral("VIAJOU"));
    janela->LimparDadosClick();
    ASSERT_GE(janela->PageControl1->indexOf(janela->TabExcluidas), 0);
    janela->w_TipoData->setCurrentIndex(1);   // by clearing date, today whole
    janela->w_data1->setDate(hoje);
    janela->w_data2->setDate(hoje);
    janela->Edit3->setText(QStringLiteral("1"));
    janela->ConsultaExcluidasClick();
    ASSERT_EQ(janela->GradeExcluidas->rowCount(), 1);
    EXPECT_EQ(s(janela->GradeExcluidas->item(0, 2)->text()), "MARIA");
    EXPECT_EQ(s(janela->GradeExcluidas->item(0, 3)->text()), "DRA. LUCIA");
    EXPECT_EQ(s(janela->GradeExcluidas->item(0, 6)->text()), "VIAJOU");
    msgs.verifyDone();
}

}  // namespace

// The installation's pictures: the save, cancel and further-procedures glyphs
// each when present, the state icons only as a whole set of eight.
TEST_F(RegMarcacaoTest, TheInstallationsPicturesReplaceTheGlyphsAndTheStateIcons)
{
    struct Volta {
        ~Volta()
        {
            DefinePastaFiguras(QString());
            TGradeMarcacao::defineFigurasStatus({});
        }
    } volta;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A 16x16 picture of one colour; its bottom-left pixel, the background, white.
    const auto figura = [&pasta](const QString& nome, const QColor& cor) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(cor);
        img.setPixelColor(0, 15, Qt::white);
        ASSERT_TRUE(img.save(pasta.filePath(nome), "BMP"));
    };
    const auto corEstado = [](int i) { return QColor(20 * i + 10, 200 - 20 * i, 60); };
    for (int i = 0; i < 7; ++i) figura(QStringLiteral("%1.bmp").arg(i), corEstado(i));
    DefinePastaFiguras(pasta.path());
    EXPECT_EQ(s(janela->windowTitle()), "Agendamento de Consulta/Exames");

    // Seven of the eight: the drawn icons stay, the buttons keep no glyph.
    janela.reset();
    janela = std::make_unique<TRegMarcacao>();
    EXPECT_TRUE(TGradeMarcacao::iconeStatus(1).isNull());
    EXPECT_FALSE(TGradeMarcacao::iconeStatus(8).isNull());
    EXPECT_TRUE(janela->w_Post->icon().isNull());

    // The eighth, and the glyphs (one in another case, as installations bring them).
    figura(QStringLiteral("7.bmp"), corEstado(7));
    figura(QStringLiteral("gravar.bmp"), Qt::red);
    figura(QStringLiteral("Cancelar.bmp"), Qt::blue);
    figura(QStringLiteral("pacote1.bmp"), Qt::green);
    janela.reset();
    janela = std::make_unique<TRegMarcacao>();
    for (int i = 0; i < 8; ++i) {
        const QImage img = TGradeMarcacao::iconeStatus(i).toImage();
        ASSERT_FALSE(img.isNull()) << i;
        EXPECT_EQ(img.pixelColor(8, 8), corEstado(i)) << i;
        EXPECT_EQ(img.pixelColor(0, 15).alpha(), 0) << i;
    }
    for (int i = 8; i <= 14; ++i) EXPECT_TRUE(TGradeMarcacao::iconeStatus(i).isNull()) << i;
    const std::pair<QAbstractButton*, QColor> botoes[] = {{janela->w_Post, Qt::red}, {janela->w_Cancel, Qt::blue}, {janela->SpeedButton22, Qt::green}};
    for (const auto& [botao, cor] : botoes) {
        ASSERT_FALSE(botao->icon().isNull()) << s(botao->objectName());
        EXPECT_EQ(botao->icon().pixmap(16, 16).toImage().pixelColor(8, 8), cor) << s(botao->objectName());
    }

    // A folder without them again: the drawn icons come back with the next book.
    DefinePastaFiguras(QStringLiteral("/nenhuma/pasta"));
    janela.reset();
    janela = std::make_unique<TRegMarcacao>();
    EXPECT_TRUE(TGradeMarcacao::iconeStatus(1).isNull());
    EXPECT_FALSE(TGradeMarcacao::iconeStatus(8).isNull());
}

// "Mostrar Telefone" of the agenda print is offered by the company's
// parameter, never to a military institution (company type 4).
TEST_F(RegMarcacaoTest, TheTelephoneChoiceOfThePrintFollowsTheCompany)
{
    struct Caso {
        const char* parametro;
        const char* tipo;
        bool visivel;
    };
    const Caso casos[] = {{"S", "1", true}, {"S", "4", false}, {"N", "1", false}, {"", "0", false}};
    for (const Caso& c : casos) {
        parametro("botaomostratel", c.parametro);
        DadosEmpresa()->Empresas->close();
        executa(QStringLiteral("UPDATE EMPRESAS SET TIPOEMPRESA = :P0"), {QString::fromLatin1(c.tipo)});
        DadosEmpresa()->Empresas->open();
        janela.reset();
        janela = std::make_unique<TRegMarcacao>();
        EXPECT_EQ(!janela->BoxTelefone->isHidden(), c.visivel) << c.parametro << " " << c.tipo;
    }
}
