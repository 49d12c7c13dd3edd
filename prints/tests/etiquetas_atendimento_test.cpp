// Labels of an attendance written as printer commands: the bytes each port
// receives, job by job, against the commands worked out by hand; the ports
// chosen by user.ini and the parameters; what a failing port leaves behind.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "prints/EtiquetasAtendimento.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// What the ports received: one job per opening, in order.
struct Trabalho {
    // The port name as the code under test asked for it, not a file or device behind it.
    QString porta;
    QByteArray bytes;
    // Set by the sink's `close()`, so a test can tell a port left open from one closed after a
    // failure.
    bool fechado = false;
};

// Shared by the fixture and the sinks it hands out: the sinks write into `trabalhos`, and the
// tests read it and choose the failure.
struct Portas {
    std::vector<Trabalho> trabalhos;
    int falhaNoTrabalho = 0;   // the opening (1-based) whose first write fails; 0 none
};

// Records one job. It keeps the index of its job and not a pointer, because a later opening may
// make the vector move its elements.
class SaidaGravada : public os::RawPort::Sink {
public:
    SaidaGravada(Portas& p, std::size_t i) : m_p(p), m_i(i) {}
    void write(const QByteArray& b) override
    {
        // `m_i` starts at 0 and the setting at 1: with a value of 2 the sink of index 1 throws. It
        // throws before recording, so the bytes of the failed job stay empty.
        if (m_p.falhaNoTrabalho == int(m_i) + 1) throw std::runtime_error("Falha de escrita na porta");
        m_p.trabalhos[m_i].bytes += b;
    }
    void close() override { m_p.trabalhos[m_i].fechado = true; }

private:
    Portas& m_p;
    std::size_t m_i;
};

// The text and blanks after it up to n characters.
QByteArray pad(const QByteArray& t, int n) { return t + QByteArray(n - t.size(), ' '); }

// Builds the expected bytes of a job, converting each line with the printer's own `ansi` and
// ending each with CR LF, the last one too: "^XA" and "^XZ" give "^XA\r\n^XZ\r\n".
QByteArray linhas(const QStringList& l)
{
    QByteArray r;
    for (const QString& t : l) r += os::RawPrinter::ansi(t) + "\r\n";
    return r;
}

// Gives the tests a fixed company, patient and attendance 1, a user.ini of their own in a
// temporary folder, and ports that record into `portas`.
class EtiquetasAtendimento : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The full company name has 35 characters, long enough for the labels that cut it to show
        // the cut.
        executa("UPDATE EMPRESAS SET APELIDO = 'HOSP', RAZAOSOCIAL = 'HOSPITAL SAO LUCAS DA BAHIA LTDA ME' WHERE CODIGO = 1");
        executa("UPDATE PACIENTE SET NASC = '1980-03-11', MAE = 'JOANA', A_CPF = '12345678900', BAIRRO = 'CENTRO', "
                "CIDADE = 'SALVADOR', UF = 'BA', CEP = '40000000', SEGURADO = 'JOSE', MATRICULA = 'M77' WHERE CODIGOPAC = 1");
        executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (1, 'AMBULATÓRIO') MATCHING (TIPO)");
        executa("UPDATE CPS1 SET MATRICULA = 'C-9' WHERE CODIGOCPS = 1");
        // The company dataset may already hold the old row; reopening makes it read the update
        // above.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(dir.filePath(QStringLiteral("user.ini")));
        // Each opening of a port adds a job, and the new sink gets the index of that last element.
        // Counting jobs is therefore counting openings.
        os::RawPort::setSinkFactory([this](const QString& porta) {
            portas.trabalhos.push_back({porta, {}, false});
            return std::make_unique<SaidaGravada>(portas, portas.trabalhos.size() - 1);
        });
        // Opened last, so that the attendance is read after the updates above.
        abreAtendimento(1);
    }
    void TearDown() override
    {
        // The factory captures this fixture and is global, so it is removed before the fixture
        // goes away.
        os::RawPort::setSinkFactory({});
        os::RawPrinter::setResolver({});
        Arquivos::IniUsuario.reset();
        AtendimentoFixture::TearDown();
    }
    void userIni(const char* secao, const char* chave, const char* valor)
    {
        Arquivos::IniUsuario->writeString(QString::fromLatin1(secao), QString::fromLatin1(chave), QString::fromLatin1(valor));
    }
    // Exams of attendance 1: code, mnemonic; the catalogue row made too.
    void exame(int serv, const char* codigo, const char* lab)
    {
        // The first `arg` fills %1. The second takes two texts at once and fills %2 and %3, the
        // latter in both places where it occurs.
        executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, LAB) VALUES (%1, '%2', 'EXAME %3', 1, 'E', '%3')")
                    .arg(serv)
                    .arg(QLatin1String(codigo), QLatin1String(lab)));
        executa(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, QUANTIDADE) VALUES (1, %1, '%2', 1)").arg(serv).arg(QLatin1String(codigo)));
        // The service number serves as INDICE too, which gives each exam its own value and lets
        // the tests control the order.
        executa(QStringLiteral("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV) VALUES (%1, 1, %1)").arg(serv));
    }
    QTemporaryDir dir;
    Portas portas;
};

