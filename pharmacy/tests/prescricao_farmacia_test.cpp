// The pharmacy's prescription desk driven as the pharmacist drives it: the
// wards' prescription list by type and state, a part converted by a double
// click (finished, discharged, taken), the schedule list and its order, the
// minimum-stock filter, the non-standard medicine request with its print
// and rights, and the package insert.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QModelIndex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/Cad_PV.h"
#include "pharmacy/GeraPedido1.h"
#include "pharmacy/MostraBula.h"
#include "pharmacy/MostraPrescricao.h"
#include "pharmacy/ProdNPadrao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Drives the real windows with mouse and keyboard events and then checks both databases, billing
// through executa and daFatura, stock through estoque and doEstoque. FarmaciaPrescricao seeds the
// rows, logs a user in and builds the main window; EstoqueMinimo and PedidoNaoPadrao call its
// SetUp first and add their own dialog on top. The tests share the session's user and rights,
// which loga replaces in mid-test, and the scripted messages. Whatever a click will open, a
// message, an input or a modal viewer, has to be announced before the click, because it comes up
// while the click is still being handled.
constexpr const char* kProgramaFarmacia = "Pedido da Farmacia";
// Both program names serve twice: as PROGRAMA in the rights rows and as the "programa" property of
// the window that uses those rights. The two uses have to agree, so take the text from here.
constexpr const char* kProgramaPrescricao = "Prescricao Farmacia";

