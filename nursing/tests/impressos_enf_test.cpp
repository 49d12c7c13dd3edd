// The nursing prints of the record: the evolution listing sheet and the
// charts of the patient's vital controls.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <memory>
#include <utility>

#include "data/tests/AtendimentoFixture.h"
#include "nursing/Crtl_Enfermagem.h"
#include "nursing/Ficha_EvolucaoRetrato.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

TEST(FichaEvolucaoRetrato, LinhaDoConselhoPorTipoDeEvolucao)
{
    // Kinds 1 and 7 print the user's own number (4711, not 999), but only if the professional's
    // number is filled. The other kinds with a line print the professional's number. Kind 5
    // depends on the council: "CRESS" gives CRESS, while "CRP" gives CRAS.
    const struct {
        const char *tipo, *registro, *matricula, *conselho, *esperado;
    } casos[] = {
        {"1", "999", "4711", "", "COREN: 4711"},  {"7", "999", "4711", "", "COREN: 4711"},
        {"2", "5555", "", "CRM", "CRM: 5555"},     {"3", "12", "", "", "CRN: 12"},
        {"4", "13", "", "", "CREFITO: 13"},       {"5", "14", "", "CRESS", "CRESS: 14"},
        {"5", "14", "", "CRP", "CRAS: 14"},        {"6", "15", "", "", "CRP: 15"},
        {"8", "16", "", "", "CRFA: 16"},           {"9", "17", "", "", "CRF: 17"},
        {"O", "18", "", "", "CRO: 18"},
        // A nurse whose professional row has no number: no line, whatever the user's own number.
        {"1", "", "4711", "", ""},
        // A kind without a council of its own.
        {"X", "19", "", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFicha_EvolucaoRetrato::LinhaConselho(QLatin1String(c.tipo), QLatin1String(c.registro), QLatin1String(c.matricula),
                                                        QLatin1String(c.conselho)),
                  QLatin1String(c.esperado))
            << c.tipo << " " << c.registro;
    // 10 and 13 have titles, while 0 and 14 must give an empty one instead of failing.
    EXPECT_EQ(TFicha_EvolucaoRetrato::TituloDoTipo(10), QStringLiteral("Evoluções"));
    EXPECT_EQ(TFicha_EvolucaoRetrato::TituloDoTipo(13), QStringLiteral("Evolução Recem Nascido"));
    EXPECT_TRUE(TFicha_EvolucaoRetrato::TituloDoTipo(0).isEmpty());
    EXPECT_TRUE(TFicha_EvolucaoRetrato::TituloDoTipo(14).isEmpty());
    // The key goes into the address as it stands: the blank in "a b" is not percent-encoded.
    EXPECT_EQ(TFicha_EvolucaoRetrato::EnderecoConsulta(QStringLiteral("https://pd.exemplo"), QStringLiteral("123"), QStringLiteral("a b")),
              QStringLiteral("https://pd.exemplo/pravel_consulta?cpf=123&codigo=a b"));
}

// Evolutions of attendance 1 written by two authors, a nurse and a doctor. Tests add rows with
// evolucao() and print them either all together through evolucoes() or one by one with a sheet
// opened by AbreEvolucao.
class ImpressosEnf : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // User 8 points to this professional through MEDICO = 1, which is how the doctor's
        // evolutions come to show "CRM: 5555".
        executa("UPDATE MEDICOS SET A_CREMEB = '5555', TIPOCONSELHO = 'CRM' WHERE A_MEDICOS = 1");
        executa("UPDATE PACIENTE SET A_CPF = '98765432100', NASC = '1980-03-11' WHERE CODIGOPAC = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MATRICULA, FUNCAO) VALUES (7, 'BIA', 'BIA ENFERMEIRA', 'S', 4711, 'ENFERMEIRA')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (8, 'JOAO', 'JOAO MEDICO', 'S', 1)");
        // The user who prints is neither author, so an author's name found on a sheet cannot have
        // come from the login.
        logaUsuario(5);
    }
    // Adds one evolution to attendance 1, with numero as the key that AbreEvolucao later takes. An
    // empty hash is stored as NULL, which stands for an unsigned evolution.
    void evolucao(int numero, const char* tipo, const QDateTime& quando, const char* texto, int usuario, const QString& hash = {})
    {
        executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO, USER1, HASH) VALUES (1, :P0, :P1, :P2, :P3, :P4, :P5)",
                {numero, QString::fromLatin1(tipo), quando, QString::fromUtf8(texto), usuario, hash.isEmpty() ? QVariant() : QVariant(hash)});
    }
    // Prints the listing from a query supplied here, as the sheet does not choose its own rows in
    // this use. The SELECT brings the patient, agreement, plan and hash along with each evolution,
    // and its ORDER BY decides the printed order.
    report::Document evolucoes()
    {
        // Built on first use, hence after the parameters a test sets beforehand, and kept for
        // later calls in the same test.
        if (!ficha) ficha = std::make_unique<TFicha_EvolucaoRetrato>();
        // Closed before the new text and parameter are set, so a second call reads the rows again
        // instead of reusing an open result.
        ficha->Evolucao->close();
        ficha->Evolucao->setSql(QStringList{
            QStringLiteral("SELECT E.CODIGOCPS, C.CODIGOPAC, E.DATAHORA, E.CONTEUDO, E.EVOLUCAO, E.USER1, C.CONVENIO, P.A_NOME, P.NASC, "
                           "E.TIPO, C.CODIGOPLA, E.HASH"),
            QStringLiteral("FROM EVOLUCAOENF E INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS)"),
            QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C.CODIGOPAC)"), QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS"),
            QStringLiteral("ORDER BY E.DATAHORA, E.TIPO")});
        ficha->Evolucao->setParam(QStringLiteral("CODIGOCPS"), 1);
        // Selects the title: 10 is "Evoluções", as TituloDoTipo gives it.
        ficha->I = 10;
        return ficha->Documento();
    }
    std::unique_ptr<TFicha_EvolucaoRetrato> ficha;
};

