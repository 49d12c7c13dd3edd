// The administration schedules of a ward: 40 locked prescriptions of 20
// items each (16 medicines of 30 kits and 4 controls), their slots scheduled,
// checked and circled by five nurses, the patient allergic to a substance
// of some kits, a high-alert product in others. The schedule window chooses
// each prescription in turn (its rows, the nurses named in the tooltips, the
// marks of the kits, the diet page), against the same reads bare on the
// Firebird OO API: the schedule statement, the nurses, the kits and the diet.
#include <benchmark/benchmark.h>

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "prescription/Aprazamento.h"
#include "prescription/Cad_Aprasamento.h"
#include "prescription/MedicacaoRegras.h"

namespace {

constexpr int kAprazPrescricoes = 40;
constexpr int kAprazKits = 30;

struct AprazamentoBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare, bareEstoque;
    std::unique_ptr<TCad_Aprasamento> janela;
    int atendimento = 0;
    int paciente = 0;

    AprazamentoBench() : Programa(QStringLiteral("aprazamento.fdb"), true)
    {
        // The ward's attendance: one inpatient holding the 40 prescriptions.
        atendimento = 990001;
        paciente = 990001;
        executa(QStringLiteral("SELECT 990001, 'PACIENTE DA ALA', 'F' FROM RDB$DATABASE"), "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) ");
        executa(QStringLiteral("SELECT 990001, 990001, 10, 3, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1 FROM RDB$DATABASE"),
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) ");
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        // Slot n: every third scheduled, of those the first two of the day
        // checked and the next one circled; each by one of five nurses.
        QString colunas, valores;
        for (int n = 1; n <= 12; ++n) {
            colunas += QStringLiteral(", OK%1, QX%1, QC%1").arg(n);
            if (n % 3 != 0)
                valores += QStringLiteral(", 'N', NULL, NULL");
            else if (n <= 6)
                valores += QStringLiteral(", 'S', 9001 + MOD(X + %1, 5), 9001 + MOD(X + %1 + 1, 5)").arg(n);
            else if (n == 9)
                valores += QStringLiteral(", 'C', 9001 + MOD(X, 5), 9001 + MOD(X + 2, 5)");
            else
                valores += QStringLiteral(", 'H', 9001 + MOD(X + %1, 5), NULL").arg(n);
        }
        executa(gerador.arg(4) + "SELECT 9001 + X, 'ENF ' || X, 'ENFERMEIRA ' || X, 'S' FROM N", "INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) ");
        executa(gerador.arg(kAprazPrescricoes - 1) + "SELECT 1 + X, " + QString::number(atendimento) + ", CURRENT_TIMESTAMP, 'S', 10 FROM N",
                "INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, HORAINICIO) ");
        executa(gerador.arg(kAprazPrescricoes * 16 - 1) + "SELECT 1 + X / 16, 1 + X, 'MEDICAMENTO ' || X, '6/6 h', 100 + MOD(X, " +
                    QString::number(kAprazKits) + ")" + valores + " FROM N",
                "INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, POSOLOGIA, A_KITS" + colunas + ") ");
        executa(gerador.arg(kAprazPrescricoes * 4 - 1) + "SELECT 1 + X, 1 + X / 4, 'CONTROLE ' || X, '4'" + valores + " FROM N",
                "INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO" + colunas + ") ");
        // Kits of two products each; every fifth product high-alert, every seventh of the allergy's substance.
        executa(gerador.arg(kAprazKits - 1) + "SELECT 100 + X, 'KIT ' || X FROM N", "INSERT INTO PACOTE1 (PACOTE, NOME) ");
        executa(gerador.arg(kAprazKits * 2 - 1) + "SELECT 1 + X, 100 + X / 2, 5000 + X FROM N", "INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) ");
        executa(QStringLiteral("SELECT 990001, ") + QString::number(paciente) + ", 1 FROM RDB$DATABASE",
                "INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, PRINCIPIO) ");
        estoque(gerador.arg(kAprazKits * 2 - 1) + "SELECT 5000 + X, 'PRODUTO ' || X, 'S', IIF(MOD(X, 5) = 0, 'S', 'N') FROM N",
                "INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) ");
        estoque(QStringLiteral("SELECT 1, 'SUBSTANCIA' FROM RDB$DATABASE"), "INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) ");
        estoque(gerador.arg(kAprazKits * 2 - 1) + "SELECT 1 + X, 5000 + X, IIF(MOD(X, 7) = 0, 1, 2) FROM N",
                "INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) ");
        bare = std::make_unique<bench::BareFirebird>(banco);
        bareEstoque = std::make_unique<bench::BareFirebird>(bancoEstoque);
        // The window on the ward's attendance, all its prescriptions listed.
        janela = std::make_unique<TCad_Aprasamento>();
        janela->CheckBox2->setChecked(false);
        janela->w_Paciente->setText(QString::number(atendimento));
        janela->w_PacienteExit();
        std::fprintf(stderr, "attendance %d, patient %d: %d prescriptions listed (%d messages)\n", atendimento, paciente,
                     static_cast<int>(janela->prescricoes().size()), respostas.mensagens);
    }
    ~AprazamentoBench()
    {
        janela.reset();
        bare.reset();
        bareEstoque.reset();
    }

