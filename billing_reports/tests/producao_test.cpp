// The professional's production and fee report: the selection text, the
// values of a fee line, the footers of one professional worked by hand, the
// layout by date with its delimited export, the yearly record, the e-mail,
// and the dialog driven by its controls for the professional of the user.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <iostream>
#include <memory>

#include "billing_reports/FiltroProducao.h"
#include "billing_reports/HonorarioValores.h"
#include "billing_reports/xFiltroProducao.h"
#include "billing_reports/xRelHonorarioGeral.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// ---------------------------------------------------------------- filter

producao::OpcoesFiltro opcoesPadrao()
{
    // The choices the other filter cases start from: two attendance types, May from the 2nd, and a
    // range holding professional 15 alone. Fields not set here keep the defaults of OpcoesFiltro,
    // and the expected text below depends on those too.
    producao::OpcoesFiltro o;
    o.inicio = QDate(2024, 5, 2);
    o.fim = QDate(2024, 5, 31);
    o.tipos = QStringList{QStringLiteral("01-AMBULATORIAL"), QStringLiteral("02-EMERGÊNCIA")};
    o.medico1 = o.medico2 = 15;
    return o;
}

// The first part is itself a quoted SQL argument, which is why the quotes inside it are doubled
// while the conditions after it use single ones. Dates are month first: 05/02/2024 is 2 May. The
// type list starts with 0 and adds the digits before each dash, so 01 and 02 give in(0,01,02). The
// dialog test compares against the same text.
const char* const kFiltroPadrao =
    "(' where ( A_DATAFAT between ''05/02/2024'' and ''05/31/2024'') and ((A_SITUACAO<>6) AND (A_SITUACAO<>7))  AND codigopla "
    "in(0,01,02)') INNER join medicos on ( medicos.a_medicos=CPS.a_medicos and medicos.honorario = 'S') INNER JOIN CONVENIO on "
    "(convenio.convenio=CPS.convenio)  where 1=1  and (cps.valor >= 0.01) and CPS.A_MEDICOS>=15 and CPS.A_MEDICOS<=15";

TEST(FiltroProducao, DefaultDialogGivesTheTextCharacterForCharacter)
{
    const producao::Filtro f = producao::montaFiltro(opcoesPadrao());
    EXPECT_EQ(s(f.texto), kFiltroPadrao);
    // One entry holds all the types, each preceded by its own comma, hence the comma at the start.
    EXPECT_EQ(f.descricao, QStringList{QStringLiteral(",01-AMBULATORIAL,02-EMERGÊNCIA")});
}