// ---------------------------------------------------------------- ZPL

TEST_F(EtiquetasAtendimento, BematechWritesTheCopiesInOneOpeningOfLpt1)
{
    // The file a configured port writes to holds what the printer gets.
    os::RawPort::setSinkFactory({});
    const QString arquivo = dir.filePath(QStringLiteral("lpt1.prn"));
    // Sends LPT1 to the file and gives an empty name for other ports. The path is captured by
    // reference, and TearDown clears the resolver.
    os::RawPrinter::setResolver([&arquivo](const QString& p) { return p == QLatin1String("LPT1") ? arquivo : QString(); });
    // One label, ten lines. The birth date is stored as 1980-03-11 and printed day first.
    const QByteArray uma = linhas({"^XA", "PQ1", "^LH40", "^FO40,14^BCN,50,Y,N,N^PQ^FD1^FS", "^FO40,94^AE^FDMARIA^FS",
                                   "^FO40,130^AD^FDAtendimento em:10/03/2026 Nasc: 11/03/1980^FS", "^FO40,150^AD^FDMae:JOANA^FS",
                                   "^FO40,170^AD^FDCPF:12345678900^FS", "^LL0", "^XZ"});
    {
        tav::test::ScriptedMessages m;
        m.expectInput(QStringLiteral("Quantidade"), QStringLiteral("3"));
        etqatend::bematech();
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The quantity 3 is met by sending the whole label three times; the "PQ1" line stays the same
    // in each.
    EXPECT_EQ(f.readAll(), uma + uma + uma);
}

TEST_F(EtiquetasAtendimento, ThePortsAreThoseOfConfigIni)
{
    // Both hooks are cleared, so the port name has to be looked up in config.ini.
    os::RawPort::setSinkFactory({});
    os::RawPrinter::setResolver({});
    const QString arquivo = dir.filePath(QStringLiteral("lpt3.prn"));
    auto config = std::make_unique<os::IniFile>(dir.filePath(QStringLiteral("config.ini")));
    config->writeString(QStringLiteral("portas"), QStringLiteral("LPT2"), arquivo);
    // The global pointer is exchanged for the test's file and exchanged back right after the call,
    // so the rest of the program gets its own configuration again.
    std::swap(Arquivos::IniConfig, config);
    etqatend::gt420t();
    std::swap(Arquivos::IniConfig, config);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("^XA\r\nPQ1\r\n^LH10,10\r\n"));
}

TEST_F(EtiquetasAtendimento, BematechQuantityZeroOpensNothingCancelPrintsOneAndTextIsRefused)
{
    // `resposta` without a value stands for a cancelled question, which differs from an empty
    // text. `linhas` counts the line ends received: one label of ten lines gives 10.
    const struct {
        std::optional<QString> resposta;
        std::size_t aberturas;
        int linhas;
        bool erro;
    } casos[] = {{QStringLiteral("0"), 0, 0, false},
                 {QStringLiteral("-2"), 0, 0, false},
                 {std::nullopt, 1, 10, false},
                 {QStringLiteral("dois"), 0, 0, true}};
    for (const auto& c : casos) {
        // Jobs pile up in the fixture, so each case starts from an empty list.
        portas.trabalhos.clear();
        tav::test::ScriptedMessages m;
        m.expectInput(QStringLiteral("Quantidade"), c.resposta);
        // Only the text "dois" brings up a message; zero and a negative quantity end quietly.
        if (c.erro) m.expect(ui::MsgKind::Error, QStringLiteral("não é um número inteiro"));
        etqatend::bematech();
        m.verifyDone();
        // An ASSERT, since the checks below read element 0.
        ASSERT_EQ(portas.trabalhos.size(), c.aberturas) << s(c.resposta.value_or(QStringLiteral("<cancelado>")));
        if (c.aberturas) {
            EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT1"));
            EXPECT_EQ(portas.trabalhos[0].bytes.count("\r\n"), c.linhas);
            EXPECT_TRUE(portas.trabalhos[0].fechado);
        }
    }
}

