// The OPME request windows and their prints driven as their users drive
// them: the requesting professional of a new request, the navigation by
// number, the patient field, the CID and the date, the fixed suggestions,
// the urgency box and the priced lines of the prints, the authorisation
// window's button, a request changed elsewhere, a user who may only look,
// and two stations saving requests at once.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "surgery/AutorizacaoMat.h"
#include "surgery/Ficha_OPME.h"
#include "surgery/OPME.h"
#include "tests/support/Conduz.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

const char* const kProgramaOpme = "Prescrição Médica";

// Patients 1 (MARIA, insurer 10 "PLANO SAUDE", member 778899) and 2 (JOSE);
// user 5 (ANA) has no professional, user 6 (PEDRO) is professional 2 of
// specialty "ANESTESIOLOGIA", council 4455; user 8 may only look.
class OPMETest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("OPMETest"), [this] {
            executa("UPDATE PACIENTE SET CONVENIO = 10, MATRICULA = '778899' WHERE CODIGOPAC = 1");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, CONVENIO, MATRICULA) VALUES (2, 'JOSE', 10, '112233')");
            executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('12', 'ANESTESIOLOGIA')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, ESPECIAL) VALUES (2, 'DR. PEDRO', 'S', '4455', '12')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (6, 'PEDRO', 'PEDRO SILVA', 'S', 2)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'VISITA', 'VISITA', 'S')");
            int acesso = 91;
            for (int u : {5, 6})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, :P2, 'S', 'S', 'S')",
                        {acesso++, u, QString::fromUtf8(kProgramaOpme)});
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, 8, :P1, 'N', 'N', 'N')",
                    {acesso++, QString::fromUtf8(kProgramaOpme)});
        });
        sessao(1);
        dono = std::make_unique<QWidget>();
        dono->setProperty("programa", QString::fromUtf8(kProgramaOpme));
        receita::setMostrador([this](const report::Document& doc, bool direto) {
            impressos.push_back(doc);
            diretos.push_back(direto);
        });
    }
    void TearDown() override
    {
        receita::setMostrador({});
        opme.reset();
        planserv.reset();
        dono.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        logaUsuario(usuario);
        CarregaAcessos(usuario);
        EsqueceParametrosSessao();
    }
    TOPME& abreOPME()
    {
        opme.reset(new TOPME(dono.get()));
        EXPECT_TRUE(tav::test::mostraAtiva(opme.get()));
        return *opme;
    }
    TOPMEPLANSERV& abrePlanserv()
    {
        planserv.reset(new TOPMEPLANSERV(dono.get()));
        EXPECT_TRUE(tav::test::mostraAtiva(planserv.get()));
        return *planserv;
    }
    static void clica(TJanelaOPME& j, const char* nome)
    {
        QWidget* w = j.controle<QWidget>(nome);
        ASSERT_NE(w, nullptr) << nome;
        tav::test::clica(w);
    }
    static void digita(TJanelaOPME& j, const char* nome, const QString& texto)
    {
        QWidget* w = j.controle<QWidget>(nome);
        ASSERT_NE(w, nullptr) << nome;
        tav::test::clica(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        tav::test::digita(w, texto);
        tav::test::tecla(Qt::Key_Tab);
    }
    static QString campo(TJanelaOPME& j, const char* nome) { return j.Registro->fieldByName(QLatin1String(nome))->asString().trimmed(); }
    void pedido(int indice, int paciente, int tipo = 1)
    {
        executa("INSERT INTO OPME (INDICE, CODIGOPAC, NOMEPAC, TIPOCIRURGIA, MEDICO) VALUES (:P0, :P1, 'PACIENTE', :P2, 'DR')", {indice, paciente, tipo});
    }
    void pedidoPlanserv(int indice, int paciente)
    {
        executa("INSERT INTO OPMEP (INDICE, CODIGOPAC, NOMEPAC) VALUES (:P0, :P1, (SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :P1))",
                {indice, paciente});
    }

    std::unique_ptr<QWidget> dono;
    std::unique_ptr<TOPME> opme;
    std::unique_ptr<TOPMEPLANSERV> planserv;
    std::vector<report::Document> impressos;
    std::vector<bool> diretos;
};

