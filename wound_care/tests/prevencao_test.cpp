// The skin-lesion prevention record on attendance 1 of the test database:
// the Braden band (from the attendance's latest Braden scale), regions marked
// on the body map, a lesion description stored and read back, deleting, the
// printed sheet and a user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/Messages.h"
#include "tests/support/StdString.h"
#include "wound_care/FichaPrevencao.h"
#include "wound_care/MapaCorporal.h"
#include "wound_care/PrevencaoLesaoPele.h"
#include "wound_care/TextoPrevencao.h"

using mapacorporal::Estado;
using mapacorporal::Lado;
using tav::test::s;

namespace {

// A row of columns given by name; the rest empty.
prevencao::Texto linhaPrev(std::map<std::string, QString> valores)
{
    // The map is captured by value, so the returned reader keeps its own copy and stays usable
    // after this function returns. A column missing from the map reads as an empty string, so a
    // test names just the columns it cares about.
    return [valores](const char* c) {
        const auto it = valores.find(c);
        return it == valores.end() ? QString() : it->second;
    };
}

// linhaBraden adds the six items, picks the band the total falls in and prints both. The cases lie
// mostly on band edges, where a wrong comparison would show: 15 and 18 are the two ends of one
// band, 13 and 14 those of another, 12 and 23 are upper ends.
TEST(TextoPrevencao, BradenBandsFollowTheTotal)
{
    // The items stand in the order of prevencao::colunasBraden. The last case has five items of 4
    // and an empty sixth: the result is an empty line, not the band for a partial total of 20.
    const struct {
        std::vector<const char*> itens;
        const char* esperado;
    } casos[] = {
        {{"4", "4", "4", "4", "4", "3"}, "19 a 23 sem risco - Total: 23"},
        {{"1", "1", "1", "1", "1", "1"}, "<= 9 risco muito elevado - Total: 6"},
        {{"3", "3", "3", "3", "2", "1"}, "15 a 18 risco leve - Total: 15"},
        {{"2", "2", "2", "2", "2", "2"}, "10 a 12 risco elevado - Total: 12"},
        {{"3", "2", "2", "2", "2", "2"}, "13 a 14 risco moderado - Total: 13"},
        {{"3", "3", "2", "2", "2", "2"}, "13 a 14 risco moderado - Total: 14"},
        {{"4", "4", "3", "3", "2", "2"}, "15 a 18 risco leve - Total: 18"},
        {{"4", "4", "4", "4", "4", ""}, ""},
    };
    for (const auto& c : casos) {
        std::map<std::string, QString> v;
        // Item i goes to column i of colunasBraden. The loop runs to six whatever the case holds,
        // so a new case must list six items, with "" for an empty one; a shorter list would be
        // read past its end.
        for (int i = 0; i < 6; ++i) v[prevencao::colunasBraden[i]] = QLatin1String(c.itens[i]);
        EXPECT_EQ(s(prevencao::linhaBraden(linhaPrev(v))), c.esperado) << c.esperado;
    }
}

// textoMedidas takes two readers, one for text columns and one for dates. The test fills a few
// columns and leaves the rest empty, which shows both how set values print and that unset dates
// leave no trace.
TEST(TextoPrevencao, MeasuresPrintNoZeroDateAndOneGridLinePerLine)
{
    const QDateTime instalado(QDate(2026, 3, 5), QTime(8, 0));
    // QByteArray compares the characters of the column name; a plain == on const char* would
    // compare addresses. Columns other than these two get an invalid QDateTime, which plays the
    // part of an empty date.
    const prevencao::Data data = [instalado](const char* c) {
        return QByteArray(c) == "FIXADORSNE" ? instalado : QByteArray(c) == "DISPURINARIO" ? QDateTime(QDate(2026, 3, 6), QTime(14, 30)) : QDateTime();
    };
    // Codes turn into words here: REPOCABEGRAU 2 prints as 45º, and ICPIRAMIDAL 1 as Piramidal
    // with empty brackets, since nothing is given to go inside them. FIXADORSNE prints its date
    // alone, while DISPURINARIO prints date and time.
    const QStringList l = prevencao::textoMedidas(linhaPrev({{"REPOCABECEIRA", "S"}, {"REPOCABEGRAU", "2"}, {"ICPIRAMIDAL", "1"}}), data);
    EXPECT_TRUE(l.contains(QString::fromUtf8("  Fixador SNE: Instalação->05/03/2026, Troca: ")));
    EXPECT_TRUE(l.contains(QString::fromUtf8("  Manter cabeceira elevada 45º")));
    EXPECT_TRUE(l.contains(QString::fromUtf8("  Instalação de colchão: Piramidal ()")));
    EXPECT_TRUE(l.contains(QString::fromUtf8("  Dispositivo urinário instalado em: 06/03/2026 14:30, trocar a cada 24 horas.")));
    // 30/12/1899 is day zero of the Delphi-style date, which is how an empty date shows when it is
    // formatted as if it held a value. Neither date given above contains these digits, so a match
    // can come from an empty column alone.
    for (const QString& linha : l) EXPECT_FALSE(linha.contains(QLatin1String("1899")) || linha.contains(QLatin1String("30/12"))) << s(linha);
    // The first text line is a heading and gets no grid line, so the grid is one shorter than the
    // text: 14 lines give 13. Text and grid would drift apart on paper if one changed without the
    // other.
    EXPECT_EQ(prevencao::gradeAprazamento(int(l.size())).size(), l.size() - 1);
    EXPECT_EQ(prevencao::gradeAprazamento(14).size(), 13);
    // Braden with one empty item prints the label and nothing after it.
    EXPECT_TRUE(prevencao::textoAvaliacao(linhaPrev({{"PERCEPCAOSENSORIAL", "3"}})).contains(QStringLiteral("  Escala de Braden: ")));
}

// Lesion columns work in pairs: a flag set to "S" brings out the kind of lesion, and a numeric
// code beside it chooses the wording. Each check fills one such group and looks for the resulting
// line.
TEST(TextoPrevencao, LesionLines)
{
    // textoLesao returns entries with more than their text, so this keeps the text alone. The
    // contains calls below then compare whole entries, not parts of them: the expected string must
    // match an entry exactly, leading comma and spaces included.
    const auto texto = [](std::map<std::string, QString> v) {
        QStringList l;
        for (const auto& d : prevencao::textoLesao(linhaPrev(v))) l << d.texto;
        return l;
    };
    EXPECT_TRUE(texto({{"TLTRAUMATICA", "S"}, {"TRAUMATICA", "2"}}).contains(QString::fromUtf8("Traumática, Perfurante")));
    // The two aspects are independent flags: with both set, each has its own line, and the check
    // after these shows that ASPSEROSAN alone does not bring out the line of ASPSANGUI.
    const QStringList exs = texto({{"ASPSANGUI", "S"}, {"ASPSEROSAN", "S"}});
    EXPECT_TRUE(exs.contains(QStringLiteral("Aspecto do exsudato: Sanguinolento")));
    EXPECT_TRUE(exs.contains(QStringLiteral("Aspecto do exsudato: Serosanguinolento")));
    EXPECT_FALSE(texto({{"ASPSEROSAN", "S"}}).contains(QStringLiteral("Aspecto do exsudato: Sanguinolento")));
    // The comma and space belong to the entry itself, even here where no other measure comes
    // before it.
    EXPECT_TRUE(texto({{"COMPRIMENTO", "3"}}).contains(QStringLiteral(", Comprimento: 3")));
    // Three columns act together: TIPOLESAO 2 adds "Crônica" to the stoma line, OSTNECRO gives a
    // line of its own, and OSTOMIA 5 must not come out as Urostomia.
    const QStringList estoma = texto({{"TLOSTOMIA", "S"}, {"TIPOLESAO", "2"}, {"OSTOMIA", "5"}, {"OSTNECRO", "S"}});
    EXPECT_TRUE(estoma.contains(QString::fromUtf8("Estoma - Crônica")));
    EXPECT_TRUE(estoma.contains(QStringLiteral("Necrose")));
    EXPECT_FALSE(estoma.contains(QStringLiteral("Urostomia")));
    // Both codes end up in one sentence: GRAU_QUEIMADURA 2 becomes "segundo grau" and ETIOLOGIA 3
    // becomes "química".
    EXPECT_TRUE(texto({{"TLQUEIMADURA", "S"}, {"GRAU_QUEIMADURA", "2"}, {"ETIOLOGIA", "3"}})
                    .contains(QString::fromUtf8("Queimadura de segundo grau, etiologia química")));
}

// Drives the real window against the test database. Tests act through the window's click handlers
// and datasets, then check the stored rows with SQL, so a value that merely looks right on screen
// does not pass. Message boxes are answered by expectations queued in mensagens before the action
// that raises them.
class PrevencaoTest : public ImpressosFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the session user is set before the window is built, so
        // the constructor already runs with both in place.
        ImpressosFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("7");
        w = std::make_unique<TPrevencaoLesaoPele>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order: the window goes while the user and the base fixture
        // still exist. The user is then cleared so that the next test does not inherit it.
        w.reset();
        Sessao().UsuarioEmUso.clear();
        ImpressosFixture::TearDown();
    }
    // Stores a Braden scale (TIPO 8) for attendance 1, taking the patient from the attendance row.
    // RESULTADO is the sum of the items, so {3, 3, 2, 2, 2, 2} is stored with 14. The list needs
    // six items, one for each OPCAO column.
    void braden(const char* data, std::vector<int> itens)
    {
        // The first arg call replaces both places marked %1, so DATA and DATA1 get the same
        // moment, and the second call fills %2 with the total.
        QString sql = QStringLiteral("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, "
                                     "OPCAO01, OPCAO02, OPCAO03, OPCAO04, OPCAO05, OPCAO06) SELECT GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 8, "
                                     "CODIGOPAC, 1, '%1', 7, '%1', %2")
                          .arg(QLatin1String(data))
                          .arg(itens[0] + itens[1] + itens[2] + itens[3] + itens[4] + itens[5]);
        for (int i : itens) sql += QStringLiteral(", %1").arg(i);
        executa(sql + QStringLiteral(" FROM CPS1 WHERE CODIGOCPS = 1"));
    }
    // Adds and saves a record the way a user would, for attendance 1 and professional 1, and
    // returns its key. The key is read after ConfirmarClick, and callers check that it is above
    // zero before hanging regions from it.
    int novoRegistro()
    {
        w->IncluirClick();
        regra::poe(w->Registro, "CODIGOCPS", 1);
        regra::poe(w->Registro, "A_MEDICOS", 1);
        w->ConfirmarClick();
        return static_cast<int>(w->chaveAtual());
    }
    // A NULL or non-numeric result turns into 0, so this suits counts and not columns where empty
    // and zero differ.
    int total(const QString& sql) { return valorGravado(sql).toInt(); }
    std::unique_ptr<TPrevencaoLesaoPele> w;
};

