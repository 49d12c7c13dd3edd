// The surgery booking window driven as its user drives it: the surgeon and
// the day, a booking typed into the detail, the status group, the calendar
// marks, holidays, and a user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QAbstractItemView>
#include <memory>

#include "data/Acessos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class MarcacCirurgicaTest : public MarcaCirurgiaFixture {
protected:
    void TearDown() override
    {
        janela.reset();
        MarcaCirurgiaFixture::TearDown();
    }
    TMarcacCirurgica& abre()
    {
        janela = std::make_unique<TMarcacCirurgica>();
        janela->setProperty("programa", QString::fromUtf8(marcacir::Programa));
        EXPECT_TRUE(tav::test::mostraAtiva(janela.get()));
        return *janela;
    }
    template <class T>
    T* c(const char* nome) const
    {
        T* w = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types into a field and leaves it with Tab, as the user does.
    void digita(const char* nome, const QString& texto)
    {
        QWidget* w = c<QWidget>(nome);
        tav::test::clica(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        tav::test::digita(w, texto);
        tav::test::tecla(Qt::Key_Tab);
    }
    // The surgeon typed into the code edit and the booking day picked.
    void escolhe(int medico, const QDate& dia)
    {
        digita("w_Codigo", QString::number(medico));
        c<QCalendarWidget>("w_Data")->setSelectedDate(dia);
        tav::test::processa();
    }
    db::DataSet& marca() const { return *janela->registro().MarcaCir; }
    // A user with the window's rights ("S"/"N" for INCLUIR, ALTERAR, EXCLUIR).
    void usuario(int codigo, const char* incluir, const char* alterar, const char* excluir)
    {
        executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (:P0, 'USUARIO', 'S')", {codigo});
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P0, :P1, :P2, :P3, :P4)",
                {codigo, QString::fromUtf8(marcacir::Programa), QString::fromLatin1(incluir), QString::fromLatin1(alterar),
                 QString::fromLatin1(excluir)});
    }
    std::unique_ptr<TMarcacCirurgica> janela;
};

TEST_F(MarcacCirurgicaTest, TheReceptionBooksASurgeryFromTheWindow)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, HORA1, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA, CODIGOPROC) "
            "VALUES (5001, 1, '2031-03-10', '07:00', '07:00', 9503, 'BRUNO DEZOITO', 950, '0', '62', 95003)");
    abre();
    escolhe(950, diaCirurgia);
    EXPECT_EQ(janela->chaveMedico(), 950);
    EXPECT_EQ(janela->chaveData(), diaCirurgia);
    EXPECT_EQ(marca().recordCount(), 0);
    // The room map shows the other surgeon's booking of the day.
    EXPECT_EQ(janela->registro().MapaSalas->recordCount(), 1);

    tav::test::clica(c<QPushButton>("w_Incluir"));
    ASSERT_EQ(marca().state(), db::State::Insert);
    EXPECT_EQ(marca().fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), 950);
    digita("w_HORA", QStringLiteral("0800"));
    digita("w_CODIGOPAC", QStringLiteral("9501"));
    EXPECT_EQ(s(c<QLineEdit>("w_PACIENTE")->text().trimmed()), "ANA CIRURGIA");
    digita("w_CODIGOAMB", QStringLiteral("31300030"));
    digita("w_CODIGOAMB1", QStringLiteral("31300050"));
    EXPECT_EQ(s(c<ui::DBRichEdit>("w_SERV_2")->toPlainText().trimmed()), "COLECISTECTOMIA");
    digita("w_SALA", QStringLiteral("61"));
    digita("w_HORA1", QStringLiteral("0815"));
    tav::test::clica(c<QCheckBox>("w_RESERVAUTI"));
    tav::test::clica(c<QRadioButton>("DBRadioGroup2_1"));
    tav::test::clica(c<QPushButton>("w_Post"));
    ASSERT_EQ(marca().state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado("SELECT HORA || ' ' || HORA1 || ' ' || CODIGOPAC || ' ' || CODIGOPROC || ' ' || CODIGOPROC1 || ' ' || TRIM(SALA) || ' ' || "
                             "RESERVAUTI || TIPOCIRURGIA || FEITO FROM MARCACIRURGIA WHERE A_MEDICOS = 950")
                    .toString()),
              "08:00:00.0000 08:15:00.0000 9501 95003 95005 61 S10");
    EXPECT_EQ(janela->registro().MapaSalas->recordCount(), 2);

    // An OPME item on its page.
    c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("TabSheet4"));
    tav::test::processa();
    janela->registro().matmed->append();
    janela->registro().matmed->fieldByName(QStringLiteral("CODIGOMM"))->setValue(95102);
    janela->registro().matmed->post();
    EXPECT_EQ(s(valorGravado("SELECT TRIM(DESCRICAO) FROM MARCACIROPME WHERE MARCACAO = (SELECT NUMERO FROM MARCACIRURGIA WHERE A_MEDICOS = 950)")
                    .toString()),
              "PARAFUSO CORTICAL");
}

