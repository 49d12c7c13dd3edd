// The patient form's satellite pages, navigation, direct searches, address
// aids and the lock of the fixed data, driven through the form's controls.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <memory>
#include <optional>
#include <utility>

#include "data/Acessos.h"
#include "core/Datas.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "platform/ui/MainFrame.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "patients/Cad_Pacientes.h"
#include "patients/Carteirinha.h"
#include "platform/ui/FonteImagem.h"
#include "patients/CEP.h"
#include "clinical_documents/BancoImagens.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/db/Script.h"
#include "platform/db/Database.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

using tav::test::s;

// Patient 900 (man born 06/05/1970, insurer 900, registration M900, files
// 1/1) and 901 (a woman of the same family, files 777/778), professional
// 900, substance 900 in the stock database, the demo postal-code base; the
// session is the administrator's.
class SatelitesPac : public DadosFixture {
protected:
    // One "name=file" entry per line for the stock, postal-code and image databases. The image
    // database has to start without documents, because the tests compare imagens() with complete
    // lists.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\ncep=") +
               tav::test::freshDatabaseFile(QStringLiteral("cep")) + QStringLiteral("\nimagens=") +
               tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    // The order matters: the databases, the main frame and the settings come first, then the
    // records, and sessao(1) last, because it builds the form on top of them.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        principal = std::make_unique<ui::MainFrame>();
        setCacheParametros(&cache);
        db::Script(*sgbd->CEP).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/cep/001_cep.sql"));
        sgbd->TransCEP->commitRetaining();
        // TABHON 900 and TABTAXA 901 are the two service tables in which the authorisation test
        // files its procedures and its charge. HTML1 is the address that the eligibility button is
        // expected to open.
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PC_MATRICULA, TAMANHOMAT, LIBERADO, TABHON, TABTAXA, HTML1) "
                "VALUES (900, 'SAUDE TOTAL', 2, '0', 0, 'N', 900, 901, 'portal.saudetotal.example')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ESPECIAL, ATIVO, A_CREMEB, UFCREMEB) VALUES (900, 'TEREZA BARROS LIMA', '01', 'S', '9900', 'MG')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ESPECIAL, ATIVO, A_CREMEB, UFCREMEB) VALUES (901, 'PAULO MATOS', '01', 'S', '9901', 'MG')");
        // Both patients carry the same insurer, the same SEGURADO and the same registration M900,
        // and the family page lists them together. The CPF and the e-mail are given to 900 alone.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, CONVENIO, SEGURADO, A_CPF, "
                "MATRICULA, GAVETA, GAVETA1, USER1, EMAIL) VALUES (900, 'JOSE DA SILVA', 'M', '1970-05-06', 'RITA DA SILVA', 'MG900', "
                "'RUA', 'BELO HORIZONTE', 'MG', 900, 'JOSE DA SILVA', '52998224725', 'M900', 1, 1, 1, 'jose@example.com')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, CONVENIO, SEGURADO, "
                "MATRICULA, GAVETA, GAVETA1, USER1) VALUES (901, 'MARIA DA SILVA', 'F', '1975-02-03', 'ANA', 'MG901', 'RUA', "
                "'BELO HORIZONTE', 'MG', 900, 'JOSE DA SILVA', 'M900', 777, 778, 1)");
        // The rows above were inserted with explicit codes, which do not advance the generator.
        // Moving it to 901 makes the next generated code 902, so a new patient cannot collide with
        // these two.
        executa("SET GENERATOR GEN_CODIGOPAC TO 901");
        executaEm(sgbd->Almoxa, sgbd->TransAlmoxa, "INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (900, 'DIPIRONA')");
        sessao(1);
    }
    // The form goes first, while the main frame, the session and the settings it was built on
    // still exist. The scanner and camera factories, the session and the settings pointer outlive
    // a test, so they are put back here. The pointer in particular must not be left aimed at the
    // cache member of a destroyed fixture.
    void TearDown() override
    {
        form.reset();
        setFabricaScanner({});
        setFabricaCamera({});
        principal.reset();
        Sessao() = TSessao();
        setCacheParametros(nullptr);
        DadosFixture::TearDown();
    }
    // For the databases that executa does not reach. commitRetaining makes the change visible to
    // other transactions and keeps this one open for the next statement.
    static void executaEm(db::Database* banco, db::Transaction* trans, const QString& sql)
    {
        db::Query q(banco, trans);
        q.setSql(sql);
        q.execSQL();
        trans->commitRetaining();
    }
    // Logs `usuario` in and opens the form for that session.
    void sessao(int usuario)
    {
        // The old form is destroyed before the session changes under it. Tests also call sessao
        // again with the same user when they have changed a setting, since the new form picks it
        // up while it is being built.
        form.reset();
        Sessao().UsuarioEmUso = QString::number(usuario);
        // The user's row and access rights must be loaded before the form is created. The lock
        // test depends on it: it finds xblq already set on the new form.
        db::DataSet& v = *DadosUsuarios()->Vendedor;
        v.close();
        v.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO"));
        v.setParam(QStringLiteral("CODIGO"), usuario);
        v.open();
        CarregaAcessos(usuario);
        form = std::make_unique<TCad_Pacientes>();
        form->show();
        // Typing and shortcuts go to the active window, so the form is activated and the pending
        // events are handled before a test uses it.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    // A click on a disabled button would be dropped silently, so the state is asserted first. A
    // failed ASSERT leaves only this helper, and the calling test goes on with its next line.
    void clica(QPushButton* b)
    {
        ASSERT_TRUE(b) << "botão inexistente";
        ASSERT_TRUE(b->isEnabled()) << s(b->objectName());
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Gives null for an unknown name, which clica then reports as a failure. The pointer belongs
    // to the present form and is no longer valid after another call of sessao.
    QPushButton* botao(const char* nome) { return form->findChild<QPushButton*>(QLatin1String(nome)); }
    ui::DBEdit* edit(const char* nome) { return form->findChild<ui::DBEdit*>(QLatin1String(nome)); }
    // Types into a list's edit and leaves it; false when the list refused the value.
    bool escreve(const char* nome, const QString& texto)
    {
        // Selecting the old text first makes the typed text replace it. The value reaches the
        // dataset through commit, whose result is returned, and a missing edit counts as a failure
        // and as a refusal.
        ui::DBEdit* e = edit(nome);
        EXPECT_TRUE(e) << nome;
        if (!e) return false;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        return e->commit();
    }
    // The outer page has to be chosen before the inner one. Handling the events lets the page open
    // its data before the test reads it.
    void paginaServicos(const char* interna)
    {
        form->PageControl1->setCurrentIndex(1);
        form->PageControl4->setCurrentWidget(form->findChild<QWidget*>(QLatin1String(interna)));
        QApplication::processEvents();
    }
    // Read from the shared patient dataset and not from a control, so it gives the record the form
    // is really standing on.
    int codigo() { return DadosPacientes()->Paciente->fieldByName("CODIGOPAC")->asInteger(); }
    // A picture file of the given size, for the camera and the scanner.
    QString figura(const char* nome, QSize tamanho)
    {
        // QImage picks the format from the extension in the name. The picture is one flat colour,
        // so tests tell pictures apart by their size, for example 40 x 50 against 30 x 20.
        const QString arquivo = pasta.filePath(QLatin1String(nome));
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        EXPECT_TRUE(img.save(arquivo));
        return arquivo;
    }
    // A document stored straight into the image database.
    void guardaImagem(const char* tipo, const char* nome, const QByteArray& imagem)
    {
        // A null byte array is stored as SQL NULL, which the tests use for documents whose picture
        // does not matter. The commit makes the row visible to the form's image lists.
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM) VALUES (:TIPO, :NOME, :IMAGEM)"));
        q.setParam(QStringLiteral("TIPO"), QLatin1String(tipo));
        q.setParam(QStringLiteral("NOME"), QLatin1String(nome));
        q.setParam(QStringLiteral("IMAGEM"), imagem.isNull() ? QVariant() : QVariant(imagem));
        q.execSQL();
        sgbd->TransImagens->commitRetaining();
    }
    // Owner and name of every stored document, in order.
    QStringList imagens()
    {
        // Ordering by NUMERO shows the sequence of storing. A photo that is replaced therefore
        // moves behind documents stored after the first photo.
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("SELECT TIPO, NOME FROM IMAGENS ORDER BY NUMERO"));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0)->asString() + QLatin1Char('/') + q.field(1)->asString();
        return r;
    }
    // The names listed by an image bank frame.
    static QStringList lista(TBancoImagens* banco)
    {
        // A closed list and an open list without rows both give an empty result, so a test that
        // must tell them apart checks active() itself. The walk leaves the frame's cursor at the
        // end.
        QStringList r;
        if (!banco->Imag->active()) return r;
        for (banco->Imag->first(); !banco->Imag->eof(); banco->Imag->next())
            r << banco->Imag->fieldByName(QStringLiteral("NOME"))->asString();
        return r;
    }

    // Members are destroyed in reverse order, so even without TearDown the form would go before
    // the main frame, and the settings last.
    CacheParametros cache;
    std::unique_ptr<ui::MainFrame> principal;
    std::unique_ptr<TCad_Pacientes> form;
};

