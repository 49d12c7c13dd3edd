// The vital-signs sheet and its filter: the balance and drains of an entry,
// the period from one morning to the next with the balance before it, the
// balance carried from page to page, and what the filter hands the sheet.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <memory>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/FiltroSinaisVitaes.h"
#include "nursing/Ficha_SinaisVitaes.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Shared ground for the vital-signs tests. User 7 is logged in, and the display handler of the
// receita module is replaced by one that keeps the text of the document and whether it was sent
// straight to the printer. Tests insert entries, press a filter button and then read mostrado,
// which holds the last document only.
class SinaisVitais : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BIA ENFERMEIRA', 'S')");
        logaUsuario(7);
        Sessao().UsuarioEmUso = QStringLiteral("7");
        // The handler captures this, so it must not outlive the fixture; TearDown takes it out
        // again.
        receita::setMostrador([this](const report::Document& d, bool direto) {
            mostrado = report::captureText(d);
            impresso = direto;
        });
    }
    void TearDown() override
    {
        receita::setMostrador({});
        filtro.reset();
        // The session is shared by the whole process. Putting a fresh one back keeps user 7 from
        // leaking into the next test.
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // A vital-sign entry of attendance 1 with the amounts given as "COLUMN=value".
    void entrada(int numero, const QDateTime& quando, std::initializer_list<std::pair<const char*, int>> valores, int cps = 1)
    {
        // Column names can't be bound as parameters, so they are joined into the SQL text while
        // the amounts are bound. With VO=300 and IV=200 the statement gains ", VO, IV" and ", :P3,
        // :P4", after the three fixed parameters :P0 to :P2.
        QString colunas, marcas;
        QVariantList params{numero, quando, cps};
        for (const auto& [coluna, valor] : valores) {
            colunas += QStringLiteral(", ") + QLatin1String(coluna);
            // The size before the append is the index the value is about to get, so this line must
            // stay ahead of the append.
            marcas += QStringLiteral(", :P%1").arg(params.size());
            params << valor;
        }
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, DATAHORA, CODIGOCPS, TIPO, CONTEUDO, USER1" + colunas +
                    ") VALUES (:P0, :P1, :P2, '7', 'SINAIS VITAIS', 7" + marcas + ")",
                params);
    }
    void remedio(int indice, int entrada, const char* nome, int ml)
    {
        // The second argument is the number given to entrada, which ties the medicine to its
        // vital-sign entry.
        executa("INSERT INTO MEDICAMENTOBALANCO (INDICE, NUMERO, NOME, QUANTIDADE) VALUES (:P0, :P1, :P2, :P3)",
                {indice, entrada, QString::fromLatin1(nome), ml});
    }
    TFiltroSinaisVitaes& periodo(const QDate& de, const char* h1, const QDate& ate, const char* h2)
    {
        // Built on first use and then kept, so a test that calls periodo twice works on the same
        // filter and the same sheet. All four period fields are set again on each call.
        if (!filtro) filtro = std::make_unique<TFiltroSinaisVitaes>();
        filtro->codigopac = QStringLiteral("1");
        filtro->w_Data1->setDate(de);
        filtro->w_Hora1->setText(QLatin1String(h1));
        filtro->w_Data2->setDate(ate);
        filtro->w_Hora2->setText(QLatin1String(h2));
        return *filtro;
    }
    // The text drawn right after a caption on a page.
    QString depois(int pagina, const char* rotulo) const
    {
        const QStringList t = mostrado->texts(pagina);
        const qsizetype i = t.indexOf(QString::fromUtf8(rotulo));
        return i < 0 || i + 1 >= t.size() ? QStringLiteral("<none>") : t[i + 1];
    }

    std::unique_ptr<TFiltroSinaisVitaes> filtro;
    // Empty until the handler runs, which lets a test tell that nothing was shown.
    std::optional<report::TextCapture> mostrado;
    bool impresso = false;
};