TEST_F(ImpressosEnf, EvolucoesComAutorConselhoEChaveDeAcesso)
{
    // The base of the check page's address; the path, the patient's CPF and the evolution's key
    // are appended to it.
    parametro(QStringLiteral("WEBSERVICEPD"), QStringLiteral("https://pd.exemplo"));
    // Two authors on two consecutive days, 10/03/2026 (a Tuesday) and the 11th, so both weekday
    // names are expected. Only the second evolution has a hash.
    evolucao(11, "1", QDateTime(dia, QTime(9, 0)), "Paciente calmo", 7);
    evolucao(12, "2", QDateTime(dia.addDays(1), QTime(10, 30)), "Sem febre", 8, QStringLiteral("ABC123"));
    const report::Document doc = evolucoes();
    const report::TextCapture cap = report::captureText(doc);
    const QString t = cap.toString();
    for (const char* esperado : {"Evoluções", "MARIA", "PLANO SAUDE", "Idade:", "45", "Terça-feira", "Quarta-feira", "10/03/26 09:00",
                                 "Paciente calmo", "BIA ENFERMEIRA", "Função: ENFERMEIRA", "COREN: 4711", "JOAO MEDICO", "CRM: 5555",
                                 "ABC123", "Impresso por:", "Ficha_EvolucaoRetrato"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The key and its QR code only under the signed evolution; the code holds the check page's address.
    EXPECT_EQ(cap.find(QStringLiteral("Consulte pela chave de acesso em:")).size(), 1u) << s(t);
    EXPECT_TRUE(cap.contains(QStringLiteral("https://pd.exemplo/pravel_consulta?cpf=98765432100&codigo=ABC123"))) << s(t);
    // In time order.
    EXPECT_LT(cap.first(QStringLiteral("Paciente calmo"))->y + 1000 * (cap.first(QStringLiteral("Paciente calmo"))->page - 1),
              cap.first(QStringLiteral("Sem febre"))->y + 1000 * (cap.first(QStringLiteral("Sem febre"))->page - 1));
}

TEST_F(ImpressosEnf, QRCodeDeCadaEvolucaoAssinadaLidoPorLeitorComSuaChave)
{
    parametro(QStringLiteral("WEBSERVICEPD"), QStringLiteral("https://pd.exemplo"));
    // The unsigned evolution stands between two signed ones, so a key carried over from the one
    // before would show up as an extra or repeated code.
    evolucao(11, "1", QDateTime(dia, QTime(9, 0)), "Primeira", 7, QStringLiteral("CHAVE-UM-111"));
    evolucao(12, "1", QDateTime(dia, QTime(10, 0)), "Sem assinatura", 7);
    evolucao(13, "2", QDateTime(dia, QTime(11, 0)), "Segunda", 8, QStringLiteral("CHAVE-DOIS-222"));
    const report::Document doc = evolucoes();
    // Only page 0 is rendered below, so all three evolutions have to fit on it.
    ASSERT_EQ(doc.pageCount(), 1);
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The reader is an external program; a machine without it skips the check instead of failing.
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg missing";
    QTemporaryDir pasta;
    const QString png = QDir(pasta.path()).filePath(QStringLiteral("evolucoes.png"));
    ASSERT_TRUE(report::renderPageImage(doc, 0, 300).save(png));
    QProcess z;
    // With --raw the reader prints the data alone, without the symbol type in front, so each
    // output line can be compared directly with an address.
    z.start(zbar, {QStringLiteral("--raw"), QStringLiteral("--quiet"), png});
    // Also false when the program could not be started, so that case stops here and not at a
    // puzzling empty list.
    ASSERT_TRUE(z.waitForFinished(20000));
    QStringList lidos = QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order in which the reader reports codes is not part of the check. Once sorted,
    // CHAVE-DOIS comes before CHAVE-UM, which is the order of the expected list.
    lidos.sort();
    // One code per signed evolution, each with its own key; none under the unsigned one.
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("https://pd.exemplo/pravel_consulta?cpf=98765432100&codigo=CHAVE-DOIS-222"),
                                  QStringLiteral("https://pd.exemplo/pravel_consulta?cpf=98765432100&codigo=CHAVE-UM-111")}));
}

