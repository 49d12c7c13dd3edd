// The treatment window's extension and possession pages, the part interval
// dialog, the record cover, and the public-system commands of the outpatient
// procedure grid (competence of every item, the "Via" column).
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/InsInter2.h"
#include "attendance/IntervaloParcela.h"
#include "attendance/TratamentoPosicao.h"
#include "attendance/TratamentoProrrogacao.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Admission 1 with one stored clinical treatment (900) of insurer 10, shown
// on the inpatient account page.
class TratamentoPaginas : public CadCpsJanelaFixture {
protected:
    // Kind 10, the surgery service and row 900 are the stored data the tests read back. The
    // session and the scripted messages come after the rows, and each unscripted question is
    // answered Yes from then on, so a test that wants a different course must say so.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("tratamento_paginas"), [this] {
            // MATCHING on the key overwrites kind 10 when the base rows already hold it, so the
            // insert cannot fail on a duplicate.
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB, GERARDIARIA, ATIVO) VALUES (10, 'CLINICO', '80000010', 'N', 'S') "
                    "MATCHING (TRATAMENTO)");
            executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, ATIVO, A_NOME) VALUES ('40301010', 1, 'H', 100, 'S', 'CIRURGIA')");
            // AMB = 'S' belongs to the professional that the extension page must list, and the
            // licence number and state are what the guide prints as "4455 / BA".
            executa("UPDATE MEDICOS SET AMB = 'S', A_CREMEB = '4455', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
            executa("UPDATE CPS1 SET CODIGOPLA = 3, TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
            // A_ENVIO stays empty, so the treatment opens in edit state. The record cover test
            // fills it to get a window that only browses.
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, PARCELA, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1, TIPOGUIA, "
                    "FATURA) VALUES (900, 1, 10, 10, 1, :P0, '08:00', 1, 0, 0, '+', '2')",
                    {dia});
        });
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
    }
    // The window of the attendance on its inpatient account page, and the
    // treatment window opened on the stored treatment.
    void abreTratamento()
    {
        // The attendance window is built once per test. Later calls reuse it, so pointers taken
        // from the treatment window on the first call still serve after the second.
        if (!janela) {
            abre();
            vaiPara(1);
            janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(c<QWidget>("Tela3"));
            QApplication::processEvents();
        }
        // Closing and reopening makes the data set read rows that a test changed by direct SQL
        // since the last opening. The row must then be located before EditaTratamento, because the
        // treatment window opens on the current row.
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {900});
        ui::runGuarded([this] { janela->EditaTratamento(QString()); });
        QApplication::processEvents();
        tratamento = janela->findChild<TInsInter2*>(QStringLiteral("InsInter2"));
        ASSERT_NE(tratamento, nullptr);
        ASSERT_TRUE(tratamento->isVisible());
        paginas = tratamento->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    }
    template <class T>
    T* t(const char* nome) const
    {
        // ASSERT macros need a void function, so a missing widget is reported with EXPECT and its
        // name, and null is returned to the caller.
        T* w = tratamento->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types as a user would: the selected old text is replaced by the keys, and commit() hands the
    // text to the field without waiting for the focus to move. A refused value fails with the name
    // of the box.
    void digita(const char* nome, const QString& texto)
    {
        auto* e = t<ui::DBEdit>(nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        ASSERT_TRUE(e->commit()) << nome;
    }

    // Looked up again by every abreTratamento(). The window sits in the object tree of janela, so
    // the test never deletes it.
    TInsInter2* tratamento = nullptr;
    QTabWidget* paginas = nullptr;
};

}  // namespace