// "Incluir" and then a click on another booking of the day, or on the OPME
// grid with a code typed and Enter: nothing was typed into the booking, so
// none is stored (only its defaults: the surgeon, the day, the stamps). One
// whose time was typed is saved when left the same way.
TEST_F(MarcacCirurgicaTest, ABookingLeftBlankIsNotStoredByAClickElsewhere)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5011, 950, '2031-03-10', '08:00', 9501, 'ANA CIRURGIA', 950, '0')");
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5012, 950, '2031-03-10', '10:00', 9504, 'CARLOS SESSENTA', 950, '0')");
    abre();
    escolhe(950, diaCirurgia);
    ASSERT_EQ(marca().recordCount(), 2);
    const auto guardadas = [&] { return valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA WHERE A_MEDICOS = 950").toInt(); };
    auto* grade = c<QAbstractItemView>("DBGrid1");
    {
        ScriptedMessages msgs;
        tav::test::clica(c<QPushButton>("w_Incluir"));
        ASSERT_EQ(marca().state(), db::State::Insert);
        tav::test::clicaCelula(grade, 1, 1);
        EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    }
    EXPECT_EQ(marca().state(), db::State::Browse);
    EXPECT_EQ(marca().fieldByName(QStringLiteral("NUMERO"))->asInteger(), 5012);
    EXPECT_EQ(marca().recordCount(), 2);
    EXPECT_EQ(guardadas(), 2);
    EXPECT_TRUE(c<QPushButton>("w_Incluir")->isEnabled());

    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Preencha primeiro os dados da marcação (horário, paciente) para incluir OPME."));
        tav::test::clica(c<QPushButton>("w_Incluir"));
        ASSERT_EQ(marca().state(), db::State::Insert);
        c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("TabSheet4"));
        tav::test::processa();
        auto* opme = c<QAbstractItemView>("GridMatMed");
        tav::test::clica(opme);
        tav::test::digita(opme, QStringLiteral("5"));
        tav::test::tecla(Qt::Key_Return);
        msgs.verifyDone();
    }
    EXPECT_EQ(guardadas(), 2);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIROPME").toInt(), 0);
    // The booking is still being written, the cursor in its time.
    EXPECT_EQ(marca().state(), db::State::Insert);
    EXPECT_EQ(tav::test::focado(), c<QWidget>("w_HORA")) << s(tav::test::caminhoDoFoco());

    tav::test::digita(c<QWidget>("w_HORA"), QStringLiteral("1400"));
    {
        ScriptedMessages msgs;
        msgs.allowAny();
        tav::test::clicaCelula(grade, 0, 1);
    }
    EXPECT_EQ(marca().state(), db::State::Browse);
    EXPECT_EQ(guardadas(), 3);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA WHERE A_MEDICOS = 950 AND HORA = '14:00'").toInt(), 1);
}

