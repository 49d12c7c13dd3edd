// The exam results on a real database: a patient's notebook written and
// changed through its widgets by two users, and the list of yesterday's and
// today's items with their status, place, laboratory values and report
// addresses.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "data/Acessos.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "exams/RegrasResultados.h"
#include "exams/tests/UsuariosExames.h"
#include "exams/xResultado.h"
#include "exams/xresultadoexames.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_xResultado.h"
#include "ui_xresultadoexames.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

constexpr const char* kProgramaResultados = "Resultados de Exames";

// Users 7 (MARIA) and 8 (PAULO) may write results; 9 (VERA) may only look.
class Resultados : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        criaUsuariosExames([this](const QString& sql) { executa(sql); }, QLatin1String(kProgramaResultados),
                           {{7, "MARIA", "MARIA DAS DORES", 0, true}, {8, "PAULO", "PAULO CESAR", 0, true}, {9, "VERA", "VERA LUCIA", 0, false}});
        loga(7);
        msgs = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        caderno.reset();
        lista.reset();
        msgs.reset();
        setAbridorDeDocumentos({});
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void loga(int u)
    {
        Sessao().UsuarioEmUso = QString::number(u);
        logaUsuario(u);
        CarregaAcessos(u);
    }
    void abreCaderno(int paciente)
    {
        caderno = std::make_unique<TxResultados>();
        caderno->codigopac = paciente;
        caderno->show();
        tav::test::processa();
    }
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<TxResultados> caderno;
    std::unique_ptr<Tresultadoexames> lista;
};

// MARIA writes an entry by the widgets; PAULO, in a window of his own,
// changes its title: the entry is listed once, with MARIA as its creator
// and PAULO as its last changer, under a key of the generator.
TEST_F(Resultados, AnEntryWrittenThenChangedByAnotherUserIsListedOnceWithBoth)
{
    namespace t = tav::test;
    abreCaderno(1);
    Ui::TxResultados& f = *caderno->form();
    EXPECT_EQ(caderno->ResultExames->recordCount(), 0);
    EXPECT_EQ(s(f.w_Paciente->text()), "MARIA");
    ASSERT_TRUE(f.Incluir->isEnabled());
    t::clica(f.Incluir);
    ASSERT_EQ(caderno->ResultExames->state(), db::State::Insert) << s(msgs->transcript());
    EXPECT_EQ(caderno->ResultExames->fieldByName(QStringLiteral("DATA"))->asDateTime().date(), QDate::currentDate());
    t::clica(f.w_Titulo);
    t::digita(f.w_Titulo, QStringLiteral("HEMOGRAMA"));
    t::clica(f.w_Resultado);
    t::digita(f.w_Resultado, QStringLiteral("Hb 12,5 g/dL"));
    t::clica(f.Confirmar);
    ASSERT_EQ(caderno->ResultExames->state(), db::State::Browse) << s(msgs->transcript());
    const int indice = valorGravado(QStringLiteral("SELECT MAX(INDICE) FROM RESULTEXAMES")).toInt();
    EXPECT_EQ(indice, valorGravado(QStringLiteral("SELECT GEN_ID(GEN_RESULTEXAMES, 0) FROM RDB$DATABASE")).toInt());
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOPAC || '/' || TITULO || '/' || USER1 || '/' || COALESCE(USER2, '-') FROM RESULTEXAMES")).toString()),
              "1/HEMOGRAMA/7/-");
    EXPECT_EQ(s(f.w_Resp->text()), "MARIA DAS DORES");
    caderno.reset();

    loga(8);
    abreCaderno(1);
    Ui::TxResultados& g = *caderno->form();
    ASSERT_EQ(caderno->ResultExames->recordCount(), 1);
    t::clica(g.Alterar);
    ASSERT_EQ(caderno->ResultExames->state(), db::State::Edit) << s(msgs->transcript());
    t::clica(g.w_Titulo);
    g.w_Titulo->selectAll();
    t::digita(g.w_Titulo, QStringLiteral("HEMOGRAMA COMPLETO"));
    t::clica(g.Confirmar);
    ASSERT_EQ(caderno->ResultExames->state(), db::State::Browse) << s(msgs->transcript());
    EXPECT_EQ(caderno->ResultExames->recordCount(), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM RESULTEXAMES")).toInt(), 1);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TITULO || '/' || USER1 || '/' || USER2 FROM RESULTEXAMES")).toString()),
              "HEMOGRAMA COMPLETO/7/8");
    EXPECT_EQ(s(g.w_Resp->text()), "MARIA DAS DORES");
    EXPECT_EQ(s(g.w_Resp2->text()), "PAULO CESAR");
    EXPECT_FALSE(g.w_Data2->text().isEmpty());
    EXPECT_EQ(s(caderno->ResultExames->fieldByName(QStringLiteral("RESULTADO"))->asString()), "Hb 12,5 g/dL");
}

