// The TISS table and item codes of the admission's guides: the material
// lines of the other-expenses guide per insurer, the table column through
// the price table's TISS code, the individual fee guide's boxes and the
// signature dates.
#include <gtest/gtest.h>

#include <cmath>

#include <QtCore/QString>

#include "billing_reports/CodigosTiss.h"
#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFormConta.h"
#include "data/Parametros.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

codtiss::ItemMatMed codigosItem(const char* classe, const char* tuss, const char* simpro, const char* tissbras)
{
    codtiss::ItemMatMed i;
    i.classe = QLatin1String(classe);
    i.nome = QStringLiteral("ITEM");
    i.labo = QStringLiteral("LAB");
    i.tuss = QLatin1String(tuss);
    i.simpro = QLatin1String(simpro);
    i.tissbras = QLatin1String(tissbras);
    return i;
}

TEST(CodigosTissMatMed, AnnexLinesByClassInsurerAndItsOwnRow)
{
    struct Caso {
        const char* nome;
        codtiss::ItemMatMed item;
        codtiss::MatMedConvenio conv;
        int tipo;
        const char* tabMat;
        const char* tabMed;
        const char* tabela;
        const char* codigo;
        const char* descricao;
    } casos[] = {
        {"material with TUSS", codigosItem("72140046", "70000001", "55", ""), {}, 1, "", "", "12", "70000001", "ITEM"},
        {"material without SIMPRO", codigosItem("72140046", "", "", ""), {}, 1, "", "", "95", "", "ITEM"},
        {"material, SIMPRO when no TUSS", codigosItem("72140046", "", "55", ""), {}, 1, "", "", "12", "55", "ITEM"},
        {"material, insurer's table", codigosItem("72140046", "", "55", ""), {}, 1, "19", "", "19", "55", "ITEM"},
        {"medicine, TISSBRAS when no TUSS", codigosItem("72140011", "", "", "0123456789"), {}, 1, "", "", "05", "0123456789", "ITEM"},
        {"medicine, insurer's table", codigosItem("72140011", "90000001", "", ""), {}, 1, "", "20", "20", "90000001", "ITEM"},
        {"insurer type 5 puts 1 before a leading 0", codigosItem("72140011", "", "", "0123456789"), {}, 5, "", "", "05", "10123456789",
         "ITEM"},
        {"insurer row: code, name and table", codigosItem("72140011", "90000001", "", ""),
         {true, QStringLiteral("777"), QStringLiteral("98"), QStringLiteral("NOME DO CONVENIO"), QStringLiteral("72140011")}, 1, "", "",
         "98", "777", "NOME DO CONVENIO"},
        {"insurer row: medicine code gives table 00", codigosItem("72140011", "90000001", "", ""),
         {true, QStringLiteral("777"), QString(), QString(), QStringLiteral("72140011")}, 1, "", "", "00", "777", "ITEM"},
        {"insurer row: zero code keeps the catalogue's", codigosItem("72140046", "70000001", "", ""),
         {true, QStringLiteral("0000000000"), QString(), QString(), QString()}, 6, "", "", "95", "0070000001", "ITEM"},
    };
    for (const Caso& c : casos) {
        codtiss::RegrasMatMed r;
        r.convenio.tipo = c.tipo;
        r.convenio.tabMat = QLatin1String(c.tabMat);
        r.convenio.tabMed = QLatin1String(c.tabMed);
        const codtiss::LinhaMatMed l = codtiss::matMedAnexo(c.item, c.conv, r);
        EXPECT_EQ(s(l.tabela), c.tabela) << c.nome;
        EXPECT_EQ(s(l.codigo), c.codigo) << c.nome;
        EXPECT_EQ(s(l.descricao), c.descricao) << c.nome;
    }
}

