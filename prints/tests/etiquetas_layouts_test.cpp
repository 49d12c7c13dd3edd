// Wristbands and label layouts of an attendance: what their pages show, the
// name each prints, where the installation's parameters put their fields,
// and the positions of the exam label on its sheet of ten.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <cmath>
#include <memory>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "platform/db/DataSet.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "prints/EtiquetaPacPulseira1.h"
#include "prints/EtiquetasLayouts.h"
#include "prints/Pulseiras.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Gives each test company 1, patient 1, attendance type 1 and an empty user settings file, with
// attendance 1 open. The tests then change tables or parameters, reopen what they changed, build a
// layout with Documento and read its texts back through captureText.
class EtiquetasLayouts : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the UPDATEs below would silently change nothing if company 1 and
        // patient 1 were not there yet.
        AtendimentoFixture::SetUp();
        executa("UPDATE EMPRESAS SET APELIDO = 'HOSP', RAZAOSOCIAL = 'HOSPITAL CENTRAL' WHERE CODIGO = 1");
        // MARIO differs from the registered MARIA in its last letter, so neither can be taken for
        // the other when a test asks which name was printed. The birthday falls one day after the
        // attendance of 10/03/2026, so the age on that day is still 45, not 46.
        executa("UPDATE PACIENTE SET NASC = '1980-03-11', MAE = 'JOANA', SEGURADO = 'JOSE', APELIDO = 'MARIO' WHERE CODIGOPAC = 1");
        // Works whether or not type 1 already exists, because MATCHING picks update or insert by
        // the key.
        executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (1, 'AMBULATORIO') MATCHING (TIPO)");
        // The dataset keeps the rows it fetched before the UPDATE; closing and opening it brings
        // in the new names.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // A settings file in the test's own directory: what one test writes to it cannot reach the
        // next.
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(dir.filePath(QStringLiteral("user.ini")));
        abreAtendimento(1);
        Dados()->FixaPaciente(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The pointer is global and outlives the fixture, so it is released here, while the
        // directory its file lives in still exists.
        Arquivos::IniUsuario.reset();
        AtendimentoFixture::TearDown();
    }
    // The shared patient read again after a change made here.
    void relePaciente()
    {
        // Closed first so that the rows from before the change are dropped; the code fixed next is
        // the same as before.
        DadosPacientes()->Paciente->close();
        Dados()->FixaPaciente(QStringLiteral("1"));
    }
    // Removed from disk with the fixture object, which GoogleTest creates anew for each test.
    QTemporaryDir dir;
};

TEST_F(EtiquetasLayouts, TheSocialNameOnLKNAndQTheLegalNameOnH)
{
    const auto mostra = [](const report::Document& d) { return report::captureText(d); };
    TEtiquetaPacPulseira1 l;
    // L takes the column of its name from the caller; with APELIDO it has to print the social name
    // like the other three.
    l.QRDBText2 = QStringLiteral("APELIDO");
    TEtiquetaPacPulseira3 k;
    TEtiquetaPacPulseiraGC420t n;
    Tzebrazd230 q;
    // All four captures are made before the first pass, and the braced list keeps them alive while
    // c refers to its elements.
    for (const report::TextCapture& c : {mostra(l.Documento()), mostra(k.Documento()), mostra(n.Documento()), mostra(q.Documento())}) {
        EXPECT_TRUE(c.contains(QStringLiteral("MARIO"))) << s(c.toString());
        EXPECT_FALSE(c.contains(QStringLiteral("MARIA"))) << s(c.toString());
    }
    TEtiquetaPacPulseira h;
    const report::TextCapture ch = mostra(h.Documento());
    EXPECT_TRUE(ch.contains(QStringLiteral("MARIA")));
    EXPECT_FALSE(ch.contains(QStringLiteral("MARIO")));
    // Dates stored year first come out day first: 1980-03-11 is printed as 11/03/1980.
    for (const char* t : {"REGISTRO: 1", "DT. NASC.: 11/03/1980", "DT. ADM. : 10/03/2026"}) EXPECT_TRUE(ch.contains(QString::fromLatin1(t))) << t;
}