TEST_F(TratamentoPaginas, ExtensionRequestIsSavedWithTheTreatmentAndPrintsTheGuide)
{
    abreTratamento();
    QTest::keyClick(tratamento->w_Convenio, Qt::Key_F9);
    ASSERT_EQ(paginas->currentWidget(), tratamento->Prorrogacao);

    TFrProrrogacao* p = tratamento->Prorrogacao;
    // The list keeps the professional's code as item data. findData gives -1 when the code is
    // absent, and the check also rejects index 0, so a real entry after the first one is required.
    const int medico = p->w_Medico1->findData(1);
    ASSERT_GT(medico, 0) << "the active outpatient professional is listed";
    p->w_Medico1->setCurrentIndex(medico);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand for the page to react to the choice.
    Q_EMIT p->w_Medico1->activated(medico);
    digita("DBEdit4", QStringLiteral("40301010"));
    // This code has no row among the services inserted here, yet the guide must still print it
    // formatted, as 99.99.999-9, next to the known one.
    digita("DBEdit5", QStringLiteral("99999999"));
    digita("DBEdit7", QStringLiteral("5"));
    t<QRadioButton>("DBRadioGroup1_1")->click();  // extension
    t<QRadioButton>("DBRadioGroup3_1")->click();  // final bill
    p->DBMemo2->setFocus();
    QTest::keyClicks(p->DBMemo2, QStringLiteral("Paciente segue internado"));
    ui::runGuarded([this] { tratamento->ActGravarExecute(); });
    EXPECT_FALSE(tratamento->isVisible()) << s(geral->transcript());

    // arg() returns a new string and leaves the pattern intact, so the same text serves for every
    // column. The buttons ending in _1 are the second of their groups, and both are expected to
    // store 2.
    const QString gravado = QStringLiteral("SELECT %1 FROM INTER2 WHERE INTER2NO = 900");
    EXPECT_EQ(valorGravado(gravado.arg("MEDICOSOL")).toInt(), 1);
    EXPECT_EQ(s(valorGravado(gravado.arg("CODSERV1")).toString()), "40301010");
    EXPECT_EQ(s(valorGravado(gravado.arg("TIPO")).toString()), "2");
    EXPECT_EQ(valorGravado(gravado.arg("TIPOFATURAMENTO_TISS")).toInt(), 2);
    EXPECT_EQ(valorGravado(gravado.arg("DIARIA")).toInt(), 5);
    EXPECT_EQ(s(valorGravado(gravado.arg("OBSERVACAO2")).toString()), "Paciente segue internado");

    // The guide over the period typed, straight to the printer; the window closes.
    abreTratamento();
    // p still points at the page from the first opening, as the treatment window is the same
    // object. The index shows that the stored code 1 was turned back into its list entry.
    EXPECT_EQ(p->w_Medico1->currentIndex(), medico) << "the list follows the stored professional";
    report::Document impresso;
    bool direto = false;
    // The hook receives the finished document in place of a preview or printer. The flag tells
    // which of the two was asked for, and CheckBox1 is ticked below so that it arrives true.
    tratamento->mostraImpressao = [&](const report::Document& d, bool naImpressora) {
        impresso = d;
        direto = naImpressora;
    };
    p->MaskEdit1->setText(QStringLiteral("01/03/26"));
    p->MaskEdit2->setText(QStringLiteral("10/03/26"));
    p->CheckBox1->setChecked(true);
    p->BitBtn1->click();
    EXPECT_FALSE(tratamento->isVisible());
    EXPECT_TRUE(direto);
    const report::TextCapture cap = report::captureText(impresso);
    for (const char* texto : {"GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO DE INTERNAÇÃO", "DR. TESTE", "4455 / BA", "40.30.101-0     99.99.999-9",
                              "CIRURGIA", "UTI", "01/03/26", "10/03/26", "5", "Paciente segue internado", "MARIA"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(texto))) << texto << "\n" << s(cap.toString());
    // The mark stands in the extension's box and in the clinical admission's.
    const auto marcada = [&cap](const char* rotulo) {
        // The label gives the reference position. A label that is not on the page counts as not
        // marked.
        const report::CapturedItem* r = cap.first(QString::fromUtf8(rotulo));
        if (!r) return false;
        // A box is marked when an "x" lies on the label's line and five units to its left, within
        // half a unit each way. For a label at x 40 the mark must be near 35, since 35 + 5 - 40 is
        // 0; a mark at 60 belongs to another box.
        for (const report::CapturedItem& x : cap.find(QStringLiteral("x")))
            if (qAbs(x.y - r->y) < 0.5 && qAbs(x.x + 5 - r->x) < 0.5) return true;
        return false;
    };
    EXPECT_TRUE(marcada("Prorrogação"));
    EXPECT_FALSE(marcada("Internação"));
    EXPECT_TRUE(marcada("Clinica"));
    EXPECT_FALSE(marcada("Cirurgica"));
}

