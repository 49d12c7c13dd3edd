// The pages of the inpatient record that keep risks in view: the events
// recorded from the catalogue, the allergies of "Riscos", and the
// prescription list whose medicines carry the high-alert mark and the mark
// of a substance the patient is allergic to, with slot titles by the
// prescription's start hour.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <memory>

#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/EscalasProntuario.h"
#include "inpatient_record/PaginaEventos.h"
#include "inpatient_record/PaginaPrescricoes.h"
#include "physician_record/PaginaAlergias.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;
using tav::test::s;

// The start hour is looked for in a fixed order: the prescription's own hour, then the first
// parameter, then the second, and 10 when none of them gives a number.
TEST(RegrasListaPrescricao, HoraDeInicioDosHorarios)
{
    using listaprescricaoprontuario::HoraInicio;
    // The prescription's own 6 wins although both parameters are filled.
    EXPECT_EQ(HoraInicio(6, QStringLiteral("14"), QStringLiteral("8")), 6);
    EXPECT_EQ(HoraInicio(QVariant(), QStringLiteral("14"), QStringLiteral("8")), 14);
    // A parameter that is not a whole number counts as empty.
    EXPECT_EQ(HoraInicio(QVariant(), QStringLiteral("dez"), QStringLiteral("8")), 8);
    EXPECT_EQ(HoraInicio(QVariant(), QString(), QString()), 10);
}

namespace {

// Opens the window on attendance 1 with two prescriptions and a separate stock database. The marks
// join the two: the item's kit is in the main database, while the high-alert flag and the
// substances of its products are in the stock one.
class PaginasRiscos : public AtendimentoFixture {
protected:
    // Adds a second database under the name almoxa, in a fresh file, so stock rows from another
    // test cannot leak in. The estoque helper writes to it.
    QString outrosBancos() const override { return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n"); }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("PaginasRiscos"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P0, CODIGOPLA = 3 WHERE CODIGOCPS = 1", {QDateTime(QDate(2026, 3, 9), QTime(10, 0))});
            executa("INSERT INTO EVENTOS (INDICE, NOME) VALUES (5, 'QUEDA DO LEITO')");
            executa("INSERT INTO EVENTOS (INDICE, NOME) VALUES (6, 'REACAO ADVERSA')");
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // Prescription 500 (started at 06:00) with a high-alert kit, a kit of a substance and a control;
        // 600, an intercurrence, without its own start hour.
        const QString medico = QStringLiteral("(SELECT MIN(A_MEDICOS) FROM MEDICOS)");
        executa(QStringLiteral("INSERT INTO NOTAMED (A_NOTAMED, DATAHORA, A_MEDICOS, CODIGOCPS, IMPRESSO, HORAINICIO) "
                               "VALUES (500, :P0, %1, 1, 'S', 6)").arg(medico),
                {QDateTime(QDate(2026, 3, 10), QTime(6, 0))});
        // Later in the day than 500, so this one comes first in the newest-first list. HORAINICIO
        // is left null to exercise the default hour.
        executa(QStringLiteral("INSERT INTO NOTAMED (A_NOTAMED, DATAHORA, A_MEDICOS, CODIGOCPS, INTERCORRENCIA) VALUES (600, :P0, %1, 1, 'S')")
                    .arg(medico),
                {QDateTime(QDate(2026, 3, 10), QTime(15, 0))});
        // The description differs from the kit's name in PACOTE1; marca finds the item by the
        // start of this description.
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, MEDICAMENT, OK1) VALUES (9001, 500, 1, 45, 'Dipirona com KCl', 'H')");
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, MEDICAMENT, SUSPENSO) VALUES (9002, 500, 2, 46, 'Cefalexina', 'S')");
        // Controls are kept in a table of their own, yet they are listed among the same items as
        // the medicines.
        executa("INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE) VALUES (9004, 500, 'Diurese')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (45, 'KIT DIPIRONA')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (46, 'CEFALEXINA')");
        // Kit 45 holds an ordinary product (100) and a high-alert one (101): a single such product
        // is enough to mark the whole kit.
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (1, 45, 100)");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (2, 45, 101)");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (3, 46, 102)");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (100, 'DIPIRONA 500MG', 'S', 'N')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (101, 'CLORETO DE POTASSIO 19,1%', 'S', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (102, 'CEFALEXINA 500MG', 'S', 'N')");
        // The allergy reaches the item through a chain: substance 77 belongs to product 102,
        // product 102 to kit 46, and kit 46 is the item 'Cefalexina'.
        estoque("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (77, 'CEFALEXINA')");
        estoque("INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) VALUES (1, 102, 77)");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        janela = std::make_unique<TCad_Enfermagem>();
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
    }
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Writes to the stock database, which has its own connection and transaction; executa is used
    // for the main one.
    void estoque(const char* sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        // Commits so that other transactions can see the row, while keeping this transaction open
        // for the next call.
        sgbd->TransAlmoxa->commitRetaining();
    }
    void mostra(QWidget* pagina)
    {
        {
            // Same rule as for a user's click, but under control: the page is switched in silence
            // and PageControl1Change is then called once, after the blocker is gone.
            const QSignalBlocker b(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(pagina);
        }
        janela->PageControl1Change();
    }
    // The marks of the items of the prescription shown, by description.
    QString marca(const char* descricao)
    {
        // Walks the list from its first row and leaves the cursor on the item found. An absent
        // item gives "?", which keeps it apart from an item that is there without a mark (empty
        // text).
        db::Query* itens = janela->Prescricoes->ListaPrescricaoItem;
        for (itens->first(); !itens->eof(); itens->next())
            if (regra::tx(itens, "DESCRICAO").startsWith(QLatin1String(descricao))) return regra::tx(itens, "ESTADO");
        return QStringLiteral("?");
    }
    template <class F>
    void faz(F acao) { ui::runGuarded(acao); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
};

}  // namespace

