/*
 * Drives the registry of professionals, its fee rules and the groups window against a test
 * database, and checks both the dialogs shown and the rows stored. MedicosFixture prepares one
 * known professional, 900, with group 3 and a logged-in administrator; HonorarioFixture adds a
 * second one, 901, and fee rules for both. Some tests set fields on the shared dataset or call the
 * rule functions directly, while others act through a real window, its keys and its focus changes.
 * A dialog has to be scripted before the action that raises it, and refusals come back as
 * db::Abort or db::RequiredFieldError. The session user, the loaded rights and the data modules
 * are shared state outside the tests, so a test that changes user must load his rights before it
 * opens a window.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <functional>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "administration/Cad_Medicos.h"
#include "administration/FichasMedico.h"
#include "administration/GrupoMedico.h"
#include "administration/HonorarioMedico.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/RegrasMedicos.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_Cad_Medicos.h"
#include "ui_GrupoMedico.h"

using tav::test::ScriptedMessages;
using tav::test::s;
using ui::MsgKind;

namespace {

// Base for the tests of this file. Professional 900 carries values the tests search for or collide
// with: CPF 52998224725, council number 4321 under CRM in MG, and CNPJ 11222333000181. Changing
// one of them in SetUp breaks expected message texts far below.
class MedicosFixture : public DadosFixture {
protected:
    // Adds a second database to the configuration as one key=value line closed by a newline. The
    // file is a fresh one, so the postal code test has to fill it itself before it looks anything
    // up.
    QString outrosBancos() const override
    {
        return QStringLiteral("cep=") + tav::test::freshDatabaseFile(QStringLiteral("cep")) + QStringLiteral("\n");
    }
    // The base fixture comes first because the inserts need its database and the rows of
    // criaDados. Group 3 goes in before the professional who belongs to it, and the rights are
    // loaded once the data is there.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        Arquivos::NomeSistema = QStringLiteral("Vantelo");
        executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, CODIGO, A_CODIGO1) VALUES (3, 'CLINICOS', 1, 1)");
        // Code 07 is the specialty the tests hand out. They expect its code in DEFPROF1 but its
        // name, ORTOPEDIA, in the requesting professional's row and on the printed sheet.
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, ATIVO) VALUES ('ORTOPEDIA', '07', 'S')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, ATIVO) VALUES ('GERIATRIA', '08', 'N')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_CPF, A_CREMEB, UFCREMEB, TIPOCONSELHO, CNPJ, ESPECIAL, UF, A_GRUPOM, ATIVO, CODIGO, "
                "A_CODIGO1) VALUES (900, 'ANA PAULA LIMA', '52998224725', '4321', 'MG', 'CRM', '11222333000181', '01', 'MG', 3, 'S', 1, 1)");
        // The insert above chose key 900 by hand and did not move the generator. Setting it to 900
        // makes the next generated key 901; left behind, it could hand out a key that is already
        // taken.
        executa("SET GENERATOR GEN_MEDICOS TO 900");
        // The session keeps the user as text while CarregaAcessos takes the number. Both must name
        // the same user, or the rights in force would belong to someone else.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        CarregaAcessos(1);
        // The logged-in user as the shared data module knows him.
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, since it works on datasets over
        // the database which that fixture set up.
        janela.reset();
        // The session outlives the test object, so the user is cleared here; otherwise the next
        // test would start with this one's login.
        Sessao().UsuarioEmUso.clear();
        DadosFixture::TearDown();
    }
    db::DataSet* medicos() { return DadosProfissionais()->Medicos; }
    // Narrows the shared dataset to one professional. A code that does not exist leaves it open
    // but empty. Callers then append or edit, and they cancel a pending row before calling this
    // again.
    void abreMedico(int codigo)
    {
        medicos()->close();
        medicos()->setSqlLine(1, QStringLiteral("WHERE A_MEDICOS = %1").arg(codigo));
        medicos()->open();
    }
    // Builds and shows the window; the fixture keeps ownership and the reference lasts until the
    // next abre() or reset. The new window is constructed before the assignment destroys the old
    // one, so a test that needs a second window resets janela first, lest the two exist together
    // for a moment.
    TCad_Medicos& abre()
    {
        janela = std::make_unique<TCad_Medicos>();
        janela->resize(1340, 740);
        janela->show();
        return *janela;
    }
    std::unique_ptr<TCad_Medicos> janela;
};

TEST_F(MedicosFixture, EachFieldRuleTakesOrRefusesItsValue)
{
    ScriptedMessages msgs;
    abreMedico(900);
    medicos()->append();
    const QString tamanhoCNS = QStringLiteral("Tamanho da Matricula deve ser igual a 15 digitos");
    // The rows run in order on one pending record, so each starts from what the one before left:
    // TIPOCONSELHO is set to CRM before 4321 is tried, then to COREN before it is tried again. The
    // refused CPF 52998224726 has the right length and a wrong last check digit. For the card
    // numbers, digits weighted 15 down to 1 give 396 = 36 x 11 for 898000000043208, and 470, no
    // multiple of 11, for 123456789012345.
    const struct {
        const char* campo;
        const char* valor;
        MsgKind tipo;
        const char* mensagem;  // empty: taken without a word
        bool recusa;
    } casos[] = {
        {"A_CPF", "", MsgKind::Warning, "", false},
        {"A_CPF", "5299822472", MsgKind::Warning, "AtençãoDeve-se Digitar CPF Valido\rsem ., / ou - ", true},
        {"A_CPF", "52998224726", MsgKind::Warning, "Número de C.P.F. Invalido.", true},
        {"A_CPF", "39053344705", MsgKind::Warning, "", false},
        {"CNPJ", "", MsgKind::Warning, "", false},
        {"CNPJ", "1122233300018", MsgKind::Warning, "AtençãoDeve-se Digitar CNPJ\rValido, sem ., / ou - ", true},
        {"CNPJ", "11222333000182", MsgKind::Warning, "Número de C.N.P.J. Invalido.", true},
        // Another professional's CNPJ is told on a new row and kept.
        {"CNPJ", "11222333000181", MsgKind::Warning,
         "Já Existe(m) Profissional(is) cadastrado(s) utilizando este CNPJ\rCodigo: 900\rNome: ANA PAULA LIMA\r", false},
        {"SUS", "0", MsgKind::Warning, "A T E N Ç Ã O Tamanho da Matricula deve ser igual a 15 digitos.", true},
        {"SUS", "898000000043208", MsgKind::Warning, "", false},
        {"SUS", "123456789012345", MsgKind::Warning, "A T E N Ç Ã O Número do Cartão de Saúde Invalido", true},
        {"SUS", "", MsgKind::Warning, "", false},
        {"CNES", "123456", MsgKind::Error, "Número de CNES deve possuir 7 digitos", true},
        {"CNES", "1234567", MsgKind::Error, "", false},
        {"CNES", "", MsgKind::Error, "", false},
        // The same council number under the same council is told and kept;
        // under another council it is nobody's.
        {"TIPOCONSELHO", "CRM", MsgKind::Error, "", false},
        {"A_CREMEB", "4321", MsgKind::Error, "Atenção já Existe esse CRM sendo utilizado por um Profissional\rProfissional: 900-ANA PAULA LIMA", false},
        {"TIPOCONSELHO", "COREN", MsgKind::Error, "", false},
        {"A_CREMEB", "4321 ", MsgKind::Error, "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + "=" + c.valor);
        db::Field* f = medicos()->fieldByName(QLatin1String(c.campo));
        // Read before the attempt, because a refusal must leave the field as it was. After the
        // refused CPF of ten digits, for instance, the field still holds the empty text of the
        // first case.
        const QString antes = f->asString();
        // The message is scripted before the value is set, since the rule speaks from inside
        // setValue. A row with empty text scripts nothing and so expects silence.
        if (*c.mensagem) msgs.expect(c.tipo, QString::fromUtf8(c.mensagem));
        if (c.recusa) {
            EXPECT_THROW(f->setValue(QString::fromUtf8(c.valor)), db::Abort);
            EXPECT_EQ(s(f->asString()), s(antes));
        } else {
            f->setValue(QString::fromUtf8(c.valor));
            // A value that is taken is stored as given. The last row keeps the trailing blank of
            // "4321 ", so trimming is not the field rule's work.
            EXPECT_EQ(s(f->asString()), c.valor);
        }
        // Checked inside the loop, so that a message which never came is charged to the case that
        // expected it and not to a later one.
        msgs.verifyDone();
    }
    // A new row shows "0" in the card number, which its rule would refuse.
    medicos()->cancel();
    // The cancel and new append give a fresh record with its defaults, clear of the values the
    // table left behind.
    medicos()->append();
    EXPECT_EQ(s(medicos()->fieldByName("SUS")->asString()), "0");
    // A cooperative is not self-employed; "Em Branco" hides the specialty pages.
    medicos()->fieldByName("AUTONOMO")->setValue("S");
    medicos()->fieldByName("TIPOEMPRESA")->setValue("C");
    // The order matters here: AUTONOMO is S first, and choosing company type C afterwards turns it
    // back to N. ONCOLOGIA below follows the same pattern, set to S and then cleared by BRANCO.
    EXPECT_EQ(s(medicos()->fieldByName("AUTONOMO")->asString()), "N");
    medicos()->fieldByName("ONCOLOGIA")->setValue("S");
    medicos()->fieldByName("BRANCO")->setValue("S");
    EXPECT_EQ(s(medicos()->fieldByName("ONCOLOGIA")->asString()), "N");
}

// Covers the three ways a postal code acts: on a new row it fills the whole address, on an
// existing row only the gaps, and for the company address it warns where the residence's code
// would be refused.
TEST_F(MedicosFixture, PostalCodesFillTheAddressFromTheLocalBase)
{
    {
        // The postal codes live in their own database with their own transaction. The query is
        // confined to this block, so it is gone by the time the rules run lookups of their own.
        db::Query q(sgbd->CEP, sgbd->TransCEP);
        for (const char* sql : {"INSERT INTO LOG_FAIXA_UF (UFE_SG, UFE_NO) VALUES ('MG', 'Minas Gerais')",
                                "INSERT INTO LOG_FAIXA_UF (UFE_SG, UFE_NO) VALUES ('SP', 'São Paulo')",
                                "INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Contagem', 'Centro', 'Rua Pernambuco', '32010000')",
                                "INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Belo Horizonte', 'Savassi', 'Rua Pernambuco', '30130150')",
                                "INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('SP', 'São Paulo', 'Bela Vista', 'Avenida Paulista', '01310100')"}) {
            q.setSql(QString::fromUtf8(sql));
            q.execSQL();
        }
        // Commits the codes in the postal code transaction, so the lookups below find them
        // whichever transaction they read in.
        sgbd->TransCEP->commit();
    }
    ScriptedMessages msgs;
    abreMedico(900);
    medicos()->append();
    medicos()->fieldByName("CEP")->setValue("32010000");
    // Puts state, city, district and street in one text, so a single comparison shows which part
    // was filled, kept or left empty.
    const auto linha = [this] {
        return s(QStringList{regra::tx(medicos(), "UF"), regra::tx(medicos(), "CIDADE"), regra::tx(medicos(), "BAIRRO"), regra::tx(medicos(), "ENDERECO")}
                     .join(QLatin1Char('|')));
    };
    EXPECT_EQ(linha(), "MG|Contagem|Centro|Rua Pernambuco");
    // Drops the unsaved row before the dataset is closed and reopened on the existing
    // professional.
    medicos()->cancel();
    // An existing row keeps its city and fills only an empty district or street.
    abreMedico(900);
    medicos()->edit();
    medicos()->fieldByName("CIDADE")->setValue("Betim");
    medicos()->fieldByName("BAIRRO")->setValue("Angola");
    // The base gives Belo Horizonte, Savassi and Rua Pernambuco for this code. City and district
    // were just typed, so Betim and Angola stay; the street was empty and is the one part of the
    // three that gets filled.
    medicos()->fieldByName("CEP")->setValue("30130150");
    EXPECT_EQ(linha(), "MG|Betim|Angola|Rua Pernambuco");
    // Unknown to the base and no public service named: refused.
    msgs.expect(MsgKind::Information, "CEP Inexistente.\rNão foi encontrado cep na nossa base, nem na internet");
    EXPECT_THROW(medicos()->fieldByName("CEP")->setValue("39999999"), db::Abort);
    // The refused code does not replace the previous one, so code and address still belong
    // together.
    EXPECT_EQ(s(regra::tx(medicos(), "CEP")), "30130150");
    // The company's code fills its empty address and is told, not refused,
    // when it is not of the residence's state.
    msgs.expect(MsgKind::Warning, "C.E.P. não Existe");
    // This code lies in SP while the row's UF is MG, which brings the warning. Despite its wording
    // the code was found: the company city and street are filled from it.
    medicos()->fieldByName("CEP1")->setValue("01310100");
    msgs.verifyDone();
    EXPECT_EQ(s(regra::tx(medicos(), "CEP1")), "01310100");
    EXPECT_EQ(s(regra::tx(medicos(), "CIDADE1") + "|" + regra::tx(medicos(), "ENDERECO1")), "São Paulo|Avenida Paulista");
}

TEST_F(MedicosFixture, NameChecksWarnAndALoneSmallLetterRefuses)
{
    ScriptedMessages msgs;
    abreMedico(900);
    medicos()->append();
    // Each row gives the name typed, the name left in the field and the warnings in order. A lone
    // E passes as a conjunction; A and B in "JOSE A B SILVA" are warned about one by one, and "S."
    // has a text of its own. The small letter in the last row gives the same warning as a capital,
    // but the check then aborts.
    const struct {
        const char* nome;
        const char* guardado;
        std::vector<const char*> avisos;
        bool recusa;
    } casos[] = {
        {"JOSE E SILVA", "JOSE E SILVA", {}, false},
        {"JOSE A SILVA", "JOSE A SILVA", {"Não deve ser abreviado o nome do Profissional"}, false},
        {"JOSE A B SILVA", "JOSE A B SILVA", {"Não deve ser abreviado o nome do Profissional", "Não deve ser abreviado o nome do Profissional"}, false},
        {"JOSE S. SILVA", "JOSE S. SILVA", {"Não deve ser abreviado o nome!"}, false},
        {"JOSE  SILVA", "JOSE  SILVA", {"Não deve ser utilizado Espaço Duplo"}, false},
        // The apostrophe becomes a blank, which leaves a lone letter.
        {" JOSÉ D'ÁVILA ", "JOSE D AVILA", {"Não deve ser abreviado o nome do Profissional"}, false},
        {"jose a silva", "jose a silva", {"Não deve ser abreviado o nome do Profissional"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Setting the name raises none of these messages; they are scripted after this line
        // because the checks run in ConfereNome. That call also rewrites the field: " JOSÉ D'ÁVILA
        // " loses its outer blanks and accents and ends as "JOSE D AVILA".
        medicos()->fieldByName("A_NOME")->setValue(QString::fromUtf8(c.nome));
        for (const char* a : c.avisos) msgs.expect(MsgKind::Warning, QString::fromUtf8(a));
        if (c.recusa)
            EXPECT_THROW(regrasmedicos::ConfereNome(medicos()), db::Abort);
        else
            regrasmedicos::ConfereNome(medicos());
        msgs.verifyDone();
        // Holds for the refused name too, which stays in the field as typed so that the user can
        // correct it.
        EXPECT_EQ(s(medicos()->fieldByName("A_NOME")->asString()), c.guardado);
    }
    // A name already registered is told, once per professional, on a new row only.
    medicos()->fieldByName("A_NOME")->setValue("ANA PAULA LIMA");
    msgs.expect(MsgKind::Information, "Nome já Cadastrado\rFicha nº: 900\rCPF: 52998224725\rCremeb: 4321\r");
    regrasmedicos::ConfereNome(medicos());
    msgs.verifyDone();
    medicos()->cancel();
    abreMedico(900);
    medicos()->edit();
    // The row under edit is the one that owns this name. No message is scripted, so a search for
    // repeated names that ran on existing rows would find 900 itself and show here.
    regrasmedicos::ConfereNome(medicos());
}

// Follows one professional through the window from insert to delete. The steps depend on each
// other: 905, created first, is the target of the later searches and the one deleted at the end.
TEST_F(MedicosFixture, AProfessionalIsRegisteredFoundChangedAndDeleted)
{
    ScriptedMessages msgs;
    // Gives 900 a row among the requesting professionals before the count is taken, so that saving
    // him later can show that an existing council number is not mirrored twice.
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CRM, UF, NOME) VALUES (700, '4321', 'MG', 'ANA PAULA LIMA')");
    const int solicitantes = valor("SELECT COUNT(*) FROM MEDICOSOLICITANTE").toInt();
    TCad_Medicos& j = abre();
    EXPECT_EQ(j.medicoMostrado(), 900);
    // A new professional shows a forecast of his key; the generator gives
    // the real one at the save.
    j.Incluir();
    EXPECT_EQ(s(j.m_ui->LabelEstado->text()), "Incluindo...");
    EXPECT_EQ(regra::inteiro(j.Medicos, "A_MEDICOS"), 901);
    // Moves the generator after the forecast was shown, as happens when others register
    // professionals meanwhile. The save must take 904 + 1 = 905 and not the 901 on the screen.
    executa("SET GENERATOR GEN_MEDICOS TO 904");
    // The first element fixes the type of the list as a pair of texts, which lets the others be
    // plain braces. The council number is given with blanks around it, to be trimmed by the save.
    for (const auto& [campo, v] : {std::pair{"A_NOME", "CARLOS DIAS"}, {"A_CREMEB", " 5555 "}, {"UFCREMEB", "MG"}, {"TIPOCONSELHO", "CRM"},
                                   {"ESPECIAL", "07"}, {"TELEFONE1", "3133334444"}, {"PLANTONISTA", "S"}})
        j.Medicos->fieldByName(QLatin1String(campo))->setValue(QString::fromUtf8(v));
    // The group is needed for the save to succeed; the test of a failing save leaves out exactly
    // this field.
    j.Medicos->fieldByName("A_GRUPOM")->setValue(3);
    j.Gravar();
    msgs.verifyDone();
    EXPECT_EQ(s(j.m_ui->LabelEstado->text()), "Navegando...");
    EXPECT_EQ(j.medicoMostrado(), 905);
    // CREMEB2 is wrapped in COALESCE because one null would make the whole concatenation null. It
    // is empty here since the number was set on the dataset; the copy to the second number happens
    // when the window's entry is left.
    EXPECT_EQ(s(valorGravado("SELECT A_CREMEB || '|' || PLANTONISTA || '|' || COALESCE(CREMEB2, '') FROM MEDICOS WHERE A_MEDICOS = 905").toString()),
              "5555|S|");
    // Mirrored among the requesting professionals, with the main specialty as his first.
    EXPECT_EQ(s(valorGravado("SELECT NOME || '|' || ESTADO || '|' || TIPO || '|' || ESPECIALIDADE || '|' || TELEFONE FROM MEDICOSOLICITANTE "
                             "WHERE CRM = '5555'")
                    .toString()),
              "CARLOS DIAS|Primária|Ativo|ORTOPEDIA|3133334444");
    // The professional's own list keeps the specialty's code, 07, while the mirrored row above
    // holds its name.
    EXPECT_EQ(s(valorGravado("SELECT ESPECIALIDADE || '|' || ATIVO FROM DEFPROF1 WHERE A_MEDICOS = 905").toString()), "07|S");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOSOLICITANTE").toInt(), solicitantes + 1);

    // Found by code, council number, CPF, CNS; a miss stays where it was.
    msgs.expectInput("Codigo...", QStringLiteral("900"));
    j.BuscaCodigo();
    EXPECT_EQ(j.medicoMostrado(), 900);
    msgs.expectInput("Codigo...", QStringLiteral("5555"));
    j.BuscaConselho();
    EXPECT_EQ(j.medicoMostrado(), 905);
    msgs.expectInput("Codigo...", QStringLiteral("52998224725"));
    j.BuscaCPF();
    EXPECT_EQ(j.medicoMostrado(), 900);
    // The quotes must reach the query as part of the value. Pasted into the SQL, the OR would be
    // true for all rows, and the search would find somebody instead of reporting a miss.
    msgs.expectInput("CNS...", QStringLiteral("1' OR '1'='1"));
    msgs.expect(MsgKind::Warning, "Registro não Encontrado!");
    j.BuscaCNS();
    EXPECT_EQ(j.medicoMostrado(), 900);
    msgs.expectInput("Codigo...", QStringLiteral("abc"));
    msgs.expect(MsgKind::Error, "não é um número válido");
    // The code is numeric, so text is refused with an error and an abort; that differs from a
    // well-formed value that finds nothing, which just warns and returns.
    EXPECT_THROW(j.BuscaCodigo(), db::Abort);
    msgs.verifyDone();

    // Changed: the change stamp, and a council number already mirrored adds nothing.
    j.Alterar();
    EXPECT_EQ(s(j.m_ui->LabelEstado->text()), "Editando...");
    j.Medicos->fieldByName("A_NOME")->setValue("ANA PAULA LIMA SOUZA");
    j.Gravar();
    EXPECT_EQ(s(valorGravado("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = 900").toString()), "ANA PAULA LIMA SOUZA");
    // The one extra row is 905's. Council number 4321 of MG was already there, so this save added
    // none, even though the name changed.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOSOLICITANTE").toInt(), solicitantes + 1);
    // He had no specialty: his main one becomes his first.
    EXPECT_EQ(s(valorGravado("SELECT LIST(ESPECIALIDADE) FROM DEFPROF1 WHERE A_MEDICOS = 900").toString()), "01");

    // Deleted: refused while an attendance names him, with the first table's text.
    msgs.expectInput("Codigo...", QStringLiteral("905"));
    j.BuscaCodigo();
    // Both an attendance and an appointment now name 905, so the delete has two reasons to refuse.
    // The first attempt must report the attendance; once that row is gone, the second reports the
    // appointment.
    executa("INSERT INTO CPS1 (CODIGOCPS, MEDRESP) VALUES (990, 905)");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS) VALUES (990, 905)");
    // The confirmation is scripted ahead of the error because the window asks first and looks for
    // uses after a Yes. Each attempt therefore needs its own answer.
    msgs.expect(MsgKind::Confirmation, "Excluir Registro?", ui::Answer::Yes);
    msgs.expect(MsgKind::Error, "Impossivel Excluir! já Existe Atendimento para o Profissional");
    EXPECT_THROW(j.Excluir(), db::Abort);
    // The refusal came after the user had confirmed, so the row is counted to see that nothing was
    // deleted.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOS WHERE A_MEDICOS = 905").toInt(), 1);
    executa("DELETE FROM CPS1 WHERE CODIGOCPS = 990");
    msgs.expect(MsgKind::Confirmation, "Excluir Registro?", ui::Answer::Yes);
    msgs.expect(MsgKind::Error, "Impossivel Excluir! já Existe Marcações para o Profissional");
    EXPECT_THROW(j.Excluir(), db::Abort);
    executa("DELETE FROM MARCACAO WHERE NUMERO = 990");
    msgs.expect(MsgKind::Confirmation, "Excluir Registro?", ui::Answer::Yes);
    j.Excluir();
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOS WHERE A_MEDICOS = 905").toInt(), 0);
    // The window stands on the highest code below the deleted one.
    EXPECT_EQ(j.medicoMostrado(), 900);
}

TEST_F(MedicosFixture, AGeneratedUserGetsARandomPasswordToChangeAtFirstLogin)
{
    ScriptedMessages msgs;
    // Sets what the user record is built from: council type CRO, for which FUNCAO is expected as
    // OUTRA, plus the short name and the TELEFONE3 that becomes CELULAR.
    executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRO', APELIDO = 'DRA ANA', TELEFONE3 = '31999990000' WHERE A_MEDICOS = 900");
    TCad_Medicos& j = abre();
    // The password is random, so just the fixed part of the text is scripted; the password itself
    // is taken from the recorded message further down.
    msgs.expect(MsgKind::Warning, "Profissional registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro");
    j.GeraUsuario();
    msgs.verifyDone();
    const QVariantList linha{valorGravado("SELECT FUNCAO FROM USUARIOS WHERE MEDICO = 900"),
                             valorGravado("SELECT SOLICITASENHA FROM USUARIOS WHERE MEDICO = 900"),
                             valorGravado("SELECT SENHA FROM USUARIOS WHERE MEDICO = 900"),
                             valorGravado("SELECT MATRICULA || '|' || CELULAR || '|' || APELIDO FROM USUARIOS WHERE MEDICO = 900")};
    // Trimmed so that blanks padding a fixed-width column do not count as a difference.
    EXPECT_EQ(s(linha[0].toString().trimmed()), "OUTRA");
    EXPECT_EQ(s(linha[1].toString().trimmed()), "S");
    // What is stored must have the form of a password hash. The plain password can then be checked
    // against it but not read back from the table.
    EXPECT_TRUE(ehHashSenha(linha[2].toString()));
    EXPECT_FALSE(confereSenha(QStringLiteral("90618037"), linha[2].toString()));
    EXPECT_EQ(s(linha[3].toString()), "4321|31999990000|DRA ANA");
    // The password shown once is the one stored.
    ASSERT_FALSE(msgs.seen().empty());
    // The first section keeps what follows the label, and the second cuts it at the next carriage
    // return, which leaves the bare password without the lines around it.
    const QString senha = msgs.seen().back().text.section(QStringLiteral("Senha inicial do usuário: "), 1).section(QLatin1Char('\r'), 0, 0);
    EXPECT_EQ(senha.size(), 10);
    EXPECT_TRUE(confereSenha(senha, linha[2].toString()));

    // A second time for the same CPF writes nothing.
    msgs.expect(MsgKind::Warning, "Já existe cadastro de usuário pare este Profissional.\rImpossível Registrar novamente.");
    // The first call already registered this professional's CPF, so this one warns and returns
    // without an exception. The count below stays at 1.
    j.GeraUsuario();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM USUARIOS WHERE MEDICO = 900").toInt(), 1);
}

// The mirrored row and the professional must be saved together or not at all. The record has what
// the mirror needs but no group, so the save fails on a required field.
TEST_F(MedicosFixture, ASaveThatFailsLeavesNoRequestingProfessionalBehind)
{
    ScriptedMessages msgs;
    const int solicitantes = valor("SELECT COUNT(*) FROM MEDICOSOLICITANTE").toInt();
    abreMedico(900);
    medicos()->append();
    for (const auto& [campo, v] : {std::pair{"A_NOME", "SEM GRUPO"}, {"A_CREMEB", "7777"}, {"UFCREMEB", "MG"}, {"TIPOCONSELHO", "CRM"}, {"ESPECIAL", "07"}})
        medicos()->fieldByName(QLatin1String(campo))->setValue(QString::fromUtf8(v));
    EXPECT_THROW(regrasmedicos::Grava(medicos()), db::RequiredFieldError);
    // Commits whatever the failed save left pending. A mirrored row that had not been undone would
    // become permanent here and show in the count; without this line it could pass unnoticed.
    SGBD()->TransFatura->commitRetaining();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOSOLICITANTE").toInt(), solicitantes);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOS WHERE A_CREMEB = '7777'").toInt(), 0);
    // The record stays in insert, so the typed values are kept and the missing group can still be
    // supplied.
    EXPECT_EQ(medicos()->state(), db::State::Insert);
}

TEST_F(MedicosFixture, TheRegistryPrintsListBirthdaysObservationsAndTheSheet)
{
    // Empties birthdays and observations of the professionals already there, so that the lists
    // hold just the people set up below and the numbering can be foretold.
    executa("UPDATE MEDICOS SET NASCIMENTO = NULL, OBSERVACAO2 = NULL");
    // The years run against the expected order: BIA, born in 1990, comes on 5 March, and ANA
    // PAULA, born in 1980, on 20 March. A list sorted by the full date would put ANA PAULA first.
    // BIA's observation is an empty text, CAIO's is left null.
    const char* linhas[] = {
        "UPDATE MEDICOS SET NASCIMENTO = '1980-03-20', OBSERVACAO2 = 'ATENDE SO PELA MANHA' WHERE A_MEDICOS = 900",
        "INSERT INTO MEDICOS (A_MEDICOS, A_NOME, NASCIMENTO, OBSERVACAO2, UF, A_GRUPOM, CODIGO, A_CODIGO1) VALUES (901, 'BIA', '1990-03-05', '', 'MG', 3, 1, 1)",
        "INSERT INTO MEDICOS (A_MEDICOS, A_NOME, NASCIMENTO, UF, A_GRUPOM, CODIGO, A_CODIGO1) VALUES (902, 'CAIO', '1975-07-01', 'MG', 3, 1, 1)",
        "INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (990, 900, '07')",
        "INSERT INTO MEDICOREST (A_MEDICOS, CONVENIO, TIPO) VALUES (900, 2, '1')",
    };
    for (const char* l : linhas) executa(QString::fromLatin1(l));
    // By month, then day; the number restarts with each month.
    const report::TextCapture aniv = report::captureText(fichasmedico::ListaUserNasc(fichasmedico::SQLAniversariantesMedicos()));
    const QStringList t = aniv.texts();
    // True when the first text is present and the second starts later. A missing second text has
    // index -1 and fails the comparison, so absence does not pass as order.
    const auto depois = [&t](const QString& a, const QString& b) { return t.indexOf(a) >= 0 && t.indexOf(b) > t.indexOf(a); };
    EXPECT_TRUE(aniv.contains(QStringLiteral("Listagem de Aniversariantes")));
    EXPECT_TRUE(depois(QStringLiteral("Mês: 3"), QStringLiteral("BIA")));
    EXPECT_TRUE(depois(QStringLiteral("BIA"), QStringLiteral("ANA PAULA LIMA")));
    EXPECT_TRUE(depois(QStringLiteral("ANA PAULA LIMA"), QStringLiteral("Mês: 7")));
    // The running number is printed right before the name, so it is the text one place earlier.
    // BIA and ANA PAULA get 1 and 2 in March, and CAIO starts again at 1 in July.
    EXPECT_EQ(t.at(t.indexOf(QStringLiteral("BIA")) - 1), QStringLiteral("1"));
    EXPECT_EQ(t.at(t.indexOf(QStringLiteral("ANA PAULA LIMA")) - 1), QStringLiteral("2"));
    EXPECT_EQ(t.at(t.indexOf(QStringLiteral("CAIO")) - 1), QStringLiteral("1"));
    // An observation cleared to an empty text is listed; one never filled is not.
    const report::TextCapture obs = report::captureText(fichasmedico::RelMedObs());
    EXPECT_TRUE(obs.contains(QStringLiteral("ATENDE SO PELA MANHA")));
    EXPECT_TRUE(obs.contains(QStringLiteral("BIA")));
    EXPECT_FALSE(obs.contains(QStringLiteral("CAIO")));
    // The sheet names the specialties and the restricted insurers.
    const report::TextCapture ficha = report::captureText(fichasmedico::Ficha_MedicoCompleta(900));
    EXPECT_TRUE(ficha.contains(QStringLiteral("Ficha de Cadastro do Médico")));
    EXPECT_TRUE(ficha.contains(QStringLiteral("4321 / MG")));
    // The texts are joined so that the name is found even as part of a longer one, such as a list
    // of specialties or an insurer written as code and name.
    EXPECT_TRUE(ficha.texts().join(QLatin1Char('\n')).contains(QStringLiteral("ORTOPEDIA")));
    EXPECT_TRUE(ficha.texts().join(QLatin1Char('\n')).contains(QStringLiteral("2-SAÚDE VIDA")));
    EXPECT_TRUE(ficha.contains(QStringLiteral("Ficha_MedicoCompleta")));
    const report::TextCapture vazia = report::captureText(fichasmedico::FichaMedicoVazia());
    // The blank sheet must carry its labels and no data; the check for "Nome Completo" keeps an
    // empty document from passing.
    EXPECT_FALSE(vazia.contains(QStringLiteral("ANA PAULA LIMA")));
    EXPECT_TRUE(vazia.contains(QStringLiteral("Nome Completo")));
    // Labels two a row, by name; a specialty that is not a number stops them.
    const report::TextCapture etiquetas = report::captureText(fichasmedico::EtiquetaMedicos(QStringLiteral("Todos"), {}, 0, 12.7, 104));
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("BIA")));
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("CAIO")));
    EXPECT_THROW(fichasmedico::EtiquetaMedicos(QStringLiteral("Especialidade"), QStringLiteral("X1"), 0, 12.7, 104), std::invalid_argument);
}

// Shows that the rights loaded for the session decide what a window offers: the same window is
// opened for a limited user and then for the administrator.
TEST_F(MedicosFixture, PagesAndButtonsFollowTheUsersRights)
{
    ScriptedMessages msgs;
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'RECEPCAO', 'RECEPCAO', 'S')");
    // This user may change but neither include nor delete. The three pages tested below are hidden
    // from him although he may change, so the right to change is not enough to see them.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (70, 7, 'Cadastro de Profissionais', 'N', 'S', 'N')");
    Sessao().UsuarioEmUso = QStringLiteral("7");
    // Loaded after the rights row exists and before the window is built; the window is opened anew
    // for each user instead of being told of the change.
    CarregaAcessos(7);
    TCad_Medicos& j = abre();
    QTabWidget* p = j.m_ui->PageControl1;
    for (QWidget* pagina : {j.m_ui->TabHonorario, j.m_ui->TabEspecialidades, j.m_ui->TabConvenio})
        EXPECT_FALSE(p->isTabVisible(p->indexOf(pagina))) << s(pagina->objectName());
    EXPECT_TRUE(p->isTabVisible(p->indexOf(j.m_ui->TabGeral)));
    EXPECT_FALSE(j.m_ui->BotaoIncluir->isEnabled());
    EXPECT_TRUE(j.m_ui->BotaoAlterar->isEnabled());
    EXPECT_FALSE(j.m_ui->BotaoExcluir->isEnabled());
    janela.reset();
    // The administrator has every button and page.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    CarregaAcessos(1);
    TCad_Medicos& a = abre();
    for (QWidget* pagina : {a.m_ui->TabHonorario, a.m_ui->TabEspecialidades, a.m_ui->TabConvenio})
        EXPECT_TRUE(a.m_ui->PageControl1->isTabVisible(a.m_ui->PageControl1->indexOf(pagina))) << s(pagina->objectName());
    for (QPushButton* b : {a.m_ui->BotaoIncluir, a.m_ui->BotaoAlterar, a.m_ui->BotaoExcluir}) EXPECT_TRUE(b->isEnabled()) << s(b->objectName());
    // Cancelling an insert goes back to the last professional.
    a.Incluir();
    msgs.expect(MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    // The insert showed a forecast key for a record that never existed. Once the user confirms,
    // the window must return to a stored professional, here 900.
    a.Cancelar();
    EXPECT_EQ(a.medicoMostrado(), 900);
}

TEST_F(MedicosFixture, LeavingTheNameEntryRunsTheNameChecks)
{
    ScriptedMessages msgs;
    TCad_Medicos& j = abre();
    // Focus changes are delivered to the active window. Without this the entries might never lose
    // focus, and the checks tied to leaving them would not run.
    QApplication::setActiveWindow(&j);
    j.Incluir();
    j.m_ui->w_A_NOME->setFocus();
    QTest::keyClicks(j.m_ui->w_A_NOME, QStringLiteral("JOAO A SILVA"));
    // Scripted after the typing and before the focus moves, so the warning has to come from
    // leaving the entry and not from the keystrokes.
    msgs.expect(MsgKind::Warning, "Não deve ser abreviado o nome do Profissional");
    j.m_ui->w_APELIDO->setFocus();
    QCoreApplication::processEvents();
    msgs.verifyDone();
    EXPECT_EQ(s(regra::tx(j.Medicos, "A_NOME")), "JOAO A SILVA");
    // Leaving the short name checks the name again.
    msgs.expect(MsgKind::Warning, "Não deve ser abreviado o nome do Profissional");
    // The council number of a new row gives the second one when it is empty.
    j.m_ui->w_A_CREMEB->setFocus();
    QTest::keyClicks(j.m_ui->w_A_CREMEB, QStringLiteral("1234567890"));
    j.m_ui->w_UFCREMEB->setFocus();
    QCoreApplication::processEvents();
    // Ten digits were typed, and the second number ends up with the first eight of them:
    // 1234567890 gives 12345678.
    EXPECT_EQ(s(regra::tx(j.Medicos, "CREMEB2")), "12345678");
}

// Adds fee rules for two professionals. Those of 901 share no range with those of 900, so a test
// can tell whether an operation replaced, added to or left alone what the destination had.
class HonorarioFixture : public MedicosFixture {
protected:
    void SetUp() override
    {
        MedicosFixture::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, UF, A_GRUPOM, ATIVO, CODIGO, A_CODIGO1) VALUES (901, 'BRUNO REIS', 'MG', 3, 'S', 1, 1)");
        // The first rule of 900 fills CO and the partner's fixed amount, which a copy keeps and a
        // restore from archive drops. The parentheses mark its two adjacent literals as one
        // statement, not two with a comma forgotten.
        const char* regras[] = {
            ("INSERT INTO DEFPROF (A_MEDICOS, A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1, CONVENIO, CO, VALORPARCEIRO, VENCIMENTO) "
             "VALUES (900, '10101012', '10101039', 70, 80, 2, 'S', 15, '2030-01-01')"),
            "INSERT INTO DEFPROF (A_MEDICOS, A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1, CONVENIO, CO) VALUES (900, '20000000', '29999999', 50, 50, 0, 'N')",
            "INSERT INTO DEFPROFMM (A_MEDICOS, CODIGOMM, PERCENTUAL, CONVENIO) VALUES (900, 10, 30, 2)",
            "INSERT INTO DEFPROF (A_MEDICOS, A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1, CONVENIO) VALUES (901, '90000000', '99999999', 10, 10, 0)",
            "INSERT INTO DEFPROFMM (A_MEDICOS, CODIGOMM, PERCENTUAL) VALUES (901, 11, 5)",
        };
        for (const char* r : regras) executa(QString::fromLatin1(r));
    }
    // Writes a professional's rules in one text, as range:percentage:CO:partner's amount, for
    // example 10101012-10101039:70:S:15.00. The inner query sorts by starting code because LIST
    // promises no order. COALESCE matters: a null would make the rule's text null, and LIST skips
    // nulls, so the rule would vanish from the comparison.
    QString regrasDe(int medico)
    {
        return valorGravado(QStringLiteral("SELECT LIST(A_CODAMB1 || '-' || A_CODAMB2 || ':' || CAST(PERCENTUAL AS INTEGER) || ':' || TRIM(COALESCE(CO, '')) || ':' || "
                                           "COALESCE(VALORPARCEIRO, ''), ',') FROM (SELECT * FROM DEFPROF WHERE A_MEDICOS = %1 ORDER BY A_CODAMB1)")
                                .arg(medico))
            .toString();
    }
    // The same idea for the rules in DEFPROFMM, as code:percentage:insurer. It does not sort,
    // which suits the single row each professional has here.
    QString materiaisDe(int medico)
    {
        return valorGravado(QStringLiteral("SELECT LIST(CODIGOMM || ':' || CAST(PERCENTUAL AS INTEGER) || ':' || COALESCE(CONVENIO, ''), ',') FROM DEFPROFMM WHERE "
                                           "A_MEDICOS = %1")
                                .arg(medico))
            .toString();
    }
};

TEST_F(HonorarioFixture, CopyArchiveAndRestoreReplaceTheRulesAllOrNothing)
{
    // A copy replaces the destination's rules with the source's, columns and all.
    honorario::CopiaEstrutura(900, 901);
    // The rule 901 had for 90000000 is gone, so the copy replaces and does not add. The partner's
    // amount inserted as 15 reads back with two decimals.
    EXPECT_EQ(s(regrasDe(901)), "10101012-10101039:70:S:15.00,20000000-29999999:50:N:");
    EXPECT_EQ(s(materiaisDe(901)), "10:30:2");
    EXPECT_EQ(s(regrasDe(900)), s(regrasDe(901)));

    // An archive keeps ranges and percentages under a negative key; a restore
    // brings them back without CO and the partner's fixed amount.
    const int arquivo = honorario::Arquiva(900, QStringLiteral("TABELA 2026"));
    EXPECT_LT(arquivo, 0);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DESCRICAO FROM DEFPROFMED WHERE INDICE = %1").arg(arquivo)).toString()), "TABELA 2026");
    executa("DELETE FROM DEFPROF WHERE A_MEDICOS = 900");
    // Gives 900 a different rule before the restore. It must disappear, which shows that a restore
    // clears the destination first and does not merge.
    executa("INSERT INTO DEFPROF (A_MEDICOS, A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1) VALUES (900, '50000000', '50000001', 1, 1)");
    honorario::Restaura(arquivo, 900);
    EXPECT_EQ(s(regrasDe(900)), "10101012-10101039:70::,20000000-29999999:50::");
    // The insurer of this rule was 2 and is now empty, so a restore loses the insurer here as well
    // as the fields named above.
    EXPECT_EQ(s(materiaisDe(900)), "10:30:");

    // A failure half way through leaves the destination's rules as they were.
    executa("CREATE EXCEPTION MM_RECUSADO 'recusado'");
    // The trigger refuses rows of 901 in DEFPROFMM alone, so changes to his DEFPROF rules made
    // earlier in the same operation have to be undone.
    executa("CREATE TRIGGER DEFPROFMM_FALHA FOR DEFPROFMM BEFORE INSERT AS BEGIN IF (NEW.A_MEDICOS = 901) THEN EXCEPTION MM_RECUSADO; END");
    // Makes source and destination differ. With 900 at 99 percent, rules left by a half-finished
    // copy would show at once against the 70 and 50 that 901 holds.
    executa("UPDATE DEFPROF SET PERCENTUAL = 99 WHERE A_MEDICOS = 900");
    const QString antes = regrasDe(901);
    EXPECT_THROW(honorario::CopiaEstrutura(900, 901), db::Error);
    // Makes permanent anything the failed copy left pending, so the comparisons below would catch
    // a partial change.
    SGBD()->TransFatura->commitRetaining();
    EXPECT_EQ(s(regrasDe(901)), s(antes));
    EXPECT_EQ(s(materiaisDe(901)), "10:30:2");
    EXPECT_THROW(honorario::Restaura(arquivo, 901), db::Error);
    SGBD()->TransFatura->commitRetaining();
    EXPECT_EQ(s(regrasDe(901)), s(antes));
}

TEST_F(HonorarioFixture, RepeatedRulesLeaveTheFirstAndOneRuleGoesToEveryone)
{
    // Both additions repeat the range and insurer of the first rule but with other percentages, so
    // repetition is judged without the percentage. The rule at 70 was there first and is the one
    // that stays.
    for (int p : {60, 65})
        executa(QStringLiteral("INSERT INTO DEFPROF (A_MEDICOS, A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1, CONVENIO) VALUES (900, '10101012', "
                               "'10101039', %1, 0, 2)")
                    .arg(p));
    EXPECT_EQ(honorario::ExcluiDuplicados(900, false), 2);
    EXPECT_EQ(s(regrasDe(900)), "10101012-10101039:70:S:15.00,20000000-29999999:50:N:");
    const double indice = valor("SELECT INDICE FROM DEFPROF WHERE A_MEDICOS = 900 AND A_CODAMB1 = '20000000'").toDouble();
    // Counts everyone but the source, which is what the copy should return: one new rule for each.
    // This local name hides the fixture's medicos() for the rest of the test.
    const int medicos = valor("SELECT COUNT(*) FROM MEDICOS WHERE A_MEDICOS <> 900").toInt();
    EXPECT_EQ(honorario::CopiaRegraParaTodos(indice, 900), medicos);
    // The fee definitions print the professional's settings and rules.
    const QString def = report::captureText(fichasmedico::RelDefHon(900, false)).texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(def.contains(QStringLiteral("Médico: 900 - ANA PAULA LIMA"))) << s(def);
    EXPECT_TRUE(def.contains(QStringLiteral("10101012  |  10101039  |  2 SAÚDE VIDA  |  70.00%  |  80.00%"))) << s(def);
    // By now 901 has rules too, so his absence shows that the report keeps to the professional
    // asked for.
    EXPECT_FALSE(def.contains(QStringLiteral("BRUNO REIS")));
    // The copied rule joins the one 901 already had, unlike CopiaEstrutura, which clears the
    // destination first.
    EXPECT_EQ(s(regrasDe(901)), "20000000-29999999:50:N:,90000000-99999999:10::");
}

TEST_F(HonorarioFixture, AGroupWithProfessionalsStaysOneWithoutGoesWhole)
{
    ScriptedMessages msgs;
    // The name is long on purpose, so that the history entry has to cut it to make room for the
    // date.
    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, CODIGO, A_CODIGO1, CONSULTA) VALUES (4, 'UM NOME DE GRUPO BEM COMPRIDO DEMAIS', 1, 1, 40)");
    // A fee rule of the group itself: professional 0 and the group's number. Deleting the group
    // has to take it along.
    executa("INSERT INTO DEFPROF (A_MEDICOS, GRUPO, A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1) VALUES (0, 4, '1', '2', 1, 1)");
    EXPECT_EQ(honorario::InsereHistoricoGrupo(4), 1);
    SGBD()->TransFatura->commitRetaining();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    // The history name keeps 27 characters of the group's, then " até " and the date as dd/MM/yy,
    // which makes 27 + 5 + 8 = 40. The row is tied to its group by A_GRUPOMVINC, and today becomes
    // its VENCIMENTO.
    EXPECT_EQ(s(valorGravado("SELECT A_NOMEGRUPO || '|' || CONSULTA || '|' || CAST(VENCIMENTO AS DATE) FROM GRUPOMED WHERE A_GRUPOMVINC = 4")
                    .toString()),
              s(QStringLiteral("UM NOME DE GRUPO BEM COMPRI até %1|40.00|%2").arg(hoje, QDate::currentDate().toString(Qt::ISODate))));

    // The function answers with the reason that stands in the way, and an empty text means the
    // group may go. Group 3 has professionals 900 and 901; group 4 has a rule and a history entry,
    // and neither of those holds it back.
    EXPECT_FALSE(honorario::ImpedeExclusaoGrupo(3).isEmpty());
    EXPECT_TRUE(honorario::ImpedeExclusaoGrupo(4).isEmpty());
    honorario::ExcluiGrupo(4);
    SGBD()->TransFatura->commitRetaining();
    // History entries are rows of the same table, so the count covers both the group and those
    // tied to it.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM GRUPOMED WHERE A_GRUPOM = 4 OR A_GRUPOMVINC = 4").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM DEFPROF WHERE GRUPO = 4").toInt(), 0);

    // The window refuses the group of professionals with its reason.
    TGrupoMedico grupos;
    grupos.show();
    // The window deletes the row its dataset stands on. Stopping here if group 3 is not found
    // keeps the deletion from being tried on another group.
    ASSERT_TRUE(DadosProfissionais()->GrupoMed->locate(QStringLiteral("A_GRUPOM"), {3}));
    msgs.expect(MsgKind::Confirmation, "Excluir Registro?", ui::Answer::Yes);
    msgs.expect(MsgKind::Error, "Existem Profissionais neste Grupo");
    EXPECT_THROW(grupos.Excluir(), db::Abort);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM GRUPOMED WHERE A_GRUPOM = 3").toInt(), 1);
}

TEST_F(HonorarioFixture, BlockingEveryInsurerRestrictsEachTypeOfTheFreeOnes)
{
    executa("INSERT INTO MEDICOREST (A_MEDICOS, CONVENIO, TIPO) VALUES (901, 2, '1')");
    const int convenios = valor("SELECT COUNT(*) FROM CONVENIO").toInt();
    // An insurer with any restriction is passed over whole, and each of the others gets one row
    // for each of three types. With five insurers that is 3 x (5 - 1) = 12 new rows.
    EXPECT_EQ(honorario::BloqueiaTodosConvenios(901), 3 * (convenios - 1));
    SGBD()->TransFatura->commitRetaining();
    // Insurer 2 had one type restricted and still has just that one; the other types are not added
    // to it.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOREST WHERE A_MEDICOS = 901 AND CONVENIO = 2").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONVENIO C WHERE NOT EXISTS (SELECT 1 FROM MEDICOREST R WHERE R.A_MEDICOS = 901 AND "
                           "R.CONVENIO = C.CONVENIO)")
                  .toInt(),
              0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOREST WHERE A_MEDICOS = 901 AND CONVENIO = 1").toInt(), 3);
}

// Goes through the datasets of the window's fee and insurer pages one after another, and checks
// what a new row starts with and which values it refuses. Rows tried and not meant to be saved are
// cancelled before the next dataset.
TEST_F(HonorarioFixture, TheFeeAndInsurerRowsTakeTheirDefaultsAndChecks)
{
    ScriptedMessages msgs;
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (901, 'SEM VINCULO', 'C')");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (902, 'SUSPENSO', 'B')");
    // Professional 901 becomes inactive, so naming him as partner must be refused. The window
    // still opens on him, since it picks the highest code.
    executa("UPDATE MEDICOS SET ATIVO = 'N' WHERE A_MEDICOS = 901");
    TCad_Medicos& j = abre();
    // The pages are visited before their datasets are used, as the appends below do not open
    // anything themselves.
    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabHonorario);
    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabConvenio);
    // A new rule: insurer and partner 0, percentages 0, "CO" S, of the professional.
    j.DefProf->append();
    for (const char* c : {"CONVENIO", "PARCEIRO", "PERCENTUAL", "PERCENTUAL1", "GRUPO"}) EXPECT_EQ(regra::inteiro(j.DefProf, c), 0) << c;
    EXPECT_EQ(s(regra::tx(j.DefProf, "CO")), "S");
    // The window opens on the newest professional.
    EXPECT_EQ(regra::inteiro(j.DefProf, "A_MEDICOS"), 901);
    // Insurers 901 and 902 exist but are closed to use by their LIBERADO value, C or B, each with
    // its own text; 999 does not exist at all. As PARCEIRO, 901 means the professional and not the
    // insurer.
    const struct {
        const char* campo;
        int valor;
        MsgKind tipo;
        const char* mensagem;
    } recusas[] = {
        {"CONVENIO", 999, MsgKind::Error, "Convênio não cadastrado."},
        {"CONVENIO", 901, MsgKind::Information, "A Instituição não tem mais nenhum vinculo com o convênio selecionado"},
        {"CONVENIO", 902, MsgKind::Information, "O atendimento pelo convênio selecionado está suspenso provisoriamente."},
        {"PARCEIRO", 999, MsgKind::Error, "Profissional não Cadastrado"},
        {"PARCEIRO", 901, MsgKind::Error, "Profissional encontra-se Inativo, impossivel prosseguir"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(std::string(r.campo) + " " + std::to_string(r.valor));
        msgs.expect(r.tipo, QString::fromUtf8(r.mensagem));
        EXPECT_THROW(j.DefProf->fieldByName(QLatin1String(r.campo))->setValue(r.valor), db::Abort);
        // The default 0 is still there after each refusal, so every case starts from the same
        // value.
        EXPECT_EQ(regra::inteiro(j.DefProf, r.campo), 0);
    }
    j.DefProf->fieldByName("CONVENIO")->setValue(2);
    EXPECT_EQ(s(regra::tx(j.DefProf, "A_NOME")), "SAÚDE VIDA");
    // A code outside the catalogue is told and kept.
    msgs.expect(MsgKind::Warning, "Codigo não Cadastrado");
    j.DefProf->fieldByName("A_CODAMB1")->setValue("12345678");
    EXPECT_EQ(s(regra::tx(j.DefProf, "A_CODAMB1")), "12345678");
    // A partner's fixed amount empties his percentages.
    j.DefProf->fieldByName("PARCEIROPERC")->setValue(10);
    j.DefProf->fieldByName("FILMEPARCEIRO")->setValue(5);
    // An amount of 0 counts as none given and leaves the percentages; the 25 set afterwards is
    // what clears them.
    j.DefProf->fieldByName("VALORPARCEIRO")->setValue(0);
    EXPECT_FALSE(regra::nulo(j.DefProf, "PARCEIROPERC"));
    j.DefProf->fieldByName("VALORPARCEIRO")->setValue(25);
    EXPECT_TRUE(regra::nulo(j.DefProf, "PARCEIROPERC"));
    EXPECT_TRUE(regra::nulo(j.DefProf, "FILMEPARCEIRO"));
    // Both ends of the range are needed.
    EXPECT_THROW(j.DefProf->post(), db::RequiredFieldError);
    // Gives up the rule that could not be posted, since just the start of its range had been
    // filled.
    j.DefProf->cancel();

    // An accredited insurer runs for 24 months from today, outpatient.
    j.DefProf4->append();
    EXPECT_EQ(s(regra::tx(j.DefProf4, "AMB")), "S");
    EXPECT_EQ(regra::data(j.DefProf4, "INICIO").date(), QDate::currentDate());
    EXPECT_EQ(regra::data(j.DefProf4, "FIM").date(), QDate::currentDate().addMonths(24));
    msgs.expect(MsgKind::Error, "Convênio não Cadastrado");
    EXPECT_THROW(j.DefProf4->fieldByName("CONVENIO")->setValue(999), db::Abort);
    j.DefProf4->cancel();
    j.MedicoRest->append();
    msgs.expect(MsgKind::Error, "Convênio não Cadastrado");
    EXPECT_THROW(j.MedicoRest->fieldByName("CONVENIO")->setValue(999), db::Abort);
    j.MedicoRest->cancel();
    // The billing identity takes any insurer, and checks its documents.
    j.MedicoCobranca->append();
    // The same 999 that the three other datasets refused is accepted here and is stored by the
    // post below.
    j.MedicoCobranca->fieldByName("CONVENIO")->setValue(999);
    msgs.expect(MsgKind::Warning, "AtençãoDeve-se Digitar CPF Valido");
    EXPECT_THROW(j.MedicoCobranca->fieldByName("CPF")->setValue("5299822472"), db::Abort);
    // Empty documents are allowed, so this also replaces the value just refused and lets the row
    // be posted.
    j.MedicoCobranca->fieldByName("CPF")->setValue("");
    j.MedicoCobranca->fieldByName("CNPJ")->setValue("");
    j.MedicoCobranca->post();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MEDICOCOBRANCA WHERE A_MEDICOS = 901 AND CONVENIO = 999").toInt(), 1);
}

// Covers sorting, history and the group's own fee rules in the window. They share one current
// group, so the cursor has to be on the right row before history or rules are added.
TEST_F(HonorarioFixture, TheGroupsWindowSortsRecordsHistoryAndKeepsItsOwnRules)
{
    ScriptedMessages msgs;
    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, CODIGO, A_CODIGO1, VISITA) VALUES (5, 'ANESTESISTAS', 1, 1, 30)");
    TGrupoMedico g;
    g.show();
    db::DataSet* grupos = g.Grupos;
    // Moves the dataset to its first row to read the name, so the current group changes with each
    // call. That is why group 5 is located again before its history is recorded.
    const auto primeiro = [grupos] {
        grupos->first();
        return s(regra::tx(grupos, "A_NOMEGRUPO"));
    };
    // The name column starts as the remembered one: its first click is descending.
    const int nome = g.m_ui->GradeLista->dataModel()->columnOfField(QStringLiteral("A_NOMEGRUPO"));
    const int visita = g.m_ui->GradeLista->dataModel()->columnOfField(QStringLiteral("VISITA"));
    g.Ordena(nome);
    const std::string ultimoNome = primeiro();
    g.Ordena(nome);
    EXPECT_EQ(primeiro(), "ANESTESISTAS");
    EXPECT_NE(ultimoNome, "ANESTESISTAS");
    g.Ordena(visita);
    // Field and direction sit on separate lines of the SQL. A column not sorted by before starts
    // ascending, whereas the second click on the name above reversed the order.
    EXPECT_EQ(s(grupos->sql().at(1)), "ORDER BY VISITA");
    EXPECT_EQ(s(grupos->sql().at(2)), "ASC");
    // "Inserir Histórico" records the group's values under today's date.
    ASSERT_TRUE(grupos->locate(QStringLiteral("A_GRUPOM"), {5}));
    g.InsereHistorico();
    EXPECT_EQ(g.Historico->recordCount(), 1);
    EXPECT_EQ(s(regra::tx(g.Historico, "A_NOMEGRUPO")), s(QStringLiteral("ANESTESISTAS até ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy"))));
    EXPECT_EQ(regra::num(g.Historico, "VISITA"), 30);
    // A history row typed in needs its date.
    g.Historico->append();
    // A typed history row is tied to the group the window stands on, without the user giving it.
    EXPECT_EQ(regra::inteiro(g.Historico, "A_GRUPOMVINC"), 5);
    g.Historico->fieldByName("A_NOMEGRUPO")->setValue("ANTIGO");
    EXPECT_THROW(g.Historico->post(), db::RequiredFieldError);
    g.Historico->cancel();
    // A group rule is the group's, of no professional.
    g.m_ui->PageControl1->setCurrentWidget(g.m_ui->TabRegras);
    g.Regras->append();
    EXPECT_EQ(regra::inteiro(g.Regras, "A_MEDICOS"), 0);
    EXPECT_EQ(regra::inteiro(g.Regras, "GRUPO"), 5);
    EXPECT_EQ(s(regra::tx(g.Regras, "CO")), "S");
    g.Regras->fieldByName("A_CODAMB1")->setValue("1");
    g.Regras->fieldByName("A_CODAMB2")->setValue("2");
    g.Regras->post();
    // Professional 0 together with a group number is what marks a rule as the group's.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM DEFPROF WHERE GRUPO = 5 AND A_MEDICOS = 0").toInt(), 1);
}

}  // namespace

namespace {

// A user who may change professionals but not include them does not see the
// fee pages; their key (F9 and the rest) does not show them, and nothing on
// them (a new fee rule, a copy, an archive, a blocked insurer) runs for him.
// A user who may only look changes no list of the professional either.
TEST_F(MedicosFixture, AHiddenPagesKeysAndActionsFollowItsRule)
{
    ScriptedMessages semMensagem;   // opening the window says nothing
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'RECEPCAO', 'RECEPCAO', 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CONSULTA', 'CONSULTA', 'S')");
    // The user has every right but the one to include, so the refusals below can be put down to
    // that right alone.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (70, 7, 'Cadastro de Profissionais', 'N', 'S', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (80, 8, 'Cadastro de Profissionais', 'N', 'N', 'N')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_GRUPOM, ATIVO, CODIGO, A_CODIGO1) VALUES (901, 'BRUNO', 3, 'S', 1, 1)");
    executa("INSERT INTO DEFPROF (INDICE, A_MEDICOS, A_CODAMB1, A_CODAMB2, PERCENTUAL) VALUES (1, 900, '10101012', '10101012', 70)");
    // Takes a picture of the tables the actions could write: the fee rules with their percentages,
    // and the row counts of the others. Comparing it before and after also catches a changed
    // percentage, which a count would miss.
    const auto retrato = [this] {
        QStringList r;
        for (const char* sql : {"SELECT LIST(INDICE || ':' || A_MEDICOS || ':' || PERCENTUAL) FROM DEFPROF", "SELECT COUNT(*) FROM DEFPROFMED",
                                "SELECT COUNT(*) FROM MEDICOREST", "SELECT COUNT(*) FROM ACESSO_UNIDADE", "SELECT COUNT(*) FROM DEFPROF1"})
            r << valor(QString::fromUtf8(sql)).toString();
        return r.join(QLatin1Char('|'));
    };
    const QString antes = retrato();
    const QString incluir = QStringLiteral("Usuário não tem acesso para incluir.");
    // Gives the widget the focus before the key, then lets pending events run so that the effects
    // are in place when the checks follow.
    const auto tecla = [](QWidget* w, Qt::Key k) {
        w->setFocus();
        QTest::keyClick(w, k);
        QApplication::processEvents();
    };

    Sessao().UsuarioEmUso = QStringLiteral("7");
    CarregaAcessos(7);
    abreMedico(900);
    TCad_Medicos& j = abre();
    Ui::TCad_Medicos& u = *j.m_ui;
    QTabWidget* p = u.PageControl1;
    // Fixes the page's position first, since the next lines and the comparison by index depend on
    // it.
    ASSERT_EQ(p->indexOf(u.TabHonorario), 2);
    ASSERT_FALSE(p->isTabVisible(2));
    const int antesDaTecla = p->currentIndex();
    int atalhos = 0;
    // Fires the shortcut's signal directly, so the result does not depend on focus or on the
    // window being active. The count of 1 below makes sure the key exists and the test did not
    // pass for lack of it.
    for (QShortcut* a : j.findChildren<QShortcut*>())
        if (a->key() == QKeySequence(Qt::Key_F9)) {
            ++atalhos;
            Q_EMIT a->activated();
        }
    EXPECT_EQ(atalhos, 1);
    EXPECT_EQ(p->currentIndex(), antesDaTecla);
    EXPECT_NE(p->currentWidget(), u.TabHonorario);

    // The actions are stored and run later in the loop, one at a time. The hidden pages may never
    // have opened their datasets, so two of them open theirs first. Changing a rule is refused
    // with the message about including, although this user may change professionals: the fee page
    // follows the right to include.
    const struct {
        const char* acao;
        std::function<void()> faz;
    } casos[] = {
        {"new fee rule", [&] { if (!j.DefProf->active()) j.DefProf->open(); tecla(u.GridProcedimento, Qt::Key_Insert); }},
        {"change a fee rule", [&] { j.DefProf->edit(); }},
        {"copy the rules", [&] { u.BitBtn1->click(); }},
        {"one rule to everyone", [&] { u.SpeedButton8->click(); }},
        {"archive the rules", [&] { u.sbArquiva->click(); }},
        {"block every insurer", [&] { u.sbIncluirConvBloqueado->click(); }},
        {"new specialty", [&] { if (!j.EspecialidadesMed->active()) j.EspecialidadesMed->open(); tecla(u.GradeEspecialidades, Qt::Key_Insert); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, incluir);
        // A direct call on the dataset may let the refusal out as db::Abort. It is swallowed here
        // because the message and the unchanged tables are what the case checks.
        try {
            c.faz();
        } catch (const db::Abort&) {
        }
        msgs.verifyDone();
        EXPECT_EQ(retrato(), antes);
        // A refused insert or edit must not leave a row pending in the dataset, where a later post
        // could save it. The first case opens DefProf, so the state is meaningful from then on.
        EXPECT_EQ(j.DefProf->state(), db::State::Browse);
    }
    // Closes the first user's window before the next user's rights are loaded, so no window is
    // left that was set up under the old ones.
    janela.reset();

    // Only looking: the unit list of the professional does not change.
    Sessao().UsuarioEmUso = QStringLiteral("8");
    CarregaAcessos(8);
    TCad_Medicos& v = abre();
    if (!v.Unidades->active()) v.Unidades->open();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, incluir);
    tecla(v.m_ui->GradeUnidades, Qt::Key_Insert);
    msgs.verifyDone();
    // The picture includes the count of ACESSO_UNIDADE, so a unit row that slipped in would be
    // seen.
    EXPECT_EQ(retrato(), antes);
}

}  // namespace

namespace {

// The groups window as a user who may only look: a history line, a fee rule
// of the group and the history taken from the group's values are refused.
TEST_F(MedicosFixture, AViewOnlyUserChangesNoGroupHistoryNorRule)
{
    ScriptedMessages semMensagem;
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CONSULTA', 'CONSULTA', 'S')");
    // Rights are kept by program name: this window has its own, "Grupo Profissional", apart from
    // the one used for the registry of professionals.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (80, 8, 'Grupo Profissional', 'N', 'N', 'N')");
    Sessao().UsuarioEmUso = QStringLiteral("8");
    CarregaAcessos(8);
    // Two counts are enough here, since history entries are rows of GRUPOMED and the group's rules
    // are rows of DEFPROF. RDB$DATABASE is the system table with a single row, so the expression
    // comes back once.
    const auto retrato = [this] {
        return valor("SELECT (SELECT COUNT(*) FROM DEFPROF) || ':' || (SELECT COUNT(*) FROM GRUPOMED) FROM RDB$DATABASE").toString();
    };
    const QString antes = retrato();
    TGrupoMedico g;
    g.show();
    QApplication::processEvents();
    ASSERT_TRUE(g.Grupos->locate(QStringLiteral("A_GRUPOM"), {3}));
    const auto tecla = [](QWidget* w, Qt::Key k) {
        w->setFocus();
        QTest::keyClick(w, k);
        QApplication::processEvents();
    };
    // The first action calls the window's method directly, so it goes through runGuarded, which
    // handles the abort; the loop has no catch of its own. The other two arrive as key events.
    const struct {
        const char* acao;
        std::function<void()> faz;
    } casos[] = {
        {"history from the group", [&] { ui::runGuarded([&] { g.InsereHistorico(); }); }},
        {"new history line", [&] { tecla(g.m_ui->GradeHistorico, Qt::Key_Insert); }},
        {"new fee rule",
         [&] {
             if (!g.Regras->active()) g.Regras->open();
             tecla(g.m_ui->GradeRegras, Qt::Key_Insert);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, "Usuário não tem acesso para incluir.");
        c.faz();
        msgs.verifyDone();
        EXPECT_EQ(retrato(), antes);
        // A dataset the action never opened is accepted; an open one must be back in browse, with
        // no refused row pending.
        for (db::DataSet* ds : {g.Historico, g.Regras}) EXPECT_TRUE(!ds->active() || ds->state() == db::State::Browse);
    }
}

}  // namespace
