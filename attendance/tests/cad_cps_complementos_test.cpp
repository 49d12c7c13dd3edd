// Windows and boxes around the account of the attendance window: what was
// deleted from an admission and its recovery, the treatment authorship, the
// patient data note, the obstetric data and the APACs.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <memory>

#include "attendance/Cad_APAC.h"
#include "attendance/Cad_CPS.h"
#include "attendance/FDeletados_CPSINT.h"
#include "attendance/InfoInternaMulher.h"
#include "attendance/InsInter2.h"
#include "attendance/xClasseRisco.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Admission 1 with a clinical (10) and a surgical (20) treatment; the
// surgical one and two clinical procedure lines were deleted, the clinical
// mat/med line too.
class CadCpsComplementos : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("complementos"), [this] {
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (10, 'CLINICO', 'S') MATCHING (TRATAMENTO)");
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (20, 'CIRURGICO', 'S') MATCHING (TRATAMENTO)");
            executa("UPDATE CPS1 SET TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (501, 1, 10, 10, '1', '2026-03-10')");
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (502, 1, 20, 10, '5', '2026-03-11')");
            executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, CODIGOAMB, QUANTIDADE, VALOR, USER1, USER2) "
                    "VALUES (801, 1, 10, '2026-03-10', '31000010', 1, 10.00, 1, 1)");
            executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, CODIGOAMB, QUANTIDADE, VALOR, USER1, USER2) "
                    "VALUES (802, 1, 10, '2026-03-11', '31000020', 2, 20.50, 1, 1)");
            executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, CODIGOAMB, QUANTIDADE, VALOR, USER1, USER2) "
                    "VALUES (803, 1, 10, '2026-03-11', '31000030', 1, 5.00, 1, 1)");
            executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, CODIGOAMB, QUANTIDADE, VALOR, USER1, USER2) "
                    "VALUES (804, 1, 20, '2026-03-11', '31000010', 1, 100.00, 1, 1)");
            executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, CODIGOMM, QUANTIDADE, VALOR, SAIDA, USER1, USER2) "
                    "VALUES (901, 1, 10, '2026-03-10', 77, 3, 2.00, 4455, 1, 1)");
            executa("DELETE FROM INTER3 WHERE INTER3NO IN (801, 802, 804)");
            executa("DELETE FROM INTER32 WHERE INTER3NO = 901");
            executa("DELETE FROM INTER2 WHERE INTER2NO = 502");
        });
    }
    void abreConta(int usuario)
    {
        sessao(usuario);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
    }
    // Opens the window from its button and runs `faz` on it while it is shown.
    void naJanela(const std::function<void(TFDeletados_CPSINT*)>& faz)
    {
        bool visto = false;
        tav::test::quandoModal<QDialog>(visto, [&faz](QDialog* janelaModal) {
            auto* d = dynamic_cast<TFDeletados_CPSINT*>(janelaModal);
            EXPECT_NE(d, nullptr);
            if (d) faz(d);
            janelaModal->reject();
        });
        c<QPushButton>("SpeedButton63")->click();
        ASSERT_TRUE(visto);
    }
    int linhas(db::Query* q) { return q->active() ? q->recordCount() : -1; }
    int conta(const char* sql) { return valor(sql).toInt(); }
};

}  // namespace

