// The spreadsheet import: a workbook written by another library read back as
// the sheet shows it, the type guessed per column, and sheet rows copied into
// a table through the column mapping, all or nothing.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <xlsxwriter.h>

#include "core/TiposPlanilha.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "integrations/FrImportExcel.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/os/Planilha.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// A cell of a fixture sheet: text, number, or a number shown as a date.
struct CelulaFixture {
    // Rows and columns count from 1, as celula() of the reader does; the step down to the
    // library's count from 0 is taken in escreveXlsx alone.
    int linha;   // from 1
    int coluna;  // from 1
    // Data is stored as a plain number too; what sets it apart from Numero is the format given
    // when the cell is written.
    enum { Texto, Numero, Data } tipo;
    // Held as a bare pointer: the characters must outlive the vector of cells, which literals do
    // by themselves.
    const char* texto;
    double numero;
};

// Writes the cells to a new one-sheet workbook. It returns void because the ASSERT macros need
// that, and a failed ASSERT leaves only this function: the calling test goes on and fails again
// where it opens the file.
void escreveXlsx(const QString& caminho, const std::vector<CelulaFixture>& celulas)
{
    lxw_workbook* livro = workbook_new(QFile::encodeName(caminho).constData());
    ASSERT_NE(livro, nullptr);
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* data = workbook_add_format(livro);
    // A workbook has no date cells, only numbers with a date format, so this format is all that
    // tells the reader to show 44927 as a day.
    format_set_num_format(data, "dd/mm/yyyy");
    for (const auto& c : celulas) {
        // The library counts rows and columns from 0: the fixture's (2, 1), cell A2, is written as
        // (1, 0).
        const auto l = static_cast<lxw_row_t>(c.linha - 1);
        const auto k = static_cast<lxw_col_t>(c.coluna - 1);
        if (c.tipo == CelulaFixture::Texto) worksheet_write_string(folha, l, k, c.texto, nullptr);
        else worksheet_write_number(folha, l, k, c.numero, c.tipo == CelulaFixture::Data ? data : nullptr);
    }
    // The file is put together only here, so nothing can read it before this call. It also frees
    // the workbook with its sheet and format, so none of those pointers may be used afterwards.
    ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
}

// Shorthands for text, number and date cells, which keep a whole sheet readable as one list.
// Numbers and dates carry an empty text, text cells a zero.
CelulaFixture t(int l, int c, const char* x) { return {l, c, CelulaFixture::Texto, x, 0}; }
CelulaFixture n(int l, int c, double v) { return {l, c, CelulaFixture::Numero, "", v}; }
CelulaFixture d(int l, int c, double v) { return {l, c, CelulaFixture::Data, "", v}; }

}  // namespace

