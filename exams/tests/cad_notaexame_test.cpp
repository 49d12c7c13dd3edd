// The intercurrence exam orders window on a real database: an order typed
// and its items entered through the widgets, the refusals of the order's
// fields and of an item's procedure, and the joints with other stations,
// other windows and a user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <functional>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "clinical_documents/BancoImagens.h"
#include "exams/Cad_NotaExame.h"
#include "exams/RegrasNotaExame.h"
#include "exams/tests/UsuariosExames.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_Cad_NotaExame.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

constexpr const char* kProgramaExames = "Exames de Intercorrencia";

// Attendance 1 (MARIA, female, born 1990) of insurer 10 (honorarium table
// 1, fee table 2); attendance 2 (JOSE, male, born 1950), attendance 3 (a
// patient without a recorded sex), all on 10/03/2026. Users 7 (MARIA,
// linked to professional 1, every right) and 9 (VERA, who may only look).
class NotaExame : public AtendimentoFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE PACIENTE SET NASC = '1990-05-20' WHERE CODIGOPAC = 1");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, APELIDO) VALUES (2, 'JOSE', 'M', '1950-01-02', 'ZECA')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (3, 'SEM REGISTRO', NULL, '1980-01-01')");
        for (int c : {2, 3})
            executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                                   "A_CODIGO1, FATURA, EMPRESA) VALUES (%1, %1, 10, 1, 1, :P0, :P1, :P0, 1, 1, 0, 1)")
                        .arg(c),
                    {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. APOSENTADO', 'N')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (3, 'DRA. PLANTAO', 'S')");
        criaUsuariosExames([this](const QString& sql) { executa(sql); }, QLatin1String(kProgramaExames),
                           {{7, "MARIA", "MARIA DAS DORES", 1, true}, {9, "VERA", "VERA LUCIA", 0, false}});
        const char* const servicos[] = {
            "101, 1, '40304361', 'HEMOGRAMA COMPLETO', NULL, NULL, NULL, 'S', NULL",
            "102, 1, '40302040', 'GLICOSE', NULL, NULL, NULL, 'S', NULL",
            "103, 1, '40316360', 'PSA TOTAL', 'M', NULL, NULL, 'S', NULL",
            "104, 1, '40901300', 'ULTRASSONOGRAFIA OBSTETRICA', 'F', NULL, NULL, 'S', NULL",
            "105, 1, '40302580', 'EXAME RETIRADO', NULL, NULL, NULL, 'N', NULL",
            "106, 2, '41001010', 'RX DE TORAX PA', NULL, NULL, NULL, 'S', NULL",
            "107, 1, '40301001', 'EXAME DE ADULTO', NULL, 18, 35, 'S', NULL",
            "108, 1, '40808041', 'MAMOGRAFIA BILATERAL', NULL, NULL, NULL, 'S', 'S'",
            "109, 1, '01010170', 'CONSULTA ESPECIALIZADA', NULL, NULL, NULL, 'S', NULL",
            "110, 3, '40304361', 'HEMOGRAMA DE OUTRA TABELA', NULL, NULL, NULL, 'S', NULL",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, ATIVO, JUSTIFICATIVA, "
                                   "A_TIPO) VALUES (%1, 'E')")
                        .arg(QLatin1String(v)));
        executa("INSERT INTO MATCOLETA (INDICE, NOME) VALUES (91, 'SANGUE VENOSO')");
        executa("INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('N41', 'PROSTATITE', '1')");
        executa("INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('O81', 'PARTO POR FORCEPS', '3')");
        executa("INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('J18', 'PNEUMONIA', NULL)");
        executa("UPDATE ESPECIALIDADE SET INTERCONSULTA = 'S' WHERE CODESP = '01'");
        loga(7);
        msgs = std::make_unique<ScriptedMessages>();
        abreJanela();
    }
    void TearDown() override
    {
        janela.reset();
        msgs.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void abreJanela()
    {
        janela = std::make_unique<TCad_NotaExame>();
        janela->setProperty("programa", QString::fromLatin1(kProgramaExames));
        janela->AplicaDireitos();
    }
    void loga(int u)
    {
        Sessao().UsuarioEmUso = QString::number(u);
        logaUsuario(u);
        CarregaAcessos(u);
    }
    // An order stored as another program would store it; returns its number.
    qint64 pedido(int atendimento, const QString& tipo = QStringLiteral("E"))
    {
        const qint64 n = valor("SELECT GEN_ID(GEN_EXAMES1, 1) FROM RDB$DATABASE").toLongLong();
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1, TIPOVISITA) VALUES (:P0, :P1, 1, :P2, 7, 7, :P3)",
                {n, atendimento, QDateTime::currentDateTime(), tipo});
        return n;
    }
    qint64 item(qint64 nota, const QString& codigo, int servico)
    {
        const qint64 n = valor("SELECT GEN_ID(GEN_EXAMES2, 1) FROM RDB$DATABASE").toLongLong();
        executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, CODIGOSERV, QTD, A_MEDICOS) VALUES (:P0, :P1, :P2, :P3, 1, 1)",
                {n, nota, codigo, servico});
        return n;
    }
    // A statement of another workstation, committed there.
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
    void faz(const std::function<void()>& acao) { ui::runGuarded(acao); }
    db::Field* cab(const char* c) { return janela->Exames1->fieldByName(QLatin1String(c)); }
    db::Field* it(const char* c) { return janela->Exames2->fieldByName(QLatin1String(c)); }
    Ui::TCad_NotaExame& f() { return *janela->form(); }
    // A new item with its code written as the grid writes it.
    void novoItem(const QString& codigo)
    {
        faz([&] {
            janela->Exames2->append();
            it("CODIGOAMB")->setValue(codigo);
        });
    }
    int contaGravado(const QString& sql) { return valorGravado(sql).toInt(); }

    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<TCad_NotaExame> janela;
};