TEST_F(PrevencaoTest, ANewRecordTakesTheLatestBradenOfItsAttendance)
{
    // The two totals fall in different bands, 6 and 14, so the caption checked below shows which
    // scale was taken: the one with the later date.
    braden("2026-01-10 08:00", {1, 1, 1, 1, 1, 1});
    braden("2026-01-12 08:00", {3, 3, 2, 2, 2, 2});
    w->IncluirClick();
    // The date is filled in on inclusion. The two-minute allowance keeps a slow run from failing.
    EXPECT_TRUE(w->Registro->fieldByName(QStringLiteral("DATA"))->asDateTime().secsTo(QDateTime::currentDateTime()) < 120);
    EXPECT_TRUE(w->w_paciente->text().isEmpty());
    // Writing the attendance is what fetches the scale: the items are in the record and in the
    // caption before anything is saved.
    regra::poe(w->Registro, "CODIGOCPS", 1);
    EXPECT_EQ(s(regra::tx(w->Registro, "PERCEPCAOSENSORIAL")), "3");
    EXPECT_EQ(s(regra::tx(w->Registro, "FRICCAO")), "2");
    EXPECT_EQ(s(w->w_Braden->text()), " Escala de Braden: 13 a 14 risco moderado - Total: 14");
    w->ConfirmarClick();
    const int r = static_cast<int>(w->chaveAtual());
    ASSERT_GT(r, 0);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT MOBILIDADE FROM PELE_INFO WHERE INDICE = %1").arg(r)).toString()), "2");
    // A record with its own items keeps them.
    w->IncluirClick();
    // The order matters: this item is filled before the attendance is given. One filled item is
    // enough to stop the copy, so PERCEPCAOSENSORIAL stays null although the attendance has
    // scales.
    regra::poe(w->Registro, "NUTRICAO", QStringLiteral("4"));
    regra::poe(w->Registro, "CODIGOCPS", 1);
    EXPECT_TRUE(w->Registro->fieldByName(QStringLiteral("PERCEPCAOSENSORIAL"))->isNull());
    mensagens->expect(ui::MsgKind::Confirmation, QString::fromUtf8("Cancelar"), ui::Answer::Yes);
    w->CancelarClick();
}