TEST_F(SatelitesPac, NavigationStopsAtBothEndsWithItsMessage)
{
    ScriptedMessages msgs;
    // The lowest code is asked of the database, because patients below 900 may exist beside the
    // two inserted here. The highest is known to be 901.
    const int primeiro = valor("SELECT MIN(CODIGOPAC) FROM PACIENTE").toInt();
    clica(form->findChild<QPushButton*>("Button1"));
    EXPECT_EQ(codigo(), primeiro);
    // The message appears while the click is being handled, so it has to be scripted beforehand.
    // verifyDone then confirms that it was really shown.
    msgs.expect(MsgKind::Warning, "Atenção você já está no primeiro registro da tabela");
    clica(form->findChild<QPushButton*>("Button2"));
    msgs.verifyDone();
    EXPECT_EQ(codigo(), primeiro);
    clica(form->findChild<QPushButton*>("Button3"));
    EXPECT_GT(codigo(), primeiro);

    // From the last patient, 901, one step back gives 900, and the shortcut leads to 901 again.
    // The following click is then a step past the end.
    clica(form->findChild<QPushButton*>("Button4"));
    EXPECT_EQ(codigo(), 901);
    clica(form->findChild<QPushButton*>("Button2"));
    EXPECT_EQ(codigo(), 900);
    // Ctrl+Right is the next patient.
    QTest::keyClick(form.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(codigo(), 901);
    msgs.expect(MsgKind::Warning, "Atenção você já está no ultimo registro da tabela");
    clica(form->findChild<QPushButton*>("Button3"));
    msgs.verifyDone();
    EXPECT_EQ(codigo(), 901);
}

TEST_F(SatelitesPac, DirectSearchesFindThePatientOrGoBack)
{
    // Each row holds the button, the prompt, the answer typed and the patient expected. The rows
    // cover surrounding spaces, punctuation in the CPF, an SQL fragment as an identity and codes
    // that belong to nobody.
    const struct {
        const char* botao;
        const char* prompt;
        const char* resposta;
        int achado;   // 0: not found, back to the patient shown before
    } casos[] = {
        {"BotaoCodigo", "Codigo...", "900", 900},
        {"BotaoCodigo", "Codigo...", "905", 0},
        {"SpeedButton5", "Identidade...", "  MG900 ", 900},   // the identity is trimmed
        {"SpeedButton5", "Identidade...", "x' OR '1'='1", 0},
        {"SpeedButton6", "CPF...", "52998224725", 900},
        {"SpeedButton6", "CPF...", "529.982.247-25", 900},   // the CPF by its digits
        {"SpeedButton6", "CPF...", " 52998224725", 900},
        {"SpeedButton6", "CPF...", "52998224726", 0},
        {"SpeedButton7", "Matricula...", "M900", 900},          // two patients: the first
        {"SpeedButton18", "Ficha...", " 777 ", 901},
        {"SpeedButton19", "Ficha...", "778", 901},
        {"SpeedButton19", "Ficha...", "779", 0},
    };
    for (const auto& c : casos) {
        // The search starts on a patient other than the one expected, so a button that does
        // nothing cannot pass. A search for 900 starts on 901. Searches for 901, and those that
        // find nobody, start on 900.
        dados->FixaPaciente(c.achado == 900 ? "901" : "900");
        const int antes = codigo();
        ScriptedMessages msgs;
        msgs.expectInput(QString::fromUtf8(c.prompt), QString::fromUtf8(c.resposta));
        if (c.achado == 0) msgs.expect(MsgKind::Warning, "Registro não Encontrado!");
        clica(botao(c.botao));
        msgs.verifyDone();
        EXPECT_EQ(s(msgs.inputs().at(0).caption), "Ir Para");
        // For a failed search the patient shown before is expected. With "905" the test starts on
        // 900, gets the warning and must still be on 900.
        EXPECT_EQ(codigo(), c.achado ? c.achado : antes) << c.botao << " " << c.resposta;
    }
    // Zero, a negative code or an empty answer do nothing; a text is not a number.
    dados->FixaPaciente("900");
    // Unlike the searches that find nobody, these answers have no warning scripted. The form is
    // expected to stay silent and on patient 900.
    for (const char* nada : {"0", "-3", ""}) {
        ScriptedMessages msgs;
        msgs.expectInput("Codigo...", QString::fromUtf8(nada));
        clica(botao("BotaoCodigo"));
        EXPECT_EQ(codigo(), 900) << nada;
    }
    // Text that is no number is reported as a conversion error, not as a missing record, and the
    // patient shown does not change.
    ScriptedMessages msgs;
    msgs.expectInput("Codigo...", QStringLiteral("abc"));
    msgs.expect(MsgKind::Error, "'abc' não é um valor inteiro válido");
    clica(botao("BotaoCodigo"));
    msgs.verifyDone();
    EXPECT_EQ(codigo(), 900);
}

TEST_F(SatelitesPac, TheFixedDataOfAnExistingPatientAreLockedForAUserWithTheBlockRight)
{
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (905, 'BLOQUEADO', 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'LIVRE', 'S')");
    // Both users get the same full rights on the patient form, so the extra right given below to
    // 905 is the one difference between them. Multiplying by ten gives the keys 9050 and 9060,
    // which leaves 9051 free for that extra row.
    for (int u : {905, 906}) {
        executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (%1, %2, 'Pacientes', 'S', 'S', 'S')")
                    .arg(u * 10)
                    .arg(u));
    }
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (9051, 905, "
            "'Bloquear Dados Fixo do Paciente', 'S', 'S', 'S')");
    // Locked and free edits are checked side by side. A lock that made the whole form read-only
    // would pass the first list and fail the second.
    const char* const fixos[] = {"w_Nome", "w_MAE", "w_CPF", "w_Matricula", "w_Segurado"};
    const char* const livres[] = {"w_IDENTIDADE", "w_ENDERECO", "w_NASC", "w_CEP", "w_TELEFONE"};

    sessao(905);
    EXPECT_TRUE(form->xblq);
    dados->FixaPaciente("900");
    // The edits are examined after Alterar, because the question is what stays closed once the
    // record is being changed.
    clica(form->Alterar);
    for (const char* f : fixos) EXPECT_TRUE(edit(f)->isReadOnly()) << f;
    for (const char* f : livres) EXPECT_FALSE(edit(f)->isReadOnly()) << f;
    EXPECT_FALSE(form->w_Convenio->isEnabled());
    EXPECT_TRUE(form->w_Sexo->isEnabled());
    EXPECT_TRUE(form->w_Cidade->isEnabled());
    // A new patient is typed in full.
    DadosPacientes()->Paciente->cancel();
    // Same user and same form: the lock depends on the record being an existing one, so the edits
    // must open again for an insertion.
    clica(form->Incluir);
    for (const char* f : fixos) EXPECT_FALSE(edit(f)->isReadOnly()) << f;
    EXPECT_TRUE(form->w_Convenio->isEnabled());

    // The counterpart without the block right. It shows that the read-only edits above came from
    // that right and not from changing a record as such.
    sessao(906);
    EXPECT_FALSE(form->xblq);
    dados->FixaPaciente("900");
    clica(form->Alterar);
    for (const char* f : fixos) EXPECT_FALSE(edit(f)->isReadOnly()) << f;
    EXPECT_TRUE(form->w_Convenio->isEnabled());
}

