// Copying a prescription and generating one from a model: the dates of the
// copy, a whole new prescription with its sections or nothing at all, and a
// model's prescription landing on the attendance chosen.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtCore/QRegularExpression>
#include <cstring>
#include <stdexcept>

#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "prescription/CopiaPrescricao.h"
#include "prescription/PrescricaoModelo.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/Dados.h"
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/CopiaPrescricaoJanela.h"
#include "prescription/IncPrescricao.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The tests cover copying at three levels: the rule for the dates alone, the copy made directly on
// the database, and the window and dialog that start it. The database cases share prescription
// 500, and as the number generator is set to 500, any number above it is a new prescription. The
// window cases queue the expected messages before the click that raises them, then compare the
// rows written with what the window shows. The session is global state, so cases that log a user
// in put it back at the end.
const QDate kCopiaHoje(2026, 3, 10);
// A moment counted in days from the fixed date: cp(1, 6, 59) is 11/03/2026 06:59.
QDateTime cp(int dias, int h, int m = 0) { return QDateTime(kCopiaHoje.addDays(dias), QTime(h, m)); }

TEST(CopiaPrescricaoDatas, DayStartHourAndTheOtherPrescriptionsOfTheDay)
{
    // The end is 24 hours after the start less one minute, so a start at 07:00 ends at 06:59 the
    // next day, and one at midnight ends at 23:59 the same day. An empty validadeOutra accompanies
    // the cases where the number of other prescriptions alone decides.
    const struct {
        int h, outras;
        QDateTime validadeOutra, dataHora, inicio, fim;
    } casos[] = {
        // None other that day: today from 07:00 to tomorrow 06:59, DATAHORA kept.
        {7, 0, QDateTime(), cp(0, 9, 30), cp(0, 7), cp(1, 6, 59)},
        // One other valid until tomorrow 06:59: the copy is tomorrow's.
        {7, 1, cp(1, 6, 59), cp(1, 7), cp(1, 7), cp(2, 6, 59)},
        // One other that ends today: still today's.
        {7, 1, cp(0, 23, 59), cp(0, 9, 30), cp(0, 7), cp(1, 6, 59)},
        // Two others: tomorrow's whatever they say.
        {7, 2, QDateTime(), cp(1, 7), cp(1, 7), cp(2, 6, 59)},
        // A day from midnight.
        {0, 0, QDateTime(), cp(0, 9, 30), cp(0, 0), cp(0, 23, 59)},
        {0, 2, QDateTime(), cp(1, 0), cp(1, 0), cp(1, 23, 59)},
    };
    for (const auto& c : casos) {
        // The source is dated 09:30. That hour survives when the copy stays on today; when it
        // moves to tomorrow, DATAHORA becomes the start of the new day instead.
        const prescricao::DatasCopia d = prescricao::DatasDaCopia(cp(0, 9, 30), c.h, c.outras, c.validadeOutra, cp(0, 11));
        EXPECT_EQ(d.dataHora, c.dataHora) << c.h << " " << c.outras;
        EXPECT_EQ(d.inicio, c.inicio) << c.h << " " << c.outras;
        EXPECT_EQ(d.fim, c.fim) << c.h << " " << c.outras;
    }
}