TEST_F(ImpressosEnf, LinhaDosSinaisVitaisDaEvolucao)
{
    // The two layouts differ on zero: IV = 0 prints "IV:0" in landscape and nothing in portrait.
    // Numbers take a decimal comma and at most one decimal here, so 93.33 becomes "93,3" and 80
    // stays "80". The first row changes nothing and stands for an evolution without any sign.
    const struct {
        const char* colunas;   // assignments of the UPDATE
        const char* paisagem;
        const char* retrato;
    } casos[] = {
        {"CONTEUDO = CONTEUDO", "", ""},
        {"SO2 = 95", "SO2:95%", "SO2:95%"},
        {"IV = 0", "IV:0", ""},
        {"TEMPERATURA = 36.5, FC = 80, PAS = 120, PAD = 80, PAM = 93.33",
         "Temperatura:36,5, FC:80, PAS:120, PAD:80, PAM:93,3", "Temperatura:36,5, FC:80, PAS:120, PAD:80, PAM:93,3"},
        {"GLICEMIA = 110, DOR = 3, DIURESE = 350.5", "glicemia:110, escala de dor:3, diurese:350,5",
         "glicemia:110, escala de dor:3, diurese:350,5"},
        // Any character marks: also "N".
        {"SONOLENCIA = 'N', NECESSITAO2 = 'S'", "sonolencia, necessita de o2", "sonolencia, necessita de o2"},
        {"FR = 18, DISPNEIA = 'S'", "FR:18, dispnéia", "FR:18, dispnéia"},
    };
    // Each case gets an evolution of its own, so signs set by one case cannot remain in the next.
    int n = 20;
    for (const auto& c : casos) {
        evolucao(n, "1", QDateTime(dia, QTime(9, 0)), "x", 7);
        // The assignments are pasted into the statement because column names cannot be bound as
        // parameters.
        executa(QStringLiteral("UPDATE EVOLUCAOENF SET %1 WHERE EVOLUCAO = %2").arg(QLatin1String(c.colunas)).arg(n));
        TFicha_EvolucaoRetrato f;
        // LinhaSinais reads the query's current row, so the evolution has to be opened first. Its
        // flag is true for the portrait wording.
        ASSERT_TRUE(f.AbreEvolucao(n));
        EXPECT_EQ(s(TFicha_EvolucaoRetrato::LinhaSinais(*f.Evolucao, false)), c.paisagem) << c.colunas;
        EXPECT_EQ(s(TFicha_EvolucaoRetrato::LinhaSinais(*f.Evolucao, true)), c.retrato) << c.colunas;
        ++n;
    }
}

