// Locking, printing, signing and the AI evaluation of a prescription, driven
// through the window's bottom-panel buttons on a real database.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xDiagnosticoIA.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosUsuarios.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "prescription/AvaliacaoIA.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ExamesPrescricao.h"
#include "prescription/ImprimirPrescricao.h"
#include "prescription/Justificativa.h"
#include "prescription/TravaPrescricao.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 2 of MARIA admitted since yesterday (insurer 10), prescription
// 900 of today written by user 7 (physician 1) with two medicines.
class TravaPrescricaoTest : public AtendimentoFixture {
protected:
    // The stock database: the receipt reads which products are controlled.
    QString outrosBancos() const override
    {
        // One "name=file" line for the fixture's list of further databases, ending in a line
        // break. The file is a fresh one, so products inserted by a case do not reach another.
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        // The rows of the day are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("trava_prescricao"), [this] {
            // The signing case expects this A_CPF in the address of the signer page.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO, A_CPF) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1, "
                    "'12345678901')");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        });
        // A fatal assertion inside the base SetUp only returns from that function. Without this
        // check the rest would run on a database that is not there.
        if (HasFatalFailure()) return;
        // Yesterday at this hour, for each case.
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, DATASAIDA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                               "A_CODIGO1, FATURA, EMPRESA, A_CID) VALUES (2, 3, NULL, 1, 10, 1, :P0, :P0, :P0, 1, 1, 0, 1, 'J18')"),
                {QDateTime::currentDateTime().addDays(-1)});
        parametro("ObgProrrogacao", "N");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        Dados()->medicoatualsistema = QStringLiteral("1");
        // DATAHORAVALIDADEINI and IMPRESSO are left null on purpose: the print checks have to fill
        // in the first, and the cases read the second through COALESCE to tell "not locked". The
        // validity ends tomorrow at 10:00.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, DATAHORAVALIDADE, A_MEDICOS, USER1, CODIGO, HORAINICIO, INTERCORRENCIA) "
                "VALUES (900, 2, :P0, :P1, 1, 7, 7, 10, 'N')",
                {QDateTime(QDate::currentDate(), QTime(8, 0)), QDateTime(QDate::currentDate().addDays(1), QTime(10, 0))});
        medicamento(1, "DIPIRONA 500MG");
        medicamento(2, "OMEPRAZOL 40MG");
        mensagens = std::make_unique<ScriptedMessages>();
        // Takes the place of showing or printing a document. A simulated failure throws before the
        // counter, so impressos counts only the documents that came out.
        receita::setMostrador([this](const report::Document&, bool) {
            if (falhaImpressao) throw std::runtime_error("impressora desligada");
            ++impressos;
        });
        // Keeps the addresses instead of starting a browser, and answers true as if the page had
        // opened.
        setAbridorDeDocumentos([this](const QUrl& u) {
            abertos.push_back(u);
            return true;
        });
    }
    // The hooks are shared by the whole program and two of them capture this fixture, so they are
    // emptied before it dies. The justification hook is emptied here too, although only one case
    // sets it. The window goes before everything it uses.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        receita::setMostrador({});
        setAbridorDeDocumentos({});
        travaprescricao::setMostraJustificativa({});
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    void medicamento(int seq, const char* nome, const QVariant& parcela = QVariant())
    {
        // :P0 serves as both SEQUENCIA and ORDEM. A null PARCELA, the default, is a medicine that
        // no lock has numbered yet. Kit 5 is the one the pharmacist and controlled product cases
        // build on.
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, MEDICAMENT, POSOLOGIA, A_KITS, PARCELA) VALUES (900, :P0, :P0, :P1, '8/8 h', 5, :P2)",
                {seq, QString::fromLatin1(nome), parcela});
    }
    // A parameter set anew (the cache gives the first of a name).
    void troca(const QString& nome, const QString& valor)
    {
        // Names and values are two parallel lists, so the position of the name gives the value to
        // overwrite. Adding the name a second time would have no effect, since the first one wins.
        // A name not yet there is added the usual way.
        const qsizetype i = cache.VetorConfig.indexOf(nome);
        if (i >= 0)
            cache.VetorConfigVal[i] = valor;
        else
            parametro(nome, valor);
    }
    // The window on prescription 900, after the parameters are set.
    void abre()
    {
        janela = std::make_unique<TCad_PrescricaoMed>();
        // Same order as in use: the rights are applied to the window first, then the prescription
        // is opened under them.
        janela->AplicaDireitos();
        janela->AbrePrescricao(900);
    }
    // The old handler goes first: its destructor takes the message handler away.
    void novasMensagens()
    {
        mensagens.reset();
        mensagens = std::make_unique<ScriptedMessages>();
    }
    // Three priced procedures and the open treatment (10) of the admission.
    void contaAberta()
    {
        // Each string holds the first three values of the row with their quotes, spliced in at %1;
        // the remaining columns are the same for all three.
        for (const char* v : {"'40301010', 'HEMOGRAMA', 'E'", "'40304361', 'UREIA', 'E'", "'32010010', 'RX TORAX', 'R'"})
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, A_NOME, A_TIPO, TABELA, CH, CO, A_FILME, ATIVO, INCIDENCIA, CHB) "
                                   "VALUES (%1, 1, 10, 0, 0, 'S', 1, '3A')")
                        .arg(QLatin1String(v)));
        // The treatment number is 10 and the row's own key is 950; the cases look for charges by
        // admission 2 and treatment 10. It starts yesterday, like the admission.
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, FATURANO) "
                "VALUES (950, 2, 10, 10, CURRENT_DATE - 1, '10:00', 1, 0)");
    }
    // A null reads as an empty text, and blanks at the ends are dropped, so expectations can be
    // written as plain text.
    QString gravado(const char* sql) { return valorGravado(QLatin1String(sql)).toString().trimmed(); }
    int conta(const char* sql) { return valorGravado(QLatin1String(sql)).toInt(); }
    void clica(const char* botao) { janela->controle<QPushButton>(botao)->click(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
    // Set to make the next document throw instead of being counted.
    bool falhaImpressao = false;
    int impressos = 0;
    // The addresses handed to the document opener, in the order they came.
    std::vector<QUrl> abertos;
};

TEST(TravaPrescricaoModalidade, CodeRangesChooseTheAgendaBoundsIncluded)
{
    using travaprescricao::Modalidade;
    // The pairs sit on the edges of the ranges: 32000000 is the first X-ray code and 31999999, one
    // below, has no agenda; 40812995 is still an X-ray and 40812996 is not; 41101170 is still a
    // magnetic resonance and 41101171 is not.
    const struct {
        const char* codigo;
        Modalidade m;
    } casos[] = {{"32000000", Modalidade::RX}, {"40812995", Modalidade::RX}, {"40801128", Modalidade::RX}, {"31999999", Modalidade::Nenhuma},
                 {"40812996", Modalidade::Nenhuma}, {"33010013", Modalidade::US}, {"40902129", Modalidade::US}, {"33010243", Modalidade::Nenhuma},
                 {"34999999", Modalidade::TC}, {"41001109", Modalidade::TC}, {"36010014", Modalidade::RM}, {"41101170", Modalidade::RM},
                 {"41101171", Modalidade::Nenhuma}, {"40301010", Modalidade::Nenhuma}};
    for (const auto& c : casos) EXPECT_EQ(travaprescricao::ModalidadeExame(QLatin1String(c.codigo)), c.m) << c.codigo;
    EXPECT_EQ(s(travaprescricao::ParametroAgenda(Modalidade::RX)), "AgendaRXPacInterno");
    // An exam without a modality yields no parameter name, so there is no agenda to look up for
    // it.
    EXPECT_TRUE(travaprescricao::ParametroAgenda(Modalidade::Nenhuma).isEmpty());
}

TEST_F(TravaPrescricaoTest, ButtonLocksEveryNewMedicineAsThenextPartAndShowsTheBanner)
{
    parametro("SenhaNaPrescricao", "N");
    abre();
    // The question is of the Information kind but still takes an answer; only Yes goes on to the
    // lock.
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    mensagens->verifyDone();
    EXPECT_EQ(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 900"), "S");
    // The lock stamps its moment together with the mark.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED WHERE A_NOTAMED = 900 AND DATAHORATRAVA IS NOT NULL"), 1);
    // Both medicines had a null PARCELA, and the first lock numbers them together as part 1.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 900 AND PARCELA = 1"), 2);
    // isHidden() looks at the widget's own flag, which can be read without the window ever being
    // shown on screen; isVisible() would also depend on its parents.
    EXPECT_FALSE(janela->controle<QWidget>("prescricaotravada")->isHidden());

    // A locked prescription refuses a change of its medicines.
    mensagens->allowAny();
    // The lock took effect in the open window at once: the prescription is not opened again before
    // this edit.
    EXPECT_THROW(janela->NotaMed2->edit(), db::Abort);
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("Prescrição após travamento"))) << s(mensagens->transcript());
    mensagens->clear();

    // A medicine added since: the next lock numbers it alone as part 2.
    medicamento(3, "CEFTRIAXONA 1G");
    // The medicine was inserted behind the window with a null PARCELA, which is what makes a
    // locked prescription lockable again.
    novasMensagens();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    mensagens->verifyDone();
    // The earlier medicines keep their part: a lock touches only the rows without a number, and
    // gives them the number after the highest one used.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 900 AND PARCELA = 1"), 2);
    EXPECT_EQ(gravado("SELECT PARCELA FROM NOTAMED2 WHERE A_NOTAMED = 900 AND SEQUENCIA = 3"), "2");

    // All numbered and locked: the button asks nothing.
    clica("Button6");
    // Nothing is expected from the script, so a question here would be one too many: no row is
    // left without a part and the mark is already set.
    mensagens->verifyDone();
}

