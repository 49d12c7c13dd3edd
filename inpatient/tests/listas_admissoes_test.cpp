// The inpatient lists of a period on a small house in May 2001 (a month
// the demo data leaves empty): two wards, three stays and an outpatient
// visit. Which stays each filter selects, the day counts worked out by
// hand, and typed values that reach the server bound.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>
#include <functional>

#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/DataSimples.h"
#include "inpatient/FiltroInter.h"
#include "inpatient/ListaInternamentoSintese.h"
#include "inpatient/ListasAdmissoes.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;

namespace {

// Checks the inpatient reports against one set of stays whose results can be worked out on paper.
// The fixture inserts wards, beds, insurers, stays, bed periods and treatments before each test,
// and base() supplies a May 2001 selection for a test to change. Filter tests go through confere
// and linhas, which run the prepared query and compare the ordered codes. The other tests call the
// day and average functions directly, or build a report or a window and search the captured text.
// The expected figures depend on the fixture rows, so a changed date, bed or reason there shifts
// results in many tests.
const QDate laMaio1(2001, 5, 1);
const QDate laMaio31(2001, 5, 31);

// Holds no data of its own beyond the base class: the state shared by the tests is the database
// content written in SetUp. Tests that need another situation add or update rows themselves, such
// as FLORA in the synthesis test or the emptied MOTIVO of stay 9701.
class ListasAdmissoes : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'UTI A', 'S')");
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (902, 'POSTO C', 'S')");
        // Bed kind '1' is an intensive-care bed.
        const struct {
            // CODIGOINT is inserted as 0 for these beds and stays so, even for bed 9012 that
            // D'AVILA still holds: the periods further down go straight into INTER4 and do not
            // touch the occupant.
            int leito, ala;
            const char* tipo;
        } leitos[] = {{9011, 901, "1"}, {9012, 901, "1"}, {9021, 902, "2"}, {9022, 902, "2"}};
        for (const auto& l : leitos)
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO, CONTAR, A_TIPO) "
                    "VALUES (:P0, :P1, :P2, 'S', 0, '1', 'S', :P3)",
                    {l.leito, l.ala, QStringLiteral("L%1").arg(l.leito), QString::fromLatin1(l.tipo)});
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (70, 'PLANO A')");
        // The doubled quote is SQL escaping, so the stored name is PLANO D'OURO. It makes the
        // printed reports show that a name with an apostrophe comes through whole.
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (71, 'PLANO D''OURO')");
        // A specialty code kept with leading zeros.
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CARDIOLOGIA TESTE', '0007')");
        // Code '12' is shared by BRUNO, D'AVILA and EVA, while '0007' belongs to ANA alone, so a
        // specialty filter gives a different answer for each code.
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('ORTOPEDIA TESTE', '12')");

        // The four rows differ on purpose in nearly each filtered column. With type 3 ticked and
        // May as the period, ANA and BRUNO are the admissions expected: D'AVILA entered on 28/04
        // and EVA has type 1. Neither of those two has a discharge, so their reason columns are
        // null as well.
        const struct {
            int cps, pac;
            const char* nome;
            const char* sexo;
            QDate nasc;
            int convenio, pla;
            QDateTime admissao, saida;
            // A null pointer here stands for a column without a value. The TISS reason of the stay
            // is '11' for ANA and '12' for BRUNO, the reverse of what the treatments give, so the
            // two reason filters cannot be confused.
            const char *acomodacao, *tipoInt, *origem, *especialidade, *motivo, *tiss;
            int ala;
        } estadas[] = {
            {9701, 97010, "ANA", "F", QDate(1971, 1, 1), 70, 3, QDateTime(QDate(2001, 5, 3), QTime(9, 0)),
             QDateTime(QDate(2001, 5, 10), QTime(14, 0)), "3", "6", "2", "0007", "1", "11", 901},
            {9702, 97020, "BRUNO", "M", QDate(1931, 1, 1), 71, 3, QDateTime(QDate(2001, 5, 15), QTime(11, 30)),
             QDateTime(QDate(2001, 5, 20), QTime(8, 0)), "1", "7", "1", "12", "2", "12", 902},
            {9703, 97030, "D'AVILA", "M", QDate(1996, 1, 1), 70, 3, QDateTime(QDate(2001, 4, 28), QTime(22, 0)), QDateTime(),
             "2", "9", "1", "12", nullptr, nullptr, 901},
            {9704, 97040, "EVA", "F", QDate(1956, 1, 1), 70, 1, QDateTime(QDate(2001, 5, 20), QTime(6, 0)), QDateTime(), "1",
             "6", "1", "12", nullptr, nullptr, 902},
        };
        for (const auto& e : estadas) {
            // The name is bound as a parameter, so D'AVILA needs no doubled quote here, unlike the
            // insurer written inside the SQL text above.
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (:P0, :P1, :P2, :P3)",
                    {e.pac, QString::fromLatin1(e.nome), QString::fromLatin1(e.sexo), e.nasc});
            // Turns a null pointer into an empty QVariant, which is stored as NULL and not as an
            // empty text. Reports treat a missing discharge reason as its own case.
            auto texto = [](const char* t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
            // One admission moment fills A_DATAFAT, A_HORA and A_DATA through :P4, and one
            // discharge moment fills DATASAIDA and HORASAIDA through :P9. The order of the bound
            // list must follow the placeholders: adding a column in the middle means renumbering
            // both.
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, A_SITUACAO, A_TIPO, TIPOATEND1, ORIGEM, ESPECIALIDADE, DATASAIDA, HORASAIDA, MOTIVO, "
                    "TIPOALTATISS, A_ALA, DIARIA, PRORROGA) VALUES (:P0, :P1, :P2, :P3, 1, :P4, :P4, :P4, 1, 1, '0', :P5, :P6, "
                    ":P7, :P8, :P9, :P9, :P10, :P11, :P12, 3, 1)",
                    {e.cps, e.pac, e.convenio, e.pla, e.admissao, texto(e.acomodacao), texto(e.tipoInt), texto(e.origem),
                     texto(e.especialidade), e.saida.isValid() ? QVariant(e.saida) : QVariant(), texto(e.motivo),
                     texto(e.tiss), e.ala});
        }
        // Bed periods: ANA in the ICU then on the ward, BRUNO on the ward,
        // D'AVILA in the ICU since before the month and still there.
        const struct {
            // ANA's first period ends at 05/05 15:00, the very moment her second begins, so the
            // two join without a gap. EVA gets no period, which keeps her out of the lists built
            // on beds. An invalid end becomes NULL in both DATAFIM and HORAFIM, which marks the
            // bed as still held.
            int cps, leito, ala;
            QDateTime inicio, fim;
        } periodos[] = {
            {9701, 9011, 901, QDateTime(QDate(2001, 5, 3), QTime(9, 0)), QDateTime(QDate(2001, 5, 5), QTime(15, 0))},
            {9701, 9021, 902, QDateTime(QDate(2001, 5, 5), QTime(15, 0)), QDateTime(QDate(2001, 5, 10), QTime(14, 0))},
            {9702, 9022, 902, QDateTime(QDate(2001, 5, 15), QTime(11, 30)), QDateTime(QDate(2001, 5, 20), QTime(8, 0))},
            {9703, 9012, 901, QDateTime(QDate(2001, 4, 28), QTime(22, 0)), QDateTime()},
        };
        for (const auto& p : periodos)
            executa("INSERT INTO INTER4 (CODIGOINT, LEITO, A_ALA, DATA, HORA, DATAFIM, HORAFIM) "
                    "VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6)",
                    {p.cps, p.leito, p.ala, p.inicio.date(), p.inicio.time(),
                     p.fim.isValid() ? QVariant(p.fim.date()) : QVariant(), p.fim.isValid() ? QVariant(p.fim.time()) : QVariant()});
        // BRUNO's two treatments both give the TISS reason '11'.
        for (int parcela : {1, 2})
            executa("INSERT INTO INTER2 (CODIGOINT, PARCELA, TIPOALTATISS) VALUES (9702, :P0, '11')", {parcela});
    }

    // Returns a fresh selection by value, so a change made for one case does not reach the next.
    // The insurer range 70 to 71 covers both insurers and type 3 leaves EVA out.
    listasadm::Selecao base(const char* modo) const
    {
        listasadm::Selecao s;
        s.modo = QString::fromLatin1(modo);
        s.data1 = laMaio1;
        s.data2 = laMaio31;
        s.tipos = {3};
        // Open stays are counted up to this date and not the computer's clock, so the results do
        // not change with the day the tests run.
        s.hoje = QDate(2001, 6, 1);
        s.convenio1 = QStringLiteral("70");
        s.convenio2 = QStringLiteral("71");
        return s;
    }

    // Runs the prepared query and returns one column in the order the server delivers the rows, so
    // the expected lists check sorting as well as selection. Lists built on bed periods are read
    // by CODIGOINT instead of the default CODIGOCPS.
    QList<int> linhas(const listasadm::Selecao& s, listasadm::Lista lista, const char* campo = "CODIGOCPS")
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        // A refused selection gives -1, which is no stay's code. This tells it apart from an empty
        // list, the result of a valid query that found nothing.
        if (!listasadm::prepara(&q, s, lista)) return {-1};
        q.open();
        QList<int> r;
        for (; !q.eof(); q.next()) r << q.fieldByName(QLatin1String(campo))->value().toInt();
        return r;
    }

    using Muda = std::function<void(listasadm::Selecao&)>;
    // The text names the case in a failure message, muda edits the base selection, and esperado
    // holds the codes in the expected order, with repeats where a stay has several rows.
    struct Caso {
        const char* caso;
        Muda muda;
        QList<int> esperado;
    };
    // Applies each change to a new base(modo), so cases are independent and may be reordered. A
    // failed comparison does not stop the loop, and the remaining cases still run.
    void confere(const char* modo, listasadm::Lista lista, std::initializer_list<Caso> casos, const char* campo = "CODIGOCPS")
    {
        for (const Caso& c : casos) {
            listasadm::Selecao s = base(modo);
            c.muda(s);
            EXPECT_EQ(linhas(s, lista, campo), c.esperado) << c.caso;
        }
    }
};