TEST(CodigosTissMatMed, EarlierGuideCodesAndDescriptions)
{
    codtiss::RegrasMatMed r;
    // A material without SIMPRO: the insurer's material code, else its class, masked.
    codtiss::LinhaMatMed l = codtiss::matMedGuia(codigosItem("72140046", "", "", ""), {}, r, false);
    EXPECT_EQ(s(l.codigo), "72.14.004-6");
    EXPECT_EQ(s(l.tabela), "19");
    r.convenio.codMat = QStringLiteral("12345678");
    EXPECT_EQ(s(codtiss::matMedGuia(codigosItem("72140046", "", "", ""), {}, r, false).codigo), "12.34.567-8");
    r.convenio.tipo = 30;
    r.codMatPetrobras = QStringLiteral("87654321");
    EXPECT_EQ(s(codtiss::matMedGuia(codigosItem("72140046", "", "", ""), {}, r, false).codigo), "87.65.432-1");

    // A medicine with TUSS: table 00 line by line, 20 when the rows are merged.
    r = {};
    EXPECT_EQ(s(codtiss::matMedGuia(codigosItem("72140011", "90000001", "", ""), {}, r, false).tabela), "00");
    EXPECT_EQ(s(codtiss::matMedGuia(codigosItem("72140011", "90000001", "", ""), {}, r, true).tabela), "20");
    // Marked medicines name the manufacturer and the TISS code once.
    r.marcaMed = true;
    l = codtiss::matMedGuia(codigosItem("72140011", "", "", "0123456789"), {}, r, false);
    EXPECT_EQ(s(l.descricao), "ITEM, LAB, Cod. TISS:0123456789");
    EXPECT_EQ(s(l.codigo), "0123456789");
    // The insurer's row and its nickname; type 5 with Cassi9MatMed puts "1." before a leading 0.
    r = {};
    r.apelido = true;
    r.convenio.tipo = 5;
    r.cassi9MatMed = true;
    l = codtiss::matMedGuia(codigosItem("72140011", "", "", ""), {true, QStringLiteral("0555"), QString(), QStringLiteral("APELIDO"), {}}, r,
                            false);
    EXPECT_EQ(s(l.codigo), "1.0555");
    EXPECT_EQ(s(l.tabela), "");
    EXPECT_EQ(s(l.descricao), "APELIDO, Cod. TISS:0555");
    // The code in front of the description.
    r = {};
    r.codigoNaDescricao = true;
    EXPECT_EQ(s(codtiss::matMedGuia(codigosItem("72140046", "", "123", ""), {}, r, false).descricao), "0000000123-ITEM");
}

class CodigosTiss : public ContaFixture {};

TEST_F(CodigosTiss, SummaryTableColumnFollowsThePriceTablesTissCode)
{
    ScriptedMessages msgs;
    // Without any TISS code the column is empty.
    janela().ResumodeInternao1Click();
    EXPECT_FALSE(ultima.contains(QStringLiteral("22")));
    // The service's price table carries one through TISS15.
    executa("UPDATE TABELAHON SET PADRAOTISS = '22' WHERE NUMERO = 1");
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Tabela"))), "22");
    // Another service of the same price table and code that carries its own
    // TISS table: the 3.x layouts print it on the hemogram's line (the
    // visit keeps its price table's), 4.01.00 does not look for it.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM, TABPADRAOTISS) "
            "VALUES (906, '40301010', 'E', 'HEMOGRAMA COMPLETO', 'S', 1, 1, '19')");
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Tabela"))), "22");
    EXPECT_FALSE(ultima.contains(QStringLiteral("19")));
    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    const report::CapturedItem* hemograma = ultima.first(QStringLiteral("HEMOGRAMA"));
    const report::CapturedItem* visita = ultima.first(QStringLiteral("VISITA HOSPITALAR"));
    ASSERT_TRUE(hemograma && visita);
    const auto tabelaNaLinha = [this](const report::CapturedItem* linha) {
        for (const report::CapturedItem& i : ultima.items)
            if (i.page == linha->page && std::abs(i.y - linha->y) < 0.5 && i.x < linha->x && (i.text == "19" || i.text == "22")) return i.text;
        return QString();
    };
    EXPECT_EQ(s(tabelaNaLinha(hemograma)), "19");
    EXPECT_EQ(s(tabelaNaLinha(visita)), "22");
    versaoTiss(QStringLiteral("4.01.00"));
    executa("DELETE FROM SERVICOS WHERE CODIGOSERV = 906");
    // A code unknown to TISS15 gives nothing; the insurer's procedure table then stands.
    executa("UPDATE TABELAHON SET PADRAOTISS = '77' WHERE NUMERO = 1");
    executa("UPDATE CONVENIO SET TABPROCTISS = '98' WHERE CONVENIO = 10");
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Tabela"))), "98");
    // The service's own code wins over all.
    executa("UPDATE SERVICOS SET TABPADRAOTISS = '00'");
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("48-Tabela"))), "00");
}