TEST_F(TravaPrescricaoTest, AutomaticPrintLockTellsThePharmacistOfFlaggedProductsOnly)
{
    // The gateway is reached over HTTPS, so a local server with its own certificate takes its
    // place, and that certificate is made a trusted one for the length of the case.
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    tav::nettest::HttpServer gateway(&cert);
    net::setTrustedCaFile(cert.certFile());
    // The reply the gateway gives for a message it accepted; it must be ready before the print
    // sends anything.
    gateway.answer({200, R"({"result":"success","message_id":"1"})"});
    parametro("tokenwhatappgw", "chave");
    // The address is stored with its closing slash.
    parametro("urlwhatappgw", gateway.baseUrl() + QStringLiteral("/"));
    parametro("numerowhatappgw", "5511000000000");
    parametro("TELEFONEFFARMACEUTICO", "11999990000");
    // With "T", printing locks the prescription as well and asks no question.
    parametro("TravaPrescricao", "T");
    parametro("SenhaNaPrescricao", "N");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO, SMS) VALUES (5, 'DIPIRONA', 'S', 'S')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO, SMS) VALUES (6, 'OMEPRAZOL', 'S', 'N')");
    // Medicine 1 stays in kit 5, flagged with SMS 'S', and medicine 2 moves to kit 6, which is
    // not. Exactly one message must go out.
    executa("UPDATE NOTAMED2 SET A_KITS = 6 WHERE A_NOTAMED = 900 AND SEQUENCIA = 2");
    abre();
    mensagens->allowAny();
    clica("BotaoImprimirPrescricao");
    // Put back before the assertions, because a failing ASSERT leaves the case at once and the
    // setting is shared by the whole program.
    net::setTrustedCaFile({});
    EXPECT_EQ(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 900"), "S");
    const auto chamadas = gateway.calls();
    // One call for two medicines locked together: the one in the unflagged kit sent nothing.
    ASSERT_EQ(chamadas.size(), 1u) << s(mensagens->transcript());
    const QString texto = QString::fromStdString(chamadas[0].rawTarget);
    // The message travels in the request line, percent-encoded, so it is decoded before its text
    // is searched.
    const QString decodificado = QUrl::fromPercentEncoding(texto.toUtf8());
    // The number is stored without the country code and sent with 55 in front of it.
    EXPECT_TRUE(decodificado.contains(QStringLiteral("5511999990000"))) << s(decodificado);
    EXPECT_TRUE(decodificado.contains(QStringLiteral("Prescrição nº 900"))) << s(decodificado);
    EXPECT_TRUE(decodificado.contains(QStringLiteral("Bom dia!"))) << s(decodificado);
    EXPECT_TRUE(decodificado.contains(QStringLiteral("consta o produto *DIPIRONA 500MG*"))) << s(decodificado);
}

