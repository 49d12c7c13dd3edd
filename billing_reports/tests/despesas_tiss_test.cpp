// The other-expenses guide's number, hour and factor columns, the insurers'
// code prefixes and aliases, and the film line; the code aliases and the
// logos of the individual fee guide; the merged material line's unit value
// and the other-expenses guide's logo.
#include <gtest/gtest.h>

#include <cmath>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

#include "billing_reports/CodigosTiss.h"
#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFormConta.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/os/IniFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

TEST(DespesasTissRegras, GuideNumberFactorAndPrefixesByInsurerType)
{
    codtiss::DadosNumeroGuia d{QStringLiteral(" 0099 "), QStringLiteral("77"), QStringLiteral("555"), QStringLiteral("1"), {}, {}};
    const auto numero = [&d](int tipo, const char* codCred = "") {
        codtiss::Convenio c;
        c.tipo = tipo;
        c.codCred = QLatin1String(codCred);
        return s(codtiss::numeroGuiaDespesas(c, d));
    };
    EXPECT_EQ(numero(1), "555");
    EXPECT_EQ(numero(14), "0099");
    // The cooperative numbers only when its parameter says 0.
    EXPECT_EQ(numero(3, "4455"), "555");
    d.numeraGuiaIntUnimed = QStringLiteral("0");
    EXPECT_EQ(numero(3, " 4455 "), "4455       00000077");
    d.numeraGuiaIntUnimed = QStringLiteral("X");
    EXPECT_EQ(numero(3, "4455"), "77");
    d.numeraGuiaTissConab = QStringLiteral("9");
    EXPECT_EQ(numero(21), "900000077");
    // A guide that is no number leaves the admission's.
    d.guiaAtendimento = QStringLiteral("A7");
    EXPECT_EQ(numero(21), "A7");
    d.guiaAtendimento.clear();
    EXPECT_EQ(numero(21), "1");
    d.guiaParte.clear();
    EXPECT_EQ(numero(1), "1");

    const struct {
        const char* dhe;
        int tipo;
        bool anexo;
        const char* fator;
    } fatores[] = {{"", 1, true, "1.0"}, {"", 1, false, ""},     {"S", 1, true, "30%"},
                   {"S", 3, true, "130%"}, {"S", 32, false, "1,3"}, {"N", 32, true, "1.0"}};
    for (const auto& f : fatores)
        EXPECT_EQ(s(codtiss::fatorDespesas(QLatin1String(f.dhe), f.tipo, f.anexo)), f.fator) << f.dhe << f.tipo << f.anexo;

    const codtiss::PrefixosServico todos{true, true, true};
    const QString codigo = QStringLiteral("60.00.000-1");
    EXPECT_EQ(s(codtiss::prefixoServico(codigo, 37, todos)), "97.60.00.000-1");
    EXPECT_EQ(s(codtiss::prefixoServico(codigo, 16, todos)), "0.60.00.000-1");
    EXPECT_EQ(s(codtiss::prefixoServico(QStringLiteral("10.10.101-2"), 5, todos)), "1.10.10.101-2");
    EXPECT_EQ(s(codtiss::prefixoServico(QStringLiteral("50.10.101-2"), 5, todos)), "50.10.101-2");
    EXPECT_EQ(s(codtiss::prefixoServico(codigo, 5, {})), "60.00.000-1");
    EXPECT_EQ(s(codtiss::prefixoServico(codigo, 1, todos)), "60.00.000-1");
}

