/*
 * Checks the appointment print-outs (receipt, text voucher, coded voucher, forms and lists)
 * against rows seeded by SQL and a fixed clock. The base fixture seeds appointment 8000 and the
 * free slot 8001; one derived fixture adds a day of slots for the lists, the other opens the
 * booking window and prints through its buttons. Reports are built as documents and read back as
 * captured text, or rendered and scanned for their codes, while callbacks stand in for preview and
 * printer. Tests that update rows build the output again afterwards, since the expected text
 * depends on the rows as they are at that moment.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAgenda.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/FiltroMarcacao.h"
#include "scheduling/ImpressosMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RelatoriosMarcacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Appointment 8000 of ANA CAROLINA PEREIRA (born 14/03/1988, female,
// identity MG5100051) with LUIZA ALVES MOURA (cardiology) on 17/12/2026 at
// 09:30, insurer SAÚDE VIDA, the consultation 10101012 (orientation "Jejum
// de 8 horas"), at the unit AMBULATÓRIO (Avenida Afonso Pena, 1500, Centro,
// Belo Horizonte-MG, (31) 98765-4321) requested by INTERNAÇÃO, booked by
// the administrator; two further procedures: the blood count 40301010
// (blood, room temperature, result in 2 working days) and the chest X-ray.
// Slot 8001 of the same day is free.
class ImpressosMarcacao : public AtendimentoFixture {
protected:
    // The rows go in through the lambda handed to SetUpComLinhas, each one after the rows it
    // refers to: material 901 before service 802, and the services before the appointment and its
    // MARCACAO_PROC lines. Derived fixtures call this first and add their own rows on top.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ImpressosMarcacao"), [this] {
            executa("INSERT INTO MATCOLETA (INDICE, NOME) VALUES (901, 'SANGUE')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, OBSERVACAO) "
                    "VALUES (801, '10101012', 'CONSULTA EM CONSULTORIO', 1, 'C', 'Jejum de 8 horas')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, MATCOLETA, TEMPERATURA, RESULTADO) "
                    "VALUES (802, '40301010', 'HEMOGRAMA', 1, 'E', 901, 'Ambiente', '2 dias úteis')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO) VALUES (803, '40805018', 'RX TORAX', 1, 'R')");
            // The telephone is stored as bare digits; the print-outs are expected to format it,
            // 31987654321 becoming (31) 98765-4321.
            executa("UPDATE UNIDADENEGOCIO SET UND_LOGRADOURO = 'Avenida Afonso Pena', UND_NUMERO_COMPL = '1500', UND_BAIRRO = 'Centro', "
                    "UND_CIDADE = 'Belo Horizonte', UND_UF = 'MG', UND_TELEFONE = '31987654321' WHERE CODIGO = 1");
            executa("UPDATE MEDICOS SET AGENDA = 'S' WHERE A_MEDICOS IN (51, 52)");
            // Several expectations hang on single columns here: OBSERVACAO gives the "Revisão"
            // line, UNIDADENEGOCIO_SOLICITANTE the requesting unit, and VERSAO1 the "3.2.1" that
            // ends the text voucher. Changing a value means changing the expected lines in the
            // tests below.
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE, CONVENIO, CODIGOAMB, CODIGOPROC, "
                    "OBSERVACAO, UNIDADENEGOCIO, UNIDADENEGOCIO_SOLICITANTE, CODIGO, VERSAO1) VALUES (8000, 51, '2026-12-17', '09:30', 1, 51, "
                    "'ANA CAROLINA PEREIRA', 2, '10101012', 801, 'Revisão', 1, 2, 1, '3.2.1')");
            // No patient, insurer or procedure is set, which is what makes 8001 a slot without a
            // patient for the booking-window tests.
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO) VALUES (8001, 51, '2026-12-17', '10:00', 1, 1)");
            executa("INSERT INTO MARCACAO_PROC (ID_MARCACAO, ID_SERVICO, PROCEDIEMNTO, QTDE) VALUES (8000, 802, '40301010', 1)");
            executa("INSERT INTO MARCACAO_PROC (ID_MARCACAO, ID_SERVICO, PROCEDIEMNTO, QTDE) VALUES (8000, 803, '40805018', 1)");
        });
    }

    // Passed in as the current time so that the printed stamp and the age do not depend on the day
    // of the run: born 14/03/1988, the patient is 38 on 16/12/2026.
    const QDateTime agora = QDateTime(QDate(2026, 12, 16), QTime(10, 20, 30));
};

// The receipt's rule is 44 characters wide; the text voucher has its own of 46, so this constant
// does not serve there.
const QString igual44 = QString(44, QLatin1Char('='));

// Both lists are joined with "|" and compared as one string, so a missing, extra or moved line
// fails as surely as a changed one. The second half removes the requesting unit and expects
// exactly one line fewer.
TEST_F(ImpressosMarcacao, TheReceiptListsTheAppointmentPatientUnitAndEachProcedureWithItsOrientation)
{
    const QStringList esperado = {
        QStringLiteral("Comprovante de Agendamento Nº 8000"),
        igual44,
        QStringLiteral("Atendimento: 17/12/2026"),
        QStringLiteral("Horário: 09:30"),
        igual44,
        QStringLiteral("Profissional: LUIZA ALVES MOURA"),
        QString(),
        QStringLiteral("***OBS.:ATENDIMENTO POR ORDEM DE CHEGADA***"),
        QStringLiteral("Especialidade: CARDIOLOGIA"),
        QStringLiteral("Procedimento: 10101012-CONSULTA EM CONSULTORIO"),
        QStringLiteral("Orientações: Obs.:Jejum de 8 horas"),
        QStringLiteral("              40301010-HEMOGRAMA"),
        QStringLiteral("Orientações: Material de Coleta: SANGUETemperatura da Amostra: AmbienteResultado: 2 dias úteis"),
        QStringLiteral("              40805018-RX TORAX"),
        QStringLiteral("Observações: Revisão"),
        igual44,
        QStringLiteral("Paciente:ANA CAROLINA PEREIRA"),
        QStringLiteral("Data de Nascimento:14/03/1988 - 38 anos Sexo:F"),
        QStringLiteral("CNS:"),
        QStringLiteral("Identidade:MG5100051"),
        igual44,
        QStringLiteral("Unidade de Atendimento: AMBULATÓRIO"),
        QStringLiteral("Endereço:Avenida Afonso Pena,"),
        QStringLiteral("1500,"),
        QStringLiteral("Centro,"),
        QStringLiteral("Belo Horizonte-MG"),
        QStringLiteral("Telefone:(31) 98765-4321"),
        igual44,
        QStringLiteral("Agendado por.:ADMINISTRADOR"),
        QStringLiteral("Data da Marcação.:16/12/2026 Hora:10:20:30"),
        QStringLiteral("Unidade Solicitante: INTERNAÇÃO"),
        igual44,
        QStringLiteral("KORVANTELO-Brenvoldt"),
    };
    EXPECT_EQ(s(impmarc::linhasRecibo(impmarc::le(8000), agora).join(QLatin1Char('|'))), s(esperado.join(QLatin1Char('|'))));

    // Without a requesting unit the line is left out.
    executa("UPDATE MARCACAO SET UNIDADENEGOCIO_SOLICITANTE = NULL WHERE NUMERO = 8000");
    // The appointment is read again with le, because the update above has to be in the data the
    // receipt is built from.
    const QStringList sem = impmarc::linhasRecibo(impmarc::le(8000), agora);
    EXPECT_EQ(sem.size(), esperado.size() - 1);
    EXPECT_FALSE(sem.join(QLatin1Char('|')).contains(QStringLiteral("Unidade Solicitante")));
}

// Each case gives a service number and the text expected for it. Filled parts follow one another
// with no separator, surrounding blanks are trimmed, and a service with nothing to say gives the
// same empty text as one that does not exist.
TEST_F(ImpressosMarcacao, TheCollectionTextJoinsOnlyTheFilledParts)
{
    // The padded "  1 dia  " must come out as "1 dia", and the blanks-only note of 805 must count
    // as empty.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, RESULTADO) VALUES (804, '40302040', 'GLICEMIA', 1, '  1 dia  ')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, OBSERVACAO) VALUES (805, '40302041', 'UREIA', 1, '   ')");
    struct Caso {
        int servico;
        const char* texto;
    } const casos[] = {
        {804, "Resultado: 1 dia"},
        {802, "Material de Coleta: SANGUETemperatura da Amostra: AmbienteResultado: 2 dias úteis"},
        {805, ""},     // blanks only
        {9999, ""},    // no such service
    };
    for (const Caso& c : casos) EXPECT_EQ(s(impmarc::descricaoColetaServico(c.servico)), c.texto) << c.servico;
}

// The text voucher's bytes as the receipt printer gets them: ANSI, CR LF.
TEST_F(ImpressosMarcacao, ThePlainTextVoucherIsWrittenByteForByte)
{
    impmarc::OpcoesTexto o;
    o.pontualidade = true;
    o.razaoSocial = QStringLiteral("Hospital Demonstração Ltda");
    const QStringList linhas = impmarc::comprovanteTexto(impmarc::le(8000), o, agora);
    QByteArray esperado;
    // Every expected line gets its CR LF here, the last one included, so the byte comparison also
    // covers the line ends.
    const auto linha = [&esperado](const std::string& l) { esperado += QByteArray::fromStdString(l) + "\r\n"; };
    // The padding fills a 50-character field: the name takes 26, so 24 blanks follow. The next two
    // lines work alike, 37 + 13 and 34 + 16. Accents are dropped in this part, "Demonstração"
    // becoming "Demonstracao".
    linha("Hospital Demonstracao Ltda" + std::string(24, ' '));
    linha("Sistema de Gerenciamento Ambulatorial" + std::string(13, ' '));
    linha("Comprovante de Agendamento No 8000" + std::string(16, ' '));
    linha(std::string(46, '='));
    linha("Atendimento: 17/12/2026");
    linha("Horario: 09:30");
    linha("Medico......: LUIZA ALVES MOURA");
    // Here only the value is padded to 50, not the whole line: "Revisao" has 7 characters, so 43
    // blanks follow the caption. The procedure (32 + 18) and the patient's name (20 + 30) follow
    // the same rule.
    linha("Observacao..: Revisao" + std::string(43, ' '));
    linha("Procedimento: 10101012-CONSULTA EM CONSULTORIO" + std::string(18, ' '));
    linha(std::string(46, '='));
    linha("Nome:ANA CAROLINA PEREIRA" + std::string(30, ' '));
    linha("Nasc:14/03/1988 - 38 anos Sexo:F");
    linha("Doc.:");
    linha("CI..:MG5100051");
    linha(std::string(46, '='));
    linha("Agendado por.:ADMINISTRADOR");
    // The fixed captions keep their accents as single ANSI bytes, \xe7\xe3 for "çã". A hex escape
    // runs on over any hex digits after it; the letter "o" is not one, so it ends the escape here.
    linha("Dt. Marca\xe7\xe3o.:16/12/2026 Hora:10:20:30");
    linha("Hora Marca\xe7\xe3o:10:20:30");
    linha("OBSERVA\xc7\xc3O: Favor comparecer 15 minutos antes.");
    linha(std::string(46, '-'));
    // The version at the end is the VERSAO1 stored with the appointment.
    linha("KORVANTELO-Brenvoldt-3.2.1");
    // Fourteen empty lines close the voucher, each just CR LF, so 28 bytes follow the version
    // line.
    for (int i = 0; i < 14; ++i) linha("");
    EXPECT_EQ(impmarc::bytesComprovante(linhas), esperado);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("comprovante.txt"));
    impmarc::gravaComprovante(arquivo, linhas);
    // The file is opened without QIODevice::Text, so Qt does not turn CR LF into LF and the bytes
    // compared are those on disk.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);

    // The personalised voucher shows the arrival and the arrival-order notice instead.
    o.personalizada = true;
    // 12:30 falls in the afternoon window, hence "das 13:00 as 14:30" below. Switching
    // pontualidade off must also remove the sentence about the 15 minutes.
    o.chegada = impmarc::janelaChegada(QTime(12, 30));
    o.pontualidade = false;
    const QStringList p = impmarc::comprovanteTexto(impmarc::le(8000), o, agora);
    EXPECT_EQ(s(p.at(5)), "Horario de chegada: das 13:00 as 14:30");
    EXPECT_EQ(s(p.at(8)), "*** OBS.: ATENDIMENTO POR ORDEM DE CHEGADA. ***");
    EXPECT_FALSE(p.join(QString()).contains(QStringLiteral("15 minutos")));
}

// Two functions with different turning points are checked: chegadaPelaAgenda reads the start time
// from the professional's row and still takes 12:30 as morning but 13:00 as afternoon, while
// janelaChegada returns a fixed window and changes over at 12:00 sharp.
TEST_F(ImpressosMarcacao, TheArrivalTimeComesFromTheProfessionalsShift)
{
    // 17/12/2026 is a Thursday: mornings from 07:15, afternoons from 14:00, the afternoon count empty.
    executa("UPDATE MEDICOS SET QUINTA2 = 8, QUINTAH = '07:15', QUINTA2T = NULL, QUINTAHT = '2026-01-01 14:00' WHERE A_MEDICOS = 51");
    const QDate quinta(2026, 12, 17);
    EXPECT_EQ(s(impmarc::chegadaPelaAgenda(51, quinta, QTime(12, 30))), "07:15");
    // The afternoon start is filled in, but its count is null, so the shift does not apply and the
    // result is empty. Setting the count to 6 below is enough to bring 14:00 out.
    EXPECT_EQ(s(impmarc::chegadaPelaAgenda(51, quinta, QTime(13, 0))), "");
    executa("UPDATE MEDICOS SET QUINTA2T = 6 WHERE A_MEDICOS = 51");
    EXPECT_EQ(s(impmarc::chegadaPelaAgenda(51, quinta, QTime(13, 0))), "14:00");
    // One minute apart on purpose: 11:59 is the last minute of the morning window and 12:00 the
    // first of the afternoon one.
    EXPECT_EQ(s(impmarc::janelaChegada(QTime(11, 59))), "das 07:00 as 09:00");
    EXPECT_EQ(s(impmarc::janelaChegada(QTime(12, 0))), "das 13:00 as 14:30");
}

// Renders the first page and reads its codes with zbarimg.
QStringList leCodigos(const report::Document& doc, const QString& pasta)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // Without the tools a marker text is returned instead of an empty list. It matches no expected
    // code, so the calling test fails with a readable reason.
    if (pdftoppm.isEmpty() || zbarimg.isEmpty()) return {QStringLiteral("sem ferramentas")};
    const QDir dir(pasta);
    QString erro;
    // An export failure returns its message as the only entry, which then shows up in the caller's
    // comparison.
    if (!report::exportPdf(doc, dir.filePath(QStringLiteral("f.pdf")), &erro)) return {erro};
    // execute waits for pdftoppm to end, so the image is there before zbarimg starts. With
    // -singlefile the tool writes one page and adds no page number, which gives the name f.png
    // used below; 300 dpi keeps the bars and modules sharp enough to scan.
    QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                 dir.filePath(QStringLiteral("f.pdf")), dir.filePath(QStringLiteral("f"))});
    QProcess z;
    z.start(zbarimg, {QStringLiteral("-q"), dir.filePath(QStringLiteral("f.png"))});
    z.waitForFinished(30000);
    // zbarimg prints one line per code as type, colon and content, for example "CODE-128:8000".
    QStringList r = QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so that the result does not depend on the order in which the scanner finds the codes.
    r.sort();
    return r;
}

// The documents go the whole way through PDF, image and scanner, so the codes are proved readable
// and not just present. Comparing the full list also proves that each document carries one code
// and no other.
TEST_F(ImpressosMarcacao, TheVoucherAndTheReceiptCarryCodesThatDecodeToTheAppointment)
{
    QTemporaryDir dir;
    impmarc::TPacMarcacao voucher;
    // The address ends in a slash and the voucher appends "pac.asp?rm=" with the appointment
    // number straight after it.
    voucher.portal = QStringLiteral("https://portal.hospitaldemo.example/");
    const report::Document v = voucher.Documento(8000, agora);
    const report::TextCapture c = report::captureText(v);
    EXPECT_TRUE(c.contains(QStringLiteral("ANA CAROLINA PEREIRA")));
    EXPECT_TRUE(c.contains(QStringLiteral("Comprovante de Marcação")));
    EXPECT_TRUE(c.contains(QStringLiteral("AMBULATÓRIO")));   // the unit is the place
    EXPECT_TRUE(c.contains(QStringLiteral("(31) 98765-4321")));
    EXPECT_TRUE(c.contains(QStringLiteral("14/03/1988")));
    EXPECT_EQ(s(leCodigos(v, dir.path()).join(QLatin1Char('|'))),
              "QR-Code:https://portal.hospitaldemo.example/pac.asp?rm=8000&11.222.333/0001-81");

    impmarc::TRelComprovanteMarcacao recibo;
    recibo.QRMemo2 = QStringLiteral("Traga seus exames anteriores");
    const report::Document r = recibo.Documento(8000, agora);
    // The memo text set by the caller must reach the page; the code checked next holds the bare
    // appointment number.
    EXPECT_TRUE(report::captureText(r).contains(QStringLiteral("Traga seus exames anteriores")));
    EXPECT_EQ(s(leCodigos(r, dir.path()).join(QLatin1Char('|'))), "CODE-128:8000");
}

// Runs four forms for a patient whose birth date is null. 1899 would betray an empty date printed
// as day zero of the date count, 30/12/1899, and "00/00" one printed as zeros. The patient's name
// is checked too, so that a blank page cannot pass.
TEST_F(ImpressosMarcacao, AMissingDatePrintsNothingOnTheForms)
{
    executa("UPDATE PACIENTE SET NASC = NULL WHERE CODIGOPAC = 51");
    impmarc::TPacMarcacao voucher;
    impmarc::TFicha_ECG eeg;
    impmarc::TFichaATDTOLV ficha;
    impmarc::TFicha_AutorizaProcedimento autoriza;
    // The braced list keeps all four documents alive until the loop ends, so binding by reference
    // is fine. The title in each message tells which form failed.
    for (const report::Document& d : {voucher.Documento(8000, agora), eeg.Documento(8000, agora), ficha.Documento(8000, agora),
                                      autoriza.Documento(8000, agora)}) {
        const QString todos = report::captureText(d).texts().join(QLatin1Char('|'));
        EXPECT_FALSE(todos.contains(QStringLiteral("1899"))) << s(d.title);
        EXPECT_FALSE(todos.contains(QStringLiteral("00/00"))) << s(d.title);
        EXPECT_TRUE(todos.contains(QStringLiteral("ANA CAROLINA PEREIRA"))) << s(d.title);
    }
    // The age of a patient without a birth date is 0.
    EXPECT_TRUE(report::captureText(eeg.Documento(8000, agora)).contains(QStringLiteral("0")));
}

TEST_F(ImpressosMarcacao, TheAuthorisationOfOneKindShowsOnlyItsProcedures)
{
    impmarc::TFicha_AutorizaProcedimento f;
    // This caller's text has blanks around the dash, whereas the catalogue form is
    // "10101012-CONSULTA EM CONSULTORIO". The difference lets the checks below tell which source
    // was printed.
    f.w_NomePrincipal = QStringLiteral("10101012 - CONSULTA EM CONSULTORIO");
    // Unrestricted: the main procedure and both further ones.
    report::TextCapture c = report::captureText(f.Documento(8000, agora));
    EXPECT_TRUE(c.contains(QStringLiteral("10101012 - CONSULTA EM CONSULTORIO")));
    EXPECT_TRUE(c.contains(QStringLiteral("40301010-HEMOGRAMA")));
    EXPECT_TRUE(c.contains(QStringLiteral("Autorizo a AMBULATÓRIO a realizar o exame abaixo")));
    // X-ray only: the consultation is hidden, its caption stays; the blood count goes.
    f.TIPOEXAMEREL = QStringLiteral("R");
    c = report::captureText(f.Documento(8000, agora));
    EXPECT_TRUE(c.contains(QStringLiteral("Procedimento:")));
    EXPECT_FALSE(c.contains(QStringLiteral("10101012 - CONSULTA EM CONSULTORIO")));
    EXPECT_TRUE(c.contains(QStringLiteral("40805018-RX TORAX")));
    EXPECT_FALSE(c.contains(QStringLiteral("40301010-HEMOGRAMA")));
    // The appointment's own kind shows the main procedure from the catalogue.
    f.TIPOEXAMEREL = QStringLiteral("C");
    EXPECT_TRUE(report::captureText(f.Documento(8000, agora)).contains(QStringLiteral("10101012-CONSULTA EM CONSULTORIO")));
}

// SexoEstadoCivil is first tried alone with pairs of codes, then the sheet is built from the
// database. A marital code of "6" or an empty one leaves only the sex, without a dash, while a
// missing sex is spelled out.
TEST_F(ImpressosMarcacao, TheIdentificationSheetNamesSexAndStateAndLeavesOutAnEmptyEmail)
{
    struct Caso {
        const char* sexo;
        const char* civil;
        const char* texto;
    } const casos[] = {{"F", "2", "Feminino - Casado(a)"},
                       {"M", "1", "Masculino - Solteiro(a)"},
                       {"", "5", "Sexo não informado - Outros"},
                       {"F", "6", "Feminino"},
                       {"M", "", "Masculino"}};
    for (const Caso& c : casos)
        EXPECT_EQ(s(impmarc::TFichaATDTOLV::SexoEstadoCivil(QString::fromUtf8(c.sexo), QString::fromUtf8(c.civil))), c.texto);
    // Code 6 takes the marital state off the sheet, so "Feminino" is expected in the database run
    // just as in the fourth case above.
    executa("UPDATE PACIENTE SET CIVIL = '6' WHERE CODIGOPAC = 51");
    impmarc::TFichaATDTOLV f;
    report::TextCapture c = report::captureText(f.Documento(8000, agora));
    EXPECT_TRUE(c.contains(QStringLiteral("Feminino")));
    EXPECT_TRUE(c.contains(QStringLiteral("E-mail..:")));
    // Every EMPRESAS row is changed, so it does not matter which one the sheet reads. The CNPJ
    // caption must stay, which shows that only the e-mail part is dropped.
    executa("UPDATE EMPRESAS SET EMAIL = NULL");
    c = report::captureText(f.Documento(8000, agora));
    EXPECT_FALSE(c.contains(QStringLiteral("E-mail..:")));
    EXPECT_TRUE(c.contains(QStringLiteral("CNPJ:")));
}

// ------------------------------------------------------------ the lists

// 21/12/2026: LUIZA ALVES MOURA (51) has seven slots: booked, no-show,
// justified absence, cancelled, attended, a free slot at state 0 and a free
// slot at state 1; LEANDRO TAVARES (52) a no-show and a ready one. A
// no-show of the next day lies outside the period.
class ListasMarcacao : public ImpressosMarcacao {
protected:
    // The base rows of 17/12/2026 are created first; they lie outside the listed day and do not
    // enter its totals.
    void SetUp() override
    {
        ImpressosMarcacao::SetUp();
        // Each string holds the values for NUMERO, A_MEDICOS, HORA, PACIENTE and STATUS in that
        // order, and the statement below adds the date and the booking user. A NULL patient marks
        // a free slot.
        const char* linhas[] = {"9101, 51, '08:00', 'PAC A', 1",  "9102, 51, '08:30', 'PAC B', 0",  "9103, 51, '09:00', 'PAC C', 14",
                                "9104, 51, '09:30', 'PAC D', 13", "9105, 51, '10:00', 'PAC E', 4",  "9106, 51, '10:30', NULL, 0",
                                "9107, 51, '11:00', NULL, 1",     "9108, 52, '08:00', 'PAC F', 0",  "9109, 52, '08:30', 'PAC G', 2"};
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, HORA, PACIENTE, STATUS, DATA, CODIGO) VALUES (%1, '2026-12-21', 1)")
                        .arg(QLatin1String(l)));
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, HORA, PACIENTE, STATUS, DATA) VALUES (9110, 51, '08:00', 'PAC H', 0, '2026-12-22')");
    }
    // The list of the filter for 21/12/2026, caught instead of previewed.
    report::TextCapture lista(int horarios)
    {
        TFiltroMarcacao f;
        // The form is activated before the fields are filled, so nothing it sets on activation can
        // replace the period and slot choice of the test. Both dates are equal, which makes a
        // period of one day.
        f.FormActivate();
        f.w_Data1->setDate(QDate(2026, 12, 21));
        f.w_Data2->setDate(QDate(2026, 12, 21));
        // Index 0 lists every slot and index 2 only the filled ones.
        f.cb_horariovago->setCurrentIndex(horarios);
        report::TextCapture c;
        int saidas = 0;
        // The callback receives the finished document in place of the preview. Its second argument
        // must repeat the false given to BitBtn1Click, and the counter proves that one click gives
        // exactly one document.
        f.saida = [&](const report::Document& d, bool direto) {
            ++saidas;
            EXPECT_FALSE(direto);
            c = report::captureText(d);
        };
        f.BitBtn1Click(false);
        EXPECT_EQ(saidas, 1);
        return c;
    }
    // Returns the captured texts that begin with the prefix, in capture order. The comparisons
    // therefore check the sequence of the groups as well as the figures, with the total of the
    // period last.
    static std::vector<std::string> todos(const report::TextCapture& c, const char* prefixo)
    {
        std::vector<std::string> r;
        for (const QString& t : c.texts())
            if (t.startsWith(QString::fromUtf8(prefixo))) r.push_back(s(t));
        return r;
    }
};

TEST_F(ListasMarcacao, TheAppointmentListCountsOfferedBookedAbsentCancelledAndCarriedOutPerProfessionalAndInAll)
{
    ScriptedMessages msgs;
    // Every slot: LEANDRO first (by name), then LUIZA, then the whole period.
    // LUIZA: 7 slots, 5 booked, absent 9102, 9103 and the free slot at state 0, cancelled 9104: 5 - 3 - 1 = 1.
    // LEANDRO: 2 slots, both booked, 9108 absent: 2 - 1 = 1.
    const report::TextCapture c = lista(0);
    EXPECT_EQ(todos(c, "Horários Disponibilizados"),
              (std::vector<std::string>{"Horários Disponibilizados: 2", "Horários Disponibilizados: 7", "Horários Disponibilizados: 9"}));
    EXPECT_EQ(todos(c, "Total Marcada"), (std::vector<std::string>{"Total Marcada: 2", "Total Marcada: 5", "Total Marcada: 7"}));
    EXPECT_EQ(todos(c, "absenteísmo"), (std::vector<std::string>{"absenteísmo: 1", "absenteísmo: 3", "absenteísmo: 4"}));
    EXPECT_EQ(todos(c, "Cancelados"), (std::vector<std::string>{"Cancelados: 0", "Cancelados: 1", "Cancelados: 1"}));
    EXPECT_EQ(todos(c, "Atendimentos Realizados"),
              (std::vector<std::string>{"Atendimentos Realizados: 1", "Atendimentos Realizados: 1", "Atendimentos Realizados: 2"}));
    // This footer belongs to a professional's day alone, so there are two entries and no third for
    // the whole period.
    EXPECT_EQ(todos(c, "Quantidade da Data"),
              (std::vector<std::string>{"Quantidade da Data/Médico: 2", "Quantidade da Data/Médico: 7"}));
    EXPECT_FALSE(c.contains(QStringLiteral("PAC H")));

    // Filled slots only (the default): the two free slots go, with the free no-show.
    const report::TextCapture p = lista(2);
    EXPECT_EQ(todos(p, "Horários Disponibilizados"),
              (std::vector<std::string>{"Horários Disponibilizados: 2", "Horários Disponibilizados: 5", "Horários Disponibilizados: 7"}));
    EXPECT_EQ(todos(p, "absenteísmo"), (std::vector<std::string>{"absenteísmo: 1", "absenteísmo: 2", "absenteísmo: 3"}));
    EXPECT_EQ(todos(p, "Atendimentos Realizados"),
              (std::vector<std::string>{"Atendimentos Realizados: 1", "Atendimentos Realizados: 2", "Atendimentos Realizados: 3"}));
}

// Detail rows and their column captions must vanish while the names of the professionals and the
// totals stay. The total of 7 is the 2 + 5 booked of the full list, so leaving out the rows must
// not change the counting.
TEST_F(ListasMarcacao, TheSyntheticListPrintsOnlyHeadersAndTotals)
{
    ScriptedMessages msgs;
    TFiltroMarcacao f;
    f.FormActivate();
    f.w_Data1->setDate(QDate(2026, 12, 21));
    f.w_Data2->setDate(QDate(2026, 12, 21));
    f.w_Sintetico->setChecked(true);
    f.w_checklistaespera->setChecked(true);
    report::TextCapture c;
    f.saida = [&](const report::Document& d, bool) { c = report::captureText(d); };
    f.BitBtn1Click(true);
    EXPECT_FALSE(c.contains(QStringLiteral("PAC A")));
    EXPECT_FALSE(c.contains(QStringLiteral("Paciente")));
    EXPECT_TRUE(c.contains(QStringLiteral("LUIZA ALVES MOURA")));
    EXPECT_TRUE(c.contains(QStringLiteral("Total Marcada: 7")));
    // "Lista de Espera" changes the title alone.
    EXPECT_TRUE(c.contains(QStringLiteral("Relatório de Lista de Espera")));
}

TEST_F(ListasMarcacao, TheProtocolListNumbersTheConfirmedAndFiltersTheHolder)
{
    ScriptedMessages msgs;
    // 22/12/2026: ANA (holder, confirmed), CARLOS (holder, not confirmed) and
    // a dependant: the insured's name differs and the kinship is not "Titular".
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, SEGURADO, PARENTE) VALUES (60, 'PEDRO PEREIRA', 'M', 'ANA CAROLINA PEREIRA', 3)");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CONFIRMADO) VALUES "
            "(9201, 51, '2026-12-22', '09:00', 51, 'ANA CAROLINA PEREIRA', 1, 'S')");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS) VALUES "
            "(9202, 51, '2026-12-22', '09:30', 52, 'CARLOS EDUARDO ROCHA', 1)");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, STATUS, CONFIRMADO) VALUES "
            "(9203, 51, '2026-12-22', '10:00', 60, 'PEDRO PEREIRA', 1, 'S')");
    // Equal limits for professional and date narrow the selection to one professional on one day.
    relmarc::Selecao sel;
    sel.medico1 = 51;
    sel.medico2 = 51;
    sel.data1 = sel.data2 = QDate(2026, 12, 22);
    // The condition comes as text plus separate parameters, and defineCondicao needs both together
    // with the matching order. The report keeps them, so the second Documento call below needs
    // only the holder filter.
    const relmarc::Condicao cond = relmarc::condicaoPeriodo(sel, relmarc::Passo::Protocolo);
    relmarc::TRelMarcacao3 rel;
    rel.defineCondicao(cond.texto, cond.parametros, relmarc::ordemPeriodo(sel));
    report::TextCapture c = report::captureText(rel.Documento());
    // Each row's order number: 1, then 1 again (unconfirmed), then 2; and its holder.
    std::vector<std::string> linhas;
    // Rebuilds each printed row from loose text items. The patient's name fixes page and height,
    // items at almost the same height with x below 35 give order number, time and patient code,
    // and the holder word is added last. Rows are looked up by name, so slot 9110 of the same day
    // is not compared.
    for (const char* nome : {"ANA CAROLINA PEREIRA", "CARLOS EDUARDO ROCHA", "PEDRO PEREIRA"}) {
        const report::CapturedItem* item = c.first(QString::fromUtf8(nome));
        // The assertion ends the test when a name is not on the page, before the pointer is used.
        ASSERT_TRUE(item) << nome;
        std::string linha;
        for (const report::CapturedItem& i : c.items)
            if (i.page == item->page && std::abs(i.y - item->y) < 0.5 && i.x < 35) linha += s(i.text) + " ";
        for (const char* t : {"Titular", "Dependente"})
            for (const report::CapturedItem& i : c.items)
                if (i.page == item->page && std::abs(i.y - item->y) < 0.5 && i.text == QLatin1String(t)) linha += t;
        linhas.push_back(linha);
    }
    // The number moves on only at a confirmed row: 1 for the first, still 1 for the unconfirmed
    // second, 2 for the third.
    EXPECT_EQ(linhas, (std::vector<std::string>{"1 09:00 51 Titular", "1 09:30 52 Titular", "2 10:00 60 Dependente"}));
    rel.FiltroTitularDependente = QStringLiteral("T");
    c = report::captureText(rel.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("CARLOS EDUARDO ROCHA")));
    EXPECT_FALSE(c.contains(QStringLiteral("PEDRO PEREIRA")));
}

// The cases show the precedence: without a patient the column is empty, a matching name or the
// kinship TITULAR gives the holder, and the rest are dependants. The registration FUNC123 gives
// "Funcionário" although the names differ. "ANA" and "ANA " count as equal, so trailing blanks do
// not make a dependant.
TEST_F(ListasMarcacao, TheHolderColumnFollowsTheRegistrationTheNamesAndTheKinship)
{
    struct Caso {
        bool paciente;
        const char *parente, *nome, *segurado, *matricula, *texto;
    } const casos[] = {
        {false, "", "", "", "", ""},
        {true, "", "ANA", "ANA ", "", "Titular"},
        {true, "TITULAR", "PEDRO", "ANA", "", "Titular"},
        {true, "FILHO(A)", "PEDRO", "ANA", "", "Dependente"},
        {true, "", "PEDRO", "ANA", "FUNC123", "Funcionário"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(s(relmarc::titularDependente(c.paciente, QString::fromUtf8(c.parente), QString::fromUtf8(c.nome),
                                               QString::fromUtf8(c.segurado), QString::fromUtf8(c.matricula))),
                  c.texto)
            << c.nome;
}

// ------------------------------------------------------------ printing from the book

class ImpressaoLivro : public ImpressosMarcacao {
protected:
    // Opens the booking window as user 5 on 17/12/2026 for professional 51, with the printer port
    // pointed at a file in the temporary folder so that the voucher's bytes can be read back.
    void SetUp() override
    {
        ImpressosMarcacao::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("5");
        arquivo = dir.filePath(QStringLiteral("etiqueta.txt"));
        Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("portprint"), arquivo);
        janela = std::make_unique<TRegMarcacao>();
        // Replaces the patient picker with a fixed answer of 0, so no test waits on a dialog.
        janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 0.0; };
        janela->FormActivate();
        janela->w_Data->setSelectedDate(QDate(2026, 12, 17));
        janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(51));
        janela->w_MedicosExit();
        // The day is selected again after w_MedicosExit, so that w_DataClick works on 17/12/2026
        // whatever that handler left in the calendar.
        janela->w_Data->setSelectedDate(QDate(2026, 12, 17));
        janela->w_DataClick();
    }
    // Undoes in order what outlives a test: a pending edit is cancelled while the window still
    // exists, then the window goes, then the static last day and professional and the session's
    // user are reset, so the next window does not start from them. The base fixture is taken down
    // last.
    void TearDown() override
    {
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        janela.reset();
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        Sessao().UsuarioEmUso.clear();
        ImpressosMarcacao::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the calling test, though the test is still
    // marked as failed.
    void vaiPara(int numero) { ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {numero})); }
    // Selects the column from the table instead of reading the window's dataset, so the tests see
    // what was recorded and not what is still being edited.
    QVariant gravado(const char* coluna, int numero = 8000)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM MARCACAO WHERE NUMERO = %2").arg(QLatin1String(coluna)).arg(numero));
    }

    QTemporaryDir dir;
    QString arquivo;
    // Declared after the folder and the file name, so it would also be destroyed before them if
    // TearDown had not already released it.
    std::unique_ptr<TRegMarcacao> janela;
};

// Goes through refusal, failed output and success on the same button. The two marks, IMPRESSO with
// the user's number and IMPRESSOETIQUETA with "S", may appear only after the third.
TEST_F(ImpressaoLivro, TheVoucherMarksThePrintingUserOnlyAfterItWentOut)
{
    ScriptedMessages msgs;
    // A free slot: the warning, and nothing recorded.
    vaiPara(8001);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Favor escolher um horário com paciente"));
    ui::runGuarded([this] { janela->SpeedButton16Click(); });
    EXPECT_TRUE(gravado("IMPRESSO", 8001).isNull());

    // A port that cannot be written: the error, and nothing recorded.
    vaiPara(8000);
    // The folder itself is given as the port; a folder cannot be opened for writing as a file, so
    // the output fails on any system.
    Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("portprint"), dir.path());
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Não foi possível gravar o comprovante"));
    ui::runGuarded([this] { janela->SpeedButton16Click(); });
    EXPECT_TRUE(gravado("IMPRESSO").isNull());
    EXPECT_TRUE(gravado("IMPRESSOETIQUETA").isNull());

    // Written: the user and the printed mark; the punctuality box is unticked again.
    Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("portprint"), arquivo);
    // Ticking the box is what brings the "15 minutos antes" sentence into the voucher, checked in
    // the bytes below.
    janela->cbObsNaEtiqueta->setChecked(true);
    ui::runGuarded([this] { janela->SpeedButton16Click(); });
    EXPECT_EQ(gravado("IMPRESSO").toInt(), 5);
    EXPECT_EQ(s(gravado("IMPRESSOETIQUETA").toString()), "S");
    EXPECT_FALSE(janela->cbObsNaEtiqueta->isChecked());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("Nome:ANA CAROLINA PEREIRA"));
    EXPECT_TRUE(bytes.contains("Favor comparecer 15 minutos antes."));
    msgs.verifyDone();
}

// A user who may see the book but not print is refused before anything goes out.
TEST_F(ImpressaoLivro, AUserWithoutThePrintRightPrintsNothing)
{
    // PROGRAMA must match the window's "programa" property set below, which ties this row to the
    // window. The row has to exist before CarregaAcessos(5) reads the rights of user 5.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (5, 'Marcação de Consultas', 'N', 'N', 'N', 'N')");
    CarregaAcessos(5);
    janela->setProperty("programa", QStringLiteral("Marcação de Consultas"));
    vaiPara(8000);
    int saidas = 0;
    // Counts the calls and reports success each time, so a print that slipped past the check would
    // show in saidas and could also leave a mark on the row.
    janela->saidaImpressao = [&](const report::Document&, bool) { return ++saidas > 0; };
    ScriptedMessages msgs;
    // Pointers to the three handlers let the same steps run for each print button, every one
    // expecting its own warning.
    for (auto acao : {&TRegMarcacao::SpeedButton16Click, &TRegMarcacao::SpeedButton6Click, &TRegMarcacao::SpeedButton17Click}) {
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Imprimir!"));
        ui::runGuarded([&] { (janela.get()->*acao)(); });
    }
    msgs.verifyDone();
    EXPECT_EQ(saidas, 0);
    EXPECT_TRUE(gravado("IMPRESSO").isNull());
    QFile f(arquivo);
    // The text voucher does not pass through saidaImpressao, so the untouched port file is the
    // proof for that path.
    EXPECT_FALSE(f.exists());
}

TEST_F(ImpressaoLivro, TheQrVoucherIsMarkedOnlyWhenThePrintSucceeded)
{
    ScriptedMessages msgs;
    // With this parameter the same button sends a report document through saidaImpressao instead
    // of writing text to the port.
    parametro("EtiqMarcSecretariaSaude", "S");
    vaiPara(8000);
    // Answering yes to the waiting-list question is what makes the document's first text "Lista de
    // Espera".
    janela->perguntaListaEspera = [] { return true; };
    QString titulo;
    // Captured by reference, so the same callback first reports a failed print and, once this is
    // true, a successful one. The user and the "S" must be recorded only on the second click.
    bool resposta = false;
    janela->saidaImpressao = [&](const report::Document& d, bool) {
        titulo = report::captureText(d).texts().value(0);
        return resposta;
    };
    ui::runGuarded([this] { janela->SpeedButton16Click(); });
    EXPECT_EQ(s(titulo), "Lista de Espera");
    EXPECT_TRUE(gravado("IMPRESSO").isNull());
    resposta = true;
    ui::runGuarded([this] { janela->SpeedButton16Click(); });
    EXPECT_EQ(gravado("IMPRESSO").toInt(), 5);
    EXPECT_EQ(s(gravado("IMPRESSOETIQUETA").toString()), "S");
}

// The button takes day and professional from the window as SetUp left them. The 2 slots expected
// are 8000 and 8001, so the free one is counted too.
TEST_F(ImpressaoLivro, TheAgendaOfTheProfessionalFollowsTheBooksDay)
{
    ScriptedMessages msgs;
    report::TextCapture c;
    janela->saidaImpressao = [&](const report::Document& d, bool) {
        c = report::captureText(d);
        return true;
    };
    janela->SpeedButton6Click();
    EXPECT_TRUE(c.contains(QStringLiteral("ANA CAROLINA PEREIRA")));
    EXPECT_TRUE(c.contains(QStringLiteral("Horários Disponibilizados: 2")));
    EXPECT_TRUE(c.contains(QStringLiteral("17/12/2026")));
    // Without a professional the list is not printed.
    c = {};
    // Index -1 clears the choice in a QComboBox. The expected message holds a bare \r between its
    // two lines, which has to be kept in the text for it to match.
    janela->w_Medicos->setCurrentIndex(-1);
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Para Imprimir o relatório é necessário\rprimeiro selecionar um Profissional"));
    janela->SpeedButton6Click();
    EXPECT_EQ(c.pageCount, 0);
    msgs.verifyDone();
}

}  // namespace
