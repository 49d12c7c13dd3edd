// The return window "Solicitação de Devolução de Produtos" on a main and a
// stock database as the stock application leaves them (issues, returns,
// entries): the number a new request gets, what refuses a header, an item,
// a batch and a kit, the locks read from the stored request, the print and
// the batch chooser, and the user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "lookups/ConsultaKits.h"
#include "lookups/ConsultaMatMed.h"
#include "lookups/ConsultaMatMedCC.h"
#include "pharmacy/Cad_SolDev.h"
#include "pharmacy/RelSOLDEV.h"
#include "pharmacy/SelecionaLoteValidade.h"
#include "pharmacy/SolicitacaoDevolucao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

constexpr const char* kProgramaDevolucao = "Solicitação de Devolução";

QString devData(int dias) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("yyyy-MM-dd")); }

// Main: users 7 (MARIA) and 8 (JOAO) may do everything in the window, 9
// (VERA) may only look. Attendance 2 is an inpatient admitted 10 days ago
// in treatment 910; 3 and 4 were discharged 3 and 4 days ago. Kit 45 holds
// product 1 twice and product 2 once; kit 46 holds the inactive gauze 3.
// Stock: attendance 2 was issued 4 of product 1, 3 of product 2 (1 came
// back), 2 of the controlled 5 and 2 of the antibiotic 6; cost centre 2 was
// issued 5 of product 7 for itself; product 4 was never issued. Request 700
// is MARIA's for attendance 2, request 701 JOAO's for the cost centre; the
// generator stands at 701.
class Devolucao : public AtendimentoFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("Devolucao"), [this] {
            for (const char* u : {"7, 'MARIA', 'MARIA DAS DORES'", "8, 'JOAO', 'JOAO PAULO'", "9, 'VERA', 'VERA LUCIA'"})
                executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(u)));
            int acesso = 9500;
            for (const char* direitos : {"7, 'S', 'S', 'S'", "8, 'S', 'S', 'S'", "9, 'N', 'N', 'N'"})
                executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                                       "VALUES (%1, '%3', %2, 'S')")
                            .arg(++acesso)
                            .arg(QLatin1String(direitos), QString::fromUtf8(kProgramaDevolucao)));
        });
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                               "FATURA, EMPRESA, PRINCIPAL) VALUES (2, 1, 10, 3, 1, '%1', '%1 09:15', '%1', 1, 1, 0, 1, '31001017')")
                    .arg(devData(-10)));
        for (int dias : {3, 4})
            executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                                   "EMPRESA, DATASAIDA) VALUES (%1, 1, 10, 3, 1, '%2', '%2', 1, 1, 0, 1, '%3')")
                        .arg(dias)
                        .arg(devData(-20), devData(-dias)));
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (910, 'CLINICA MEDICA')");
        executa(QStringLiteral("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, A_DATA) VALUES (9100, 2, 910, '%1')").arg(devData(-10)));
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (1, 'DIPIRONA 500MG CP', 'S')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (2, 'SORO FISIOLOGICO 500ML', 'S')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (3, 'GAZE', 'N')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (45, 'KIT CURATIVO', 'S')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (46, 'KIT COM GAZE', 'S')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (1, 45, 1, 2)");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (2, 45, 2, 1)");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3, 46, 3, 1)");

        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (2, 'POSTO DE ENFERMAGEM 1', 'S')");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (3, 'POSTO FECHADO', 'N')");
        estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO) VALUES (1, 'FARMACIA', 'S')");
        estoque("INSERT INTO MEDIDAS (UNIDADE, NOME) VALUES (1, 'COMPRIMIDO')");
        estoque("INSERT INTO MEDIDAS (UNIDADE, NOME) VALUES (2, 'AMPOLA')");
        const char* produtos[] = {
            "1, 'DIPIRONA 500MG CP', 'S', NULL, NULL, 1, NULL", "2, 'SORO FISIOLOGICO 500ML', 'S', NULL, NULL, 2, '7891'",
            "4, 'ATADURA', 'S', NULL, NULL, NULL, NULL",       "5, 'MORFINA 10MG', 'S', 'S', NULL, 2, NULL",
            "6, 'AMOXICILINA 500MG', 'S', NULL, 'S', 1, NULL", "7, 'LUVA DE PROCEDIMENTO', 'S', NULL, NULL, NULL, NULL",
            "9, 'AGULHA ANTIGA', NULL, NULL, NULL, NULL, NULL",
        };
        for (const char* p : produtos)
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, CONTROLADO, ANTIBIOTICO, COD_EMBALAGEM, CODPUBLICO) VALUES (%1)")
                        .arg(QLatin1String(p)));
        estoque(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, CODIGOINT, STOK, TRATAMENTO) VALUES (1, 2, '%1', 2, 1, 910)").arg(devData(-2)));
        for (const char* i : {"1, 4, 'DP01'", "2, 3, 'SF01'", "5, 2, NULL", "6, 2, NULL"})
            estoque(QStringLiteral("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE, LOTE, VALIDADE) VALUES (1, %1, '2028-06-30')").arg(QLatin1String(i)));
        estoque(QStringLiteral("INSERT INTO DEV1 (NUMERO, CCUSTO, DATA, CODIGOINT, STOK, TRATAMENTO) VALUES (1, 2, '%1', 2, 1, 910)").arg(devData(-1)));
        estoque("INSERT INTO DEV2 (CODDEV, NUMERO, QUANTIDADE) VALUES (1, 2, 1)");
        estoque(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, CODIGOINT, STOK) VALUES (2, 2, '%1', 0, 1)").arg(devData(-1)));
        estoque("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE) VALUES (2, 7, 5)");
        // Batches of product 1 in the pharmacy (stock room 1): DP01 came in;
        // ZERO came in and was corrected away, and adjusted by nothing; a blank batch.
        estoque(QStringLiteral("INSERT INTO ENTRA1 (NUMERO, DATA, ESTOQUE) VALUES (1, '%1', 1)").arg(devData(-30)));
        for (const char* e : {"'DP01', '2028-06-30', 10", "'ZERO', '2027-01-31', 5", "'ZERO', '2027-01-31', -5", "'   ', '2026-12-31', 3"})
            estoque(QStringLiteral("INSERT INTO ENTRA2 (ENTRADA, NUMERO, LOTE, VALIDADE, QUANTIDADE, MOVSTOK, FATOR) VALUES (1, 1, %1, 1, 1)")
                        .arg(QLatin1String(e)));
        estoque("INSERT INTO AJUSTELOTEVAL (CODIGOMM, STOK, LOTE, QUANTIDADE) VALUES (1, 1, 'ZERO', 0)");
        estoque("INSERT INTO MOTIVODEVOLUCAO (INDICE, NOME) VALUES (1, 'SOBRA DE MEDICACAO')");
        estoque(QStringLiteral("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, CODIGOINT, TRATAMENTO, ESTOQUE, NOTADEVOLUCAO, "
                               "TIPODEVPROD, DATA1, MOTIVO) VALUES (700, 2, '%1', 7, 7, 2, 910, 1, 0, '1', '%1 08:00', 1)")
                    .arg(devData(0)));
        estoque(QStringLiteral("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, CODIGOINT, ESTOQUE, NOTADEVOLUCAO, TIPODEVPROD, DATA1) "
                               "VALUES (701, 2, '%1', 8, 8, 0, 1, 0, '1', '%1 09:00')")
                    .arg(devData(0)));
        estoque("SET GENERATOR GEN_SOLDEV1 TO 701");
        parametro(QStringLiteral("checasaida"), QStringLiteral("S"));
        parametro(QStringLiteral("checasaidacc"), QStringLiteral("S"));
        parametro(QStringLiteral("SaidaComTratamento"), QStringLiteral("S"));
        loga(7);
        msgs = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        msgs.reset();
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void abre()
    {
        janela = std::make_unique<TCad_SolDev>();
        janela->setProperty("programa", QString::fromUtf8(kProgramaDevolucao));
        janela->saida = [this](const report::Document& d, bool direto) {
            impressos.push_back(report::captureText(d));
            diretos.push_back(direto);
        };
    }
    void loga(int u)
    {
        logaUsuario(u);
        Sessao().UsuarioEmUso = QString::number(u);
        CarregaAcessos(u);
    }
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    QVariant doEstoque(const QString& sql)
    {
        SGBD()->TransAlmoxa->commitRetaining();
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.open();
        return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
    }
    QString itens(qint64 numero)
    {
        return doEstoque(QStringLiteral("SELECT LIST(CODIGO || 'x' || CAST(QUANTIDADE AS INTEGER), ',') FROM (SELECT CODIGO, QUANTIDADE FROM SOLDEV2 "
                                        "WHERE NUMERO = %1 ORDER BY SEQUENCIA)")
                           .arg(numero))
            .toString();
    }
    void faz(const std::function<void()>& acao) { ui::runGuarded(acao); }
    void poeParametro(const QString& nome, const QString& valor)
    {
        const int i = cache.VetorConfig.indexOf(nome);
        if (i < 0)
            parametro(nome, valor);
        else
            cache.VetorConfigVal[i] = valor;
    }
    void config(const char* chave, const QString& valor)
    {
        Arquivos::IniConfig->writeString(QStringLiteral("main"), QLatin1String(chave), valor);
    }
    void mostra(qint64 n) { ASSERT_TRUE(janela->MostraSolicitacao(n)); }
    db::Field* campo(db::DataSet* ds, const char* nome) { return ds->fieldByName(QLatin1String(nome)); }
    // A new item of request `n` with a product (and a quantity), through the item dataset's rules.
    void novoItem(int produto, double quantidade = 0)
    {
        faz([&] {
            janela->SOLDEV2->append();
            campo(janela->SOLDEV2, "CODIGO")->setValue(produto);
            if (quantidade > 0) campo(janela->SOLDEV2, "QUANTIDADE")->setValue(quantidade);
        });
    }
    int coluna(ui::DBGrid* g, const char* campoNome) { return g->dataModel()->columnOfField(QLatin1String(campoNome)); }
    // The rows of a grid or list as shown, their first `colunas` cells (all when -1) joined by '|'.
    static QStringList linhasDaGrade(const QAbstractItemView* v, int colunas = -1)
    {
        const QAbstractItemModel* m = v->model();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cel;
            for (int c = 0; c < (colunas < 0 ? m->columnCount() : colunas); ++c) cel << m->data(m->index(i, c)).toString();
            r << cel.join(QLatin1Char('|'));
        }
        return r;
    }
    static QStringList colunaImpressa(const report::TextCapture& c, double x0, double x1, double yMin)
    {
        QStringList r;
        for (const report::CapturedItem& i : c.items)
            if (i.x >= x0 && i.x < x1 && i.y > yMin && !i.text.isEmpty() && i.text.toInt() > 0) r << i.text;
        return r;
    }

    std::unique_ptr<TCad_SolDev> janela;
    std::unique_ptr<ScriptedMessages> msgs;
    std::vector<report::TextCapture> impressos;
    std::vector<bool> diretos;
};