TEST_F(SinaisVitais, BalanceAndDrainsOfAnEntry)
{
    // Gains 300 + 200, losses 250 and drains 100 + 50 (and one of 0): balance 100.
    entrada(1, QDateTime(dia, QTime(8, 0)), {{"VO", 300}, {"IV", 200}, {"DIURESE", 250}, {"DRENOTORAXD", 100}, {"DRENOBLAKEE", 0},
                                             {"DRENOPORTOVACD", 50}});
    // Every loss counts, every gain adds.
    entrada(2, QDateTime(dia, QTime(9, 0)), {{"MED", 40}, {"SANGUE", 300}, {"GI", 20}, {"HEMODIALISE", 500}, {"DVE", 5}, {"VAC", 10}});
    // An entry with no amounts at all: both sums must be 0 and the drain text empty.
    entrada(3, QDateTime(dia, QTime(10, 0)), {{"FC", 80}});
    TFicha_SinaisVitaes ficha;
    db::Query& q = *ficha.Evolucao;
    q.setParam(QStringLiteral("CODIGOCPS"), 1);
    q.setParam(QStringLiteral("DATAFINAL"), QDateTime(dia.addDays(1), QTime(0, 0)));
    q.open();
    // In the order the query returns the entries, oldest first. The second balance comes to -195,
    // as a balance may be negative. A drain entered as 0 is still listed, while the drains left
    // out of the INSERT are not.
    const struct {
        int total, balanco;
        const char* drenos;
    } esperado[] = {
        {150, 100, "Dreno(s):Torax direito 100, Blake esquerdo 0, Portovac direito50, "},
        {15, 40 + 300 - 20 - 500 - 15, "Dreno(s):DVE 5, VAC 10, "},
        {0, 0, ""},
    };
    for (const auto& e : esperado) {
        ASSERT_FALSE(q.eof());
        // The three functions are static and read the row the query stands on, so the query moves
        // on only after all of them are checked.
        EXPECT_EQ(TFicha_SinaisVitaes::TotalDrenos(q), e.total);
        EXPECT_EQ(TFicha_SinaisVitaes::Balanco(q), e.balanco);
        EXPECT_EQ(s(TFicha_SinaisVitaes::Drenos(q)), e.drenos);
        q.next();
    }
}

TEST_F(SinaisVitais, PeriodFromOneMorningToTheNextWithThePreviousBalance)
{
    // The entries sit on both sides of each limit: 1 and 2 fall before the period, 3 exactly on
    // its start, 4 in its last minute and 5 just after its end.
    const QDate d1 = dia.addDays(1), d2 = dia.addDays(2);
    entrada(1, QDateTime(dia, QTime(8, 0)), {{"VO", 100}});
    entrada(2, QDateTime(d1, QTime(5, 59)), {{"DIURESE", 40}});
    entrada(3, QDateTime(d1, QTime(6, 0)), {{"VO", 200}, {"FC", 88}});
    // The name ends in a space, yet the sheet is expected to print "DIPIRONA:10ml". The 510 ml of
    // medicines are listed but stay out of the balance, which goes from 60 to 260 by the VO amount
    // alone.
    remedio(1, 3, "DIPIRONA ", 10);
    remedio(2, 3, "SORO", 500);
    // Half a minute past 05:59 still belongs to the period, because the end typed as 05:59 is
    // taken as 05:59:59.
    entrada(4, QDateTime(d2, QTime(5, 59, 30)), {{"GI", 30}});
    // 999 here and 777 below are amounts used nowhere else, so finding either on the sheet proves
    // a wrong entry was let in.
    entrada(5, QDateTime(d2, QTime(6, 0)), {{"VO", 999}});
    // Another attendance's entry never counts.
    entrada(6, QDateTime(d1, QTime(7, 0)), {{"VO", 777}}, 2);
    ASSERT_TRUE(periodo(d1, "06:00", d2, "05:59").BitBtn1Click(0));
    ASSERT_TRUE(mostrado.has_value());
    EXPECT_FALSE(impresso);
    const QString t = mostrado->toString();
    EXPECT_EQ(s(filtro->Ficha().w_DataInicial), "11/03/2026 06:00");
    EXPECT_EQ(s(filtro->Ficha().w_DataFinal), "12/03/2026 05:59:59");
    for (const char* texto : {"CONTROLE DOS DADOS VITAIS", "Data: de 11/03/2026 06:00 até 12/03/2026 05:59:59", "11/03 06:00", "12/03 05:59",
                              "DIPIRONA:10ml, SORO:500ml, ", "Ficha_SinaisVitais", "Impressão: BIA ENFERMEIRA", "PLANO SAUDE"})
        EXPECT_TRUE(mostrado->contains(QString::fromUtf8(texto))) << texto << "\n" << s(t);
    for (const char* fora : {"10/03 08:00", "11/03 05:59", "12/03 06:00", "999", "777"}) EXPECT_FALSE(mostrado->contains(QLatin1String(fora))) << fora;
    // Before the period: 100 - 40.
    EXPECT_EQ(s(depois(1, "BH Acumulado Anterior:")), "60");
    // Running balance: 60 + 200, then - 30.
    EXPECT_TRUE(mostrado->contains(QStringLiteral("260")));
    EXPECT_TRUE(mostrado->contains(QStringLiteral("230")));
    // The totals of the listed entries only, the balance without the previous one.
    EXPECT_EQ(filtro->Ficha().x_VO, 200);
    EXPECT_EQ(filtro->Ficha().x_Gi, 30);
    EXPECT_EQ(filtro->Ficha().x_Diur, 0);
    EXPECT_EQ(filtro->Ficha().x_TotalBalanco, 170);
    // This sum does include the previous balance: 60 + 170.
    EXPECT_EQ(filtro->Ficha().xBalanco, 230);
    // Pages count from 1, so pageCount is the last one. The search for 170 starts at the "Total:"
    // caption so that a figure printed earlier on the page can't satisfy it.
    const QStringList ultima = mostrado->texts(mostrado->pageCount);
    const qsizetype total = ultima.indexOf(QStringLiteral("Total:"));
    ASSERT_GE(total, 0) << s(t);
    EXPECT_TRUE(ultima.mid(total).contains(QStringLiteral("170"))) << s(ultima.mid(total).join(QLatin1Char('|')));

    // Printed a second time, straight to the printer: the sums start again.
    ASSERT_TRUE(filtro->BitBtn1Click(1));
    EXPECT_TRUE(impresso);
    EXPECT_EQ(filtro->Ficha().x_TotalBalanco, 170);
    EXPECT_EQ(s(depois(1, "BH Acumulado Anterior:")), "60");
}

