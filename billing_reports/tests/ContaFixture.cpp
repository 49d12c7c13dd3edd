/*
 * Builds a hospital account in test databases and lets tests print it without a preview. SetUp
 * hands its inserts to the base fixture and then opens the attendance; the tests add rows through
 * the same insert helpers. The print window is created on first use, and each print it shows
 * replaces the captured pages and text and raises the print counter. Two free functions then find
 * a value in that text by its position relative to a label. TearDown destroys the window before
 * the base fixture cleans up.
 */
#include "billing_reports/tests/ContaFixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <memory>

#include "billing_reports/xFormConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "tests/support/TestDatabase.h"

QString ContaFixture::outrosBancos() const
{
    return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\nfinanceiro=") +
           tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
}

void ContaFixture::SetUp()
{
    AtendimentoFixture::SetUpComLinhas(QStringLiteral("conta"), [this] {
        executa("UPDATE CPS1 SET CODIGOPLA = 3, A_TIPO = '1', MATRICULA = '0099887766', DATASAIDA = :P0, HORASAIDA = :P1",
                {QDateTime(dia.addDays(3), QTime(0, 0)), QDateTime(dia.addDays(3), QTime(15, 0))});
        executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '4.01.00' WHERE CONVENIO = 10");
        // The doubled quote is the SQL escape, so the stored name is D'ANGELO. The supplier row
        // 701 of the stock database, added below, has the same name and CPF.
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF) VALUES (2, 'DRA. D''ANGELO', 'S', '98765432100')");
        // Both professionals charge as clinicians (the summary's item condensation needs it).
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, CBO) VALUES ('CLINICA MEDICA', '0001', '225125')");
        executa("UPDATE MEDICOS SET ESPECIAL = '0001'");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (1, 'CLINICO')");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (2, 'UTI')");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, A_DATAFIM, A_HORAFIM, FATURANO, TIPOGUIA, A_VIA) "
                "VALUES (1, 1, 1, 10, :P0, :P1, :P2, :P3, 0, '2', '1')",
                {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0)), QDateTime(dia.addDays(2), QTime(0, 0)),
                 QDateTime(dia.addDays(2), QTime(10, 0))});
        // Starts at the minute part 1 ends, 12/03 10:00, and has no A_DATAFIM or A_HORAFIM, so the
        // part counts as open and prints an empty end.
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, FATURANO, TIPOGUIA) "
                "VALUES (2, 1, 2, 10, :P0, :P1, 0, '+')",
                {QDateTime(dia.addDays(2), QTime(0, 0)), QDateTime(dia.addDays(2), QTime(10, 0))});
        const char* servicos[][4] = {{"901", "60000001", "D", "DIARIA DE ENFERMARIA"}, {"902", "10101012", "H", "VISITA HOSPITALAR"},
                                     {"903", "40301010", "E", "HEMOGRAMA"},             {"904", "60000002", "T", "TAXA DE SALA"},
                                     {"905", "41001010", "Q", "TOMOGRAFIA DE CRANIO"}};
        // The texts go straight into the SQL string, so a name with an apostrophe added to the
        // table above must have it doubled.
        for (const auto& s : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM) VALUES (%1, '%2', '%3', '%4', 'S', 1, 1)")
                        .arg(QLatin1String(s[0]), QLatin1String(s[1]), QLatin1String(s[2]), QLatin1String(s[3])));
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (801, 'DIPIRONA 1G', '72140011')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (802, 'PROTESE DE QUADRIL', '72000008')");

        // Treatment 1: charged daily rates, a visit, an exam, a fee not charged
        // and a blocked one; treatment 2: a rate, a tomography and a visit
        // charged by the professional.
        procedimento(1, 901, "60000001", 1, 150, QString(), dia, QTime(8, 0));
        procedimento(1, 901, "60000001", 1, 150, "S", dia.addDays(1), QTime(8, 0));
        procedimento(1, 902, "10101012", 1, 80, "S", dia, QTime(9, 0));
        procedimento(1, 903, "40301010", 2, 12.5, "S", dia.addDays(1), QTime(7, 0));
        procedimento(1, 902, "10101012", 2, 80, "N", dia.addDays(1), QTime(9, 0));
        // No charged row has the amounts 33 and, further down, 90, so a test can prove that these
        // rows are left out by searching the print for the text.
        procedimento(1, 904, "60000002", 1, 33, "B", dia, QTime(9, 0));
        procedimento(2, 904, "60000002", 1, 40, "S", dia.addDays(2), QTime(11, 0));
        procedimento(2, 905, "41001010", 2, 300, "S", dia.addDays(2), QTime(12, 0));
        procedimento(2, 902, "10101012", 2, 90, "H", dia.addDays(3), QTime(9, 0));
        // The value is per unit: 3 at 2.5 make 7.50. The charged rows of treatment 1 come to 150 +
        // 150 + 80 + 12.50 + 7.50 = 400, those of treatment 2 to 40 + 300 + 4000 = 4340. Tests
        // expect totals built on these sums, so a changed row here moves them.
        material(1, 801, 3, 2.5, "S", dia);
        material(2, 802, 1, 4000, "S", dia.addDays(2));
        material(2, 801, 2, 2.5, "N", dia.addDays(2));
        executaEm(sgbd->Almoxa, "INSERT INTO CADASTRO (FORNECEDOR, NOME, CPF) VALUES (700, 'DR. TESTE', '12345678901')");
        executaEm(sgbd->Almoxa, "INSERT INTO CADASTRO (FORNECEDOR, NOME, CPF) VALUES (701, 'DRA. D''ANGELO', '98765432100')");
    });
    abreAtendimento();
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
}

