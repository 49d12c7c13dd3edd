// The attendance window driven through its keys, rights and activation, and
// the ways to choose the patient and the attendance it shows.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/tests/AtendimentoFixture.h"
#include "patients/ConsultaAPac.h"
#include "patients/ConsultaListaPac.h"
#include "patients/xPacDados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/DataNascimento.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Attendance 1 of the fixture (outpatient, insurer 10), 900 an admission of
// patient 900 on the public system, 901 an outpatient visit of patient 900.
class CadCPSTeclasTest : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("teclas"), [this] {
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REVISAO) VALUES (900, 'SUS', 10, 0)");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, IDENTIDADE, CONVENIO, MAE) "
                    "VALUES (900, 'JOAO TECLADO', 'M', '1980-05-01', 'RUA A', '10', 'CENTRO', 'SALVADOR', 'BA', 'MG900', 10, 'MARIA MAE')");
        });
        insereCPS(900, 900, 900, 3, QDate::currentDate());
        insereCPS(901, 900, 10, 1, QDate::currentDate());
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
        executa("UPDATE CPS1 SET PRINCIPAL = '31000010' WHERE CODIGOCPS = 901");
        executa("SET GENERATOR GEN_CPS1 TO 901");
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        janela.reset();
        setChaveInstalacao(QStringLiteral("AIHEmTipoAtendimento9"), false);
        CadCpsJanelaFixture::TearDown();
    }
    // A user with the record rights given ("S"/"N" for INCLUIR, ALTERAR, EXCLUIR).
    void usuario(int codigo, const char* incluir, const char* alterar, const char* excluir)
    {
        executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (:P0, 'USUARIO', 'S')", {codigo});
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P0, 'Atendimentos Convênios', :P1, :P2, :P3)",
                {codigo, QString::fromLatin1(incluir), QString::fromLatin1(alterar), QString::fromLatin1(excluir)});
    }
    void permissao(int codigo, const QString& programa)
    {
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA) VALUES ((SELECT COALESCE(MAX(ACESSO), 0) + 1 FROM ACESSOSM), :P0, :P1)",
                {codigo, programa});
    }
    // A key typed where the focus is (the window's first field when none).
    void tecla(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(janela.get());
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || !janela->isAncestorOf(alvo)) {
            c<QPushButton>("Button1")->setFocus();
            alvo = c<QPushButton>("Button1");
        }
        QTest::keyClick(alvo, static_cast<Qt::Key>(k), mods);
        QApplication::processEvents();
    }
    db::State estado() const { return DadosAtendimento()->CPS1->state(); }
    QWidget* paginaAtual() const { return janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentWidget(); }
};

