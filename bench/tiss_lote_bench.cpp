// 500 SP/SADT guides of 20 executed procedures each, in lots of 100, written
// through the component (file appended per writer call, the epilogue's hash
// over the file read back, its final name) against the floor of the same
// work: the same bytes written the plainest way (the tags and the escaped
// values appended to one growing byte buffer, written to the file once under
// the final name) and the hash as it is defined, one MD5 over every value in
// file order, collected as each value is appended. The floor calls none of
// the program's routines. Before timing, both sides write the lots once and
// their files are compared byte for byte: the benchmark stops when they
// differ. The schema validation is left out of both (no schema folder: the
// component's check returns at once); the regulator's validation is a
// separate cost.
//
// TAV_BENCH_ROWS sets the guide count (default 500).
#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "bench/Apoio.h"
#include "tiss/uZAruvEDE.h"

namespace {

// Builds the same lots of guides twice, once through tiss::ZAruvEDE and once by plain appends to a
// byte buffer, and compares the time each takes. tissLotesComponente fills the component's message
// fields and calls its writer methods in the order of the elements; tissLotesDireto writes the
// expected text through TissLoteNu, with the values already in their final form. Both return the
// file names in lot order, which tissComparaLados uses to pair the files before main lets the
// benchmarks run. A value changed on one side must be changed on the other, or nothing is timed.
const int kTissLinhas = 20;
// The schema's cap: a lot holds at most 100 guides, so both sides write the
// guides as lots of 100.
const int kTissGuiasPorLote = 100;

// d counts days from 1 December 2026 and wraps after 28: 0 is the 1st, 27 the 28th, 28 the 1st
// again. h is the full hour, 10 for the header's time.
QDateTime tissBenchDia(int d, int h = 0) { return QDateTime(QDate(2026, 12, 1 + d % 28), QTime(h, 0)); }

// Sets the values that stay the same in all guides; lot number, guide number, procedure lines and
// totals are set in the loops of tissLotesComponente. The texts are in raw form, and the floor's
// literals show the form they must take in the file: 345 becomes 000345, José da Conceição becomes
// JOSE DA CONCEICAO, SP becomes 35.
void tissBenchPreenche(tiss::ZAruvEDE& c, const QString& pasta)
{
    auto& cfg = c.XMLConfig();
    cfg.setVersionXSD(tiss::TversionXSD::v3_05_00);
    cfg.setValidateShowForm(false);
    cfg.setXsdLocation(QDir(pasta).filePath(QStringLiteral("sem-esquema")));
    cfg.setPastaSaida(pasta);
    auto& cab = c.mensagemTISS().cabecalho;
    cab.identificacaoTransacao.sequencialTransacao = QStringLiteral("1");
    cab.identificacaoTransacao.dataRegistroTransacao = tissBenchDia(0, 10);
    cab.identificacaoTransacao.horaRegistroTransacao = tissBenchDia(0, 10);
    cab.origem.identificacaoPrestador = QStringLiteral("12345");
    cab.destino.registroANS = QStringLiteral("345");
    c.mensagemTISS().prestadorParaOperadora.loteGuias.numeroLote = QStringLiteral("77");
    auto& g = c.mensagemTISS().prestadorParaOperadora.loteGuias.guiasTISS.guiaSP_SADT;
    g.cabecalhoGuia.registroANS = QStringLiteral("345");
    g.dadosBeneficiario.numeroCarteira = QStringLiteral("0012345678");
    g.dadosBeneficiario.nomeBeneficiario = QStringLiteral("José da Conceição");
    g.dadosSolicitante.contratadoSolicitante.identificacaoContratado = QStringLiteral("12345");
    g.dadosSolicitante.contratadoSolicitante.nomeContratado = QStringLiteral("Hospital Demonstração");
    g.dadosSolicitante.profissionalSolicitante.nomeProfissional = QStringLiteral("Ana Médica");
    g.dadosSolicitante.profissionalSolicitante.conselhoProfissional = QStringLiteral("06");
    g.dadosSolicitante.profissionalSolicitante.numeroConselhoProfissional = QStringLiteral("123456");
    g.dadosSolicitante.profissionalSolicitante.UF = QStringLiteral("SP");
    g.dadosSolicitante.profissionalSolicitante.CBOS = QStringLiteral("225125");
    g.dadosSolicitacao.caraterAtendimento = QStringLiteral("1");
    g.dadosExecutante.identificadorContratado = QStringLiteral("11222333000181");
    g.dadosExecutante.nomeContratado = QStringLiteral("Hospital Demonstração");
    g.dadosExecutante.CNES = QStringLiteral("2345678");
    g.dadosAtendimento.tipoAtendimento = QStringLiteral("05");
    g.dadosAtendimento.indicacaoAcidente = QStringLiteral("9");
    auto& p = g.procedimentosExecutados;
    p.procedimento.codigoTabela = QStringLiteral("22");
    p.procedimento.descricaoProcedimento = QStringLiteral("Hemograma completo");
    p.quantidadeExecutada = 1;
    p.reducaoAcrescimo = 1;
}

// The lots through the component into `pasta`; the names of the files
// written, in order.
QStringList tissLotesComponente(const QString& pasta, int guias)
{
    QStringList arquivos;
    // One component writes all the lots, so a field keeps its value from guide to guide until it
    // is assigned again.
    tiss::ZAruvEDE c;
    tissBenchPreenche(c, pasta);
    auto& g = c.mensagemTISS().prestadorParaOperadora.loteGuias.guiasTISS.guiaSP_SADT;
    // 500 guides make 5 lots, numbered 77 to 81. The std::min below ends the last lot early when
    // the count is no multiple of 100, so 250 guides make lots of 100, 100 and 50.
    for (int inicio = 0; inicio < guias; inicio += kTissGuiasPorLote) {
        c.mensagemTISS().prestadorParaOperadora.loteGuias.numeroLote = QString::number(77 + inicio / kTissGuiasPorLote);
        c.geraCabecalho();
        c.abreLoteGuias();
        for (int i = inicio; i < std::min(guias, inicio + kTissGuiasPorLote); ++i) {
            g.cabecalhoGuia.numeroGuiaPrestador = QString::number(100000 + i);
            // Each call adds its piece at the end of the file, so the order here is the order of
            // the elements, and each abre call needs its fecha call after the pieces it holds.
            c.abreGuiaSADT();
            c.geraCabecalhoSADT();
            c.geraAutorizacaoSADT();
            c.geraBeneficiarioSADT();
            c.geraSolicitanteSADT();
            c.geraDadosSolicitacaoSADT();
            c.geraDadosExecutanteSADT();
            c.geraDadosAtendimentoSADT();
            c.abreProcedimentosExecutadosSADT();
            for (int l = 0; l < kTissLinhas; ++l) {
                auto& p = g.procedimentosExecutados;
                p.sequencialItem = quint16(l + 1);
                p.dataExecucao = tissBenchDia(l);
                p.procedimento.codigoProcedimento = QString::number(40301630 + l);
                // Halves are exact in binary, and the floor's cents are the same amounts: l = 3
                // gives 15.5 here and 1550 there.
                p.valorUnitario = 12.5 + l;
                p.valorTotal = 12.5 + l;
                c.abreProcedimentoExecutadoSADT();
                c.geraProcedimentoSADT();
                c.fechaProcedimentoExecutadoSADT();
            }
            c.fechaProcedimentosExecutadosSADT();
            // The sum of the twenty lines: 20 times 12.5 plus 0 to 19, so 250 + 190. A change of
            // kTissLinhas changes it here and in the floor's 44000 cents.
            g.valorTotal.valorProcedimentos = 440;
            g.valorTotal.valorTotalGeral = 440;
            c.geraValorTotalSADT(false);
            c.fechaGuiaSADT();
        }
        c.fechaLoteGuias();
        c.geraRodape();
        benchmark::DoNotOptimize(c.getHash());
        // Read after geraRodape, because the final name contains the hash, known only when the
        // lot's values are complete.
        arquivos << c.XMLConfig().fileName();
    }
    return arquivos;
}

// The floor's writer: the file's bytes and the hash's text, each one
// growing buffer. The values are plain ISO-8859-1 text.
struct TissLoteNu {
    QByteArray xml;
    QByteArray texto;   // what the hash covers: the values, unescaped, in file order