TEST_F(Devolucao, ANewReturnTakesTheNumberItsSaveDrawsShowsItAndNeedsNoTreatmentForACostCentre)
{
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    // It opens on the newest request.
    EXPECT_EQ(s(janela->EditCodigo->text()), "701");
    tav::test::clica(janela->Incluir);
    ASSERT_EQ(janela->SOLDEV1->state(), db::State::Insert) << s(msgs->transcript());
    EXPECT_EQ(s(janela->Estado->text()), "Incluindo...");
    // The defaults: the number foreseen, the user, today, stock room 1, requested, not closed.
    EXPECT_EQ(campo(janela->SOLDEV1, "NUMERO")->asInteger(), 702);
    EXPECT_EQ(campo(janela->SOLDEV1, "CODIGO")->asInteger(), 7);
    EXPECT_EQ(campo(janela->SOLDEV1, "A_CODIGO1")->asInteger(), 7);
    EXPECT_EQ(campo(janela->SOLDEV1, "DATA")->asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(campo(janela->SOLDEV1, "ESTOQUE")->asInteger(), 1);
    EXPECT_EQ(s(campo(janela->SOLDEV1, "TIPODEVPROD")->asString()), "1");
    EXPECT_EQ(campo(janela->SOLDEV1, "NOTADEVOLUCAO")->asInteger(), 0);
    EXPECT_TRUE(campo(janela->SOLDEV1, "IMPRESSO")->isNull());
    EXPECT_TRUE(campo(janela->SOLDEV1, "CODIGOINT")->isNull());
    EXPECT_EQ(s(janela->w_TipoSolDevProd->currentText()), "1-Solicitado");
    // The cost centre typed into its box.
    tav::test::clica(janela->DBEdit9);
    tav::test::digita(janela->DBEdit9, QStringLiteral("2"));
    tav::test::tecla(Qt::Key_Tab);
    EXPECT_EQ(campo(janela->SOLDEV1, "CCUSTO")->asInteger(), 2);
    EXPECT_EQ(s(janela->w_CCusto->currentText()), "POSTO DE ENFERMAGEM 1");
    // Another station saves its request meanwhile and takes 702.
    estoque("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, NOTADEVOLUCAO) VALUES (GEN_ID(GEN_SOLDEV1, 1), 2, CURRENT_DATE, 8, 8, 0)");
    tav::test::clica(janela->Confirmar);
    msgs->verifyDone();
    ASSERT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    EXPECT_EQ(doEstoque("SELECT LIST(NUMERO || ':' || CODIGO, ',') FROM (SELECT NUMERO, CODIGO FROM SOLDEV1 ORDER BY NUMERO)").toString(),
              QStringLiteral("700:7,701:8,702:8,703:7"));
    // The window shows the request its own insert made, without a treatment.
    EXPECT_EQ(s(janela->EditCodigo->text()), "703");
    EXPECT_TRUE(doEstoque("SELECT TRATAMENTO FROM SOLDEV1 WHERE NUMERO = 703").isNull());
    EXPECT_EQ(s(janela->Estado->text()), "Navegando...");
}

TEST_F(Devolucao, TheHeaderRulesRefuseWithTheirTexts)
{
    abre();
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        ui::MsgKind tipo;
        const char* texto;
    };
    const Caso casos[] = {
        {"an unknown cost centre",
         [&] {
             janela->ActIncluir();
             campo(janela->SOLDEV1, "CCUSTO")->setValue(33);
         },
         ui::MsgKind::Warning, "Centro de custo não encontrado"},
        {"an inactive cost centre", [&] { campo(janela->SOLDEV1, "CCUSTO")->setValue(3); }, ui::MsgKind::Warning, "Centro de custo desativado"},
        {"an unknown attendance", [&] { campo(janela->SOLDEV1, "CODIGOINT")->setValue(77.0); }, ui::MsgKind::Warning, "Prontuário não Encontrado"},
        {"a discharge without days allowed", [&] { campo(janela->SOLDEV1, "CODIGOINT")->setValue(3.0); }, ui::MsgKind::Warning,
         "Paciente se Encontra de Alta!"},
        {"a discharge one day past the days allowed",
         [&] {
             config("aceitadevolucaodias", QStringLiteral("3"));
             campo(janela->SOLDEV1, "CODIGOINT")->setValue(4.0);
         },
         ui::MsgKind::Warning, "Paciente se Encontra de Alta a mais de 3 dias"},
        {"a date six days ahead (said, kept)", [&] { campo(janela->SOLDEV1, "DATA")->setValue(QDateTime(QDate::currentDate().addDays(6), QTime())); },
         ui::MsgKind::Warning, "Atenção observe da Data digitada.\rData c/ diferença significante em\rrelação a data atual"},
        {"an inpatient without treatment at the save",
         [&] {
             campo(janela->SOLDEV1, "DATA")->setValue(QDateTime(QDate::currentDate(), QTime()));
             campo(janela->SOLDEV1, "CCUSTO")->setValue(2);
             campo(janela->SOLDEV1, "CODIGOINT")->setValue(2.0);
             janela->ActGravar();
         },
         ui::MsgKind::Error, "É obrigatório a escolha de um tratamento para paciente internado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        msgs->expect(c.tipo, QString::fromUtf8(c.texto));
        faz(c.acao);
        msgs->verifyDone();
    }
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Insert);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SOLDEV1").toInt(), 2);
    // A discharge exactly the days allowed ago is taken.
    faz([&] { campo(janela->SOLDEV1, "CODIGOINT")->setValue(3.0); });
    msgs->verifyDone();
    EXPECT_EQ(campo(janela->SOLDEV1, "CODIGOINT")->asInteger(), 3);
    // With lancatratamento "1" the only open treatment is taken, and the request saves.
    config("lancatratamento", QStringLiteral("1"));
    faz([&] { campo(janela->SOLDEV1, "CODIGOINT")->setValue(2.0); });
    EXPECT_EQ(campo(janela->SOLDEV1, "TRATAMENTO")->asInteger(), 910);
    faz([&] { janela->ActGravar(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT CAST(CODIGOINT AS INTEGER) || '/' || TRATAMENTO FROM SOLDEV1 WHERE NUMERO = 702").toString(), QStringLiteral("2/910"));
    EXPECT_EQ(s(janela->w_NomePaciente->text()), "MARIA");
    EXPECT_EQ(s(janela->w_Principal->text()), "31.00.101-7");
    // Items on the request: its attendance may no longer change.
    novoItem(1);
    faz([&] { janela->SOLDEV2->post(); });
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não é possivel Modificar Prontuário com itens lançados na Devolução "));
    faz([&] {
        janela->SOLDEV1->edit();
        campo(janela->SOLDEV1, "CODIGOINT")->setValue(3.0);
    });
    msgs->verifyDone();
}

TEST_F(Devolucao, TheItemRulesRefuseWithTheirTexts)
{
    // The controlled drugs' stock room and the batch rule are read when the window is made.
    poeParametro(QStringLiteral("ERDC"), QStringLiteral("3"));
    abre();
    mostra(700);
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        ui::MsgKind tipo;
        const char* texto;
    };
    const Caso casos[] = {
        {"a product never dispensed to the patient", [&] { novoItem(4); }, ui::MsgKind::Warning,
         "Não é possivel solicitar a devolução. O Saldo \rdas Saidas-Devoluções(Consumo) é no momento = 0"},
        {"an unknown product", [&] { campo(janela->SOLDEV2, "CODIGO")->setValue(99); }, ui::MsgKind::Warning, "Produto não Cadastrado!"},
        {"a product without ATIVO", [&] { campo(janela->SOLDEV2, "CODIGO")->setValue(9); }, ui::MsgKind::Warning,
         "Produto encontra-se desativado.\rDúvidas entre em contato com o setor\rdo Estoque"},
        {"a controlled drug at stock room 4, outside ERDC",
         [&] {
             janela->EstoqueEstacao = QStringLiteral("4");
             campo(janela->SOLDEV2, "CODIGO")->setValue(5);
         },
         ui::MsgKind::Warning, "Só pode receber devolução de controlado\rno estoque 3 ou \rDuvidas procure o farmaceutico\rParametro: ERDC e ERDC2"},
        {"more than the attendance holds",
         [&] {
             campo(janela->SOLDEV2, "CODIGO")->setValue(1);
             campo(janela->SOLDEV2, "QUANTIDADE")->setValue(5);
         },
         ui::MsgKind::Warning,
         "Não pode solicitar devolução em quantidade superior a dispensada\rpara o Paciente.\rO total das Saidas-Devoluções(Consumo) é de 4 unidades"},
        {"an expiry of today", [&] { campo(janela->SOLDEV2, "VALIDADE")->setValue(QDateTime(QDate::currentDate(), QTime())); },
         ui::MsgKind::Confirmation, "Produto com validade vencida"},
        {"a batch whose entries and adjustments sum to nothing", [&] { campo(janela->SOLDEV2, "LOTE")->setValue(QStringLiteral("ZERO")); },
         ui::MsgKind::Information, "Não foram encontradas entradas ou ajustes para esse lote"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        msgs->expect(c.tipo, QString::fromUtf8(c.texto), ui::Answer::Yes);
        faz(c.acao);
        msgs->verifyDone();
    }
    // What passed stays: product 1, one unit, no expiry; a batch with
    // entries and no adjustments, and an expiry ahead, are taken.
    EXPECT_EQ(campo(janela->SOLDEV2, "CODIGO")->asInteger(), 1);
    EXPECT_TRUE(campo(janela->SOLDEV2, "VALIDADE")->isNull());
    faz([&] {
        campo(janela->SOLDEV2, "LOTE")->setValue(QStringLiteral("DP01"));
        campo(janela->SOLDEV2, "VALIDADE")->setValue(QDateTime(QDate::currentDate().addDays(1), QTime()));
        janela->SOLDEV2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT CODIGO || '|' || CAST(QUANTIDADE AS INTEGER) || '|' || LOTE FROM SOLDEV2 WHERE NUMERO = 700").toString(),
              QStringLiteral("1|1|DP01"));
    // Only ERDC2 set and no stock argument: the empty ERDC is the empty stock number, the drug passes.
    poeParametro(QStringLiteral("ERDC"), QString());
    poeParametro(QStringLiteral("ERDC2"), QStringLiteral("3"));
    poeParametro(QStringLiteral("LoteValidadeObrigControlado"), QStringLiteral("S"));
    abre();
    mostra(700);
    janela->EstoqueEstacao.clear();
    novoItem(5);
    msgs->verifyDone();
    EXPECT_EQ(s(campo(janela->SOLDEV2, "CONTROLADO")->asString()), "S");
    faz([&] {
        campo(janela->SOLDEV2, "LOTE")->setValue(QStringLiteral("MF07"));
        campo(janela->SOLDEV2, "VALIDADE")->setValue(QDateTime(QDate::currentDate().addDays(90), QTime()));
        janela->SOLDEV2->post();
    });
    // Started at stock room 4, it is refused.
    janela->EstoqueEstacao = QStringLiteral("4");
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Só pode receber devolução de controlado\rno estoque  ou 3"));
    novoItem(5);
    msgs->verifyDone();
    faz([&] { janela->SOLDEV2->cancel(); });
    // Antibiotics and controlled drugs need batch and expiry where the company asks it.
    novoItem(6);
    msgs->expect(ui::MsgKind::Information,
                 QStringLiteral("Item de antibiotico/controlado sem lote e validade\r6 - AMOXICILINA 500MG\rÉ obrigatorio informar lote e validade "
                                "para este produto\rconf. parametro empresa \"Lote/ValidadeObrigControlado\""));
    faz([&] { janela->SOLDEV2->post(); });
    msgs->verifyDone();
    EXPECT_EQ(itens(700), QStringLiteral("1x1,5x1"));
}

TEST_F(Devolucao, AProductTwiceIsTestedWithTheSumAndAChangedItemCountsOnce)
{
    abre();
    mostra(700);
    // Product 1: the attendance holds 4.
    novoItem(1, 2);
    faz([&] { janela->SOLDEV2->post(); });
    msgs->verifyDone();
    // Changed from 2 to 3: the item counts once, with 3.
    faz([&] {
        janela->SOLDEV2->edit();
        campo(janela->SOLDEV2, "QUANTIDADE")->setValue(3);
        janela->SOLDEV2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(itens(700), QStringLiteral("1x3"));
    // A second item of it: 2 more is 5 with the 3 stored.
    novoItem(1);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não pode solicitar devolução em quantidade superior a dispensada\rpara o Paciente. Também já "
                                                      "Existe o item registrado na Solicitação\rO total das Saidas-Devoluções(Consumo) é de 4 "
                                                      "unidades\rExiste ainda 3 unidades nesta solicitação"));
    faz([&] { campo(janela->SOLDEV2, "QUANTIDADE")->setValue(2); });
    msgs->verifyDone();
    // One more is exactly what is held.
    faz([&] {
        campo(janela->SOLDEV2, "QUANTIDADE")->setValue(1);
        janela->SOLDEV2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(itens(700), QStringLiteral("1x3,1x1"));
    // Changing the first to 4 now counts the second: refused, 2.5 written as such.
    estoque("UPDATE SAIDA2 SET QUANTIDADE = 4.5 WHERE CODSAIDA = 1 AND CODIGOMM = 1");
    janela->SOLDEV2->first();
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("é de 4.5 unidades\rExiste ainda 1 unidades nesta solicitação"));
    faz([&] {
        janela->SOLDEV2->edit();
        campo(janela->SOLDEV2, "QUANTIDADE")->setValue(4);
    });
    msgs->verifyDone();
}

TEST_F(Devolucao, WithCheckSaidaEmptyTheEntryTestsTheCostCentreAndTheSaveTheAttendance)
{
    poeParametro(QStringLiteral("checasaida"), QString());
    abre();
    mostra(700);
    // Product 7 went to the cost centre, never to the patient: taken at entry...
    novoItem(7);
    msgs->verifyDone();
    EXPECT_EQ(s(campo(janela->SOLDEV2, "A_NOME")->asString()), "LUVA DE PROCEDIMENTO");
    // ...its quantity is tested against the attendance...
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não é possivel solicitar a devolução. O Saldo \rdas Saidas-Devoluções(Consumo) é no momento = 0"));
    faz([&] { campo(janela->SOLDEV2, "QUANTIDADE")->setValue(2); });
    msgs->verifyDone();
    // ...and so is its save: said, and the new item dropped.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("= 0\rprovavelmente esse item não foi dispensado para o paciente, ou o calculo Saidas-Devoluções=0"));
    faz([&] { janela->SOLDEV2->post(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV2->state(), db::State::Browse);
    EXPECT_EQ(itens(700), QString());
    // Product 4 went to no one: refused at entry by the cost centre's text.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não pode devolver. Saida-Devolução(Consumo) = 0"));
    novoItem(4);
    msgs->verifyDone();
    faz([&] { janela->SOLDEV2->cancel(); });

    // A cost-centre request (701, checasaida "N"): the cost centre's consumption at entry.
    poeParametro(QStringLiteral("checasaida"), QStringLiteral("N"));
    mostra(701);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não pode solicitar devolução em quantidade superior a dispensada\rProduto LUVA DE "
                                                      "PROCEDIMENTO\rpara o centro de custo"));
    faz([&] {
        janela->SOLDEV2->append();
        campo(janela->SOLDEV2, "QUANTIDADE")->setValue(6);
        campo(janela->SOLDEV2, "CODIGO")->setValue(7);
    });
    msgs->verifyDone();
    faz([&] {
        campo(janela->SOLDEV2, "QUANTIDADE")->setValue(5);
        campo(janela->SOLDEV2, "CODIGO")->setValue(7);
        janela->SOLDEV2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(itens(701), QStringLiteral("7x5"));
}

TEST_F(Devolucao, AKitsComponentsAreTestedAsKitQuantityTimesTheirQuantityPerKit)
{
    abre();
    mostra(700);
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        const char* texto;
    };
    const Caso casos[] = {
        {"an unknown kit",
         [&] {
             janela->SOLDEV3->append();
             campo(janela->SOLDEV3, "KIT")->setValue(99);
         },
         "Kit não Cadastrado!"},
        {"a kit with an inactive component", [&] { campo(janela->SOLDEV3, "KIT")->setValue(46); },
         "Produto encontra-se desativado.\rDúvidas entre em contato com o setor\rdo Estoque"},
        // Three kits return 3 × 2 = 6 of product 1, of 4 held.
        {"three kits",
         [&] {
             campo(janela->SOLDEV3, "KIT")->setValue(45);
             campo(janela->SOLDEV3, "QUANTIDADE")->setValue(3);
         },
         "O produto 1-DIPIRONA 500MG CP do KIT\rNão pode ser devolvido quantidade superior a dispensada \r- a devolução, para o Paciente. Favor "
         "utilizar a aba Produtos\rpara solicitar a devolução de Produtos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        msgs->expect(ui::MsgKind::Warning, QString::fromUtf8(c.texto));
        faz(c.acao);
        msgs->verifyDone();
    }
    // Two kits: 4 of product 1 and 2 of product 2, both held.
    faz([&] {
        campo(janela->SOLDEV3, "QUANTIDADE")->setValue(2);
        janela->SOLDEV3->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT KIT || '|' || QUANTIDADE || '|' || NOMEKIT FROM SOLDEV3 WHERE NUMERO = 700").toString(), QStringLiteral("45|2|KIT CURATIVO"));
    // The contents grid shows what the two kits return of each product.
    janela->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(janela->PV31->active());
    QStringList totais;
    for (janela->PV31->first(); !janela->PV31->eof(); janela->PV31->next())
        totais << janela->PV31->fieldByName(QStringLiteral("CODIGO"))->asString() + QLatin1Char('=') +
                      janela->PV31->fieldByName(QStringLiteral("TOTAL"))->asString();
    EXPECT_EQ(totais, (QStringList{"1=4", "2=2"}));
}

TEST_F(Devolucao, AClosedReturnRefusesItsAuthorByTheStoredRowAndAnotherUsersAsks)
{
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    // The stock application closes it while the window shows it open.
    estoque("UPDATE SOLDEV1 SET NOTADEVOLUCAO = 9001 WHERE NUMERO = 700");
    EXPECT_FALSE(janela->DBCheckBox1->isChecked());
    const QString fechada = QStringLiteral("Pedido já Dispensado conf. nota de Devolução do Estoque\rnúmero: 9001 . Não pode ser Alterado/Excluido");
    msgs->expect(ui::MsgKind::Warning, fechada);
    tav::test::clica(janela->Alterar);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar o Registro?"), ui::Answer::Yes);
    msgs->expect(ui::MsgKind::Warning, fechada);
    tav::test::clica(janela->Excluir);
    msgs->verifyDone();
    msgs->expect(ui::MsgKind::Warning, fechada);
    novoItem(1);
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SOLDEV1 WHERE NUMERO = 700").toInt(), 1);
    EXPECT_EQ(itens(700), QString());
    // Shown again: processed, and the mark tells the note.
    mostra(700);
    EXPECT_TRUE(janela->DBCheckBox1->isChecked());
    QTest::mouseClick(janela->DBCheckBox1, Qt::LeftButton);
    EXPECT_EQ(s(janela->DBCheckBox1->toolTip()), "Nota de Devolução: 9001");
    EXPECT_TRUE(janela->DBCheckBox1->isChecked());

    // JOAO's request: asked before a change (No leaves it, Yes edits) and before a delete.
    mostra(701);
    const QString pergunta =
        QStringLiteral("Atenção! Esse pedido não foi feito por você MARIA\rEsse pedido foi feito pelo usuário JOAO PAULO\rDeseja Realmente Alterar esse Pedido?");
    msgs->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    tav::test::clica(janela->Alterar);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    msgs->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    tav::test::clica(janela->Alterar);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Edit);
    EXPECT_EQ(campo(janela->SOLDEV1, "A_CODIGO1")->asInteger(), 7);
    tav::test::clica(janela->NaoConfirmar);
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar o Registro?"), ui::Answer::Yes);
    msgs->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    tav::test::clica(janela->Excluir);
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SOLDEV1 WHERE NUMERO = 701").toInt(), 0);
    // The newest that is left.
    EXPECT_EQ(s(janela->EditCodigo->text()), "700");
}

// The window opened where no return was ever made: "Imprimir" says there
// is nothing to print, and prints nothing.
TEST_F(Devolucao, PrintWithNoReturnOnTheScreenSaysSo)
{
    estoque("DELETE FROM SOLDEV1");
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    ASSERT_TRUE(janela->Printer->isEnabled());
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não há solicitação de devolução para imprimir."));
    tav::test::clica(janela->Printer);
    msgs->verifyDone();
    EXPECT_TRUE(impressos.empty());
}

TEST_F(Devolucao, PrintedTwiceItPrintsTwiceLocksOnceAndNumbersItemsThenKits)
{
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    // Empty: nothing printed, nothing locked.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido sem nenhum Item de Mat/Medicamento ou \rKit de Mat/Med. Impossível Imprimir"));
    tav::test::clica(janela->Printer);
    msgs->verifyDone();
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(doEstoque("SELECT IMPRESSO FROM SOLDEV1 WHERE NUMERO = 700").isNull());
    estoque("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE, LOTE, VALIDADE) VALUES (10, 700, 1, 1, 'DP01', '2028-06-30')");
    estoque("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (11, 700, 2, 1)");
    estoque("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (12, 700, 6, 2.5)");
    estoque("INSERT INTO SOLDEV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT) VALUES (20, 700, 45, 1, 'KIT CURATIVO')");
    estoque("INSERT INTO SOLDEV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT) VALUES (21, 700, 46, 2, 'KIT COM GAZE')");
    mostra(700);
    tav::test::clica(janela->Printer);
    msgs->verifyDone();
    ASSERT_EQ(impressos.size(), 1u);
    const QVariant marcado = doEstoque("SELECT DATA2 FROM SOLDEV1 WHERE NUMERO = 700");
    EXPECT_EQ(doEstoque("SELECT IMPRESSO || A_CODIGO1 FROM SOLDEV1 WHERE NUMERO = 700").toString(), QStringLiteral("S7"));
    EXPECT_FALSE(marcado.isNull());
    EXPECT_EQ(s(janela->w_Impresso->text()), "Impresso");
    // Pressed again: printed again, not marked again.
    QTest::qWait(20);
    janela->CheckBox1->setChecked(true);
    tav::test::clica(janela->Printer);
    msgs->verifyDone();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(diretos, (std::vector<bool>{false, true}));
    EXPECT_EQ(doEstoque("SELECT DATA2 FROM SOLDEV1 WHERE NUMERO = 700"), marcado);
    EXPECT_TRUE(janela->Printer->isEnabled());

    const report::TextCapture& c = impressos[1];
    EXPECT_EQ(c.pageCount, 1);
    for (const char* t : {"Solicitação de Devolução de Produtos", "Dados Principais do Pedido", "Produtos Individuais", "Kits de Produtos",
                          "2 - POSTO DE ENFERMAGEM 1", "1 - FARMACIA", "2 - MARIA", "DR. TESTE", "PLANO SAUDE", "CLINICA MEDICA",
                          "31.00.101-7", "09:15", "SOBRA DE MEDICACAO", "DP01", "30/06/2028", "2,5", "KIT COM GAZE"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t << "\n" << s(c.toString());
    // Items 1 to 3, kits 4 and 5, in one sequence.
    const report::CapturedItem* produtos = c.first(QStringLiteral("Produtos Individuais"));
    ASSERT_NE(produtos, nullptr);
    EXPECT_EQ(colunaImpressa(c, 0, 21, produtos->y), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(c.find(QStringLiteral("700")).size(), 2u);   // the number and its barcode

    // Printed: locked for change, delete and items.
    msgs->expect(ui::MsgKind::Information, QStringLiteral("impossivel alterar a solicitação já impressa"));
    tav::test::clica(janela->Alterar);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("impossivel deletar a solicitação já impressa"));
    tav::test::clica(janela->Excluir);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não é possivel fazer edição com a solicitação travada."));
    novoItem(1);
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SOLDEV2 WHERE NUMERO = 700").toInt(), 3);
}

TEST_F(Devolucao, ACostCentreReturnPrintsEmptyAttendanceFieldsAndWithoutRecordsOnlyTheCostCentre)
{
    abre();
    mostra(701);
    estoque("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (10, 701, 7, 3)");
    // JOAO's request: the print asks, as a change does.
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Esse pedido foi feito pelo usuário JOAO PAULO"), ui::Answer::Yes);
    faz([&] { janela->ActImprimir(); });
    msgs->verifyDone();
    ASSERT_EQ(impressos.size(), 1u);
    const report::TextCapture& c = impressos[0];
    for (const char* rotulo : {"Atendimento........:", "Medico Responsável.:", "Tratamento:", "Ala/Leito..........:"}) {
        SCOPED_TRACE(rotulo);
        const report::CapturedItem* r = c.first(QString::fromUtf8(rotulo));
        ASSERT_NE(r, nullptr);
        // Nothing printed beside the label.
        for (const report::CapturedItem& i : c.items)
            if (std::abs(i.y - r->y) < 0.5 && i.x > r->x && i.x < r->x + r->width + 40) EXPECT_TRUE(i.text.isEmpty()) << s(i.text);
    }
    EXPECT_TRUE(janela->RelSOLDEV->w_NomePaciente.isEmpty());
    EXPECT_TRUE(janela->RelSOLDEV->w_Leito.isEmpty());
    EXPECT_TRUE(c.contains(QStringLiteral("LUVA DE PROCEDIMENTO")));
    // Without patient records: only the title and the cost centre.
    config("semprontuario", QStringLiteral("1"));
    faz([&] { janela->ActImprimir(); });
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("Centro de Custo....:")));
    EXPECT_FALSE(impressos[1].contains(QStringLiteral("Atendimento........:")));
    EXPECT_FALSE(impressos[1].contains(QStringLiteral("Motivo:")));
}

TEST_F(Devolucao, TheBatchChooserListsNonZeroBatchesAndAllWithItsBoxNeverBlankOnes)
{
    TSelecionaLoteValidade d;
    const auto lotes = [&d] {
        QStringList r;
        for (d.LoteValidade->first(); !d.LoteValidade->eof(); d.LoteValidade->next())
            r << d.LoteValidade->fieldByName(QStringLiteral("LOTE"))->asString().trimmed() + QLatin1Char('=') +
                     d.LoteValidade->fieldByName(QStringLiteral("QTDE"))->asString();
        return r;
    };
    // Product 1 in stock room 1: DP01 came in 10 and went out 4; ZERO sums to nothing; the blank batch.
    d.Produto = 1;
    d.Estoque = 1;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(lotes(), QStringList{"DP01=6"});
    QTest::mouseClick(d.LotePositivo, Qt::LeftButton, {}, QPoint(6, d.LotePositivo->height() / 2));
    ASSERT_TRUE(d.LotePositivo->isChecked());
    // Ordered by expiry: ZERO (2027) before DP01 (2028).
    EXPECT_EQ(lotes(), (QStringList{"ZERO=0", "DP01=6"}));
    d.hide();
    // Another product: no batches at all, whatever the box.
    d.Produto = 4;
    d.show();
    EXPECT_EQ(lotes(), QStringList{});
    d.hide();

    // From the item grid: F1 on the batch column, a row chosen, both columns filled.
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    estoque("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (10, 700, 1, 1)");
    mostra(700);
    bool visto = false;
    QString topo;
    tav::test::quandoModal<TSelecionaLoteValidade>(visto, [&topo](TSelecionaLoteValidade* e) {
        topo = e->PanelTopo->text();
        e->LoteValidade->first();
        e->BitBtn1->click();
    });
    tav::test::clicaCelula(janela->DbGrid1, 0, coluna(janela->DbGrid1, "LOTE"));
    tav::test::tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    msgs->verifyDone();
    EXPECT_EQ(s(topo), "COMPRIMIDO");
    EXPECT_EQ(s(campo(janela->SOLDEV2, "LOTE")->asString()), "DP01");
    EXPECT_EQ(campo(janela->SOLDEV2, "VALIDADE")->asDateTime().date(), QDate(2028, 6, 30));
    faz([&] { janela->SOLDEV2->post(); });
    EXPECT_EQ(doEstoque("SELECT LOTE || '|' || VALIDADE FROM SOLDEV2 WHERE SEQUENCIA = 10").toString(), QStringLiteral("DP01|2028-06-30"));
}

TEST_F(Devolucao, TheItemGridsKeysPublicCodeLettersKitsAndSortedTitles)
{
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    janela->DbGrid1->setFocus();
    // F4: the public code, bound as typed; one no product has changes nothing.
    msgs->expectInput(QStringLiteral("Código"), QStringLiteral("7891"));
    tav::test::tecla(Qt::Key_F4);
    msgs->verifyDone();
    EXPECT_EQ(campo(janela->SOLDEV2, "CODIGO")->asInteger(), 2);
    faz([&] { janela->SOLDEV2->post(); });
    msgs->expectInput(QStringLiteral("Código"), QStringLiteral("1' OR '1'='1"));
    tav::test::tecla(Qt::Key_F4);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV2->state(), db::State::Browse);
    EXPECT_EQ(itens(700), QStringLiteral("2x1"));
    // A letter typed on the quantity column opens the product lookup with it.
    bool visto = false;
    QString tecla;
    tav::test::quandoModal<TConsultaMatMed>(visto, [&tecla](TConsultaMatMed* m) {
        tecla = m->w_Busca->text();
        m->done(0);
    });
    tav::test::clicaCelula(janela->DbGrid1, 0, coluna(janela->DbGrid1, "QUANTIDADE"));
    tav::test::tecla(Qt::Key_D);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(tecla), "D");
    EXPECT_EQ(itens(700), QStringLiteral("2x1"));
    // Insert while browsing the items: a kit as items, its quantity taken as a byte.
    for (int vezes : {256, 257}) {
        SCOPED_TRACE(vezes);
        visto = false;
        tav::test::quandoModal<TConsultaKits>(visto, [vezes](TConsultaKits* k) {
            k->w_Busca->setText(QStringLiteral("KIT CURATIVO"));
            k->Busca();
            k->Query1->locate(QStringLiteral("PACOTE"), {45});
            k->edKit->setValue(vezes);
            k->done(1);
        });
        janela->DbGrid1->setFocus();
        QTest::keyClick(janela->DbGrid1, Qt::Key_Insert);
        EXPECT_TRUE(visto);
        msgs->verifyDone();
    }
    EXPECT_EQ(itens(700), QStringLiteral("2x1,1x2,2x1"));
    // The titles: the unit, antibiotic and controlled columns are the product's and its unit's.
    const auto nomes = [this] {
        QStringList r;
        for (janela->SOLDEV2->first(); !janela->SOLDEV2->eof(); janela->SOLDEV2->next())
            r << campo(janela->SOLDEV2, "CODIGO")->asString() + QLatin1Char('.') + campo(janela->SOLDEV2, "SEQUENCIA")->asString();
        return r;
    };
    const QStringList antes = nomes();
    ASSERT_EQ(antes.size(), 3);
    QHeaderView* titulos = janela->DbGrid1->horizontalHeader();
    for (const char* c : {"NOME", "ANTIBIOTICO", "CONTROLADO", "A_NOME"}) {
        SCOPED_TRACE(c);
        const int i = coluna(janela->DbGrid1, c);
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(titulos->sectionViewportPosition(i) + 5, 5));
        msgs->verifyDone();
        ASSERT_TRUE(janela->SOLDEV2->active());
        EXPECT_EQ(janela->SOLDEV2->recordCount(), 3);
    }
    // Each click flips the direction, from ascending: the fourth, on the name, sorts it ascending.
    QStringList porNome;
    for (janela->SOLDEV2->first(); !janela->SOLDEV2->eof(); janela->SOLDEV2->next()) porNome << campo(janela->SOLDEV2, "A_NOME")->asString().trimmed();
    EXPECT_EQ(porNome, (QStringList{"DIPIRONA 500MG CP", "SORO FISIOLOGICO 500ML", "SORO FISIOLOGICO 500ML"}));
    // One more on the name: descending.
    const int nome = coluna(janela->DbGrid1, "A_NOME");
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(titulos->sectionViewportPosition(nome) + 5, 5));
    janela->SOLDEV2->first();
    EXPECT_EQ(s(campo(janela->SOLDEV2, "A_NOME")->asString()), "SORO FISIOLOGICO 500ML");
}

// The kit column of the kit grid: F1 and Space open the kit lookup, the kit
// the user picks there passes the kit rules and the row is saved by Enter;
// the lookup closed by "&Fim" changes nothing, F1 elsewhere opens nothing.
// Request 700 is attendance 2's: kit 45 (2 of product 1, balance 4; 1 of
// product 2, balance 2) passes, kit 46 holds the inactive gauze.
TEST_F(Devolucao, TheKitColumnsF1AndSpaceOpenTheKitLookupAndThePickedKitPassesItsRules)
{
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    QTabBar* abas = janela->PageControl1->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    ASSERT_EQ(janela->PageControl1->currentIndex(), 1);
    ui::DBGrid* kits = janela->DBGrid2;
    const auto lista = [](TConsultaKits* k) { return linhasDaGrade(k->DBGrid1, 2); };
    const auto linha = [](TConsultaKits* k, int i) {
        return k->DBGrid1->visualRect(k->DBGrid1->model()->index(i, 1)).center();
    };
    const auto kitGravado = [this] {
        return doEstoque("SELECT LIST(KIT || '|' || QUANTIDADE || '|' || TRIM(NOMEKIT), ',') FROM SOLDEV3 WHERE NUMERO = 700").toString();
    };

    // F1 on the empty grid, where the kit column is the first: the active kits by name; "CURA" typed leaves kit 45, "&Ok".
    bool visto = false;
    QStringList aberta, buscada;
    tav::test::quandoModal<TConsultaKits>(visto, [&](TConsultaKits* k) {
        EXPECT_EQ(s(k->Label3->text()), "Kits");
        aberta = lista(k);
        QSignalSpy feita(k, &TConsultaKits::buscaFeita);
        QTest::keyClicks(k->w_Busca, QStringLiteral("CURA"));
        QTest::keyClick(k->w_Busca, Qt::Key_Return);
        if (feita.isEmpty()) feita.wait(3000);
        buscada = lista(k);
        QTest::mouseClick(k->DBGrid1->viewport(), Qt::LeftButton, {}, linha(k, 0));
        QTest::mouseClick(k->BitBtn1, Qt::LeftButton);
    });
    tav::test::clica(kits);
    tav::test::tecla(Qt::Key_F1);
    ASSERT_TRUE(visto);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    EXPECT_EQ(aberta, (QStringList{"46|KIT COM GAZE", "45|KIT CURATIVO"}));
    EXPECT_EQ(buscada, (QStringList{"45|KIT CURATIVO"}));
    msgs->verifyDone();
    ASSERT_EQ(janela->SOLDEV3->state(), db::State::Insert);
    EXPECT_EQ(campo(janela->SOLDEV3, "KIT")->asInteger(), 45);
    EXPECT_EQ(s(campo(janela->SOLDEV3, "NOMEKIT")->asString().trimmed()), "KIT CURATIVO");
    // Enter passes the description to the quantity, and saves the row from there.
    tav::test::tecla(Qt::Key_Return);
    tav::test::tecla(Qt::Key_Return);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV3->state(), db::State::Browse);
    EXPECT_EQ(kitGravado(), QStringLiteral("45|1|KIT CURATIVO"));

    // Space on the stored row's kit: the kit with the inactive gauze, double-clicked, is refused by its rule.
    visto = false;
    tav::test::quandoModal<TConsultaKits>(visto, [&](TConsultaKits* k) {
        aberta = lista(k);
        QTest::mouseClick(k->DBGrid1->viewport(), Qt::LeftButton, {}, linha(k, 0));
        QTest::mouseDClick(k->DBGrid1->viewport(), Qt::LeftButton, {}, linha(k, 0));
    });
    kits->setCurrentIndex(kits->model()->index(0, coluna(kits, "KIT")));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Produto encontra-se desativado."));
    tav::test::tecla(Qt::Key_Space);
    ASSERT_TRUE(visto);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    msgs->verifyDone();
    EXPECT_EQ(aberta, (QStringList{"46|KIT COM GAZE", "45|KIT CURATIVO"})) << "the search of the last opening is not kept";
    EXPECT_EQ(campo(janela->SOLDEV3, "KIT")->asInteger(), 45);
    tav::test::tecla(Qt::Key_Escape);
    EXPECT_EQ(janela->SOLDEV3->state(), db::State::Browse);
    EXPECT_EQ(kitGravado(), QStringLiteral("45|1|KIT CURATIVO"));

    // Closed by "&Fim", the lookup changes nothing; F1 on the description or the quantity opens none.
    visto = false;
    tav::test::quandoModal<TConsultaKits>(visto, [](TConsultaKits* k) { QTest::mouseClick(k->BitBtn2, Qt::LeftButton); });
    tav::test::tecla(Qt::Key_F1);
    ASSERT_TRUE(visto);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    EXPECT_EQ(janela->SOLDEV3->state(), db::State::Browse);
    // Any window opened from here on is one too many: closed, and said at the end.
    bool outra = false;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&outra] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            outra = true;
            d->reject();
        }
    });
    guarda.start(1);
    for (const char* c : {"NOMEKIT", "QUANTIDADE"}) {
        SCOPED_TRACE(c);
        kits->setCurrentIndex(kits->model()->index(0, coluna(kits, c)));
        tav::test::tecla(Qt::Key_F1);
        EXPECT_EQ(janela->SOLDEV3->state(), db::State::Browse);
    }
    msgs->verifyDone();

    // A user who may only look is refused at the key, before any lookup.
    loga(9);
    kits->setCurrentIndex(kits->model()->index(0, coluna(kits, "KIT")));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    tav::test::tecla(Qt::Key_F1);
    msgs->verifyDone();
    EXPECT_FALSE(outra);
    EXPECT_EQ(kitGravado(), QStringLiteral("45|1|KIT CURATIVO"));
}

