// The nursing prescription: the hour slots of the nursing day and the
// rhythm of an item, the author rule on the header and on every tick, the
// stamps of each tick, the copy to a new prescription, the insertion of a
// protocol, the moves over far-apart numbers and two stations ticking one
// slot.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <cmath>
#include <memory>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/Cad_FraseEnfermagem.h"
#include "nursing/Cad_PrescricaoEnf.h"
#include "nursing/ItemPrescEnferm.h"
#include "nursing/ListaPrescricaoEnf.h"
#include "clinical_documents/ReceitaComum.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "nursing/PrescricaoEnfRegras.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

const QString kNaoAutor = QStringLiteral("Não é possivel modificar uma prescrição que não foi criada por você!");

QString slotsTexto(const QList<int>& slots)
{
    QStringList t;
    for (int x : slots) t << QString::number(x);
    return t.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- pure rules

TEST(PrescricaoEnfSlots, RhythmFromStartHourAndIntervalCoversTheWholeDayInSlots)
{
    const struct {
        int inicio, hora, intervalo;
        const char* slots;
    } casos[] = {
        // The nursing day starting at midnight: slot numbers are clock hours.
        {0, 0, 2, "0,2,4,6,8,10,12,14,16,18,20,22"},
        {0, 10, 2, "0,2,4,6,8,10,12,14,16,18,20,22"},
        {0, 7, 2, "1,3,5,7,9,11,13,15,17,19,21,23"},
        {0, 1, 3, "1,4,7,10,13,16,19,22"},
        {0, 5, 6, "5,11,17,23"},
        {0, 23, 12, "11,23"},
        {0, 10, 4, "2,6,10,14,18,22"},
        {0, 17, 1, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23"},
        // A day starting at 7: 08h, 14h, 20h and 02h are slots 1, 7, 13 and 19.
        {7, 8, 6, "1,7,13,19"},
        // Starting at 22: 06h and 18h are slots 8 and 20; 22h is slot 0.
        {22, 6, 12, "8,20"},
        {22, 22, 8, "0,8,16"},
        // 13h every 8 hours from a 7 o'clock day: 05h (22), 13h (6), 21h (14).
        {7, 13, 8, "6,14,22"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.inicio << " " << c.hora << " " << c.intervalo);
        EXPECT_EQ(s(slotsTexto(prescricaoenf::slotsDoRitmo(c.inicio, c.hora, c.intervalo))), c.slots);
    }
    // Slots per day by interval.
    const int porDia[] = {24, 12, 8, 6, 4, 3, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(prescricaoenf::slotsDoRitmo(9, 3, prescricaoenf::intervalos()[i]).size(), porDia[i]);
}

TEST(PrescricaoEnfSlots, ColumnTitlesTurnTheClockAndFrequenciesPickTheEditorsChoice)
{
    EXPECT_EQ(s(prescricaoenf::tituloSlot(22, 0)), "22");
    EXPECT_EQ(s(prescricaoenf::tituloSlot(22, 2)), "00");
    EXPECT_EQ(s(prescricaoenf::tituloSlot(22, 23)), "21");
    EXPECT_EQ(s(prescricaoenf::tituloSlot(7, 17)), "00");
    EXPECT_EQ(prescricaoenf::slotDaHora(7, 6), 23);
    EXPECT_EQ(prescricaoenf::escolhaDaPosologia(QStringLiteral("1/1 h")), 0);
    EXPECT_EQ(prescricaoenf::escolhaDaPosologia(QStringLiteral("6/6 h")), 4);
    EXPECT_EQ(prescricaoenf::escolhaDaPosologia(QStringLiteral("12/12 h")), 6);
    EXPECT_EQ(prescricaoenf::escolhaDaPosologia(QStringLiteral("24 h")), -1);
    EXPECT_EQ(prescricaoenf::escolhaDaPosologia(QStringLiteral("6/6h")), -1);
}

// ---------------------------------------------------------------- the window

class PrescricaoEnf : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        mensagens = std::make_unique<tav::test::ScriptedMessages>();
        // Attendance 1 is an admission; user 7 is professional 1 (a nurse),
        // user 8 professional 2.
        executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'ENF. OUTRA', 'S')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (7, 'ENF', 'ENF', 'S', 1)");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (8, 'OUTRA', 'OUTRA', 'S', 2)");
        parametro(QStringLiteral("inicioprescricao"), QStringLiteral("7"));
        comoUsuario(7, 1);
    }
    void TearDown() override
    {
        w.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void comoUsuario(int usuario, int medico)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        dados->medicoatualsistema = QString::number(medico);
        logaUsuario(usuario);
    }
    TCad_PrescricaoEnf& janela()
    {
        if (!w) w = std::make_unique<TCad_PrescricaoEnf>();
        return *w;
    }
    // A prescription of attendance 1 saved through the window; its number.
    qint64 novaPrescricao()
    {
        TCad_PrescricaoEnf& j = janela();
        j.IncluirClick();
        regra::poe(j.Registro, "CODIGOCPS", 1);
        j.ConfirmarClick();
        EXPECT_EQ(j.Registro->state(), db::State::Browse) << s(mensagens->transcript());
        return j.chaveAtual();
    }
    // An item typed in and saved; its key.
    int novoItem(const QString& texto, const QString& posologia = QString())
    {
        TCad_PrescricaoEnf& j = janela();
        j.Incluir1Click();
        regra::poe(j.Frases, "DESCRICAO", texto);
        if (!posologia.isEmpty()) regra::poe(j.Frases, "POSOLOGIA", posologia);
        j.Confirmar1Click();
        EXPECT_EQ(j.Frases->state(), db::State::Browse) << s(mensagens->transcript());
        return regra::inteiro(j.Frases, "INDICE");
    }
    // Ticks the grid cell of a slot on the current item, as a click does.
    void marca(int slot, bool checagem)
    {
        ui::CheckDBGrid* g = janela().GridAprazar;
        const int linha = janela().Frases->recNo();
        g->setCurrentIndex(g->model()->index(linha < 0 ? 0 : linha, TCad_PrescricaoEnf::colunaDoSlot(slot, checagem)));
        g->toggle();
    }
    QString gravado(const char* coluna, int item)
    {
        return valor(QStringLiteral("SELECT %1 FROM PRESCRICAOENF1 WHERE INDICE = %2").arg(QLatin1String(coluna)).arg(item)).toString().trimmed();
    }

    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoEnf> w;
};

