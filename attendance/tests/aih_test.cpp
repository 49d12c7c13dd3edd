// The AIH of a public-system admission on the attendance window's page
// "SUS - AIH": the new AIH filled from the attendance, the field rules and
// the before-save checks, the number held by the database between two
// stations, the rights, the presentation stamps and the import.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <initializer_list>
#include <memory>
#include <barrier>
#include <thread>
#include <tuple>

#include "attendance/Cad_CPS.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "sus/FrLancaAIH.h"
#include "sus/Janelas.h"
#include "sus/RegrasAIH.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// A SUS insurer (kind 10), patient 8 born 17 years before the admission
// (mother known, address on an avenue, colour "B", a valid CPF as card),
// and admission 57 (type 7) of a delivery "04 11010034".
class AihJanela : public CadCpsJanelaFixture {
protected:
    // The order matters. The rows are handed over for the base set-up, then the session, the
    // message script and the registered windows come before the window opens. Moving to 57 and
    // fronting the AIH page come last, so each test starts on the page with no AIH begun.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("aih"), [this] {
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, FROMCONVENIO, EMPRESA) VALUES (20, 'SUS', 1, 2, 10, 1)");
            executa("UPDATE OR INSERT INTO NACIONALIDADE (CODIGO, NOME) VALUES (10, 'BRASILEIRO') MATCHING (CODIGO)");
            // RESTRSEXO drives the CID rule the tests check: "1" on N40 is refused for the patient
            // "F", "3" on O80 is taken for "F" and refused for "M", and "5" on A09 is taken.
            // Changing one of these values changes which of the sex messages can appear.
            executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('N40', 'HIPERPLASIA DA PROSTATA', '1') MATCHING (CID10)");
            executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('O80', 'PARTO UNICO ESPONTANEO', '3') MATCHING (CID10)");
            executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('A09', 'DIARREIA', '5') MATCHING (CID10)");
            // The birth date is dia seventeen years back plus one day, so on dia the patient has
            // not yet turned seventeen and is well under the eighteen at which the mother stops
            // being the responsible. The address starts with two blanks and a lower-case "av." on
            // purpose of the expected 008: the street type must be found despite both.
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, ENDERECO, COR, MATRICULA, IDENTIDADE, CIDADE, UF, CEP) "
                    "VALUES (8, 'JOANA', 'F', :P0, 'MARIA DA SILVA', '  av. Brasil, 10', 'B', '52998224725', 'RG123', 'Salvador', 'BA', "
                    "'40000000')",
                    {QDate(dia.year() - 17, dia.month(), dia.day()).addDays(1)});
            // Several expected values of a new AIH come from this row. GRUPOSUS "04" joined to
            // PRINCIPAL "11010034" gives the requested procedure 0411010034, TIPOATEND1 "8" gives
            // clinic 02, and ORIGEM "2" gives internment character 02. RESPONSAVEL "JOSE" is there
            // to be passed over, since the patient is a minor.
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                    "FATURA, EMPRESA, GRUPOSUS, PRINCIPAL, TIPOATEND1, ORIGEM, RESPONSAVEL) "
                    "VALUES (57, 8, 20, 7, 1, :P0, :P1, :P0, 1, 1, 0, 1, '04', '11010034', '8', '2', 'JOSE')",
                    {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0))});
            // Physician 1 is the MEDRESP of attendance 57, so this CPF is the one a new AIH must
            // carry in AIH_DOC_MED_RESP.
            executa("UPDATE MEDICOS SET A_CPF = '11144477735' WHERE A_MEDICOS = 1");
            executa("UPDATE OR INSERT INTO CADUF (UFCOD, UFSIGLA, UFNOME) VALUES ('29', 'BA', 'BAHIA') MATCHING (UFCOD)");
            // The table holds the municipality with seven digits, 2927408, while the AIH field
            // receives the first six, 292740, in completa().
            executa("UPDATE OR INSERT INTO CADMUN (MUNCOD, UFCOD, MUNNOMEX) VALUES ('2927408', '29', 'SALVADOR') MATCHING (MUNCOD)");
        });
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        sus::registerWindows(ui::windowRegistry());
        abre();
        vaiPara(57);
        paginaAIH();
    }

    void paginaAIH()
    {
        // Both tab controls have to be turned, the outer to Tela1 and the inner to tsAIH. A widget
        // on a page that is not in front is not visible, so the mouse clicks and emVista() would
        // fail on it.
        auto* pc = c<QTabWidget>("PageControl1");
        pc->setCurrentWidget(c<QWidget>("Tela1"));
        c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("tsAIH"));
        QApplication::processEvents();
    }
    // Looked up in the window at each call, and owned by the window. The result is used without a
    // null check by aih() and the other helpers, so the window must be open before any of them is
    // called.
    TFrLancaAIH* frame() const { return janela->findChild<TFrLancaAIH*>(QStringLiteral("FrLancaAIH1")); }
    db::DataSet* aih() const { return frame()->CPSSUSAIH; }
    QString campo(const char* nome) const
    {
        // Null and blank both come back as an empty string, and padding is trimmed, so a test that
        // must tell null from blank has to ask the field itself.
        db::Field* f = aih()->fieldByName(QLatin1String(nome));
        return f->isNull() ? QString() : f->asString().trimmed();
    }
    void clicaFrame(const char* nome)
    {
        // A real mouse click is sent, so the button must be enabled and on the page in front. The
        // ASSERT lines leave this helper only, not the test that called it: after a failure here
        // the test goes on with the click not made.
        auto* b = frame()->controle<QPushButton>(nome);
        ASSERT_NE(b, nullptr) << nome;
        ASSERT_TRUE(b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A new AIH through the page's button: the delivery reminder shows.
    void inclui()
    {
        // The message is queued before the click because it is shown while the click is handled.
        // It belongs to the delivery procedure of the fixture, so tests that change the procedure
        // click BotaoIncluir themselves and queue their own message, or none.
        geral->expect(ui::MsgKind::Information, QStringLiteral("Informe os dados referente ao parto."));
        clicaFrame("BotaoIncluir");
        geral->verifyDone();
        // At this point the AIH exists only in the data set. No row is in CPSSUSAIH until
        // BotaoSalvar, or a move or a close that saves it.
        ASSERT_EQ(aih()->state(), db::State::Insert);
    }
    // The attendance window as it is at 1366x768: in the main window's area
    // of the child windows, under its menus, title panel and status bar.
    void telaBaixa()
    {
        // The height of 668 leaves 100 of the 768 pixels to what the main window puts around its
        // child windows.
        janela->resize(tav::test::kTelaLargura, 668);
        QApplication::processEvents();
    }
    // Whether the control is in sight on the AIH page: inside the page and
    // inside the part of each scrolled area around it that shows.
    bool emVista(const QWidget* w) const
    {
        const QWidget* pagina = c<QWidget>("tsAIH");
        // Qt reports a widget as visible even when it is scrolled out of its area, so this test
        // only rules out hidden widgets and pages. The rectangles below decide the rest.
        if (!w || !w->isVisible()) return false;
        // Everything is compared in the coordinates of the AIH page. The whole rectangle must fit,
        // so a control cut by a single pixel counts as not in sight.
        const QRect r(w->mapTo(pagina, QPoint(0, 0)), w->size());
        if (!pagina->rect().contains(r)) return false;
        for (const QWidget* p = w->parentWidget(); p && p != pagina; p = p->parentWidget())
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(p)) {
                // The viewport is measured rather than the scroll area itself, because the area's
                // own rectangle also covers its scroll bars and frame. Nested areas are each
                // checked, as the loop climbs up to the page.
                const QRect vista(area->viewport()->mapTo(pagina, QPoint(0, 0)), area->viewport()->size());
                if (!vista.contains(r)) return false;
            }
        return true;
    }
    // What the before-save checks ask for, so a save can pass them.
    void completa()
    {
        // Setting a field runs its rule, and a refused value throws db::Abort, so these values
        // must pass: month 03 and year 2026 for the presentation, a registered CID allowed for a
        // woman, a discharge not before the admission. The fields filled by the new AIH, such as
        // the card and the responsible, are left as they are.
        aih()->fieldByName("AIH_APRES")->setValue(QStringLiteral("032026"));
        aih()->fieldByName("AIH_CID_PRI")->setValue(QStringLiteral("O80"));
        aih()->fieldByName("AIH_DOC_MED_SOLIC")->setValue(QStringLiteral("12345678909"));
        aih()->fieldByName("AIH_PAC_MUNICIPIO")->setValue(QStringLiteral("292740"));
        aih()->fieldByName("AIH_PAC_CEP")->setValue(QStringLiteral("40000000"));
        // Three days of stay. Against the five days allowed in the short-stay test this is 60 %,
        // which stays clear of the question asked below half.
        aih()->fieldByName("AIH_DT_SAI")->setValue(dia.addDays(3));
        aih()->fieldByName("AIH_PAC_UF")->setValue(QStringLiteral("BA"));
    }
};