// Each case narrows the pair 9701 and 9702 by one filter. Limits are inclusive: BRUNO's stay from
// 15/05 to 20/05 is 5 days and passes "até 5", ANA's 7 days do not. With the starting hour 10:00
// on 03/05, ANA's admission at 09:00 falls out. A sex other than a known one is ignored, not
// matched. The ward filter follows the stay's own A_ALA: ANA is not found under 902, though she
// later had a bed there.
TEST_F(ListasAdmissoes, AdmissoesPorFiltro)
{
    using S = listasadm::Selecao;
    // A cleared type list selects nothing rather than everything, while ticking type 1 as well
    // brings in the outpatient visit 9704. The two reason cases both ask for '11' and give
    // opposite stays, because one reads CPS1 and the other INTER2.
    confere("1", listasadm::Lista::Internamentos,
            {
                {"todos", [](S&) {}, {9701, 9702}},
                {"um convênio", [](S& s) { s.todosConvenios = false, s.convenio1 = s.convenio2 = QStringLiteral("71"); }, {9702}},
                {"cirúrgico", [](S& s) { s.tipoInternacao = QStringLiteral("7"); }, {9702}},
                {"origem emergência", [](S& s) { s.origem = 2; }, {9701}},
                {"sem U.T.I", [](S& s) { s.uti = false; }, {9702}},
                {"permanência até 5 dias", [](S& s) { s.permanencia = true, s.permanencia2 = QStringLiteral("5"); }, {9702}},
                {"60 anos ou mais", [](S& s) { s.faixa = true, s.idade1 = QStringLiteral("60"); }, {9702}},
                {"30 anos completos", [](S& s) { s.faixa = true, s.idade1 = s.idade2 = QStringLiteral("30"); }, {9701}},
                {"feminino", [](S& s) { s.sexo = QStringLiteral("F"); }, {9701}},
                {"sexo digitado qualquer", [](S& s) { s.sexo = QStringLiteral("x"); }, {9701, 9702}},
                {"motivo TISS do atendimento",
                 [](S& s) { s.motivoTissCps = true, s.motivoTiss = QStringLiteral("11"); }, {9701}},
                {"motivo TISS do tratamento, uma vez",
                 [](S& s) { s.motivoTissTrat = true, s.motivoTiss = QStringLiteral("11"); }, {9702}},
                {"especialidade com zeros à esquerda",
                 [](S& s) { s.todasEspecialidades = false, s.especialidade = QStringLiteral("0007"); }, {9701}},
                {"ala 902", [](S& s) { s.todasAlas = false, s.ala1 = s.ala2 = 902; }, {9702}},
                {"com hora: 03/05 depois das 10:00",
                 [](S& s) { s.data1 = QDate(2001, 5, 3), s.hora1 = QStringLiteral("10:00"); }, {9702}},
                {"nenhum tipo marcado", [](S& s) { s.tipos.clear(); }, {}},
                {"ambulatorial marcado", [](S& s) { s.tipos = {1, 3}; }, {9701, 9702, 9704}},
            });
    // The register book takes the ticked types with an internment type.
    confere("1", listasadm::Lista::LivroRegistro,
            {
                {"livro", [](S&) {}, {9701, 9702}},
                {"livro com ambulatorial", [](S& s) { s.tipos = {1, 3}; }, {9701, 9702, 9704}},
                {"livro, especialidade", [](S& s) { s.todasEspecialidades = false, s.especialidade = QStringLiteral("12"); },
                 {9702}},
            });
}