TEST_F(EtiquetasAtendimento, LaboratoryBarcodeLabelOnePerBenchTheExamWithoutBenchUnderTheBareCode)
{
    // Two exams for each of two benches; the code 40316521 added further down is given no bench.
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (1, '40304361', 'HMG')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (1, '40302040', 'GLI')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (2, '40301630', 'CRE')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (2, '40302580', 'URE')");
    // The benches alternate on purpose: an output that just followed the exam order would mix
    // them.
    exame(501, "40304361", "HMG");
    exame(502, "40301630", "CRE");
    exame(503, "40302040", "GLI");
    exame(504, "40302580", "URE");
    exame(505, "40316521", "TSH");
    // Another window stood the shared patient on someone else.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'OUTRO', 'M')");
    // The shared patient now is OUTRO, yet the labels below must carry MARIA, the patient of the
    // attendance.
    Dados()->FixaPaciente(QStringLiteral("2"));
    etqatend::codigoBarraLaboratorio();
    // Builds the expected label from the two parts that vary, the barcode and the list of exams.
    auto etiqueta = [](const char* barra, const char* exames) {
        return linhas({"^XA", "^LH90,10", "^FO172,5^A0N,25,25^FR^FDHOSP^FS", QStringLiteral("^FO170,30^BCN,60,Y,N,N^PQ^FD%1^FS").arg(QLatin1String(barra)),
                       "^FO170,115^AB^FDMARIA^FS", "^FO172,135^AB^FDSexo:F  Nasc:11/03/1980^FS",
                       QStringLiteral("^FO172,155^AB^FDExames:%1^FS").arg(QLatin1String(exames)), "^FO172,175^AB^FD       ^FS",
                       "^FO172,195^AB^FD       ^FS", "^XZ"});
    };
    ASSERT_EQ(portas.trabalhos.size(), 3u);
    for (const Trabalho& t : portas.trabalhos) {
        EXPECT_EQ(t.porta, QStringLiteral("LPT3"));
        EXPECT_TRUE(t.fechado);
    }
    // The barcode is the attendance number in ten digits. The exam without a bench keeps it as it
    // is and comes first; the others have the bench number added, so bench 1 gives "0000000001" +
    // "1".
    EXPECT_EQ(portas.trabalhos[0].bytes, etiqueta("0000000001", " TSH"));
    EXPECT_EQ(portas.trabalhos[1].bytes, etiqueta("00000000011", " HMG GLI"));
    EXPECT_EQ(portas.trabalhos[2].bytes, etiqueta("00000000012", " CRE URE"));
}

TEST_F(EtiquetasAtendimento, ExamListsGoOnInFurtherLabelsWithWholeMnemonics)
{
    QStringList vinte6;
    // Gives E000 to E025, four characters each.
    for (int i = 0; i < 26; ++i) vinte6 << QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0'));
    // `tamanhos` holds the length of each expected label text, so its size is also the expected
    // number of labels.
    const struct {
        QStringList mnemonicos;
        int limite;
        bool separador;
        QList<int> tamanhos;
    } casos[] = {
        // 26 pieces of five characters: 130, the last two on a second label.
        {vinte6, 120, true, {120, 10}},
        // Joined by one blank: 26 x 4 + 25 = 129 characters, 86 a label.
        {vinte6, 86, false, {84, 44}},
        {{}, 120, true, {0}},
        {{QStringLiteral("HMG")}, 86, false, {3}},
    };
    // In the first case 24 pieces of 5 fill exactly 120 and 2 are left, 10 characters. In the
    // second, 17 mnemonics take 17 x 4 + 16 = 84; an eighteenth would need 89, over the limit of
    // 86, so 9 go on with 9 x 4 + 8 = 44. No exams still give one empty text.
    for (const auto& c : casos) {
        const QStringList l = etqatend::listasExames(c.mnemonicos, c.limite, c.separador);
        QList<int> t;
        for (const QString& x : l) t << x.size();
        EXPECT_EQ(t, c.tamanhos) << c.limite;
        // Putting the labels together and splitting at the blanks must give back the list, which
        // shows that no mnemonic was cut, lost or moved. With `separador` the pieces already carry
        // their blank, so nothing is put between them.
        EXPECT_EQ(l.join(c.separador ? QString() : QStringLiteral(" ")).split(QLatin1Char(' '), Qt::SkipEmptyParts), c.mnemonicos);
    }
}