TEST_F(PrescricaoEnf, HeaderBelongsToItsProfessionalAndRefusesOtherAttendances)
{
    TCad_PrescricaoEnf& j = janela();
    const qint64 p = novaPrescricao();
    ASSERT_GT(p, 0);
    EXPECT_EQ(valor("SELECT A_MEDICOS FROM PRESCRICAOENF WHERE INDICE = :P0", {p}).toInt(), 1);
    EXPECT_EQ(valor("SELECT USER1 FROM PRESCRICAOENF WHERE INDICE = :P0", {p}).toInt(), 7);
    EXPECT_EQ(valor("SELECT TRATAMENTO FROM PRESCRICAOENF WHERE INDICE = :P0", {p}).toInt(), 0);

    // An outpatient attendance is no inpatient's; a number of no attendance neither.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 1, 1, 1, 1, 0, 1)");
    j.IncluirClick();
    for (int cps : {2, 99}) {
        mensagens->expect(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
        EXPECT_THROW(regra::poe(j.Registro, "CODIGOCPS", cps), db::Abort);
    }
    // Discharged: refused only where the installation says "N".
    executa("UPDATE CPS1 SET DATASAIDA = '2026-03-12' WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("CriarPrescricaoPacAlta"), QStringLiteral("N"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Paciente se Encontra de Alta!"));
    EXPECT_THROW(regra::poe(j.Registro, "CODIGOCPS", 1), db::Abort);
    mensagens->verifyDone();
    j.Registro->cancel();

    // Another professional browses it and is refused every change.
    comoUsuario(8, 2);
    j.VaiPara(p);
    mensagens->expect(ui::MsgKind::Warning, kNaoAutor);
    EXPECT_THROW(j.Registro->edit(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, kNaoAutor);
    EXPECT_THROW(j.Incluir1Click(), db::Abort);
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1").toInt(), 0);

    // A user linked to no professional can start a header but not save it.
    executa("UPDATE CPS1 SET DATASAIDA = NULL WHERE CODIGOCPS = 1");
    comoUsuario(5, 0);
    j.IncluirClick();
    regra::poe(j.Registro, "CODIGOCPS", 1);
    EXPECT_TRUE(j.Registro->fieldByName(QStringLiteral("A_MEDICOS"))->isNull());
    mensagens->allowAny();
    EXPECT_ANY_THROW(j.ConfirmarClick());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF").toInt(), 1);
}

TEST_F(PrescricaoEnf, OneOpenTreatmentIsTakenAndThePatientsNoticeShownOnceWhileTheSharedAttendanceFollows)
{
    parametro(QStringLiteral("habTratamentoPresc"), QStringLiteral("S"));
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, PRESCRICAO) VALUES (31, 'CLINICO', 'S')");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, PRESCRICAO) VALUES (32, 'CIRURGICO', 'S')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, FATURANO) VALUES (1, 1, 31, 0)");
    // A part already closed does not count.
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, FATURANO, A_DATAFIM) VALUES (2, 1, 32, 0, '2026-03-11')");
    executa("UPDATE PACIENTE SET OBSERVACAOMED = 'Alérgica a látex' WHERE CODIGOPAC = 1");
    TCad_PrescricaoEnf& j = janela();
    j.IncluirClick();
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Alérgica a látex"));
    regra::poe(j.Registro, "CODIGOCPS", 1);
    mensagens->verifyDone();
    EXPECT_EQ(regra::inteiro(j.Registro, "TRATAMENTO"), 31);
    EXPECT_EQ(s(j.dbTratamento->currentText()), "CLINICO");
    j.ConfirmarClick();
    ASSERT_EQ(j.Registro->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(valor("SELECT TRATAMENTO FROM PRESCRICAOENF").toInt(), 31);

    // Another window moves the shared attendance away; coming back to this
    // prescription moves it back, without the notice again.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOSE', 'M')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (4, 2, 10, 3, 1, 1, 1, 0, 1)");
    executa("INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (900, 4, CURRENT_TIMESTAMP, 1)");
    Dados()->FixaCPS(QStringLiteral("4"));
    j.UltimoClick();
    EXPECT_EQ(j.chaveAtual(), 900);
    EXPECT_EQ(s(j.w_NomePaciente->text()), "JOSE");
    j.AnteriorEnfClick();
    mensagens->verifyDone();
    EXPECT_EQ(s(j.w_NomePaciente->text()), "MARIA");
    EXPECT_EQ(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), 1);
}

TEST_F(PrescricaoEnf, EveryTickIsStampedWithItsUserAndMomentAndRefusedOnAnotherProfessionalsPrescription)
{
    TCad_PrescricaoEnf& j = janela();
    novaPrescricao();
    const int item = novoItem(QStringLiteral("Aferir sinais vitais"), QStringLiteral("6/6 h"));
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    marca(5, true);
    EXPECT_EQ(s(gravado("CHK05", item)), "S") << s(mensagens->transcript());
    EXPECT_EQ(gravado("CHKUSER05", item).toInt(), 7);
    const QDateTime momento = valor("SELECT DATAC05 FROM PRESCRICAOENF1 WHERE INDICE = :P0", {item}).toDateTime();
    EXPECT_GE(momento, antes);
    EXPECT_LE(momento, QDateTime::currentDateTime().addSecs(1));
    // The scheduling flag of the slot is its own.
    EXPECT_EQ(s(gravado("APR05", item)), "");

    // Another nurse of the same professional unticks it: "N", with her stamp.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (9, 'TERCEIRA', 'TERCEIRA', 'S', 1)");
    comoUsuario(9, 1);
    marca(5, true);
    EXPECT_EQ(s(gravado("CHK05", item)), "N");
    EXPECT_EQ(gravado("CHKUSER05", item).toInt(), 9);
    marca(3, false);
    EXPECT_EQ(s(gravado("APR03", item)), "S");
    EXPECT_EQ(gravado("APRUSER03", item).toInt(), 9);

    // Professional 2 is refused, and the cell keeps its value.
    comoUsuario(8, 2);
    mensagens->expect(ui::MsgKind::Warning, kNaoAutor);
    marca(5, true);
    mensagens->verifyDone();
    EXPECT_EQ(s(gravado("CHK05", item)), "N");
    EXPECT_EQ(gravado("CHKUSER05", item).toInt(), 9);
    EXPECT_EQ(j.Frases->state(), db::State::Browse);
    EXPECT_EQ(s(regra::tx(j.Frases, "CHK05")), "N");
}