// A code typed into the treatment window shows its name at once in the box
// beside it (treatment kind with its default code, insurer, physician); an
// unknown code leaves the name empty instead of the previous one.
TEST_F(TratamentoPaginas, ACodeTypedShowsItsNameBesideIt)
{
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB, GERARDIARIA, ATIVO) VALUES (11, 'CIRURGICO GERAL', '80000020', 'N', 'S')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. SEGUNDA', 'S')");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, FROMCONVENIO, EMPRESA) VALUES (11, 'OUTRO PLANO', 1, 2, 1, 1)");
    abreTratamento();
    ASSERT_EQ(DadosInternacao()->Inter2->state(), db::State::Edit);
    EXPECT_EQ(s(t<ui::DBEdit>("DBEdit1")->text().trimmed()), "CLINICO");
    const struct {
        const char* codigo;   // the box typed into
        const char* texto;
        const char* nome;     // the box of the name
        const char* esperado;
    } casos[] = {
        {"DBEdit19", "2", "DBEdit20", "DRA. SEGUNDA"},
        {"w_Convenio", "11", "DBEdit2", "OUTRO PLANO"},
        {"DBEdit19", "77", "DBEdit20", ""},
    };
    // The order of the cases matters. Code 77 is typed after code 2 has filled DBEdit20 with "DRA.
    // SEGUNDA", so an empty box proves that the old name was cleared and not merely that none was
    // ever shown.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        digita(caso.codigo, QLatin1String(caso.texto));
        EXPECT_EQ(s(t<ui::DBEdit>(caso.nome)->text().trimmed()), caso.esperado);
    }
    // The treatment kind: its name and its default procedure code.
    db::DataSet* p = DadosInternacao()->Inter2;
    // The typed codes are dropped and a new record is started, so the default procedure code lands
    // in a treatment that has none yet. The final cancel leaves nothing of it stored.
    p->cancel();
    p->append();
    QApplication::processEvents();
    digita("w_Tratamento", QStringLiteral("11"));
    EXPECT_EQ(s(t<ui::DBEdit>("DBEdit1")->text().trimmed()), "CIRURGICO GERAL");
    EXPECT_EQ(s(t<ui::DBEdit>("w_CodAmb")->text().trimmed()), "80000020");
    p->cancel();
}

// The date and hour boxes of the treatment window show their whole value at
// the size the window opens at.
TEST_F(TratamentoPaginas, DateAndHourBoxesShowTheWholeValue)
{
    abreTratamento();
    // The sample dates carry a four-digit year, so a box just wide enough for two digits fails.
    // Each width is measured in the font of the box itself.
    const struct {
        const char* caixa;
        const char* modelo;
    } casos[] = {{"w_DiaInicial", "00/00/0000"}, {"w_DiaFinal", "00/00/0000"}, {"w_Faturado", "00/00/0000"},
                 {"DBEdit25", "00/00/0000"},     {"w_Envio", "00/00/0000"},    {"DBEdit9", "00/00/0000"},
                 {"w_HoraInicial", "00:00"},     {"w_HoraFinal", "00:00"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caixa);
        auto* e = t<ui::DBEdit>(caso.caixa);
        // The text plus the box's frame and margins on both sides.
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(QLatin1String(caso.modelo)) + 8) << e->width();
    }
}

