// Maintenance requests in the asset database: a new request with its
// defaults found again by its own key, its pieces of equipment, the asset
// check, the visibility parameter, the history, the help search and the
// delete that takes the request's items with it.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QButtonGroup>
#include <QtTest/QTest>
#include <memory>

#include "administration/Cad_SolManutencao.h"
#include "administration/FichaSolManutencao.h"
#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

class SolManutencaoJanela : public DadosFixture {
protected:
    QString outrosBancos() const override { return QStringLiteral("patrim=") + tav::test::freshDatabaseFile(QStringLiteral("patrim")); }
    void SetUp() override
    {
        DadosFixture::SetUp();
        // The workstation's default sector.
        escreve("user.ini", "[main]\nsetor=2\n");
        abrePrograma(outrosBancos());
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, EMAIL) VALUES (905, 'ANA', 'ANA', 'S', 'ana@hospital.test')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (906, 'BETO', 'BETO', 'S')");
        for (int u : {905, 906})
            executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, 'S', 'S', 'S')",
                    {u, QStringLiteral("Solicitação de Manutenção")});
        patrim("INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (1, 'UTI')");
        patrim("INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (2, 'CENTRO CIRURGICO')");
        patrim("INSERT INTO PATRIMONIO (PRODUTO, NOME, SETOR) VALUES (101, 'MONITOR', 1)");
        patrim("INSERT INTO PATRIMONIO (PRODUTO, NOME, SETOR) VALUES (201, 'FOCO CIRURGICO', 2)");
        setCacheParametros(&cache);
        loga(905);
    }
    void TearDown() override
    {
        janela.reset();
        setCacheParametros(nullptr);
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    void loga(int codigo)
    {
        Sessao().UsuarioEmUso = QString::number(codigo);
        CarregaAcessos(codigo);
    }
    void parametro(const QString& nome, const QString& valor)
    {
        cache.VetorConfig << nome;
        cache.VetorConfigVal << valor;
        cache.indexa();
    }
    void patrim(const QString& sql, const QVariantList& valores = {})
    {
        db::Query q(sgbd->Patrim, sgbd->TransPatrim);
        q.setSql(sql);
        for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
        q.execSQL();
        sgbd->TransPatrim->commitRetaining();
    }
    QVariant lePatrim(const QString& sql) { return valorGravadoEm(*sgbd->Patrim, sql); }
    // A request stored as another workstation or the maintenance side would.
    void pedido(int indice, int usuario, int status, const QString& conclusao = QString(), const QString& data = QStringLiteral("2026-12-01"))
    {
        patrim("INSERT INTO AGENDA (INDICE, DATA, HORA, TIPO, USER1, STATUS, SETOR, CONCLUSAO) "
               "VALUES (:P0, :P1, '1899-12-30 10:00:00', 'Manutenção Corretiva', :P2, :P3, 1, :P4)",
               {indice, data, usuario, status, conclusao.isEmpty() ? QVariant() : QVariant(conclusao)});
    }
    TCad_SolManutencao& abre()
    {
        janela = std::make_unique<TCad_SolManutencao>();
        janela->resize(1300, 720);
        return *janela;
    }
    CacheParametros cache;
    std::unique_ptr<TCad_SolManutencao> janela;
};

