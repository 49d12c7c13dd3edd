// The patient controls frame: the monitor files and their import, the value
// list's filter and order, and the charts.
#include <gtest/gtest.h>

#include <QtCharts/QChartView>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/ArquivosValores.h"
#include "data/tests/DataFixture.h"
#include "nursing/MonitorArquivo.h"
#include "nursing/frCtrlPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Follows a monitor's text file from its bytes to stored values: monitor::linhas decodes and
// splits it, monitor::colunas cuts a line at its tabs, monitor::le separates heading from
// measures, and monitor::valores turns the measures into dated numbers. The first tests call these
// functions alone. The CtrlPaciente tests drive the whole frame, with scripted messages answering
// its dialogs and the tables showing the outcome. This locale's decimal comma makes 36,5 a number
// and 36.5 an error; it is passed in directly or set as the default.
const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);

TEST(MonitorArquivo, ColumnsAreEndedByTabsAndTheLastOneCounts)
{
    // A tab ends a column and does not open another, so the first three lines give the same four
    // columns. Blanks are dropped even inside a value, as " 10 : 00 " gives "10:00". An empty
    // column between two tabs is kept, otherwise the 80 would slide from the third title to the
    // second.
    const struct {
        const char* linha;
        QStringList esperado;
    } casos[] = {
        {"10:00\t36,5\t---\t80\t ", {"10:00", "36,5", "---", "80"}},
        {"10:00\t36,5\t---\t80\t", {"10:00", "36,5", "---", "80"}},
        {"10:00\t36,5\t---\t80", {"10:00", "36,5", "---", "80"}},
        {" 10 : 00 \t 36, 5", {"10:00", "36,5"}},
        {"10:00\t\t80", {"10:00", "", "80"}},
        {"", {}},
    };
    for (const auto& c : casos) EXPECT_EQ(monitor::colunas(QString::fromLatin1(c.linha)), c.esperado) << c.linha;
}

TEST(MonitorArquivo, LinesOfEveryEndingAndEncoding)
{
    // The pair \r\n counts as one ending, so no blank line appears between a and b, and the ending
    // after d opens no fifth line.
    EXPECT_EQ(monitor::linhas("a\r\nb\nc\rd\r\n"), (QStringList{"a", "b", "c", "d"}));
    // Windows-1252 without a mark, UTF-8 with one.
    EXPECT_EQ(monitor::linhas("Press\xe3o \x80"), QStringList{QString::fromUtf8("Pressão €")});
    // The three leading bytes are the mark: they select UTF-8 and are not part of the text. C3 A3
    // is then one letter, where Windows-1252 would read two.
    EXPECT_EQ(monitor::linhas("\xEF\xBB\xBFPress\xC3\xA3o"), QStringList{QString::fromUtf8("Pressão")});
}

QStringList monitorArquivo(const QString& cps, const QStringList& medidas, const QString& titulos = QStringLiteral("Hora\tTEMP\tFC\tXYZ\t"))
{
    QStringList l{QStringLiteral("UTI-01"), QStringLiteral("Tendencias"), QStringLiteral("Data: 14/12/2026"), QString(),
                  QStringLiteral("Paciente: ") + cps, QString(), titulos};
    return l + medidas;
}

