// The inpatient record window on a real database: the attendance typed or
// picked, each profession's evolutions written, saved, changed and refused,
// the locks of an evolution, the re-authentication before a save and the
// transaction each save commits.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosConvenios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "patients/xPacDados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Every profession page: its tab, sub-page, TIPO and the program of its rights.
struct Profissao {
    // Name of the tab in the outer control, PageControl1.
    const char* pagina;
    // Inner tab control that holds the sub-page. It is nullptr when the page has no sub-pages, and
    // then subpagina is nullptr as well.
    const char* subControle;
    const char* subpagina;
    // The value of EVOLUCAOENF.TIPO for the page, which is both written on a new row and used to
    // select the rows shown.
    const char* tipo;
    // Tells apart the three medical sub-pages that share TIPO 2. nullptr stands for a page whose
    // rows leave TIPOMED null.
    const char* tipoMed;
    // Must match ACESSOSM.PROGRAMA letter for letter. Several pages may name the same program.
    const char* programa;
};
// Tests pick pages by position: 0 and 1 are nursing evolution and annotation, 3 and 4 the medical
// sub-pages with TIPOMED 0 and 1, 7 nutrition and 9 social service. A row added anywhere but at
// the end shifts those numbers.
const Profissao kProfissoes[] = {
    {"TabEnfermagem", "TabEnfermagem2", "TabEvolucaoEnf", "1", nullptr, "Evolucao de Enfermagem"},
    {"TabEnfermagem", "TabEnfermagem2", "TabAnotacaoEnf", "7", nullptr, "Evolucao de Enfermagem"},
    {"TabEnfermagem", "TabEnfermagem2", "TabEvolucaoRN", "N", nullptr, "Evolucao de Enfermagem"},
    {"TabMedica", "PageControl4", "TabSheet4", "2", "0", "Evolucao Medica"},
    {"TabMedica", "PageControl4", "TabSheet19", "2", "1", "Evolucao Medica"},
    {"TabMedica", "PageControl4", "TabSheet20", "2", "2", "Evolucao Medica"},
    {"TabMedica", "PageControl4", "TabEvoMedRN", "M", nullptr, "Evolucao Medica"},
    {"TabNutricao", nullptr, nullptr, "3", nullptr, "Evolucao de Nutricao"},
    {"TabFisio", nullptr, nullptr, "4", nullptr, "Evolucao de Fisioterapia"},
    {"TabSSocial", nullptr, nullptr, "5", nullptr, "Evolucao do Servico Social"},
    {"TabPsicologia", nullptr, nullptr, "6", nullptr, "Evolucao do Servico Psicologia"},
    {"TabFonoaudiologia", nullptr, nullptr, "8", nullptr, "Evolucao do Servico de Fonoaudiologia"},
    {"TabFarmacia", nullptr, nullptr, "9", nullptr, "Evolucao da Farmácia"},
    {"TabOdontologia", nullptr, nullptr, "O", nullptr, "Evolucao da Odontologia"},
    {"TabTO", nullptr, nullptr, "T", nullptr, "Evolucao da Terapia Ocupacional"},
};
// The programs that show the pages when the window is made.
const char* const kProgramasCriacao[] = {"Evolucao da Tarapia Ocupacional", "Evolucao do Servico psicologia"};

// Fixture for the whole record window. It prepares users, rights and two attendances of different
// patients, but leaves the window unmade, so that a test can still change rows or parameters
// before abre. Helpers then type an attendance, show a page, write rows directly and run actions
// as clicks do.
class CadEnfermagem : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("CadEnfermagem"), [this] {
            // Two nurses who may write every profession, one who may only look.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
            // Their rights, and the attendances of yesterday.
            int acesso = 9000;
            // Gives one user one program. The single flag covers including, changing and deleting,
            // and the right to print is always S.
            const auto direito = [&](int usuario, const QString& programa, const char* sim) {
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, :P2, :P3, :P3, :P3, 'S')",
                        {++acesso, usuario, programa, QString::fromLatin1(sim)});
            };
            for (int u : {7, 8, 9}) {
                for (const Profissao& p : kProfissoes) {
                    // Nursing has three pages and medicine four under one program each, so the
                    // pair is granted once and skipped afterwards. The 15 pages come down to 10
                    // programs per user.
                    if (acessoDado(u, p.programa)) continue;
                    direito(u, QString::fromUtf8(p.programa), u == 9 ? "N" : "S");
                    dado << qMakePair(u, QString::fromUtf8(p.programa));
                }
                // These two strings differ from those in the table by a letter or by case, so they
                // are separate rights with rows of their own. With the 10 above that makes 12 rows
                // per user.
                for (const char* programa : kProgramasCriacao) direito(u, QString::fromUtf8(programa), u == 9 ? "N" : "S");
            }
            // The attendance began yesterday at 08:00 (no bed: an observation place).
            executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P1, CODIGOPLA = 3, DIARIA = 10 WHERE CODIGOCPS = 1",
                    {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
            // The second patient has a nickname and his attendance a CORONAVIRUS mark, which the
            // header test looks for after switching to him.
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, APELIDO) VALUES (2, 'JOAO', 'M', 'JOANA')");
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                    "EMPRESA, CORONAVIRUS) VALUES (2, 2, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1, 'C')",
                    {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
        });
        // A fatal assertion in the base set-up returns from that function only. Without this check
        // the window tests would go on with a half-filled database.
        if (HasFatalFailure()) return;
        mensagens = std::make_unique<ScriptedMessages>();
        loga(7);
    }
    void TearDown() override
    {
        // Same order as the members need: the window is destroyed while the message script and the
        // database are still there.
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        // The callback sits in the shared session and may hold a reference to a local of the
        // finished test, so it must not survive it.
        Sessao().ConfirmaAssinatura = nullptr;
        // Switched off here and not in the test, so that a test ending early on a failure still
        // leaves the key off for the next one.
        setChaveInstalacao(QStringLiteral("ReautenticaEvolucaoInstalacao"), false);
        AtendimentoFixture::TearDown();
    }
    bool acessoDado(int u, const char* programa) const { return dado.contains(qMakePair(u, QString::fromUtf8(programa))); }
    // Replaces the session user and the loaded rights. Buttons follow when the page is loaded
    // again, while the actions check the rights when they run.
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    TCad_Enfermagem& abre()
    {
        // Made at the first call and reused after that. A test that needs a fresh window resets
        // janela and calls abre again.
        if (!janela) janela = std::make_unique<TCad_Enfermagem>();
        return *janela;
    }
    // Types the number and leaves the field, as the user does.
    void digita(const QString& numero)
    {
        // The change handler looks the number up silently, and the exit handler is the one that
        // reports a number not found. Both are needed to behave like a finished entry.
        janela->w_Paciente()->setText(numero);
        janela->w_PacienteChange();
        janela->w_PacienteExit();
    }
    // Shows a page and loads it once (the tab changes themselves load it too).
    void mostra(const Profissao& p)
    {
        {
            // Blocked signals keep the two tab changes from loading the page. Both blockers are
            // gone before the single load below.
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>(p.pagina));
            // A page without sub-pages has no inner control to switch.
            if (p.subControle) {
                const QSignalBlocker sub(janela->pagina(p.subControle));
                janela->pagina(p.subControle)->setCurrentWidget(janela->controle<QWidget>(p.subpagina));
            }
        }
        janela->PageControl1Change();
    }
    // An evolution written straight into the table.
    int evolucao(int cps, const char* tipo, int autor, const QDateTime& quando, const QString& texto = QStringLiteral("texto"),
                 const char* tipoMed = nullptr)
    {
        // Keys come from the generator that the window's own saves use, so direct rows and saved
        // rows do not collide. The open list does not learn of the new row: the caller types the
        // attendance or shows the page afterwards.
        const int chave = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
        // A missing tipoMed is bound as an invalid QVariant, which is stored as null and not as an
        // empty text. IMPRESSO starts as N, not printed.
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, TIPOMED, DATAHORA, CONTEUDO, USER1, IMPRESSO) "
                "VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, 'N')",
                {chave, cps, QString::fromLatin1(tipo), tipoMed ? QVariant(QString::fromLatin1(tipoMed)) : QVariant(), quando, texto, autor});
        return chave;
    }
    // Runs a handler as a click does: a refusal ends it quietly.
    void faz(void (TCad_Enfermagem::*acao)()) { ui::runGuarded([this, acao] { (janela.get()->*acao)(); }); }
    QString campo(const char* nome) { return regra::tx(janela->Evolucao, nome); }
    // The record panel's own (the image bank frame has buttons of the same names).
    QPushButton* botao(const char* nome) { return janela->controle<QFrame>("PanelBottom")->findChild<QPushButton*>(QLatin1String(nome)); }
    // Writes a new evolution with the record panel.
    void escreve(const QString& texto)
    {
        // The assertions here end this helper, not the test that called it. A caller that depends
        // on the saved row checks it itself. The transcript is added to the failure text because
        // an unexpected message is the likeliest reason for a wrong state.
        faz(&TCad_Enfermagem::ActIncluirExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Insert) << s(mensagens->transcript());
        regra::poe(janela->Evolucao, "CONTEUDO", texto);
        faz(&TCad_Enfermagem::ActGravarExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Browse) << s(mensagens->transcript());
    }
    // The installation file with the section [evolucao] replaced and lines added to [chaves].
    void instalacao(const QString& secaoEvolucao, const QString& chaves = QString())
    {
        // Edits the file as plain text. Everything from the [evolucao] heading to the end of the
        // file is dropped, so that section has to be the last one.
        QFile f(pasta.filePath("instalacao.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(f.readAll());
        f.close();
        // The line break in the pattern finds the heading only at the start of a line. Cutting at
        // i + 1 keeps that break, so the new section begins on its own line.
        const int i = texto.indexOf(QStringLiteral("\n[evolucao]"));
        if (i >= 0) texto.truncate(i + 1);
        texto += secaoEvolucao;
        // The added keys go directly below the [chaves] heading. If the heading is absent, nothing
        // is added.
        texto.replace(QStringLiteral("[chaves]\n"), QStringLiteral("[chaves]\n") + chaves);
        // Truncating matters because the new text may be shorter than the old one, whose tail
        // would otherwise remain.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    // Pairs of user and program that already have a rights row, used while the rows are being
    // inserted.
    QList<QPair<int, QString>> dado;
    // Yesterday at 10:00, two hours after the admission at 08:00, so rows dated with it belong to
    // the stay.
    const QDateTime ontem = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0));
};