// The physician's road by mouse and keyboard: "Incluir", the attendance
// typed, "Gravar"; three exams typed into the grid, Enter to the end of
// each line; the order opened again by its number (F6), one item's
// quantity changed in the grid, the order deleted with its items.
TEST_F(NotaExame, AnOrderTypedSavedWithThreeItemsReopenedEditedAndDeleted)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    t::clica(f().Incluir);
    ASSERT_EQ(janela->Exames1->state(), db::State::Insert) << s(msgs->transcript());
    // The user's own professional and the moment come in by themselves.
    EXPECT_EQ(cab("A_MEDICOS")->asInteger(), 1);
    EXPECT_EQ(s(f().DBText1->text()), "DR. TESTE");
    EXPECT_EQ(s(cab("TIPOVISITA")->asString()), "E");
    EXPECT_TRUE(f().TipoExames->isChecked());
    ASSERT_TRUE(f().DBEdit2->hasFocus()) << s(t::caminhoDoFoco());
    t::digita(f().DBEdit2, QStringLiteral("1"));
    t::tecla(Qt::Key_Return);
    EXPECT_EQ(s(f().w_NomePaciente->text()), "MARIA");
    t::clica(f().w_CID);
    t::digita(f().w_CID, QStringLiteral("j18"));
    t::tecla(Qt::Key_Return);
    EXPECT_EQ(s(f().w_NomeCID->text()), "PNEUMONIA");
    t::clica(f().DBCheckBox1);
    t::clica(f().DBRichEdit1);
    t::digita(f().DBRichEdit1, QStringLiteral("Febre persistente"));
    t::clica(f().Confirmar);
    ASSERT_EQ(janela->Exames1->state(), db::State::Browse) << s(msgs->transcript());
    const qint64 nota = janela->numeroAtual();
    ASSERT_GT(nota, 0);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOCPS || '/' || A_MEDICOS || '/' || A_CID || '/' || URGENTE || '/' || CODIGO || '/' || "
                                            "A_CODIGO1 FROM EXAMES1 WHERE A_NOTAMED = %1")
                                 .arg(nota))
                    .toString()),
              "1/1/J18/S/7/7");
    EXPECT_NE(valorGravado(QStringLiteral("SELECT JUSTIFICATIVA FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota)).toString().indexOf(
                  QStringLiteral("Febre persistente")),
              -1);

    ui::DBGrid* g = f().DBGrid3;
    db::DataSet* itens = janela->Exames2;
    for (const char* codigo : {"40304361", "40302040", "41001010"}) {
        SCOPED_TRACE(codigo);
        t::clica(g);
        ASSERT_TRUE(g->hasFocus() || g->isAncestorOf(t::focado())) << s(t::caminhoDoFoco());
        t::tecla(Qt::Key_Insert);
        ASSERT_EQ(itens->state(), db::State::Insert) << s(msgs->transcript());
        t::digita(g, QString::fromLatin1(codigo));
        for (int i = 0; i < 20 && itens->state() != db::State::Browse; ++i) t::tecla(Qt::Key_Return);
        ASSERT_EQ(itens->state(), db::State::Browse) << s(msgs->transcript());
    }
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1 AND QTD = 1 AND A_MEDICOS = 1").arg(nota)), 3);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOSERV FROM EXAMES2 WHERE A_NOTAMED = %1 AND CODIGOAMB = '41001010'").arg(nota))
                    .toString()),
              "106");

    // Elsewhere, then back by its number.
    t::clica(f().Button1);
    msgs->expectInput(QStringLiteral("Codigo..."), QString::number(nota));
    t::tecla(Qt::Key_F6);
    ASSERT_EQ(janela->numeroAtual(), nota) << s(msgs->transcript());
    EXPECT_EQ(itens->recordCount(), 3);
    EXPECT_EQ(s(f().w_NomePaciente->text()), "MARIA");

    // The quantity of the first line changed in place.
    const int qtd = g->dataModel()->columnOfField(QStringLiteral("QTD"));
    ASSERT_GE(qtd, 0);
    t::clicaCelula(g, 0, qtd, true);
    ASSERT_TRUE(g->isAncestorOf(t::focado())) << s(t::caminhoDoFoco());
    t::tecla(Qt::Key_A, Qt::ControlModifier);
    t::digita(t::focado(), QStringLiteral("2"));
    t::tecla(Qt::Key_Return);
    EXPECT_EQ(itens->state(), db::State::Edit) << s(t::caminhoDoFoco()) << " qtd=" << s(it("QTD")->asString());
    for (int i = 0; i < 20 && itens->state() != db::State::Browse; ++i) t::tecla(Qt::Key_Return);
    ASSERT_EQ(itens->state(), db::State::Browse) << s(msgs->transcript());
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1 AND QTD = 2").arg(nota)), 1)
        << s(valorGravado(QStringLiteral("SELECT LIST(QTD) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota)).toString());

    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    t::clica(f().Excluir);
    msgs->verifyDone();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota)), 0);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota)), 0);
}