// Prints the same wristband object twice, first with no margins set and then with both, and
// compares the recorded positions with the place of the name on the page.
TEST_F(EtiquetasLayouts, WristbandKAlwaysShowsMotherAndResponsibleAndMovesByItsMargins)
{
    TEtiquetaPacPulseira3 k;
    report::TextCapture c = report::captureText(k.Documento());
    for (const char* t : {"REGISTRO:1", "DT. NASC:11/03/1980", "DT. ADM. : 10/03/2026-08:00", "IDADE:45", "CONVÊNIO: PLANO SAUDE", "MÃE: JOANA",
                          "RESPONSÁVEL: JOSE", "HOSP"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t << "\n" << s(c.toString());
    // Posicoes is read after Documento, since the positions depend on the parameters in force at
    // that print.
    EXPECT_EQ(k.Posicoes.value(QStringLiteral("barra")), QPoint(46, 24));
    // Ten units to the right and two down: the bar code goes from (46, 24) to (56, 26).
    parametro(QStringLiteral("MargemrigthK"), QStringLiteral("10"));
    parametro(QStringLiteral("MargemtopK"), QStringLiteral("2"));
    c = report::captureText(k.Documento());
    EXPECT_EQ(k.Posicoes.value(QStringLiteral("barra")), QPoint(56, 26));
    EXPECT_EQ(k.Posicoes.value(QStringLiteral("nome")), QPoint(209, 12));
    // On the page: 1 mm of margin and 209 units of 25.4/96 mm.
    const report::CapturedItem* nome = c.first(QStringLiteral("MARIO"));
    // Stops the test here if the name was not printed, since the next line dereferences the
    // pointer.
    ASSERT_NE(nome, nullptr);
    // 209 * 25.4 / 96 is about 55.30, so the name is expected near 56.30 mm. One unit is about
    // 0.26 mm, so the tolerance of 0.05 still catches a shift of a single unit.
    EXPECT_NEAR(nome->x, 1 + 209 * 25.4 / 96, 0.05);
}

TEST_F(EtiquetasLayouts, WristbandNModel2MovesTheBarCode)
{
    TEtiquetaPacPulseiraGC420t n;
    report::TextCapture c = report::captureText(n.Documento());
    EXPECT_EQ(n.EsquerdaBarra, 480);
    EXPECT_TRUE(c.contains(QStringLiteral("MAE: JOANA")));
    parametro(QStringLiteral("PulseiraGC420tModelo2"), QStringLiteral("S"));
    // Called for its effect alone: building the document sets EsquerdaBarra. The object is older
    // than the parameter, so the value has to be read at each print and not at construction.
    n.Documento();
    EXPECT_EQ(n.EsquerdaBarra, 220);
}

TEST_F(EtiquetasLayouts, WristbandLBedLineAtTheAdmissionMinute)
{
    // Without the parameter there is no bed line at all, not even an empty caption.
    EXPECT_EQ(s(pulseiras::leitoPulseiraL()), "");
    parametro(QStringLiteral("etiquetapulseiraL"), QStringLiteral("S"));
    // The parameter is on but the attendance has no bed movement yet, so the line falls back to
    // observation.
    EXPECT_EQ(s(pulseiras::leitoPulseiraL()), "LEITO: Observação");
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'ALA A')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (11, 'L11')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (12, 'L12')");
    // Admitted at 08:00 to bed 11; moved to bed 12 at 15:00 on the same day.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (1, 1, '2026-03-10', '08:00', 11, 1)");
    // Same date as the first movement, so the hour alone tells them apart: taking the latest row
    // would give L12, while the admission at 08:00 must give L11.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (2, 1, '2026-03-10', '15:00', 12, 1)");
    EXPECT_EQ(s(pulseiras::leitoPulseiraL()), "LEITO:ALA A,L11");
    TEtiquetaPacPulseira1 l;
    // The label does not look the bed up by itself here; the caller passes the finished line in
    // w_Leito.
    l.w_Leito = pulseiras::leitoPulseiraL();
    EXPECT_TRUE(report::captureText(l.Documento()).contains(QStringLiteral("LEITO:ALA A,L11")));
}

// The attendance's code zero-padded to twelve digits: EAN-13 adds the check
// digit (of 000000000123: 1*3 + 2*1 + 3*3 = 14, 10 - 4 = 6, read 0000000001236).
TEST_F(EtiquetasLayouts, IdentificationLabel1EncodesTheCodeInTwelveDigits)
{
    // A code of three digits, so that nine zeros of padding must show in the printed number.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, EMPRESA) "
            "VALUES (123, 1, 10, 1, 1, '2026-03-10', '2026-03-10 09:15', 1)");
    // The fixture left attendance 1 open; the label prints the one open now.
    abreAtendimento(123);
    TRelBarcodeInter e;
    // Kept in a variable so that the warnings and the texts are checked on the same document.
    const report::Document doc = e.Documento();
    // Drawn: the engine took the data (it says what it could not encode).
    EXPECT_TRUE(doc.warnings.isEmpty()) << s(doc.warnings.join(QLatin1Char('\n')));
    const report::TextCapture c = report::captureText(doc);
    EXPECT_TRUE(c.contains(QStringLiteral("000000000123"))) << s(c.toString());
    for (const char* t : {"AMBULATORIO", "Mãe.....:JOANA", "Convênio:10-PLANO SAUDE", "Hora:09:15", "Nasc:11/03/1980", "Data....:10/03/2026"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t << "\n" << s(c.toString());
    // The workstation's place of origin heads it instead of the type.
    Arquivos::IniUsuario->writeString(QStringLiteral("etiquetaint"), QStringLiteral("localorigem"), QStringLiteral("RECEPCAO 2"));
    // The same label object prints again and picks up the new setting, so the origin is read at
    // each print.
    EXPECT_TRUE(report::captureText(e.Documento()).contains(QStringLiteral("RECEPCAO 2")));
}

// The same attendance is printed with CODIGOPLA 2, where the bed line must be missing, and then
// with 3, where it must appear.
TEST_F(EtiquetasLayouts, IdentificationLabel4BedLineOnlyForAdmissions)
{
    TRelBarcodeInter4 e;
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    // The UPDATE reaches the table alone; opening the attendance again brings the new CODIGOPLA to
    // the label.
    abreAtendimento(1);
    report::TextCapture c = report::captureText(e.Documento());
    EXPECT_FALSE(c.contains(QStringLiteral("Leito:")));
    EXPECT_TRUE(c.contains(QStringLiteral("Prontuário:1")));
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    // Ward 0 and bed 0 name no real place, which the label has to print as an observation bed.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (1, 1, '2026-03-10', '08:00', 0, 0)");
    abreAtendimento(1);
    c = report::captureText(e.Documento());
    // LinhaLeito holds the text without its caption. The page puts "Leito:" in front, hence the
    // doubled word in the next check.
    EXPECT_EQ(s(e.LinhaLeito), "Leito de Observação");
    EXPECT_TRUE(c.contains(QStringLiteral("Leito:Leito de Observação"))) << s(c.toString());
}

// One label with two forms, chosen by tipodeficha: "1" is headed by the companion, "2" by the
// patient. The object is reused, so the second form must not depend on the first.
TEST_F(EtiquetasLayouts, IdentificationLabel5PatientOrCompanion)
{
    TRelBarcodeInter5 e;
    e.tipodeficha = QStringLiteral("1");
    report::TextCapture c = report::captureText(e.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("ACOMPANHANTE")));
    // The companion's name is the patient's SEGURADO, set by the fixture; the patient moves to a
    // line of its own.
    EXPECT_TRUE(c.contains(QStringLiteral("JOSE")));
    EXPECT_TRUE(c.contains(QStringLiteral("Paciente:MARIO")));
    // Record number and age belong to the patient, so the companion's form leaves both out.
    EXPECT_FALSE(c.contains(QStringLiteral("Prontuário:")));
    EXPECT_FALSE(c.contains(QStringLiteral("Idade:")));
    e.tipodeficha = QStringLiteral("2");
    parametro(QStringLiteral("EtiquetaIdentifCPF"), QStringLiteral("S"));
    c = report::captureText(e.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("PACIENTE")));
    EXPECT_TRUE(c.contains(QStringLiteral("Dt Nasc:11/03/1980"))) << s(c.toString());
    // With the parameter on, the birth date is printed but the date of the attendance is not.
    EXPECT_FALSE(c.contains(QStringLiteral("10/03/2026")));
}