    // Two blanks per level. Nothing tracks the open elements: the caller gives the level and must
    // close with the same name and level it opened.
    void recuo(int nivel) { xml.append(qsizetype(2 * nivel), ' '); }
    void abre(int nivel, const char* nome)
    {
        recuo(nivel);
        xml += "<ans:";
        xml += nome;
        xml += ">\r\n";
    }
    void fecha(int nivel, const char* nome)
    {
        recuo(nivel);
        xml += "</ans:";
        xml += nome;
        xml += ">\r\n";
    }
    // Adds a value to both buffers, escaped in the file's and raw in the hash's: A&B takes seven
    // bytes in the file but is hashed as its three. Tags and indentation go to xml alone and never
    // reach texto.
    void el(int nivel, const char* nome, QByteArrayView v)
    {
        recuo(nivel);
        xml += "<ans:";
        xml += nome;
        xml += '>';
        // Escaped as an XML writer escapes text.
        for (const char ch : v) {
            switch (ch) {
            case '<': xml += "&lt;"; break;
            case '>': xml += "&gt;"; break;
            case '&': xml += "&amp;"; break;
            case '"': xml += "&quot;"; break;
            default: xml += ch; break;
            }
        }
        xml += "</ans:";
        xml += nome;
        xml += ">\r\n";
        texto += v;
    }
    void el(int nivel, const char* nome, long long n)
    {
        // 24 bytes hold any long long with its sign. to_chars puts no zero at the end, so the
        // length comes from the pointer it returns.
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, n);
        el(nivel, nome, QByteArrayView(b, r.ptr - b));
    }
    // An amount in cents, with two decimals and ".".
    void valor(int nivel, const char* nome, long long centavos)
    {
        // Integer arithmetic keeps the two decimals exact: 1250 gives 12, then 5 and 0, so 12.50,
        // and 5 gives 0.05. The amount must be zero or more, as a negative remainder would not
        // give digits.
        char b[32];
        const auto r = std::to_chars(b, b + sizeof b, centavos / 100);
        char* p = r.ptr;
        *p++ = '.';
        *p++ = char('0' + centavos % 100 / 10);
        *p++ = char('0' + centavos % 10);
        el(nivel, nome, QByteArrayView(b, p - b));
    }
};

