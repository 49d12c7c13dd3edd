/*
 * Tests a patient registration window and its lookup lists by driving their widgets with keys and
 * clicks against a test database. What is typed lands first in the fields of the shared patient
 * data set, read through campo, and reaches the table when Confirmar is clicked, where
 * valorGravado reads it back with a SELECT. A message the window is expected to show is queued on
 * ScriptedMessages, with its answer, before the action that raises it. Modal lookups block their
 * caller, so the steps to run inside them are armed before they open. The data modules, the
 * Arquivos values and the parameter cache outlive the window, so SetUp and TearDown set and
 * release them around each test.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtCore/QAbstractItemModel>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/Datas.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaMedicos.h"
#include "patients/ConsultaListaPac.h"
#include "patients/Cad_Pacientes.h"
#include "patients/SenhaWeb.h"
#include "core/SenhaHash.h"
#include "core/Fonetiza.h"
#include "platform/ui/FonteImagem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "tests/support/DataNascimento.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowChecks.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// The shared data module logged in as the administrator, insurer 900 (no
// mandatory fields, registration number of any length), 901 (numbers of 11
// characters), professional 900, and patient 900 with CPF, identity and mother.
class CadPacientes : public DadosFixture {
protected:
    // Gives the date as eight digits, day first and without separators, because the tests type it
    // into w_NASC key by key; 6 May 1970 would be 06051970.
    static QString nascidoOntem() { return tav::test::nascimentoForaDeHoje(26).toString(QStringLiteral("ddMMyyyy")); }
    QString outrosBancos() const override
    {
        // Adds one key=value line that names a fresh database file. The closing newline keeps
        // whatever follows it on a line of its own.
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    // The order matters: the base fixture comes first because the rows below need its database,
    // and the form comes last so that it is built over the rows, the parameter cache and the
    // reopened data sets.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // The two lists run in parallel: the value at an index belongs to the name at the same
        // index, so BuscaCPF and BuscaRG both get S. An entry added to one list needs its partner
        // in the other.
        cache.VetorConfig << "BuscaCPF" << "BuscaRG";
        cache.VetorConfigVal << "S" << "S";
        // Hands out the address of a fixture member, so TearDown has to withdraw it before the
        // fixture is destroyed.
        setCacheParametros(&cache);
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PC_MATRICULA, TAMANHOMAT, LIBERADO) VALUES (900, 'SAUDE TOTAL', 2, '0', 0, 'N')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PC_MATRICULA, TAMANHOMAT, LIBERADO) VALUES (901, 'SAUDE ONZE', 2, '0', 11, 'N')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ESPECIAL, ATIVO, A_CREMEB, UFCREMEB) VALUES (900, 'TEREZA BARROS LIMA', '01', 'S', '9900', 'MG')");
        // Tests quote these values: the duplicate test types the same name, identity and CPF
        // again, the list tests look for the mother RITA DA SILVA, and M900 is the registration
        // number whose 4 characters a tooltip counts.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, CONVENIO, "
                "SEGURADO, A_CPF, MATRICULA, GAVETA, GAVETA1, CODIGO, A_CODIGO1, USER1) VALUES (900, 'JOSE DA SILVA', 'josasiuva', 'M', "
                "'1970-05-06', 'RITA DA SILVA', 'MG900', 'RUA', 'BH', 'MG', 900, 'JOSE DA SILVA', '52998224725', 'M900', 1, 1, 1, 1, 1)");
        // Moves the generator up to the code just inserted by hand, so that the next patient gets
        // a code above 900 and does not collide with this row.
        executa("SET GENERATOR GEN_CODIGOPAC TO 900");
        // The data set is closed while a line of its SQL is replaced and then opened again, so
        // that it reads the rows with CODIGO 1, the value patient 900 holds in its own CODIGO
        // column.
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        // This value is shared and outlives a test; without the reset, a test could read the
        // outcome left behind by the one before it.
        Arquivos::RetornoRegistroPaciente.clear();
        form = std::make_unique<TCad_Pacientes>();
        // Takes the place of the real sending: each message is recorded as contact, a bar and the
        // body, and the returned text is empty. The lambda holds the fixture, so the form that
        // owns it must go before the fixture does, which TearDown sees to.
        form->enviaWhatsapp = [this](const QString&, const QString& contato, const QString& corpo) {
            enviados << contato + QLatin1Char('|') + corpo;
            return QString();
        };
        form->show();
        // Qt gives the keyboard focus only to widgets of the active window, and the tests depend
        // on focus entering and leaving the fields.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The form is destroyed first, while the data modules and the cache it works with still
        // exist. Then the camera factory that the photo test installs and the pointer to the cache
        // are withdrawn, and the base fixture is taken down last.
        form.reset();
        setFabricaCamera({});
        setCacheParametros(nullptr);
        DadosFixture::TearDown();
    }

    // Types into a control of the form and leaves it with Tab, as a user does.
    void digita(QWidget* w, const QString& texto)
    {
        // A modal lookup that just closed leaves no active window offscreen.
        if (!w->isActiveWindow()) QApplication::setActiveWindow(w->window());
        w->setFocus();
        QApplication::processEvents();
        // With the old content selected, the typed keys replace it instead of being added to it. A
        // widget that is not a QLineEdit gets the keys just as it stands.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        QTest::keyClicks(w, texto);
        // Leaving the field is what makes the form check and convert the text, so a message that
        // the entry raises has to be expected before digita is called.
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A failed ASSERT returns from this helper alone: with a disabled button the failure is
    // recorded and the click skipped, but the calling test goes on with its next step.
    void clica(QPushButton* b)
    {
        ASSERT_TRUE(b->isEnabled()) << s(b->objectName());
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Runs `acao` (which opens a modal dialog) and, once the dialog shows, `noDialogo`.
    void comDialogo(const std::function<void()>& acao, const std::function<void()>& noDialogo)
    {
        // The timer is armed before acao because acao blocks until its dialog closes; the timer
        // then fires inside the dialog's own event loop. acao must really open such a dialog,
        // since the lambda holds both arguments by reference and they last only until this method
        // returns.
        QTimer::singleShot(0, [&] { noDialogo(); });
        acao();
    }
    // Reads the record being shown or edited, so the value may not be saved yet. Tests that need
    // the stored value ask valorGravado.
    db::Field* campo(const char* nome) { return DadosPacientes()->Paciente->fieldByName(nome); }
    // Searches the form's children by type and object name and gives null when none fits. Callers
    // pass the result straight on to clica, which dereferences it, so the name must match the
    // form.
    template <class T>
    T* controle(const char* nome) { return form->findChild<T*>(QLatin1String(nome)); }

    // Registers ANA CLARA PEREIRA through the controls; returns its code.
    double registra(ScriptedMessages& msgs)
    {
        // Clicking Incluir puts the form in insertion, which the fields typed below need; the
        // status text confirms it before anything is entered.
        clica(form->Incluir);
        EXPECT_EQ(s(form->Estado->text()), "Incluindo...");
        digita(form->w_Nome, "ana clara pereira");
        EXPECT_EQ(s(campo("A_NOME")->asString()), "ANA CLARA PEREIRA");
        // Nothing but the name has been typed so far, so SEGURADO and SEXO were filled in by the
        // form when the name field was left.
        EXPECT_EQ(s(campo("SEGURADO")->asString()), "ANA CLARA PEREIRA");
        EXPECT_EQ(s(campo("SEXO")->asString()), "F");
        // The insurer through its lookup (F1 in the code field).
        comDialogo([&] { form->DBEdit8->setFocus(); QTest::keyClick(form->DBEdit8, Qt::Key_F1); },
                   [&] {
                       TConsultaConvenio* c = ConsultaConvenio();
                       // The lookup searches when this timer fires after typing, so a 1 ms
                       // interval keeps the wait short. The spy is created before the keys are
                       // sent, or a quick search could finish unseen.
                       c->Timer1->setInterval(1);
                       QSignalSpy busca(c, &TConsultaConvenio::buscaFeita);
                       QTest::keyClicks(c->w_Busca, "SAUDE T");
                       EXPECT_TRUE(busca.wait(3000));
                       EXPECT_EQ(s(c->Query1->fieldByName("A_NOME")->asString()), "SAUDE TOTAL");
                       // Accepting the lookup closes it, which lets the key press that opened it
                       // return; the chosen code is then checked on the patient record.
                       QTest::mouseClick(c->BitBtn1, Qt::LeftButton);
                   });
        EXPECT_EQ(campo("CONVENIO")->asInteger(), 900);
        // The professional through its lookup (F1 in w_MedResp).
        comDialogo([&] { form->w_MedResp->setFocus(); QTest::keyClick(form->w_MedResp, Qt::Key_F1); },
                   [&] {
                       TConsultaMedicos* m = ConsultaMedicos();
                       m->Timer1->setInterval(1);
                       QSignalSpy busca(m, &TConsultaMedicos::buscaFeita);
                       QTest::keyClicks(m->w_Busca, "TEREZA");
                       EXPECT_TRUE(busca.wait(3000));
                       QTest::mouseClick(m->BitBtn1, Qt::LeftButton);
                   });
        EXPECT_EQ(campo("A_MEDICOS")->asInteger(), 900);
        const QDate nascimento = tav::test::nascimentoForaDeHoje(46);
        digita(form->w_NASC, nascimento.toString(QStringLiteral("ddMMyyyy")));
        EXPECT_EQ(campo("NASC")->asDate(), nascimento);
        // An adult's parents are not asked: both become a blank.
        EXPECT_EQ(s(campo("MAE")->asString()), " ");
        // The mother is typed after the birth date because leaving that field has just put a blank
        // in MAE; in the reverse order this name would be at risk. A later search finds the
        // patient by it.
        digita(form->w_MAE, "JOANA BATISTA");
        digita(form->w_IDENTIDADE, "MG777");
        // The check digits of this CPF hold: weights 10 down to 2 over 111444777 give 162, and
        // 1620 mod 11 is 3; weights 11 down to 2 over 1114447773 give 204, and 2040 mod 11 is 5. A
        // made-up number has to keep to this rule to pass as a CPF.
        digita(form->w_CPF, "11144477735");
        // Both kinds of quote turn into a blank, so X'77"1 is kept as X 77 1, with its length of
        // six characters unchanged.
        digita(form->w_Matricula, "X'77\"1");
        EXPECT_EQ(s(campo("MATRICULA")->asString()), "X 77 1");
        digita(form->w_ENDERECO, "RUA DAS FLORES");
        // A landline is typed with a leading zero to make up the eleven digits the field asks for:
        // 0, 31 and 33334444. The zero is dropped and a blank set after the area code, which gives
        // 31 33334444.
        digita(form->w_TELEFONE, "03133334444");
        EXPECT_EQ(s(campo("TELEFONE")->asString()), "31 33334444");
        digita(form->w_CELULAR, "31988887777");
        clica(form->Confirmar);
        // Opened from the menu, the form stays on the saved patient and says so.
        EXPECT_EQ(form->Estado->text(), QStringLiteral("Paciente %1 gravado: ANA CLARA PEREIRA").arg(campo("CODIGOPAC")->asInteger()));
        EXPECT_EQ(s(Arquivos::RetornoRegistroPaciente), "Gravou Registro");
        EXPECT_EQ(s(form->AtitudeTomada->text()), "G");
        (void)msgs;
        // The code is read from the data set after the save, which shows that the form still
        // stands on the patient it has just stored.
        return campo("CODIGOPAC")->asFloat();
    }

    // Lent to the parameter code by address for the length of a test.
    CacheParametros cache;
    // Built at the end of SetUp and released at the start of TearDown, so no test sees the window
    // state of another.
    std::unique_ptr<TCad_Pacientes> form;
    // One entry for each message the form sent, in order of sending; tests check its size to prove
    // that nothing went out.
    QStringList enviados;
};

// Wraps the handler that runs after a post so that a second connection inserts a patient at that
// very moment. A form that looked up its new row by the highest code or by the user would then
// land on the other patient.
TEST_F(CadPacientes, ASavedPatientIsTheRowItsInsertMadeWhileAnotherStationRegistersToo)
{
    // Another reception desk, logged in as the same user, registers a patient
    // between this insert and the form reading its new patient back.
    int outras = 0;
    // Takes the handler out of the data set and keeps it, so that the wrapper below can still call
    // it and the test can put it back.
    const auto antes = DadosPacientes()->Paciente->afterPost.replace(nullptr);
    DadosPacientes()->Paciente->afterPost = [&](db::DataSet& ds) {
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (A_NOME, SEXO, USER1) VALUES ('OUTRA ESTACAO %1', 'F', 1)")
                                   .arg(++outras));
        // The commit makes the other row visible to the form's connection before the original
        // handler runs; without it the two inserts would not meet.
        outra.defaultTransaction()->commit();
        outra.disconnect();
        antes(ds);
    };
    ScriptedMessages msgs;
    clica(form->Incluir);
    digita(form->w_Nome, "ana clara pereira");
    // The insurer and the professional are set on the fields directly, since their lookups are
    // exercised by registra and this test is about the save.
    campo("CONVENIO")->setValue(900);
    campo("A_MEDICOS")->setValue(900);
    digita(form->w_NASC, tav::test::nascimentoForaDeHoje(46).toString(QStringLiteral("ddMMyyyy")));
    digita(form->w_MAE, "JOANA BATISTA");
    digita(form->w_IDENTIDADE, "MG777");
    digita(form->w_CPF, "11144477735");
    digita(form->w_ENDERECO, "RUA DAS FLORES");
    clica(form->Confirmar);
    EXPECT_EQ(s(Arquivos::RetornoRegistroPaciente), "Gravou Registro");
    const double codigo = campo("CODIGOPAC")->asFloat();
    // The wrapper holds locals of this test by reference while the data set is shared, so it is
    // taken out and the original handler put back before those locals go out of scope.
    DadosPacientes()->Paciente->afterPost = nullptr;
    DadosPacientes()->Paciente->afterPost = antes;
    // Proves that the wrapper ran, and ran once; otherwise the checks below would pass without any
    // competing insert. GEN_ID with a step of 0 reads the generator without drawing from it, so if
    // this patient got 901, it must stand at 902.
    ASSERT_EQ(outras, 1);
    EXPECT_EQ(s(campo("A_NOME")->asString()), "ANA CLARA PEREIRA");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = %1").arg(codigo)).toString()),
              "ANA CLARA PEREIRA");
    // The other desk drew the generator last.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CODIGOPAC, 0) FROM RDB$DATABASE")).toDouble(), codigo + 1);
}

TEST_F(CadPacientes, APatientTypedThroughTheFormIsSavedAndFoundByEverySearch)
{
    ScriptedMessages msgs;
    const double codigo = registra(msgs);
    // Patient 900 exists already and the generator was set to 900, so a code that is not higher
    // would mean the form is standing on the old row. The searches below would then prove nothing
    // about the new one.
    ASSERT_GT(codigo, 900);
    const QString onde = QStringLiteral(" FROM PACIENTE WHERE CODIGOPAC = %1").arg(codigo);
    EXPECT_EQ(s(valorGravado("SELECT A_NOME" + onde).toString()), "ANA CLARA PEREIRA");
    // The phonetic form is stored beside the name at the save, and the misspelled search further
    // down depends on it.
    EXPECT_EQ(s(valorGravado("SELECT NOMEFONETICO" + onde).toString()), s(Fonetiza("ANA CLARA PEREIRA")));
    EXPECT_EQ(valorGravado("SELECT CONVENIO" + onde).toInt(), 900);
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS" + onde).toInt(), 900);
    EXPECT_EQ(s(valorGravado("SELECT TELEFONE" + onde).toString()), "31 33334444");
    // No password of the results site is kept before one is sent.
    EXPECT_TRUE(valorGravado("SELECT SENHA" + onde).toString().isEmpty());

    // Every search of the patient list finds it.
    TConsultaListaPac lista;
    lista.Timer1->setInterval(1);
    lista.prepara();
    lista.show();
    QApplication::processEvents();
    // Runs one search by typing and gives the code of the row found. Both boxes are set on each
    // call because they keep their state from the search before, and the spy exists before the
    // first key so that the signal is not missed.
    const auto porNome = [&](const QString& texto, bool parcial, bool fonetica) {
        lista.w_BuscaParcial->setChecked(parcial);
        lista.CheckFonetica->setChecked(fonetica);
        lista.w_Busca->clear();
        lista.w_Busca->setFocus();
        QSignalSpy busca(&lista, &TConsultaListaPac::buscaFeita);
        QTest::keyClicks(lista.w_Busca, texto);
        EXPECT_TRUE(busca.wait(3000)) << s(texto);
        return lista.CodigoPacNo();
    };
    // The five searches take different ways to the same patient: the start of the name, a word
    // inside it with the partial box on, a misspelling by sound, a leading % with the partial box
    // off, and the eleven digits of the CPF typed in the name box.
    EXPECT_EQ(porNome("ANA CLA", false, false), codigo);
    EXPECT_EQ(porNome("CLARA", true, false), codigo);
    EXPECT_EQ(porNome("ANNA KLARA PEREYRA", false, true), codigo);
    EXPECT_EQ(porNome("%CLARA PEREIRA", false, false), codigo);
    EXPECT_EQ(porNome("11144477735", false, false), codigo);
    // These searches run on the click itself, so the text can be set in one go and the result read
    // without waiting for a signal. A search that finds nothing gives 0.
    const auto porBotao = [&](QLineEdit* e, QPushButton* b, const QString& texto) {
        e->setText(texto);
        QTest::mouseClick(b, Qt::LeftButton);
        return lista.CodigoPacNo();
    };
    EXPECT_EQ(porBotao(lista.w_Busca1, lista.BitBtn3, "MG777"), codigo);
    // The number is sought as it was stored, with blanks where the quotes were typed; the small x
    // shows that case does not matter to this search.
    EXPECT_EQ(porBotao(lista.Edit1, lista.BitBtn5, "x 77 1"), codigo);
    EXPECT_EQ(porBotao(lista.Edit2, lista.BitBtn6, "joana batista"), codigo);
    // A quote in a typed text is a character, not a way into the statement.
    EXPECT_EQ(porBotao(lista.w_Busca1, lista.BitBtn3, "X' OR '1'='1"), 0);
    // A text longer than its column finds nothing instead of failing.
    const QString longo(3000, QLatin1Char('X'));
    EXPECT_EQ(porBotao(lista.w_Busca1, lista.BitBtn3, longo), 0);
    EXPECT_EQ(porBotao(lista.Edit1, lista.BitBtn5, longo), 0);
    EXPECT_EQ(porBotao(lista.Edit2, lista.BitBtn6, longo), 0);
    lista.w_BuscaParcial->setChecked(true);
    lista.CheckFonetica->setChecked(false);
    lista.w_Busca->setText(longo);
    // The name search is called directly here, without keys or timer, so its result can be read on
    // the next line.
    lista.BuscaNome();
    EXPECT_EQ(lista.CodigoPacNo(), 0);
    // Ok positions the shared patient on the chosen row.
    porBotao(lista.Edit2, lista.BitBtn6, "RITA DA SILVA");
    QTest::mouseClick(lista.BitBtn1, Qt::LeftButton);
    // 1 is QDialog::Accepted: the click closed the list with a choice, and the shared patient data
    // set has moved from the new patient to 900.
    EXPECT_EQ(lista.result(), 1);
    EXPECT_EQ(campo("CODIGOPAC")->asInteger(), 900);
}

// Repeats the values of patient 900 one by one in a new record. The name is asked about, with No
// keeping the new record and Yes dropping it; the identity is announced; the CPF is kept out of
// its field.
TEST_F(CadPacientes, ADuplicateNameIdentityAndCpfAreWarned)
{
    ScriptedMessages msgs;
    clica(form->Incluir);
    // The answer No keeps the insertion going, which the rest of the test needs until Yes is given
    // at its end.
    msgs.expect(ui::MsgKind::Information, "Nome já Cadastrado\rFicha nº: 900", ui::Answer::No);
    digita(form->w_Nome, "Jose da silva");
    EXPECT_EQ(s(form->Estado->text()), "Incluindo...");
    msgs.expect(ui::MsgKind::Information, "O RG MG900 já existe para o paciente\rCódigo: 900\rNome: JOSE DA SILVA");
    digita(form->w_IDENTIDADE, "MG900");
    msgs.expect(ui::MsgKind::Warning, "Já Existe um usuário utilizando este C.P.F.\rProntuário: 900");
    digita(form->w_CPF, "52998224725");
    EXPECT_TRUE(campo("A_CPF")->isNull());
    msgs.verifyDone();
    // What was typed stays, with the focus, to be corrected; Esc drops it.
    EXPECT_EQ(s(form->w_CPF->displayText()), "529.982.247-25");
    EXPECT_TRUE(form->w_CPF->hasFocus());
    QTest::keyClick(form->w_CPF, Qt::Key_Escape);
    EXPECT_EQ(s(form->w_CPF->displayText()), "___.___.___-__");
    EXPECT_TRUE(campo("A_CPF")->isNull());
    EXPECT_EQ(s(form->Estado->text()), "Incluindo...");

    // Yes goes to the registered patient and drops the new one.
    msgs.expect(ui::MsgKind::Information, "Nome já Cadastrado", ui::Answer::Yes);
    // The record already holds JOSE DA SILVA from the first part, so another name goes in first to
    // make the second entry a change again. JOSE DA SILVAX belongs to nobody and raises no
    // message.
    digita(form->w_Nome, "JOSE DA SILVAX");
    digita(form->w_Nome, "JOSE DA SILVA");
    msgs.verifyDone();
    // The insertion is gone and the form shows the registered patient, so no Cancel is needed at
    // the end of this test.
    EXPECT_EQ(s(form->Estado->text()), "Navegando...");
    EXPECT_EQ(campo("CODIGOPAC")->asInteger(), 900);
}

// Every refusal of a field shows its text and keeps the record being typed.
TEST_F(CadPacientes, FieldRulesRefuseWithTheirTexts)
{
    ScriptedMessages msgs;
    clica(form->Incluir);
    // Each row pairs a refused name with the start of its message. A single letter counts as an
    // abbreviation with or without its dot, and two blanks in a row are refused even between whole
    // words.
    const struct {
        const char* nome;
        const char* texto;
    } casos[] = {
        {"MARIA", "Não é possivel utilizar apenas 1 nome\rNome do paciente deve ter no mínimo 2 nomes"},
        {"MARIA J. SOUZA", "Não é Permitida a abreviação do nome"},
        {"MARIA  SOUZA", "Não é Permitida a utilização de Espaço Duplo"},
        {"MARIA J SOUZA", "Não é Permitida a abreviação do nome"},
    };
    for (const auto& c : casos) {
        // Expectation, entry and verification go together within each turn, so a message that
        // fails to come is reported for its own name and does not shift the ones after it.
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.texto));
        digita(form->w_Nome, QString::fromUtf8(c.nome));
        msgs.verifyDone();
        EXPECT_EQ(s(form->Estado->text()), "Incluindo...") << c.nome;
    }
    // The conjunction E alone between blanks passes; an accented name loses its accents.
    digita(form->w_Nome, "MARIA E SOUZA");
    digita(form->w_Nome, QString::fromUtf8("JOÃO ÁVILA"));
    EXPECT_EQ(s(campo("A_NOME")->asString()), "JOAO AVILA");
    // The sex follows the name: this one gives M, while ANA CLARA PEREIRA in registra gives F.
    EXPECT_EQ(s(campo("SEXO")->asString()), "M");

    msgs.expect(ui::MsgKind::Warning, "Número do telefone deve ter 11 digitos");
    // Eight digits without the area code fall short of the eleven required; the next entry has 31
    // before nine digits and passes.
    digita(form->w_TELEFONE, "33334444");
    msgs.verifyDone();
    // The focus stays on the phone until it is right.
    EXPECT_TRUE(form->w_TELEFONE->hasFocus());
    digita(form->w_TELEFONE, "31933334444");
    EXPECT_EQ(s(form->w_TELEFONE->displayText()), "(31) 93333-4444");

    // The registration number must have the insurer's length at the save.
    campo("CONVENIO")->setValue(901);
    digita(form->w_ENDERECO, "RUA A");
    digita(form->w_IDENTIDADE, "MG1");
    digita(form->w_NASC, nascidoOntem());
    // Ten digits against the eleven that insurer 901 asks for. The length is checked when saving
    // and not on leaving the field, so the message is expected only after this entry.
    digita(form->w_Matricula, "1234567890");
    msgs.expect(ui::MsgKind::Warning, "Tamanho da Matricula deve\rser igual a 11 digitos.");
    clica(form->Confirmar);
    msgs.verifyDone();
    EXPECT_EQ(s(form->Estado->text()), "Incluindo...");

    // A workstation that wants unique identities refuses a second one.
    Arquivos::IniConfig->writeString("main", "RGUnico", "1");
    // Eleven digits clear the earlier refusal, so that the next save gets as far as the identity
    // rule.
    digita(form->w_Matricula, "12345678901");
    msgs.expect(ui::MsgKind::Information, "O RG MG900 já existe");
    // The repeated identity is announced when the field is left and stays in the record; it is the
    // save, under the RGUnico setting, that refuses it. That is why two messages are expected, one
    // before each step.
    digita(form->w_IDENTIDADE, "MG900");
    msgs.expect(ui::MsgKind::Warning, "Pacientes com a mesma identidade\rNome: JOSE DA SILVA\rNasc: 06/05/1970");
    clica(form->Confirmar);
    msgs.verifyDone();
    EXPECT_EQ(s(form->Estado->text()), "Incluindo...");

    // Cancel asks first, then leaves the new row.
    msgs.expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    clica(form->NaoConfirmar);
    EXPECT_EQ(s(Arquivos::RetornoRegistroPaciente), "Cancelou");
    EXPECT_EQ(s(form->Estado->text()), "Navegando...");
}

TEST_F(CadPacientes, ACepTypedWithItsDashIsStoredAsItsDigits)
{
    ScriptedMessages msgs;
    clica(form->Incluir);
    campo("UF")->setValue(QStringLiteral("MG"));
    // Nine characters are typed and eight are stored: the dash goes and 30130150 remains.
    digita(form->w_CEP, "30130-150");
    EXPECT_EQ(s(campo("CEP")->asString()), "30130150");
    msgs.verifyDone();
    // Ends the insertion inside the test with its question answered, so that TearDown destroys a
    // form with no record pending.
    msgs.expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    clica(form->NaoConfirmar);
}

TEST_F(CadPacientes, MandatoryFieldsOfTheInsurerArePaintedAndRequired)
{
    executa("UPDATE CONVENIO SET PC_MAE = '1', PC_A_CPF = '1', PC_TELEFONE = '1' WHERE CONVENIO = 900");
    // Closing the insurers' data set makes the next use read the row again; otherwise the flags
    // just updated could go unseen.
    DadosConvenios()->Convenio->close();
    ScriptedMessages msgs;
    clica(form->Incluir);
    digita(form->w_Nome, "PAULO NUNES");
    campo("CONVENIO")->setValue(900);
    // The insurer was set on the field and not through a control, so the test asks for the
    // painting itself before it compares colours.
    form->MudaCorObrigatorio();
    const QColor obrigatorio(240, 183, 188), normal(226, 226, 197);
    EXPECT_EQ(TCad_Pacientes::corDe(form->w_TELEFONE), obrigatorio);
    EXPECT_EQ(TCad_Pacientes::corDe(form->w_CPF), obrigatorio);
    EXPECT_EQ(TCad_Pacientes::corDe(form->w_ENDERECO), normal);
    // A foreign patient never has the CPF required.
    campo("NACIONALIDADE")->setValue("045");
    form->MudaCorObrigatorio();
    EXPECT_EQ(TCad_Pacientes::corDe(form->w_CPF), normal);
    // The save requires what the insurer asks: the empty phone is refused,
    // named as the form shows it, and the cursor goes there.
    msgs.expect(ui::MsgKind::Warning, "Campo 'Telefone' deve ter um valor");
    // With the birth date given and the CPF no longer asked of a foreign patient, the empty phone
    // is what stops this save.
    digita(form->w_NASC, nascidoOntem());
    clica(form->Confirmar);
    EXPECT_EQ(s(form->Estado->text()), "Incluindo...");
    EXPECT_TRUE(form->w_TELEFONE->hasFocus());
}

// Follows one password from the message to the table: it is read out of the text sent, compared
// with the stored value through confereSenha, then replaced by a second one that makes the first
// fail.
TEST_F(CadPacientes, TheWhatsappPasswordIsSentOnceAndKeptOnlyAsItsHash)
{
    // The iteration count is a setting that stays in force after the test, so the default is put
    // back at the end.
    senhaweb::setIteracoes(1000);
    ScriptedMessages msgs;
    executa("UPDATE PACIENTE SET SENHA = NULL, A_CPF = '12345678909' WHERE CODIGOPAC = 900");
    dados->FixaPaciente("900");
    // No mobile number: nothing sent, nothing stored.
    msgs.expect(ui::MsgKind::Information, "Número do Celular do Paciente não está preenchido");
    clica(form->BitBtn18);
    EXPECT_TRUE(valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 900").toString().isEmpty());
    EXPECT_TRUE(enviados.isEmpty());

    executa("UPDATE PACIENTE SET CELULAR = '31999990000' WHERE CODIGOPAC = 900");
    // The column was changed by a direct UPDATE, so the shared record is read again for the form
    // to see the mobile number.
    DadosPacientes()->Paciente->refresh();
    clica(form->BitBtn18);
    // An ASSERT and not an EXPECT, because the next lines index the list and an empty one would be
    // read out of bounds.
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_TRUE(enviados[0].startsWith("5531999990000|"));
    // Takes what follows the last " senha: " in the recorded message, which is the password
    // itself; its ten characters are then compared with the stored value.
    const QString primeira = enviados[0].section(QStringLiteral(" senha: "), -1);
    EXPECT_EQ(primeira.size(), 10);
    const QString guardada = valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 900").toString();
    EXPECT_FALSE(guardada.contains(primeira));
    EXPECT_TRUE(confereSenha(primeira, guardada));

    // Asked again: only when the user says so, a new password replaces the
    // first, which no longer opens the site.
    msgs.expect(ui::MsgKind::Confirmation, "O paciente já tem senha", ui::Answer::No);
    // After No the list still holds one message, so neither a new password nor the old one was
    // sent.
    clica(form->BitBtn18);
    EXPECT_EQ(enviados.size(), 1);
    msgs.expect(ui::MsgKind::Confirmation, "O paciente já tem senha", ui::Answer::Yes);
    clica(form->BitBtn18);
    ASSERT_EQ(enviados.size(), 2);
    const QString segunda = enviados[1].section(QStringLiteral(" senha: "), -1);
    EXPECT_NE(segunda, primeira);
    const QString nova = valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 900").toString();
    EXPECT_TRUE(confereSenha(segunda, nova));
    // The new stored value replaces the old one instead of joining it, so the first password must
    // fail against it.
    EXPECT_FALSE(confereSenha(primeira, nova));
    senhaweb::setIteracoes(IteracoesSenhaPadrao);
}

TEST_F(CadPacientes, APasswordTheGatewayDidNotTakeIsNotStored)
{
    senhaweb::setIteracoes(1000);
    ScriptedMessages msgs;
    executa("UPDATE PACIENTE SET SENHA = NULL, A_CPF = '12345678909', CELULAR = '31999990000' WHERE CODIGOPAC = 900");
    int tentativas = 0;
    // The comma expression counts the call and then answers false, meaning that the message was
    // not taken. The password is stored only after a successful sending, so the column stays
    // empty.
    EXPECT_EQ(senhaweb::enviaNovaSenha(900, [&](const QString&, const QString&, const QString&) { return ++tentativas, false; }),
              senhaweb::Envio::NaoEnviada);
    EXPECT_EQ(tentativas, 1);
    EXPECT_TRUE(valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 900").toString().isEmpty());
    // Without a CPF (the site's login) nothing goes out.
    executa("UPDATE PACIENTE SET A_CPF = NULL WHERE CODIGOPAC = 900");
    msgs.expect(ui::MsgKind::Information, "O sistema só pode enviar mensagens para paciente com C.P.F. preenchidos");
    // This sender would answer true, but the missing CPF is found before it is called, so the
    // count stays at 1 from the first part.
    EXPECT_EQ(senhaweb::enviaNovaSenha(900, [&](const QString&, const QString&, const QString&) { return ++tentativas, true; }),
              senhaweb::Envio::SemCpf);
    EXPECT_EQ(tentativas, 1);
    senhaweb::setIteracoes(IteracoesSenhaPadrao);
}

// The demo patients as ./run.sh lays them: each is changed (a new mobile) and
// saved without a message, and keeps its record numbers.
TEST_F(CadPacientes, EveryDemoPatientIsSavedAfterAChange)
{
    for (const int codigo : {51, 52, 53, 54}) {
        SCOPED_TRACE(codigo);
        ScriptedMessages msgs;
        dados->FixaPaciente(QString::number(codigo));
        ASSERT_EQ(campo("CODIGOPAC")->asInteger(), codigo);
        clica(form->Alterar);
        // Builds an eleven-digit mobile number that differs for each patient: 51 gives 51001,
        // padded to six places as 051001, and the whole reads 31977051001.
        digita(form->w_CELULAR, QStringLiteral("31977%1").arg(codigo * 1000 + 1, 6, 10, QLatin1Char('0')));
        clica(form->Confirmar);
        EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
        EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse);
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CELULAR FROM PACIENTE WHERE CODIGOPAC = %1").arg(codigo)).toString()),
                  s(QStringLiteral("31977%1").arg(codigo * 1000 + 1, 6, 10, QLatin1Char('0'))));
        // The data modules are shared, so a record left in edit by a failed save is dropped here;
        // otherwise the next patient would start with it still open.
        if (DadosPacientes()->Paciente->state() != db::State::Browse) DadosPacientes()->Paciente->cancel();
    }
}

// A patient stored without a required number is named by the box the user
// sees, and the cursor goes there; the user who registered has no box and
// is named as the audit window names him.
TEST_F(CadPacientes, ARequiredFieldLeftEmptyIsNamedByItsBox)
{
    // Each case names a column, the label the user must read in the message and the box that must
    // get the cursor. A null box means that the form has none for that column and the focus is not
    // checked.
    const struct {
        const char* coluna;
        const char* rotulo;
        QWidget* caixa;
    } casos[] = {{"GAVETA", "Ficha Amb.", controle<QWidget>("w_GAVETA")},
                 {"GAVETA1", "Prontuário Intern.", controle<QWidget>("w_GAVETA2")},
                 {"CODIGO", "Responsável pela Inclusão", nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        // All three columns are filled again first, undoing the NULL left by the case before;
        // exactly one is empty when the form saves, so the message can name no other.
        executa(QStringLiteral("UPDATE PACIENTE SET GAVETA = 1, GAVETA1 = 1, CODIGO = 1 WHERE CODIGOPAC = 900"));
        executa(QStringLiteral("UPDATE PACIENTE SET %1 = NULL WHERE CODIGOPAC = 900").arg(QLatin1String(c.coluna)));
        dados->FixaPaciente("900");
        DadosPacientes()->Paciente->refresh();
        ScriptedMessages msgs;
        clica(form->Alterar);
        digita(form->w_CELULAR, "31977770000");
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Campo '%1' deve").arg(QString::fromUtf8(c.rotulo)));
        clica(form->Confirmar);
        msgs.verifyDone();
        if (c.caixa) EXPECT_EQ(QApplication::focusWidget(), c.caixa);
        // The refused save leaves the record in edit, so it is cancelled here before the next case
        // changes the row and clicks Alterar again.
        msgs.expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
        clica(form->NaoConfirmar);
    }
}

TEST_F(CadPacientes, MothersNameAndRegistrationNumberTakeSpacesAndSearchOnEnter)
{
    ScriptedMessages msgs;
    TConsultaListaPac lista;
    lista.prepara();
    lista.show();
    QApplication::setActiveWindow(&lista);
    QApplication::processEvents();
    // The mother's name already has blanks in the fixture; the registration number gets one from
    // the UPDATE below, so both texts put a space through the keyboard.
    const struct {
        QLineEdit* campo;
        const char* texto;
    } casos[] = {{lista.Edit2, "rita da silva"}, {lista.Edit1, "m 900"}};
    executa("UPDATE PACIENTE SET MATRICULA = 'M 900' WHERE CODIGOPAC = 900");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The name box is emptied so that its later content can be trusted as a result of the
        // search: it stays empty while typing and shows the patient's name after Enter.
        lista.w_Busca->clear();
        c.campo->clear();
        c.campo->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(c.campo, QString::fromUtf8(c.texto));
        // Every space is in the text; nothing was searched while typing.
        EXPECT_EQ(s(c.campo->text()), QString::fromUtf8(c.texto).toUpper().toStdString());
        EXPECT_TRUE(lista.w_Busca->text().isEmpty());
        QTest::keyClick(c.campo, Qt::Key_Return);
        EXPECT_EQ(lista.CodigoPacNo(), 900);
        EXPECT_EQ(s(lista.w_Busca->text()), "JOSE DA SILVA");
    }
}

// A partial search of two words ("Busca Parcial", "JOSE SILVA", Enter on the
// patient found), then the list opened again as the book's "Marcar" and the
// register's F3 open it: each opening reads the list whole, as the first.
TEST_F(CadPacientes, TheListOpensWholeAgainAfterAPartialSearch)
{
    ScriptedMessages msgs;
    TConsultaListaPac lista;
    lista.Timer1->setInterval(1);
    // Counts the patients whose names sort from A on, the rows the list is compared with when it
    // opens. More than one is needed, or a list still narrowed to the patient found would look the
    // same as a whole one.
    const int pacientes = valorGravado("SELECT COUNT(*) FROM PACIENTE WHERE A_NOME >= 'A'").toInt();
    ASSERT_GT(pacientes, 1);
    bool visto = false;
    // Armed before ShowPaciente, which blocks until the list closes. The flag tells a callback
    // that ran from one that never got its window, a case in which its checks would be silently
    // skipped.
    tav::test::quandoModal<TConsultaListaPac>(visto, [](TConsultaListaPac* l) {
        // A click toggles the box, so it is clicked only when it is off; a box already on would
        // otherwise be switched off.
        if (!l->w_BuscaParcial->isChecked()) QTest::mouseClick(l->w_BuscaParcial, Qt::LeftButton);
        EXPECT_TRUE(l->w_BuscaParcial->isChecked());
        l->w_Busca->setFocus();
        QSignalSpy busca(l, &TConsultaListaPac::buscaFeita);
        QTest::keyClicks(l->w_Busca, QStringLiteral("JOSE SILVA"));
        EXPECT_TRUE(busca.wait(3000));
        EXPECT_EQ(l->CodigoPacNo(), 900);
        // Enter accepts the patient found and closes the list, which is what makes ShowPaciente
        // return 1.
        QTest::keyClick(l->w_Busca, Qt::Key_Return);
    });
    EXPECT_EQ(lista.ShowPaciente(), 1);
    ASSERT_TRUE(visto);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        visto = false;
        // Starts at -1 so that a callback that did not run cannot be taken for an empty list.
        int linhas = -1;
        tav::test::quandoModal<TConsultaListaPac>(visto, [&linhas](TConsultaListaPac* l) {
            linhas = l->DBGrid1->model()->rowCount();
            l->reject();
        });
        EXPECT_NO_THROW(lista.ShowPaciente());
        msgs.verifyDone();
        EXPECT_TRUE(visto);
        // The opening list shows at most 100 rows: with 40 patients 40 are expected, with 250 just
        // 100.
        EXPECT_EQ(linhas, std::min(pacientes, 100));
    }
}

// The list's phone column shows a mobile number whole, as its cell draws it
// (the number and a blank, two pixels off each side), not cut at its last digit.
TEST_F(CadPacientes, ThePatientListShowsAMobileNumberWhole)
{
    ScriptedMessages msgs;
    executa("UPDATE PACIENTE SET TELEFONE = '31988887777' WHERE CODIGOPAC = 900");
    TConsultaListaPac lista;
    bool visto = false;
    // A width of -1 stands for a column that was not found, so a renamed heading fails the
    // comparison instead of passing unnoticed.
    int largura = -1, precisa = 0;
    tav::test::quandoModal<TConsultaListaPac>(visto, [&](TConsultaListaPac* l) {
        QAbstractItemModel* m = l->DBGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Telefone")) largura = l->DBGrid1->columnWidth(c);
        precisa = QFontMetrics(l->DBGrid1->font()).horizontalAdvance(QStringLiteral("(31) 98888-7777 ")) + 4;
        l->reject();
    });
    lista.ShowPaciente();
    ASSERT_TRUE(visto);
    EXPECT_GE(largura, precisa);
    msgs.verifyDone();
}

TEST_F(CadPacientes, ClicksOnBirthDateAndRegistrationNumberExplainThem)
{
    ScriptedMessages msgs;
    QTest::mouseClick(form->w_NASC, Qt::LeftButton);
    // The birth date is the fixture's, and the expected text is worked out with the same age
    // functions on today's date, since fixed ages would go stale with the calendar.
    const QDate nasc(1970, 5, 6), hoje = QDate::currentDate();
    EXPECT_EQ(s(form->w_NASC->toolTip()),
              s(QStringLiteral("Idade: ") + core::IdadeExtenso(nasc, hoje) + QStringLiteral("\nIdade para Laudos: ") +
                core::FaixaEtaria(QStringLiteral("M"), nasc, hoje) + QStringLiteral("\nIdade Resumida: ") +
                QString::number(core::CalculaIdade(nasc, hoje)) + QStringLiteral(" anos")));
    QTest::mouseClick(form->w_Matricula, Qt::LeftButton);
    // The 4 is the length of M900, the number stored by SetUp.
    EXPECT_EQ(s(form->w_Matricula->toolTip()), "Tamanho da Matricula Digitada: 4");
}

TEST_F(CadPacientes, EveryStoredColourCodeIsShown)
{
    ScriptedMessages msgs;
    // Digits and letters both occur as stored codes, and the texts differ with them: a digit is
    // shown with its number before the name, a letter with the name alone.
    const struct {
        const char* codigo;
        const char* texto;
    } casos[] = {{"9", "9-SEM INFORMAÇÃO"}, {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"5", "5-INDIGENA"},
                 {"A", "AMARELA"},          {"P", "PARDO"},          {"N", "NEGRO"}};
    for (const auto& c : casos) {
        executa("UPDATE PACIENTE SET COR = :P0 WHERE CODIGOPAC = 900", {QString::fromLatin1(c.codigo)});
        // Closing the data set forces the row to be read again, so the box shows the code just
        // stored and not the one from the turn before.
        DadosPacientes()->Paciente->close();
        dados->FixaPaciente("900");
        QApplication::processEvents();
        EXPECT_EQ(s(form->w_Cor->currentText()), c.texto) << c.codigo;
    }
    executa("UPDATE PACIENTE SET COR = 'I' WHERE CODIGOPAC = 900");
    DadosPacientes()->Paciente->close();
    dados->FixaPaciente("900");
    // For this code the test fixes the data behind the entry and asks only for some text to be
    // shown. The code must stay behind the entry, because a form that lost it could not store it
    // again.
    EXPECT_EQ(s(form->w_Cor->currentData().toString()), "I");
    EXPECT_FALSE(form->w_Cor->currentText().isEmpty());
}

// A landline kept as its ten digits reads whole, a mobile number with its
// eleven, whichever the patient shown before had.
TEST_F(CadPacientes, StoredPhonesShowInTheirOwnLength)
{
    ScriptedMessages msgs;
    // The cases alternate between eleven and ten digits, so each number is shown after one of the
    // other length and a mask left over from before would be caught.
    const struct {
        const char *guardado, *mostrado;
    } casos[] = {{"31988887777", "(31) 98888-7777"}, {"3132221234", "(31) 3222-1234"}, {"31988887777", "(31) 98888-7777"},
                 {"31 33334444", "(31) 3333-4444"}};
    for (const auto& c : casos) {
        executa("UPDATE PACIENTE SET TELEFONE = :P0 WHERE CODIGOPAC = 900", {QString::fromLatin1(c.guardado)});
        DadosPacientes()->Paciente->close();
        dados->FixaPaciente("900");
        QApplication::processEvents();
        EXPECT_EQ(s(form->w_TELEFONE->displayText()), c.mostrado) << c.guardado;
    }
}

// The patient list and the professionals' lookup show the phones they list
// as every phone box does, landline and mobile (a landline kept with the
// blank after its area code too): what the grid paints is read.
TEST_F(CadPacientes, TheListsShowPhonesInThePhoneBoxesMask)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    const struct {
        const char *fixo, *celular, *fixoMostrado, *celularMostrado;
    } casos[] = {{"3132221234", "31988887777", "(31) 3222-1234", "(31) 98888-7777"},
                 {"31 33337777", "31988887777", "(31) 3333-7777", "(31) 98888-7777"}};
    // Compares whole painted texts after trimming, because the grid adds a blank to a phone; a
    // number cut at its last digit does not match.
    const auto mostra = [](const QStringList& pintados, const char* texto) {
        for (const QString& t : pintados)
            if (t.trimmed() == QLatin1String(texto)) return true;
        return false;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fixo);
        executa("UPDATE PACIENTE SET TELEFONE = :P0, CELULAR = :P1 WHERE CODIGOPAC = 900",
                {QString::fromLatin1(c.fixo), QString::fromLatin1(c.celular)});
        executa("UPDATE MEDICOS SET TELEFONE1 = :P0, TELEFONE3 = :P1 WHERE A_MEDICOS = 900",
                {QString::fromLatin1(c.fixo), QString::fromLatin1(c.celular)});

        // Both lists are built anew in each turn, after the updates, so that what they paint comes
        // from the values just stored.
        TConsultaListaPac lista;
        lista.Timer1->setInterval(1);
        lista.prepara();
        lista.show();
        QApplication::processEvents();
        lista.w_Busca->setFocus();
        QSignalSpy buscaPac(&lista, &TConsultaListaPac::buscaFeita);
        QTest::keyClicks(lista.w_Busca, "JOSE DA SILVA");
        ASSERT_TRUE(buscaPac.wait(3000));
        // The painted texts say nothing about their row, so the list must stand on patient 900
        // before they are read.
        ASSERT_EQ(lista.CodigoPacNo(), 900);
        QApplication::processEvents();
        const QStringList pac = tav::test::textosPintados(lista.DBGrid1);
        EXPECT_TRUE(mostra(pac, c.fixoMostrado)) << s(pac.join(QLatin1Char('|')));
        EXPECT_TRUE(mostra(pac, c.celularMostrado)) << s(pac.join(QLatin1Char('|')));

        TConsultaMedicos medicos;
        medicos.Timer1->setInterval(1);
        medicos.prepara();
        medicos.show();
        QApplication::processEvents();
        medicos.w_Busca->setFocus();
        QSignalSpy buscaMed(&medicos, &TConsultaMedicos::buscaFeita);
        QTest::keyClicks(medicos.w_Busca, "TEREZA");
        ASSERT_TRUE(buscaMed.wait(3000));
        QApplication::processEvents();
        const QStringList med = tav::test::textosPintados(medicos.DBGrid1);
        EXPECT_TRUE(mostra(med, c.fixoMostrado)) << s(med.join(QLatin1Char('|')));
        EXPECT_TRUE(mostra(med, c.celularMostrado)) << s(med.join(QLatin1Char('|')));
    }
}

// The patient list and the professionals' lookup show a name at its
// column's full length whole in its cell: each line painted of the cell
// (the name in bold, wrapped at its words if it must, the details under
// it) within the column's room, and the name's words all painted.
TEST_F(CadPacientes, TheListsShowAFullLengthNameWholeInItsCell)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    const QString paciente = QStringLiteral("ZULEICA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDER");  // 50
    const QString mae = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLE");       // 50
    const QString medico = QStringLiteral("ZULEICA TAVARES DE ALBUQUERQUE CAVALCANT");               // 40
    // The lengths are asserted because the test is about names that fill their columns; a
    // shortened literal would weaken it without any sign.
    ASSERT_EQ(paciente.size(), 50);
    ASSERT_EQ(mae.size(), 50);
    ASSERT_EQ(medico.size(), 40);
    executa("UPDATE PACIENTE SET A_NOME = :P0, MAE = :P1 WHERE CODIGOPAC = 900", {paciente, mae});
    executa("UPDATE MEDICOS SET A_NOME = :P0 WHERE A_MEDICOS = 900", {medico});
    // Every text painted in the name column fits the column less its
    // margins, the first line's in bold.
    const auto confere = [](ui::DBGrid* grade, const QString& nome, const QString& outro) {
        const int coluna = grade->dataModel()->columnOfField(QStringLiteral("A_NOME"));
        // A failed ASSERT inside the lambda leaves the lambda only; it protects the column width
        // read further down from an index of -1.
        ASSERT_GE(coluna, 0);
        // The name is drawn in bold, which is usually wider than the grid's own font, so measuring
        // it in the plain font could pass a name that does not fit.
        QFont negrito = grade->font();
        negrito.setBold(true);
        const QStringList pintados = tav::test::textosPintados(grade);
        // Collects the texts of the cell: a painted piece of the name, as wrapping produces, or
        // the line that holds the detail text passed in outro.
        QStringList daCelula;
        for (const QString& t : pintados)
            if (!t.trimmed().isEmpty() && (nome.contains(t.trimmed()) || t.contains(outro))) daCelula << t.trimmed();
        EXPECT_FALSE(daCelula.isEmpty()) << s(pintados.join(QLatin1Char('|')));
        // The detail line is measured in the plain font and the others in bold, with 10 pixels
        // kept for the margins; in a column of 300 pixels a text may take 290.
        for (const QString& t : daCelula)
            EXPECT_LE(QFontMetrics(t.contains(outro) ? grade->font() : negrito).horizontalAdvance(t) + 10, grade->columnWidth(coluna)) << s(t);
        for (const QString& palavra : nome.split(QLatin1Char(' ')))
            EXPECT_TRUE(daCelula.join(QLatin1Char(' ')).contains(palavra)) << s(palavra) << " | " << s(daCelula.join(QLatin1Char('|')));
        // The pieces joined by blanks in painting order must give back the full name, which fails
        // if a word was split, dropped or painted out of order.
        EXPECT_TRUE(daCelula.join(QLatin1Char(' ')).contains(nome)) << s(daCelula.join(QLatin1Char('|')));
    };

    TConsultaListaPac lista;
    lista.Timer1->setInterval(1);
    lista.prepara();
    lista.show();
    QApplication::processEvents();
    lista.w_Busca->setFocus();
    QSignalSpy buscaPac(&lista, &TConsultaListaPac::buscaFeita);
    QTest::keyClicks(lista.w_Busca, "ZULEICA APARECIDA");
    ASSERT_TRUE(buscaPac.wait(3000));
    ASSERT_EQ(lista.CodigoPacNo(), 900);
    QApplication::processEvents();
    confere(lista.DBGrid1, paciente, QStringLiteral("Mãe: ") + mae);

    TConsultaMedicos medicos;
    medicos.Timer1->setInterval(1);
    medicos.prepara();
    medicos.show();
    QApplication::processEvents();
    medicos.w_Busca->setFocus();
    QSignalSpy buscaMed(&medicos, &TConsultaMedicos::buscaFeita);
    QTest::keyClicks(medicos.w_Busca, "ZULEICA TAVARES");
    ASSERT_TRUE(buscaMed.wait(3000));
    QApplication::processEvents();
    // For a professional the start of the detail line is enough, since confere looks for outro
    // inside the painted text.
    confere(medicos.DBGrid1, medico, QStringLiteral("Especialidades: "));
}

TEST_F(CadPacientes, TheButtonBarMovesAboveAndBelowAndFitsItsCaptions)
{
    ScriptedMessages msgs;
    auto* barra = form->findChild<QFrame*>(QStringLiteral("PanelBottom"));
    auto* dados_ = form->findChild<QWidget*>(QStringLiteral("ScrollDados"));
    ASSERT_TRUE(barra && dados_);
    // A fixed width makes the comparison repeatable, and the events are processed so that the
    // layout has placed the buttons before they are measured.
    form->resize(1600, 860);
    QApplication::processEvents();
    for (auto* b : barra->findChildren<QAbstractButton*>())
        if (b->isVisible()) EXPECT_GE(b->width(), b->sizeHint().width()) << s(b->objectName()) << " " << s(b->text());
    EXPECT_LE(form->minimumSizeHint().width(), 1600);

    QMenu* menu = barra->findChild<QMenu*>(QStringLiteral("PopupBarra"));
    ASSERT_TRUE(menu);
    QStringList itens;
    for (QAction* a : menu->actions()) itens << a->text();
    // The steps below trigger the entries by index, so their order is checked here first: 0 moves
    // the bar to the top and 1 to the bottom.
    EXPECT_EQ(itens, QStringList({"Topo", "Abaixo", "A Esquerda", "A Direita"}));
    menu->actions()[0]->trigger();
    QApplication::processEvents();
    EXPECT_LT(barra->y(), dados_->y());
    menu->actions()[2]->trigger();   // nothing
    // The left and right entries are tried while the bar is at the top, so a wrong move would show
    // in the check that follows.
    menu->actions()[3]->trigger();
    QApplication::processEvents();
    EXPECT_LT(barra->y(), dados_->y());
    menu->actions()[1]->trigger();
    QApplication::processEvents();
    EXPECT_GT(barra->y(), dados_->y());
}

TEST_F(CadPacientes, NameLosesTheFocusColourWhenLeft)
{
    ScriptedMessages msgs;
    const QColor foco(223, 238, 247), normal(226, 226, 197);
    clica(form->Alterar);
    form->w_Nome->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(TCad_Pacientes::corDe(form->w_Nome), foco);
    // Another field has to take the focus for the name to lose it; the colour is read after the
    // events are processed, when the change has reached the form.
    form->w_Segurado->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(TCad_Pacientes::corDe(form->w_Nome), normal);
    msgs.expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    clica(form->NaoConfirmar);
}

TEST_F(CadPacientes, TheListsIncludeButtonOpensTheFormOnANewPatient)
{
    ScriptedMessages msgs;
    TConsultaListaPac lista;
    lista.prepara();
    lista.show();
    // The text is in small letters here and must arrive in capitals in the new record, which shows
    // that the list passes on what was typed for it.
    lista.w_Busca->setText("carla mendes");
    QTest::mouseClick(lista.btnIncluir, Qt::LeftButton);
    EXPECT_TRUE(lista.Incluir);
    // The button works with the form that SetUp built and does not create a second one, so the
    // checks below can go on through form.
    EXPECT_EQ(Cad_Pacientes(), form.get());
    EXPECT_EQ(s(form->Estado->text()), "Incluindo...");
    EXPECT_EQ(s(campo("A_NOME")->asString()), "CARLA MENDES");
    EXPECT_EQ(s(Arquivos::RetornoRegistroPaciente), "Cad_CPSIncluir");
    EXPECT_EQ(s(dados->cadastrar_paciente), "S");
}

}  // namespace

namespace {

// Goes through two pages of the same patient, each with its own data set on the form, and checks
// that new rows receive the patient's code without its being typed.
TEST_F(CadPacientes, TheCurrentAccountAndGermPagesKeepTheirRowsForThePatient)
{
    ScriptedMessages msgs;
    executa("INSERT INTO LAUDOBACTERIA (INDICE, BACTERIA) VALUES (900, 'STAPHYLOCOCCUS AUREUS')");
    dados->FixaPaciente("900");
    // The pages are brought to the front before their buttons are clicked, as a click is meant for
    // a button that can be seen.
    form->PageControl1->setCurrentIndex(1);
    form->PageControl4->setCurrentWidget(controle<QWidget>("TabConta"));
    clica(controle<QPushButton>("IncluirConta"));
    ASSERT_EQ(form->ContaCorrente->state(), db::State::Insert);
    // The patient, today's date and the user are filled in by the click on IncluirConta, before
    // any value is entered.
    EXPECT_EQ(form->ContaCorrente->fieldByName("CODIGOPAC")->asInteger(), 900);
    EXPECT_EQ(form->ContaCorrente->fieldByName("DATA")->asDate(), QDate::currentDate());
    EXPECT_EQ(form->ContaCorrente->fieldByName("USER1")->asInteger(), 1);
    form->ContaCorrente->fieldByName("VALOR")->setValue(150.25);
    form->ContaCorrente->fieldByName("FORMAPAGTO")->setValue("1 - Dinheiro");
    clica(controle<QPushButton>("GravarConta"));
    EXPECT_DOUBLE_EQ(valorGravado("SELECT VALOR FROM PACIENTE_CC WHERE CODIGOPAC = 900").toDouble(), 150.25);

    form->PageControl4->setCurrentWidget(controle<QWidget>("TabCCIH"));
    clica(controle<QPushButton>("IncluirGerme"));
    msgs.expect(ui::MsgKind::Error, "Germe não Cadastrado");
    // Germ 901 was not inserted, so the assignment shows its message and then aborts with an
    // exception. The row stays in insertion and takes 900 on the next try, which also brings in
    // the name of the germ.
    EXPECT_THROW(form->Germes->fieldByName("GERME")->setValue(901), db::Abort);
    msgs.verifyDone();
    form->Germes->fieldByName("GERME")->setValue(900);
    EXPECT_EQ(s(form->Germes->fieldByName("BACTERIA")->asString()), "STAPHYLOCOCCUS AUREUS");
    clica(controle<QPushButton>("GravarGerme"));
    EXPECT_EQ(valorGravado("SELECT GERME FROM PACIENTEGERME WHERE CODIGOPAC = 900").toInt(), 900);
    EXPECT_FALSE(form->Germes->isEmpty());
}

}  // namespace

namespace {

TEST_F(CadPacientes, ThePhotoComesFromTheImageSource)
{
    ScriptedMessages msgs;
    dados->FixaPaciente("900");
    const QString arquivo = pasta.filePath("foto.png");
    QImage imagem(40, 50, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    ASSERT_TRUE(imagem.save(arquivo));
    // A factory that gives no source stands for a computer without a camera; TearDown removes it
    // again.
    setFabricaCamera([] { return std::unique_ptr<FonteImagem>(); });
    msgs.expect(ui::MsgKind::Information, "Nenhum dispositivo de imagem disponível");
    clica(controle<QPushButton>("Button5"));
    msgs.verifyDone();
    // The source set on the form is used before the factory, which still gives nothing at this
    // point.
    form->fonteFoto = std::make_unique<FonteImagemArquivo>(arquivo);
    clica(controle<QPushButton>("Button5"));
    ASSERT_FALSE(form->Foto->pixmap().isNull());
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(40, 50));
    QImage lida;
    // The file was a PNG, but the form keeps the photo as JPEG; decoding it back proves the format
    // and that the size of 40 by 50 was kept.
    ASSERT_TRUE(lida.loadFromData(form->fotoJpeg, "JPG"));
    EXPECT_EQ(lida.size(), QSize(40, 50));
    // An unreadable file leaves the photo as it was.
    form->fonteFoto = std::make_unique<FonteImagemArquivo>(pasta.filePath("nao-existe.png"));
    clica(controle<QPushButton>("Button5"));
    EXPECT_EQ(form->Foto->pixmap().size(), QSize(40, 50));
}

}  // namespace

namespace {

// The type of installation is changed in the table, and the company data set is closed and opened
// so that the form works with the new value.
TEST_F(CadPacientes, APublicHealthInstallationAsksForDigitsInTheHealthCardNumber)
{
    ScriptedMessages msgs;
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '3'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    clica(form->Incluir);
    msgs.expect(ui::MsgKind::Warning, "Favor digitar no campo Mat/CNS somente números");
    digita(form->w_Matricula, "12A");
    msgs.verifyDone();
    // The number stays as typed: the message only asks.
    EXPECT_EQ(s(campo("MATRICULA")->asString()), "12A");
    // Fifteen digits raise no message and replace the first entry, so digits alone satisfy the
    // rule.
    digita(form->w_Matricula, "123456789012345");
    EXPECT_EQ(s(campo("MATRICULA")->asString()), "123456789012345");
}

}  // namespace

namespace {

// The form shows patient 900, read before another reception desk changed
// the phone and the notes: the address typed here is saved without writing
// the old phone and notes back; a desk that saves the address while this
// one types it makes this save refused, naming it, with nothing lost.
TEST_F(CadPacientes, AFormReadBeforeAnotherDeskSavedKeepsWhatThatDeskChanged)
{
    ScriptedMessages msgs;
    ASSERT_EQ(campo("CODIGOPAC")->asInteger(), 900);
    db::Database outra;
    ligaOutraEstacao(outra);
    // Each statement of the other desk is committed at once, since an open transaction would leave
    // its change invisible to the form.
    const auto outraGrava = [&outra](const char* sql) {
        outra.executeImmediate(QString::fromUtf8(sql));
        outra.defaultTransaction()->commit();
    };
    const auto gravado = [this](const char* coluna) {
        return s(valorGravado(QStringLiteral("SELECT %1 FROM PACIENTE WHERE CODIGOPAC = 900").arg(QLatin1String(coluna))).toString().trimmed());
    };
    // Committed after the form read the patient and before Alterar is clicked, so the form still
    // holds the old phone and notes when the save begins.
    outraGrava("UPDATE PACIENTE SET TELEFONE = '31 30001000', OBSERVACAO = 'alergia a dipirona' WHERE CODIGOPAC = 900");
    clica(form->Alterar);
    digita(form->w_ENDERECO, "RUA NOVA");
    clica(form->Confirmar);
    EXPECT_EQ(gravado("ENDERECO"), "RUA NOVA");
    EXPECT_EQ(gravado("TELEFONE"), "31 30001000");
    EXPECT_EQ(gravado("OBSERVACAO"), "alergia a dipirona");

    clica(form->Alterar);
    digita(form->w_ENDERECO, "RUA OUTRA");
    // This time the other desk commits while the address is being typed and changes that same
    // column, which is a conflict; the first part changed other columns and was saved without a
    // message.
    outraGrava("UPDATE PACIENTE SET CELULAR = '31 99990000', ENDERECO = 'RUA DA OUTRA' WHERE CODIGOPAC = 900");
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Este registro foi alterado em outra estação depois de aberto nesta janela"));
    clica(form->Confirmar);
    msgs.verifyDone();
    // The refusal leaves the record in edit, so what the user typed is still there to be saved.
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Edit);
    EXPECT_EQ(gravado("ENDERECO"), "RUA DA OUTRA");
    // The record already shows the other desk's mobile number, so the refused save has brought in
    // the columns the user did not touch.
    EXPECT_EQ(s(campo("CELULAR")->asString().trimmed()), "31 99990000");
    // The second click saves knowingly over the other address: RUA OUTRA replaces RUA DA OUTRA,
    // while the mobile and the phone from the other desk stay.
    clica(form->Confirmar);
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(gravado("ENDERECO"), "RUA OUTRA");
    EXPECT_EQ(gravado("CELULAR"), "31 99990000");
    EXPECT_EQ(gravado("TELEFONE"), "31 30001000");
}

}  // namespace