TEST_F(AihJanela, NewAihIsFilledFromTheAdmissionAndSavedOnce)
{
    inclui();
    // Worked by hand: number of 13 from the attendance 57, record of 15 from patient 8.
    EXPECT_EQ(campo("AIH_NUM_AIH"), QStringLiteral("0000000000057"));
    EXPECT_EQ(campo("AIH_PRONT"), QStringLiteral("000000000000008"));
    // The blanks before "av. Brasil" and its lower case do not matter: it is read as an avenue,
    // code 008.
    EXPECT_EQ(campo("AIH_PAC_COD_LOGR"), QStringLiteral("008"));
    EXPECT_EQ(campo("AIH_PAC_RACA_COR"), QStringLiteral("01"));
    EXPECT_EQ(campo("AIH_NOME_RESP"), QStringLiteral("MARIA DA SILVA"));   // 17 years old
    EXPECT_EQ(campo("AIH_MOT_COB"), QStringLiteral("61"));                 // a delivery
    EXPECT_EQ(campo("AIH_N_VIVOS"), QStringLiteral("1"));
    EXPECT_EQ(campo("AIH_QT_SAI_ALTA"), QStringLiteral("1"));
    EXPECT_EQ(campo("AIH_CLINICA"), QStringLiteral("02"));                 // internment type 8
    EXPECT_EQ(campo("AIH_CAR_INT"), QStringLiteral("02"));                 // origin 2
    // The attendance's group "04" followed by its principal procedure "11010034".
    EXPECT_EQ(campo("AIH_PROC_SOLIC"), QStringLiteral("0411010034"));
    EXPECT_EQ(campo("AIH_PAC_CNS"), QStringLiteral("52998224725"));
    EXPECT_EQ(campo("AIH_DOC_MED_RESP"), QStringLiteral("11144477735"));   // the attendance physician
    // The nationality code 10 is padded with zeros to three digits.
    EXPECT_EQ(campo("AIH_PAC_NACIO"), QStringLiteral("010"));
    EXPECT_EQ(campo("AIH_PAC_TIPO_DOC"), QStringLiteral("2"));
    // The combos show the stored codes' texts.
    EXPECT_EQ(frame()->controle<QComboBox>("cb_AIH_MOT_COB")->currentText(), QStringLiteral("61 - ALTA DA MAE PUERPURA E DO RECEM-NASCIDO"));
    EXPECT_EQ(frame()->controle<QComboBox>("cb_AIH_PAC_RACA_COR")->currentText(), QStringLiteral("01 - Branca"));
    completa();
    clicaFrame("BotaoSalvar");
    // No message was queued for this save, so the complete AIH has to go through without one.
    geral->verifyDone();
    EXPECT_EQ(aih()->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH WHERE CODIGOCPS = 57").toInt(), 1);
    // Two columns read back in one string: municipality 292740, set by completa(), then clinic 02,
    // filled from the attendance.
    EXPECT_EQ(valorGravado("SELECT AIH_PAC_MUNICIPIO || AIH_CLINICA FROM CPSSUSAIH").toString(), QStringLiteral("29274002"));
    EXPECT_EQ(frame()->controle<QLabel>("xAIH")->text(), QStringLiteral("1"));
}

// "Auditoria - F12" on a new AIH tells the user to save it first; once
// saved it shows who included it.
TEST_F(AihJanela, TheAuditOfANewAihWaitsForItsSave)
{
    inclui();
    // The audit button must leave the AIH being typed alone: only the message appears, and the
    // data set is still in Insert afterwards, so the same AIH can then be completed and saved.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Grave a AIH antes de consultar a auditoria."));
    clicaFrame("BotaoAuditoria");
    geral->verifyDone();
    EXPECT_EQ(aih()->state(), db::State::Insert);
    completa();
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    ASSERT_EQ(aih()->state(), db::State::Browse);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão"));
    clicaFrame("BotaoAuditoria");
    geral->verifyDone();
}

TEST_F(AihJanela, ResponsibleByAgeAndStreetAndRaceTables)
{
    // 18 years old: the attendance's responsible, then the policyholder, then "NAO INFORMADO".
    const QDate nasc17 = QDate(dia.year() - 17, dia.month(), dia.day()).addDays(1);
    // The two dates bracket the age limit. This one turns eighteen exactly on dia and already
    // counts as an adult, while nasc17 turns seventeen only the day after dia and takes the mother
    // even though a responsible and a policyholder are given.
    const QDate nasc18 = QDate(dia.year() - 18, dia.month(), dia.day());
    EXPECT_EQ(aih::Responsavel(nasc17, dia, QStringLiteral("MAE"), QStringLiteral("RESP"), QStringLiteral("SEG")), QStringLiteral("MAE"));
    EXPECT_EQ(aih::Responsavel(nasc18, dia, QStringLiteral("MAE"), QStringLiteral("RESP"), QStringLiteral("SEG")), QStringLiteral("RESP"));
    EXPECT_EQ(aih::Responsavel(nasc18, dia, QStringLiteral("MAE"), QString(), QStringLiteral("SEG")), QStringLiteral("SEG"));
    EXPECT_EQ(aih::Responsavel(nasc18, dia, QStringLiteral("MAE"), QString(), QString()), QStringLiteral("NAO INFORMADO"));
    // The prefix is matched without regard to case or leading blanks, and abbreviations share the
    // code of the full word: "TV" and "TRAVESSA" both give 100, "AV." and "avenida" both give 008.
    const std::pair<const char*, const char*> ruas[] = {{"AV. SETE", "008"}, {" avenida x", "008"}, {"RUA A", "081"},
                                                        {"TRAVESSA B", "100"}, {"TV C", "100"},      {"SITIO D", "092"}};
    for (auto [rua, codigo] : ruas) EXPECT_EQ(aih::TipoLogradouro(QLatin1String(rua)), QLatin1String(codigo)) << rua;
    // An empty colour and "9" both become 99, but a letter that the table does not know, such as
    // "X", gives an empty code instead of 99.
    const std::pair<const char*, const char*> cores[] = {{"B", "01"}, {"", "99"}, {"9", "99"}, {"N", "02"}, {"X", ""}};
    for (auto [cor, raca] : cores) EXPECT_EQ(aih::RacaCor(QLatin1String(cor)), QLatin1String(raca)) << cor;
    // Shown again from the code: 95 and 80 as the tables say, "1" of the risk.
    EXPECT_EQ(aih::Tabela(QLatin1String("AIH_CLINICA"))->mostrado(QStringLiteral("95")), QStringLiteral("95 - UCI ADULTO"));
    EXPECT_EQ(aih::Tabela(QLatin1String("AIH_CLINICA"))->mostrado(QStringLiteral("80")), QString());
    EXPECT_TRUE(aih::Tabela(QLatin1String("AIH_CLINICA"))->escolhas().contains(QStringLiteral("80 - UTI NEONATAL I")));
    const aih::TabelaCodigos* risco = aih::Tabela(QLatin1String("AIH_LQ_GESTANTE_ALTO_RISCO"));
    EXPECT_EQ(risco->codigoDe(QStringLiteral("1-Não")), QStringLiteral("1"));
    EXPECT_EQ(risco->mostrado(QStringLiteral("1")), QStringLiteral("1-Não"));
    // The code is the run of digits before the dash, whatever its length: "1-Não" gives 1 and this
    // one gives 10, so cutting a fixed single character would store the wrong method.
    EXPECT_EQ(aih::Tabela(QLatin1String("AIH_LQ_METODO1"))->codigoDe(QStringLiteral("10-Hormônio Oral")), QStringLiteral("10"));
    // The procedures page's own texts of the neonatal exit, and the line types.
    EXPECT_EQ(aih::Tabela(QLatin1String("AIH_NEO_SAIDA2"))->mostrado(QStringLiteral("2")), QStringLiteral("2-Obito UTI"));
    // The line type is shown with two digits, so 4 becomes "04". A type without a text, such as 48
    // below, still shows its number and the dash.
    EXPECT_EQ(aih::Tabela(QLatin1String("LINHA"))->mostrado(QStringLiteral("4")), QStringLiteral("04 - Atos Proprios do Hospital"));
    EXPECT_EQ(aih::Tabela(QLatin1String("LINHA"))->mostrado(QStringLiteral("48")), QStringLiteral("48 - "));
}

TEST_F(AihJanela, ComboChoiceStoresTheLeadingCodeOnlyWhileEditing)
{
    inclui();
    auto* cb = frame()->controle<QComboBox>("cb_AIH_CLINICA");
    // findText gives -1 when the text is missing, and the assertion stops the test before that
    // index is used.
    const int i = cb->findText(QStringLiteral("95 - UCI ADULTO"));
    ASSERT_GE(i, 0);
    cb->setCurrentIndex(i);
    // setCurrentIndex called from code does not emit activated, which Qt sends only for a choice
    // by the user. It is emitted by hand here so that what listens to it stores the code.
    Q_EMIT cb->activated(i);
    EXPECT_EQ(campo("AIH_CLINICA"), QStringLiteral("95"));
    EXPECT_EQ(cb->currentText(), QStringLiteral("95 - UCI ADULTO"));
}

// Each rule with the value that passes and the one refused, the text, and
// the value kept after a refusal.
TEST_F(AihJanela, FieldRulesRefuseWithTheirTextsAndKeepThePreviousValue)
{
    inclui();
    // The value is a QVariant because the table mixes strings, whole numbers and dates. A null
    // message marks a value that must pass.
    struct Caso {
        const char* campo;
        QVariant valor;
        const char* mensagem;   // null: passes
    };
    // The rows run in order on one AIH, and for each field the refusals come before the accepted
    // values, so what a refusal must keep is the value the field had on the new AIH. Limits are
    // tried on both sides: weights 100 and 10000 are refused, 101 and 9999 pass. A card of 11
    // digits is checked as a CPF and one of 15 as a health card; 14 digits fail by length. The CPF
    // of eleven ones satisfies the check-digit arithmetic and must still be refused.
    const Caso casos[] = {
        {"AIH_APRES", QStringLiteral("002026"), "Permitido para o mês apenas de 01 até 12"},
        {"AIH_APRES", QStringLiteral("132026"), "Permitido para o mês apenas de 01 até 12"},
        {"AIH_APRES", QStringLiteral("012011"), "Permitido para o ano de 2012 até 2050"},
        {"AIH_APRES", QStringLiteral("122050"), nullptr},
        {"AIH_NEO_PESO", 100, "Valor deve ser > 100 e < 10000 gr"},
        {"AIH_NEO_PESO", 10000, "Valor deve ser > 100 e < 10000 gr"},
        {"AIH_NEO_PESO", 101, nullptr},
        {"AIH_NEO_PESO", 9999, nullptr},
        {"AIH_NEO_MESES", QStringLiteral("3"), "Valor deve ser > 3 e <= 9"},
        {"AIH_NEO_MESES", QStringLiteral("4"), nullptr},
        {"AIH_PAC_CNS", QStringLiteral("52998224724"), "Número do C.P.F. Invalido"},
        {"AIH_PAC_CNS", QStringLiteral("12345678901234"), "Tamanho da Matricula deve ser igual a 15 ou 11 digitos."},
        {"AIH_PAC_CNS", QString(), "FAVOR ATUALIZAR A FICHA DO PACIENTE ANTES DE PROSSEGUIR"},
        {"AIH_PAC_CNS", QStringLiteral("100000000000000"), "Número do Cartão de Saúde Invalido"},
        {"AIH_PAC_CNS", QStringLiteral("52998224725"), nullptr},
        {"AIH_NUM_AIH", QStringLiteral("123"), "Número de digitos da AIH deve ser=13 digitos"},
        {"AIH_IDENT", QStringLiteral("03"), "Só é permitido 01 ou 05"},
        {"AIH_CID_PRI", QStringLiteral("N40"), "CID-10 Exclusivo para Paciente do Sexo Masculino"},   // patient "F", restriction "1"
        {"AIH_CID_PRI", QStringLiteral("Z99"), "Cid-10 não cadastrado."},
        {"AIH_CID_PRI", QStringLiteral("A09"), nullptr},                                             // restriction "5" never refuses
        {"AIH_CID_PRI", QStringLiteral("O80"), nullptr},                                             // "3" for a woman
        {"AIH_DT_SAI", dia.addDays(-1), "Data da Alta da AIH não pode ser superior data da Internação da AIH"},
        {"AIH_PAC_NACIO", QStringLiteral("999"), "Nacionalidade não encontrada!"},
        {"AIH_DOC_MED_RESP", QStringLiteral("11111111111"), "Número de C.P.F. Invalido."},
    };
    // Any message is let through, because the loop compares the transcript itself instead of
    // queuing one expectation per row.
    geral->allowAny();
    for (const Caso& c : casos) {
        db::Field* f = aih()->fieldByName(QLatin1String(c.campo));
        const QVariant antes = f->value();
        bool recusado = false;
        // Cleared for each row, so that a message left by an earlier case, several of which share
        // the same text, cannot satisfy this one.
        geral->clear();
        try {
            // A refusal reaches the caller as db::Abort after its message was shown. Only that
            // exception is caught; another kind would end the test as a failure.
            f->setValue(c.valor);
        } catch (const db::Abort&) {
            recusado = true;
        }
        EXPECT_EQ(recusado, c.mensagem != nullptr) << c.campo << " " << s(c.valor.toString());
        if (c.mensagem) {
            EXPECT_TRUE(geral->transcript().contains(QString::fromUtf8(c.mensagem))) << c.campo << ": " << s(geral->transcript());
            // The old value must still be in the field after the refusal: the rule has to reject
            // the new value before it takes its place.
            EXPECT_EQ(f->value(), antes) << c.campo;
        }
        EXPECT_EQ(aih()->state(), db::State::Insert);
    }
}

// A man: the female-only CID is refused.
TEST_F(AihJanela, FemaleOnlyCidIsRefusedForAMan)
{
    executa("UPDATE PACIENTE SET SEXO = 'M' WHERE CODIGOPAC = 8");
    // The procedure is changed as well, so the AIH is no longer a delivery and BotaoIncluir is
    // clicked without the delivery reminder being queued.
    executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '03010012' WHERE CODIGOCPS = 57");
    // The updates went straight to the tables, behind the open window. Going to 57 again comes
    // before the new AIH, so that it is filled from the changed sex and procedure.
    vaiPara(57);
    paginaAIH();
    clicaFrame("BotaoIncluir");
    geral->allowAny();
    bool recusado = false;
    try {
        aih()->fieldByName("AIH_CID_PRI")->setValue(QStringLiteral("O80"));
    } catch (const db::Abort&) {
        recusado = true;
    }
    EXPECT_TRUE(recusado);
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Feminino"))) << s(geral->transcript());
}

// At 1366x768 the AIH page shows its buttons whole, none scrolled away
// with the fields, and the page in front shows rows of its fields; the phone
// box takes a landline or a mobile under the program's one phone mask.
TEST_F(AihJanela, ThePageShowsItsButtonsAndFieldsAt1366x768)
{
    telaBaixa();
    for (const char* nome : {"BotaoIncluir", "BotaoSalvar", "BotaoCancelar", "BotaoExcluir", "BotaoAlterar", "BotaoAuditoria", "BotaoAvancar",
                             "BotaoVoltar"}) {
        auto* b = frame()->controle<QPushButton>(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_TRUE(emVista(b)) << nome;
        // Being in sight now is not enough: a button placed inside a scroll area could still be
        // moved away with the fields. The walk up to the page therefore demands that no ancestor
        // of the button be a scroll area.
        for (const QWidget* p = b->parentWidget(); p && p != c<QWidget>("tsAIH"); p = p->parentWidget())
            EXPECT_EQ(qobject_cast<const QAbstractScrollArea*>(p), nullptr) << nome << " rola com " << s(p->objectName());
    }
    auto* rolagem = frame()->findChild<QAbstractScrollArea*>(QStringLiteral("Rolagem_tsIndPaciente"));
    ASSERT_NE(rolagem, nullptr);
    auto* numero = frame()->controle<ui::DBEdit>("w_AIH_NUM_AIH");
    // A scroll area can be visible and yet too flat to use. The height of one edit box is the
    // measure, and at least three of them must fit in the visible part.
    EXPECT_GE(rolagem->viewport()->height(), 3 * numero->height()) << "a página mostra menos de três linhas de campos";
    EXPECT_TRUE(emVista(numero));
    EXPECT_TRUE(tav::test::foraDaTela(janela.get()).isEmpty()) << s(tav::test::foraDaTela(janela.get()));

    inclui();
    // Ten digits are shown as a landline, with four digits before the dash, and eleven as a
    // mobile, with five. The mask is for display only: the field must keep the bare digits that
    // were typed.
    const struct {
        const char* digitos;
        const char* mostrado;
    } fones[] = {{"3133339999", "(31) 3333-9999"}, {"31999998888", "(31) 99999-8888"}};
    auto* fone = frame()->controle<ui::DBEdit>("w_AIH_PAC_TELEFONE");
    for (const auto& f : fones) {
        fone->setFocus();
        // The whole text is selected so that the second number replaces the first instead of being
        // added to it. The Tab that follows leaves the box, which is what hands the text to the
        // field.
        fone->selectAll();
        QTest::keyClicks(fone, QLatin1String(f.digitos));
        QTest::keyClick(fone, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(s(fone->text()), f.mostrado) << f.digitos;
        EXPECT_EQ(campo("AIH_PAC_TELEFONE"), QLatin1String(f.digitos));
    }
}

// Each before-save check whose message names a field puts the focus on that
// field, its page in front and the field in sight, so that the user types
// it at once, at 1366x768.
TEST_F(AihJanela, EachCheckPutsTheFocusOnTheFieldItNames)
{
    telaBaixa();
    // Each row gives the column to empty, the kind and text of the message, and the control that
    // must receive the focus. The kind is part of the check: two of these are errors and one is a
    // warning.
    const struct {
        const char* coluna;
        ui::MsgKind tipo;
        const char* mensagem;
        const char* controle;
    } casos[] = {
        {"AIH_MUDANCA_PROC", ui::MsgKind::Error, "Favor Informar a Mudança de Procedimento", "cb_AIH_MUDANCA_PROC"},
        {"AIH_PAC_COD_LOGR", ui::MsgKind::Error, "Favor Informar o Cód Logradouro", "w_AIH_PAC_COD_LOGR"},
        {"AIH_DOC_MED_SOLIC", ui::MsgKind::Warning, "Favor Informar o CPF do Prof. Solic.!", "w_AIH_DOC_MED_SOLIC"},
    };
    inclui();
    // The AIH is first made complete, so that in each round the emptied column is the one thing
    // missing and its check is the one that speaks.
    completa();
    for (const auto& caso : casos) {
        // The user stands on another page of the AIH first.
        frame()->controle<QTabWidget>("PageControlIAH")->setCurrentIndex(4);
        QApplication::processEvents();
        // The value is kept and put back at the end of the round. Without that, the next save
        // would stop at this column again instead of the one being tried.
        const QVariant antes = aih()->fieldByName(QLatin1String(caso.coluna))->value();
        aih()->fieldByName(QLatin1String(caso.coluna))->clear();
        geral->expect(caso.tipo, QString::fromUtf8(caso.mensagem));
        clicaFrame("BotaoSalvar");
        geral->verifyDone();
        // The pending events are run before the focus is read, since changing the page in front
        // and moving the focus may still have events waiting.
        QApplication::processEvents();
        QWidget* alvo = frame()->controle<QWidget>(caso.controle);
        ASSERT_NE(alvo, nullptr) << caso.controle;
        EXPECT_EQ(QApplication::focusWidget(), alvo) << caso.mensagem;
        EXPECT_TRUE(emVista(alvo)) << caso.controle;
        aih()->fieldByName(QLatin1String(caso.coluna))->setValue(antes);
    }
    EXPECT_EQ(aih()->state(), db::State::Insert);

    // A vasectomy's contraceptive method, on the patient's page.
    aih()->cancel();
    // The AIH being typed was cancelled just before, so going to 57 again starts with no insert
    // open. The new pair "04" and "09040240" makes the next AIH a vasectomy, with another reminder
    // than the delivery's.
    executa("UPDATE CPS1 SET GRUPOSUS = '04', PRINCIPAL = '09040240' WHERE CODIGOCPS = 57");
    vaiPara(57);
    paginaAIH();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Preencha o campo \"MET. CONTRACEPTIVO\"."));
    clicaFrame("BotaoIncluir");
    geral->verifyDone();
    completa();
    // Another page is put in front again, so the check has to turn back to the patient's page by
    // itself before the focus can land on the combo.
    frame()->controle<QTabWidget>("PageControlIAH")->setCurrentIndex(3);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Para VASECTOMIA é obrigatório o preenchimento do campo \"MET. CONTRACEPTIVO\"."));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), frame()->controle<QWidget>("cb_AIH_LQ_METODO1"));
    EXPECT_TRUE(emVista(frame()->controle<QWidget>("cb_AIH_LQ_METODO1")));
}