TEST_F(SinaisVitais, SecondPageCarriesTheBalanceOfTheFirst)
{
    // Ten minutes apart from 06:00, the last entry falls at 17:30, so all 70 lie on one day and
    // inside the period asked for.
    for (int i = 0; i < 70; ++i) {
        entrada(100 + i, QDateTime(dia, QTime(6, 0)).addSecs(600 * i), {{"VO", 10}, {"DRENOTORAXD", i % 3 == 0 ? 3 : 0}});
        remedio(100 + i, 100 + i, "SORO", 7);
    }
    ASSERT_TRUE(periodo(dia, "00:00", dia.addDays(1), "23:59").BitBtn1Click(0));
    // With a single page the carried balance would never be put to the test.
    ASSERT_GE(mostrado->pageCount, 2);
    // Running balance after entry i (from 0): 10 each, 3 less on every third.
    const auto acumulado = [](int n) {
        // Takes a count of entries, not an index: acumulado(0) is 0 and acumulado(4) is 7 + 10 +
        // 10 + 7 = 34.
        int b = 0;
        for (int i = 0; i < n; ++i) b += 10 - (i % 3 == 0 ? 3 : 0);
        return b;
    };
    // Anchored at both ends so that it matches only an entry's own time, such as "10/03 06:00",
    // and not the period line with its full dates. The month is fixed to that of dia.
    const QRegularExpression hora(QStringLiteral("^\\d\\d/03 \\d\\d:\\d\\d$"));
    int listadas = 0;
    for (int p = 1; p <= mostrado->pageCount; ++p) {
        // Compared before this page's entries are counted, since the heading must show the balance
        // of the pages before it. On page 1 that is 0.
        EXPECT_EQ(s(depois(p, "BH Acumulado Anterior:")), s(QString::number(acumulado(listadas)))) << "page " << p;
        for (const QString& texto : mostrado->texts(p))
            if (hora.match(texto).hasMatch()) ++listadas;
    }
    // Catches an entry lost or printed twice at a page break.
    EXPECT_EQ(listadas, 70);
    // By hand: 70 entries of 10 less 3 on the 24 entries 0, 3, ..., 69.
    EXPECT_EQ(filtro->Ficha().xBalanco, 628);
    // Equal to xBalanco because nothing precedes the period: 700 - 72 in both.
    EXPECT_EQ(filtro->Ficha().x_TotalBalanco, 628);
    EXPECT_EQ(filtro->Ficha().x_Dreno, 72);
}

TEST_F(SinaisVitais, NoEntriesStillPrintHeadingsAndZeroTotals)
{
    ASSERT_TRUE(periodo(dia, "06:00", dia.addDays(1), "05:59").BitBtn1Click(0));
    EXPECT_EQ(mostrado->pageCount, 1);
    EXPECT_EQ(s(depois(1, "BH Acumulado Anterior:")), "0");
    EXPECT_TRUE(mostrado->contains(QStringLiteral("Total:")));
    EXPECT_TRUE(mostrado->contains(QStringLiteral("Assinatura")));
    // The record's own print leaves such an attendance out.
    TFicha_SinaisVitaes ficha;
    EXPECT_EQ(ficha.Documento(1).pageCount(), 0);
}