TEST_F(EtiquetasAtendimento, Gt420tGoesToLpt2WhenPortprintIsEmptyAndAMissingBirthDatePrintsNothing)
{
    // The key exists but is empty, which must count the same as a port not chosen.
    userIni("impressao", "portprint", "");
    executa("UPDATE PACIENTE SET NASC = NULL WHERE CODIGOPAC = 1");
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (77, 10, 'OURO')");
    executa("UPDATE CPS1 SET PLANO = 77, A_GUIA = 'G1' WHERE CODIGOCPS = 1");
    // The attendance was opened in SetUp; it is opened again to pick up the plan and the guide
    // number.
    abreAtendimento(1);
    etqatend::gt420t();
    ASSERT_EQ(portas.trabalhos.size(), 1u);
    EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT2"));
    // The captions "Data Nasc.:" and "Val. da Carteira:" stay on the label with nothing after
    // them.
    EXPECT_EQ(portas.trabalhos[0].bytes,
              linhas({"^XA", "PQ1", "^LH10,10", "^FO550,20^B3N,,48^PQ^FD1^FS", "^FO30,20^AD^FDHOSP^FS", "^FO30,100^AD^FDCodigo:1^FS",
                      "^FO30,125^AD^FDPaciente:MARIA^FS", "^FO30,150^AD^FDConvenio:PLANO SAUDE^FS",
                      "^FO30,175^AD^FDPlano:OURO   Data Nasc.:^FS", "^FO30,200^AD^FDMatricula/CNS:C-9   Val. da Carteira:^FS",
                      QStringLiteral("^FO30,225^AD^FDProntuário:1   Guia:G1  Admissao: 10/03/2026^FS"), "^FO30,250^AD^FDNome da Mae:JOANA^FS",
                      "^XZ"}));
    // The setting is read at each print, so a new value takes effect without reopening the
    // attendance.
    userIni("impressao", "portprint", "LPT9");
    etqatend::gt420t();
    EXPECT_EQ(portas.trabalhos.back().porta, QStringLiteral("LPT9"));
}

TEST_F(EtiquetasAtendimento, DataInAFieldCannotStartACommand)
{
    // The name holds the two characters that begin printer commands and a line break, made in SQL
    // with ASCII_CHAR.
    executa("UPDATE PACIENTE SET A_NOME = 'ANA^XZ~JA' || ASCII_CHAR(13) || ASCII_CHAR(10) || '^XA' WHERE CODIGOPAC = 1");
    tav::test::ScriptedMessages m;
    m.expectInput(QStringLiteral("Quantidade"), QStringLiteral("1"));
    etqatend::bematech();
    ASSERT_EQ(portas.trabalhos.size(), 1u);
    // Each of those characters becomes one blank, so CR, LF and "^" leave three blanks before the
    // last XA and the name stays on its line.
    EXPECT_TRUE(portas.trabalhos[0].bytes.contains("^FO40,94^AE^FDANA XZ JA   XA^FS\r\n"));
    // The one "^XA" counted is the label's own opening command.
    EXPECT_EQ(portas.trabalhos[0].bytes.count("^XA"), 1);
}

// ---------------------------------------------------------------- EPL2