TEST_F(TravaPrescricaoTest, CancelledPasswordAndPostDatedLockWriteNothing)
{
    abre();
    // SenhaNaPrescricao is not switched off in this case, so the lock asks for the password;
    // answering false stands for cancelling it.
    Sessao().Reautentica = [] { return false; };
    // The question comes before the password, so it is answered Yes and the lock is abandoned only
    // at the second step.
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    EXPECT_TRUE(gravado("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = 900").isEmpty());

    // Dated beyond tomorrow: refused before anything is asked.
    executa("UPDATE NOTAMED SET DATAHORA = :P0 WHERE A_NOTAMED = 900", {QDateTime(QDate::currentDate().addDays(2), QTime(8, 0))});
    // A user with the super access would pass the date limit. The login is repeated so that the
    // changed right counts, and the prescription is opened again for its new date.
    executa("UPDATE USUARIOS SET SUPERACESSO2 = 'N' WHERE CODIGO = 7");
    logaUsuario(7);
    janela->AbrePrescricao(900);
    // Only the error is expected: the lock question never appears for a date two days ahead.
    mensagens->expect(ui::MsgKind::Error, "Não é permitida a trava com data posterior");
    clica("Button6");
    mensagens->verifyDone();
    // Covers both attempts at once: neither the cancelled password nor the refused date numbered a
    // medicine.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 900 AND PARCELA IS NOT NULL"), 0);
}

TEST_F(TravaPrescricaoTest, ExamsBookImagingAndRequestAuthorisationInTheSameLock)
{
    parametro("SenhaNaPrescricao", "N");
    parametro("MarcarExamePacInternado", "S");
    // The value is the physician whose agenda takes the X-rays; it comes back as A_MEDICOS in the
    // booking below.
    parametro("AgendaRXPacInterno", "1");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, DICOM, PRESCRICAO) VALUES (2, '32000000', 'RX TORAX', 1, 77, 900)");
    // Lies between 40301000 and 40301999, the range for which insurer 10 wants authorisation. Its
    // quantity of 2 has to reach the request.
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, PRESCRICAO) VALUES (2, '40301010', 'HEMOGRAMA', 2, 900)");
    // An ultrasound code, but no agenda is configured for that modality, so it must be passed over
    // without stopping the lock.
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, PRESCRICAO) VALUES (2, '33010013', 'US ABDOME', 1, 900)");
    executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (1, 10, '40301000', '40301999', 'S')");
    // Counts how often the dialog was shown. The hook captures it by reference, which holds
    // because the lock runs inside this function.
    int pedidos = 0;
    travaprescricao::setMostraJustificativa([&pedidos](TJustificativa& j) {
        // The first time left empty: the dialog comes back until it is filled.
        if (pedidos++ > 0) j.Memo1->setPlainText(QStringLiteral("Controle de anemia"));
    });
    abre();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    // Comes from the first, empty answer: the dialog warns, is shown again, and the second time
    // gets its text.
    mensagens->expect(ui::MsgKind::Warning, "precisa de Justificativa");
    clica("Button6");
    mensagens->verifyDone();
    // The X-ray books the X-ray agenda; ultrasound has no agenda; the lab exam none.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MARCACAO"), 1);
    // Read in order: the exam code, the physician of the agenda, the DICOM number 77 carried over
    // from the request, the EXTRA mark, the fixed remark, attendance 2 and insurer 10.
    EXPECT_EQ(gravado("SELECT CODIGOAMB || '/' || A_MEDICOS || '/' || DICOM || '/' || EXTRA || '/' || OBSERVACAO || '/' || CODIGOCPS || '/' || "
                      "CONVENIO FROM MARCACAO"),
              "32000000/1/77/S/Paciente Internado/2/10");
    // The text typed into the dialog ends up in the request. PROVADIAG is cast to VARCHAR so that
    // it can be joined with the other columns.
    EXPECT_EQ(gravado("SELECT CAST(PROVADIAG AS VARCHAR(100)) || '/' || TIPOGUIA || '/' || SUBTIPO || '/' || CONVENIO FROM SOLICITAGUIA"),
              "Controle de anemia/3/E/10");
    // The item hangs on its request through CODIGOCPS2 = NUMERO and keeps the quantity 2. A single
    // value comes back, so the X-ray and the ultrasound asked for no authorisation.
    EXPECT_EQ(gravado("SELECT G2.CODIGOAMB || '/' || G2.QUANTIDADE FROM SOLICITAGUIA2 G2 INNER JOIN SOLICITAGUIA G ON (G.NUMERO = G2.CODIGOCPS2)"),
              "40301010/2");
    // The exams' side effects and the lock itself belong together; the mark shows that the lock
    // went through to its end.
    EXPECT_EQ(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 900"), "S");
}