// ---------------------------------------------------------------- attendance and pages

TEST_F(CadEnfermagem, AtendimentoDigitadoEEscolhidoCarregamCabecalhoETodasAsPaginas)
{
    // One evolution of each profession for attendance 1, one nursing evolution of attendance 2.
    QHash<QString, int> chaves;
    // Each key is kept under the sub-page name, or under the page name where there is no sub-page,
    // so the loop below can look it up in the same way.
    for (const Profissao& p : kProfissoes)
        chaves.insert(QLatin1String(p.subpagina ? p.subpagina : p.pagina),
                      evolucao(1, p.tipo, 8, ontem, QStringLiteral("de ") + QLatin1String(p.pagina), p.tipoMed));
    // Same TIPO as the nursing evolution of attendance 1. It would show up there if the list were
    // not limited to the attendance.
    const int deOutro = evolucao(2, "1", 8, ontem);
    // Before the attendance was read nothing can be written.
    abre();
    EXPECT_FALSE(botao("Incluir")->isEnabled());

    digita(QStringLiteral("1"));
    mensagens->verifyDone();
    // The label goes on after the name with the place, and an attendance without a bed ends in the
    // observation text, so its two ends are tested separately.
    EXPECT_TRUE(janela->controle<QLabel>("w_NomePaciente")->text().startsWith(QStringLiteral("MARIA")));
    EXPECT_TRUE(janela->controle<QLabel>("w_NomePaciente")->text().endsWith(QStringLiteral("- Leito de Observação")));
    EXPECT_TRUE(janela->controle<QFrame>("PanelBottom")->isVisibleTo(janela.get()));
    for (const Profissao& p : kProfissoes) {
        mostra(p);
        const QString nome = QLatin1String(p.subpagina ? p.subpagina : p.pagina);
        ASSERT_TRUE(janela->Evolucao->active()) << s(nome);
        // Attendance 1 has fifteen evolutions by now. A count of one on every page shows that the
        // list is narrowed by TIPO and, for medicine, by TIPOMED as well.
        ASSERT_EQ(janela->Evolucao->recordCount(), 1) << s(nome);
        EXPECT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), chaves.value(nome)) << s(nome);
        EXPECT_TRUE(botao("Incluir")->isEnabled()) << s(nome);
    }

    // Picked from the patient's attendances: the other patient, his evolutions only.
    janela->escolheDoPaciente = [] { return 2.0; };
    mostra(kProfissoes[0]);
    // The hook stands in for the picking dialog and returns the attendance number as a double.
    faz(&TCad_Enfermagem::SB2Click);
    EXPECT_EQ(s(janela->w_Paciente()->text()), "2");
    EXPECT_TRUE(janela->controle<QLabel>("w_NomePaciente")->text().startsWith(QStringLiteral("JOAO")));
    // Both labels come from columns filled only for the second patient: the nickname JOANA and the
    // C in CORONAVIRUS.
    EXPECT_EQ(s(janela->controle<QLabel>("w_NomeSocial")->text()), "Nome Social:JOANA");
    EXPECT_EQ(s(janela->controle<QLabel>("w_CoronaVirus")->text()), "Covid-19");
    ASSERT_EQ(janela->Evolucao->recordCount(), 1);
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), deOutro);
    // The bed map picks the first attendance again; a map closed without a pick changes nothing.
    janela->escolheDoMapa = [] { return 0.0; };
    // Zero is how the map reports that nothing was picked, so the typed number and the rows must
    // stay.
    faz(&TCad_Enfermagem::SpeedButton1Click);
    EXPECT_EQ(s(janela->w_Paciente()->text()), "2");
    janela->escolheDoMapa = [] { return 1.0; };
    faz(&TCad_Enfermagem::SpeedButton1Click);
    EXPECT_EQ(s(janela->w_Paciente()->text()), "1");
    // Going back by the map brings back the list too, not just the number in the field.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), chaves.value(QStringLiteral("TabEvolucaoEnf")));
    mensagens->verifyDone();
}

TEST_F(CadEnfermagem, PaginasSemEvolucoesLeemQuandoMostradas)
{
    // Two requests differ in attendance and in the URGENTE mark. The first belongs to attendance 1
    // and is marked, and it alone must reach the list.
    executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, URGENTE) VALUES (1, 1, 1, :P0, 1, 'S')", {ontem});
    executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB) VALUES (1, 1, '40301630')");
    executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO) VALUES (2, 2, 1, :P0, 1)", {ontem});
    executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB) VALUES (2, 2, '40304361')");
    abre();
    digita(QStringLiteral("1"));
    // Typing the attendance does not open this list. It is read when its page is shown.
    EXPECT_FALSE(janela->Lista->active());
    // A throwaway entry for a page without evolutions. Showing a page reads the three tab names
    // and nothing else, so the type and the program can stay empty.
    mostra({"TabIntercorrencia", nullptr, nullptr, "", nullptr, ""});
    ASSERT_TRUE(janela->Lista->active());
    ASSERT_EQ(janela->Lista->recordCount(), 1);
    EXPECT_EQ(s(regra::tx(janela->Lista, "CODIGOAMB")), "40301630");
    EXPECT_EQ(s(regra::tx(janela->Lista, "MEDICO").trimmed()), "DR. TESTE");
    // The record buttons write evolutions: not on a page without them.
    EXPECT_FALSE(janela->controle<QFrame>("PanelBottom")->isVisibleTo(janela.get()));
    // The patient's past on "Histórico".
    mostra({"TabSheet1", nullptr, nullptr, "", nullptr, ""});
    // Leaving the page closes its dataset again, so the list does not remain open behind another
    // page.
    EXPECT_FALSE(janela->Lista->active());
    EXPECT_FALSE(janela->controle<QPlainTextEdit>("w_ObsTotal")->toPlainText().trimmed().isEmpty());
    mostra(kProfissoes[0]);
    EXPECT_TRUE(janela->controle<QFrame>("PanelBottom")->isVisibleTo(janela.get()));
}

