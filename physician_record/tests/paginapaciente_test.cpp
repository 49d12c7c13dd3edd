/*
 * Drives the patient side of the medical record window against test databases: marital status
 * text, computed patient fields, the family and housing tab, the photo and the diagnosis hint. The
 * fixture stores three patients and attendance 940; a case opens the window with abreJanela and
 * picks the current attendance with dados->FixaCPS, which the window follows. Widgets, datasets
 * and rows read back with valorGravado are then compared. Dialogs go to a ScriptedMessages object,
 * so an expected message must be queued before the click or call that raises it.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Arquivos.h"
#include "data/DadosPacientes.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/tests/BancosRegistro.h"
#include "physician_record/PaginaPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "ui_PaginaPaciente.h"

using tav::test::ScriptedMessages;

// Codes 1 to 4 have short forms of their own, while 5 and an empty code both give "Out". The entry
// " 2" shows that a leading blank does not hide the code: it still gives "Cas.".
TEST(PaginaPacienteRegras, MaritalStatusShortForms)
{
    const struct {
        const char* civil;
        const char* curto;
    } casos[] = {{"1", "Solt"}, {"2", "Cas."}, {"3", "Viu"}, {"4", "Disq"}, {"5", "Out"}, {"", "Out"}, {" 2", "Cas."}};
    for (const auto& c : casos) EXPECT_EQ(EstadoCivilAbreviado(QLatin1String(c.civil)), QLatin1String(c.curto)) << c.civil;
}

// The record window on an attendance of patient 1234, whose family shares
// his insurer card (1235) or his address (1236).
class PaginaPacienteTest : public AtendimentoFixture {
protected:
    QString outrosBancos() const override { return BancosEstoqueImagens(); }
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("pagina_paciente"), [this] {
            // MEDICO = 1 ties user 7 to professional 1, the same number as MEDRESP of attendance
            // 940 and as medicoatualsistema below.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            // The rows differ in just what the two family searches compare. 1235 has card 10/C77
            // like 1234 but lives in SP; 1236 has the same UF, CIDADE, BAIRRO, ENDERECO and NUMERO
            // but card Z99. MAE is equal in the three, so a match on it would wrongly join them.
            const char* const pacientes[] = {
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CIVIL, CONVENIO, MATRICULA, UF, CIDADE, BAIRRO, ENDERECO, NUMERO, IDENTIDADE, MAE, SEGURADO, GAVETA, GAVETA1, CODIGO, A_CODIGO1) "
                "VALUES (1234, 'BIA', 'F', '1980-01-01', '2', 10, 'C77', 'MG', 'BH', 'CENTRO', 'RUA C', '10', 'MG1', 'MAE', 'S', 1, 1, 1, 1)",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CIVIL, CONVENIO, MATRICULA, UF, CIDADE, BAIRRO, ENDERECO, NUMERO, IDENTIDADE, MAE, SEGURADO, GAVETA, GAVETA1, CODIGO, A_CODIGO1) "
                "VALUES (1235, 'FILHO', 'M', '2010-01-01', '1', 10, 'C77', 'SP', 'SP', 'SE', 'RUA X', '1', 'MG2', 'MAE', 'S', 1, 1, 1, 1)",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CIVIL, CONVENIO, MATRICULA, UF, CIDADE, BAIRRO, ENDERECO, NUMERO, IDENTIDADE, MAE, SEGURADO, GAVETA, GAVETA1, CODIGO, A_CODIGO1) "
                "VALUES (1236, 'AVO', 'F', '1940-01-01', '3', 10, 'Z99', 'MG', 'BH', 'CENTRO', 'RUA C', '10', 'MG3', 'MAE', 'S', 1, 1, 1, 1)"};
            for (const char* p : pacientes) executa(QString::fromLatin1(p));
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                    "EMPRESA, A_SITUACAO, A_CID) VALUES (940, 1234, 10, 1, 1, '2026-03-10', '2026-03-10 08:30', '2026-03-10', 1, 1, 0, 1, '0', 'J45')");
            executa("INSERT INTO CID (CID10, DESCR) VALUES ('J45', 'ASMA')");
        });
        // A fatal assertion in the base set-up only returns from that function, so the failure has
        // to be tested here before dados is used.
        if (HasFatalFailure()) return;
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        mensagens = std::make_unique<ScriptedMessages>();
    }
    // The window is destroyed first, while the message script and the base fixture's databases
    // still exist. The session is global and outlives the case, so it is put back to a fresh
    // TSessao.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    void abreJanela()
    {
        mensagens->allowAny(ui::Answer::Ok);
        janela = std::make_unique<TCad_CPSMed>();
        janela->show();
        QApplication::processEvents();
        // Opening may raise messages that are answered Ok; from here on a new, strict script
        // applies. The reset comes first because a plain assignment would construct the new script
        // before destroying the old one.
        mensagens.reset();
        mensagens = std::make_unique<ScriptedMessages>();
    }
    // The sub-page "Paciente" on its tab `aba`.
    Ui::TPaginaPaciente* paginaPaciente(QWidget* (*aba)(Ui::TPaginaPaciente*))
    {
        janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(janela->tsPaciente);
        Ui::TPaginaPaciente* f = janela->tsPaciente->form();
        // The tab is chosen through a plain function pointer, so callers can pass only a lambda
        // without captures.
        f->PageControl7->setCurrentWidget(aba(f));
        QApplication::processEvents();
        return f;
    }
    // Stores an image for patient 1234, whose number is fixed in TIPO. The parameter dados hides
    // the fixture's member of the same name inside this method. The commit ends the write but
    // retains the transaction context for the next call.
    void imagem(int numero, const char* nome, const QByteArray& dados)
    {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, 'paciente1234', :NOME, :IMAGEM)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("NOME"), QLatin1String(nome));
        q.setParam(QStringLiteral("IMAGEM"), dados);
        q.execSQL();
        sgbd->TransImagens->commitRetaining();
    }

    // Members are destroyed in reverse order, so the window, declared after the script, also goes
    // before it when TearDown is not what ends them.
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_CPSMed> janela;
};

TEST_F(PaginaPacienteTest, RecordShowsMaritalStatusAndRefusesANewRow)
{
    abreJanela();
    dados->FixaCPS(QStringLiteral("940"));
    janela->RegistroPaciente->close();
    janela->RegistroPaciente->setParam(QStringLiteral("CODIGOPAC"), 1234);
    janela->RegistroPaciente->open();
    EXPECT_EQ(janela->RegistroPaciente->fieldByName(QStringLiteral("ESTCIVIL"))->asString(), QStringLiteral("Cas."));
    // IDADE grows with the clock: a birth on 1980-01-01 gives at least 46 from 2026 on, hence a
    // lower bound instead of an exact age.
    EXPECT_GE(janela->RegistroPaciente->fieldByName(QStringLiteral("IDADE"))->asInteger(), 46);
    const int antes = valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTE")).toInt();
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Selecione primeiro um atendimento"));
    // Refusing means three things here: the message appears, append() throws, and the dataset is
    // back in Browse with no row added.
    EXPECT_ANY_THROW(janela->RegistroPaciente->append());
    EXPECT_EQ(janela->RegistroPaciente->state(), db::State::Browse);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PACIENTE")).toInt(), antes);
}

TEST_F(PaginaPacienteTest, FamilyUnitByCardOrAddressAndHousingSavedOnce)
{
    abreJanela();
    dados->FixaCPS(QStringLiteral("940"));
    // By address (the default): the grandmother at the same house, not the son.
    Ui::TPaginaPaciente* f = paginaPaciente([](Ui::TPaginaPaciente* u) -> QWidget* { return u->TabUnidadeFamilia; });
    db::Query* familia = janela->tsPaciente->UndFamilia;
    ASSERT_TRUE(familia->active());
    QStringList nomes;
    for (familia->first(); !familia->eof(); familia->next()) nomes << familia->fieldByName(QStringLiteral("A_NOME"))->asString();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("AVO"), QStringLiteral("BIA")}));
    EXPECT_FALSE(f->ConfirmarMoradia->isEnabled());

    // By insurer card: the son, ordered by birth date.
    f->PageControl7->setCurrentWidget(f->TabDados);
    // The parameter selects the card search and is read when the tab is entered, which is why the
    // page moves to TabDados before the change and back after it.
    parametro(QStringLiteral("unidadefamilia"), QStringLiteral("1"));
    f->PageControl7->setCurrentWidget(f->TabUnidadeFamilia);
    QApplication::processEvents();
    nomes.clear();
    for (familia->first(); !familia->eof(); familia->next()) nomes << familia->fieldByName(QStringLiteral("A_NOME"))->asString();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("BIA"), QStringLiteral("FILHO")}));

    // Marking the housing record and a risk factor enables "Gravar", which
    // writes both; the housing row carries the patient's card.
    f->w_TIJOLO->click();
    EXPECT_TRUE(f->ConfirmarMoradia->isEnabled());
    f->w_FR3->click();
    f->ConfirmarMoradia->click();
    EXPECT_FALSE(f->ConfirmarMoradia->isEnabled());
    // The four columns are joined: TIJOLO "S", MADEIRA "N" because an unticked box is stored as
    // "N", insurer "10" and card "C77".
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT TIJOLO || MADEIRA || CONVENIO || MATRICULA FROM SMORADIA")).toString(), QStringLiteral("SN10C77"));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT FR3 FROM PACIENTE WHERE CODIGOPAC = 1234")).toString(), QStringLiteral("S"));

    // "Cancelar" asks first; No keeps the change, Yes drops it.
    f->w_MADEIRA->click();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar"), ui::Answer::No);
    f->CancelarMoradia->click();
    EXPECT_TRUE(f->w_MADEIRA->isChecked());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar"), ui::Answer::Yes);
    f->CancelarMoradia->click();
    EXPECT_FALSE(f->w_MADEIRA->isChecked());
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SMORADIA")).toInt(), 1);
    // Leaving the tab closes the list and the housing record.
    f->PageControl7->setCurrentWidget(f->TabDados);
    EXPECT_FALSE(familia->active());
    EXPECT_FALSE(janela->tsPaciente->Moradia->active());
}

TEST_F(PaginaPacienteTest, PhotoDefaultEmptyOrThePatientsPicture)
{
    abreJanela();
    const auto pixmapVazio = [this] { return janela->Foto1->pixmap().isNull(); };
    // No image at all: the default picture.
    dados->FixaCPS(QStringLiteral("940"));
    QApplication::processEvents();
    EXPECT_FALSE(pixmapVazio());
    EXPECT_EQ(janela->Foto1->pixmap().toImage(), QPixmap::fromImage(janela->fotoPadrao).toImage());

    // Images but none named "FOTO": an empty box.
    imagem(1, "RG", QByteArray("x"));
    janela->CarregaFotoPaciente(janela->Foto1);  // same patient: not read again
    EXPECT_FALSE(pixmapVazio());
    // Moving away from 940 and through 941, which belongs to patient 1235, changes the patient, so
    // the return to 940 reads the pictures again.
    dados->FixaCPS(QStringLiteral("0"));
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA, A_SITUACAO) VALUES (941, 1235, 10, 1, 1, '2026-03-10', '2026-03-10 09:30', '2026-03-10', 1, 1, 0, 1, '0')");
    dados->FixaCPS(QStringLiteral("941"));
    dados->FixaCPS(QStringLiteral("940"));
    QApplication::processEvents();
    EXPECT_TRUE(pixmapVazio());

    // A "FOTO" row: its picture.
    QImage verde(20, 30, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    // JPEG is lossy, so the exact green cannot be compared afterwards; the width of 20 pixels
    // survives the encoding and is what the case checks.
    verde.save(&b, "JPEG");
    imagem(2, "FOTO", jpeg);
    dados->FixaCPS(QStringLiteral("941"));
    dados->FixaCPS(QStringLiteral("940"));
    QApplication::processEvents();
    ASSERT_FALSE(pixmapVazio());
    EXPECT_EQ(janela->Foto1->pixmap().width(), 20);
}

TEST_F(PaginaPacienteTest, CidHintNamesTheDiagnosisOnlyForTheStoredCode)
{
    abreJanela();
    dados->FixaCPS(QStringLiteral("940"));
    janela->w_CID10MouseDown();
    EXPECT_EQ(janela->w_CID10->toolTip(), QStringLiteral("CID: ASMA"));
    executa("UPDATE CPS1 SET A_CID = 'j45' WHERE CODIGOCPS = 940");
    // The UPDATE bypasses the open dataset. Going to 0 and back loads the row again with "j45",
    // which differs in case from the stored "J45" and must also clear the earlier hint.
    dados->FixaCPS(QStringLiteral("0"));
    dados->FixaCPS(QStringLiteral("940"));
    janela->w_CID10MouseDown();
    EXPECT_EQ(janela->w_CID10->toolTip(), QString());
}