// A new order, the attendance typed, then a code typed straight into the
// empty grid (no Ins): the click saves the order, the first key starts the
// line in the code's column and the whole code is the line's.
TEST_F(NotaExame, ACodeTypedIntoTheEmptyGridStartsTheLineWithIt)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    t::clica(f().Incluir);
    ASSERT_EQ(janela->Exames1->state(), db::State::Insert) << s(msgs->transcript());
    t::digita(f().DBEdit2, QStringLiteral("1"));
    t::tecla(Qt::Key_Return);
    ui::DBGrid* g = f().DBGrid3;
    t::clica(g);
    ASSERT_EQ(janela->Exames1->state(), db::State::Browse) << s(msgs->transcript());
    const qint64 nota = janela->numeroAtual();
    ASSERT_GT(nota, 0);
    ASSERT_EQ(g->model()->rowCount(), 0);
    t::digita(g, QStringLiteral("41001010"));
    for (int i = 0; i < 20 && janela->Exames2->state() != db::State::Browse; ++i) t::tecla(Qt::Key_Return);
    ASSERT_EQ(janela->Exames2->state(), db::State::Browse) << s(msgs->transcript());
    msgs->verifyDone();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT LIST(CODIGOAMB || '/' || CODIGOSERV || '/' || QTD || '/' || A_MEDICOS) FROM EXAMES2 "
                                            "WHERE A_NOTAMED = %1")
                                 .arg(nota))
                    .toString()),
              "41001010/106/1/1");
}

// "Enviar" on a new order before its first save: the order is saved first,
// with its checks. Without the attendance the save refuses naming it, and
// the cursor goes to the attendance's box; typed there, "Enviar" again
// saves the order and sends it.
TEST_F(NotaExame, SendingAnOrderNotYetSavedSavesItFirstOrSaysWhy)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    t::clica(f().Incluir);
    ASSERT_EQ(janela->Exames1->state(), db::State::Insert) << s(msgs->transcript());
    t::clica(f().w_Medico);
    QTest::keyClick(f().w_Medico, Qt::Key_A, Qt::ControlModifier);
    t::digita(f().w_Medico, QStringLiteral("3"));
    t::tecla(Qt::Key_Tab);
    const int antes = contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES1"));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Campo 'Atendimento' deve ter um valor"));
    t::clica(janela->BitBtn4);
    msgs->verifyDone();
    t::processa();
    EXPECT_EQ(janela->Exames1->state(), db::State::Insert);
    EXPECT_EQ(t::focado(), static_cast<QWidget*>(f().DBEdit2)) << s(t::caminhoDoFoco());
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES1")), antes);
    t::digita(f().DBEdit2, QStringLiteral("1"));
    t::tecla(Qt::Key_Tab);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Solicitação liberada para o setor de diagnóstico (marcada como ENVIADO)."));
    t::clica(janela->BitBtn4);
    msgs->verifyDone();
    ASSERT_EQ(janela->Exames1->state(), db::State::Browse);
    const qint64 nota = janela->numeroAtual();
    ASSERT_GT(nota, 0);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOCPS || '/' || A_MEDICOS || '/' || IMPRESSO FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota))
                    .toString()),
              "1/3/S");
}

// The order's date: (today - 30 days, today + 1 day], the upper end included.
TEST(NotaExameData, TheWindowOfAnOrdersDate)
{
    const QDate hoje(2026, 6, 15);
    const QString antes = QStringLiteral("Data do exame não pode ser anterior a 30 dias da data atual");
    const QString depois = QStringLiteral("Data do exame não pode ser após a 1 dias da data atual");
    const struct {
        QDateTime quando;
        QString recusa;
    } casos[] = {
        {QDateTime(QDate(2026, 5, 16), QTime(0, 0)), antes},        // today - 30 at 00:00
        {QDateTime(QDate(2026, 5, 16), QTime(0, 1)), QString()},    // a minute later
        {QDateTime(QDate(2026, 6, 15), QTime(10, 0)), QString()},   // today
        {QDateTime(QDate(2026, 6, 16), QTime(0, 0)), QString()},    // tomorrow at 00:00
        {QDateTime(QDate(2026, 6, 16), QTime(0, 1)), depois},       // tomorrow at 00:01
        {QDateTime(QDate(2026, 4, 1), QTime(12, 0)), antes},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(s(c.quando.toString(Qt::ISODate)));
        EXPECT_EQ(s(notaexame::recusaDataHora(c.quando, hoje)), s(c.recusa));
    }
}

// Each refusal of the order's fields, with its text; the field keeps its value.
TEST_F(NotaExame, TheOrdersFieldsRefuseWithTheirTexts)
{
    faz([&] { janela->ActIncluirExecute(); });
    ASSERT_EQ(janela->Exames1->state(), db::State::Insert);
    const QDate hoje = QDate::currentDate();
    const struct {
        const char* campo;
        QVariant valor;
        ui::MsgKind tipo;
        const char* texto;   // empty: accepted
    } casos[] = {
        {"CODIGOCPS", 1, ui::MsgKind::Error, ""},
        {"DATAHORA", QDateTime(hoje.addDays(-30), QTime(0, 0)), ui::MsgKind::Information, "Data do exame não pode ser anterior a 30 dias"},
        {"DATAHORA", QDateTime(hoje.addDays(1), QTime(0, 0)), ui::MsgKind::Error, ""},
        {"DATAHORA", QDateTime(hoje.addDays(1), QTime(0, 1)), ui::MsgKind::Information, "Data do exame não pode ser após a 1 dias"},
        {"CODIGOCPS", 999, ui::MsgKind::Error, "Prontuário não encontrado"},
        {"A_MEDICOS", 99, ui::MsgKind::Error, "Profissional não encontrado"},
        {"A_MEDICOS", 2, ui::MsgKind::Information, "Profissional inativado"},
        {"A_MEDICOS", 3, ui::MsgKind::Error, ""},
        {"A_CID", QStringLiteral("X99"), ui::MsgKind::Error, "Cid-10 não cadastrado."},
        // Attendance 1 is a woman's.
        {"A_CID", QStringLiteral("N41"), ui::MsgKind::Error, "CID-10 Exclusivo para Paciente do Sexo Masculino"},
        {"A_CID", QStringLiteral("O81"), ui::MsgKind::Error, ""},
        {"CODIGOCPS", 2, ui::MsgKind::Error, ""},
        {"A_CID", QStringLiteral("J18"), ui::MsgKind::Error, ""},
        {"A_CID", QStringLiteral("O81"), ui::MsgKind::Error, "CID-10 Exclusivo para Paciente do Sexo Feminino"},
        // A patient without a recorded sex passes both.
        {"CODIGOCPS", 3, ui::MsgKind::Error, ""},
        {"A_CID", QStringLiteral("N41"), ui::MsgKind::Error, ""},
        {"A_CID", QStringLiteral("O81"), ui::MsgKind::Error, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + s(c.valor.toString()));
        db::Field* campo = cab(c.campo);
        const QVariant antes = campo->value();
        if (*c.texto) msgs->expect(c.tipo, QString::fromUtf8(c.texto));
        faz([&] { campo->setValue(c.valor); });
        msgs->verifyDone();
        if (*c.texto) EXPECT_EQ(campo->value(), antes);
        else if (c.valor.typeId() == QMetaType::QDateTime) EXPECT_EQ(campo->asDateTime(), c.valor.toDateTime());
        else EXPECT_EQ(s(campo->asString().trimmed()), s(c.valor.toString())) << s(msgs->transcript());
    }
}