TEST_F(TravaPrescricaoTest, AFailingProcedureChargeUndoesTheWholeLockAndSaysSo)
{
    parametro("SenhaNaPrescricao", "N");
    parametro("MarcarExamePacInternado", "S");
    parametro("AgendaRXPacInterno", "1");
    // Switches on the numbering of images in the shared configuration, so it has to be switched
    // off again at the end of the case.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QStringLiteral("S"));
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, PRESCRICAO) VALUES (2, '32000000', 'RX TORAX', 1, 900)");
    // Two X-ray procedures; the admission has no account part to charge them to.
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB) VALUES (1, 900, 2, '32010010')");
    // Both codes fall within the X-ray ranges, 32010010 in the first and 40801128 in the second,
    // which matters for the shared number checked below.
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB) VALUES (2, 900, 2, '40801128')");
    abre();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    // After the question the wording of the failure is left open; the transcript is searched for
    // the one sentence that matters.
    mensagens->allowAny();
    clica("Button6");
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("A prescrição não foi travada"))) << s(mensagens->transcript());
    // The medicines, the booking and the new requests are all part of one transaction with the
    // mark, so a charge that fails takes everything back: no mark, no part numbers, no booking,
    // and only the one request that was there before.
    EXPECT_TRUE(gravado("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = 900").isEmpty());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 900 AND PARCELA IS NOT NULL"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MARCACAO"), 0);
    // The request inserted by the case itself; those the lock would have made from the two
    // procedures are gone.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 WHERE PRESCRICAO = 900"), 1);

    // Without charges the same lock stores, and both X-rays share one accession number.
    parametro("NaoLancaPrescricaoConta", "S");
    // NaoLancaPrescricaoConta now skips the charging step that failed, so the same window can
    // repeat the lock, as the failed attempt left nothing behind.
    novasMensagens();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    mensagens->verifyDone();
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QString());
    EXPECT_EQ(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 900"), "S");
    // Each X-ray procedure has become an exam request of the prescription.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 WHERE PRESCRICAO = 900 AND CODIGOAMB IN ('32010010', '40801128')"), 2);
    // COUNT(DISTINCT) gives 1 when the two requests share their number; a number for each would
    // give 2.
    EXPECT_EQ(conta("SELECT COUNT(DISTINCT DICOM) FROM CPS6 WHERE PRESCRICAO = 900 AND CODIGOAMB IN ('32010010', '40801128')"), 1);
    // One booking in all, although three X-ray requests now carry the prescription.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM MARCACAO"), 1);
}

TEST_F(TravaPrescricaoTest, EveryExamAndProcedureIsChargedOnceWhateverTheNumberOfLocks)
{
    parametro("SenhaNaPrescricao", "N");
    // Makes the lock charge exams and procedures to the account, which contaAberta below opens for
    // them.
    parametro("LancaProcExameConta", "S");
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QStringLiteral("S"));
    contaAberta();
    // One exam request (two units) and two procedure items, one of them an X-ray.
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, PRESCRICAO) VALUES (2, '40301010', 'HEMOGRAMA', 2, 900)");
    // Has no imaging modality, so it is charged as a procedure only and becomes no request.
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB) VALUES (1, 900, 2, '40304361')");
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB) VALUES (2, 900, 2, '32010010')");
    // Lists the charges of the treatment as "code=quantity", sorted by code in the inner query so
    // that the text does not depend on the order of charging. A code charged twice would appear
    // twice.
    const auto linhas = [this] {
        return gravado("SELECT LIST(CODIGOAMB || '=' || QUANTIDADE, ',') FROM (SELECT CODIGOAMB, QUANTIDADE FROM INTER3 "
                       "WHERE CODIGOINT = 2 AND TRATAMENTO = 10 ORDER BY CODIGOAMB)");
    };
    abre();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    mensagens->verifyDone();
    // The request with its quantity, each procedure once; the X-ray becomes a request that names the procedure's line.
    EXPECT_EQ(s(linhas()), "32010010=1,40301010=2,40304361=1");
    // After charging, CPSIMPOR of the item holds the key of its line in the account, and the
    // line's EXAME points back to the item. Two matches mean that each procedure has its own line.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 N INNER JOIN INTER3 I ON (I.INTER3NO = N.CPSIMPOR AND I.EXAME = N.SEQUENCIA) "
                    "WHERE N.A_NOTAMED = 900"),
              2);
    // The request made from the X-ray carries the same CPSIMPOR as its procedure. That marks it as
    // charged already; without it, the request would be charged as an exam on top of the
    // procedure.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 C INNER JOIN NOTAMED3 N ON (N.CPSIMPOR = C.CPSIMPOR) WHERE C.PRESCRICAO = 900 "
                    "AND C.CODIGOAMB = '32010010' AND N.CODIGOAMB = '32010010' AND C.DICOM IS NOT NULL"),
              1);

    // A medicine added since: the second lock numbers it and charges nothing again.
    medicamento(3, "CEFTRIAXONA 1G");
    // The added medicine is the only thing new to the second lock. The items keep their CPSIMPOR
    // from the first, and that is how they are recognised as charged.
    novasMensagens();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    mensagens->verifyDone();
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QString());
    EXPECT_EQ(gravado("SELECT PARCELA FROM NOTAMED2 WHERE A_NOTAMED = 900 AND SEQUENCIA = 3"), "2");
    // The same text as after the first lock: neither a new line nor a larger quantity.
    EXPECT_EQ(s(linhas()), "32010010=1,40301010=2,40304361=1");
    // The blood count and the X-ray: the second lock did not turn the procedure into a request
    // again.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS6 WHERE PRESCRICAO = 900"), 2);
}