// Prescription 500 of attendance 1, locked, yesterday, with two medicines
// (one suspended, one with its first slot ticked and a part), a control and
// a diet row.
class CopiaPrescricaoBanco : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("copia_prescricao"), [this] {
            // Counted from the real date, because the copy is dated by the current day. With the
            // source on yesterday, no other prescription exists today and the copy is not pushed
            // to tomorrow.
            const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(9, 0));
            // One value serves as date, lock and start of validity. The validity ends 86340
            // seconds later, today at 08:59. HORAINICIO is 10, unlike the 7 the tests ask for, so
            // a copied hour can be told from a requested one.
            executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, DATAHORATRAVA, A_MEDICOS, USER1, INTERCORRENCIA, "
                    "DATAHORAVALIDADEINI, DATAHORAVALIDADE, HORAINICIO) VALUES (500, 1, :P0, 'S', :P0, 3, 3, 'N', :P0, :P1, 10)",
                    {ontem, ontem.addSecs(24 * 3600 - 60)});
            // Slot, stamp and part are filled so that a copy which fails to empty them shows.
            executa("INSERT INTO NOTAMED2 (A_NOTAMED, A_KITS, MEDICAMENT, OK1, QX1, PARCELA) VALUES (500, 45, 'DIPIRONA', 'S', 3, 1)");
            executa("INSERT INTO NOTAMED2 (A_NOTAMED, A_KITS, MEDICAMENT, SUSPENSO) VALUES (500, 46, 'CEFALEXINA', 'S')");
            executa("INSERT INTO NOTAMED4 (PRESCRICAO, CONTROLE, OK1) VALUES (500, 'PRESSAO ARTERIAL', 'H')");
            executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO) VALUES (500)");
            // The rows above were given their number by hand, so the generator has to be brought
            // level; otherwise new prescriptions could collide with 500.
            executa("SET GENERATOR GEN_NOTAMED TO 500");
        });
    }
    // A NULL result also reads as 0. The text is taken as Latin-1, which plain SQL satisfies.
    int conta(const char* sql) { return valorGravado(QString::fromLatin1(sql)).toInt(); }
    // The defaults leave two choices open: attendance 0 keeps the copy on the source's attendance,
    // and an empty start hour keeps the dates the procedure gives.
    prescricao::PedidoCopia pedido(int atendimento = 0, const QString& inicio = QString())
    {
        prescricao::PedidoCopia p;
        p.nota = 500;
        p.usuario = 7;
        p.atendimento = atendimento;
        p.inicioPrescricao = inicio;
        p.ip = QStringLiteral("10.0.0.9");
        p.versao = QStringLiteral("1.0");
        return p;
    }
};

TEST_F(CopiaPrescricaoBanco, CopyIsAWholeUnlockedPrescriptionWithItsSections)
{
    const int novo = prescricao::CopiaPrescricao(*SGBD()->Fatura, pedido(0, QStringLiteral("7")));
    // A failed copy ends the case here, before its number goes into the queries below.
    ASSERT_GT(novo, 500);
    const QString n = QString::number(novo);
    // The "-" tells a NULL from a blank: a mark made only of spaces would trim to nothing and
    // fail.
    EXPECT_EQ(valorGravado("SELECT COALESCE(IMPRESSO, '-') FROM NOTAMED WHERE A_NOTAMED = " + n).toString().trimmed(), QStringLiteral("-"));
    EXPECT_TRUE(valorGravado("SELECT DATAHORATRAVA FROM NOTAMED WHERE A_NOTAMED = " + n).isNull());
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM NOTAMED WHERE A_NOTAMED = " + n).toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT USER1 FROM NOTAMED WHERE A_NOTAMED = " + n).toInt(), 7);
    // The hour comes from the request, not from the 10 stored in the source.
    EXPECT_EQ(valorGravado("SELECT HORAINICIO FROM NOTAMED WHERE A_NOTAMED = " + n).toInt(), 7);
    // Dated today (no other prescription today): valid from today 07:00 to tomorrow 06:59.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(valorGravado("SELECT CAST(DATAHORA AS DATE) FROM NOTAMED WHERE A_NOTAMED = " + n).toDate(), hoje);
    EXPECT_EQ(valorGravado("SELECT DATAHORAVALIDADEINI FROM NOTAMED WHERE A_NOTAMED = " + n).toDateTime(), QDateTime(hoje, QTime(7, 0)));
    EXPECT_EQ(valorGravado("SELECT DATAHORAVALIDADE FROM NOTAMED WHERE A_NOTAMED = " + n).toDateTime(),
              QDateTime(hoje.addDays(1), QTime(6, 59)));
    // The active medicine only, with empty slots and no part; the other sections too.
    EXPECT_EQ(conta(qPrintable("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = " + n)), 1);
    // CEFALEXINA is suspended in the source and is therefore left behind.
    EXPECT_EQ(valorGravado("SELECT MEDICAMENT FROM NOTAMED2 WHERE A_NOTAMED = " + n).toString().trimmed(), QStringLiteral("DIPIRONA"));
    EXPECT_EQ(conta(qPrintable("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = " + n + " AND OK1 IS NULL AND QX1 IS NULL AND PARCELA IS NULL")), 1);
    // The control's slot held "H" in the source; the row is copied, the mark is not.
    EXPECT_EQ(conta(qPrintable("SELECT COUNT(*) FROM NOTAMED4 WHERE OK1 IS NULL AND PRESCRICAO = " + n)), 1);
    EXPECT_EQ(conta(qPrintable("SELECT COUNT(*) FROM NOTAMEDDIETA WHERE PRESCRICAO = " + n)), 1);
    // The original stays as it was.
    EXPECT_EQ(valorGravado("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = 500").toString().trimmed(), QStringLiteral("S"));
    // Both medicines, the suspended one too, are still in the source.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = 500"), 2);
}