// Each refusal of an item's procedure, with its text; the item keeps its
// code; what passes fills the name and the catalogue's key.
TEST_F(NotaExame, AnItemsProcedureIsCheckedAgainstTheTablesAndThePatient)
{
    const qint64 mulher = pedido(1);
    const qint64 homem = pedido(2);
    const qint64 semSexo = pedido(3);
    const struct {
        qint64 nota;
        const char* codigo;
        ui::MsgKind tipo;
        const char* texto;    // empty: accepted without a message
        const char* servico;  // the key it takes; empty when refused
    } casos[] = {
        {mulher, "99999999", ui::MsgKind::Error, "Procedimento/Taxa não Cadastrado!", ""},
        {mulher, "40302580", ui::MsgKind::Error, "Procedimento não ativo para utilização", ""},
        // Only in the fee table: found after the honorarium table.
        {mulher, "41001010", ui::MsgKind::Error, "", "106"},
        {mulher, "40316360", ui::MsgKind::Error, "Imcopatibilidade procedimento X sexo do Paciente\rProcedimento indicado apenas p/ o sexo masculino", ""},
        {mulher, "40901300", ui::MsgKind::Error, "", "104"},
        {homem, "40901300", ui::MsgKind::Error, "Imcopatibilidade procedimento X sexo do Paciente\rProcedimento indicado apenas p/ o sexo feminino", ""},
        {homem, "40316360", ui::MsgKind::Error, "", "103"},
        // A sex-restricted procedure is refused to a patient without a recorded sex.
        {semSexo, "40316360", ui::MsgKind::Error, "apenas p/ o sexo masculino", ""},
        {semSexo, "40304361", ui::MsgKind::Error, "", "101"},
        // JOSE is 76 at the attendance, MARIA 35 (the upper limit).
        {homem, "40301001", ui::MsgKind::Error,
         "Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= 18 e <= 35\r"
         "A Idade do Paciente na data do Atendimento é de 76",
         ""},
        {mulher, "40301001", ui::MsgKind::Error, "", "107"},
        // Needs a justification: said, and taken.
        {mulher, "40808041", ui::MsgKind::Error, "precisa de justificativa profissional!\rDefinição na tabela Honorário nº 1 ou Tabela Taxa nº 2", "108"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(janela->VaiPara(c.nota));
        if (*c.texto) msgs->expect(c.tipo, QString::fromUtf8(c.texto));
        novoItem(QString::fromLatin1(c.codigo));
        msgs->verifyDone();
        ASSERT_EQ(janela->Exames2->state(), db::State::Insert);
        if (*c.servico) {
            EXPECT_EQ(s(it("CODIGOAMB")->asString()), c.codigo);
            EXPECT_EQ(s(it("CODIGOSERV")->asString()), c.servico);
            EXPECT_FALSE(it("A_NOME")->asString().isEmpty());
        } else {
            EXPECT_TRUE(it("CODIGOAMB")->isNull()) << s(it("CODIGOAMB")->asString());
        }
        janela->Exames2->cancel();
    }
}

// The mixed table of an insurer: the catalogue as it applies at the
// order's date; a procedure of it that may not be used is refused at once.
TEST_F(NotaExame, AMixedTableInsurerReadsItsCatalogueAtTheOrdersDate)
{
    executa("UPDATE CONVENIO SET TABELAMISTA = 'S' WHERE CONVENIO = 10");
    executa("UPDATE SERVICOS SET ATIVO = 'P' WHERE CODIGOSERV = 102");
    ASSERT_TRUE(janela->VaiPara(pedido(1)));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimento não Cadastrado ou não esta mais em vigência"));
    novoItem(QStringLiteral("99999999"));
    msgs->verifyDone();
    janela->Exames2->cancel();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimento não ativo para utilização"));
    novoItem(QStringLiteral("40302040"));
    msgs->verifyDone();
    janela->Exames2->cancel();
    novoItem(QStringLiteral("40304361"));
    msgs->verifyDone();
    EXPECT_EQ(it("CODIGOSERV")->asInteger(), 101);
    EXPECT_EQ(Dados()->TabProc, 1);
}

// The same exam in the attendance since the order's day warns and is
// taken; the material, the professional and the mnemonic of an item.
TEST_F(NotaExame, RepeatedExamMaterialProfessionalAndMnemonic)
{
    const qint64 antiga = pedido(1);
    item(antiga, QStringLiteral("40304361"), 101);
    const qint64 nota = pedido(1);
    ASSERT_TRUE(janela->VaiPara(nota));
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Já existe exame cadastrado em menos de 48 horas\rExame nº %1\rIsso é apenas um aviso").arg(antiga));
    novoItem(QStringLiteral("40304361"));
    msgs->verifyDone();
    EXPECT_EQ(it("CODIGOSERV")->asInteger(), 101);

    msgs->expect(ui::MsgKind::Information, QStringLiteral("Material não Cadastrado"));
    faz([&] { it("MATERIAL")->setValue(5); });
    msgs->verifyDone();
    EXPECT_TRUE(it("MATERIAL")->isNull());
    faz([&] { it("MATERIAL")->setValue(91); });
    EXPECT_EQ(s(it("NOME")->asString()), "SANGUE VENOSO");

    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Profissional não Cadastrado"));
    faz([&] { it("A_MEDICOS")->setValue(77); });
    msgs->verifyDone();
    EXPECT_EQ(it("A_MEDICOS")->asInteger(), 1);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Profissional não Cadastrado"));
    faz([&] { it("A_MEDICOS")->clear(); });
    msgs->verifyDone();
    faz([&] { it("A_MEDICOS")->setValue(3); });
    EXPECT_EQ(s(it("NOMEMEDICO")->asString()), "DRA. PLANTAO");

    // A standard report whose range holds the code demands the mnemonic.
    executa("INSERT INTO LAUDOPADRX (LAUDO, INDICE, OBRIGATORIO_MNM) VALUES ('HEMATOLOGIA', 5, 'S')");
    executa("INSERT INTO VINCULORX (INDICE, LAUDO, NUMEROLAUDO, A_CODAMB1, A_CODAMB2) VALUES (901, 'HEMATOLOGIA', 5, '40304000', '40304999')");
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Obrigatório preencher Mneumónico. Definido no Cadastro de Laudos Padrões"));
    faz([&] { janela->Exames2->post(); });
    msgs->verifyDone();
    ASSERT_EQ(janela->Exames2->state(), db::State::Insert);
    faz([&] {
        it("MNM")->setValue(QStringLiteral("HMG"));
        janela->Exames2->post();
    });
    msgs->verifyDone();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1 AND MNM = 'HMG' AND MATERIAL = 91 AND A_MEDICOS = 3").arg(nota)), 1);
    // The stored item itself is the repeated exam when its code is given again.
    executa(QStringLiteral("DELETE FROM EXAMES2 WHERE A_NOTAMED = %1").arg(antiga));
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Exame nº %1").arg(nota));
    faz([&] {
        janela->Exames2->edit();
        it("CODIGOAMB")->setValue(QStringLiteral("40304361"));
    });
    msgs->verifyDone();
    janela->Exames2->cancel();
}

// Two stations include an order at once: each save draws its own number
// from the generator, and each window shows the order it made.
TEST_F(NotaExame, TwoStationsIncludingAtOnceDrawTwoNumbers)
{
    faz([&] { janela->ActIncluirExecute(); });
    faz([&] { cab("CODIGOCPS")->setValue(1); });
    // Meanwhile another station stores its order with the next number.
    outraEstacao(QStringLiteral("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1) "
                                "VALUES (GEN_ID(GEN_EXAMES1, 1), 2, 1, CURRENT_TIMESTAMP, 9, 9)"));
    const qint64 outra = valorGravado(QStringLiteral("SELECT MAX(A_NOTAMED) FROM EXAMES1")).toLongLong();
    faz([&] { janela->ActGravarExecute(); });
    ASSERT_EQ(janela->Exames1->state(), db::State::Browse) << s(msgs->transcript());
    const qint64 minha = janela->numeroAtual();
    EXPECT_EQ(minha, outra + 1);
    EXPECT_EQ(cab("CODIGOCPS")->asInteger(), 1);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(DISTINCT A_NOTAMED) FROM EXAMES1")), 2);
    EXPECT_EQ(s(f().w_NomePaciente->text()), "MARIA");
}

// One station prints an order while another edits it from a window opened
// before: the edit reads the flag as stored when it starts and is refused;
// an item collected on one station cannot be changed or deleted on the
// other, nor can its order be deleted.
TEST_F(NotaExame, StaleWindowsMeetThePrintedFlagAndTheCollectedItem)
{
    const qint64 nota = pedido(1);
    const qint64 seq = item(nota, QStringLiteral("40304361"), 101);
    ASSERT_TRUE(janela->VaiPara(nota));
    ASSERT_EQ(janela->Exames2->recordCount(), 1);

    outraEstacao(QStringLiteral("UPDATE EXAMES2 SET USERCOLETA = 9, DATACOLETA = CURRENT_TIMESTAMP WHERE SEQUENCIA = %1").arg(seq));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
    faz([&] { janela->Exames2->edit(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->Exames2->state(), db::State::Browse);
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
    faz([&] { janela->Exames2->remove(); });
    msgs->verifyDone();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimentos já coletado"));
    janela->escolheProfissional = [] { return 3; };
    faz([&] { janela->SpeedButton1Click(); });   // only while including: nothing
    QTest::keyClick(f().w_Medico, Qt::Key_F1);
    msgs->verifyDone();
    EXPECT_EQ(janela->Exames1->state(), db::State::Browse);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE SEQUENCIA = %1").arg(seq)), 1);

    outraEstacao(QStringLiteral("UPDATE EXAMES2 SET USERCOLETA = NULL WHERE SEQUENCIA = %1").arg(seq));
    outraEstacao(QStringLiteral("UPDATE EXAMES1 SET IMPRESSO = 'S' WHERE A_NOTAMED = %1").arg(nota));
    // The window still shows the order as unprinted.
    EXPECT_FALSE(f().Label8->isVisibleTo(janela.get()));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    QTest::keyClick(f().w_Medico, Qt::Key_F1);
    msgs->verifyDone();
    EXPECT_EQ(janela->Exames1->state(), db::State::Browse);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT A_MEDICOS FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota)), 1);
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    faz([&] { janela->Exames2->edit(); });
    msgs->verifyDone();
    // Nobody adds items to a printed order.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Solicitação de Exame já Impresso\rImpossivel Modificar"));
    faz([&] { janela->Exames2->append(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->Exames2->state(), db::State::Browse);
    // A printed order's uncollected item may still go.
    faz([&] { janela->Exames2->remove(); });
    msgs->verifyDone();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE SEQUENCIA = %1").arg(seq)), 0);

    // Taken into the account: refused before the question.
    outraEstacao(QStringLiteral("UPDATE EXAMES1 SET IMPORTADO = 'S', IMPRESSO = NULL WHERE A_NOTAMED = %1").arg(nota));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    faz([&] { janela->ExcluirClick(); });
    msgs->verifyDone();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Procedimentos já importados"));
    faz([&] { janela->Exames2->append(); });
    msgs->verifyDone();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota)), 1);
}

