// The financial data module: the stamps of new entries and allocation rows,
// the value ranges, and the lists read again on the row stored.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <cmath>
#include <memory>

#include "billing_reports/DadosFinanceiro.h"
#include "data/ArquivosValores.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

// Runs the financial data module against a database of its own: the fixture names a new financial
// file, sets the session's user, station address and version, and only then builds the module. The
// tests append and post through the module's data sets, then ask the financial database by SQL
// what was stored. The user, address and version set here are the values the stamps are checked
// against, so a change to one must be made in both places.
class DadosFinanceiroTest : public DadosFixture {
protected:
    QString outrosBancos() const override
    {
        // One "financeiro=" line ended by a newline; the path is a newly requested file, so rows
        // of one test do not reach the next.
        return QStringLiteral("financeiro=") + tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("7");
        Arquivos::IPEstacao = QStringLiteral("10.1.1.9");
        Arquivos::VersaoSistema = QStringLiteral("9.9");
        modulo = std::make_unique<TDadosFinanceiro>();
    }
    void TearDown() override
    {
        // The module goes first, while what the base fixture set up still stands.
        modulo.reset();
        Sessao().UsuarioEmUso.clear();
        DadosFixture::TearDown();
    }
    // Asks the database rather than the module's lists, so an expectation cannot be met by a value
    // held only in a data set.
    QVariant noFinanceiro(const QString& sql) const { return valorGravadoEm(*sgbd->Financeiro, sql); }
    std::unique_ptr<TDadosFinanceiro> modulo;
};

TEST_F(DadosFinanceiroTest, LancamentoNovoCarimbadoEGravadoVoltaNaLista)
{
    db::DataSet& l = *modulo->Lanca;
    l.open();
    l.append();
    // The entry's date is the day alone; the moment of creation is the stamp.
    const QDateTime data1 = l.fieldByName(QStringLiteral("DATA1"))->asDateTime();
    EXPECT_EQ(data1.date(), QDate::currentDate());
    EXPECT_EQ(data1.time(), QTime(0, 0));
    const QDateTime carimbo = l.fieldByName(QStringLiteral("DATAUSER1"))->asDateTime();
    // The absolute difference allows a minute either way, as the clock moves on between the append
    // and this check.
    EXPECT_LE(std::abs(carimbo.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(l.fieldByName(QStringLiteral("CRUZADO"))->asString(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(l.fieldByName(QStringLiteral("PARCELA"))->asFloat(), 0);
    EXPECT_EQ(l.fieldByName(QStringLiteral("USER1"))->asInteger(), 7);
    EXPECT_EQ(l.fieldByName(QStringLiteral("IP"))->asString(), QStringLiteral("10.1.1.9"));
    EXPECT_EQ(l.fieldByName(QStringLiteral("VERSAO"))->asString(), QStringLiteral("9.9"));

    // A cost row of an entry not yet stored names no entry.
    db::DataSet& m = *modulo->MovCusto;
    // Zero stands for the entry not yet stored; the new row must turn it into null, not keep 0.
    m.setParam(QStringLiteral("NUMERO"), 0);
    m.open();
    m.append();
    EXPECT_TRUE(m.fieldByName(QStringLiteral("NUMERO"))->isNull());
    // Drops the unposted row, so the same data set can be closed and opened again below under the
    // real number.
    m.cancel();

    l.fieldByName(QStringLiteral("VALOR"))->setValue(125.5);
    l.fieldByName(QStringLiteral("CONTA"))->setValue(3);
    l.fieldByName(QStringLiteral("TIPO"))->setValue(QStringLiteral("C"));
    l.post();
    // Committed at once, and the list shows the stored entry as current.
    const int numero = noFinanceiro(QStringLiteral("SELECT MAX(NUMERO) FROM MOVIMEN")).toInt();
    // MAX over an empty table is null, which toInt turns into 0, so a positive number shows that a
    // row was stored.
    EXPECT_GT(numero, 0);
    EXPECT_EQ(l.fieldByName(QStringLiteral("NUMERO"))->asInteger(), numero);
    EXPECT_EQ(l.state(), db::State::Browse);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT CAST(DATA1 AS TIME) FROM MOVIMEN")).toTime(), QTime(0, 0));

    // The entry's cost row takes its number.
    m.close();
    // The new row's number follows this parameter: 0 gave null above, the stored number must come
    // back as itself.
    m.setParam(QStringLiteral("NUMERO"), numero);
    m.open();
    m.append();
    EXPECT_EQ(m.fieldByName(QStringLiteral("NUMERO"))->asInteger(), numero);
    EXPECT_EQ(m.fieldByName(QStringLiteral("USER1"))->asInteger(), 7);
    m.fieldByName(QStringLiteral("CUSTOS"))->setValue(4);
    m.fieldByName(QStringLiteral("DEPTO"))->setValue(2);
    // Values out of range are refused by the field.
    for (double v : {0.0, 0.004, -5.0, 1e9 + 1}) {
        // 0.004 is positive and still refused, so the lower limit is not plain zero; 1e9 + 1 tries
        // the upper end.
        EXPECT_THROW(m.fieldByName(QStringLiteral("VALOR"))->setValue(v), db::Error) << v;
    }
    // The refusals leave the appended row open, so a valid value can still be set and posted on
    // it.
    m.fieldByName(QStringLiteral("VALOR"))->setValue(125.5);
    m.post();
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM MOVCUSTOS WHERE NUMERO = %1").arg(numero)).toInt(), 1);
    EXPECT_EQ(m.recordCount(), 1);
}

TEST_F(DadosFinanceiroTest, ParcelaDentroDaFaixaEConfirmadaAoGravar)
{
    db::DataSet& p = *modulo->CPR2;
    p.setParam(QStringLiteral("NUMEROCPR"), 41);
    p.open();
    p.append();
    // Zero is refused at the assignment, before any post; the same row then takes 33.34.
    EXPECT_THROW(p.fieldByName(QStringLiteral("PARCELA"))->setValue(0.0), db::Error);
    p.fieldByName(QStringLiteral("NUMEROCPR"))->setValue(41);
    p.fieldByName(QStringLiteral("PARCELA"))->setValue(33.34);
    p.fieldByName(QStringLiteral("VENCIMENTO"))->setValue(QDate(2026, 5, 1));
    p.fieldByName(QStringLiteral("PREVISAO"))->setValue(QDate(2026, 5, 1));
    p.post();
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT PARCELA FROM CPR2 WHERE NUMEROCPR = 41")).toDouble(), 33.34);

    db::DataSet& r = *modulo->CPR3;
    r.setParam(QStringLiteral("NUMEROCPR"), 41);
    r.open();
    r.append();
    r.fieldByName(QStringLiteral("NUMEROCPR"))->setValue(41);
    r.fieldByName(QStringLiteral("CUSTOS"))->setValue(7);
    r.fieldByName(QStringLiteral("DEPTO"))->setValue(33);
    r.fieldByName(QStringLiteral("VALOR"))->setValue(33.34);
    r.post();
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR3 WHERE NUMEROCPR = 41")).toInt(), 1);
    // Removes the current row, the one just posted; the count falls from 1 to 0 with no further
    // call to confirm it.
    r.remove();
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR3 WHERE NUMEROCPR = 41")).toInt(), 0);
}

}  // namespace