// Room 1 typed as "01" is room 1: taken, and stored as the room table
// numbers it, so the room map names it and a second booking of room 1 at
// the same start is refused whichever way it is typed.
TEST_F(MarcacCirurgicaTest, ARoomTypedWithALeadingZeroIsTheRoomOfThatNumber)
{
    executa("INSERT INTO SALA (SALA, NOME, TIPO, ESTADO, ANDAR) VALUES (1, 'SALA UM', 'S', '1', '1')");
    abre();
    escolhe(950, diaCirurgia);
    const auto marcaSala = [&](const char* paciente, const char* sala) {
        tav::test::clica(c<QPushButton>("w_Incluir"));
        ASSERT_EQ(marca().state(), db::State::Insert);
        digita("w_HORA", QStringLiteral("0800"));
        digita("w_CODIGOPAC", QString::fromLatin1(paciente));
        digita("w_CODIGOAMB", QStringLiteral("31300030"));
        digita("w_SALA", QString::fromLatin1(sala));
        digita("w_HORA1", QStringLiteral("0815"));
        tav::test::clica(c<QRadioButton>("DBRadioGroup2_1"));
        tav::test::clica(c<QPushButton>("w_Post"));
    };
    {
        ScriptedMessages msgs;
        marcaSala("9501", "01");
        EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    }
    ASSERT_EQ(marca().state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado("SELECT TRIM(SALA) FROM MARCACIRURGIA WHERE A_MEDICOS = 950").toString()), "1");
    EXPECT_EQ(s(valorGravado("SELECT LIST(TRIM(S.NOME)) FROM MARCACIRURGIA M JOIN SALA S ON CAST(S.SALA AS VARCHAR(6)) = TRIM(M.SALA) "
                             "WHERE M.A_MEDICOS = 950")
                    .toString()),
              "SALA UM");
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Já Existe marcação registrada para este horário\rna mesma Sala"));
        marcaSala("9503", "1");
        msgs.verifyDone();
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA WHERE A_MEDICOS = 950").toInt(), 1);
    ScriptedMessages fim;
    fim.allowAny();
    tav::test::clica(c<QPushButton>("w_Cancelar"));
}

// "Incluir" leaves the focus in "Hora Marc.": the digits typed next are the
// time, without a click into the field first.
TEST_F(MarcacCirurgicaTest, AfterIncluirTheTimeIsTypedStraightIn)
{
    abre();
    escolhe(950, diaCirurgia);
    tav::test::clica(c<QPushButton>("w_Incluir"));
    ASSERT_EQ(marca().state(), db::State::Insert);
    tav::test::digita(c<QWidget>("w_HORA"), QStringLiteral("0930"));
    tav::test::tecla(Qt::Key_Tab);
    EXPECT_EQ(s(c<QLineEdit>("w_HORA")->text()), "09:30");
    EXPECT_EQ(marca().fieldByName(QStringLiteral("HORA"))->value().toTime(), QTime(9, 30));
}

// The patient's phone typed into the booking, landline or mobile: once the
// box is left each shows in its own form and is kept as its digits.
TEST_F(MarcacCirurgicaTest, APhoneTypedShowsAsALandlineOrAMobile)
{
    const struct {
        const char* digitos;
        const char* mostrado;
    } casos[] = {{"3132221234", "(31) 3222-1234"}, {"31999998888", "(31) 99999-8888"}};
    abre();
    escolhe(950, diaCirurgia);
    for (const auto& caso : casos) {
        tav::test::clica(c<QPushButton>("w_Incluir"));
        ASSERT_EQ(marca().state(), db::State::Insert);
        digita("w_TELEFONE", QLatin1String(caso.digitos));
        EXPECT_EQ(s(c<QLineEdit>("w_TELEFONE")->text()), caso.mostrado) << caso.digitos;
        EXPECT_EQ(s(marca().fieldByName(QStringLiteral("TELEFONE"))->asString()), caso.digitos);
        marca().cancel();
        tav::test::processa();
    }
}