TEST_F(TratamentoPaginas, PartIntervalIsChangedOnThePartShownByWhoMayDoIt)
{
    // A second part of the same kind: the dialog must change the one shown.
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, PARCELA, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) "
            "VALUES (901, 1, 10, 10, 2, :P0, '08:00', 1, 0, 0)",
            {dia.addDays(10)});
    abreTratamento();
    EXPECT_FALSE(t<QPushButton>("SpeedButton12")->isVisible()) << "a user without the super access";
    // The edit must be left before the access changes, since the button is judged again when the
    // treatment is next opened.
    tratamento->NaoConfirmarClick();
    executa("UPDATE USUARIOS SET SUPERACESSO2 = 'S' WHERE CODIGO = 1");
    // The user logs in again after the update so that the session takes up the new access.
    logaUsuario(1);
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    // abreTratamento() would go to row 900, so the steps are repeated here with row 901.
    DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {901});
    ui::runGuarded([this] { janela->EditaTratamento(QString()); });
    QApplication::processEvents();
    ASSERT_TRUE(t<QPushButton>("SpeedButton12")->isVisible());

    // Typed changes of the treatment are not dropped by the dialog.
    digita("w_Parcela", QStringLiteral("7"));
    // Earlier messages are cleared so that the text found next can only come from this attempt to
    // open the dialog.
    geral->clear();
    tratamento->SpeedButton12Click();
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Grave ou cancele"))) << s(geral->transcript());
    // Cancelling discards the typed 7. The data set stays on row 901, so the window can be opened
    // again without locating it.
    tratamento->NaoConfirmarClick();
    ui::runGuarded([this] { janela->EditaTratamento(QString()); });
    QApplication::processEvents();

    // The handler is set before the click because a modal dialog keeps control until it closes.
    // visto becomes true only if the dialog really appeared, which guards against the checks
    // inside being skipped unnoticed.
    bool visto = false;
    tav::test::quandoModal<TIntervaloParcela>(visto, [this](TIntervaloParcela* d) {
        EXPECT_EQ(d->Parcela->fieldByName(QStringLiteral("INTER2NO"))->asInteger(), 901);
        // The start shows its whole year and is stored as it was.
        EXPECT_EQ(s(d->w_Data->text()), s(dia.addDays(10).toString(QStringLiteral("dd/MM/yyyy"))));
        d->w_Data->setFocus();
        d->w_Data->selectAll();
        // Only the digits are typed, day, month and four-digit year. Retyping the same start date
        // shows that the entry survives the round trip unchanged, as the stored A_DATA confirms
        // below.
        QTest::keyClicks(d->w_Data, dia.addDays(10).toString(QStringLiteral("ddMMyyyy")));
        d->w_DataFim->setFocus();
        d->w_DataFim->selectAll();
        QTest::keyClicks(d->w_DataFim, QStringLiteral("20032026"));
        d->w_HoraFim->setFocus();
        d->w_HoraFim->selectAll();
        QTest::keyClicks(d->w_HoraFim, QStringLiteral("1030"));
        d->w_Parcela->setFocus();
        d->w_Parcela->selectAll();
        QTest::keyClicks(d->w_Parcela, QStringLiteral("3"));
        d->Button1->click();
    });
    t<QPushButton>("SpeedButton12")->click();
    ASSERT_TRUE(visto) << s(geral->transcript());
    const QString gravado = QStringLiteral("SELECT %1 FROM INTER2 WHERE INTER2NO = 901");
    EXPECT_EQ(valorGravado(gravado.arg("A_DATAFIM")).toDate(), QDate(2026, 3, 20)) << s(geral->transcript());
    EXPECT_EQ(valorGravado(gravado.arg("A_HORAFIM")).toTime(), QTime(10, 30));
    EXPECT_EQ(valorGravado(gravado.arg("PARCELA")).toInt(), 3);
    EXPECT_EQ(valorGravado(gravado.arg("A_DATA")).toDate(), dia.addDays(10));
    // The change is signed with the code of the logged user.
    EXPECT_EQ(valorGravado(gravado.arg("USER2")).toInt(), 1);
    // Part 900 shares admission, kind and insurer with 901, so its untouched number shows that the
    // update went by the row's own key.
    EXPECT_EQ(valorGravado("SELECT PARCELA FROM INTER2 WHERE INTER2NO = 900").toInt(), 1);
    // The window shows the part as stored, still editable.
    EXPECT_EQ(DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->asInteger(), 901);
    EXPECT_EQ(DadosInternacao()->Inter2->fieldByName(QStringLiteral("PARCELA"))->asInteger(), 3);
    EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Edit);
    tratamento->NaoConfirmarClick();
}