// The same user creating and then changing an entry is both its creator
// and its last changer; a second entry is the newest, "Primeiro" goes to
// the oldest.
TEST_F(Resultados, TheSameUserIsCreatorAndChangerAndTheListRunsNewestFirst)
{
    namespace t = tav::test;
    abreCaderno(1);
    Ui::TxResultados& f = *caderno->form();
    for (const char* titulo : {"PRIMEIRO", "SEGUNDO"}) {
        t::clica(f.Incluir);
        t::clica(f.w_Titulo);
        t::digita(f.w_Titulo, QString::fromLatin1(titulo));
        t::clica(f.Confirmar);
    }
    ASSERT_EQ(caderno->ResultExames->recordCount(), 2) << s(msgs->transcript());
    EXPECT_EQ(s(caderno->ResultExames->fieldByName(QStringLiteral("TITULO"))->asString()), "SEGUNDO");
    t::clica(f.Primeiro);
    EXPECT_EQ(s(caderno->ResultExames->fieldByName(QStringLiteral("TITULO"))->asString()), "PRIMEIRO");
    t::clica(f.Alterar);
    t::clica(f.w_Resultado);
    t::digita(f.w_Resultado, QStringLiteral("normal"));
    t::clica(f.Confirmar);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT USER1 || '/' || USER2 FROM RESULTEXAMES WHERE TITULO = 'PRIMEIRO'")).toString()), "7/7");
}

// A user who may only look sees the entries but cannot include or change:
// the buttons are off and the actions refuse when called.
TEST_F(Resultados, AViewerReadsButNeitherIncludesNorChanges)
{
    executa("INSERT INTO RESULTEXAMES (INDICE, CODIGOPAC, DATA, TITULO, USER1) VALUES (1, 1, CURRENT_TIMESTAMP, 'GLICEMIA', 7)");
    loga(9);
    abreCaderno(1);
    Ui::TxResultados& f = *caderno->form();
    EXPECT_EQ(caderno->ResultExames->recordCount(), 1);
    EXPECT_FALSE(f.Incluir->isEnabled());
    EXPECT_FALSE(f.Alterar->isEnabled());
    EXPECT_FALSE(f.Excluir->isEnabled());
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    ui::runGuarded([&] { caderno->estado->include(); });
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    ui::runGuarded([&] { caderno->estado->change(); });
    msgs->verifyDone();
    EXPECT_EQ(caderno->ResultExames->state(), db::State::Browse);

    lista = std::make_unique<Tresultadoexames>();
    EXPECT_TRUE(lista->LAUDOSLAB->active());
}

// Where the patient is, by the attendance's kind.
TEST(ResultadosRegras, ThePlaceOfThePatient)
{
    const std::pair<int, const char*> casos[] = {{1, "Eletivo"}, {2, "Emergência"}, {3, "Internamento"}, {7, "Internamento"}, {9, ""}, {0, ""}};
    for (const auto& [plano, nome] : casos) EXPECT_EQ(s(resultados::dependencia(plano)), nome) << plano;
}

