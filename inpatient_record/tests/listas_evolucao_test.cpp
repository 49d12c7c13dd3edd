// The filter line of a list widened to the whole patient and the colours of
// the physicians' evolution list.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtGui/QColor>

#include "inpatient_record/ListasEvolucao.h"
#include "tests/support/StdString.h"

using tav::test::s;

// The loop walks the kCaixasTudo table itself, so a box added there is checked without touching
// this test.
TEST(ListasEvolucao, SoAListaDeEnfermagemTomaEvolucoesAnterioresAoInicioDoAtendimento)
{
    for (const auto& c : listasevolucao::kCaixasTudo) {
        const QString linha = listasevolucao::linhaTudoDoPaciente(c);
        EXPECT_TRUE(linha.startsWith(QStringLiteral("WHERE C.CODIGOPAC=:CODIGOPAC"))) << c.caixa;
        // A box of type "1" must lack the lower date bound, which lets rows dated before A_DATAFAT
        // into its list; a box of another type must carry it. The single comparison checks both
        // directions.
        EXPECT_EQ(linha.contains(QStringLiteral("E.DATAHORA>=C.A_DATAFAT")), QLatin1String(c.tipo) != QLatin1String("1")) << c.caixa;
    }
    // A type without a box gives a null pointer, so the result has to be tested before use, as the
    // ASSERT for type 7 does here.
    EXPECT_EQ(listasevolucao::caixaDoTipo(QStringLiteral("4")), nullptr);
    ASSERT_NE(listasevolucao::caixaDoTipo(QStringLiteral("7")), nullptr);
    EXPECT_STREQ(listasevolucao::caixaDoTipo(QStringLiteral("7"))->caixa, "TudodoPaciente_anotacao");
}

TEST(ListasEvolucao, CoresDaListaMedica)
{
    const QColor realce(0, 0, 128), realceTexto(Qt::white);
    const QColor verde(192, 220, 192), cinza(214, 214, 214), branco(Qt::white), preto(Qt::black);
    struct Caso {
        const char* daLinha;
        bool comEstado;
        int linha;
        QColor fundo, texto;
    };
    const Caso casos[] = {
        {"3", false, 0, verde, preto},        // an earlier attendance
        {"3", true, 1, verde, preto},         // ... even selected
        {"1", true, 0, realce, realceTexto},  // this attendance, selected
        {"1", false, 0, cinza, preto},        // record 1: odd
        {"1", false, 1, branco, preto},       // record 2: even
    };
    for (const Caso& c : casos) {
        // The second argument is the attendance on screen, so a row of "3" belongs to another one
        // and "1" to this one. The row index counts from 0: index 0 is record 1, odd and grey.
        const auto cores = listasevolucao::coresDaEvolucaoMedica(QLatin1String(c.daLinha), QStringLiteral("1"), c.comEstado, c.linha,
                                                                 realce, realceTexto);
        EXPECT_EQ(cores.fundo, c.fundo) << c.daLinha << c.comEstado << c.linha;
        EXPECT_EQ(cores.texto, c.texto) << c.daLinha << c.comEstado << c.linha;
    }
}