class DespesasTiss : public ContaFixture {
protected:
    // The text printed in the column of a caption, on the first line beneath it.
    QString naColuna(const QString& legenda)
    {
        const report::CapturedItem* r = ultima.first(legenda);
        if (!r) return QStringLiteral("<sem ") + legenda + QLatin1Char('>');
        const report::CapturedItem* melhor = nullptr;
        for (const report::CapturedItem& i : ultima.items)
            if (i.page == r->page && std::abs(i.x - r->x) < 0.5 && i.y > r->y + 0.5 && (!melhor || i.y < melhor->y)) melhor = &i;
        return melhor ? melhor->text : QString();
    }
    // The text in the column of a caption on the line that holds a text.
    QString naLinha(const QString& texto, const QString& legenda)
    {
        const report::CapturedItem* l = ultima.first(texto);
        const report::CapturedItem* c = ultima.first(legenda);
        if (!l || !c) return QStringLiteral("<sem linha ou coluna>");
        for (const report::CapturedItem& i : ultima.items)
            if (i.page == l->page && std::abs(i.x - c->x) < 0.5 && std::abs(i.y - l->y) < 0.5) return i.text;
        return QString();
    }
    void tipoConvenio(int tipo)
    {
        executa("UPDATE CONVENIO SET FROMCONVENIO = :P0 WHERE CONVENIO = 10", {tipo});
        versaoTiss(m_versao);
    }
    void versao(const char* v)
    {
        m_versao = QLatin1String(v);
        versaoTiss(m_versao);
    }
    QString m_versao = QStringLiteral("4.01.00");
};

TEST_F(DespesasTiss, OtherExpensesNumberColumnsCodesAndFilm)
{
    ScriptedMessages msgs;
    CacheParametros cache;
    setCacheParametros(&cache);
    executa("UPDATE CPS1 SET A_GUIA = '77'");
    executa("UPDATE INTER2 SET A_GUIA = '555' WHERE INTER2NO = 1");
    executa("UPDATE INTER3 SET DHE = 'S' WHERE CODIGOSERV = 901");
    abreAtendimento();
    soParte(1);
    janela().GuiadeOutrasDespesas1Click();
    // The part's own guide number; both hours are the posting time; the
    // daily rates at special hours carry 30 %.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("2-Número Guia Referenciada"))), "555");
    EXPECT_EQ(s(naColuna(QStringLiteral("8-Hora Inicial"))), "08:00");
    EXPECT_EQ(s(naColuna(QStringLiteral("9 - Hora Final"))), "08:00");
    EXPECT_EQ(s(naColuna(QStringLiteral("13-%Red./Acresc."))), "30%");
    EXPECT_EQ(s(naColuna(QStringLiteral("11-Codigo do Item"))), "60.00.000-1");

    // The insurer bills the daily rate under its alias; a type 5 insurer
    // with its switch wants "1." in front; the guide is the card for type 14.
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMB2, CONVENIO) VALUES ('60000001', '60000099', 10)");
    cache.VetorConfig << QStringLiteral("Cassi9OutrasDesp");
    cache.VetorConfigVal << QStringLiteral("S");
    tipoConvenio(5);
    executa("UPDATE INTER3 SET DHE = NULL");
    versao("3.02.00");
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(naColuna(QStringLiteral("11-Codigo do Item"))), "1.60.00.009-9");
    EXPECT_EQ(s(naColuna(QStringLiteral("14-Fator Red./Acresc."))), "1.0");
    EXPECT_FALSE(ultima.contains(QStringLiteral("Filme Radiológico")));
    tipoConvenio(14);
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("2-Número Guia Referenciada"))), "0099887766");

    // Film of the treatment, for the insurer that pays it apart: its own
    // line, counted with the materials.
    cache.VetorConfig << QStringLiteral("FilmeMediservice");
    cache.VetorConfigVal << QStringLiteral("40808010");
    executa("UPDATE CONVENIO SET FILME = 2 WHERE CONVENIO = 10");
    executa("UPDATE INTER3 SET A_FILME = 10 WHERE CODIGOSERV = 901 AND COBRAR IS NULL");
    tipoConvenio(25);
    janela().GuiadeOutrasDespesas1Click();
    ASSERT_TRUE(ultima.contains(QStringLiteral("Filme Radiológico")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("40808010")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("5,0000")));
    // The film line stands beneath its own column headings.
    const report::CapturedItem* filme = ultima.first(QStringLiteral("Filme Radiológico"));
    bool sobColunas = false;
    for (const report::CapturedItem& i : ultima.items)
        if (i.text == QLatin1String("12-Qtde") && i.page == filme->page && i.y < filme->y && filme->y - i.y < 6) sobColunas = true;
    EXPECT_TRUE(sobColunas);
    EXPECT_EQ(s(naLinha(QStringLiteral("Filme Radiológico"), QStringLiteral("12-Qtde"))), "5,0000");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total de Materiais"))), "10,00");
    // Daily rates 150 + 150, the medicine 7,50 and the film 10.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("23-Total Geral"))), "317,50");
    setCacheParametros(nullptr);
}

