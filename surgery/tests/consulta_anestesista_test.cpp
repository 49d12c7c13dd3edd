// The anaesthetist's evaluation window and its prints driven as their users
// drive them: an empty table, a new evaluation typed and saved, the flags,
// a patient code of no patient, the search by number, the pages and the
// image bank, a user who may only look, the anaesthesia types kept in their
// grid, and the evaluation and consultation prints read back as text.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xRelDocumentosPaciente.h"
#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "surgery/Cad_TipoAnestesia.h"
#include "surgery/ConsultaAnestesista.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

const char* const kProgramaAvaliacao = "Consulta Anestesista";
const char* const kProgramaTipos = "Tipo de Anestesia";

// Every flag of the evaluation, in the window's order: the questionnaire's
// groups, page "Outros Sistemas" and the family history.
const char* const kFlagsAvaliacao[] = {
    "ANGINA", "CORONARIOPATIA", "HIPERTEARTERIAL", "ICC", "INFARTO", "ARRETIMIA", "DPOC", "TUBERCULOSE", "TOSSE", "ENFISEMA", "BRONQCRONICA",
    "BRONQUIECTASIA", "APNEIASONO", "IVAS", "ASMA", "REFLUXO", "ULCPEPTICA", "VOMITOS", "DIARREIAS", "HEPATITE", "CIRROSE", "HERNIAHIATO",
    "GASTRITE", "CONVULSOES", "CEFALEIAS", "PARALISIAS", "DNEUROLOGICAS", "DRENAIS", "INSURENAL", "DIALISE", "TRANSFUSAO", "PLAQUETOPATIA",
    "ANEMIA", "COAGULOPATIA", "DOR_LOMBAR", "MUSCULODISTROFIA", "ARTRITE", "DIABETES", "DOENTIREOIDE", "QUIMIOTERAPIA", "RADIOTERAPIA", "HIV",
    "TABAGISMO", "DROGILICITAS", "ALCOOLISMO", "SEDENTARISMO", "EMBOLIA", "TROMBOSE", "MMII", "PANCREATITE", "COLITE", "AZIA", "MEGESOFAGO",
    "MIASTENIA", "FALCEMIA", "HEMOFLIA", "COMA", "LABIRINTITE", "ESQUITOSSOMOSE", "VARESOFAGICAS", "OTITE", "DEFAUDITIVO", "SINUSITE",
    "RENITE", "DEFVISUAL", "CHAGAS", "HEMATEMESES", "INSHEPATICA", "GLAUCOMA", "LUPUS", "OSTEOPOROSE", "ARTRALGIAS", "FEBREREUMA",
    "ESPONDILOARTROSE", "LIMMOVPESCOCO", "MACROGLOSSIA", "TONTURAS", "PRODENT", "GRAVIDEZ", "DUROLOGICAS", "DOENBILIARES", "PERCONSIENCIA",
    "DPSIQUIATRICAS", "PARESTESIAS", "PARESIAS", "DGINECOLOGICAS", "HERDISCO", "DOENVULVARES", "MEDICAMENTOS", "CARDIOPATIAS", "DIABETES2",
    "HIPERARTERIAL", "HIPERMALIGNA"};