// At 1366x768 the record's date shows whole, in its display format (no
// seconds), its first digit not out of sight; the Braden captions show
// whole and the window still fits a 1024 px screen.
TEST_F(PrevencaoTest, TheDateAndTheBradenCaptionsShowWholeAt1366)
{
    w->IncluirClick();
    regra::poe(w->Registro, "DATA", QDateTime(QDate(2026, 12, 27), QTime(21, 44, 51)));
    w->resize(1366, 700);
    w->show();
    // Lets the pending layout work run, so that the widths measured below are those of the window
    // at its new size.
    QApplication::processEvents();
    auto* data = w->findChild<QLineEdit*>(QStringLiteral("w_DataHora"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(s(data->text()), "27/12/2026 21:44");
    // Asks for 8 pixels to spare, 4 on each side, because the frame and inner margins of the box
    // take part of its width.
    EXPECT_LE(data->fontMetrics().horizontalAdvance(data->text()) + 4, data->width() - 4) << data->width();
    for (QRadioButton* r : w->findChildren<QRadioButton*>()) {
        // Buttons in a group that is hidden at the moment are skipped, as the layout gives them no
        // width worth measuring.
        if (!r->isVisibleTo(w.get())) continue;
        EXPECT_LE(r->sizeHint().width(), r->width()) << s(r->text());
    }
    EXPECT_LE(w->minimumSizeHint().width(), 1024);
    mensagens->expect(ui::MsgKind::Confirmation, QString::fromUtf8("Cancelar"), ui::Answer::Yes);
    w->CancelarClick();
}

// The header at 1366 px with the patient's and the professional's names at
// the length of their columns: both names whole, the window no wider than
// the screen, and the professional's box, on its own line, still bound to
// the record (it shows his code).
TEST_F(PrevencaoTest, TheHeaderShowsBothNamesWholeAndTheProfessionalsCode)
{
    // The names must be in the tables before the record is made, since the window reads them when
    // the codes are set. They have 50 and 40 characters.
    executa("UPDATE PACIENTE SET A_NOME = :P0 WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)",
            {QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLE")});
    executa("UPDATE MEDICOS SET A_NOME = :P0 WHERE A_MEDICOS = 1", {QStringLiteral("LUIZA ALVES MOURA DE ALBUQUERQUE CAVALCA")});
    novoRegistro();
    w->resize(1366, 700);
    w->show();
    QApplication::processEvents();
    auto* medico = w->findChild<QLineEdit*>(QStringLiteral("w_Medico"));
    ASSERT_NE(medico, nullptr);
    EXPECT_EQ(s(medico->text()), "1");
    for (QLabel* nome : {w->w_paciente, w->w_med}) {
        // The comparison counts as 0 or 1, so this expects 50 characters for the patient and 40
        // for the professional. It rules out a name that fits its label merely because it was cut.
        ASSERT_EQ(nome->text().size(), 50 - 10 * (nome == w->w_med)) << s(nome->text());
        EXPECT_LE(nome->fontMetrics().horizontalAdvance(nome->text()), nome->width()) << s(nome->text());
    }
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
}

// Follows the path of a real click: a point on the drawing gives a code through regiaoEm,
// RegiaoClick opens a row for it, and SalvarRegiaoClick stores the row. The cases use both
// drawings.
TEST_F(PrevencaoTest, RegionsMarkedByClickPointsGetTheirOwnRowsAndKeys)
{
    const int r = novoRegistro();
    ASSERT_GT(r, 0);
    // Points of the drawings inside regions (the centre of each region's button).
    const struct {
        Lado lado;
        int codigo;
    } cliques[] = {{Lado::Frente, 3}, {Lado::Frente, 36}, {Lado::Frente, 37}, {Lado::Costas, 98}, {Lado::Costas, 110}};
    std::vector<int> codigos;
    for (const auto& c : cliques) {
        QPointF ponto;
        for (const mapacorporal::Botao& b : mapacorporal::botoes())
            if (b.codigo == c.codigo && b.lado == c.lado) ponto = QPointF(b.left + b.width / 2.0, b.top + b.height / 2.0);
        const int codigo = mapacorporal::regiaoEm(c.lado, ponto);
        EXPECT_EQ(codigo, c.codigo);
        w->RegiaoClick(codigo, c.lado);
        // The click has only opened the row, already tied to the record through PELE; nothing is
        // stored until the save.
        EXPECT_EQ(w->Pele->state(), db::State::Insert);
        EXPECT_EQ(regra::inteiro(w->Pele, "PELE"), r);
        w->SalvarRegiaoClick();
        codigos.push_back(codigo);
    }
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1").arg(r)), 5);
    // Rows sharing a key, or holding a key of zero, would lower this count below 5.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(DISTINCT INDICE) FROM PELE WHERE PELE = %1 AND INDICE > 0").arg(r)), 5);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = 0")), 0);
    // The saved region is current and red; the others keep the marking colour.
    EXPECT_EQ(w->Mapa->estado(Lado::Costas, 110), Estado::Destacada);
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 36), Estado::Marcada);
    // Two clicks on one white region leave one row.
    w->RegiaoClick(59, Lado::Frente);
    // No save is asked for here: the second click stores the row that the first one opened instead
    // of opening another, hence one row and a dataset back in Browse.
    w->RegiaoClick(59, Lado::Frente);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1 AND PARTEDOCORPO = 59").arg(r)), 1);
    EXPECT_EQ(w->Pele->state(), db::State::Browse);
    // Code 24's long name shows cut to 30 characters.
    w->RegiaoClick(24, Lado::Frente);
    EXPECT_EQ(w->Cabecalho->text().size(), 30);
}

// A region row needs the key of its parent record, which exists only once the record is stored. A
// refused save must therefore stop the region as well.
TEST_F(PrevencaoTest, ARegionCannotHangFromAnUnsavedRecord)
{
    w->IncluirClick();
    // The click saves the record first; without an attendance the save is refused.
    try {
        w->RegiaoClick(34, Lado::Frente);
    } catch (const db::Abort&) {
    } catch (const db::Error&) {
    }
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE")), 0);
    // The refusal loses nothing: the record is still being written and can be completed and saved.
    EXPECT_EQ(w->Registro->state(), db::State::Insert);
    EXPECT_NE(w->Pele->state(), db::State::Insert);
}

TEST_F(PrevencaoTest, ALesionDescriptionIsStoredAndReadBack)
{
    const int r = novoRegistro();
    w->RegiaoClick(98, Lado::Costas);
    // On a new lesion the burn is not ticked, so its etiology group starts hidden. Writing the
    // fields below is enough to show it, with no click on the controls.
    EXPECT_TRUE(w->controle<QWidget>("g_ETIOLOGIA")->isHidden());
    for (const auto& [c, v] : std::initializer_list<std::pair<const char*, const char*>>{{"TLQUEIMADURA", "S"}, {"ETIOLOGIA", "2"}, {"GRAU_QUEIMADURA", "3"}, {"TLPDIABETICO", "S"}, {"PDIABETICO", "6"},
                               {"LARGURA", "2,5"}, {"ASPOUTROS", "S"}, {"ASPOUTROSEDIT", "leitoso"}, {"DOR", "4"}})
        regra::poe(w->Pele, c, QString::fromUtf8(v));
    EXPECT_FALSE(w->controle<QWidget>("g_ETIOLOGIA")->isHidden());
    EXPECT_TRUE(w->controle<QWidget>("e_ASPOUTROSEDIT")->isEnabled());
    w->SalvarRegiaoClick();
    // Unticking the burn hides its groups and keeps its values.
    w->Pele->edit();
    regra::poe(w->Pele, "TLQUEIMADURA", QStringLiteral("N"));
    EXPECT_TRUE(w->controle<QWidget>("g_ETIOLOGIA")->isHidden());
    w->SalvarRegiaoClick();
    // Moves on to a second region, so that region 98 is no longer the current row when it is read
    // back.
    w->RegiaoClick(34, Lado::Frente);
    w->SalvarRegiaoClick();
    // Read back by another window.
    TPrevencaoLesaoPele outra;
    outra.VaiPara(r);
    outra.RegiaoClick(98, Lado::Costas);
    EXPECT_EQ(s(regra::tx(outra.Pele, "PDIABETICO")), "6");
    EXPECT_EQ(s(regra::tx(outra.Pele, "ETIOLOGIA")), "2");
    EXPECT_EQ(s(regra::tx(outra.Pele, "ASPOUTROSEDIT")), "leitoso");
    EXPECT_FALSE(outra.controle<QWidget>("g_PDIABETICO")->isHidden());
    // The flag was stored as "N", so the group stays hidden in the other window although ETIOLOGIA
    // still holds 2.
    EXPECT_TRUE(outra.controle<QWidget>("g_ETIOLOGIA")->isHidden());
}

// A region row of an installation that still holds the columns of earlier
// versions of the record: a change of the lesion saved from the window keeps
// every one of them; a region made in the window leaves them empty.
TEST_F(PrevencaoTest, ARegionKeepsTheOlderColumnsItHoldsAfterASave)
{
    const int r = novoRegistro();
    const QStringList antigas{QStringLiteral("TOTALESCBRADEM"), QStringLiteral("FRICCAO"), QStringLiteral("ICPNEUMATICO"), QStringLiteral("REPOTUBOS"),
                              QStringLiteral("EDEMA"), QStringLiteral("TLOUTROS"), QStringLiteral("AVAGRUPOPELE"), QStringLiteral("DISPURINARIOHORA"),
                              QStringLiteral("AEBANDAGEMDATA"), QStringLiteral("PPOSSEAEDIT"), QStringLiteral("IDPOUTRASEDIT"),
                              QStringLiteral("HIPEREMIAFIXA"), QStringLiteral("OOBSERVACAO")};
    // Paired with the column list by position, so the two lists must keep the same length and
    // order.
    const QVariantList valores{14, 3, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"),
                               QDateTime(QDate(2025, 3, 4), QTime(22, 15)), QDateTime(QDate(2025, 3, 5), QTime(7, 0)),
                               QStringLiteral("sacral"), QStringLiteral("micose"), QStringLiteral("calcaneo direito"),
                               QString::fromUtf8("registro da versão anterior")};
    QStringList marcas;
    // Numbering starts at :P1 because :P0 is the record's key, which is put in front of these
    // values when the row is inserted.
    for (qsizetype i = 0; i < antigas.size(); ++i) marcas << QStringLiteral(":P%1").arg(i + 1);
    // The row is written straight to the table, since the window itself leaves these columns
    // empty.
    executa(QStringLiteral("INSERT INTO PELE (INDICE, PELE, PARTEDOCORPO, DOR, %1) VALUES (GEN_ID(GEN_PELE, 1), :P0, 98, '2', %2)")
                .arg(antigas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            QVariantList{r} + valores);
    w->VaiPara(r);
    w->RegiaoClick(98, Lado::Costas);
    // Makes sure the click found the stored row. On a newly opened row the later checks would say
    // nothing about keeping old values.
    ASSERT_EQ(regra::inteiro(w->Pele, "PARTEDOCORPO"), 98);
    EXPECT_EQ(s(regra::tx(w->Pele, "OOBSERVACAO")), s(valores.last().toString()));
    w->Pele->edit();
    regra::poe(w->Pele, "DOR", QStringLiteral("4"));
    w->SalvarRegiaoClick();
    // The column name fills %1 and the record's key %2, in that order of arg calls.
    const QString linha = QStringLiteral("SELECT %1 FROM PELE WHERE PELE = %2 AND PARTEDOCORPO = 98");
    EXPECT_EQ(s(valorGravado(linha.arg(QStringLiteral("DOR")).arg(r)).toString()), "4");
    for (qsizetype i = 0; i < antigas.size(); ++i) {
        const QVariant v = valorGravado(linha.arg(antigas.at(i)).arg(r));
        // Dates are compared as dates, so their text format plays no part. Other values are
        // compared as text, trimmed so that the padding of a fixed-width column does not count as
        // a change.
        if (valores.at(i).typeId() == QMetaType::QDateTime)
            EXPECT_EQ(v.toDateTime(), valores.at(i).toDateTime()) << s(antigas.at(i));
        else
            EXPECT_EQ(s(v.toString().trimmed()), s(valores.at(i).toString())) << s(antigas.at(i));
    }
    // A region made here has them empty.
    w->RegiaoClick(34, Lado::Frente);
    w->SalvarRegiaoClick();
    for (const QString& c : antigas)
        EXPECT_TRUE(valorGravado(QStringLiteral("SELECT %1 FROM PELE WHERE PELE = %2 AND PARTEDOCORPO = 34").arg(c).arg(r)).isNull()) << s(c);
}

TEST_F(PrevencaoTest, DeletingARecordLeavesNoRegionRows)
{
    const int r = novoRegistro();
    w->RegiaoClick(34, Lado::Frente);
    w->SalvarRegiaoClick();
    w->RegiaoClick(98, Lado::Costas);
    w->SalvarRegiaoClick();
    ASSERT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1").arg(r)), 2);
    // Deleting one region asks first.
    mensagens->expect(ui::MsgKind::Confirmation, QString::fromUtf8("Excluir Região"), ui::Answer::Yes);
    // Acts on the current region, here 98, the last one saved. Region 34 stays behind on purpose,
    // so that deleting the record has a row to take with it.
    w->ExcluirRegiaoClick();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1").arg(r)), 1);
    w->VaiPara(r);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    w->ExcluirClick();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE_INFO WHERE INDICE = %1").arg(r)), 0);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1").arg(r)), 0);
}