// Another workstation drains a procedure item of the prescription into the
// account while the lock runs: the lock never charges it a second time.
TEST_F(TravaPrescricaoTest, AnItemAnotherWorkstationIsChargingIsNotChargedByTheLock)
{
    parametro("SenhaNaPrescricao", "N");
    // An open account is needed here, so that charging could go through and the other workstation
    // is the only thing in its way.
    contaAberta();
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB) VALUES (1, 900, 2, '40304361')");
    executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB) VALUES (2, 900, 2, '32010010')");
    db::Database outra;
    ligaOutraEstacao(outra);
    // Runs in the other connection's own transaction and is not committed yet, so the change holds
    // the row while the lock is attempted.
    db::Query dreno(&outra, outra.defaultTransaction());
    // A filled CPSIMPOR marks the item as charged; 777 stands for the other station's line and is
    // recognised again at the end.
    dreno.setSql(QStringLiteral("UPDATE NOTAMED3 SET CPSIMPOR = 777 WHERE SEQUENCIA = 1"));
    dreno.execSQL();
    const auto linhas = [this] { return gravado("SELECT LIST(CODIGOAMB, ',') FROM (SELECT CODIGOAMB FROM INTER3 WHERE CODIGOINT = 2 ORDER BY CODIGOAMB)"); };

    // Still being drained: the lock stops, nothing of it stored.
    abre();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    mensagens->allowAny();
    clica("Button6");
    // The lock meets the uncommitted change on item 1 and gives up as a whole; item 2, which
    // nobody holds, is not charged either.
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("A prescrição não foi travada"))) << s(mensagens->transcript());
    EXPECT_TRUE(gravado("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = 900").isEmpty());
    EXPECT_EQ(s(linhas()), "");

    // Drained: the lock charges only the other item.
    outra.defaultTransaction()->commit();
    // The other change is committed by now, so the second attempt in the same window can read it
    // and finds item 1 already marked.
    novasMensagens();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    clica("Button6");
    mensagens->verifyDone();
    EXPECT_EQ(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 900"), "S");
    // Only item 2 is charged; 40304361, the code of item 1, is missing from the account because
    // its charge belongs to the other station.
    EXPECT_EQ(s(linhas()), "32010010");
    // The lock left the other station's mark as it was instead of pointing the item to a line of
    // its own.
    EXPECT_EQ(gravado("SELECT CPSIMPOR FROM NOTAMED3 WHERE SEQUENCIA = 1"), "777");
}

// The demo set as ./run.sh lays it: the demo physician (user 51) prescribes
// two exams in her prescription 1 of admission 9001 (insurer 2, open
// treatment 10) and locks it twice.
class TravaPrescricaoDemo : public AtendimentoFixture {
protected:
    // Uses the plain SetUp and lays the demonstration rows on top, so the case depends on what
    // that set holds. As before, the login and the rights come after the rows they are read from.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        carregaDemonstracao();
        parametro("SenhaNaPrescricao", "N");
        parametro("ObgProrrogacao", "N");
        Sessao().UsuarioEmUso = QStringLiteral("51");
        logaUsuario(51);
        CarregaAcessos(51);
        Dados()->medicoatualsistema = QStringLiteral("51");
        mensagens = std::make_unique<ScriptedMessages>();
    }
    // Same order as in the other fixture: the window before its messages and its database. No
    // printing or opening hook is set here, so there is none to empty.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
};

TEST_F(TravaPrescricaoDemo, TheDemoPhysiciansTwoLocksLeaveEachExamOnceInTheAccount)
{
    janela = std::make_unique<TCad_PrescricaoMed>();
    janela->AplicaDireitos();
    janela->AbrePrescricao(1);
    // Exams go in by their code, as the physician would add them; the case stops with the messages
    // shown if one is refused, since the account could not be compared then.
    ASSERT_TRUE(janela->Exames->IncluiCodigo(QStringLiteral("40304361"))) << s(mensagens->transcript());
    ASSERT_TRUE(janela->Exames->IncluiCodigo(QStringLiteral("40302040"))) << s(mensagens->transcript());
    // Takes in every treatment of the admission, so a charge that landed in the wrong one would
    // show up too.
    const auto linhas = [this] {
        return valorGravado(QStringLiteral("SELECT LIST(CODIGOAMB || '=' || QUANTIDADE, ',') FROM (SELECT CODIGOAMB, QUANTIDADE FROM INTER3 "
                                           "WHERE CODIGOINT = 9001 ORDER BY CODIGOAMB)"))
            .toString();
    };
    // Read before the lock, to show that the two lines seen afterwards were made by it and not by
    // the demonstration set.
    const QString antes = linhas();
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    janela->controle<QPushButton>("Button6")->click();
    mensagens->verifyDone();
    EXPECT_TRUE(antes.isEmpty()) << s(antes);
    EXPECT_EQ(s(linhas()), "40302040=1,40304361=1");
    // A medicine of a later part: the second lock charges nothing again.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, POSOLOGIA, DESCRICAO) VALUES (1, 3, 3, '8/8H', 'CEFALEXINA 500MG')");
    // The same message script goes on after verifyDone(); only a new expectation is added for the
    // second question.
    mensagens->expect(ui::MsgKind::Information, "Deseja travar a Prescrição agora?", ui::Answer::Yes);
    janela->controle<QPushButton>("Button6")->click();
    mensagens->verifyDone();
    // The first lock used part 1, so the medicine added afterwards becomes part 2.
    EXPECT_EQ(s(valorGravado("SELECT PARCELA FROM NOTAMED2 WHERE A_NOTAMED = 1 AND SEQUENCIA = 3").toString()), "2");
    EXPECT_EQ(s(linhas()), "40302040=1,40304361=1");
}

