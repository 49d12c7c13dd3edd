// The bed occupation map and the ward registry as the staff use them: the
// inpatient list with its search and ward restriction, the ward view with
// the occupancy rates, the state history of a bed and the picture map.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include "tests/support/TestDatabase.h"
#include "platform/ui/DBControls.h"
#include <QtGui/QImage>
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <memory>

#include "data/ArquivosValores.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/Cad_Alas2.h"
#include "inpatient/MapaLeitos.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "inpatient/RelatoriosMapaLeitos.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "platform/report/Document.h"
#include <QtGui/QColor>
#include <QtWidgets/QMenu>
#include <vector>
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class OcupLeito : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Ward 901: three counted beds and one left out of the count; ward
        // 902: its only bed left out of the count.
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA NORTE', 'S')");
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (902, 'ALA SUL', 'S')");
        const struct {
            int leito, ala;
            const char* contar;
        } leitos[] = {{911, 901, "S"}, {912, 901, nullptr}, {913, 901, "S"}, {914, 901, "N"}, {921, 902, "N"}};
        for (const auto& l : leitos)
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO, CONTAR) VALUES (:P0, :P1, :P2, 'S', 0, '1', :P3)",
                    {l.leito, l.ala, QStringLiteral("LEITO %1").arg(l.leito), l.contar ? QVariant(QString::fromLatin1(l.contar)) : QVariant()});
        const struct {
            int cps, pac;
            const char* nome;
            int leito;
        } internados[] = {{950, 9501, "ANA NORTE", 911}, {951, 9502, "BRUNO NORTE", 914}, {952, 9503, "CARLA SUL", 921}};
        for (const auto& i : internados) {
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (:P0, :P1, 'F', '1980-05-20')",
                    {i.pac, QString::fromLatin1(i.nome)});
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) "
                    "VALUES (:P0, :P1, 10, 3, 1, :P2, :P2, :P2, 1, 1)",
                    {i.cps, i.pac, QDateTime(QDate::currentDate(), QTime(7, 0))});
            periodos::Colocacao c;
            c.atendimento = i.cps;
            c.leito = i.leito;
            c.ala = i.leito / 10 == 91 ? 901 : 902;
            c.data = QDate::currentDate();
            c.hora = QTime(7, 0);
            c.usuario = 1;
            periodos::coloca(sgbd->TransFatura, c);
        }
    }
    std::unique_ptr<TOcupLeito> mapa()
    {
        auto m = std::make_unique<TOcupLeito>();
        m->FormActivate();
        return m;
    }
    QString texto(QWidget* w, const char* nome) { return w->findChild<QLineEdit*>(QLatin1String(nome))->text(); }
};

// Rate of a ward: occupied admissions over its counted beds (a bed without
// the flag counts; "N" does not). Ward 901: 2 admissions (911, and 914,
// which is not counted itself) over 3 counted beds = 66.67%. Ward 902 has
// no counted bed: 1/10,000,000 rounds to 0.00 instead of failing. The
// hospital: 3 admissions over 7 counted beds (the four of the demo wards,
// none marked, and 911 to 913) = 42.86%.
TEST_F(OcupLeito, OccupancyRateOfAWardAgainstItsCountedBeds)
{
    ScriptedMessages msgs;
    auto m = mapa();
    m->PageControl1->setCurrentIndex(TOcupLeito::PorAla);
    m->CheckBox1->setChecked(true);
    m->CheckBox1Click();
    const struct {
        int ala;
        double taxa;
        const char* ativos;
        const char* ocupados;
        const char* mostrada;
    } casos[] = {{901, 66.67, "3", "2", "67%"}, {902, 0.0, "0", "1", "0%"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ala);
        ASSERT_TRUE(m->Alas->locate(QStringLiteral("A_ALA"), {c.ala}));
        EXPECT_DOUBLE_EQ(m->Tx_Ocupacao_Ala->fieldByName(QStringLiteral("TAXA_OCUPACAO_ALA"))->asFloat(), c.taxa);
        EXPECT_EQ(s(texto(m.get(), "LEITOS_ATIVOS_ALA")), c.ativos);
        EXPECT_EQ(s(texto(m.get(), "LEITOS_OCUPADOS_ALA")), c.ocupados);
        EXPECT_EQ(s(texto(m.get(), "TAXA_OCUPACAO_ALA")), c.mostrada);
    }
    EXPECT_EQ(s(texto(m.get(), "LEITOS_ATIVOS")), "7");
    EXPECT_EQ(s(texto(m.get(), "TAXA_OCUPACAO")), "43%");
    // The ward view lists the free beds of the ward too, with their occupants.
    ASSERT_TRUE(m->Alas->locate(QStringLiteral("A_ALA"), {901}));
    EXPECT_EQ(m->Leitos->recordCount(), 4);
    ASSERT_TRUE(m->Leitos->locate(QStringLiteral("LEITO"), {911}));
    EXPECT_EQ(s(m->Leitos->fieldByName(QStringLiteral("NOMEPAC"))->asString()), "ANA NORTE");
    m->SomenteOcupados->setChecked(true);
    m->SomenteOcupadosClick();
    EXPECT_EQ(m->Leitos->recordCount(), 2);
}

