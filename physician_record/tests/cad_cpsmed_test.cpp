#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <memory>

#include "clinical_documents/ConsultaFrases2.h"
#include "data/Arquivos.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The physician of the tests is professional 1 (DR. TESTE, user 7). Today he
// has appointment 900 of patient 1 (booked), 901 an empty slot and 902 of
// patient 900 (gave up); the reception registered attendance 910 of patient
// 900 for him today.
class CadCPSMedTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hoje = QDate::currentDate();
        executa("UPDATE MEDICOS SET AMB = 'S', FATURISTA = 'S', MOSTRAANAMNESE = 'S', BRANCO = 'S' WHERE A_MEDICOS = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (900, 'JOSE DA URGENCIA', 'M', "
                "'1970-05-01', 'RUA B', 'MG900')");
        marcacao(900, 1, "MARIA", 1, QTime(9, 0));
        marcacao(901, 0, "", 1, QTime(9, 30));
        marcacao(902, 900, "JOSE DA URGENCIA", 9, QTime(10, 0));
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, A_SITUACAO) VALUES (910, 900, 10, 2, 1, :P0, :P1, :P0, 1, 1, 0, 1, '0')",
                {QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(8, 30))});
        executa("SET GENERATOR GEN_CPS1 TO 910");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        setAbridorDeDocumentos({});
        Arquivos::IniUsuario.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    void marcacao(int numero, int paciente, const char* nome, int status, const QTime& hora)
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, STATUS, CODIGOAMB, CODIGO) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, 10, :P5, '10101012', 1)",
                {numero, hoje, hora, paciente ? QVariant(paciente) : QVariant(), QString::fromUtf8(nome), status});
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
    template <class T>
    T* c(const char* nome) const
    {
        T* w = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void clica(const char* nome)
    {
        auto* b = c<QAbstractButton>(nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Selects the appointment and presses Enter in the list, as the physician does.
    void tomaMarcacao(int numero)
    {
        c<QTabWidget>("PageControl5")->setCurrentIndex(0);
        ASSERT_TRUE(dados->Marcacao->locate("NUMERO", {numero}));
        QApplication::processEvents();
        auto* grade = c<ui::DBGrid>("DBGrid1");
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Return);
        QApplication::processEvents();
    }
    void subPagina(const char* nome)
    {
        auto* pc = c<QTabWidget>("PageControl1");
        pc->setCurrentWidget(c<QWidget>(nome));
        QApplication::processEvents();
    }
    QString subPaginaAtual() const { return janela->findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName(); }
    int atendimentosDaMarcacao(int numero) { return valor("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = :P0", {numero}).toInt(); }

    QDate hoje;
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_CPSMed> janela;
};

TEST_F(CadCPSMedTest, TakingABookedPatientCreatesTheAttendanceAndRecordsTheStartOnce)
{
    abre();
    ASSERT_TRUE(dados->Marcacao->active());
    EXPECT_EQ(dados->Marcacao->recordCount(), 3);
    tomaMarcacao(900);
    EXPECT_EQ(s(geral->transcript()), "");

    // A new attendance of the appointment's patient, insurer and professional.
    ASSERT_EQ(atendimentosDaMarcacao(900), 1);
    const int cps = valor("SELECT CODIGOCPS FROM CPS1 WHERE MARCACAO = 900").toInt();
    EXPECT_GT(cps, 910);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOPAC || ':' || CONVENIO || ':' || MEDRESP || ':' || CODIGOPLA || ':' || ESTADO "
                                            "|| ':' || PRINCIPAL FROM CPS1 WHERE CODIGOCPS = %1")
                                 .arg(cps))
                      .toString()),
              "1:10:1:1:3:10101012");
    const QDateTime inicio = valorGravado(QStringLiteral("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toDateTime();
    EXPECT_LE(std::abs(inicio.secsTo(QDateTime::currentDateTime())), 60);
    // The appointment is in attendance, linked to it, with the time the patient came in.
    EXPECT_EQ(s(valorGravado("SELECT STATUS || ':' || CODIGOCPS FROM MARCACAO WHERE NUMERO = 900").toString()),
              s(QStringLiteral("3:%1").arg(cps)));
    const QTime chegada = valorGravado("SELECT HORA1 FROM MARCACAO WHERE NUMERO = 900").toTime();
    EXPECT_TRUE(chegada.isValid());
    // The shared attendance stands on it, on the page of the attendance.
    EXPECT_EQ(dados->CPS1->fieldByName("CODIGOCPS")->asInteger(), cps);
    EXPECT_EQ(c<QTabWidget>("PageControl5")->currentWidget()->objectName(), "TabSheet12");
    EXPECT_EQ(s(subPaginaAtual()), "Tela2");   // a professional who bills starts on the last attendances
    EXPECT_EQ(janela->NumeroMarcacaoAtendida, 900);
    // The running record of the patient has its row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1").toInt(), 1);

    // Taken again: the same attendance, the first moments kept.
    executa(QStringLiteral("UPDATE CPS1 SET DATAHORAMED1 = '2020-01-01 08:00' WHERE CODIGOCPS = %1").arg(cps));
    executa("UPDATE MARCACAO SET HORA1 = '07:45' WHERE NUMERO = 900");
    janela->w_DataClick();
    tomaMarcacao(900);
    EXPECT_EQ(atendimentosDaMarcacao(900), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toDateTime(),
              QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    EXPECT_EQ(valorGravado("SELECT HORA1 FROM MARCACAO WHERE NUMERO = 900").toTime(), QTime(7, 45));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1").toInt(), 1);
}

TEST_F(CadCPSMedTest, TakingFromTheAttendedListAndConcluding)
{
    abre();
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    janela->DBGrid14DblClick();
    EXPECT_EQ(dados->CPS1->fieldByName("CODIGOCPS")->asInteger(), 910);
    EXPECT_EQ(s(subPaginaAtual()), "Tela3");
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 910").toInt(), 3);
    EXPECT_FALSE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 910").isNull());
    EXPECT_EQ(janela->medicoantigo, 1);

    clica("BotaoConcluirAtendimento");
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 910").toInt(), 4);
}

TEST_F(CadCPSMedTest, RefusalsOfTakingSayWhyAndWriteNothing)
{
    abre();
    // An empty slot.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Paciente ainda não Cadastrado. Impossível realizar atendimento."));
    tomaMarcacao(901);
    // A patient who gave up, for a professional who may not open attendances.
    executa("UPDATE MEDICOS SET FATURISTA = 'N' WHERE A_MEDICOS = 1");
    dados->PesquisaMed->close();
    dados->PesquisaMed->open();
    geral->expect(ui::MsgKind::Error,
                  QStringLiteral("Profissional não pode Abrir CPS. Deve esperar que a Recepção Abra o Atendimento"));
    tomaMarcacao(902);
    // Ctrl+D on the empty slot.
    ASSERT_TRUE(dados->Marcacao->locate("NUMERO", {901}));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Selecione Primeiro um Paciente na Agenda"));
    QTest::keyClick(c<ui::DBGrid>("DBGrid1"), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    geral->verifyDone();
    EXPECT_EQ(atendimentosDaMarcacao(901) + atendimentosDaMarcacao(902), 0);
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 902").toInt(), 9);

    // The attended list: a cancelled attendance, one not yet classified, one
    // another workstation took meanwhile.
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    const auto duploClique = [this] {
        janela->ListaPaciente->close();
        janela->ListaPaciente->open();
        ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
        janela->DBGrid14DblClick();
    };
    executa("UPDATE CPS1 SET A_SITUACAO = '7' WHERE CODIGOCPS = 910");
    geral->expect(ui::MsgKind::Information,
                  QStringLiteral("Status do Atendimento encontra-se \r\rCANCELADO\r\rCaso deseje atender o paciente mesmo assim\rfavor "
                                 "entrar em contato com a recepção para\rmodificar o status par NORMAL do atendimento 910"));
    duploClique();
    executa("UPDATE CPS1 SET A_SITUACAO = '0' WHERE CODIGOCPS = 910");
    parametro(QStringLiteral("SOATENDERPACIENTECLASSIF"), QStringLiteral("S"));
    geral->expect(ui::MsgKind::Information,
                  QStringLiteral("Não é possivel iniciar atendimento\rPaciente ainda nao passou pela classificação de risco"));
    duploClique();
    executa("UPDATE CPS1 SET GRAVIDADE = 'A' WHERE CODIGOCPS = 910");
    janela->ListaPaciente->close();
    janela->ListaPaciente->open();
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    executa("UPDATE CPS1 SET ESTADO = 3 WHERE CODIGOCPS = 910");
    geral->expect(ui::MsgKind::Information, QStringLiteral("Atendimento modificou o estado enquanto estava sendo escolhido"));
    janela->DBGrid14DblClick();
    geral->verifyDone();
    EXPECT_TRUE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 910").isNull());
}

}  // namespace