TEST_F(CodigosTiss, SummarySignatureDatesByLayout)
{
    ScriptedMessages msgs;
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("62-Data da Assinatura do Contratado"))), "      /      /");
    EXPECT_TRUE(ultima.contains(QStringLiteral("63-Assinatura do Contratado")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("64-Assinatura dos(s) Auditores(es) da Operadora")));

    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("PreencherDataResumoInternacao");
    cache.VetorConfigVal << QStringLiteral("S");
    setCacheParametros(&cache);
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("62-Data da Assinatura do Contratado"))), "10/03/2026");
    // 3.x dates the contractor's and the auditors' fields.
    versaoTiss(QStringLiteral("3.02.00"));
    janela().ResumodeInternao1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("62-Data"))), "10/03/2026");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("64-Data e Assinatura dos(s) Auditores(es) da Operadora"))), "10/03/2026");
    setCacheParametros(nullptr);
    versaoTiss(QStringLiteral("4.01.00"));
}

TEST_F(CodigosTiss, OtherExpensesTablesAndItemCodesPerInsurer)
{
    ScriptedMessages msgs;
    executa("UPDATE TABELAHON SET PADRAOTISS = '18' WHERE NUMERO = 1");
    executa("UPDATE MATMED SET TUSS = '90000001', TISSBRAS = '0123456789' WHERE CODIGOMM = 801");
    executa("UPDATE MATMED SET SIMPRO = 4455 WHERE CODIGOMM = 802");
    TFormConta::DefineOpcao(janela().w_Condens1, QStringLiteral("Não"));
    soParte(1);
    janela().GuiadeOutrasDespesas1Click();
    // Earlier layout: the daily rates take their price table's TISS code;
    // the medicine its TUSS code, table 00 line by line.
    EXPECT_EQ(ultima.find(QStringLiteral("60.00.000-1")).size(), 2u);
    EXPECT_EQ(ultima.find(QStringLiteral("18")).size(), 2u);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("10-Tabela"))), "00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("11-Codigo do Item"))), "90000001");
    // Merged, the same line is table 20.
    TFormConta::DefineOpcao(janela().w_Condens1, QStringLiteral("Sim"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("10-Tabela"))), "20");

    // The annex: the insurer's own row names, codes and tables the medicine.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, CODTISS, TABELA, NOVONOME) "
            "VALUES (801, 10, 2.5, '777', '98', 'DIPIRONA DO PLANO')");
    versaoTiss(QStringLiteral("3.02.00"));
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("10-Tabela"))), "98");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("11-Codigo do Item"))), "777");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("Descrição"))), "DIPIRONA DO PLANO");
    EXPECT_FALSE(ultima.contains(QStringLiteral("DIPIRONA 1G")));

    // The prosthesis, without TUSS: its SIMPRO number, table 12.
    soParte(2);
    janela().GuiadeOutrasDespesas1Click();
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("11-Codigo do Item"))), "4455");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("10-Tabela"))), "12");
    versaoTiss(QStringLiteral("4.01.00"));
}