// The same lots, the floor's way, into `pasta`; the names of the files
// written, in order.
QStringList tissLotesDireto(const QString& pasta, int guias)
{
    QStringList arquivos;
    // Kept across lots: resize(0) empties the buffers but leaves their memory, so later lots need
    // not grow them from nothing.
    TissLoteNu x;
    for (int inicio = 0; inicio < guias; inicio += kTissGuiasPorLote) {
        x.xml.resize(0);
        x.texto.resize(0);
        const int lote = 77 + inicio / kTissGuiasPorLote;
        // Appended directly, as the declaration and the root tag carry no element value and so
        // stay out of the hash.
        x.xml += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                 "<ans:mensagemTISS xmlns:ans=\"http://www.ans.gov.br/padroes/tiss/schemas\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                 "xsi:schemaLocation=\"http://www.ans.gov.br/padroes/tiss/schemas "
                 "http://www.ans.gov.br/padroes/tiss/schemas/tissv3_05_00.xsd\">\r\n";
        x.abre(1, "cabecalho");
        x.abre(2, "identificacaoTransacao");
        x.el(3, "tipoTransacao", "ENVIO_LOTE_GUIAS");
        x.el(3, "sequencialTransacao", "1");
        x.el(3, "dataRegistroTransacao", "2026-12-01");
        x.el(3, "horaRegistroTransacao", "10:00:00");
        x.fecha(2, "identificacaoTransacao");
        x.abre(2, "origem");
        x.abre(3, "identificacaoPrestador");
        x.el(4, "codigoPrestadorNaOperadora", "12345");
        x.fecha(3, "identificacaoPrestador");
        x.fecha(2, "origem");
        x.abre(2, "destino");
        x.el(3, "registroANS", "000345");
        x.fecha(2, "destino");
        x.el(2, "Padrao", "3.05.00");
        x.fecha(1, "cabecalho");
        x.abre(1, "prestadorParaOperadora");
        x.abre(2, "loteGuias");
        x.el(3, "numeroLote", lote);
        x.abre(3, "guiasTISS");
        for (int i = inicio; i < std::min(guias, inicio + kTissGuiasPorLote); ++i) {
            x.abre(4, "guiaSP-SADT");
            x.abre(5, "cabecalhoGuia");
            x.el(6, "registroANS", "000345");
            x.el(6, "numeroGuiaPrestador", 100000 + i);
            x.fecha(5, "cabecalhoGuia");
            x.abre(5, "dadosBeneficiario");
            x.el(6, "numeroCarteira", "0012345678");
            x.el(6, "atendimentoRN", "N");
            // Capitals without accents are the final form of what tissBenchPreenche sets. The
            // floor does no conversion of its own, so that work counts only for the component.
            x.el(6, "nomeBeneficiario", "JOSE DA CONCEICAO");
            x.fecha(5, "dadosBeneficiario");
            x.abre(5, "dadosSolicitante");
            x.abre(6, "contratadoSolicitante");
            x.el(7, "codigoPrestadorNaOperadora", "12345");
            x.el(7, "nomeContratado", "HOSPITAL DEMONSTRACAO");
            x.fecha(6, "contratadoSolicitante");
            x.abre(6, "profissionalSolicitante");
            x.el(7, "nomeProfissional", "ANA MEDICA");
            x.el(7, "conselhoProfissional", "06");
            x.el(7, "numeroConselhoProfissional", "123456");
            x.el(7, "UF", "35");
            x.el(7, "CBOS", "225125");
            x.fecha(6, "profissionalSolicitante");
            x.fecha(5, "dadosSolicitante");
            x.abre(5, "dadosSolicitacao");
            x.el(6, "caraterAtendimento", "1");
            x.fecha(5, "dadosSolicitacao");
            x.abre(5, "dadosExecutante");
            x.abre(6, "contratadoExecutante");
            x.el(7, "cnpjContratado", "11222333000181");
            x.el(7, "nomeContratado", "HOSPITAL DEMONSTRACAO");
            x.fecha(6, "contratadoExecutante");
            x.el(6, "CNES", "2345678");
            x.fecha(5, "dadosExecutante");
            x.abre(5, "dadosAtendimento");
            x.el(6, "tipoAtendimento", "05");
            x.el(6, "indicacaoAcidente", "9");
            x.fecha(5, "dadosAtendimento");
            x.abre(5, "procedimentosExecutados");
            for (int l = 0; l < kTissLinhas; ++l) {
                // The day of tissBenchDia(l): December 2026, 1 to 28.
                const int dia = 1 + l % 28;
                // Exactly ten characters with no zero at the end, hence the explicit length; l = 4
                // gives 2026-12-05.
                const char data[] = {'2', '0', '2', '6', '-', '1', '2', '-', char('0' + dia / 10), char('0' + dia % 10)};
                x.abre(6, "procedimentoExecutado");
                x.el(7, "sequencialItem", l + 1);
                x.el(7, "dataExecucao", QByteArrayView(data, sizeof data));
                x.abre(7, "procedimento");
                x.el(8, "codigoTabela", "22");
                x.el(8, "codigoProcedimento", 40301630 + l);
                x.el(8, "descricaoProcedimento", "HEMOGRAMA COMPLETO");
                x.fecha(7, "procedimento");
                x.el(7, "quantidadeExecutada", "1");
                x.el(7, "reducaoAcrescimo", "1.00");
                x.valor(7, "valorUnitario", 1250 + 100 * l);
                x.valor(7, "valorTotal", 1250 + 100 * l);
                x.fecha(6, "procedimentoExecutado");
            }
            x.fecha(5, "procedimentosExecutados");
            x.abre(5, "valorTotal");
            x.valor(6, "valorProcedimentos", 44000);
            x.valor(6, "valorTotalGeral", 44000);
            x.fecha(5, "valorTotal");
            x.fecha(4, "guiaSP-SADT");
        }
        x.fecha(3, "guiasTISS");
        x.fecha(2, "loteGuias");
        x.fecha(1, "prestadorParaOperadora");
        // Taken before the epilogue is added, once per lot. The hash line then goes to xml by
        // hand, since el would add the hash itself to texto.
        const QByteArray hash = QCryptographicHash::hash(x.texto, QCryptographicHash::Md5).toHex();
        x.abre(1, "epilogo");
        x.recuo(2);
        x.xml += "<ans:hash>" + hash + "</ans:hash>\r\n";
        x.fecha(1, "epilogo");
        // Written by hand because fecha would add a line end, and the file ends right after this
        // tag.
        x.xml += "</ans:mensagemTISS>";
        // The lot's final name: its number in 12 digits, "_", the hash.
        char numero[13];
        std::snprintf(numero, sizeof numero, "%012d", lote);
        const QString nome =
            QDir(pasta).filePath(QLatin1String(numero) + QLatin1Char('_') + QLatin1String(hash) + QLatin1String(".xml"));
        QFile f(nome);
        // A failed open or a short write returns an empty list, whatever lots were already
        // written; both callers take that as a failure.
        if (!f.open(QIODevice::WriteOnly) || f.write(x.xml) != x.xml.size()) return {};
        arquivos << nome;
    }
    return arquivos;
}