// The professionals' list of the booking shows each one's phone as the
// booking's own phone box does: a landline with its eight digits, a mobile
// with its nine, both under the one mask.
TEST_F(MarcacCirurgicaTest, TheProfessionalsListShowsThePhoneAsALandlineOrAMobile)
{
    const struct {
        const char* digitos;
        const char* mostrado;
    } casos[] = {{"3132005100", "(31) 3200-5100"}, {"3132221234", "(31) 3222-1234"}, {"31988887777", "(31) 98888-7777"}};
    abre();
    auto* grade = c<ui::DBGrid>("DBGrid2");
    ASSERT_NE(grade, nullptr);
    for (const auto& caso : casos) {
        executa("UPDATE MEDICOS SET TELEFONE1 = :P0 WHERE A_MEDICOS = 950", {QLatin1String(caso.digitos)});
        janela->Profissionais->close();
        janela->Profissionais->open();
        tav::test::processa();
        QString mostrado;
        for (int linha = 0; linha < grade->dataModel()->rowCount(); ++linha) {
            if (grade->valueAt(linha, QStringLiteral("A_MEDICOS")).toInt() != 950) continue;
            for (int coluna = 0; coluna < grade->dataModel()->columnCount(); ++coluna)
                if (db::Field* f = grade->dataModel()->columnField(coluna); f && f->fieldName() == QLatin1String("TELEFONE1"))
                    mostrado = grade->dataModel()->index(linha, coluna).data(Qt::DisplayRole).toString();
        }
        EXPECT_EQ(s(mostrado), caso.mostrado) << caso.digitos;
    }
}

// The day's bookings show each patient's phone whole in the one mask, a
// landline and a mobile: what the grid paints is read.
TEST_F(MarcacCirurgicaTest, TheDaysBookingsShowThePhoneAsALandlineOrAMobile)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, TELEFONE) "
            "VALUES (5021, 950, '2031-03-10', '08:00', 9501, 'ANA CIRURGIA', 950, '0', '3132221234')");
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, TELEFONE) "
            "VALUES (5022, 950, '2031-03-10', '10:00', 9504, 'CARLOS SESSENTA', 950, '0', '31988887777')");
    abre();
    escolhe(950, diaCirurgia);
    ASSERT_EQ(marca().recordCount(), 2);
    auto* grade = c<ui::DBGrid>("DBGrid1");
    ASSERT_NE(grade, nullptr);
    grade->scrollTo(grade->model()->index(0, grade->dataModel()->columnOfField(QStringLiteral("TELEFONE"))));
    tav::test::processa();
    const QStringList pintados = tav::test::textosPintados(grade);
    EXPECT_TRUE(pintados.contains(QStringLiteral("(31) 3222-1234"))) << s(pintados.join(QLatin1Char('|')));
    EXPECT_TRUE(pintados.contains(QStringLiteral("(31) 98888-7777"))) << s(pintados.join(QLatin1Char('|')));
}

// A list that counts the lookups of its keys (QComboBox::findData) and the
// keys read one by one (QComboBox::itemData).
class ListaContada : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits, Qt::MatchFlags flags) const override
    {
        ++procuras;
        procurando = true;
        QModelIndexList r = QStandardItemModel::match(start, role, value, hits, flags);
        procurando = false;
        return r;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::UserRole && !procurando) ++leituras;
        return QStandardItemModel::data(index, role);
    }
    mutable int procuras = 0;
    mutable int leituras = 0;
    mutable bool procurando = false;
};

// A day picked shows its first booking's room once, when the day's rows are
// in: the key of the room shown is read once, and the list of rooms looked
// up only for a day in another room.
TEST_F(MarcacCirurgicaTest, ADayPickedLooksTheRoomUpOnlyWhenItChanges)
{
    const struct {
        int numero;
        const char* dia;
        int sala;
        int procuras;
    } casos[] = {{5031, "2031-03-10", 61, 1}, {5032, "2031-03-11", 62, 1}, {5033, "2031-03-12", 62, 0}, {5034, "2031-03-13", 61, 1}};
    for (const auto& c : casos)
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA) "
                "VALUES (:P0, 950, CAST(:P1 AS DATE), '08:00', 9501, 'ANA CIRURGIA', 950, '0', :P2)",
                {c.numero, QString::fromLatin1(c.dia), c.sala});
    abre();
    auto* salas = c<QComboBox>("w_Salas");
    ASSERT_GT(salas->count(), 2);
    auto* lista = new ListaContada(janela.get());
    for (int i = 0; i < salas->count(); ++i) {
        auto* item = new QStandardItem(salas->itemText(i));
        item->setData(salas->itemData(i), Qt::UserRole);
        lista->appendRow(item);
    }
    salas->setModel(lista);
    digita("w_Codigo", QStringLiteral("950"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dia);
        lista->procuras = lista->leituras = 0;
        this->c<QCalendarWidget>("w_Data")->setSelectedDate(QDate::fromString(QString::fromLatin1(c.dia), Qt::ISODate));
        tav::test::processa();
        EXPECT_EQ(lista->procuras, c.procuras);
        EXPECT_EQ(lista->leituras, 1);
        ASSERT_EQ(marca().recordCount(), 1);
        EXPECT_EQ(salas->currentData().toInt(), c.sala);
    }
}