// The AIH's grids at 1366x768 on data at its widest: the newborn's
// registration (an 11-digit DN, the day it was registered) and the procedure lines show
// every code, date and amount whole, and their titles whole.
TEST_F(AihJanela, TheGridsShowTheirValuesWholeAt1366x768)
{
    telaBaixa();
    inclui();
    completa();
    // The AIH is saved before the newborn is inserted by SQL and the page reloaded, so no typed
    // AIH is pending when CarregaAIH runs.
    clicaFrame("BotaoSalvar");
    ASSERT_EQ(aih()->state(), db::State::Browse);
    // The row is written straight to the table with long values in its columns, so that a column
    // too narrow for them shows up as a cut.
    executa("INSERT INTO CPSSUSAIH_REGCIVIL (INDICE, CODIGOCPS, NUM_DN, NOME_RN, RS_CART, LIVRO_RN, FOLHA_RN, TERMO_RN, DT_EMIS_RN, "
            "LINHA, MATRICULA) VALUES (1, 57, '12345678901', 'RECEM NASCIDO DE JOANA', 'CARTORIO DO PRIMEIRO OFICIO', '88888888', "
            "'8888', '88888888', '2026-12-27', '888', '88888888888888888888888888888888')");
    // The insert went behind the frame's data sets, so they are loaded again before the grids are
    // measured.
    frame()->CarregaAIH(0);
    auto* paginas = frame()->controle<QTabWidget>("PageControlIAH");
    for (const char* pagina : {"TabRegistroCivil", "tsProcRealizados"}) {
        paginas->setCurrentWidget(frame()->controle<QWidget>(pagina));
        QApplication::processEvents();
        // Without a row the grid would have no values to cut and the check below would pass for
        // nothing, so the newborn's presence is confirmed first.
        if (QLatin1String(pagina) == QLatin1String("TabRegistroCivil")) EXPECT_EQ(frame()->REGCIVIL->recordCount(), 1);
        QStringList cortes = tav::test::cortados(janela.get());
        // The list covers the whole window. The pattern keeps the entries that begin with the name
        // of one of the two grids, so cuts reported elsewhere do not count here.
        cortes = cortes.filter(QRegularExpression(QStringLiteral("^(GradeRegistroCivil|GradeProcedimentos):")));
        EXPECT_TRUE(cortes.isEmpty()) << pagina << ":\n" << s(cortes.join(QLatin1Char('\n')));
    }
}