TEST_F(SolManutencaoJanela, ANewRequestTakesItsDefaultsAndIsShownByItsOwnKey)
{
    ScriptedMessages msgs;
    patrim("SET GENERATOR GEN_AGENDA TO 10");
    TCad_SolManutencao& j = abre();
    j.BotaoIncluir->click();
    EXPECT_EQ(s(j.LabelEstado->text()), "Incluindo...");
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(j.Agenda->fieldByName("DATA")->asDate(), hoje);
    EXPECT_EQ(j.Agenda->fieldByName("DATAFIM")->asDate(), hoje);
    EXPECT_EQ(j.Agenda->fieldByName("HORAFIM")->asDateTime().time(), QTime(23, 59));
    EXPECT_EQ(j.Agenda->fieldByName("PRIORIDADE")->asInteger(), 1);
    EXPECT_EQ(j.Agenda->fieldByName("STATUS")->asInteger(), 0);
    EXPECT_EQ(s(j.Agenda->fieldByName("AVALIACAO")->asString()), "0");
    EXPECT_EQ(s(j.Agenda->fieldByName("TIPO")->asString()), "Manutenção Corretiva");
    EXPECT_EQ(j.Agenda->fieldByName("USER1")->asInteger(), 905);
    EXPECT_EQ(s(j.Agenda->fieldByName("EMAIL")->asString()), "ana@hospital.test");
    EXPECT_EQ(j.Agenda->fieldByName("SETOR")->asInteger(), 2);
    EXPECT_EQ(s(j.ComboSetor->currentText()), "CENTRO CIRURGICO");
    j.Agenda->fieldByName("DESCRICAO")->setValue(QStringLiteral("FOCO SEM LUZ"));
    // Another workstation's request saved meanwhile under a higher number.
    pedido(50, 906, 0);
    // Entering the item grid saves the request first.
    QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(j.GradeItens, &foco);
    msgs.verifyDone();
    EXPECT_EQ(j.Agenda->fieldByName("INDICE")->asInteger(), 11);
    EXPECT_EQ(s(j.Numero->text()), "11");
    EXPECT_EQ(s(lePatrim("SELECT DESCRICAO FROM AGENDA WHERE INDICE = 11").toString()), "FOCO SEM LUZ");

    // An asset outside the register is refused; a registered one brings its name.
    j.Itens->append();
    msgs.expect(MsgKind::Error, QStringLiteral("Equipamento não cadastrado"));
    EXPECT_ANY_THROW(j.Itens->fieldByName("PATRIM")->setValue(999));
    msgs.verifyDone();
    j.Itens->fieldByName("PATRIM")->setValue(201);
    EXPECT_EQ(s(j.Itens->fieldByName("NOME")->asString()), "FOCO CIRURGICO");
    j.Itens->post();
    EXPECT_EQ(lePatrim("SELECT COUNT(*) FROM AGENDAPATRIM WHERE AGENDA = 11 AND PATRIM = 201 AND USER1 = 905").toInt(), 1);
    EXPECT_EQ(lePatrim("SELECT CAST(DATA AS DATE) FROM AGENDAPATRIM WHERE AGENDA = 11").toDate(), hoje);
}