// Patients 1 (MARIA) and 2 (JOSE); user 8 may only look at both windows.
class ConsultaAnestesistaTest : public AtendimentoFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ConsultaAnestesistaTest"), [this] {
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (2, 'JOSE', 'M', '1980-05-20')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'VISITA', 'VISITA', 'S')");
            int acesso = 81;
            for (const char* p : {kProgramaAvaliacao, kProgramaTipos})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, 8, :P1, 'N', 'N', 'N')",
                        {acesso++, QString::fromUtf8(p)});
        });
        sessao(1);
        receita::setMostrador([this](const report::Document& doc, bool) { impressos.push_back(doc); });
    }
    void TearDown() override
    {
        receita::setMostrador({});
        janela.reset();
        tipos.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        logaUsuario(usuario);
        CarregaAcessos(usuario);
        EsqueceParametrosSessao();
    }
    TConsultaAnestesista& abre()
    {
        janela = std::make_unique<TConsultaAnestesista>();
        janela->setProperty("programa", QString::fromUtf8(kProgramaAvaliacao));
        EXPECT_TRUE(tav::test::mostraAtiva(janela.get()));
        return *janela;
    }
    // A control by name; the evaluation's own before the image bank's
    // (which has buttons of the same names).
    template <class T>
    T* c(const char* nome) const
    {
        T* w = janela->findChild<T*>(QLatin1String(nome), Qt::FindDirectChildrenOnly);
        for (const char* pagina : {"TabAvaliacao", "TabOutras"})
            if (QObject* p = janela->findChild<QObject*>(QLatin1String(pagina)); p && !w) w = p->findChild<T*>(QLatin1String(nome));
        if (!w) w = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void clica(const char* nome) { tav::test::clica(c<QWidget>(nome)); }
    // A click on a check box's own box, as the user ticks it.
    void marca(const char* nome)
    {
        auto* caixa = c<QCheckBox>(nome);
        ASSERT_TRUE(caixa && caixa->isVisible() && caixa->isEnabled()) << nome;
        QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, QPoint(8, caixa->height() / 2));
        tav::test::processa();
    }
    void digita(const char* nome, const QString& texto)
    {
        QWidget* w = c<QWidget>(nome);
        tav::test::clica(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        tav::test::digita(w, texto);
        tav::test::tecla(Qt::Key_Tab);
    }
    void pagina(QWidget* aba)
    {
        auto* abas = c<QTabWidget>("PageControl1");
        abas->setCurrentWidget(aba);
        tav::test::processa();
    }
    db::DataSet& avaliacao() const { return *janela->Registro; }
    // A stored evaluation of the patient.
    void avalia(int indice, int paciente, const QString& colunas = {}, const QString& valores = {})
    {
        executa(QStringLiteral("INSERT INTO AVALIA_ANEST (INDICE, CODIGOPAC, DATA%1) VALUES (%2, %3, '2026-03-08'%4)")
                    .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                    .arg(indice)
                    .arg(paciente)
                    .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    // The evaluation print of that row, as text.
    report::TextCapture imprimeAvaliacao(int indice)
    {
        TRel_AvaliacaoPreAnestesica f;
        f.Abre(indice);
        return report::captureText(f.QuickRep().layout());
    }
    static int marcas(const report::TextCapture& cap) { return static_cast<int>(cap.find(QStringLiteral("X")).size()); }

    std::unique_ptr<TConsultaAnestesista> janela;
    std::unique_ptr<TCad_TipoAnestesia> tipos;
    std::vector<report::Document> impressos;
};

// An empty table opens with no row; "Incluir" starts an evaluation with
// today's date and the user, the typed patient's name shows, and the saved
// evaluation is the one shown, browsing again.
TEST_F(ConsultaAnestesistaTest, AnEmptyTableOpensWithNoRowAndAnEvaluationIsWrittenAndShown)
{
    executa("SET GENERATOR GEN_AVALIA_ANEST TO 40");
    ScriptedMessages msgs;
    abre();
    EXPECT_TRUE(avaliacao().isEmpty());
    EXPECT_FALSE(c<QPushButton>("Imprimir")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("SpeedButton1")->isEnabled());
    clica("Incluir");
    ASSERT_EQ(avaliacao().state(), db::State::Insert) << s(msgs.transcript());
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Incluindo...");
    EXPECT_TRUE(c<QPushButton>("SpeedButton1")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Button1")->isEnabled());
    // The number shown is the next one of the generator, not drawn.
    EXPECT_EQ(s(c<QLineEdit>("w_INDICE")->text()), "41");
    digita("Edpac", QStringLiteral("1"));
    EXPECT_EQ(s(c<QLineEdit>("w_NomePaciente")->text()), "MARIA");
    digita("w_PESO", QStringLiteral("72"));
    digita("w_PA", QStringLiteral("12"));
    digita("w_MMHG", QStringLiteral("8"));
    marca("c_ASMA");
    clica("Confirmar");
    ASSERT_EQ(avaliacao().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Navegando...");
    EXPECT_EQ(janela->chaveAtual(), 41);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM AVALIA_ANEST").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM AVALIA_ANEST WHERE INDICE = 41").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT USER1 FROM AVALIA_ANEST WHERE INDICE = 41").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT DATA FROM AVALIA_ANEST WHERE INDICE = 41").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(s(valorGravado("SELECT ASMA FROM AVALIA_ANEST WHERE INDICE = 41").toString()), "S");
    EXPECT_TRUE(valorGravado("SELECT CODIGOCPS FROM AVALIA_ANEST WHERE INDICE = 41").isNull());
    EXPECT_TRUE(c<QPushButton>("Imprimir")->isEnabled());
}

// A flag ticked and cleared stores "N"; one never touched stays empty; a
// change stamps the second user and day, keeping the creator.
TEST_F(ConsultaAnestesistaTest, AFlagTickedAndClearedStoresNAndAChangeStampsItsUser)
{
    avalia(5, 1, QStringLiteral("USER1, DATASINC1"), QStringLiteral("5, '2026-03-08'"));
    ScriptedMessages msgs;
    abre();
    ASSERT_EQ(janela->chaveAtual(), 5);
    clica("Alterar");
    marca("c_ANGINA");
    marca("c_ANGINA");
    marca("c_DPOC");
    // A flag of page "Outras Opções", inner page "Exames".
    pagina(c<QWidget>("TabOutras"));
    c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("TabExames"));
    tav::test::processa();
    marca("c_HIPERMALIGNA");
    clica("Confirmar");
    ASSERT_EQ(avaliacao().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(s(valorGravado("SELECT ANGINA FROM AVALIA_ANEST WHERE INDICE = 5").toString()), "N");
    EXPECT_EQ(s(valorGravado("SELECT DPOC FROM AVALIA_ANEST WHERE INDICE = 5").toString()), "S");
    EXPECT_EQ(s(valorGravado("SELECT HIPERMALIGNA FROM AVALIA_ANEST WHERE INDICE = 5").toString()), "S");
    EXPECT_TRUE(valorGravado("SELECT HIV FROM AVALIA_ANEST WHERE INDICE = 5").isNull());
    EXPECT_EQ(valorGravado("SELECT USER1 FROM AVALIA_ANEST WHERE INDICE = 5").toInt(), 5);
    EXPECT_EQ(valorGravado("SELECT USER2 FROM AVALIA_ANEST WHERE INDICE = 5").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT DATASINC2 FROM AVALIA_ANEST WHERE INDICE = 5").toDateTime().date(), QDate::currentDate());
    EXPECT_FALSE(c<QCheckBox>("c_ANGINA")->isChecked());
    EXPECT_TRUE(c<QCheckBox>("c_DPOC")->isChecked());
}

// A patient code that names no patient leaves the name as it was and the
// evaluation is refused with the message: nothing saved, the row still
// being written so the code can be corrected.
TEST_F(ConsultaAnestesistaTest, APatientCodeOfNoPatientIsRefusedAndNothingSaved)
{
    ScriptedMessages msgs;
    abre();
    clica("Incluir");
    digita("Edpac", QStringLiteral("999"));
    EXPECT_EQ(s(c<QLineEdit>("w_NomePaciente")->text()), "");
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Paciente não encontrado"));
    clica("Confirmar");
    msgs.verifyDone();
    EXPECT_EQ(avaliacao().state(), db::State::Insert);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM AVALIA_ANEST").toInt(), 0);
    // Corrected, it saves.
    digita("Edpac", QStringLiteral("2"));
    EXPECT_EQ(s(c<QLineEdit>("w_NomePaciente")->text()), "JOSE");
    clica("Confirmar");
    EXPECT_EQ(avaliacao().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM AVALIA_ANEST WHERE CODIGOPAC = 2").toInt(), 1);
}

// "Busca pelo Codigo   F6": a number goes to that evaluation; one whose
// patient was deleted is not found and the newest shown instead; an empty
// answer does nothing. The navigation buttons move by number.
TEST_F(ConsultaAnestesistaTest, TheSearchByNumberAndTheNavigation)
{
    avalia(3, 1);
    avalia(5, 2);
    avalia(9, 1);
    executa("DELETE FROM PACIENTE WHERE CODIGOPAC = 2");
    ScriptedMessages msgs;
    abre();
    EXPECT_EQ(janela->chaveAtual(), 9);
    msgs.expectInput(QStringLiteral("Codigo..."), QStringLiteral("3"));
    tav::test::clica(c<QWidget>("Edpac"));
    tav::test::tecla(Qt::Key_F6);
    msgs.verifyDone();
    EXPECT_EQ(janela->chaveAtual(), 3);
    msgs.expectInput(QStringLiteral("Codigo..."), QStringLiteral("5"));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    clica("SpeedButton2");
    msgs.verifyDone();
    EXPECT_EQ(janela->chaveAtual(), 9);
    msgs.expectInput(QStringLiteral("Codigo..."), QString());
    clica("SpeedButton2");
    msgs.verifyDone();
    EXPECT_EQ(janela->chaveAtual(), 9);
    const struct {
        const char* botao;
        int indice;
    } passos[] = {{"Button1", 3}, {"Button3", 9}, {"Button2", 3}, {"Button4", 9}};
    for (const auto& p : passos) {
        clica(p.botao);
        EXPECT_EQ(janela->chaveAtual(), p.indice) << p.botao;
    }
}

// "Busca Paciente" writes the chosen patient; "Imagens" files the
// evaluation's pictures under "avalia" + its number, and is refused while a
// new one is being written.
TEST_F(ConsultaAnestesistaTest, ThePatientListAndTheImagesPage)
{
    avalia(7, 1);
    ScriptedMessages msgs;
    abre();
    janela->escolhePaciente = [] { return 2; };
    clica("Alterar");
    clica("SpeedButton1");
    EXPECT_EQ(avaliacao().fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), 2);
    EXPECT_EQ(s(c<QLineEdit>("w_NomePaciente")->text()), "JOSE");
    clica("Confirmar");
    ASSERT_EQ(avaliacao().state(), db::State::Browse) << s(msgs.transcript());
    pagina(c<QWidget>("TabImagens"));
    EXPECT_EQ(s(janela->BancoImagens1->tipo()), "avalia7");
    pagina(c<QWidget>("TabAvaliacao"));
    clica("Incluir");
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Gravar o registro"));
    pagina(c<QWidget>("TabImagens"));
    msgs.verifyDone();
    EXPECT_EQ(c<QTabWidget>("PageControl1")->currentWidget(), c<QWidget>("TabAvaliacao"));
}

// A user who may only look browses and prints, and includes, changes and
// deletes nothing, whatever road he takes.
TEST_F(ConsultaAnestesistaTest, AUserWhoMayOnlyLookBrowsesAndPrintsOnly)
{
    avalia(3, 1);
    avalia(4, 1, QStringLiteral("ASMA"), QStringLiteral("'S'"));
    sessao(8);
    LigaDireitosDasJanelas();
    ScriptedMessages msgs;
    abre();
    EXPECT_FALSE(c<QWidget>("Incluir")->isEnabled());
    EXPECT_FALSE(c<QWidget>("Alterar")->isEnabled());
    EXPECT_FALSE(c<QWidget>("Excluir")->isEnabled());
    EXPECT_TRUE(c<QWidget>("Button1")->isEnabled());
    clica("Button1");
    EXPECT_EQ(janela->chaveAtual(), 3);
    clica("Imprimir");
    EXPECT_EQ(impressos.size(), 1u);
    const struct {
        void (TJanelaRegistro::*acao)();
        const char* mensagem;
    } acoes[] = {{&TJanelaRegistro::IncluirClick, "Você não tem permissão para Incluir!"},
                 {&TJanelaRegistro::AlterarClick, "Você não tem permissão para Alterar!"},
                 {&TJanelaRegistro::ExcluirClick, "Você não tem permissão para Excluir!"}};
    for (const auto& a : acoes) {
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(a.mensagem));
        ui::runGuarded([&] { (janela.get()->*a.acao)(); });
        msgs.verifyDone();
    }
    // A tick on a flag puts nothing into editing.
    msgs.allowAny();
    marca("c_ANGINA");
    EXPECT_EQ(avaliacao().state(), db::State::Browse);
    EXPECT_TRUE(valorGravado("SELECT ANGINA FROM AVALIA_ANEST WHERE INDICE = 3").isNull());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM AVALIA_ANEST").toInt(), 2);
}

// The evaluation print: a box is crossed exactly for "S"; "N" and an
// untouched flag print it clear; of the 93 flags only the 43 of the
// clinical groups are printed (not the cancer group nor page "Outras
// Opções"); the blood pressure prints as systolic/diastolic.
TEST_F(ConsultaAnestesistaTest, TheEvaluationPrintCrossesOnlyTheClinicalFlagsHeldS)
{
    QStringList colunas;
    for (const char* f : kFlagsAvaliacao) colunas << QLatin1String(f);
    const auto todos = [&colunas](const char* valor) {
        QStringList v;
        for (int i = 0; i < colunas.size(); ++i) v << QStringLiteral("'%1'").arg(QLatin1String(valor));
        return v.join(QStringLiteral(", "));
    };
    avalia(1, 1, colunas.join(QStringLiteral(", ")) + QStringLiteral(", PA, MMHG"), todos("N") + QStringLiteral(", '12', '8'"));
    avalia(2, 1);
    avalia(3, 2, colunas.join(QStringLiteral(", ")), todos("S"));
    const struct {
        int indice;
        int cruzadas;
    } casos[] = {{1, 0}, {2, 0}, {3, 43}};
    for (const auto& k : casos) {
        const report::TextCapture cap = imprimeAvaliacao(k.indice);
        EXPECT_EQ(marcas(cap), k.cruzadas) << k.indice;
        EXPECT_TRUE(cap.contains(QStringLiteral("Ficha de Avaliação Pré-Anestésica")));
        for (const char* fora : {"Quimioterapia", "Radioterapia", "Sedentarismo", "Mallampati", "Cardiopatias", "Varizes MMII"})
            EXPECT_FALSE(cap.contains(QString::fromUtf8(fora))) << fora;
    }
    const report::TextCapture primeira = imprimeAvaliacao(1);
    EXPECT_TRUE(primeira.contains(QStringLiteral("12/8"))) << s(primeira.toString());
    EXPECT_TRUE(primeira.contains(QStringLiteral("MARIA")));
    // A single "S" crosses its own box, beside its caption.
    avalia(4, 1, QStringLiteral("HIV"), QStringLiteral("'S'"));
    const report::TextCapture hiv = imprimeAvaliacao(4);
    ASSERT_EQ(marcas(hiv), 1);
    const report::CapturedItem marca = hiv.find(QStringLiteral("X")).front();
    const report::CapturedItem* rotulo = hiv.first(QStringLiteral("HIV"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_NEAR(marca.y, rotulo->y, 1.0);
    EXPECT_NEAR(rotulo->x - marca.x, 4.0, 0.5);
    // A number of no evaluation prints the frame without data.
    const report::TextCapture nenhuma = imprimeAvaliacao(99);
    EXPECT_EQ(marcas(nenhuma), 0);
    EXPECT_TRUE(nenhuma.contains(QStringLiteral("AVALIAÇÃO CLÍNICA")));
}

// "Imprimir" previews the shown evaluation.
TEST_F(ConsultaAnestesistaTest, ImprimirPrintsTheShownEvaluation)
{
    avalia(3, 1, QStringLiteral("PROCPROPOSTO"), QStringLiteral("'COLECISTECTOMIA'"));
    avalia(4, 2, QStringLiteral("PROCPROPOSTO"), QStringLiteral("'HERNIORRAFIA'"));
    ScriptedMessages msgs;
    abre();
    clica("Button1");
    clica("Imprimir");
    ASSERT_EQ(impressos.size(), 1u);
    const report::TextCapture cap = report::captureText(impressos[0]);
    EXPECT_TRUE(cap.contains(QStringLiteral("COLECISTECTOMIA")));
    EXPECT_FALSE(cap.contains(QStringLiteral("HERNIORRAFIA")));
}

// The consultation print marks the habits and diseases held "S" only,
// shows the patient's name, sex and age on the consultation's day.
TEST_F(ConsultaAnestesistaTest, TheConsultationPrintMarksOnlyWhatIsSAndShowsTheAge)
{
    executa("INSERT INTO CONSULTA_ANES (INDICE, CODIGOPAC, DATA, ETILISMO, TABAGISMO, ASMA, HEPATITE, FC, PA, OBSERVACAO) VALUES "
            "(41, 2, '2026-03-09', 'S', 'N', 'S', NULL, 80, '12x8', 'JEJUM DE 8 HORAS')");
    executa("INSERT INTO CONSULTA_ANES (INDICE, CODIGOPAC, DATA) VALUES (42, 999, '2026-03-09')");
    TRel_PreAnestesica f;
    f.Abre(41);
    const report::TextCapture cap = report::captureText(f.QuickRep().layout());
    EXPECT_EQ(marcas(cap), 2);
    for (const char* t : {"JOSE", "M", "45 anos", "80", "12x8", "JEJUM DE 8 HORAS", "Consulta Pré_Anestésica"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(t))) << t << "\n" << s(cap.toString());
    // The day before the birthday counts one year less.
    const struct {
        QDate nasc, dia;
        const char* idade;
    } idades[] = {{QDate(1980, 5, 20), QDate(2026, 5, 19), "45 anos"},
                  {QDate(1980, 5, 20), QDate(2026, 5, 20), "46 anos"},
                  {QDate(2026, 1, 1), QDate(2026, 3, 1), "0 anos"},
                  {QDate(), QDate(2026, 3, 1), ""}};
    for (const auto& i : idades) EXPECT_EQ(s(TRel_PreAnestesica::idade(i.nasc, i.dia)), i.idade);
    // A patient code of no patient prints an empty name and sex.
    f.Abre(42);
    const report::TextCapture sem = report::captureText(f.QuickRep().layout());
    EXPECT_EQ(marcas(sem), 0);
    EXPECT_FALSE(sem.contains(QStringLiteral("JOSE")));
}

// The anaesthesia types: newest first, read again at each activation (a
// type another station added shows on top); a type added with the grid's
// key records its creator, and a type without a name is refused.
TEST_F(ConsultaAnestesistaTest, TheAnaesthesiaTypesListNewestFirstAfterAnActivation)
{
    executa("INSERT INTO TIPO_ANESTESIA (INDICE, NOME) VALUES (1, 'RAQUIANESTESIA')");
    executa("INSERT INTO TIPO_ANESTESIA (INDICE, NOME) VALUES (2, 'PERIDURAL')");
    executa("SET GENERATOR GEN_TIPO_ANESTESIA TO 2");
    ScriptedMessages msgs;
    tipos = std::make_unique<TCad_TipoAnestesia>();
    tipos->setProperty("programa", QString::fromUtf8(kProgramaTipos));
    ASSERT_TRUE(tav::test::mostraAtiva(tipos.get()));
    const auto primeiro = [this] {
        tipos->TipoAnestesia->first();
        return s(tipos->TipoAnestesia->fieldByName(QStringLiteral("NOME"))->asString().trimmed());
    };
    EXPECT_EQ(primeiro(), "PERIDURAL");
    // Another station adds one; the next activation lists it first.
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query q(&outra, &tr);
        q.setSql(QStringLiteral("INSERT INTO TIPO_ANESTESIA (NOME) VALUES ('GERAL VENOSA TOTAL')"));
        q.execSQL();
        tr.commit();
    }
    EXPECT_EQ(primeiro(), "PERIDURAL");
    QEvent ativa(QEvent::WindowActivate);
    QApplication::sendEvent(tipos.get(), &ativa);
    EXPECT_EQ(primeiro(), "GERAL VENOSA TOTAL");
    // Insert in the grid, a name typed, Enter: stored with its creator.
    ui::DBGrid* grade = tipos->grade();
    tav::test::clica(grade->viewport());
    tav::test::tecla(Qt::Key_Insert);
    ASSERT_EQ(tipos->TipoAnestesia->state(), db::State::Insert) << s(msgs.transcript());
    grade->setCurrentIndex(grade->model()->index(grade->currentIndex().row(), 1));
    tav::test::digita(grade, QStringLiteral("SEDACAO"));
    tav::test::tecla(Qt::Key_Return);
    tav::test::tecla(Qt::Key_Return);
    tav::test::processa();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM TIPO_ANESTESIA WHERE NOME = 'SEDACAO' AND USER1 = 1 AND DATA1 IS NOT NULL").toInt(), 1)
        << s(msgs.transcript());
    EXPECT_EQ(primeiro(), "SEDACAO");
    // Without a name: refused, nothing stored, the row still being written.
    msgs.allowAny();
    tav::test::tecla(Qt::Key_Insert);
    ASSERT_EQ(tipos->TipoAnestesia->state(), db::State::Insert);
    EXPECT_FALSE(ui::runGuarded([this] { tipos->TipoAnestesia->post(); }));
    EXPECT_EQ(tipos->TipoAnestesia->state(), db::State::Insert);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM TIPO_ANESTESIA").toInt(), 4);
    tipos->TipoAnestesia->cancel();
    // A user who may only look adds nothing with the grid's key.
    sessao(8);
    LigaDireitosDasJanelas();
    msgs.clear();
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    tav::test::clica(grade->viewport());
    tav::test::tecla(Qt::Key_Insert);
    msgs.verifyDone();
    EXPECT_NE(tipos->TipoAnestesia->state(), db::State::Insert);
}

}  // namespace