// A letter on the empty item grid opens the product lookup; the product
// picked there that its rule refuses (cotton, never issued to attendance 2)
// leaves the cell as it was: the letter is not typed into it.
TEST_F(Devolucao, AProductTheLookupBringsAndItsRuleRefusesTypesNothingIntoTheCell)
{
    estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, COD_EMBALAGEM) VALUES (8, 'ALGODAO', 'S', 1)");
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    bool visto = false;
    tav::test::quandoModal<QDialog>(visto, [](QDialog* d) {
        auto* m = qobject_cast<TConsultaMatMed*>(d);
        if (!m) {
            ADD_FAILURE() << d->metaObject()->className() << " opened";
            d->reject();
            return;
        }
        QAbstractItemModel* modelo = m->DBGrid1->model();
        for (int i = 0; i < modelo->rowCount(); ++i)
            for (int c = 0; c < modelo->columnCount(); ++c)
                if (modelo->data(modelo->index(i, c)).toString().trimmed() == QLatin1String("ALGODAO")) {
                    const QPoint p = m->DBGrid1->visualRect(modelo->index(i, c)).center();
                    QTest::mouseClick(m->DBGrid1->viewport(), Qt::LeftButton, {}, p);
                    QTest::mouseDClick(m->DBGrid1->viewport(), Qt::LeftButton, {}, p);
                    return;
                }
        ADD_FAILURE() << "ALGODAO not listed";
        m->reject();
    });
    tav::test::clica(janela->DbGrid1);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("O Saldo"));
    tav::test::tecla(Qt::Key_A);
    ASSERT_TRUE(visto);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    msgs->verifyDone();
    auto* editor = janela->DbGrid1->findChild<QLineEdit*>(QStringLiteral("EditorGrade"));
    EXPECT_TRUE(!editor || !editor->isVisible()) << s(editor->text());
    EXPECT_TRUE(campo(janela->SOLDEV2, "CODIGO")->isNull());
    tav::test::tecla(Qt::Key_Escape);
    EXPECT_EQ(janela->SOLDEV2->state(), db::State::Browse);
    EXPECT_EQ(itens(700), QString());
}