// A user who may only look sees the orders; every action that includes,
// changes or deletes refuses him in its handler, whatever the buttons show.
TEST_F(NotaExame, AViewOnlyUserSeesOrdersAndEveryActionRefusesHim)
{
    const qint64 nota = pedido(1);
    item(nota, QStringLiteral("40304361"), 101);
    loga(9);
    abreJanela();
    ASSERT_EQ(janela->numeroAtual(), nota);
    EXPECT_EQ(janela->Exames2->recordCount(), 1);
    EXPECT_FALSE(f().Incluir->isEnabled());
    EXPECT_FALSE(f().Excluir->isEnabled());
    janela->escolheProfissional = [] { return 3; };
    janela->escolheProcedimento = [](const QString&) {
        return std::optional<TCad_NotaExame::ProcedimentoEscolhido>(TCad_NotaExame::ProcedimentoEscolhido{102, QStringLiteral("40302040"), {}});
    };
    const struct {
        const char* nome;
        std::function<void()> acao;
        const char* direito;
    } acoes[] = {
        {"include", [&] { janela->ActIncluirExecute(); }, "Incluir"},
        {"delete", [&] { janela->ExcluirClick(); }, "Excluir"},
        {"F1 professional", [&] { QTest::keyClick(f().w_Medico, Qt::Key_F1); }, "Alterar"},
        {"item lookup", [&] { janela->DBGrid3Lookup(it("CODIGOAMB"), Qt::Key_F1, QString()); }, "Alterar"},
        {"item professional", [&] { janela->DBGrid3Lookup(it("A_MEDICOS"), 0, QString()); }, "Alterar"},
    };
    for (const auto& a : acoes) {
        SCOPED_TRACE(a.nome);
        msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para ") + QLatin1String(a.direito));
        faz(a.acao);
        msgs->verifyDone();
        EXPECT_EQ(janela->Exames1->state(), db::State::Browse);
        EXPECT_EQ(janela->Exames2->state(), db::State::Browse);
    }
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2")), 1);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT A_MEDICOS FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota)), 1);
}