// The two models are checked with the same two texts and opposite results, so a misspelt text
// could not pass as a missing one: each is found on one of the models.
TEST_F(EtiquetasLayouts, LargeLabelModelIIbHasTheOldRecordAndNoTriage)
{
    TFicha_CPSMD md;
    report::TextCapture c = report::captureText(md.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("Hipertensão:(   )")));
    EXPECT_FALSE(c.contains(QStringLiteral("Pront. Antigo:")));
    TFicha_CPSMD1 md1;
    c = report::captureText(md1.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("Pront. Antigo:")));
    EXPECT_TRUE(c.contains(QStringLiteral("Atendimento: 1")));
    EXPECT_FALSE(c.contains(QStringLiteral("Hipertensão:(   )")));
}

TEST_F(EtiquetasLayouts, OutpatientLabelAddressWithoutCepHasNoDash)
{
    executa("UPDATE PACIENTE SET ENDERECO = 'RUA A', CIDADE = 'SALVADOR', UF = 'BA', CEP = NULL WHERE CODIGOPAC = 1");
    relePaciente();
    TEtiquetaPac2 e;
    EXPECT_TRUE(report::captureText(e.Documento()).contains(QStringLiteral("RUA A, SALVADOR/BA")));
    // A missing CEP must take its separator with it, not just leave the number blank.
    EXPECT_FALSE(report::captureText(e.Documento()).contains(QStringLiteral("SALVADOR/BA - ")));
    executa("UPDATE PACIENTE SET CEP = '40000000' WHERE CODIGOPAC = 1");
    // Without this the label would print from the patient rows read while CEP was still null.
    relePaciente();
    EXPECT_TRUE(report::captureText(e.Documento()).contains(QStringLiteral("RUA A, SALVADOR/BA - 40000000")));
}