TEST_F(EtiquetasAtendimento, AttendanceLabel480OpensThePortOncePerLabel)
{
    // With these two parameters the label begins with q480; the next test sets neither and gets
    // the q640 one.
    parametro(QStringLiteral("EtiqZebraInterna"), QStringLiteral("S"));
    parametro(QStringLiteral("DataEtiqueta"), QStringLiteral("S"));
    tav::test::ScriptedMessages m;
    m.expectInput(QStringLiteral("Quant. de Etiqueta p/ Paciente"), QStringLiteral("2"));
    etqatend::atendimentoPadrao();
    // The record number is padded to six digits. Born on 11/03/1980, the patient is one day short
    // of 46 on the attendance date, hence 45. The print date is taken from today's date, as the
    // label does.
    const QByteArray esperado =
        QByteArray("q480\r\nN\r\n\r\n") + "B200,5,0,1,2,8,40,N,\"1\"\r\n\r\n" +
        "A10,50,0,1,1,1,N,\"Prontuario:000001 Data: 10/03/2026\"\r\n\r\n" + "A10,70,0,1,1,1,N,\"Paciente..:MARIA\"\r\n\r\n" +
        "A10,90,0,1,1,1,N,\"Convenio..:10-PLANO SAUDE\"\r\n\r\n" +
        os::RawPrinter::ansi(QStringLiteral("A10,110,0,1,1,1,N,\"Prof. ....:1 Data Imp.: %1\"\r\n\r\n")
                                 .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yy")))) +
        "A10,130,0,1,1,1,N,\"Data Nasc.:11/03/1980 Idade:45 Anos \"\r\n\r\n" + "P1\r\n\r\n";
    // Two labels asked for give two jobs with the same bytes, where the Bematech label puts its
    // copies into a single job.
    ASSERT_EQ(portas.trabalhos.size(), 2u);
    for (const Trabalho& t : portas.trabalhos) {
        EXPECT_EQ(t.porta, QStringLiteral("LPT1"));
        EXPECT_EQ(t.bytes, esperado);
        EXPECT_TRUE(t.fechado);
    }
}

TEST_F(EtiquetasAtendimento, AttendanceLabel640CutsTheNameAt40AndPadsTheLines)
{
    // This label takes its port from `portprint2`, a different key from the `portprint` of the
    // GT420t label.
    userIni("impressao", "portprint2", "LPT2");
    // The birth date is set thirty years before today, so the expected age of 30 does not depend
    // on the day the test runs.
    executa("UPDATE PACIENTE SET A_NOME = 'MARIA DAS DORES DA CONCEICAO DE ALMEIDA SOUZA', NASC = :P0 WHERE CODIGOPAC = 1",
            {QDate::currentDate().addYears(-30)});
    tav::test::ScriptedMessages m;
    // Cancelling the question still prints one label.
    m.expectInput(QStringLiteral("Quant. de Etiqueta p/ Paciente"), std::nullopt);
    etqatend::atendimentoPadrao();
    ASSERT_EQ(portas.trabalhos.size(), 1u);
    EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT2"));
    // The name is cut after 40 characters, and the fortieth is the blank before SOUZA, which
    // stays. The lower lines are filled with blanks to 30 after their caption, and AMBULATÓRIO
    // loses its accent.
    EXPECT_EQ(portas.trabalhos[0].bytes, QByteArray("q640\r\nN\r\n\r\n") + "B200,5,0,2,3,9,N,\"1\"\r\n\r\n" +
                                             "A12,65,0,3,1,1,N,\"Nome.:MARIA DAS DORES DA CONCEICAO DE ALMEIDA \"\r\n\r\n" +
                                             "A12,95,0,3,1,1,N,\"" + pad("10/03/2026  CPS.:1", 30) + "\"\r\n\r\n" +
                                             "A12,125,0,3,1,1,N,\"Tipo:" + pad("AMBULATORIO", 30) + "\"\r\n\r\n" +
                                             "A12,155,0,3,1,1,N,\"Conv.:" + pad("PLANO SAUDE Idade:30", 30) + "\"\r\n\r\n" +
                                             "A12,185,0,3,1,1,N,\"Dr(a):" + pad("DR. TESTE", 30) + "\"\r\n\r\n" + "P1\r\n\r\n");
}

TEST_F(EtiquetasAtendimento, AFailingSecondLabelKeepsTheFirstSaysItOnceAndClosesThePort)
{
    // The second opening fails out of three asked for, which shows both that the first label
    // remains and that the third is not tried.
    portas.falhaNoTrabalho = 2;
    tav::test::ScriptedMessages m;
    m.expectInput(QStringLiteral("Quant. de Etiqueta p/ Paciente"), QStringLiteral("3"));
    m.expect(ui::MsgKind::Error, QStringLiteral("Ocorreu um erro ao imprimir a etiqueta"));
    etqatend::atendimentoPadrao();
    m.verifyDone();
    // Two openings, not three: the run stops at the failure.
    ASSERT_EQ(portas.trabalhos.size(), 2u);
    EXPECT_TRUE(portas.trabalhos[0].bytes.endsWith("P1\r\n\r\n"));
    EXPECT_TRUE(portas.trabalhos[0].fechado);
    // The sink throws before it records, so an empty job that is marked closed means the port was
    // released after the error.
    EXPECT_TRUE(portas.trabalhos[1].bytes.isEmpty());
    EXPECT_TRUE(portas.trabalhos[1].fechado);
    // Only one message was shown, although two of the three labels were not printed.
    EXPECT_EQ(m.seen().size(), 1u);
    EXPECT_EQ(s(m.seen()[0].caption), "Erro de impressão");
}

TEST_F(EtiquetasAtendimento, InternmentAttendanceLabelPrintsTheBedAndItsAccommodation)
{
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (7, 'LEITO 07 ALA B')");
    // These values make the attendance an internment in bed 7. The label then shows the bed at
    // height 125, where the previous layout test has the type of attendance.
    executa("UPDATE CPS1 SET CODIGOPLA = 3, A_TIPO = '2', A_LEITO = 7 WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    tav::test::ScriptedMessages m;
    m.expectInput(QStringLiteral("Quant. de Etiqueta p/ Paciente"), QStringLiteral("1"));
    etqatend::atendimentoPadrao();
    ASSERT_EQ(portas.trabalhos.size(), 1u);
    // "LEITO 07 ALA B - APTO" has 21 characters, so nine blanks fill the field to 30.
    EXPECT_TRUE(portas.trabalhos[0].bytes.contains("A12,125,0,3,1,1,N,\"Leito:" + pad("LEITO 07 ALA B - APTO", 30) + "\"\r\n"));
}

TEST_F(EtiquetasAtendimento, LabModePrintsThePatientRecordLabelAndSaysTheEndOnlyWhenItPrinted)
{
    parametro(QStringLiteral("ImpComprovanteLABMatricial"), QStringLiteral("LAB"));
    parametro(QStringLiteral("portaPadraoTLP2844"), QStringLiteral("LPT4"));
    // Moves the label 10 to the right: the barcode starts at 55 and the texts at 38, where the
    // bench labels below, without this setting, have 45 and 28.
    userIni("etiquetacodbarralab", "esquerda", "10");
    {
        tav::test::ScriptedMessages m;
        // With the date question cancelled, the label carries the date of the attendance.
        m.expectInput(QStringLiteral("Data"), std::nullopt);
        m.expect(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
        etqatend::laboratorio();
    }
    ASSERT_EQ(portas.trabalhos.size(), 1u);
    EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT4"));
    EXPECT_EQ(portas.trabalhos[0].bytes, QByteArray("N\r\n\r\n") + "B55,5,0,1,2,8,50,N,\"1\"\r\n\r\n" +
                                             "A38,67,0,2,1,1,N,\"CPS...:1 Data: 10/03/2026\"\r\n\r\n" +
                                             "A38,94,0,2,1,1,N,\"MARIA\"\r\n\r\n" + "A38,121,0,2,1,1,N,\"\"\r\n\r\n" +
                                             "A38,168,0,1,1,1,N,\"  ** Colocar na Ficha do Paciente **\"\r\n\r\n" + "P1\r\n\r\n");
    // The job printed above is still in the list, so the next opening is number 2.
    portas.falhaNoTrabalho = 2;
    tav::test::ScriptedMessages m;
    m.expectInput(QStringLiteral("Data"), std::nullopt);
    // Here the error reaches the caller. No message is scripted for this run, so the closing
    // information must not appear either.
    EXPECT_THROW(etqatend::laboratorio(), std::runtime_error);
    m.verifyDone();
    EXPECT_TRUE(portas.trabalhos[1].fechado);
}

TEST_F(EtiquetasAtendimento, BenchLabelsWithoutALayoutAreRefusedBeforeAnythingIsSent)
{
    tav::test::ScriptedMessages m;
    // The text looked for is the name of the parameter that selects the layout, which this test
    // leaves unset.
    m.expect(ui::MsgKind::Error, QStringLiteral("ModeloEtqCPSladocb"));
    etqatend::laboratorio();
    m.verifyDone();
    // No job at all means that the check comes before a port is opened.
    EXPECT_TRUE(portas.trabalhos.empty());
}

TEST_F(EtiquetasAtendimento, BenchLabelsOnePerBenchWithExamsInTheStandardLayout)
{
    parametro(QStringLiteral("ModeloEtqCPSladocb"), QStringLiteral("S"));
    executa("INSERT INTO BANCADA (BANCADA_CODIGO, BANCADA_DESCRICAO) VALUES (1, 'HEMATOLOGIA')");
    executa("INSERT INTO BANCADA (BANCADA_CODIGO, BANCADA_DESCRICAO) VALUES (2, 'BIOQUIMICA')");
    executa("INSERT INTO BANCADA (BANCADA_CODIGO, BANCADA_DESCRICAO) VALUES (3, 'URINALISE')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (1, '40304361', 'HMG')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (2, '40302040', 'GLI')");
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (2, '40301630', 'CRE')");
    // The bench has an exam but no mnemonic to print for it.
    executa("INSERT INTO BANCADAEXAME (COD_BANCADA, CODIGOAMB, LAB) VALUES (3, '40311210', NULL)");
    exame(501, "40304361", "HMG");
    exame(502, "40302040", "GLI");
    exame(503, "40301630", "CRE");
    // An exam of bench 3 without a mnemonic: the bench gets no label.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO) VALUES (504, '40311210', 'EAS', 1, 'E')");
    // The exam gets a CPSLAUDO2 row and none in CPS2, which `exame` would have made as well.
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV) VALUES (504, 1, 504)");
    tav::test::ScriptedMessages m;
    // A typed date replaces that of the attendance, so the labels show 11/03 and not 10/03.
    m.expectInput(QStringLiteral("Data"), QStringLiteral("11/03/2026"));
    etqatend::laboratorio();
    m.verifyDone();
    // Only the line of exams differs between benches; the two lines after it are sent with empty
    // texts.
    auto etiqueta = [](const char* exames) {
        return QByteArray("N\r\n\r\n") + "B45,5,0,1,2,8,50,N,\"1\"\r\n\r\n" + "A28,67,0,2,1,1,N,\"CPS...:1 Data:11/03/2026\"\r\n\r\n" +
               "A28,94,0,2,1,1,N,\"MARIA\"\r\n\r\n" + "A28,121,0,2,1,1,N,\"Matric..:C-9\"\r\n\r\n" +
               QByteArray("A28,148,0,2,1,1,N,\"") + exames + "\"\r\n\r\n" + "A28,168,0,2,1,1,N,\"\"\r\n\r\n" +
               "A28,188,0,2,1,1,N,\"\"\r\n\r\n" + "P1\r\n\r\n";
    };
    // Three benches are registered, but the third has nothing to list, so two jobs are expected.
    ASSERT_EQ(portas.trabalhos.size(), 2u);
    EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT1"));
    EXPECT_EQ(portas.trabalhos[0].bytes, etiqueta("HMG"));
    // The bench's mnemonics in the order of the database's grouping.
    const QByteArray segunda = portas.trabalhos[1].bytes;
    // The query's grouping does not promise an order inside a bench, so both are accepted.
    EXPECT_TRUE(segunda == etiqueta("CRE GLI") || segunda == etiqueta("GLI CRE")) << segunda.constData();
}

// ---------------------------------------------------------------- ESC/P text

TEST_F(EtiquetasAtendimento, AddressLabelTwoCopiesOneForThePublicSystem)
{
    // FROMCONVENIO 10 prints one copy and 1 prints two, which the comparison at the end of the
    // loop tells apart.
    for (int tipo : {1, 10}) {
        portas.trabalhos.clear();
        executa(QStringLiteral("UPDATE CONVENIO SET FROMCONVENIO = %1 WHERE CONVENIO = 10").arg(tipo));
        tav::test::ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Answer::Yes);
        etqatend::endereco();
        // One job in both cases: the two copies go out in the same opening.
        ASSERT_EQ(portas.trabalhos.size(), 1u);
        EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT2"));
        // The literal is split after "\x0f" because a hex escape takes in all the hex digits that
        // follow, and the D and A of DATA are such digits. The name is filled with blanks to 50, 5
        // + 45.
        const QByteArray uma =
            QByteArray("\x0f" "DATA:10/03/2026 08:00\x12  Cod Pac: 1\x0f\r\n") + "MARIA" + QByteArray(45, ' ') + "CPS: 1\r\n" +
            "ENDERECO:RUA A\r\n" + "         CENTRO, SALVADOR/BA CEP:40000000\r\n" + "SEXO:F IDADE:45 anos\r\n" +
            "CONVENIO:PLANO SAUDE\r\n" + "Titular:JOSEMATRICULA:C-9\r\n" + "\r\n\r\n";
        EXPECT_EQ(portas.trabalhos[0].bytes, tipo == 10 ? uma : uma + uma) << tipo;
    }
    portas.trabalhos.clear();
    tav::test::ScriptedMessages m;
    // Answering No must leave the port unopened.
    m.expect(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Answer::No);
    etqatend::endereco();
    EXPECT_TRUE(portas.trabalhos.empty());
}

TEST_F(EtiquetasAtendimento, SimpleTextLabelCutsTheCompanyAndLeavesTheDateOffForTheListedProcedures)
{
    {
        // Any other mode prints the layout.
        tav::test::ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Answer::Yes);
        bool layout = false;
        // The callback stands for the graphical layout; without the setting used below it must be
        // called and the port left alone.
        etqatend::simples([&layout] { layout = true; });
        EXPECT_TRUE(layout);
        EXPECT_TRUE(portas.trabalhos.empty());
    }
    // From here on the label goes to the port as text.
    userIni("impressao", "modo", "1");
    // The first code prints the date, the second is one of those that leave it off.
    for (const char* principal : {"10101012", "40808033"}) {
        portas.trabalhos.clear();
        executa(QStringLiteral("UPDATE CPS1 SET PRINCIPAL = '%1' WHERE CODIGOCPS = 1").arg(QLatin1String(principal)));
        abreAtendimento(1);
        tav::test::ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Answer::Yes);
        // The callback fails the test if it is called, so text mode must not print the layout as
        // well.
        etqatend::simples([] { FAIL() << "layout em modo texto"; });
        ASSERT_EQ(portas.trabalhos.size(), 1u);
        // Without the date its line is still sent, empty, so the label keeps its height. The
        // literals are split after "\x0f" so that the D is not read as part of the number.
        const QByteArray data = QByteArray(principal) == "40808033" ? QByteArray() : QByteArray("  \x0f" "Data..: 10/03/2026\x0f");
        // The company name is cut to its first 27 characters, and the patient's is filled to 50.
        EXPECT_EQ(portas.trabalhos[0].bytes, QByteArray("\r\n\r\n") + "  \x0f" "HOSPITAL SAO LUCAS DA BAHIA\x0f\r\n" + "\r\n" +
                                                 "  Sr(a).: \x0f" "MARIA" + QByteArray(45, ' ') + "\x0f\r\n" + "\r\n" + data + "\r\n" +
                                                 "\r\n")
            << principal;
    }
}