// The product column's lookups by config.ini [main] tipof1estoque: with
// "CCUSTO" the code's button opens the products by cost centre (F1 still the
// product lookup); otherwise the button opens the product lookup too. On the
// cost-centre request 701, the lookup lists the active products by name, each
// with its balance in the two cost centres that move stock: what was issued
// to the centre less what came back (product 1: 4; 2: 3 − 1; 5, 6: 2; 7: 5;
// 4 never issued, the closed centre 3 none); "LU" lists from LUVA on. The
// glove picked there is the item, 5 of them (its whole balance) saved.
TEST_F(Devolucao, TheProductButtonOpensTheLookupTheWorkstationsStockSettingChooses)
{
    struct Caso {
        const char* tipo;
        bool botao;   // the code's button; else F1
        bool porCentro;
    };
    const Caso casos[] = {{"CCUSTO", true, true}, {"CCUSTO", false, false}, {"", true, false}};
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(701);
    ui::DBGrid* itensGrade = janela->DbGrid1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.botao ? " button" : " F1"));
        config("tipof1estoque", QLatin1String(c.tipo));
        // A digit typed on the empty grid opens the code's editor with its button.
        tav::test::clica(itensGrade);
        tav::test::digita(itensGrade, QStringLiteral("9"));
        bool visto = false;
        QString qual;
        tav::test::quandoModal<QDialog>(visto, [&qual](QDialog* d) {
            qual = QString::fromLatin1(d->metaObject()->className());
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        if (c.botao) {
            auto* botao = itensGrade->findChild<QToolButton*>(QStringLiteral("BotaoReticencias"));
            ASSERT_NE(botao, nullptr);
            QTest::mouseClick(botao, Qt::LeftButton);
        } else {
            tav::test::tecla(Qt::Key_F1);
        }
        tav::test::processa();
        ASSERT_TRUE(visto);
        EXPECT_EQ(s(qual), c.porCentro ? "TConsultaMatMedCC" : "TConsultaMatMed");
        ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
        tav::test::tecla(Qt::Key_Escape);
        EXPECT_EQ(janela->SOLDEV2->state(), db::State::Browse);
        EXPECT_EQ(janela->SOLDEV2->recordCount(), 0);
    }
    msgs->verifyDone();

    config("tipof1estoque", QStringLiteral("CCUSTO"));
    bool visto = false;
    QStringList titulos, aberta, buscada;
    tav::test::quandoModal<QDialog>(visto, [&](QDialog* dlg) {
        auto* d = qobject_cast<TConsultaMatMedCC*>(dlg);
        if (!d) {
            ADD_FAILURE() << dlg->metaObject()->className() << " opened";
            dlg->reject();
            return;
        }
        for (int c = 0; c < d->Grid->columnCount(); ++c) titulos << d->Grid->horizontalHeaderItem(c)->text();
        aberta = linhasDaGrade(d->Grid);
        QSignalSpy feita(d, &TConsultaMatMedCC::buscaFeita);
        QTest::keyClicks(d->w_Busca, QStringLiteral("LU"));
        QTest::keyClick(d->w_Busca, Qt::Key_Return);
        if (feita.isEmpty()) feita.wait(3000);
        buscada = linhasDaGrade(d->Grid);
        QTest::mouseClick(d->Grid->viewport(), Qt::LeftButton, {}, d->Grid->visualItemRect(d->Grid->item(0, 0)).center());
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    tav::test::clica(itensGrade);
    tav::test::digita(itensGrade, QStringLiteral("9"));
    QToolButton* botao = itensGrade->findChild<QToolButton*>(QStringLiteral("BotaoReticencias"));
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
    tav::test::processa();
    ASSERT_TRUE(visto);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    msgs->verifyDone();
    EXPECT_EQ(titulos, (QStringList{"Descrição do Produto", "Codigo", "POSTO DE ENFERMAGEM 1", "POSTO FECHADO"}));
    EXPECT_EQ(aberta, (QStringList{"AMOXICILINA 500MG|6|2|", "ATADURA|4||", "DIPIRONA 500MG CP|1|4|", "LUVA DE PROCEDIMENTO|7|5|",
                                   "MORFINA 10MG|5|2|", "SORO FISIOLOGICO 500ML|2|2|"}));
    EXPECT_EQ(buscada, (QStringList{"LUVA DE PROCEDIMENTO|7|5|", "MORFINA 10MG|5|2|", "SORO FISIOLOGICO 500ML|2|2|"}));
    ASSERT_EQ(janela->SOLDEV2->state(), db::State::Insert);
    EXPECT_EQ(campo(janela->SOLDEV2, "CODIGO")->asInteger(), 7);
    EXPECT_EQ(s(campo(janela->SOLDEV2, "A_NOME")->asString().trimmed()), "LUVA DE PROCEDIMENTO");
    // The quantity, then Enter over the batch and the expiry saves the line.
    tav::test::tecla(Qt::Key_Return);
    tav::test::digita(itensGrade, QStringLiteral("5"));
    tav::test::tecla(Qt::Key_Return);
    tav::test::tecla(Qt::Key_Return);
    tav::test::tecla(Qt::Key_Return);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV2->state(), db::State::Browse);
    EXPECT_EQ(itens(701), QStringLiteral("7x5"));
}

TEST_F(Devolucao, AViewOnlyUserCanNeitherIncludeNorPrint)
{
    estoque("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (10, 700, 1, 1)");
    loga(9);
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(700);
    for (QPushButton* b : {janela->Incluir, janela->Alterar, janela->Excluir, janela->Printer}) EXPECT_FALSE(b->isEnabled()) << s(b->objectName());
    // Each handler asks the right itself, whatever reached it.
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        const char* texto;
    };
    const Caso casos[] = {
        {"include", [&] { janela->ActIncluir(); }, "Você não tem permissão para Incluir!"},
        {"print", [&] { janela->ActImprimir(); }, "Você não tem permissão para Incluir!"},
        {"change", [&] { janela->ActEditar(); }, "Você não tem permissão para Alterar!"},
        {"delete", [&] { janela->ExcluirClick(); }, "Você não tem permissão para Excluir!"},
        {"kit as items", [&] { janela->KitComoItens(); }, "Você não tem permissão para Alterar!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        msgs->expect(ui::MsgKind::Warning, QString::fromUtf8(c.texto));
        faz(c.acao);
        msgs->verifyDone();
    }
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(doEstoque("SELECT IMPRESSO FROM SOLDEV1 WHERE NUMERO = 700").isNull());
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SOLDEV1").toInt(), 2);
}

TEST_F(Devolucao, NavigationGoToAndTheAuthorship)
{
    estoque(QStringLiteral("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, NOTADEVOLUCAO, DATA1, DATA2) "
                           "VALUES (690, 2, CURRENT_DATE, 7, 8, 0, '2026-03-01 08:00', '2026-03-02 09:00')"));
    // 150 numbers missing below 690, 1,500 above 701.
    estoque("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, NOTADEVOLUCAO) VALUES (539, 2, CURRENT_DATE, 7, 7, 0)");
    estoque("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, NOTADEVOLUCAO) VALUES (2202, 2, CURRENT_DATE, 7, 7, 0)");
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    const auto numero = [this] { return s(janela->EditCodigo->text()); };
    // The newest is the highest number stored (2202), not the generator's (701):
    // the generator's value is as often another station's number.
    EXPECT_EQ(numero(), "2202");
    tav::test::clica(janela->Button4);
    EXPECT_EQ(numero(), "2202");
    tav::test::clica(janela->Button1);
    EXPECT_EQ(numero(), "539");
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Primeiro Registro"));
    tav::test::clica(janela->Button2);
    msgs->verifyDone();
    // The neighbours whatever the numbers missing between.
    tav::test::clica(janela->Button3);
    EXPECT_EQ(numero(), "690");
    tav::test::clica(janela->Button2);
    EXPECT_EQ(numero(), "539");
    tav::test::clica(janela->Button3);
    tav::test::clica(janela->Button3);
    EXPECT_EQ(numero(), "700");
    tav::test::clica(janela->Button3);
    EXPECT_EQ(numero(), "701");
    tav::test::clica(janela->Button3);
    EXPECT_EQ(numero(), "2202");
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Ultimo Registro"));
    tav::test::clica(janela->Button3);
    msgs->verifyDone();
    // F6: a number that exists, then one that does not (the newest shown).
    msgs->expectInput(QStringLiteral("Codigo..."), QStringLiteral("690"));
    tav::test::tecla(Qt::Key_F6);
    msgs->verifyDone();
    EXPECT_EQ(numero(), "690");
    msgs->expectInput(QStringLiteral("Codigo..."), QStringLiteral("695"));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    tav::test::tecla(Qt::Key_F6);
    msgs->verifyDone();
    EXPECT_EQ(numero(), "2202");
    // F12: who wrote it and who changed it last.
    msgs->expectInput(QStringLiteral("Codigo..."), QStringLiteral("690"));
    tav::test::tecla(Qt::Key_F6);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão:MARIA DAS DORES\rData da Inclusão.:01/03/2026\rResponsável pela "
                                                          "Ult. Alteração:JOAO PAULO\rData da Alteração:02/03/2026"));
    tav::test::tecla(Qt::Key_F12);
    msgs->verifyDone();
}

