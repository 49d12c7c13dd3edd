// "Capa Internação" and "P. Quimioterapia" of the record's action panel.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/PaginaOncologia.h"
#include "physician_record/RelPrescricaoQuimio.h"
#include "platform/db/DataSet.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The table holds the four letters that have a word and the fallback: "X" comes back as "X" and an
// empty code as an empty text. The "c" is tried in lower case and still gives "Curativo".
TEST(PrescricaoQuimio, PurposeByItsLetter)
{
    const struct {
        const char* codigo;
        const char* texto;
    } casos[] = {{"N", "Neo-Adjuvante"}, {"A", "Adjuvante"}, {"P", "Paliativo"}, {"c", "Curativo"}, {"X", "X"}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(quimio::Finalidade(QString::fromLatin1(c.codigo))), c.texto) << c.codigo;
}

// The user 7 is professional 2; attendance 1 belongs to professional 1.
class CapaMed : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("CapaMed"), [this] {
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, UFCREMEB) VALUES (2, 'DRA. PLANTAO', 'S', '777', 'BA')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DRA', 'DRA. PLANTAO', 'DRA', 'S', 2)");
        });
        // Session, login and current professional must name the same person: user 7, whose MEDICO
        // is 2. The tests below tell her apart from professional 1, to whom the attendance
        // belongs.
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("2");
        geral = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_CPSMed>();
        janela->resize(1200, 760);
        janela->show();
        QApplication::processEvents();
        // The hook stands in for the preview and the printer. It stores the captured text and the
        // direct flag in step, so diretos[i] belongs to vistos[i]. It holds this, so the window
        // must not outlive the fixture's vectors.
        janela->mostraImpressao = [this](const report::Document& doc, bool direto) {
            vistos.push_back(report::captureText(doc));
            diretos.push_back(direto);
            ultimo = doc;
        };
        dados->FixaCPS(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The window goes first, while the message script, the session and the database it may
        // still use exist. The session is then replaced by a fresh one, so that user 7 does not
        // carry over into the next test.
        janela.reset();
        geral.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    QPushButton* botao(const char* nome) const { return janela->findChild<QPushButton*>(QLatin1String(nome)); }

    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_CPSMed> janela;
    std::vector<report::TextCapture> vistos;
    std::vector<bool> diretos;
    report::Document ultimo;
};

TEST_F(CapaMed, TheCoverTakesTheAttendanceForThePrintingPhysicianAndNeedsACid)
{
    // Kind 2 keeps this test on the plain cover; kind 1 takes the public form that the next test
    // checks.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET PRINCIPAL = '31009166', A_TIPO = '2' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    QPushButton* capa = botao("ButtonCapaInt");
    ASSERT_NE(capa, nullptr);
    EXPECT_EQ(s(capa->text()), "Capa Internação");
    // Refused without a CID, the change of professional saved all the same.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
    capa->click();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(valorGravado("SELECT MEDRESP FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 2);

    executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 1");
    // The CID was written by SQL behind the window, so the attendance is opened again before the
    // second click.
    abreAtendimento(1);
    // With this box ticked the hook receives true, a direct print; the chemotherapy test leaves it
    // alone and gets false.
    janela->findChild<QCheckBox*>(QStringLiteral("CheckBox5"))->setChecked(true);
    capa->click();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(diretos[0]);
    // The guide type, ward and bed stay out; the main procedure prints.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("FICHA DE INTERNAMENTO"))) << s(vistos[0].toString());
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("31009166")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("DRA. PLANTAO")));
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("Apartamento")));
}

TEST_F(CapaMed, InsurersOfKindOnePrintThePublicAdmissionForm)
{
    executa("UPDATE CPS1 SET MEDRESP = 2 WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // The requester's council number is needed where the record imports documents.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem o CREMEB do Solicitante\r     Favor Preencher o "
                                                     "Campo CREMEB do Solicitante    "));
    botao("ButtonCapaInt")->click();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    executa("UPDATE CPS1 SET SOLCREMEB = '4321' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // One click hands over two documents, so the count goes from 0 to 2. Once the parameter is set
    // further down, the next click adds one document and the count is 3. The attendance is not
    // opened again in between, so the parameter has to count at the click itself.
    botao("ButtonCapaInt")->click();
    // The AIH request, then the admission sheet with its handwriting areas.
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("FICHA DE INTERNAMENTO")));
    EXPECT_GT(vistos[0].pageCount, 0);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Folha de Internamento"))) << s(vistos[1].toString());
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("C I R U R G I A    P R O P O S T A")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Ficha_interSUSPac")));
    // With the cover of the consent, that sheet alone.
    parametro(QStringLiteral("capainternacao"), QStringLiteral("1"));
    botao("ButtonCapaInt")->click();
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("AUTORIZAÇÃO DE OPERAÇÃO E TRATAMENTO"))) << s(vistos[2].toString());
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("Ficha_interSUSPac1")));
    EXPECT_FALSE(vistos[2].contains(QStringLiteral("C I R U R G I A    P R O P O S T A")));
}

