/*
 * Prepares the data and objects for tests of surgery booking. SetUp adds its own rows to those of
 * AtendimentoFixture, logs a user in and creates a TMarcaCirurgia on a transaction of its own. The
 * tests then open a day, append a record, set its fields and save it through the helpers, or drive
 * the real window by keyboard. The rows come in contrasting groups, so that a rule can be tried on
 * both sides of its limit.
 */
#include "surgery/tests/MarcaCirurgiaFixture.h"

#include <QtCore/QString>
#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "surgery/MarcacCirurgica.h"
#include "tests/support/Conduz.h"
#include "tests/support/StdString.h"

void MarcaCirurgiaFixture::SetUp()
{
    AtendimentoFixture::SetUp();
    executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('95', 'CIRURGIA GERAL')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, INTER, AMB, ESPECIAL, SEGUNDA5, QUARTA5, TERCA5T) "
            "VALUES (950, 'DR. CIRURGIAO', 'S', 'S', 'S', '95', '07:00', '07:00', '13:00')");
    // Each string is a complete VALUES list. Room 69 differs from the other two in having ESTADO
    // '0'.
    for (const char* sala : {"61, 'SALA CIRURGICA 1', 'S', '1', '1'", "62, 'SALA CIRURGICA 2', 'S', '1', '1'",
                             "69, 'SALA DESATIVADA', 'S', '0', '1'"})
        executa(QStringLiteral("INSERT INTO SALA (SALA, NOME, TIPO, ESTADO, ANDAR) VALUES (%1)").arg(QLatin1String(sala)));
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, FROMCONVENIO, REVISAO) VALUES (950, 'CONVENIO CIRURGICO', 95, 96, 10, 0)");
    // Each service varies one condition: 95001 carries sex 'F', 95002 an age range of 18 to 60,
    // 95004 is inactive, and 95005 belongs to table 96 while the insurer above has 95 as its
    // TABHON. 95003 carries no restriction and serves as the plain case.
    const char* servicos[] = {
        "95001, '31300010', 95, 'S', 'HISTERECTOMIA', 'F', NULL, NULL",
        "95002, '31300020', 95, 'S', 'ARTROSCOPIA', NULL, 18, 60",
        "95003, '31300030', 95, 'S', 'HERNIORRAFIA', NULL, NULL, NULL",
        "95004, '31300040', 95, 'N', 'SUTURA INATIVA', NULL, NULL, NULL",
        "95005, '31300050', 96, 'S', 'COLECISTECTOMIA', NULL, NULL, NULL",
    };
    for (const char* sv : servicos)
        executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, ATIVO, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, A_TIPO) "
                               "VALUES (%1, 'H')")
                    .arg(QLatin1String(sv)));
    // The birth dates sit on the edges of the 18 to 60 range of service 95002. On 2031-03-10
    // patient 9503 turns 18 and 9504 turns 60, while 9505, born one day after 9503, is still 17.
    // Patient 9502 has no sex recorded.
    const char* pacientes[] = {
        "9501, 'ANA CIRURGIA', 'F', '1980-01-01', '7133330000', 950",
        "9502, 'SEM SEXO', NULL, '1985-01-01', NULL, 950",
        "9503, 'BRUNO DEZOITO', 'M', '2013-03-10', NULL, 950",
        "9504, 'CARLOS SESSENTA', 'M', '1971-03-10', NULL, 950",
        "9505, 'DAVI DEZESSETE', 'M', '2013-03-11', NULL, 950",
    };
    for (const char* p : pacientes)
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, TELEFONE, CONVENIO) VALUES (%1)").arg(QLatin1String(p)));
    // These codes may already be in the CID table, so the row is updated when it exists; a plain
    // insert could fail on a duplicate.
    executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('N40', 'HIPERPLASIA DA PROSTATA', '1') MATCHING (CID10)");
    executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('K80', 'COLELITIASE', NULL) MATCHING (CID10)");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (95101, 'PLACA DE TITANIO')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (95102, 'PARAFUSO CORTICAL')");
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, TIPOGUIA, A_CID) VALUES (9601, 950, 9501, '2031-02-01', '1', 'K80')");
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, TIPOGUIA, A_CID) VALUES (9602, 950, 9501, '2031-02-01', '1', 'K80')");
    // Creates items 96010 to 96016 of request 9601 with alternating procedures: four of 31300030
    // at even i and three of 31300050 at odd i.
    for (int i = 0; i < 7; ++i)
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DATA) VALUES (:P0, 9601, :P1, 1, '2031-02-05')",
                {96010 + i, i % 2 ? QStringLiteral("31300050") : QStringLiteral("31300030")});
    // Request 9602 has the same procedure twice, once without a DATA and once with one.
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS) VALUES (96020, 9602, '31300030', 1)");
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DATA) VALUES (96021, 9602, '31300030', 1, '2031-02-05')");
    executa("INSERT INTO SOLICITAGUIAMM (INDICE, SOLICITAGUIA, CODIGOMM, QUANTIDADE) VALUES (1, 9601, 95101, 2)");
    executa("INSERT INTO SOLICITAGUIAMM (INDICE, SOLICITAGUIA, CODIGOMM, QUANTIDADE) VALUES (2, 9601, 95102, 6)");
    sessao(1);
    // Created before r, which receives only a bare pointer to it; trans must outlive r.
    trans = std::make_unique<db::Transaction>(SGBD()->Fatura);
    r = std::make_unique<TMarcaCirurgia>(SGBD()->Fatura, trans.get());
}