TEST_F(CadEnfermagem, DadosDoPacientePelaFoto)
{
    // The birth date is stored as year, month, day and must appear on the card as 02/05/1980. City
    // and state are joined with a slash.
    executa("UPDATE PACIENTE SET CIDADE = 'RECIFE', UF = 'PE', NASC = '1980-05-02', MAE = 'ROSA' WHERE CODIGOPAC = 1");
    abre();
    bool mostrou = false;
    // The hook receives the filled form instead of having it shown. Its checks run only if it is
    // called, which is why the flag is tested separately at the end.
    janela->mostraDadosPaciente = [&mostrou](TPacDados& d) {
        mostrou = true;
        EXPECT_EQ(s(d.NomePaciente->text()), "MARIA");
        EXPECT_EQ(s(d.CidadeUF->text()), "RECIFE/PE");
        EXPECT_EQ(s(d.w_CodigoPacVV->text()), "1");
        EXPECT_EQ(s(d.w_maeinfo->text()), "ROSA");
        EXPECT_EQ(s(d.Nasc->text()), "02/05/1980");
        EXPECT_EQ(s(d.w_VemdaOnde->text()), "Cad_Enfermagem");
        EXPECT_FALSE(d.FichaPac->isVisibleTo(&d));
    };
    // Without an attendance nothing opens.
    janela->ImageFotoDblClick();
    EXPECT_FALSE(mostrou);
    digita(QStringLiteral("1"));
    janela->ImageFotoDblClick();
    EXPECT_TRUE(mostrou);
}

TEST_F(CadEnfermagem, NumeroInexistenteLimpaAsPaginasEOCabecalho)
{
    evolucao(1, "1", 8, ontem);
    abre();
    digita(QStringLiteral("1"));
    ASSERT_EQ(janela->Evolucao->recordCount(), 1);
    // While typing, a number that is no attendance is not reported, and shows nothing of the previous one.
    janela->w_Paciente()->setText(QStringLiteral("999"));
    // Only the change handler runs here, as in the middle of typing. No message is scripted, yet
    // the old patient's rows, name and include button must already be gone.
    janela->w_PacienteChange();
    EXPECT_FALSE(janela->Evolucao->active());
    EXPECT_EQ(s(janela->controle<QLabel>("w_NomePaciente")->text()), "");
    EXPECT_FALSE(botao("Incluir")->isEnabled());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Prontuário não encontrado"));
    // Leaving the field is the moment at which the missing number is reported.
    janela->w_PacienteExit();
    mensagens->verifyDone();
    EXPECT_FALSE(janela->Evolucao->active());
    // A page changed with no attendance asks for one first.
    janela->w_Paciente()->clear();
    janela->w_PacienteChange();
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Primeiro Selecione um Paciente"));
    // The page is switched first and the request for a patient comes from loading it, so the
    // message is scripted before the call.
    mostra(kProfissoes[3]);
    mensagens->verifyDone();
}

// ---------------------------------------------------------------- writing

TEST_F(CadEnfermagem, EvolucaoDeCadaProfissaoGravadaReabertaAlteradaPeloAutorERecusadaAOutro)
{
    abre();
    digita(QStringLiteral("1"));
    for (const Profissao& p : kProfissoes) {
        // The previous round ended with user 8 logged in, so the author is put back at the top of
        // each round.
        loga(7);
        mostra(p);
        const QString nome = QLatin1String(p.subpagina ? p.subpagina : p.pagina);
        escreve(QStringLiteral("Evolução de ") + nome);
        // The text contains the page name and is therefore unique, which makes the key of the new
        // row easy to find. If the helper failed to save, the result is null, read as 0, and the
        // next assertion stops the test.
        const int chave = valorGravado(QStringLiteral("SELECT MAX(EVOLUCAO) FROM EVOLUCAOENF WHERE CONTEUDO = 'Evolução de %1'").arg(nome)).toInt();
        ASSERT_GT(chave, 0) << s(nome);
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TIPO FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toString().trimmed()), p.tipo);
        // COALESCE turns a null TIPOMED into an empty text, so pages with and without a sub-type
        // share one comparison.
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT COALESCE(TIPOMED, '') FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toString()),
                  p.tipoMed ? p.tipoMed : "")
            << s(nome);
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toInt(), 7);
        // Reopened with the page: the new row is first (newest first) and its own.
        mostra(p);
        ASSERT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), chave) << s(nome);
        // The author's name shown with the row is A_NOME of the user, BEATRIZ and not BIA.
        EXPECT_EQ(s(campo("A_NOME").trimmed()), "BEATRIZ");
        // Changed by its author.
        faz(&TCad_Enfermagem::ActEditarExecute);
        ASSERT_EQ(janela->Evolucao->state(), db::State::Edit) << s(nome) << s(mensagens->transcript());
        regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Revista ") + nome);
        faz(&TCad_Enfermagem::ActGravarExecute);
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONTEUDO FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toString()),
                  s(QStringLiteral("Revista ") + nome));
        // The author changing his own row is stamped in USER2 just like anyone else would be.
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER2 FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toInt(), 7);
        // Another user may not.
        loga(8);
        // The names are in a fixed order: first the user who is trying, then the author. The
        // breaks are single carriage returns, unlike those on the assessment page, and belong to
        // the compared text.
        mensagens->expect(ui::MsgKind::Information,
                          QStringLiteral("Atenção! Esse Registro não foi feito por você CAIO\rEsse Registro foi feito pelo usuário "
                                         "BEATRIZ\rImpossivel Alterar (4)"));
        faz(&TCad_Enfermagem::ActEditarExecute);
        mensagens->verifyDone();
        // After the refusal the row must not be left open for editing, otherwise the next round
        // could not begin.
        EXPECT_EQ(janela->Evolucao->state(), db::State::Browse) << s(nome);
    }
}

TEST_F(CadEnfermagem, EstadoDoPainelEBotoesPorDireito)
{
    evolucao(1, "1", 7, ontem);
    abre();
    digita(QStringLiteral("1"));
    // The label is looked up inside the panel and not in the whole window, as the buttons are,
    // because other frames may reuse the names.
    EXPECT_EQ(s(janela->controle<QFrame>("PanelBottom")->findChild<QLabel*>(QStringLiteral("Estado"))->text()), "Navegando...");
    EXPECT_TRUE(botao("Incluir")->isEnabled());
    EXPECT_TRUE(botao("Copiar")->isEnabled());
    EXPECT_FALSE(botao("Confirmar")->isEnabled());
    faz(&TCad_Enfermagem::ActIncluirExecute);
    EXPECT_EQ(s(janela->controle<QFrame>("PanelBottom")->findChild<QLabel*>(QStringLiteral("Estado"))->text()), "Incluindo...");
    // While a row is being written, the actions that would leave it or start another are off, and
    // Confirmar is on.
    for (const char* b : {"Incluir", "Alterar", "Excluir", "Copiar", "Button1", "Button4"}) EXPECT_FALSE(botao(b)->isEnabled()) << b;
    EXPECT_TRUE(botao("Confirmar")->isEnabled());
    // Pressed twice, the include adds nothing; Esc asks and goes back to the last row.
    faz(&TCad_Enfermagem::ActIncluirExecute);
    // The second include above must not have queued a message or a second row, so the next thing
    // scripted is the cancel question.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    faz(&TCad_Enfermagem::ActCancelarExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    // Back to the single row inserted at the start: the cancelled one left nothing in the list.
    EXPECT_EQ(janela->Evolucao->recordCount(), 1);
    faz(&TCad_Enfermagem::ActCancelarExecute);   // nothing being written: no question
    // A user who may only look: every button is off and each action refuses.
    loga(9);
    // The rights were changed by loga, but the buttons follow only when the page is loaded.
    janela->PageControl1Change();
    for (const char* b : {"Incluir", "Alterar", "Excluir", "Copiar"}) EXPECT_FALSE(botao(b)->isEnabled()) << b;
    // The actions are called directly, past the disabled buttons, to show that each one checks the
    // right by itself.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Excluir!"));
    faz(&TCad_Enfermagem::ExcluirClick);
    // Copying creates a row, so it answers to the include right and gives the include text.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    faz(&TCad_Enfermagem::CopiarClick);
    // The dataset's own rules hold too, whatever starts the change.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Sem acesso a Incluir Registro"));
    // Called without the guard, so the refusal arrives here as an exception. This is the last
    // barrier, for code that reaches the dataset without going through an action.
    EXPECT_ANY_THROW(janela->Evolucao->append());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Sem acesso a Alterar Registro"));
    EXPECT_ANY_THROW(janela->Evolucao->edit());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Sem acesso a excluir Registro"));
    EXPECT_ANY_THROW(janela->Evolucao->remove());
    mensagens->verifyDone();
    // One row, as at the start: none of the refused attempts left a trace in the table.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF")).toInt(), 1);
}