// The status: first match of the report, the signature and the
// laboratory's status, then "Executado" for a report not signed.
TEST(ResultadosRegras, TheStatusOfAnItem)
{
    const struct {
        const char* tipo;
        bool laudo, assinado;
        const char* status;
        const char* nome;
    } casos[] = {
        {"E", false, false, "", "Processando"},   {"E", false, false, "1", "Pendente"},
        {"E", false, false, "3", "Repete nova amostra"}, {"E", false, false, "4", "Em andamento"},
        {"E", false, false, "2", "Pendente"},     {"E", true, false, "", "Executado"},
        {"E", true, true, "", "Concluido"},       {"U", true, true, "1", "Concluido"},
        {"R", true, false, "", "Executado"},      {"Q", true, true, "", "Concluido"},
        {"U", false, false, "", "Processando"},
    };
    for (const auto& c : casos) {
        const resultados::ItemResultado item{QLatin1String(c.tipo), c.laudo, c.assinado, QLatin1String(c.status)};
        EXPECT_EQ(s(resultados::nomeStatus(item)), c.nome) << c.tipo << c.laudo << c.assinado << c.status;
    }
}

// The report page: laboratory without time, images with it; an address
// that is no web address gives nothing to open.
TEST(ResultadosRegras, TheAddressOfAReport)
{
    const QDate d(2026, 3, 10);
    const QTime h(14, 5);
    EXPECT_EQ(s(resultados::enderecoLaudo(QStringLiteral("http://lab.local:8080/"), 77, QStringLiteral("E"), d, h).toString()),
              "http://lab.local:8080/laudos/laudo.asp?indice=77&TIPO=L&LOG=N&DATA=10/03/2026");
    for (const char* tipo : {"R", "Q", "U"})
        EXPECT_EQ(s(resultados::enderecoLaudo(QStringLiteral("https://laudos.exemplo.com.br"), 77, QLatin1String(tipo), d, h).toString()),
                  "https://laudos.exemplo.com.br/laudos/laudo.asp?indice=77&TIPO=" + std::string(tipo) + "&LOG=N&DATA=10/03/2026&XHORA=14:05");
    for (const char* ruim : {"file:///etc/passwd", "javascript:alert(1)", "laudos.exemplo.com.br", "http://"})
        EXPECT_FALSE(resultados::enderecoLaudo(QLatin1String(ruim), 77, QStringLiteral("E"), d, h).isValid()) << ruim;
}