TEST_F(CodigosTiss, IndividualFeeGuideBoxesPerInsurer)
{
    executa("UPDATE TABELAHON SET PADRAOTISS = '22' WHERE NUMERO = 1");
    executa("UPDATE TABELAHON SET PADRAOTISS = '18' WHERE NUMERO = 2");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA) VALUES (907, '60000009', 'T', 'TAXA DE EQUIPE', 'S', 2)");
    procedimento(1, 902, "10101012", 1, 55, "H", dia, QTime(18, 0));
    procedimento(1, 907, "60000009", 1, 30, "H", dia, QTime(19, 0), 3);
    executa("UPDATE INTER3 SET SENHA = 'AB12', DHE = 'S' WHERE CODIGOSERV = 907");
    // An assistant's fee: the line shows the assisted procedure.
    const int auxiliar = procedimento(1, 902, "17120012", 1, 10, "H", dia, QTime(20, 0));
    executa("UPDATE INTER3 SET CODIGOAMB1 = '31309000' WHERE INTER3NO = :P0", {auxiliar});
    executa("UPDATE CPS1 SET A_GUIA = '1234', AUTORIZA = 'AUT9'");
    executa("UPDATE MEDICOS SET UNIMED = '0099' WHERE A_MEDICOS = 1");
    executa("UPDATE CONVENIO SET CODCRED = '445566', ANS = '123456' WHERE CONVENIO = 10");
    abreAtendimento();
    ScriptedMessages msgs;
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("0"));
    janela().HonorrioIndividual1Click();
    msgs.verifyDone();
    ASSERT_EQ(impressos, 1);
    // One guide per professional, each its own total.
    EXPECT_EQ(ultima.pageCount, 2);
    EXPECT_TRUE(ultima.contains(QStringLiteral("GUIA DE HONORÁRIO INDIVIDUAL")));
    // Not a cooperative: the guide is the authorisation, the executant his
    // CPF, the contractor the insurer's code; the last part of the list is the ICU.
    const struct {
        const char* caixa;
        int pagina;
        const char* valor;
    } caixas[] = {{"14 - Nome do Contratado Executante", 1, "DR. TESTE"},
                  {"14 - Nome do Contratado Executante", 2, "DRA. D'ANGELO"},
                  {"35-Total Geral de Honorários", 1, "95,00"},
                  {"35-Total Geral de Honorários", 2, "90,00"},
                  {"2- Nº", 1, "AUT9"},
                  {"3-Nº Guia de Solicitação / Senha", 1, "1234"},
                  {"13 - Código na Operadora / CNPJ / CPF", 1, "12345678901"},
                  {"10 -Código na Operadora / CNPJ / CPF", 1, "445566"},
                  {"1- Registro ANS", 1, "123456"},
                  {"16 -Tipo de Acomodação Autorizada", 1, "UTI"},
                  {"37-Data e Hora e Assinatura do Prestador", 1, "       /       /"},
                  {"38-Data/Hora e  Assinatura do Beneficiário ou Responsável", 1, "       /       /"}};
    for (const auto& c : caixas) EXPECT_EQ(s(valorAbaixo(ultima, QString::fromUtf8(c.caixa), c.pagina)), c.valor) << c.caixa;
    // Each line its own table; the unit value, the special hours and the password.
    EXPECT_TRUE(ultima.contains(QStringLiteral("22")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("18")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("10,00")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("30%")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("TAXA DE EQUIPE (AB12)")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("31.30.900-0")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA HOSPITALAR")));

    // A cooperative: its code and the guide in 8 digits; the professional's cooperative code.
    // Its consultations name the specialty.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 3, ESPECIALIDADE = 'S' WHERE CONVENIO = 10");
    msgs.expectInput(QStringLiteral("Código"), QStringLiteral("1"));
    janela().HonorrioIndividual1Click();
    EXPECT_EQ(ultima.pageCount, 1);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("2- Nº"))), "44556600001234");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("13 - Código na Operadora / CNPJ / CPF"))), "0099");
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA HOSPITALAR (CLINICA MEDICA)")));
    msgs.verifyDone();
}

}  // namespace