// Users 7 (MARIA) and 8 (JOAO) may do everything in both programs, 9 (VERA)
// only look. Attendances: 1 outpatient, 2 emergency, 3 inpatient discharged
// today, 4 inpatient discharged yesterday, 5 inpatient. Prescriptions of
// today, released, one kit item in part 1: 801 (att. 1, with a part 2
// already ordered), 802 (2), 803 (3), 804 (4), 805 (3, not finished), 807
// (5, scheduled at 10:00 with a suspended item). Stock: cost centre 2,
// order 500 of MARIA, not printed.
class FarmaciaPrescricao : public AtendimentoFixture {
protected:
    QString outrosBancos() const override { return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n"); }
    void SetUp() override
    {
        // Users and rights go in through the callback handed to the base fixture; the remaining
        // rows follow once its set-up has returned. loga has to come after both, since it loads
        // the rights from these rows.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("FarmaciaPrescricao"), [this] {
            for (const char* u : {"7, 'MARIA', 'MARIA DAS DORES'", "8, 'JOAO', 'JOAO PAULO'", "9, 'VERA', 'VERA LUCIA'"})
                executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(u)));
            int acesso = 9400;
            // Two programs by three users give the accesses 9401 to 9406. The rights text fills
            // four columns, from OPERADOR to EXCLUIR, and IMPRIMIR is 'S' for all three users, so
            // VERA too has the print right on record.
            for (const char* programa : {kProgramaFarmacia, kProgramaPrescricao})
                for (const char* direitos : {"7, 'S', 'S', 'S'", "8, 'S', 'S', 'S'", "9, 'N', 'N', 'N'"})
                    executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (%1, '%3', %2, 'S')")
                                .arg(++acesso)
                                .arg(QLatin1String(direitos), QLatin1String(programa)));
        });
        // Each text fills the first three columns: attendance, CODIGOPLA and discharge date.
        // Attendance 1 is not among them and has to come from the base fixture.
        const char* atendimentos[] = {"2, 2, NULL", "3, 3, CURRENT_DATE", "4, 3, CURRENT_DATE - 1", "5, 3, NULL"};
        for (const char* a : atendimentos)
            executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, DATASAIDA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_DATA, CODIGO, "
                                   "A_CODIGO1, FATURA, EMPRESA) VALUES (%1, 1, 10, 1, CURRENT_DATE - 2, CURRENT_DATE - 2, 1, 1, 0, 1)")
                        .arg(QLatin1String(a)));
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (45, 'KIT CURATIVO', 'S')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (451, 45, 1, 1)");
        const char* prescricoes[] = {"801, 1, 'S'", "802, 2, 'S'", "803, 3, 'S'", "804, 4, 'S'", "805, 3, 'N'", "807, 5, 'S'"};
        // The third value is IMPRESSO, and 'S' is what counts as finished: 805 with 'N' is the one
        // refused later. HORAINICIO is 10 for all of them, which is why ticking hour 10 finds the
        // scheduled items.
        for (const char* p : prescricoes)
            executa(QStringLiteral("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, IMPRESSO, DATAHORA, HORAINICIO) VALUES (%1, CURRENT_DATE + TIME '08:00', 10)")
                        .arg(QLatin1String(p)));
        // %1 is used twice, so the part's SEQUENCIA equals its prescription's number. The tests
        // rely on that when they look for SEQUENCIA = 803.
        for (int p : {801, 802, 803, 804, 805})
            executa(QStringLiteral("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE, POSOLOGIA) VALUES (%1, %1, 1, 1, 45, 1, 'Diário')")
                        .arg(p));
        // A filled NUMEROREF is what marks a part as already ordered. This one keeps 801/2 out of
        // the waiting list and brings it back under "Todas".
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE, POSOLOGIA, NUMEROREF) VALUES (8012, 801, 2, 2, 45, 1, 'Diário', '99')");
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE, POSOLOGIA, OK1) VALUES (807, 807, 1, 1, 45, 2, '6/6 h', 'H')");
        // Differs from 807 in SUSPENSO and in the quantity, 1 against 2, so a mix-up of the two
        // items would also show in the quantity ordered.
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE, POSOLOGIA, OK1, SUSPENSO) "
                "VALUES (8072, 807, 2, 1, 45, 1, '6/6 h', 'H', 'S')");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (2, 'POSTO DE ENFERMAGEM 1', 'S')");
        estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO) VALUES (1, 'FARMACIA', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) VALUES (1, 'GAZE', 'S')");
        estoque("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, CODIGOINT, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD) "
                "VALUES (500, 2, CURRENT_DATE, 7, 7, 0, 'N', 0, 1, 1)");
        // Puts the generator level with the order inserted by hand, so that the first order a test
        // creates is 501. Without it a new number could collide with 500.
        estoque("SET GENERATOR GEN_PV1 TO 500");
        parametro(QStringLiteral("SaidaComTratamento"), QStringLiteral("N"));
        loga(7);
        janela = std::make_unique<TCad_PV>();
        janela->setProperty("programa", QString::fromLatin1(kProgramaFarmacia));
        janela->resize(1366, 700);
        // Comes after the window is built, so the script covers what the tests do and not the
        // window's construction.
        msgs = std::make_unique<ScriptedMessages>();
    }
    // Undoes SetUp in reverse: the message script, then the window, whose queries run on the
    // databases, and the base fixture last. The session outlives a single test, so its user is
    // cleared as well.
    void TearDown() override
    {
        msgs.reset();
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Logs a user in and reloads the rights. Tests call it with windows open; TProdNPadrao's
    // buttons follow the new rights after another abre, while the prescription list's double click
    // meets them at once.
    void loga(int u)
    {
        logaUsuario(u);
        Sessao().UsuarioEmUso = QString::number(u);
        CarregaAcessos(u);
    }
    // Runs one statement on the stock database and commits it, keeping the transaction going for
    // the queries the windows have open on it. An open query does not show the change until it is
    // read again.
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    // Commits first, so that what the window has written on this transaction is settled before it
    // is read. Takes just the first column and joins the rows with commas, which is why the
    // callers glue several columns together with '|' in the SQL. No rows give an empty text.
    QString lista(db::Database* banco, db::Transaction* tr, const QString& sql)
    {
        tr->commitRetaining();
        db::Query q(banco, tr);
        q.setSql(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0)->asString().trimmed();
        return r.join(QLatin1Char(','));
    }
    QString doEstoque(const QString& sql) { return lista(SGBD()->Almoxa, SGBD()->TransAlmoxa, sql); }
    QString daFatura(const QString& sql) { return lista(SGBD()->Fatura, SGBD()->TransFatura, sql); }
    template <class T>
    T* filho(const char* nome)
    {
        T* w = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    // The prescription list as "prescription/part".
    QString prescricoes()
    {
        QStringList r;
        db::Query* q = janela->NotaMed;
        for (q->first(); !q->eof(); q->next())
            r << q->fieldByName(QStringLiteral("A_NOTAMED"))->asString() + QLatin1Char('/') + q->fieldByName(QStringLiteral("PARCELA"))->asString();
        r.sort();
        return r.join(QLatin1Char(','));
    }
    // Double click on the list's row of prescription `n`, as the mouse does.
    void duploClique(ui::DBGrid* grade, db::Query* q, const char* campo, int n)
    {
        int linha = -1;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            if (grade->valueAt(r, QLatin1String(campo)).toInt() == n) linha = r;
        ASSERT_GE(linha, 0) << n;
        Q_UNUSED(q);
        const QPoint p = grade->visualRect(grade->model()->index(linha, 1)).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
    }
    // A click on the button's box or text, where the mouse takes it.
    void clica(const char* nome)
    {
        QAbstractButton* b = filho<QAbstractButton>(nome);
        QTest::mouseClick(b, Qt::LeftButton, {}, qobject_cast<QPushButton*>(b) ? b->rect().center() : QPoint(6, b->height() / 2));
    }

    std::unique_ptr<TCad_PV> janela;
    std::unique_ptr<ScriptedMessages> msgs;
};

TEST_F(FarmaciaPrescricao, TheListByTypeStateAndTheTimersRun)
{
    janela->show();
    janela->PageControl2->setCurrentWidget(filho<QWidget>("TabPrescricao"));
    clica("w_Processa");
    // Not dispensed: every released part still waiting, the unfinished one too.
    EXPECT_EQ(s(prescricoes()), "801/1,802/1,803/1,804/1,805/1,807/1");
    // The emergency choice covers the outpatient too: 801 belongs to attendance 1 and 802 to
    // attendance 2.
    clica("rbEmergencia");
    EXPECT_EQ(s(prescricoes()), "801/1,802/1");
    // isHidden tells whether the box itself was hidden, whatever the state of the tab around it;
    // isVisible would also depend on the parents.
    EXPECT_TRUE(filho<QGroupBox>("GroupBox3")->isHidden());
    // Discharged inpatients stay in the list: 803 left today and 804 yesterday. The refusal comes
    // at the double click, not here.
    clica("rbInternamento");
    EXPECT_EQ(s(prescricoes()), "803/1,804/1,805/1,807/1");
    EXPECT_FALSE(filho<QGroupBox>("GroupBox3")->isHidden());
    clica("rbTipoTodos");
    clica("rbTodas");
    EXPECT_EQ(s(prescricoes()), "801/1,801/2,802/1,803/1,804/1,805/1,807/1");
    // "Print" shows a picture of whether the prescription was printed, not
    // its letter: 801 was ('S'), 805 not yet ('N').
    {
        ui::DBGrid* g = janela->DbAltGrid2;
        // The column is found by its title, so moving columns in the grid does not break the test.
        int coluna = -1;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Print")) coluna = c;
        ASSERT_GE(coluna, 0);
        QHash<int, QImage> figura;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QModelIndex i = g->model()->index(r, coluna);
            EXPECT_EQ(s(i.data(Qt::DisplayRole).toString()), "") << r;
            const QIcon icone = i.data(Qt::DecorationRole).value<QIcon>();
            EXPECT_FALSE(icone.isNull()) << r;
            // QIcon has no comparison, so the icons are drawn at 16 by 16 and compared as images.
            // 801 has two rows here and the later one overwrites the earlier; both show the same
            // prescription.
            figura[g->valueAt(r, QStringLiteral("A_NOTAMED")).toInt()] = icone.pixmap(16, 16).toImage();
        }
        ASSERT_TRUE(figura.contains(801) && figura.contains(805) && figura.contains(802));
        EXPECT_NE(figura[801], figura[805]);
        EXPECT_EQ(figura[801], figura[802]);
    }
    // The refresh timer's handler reads the list again.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, IMPRESSO, DATAHORA) VALUES (806, 2, 'S', CURRENT_TIMESTAMP)");
    executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE) VALUES (806, 806, 1, 1, 45, 1)");
    // Called directly, so the test does not wait out the interval of 60000 ms, one minute, checked
    // below.
    janela->TimerPrescricaoTimer();
    EXPECT_NE(prescricoes().indexOf(QLatin1String("806/1")), -1);
    EXPECT_EQ(janela->TimerPrescricao->interval(), 60000);
}