TEST_F(SatelitesPac, AnAllergyNeedsARegisteredSubstance)
{
    dados->FixaPaciente("900");
    paginaServicos("TabAlergias");
    ASSERT_TRUE(form->Alergias->active());
    // The insertion takes the patient from the record shown, so CODIGOPAC is already 900 before
    // anything is typed.
    clica(botao("IncluirAlergia"));
    ASSERT_EQ(form->Alergias->state(), db::State::Insert);
    EXPECT_EQ(form->Alergias->fieldByName("CODIGOPAC")->asInteger(), 900);
    {
        // Substance 901 was never inserted in the stock database. The refusal must leave the new
        // row in insertion, so that the user can correct the code without starting again.
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "Principio Ativo não Cadastrado");
        EXPECT_FALSE(escreve("EditAlergiaPrincipio", "901"));
        msgs.verifyDone();
    }
    EXPECT_EQ(form->Alergias->state(), db::State::Insert);
    EXPECT_TRUE(escreve("EditAlergiaPrincipio", "900"));
    EXPECT_TRUE(escreve("EditAlergiaObs", "URTICARIA"));
    clica(botao("GravarAlergia"));
    EXPECT_EQ(form->Alergias->state(), db::State::Browse);
    // Read from the database, which proves that the row was stored. The description is checked on
    // the dataset instead, since it belongs to substance 900 in the stock database.
    EXPECT_EQ(valorGravado("SELECT PRINCIPIO FROM PACIENTEALERGIA WHERE CODIGOPAC = 900 AND DESCRICAO = 'URTICARIA'").toInt(), 900);
    EXPECT_EQ(s(form->Alergias->fieldByName("NOMEPRINCIPIO")->asString()), "DIPIRONA");
    // Another patient's page lists only that patient's allergies.
    clica(form->findChild<QPushButton*>("Button4"));
    // The page stays open while the patient changes, so the list has to follow by itself. Patient
    // 901 has no allergy and gets an empty list.
    EXPECT_EQ(codigo(), 901);
    EXPECT_TRUE(form->Alergias->isEmpty());
}

