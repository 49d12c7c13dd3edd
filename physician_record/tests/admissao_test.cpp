/*
 * Tests the medical admission window against a real test database: saving and coding, field
 * checks, moving between notes, copying into the record, printing, signing, the AIH request,
 * access rights, allergies and images. The fixture seeds two attendances of one patient, logs a
 * doctor in and opens the window with its print output captured in impressos. Tests then act
 * through the window's methods and buttons, or write rows directly to stand for work done
 * elsewhere, and check both the fields shown and the rows stored. Messages go through geral, where
 * a test announces the message and its answer before the step that raises it.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "clinical_documents/XRelAdmissaoMedica.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "clinical_documents/BancoImagens.h"
#include "physician_record/Cad_Admissao.h"
#include "physician_record/tests/BancosRegistro.h"
#include "physician_record/PaginaAlergias.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

TEST(AdmissaoRegras, CaptionsOfOriginAndDestination)
{
    EXPECT_EQ(s(admissaoprint::Origem("3")), "Transf. de Hosp.");
    EXPECT_EQ(s(admissaoprint::Origem("A")), "Residência");
    EXPECT_EQ(s(admissaoprint::Origem("Z")), "");
    // Expected captions in the portrait print and in the QZ print. Codes 7 and 8 have a caption in
    // portrait alone; an empty or unknown code gives an empty text in both.
    const struct {
        const char* codigo;
        const char* retrato;
        const char* qz;
    } casos[] = {{"1", "Centro Cirúrgico", "Centro Cirúrgico"}, {"6", "Enferm./Apart.", "Enferm./Apart."},
                 {"7", "UTI Neonatal", ""},                     {"8", "UI Neonatal", ""},
                 {"", "", ""},                                   {"9", "", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(s(admissaoprint::Destino(QString::fromUtf8(c.codigo), false)), c.retrato) << c.codigo;
        EXPECT_EQ(s(admissaoprint::Destino(QString::fromUtf8(c.codigo), true)), c.qz) << c.codigo;
    }
}

// Attendance 1 of MARIA (insurer 10 of the public system, no main
// procedure), the window of user 7 (professional 1), a SUS procedure.
class Admissao : public AtendimentoFixture {
protected:
    // The rows are seeded first, then user and session are set, and the window is built last, so
    // that it opens with them in place.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("Admissao"), [this] {
            executa("UPDATE MEDICOS SET A_CREMEB = '4321', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
            // Gives the request its procedure: a note's ten digits "0301010072" are the group "03"
            // followed by the code "01010072" of this row.
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9100, '01010072', '03', 'TRATAMENTO DE PNEUMONIA', 'B')");
            executa("UPDATE PACIENTE SET NASC = '1980-05-20', CONVENIO = 10 WHERE CODIGOPAC = 1");
            // Attendance 2 already has a main procedure, group and CID, with values no note here
            // uses, so a test can see whether a save overwrote them. The parameters are numbered
            // by their place in the list, and P0, the day, serves two columns.
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                    "EMPRESA, PRINCIPAL, GRUPOSUS, A_CID) VALUES (2, 1, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1, '99999999', '04', 'A00')",
                    {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0))});
        });
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        ASSERT_TRUE(pasta.isValid());
        // The user's and the workstation's settings go to files in the temporary folder, so one
        // run leaves nothing behind for the next.
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
        Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
        geral = std::make_unique<ScriptedMessages>();
        abreAtendimento();
        janela = std::make_unique<TCad_Admissao>();
        // Prints are collected instead of shown. Tests refer to them by position, so the order of
        // the print calls in a test matters.
        janela->mostraImpressao = [this](const report::Document& doc) { impressos.push_back(doc); };
    }
    void TearDown() override
    {
        // The window goes first, while the message script, the settings and the database it works
        // with still exist. The session and the document opener are global and would otherwise
        // carry over into the next test.
        janela.reset();
        geral.reset();
        Arquivos::IniUsuario.reset();
        Arquivos::IniMed.reset();
        Sessao() = TSessao();
        setAbridorDeDocumentos({});
        AtendimentoFixture::TearDown();
    }
    db::DataSet* nota() const { return janela->ADMISSAOMEDICA; }
    // Sets the value through the field, as typing would, so the window's checks run and may throw
    // db::Abort.
    void poe(const char* campo, const QVariant& v) { nota()->fieldByName(QLatin1String(campo))->setValue(v); }
    QString campo(const char* nome) const { return nota()->fieldByName(QLatin1String(nome))->asString().trimmed(); }
    // A note of the attendance saved through the window; its key.
    int novaNota(int cps, const QString& principal = QString(), const QString& cid = QString())
    {
        // The attendance is set before the procedure and the CID, and saving goes through the real
        // button. If the attendance already has a note, the caller must script the answer to the
        // question first.
        janela->IncluirClick();
        poe("CODIGOCPS", cps);
        if (!principal.isEmpty()) poe("PRINCIPAL", principal);
        if (!cid.isEmpty()) poe("CID", cid);
        janela->controle<QPushButton>("Confirmar")->click();
        return nota()->fieldByName(QStringLiteral("INDICE"))->asInteger();
    }
    // A note stored directly, with the given columns.
    void notaGravada(int indice, int cps, const QString& extras = QString(), const QString& valores = QString())
    {
        // The extra columns and values are lists that begin with a comma, in the same order,
        // because they are appended after USER1 and its value 7. The insert bypasses the window,
        // so neither its checks nor the coding of the attendance take place.
        executa(QStringLiteral("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, DATA, USER1%1) VALUES (%2, %3, :P0, 7%4)")
                    .arg(extras)
                    .arg(indice)
                    .arg(cps)
                    .arg(valores),
                {QDateTime(dia, QTime(10, 30))});
    }
    // A print that was not made reads as an empty text, so a search in it fails as a normal
    // expectation instead of reading past the vector.
    std::string texto(size_t i = 0) const { return i < impressos.size() ? s(report::captureText(impressos[i]).toString()) : std::string(); }
    // Whether the print's box of the caption carries its "X".
    bool marcado(size_t i, const char* legenda) const
    {
        const report::TextCapture c = report::captureText(impressos[i]);
        // The mark is recognised by position: an "X" on the caption's page, at its height and 4 to
        // its left, within 0.5. A caption at 50 needs its "X" at about 46. Moving the boxes in the
        // layout means changing the 4 here. The print must exist.
        for (const report::CapturedItem& l : c.find(QString::fromUtf8(legenda)))
            for (const report::CapturedItem& x : c.find(QStringLiteral("X")))
                if (x.page == l.page && qAbs(x.y - l.y) < 0.5 && qAbs(x.x + 4 - l.x) < 0.5) return true;
        return false;
    }
    void foto(const char* nome) const
    {
        // Pictures are written just when TAV_FOTOS names a folder; it holds the first page of the
        // latest print, for a look by eye.
        const QString dir = qEnvironmentVariable("TAV_FOTOS");
        if (!dir.isEmpty() && !impressos.empty())
            report::renderPageImage(impressos.back(), 0, 80).save(dir + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
    }

    QTemporaryDir pasta;
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_Admissao> janela;
    std::vector<report::Document> impressos;
};

TEST_F(Admissao, SavingANoteTakesItsKeyFromTheGeneratorAndCodesAPublicAttendance)
{
    janela->IncluirClick();
    // The key shown while inserting is provisional. It is remembered here to prove that the stored
    // one can differ.
    const int mostrado = nota()->fieldByName(QStringLiteral("INDICE"))->asInteger();
    EXPECT_EQ(campo("MEDICOASSIST"), "DR. TESTE");
    poe("CODIGOCPS", 1);
    EXPECT_EQ(campo("NOMEDOPACIENTE"), "MARIA");
    poe("PRINCIPAL", QStringLiteral("0301010072"));
    poe("CID", QStringLiteral("J18"));
    // Another workstation stores a note meanwhile: the key shown is taken.
    executa("SET GENERATOR GEN_ADMISSAOMEDICA TO 1");
    // The other note takes key 1 and the generator stands at 1, so the save must draw 2. It
    // belongs to attendance 2, which is why the question about an existing note comes up further
    // down.
    notaGravada(1, 2);
    janela->controle<QPushButton>("Confirmar")->click();
    EXPECT_EQ(mostrado, 1);
    EXPECT_EQ(campo("INDICE"), "2");
    EXPECT_EQ(s(valorGravado("SELECT PACNOME FROM ADMISSAOMEDICA WHERE INDICE = 2").toString()), "MARIA");
    EXPECT_EQ(valorGravado("SELECT USER1 FROM ADMISSAOMEDICA WHERE INDICE = 2").toInt(), 7);
    // Attendance 1 had no main procedure, so it takes the note's CID, and "0301010072" is split
    // into group 03 and procedure 01010072.
    EXPECT_EQ(s(valorGravado("SELECT A_CID || '/' || GRUPOSUS || '/' || PRINCIPAL FROM CPS1 WHERE CODIGOCPS = 1").toString()),
              "J18/03/01010072");

    // An attendance that has its main procedure is left as it was.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Já existe uma Admissão do paciente!"), ui::Answer::Yes);
    // This save becomes note 3. The attendance keeps the values it was seeded with.
    novaNota(2, QStringLiteral("0301010072"), QStringLiteral("J18"));
    EXPECT_EQ(s(valorGravado("SELECT A_CID || '/' || GRUPOSUS || '/' || PRINCIPAL FROM CPS1 WHERE CODIGOCPS = 2").toString()),
              "A00/04/99999999");
    // Changing a note stamps the changing user.
    janela->estado->change();
    poe("FC", QStringLiteral("88"));
    janela->controle<QPushButton>("Confirmar")->click();
    EXPECT_EQ(valorGravado("SELECT USER2 FROM ADMISSAOMEDICA WHERE INDICE = 3").toInt(), 7);
}

TEST_F(Admissao, TheAttendanceAndTheFieldsAreChecked)
{
    janela->IncluirClick();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Atendimento não cadastrado"));
    // The refused assignment throws and the field goes back to null, so no half-entered attendance
    // remains.
    EXPECT_THROW(poe("CODIGOCPS", 99), db::Abort);
    EXPECT_TRUE(nota()->fieldByName(QStringLiteral("CODIGOCPS"))->isNull());
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Codigo não encontrado"));
    EXPECT_THROW(poe("PRINCIPAL", QStringLiteral("0399999999")), db::Abort);
    poe("PRINCIPAL", QString());
    // Tests the limit from both sides: 300 characters are accepted, 301 are refused and the 300
    // stay in the field.
    poe("USOMEDICACAO", QString(300, u'a'));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Tamanho do texto atual 301, máximo permitido 300 caracteresFavor diminuir"));
    EXPECT_THROW(poe("USOMEDICACAO", QString(301, u'a')), db::Abort);
    EXPECT_EQ(campo("USOMEDICACAO").size(), 300);
    // Without an attendance the note is not stored.
    EXPECT_THROW(nota()->post(), db::Error);
    nota()->cancel();

    // A second note for an attendance is made only after the question; No shows the first.
    notaGravada(4, 1);
    janela->IncluirClick();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Relatório de admissão nº 4\rfeito em 10/03/2026\rDeseja mesmo assim"),
                  ui::Answer::No);
    EXPECT_THROW(poe("CODIGOCPS", 1), db::Abort);
    // The assignment is aborted, so the move to the existing note is checked after pending events
    // have run. By then the insert is gone and note 4 is shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(nota()->state(), db::State::Browse);
    EXPECT_EQ(campo("INDICE"), "4");
    geral->verifyDone();
}

TEST_F(Admissao, MovingBetweenNotesFindsTheNearestOneWhateverTheGap)
{
    // Keys 3, 150 and 151 leave a wide gap: stepping back by one from 150 would land on 149, which
    // does not exist. Two steps back from 151 must arrive at 3.
    notaGravada(3, 1);
    notaGravada(150, 2);
    notaGravada(151, 1);
    executa("SET GENERATOR GEN_ADMISSAOMEDICA TO 151");
    janela->UltimoClick();
    EXPECT_EQ(campo("INDICE"), "151");
    janela->AnteriorClick();
    janela->AnteriorClick();
    EXPECT_EQ(campo("INDICE"), "3");
    // At either end the window tells the user and stays on the note it shows.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Primeiro Registro"));
    janela->AnteriorClick();
    EXPECT_EQ(campo("INDICE"), "3");
    janela->ProximoClick();
    EXPECT_EQ(campo("INDICE"), "150");
    janela->UltimoClick();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Ultimo Registro"));
    janela->ProximoClick();
    EXPECT_EQ(campo("INDICE"), "151");

    geral->expect(ui::MsgKind::Warning, QStringLiteral("Relatório de ADMISSÃO não encontrado!"));
    // A search that fails returns false and leaves the shown note in place, here 151.
    EXPECT_FALSE(janela->VaiParaNumero(77));
    EXPECT_EQ(campo("INDICE"), "151");
    // Attendance 2 has the single note 150, so it is found by attendance without knowing its key.
    EXPECT_TRUE(janela->VaiParaAtendimento(2));
    EXPECT_EQ(campo("INDICE"), "150");
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Paciente não Possui Relatório de ADMISSÃO!"));
    EXPECT_FALSE(janela->VaiParaAtendimento(55));

    // After deleting the newest note the highest remaining one shows.
    janela->UltimoClick();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    janela->controle<QPushButton>("Excluir")->click();
    EXPECT_EQ(campo("INDICE"), "150");

    // The list, filtered by a bound name, opens its row on the page "Ficha".
    janela->FiltraLista(QStringLiteral("MAR' OR 1=1 --"));
    EXPECT_TRUE(janela->ListaAdmissoes->isEmpty());
    // The text matches inside the name, MARIA. Two rows are expected because 151 was just deleted
    // and 3 and 150 remain, on two attendances of the same patient.
    janela->FiltraLista(QStringLiteral("ARI"));
    EXPECT_EQ(janela->ListaAdmissoes->recordCount(), 2);
    janela->ListaDuploClique();
    EXPECT_EQ(campo("INDICE"), "150");
}

TEST_F(Admissao, CopyingIntoTheRecordFillsOnlyEmptyTexts)
{
    // The three texts have different targets: MOTIVO goes to ATENDIMENTO, HISTORICO to DIAGNOSTICO
    // and PLANODIAG to RESULTADO. DIAGNOSTICO is filled beforehand and has to survive.
    notaGravada(1, 1, QStringLiteral(", MOTIVO, HISTORICO, PLANODIAG"), QStringLiteral(", 'Dispneia', 'Tosse há 5 dias', 'Raio X de tórax'"));
    executa("UPDATE CPS1 SET DIAGNOSTICO = 'Já escrito' WHERE CODIGOCPS = 1");
    janela->VaiParaNumero(1);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Cópia de dados realizada com sucesso"));
    janela->ButaoCopiaProntClick();
    EXPECT_EQ(s(valorGravado("SELECT ATENDIMENTO || '|' || DIAGNOSTICO || '|' || RESULTADO FROM CPS1 WHERE CODIGOCPS = 1").toString()),
              "Dispneia|Já escrito|Raio X de tórax");
    // The second copy finds ATENDIMENTO filled by the first, so the changed reason does not
    // replace it, although the success message appears again. The note is loaded anew because the
    // update went past the window.
    executa("UPDATE ADMISSAOMEDICA SET MOTIVO = 'Outro' WHERE INDICE = 1");
    janela->VaiParaNumero(1);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Cópia de dados realizada com sucesso"));
    janela->ButaoCopiaProntClick();
    EXPECT_EQ(s(valorGravado("SELECT ATENDIMENTO FROM CPS1 WHERE CODIGOCPS = 1").toString()), "Dispneia");
}

TEST_F(Admissao, ThePrintShowsTheNoteWithItsMarks)
{
    // The values cover the different kinds of box: yes and no answers, a choice by number
    // (VIAAEREA) and a free text (OUTROSEXAM).
    notaGravada(1, 1,
                QStringLiteral(", ORIGEM, DESTINO, MOTIVO, ICTERICIA, R_SINUSIAL, VIAAEREA, HAS, OUTROSEXAM, FC, SUSPEITADIAG, PENDENCIA, MEDICOASSIST"),
                QStringLiteral(", '3', '7', 'Dispneia súbita', 'S', 'N', '2', 'S', 'TC', '110', 'Pneumonia', 'Segredo da equipe', 'DR. TESTE'"));
    janela->VaiParaNumero(1);
    janela->ImprimirClick();
    ASSERT_EQ(impressos.size(), 1u);
    for (const char* t : {"Admissão Médica", "MARIA", "Transf. de Hosp.", "UTI Neonatal", "Dispneia súbita", "Pneumonia",
                          "DR. TESTE CRM: 4321 / BA", "RelAdmissaoMedica", "PLANO SAUDE"})
        EXPECT_NE(texto().find(t), std::string::npos) << t << "\n" << texto();
    EXPECT_NE(texto().find("FC: 110 bpm"), std::string::npos);
    // The team's pending matters are kept in the note but must not reach the paper.
    EXPECT_EQ(texto().find("Segredo da equipe"), std::string::npos);
    // The age on the printing day.
    const int idade = QDate::currentDate().year() - 1980 - (QDate::currentDate() < QDate(QDate::currentDate().year(), 5, 20) ? 1 : 0);
    // The blank before and the line end after keep the number from matching inside a date or
    // another figure.
    EXPECT_NE(texto().find(" " + std::to_string(idade) + "\n"), std::string::npos) << texto();
    EXPECT_TRUE(marcado(0, "Icterícia"));
    EXPECT_FALSE(marcado(0, "Sinusal"));
    // VIAAEREA "2" marks "Extubado" and leaves its counterpart open.
    EXPECT_TRUE(marcado(0, "Extubado"));
    EXPECT_FALSE(marcado(0, "Entubado"));
    EXPECT_TRUE(marcado(0, "HAS"));
    // OUTROSEXAM holds a text, not "S"; having something written is what marks the box.
    EXPECT_TRUE(marcado(0, "Outros"));
    foto("admissao_medica");
    if (const QString dir = qEnvironmentVariable("TAV_FOTOS"); !dir.isEmpty()) {
        janela->resize(1100, 760);
        janela->show();
        QCoreApplication::processEvents();
        janela->grab().save(dir + QStringLiteral("/janela_admissao.png"));
        janela->hide();
    }

    // The QZ twin: landscape, destination 7 unknown, the signing page recorded.
    dados->ProntuarioDigitalQZ = true;
    // The report is built directly, without the window, so the test supplies the patient and the
    // note's key itself before asking for the document.
    TRelAdmissaoMedicaQZ qz;
    qz.xCodigoPac = QStringLiteral("1");
    qz.admissao->setParam(QStringLiteral("INDICE"), 1);
    impressos.push_back(qz.Documento());
    EXPECT_GT(impressos[1].pages[0].size.width(), impressos[1].pages[0].size.height());
    EXPECT_EQ(texto(1).find("UTI Neonatal"), std::string::npos);
    EXPECT_NE(texto(1).find("RelAdmissaoMedicaQZ"), std::string::npos);
    // Making the document also records the page to be signed, in a single row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS WHERE PRONTUARIO = 1 AND PAGINA = 1 AND CPF = '12345678901'").toInt(), 1);
    dados->ProntuarioDigitalQZ = false;
}

TEST_F(Admissao, SigningWritesThePdfAndOpensTheSigner)
{
    QTemporaryDir base;
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    parametro(QStringLiteral("safeid_enderecoassinador"), QStringLiteral("https://assinador.example"));
    dados->urlAssinaturaEletronica = QStringLiteral("&SafeID_clientSecret=segredo&usuario=7");
    std::vector<QUrl> abertos;
    // The opener is replaced so that no browser starts. It refers to a local vector, which is why
    // TearDown has to remove it again.
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos.push_back(u);
        return true;
    });
    notaGravada(1, 1);
    janela->VaiParaNumero(1);
    janela->BotaoAssinarClick();
    // The folder is named after the patient's or the attendance's number, both 1 here, and the
    // file after the note.
    EXPECT_TRUE(QFileInfo::exists(base.filePath(QStringLiteral("prontuario_1/admissaomedica_1.pdf"))));
    ASSERT_EQ(abertos.size(), 1u);
    const std::string url = s(abertos[0].toString());
    EXPECT_NE(url.find("https://assinador.example/qrcode.php?tipofolha=retrato&nomearquivo="), std::string::npos) << url;
    EXPECT_NE(url.find("admissaomedica_1"), std::string::npos) << url;
    // The stored address parameters include a client credential, which must not appear in the
    // address handed to the browser.
    EXPECT_EQ(url.find("segredo"), std::string::npos) << url;
}

TEST_F(Admissao, TheAIHRequestTakesTheNotesData)
{
    notaGravada(1, 1, QStringLiteral(", MOTIVO, HISTORICO, PLANODIAG, CID"),
                QStringLiteral(", 'Febre e dispneia', 'Internado pela emergência', 'Hemograma alterado', 'J18'"));
    executa("UPDATE CPS1 SET PRINCIPAL = '01010072', GRUPOSUS = '03' WHERE CODIGOCPS = 1");
    janela->VaiParaNumero(1);

    // The editable window is not part of this installation: nothing printed.
    parametro(QStringLiteral("AIHEDITAVEL"), QStringLiteral("S"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("não está disponível"));
    janela->BotaoAIHClick();
    EXPECT_TRUE(impressos.empty());
    // The cached value is changed in place. The entry exists because the parameter was set above,
    // so the index found is valid.
    cache.VetorConfigVal[cache.VetorConfig.indexOf(QStringLiteral("AIHEDITAVEL"))] = QStringLiteral("N");

    // A company outside the four states: the generic model from the note's texts.
    executa("UPDATE EMPRESAS SET UF = 'SP'");
    // The open dataset still holds the old state, so it has to be read again before the print
    // chooses its model.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // The same request is printed twice with opposite answers: No leaves out the procedure's name,
    // Yes prints it with its ten-digit code.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::No);
    janela->BotaoAIHClick();
    ASSERT_EQ(impressos.size(), 1u);
    for (const char* t : {"LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO DE INTERNAÇÃO HOSPITALAR", "Febre e dispneia", "Internado pela emergência", "Hemograma alterado", "Ficha_InterSUS"})
        EXPECT_NE(texto(0).find(t), std::string::npos) << t << "\n" << texto(0);
    EXPECT_EQ(texto(0).find("TRATAMENTO DE PNEUMONIA"), std::string::npos);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::Yes);
    janela->BotaoAIHClick();
    EXPECT_NE(texto(1).find("TRATAMENTO DE PNEUMONIA"), std::string::npos);
    EXPECT_NE(texto(1).find("0301010072"), std::string::npos);
    foto("aih_admissao");

    // Bahia: the state model writes the attendance's AIH texts once, from the note.
    executa("UPDATE EMPRESAS SET UF = 'BA'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    janela->BotaoAIHClick();
    ASSERT_EQ(impressos.size(), 3u);
    EXPECT_NE(texto(2).find("Ficha_InterSUSpe"), std::string::npos);
    EXPECT_NE(texto(2).find("J18"), std::string::npos);
    // AIH20 takes the note's reason and AIH22 its diagnostic plan.
    EXPECT_EQ(s(valorGravado("SELECT AIH20 || '|' || AIH22 FROM CPS1 WHERE CODIGOCPS = 1").toString()), "Febre e dispneia|Hemograma alterado");
    // One text already present is enough to stop the filling: AIH20 stays null beside the existing
    // AIH22.
    executa("UPDATE CPS1 SET AIH20 = NULL, AIH22 = 'Já havia' WHERE CODIGOCPS = 1");
    janela->VaiParaNumero(1);
    janela->BotaoAIHClick();
    // Joining a null in SQL gives null for the whole text, so the missing value is read as "-".
    EXPECT_EQ(s(valorGravado("SELECT COALESCE(AIH20, '-') || '|' || AIH22 FROM CPS1 WHERE CODIGOCPS = 1").toString()), "-|Já havia");
    // The header company is company 1 again.
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);

    // The second model: an outpatient attendance prints no admission date;
    // the attendance's day stands once, as the request's issue date.
    parametro(QStringLiteral("Modelo2LaudoAIH"), QStringLiteral("S"));
    janela->BotaoAIHClick();
    // The fifth print: two of the generic model and two of the state model came before it.
    const std::string laudo = texto(4);
    size_t vezes = 0;
    // Counts the occurrences by searching on from just after the last hit; finding the date at all
    // would not show that the admission date stayed out.
    for (size_t p = laudo.find("10/03/2026"); p != std::string::npos; p = laudo.find("10/03/2026", p + 1)) ++vezes;
    EXPECT_EQ(vezes, 1u) << laudo;
    EXPECT_NE(laudo.find("DATA DA EMISSÃO DO LAUDO"), std::string::npos) << laudo;
    EXPECT_NE(laudo.find("LaudoAIH"), std::string::npos) << laudo;
    geral->verifyDone();
}

TEST_F(Admissao, TheRightsComeFromTheOneAccessCheck)
{
    // Applies the rights anew and reads the three buttons as letters, in the order add, change,
    // delete.
    const auto botoes = [this] {
        janela->AplicaDireitos();
        std::string r;
        for (const char* b : {"Incluir", "Alterar", "Excluir"}) r += janela->controle<QPushButton>(b)->isEnabled() ? 'S' : 'N';
        return r;
    };
    notaGravada(1, 1);
    // A stored note is shown, so that changing and deleting have something to act on and the
    // rights decide.
    janela->VaiParaNumero(1);
    // Without a right to the window nothing can be changed.
    EXPECT_EQ(botoes(), "NNN");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Admissão Médica', 'S', 'N', 'S')");
    // Rights are loaded into memory, so a row inserted later counts after this call. The three
    // columns then show one by one in "SNS".
    CarregaAcessos(7);
    EXPECT_EQ(botoes(), "SNS");
    // The administrator passes the same check.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    logaUsuario(1);
    CarregaAcessos(1);
    EXPECT_EQ(botoes(), "SSS");
}

TEST_F(Admissao, AnAllergySavedUpdatesTheAttendanceAndImagesWaitForTheSave)
{
    // The note is stored directly and has not coded attendance 1 yet, so the codes found below
    // come from saving the allergy.
    notaGravada(1, 1, QStringLiteral(", PRINCIPAL, CID"), QStringLiteral(", '0301010072', 'J18'"));
    janela->VaiParaNumero(1);
    auto* abas = janela->controle<QTabWidget>("PageControl2");
    abas->setCurrentWidget(janela->controle<QWidget>("TabAlergias"));
    db::DataSet* alergias = janela->Alergias->Alergias;
    // Turning to the tab is what opens the allergy list; a row can be added after that.
    ASSERT_TRUE(alergias->active());
    alergias->append();
    alergias->fieldByName(QStringLiteral("PRINCIPIO"))->setValue(1);
    alergias->post();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PACIENTEALERGIA WHERE CODIGOPAC = 1").toInt(), 1);
    // Here too the group is cut from the ten digits: "0301010072" is stored as 01010072.
    EXPECT_EQ(s(valorGravado("SELECT A_CID || '/' || PRINCIPAL FROM CPS1 WHERE CODIGOCPS = 1").toString()), "J18/01010072");

    abas->setCurrentIndex(0);
    janela->IncluirClick();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("É necessário primeiro Gravar o Cadastro para acessar as imagens"));
    abas->setCurrentWidget(janela->controle<QWidget>("TabImagens"));
    // A new note has no stored key for pictures to refer to. The window warns, goes back to the
    // history page and leaves the insert open, so nothing typed is lost.
    EXPECT_EQ(abas->currentWidget(), janela->controle<QWidget>("TabHistorico"));
    EXPECT_EQ(nota()->state(), db::State::Insert);
}

// The images tab of a saved note, with the images database.
class AdmissaoImagens : public Admissao {
protected:
    // Adds the stock and images databases to the fixture's own; the images tab needs the latter.
    QString outrosBancos() const override { return BancosEstoqueImagens(); }
    void imagem(int numero, const char* tipo, const char* nome)
    {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME) VALUES (:N, :T, :NOME)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), QLatin1String(tipo));
        q.setParam(QStringLiteral("NOME"), QLatin1String(nome));
        q.execSQL();
        // The images database has its own transaction, committed here so that the picture is
        // stored before the window reads it.
        SGBD()->TransImagens->commit();
    }
};

TEST_F(AdmissaoImagens, TheImagesTabShowsTheRecordsAndTheAttendancesPictures)
{
    notaGravada(1, 1);
    notaGravada(2, 2);
    // A picture's owner is written in its type as a word and a number. Note 1 should show its own
    // picture and that of attendance 1, but not that of attendance 2 or of the patient.
    imagem(1, "prontuario1", "RAIO X");
    imagem(2, "cps1", "GUIA");
    imagem(3, "cps2", "OUTRA");
    imagem(4, "paciente1", "FOTO");
    janela->VaiParaNumero(1);
    auto* abas = janela->controle<QTabWidget>("PageControl2");
    abas->setCurrentWidget(janela->controle<QWidget>("TabImagens"));
    ASSERT_TRUE(janela->BancoImagens1->Imag->active());
    QStringList nomes;
    for (janela->BancoImagens1->Imag->first(); !janela->BancoImagens1->Imag->eof(); janela->BancoImagens1->Imag->next())
        nomes << janela->BancoImagens1->Imag->fieldByName(QStringLiteral("NOME"))->asString().trimmed();
    // Sorted because the test is about which pictures appear, not their order.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("GUIA"), QStringLiteral("RAIO X")}));
    // New pictures belong to the record.
    EXPECT_EQ(s(janela->BancoImagens1->tipo()), "prontuario1");
    // Another note on the tab follows its own attendance.
    janela->VaiParaNumero(2);
    // Note 2 has no picture of its own, so the single one is that of attendance 2.
    EXPECT_EQ(janela->BancoImagens1->Imag->recordCount(), 1);
    EXPECT_EQ(s(janela->BancoImagens1->tipo()), "prontuario2");
}

}  // namespace