TEST_F(CadEnfermagem, CopiaENotaDeAdmissaoNoMedicoDiarista)
{
    // An admission note without any medical evolution yet is the situation in which the note is
    // offered as the first text.
    executa("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, HISTORICO) VALUES (1, 1, 'Dor abdominal')");
    abre();
    digita(QStringLiteral("1"));
    mostra(kProfissoes[4]);   // Médico Diarista
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Copiar Admissão para Primeira Evolução?"), ui::Answer::Yes);
    faz(&TCad_Enfermagem::ActIncluirExecute);
    mensagens->verifyDone();
    // The note is laid out as a heading, a dashed line and the text, each ended by a carriage
    // return, with one more at the end as a blank line.
    EXPECT_EQ(s(campo("CONTEUDO")), "Histórico\r---------\rDor abdominal\r\r");
    // The sub-type comes from the sub-page that is open, the one with TIPOMED 1.
    EXPECT_EQ(s(campo("TIPOMED")), "1");
    faz(&TCad_Enfermagem::ActGravarExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Browse) << s(mensagens->transcript());
    // The copy: same text and sub-page, dated now, by the logged-in user.
    loga(8);
    // Loaded again so that the page works with the rights of the new user before the copy.
    janela->PageControl1Change();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Cópia realizada com sucesso"));
    faz(&TCad_Enfermagem::CopiarClick);
    mensagens->verifyDone();
    // Type and sub-type are those of the source, and the author is the one who copied.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE TIPO = '2' AND TIPOMED = '1' AND USER1 = 8")).toInt(), 1);
    EXPECT_EQ(janela->Evolucao->recordCount(), 2);
    // The list stands on the copy afterwards, so the current record already names user 8.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "USER1"), 8);
    // A second physician's evolution is not offered the admission note again.
    faz(&TCad_Enfermagem::ActIncluirExecute);
    mensagens->verifyDone();
    // Medical evolutions exist by now, so no question is scripted and the new row starts empty.
    EXPECT_EQ(s(campo("CONTEUDO")), "");
}

TEST_F(CadEnfermagem, CamposCalculadosDaLinha)
{
    const int chave = evolucao(1, "1", 7, ontem);
    // The values are picked so that each calculated field has a result that can be checked by
    // hand. Temperature 36.8, pressure 120 and pulse 80 add nothing to the score.
    executa("UPDATE EVOLUCAOENF SET FR = 25, SO2 = 92, NECESSITAO2 = 'S', TEMPERATURA = 36.8, PAS = 120, FC = 80, CONCIENCIA = '1', "
            "VO = 200, DIURESE = 300, DRENOTORAXD = 40, DVE = 10, IMPRESSO = 'S' WHERE EVOLUCAO = :P0",
            {chave});
    abre();
    digita(QStringLiteral("1"));
    // 3 (FR) + 2 (SO2) + 2 (oxygen) + 3 (voice) = 10.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "TOTAL"), 10);
    EXPECT_EQ(s(campo("COR")), "Vermelho");
    // The drains are added up: 40 from the chest and 10 from DVE give 50.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "TOTALDRENO"), 50);
    // Balance is what went in less urine and drains: 200 - 300 - 50 = -150. A negative result is
    // valid and is kept.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "BALANCO"), 200 - 300 - 50);
    EXPECT_EQ(s(campo("NOMECONCIENCIA")), "Resp. estímulo Verbal");
    EXPECT_EQ(s(campo("IMPRESSO1")), "Sim");
    // FR 25 and the oxygen need give the sepsis alert.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "SEPSE1"), 2);
    EXPECT_EQ(s(campo("Texto")), "texto");
    // Typed consciousness keeps its first character; stools only take plus signs.
    faz(&TCad_Enfermagem::ActEditarExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Edit) << s(mensagens->transcript());
    // Set as text, the way a keyboard entry reaches the field, because the shortening to one
    // character belongs to that path.
    janela->Evolucao->fieldByName(QLatin1String("CONCIENCIA"))->setAsString(QStringLiteral("12"));
    EXPECT_EQ(s(campo("CONCIENCIA")), "1");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Só permitido + ou espaços em branco"));
    EXPECT_ANY_THROW(regra::poe(janela->Evolucao, "DEJECAO", QStringLiteral("+ +")));
    mensagens->verifyDone();
    regra::poe(janela->Evolucao, "DEJECAO", QStringLiteral("++++"));
    EXPECT_EQ(s(campo("DEJECAO")), "++++");
    // Dropping the edit restores the stored 1, so the check after the next line compares with the
    // saved value and not with the typed one.
    janela->Evolucao->cancel();
    // While browsing, typing into it changes nothing.
    janela->Evolucao->fieldByName(QLatin1String("CONCIENCIA"))->setAsString(QStringLiteral("3"));
    // The text 3 was ignored without a message or an exception, since no row was open for change.
    EXPECT_EQ(s(campo("CONCIENCIA")), "1");
}

TEST_F(CadEnfermagem, AvisosAoGravarDiasAutorizadosESepse)
{
    // An internment of 12 days with 5 days granted and 5 more asked for.
    executa("UPDATE CPS1 SET A_DATAFAT = CURRENT_DATE - 12, A_HORA = CURRENT_DATE - 12 + TIME '00:00', DIARIA = 5 WHERE CODIGOCPS = 1");
    // Granted are 5 days from DIARIA and 5 from this extension, 10 in total. The stay has lasted
    // 12, so the limit is passed.
    executa("INSERT INTO PRORROGACAO (NUMERO, CODIGOCPS, A_MEDICOS, DATA, DIARIAS) VALUES (1, 1, 1, CURRENT_DATE - 7, 5)");
    abre();
    digita(QStringLiteral("1"));
    mostra(kProfissoes[3]);
    faz(&TCad_Enfermagem::ActIncluirExecute);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Estável"));
    // Both amounts and their sum are part of the message, so a change in how days are added shows
    // up here.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Atenção!!! O Internamento tem 5 dias autorizados inicialmente\re 5 "
                                                           "solicitados de prorrogação, num total de 10 dias autorizados"));
    faz(&TCad_Enfermagem::ActGravarExecute);
    mensagens->verifyDone();
    // The notice is a warning and does not stop the save.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE TIPO = '2'")).toInt(), 1);
    // The newest control row has a systolic pressure of 85: the sepsis notice follows a save.
    const int controle = evolucao(1, "7", 7, ontem, QStringLiteral("SINAIS VITAIS"));
    // The low pressure is on a control row of TIPO 7, while the save happens on the page of TIPO
    // 1. The notice therefore depends on the newest control row, not on the evolution being saved.
    executa("UPDATE EVOLUCAOENF SET PAS = 85 WHERE EVOLUCAO = :P0", {controle});
    mostra(kProfissoes[0]);
    faz(&TCad_Enfermagem::ActIncluirExecute);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Hipotensa"));
    // The stay is still past its granted days, but no message about them is scripted: this save on
    // the nursing page brings the sepsis notice alone.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Indicação de rota septe"));
    faz(&TCad_Enfermagem::ActGravarExecute);
    mensagens->verifyDone();
}

