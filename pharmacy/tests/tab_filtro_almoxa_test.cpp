// The stock filter lists: an untouched pair covers every code, from the
// lowest to the highest.
#include <gtest/gtest.h>

#include <QtCore/QString>

#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "pharmacy/TabFiltroAlmoxa.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

namespace {

class TabFiltroAlmoxaTeste : public DadosFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    static QString chave(db::Query* q, const char* campo)
    {
        return q->isEmpty() ? QString() : q->fieldByName(QLatin1String(campo))->asString();
    }
};

TEST_F(TabFiltroAlmoxaTeste, EachPairRangesFromTheLowestToTheHighestCode)
{
    TTabFiltroAlmoxa t(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    // Nothing there: both lists empty, the keys empty.
    t.AbreTabelaCustos();
    t.AbreTabelaClasse();
    t.AbreTabelaGrupo1();
    EXPECT_TRUE(t.Custos1->isEmpty() && t.Custos2->isEmpty() && t.SubGrupo2->isEmpty());
    EXPECT_EQ(chave(t.Custos1, "CCUSTO"), QString());

    // One cost centre: the range is that single code.
    estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME) VALUES (7, 'UTI')");
    t.AbreTabelaCustos();
    EXPECT_EQ(chave(t.Custos1, "CCUSTO") + QStringLiteral("-") + chave(t.Custos2, "CCUSTO"), QStringLiteral("7-7"));

    // More than one screen of rows: the first and the last code.
    for (int i = 20; i < 60; ++i) estoque(QStringLiteral("INSERT INTO CLASSES (CLASSE, NOME) VALUES (%1, 'CLASSE %1')").arg(i));
    estoque("INSERT INTO GRUPO1 (A_GRUPO, A_NOME) VALUES (3, 'SOLUCOES')");
    estoque("INSERT INTO GRUPO1 (A_GRUPO, A_NOME) VALUES (1, 'ANALGESICOS')");
    estoque("INSERT INTO GRUPO2 (A_GRUPO, A_NOME, A_VINCULO) VALUES (11, 'DIPIRONAS', 1)");
    t.AbreTabelaClasse();
    t.AbreTabelaGrupo1();
    EXPECT_EQ(chave(t.Classe1, "CLASSE") + QStringLiteral("-") + chave(t.Classe2, "CLASSE"), QStringLiteral("20-59"));
    EXPECT_EQ(chave(t.Grupo1, "A_GRUPO") + QStringLiteral("-") + chave(t.Grupo2, "A_GRUPO"), QStringLiteral("1-3"));
    EXPECT_EQ(chave(t.SubGrupo1, "A_NOME"), QStringLiteral("DIPIRONAS"));
}

}  // namespace
