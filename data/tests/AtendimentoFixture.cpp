/*
 * Builds a database holding one patient encounter with its health plan, price tables and
 * currencies, so that test cases can enter charge items and read the values they get. Setup
 * inserts the rows, creates the data modules, installs the fixture's own parameter cache and logs
 * a user in. A case then opens the encounter with abreAtendimento, starts an item with lancaItem
 * and reads it back through valorItem or campoItem. These helpers share the current row of the
 * CPS2 dataset, so their order matters.
 */
#include "data/tests/AtendimentoFixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <QtCore/QDir>
#include <QtCore/QStringList>

#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosUsuarios.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Script.h"

void AtendimentoFixture::SetUp() { SetUpComLinhas(QStringLiteral("atendimento"), {}); }

void AtendimentoFixture::SetUpComLinhas(const QString& modelo, const std::function<void()>& linhas)
{
    ProgramaFixture::SetUp();
    // The rows are the same for every case: made once per program, copied per case.
    abreProgramaComLinhas(modelo, [&] {
        // The base rows go in first, so the rows a case adds can refer to patient 1, plan 10 or
        // encounter 1.
        linhasDoAtendimento();
        if (linhas) linhas();
    });
    // A fatal assertion in a helper only leaves that helper, so without this check the setup would
    // go on without a usable database.
    if (HasFatalFailure()) return;
    criaDados();
    setCacheParametros(&cache);
    Arquivos::LimpaLinhasPendentes();
    logaUsuario(1);
}

void AtendimentoFixture::linhasDoAtendimento()
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (5, 'ANA', 'ANA', 'S')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF) VALUES (1, 'DR. TESTE', 'S', '12345678901')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE) VALUES (1, 'MARIA', 'F', 'RUA A', '123')");
    executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (1, 'HONORARIOS', '1')");
    executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (2, 'TAXAS', '1')");
    executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (3, 'CBHPM', '1')");
    // Currency 5: fee units at 0.50; currency 6: rates at 1.00.
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (5, 'CH', '2020-01-01', '2030-12-31', 0.5)");
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (6, 'TX', '2020-01-01', '2030-12-31', 1)");
    // Plan 10 ties the rows above together: fees use table 1 with currency 5, rates table 2 with
    // currency 6. TABCBHPM is 0, which matches none of the tables 1 to 3.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, "
            "MOETABRX, MOEDATABTOM, CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA, AMBULATORIO, "
            "EMERGENCIA) VALUES (10, 'PLANO SAUDE', 1, 2, 0, 5, 6, 5, 5, 5, 80, 100, 1, 'S', 10, 0, 1, 'S', 'S')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 1, 1, :P0, :P1, :P0, 1, 1, 0, 1)",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
    // The encounter was inserted with an explicit key, so the generator is moved to 1 and its next
    // step gives 2 instead of a duplicate.
    executa("SET GENERATOR GEN_CPS1 TO 1");
}

void AtendimentoFixture::TearDown()
{
    // The cache is a member of the fixture, so the pointer is withdrawn before the object goes
    // away.
    setCacheParametros(nullptr);
    Arquivos::LimpaLinhasPendentes();
    DadosFixture::TearDown();
}

void AtendimentoFixture::parametro(const QString& nome, const QString& valor)
{
    // Set again, the parameter takes the new value.
    if (const qsizetype i = cache.VetorConfig.indexOf(nome); i >= 0 && i < cache.VetorConfigVal.size()) {
        cache.VetorConfigVal[i] = valor;
        return;
    }
    // Both lists grow together, because a value is found by the position of its name.
    cache.VetorConfig << nome;
    cache.VetorConfigVal << valor;
}

void AtendimentoFixture::logaUsuario(int codigo)
{
    DadosUsuarios()->Vendedor->close();
    DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
    DadosUsuarios()->Vendedor->open();
}

void AtendimentoFixture::abreAtendimento(int codigo)
{
    DadosAtendimento()->CPS1->close();
    // The code follows a literal zero: 12 gives "=012", which SQL reads as 12.
    DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    DadosAtendimento()->CPS1->open();
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
}

void AtendimentoFixture::lancaItem(const QString& codigo, const QString& via, const QTime& hora, const QDate& data)
{
    db::DataSet* it = DadosConta()->CPS2;
    it->append();
    if (data.isValid()) it->fieldByName("DATA")->setValue(QDateTime(data, QTime(0, 0)));
    it->fieldByName("HORA")->setValue(QDateTime(data.isValid() ? data : dia, hora));
    if (!via.isEmpty()) it->fieldByName("VIA")->setValue(via);
    // The code is written last, so anything that reacts to it finds date, time and VIA already
    // filled. The row is not posted here.
    it->fieldByName("CODIGOAMB")->setValue(codigo);
}

double AtendimentoFixture::valorItem() const { return DadosConta()->CPS2->fieldByName("VALOR")->asFloat(); }

QString AtendimentoFixture::campoItem(const char* nome) const { return DadosConta()->CPS2->fieldByName(nome)->asString(); }

void AtendimentoFixture::carregaDemonstracao()
{
    db::Script script(*SGBD()->Fatura);
    for (const char* pasta : {"atendimentos", "prontuario"}) {
        const QDir dir(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/") + QLatin1String(pasta));
        // Scripts run in name order within a folder, so one that needs another's rows must sort
        // after it.
        for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) script.runFile(dir.filePath(f));
    }
    SGBD()->TransFatura->commit();
}