TEST_F(ImpressosEnf, UmaEvolucaoEmPaisagemERetratoComSinaisLeitoEAssinatura)
{
    parametro(QStringLiteral("WEBSERVICEPD"), QStringLiteral("https://pd.exemplo"));
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (771, 'UTI ADULTO', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (772, 771, 'BOX 3', 'S', 0, '1')");
    // The stay in BOX 3 begins the day before the evolution, so the bed has to be found by the
    // latest move up to that time, not by a move on the same day.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7701, 1, '2026-03-09', '08:00', 772, 771)");
    evolucao(31, "1", QDateTime(dia, QTime(9, 0)), "Paciente calmo", 7, QStringLiteral("CHAVE-31"));
    executa("UPDATE EVOLUCAOENF SET TEMPERATURA = 37.2, SO2 = 96, AGITACAO = 'S' WHERE EVOLUCAO = 31");
    // Same attendance and same day as 31: it must stay off that sheet, and it serves again below
    // for the change of bed.
    evolucao(32, "1", QDateTime(dia, QTime(10, 0)), "Outra do dia", 7);
    // The second constructor argument chooses the layout, true for landscape; both must carry the
    // same contents.
    for (const bool paisagem : {true, false}) {
        TFicha_EvolucaoRetrato f(nullptr, paisagem);
        ASSERT_TRUE(f.AbreEvolucao(31));
        f.w_Titulo = QStringLiteral("Evolução de Enfermagem");
        const report::Document doc = f.Documento();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.pages[0].orientation, paisagem ? report::Orientation::Landscape : report::Orientation::Portrait);
        const report::TextCapture cap = report::captureText(doc);
        const QString t = cap.toString();
        for (const char* esperado : {"Evolução de Enfermagem", "Temperatura:37,2, SO2:96%, agitação", "UTI ADULTO,BOX 3", "Paciente calmo",
                                     "BIA ENFERMEIRA", "COREN: 4711", "Consulte pela chave de acesso em:", "CHAVE-31"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << paisagem << " " << esperado << "\n" << s(t);
        // AbreEvolucao restricts the sheet to the evolution asked for, unlike the listing, which
        // takes the whole attendance.
        EXPECT_FALSE(t.contains(QStringLiteral("Outra do dia")));
        // The vital-signs line stands above the text.
        EXPECT_LT(cap.first(QStringLiteral("Temperatura:37,2, SO2:96%, agitação"))->y, cap.first(QStringLiteral("Paciente calmo"))->y);
    }
    // A move to another bed that day at 09:30: the 09:00 evolution still shows BOX 3, the 10:00 one BOX 4.
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (773, 771, 'BOX 4', 'S', 0, '1')");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7702, 1, '2026-03-10', '09:30', 773, 771)");
    for (const auto& [chave, esperado] : {std::pair{31, "UTI ADULTO,BOX 3"}, std::pair{32, "UTI ADULTO,BOX 4"}}) {
        TFicha_EvolucaoRetrato f;
        ASSERT_TRUE(f.AbreEvolucao(chave));
        EXPECT_TRUE(report::captureText(f.Documento()).contains(QLatin1String(esperado))) << chave;
    }
}

// With an image bank for the authors' initials.
class ImpressosEnfRubrica : public ImpressosEnf {
protected:
    // Adds the "imagens=" entry, without which the test below would have no image bank to write to
    // through sgbd->Imagens.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
};

TEST_F(ImpressosEnfRubrica, TituloDeAnotacaoERubricaSuprimidaPorConvenioSoNaPaisagem)
{
    // The author's initials in the image bank.
    QImage img(QSize(60, 20), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before being encoded.
    img.fill(Qt::white);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    // The buffer writes into jpeg and must be open before the image is saved to it.
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    db::Query q(sgbd->Imagens, sgbd->TransImagens);
    // The picture is tied to its author by TIPO, "USUARIO" followed by the user's code, here 7,
    // the author of evolution 41.
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (1, 'USUARIO7', 'RUBRICA', :I)"));
    q.setParam(QStringLiteral("I"), jpeg);
    q.execSQL();
    // Committed so that reads made in other transactions can see the picture.
    sgbd->TransImagens->commit();
    evolucao(41, "1", QDateTime(dia, QTime(9, 0)), "Paciente calmo", 7);
    // Counts the pictures on the first page. Evolution 41 is unsigned and so has no QR code, which
    // leaves the initials as the one picture expected.
    const auto imagens = [](const report::Document& doc) {
        int n = 0;
        for (const report::Element& e : doc.pages.at(0).elements) n += e.kind == report::ElementKind::Image;
        return n;
    };
    // A new sheet for every print, so that parameters changed between two calls take effect and
    // nothing is left over from the sheet before.
    const auto imprime = [](bool paisagem, const QString& titulo) {
        TFicha_EvolucaoRetrato f(nullptr, paisagem);
        EXPECT_TRUE(f.AbreEvolucao(41));
        f.w_Titulo = titulo;
        return f.Documento();
    };
    // The starting point: with no parameter set, the landscape sheet shows the initials. Without
    // it, the zero further down could simply mean that the picture was never found.
    EXPECT_EQ(imagens(imprime(true, QStringLiteral("Evolução de Enfermagem"))), 1);
    // A list of agreement numbers separated by commas, with a blank allowed after the comma. The
    // attendance's agreement has to be in it for the landscape sheet to lose the initials.
    parametro(QStringLiteral("ConveniosSemRubricaEvol"), QStringLiteral("3, 10"));
    // Turns the title "Evolução de Enfermagem" into "Evolução e Anotação de Enfermagem".
    parametro(QStringLiteral("TituloEvolucaoAnotacaoEnf"), QStringLiteral("S"));
    const report::Document paisagem = imprime(true, QStringLiteral("Evolução de Enfermagem"));
    EXPECT_EQ(imagens(paisagem), 0);
    EXPECT_TRUE(report::captureText(paisagem).contains(QStringLiteral("Evolução e Anotação de Enfermagem"))) << s(report::captureText(paisagem).toString());
    // The portrait sheet keeps the initials; another title stays as it is.
    const report::Document retrato = imprime(false, QStringLiteral("Evolução Médica"));
    // Both parameters are still in force here, so the picture shows that the agreement list does
    // not reach the portrait layout.
    EXPECT_EQ(imagens(retrato), 1);
    EXPECT_TRUE(report::captureText(retrato).contains(QStringLiteral("Evolução Médica")));
}

TEST_F(ImpressosEnf, RetratoDeUmaEvolucaoPoeOAssinanteAbaixoDoTextoSalvoComRodapeN)
{
    evolucao(51, "1", QDateTime(dia, QTime(9, 0)), "Paciente calmo", 7);
    // Gives the horizontal position of the author's name and whether it stands clearly below the
    // text, by more than 20 units. If either item is missing, the expectations report it and {0,
    // false} is returned, so no null pointer is read.
    const auto assinante = [](bool paisagem) {
        TFicha_EvolucaoRetrato f(nullptr, paisagem);
        EXPECT_TRUE(f.AbreEvolucao(51));
        const report::TextCapture cap = report::captureText(f.Documento());
        const report::CapturedItem* nome = cap.first(QStringLiteral("BIA ENFERMEIRA"));
        const report::CapturedItem* texto = cap.first(QStringLiteral("Paciente calmo"));
        EXPECT_NE(nome, nullptr);
        EXPECT_NE(texto, nullptr);
        return nome && texto ? std::pair{nome->x, nome->y > texto->y + 20} : std::pair{0.0, false};
    };
    // Without the parameter (as with anything but "N"): centred below the text.
    const auto [xAbaixo, abaixo] = assinante(false);
    // The limits are ranges, not exact positions: under 120 for the centred name and over 130 for
    // the portrait column, so one position can never satisfy both.
    EXPECT_LT(xAbaixo, 120.0);
    EXPECT_TRUE(abaixo);
    // The landscape sheet keeps its column.
    EXPECT_GT(assinante(true).first, 200.0);
    // "N": the column at the right, beside the text.
    parametro(QStringLiteral("NaoExibirRodapeEvol"), QStringLiteral("N"));
    const auto [xColuna, abaixoColuna] = assinante(false);
    EXPECT_GT(xColuna, 130.0);
    // Beside the text means that the name starts no more than 20 units below it.
    EXPECT_FALSE(abaixoColuna);
}

TEST_F(ImpressosEnf, EvolucoesDeEmergenciaSemRodapeDoUsuario)
{
    // Plan 2 and OmitirEvolucao = "S" are set together: the sheet must then say "Emergência" and
    // drop the "Impresso por:" line, but keep the page number.
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("OmitirEvolucao"), QStringLiteral("S"));
    // User 99 has no row in USUARIOS, and no hash is given, so neither a council line nor an
    // access key may appear.
    evolucao(11, "1", QDateTime(dia, QTime(9, 0)), "Paciente calmo", 99);
    const report::TextCapture cap = report::captureText(evolucoes());
    EXPECT_TRUE(cap.contains(QStringLiteral("Emergência"))) << s(cap.toString());
    EXPECT_FALSE(cap.contains(QStringLiteral("Impresso por:")));
    EXPECT_TRUE(cap.contains(QStringLiteral("Página: 1")));
    // An author the program does not know: no name, no council, the signature line instead.
    EXPECT_FALSE(cap.contains(QStringLiteral("COREN: ")));
    EXPECT_FALSE(cap.contains(QStringLiteral("Consulte pela chave de acesso em:")));
}

TEST_F(ImpressosEnf, ControlesVitaisUmGraficoPorTipo)
{
    TCrtl_Enfermagem form;
    // An attendance without controls gives a document with no pages, not a sheet with an empty
    // chart.
    EXPECT_EQ(form.Documento(1).pageCount(), 0);
    const QString insere = QStringLiteral("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (:P0, :P1, :P2, :P3)");
    // Two types with three readings for attendance 1; the fourth row belongs to attendance 2 and
    // must not reach this print.
    executa(insere, {1, QDateTime(dia, QTime(8, 0)), QStringLiteral("TEMPERATURA AXILAR"), 36.5});
    executa(insere, {1, QDateTime(dia, QTime(12, 0)), QStringLiteral("TEMPERATURA AXILAR"), 38.0});
    executa(insere, {1, QDateTime(dia, QTime(9, 0)), QStringLiteral("FREQUENCIA"), 90});
    executa(insere, {2, QDateTime(dia, QTime(9, 0)), QStringLiteral("GLICEMIA"), 110});
    const report::Document doc = form.Documento(1);
    ASSERT_GE(doc.pageCount(), 1);
    const report::TextCapture cap = report::captureText(doc);
    const QString t = cap.toString();
    for (const char* esperado : {"Gráfico de controles vitais do paciente", "Atendimento:", "FREQUENCIA", "TEMPERATURA AXILAR", "Página: 1",
                                 "Crtl_Enfermagem"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    EXPECT_FALSE(cap.contains(QStringLiteral("GLICEMIA")));
    // Each type's chart is drawn: a picture with more than the white page in it.
    int graficos = 0;
    for (const report::Page& p : doc.pages)
        for (const report::Element& e : p.elements) {
            // Narrower pictures are passed over, so only those at least 800 pixels wide count as
            // charts.
            if (e.kind != report::ElementKind::Image || e.image.width() < 800) continue;
            ++graficos;
            bool desenhado = false;
            // Looks at every seventh pixel in both directions and stops at the first one that is
            // not white, which is enough to tell a drawn chart from a blank picture.
            for (int y = 0; y < e.image.height() && !desenhado; y += 7)
                for (int x = 0; x < e.image.width() && !desenhado; x += 7) desenhado = e.image.pixelColor(x, y) != QColor(Qt::white);
            EXPECT_TRUE(desenhado);
        }
    // One chart per type, not per reading: the two temperatures share a chart and the single
    // FREQUENCIA value has its own.
    EXPECT_EQ(graficos, 2);
}

}  // namespace