TEST_F(PrescricaoEnf, TwoStationsTickingOneSlotAtOnceOneWinsAndTheOtherIsTold)
{
    TCad_PrescricaoEnf& j = janela();
    novaPrescricao();
    const int item = novoItem(QStringLiteral("Mudança de decúbito"));
    // The other station checks slot 10 while this window still shows it empty.
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query q(&outra, &tr);
        q.setSql(QStringLiteral("UPDATE PRESCRICAOENF1 SET CHK10 = 'S', CHKUSER10 = 8, DATAC10 = CURRENT_TIMESTAMP WHERE INDICE = :I"));
        q.setParam(QStringLiteral("I"), item);
        q.execSQL();
        tr.commit();
    }
    EXPECT_EQ(s(regra::tx(j.Frases, "CHK10")), "");
    mensagens->allowAny();
    marca(10, true);
    // Told: one message, and the other station's check stands as it saved it.
    ASSERT_EQ(mensagens->seen().size(), 1u);
    EXPECT_TRUE(mensagens->seen()[0].text.contains(QStringLiteral("CHK10"), Qt::CaseInsensitive) ||
                mensagens->seen()[0].text.contains(QStringLiteral("outr"), Qt::CaseInsensitive))
        << s(mensagens->transcript());
    EXPECT_EQ(s(gravado("CHK10", item)), "S");
    EXPECT_EQ(gravado("CHKUSER10", item).toInt(), 8);
    EXPECT_EQ(j.Frases->state(), db::State::Browse);
}

// The items come without their whole care text: the grid shows the cut
// one, and the text is read for the item shown, as stored now; editing
// it after moving there saves it, and a tick on another row leaves it.
TEST_F(PrescricaoEnf, TheWholeCareTextIsReadForTheItemShownOnly)
{
    TCad_PrescricaoEnf& j = janela();
    novaPrescricao();
    const QString longo = QStringLiteral("Manter cabeceira elevada a 30 graus; ").repeated(10);
    const int a = novoItem(QStringLiteral("Aferir sinais vitais"));
    const int b = novoItem(longo);
    const int c = novoItem(QStringLiteral("Mudança de decúbito"));
    executa("UPDATE PRESCRICAOENF1 SET DESCRICAO = 'Aferir sinais vitais e dor' WHERE INDICE = :P0", {a});
    j.Frases->close();
    j.Frases->open();
    ASSERT_EQ(j.Frases->recordCount(), 3);
    const int descricao = j.Frases->fieldByName(QStringLiteral("DESCRICAO"))->index();
    const int curta = j.Frases->fieldByName(QStringLiteral("DESCRICAO1"))->index();
    // The first row shown: its text as stored now; the others not read.
    EXPECT_EQ(s(j.MemoItem->toPlainText()), "Aferir sinais vitais e dor");
    EXPECT_TRUE(j.Frases->valueAt(1, descricao).isNull());
    EXPECT_TRUE(j.Frases->valueAt(2, descricao).isNull());
    EXPECT_EQ(j.Frases->valueAt(1, curta).toString(), longo.left(250));
    // Moved to: the whole text, longer than the grid's.
    j.Frases->next();
    EXPECT_EQ(regra::inteiro(j.Frases, "INDICE"), b);
    EXPECT_EQ(s(j.MemoItem->toPlainText()), s(longo));
    // Edited there and saved: no other station is blamed for it.
    j.Alterar1Click();
    regra::poe(j.Frases, "DESCRICAO", longo + QStringLiteral("Fim."));
    j.Confirmar1Click();
    mensagens->verifyDone();
    EXPECT_EQ(s(gravado("DESCRICAO", b)), s((longo + QStringLiteral("Fim.")).trimmed()));
    // A tick on the last row writes the tick only.
    j.Frases->last();
    marca(4, false);
    mensagens->verifyDone();
    EXPECT_EQ(s(gravado("APR04", c)), "S");
    EXPECT_EQ(s(gravado("DESCRICAO", c)), "Mudança de decúbito");
    EXPECT_EQ(s(gravado("DESCRICAO", a)), "Aferir sinais vitais e dor");
}

