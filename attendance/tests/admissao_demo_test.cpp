// New admissions typed into the attendance window on the demo set as ./run.sh
// lays it: every demo insurer takes an admission, whichever of the type and
// the insurer the clerk types first, and the insurer's release is checked
// once.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <memory>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/Arquivos.h"
#include "lookups/ConsultaCID.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class AdmissaoDemoTest : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("demonstracao"), [this] {
            carregaDemonstracao();
        });
        principal = std::make_unique<ui::MainFrame>();
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
    }

    // A patient registered today on the insurer, with nothing open.
    void paciente(int codigo, int convenio)
    {
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE, MAE, SEGURADO, CIDADE, UF, CONVENIO, "
                "ATIVO, GAVETA, GAVETA1, CODIGO, A_CODIGO1) VALUES (:P0, :P1, 'M', '1970-05-06', 'RUA DAS FLORES', :P2, 'MAE', "
                "'TITULAR', 'Belo Horizonte', 'MG', :P3, 'S', 1, 1, 1, 1)",
                {codigo, QStringLiteral("PACIENTE NOVO %1").arg(codigo), QStringLiteral("MG%1").arg(codigo), convenio});
    }

    void escolhe(const char* nome, const QVariant& codigo)
    {
        auto* combo = c<QComboBox>(nome);
        const int i = combo->findData(codigo.toString());
        ASSERT_GE(i, 0) << nome << " " << s(codigo.toString());
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        QApplication::processEvents();
    }
    // The type: the clerk goes to its box, picks from its list and leaves with Tab.
    void tipo(int t)
    {
        auto* combo = c<QComboBox>("w_TipoAtende");
        QApplication::setActiveWindow(janela.get());
        combo->setFocus();
        QApplication::processEvents();
        escolhe("w_TipoAtende", t);
        QTest::keyClick(combo, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The header of a new admission, the type before or after the insurer.
    void cabecalho(int convenio, int t, bool tipoPrimeiro)
    {
        clica("Incluir");
        ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
        if (tipoPrimeiro) tipo(t);
        sai("w_Convenio", QString::number(convenio));
        if (!tipoPrimeiro) tipo(t);
    }
    int total(const QString& sql) { return valorGravado(sql).toInt(); }
    void admiteEmCadaConvenio(bool tipoPrimeiro);
};

// Each demo insurer, with the type of admission its clerk uses, into a free
// bed of the demo wards, with a new patient and the main procedure of the
// demo's clinical treatment; no message at all.
void AdmissaoDemoTest::admiteEmCadaConvenio(bool tipoPrimeiro)
{
    const struct {
        int convenio;
        int tipo;
        int ala;
        int leito;
        const char* origem;   // the public system asks the admission's origin
    } casos[] = {{1, 3, 10, 102, nullptr}, {2, 3, 10, 105, nullptr}, {3, 7, 20, 204, "2"}};
    abre();
    janela->mostraRevisao = [](QWidget*) {};
    int paciente = 900;
    for (const auto& k : casos) {
        SCOPED_TRACE(testing::Message() << "insurer " << k.convenio);
        this->paciente(++paciente, k.convenio);
        cabecalho(k.convenio, k.tipo, tipoPrimeiro);
        sai("w_Paciente", QString::number(paciente));
        sai("w_Medico", QStringLiteral("51"));
        sai("w_CodAtend", QStringLiteral("31309000"));
        sai("w_Cid10", QStringLiteral("I10"));
        escolhe("w_Ala", k.ala);
        escolhe("w_Leito", k.leito);
        if (k.origem) escolhe("w_Origem", QString::fromLatin1(k.origem));
        // The admission's regime: a clinical admission.
        EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("TIPOATEND1")->asString()), "6");
        clica("Confirmar");
        ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
        EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
        const int cps = atual();
        EXPECT_EQ(total(QStringLiteral("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = %1 AND CODIGOPLA = %2 AND CODIGOPAC = %3")
                            .arg(cps)
                            .arg(k.tipo)
                            .arg(paciente)),
                  k.convenio);
        EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = %1").arg(k.leito)), cps);
        // The clinical treatment opens the inpatient account, so the first
        // prescription has a treatment to be locked on.
        EXPECT_EQ(total(QStringLiteral("SELECT TRATAMENTO FROM INTER2 WHERE CODIGOINT = %1").arg(cps)), 10);
        // Its main procedure is charged in the demo's fee currency.
        EXPECT_EQ(total(QStringLiteral("SELECT A_CODMOE FROM INTER3 WHERE CODIGOINT = %1 AND CODIGOAMB = '31309000'").arg(cps)), 21);
        geral->clear();
    }
}