TEST_F(FarmaciaPrescricao, ADoubleClickTurnsAPartIntoAnOrderOnce)
{
    janela->show();
    janela->PageControl2->setCurrentWidget(filho<QWidget>("TabPrescricao"));
    // With "Todas" a part stays listed after it is ordered. Under the waiting filter 803 would
    // leave the list and the "Já dispensado" step at the end would find no row.
    clica("rbTodas");
    struct Caso {
        int prescricao;
        ui::MsgKind tipo;
        const char* texto;
    };
    // 805 belongs to attendance 3, discharged today, yet the answer is about the unfinished
    // prescription. 804 was discharged yesterday and is refused, while 803, discharged today, goes
    // through below: the limit is a discharge date before today.
    const Caso recusas[] = {{805, ui::MsgKind::Information, "Prescrição não está finalizada"},
                            {804, ui::MsgKind::Warning, "Paciente se Encontra de Alta!"}};
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.prescricao);
        msgs->expect(c.tipo, QString::fromUtf8(c.texto));
        duploClique(janela->DbAltGrid2, janela->NotaMed, "A_NOTAMED", c.prescricao);
        msgs->verifyDone();
    }
    // A user who may only look is refused before anything is asked.
    loga(9);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    duploClique(janela->DbAltGrid2, janela->NotaMed, "A_NOTAMED", 803);
    msgs->verifyDone();
    loga(7);
    // Discharged today: the viewer asks the cost centre, then the order.
    bool visto = false;
    // Starts at -1, a count no list can have, so the comparison below fails if the callback never
    // ran.
    int linhasDuranteConversao = -1;
    // Has to be registered before the double click: the viewer is modal and holds the click until
    // it is closed, so the callback is the one place to work in it. BitBtn1 confirms the cost
    // centre and lets the conversion go on.
    tav::test::quandoModal<TMostraPrescricao>(visto, [this, &linhasDuranteConversao](TMostraPrescricao* v) {
        // The refresh timer firing meanwhile leaves the list alone.
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE) VALUES (8022, 802, 2, 2, 45, 1)");
        // The part 8022 just inserted would lengthen the list under "Todas" if it were read now,
        // and could move the current row away from the part being converted. An unchanged count
        // shows that the handler held back.
        janela->TimerPrescricaoTimer();
        linhasDuranteConversao = janela->NotaMed->recordCount();
        auto* cc = v->findChild<QComboBox*>(QStringLiteral("w_CCusto"));
        cc->setCurrentIndex(cc->findData(2));
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    });
    const int linhasAntes = janela->NotaMed->recordCount();
    duploClique(janela->DbAltGrid2, janela->NotaMed, "A_NOTAMED", 803);
    msgs->verifyDone();
    EXPECT_TRUE(visto);
    EXPECT_EQ(linhasDuranteConversao, linhasAntes);
    // Order, prescription, attendance and cost centre: 803 belongs to attendance 3, and 2 is what
    // was chosen in the viewer. NUMERO > 500 leaves the fixture's order out.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT NUMERO || '|' || PRESCRICAO || '|' || CAST(CODIGOINT AS INTEGER) || '|' || CCUSTO FROM PV1 "
                                         "WHERE NUMERO > 500"))),
              "501|803|3|2");
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT KIT || 'x' || QUANTIDADE FROM PV3 WHERE NUMERO = 501"))), "45x1");
    // The order's number written back to the part is the link between the two databases, and it is
    // what makes the next double click answer "Já dispensado".
    EXPECT_EQ(s(daFatura(QStringLiteral("SELECT NUMEROREF FROM NOTAMED2 WHERE SEQUENCIA = 803"))), "501");
    // The order is shown, on its kits, ready to be printed.
    EXPECT_EQ(janela->PageControl2->currentWidget(), filho<QWidget>("TabPedido"));
    EXPECT_EQ(janela->PageControl1->currentWidget(), filho<QWidget>("TabKits"));
    EXPECT_EQ(janela->PV1->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 501);
    // Taken already: said so, nothing more.
    janela->PageControl2->setCurrentWidget(filho<QWidget>("TabPrescricao"));
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Já dispensado"));
    duploClique(janela->DbAltGrid2, janela->NotaMed, "A_NOTAMED", 803);
    msgs->verifyDone();
    // The fixture's order 500 and the new 501: neither the three refusals nor the repeated double
    // click left an order behind.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1"))), "2");
}