// Column by column: the copy carries no signature, lock, check, schedule
// stamp or clinical note of the source; the stamps of who made it are its
// own; every other column is the source's.
TEST_F(CopiaPrescricaoBanco, CopyCarriesNoSignatureLockOrNoteAndKeepsEveryOtherColumn)
{
    // Gives the header values on both sides of the rule: signatures, notes and the second user
    // must go, while REPOUSO and ISOLAMENTO must arrive unchanged.
    executa("UPDATE NOTAMED SET HASH = 'H1', HASH2 = 'H2', EVOLUCAO = 'Febre ontem a noite', INTERCOR = 'Queda do leito', "
            "REPOUSO = 'RELATIVO', ISOLAMENTO = 'CONTATO', USER2 = 9 WHERE A_NOTAMED = 500");
    // Fills the row of DIPIRONA alone, as the suspended medicine has no counterpart in the copy to
    // compare with.
    executa("UPDATE NOTAMED2 SET HASH3 = 'H3', QY1 = CURRENT_TIMESTAMP, QC1 = 52, HD10 = 1, OBS = 'APOS REFEICAO', VIA = 'ORAL', "
            "POSOLOGIA = '6/6H' WHERE A_NOTAMED = 500 AND MEDICAMENT = 'DIPIRONA'");
    executa("UPDATE NOTAMED4 SET OBSERVACAO = 'DE 4/4H', INTERVALO = '4/4H' WHERE PRESCRICAO = 500");
    const int novo = prescricao::CopiaPrescricao(*SGBD()->Fatura, pedido(0, QStringLiteral("7")));
    ASSERT_GT(novo, 500);
    // Columns the copy must leave empty, and those it writes anew.
    const QRegularExpression limpa(QStringLiteral("^(HASH[0-9]*|(OK|QX|QC|QY|HD)[0-9]+|IMPRESSO|DATAHORATRAVA|EVOLUCAO|INTERCOR|USER2|DATA2|"
                                                  "DATAUSER2|IP1|VERSAO1|PARCELA|NUMEROREF|CPSIMPOR|SUSPENSO.*)$"));
    // These are skipped in the comparison. A column that matches neither pattern must equal the
    // source, so a column added to one of these tables has to be copied, or else named in one of
    // the two patterns.
    const QRegularExpression propria(QStringLiteral("^(USER1|DATA1|DATAUSER1|IP|VERSAO|DATAHORA|DATAHORAVALIDADEINI|DATAHORAVALIDADE|HORAINICIO)$"));
    // chave is the row's own key and pai the column that points to the prescription. In NOTAMED
    // they are the same column; in the sections both differ between source and copy and are left
    // out.
    const struct {
        const char *tabela, *chave, *pai;
    } secoes[] = {{"NOTAMED", "A_NOTAMED", "A_NOTAMED"}, {"NOTAMED2", "SEQUENCIA", "A_NOTAMED"}, {"NOTAMED4", "SEQUENCIA", "PRESCRICAO"}};
    for (const auto& sec : secoes) {
        // Opens the one row of a section that belongs to the given prescription. The query is
        // returned on the heap because the source's and the copy's stay open side by side.
        const auto linha = [&](int nota) {
            auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
            q->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :N AND %3").arg(QLatin1String(sec.tabela), QLatin1String(sec.pai),
                                                                                   QLatin1String(std::strcmp(sec.tabela, "NOTAMED2") == 0
                                                                                                     ? "MEDICAMENT = 'DIPIRONA'"
                                                                                                     : "1 = 1")));
            q->setParam(QStringLiteral("N"), nota);
            q->open();
            return q;
        };
        const auto origem = linha(500), copia = linha(novo);
        // Without a row on either side there is nothing to compare, and the loop below could pass
        // or fail for the wrong reason.
        ASSERT_FALSE(origem->isEmpty() || copia->isEmpty()) << sec.tabela;
        int limpas = 0;
        for (int i = 0; i < origem->fieldCount(); ++i) {
            const QString c = origem->field(i)->fieldName();
            // Comes before the pattern of emptied columns, so keys and the maker's stamps are not
            // tested against either rule.
            if (c == QLatin1String(sec.chave) || c == QLatin1String(sec.pai) || propria.match(c).hasMatch()) continue;
            if (limpa.match(c).hasMatch()) {
                EXPECT_TRUE(copia->fieldByName(c)->isNull()) << sec.tabela << "." << s(c);
                // Counts the columns that had a value in the source. If every one were already
                // NULL, finding NULL in the copy would prove nothing.
                limpas += !origem->field(i)->isNull();
            } else {
                EXPECT_EQ(s(copia->fieldByName(c)->asString()), s(origem->field(i)->asString())) << sec.tabela << "." << s(c);
            }
        }
        // The source really held what had to go.
        EXPECT_GT(limpas, 0) << sec.tabela;
    }
}