// Holes are part of the fixture: column 3 has no title, and nothing stands between row 4 and the
// lone cell AB27, so the reader has to place cells by their address and not by counting them.
TEST(PlanilhaXlsx, ReadsTextNumbersDatesAndLeavesEmptyCellsEmpty)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("precos.xlsx"));
    // 44927 is 01/01/2023 (days after 30/12/1899); 45000.5 is 15/03/2023 at noon.
    escreveXlsx(arquivo, {t(1, 1, "Código"), t(1, 2, "Nome"), t(1, 4, "Valor"), t(1, 5, "Dia"), t(2, 1, "1.01.01.01-2"),
                          t(2, 2, "CONSULTA EM CONSULTÓRIO"), n(2, 4, 7.5), d(2, 5, 44927), n(3, 4, 12), n(3, 5, 44927),
                          n(4, 4, 0.001), t(27, 28, "AB27")});
    os::PlanilhaXlsx folha;
    QString erro;
    ASSERT_TRUE(folha.abre(arquivo, &erro)) << s(erro);
    // Cells (2, 5) and (3, 5) hold the same 44927, but only the first has the date format, so one
    // reads as a day and the other as digits. Decimals come with a comma, 0.001 as "0,001". Cell
    // (99, 99) lies outside the used area and gives an empty text, not an error.
    const struct {
        int l, c;
        const char* texto;
    } casos[] = {
        {1, 1, "Código"}, {2, 1, "1.01.01.01-2"}, {2, 2, "CONSULTA EM CONSULTÓRIO"}, {2, 3, ""},
        {2, 4, "7,5"},    {2, 5, "01/01/2023"},   {3, 4, "12"},    {3, 5, "44927"},   {4, 4, "0,001"},
        {1, 3, ""},       {27, 28, "AB27"},       {99, 99, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(s(folha.celula(c.l, c.c)), c.texto) << c.l << "," << c.c;
    // Both limits come from the single far cell: row 27, and column AB, which is 26 + 2 = 28.
    EXPECT_EQ(folha.ultimaLinha(), 27);
    EXPECT_EQ(folha.ultimaColuna(), 28);
}

// Proves that a failed abre both explains itself and empties the reader, so that cells of the
// workbook read before can't be taken for those of the file refused.
TEST(PlanilhaXlsx, AFileThatIsNoWorkbookIsToldAndKeepsNothing)
{
    QTemporaryDir pasta;
    const QString bom = pasta.filePath(QStringLiteral("bom.xlsx"));
    escreveXlsx(bom, {t(1, 1, "A")});
    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The real bytes are needed for the cut file: half a workbook still begins like one, but the
    // zip directory at its end is gone.
    const QByteArray bytes = f.readAll();
    f.close();
    const struct {
        const char* nome;
        QByteArray conteudo;
    } casos[] = {
        {"texto.xlsx", QByteArray("Codigo;Nome\n1;Consulta\n")},
        {"cortado.xlsx", bytes.left(bytes.size() / 2)},
        {"vazio.xlsx", QByteArray()},
    };
    for (const auto& c : casos) {
        os::PlanilhaXlsx folha;
        // A good workbook is loaded first. Without it the checks for zero rows and an empty cell
        // would pass even if a failed abre left the old content in place.
        ASSERT_TRUE(folha.abre(bom));
        QFile ruim(pasta.filePath(QLatin1String(c.nome)));
        ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
        ruim.write(c.conteudo);
        // Closing writes out what is still buffered, so abre finds the whole content on disk.
        ruim.close();
        QString erro;
        EXPECT_FALSE(folha.abre(ruim.fileName(), &erro)) << c.nome;
        // The message must carry the file's name, so the user knows which file was refused.
        EXPECT_TRUE(erro.contains(QLatin1String(c.nome))) << s(erro);
        EXPECT_EQ(folha.ultimaLinha(), 0) << c.nome;
        EXPECT_TRUE(folha.celula(1, 1).isEmpty()) << c.nome;
    }
    // A path where nothing exists, tried on a reader that never opened anything.
    os::PlanilhaXlsx folha;
    QString erro;
    EXPECT_FALSE(folha.abre(pasta.filePath(QStringLiteral("nao_existe.xlsx")), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

// Two steps are checked: tipovariavel gives one cell's text a type, and combinaTipo folds those
// types, cell by cell, into the type of the column.
TEST(TiposPlanilha, CellClassesAndTheColumnTypeTheyMake)
{
    const struct {
        const char* texto;
        // The type expected when the flag is true, and in the next field when it is false. Of
        // these samples only the decimal "7,5" depends on it: DOUBLE PRECISION with the flag,
        // VARCHAR without.
        const char* binario;
        const char* texto_;
    } classes[] = {
        {"12", "INTEGER", "INTEGER"},
        {"7,5", "DOUBLE PRECISION", "VARCHAR"},
        {"12/03/2021", "TIMESTAMP", "TIMESTAMP"},
        {"1/2/21", "VARCHAR", "VARCHAR"},       // 6 characters
        {"2021-03-12", "VARCHAR", "VARCHAR"},
        {"-5", "VARCHAR", "VARCHAR"},
        {"1.5", "VARCHAR", "VARCHAR"},
        {"12345678901234X", "INTEGER", "INTEGER"},  // only the first 14 characters are looked at
    };
    for (const auto& c : classes) {
        EXPECT_EQ(s(planilha::tipovariavel(QLatin1String(c.texto), true)), c.binario) << c.texto;
        EXPECT_EQ(s(planilha::tipovariavel(QLatin1String(c.texto), false)), c.texto_) << c.texto;
    }
    // Folds from the top of the column as an import would: CHAR(1) is the start value, and each
    // cell's type is combined with the result so far.
    const auto coluna = [](std::initializer_list<const char*> celulas, bool binario) {
        QString tipo = QStringLiteral("CHAR(1)");
        for (const char* c : celulas) tipo = planilha::combinaTipo(tipo, planilha::tipovariavel(QLatin1String(c), binario));
        return s(tipo);
    };
    // The integer 3 after the decimal doesn't narrow the column again: INTEGER, then DOUBLE
    // PRECISION, and it stays there.
    EXPECT_EQ(coluna({"12", "7,5", "3"}, true), "DOUBLE PRECISION");
    EXPECT_EQ(coluna({"12", "7,5", "3"}, false), "VARCHAR");
    // A date and a number have no common type but text, whichever comes first; hence the same pair
    // in both orders.
    EXPECT_EQ(coluna({"01/02/2020", "5"}, true), "VARCHAR");
    EXPECT_EQ(coluna({"5", "01/02/2020"}, true), "VARCHAR");
    EXPECT_EQ(coluna({"01/02/2020", "03/04/2021"}, true), "TIMESTAMP");
    // With no cells the start value comes back untouched.
    EXPECT_EQ(coluna({}, true), "CHAR(1)");
}

// The cleaners take text as the sheet gives it, while dataSerial and Converte turn a value into
// what the column stores. Converte has three outcomes: a value, an exception for text that doesn't
// fit the type, and no value for a type it doesn't know.
TEST(TiposPlanilha, CleanersAndSerialDates)
{
    // Points and dash go but every digit stays, the one after the dash included, so the code keeps
    // 8 digits. The line break in the next sample goes as well.
    EXPECT_EQ(s(planilha::removePonto_TracCODIGOAMB(QStringLiteral("1.01.01.01-2"))), "10101012");
    EXPECT_EQ(s(planilha::removePonto_TracCODIGOAMB(QStringLiteral("4.03.01.08-0\n"))), "40301080");
    EXPECT_EQ(s(planilha::limpaTexto(QStringLiteral("NOME\n"))), "NOME");
    EXPECT_EQ(s(planilha::limpaTexto(QString())), "");
    // More than trailing blanks is dropped: what follows the space goes with it, so "0,25 x"
    // becomes "0,25".
    EXPECT_EQ(s(planilha::TiraEspacoFinal(QStringLiteral("0,25 x"))), "0,25");
    EXPECT_EQ(s(planilha::TiraEspacoFinal(QStringLiteral("AB  "))), "AB");
    // 44927 days after 30/12/1899 is 01/01/2023; day 60 is 28/02/1900 counted from there.
    EXPECT_EQ(planilha::dataSerial(44927)->date(), QDate(2023, 1, 1));
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(planilha::dataSerial(44927.75)->time(), QTime(18, 0));
    // Day 0 is 30/12/1899, so day 1 is the last day of that year.
    EXPECT_EQ(planilha::dataSerial(1)->date(), QDate(1899, 12, 31));
    // Zero gives no date, and neither does 3,000,000, which would fall beyond the year 9999. The
    // caller gets an empty optional and has to test it before use.
    EXPECT_FALSE(planilha::dataSerial(0).has_value());
    EXPECT_FALSE(planilha::dataSerial(3e6).has_value());
    // A date column takes a serial number as well as a written day; the next check covers the
    // dd/mm/yyyy form.
    EXPECT_EQ(importaexcel::Converte(QStringLiteral("DATE"), QStringLiteral("44927"))->toDateTime().date(), QDate(2023, 1, 1));
    EXPECT_EQ(importaexcel::Converte(QStringLiteral("TIMESTAMP"), QStringLiteral("05/06/2024"))->toDateTime().date(),
              QDate(2024, 6, 5));
    // The same text as above, but with the third argument true the serial number is refused.
    EXPECT_THROW(importaexcel::Converte(QStringLiteral("DATE"), QStringLiteral("44927"), true), std::runtime_error);
    EXPECT_THROW(importaexcel::Converte(QStringLiteral("INTEGER"), QStringLiteral("dez")), std::runtime_error);
    // 40000 is a good integer but too large for SMALLINT, whose 16 bits end at 32767, so it is
    // refused rather than wrapped round.
    EXPECT_THROW(importaexcel::Converte(QStringLiteral("SMALLINT"), QStringLiteral("40000")), std::runtime_error);
    // A point for thousands together with a decimal comma is refused, not guessed at; "7,5" alone
    // is read as 7.5.
    EXPECT_THROW(importaexcel::Converte(QStringLiteral("FLOAT"), QStringLiteral("1.234,5")), std::runtime_error);
    EXPECT_DOUBLE_EQ(importaexcel::Converte(QStringLiteral("FLOAT"), QStringLiteral("7,5"))->toDouble(), 7.5);
    EXPECT_FALSE(importaexcel::Converte(QStringLiteral("XPTO"), QStringLiteral("1")).has_value());
}

// Gives each test a small table of its own and a sheet held in memory, so that Insere can be tried
// without any workbook file. A test fills planilhaTeste, calls importa with the last row, then
// asks the database what arrived.
class ImportaExcel : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // NOME is both NOT NULL and UNIQUE on purpose: a repeated name passes the conversion and
        // fails only in the database, the failure the all-or-nothing test needs.
        executa(QStringLiteral("CREATE TABLE IMPORTA_TESTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL UNIQUE, "
                               "QTD INTEGER, VALOR DOUBLE PRECISION, DIA DATE, ORIGEM VARCHAR(5))"));
        executa(QStringLiteral("CREATE GENERATOR GEN_IMPORTA_TESTE"));
        // Starting at 100 makes the first key drawn 101, a number the tests can check exactly.
        executa(QStringLiteral("SET GENERATOR GEN_IMPORTA_TESTE TO 100"));
    }
    // Plays the sheet for Insere. A cell not in the list gives a null string, as a blank cell
    // would. Numbers would come with a decimal point, not the comma the reader shows, so the tests
    // that use this write their numbers as text.
    QString celula(int l, int c) const
    {
        for (const auto& x : planilhaTeste)
            if (x.linha == l && x.coluna == c) return x.tipo == CelulaFixture::Texto ? QString::fromUtf8(x.texto) : QString::number(x.numero);
        return QString();
    }
    // Runs Insere over the sheet down to row ultima; row 1 holds the titles and is not stored. A
    // number in front of a destination links it to the source column of that number, "0" marks the
    // key drawn from the generator, and "+" a constant, here XLSX, put in every row.
    importaexcel::Resultado importa(int ultima)
    {
        const QList<importaexcel::Origem> origem{{"1", "NOME", ""}, {"2", "QTD", ""}, {"3", "VALOR", ""}, {"4", "DIA", ""}};
        const QList<importaexcel::Destino> destino{{"0", "ID", "INTEGER", "", ""},
                                                   {"1", "NOME", "VARCHAR(20)", "20", ""},
                                                   {"2", "QTD", "INTEGER", "", ""},
                                                   {"3", "VALOR", "FLOAT", "", ""},
                                                   {"4", "DIA", "DATE", "", ""},
                                                   {"+", "ORIGEM", "VARCHAR(5)", "5", "XLSX"}};
        return importaexcel::Insere(*SGBD()->TransFatura, QStringLiteral("IMPORTA_TESTE"), QStringLiteral("ID"),
                                    QStringLiteral("GEN_IMPORTA_TESTE"), origem, destino,
                                    [this](int l, int c) { return celula(l, c); }, ultima);
    }
    // Read through the lambda while Insere runs, so it must be filled before importa is called.
    std::vector<CelulaFixture> planilhaTeste;
};

// Text that can't be converted costs only its own row, unlike a database failure, which undoes the
// whole import.
TEST_F(ImportaExcel, RowsArriveConvertedBadRowsAreToldAndTheRestGoesIn)
{
    // Row 3 has letters in an integer column; row 5 is empty; row 6 a dd/mm/yyyy date.
    planilhaTeste = {t(1, 1, "Nome"), t(1, 2, "Qtd"), t(1, 3, "Valor"), t(1, 4, "Dia"),
                     t(2, 1, "GAZE"), t(2, 2, "3"), t(2, 3, "7,5"), t(2, 4, "44927"),
                     t(3, 1, "LUVA"), t(3, 2, "dez"), t(3, 3, "1"),
                     t(4, 1, "SERINGA"),
                     t(6, 1, "AGULHA"), t(6, 2, "12"), t(6, 4, "05/06/2024")};
    const auto r = importa(6);
    // Rows 2, 4 and 6 go in and row 3 is refused; the empty row 5 counts as neither, so the two
    // counts add up to 4 although 5 rows follow the titles.
    EXPECT_EQ(r.inseridos, 3);
    EXPECT_EQ(r.rejeitados, 1);
    ASSERT_EQ(r.log.size(), 1);
    // The log names the sheet's own row number, the column and the text found, which is what the
    // user needs to find the cell.
    EXPECT_EQ(s(r.log.first()), "Erro na importação do Registro 3: coluna QTD, valor \"dez\": não é um número inteiro");
    // A second connection sees only committed rows, so the counts read through it prove that the
    // import ended its transaction.
    db::Database outra;
    ligaOutraEstacao(outra);
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COUNT(*) FROM IMPORTA_TESTE")).toInt(), 3);
    // One row shows every kind of value: 7,5 became a number, the serial 44927 a date, ORIGEM its
    // constant and ID the first key after 100.
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT QTD || '|' || VALOR || '|' || DIA || '|' || ORIGEM || '|' || ID "
                                                   "FROM IMPORTA_TESTE WHERE NOME = 'GAZE'")).toString().toStdString(),
              "3|7.500000000000000|2023-01-01|XLSX|101");
    // Blank cells must arrive as NULL and not as zero or an empty text. COALESCE makes the NULLs
    // visible, since joining a NULL with || would make the whole result NULL.
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COALESCE(QTD, -1) || '|' || COALESCE(DIA, 'nula') "
                                                   "FROM IMPORTA_TESTE WHERE NOME = 'SERINGA'")).toString().toStdString(),
              "-1|nula");
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT DIA FROM IMPORTA_TESTE WHERE NOME = 'AGULHA'")).toDate(), QDate(2024, 6, 5));
}