// The requesting professional of a new request: the user's own name, with
// the council number and specialty of the professional linked to him, and
// nothing of them for a user without one; the first save stamps the change
// too; the saved request is the one shown.
TEST_F(OPMETest, ANewRequestTakesTheUsersNameAndHisProfessionalsCouncilAndSpecialty)
{
    const struct {
        int usuario;
        const char* medico;
        const char* cremeb;
        const char* especialidade;
    } casos[] = {{5, "ANA", "", ""}, {6, "PEDRO SILVA", "4455", "ANESTESIOLOGIA"}};
    for (const auto& k : casos) {
        sessao(k.usuario);
        ScriptedMessages msgs;
        TOPME& j = abreOPME();
        j.CODIGOPAC = 1;
        clica(j, "Incluir");
        ASSERT_EQ(j.Registro->state(), db::State::Insert) << s(msgs.transcript());
        EXPECT_EQ(s(campo(j, "NOMEPAC")), "MARIA");
        clica(j, "Confirmar");
        ASSERT_EQ(j.Registro->state(), db::State::Browse) << s(msgs.transcript());
        const qint64 n = j.chaveAtual();
        const auto gravado = [this, n](const char* c) {
            return s(valorGravado(QStringLiteral("SELECT %1 FROM OPME WHERE INDICE = %2").arg(QLatin1String(c)).arg(n)).toString().trimmed());
        };
        EXPECT_EQ(gravado("MEDICO"), k.medico) << k.usuario;
        EXPECT_EQ(gravado("CREMEB"), k.cremeb) << k.usuario;
        EXPECT_EQ(gravado("ESPECIALIDADE"), k.especialidade) << k.usuario;
        EXPECT_EQ(gravado("CODIGOPAC"), "1");
        EXPECT_EQ(gravado("USER1"), QString::number(k.usuario).toStdString());
        EXPECT_EQ(gravado("USER2"), QString::number(k.usuario).toStdString());
        EXPECT_FALSE(gravado("DATASINC2").empty());
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(DISTINCT INDICE) FROM OPME").toInt(), 2);
}

// Button1 goes to the oldest request, Button4 to the newest, Button2 and
// Button3 to the nearest number below and above.
TEST_F(OPMETest, TheButtonsMoveByTheRequestNumber)
{
    for (int n : {3, 7, 12}) pedido(n, 1);
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    EXPECT_EQ(j.chaveAtual(), 12);
    const struct {
        const char* botao;
        int indice;
    } passos[] = {{"Button1", 3}, {"Button3", 7}, {"Button3", 12}, {"Button2", 7}, {"Button4", 12}, {"Button1", 3}};
    for (const auto& p : passos) {
        clica(j, p.botao);
        EXPECT_EQ(j.chaveAtual(), p.indice) << p.botao;
    }
}

// The patient field: F1 and a double click pick from the list; leaving it
// copies the patient's name (empty for a code of no patient); the state
// insurer's request copies his member number and insurer too. "Busca CID"
// and the date clear put a browsing request into edit.
TEST_F(OPMETest, ThePatientFieldTheCidAndTheDateClear)
{
    pedido(4, 2);
    executa("UPDATE OPME SET PREVISAO = '2026-04-01' WHERE INDICE = 4");
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    j.escolhePaciente = [] { return 1; };
    j.escolheCID = [] { return QStringLiteral("K80"); };
    clica(j, "SpeedButton2");
    ASSERT_EQ(j.Registro->state(), db::State::Edit) << s(msgs.transcript());
    EXPECT_TRUE(j.Registro->fieldByName(QStringLiteral("PREVISAO"))->isNull());
    clica(j, "SpeedButton12");
    EXPECT_EQ(s(campo(j, "CID")), "K80");
    tav::test::clica(j.controle<QWidget>("Edpac"));
    tav::test::tecla(Qt::Key_F1);
    EXPECT_EQ(campo(j, "CODIGOPAC"), QStringLiteral("1"));
    EXPECT_EQ(s(campo(j, "NOMEPAC")), "MARIA");
    digita(j, "Edpac", QStringLiteral("999"));
    EXPECT_EQ(s(campo(j, "NOMEPAC")), "");
    QTest::mouseDClick(j.controle<QWidget>("Edpac"), Qt::LeftButton);
    EXPECT_EQ(s(campo(j, "NOMEPAC")), "MARIA");
    clica(j, "Confirmar");
    ASSERT_EQ(j.Registro->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_TRUE(valorGravado("SELECT PREVISAO FROM OPME WHERE INDICE = 4").isNull());
    EXPECT_EQ(s(valorGravado("SELECT CID FROM OPME WHERE INDICE = 4").toString()), "K80");

    TOPMEPLANSERV& p = abrePlanserv();
    clica(p, "Incluir");
    digita(p, "Edpac", QStringLiteral("1"));
    EXPECT_EQ(s(campo(p, "NOMEPAC")), "MARIA");
    EXPECT_EQ(s(campo(p, "MATRICULA")), "778899");
    EXPECT_EQ(s(campo(p, "CONVENIO")), "PLANO SAUDE");
    digita(p, "Edpac", QStringLiteral("999"));
    for (const char* c : {"NOMEPAC", "MATRICULA", "CONVENIO"}) EXPECT_EQ(s(campo(p, c)), "") << c;
}

// The date box as the user meets it: a click in the middle of the empty
// box and the digits typed fill it from its first position; a wrong date
// is told once, the focus stays in the box on every later leaving, and
// "Limpar Data" and "Cancelar" do their work at the first click.
TEST_F(OPMETest, TheDateBoxFillsFromItsStartAndAWrongDateIsToldOnce)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    TOPME& j = abreOPME();
    auto* data = j.controle<ui::DBEdit>("w_PREVISAO");
    ASSERT_NE(data, nullptr);
    clica(j, "Incluir");
    ASSERT_EQ(j.Registro->state(), db::State::Insert) << s(msgs.transcript());
    tav::test::clica(data);
    tav::test::digita(data, QStringLiteral("30122026"));
    EXPECT_EQ(s(data->displayText()), "30/12/2026");
    tav::test::tecla(Qt::Key_Tab);
    EXPECT_EQ(j.Registro->fieldByName(QStringLiteral("PREVISAO"))->asDateTime().date(), QDate(2026, 12, 30));
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());

    clica(j, "SpeedButton2");
    EXPECT_TRUE(j.Registro->fieldByName(QStringLiteral("PREVISAO"))->isNull());
    tav::test::clica(data);
    tav::test::digita(data, QStringLiteral("30"));
    EXPECT_EQ(s(data->displayText()), "30/__/____");
    QWidget* linha = j.controle<QWidget>("w_QTDPROC1");
    ASSERT_NE(linha, nullptr);
    for (int vez = 0; vez < 3; ++vez) {
        tav::test::clica(linha);
        EXPECT_EQ(tav::test::focado(), data) << vez << " " << s(tav::test::caminhoDoFoco());
    }
    ASSERT_EQ(msgs.seen().size(), 1u) << s(msgs.transcript());
    EXPECT_TRUE(msgs.seen()[0].text.contains(QStringLiteral("não é uma data válida"))) << s(msgs.transcript());
    clica(j, "SpeedButton2");
    EXPECT_EQ(msgs.seen().size(), 1u) << s(msgs.transcript());
    EXPECT_TRUE(j.Registro->fieldByName(QStringLiteral("PREVISAO"))->isNull());
    EXPECT_EQ(s(data->displayText()), "__/__/____");
    // Typed wrong again, told again once, then "Cancelar" drops the request.
    tav::test::clica(data);
    tav::test::digita(data, QStringLiteral("31"));
    tav::test::clica(linha);
    EXPECT_EQ(msgs.seen().size(), 2u) << s(msgs.transcript());
    clica(j, "NaoConfirmar");
    // Only the window's own question, answered Yes.
    ASSERT_EQ(msgs.seen().size(), 3u) << s(msgs.transcript());
    EXPECT_EQ(s(msgs.seen()[2].text), "Cancelar Atualizações no Registro?");
    EXPECT_EQ(j.Registro->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPME").toInt(), 0);
}

// The combos offer their fixed suggestions and keep free text: a chosen
// suggestion and a typed text are both stored; the dotted procedure code
// is kept as its eight digits.
TEST_F(OPMETest, TheCombosOfferTheirSuggestionsAndKeepFreeText)
{
    pedido(4, 1);
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    auto* codigo = j.controle<QComboBox>("CodigoProc1");
    auto* descr = j.controle<QComboBox>("ProcDescr1");
    auto* material = j.controle<QComboBox>("DescrMat2");
    ASSERT_TRUE(codigo && descr && material);
    EXPECT_EQ(codigo->count(), 5);
    EXPECT_EQ(s(codigo->itemText(0)), "39040267");
    EXPECT_EQ(descr->count(), 5);
    EXPECT_EQ(material->count(), 8);
    EXPECT_EQ(s(material->itemText(7)), "Canula Trasqueostomia Nr.");
    clica(j, "Alterar");
    descr->setCurrentIndex(4);
    Q_EMIT descr->activated(4);
    tav::test::clica(material->lineEdit());
    tav::test::digita(material, QStringLiteral("PLACA DE TITANIO"));
    tav::test::tecla(Qt::Key_Tab);
    tav::test::clica(codigo->lineEdit());
    QTest::keyClick(codigo->lineEdit(), Qt::Key_Home);
    tav::test::digita(codigo, QStringLiteral("30801095"));
    tav::test::tecla(Qt::Key_Tab);
    clica(j, "Confirmar");
    ASSERT_EQ(j.Registro->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(s(valorGravado("SELECT PROCDESCR1 FROM OPME WHERE INDICE = 4").toString()), "Traqueostomia");
    EXPECT_EQ(s(valorGravado("SELECT DESCRMAT2 FROM OPME WHERE INDICE = 4").toString()), "PLACA DE TITANIO");
    EXPECT_EQ(s(valorGravado("SELECT CODIGOPROC1 FROM OPME WHERE INDICE = 4").toString()), "30801095");
}

// The urgency's "x": a request of type 2 printed after one of type 1 moves
// it from the elective box to the emergency box; a request without a type
// marks none. The print shows the request's own patient and insurer.
TEST_F(OPMETest, TheUrgencyMarkFollowsEachPrintedRequest)
{
    pedido(1, 1, 1);
    pedido(2, 2, 2);
    executa("INSERT INTO OPME (INDICE, CODIGOPAC) VALUES (3, 1)");
    Tficha_OPME f;
    const auto marca = [&f](int indice, const char* caixa) {
        const report::TextCapture cap = report::captureText(f.Documento(indice));
        const std::vector<report::CapturedItem> x = cap.find(QStringLiteral("x"));
        const report::CapturedItem* rotulo = cap.first(QString::fromUtf8(caixa));
        EXPECT_NE(rotulo, nullptr) << caixa;
        if (x.size() != 1 || !rotulo) return static_cast<int>(x.size());
        EXPECT_NEAR(x[0].y, rotulo->y, 0.5) << indice;
        return 1;
    };
    EXPECT_EQ(marca(1, "Eletiva - Data prevista do procedimento:"), 1);
    EXPECT_EQ(marca(2, "Emergência (Risco Iminente de Vida)"), 1);
    EXPECT_EQ(marca(3, "Urgência"), 0);
    const report::TextCapture cap = report::captureText(f.Documento(2));
    EXPECT_TRUE(cap.contains(QStringLiteral("JOSE")));
    EXPECT_TRUE(cap.contains(QStringLiteral("PLANO SAUDE")));
    EXPECT_TRUE(cap.contains(QStringLiteral("SOLICITAÇÃO PARA CIRURGIAS E OPMES")));
    const struct {
        QVariant tipo;
        int caixa;
    } tipos[] = {{1, 1}, {2, 2}, {3, 3}, {QStringLiteral(" 2 "), 2}, {0, 0}, {4, 0}, {QVariant(), 0}};
    for (const auto& t : tipos) EXPECT_EQ(Tficha_OPME::caixaMarcada(t.tipo), t.caixa) << s(t.tipo.toString());
}

// The priced lines: each line's total is its quantity times its unit
// price; a margin of 10 on 1.000,00 gives 1.100,00; with every quantity
// empty the line totals are hidden and both totals print 0,00.
TEST_F(OPMETest, ThePricedLinesTheirTotalsAndTheMargin)
{
    const struct {
        std::array<double, 10> q, u;
        double margem, geral, comMargem;
    } contas[] = {{{4}, {250}, 10, 1000, 1100},
                  {{1, 2, 0, 0, 0, 0, 0, 0, 0, 3}, {10.5, 20, 99, 0, 0, 0, 0, 0, 0, 1}, 0, 53.5, 53.5},
                  {{}, {50, 60}, 25, 0, 0}};
    for (const auto& k : contas) {
        const TAutorizacaoMat::Totais t = TAutorizacaoMat::calcula(k.q, k.u, k.margem);
        EXPECT_DOUBLE_EQ(t.totalgeral, k.geral);
        EXPECT_DOUBLE_EQ(t.totalMargem, k.comMargem);
    }
    EXPECT_EQ(s(TAutorizacaoMat::moeda(1100)), "1.100,00");

    executa("INSERT INTO OPMEP (INDICE, CODIGOPAC, NOMEPAC, MARGEMCOMERCIAL, QTD, DESCRICAO, UNITARIO, DESCRICAO1, UNITARIO1) "
            "VALUES (1, 1, 'MARIA', 10, 4, 'PARAFUSO', 250, 'PLACA', 80)");
    executa("INSERT INTO OPMEP (INDICE, CODIGOPAC, NOMEPAC, MARGEMCOMERCIAL, DESCRICAO, UNITARIO, UNITARIO5) VALUES (2, 1, 'MARIA', 10, 'PARAFUSO', 250, 7)");
    TAutorizacaoMat f;
    const report::TextCapture com = report::captureText(f.Documento(1));
    // The line total and the general total; the second line has no quantity: no total.
    EXPECT_EQ(com.find(QStringLiteral("1.000,00")).size(), 2u) << s(com.toString());
    EXPECT_TRUE(com.contains(QStringLiteral("1.100,00")));
    EXPECT_TRUE(com.contains(QStringLiteral("80,00")));
    EXPECT_TRUE(com.find(QStringLiteral("0,00")).empty());
    EXPECT_TRUE(com.contains(QStringLiteral("TOTAL GERAL (com 10% margem comercial)")));
    const report::TextCapture sem = report::captureText(f.Documento(2));
    EXPECT_EQ(sem.find(QStringLiteral("0,00")).size(), 2u) << s(sem.toString());
    EXPECT_TRUE(sem.contains(QStringLiteral("250,00")));
    EXPECT_TRUE(sem.contains(QStringLiteral("7,00")));
}

// "Imprimir" prints the request shown; "Direto p/ Impressora" sends it
// without the preview.
TEST_F(OPMETest, ImprimirPrintsTheShownRequestDirectlyWhenAsked)
{
    pedido(1, 1, 1);
    pedido(2, 2, 3);
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    clica(j, "Imprimir");
    j.controle<QAbstractButton>("CheckBox1")->setChecked(true);
    clica(j, "Button1");
    clica(j, "Imprimir");
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(diretos, (std::vector<bool>{false, true}));
    EXPECT_TRUE(report::captureText(impressos[0]).contains(QStringLiteral("JOSE")));
    EXPECT_TRUE(report::captureText(impressos[1]).contains(QStringLiteral("MARIA")));
}

// The authorisation window's button: a request of a patient without one
// gets a new request of his own, with the member number and insurer it
// gives; the newest request (another patient's) is left as it was; a
// patient with a request is shown his own.
TEST_F(OPMETest, TheAuthorisationButtonNeverWritesOverAnotherPatientsRequest)
{
    pedidoPlanserv(5, 1);
    executa("SET GENERATOR GEN_OPMEP TO 5");
    ScriptedMessages msgs;
    TOPMEPLANSERV& p = abrePlanserv();
    ASSERT_EQ(p.chaveAtual(), 5);
    p.DoPaciente(2, QStringLiteral("MAT-2"), QStringLiteral("PLANSERV"));
    ASSERT_EQ(p.Registro->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPMEP").toInt(), 2);
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM OPMEP WHERE INDICE = 5").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT NOMEPAC FROM OPMEP WHERE INDICE = 5").toString()), "MARIA");
    const qint64 nova = p.chaveAtual();
    EXPECT_EQ(nova, 6);
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM OPMEP WHERE INDICE = 6").toInt(), 2);
    EXPECT_EQ(s(valorGravado("SELECT MATRICULA FROM OPMEP WHERE INDICE = 6").toString()), "MAT-2");
    EXPECT_EQ(s(valorGravado("SELECT CONVENIO FROM OPMEP WHERE INDICE = 6").toString()), "PLANSERV");
    EXPECT_EQ(s(valorGravado("SELECT NOMEPAC FROM OPMEP WHERE INDICE = 6").toString()), "JOSE");
    // Maria has hers: shown, nothing new.
    p.DoPaciente(1, QStringLiteral("778899"), QStringLiteral("PLANO SAUDE"));
    EXPECT_EQ(p.chaveAtual(), 5);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPMEP").toInt(), 2);
}