TEST_F(EtiquetasAtendimento, TwoUpLabelsPrintTheOddLastLabelAloneAndEndWithSub)
{
    // Labels go two side by side, so 7 gives three pairs and a single one, 1 gives no pair, and 4
    // leaves none alone.
    const struct {
        const char* quantidade;
        int linhasPares;
        int linhasSos;
    } casos[] = {{"7", 3, 1}, {"1", 0, 1}, {"4", 2, 0}};
    for (const auto& c : casos) {
        portas.trabalhos.clear();
        tav::test::ScriptedMessages m;
        m.expectInput(QStringLiteral("Informe a quantidade"), QString::fromLatin1(c.quantidade));
        etqatend::internadoTexto();
        m.verifyDone();
        ASSERT_EQ(portas.trabalhos.size(), 1u);
        // Splitting at the line feed leaves the carriage return at the end of each piece, which is
        // why the expected lines end in "\r".
        const QList<QByteArray> l = portas.trabalhos[0].bytes.split('\n');
        const QByteArray nome = "Nome.:MARIA" + QByteArray(25, ' ');
        // `count` compares whole lines, so a pair is not also counted as a single label.
        EXPECT_EQ(l.count(nome + " " + nome + "\r"), c.linhasPares) << c.quantidade;
        EXPECT_EQ(l.count(nome + "\r"), c.linhasSos) << c.quantidade;
        // No bed today: the bed line holds the dash and blanks.
        EXPECT_EQ(l.count("Leito:-" + QByteArray(29, ' ') + "\r"), c.linhasSos) << c.quantidade;
        // The last thing sent is the control character 0x1A on a line of its own.
        EXPECT_TRUE(portas.trabalhos[0].bytes.endsWith("\x1a\r\n"));
    }
}