TEST(FiltroProducao, EdgeCasesOfTheChoices)
{
    // One change to the default choices and what it must do to the text. An empty descricao means
    // the description is not compared; a list with one empty string, as in the first case, demands
    // exactly one empty entry.
    struct Caso {
        const char* nome;
        std::function<void(producao::OpcoesFiltro&)> muda;
        std::vector<const char*> contem;
        std::vector<const char*> naoContem;
        std::vector<const char*> descricao;
    };
    // Some dates are derived. For the receipt date of the item, the inner lower bound 2023-05-03
    // is 365 days before 2024-05-02, as 29 February 2024 lies between them. The guide kinds are
    // described only when one is switched off, and then those still on are listed.
    const std::vector<Caso> casos{
        {"no type up to 7", [](auto& o) { o.tipos.clear(); }, {" AND codigopla in(0)')"}, {}, {""}},
        {"department without users", [](auto& o) { o.depto = true; }, {" and codigo in (0)"}, {}, {}},
        {"department users, newest first",
         [](auto& o) {
             // Each user is put in front of the list, so 7 then 9 gives 9,7,0. The closing 0 keeps
             // the SQL list from being empty when the department has no users, as the case before
             // shows.
             o.depto = true;
             o.usuariosDepto = {7, 9};
         },
         {" and codigo in (9,7,0)"},
         {},
         {}},
        {"start time with Lançamento",
         [](auto& o) {
             // The attendance dates are only a wide net here: 02/02/2024 is 90 days before 2 May
             // and 07/15/2024 is 45 days after 31 May. The exact period is then applied to
             // CPS.DATA. A start time makes date and hour be joined into one moment; at the
             // default times the next case compares the date alone.
             o.base = producao::BaseData::Lancamento;
             o.hora1 = QStringLiteral("08:00");
         },
         {"(' WHERE ( A_DATAFAT between ''02/02/2024'' and ''07/15/2024'')",
          " and ( CAST( CPS.DATA AS DATE ) + CAST( CPS.HORA AS TIME ) between '05/02/2024 08:00' and '05/31/2024 23:59')"},
         {"A_HORA"},
         {}},
        {"Lançamento at the default times",
         [](auto& o) { o.base = producao::BaseData::Lancamento; },
         {" and ( CPS.DATA between '05/02/2024' and '05/31/2024 23:59:59')"},
         {"A_HORA"},
         {}},
        {"by the hour at the default times",
         [](auto& o) { o.porHora = true; },
         {},
         {"A_HORA", "CAST("},
         {}},
        {"by the hour from 07:30",
         [](auto& o) {
             // By the hour, the window applies to each day: an attendance on 10 May at 07:00 is
             // left out. Without porHora the same 07:30 only moves the start of the whole period,
             // from 2 May 07:30 to 31 May 23:59, and that attendance counts.
             o.porHora = true;
             o.hora1 = QStringLiteral("07:30");
         },
         {" and ( CAST( A_HORA AS TIME ) between ''07:30'' and ''23:59'')')"},
         {},
         {}},
        {"date and time from 07:30",
         [](auto& o) { o.hora1 = QStringLiteral("07:30"); },
         {" and (  CAST(A_DATAFAT AS DATE) + CAST(A_HORA AS TIME) between ''05/02/2024 07:30'' and ''05/31/2024 23:59'')')"},
         {},
         {}},
        {"invoice date", [](auto& o) { o.base = producao::BaseData::Fatura; }, {"(' where ( A_DATA between ''05/02/2024''"}, {}, {}},
        {"receipt date", [](auto& o) { o.base = producao::BaseData::Recebimento; }, {"(' where ( DATARECEBIMENTO between ''05/02/2024''"}, {}, {}},
        {"receipt date of the item",
         [](auto& o) { o.base = producao::BaseData::RecebimentoItem; },
         {"GLOSADATA >= ''2023-05-03'') BETWEEN  ''2024-05-02'' ", " where 1=1  AND GLOSADATA between '05/02/2024' and '05/31/2024' "},
         {},
         {}},
        {"company type 3 ignores the class",
         [](auto& o) {
             // Index 1 alone adds the condition on private insurers, as the next case shows; with
             // empresaSUS set the same index must add nothing.
             o.empresaSUS = true;
             o.classeIndice = 1;
         },
         {},
         {"particular"},
         {}},
        {"private only", [](auto& o) { o.classeIndice = 1; }, {"  and convenio.particular = 'S'"}, {}, {",01-AMBULATORIAL,02-EMERGÊNCIA", "Somente particular"}},
        {"insurers only", [](auto& o) { o.classeIndice = 2; }, {"  and convenio.particular <> 'S'"}, {}, {",01-AMBULATORIAL,02-EMERGÊNCIA", "Somente Convênios"}},
        {"one class",
         [](auto& o) {
             // The number in the condition comes from the text before the dash, 09, and not from
             // the position 12 in the list. Positions 1 and 2 are the fixed choices for private
             // and for insurers, and -1 is a text that is no entry of the list.
             o.classeIndice = 12;
             o.classeTexto = QStringLiteral("09 - TISS");
         },
         {"  and convenio.fromconvenio = 09"},
         {},
         {",01-AMBULATORIAL,02-EMERGÊNCIA", "Somente: 09 - TISS"}},
        {"a typed class adds nothing", [](auto& o) { o.classeIndice = -1; }, {}, {"fromconvenio", "particular"}, {}},
        {"insurer range, user, unit, company, codes and type",
         [](auto& o) {
             o.todosConvenios = false;
             o.convenio1 = 3;
             o.convenio2 = 40;
             o.usuario = true;
             o.usuarioChave = 5;
             o.usuarioNome = QStringLiteral("ANA");
             o.unidade = true;
             o.unidadeChave = 12;
             o.unidadeNome = QStringLiteral("CENTRO");
             o.todasEmpresas = false;
             o.empresa = 2;
             o.empresaNome = QStringLiteral("FILIAL");
             o.todosProcedimentos = false;
             // Only the letter before the dash reaches the condition, as A_TIPO='B'. The full text
             // appears in the description.
             o.tipoServico = QStringLiteral("B-Consultas");
             // Ten digits are two of GRUPOSUS followed by eight of CODIGOAMB: 0010101012 is 00 and
             // 10101012. A row without a group counts as 00, so it is still found by this range.
             o.codigo1 = QStringLiteral("0010101012");
             o.codigo2 = QStringLiteral("0010101099");
         },
         {" and codigo=5", " and (CONVENIO BETWEEN 3 and 40)')",
          " inner join servicos ON ((SERVICOS.A_TIPO='B')  and (servicos.codigoserv=CPS.codigoserv)) ",
          " and (COALESCE(CPS.GRUPOSUS,'00')||CPS.CODIGOAMB between '0010101012' and '0010101099')", " and (CPS.UNIDADENEGOCIO=12)",
          " AND CPS.EMPRESA=2"},
         {},
         {"Usuário: ANA", ",01-AMBULATORIAL,02-EMERGÊNCIA", "Tipo Proc.: B-Consultas", "Cód AMB: 0010101012 até 0010101099",
          "UN Negócio: CENTRO", "Empresa: FILIAL"}},
        {"guide kinds described when they narrow",
         [](auto& o) { o.guiaUti = false; },
         {},
         {},
         {",01-AMBULATORIAL,02-EMERGÊNCIA", "Guia Enfer", "Guia Apto", "Guia Centro Cirúrgico"}},
        {"invoice kind", [](auto& o) { o.tipoFatura = QStringLiteral("Semi"); }, {" AND (TIPOFATURA='3') "}, {}, {}},
        {"private receipts joined", [](auto& o) { o.reciboParticular = true; }, {"') left join recibo on (recibo.cps = cps.codigocps) INNER join"}, {}, {}},
        {"zero values kept", [](auto& o) { o.semCpsZerada = false; }, {}, {"cps.valor"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case changes a fresh copy, so no choice of one case reaches the next.
        producao::OpcoesFiltro o = opcoesPadrao();
        c.muda(o);
        const producao::Filtro f = producao::montaFiltro(o);
        for (const char* t : c.contem) EXPECT_TRUE(f.texto.contains(QString::fromUtf8(t))) << t << "\n" << s(f.texto);
        for (const char* t : c.naoContem) EXPECT_FALSE(f.texto.contains(QString::fromUtf8(t))) << t << "\n" << s(f.texto);
        if (!c.descricao.empty()) {
            QStringList esperado;
            for (const char* d : c.descricao) esperado << QString::fromUtf8(d);
            // Compares the whole list, so the order of the entries and the absence of further ones
            // are checked too.
            EXPECT_EQ(f.descricao, esperado) << s(f.descricao.join('|'));
        }
    }
}

// The choices are written into the SQL text itself, so a value that does not have the form its box
// expects must make montaFiltro throw instead of returning a filter. Each case spoils one box, and
// the message has to name that box so the user knows which one to correct.
TEST(FiltroProducao, TypedTextNeverReachesTheText)
{
    const std::vector<std::pair<const char*, std::function<void(producao::OpcoesFiltro&)>>> casos{
        {"Hora inicial", [](auto& o) { o.hora1 = QStringLiteral("08:00' or ''='"); }},
        {"Hora final", [](auto& o) { o.hora2 = QStringLiteral("25:00"); }},
        {"10 dígitos", [](auto& o) {
             // The code range takes part only with the "all procedures" choice off. This code has
             // eight characters and not ten digits.
             o.todosProcedimentos = false;
             o.codigo1 = QStringLiteral("00101'--");
         }},
        {"Tipo de procedimento", [](auto& o) {
             o.todosProcedimentos = false;
             o.tipoServico = QStringLiteral("'-x");
         }},
        {"Classe de convênio", [](auto& o) {
             o.classeIndice = 5;
             o.classeTexto = QStringLiteral("1 or 1=1");
         }},
        {"Tipo de atendimento", [](auto& o) { o.tipos = QStringList{QStringLiteral("1) or (1=1")}; }},
    };
    for (const auto& [mensagem, muda] : casos) {
        SCOPED_TRACE(mensagem);
        producao::OpcoesFiltro o = opcoesPadrao();
        muda(o);
        try {
            producao::montaFiltro(o);
            // Reached only when montaFiltro returned, which means the spoilt value was taken into
            // the text.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(mensagem))) << e.what();
        }
    }
}

// ---------------------------------------------------------------- values

TEST(ValoresHonorario, CasesOfTheLine)
{
    using honorario::Item;
    // Builds a charged line from its type, billed value, professional's share and denial. The
    // denial fills both glosa and glosaTotal, so the cases below do not cover a line where the two
    // differ.
    const auto item = [](const char* tipo, double valor, double procmed, double glosaTotal) {
        Item i;
        i.tipo = QString::fromUtf8(tipo);
        i.procedimento = QStringLiteral("CONSULTA");
        i.cobrar = QStringLiteral("S");
        i.valor = valor;
        i.procMed = procmed;
        i.glosa = glosaTotal;
        i.glosaTotal = glosaTotal;
        return i;
    };
    // A denial past the procedure value goes to the film.
    {
        // The denial of 130 is capped at the billed 100 for the procedure, and the remaining 30
        // goes to the film.
        const honorario::Valores v = honorario::calcula(item("1 - Hon", 100, 70, 130), {});
        EXPECT_EQ(v.glosaProc, 100);
        EXPECT_EQ(v.glosaFilme, 30);
    }
    // A negative share retains as a positive one, in both layouts.
    {
        // Retention is the value less the size of the share: 100 - 30 = 70. Taking the sign along
        // would give 130.
        const Item i = item("1 - Hon", 100, -30, 0);
        EXPECT_EQ(honorario::calcula(i, {}).retencao, 70);
        EXPECT_EQ(honorario::calculaPorData(i).retencao, 70);
    }
    // A type beginning with "3": the fee is negative.
    {
        // The sign turns only in honorarioDaLinha: calcula still retains 200 - 150 = 50, and the
        // fee becomes -150 afterwards.
        Item i = item("3 - Cobrado pelo Profissional", 200, 150, 0);
        const honorario::Valores v = honorario::calcula(i, {});
        ASSERT_EQ(v.retencao, 50);
        EXPECT_EQ(honorario::honorarioDaLinha(i, v).valor, -150);
        EXPECT_EQ(honorario::moeda(honorario::honorarioDaLinha(i, v).valor), QStringLiteral("-150,00"));
    }
    // Wholly denied with no value: the share is the fee.
    {
        // With a billed value of 0 the share of 80 has nothing to be taken from; it still becomes
        // the fee and enters the totals.
        const Item i = item("1 - Hon", 0, 80, 0);
        const honorario::Valores v = honorario::calcula(i, {});
        const honorario::Honorario h = honorario::honorarioDaLinha(i, v);
        EXPECT_EQ(h.valor, 80);
        EXPECT_TRUE(h.somaTotais);
    }
    // Type 5: listed, but nothing in the general columns.
    {
        // The share of 200 stays in valorHon, which the line prints, while the four general values
        // that feed the overall columns are 0.
        const honorario::Valores v = honorario::calcula(item("5 - Honor. Pagam. Externo", 300, 200, 10), {});
        EXPECT_EQ(v.honGeral, 0);
        EXPECT_EQ(v.valorGeral, 0);
        EXPECT_EQ(v.retencaoGeral, 0);
        EXPECT_EQ(v.glosaGeral, 0);
        EXPECT_EQ(v.valorHon, 200);
    }
    // "Desconsiderar cobrar não": an item charged by the professional ("H")
    // counts no fee; its denial still splits.
    {
        Item i = item("1 - Hon", 100, 60, 20);
        i.cobrar = QStringLiteral("H");
        honorario::Contexto c;
        c.descCobrar = true;
        const honorario::Valores v = honorario::calcula(i, c);
        EXPECT_EQ(v.valorHon, 0);
        EXPECT_EQ(v.valorBruto, 100);
        EXPECT_EQ(v.glosaProc, 20);
        EXPECT_TRUE(honorario::naoCobrado(i, c));
        // The gross value of an uncharged item is kept at 100 until this second switch is also on,
        // so the two options act separately.
        c.zerarBrutoNaoCobrado = true;
        EXPECT_EQ(honorario::calcula(i, c).valorBruto, 0);
    }
    // The code billed under the alternative code.
    {
        // With both codes filled, codigoAmb1 takes the place of codigoAmb in the result.
        Item i = item("1 - Hon", 10, 5, 0);
        i.codigoAmb = QStringLiteral("17120001");
        i.codigoAmb1 = QStringLiteral("40301010");
        EXPECT_EQ(honorario::calcula(i, {}).codigoAmb, QStringLiteral("40301010"));
    }
    // The markers of a line, one reading in both layouts.
    {
        using honorario::Marca;
        struct Caso {
            const char* nome;
            const char* definitiva;
            double glosa;
            bool paga, recebida;
            double fatura;
            Marca primeira, segunda;
        };
        // The first mark shows the denial, if there is one, and the second where the line stands:
        // a denied line in batch 7 gets Paga, one with fatura 0 gets Enviada. Without a denial the
        // first mark carries that state alone and the second is Nenhuma.
        const Caso casos[] = {
            {"denied, not final, in a batch", "N", 20, false, false, 7, Marca::Glosada, Marca::Paga},
            {"denied, not final, no batch", "N", 20, false, false, 0, Marca::Glosada, Marca::Enviada},
            {"finally denied", "S", 20, false, false, 0, Marca::GlosaDefinitiva, Marca::Enviada},
            // A final mark without a denial is no payment: sent while in a batch.
            {"final mark, nothing denied, in a batch", "S", 0, false, false, 7, Marca::Enviada, Marca::Nenhuma},
            {"paid to the professional", "N", 0, true, false, 7, Marca::Paga, Marca::Nenhuma},
            {"paid by the insurer", "N", 0, false, true, 7, Marca::Paga, Marca::Nenhuma},
            {"nothing yet", "N", 0, false, false, 0, Marca::Nenhuma, Marca::Nenhuma},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            Item i = item("1 - Hon", 100, 70, c.glosa);
            i.glosaDefinitiva = QString::fromLatin1(c.definitiva);
            i.pagoMedico = c.paga;
            i.recebido = c.recebida;
            i.fatura = c.fatura;
            // The mark is chosen from the computed values and not from the raw item alone, so
            // calcula has to run first; segundaMarca in turn depends on the first mark.
            const Marca m = honorario::marcaDaLinha(i, honorario::calcula(i, {}));
            EXPECT_EQ(m, c.primeira);
            EXPECT_EQ(honorario::segundaMarca(m, i), c.segunda);
        }
    }
    // Taxes: an empty rate adds nothing, halves go to the even cent.
    {
        // somaImpostos adds to what it is given, so the sums must start at zero. On a base of 50:
        // 1.5 % is 0.75, 0.65 % is 0.325 and goes to the even 0.32, the missing rate leaves 0, 3 %
        // is 1.50 and 1 % is 0.50, together 3.07.
        honorario::Impostos soma{};
        honorario::somaImpostos({1.5, 0.65, std::nullopt, 3.0, 1.0}, 50, soma);
        EXPECT_EQ(soma[0], 0.75);
        EXPECT_EQ(soma[1], 0.32);
        EXPECT_EQ(soma[2], 0);
        EXPECT_EQ(soma[3], 1.5);
        EXPECT_EQ(honorario::total(soma), 3.07);
        EXPECT_EQ(honorario::moeda(1234.5), QStringLiteral("1.234,50"));
    }
}

// ---------------------------------------------------------------- report

// Texts of the line of a label, left to right after it.
QStringList naLinha(const report::TextCapture& c, const QString& rotulo, int ocorrencia = 0)
{
    const std::vector<report::CapturedItem> achados = c.find(rotulo);
    // Returns a text naming the label instead of an empty list, so a comparison that fails shows
    // that the label itself was not printed.
    if (static_cast<int>(achados.size()) <= ocorrencia) return {QStringLiteral("<sem ") + rotulo + QLatin1Char('>')};
    const report::CapturedItem& r = achados[ocorrencia];
    std::vector<report::CapturedItem> linha;
    for (const report::CapturedItem& i : c.items)
        if (i.page == r.page && qAbs(i.y - r.y) < 0.5 && i.x > r.x && !i.text.startsWith(QLatin1String("[forma"))) linha.push_back(i);
    // Ordered by left edge, so value(0) is the text nearest to the label. Shapes are captured as
    // texts beginning with "[forma" and are skipped above, or a coloured box could pass for a
    // value.
    std::sort(linha.begin(), linha.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    QStringList t;
    for (const auto& i : linha) t << i.text;
    return t;
}

// The sums after a footer's caption, in the order of their columns: they
// take the caption's line and the next one, each ending where its column
// ends.
QStringList somas(const report::TextCapture& c, const QString& rotulo, int ocorrencia = 0)
{
    const std::vector<report::CapturedItem> achados = c.find(rotulo);
    if (static_cast<int>(achados.size()) <= ocorrencia) return {QStringLiteral("<sem ") + rotulo + QLatin1Char('>')};
    const report::CapturedItem& r = achados[ocorrencia];
    std::vector<report::CapturedItem> linha;
    // The band runs from 0.5 above the caption to 4.5 below it, which takes in the footer's second
    // line but not a footer further down.
    for (const report::CapturedItem& i : c.items)
        if (i.page == r.page && i.y > r.y - 0.5 && i.y < r.y + 4.5 && i.x > r.x && !i.text.startsWith(QLatin1String("[forma")))
            linha.push_back(i);
    // Sorted by right edge, because a long amount starts further left than a short one of the same
    // column, and the sums stand on two lines. By left edge a wide sum could come before its
    // neighbour.
    std::sort(linha.begin(), linha.end(), [](const auto& a, const auto& b) { return a.x + a.width < b.x + b.width; });
    QStringList t;
    for (const auto& i : linha) t << i.text;
    return t;
}

// Runs the real dialog against a small month of data. Each click on an output button ends in the
// saida callback, which stores the report here instead of showing or printing it, and the tests
// then read the stored copy.
class Producao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("Producao"), [this] {
            // Leaves only the first two attendance types, so the dialog offers exactly the two
            // that the worked filter text names. A test that needs another type has to insert it
            // before opening the dialog.
            executa("DELETE FROM TIPO WHERE TIPO > 2");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_TIPO) VALUES (7001, 'CONSULTA EM CONSULTORIO', 'B')");
            // These percentages are the source of the tax lines: IRRF 1.5, PIS 0.65, COFINS 3, CSL
            // 1 and ISS 2.
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, EMPRESA, H_IRRF, H_PIS, H_COFINS, H_CLS, H_ISS) "
                    "VALUES (50, 'UNIMAX', 1, 1.5, 0.65, 3, 1, 2)");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, HONORARIO, ESPECIAL, A_CREMEB, UFCREMEB) "
                    "VALUES (15, 'CARLA MENDES', 'S', 'S', '01', '1515', 'BA')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, HONORARIO, ESPECIAL) VALUES (16, 'PEDRO ALVES', 'S', 'S', '01')");
            // The link to professional 15 is what limits this user's reports. User 17 below has no
            // professional, for the refusal test.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (15, 'CARLA', 'CARLA MENDES', 'S', 15)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (17, 'SEMPROF', 'SEM PROFISSIONAL', 'S')");
            // Professional 15 gets 70 % of the procedure, so 1.000 gives a fee of 700 and 200 a
            // fee of 140; professional 16 gets 60 %.
            executa("INSERT INTO DEFPROF (A_MEDICOS, PERCENTUAL, FILME) VALUES (15, 70, 50)");
            executa("INSERT INTO DEFPROF (A_MEDICOS, PERCENTUAL) VALUES (16, 60)");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (20, 'JOANA PRADO', 'F')");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (21, 'RUI COSTA', 'M')");
            executa("INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME) VALUES (93, 'COBRANCA EM DUPLICIDADE')");
        });
        atendimento(100, 20, QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
        atendimento(101, 21, QDateTime(QDate(2024, 5, 20), QTime(14, 30)));
        // The base figures: 1.000 splits into 700 of fee and 300 retained. The 200 with 50 denied
        // splits into 140 of fee, 50 denied and 10 retained. The third item belongs to
        // professional 16 on the same attendance and must stay out of professional 15's report.
        item(100, 15, "10101012", 1000, 0, 0);
        item(101, 15, "10101012", 200, 0, 50, 93);
        item(100, 16, "10101012", 500, 0, 0);
        // A card receipt of 1.000,00 on the first attendance.
        executa("INSERT INTO RECIBO (INDICE, CPS, VALOR, FORMAP) VALUES (1, 100, 1000, '4 - Crédito Visa')");
        // Paid in cash, so it must not enter the card fee: 3 % of 1.000 is 30, while both receipts
        // together would give 42.
        executa("INSERT INTO RECIBO (INDICE, CPS, VALOR, FORMAP) VALUES (2, 100, 400, '1 - Dinheiro')");
        parametro(QStringLiteral("ImpCartaoCredito"), QStringLiteral("3"));
        // The company shows the value and retention columns.
        executa("UPDATE EMPRESAS SET TIPORELHON = 'S', HONOINT = 'S'");
        // The data set was opened before the update and holds the old row; it has to be reopened
        // for the report to see the new switches.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    void TearDown() override
    {
        // The dialog goes first, while the session and the data it was opened with are still
        // there.
        janela.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // A_DATAFAT gets the day at midnight and A_HORA the full moment, the split the date and hour
    // filters rely on. The literal 1 in CODIGO is the user who registered the attendance, and the
    // summary by department finds its department through it. FATURA 0 leaves the attendance
    // outside any batch.
    void atendimento(int codigo, int paciente, const QDateTime& quando)
    {
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA, A_DATA, CODIGO, FATURA, EMPRESA) "
                "VALUES (:P0, :P1, 50, 1, :P2, :P3, :P2, 1, 0, 1)",
                {codigo, paciente, QDateTime(quando.date(), QTime(0, 0)), quando});
    }
    // CODIGOCPS2 receives the attendance's number, so items of one attendance share it and an
    // update on it reaches them all. Date and hour are copied from the attendance, which must
    // therefore exist: otherwise the SELECT finds no row and nothing is inserted. A motivo of 0 is
    // stored as null, meaning no reason for denial.
    void item(int cps, int medico, const char* codigo, double valor, double filme, double glosa, int motivo = 0)
    {
        executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, A_FILME, GLOSA, GLOSATIPO, COBRAR, "
                "DATA, HORA) SELECT :P0, 7001, :P1, :P2, 1, :P3, :P4, :P5, :P6, 'S', A_DATAFAT, "
                "A_HORA FROM CPS1 WHERE CODIGOCPS = :P0",
                {cps, QString::fromLatin1(codigo), medico, valor, filme, glosa, motivo ? QVariant(motivo) : QVariant()});
    }
    // The dialog as the main menu leaves it for the logged user.
    TFiltroProducao& abre(int usuario)
    {
        // The user must be logged in before the dialog is built, as the professional is read from
        // that user's row below. Each call destroys the previous window, so a reference returned
        // earlier must not be used after the next call.
        Sessao().UsuarioEmUso = QString::number(usuario);
        logaUsuario(usuario);
        janela.reset();
        janela = std::make_unique<TFiltroProducao>();
        TFiltroProducao& j = *janela;
        const QVariant medico = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("MEDICO"))->value();
        j.w_Medicos->hide();
        // Writes the user's own professional into both ends of the range and hides its controls.
        // For a user without one the value is null and both boxes end up empty.
        j.w_TodosMedicos->setChecked(false);
        j.x_med1->setText(medico.toString());
        j.x_Med2->setText(medico.toString());
        j.w_Horizontal->setText(QStringLiteral("1"));
        j.w_Vertical->setText(QStringLiteral("17"));
        j.w_SubMenu->setText(QStringLiteral("-1"));
        // Takes the place of the real output. It keeps the text and document of the latest report
        // only, but adds the tag and the file name to lists that grow with each output of the
        // test.
        j.saida = [this](const report::Document& doc, int tag, const QString& arquivo) {
            ultima = report::captureText(doc);
            ultimoDoc = doc;
            saidas << tag;
            arquivos << arquivo;
        };
        j.show();
        QTest::qWait(1);
        // The period is set only after the window has been shown and pending events have run, so a
        // date set while the dialog appears cannot replace it.
        j.w_Data1->setDate(QDate(2024, 5, 1));
        j.w_Data2->setDate(QDate(2024, 5, 31));
        return j;
    }
    void clica(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    int anuais() { return valor("SELECT COUNT(*) FROM HONORARIOANO").toInt(); }
    // Texts of the report holding `trecho` once their runs of blanks are one.
    bool temTrecho(const QString& trecho) const
    {
        // Columns are padded with blanks inside one text; folding them lets a test write a row as
        // plain words, for example "RECEPCAO CENTRAL 0,00 840,00".
        const QStringList t = ultima.texts();
        return std::any_of(t.begin(), t.end(), [&trecho](const QString& x) { return x.simplified().contains(trecho); });
    }

    // A fee recorded outside the accounts on an attendance.
    void lancamento(const char* tipo, int cps, int medico, double valor, double participacao)
    {
        // Takes the date from the attendance's A_HORA. VALOR is the billed amount and PARTICIPACAO
        // the professional's share, so 300 and 210 leave 90 retained.
        executa("INSERT INTO HONORARIOLANCAMENTO (TIPO, CODIGOCPS, A_MEDICOS, DATA, CODIGOSERV, CODIGOAMB, QUANTIDADE, VALOR, PARTICIPACAO) "
                "SELECT :P0, :P1, :P2, A_HORA, 7001, '10101012', 1, :P3, :P4 FROM CPS1 WHERE CODIGOCPS = :P1",
                {QString::fromLatin1(tipo), cps, medico, valor, participacao});
    }
    // Shapes of the last report filled with `cor`.
    int formasDaCor(const QColor& cor) const
    {
        // Counts over all the pages, so a test compares it with a multiple of pageCount.
        int n = 0;
        for (const report::Page& p : ultimoDoc.pages)
            for (const report::Element& e : p.elements)
                if (e.kind == report::ElementKind::Shape && e.background == cor) ++n;
        return n;
    }

    std::unique_ptr<TFiltroProducao> janela;
    report::TextCapture ultima;
    report::Document ultimoDoc;
    // Tags in the order of the outputs: 0 from BitBtn1 and 1 from BitBtn2. An empty list is how
    // the tests see that no report came out.
    QList<int> saidas;
    QStringList arquivos;
};