// Runs the questions of Prepara and the print three times on one label object: position 4,
// position 4 with the user's increase of 3, and position 11, which is outside the sheet.
TEST_F(EtiquetasLayouts, ExamLabelPositionFourAndTheUsersIncrease)
{
    TEtiquetaExameModelo2_5cm e;
    // The answers are queued before Prepara asks for them, and Documento follows because it prints
    // from those answers. The label is captured by reference, so its margins survive from one call
    // to the next.
    const auto imprime = [&e](const char* posicao) {
        tav::test::ScriptedMessages m;
        m.expectInput(QStringLiteral("Posição"), QString::fromLatin1(posicao));
        m.expectInput(QStringLiteral("Exame"), QStringLiteral("HEMOGRAMA"));
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("Confirma a Impressão?"), ui::Answer::Yes);
        EXPECT_TRUE(e.Prepara());
        return report::captureText(e.Documento());
    };
    report::TextCapture c = imprime("4");
    EXPECT_DOUBLE_EQ(e.MargemEsquerda, 112);
    // Compared with a tolerance because 35.42 has no exact binary form.
    EXPECT_NEAR(e.MargemTopo, 35.42, 1e-9);
    const report::CapturedItem* exame = c.first(QStringLiteral("HEMOGRAMA"));
    ASSERT_NE(exame, nullptr);
    // The exam's name starts exactly at the label's margins, so its place on the page proves that
    // the margins were applied.
    EXPECT_NEAR(exame->x, 112, 0.01);
    EXPECT_NEAR(exame->y, 35.42, 0.01);
    EXPECT_TRUE(c.contains(QStringLiteral("Tipo: Ambulatório")));
    // The value is stored per user and per system, with the system's name in capitals.
    executa("INSERT INTO USUARIOCONFIG (INDICE, USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 1, :P0, 'AumentodaMargemtop', '3')",
            {Arquivos::NomeSistema.toUpper()});
    // The row was written straight to the table, so the parameters already held for the session
    // are dropped before the next print reads them.
    EsqueceParametrosSessao();
    imprime("4");
    // 35.42 plus the user's 3 gives 38.42; the left margin is not touched by this parameter.
    EXPECT_NEAR(e.MargemTopo, 38.42, 1e-9);
    // Position 11 keeps the margins of the last print.
    imprime("11");
    // The sheet has ten places, so 11 matches none: the margins stay at 112 and 38.42, and Prepara
    // still returns true.
    EXPECT_DOUBLE_EQ(e.MargemEsquerda, 112);
    EXPECT_NEAR(e.MargemTopo, 38.42, 1e-9);
}