// Another window moving the shared attendance leaves this one on its own:
// the item of a woman's order is checked against her, not the man the
// shared attendance now holds.
TEST_F(NotaExame, TheWindowKeepsItsOwnAttendance)
{
    const qint64 nota = pedido(1);
    ASSERT_TRUE(janela->VaiPara(nota));
    Dados()->FixaCPS(QStringLiteral("2"));
    ASSERT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 2);
    msgs->expect(ui::MsgKind::Error, QStringLiteral("apenas p/ o sexo masculino"));
    novoItem(QStringLiteral("40316360"));
    msgs->verifyDone();
    janela->Exames2->cancel();
    novoItem(QStringLiteral("40901300"));
    faz([&] { janela->Exames2->post(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->atendimento(), 1);
    EXPECT_EQ(s(f().w_NomePaciente->text()), "MARIA");
    // Nor does the window move the shared attendance.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 2);
}

// Deleting an order takes its items in the same statement; a failure
// leaves both.
TEST_F(NotaExame, DeletingAnOrderRemovesItsItemsInOneTransaction)
{
    const qint64 nota = pedido(1);
    for (const char* c : {"40304361", "40302040"}) item(nota, QString::fromLatin1(c), 101);
    const qint64 outra = pedido(2);
    item(outra, QStringLiteral("40304361"), 101);
    ASSERT_TRUE(janela->VaiPara(nota));
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
    faz([&] { janela->ExcluirClick(); });
    msgs->verifyDone();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota)), 2);
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    faz([&] { janela->ExcluirClick(); });
    msgs->verifyDone();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota)), 0);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(outra)), 1);
    // The window moved to the newest order left.
    EXPECT_EQ(janela->numeroAtual(), outra);
    // Whoever deletes the order, the statement takes the items with it.
    executa(QStringLiteral("DELETE FROM EXAMES1 WHERE A_NOTAMED = %1").arg(outra));
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2")), 0);
}