// Here the period applies to the discharge. BRUNO left on 20/05 at 08:00, so an end of 07:00 that
// day leaves him out. The age case sets just the upper limit: 69 keeps ANA, aged 30, and drops
// BRUNO, aged 70.
TEST_F(ListasAdmissoes, AltasPorFiltro)
{
    using S = listasadm::Selecao;
    confere("2", listasadm::Lista::Altas,
            {
                {"todas", [](S&) {}, {9701, 9702}},
                {"óbito", [](S& s) { s.tipoAlta = 2; }, {9702}},
                {"com hora: até 20/05 07:00", [](S& s) { s.data2 = QDate(2001, 5, 20), s.hora2 = QStringLiteral("07:00"); },
                 {9701}},
                {"especialidade", [](S& s) { s.todasEspecialidades = false, s.especialidade = QStringLiteral("0007"); }, {9701}},
                {"motivo TISS do tratamento",
                 [](S& s) { s.motivoTissTrat = true, s.motivoTiss = QStringLiteral("11"); }, {9702}},
                {"até 70 anos sem sexo", [](S& s) { s.faixa = true, s.idade2 = QStringLiteral("69"); }, {9701}},
                {"convênio 70", [](S& s) { s.todosConvenios = false, s.convenio2 = QStringLiteral("70"); }, {9701}},
            });
    confere("2", listasadm::Lista::AltasGuias,
            {
                {"guias: faixa dos códigos", [](S& s) { s.convenio1 = QStringLiteral("71"); }, {9702}},
                {"guias: todos", [](S&) {}, {9701, 9702}},
            });
    confere("2", listasadm::Lista::AltasConvenio, {{"por convênio", [](S&) {}, {9701, 9702}}});
    // Each ward passed, by ward name: POSTO C (ANA, BRUNO), UTI A (ANA).
    confere("2", listasadm::Lista::AltasPorAla, {{"por ala", [](S&) {}, {9701, 9702, 9701}}});
    confere("10", listasadm::Lista::Parciais, {{"controle de altas", [](S&) {}, {9701, 9702}}});
}

// Rows here are bed periods, not stays, so ANA appears twice when both her wards are included.
// Limiting the admissions to ward 901 leaves her single ICU period; D'AVILA's period in that ward
// began on 28/04, before the month.
TEST_F(ListasAdmissoes, PeriodosDeLeitoPorAla)
{
    using S = listasadm::Selecao;
    confere("1", listasadm::Lista::AdmissaoAla,
            {
                {"admissões por ala", [](S&) {}, {9701, 9701, 9702}},
                {"só a UTI", [](S& s) { s.todasAlas = false, s.ala1 = s.ala2 = 901; }, {9701}},
                // The discharge type left by a discharge run still applies.
                {"tipo de alta óbito", [](S& s) { s.tipoAlta = 2; }, {9702}},
            },
            "CODIGOINT");
    confere("2", listasadm::Lista::AltaAla, {{"altas por ala", [](S&) {}, {9701, 9701, 9702}}}, "CODIGOINT");
    // The full movement also takes periods already open when the month starts, so D'AVILA comes
    // first. Selection 1 or 2 drops him: he was neither admitted nor discharged in May. The last
    // case sets 902 as both ends without touching todasAlas, and the range still applies.
    confere("5", listasadm::Lista::MovDep,
            {
                {"movimentação", [](S& s) { s.ala1 = 901, s.ala2 = 902; }, {9703, 9701, 9701, 9702}},
                {"admissões", [](S& s) { s.ala1 = 901, s.ala2 = 902, s.selecao = 1; }, {9701, 9701, 9702}},
                {"altas", [](S& s) { s.ala1 = 901, s.ala2 = 902, s.selecao = 2; }, {9701, 9701, 9702}},
                {"faixa de alas vale com Todos", [](S& s) { s.ala1 = s.ala2 = 902; }, {9701, 9702}},
            },
            "CODIGOINT");
    // Unlike the movement by ward, this list gives one row per stay: ANA's two periods yield a
    // single 9701. The order follows the admission dates, 28/04, 03/05 and 15/05.
    confere("11", listasadm::Lista::MovDep1, {{"ocupação por data", [](S&) {}, {9703, 9701, 9702}}});
}