TEST_F(Producao, DefaultFilterOfTheDialogIsTheWorkedText)
{
    TFiltroProducao& j = abre(15);
    // abre() starts the period on 1 May, but the worked text starts on the 2nd.
    j.w_Data1->setDate(QDate(2024, 5, 2));
    const QString texto = j.filtroconsulta(true, QStringLiteral("CPS"));
    EXPECT_EQ(s(texto), kFiltroPadrao);
    EXPECT_EQ(producao::DescricaoFiltro(), QStringList{QStringLiteral(",01-AMBULATORIAL,02-EMERGÊNCIA")});
    // A second call starts from an empty list.
    j.cbusuario->click();
    // The description is kept in a list shared between calls. Were it not cleared, this call would
    // leave three entries: the types from the first call, and the user and the types from this
    // one.
    j.filtroconsulta(true, QStringLiteral("CPS"));
    EXPECT_EQ(producao::DescricaoFiltro().size(), 2);
    j.cbusuario->click();
    j.filtroconsulta(true, QStringLiteral("CPS"));
    EXPECT_EQ(producao::DescricaoFiltro().size(), 1);
}

TEST_F(Producao, FootersOfOneProfessionalWorkedByHand)
{
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    msgs.verifyDone();
    // Stops the test if the report did not come out, since the checks below would otherwise read
    // an empty capture.
    ASSERT_EQ(saidas, QList<int>{0});
    if (qEnvironmentVariableIsSet("TAV_DUMP")) std::cerr << s(ultima.toString());
    // Both attendances of professional 15, none of professional 16.
    EXPECT_TRUE(ultima.contains(QStringLiteral("JOANA PRADO")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("RUI COSTA")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("PEDRO ALVES")));
    // 500,00 is the item of professional 16 on attendance 100, so its absence shows that items are
    // filtered one by one and not by whole attendance.
    EXPECT_FALSE(ultima.contains(QStringLiteral("500,00")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("15 - CARLA MENDES")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("COBRANCA EM DUPLICIDADE")));
    // Insurer: billed 1.200,00, retained 300 + 10, denied 50, fee 700 + 140.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total Convênio:")),
              (QStringList{QStringLiteral("2"), QStringLiteral("1.200,00"), QStringLiteral("310,00"), QStringLiteral("50,00"),
                           QStringLiteral("840,00")}));
    // Taxes on the shares 700 and 140: IRRF 1,5 %, PIS 0,65 %, COFINS 3 %, ISS 2 %, CSL 1 %.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("I.R.R.F."), 0).value(0), QStringLiteral("12,60"));
    // 0.65 % of 700 is 4.55 and of 140 is 0.91, together 5.46. The five taxes add up to 68.46, and
    // 840 - 68.46 leaves the 771.54 below.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("PIS"), 0).value(0), QStringLiteral("5,46"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("COFINS"), 0).value(0), QStringLiteral("25,20"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("ISS"), 0).value(0), QStringLiteral("16,80"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("CSL"), 0).value(0), QStringLiteral("8,40"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Total de Imposto(C):")).value(0), QStringLiteral("68,46"));
    // The caption stands in both the insurer's and the professional's footer; occurrence 0 is the
    // insurer's, before the card fee is taken off.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Líquido a Receber:"), 0).value(0), QStringLiteral("771,54"));
    // One insurer: the type and unit footers would repeat it.
    EXPECT_FALSE(ultima.contains(QStringLiteral("Total por Grupo:")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("Total da Unidade:")));
    // The professional: card fee 3 % of 1.000,00, net 840 − 68,46 − 30.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Desconto Taxa CC:")).value(0), QStringLiteral("30,00"));
    // The card fee of 30 lowers both the billed total, 1.200 to 1.170, and the fee, 840 to 810.
    // Retained and denied amounts stay as in the insurer's footer.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total do Médico:")),
              (QStringList{QStringLiteral("2"), QStringLiteral("1.170,00"), QStringLiteral("310,00"), QStringLiteral("50,00"),
                           QStringLiteral("810,00")}));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Total de Imposto(M):")).value(0), QStringLiteral("68,46"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Líquido a Receber:"), 1).value(0), QStringLiteral("741,54"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Faturado")).value(0), QStringLiteral("1.200,00"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Glosado")).value(0), QStringLiteral("50,00"));
    // The fee of the denied item of attendance 101 alone. The item of attendance 100 has neither a
    // denial nor a batch and does not count as sent.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Enviado")).value(0), QStringLiteral("140,00"));
    // 50 over the full 1.200 is 4.17 %, printed as 4,2. Taken over the 1.170 left after the card
    // fee it would print as 4,3.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("% Glosado")).value(0), QStringLiteral("4,2%"));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Honorários Médicos")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("RelHonorarioGeral")));
    // "&Tela" works again and the class is back on "Todos".
    EXPECT_TRUE(j.BitBtn1->isEnabled());
}