TEST_F(SatelitesPac, AnAuthorisationChecksTheProcedureAgainstThePatient)
{
    // The age of patient 900 today, worked out from the same birth date as in SetUp. Using it as a
    // limit below keeps the boundary case valid whatever day the test runs.
    const int idade = core::CalculaIdade(QDate(1970, 5, 6), QDate::currentDate());
    // Inserts one service. A null sex becomes an unquoted NULL, and the age limits go in as raw
    // text, so "NULL" works for them too. The name is stored with three trailing spaces, while the
    // expected names have none, so the form must trim it.
    const auto servico = [this](const char* codigo, int tabela, const char* sexo, const QString& minimo, const QString& maximo, const char* nome) {
        executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, A_SEXO, A_MINIMO, A_MAXIMO, ATIVO, A_NOME) "
                               "VALUES ('%1', %2, 'H', %3, %4, %5, 'S', '%6   ')")
                    .arg(QLatin1String(codigo))
                    .arg(tabela)
                    .arg(sexo ? QStringLiteral("'%1'").arg(QLatin1String(sexo)) : QStringLiteral("NULL"), minimo, maximo, QLatin1String(nome)));
    };
    // For this man, born in 1970, the first service fails on sex and the second on age, since he
    // is well past 30. The third ends exactly at his age. The fourth lies in table 901 and has no
    // limits.
    servico("31000001", 900, "F", "0", "120", "COLPOSCOPIA");
    servico("31000002", 900, nullptr, "0", "30", "PEDIATRIA");
    servico("31000003", 900, "M", "18", QString::number(idade), "CONSULTA ADULTO");
    servico("80000001", 901, nullptr, "NULL", "NULL", "TAXA DE SALA");
    dados->FixaPaciente("900");
    paginaServicos("TabAutorizacoes");
    clica(botao("IncluirAutorizacao"));
    ASSERT_EQ(form->Autorizacao->state(), db::State::Insert);
    EXPECT_EQ(form->Autorizacao->fieldByName("CODIGOPAC")->asInteger(), 900);
    // Date, user and number are filled in by the insertion itself. The user is 1 because SetUp
    // opened the form for that session.
    EXPECT_EQ(form->Autorizacao->fieldByName("DATA")->asDate(), QDate::currentDate());
    EXPECT_EQ(form->Autorizacao->fieldByName("USER1")->asInteger(), 1);
    EXPECT_GT(form->Autorizacao->fieldByName("NUMERO")->asInteger(), 0);
    // The insurer is entered before any procedure because its row names tables 900 and 901, where
    // the services above are filed.
    EXPECT_TRUE(escreve("EditAutConvenio", "900"));
    EXPECT_EQ(s(form->Autorizacao->fieldByName("NOMECONVENIO")->asString()), "SAUDE TOTAL");
    EXPECT_TRUE(escreve("EditAutMedico", "900"));
    EXPECT_EQ(s(form->Autorizacao->fieldByName("MEDICO")->asString()), "TEREZA BARROS LIMA");

    // An unknown code gives an information, an incompatible one a warning. The last text stops
    // just before the age, which depends on the current date.
    const struct {
        const char* codigo;
        MsgKind tipo;
        const char* recusa;
    } recusados[] = {
        {"99999999", MsgKind::Information, "Procedimento/Taxa não Cadastrado!"},
        {"31000001", MsgKind::Warning, "Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Feminino"},
        {"31000002", MsgKind::Warning, "Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= 0 e <= 30\r"
                                       "A Idade do Paciente na data do Atendimento é de "},
    };
    for (const auto& r : recusados) {
        ScriptedMessages msgs;
        msgs.expect(r.tipo, QString::fromUtf8(r.recusa));
        EXPECT_FALSE(escreve("EditAutCodigoAmb", QString::fromLatin1(r.codigo))) << r.codigo;
        msgs.verifyDone();
    }
    // Exempt codes keep no service; the fee table of charges is the second place looked at.
    EXPECT_TRUE(escreve("EditAutCodigoAmb", "17120020"));
    // This code has no row among the services inserted above and is still accepted, so the
    // authorisation keeps the code while its service stays null.
    EXPECT_TRUE(form->Autorizacao->fieldByName("CODIGOSERV")->isNull());
    // Filed in table 901 and not in 900, so it is found only if the search goes on to the second
    // table. Its null limits must not count as a refusal.
    EXPECT_TRUE(escreve("EditAutCodigoAmb", "80000001"));
    EXPECT_EQ(s(form->Autorizacao->fieldByName("SERVICO")->asString()), "TAXA DE SALA");
    // Exactly the maximum age on the authorisation's date is accepted.
    EXPECT_TRUE(escreve("EditAutCodigoAmb", "31000003"));
    EXPECT_EQ(s(form->Autorizacao->fieldByName("SERVICO")->asString()), "CONSULTA ADULTO");
    EXPECT_TRUE(escreve("EditAutSituacao", "LIBERADA"));
    clica(botao("GravarAutorizacao"));
    EXPECT_EQ(form->Autorizacao->state(), db::State::Browse);
    // The stored code is the last one accepted, so the earlier refusals and the exempt code left
    // nothing behind. The professional's name must also survive the saving.
    EXPECT_EQ(s(valorGravado("SELECT CODIGOAMB FROM AUTORIZACAO WHERE CODIGOPAC = 900 AND SITUACAO = 'LIBERADA'").toString()), "31000003");
    EXPECT_EQ(s(form->Autorizacao->fieldByName("MEDICO")->asString()), "TEREZA BARROS LIMA");
}

TEST_F(SatelitesPac, TheFamilyPageListsMembersAndKeepsHousingAndProgrammes)
{
    // The two lists run in parallel: a setting's name and its value share one position, so both
    // must grow together. The cache is then handed over again so that the new setting counts.
    cache.VetorConfig << "unidadefamilia";
    cache.VetorConfigVal << "1";
    setCacheParametros(&cache);
    executa("INSERT INTO PROGGOVERNO (CODIGO, DESCRICAO) VALUES (900, 'BOLSA FAMILIA')");
    dados->FixaPaciente("900");
    paginaServicos("TabFamilia");
    ASSERT_TRUE(form->UndFamilia->active());
    QStringList membros;
    for (form->UndFamilia->first(); !form->UndFamilia->eof(); form->UndFamilia->next())
        membros << form->UndFamilia->fieldByName("A_NOME")->asString();
    EXPECT_EQ(s(membros.join(",")), "JOSE DA SILVA,MARIA DA SILVA");

    // A risk factor is the patient's own column.
    auto* fr3 = form->findChild<QCheckBox*>("CheckFR3");
    ASSERT_TRUE(fr3);
    // The click alone puts the mark in the patient's record. It is cancelled below, so the
    // following steps start from a patient that is not being edited.
    fr3->click();
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("FR3")->asString()), "S");
    DadosPacientes()->Paciente->cancel();

    // Choosing a housing value starts the family's row; Gravar stores it.
    form->findChild<QTabWidget*>("PageControlFamilia")->setCurrentWidget(form->findChild<QWidget*>("TabMoradia"));
    // The button stays disabled until a housing value is chosen, and it must be disabled again
    // once the row is stored.
    EXPECT_FALSE(botao("ConfirmarMoradia")->isEnabled());
    auto* tijolo = form->findChild<QComboBox*>("ComboTIJOLO");
    tijolo->setCurrentIndex(tijolo->findText("S"));
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. The
    // signal is therefore sent by hand, here and for the number of rooms.
    Q_EMIT tijolo->activated(tijolo->currentIndex());
    auto* comodos = form->findChild<QComboBox*>("ComboNUMCOMODOS");
    comodos->setCurrentIndex(comodos->findText("04"));
    Q_EMIT comodos->activated(comodos->currentIndex());
    EXPECT_EQ(form->SMORADIA->state(), db::State::Insert);
    clica(botao("ConfirmarMoradia"));
    // The parts are S, 04, M900 and 900, which join to S04M900900. In SQL one null part makes the
    // whole concatenation null, so this also proves that the registration and the insurer were
    // filled in without being typed.
    EXPECT_EQ(s(valorGravado("SELECT TIJOLO || NUMCOMODOS || MATRICULA || CONVENIO FROM SMORADIA").toString()), "S04M900900");
    EXPECT_FALSE(botao("ConfirmarMoradia")->isEnabled());

    // Programmes: a known code shows its description, an unknown one none.
    form->findChild<QTabWidget*>("PageControlFamilia")->setCurrentWidget(form->findChild<QWidget*>("TabProgGov"));
    ASSERT_TRUE(form->PACIENTEPROGGOV->active());
    clica(botao("IncluirProgGov"));
    // The unknown code is accepted here and merely leaves the description empty, whereas an
    // unknown substance on the allergy page is refused.
    EXPECT_TRUE(escreve("EditProgGovCodigo", "999"));
    EXPECT_TRUE(form->PACIENTEPROGGOV->fieldByName("DESCRICAO")->asString().isEmpty());
    EXPECT_TRUE(escreve("EditProgGovCodigo", "900"));
    EXPECT_EQ(s(form->PACIENTEPROGGOV->fieldByName("DESCRICAO")->asString()), "BOLSA FAMILIA");
    // Typed as day, month and year without separators: 01022024 is 1 February 2024.
    EXPECT_TRUE(escreve("EditProgGovInicio", "01022024"));
    clica(botao("GravarProgGov"));
    EXPECT_EQ(valorGravado("SELECT DATAINI FROM PACIENTEPROGGOV WHERE CODIGOPAC = 900 AND CODIGOPROGGOV = 900").toDate(), QDate(2024, 2, 1));

    // Double-clicking a member shows that member.
    form->findChild<QTabWidget*>("PageControlFamilia")->setCurrentWidget(form->findChild<QWidget*>("TabRisco"));
    // The member is made current first, because the handler takes no argument and works from the
    // row the list stands on. It is called directly in place of a double click.
    ASSERT_TRUE(form->UndFamilia->locate("CODIGOPAC", {901}));
    form->UndFamiliaDuploClique();
    EXPECT_EQ(codigo(), 901);
}