// Text filters and number filters react differently to a stray quote. A specialty or reason is
// compared as one whole text, which equals no stored code, so the list is empty. The sex is not a
// known value and the filter falls away, leaving both stays. Fields that must be numbers or hours
// are refused with a warning before the query opens.
TEST_F(ListasAdmissoes, ValorDigitadoComAspaNaoAchaNadaENaoQuebra)
{
    using S = listasadm::Selecao;
    // Values the server compares: a quote finds nothing.
    confere("1", listasadm::Lista::Internamentos,
            {
                {"especialidade", [](S& s) { s.todasEspecialidades = false, s.especialidade = QStringLiteral("0007' OR '1'='1"); }, {}},
                {"motivo TISS", [](S& s) { s.motivoTissCps = true, s.motivoTiss = QStringLiteral("11' OR '1'='1"); }, {}},
                {"sexo", [](S& s) { s.sexo = QStringLiteral("F' OR '1'='1"); }, {9701, 9702}},
            });
    // Numbers typed with a quote stop the list with a message.
    const struct {
        const char* caso;
        Muda muda;
        // These messages contain accents and are read with fromUtf8; reading them as Latin-1 would
        // garble the comparison.
        const char* mensagem;
    } invalidos[] = {
        {"convênio", [](S& s) { s.todosConvenios = false, s.convenio1 = QStringLiteral("70' OR '1'='1"); }, "Código de convênio inválido"},
        {"permanência", [](S& s) { s.permanencia = true, s.permanencia2 = QStringLiteral("5'"); }, "Permanência inválida"},
        {"idade", [](S& s) { s.faixa = true, s.idade1 = QStringLiteral("1) OR (1=1"); }, "Faixa etária inválida"},
        {"hora", [](S& s) { s.hora1 = QStringLiteral("10:'0"); }, "Horário inválido"},
        {"especialidade vazia", [](S& s) { s.todasEspecialidades = false; }, "Escolha a especialidade"},
        {"período invertido", [](S& s) { s.data1 = laMaio31, s.data2 = laMaio1; }, "Período inválido"},
    };
    for (const auto& c : invalidos) {
        // A new script for each case keeps a message missing in one case from being made up for by
        // the next.
        ScriptedMessages msgs;
        // Once for the query, once for the print.
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        listasadm::Selecao s = base("1");
        c.muda(s);
        // The -1 shows that prepara itself refused the selection. An empty list here would mean
        // that the query had run and merely found nothing.
        EXPECT_EQ(linhas(s, listasadm::Lista::Internamentos), QList<int>{-1}) << c.caso;
        // documento checks the selection again by itself, so a caller that skips prepara still
        // gets the warning and a document without pages.
        EXPECT_TRUE(listasadm::documento(s).pages.empty()) << c.caso;
        msgs.verifyDone();
    }
}

// The filter on the treatment's reason reaches INTER2, where stay 9702 has two rows. The counts by
// insurer and by ward must still give 1, not 2.
TEST_F(ListasAdmissoes, ContagensComMotivoDoTratamentoContamCadaEstadaUmaVez)
{
    listasadm::Selecao s = base("1");
    s.motivoTissTrat = true;
    s.motivoTiss = QStringLiteral("11");
    for (bool porAla : {false, true}) {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        // The two queries name their count column differently: QUANT by ward, QUANTIDADE by
        // insurer. Renaming either one breaks the lookup below.
        ASSERT_TRUE(porAla ? listasadm::preparaContaAla(&q, s) : listasadm::preparaContaConvenio(&q, s));
        q.open();
        ASSERT_FALSE(q.isEmpty()) << porAla;
        // BRUNO has two treatments with the reason: one stay.
        EXPECT_EQ(q.fieldByName(porAla ? QStringLiteral("QUANT") : QStringLiteral("QUANTIDADE"))->value().toInt(), 1) << porAla;
        // The result must end after one group, since BRUNO is the one stay with that treatment
        // reason. A second group would mean that other insurers or wards slipped in.
        q.next();
        EXPECT_TRUE(q.eof()) << porAla;
    }
}

// The closing hour decides whether the last day counts. From 05/05 to 10/05 at 14:00 gives 6, both
// ends included, while 15/05 to 20/05 at 08:00 gives 4. Periods are cut at the month's ends: 30/05
// to 02/06 counts the 30th and 31st, so 2. An open bed begun on 10/05 gives 31 - 10 = 21, and one
// open since April gives the full 31.
TEST_F(ListasAdmissoes, DiasContadosAMao)
{
    // The ward movement of May 2001 (DI 01/05, DF 31/05).
    const struct {
        const char* caso;
        // The initialisers give, in order, the bed's start date, its end date and hour, then the
        // stay's discharge date and hour. Empty braces leave a value invalid, meaning that the bed
        // is still open or that there is no discharge. An open bed with a discharge is closed by
        // it: 12/05 to 14/05 gives 2.
        listasadm::PeriodoMov p;
        int dias;
    } casos[] = {
        {"fechado às 15:00, tarde conta", {QDate(2001, 5, 3), QDate(2001, 5, 5), QTime(15, 0), {}, {}}, 3},
        {"fechado às 14:00", {QDate(2001, 5, 5), QDate(2001, 5, 10), QTime(14, 0), {}, {}}, 6},
        {"fechado às 08:00: um dia menos", {QDate(2001, 5, 15), QDate(2001, 5, 20), QTime(8, 0), {}, {}}, 4},
        {"mesmo dia até 07:00", {QDate(2001, 5, 7), QDate(2001, 5, 7), QTime(7, 0), {}, {}}, 0},
        {"aberto desde antes, sem alta", {QDate(2001, 4, 28), {}, {}, {}, {}}, 31},
        {"aberto desde 10/05, sem alta", {QDate(2001, 5, 10), {}, {}, {}, {}}, 21},
        {"fechado depois do período", {QDate(2001, 5, 30), QDate(2001, 6, 2), QTime(13, 0), {}, {}}, 2},
        {"começou antes, fechado no período", {QDate(2001, 4, 20), QDate(2001, 5, 4), QTime(9, 0), {}, {}}, 3},
        {"aberto com alta no período", {QDate(2001, 5, 12), {}, {}, QDate(2001, 5, 14), QTime(18, 0)}, 2},
    };
    for (const auto& c : casos)
        EXPECT_EQ(listasadm::diasMovimento(c.p, laMaio1, laMaio31), c.dias) << c.caso;

    // The register book: an admission after 10:00 counts one day more once discharged.
    const QDate hoje(2001, 6, 1);
    // The base is the difference of the dates: 10 - 3 = 7, with 09:00 adding nothing. At 11:30 the
    // next check gets 20 - 15 = 5 plus one, so 6.
    EXPECT_EQ(listasadm::diasLivro(QDate(2001, 5, 3), QTime(9, 0), QDate(2001, 5, 10), hoje), 7);
    EXPECT_EQ(listasadm::diasLivro(QDate(2001, 5, 15), QTime(11, 30), QDate(2001, 5, 20), hoje), 6);
    // Exactly 10:00 does not earn the extra day; the hour must be later than that.
    EXPECT_EQ(listasadm::diasLivro(QDate(2001, 5, 15), QTime(10, 0), QDate(2001, 5, 20), hoje), 5);
    EXPECT_EQ(listasadm::diasLivro(QDate(2001, 5, 15), QTime(9, 30), QDate(2001, 5, 20), hoje), 5);
    // Without a discharge the count runs to the given today: 25/05 to 01/06 is 7. The late hour,
    // 23:00, adds no day here.
    EXPECT_EQ(listasadm::diasLivro(QDate(2001, 5, 25), QTime(23, 0), QDate(), hoje), 7);

    EXPECT_EQ(listasadm::percentual(1, 4), QStringLiteral("25,00%"));
    EXPECT_EQ(listasadm::percentual(2, 3), QStringLiteral("66,67%"));
    // A zero total gives zero per cent instead of dividing by it, which the reports with no rows
    // need.
    EXPECT_EQ(listasadm::percentual(0, 0), QStringLiteral("0,00%"));
}