TEST_F(CadCpsComplementos, AChosenLineComesBackAloneWithItsValuesTheOthersStayDeleted)
{
    abreConta(1);
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    naJanela([this](TFDeletados_CPSINT* d) {
        // The deleted treatment with its own deleted line; the deleted lines
        // of the treatment still open; the mat/med line.
        EXPECT_EQ(linhas(d->delTratamento), 1);
        EXPECT_EQ(d->delTratamento->fieldByName(QStringLiteral("INTER2NO"))->asInteger(), 502);
        EXPECT_EQ(s(d->delTratamento->fieldByName(QStringLiteral("NOMETRATAMENTO"))->asString()), "CIRURGICO");
        EXPECT_EQ(linhas(d->DelHonTaxas), 1);
        EXPECT_EQ(d->DelHonTaxas->fieldByName(QStringLiteral("INTER3NO"))->asInteger(), 804);
        EXPECT_EQ(linhas(d->delmatmed), 0);
        EXPECT_EQ(linhas(d->HonSemTratamento), 2);
        EXPECT_EQ(linhas(d->DelMatmedSemTrat), 1);
        EXPECT_TRUE(d->BitBtn4->isEnabled());

        // One line chosen: it alone goes back, with its key, quantity and value.
        ASSERT_TRUE(d->HonSemTratamento->locate(QStringLiteral("INTER3NO"), {802}));
        d->BitBtn4->click();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3 WHERE INTER3NO = 802 AND TRATAMENTO = 10 AND QUANTIDADE = 2 AND VALOR = 20.50"), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3 WHERE INTER3NO IN (801, 804)"), 0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM X_INTER3 WHERE INTER3NO IN (801, 804)"), 2);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM X_INTER3 WHERE INTER3NO = 802"), 0);
        EXPECT_EQ(linhas(d->HonSemTratamento), 1);
        // The treatment's total counts the line again.
        EXPECT_DOUBLE_EQ(valor("SELECT A_VALOR FROM INTER2 WHERE INTER2NO = 501").toDouble(), 25.50);

        d->BitBtn5->click();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER32 WHERE INTER3NO = 901 AND SAIDA = 4455 AND QUANTIDADE = 3"), 1);
        EXPECT_EQ(linhas(d->DelMatmedSemTrat), 0);

        // The treatment comes back; its deleted line then waits among those
        // of the treatments the admission has.
        d->BitBtn1->click();
        EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER2 WHERE INTER2NO = 502 AND TRATAMENTO = 20 AND FATURA = '5'"), 1);
        EXPECT_EQ(linhas(d->delTratamento), 0);
        EXPECT_EQ(linhas(d->DelHonTaxas), 0);
        EXPECT_EQ(linhas(d->HonSemTratamento), 2);
    });
    // The account page shows the treatment brought back.
    EXPECT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {502}));
}

// The risk classification, opened and closed with Esc, stays a dialog of its
// own: "Aud." then opens the deleted items, not the classification taken for them.
TEST_F(CadCpsComplementos, AuditAfterTheRiskClassificationOpensTheDeletedItems)
{
    abreConta(1);
    bool classificacao = false;
    tav::test::quandoModal<QDialog>(classificacao, [](QDialog* janelaModal) {
        EXPECT_NE(dynamic_cast<TClasseRisco*>(janelaModal), nullptr);
        QTest::keyClick(janelaModal, Qt::Key_Escape);
    });
    c<QPushButton>("BotaoClasseRisco")->click();
    ASSERT_TRUE(classificacao);
    naJanela([this](TFDeletados_CPSINT* d) { EXPECT_EQ(linhas(d->DelHonTaxas), 1); });
}