TEST_F(AihJanela, SterilisationSavesAskForTheirFields)
{
    // Group "04" and "09040240" together form the vasectomy procedure, whose reminder at the
    // inclusion is the contraceptive method instead of the delivery data.
    executa("UPDATE CPS1 SET GRUPOSUS = '04', PRINCIPAL = '09040240' WHERE CODIGOCPS = 57");
    vaiPara(57);
    paginaAIH();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Preencha o campo \"MET. CONTRACEPTIVO\"."));
    clicaFrame("BotaoIncluir");
    geral->verifyDone();
    completa();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Para VASECTOMIA é obrigatório o preenchimento do campo \"MET. CONTRACEPTIVO\"."));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(aih()->state(), db::State::Insert);
    // With the method given, the next save gets past that check and stops at the number of
    // children. The checks run one at a time, and each refusal leaves the AIH in Insert with what
    // was typed.
    aih()->fieldByName("AIH_LQ_METODO1")->setValue(3);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Para VASECTOMIA é obrigatório o preenchimento do campo \"Quant. de Filhos\"."));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(aih()->state(), db::State::Insert);
    // Both saves were refused, so nothing may have reached the table.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 0);

    // Tubal ligation: the CID of the ligation first.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Preencha o(s) campo(s) \"CID Laqueadura\""));
    // Changing the requested procedure on the AIH itself shows the reminder at once, which is why
    // the message is queued before the value is set. The save then follows the AIH's procedure,
    // although the attendance still holds the vasectomy.
    aih()->fieldByName("AIH_PROC_SOLIC")->setValue(QStringLiteral("0409060186"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Para LAQUEADURA TUBARIA é obrigatório o preenchimento do campo CID Laqueadura"));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(aih()->state(), db::State::Insert);
}

TEST_F(AihJanela, EmptyCardIsAcceptedAtTheSaveWhenTheCnsReleaseIsTicked)
{
    executa("UPDATE PACIENTE SET MATRICULA = NULL WHERE CODIGOPAC = 8");
    vaiPara(57);
    paginaAIH();
    // The filling stops at the card with the check's warning.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Informe os dados referente ao parto."));
    // The expected text is only the beginning of the rule's message, which the field rules test
    // has in full. The responsible and the nationality come after the card in the filling, so the
    // two checks below find them empty.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("FAVOR ATUALIZAR A FICHA"));
    clicaFrame("BotaoIncluir");
    geral->verifyDone();
    EXPECT_TRUE(campo("AIH_NOME_RESP").isEmpty());
    EXPECT_TRUE(campo("AIH_PAC_NACIO").isEmpty());
    completa();
    // These three fields are set by hand because the filling stopped before them. With them and
    // completa() in place the card is what the save still lacks, so its message is the one that
    // appears.
    aih()->fieldByName("AIH_NOME_RESP")->setValue(QStringLiteral("MARIA"));
    aih()->fieldByName("AIH_PAC_NACIO")->setValue(QStringLiteral("010"));
    aih()->fieldByName("AIH_DOC_MED_RESP")->setValue(QStringLiteral("12345678909"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Favor Informar o Cartão Nacional de Saúde ou CPF!"));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    // Ticking the release through its check box.
    frame()->controle<QTabWidget>("PageControlIAH")->setCurrentWidget(frame()->controle<QWidget>("tsIdentInternacao"));
    QApplication::processEvents();
    // The page with the check box was put in front first, because the mouse click needs it visible
    // and enabled.
    auto* ck = frame()->findChild<QCheckBox*>(QStringLiteral("ck_AIH_COD_AUT2"));
    ASSERT_NE(ck, nullptr);
    ASSERT_TRUE(ck->isEnabled());
    QTest::mouseClick(ck, Qt::LeftButton);
    // Ticking stores the code "002" rather than a yes or no, and that code is what lets the next
    // save accept the empty card.
    EXPECT_EQ(campo("AIH_COD_AUT2"), QStringLiteral("002"));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH WHERE CODIGOCPS = 57").toInt(), 1);
}

// The number is the database's key: another station that stored it first
// (committed, or still in its transaction) names its attendance; never two rows.
TEST_F(AihJanela, TheSameNumberFromTwoStationsIsStoredOnce)
{
    // Attendance 99 belongs to the other station: its stored row points to it, and the message
    // must name it rather than 57.
    insereCPS(99, 1, 20, 7, dia);
    for (bool comitada : {true, false}) {
        executa("DELETE FROM CPSSUSAIH");
        inclui();
        completa();
        // A second connection with its own transaction, so the window sees its insert as another
        // station's. It is declared before the transaction and the query that use it and is
        // therefore destroyed after them.
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        tr.setWait(false);
        db::Query q(&outra, &tr);
        q.setSql(QStringLiteral("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS) VALUES ('0000000000057', 99)"));
        // From here the other station holds the key of the number, not yet committed. The first
        // round commits at once; the second leaves the transaction open while the window saves.
        q.execSQL();
        std::thread depois;
        if (comitada) tr.commit();
        else depois = std::thread([&tr] {
                // The commit comes some 300 ms later from another thread, because this thread is
                // busy inside the click by then. The window's insert is meant to meet the number
                // while it is still held, and the refusal must come out the same as for a
                // committed row.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                tr.commit();
            });
        geral->expect(ui::MsgKind::Information, QStringLiteral("Número AIH já existente, Código de Atendimento: 99"));
        clicaFrame("BotaoSalvar");
        // The thread uses tr by reference, so it must end before tr goes out of scope or is used
        // here again. A std::thread destroyed while still joinable would also end the whole
        // program.
        if (depois.joinable()) depois.join();
        geral->verifyDone();
        EXPECT_EQ(aih()->state(), db::State::Insert) << comitada;
        EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 1) << comitada;
        EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CPSSUSAIH").toInt(), 99) << comitada;
        // The refused AIH is still being typed. Cancelling it, with the question answered Yes,
        // closes the insert so that the next round can begin a new one.
        geral->expect(ui::MsgKind::Confirmation, QStringLiteral("abortar as alterações"), ui::Answer::Yes);
        clicaFrame("BotaoCancelar");
        geral->verifyDone();
    }
    // With the parameter on, the number is looked up first, bound.
    parametro(QStringLiteral("ValidaNumAIH"), QStringLiteral("S"));
    // The parameter was changed after the page had loaded, and this load takes it up, as ValidaAIH
    // shows. The row of attendance 99 from the last round is still stored, so the lookup has a
    // number to find.
    frame()->CarregaAIH(0);
    EXPECT_TRUE(frame()->ValidaAIH);
    inclui();
    completa();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Número AIH já existente, Código de Atendimento: 99"));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 1);
}

// The window's save and another station's insert of the same number,
// released together round after round: one row, and when the other station
// won, its attendance is named.
TEST_F(AihJanela, TheSameNumberRacedByAnotherStationIsStoredOnce)
{
    insereCPS(99, 1, 20, 7, dia);
    // One connection serves all the rounds, and each round opens its own transaction on it in the
    // thread. This thread does not use it while a round is running.
    db::Database outra;
    ligaOutraEstacao(outra);
    int ganhouJanela = 0, ganhouOutra = 0;
    for (int rodada = 0; rodada < 12; ++rodada) {
        executa("DELETE FROM CPSSUSAIH");
        // When the window won the previous round its AIH is still shown. The delete went behind
        // the data set, so it is loaded again before a new AIH is begun.
        frame()->CarregaAIH(0);
        inclui();
        completa();
        // Two parties: the station's thread and this one. Neither goes on until both have arrived,
        // so the insert and the save start close together. It is captured by reference, which
        // holds because the thread is joined before the round ends.
        std::barrier largada(2);
        std::thread estacao([&] {
            db::Transaction tr(&outra);
            // The station does not wait for a lock: when the window already holds the number, the
            // insert fails at once.
            tr.setWait(false);
            largada.arrive_and_wait();
            try {
                db::Query q(&outra, &tr);
                q.setSql(QStringLiteral("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS) VALUES ('0000000000057', 99)"));
                q.execSQL();
                tr.commit();
            } catch (const std::exception&) {
                // Losing the race is a normal end for the station, so the failure is swallowed and
                // its transaction undone. An exception leaving the thread's function would end the
                // program.
                tr.rollback();
            }
        });
        geral->clear();
        // Who wins is not known beforehand, so no message can be queued. The transcript is
        // examined afterwards, in the branch where the other station won.
        geral->allowAny();
        largada.arrive_and_wait();
        QTest::mouseClick(frame()->controle<QPushButton>("BotaoSalvar"), Qt::LeftButton);
        // The station has committed or rolled back once the thread is joined, so the count below
        // sees the final state. Joining before the assertion also matters because a failed ASSERT
        // returns from the test at once.
        estacao.join();
        ASSERT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 1) << rodada;
        // The state tells the winner: Browse means the window's save went through and the row must
        // be of 57. Otherwise the AIH is still being typed and the row must be of 99.
        if (aih()->state() == db::State::Browse) {
            ++ganhouJanela;
            EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CPSSUSAIH").toInt(), 57) << rodada;
        } else {
            ++ganhouOutra;
            EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CPSSUSAIH").toInt(), 99) << rodada;
            EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Número AIH já existente, Código de Atendimento: 99")))
                << rodada << ": " << s(geral->transcript());
            // Cancelled on the data set itself, without the confirmation that BotaoCancelar asks
            // for, to leave the next round free to include.
            aih()->cancel();
        }
    }
    // The split between the two is left open, since it depends on timing. What each round must
    // hold, one row belonging to the side that won, is checked inside the loop.
    EXPECT_EQ(ganhouJanela + ganhouOutra, 12);
}

// A stay under half the one allowed for the requested procedure asks to
// release the length-of-stay critique; 60 % or a death does not.
TEST_F(AihJanela, ShortStayAsksToReleaseTheCritique)
{
    // PERMANENCIA 5 is the allowed stay of 04 and 11010034, the procedure the new AIH asks for.
    // The other tests of this class do not add this row, so they have no such limit to compare
    // with.
    executa("INSERT INTO SERVICOS (A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME, PERMANENCIA) "
            "VALUES ('11010034', '04', 1, 'H', 0, 0, 'S', 'PARTO CESARIANO', 5)");
    inclui();
    completa();
    aih()->fieldByName("AIH_DT_SAI")->setValue(dia.addDays(2));   // 2 of 5 days: 40 %
    // Answering Yes does two things: the save goes on, and the release code "007" is written to
    // AIH_COD_AUT7, as the query below reads back.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Permanência inferior a 50% da permitida"), ui::Answer::Yes);
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT AIH_COD_AUT7 FROM CPSSUSAIH").toString(), QStringLiteral("007"));

    executa("DELETE FROM CPSSUSAIH");
    frame()->CarregaAIH(0);
    inclui();
    completa();   // 3 of 5 days: 60 %
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 1);

    // Closed by death: never asked.
    executa("DELETE FROM CPSSUSAIH");
    executa("UPDATE CPS1 SET MOTIVO = '2' WHERE CODIGOCPS = 57");
    frame()->CarregaAIH(0);
    inclui();
    completa();
    // One day of five is 20 %, well below half, so it is the closing by death that keeps the
    // question away here and not the length of the stay.
    aih()->fieldByName("AIH_DT_SAI")->setValue(dia.addDays(1));
    clicaFrame("BotaoSalvar");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 1);
}