TEST_F(SatelitesPac, TheHistoryShowsAdmissionsAndTheProfessionalsNotes)
{
    // The first admission carries reason 2, which the page must show as "Óbito". The second one,
    // 901, holds the service line that is later marked as released and printed.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, CONVENIO, MEDRESP, ESPECIALIDADE, A_DATAFAT, MOTIVO) "
            "VALUES (900, 900, 3, 900, 900, '01', '2024-03-01', '2')");
    executa("INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (901, 'AMBULATORIAL')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '10101012', 'CONSULTA EM CONSULTORIO', 11)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, ESPECIALIDADE) VALUES (901, 900, 900, 901, '2024-04-02', '01')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, A_MEDICOS, HORA, DHE, VALOR) VALUES (901, 901, 901, 900, '2024-04-02 09:30:00', 'H', 80)");
    // Two notes for the same patient by different professionals, so that the buttons of the record
    // page have something to move between.
    executa("INSERT INTO CPSAMEV (CODIGOPAC, MEDICO, ANAMENESE, EVOLUCAO) VALUES (900, 900, 'DOR TORACICA', 'MELHORA')");
    executa("INSERT INTO CPSAMEV (CODIGOPAC, MEDICO, ANAMENESE, EVOLUCAO) VALUES (900, 901, 'CEFALEIA', 'ALTA')");
    dados->FixaPaciente("900");
    paginaServicos("TabProcedimentos");
    ASSERT_TRUE(form->Internamentos->active());
    ASSERT_FALSE(form->Internamentos->isEmpty());
    EXPECT_EQ(s(form->Internamentos->fieldByName("DESCMOTIVO")->asString()), "Óbito");
    ASSERT_FALSE(form->Procedimentos->isEmpty());
    EXPECT_EQ(s(form->Procedimentos->fieldByName("PROCEDIMENTO")->asString()), "CONSULTA EM CONSULTORIO");
    // The exam is marked released with its delivery date.
    EXPECT_FALSE(botao("GravarExame")->isEnabled());
    // Ticking the box starts the change and enables the button. Without it clica would fail on its
    // check that the button is enabled.
    form->findChild<QCheckBox*>("CheckLiberadoExame")->click();
    // 10042024 is read as 10 April 2024. Both values are then checked in the service line itself.
    EXPECT_TRUE(escreve("EditDataEntrega", "10042024"));
    clica(botao("GravarExame"));
    EXPECT_EQ(s(valorGravado("SELECT LIBERADO_EXAME FROM CPS2 WHERE INDICE = 901").toString()), "S");
    EXPECT_EQ(valorGravado("SELECT DATAENTREGA FROM CPS2 WHERE INDICE = 901").toDate(), QDate(2024, 4, 10));

    paginaServicos("TabFicha");
    auto* prof = form->findChild<QLabel*>("LabelProfFicha");
    EXPECT_EQ(s(prof->text()), "TEREZA BARROS LIMA");
    // BitBtn3 goes on to the next professional and BitBtn1 goes back. The notes have to change
    // together with the name.
    clica(form->findChild<QPushButton*>("BitBtn3"));
    EXPECT_EQ(s(prof->text()), "PAULO MATOS");
    EXPECT_EQ(s(form->findChild<QTextEdit*>("EditAnamnese")->toPlainText()), "CEFALEIA");
    clica(form->findChild<QPushButton*>("BitBtn1"));
    EXPECT_EQ(s(prof->text()), "TEREZA BARROS LIMA");
    // "Impressão" lays out the patient's service list, previewed unless "Direto p/ Impressora".
    QStringList impressos;
    // Takes the place of the preview and the printer. It notes the destination and whether the
    // document's text contains the service. The list is captured by reference, so the form must
    // not print after this test has returned.
    form->imprimeServicos = [&impressos](const report::Document& d, bool direto) {
        const report::TextCapture c = report::captureText(d);
        impressos << QString::fromLatin1(direto ? "impressora" : "tela") +
                         (c.contains(QStringLiteral("CONSULTA EM CONSULTORIO")) ? QStringLiteral(":lista") : QString());
    };
    // The record page is still showing, so the page with the print button has to be opened again.
    paginaServicos("TabProcedimentos");
    clica(botao("BitBtn6"));
    form->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
    clica(botao("BitBtn6"));
    EXPECT_EQ(s(impressos.join(",")), "tela:lista,impressora:lista");
    // Leaving the page "Serviços" closes the history.
    form->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(form->Internamentos->active());
}