TEST_F(Producao, SummaryModePrintsEveryFooterAndNoLine)
{
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    // Switches on the summary: the lines and their column titles go, but the totals must equal
    // those of the full report.
    j.CheckBox5->click();
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_TRUE(ultima.contains(QStringLiteral("Honorários Médicos Resumido")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("JOANA PRADO")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("Paciente")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("50 - UNIMAX")));
    // Index 4 is the fifth sum of the footer, the fee.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total do Médico:")).value(4), QStringLiteral("810,00"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Líquido a Receber:"), 1).value(0), QStringLiteral("741,54"));
}

TEST_F(Producao, HiddenControlsNeverWidenTheUsersProfessional)
{
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    // Whatever was written into the hidden range.
    j.x_med1->setText(QStringLiteral("1"));
    // 1 to 99 would include professional 16 if the dialog took the boxes as they stand.
    j.x_Med2->setText(QStringLiteral("99"));
    j.w_TodosMedicos->setChecked(true);
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_FALSE(ultima.contains(QStringLiteral("PEDRO ALVES")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("15 - CARLA MENDES")));
    // The dialog put the user's own professional back into the box, so what is shown also agrees
    // with what was printed.
    EXPECT_EQ(s(j.x_med1->text()), "15");
    // The administrator reads both.
    TFiltroProducao& a = abre(1);
    // For the administrator the same two boxes are obeyed. The window behind j no longer exists
    // from here on.
    a.x_med1->setText(QStringLiteral("15"));
    a.x_Med2->setText(QStringLiteral("16"));
    clica(a.BitBtn1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("16 - PEDRO ALVES")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("15 - CARLA MENDES")));
}