// "Confirmar" shows the request this window saved, though another station
// holds a request of a higher number (one typed in with its own number).
TEST_F(OPMETest, ConfirmarShowsTheRequestItSavedNotTheNewestOfAnyStation)
{
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    j.CODIGOPAC = 1;
    clica(j, "Incluir");
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query q(&outra, &tr);
        q.setSql(QStringLiteral("INSERT INTO OPME (INDICE, CODIGOPAC, NOMEPAC) VALUES (100, 2, 'JOSE')"));
        q.execSQL();
        tr.commit();
    }
    clica(j, "Confirmar");
    ASSERT_EQ(j.Registro->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPME").toInt(), 2);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOPAC FROM OPME WHERE INDICE = %1").arg(j.chaveAtual())).toInt(), 1);
    EXPECT_LT(j.chaveAtual(), valorGravado("SELECT MAX(INDICE) FROM OPME").toInt());
}

// A request another station changed meanwhile is refused on save and read
// again; nothing of the other station's change is lost.
TEST_F(OPMETest, ARequestChangedElsewhereIsRefusedOnSaveAndReadAgain)
{
    pedido(4, 1);
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    clica(j, "Alterar");
    digita(j, "w_MARCA", QStringLiteral("MARCA A"));
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query q(&outra, &tr);
        q.setSql(QStringLiteral("UPDATE OPME SET MARCA = 'MARCA B' WHERE INDICE = 4"));
        q.execSQL();
        tr.commit();
    }
    EXPECT_THROW(j.ConfirmarClick(), db::StaleRowError);
    EXPECT_EQ(s(valorGravado("SELECT MARCA FROM OPME WHERE INDICE = 4").toString()), "MARCA B");
    EXPECT_EQ(j.Registro->state(), db::State::Edit);
}