TEST_F(Devolucao, WithoutPatientRecordsTheWindowHidesTheAttendanceAndAReturnBeforeTheAdmissionIsSaid)
{
    // The date of a patient's return before the admission: said on leaving the date, and back to it.
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    EXPECT_TRUE(janela->GroupBox1->isVisible());
    tav::test::clica(janela->Incluir);
    EXPECT_EQ(tav::test::focado(), janela->w_Paciente);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Atenção observe da Data digitada."));
    faz([&] {
        campo(janela->SOLDEV1, "CODIGOINT")->setValue(2.0);
        campo(janela->SOLDEV1, "DATA")->setValue(QDateTime(QDate::currentDate().addDays(-11), QTime()));
    });
    msgs->verifyDone();
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Não é possivel solicitar devolução em data inferior a internação"));
    janela->w_Data->setFocus();
    tav::test::processa();
    tav::test::clica(janela->DBEdit9);
    msgs->verifyDone();
    EXPECT_EQ(tav::test::focado(), janela->w_Data);
    EXPECT_EQ(campo(janela->SOLDEV1, "DATA")->asDateTime().date(), QDate::currentDate().addDays(-11));
    // Leaving it for "Cancelar" says nothing more: the return is dropped.
    tav::test::clica(janela->NaoConfirmar);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    janela.reset();

    // semprontuario other than "0": cost-centre returns only, the focus on the cost centre.
    config("semprontuario", QStringLiteral("1"));
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    EXPECT_FALSE(janela->GroupBox1->isVisible());
    EXPECT_FALSE(janela->w_Tratamento->isVisible());
    tav::test::clica(janela->Incluir);
    EXPECT_EQ(tav::test::focado(), janela->DBEdit9);
    msgs->verifyDone();
}