// Five exams on three benches: bench 2 takes two of them and TSH has no bench, which makes four
// labels.
TEST_F(EtiquetasLayouts, CollectionTubesOneLabelPerBench)
{
    for (const auto& [serv, codigo, lab] : {std::tuple{501, "40304361", "HMG"}, std::tuple{502, "40302040", "GLI"},
                                            std::tuple{503, "40301630", "CRE"}, std::tuple{504, "40311210", "EAS"},
                                            std::tuple{505, "40316521", "TSH"}}) {
        // The first arg fills %1 with the number; the second call fills %2 and %3 together.
        executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, LAB) VALUES (%1, '%2', 'EXAME', 1, 'E', '%3')")
                    .arg(serv)
                    .arg(QLatin1String(codigo), QLatin1String(lab)));
        executa(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, QUANTIDADE) VALUES (1, %1, '%2', 1)").arg(serv).arg(QLatin1String(codigo)));
    }
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (1, '40304361', 'HMG')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (2, '40302040', 'GLI')");
    // CRE joins GLI on bench 2, so the two share one tube and one label.
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (2, '40301630', 'CRE')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (3, '40311210', 'EAS')");
    TETIQUETAELGIN e;
    const report::Document d = e.Documento();
    // Bench 1, 2 and 3, and one label for the exam without a bench.
    ASSERT_EQ(d.pageCount(), 4);
    const report::TextCapture c = report::captureText(d);
    // The exam list is recognised by its leading space, which is then trimmed; other texts on the
    // label are passed over.
    QStringList listas;
    for (int p = 1; p <= 4; ++p)
        for (const QString& t : c.texts(p))
            if (t.startsWith(QLatin1Char(' '))) listas << t.trimmed();
    // The order of the pages is not under test, so the lists are sorted. The order within a list
    // still counts: CRE comes before GLI although GLI was inserted first.
    listas.sort();
    EXPECT_EQ(listas, (QStringList{QStringLiteral("CRE GLI"), QStringLiteral("EAS"), QStringLiteral("HMG"), QStringLiteral("TSH")}))
        << s(c.toString());
}

TEST_F(EtiquetasLayouts, SimpleLabelHidesItsDateForTheListedProcedure)
{
    // One object serves all three prints, so a date hidden by one attendance could stay hidden for
    // the next.
    TEtiqueta2 e;
    EXPECT_TRUE(report::captureText(e.Documento()).contains(QStringLiteral("Data.: 10/03/2026")));
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO) VALUES (601, '32080050', 'RX', 1, 'E')");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, QUANTIDADE) VALUES (1, 601, '32080050', 1)");
    // Opened again so that the procedure just added belongs to the attendance being printed.
    abreAtendimento(1);
    EXPECT_FALSE(report::captureText(e.Documento()).contains(QStringLiteral("Data.:")));
    EXPECT_FALSE(e.DataVisivel);
    // The next attendance, without that procedure, shows it again.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, EMPRESA) "
            "VALUES (2, 1, 10, 1, 1, '2026-03-11', '2026-03-11 09:15', 1)");
    // DataVisivel was left false by the last print; the label has to set it back by itself.
    abreAtendimento(2);
    EXPECT_TRUE(report::captureText(e.Documento()).contains(QStringLiteral("Data.: 11/03/2026")));
}

}  // namespace