// A user who may only look browses and prints, and includes, changes and
// deletes nothing, by button, by the patient lookup or by typing.
TEST_F(OPMETest, AUserWhoMayOnlyLookBrowsesAndPrintsOnly)
{
    pedido(3, 1);
    pedido(4, 2);
    pedidoPlanserv(5, 1);
    sessao(8);
    LigaDireitosDasJanelas();
    ScriptedMessages msgs;
    TOPME& j = abreOPME();
    for (const char* b : {"Incluir", "Alterar", "Excluir"}) EXPECT_FALSE(j.controle<QWidget>(b)->isEnabled()) << b;
    clica(j, "Button1");
    EXPECT_EQ(j.chaveAtual(), 3);
    clica(j, "Imprimir");
    EXPECT_EQ(impressos.size(), 1u);
    const struct {
        void (TJanelaRegistro::*acao)();
        const char* mensagem;
    } acoes[] = {{&TJanelaRegistro::IncluirClick, "Você não tem permissão para Incluir!"},
                 {&TJanelaRegistro::AlterarClick, "Você não tem permissão para Alterar!"},
                 {&TJanelaRegistro::ExcluirClick, "Você não tem permissão para Excluir!"}};
    for (const auto& a : acoes) {
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(a.mensagem));
        ui::runGuarded([&] { (j.*a.acao)(); });
        msgs.verifyDone();
    }
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    ui::runGuarded([&] { j.SpeedButton2Click(); });
    msgs.verifyDone();
    msgs.allowAny();
    j.escolhePaciente = [] { return 2; };
    ui::runGuarded([&] { j.BuscaPaciente(); });
    digita(j, "w_MARCA", QStringLiteral("TEXTO"));
    EXPECT_EQ(j.Registro->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM OPME WHERE INDICE = 3").toInt(), 1);
    EXPECT_TRUE(valorGravado("SELECT MARCA FROM OPME WHERE INDICE = 3").isNull());
    // Nor does the authorisation window's button make a request for him.
    TOPMEPLANSERV& p = abrePlanserv();
    ui::runGuarded([&] { p.DoPaciente(2, QString(), QString()); });
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPMEP").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPME").toInt(), 2);
}

