// 500 SP/SADT guides of 20 executed procedures each, in lots of 100, written
// through the component (file appended per writer call, the epilogue's hash
// over the file read back, its final name) against the same elements written
// bare with one QXmlStreamWriter into a file, hashed in the same pass over
// the values it writes (the text the hash is defined over). The schema
// validation is left out of both (no schema folder: the component's check
// returns at once); the regulator's validation is a separate cost.
//
// TAV_BENCH_ROWS sets the guide count (default 500).
#include <benchmark/benchmark.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamWriter>
#include <algorithm>
#include <cstdio>

#include "bench/Apoio.h"
#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace {

const int kTissLinhas = 20;
// The schema's cap: a lot holds at most 100 guides, so both sides write the
// guides as lots of 100.
const int kTissGuiasPorLote = 100;

QDateTime tissBenchDia(int d, int h = 0) { return QDateTime(QDate(2026, 12, 1 + d % 28), QTime(h, 0)); }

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

void BM_Lote_Componente(benchmark::State& state)
{
    const int guias = bench::rows(500);
    for (auto _ : state) {
        QTemporaryDir pasta;
        tiss::ZAruvEDE c;
        tissBenchPreenche(c, pasta.path());
        auto& g = c.mensagemTISS().prestadorParaOperadora.loteGuias.guiasTISS.guiaSP_SADT;
        for (int inicio = 0; inicio < guias; inicio += kTissGuiasPorLote) {
            c.mensagemTISS().prestadorParaOperadora.loteGuias.numeroLote = QString::number(77 + inicio / kTissGuiasPorLote);
            c.geraCabecalho();
            c.abreLoteGuias();
            for (int i = inicio; i < std::min(guias, inicio + kTissGuiasPorLote); ++i) {
                g.cabecalhoGuia.numeroGuiaPrestador = QString::number(100000 + i);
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
                    p.valorUnitario = 12.5 + l;
                    p.valorTotal = 12.5 + l;
                    c.abreProcedimentoExecutadoSADT();
                    c.geraProcedimentoSADT();
                    c.fechaProcedimentoExecutadoSADT();
                }
                c.fechaProcedimentosExecutadosSADT();
                g.valorTotal.valorProcedimentos = 440;
                g.valorTotal.valorTotalGeral = 440;
                c.geraValorTotalSADT(false);
                c.fechaGuiaSADT();
            }
            c.fechaLoteGuias();
            c.geraRodape();
            benchmark::DoNotOptimize(c.getHash());
        }
    }
}
BENCHMARK(BM_Lote_Componente)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same elements in one pass: one writer over one file, then the hash.
void BM_Lote_Direto(benchmark::State& state)
{
    const int guias = bench::rows(500);
    for (auto _ : state) {
        QTemporaryDir pasta;
        for (int inicio = 0; inicio < guias; inicio += kTissGuiasPorLote) {
            const QString nome = QDir(pasta.path()).filePath(QStringLiteral("lote%1.xml").arg(inicio / kTissGuiasPorLote));
            QFile f(nome);
            if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("arquivo");
            QXmlStreamWriter w(&f);
            w.setAutoFormatting(true);
            w.setAutoFormattingIndent(2);
            w.writeStartDocument();
            w.writeNamespace(QStringLiteral("http://www.ans.gov.br/padroes/tiss/schemas"), QStringLiteral("ans"));
            const QString ns = QStringLiteral("http://www.ans.gov.br/padroes/tiss/schemas");
            // The hash's text is every element's value in file order: fed to
            // the digest as each value is written, never read back.
            QCryptographicHash md5(QCryptographicHash::Md5);
            auto el = [&](const char* n, const QString& v) {
                w.writeTextElement(ns, QLatin1String(n), v);
                md5.addData(v.toLatin1());
            };
            auto abre = [&](const char* n) { w.writeStartElement(ns, QLatin1String(n)); };
            abre("mensagemTISS");
            abre("cabecalho");
            abre("identificacaoTransacao");
            el("tipoTransacao", QStringLiteral("ENVIO_LOTE_GUIAS"));
            el("sequencialTransacao", QStringLiteral("1"));
            el("dataRegistroTransacao", QStringLiteral("2026-12-01"));
            el("horaRegistroTransacao", QStringLiteral("10:00:00"));
            w.writeEndElement();
            abre("origem");
            abre("identificacaoPrestador");
            el("codigoPrestadorNaOperadora", QStringLiteral("12345"));
            w.writeEndElement();
            w.writeEndElement();
            abre("destino");
            el("registroANS", QStringLiteral("000345"));
            w.writeEndElement();
            el("Padrao", QStringLiteral("3.05.00"));
            w.writeEndElement();
            abre("prestadorParaOperadora");
            abre("loteGuias");
            el("numeroLote", QString::number(77 + inicio / kTissGuiasPorLote));
            abre("guiasTISS");
            for (int i = inicio; i < std::min(guias, inicio + kTissGuiasPorLote); ++i) {
                abre("guiaSP-SADT");
                abre("cabecalhoGuia");
                el("registroANS", QStringLiteral("000345"));
                el("numeroGuiaPrestador", QString::number(100000 + i));
                w.writeEndElement();
                abre("dadosBeneficiario");
                el("numeroCarteira", QStringLiteral("0012345678"));
                el("atendimentoRN", QStringLiteral("N"));
                el("nomeBeneficiario", tiss::tiraAcentos(QStringLiteral("José da Conceição")).toUpper());
                w.writeEndElement();
                abre("dadosSolicitante");
                abre("contratadoSolicitante");
                el("codigoPrestadorNaOperadora", QStringLiteral("12345"));
                el("nomeContratado", tiss::tiraAcentos(QStringLiteral("Hospital Demonstração")).toUpper());
                w.writeEndElement();
                abre("profissionalSolicitante");
                el("nomeProfissional", tiss::tiraAcentos(QStringLiteral("Ana Médica")).toUpper());
                el("conselhoProfissional", QStringLiteral("06"));
                el("numeroConselhoProfissional", QStringLiteral("123456"));
                el("UF", tiss::codigoUFIBGE(QStringLiteral("SP")));
                el("CBOS", QStringLiteral("225125"));
                w.writeEndElement();
                w.writeEndElement();
                abre("dadosSolicitacao");
                el("caraterAtendimento", QStringLiteral("1"));
                w.writeEndElement();
                abre("dadosExecutante");
                abre("contratadoExecutante");
                el("cnpjContratado", QStringLiteral("11222333000181"));
                el("nomeContratado", tiss::tiraAcentos(QStringLiteral("Hospital Demonstração")).toUpper());
                w.writeEndElement();
                el("CNES", QStringLiteral("2345678"));
                w.writeEndElement();
                abre("dadosAtendimento");
                el("tipoAtendimento", QStringLiteral("05"));
                el("indicacaoAcidente", QStringLiteral("9"));
                w.writeEndElement();
                abre("procedimentosExecutados");
                for (int l = 0; l < kTissLinhas; ++l) {
                    abre("procedimentoExecutado");
                    el("sequencialItem", QString::number(l + 1));
                    el("dataExecucao", tiss::formataData(tissBenchDia(l)));
                    abre("procedimento");
                    el("codigoTabela", QStringLiteral("22"));
                    el("codigoProcedimento", QString::number(40301630 + l));
                    el("descricaoProcedimento", tiss::tiraAcentos(QStringLiteral("Hemograma completo")).toUpper());
                    w.writeEndElement();
                    el("quantidadeExecutada", QStringLiteral("1"));
                    el("reducaoAcrescimo", QStringLiteral("1.00"));
                    el("valorUnitario", QString::number(12.5 + l, 'f', 2));
                    el("valorTotal", QString::number(12.5 + l, 'f', 2));
                    w.writeEndElement();
                }
                w.writeEndElement();
                abre("valorTotal");
                el("valorProcedimentos", QStringLiteral("440.00"));
                el("valorTotalGeral", QStringLiteral("440.00"));
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndDocument();
            benchmark::DoNotOptimize(md5.result().toHex());
        }
    }
}
BENCHMARK(BM_Lote_Direto)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double c = reporter.median("BM_Lote_Componente");
        const double d = reporter.median("BM_Lote_Direto");
        if (c > 0 && d > 0) std::fprintf(stderr, "Lote Componente/Direto ratio: %.2fx (target <= 1.50x)\n", c / d);
    });
}