// GAZE and LUVA are already inserted when the fourth row fails, so an empty table afterwards means
// that they were taken back.
TEST_F(ImportaExcel, ADatabaseFailureOnALaterRowStoresNothing)
{
    // The second GAZE breaks the unique name after two rows went in.
    planilhaTeste = {t(1, 1, "Nome"), t(2, 1, "GAZE"), t(3, 1, "LUVA"), t(4, 1, "GAZE")};
    EXPECT_THROW(importa(4), db::Error);
    db::Database outra;
    ligaOutraEstacao(outra);
    // Another connection would show no rows even if they were merely uncommitted; the count asked
    // through the fixture itself is there to show that they are gone.
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COUNT(*) FROM IMPORTA_TESTE")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM IMPORTA_TESTE")).toInt(), 0);
}

// Column and table names can't be bound as parameters of a statement as values can, so a name that
// isn't the table's has to stop the import before it reaches any SQL.
TEST_F(ImportaExcel, AColumnNameTheTableLacksStopsBeforeAnyRow)
{
    planilhaTeste = {t(1, 1, "Nome"), t(2, 1, "GAZE")};
    // The first destination is good and the second is not, so a check made column by column during
    // the inserts wouldn't be enough.
    const QList<importaexcel::Destino> destino{{"1", "NOME", "VARCHAR(20)", "20", ""},
                                               {"+", "NOME2 = 1; DELETE FROM X", "VARCHAR(5)", "5", "A"}};
    EXPECT_THROW(importaexcel::Insere(*SGBD()->TransFatura, QStringLiteral("IMPORTA_TESTE"), QStringLiteral("ID"), QString(),
                                      {{"1", "NOME", ""}}, destino, [this](int l, int c) { return celula(l, c); }, 2),
                 db::Error);
    // The same rule for the table name: a text that goes on after the name is refused with a
    // db::Error.
    EXPECT_THROW(importaexcel::Insere(*SGBD()->TransFatura, QStringLiteral("IMPORTA_TESTE; DROP"), QStringLiteral("ID"), QString(),
                                      {{"1", "NOME", ""}}, destino, [this](int l, int c) { return celula(l, c); }, 2),
                 db::Error);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM IMPORTA_TESTE")).toInt(), 0);
}