TEST_F(DespesasTiss, MergedMaterialLineShowsTheUnitValueOfItsSums)
{
    ScriptedMessages msgs;
    // 3 x 2,50 already on the part; one more at 5,50 merges with it.
    material(1, 801, 1, 5.5, "S", dia, QTime(13, 0));
    abreAtendimento();
    soParte(1);
    janela().GuiadeOutrasDespesas1Click();
    ASSERT_EQ(ultima.find(QStringLiteral("DIPIRONA 1G")).size(), 1u) << s(ultima.toString());
    EXPECT_EQ(s(naLinha(QStringLiteral("DIPIRONA 1G"), QStringLiteral("12-Qtde"))), "4");
    EXPECT_EQ(s(naLinha(QStringLiteral("DIPIRONA 1G"), QStringLiteral("15-Valor Total"))), "13,00");
    EXPECT_EQ(s(naLinha(QStringLiteral("DIPIRONA 1G"), QStringLiteral("14-Valor Unitário"))), "3,25");
}

QByteArray despesasPng()
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

TEST_F(DespesasTiss, FeeGuideAliasesAndLogos)
{
    executa("UPDATE CONVENIO SET LOGOMARCA = :P0 WHERE CONVENIO = 10", {despesasPng()});
    executa("UPDATE EMPRESAS SET LOGO = :P0", {despesasPng()});
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMB2, CONVENIO) VALUES ('10101012', '10101099', 10)");
    const int auxiliar = procedimento(1, 902, "17120012", 1, 10, "H", dia, QTime(20, 0));
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMB2, CONVENIO) VALUES ('31309000', '31309011', 10)");
    executa("UPDATE INTER3 SET CODIGOAMB1 = '31309000' WHERE INTER3NO = :P0", {auxiliar});
    versaoTiss(QStringLiteral("4.01.00"));
    abreAtendimento();
    ScriptedMessages msgs;
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("2"));
    janela().HonorrioIndividual1Click();
    // The visit under the insurer's alias; the assisted procedure too.
    EXPECT_TRUE(ultima.contains(QStringLiteral("10.10.109-9")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("10.10.101-2")));
    // Both logos head the page.
    EXPECT_EQ(ultima.find(QStringLiteral("[imagem]")).size(), 2u);
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("1"));
    ASSERT_TRUE(Arquivos::IniConfig);
    Arquivos::IniConfig->writeString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("1"));
    janela().HonorrioIndividual1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("31.30.901-1")));
    EXPECT_EQ(ultima.find(QStringLiteral("[imagem]")).size(), 1u);
    Arquivos::IniConfig->writeString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("0"));
    msgs.verifyDone();

    // The other-expenses guide carries the company's logo, hidden the same way.
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(ultima.find(QStringLiteral("[imagem]")).size(), 1u);
    Arquivos::IniConfig->writeString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("1"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_TRUE(ultima.find(QStringLiteral("[imagem]")).empty());
    Arquivos::IniConfig->writeString(QStringLiteral("tiss"), QStringLiteral("ocultalogo"), QStringLiteral("0"));
}

}  // namespace