// A period without entries still names the attendance's patient, read from
// the attendance, and the company's logo heads the sheet.
TEST_F(SinaisVitais, APeriodWithoutEntriesNamesThePatientUnderTheCompanysLogo)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    executa("UPDATE EMPRESAS SET LOGO = :P0", {png});
    // The company query is reopened so that it reads the logo just stored.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    executa("UPDATE PACIENTE SET NASC = '1980-03-11', MAE = 'JOANA' WHERE CODIGOPAC = 1");
    // The sheet as a PDF for whoever looks (TAV_FOTOS names a folder).
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        receita::setMostrador([this, fotos](const report::Document& d, bool direto) {
            // This handler replaces the one from SetUp, so it has to fill the same two fields or
            // the checks below would read nothing. The folder is captured by value because the
            // handler outlives the if statement.
            mostrado = report::captureText(d);
            impresso = direto;
            report::exportPdf(d, fotos + QStringLiteral("/sinais_vitais_sem_lancamentos.pdf"));
        });
    // No entry at all, then one before the period only (05:00).
    for (bool comAnterior : {false, true}) {
        // The second pass adds to the data of the first. The 05:00 entry lies before the 06:00
        // start, so it changes the previous balance from 0 to 100 without giving the sheet a row.
        SCOPED_TRACE(comAnterior);
        if (comAnterior) entrada(1, QDateTime(dia, QTime(5, 0)), {{"VO", 100}});
        ASSERT_TRUE(periodo(dia, "06:00", dia.addDays(1), "05:59").BitBtn1Click(0));
        EXPECT_EQ(s(depois(1, "Prontuário")), "1");
        EXPECT_EQ(s(depois(1, "Nome:")), "MARIA");
        EXPECT_EQ(s(depois(1, "Mãe:")), "JOANA");
        EXPECT_EQ(s(depois(1, "Nasc:")), "11/03/1980");
        EXPECT_EQ(s(depois(1, "Convênio:")), "PLANO SAUDE");
        // On 10/03/2026, the day before the 46th birthday.
        EXPECT_EQ(s(depois(1, "Idade:")), "45");
        EXPECT_EQ(s(depois(1, "BH Acumulado Anterior:")), comAnterior ? "100" : "0");
        // The logo at the top left of the first page, above the sheet's title.
        const auto imagens = mostrado->find(QStringLiteral("[imagem]"));
        // Stops the pass unless there is exactly one image, which also makes imagens[0] valid
        // below.
        ASSERT_EQ(imagens.size(), 1u) << s(mostrado->toString());
        const report::CapturedItem* titulo = mostrado->first(QStringLiteral("CONTROLE DOS DADOS VITAIS"));
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(imagens[0].page, 1);
        // Vertical positions grow downwards, so the smaller y is the higher item.
        EXPECT_LT(imagens[0].y, titulo->y);
    }
}

TEST_F(SinaisVitais, FilterIntervalsKeepTheTimesAndTheUserChoice)
{
    TFiltroSinaisVitaes f;
    EXPECT_EQ(f.w_Data1->date(), QDate::currentDate());
    EXPECT_EQ(f.w_Data2->date(), QDate::currentDate());
    EXPECT_EQ(s(f.w_Hora1->text()), "06:00");
    EXPECT_EQ(s(f.w_Hora2->text()), "05:59");
    EXPECT_EQ(s(f.w_Intervalo->currentText()), "Hoje");
    f.w_Hora1->setText(QStringLiteral("07:15"));
    f.w_Intervalo->setCurrentIndex(1);
    // Called directly after the index is set; choosing index 1 moves both dates to yesterday and
    // must leave the typed 07:15 alone.
    f.w_IntervaloChange();
    EXPECT_EQ(f.w_Data1->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(f.w_Data2->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(s(f.w_Hora1->text()), "07:15");
    EXPECT_EQ(f.inicio(), QDateTime(QDate::currentDate().addDays(-1), QTime(7, 15)));
    // Each limit is just its own date and time joined, with the end stretched to second 59. Here
    // the end comes before the start of 07:15 on the same day, and the filter returns it
    // unchanged.
    EXPECT_EQ(f.fim(), QDateTime(QDate::currentDate().addDays(-1), QTime(5, 59, 59)));
    // The user list: off until ticked, then the logged-in user chosen.
    EXPECT_FALSE(f.dblkUsuario->isEnabled());
    f.cbusuario->setChecked(true);
    f.cbusuarioClick();
    EXPECT_TRUE(f.dblkUsuario->isEnabled());
    // An empty list has no current data to compare, so the choice is checked only when there are
    // users; 7 is the one logged in by SetUp.
    if (f.dblkUsuario->count() > 0) {
        EXPECT_EQ(f.dblkUsuario->currentData().toInt(), 7);
    }
    // No signer configured: the advanced signature does nothing.
    f.codigopac = QStringLiteral("1");
    f.BitBtn4Click();
    // The handler from SetUp is in place, so an empty mostrado shows that the button displayed no
    // document.
    EXPECT_FALSE(mostrado.has_value());
}

}  // namespace