// The nurse's road, by mouse and keyboard on the real widgets: an item
// chosen in the grid, "Incluir", the care text typed into the box below the
// grid, "Gravar"; three times. Each new item is a row of its own, and the
// items there before keep their texts. Then an item chosen and changed the
// same way: the box shows its text before it is changed.
TEST_F(PrescricaoEnf, IncluirThenTypingInTheTextBoxAddsANewItemAndLeavesTheOthersAsTheyWere)
{
    using namespace tav::test;
    TCad_PrescricaoEnf& j = janela();
    novaPrescricao();
    const int a = novoItem(QStringLiteral("Aferir sinais vitais"));
    const int b = novoItem(QStringLiteral("Hidratar a pele com creme de barreira"));
    // As the window opens on it: the items listed without their whole texts.
    j.VaiPara(j.chaveAtual());
    ASSERT_TRUE(mostraAtiva(&j));
    ASSERT_EQ(j.Frases->recordCount(), 2);

    const QStringList novos{QStringLiteral("Mudança de decúbito de 2/2 h"), QStringLiteral("Elevar cabeceira a 30 graus"),
                            QStringLiteral("Observar sinais flogísticos")};
    for (int n = 0; n < novos.size(); ++n) {
        SCOPED_TRACE(novos[n].toStdString());
        // The last item chosen in the grid, as the nurse did.
        clicaCelula(j.GridAprazar, j.Frases->recordCount() - 1, 1);
        ASSERT_TRUE(j.GridAprazar->hasFocus()) << s(caminhoDoFoco());
        clica(j.Incluir1);
        ASSERT_EQ(j.Frases->state(), db::State::Insert) << s(mensagens->transcript());
        EXPECT_EQ(j.GridAprazar->model()->rowCount(), 3 + n);
        EXPECT_TRUE(j.Confirmar1->isEnabled());
        ASSERT_TRUE(j.MemoItem->hasFocus()) << s(caminhoDoFoco());
        EXPECT_EQ(s(j.MemoItem->toPlainText()), "");
        digita(j.MemoItem, novos[n]);
        EXPECT_EQ(j.Frases->state(), db::State::Insert);
        clica(j.Confirmar1);
        ASSERT_EQ(j.Frases->state(), db::State::Browse) << s(mensagens->transcript());
        mensagens->verifyDone();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1").toInt(), 5);
    EXPECT_EQ(s(gravado("DESCRICAO", a)), "Aferir sinais vitais");
    EXPECT_EQ(s(gravado("DESCRICAO", b)), "Hidratar a pele com creme de barreira");
    for (const QString& t : novos)
        EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1 WHERE DESCRICAO = :P0", {t}).toInt(), 1) << s(t);

    // The second item chosen: its text in the box before "Alterar"; typed
    // after it, saved with it.
    clicaCelula(j.GridAprazar, 1, 1);
    ASSERT_EQ(regra::inteiro(j.Frases, "INDICE"), b);
    EXPECT_EQ(s(j.MemoItem->toPlainText()), "Hidratar a pele com creme de barreira");
    clica(j.Alterar1);
    ASSERT_EQ(j.Frases->state(), db::State::Edit) << s(mensagens->transcript());
    ASSERT_TRUE(j.MemoItem->hasFocus()) << s(caminhoDoFoco());
    tecla(Qt::Key_End, Qt::ControlModifier);
    digita(j.MemoItem, QStringLiteral(" 3x ao dia"));
    clica(j.Confirmar1);
    mensagens->verifyDone();
    EXPECT_EQ(s(gravado("DESCRICAO", b)), "Hidratar a pele com creme de barreira 3x ao dia");
    EXPECT_EQ(s(gravado("DESCRICAO", a)), "Aferir sinais vitais");

    // "Incluir" and then "Cancelar": nothing stored, the items as they were.
    clica(j.Incluir1);
    ASSERT_EQ(j.Frases->state(), db::State::Insert);
    digita(j.MemoItem, QStringLiteral("rascunho"));
    clica(j.NaoConfirmar1);
    EXPECT_EQ(j.Frases->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1").toInt(), 5);
    EXPECT_EQ(j.GridAprazar->model()->rowCount(), 5);
    mensagens->verifyDone();
}

// Moving between prescriptions of two patients, each move shows the header's
// patient (the social name's colour following him), the items with their
// checks and the first item's whole text; back again, the first one's.
TEST_F(PrescricaoEnf, EachMoveShowsItsPatientItemsChecksAndText)
{
    TCad_PrescricaoEnf& j = janela();
    executa("UPDATE PACIENTE SET APELIDO = 'MARI' WHERE CODIGOPAC = 1");
    const qint64 p1 = novaPrescricao();
    const int a = novoItem(QStringLiteral("Aferir sinais vitais"));
    novoItem(QStringLiteral("Mudança de decúbito"));
    executa("UPDATE PRESCRICAOENF1 SET CHK03 = 'S', CHKUSER03 = 7 WHERE INDICE = :P0", {a});
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOSE', 'M')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (4, 2, 10, 3, 1, 1, 1, 0, 1)");
    executa("INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (900, 4, CURRENT_TIMESTAMP, 1)");
    executa("INSERT INTO PRESCRICAOENF1 (INDICE, PRESCRICAO, DESCRICAO, APR05) VALUES (9001, 900, 'Curativo da sonda', 'S')");
    const auto social = [&j] { return j.w_NomeSocial->styleSheet().contains(QLatin1String("fuchsia")); };

    for (int volta = 0; volta < 2; ++volta) {
        ASSERT_TRUE(j.VaiPara(p1));
        EXPECT_EQ(s(j.w_NomePaciente->text()), "MARIA");
        EXPECT_EQ(s(j.w_NomeSocial->text()), "Nome Social:MARI");
        EXPECT_TRUE(social());
        ASSERT_EQ(j.Frases->recordCount(), 2);
        EXPECT_EQ(regra::inteiro(j.Frases, "INDICE"), a);
        EXPECT_EQ(s(regra::tx(j.Frases, "CHK03")), "S");
        EXPECT_EQ(s(j.MemoItem->toPlainText()), "Aferir sinais vitais");

        ASSERT_TRUE(j.VaiPara(900));
        EXPECT_EQ(s(j.w_NomePaciente->text()), "JOSE");
        EXPECT_EQ(s(j.w_NomeSocial->text()), "");
        EXPECT_FALSE(social());
        ASSERT_EQ(j.Frases->recordCount(), 1);
        EXPECT_EQ(s(regra::tx(j.Frases, "APR05")), "S");
        EXPECT_EQ(s(regra::tx(j.Frases, "CHK03")), "");
        EXPECT_EQ(s(j.MemoItem->toPlainText()), "Curativo da sonda");
    }
    // A new prescription being typed shows none of the one shown before;
    // given up, that one's items are back; saved, it shows its own (none).
    const auto linhasNaGrade = [&j] { return j.GridAprazar->model()->rowCount(); };
    ASSERT_EQ(linhasNaGrade(), 1);
    j.IncluirClick();
    ASSERT_EQ(j.Registro->state(), db::State::Insert);
    EXPECT_EQ(linhasNaGrade(), 0);
    EXPECT_EQ(s(j.MemoItem->toPlainText()), "");
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    j.CancelarClick();
    EXPECT_EQ(j.Registro->state(), db::State::Browse);
    EXPECT_EQ(linhasNaGrade(), 1);
    EXPECT_EQ(s(j.MemoItem->toPlainText()), "Curativo da sonda");
    novaPrescricao();
    EXPECT_EQ(linhasNaGrade(), 0);
    mensagens->verifyDone();
}

TEST_F(PrescricaoEnf, CopyCarriesEveryItemAndItsScheduleAndNoCheck)
{
    TCad_PrescricaoEnf& j = janela();
    const qint64 origem = novaPrescricao();
    const int a = novoItem(QStringLiteral("Item A"), QStringLiteral("12/12 h"));
    marca(1, false);
    marca(1, true);
    const int b = novoItem(QStringLiteral("Item B"));
    marca(4, false);
    executa("UPDATE PRESCRICAOENF1 SET DOSE = '500 ML', OBSERVACAO = 'Obs B', GRUPO = 'RISCO' WHERE INDICE = :P0", {b});
    const QVariant carimbo = valor("SELECT DATAA01 FROM PRESCRICAOENF1 WHERE INDICE = :P0", {a});

    // Copied by another nurse of the ward: she becomes the professional.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (3, 'ENF. TARDE', 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (10, 'TARDE', 'TARDE', 'S', 3)");
    comoUsuario(10, 3);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja copiar?"), ui::Answer::Yes);
    j.BitBtn2Click();
    mensagens->verifyDone();
    const qint64 copia = j.chaveAtual();
    ASSERT_GT(copia, origem);
    EXPECT_EQ(valor("SELECT A_MEDICOS FROM PRESCRICAOENF WHERE INDICE = :P0", {copia}).toInt(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0", {copia}).toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 AND (CHK01 IS NOT NULL OR CHKUSER01 IS NOT NULL)", {copia})
                  .toInt(),
              0);
    EXPECT_EQ(s(valor("SELECT APR01 FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 AND POSOLOGIA = '12/12 h'", {copia}).toString()), "S");
    EXPECT_EQ(valor("SELECT APRUSER01 FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 AND POSOLOGIA = '12/12 h'", {copia}).toInt(), 7);
    EXPECT_EQ(valor("SELECT DATAA01 FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 AND POSOLOGIA = '12/12 h'", {copia}), carimbo);
    EXPECT_EQ(s(valor("SELECT DOSE || '/' || OBSERVACAO || '/' || GRUPO || '/' || APR04 FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 "
                      "AND DESCRICAO LIKE 'Item B'",
                      {copia})
                    .toString()),
              "500 ML/Obs B/RISCO/S");
    // The source keeps its checks.
    EXPECT_EQ(s(gravado("CHK01", a)), "S");
    // The items shown are the copy's.
    EXPECT_EQ(j.Frases->recordCount(), 2);
}

TEST_F(PrescricaoEnf, ProtocolInsertedBringsItsPhrasesAsItemsAndTheEditorAddsARhythm)
{
    executa("INSERT INTO PROTOCOLOENF (INDICE, DESCRICAO) VALUES (4, 'RISCO DE QUEDA')");
    executa("INSERT INTO FRASESPRESCRICAOENF (INDICE, PROTOCOLO, DESCRICAO, POSOLOGIA, H08) VALUES (11, 4, 'Grades elevadas', '24 h', 'S')");
    executa("INSERT INTO FRASESPRESCRICAOENF (INDICE, PROTOCOLO, DESCRICAO, POSOLOGIA) VALUES (12, 4, 'Orientar acompanhante', '12/12 h')");
    executa("INSERT INTO FRASESPRESCRICAOENF (INDICE, PROTOCOLO, DESCRICAO, POSOLOGIA) VALUES (13, 4, 'Calçado antiderrapante', '6/6 h')");
    executa("INSERT INTO FRASESPRESCRICAOENF (INDICE, PROTOCOLO, DESCRICAO, POSOLOGIA) VALUES (14, 5, 'De outro protocolo', '2/2 h')");
    TCad_PrescricaoEnf& j = janela();
    const qint64 p = novaPrescricao();
    j.Protocolo->close();
    j.Protocolo->open();
    ASSERT_TRUE(j.Protocolo->locate(QStringLiteral("INDICE"), {4}));
    j.InserirProtocoloClick();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 AND GRUPO = 'RISCO DE QUEDA'", {p}).toInt(), 3);
    EXPECT_EQ(s(valor("SELECT LIST(POSOLOGIA, '|') FROM (SELECT POSOLOGIA FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 ORDER BY INDICE)", {p})
                    .toString()),
              "24 h|12/12 h|6/6 h");
    // No hour of the phrases' templates is carried.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P0 AND (APR08 IS NOT NULL OR CHK08 IS NOT NULL)", {p}).toInt(), 0);

    // The "6/6 h" item: the editor opens on "6 em 6 horas". Scheduled at
    // 08h and 20h (slots 1 and 13 of a 7 o'clock day) before, 06h every 12
    // hours after: 06h, 08h, 18h and 20h.
    ASSERT_TRUE(j.Frases->locate(QStringLiteral("POSOLOGIA"), {QStringLiteral("6/6 h")}));
    const int item = regra::inteiro(j.Frases, "INDICE");
    executa("UPDATE PRESCRICAOENF1 SET APR01 = 'S', APR13 = 'S' WHERE INDICE = :P0", {item});
    j.editor = new TItemPrescEnferm(&j);
    j.editor->Frases->setParam(QStringLiteral("INDICE"), item);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Selecione uma Posologia"));
    j.editor->Confirmar1Click();
    mensagens->verifyDone();
    j.editor->setEscolha(prescricaoenf::escolhaDaPosologia(QStringLiteral("6/6 h")));
    EXPECT_EQ(j.editor->escolha(), 4);
    j.editor->setEscolha(6);
    j.editor->HoraInicial->setValue(6);
    j.editor->Confirmar1Click();
    QStringList marcados;
    for (int slot = 0; slot < 24; ++slot)
        if (gravado(prescricaoenf::coluna("APR", slot).toLatin1().constData(), item) == QLatin1String("S"))
            marcados << prescricaoenf::tituloSlot(7, slot);
    EXPECT_EQ(s(marcados.join(QLatin1Char(','))), "08,18,20,06");
    EXPECT_EQ(gravado("APRUSER11", item).toInt(), 7);
    EXPECT_EQ(gravado("CHK11", item), QString());
}

TEST_F(PrescricaoEnf, MovesReachTheNextNumberHoweverFarAndStopAtEitherEndWithTheirWarning)
{
    executa("INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (3, 1, CURRENT_TIMESTAMP, 1)");
    executa("INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (1500, 1, CURRENT_TIMESTAMP, 1)");
    executa("SET GENERATOR GEN_PRESCRICAOENF TO 1600");
    TCad_PrescricaoEnf& j = janela();
    EXPECT_EQ(j.chaveAtual(), 1500);
    j.AnteriorEnfClick();
    EXPECT_EQ(j.chaveAtual(), 3);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Atenção você Já esta no Início do Arquivo"));
    j.AnteriorEnfClick();
    mensagens->verifyDone();
    EXPECT_EQ(j.chaveAtual(), 3);
    j.ProximoEnfClick();
    EXPECT_EQ(j.chaveAtual(), 1500);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Atenção você Já esta no Final do Arquivo"));
    j.ProximoEnfClick();
    mensagens->verifyDone();
    EXPECT_EQ(j.chaveAtual(), 1500);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    EXPECT_FALSE(j.VaiPara(1600));
    EXPECT_EQ(j.chaveAtual(), 1500);
}

TEST_F(PrescricaoEnf, ListingFiltersAreBoundAsTyped)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOANA D''ARC 100%', 'F')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (3, 2, 10, 3, 1, 1, 1, 0, 1)");
    executa("INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (1, 1, CURRENT_TIMESTAMP, 1)");
    executa("INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (2, 3, CURRENT_TIMESTAMP, 1)");
    TCad_PrescricaoEnf& j = janela();
    EXPECT_EQ(j.Listagem->recordCount(), 2);
    j.w_nomepac->setText(QStringLiteral("d'arc 100%"));
    ASSERT_EQ(j.Listagem->recordCount(), 1);
    EXPECT_EQ(j.Listagem->fieldByName(QStringLiteral("INDICE"))->asInteger(), 2);
    j.w_nomepac->setText(QStringLiteral("' OR 1=1 --"));
    EXPECT_EQ(j.Listagem->recordCount(), 0);
    j.w_nomepac->clear();
    j.w_Codigo->setText(QStringLiteral("1 OR 1=1"));
    EXPECT_EQ(j.Listagem->recordCount(), 0);
    j.w_Codigo->setText(QStringLiteral("3"));
    ASSERT_EQ(j.Listagem->recordCount(), 1);
    j.DBGrid2DblClick();
    EXPECT_EQ(j.chaveAtual(), 2);
}

// ---------------------------------------------------------------- protocols

TEST_F(PrescricaoEnf, ProtocolKeepsPhrasesAndActiveMaterialsOnly)
{
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (50, 'LUVA', 'S')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (51, 'GAZE ANTIGA', NULL)");
    auto p = std::make_unique<TCad_FraseEnfermagem>();
    p->IncluirClick();
    regra::poe(p->Registro, "DESCRICAO", QStringLiteral("RISCO DE INFECÇÃO"));
    p->ConfirmarClick();
    ASSERT_EQ(p->Registro->state(), db::State::Browse) << s(mensagens->transcript());
    p->BitBtnClick(4);
    regra::poe(p->Frases, "DESCRICAO", QStringLiteral("Higienizar as mãos"));
    regra::poe(p->Frases, "POSOLOGIA", QStringLiteral("Sistemático"));
    p->BitBtnClick(7);
    ASSERT_EQ(p->Frases->state(), db::State::Browse) << s(mensagens->transcript());
    // A product typed as a letter: the lookup starts there; cancelled, nothing changes.
    QString letra;
    p->escolheProduto = [&letra](const QString& l) {
        letra = l;
        return 0;
    };
    p->EscolheProduto(QStringLiteral("D"));
    EXPECT_EQ(s(letra), "D");
    EXPECT_EQ(p->PROTOCOLOITEM_PEDIDO->state(), db::State::Browse);
    // An inactive product (empty flag) is refused; an active one is taken.
    p->escolheProduto = [](const QString&) { return 51; };
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado."));
    EXPECT_THROW(p->EscolheProduto(QString()), db::Abort);
    mensagens->verifyDone();
    p->escolheProduto = [](const QString&) { return 50; };
    p->EscolheProduto(QString());
    regra::poe(p->PROTOCOLOITEM_PEDIDO, "QUANTIDADE", 2);
    p->PROTOCOLOITEM_PEDIDO->post();
    EXPECT_EQ(s(valor("SELECT M.A_NOME FROM PROTOCOLOITEM_PEDIDO I JOIN MATMED M ON M.CODIGOMM = I.PRODUTO "
                      "JOIN FRASESPRESCRICAOENF F ON F.INDICE = I.FRASESPRESCRICAOENF WHERE I.QUANTIDADE = 2 AND I.USER1 = 7")
                    .toString()),
              "LUVA");
    // A material key the table's generator gave.
    EXPECT_EQ(valor("SELECT MAX(INDICE) FROM PROTOCOLOITEM_PEDIDO").toInt(), valor("SELECT GEN_ID(GEN_PROTOCOLOITEM_PEDIDO, 0) FROM RDB$DATABASE").toInt());
}



// ---------------------------------------------------------------- the sheet

TEST(ListaPrescricaoEnfPares, PairTitlesFollowTheHourTheDayBeginsAt)
{
    EXPECT_EQ(s(TListaPrescricaoEnf::titulosPares(6).join(QLatin1Char(' '))),
              "06-07 08-09 10-11 12-13 14-15 16-17 18-19 20-21 22-23 00-01 02-03 04-05");
    EXPECT_EQ(s(TListaPrescricaoEnf::titulosPares(7).join(QLatin1Char(' '))),
              "07-08 09-10 11-12 13-14 15-16 17-18 19-20 21-22 23-00 01-02 03-04 05-06");
}

class ListaPrescricaoEnf : public PrescricaoEnf {
protected:
    void SetUp() override
    {
        PrescricaoEnf::SetUp();
        receita::setMostrador([this](const report::Document& d, bool) {
            folha = report::captureText(d);
            ++mostradas;
            // The sheet as a PDF, for whoever looks (TAV_FOTOS names a folder).
            if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
                report::exportPdf(d, fotos + QStringLiteral("/prescricao_enf_%1.pdf").arg(mostradas));
        });
    }
    void TearDown() override
    {
        receita::setMostrador({});
        PrescricaoEnf::TearDown();
    }
    // An item of prescription `p` stored as given ("APR03=S", "CHKUSER03=8").
    int item(qint64 p, const char* texto, std::initializer_list<std::pair<const char*, QVariant>> colunas = {})
    {
        QString nomes = QStringLiteral("INDICE, PRESCRICAO, DESCRICAO"), marcas = QStringLiteral(":P0, :P1, :P2");
        const int indice = ++m_item;
        QVariantList v{indice, p, QString::fromUtf8(texto)};
        for (const auto& [coluna, valor] : colunas) {
            nomes += QStringLiteral(", ") + QLatin1String(coluna);
            marcas += QStringLiteral(", :P%1").arg(v.size());
            v << valor;
        }
        executa(QStringLiteral("INSERT INTO PRESCRICAOENF1 (%1) VALUES (%2)").arg(nomes, marcas), v);
        return indice;
    }
    // Prints with the question about unscheduled items answered `resposta`.
    bool imprime(ui::Answer resposta = ui::Answer::No)
    {
        mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar os itens não aprazados?"), resposta);
        return janela().BitBtn1Click();
    }
    // The marks printed in the row whose text is `texto`: "03" a scheduling
    // mark of slot 3, "c03" a check mark.
    QStringList marcas(const QString& texto) const
    {
        const report::CapturedItem* linha = folha.first(texto);
        if (!linha) return {QStringLiteral("sem linha")};
        QStringList r;
        for (const report::CapturedItem& i : folha.items) {
            if (i.text != QLatin1String("[imagem]") || i.page != linha->page) continue;
            for (int n = 0; n < 24; ++n)
                for (bool chk : {false, true}) {
                    const QPointF pos = TListaPrescricaoEnf::posicaoMarca(n, chk);
                    // The row's text stands 0.5 mm below the row's top.
                    if (std::abs(i.x - (8 + pos.x())) < 0.05 && std::abs(i.y - (linha->y - 0.5 + pos.y())) < 0.05)
                        r << (chk ? QStringLiteral("c") : QString()) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
                }
        }
        r.sort();
        return r;
    }

    report::TextCapture folha;
    int mostradas = 0;
    int m_item = 9000;
};

TEST_F(ListaPrescricaoEnf, MarksEverySlotScheduledOrGivenUnderTheHoursOfTheDayAndListsEachUserOnce)
{
    const qint64 p = novaPrescricao();
    // Nurse 7 schedules every slot of the first item; nurse 8 checks slot 1.
    QString colunas = QStringLiteral("INDICE, PRESCRICAO, DESCRICAO, POSOLOGIA, DOSE, CHK01, CHKUSER01");
    QString valores = QStringLiteral("9001, :P0, 'Sinais vitais', '1/1 h', '1 afer.', 'S', 8");
    for (int n = 0; n < 24; ++n) {
        colunas += QStringLiteral(", ") + prescricaoenf::coluna("APR", n) + QStringLiteral(", ") + prescricaoenf::coluna("APRUSER", n);
        valores += QStringLiteral(", 'S', 7");
    }
    executa(QStringLiteral("INSERT INTO PRESCRICAOENF1 (%1) VALUES (%2)").arg(colunas, valores), {p});
    m_item = 9001;
    // The second: slot 3 unscheduled again, slot 4 given though never due.
    item(p, "Curativo", {{"OBSERVACAO", QStringLiteral("em dias alternados")}, {"APR03", QStringLiteral("N")}, {"APRUSER03", 7},
                         {"CHK04", QStringLiteral("S")}, {"CHKUSER04", 8}});
    ASSERT_TRUE(imprime());
    mensagens->verifyDone();
    EXPECT_EQ(mostradas, 1);
    // A day from 7 o'clock: the pairs start at 07-08 and end at 05-06.
    EXPECT_TRUE(folha.contains(QStringLiteral("07-08")));
    EXPECT_TRUE(folha.contains(QStringLiteral("23-00")));
    EXPECT_TRUE(folha.contains(QStringLiteral("05-06")));
    EXPECT_FALSE(folha.contains(QStringLiteral("06-07")));
    EXPECT_TRUE(folha.contains(QStringLiteral("1 afer.")));
    EXPECT_TRUE(folha.contains(QStringLiteral("1/1 h")));
    QStringList todas;
    for (int n = 0; n < 24; ++n) todas << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    todas << QStringLiteral("c01");
    todas.sort();
    EXPECT_EQ(s(marcas(QStringLiteral("Sinais vitais")).join(QLatin1Char(' '))), s(todas.join(QLatin1Char(' '))));
    EXPECT_EQ(s(marcas(QStringLiteral("Curativo, em dias alternados")).join(QLatin1Char(' '))), "c04");
    // The legend: the two nurses, each once, whether scheduler or checker.
    EXPECT_TRUE(folha.contains(QStringLiteral("Cód. Aprazador")));
    EXPECT_EQ(folha.find(QStringLiteral("7 - ENF")).size(), 1u);
    EXPECT_EQ(folha.find(QStringLiteral("8 - OUTRA")).size(), 1u);
    for (const char* t : {"Prescrição de Enfermagem", "Nome do Item Prescrito", "Quant./Dose", "APRAZAMENTO", "Aprazado", "Checado",
                          "Rodelado", "Leito de Observação", "ListaPrescricaoEnf"})
        EXPECT_TRUE(folha.contains(QString::fromUtf8(t))) << t << "\n" << s(folha.toString());

    // Another prescription lists only its own users.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'TERCEIRA', 'TERCEIRA', 'S')");
    const qint64 q = novaPrescricao();
    item(q, "Banho no leito", {{"APR02", QStringLiteral("S")}, {"APRUSER02", 9}});
    ASSERT_TRUE(imprime());
    EXPECT_EQ(folha.find(QStringLiteral("9 - TERCEIRA")).size(), 1u);
    EXPECT_TRUE(folha.find(QStringLiteral("7 - ENF")).empty());
    EXPECT_TRUE(folha.find(QStringLiteral("8 - OUTRA")).empty());
    // The author's block: the creating user's name, council and function.
    executa("UPDATE USUARIOS SET MATRICULA = 4711, UF = 'BA', FUNCAO = 'ENFERMEIRA' WHERE CODIGO = 7");
    ASSERT_TRUE(imprime());
    EXPECT_TRUE(folha.contains(QStringLiteral("Coren: 4711/UF:BA")));
    EXPECT_TRUE(folha.contains(QStringLiteral("Função: ENFERMEIRA")));
    // Without the print moment in the foot.
    bool comData = false;
    for (const report::CapturedItem& i : folha.items) comData = comData || i.text.startsWith(QStringLiteral("Horário: "));
    EXPECT_TRUE(comData);
    parametro(QStringLiteral("OcultaDataHoraPrescEnf"), QStringLiteral("S"));
    ASSERT_TRUE(imprime());
    for (const report::CapturedItem& i : folha.items)
        EXPECT_FALSE(i.text.startsWith(QStringLiteral("Horário: ")) || i.text.startsWith(QStringLiteral("Data: "))) << s(i.text);
}

TEST_F(ListaPrescricaoEnf, UnscheduledItemsAreDeletedAllTogetherAndOnlyByTheAuthor)
{
    const qint64 p = novaPrescricao();
    const int a = item(p, "Sem horario um");
    const int b = item(p, "Sem horario dois", {{"APR05", QStringLiteral("N")}});
    const int diario = item(p, "Pesar", {{"POSOLOGIA", QStringLiteral("24 h")}});
    const int comObs = item(p, "Observar", {{"OBSERVACAO", QStringLiteral("se febre")}});
    const int aprazado = item(p, "Aspirar", {{"APR05", QStringLiteral("S")}});
    const auto restantes = [p] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT INDICE FROM PRESCRICAOENF1 WHERE PRESCRICAO = :P ORDER BY INDICE"));
        q.setParam(QStringLiteral("P"), p);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0)->asString();
        return r.join(QLatin1Char(','));
    };
    const QString todos = QStringLiteral("%1,%2,%3,%4,%5").arg(a).arg(b).arg(diario).arg(comObs).arg(aprazado);
    // Another professional is refused before anything goes, and nothing prints.
    comoUsuario(8, 2);
    janela().VaiPara(p);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar os itens não aprazados?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Warning, kNaoAutor);
    EXPECT_THROW(janela().BitBtn1Click(), db::Abort);
    mensagens->verifyDone();
    EXPECT_EQ(s(restantes()), s(todos));
    EXPECT_EQ(mostradas, 0);
    // The author deletes the first two, keeps the daily one, the observed one and the scheduled one.
    comoUsuario(7, 1);
    ASSERT_TRUE(imprime(ui::Answer::Yes)) << s(mensagens->transcript());
    mensagens->verifyDone();
    EXPECT_EQ(s(restantes()), s(QStringLiteral("%1,%2,%3").arg(diario).arg(comObs).arg(aprazado)));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PRESCRICAOENF1 WHERE PRESCRICAO = %1").arg(p)).toInt(), 3);
    EXPECT_EQ(janela().Frases->recordCount(), 3);
    EXPECT_FALSE(folha.contains(QStringLiteral("Sem horario um")));
    EXPECT_TRUE(folha.contains(QStringLiteral("Observar, se febre")));
}