// The requester opens his own request, presses "Alterar", changes every
// header field through its control and presses "Gravar": the boxes show the
// request's values while it is changed (not the columns' names), and the
// change is stored with who made it.
TEST_F(SolManutencaoJanela, TheRequesterChangesHisRequestThroughAlterarAndGravar)
{
    ScriptedMessages msgs;
    pedido(2, 905, 0);
    patrim("UPDATE AGENDA SET DESCRICAO = 'AR CONDICIONADO', PRIORIDADE = 1, EMAIL = 'ana@hospital.test' WHERE INDICE = 2");
    TCad_SolManutencao& j = abre();
    j.show();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    ASSERT_EQ(s(j.Numero->text()), "2");
    QTest::mouseClick(j.BotaoAlterar, Qt::LeftButton);
    msgs.verifyDone();
    ASSERT_EQ(j.Agenda->state(), db::State::Edit);
    EXPECT_EQ(s(j.LabelEstado->text()), "Editando...");
    EXPECT_EQ(s(j.EditSetor->text()), "1");
    EXPECT_EQ(s(j.findChild<QWidget*>("w_EMAIL")->property("text").toString()), "ana@hospital.test");
    EXPECT_EQ(s(j.ComboSetor->currentText()), "UTI");

    // The sector chosen by its name, the subject typed, the type and the priority.
    j.ComboSetor->setFocus();
    j.ComboSetor->setCurrentIndex(j.ComboSetor->findText(QStringLiteral("CENTRO CIRURGICO")));
    Q_EMIT j.ComboSetor->activated(j.ComboSetor->currentIndex());
    auto* assunto = j.findChild<QWidget*>("w_DESCRICAO");
    ASSERT_NE(assunto, nullptr);
    assunto->setFocus();
    QTest::keyClick(assunto, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(assunto, QStringLiteral(" PINGANDO"));
    j.ComboTipo->setCurrentText(QString::fromUtf8("Manutenção Preventiva"));
    QTest::mouseClick(j.Prioridade->button(3), Qt::LeftButton);
    QTest::mouseClick(j.BotaoGravar, Qt::LeftButton);
    msgs.verifyDone();
    EXPECT_EQ(j.Agenda->state(), db::State::Browse);
    EXPECT_EQ(s(j.Numero->text()), "2");
    EXPECT_EQ(lePatrim("SELECT SETOR FROM AGENDA WHERE INDICE = 2").toInt(), 2);
    EXPECT_EQ(s(lePatrim("SELECT DESCRICAO FROM AGENDA WHERE INDICE = 2").toString()), "AR CONDICIONADO PINGANDO");
    EXPECT_EQ(s(lePatrim("SELECT TIPO FROM AGENDA WHERE INDICE = 2").toString()), "Manutenção Preventiva");
    EXPECT_EQ(lePatrim("SELECT PRIORIDADE FROM AGENDA WHERE INDICE = 2").toInt(), 3);
    EXPECT_EQ(lePatrim("SELECT USER2 FROM AGENDA WHERE INDICE = 2").toInt(), 905);
    EXPECT_EQ(lePatrim("SELECT USER1 FROM AGENDA WHERE INDICE = 2").toInt(), 905);
    EXPECT_EQ(lePatrim("SELECT COUNT(*) FROM AGENDA").toInt(), 1);
}

TEST_F(SolManutencaoJanela, WithOwnRequestsOnlyNavigationSkipsOtherUsersAndSaysTheEnds)
{
    parametro(QStringLiteral("VisualizaManutUsuario"), QStringLiteral("S"));
    pedido(1, 905, 0);
    pedido(2, 906, 0);
    pedido(3, 905, 100);
    pedido(4, 906, 0);
    TCad_SolManutencao& j = abre();
    // The newest request of the user, not the newest of all.
    EXPECT_EQ(j.Agenda->fieldByName("INDICE")->asInteger(), 3);
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QStringLiteral("Atenção você Já esta no Final do Arquivo"));
    j.Proximo();
    msgs.verifyDone();
    EXPECT_EQ(j.Agenda->fieldByName("INDICE")->asInteger(), 3);
    j.Anterior();
    EXPECT_EQ(j.Agenda->fieldByName("INDICE")->asInteger(), 1);
    msgs.expect(MsgKind::Warning, QStringLiteral("Atenção você já esta no Inicio do Arquivo"));
    j.Anterior();
    msgs.verifyDone();
    // Another user's request cannot be opened by its number.
    EXPECT_FALSE(j.AbreSolicitacao(2));

    // Without the parameter every request is seen.
    cache.VetorConfigVal.last() = QStringLiteral("N");
    cache.indexa();
    EXPECT_TRUE(j.AbreSolicitacao(2));
    j.Ultimo();
    EXPECT_EQ(j.Agenda->fieldByName("INDICE")->asInteger(), 4);
}

TEST_F(SolManutencaoJanela, TheHistoryListsOnlyTheUsersOwnAndConcludedWhenAsked)
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    pedido(1, 905, 100, QString(), hoje);
    pedido(2, 905, 99, QString(), hoje);
    pedido(3, 906, 100, QString(), hoje);
    pedido(4, 905, 0, QString(), QDate::currentDate().addMonths(-4).toString(Qt::ISODate));
    TCad_SolManutencao& j = abre();
    const auto lista = [&j] {
        QList<int> r;
        for (j.Historico->first(); !j.Historico->eof(); j.Historico->next()) r << j.Historico->fieldByName("INDICE")->asInteger();
        return r;
    };
    j.Filtrar();
    EXPECT_EQ(lista(), (QList<int>{2, 1}));
    j.Historico->first();
    j.Historico->next();
    EXPECT_EQ(s(j.Historico->fieldByName("STATUS")->displayText()), "Concluído");
    j.SomenteConcluidas->setChecked(true);
    j.Filtrar();
    EXPECT_EQ(lista(), (QList<int>{1}));
}