TEST_F(SatelitesPac, AddressAidsListTownsAndDistrictsAndFillThePostalCode)
{
    // Contagem is inserted before Belo Horizonte but expected after it, so the list must be
    // sorted. Campinas must be missing because the patient lives in MG.
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX, DDD) VALUES ('31', 'MG', 'CONTAGEM', '31')");
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX, DDD) VALUES ('31', 'MG', 'BELO HORIZONTE', '31')");
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX, DDD) VALUES ('35', 'SP', 'CAMPINAS', '19')");
    // This is the general postal code that the typed city is expected to bring in below.
    executa("UPDATE CADMUN SET CEP = '32000000' WHERE MUNNOMEX = 'CONTAGEM'");
    dados->FixaPaciente("900");
    QStringList links;
    // Collects the addresses that the form would open, so nothing outside the test is started.
    form->abreEndereco = [&links](const QString& l) { links << l; };
    clica(botao("SpeedButton10"));
    EXPECT_EQ(s(links.join("|")), "mailto:jose@example.com");

    clica(form->Alterar);
    // Called directly in place of moving the focus. The list is filled when the field is entered,
    // so it has to be read afterwards.
    form->w_CidadeEnter();
    QStringList cidades;
    for (int i = 0; i < form->w_Cidade->count(); ++i) cidades << form->w_Cidade->itemText(i);
    EXPECT_EQ(s(cidades.join(",")), "BELO HORIZONTE,CONTAGEM");
    form->w_BairroEnter();
    QStringList bairros;
    for (int i = 0; i < form->w_Bairro->count(); ++i) bairros << form->w_Bairro->itemText(i);
    EXPECT_EQ(s(bairros.join(",")), "CENTRO,SAVASSI");
    DadosPacientes()->Paciente->cancel();

    // A new patient's typed city gives its general postal code.
    clica(form->Incluir);
    // The postal code is emptied first, so the value found after leaving the city can only have
    // come from the town.
    DadosPacientes()->Paciente->fieldByName("CEP")->clear();
    DadosPacientes()->Paciente->fieldByName("CIDADE")->setValue("CONTAGEM");
    form->w_CidadeExit();
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("CEP")->asString()), "32000000");
    // The local search's postal code fills the address through the dataset's rule.
    form->pesquisaCEP = [] { return QStringLiteral("30130150|Belo Horizonte|MG"); };
    // The replaced search answers with postal code, town and state, separated by bars. It names no
    // district, so SAVASSI has to come from the postal-code database.
    clica(botao("SpeedButton11"));
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("CEP")->asString()), "30130150");
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("BAIRRO")->asString()), "SAVASSI");
    DadosPacientes()->Paciente->cancel();

    // For a public-system patient an unknown postal code is added to the
    // public system's postal table with the town's code.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PC_MATRICULA, TAMANHOMAT, LIBERADO) VALUES (902, 'SUS', 10, '0', 0, 'N')");
    // The insurer was inserted by plain SQL, so the dataset is reopened to include it before the
    // patient refers to it.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    clica(form->Incluir);
    // Insurer 902 differs from 900 in FROMCONVENIO, 10 against 2. It is set before the search
    // because the extra table is written for such a patient.
    DadosPacientes()->Paciente->fieldByName("CONVENIO")->setValue(902);
    form->pesquisaCEP = [] { return QStringLiteral("32310000|CONTAGEM|MG"); };
    clica(botao("SpeedButton11"));
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("CEP")->asString()), "32310000");
    // CEP_SUS is read through the postal-code connection. Town code 311860 and state MG join to
    // 311860MG, although the search had given the town by name.
    db::Query sus(sgbd->CEP, sgbd->TransCEP);
    sus.setSql(QStringLiteral("SELECT CEP_MUNICIPIO || CEP_UF FROM CEP_SUS WHERE CEP_CODIGO = '32310000'"));
    sus.open();
    ASSERT_FALSE(sus.isEmpty());
    EXPECT_EQ(s(sus.field(0)->asString()), "311860MG");
    DadosPacientes()->Paciente->cancel();

    // The eligibility button copies the registration number and opens the insurer's portal.
    dados->FixaPaciente("900");
    // The list still holds the mail address from the start of the test, and it is emptied so that
    // the portal is the only entry compared.
    links.clear();
    clica(botao("SpeedButton17"));
    EXPECT_EQ(s(links.join("|")), "portal.saudetotal.example");
}

}  // namespace

namespace {

TEST_F(SatelitesPac, TheMemberCardOfADependantStoresItsIssueDate)
{
    // The key is set before sessao, because the form decides while it is being built whether to
    // offer the card. It is switched off again at the end, as it is not part of the fixture's own
    // state.
    setChaveInstalacao(QStringLiteral("InstalacaoEmissoraCartao"), true);
    sessao(1);
    dados->FixaPaciente("901");
    auto* imprimir = botao("BitBtn7");
    // isHidden looks at the button's own state. isVisible would also be false merely because its
    // page is not the one on show.
    ASSERT_FALSE(imprimir->isHidden());
    auto* menu = form->findChild<QMenu*>("MenuCartao");
    ASSERT_TRUE(menu);
    QStringList cartoes;
    // Replaces the card's preview and notes the kind of holder, the printed name and whether the
    // main holder's line is visible.
    form->previewCartao = [&cartoes](TRel_Cartao& c) {
        cartoes << c.QRLabel3->text + QLatin1Char('|') + c.w_Nome->text + QLatin1Char('|') + (c.w_Titular->visible ? "T" : "-");
    };
    {
        ScriptedMessages msgs;
        msgs.expectInput("Nome", std::nullopt);   // abandoned: nothing printed or stored
        menu->actions().at(1)->trigger();
        msgs.verifyDone();
    }
    EXPECT_TRUE(cartoes.isEmpty());
    // Giving up the name must leave the issue date null. This check comes before the second
    // attempt, which does store one.
    EXPECT_TRUE(valorGravado("SELECT DATA_EMISSAO_CARTAO FROM PACIENTE WHERE CODIGOPAC = 901").isNull());
    {
        ScriptedMessages msgs;
        msgs.expectInput("Nome", QStringLiteral("MARIA S."));
        menu->actions().at(1)->trigger();
        msgs.verifyDone();
    }
    // The typed name is printed in place of the registered MARIA DA SILVA. The T says that the
    // main holder is shown on a dependant's card.
    EXPECT_EQ(s(cartoes.join(",")), "Dependente|MARIA S.|T");
    EXPECT_EQ(valorGravado("SELECT DATA_EMISSAO_CARTAO FROM PACIENTE WHERE CODIGOPAC = 901").toDate(), QDate::currentDate());
    setChaveInstalacao(QStringLiteral("InstalacaoEmissoraCartao"), false);
}

}  // namespace