TEST_F(Producao, UserWithoutProfessionalGetsAMessageAndNoReport)
{
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(17);
    // The expectation has to be registered before the click, because the message comes up while
    // the click is being handled.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("não tem profissional vinculado"));
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_TRUE(saidas.isEmpty());
    // The refusal must also give the button back, or the user could not try again without
    // reopening the dialog.
    EXPECT_TRUE(j.BitBtn1->isEnabled());
}

TEST_F(Producao, EmptyChoicesAreRefusedNamingTheBox)
{
    // Without departments the box has nothing to select, so ticking cbDepto leaves the choice
    // empty. The report must be refused instead of running without that condition.
    executa("DELETE FROM DEPTO");
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    j.cbDepto->click();
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Escolha o departamento (Depto)."));
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_TRUE(saidas.isEmpty());
}

TEST_F(Producao, AgeLimitOnLeavingTheDateAndWhenTheReportRuns)
{
    // The limit counts back from today, so the dates below are built from the current day and not
    // from the fixture's month.
    executa("UPDATE EMPRESAS SET MAXTEMPOREL = 90");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    const QDate hoje = QDate::currentDate();
    const QString aviso = QStringLiteral("Limite de Retirada do Relatório é maior que o limite imposto pelo CPD!\rLimite é de 90 dias");
    // Leaving the field.
    j.w_Data1->setDate(hoje.addDays(-100));
    // The exit handler is called directly after the focus is set, so the check does not depend on
    // how the platform delivers focus events.
    j.w_Data1->setFocus();
    msgs.expect(ui::MsgKind::Warning, aviso);
    j.w_Data1Exit();
    // The date is not just refused: it moves to the oldest day allowed, today less 90.
    EXPECT_EQ(j.w_Data1->date(), hoje.addDays(-90));
    // A period chosen without leaving the field is checked when the report runs.
    j.w_Data1->setDate(hoje.addDays(-200));
    msgs.expect(ui::MsgKind::Warning, aviso);
    // The same warning and the same correction must come from the button, as the exit handler has
    // not run for this date.
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_EQ(j.w_Data1->date(), hoje.addDays(-90));
}