TEST_F(CadCpsComplementos, WithoutTheRightTheListsShowAndNothingComesBack)
{
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'USUARIO', 'S')");
    abreConta(906);
    naJanela([this](TFDeletados_CPSINT* d) {
        EXPECT_EQ(linhas(d->HonSemTratamento), 2);
        for (QPushButton* b : {d->BitBtn1, d->BitBtn4, d->BitBtn5}) EXPECT_FALSE(b->isEnabled()) << s(b->text());
        d->BitBtn4Click();
        d->BitBtn1Click();
    });
    EXPECT_EQ(conta("SELECT COUNT(*) FROM X_INTER3"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM XXX_INTER2"), 1);
}

TEST_F(CadCpsComplementos, AnAdmissionWithNothingDeletedShowsEmptyLists)
{
    insereCPS(700, 1, 10, 3, QDate::currentDate());
    abreConta(1);
    vaiPara(700);
    naJanela([this](TFDeletados_CPSINT* d) {
        for (db::Query* q : {d->delTratamento, d->DelHonTaxas, d->delmatmed, d->HonSemTratamento, d->DelMatmedSemTrat}) EXPECT_EQ(linhas(q), 0);
    });
}

// The treatments grid's "Auditoria": who made and changed the treatment, its
// invoice and denial batches and the holder of the paper record.
TEST_F(CadCpsComplementos, TreatmentAuthorshipNamesUsersBatchesAndRecordHolder)
{
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (907, 'ANA FATURAMENTO', 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (908, 'JOAO ARQUIVO', 'S')");
    executa("UPDATE INTER2 SET USER1 = 907, DATA1 = '2026-03-10 08:00:00', USER2 = 908, DATA2 = '2026-03-12 09:30:00', "
            "FATURANO = 33, FATURAGLOSA = 4 WHERE INTER2NO = 501");
    executa("INSERT INTO FECHAMENTO (SEQUENCIA, NOTAFISCAL) VALUES (33, 'NF777')");
    executa("INSERT INTO CPSPROTOCOLO (INDICE, CODIGOCPS, TRATAMENTO, PROPRIETARIO, DATA) VALUES (1, 1, 10, 907, '2026-03-10 10:00:00')");
    executa("INSERT INTO CPSPROTOCOLO (INDICE, CODIGOCPS, TRATAMENTO, PROPRIETARIO, DATA) VALUES (2, 1, 10, 908, '2026-03-11 10:00:00')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, USER1, DATA1) VALUES (503, 1, 20, 10, 907, '2026-03-13 07:00:00')");
    abreConta(1);
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {501}));
    geral->expect(ui::MsgKind::Information,
                  QStringLiteral("Responsável pela inclusão:ANA FATURAMENTO\rData da Inclusão:10/03/2026 08:00:00\r"
                                 "Responsável pela Ult. Alteração:JOAO ARQUIVO\rData da Alteração :12/03/2026 09:30:00\rFatura: 33\rGlosa: 4\r"
                                 "Nota Fiscal: NF777\rResponsável pelo prontuário: JOAO ARQUIVO"));
    janela->findChild<QPushButton*>(QStringLiteral("BitBtn9"))->click();
    geral->verifyDone();
    // Never changed: the creation alone.
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {503}));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão:ANA FATURAMENTO\rData da Inclusão:13/03/2026 07:00:00"));
    janela->findChild<QPushButton*>(QStringLiteral("BitBtn9"))->click();
    EXPECT_EQ(s(geral->seen().back().text), "Responsável pela inclusão:ANA FATURAMENTO\rData da Inclusão:13/03/2026 07:00:00");
}

// The note under the totals shows the patient's data as a JSON-like block.
TEST_F(CadCpsComplementos, TheNoteUnderTheTotalsShowsThePatientData)
{
    executa("UPDATE PACIENTE SET CELULAR = '81999990000', NASC = '1980-05-04', A_CPF = '12345678909', EMAIL = 'maria@exemplo.org' "
            "WHERE CODIGOPAC = 1");
    abreConta(1);
    auto* nota = c<QLabel>("Label96");
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(s(nota->text()), "* Valor liquido s/ Desconto nos itens");
    geral->expect(ui::MsgKind::Information, QStringLiteral("{\r    \"gender\":\"F\", \r    \"phone\":\"81999990000\", \r"
                                                           "    \"birth_date\":\"04/05/1980\", \r    \"name\":\"MARIA\", \r"
                                                           "    \"cpf\":\"12345678909\", \r    \"email\":\"maria@exemplo.org\", \r"
                                                           "    \"client_id\":\"1\", \r}"));
    QTest::mouseClick(nota, Qt::LeftButton);
    geral->verifyDone();
}