TEST_F(MarcacCirurgicaTest, TheStatusGroupAsksForTheReasonAtTheSave)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5001, 950, '2031-03-10', '09:00', 9501, 'ANA CIRURGIA', 950, '0')");
    executa("UPDATE SOLICITAGUIA2 SET MARCACAO = 5001, STATUS = 3 WHERE CODIGOCPS2 = 9601");
    abre();
    escolhe(950, diaCirurgia);
    EXPECT_FALSE(c<QComboBox>("w_MotivoCancelamento")->isEnabled());
    tav::test::clica(c<QRadioButton>("DBRadioGroup1_1"));   // "Suspensas"
    EXPECT_EQ(marca().state(), db::State::Edit);
    EXPECT_TRUE(c<QComboBox>("w_MotivoCancelamento")->isEnabled());
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Favor indicar o motivo do cancelamento"));
        tav::test::clica(c<QPushButton>("w_Post"));
    }
    EXPECT_EQ(marca().state(), db::State::Edit);
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()), "3");
    tav::test::clica(c<QPushButton>("w_Cancelar"));
    EXPECT_EQ(janela->Autorizacao, 0);
    EXPECT_EQ(s(valorGravado("SELECT FEITO FROM MARCACIRURGIA WHERE NUMERO = 5001").toString()), "0");
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()), "3");
}

TEST_F(MarcacCirurgicaTest, TheCalendarBoldsTheSurgeonsDays)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, FEITO) VALUES (5001, 950, '2031-03-22', '09:00', 9501, "
            "'ANA', '0')");
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, FEITO) VALUES (5002, 950, '2031-03-29', '09:00', 9501, "
            "'ANA', '7')");
    abre();
    escolhe(950, diaCirurgia);
    const auto dias = [&] {
        QList<int> d = janela->diasMarcados().values();
        std::sort(d.begin(), d.end());
        QStringList t;
        for (int x : d) t << QString::number(x);
        return t.join(QLatin1Char(','));
    };
    // March 2031: Mondays 3,10,17,24,31 and Wednesdays 5,12,19,26 in the
    // morning, Tuesdays 4,11,18,25 in the afternoon; the 22nd holds a booking
    // (the cancelled one of the 29th does not count).
    EXPECT_EQ(s(dias()), "3,4,5,10,11,12,17,18,19,22,24,25,26,31");
    tav::test::clica(c<QCheckBox>("CheckBox4"));   // afternoons off
    EXPECT_EQ(s(dias()), "3,5,10,12,17,19,22,24,26,31");
    tav::test::clica(c<QCheckBox>("CheckBox3"));   // mornings off too
    EXPECT_EQ(s(dias()), "22");
    // February: only February's days.
    tav::test::clica(c<QCheckBox>("CheckBox3"));
    c<QCalendarWidget>("w_Data")->setSelectedDate(QDate(2031, 2, 10));
    c<QCalendarWidget>("w_Data")->setCurrentPage(2031, 2);
    tav::test::processa();
    EXPECT_EQ(s(dias()), "3,5,10,12,17,19,24,26");
}