// Two stations save new requests at once, round after round, each with the
// window's own dataset on its own attachment: each gets a number of its
// own, and each learns the number of the request it saved.
TEST(OPMECorrida, TwoStationsSavingRequestsGetTheirOwnNumbers)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        for (const char* sql : {"INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (9701, 'ANA OPME')",
                                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (9702, 'CARLOS OPME')"})
            d.executeImmediate(QString::fromLatin1(sql));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    for (const bool planserv : {false, true}) {
        const QString tabela = planserv ? QStringLiteral("OPMEP") : QStringLiteral("OPME");
        int rodadas = 0;
        tav::test::race(
            arquivo, 2, 100, [](tav::test::RaceTurn&) {},
            [planserv](tav::test::RaceTurn& t) {
                std::unique_ptr<db::DataSet> ds(planserv ? opme::conjuntoOPMEP(&t.db, &t.tr, nullptr) : opme::conjuntoOPME(&t.db, &t.tr, nullptr));
                ds->setProperty("codigoPac", 9701 + t.station);
                ds->open();
                ds->append();
                regra::poe(ds.get(), "MARCA", QStringLiteral("R%1").arg(t.round));
                ds->post();
                if (ds->insertedKey().isEmpty()) return QStringLiteral("sem número");
                // Each station reads back its own request by the number it learned.
                db::Query q(&t.db, &t.tr);
                q.setSql(QStringLiteral("SELECT CODIGOPAC FROM ") + (planserv ? QStringLiteral("OPMEP") : QStringLiteral("OPME")) +
                         QStringLiteral(" WHERE INDICE = :I"));
                q.setParam(QStringLiteral("I"), ds->insertedKey().first());
                q.open();
                if (q.isEmpty() || q.field(0)->asInteger() != 9701 + t.station) return QStringLiteral("número de outra estação");
                return QString();
            },
            [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
                ++rodadas;
                for (const auto& x : o) EXPECT_TRUE(x.ok) << s(x.text);
                db::Query q(&r.db, &r.tr);
                q.setSql(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT INDICE) FROM ") + tabela + QStringLiteral(" WHERE MARCA = :M"));
                q.setParam(QStringLiteral("M"), QStringLiteral("R%1").arg(r.round));
                q.open();
                EXPECT_EQ(q.field(0)->asInteger(), 2) << r.round;
                EXPECT_EQ(q.field(1)->asInteger(), 2) << r.round;
            });
        EXPECT_EQ(rodadas, 100);
    }
}

}  // namespace