// The list of a fixture day: one item per status, the places, the values
// of the laboratory joined, an item of three days ago and a consultation
// left out; the name search binds what was typed; the addresses opened.
TEST_F(Resultados, TheListOfTheDayWithStatusesValuesAndAddresses)
{
    namespace t = tav::test;
    const QDate hoje = QDate::currentDate();
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOSE D''AVILA', 'M')");
    const struct {
        int cps, pac, plano;
    } atendimentos[] = {{21, 1, 7}, {22, 2, 9}, {23, 1, 2}};
    for (const auto& a : atendimentos)
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
                               "VALUES (%1, %2, 10, %3, 1, CURRENT_DATE, CURRENT_DATE, 1, 1, 0, 1)")
                    .arg(a.cps)
                    .arg(a.pac)
                    .arg(a.plano));
    const char* const servicos[] = {"301, 1, '40304361', 'HEMOGRAMA', 'E', 'HEM'", "302, 1, '40302040', 'GLICOSE', 'E', 'GLI'",
                                    "303, 1, '40901300', 'ULTRASSOM ABDOME', 'U', NULL", "304, 1, '40805018', 'RX TORAX', 'R', NULL",
                                    "305, 1, '10101012', 'CONSULTA', 'C', NULL"};
    for (const char* v : servicos)
        executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, A_CODAMB, A_NOME, A_TIPO, LAB) VALUES (%1)").arg(QLatin1String(v)));
    // Item, attendance, service, day offset, time, laboratory status.
    const struct {
        int indice, cps, serv, dias;
        QTime hora;
        const char* status;
    } itens[] = {
        {501, 21, 301, 0, QTime(9, 0), "3"},      // repeat
        {502, 21, 302, 0, QTime(9, 30), nullptr}, // no status, two values
        {503, 22, 303, 0, QTime(14, 5), nullptr}, // ultrasound, signed report
        {504, 22, 304, -1, QTime(8, 0), nullptr}, // radiology, report not signed
        {505, 23, 301, -1, QTime(7, 0), "1"},     // laboratory with a report, not signed
        {506, 23, 301, -3, QTime(7, 0), "1"},     // three days ago
        {507, 23, 305, 0, QTime(7, 0), nullptr},  // a consultation
    };
    for (const auto& i : itens)
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA, HORA, STATUS_LAB) "
                               "VALUES (%1, %2, %3, (SELECT A_CODAMB FROM SERVICOS WHERE CODIGOSERV = %3), 1, :P0, :P1, :P2)")
                    .arg(i.indice)
                    .arg(i.cps)
                    .arg(i.serv),
                {QDateTime(hoje.addDays(i.dias), QTime(0, 0)), QDateTime(hoje.addDays(i.dias), i.hora),
                 i.status ? QVariant(QString::fromLatin1(i.status)) : QVariant()});
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, ASSINATURA1) VALUES (901, 503, 303, 'DR. TESTE')");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, ASSINATURA1) VALUES (902, 504, 304, NULL)");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, ASSINATURA1) VALUES (903, 505, 301, NULL)");
    executa("INSERT INTO CPSLAUDOVAR (INDICE, CPS, CODIGOCPS, MNM, DESCRICAO, VALOR) VALUES (1, 21, 502, 'GLI', 'GLICOSE', ' 98 mg/dL ')");
    executa("INSERT INTO CPSLAUDOVAR (INDICE, CPS, CODIGOCPS, MNM, DESCRICAO, VALOR) VALUES (2, 21, 502, 'GLI', 'JEJUM', '12 h')");

    lista = std::make_unique<Tresultadoexames>();
    lista->show();
    t::processa();
    Ui::Tresultadoexames& f = *lista->form();
    db::Query* q = lista->LAUDOSLAB;
    std::vector<std::string> linhas;
    for (q->first(); !q->eof(); q->next())
        linhas.push_back(s(q->fieldByName(QStringLiteral("INDICE"))->asString() + QLatin1Char(' ') + q->fieldByName(QStringLiteral("DEPENDENCIA"))->asString() +
                           QLatin1Char('|') + q->fieldByName(QStringLiteral("NomeStatus"))->asString() + QLatin1Char('|') +
                           q->fieldByName(QStringLiteral("RESULTADO"))->asString()));
    const std::vector<std::string> esperado = {"503 |Concluido|",         "502 Internamento|Processando|98 mg/dL, 12 h",
                                               "501 Internamento|Repete nova amostra|", "504 |Executado|",
                                               "505 Emergência|Executado|"};
    EXPECT_EQ(linhas, esperado);

    // The addresses: the ultrasound signed (its type and time), the
    // radiology waiting, the laboratory by its day only.
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("https://laudos.exemplo.com.br"));
    std::vector<QUrl> abertos;
    setAbridorDeDocumentos([&](const QUrl& u) {
        abertos.push_back(u);
        return true;
    });
    const auto exibe = [&](int indice) {
        ASSERT_TRUE(q->locate(QStringLiteral("INDICE"), {indice}));
        t::clica(f.SpeedButton19);
    };
    exibe(503);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Laudo em Edição. Favor aguardar o laudo ser assinado"));
    exibe(504);
    exibe(502);
    msgs->verifyDone();
    ASSERT_EQ(abertos.size(), 2u);
    const QString dia = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(s(abertos[0].toString()), s(QStringLiteral("https://laudos.exemplo.com.br/laudos/laudo.asp?indice=22&TIPO=U&LOG=N&DATA=") + dia +
                                          QStringLiteral("&XHORA=14:05")));
    EXPECT_EQ(s(abertos[1].toString()), s(QStringLiteral("https://laudos.exemplo.com.br/laudos/laudo.asp?indice=21&TIPO=L&LOG=N&DATA=") + dia));

    // The search takes the typed name as a value: a quote finds JOSE D'AVILA.
    t::clica(f.Edit1);
    t::digita(f.Edit1, QStringLiteral("d'av"));
    t::clica(f.BitBtn1);
    EXPECT_EQ(q->recordCount(), 2);
    f.Edit1->clear();
    t::clica(f.BitBtn1);
    EXPECT_EQ(q->recordCount(), 5);
}

}  // namespace