TEST_F(FarmaciaPrescricao, TheScheduleListOrdersTheTickedDose)
{
    // The schedule takes its cost centre from this parameter, so no viewer comes up to ask for it
    // and the order below carries 2.
    parametro(QStringLiteral("CentroCustroSaidaApraz"), QStringLiteral("2"));
    janela->show();
    janela->PageControl2->setCurrentWidget(filho<QWidget>("TabAprazamento"));
    // No hour ticked: nothing.
    clica("BotaoConsultaApraza");
    EXPECT_TRUE(janela->IPD->isEmpty());
    filho<QCheckBox>("Selecao10")->setChecked(true);
    clica("BotaoConsultaApraza");
    // Both items of 807 are listed, the suspended one as well; it is refused when it is ordered,
    // not filtered out.
    ASSERT_EQ(janela->IPD->recordCount(), 2);
    // The suspended dose is refused.
    const auto escolhe = [&](int indice) {
        for (int r = 0; r < janela->CheckDBGrid1->model()->rowCount(); ++r)
            if (janela->CheckDBGrid1->valueAt(r, QStringLiteral("INDICE")).toInt() == indice) {
                const QPoint p = janela->CheckDBGrid1->visualRect(janela->CheckDBGrid1->model()->index(r, 4)).center();
                QTest::mouseClick(janela->CheckDBGrid1->viewport(), Qt::LeftButton, {}, p);
            }
    };
    escolhe(8072);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Item da prescrição SUSPENSO pelo profissional. impossível dispensar"));
    clica("BitBtn10");
    msgs->verifyDone();
    escolhe(807);
    clica("BitBtn10");
    msgs->verifyDone();
    // PEDIDO holds 10, the same as the ticked hour, while the hour part of HORA is 0. Code that
    // needs the hour of the dose cannot take it from HORA.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT PRESCRICAO || '|' || PEDIDO || '|' || CCUSTO || '|' || EXTRACT(HOUR FROM HORA) FROM PV1 WHERE NUMERO > 500"))),
              "807|10|2|0");
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT KIT || 'x' || QUANTIDADE FROM PV3"))), "45x2");
    // A scheduled dose leaves two marks on its item: the order's number and HD10, the flag of the
    // hour that was served.
    EXPECT_EQ(s(daFatura(QStringLiteral("SELECT NUMEROREF || '|' || HD10 FROM NOTAMED2 WHERE SEQUENCIA = 807"))), "501|1");
    // The ordered dose left the list; the suspended one stays.
    EXPECT_EQ(janela->IPD->recordCount(), 1);
    EXPECT_EQ(janela->PageControl1->currentWidget(), filho<QWidget>("TabKits"));
}