// First, previous, next and last go to the orders that exist, over gaps of
// any size; a number typed goes there or says it is not found.
TEST_F(NotaExame, NavigationGoesToTheOrdersThatExist)
{
    const qint64 a = pedido(1);
    executa("SET GENERATOR GEN_EXAMES1 TO 500");
    const qint64 b = pedido(2);
    const qint64 c = pedido(3);
    faz([&] { janela->Button4Click(); });
    EXPECT_EQ(janela->numeroAtual(), c);
    faz([&] { janela->Button2Click(); });
    EXPECT_EQ(janela->numeroAtual(), b);
    faz([&] { janela->Button2Click(); });
    EXPECT_EQ(janela->numeroAtual(), a);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Primeiro Registro"));
    faz([&] { janela->Button2Click(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->numeroAtual(), a);
    faz([&] { janela->Button3Click(); });
    EXPECT_EQ(janela->numeroAtual(), b);
    faz([&] { janela->Button3Click(); });
    EXPECT_EQ(janela->numeroAtual(), c);
    faz([&] { janela->Button1Click(); });
    EXPECT_EQ(janela->numeroAtual(), a);
    faz([&] { janela->Button3Click(); });
    faz([&] { janela->Button3Click(); });
    EXPECT_EQ(janela->numeroAtual(), c);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Ultimo Registro"));
    faz([&] { janela->Button3Click(); });
    msgs->verifyDone();
    msgs->expectInput(QStringLiteral("Codigo..."), QStringLiteral("300"));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    faz([&] { janela->BotaoCodigoClick(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->numeroAtual(), c);
}

// A specialist evaluation of a public-system insurer gets its consultation
// item when saved without items, and again when it is deleted; an exam
// order never does.
TEST_F(NotaExame, ASpecialistEvaluationGetsItsConsultationItem)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    faz([&] { janela->ActIncluirExecute(); });
    faz([&] { cab("CODIGOCPS")->setValue(1); });
    tav::test::processa();
    faz([&] {
        cab("TIPOVISITA")->setValue(QStringLiteral("I"));
        cab("ESPECIALIDADE")->setValue(QStringLiteral("01"));
    });
    faz([&] { janela->ActGravarExecute(); });
    msgs->verifyDone();
    const qint64 nota = janela->numeroAtual();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT GRUPOSUS || '/' || CODIGOAMB || '/' || ESPECIALIDADE FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota))
                    .toString()),
              "03/01010170/01");
    faz([&] { janela->Exames2->remove(); });
    tav::test::processa();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota)), 1);

    faz([&] { janela->ActIncluirExecute(); });
    faz([&] { cab("CODIGOCPS")->setValue(1); });
    faz([&] { janela->ActGravarExecute(); });
    tav::test::processa();
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(janela->numeroAtual())), 0);
}

// The lists: orders by the patient's name (typed text bound, its wildcards
// literal), the attendance's orders, the reports of the patient, the web
// report page only at a web address, the audit.
TEST_F(NotaExame, ListsReportPageAndAudit)
{
    const qint64 a = pedido(1);
    pedido(2);
    const qint64 b = pedido(1);
    f().Edit1->setText(QStringLiteral("MAR"));
    faz([&] { janela->Edit1Exit(); });
    ASSERT_TRUE(janela->Lista->active());
    EXPECT_EQ(janela->Lista->recordCount(), 2);
    EXPECT_EQ(janela->Lista->fieldByName(QStringLiteral("A_NOTAMED"))->asLargeInt(), b);
    f().Edit1->setText(QStringLiteral("%"));
    faz([&] { janela->Edit1Exit(); });
    EXPECT_EQ(janela->Lista->recordCount(), 0);
    f().Edit1->setText(QStringLiteral("' OR 1=1 --"));
    faz([&] { janela->Edit1Exit(); });
    EXPECT_EQ(janela->Lista->recordCount(), 0);
    janela->escolheAtendimento = [] { return qint64(2); };
    faz([&] { janela->SpeedButton14Click(); });
    EXPECT_EQ(janela->Lista->recordCount(), 1);
    f().Edit1->setText(QString());
    faz([&] { janela->Edit1Exit(); });
    EXPECT_EQ(janela->Lista->recordCount(), 3);
    janela->Lista->first();
    janela->Lista->next();
    janela->Lista->next();
    faz([&] { janela->DBGrid5DblClick(); });
    EXPECT_EQ(janela->numeroAtual(), a);
    EXPECT_EQ(f().PageControl2->currentWidget(), f().TabDados);

    // A report of the patient's: an exam of an account line.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA, HORA, QUANTIDADE) "
            "VALUES (7001, 1, 101, '40304361', 1, '2026-03-10', '1899-12-30 09:30:00', 1)");
    f().PageControl1->setCurrentWidget(f().TabSheet2);
    ASSERT_TRUE(janela->LAUDOSLAB->active());
    EXPECT_EQ(janela->LAUDOSLAB->recordCount(), 1);
    f().wPesqExame->setText(QStringLiteral("GLICO"));
    EXPECT_EQ(janela->LAUDOSLAB->recordCount(), 0);
    f().wPesqExame->setText(QStringLiteral("HEMO"));
    EXPECT_EQ(janela->LAUDOSLAB->recordCount(), 1);

    QList<QUrl> abertos;
    setAbridorDeDocumentos([&](const QUrl& u) {
        abertos << u;
        return true;
    });
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
    faz([&] { janela->SpeedButton19Click(); });
    msgs->verifyDone();
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("file:///etc/passwd"));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("não é um endereço da internet válido"));
    faz([&] { janela->SpeedButton19Click(); });
    msgs->verifyDone();
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("https://laudos.exemplo.com.br/"));
    faz([&] { janela->SpeedButton19Click(); });
    // Once found, the address stays in use though the parameter goes.
    parametro(QStringLiteral("enderecoweblaudos"), QString());
    faz([&] { janela->SpeedButton19Click(); });
    msgs->verifyDone();
    setAbridorDeDocumentos({});
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(s(abertos.at(0).toString()),
              "https://laudos.exemplo.com.br/laudos/laudo.asp?indice=1&TIPO=L&LOG=N&DATA=10/03/2026");
    EXPECT_EQ(abertos.at(1), abertos.at(0));

    f().PageControl1->setCurrentWidget(f().TabExames);
    EXPECT_FALSE(janela->LAUDOSLAB->active());
    executa(QStringLiteral("UPDATE EXAMES1 SET DATA1 = '2026-03-09 10:00:00', DATA2 = '2026-03-10 11:00:00', CODIGO = 7, A_CODIGO1 = 9 WHERE A_NOTAMED = %1")
                .arg(a));
    faz([&] { janela->VaiPara(a); });
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão:MARIA DAS DORES\rData da Inclusão:09/03/2026\r"
                                                          "Responsável pela Ult. Alteração:VERA LUCIA\rData da Alteração:10/03/2026"));
    faz([&] { janela->BotaoAuditoriaClick(); });
    msgs->verifyDone();
}

}  // namespace