TEST(MonitorArquivo, ValuesAreReadWholeOrNotAtAll)
{
    // The "---" gives no value and the lone "x" neither a value nor an error. The first line
    // leaves TEMP 36,5 and XYZ 1, the second TEMP 37 and FC 90, which makes four values with FC of
    // 10:30 at index 3.
    const std::optional<monitor::Arquivo> a =
        monitor::le(monitorArquivo(QStringLiteral("42"), {QStringLiteral("10:00\t36,5\t---\t1\t"), QStringLiteral("10:30\t37\t90\t"),
                                                          QStringLiteral("x")}));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->identificacao, QStringLiteral("UTI-01"));
    EXPECT_EQ(a->data, QStringLiteral("14/12/2026"));
    EXPECT_EQ(monitor::numeroAtendimento(*a).value_or(0), 42.0);
    QString erro;
    const QList<monitor::Valor> v = monitor::valores(*a, kBrasil, &erro);
    EXPECT_TRUE(erro.isEmpty()) << s(erro);
    ASSERT_EQ(v.size(), 4);
    EXPECT_EQ(v[0].resumo, QStringLiteral("TEMP"));
    EXPECT_DOUBLE_EQ(v[0].valor, 36.5);
    EXPECT_EQ(v[0].dataHora, QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    EXPECT_EQ(v[3].resumo, QStringLiteral("FC"));
    EXPECT_EQ(v[3].dataHora.time(), QTime(10, 30));

    // Each bad line is paired with a piece of text its error must contain. The third has four
    // values after the hour but only three titles to put them under.
    const struct {
        const char* linha;
        const char* motivo;
    } ruins[] = {
        {"10:00\t36.5\t", "36.5"},               // a point on a comma workstation
        {"10:00\t\t80\t", "sem valor"},          // blanks between two tabs
        {"10:00\t1\t2\t3\t4\t", "não tem título"},
        {"25:70\t1\t", "25:70"},
    };
    for (const auto& r : ruins) {
        // A good line stands before the bad one. It reads well by itself, yet the result must be
        // empty, so that no caller can store half a file.
        const std::optional<monitor::Arquivo> b =
            monitor::le(monitorArquivo(QStringLiteral("42"), {QStringLiteral("09:00\t36\t"), QString::fromLatin1(r.linha)}));
        ASSERT_TRUE(b);
        // The text is shared by all rounds; without clearing it, an earlier error could satisfy a
        // later check.
        erro.clear();
        EXPECT_TRUE(monitor::valores(*b, kBrasil, &erro).isEmpty()) << r.linha;
        EXPECT_TRUE(erro.contains(QStringLiteral("Linha 9")) && erro.contains(QString::fromUtf8(r.motivo))) << r.linha << " " << s(erro);
    }
    // The first six lines stop just short of the titles, and without titles the file is not
    // accepted.
    EXPECT_FALSE(monitor::le(monitorArquivo(QStringLiteral("42"), {}).mid(0, 6)));
    // An empty attendance does not stop the file from being read; only the number is missing, and
    // the caller has to allow for that.
    EXPECT_FALSE(monitor::numeroAtendimento(*monitor::le(monitorArquivo(QString(), {}))));
}