TEST_F(PrevencaoTest, ThePrintShowsTheRecordAndAnUnsavedOneIsSavedFirst)
{
    w->IncluirClick();
    regra::poe(w->Registro, "CODIGOCPS", 1);
    // Six items of 2 make the total of 12 that the printed sheet must show. They are written after
    // the attendance, so they are the values that remain.
    for (const char* c : prevencao::colunasBraden) regra::poe(w->Registro, c, QStringLiteral("2"));
    regra::poe(w->Registro, "FIXADORSNE", QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
    regra::poe(w->Registro, "REPOPC", QStringLiteral("S"));
    // Printing a record being written saves it first.
    w->Imprimir();
    const int r = static_cast<int>(w->chaveAtual());
    ASSERT_GT(r, 0);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE_INFO WHERE INDICE = %1").arg(r)), 1);
    ASSERT_EQ(impressoes.size(), 1u);
    w->RegiaoClick(24, Lado::Frente);
    regra::poe(w->Pele, "TLTRAUMATICA", QStringLiteral("S"));
    regra::poe(w->Pele, "TRAUMATICA", QStringLiteral("2"));
    w->SalvarRegiaoClick();
    w->Imprimir();
    ASSERT_EQ(impressoes.size(), 2u);
    // The pieces of text are joined with line breaks, so a phrase is found only if it lies within
    // one piece.
    const QString texto = textoPdf(impressoes.back().doc).join(QLatin1Char('\n'));
    for (const char* t : {"Prevenção de Lesão de Pele", "10 a 12 risco elevado - Total: 12", "Fixador SNE: Instalação->03/02/2026, Troca:",
                          "Mudança de decúbito de 2/2 horas", "Região toráxica anterior superior direita", "Traumática, Perfurante", "APRAZAMENTO",
                          "ENFERMEIRO/ COREN"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texto.contains(QLatin1String("1899")));
    EXPECT_FALSE(texto.contains(QLatin1String("30/12/")));
    // The grid has one line per measure line after the heading.
    EXPECT_EQ(w->ficha()->grade().size(), w->ficha()->medidas().size() - 1);
    // A record the save refuses is not printed, and nothing fails.
    w->IncluirClick();
    // This record has no attendance, so the save that comes before printing is refused, and the
    // count of printed sheets must stay at 2.
    try {
        w->Imprimir();
    } catch (const db::Abort&) {
    } catch (const db::Error&) {
    }
    EXPECT_EQ(impressoes.size(), 2u);
    EXPECT_EQ(w->Registro->state(), db::State::Insert);
}

TEST_F(PrevencaoTest, AUserWhoMayOnlyLookIsRefusedEveryChange)
{
    const int r = novoRegistro();
    w->RegiaoClick(34, Lado::Frente);
    w->SalvarRegiaoClick();
    // Set after the first region is stored: from here on the window checks the user's rights under
    // this program name, and earlier the same check would have stopped the setup.
    w->setProperty("programa", QString::fromUtf8("Medidas de Prevenção/Prescrição de Enfermagem"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    // The warning is shown and then Abort is thrown, so the caller stops before a row is opened or
    // deleted.
    EXPECT_THROW(w->RegiaoClick(59, Lado::Frente), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
    EXPECT_THROW(w->ExcluirRegiaoClick(), db::Abort);
    // Fails if either warning was expected but never shown.
    mensagens->verifyDone();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1").arg(r)), 1);
}

}  // namespace

namespace {

// The window holds a copy of a record that is gone from the database. The click still goes
// through; the refusal comes when the region is saved.
TEST_F(PrevencaoTest, ARegionOfARecordAnotherStationDeletedIsRefusedWithoutAnOrphan)
{
    const int r = novoRegistro();
    // Another station deletes the record this window still shows.
    executa(QStringLiteral("DELETE FROM PELE_INFO WHERE INDICE = %1").arg(r));
    w->RegiaoClick(34, Lado::Frente);
    EXPECT_ANY_THROW(w->SalvarRegiaoClick());
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE WHERE PELE = %1").arg(r)), 0);
    // Looks through the whole table, so a row stored under some other missing record would be
    // caught too.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE P WHERE NOT EXISTS (SELECT 1 FROM PELE_INFO I WHERE I.INDICE = P.PELE)")), 0);
}

}  // namespace