// The shared attendance moved by another window while the AIH is typed:
// the move saves the AIH, through its own save, on its own attendance.
TEST_F(AihJanela, AnotherWindowMovingTheAttendanceDoesNotMoveTheAih)
{
    // The attendance 58 must exist before the move, and it is given the same insurer and type as
    // 57.
    insereCPS(58, 1, 20, 7, dia);
    inclui();
    completa();
    // The move happens with the AIH complete but not saved by the user. It must be stored without
    // a message and under 57, the attendance it was begun on, not under the one being moved to.
    vaiPara(58);
    geral->verifyDone();
    EXPECT_EQ(aih()->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT CODIGOCPS FROM CPSSUSAIH").toInt(), 57);
}

TEST_F(AihJanela, ViewOnlyUserCannotIncludeChangeOrDelete)
{
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_IDENT) VALUES ('0000000000057', 57, '01')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'VER', 'VER', 'S')");
    // The rights are looked up by user and program name, so the window's "programa" property and
    // the PROGRAMA column of the row below must hold the same text. A difference would leave this
    // user without the refusing row.
    janela->setProperty("programa", QStringLiteral("Atendimentos Convênios"));
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (907, 7, 'Atendimentos Convênios', 'N', 'N', 'N')");
    sessao(7);
    frame()->CarregaAIH(0);
    // There must be an AIH on the page, so that changing and deleting have something to act on and
    // the refusal is due to the right alone.
    ASSERT_FALSE(aih()->isEmpty());
    for (auto [acao, direito] : {std::pair{&TFrLancaAIH::BotaoIncluirClick, "Incluir"}, std::pair{&TFrLancaAIH::BotaoAlterarClick, "Alterar"},
                                 std::pair{&TFrLancaAIH::BotaoExcluirClick, "Excluir"}}) {
        geral->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para ") + QLatin1String(direito));
        // acao is a structured binding, so it is copied into a plain variable for the lambda to
        // capture.
        const auto fn = acao;
        // The handlers are called directly instead of by a click, so their own check of the right
        // is tried whatever the state of the buttons.
        ui::runGuarded([this, fn] { (frame()->*fn)(); });
        geral->verifyDone();
        EXPECT_EQ(aih()->state(), db::State::Browse) << direito;
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 1);
}

