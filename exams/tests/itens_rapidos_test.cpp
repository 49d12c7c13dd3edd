// The quick ways of the exam orders' tab "Exames" on a real database: a
// package typed into its dialog, a configurable exam button, chest X-ray
// and ECG, the selectable packages and the quantity from a time interval.
// Every item they add passes the one procedure check of a typed item.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <functional>
#include <memory>
#include <optional>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "exams/Cad_NotaExame.h"
#include "exams/IncluirPacote2.h"
#include "exams/InsGaso.h"
#include "exams/RegrasNotaExame.h"
#include "exams/tests/UsuariosExames.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_BarraExames.h"
#include "ui_IncluirPacote2.h"
#include "ui_InsGaso.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

constexpr const char* kProgramaItens = "Exames de Intercorrencia";

// Attendance 1 (MARIA, female) of insurer 10 (honorarium table 1, edition
// AMB90); attendance 2 (JOSE, male) of insurer 20, the public health
// system's (table 4). Package 50 "ROTINA": four exams for insurer 10 (the
// male-only PSA last, UREIA optional), a reference code with an
// equivalence (CREATININA in AMB90) and one without. Package 51: the same
// four with PSA second, behind the configurable button "ROTINA".
class ItensRapidos : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (2, 'JOSE', 'M', '1950-01-02')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (4, 'SUS', '7')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, FROMCONVENIO, EMPRESA) VALUES (20, 'SUS', 4, 4, NULL, 10, 1)");
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                               "A_CODIGO1, FATURA, EMPRESA) VALUES (2, 2, 20, 1, 1, :P0, :P1, :P0, 1, 1, 0, 1)"),
                {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
        criaUsuariosExames([this](const QString& sql) { executa(sql); }, QLatin1String(kProgramaItens),
                           {{7, "MARIA", "MARIA DAS DORES", 1, true}, {9, "VERA", "VERA LUCIA", 0, false}});
        const char* const servicos[] = {
            "201, 1, '40304361', 'HEMOGRAMA COMPLETO', NULL, NULL", "202, 1, '40302040', 'GLICOSE', NULL, NULL",
            "203, 1, '40316360', 'PSA TOTAL', 'M', NULL",           "204, 1, '40301630', 'UREIA', NULL, NULL",
            "205, 1, '28010140', 'CREATININA', NULL, NULL",         "206, 1, '32050038', 'RX TORAX PA', NULL, NULL",
            "207, 1, '20010010', 'ELETROCARDIOGRAMA', NULL, NULL",  "208, 4, '04030170', 'RADIOGRAFIA DE TORAX', NULL, '02'",
            "209, 4, '11020036', 'ELETROCARDIOGRAMA SUS', NULL, '02'"};
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, A_CODAMB, A_NOME, A_SEXO, GRUPOSUS, ATIVO, A_TIPO) VALUES (%1, 'S', 'E')")
                        .arg(QLatin1String(v)));
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (50, 'ROTINA', 'Exames', 'S')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (51, 'ROTINA 2', 'Exames', 'S')");
        int indice = 0;
        const auto p3 = [&](int pacote, const char* codigo, int servico, const char* cobrar, int convenio = 10) {
            executa(QStringLiteral("INSERT INTO PACOTE3 (INDICE, PACOTE, QUANTIDADE, CODIGOAMB, CONVENIO, CODIGOSERV, COBRAR) VALUES (%1, %2, 1, '%3', %6, %4, %5)")
                        .arg(++indice)
                        .arg(pacote)
                        .arg(QLatin1String(codigo))
                        .arg(servico)
                        .arg(QLatin1String(cobrar))
                        .arg(convenio));
        };
        p3(50, "40304361", 201, "NULL");
        p3(50, "40302040", 202, "NULL");
        p3(50, "40301630", 204, "'O'");
        p3(50, "40316360", 203, "NULL");
        // Another insurer's line of the package, never the attendance's.
        p3(50, "40901300", 204, "NULL", 20);
        p3(51, "40901300", 204, "NULL", 20);
        p3(51, "40304361", 201, "NULL");
        p3(51, "40316360", 203, "NULL");
        p3(51, "40302040", 202, "NULL");
        p3(51, "40301630", 204, "NULL");
        executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB) VALUES (1, 50, '40301508')");
        executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB) VALUES (2, 50, '40399999')");
        executa("INSERT INTO TABHONREL (CODIGO, AMB90, CBHPM04, PROCEDIMENTO) VALUES (1, '28010140', '40301508', 'CREATININA')");
        executa("INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('51', 'ROTINA')");
        executa("INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('77', 'SEM PACOTE')");
        loga(7);
        msgs = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_NotaExame>();
        janela->setProperty("programa", QString::fromLatin1(kProgramaItens));
        janela->AplicaDireitos();
        janela->quantidadeKit = [this] { return kit; };
    }
    void TearDown() override
    {
        janela.reset();
        msgs.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void loga(int u)
    {
        Sessao().UsuarioEmUso = QString::number(u);
        logaUsuario(u);
        CarregaAcessos(u);
    }
    // An order of the attendance, stored as another program stores it, shown.
    qint64 pedido(int atendimento)
    {
        const qint64 n = valor("SELECT GEN_ID(GEN_EXAMES1, 1) FROM RDB$DATABASE").toLongLong();
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1, TIPOVISITA) VALUES (:P0, :P1, 1, :P2, 7, 7, 'E')",
                {n, atendimento, QDateTime::currentDateTime()});
        ui::runGuarded([&] { janela->VaiPara(n); });
        return n;
    }
    // The stored items of the order: "group code quantity" in key order
    // ("-" for no group).
    QStringList itens(qint64 nota)
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT COALESCE(GRUPOSUS, '-') || ' ' || TRIM(CODIGOAMB) || ' ' || QTD FROM EXAMES2 WHERE A_NOTAMED = :N ORDER BY SEQUENCIA"));
        q.setParam(QStringLiteral("N"), nota);
        QStringList r;
        for (q.open(); !q.eof(); q.next()) r << q.field(0)->asString().trimmed();
        return r;
    }
    void outraEstacao(const QString& sql)
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query q(&outra, &tr);
        q.setSql(sql);
        q.execSQL();
        tr.commit();
    }
    Ui::BarraExames& barra() { return *janela->barraExames(); }
    QPushButton* botao(const QString& texto)
    {
        for (QPushButton* b : {barra().BitBtn5, barra().BitBtn6, barra().BitBtn7})
            if (b->text() == texto) return b;
        return nullptr;
    }

    int kit = 1;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<TCad_NotaExame> janela;
};