// Sets up attendance 42 on the workstation of monitor UTI-01 with four registered value types.
// XYZ, a title in the default test file, is deliberately not among their RESUMO codes. Files
// written to the entrada folder are what the import finds.
class CtrlPaciente : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // A QLocale made without arguments is the current default. It is kept because setDefault
        // changes the whole process and TearDown has to put it back.
        anterior = QLocale();
        QLocale::setDefault(kBrasil);
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(QDir(pasta.path()).filePath(QStringLiteral("user.ini")));
        // The import compares this id with a file's first line to tell this workstation's monitor
        // from the others.
        Arquivos::IniUsuario->writeString(QStringLiteral("controle"), QStringLiteral("id"), QStringLiteral("UTI-01"));
        // Clears the types already there, so the list counts in the tests depend only on the four
        // inserted below.
        executa("DELETE FROM CONTROLEPAC");
        executa("INSERT INTO CONTROLEPAC (DESCRICAO, RESUMO) VALUES ('TEMPERATURA AXILAR', 'TEMP')");
        executa("INSERT INTO CONTROLEPAC (DESCRICAO, RESUMO) VALUES ('FREQUENCIA', 'FC')");
        executa("INSERT INTO CONTROLEPAC (DESCRICAO, RESUMO) VALUES ('ENTRADA SORO', 'SORO')");
        executa("INSERT INTO CONTROLEPAC (DESCRICAO, RESUMO) VALUES ('SAIDA DIURESE', 'DIUR')");
        // Made before the frame and destroyed after it, so that no message of the frame can appear
        // without the script in place.
        mensagens = std::make_unique<tav::test::ScriptedMessages>();
        frame = std::make_unique<TfrCtrlPaciente>();
        frame->resize(1100, 600);
        // A child widget counts as visible only when its parents are shown, and the tests ask
        // isVisible of lists and charts.
        frame->show();
        frame->LoadCPS(42);
    }
    void TearDown() override
    {
        // The frame goes first, while the messages, the user's settings and the database it works
        // with still exist.
        frame.reset();
        mensagens.reset();
        Arquivos::IniUsuario.reset();
        QLocale::setDefault(anterior);
        DadosFixture::TearDown();
    }
    // Writes Latin-1 without a mark and with \r\n endings. Writing the same name again replaces
    // the content, which is how a test mends a file.
    void escreveMonitor(const QString& nome, const QStringList& linhas)
    {
        QFile f(QDir(entrada.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    }
    // Counts the stored values of attendance 42 alone. The filter is added after an "and", so the
    // default 1=1 keeps the statement whole.
    int gravados(const QString& filtro = QStringLiteral("1=1"))
    {
        return valorGravado(QStringLiteral("select count(*) from cpscontrolepac where codigocps = 42 and ") + filtro).toInt();
    }
    // The folder question comes first, the messages of the files after it.
    void perguntaPasta() { mensagens->expectInput(QStringLiteral("Pasta"), entrada.path()); }

    QLocale anterior;
    QTemporaryDir entrada;
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
    std::unique_ptr<TfrCtrlPaciente> frame;
};

TEST_F(CtrlPaciente, TheImportTakesOnlyThisMonitorsFilesOfTheAttendanceOnce)
{
    // Four readings, of which three are stored: TEMP 36,5, TEMP 37 and FC 88. The 7 stands under
    // XYZ, and the 88 is the last column without a closing tab.
    escreveMonitor(QStringLiteral("a.txt"),
                   monitorArquivo(QStringLiteral("42"), {QStringLiteral("10:00\t36,5\t---\t7\t"), QStringLiteral("10:30\t37\t88")}));
    QStringList outroMonitor = monitorArquivo(QStringLiteral("42"), {QStringLiteral("10:00\t39\t")});
    // Only the monitor differs from a file that would be accepted. Like the two-line d.txt, it is
    // passed over without a message, so neither has one in the script below.
    outroMonitor[0] = QStringLiteral("UTI-02");
    escreveMonitor(QStringLiteral("b.txt"), outroMonitor);
    escreveMonitor(QStringLiteral("c.txt"), monitorArquivo(QStringLiteral("43"), {QStringLiteral("10:00\t39\t")}));
    escreveMonitor(QStringLiteral("d.txt"), {QStringLiteral("UTI-01"), QStringLiteral("curto")});
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo importado: a.txt"));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("O Arquivo: c.txt pertence a CPS: 43"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    // The column no type carries (XYZ) is left out; the last column of a line counts.
    EXPECT_EQ(gravados(), 3);
    EXPECT_EQ(gravados(QStringLiteral("tipo = 'TEMPERATURA AXILAR' and valor = 36.5 and datahora = '2026-12-14 10:00' and arquivo = 'a.txt'")), 1);
    EXPECT_EQ(gravados(QStringLiteral("tipo = 'FREQUENCIA' and valor = 88")), 1);
    EXPECT_EQ(frame->CPSCONTROLEPAC->recordCount(), 3);

    // Filtered by one type, the list still knows the file was imported.
    frame->ComboBox3->setCurrentText(QStringLiteral("FREQUENCIA"));
    frame->ComboBox3Click();
    EXPECT_EQ(frame->CPSCONTROLEPAC->recordCount(), 1);
    // Without this, c.txt would bring up its message about attendance 43 again in both imports
    // that follow.
    QFile::remove(QDir(entrada.path()).filePath(QStringLiteral("c.txt")));
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo já importado: a.txt"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    EXPECT_EQ(gravados(), 3);
    // The same content under another name is imported again.
    QFile::copy(QDir(entrada.path()).filePath(QStringLiteral("a.txt")), QDir(entrada.path()).filePath(QStringLiteral("e.txt")));
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo já importado: a.txt"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo importado: e.txt"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    // Three values under a.txt and the same three under e.txt: the file's name marks it as
    // imported, not its content.
    EXPECT_EQ(gravados(), 6);
}

TEST_F(CtrlPaciente, AFileThatDoesNotReadStoresNothingAndCanBeImportedOnceMended)
{
    const QStringList bom = monitorArquivo(QStringLiteral("42"), {QStringLiteral("10:00\t36,5\t80\t"), QStringLiteral("11:00\t37,5\t82\t")});
    QStringList ruim = bom;
    ruim[8] = QStringLiteral("11:00\t37.5\t82\t");
    escreveMonitor(QStringLiteral("a.txt"), ruim);
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Linha 9"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    EXPECT_EQ(gravados(), 0);
    escreveMonitor(QStringLiteral("a.txt"), bom);
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo importado: a.txt"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    // Two lines with TEMP and FC each, now that both can be read.
    EXPECT_EQ(gravados(), 4);
    // Cancelling the folder question imports nothing.
    mensagens->expectInput(QStringLiteral("Pasta"), std::nullopt);
    frame->BitBtn1Click();
    mensagens->verifyDone();
}

TEST_F(CtrlPaciente, ListsFiltersOrdersAndTypedValuesAreStoredAtOnce)
{
    EXPECT_EQ(frame->ComboBox3->itemText(0), QStringLiteral("Todos"));
    EXPECT_EQ(frame->ComboBox3->count(), 5);
    EXPECT_EQ(frame->ComboBox1->count(), 4);
    EXPECT_EQ(frame->PageControl1->currentIndex(), 1);
    // The type filter belongs to the value list on page 0, and the frame opens on page 1.
    EXPECT_FALSE(frame->ComboBox3->isVisible());
    frame->PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(frame->ComboBox3->isVisible());

    // A value typed in gets the attendance and the moment, and is committed.
    db::DataSet* v = frame->CPSCONTROLEPAC;
    v->append();
    EXPECT_EQ(v->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 42);
    EXPECT_FALSE(v->fieldByName(QStringLiteral("DATAHORA"))->isNull());
    // Replaces the moment filled in by append with a fixed 08:00, which falls between the 07:00
    // and 09:00 rows added below and makes the order predictable.
    v->fieldByName(QStringLiteral("DATAHORA"))->setValue(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    v->fieldByName(QStringLiteral("TIPO"))->setValue(QStringLiteral("FREQUENCIA"));
    v->fieldByName(QStringLiteral("VALOR"))->setValue(70);
    v->post();
    EXPECT_EQ(gravados(), 1);
    executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (42, '2026-12-14 09:00', 'FREQUENCIA', 90)");
    executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (42, '2026-12-14 07:00', 'TEMPERATURA AXILAR', 36)");
    executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (41, '2026-12-14 07:00', 'FREQUENCIA', 60)");
    // "Todos": every value of the attendance, oldest first.
    frame->ComboBox3->setCurrentIndex(0);
    // Loads the list again, since the last three rows were inserted behind the open dataset. The
    // 60 of attendance 41 must not appear.
    frame->ComboBox3Click();
    QList<double> valores;
    for (v->first(); !v->eof(); v->next()) valores << v->fieldByName(QStringLiteral("VALOR"))->asFloat();
    EXPECT_EQ(valores, (QList<double>{36, 70, 90}));
    // Two clicks on "Valor": ascending, then descending.
    for (const QList<double>& esperado : {QList<double>{36, 70, 90}, QList<double>{90, 70, 36}}) {
        frame->DbGrid2TitleClick(2);
        valores.clear();
        for (v->first(); !v->eof(); v->next()) valores << v->fieldByName(QStringLiteral("VALOR"))->asFloat();
        EXPECT_EQ(valores, esperado);
    }
    // A new type is offered by the lists at once.
    frame->CONTROLEPAC->append();
    frame->CONTROLEPAC->fieldByName(QStringLiteral("DESCRICAO"))->setValue(QStringLiteral("GLICEMIA"));
    frame->CONTROLEPAC->post();
    // Posting the type refills the list without any handler being called: four types and the new
    // one.
    EXPECT_EQ(frame->ComboBox1->count(), 5);
    EXPECT_EQ(valorGravado(QStringLiteral("select count(*) from controlepac where descricao = 'GLICEMIA'")).toInt(), 1);
}

TEST_F(CtrlPaciente, TheBalanceChartTakesThePlaceOfTheValueCharts)
{
    // An hour of yesterday and the last hour.
    const QDateTime agora = QDateTime::currentDateTime();
    // Twenty hours back, set to minute 10 of its hour: at 15:30 this gives 19:10 of the day
    // before. It stays outside the last 12 hours and inside the last 24 whatever the time of the
    // run.
    const QDateTime ontem(agora.addSecs(-20 * 3600).date(), QTime(agora.addSecs(-20 * 3600).time().hour(), 10));
    // Minute 5 of the previous hour, so at 15:30 it is 14:05. That is less than two hours old,
    // well inside the 12-hour view.
    const QDateTime recente(agora.addSecs(-3600).date(), QTime(agora.addSecs(-3600).time().hour(), 5));
    const QString insere = QStringLiteral("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (42, :P0, :P1, :P2)");
    executa(insere, {ontem, QStringLiteral("ENTRADA SORO"), 500});
    // Thirty minutes after minute 10 is minute 40, still in the same hour, so 500 and 200 fall
    // into one row of the balance.
    executa(insere, {ontem.addSecs(30 * 60), QStringLiteral("SAIDA DIURESE"), 200});
    executa(insere, {recente, QStringLiteral("ENTRADA SORO"), 100});
    // A heart of the check on the balance: this value shares the moment of the 100 but is neither
    // intake nor output, and must leave the balance at 100.
    executa(insere, {recente, QStringLiteral("FREQUENCIA"), 80});
    frame->ComboBox1->setCurrentText(QStringLiteral("FREQUENCIA"));
    frame->ComboBox1Click();
    EXPECT_EQ(frame->Grafico->recordCount(), 1);
    frame->CheckBox1->setChecked(true);
    frame->CheckBox1Click();
    EXPECT_TRUE(frame->DBChart2->isVisible());
    frame->ComboBox2->setCurrentText(QStringLiteral("ENTRADA SORO"));
    frame->ComboBox2Click();
    // The 500 and the 100; the second chart has its own type and dataset, apart from the first
    // chart's single FREQUENCIA value.
    EXPECT_EQ(frame->Grafico1->recordCount(), 2);
    // Lets the pending layout and painting happen before a picture may be taken.
    QApplication::processEvents();
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty()) frame->grab().save(fotos + QStringLiteral("/graficos.png"));
    frame->otaldoInternamento1Click();
    EXPECT_FALSE(frame->DBChart1->isVisible());
    EXPECT_FALSE(frame->DBChart2->isVisible());
    EXPECT_TRUE(frame->DBChart3->isVisible());
    // A picture of the frame, for whoever looks (TAV_FOTOS names a folder).
    QApplication::processEvents();
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty()) frame->grab().save(fotos + QStringLiteral("/balanco.png"));
    // Yesterday's hour of 500 in and 200 out, then the last hour's 100.
    ASSERT_EQ(frame->BalHidrico->recordCount(), 2);
    frame->BalHidrico->first();
    // The intake of 500 less the output of 200.
    EXPECT_DOUBLE_EQ(frame->BalHidrico->fieldByName(QStringLiteral("VALOR"))->asFloat(), 300);
    frame->ltima12horas1Click();
    // The hour of 300 is now too old, which leaves the row of 100.
    ASSERT_EQ(frame->BalHidrico->recordCount(), 1);
    frame->BalHidrico->first();
    EXPECT_DOUBLE_EQ(frame->BalHidrico->fieldByName(QStringLiteral("VALOR"))->asFloat(), 100);
    // Choosing a type again brings the value charts back, the second one while checked.
    frame->CheckBox1->setChecked(false);
    // Cleared before the type is chosen again, so only the first value chart returns in place of
    // the balance.
    frame->CheckBox1Click();
    frame->ComboBox1Click();
    EXPECT_TRUE(frame->DBChart1->isVisible());
    EXPECT_FALSE(frame->DBChart2->isVisible());
    EXPECT_FALSE(frame->DBChart3->isVisible());
}