TEST_F(AihJanela, StampingThePresentationTakesTheChosenTreatmentsLinesOrNone)
{
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_IDENT, AIH_APRES) VALUES ('0000000000057', 57, '01', '042026')");
    for (auto [indice, tratamento] : {std::pair{901, 3}, std::pair{902, 3}, std::pair{903, 5}})
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, GRUPOSUS, CODIGOAMB, QUANTIDADE, TRATAMENTO, APRESENTACAO, A_MEDICOS, DATA, HORA, A_CODMOE) "
                "VALUES (:P0, 57, '04', '11010034', 1, :P1, '012026', 1, :P2, :P3, 5)",
                {indice, tratamento, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(10, 0))});
    frame()->CarregaAIH(0);
    // The treatment is typed in the page's box, not on the AIH row, which carries none here. The
    // stamp comes from the AIH's own presentation, 042026.
    frame()->controle<ui::DBEdit>("w_Tratamento")->setText(QStringLiteral("3"));
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Você tem certeza?"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Processo Concluido"));
    clicaFrame("BotaoMudarApresentacao");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT LIST(INDICE || ':' || APRESENTACAO, ' ') FROM (SELECT INDICE, APRESENTACAO FROM CPS2 "
                           "WHERE CODIGOCPS2 = 57 ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("901:042026 902:042026 903:012026"));
    // The account shows all its lines again.
    EXPECT_EQ(DadosConta()->CPS2->recordCount(), 3);

    // A line its rules refuse: none changes, the line is named.
    executa("UPDATE CPSSUSAIH SET AIH_APRES = '052026'");
    frame()->CarregaAIH(0);
    frame()->controle<ui::DBEdit>("w_Tratamento")->setText(QString());
    db::DataSet* linhas = DadosConta()->CPS2;
    auto anterior = linhas->beforePost.replace([](db::DataSet& ds) {
        if (ds.fieldByName(QStringLiteral("INDICE"))->asInteger() == 902) {
            ui::warning(QStringLiteral("Linha travada"));
            throw db::Abort();
        }
    });
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Você tem certeza?"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Linha travada"));
    // The message names the line by its position and its full procedure: 902 is the second line,
    // and 04 with 11010034 gives 0411010034.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("A linha 2 (0411010034) foi recusada"));
    clicaFrame("BotaoMudarApresentacao");
    geral->verifyDone();
    (void)linhas->beforePost.replace(anterior);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 57 AND APRESENTACAO = '052026'").toInt(), 0);

    // Only the lines without a presentation; No stamps nothing and says nothing.
    executa("UPDATE CPS2 SET APRESENTACAO = NULL WHERE INDICE = 902");
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Você tem certeza?"), ui::Answer::No);
    clicaFrame("BotaoMudarApresentacaoVazia");
    geral->verifyDone();
    EXPECT_TRUE(valorGravado("SELECT APRESENTACAO FROM CPS2 WHERE INDICE = 902").isNull());
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Você tem certeza?"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Processo Concluido"));
    clicaFrame("BotaoMudarApresentacaoVazia");
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT LIST(INDICE || ':' || APRESENTACAO, ' ') FROM (SELECT INDICE, APRESENTACAO FROM CPS2 "
                           "WHERE CODIGOCPS2 = 57 ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("901:042026 902:052026 903:012026"));
    // The label ends at 1 after a run that stamped a single line.
    EXPECT_EQ(frame()->controle<QLabel>("w_processo")->text(), QStringLiteral("Processo:1"));
}

// The procedure lines of the AIH: the principal one first, then by order;
// with a treatment on the AIH only that treatment's lines.
TEST_F(AihJanela, ProcedureLinesPutThePrincipalFirstAndFollowTheTreatment)
{
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_IDENT, AIH_PROC_REA) VALUES ('0000000000057', 57, '01', '0411010034')");
    // Each tuple is the line's INDICE, code, treatment and principal mark. The principal, 912, is
    // neither the first by index nor of the same treatment as the others, so both the order and
    // the treatment filter can be told apart in the result.
    const std::tuple<int, const char*, int, const char*> linhas[] = {
        {911, "07020001", 5, nullptr}, {912, "11010034", 3, "S"}, {913, "11010034", 5, nullptr}};
    for (auto [indice, codigo, tratamento, marca] : linhas)
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, GRUPOSUS, CODIGOAMB, QUANTIDADE, TRATAMENTO, PRINCIPAL, A_MEDICOS, DATA, HORA, "
                "A_CODMOE) VALUES (:P0, 57, :P1, :P2, 1, :P3, :P4, 1, :P5, :P6, 5)",
                {indice, QString::fromLatin1(codigo).startsWith(QLatin1String("07")) ? QStringLiteral("07") : QStringLiteral("04"),
                 QLatin1String(codigo), tratamento, marca ? QVariant(QLatin1String(marca)) : QVariant(), QDateTime(dia, QTime(0, 0)),
                 QDateTime(dia, QTime(10, 0))});
    frame()->CarregaAIH(0);
    auto* pc = frame()->controle<QTabWidget>("PageControlIAH");
    pc->setCurrentWidget(frame()->controle<QWidget>("tsProcRealizados"));
    // The page of the procedures is put in front and its events run before the query is read, and
    // the assertion below requires it to be open by then.
    QApplication::processEvents();
    db::Query* q = frame()->AIHPROC;
    ASSERT_TRUE(q->active());
    QStringList vistas;
    // Each line becomes "procedure:principal:line type". A line without the principal mark leaves
    // an empty middle part, which is why "::" appears in the expected text.
    for (q->first(); !q->eof(); q->next())
        vistas << q->fieldByName("ATO_PROF")->asString().trimmed() + QLatin1Char(':') + q->fieldByName("XPRINCIPAL")->asString().trimmed() +
                      QLatin1Char(':') + q->fieldByName("LINHA")->displayText();
    EXPECT_EQ(vistas.join(QLatin1Char(' ')), QStringLiteral("0411010034:S:04 - Atos Proprios do Hospital 0707020001::01 - Fornecedor de OPM "
                                                            "0411010034::04 - Atos Proprios do Hospital"));
    // Treatment 5 on the AIH: its two lines only.
    executa("UPDATE CPSSUSAIH SET TRATAMENTO = 5");
    frame()->CarregaAIH(0);
    pc->setCurrentWidget(frame()->controle<QWidget>("tsProcRealizados"));
    QApplication::processEvents();
    EXPECT_EQ(frame()->AIHPROC->recordCount(), 2);
}