TEST_F(CadEnfermagem, EvolucaoEletroDeixaAlterarOutroAutorDepoisDoAviso)
{
    evolucao(1, "1", 8, ontem);
    abre();
    digita(QStringLiteral("1"));
    // With this member set to S the author check still speaks but no longer stops the change.
    janela->EvolucaoEletro = QStringLiteral("S");
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Impossivel Alterar (4)"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    // The same message that ends in a refusal elsewhere is followed here by an open edit.
    ASSERT_EQ(janela->Evolucao->state(), db::State::Edit);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Corrigida"));
    faz(&TCad_Enfermagem::ActGravarExecute);
    // The author stays; the change is stamped with the user who made it.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM EVOLUCAOENF")).toInt(), 8);
    // Keeping USER1 and filling USER2 lets the row show both who wrote it and who corrected it.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER2 FROM EVOLUCAOENF")).toInt(), 7);
}

TEST_F(CadEnfermagem, DuasEstacoesNaMesmaEvolucao)
{
    const int chave = evolucao(1, "1", 7, ontem);
    abre();
    digita(QStringLiteral("1"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Edit);
    // The window now holds an unsaved change based on the text it read before the other station's
    // update.
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Desta estação"));
    // The other workstation saves the same row meanwhile.
    db::Database outra;
    // A second connection with its own transaction, so its change is really foreign to the window.
    ligaOutraEstacao(outra);
    outra.executeImmediate(QStringLiteral("UPDATE EVOLUCAOENF SET CONTEUDO = 'Da outra estação' WHERE EVOLUCAO = %1").arg(chave));
    // The commit has to come before the window's save. The save then finds a row that differs from
    // the one it had read.
    outra.defaultTransaction()->commit();
    // The conflict is noticed when saving, not when the edit begins, so this station learns of it
    // only now.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Este registro foi alterado em outra estação"));
    faz(&TCad_Enfermagem::ActGravarExecute);
    mensagens->verifyDone();
    // Nothing of the other station is lost; this one's change is still open.
    EXPECT_EQ(janela->Evolucao->state(), db::State::Edit);
    // The other station's text is still in the table, which rules out a last-writer-wins save.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONTEUDO FROM EVOLUCAOENF")).toString()), "Da outra estação");
    // The refused row is still open and has to be dropped before the window is destroyed.
    janela->Evolucao->cancel();
    outra.disconnect();
}

TEST_F(CadEnfermagem, ColarBloqueadoParaQuemNaoEEnfermagem)
{
    abre();
    auto* texto = janela->controle<QWidget>("TextoEvolucaoEnf");
    // Sends the press of the Control key straight to the editor. sendEvent returns after the event
    // was handled, so the clipboard can be read at once.
    const auto tecla = [texto] {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(texto, &k);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("copiado"));
    tecla();   // switch off: the clipboard stays
    EXPECT_EQ(s(QGuiApplication::clipboard()->text()), "copiado");
    setChaveInstalacao(QStringLiteral("BloqueiaColarInstalacao"), true);
    // The nurse's function is what exempts user 7. User 8 has none recorded here and is treated as
    // not nursing.
    executa("UPDATE USUARIOS SET FUNCAO = 'ENFERMEIRA' WHERE CODIGO = 7");
    // Switch on and a nurse at the keyboard: the clipboard keeps its text.
    tecla();
    EXPECT_EQ(s(QGuiApplication::clipboard()->text()), "copiado");
    loga(8);
    tecla();
    // The block works by emptying the clipboard as soon as Control goes down, before a V could
    // follow.
    EXPECT_EQ(s(QGuiApplication::clipboard()->text()), "");
    // This fixture's TearDown resets the re-authentication key but not this one, so the test turns
    // it off itself.
    setChaveInstalacao(QStringLiteral("BloqueiaColarInstalacao"), false);
}

TEST_F(CadEnfermagem, FecharAJanelaGravaOPendenteOuFicaAberta)
{
    abre();
    digita(QStringLiteral("1"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Ao fechar"));
    // A close event starts out accepted. The window refuses to close by ignoring it, which is what
    // isAccepted tells after the event was sent.
    QCloseEvent fecha;
    QApplication::sendEvent(janela.get(), &fecha);
    EXPECT_TRUE(fecha.isAccepted());
    // The pending row was saved as part of closing, without a question.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CONTEUDO = 'Ao fechar'")).toInt(), 1);
    // A row its rules refuse (no text) keeps the window open with the row.
    faz(&TCad_Enfermagem::ActIncluirExecute);
    // Which text the refusal uses does not matter here, so any message is let through. What counts
    // is that the window stays open with the row.
    mensagens->allowAny();
    QCloseEvent deNovo;
    QApplication::sendEvent(janela.get(), &deNovo);
    EXPECT_FALSE(deNovo.isAccepted());
    EXPECT_EQ(janela->Evolucao->state(), db::State::Insert);
    // Leaves nothing pending, so destroying the window in TearDown has no row to deal with.
    janela->Evolucao->cancel();
}

TEST_F(CadEnfermagem, OutroConjuntoDaJanelaGravadoEReaberto)
{
    abre();
    // A dataset of the test's own on the window's transaction. A post alone writes within that
    // transaction, and it is the window's after-post handler that makes the change permanent.
    db::DataSet outro(SGBD()->Fatura, janela->Transacao);
    outro.setSql(QStringLiteral("SELECT CODIGOPAC, A_NOME FROM PACIENTE ORDER BY CODIGOPAC"));
    outro.setModifySql(QStringLiteral("UPDATE PACIENTE SET A_NOME = :A_NOME WHERE CODIGOPAC = :OLD_CODIGOPAC"));
    // The key column by which a row can be found again after the dataset is reopened.
    outro.keyFields = QStringLiteral("CODIGOPAC");
    outro.open();
    // The second row on purpose: a reopen that simply landed on the first one would be noticed
    // below.
    ASSERT_TRUE(outro.locate(QStringLiteral("CODIGOPAC"), {2}));
    outro.edit();
    regra::poe(&outro, "A_NOME", QStringLiteral("JOAO SILVA"));
    outro.post();
    // Takes the dataset as an argument, so the handler can serve datasets other than the
    // evolutions.
    janela->DrogasBalancoAfterPost(outro);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = 2")).toString().trimmed()), "JOAO SILVA");
    // Committed and read again, the dataset is back on the row that was changed.
    EXPECT_EQ(regra::inteiro(&outro, "CODIGOPAC"), 2);
    outro.close();
}

TEST_F(CadEnfermagem, OutraJanelaEmFrenteGravaOPendente)
{
    abre();
    digita(QStringLiteral("1"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Deixada pela metade"));
    // Sent by hand, since no second window is there to take the focus. It is the event a window
    // gets when another one comes to the front.
    QEvent sai(QEvent::WindowDeactivate);
    QApplication::sendEvent(janela.get(), &sai);
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse) << s(mensagens->transcript());
    // Saved without any press on Confirmar, so a row left half done is in the table when the user
    // works elsewhere.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CONTEUDO = 'Deixada pela metade'")).toInt(), 1);
}

// ---------------------------------------------------------------- locks

TEST_F(CadEnfermagem, TravasRecusamComSeuTexto)
{
    const int assinada = evolucao(1, "1", 7, ontem.addSecs(60));
    // A filled HASH marks the row as digitally signed. Its content does not matter to this test.
    executa("UPDATE EVOLUCAOENF SET HASH = 'abc' WHERE EVOLUCAO = :P0", {assinada});
    abre();
    digita(QStringLiteral("1"));
    ASSERT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), assinada);
    // A signed row, before the author and the time lock.
    loga(8);
    // User 8 is not the author, yet the text is about the signature and not about the author,
    // which fixes the order of the two checks.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente"));
    // The dataset refuses the removal as well, not only the edit action, and does so with an
    // exception.
    EXPECT_ANY_THROW(janela->Evolucao->remove());
    mensagens->verifyDone();
    // A row of another attendance than the one typed is read-only.
    loga(7);
    janela->w_Paciente()->setText(QStringLiteral("2"));
    // The row is still signed at this point, so getting this text shows that the attendance is
    // compared before the signature is looked at.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Evolução somente para Leitura, pois não pertence a este atendimento"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    // Typing the first number again puts the field and the listed row back in agreement.
    digita(QStringLiteral("1"));
    // Discharged: no new entry, no delete.
    executa("UPDATE CPS1 SET DATASAIDA = CURRENT_DATE WHERE CODIGOCPS = 1");
    // The signature is removed, as it would otherwise answer before the discharge check is
    // reached.
    executa("UPDATE EVOLUCAOENF SET HASH = NULL");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Impossível Incluir. Paciente c/ data de alta"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    // Deleting asks first and checks the discharge afterwards, so the user sees the refusal even
    // after saying Yes.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Impossivel Excluir. Paciente c/ data de alta"));
    faz(&TCad_Enfermagem::ExcluirClick);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    // Where the installation allows entries a day after the discharge, one is included after the warning.
    instalacao(QStringLiteral("[evolucao]\n"), QStringLiteral("DiasInclusaoAposAltaInstalacao=1\n"));
    // Discharged today and one day allowed, so the entry is within the limit: the text warns and
    // the row opens.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Cuidado com está inclusão. Paciente já se encontra de alta!"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Insert);
    janela->Evolucao->cancel();
    // Two days since the discharge against one allowed. The same warning appears, but this time no
    // row is opened.
    executa("UPDATE CPS1 SET DATASAIDA = CURRENT_DATE - 2 WHERE CODIGOCPS = 1");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Cuidado com está inclusão"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    // Still the row from the start: the one entry that was opened was cancelled and not saved.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF")).toInt(), 1);
}