TEST_F(FarmaciaPrescricao, TheScheduleRefusesADischargedPatient)
{
    // Gives the patient discharged today a scheduled item. Its prescription also starts at 10, so
    // it is listed along with the two items of 807, three in all.
    executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE, POSOLOGIA, OK1) VALUES (8031, 803, 3, 1, 45, 1, '6/6 h', 'H')");
    janela->show();
    janela->PageControl2->setCurrentWidget(filho<QWidget>("TabAprazamento"));
    // Ticks all the hours and reads the list by itself; BotaoConsultaApraza is not needed here.
    clica("HorarioTodos");
    ASSERT_EQ(janela->IPD->recordCount(), 3);
    janela->CheckDBGrid1->setCurrentIndex(janela->CheckDBGrid1->model()->index(0, 4));
    // The row is chosen by position, so the test first makes sure that row 0 is the discharged
    // patient's item.
    ASSERT_EQ(janela->IPD->fieldByName(QStringLiteral("INDICE"))->asInteger(), 8031);
    // The schedule is stricter than the double click: a discharge dated today is enough to refuse,
    // while the prescription list still converts 803 on that day.
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Paciente se encontra com data de Alta. Impossível dispensar"));
    clica("BitBtn10");
    msgs->verifyDone();
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1"))), "1");
    // "Todos" again unticks every hour: nothing listed.
    clica("HorarioTodos");
    EXPECT_TRUE(janela->IPD->isEmpty());
}

// The minimum-stock filter on stock 0, class 1: product 20 at its reorder
// point, 24 below it, 21 without one, 22 with none set, 23 inactive, 25
// above it; 26 refused for orders (PODESOLICITAR "N"). Issued in the period:
// 25 units of product 20.
class EstoqueMinimo : public FarmaciaPrescricao {
protected:
    void SetUp() override
    {
        FarmaciaPrescricao::SetUp();
        estoque("INSERT INTO CLASSES (CLASSE, NOME, ATIVO) VALUES (1, 'MEDICAMENTOS', 'S')");
        estoque("INSERT INTO CLASSES (CLASSE, NOME, ATIVO) VALUES (2, 'ANTIGA', 'N')");
        // The values are number, ATIVO, PODESOLICITAR, reorder point and balance. The first three
        // go to PRODUTOS and the last two, with the number again, to PRODSTOK.
        const char* produtos[] = {"20, 'S', NULL, 10, 10", "21, 'S', NULL, 0, 5", "22, 'S', NULL, NULL, 5", "23, 'N', NULL, 10, 1",
                                  "24, 'S', NULL, 10, 5",  "25, 'S', NULL, 10, 20", "26, 'S', 'N', 10, 1"};
        for (const char* p : produtos) {
            const QStringList v = QString::fromLatin1(p).split(QStringLiteral(", "));
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, ATIVO, PODESOLICITAR, CLASSEABC) VALUES (%1, 'PRODUTO %1', 1, %2, %3, 'A')")
                        .arg(v[0], v[1], v[2]));
            estoque(QStringLiteral("INSERT INTO PRODSTOK (PRODUTO, STOK, RESUPRIMENTO, SALDO) VALUES (%1, 0, %2, %3)").arg(v[0], v[3], v[4]));
        }
        // Ten days ago lies inside the period set below, which runs from 30 days ago to yesterday:
        // 30 days with both ends counted.
        estoque("INSERT INTO SAIDA1 (CODSAIDA, CODIGOINT, STOK, DATA) VALUES (1, 0, 0, CURRENT_DATE - 10)");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, QUANTIDADE) VALUES (1, 1, 20, 25)");
        janela->show();
        // The dialog adds its products to the order shown in the main window, so order 500 has to
        // be open before the dialog is.
        ASSERT_TRUE(janela->MostraPedido(500));
        // The main window owns the dialog and deletes it in TearDown, so the raw pointer needs no
        // delete. Stock and period are set before show.
        gera = new TGeraPedido1(janela.get());
        gera->Estoque = 0;
        gera->Data1->setDate(QDate::currentDate().addDays(-30));
        gera->Data2->setDate(QDate::currentDate().addDays(-1));
        gera->show();
    }
    // Unlike prescricoes it does not sort, so the expected texts also fix the order of the rows.
    // It too leaves the query at its end.
    QString coluna(db::Query* q, const char* campo)
    {
        QStringList r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QLatin1String(campo))->asString();
        return r.join(QLatin1Char(','));
    }
    TGeraPedido1* gera = nullptr;
};