// The obstetric data of an obstetric admission and its newborns.
TEST_F(CadCpsComplementos, ObstetricDataAndNewbornsAreStoredWithTheAdmission)
{
    executa("UPDATE CPS1 SET TIPOATEND1 = '1', CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    abreConta(1);
    EXPECT_TRUE(c<QPushButton>("BotaoObstetrica")->isHidden());
    // An obstetric attendance of type 9: its save asks no ward nor bed.
    executa("UPDATE CPS1 SET TIPOATEND1 = '8', CODIGOPLA = 9, A_CID = 'O80' WHERE CODIGOCPS = 1");
    vaiPara(1);
    EXPECT_FALSE(c<QPushButton>("BotaoObstetrica")->isHidden());
    EXPECT_TRUE(obstetrica::Visivel(QStringLiteral("9"), 7));
    EXPECT_FALSE(obstetrica::Visivel(QStringLiteral("9"), 1));

    bool visto = false;
    int antes = -1;
    tav::test::quandoModal<QDialog>(visto, [&antes](QDialog* janelaModal) {
        auto* d = dynamic_cast<TInfoInternaMulher*>(janelaModal);
        ASSERT_NE(d, nullptr);
        antes = d->Filhos->recordCount();
        d->DBRadioGroup1->button(8)->click();   // "Parto normal"
        d->DBRadioGroup2->button(0)->click();   // "Grávida"
        DadosAtendimento()->CPS1->fieldByName(QStringLiteral("NASCIDOVIVOS"))->setValue(2);
        d->Filhos->append();
        d->Filhos->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("RN DE MARIA"));
        d->Filhos->fieldByName(QStringLiteral("SEXO"))->setValue(QStringLiteral("F"));
        d->BitBtn1->click();
        if (d->isVisible()) d->reject();   // a refused save must not leave the test waiting
    });
    c<QPushButton>("BotaoObstetrica")->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(antes, 0);
    EXPECT_EQ(s(valor("SELECT TIPOINTERNAOBSTR FROM CPS1 WHERE CODIGOCPS = 1").toString()), "9") << s(geral->transcript());
    EXPECT_EQ(s(valor("SELECT OBTOMULHER FROM CPS1 WHERE CODIGOCPS = 1").toString()), "1");
    EXPECT_EQ(conta("SELECT NASCIDOVIVOS FROM CPS1 WHERE CODIGOCPS = 1"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FILHOS WHERE CODIGOPAC = 1 AND NOME = 'RN DE MARIA' AND USER1 = 1"), 1);

    // Opened again: the stored choice and the newborn.
    visto = false;
    int marcado = -1;
    tav::test::quandoModal<QDialog>(visto, [&antes, &marcado](QDialog* janelaModal) {
        auto* d = dynamic_cast<TInfoInternaMulher*>(janelaModal);
        ASSERT_NE(d, nullptr);
        antes = d->Filhos->recordCount();
        marcado = d->DBRadioGroup1->checkedId();
        d->reject();
    });
    c<QPushButton>("BotaoObstetrica")->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(antes, 1);
    EXPECT_EQ(marcado, 8);
}

// Each newborn is stored at once and the list read again on it; a deletion
// asks first and is stored at once too.
TEST_F(CadCpsComplementos, NewbornsAreStoredOneByOneAndDeletedOnConfirmation)
{
    executa("UPDATE CPS1 SET TIPOATEND1 = '8', CODIGOPLA = 9 WHERE CODIGOCPS = 1");
    abreConta(1);
    TInfoInternaMulher d(janela.get());
    d.FormActivate();
    db::DataSet* f = d.Filhos;
    EXPECT_TRUE(f->isEmpty());
    EXPECT_EQ(s(f->fieldByName(QStringLiteral("NASC"))->displayFormat), "dd/MM/yyyy");
    EXPECT_EQ(s(f->fieldByName(QStringLiteral("HORA"))->displayFormat), "hh:mm");
    EXPECT_EQ(s(f->fieldByName(QStringLiteral("PESO"))->displayFormat), "#.##0");
    for (const char* nome : {"RN UM", "RN DOIS"}) {
        f->append();
        f->fieldByName(QStringLiteral("NOME"))->setValue(QLatin1String(nome));
        f->fieldByName(QStringLiteral("NASC"))->setValue(QDate(2026, 3, 14));
        f->post();
        // Stored for every other workstation, and the list on the row just saved.
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM FILHOS WHERE CODIGOPAC = 1 AND NOME = '%1'").arg(QLatin1String(nome))).toInt(), 1);
        EXPECT_EQ(s(f->fieldByName(QStringLiteral("NOME"))->asString()), nome);
    }
    EXPECT_EQ(f->recordCount(), 2);
    // Ctrl+Del in the grid: "No" keeps the row, "Yes" deletes it at once.
    ASSERT_TRUE(f->locate(QStringLiteral("NOME"), {QStringLiteral("RN UM")}));
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir o registro?"), ui::Answer::No);
    QTest::keyClick(d.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir o registro?"), ui::Answer::Yes);
    QTest::keyClick(d.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    geral->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT LIST(NOME) FROM FILHOS WHERE CODIGOPAC = 1")).toString(), QStringLiteral("RN DOIS"));
    EXPECT_EQ(f->recordCount(), 1);
}

// The APAC window: a new window per click on the attendance shown, an APAC
// stored with its defaults, listed among the patient's, and deleted.
TEST_F(CadCpsComplementos, ApacsOfTheAttendanceAreRecordedListedAndDeleted)
{
    executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '04010012', A_CID = 'C50' WHERE CODIGOCPS = 1");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, TABELA, A_NOME) VALUES (99001, '04010012', '03', 1, 'RADIOTERAPIA')");
    abreConta(1);
    c<QPushButton>("FichaApac")->click();
    // The windows of the attendance window that are APAC windows.
    const auto apacs = [this] {
        QList<TCad_APAC*> r;
        for (QWidget* w : janela->findChildren<QWidget*>(QStringLiteral("Cad_APAC")))
            if (auto* a = dynamic_cast<TCad_APAC*>(w)) r << a;
        return r;
    };
    QList<TCad_APAC*> janelas = apacs();
    ASSERT_EQ(janelas.size(), 1);
    TCad_APAC* w = janelas.front();
    EXPECT_EQ(s(w->windowTitle()), "Registro de APAC");
    ASSERT_TRUE(w->APAC->active());
    EXPECT_TRUE(w->APAC->isEmpty());

    w->findChild<QPushButton*>(QStringLiteral("Incluir"))->click();
    ASSERT_EQ(w->APAC->state(), db::State::Insert) << s(geral->transcript());
    EXPECT_EQ(s(w->APAC->fieldByName(QStringLiteral("PROCED1"))->asString()), "0304010012");
    EXPECT_EQ(s(w->APAC->fieldByName(QStringLiteral("CID"))->asString()), "C50");
    EXPECT_EQ(w->APAC->fieldByName(QStringLiteral("QTDE1"))->asInteger(), 1);
    w->APAC->fieldByName(QStringLiteral("VALIDADE"))->setValue(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    w->APAC->fieldByName(QStringLiteral("LOCALTUMOR"))->setValue(QStringLiteral("MAMA"));
    // The requesting professional is needed to store it.
    w->APAC->fieldByName(QStringLiteral("PROFISSIONAL"))->setValue(1);
    w->findChild<QPushButton*>(QStringLiteral("Confirmar"))->click();
    EXPECT_EQ(w->APAC->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM APAC WHERE CODIGOCPS = 1 AND PROCED1 = '0304010012' AND LOCALTUMOR = 'MAMA' AND USER1 = 1"), 1);
    EXPECT_EQ(w->Lista->recordCount(), 1);

    // Another click: another window on the same attendance, with the APAC.
    c<QPushButton>("FichaApac")->click();
    janelas = apacs();
    ASSERT_EQ(janelas.size(), 2);
    TCad_APAC* outra = janelas.front() == w ? janelas.back() : janelas.front();
    EXPECT_EQ(outra->APAC->recordCount(), 1);
    outra->close();

    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    w->findChild<QPushButton*>(QStringLiteral("Excluir"))->click();
    geral->verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM APAC"), 0);
    EXPECT_EQ(w->Lista->recordCount(), 0);
    w->close();
}