TEST_F(AdmissaoDemoTest, EveryDemoInsurerTakesANewAdmissionTypedTypeFirst) { admiteEmCadaConvenio(true); }

TEST_F(AdmissaoDemoTest, EveryDemoInsurerTakesANewAdmissionTypedInsurerFirst) { admiteEmCadaConvenio(false); }

// An insurer whose admissions are not released: the clerk is told once, on
// leaving the second of the type and the insurer, whichever it is; leaving
// the type again tells nothing more, the save refuses, and "Cancelar-ESC"
// drops the new attendance with no other message.
TEST_F(AdmissaoDemoTest, AnInsurerNotReleasedForAdmissionIsToldOnceAndCancellingCancels)
{
    executa("UPDATE CONVENIO SET INTERNAMENTO = NULL WHERE CONVENIO = 2");
    abre();
    janela->mostraRevisao = [](QWidget*) {};
    const int antes = total(QStringLiteral("SELECT COUNT(*) FROM CPS1"));
    for (const bool tipoPrimeiro : {true, false}) {
        SCOPED_TRACE(tipoPrimeiro ? "type first" : "insurer first");
        {
            ScriptedMessages recusa;
            recusa.expect(ui::MsgKind::Error, QStringLiteral("Não Liberado atendimento do Convênio para Internamento"));
            cabecalho(2, 3, tipoPrimeiro);
            recusa.verifyDone();
            // The focus is back on the type; leaving it again repeats nothing.
            EXPECT_EQ(QApplication::focusWidget(), c<QWidget>("w_TipoAtende"));
            QTest::keyClick(c<QComboBox>("w_TipoAtende"), Qt::Key_Tab);
            QApplication::processEvents();
            sai("w_Paciente", QStringLiteral("54"));
        }
        {
            ScriptedMessages recusa;
            recusa.expect(ui::MsgKind::Error, QStringLiteral("Não Liberado atendimento do Convênio para Internamento"));
            clica("Confirmar");
            recusa.verifyDone();
            EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
        }
        {
            // The mouse on "Cancelar-ESC" while the type has the focus.
            c<QComboBox>("w_TipoAtende")->setFocus();
            QApplication::processEvents();
            ScriptedMessages pergunta;
            pergunta.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
            clica("NaoConfirmar");
            pergunta.verifyDone();
        }
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), antes);
    }
    EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
}