const QString kSoMasculino = QStringLiteral("Procedimento indicado apenas p/ o sexo masculino");

// The package typed into "Inclusão de Pacote": the reference code with an
// equivalence comes in its insurer's edition, the one without is told; the
// optional UREIA answered No stays out; the male-only PSA is refused with
// its text for a woman and the others stay. "&Fim" closes.
TEST_F(ItensRapidos, APackageTypedIntoItsDialogAddsWhatPassesTheChecks)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const qint64 nota = pedido(1);
    ASSERT_TRUE(barra().SpeedButton28->isEnabled());
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.\rFavor comunicar ao CPD. Pacote:50"));
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Lançar o item de código 40301630 na conta"), ui::Answer::No);
    msgs->expect(ui::MsgKind::Error, kSoMasculino);
    bool visto = false;
    QString mensagem;
    t::quandoModal<TIncluirPacote2>(visto, [&](TIncluirPacote2* d) {
        Ui::IncluirPacote2& f = *d->form();
        t::clica(f.w_Pacote);
        mensagem = f.w_Mensagem->text();
        t::digita(f.w_Pacote, QStringLiteral("50"));
        t::tecla(Qt::Key_Return);
        EXPECT_EQ(s(f.w_NomePacote->text()), "ROTINA");
        t::clica(f.BitBtn1);
        // Ready for another package.
        EXPECT_TRUE(f.w_Pacote->text().isEmpty());
        t::clica(f.BitBtn2);
        if (d->isVisible()) d->reject();
    });
    t::clica(barra().SpeedButton28);
    ASSERT_TRUE(visto);
    msgs->verifyDone();
    EXPECT_EQ(s(mensagem), "Tecle F1 para Exibir a lista de Pacotes por ordem Alfabetica");
    EXPECT_EQ(s(itens(nota).join(QLatin1Char('|'))), "- 28010140 1|- 40304361 1|- 40302040 1");
    EXPECT_EQ(janela->Exames2->recordCount(), 3);
}