TEST_F(CadEnfermagem, TravaDeTempoEOCodigoDeLiberacaoSoDaConfiguracao)
{
    // The admission goes back ten days so that a row three days old is inside the stay and only
    // the time lock can object to it.
    executa("UPDATE CPS1 SET A_DATAFAT = CURRENT_DATE - 10, A_HORA = CURRENT_DATE - 10 + TIME '08:00' WHERE CODIGOCPS = 1");
    const QDateTime antiga(QDate::currentDate().addDays(-3), QTime(10, 0));
    evolucao(1, "1", 7, antiga);
    abre();
    digita(QStringLiteral("1"));
    // One day (parameter absent): the change shows the lock and asks; No leaves the row alone.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Impossivel Editar c/ data\rposterior a 24 horas"));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja mesmo assim editar o prontuaário?"), ui::Answer::No);
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    // A wrong code: refused without a further message; the code of the setting lets it go on.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("posterior a 24 horas"));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja mesmo assim editar"), ui::Answer::Yes);
    // A prompt for the code appears only after Yes. With a wrong one, the action ends without
    // opening the row.
    mensagens->expectInput(QStringLiteral("Senha"), QStringLiteral("errado"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("posterior a 24 horas"));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja mesmo assim editar"), ui::Answer::Yes);
    // This code is accepted because the installation file holds it in its [evolucao] section, as
    // the steps below show by removing that section.
    mensagens->expectInput(QStringLiteral("Senha"), QStringLiteral("tremulosine"));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    ASSERT_EQ(janela->Evolucao->state(), db::State::Edit);
    // The dialog keeps nothing: it is offered empty again.
    EXPECT_EQ(s(mensagens->inputs().back().defaultText), "");
    janela->Evolucao->cancel();
    // Without the setting the built-in word unlocks nothing.
    instalacao(QString());
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("posterior a 24 horas"));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja mesmo assim editar"), ui::Answer::Yes);
    // With the section removed, Yes leads to no prompt at all. There is no code that could match,
    // so the lock holds.
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    // The delete has no override.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    // For a delete the age of the row is final: after the question comes the refusal, with no
    // offer to go on.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Impossivel Excluir c/ data\ranterior a 24 horas"));
    faz(&TCad_Enfermagem::ExcluirClick);
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF")).toInt(), 1);
    // Twelve hours: the message and no question.
    janela.reset();
    // The parameter is set while no window exists, and the next one is made under the new value.
    parametro(QStringLiteral("DiasTravaEvolucao"), QStringLiteral("12"));
    abre();
    digita(QStringLiteral("1"));
    // The limit is now named as 12 hours, and the row of three days ago is refused with one
    // message and no way around it.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Impossível Editar com data/hora maior que a atual ou posterior a 12 horas."));
    faz(&TCad_Enfermagem::ActEditarExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
}

TEST_F(CadEnfermagem, DataEHoraAntesDaAdmissaoOuFutura)
{
    const QTime agora = QTime::currentTime();
    // In the first hour of the day, the hour less one would be -1, which is no valid time, so the
    // test is skipped.
    if (agora < QTime(1, 0)) GTEST_SKIP() << "the admission an hour back falls on another day";
    // Seconds are left at zero. At 14:37:20, for example, the admission is set to 13:37:00.
    const QTime admissao(agora.hour() - 1, agora.minute());
    executa("UPDATE CPS1 SET A_DATAFAT = CURRENT_DATE, A_HORA = :P0 WHERE CODIGOCPS = 1", {QDateTime(QDate::currentDate(), admissao)});
    abre();
    digita(QStringLiteral("1"));
    faz(&TCad_Enfermagem::ActIncluirExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Insert);
    db::Field* dh = janela->Evolucao->fieldByName(QLatin1String("DATAHORA"));
    // Same day but a minute too early, 13:36 in that example: the text speaks of the hour of
    // admission.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Não é permitido registro antes do horario de admissão do paciente!"));
    EXPECT_ANY_THROW(dh->setValue(QDateTime(QDate::currentDate(), admissao.addSecs(-60))));
    // An earlier day has a text of its own, so the day and the hour are checked separately.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Não é permitido registro antes da data de admissão!"));
    EXPECT_ANY_THROW(dh->setValue(QDateTime(QDate::currentDate().addDays(-1), QTime(23, 0))));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Não é permitido evolução/anotação futura!"));
    // Two minutes ahead leaves room for a slow run, so the moment is still in the future when it
    // is checked.
    EXPECT_ANY_THROW(dh->setValue(QDateTime::currentDateTime().addSecs(120)));
    mensagens->verifyDone();
    // The exact moment of admission is accepted: the lower limit is inclusive.
    dh->setValue(QDateTime(QDate::currentDate(), admissao));
    EXPECT_EQ(dh->asDateTime().time(), admissao);
}

// ---------------------------------------------------------------- saving

TEST_F(CadEnfermagem, ReautenticacaoAntesDeGravar)
{
    // Turned on before the window is made. TearDown turns it off again.
    setChaveInstalacao(QStringLiteral("ReautenticaEvolucaoInstalacao"), true);
    abre();
    digita(QStringLiteral("1"));
    int quem = 8;
    // Stands in for the signature dialog and returns the code of whoever confirmed. It reads quem
    // by reference, so assigning to quem below changes the next answer without a new callback.
    Sessao().ConfirmaAssinatura = [&quem](int) { return quem; };
    faz(&TCad_Enfermagem::ActIncluirExecute);
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Plantão tranquilo"));
    // User 8 confirmed while 7 is logged in. The codes must be equal, so the save is refused.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Usuário Logado no momento não é você. Favor entrar no sistema com sua senha"));
    faz(&TCad_Enfermagem::ActGravarExecute);
    mensagens->verifyDone();
    // The row stays open with its text after a refusal, so the user can try again without typing
    // it anew.
    EXPECT_EQ(janela->Evolucao->state(), db::State::Insert);
    quem = 0;   // cancelled: nothing said, nothing saved
    faz(&TCad_Enfermagem::ActGravarExecute);
    mensagens->verifyDone();
    EXPECT_EQ(janela->Evolucao->state(), db::State::Insert);
    // Neither the wrong user nor the cancelled dialog put a row into the table.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF")).toInt(), 0);
    quem = 7;
    faz(&TCad_Enfermagem::ActGravarExecute);
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE USER1 = 7")).toInt(), 1);
}

TEST_F(CadEnfermagem, UmaGravacaoSoConfirmaOQueEstaJanelaMudou)
{
    abre();
    digita(QStringLiteral("1"));
    // Another window's pending change on the program's shared transaction.
    db::Query outra(SGBD()->Fatura, SGBD()->TransFatura);
    outra.setSql(QStringLiteral("UPDATE PACIENTE SET A_NOME = 'PENDENTE' WHERE CODIGOPAC = 2"));
    // Executed but not committed, so it lives only inside the shared transaction.
    outra.execSQL();
    // The shared attendance moved by another window does not move this one's.
    abreAtendimento(2);
    escreve(QStringLiteral("Sem intercorrências"));
    // The evolution keeps the attendance typed in this window, although the shared one was moved
    // to 2 just before.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOCPS FROM EVOLUCAOENF WHERE CONTEUDO = 'Sem intercorrências'")).toInt(), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CONTEUDO = 'Sem intercorrências'")).toInt(), 1);
    // The old name is still the committed one. Had the window's save committed the shared
    // transaction, PENDENTE would be read here.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = 2")).toString()), "JOAO");
    // Undoes the pending rename, so it neither holds its row nor reaches the table later.
    SGBD()->TransFatura->rollback();
    // The key was drawn from the generator at the save.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MAX(EVOLUCAO) FROM EVOLUCAOENF")).toInt(),
              valorGravado(QStringLiteral("SELECT GEN_ID(GEN_EVOLUCAO, 0) FROM RDB$DATABASE")).toInt());
}

}  // namespace