TEST_F(EtiquetasAtendimento, ReceiptWithoutBenchesHasTheHeaderTheTwoSeparatorsAndTheFooter)
{
    executa("UPDATE EMPRESAS SET ENDERECO = 'AV. SETE', BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA', TELEFONE = '7133334444' "
            "WHERE CODIGO = 1");
    // The version in the last printed line comes from this column of the attendance.
    executa("UPDATE CPS1 SET VERSAO = '5.2' WHERE CODIGOCPS = 1");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreAtendimento(1);
    // "S" selects the receipt, where "LAB" in the earlier test selected the labels.
    parametro(QStringLiteral("ImpComprovanteLABMatricial"), QStringLiteral("S"));
    etqatend::laboratorio();
    ASSERT_EQ(portas.trabalhos.size(), 1u);
    EXPECT_EQ(portas.trabalhos[0].porta, QStringLiteral("LPT1"));
    // The receipt is 45 characters wide; the separators have that width and the padded lines are
    // filled up to it.
    const QString igual(45, QLatin1Char('=')), traco(45, QLatin1Char('-'));
    // Two dashed lines follow each other because there are no benches to print between them. The
    // job begins with 0x0F on its own line and ends with six empty lines.
    EXPECT_EQ(portas.trabalhos[0].bytes,
              linhas({QString(QChar(0x0f)), pad("HOSPITAL SAO LUCAS DA BAHIA LTDA ME", 45), pad("AV. SETE", 45),
                      pad("CENTRO-SALVADOR BA", 45), "Telefone: 7133334444", igual, pad("SOLICITACAO DE EXAME DE LABORATORIO", 45), " ", "Nome..: MARIA", "Sexo..: F",
                      "CPS...: 1 Data: 10/03/2026", "Matri.: C-9", traco, traco, "Entrega de Resultado:",
                      QStringLiteral("Segunda a Quinta de 10:00 às 16:00"), QStringLiteral("Sexta-feira de 10:00 ás 15:00"), igual,
                      "AMAR E SERVIR", "Tavrolin - Sistema de Atendimento Medico - versao 5.2", "", "", "", "", "", ""}));
}

}  // namespace