TEST_F(EstoqueMinimo, TheReorderPointListAndTheSuggestion)
{
    // At or below the reorder point, active, with one set.
    EXPECT_EQ(s(coluna(gera->Produtos1, "PRODUTO")), "20,24,26");
    gera->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(s(coluna(gera->Produtos_geral, "PRODUTO")), "20,24,26");
    gera->PageControl1->setCurrentIndex(2);
    // The suggestion covers the active products whatever their reorder point, so 21, 22 and 25
    // appear as well and the inactive 23 stays out.
    QTest::mouseClick(gera->Button1, Qt::LeftButton);
    // 25 issued over 30 days with a margin of 30%: 32.5 less the balance of
    // 10 is 22.5, to the even 22; nothing issued of the others: 0.
    EXPECT_EQ(s(coluna(gera->CompraProduto, "CODIGOMM") + QLatin1Char('|') + coluna(gera->CompraProduto, "QUANTOCOMPRAR")),
              "20,21,22,24,25,26|22,0,0,0,0,0");
    // Days of stock: 10 over 25/30 a day is 12; without consumption 0.
    EXPECT_EQ(s(coluna(gera->CompraProduto, "ESTOQUEDIA")), "12,0,0,0,0,0");
    EXPECT_EQ(gera->Filtrar(), 0);
    // "Marcar Todos" marks only what there is something to buy of, and
    // unmarks a row marked with nothing to buy.
    estoque("UPDATE PRODSTOK SET MARCAPED = 'S' WHERE PRODUTO = 24");
    gera->Filtrar();
    QTest::mouseClick(gera->BitBtn2, Qt::LeftButton);
    // 24 goes to 'N', not back to null. The products with nothing to buy that were not marked keep
    // their null and so do not show up here.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT PRODUTO || MARCAPED FROM PRODSTOK WHERE MARCAPED IS NOT NULL ORDER BY PRODUTO"))), "20S,24N");
    // A product the order's rules refuse, marked by hand, is left out.
    estoque("UPDATE PRODSTOK SET MARCAPED = 'S', QUANTOCOMPRAR = 3 WHERE PRODUTO = 26");
    // Closing and opening reads the mark and the quantity 3 just written by SQL; the open query
    // still holds the earlier row.
    gera->CompraProduto->close();
    gera->CompraProduto->open();
    QTest::mouseClick(gera->BitBtn3, Qt::LeftButton);
    // No message was announced, so 26 is left out silently while 20 goes into the order with its
    // suggested 22.
    msgs->verifyDone();
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT CODIGO || 'x' || CAST(QUANTIDADE AS INTEGER) FROM PV2 WHERE NUMERO = 500"))), "20x22");
    EXPECT_FALSE(gera->isVisible());
}