namespace {

// The workstation's reader (leitordigital=S) identifies a finger: Scroll Lock
// shows the patient the finger belongs to. The reader is a script that puts
// the finger row's code on the clipboard through the test's timer.
TEST_F(SatelitesPac, ScrollLockShowsThePatientOfTheIdentifiedFinger)
{
    // The script, its answer and the ini file live in a directory that is removed when the test
    // ends.
    QTemporaryDir dir;
    const QString leitor = dir.filePath("leitor.sh");
    QFile f(leitor);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script lays the answer down as "clip" and then waits until that file is gone, for at
    // most 500 rounds of 0.01 s, about five seconds. By the time it ends, the timer below has
    // already filled the clipboard.
    f.write(QStringLiteral("#!/bin/sh\ncp '%1/resposta' '%1/clip'; i=0; while [ -f '%1/clip' ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n")
                .arg(dir.path())
                .toUtf8());
    f.close();
    // The form starts the file as a program, so it needs the execute permission.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile resposta(dir.filePath("resposta"));
    ASSERT_TRUE(resposta.open(QIODevice::WriteOnly));
    // 950 is the key of the finger's row, not a patient's code. The form has to go through that
    // row to reach patient 901.
    resposta.write("950");
    resposta.close();
    QTimer clip;
    // The clipboard is filled before the file is removed, because the removal is what lets the
    // script end. In the other order the form could read the clipboard too early. Most ticks may
    // find no file and simply return.
    QObject::connect(&clip, &QTimer::timeout, [&dir] {
        QFile c(dir.filePath("clip"));
        if (!c.open(QIODevice::ReadOnly)) return;
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.readAll()).trimmed());
        c.remove();
    });
    clip.start(10);
    // The row links finger code 950 to code 901 in table PACIENTE.
    executa("INSERT INTO FINGER (CODIGO, VINCULACAO, TABELA, DEDO) VALUES (950, 901, 'PACIENTE', 2)");
    cache.VetorConfig << QStringLiteral("LeitorBiométrico");
    cache.VetorConfigVal << leitor;
    setCacheParametros(&cache);
    // The user's ini file is global, so it is exchanged just while the form is built and then put
    // back. The form has kept the setting in xLeitor by then.
    std::unique_ptr<os::IniFile> iniAntigo = std::move(Arquivos::IniUsuario);
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(dir.filePath("user.ini"));
    Arquivos::IniUsuario->writeString("main", "leitordigital", "S");
    sessao(1);
    Arquivos::IniUsuario = std::move(iniAntigo);
    EXPECT_EQ(s(form->xLeitor), "S");
    EXPECT_FALSE(botao("sbDigital")->isHidden());
    // Starting on 900 makes the move to 901 the work of the reader. The action is triggered
    // directly in place of the key.
    dados->FixaPaciente("900");
    auto* acao = form->findChild<QAction*>("ActIdentificaDigital");
    ASSERT_TRUE(acao);
    acao->trigger();
    EXPECT_EQ(codigo(), 901);
}

}  // namespace

namespace {

// "Fotografar" saves the record being typed, keeps the photo in the image
// bank as the patient's "FOTO" (a new one replaces it) and the photo follows
// the patient shown.
TEST_F(SatelitesPac, APhotoTakenIsKeptInTheImageBankAndFollowsThePatient)
{
    ScriptedMessages msgs;
    executa("UPDATE PACIENTE SET CODIGO = 1, A_CODIGO1 = 1 WHERE CODIGOPAC = 900");
    dados->FixaPaciente("900");
    clica(botao("Alterar"));
    // The name is left unsaved on purpose. Taking the photo must store it, which the state and the
    // database row confirm below.
    ASSERT_TRUE(escreve("w_Nome", QStringLiteral("JOSE DA SILVA SOUZA")));
    // A file stands in for the camera. Its size, 40 x 50, is what identifies this photo in the
    // checks that follow.
    form->fonteFoto = std::make_unique<FonteImagemArquivo>(figura("foto1.png", QSize(40, 50)));
    clica(botao("Button5"));
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = 900").toString()), "JOSE DA SILVA SOUZA");
    EXPECT_EQ(imagens(), QStringList({"paciente900/FOTO"}));
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(40, 50));

    // Another patient has no photo; back on the first, the stored one shows.
    dados->FixaPaciente("901");
    EXPECT_TRUE(form->Foto->pixmap().isNull());
    EXPECT_TRUE(form->fotoJpeg.isEmpty());
    dados->FixaPaciente("900");
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(40, 50));
    QImage lida;
    // The source was a PNG file, but the form keeps the photo as JPEG with the same dimensions.
    ASSERT_TRUE(lida.loadFromData(form->fotoJpeg, "JPG"));
    EXPECT_EQ(lida.size(), QSize(40, 50));

    // A second photo replaces the first; the documents page keeps the
    // other documents and its own choice of kind.
    guardaImagem("paciente900", "RG", QByteArray());
    form->fonteFoto = std::make_unique<FonteImagemArquivo>(figura("foto2.png", QSize(30, 20)));
    clica(botao("Button5"));
    // The first photo was stored before RG, yet FOTO now comes last. The replacement thus has a
    // higher NUMERO than RG, and no second FOTO row remains.
    EXPECT_EQ(imagens(), QStringList({"paciente900/RG", "paciente900/FOTO"}));
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(30, 20));
    EXPECT_TRUE(form->BancoImagensPac->nomeDocumento().isEmpty());

    // An unreadable stored photo leaves the picture; an empty one clears it.
    executaEm(sgbd->Imagens, sgbd->TransImagens, "UPDATE IMAGENS SET IMAGEM = 'nao e jpeg' WHERE NOME = 'FOTO'");
    // The picture was changed behind the form's back and the patient stays the same, so the photo
    // has to be reloaded by hand. Bytes that cannot be decoded leave the 30 x 20 picture in place.
    form->CarregaFoto(true);
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(30, 20));
    executaEm(sgbd->Imagens, sgbd->TransImagens, "UPDATE IMAGENS SET IMAGEM = NULL WHERE NOME = 'FOTO'");
    form->CarregaFoto(true);
    EXPECT_TRUE(form->Foto->pixmap().isNull());

    // Without a camera nothing is taken.
    form->fonteFoto.reset();
    // With no source set on the form, the camera factory is asked. Returning null is how it says
    // that there is no device.
    setFabricaCamera([] { return std::unique_ptr<FonteImagem>(); });
    msgs.expect(MsgKind::Information, "Nenhum dispositivo de imagem disponível");
    clica(botao("Button5"));
    msgs.verifyDone();
    // The failed attempt must neither add a row nor remove the existing ones, so RG and FOTO
    // remain.
    EXPECT_EQ(imagens().size(), 2);
}