// ---------------------------------------------------------------- lists of the whole patient

namespace {
// The keys of the evolution list in its order.
QList<int> cadEnfChaves(db::DataSet* ds)
{
    // Walks the dataset from first to last and leaves it at the end, so a caller that needs a
    // current row has to position it again. The order is kept because the tests compare it too.
    QList<int> chaves;
    for (ds->first(); !ds->eof(); ds->next()) chaves << regra::inteiro(ds, "EVOLUCAO");
    return chaves;
}
}  // namespace

TEST_F(CadEnfermagem, ListasAlargadasATodosOsAtendimentosDoPacienteEDeVolta)
{
    // An earlier attendance of the same patient, begun ten days ago; attendance 2 is another patient's.
    const QDateTime inicio(QDate::currentDate().addDays(-10), QTime(9, 0));
    // Attendance 3 belongs to patient 1, like attendance 1. It is the one the widened lists must
    // add.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (3, 1, 10, 3, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
            {inicio});
    struct Caso {
        // Name of the check box that widens the list of one page.
        const char* caixa;
        int profissao;        // index in kProfissoes
        bool antesDoInicio;   // the widened list also takes an evolution dated before its attendance began
    };
    // Five boxes on five pages. Only the nursing evolution list is expected to take rows dated
    // before their attendance began.
    const Caso casos[] = {{"TudodoPaciente", 3, false},       {"TudodoPaciente_enf", 0, true},  {"TudodoPaciente_anotacao", 1, false},
                          {"TodososPacientesNutri", 7, false}, {"TodososPacientesSS", 9, false}};
    abre();
    digita(QStringLiteral("1"));
    for (const Caso& c : casos) {
        const Profissao& p = kProfissoes[c.profissao];
        // Medical rows need the sub-type of the page at position 3, which is 0. For the other
        // types the column stays null.
        const char* tipoMed = QLatin1String(p.tipo) == QLatin1String("2") ? "0" : nullptr;
        const int desta = evolucao(1, p.tipo, 7, ontem, QStringLiteral("desta"), tipoMed);
        // The start is ten days back, so this row is nine days old and inside attendance 3, while
        // the next one is eleven days old and lies before it.
        const int anterior = evolucao(3, p.tipo, 7, inicio.addDays(1), QStringLiteral("anterior"), tipoMed);
        const int antesDoInicio = evolucao(3, p.tipo, 7, inicio.addDays(-1), QStringLiteral("antes"), tipoMed);
        // A minute newer than the others. If another patient's row slipped in, it would head the
        // list and the comparison would fail.
        evolucao(2, p.tipo, 7, ontem.addSecs(60), QStringLiteral("de outro paciente"), tipoMed);
        mostra(p);
        EXPECT_EQ(cadEnfChaves(janela->Evolucao), QList<int>{desta}) << c.caixa;
        auto* caixa = janela->controle<QCheckBox>(c.caixa);
        ASSERT_NE(caixa, nullptr) << c.caixa;
        // click toggles the box and raises its click signal, as the mouse would, so the list is
        // read again without a further call.
        caixa->click();
        // Expected newest first: yesterday's row, the one nine days old and, where the page takes
        // it, the one eleven days old.
        QList<int> todas{desta, anterior};
        if (c.antesDoInicio) todas << antesDoInicio;
        EXPECT_EQ(cadEnfChaves(janela->Evolucao), todas) << c.caixa;
        // Read again with the page (as after a save): still the whole patient.
        mostra(p);
        EXPECT_EQ(cadEnfChaves(janela->Evolucao), todas) << c.caixa;
        caixa->click();
        EXPECT_EQ(cadEnfChaves(janela->Evolucao), QList<int>{desta}) << c.caixa;
        // Another patient's attendance typed: the box is cleared and the list holds that attendance only.
        caixa->click();
        // Attendance 2 is another patient's, so a box left on would widen the list to the wrong
        // person.
        digita(QStringLiteral("2"));
        mostra(p);
        EXPECT_FALSE(caixa->isChecked()) << c.caixa;
        // One row of this type was written for attendance 2 in this round, and none of patient 1's
        // rows may come with it.
        EXPECT_EQ(cadEnfChaves(janela->Evolucao).size(), 1) << c.caixa;
        // The next round starts again from attendance 1.
        digita(QStringLiteral("1"));
    }
}

TEST_F(CadEnfermagem, AlargarAListaGravaOQueSeEscrevia)
{
    abre();
    digita(QStringLiteral("1"));
    mostra(kProfissoes[0]);
    faz(&TCad_Enfermagem::ActIncluirExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Insert) << s(mensagens->transcript());
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("escrita antes de alargar"));
    // Widening reads the list again, which would lose a row still being written. It is therefore
    // saved first, and the count below finds it in the table.
    janela->controle<QCheckBox>("TudodoPaciente_enf")->click();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CONTEUDO = 'escrita antes de alargar'")).toInt(), 1);
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
}

// ---------------------------------------------------------------- procedure buttons

TEST_F(CadEnfermagem, DicaDoBotaoComONomeDoProcedimento)
{
    // Adds one procedure to the price list. A missing group is bound as null, so a code with a
    // group and a code without one can both be tried.
    const auto servico = [this](const char* codigo, const char* grupo, int tabela, const QString& nome) {
        executa("INSERT INTO SERVICOS (A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, INCIDENCIA, CHB) "
                "VALUES (:P0, :P1, :P2, 'H', 1, 0, 0, 0, 0, 'S', :P3, 1, '3A')",
                {QLatin1String(codigo), grupo ? QVariant(QLatin1String(grupo)) : QVariant(), tabela, nome});
    };
    // The insurer's fee table is 1.
    const QString longo = QStringLiteral("A").repeated(40) + QStringLiteral("B").repeated(40) + QStringLiteral("C").repeated(15);
    // Group 03 and code 05010010 are stored apart, while the button carries them joined as
    // 0305010010.
    servico("05010010", "03", 1, QStringLiteral("HEMODIALISE"));
    servico("31000010", nullptr, 2, QStringLiteral("CURATIVO DE OUTRA TABELA"));
    servico("40301630", nullptr, 3, QStringLiteral("GLICEMIA DE OUTRA TABELA"));
    // The same code was added for table 3 just before. This row must win because its table is the
    // insurer's, not because of its place.
    servico("40301630", nullptr, 1, QStringLiteral("GLICEMIA CAPILAR"));
    // The name has 95 characters: 40 of A, 40 of B and 15 of C. A tip holds two lines of 40, so
    // the C part is cut off.
    servico("20010010", nullptr, 1, longo);
    struct Caso {
        const char* codigo;
        QString dica;
    } casos[] = {
        {"0305010010", QStringLiteral("HEMODIALISE")},               // group and code, in the fee table
        {"31000010", QStringLiteral("CURATIVO DE OUTRA TABELA")},    // the code only in another table
        {"40301630", QStringLiteral("GLICEMIA CAPILAR")},            // in both: the fee table's name
        {"20010010", QStringLiteral("A").repeated(40) + QLatin1Char('\n') + QStringLiteral("B").repeated(40)},  // two lines of 40
        {"99999999", QString()},                                     // nowhere
    };
    for (const Caso& c : casos)
        executa("INSERT INTO HEMODIALISECONV (CONVENIO, CODIGOAMB, USER1, DATAUSER1, IP1, VERSAO1) VALUES (10, :P0, 1, CURRENT_TIMESTAMP, '127.0.0.1', 't')",
                {QLatin1String(c.codigo)});
    // The first argument is the insurer, the second the largest number of buttons wanted. Ten is
    // more than the five rows present, so none is held back.
    const QList<cobrancaproc::Botao> botoes = cobrancaproc::ProcedimentosDoConvenio(10, 10);
    ASSERT_EQ(botoes.size(), 5);
    // The codes were not inserted in ascending order, so this loop also checks that the buttons
    // keep the order of the rows.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s(botoes[i].codigo), casos[i].codigo);
        // A code found in no table still gives a button, with an empty tip.
        EXPECT_EQ(s(botoes[i].dica), s(casos[i].dica)) << casos[i].codigo;
    }
    // Only the first `maximo` rows.
    EXPECT_EQ(cobrancaproc::ProcedimentosDoConvenio(10, 3).size(), 3);
}