TEST_F(TratamentoPaginas, PossessionIsTakenOnlyByAConfirmedUser)
{
    abreTratamento();
    paginas->setCurrentWidget(tratamento->Posicao);
    // The possession page closes by its own button; the save row hides.
    EXPECT_TRUE(tratamento->BitBtn4->isVisible());
    EXPECT_FALSE(tratamento->Confirmar->isVisible());
    // Showing the page opens the possession list; leaving it closes the list again, as checked at
    // the end.
    EXPECT_TRUE(tratamento->Posicao->Posse->active());

    int proposto = -1;
    int confirma = 0;
    // Stands in for the signature prompt. It receives the proposed user, here the logged user 1,
    // and returns the user who confirmed, with 0 meaning cancelled. confirma is captured by
    // reference, so changing it later changes the answer.
    Sessao().ConfirmaAssinatura = [&](int p) {
        proposto = p;
        return confirma;
    };
    tratamento->Posicao->BitBtn3->click();
    EXPECT_EQ(proposto, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM POSSE").toInt(), 0) << "cancelled";

    confirma = 5;
    tratamento->Posicao->BitBtn3->click();
    // The session outlives this test body, while the lambda refers to its local variables, so the
    // hook is removed as soon as the last click is done.
    Sessao().ConfirmaAssinatura = nullptr;
    EXPECT_TRUE(geral->transcript().endsWith(QStringLiteral("Documentos Assinados com Sucesso!"))) << s(geral->transcript());
    // The possession goes to user 5, who confirmed, and not to user 1, who was proposed.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM POSSE WHERE INTER2NO = 900 AND USUARIO = 5 AND DATA IS NOT NULL").toInt(), 1);
    db::Query* lista = tratamento->Posicao->Posse;
    ASSERT_EQ(lista->recordCount(), 1);
    // The list was already open before the click, so the name shows that it was read again after
    // the insert.
    EXPECT_EQ(s(lista->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed()), "ANA");

    // Back on the data page: the list closes and the save row returns.
    paginas->setCurrentIndex(0);
    EXPECT_FALSE(lista->active());
    EXPECT_FALSE(tratamento->BitBtn4->isVisible());
    EXPECT_TRUE(tratamento->Confirmar->isVisible());
    tratamento->NaoConfirmarClick();
}

TEST_F(TratamentoPaginas, RecordCoverOfASentTreatment)
{
    parametro(QStringLiteral("CapaProntuarioTervask"), QStringLiteral("S"));
    // Each column feeds a line of the cover: MEDICA and ADM give the two pending kinds, MOTIVOALTA
    // 2 prints as "Obito", and OBSERVACAO follows the "Sim, Qual:" mark.
    executa("UPDATE INTER2 SET MEDICA = 'S', ADM = 'S', MOTIVOALTA = '2', OBSERVACAO = 'Falta laudo' WHERE INTER2NO = 900");
    abreTratamento();
    auto* capa = t<QPushButton>("btCapaPront");
    EXPECT_TRUE(capa->isVisible());
    EXPECT_FALSE(capa->isEnabled()) << "a treatment being edited";
    tratamento->NaoConfirmarClick();

    // A sent treatment opens browsed.
    executa("UPDATE INTER2 SET A_ENVIO = :P0 WHERE INTER2NO = 900", {dia});
    abreTratamento();
    // capa was fetched on the first opening and is the same button here. Only the state of the
    // treatment has changed.
    ASSERT_TRUE(capa->isEnabled());
    report::Document impresso;
    tratamento->mostraImpressao = [&](const report::Document& d, bool) { impresso = d; };
    capa->click();
    EXPECT_FALSE(tratamento->isVisible());
    const report::TextCapture cap = report::captureText(impresso);
    // "10/1" is treatment kind 10 followed by part 1, both taken from row 900.
    for (const char* texto : {"PRONTUÁRIO - CAPA", "Nome: MARIA", "Tratamento/Parcial 10/1", "Convênio: PLANO SAUDE",
                              "Acomodação:    (     ) APTO  (     ) ENF   (  X  ) UTI", "(  X  ) Processo de Internação da UTI ",
                              "Motivo Alta da Parcela: Obito", "Pendência:  Medica  Administrativa ", "(  X  ) Sim, Qual:", "Falta laudo"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(texto))) << texto << "\n" << s(cap.toString());
}

TEST_F(TratamentoPaginas, OutpatientCompetenceOfEveryItemAndTheViaColumn)
{
    // The fixture sets CODIGOPLA to 3 for the inpatient account; the outpatient grid is tested
    // with 1.
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    // Two equal items of competence 012026 are stored, so a command that changed just the current
    // row would leave a count of 1.
    for (int i = 0; i < 2; ++i)
        executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, DATA, QUANTIDADE, VALOR, COBRAR, A_MEDICOS, AIH_APRES, A_CODMOE, HORA) "
                "VALUES (1, '31000099', :P0, 1, 10, 'S', 1, '012026', 5, :P0)",
                {QDateTime(dia, QTime(10, 0))});
    abre();
    vaiPara(1);
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active()) linhas->open();
    geral->expectInput(QStringLiteral("mês"), QStringLiteral("032026"));
    geral->allowAny(ui::Answer::Yes);
    janela->MudarCompetncia1Click();
    // A single prompt serves for both items; it is not asked again for each row.
    ASSERT_EQ(geral->inputs().size(), 1u);
    EXPECT_EQ(s(geral->inputs().front().caption), "Competência");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND AIH_APRES = '032026'").toInt(), 2)
        << s(geral->transcript());

    // Cancelling the input changes nothing.
    geral->clear();
    // No input text is scripted this time, so the prompt comes back cancelled although questions
    // would still get a Yes. The count stays at the 2 rows changed before.
    geral->allowAny(ui::Answer::Yes);
    janela->MudarCompetncia1Click();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE AIH_APRES = '032026'").toInt(), 2);

    auto* grade = c<ui::DBGrid>("GridProcedimento");
    const int via = grade->dataModel()->columnOfField(QStringLiteral("VIA"));
    ASSERT_GE(via, 0);
    // The column has to start hidden for the two triggers to mean show and then hide. The check
    // mark of the action and the column must move together.
    ASSERT_TRUE(grade->isColumnHidden(via));
    janela->Via1->trigger();
    EXPECT_TRUE(janela->Via1->isChecked());
    EXPECT_FALSE(grade->isColumnHidden(via));
    janela->Via1->trigger();
    EXPECT_FALSE(janela->Via1->isChecked());
    EXPECT_TRUE(grade->isColumnHidden(via));
}