// Ctrl and the arrows move between attendances while one is shown; the
// function keys select their pages and run their searches.
TEST_F(CadCPSTeclasTest, NavigationKeysAndFunctionKeysRunTheirCommands)
{
    abre();
    EXPECT_EQ(atual(), 901);
    const struct {
        int tecla;
        int espera;
    } setas[] = {{Qt::Key_Left, 900}, {Qt::Key_Down, 1}, {Qt::Key_Right, 900}, {Qt::Key_Up, 901}};
    for (const auto& s : setas) {
        tecla(s.tecla, Qt::ControlModifier);
        EXPECT_EQ(atual(), s.espera) << s.tecla;
    }
    // Pages: F8, F7, F11, and F9 only where the page is shown.
    tecla(Qt::Key_F8);
    EXPECT_EQ(paginaAtual(), c<QWidget>("Tela2"));
    tecla(Qt::Key_F7);
    EXPECT_EQ(paginaAtual(), c<QWidget>("Tela1"));
    tecla(Qt::Key_F11);
    EXPECT_EQ(paginaAtual(), c<QWidget>("Imagens"));
    tecla(Qt::Key_F9);
    EXPECT_EQ(paginaAtual(), c<QWidget>("Imagens"));
    vaiPara(900);
    tecla(Qt::Key_F9);
    EXPECT_EQ(paginaAtual(), c<QWidget>("TelaInternamento"));

    // F6: the attendance by its code; a code not found goes back.
    geral->expectInput(QStringLiteral("Codigo..."), QStringLiteral("901"));
    tecla(Qt::Key_F6);
    EXPECT_EQ(atual(), 901);
    geral->expectInput(QStringLiteral("Codigo..."), QStringLiteral("5555"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    tecla(Qt::Key_F6);
    EXPECT_EQ(atual(), 901);
    geral->verifyDone();

    // F3: the patient's attendances by the patient's name; the one picked is shown.
    bool visto = false;
    quandoModal<TConsultaAPac>(visto, [](TConsultaAPac* d) {
        EXPECT_EQ(s(d->windowTitle()), "Cadastro de CPS");
        d->Timer1->setInterval(1);
        QSignalSpy busca(d, &TConsultaAPac::buscaFeita);
        d->w_Busca->setFocus();
        QTest::keyClicks(d->w_Busca, QStringLiteral("JOAO TEC"));
        QTest::keyClick(d->w_Busca, Qt::Key_Return);
        if (busca.isEmpty()) busca.wait(3000);
        ASSERT_TRUE(d->Consulta->locate(QStringLiteral("CODIGOCPS"), {900}));
        const QRect r = d->DBGrid2->visualRect(d->DBGrid2->model()->index(d->Consulta->recNo(), 0));
        QTest::mouseClick(d->DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
        if (d->isVisible()) d->reject();
    });
    tecla(Qt::Key_F3);
    EXPECT_TRUE(visto);
    EXPECT_EQ(atual(), 900);
    vaiPara(901);

    // F12: the record audit; F5 (in every state): the basic data of the patient.
    visto = false;
    quandoModal<QDialog>(visto, [](QDialog* d) {
        EXPECT_EQ(s(d->metaObject()->className()), "TAuditoria");
        d->reject();
    });
    tecla(Qt::Key_F12);
    EXPECT_TRUE(visto);
    int modais = 0;
    janela->Gravacao.exibeModal = [&modais](QDialog& d) {
        auto* dados = qobject_cast<TPacDados*>(&d);
        EXPECT_NE(dados, nullptr);
        if (dados) {
            EXPECT_EQ(s(dados->NomePaciente->text()), "JOAO TECLADO");
            EXPECT_EQ(s(dados->Endereco->text()), "RUA A, 10, CENTRO");
            EXPECT_EQ(s(dados->CidadeUF->text()), "SALVADOR/BA");
            EXPECT_EQ(s(dados->w_maeinfo->text()), "MARIA MAE");
            EXPECT_EQ(s(dados->w_VemdaOnde->text()), "Cad_CPS");
        }
        ++modais;
        return 0;
    };
    tecla(Qt::Key_F5);
    EXPECT_EQ(modais, 1);
    geral->verifyDone();
}

// The page keys work wherever the focus is: on the print check box, a
// header field, a button, a grid.
TEST_F(CadCPSTeclasTest, PageKeysWorkFromEveryControl)
{
    abre();
    vaiPara(900);   // an admission: its page shows
    // An admission without its type of admission: no outpatient account
    // (F7) nor inpatient account (F10) page.
    const struct {
        int tecla;
        const char* pagina;
    } teclas[] = {{Qt::Key_F8, "Tela2"}, {Qt::Key_F9, "TelaInternamento"}, {Qt::Key_F11, "Imagens"}, {Qt::Key_F8, "Tela2"},
                  {Qt::Key_F11, "Imagens"}, {Qt::Key_F9, "TelaInternamento"}};
    for (const char* foco : {"CheckBox1", "w_Paciente", "Button1", "GridProcedimento"}) {
        for (const auto& t : teclas) {
            auto* w = c<QWidget>(foco);
            QApplication::setActiveWindow(janela.get());
            w->setFocus();
            QApplication::processEvents();
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QTest::keyClick(alvo, static_cast<Qt::Key>(t.tecla));
            QApplication::processEvents();
            EXPECT_EQ(s(paginaAtual()->objectName()), t.pagina) << foco << " " << t.tecla << " " << s(alvo->objectName());
        }
    }
}

// Ctrl+E changes, Esc asks and cancels, Ctrl+N starts a new attendance in the
// insurer field, Ctrl+G saves, Ctrl+F2 marks it reviewed, Ctrl+I pops the
// prints up, Enter goes to the next field.
TEST_F(CadCPSTeclasTest, RecordKeysChangeCancelIncludeSaveReviewAndPrint)
{
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO) VALUES (900, 'Ficha Simples', 'Ficha de Atendimento', 'Texto da ficha')");
    abre();
    tecla(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(estado(), db::State::Edit);
    EXPECT_EQ(QApplication::focusWidget(), c<QWidget>("w_Convenio"));
    // Enter moves on, the row stays in change.
    tecla(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), c<QWidget>("w_Convenio"));
    EXPECT_EQ(estado(), db::State::Edit);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::No);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(estado(), db::State::Edit);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(estado(), db::State::Browse);
    EXPECT_EQ(atual(), 901);

    // Ctrl+G saves a change.
    tecla(Qt::Key_E, Qt::ControlModifier);
    DadosAtendimento()->CPS1->fieldByName(QStringLiteral("MATRICULA"))->setAsString(QStringLiteral("CART77"));
    geral->allowAny(ui::Answer::No);
    tecla(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(estado(), db::State::Browse) << s(geral->transcript());
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT MATRICULA FROM CPS1 WHERE CODIGOCPS = 901")).toString()), "CART77");
    geral.reset();
    geral = std::make_unique<ScriptedMessages>();

    // Ctrl+F2: reviewed by billing.
    tecla(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONFERIDO FROM CPS1 WHERE CODIGOCPS = 901")).toString()), "1");
    EXPECT_TRUE(c<QCheckBox>("DBCheckBox1")->isChecked());

    // Ctrl+I: the print menu, whose first item opens the attendance sheets of the installation.
    tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(janela->PopupMenu2->isVisible());
    ASSERT_NE(janela->PopupMenu2->actions().value(0), nullptr);
    EXPECT_EQ(s(janela->PopupMenu2->actions().value(0)->text()), "&1 - Ficha de Atendimento");
    bool impressa = false;
    janela->mostraImpressao = [&impressa](const report::Document&) { impressa = true; };
    janela->N6Personalizado1->menu()->actions().value(0)->trigger();
    EXPECT_TRUE(impressa);
    janela->PopupMenu2->close();

    // Ctrl+N: a new attendance, typed from the insurer.
    tecla(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(estado(), db::State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), c<QWidget>("w_Convenio"));
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(estado(), db::State::Browse);
    EXPECT_EQ(atual(), 901);
    geral->verifyDone();
}

// With "ValidarAutorizacao" the special characters are refused in every
// field, the space too (so the space-bar shortcuts do nothing).
TEST_F(CadCPSTeclasTest, SpecialCharacterGuardRefusesTheCharactersInEveryField)
{
    parametro(QStringLiteral("ValidarAutorizacao"), QStringLiteral("S"));
    abre();
    // A new attendance: no patient yet.
    tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(estado(), db::State::Insert);
    auto* matricula = c<QLineEdit>("w_Matricula");
    matricula->setFocus();
    QTest::keyClicks(matricula, QStringLiteral("AB"));
    for (const char* k : {".", ",", "/", "@"}) {
        geral->expect(ui::MsgKind::Error, QStringLiteral("Atenção! O caractere especial ( %1 ) não é válido na digitação do campo!").arg(QLatin1String(k)));
        QTest::keyClicks(matricula, QLatin1String(k));
    }
    EXPECT_EQ(s(matricula->text()), "AB");
    // The space in the patient field would take the last patient registered.
    auto* paciente = c<QLineEdit>("w_Paciente");
    paciente->setFocus();
    geral->expect(ui::MsgKind::Error, QStringLiteral("(   ) não é válido"));
    QTest::keyClick(paciente, Qt::Key_Space);
    EXPECT_TRUE(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPAC"))->isNull());
    geral->verifyDone();
    DadosAtendimento()->CPS1->cancel();
}

// The space bar in the patient field takes the patient this station
// registered last, though another station registered one after it.
TEST_F(CadCPSTeclasTest, SpaceTakesThePatientThisStationRegisteredNotAnotherStations)
{
    abre();
    db::DataSet* p = DadosPacientes()->Paciente;
    if (!p->active()) p->open();
    p->append();
    const std::pair<const char*, QVariant> campos[] = {
        {"A_NOME", QStringLiteral("ANA DESTA ESTACAO")}, {"SEXO", QStringLiteral("F")}, {"NASC", tav::test::nascimentoForaDeHoje(46)},
        {"MAE", QStringLiteral("MAE")}, {"IDENTIDADE", QStringLiteral("ID-ANA")}, {"ENDERECO", QStringLiteral("RUA A")},
        {"CONVENIO", 10}, {"SEGURADO", QStringLiteral("ANA DESTA ESTACAO")}};
    for (const auto& [campo, valor] : campos) p->fieldByName(QLatin1String(campo))->setValue(valor);
    p->post();
    sgbd->TransFatura->commitRetaining();
    const int meu = p->insertedKey().value(0).toInt();
    ASSERT_GT(meu, 0);
    {
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName(sgbd->Fatura->userName());
        outra.setPassword(sgbd->Fatura->password());
        db::Transaction tr(&outra);
        db::Query ins(&outra, &tr);
        ins.setSql(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (GEN_ID(GEN_CODIGOPAC, 1), 'BIA DE OUTRA ESTACAO', 'F')"));
        ins.execSQL();
        tr.commit();
        outra.disconnect();
    }
    tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(estado(), db::State::Insert);
    auto* paciente = c<QLineEdit>("w_Paciente");
    paciente->setFocus();
    QTest::keyClick(paciente, Qt::Key_Space);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), meu);
    geral->verifyDone();
    DadosAtendimento()->CPS1->cancel();
}

// A user without a right finds its button disabled, and the command refused
// when reached another way (its key, or the handler itself).
TEST_F(CadCPSTeclasTest, RightsAreCheckedWhenTheCommandRuns)
{
    usuario(906, "S", "N", "N");
    permissao(906, QStringLiteral("Bloquear Desconto na conta AMB/EMG"));
    permissao(906, QStringLiteral("Bloquear MatMed na conta INT"));
    sessao(906);
    TCad_CPS& j = abre();
    EXPECT_TRUE(c<QPushButton>("Incluir")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Alterar")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Excluir")->isEnabled());
    EXPECT_TRUE(c<ui::DBEdit>("DBEdit3")->isReadOnlyByControl());
    EXPECT_TRUE(dados->BloqueaMatMedINT);
    EXPECT_FALSE(dados->BloqueaMatMedAMBEMG);
    EXPECT_TRUE(c<ui::DBGrid>("GridProcedimento")->isFieldReadOnly(QStringLiteral("VALOR")));
    const QString semAlterar = QStringLiteral("Você não tem permissão para alterar atendimentos.");
    geral->expect(ui::MsgKind::Warning, semAlterar);
    tecla(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(estado(), db::State::Browse);
    geral->expect(ui::MsgKind::Warning, semAlterar);
    tecla(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT CONFERIDO FROM CPS1 WHERE CODIGOCPS = 901")).isNull());
    geral->expect(ui::MsgKind::Warning, semAlterar);
    ui::runGuarded([&j] { j.ActEditarExecute(); });
    EXPECT_EQ(estado(), db::State::Browse);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para excluir atendimentos."));
    ui::runGuarded([&j] { j.ExcluirClick(); });
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 901")).toInt(), 1);
    // What the user may do, the key does.
    tecla(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(estado(), db::State::Insert);
    DadosAtendimento()->CPS1->cancel();
    geral->verifyDone();
    janela.reset();

    // The master user passes them all and holds no restriction.
    sessao(1);
    abre();
    for (const char* b : {"Incluir", "Alterar", "Excluir"}) EXPECT_TRUE(c<QPushButton>(b)->isEnabled()) << b;
    EXPECT_FALSE(c<ui::DBEdit>("DBEdit3")->isReadOnlyByControl());
    EXPECT_FALSE(dados->BloqueaMatMedINT);
    EXPECT_FALSE(c<ui::DBGrid>("GridProcedimento")->isFieldReadOnly(QStringLiteral("VALOR")));
}

// The company parameters and the insurer change the pages and columns each
// activation.
TEST_F(CadCPSTeclasTest, CompanyParametersChangeThePagesShown)
{
    usuario(906, "S", "S", "S");
    sessao(906);
    parametro(QStringLiteral("ExibirProntMedico"), QStringLiteral("N"));
    parametro(QStringLiteral("ViaAcessoVisivel"), QStringLiteral("S"));
    abre();
    EXPECT_FALSE(paginaVisivel("TabProntuario"));
    auto* grade = c<ui::DBGrid>("GridProcedimento");
    EXPECT_FALSE(grade->isColumnHidden(grade->dataModel()->columnOfField(QStringLiteral("VIA"))));
    janela.reset();
    permissao(906, QStringLiteral("Mostrar Prontuário na CPS"));
    CarregaAcessos(906);
    abre();
    EXPECT_TRUE(paginaVisivel("TabProntuario"));
    janela.reset();

    // The admission authorisation page: public-system admissions, type 9 only with its switch.
    sessao(1);
    executa("UPDATE CPS1 SET CODIGOPLA = 9 WHERE CODIGOCPS = 900");
    vaiPara(900);
    abre();
    vaiPara(900);
    janela->FormActivate();
    EXPECT_FALSE(paginaVisivel("tsAIH"));
    // The public system's columns of an admission are always there.
    grade = c<ui::DBGrid>("GridProcedimento");
    EXPECT_FALSE(grade->isColumnHidden(grade->dataModel()->columnOfField(QStringLiteral("AIH_APRES"))));
    setChaveInstalacao(QStringLiteral("AIHEmTipoAtendimento9"), true);
    janela->FormActivate();
    EXPECT_TRUE(paginaVisivel("tsAIH"));
}

// The reception list of the day, by professional and without inpatients, and
// its rows and those of the patient's attendances open their attendance.
TEST_F(CadCPSTeclasTest, ListsOfTheWindowOpenTheAttendanceOfTheRow)
{
    abre();
    vaiPara(1);
    auto* paginas = c<QTabWidget>("PageControl1");
    paginas->setCurrentWidget(c<QWidget>("TabSheet12"));
    QApplication::processEvents();
    EXPECT_EQ(janela->ListaPaciente->recordCount(), 2);
    // Without "Internados" the admission leaves the list.
    c<QCheckBox>("CheckBox10")->click();
    QApplication::processEvents();
    EXPECT_EQ(janela->ListaPaciente->recordCount(), 1);
    EXPECT_TRUE(janela->ListaPaciente->sql().at(7).contains(QStringLiteral("C1.CODIGOPLA<3")));
    janela->DBGrid1DblClick();
    EXPECT_EQ(atual(), 901);
    // "Todos CPS": the patient's attendances.
    paginas->setCurrentWidget(c<QWidget>("TodosCPS"));
    QApplication::processEvents();
    ASSERT_EQ(janela->Procedimentos->recordCount(), 2);
    janela->Procedimentos->last();
    const int outro = janela->Procedimentos->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    janela->GridTodosCPSDblClick();
    EXPECT_EQ(atual(), outro);
}

// The patient is picked by name from the list: typing the name and Enter
// takes the patient the list stands on.
TEST_F(CadCPSTeclasTest, EnterInThePatientListSearchChoosesThePatient)
{
    abre();
    // A new attendance: no patient yet.
    tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(estado(), db::State::Insert);
    bool visto = false;
    int resultado = -1;
    quandoModal<TConsultaListaPac>(visto, [&resultado](TConsultaListaPac* l) {
        QTest::keyClicks(l->w_Busca, QStringLiteral("JOAO TEC"));
        QTest::keyClick(l->w_Busca, Qt::Key_Return);
        resultado = l->result();
        if (l->isVisible()) l->done(2);
    });
    auto* paciente = c<QLineEdit>("w_Paciente");
    paciente->setFocus();
    geral->allowAny();
    QTest::keyClick(paciente, Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_TRUE(visto);
    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), 900);
    DadosAtendimento()->CPS1->cancel();
    delete ConsultaListaPac();
}

// A new attendance shows the number it will probably get; a save refused
// leaves that number on the screen.
TEST_F(CadCPSTeclasTest, ARefusedSaveKeepsTheNumberForecast)
{
    abre();
    tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(estado(), db::State::Insert);
    const QString previsto = c<QLineEdit>("DBEdit1")->text();
    EXPECT_EQ(s(previsto), "902");
    // Everything but the professional: the post itself refuses the row.
    geral->allowAny();
    db::DataSet* cps = DadosAtendimento()->CPS1;
    ASSERT_TRUE(cps->fieldByName(QStringLiteral("MEDRESP"))->isNull());
    cps->fieldByName(QStringLiteral("CODIGOPLA"))->setValue(1);
    cps->fieldByName(QStringLiteral("CONVENIO"))->setValue(10);
    cps->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(1);
    cps->fieldByName(QStringLiteral("PRINCIPAL"))->setAsString(QStringLiteral("31000010"));
    janela->mostraRevisao = [](QWidget*) {};
    tecla(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(estado(), db::State::Insert);
    EXPECT_FALSE(geral->transcript().isEmpty());
    EXPECT_EQ(s(c<QLineEdit>("DBEdit1")->text()), "902");
    EXPECT_FALSE(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->isNull());
    DadosAtendimento()->CPS1->cancel();
}

// Moving away from an attendance whose procedure item is being typed asks
// first; Yes stores the item.
TEST_F(CadCPSTeclasTest, MovingAwayAsksForTheItemBeingTyped)
{
    abre();
    vaiPara(1);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    DadosConta()->CPS2->append();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Atenção. Você esta saindo da conta atual - \rExiste item de Procedimento em Edição.\r"),
                  ui::Answer::No);
    tecla(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(atual(), 900);
    geral->verifyDone();
}

}  // namespace