TEST_F(ListasAdmissoes, ImpressosMostramLinhasETotais)
{
    // The discharge list: one discharge of each known reason, two lines each.
    listasadm::Selecao s = base("2");
    const report::TextCapture altas = report::captureText(listasadm::documento(s));
    // The pieces are joined by line breaks so that a search can find a phrase inside any of them,
    // and so that a failure can print the whole report.
    const QString texto = altas.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(altas.contains(QStringLiteral("ANA")));
    EXPECT_TRUE(altas.contains(QStringLiteral("Obito")));
    // BRUNO's reason 2 is one of two discharges, hence 50,00%. The spacing is part of the check:
    // label in 16 columns, count in 6, percentage in 10.
    EXPECT_TRUE(texto.contains(QStringLiteral("Obitos               1    50,00%"))) << texto.toStdString();
    // Stays of 7 and 5 days.
    EXPECT_TRUE(texto.contains(QStringLiteral("Permanência: 12"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("PLANO D'OURO"))) << texto.toStdString();

    // The ward movement: ward footers with admissions, discharges and days.
    s = base("5");
    s.ala1 = 901;
    s.ala2 = 902;
    const QString mov = report::captureText(listasadm::documento(s)).texts().join(QLatin1Char('\n'));
    // UTI A: D'AVILA 31 days (from before, no admission), ANA 3. POSTO C:
    // ANA 6 and BRUNO 4; ANA's row follows her own row of the ICU, so
    // only BRUNO counts there as an admission and a discharge.
    EXPECT_TRUE(mov.contains(QStringLiteral("Admissões no Setor: 1      Altas no Setor: 1      Diarias: 34"))) << mov.toStdString();
    EXPECT_TRUE(mov.contains(QStringLiteral("Admissões no Setor: 1      Altas no Setor: 1      Diarias: 10"))) << mov.toStdString();

    // The admissions list with the treatment's reason prints its counts.
    s = base("1");
    s.motivoTissTrat = true;
    s.motivoTiss = QStringLiteral("11");
    const report::TextCapture admissoes = report::captureText(listasadm::documento(s));
    const QString adm = admissoes.texts().join(QLatin1Char('\n'));
    // BRUNO's two treatments must print as 1 under his insurer. ANA must be missing although her
    // stay carries reason '11', since she has no treatment with it.
    EXPECT_TRUE(adm.contains(QStringLiteral("PLANO D'OURO: 1"))) << adm.toStdString();
    EXPECT_TRUE(admissoes.contains(QStringLiteral("BRUNO")));
    EXPECT_FALSE(admissoes.contains(QStringLiteral("ANA")));

    // No discharge in the period: the list does not print.
    s = base("2");
    // No fixture stay was admitted or discharged on 02/05, and no bed period starts or ends that
    // day, so both kinds of ward report come out at zero.
    s.data1 = s.data2 = QDate(2001, 5, 2);
    EXPECT_TRUE(listasadm::documento(s).pages.empty());
    // The ward reports print their frame with zero.
    s.porAla = true;
    const QString vazio = report::captureText(listasadm::documento(s)).texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(vazio.contains(QStringLiteral("Quantidade Total: 0      Total de Dias: 0"))) << vazio.toStdString();
    s.modo = QStringLiteral("1");
    EXPECT_TRUE(report::captureText(listasadm::documento(s)).contains(QStringLiteral("Quantidade Paciente: 0")));
}

// Follows the choices from the widgets to the selection and on to the printed text. The mode is
// the text in w_Horizontal, and FormActivate has to run after each change of it, as the repeated
// pairs of calls show.
TEST_F(ListasAdmissoes, JanelaLevaAsEscolhasAoRelatorio)
{
    TFiltroInter janela;
    janela.w_Horizontal->setText(QStringLiteral("2"));
    janela.FormActivate();
    // The discharges layout, the tallest, fits a 1366x768 screen.
    for (const char* modo : {"1", "2", "5"}) {
        janela.w_Horizontal->setText(QString::fromLatin1(modo));
        janela.FormActivate();
        janela.adjustSize();
        EXPECT_LE(janela.minimumSizeHint().height(), 700) << modo;
        EXPECT_LE(janela.minimumSizeHint().width(), 1300) << modo;
    }
    // The size loop ended in mode "5", so the window is put back into the discharge mode before
    // the choices are made.
    janela.w_Horizontal->setText(QStringLiteral("2"));
    janela.FormActivate();
    janela.w_Data1->setDate(laMaio1);
    janela.w_Data2->setDate(laMaio31);
    for (int i = 0; i < janela.clbTipo->count(); ++i)
        janela.clbTipo->item(i)->setCheckState(Qt::Checked);
    // Button id 2 must arrive as tipoAlta 2, the deaths. BRUNO is the one discharged with that
    // reason, which is why his name is expected on paper and ANA's is not.
    janela.w_TipoAlta->button(2)->click();
    QList<bool> imprimiu;
    report::TextCapture impresso;
    // Takes the place of the real output: it notes whether printing or a preview was asked for and
    // keeps the text, as the document is just a reference during the call.
    janela.saida = [&](const report::Document& d, bool imprimir) {
        imprimiu << imprimir;
        impresso = report::captureText(d);
    };
    const listasadm::Selecao s = janela.selecao();
    EXPECT_EQ(s.modo, QStringLiteral("2"));
    EXPECT_EQ(s.tipoAlta, 2);
    EXPECT_TRUE(s.tipos.contains(3));
    // The argument 1 asks for printing and reaches the callback as true; the dates dialog's test
    // shows 0 arriving as false, a preview.
    janela.BitBtn1Click(1);
    ASSERT_EQ(imprimiu, QList<bool>{true});
    EXPECT_TRUE(impresso.contains(QStringLiteral("BRUNO")));
    EXPECT_FALSE(impresso.contains(QStringLiteral("ANA")));

    // The discharge-by-ward choice shows the ward range.
    janela.cbPorAla->setChecked(true);
    // The click handler is called by hand after the box is set, so the test does not depend on how
    // the signal is connected. With mode "2" still active, the ward choice turns the list into
    // AltaAla.
    janela.cbPorAlaClick();
    EXPECT_EQ(janela.selecao().porAla, true);
    EXPECT_EQ(listasadm::listaDe(janela.selecao()), listasadm::Lista::AltaAla);
}

// Stays and beds are counted by different rules here: a stay includes both end days, a bed counts
// nights. The average is (8 + 6 + 31 + 31) / 4 = 76 / 4 = 19. EVA, of type 1, is not among the
// four stays.
TEST_F(ListasAdmissoes, SinteseDiasPorAlaETransitoNaUti)
{
    // A stay since April: an ICU bed begun before May, a ward bed, then
    // the ICU again from 06/05: it passed through the ICU in May.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (97050, 'FLORA', 'F', :P0)", {QDate(1961, 1, 1)});
    // Type 7 stands beside type 3 among the stays this report takes, and TIPOATEND1 '8' supplies
    // the obstetric one. The stay has no discharge, so it runs through the whole month.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "A_SITUACAO, TIPOATEND1) VALUES (9705, 97050, 70, 7, 1, :P0, :P0, :P0, 1, 1, '0', '8')",
            {QDateTime(QDate(2001, 4, 20), QTime(10, 0))});
    executa("INSERT INTO INTER4 (CODIGOINT, LEITO, A_ALA, DATA, HORA, DATAFIM, HORAFIM) VALUES (9705, 9011, 901, :P0, :P1, :P2, :P1)",
            {QDate(2001, 4, 20), QTime(10, 0), QDate(2001, 5, 6)});
    // The second period opens on the day and hour the first one closes. May is therefore split at
    // the 6th, giving 5 and 25 nights, and no night is counted twice.
    executa("INSERT INTO INTER4 (CODIGOINT, LEITO, A_ALA, DATA, HORA) VALUES (9705, 9011, 901, :P0, :P1)",
            {QDate(2001, 5, 6), QTime(10, 0)});
    const QString t = report::captureText(sintese::TListaInternamentoSintese::Documento(laMaio1, laMaio31, QDate(2001, 6, 1)))
                          .texts()
                          .join(QLatin1Char('\n'));
    // Stays of 8 (ANA), 6 (BRUNO), 31 (D'AVILA) and 31 (FLORA) days in May.
    EXPECT_TRUE(t.contains(QStringLiteral("Média Permanência: 19"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Internamentos Clinicos: 1    Cirúrgicos: 1    Obstetricos: 1    Pediatricos: 1")))
        << t.toStdString();
    // Nights: UTI A 2 (ANA) + 30 (D'AVILA) + 5 + 25 (FLORA); POSTO C 5 + 5.
    EXPECT_TRUE(t.contains(QStringLiteral("UTI A - 62"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("POSTO C - 10"))) << t.toStdString();
    // ANA and FLORA adults, D'AVILA (5 years) paediatric, all through the ICU.
    EXPECT_TRUE(t.contains(QStringLiteral("Pacientes que transitaram na UTI Adulto: 2"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Pacientes que transitaram na UTI Pediatrico: 1"))) << t.toStdString();
    // A patient is counted under each kind of bed used: ANA appears both here and in the ICU line.
    // BRUNO is the other one here, while FLORA and D'AVILA had just ICU beds.
    EXPECT_TRUE(t.contains(QStringLiteral("Pacientes que transitaram na Enfer/Apto Adulto: 2"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Pacientes que transitaram na Enfer/Apto Pediatrico: 0"))) << t.toStdString();

    // Days worked out by hand: both ends counted for the stay, nights for a bed.
    const QDate d(2001, 5, 10);
    // The same day in and out is one day for a stay and no night for a bed, as the next check
    // shows.
    EXPECT_EQ(sintese::diasAdmissao(d, d, laMaio1, laMaio31, QDate(2001, 6, 1)), 1);
    EXPECT_EQ(sintese::diasPeriodo(d, d, laMaio1, laMaio31, QDate(2001, 6, 1)), 0);
    // An admission in April is cut to 01/05 and the open end to today, 31/05, giving 31. The next
    // check cuts a June discharge to 31/05: 10 to 31 May is 22 days.
    EXPECT_EQ(sintese::diasAdmissao(QDate(2001, 4, 21), QDate(), laMaio1, laMaio31, laMaio31), 31);
    EXPECT_EQ(sintese::diasAdmissao(d, QDate(2001, 6, 3), laMaio1, laMaio31, QDate(2001, 6, 10)), 22);
    EXPECT_EQ(sintese::diasAdmissao(laMaio31, QDate(), laMaio1, laMaio31, laMaio31), 1);
    // Averages use a decimal comma, at most two decimals here, and drop trailing zeros: 3,5 and
    // not 3,50. A zero divisor gives 0.
    EXPECT_EQ(sintese::media(7, 2), QStringLiteral("3,5"));
    EXPECT_EQ(sintese::media(10, 3), QStringLiteral("3,33"));
    EXPECT_EQ(sintese::media(5, 0), QStringLiteral("0"));
}

// The census has to balance for each sex: those present before plus those admitted, less those
// discharged, equals those remaining. Women: ANA 1 + EVA 1 - ANA 1 = 1. Men: D'AVILA 1 + BRUNO 1 -
// BRUNO 1 = 1.
TEST_F(ListasAdmissoes, PacientesDiaCensoPorSexoEDias)
{
    // 10/05 to 20/05: ANA (F) in hospital before and discharged on the
    // 10th; D'AVILA (M) in hospital before; BRUNO (M) admitted on the 15th
    // and discharged on the 20th; EVA (F) admitted on the 20th.
    parametro(QStringLiteral("PDAListaPacDia"), QStringLiteral("S"));
    pacdia::Opcoes o;
    o.data1 = QDate(2001, 5, 10);
    o.data2 = QDate(2001, 5, 20);
    o.convenio1 = QStringLiteral("70");
    o.convenio2 = QStringLiteral("71");
    const report::TextCapture c = report::captureText(pacdia::TListaPacienteDia::Documento(o));
    const QString t = c.texts().join(QLatin1Char('\n'));
    // Builds the expected row as the report lays it out: label in 30 columns, then women, men and
    // their sum in 8 each. A changed column width in the report must be changed here too.
    auto linha = [](const char* rotulo, int f, int m) {
        return QString::fromUtf8(rotulo).leftJustified(30) + QString::number(f).rightJustified(8) +
               QString::number(m).rightJustified(8) + QString::number(f + m).rightJustified(8);
    };
    EXPECT_TRUE(t.contains(linha("Informações do dia anterior:", 1, 1))) << t.toStdString();
    EXPECT_TRUE(t.contains(linha("Internamentos no Periodo:", 1, 1))) << t.toStdString();
    EXPECT_TRUE(t.contains(linha("Sub-Total :", 2, 2))) << t.toStdString();
    EXPECT_TRUE(t.contains(linha("Altas no Periodo (-):", 1, 1))) << t.toStdString();
    EXPECT_TRUE(t.contains(linha("Saldo no final do periodo:", 1, 1))) << t.toStdString();
    // ANA and EVA clinical, BRUNO surgical, D'AVILA paediatric; ANA,
    // BRUNO and D'AVILA in ICU or semi-intensive beds.
    EXPECT_TRUE(t.contains(QStringLiteral("Clinicos: 2    Cirúrgicos: 1    Obstetricos: 0    Pediatricos: 1    UTI/SEMI: "
                                          "(Quant. Pessoas) 3")))
        << t.toStdString();
    // Patient days: D'AVILA 11 in UTI A, BRUNO 5 in POSTO C (EVA has no bed).
    EXPECT_TRUE(t.contains(QStringLiteral("UTI A").leftJustified(50) + QStringLiteral(": ") + QStringLiteral("11").rightJustified(10)))
        << t.toStdString();
    // BRUNO's days are 20 - 15 = 5, the day of discharge not counted. D'AVILA, still present at
    // the end, gets both ends of 10/05 to 20/05, which makes 11.
    EXPECT_TRUE(t.contains(QStringLiteral("POSTO C").leftJustified(50) + QStringLiteral(": ") + QStringLiteral("5").rightJustified(10)))
        << t.toStdString();
    // Insurer 70 covers ANA, D'AVILA and EVA, hence 3; BRUNO belongs to the other one.
    EXPECT_TRUE(t.contains(QStringLiteral("PLANO A").leftJustified(50) + QStringLiteral(": ") + QStringLiteral("3").rightJustified(10)))
        << t.toStdString();
    // "Pac. Dia": only the patient-day rows; ANA has none.
    EXPECT_TRUE(c.contains(QStringLiteral("D'AVILA")));
    EXPECT_TRUE(c.contains(QStringLiteral("EVA")));
    EXPECT_FALSE(c.contains(QStringLiteral("ANA")));
    // Without the patient-day restriction ANA is printed, although she left on the first day of
    // the period and has no patient day in it.
    o.pacienteDia = false;
    EXPECT_TRUE(report::captureText(pacdia::TListaPacienteDia::Documento(o)).contains(QStringLiteral("ANA")));
    // The summary drops the patients' names but keeps the census figures unchanged.
    o.resumo = true;
    const report::TextCapture resumo = report::captureText(pacdia::TListaPacienteDia::Documento(o));
    EXPECT_FALSE(resumo.contains(QStringLiteral("D'AVILA")));
    EXPECT_TRUE(resumo.texts().join(QLatin1Char('\n')).contains(linha("Sub-Total :", 2, 2)));

    // An insurer code left empty or typed with a quote stops with a message.
    for (const char* codigo : {"", "70' OR '1'='1"}) {
        tav::test::ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Código de convênio inválido"));
        o.convenio1 = QString::fromUtf8(codigo);
        EXPECT_TRUE(pacdia::TListaPacienteDia::Documento(o).pages.empty()) << codigo;
        msgs.verifyDone();
    }
    EXPECT_EQ(pacdia::nomeTipoAtend(QStringLiteral("5")), QStringLiteral("NeoNatal"));
    EXPECT_EQ(pacdia::nomeTipoAtend(QStringLiteral("9")), QStringLiteral("Pediátrico"));
    // A code without a name gives an empty text instead of an error.
    EXPECT_EQ(pacdia::nomeTipoAtend(QStringLiteral("3")), QString());
}

// One window serves two reports and picks between them by its title, read when FormActivate runs.
// Changing the title without activating the window again would leave the first layout in place.
TEST_F(ListasAdmissoes, DialogoDeDatasNosDoisModos)
{
    TDataSimples janela;
    QList<bool> saidas;
    janela.saida = [&](const report::Document&, bool imprimir) { saidas << imprimir; };
    janela.FormActivate();
    // isHidden tells the widget's own state. The window is not shown in this test, so isVisible
    // would be false in both modes and prove nothing.
    EXPECT_FALSE(janela.cbResumo->isHidden());
    EXPECT_TRUE(janela.cbPacDia->isChecked());
    janela.w_Data1->setDate(QDate(2001, 5, 10));
    janela.w_Data2->setDate(QDate(2001, 5, 20));
    janela.BitBtn1Click(1);
    EXPECT_EQ(saidas, QList<bool>{true});

    // "Pactuação": the weekly agreed quantities, none agreed in this base:
    // the headers alone, previewed.
    janela.setWindowTitle(QStringLiteral("Pactuação"));
    janela.FormActivate();
    EXPECT_TRUE(janela.cbResumo->isHidden());
    EXPECT_TRUE(janela.cbPacDia->isHidden());
    // The group is looked up by object name, which must stay as it is. The check stops the test
    // here if nothing is found, since the next line uses the pointer.
    ASSERT_NE(janela.findChild<QWidget*>(QStringLiteral("GrupoConvenio")), nullptr);
    EXPECT_TRUE(janela.findChild<QWidget*>(QStringLiteral("GrupoConvenio"))->isHidden());
    // No message is expected: a period without agreed quantities is not an error and still yields
    // a document.
    ScriptedMessages msgs;
    janela.BitBtn1Click(0);
    msgs.verifyDone();
    // The list also holds the first print, so the preview is its second entry. The extra
    // parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(saidas, (QList<bool>{true, false}));
}

// The limit is 30 days, inclusive: 03/04 to 03/05 is exactly 30 and counts, 02/04 is 31 and does
// not. Stay 9707, on the admission day itself, is present in both cases, so the 0 in the second
// also shows that an attendance on the same day is no readmission.
TEST_F(ListasAdmissoes, ReadmissaoEmTrintaDias)
{
    // ANA, admitted on 03/05, had other attendances (type 4, cancelled,
    // so no list shows them) on the admission day and on a day before.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, A_SITUACAO) "
            "VALUES (9707, 97010, 70, 4, :P0, :P0, :P0, 1, 1, '1')",
            {QDateTime(QDate(2001, 5, 3), QTime(7, 0))});
    const struct {
        QDate anterior;
        // The label is matched letter by letter, accents included, so it must stay identical to
        // what the reports print.
        const char* texto;
    } casos[] = {{QDate(2001, 4, 3), "Pacientes readmissáo prazo 30 dd: 1"}, {QDate(2001, 4, 2), "Pacientes readmissáo prazo 30 dd: 0"}};
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, A_SITUACAO) "
            "VALUES (9706, 97010, 70, 4, :P0, :P0, :P0, 1, 1, '1')",
            {QDateTime(QDate(2001, 4, 3), QTime(7, 0))});
    for (const auto& c : casos) {
        // Moving A_DATAFAT alone changes the result, so this is the date the interval is measured
        // from; A_DATA and A_HORA keep their inserted values.
        executa("UPDATE CPS1 SET A_DATAFAT = :P0 WHERE CODIGOCPS = 9706", {QDateTime(c.anterior, QTime(7, 0))});
        const QString sintese = report::captureText(sintese::TListaInternamentoSintese::Documento(laMaio1, laMaio31, QDate(2001, 6, 1)))
                                    .texts()
                                    .join(QLatin1Char('\n'));
        EXPECT_TRUE(sintese.contains(QString::fromUtf8(c.texto))) << c.texto;
        // The synthesis and the admissions list print the same line and must agree on the number
        // for the same month.
        const QString admissoes = report::captureText(listasadm::documento(base("1"))).texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(admissoes.contains(QString::fromUtf8(c.texto))) << c.texto;
    }
}

// With MOTIVO empty, ANA's discharge must still be part of the total: "Outros" shows 1 of 2, or
// 50,00%, and "Altas" drops to 0. The same row is classed differently by the guides list, so the
// two countings cannot share one rule.
TEST_F(ListasAdmissoes, AltaSemMotivoContaEmOutros)
{
    executa("UPDATE CPS1 SET MOTIVO = NULL WHERE CODIGOCPS = 9701");
    const report::TextCapture c = report::captureText(listasadm::documento(base("2")));
    const QString t = c.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(c.contains(QStringLiteral("Não Informado")));
    EXPECT_TRUE(t.contains(QStringLiteral("Outros").leftJustified(16) + QStringLiteral("1").rightJustified(6) +
                           QStringLiteral("50,00%").rightJustified(10)))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Altas").leftJustified(16) + QStringLiteral("0").rightJustified(6) +
                           QStringLiteral("0,00%").rightJustified(10)))
        << t.toStdString();
    // The guides list counts an empty reason as a discharge.
    listasadm::Selecao s = base("2");
    // This is the one change that turns the discharge list into the guides list; mode and period
    // stay as they were.
    s.modAltas = 1;
    const QString guias = report::captureText(listasadm::documento(s)).texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(guias.contains(QStringLiteral("Altas").leftJustified(16) + QStringLiteral("1").rightJustified(6) +
                               QStringLiteral("50,00%").rightJustified(10)))
        << guias.toStdString();
    // Installations whose list carries the public-funds notice.
    EXPECT_FALSE(t.contains(QStringLiteral("RECURSOS PÚBLICOS")));
    setChaveInstalacao(QStringLiteral("CustomerPublicFundsNoticeList"), true);
    const QString aviso = report::captureText(listasadm::documento(base("2"))).texts().join(QLatin1Char('\n'));
    // The key is on just while the report is built and is turned off again before the result is
    // examined.
    setChaveInstalacao(QStringLiteral("CustomerPublicFundsNoticeList"), false);
    EXPECT_TRUE(aviso.contains(QStringLiteral("ESTÁ CONTA DEVERA SER PAGA COM RECURSOS PÚBLICOS")));
}

TEST_F(ListasAdmissoes, SinteseNaoCortaLeitoNomeNemIdentificador)
{
    // A long ward and bed name, a long patient name: each column goes on to
    // a second line instead of losing its end; the form's identifier is whole.
    executa("UPDATE ALAS SET A_NOME = 'UNIDADE DE TERAPIA INTENSIVA ADULTO II' WHERE A_ALA = 901");
    executa("UPDATE LEITOS SET A_NOME = 'LEITO 9011 ISOLAMENTO' WHERE LEITO = 9011");
    // ANA's stay is pointed at the renamed bed so that her row carries the long ward, bed and
    // patient names together.
    executa("UPDATE CPS1 SET A_LEITO = 9011 WHERE CODIGOCPS = 9701");
    executa("UPDATE PACIENTE SET A_NOME = 'MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA LIMA' WHERE CODIGOPAC = 97010");
    const report::Document d = sintese::TListaInternamentoSintese::Documento(laMaio1, laMaio31, QDate(2001, 6, 1));
    std::string cortados;
    // Gathering the cut texts into one string makes a failure list each of them instead of giving
    // just a number.
    for (const report::CutText& c : report::cutTexts(d)) cortados += c.text.toStdString() + "\n";
    EXPECT_EQ(cortados, "");
    // Joined with spaces and not line breaks, so a name that continues on a second line still
    // reads as one phrase in the search below.
    const QString texto = report::captureText(d).texts().join(QLatin1Char(' '));
    for (const char* t : {"UNIDADE DE TERAPIA INTENSIVA ADULTO II LEITO 9011 ISOLAMENTO", "MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA LIMA",
                          "ListaInternamentoSintese"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
    // Wrapping is acceptable just if the row grows with it: a second line printed over the next
    // row would be found here.
    EXPECT_TRUE(report::overprints(d).empty());
}

}  // namespace