TEST_F(SolManutencaoJanela, TheHelpSearchTakesTheWordLiterallyAndDeletingTakesTheItems)
{
    pedido(1, 905, 100, QStringLiteral("TROCA DO SENSOR 100% TESTADA"));
    pedido(2, 906, 100, QStringLiteral("CABO 100 TROCADO"));
    patrim("INSERT INTO AGENDAPATRIM (INDICE, AGENDA, PATRIM, DATA, HORA) VALUES (1, 1, 101, '2026-12-01', '1899-12-30 10:00:00')");
    patrim("INSERT INTO AGENDAPATRIM (INDICE, AGENDA, PATRIM, DATA, HORA) VALUES (2, 2, 101, '2026-12-01', '1899-12-30 10:00:00')");
    TCad_SolManutencao& j = abre();
    const auto respostas = [&j] {
        QStringList r;
        for (QPushButton* b : j.findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("Resposta"))) r << b->objectName();
        r.sort();
        return r;
    };
    // The item list follows the request shown.
    ASSERT_TRUE(j.AbreSolicitacao(2));
    ASSERT_EQ(j.Itens->recordCount(), 1);
    EXPECT_EQ(j.Itens->fieldByName("INDICE")->asInteger(), 2);
    ASSERT_TRUE(j.AbreSolicitacao(1));
    ASSERT_EQ(j.Itens->recordCount(), 1);
    EXPECT_EQ(j.Itens->fieldByName("INDICE")->asInteger(), 1);
    j.PalavraAjuda->setText(QStringLiteral("100%"));
    j.BuscaAjuda();
    EXPECT_EQ(respostas(), QStringList{QStringLiteral("Resposta1")});
    // With own requests only, another user's answer stays out.
    parametro(QStringLiteral("VisualizaManutUsuario"), QStringLiteral("S"));
    j.PalavraAjuda->setText(QStringLiteral("100"));
    j.BuscaAjuda();
    EXPECT_EQ(respostas(), QStringList{QStringLiteral("Resposta1")});

    ASSERT_TRUE(j.AbreSolicitacao(1));
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Deseja apagar o Registro?"), ui::Answer::No);
    j.BotaoExcluir->click();
    msgs.verifyDone();
    EXPECT_EQ(lePatrim("SELECT COUNT(*) FROM AGENDAPATRIM WHERE AGENDA = 1").toInt(), 1);
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Deseja apagar o Registro?"), ui::Answer::Yes);
    j.BotaoExcluir->click();
    msgs.verifyDone();
    EXPECT_EQ(lePatrim("SELECT COUNT(*) FROM AGENDA WHERE INDICE = 1").toInt(), 0);
    EXPECT_EQ(lePatrim("SELECT COUNT(*) FROM AGENDAPATRIM WHERE AGENDA = 1").toInt(), 0);
    EXPECT_EQ(lePatrim("SELECT COUNT(*) FROM AGENDAPATRIM WHERE AGENDA = 2").toInt(), 1);
}

TEST_F(SolManutencaoJanela, StatesDatesAndThePrintOfEachRequestsOwnSubject)
{
    const struct {
        QVariant status;
        const char* texto;
    } estados[] = {{0, "Aberto"}, {1, "Iniciado"}, {2, "Análise"}, {3, "Atrasado"}, {4, "Suspenso"}, {99, "Cancelado"}, {100, "Concluído"},
                   {5, ""}, {QVariant(), ""}};
    for (const auto& e : estados) EXPECT_EQ(s(manutencao::situacao(e.status)), e.texto) << s(e.status.toString());
    const QDate hoje(2026, 12, 16);
    EXPECT_FALSE(manutencao::dataDistante(hoje.addDays(-5), hoje));
    EXPECT_TRUE(manutencao::dataDistante(hoje.addDays(-6), hoje));
    EXPECT_TRUE(manutencao::dataDistante(hoje.addDays(6), hoje));

    pedido(1, 905, 0);
    pedido(2, 905, 0);
    const auto textos = [](const report::Document& d) {
        QStringList t;
        for (const auto& p : d.pages)
            for (const auto& el : p.elements) t << el.text;
        return t.join(QLatin1Char('|'));
    };
    const QString a = textos(manutencao::FichaSolManutencao(1, QStringLiteral("ASSUNTO UM")));
    const QString b = textos(manutencao::FichaSolManutencao(2, QStringLiteral("ASSUNTO DOIS")));
    EXPECT_TRUE(a.contains(QStringLiteral("ASSUNTO UM")) && !a.contains(QStringLiteral("ASSUNTO DOIS"))) << s(a);
    EXPECT_TRUE(b.contains(QStringLiteral("ASSUNTO DOIS")) && !b.contains(QStringLiteral("ASSUNTO UM"))) << s(b);
    EXPECT_TRUE(a.contains(QStringLiteral("Solicitação de Manutenção")) && a.contains(QStringLiteral("10:00"))) << s(a);
    EXPECT_TRUE(manutencao::FichaSolManutencao(77, QString()).pages.empty());
}

}  // namespace