// The services table through the frame, as the catalogue's page does it:
// the default mapping, the price table of the host, the cleaners.
TEST_F(ImportaExcel, TheFrameImportsAPriceTableIntoTheServicesWithTheDefaultMapping)
{
    criaDados();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("tabela.xlsx"));
    // Longer than the 70 characters that arrive in A_NOME, to show the cut. It must live as long
    // as celulas, which keeps only the pointer to its characters.
    const std::string nome90(90, 'N');
    std::vector<CelulaFixture> celulas;
    // Titles in all 21 columns, so the sheet's width doesn't depend on which cells the data rows
    // fill.
    for (int c = 1; c <= 21; ++c) celulas.push_back(t(1, c, "T"));
    // Row 2 is complete enough to go in; row 3 has the word "muito" in column 11, which INCIDENCIA
    // can't take, so exactly one of the two rows is stored.
    celulas.insert(celulas.end(), {t(2, 2, "1.01.01.01-2"), t(2, 3, nome90.c_str()), n(2, 8, 12), n(2, 9, 7.5), t(2, 10, "2B x"),
                                   n(2, 11, 2), t(2, 16, "C"), t(2, 21, "S"), t(3, 2, "4.03.01.08-0"), t(3, 3, "HEMOGRAMA"),
                                   t(3, 11, "muito")});
    escreveXlsx(arquivo, celulas);

    TFrImportExcel quadro;
    quadro.tabelaAtual = [] { return QVariant(21); };
    // Replaces the file dialog, which would wait for a user; SpeedButton3Click gets the path from
    // here.
    quadro.escolheArquivo = [&] { return arquivo; };
    // Only an upper limit: after reading, the field holds the last row really used, 3.
    quadro.x_Linhas->setText(QStringLiteral("5000"));
    quadro.SpeedButton3Click();
    ASSERT_TRUE(quadro.w_TabelasDblClick());
    EXPECT_EQ(s(quadro.x_Linhas->text()), "3");
    // Type row N+1 = 4: column 8 holds an integer, column 9 a decimal without cbBinario.
    EXPECT_EQ(s(quadro.TabExcel->item(4, 8)->text()), "INTEGER");
    // "7,5" has three characters and the name ninety: the text length in the guessed type follows
    // the column's cell.
    EXPECT_EQ(s(quadro.TabExcel->item(4, 9)->text()), "VARCHAR(3)");
    EXPECT_EQ(s(quadro.TabExcel->item(4, 3)->text()), "VARCHAR(90)");
    quadro.SpeedButton4Click();
    quadro.MontaMapeamento();
    EXPECT_EQ(s(quadro.w_Chave->text()), "CODIGOSERV");
    ASSERT_EQ(quadro.Tab2->rowCount(), 22);
    EXPECT_EQ(s(quadro.Tab2->item(5, 4)->text()), "21");  // TABELA: the host's price table

    // Counted beforehand because the test data may already hold services; only the difference is
    // checked.
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM SERVICOS")).toInt();
    tav::test::ScriptedMessages respostas;
    // The answer has to be scripted before the click, since the message comes up inside
    // BitBtn2Click. It is a warning and not a notice because one row was refused.
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("1 registro(s) importado(s)"));
    EXPECT_EQ(quadro.BitBtn2Click(), 1) << s(quadro.LogImporta->toPlainText());
    respostas.verifyDone();
    EXPECT_TRUE(quadro.LogImporta->toPlainText().contains(QStringLiteral("Registro 3: coluna INCIDENCIA, valor \"muito\"")))
        << s(quadro.LogImporta->toPlainText());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SERVICOS")).toInt(), antes + 1);
    db::Database outra;
    ligaOutraEstacao(outra);
    const QString linha = valorGravadoEm(outra, QStringLiteral(
        "SELECT A_CODAMB || '|' || CHAR_LENGTH(A_NOME) || '|' || CH || '|' || CO || '|' || CHB || '|' || INCIDENCIA || '|' || "
        "GRUPO || '|' || AUTORIZACAO || '|' || TABELA || '|' || A_TIPO || '|' || ATIVO || '|' || A_MAXIMO || '|' || GRUPOSUS "
        "FROM SERVICOS WHERE A_CODAMB = '10101012' AND TABELA = 21")).toString();
    // The values after cleaning: the code without marks, the name cut from 90 to 70, "2B x" down
    // to 2B. TABELA is the 21 given by tabelaAtual, while H, 125 and 00 stand in no cell of the
    // row.
    EXPECT_EQ(s(linha), "10101012|70|12.00000000000000|7.500000000000000|2B|2|C|S|21|H|S|125|00");
}