    int valor(const QString& sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        q.open();
        return q.eof() ? 0 : q.field(0)->asInteger();
    }
    void executa(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
    void estoque(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }
};

AprazamentoBench* g_aprazamento = nullptr;

// Statements the database layer runs while counting.
int g_aprazComandos = 0;
void aprazConta(const QString&, const std::vector<QVariant>&) { ++g_aprazComandos; }

// The statements of the bare reads of one prescription (one each below).
constexpr int kAprazComandosNus = 5;

void BM_Aprazamento_Janela(benchmark::State& state)
{
    AprazamentoBench& b = *g_aprazamento;
    TCad_Aprasamento& j = *b.janela;
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (int p = 0; p < j.prescricoes().size(); ++p) {
            // The ward's prescriptions only, whatever the demo attendance had.
            if (j.prescricoes()[p].numero > kAprazPrescricoes) continue;
            j.DBGrid1CellClick(p);
            linhas += static_cast<int>(j.linhas().size());
        }
    }
    state.counters["linhas"] = linhas;
}

void BM_Aprazamento_Ala(benchmark::State& state)
{
    AprazamentoBench& b = *g_aprazamento;
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (int p = 1; p <= kAprazPrescricoes; ++p) linhas += static_cast<int>(aprazamento::le(*b.sgbd->Fatura, p, QString(), 0, b.sgbd->TransFatura).size());
    }
    state.counters["linhas"] = linhas;
}

// The statement of the schedule with its parameter marks.
QByteArray aprazSqlNu()
{
    QString sql = aprazamento::sqlLeitura();
    sql.replace(QStringLiteral(":PRESCRICAO"), QStringLiteral("?"));
    return sql.toUtf8();
}

void BM_Bare_Aprazamento_Ala(benchmark::State& state)
{
    AprazamentoBench& b = *g_aprazamento;
    const int parametros = static_cast<int>(aprazamento::sqlLeitura().count(QStringLiteral(":PRESCRICAO")));
    bench::ComandoNu c(*b.bare, aprazSqlNu());
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (int p = 1; p <= kAprazPrescricoes; ++p) {
            for (int i = 0; i < parametros; ++i) c.inteiro(static_cast<unsigned>(i), p);
            linhas += c.le();
        }
    }
    state.counters["linhas"] = linhas;
}

// A statement of the window with its named parameters as marks.
QByteArray aprazMarcasNuas(QString sql)
{
    static const QRegularExpression nome(QStringLiteral(":[A-Z][A-Z0-9_]*"));
    sql.replace(nome, QStringLiteral("?"));
    return sql.toUtf8();
}