// A code that is no package is told, and nothing added; two packages of
// quantity 2 multiply the insurer's procedures.
TEST_F(ItensRapidos, AnUnknownPackageIsToldAndAQuantityMultiplies)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const qint64 nota = pedido(1);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pacote não Cadastrado"));
    msgs->allowAny(ui::Answer::Yes);
    janela->escolhePacote = [] { return QStringLiteral("50"); };
    bool visto = false;
    t::quandoModal<TIncluirPacote2>(visto, [&](TIncluirPacote2* d) {
        Ui::IncluirPacote2& f = *d->form();
        t::clica(f.w_Pacote);
        t::digita(f.w_Pacote, QStringLiteral("999"));
        t::clica(f.BitBtn1);
        EXPECT_TRUE(f.w_NomePacote->text().isEmpty());
        EXPECT_EQ(itens(nota).size(), 0);
        f.w_Pacote->clear();
        t::clica(f.w_Pacote);
        t::digita(f.w_Pacote, QStringLiteral("51"));
        f.w_Quantidade->setValue(2);
        t::clica(f.BitBtn1);
        // A package picked from the list (F1) shows its name at once.
        t::clica(f.w_Pacote);
        t::tecla(Qt::Key_F1);
        EXPECT_EQ(s(f.w_Pacote->text()), "50");
        EXPECT_EQ(s(f.w_NomePacote->text()), "ROTINA");
        t::clica(f.BitBtn2);
        if (d->isVisible()) d->reject();
    });
    t::clica(barra().SpeedButton28);
    ASSERT_TRUE(visto);
    ASSERT_GE(msgs->seen().size(), 1u);
    EXPECT_EQ(s(msgs->seen().front().text), "Pacote não Cadastrado");
    // Package 51 stops at its refused PSA: HEMOGRAMA only, twice over.
    EXPECT_EQ(s(itens(nota).join(QLatin1Char('|'))), "- 40304361 2");
}

// The configurable buttons come from BOTAOEXAME by name; "ROTINA" adds its
// package: PSA refused with its text and "não incluido", the next items
// still added; three kits add each item three times. A button whose
// package is gone says so.
TEST_F(ItensRapidos, AConfigurableButtonAddsItsPackageKitTimes)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    EXPECT_EQ(s(barra().BitBtn5->text()), "ROTINA");
    EXPECT_EQ(s(barra().BitBtn6->text()), "SEM PACOTE");
    EXPECT_FALSE(barra().BitBtn7->isVisible());
    const qint64 nota = pedido(1);
    msgs->expect(ui::MsgKind::Error, kSoMasculino);
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Codigo 40316360 não incluido\rFavor Verificar"));
    t::clica(botao(QStringLiteral("ROTINA")));
    msgs->verifyDone();
    EXPECT_EQ(s(itens(nota).join(QLatin1Char('|'))), "- 40304361 1|- 40302040 1|- 40301630 1");

    msgs->expect(ui::MsgKind::Error, QStringLiteral("Pacote não Encontrado!"));
    t::clica(botao(QStringLiteral("SEM PACOTE")));
    msgs->verifyDone();

    const qint64 outra = pedido(1);
    kit = 3;
    msgs->allowAny();
    t::clica(botao(QStringLiteral("ROTINA")));
    EXPECT_EQ(itens(outra).size(), 9) << s(itens(outra).join(QLatin1Char('|')));
    EXPECT_EQ(itens(outra).count(QStringLiteral("- 40304361 1")), 3);
}

// "Torax P.A." and "E.C.G." by the insurer: a private insurer without a
// CBHPM table gets 32050038 and 20010010; the public system group 02 with
// 04030170 and 11020036.
TEST_F(ItensRapidos, ChestXRayAndEcgTakeTheInsurersCodes)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const qint64 privado = pedido(1);
    t::clica(barra().BitBtn41);
    t::clica(barra().BitBtn42);
    const qint64 publico = pedido(2);
    t::clica(barra().BitBtn41);
    t::clica(barra().BitBtn42);
    msgs->verifyDone();
    EXPECT_EQ(s(itens(privado).join(QLatin1Char('|'))), "- 32050038 1|- 20010010 1");
    EXPECT_EQ(s(itens(publico).join(QLatin1Char('|'))), "02 04030170 1|02 11020036 1");

    // A public-system code the catalogue lacks: the fixed message.
    executa("DELETE FROM SERVICOS WHERE CODIGOSERV = 208");
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Codigo 02.04.03.017-0 (Torax P.A) não incluido\rFavor Verificar"));
    t::clica(barra().BitBtn41);
    msgs->verifyDone();
    EXPECT_EQ(itens(publico).size(), 2);
}