// The spreadsheet the demonstration imports: every procedure goes in.
TEST_F(ImportaExcel, TheDemoSpreadsheetImportsEveryProcedure)
{
    criaDados();
    TFrImportExcel quadro;
    quadro.tabelaAtual = [] { return QVariant(22); };
    // Folder and file name are set directly, without the choice through SpeedButton3Click. The
    // folder ends in a slash because the name follows it bare.
    quadro.w_Path->setText(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/"));
    quadro.Arquivo = QStringLiteral("tabela_precos_demo.xlsx");
    quadro.x_Linhas->setText(QStringLiteral("5000"));
    ASSERT_TRUE(quadro.w_TabelasDblClick());
    // The title row and 12 procedures.
    EXPECT_EQ(s(quadro.x_Linhas->text()), "13");
    quadro.SpeedButton4Click();
    quadro.MontaMapeamento();
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM SERVICOS WHERE TABELA = 22")).toInt();
    tav::test::ScriptedMessages respostas;
    // With no row refused the same message comes as a notice and not as a warning.
    respostas.expect(ui::MsgKind::Information, QStringLiteral("12 registro(s) importado(s)"));
    EXPECT_EQ(quadro.BitBtn2Click(), 12);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SERVICOS WHERE TABELA = 22")).toInt(), antes + 12);
    // The procedure is looked up by its code without points and dash, so the query also shows that
    // the code was cleaned on the way in.
    EXPECT_EQ(s(valor(QStringLiteral("SELECT A_NOME || '|' || CO || '|' || CHB || '|' || A_PORTE FROM SERVICOS "
                                     "WHERE TABELA = 22 AND A_CODAMB = '40301080'")).toString()),
              "HEMOGRAMA COM CONTAGEM DE PLAQUETAS OU FRACOES|1.250000000000000|1A|1.000000000000000");
}

// A sheet the reader refuses (here a cell of a text longer than a cell
// takes, 40.000 characters; a sheet of more cells than the reader keeps is
// told the same way) is refused where it is chosen: the user is told why,
// and the sheet read before stays in the grid.
TEST_F(ImportaExcel, ASheetTheReaderRefusesIsToldAndTheGridKeepsTheLastSheet)
{
    criaDados();
    TFrImportExcel quadro;
    quadro.w_Path->setText(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/"));
    quadro.Arquivo = QStringLiteral("tabela_precos_demo.xlsx");
    quadro.x_Linhas->setText(QStringLiteral("5000"));
    ASSERT_TRUE(quadro.w_TabelasDblClick());
    // Taken after the good read and before the bad one, to compare the grid with at the end.
    const int linhas = quadro.TabExcel->rowCount();
    const QString titulo = quadro.TabExcel->item(1, 1)->text();

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("longa.xlsx"));
    lxw_workbook* livro = workbook_new(QFile::encodeName(arquivo).constData());
    ASSERT_NE(livro, nullptr);
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    worksheet_write_string(folha, 0, 0, "Código", nullptr);
    const std::string longo(40000, 'X');
    // The long text goes in as the stored result of a formula, because worksheet_write_string
    // itself refuses more than 32,767 characters. Row 1, column 1 counted from 0 is the B2 that
    // the message names.
    worksheet_write_formula_str(folha, 1, 1, "=A1", nullptr, longo.c_str());
    ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);

    quadro.escolheArquivo = [&] { return arquivo; };
    quadro.SpeedButton3Click();
    // The first read lowered the limit to the rows of that sheet, so it is raised again before the
    // second.
    quadro.x_Linhas->setText(QStringLiteral("5000"));
    tav::test::ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Error,
                     QStringLiteral("A planilha longa.xlsx não pode ser lida: a célula B2 passa de 32.767 caracteres, o máximo de uma célula."));
    EXPECT_FALSE(quadro.w_TabelasDblClick());
    respostas.verifyDone();
    // Row count and first title together show that the refused sheet neither cleared nor partly
    // filled the grid.
    EXPECT_EQ(quadro.TabExcel->rowCount(), linhas);
    EXPECT_EQ(s(quadro.TabExcel->item(1, 1)->text()), s(titulo));
}