TEST_F(TravaPrescricaoTest, PrintChecksRefuseInOrderBeforeAnythingIsPrinted)
{
    // Each row switches on one more check and names the message it must give. The checks stay on,
    // so the second row runs with both of them active.
    const struct {
        const char* parametro;
        const char* valor;
        ui::MsgKind tipo;
        const char* texto;
    } casos[] = {{"ObrigarEvolucao", "S", ui::MsgKind::Error, "Não é permitida a impressão sem evolução"},
                 {"IncosistenciaPresc", "S", ui::MsgKind::Confirmation, "Prescrição Inconsistente?"}};
    // The missing dosage that the consistency check will name; it is never filled in, so it
    // returns in the last part of the case.
    executa("UPDATE NOTAMED2 SET POSOLOGIA = '' WHERE A_NOTAMED = 900 AND SEQUENCIA = 1");
    parametro("TravaPrescricao", "T");
    parametro("SenhaNaPrescricao", "N");
    abre();
    // The treatment first.
    janela->habTratamentoPresc = QStringLiteral("S");
    // With the treatment asked for and left empty, the print stops at this warning; the flag is
    // lowered afterwards so that the later checks can be reached.
    mensagens->expect(ui::MsgKind::Warning, "Favor Preencher o Tratamento");
    clica("BotaoImprimirPrescricao");
    mensagens->verifyDone();
    janela->habTratamentoPresc = QStringLiteral("N");
    for (const auto& c : casos) {
        // Set with the window already open: these switches are looked up at the time of printing.
        parametro(QLatin1String(c.parametro), QLatin1String(c.valor));
        // The consistency check first names the incomplete field, then asks whether to go on, so
        // its row needs two expectations.
        if (c.tipo == ui::MsgKind::Confirmation) mensagens->expect(ui::MsgKind::Error, "esta sem Preencher o Campo Posologia");
        // No to the question stops the print, as the error does by itself.
        mensagens->expect(c.tipo, QString::fromUtf8(c.texto), ui::Answer::No);
        clica("BotaoImprimirPrescricao");
        mensagens->verifyDone();
        // Once the missing progress note has been refused it is filled in, otherwise the same
        // error would stop the second row before its own check.
        if (c.tipo == ui::MsgKind::Error) executa("UPDATE NOTAMED SET EVOLUCAO = 'Estavel' WHERE A_NOTAMED = 900");
    }
    EXPECT_EQ(impressos, 0);
    EXPECT_TRUE(gravado("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = 900").isEmpty());
    // The validity start was filled by the checks (one day before the end).
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED WHERE A_NOTAMED = 900 AND DATAHORAVALIDADEINI = DATEADD(-1 DAY TO DATAHORAVALIDADE)"), 1);

    // Post-dated beyond the window by a user without the super access.
    executa("UPDATE NOTAMED SET DATAHORA = :P0 WHERE A_NOTAMED = 900", {QDateTime(QDate::currentDate().addDays(3), QTime(8, 0))});
    // Without the super access the date limit applies; the login is repeated for the change to
    // count.
    executa("UPDATE USUARIOS SET SUPERACESSO2 = 'N' WHERE CODIGO = 7");
    logaUsuario(7);
    janela->AbrePrescricao(900);
    mensagens->expect(ui::MsgKind::Error, "esta sem Preencher o Campo Posologia");
    // Yes this time, so the print goes past the incomplete dosage and is stopped only by the date,
    // three days ahead.
    mensagens->expect(ui::MsgKind::Confirmation, "Prescrição Inconsistente?", ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Error, "Não é permitida a impressão com data posterior");
    clica("BotaoImprimirPrescricao");
    mensagens->verifyDone();
    // Covers all the attempts of the case: no document came out and, below, no lock was set.
    EXPECT_EQ(impressos, 0);
    EXPECT_TRUE(gravado("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = 900").isEmpty());
}