// The selectable packages: an entry of ten characters is a group and a
// code, any other a code; each item is checked and stored in turn.
TEST_F(ItensRapidos, SelectablePackagesAddTheTickedEntriesInOrder)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const qint64 publico = pedido(2);
    janela->escolheSelecionaveis = [] { return std::optional<QStringList>(QStringList{QStringLiteral("0211020036"), QStringLiteral("0204030170")}); };
    t::clica(barra().SpeedButton11);
    msgs->verifyDone();
    EXPECT_EQ(s(itens(publico).join(QLatin1Char('|'))), "02 11020036 1|02 04030170 1");

    const qint64 privado = pedido(1);
    janela->escolheSelecionaveis = [] { return std::optional<QStringList>(QStringList{QStringLiteral("40302040")}); };
    t::clica(barra().SpeedButton11);
    janela->escolheSelecionaveis = [] { return std::optional<QStringList>(); };
    t::clica(barra().SpeedButton11);
    EXPECT_EQ(s(itens(privado).join(QLatin1Char('|'))), "- 40302040 1");
}

// The quantity from an interval, worked by hand: d whole hours, m minutes
// left over, x 1 when the start's minute is below 15 else 2. Below 15
// minutes: d, or d over the period; 15 or more: d + x, or (d + x) over
// the period. A period begun counts as one.
TEST(QuantidadePorHorario, TheQuantityOfAnInterval)
{
    using C = notaexame::Cobranca;
    const QDate d1(2026, 3, 10), d2(2026, 3, 11);
    const struct {
        QDateTime inicio, fim;
        C tipo;
        std::optional<int> qtd;
    } casos[] = {
        // 22:00 to 06:00: 8 h, no minutes over.
        {QDateTime(d1, QTime(22, 0)), QDateTime(d2, QTime(6, 0)), C::Hora, 8},
        {QDateTime(d1, QTime(22, 0)), QDateTime(d2, QTime(6, 0)), C::SeisHoras, 1},
        {QDateTime(d1, QTime(22, 0)), QDateTime(d2, QTime(6, 0)), C::DozeHoras, 1},
        {QDateTime(d1, QTime(22, 0)), QDateTime(d2, QTime(6, 0)), C::Diaria, 1},
        // 13 h 10 min.
        {QDateTime(d1, QTime(8, 0)), QDateTime(d1, QTime(21, 10)), C::Hora, 13},
        {QDateTime(d1, QTime(8, 0)), QDateTime(d1, QTime(21, 10)), C::SeisHoras, 2},
        // 13 h 20 min from minute 05 (x = 1) and from minute 20 (x = 2).
        {QDateTime(d1, QTime(8, 5)), QDateTime(d1, QTime(21, 25)), C::Hora, 14},
        {QDateTime(d1, QTime(8, 20)), QDateTime(d1, QTime(21, 40)), C::Hora, 15},
        {QDateTime(d1, QTime(8, 5)), QDateTime(d1, QTime(21, 25)), C::SeisHoras, 2},
        {QDateTime(d1, QTime(8, 20)), QDateTime(d1, QTime(21, 40)), C::DozeHoras, 1},
        // 23 h 30 min from 00:00: 23 + 1 = 24, one day.
        {QDateTime(d1, QTime(0, 0)), QDateTime(d1, QTime(23, 30)), C::Diaria, 1},
        // 71 h 20 min from minute 30: 71 + 2 = 73 hours, three days.
        {QDateTime(d1, QTime(0, 30)), QDateTime(QDate(2026, 3, 12), QTime(23, 50)), C::Diaria, 3},
        // 47 h 10 min: 47 hours, one whole day.
        {QDateTime(d1, QTime(0, 30)), QDateTime(QDate(2026, 3, 11), QTime(23, 40)), C::Diaria, 1},
        // No whole hour, or an end before the start: the item keeps its quantity.
        {QDateTime(d1, QTime(8, 0)), QDateTime(d1, QTime(8, 50)), C::Hora, std::nullopt},
        {QDateTime(d2, QTime(8, 0)), QDateTime(d1, QTime(8, 0)), C::Hora, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(s(c.inicio.toString(Qt::ISODate) + QLatin1Char(' ') + c.fim.toString(Qt::ISODate)) + " " + std::to_string(int(c.tipo)));
        EXPECT_EQ(notaexame::quantidadePorHorario(c.inicio, c.fim, c.tipo), c.qtd);
    }
}

// The dialog on the current item: 22:00 to 06:00 by the hour stores 8; an
// incomplete end is told and the dialog stays; "&Cancelar" keeps the item.
TEST_F(ItensRapidos, TheTimeDialogSetsTheCurrentItemsQuantity)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const qint64 nota = pedido(1);
    t::clica(barra().BitBtn42);
    ASSERT_EQ(itens(nota).size(), 1);
    msgs->expect(ui::MsgKind::Error, QStringLiteral("não é uma data/hora válida"));
    bool visto = false;
    t::quandoModal<TInsGaso>(visto, [&](TInsGaso* d) {
        Ui::InsGaso& f = *d->form();
        EXPECT_EQ(s(f.w_Inicio->text().left(10)), s(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        EXPECT_TRUE(f.TipoHora->isChecked());
        f.w_Inicio->clear();
        t::clica(f.w_Inicio);
        f.w_Inicio->setCursorPosition(0);
        t::digita(f.w_Inicio, QStringLiteral("100320262200"));
        t::clica(f.w_Final);
        f.w_Final->setCursorPosition(0);
        t::digita(f.w_Final, QStringLiteral("1103202606"));
        t::clica(f.BitBtn1);
        EXPECT_TRUE(d->isVisible());
        f.w_Final->clear();
        t::clica(f.w_Final);
        f.w_Final->setCursorPosition(0);
        t::digita(f.w_Final, QStringLiteral("110320260600"));
        t::clica(f.BitBtn1);
        if (d->isVisible()) d->reject();
    });
    t::clica(barra().SpeedButton33);
    ASSERT_TRUE(visto);
    msgs->verifyDone();
    EXPECT_EQ(s(itens(nota).join(QLatin1Char('|'))), "- 20010010 8");

    visto = false;
    t::quandoModal<TInsGaso>(visto, [&](TInsGaso* d) {
        d->form()->TipoSeis->setChecked(true);
        t::clica(d->form()->BitBtn2);
        if (d->isVisible()) d->reject();
    });
    t::clica(barra().SpeedButton33);
    ASSERT_TRUE(visto);
    EXPECT_EQ(janela->Exames2->state(), db::State::Browse);
    EXPECT_EQ(s(itens(nota).join(QLatin1Char('|'))), "- 20010010 8");
}

// Joints: each press adds the package once more; once another station
// printed the order, a press adds nothing; a user who may only look is
// refused and adds nothing.
TEST_F(ItensRapidos, PressesAddOnceEachNeverToAPrintedOrderNorForAViewer)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const qint64 nota = pedido(1);
    msgs->allowAny();
    t::clica(barra().BitBtn41);
    t::clica(barra().BitBtn41);
    EXPECT_EQ(itens(nota).size(), 2);
    outraEstacao(QStringLiteral("UPDATE EXAMES1 SET IMPRESSO = 'S' WHERE A_NOTAMED = %1").arg(nota));
    msgs.reset();
    msgs = std::make_unique<ScriptedMessages>();
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Solicitação de Exame já Impresso\rImpossivel Modificar"));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("não incluido"));
    t::clica(barra().BitBtn42);
    msgs->verifyDone();
    EXPECT_EQ(itens(nota).size(), 2);

    const qint64 outra = pedido(1);
    loga(9);
    janela->AplicaDireitos();
    msgs->allowAny();
    for (QPushButton* b : {barra().BitBtn41, barra().SpeedButton28, barra().SpeedButton33, botao(QStringLiteral("ROTINA"))}) {
        msgs->clear();
        t::clica(b);
        EXPECT_EQ(msgs->seen().size(), 1u) << s(b->objectName());
    }
    EXPECT_EQ(itens(outra).size(), 0);
}

}  // namespace