// The inpatient list carries the patient's name for callers; the name
// search keeps the workstation's ward restriction, and what is typed is
// bound, never part of the statement.
TEST_F(OcupLeito, NameSearchKeepsTheWardRestrictionAndIsBound)
{
    ScriptedMessages msgs;
    parametro(QStringLiteral("AlaPorEstoque"), QStringLiteral("S"));
    escreve(QStringLiteral("user.ini"), QStringLiteral("[ala]\ncodala=,901\n"));
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    auto m = mapa();
    const auto nomes = [&] {
        QStringList n;
        for (m->LeitoPac->first(); !m->LeitoPac->eof(); m->LeitoPac->next()) n << m->LeitoPac->fieldByName(QStringLiteral("NOME"))->asString();
        return n.join(QLatin1Char(','));
    };
    EXPECT_EQ(s(nomes()), "ANA NORTE,BRUNO NORTE");
    const struct {
        const char* busca;
        bool parcial;
        const char* esperado;
    } casos[] = {{"B", false, "BRUNO NORTE"}, {"C", false, ""}, {"NORTE", true, "ANA NORTE,BRUNO NORTE"}, {"SUL", true, ""},
                 {"' OR 1=1 --", true, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.busca);
        m->w_BuscaParcial->setChecked(c.parcial);
        m->w_Busca->setText(QString::fromLatin1(c.busca));
        m->Busca();
        EXPECT_EQ(s(nomes()), c.esperado);
    }
    m->SpeedButton10Click();
    EXPECT_EQ(s(nomes()), "ANA NORTE,BRUNO NORTE");
}