TEST_F(Producao, PreviewThenPrintLeavesOneYearlyRowPerProfessionalAndMonth)
{
    setChaveInstalacao(QStringLiteral("GravarHonorarioAnual"), true);
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(1);
    j.x_med1->setText(QStringLiteral("15"));
    j.x_Med2->setText(QStringLiteral("16"));
    clica(j.BitBtn1);
    clica(j.BitBtn2);
    msgs.verifyDone();
    // Two outputs, preview and print, for two professionals: adding a row on each run would leave
    // four, and two are expected.
    EXPECT_EQ(saidas, (QList<int>{0, 1}));
    EXPECT_EQ(anuais(), 2);
    // The amount recorded is the professional's net, after the card fee and the taxes: 840 - 30 -
    // 68.46.
    EXPECT_EQ(valor("SELECT VALOR FROM HONORARIOANO WHERE PROFISSIONAL = 15 AND ANO = 2024 AND MES = 5").toDouble(), 741.54);
    // A user of the report alone writes nothing.
    executa("DELETE FROM HONORARIOANO");
    TFiltroProducao& c = abre(15);
    clica(c.BitBtn1);
    // The switch is still on here, so it is the user, limited to one professional, that keeps the
    // row from being written.
    EXPECT_EQ(anuais(), 0);
    setChaveInstalacao(QStringLiteral("GravarHonorarioAnual"), false);
}

TEST_F(Producao, ByDateLayoutAndItsDelimitedExport)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("producao.txt"));
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("exportatxt"), QStringLiteral("1"));
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("exportatxtarquivo"), arquivo);
    // Moves the hour of the items of attendance 100 away from the attendance's own 09:00, so the
    // 08:05 in the file proves that the item's hour is exported. Attendance 101 keeps its copied
    // 14:30.
    executa("UPDATE CPS2 SET HORA = :P0 WHERE CODIGOCPS2 = 100", {QDateTime(QDate(2024, 5, 10), QTime(8, 5))});
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    // Entry 5 of the order box selects the layout by date, RelHonorarioGeral1, which is the one
    // that writes the delimited file here.
    j.w_Ordem->setCurrentIndex(5);
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_TRUE(ultima.contains(QStringLiteral("RelHonorarioGeral1")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("UNIMAX")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString esperado =
        QStringLiteral("Cód Médico¬Médico¬Empresa¬Tipo¬Cód Convenio¬Convênio¬Data¬Hora¬CPS¬Atend¬Paciente¬Cód AMB¬Procedimento/Serv.¬"
                       "Quantidade¬Total¬Retencao¬Glosa¬Honorario\r\n");
    const QString servico = QStringLiteral("CONSULTA EM CONSULTORIO");
    const QString linha1 = QStringLiteral("15¬CARLA MENDES¬CARDIOLOGIA¬1 - Honor. Cobrado pela Instituição¬50¬UNIMAX¬10/05/2024¬08:05¬100¬1¬"
                                          "JOANA PRADO¬10101012¬%1¬1¬1.000,00¬300,00¬0,00¬700,00\r\n")
                               .arg(servico);
    // The denial reads 35,00 and not 50,00: this layout gives the professional's 70 % part of it.
    // The retention stays 200 - 50 - 140 = 10.
    const QString linha2 = QStringLiteral("15¬CARLA MENDES¬CARDIOLOGIA¬1 - Honor. Cobrado pela Instituição¬50¬UNIMAX¬20/05/2024¬14:30¬101¬1¬"
                                          "RUI COSTA¬10101012¬%1¬1¬200,00¬10,00¬35,00¬140,00\r\n")
                               .arg(servico);
    // Compares the whole file byte by byte, so the Latin-1 encoding, the line ends and the absence
    // of further lines are checked along with the values.
    EXPECT_EQ(bytes, (esperado + linha1 + linha2).toLatin1()) << s(QString::fromLatin1(bytes));
    // The file holds patients' names, so neither the group nor other users may read it.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // Switched off, the file stays as it was.
    f.close();
    // The file is removed first, so finding it again after the click could only mean that the
    // export had run once more.
    QFile::remove(arquivo);
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("exportatxt"), QStringLiteral("0"));
    clica(j.BitBtn1);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(Producao, EmailGoesToTheServerWithThePdf)
{
    using namespace tav::nettest;
    Certificate cert;
    ASSERT_TRUE(cert.valid());
    // The test server presents a certificate made for this run, and the connection is accepted
    // only if the client trusts it. The setting is global, so it is emptied again at the end of
    // the test.
    net::setTrustedCaFile(cert.certFile());
    SmtpServer server(SmtpServer::Mode::StartTls, &cert, "carla.smtp", "Sx-71a!");
    ASSERT_TRUE(server.started());
    // Must come before abre(), which logs the user in: the dialog sends with the mail settings of
    // that user.
    executa("UPDATE USUARIOS SET SMTP = '127.0.0.1', SMTPUSERID = 'carla.smtp', SMTPSENHA = 'Sx-71a!', EMAIL = 'carla@hosp.test', "
            "PORTAEMAIL = :P0 WHERE CODIGO = 15",
            {server.port()});
    QTemporaryDir pasta;
    parametro(QStringLiteral("pasta_email"), pasta.path());
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    // The scripted answers follow the order of the dialogue: first the recipient is typed, then
    // the sending is confirmed.
    msgs.expectInput(QStringLiteral("Email do Destinatário"), QStringLiteral("contabil@clinica.test"));
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Enviar e-mail Honorários Médicos para o e-mail: contabil@clinica.test"),
                ui::Answer::Yes);
    clica(j.BotaoEmail);
    msgs.verifyDone();
    // The callback received one file name, and the attachment below has to carry that same name.
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(QFileInfo(arquivos[0]).fileName().startsWith(QStringLiteral("Relatorio ")));
    EXPECT_TRUE(QFile::exists(arquivos[0]));
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(s(got[0].mailFrom), "carla@hosp.test");
    EXPECT_TRUE(got[0].content.contains("filename=\"" + QFileInfo(arquivos[0]).fileName().toUtf8() + "\""));
    EXPECT_TRUE(got[0].content.contains("application/pdf"));
    net::setTrustedCaFile({});
    // The heading's company was put back on company 1.
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);
}

}  // namespace