void MarcaCirurgiaFixture::TearDown()
{
    // Released in the reverse order of creation, because r still points to the transaction.
    r.reset();
    trans.reset();
    Sessao().UsuarioEmUso.clear();
    AtendimentoFixture::TearDown();
}

// Sets the user in the session, logs it in and loads its access rights together; a test can call
// it again to continue as another user.
void MarcaCirurgiaFixture::sessao(int usuario)
{
    Sessao().UsuarioEmUso = QString::number(usuario);
    logaUsuario(usuario);
    CarregaAcessos(usuario);
}

void MarcaCirurgiaFixture::abreDia() { r->abreDia(950, diaCirurgia); }

// Leaves the appended record unsaved, so a test can still change fields with poe before it calls
// grava.
void MarcaCirurgiaFixture::novo(int paciente, const QTime& hora)
{
    r->MarcaCir->append();
    poe("HORA", hora);
    poe("CODIGOPAC", paciente);
}

void MarcaCirurgiaFixture::poe(const char* nome, const QVariant& valor) { r->MarcaCir->fieldByName(QLatin1String(nome))->setValue(valor); }

QVariant MarcaCirurgiaFixture::campo(const char* nome) const { return r->MarcaCir->fieldByName(QLatin1String(nome))->value(); }

void MarcaCirurgiaFixture::grava()
{
    // Either exception becomes a recorded failure and the test goes on, since ADD_FAILURE does not
    // stop it. A test that expects a refusal has to call r->grava() directly.
    try {
        r->grava();
    } catch (const db::Abort&) {
        ADD_FAILURE() << "a gravação foi recusada";
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.what();
    }
}

// The window is returned through the parameter because ASSERT_TRUE needs a void function. A failed
// assertion leaves only this helper, so the caller goes on with a window that is set but has no
// doctor or date chosen.
void MarcaCirurgiaFixture::abreJanela(std::unique_ptr<TMarcacCirurgica>& janela)
{
    janela = std::make_unique<TMarcacCirurgica>();
    janela->setProperty("programa", QString::fromUtf8(marcacir::Programa));
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    QLineEdit* codigo = janela->findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
    tav::test::clica(codigo);
    // Selects what the field already holds, so that the typed 950 replaces it instead of being
    // added to it.
    QTest::keyClick(codigo, Qt::Key_A, Qt::ControlModifier);
    tav::test::digita(codigo, QStringLiteral("950"));
    tav::test::tecla(Qt::Key_Tab);
    janela->findChild<QCalendarWidget*>(QStringLiteral("w_Data"))->setSelectedDate(diaCirurgia);
    tav::test::processa();
}