// What the window needs of the database for each prescription, bare: the
// schedule, its five nurses, the kits of its rows with their products and
// the patient's allergies (by the prescription's key), the products' high-
// alert flags and substances (by their codes), the diet rows. The same
// statements as the window's, prepared once; the products' codes of each
// prescription are found before timing.
void BM_Bare_Aprazamento_Leituras(benchmark::State& state)
{
    AprazamentoBench& b = *g_aprazamento;
    const int parametros = static_cast<int>(aprazamento::sqlLeitura().count(QStringLiteral(":PRESCRICAO")));
    bench::ComandoNu agenda(*b.bare, aprazSqlNu());
    bench::ComandoNu nomes(*b.bare, "SELECT CODIGO, A_NOME FROM USUARIOS WHERE CODIGO IN (9001,9002,9003,9004,9005)");
    const QString sqlKits = prescricao::sqlKitsDaPrescricao();
    const int parametrosKits = static_cast<int>(sqlKits.count(QStringLiteral(":PRESCRICAO")));
    bench::ComandoNu kits(*b.bare, aprazMarcasNuas(sqlKits));
    // Each prescription's lists of products, and a statement per text of list.
    std::map<QString, std::unique_ptr<bench::ComandoNu>> produtos;
    std::vector<std::vector<std::pair<bench::ComandoNu*, QList<int>>>> listas(kAprazPrescricoes + 1);
    for (int p = 1; p <= kAprazPrescricoes; ++p) {
        db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT DISTINCT I.CODIGO FROM NOTAMED2 N JOIN PACOTE2 I ON I.PACOTE = N.A_KITS "
                                "WHERE N.A_NOTAMED = :P AND N.A_KITS > 0 AND I.CODIGO IS NOT NULL"));
        q.setParam(QStringLiteral("P"), p);
        q.open();
        QList<int> codigos;
        for (; !q.eof(); q.next()) codigos << q.field(0)->asInteger();
        for (const prescricao::ListaCodigos& lista : prescricao::ListasDeCodigos(codigos)) {
            const QString sql = prescricao::sqlProdutosDosKits(lista);
            auto& c = produtos[sql];
            if (!c) c = std::make_unique<bench::ComandoNu>(*b.bareEstoque, aprazMarcasNuas(sql));
            listas[p].emplace_back(c.get(), lista.valores);
        }
    }
    bench::ComandoNu dieta(*b.bare, "SELECT DIETA, QX1, QX2, QX3, QX4, QX5, QX6, QX7, QX8, SUSPENSO FROM NOTAMEDDIETA WHERE PRESCRICAO = ? ORDER BY CODIGO");
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (int p = 1; p <= kAprazPrescricoes; ++p) {
            for (int i = 0; i < parametros; ++i) agenda.inteiro(static_cast<unsigned>(i), p);
            linhas += agenda.le();
            nomes.le();
            for (int i = 0; i < parametrosKits; ++i) kits.inteiro(static_cast<unsigned>(i), p);
            kits.le();
            for (auto& [c, valores] : listas[p]) {
                // The list's codes, once for the products and once for their substances.
                const int n = static_cast<int>(valores.size());
                for (int i = 0; i < n; ++i) {
                    c->inteiro(static_cast<unsigned>(i), valores[i]);
                    c->inteiro(static_cast<unsigned>(n + i), valores[i]);
                }
                c->le();
            }
            dieta.inteiro(0, p);
            dieta.le();
        }
    }
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Aprazamento_Janela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aprazamento_Ala)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Aprazamento_Ala)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Aprazamento_Leituras)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        AprazamentoBench b;
        g_aprazamento = &b;
        // Statements per opening of a prescription in the window, counted on one pass.
        db::setExecuteObserver(aprazConta);
        int aberturas = 0;
        for (int p = 0; p < b.janela->prescricoes().size(); ++p) {
            if (b.janela->prescricoes()[p].numero > kAprazPrescricoes) continue;
            b.janela->DBGrid1CellClick(p);
            ++aberturas;
        }
        db::setExecuteObserver(nullptr);
        const double porAbertura = aberturas ? static_cast<double>(g_aprazComandos) / aberturas : 0;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double janela = reporter.median("BM_Aprazamento_Janela"), le = reporter.median("BM_Aprazamento_Ala");
        const double nu = reporter.median("BM_Bare_Aprazamento_Ala"), leituras = reporter.median("BM_Bare_Aprazamento_Leituras");
        if (le > 0 && nu > 0) std::fprintf(stderr, "ward schedules read/bare reads ratio: %.2fx (target <= 1.50x)\n", le / nu);
        if (janela > 0 && leituras > 0)
            std::fprintf(stderr,
                         "ward schedule window/bare reads of schedule, users, kits and diet ratio: %.2fx (target <= 1.50x); "
                         "statements per opening: window %.1f, bare %d\n",
                         janela / leituras, porAbertura, kAprazComandosNus);
        if (janela > 0 && nu > 0) std::fprintf(stderr, "ward schedule window/bare schedule read alone: %.2fx\n", janela / nu);
        g_aprazamento = nullptr;
    });
}