namespace {

TEST_F(Producao, HeadingCompanyOfTheInsurerAndCompanyOneAgainOnEveryPath)
{
    // The insurer now belongs to company 2, so the heading must change while the report is built.
    // The data set of companies is shared with the rest of the program, and so it has to stand on
    // company 1 again afterwards.
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL) VALUES (2, 'FILIAL NORTE')");
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 50");
    DadosConvenios()->Convenio->close();
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("FILIAL NORTE")));
    // After a report that succeeds; the same check at the end covers the path that stops with a
    // warning.
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);
    // The e-mail without its folder fails after the heading moved.
    parametro(QStringLiteral("pasta_email"), QString());
    msgs.expectInput(QStringLiteral("Email do Destinatário"), QStringLiteral("x@clinica.test"));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("pasta_email"));
    clica(j.BotaoEmail);
    msgs.verifyDone();
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);
}

TEST_F(Producao, AttendanceTotalUnderAnAttendanceOfSeveralItems)
{
    // Attendance 100 gets a second item of 300,00 (share 70 %: 210,00).
    item(100, 15, "10101012", 300, 0, 0);
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    // With the parameter not set, even the attendance of two items prints no total of its own.
    EXPECT_FALSE(ultima.contains(QStringLiteral("Total Conta:")));
    parametro(QStringLiteral("HonorarioSomaTotalCPS"), QStringLiteral("S"));
    clica(j.BitBtn1);
    // Only attendance 100, whose total differs from its last line: 1.000 + 300
    // billed, 300 + 90 retained, nothing denied, 700 + 210 of fee.
    ASSERT_EQ(ultima.find(QStringLiteral("Total Conta:")).size(), 1u);
    EXPECT_EQ(somas(ultima, QStringLiteral("Total Conta:")),
              (QStringList{QStringLiteral("2"), QStringLiteral("1.300,00"), QStringLiteral("390,00"), QStringLiteral("0,00"),
                           QStringLiteral("910,00")}));
    // Asked always, the attendance of one item shows its own.
    parametro(QStringLiteral("HonMostraTotalCPSSempre"), QStringLiteral("S"));
    clica(j.BitBtn1);
    ASSERT_EQ(ultima.find(QStringLiteral("Total Conta:")).size(), 2u);
    // Occurrence 1 is attendance 101, which has a single item; its total repeats that line: 200
    // billed, 10 retained, 50 denied, 140 of fee.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total Conta:"), 1),
              (QStringList{QStringLiteral("1"), QStringLiteral("200,00"), QStringLiteral("10,00"), QStringLiteral("50,00"),
                           QStringLiteral("140,00")}));
    // In summary mode the lines go, the attendance's total stays.
    j.CheckBox5->click();
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_FALSE(ultima.contains(QStringLiteral("JOANA PRADO")));
    EXPECT_EQ(ultima.find(QStringLiteral("Total Conta:")).size(), 2u);
    // The earlier 810 plus the new item's 210. The card fee still counts once, although attendance
    // 100 now has two lines.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total do Médico:")).value(4), QStringLiteral("1.020,00"));
}

TEST_F(Producao, ValueAndRetentionColumnsAsTheCompanyAsks)
{
    // The company without "Mostrar Colunas Adicionais em Honor. de Ambulatório".
    executa("UPDATE EMPRESAS SET TIPORELHON = 'N'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_FALSE(ultima.contains(QStringLiteral("Ret.")));
    // 1.000,00 is the billed value of the first item, so its absence shows that the amounts are
    // gone from the lines and not only the column title.
    EXPECT_FALSE(ultima.contains(QStringLiteral("1.000,00")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("Faturado")));
    // The quantity, the denial and the fee stay.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total Convênio:")),
              (QStringList{QStringLiteral("2"), QStringLiteral("50,00"), QStringLiteral("840,00")}));
    // Unlike the insurer's footer, the professional's keeps only the quantity and the fee here;
    // the denial is not among its sums.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total do Médico:")),
              (QStringList{QStringLiteral("2"), QStringLiteral("810,00")}));
}