void ContaFixture::TearDown()
{
    // The member would otherwise live until the fixture's destructor, which GoogleTest runs after
    // TearDown, and so outlast what the base fixture takes down.
    m_janela.reset();
    AtendimentoFixture::TearDown();
}

int ContaFixture::procedimento(int tratamento, int servico, const QString& codigo, int medico, double preco, const QString& cobrar,
                               const QDate& data, const QTime& hora, int quantidade)
{
    // An empty charge mark is stored as NULL, not as an empty string. The row always belongs to
    // attendance 1.
    executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, A_DATA, A_HORA, "
            "A_CODMOE, CODIGO) VALUES (1, :P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, 5, 1)",
            {tratamento, servico, codigo, medico, quantidade, preco, cobrar.isEmpty() ? QVariant() : QVariant(cobrar),
             QDateTime(data, QTime(0, 0)), QDateTime(data, hora)});
    // The highest key is the new row's only while keys grow with each insert.
    return valor("SELECT MAX(INTER3NO) FROM INTER3").toInt();
}

int ContaFixture::material(int tratamento, int codigomm, int quantidade, double valorUnit, const QString& cobrar, const QDate& data,
                           const QTime& hora)
{
    executa("INSERT INTO INTER32 (CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE, VALOR, COBRAR, A_DATA, A_HORA, CODIGO) "
            "VALUES (1, :P0, :P1, :P2, :P3, :P4, :P5, :P6, 1)",
            {tratamento, codigomm, quantidade, valorUnit, cobrar.isEmpty() ? QVariant() : QVariant(cobrar),
             QDateTime(data, QTime(0, 0)), QDateTime(data, hora)});
    // The key column of INTER32 is also called INTER3NO; its values are separate from those of the
    // procedure table.
    return valor("SELECT MAX(INTER3NO) FROM INTER32").toInt();
}

void ContaFixture::versaoTiss(const QString& versao)
{
    executa("UPDATE CONVENIO SET VERSAO_SCHEMA = :P0 WHERE CONVENIO = 10", {versao});
    // Reopening makes the shared list read the new version, but loses its position, hence the
    // locate on insurer 10.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {10});
}

void ContaFixture::executaEm(db::Database* banco, const QString& sql)
{
    db::Query q(banco, banco->defaultTransaction());
    q.setSql(sql);
    q.execSQL();
    // Commits the row while keeping the default transaction usable for the next statement.
    banco->defaultTransaction()->commitRetaining();
}

QVariant ContaFixture::noFinanceiro(const QString& sql) const { return valorGravadoEm(*sgbd->Financeiro, sql); }

TFormConta& ContaFixture::janela()
{
    // Activation happens once per test. Later calls return the same window with the options and
    // marks that earlier steps left in it.
    if (!m_janela) {
        m_janela = std::make_unique<TFormConta>();
        // Set before FormActivate, so no print can reach the normal preview. The lambda holds
        // this, so the window must not outlive the fixture.
        m_janela->mostra = [this](report::Report& r, bool) {
            ultimoDoc = r.layout();
            ultima = report::captureText(ultimoDoc);
            ++impressos;
        };
        m_janela->FormActivate();
    }
    return *m_janela;
}

void ContaFixture::soParte(int parte)
{
    TFormConta& j = janela();
    // Runs before the loop, so that it cannot disturb the mark set there.
    j.SpeedButton2Click();
    // The loop goes on to the end after a match, leaving the cursor on the last part and not on
    // the marked one. An unknown number marks nothing.
    for (j.Inter2->first(); !j.Inter2->eof(); j.Inter2->next())
        if (j.Inter2->fieldByName("INTER2NO")->asInteger() == parte) {
            j.Inter2->edit();
            j.Inter2->fieldByName("MARCADO")->setValue(QStringLiteral("S"));
            j.Inter2->post();
        }
}

// Uses the first occurrence of the label. A missing label returns "<sem ...>" with its name, so a
// failed comparison shows which one; a label with nothing to its right returns an empty string.
QString valorAoLado(const report::TextCapture& c, const QString& rotulo)
{
    const report::CapturedItem* r = c.first(rotulo);
    if (!r) return QStringLiteral("<sem ") + rotulo + QLatin1Char('>');
    QString melhor;
    // -1 means no candidate yet. With the label at x 10 and texts at 60 and 40, 60 is taken first
    // and 40 then replaces it.
    double x = -1;
    for (const report::CapturedItem& i : c.items)
        if (i.page == r->page && qAbs(i.y - r->y) < 0.5 && i.x > r->x && (x < 0 || i.x < x) && i.text != rotulo) {
            x = i.x;
            melhor = i.text;
        }
    return melhor;
}

QString valorAbaixo(const report::TextCapture& c, const QString& rotulo, int pagina)
{
    const report::CapturedItem* r = nullptr;
    // No break, so the last exact match on the page wins, whereas valorAoLado takes the first.
    for (const report::CapturedItem& i : c.items)
        if (i.text == rotulo && i.page == pagina) r = &i;
    if (!r) return QStringLiteral("<sem ") + rotulo + QLatin1Char('>');
    QString melhor;
    double y = -1;
    // The window runs from 0.5 to 8 below the caption and from 1 left to 30 right of its x. For a
    // caption at (50, 100), a text at (49, 104) qualifies, while (85, 104) and (50, 109) do not.
    // The topmost wins; at equal height the one captured first stays.
    for (const report::CapturedItem& i : c.items)
        if (i.page == r->page && i.y > r->y + 0.5 && i.y < r->y + 8 && i.x >= r->x - 1 && i.x < r->x + 30 && (y < 0 || i.y < y)) {
            y = i.y;
            melhor = i.text;
        }
    return melhor;
}