// The label buttons print the inpatient of the list; "Bematech" also the
// ward view's bed and nothing on the queues; "Etiqueta" closes the map.
TEST_F(OcupLeito, LabelButtonsPrintTheRowsInpatient)
{
    const QString porta = pasta.filePath(QStringLiteral("lpt1"));
    escreve(QStringLiteral("lpt1"), QString());
    os::RawPrinter::setResolver([porta](const QString& p) { return p == QLatin1String("LPT1") ? porta : QString(); });
    const auto enviado = [&porta] {
        QFile f(porta);
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        f.close();
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        return b;
    };
    auto m = mapa();
    ScriptedMessages msgs;
    ASSERT_TRUE(m->LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    msgs.expectInput(QStringLiteral("Informe a quantidade..."), QStringLiteral("1"));
    m->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
    const QByteArray epl = enviado();
    EXPECT_TRUE(epl.contains("Paciente..:ANA NORTE")) << epl.constData();
    EXPECT_TRUE(epl.contains("Prontuario:950"));
    m->PageControl1->setCurrentIndex(TOcupLeito::PorAla);
    ASSERT_TRUE(m->Alas->locate(QStringLiteral("A_ALA"), {901}));
    ASSERT_TRUE(m->Leitos->locate(QStringLiteral("LEITO"), {911}));
    msgs.expectInput(QStringLiteral("Quantidade"), QStringLiteral("1"));
    m->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
    EXPECT_TRUE(enviado().contains("^FO40,14^BCN,50,Y,N,N^PQ^FD950^FS"));
    m->PageControl1->setCurrentIndex(TOcupLeito::Ambulatorio);
    m->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
    EXPECT_TRUE(enviado().isEmpty());
    // The eight-label sheet (no parameter, no config.ini) is previewed and
    // the map closes without a patient.
    m->PageControl1->setCurrentIndex(TOcupLeito::Internados);
    ASSERT_TRUE(m->LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    m->show();
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    m->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->Codigocps, 0);
    os::RawPrinter::setResolver({});
    msgs.verifyDone();
}

// Closing a reserved bed's state row frees the bed; a row for a bed with an
// open one is refused; the map shows every active bed once, by its state or
// occupied, with the occupant in its hint renewed on every build.
TEST_F(OcupLeito, BedStatesAndThePictureMap)
{
    ScriptedMessages msgs;
    TCad_Alas2 w;
    w.FormActivate();
    TDadosInternacao* a = DadosInternacao();
    ASSERT_TRUE(a->Alas->locate(QStringLiteral("A_ALA"), {901}));
    ASSERT_TRUE(a->Leitos->locate(QStringLiteral("LEITO"), {912}));
    const auto estado = [&] { return s(valorGravado("SELECT ESTADO FROM LEITOS WHERE LEITO = 912").toString()); };
    w.Movimento->append();
    w.Movimento->fieldByName(QStringLiteral("ESTADO"))->setValue(QStringLiteral("Reservado"));
    w.GravarClick();
    EXPECT_EQ(estado(), "5");
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Não é possivel incluir antes de mudar o status do leito"));
    EXPECT_THROW(w.Movimento->append(), db::Abort);
    msgs.verifyDone();
    w.AlterarClick();
    w.Movimento->fieldByName(QStringLiteral("FINAL"))->setValue(QDateTime::currentDateTime());
    w.GravarClick();
    EXPECT_EQ(estado(), "1");
    w.Movimento->append();
    w.Movimento->fieldByName(QStringLiteral("ESTADO"))->setValue(QStringLiteral("Pintura"));
    w.GravarClick();
    EXPECT_EQ(estado(), "1");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM LEITOS_ESTADO WHERE LEITO = 912").toInt(), 2);

    executa("UPDATE LEITOS SET ESTADO = '3' WHERE LEITO = 913");
    executa("UPDATE LEITOS SET A_ATIVO = 'N' WHERE LEITO = 912");
    w.MontaMapa();
    ASSERT_NE(w.Mapa->botao(911), nullptr);
    EXPECT_EQ(w.Mapa->botao(912), nullptr);
    EXPECT_EQ(s(w.Mapa->botao(911)->property("estado").toString()), "ocupado");
    EXPECT_EQ(s(w.Mapa->botao(913)->property("estado").toString()), "3");
    EXPECT_EQ(s(w.Mapa->botao(911)->toolTip()), "LEITO 911\nInternamento no.: 950\nANA NORTE\nNasc:20/05/1980\nSexo:F");
    // 950 moves to 913: both buttons change, none is made twice.
    periodos::Colocacao c;
    c.atendimento = 950;
    c.leito = 913;
    c.ala = 901;
    c.data = QDate::currentDate();
    c.hora = QTime(9, 0);
    c.usuario = 1;
    periodos::coloca(sgbd->TransFatura, c);
    QToolButton* antes = w.Mapa->botao(913);
    w.MontaMapa();
    EXPECT_EQ(w.Mapa->botao(913), antes);
    EXPECT_EQ(s(w.Mapa->botao(911)->property("estado").toString()), "1");
    EXPECT_EQ(s(w.Mapa->botao(911)->toolTip()), "LEITO 911");
    EXPECT_EQ(s(w.Mapa->botao(913)->property("estado").toString()), "ocupado");
    EXPECT_EQ(w.findChildren<QToolButton*>(QStringLiteral("Leito913")).size(), 1);
}

// The bed's " Estado " shows the state of the bed the user clicks in the
// list: none for a bed without a state (null) or with one the options do not
// hold, never the state of the bed clicked before.
TEST_F(OcupLeito, TheBedStateShownIsTheClickedBedsOwn)
{
    using namespace tav::test;
    ScriptedMessages msgs;
    executa("UPDATE LEITOS SET ESTADO = '3' WHERE LEITO = 911");
    executa("UPDATE LEITOS SET ESTADO = NULL WHERE LEITO = 912");
    executa("UPDATE LEITOS SET ESTADO = '9' WHERE LEITO = 913");
    executa("UPDATE LEITOS SET ESTADO = '1' WHERE LEITO = 914");
    TCad_Alas2 w;
    ASSERT_TRUE(mostraAtiva(&w));
    TDadosInternacao* a = DadosInternacao();
    ASSERT_TRUE(a->Alas->locate(QStringLiteral("A_ALA"), {901}));
    processa();
    db::DataSet* leitos = a->Leitos;
    const auto linhaDe = [leitos](int leito) {
        for (int i = 0, n = leitos->recordCount(); i < n; ++i)
            if (leitos->valueAt(i, leitos->fieldByName(QStringLiteral("LEITO"))->index()).toInt() == leito) return i;
        return -1;
    };
    const auto marcado = [&w] {
        int achado = -1;
        for (int i = 0; i < 5; ++i)
            if (w.Estados[i]->isChecked()) achado = achado == -1 ? i : -2;
        return achado;
    };
    const struct {
        int leito;
        int estado;   // the option checked (0 "Normal"); -1 none
    } passos[] = {{911, 2}, {912, -1}, {911, 2}, {913, -1}, {914, 0}, {912, -1}, {913, -1}, {911, 2}};
    for (const auto& p : passos) {
        SCOPED_TRACE(p.leito);
        ASSERT_GE(linhaDe(p.leito), 0);
        clicaCelula(w.DBGrid1, linhaDe(p.leito), 0);
        ASSERT_EQ(leitos->fieldByName(QStringLiteral("LEITO"))->asInteger(), p.leito);
        EXPECT_EQ(marcado(), p.estado);
    }
    msgs.verifyDone();
}

TEST(OcupLeitoRegras, SepsisScore)
{
    // Worked from the rule: temperature out of 35.0..37.8, FC over 90, FR
    // over 20, SO2 at 90 or less count one each; PAS at 90 or less, or a
    // warning sign, set 2.
    const struct {
        TOcupLeito::Sinais s;
        int escore;
    } casos[] = {
        {{37.9, {}, {}, {}, {}}, 1},   {{37.9, {}, {}, {}, 90}, 2}, {{34.9, {}, {}, {}, {}}, 1},
        {{37.8, 90, 20, 91, 91}, 0},   {{38.5, 91, 21, 90, {}}, 4}, {{36.0, {}, {}, {}, {}, true}, 2},
        {{{}, {}, {}, {}, {}}, 0},
    };
    for (const auto& c : casos) EXPECT_EQ(TOcupLeito::Sepse(c.s), c.escore);
    EXPECT_EQ(TOcupLeito::AlasDoUsuario(QStringLiteral(",3,7")), (QList<int>{0, 3, 7}));
    EXPECT_EQ(TOcupLeito::AlasDoUsuario(QStringLiteral(",3) OR (1=1")), (QList<int>{0}));
}

// The texts of a print, joined by "|" in the order they were laid out.
QString mapaTextos(const report::Document& doc)
{
    QStringList t;
    for (const auto& p : doc.pages)
        for (const auto& e : p.elements)
            if (!e.text.isEmpty()) t << e.text;
    return t.join(QLatin1Char('|'));
}

// The inpatient list: everyone in a bed now (no professional or situation
// does not drop a patient), by name or grouped by ward with the bed alone,
// the fourth column the insurer or the professional, the kinds counted,
// the respiratory rows pink; printing it writes nothing to the beds.
TEST_F(OcupLeito, TheInpatientListFollowsThePanelsOptionsAndWritesNothing)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (61, 'DR. ZECA', 'S')");
    executa("UPDATE CPS1 SET TIPOATEND1 = '7', MEDRESP = 61 WHERE CODIGOCPS = 950");
    executa("UPDATE CPS1 SET CORONAVIRUS = 'C' WHERE CODIGOCPS = 951");
    executa("UPDATE CPS1 SET TIPOATEND1 = '9', MEDRESP = NULL WHERE CODIGOCPS = 952");
    // A bed that names someone else: the list shows it as it is and leaves it.
    executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 911");
    const QString leitosAntes = valorGravado("SELECT LIST(LEITO || ':' || CODIGOINT, ' ') FROM LEITOS").toString();
    const struct {
        bool porAla, porProfissional, exibeProfissional;
        std::vector<const char*> esperados;
    } casos[] = {
        {false, false, false, {"Convênio", "1|ALA NORTE-LEITO 911", "ANA NORTE", "2|ALA NORTE-LEITO 914", "BRUNO NORTE", "3|ALA SUL-LEITO 921"}},
        {true, false, true, {"Médico", "Ala:|ALA NORTE", "1|LEITO 911|", "|DR. ZECA|ANA NORTE", "Total:|2", "Ala:|ALA SUL", "Total:|1"}},
        {false, true, false, {"Profissional:|DR. ZECA", "Total:|1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperados.front());
        mapaleitos::OpcoesLista o;
        o.porAla = c.porAla;
        o.porProfissional = c.porProfissional;
        o.exibeProfissional = c.exibeProfissional;
        const report::Document doc = TListaPacDepInt().Documento(o);
        const QString t = mapaTextos(doc);
        for (const char* e : c.esperados) EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << s(t);
        EXPECT_TRUE(t.contains(QStringLiteral("Totais de Pacientes Internados:|3|Clinicos:|1|Cirurgicos:|1|Obstetricos:|0|Pediatrico:|1"))) << s(t);
        int rosas = 0;
        for (const auto& p : doc.pages)
            for (const auto& e : p.elements)
                if (e.background == QColor(0xFF, 0xDD, 0xFF)) ++rosas;
        EXPECT_EQ(rosas, 1);
    }
    EXPECT_EQ(s(valorGravado("SELECT LIST(LEITO || ':' || CODIGOINT, ' ') FROM LEITOS").toString()), s(leitosAntes));
}

// The vacant beds: active beds nobody occupies now, by ward; with every
// bed taken, no pages. The button previews it whatever "Direto" says.
TEST_F(OcupLeito, TheVacantBedsReportListsTheFreeActiveBedsOnly)
{
    ScriptedMessages msgs;
    executa("UPDATE LEITOS SET A_ATIVO = 'N' WHERE LEITO = 913");
    std::vector<std::pair<QString, bool>> impressos;
    receita::setMostrador([&impressos](const report::Document& doc, bool direto) { impressos.emplace_back(mapaTextos(doc), direto); });
    auto m = mapa();
    m->findChild<QCheckBox*>(QStringLiteral("cb_MapaDesocupacao"))->setChecked(true);
    m->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
    m->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    receita::setMostrador({});
    ASSERT_EQ(impressos.size(), 1u);
    const QString t = impressos[0].first;
    EXPECT_FALSE(impressos[0].second);
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório de Leitos Vagos|")) && t.contains(QStringLiteral("ALA NORTE|LEITO 912"))) << s(t);
    for (const char* ocupado : {"LEITO 911", "LEITO 913", "LEITO 914", "LEITO 921"}) EXPECT_FALSE(t.contains(QLatin1String(ocupado))) << ocupado;

    executa("UPDATE LEITOS SET A_ATIVO = 'N' WHERE LEITO NOT IN (911, 914, 921)");
    EXPECT_TRUE(TMapaDesocupacao().Documento().pages.empty());
}

// The bedside sheet: the sector of the newest bed period, the kind by the
// table, the age at admission, the insurer's company in the header without
// moving the shared company row, and the extubation box as installed.
TEST_F(OcupLeito, TheBedsideSheetShowsTheKindTheSectorAndTheInsurersCompany)
{
    ScriptedMessages msgs;
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, APELIDO) VALUES (2, 'CLINICA PARCEIRA LTDA', 'PARCEIRA')");
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    // Forty-six years old on the day of admission (today).
    executa("UPDATE PACIENTE SET APELIDO = 'ANINHA', MAE = 'JOANA NORTE', NASC = :P0 WHERE CODIGOPAC = 9501",
            {QDate::currentDate().addYears(-46)});
    const QString empresaAntes = receita::campo(DadosEmpresa()->Empresas, "CODIGO");
    const struct {
        const char* tipo;
        const char* neonatal;
        const char* esperado;
    } casos[] = {{"5", "S", "5-NeoNatal"}, {"5", "N", "5-Psiquiatria"}, {"9", "N", "9-Pediátrico"}, {"7", "N", "7-Cirurgico"}, {"X", "N", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        executa("UPDATE CPS1 SET TIPOATEND1 = :P0 WHERE CODIGOCPS = 950", {QString::fromLatin1(c.tipo)});
        // The parameter changes between cases: its one value replaced.
        const int i = cache.VetorConfig.indexOf(QStringLiteral("PEDIATRIAPARANEONATAL"));
        if (i >= 0) cache.VetorConfigVal[i] = QString::fromLatin1(c.neonatal);
        else parametro(QStringLiteral("PEDIATRIAPARANEONATAL"), QString::fromLatin1(c.neonatal));
        TEtiquetaLeito ficha;
        ficha.w_Leito = mapaleitos::leitoAtual(950);
        const QString t = mapaTextos(ficha.Documento(950));
        EXPECT_TRUE(t.contains(QStringLiteral("Tipo:|") + QString::fromUtf8(c.esperado) + (*c.esperado ? QStringLiteral("|") : QString()))) << s(t);
        for (const char* e : {"PARCEIRA|", "Setor:|LEITO 911", "Paciente:|ANINHA", "Nome da Mãe:|JOANA NORTE", "Idade:|46", "RISCO DE EXTUBAÇÃO"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << s(t);
    }
    EXPECT_EQ(s(receita::campo(DadosEmpresa()->Empresas, "CODIGO")), s(empresaAntes));
    setChaveInstalacao(QStringLiteral("CustomerBedSheetWithoutExtubationRisk"), true);
    EXPECT_FALSE(mapaTextos(TEtiquetaLeito().Documento(950)).contains(QStringLiteral("EXTUBAÇÃO")));
    setChaveInstalacao(QStringLiteral("CustomerBedSheetWithoutExtubationRisk"), false);
    // The map's list menu offers it.
    auto m = mapa();
    EXPECT_TRUE(m->MenuPop->findChild<QAction*>(QStringLiteral("FichadeBeiraLeito1")) != nullptr);
}

// The picture column with "exibirfotoocupacaoleito": each inpatient's photo
// from the image bank, a placeholder for one without.
class OcupLeitoFotos : public OcupLeito {
protected:
    QString outrosBancos() const override { return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n"); }
};

TEST_F(OcupLeitoFotos, ThePictureColumnShowsEachInpatientsPhoto)
{
    QImage vermelha(16, 16, QImage::Format_RGB32);
    vermelha.fill(QColor(220, 0, 0));
    QByteArray jpg;
    QBuffer saida(&jpg);
    saida.open(QIODevice::WriteOnly);
    ASSERT_TRUE(vermelha.save(&saida, "JPG"));
    db::Query q(sgbd->Imagens, sgbd->TransImagens);
    q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (1, 'paciente9501', 'FOTO', :IMAGEM)"));
    q.setParam(QStringLiteral("IMAGEM"), jpg);
    q.execSQL();
    sgbd->TransImagens->commitRetaining();
    parametro(QStringLiteral("exibirfotoocupacaoleito"), QStringLiteral("S"));
    auto m = mapa();
    const QColor foto = m->FotoPaciente(9501).pixelColor(8, 8);
    EXPECT_GT(foto.red(), 180);
    EXPECT_LT(foto.green(), 60);
    EXPECT_EQ(m->FotoPaciente(9502).pixelColor(1, 1), QColor(0xEE, 0xEE, 0xEE));

    // Drawn in the first column of the inpatient list (ANA NORTE first).
    ui::DBGrid* g = m->DBGridPacientes;
    m->resize(1300, 700);
    g->resize(1200, 500);
    ASSERT_GE(g->model()->rowCount(), 1);
    EXPECT_FALSE(g->isColumnHidden(0));
    const QRect celula = g->visualRect(g->model()->index(0, 0));
    ASSERT_TRUE(celula.isValid());
    const QImage tela = g->viewport()->grab().toImage();
    const QColor meio = tela.pixelColor(celula.center());
    EXPECT_GT(meio.red(), 180) << meio.name().toStdString();
    EXPECT_LT(meio.green(), 60) << meio.name().toStdString();
}

}  // namespace