TEST_F(CadEnfermagem, BotaoDeProcedimentoLancaNaContaEAnotaNaEvolucaoNova)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, INCIDENCIA, CHB) "
            "VALUES ('31000010', 1, 'H', 10, 2, 0, 0, 0, 'S', 'CURATIVO', 1, '3A')");
    executa("INSERT INTO HEMODIALISECONV (CONVENIO, CODIGOAMB, USER1, DATAUSER1, IP1, VERSAO1) VALUES (10, '31000010', 1, CURRENT_TIMESTAMP, '127.0.0.1', 'teste')");
    // Links user 7 to physician 1, whose code is expected on the charged item further down.
    executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 7");
    // An inpatient account takes items only with the diagnosis filled.
    executa("UPDATE CPS1 SET A_CID = 'A09', TIPOATEND1 = '1', A_ALA = 1, A_LEITO = 1 WHERE CODIGOCPS = 1");
    // Counts the committed items of this procedure on the account, so each press can be compared
    // with the count before it.
    const auto itens = [this] { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'")).toInt(); };
    abre();
    digita(QStringLiteral("1"));
    mostra(kProfissoes[0]);
    // This local hides the fixture's helper of the same name for the rest of the test.
    auto* botao = janela->controle<QPushButton>("btEnfermagem1");
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(botao->isHidden());
    EXPECT_EQ(s(botao->text()), "31000010");
    EXPECT_EQ(s(botao->toolTip()), "CURATIVO");
    // One procedure is set up for the insurer, so the second button has nothing to offer and is
    // hidden. The annotation page gets its own button for the same procedure.
    EXPECT_TRUE(janela->controle<QPushButton>("btEnfermagem2")->isHidden());
    EXPECT_FALSE(janela->controle<QPushButton>("BtAnotacao1")->isHidden());

    // No evolution yet: said so, whatever the insurer.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Favor adicionar primeiro uma evolução!"));
    botao->click();
    mensagens->verifyDone();
    // An insurer outside the public system's group: nothing, silently.
    escreve(QStringLiteral("Curativo feito"));
    // An evolution exists now, but the insurer is not yet in the group, so the press ends with
    // neither a message nor an item.
    botao->click();
    mensagens->verifyDone();
    EXPECT_EQ(itens(), 0);

    // Puts the insurer into that group by naming 10 as its FROMCONVENIO.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The public system's group prices in currency 1.
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2030-12-31', 1)");
    // The row was changed behind the open dataset. Closing it keeps the next press from working
    // with the insurer as it was read earlier.
    DadosConvenios()->Convenio->close();
    // Pressed while a new evolution is written: saved, charged, and noted at the end of its text.
    faz(&TCad_Enfermagem::ActIncluirExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Insert) << s(mensagens->transcript());
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Sonda trocada. "));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    // One press does three things here: it saves the open row, charges the item and adds the note
    // to the saved text.
    botao->click();
    mensagens->verifyDone();
    EXPECT_EQ(itens(), 1);
    // Positive because the currency row above gives the price units a value for today's date.
    EXPECT_GT(valorGravado(QStringLiteral("SELECT VALOR FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'")).toDouble(), 0.0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT A_MEDICOS FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'")).toInt(), 1);
    // The note is a two-digit group, the code, a dash and the name. This procedure has no group,
    // so 00 and 31000010 give 0031000010-CURATIVO.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONTEUDO FROM EVOLUCAOENF WHERE CONTEUDO STARTING WITH 'Sonda'")).toString()),
              "Sonda trocada. 0031000010-CURATIVO");
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);

    // Pressed while a saved evolution is changed: charged, and the text and the edit stay as they were.
    faz(&TCad_Enfermagem::ActEditarExecute);
    ASSERT_EQ(janela->Evolucao->state(), db::State::Edit) << s(mensagens->transcript());
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Em revisão"));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    botao->click();
    mensagens->verifyDone();
    // The charge does not wait for the evolution: the second item is in the account while the edit
    // is still open.
    EXPECT_EQ(itens(), 2);
    EXPECT_EQ(janela->Evolucao->state(), db::State::Edit);
    // The note goes only into an evolution that was being written new, so the text under revision
    // is unchanged.
    EXPECT_EQ(s(campo("CONTEUDO")), "Em revisão");

    // A user who may only look charges nothing.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    // The open edit is dropped before the user changes, so the next press is judged on rights
    // alone.
    faz(&TCad_Enfermagem::ActCancelarExecute);
    mensagens->verifyDone();
    loga(9);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    botao->click();
    mensagens->verifyDone();
    // The refusal comes before the charge, and the account keeps its two items.
    EXPECT_EQ(itens(), 2);
}

// Works on texts alone, without the fixture or a database.
TEST(CobrancaProcedimento, NotaNoFimDoTextoRicoMantemAFormatacao)
{
    QTextDocument documento;
    QTextCursor cursor(&documento);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Dor intensa"), negrito);
    const QString rico = text::documentToRtf(&documento);
    // The note is added to the rich text itself. Joining plain characters to the end of the markup
    // would put them outside the document.
    const QString anotado = cobrancaproc::AnotaNoTexto(rico, QStringLiteral(" 0031000010-CURATIVO"));
    ASSERT_TRUE(text::isRtf(anotado));
    QTextDocument lido;
    text::rtfToDocument(anotado, &lido);
    EXPECT_EQ(s(lido.toPlainText()), "Dor intensa 0031000010-CURATIVO");
    // The first fragment of the first block is the original text, and it must still be bold after
    // the trip through RTF and back.
    EXPECT_EQ(lido.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // A text that is not rich is simply lengthened and is not turned into RTF.
    EXPECT_EQ(s(cobrancaproc::AnotaNoTexto(QStringLiteral("simples"), QStringLiteral("-X"))), "simples-X");
    // The tag is a number: its last eight digits are the code and what stands before them is the
    // group, padded to two digits. 31000010 has nothing in front, so the group is 00.
    EXPECT_EQ(s(cobrancaproc::DoTag(31000010).grupoSus), "00");
    EXPECT_EQ(s(cobrancaproc::DoTag(31000010).codigoAmb), "31000010");
    // 301010012 splits into 3 and 01010012. The padding restores the zeros a number cannot keep in
    // front, giving group 03 and an eight-digit code.
    EXPECT_EQ(s(cobrancaproc::DoTag(301010012).grupoSus), "03");
    EXPECT_EQ(s(cobrancaproc::DoTag(301010012).codigoAmb), "01010012");
}