TEST_F(MarcacCirurgicaTest, AHolidayKeepsThePreviousDayWhenSoSet)
{
    executa("INSERT INTO FERIADO (A_DATA, A_NOME, MENSAGEM) VALUES ('2031-03-11', 'FERIADO MUNICIPAL', 'Centro cirúrgico fechado')");
    parametro(QStringLiteral("MarcaCirFeriado"), QStringLiteral("N"));
    abre();
    escolhe(950, diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("ATENÇÃO\rFERIADO MUNICIPAL\rCentro cirúrgico fechado"));
        c<QCalendarWidget>("w_Data")->setSelectedDate(QDate(2031, 3, 11));
        tav::test::processa();
    }
    EXPECT_EQ(janela->chaveData(), diaCirurgia);
    // Any other value takes the holiday without a word.
    parametro(QStringLiteral("MarcaCirFeriado"), QStringLiteral("S"));
    c<QCalendarWidget>("w_Data")->setSelectedDate(QDate(2031, 3, 12));
    c<QCalendarWidget>("w_Data")->setSelectedDate(QDate(2031, 3, 11));
    tav::test::processa();
    EXPECT_EQ(janela->chaveData(), QDate(2031, 3, 11));
}

TEST_F(MarcacCirurgicaTest, NoBookingBeforeASurgeonAndADay)
{
    abre();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Primeiro Selecione o Profissional"));
        tav::test::clica(c<QPushButton>("w_Incluir"));
    }
    EXPECT_FALSE(marca().active() && marca().state() == db::State::Insert);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Profissional não Cadastrado\rPara realizar Cirurgias!"));
        digita("w_Codigo", QStringLiteral("4242"));
    }
    escolhe(950, QDate(2002, 12, 30));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Escolha primeiro uma data"));
        tav::test::clica(c<QPushButton>("w_Incluir"));
    }
    EXPECT_NE(marca().state(), db::State::Insert);
}

// A double click on page "Seleção do Profissional" chooses the surgeon and
// brings the day's list back on page "Marcação".
TEST_F(MarcacCirurgicaTest, AProfessionalChosenFromHisPage)
{
    executa("UPDATE MEDICOS SET AGENDA = 'S' WHERE A_MEDICOS = 950");
    abre();
    {
        // A day picked before a professional is refused.
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Para prosseguir a marcação é necessário\rprimeiro selecionar um Profissional"));
        c<QCalendarWidget>("w_Data")->setSelectedDate(diaCirurgia);
        tav::test::processa();
    }
    auto* paginas = c<QTabWidget>("PageControl1");
    paginas->setCurrentIndex(1);
    tav::test::processa();
    auto* grade = c<ui::DBGrid>("DBGrid2");
    int linha = -1;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        if (grade->valueAt(i, QStringLiteral("A_MEDICOS")).toInt() == 950) linha = i;
    ASSERT_GE(linha, 0);
    tav::test::clicaCelula(grade, linha, 1, true);
    EXPECT_EQ(paginas->currentIndex(), 0);
    EXPECT_EQ(janela->chaveMedico(), 950);
    EXPECT_EQ(janela->chaveData(), diaCirurgia);
    EXPECT_EQ(s(c<QLineEdit>("w_Codigo")->text()), "950");
    EXPECT_EQ(s(c<QLineEdit>("SEGUNDA5")->text()), "07:00");
    EXPECT_EQ(s(c<QLineEdit>("TERCA5T")->text()), "13:00");
}

// The installation that requires the surgery's type refuses a booking without it.
TEST_F(MarcacCirurgicaTest, TheSurgeryTypeMayBeRequired)
{
    parametro(QStringLiteral("TIPCIRURGOOBRIGATORIO"), QStringLiteral("S"));
    abre();
    escolhe(950, diaCirurgia);
    tav::test::clica(c<QPushButton>("w_Incluir"));
    digita("w_HORA", QStringLiteral("0800"));
    digita("w_CODIGOPAC", QStringLiteral("9501"));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Campo 'Tipo Cirurgia' deve ter um valor"));
        tav::test::clica(c<QPushButton>("w_Post"));
    }
    EXPECT_EQ(marca().state(), db::State::Insert);
    tav::test::clica(c<QRadioButton>("DBRadioGroup2_2"));
    tav::test::clica(c<QPushButton>("w_Post"));
    EXPECT_EQ(s(valorGravado("SELECT TIPOCIRURGIA FROM MARCACIRURGIA WHERE A_MEDICOS = 950").toString()), "2");
}