// The page "Documentos - F9" lists the patient's own documents; a new
// patient is sent back; a double click on the photo scans a new one.
TEST_F(SatelitesPac, TheDocumentsPageListsThePatientsDocumentsAndScansThePhoto)
{
    ScriptedMessages nada;
    // The owner is the prefix joined to the patient's code. One document each for paciente900,
    // paciente901 and autpac900 shows that the page filters by the whole key, not just by the
    // number.
    guardaImagem("paciente900", "RG", QByteArray());
    guardaImagem("paciente901", "CPF", QByteArray());
    guardaImagem("autpac900", "GUIA", QByteArray());
    dados->FixaPaciente("900");
    auto* paginaImagens = form->findChild<QWidget*>("Imagens");
    form->PageControl1->setCurrentWidget(paginaImagens);
    EXPECT_EQ(s(form->BancoImagensPac->tipo()), "paciente900");
    EXPECT_EQ(lista(form->BancoImagensPac), QStringList({"RG"}));
    // The documents page stays open while the patient changes, so its list must be loaded again
    // for 901.
    clica(botao("Button3"));
    EXPECT_EQ(codigo(), 901);
    EXPECT_EQ(lista(form->BancoImagensPac), QStringList({"CPF"}));

    {
        ScriptedMessages msgs;
        form->PageControl1->setCurrentIndex(0);
        // The new record has not been saved yet, so scanning is refused and the first page stays
        // current. Cancelling the insertion asks for a confirmation, answered here with yes, and
        // leaves the form ready for the next part.
        clica(form->Incluir);
        msgs.expect(MsgKind::Warning, "É necessário primeiro Gravar o Cadastro para acessar as imagens");
        QTest::mouseDClick(form->Foto, Qt::LeftButton);
        msgs.verifyDone();
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        msgs.expect(MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
        clica(form->NaoConfirmar);
    }

    const QString scaneada = figura("scanner.png", QSize(60, 80));
    // The factory is set after the refused attempt. It copies the file name and builds a new
    // source at every call, so it does not depend on the local variable.
    setFabricaScanner([scaneada] { return std::make_unique<FonteImagemArquivo>(scaneada); });
    dados->FixaPaciente("900");
    QTest::mouseDClick(form->Foto, Qt::LeftButton);
    EXPECT_EQ(form->PageControl1->currentWidget(), paginaImagens);
    // Only patient 900 gains a row, at the end. The open list and the photo on the form must both
    // show it without being reloaded by the test.
    EXPECT_EQ(imagens(), QStringList({"paciente900/RG", "paciente901/CPF", "autpac900/GUIA", "paciente900/FOTO"}));
    EXPECT_EQ(lista(form->BancoImagensPac), QStringList({"RG", "FOTO"}));
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(60, 80));
}

// The authorisations' documents are kept under "autpac" + the patient's
// code, scanned only.
TEST_F(SatelitesPac, TheAuthorisationDocumentsAreKeptUnderThePatientsAuthorisationKey)
{
    // The first document has the same patient but another prefix, and the third the same prefix
    // but another patient. The list must leave out both.
    guardaImagem("paciente900", "RG", QByteArray());
    guardaImagem("autpac900", "GUIA", QByteArray());
    guardaImagem("autpac901", "GUIA 2", QByteArray());
    dados->FixaPaciente("900");
    paginaServicos("TabAutorizacoes");
    auto* aut = form->findChild<QTabWidget*>("PageControlAut");
    aut->setCurrentWidget(form->findChild<QWidget*>("TabAutDocumentos"));
    EXPECT_EQ(s(form->BancoImagens1->tipo()), "autpac900");
    EXPECT_EQ(lista(form->BancoImagens1), QStringList({"GUIA"}));
    // The same kind of frame is used on both pages, so the camera button must be hidden on this
    // one without disappearing from the patient's documents.
    EXPECT_TRUE(form->BancoImagens1->BotaoCamera->isHidden());
    EXPECT_FALSE(form->BancoImagensPac->BotaoCamera->isHidden());

    const QString scaneada = figura("guia.png", QSize(30, 30));
    setFabricaScanner([scaneada] { return std::make_unique<FonteImagemArquivo>(scaneada); });
    ScriptedMessages msgs;
    // The name is typed in small letters and stored as SENHA. The owner comes from the page, so it
    // is autpac900.
    msgs.expectInput(QStringLiteral("Nome do documento"), QStringLiteral("senha"));
    clica(form->BancoImagens1->Scanner);
    msgs.verifyDone();
    EXPECT_EQ(imagens(), QStringList({"paciente900/RG", "autpac900/GUIA", "autpac901/GUIA 2", "autpac900/SENHA"}));
    clica(botao("Button3"));
    EXPECT_EQ(lista(form->BancoImagens1), QStringList({"GUIA 2"}));
    // Leaving the page closes the list.
    aut->setCurrentIndex(0);
    // An empty list would not prove that the page closed it, so the dataset's own state is
    // checked.
    EXPECT_FALSE(form->BancoImagens1->Imag->active());
}

// "+" beside the CEP opens the postal-code registry; "Relatório" prints the
// billing list when the acupuncture clinic's box is ticked.
TEST_F(SatelitesPac, TheRegistryAndTheBillingListButtons)
{
    ScriptedMessages nada;
    QString titulo;
    // The registry opens as a modal dialog and holds the click until it is closed. The timer is
    // therefore started first and runs inside the dialog's event loop, where it notes the title
    // and rejects the dialog. If another window were active, the title would stay empty and the
    // check would fail.
    QTimer::singleShot(0, [&titulo] {
        if (auto* d = qobject_cast<TCEP*>(QApplication::activeModalWidget())) {
            titulo = d->windowTitle();
            d->reject();
        }
    });
    clica(form->findChild<QPushButton*>("SpeedButton8"));
    EXPECT_EQ(s(titulo), "Cadastro de C.E.P.");

    auto* caixa = form->findChild<QCheckBox*>("CheckBox6");
    EXPECT_TRUE(caixa->isHidden());
    // The setting is read while the form is built, so a new session is opened. That destroys the
    // old form together with its check box, which is why the pointer is looked up again.
    cache.VetorConfig << "Acumpuntura";
    cache.VetorConfigVal << "S";
    sessao(1);
    caixa = form->findChild<QCheckBox*>("CheckBox6");
    EXPECT_FALSE(caixa->isHidden());
    EXPECT_EQ(s(form->findChild<QLabel*>("LabelApelido")->text()), "Indicação");
    dados->FixaPaciente("900");
    QStringList impressos;
    // Set on the new form, since the one before it is gone. The box decides the destination:
    // unticked gives "tela", ticked gives "impressora".
    form->imprimeServicosFin = [&impressos](const report::Document&, bool direto) { impressos << (direto ? "impressora" : "tela"); };
    clica(botao("BitBtn11"));
    caixa->setChecked(true);
    clica(botao("BitBtn11"));
    EXPECT_EQ(impressos, QStringList({"tela", "impressora"}));
}

}  // namespace