TEST_F(TravaPrescricaoTest, PrintThenAutomaticLockAndAFailedPrintLocksNothing)
{
    parametro("TravaPrescricao", "T");
    parametro("SenhaNaPrescricao", "N");
    abre();
    // The hook throws in the middle of the print, like a printer that is switched off.
    falhaImpressao = true;
    mensagens->allowAny();
    clica("BotaoImprimirPrescricao");
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("A prescrição não foi impressa"))) << s(mensagens->transcript());
    EXPECT_TRUE(gravado("SELECT COALESCE(IMPRESSO, '') FROM NOTAMED WHERE A_NOTAMED = 900").isEmpty());
    // The lock follows the print and depends on it: with no paper out there is no mark and no part
    // number.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 900 AND PARCELA IS NOT NULL"), 0);
    // The button must be usable again after the error, or the print could not be repeated.
    EXPECT_TRUE(janela->controle<QPushButton>("BotaoImprimirPrescricao")->isEnabled());

    falhaImpressao = false;
    novasMensagens();
    // No expectation is set: the automatic lock asks nothing, unlike the lock button.
    clica("BotaoImprimirPrescricao");
    mensagens->verifyDone();
    EXPECT_EQ(impressos, 1);
    EXPECT_EQ(gravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 900"), "S");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 900 AND PARCELA = 1"), 2);
    EXPECT_FALSE(janela->controle<QWidget>("prescricaotravada")->isHidden());
    // Locked and numbered: printed again by the first step, nothing more.
    clica("BotaoImprimirPrescricao");
    mensagens->verifyDone();
    // One more copy and no second lock, since every medicine already has its part.
    EXPECT_EQ(impressos, 2);

    // A controlled product in a kit: the receipt follows the print, with its reminder.
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (51, 5, 503, 1)");
    // Products live in the stock database, reached through a connection and transaction of their
    // own; the kit row just above links them to kit 5, which both medicines use.
    db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    q.setSql(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, CONTROLADO) VALUES (503, 'DIAZEPAM 10MG', 'S')"));
    q.execSQL();
    // Commits the product and keeps the transaction open for the window's later reads from the
    // same database.
    SGBD()->TransAlmoxa->commitRetaining();
    mensagens->expect(ui::MsgKind::Information, "Favor não esquecer de preencher a ficha de medicamentos controlados");
    clica("BotaoImprimirPrescricao");
    mensagens->verifyDone();
    // Two documents from before, then the prescription and its receipt: 2 + 1 + 1 = 4. Both
    // medicines use the kit, yet only one receipt follows.
    EXPECT_EQ(impressos, 4);
}

TEST_F(TravaPrescricaoTest, SignerPageOpensOnlyWhenThePdfWasWrittenAndCarriesNoSecret)
{
    // Printing does not lock here, so the case sets the locked state itself before it signs.
    parametro("TravaPrescricao", "N");
    parametro("SenhaNaPrescricao", "N");
    // Removed with everything in it when the case ends.
    QTemporaryDir pasta;
    // No record folder: nothing written, no page.
    abre();
    executa("UPDATE NOTAMED2 SET PARCELA = 1 WHERE A_NOTAMED = 900");
    executa("UPDATE NOTAMED SET IMPRESSO = 'S' WHERE A_NOTAMED = 900");
    // Part numbers and mark were written straight into the tables, so the window reads them by
    // opening the prescription again.
    janela->AbrePrescricao(900);
    mensagens->allowAny();
    clica("BotaoAssinar");
    // The page would have nothing to sign, so it is not opened, and the user is told why.
    EXPECT_TRUE(abertos.empty());
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("página de assinatura não será aberta"))) << s(mensagens->transcript());

    // With the folder: the PDF is on disk and the workstation's signer page opens.
    troca(QStringLiteral("pasta_prontuario"), pasta.path());
    // Drops the messages of the first attempt, so that a failure below prints only those of the
    // second.
    novasMensagens();
    mensagens->allowAny();
    clica("BotaoAssinar");
    // The path is built from the attendance, 2, and the number of the prescription, 900, under the
    // configured folder; the folder in between is created as needed.
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("prontuario_2/prescricao_900.pdf")))) << s(mensagens->transcript());
    ASSERT_EQ(abertos.size(), 1u) << s(mensagens->transcript());
    // Decoded as a whole, so that the parts can be compared as plain text.
    const QString url = QUrl::fromPercentEncoding(abertos[0].toEncoded());
    EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1/assinador-digital/assinador.php?arquivo="))) << s(url);
    EXPECT_TRUE(url.contains(QStringLiteral("prescricao_900"))) << s(url);
    // The A_CPF of the logged user, as stored by SetUp.
    EXPECT_TRUE(url.contains(QStringLiteral("cpf=12345678901"))) << s(url);
    // The attendance, not the prescription, whose number is in the file name.
    EXPECT_TRUE(url.contains(QStringLiteral("registro=2"))) << s(url);

    // Signed already: refused.
    executa("UPDATE NOTAMED SET HASH = 'abc' WHERE A_NOTAMED = 900");
    novasMensagens();
    // HASH was filled in behind the window and the prescription not opened again, so the check
    // asks the database at the time of the click.
    mensagens->expect(ui::MsgKind::Warning, "Prontuário já foi assinado digitalmente anteriormente");
    clica("BotaoAssinar");
    mensagens->verifyDone();
    // Still the one page from the successful signing.
    EXPECT_EQ(abertos.size(), 1u);
}