// The first click finds no prescription and ends in a message without a print. The rows of
// prescription 70 are then added, and the same button has to produce one preview with both drugs.
TEST_F(CapaMed, ChemotherapyPrescriptionOfTheOncologyRecord)
{
    QPushButton* quimio = botao("BitBtn7");
    ASSERT_NE(quimio, nullptr);
    EXPECT_EQ(s(quimio->text()), "P. Quimioterapia");
    geral->expect(ui::MsgKind::Information, QStringLiteral("Nenhuma prescrição de quimioterapia"));
    quimio->click();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());

    executa("INSERT INTO CPSONCO (INDICE, CODIGOCPS, CODIGOPAC, PRIMEIRA, SC, PESO, ALTURA, FINALIDADE, CHECAEXAME, MEDICACOES, "
            "DATAQUIMIOTERAPIA, DATA1, DIAGNOSTICO) VALUES (70, 1, 1, 'S', 1.75, 68.5, 1.62, 'P', 'S', 'DIPIRONA', '2026-03-12', "
            "'2026-03-10 10:00', 'Neoplasia de mama')");
    executa("INSERT INTO CPSONCOITENS (INDICE, CPSONCO, DROGA, DOSEPROTOCOLO, MEDIDA, DOSEDIARIA, TIPOINFUSAO, CICLO, VIA, OBSERVACAO) "
            "VALUES (1, 70, 'DOXORRUBICINA', 60, 'MG', '105', '30', '1', 'Venoso', 'Proteger da luz')");
    // The second drug leaves DOSEDIARIA, TIPOINFUSAO, CICLO and OBSERVACAO null. Its row still has
    // to print, with dose and unit joined as "600 MG".
    executa("INSERT INTO CPSONCOITENS (INDICE, CPSONCO, DROGA, DOSEPROTOCOLO, MEDIDA, VIA) VALUES (2, 70, 'CICLOFOSFAMIDA', 600, 'MG', 'Venoso')");
    db::DataSet* onco = janela->tsOncologia->CPSONCO;
    // Rows added by SQL do not appear in a dataset that is already open, so it is closed, pointed
    // at attendance 1 and opened again before the click.
    onco->close();
    onco->setParam(QStringLiteral("CODIGOCPS"), 1);
    onco->open();
    quimio->click();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    const report::TextCapture& cap = vistos[0];
    // The list checks conversions as well as presence: 68.5 prints as "68,5", DATAQUIMIOTERAPIA
    // 2026-03-12 as "12/03/2026", FINALIDADE 'P' as "Paliativo" and CHECAEXAME 'S' as "Sim". "DR.
    // TESTE" is expected although the logged user belongs to DRA. PLANTAO.
    for (const char* t : {"Prescrição de Quimioterapia", "Nº Atendimento:", "Nº Prescrição:", "70", "10/03/2026", "MARIA", "68,5", "1,62",
                          "1,75", "Paliativo", "12/03/2026", "Sim", "DIPIRONA", "Neoplasia de mama", "Droga", "Dose Protocolo",
                          "Dose Diária", "TP Infusão", "Dias Ciclo", "Via", "Observação", "DOXORRUBICINA", "60 MG", "105",
                          "Proteger da luz", "CICLOFOSFAMIDA", "600 MG", "Parâmetros:", "Médico / Data:", "DR. TESTE", "Data Impressão:"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(t))) << t << "\n" << s(cap.toString());
    // Five blank date slots and five release captions are expected with two drugs stored, so the
    // count is not that of the drug rows.
    EXPECT_EQ(cap.find(QStringLiteral("D___  ___/___/___")).size(), 5u);
    EXPECT_EQ(cap.find(QStringLiteral("Liberado:")).size(), 5u);
    // Writes the last document as a PDF when the variable is set, using its value as the file
    // name; an ordinary run exports nothing.
    if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF")) report::exportPdf(ultimo, qEnvironmentVariable("TAV_GUARDA_PDF"));
}

}  // namespace