// Esc while the type just chosen still has the focus: the question box takes
// the window's focus, which is no exit of the type, so the insurer's release
// is not checked then; the answer cancels the new attendance.
TEST_F(AdmissaoDemoTest, EscOnAFreshTypeAsksOnlyWhetherToCancel)
{
    executa("UPDATE CONVENIO SET INTERNAMENTO = NULL WHERE CONVENIO = 2");
    abre();
    janela->mostraRevisao = [](QWidget*) {};
    clica("Incluir");
    sai("w_Convenio", QStringLiteral("2"));
    auto* combo = c<QComboBox>("w_TipoAtende");
    combo->setFocus();
    QApplication::processEvents();
    escolhe("w_TipoAtende", 3);
    ScriptedMessages pergunta;
    pergunta.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    // The box as the real one does: the window's focus leaves while it is up.
    ui::Responder* respostas = ui::responder();
    struct Caixa : ui::Responder {
        ui::Responder* atras = nullptr;
        QWidget* foco = nullptr;
        ui::Answer message(ui::MsgKind kind, const QString& text, ui::Buttons buttons, const QString& caption) override
        {
            QFocusEvent sai(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(foco, &sai);
            const ui::Answer a = atras->message(kind, text, buttons, caption);
            QFocusEvent volta(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(foco, &volta);
            return a;
        }
        std::optional<QString> input(const QString& caption, const QString& prompt, const QString& defaultText, bool password) override
        {
            return atras->input(caption, prompt, defaultText, password);
        }
    } caixa;
    caixa.atras = respostas;
    caixa.foco = combo;
    ui::setResponder(&caixa);
    QTest::keyClick(combo, Qt::Key_Escape);
    QApplication::processEvents();
    ui::setResponder(respostas);
    pergunta.verifyDone();
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
}

// The patient's origin ("Procedência") chosen from the demo list is stored
// with the admission and shown again when the admission is read back.
TEST_F(AdmissaoDemoTest, TheChosenPatientOriginIsStoredAndShownAgain)
{
    abre();
    QApplication::setActiveWindow(janela.get());
    janela->mostraRevisao = [](QWidget*) {};
    paciente(901, 1);
    cabecalho(1, 3, true);
    sai("w_Paciente", QStringLiteral("901"));
    sai("w_Medico", QStringLiteral("51"));
    sai("w_CodAtend", QStringLiteral("31309000"));
    sai("w_Cid10", QStringLiteral("I10"));
    escolhe("w_Ala", 10);
    escolhe("w_Leito", 102);
    auto* origens = c<QComboBox>("p");
    ASSERT_EQ(origens->count(), 4);
    escolhe("p", 3);
    clica("Confirmar");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
    const int cps = atual();
    EXPECT_EQ(total(QStringLiteral("SELECT ORIGEMPAC FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)), 3);

    // Another attendance shown, then this one again.
    Dados()->FixaCPS(QStringLiteral("1"));
    QApplication::processEvents();
    EXPECT_EQ(origens->currentIndex(), -1);
    Dados()->FixaCPS(QString::number(cps));
    QApplication::processEvents();
    EXPECT_EQ(s(origens->currentText()), "3-TRANSFERÊNCIA DE OUTRO HOSPITAL");
}

// A public-system admission saved without its origin: the message's "Origem
// do Paciente" is the label of the box the cursor goes to, on its page; the
// header's list of patient origins is another box, labelled otherwise, and
// lists the origins of its table.
TEST_F(AdmissaoDemoTest, TheMissingOriginIsAskedInTheBoxOfThatName)
{
    // Exactly these two, whatever the demo set lists.
    executa("DELETE FROM ORIGEMPAC");
    executa("INSERT INTO ORIGEMPAC (INDICE, DESCRICAO) VALUES (1, 'DEMANDA ESPONTANEA')");
    executa("INSERT INTO ORIGEMPAC (INDICE, DESCRICAO) VALUES (2, 'ENCAMINHADO')");
    abre();
    QApplication::setActiveWindow(janela.get());
    janela->mostraRevisao = [](QWidget*) {};
    paciente(901, 3);
    cabecalho(3, 7, false);
    sai("w_Paciente", QStringLiteral("901"));
    sai("w_Medico", QStringLiteral("51"));
    sai("w_CodAtend", QStringLiteral("31309000"));
    sai("w_Cid10", QStringLiteral("I10"));
    escolhe("w_Ala", 20);
    escolhe("w_Leito", 204);
    {
        ScriptedMessages aviso;
        aviso.expect(ui::MsgKind::Warning, QStringLiteral("Favor Preencher o campo Origem do Paciente"));
        clica("Confirmar");
        aviso.verifyDone();
    }
    QApplication::processEvents();
    QWidget* origem = c<QWidget>("w_Origem");
    EXPECT_EQ(QApplication::focusWidget(), origem);
    EXPECT_EQ(s(ui::labelOfControl(origem)), "Origem do Paciente");
    auto* origens = c<QComboBox>("p");
    EXPECT_EQ(s(ui::labelOfControl(origens)), "Procedência");
    ASSERT_EQ(origens->count(), 2);
    EXPECT_EQ(s(origens->itemData(0).toString()), "1");
    EXPECT_EQ(s(origens->itemText(1)), "2-ENCAMINHADO");
    DadosAtendimento()->CPS1->cancel();
    EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
}

// Demo patient 53 lies in bed 103 (admission 73). Another admission of any
// inpatient type is refused at the save, whether the patient or the type was
// typed first: the refusal names the open admission and its bed, and nothing
// is stored, the bed chosen stays free.
TEST_F(AdmissaoDemoTest, APatientInABedIsNotAdmittedAgainWhateverTheOrderOfTheBoxes)
{
    abre();
    QApplication::setActiveWindow(janela.get());
    janela->mostraRevisao = [](QWidget*) {};
    const struct {
        int convenio;
        int tipo;
        int ala;
        int leito;
        const char* origem;
    } casos[] = {{2, 3, 10, 105, nullptr}, {3, 7, 20, 204, "2"}, {1, 9, 10, 102, nullptr}};
    const int antes = total(QStringLiteral("SELECT COUNT(*) FROM CPS1"));
    for (const auto& k : casos)
        for (const bool pacientePrimeiro : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << k.tipo << (pacientePrimeiro ? ", patient first" : ", type first"));
            clica("Incluir");
            ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
            {
                // The header offers the open admission once both boxes are
                // filled; the clerk goes on with the new one.
                ScriptedMessages oferta;
                oferta.expect(ui::MsgKind::Confirmation, QStringLiteral("Paciente Já Está Internado \rCPS: 73"), ui::Answer::No);
                sai("w_Convenio", QString::number(k.convenio));
                if (pacientePrimeiro) sai("w_Paciente", QStringLiteral("53"));
                tipo(k.tipo);
                if (!pacientePrimeiro) sai("w_Paciente", QStringLiteral("53"));
                sai("w_Medico", QStringLiteral("51"));
                oferta.verifyDone();
            }
            sai("w_CodAtend", QStringLiteral("31309000"));
            sai("w_Cid10", QStringLiteral("I10"));
            escolhe("w_Ala", k.ala);
            if (k.tipo != 9) escolhe("w_Leito", k.leito);
            if (k.origem) escolhe("w_Origem", QString::fromLatin1(k.origem));
            {
                ScriptedMessages recusa;
                recusa.expect(ui::MsgKind::Confirmation,
                              QStringLiteral("Paciente já está Internado\rCPS: 73\rLeito: LEITO 103\rDeseja ir para a CPS "),
                              ui::Answer::No);
                clica("Confirmar");
                recusa.verifyDone();
            }
            EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert) << s(geral->transcript());
            EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), antes);
            EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = %1").arg(k.leito)), 0);
            EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 103")), 73);
            DadosAtendimento()->CPS1->cancel();
            EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
            geral->clear();
        }
}

// An unknown CID typed into the header: the clerk is told once as he leaves
// the box and goes on; the text stays for correction; moving about says
// nothing more; the save asks again and stores nothing; the "..." look-up
// opens and its choice replaces the text.
TEST_F(AdmissaoDemoTest, AnUnknownCidIsToldOnceAndTheLookupStillOpens)
{
    abre();
    QApplication::setActiveWindow(janela.get());
    janela->mostraRevisao = [](QWidget*) {};
    paciente(901, 1);
    clica("Incluir");
    sai("w_Convenio", QStringLiteral("1"));
    tipo(1);
    sai("w_Paciente", QStringLiteral("901"));
    sai("w_Medico", QStringLiteral("51"));
    sai("w_CodAtend", QStringLiteral("10101012"));
    auto* cid = c<ui::DBEdit>("w_Cid10");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert) << s(geral->transcript());
    {
        ScriptedMessages aviso;
        aviso.expect(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
        sai("w_Cid10", QStringLiteral("K999"));
        aviso.verifyDone();
    }
    EXPECT_NE(QApplication::focusWidget(), cid);
    EXPECT_EQ(s(cid->text()), "K999");
    {
        // Elsewhere and back, by the mouse and by keys: nothing more is said.
        ScriptedMessages nada;
        QTest::mouseClick(c<QWidget>("w_Medico"), Qt::LeftButton);
        c<QWidget>("w_Medico")->setFocus();
        QApplication::processEvents();
        QTest::keyClick(c<QWidget>("w_Medico"), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
    }
    EXPECT_EQ(s(cid->text()), "K999");
    {
        ScriptedMessages aviso;
        aviso.expect(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
        clica("Confirmar");
        aviso.verifyDone();
    }
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    EXPECT_EQ(s(cid->text()), "K999");
    QApplication::processEvents();
    // The look-up, with the box holding the refused text and the focus.
    bool visto = false;
    tav::test::quandoModal<TConsultaCID>(visto, [](TConsultaCID* d) {
        // The demo list is searched by a word of the name.
        d->w_Busca->setText(QStringLiteral("HIPERTENSAO"));
        d->Busca();
        EXPECT_TRUE(d->CID->locate(QStringLiteral("CID10"), {QStringLiteral("I10")}));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    {
        ScriptedMessages nada;
        clica("BotaoCID10");
        EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
    }
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("A_CID")->asString()), "I10");
    EXPECT_EQ(s(cid->text()), "I10");
    DadosAtendimento()->CPS1->cancel();
    EXPECT_TRUE(geral->seen().empty()) << s(geral->transcript());
}

}  // namespace