TEST_F(Devolucao, TheNursesRoadAPatientsProductBackWithItsBatchAndPrinted)
{
    abre();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    tav::test::clica(janela->Incluir);
    ASSERT_EQ(tav::test::focado(), janela->w_Paciente);
    tav::test::digita(janela->w_Paciente, QStringLiteral("2"));
    tav::test::tecla(Qt::Key_Tab);
    EXPECT_EQ(s(janela->w_NomePaciente->text()), "MARIA");
    tav::test::clica(janela->DBEdit9);
    tav::test::digita(janela->DBEdit9, QStringLiteral("2"));
    tav::test::tecla(Qt::Key_Tab);
    // The treatment from its list, by keys.
    janela->w_Tratamento->setFocus();
    tav::test::tecla(Qt::Key_Down);
    EXPECT_EQ(campo(janela->SOLDEV1, "TRATAMENTO")->asInteger(), 910);
    tav::test::clica(janela->Confirmar);
    msgs->verifyDone();
    ASSERT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    EXPECT_EQ(s(janela->EditCodigo->text()), "702");
    // Product 1 typed into the empty item grid, two of them, then its batch chosen.
    tav::test::clica(janela->DbGrid1);
    tav::test::digita(janela->DbGrid1, QStringLiteral("1"));
    tav::test::tecla(Qt::Key_Return);
    EXPECT_EQ(s(campo(janela->SOLDEV2, "A_NOME")->asString()), "DIPIRONA 500MG CP");
    tav::test::digita(janela->DbGrid1, QStringLiteral("2"));
    tav::test::tecla(Qt::Key_Return);
    bool visto = false;
    tav::test::quandoModal<TSelecionaLoteValidade>(visto, [](TSelecionaLoteValidade* e) { e->BitBtn1->click(); });
    tav::test::tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo(janela->SOLDEV2, "LOTE")->asString()), "DP01");
    tav::test::clica(janela->Printer);
    msgs->verifyDone();
    EXPECT_EQ(itens(702), QStringLiteral("1x2"));
    EXPECT_EQ(doEstoque("SELECT LOTE || '|' || VALIDADE FROM SOLDEV2 WHERE NUMERO = 702").toString(), QStringLiteral("DP01|2028-06-30"));
    EXPECT_EQ(doEstoque("SELECT IMPRESSO FROM SOLDEV1 WHERE NUMERO = 702").toString(), QStringLiteral("S"));
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("2 - MARIA")));
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("DP01")));
}