TEST_F(PaginasRiscos, EventoEscolhidoDuasVezesGravaDoisEventos)
{
    TEventosProntuario* e = janela->Eventos;
    mostra(e->TabSheet22);
    ASSERT_TRUE(e->Eventos->locate(QStringLiteral("INDICE"), {5}));
    // Two double-clicks on the same catalogue row are two events: repeats are not merged, since
    // the same thing can happen twice.
    faz([&] { e->DBGrid11DblClick(); });
    faz([&] { e->DBGrid11DblClick(); });
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM EVENTOSPRONTUARIO WHERE CODIGOCPS = 1 AND EVENTO = 5 AND USER1 = 7 "
                                          "AND DATAHORA IS NOT NULL")).toInt(), 2)
        << s(mensagens->transcript());
    ASSERT_EQ(e->EventosProntuario->recordCount(), 2);
    EXPECT_EQ(s(regra::tx(e->EventosProntuario, "NOME")), "QUEDA DO LEITO");
    // The list shows the user's A_NOME, "BEATRIZ", and not the login name "BIA".
    EXPECT_EQ(s(regra::tx(e->EventosProntuario, "NOMEUSUARIO")), "BEATRIZ");
    // A code typed that the catalogue lacks is refused; one it has takes its name.
    faz([&] { e->EventosProntuario->edit(); });
    ASSERT_EQ(e->EventosProntuario->state(), db::State::Edit) << s(mensagens->transcript());
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não é possivel encontrar evento"));
    faz([&] { regra::poe(e->EventosProntuario, "EVENTO", 9); });
    mensagens->verifyDone();
    // The refused code is not left in the field: it returns to 5, the value before the attempt.
    EXPECT_EQ(regra::inteiro(e->EventosProntuario, "EVENTO"), 5);
    regra::poe(e->EventosProntuario, "EVENTO", 6);
    EXPECT_EQ(s(regra::tx(e->EventosProntuario, "NOME")), "REACAO ADVERSA");
    // Drops the edit, so the window is not destroyed with a record pending.
    e->EventosProntuario->cancel();
}

TEST_F(PaginasRiscos, AlergiaGravadaEmRiscosMarcaOItemDaSubstancia)
{
    mostra(janela->Prescricoes->TabListaPrescricao);
    // The list opens on the newest prescription, 600, so 500 has to be chosen before its items are
    // read.
    ASSERT_TRUE(janela->Prescricoes->ListaPrescricao->locate(QStringLiteral("A_NOTAMED"), {500}));
    // Before any allergy: the potassium kit is high-alert, the cephalexin unmarked, the control never marked.
    EXPECT_EQ(s(marca("Dipirona")), "V");
    EXPECT_EQ(s(marca("Cefalexina")), "");
    EXPECT_EQ(s(marca("Diurese")), "");
    // Start hour 06, two-hourly slots.
    EXPECT_EQ(s(janela->Prescricoes->titulosHorarios().join(QLatin1Char(' '))), "06 08 10 12 14 16 18 20 22 24 02 04");

    // The allergy to cephalexin recorded on "Riscos".
    mostra(janela->Escalas->TabRiscos);
    // The allergy list is reached through Eventos, although the page that shows it belongs to
    // Escalas.
    TPaginaAlergias* alergias = janela->Eventos->Alergias;
    ASSERT_TRUE(alergias->Alergias->active());
    // Only starts a new record with the substance; nothing is stored until the post below.
    faz([&] { alergias->poeSubstancia(77); });
    ASSERT_EQ(alergias->Alergias->state(), db::State::Insert) << s(mensagens->transcript());
    faz([&] { alergias->Alergias->post(); });
    ASSERT_EQ(alergias->Alergias->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTEALERGIA WHERE PRINCIPIO = 77 AND CODIGOPAC = "
                                          "(SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)")).toInt(), 1);

    // Coming back to the page reads the list again. The marks are computed when it is read, so the
    // new allergy shows from here on.
    mostra(janela->Prescricoes->TabListaPrescricao);
    ASSERT_TRUE(janela->Prescricoes->ListaPrescricao->locate(QStringLiteral("A_NOTAMED"), {500}));
    EXPECT_EQ(s(marca("Cefalexina")), "A");
    // The new allergy changes only the item of its substance; the high-alert mark of the other kit
    // stays.
    EXPECT_EQ(s(marca("Dipirona")), "V");
    EXPECT_EQ(s(marca("Diurese")), "");
}

TEST_F(PaginasRiscos, SomenteIntercorrenciasEHorarioPadrao)
{
    TPrescricoesProntuario* p = janela->Prescricoes;
    mostra(p->TabListaPrescricao);
    EXPECT_EQ(p->ListaPrescricao->recordCount(), 2);
    // Newest first: 600 has no start hour and the company gives none: from 10.
    EXPECT_EQ(regra::inteiro(p->ListaPrescricao, "A_NOTAMED"), 600);
    EXPECT_EQ(s(p->titulosHorarios().first()), "10");
    // setChecked does not emit clicked, so the click handler is called explicitly in the next
    // step.
    p->CheckBox17->setChecked(true);
    p->CheckBox17Click();
    ASSERT_EQ(p->ListaPrescricao->recordCount(), 1);
    EXPECT_EQ(regra::inteiro(p->ListaPrescricao, "A_NOTAMED"), 600);
    // Without an attendance the box does nothing.
    janela->w_Paciente()->clear();
    // Loads the page with no attendance, which closes the list. The click after it must leave it
    // closed, although the box is still ticked.
    p->carrega(nullptr, QString());
    p->CheckBox17Click();
    EXPECT_FALSE(p->ListaPrescricao->active());
}