// The newborns of the attendance are rows of their own: changing one leaves
// its brother as it was.
TEST_F(AihJanela, NewbornsAreKeptOnePerRow)
{
    auto* pc = frame()->controle<QTabWidget>("PageControlIAH");
    pc->setCurrentWidget(frame()->controle<QWidget>("TabRegistroCivil"));
    QApplication::processEvents();
    db::DataSet* rn = frame()->REGCIVIL;
    ASSERT_TRUE(rn->active());
    // Each newborn goes through the include and the record buttons, so the second one starts while
    // the first is already stored. It must add a row and not write over the first.
    for (const char* nome : {"JOAO", "PEDRO"}) {
        clicaFrame("BotaoIncluirRN");
        rn->fieldByName("NOME_RN")->setValue(QLatin1String(nome));
        clicaFrame("BotaoGravarRN");
    }
    EXPECT_EQ(valorGravado("SELECT LIST(NOME_RN, ' ') FROM (SELECT NOME_RN FROM CPSSUSAIH_REGCIVIL WHERE CODIGOCPS = 57 ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("JOAO PEDRO"));
    // The cursor is put on JOAO by name, since after the second inclusion it need not be on the
    // first row. The assertion keeps the edit from landing on the other newborn.
    ASSERT_TRUE(rn->locate(QStringLiteral("NOME_RN"), {QStringLiteral("JOAO")}));
    rn->edit();
    rn->fieldByName("LIVRO_RN")->setValue(QStringLiteral("A1"));
    clicaFrame("BotaoGravarRN");
    // COALESCE is needed because joining a text with null gives null, and LIST skips nulls: PEDRO,
    // without a book, would vanish from the result instead of showing as unchanged.
    EXPECT_EQ(valorGravado("SELECT LIST(NOME_RN || ':' || COALESCE(LIVRO_RN, '-'), ' ') FROM (SELECT NOME_RN, LIVRO_RN FROM "
                           "CPSSUSAIH_REGCIVIL ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("JOAO:A1 PEDRO:-"));
}

// The authorising software's file: one AIH per patient on the latest
// admission of type 7 without one; a second run creates none; a bad date
// stores nothing and names the line.
TEST_F(AihJanela, ImportCreatesTheRowsOnceAndABadLineStoresNothing)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, CIDADE, UF) VALUES (9, 'PEDRO', 'M', 'RUA B', 'SALVADOR', 'BA')");
    // Patient 9 has two admissions of type 7, 70 in January and 71 in February. The import is
    // expected to take 71, the later one.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (70, 9, 20, 7, 1, '2026-01-05', '2026-01-05 09:00', '2026-01-05', 1, 1, 0, 1)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (71, 9, 20, 7, 1, '2026-02-05', '2026-02-05 09:00', '2026-02-05', 1, 1, 0, 1)");
    const auto linha = [](const QString& cns, const QString& nome, const QString& sexo, const QString& nasc, const QString& paciente,
                          const QString& internacao, const QString& numero) {
        // A record is 456 blanks on which the values are laid at fixed columns.
        QString l(456, QLatin1Char(' '));
        // Columns are counted from 1, as in the calls below, and QString from 0, hence the minus
        // one. Each value replaces as many characters as it has, so the record keeps its length: a
        // birth date of 8 characters put at 88 fills columns 88 to 95. An empty value changes
        // nothing and leaves blanks.
        const auto poe = [&l](int de, const QString& v) { l.replace(de - 1, v.size(), v); };
        poe(1, cns);
        poe(27, nome);
        poe(87, sexo);
        poe(88, nasc);
        poe(156, QStringLiteral("RUA DAS FLORES"));
        poe(262, QStringLiteral("40000000"));
        poe(277, QStringLiteral("RESPONSAVEL"));
        poe(337, QStringLiteral("03"));
        poe(339, paciente);
        poe(354, internacao);
        poe(366, QStringLiteral("0303010010"));
        poe(376, QStringLiteral("0303010010"));
        poe(411, QStringLiteral("01"));
        poe(413, QStringLiteral("03"));
        poe(415, numero);
        poe(428, QStringLiteral("M292740001"));
        poe(438, QStringLiteral("20260205"));
        return l;
    };
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("aih.txt"));
    const auto grava = [&arquivo](const QStringList& linhas) {
        // Opening for writing empties the file, so the second call replaces the first content.
        // Latin-1 gives one byte per character, which keeps the columns equal to byte positions,
        // and the file is closed when f goes out of scope, before the import reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    };
    // Three records: one of patient 9, one whose patient code is blank and is skipped, and one of
    // patient 8. That is why two are reported as imported. The sex codes "3" and "2" in the file
    // are both stored as "F", whatever the patient's own record says.
    grava({linha(QStringLiteral("52998224725"), QStringLiteral("PEDRO"), QStringLiteral("3"), QStringLiteral("19800215"),
                 QStringLiteral("9"), QStringLiteral("20260205"), QStringLiteral("2926100000011")),
           linha(QStringLiteral("52998224725"), QStringLiteral("SEM CODIGO"), QStringLiteral("1"), QStringLiteral("19800215"), QString(),
                 QStringLiteral("20260205"), QStringLiteral("2926100000029")),
           linha(QStringLiteral("52998224725"), QStringLiteral("JOANA"), QStringLiteral("2"), QStringLiteral("19900101"),
                 QStringLiteral("8"), QStringLiteral("20260310"), QStringLiteral("2926100000037"))});
    geral->allowAny();
    // The second argument is the presentation given to the rows created, seen as 032026 in both of
    // them below.
    frame()->importa(arquivo, QStringLiteral("032026"));
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Importação Concluída\n2 registros"))) << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT LIST(AIH_NUM_AIH || ':' || CODIGOCPS || ':' || AIH_PAC_SEXO || ':' || AIH_APRES || ':' || "
                           "AIH_PAC_DT_NASC, ' ') FROM (SELECT * FROM CPSSUSAIH ORDER BY AIH_NUM_AIH)")
                  .toString(),
              QStringLiteral("2926100000011:71:F:032026:1980-02-15 2926100000037:57:F:032026:1990-01-01"));
    // Filled from its own attendance: patient 9's record number, not the window's.
    EXPECT_EQ(valorGravado("SELECT AIH_PRONT FROM CPSSUSAIH WHERE CODIGOCPS = 71").toString(), QStringLiteral("000000000000009"));
    // The transcript is emptied so that the count read next comes from the second run.
    geral->clear();
    frame()->importa(arquivo, QStringLiteral("032026"));
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("0 registros"))) << s(geral->transcript());
    // Admission 70 of patient 9 is still without an AIH, yet the second run adds none: the same
    // file does not spill over to the older admission.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 2);

    // A bad date on the second line: nothing of the file is stored.
    executa("DELETE FROM CPSSUSAIH");
    // The first record is valid and the second has month 13 in its birth date. The empty table at
    // the end shows that the first was not kept either, so the file is taken whole or not at all.
    grava({linha(QStringLiteral("52998224725"), QStringLiteral("PEDRO"), QStringLiteral("1"), QStringLiteral("19800215"),
                 QStringLiteral("9"), QStringLiteral("20260205"), QStringLiteral("2926100000011")),
           linha(QStringLiteral("52998224725"), QStringLiteral("JOANA"), QStringLiteral("2"), QStringLiteral("19901301"),
                 QStringLiteral("8"), QStringLiteral("20260310"), QStringLiteral("2926100000037"))});
    geral->clear();
    frame()->importa(arquivo, QStringLiteral("032026"));
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("linha 2, campo AIH_PAC_DT_NASC"))) << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 0);
    // The screen is back on the attendance, with its checks.
    EXPECT_EQ(frame()->atendimento(), 57);
    EXPECT_TRUE(frame()->controle<QPushButton>("BotaoImportarAutorizador")->isEnabled());
    // One field stands for the checks here: after the failed import AIH_MOT_COB must still be
    // required, or a later save by hand could leave it out.
    EXPECT_TRUE(aih()->fieldByName("AIH_MOT_COB")->required);
}

}  // namespace

namespace {

// The AIH page's lines and a new AIH, left by the attendance navigator
// (">" to attendance 58, "<" back), as the clerk leaves them.
class AihSaidas : public AihJanela {
protected:
    void SetUp() override
    {
        AihJanela::SetUp();
        // Attendance 58 is of the same patient 8, so the navigator has somewhere to go from 57 and
        // the move is a change of attendance, not of patient.
        insereCPS(58, 8, 20, 7, dia);
        // These tests type with the keyboard, and the keys go to the focused widget of the active
        // window. A fatal failure in SetUp keeps the body of the test from running.
        ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    }
    void pagina(const char* nome)
    {
        frame()->controle<QTabWidget>("PageControlIAH")->setCurrentWidget(frame()->controle<QWidget>(nome));
        tav::test::processa();
    }
    // Types the texts into the grid that has the focus, each followed by
    // Tab but the last one when `ultimoAberto` (its cell left being edited).
    void digitaNaGrade(const char* grade, std::initializer_list<const char*> textos, bool ultimoAberto = false)
    {
        // The grid must already have the focus, which the tests get by clicking the include button
        // first. The assertion only leaves this helper, so the caller goes on.
        auto* g = frame()->controle<ui::DBGrid>(grade);
        ASSERT_NE(g, nullptr);
        int n = 0;
        for (const char* t : textos) {
            tav::test::digita(g, QLatin1String(t));
            // With ultimoAberto the counter decides: for two texts, n is 1 after the first and Tab
            // is sent, then 2 after the second and no Tab follows, so the last cell stays open.
            // Without it the counter is not touched and Tab follows each text.
            if (!ultimoAberto || ++n < static_cast<int>(textos.size())) tav::test::tecla(Qt::Key_Tab);
        }
    }
    void navega(const char* botao, int esperado)
    {
        // Clicks a button of the window, not of the frame, and then checks which attendance is
        // current. The transcript goes into the failure text because a refused save would hold the
        // move back.
        clica(botao);
        tav::test::processa();
        EXPECT_EQ(atual(), esperado) << botao << s(geral->transcript());
    }
};

}  // namespace