// The nurse clicks into the item grid before choosing the treatment: the
// save the grid runs on entering is refused once and the focus goes to
// "Tratamento". Back into the grid with nothing changed, nothing is saved
// again and nothing is said (an unexpected message fails the test); the
// focus goes back to the treatment. "Cancelar" then drops the request; on
// a second try the treatment chosen lets the grid save it.
TEST_F(Devolucao, AClickIntoTheGridBeforeTheTreatmentIsRefusedOnceAndTheFocusStaysOnTheTreatment)
{
    namespace t = tav::test;
    abre();
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const QString recusa = QStringLiteral("É obrigatório a escolha de um tratamento para paciente internado.");
    const auto comeca = [&] {
        t::clica(janela->Incluir);
        ASSERT_EQ(t::focado(), janela->w_Paciente);
        t::digita(janela->w_Paciente, QStringLiteral("2"));
        t::tecla(Qt::Key_Tab);
        t::clica(janela->DBEdit9);
        t::digita(janela->DBEdit9, QStringLiteral("2"));
        t::tecla(Qt::Key_Tab);
        msgs->verifyDone();
        msgs->expect(ui::MsgKind::Error, recusa);
        t::clica(janela->DbGrid1);
        msgs->verifyDone();
        EXPECT_EQ(t::focado(), janela->w_Tratamento) << s(t::caminhoDoFoco());
        EXPECT_EQ(janela->SOLDEV1->state(), db::State::Insert);
    };
    comeca();
    for (int vez = 0; vez < 2; ++vez) {
        t::clica(janela->DbGrid1);
        msgs->verifyDone();
        EXPECT_EQ(t::focado(), janela->w_Tratamento) << s(t::caminhoDoFoco());
    }
    t::clica(janela->NaoConfirmar);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SOLDEV1").toInt(), 2);

    comeca();
    t::tecla(Qt::Key_Down);
    EXPECT_EQ(campo(janela->SOLDEV1, "TRATAMENTO")->asInteger(), 910);
    t::clica(janela->DbGrid1);
    msgs->verifyDone();
    EXPECT_EQ(janela->SOLDEV1->state(), db::State::Browse);
    EXPECT_EQ(doEstoque("SELECT CAST(CODIGOINT AS INTEGER) || '/' || TRATAMENTO FROM SOLDEV1 WHERE NUMERO = 702").toString(), QStringLiteral("2/910"));
}