TEST_F(CopiaPrescricaoBanco, FailureAtAnyStepLeavesNothing)
{
    // A failure inside the copy procedure (the diet section, the last copied)
    // and one after it (the header's move and dates).
    const char* falhas[] = {
        "CREATE TRIGGER FALHA_COPIA FOR NOTAMEDDIETA ACTIVE BEFORE INSERT POSITION 5 AS BEGIN "
        "IF (NEW.PRESCRICAO > 500) THEN EXCEPTION E_COPIANOTAMED; END",
        "CREATE TRIGGER FALHA_COPIA FOR NOTAMED ACTIVE BEFORE UPDATE POSITION 5 AS BEGIN "
        "IF (NEW.A_NOTAMED > 500) THEN EXCEPTION E_COPIANOTAMED; END",
    };
    const char* tabelas[] = {"SELECT COUNT(*) FROM NOTAMED", "SELECT COUNT(*) FROM NOTAMED2", "SELECT COUNT(*) FROM NOTAMED4",
                             "SELECT COUNT(*) FROM NOTAMEDDIETA"};
    // Row counts are compared because a failed copy returns no number to search for. A number
    // drawn from the generator stays used after a rollback, but that adds no row.
    int antes[4];
    for (int i = 0; i < 4; ++i) antes[i] = conta(tabelas[i]);
    for (const char* falha : falhas) {
        // The triggers raise for prescriptions above 500, so the new one fails while the source's
        // own rows are left alone.
        executa(QString::fromLatin1(falha));
        EXPECT_ANY_THROW(prescricao::CopiaPrescricao(*SGBD()->Fatura, pedido(0, QStringLiteral("7")))) << falha;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(conta(tabelas[i]), antes[i]) << falha << " " << tabelas[i];
        // Both triggers have the same name, so the first must be dropped before the second can be
        // created.
        executa(QStringLiteral("DROP TRIGGER FALHA_COPIA"));
    }
}