void BM_Lote_Componente(benchmark::State& state)
{
    const int guias = bench::rows(500);
    for (auto _ : state) {
        // A fresh folder for each iteration, so no lot finds a file of its name; making and
        // removing it is timed, on both sides alike.
        QTemporaryDir pasta;
        benchmark::DoNotOptimize(tissLotesComponente(pasta.path(), guias));
    }
}
// Measured by wall time, since waiting for the disk does not show in CPU time.
BENCHMARK(BM_Lote_Componente)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lote_Direto(benchmark::State& state)
{
    const int guias = bench::rows(500);
    for (auto _ : state) {
        QTemporaryDir pasta;
        // The empty list marks a failed write; without this check the shortened work would be
        // reported as a fast time.
        if (tissLotesDireto(pasta.path(), guias).isEmpty()) state.SkipWithError("arquivo");
    }
}
BENCHMARK(BM_Lote_Direto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both sides' lots, written once: the same names (so the same hashes) and
// the same bytes, else what differs first. Empty when they match.
QString tissComparaLados(int guias)
{
    // Two folders, because matching lots have the same file names.
    QTemporaryDir a, b;
    const QStringList componente = tissLotesComponente(a.path(), guias);
    const QStringList direto = tissLotesDireto(b.path(), guias);
    // Two empty lists also fail, or a run without guides would count as a match. Equal sizes let
    // the loop use one index for both lists.
    if (componente.size() != direto.size() || componente.isEmpty())
        return QStringLiteral("%1 lotes pelo componente, %2 diretos").arg(componente.size()).arg(direto.size());
    for (qsizetype i = 0; i < componente.size(); ++i) {
        const QString nc = QFileInfo(componente.at(i)).fileName(), nd = QFileInfo(direto.at(i)).fileName();
        if (nc != nd) return QStringLiteral("lote %1: %2 pelo componente, %3 direto").arg(i + 1).arg(nc, nd);
        QFile fc(componente.at(i)), fd(direto.at(i));
        if (!fc.open(QIODevice::ReadOnly) || !fd.open(QIODevice::ReadOnly)) return QStringLiteral("lote %1 ilegível").arg(i + 1);
        const QByteArray bc = fc.readAll(), bd = fd.readAll();
        if (bc == bd) continue;
        // Ends at the first byte that differs or, if one file is the start of the other, at the
        // shorter one's length. The message shows up to 60 bytes beginning 20 before that point,
        // or at the file's start when k is under 20.
        qsizetype k = 0;
        while (k < bc.size() && k < bd.size() && bc.at(k) == bd.at(k)) ++k;
        return QStringLiteral("lote %1 difere no byte %2 (%3 e %4 bytes): \"%5\" pelo componente, \"%6\" direto")
            .arg(i + 1)
            .arg(k + 1)
            .arg(bc.size())
            .arg(bd.size())
            .arg(QString::fromLatin1(bc.mid(qMax<qsizetype>(0, k - 20), 60)), QString::fromLatin1(bd.mid(qMax<qsizetype>(0, k - 20), 60)));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    // Set inside the callback, whose own return only ends the callback, and turned into the exit
    // code at the end.
    int diferem = 0;
    const int rc = bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        // A floor that writes other bytes measures other work.
        const QString diferenca = tissComparaLados(bench::rows(500));
        if (!diferenca.isEmpty()) {
            std::fprintf(stderr, "Os lados escrevem lotes diferentes: %s\n", qPrintable(diferenca));
            diferem = 1;
            return;
        }
        std::fprintf(stderr, "Os lados escrevem os mesmos lotes, byte a byte.\n");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double c = reporter.median("BM_Lote_Componente");
        const double d = reporter.median("BM_Lote_Direto");
        // Skipped when either median is 0, so nothing is divided by zero.
        if (c > 0 && d > 0) std::fprintf(stderr, "Lote Componente/Direto ratio: %.2fx (target <= 1.50x)\n", c / d);
    });
    // A nonzero code from principal goes first; otherwise 1 tells the calling script that the
    // sides differ and 0 that they match.
    return rc != 0 ? rc : diferem;
}