TEST_F(CtrlPaciente, AFileWithNoValueOfARegisteredTypeIsNotTakenAsImported)
{
    // The file has its own titles with XYZ as the only value column. The 5 reads correctly, but no
    // registered type has XYZ as its RESUMO.
    escreveMonitor(QStringLiteral("f.txt"), monitorArquivo(QStringLiteral("42"), {QStringLiteral("10:00\t5\t")}, QStringLiteral("Hora\tXYZ\t")));
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Nenhum valor do arquivo f.txt tem um tipo cadastrado (Resumo): nada foi importado."));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    // With no row stored under f.txt, nothing marks it as imported, and the next attempt is free
    // to take it.
    EXPECT_EQ(gravados(), 0);
    // Once the type is registered the same file is imported.
    executa("INSERT INTO CONTROLEPAC (DESCRICAO, RESUMO) VALUES ('ESCALA XYZ', 'XYZ')");
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo importado: f.txt"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    EXPECT_EQ(gravados(QStringLiteral("tipo = 'ESCALA XYZ' and valor = 5")), 1);
}

TEST_F(CtrlPaciente, AnotherStationImportingTheSameFileStoresItOnce)
{
    // The attendance needs a row in CPS1 because the other station locks that row; a SELECT WITH
    // LOCK that finds nothing holds nothing.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1) VALUES (42, 1, 10, 1, 1, 1, 1)");
    escreveMonitor(QStringLiteral("a.txt"), monitorArquivo(QStringLiteral("42"), {QStringLiteral("10:00\t36,5\t80\t")}));
    // The other station is storing the same file and has not finished.
    db::Database outra;
    ligaOutraEstacao(outra);
    // Declared after the connection it works on, so it is destroyed first.
    db::Transaction tr(&outra);
    {
        db::Query trava(&outra, &tr);
        // The lock lasts until the transaction ends, so it is still held during the first import
        // below.
        trava.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = 42 WITH LOCK"));
        trava.open();
        db::Query grava(&outra, &tr);
        grava.setSql(QStringLiteral("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR, ARQUIVO) "
                                    "VALUES (42, '2026-12-14 10:00', 'FREQUENCIA', 80, 'a.txt')"));
        grava.execSQL();
    }
    perguntaPasta();
    // While the other transaction is open the import fails with an error instead of storing a
    // second copy. Only the folder question is scripted, as no message about the file comes.
    EXPECT_THROW(frame->BitBtn1Click(), db::Error);
    mensagens->verifyDone();
    // The other station's row is not committed and so not seen here, and the failed import left
    // nothing of its own.
    EXPECT_EQ(gravados(), 0);
    // Ends the lock and makes the row visible, so the next import finds a.txt already stored.
    tr.commit();
    // Its work stored, the file is one already imported here too.
    perguntaPasta();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Arquivo já importado: a.txt"));
    frame->BitBtn1Click();
    mensagens->verifyDone();
    // The file holds two values, so a count of one means the row is the other station's and this
    // import added none.
    EXPECT_EQ(gravados(), 1);
}

}  // namespace