TEST_F(CopiaPrescricaoBanco, ModelGeneratesAPrescriptionOnTheChosenAttendance)
{
    TPrescricaoModelo registro;
    // The prescription is set before opening, since it is the one the new model will point to.
    registro.w_Prescricao = 500;
    registro.abre();
    registro.NovoModeloClick();
    // The dataset is in insert state after the click, so the title goes into the pending row and
    // ConfirmarClick writes it.
    registro.Modelos->fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("PNEUMONIA"));
    registro.ConfirmarClick();
    // Back in browse state means the row was posted; a refused one would leave the dataset still
    // editing.
    ASSERT_EQ(registro.Modelos->state(), db::State::Browse);
    const int modelo = registro.Modelos->fieldByName(QStringLiteral("INDICE"))->asInteger();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT TITULO FROM PRESCRICAOMODELO WHERE INDICE = %1").arg(modelo)).toString().trimmed(),
              QStringLiteral("PNEUMONIA"));
    // The model stores a reference to prescription 500 and not a copy of its contents.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PRESCRICAO FROM PRESCRICAOMODELO WHERE INDICE = %1").arg(modelo)).toInt(), 500);
    // Without a start hour the copy keeps the procedure's dates, but never
    // stays on the model's (another patient's) attendance.
    const int novo = prescricao::CopiaPrescricao(*SGBD()->Fatura, pedido(2));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOCPS FROM NOTAMED WHERE A_NOTAMED = %1").arg(novo)).toInt(), 2);
    // The suspended medicine is left out here as well, as in a plain copy.
    EXPECT_EQ(conta(qPrintable(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2 WHERE A_NOTAMED = %1").arg(novo))), 1);
    // The move to attendance 2 touches the new prescription alone.
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM NOTAMED WHERE A_NOTAMED = 500").toInt(), 1);
}

TEST_F(CopiaPrescricaoBanco, ModelKeepsWhoMadeItAndWhoChangedIt)
{
    // An ordinary user first; user 1 takes over below as the administrator.
    Sessao().UsuarioEmUso = QStringLiteral("5");
    TPrescricaoModelo registro;
    registro.w_Prescricao = 500;
    registro.abre();
    // Only the administrator sees "Todos".
    EXPECT_TRUE(registro.findChild<QWidget*>(QStringLiteral("w_Todos"))->isHidden());
    registro.NovoModeloClick();
    registro.Modelos->fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("SEPSE"));
    registro.ConfirmarClick();
    ASSERT_EQ(registro.Modelos->state(), db::State::Browse);
    const int modelo = registro.Modelos->fieldByName(QStringLiteral("INDICE"))->asInteger();
    // Several columns are read as one text. In SQL, joining with a NULL gives NULL for the whole,
    // which is why USER2 goes through COALESCE while it is still empty.
    const auto linha = [this, modelo](const char* colunas) {
        return valorGravado(QStringLiteral("SELECT %1 FROM PRESCRICAOMODELO WHERE INDICE = %2").arg(QLatin1String(colunas)).arg(modelo)).toString();
    };
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // A user without a professional owns the model as professional 0.
    EXPECT_EQ(linha("A_MEDICOS || '|' || USER1 || '|' || CAST(DATA1 AS DATE) || '|' || CAST(DATAUSER1 AS DATE) || '|' || "
                    "COALESCE(USER2, 0)"),
              QStringLiteral("0|5|%1|%1|0").arg(hoje));
    Sessao().UsuarioEmUso = QStringLiteral("1");
    // Opened again so that the window takes up the new user. isHidden is asked instead of
    // isVisible, because the window itself is not shown and isVisible would be false for both
    // users.
    registro.abre();
    EXPECT_FALSE(registro.findChild<QWidget*>(QStringLiteral("w_Todos"))->isHidden());
    // Opening again may leave another row current, so the model is found by its key before it is
    // edited.
    ASSERT_TRUE(registro.Modelos->locate(QStringLiteral("INDICE"), {modelo}));
    registro.Modelos->edit();
    registro.Modelos->fieldByName(QStringLiteral("INTERCORRENCIA"))->setValue(QStringLiteral("S"));
    registro.ConfirmarClick();
    // The change fills the second set of stamps with user 1 and leaves the maker, user 5, as he
    // was.
    EXPECT_EQ(linha("INTERCORRENCIA || '|' || USER1 || '|' || USER2 || '|' || CAST(DATA2 AS DATE) || '|' || CAST(DATAUSER2 AS DATE)"),
              QStringLiteral("S|5|1|%1|%1").arg(hoje));
    // Ctrl+Del in the grid deletes the model once the user confirms.
    auto* grade = registro.findChild<QWidget*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(registro.Modelos->locate(QStringLiteral("INDICE"), {modelo}));
    {
        ScriptedMessages mensagens;
        // The answers are used in order, so the first key press is declined and the second
        // accepted.
        mensagens.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir"), ui::Answer::No);
        mensagens.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir"), ui::Answer::Yes);
        for (int i = 0; i < 2; ++i) {
            // Sent straight to the grid and handled before sendEvent returns, so focus does not
            // matter and the table can be read at once.
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
            QApplication::sendEvent(grade, &tecla);
            // One row remains after the "No" (1 - 0) and none after the "Yes" (1 - 1).
            EXPECT_EQ(conta(qPrintable(QStringLiteral("SELECT COUNT(*) FROM PRESCRICAOMODELO WHERE INDICE = %1").arg(modelo))), 1 - i);
        }
        mensagens.verifyDone();
    }
    // Puts an empty session back, so that user 1 does not stay logged in for the cases that
    // follow.
    Sessao() = TSessao();
}

// The window's copy button on prescription 500, as user 7.
class CopiaPrescricaoJanela : public CopiaPrescricaoBanco {
protected:
    void SetUp() override
    {
        CopiaPrescricaoBanco::SetUp();
        // The user is tied to professional 1, unlike user 5 of the model test, who has none.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        // Grants user 7 the rights to include, change and exclude prescriptions. The row must be
        // there before CarregaAcessos(7) loads them.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        // Set up before the window, so that a message raised while it is built or opens the
        // prescription is already caught.
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AbrePrescricao(500);
    }
    void TearDown() override
    {
        // The window goes first, while the message script and the session it may still use exist.
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        CopiaPrescricaoBanco::TearDown();
    }
    // Reads the window's own dataset, so it tells which prescription is on screen and not just
    // what was stored.
    int mostrada() const { return janela->NotaMed->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(); }
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
};

TEST_F(CopiaPrescricaoJanela, NoChangesNothingYesShowsTheNewPrescription)
{
    auto* botao = janela->controle<QPushButton>("BitBtn2");
    ASSERT_TRUE(botao);
    const int antes = conta("SELECT COUNT(*) FROM NOTAMED");
    // Answers "No" to whatever the button asks, so this half checks the effect and the next one
    // the exact messages.
    mensagens->allowAny(ui::Answer::No);
    botao->click();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED"), antes);
    EXPECT_EQ(mostrada(), 500);
    // The flag that marks a copy in progress has to be down after a refusal as well as after a
    // finished copy.
    EXPECT_FALSE(janela->TaNaCopiaPrescricao);

    // Reset before the new one is made: in a plain assignment the new script would be constructed
    // while the old one was still alive, and the two would overlap.
    mensagens.reset();
    mensagens = std::make_unique<ScriptedMessages>();
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("Deseja realmente duplicar a prescricão do paciente?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QString::fromUtf8("Cópia Realizada com sucesso"));
    botao->click();
    mensagens->verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED"), antes + 1);
    // The window has moved from 500 to the copy by itself.
    EXPECT_GT(mostrada(), 500);
    EXPECT_FALSE(janela->TaNaCopiaPrescricao);
}

TEST_F(CopiaPrescricaoJanela, BedPickedOnTheMapMakesThePrescriptionAtOnce)
{
    // A second attendance of the same patient 1, so that the copy has somewhere to land other than
    // its source.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (2, 3, 1, 10, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
    bool visto = false;
    // Registered before Modelo1Click, because that call does not return while the dialog is open.
    // visto shows that the dialog did appear and that the checks inside it ran.
    tav::test::quandoModal<TIncPrescricao>(visto, [this](TIncPrescricao* d) {
        // Nothing picked: the dialog waits.
        d->consultaMapa = [] { return 0; };
        d->findChild<QPushButton*>(QStringLiteral("SpeedButton8"))->click();
        EXPECT_TRUE(d->isVisible());
        // Now the map gives attendance 2, and this same button is enough to create the
        // prescription; "Criar do Modelo" is not clicked.
        d->consultaMapa = [] { return 2; };
        mensagens->expect(ui::MsgKind::Information, QString::fromUtf8("Cópia Realizada com sucesso da prescrição.\rProntuário 2"));
        d->findChild<QPushButton*>(QStringLiteral("SpeedButton8"))->click();
    });
    const int antes = conta("SELECT COUNT(*) FROM NOTAMED");
    prescricaocopia::Modelo1Click(janela.get(), 500, QStringLiteral("PNEUMONIA"), 0);
    EXPECT_TRUE(visto);
    mensagens->verifyDone();
    // The first click, with no bed picked, must not have written a prescription: both clicks
    // together add one.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED"), antes + 1);
    EXPECT_EQ(janela->NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 2);
}

TEST_F(CopiaPrescricaoJanela, ModelForAnotherAttendanceLandsThereAndAnOutpatientOneIsRefused)
{
    // Attendance 2 is the one that will be accepted, after the refusal of 1.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (2, 3, 1, 10, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
    // The outpatient attendance 1 is not accepted (the company is not in RJ):
    // said as the dialog shows, and again on "Criar do Modelo".
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Prontuário não encontrado"));
    bool visto = false;
    tav::test::quandoModal<TIncPrescricao>(visto, [this](TIncPrescricao* d) {
        // The message queued before the dialog was opened has been used by now, which shows that
        // it came on opening and not from a click.
        mensagens->verifyDone();
        EXPECT_EQ(d->w_Paciente->text(), QStringLiteral("1"));
        // The refused number stays in the field, but no patient name is shown beside it.
        EXPECT_TRUE(d->w_NomePac->text().isEmpty());
        mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Prontuário não encontrado"));
        // The refusal leaves the dialog open, so the number can be corrected and the same button
        // pressed again.
        d->BitBtn1->click();
        EXPECT_TRUE(d->isVisible());
        mensagens->verifyDone();
        d->w_Paciente->setText(QStringLiteral("2"));
        mensagens->expect(ui::MsgKind::Information, QString::fromUtf8("Cópia Realizada com sucesso da prescrição.\rProntuário 2"));
        d->BitBtn1->click();
    });
    const int antes = conta("SELECT COUNT(*) FROM NOTAMED");
    prescricaocopia::Modelo1Click(janela.get(), 500, QStringLiteral("PNEUMONIA"), 1);
    EXPECT_TRUE(visto);
    mensagens->verifyDone();
    // One more in all, so the refused attempt wrote nothing.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED"), antes + 1);
    EXPECT_GT(mostrada(), 500);
    EXPECT_EQ(janela->NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 2);
    // The model's prescription is marked "S" in IMPRESSO; the new one must start without the mark.
    EXPECT_TRUE(janela->NotaMed->fieldByName(QStringLiteral("IMPRESSO"))->asString().trimmed().isEmpty());
}

// The model dialog offers the attendance of the prescription on screen,
// with its patient's name shown before anything is created, even when
// another window has moved the shared attendance to another patient.
TEST_F(CopiaPrescricaoJanela, ModelOffersTheAttendanceOnScreenNotTheSharedOne)
{
    // Two patients keep the sources apart: the prescription on screen leads to attendance 2 and
    // JOSE DA TELA, the shared attendance to 3 and patient 1. A dialog that used the shared one
    // would show both a different number and a different name.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE) VALUES (2, 'JOSE DA TELA', 'M', 'RUA B', '456')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (2, 3, 2, 10, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (3, 3, 1, 10, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1) VALUES (600, 2, CURRENT_TIMESTAMP, 1, 7)");
    // The model points to prescription 500, which belongs to attendance 1, so that is a third
    // attendance the dialog must not offer.
    executa("INSERT INTO PRESCRICAOMODELO (INDICE, TITULO, PRESCRICAO, A_MEDICOS) VALUES (1, 'PNEUMONIA', 500, 0)");
    janela->AbrePrescricao(600);
    // Another window shows patient 1's admission 3.
    Dados()->FixaCPS(QStringLiteral("3"));
    // Zero here means that the 2 expected in the dialog cannot be a number left over in this
    // field.
    janela->numeroprontuario = 0;
    // Takes the place of the popup menu, which would wait for a person. It returns the entry whose
    // data is 500, the model's prescription, as if it had been chosen.
    janela->mostraMenu = [](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->data().toInt() == 500) return a;
        // The cast gives both returns the type QAction*; a bare nullptr would keep the compiler
        // from deducing the lambda's return type.
        return static_cast<QAction*>(nullptr);
    };
    bool visto = false;
    tav::test::quandoModal<TIncPrescricao>(visto, [](TIncPrescricao* d) {
        EXPECT_EQ(d->w_Paciente->text(), QStringLiteral("2"));
        EXPECT_EQ(d->w_NomePac->text(), QStringLiteral("JOSE DA TELA"));
        // The dialog has to be closed here, or the click on "Incluir" below would not return.
        d->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    janela->findChild<QPushButton*>(QStringLiteral("Incluir"))->click();
    EXPECT_TRUE(visto);
    mensagens->verifyDone();
}

}  // namespace

// The first prescription of a stay, made yesterday at 10:00, runs to 07:59
// today, the hour before the prescription day starts. Its copy today (the
// procedure moves its hours a day on) begins at 08:00, where it ends, not
// at 10:00 with two hours between them; its schedule starts at 08.
TEST_F(CopiaPrescricaoJanela, TheCopyOfAShortFirstPrescriptionBeginsWhereItEnds)
{
    const QDate hoje = QDate::currentDate();
    // Replaces the fixture's dates, which ran from 09:00 to 08:59, and leaves HORAINICIO at 10, so
    // the 8 expected at the end cannot come from the source.
    executa("UPDATE NOTAMED SET DATAHORA = :P0, DATAHORAVALIDADEINI = :P0, DATAHORAVALIDADE = :P1 WHERE A_NOTAMED = 500",
            {QDateTime(hoje.addDays(-1), QTime(10, 0)), QDateTime(hoje, QTime(7, 59))});
    // SetUp opened 500 before the dates were changed, so the window has to read it again.
    janela->AbrePrescricao(500);
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("Deseja realmente duplicar a prescricão do paciente?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QString::fromUtf8("Cópia Realizada com sucesso"));
    janela->controle<QPushButton>("BitBtn2")->click();
    mensagens->verifyDone();
    ASSERT_GT(mostrada(), 500);
    // Moved on by a day, the start would be today at 10:00. It is brought back to 08:00, one
    // minute after the source ends at 07:59, which closes the gap.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DATAHORAVALIDADEINI FROM NOTAMED WHERE A_NOTAMED = %1").arg(mostrada())).toDateTime(),
              QDateTime(hoje, QTime(8, 0)));
    // The end does move by exactly one day, from 07:59 today to 07:59 tomorrow, so the copy covers
    // a full 24 hours less a minute.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DATAHORAVALIDADE FROM NOTAMED WHERE A_NOTAMED = %1").arg(mostrada())).toDateTime(),
              QDateTime(hoje.addDays(1), QTime(7, 59)));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT HORAINICIO FROM NOTAMED WHERE A_NOTAMED = %1").arg(mostrada())).toInt(), 8);
}