TEST_F(Producao, FilmOnlyLayoutSumsFilmRetentionAndBilledValue)
{
    // Read from the configuration file, which outlives the test; it is set back right after the
    // click, so it cannot change the layout of later reports.
    Arquivos::IniConfig->writeString(QStringLiteral("honorario"), QStringLiteral("filmesimples"), QStringLiteral("1"));
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    msgs.verifyDone();
    Arquivos::IniConfig->writeString(QStringLiteral("honorario"), QStringLiteral("filmesimples"), QStringLiteral("0"));
    EXPECT_TRUE(ultima.contains(QStringLiteral("R. Filme")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Líquido")));
    // No film: its retention is nothing; the billed value is 1.000 + 200.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total Convênio:")),
              (QStringList{QStringLiteral("2"), QStringLiteral("1.200,00"), QStringLiteral("0,00"), QStringLiteral("50,00"),
                           QStringLiteral("840,00")}));
}

TEST_F(Producao, ByDateSummaryModeKeepsTheLinesAndTheDepartments)
{
    executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (7, 'RECEPCAO CENTRAL')");
    // The fixture's attendances are registered by user 1, so the department must be given to that
    // user and not to user 15, who runs the report.
    executa("UPDATE USUARIOS SET DEPTO = 7 WHERE CODIGO = 1");
    Arquivos::IniUsuario->writeString(QStringLiteral("honorario"), QStringLiteral("resumodepartamento"), QStringLiteral("1"));
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    j.w_Ordem->setCurrentIndex(5);
    j.CheckBox5->click();
    clica(j.BitBtn1);
    msgs.verifyDone();
    Arquivos::IniUsuario->writeString(QStringLiteral("honorario"), QStringLiteral("resumodepartamento"), QStringLiteral("0"));
    EXPECT_TRUE(ultima.contains(QStringLiteral("RelHonorarioGeral1")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Honorários Médicos Resumido")));
    // By date, the summary mode drops the column titles but keeps the lines, unlike the layout by
    // insurer, where the patients' names disappear.
    EXPECT_TRUE(ultima.contains(QStringLiteral("JOANA PRADO")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("Paciente")));
    // Both attendances were registered by user 1: nothing paid yet, fee 700 + 140.
    EXPECT_TRUE(temTrecho(QStringLiteral("Departamento Recebido Valor"))) << s(ultima.toString());
    EXPECT_TRUE(temTrecho(QStringLiteral("RECEPCAO CENTRAL 0,00 840,00"))) << s(ultima.toString());
}

// Fees recorded outside the accounts come in their own type groups: the
// cooperative's charge deducts its share (a negative fee, counted in the
// general columns), the outside payment and the shift pay add theirs and
// count nothing in the general columns; the outside payment's group says
// what it holds.
TEST_F(Producao, FeesRecordedOutsideTheAccountsInTheirTypeGroups)
{
    // Billed amount and share of each entry: the cooperative's 300 and 210 differ, so 90 are
    // retained, while types 5 and 6 have equal amounts and retain nothing.
    lancamento("2", 100, 15, 300, 210);
    lancamento("5", 101, 15, 100, 100);
    lancamento("6", 101, 15, 350, 350);
    lancamento("6", 100, 16, 999, 999);   // another professional's
    // The database itself refuses a type 7, so no such entry can reach the report.
    EXPECT_THROW(lancamento("7", 100, 15, 1, 1), db::Error);
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    msgs.verifyDone();
    if (qEnvironmentVariableIsSet("TAV_DUMP")) std::cerr << s(ultima.toString());
    EXPECT_TRUE(ultima.contains(QStringLiteral("2 - Honor. Cobrado pela Cooperativa")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("5 - Honor. Pagam. Externo")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("6 - Honor. Plantão")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Cobranças realizadas pelo próprio Profissional, por cooperativa ou descontos de "
                                               "Honorários já Recebidos antecipadamente")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("999,00")));
    // Cooperative: 300 billed, share 210, so 90 retained and the fee -210.
    EXPECT_TRUE(ultima.contains(QStringLiteral("-210,00")));
    // The professional: fees 840 - 210 + 100 + 350 less the card fee 30,
    // counted once though attendance 100 starts again under the
    // cooperative's type; billed 1.200 + 300 + 100 + 350 less 30; retained
    // 310 + 90.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total do Médico:")),
              (QStringList{QStringLiteral("5"), QStringLiteral("1.920,00"), QStringLiteral("400,00"), QStringLiteral("50,00"),
                           QStringLiteral("1.050,00")}));
    // Billed counts the account lines and the cooperative's, not the outside
    // payment nor the shift.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Faturado")).value(0), QStringLiteral("1.500,00"));
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Desconto Taxa CC:")).value(0), QStringLiteral("30,00"));
    // The shift pay's group says what it is when the company asks.
    parametro(QStringLiteral("HonorarioMostraDetalheGrupo"), QStringLiteral("S"));
    // The same dialog picks up the parameter on the next run, without being opened again.
    clica(j.BitBtn1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("Médico recebe valor do plantão")));
    // By date every line's share is billed, the outside payment's and the
    // shift's too: 700 + 140 + 210 + 100 + 350; the general fee leaves
    // those two out: 700 + 140 + 210.
    j.w_Ordem->setCurrentIndex(5);
    clica(j.BitBtn1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("RelHonorarioGeral1")));
    // The same figure as in the first layout, but a different sum: there it was 1.200 + 300
    // billed, here it is the five shares.
    EXPECT_EQ(naLinha(ultima, QStringLiteral("Faturado")).value(0), QStringLiteral("1.500,00"));
    // Again 1.050,00 by another way: here the cooperative's 210 is added and not deducted, and the
    // card fee of 30 is not taken off.
    EXPECT_EQ(somas(ultima, QStringLiteral("Total do Médico:")).value(3), QStringLiteral("1.050,00")) << s(ultima.toString());
}

// A denied line's marker is hatched diagonally, a finally denied one
// cross-hatched; the company's report colour fills the column titles and
// the page footer; the later lines of an inpatient account show their
// own date, those of an outpatient account only a new day's.
TEST_F(Producao, MarkersCompanyColourAndTheDatesOfInpatientLines)
{
    // The fixture removed the types above 2, so this one is put back before the dialog opens. The
    // attendance is inserted by hand, as the helper writes type 1.
    executa("INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (3, 'INTERNAMENTO')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA, A_DATA, CODIGO, FATURA, EMPRESA) "
            "VALUES (102, 21, 50, 3, '2024-05-12 00:00', '2024-05-12 08:00', '2024-05-12', 1, 0, 1)");
    item(102, 15, "10101012", 90, 0, 0);
    item(102, 15, "10101012", 60, 0, 0);
    item(100, 15, "10101012", 40, 0, 0);
    ScriptedMessages msgs;
    TFiltroProducao& j = abre(15);
    clica(j.BitBtn1);
    EXPECT_EQ(ultima.find(QStringLiteral("[forma hachurada /]")).size(), 1u);
    EXPECT_TRUE(ultima.find(QStringLiteral("[forma hachurada +]")).empty());
    // Both lines of inpatient account 102 print the date, while the two lines of outpatient
    // account 100 share one day and print it once.
    EXPECT_EQ(ultima.find(QStringLiteral("12/05/24")).size(), 2u) << s(ultima.toString());
    EXPECT_EQ(ultima.find(QStringLiteral("10/05/24")).size(), 1u);
    // The stored number 16764057 is 0xFFCC99 with blue in the highest byte and red in the lowest,
    // which as red, green, blue is 99, CC, FF.
    const QColor cor(0x99, 0xCC, 0xFF);
    EXPECT_EQ(formasDaCor(cor), 0);
    // Without a company colour, one grey shape appears on each page.
    EXPECT_EQ(formasDaCor(QColor(192, 192, 192)), ultima.pageCount);

    // Makes the denial of attendance 101 final, so its hatching must change from "/" to "+" while
    // the number of marked lines stays at one.
    executa("UPDATE CPS2 SET GLOSADEFINITIVA = 'S' WHERE CODIGOCPS2 = 101");
    executa("UPDATE EMPRESAS SET CORRELATORIO = '16764057'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    clica(j.BitBtn1);
    EXPECT_TRUE(ultima.find(QStringLiteral("[forma hachurada /]")).empty());
    EXPECT_EQ(ultima.find(QStringLiteral("[forma hachurada +]")).size(), 1u);
    // Column titles and footer of every page.
    EXPECT_EQ(formasDaCor(cor), 2 * ultima.pageCount);
    // The company's colour replaces the grey, so no shape keeps the default.
    EXPECT_EQ(formasDaCor(QColor(192, 192, 192)), 0);
    // The layout by date takes the same colour.
    j.w_Ordem->setCurrentIndex(5);
    clica(j.BitBtn1);
    msgs.verifyDone();
    EXPECT_TRUE(ultima.contains(QStringLiteral("RelHonorarioGeral1")));
    EXPECT_EQ(formasDaCor(cor), 2 * ultima.pageCount);
}

}  // namespace