// Stations saving new requests at the same moment, each on an attachment of its own.
void corridaNovasSolicitacoes(const tav::test::RaceDatabase& banco)
{
    constexpr int estacoes = 3;
    std::vector<int> numeros(estacoes), autores(estacoes);
    tav::test::race(
        banco, estacoes, 100, nullptr,
        [&](tav::test::RaceTurn& t) {
            db::DataSet sd(&t.db, &t.tr);
            devolucao::defineCabecalho(sd);
            sd.setSqlLine(1, QStringLiteral("WHERE NUMERO = 0"));
            sd.open();
            sd.append();
            // Both foresee the same number: the generator's value plus one.
            sd.fieldByName(QStringLiteral("NUMERO"))->setValue(1);
            sd.fieldByName(QStringLiteral("CCUSTO"))->setValue(2);
            sd.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
            sd.fieldByName(QStringLiteral("CODIGO"))->setValue(t.station + 1);
            sd.fieldByName(QStringLiteral("A_CODIGO1"))->setValue(t.station + 1);
            sd.fieldByName(QStringLiteral("NOTADEVOLUCAO"))->setValue(0);
            sd.post();
            t.tr.commitRetaining();
            numeros[static_cast<size_t>(t.station)] = sd.fieldByName(QStringLiteral("NUMERO"))->asInteger();
            autores[static_cast<size_t>(t.station)] = sd.fieldByName(QStringLiteral("CODIGO"))->asInteger();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), estacoes) << o[0].text.toStdString();
            std::vector<int> vistos = numeros;
            std::sort(vistos.begin(), vistos.end());
            EXPECT_TRUE(std::adjacent_find(vistos.begin(), vistos.end()) == vistos.end());
            for (int e = 0; e < estacoes; ++e) {
                // Each window stands on its own request.
                EXPECT_EQ(autores[static_cast<size_t>(e)], e + 1);
                db::Query q(&r.db, &r.tr);
                q.setSql(QStringLiteral("SELECT CODIGO FROM SOLDEV1 WHERE NUMERO = :N"));
                q.setParam(QStringLiteral("N"), numeros[static_cast<size_t>(e)]);
                q.open();
                ASSERT_FALSE(q.isEmpty());
                EXPECT_EQ(q.field(0)->asInteger(), e + 1);
            }
        });
}

TEST(CorridaDevolucao, NovasSolicitacoesNoMesmoInstanteCadaUmaComSeuNumero)
{
    corridaNovasSolicitacoes({tav::test::freshDatabaseFile(QStringLiteral("stock")), QString()});
}

TEST(CorridaDevolucao, NoServidorNovasSolicitacoesCadaUmaComSeuNumero)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << servidor.why().toStdString();
    corridaNovasSolicitacoes({servidor.place(tav::test::freshDatabaseFile(QStringLiteral("stock"))), servidor.password()});
}

// The print pressed at once on two stations: one marks the request printed.
TEST(CorridaDevolucao, ImpressaMarcadaUmaVez)
{
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("stock"));
    constexpr int estacoes = 3;
    tav::test::race(
        arquivo, estacoes, 100,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, NOTADEVOLUCAO) VALUES (:N, 2, CURRENT_DATE, 7, 7, 0)"));
            q.setParam(QStringLiteral("N"), r.round + 1);
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            return devolucao::marcaImpresso(t.db, t.tr, t.round + 1, 10 + t.station) ? QString() : QStringLiteral("já impressa");
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), 1);
            int vencedor = -1;
            for (int e = 0; e < estacoes; ++e)
                if (o[static_cast<size_t>(e)].ok) vencedor = e;
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT IMPRESSO, A_CODIGO1 FROM SOLDEV1 WHERE NUMERO = :N"));
            q.setParam(QStringLiteral("N"), r.round + 1);
            q.open();
            EXPECT_EQ(q.field(0)->asString(), QStringLiteral("S"));
            EXPECT_EQ(q.field(1)->asInteger(), 10 + vencedor);
        });
}

}  // namespace