// A user who may only look includes, changes and clears nothing, by button
// or key.
TEST_F(MarcacCirurgicaTest, AViewOnlyUserChangesNothing)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5001, 950, '2031-03-10', '09:00', 9501, 'ANA CIRURGIA', 950, '0')");
    usuario(970, "N", "N", "N");
    sessao(970);
    LigaDireitosDasJanelas();
    abre();
    escolhe(950, diaCirurgia);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
        tav::test::clica(c<QPushButton>("w_Incluir"));
        m.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
        tav::test::clica(c<QWidget>("w_OBSERVACAO"));
        tav::test::tecla(Qt::Key_N, Qt::ControlModifier);
        // Typing into a field of the booking: the field stays read-only.
        tav::test::clica(c<QLineEdit>("w_CODIGOPAC"));
        QTest::keyClick(c<QLineEdit>("w_CODIGOPAC"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c<QLineEdit>("w_CODIGOPAC"), Qt::Key_Delete);
        tav::test::tecla(Qt::Key_Tab);
        tav::test::tecla(Qt::Key_G, Qt::ControlModifier);
        m.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
        tav::test::clica(c<QRadioButton>("DBRadioGroup1_7"));
        m.verifyDone();
    }
    EXPECT_NE(marca().state(), db::State::Edit);
    EXPECT_EQ(s(valorGravado("SELECT CODIGOPAC || FEITO FROM MARCACIRURGIA WHERE NUMERO = 5001").toString()), "95010");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA").toInt(), 1);
}

// Opened by the authorisation control for a request: the booking saved for
// it hands its number back.
TEST_F(MarcacCirurgicaTest, ABookingForARequestHandsItsNumberToTheControl)
{
    abre();
    janela->setProperty("Autorizacao", 0);
    escolhe(950, diaCirurgia);
    tav::test::clica(c<QPushButton>("w_Incluir"));
    digita("w_HORA", QStringLiteral("1000"));
    digita("w_SOLICITAGUIA", QStringLiteral("9601"));
    EXPECT_EQ(s(c<QLineEdit>("w_PACIENTE")->text().trimmed()), "ANA CIRURGIA");
    tav::test::clica(c<QPushButton>("w_Post"));
    const int numero = valorGravado("SELECT NUMERO FROM MARCACIRURGIA WHERE A_MEDICOS = 950").toInt();
    EXPECT_GT(numero, 0);
    EXPECT_EQ(janela->property("Autorizacao").toInt(), numero);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM MARCACIROPME WHERE MARCACAO = %1").arg(numero)).toInt(), 2);
}

// The bookings grid's "Cps" column: F1 there, while the booking is being
// edited, picks an attendance and writes its code; outside editing the key
// changes nothing.
TEST_F(MarcacCirurgicaTest, TheCpsColumnPicksTheBookingsAttendance)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, HORA1, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA, CODIGOPROC) "
            "VALUES (5001, 950, '2031-03-10', '07:00', '07:00', 9503, 'BRUNO DEZOITO', 950, '0', '62', 95003)");
    abre();
    int pedidos = 0;
    janela->escolheAtendimento = [&] {
        ++pedidos;
        return 4242.0;
    };
    escolhe(950, diaCirurgia);
    ASSERT_EQ(marca().recordCount(), 1);
    auto* grade = c<ui::DBGrid>("DBGrid1");
    int coluna = -1;
    for (int i = 0; i < grade->model()->columnCount(); ++i)
        if (db::Field* f = grade->dataModel()->columnField(i); f && f->fieldName().toUpper() == QLatin1String("CODIGOCPS")) coluna = i;
    ASSERT_GE(coluna, 0);

    tav::test::clicaCelula(grade, 0, coluna);
    tav::test::tecla(Qt::Key_F1);
    EXPECT_EQ(pedidos, 0);
    EXPECT_EQ(marca().state(), db::State::Browse);

    digita("w_HORA1", QStringLiteral("0715"));
    ASSERT_EQ(marca().state(), db::State::Edit);
    tav::test::clicaCelula(grade, 0, coluna);
    tav::test::tecla(Qt::Key_F1);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(marca().fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 4242);
    tav::test::clica(c<QPushButton>("w_Post"));
    ASSERT_EQ(marca().state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM MARCACIRURGIA WHERE NUMERO = 5001").toInt(), 4242);
}

}  // namespace