// A newborn typed after "Incluir RN", then ">" and "<": it is stored on its
// attendance (committed, seen by another connection), once; the name's cell
// left being edited (no Tab after it) is taken too.
TEST_F(AihSaidas, ANewbornTypedIsStoredWhenTheNavigatorLeavesTheAttendance)
{
    // The cases build on each other: the second expects the newborn of the first as well. The flag
    // aberto leaves the name's cell open, and it also marks the second round when the rows are
    // counted.
    const struct {
        const char* dn;
        const char* nome;
        bool aberto;
        const char* gravados;
    } casos[] = {
        {"98765432109", "RN TESTE DOIS", false, "98765432109:RN TESTE DOIS:57"},
        {"12345678901", "RN TESTE TRES", true, "98765432109:RN TESTE DOIS:57 12345678901:RN TESTE TRES:57"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        pagina("TabRegistroCivil");
        clicaFrame("BotaoIncluirRN");
        ASSERT_EQ(frame()->REGCIVIL->state(), db::State::Insert);
        digitaNaGrade("GradeRegistroCivil", {c.dn, c.nome}, c.aberto);
        // The newborn is never recorded with BotaoGravarRN: leaving for 58 has to store it, and
        // coming back to 57 must not store it again.
        navega("Button3", 58);
        navega("Button2", 57);
        EXPECT_EQ(valorGravado("SELECT LIST(TRIM(NUM_DN) || ':' || TRIM(NOME_RN) || ':' || CODIGOCPS, ' ') FROM "
                               "(SELECT * FROM CPSSUSAIH_REGCIVIL ORDER BY INDICE)")
                      .toString(),
                  QLatin1String(c.gravados));
        pagina("TabRegistroCivil");
        EXPECT_EQ(frame()->REGCIVIL->state(), db::State::Browse);
        EXPECT_EQ(frame()->REGCIVIL->recordCount(), c.aberto ? 2 : 1);
    }
}

// A secondary CID typed after "Incluir CID" and left by ">": stored on 57.
TEST_F(AihSaidas, ASecondaryCidTypedIsStoredWhenTheNavigatorLeavesTheAttendance)
{
    pagina("TabCidSecundario");
    clicaFrame("BotaoIncluirCid");
    // The secondary CIDs live in the CPS5 data set of the shared record module and not in the
    // frame, so they too have to be saved when the attendance changes.
    ASSERT_EQ(DadosProntuario()->CPS5->state(), db::State::Insert);
    digitaNaGrade("GradeCidSecundario", {"A09"});
    navega("Button3", 58);
    // LIST joins every row of the table, so this one text also proves that there is a single row
    // and that it is on 57.
    EXPECT_EQ(valorGravado("SELECT LIST(TRIM(CID10) || ':' || CODIGOCPS) FROM CPS5").toString(), QStringLiteral("A09:57"));
    EXPECT_EQ(DadosProntuario()->CPS5->state(), db::State::Browse);
}

// A new AIH begun and left by ">": untouched, it is dropped and the move
// goes on; typed into, it goes through the AIH's own save: refused while it
// lacks what the save asks (the message told, the window stays on 57 with
// the AIH being typed), stored on 57 once complete.
TEST_F(AihSaidas, ANewAihIsSavedOrDroppedWhenTheNavigatorLeavesTheAttendance)
{
    inclui();
    // The program has filled many fields by now, but that does not count as typing: the move goes
    // on without a message and the AIH is not stored.
    navega("Button3", 58);
    EXPECT_EQ(aih()->state(), db::State::Browse);
    navega("Button2", 57);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 0);

    inclui();
    auto* telefone = frame()->controle<ui::DBEdit>("w_AIH_PAC_TELEFONE");
    tav::test::clica(telefone);
    // Typed, the box not left: ">" takes the text too.
    tav::test::digita(telefone, QStringLiteral("71999990000"));
    // The text is still only in the box, not in the field, because the box keeps the focus. This
    // confirms the case is the intended one before the navigator is clicked.
    ASSERT_TRUE(telefone->hasPendingText());
    geral->expect(ui::MsgKind::Error, QStringLiteral("Favor Informar o Cid Principal"));
    // The button is clicked directly instead of through navega(), as the window has to stay on 57
    // this time.
    clica("Button3");
    geral->verifyDone();
    EXPECT_EQ(atual(), 57);
    EXPECT_EQ(aih()->state(), db::State::Insert);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSSUSAIH").toInt(), 0);

    // The missing values are added to the same AIH that was refused. The phone read back below was
    // typed before the refusal, so it also shows that nothing typed was lost.
    completa();
    navega("Button3", 58);
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT LIST(CODIGOCPS || ':' || TRIM(AIH_PAC_TELEFONE)) FROM CPSSUSAIH").toString(), QStringLiteral("57:71999990000"));
    EXPECT_EQ(aih()->state(), db::State::Browse);
}

// Closing the window with the window's close button: a newborn typed is
// stored; a new AIH its save refuses keeps the window open, the AIH still
// being typed, after the refusal's message.
TEST_F(AihSaidas, TheAihPageIsSavedWhenTheWindowCloses)
{
    pagina("TabRegistroCivil");
    clicaFrame("BotaoIncluirRN");
    digitaNaGrade("GradeRegistroCivil", {"98765432109", "RN TESTE DOIS"});
    // close() gives true when the window accepted to close. The newborn, not recorded by its
    // button, must be in the table by then.
    EXPECT_TRUE(janela->close());
    EXPECT_EQ(valorGravado("SELECT LIST(TRIM(NUM_DN) || ':' || CODIGOCPS) FROM CPSSUSAIH_REGCIVIL").toString(), QStringLiteral("98765432109:57"));
    geral->verifyDone();

    // The closed window is still held by the fixture and is shown again, so the second half runs
    // on the same window. The AIH page is brought back to the front as a test's start does.
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    paginaAIH();
    pagina("TabRegistroCivil");
    ASSERT_EQ(frame()->REGCIVIL->state(), db::State::Browse);
    inclui();
    // Setting the field makes the AIH one that was changed by the user, so closing has to save it
    // instead of dropping it.
    aih()->fieldByName("AIH_PAC_TELEFONE")->setValue(QStringLiteral("71999990000"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Favor Informar o Cid Principal"));
    // The refusal of the save must reach the close: it answers false, and the checks below want
    // the window visible with the AIH still in Insert.
    EXPECT_FALSE(janela->close());
    geral->verifyDone();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(aih()->state(), db::State::Insert);
    completa();
    EXPECT_TRUE(janela->close());
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT LIST(CODIGOCPS || ':' || TRIM(AIH_PAC_TELEFONE)) FROM CPSSUSAIH").toString(), QStringLiteral("57:71999990000"));
}

// The print menu (Ctrl+I in the name's cell still being typed) reads what
// is stored: the newborn typed is saved first.
TEST_F(AihSaidas, APrintStoresTheNewbornTypedFirst)
{
    pagina("TabRegistroCivil");
    clicaFrame("BotaoIncluirRN");
    // The name's cell is left open, so the newborn is at its least finished: neither the cell nor
    // the row has been handed over when the shortcut is pressed.
    digitaNaGrade("GradeRegistroCivil", {"98765432109", "RN TESTE DOIS"}, true);
    tav::test::tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_NE(janela->PopupMenu2, nullptr);
    EXPECT_TRUE(janela->PopupMenu2->isVisible());
    // The menu is closed again before the table is read, so no popup stays open holding the mouse
    // and the keyboard when the test ends.
    janela->PopupMenu2->hide();
    EXPECT_EQ(valorGravado("SELECT LIST(TRIM(NUM_DN) || ':' || CODIGOCPS) FROM CPSSUSAIH_REGCIVIL").toString(), QStringLiteral("98765432109:57"));
    EXPECT_EQ(frame()->REGCIVIL->state(), db::State::Browse);
}