TEST_F(ListaPrescricaoEnf, TheBedIsTheOneInForceAtThePrescriptionsMoment)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (871, 'UTI ADULTO')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (872, 'LEITO 01')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (873, 'LEITO 02')");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (8701, 1, '2026-03-01', '10:00', 872, 871)");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (8702, 1, '2026-03-05', '14:00', 873, 871)");
    const struct {
        QDateTime quando;
        const char* leito;
    } casos[] = {
        {QDateTime(QDate(2026, 2, 28), QTime(12, 0)), "Leito de Observação"},
        {QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "Leito de Observação"},
        {QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "UTI ADULTO,LEITO 01"},
        // Before the move of that day: still the bed of the day before.
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "UTI ADULTO,LEITO 01"},
        {QDateTime(QDate(2026, 3, 5), QTime(14, 0, 30)), "UTI ADULTO,LEITO 02"},
        {QDateTime(QDate(2026, 3, 9), QTime(6, 0)), "UTI ADULTO,LEITO 02"},
    };
    for (const auto& c : casos) EXPECT_EQ(s(TListaPrescricaoEnf::leitoNoMomento(1, c.quando)), c.leito) << s(c.quando.toString());
}

TEST_F(ListaPrescricaoEnf, SigningWritesTheSheetIntoTheRecordFolderBeforeOpeningTheSigner)
{
    const qint64 p = novaPrescricao();
    item(p, "Aspirar", {{"APR05", QStringLiteral("S")}});
    QStringList paginas;
    janela().abrePaginaAssinatura = [&paginas](const QString& nome) { paginas << nome; };
    // No signer configured: nothing at all, not even the question.
    janela().assinaturaClick();
    mensagens->verifyDone();
    EXPECT_EQ(mostradas, 0);
    EXPECT_TRUE(paginas.isEmpty());
    QTemporaryDir base, assinados;
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    parametro(QStringLiteral("pasta_prontuario_assinado"), assinados.path());
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar os itens não aprazados?"), ui::Answer::No);
    janela().assinaturaClick();
    mensagens->verifyDone();
    const QString pdf = QDir(base.path()).filePath(QStringLiteral("prontuario_1/prescricaoenf_%1.pdf").arg(p));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0) << s(pdf);
    EXPECT_TRUE(QFileInfo(QDir(assinados.path()).filePath(QStringLiteral("prontuario_1"))).isDir());
    EXPECT_EQ(mostradas, 1);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(s(paginas[0]), s(QStringLiteral("\\prontuario_1\\\\prescricaoenf_%1").arg(p)));
}

}  // namespace
