/*
 * Drives one lookup dialog through its many kinds of list, against a database filled with demo
 * rows. A test puts a kind's key into Label3, has the dialog prepare and show itself, types into
 * the search field, waits for the signal of the timed search, and reads the first row or the
 * result property of the chosen one. The dialog object is reused from kind to kind, so what one
 * showing leaves behind (box states, results, upper case, quantity) is itself under test. Some
 * kinds also read shared datasets, which therefore have to be open before the dialog prepares
 * them.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtCore/QTimer>
#include <functional>
#include <memory>

#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/DadosTabelas.h"
#include "data/tests/DataFixture.h"
#include "lookups/Consulta.h"
#include "lookups/TiposConsulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Holds the dialog and the helpers that stand in for a caller and a user. The dialog is shown
// without a modal loop in most tests, so the helpers run the event loop themselves and read
// result() afterwards.
class ConsultaTest : public DadosFixture {
protected:
    void SetUp() override
    {
        // The order matters: the base opens the connection that sgbd gives, the script and
        // criaDados fill it, the shared datasets are then opened on those rows, and the dialog
        // comes last.
        DadosFixture::SetUp();
        db::Script(*sgbd->Fatura).runFile(QStringLiteral(TAV_SOURCE_DIR "/lookups/tests/consulta_dados.sql"));
        criaDados();
        // The shared datasets the parametrised kinds read: a patient from
        // Minas Gerais, an attendance of insurer 2 and an item of
        // professional 1 with a blood count.
        DadosPacientes()->Paciente->close();
        DadosPacientes()->Paciente->setSqlLine(1, QStringLiteral("WHERE Paciente.CODIGOPAC=1"));
        DadosPacientes()->Paciente->open();
        DadosAtendimento()->CPS1->close();
        // RDB$DATABASE is Firebird's system table with a single row, so selecting a constant from
        // it gives a dataset of exactly one known record without an attendance having to be
        // stored.
        DadosAtendimento()->CPS1->setSql(QStringLiteral("SELECT 2 AS CONVENIO FROM RDB$DATABASE"));
        DadosAtendimento()->CPS1->open();
        DadosConta()->CPS2->close();
        // The casts give the fields a type, which a bare NULL would not have. With a null
        // professional, the kind of the professional's specialties also finds ENFERMAGEM and
        // PEDIATRIA; SpecialtiesOfTheItemsProfessional puts 1 here instead and gets two rows.
        DadosConta()->CPS2->setSql(QStringLiteral(
            "SELECT CAST('40304361' AS VARCHAR(8)) AS CODIGOAMB, CAST(NULL AS INTEGER) AS A_MEDICOS FROM RDB$DATABASE"));
        DadosConta()->CPS2->open();
        dlg = std::make_unique<TConsulta>();
        dlg->Timer1->setInterval(1);   // the same eleven ticks, quicker
    }
    void TearDown() override
    {
        // The dialog goes first, because its queries work on a database connection that the base
        // takes down.
        dlg.reset();
        DadosFixture::TearDown();
    }

    // Prepares the kind and shows the dialog the way a caller does, without
    // blocking the test.
    void abre(const QString& chave)
    {
        // Label3 is the dialog's input: prepara reads the kind from its text, so the text must be
        // set before the call. An error in prepara leaves before show, and the dialog stays
        // hidden.
        dlg->Label3->setText(chave);
        dlg->prepara();
        dlg->show();
        QApplication::processEvents();
    }
    // Types into the search field and waits for the search the timer starts.
    bool digita(const QString& texto, bool limpa = true)
    {
        // With limpa false the new keys are added to the text already there. The spy is set up
        // before the keys are sent, so the wait covers the search they cause; the result is false
        // when no search is signalled within three seconds.
        if (limpa) dlg->w_Busca->clear();
        QSignalSpy busca(dlg.get(), &TConsulta::buscaFeita);
        QTest::keyClicks(dlg->w_Busca, texto);
        return busca.wait(3000);
    }
    // Asks the data source and not Query1, because a kind may list another dataset: CODSUS shows
    // the shared TabSus.
    db::Query* lista() { return dlg->DataSource->dataSet(); }
    QString primeiro(const QString& campo)
    {
        // Gives a marker instead of a field value when there is no dataset, it is closed or it has
        // no rows, so a comparison fails readably. It also moves the list to its first row, and
        // that is the row a following click on Ok takes.
        db::Query* q = lista();
        if (!q || !q->active() || q->isEmpty()) return QStringLiteral("<vazia>");
        q->first();
        return q->fieldByName(campo)->asString();
    }
    int clica(QPushButton* b)
    {
        // The events are processed before the result is read, so that whatever the click has
        // queued is done by then. The value is the dialog's last result and means little while it
        // is still open.
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        return dlg->result();
    }

    // Owned by the fixture and kept for a whole test. The equipment test replaces it after the
    // program's databases have been opened anew.
    std::unique_ptr<TConsulta> dlg;
};

// One row per kind: what a prefix and a partial text list first, and the
// result property after choosing the row of the partial search.
struct Caso {
    const char* chave;
    // The field read from the first row after both searches; its name differs from kind to kind.
    const char* campo;
    const char* prefixo;
    // The first row listed, which need not begin with the prefix: users are also found by
    // department, so "R" lists ANA PAULA SOUZA first.
    const char* primeiroPrefixo;
    // The leading % is what asks for a search inside the text; the characters after it are looked
    // for as they stand.
    const char* parcial;
    const char* primeiroParcial;
    // Null when the kind has no result to compare, as for MedicoSolicitante.
    const char* propriedade;
    // Written in the property's own type: 3.0 for the patient's number, a string for codes such as
    // "01", whose leading zero a number would lose.
    QVariant esperado;
    // Sets further inputs of the dialog, such as CodigoAMB, before the kind is prepared. Left
    // empty, nothing is called.
    std::function<void(TConsulta&)> ajusta = {};
};

// Read a row as one visit to the dialog. For CID10, typing "H" must list HIPERPLASIA DA PROSTATA
// first, typing "%CEFAL" must list CEFALEIA first, and Ok on that row must make the CID10 property
// R51. The rows run in this order on one dialog, so a later row also meets what an earlier one
// left set.
const Caso kCasos[] = {
    {"Medicos", "A_NOME", "C", "CARLOS EDUARDO ROCHA", "%MARTINS", "BEATRIZ MARTINS", "A_Medicos", 2},
    {"MedicosX", "A_NOME", "C", "DANIELA FERREIRA", "%FERR", "DANIELA FERREIRA", "A_Medicos", 4},
    {"MEDICOSOL", "NOME", "G", "GUSTAVO NUNES", "%PRADO", "HELENA PRADO", "MedicoSol", "7654"},
    {"MedicoSolicitante", "NOME", "X", "FERNANDA ALVES", "%X", "FERNANDA ALVES", nullptr, {}},
    {"Usuário", "A_NOME", "R", "ANA PAULA SOUZA", "%ENFERM", "BRUNO COSTA LIMA", "CodigoUser", 3},
    {"Pacientes", "A_NOME", "M", "MARIA DE SOUZA", "%100%_R", "PEDRO HENRIQUE 100%_REAL", "CodigoPacNo", 3.0},
    {"Lista Contatos", "NOME", "L", "LABORATÓRIO CENTRAL", "%ALMOX", "ALMOXARIFADO", "ListaContato", "1"},
    {"Tecnico", "NOME", "R", "REFRIGERAÇÃO BH", "%ELÉTR", "MANUTENÇÃO ELÉTRICA LTDA", "CodigoTecnico", 1},
    {"Clinica", "NOME", "P", "POSTO DE SAÚDE CENTRO", "%BOA", "CLÍNICA BOA SAÚDE", "Clinica", "11222333000181"},
    {"Especialidade", "NOME", "P", "PEDIATRIA", "%CARDIO", "CARDIOLOGIA", "Especialidade", "01"},
    {"Especialidades do Profissional", "NOME", "E", "ENFERMAGEM", "%PEDI", "PEDIATRIA", "Especialidade", "03"},
    {"CBO", "DESCRICAO", "M", "MÉDICO CARDIOLOGISTA", "%ENFER", "ENFERMEIRO", "CBOSUS", 223505},
    {"TipoConselho", "DESCRICAO", "CRO", "CRO", "%OREN", "COREN", "TipoConselho", "6"},
    {"UnidadeNegocio", "NOME", "I", "INTERNAÇÃO", "%AMBUL", "AMBULATÓRIO", "UnidadeNegocio", 1},
    {"ALA", "A_NOME", "B", "ALA A - CLÍNICA", "%B", "ALA A - CLÍNICA", "ala", 10},
    {"LocalizarIBGEMun", "MUNNOMEX", "c", "CONTAGEM", "%horiz", "BELO HORIZONTE", "LocalizarIBGEMun", "310620"},
    {"DAIH210", "MN_NOME", "c", "CONTAGEM", "%HORIZ", "BELO HORIZONTE", "MN_IBGE", "310620"},
    {"TipoLogradouro", "LOGR_DESCRICAO", "R", "RUA", "%VESSA", "TRAVESSA", "TipoLogradouro", "100"},
    {"CID10", "DESCR", "H", "HIPERPLASIA DA PROSTATA", "%CEFAL", "CEFALEIA", "CID10", "R51"},
    {"CID10H", "DESCR", "I", "INFECCAO AGUDA VIAS AEREAS SUPERIORES", "%PROST", "HIPERPLASIA DA PROSTATA", "CID10H",
     "N40"},
    {"CID10M", "DESCR", "H", "HIPERTENSAO ESSENCIAL", "%PARTO", "PARTO ESPONTANEO CEFALICO", "CID10M", "O800"},
    {"CID10Proc", "DESCR", "H", "HIPERTENSAO ESSENCIAL", "%CEFAL", "CEFALEIA (DOR DE CABEÇA)", "CID10Proc", "R51",
     [](TConsulta& c) { c.CodigoAMB = QStringLiteral("10101012"); }},
    {"Mneumonico", "LAUDO", "H", "HEMOGRAMA COMPLETO", "%GRAMA", "HEMOGRAMA COMPLETO", "mnm", "HMG"},
    {"Mneumonico2", "LAUDO", "X", "GLICEMIA DE JEJUM", "%X", "GLICEMIA DE JEJUM", "mnm2", "GLI",
     [](TConsulta& c) { c.x_CodigoAMB = QStringLiteral("40302040"); }},
    {"LaudoPadrao", "LAUDO", "R", "RAIO X DE TORAX", "%GLICE", "GLICEMIA DE JEJUM", "LaudoPadrao", "GLICEMIA DE JEJUM"},
    {"Diagnostico de Enfermagem", "GRUPO_DESCRICAO", "X", "DOR AGUDA", "%X", "DOR AGUDA", "DiagnosticoEnf", 2},
    {"Solucoes", "NOME", "SORO G", "SORO GLICOSADO 5% 500ML", "%FISIO", "SORO FISIOLOGICO 0,9% 500ML", "Solucoes", "1"},
    {"Dispositivos", "DISPOSITIVO", "S", "SONDA VESICAL DE DEMORA", "%VENOSO", "CATETER VENOSO CENTRAL", "Dispositivo",
     1},
    {"MatColeta", "NOME", "U", "URINA", "%ANGU", "SANGUE", "MatColeta", 1},
    {"Alimentos", "DESCRICAO", "F", "FEIJAO CARIOCA", "%ARROZ", "ARROZ COZIDO", "CodigoAlimento", 1},
    {"EVENTOS", "NOME", "R", "REACAO ADVERSA", "%QUEDA", "QUEDA DO LEITO", "EVENTO", "1"},
    {"MatMed", "A_NOME", "G", "GAZE ESTERIL", "%1G/", "DIPIRONA 1G/2ML", "CodigoMM", 2},
    {"MatMed2", "A_NOME", "D", "DIPIRONA 1G/2ML", "%SERINGA", "SERINGA 10ML", "CodigoMM2", 4},
    {"MatMedConvenio", "NOME", "S", "SERINGA DESCARTAVEL 10ML", "%500", "DIPIRONA 500MG CP", "CodigoPl", 700101},
    {"UnidadeMedida", "DESC_MEDIDA", "C", "COMPRIMIDO", "%NIDAD", "UNIDADE", "UNIDADE_MEDIDAMM", 3},
    {"Kits", "NOME", "KIT C", "KIT CURATIVO SIMPLES", "%ANTIBI", "KIT ANTIBIOTICO", "Pacote", 2},
    {"Kits1", "A_NOME", "PACOTE P", "PACOTE PARTO NORMAL", "%CESAR", "PACOTE CESAREA", "Pacote1", 2},
    {"Brasindice", "ITEM", "O", "OMEPRAZOL 20MG CX 28 CAPS", "%DIPIRONA", "DIPIRONA SODICA 500MG CX 10 CP", "BrasIndice",
     "DIPIRONA SODICA 500MG CX 10 CP"},
    {"SIMPRO", "DESCRICAO", "E", "EQUIPO MACROGOTAS", "%CATETER", "CATETER INTRAVENOSO 20G", "SIMPRO", "5001"},
    {"Tratamento", "NOME", "TRATAMENTO C", "TRATAMENTO CIRURGICO", "%CLINICO", "TRATAMENTO CLINICO", "Tratamento", 10},
    {"TabelaHon", "DESCRICAO", "C", "CBHPM 5A EDICAO", "%92", "AMB 92", "TabelaHon", 12},
    {"Procedimentos", "PROCEDIMENTO", "H", "HEMOGRAMA COM CONTAGEM DE PLAQUETAS", "%CONSULTA", "CONSULTA EM CONSULTORIO",
     "CodigoProcedimento", "10101012"},
    {"CODSUS", "IP_DSCR", "X", "CONSULTA MEDICA EM ATENCAO ESPECIALIZADA", "%X", "CONSULTA MEDICA EM ATENCAO ESPECIALIZADA",
     "CodSus", "03010100"},
    {"GrupoSUS", "DESCRICAO", "P", "PROCEDIMENTOS CLINICOS", "%PREVENCAO", "ACOES DE PROMOCAO E PREVENCAO", "GrupoSUS", "01",
     [](TConsulta& c) { c.CodAMBGrupo = QStringLiteral("03010100"); }},
    {"GrupoSUS2", "DESCRICAO", "P", "PROCEDIMENTOS CLINICOS", "%PROMOCAO", "ACOES DE PROMOCAO E PREVENCAO", "GrupoSUS2",
     "01"},
    {"EspecialSUS", "DESCRICAO", "CL", "CLINICA MEDICA", "%CIRUR", "CIRURGIA", "EspecialSUS", "01"},
    {"AtendimentoSUS", "DESCRICAO", "H", "HOSPITALAR", "%AMBUL", "AMBULATORIAL", "AtendimentoSUS", "01"},
    {"FEtariaSUS", "DESCRICAO", "1", "13 A 59 ANOS", "%12 ANOS", "0 A 12 ANOS", "FEtariaSUS", "1"},
    {"Convênio", "A_NOME", "S", "SAÚDE VIDA", "%VIDA", "SAÚDE VIDA", "CodigoConv", 2},
    {"Plano", "DESCRICAO", "E", "EXECUTIVO", "%BÁS", "BÁSICO", "CodigoPlano", 1},
    {"Glosas", "A_NOME", "G", "GUIA SEM ASSINATURA", "%DUPLIC", "COBRANCA EM DUPLICIDADE", "CodigoGlosa", 1705},
    {"GlosaTiss", "DESCRICAO", "C", "COBRANCA EM DUPLICIDADE", "%VIGENCIA", "ATENDIMENTO FORA DA VIGENCIA DO CONTRATO",
     "CodigoGlosaTiss", 1201},
    {"NOTADEBITO", "NOME", "D", "DIFERENCA DE ACOMODACAO", "%ACOMPANH", "ACOMPANHANTE", "NotaDebito", 2},
    {"GrauParticipacao", "DESCRICAO", "P", "PRIMEIRO AUXILIAR", "%ANEST", "ANESTESISTA", "GrauParticipacao", 6},
};

TEST_F(ConsultaTest, EveryKindSearchesByPrefixAndPartTextAndGivesTheChosenRow)
{
    ScriptedMessages mensagens;   // nothing to say on sound demo data
    QStringList testadas;
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.chave);
        const QString chave = QString::fromUtf8(c.chave);
        testadas << chave;
        // Has to come before abre, since prepara builds the list from these inputs.
        if (c.ajusta) c.ajusta(*dlg);
        abre(chave);
        ASSERT_TRUE(dlg->isVisible());
        ASSERT_TRUE(lista() && lista()->active());
        const consulta::Tipo* t = consulta::tipo(chave);
        ASSERT_TRUE(t);
        // A kind may have no title in the catalogue; the window title is then not compared.
        if (!t->titulo.isEmpty()) {
            EXPECT_EQ(s(dlg->windowTitle()), s(t->titulo));
        }

        // The asserts stop the test when no search arrives, as the first row would then still
        // belong to the earlier list. The second call clears the field, so the partial text does
        // not follow the prefix.
        ASSERT_TRUE(digita(QString::fromUtf8(c.prefixo)));
        EXPECT_EQ(s(primeiro(c.campo)), c.primeiroPrefixo);
        ASSERT_TRUE(digita(QString::fromUtf8(c.parcial)));
        EXPECT_EQ(s(primeiro(c.campo)), c.primeiroParcial);

        // Takes the row that primeiro left current, the first one of the partial search; esperado
        // is the code of that same row.
        EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
        EXPECT_FALSE(dlg->isVisible());
        if (c.propriedade) {
            EXPECT_EQ(dlg->propriedade(QString::fromUtf8(c.propriedade)), c.esperado);
        }
    }
    // Every kind of the catalogue but the fixed-assets one (its own test) is above.
    for (const consulta::Tipo& t : consulta::tipos())
        if (t.chave != QLatin1String("Patrim")) {
            // Compares the catalogue with the keys just tried, so a kind added to it without a row
            // in kCasos makes the test fail here.
            EXPECT_TRUE(testadas.contains(t.chave)) << s(t.chave);
        }
    mensagens.verifyDone();
}

TEST_F(ConsultaTest, ChosenPatientBecomesTheSharedPatient)
{
    abre(QStringLiteral("Pacientes"));
    ASSERT_TRUE(digita(QStringLiteral("MARIA")));
    EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
    EXPECT_EQ(dlg->CodigoPacNo(), 2.0);
    // SetUp opened this dataset on patient 1, so finding patient 2 shows that the choice moved it.
    EXPECT_EQ(DadosPacientes()->Paciente->fieldByName("CODIGOPAC")->asInteger(), 2);
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("A_NOME")->asString()), "MARIA DE SOUZA");
}

TEST_F(ConsultaTest, TypedWildcardsAndQuotesAreLookedForAsTyped)
{
    ScriptedMessages mensagens;
    abre(QStringLiteral("Pacientes"));
    // "_" is one character for LIKE; typed by the user it is a literal.
    ASSERT_TRUE(digita(QStringLiteral("%1_0")));
    // The first % makes the search partial and "1_0" remains. As a wildcard the "_" would match
    // the middle of "100" and list PEDRO HENRIQUE 100%_REAL; taken literally it matches nobody.
    EXPECT_TRUE(lista()->isEmpty());
    ASSERT_TRUE(digita(QStringLiteral("%0%_")));
    // Here the text after the first % is "0%_", found as it stands within "100%_REAL".
    EXPECT_EQ(s(primeiro("A_NOME")), "PEDRO HENRIQUE 100%_REAL");
    // With "Busca Parcial" the first blank joins two words; the box alone
    // makes the search partial.
    dlg->w_BuscaParcial->setChecked(true);
    // No % is typed. The blank stands for any text between the words, which is how "JOAO SILVA"
    // reaches JOAO DA SILVA.
    ASSERT_TRUE(digita(QStringLiteral("JOAO SILVA")));
    EXPECT_EQ(s(primeiro("A_NOME")), "JOAO DA SILVA");
    dlg->w_BuscaParcial->setChecked(false);
    // A quote neither breaks the statement nor changes it.
    ASSERT_TRUE(digita(QStringLiteral("X' OR 'A'='A")));
    // 'A'='A' holds for any row, so patients in this list would mean that the typed text had
    // become part of the condition.
    EXPECT_TRUE(lista()->isEmpty());
    mensagens.verifyDone();
}

TEST_F(ConsultaTest, OkOnAnEmptyListReadsZeroAndEmptyTexts)
{
    ScriptedMessages mensagens;
    abre(QStringLiteral("Convênio"));
    ASSERT_TRUE(digita(QStringLiteral("ZZZ")));
    EXPECT_TRUE(lista()->isEmpty());
    // Ok on an empty list still ends with Escolheu. A caller therefore has to look at the code,
    // where 0 or an empty text means no row, and not at the modal result alone.
    EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
    EXPECT_EQ(dlg->CodigoConv(), 0);
    // Results belonging to other kinds can be read too and give the empty value of their type.
    EXPECT_EQ(s(dlg->MedicoSol()), "");
    EXPECT_EQ(dlg->CodigoPacNo(), 0.0);
    // A result read twice, after the first read closed the list, stays.
    abre(QStringLiteral("Convênio"));
    ASSERT_TRUE(digita(QStringLiteral("SUS")));
    EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
    EXPECT_EQ(dlg->CodigoConv(), 3);
    // The first read of the property takes the 3 from the row and closes the query; the second can
    // only come from the value kept. A caller that needs other fields of Query1 must read them
    // before the property.
    EXPECT_FALSE(dlg->Query1->active());
    EXPECT_EQ(dlg->CodigoConv(), 3);
    mensagens.verifyDone();
}

TEST_F(ConsultaTest, EscapeFimAndIncluirCloseWithTheirResults)
{
    abre(QStringLiteral("CID10"));
    QTest::keyClick(dlg->w_Busca, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), TConsulta::Abandonou);
    // After giving up, the result reads as empty although the list had rows and one of them was
    // current.
    EXPECT_EQ(s(dlg->CID10()), "");

    abre(QStringLiteral("CID10"));
    EXPECT_FALSE(dlg->btnIncluir->isVisible());
    EXPECT_EQ(clica(dlg->BitBtn2), TConsulta::Abandonou);

    // Enter chooses (Ok is the default button).
    abre(QStringLiteral("CID10"));
    ASSERT_TRUE(digita(QStringLiteral("HIPERT")));
    QTest::keyClick(dlg->w_Busca, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dlg->result(), TConsulta::Escolheu);
    EXPECT_EQ(s(dlg->CID10()), "I10");

    // The openers by method show modally and return the modal result.
    QTimer::singleShot(50, dlg.get(), [this] {
        // Runs inside the modal loop that ShowConvenio starts. It has to be scheduled beforehand,
        // because the call below does not return until the dialog is closed.
        EXPECT_EQ(s(dlg->windowTitle()), "Selecione um Convênio");
        dlg->BitBtn1->click();
    });
    EXPECT_EQ(dlg->ShowConvenio(), TConsulta::Escolheu);
    // The opener writes the kind's key into Label3 itself, so its caller sets nothing.
    EXPECT_EQ(s(dlg->Label3->text()), "Convênio");
    EXPECT_EQ(dlg->CodigoConv(), 1);   // PARTICULAR, the first insurer listed

    abre(QStringLiteral("Pacientes"));
    EXPECT_TRUE(dlg->btnIncluir->isVisible());
    EXPECT_FALSE(dlg->Incluir);
    ASSERT_TRUE(digita(QStringLiteral("NOVO PACIENTE")));
    EXPECT_EQ(clica(dlg->btnIncluir), TConsulta::IncluirNovo);
    // Three things tell the caller to add a patient: the result, the Incluir flag and the text in
    // the shared RetornoRegistroPaciente. The typed name stays readable through textoBusca, to
    // start the new record with.
    EXPECT_TRUE(dlg->Incluir);
    EXPECT_EQ(s(Arquivos::RetornoRegistroPaciente), "Cad_CPSIncluir");
    EXPECT_EQ(s(dlg->textoBusca()), "NOVO PACIENTE");
    // The next showing starts afresh.
    abre(QStringLiteral("Pacientes"));
    // Both marks are cleared on opening; otherwise an old request to add a patient would seem to
    // come from this showing.
    EXPECT_FALSE(dlg->Incluir);
    EXPECT_EQ(s(Arquivos::RetornoRegistroPaciente), "");
}

// Text typed and Enter pressed at once, before the search the pause
// starts: the search runs first, and only a row that matches what was typed
// is taken; with none the dialog stays, the text selected for a new try.
TEST_F(ConsultaTest, EnterAtOnceSearchesFirstAndTakesOnlyAMatchingRow)
{
    // This description sorts before the other CID rows, so it is the current row whenever no
    // search has run. Taking J180 in a case below would mean that Enter did not search first.
    executa(QStringLiteral("INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('J180', 'BRONCOPNEUMONIA', '0')"));
    ScriptedMessages mensagens;
    // Eleven ticks of 200 ms make a pause of about 2.2 seconds, far longer than the keys take to
    // arrive.
    dlg->Timer1->setInterval(200);   // the pause is not over when Enter comes
    const struct {
        // Whether "Busca Parcial" is ticked. "NAO PNEUMONIA" then needs NAO followed later by
        // PNEUMONIA; BRONCOPNEUMONIA has just the second word, so nothing is taken.
        bool parcial;
        const char* digitado;
        const char* cid;   // nullptr: nothing taken, the dialog stays
    } casos[] = {
        {true, "NAO PNEUMONIA", nullptr},
        {true, "AGUDA VIAS", "J069"},
        {false, "HIPERT", "I10"},
        {false, "HIPZ", nullptr},   // listed from "INFECCAO ...", which does not start so
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        abre(QStringLiteral("CID10"));
        // The box keeps its state between showings, so it is clicked when it differs from what the
        // case needs.
        if (dlg->w_BuscaParcial->isChecked() != c.parcial) QTest::mouseClick(dlg->w_BuscaParcial, Qt::LeftButton);
        ASSERT_EQ(s(primeiro("DESCR")), "BRONCOPNEUMONIA");   // the whole list, not yet searched
        // A click on the box can take the focus, and the checks below expect it in the search
        // field.
        dlg->w_Busca->setFocus();
        QTest::keyClicks(dlg->w_Busca, QString::fromUtf8(c.digitado));
        // Sent directly after the text. digita would wait for the timed search and so hide the
        // case being tested.
        QTest::keyClick(dlg->w_Busca, Qt::Key_Return);
        QApplication::processEvents();
        if (c.cid) {
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(dlg->result(), TConsulta::Escolheu);
            EXPECT_EQ(s(dlg->CID10()), c.cid);
        } else {
            EXPECT_TRUE(dlg->isVisible());
            // The whole typed text is selected, so the next key replaces it.
            EXPECT_EQ(s(dlg->w_Busca->selectedText()), c.digitado);
            EXPECT_TRUE(dlg->w_Busca->hasFocus());
            // Closes the dialog that stayed open, so the next case can start, and shows that the
            // refused row left no result behind.
            EXPECT_EQ(clica(dlg->BitBtn2), TConsulta::Abandonou);
            EXPECT_EQ(s(dlg->CID10()), "");
        }
    }
    if (dlg->w_BuscaParcial->isChecked()) QTest::mouseClick(dlg->w_BuscaParcial, Qt::LeftButton);
    mensagens.verifyDone();
}

TEST_F(ConsultaTest, AFailingSearchIsReportedOnceAndWaitsForTheNextChange)
{
    ScriptedMessages mensagens;
    // The wording of the database error is not fixed here; the test counts messages instead.
    mensagens.allowAny();
    abre(QStringLiteral("CID10"));
    // The statement the search reopens no longer reads.
    dlg->Query1->sql()[0] = QStringLiteral("SELECT FIRST 200 CID10, NAO_EXISTE from CID");
    // True although the statement fails: buscaFeita is signalled for a failed search as well.
    ASSERT_TRUE(digita(QStringLiteral("H")));
    ASSERT_EQ(mensagens.seen().size(), 1u);
    // Ticks go on; no second search, no second message.
    QSignalSpy busca(dlg.get(), &TConsulta::buscaFeita);
    // At an interval of 1 ms, 150 ms leaves room for many rounds of eleven ticks, so a search that
    // repeated itself would show up here.
    EXPECT_FALSE(busca.wait(150));
    EXPECT_EQ(mensagens.seen().size(), 1u);
    // A failed search must also release the controls; left disabled, the grid would no longer
    // follow the dataset.
    EXPECT_FALSE(dlg->DataSource->dataSet()->controlsDisabled());
    // The grid still answers, and a change of the text searches again.
    dlg->Query1->sql()[0] = QStringLiteral("SELECT FIRST 200 CID10, DESCR, RESTRSEXO from CID");
    // Keeps the "H" and adds "I". It is this change of text that allows a search again, not the
    // repaired statement.
    ASSERT_TRUE(digita(QStringLiteral("I"), false));
    EXPECT_EQ(s(dlg->w_Busca->text()), "HI");
    EXPECT_EQ(mensagens.seen().size(), 1u);
    EXPECT_EQ(s(primeiro("DESCR")), "HIPERPLASIA DA PROSTATA");
}

TEST_F(ConsultaTest, AListThatCannotOpenIsNotShown)
{
    // A catalogue table missing from the database: the error reaches the caller.
    executa(QStringLiteral("DROP TABLE EVENTOS"));
    dlg->Label3->setText(QStringLiteral("EVENTOS"));
    // Calls prepara by itself, to show that the error comes from there and not from showing the
    // dialog.
    EXPECT_ANY_THROW(dlg->prepara());
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ConsultaTest, SpecialtiesOfTheItemsProfessional)
{
    DadosConta()->CPS2->close();
    // Replaces the null professional of SetUp with professional 1 before the kind is prepared,
    // which narrows the list to that person's two specialties.
    DadosConta()->CPS2->setSql(QStringLiteral("SELECT 1 AS A_MEDICOS FROM RDB$DATABASE"));
    DadosConta()->CPS2->open();
    abre(QStringLiteral("Especialidades do Profissional"));
    ASSERT_EQ(lista()->recordCount(), 2);
    EXPECT_EQ(s(primeiro("NOME")), "CARDIOLOGIA");
    // CARDIOLOGIA is first in the full list, so getting "02" shows that the code comes from the
    // searched row.
    ASSERT_TRUE(digita(QStringLiteral("%CLÍN")));
    EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
    EXPECT_EQ(s(dlg->texto(QStringLiteral("Especialidade"))), "02");
}

TEST_F(ConsultaTest, UpperCaseInputLastsOnlyForItsKind)
{
    abre(QStringLiteral("LocalizarIBGEMun"));
    QTest::keyClicks(dlg->w_Busca, QStringLiteral("bet"));
    // This kind turns typed letters into capitals. The same dialog then opens CID10, where "hip"
    // must stay as typed, so preparing a kind has to undo the setting of the one before.
    EXPECT_EQ(s(dlg->w_Busca->text()), "BET");
    clica(dlg->BitBtn2);
    abre(QStringLiteral("CID10"));
    QTest::keyClicks(dlg->w_Busca, QStringLiteral("hip"));
    EXPECT_EQ(s(dlg->w_Busca->text()), "hip");
}

TEST_F(ConsultaTest, TheCallersKeyShowsWithoutSearchingAndCaretAfterIt)
{
    // The character the caller already received, shown in the field when the dialog opens.
    dlg->TeclaInicial = QStringLiteral("M");
    // Created before the dialog opens, so a search started by filling in the field would be
    // counted too.
    QSignalSpy busca(dlg.get(), &TConsulta::buscaFeita);
    abre(QStringLiteral("Medicos"));
    EXPECT_EQ(s(dlg->w_Busca->text()), "M");
    EXPECT_EQ(dlg->w_Busca->cursorPosition(), 1);
    EXPECT_FALSE(busca.wait(150));
    // The first name of the full list, which does not begin with M: the prefilled key has not
    // filtered anything yet.
    EXPECT_EQ(s(primeiro("A_NOME")), "ANTONIO CARLOS PEREIRA");
    EXPECT_EQ(s(dlg->w_Busca->text()), "M");
    // A selected "M" would be replaced by the next key, and the search below would be for "A"
    // instead of "MA".
    EXPECT_FALSE(dlg->w_Busca->hasSelectedText());
    // The next key searches from the whole text.
    ASSERT_TRUE(digita(QStringLiteral("A"), false));
    EXPECT_EQ(s(dlg->w_Busca->text()), "MA");
    EXPECT_EQ(s(primeiro("A_NOME")), "<vazia>");
    clica(dlg->BitBtn2);
    // Used for one showing; kept, it would appear in the next one as well.
    EXPECT_TRUE(dlg->TeclaInicial.isEmpty());
}

TEST_F(ConsultaTest, TitleClickOrdersAndTreatmentsThenSearchByCode)
{
    abre(QStringLiteral("Tratamento"));
    QHeaderView* titulos = dlg->DBGrid1->horizontalHeader();
    const int colunaCodigo = dlg->DBGrid1->dataModel()->columnOfField(QStringLiteral("A_CODAMB"));
    // A field without a column would give a negative index and no place to click.
    ASSERT_GE(colunaCodigo, 0);
    // Clicks five pixels inside the left edge of the column's title. The position is relative to
    // the viewport, so it holds when the grid is scrolled.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(colunaCodigo) + 5, titulos->height() / 2));
    EXPECT_EQ(s(primeiro("A_CODAMB")), "31009000");
    // After ordering by code, the typed text is compared with the code and no longer with the
    // name: "313" finds the treatment by its A_CODAMB.
    ASSERT_TRUE(digita(QStringLiteral("313")));
    EXPECT_EQ(s(primeiro("NOME")), "TRATAMENTO CLINICO");
    // The click rewrites the third line of the statement, index 2, which holds the order; the
    // search keeps it.
    EXPECT_TRUE(dlg->Query1->sql().at(2).startsWith(QLatin1String("ORDER BY A_CODAMB")));
}

TEST_F(ConsultaTest, UsersFollowTheActiveBoxAndDownMovesThroughTheList)
{
    abre(QStringLiteral("Usuário"));
    EXPECT_TRUE(dlg->CheckBox1->isVisible());
    EXPECT_TRUE(dlg->CheckBox1->isChecked());
    // The text is looked for in the user's name or department.
    ASSERT_TRUE(digita(QStringLiteral("%FATUR")));
    EXPECT_EQ(s(primeiro("A_NOME")), "<vazia>");   // billing's only user is inactive
    // The box stays cleared from here on, and the kits further down depend on that.
    dlg->CheckBox1->setChecked(false);
    ASSERT_TRUE(digita(QStringLiteral("%FATUR")));
    EXPECT_EQ(s(primeiro("A_NOME")), "CARLA MENDES");
    clica(dlg->BitBtn2);

    // Kits follow the box too, visible or not; a caller may show it.
    abre(QStringLiteral("CID10"));
    EXPECT_FALSE(dlg->CheckBox1->isVisible());
    clica(dlg->BitBtn2);
    // Set by the caller while the dialog is closed. Preparing Kits leaves the box as it finds it,
    // whereas CID10 had hidden it.
    dlg->CheckBox1->setVisible(true);
    abre(QStringLiteral("Kits"));
    EXPECT_TRUE(dlg->CheckBox1->isVisible());
    EXPECT_TRUE(dlg->Label7->isVisible());
    ASSERT_TRUE(digita(QStringLiteral("KIT S")));
    // An inactive kit, listed because the box is still cleared from the users' part. With the box
    // ticked the same search finds nothing.
    EXPECT_EQ(s(primeiro("NOME")), "KIT SUTURA ANTIGO");
    dlg->CheckBox1->setChecked(true);
    ASSERT_TRUE(digita(QStringLiteral("KIT S")));
    EXPECT_EQ(s(primeiro("NOME")), "<vazia>");
    clica(dlg->BitBtn2);

    abre(QStringLiteral("Medicos"));
    lista()->first();
    // Down is pressed in the search field but moves the list from the first row to the second, and
    // puts that row's name into the field.
    QTest::keyClick(dlg->w_Busca, Qt::Key_Down);
    EXPECT_EQ(s(dlg->w_Busca->text()), "BEATRIZ MARTINS");
    // A double click empties the field; an empty text never searches.
    QSignalSpy busca(dlg.get(), &TConsulta::buscaFeita);
    QTest::mouseDClick(dlg->w_Busca, Qt::LeftButton);
    EXPECT_EQ(s(dlg->w_Busca->text()), "");
    EXPECT_FALSE(busca.wait(100));
    // A double click on a row chooses it.
    const QModelIndex linha = dlg->DBGrid1->model()->index(2, 0);
    const QPoint ponto = dlg->DBGrid1->visualRect(linha).center();
    QTest::mouseClick(dlg->DBGrid1->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(dlg->DBGrid1->viewport(), Qt::LeftButton, {}, ponto);
    QApplication::processEvents();
    EXPECT_EQ(dlg->result(), TConsulta::Escolheu);
    EXPECT_EQ(dlg->A_Medicos(), 3);
}

TEST_F(ConsultaTest, KitsShowQuantityAndReadTheCouncilCode)
{
    abre(QStringLiteral("Kits"));
    EXPECT_TRUE(dlg->pnKit->isVisible());
    EXPECT_EQ(dlg->edKit->value(), 1);
    dlg->edKit->setValue(3);
    ASSERT_TRUE(digita(QStringLiteral("KIT C")));
    EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
    EXPECT_EQ(dlg->inteiro(QStringLiteral("Pacote")), 1);
    // The quantity outlives the choice, so the caller can read it after the dialog closes. The
    // next showing of Kits sets it back to 1.
    EXPECT_EQ(dlg->edKit->value(), 3);
    abre(QStringLiteral("Kits"));
    EXPECT_EQ(dlg->edKit->value(), 1);
    clica(dlg->BitBtn2);

    abre(QStringLiteral("MEDICOSOL"));
    EXPECT_FALSE(dlg->pnKit->isVisible());
    ASSERT_TRUE(digita(QStringLiteral("GUSTAVO")));
    clica(dlg->BitBtn1);
    // Besides its main result, the requesting doctor's row gives the council's code and the state,
    // read by name through texto.
    EXPECT_EQ(s(dlg->texto(QStringLiteral("ConselhoMedicoSol"))), "2");
    EXPECT_EQ(s(dlg->texto(QStringLiteral("UfMedicoSol"))), "SP");
    for (const auto& [conselho, codigo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CRM", "1"}, {"CRBM", "37"}, {"CRB", "11"}, {"CREFITO", "3"}, {"COREN", ""}})
        EXPECT_EQ(s(consulta::codigoConselho(QString::fromLatin1(conselho))), codigo) << conselho;
}

TEST_F(ConsultaTest, EquipmentIsLookedUpInTheFixedAssetsDatabase)
{
    auto patrim = tav::test::scratchDatabase(QStringLiteral(
        "CREATE TABLE SETOR (SETOR INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(40));\n"
        "CREATE TABLE PATRIMONIO (PRODUTO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), SETOR INTEGER,\n"
        "  MARCA VARCHAR(30), MODELO VARCHAR(30), PLACA VARCHAR(20));\n"
        "INSERT INTO SETOR VALUES (12, 'UTI');\n"
        "INSERT INTO SETOR VALUES (3, 'RECEPCAO');\n"
        "INSERT INTO PATRIMONIO VALUES (100, 'MONITOR MULTIPARAMETRICO', 12, 'MARCA A', 'M1', 'T100');\n"
        "INSERT INTO PATRIMONIO VALUES (101, 'VENTILADOR PULMONAR', 12, 'MARCA B', 'V2', 'T101');\n"
        "INSERT INTO PATRIMONIO VALUES (102, 'MONITOR DA RECEPCAO', 3, 'MARCA A', 'M1', 'T102');\n"));
    // The path is read while the object still exists. Releasing it then ends the test's own use of
    // the file before the program opens it.
    const QString caminho = patrim->databaseName();
    patrim.reset();
    // Opens the program's databases again with the extra one, so the demo rows and the dialog have
    // to be made anew; those from SetUp belong to the earlier opening.
    abrePrograma(QStringLiteral("patrim=") + caminho);
    db::Script(*sgbd->Fatura).runFile(QStringLiteral(TAV_SOURCE_DIR "/lookups/tests/consulta_dados.sql"));
    criaDados();
    dlg = std::make_unique<TConsulta>();
    dlg->Timer1->setInterval(1);

    // Label6 carries the sector as a second input. MONITOR DA RECEPCAO would sort first but is in
    // sector 3, so the list begins with MONITOR MULTIPARAMETRICO of sector 12.
    dlg->Label6->setText(QStringLiteral("12"));
    dlg->edKit->setValue(5);
    abre(QStringLiteral("Patrim"));
    // Preparing this kind leaves the quantity given by the caller, unlike Kits, which starts at 1.
    EXPECT_EQ(dlg->edKit->value(), 5);
    EXPECT_EQ(s(primeiro("NOME")), "MONITOR MULTIPARAMETRICO");
    ASSERT_TRUE(digita(QStringLiteral("%PULMO")));
    // The description comes from SETOR, joined to the equipment through its sector number.
    EXPECT_EQ(s(primeiro("DESCRICAO")), "UTI");
    EXPECT_EQ(clica(dlg->BitBtn1), TConsulta::Escolheu);
    EXPECT_EQ(dlg->inteiro(QStringLiteral("CodigoPatrim")), 101);
    // The next kind reads the main database again.
    abre(QStringLiteral("CID10"));
    // Query1 had been pointed at the other database for the equipment; left there, the tables of
    // the following kinds would not be found.
    EXPECT_EQ(dlg->Query1->database(), sgbd->Fatura);
}

}  // namespace

namespace {

// The columns the grid shows, as "FIELD:Title".
QStringList consultaColunas(TConsulta& c)
{
    // Field names are put in capitals, so their case in the column definitions does not matter.
    // The order is the grid's own and takes part in the comparison.
    QStringList r;
    for (const ui::GridColumn& g : c.DBGrid1->dataModel()->columns()) r << g.fieldName.toUpper() + ':' + g.title;
    return r;
}

}  // namespace

// The same kind can look different by its opener: ShowModalParts lists CID10 with the description
// first, ShowCid10 with the code first and another title.
TEST_F(ConsultaTest, ShowModalPartsPreparesItsOwnCaptionsColumnsAndLists)
{
    const struct {
        const char* chave;
        const char* titulo;
        QStringList colunas;   // empty: not looked at
    } casos[] = {
        {"CID10", "Selecione um CID-10", {"DESCR:Descrição", "CID10:Codigo", "RESTRSEXO:Rest. a Sexo"}},
        {"CID10H", "Selecione um CID-10 para o Sexo Masculino", {"DESCR:Descrição", "CID10:Codigo"}},
        {"CID10M", "Selecione um CID-10 para o Sexo Feminino", {"DESCR:Descrição", "CID10:Codigo"}},
        {"MedicosX", "Selecione um Profissional p/ Marcação", {}},
        {"TipoConselho", "Selecione o Tipo do Conselho", {}},
        {"Kits", "Selecione um Kit", {"PACOTE:Codigo", "NOME:Descrição do Kit", "GRUPO:Tipo"}},
        {"Kits1", "Selecione um Acerto/Convênio", {"A_PACOTE:Codigo", "A_NOME:Descrição"}},
        {"MatMed", "Selecione um Mat/Med", {"CODIGOMM:Codigo", "A_NOME:Descrição", "ULTPRECO:Ult. Preço"}},
        {"MatMed2", "Selecione um Mat/Med", {"CODIGOMM:Codigo", "A_NOME:Descrição", "ULTPRECO:Ult. Preço"}},
        {"GrauParticipacao", "Selecione uma Grau de Participação",
         {"CODIGO:Codigo", "DESCRICAO:Descrição do Tipo de Participação"}},
        {"Brasindice", "Selecione Medicamento do Brasindice",
         {"COD_ITEM:Cód.", "ITEM:Item", "COD_LAB:Cód.", "LABORATORIO:Laboratório", "PRECO_FRACAO:Preço", "TISS:TiSS",
          "TUSS:TUSS", "GENERICO:Genérico"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        dlg->Label3->setText(QString::fromUtf8(c.chave));
        // A timer of zero fires once the modal loop is running and ends it. Without it,
        // ShowModalParts would wait for a user.
        QTimer::singleShot(0, dlg.get(), [this] { dlg->done(TConsulta::Abandonou); });
        EXPECT_EQ(dlg->ShowModalParts(), TConsulta::Abandonou);
        EXPECT_EQ(s(dlg->windowTitle()), c.titulo);
        if (!c.colunas.isEmpty()) EXPECT_EQ(consultaColunas(*dlg), c.colunas);
        // Giving up leaves the list open; it is reading a result that closes it.
        EXPECT_TRUE(dlg->Query1->active());
        // isHidden tells the box's own state. isVisible would be false in any case here, because
        // the dialog around it is closed.
        EXPECT_TRUE(dlg->CheckBox1->isHidden());
    }
    // The kinds' own Show methods keep theirs.
    QTimer::singleShot(0, dlg.get(), [this] { dlg->done(TConsulta::Abandonou); });
    dlg->ShowCid10();
    EXPECT_EQ(s(dlg->windowTitle()), "Selecione um Cid-10");
    EXPECT_EQ(consultaColunas(*dlg), QStringList({"CID10:Codigo", "DESCR:Descrição", "RESTRSEXO:Rest. a Sexo"}));
    QTimer::singleShot(0, dlg.get(), [this] { dlg->done(TConsulta::Abandonou); });
    dlg->ShowKits();
    EXPECT_EQ(consultaColunas(*dlg), QStringList({"NOME:Descrição", "PACOTE:Codigo", "GRUPO:Tipo"}));
}

TEST_F(ConsultaTest, ATitleClickOrdersThePublicSystemProcedureTable)
{
    abre(QStringLiteral("CODSUS"));
    // Ordered by description at first, so the lowest code in first place further down can only
    // come from the click on the title.
    EXPECT_EQ(s(primeiro("IP_DSCR")), "CONSULTA MEDICA EM ATENCAO ESPECIALIZADA");
    QHeaderView* titulos = dlg->DBGrid1->horizontalHeader();
    const int colunaCodigo = dlg->DBGrid1->dataModel()->columnOfField(QStringLiteral("IP_COD"));
    ASSERT_GE(colunaCodigo, 0);
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(colunaCodigo) + 5, titulos->height() / 2));
    EXPECT_EQ(s(primeiro("IP_COD")), "02020203");
    // The order is applied to the shared dataset itself; the dialog does not switch to a query of
    // its own for it.
    EXPECT_EQ(lista(), DadosTabelas()->TabSus);
}