namespace {

// A new order starts without the items of the order shown before it; the
// public-system group column shows only for a public-system insurer, also
// after the items are read again.
TEST_F(NotaExame, ANewOrderStartsEmptyAndTheGroupColumnFollowsTheInsurer)
{
    const qint64 nota = pedido(1);
    item(nota, QStringLiteral("40304361"), 101);
    item(nota, QStringLiteral("40302040"), 102);
    ASSERT_TRUE(janela->VaiPara(nota));
    ui::DBGrid* g = f().DBGrid3;
    ASSERT_EQ(g->dataModel()->rowCount(), 2);
    const auto grupoVisivel = [&] { return !g->isColumnHidden(g->dataModel()->columnOfField(QStringLiteral("GRUPOSUS"))); };
    EXPECT_FALSE(grupoVisivel());
    faz([&] { janela->DBGrid3TitleClick(g->dataModel()->columnOfField(QStringLiteral("A_NOME"))); });
    EXPECT_FALSE(grupoVisivel());
    EXPECT_EQ(s(janela->Exames2->fieldByName(QStringLiteral("A_NOME"))->asString()), "GLICOSE");
    faz([&] { janela->DBGrid3TitleClick(g->dataModel()->columnOfField(QStringLiteral("A_NOME"))); });
    EXPECT_EQ(s(janela->Exames2->fieldByName(QStringLiteral("A_NOME"))->asString()), "HEMOGRAMA COMPLETO");

    faz([&] { janela->ActIncluirExecute(); });
    ASSERT_EQ(janela->Exames1->state(), db::State::Insert);
    EXPECT_EQ(g->dataModel()->rowCount(), 0);
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    faz([&] { janela->ActCancelarExecute(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->numeroAtual(), nota);
    EXPECT_EQ(g->dataModel()->rowCount(), 2);

    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    const qint64 sus = pedido(2);
    ASSERT_TRUE(janela->VaiPara(sus));
    EXPECT_TRUE(grupoVisivel());
}

}  // namespace

namespace {

// The administrator gets past no lock: a printed order takes no new item
// and no change from him either, nor does an order taken into the account.
TEST_F(NotaExame, NoUserGetsPastTheLocks)
{
    const qint64 nota = pedido(1);
    item(nota, QStringLiteral("40304361"), 101);
    executa(QStringLiteral("UPDATE EXAMES1 SET IMPRESSO = 'S' WHERE A_NOTAMED = %1").arg(nota));
    loga(1);
    abreJanela();
    ASSERT_EQ(janela->numeroAtual(), nota);
    EXPECT_TRUE(f().Label8->isVisibleTo(janela.get()));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Solicitação de Exame já Impresso\rImpossivel Modificar"));
    faz([&] { janela->Exames2->append(); });
    msgs->verifyDone();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    faz([&] { janela->Exames2->edit(); });
    msgs->verifyDone();
    janela->escolheProfissional = [] { return 3; };
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    QTest::keyClick(f().DBEdit2, Qt::Key_F1);
    msgs->verifyDone();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame já Impresso. Crie um novo"));
    faz([&] { janela->Exames1->remove(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->Exames2->state(), db::State::Browse);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = %1").arg(nota)), 1);
    EXPECT_EQ(contaGravado(QStringLiteral("SELECT A_MEDICOS FROM EXAMES1 WHERE A_NOTAMED = %1").arg(nota)), 1);
}

// The "Imagens" page shows the image bank of the order's professional (his
// initials and signature), read again for each order when the page shows.
TEST_F(NotaExame, TheImagesPageShowsTheOrdersProfessionalsEntries)
{
    for (const char* v : {"'medicos1', 'RUBRICA'", "'medicos1', 'ASSINATURA'", "'medicos3', 'ASSINATURA'", "'paciente1', 'FOTO'"}) {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME) VALUES (GEN_ID(GEN_IMAGENS, 1), %1)").arg(QLatin1String(v)));
        q.execSQL();
    }
    SGBD()->TransImagens->commit();
    const qint64 primeiro = pedido(1);
    const qint64 segundo = pedido(2);
    executa(QStringLiteral("UPDATE EXAMES1 SET A_MEDICOS = 3 WHERE A_NOTAMED = %1").arg(segundo));
    abreJanela();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    ASSERT_EQ(janela->numeroAtual(), segundo);
    auto* banco = janela->findChild<TBancoImagens*>(QStringLiteral("BancoImagens1"));
    ASSERT_NE(banco, nullptr);
    QTabBar* abas = f().PageControl1->tabBar();
    const int aba = f().PageControl1->indexOf(f().TabImagens);
    ASSERT_GE(aba, 0);
    EXPECT_EQ(s(abas->tabText(aba)), "Imagens");
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(aba).center());
    tav::test::processa();
    EXPECT_EQ(s(banco->tipo()), "medicos3");
    EXPECT_EQ(banco->Imag->recordCount(), 1);
    EXPECT_TRUE(tav::test::focado() && banco->isAncestorOf(tav::test::focado())) << s(tav::test::caminhoDoFoco());

    // Back to the items, to the first order, and the page again.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(f().PageControl1->indexOf(f().TabExames)).center());
    tav::test::clica(f().Button2);
    ASSERT_EQ(janela->numeroAtual(), primeiro);
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(aba).center());
    tav::test::processa();
    EXPECT_EQ(s(banco->tipo()), "medicos1");
    EXPECT_EQ(banco->Imag->recordCount(), 2);
}

}  // namespace