TEST_F(TravaPrescricaoTest, AiEvaluationSendsTheTablesOverHttpsAndRefusesWhatIsUnsafe)
{
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    tav::nettest::HttpServer servidor(&cert);
    net::setTrustedCaFile(cert.certFile());
    // Without a kit a medicine gives no line in the first table, so medicines 1 and 2 stay out of
    // it.
    executa("UPDATE NOTAMED2 SET A_KITS = NULL WHERE A_NOTAMED = 900");
    medicamento(3, "SUSPENSO X");
    // The only medicine with a kit is a suspended one, which must not bring its line in either.
    executa("UPDATE NOTAMED2 SET SUSPENSO = 'S', A_KITS = 5 WHERE SEQUENCIA = 3");
    abre();

    // No key: nothing is sent.
    troca(QLatin1String(diagnosticoia::ParametroEndereco), servidor.baseUrl() + QStringLiteral("/v1/chat/completions"));
    troca(QLatin1String(diagnosticoia::ParametroModelo), QStringLiteral("modelo-teste"));
    mensagens->expect(ui::MsgKind::Warning, "não está configurado");
    // Button5Click returns false whenever there is no evaluation to show, and the server's call
    // list proves that nothing was sent.
    EXPECT_FALSE(avaliacaoia::Button5Click(janela.get()));
    mensagens->verifyDone();
    EXPECT_TRUE(servidor.calls().empty());

    // The same server and port, but plain http. The address is refused for its scheme before any
    // connection is made, so the key set next never leaves the program.
    troca(QLatin1String(diagnosticoia::ParametroEndereco), QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(servidor.port()));
    troca(QLatin1String(diagnosticoia::ParametroChave), QStringLiteral("chave-secreta"));
    mensagens->expect(ui::MsgKind::Warning, "https://");
    EXPECT_FALSE(avaliacaoia::Button5Click(janela.get()));
    mensagens->verifyDone();
    EXPECT_TRUE(servidor.calls().empty());

    troca(QLatin1String(diagnosticoia::ParametroEndereco), servidor.baseUrl() + QStringLiteral("/v1/chat/completions"));
    // One refusal by the service and one failure of it; the user sees the code in both cases, and
    // the case goes on with the same window to show that a later attempt still works.
    for (int status : {401, 500}) {
        servidor.answer({status, R"({"error":"x"})"});
        mensagens->expect(ui::MsgKind::Error, QStringLiteral("código %1").arg(status));
        EXPECT_FALSE(avaliacaoia::Button5Click(janela.get()));
        mensagens->verifyDone();
    }

    servidor.answer({200, R"({"choices":[{"message":{"role":"assistant","content":"Nenhum medicamento em comum."}}]})"});
    bool visto = false;
    QString memo;
    // Set up before the call, which opens the result dialog and does not return until it closes.
    tav::test::quandoModal<TDiagnosticoIA>(visto, [&memo](TDiagnosticoIA* d) {
        memo = d->Memo1->toPlainText();
        d->reject();
    });
    EXPECT_TRUE(avaliacaoia::Button5Click(janela.get()));
    EXPECT_TRUE(visto);
    // The memo holds more than the reply, so the reply is looked for at its end and the line of 73
    // equal signs anywhere in the text.
    EXPECT_TRUE(memo.endsWith(QStringLiteral("Nenhum medicamento em comum."))) << s(memo);
    EXPECT_TRUE(memo.contains(QString(73, u'='))) << s(memo);
    const auto chamadas = servidor.calls();
    // 401, 500 and the successful one; the two attempts refused beforehand do not count.
    ASSERT_EQ(chamadas.size(), 3u);
    EXPECT_EQ(chamadas.back().header("Authorization"), "Bearer chave-secreta");
    const QJsonObject corpo = QJsonDocument::fromJson(QByteArray::fromStdString(chamadas.back().body)).object();
    EXPECT_EQ(s(corpo.value(QStringLiteral("model")).toString()), "modelo-teste");
    EXPECT_DOUBLE_EQ(corpo.value(QStringLiteral("temperature")).toDouble(), 0.9);
    // A fresh conversation: the earlier failures left nothing behind; no kit, no table A line; no allergy, no table B.
    const QJsonArray msgs = corpo.value(QStringLiteral("messages")).toArray();
    // Had the failed attempts stayed in the conversation, the third request would carry their
    // messages too and be longer than six.
    ASSERT_EQ(msgs.size(), 6);
    // The conversation opens with the role given to the assistant, and the question itself is the
    // fifth message, at index 4.
    EXPECT_EQ(s(msgs.at(0).toObject().value(QStringLiteral("content")).toString()), "Você é um assistente de bate-papo");
    EXPECT_TRUE(msgs.at(4).toObject().value(QStringLiteral("content")).toString().startsWith(QStringLiteral("liste enumerando")));
    // The trusted certificate is shared by the whole program, so it is taken back once the case is
    // done.
    net::setTrustedCaFile({});
}

TEST(TravaPrescricaoTabelas, LinesAreCutAndPaddedToTheirColumns)
{
    // 26 letters and then 19 more, 45 in all: five more than the 40 of the medicine column.
    const QString longo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS");   // 45
    // The columns are 5, 40, 30 and 15 wide. The number 3 is padded to 5, the long name is cut
    // after its 40th letter, the N of the second alphabet, and the blanks around "SF 0,9%" are
    // trimmed before it is padded. The last column is open: the substances are joined by commas
    // and neither cut nor padded.
    EXPECT_EQ(s(avaliacaoia::LinhaTabelaA(3, longo, QStringLiteral("  SF 0,9%  "), QStringLiteral("8/8 h"),
                                          {QStringLiteral("DIPIRONA"), QStringLiteral("CAFEINA")})),
              "3    |ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN|SF 0,9%                       |8/8 h          |DIPIRONA,CAFEINA");
    // The second table has only the number and the name, with the same widths of 5 and 40. Its
    // last column is padded too, so the line ends in blanks.
    EXPECT_EQ(s(avaliacaoia::LinhaTabelaB(1, QStringLiteral("PENICILINA"))), "1    |PENICILINA                              ");
}

}  // namespace