TEST_F(EstoqueMinimo, MarkAllOfTheFirstPageAndAClosedOrder)
{
    // The first page marks all it lists, 26 included, though no quantity has been worked out yet.
    // On the suggestion page the same button looks at the quantity.
    QTest::mouseClick(gera->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(s(coluna(gera->Produtos1, "MARCAPED")), "S,S,S");
    estoque("UPDATE PRODSTOK SET QUANTOCOMPRAR = 4 WHERE PRODUTO IN (20, 24, 26)");
    gera->Produtos1->close();
    gera->Produtos1->open();
    // IMPRESSO 'S' is what closes an order. It is changed in the database while the dialog is
    // open, so the check has to be made when the products are sent.
    estoque("UPDATE PV1 SET IMPRESSO = 'S' WHERE NUMERO = 500");
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não Permitido Modificar Pedido Fechado"));
    QTest::mouseClick(gera->BitBtn3, Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV2"))), "0");
    // Open again: every marked product that the rules take, with its number.
    estoque("UPDATE PV1 SET IMPRESSO = 'N' WHERE NUMERO = 500");
    // The refusal kept the marks and the quantities, so a second click is enough. 26 was marked
    // with 4 as well, but its PODESOLICITAR is 'N' and it stays out.
    QTest::mouseClick(gera->BitBtn3, Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT CODIGO || 'x' || CAST(QUANTIDADE AS INTEGER) FROM PV2 ORDER BY CODIGO"))), "20x4,24x4");
}

class PedidoNaoPadrao : public FarmaciaPrescricao {
protected:
    void SetUp() override
    {
        FarmaciaPrescricao::SetUp();
        dono.setProperty("programa", QString::fromLatin1(kProgramaPrescricao));
        // The window gets its program through the parent's "programa" property, so a bare widget
        // can stand in for the prescription window. abre then ties it to prescription 801.
        janelaNP = new TProdNPadrao(&dono);
        janelaNP->abre(801);
        janelaNP->show();
    }
    // The window is deleted by hand while the base fixture is still up. It is a child of dono,
    // which lives until the fixture object is destroyed, and deleting a child first takes it off
    // its parent's list, so it is not deleted twice.
    void TearDown() override
    {
        delete janelaNP;
        FarmaciaPrescricao::TearDown();
    }
    // Selects the old text so that the typing replaces it. Keys are used because setText on a
    // QLineEdit does not count as an edit by the user.
    void digita(const char* campo, const QString& texto)
    {
        auto* e = janelaNP->findChild<QLineEdit*>(QLatin1String(campo));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    QWidget dono;
    TProdNPadrao* janelaNP = nullptr;
};

TEST_F(PedidoNaoPadrao, ANewRequestIsThePrescriptionsAndAChangeNamesTheChanger)
{
    QTest::mouseClick(janelaNP->Incluir, Qt::LeftButton);
    EXPECT_EQ(s(janelaNP->Estado->text()), "Incluindo...");
    digita("DBEdit2", QStringLiteral("TACROLIMO"));
    digita("DBEdit8", QStringLiteral("1 CP 12/12 h"));
    janelaNP->DBMemo1->setFocus();
    QTest::keyClicks(janelaNP->DBMemo1, QStringLiteral("Transplante renal"));
    EXPECT_TRUE(janelaNP->Confirmar->isEnabled());
    QTest::mouseClick(janelaNP->Confirmar, Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_EQ(s(janelaNP->Estado->text()), "Navegando...");
    // The prescription comes from abre and USER1 from the session; neither was typed. COALESCE is
    // needed because a null USER2 would make the whole concatenated text null.
    EXPECT_EQ(s(daFatura(QStringLiteral("SELECT PRESCRICAO || '|' || NOMEGEN || '|' || POSOLOGIA || '|' || JUSTIFICATICA || '|' || USER1 || '|' || "
                                        "COALESCE(USER2, 0) FROM PRODNPADRAO"))),
              "801|TACROLIMO|1 CP 12/12 h|Transplante renal|7|0");
    // The user changes without another abre, so the request just included is still the current row
    // for Alterar. USER1 keeps its 7 and the 8 goes to USER2.
    loga(8);
    QTest::mouseClick(janelaNP->Alterar, Qt::LeftButton);
    digita("DBEdit3", QStringLiteral("PROGRAF"));
    QTest::mouseClick(janelaNP->Confirmar, Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_EQ(s(daFatura(QStringLiteral("SELECT NOMECOM || '|' || USER1 || '|' || USER2 FROM PRODNPADRAO"))), "PROGRAF|7|8");
    // The pharmacist's opinion is not typed here.
    EXPECT_FALSE(janelaNP->DBMemo2->isEnabled());
}

TEST_F(PedidoNaoPadrao, TheLookingUserNeitherIncludesNorPrints)
{
    // Gives the prescription a request to print, so that the disabled print button is down to the
    // rights and not to an empty list.
    executa("INSERT INTO PRODNPADRAO (INDICE, PRESCRICAO, NOMEGEN) VALUES (1, 801, 'TACROLIMO')");
    loga(9);
    // Opened again because the buttons were set for user 7 when SetUp opened the window.
    janelaNP->abre(801);
    EXPECT_FALSE(janelaNP->Incluir->isEnabled());
    EXPECT_FALSE(janelaNP->Imprimir->isEnabled());
    bool impresso = false;
    // Takes the finished document in place of the real output, so the flag tells whether printing
    // got that far.
    janelaNP->saida = [&impresso](const report::Document&, bool) { impresso = true; };
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    // A disabled button ignores the mouse, so the handler is called directly to show that it
    // checks the rights by itself. The message speaks of Incluir: printing hangs on the include
    // right, and the 'S' in this user's IMPRIMIR does not help.
    ui::runGuarded([&] { janelaNP->ImprimirClick(); });
    msgs->verifyDone();
    EXPECT_FALSE(impresso);
    loga(7);
    janelaNP->abre(801);
    EXPECT_TRUE(janelaNP->Incluir->isEnabled());
    EXPECT_TRUE(janelaNP->Imprimir->isEnabled());
}

TEST_F(PedidoNaoPadrao, ThePrintHoldsTheSectionsAndTheOpinion)
{
    executa("INSERT INTO PRODNPADRAO (INDICE, PRESCRICAO, NOMEGEN, ACAO, JUSTIFICATICA, PARECER) "
            "VALUES (1, 801, 'TACROLIMO', 'Imunossupressor', 'Transplante renal', 'Favorável ao uso')");
    // Belongs to another prescription: its name must not reach the print, and its number 2 serves
    // the search below.
    executa("INSERT INTO PRODNPADRAO (INDICE, PRESCRICAO, NOMEGEN) VALUES (2, 802, 'OUTRO')");
    janelaNP->abre(801);
    report::TextCapture c;
    janelaNP->saida = [&c](const report::Document& d, bool) { c = report::captureText(d); };
    QTest::mouseClick(janelaNP->Imprimir, Qt::LeftButton);
    msgs->verifyDone();
    // The eight headings are expected although the request has no dosage, indication or duration:
    // a section without data keeps its heading.
    for (const char* t : {"1 - APRESENTAÇÃO", "2 - AÇÃO FARMACOLÓGICA", "3 - INDICAÇÃO", "4 - POSOLOGIA", "5 - DURAÇÃO PROVÁVEL DO TRATAMENTO",
                          "6 - DADOS DO PACIENTE", "7 - JUSTIFICATIVA", "8 - PARECER DO FARMACÊUTICO", "TACROLIMO", "Imunossupressor",
                          "Transplante renal", "Favorável ao uso", "Proponente"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(c.contains(QStringLiteral("OUTRO")));
    // The search finds a request by its number within the prescription only.
    msgs->expectInput(QStringLiteral("Digite o Código"), QStringLiteral("2"));
    QTest::mouseClick(janelaNP->BotaoNome, Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_TRUE(janelaNP->ProdNPadrao->isEmpty());
    // The search that found nothing must not narrow this one: number 1 is looked for within the
    // whole prescription again.
    msgs->expectInput(QStringLiteral("Digite o Código"), QStringLiteral("1"));
    QTest::mouseClick(janelaNP->BotaoNome, Qt::LeftButton);
    EXPECT_EQ(janelaNP->ProdNPadrao->recordCount(), 1);
}

TEST_F(FarmaciaPrescricao, ThePackageInsertOfTheKitsFirstProduct)
{
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (60, 'KIT VAZIO')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (61, 'KIT INSULINA')");
    // The kit and its items are in the billing database and the products in the stock database, so
    // the insert has to be put together from both. Product 30 comes before 31 in the kit.
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (611, 61, 30, 1)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (612, 61, 31, 1)");
    estoque("INSERT INTO GRUPO1 (A_GRUPO, A_NOME) VALUES (1, 'HORMONIOS')");
    estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, MARCA, GRUPO, CONTROLADO, OBSERVACAO) VALUES (30, 'INSULINA NPH', 'MARCA A', 1, 'S', 'Uso subcutaneo.')");
    estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, GRUPO) VALUES (31, 'SERINGA', 1)");
    TMostraBula b;
    // The kit is set as a parameter before show, which fills the fields. Kit 60 has no products,
    // so the fields stay blank and neither Sim nor Nao is checked.
    b.Pacote->setParam(QStringLiteral("PACOTE"), 60);
    b.show();
    EXPECT_EQ(s(b.DBEdit1->text() + b.DBEdit2->text() + b.DBEdit3->text() + b.DBEdit4->text() + b.DBRichEdit1->toPlainText()), "");
    EXPECT_FALSE(b.Sim->isChecked() || b.Nao->isChecked());
    // show does nothing on a window that is already visible, so it is hidden first for the second
    // kit to be read.
    b.hide();
    b.Pacote->setParam(QStringLiteral("PACOTE"), 61);
    b.show();
    EXPECT_EQ(s(b.DBEdit1->text() + QLatin1Char('|') + b.DBEdit2->text() + QLatin1Char('|') + b.DBEdit3->text().trimmed() + QLatin1Char('|') +
                b.DBEdit4->text() + QLatin1Char('|') + b.DBRichEdit1->toPlainText().trimmed()),
              "30|INSULINA NPH|MARCA A|HORMONIOS|Uso subcutaneo.");
    // Sim stands for the product's CONTROLADO, which is 'S' for 30; the empty kit above left both
    // choices open.
    EXPECT_TRUE(b.Sim->isChecked());
}

}  // namespace
