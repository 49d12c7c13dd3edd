// The guide batch: a lot of two SP/SADT guides, a consultation, a
// hospitalisation summary and a fees guide written through the component and
// compared with a file of our own, its hash, its final name, the regulator's
// schema, and the choices the writers make by version and by value.
#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tiss/LimitesTISS.h"
#include "tiss/tests/TissTeste.h"
#include "tiss/uFunction.h"

namespace {

using tav::tisstest::Componente;
using tav::tisstest::leArquivo;
using namespace tiss;

// Builds the one value type that the date fields and the time fields of the model both take. With
// hour and minute left out it gives midnight, so loteDia(2026, 12, 18) serves a date-only element,
// while loteDia(2026, 12, 18, 10, 30) can fill the registration date and the registration time
// alike: the writers take 2026-12-18 from one and 10:30:00 from the other.
QDateTime loteDia(int ano, int mes, int dia, int h = 0, int m = 0) { return QDateTime(QDate(ano, mes, dia), QTime(h, m)); }

// The MD5 of the values of a message read back as a reader gets them: the
// text between the tags, whitespace between elements left out, the hash
// element's own content too.
QString loteHashIndependente(const QByteArray& xml)
{
    // The stream reader resolves entities, so a name written as "LIMA &amp; FILHOS" adds "LIMA &
    // FILHOS" to the hashed bytes. That makes this count independent of how the component escapes
    // its text: a writer that hashed the escaped form would disagree with it.
    QXmlStreamReader r(xml);
    QByteArray valores;
    // True from the start tag of a hash element until the next start or end tag. The text in
    // between is skipped, so the result is the same whether the document still holds the HASH
    // marker or the finished digest, and the expected files can be hashed before the marker is
    // replaced.
    bool noHash = false;
    // atEnd() also turns true on a parse error, so a malformed document does not hang the loop; it
    // yields the digest of what was read up to that point. No error is reported from here, which
    // is why the tests that care about well-formed output check hasError() on a reader of their
    // own.
    while (!r.atEnd()) {
        r.readNext();
        // name() is the local name without its prefix, so the same test catches <ans:hash> of the
        // TISS messages and the bare <hash> of the SIB file. Text made of whitespace alone is
        // dropped, which removes indentation and line ends, but spaces inside a value count. Each
        // character goes in as one Latin-1 byte, so an accented letter is one byte in the digest
        // and not two.
        if (r.isStartElement()) noHash = r.name() == QLatin1String("hash");
        else if (r.isEndElement()) noHash = false;
        else if (r.isCharacters() && !r.isWhitespace() && !noHash) valores += r.text().toString().toLatin1();
    }
    // Lower-case hexadecimal, 32 characters. The tests compare it as text with getHash(), with the
    // hash element and with the part of the final file name that follows the underscore, so case
    // matters.
    return QString::fromLatin1(QCryptographicHash::hash(valores, QCryptographicHash::Md5).toHex());
}

// Fixture for the batch, SIB and web-service tests. SetUp() prepares the configuration and the
// message header, the guide methods fill the component's own model and call its writers in order,
// and the tests read back the file named by XMLConfig().fileName(). Google Test builds a new
// fixture for each test, so nothing carries over between tests, but within one test the component
// and its model keep the values of earlier guides and lots.
class TissLoteGuias : public ::testing::Test {
protected:
    // Declared before the component and therefore destroyed after it: the folder and all files in
    // it are removed only once the component is gone. Files with a name chosen by a test are put
    // directly in this folder, apart from the output folder "saida" whose entries some tests
    // count.
    QTemporaryDir pasta;
    // One component for the whole test. Its model is reused from guide to guide, so a field that
    // is not assigned again goes out with the value it had before.
    Componente c;
    // Empty when the regulator's schemas are not found. Tests that cannot do without them skip
    // themselves; others only leave out the schema check or use a schema from the test data.
    QString xsd;

    // Gives each test a ready header, so that a test only has to set the body, and where needed
    // the transaction type, the lot number and the version. Derived fixtures must call it before
    // their own settings, because it sets the version to 3.05.00 itself.
    void SetUp() override
    {
        xsd = tav::tisstest::pastaXsd();
        auto& cfg = c.XMLConfig();
        cfg.setVersionXSD(TversionXSD::v3_05_00);
        cfg.setValidateShowForm(false);
        // Finished files are expected in this folder. It is only named here, not created, and
        // starts without files, which is what lets tests state the exact number of files it holds
        // at the end.
        cfg.setPastaSaida(pasta.filePath(QStringLiteral("saida")));
        cfg.setXsdLocation(xsd);
        // These header values recur in every hash worked by hand further down. For a guide lot
        // they give, in file order, ENVIO_LOTE_GUIAS, 77, 2026-12-18, 10:30:00, 12345, 000345 and
        // 3.05.00. Changing one of them changes each of those digests and the expected files.
        auto& cab = c.mensagemTISS().cabecalho;
        cab.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::ENVIO_LOTE_GUIAS;
        cab.identificacaoTransacao.sequencialTransacao = QStringLiteral("77");
        cab.identificacaoTransacao.dataRegistroTransacao = loteDia(2026, 12, 18, 10, 30);
        cab.identificacaoTransacao.horaRegistroTransacao = loteDia(2026, 12, 18, 10, 30);
        cab.origem.identificacaoPrestador = QStringLiteral("12345");
        // Three digits on purpose of the value: the registration goes out padded with zeros to
        // six, so "345" is hashed and written as 000345, as "1234" becomes 001234 in the
        // web-service requests.
        cab.destino.registroANS = QStringLiteral("345");
        // The guide lot's number becomes part of the final file name, padded to twelve digits: 77
        // gives a name starting with 000000000077_. Tests of messages that are not guide lots
        // clear it, and the name then starts with twelve zeros.
        c.mensagemTISS().prestadorParaOperadora.loteGuias.numeroLote = QStringLiteral("77");
    }

    // Returns a reference into the component's own message, not a copy. The guide methods fill the
    // fields through it and the writers, which take no values as arguments, read them from there.
    TguiasTISS& guias() { return c.mensagemTISS().prestadorParaOperadora.loteGuias.guiasTISS; }

    // Set after the first guide's own values, before any of it is written.
    std::function<void(TguiaSP_SADT&)> ajustaSadt1;

    void sadt1()
    {
        // The guide is written in two stages: the fields up to ajustaSadt1 are filled first, then
        // the writers are called in the order of the file, with the single procedure object
        // refilled between calls. A writer puts out what the model holds at the moment of its
        // call, so assignments may not be moved behind the call that needs them.
        TguiaSP_SADT& g = guias().guiaSP_SADT;
        g.cabecalhoGuia.registroANS = QStringLiteral("345");
        g.cabecalhoGuia.numeroGuiaPrestador = QStringLiteral("SADTÁ1");
        g.dadosAutorizacao.numeroGuiaOperadora = QStringLiteral("OP778");
        g.dadosAutorizacao.dataAutorizacao = loteDia(2026, 12, 10);
        g.dadosAutorizacao.senha = QStringLiteral("S3NHA");
        g.dadosAutorizacao.dataValidadeSenha = loteDia(2027, 1, 10);
        g.dadosBeneficiario.numeroCarteira = QStringLiteral(" 0012345678 ");
        // Lower case while the schema's values and the expected text are upper case. The SP/SADT
        // writer both trims and raises this mark, as the case with " s" in ValoresPorGuia shows;
        // the hospitalisation summary only raises it.
        g.dadosBeneficiario.atendimentoRN = QStringLiteral("n");
        g.dadosBeneficiario.nomeBeneficiario = QStringLiteral("José da Conceição");
        g.dadosSolicitante.contratadoSolicitante.identificacaoContratado = QStringLiteral("12345");
        g.dadosSolicitante.contratadoSolicitante.nomeContratado = QStringLiteral("Hospital Demonstração");
        auto& p = g.dadosSolicitante.profissionalSolicitante;
        p.nomeProfissional = QStringLiteral("Ana Médica");
        p.conselhoProfissional = QStringLiteral("06");
        p.numeroConselhoProfissional = QStringLiteral("123456");
        p.UF = QStringLiteral("SP");
        p.CBOS = QStringLiteral("225125");
        g.dadosSolicitacao.dataSolicitacao = loteDia(2026, 12, 9);
        g.dadosSolicitacao.caraterAtendimento = QStringLiteral("1");
        g.dadosSolicitacao.indicacaoClinica = QStringLiteral("dor lombar");
        g.dadosExecutante.identificadorContratado = QStringLiteral("11222333000181");
        g.dadosExecutante.nomeContratado = QStringLiteral("Hospital Demonstração");
        g.dadosExecutante.CNES = QStringLiteral("2345678");
        g.dadosAtendimento.tipoAtendimento = QStringLiteral("05");
        g.dadosAtendimento.indicacaoAcidente = QStringLiteral("9");
        // The description is the one field of the first procedure that is filled before the hook
        // and not assigned again until the second procedure. That is what lets ajustaSadt1 replace
        // it with a value that is too long; quantities, codes and amounts set through the hook
        // would be overwritten further down.
        g.procedimentosExecutados.procedimento.descricaoProcedimento = QStringLiteral("Hemograma completo");
        // An empty std::function converts to false, and calling it would throw
        // std::bad_function_call, hence the test. Setting the member to nullptr switches the hook
        // off again.
        if (ajustaSadt1) ajustaSadt1(g);

        // From here the order of the calls is the order of the elements in the file. A writer may
        // refuse the guide by throwing, for example when the lot already has 100 guides or a value
        // is too long; the rest of this method is then skipped, and the callers check that the
        // file is as it was before.
        c.abreGuiaSADT();
        c.geraCabecalhoSADT();
        c.geraAutorizacaoSADT();
        c.geraBeneficiarioSADT();
        c.geraSolicitanteSADT();
        c.geraDadosSolicitacaoSADT();
        c.geraDadosExecutanteSADT();
        c.geraDadosAtendimentoSADT();
        c.abreProcedimentosExecutadosSADT();
        // One object serves both procedures of this guide. It is filled, written by the four
        // calls, then changed and written again, so the second procedure inherits what is not set
        // anew: the execution date, table 22, the factor 1, the council and the occupation code.
        auto& pr = g.procedimentosExecutados;
        pr.sequencialItem = 1;
        pr.dataExecucao = loteDia(2026, 12, 10);
        pr.horaInicial = loteDia(2026, 12, 10, 8, 0);
        pr.horaFinal = loteDia(2026, 12, 10, 8, 30);
        pr.procedimento.codigoTabela = QStringLiteral("22");
        pr.procedimento.codigoProcedimento = QStringLiteral("40301630");
        // Three units at 12.50 give the 37.50 set as the total below. The tests supply both
        // amounts; the total is an input to the writer here, and it also enters the guide's sum.
        pr.quantidadeExecutada = 3;
        pr.reducaoAcrescimo = 1;
        pr.valorUnitario = 12.5;
        pr.valorTotal = 37.5;
        // A professional's code may go out under different elements. In TidentEquipe this value is
        // written as cpfContratado, while the code 11222333000181 used for the second procedure is
        // written as codigoPrestadorNaOperadora, so the two procedures of the guide cover one
        // value of each sort.
        pr.equipeSadt.codProfissional = QStringLiteral("52998224725");
        pr.equipeSadt.nomeProf = QStringLiteral("Ana Médica");
        pr.equipeSadt.conselho = QStringLiteral("06");
        pr.equipeSadt.numeroConselhoProfissional = QStringLiteral("123456");
        pr.equipeSadt.UF = QStringLiteral("SP");
        pr.equipeSadt.CBOS = QStringLiteral("225125");
        c.abreProcedimentoExecutadoSADT();
        c.geraProcedimentoSADT();
        c.geraEquipeSADT();
        c.fechaProcedimentoExecutadoSADT();
        pr.sequencialItem = 2;
        // Both times have to be emptied by hand, since the object still holds 08:00 and 08:30 of
        // the first procedure. A default QDateTime is invalid, which is how the model says that
        // there is no value.
        pr.horaInicial = {};
        pr.horaFinal = {};
        pr.procedimento.codigoProcedimento = QStringLiteral("40302040");
        pr.procedimento.descricaoProcedimento = QStringLiteral("Glicose");
        pr.quantidadeExecutada = 1;
        pr.viaAcesso = QStringLiteral("1");
        pr.tecnicaUtilizada = QStringLiteral("1");
        // An amount above a thousand is the one that would show a locale's grouping: Brazilian
        // formatting gives 1.234,50, whereas the message needs 1234.50. The first lot test writes
        // this guide under such a locale.
        pr.valorUnitario = 1234.5;
        pr.valorTotal = 1234.5;
        // The participation degree is set only from the second procedure on. For the first one it
        // is empty, and an empty degree produces no grauPart element at all, while a degree of
        // blanks produces an empty element; both cases are checked in ValoresPorGuia.
        pr.equipeSadt.grauPart = QStringLiteral("00");
        pr.equipeSadt.codProfissional = QStringLiteral("11222333000181");
        pr.equipeSadt.nomeProf = QStringLiteral("Clínica Parceira");
        pr.equipeSadt.numeroConselhoProfissional = QStringLiteral("654321");
        pr.equipeSadt.UF = QStringLiteral("RJ");
        c.abreProcedimentoExecutadoSADT();
        c.geraProcedimentoSADT();
        c.geraEquipeSADT();
        c.fechaProcedimentoExecutadoSADT();
        c.fechaProcedimentosExecutadosSADT();
        c.abreOutrasDespesasSADT();
        auto& d = g.outrasDespesas;
        // The item number continues after the two procedures, so the expense is item 3. Its total
        // follows from its own quantity and price: 2.5 units at 4.00 make 10.00, which is also the
        // medicine amount of the guide's totals.
        d.sequencialItem = 3;
        d.codigoDespesa = QStringLiteral("02");
        d.servicosExecutados.dataExecucao = loteDia(2026, 12, 10);
        d.servicosExecutados.codigoTabela = QStringLiteral("20");
        d.servicosExecutados.codigoProcedimento = QStringLiteral("90000001");
        d.servicosExecutados.quantidadeExecutada = 2.5;
        d.servicosExecutados.unidadeMedida = QStringLiteral("001");
        d.servicosExecutados.reducaoAcrescimo = 1;
        d.servicosExecutados.valorUnitario = 4;
        d.servicosExecutados.valorTotal = 10;
        d.servicosExecutados.descricaoProcedimento = QStringLiteral("Dipirona sódica 500 mg");
        c.geraDespesaSADT();
        c.fechaOutrasDespesasSADT();
        // The sums agree with the items written above: 37.50 plus 1234.50 is 1272.00 for the
        // procedures, and with the 10.00 of the expense the guide comes to 1282.00. The values are
        // set by hand, so a change to an item must be carried into these three fields and into the
        // expected file.
        g.valorTotal.valorProcedimentos = 1272;
        g.valorTotal.valorMedicamentos = 10;
        g.valorTotal.valorTotalGeral = 1282;
        c.geraValorTotalSADT(false);
        c.fechaGuiaSADT();
    }

    // The second guide over the same objects: what it does not set stays
    // from the first.
    void sadt2()
    {
        // Requires that sadt1() has run just before on the same model. The registration, the
        // requesting and executing providers and the care data are not set here and go out with
        // the first guide's values; everything that must differ is assigned or cleared one by one.
        TguiaSP_SADT& g = guias().guiaSP_SADT;
        g.cabecalhoGuia.numeroGuiaPrestador = QStringLiteral("SADT2");
        // Replaces the whole authorisation with an empty one. With all its fields empty the writer
        // leaves the dadosAutorizacao block out, although it is still called below.
        g.dadosAutorizacao = {};
        g.dadosBeneficiario.numeroCarteira = QStringLiteral("0099");
        g.dadosBeneficiario.atendimentoRN = QStringLiteral("N");
        // Contains the three characters that are markup in XML. The lot's file must hold LIMA
        // &amp; FILHOS &lt;ME&gt; in upper case, while the hash counts the plain characters.
        g.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Lima & Filhos <ME>");
        g.dadosSolicitacao.dataSolicitacao = {};
        g.dadosSolicitacao.caraterAtendimento = QStringLiteral("2");
        g.dadosSolicitacao.indicacaoClinica.clear();
        c.abreGuiaSADT();
        c.geraCabecalhoSADT();
        c.geraAutorizacaoSADT();
        c.geraBeneficiarioSADT();
        c.geraSolicitanteSADT();
        c.geraDadosSolicitacaoSADT();
        c.geraDadosExecutanteSADT();
        c.geraDadosAtendimentoSADT();
        c.abreProcedimentosExecutadosSADT();
        // The start and end times need no clearing here, because the second procedure of sadt1()
        // has already emptied them. The team writer is not called for this procedure, so the team
        // data still held by the object does not reach the file.
        auto& pr = g.procedimentosExecutados;
        pr.sequencialItem = 1;
        pr.dataExecucao = loteDia(2026, 12, 11);
        pr.procedimento.codigoProcedimento = QStringLiteral("10101012");
        pr.procedimento.descricaoProcedimento = QStringLiteral("Consulta em consultório");
        pr.quantidadeExecutada = 1;
        // Access route and technique were set to "1" for the first guide's second procedure.
        // Without these two clears the consultation written here would carry them too.
        pr.viaAcesso.clear();
        pr.tecnicaUtilizada.clear();
        pr.valorUnitario = 100;
        pr.valorTotal = 100;
        c.abreProcedimentoExecutadoSADT();
        c.geraProcedimentoSADT();
        c.fechaProcedimentoExecutadoSADT();
        c.fechaProcedimentosExecutadosSADT();
        // The totals are emptied as a whole before the two amounts are set; otherwise the first
        // guide's 10.00 for medicines would stay beside a total of 100.00. This guide passes true
        // to the totals writer where the first passes false, so a lot of the two covers both
        // values of that argument.
        g.valorTotal = {};
        g.valorTotal.valorProcedimentos = 100;
        g.valorTotal.valorTotalGeral = 100;
        c.geraValorTotalSADT(true);
        c.fechaGuiaSADT();
    }

    // ajuste: a change to the filled guide before it is written.
    void consulta(const std::function<void()>& ajuste = {})
    {
        // The newborn mark is not set, so the model's initial N goes out. Names are written in
        // upper case and without accents: "Pedro Alves" becomes PEDRO ALVES and "Ana Médica"
        // becomes ANA MEDICA, as the hash worked by hand for this lot shows.
        TguiaConsulta& g = guias().guiaConsulta;
        g.cabecalhoConsulta.registroANS = QStringLiteral("345");
        // The surrounding spaces are trimmed by the writer: the value hashed for this guide is
        // CONS1. An accent in this number, however, is kept, unlike in the names, as the case
        // CONSÁ in ValoresPorGuia states.
        g.cabecalhoConsulta.numeroGuiaPrestador = QStringLiteral(" CONS1 ");
        g.dadosBeneficiario.numeroCarteira = QStringLiteral("0055");
        g.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Pedro Alves");
        g.contratadoExecutante.identificadorContratado = QStringLiteral("12345");
        g.contratadoExecutante.nomeContratado = QStringLiteral("Hospital Demo");
        g.contratadoExecutante.CNES = QStringLiteral("2345678");
        g.profissionalExecutante.nomeProfissional = QStringLiteral("Ana Médica");
        g.profissionalExecutante.conselhoProfissional = QStringLiteral("06");
        g.profissionalExecutante.numeroConselhoProfissional = QStringLiteral("123456");
        // The state is entered by its letters but written as a numeric code: in the values worked
        // by hand for this guide, 35 stands where SP was set, between the council number 123456
        // and the occupation code 225125.
        g.profissionalExecutante.UF = QStringLiteral("SP");
        g.profissionalExecutante.CBOS = QStringLiteral("225125");
        g.indicacaoAcidente = QStringLiteral("9");
        g.dadosAtendimento.dataAtendimento = loteDia(2026, 12, 12);
        g.dadosAtendimento.tipoConsulta = QStringLiteral("1");
        g.dadosAtendimento.procedimento.codigoTabela = QStringLiteral("22");
        g.dadosAtendimento.procedimento.codigoProcedimento = QStringLiteral("10101012");
        // A whole number of reais still goes out with two decimals, as 150.00. A value of zero is
        // written too, as 0.00, since this element is not left out.
        g.dadosAtendimento.procedimento.valorProcedimento = 150;
        g.observacao = QStringLiteral("Retorno em 30 dias");
        // Called when the guide is completely filled and before anything is written, so the
        // caller's change wins over every value above. Tests use it to add validation codes and to
        // empty a mandatory field without repeating the guide.
        if (ajuste) ajuste();
        // The schema fixes this order of blocks. Exchanging the provider and the professional
        // writers still produces a file, but one that fails the schema check, which
        // ForaDaOrdemOuVazioObrigatorioFalhaComALinha shows with exactly these calls.
        c.abreGuiaConsulta();
        c.geraCabecalhoGuiaConsulta();
        c.geraBeneficiarioConsulta();
        c.geraContratadoExecutanteConsulta();
        c.geraProfissionalExecutanteConsulta();
        c.geraDadosAtendimentoConsulta();
        c.fechaGuiaConsulta();
    }

    void resumo()
    {
        // Follows the same pattern as the SP/SADT guide, with more nested blocks: the stay and the
        // discharge data each have their own opening and closing call around the writers of their
        // parts, and these pairs must enclose them as they do here.
        TguiaResumoInternacao& g = guias().guiaResumoInternacao;
        g.cabecalhoGuia.registroANS = QStringLiteral("345");
        g.cabecalhoGuia.numeroGuiaPrestador = QStringLiteral("RES1");
        g.numeroGuiaSolicitacaoInternacao = QStringLiteral("SOL9");
        g.dadosAutorizacao.numeroGuiaOperadora = QStringLiteral("OP900");
        g.dadosAutorizacao.dataAutorizacao = loteDia(2026, 12, 1);
        g.dadosAutorizacao.senha = QStringLiteral("PW1");
        g.dadosBeneficiario.numeroCarteira = QStringLiteral("0077");
        g.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Ação Médica");
        g.dadosExecutante.identificadorContratado = QStringLiteral("11222333000181");
        g.dadosExecutante.nomeContratado = QStringLiteral("Hospital Demo");
        g.dadosExecutante.CNES = QStringLiteral("2345678");
        // Start and end of billing take a date and a time from separate fields, each filled with a
        // full QDateTime. The date fields are left at midnight and the time fields repeat the day,
        // of which only the clock part is meant for the element.
        auto& i = g.dadosInternacao;
        i.caraterAtendimento = QStringLiteral("1");
        i.tipoFaturamento = QStringLiteral("4");
        i.dataInicioFaturamento = loteDia(2026, 12, 1);
        i.horaInicioFaturamento = loteDia(2026, 12, 1, 14, 0);
        i.dataFinalFaturamento = loteDia(2026, 12, 5);
        i.horaFinalFaturamento = loteDia(2026, 12, 5, 10, 0);
        i.tipoInternacao = QStringLiteral("1");
        i.regimeInternacao = QStringLiteral("1");
        g.dadosSaidaInternacao.diagnostico = QStringLiteral("K35");
        g.dadosSaidaInternacao.indicadorAcidente = QStringLiteral("9");
        g.dadosSaidaInternacao.motivoEncerramento = QStringLiteral("12");
        c.abreGuiaResumoInternacao();
        c.geraCabecalhoResumoInternacao();
        c.geraAutorizacaoResumoInternacao();
        c.geraBeneficiarioResumoInternacao();
        c.geraExecutanteResumoInternacao();
        c.abreDadosInternacao();
        c.geraDadosComplementaresInternacao();
        // Nothing is set for the declarations, so the model's initial N for indicadorDORN is what
        // goes out. If that field were emptied, the block would still be written, with an opening
        // and a closing tag and nothing in between.
        c.geraDeclaracoesResumoInternacao();
        c.fechaDadosInternacao();
        c.abreDadosSaidaInternacao();
        c.geraDiagnosticoInternacao();
        c.geraDadosComplementaresSaidaInternacao();
        c.fechaDadosSaidaInternacao();
        c.abreProcedimentosExecutadosResumoInternacao();
        auto& pr = g.procedimentosExecutados;
        pr.sequencialItem = 1;
        pr.dataExecucao = loteDia(2026, 12, 2);
        pr.horaInicial = loteDia(2026, 12, 2, 9, 0);
        pr.horaFinal = loteDia(2026, 12, 2, 10, 30);
        pr.procedimento.codigoTabela = QStringLiteral("22");
        pr.procedimento.codigoProcedimento = QStringLiteral("31003079");
        pr.procedimento.descricaoProcedimento = QStringLiteral("Apendicectomia");
        pr.quantidadeExecutada = 1;
        pr.viaAcesso = QStringLiteral("1");
        pr.tecnicaUtilizada = QStringLiteral("1");
        pr.reducaoAcrescimo = 1;
        pr.valorUnitario = 800;
        pr.valorTotal = 800;
        pr.identEquipe.grauPart = QStringLiteral("00");
        pr.identEquipe.codProfissional = QStringLiteral("52998224725");
        pr.identEquipe.nomeProf = QStringLiteral("Ana Médica");
        pr.identEquipe.conselho = QStringLiteral("06");
        pr.identEquipe.numeroConselhoProfissional = QStringLiteral("123456");
        // The state is in lower case here and in upper case in the other guides, so the comparison
        // with the expected files covers the conversion to the state's code for both spellings.
        pr.identEquipe.UF = QStringLiteral("sp");
        pr.identEquipe.CBOS = QStringLiteral("225125");
        c.abreProcedimentoExecutadoResumoInternacao();
        c.geraProcedimentoResumoInternacao();
        c.geraEquipeResumoInternacao();
        c.fechaProcedimentoExecutadoResumoInternacao();
        c.fechaProcedimentosExecutadosResumoInternacao();
        // 800.00 for the procedure, 1200.00 for daily rates and 7.50 for materials add up to
        // 2007.50. The totals are written before the expenses in this guide, the reverse of the
        // SP/SADT order, so the 7.50 has to be known before the expense below is filled in.
        g.valorTotal.valorProcedimentos = 800;
        g.valorTotal.valorDiarias = 1200;
        g.valorTotal.valorMateriais = 7.5;
        g.valorTotal.valorTotalGeral = 2007.5;
        c.geraValorTotalResumoInternacao(false);
        auto& d = g.outrasDespesas;
        d.sequencialItem = 2;
        d.codigoDespesa = QStringLiteral("03");
        // Refers to item 1, the number given to the procedure above, while the expense itself is
        // item 2. A value of 0 means no link, and the element is then left out.
        d.itemVinculado = 1;
        d.servicosExecutados.dataExecucao = loteDia(2026, 12, 2);
        d.servicosExecutados.codigoTabela = QStringLiteral("19");
        d.servicosExecutados.codigoProcedimento = QStringLiteral("70000002");
        // The summary writes this quantity with four decimals, so 1.5 goes out as 1.5000. At a
        // price of 5.00 it gives the 7.50 of the total below and of the materials amount.
        d.servicosExecutados.quantidadeExecutada = 1.5;
        d.servicosExecutados.unidadeMedida = QStringLiteral("001");
        d.servicosExecutados.reducaoAcrescimo = 1;
        d.servicosExecutados.valorUnitario = 5;
        d.servicosExecutados.valorTotal = 7.5;
        d.servicosExecutados.descricaoProcedimento = QStringLiteral("Gaze estéril");
        // The expense is filled completely before its block is opened, whereas the SP/SADT guide
        // opens first and fills afterwards. Either works, as long as the values are in the model
        // when the writer between the two calls runs.
        c.abreOutrasDespesasResumoInternacao();
        c.geraOutrasDespesasResumoInternacao();
        c.fechaOutrasDespesasResumoInternacao();
        c.fechaGuiaResumoInternacao();
    }

    void honorarios()
    {
        // The individual fees guide takes its professionals from a separate object inside the
        // procedure and has a writer of its own for them. Its hospitalisation request number is
        // written even when empty, so the complement call always leaves at least that element.
        TguiaHonorarios& g = guias().guiaHonorarios;
        g.cabecalhoGuia.registroANS = QStringLiteral("345");
        g.cabecalhoGuia.numeroGuiaPrestador = QStringLiteral("HON1");
        g.guiaSolicInternacao = QStringLiteral("SOL9");
        g.numeroGuiaOperadora = QStringLiteral("OP900");
        g.beneficiario.numeroCarteira = QStringLiteral("0077");
        g.beneficiario.nomeBeneficiario = QStringLiteral("Ação Médica");
        g.beneficiario.atendimentoRN = QStringLiteral("n");
        // For the place of service the code decides the element: this value goes out as
        // cnpjLocalExecutante, and a code such as 52998224725 as codigoNaOperadora, because this
        // type has no CPF choice.
        g.localContratado.codigoContratado = QStringLiteral("11222333000181");
        g.localContratado.nomeContratado = QStringLiteral("Hospital Demo");
        g.localContratado.cnes = QStringLiteral("2345678");
        g.dadosContratadoExecutante.codigonaOperadora = QStringLiteral("777");
        g.dadosContratadoExecutante.nomeContratadoExecutante = QStringLiteral("Equipe Cirúrgica");
        g.dadosContratadoExecutante.cnesContratadoExecutante = QStringLiteral("9999999");
        g.dadosInternacao.dataInicioFaturamento = loteDia(2026, 12, 1);
        g.dadosInternacao.dataFimFaturamento = loteDia(2026, 12, 5);
        c.abreGuiaHonorarios();
        c.geraCabecalhoGuiaHonorarios();
        c.geraComplementoGuiaHonorarios();
        c.geraBeneficiarioHonorarios();
        c.geraLocalContratadoHonorarios();
        c.geraContratadoExecutanteContratadoHonorarios();
        c.geraInternacaoHonorarios();
        c.abreProcedimentosRealizadosHonorarios();
        auto& pr = g.procedimentoExecutadoHonorIndiv;
        pr.sequencialItem = 1;
        pr.dataExecucao = loteDia(2026, 12, 2);
        pr.horaInicial = loteDia(2026, 12, 2, 9, 0);
        pr.horaFinal = loteDia(2026, 12, 2, 10, 30);
        pr.procedimento.codigoTabela = QStringLiteral("22");
        pr.procedimento.codigoProcedimento = QStringLiteral("31003079");
        pr.procedimento.descricaoProcedimento = QStringLiteral("Apendicectomia");
        pr.quantidadeExecutada = 1;
        pr.viaAcesso = QStringLiteral("1");
        pr.tecnicaUtilizada = QStringLiteral("1");
        pr.reducaoAcrescimo = 1;
        // Unit and total amount behave differently at zero: a unit value of 0 is written as 0.00,
        // while a total of 0 is left out of the file. With 600 in both, each element is present
        // here.
        pr.valorUnitario = 600;
        pr.valorTotal = 600;
        pr.profissionais.grauParticipacao = QStringLiteral("00");
        pr.profissionais.codProfissional = QStringLiteral("52998224725");
        pr.profissionais.nomeProfissional = QStringLiteral("Ana Médica");
        pr.profissionais.conselhoProfissional = QStringLiteral("06");
        pr.profissionais.numeroConselhoProfissional = QStringLiteral("123456");
        pr.profissionais.UF = QStringLiteral("RJ");
        pr.profissionais.CBO = QStringLiteral("225125");
        c.abreProcedimentoRealizadoHonorarios();
        c.geraProcedimentoHonorarios();
        c.geraProfissionaisHonorarios();
        c.fechaProcedimentoRealizadoHonorarios();
        c.fechaProcedimentosRealizadosHonorarios();
        // Total and issue date are set after the other writers of this guide have run, so only the
        // closing call that follows can still put them into the file. They must be in the model
        // before fechaGuiaHonorarios().
        g.valorTotalHonorarios = 600;
        g.dataEmissaoGuia = loteDia(2026, 12, 6);
        c.fechaGuiaHonorarios();
    }

    void odonto()
    {
        // The dental guide keeps its header fields directly on the guide object instead of in a
        // header of their own. The order of work is header, beneficiary, plan, professionals, each
        // procedure, the complementary totals, and last the initial odontogram with its teeth.
        TguiaOdonto& g = guias().guiaOdonto;
        g.registroANS = QStringLiteral("345");
        g.numeroGuiaPrestador = QStringLiteral("ODO1");
        g.dataAutorizacao = loteDia(2026, 12, 3);
        g.senhaAutorizacao = QStringLiteral("SA1");
        g.numeroGuiaOperadora = QStringLiteral("OP55");
        g.dadosBeneficiario.numeroCarteira = QStringLiteral("0044");
        g.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Lúcia Prado");
        g.planoBeneficiario = QStringLiteral("Plano Dental Ouro");
        g.nomeTitular = QStringLiteral("Lúcia Prado");
        auto& p = g.dadosProfissionaisResponsavel;
        p.codigoProfExec = QStringLiteral("5566");
        p.nomeProfExec = QStringLiteral("Dra. Beatriz Sá");
        p.croExec = QStringLiteral("cro 123");
        p.ufExec = QStringLiteral("MG");
        p.cnesExec = QStringLiteral("2345678");
        p.cbosExec2 = QStringLiteral("223208");
        c.abreGuiaOdonto();
        c.geraCabecalhoGuiaOdonto();
        c.geraBeneficiarioOdonto();
        c.geraPlanoBeneficiarioOdonto();
        c.geraProfissionaisResponsavelOdonto();
        auto& pr = g.procedimentosExecutados;
        pr.sequencialItem = 1;
        pr.procSolic.codigoTabela = QStringLiteral("22");
        pr.procSolic.codigoProcedimento = QStringLiteral("81000065");
        pr.procSolic.descricaoProcedimento = QStringLiteral("Consulta odontológica");
        // Tooth and region are alternatives. When both are set, only the tooth is written; with
        // both empty an empty codRegiao is written instead. The first procedure has both, so AI
        // stays out of the file for it.
        pr.denteRegiao.codDente = QStringLiteral("11");
        pr.denteRegiao.codRegiao = QStringLiteral("AI");
        pr.denteFace = QStringLiteral("O");
        pr.qtdProc = 1;
        pr.valorProc = 80;
        // A three-valued mark: true, false, or boNone for no answer, which is its initial value
        // and leaves the element out. The two procedures of this guide use the two real answers.
        pr.autorizado = Tst_logico::boTrue;
        pr.dataRealizacao = loteDia(2026, 12, 4);
        c.abreProcedimentosExecutadosOdonto();
        c.geraProcSolicOdonto();
        c.geraProcedimentoOdonto();
        c.fechaProcedimentosExecutadosOdonto();
        pr.sequencialItem = 2;
        pr.procSolic.codigoProcedimento = QStringLiteral("82000034");
        pr.procSolic.descricaoProcedimento = QStringLiteral("Restauração");
        // Clearing the tooth while leaving the region at AI turns the second procedure into one
        // located by region. The face is emptied for the same reason as any other reused field: it
        // would keep the O of the first procedure.
        pr.denteRegiao.codDente.clear();
        pr.denteFace.clear();
        pr.qtdProc = 2;
        pr.qtdUS = 1.5;
        pr.valorProc = 120;
        pr.valorFranquia = 10;
        pr.autorizado = Tst_logico::boFalse;
        pr.dataRealizacao = loteDia(2026, 12, 5);
        c.abreProcedimentosExecutadosOdonto();
        c.geraProcSolicOdonto();
        c.geraProcedimentoOdonto();
        c.fechaProcedimentosExecutadosOdonto();
        g.dataTerminoTrat = loteDia(2026, 12, 10);
        g.tipoAtendimento = QStringLiteral("1");
        g.tipoFaturamento = QStringLiteral("4");
        // The totals match the two procedures: 1.5 units come from the second alone, 80.00 and
        // 120.00 make 200.00, and the only excess of 10.00 is again the second's.
        g.qtdTotalUS = 1.5;
        g.valorTotalProc = 200;
        g.valorTotalFranquia = 10;
        c.geraDadosComplementaresOdonto();
        auto& o = g.odontoInicial;
        o.numeroGuiaAnexo = QStringLiteral("AN1");
        o.numeroGuiaReferenciada = QStringLiteral("ODO1");
        // Only this one of the two findings is answered. The soft-tissue mark keeps its initial
        // boNone, so a written answer and one not given stand side by side in the same block.
        o.situacaoInicial.doencaPeriodontal = Tst_logico::boFalse;
        o.situacaoInicial.observacao = QStringLiteral(" sem lesoes visiveis ");
        c.abreOdontoInicialOdonto();
        // The odontogram's clinical situation is the caller's to open.
        c.abreSituacaoClinica();
        // Each tooth overwrites the same object and is written at once, so the model never holds a
        // list of teeth. The pairs deduce to two const char pointers, which gives both entries the
        // same type in the braced list.
        for (const auto& [dente, condicao] : {std::pair{"11", "A"}, std::pair{"21", "E"}}) {
            o.situacaoInicial.situacaoClinica.dentes.elementoDentario = QString::fromLatin1(dente);
            o.situacaoInicial.situacaoClinica.dentes.condicaoClinica = QString::fromLatin1(condicao);
            c.geraDentesOdonto();
        }
        c.fechaSituacaoClinica();
        c.fechaOdontoInicialOdonto();
        // Closes the guide only after the odontogram is closed. The nesting is odontogram,
        // clinical situation, teeth; each opening call above has its closing call in reverse
        // order.
        c.fechaGuiaOdonto();
    }

    // One lot per kind of guide, as the schema takes them: the SP/SADT
    // guides in lot 77, then the consultation (78), the summary (79) and the
    // fees guide (80), all by the same component.
    struct Lote {
        // The number does three jobs: it is set as the lot number of the message, it replaces the
        // LOTE marker in the expected file, and it appears in the final file name.
        const char* numero;
        // Names the file with the expected guides in the test data and at the same time selects,
        // in escreveLotes(), which guide methods are run.
        const char* fragmento;
        // Filled in by escreveLotes() once the lot is closed, because the final name contains the
        // hash and is not known earlier. Until then it is empty, like the hash below it.
        QString arquivo;
        QString hash;
    };
    // The last entry, lot 81, holds the dental guide. The number of entries is also the number of
    // files the first test expects in the output folder, so an addition here needs a branch in
    // escreveLotes(), an expected fragment and a new count there.
    std::vector<Lote> lotes{{"77", "guias_sadt.xml", {}, {}},
                            {"78", "guia_consulta.xml", {}, {}},
                            {"79", "guia_resumo_internacao.xml", {}, {}},
                            {"80", "guia_honorarios.xml", {}, {}},
                            {"81", "guia_odonto.xml", {}, {}}};

    void escreveLotes()
    {
        // Taken by reference, since file name and hash are stored back into the entry for the
        // tests to compare afterwards. One pass is a whole message: header, lot, guides, closing
        // of the lot, epilogue, then the results.
        for (Lote& l : lotes) {
            c.mensagemTISS().prestadorParaOperadora.loteGuias.numeroLote = QString::fromLatin1(l.numero);
            c.geraCabecalho();
            c.abreLoteGuias();
            // Held as a QByteArray so that the comparisons below are of content; comparing the
            // const char pointers would compare addresses. A name that matches none of the
            // branches is treated as the dental guide.
            const QByteArray f(l.fragmento);
            if (f == "guias_sadt.xml") {
                // These two must stay together and in this order, as the second guide relies on
                // values the first one leaves in the model.
                sadt1();
                sadt2();
            } else if (f == "guia_consulta.xml") {
                consulta();
            } else if (f == "guia_resumo_internacao.xml") {
                resumo();
            } else if (f == "guia_honorarios.xml") {
                honorarios();
            } else {
                odonto();
            }
            // The lot is closed before the epilogue is written. geraRodape() completes the file,
            // and only after it do fileName() and getHash() give the final name and digest read in
            // the next steps.
            c.fechaLoteGuias();
            c.geraRodape();
            l.arquivo = c.XMLConfig().fileName();
            l.hash = c.getHash();
            // ASSERT_TRUE returns from the function it stands in, which therefore has to return
            // void; the results travel through the member lotes instead. A lot that fails the
            // schema ends the writing here, and its number and the component's messages are
            // printed.
            ASSERT_TRUE(c.XMLisValid()) << l.numero << ": " << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
        }
    }

    // The file of our own: the frame with the lot's number and guides, CR LF
    // line ends, nothing after the root's closing tag.
    static QByteArray esperado(const Lote& l)
    {
        // The frame holds markers for the lot number, the guides and the hash. The first two are
        // filled in here; HASH is left for the caller, who first needs the text to compute the
        // digest.
        QByteArray e = leArquivo(QStringLiteral(TISS_TESTES_DADOS "/lote_guias.xml"));
        QByteArray g = leArquivo(QStringLiteral(TISS_TESTES_DADOS "/") + QLatin1String(l.fragmento));
        // Drops the fragment's final newline. The marker it replaces stands on a line of the frame
        // that has its own line end, and keeping both would leave an empty line after the last
        // guide.
        g.chop(1);
        e.replace("<ans:numeroLote>LOTE</ans:numeroLote>", "<ans:numeroLote>" + QByteArray(l.numero) + "</ans:numeroLote>");
        e.replace("@GUIAS@", g);
        // Done last, when frame and guides are one text with plain newlines, so each line end is
        // converted exactly once. Converting a part earlier and the whole again would turn its
        // line ends into two carriage returns and a newline.
        return e.replace("\n", "\r\n");
    }
};

// The annex lots, appeals and batch requests under each schema version the
// writers write alike (3.05.00 and 3.04.01), each lot validated against its
// version's schema; the expected files take the version's number and schema.
class TissLoteVersao : public TissLoteGuias, public ::testing::WithParamInterface<TversionXSD> {
protected:
    // The base sets 3.05.00 among its defaults, so the parameter has to be applied after it. The
    // version must be in place before the header is written, as the header carries it.
    void SetUp() override
    {
        TissLoteGuias::SetUp();
        c.XMLConfig().setVersionXSD(GetParam());
    }
};

// Takes the text by value and changes that copy. The expected files are kept for 3.05.00 alone;
// this derives the 3.04.01 form from them.
QByteArray loteNaVersao(QByteArray e, TversionXSD v)
{
    // Two places differ: the version element of the header and the schema name at the root. Any
    // other version gets the text back unchanged, so a third version whose output differs would
    // need its own branch here.
    if (v == TversionXSD::v3_04_01)
        e.replace("<ans:Padrao>3.05.00</ans:Padrao>", "<ans:Padrao>3.04.01</ans:Padrao>").replace("tissv3_05_00.xsd", "tissv3_04_01.xsd");
    return e;
}

// Each TEST_P of this fixture runs once per version. The generator turns the enum's name into the
// suffix of the test name; Google Test accepts only letters, digits and underscores there and
// requires the names to be distinct.
INSTANTIATE_TEST_SUITE_P(Versoes, TissLoteVersao, ::testing::Values(TversionXSD::v3_05_00, TversionXSD::v3_04_01),
                         [](const ::testing::TestParamInfo<TversionXSD>& i) { return nomeEnum(i.param).toStdString(); });

// Compares each of the five lots byte for byte with text assembled from the test data. The hash is
// worked from the expected text and not from the file written, so a wrong value in the file cannot
// confirm itself.
TEST_F(TissLoteGuias, LotesComoOsArquivosEsperadosComHashNomeFinalEEsquema)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    // A comma workstation: the amounts still go out with a point.
    const QLocale antes;
    // The default locale is global to the process. The copy taken above is put back right after
    // the writing, so later tests do not run under the Brazilian one; an ASSERT that fails inside
    // escreveLotes() only returns from it, and the line that restores still runs.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    escreveLotes();
    QLocale::setDefault(antes);

    const QDir saida(pasta.filePath(QStringLiteral("saida")));
    for (const Lote& l : lotes) {
        SCOPED_TRACE(l.fragmento);
        QByteArray e = esperado(l);
        // Worked while the text still has the HASH marker, which the function ignores. The marker
        // is replaced only afterwards, and the completed text is what the written file must equal.
        const QString hash = loteHashIndependente(e);
        EXPECT_EQ(l.hash, hash);
        e.replace("<ans:hash>HASH</ans:hash>", "<ans:hash>" + hash.toLatin1() + "</ans:hash>");
        // Each lot under its own final name: a later lot of the same
        // component did not write over an earlier one.
        EXPECT_EQ(QFileInfo(l.arquivo).absoluteFilePath(),
                  saida.absoluteFilePath(QStringLiteral("0000000000%1_%2.xml").arg(QLatin1String(l.numero), hash)));
        const QByteArray escrito = leArquivo(l.arquivo);
        // Splitting at the newline leaves the carriage return at the end of each piece, so a line
        // ended by a newline alone is reported as a difference on that very line.
        const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
        // Goes only to the end of the shorter file and stops the test at the first line that
        // differs, which gives a readable message. Extra or absent lines at the end are not seen
        // here; the comparison of the whole content that follows finds them.
        for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) ASSERT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
        EXPECT_EQ(escrito, e);
        EXPECT_TRUE(escrito.endsWith("</ans:mensagemTISS>"));
    }
    // Exactly one file per lot: no working file may remain in the output folder, and no lot may
    // have replaced another.
    EXPECT_EQ(saida.entryList(QDir::Files).size(), 5);
}

// The same five lots under 3.04.01. The schema check happens inside escreveLotes(), with an
// assertion for each lot; what is left to verify here is that the file really declares the older
// version and schema and was not written and checked as 3.05.00.
TEST_F(TissLoteGuias, LotesDa304PassamNoEsquemaDaVersao)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    c.XMLConfig().setVersionXSD(TversionXSD::v3_04_01);
    escreveLotes();
    for (const Lote& l : lotes) {
        const QByteArray escrito = leArquivo(l.arquivo);
        EXPECT_NE(escrito.indexOf("<ans:Padrao>3.04.01</ans:Padrao>"), -1) << l.fragmento;
        EXPECT_NE(escrito.indexOf("tissv3_04_01.xsd"), -1) << l.fragmento;
    }
}

// The annex with the initial dental situation. The teeth are written first, one call for each, and
// the two findings with the observation afterwards by their own call, so the order in which the
// model is filled does not matter but the order of the calls does.
TEST_P(TissLoteVersao, LoteDeAnexosDeSituacaoInicial)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    auto& msg = c.mensagemTISS();
    // The transaction type is changed before the header is written, since it is the first value
    // there and thus also the first in the hash.
    msg.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::ENVIO_ANEXO;
    // The final name follows the guide lot's number, blank here, not the
    // annex lot's.
    msg.prestadorParaOperadora.loteGuias.numeroLote.clear();
    msg.prestadorParaOperadora.loteAnexos.numeroLote = QStringLiteral("91");
    auto& a = msg.prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSituacaoInicial;
    a.registroANS = QStringLiteral("4567");
    a.numeroGuiaAnexo = QStringLiteral("AN1");
    a.numeroGuiaReferenciada = QStringLiteral("ODO1");
    a.nomeBeneficiario = QStringLiteral("Lúcia Prado Médica");
    a.numeroCarteira = QStringLiteral("0044");
    a.situacaoInicial.doencaPeriodontal = Tst_logico::boTrue;
    a.situacaoInicial.alteracaoTecidoMole = Tst_logico::boFalse;
    a.situacaoInicial.observacao = QStringLiteral("gengivite leve");
    c.geraCabecalho();
    c.abreLoteAnexos();
    c.abreAnexoSituacaoInicial();
    c.abreSituacaoClinica();
    // Three teeth through one object: each pass replaces number and condition and writes them. In
    // the values hashed for this block they appear as 11A21E36A, followed by true and false for
    // the two findings.
    for (const auto& [dente, condicao] : {std::pair{"11", "A"}, std::pair{"21", "E"}, std::pair{"36", "A"}}) {
        a.situacaoInicial.situacaoClinica.dentes.elementoDentario = QString::fromLatin1(dente);
        a.situacaoInicial.situacaoClinica.dentes.condicaoClinica = QString::fromLatin1(condicao);
        c.geraDentesSituacaoClinica();
    }
    c.fechaSituacaoClinica();
    c.geraDadosComplementaresSituacaoInicial();
    c.fechaAnexoSituacaoInicial();
    c.fechaLoteAnexos();
    c.geraRodape();
    EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();

    // The line ends are converted first and the version applied next; the replacements of
    // loteNaVersao() lie within single lines, so they work on either form.
    QByteArray e = loteNaVersao(leArquivo(QStringLiteral(TISS_TESTES_DADOS "/lote_anexos.xml")).replace("\n", "\r\n"), GetParam());
    const QString hash = loteHashIndependente(e);
    EXPECT_EQ(c.getHash(), hash);
    e.replace("<ans:hash>HASH</ans:hash>", "<ans:hash>" + hash.toLatin1() + "</ans:hash>");
    // The annex lot's number 91 does not show in the name: with the guide lot's number cleared,
    // twelve zeros precede the underscore.
    EXPECT_EQ(QFileInfo(c.XMLConfig().fileName()).fileName(), QStringLiteral("000000000000_") + hash + QStringLiteral(".xml"));
    const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
    const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
    for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) ASSERT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(escrito, e);
}

// A name holding "&" and "<" in a batch request and in an annex lot: written
// escaped, the file parses and passes the schema, and the hash is that of
// the name as typed (worked by hand below).
TEST_F(TissLoteGuias, NomeComMarcacaoEscapadoNoPedidoENoLoteDeAnexos)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    auto& msg = c.mensagemTISS();
    msg.prestadorParaOperadora.loteGuias.numeroLote.clear();
    // Checks the message just closed against a digest given as a literal. It looks for the name in
    // its escaped form, reads the whole file with a parser, and requires the same digest from
    // getHash() and in the hash element. Since the literal was computed from the unescaped name, a
    // writer that hashed the escaped text would fail.
    const auto confere = [&](const char* hash) {
        EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
        const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
        EXPECT_TRUE(escrito.contains(">LIMA &amp; FILHOS &lt;ME&gt;</")) << escrito.toStdString();
        QXmlStreamReader r(escrito);
        while (!r.atEnd()) r.readNext();
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
        EXPECT_EQ(c.getHash(), QLatin1String(hash));
        EXPECT_TRUE(escrito.contains("<ans:hash>" + QByteArray(hash) + "</ans:hash>"));
    };

    msg.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::SOLIC_STATUS_PROTOCOLO;
    auto& pro = msg.prestadorParaOperadora.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus;
    pro.dadosPrestador.identificacaoContratado = QStringLiteral("123");
    // The name goes in as typed and comes out in upper case and escaped. In this request it stands
    // between the provider code 123 and the protocol number 45, which is the order used in the
    // digest worked by hand.
    pro.dadosPrestador.nomeContratado = QStringLiteral("Lima & Filhos <ME>");
    pro.numeroProtocolo = QStringLiteral("45");
    c.geraCabecalho();
    c.abreSolicitacaoStatusProtocolo();
    c.geraSolicitacaoStatusProtocolo();
    c.fechaSolicitacaoStatusProtocolo();
    c.geraRodape();
    // printf '%s' 'SOLIC_STATUS_PROTOCOLO772026-12-1810:30:00123450003453.05.00123LIMA & FILHOS <ME>45' | md5sum
    confere("b218e227ad1969367e7ccdd407c9c218");

    // The second message uses the same component and header. Only the transaction type and the
    // body differ, so its hashed values begin with ENVIO_ANEXO, followed by the same sequence
    // number, date, time and parties.
    msg.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::ENVIO_ANEXO;
    msg.prestadorParaOperadora.loteAnexos.numeroLote = QStringLiteral("91");
    auto& a = msg.prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSituacaoInicial;
    // Four digits become six in the file: the values worked by hand show 004567 right after the
    // lot number 91.
    a.registroANS = QStringLiteral("4567");
    a.numeroGuiaAnexo = QStringLiteral("AN1");
    a.numeroGuiaReferenciada = QStringLiteral("ODO1");
    a.nomeBeneficiario = QStringLiteral("Lima & Filhos <ME>");
    a.numeroCarteira = QStringLiteral("0044");
    a.situacaoInicial.doencaPeriodontal = Tst_logico::boTrue;
    a.situacaoInicial.alteracaoTecidoMole = Tst_logico::boFalse;
    a.situacaoInicial.observacao = QStringLiteral("gengivite leve");
    // With an empty name the component chooses a file of its own for the next message; without
    // this reset fileName() would still be the finished first request. The same step stands before
    // each further message in these tests.
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreLoteAnexos();
    c.abreAnexoSituacaoInicial();
    c.abreSituacaoClinica();
    for (const auto& [dente, condicao] : {std::pair{"11", "A"}, std::pair{"21", "E"}, std::pair{"36", "A"}}) {
        a.situacaoInicial.situacaoClinica.dentes.elementoDentario = QString::fromLatin1(dente);
        a.situacaoInicial.situacaoClinica.dentes.condicaoClinica = QString::fromLatin1(condicao);
        c.geraDentesSituacaoClinica();
    }
    c.fechaSituacaoClinica();
    c.geraDadosComplementaresSituacaoInicial();
    c.fechaAnexoSituacaoInicial();
    c.fechaLoteAnexos();
    c.geraRodape();
    // printf '%s' 'ENVIO_ANEXO772026-12-1810:30:00123450003453.05.0091004567AN1ODO1LIMA & FILHOS <ME>004411A21E36AtruefalseGENGIVITE LEVE' | md5sum
    confere("de4805512183cca634caa6763171dd46");
}

// Radiotherapy, chemotherapy and surgical material annexes. All three are filled first, each in
// its own part of the model, and then written into separate lots; one expected file holds the
// three together and is cut down to the annex at hand.
TEST_P(TissLoteVersao, LoteDeAnexosClinicos)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    auto& msg = c.mensagemTISS();
    msg.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::ENVIO_ANEXO;
    msg.prestadorParaOperadora.loteAnexos.numeroLote = QStringLiteral("92");
    auto& an = msg.prestadorParaOperadora.loteAnexos.anexosGuiasTiss;
    // The three annexes share the type of their header, so one lambda fills the common part and
    // only the annex number varies. What a single annex needs beyond that, such as the
    // chemotherapy's authorisation, is set after this call.
    auto cabecalho = [](TcabecalhoAnexo& h, const char* numero) {
        h.registroANS = QStringLiteral("1234");
        h.numeroGuiaAnexo = QString::fromLatin1(numero);
        h.numeroGuiaReferenciada = QStringLiteral("SADT9");
        h.dataSolicitacao = loteDia(2026, 12, 14);
    };
    auto beneficiario = [](TbeneficiarioDados& b) {
        b.numeroCarteira = QStringLiteral("0088");
        b.nomeBeneficiario = QStringLiteral("Ação Médica");
    };
    auto solicitante = [](TanexoSolicitante& m) {
        m.nomeProfissional = QStringLiteral("Ana Médica");
        m.telefoneProfissional = QStringLiteral("11999990000");
        m.emailProfissional = QStringLiteral("ana@hosp.example");
    };

    auto& r = an.anexoSolicitacaoRadio;
    cabecalho(r.cabecalhoAnexo, "RAD1");
    beneficiario(r.dadosBeneficiario);
    // Set apart from the card number and name because the beneficiary's complementary data has a
    // writer of its own, which runs after the one for the beneficiary.
    r.dadosComplementaresBeneficiario.idade = 61;
    r.dadosComplementaresBeneficiario.sexo = QStringLiteral("1");
    solicitante(r.medicoSolicitante);
    auto& dr = r.diagnosticoOncologicoRadio;
    dr.diagRadio.dataDiagnostico = loteDia(2026, 11, 20);
    dr.diagRadio.estadiamento = QStringLiteral("1");
    dr.diagRadio.finalidade = QStringLiteral("1");
    dr.diagRadio.ecog = QStringLiteral("0");
    dr.diagnosticoImagem = QStringLiteral("1");
    r.tratamentosAnteriores.cirurgia = QStringLiteral("Mastectomia");
    r.tratamentosAnteriores.dataCirurgia = loteDia(2026, 10, 1);
    r.numeroCampos = 2;
    r.doseCampo = 180;
    r.doseTotal = 5000;
    r.nrDias = 28;
    r.dtPrevistaInicio = loteDia(2026, 12, 21);

    auto& q = an.anexoSolicitacaoQuimio;
    cabecalho(q.cabecalhoAnexo, "QUI1");
    q.cabecalhoAnexo.numeroGuiaOperadora = QStringLiteral("OPQ");
    q.cabecalhoAnexo.senha = QStringLiteral("SQ1");
    q.cabecalhoAnexo.dataAutorizacao = loteDia(2026, 12, 15);
    beneficiario(q.dadosBeneficiario);
    // Fractions of different length, 62.5, 1.6 and 1.65, so the comparison with the expected file
    // also covers how each of these measures is padded to its number of decimals.
    q.dadosComplementaresBeneficiario.peso = 62.5;
    q.dadosComplementaresBeneficiario.altura = 1.6;
    q.dadosComplementaresBeneficiario.superficieCorporal = 1.65;
    q.dadosComplementaresBeneficiario.idade = 61;
    q.dadosComplementaresBeneficiario.sexo = QStringLiteral("1");
    solicitante(q.medicoSolicitante);
    auto& dq = q.diagnosticoOncologicoQuimioterapia;
    dq.diagQuimio.dataDiagnostico = loteDia(2026, 11, 20);
    dq.diagQuimio.estadiamento = QStringLiteral("2");
    dq.diagQuimio.finalidade = QStringLiteral("1");
    dq.diagQuimio.ecog = QStringLiteral("1");
    dq.diagQuimio.diagnosticoHispatologico = QStringLiteral("carcinoma ductal");
    dq.tumor = QStringLiteral("2");
    dq.nodulo = QStringLiteral("1");
    dq.metastase = QStringLiteral("9");
    dq.tipoQuimioterapia = QStringLiteral("1");
    dq.planoTerapeutico = QStringLiteral("AC-T");
    q.numeroCiclos = 4;
    q.cicloAtual = 1;
    q.diasCicloAtual = 21;
    q.intervaloCiclos = 21;

    auto& o = an.anexoSolicitacaoOPME;
    cabecalho(o.cabecalhoAnexo, "OPM1");
    beneficiario(o.dadosBeneficiario);
    solicitante(o.profissionalSolicitante);
    o.justificativaTecnica = QStringLiteral("Fratura de fêmur");
    o.opmeSolicitadas.identificacaoOPME.codigoTabela = QStringLiteral("19");
    o.opmeSolicitadas.identificacaoOPME.codigoProcedimento = QStringLiteral("70000100");
    o.opmeSolicitadas.identificacaoOPME.descricaoProcedimento = QStringLiteral("Placa de titânio");
    o.opmeSolicitadas.opcaoFabricante = QStringLiteral("1");
    o.opmeSolicitadas.quantidadeSolicitada = 2;
    o.opmeSolicitadas.valorSolicitado = 1500;
    o.opmeSolicitadas.registroANVISA = QStringLiteral("10101010101");
    o.observacao = QStringLiteral("Urgente");

    // The schema takes one of these annexes per lot: three lots.
    QByteArray todos = loteNaVersao(leArquivo(QStringLiteral(TISS_TESTES_DADOS "/lote_anexos_clinicos.xml")).replace("\n", "\r\n"), GetParam());
    // Gives the expected text of a lot with a single annex: it works on a copy of the full text,
    // cuts out the two blocks that are not wanted and puts the lot's number in place of 92.
    // Whichever annex is kept, the full text stays intact for the next call.
    auto soOAnexo = [&](const QByteArray& manter, const char* numero) {
        QByteArray e = todos;
        for (const QByteArray tag : {QByteArray("anexoSolicitacaoRadio"), QByteArray("anexoSolicitacaoQuimio"), QByteArray("anexoSolicitacaoOPME")}) {
            if (tag == manter) continue;
            // The search string includes the eight spaces of indentation, so the cut starts at the
            // beginning of the line and leaves no stray blanks behind. The end string includes the
            // carriage return and newline, which is why the text has to be converted before this
            // runs.
            const qsizetype de = e.indexOf("        <ans:" + tag + ">");
            const QByteArray fim = "</ans:" + tag + ">\r\n";
            // The length is the distance from the block's start to its closing tag plus the tag
            // itself. With a start at 1000, a closing tag at 1800 and a tag of 32 bytes, 832 bytes
            // go and the next line moves up to 1000.
            e.remove(de, e.indexOf(fim, de) + fim.size() - de);
        }
        return e.replace("<ans:numeroLote>92</ans:numeroLote>", "<ans:numeroLote>" + QByteArray(numero) + "</ans:numeroLote>");
    };
    // Runs one whole message around the writer passed in: it sets the lot number, clears the file
    // name, writes header and lot, calls the annex, closes everything, and compares schema, hash
    // and bytes. The callbacks contain only what lies between the lot's opening and closing tags.
    auto confere = [&](const QByteArray& anexo, const char* numero, const std::function<void()>& escreve) {
        SCOPED_TRACE(anexo.constData());
        msg.prestadorParaOperadora.loteAnexos.numeroLote = QString::fromLatin1(numero);
        c.XMLConfig().setFileName(QString());
        c.geraCabecalho();
        c.abreLoteAnexos();
        escreve();
        c.fechaLoteAnexos();
        c.geraRodape();
        EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
        QByteArray e = soOAnexo(anexo, numero);
        const QString hash = loteHashIndependente(e);
        EXPECT_EQ(c.getHash(), hash);
        e.replace("<ans:hash>HASH</ans:hash>", "<ans:hash>" + hash.toLatin1() + "</ans:hash>");
        const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
        const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
        for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) ASSERT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
        EXPECT_EQ(escrito, e);
    };

    confere("anexoSolicitacaoRadio", "92", [&] {
        c.abreAnexoSolicitacaoRadio();
        c.geraCabecalhoAnexoSolicitacaoRadio();
        c.geraDadosBeneficiarioAnexoSolicitacaoRadio();
        c.geraDadosComplementaresBeneficiarioAnexoSolicitacaoRadio();
        c.geraMedicoSolicitanteAnexoSolicitacaoRadio();
        c.abreDiagnosticoOncologicoRadio();
        c.abreDiagRadio();
        // The diagnosis code is set only just before its writer and is written between the opening
        // and the closing of the diagnosis block. The value has blanks around it and a lower-case
        // letter, so the expected file also covers how the writer normalises it.
        dr.diagRadio.diagnosticoCID = QStringLiteral(" c509 ");
        c.geraDiagnosticoCIDRadio();
        c.fechaDiagRadio();
        c.geraDiagnosticoImagemRadio();
        c.fechaDiagnosticoOncologicoRadio();
        c.geraTratamentosAnterioresOncologicoRadio();
        // Gone from the 3.04 schemas on: nothing is written.
        c.abreProcedimentosComplementaresOncologicoRadio();
        r.procedimentosComplementares.identificacao.descricaoProcedimento = QStringLiteral("Planejamento radioterápico");
        // The writer is given a description and is still expected to put nothing out for both
        // versions this test runs under. GuiaOdontologicaCasos shows the counterpart: under
        // 3.03.03 the same three calls write the block.
        c.geraProcedimentosComplementaresOncologicoRadio();
        c.fechaProcedimentosComplementaresOncologicoRadio();
        c.fechaAnexoSolicitacaoRadio();
    });

    confere("anexoSolicitacaoQuimio", "93", [&] {
        c.abreAnexoSolicitacaoQuimio();
        c.geraCabecalhoAnexoSolicitacaoQuimio();
        c.geraDadosBeneficiarioAnexoSolicitacaoQuimio();
        c.geraDadosComplementaresBeneficiarioAnexoSolicitacaoQuimio();
        c.geraMedicoSolicitanteAnexoSolicitacaoQuimio();
        c.abreDiagnosticoOncologicoQuimioterapia();
        // One call per diagnosis code, through the same field. The last value is a single blank,
        // which takes the writer through its input without a code before the diagnosis block is
        // closed.
        for (const char* cid : {"C509", "c501", " "}) {
            dq.diagQuimio.diagnosticoCID = QString::fromLatin1(cid);
            c.geraDiagnosticoCIDQuimioterapia();
        }
        c.fechaDiagnosticoOncologicoQuimioterapia();
        c.abreDrogasSolicitadasQuimio();
        auto& d = q.drogasSolicitadas;
        d.dataProvavel = loteDia(2026, 12, 21);
        d.identificacao.codigoTabela = QStringLiteral("20");
        d.unidadeMedida = QStringLiteral("001");
        d.viaAdministracao = QStringLiteral("01");
        d.frequencia = 1;
        // Date, table, unit, route and frequency are set once above and hold for both drugs; only
        // code, name and doses change from call to call. The tuples deduce const char pointers and
        // a double, which is why the second dose is written 2.0.
        for (const auto& [codigo, nome, doses] :
             {std::tuple{"90000010", "Doxorrubicina", 1.5}, std::tuple{"90000011", "Ciclofosfamida", 2.0}}) {
            d.identificacao.codigoProcedimento = QString::fromLatin1(codigo);
            d.identificacao.descricaoProcedimento = QString::fromLatin1(nome);
            d.qtDoses = doses;
            c.geraDrogasSolicitadasQuimio();
        }
        c.fechaDrogasSolicitadasQuimio();
        c.geraTratamentosAnterioresQuimio();
        c.fechaAnexoSolicitacaoQuimio();
    });

    // The lot is still open when the second annex is tried, and the callback then returns to the
    // normal closing calls. The comparison that follows therefore also shows that the refused
    // opening left nothing in the file.
    confere("anexoSolicitacaoOPME", "94", [&] {
        c.abreAnexoSolicitacaoOPME();
        c.geraCabecalhoAnexoSolicitacaoOPME();
        c.geraDadosBeneficiarioAnexoSolicitacaoOPME();
        c.geraProfissionalSolicitanteOPME();
        c.abreOPMESolicitadasOPME();
        c.geraOPMESolicitadasOPME();
        c.fechaOPMESolicitadasOPME();
        c.fechaAnexoSolicitacaoOPME();
        // A second OPME annex in the same lot is refused.
        EXPECT_THROW(c.abreAnexoSolicitacaoOPME(), std::runtime_error);
    });
}

// Writes the message, compares it with our file (hash worked from it) and the
// schema; returns the file name.
QString loteConfereArquivo(Componente& c, const char* esperadoArquivo)
{
    // The message must already be closed with geraRodape(); the function only reads and checks. It
    // returns a value, so the ASSERT macros cannot be used in it, and the checks here are EXPECTs
    // that let it run to its end.
    EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
    // The version is taken from the component's configuration instead of being passed in, so the
    // expected text follows whatever version the message was written under.
    QByteArray e = loteNaVersao(leArquivo(QStringLiteral(TISS_TESTES_DADOS "/") + QLatin1String(esperadoArquivo)).replace("\n", "\r\n"),
                                c.XMLConfig().versionXSD());
    const QString hash = loteHashIndependente(e);
    EXPECT_EQ(c.getHash(), hash);
    e.replace("<ans:hash>HASH</ans:hash>", "<ans:hash>" + hash.toLatin1() + "</ans:hash>");
    const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
    const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
    // EXPECT does not stop at a difference, so the loop leaves by itself after the first one.
    // Otherwise a single inserted line would report every line after it.
    for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) {
        EXPECT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
        if (lw.at(i) != le.at(i)) break;
    }
    EXPECT_EQ(escrito, e);
    return c.XMLConfig().fileName();
}

// Two appeals by one component, first for a guide with two items, then for a dental procedure, and
// at the end single writers that the two files do not reach. The guide appeal's lot number 77 is
// seen in its file name although the guide lot's number was cleared.
TEST_P(TissLoteVersao, RecursosDeGlosa)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    auto& msg = c.mensagemTISS();
    msg.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::RECURSO_GLOSA;
    // The appeal's lot number names the file.
    msg.prestadorParaOperadora.loteGuias.numeroLote.clear();
    auto& r = msg.prestadorParaOperadora.recursoGlosa.guiaRecursoGlosa;
    r.registroANS = QStringLiteral("345");
    r.numeroGuiaRecGlosaPrestador = QStringLiteral("REC1");
    r.nomeOperadora = QStringLiteral("Operadora Saúde");
    r.objetoRecurso = QStringLiteral("2");
    r.dadosContratado.identificacaoContratado = QStringLiteral("12345");
    r.dadosContratado.nomeContratado = QStringLiteral("Hospital Demo");
    r.numeroLote = QStringLiteral("77");
    r.numeroProtocolo = QStringLiteral("45");
    r.opcaoRecurso.recursoGuia.numeroGuiaOrigem = QStringLiteral("SADTA1");
    r.opcaoRecurso.recursoGuia.numeroGuiaOperadora = QStringLiteral("OP778");
    // The sum of the two items appealed below, 37.50 and 1234.50. These are the totals of the two
    // procedures in sadt1(), whose operator's guide number OP778 is given here as well.
    r.valorTotalRecursado = 1272;
    r.dataRecurso = loteDia(2026, 12, 18);
    c.geraCabecalho();
    c.abreRecursoGlosa();
    c.abreGuiaRecursoGlosa();
    c.geraDadosContratadoRecursoGlosa();
    c.abreOpcaoRecursoRecursoGlosa();
    c.abreRecursoGuiaRecursoGlosa();
    // Both items go through this one object. The end date and the participation degree are
    // assigned only before the second call, so the first item is written without them, while
    // table, start date and reason code carry over to the second.
    auto& i = r.opcaoRecurso.recursoGuia.opcaoRecursoGuia.itensGuia;
    i.sequencialItem = 1;
    i.dataInicio = loteDia(2026, 12, 10);
    i.procRecurso.codigoTabela = QStringLiteral("22");
    i.procRecurso.codigoProcedimento = QStringLiteral("40301630");
    i.procRecurso.descricaoProcedimento = QStringLiteral("Hemograma completo");
    i.codGlosaItem = QStringLiteral("1001");
    i.valorRecursado = 37.5;
    i.justificativaItem = QStringLiteral("Exame solicitado pelo médico");
    c.geraItensGuiaRecursoGlosa();
    i.sequencialItem = 2;
    i.dataFim = loteDia(2026, 12, 11);
    i.procRecurso.codigoProcedimento = QStringLiteral("40302040");
    i.procRecurso.descricaoProcedimento = QStringLiteral("Glicose");
    i.grauParticipacao = QStringLiteral("00");
    i.valorRecursado = 1234.5;
    i.justificativaItem = QStringLiteral("valor contratado");
    c.geraItensGuiaRecursoGlosa();
    c.fechaRecursoGuiaRecursoGlosa();
    c.fechaOpcaoRecursoRecursoGlosa();
    c.fechaGuiaRecursoGlosa();
    c.fechaRecursoGlosa();
    c.geraRodape();
    const QString geral = loteConfereArquivo(c, "recurso_glosa.xml");
    EXPECT_TRUE(QFileInfo(geral).fileName().startsWith(QStringLiteral("000000000077_"))) << geral.toStdString();

    auto& o = msg.prestadorParaOperadora.recursoGlosa.guiaRecursoGlosaOdonto;
    o.registroANS = QStringLiteral("345");
    o.numeroGuiaRecGlosaPrestador = QStringLiteral("RECO1");
    o.nomeOperadora = QStringLiteral("Operadora Saúde");
    o.objetoRecurso = QStringLiteral("2");
    // Copies the provider from the guide appeal, so both appeals carry the same code and name.
    o.dadosContratado = r.dadosContratado;
    o.numeroLote = QStringLiteral("81");
    o.numeroProtocolo = QStringLiteral("46");
    auto& g = o.opcaoRecurso.recursoGuia;
    g.numeroGuiaPrestador = QStringLiteral("ODO1");
    g.numeroGuiaOperadora = QStringLiteral("OP55");
    g.senha = QStringLiteral("SA1");
    g.nomeBeneficiario = QStringLiteral("Lúcia Prado");
    g.codGlosaGuia = QStringLiteral("1001");
    g.justificativaGuia = QStringLiteral("Tratamento autorizado");
    // The dental procedure under appeal. Tooth and region are both set again, and the face has
    // blanks around it, so the expected file covers the choice between the first two and the
    // trimming of the last.
    auto& p = g.recursoProcedimento;
    p.sequencialItem = 1;
    p.dataRealizacao = loteDia(2026, 12, 4);
    p.denteRegiao.codDente = QStringLiteral("11");
    p.denteRegiao.codRegiao = QStringLiteral("AI");
    p.denteFace = QStringLiteral(" O ");
    p.quantidade = 1;
    p.procRecurso.codigoTabela = QStringLiteral("22");
    p.procRecurso.codigoProcedimento = QStringLiteral("81000065");
    p.procRecurso.descricaoProcedimento = QStringLiteral("Consulta odontológica");
    p.codGlosaProc = QStringLiteral("1001");
    p.justificativaProc = QStringLiteral("Realizado");
    p.valorRecursado = 80;
    o.valorTotalRecursado = 80;
    o.dataRecurso = loteDia(2026, 12, 18);
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreRecursoGlosa();
    c.abreGuiaRecursoGlosaOdonto();
    c.geraDadosContratadoRecursoGlosaOdonto();
    c.abreOpcaoRecursoRecursoGlosaOdonto();
    c.abreRecursoGuiaRecursoGlosaOdonto();
    c.geraDadosComplementaresRecursoGlosaOdonto();
    c.geraRecursoProcedimentoRecursoGlosaOdonto();
    // Closes the inner blocks in the reverse order of their opening: guide, option, appeal guide,
    // appeal. The appealed total and the date have no writer call of their own and must therefore
    // be in the model before these calls.
    c.fechaRecursoGuiaRecursoGlosaOdonto();
    c.fechaOpcaoRecursoRecursoGlosaOdonto();
    c.fechaGuiaRecursoGlosaOdonto();
    c.fechaRecursoGlosa();
    c.geraRodape();
    loteConfereArquivo(c, "recurso_glosa_odonto.xml");

    // The protocol option, and a dental procedure with neither tooth nor
    // region, in lines of their own.
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("protocolo.xml")));
    // This file is read back unfinished: neither the appeal nor the message is closed, and it is
    // not checked against the schema. Only the lines of the writers called next are of interest.
    c.geraCabecalho();
    r.opcaoRecurso.recursoProtocolo.codigoGlosaProtocolo = QStringLiteral("1001");
    // The option block can hold a protocol instead of a guide. Its closing call also writes the
    // appealed total, still 1272.00 from the first appeal, which is why that line is part of the
    // expected text. The justification was never set and appears as an empty element.
    c.abreOpcaoRecursoRecursoGlosa();
    c.geraRecursoProtocoloRecursoGlosa();
    c.fechaOpcaoRecursoRecursoGlosa();
    // With both tooth and region empty the appeal leaves the whole denteRegiao block out. The
    // dental guide does it differently: there an empty codRegiao is written.
    p.denteRegiao = {};
    c.geraRecursoProcedimentoRecursoGlosaOdonto();
    const QString texto = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
    EXPECT_NE(texto.indexOf(QStringLiteral("        <ans:opcaoRecurso>\r\n          <ans:recursoProtocolo>\r\n"
                                           "            <ans:codigoGlosaProtocolo>1001</ans:codigoGlosaProtocolo>\r\n"
                                           "            <ans:justificativaProtocolo></ans:justificativaProtocolo>\r\n"
                                           "          </ans:recursoProtocolo>\r\n        </ans:opcaoRecurso>\r\n"
                                           "        <ans:valorTotalRecursado>1272.00</ans:valorTotalRecursado>")),
              -1)
        << texto.toStdString();
    EXPECT_EQ(texto.indexOf(QStringLiteral("denteRegiao")), -1);
}

// Eight requests without a lot number, each a message with its own transaction type and body. The
// model for all of them is filled beforehand, then a table drives the writing, and every file is
// compared with a common frame into which type and body are inserted.
TEST_P(TissLoteVersao, PedidosEmLote)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    auto& corpo = c.mensagemTISS().prestadorParaOperadora;
    corpo.loteGuias.numeroLote.clear();
    // Most of the requests name a provider of this same type; the name is constant and only the
    // code varies between 12345 and 123.
    auto prestador = [](TcontratadoDados& d, const char* codigo) {
        d.identificacaoContratado = QString::fromLatin1(codigo);
        d.nomeContratado = QStringLiteral("Hospital Demo");
    };
    auto& can = corpo.cancelaGuia.guiaCancelamento;
    can.tipoGuia = QStringLiteral("2");
    prestador(can.dadosPrestador, "12345");
    auto& pag = corpo.solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoPagamento;
    prestador(pag.dadosPrestador, "12345");
    pag.dataSolicitacao = loteDia(2026, 12, 18);
    pag.tipoDemonstrativo = QStringLiteral("1");
    pag.periodo.dataPagamento = loteDia(2026, 12, 15);
    pag.periodo.competencia = QStringLiteral("202612");
    auto& ana = corpo.solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoAnalise;
    prestador(ana.dadosPrestador, "12345");
    ana.dataSolicitacao = loteDia(2026, 12, 18);
    auto& pro = corpo.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus;
    prestador(pro.dadosPrestador, "123");
    pro.numeroProtocolo = QStringLiteral("45");
    auto& aut = corpo.solicitacaoStatusAutorizacao.autorizacaoSolicitaStatus;
    aut.identificacaoSolicitacao.registroANS = QStringLiteral("1234");
    aut.identificacaoSolicitacao.numeroGuiaPrestador = QStringLiteral("SADTA1");
    aut.dadosBeneficiario.numeroCarteira = QStringLiteral("0012345678");
    aut.dadosBeneficiario.atendimentoRN = QStringLiteral("n");
    aut.dadosBeneficiario.nomeBeneficiario = QStringLiteral("José da Conceição");
    prestador(aut.dadosContratado, "12345");
    auto& ele = corpo.verificaElegibilidade.elegibilidadeVerifica;
    prestador(ele.dadosPrestador, "12345");
    ele.numeroCarteira = QStringLiteral("0012345678");
    ele.nomeBeneficiario = QStringLiteral("José da Conceição");
    ele.validadeCarteira = loteDia(2027, 6, 30);
    auto& com = corpo.comunicacaoInternacao.beneficiarioComunicacao;
    com.dadosBeneficiario.numeroCarteira = QStringLiteral("0077");
    com.dadosBeneficiario.atendimentoRN = QStringLiteral(" n");
    com.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Ação Médica");
    com.dataEvento = loteDia(2026, 12, 1);
    com.tipoEvento = QStringLiteral("I");
    com.dadosInternacao.tipoInternacao = QStringLiteral("1");
    auto& rec = corpo.solicitacaoStatusRecursoGlosa.protocoloSolicitacaoStatus;
    prestador(rec.dadosPrestador, "12345");
    rec.numeroProtocolo = QStringLiteral("46");

    // Each row joins a transaction type with the calls that write its body. The lambdas capture by
    // reference and run later, inside the loop, so they see the model as it is then and may change
    // it between two writer calls.
    const struct {
        // Also part of a file name: the expected body is read from the test data as pedido_
        // followed by this name and .xml. A new row needs such a file.
        const char* nome;
        Tdm_tipoTransacao tipo;
        std::function<void()> escreve;
    } pedidos[] = {
        {"cancelamento", Tdm_tipoTransacao::CANCELA_GUIA,
         [&] {
             c.abreCancelaGuia();
             c.geraDadosPrestadorCancelaGuia();
             // Two guides are cancelled through one object, written after each change. The
             // operator's number is cleared before the second, since otherwise SADT2 would be
             // cancelled under OP778, the number belonging to the first.
             can.guiasCancelamento.numeroGuiaPrestador = QStringLiteral("SADTA1");
             can.guiasCancelamento.numeroGuiaOperadora = QStringLiteral("OP778");
             c.geraGuiasCancelamentoCancelaGuia();
             can.guiasCancelamento.numeroGuiaPrestador = QStringLiteral("SADT2");
             can.guiasCancelamento.numeroGuiaOperadora.clear();
             c.geraGuiasCancelamentoCancelaGuia();
             c.fechaCancelaGuia();
         }},
        {"pagamento", Tdm_tipoTransacao::SOLIC_DEMONSTRATIVO_RETORNO,
         [&] {
             c.abreSolicitacaoDemonstrativoRetorno();
             c.abreDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
             c.geraDadosDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
             c.fechaDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
             c.fechaSolicitacaoDemonstrativoRetorno();
         }},
        {"analise", Tdm_tipoTransacao::SOLIC_DEMONSTRATIVO_RETORNO,
         [&] {
             c.abreSolicitacaoDemonstrativoRetorno();
             c.abreDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
             c.geraDadosDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
             c.abreProtocolosAnaliseSolicitacaoDemonstrativoRetorno();
             // The protocols block is opened once and takes one element per call. The account
             // analysis and the payment statement above share the transaction type and the outer
             // request, and differ in the block inside it.
             for (const char* n : {"45", "46", "47"}) {
                 ana.protocolos.numeroProtocolo = QString::fromLatin1(n);
                 c.geraProtocoloDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
             }
             c.fechaProtocolosAnaliseSolicitacaoDemonstrativoRetorno();
             c.fechaDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
             c.fechaSolicitacaoDemonstrativoRetorno();
         }},
        {"protocolo", Tdm_tipoTransacao::SOLIC_STATUS_PROTOCOLO,
         [&] {
             c.abreSolicitacaoStatusProtocolo();
             c.geraSolicitacaoStatusProtocolo();
             c.fechaSolicitacaoStatusProtocolo();
         }},
        {"autorizacao", Tdm_tipoTransacao::SOLICITA_STATUS_AUTORIZACAO,
         [&] {
             c.abreSolicitaStatusAutorizacao();
             c.geraDadosSolicitaStatusAutorizacao();
             c.fechaSolicitaStatusAutorizacao();
         }},
        {"elegibilidade", Tdm_tipoTransacao::VERIFICA_ELEGIBILIDADE,
         [&] {
             c.abreVerificaElegibilidade();
             c.geraDadosVerificaElegibilidade();
             c.fechaVerificaElegibilidade();
         }},
        {"comunicacao", Tdm_tipoTransacao::COMUNICACAO_BENEFICIARIO,
         [&] {
             c.abreComunicacaoInternacao();
             c.geraDadosComunicacaoInternacao();
             c.fechaComunicacaoInternacao();
         }},
        {"recurso", Tdm_tipoTransacao::SOLIC_STATUS_RECURSO_GLOSA,
         [&] {
             c.abreSolicitacaoStatusRecursoGlosa();
             c.geraSolicitacaoStatusRecursoGlosa();
             c.fechaSolicitacaoStatusRecursoGlosa();
         }},
    };
    // The frame with header and hash, already turned to the version under test. It is read once;
    // each request below fills a copy of its own.
    const QByteArray moldura = loteNaVersao(leArquivo(QStringLiteral(TISS_TESTES_DADOS "/pedido_lote.xml")), GetParam());
    for (const auto& k : pedidos) {
        SCOPED_TRACE(k.nome);
        c.mensagemTISS().cabecalho.identificacaoTransacao.tipoTransacao = k.tipo;
        c.XMLConfig().setFileName(QString());
        c.geraCabecalho();
        k.escreve();
        c.geraRodape();
        EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
        QByteArray e = moldura;
        // The enum's name is the very text written as transaction type, so the frame can be
        // completed from the table without a second list of names.
        e.replace("@TIPO@", nomeEnum(k.tipo).toLatin1());
        e.replace("@CORPO@", leArquivo(QStringLiteral(TISS_TESTES_DADOS "/pedido_") + QLatin1String(k.nome) + QStringLiteral(".xml")));
        // After both insertions, so that frame and body, which are stored with plain newlines, are
        // converted together and once.
        e.replace("\n", "\r\n");
        const QString hash = loteHashIndependente(e);
        EXPECT_EQ(c.getHash(), hash);
        e.replace("<ans:hash>HASH</ans:hash>", "<ans:hash>" + hash.toLatin1() + "</ans:hash>");
        // No lot number: the final name begins with twelve zeros, in the
        // configured output folder.
        EXPECT_EQ(QFileInfo(c.XMLConfig().fileName()).fileName(), QStringLiteral("000000000000_") + hash + QStringLiteral(".xml"));
        EXPECT_EQ(QFileInfo(c.XMLConfig().fileName()).absolutePath(), QDir(pasta.filePath(QStringLiteral("saida"))).absolutePath());
        const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
        const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
        for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) {
            EXPECT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
            if (lw.at(i) != le.at(i)) break;
        }
        EXPECT_EQ(escrito, e);
    }

    // Values by request: the raw upper newborn mark of the authorisation
    // status, the payment's accrual month, the communication's closing
    // reason winning over the admission type.
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("pedidos.xml")));
    // From here several bodies are written one after another into a single file, without their
    // outer blocks. That is no valid message; only the presence or absence of certain lines is
    // checked.
    c.geraCabecalho();
    // This writer raises the mark without trimming it, so " n" is expected as a blank followed by
    // N.
    aut.dadosBeneficiario.atendimentoRN = QStringLiteral(" n");
    c.geraDadosSolicitaStatusAutorizacao();
    // Without a payment date and without a month the period block does not vanish: it is written
    // with an empty competencia, as the expected text below has it.
    pag.periodo.dataPagamento = {};
    pag.periodo.competencia.clear();
    c.geraDadosDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
    // The admission type is still "1" from the preparation above. With a closing reason present as
    // well, only motivoEncerramento appears in the block.
    com.dadosInternacao.motivoEncerramento = QStringLiteral("12");
    c.geraDadosComunicacaoInternacao();
    // An invalid date leaves the card's validity out completely, unlike the mandatory dates, which
    // are written as empty elements.
    ele.validadeCarteira = {};
    c.geraDadosVerificaElegibilidade();
    const QString texto = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:atendimentoRN> N</ans:atendimentoRN>")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:periodo>\r\n          <ans:competencia></ans:competencia>\r\n        </ans:periodo>")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:dadosInternacao>\r\n        <ans:motivoEncerramento>12</ans:motivoEncerramento>\r\n"
                                           "      </ans:dadosInternacao>")),
              -1);
    EXPECT_EQ(texto.indexOf(QStringLiteral("validadeCarteira")), -1);
}

// The SIB file uses a model, writers and element names of its own, without the ans prefix, and is
// checked against a small schema from the test data; the test therefore runs without the
// regulator's files. A first file carries every kind of movement, a second the statement that
// there is none.
TEST_F(TissLoteGuias, ArquivoSIB)
{
    // Here the location is the schema file itself, whereas the TISS tests give the folder that
    // holds the schemas.
    c.XMLConfig().setXsdLocation(QStringLiteral(TISS_TESTES_DADOS "/sib_teste.xsd"));
    auto& m = c.mensagemSIB();
    m.cabecalho.identificacaoTransacao.sequencialTransacao = 15;
    m.cabecalho.identificacaoTransacao.dataHoraRegistro = loteDia(2026, 12, 18, 10, 30);
    m.cabecalho.origem.identificacaoPrestador = QStringLiteral("11222333000181");
    m.cabecalho.destino.identificacaoPrestador = QStringLiteral("005711");
    m.cabecalho.identificacaoSoftwareGerador.nomeAplicativo = QStringLiteral("Tavrolin");
    m.cabecalho.identificacaoSoftwareGerador.versaoAplicativo = QStringLiteral("1.0");
    m.cabecalho.identificacaoSoftwareGerador.fabricanteAplicativo = QStringLiteral("Equipe Tavrolin");
    // The five movements are separate objects of one model: inclusion, rectification,
    // reactivation, contract change and cancellation. Inclusion and rectification are each written
    // by three calls for identification, address and link, the others by one.
    auto& b = m.operadoraParaANS.beneficiarios;
    auto& in = b.inclusao;
    in.identificacao.cpf = QStringLiteral("52998224725");
    in.identificacao.nome = QStringLiteral("Ana Médica");
    in.identificacao.sexo = QStringLiteral("3");
    in.identificacao.dataNascimento = loteDia(1980, 5, 2);
    in.identificacao.nomeMae = QStringLiteral("Maria");
    in.endereco.logradouro = QStringLiteral("Rua das Flores");
    in.endereco.numero = QStringLiteral("10");
    in.endereco.bairro = QStringLiteral("Centro");
    in.endereco.codigoMunicipio = QStringLiteral("355030");
    in.endereco.cep = QStringLiteral("01001000");
    in.endereco.tipoEndereco = QStringLiteral("1");
    in.endereco.resideExterior = QStringLiteral("0");
    in.vinculo.codigoBeneficiario = QStringLiteral("B1");
    in.vinculo.relacaoDependencia = QStringLiteral("1");
    in.vinculo.dataContratacao = loteDia(2026, 1, 10);
    in.vinculo.numeroPlanoANS = QStringLiteral("123456789");
    in.vinculo.numeroPlanoOperadora = QStringLiteral("X");
    in.vinculo.coberturaParcialTemporaria = QStringLiteral("0");
    // The inclusion has both company identifiers set, the contract change only the second of them.
    // The expected file fixes what the writer makes of each combination.
    in.vinculo.cnpjEmpresaContratante = QStringLiteral("11222333000181");
    in.vinculo.ceiEmpresaContratante = QStringLiteral("999");
    // Deliberately sparse data in value terms: no mother's name, street or plan of the regulator
    // are given, so the rectification goes through the writers' handling of empty optional fields
    // while the inclusion has nearly all of them.
    auto& re = b.retificacao;
    re.cco = QStringLiteral("12345678901");
    re.identificacao.nome = QStringLiteral("Joao");
    re.identificacao.sexo = QStringLiteral("1");
    re.identificacao.dataNascimento = loteDia(1970, 1, 1);
    re.endereco.codigoMunicipio = QStringLiteral("355030");
    re.vinculo.codigoBeneficiario = QStringLiteral("B2");
    re.vinculo.relacaoDependencia = QStringLiteral("1");
    re.vinculo.dataContratacao = loteDia(2025, 1, 1);
    re.vinculo.motivoCancelamento = QStringLiteral("41");
    re.vinculo.numeroPlanoOperadora = QStringLiteral("PO1");
    b.reativacao.cco = QStringLiteral("111");
    b.reativacao.dataReativacao = loteDia(2026, 12, 1);
    auto& mu = b.mudancaContratutal;
    mu.cco = QStringLiteral("222");
    mu.relacaoDependencia = QStringLiteral("1");
    mu.dataContratacao = loteDia(2026, 2, 1);
    mu.numeroPlanoPortabilidade = QStringLiteral("P9");
    mu.ceiEmpresaContratante = QStringLiteral("12345");
    b.cancelamento.cco = QStringLiteral("333");
    b.cancelamento.dataCancelamento = loteDia(2026, 12, 10);
    b.cancelamento.motivoCancelamento = QStringLiteral("41");

    c.abreCabecalhoSIB();
    c.geraIdentificacaoTransacaoSIB();
    c.abreFalhaNegocioSIB();
    // The failure block is filled after it was opened, which works because the values are read
    // only by the writer call that follows. The description has blanks at the ends, an ampersand
    // and accents, so trimming, escaping and folding are all met in one value.
    m.cabecalho.falhaNegocio.codigoFalha = QStringLiteral("1");
    m.cabecalho.falhaNegocio.descricaoFalha = QStringLiteral(" Teste de falha & ação ");
    c.geraFalhaNegocioSIB();
    c.fechaFalhaNegocioSIB();
    c.fechaCabecalhoSIB();
    c.abreOperadoraParaANSSIB();
    c.abreBeneficiariosSIB();
    // Three calls make up one inclusion: the first opens the element with the identification and
    // the third closes it after the link, as the full block in
    // InclusaoSIBVaziaEHashDoArquivoAntesDoEpilogo shows. They must not be separated by the writer
    // of another movement.
    c.geraInclusaoIdentificacaoSIB();
    c.geraInclusaoEnderecoSIB();
    c.geraInclusaoVinculoSIB();
    c.geraRetificacaoIdentificacaoSIB();
    c.geraRetificacaoEnderecoSIB();
    c.geraRetificacaoVinculoSIB();
    c.geraReativacaoSIB();
    c.geraMudancaContratualSIB();
    c.geraCancelamentoSIB();
    c.fechaBeneficiariosSIB();
    c.fechaOperadoraParaANSSIB();
    c.geraRodapeSIB();
    EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
    // The file left the component's private folder for the output folder.
    EXPECT_EQ(QFileInfo(c.XMLConfig().fileName()).absolutePath(), QDir(pasta.filePath(QStringLiteral("saida"))).absolutePath());

    QByteArray e = leArquivo(QStringLiteral(TISS_TESTES_DADOS "/sib.xml")).replace("\n", "\r\n");
    // The same independent count as for the TISS messages: it compares local names, so the
    // unprefixed hash element is skipped here too.
    const QString hash = loteHashIndependente(e);
    EXPECT_EQ(c.getHash(), hash);
    e.replace("<hash>HASH</hash>", "<hash>" + hash.toLatin1() + "</hash>");
    const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
    const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
    for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) {
        EXPECT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
        if (lw.at(i) != le.at(i)) break;
    }
    EXPECT_EQ(escrito, e);

    // No movement: the statement instead; a zero registration time is "Z"
    // alone; the schema missing leaves the file invalid with its reason.
    m.cabecalho.identificacaoTransacao.dataHoraRegistro = {};
    m.operadoraParaANS.naoEnvioBeneficiarios.motivoNaoEnvioBeneficiarios = QStringLiteral("Sem movimentação");
    // Points to a file that does not exist. Writing is not affected by it; the check after the
    // epilogue fails, and the component must report a reason instead of treating the file as
    // valid.
    c.XMLConfig().setXsdLocation(pasta.filePath(QStringLiteral("falta.xsd")));
    c.XMLConfig().setFileName(QString());
    c.abreCabecalhoSIB();
    c.geraIdentificacaoTransacaoSIB();
    c.fechaCabecalhoSIB();
    c.abreOperadoraParaANSSIB();
    c.geraNaoEnvioBeneficiariosSIB();
    c.fechaOperadoraParaANSSIB();
    c.geraRodapeSIB();
    EXPECT_FALSE(c.XMLisValid());
    EXPECT_FALSE(c.getMensagemErro().isEmpty());
    const QString texto = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
    // The element is kept when there is no registration time, and holds the zone letter alone. The
    // reader of the test looks only for this line, as the header is otherwise that of the first
    // file.
    EXPECT_NE(texto.indexOf(QStringLiteral("<dataHoraRegistroTransacao>Z</dataHoraRegistroTransacao>")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("      <naoEnvioBeneficiarios>\r\n        <motivoNaoEnvioBeneficiarios>Sem movimentacao"
                                           "</motivoNaoEnvioBeneficiarios>\r\n      </naoEnvioBeneficiarios>")),
              -1);
    // No line end follows the root's closing tag in this file either, in agreement with the TISS
    // messages.
    EXPECT_TRUE(texto.endsWith(QStringLiteral("</mensagemSIB>")));
    // The finished first file and this one: a failed schema check does not keep the second file
    // from reaching the output folder.
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("saida"))).entryList(QDir::Files).size(), 2);
}

// The other extreme of ArquivoSIB: the inclusion is written with nothing set, to fix which
// elements appear regardless. The second part establishes over which stretch of the file the
// component computes its hash.
TEST_F(TissLoteGuias, InclusaoSIBVaziaEHashDoArquivoAntesDoEpilogo)
{
    c.XMLConfig().setXsdLocation(QStringLiteral(TISS_TESTES_DADOS "/sib_teste.xsd"));
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("sib-vazio.xml")));
    c.mensagemSIB().cabecalho.origem.identificacaoPrestador = QStringLiteral("Lima & Filhos <ME>");
    c.abreCabecalhoSIB();
    c.geraIdentificacaoTransacaoSIB();
    c.fechaCabecalhoSIB();
    c.abreOperadoraParaANSSIB();
    c.abreBeneficiariosSIB();
    // The three parts are written from an untouched model. Six mandatory elements and the code of
    // the town remain as empty elements, together with the operator's plan number; the address
    // keeps its block for that one code.
    c.geraInclusaoIdentificacaoSIB();
    c.geraInclusaoEnderecoSIB();
    c.geraInclusaoVinculoSIB();
    c.fechaBeneficiariosSIB();
    c.fechaOperadoraParaANSSIB();
    c.geraRodapeSIB();
    const QString texto = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
    // Every property empty: the mandatory rows empty, the optional ones gone,
    // the plan as the operator's plan number.
    EXPECT_NE(texto.indexOf(QStringLiteral("        <inclusao>\r\n"
                                           "          <identificacao>\r\n"
                                           "            <nome></nome>\r\n"
                                           "            <sexo></sexo>\r\n"
                                           "            <dataNascimento></dataNascimento>\r\n"
                                           "          </identificacao>\r\n"
                                           "          <endereco>\r\n"
                                           "            <codigoMunicipio></codigoMunicipio>\r\n"
                                           "          </endereco>\r\n"
                                           "          <vinculo>\r\n"
                                           "            <codigoBeneficiario></codigoBeneficiario>\r\n"
                                           "            <relacaoDependencia></relacaoDependencia>\r\n"
                                           "            <dataContratacao></dataContratacao>\r\n"
                                           "            <numeroPlanoOperadora></numeroPlanoOperadora>\r\n"
                                           "          </vinculo>\r\n"
                                           "        </inclusao>\r\n")),
              -1)
        << texto.toStdString();
    // A name that is no CNPJ goes as the registration, folded and escaped.
    EXPECT_NE(texto.indexOf(QStringLiteral("<registroANS>Lima &amp; Filhos &lt;ME&gt;</registroANS>")), -1) << texto.toStdString();
    // Parses the text once to its end: the ampersand and the angle brackets in the sender's name
    // would otherwise break the header. Letters keep their case in this file, in contrast to the
    // TISS messages.
    QXmlStreamReader r(texto);
    while (!r.atEnd()) r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    // The hash is the file's as it stood before its epilogue.
    const qsizetype epilogo = texto.indexOf(QStringLiteral("  <epilogo>\r\n"));
    // Stops the test when the epilogue is not found. The position would then be -1, and left()
    // with a negative count returns the whole text, so the next comparison would be about the
    // wrong stretch.
    ASSERT_GT(epilogo, 0);
    // calculaHash() is given a fragment that ends before the epilogue, with the root still open,
    // and must give the digest the component recorded. The epilogue holds the hash itself and so
    // cannot be part of what is hashed.
    EXPECT_EQ(c.getHash(), calculaHash(texto.left(epilogo)));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("  <epilogo>\r\n    <hash>") + c.getHash() +
                               QStringLiteral("</hash>\r\n  </epilogo>\r\n</mensagemSIB>")));
}

// The same kinds of request as in the batch, but inside a web-service envelope and written by the
// WS calls from a model of their own. For each one the body is given literally in the table, then
// the file is validated and its hash recomputed.
TEST_F(TissLoteGuias, PedidosWebService)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    c.preencheCabecalho(TversionXSD::v3_05_00);
    auto& ws = c.webserviceTISS();
    ws.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus.dadosPrestador.identificacaoContratado = QStringLiteral("123");
    ws.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus.dadosPrestador.nomeContratado = QStringLiteral("Hospital Demo");
    ws.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus.numeroProtocolo = QStringLiteral("45");
    // The appeal's status request has the same content type as the protocol's, so one assignment
    // fills it. The two bodies differ only in the name of their outer element.
    ws.solicitacaoStatusProtocoloRecurso.protocoloSolicitacaoStatus = ws.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus;
    auto& aut = ws.solicitacaoStatusAutorizacao.autorizacaoSolicitaStatus;
    aut.identificacaoSolicitacao.registroANS = QStringLiteral("1234");
    // The accent is folded in this request, and the expected body has SADTA1. The newborn mark is
    // never set for it, and the model's N is expected.
    aut.identificacaoSolicitacao.numeroGuiaPrestador = QStringLiteral("SADTÁ1");
    aut.dadosBeneficiario.numeroCarteira = QStringLiteral("0012345678");
    aut.dadosBeneficiario.nomeBeneficiario = QStringLiteral("José");
    aut.dadosContratado = ws.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus.dadosPrestador;
    auto& pag = ws.solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoPagamento;
    pag.dadosPrestador = aut.dadosContratado;
    pag.dataSolicitacao = loteDia(2026, 12, 18);
    pag.tipoDemonstrativo = QStringLiteral("1");
    pag.periodo.competencia = QStringLiteral("202612");
    auto& ana = ws.solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoAnalise;
    ana.dadosPrestador = aut.dadosContratado;
    ana.dataSolicitacao = loteDia(2026, 12, 18);
    auto& com = ws.comunicacaoBeneficiario;
    com.dadosBeneficiario.numeroCarteira = QStringLiteral("0077");
    com.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Ação Médica");
    com.dataEvento = loteDia(2026, 12, 1);
    com.tipoEvento = QStringLiteral("i");
    com.dadosInternacacao.motivoEncerramento = QStringLiteral("12");
    com.dadosInternacacao.tipoInternacao = QStringLiteral("1");

    const struct {
        const char* nome;
        Tdm_tipoTransacao tipo;
        std::function<void()> escreve;
        const char* corpo;   // the lines between the header and the hash
    } pedidos[] = {
        {"protocolo", Tdm_tipoTransacao::SOLIC_STATUS_PROTOCOLO,
         [&] {
             // Each request has an outer pair of calls ending in WS, which encloses the header as
             // well as the body. The header is written after that opening, unlike in the batch,
             // where it comes before everything else.
             c.WSabreSolicitacaoStatusProtocoloWS();
             c.WSgeraCabecalho();
             c.WSgeraSolicitacaoStatusProtocolo();
             c.WSfechaSolicitacaoStatusProtocoloWS();
         },
         "      <ans:solicitacaoStatusProtocolo>\r\n"
         "        <ans:dadosPrestador>\r\n"
         "          <ans:codigoPrestadorNaOperadora>123</ans:codigoPrestadorNaOperadora>\r\n"
         "          <ans:nomeContratado>HOSPITAL DEMO</ans:nomeContratado>\r\n"
         "        </ans:dadosPrestador>\r\n"
         "        <ans:numeroProtocolo>45</ans:numeroProtocolo>\r\n"
         "      </ans:solicitacaoStatusProtocolo>\r\n"},
        {"recurso", Tdm_tipoTransacao::SOLIC_STATUS_RECURSO_GLOSA,
         [&] {
             c.WSabreSolicitacaoStatusRecursoGlosaWS();
             c.WSgeraCabecalho();
             c.WSgeraSolicitacaoStatusProtocoloRecurso();
             c.WSfechaSolicitacaoStatusRecursoGlosaWS();
         },
         "      <ans:solicitacaoStatusProtocoloRecurso>\r\n"
         "        <ans:dadosPrestador>\r\n"
         "          <ans:codigoPrestadorNaOperadora>123</ans:codigoPrestadorNaOperadora>\r\n"
         "          <ans:nomeContratado>HOSPITAL DEMO</ans:nomeContratado>\r\n"
         "        </ans:dadosPrestador>\r\n"
         "        <ans:numeroProtocolo>45</ans:numeroProtocolo>\r\n"
         "      </ans:solicitacaoStatusProtocoloRecurso>\r\n"},
        {"autorizacao", Tdm_tipoTransacao::SOLICITA_STATUS_AUTORIZACAO,
         [&] {
             c.WSabreSolicitacaoStatusAutorizacaoWS();
             c.WSgeraCabecalho();
             c.WSgeraSolicitacaoStatusAutorizacao();
             c.WSfechaSolicitacaoStatusAutorizacaoWS();
         },
         "      <ans:solicitacaoStatusAutorizacao>\r\n"
         "        <ans:identificacaoSolicitacao>\r\n"
         "          <ans:registroANS>001234</ans:registroANS>\r\n"
         "          <ans:numeroGuiaPrestador>SADTA1</ans:numeroGuiaPrestador>\r\n"
         "        </ans:identificacaoSolicitacao>\r\n"
         "        <ans:dadosBeneficiario>\r\n"
         "          <ans:numeroCarteira>0012345678</ans:numeroCarteira>\r\n"
         "          <ans:atendimentoRN>N</ans:atendimentoRN>\r\n"
         "          <ans:nomeBeneficiario>JOSE</ans:nomeBeneficiario>\r\n"
         "        </ans:dadosBeneficiario>\r\n"
         "        <ans:dadosContratado>\r\n"
         "          <ans:codigoPrestadorNaOperadora>123</ans:codigoPrestadorNaOperadora>\r\n"
         "          <ans:nomeContratado>HOSPITAL DEMO</ans:nomeContratado>\r\n"
         "        </ans:dadosContratado>\r\n"
         "      </ans:solicitacaoStatusAutorizacao>\r\n"},
        {"pagamento", Tdm_tipoTransacao::SOLIC_DEMONSTRATIVO_RETORNO,
         [&] {
             // Two pairs of similar names are nested here: the one ending in WS wraps the request
             // with its header, the one without it opens the body element. Inside, the payment
             // block has a further pair.
             c.WSabreSolicitacaoDemonstrativoRetornoWS();
             c.WSgeraCabecalho();
             c.WSabreSolicitacaoDemonstrativoRetorno();
             c.WSabreDemonstrativoPagamento();
             c.WSgeraDemonstrativoPagamento();
             c.WSfechaDemonstrativoPagamento();
             c.WSfechaSolicitacaoDemonstrativoRetorno();
             c.WSfechaSolicitacaoDemonstrativoRetornoWS();
         },
         "      <ans:solicitacaoDemonstrativoRetorno>\r\n"
         "        <ans:demonstrativoPagamento>\r\n"
         "          <ans:dadosPrestador>\r\n"
         "            <ans:codigoPrestadorNaOperadora>123</ans:codigoPrestadorNaOperadora>\r\n"
         "            <ans:nomeContratado>HOSPITAL DEMO</ans:nomeContratado>\r\n"
         "          </ans:dadosPrestador>\r\n"
         "          <ans:dataSolicitacao>2026-12-18</ans:dataSolicitacao>\r\n"
         "          <ans:tipoDemonstrativo>1</ans:tipoDemonstrativo>\r\n"
         "          <ans:periodo>\r\n"
         "            <ans:competencia>202612</ans:competencia>\r\n"
         "          </ans:periodo>\r\n"
         "        </ans:demonstrativoPagamento>\r\n"
         "      </ans:solicitacaoDemonstrativoRetorno>\r\n"},
        {"analise", Tdm_tipoTransacao::SOLIC_DEMONSTRATIVO_RETORNO,
         [&] {
             c.WSabreSolicitacaoDemonstrativoRetornoWS();
             c.WSgeraCabecalho();
             c.WSabreSolicitacaoDemonstrativoRetorno();
             c.WSabreDemonstrativoAnalise();
             c.WSgeraDemonstrativoAnalise();
             c.WSabreProtocolos();
             // The second number has a letter to show that protocol numbers are raised to upper
             // case: p46 is expected as P46.
             for (const char* n : {"45", "p46"}) {
                 ana.protocolos.numeroProtocolo = QString::fromLatin1(n);
                 c.WSgeraNumeroProtocolo();
             }
             c.WSfechaProtocolos();
             c.WSfechaDemonstrativoAnalise();
             c.WSfechaSolicitacaoDemonstrativoRetorno();
             c.WSfechaSolicitacaoDemonstrativoRetornoWS();
         },
         "      <ans:solicitacaoDemonstrativoRetorno>\r\n"
         "        <ans:demonstrativoAnalise>\r\n"
         "          <ans:dadosPrestador>\r\n"
         "            <ans:codigoPrestadorNaOperadora>123</ans:codigoPrestadorNaOperadora>\r\n"
         "            <ans:nomeContratado>HOSPITAL DEMO</ans:nomeContratado>\r\n"
         "          </ans:dadosPrestador>\r\n"
         "          <ans:dataSolicitacao>2026-12-18</ans:dataSolicitacao>\r\n"
         "          <ans:protocolos>\r\n"
         "            <ans:numeroProtocolo>45</ans:numeroProtocolo>\r\n"
         "            <ans:numeroProtocolo>P46</ans:numeroProtocolo>\r\n"
         "          </ans:protocolos>\r\n"
         "        </ans:demonstrativoAnalise>\r\n"
         "      </ans:solicitacaoDemonstrativoRetorno>\r\n"},
        {"comunicacao", Tdm_tipoTransacao::COMUNICACAO_BENEFICIARIO,
         [&] {
             c.WSabreComunicacaoBeneficiarioWS();
             c.WSgeraCabecalho();
             c.WSgeraComunicacaoBeneficiario();
             c.WSfechaComunicacaoBeneficiarioWS();
         },
         "      <ans:comunicacaoBeneficiario>\r\n"
         "        <ans:dadosBeneficiario>\r\n"
         "          <ans:numeroCarteira>0077</ans:numeroCarteira>\r\n"
         "          <ans:atendimentoRN>N</ans:atendimentoRN>\r\n"
         "          <ans:nomeBeneficiario>ACAO MEDICA</ans:nomeBeneficiario>\r\n"
         "        </ans:dadosBeneficiario>\r\n"
         "        <ans:dataEvento>2026-12-01</ans:dataEvento>\r\n"
         "        <ans:tipoEvento>I</ans:tipoEvento>\r\n"
         "        <ans:dadosInternacao>\r\n"
         "          <ans:motivoEncerramento>12</ans:motivoEncerramento>\r\n"
         "        </ans:dadosInternacao>\r\n"
         "      </ans:comunicacaoBeneficiario>\r\n"},
    };
    // Counts the requests for the file names ws1.xml to ws6.xml, so that each file is separate and
    // can be read after its own envelope is closed.
    int n = 0;
    for (const auto& k : pedidos) {
        SCOPED_TRACE(k.nome);
        ws.cabecalho.identificacaoTransacao.tipoTransacao = k.tipo;
        c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("ws%1.xml").arg(++n)));
        // Opens the envelope, and WSfecha() closes it; the table's calls lie between the two. The
        // transaction type has to be set before, because the header is written within those calls.
        c.WSabre();
        k.escreve();
        c.WSfecha();
        const QString texto = QString::fromUtf8(leArquivo(c.XMLConfig().fileName()));
        // The body stands between the header and the hash, the root's three
        // children.
        const qsizetype de = texto.indexOf(QStringLiteral("</ans:cabecalho>\r\n")) + 18;
        // The body ends where the hash line begins, its six spaces of indentation included. The
        // start is found behind the header's closing tag: 16 characters and the two of the line
        // end make the 18 that are added there, so the slice holds exactly the lines of the table.
        const qsizetype ate = texto.indexOf(QStringLiteral("      <ans:hash>"));
        EXPECT_EQ(texto.mid(de, ate - de).toStdString(), std::string(k.corpo));
        // The validator returns the text "ok" on success and is called directly with the
        // web-service schema, which differs from the one for batch messages.
        EXPECT_EQ(validaXMLSchema(c.XMLConfig().fileName(), QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd"))),
                  QStringLiteral("ok"));
        // The digest covers the text from the start of the file to just before the hash line, so
        // the envelope's opening is part of what calculaHash() is given.
        EXPECT_EQ(c.getHash(), calculaHash(texto.left(ate)));
    }
}

// The web-service requests as they go to the insurer: each written to the
// component's private folder (it holds the provider's password in clear),
// posted over HTTPS to a server of the test that answers in turn with a SOAP
// fault, a bare HTTP 500 and silence. Each post has one outcome (the fault,
// the error page as the answer, or the consumption error and no answer) and
// leaves no request behind.
TEST_F(TissLoteGuias, PedidosWebServicePostadosPorHttps)
{
    // The certificate object must outlive the server that uses it; being declared first, it is
    // destroyed last.
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    tav::nettest::HttpServer servidor(&cert);
    // A setting of the network layer for the whole process, which makes the client accept the test
    // server's certificate. It is set back to an empty name at the end of the test so that later
    // tests do not trust it.
    net::setTrustedCaFile(cert.certFile());
    c.preencheCabecalho(TversionXSD::v3_05_00);
    auto& ws = c.webserviceTISS();
    auto& prot = ws.solicitacaoStatusProtocolo.protocoloSolicitacaoStatus;
    prot.dadosPrestador.identificacaoContratado = QStringLiteral("123");
    prot.dadosPrestador.nomeContratado = QStringLiteral("Lima & Filhos <ME>");
    prot.numeroProtocolo = QStringLiteral("45");
    ws.solicitacaoStatusProtocoloRecurso.protocoloSolicitacaoStatus = prot;
    auto& aut = ws.solicitacaoStatusAutorizacao.autorizacaoSolicitaStatus;
    aut.identificacaoSolicitacao.registroANS = QStringLiteral("1234");
    aut.identificacaoSolicitacao.numeroGuiaPrestador = QStringLiteral("SADT1");
    aut.dadosBeneficiario.numeroCarteira = QStringLiteral("0012345678");
    aut.dadosBeneficiario.nomeBeneficiario = QStringLiteral("José");
    aut.dadosContratado = prot.dadosPrestador;
    auto& pag = ws.solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoPagamento;
    pag.dadosPrestador = prot.dadosPrestador;
    pag.dataSolicitacao = loteDia(2026, 12, 18);
    pag.tipoDemonstrativo = QStringLiteral("1");
    pag.periodo.competencia = QStringLiteral("202612");
    auto& com = ws.comunicacaoBeneficiario;
    com.dadosBeneficiario.numeroCarteira = QStringLiteral("0077");
    com.dadosBeneficiario.nomeBeneficiario = QStringLiteral("Ação Médica");
    com.dataEvento = loteDia(2026, 12, 1);
    com.tipoEvento = QStringLiteral("I");
    com.dadosInternacacao.motivoEncerramento = QStringLiteral("12");
    auto& cfg = c.webserviceConfig();
    cfg.urlConsumo = servidor.baseUrl() + QStringLiteral("/tiss/ws");
    // In milliseconds: the message expected for the silent server speaks of 0,4 seconds. It also
    // bounds the running time, as each of the five requests waits it out once.
    cfg.timeOut = 400;

    // Five requests, each posted under three different answers, hence fifteen posts. The calls are
    // the ones of the previous test; what is checked here is the transport and what becomes of the
    // file.
    const struct {
        const char* nome;
        Tdm_tipoTransacao tipo;
        std::function<void()> escreve;
    } pedidos[] = {
        {"protocolo", Tdm_tipoTransacao::SOLIC_STATUS_PROTOCOLO,
         [&] {
             c.WSabreSolicitacaoStatusProtocoloWS();
             c.WSgeraCabecalho();
             c.WSgeraSolicitacaoStatusProtocolo();
             c.WSfechaSolicitacaoStatusProtocoloWS();
         }},
        {"recurso", Tdm_tipoTransacao::SOLIC_STATUS_RECURSO_GLOSA,
         [&] {
             c.WSabreSolicitacaoStatusRecursoGlosaWS();
             c.WSgeraCabecalho();
             c.WSgeraSolicitacaoStatusProtocoloRecurso();
             c.WSfechaSolicitacaoStatusRecursoGlosaWS();
         }},
        {"autorizacao", Tdm_tipoTransacao::SOLICITA_STATUS_AUTORIZACAO,
         [&] {
             c.WSabreSolicitacaoStatusAutorizacaoWS();
             c.WSgeraCabecalho();
             c.WSgeraSolicitacaoStatusAutorizacao();
             c.WSfechaSolicitacaoStatusAutorizacaoWS();
         }},
        {"pagamento", Tdm_tipoTransacao::SOLIC_DEMONSTRATIVO_RETORNO,
         [&] {
             c.WSabreSolicitacaoDemonstrativoRetornoWS();
             c.WSgeraCabecalho();
             c.WSabreSolicitacaoDemonstrativoRetorno();
             c.WSabreDemonstrativoPagamento();
             c.WSgeraDemonstrativoPagamento();
             c.WSfechaDemonstrativoPagamento();
             c.WSfechaSolicitacaoDemonstrativoRetorno();
             c.WSfechaSolicitacaoDemonstrativoRetornoWS();
         }},
        {"comunicacao", Tdm_tipoTransacao::COMUNICACAO_BENEFICIARIO,
         [&] {
             c.WSabreComunicacaoBeneficiarioWS();
             c.WSgeraCabecalho();
             c.WSgeraComunicacaoBeneficiario();
             c.WSfechaComunicacaoBeneficiarioWS();
         }},
    };
    // A SOAP fault is sent with status 500, as SOAP 1.1 over HTTP has it. The body still has to
    // reach the caller, unchanged, since it holds the reason of the refusal.
    const std::string falha =
        "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><soapenv:Fault><faultcode>soapenv:Client</faultcode><faultstring>Protocolo inexistente</faultstring>"
        "</soapenv:Fault></soapenv:Body></soapenv:Envelope>";
    enum class Resposta { Falha, Erro500, Silencio };
    // Running number of posts over all requests and answers. The server's list of calls is never
    // emptied, so its size has to match this count each time.
    size_t postados = 0;
    for (const auto& k : pedidos) {
        for (const Resposta resposta : {Resposta::Falha, Resposta::Erro500, Resposta::Silencio}) {
            SCOPED_TRACE(std::string(k.nome) + " / " + std::to_string(int(resposta)));
            ws.cabecalho.identificacaoTransacao.tipoTransacao = k.tipo;
            // The name must be cleared before every post: the request of the pass before has been
            // deleted, and a new one is to be created in the component's private folder rather
            // than under the old name.
            c.XMLConfig().setFileName(QString());
            c.WSabre();
            k.escreve();
            c.WSfecha();
            const QString arquivo = c.XMLConfig().fileName();
            // Read now, because the file is gone once the request has been sent. The copy is later
            // compared with what the server received.
            const QByteArray gravado = leArquivo(arquivo);
            ASSERT_TRUE(gravado.contains("<ans:senhaPrestador>")) << gravado.toStdString();
            EXPECT_TRUE(gravado.endsWith("</soapenv:Envelope>"));
            QXmlStreamReader leitor(gravado);
            while (!leitor.atEnd()) leitor.readNext();
            EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
            // Both sides are compared as std::string; comparing the two pointers would not compare
            // the text. Only this request has the name with markup looked for in it.
            if (k.nome == std::string("protocolo")) EXPECT_TRUE(gravado.contains("LIMA &amp; FILHOS &lt;ME&gt;"));

            // Exactly one of the three conditions applies. The hanging answer keeps the connection
            // without replying, so the client runs into its time limit.
            tav::nettest::HttpAnswer a;
            if (resposta == Resposta::Falha) a = {500, falha, "text/xml; charset=utf-8"};
            if (resposta == Resposta::Erro500) a = {500, "Internal Server Error", "text/plain"};
            if (resposta == Resposta::Silencio) a.hang = true;
            servidor.answer(a);
            // Collects the messages shown to the user. Only silence may produce one; for the two
            // answers with a body nothing is announced, so an unexpected message is a failure
            // there.
            tav::test::ScriptedMessages msgs;
            if (resposta == Resposta::Silencio)
                msgs.expect(ui::MsgKind::Error, QStringLiteral("Erro de consumo: o servidor do webservice não respondeu dentro do "
                                                               "tempo limite de 0,4 segundo(s)."));
            // Sends the file and returns the answer as a list: one entry with the body whenever
            // the server replied, even with status 500, and an empty list when it did not. The
            // status itself is not part of the result, so a caller has to look into the text.
            const QStringList r = c.WSConsomeWebservice(arquivo);
            msgs.verifyDone();
            EXPECT_EQ(msgs.seen().size(), resposta == Resposta::Silencio ? 1u : 0u);
            switch (resposta) {
            case Resposta::Falha: EXPECT_EQ(r, QStringList{QString::fromStdString(falha)}); break;
            case Resposta::Erro500: EXPECT_EQ(r, QStringList{QStringLiteral("Internal Server Error")}); break;
            case Resposta::Silencio: EXPECT_TRUE(r.isEmpty()); break;
            }
            // Received as written, and gone from the disk whatever came back.
            const auto chamadas = servidor.calls();
            // The count goes up inside the comparison, once per pass. A client that repeated a
            // post after a timeout or an error would make the server's list longer than this and
            // fail here.
            ASSERT_EQ(chamadas.size(), ++postados);
            EXPECT_EQ(chamadas.back().path, "/tiss/ws");
            // What arrives is the file's content plus one line end; the file itself ends right
            // after the envelope's closing tag.
            EXPECT_EQ(QByteArray::fromStdString(chamadas.back().body), gravado + "\r\n");
            EXPECT_FALSE(QFileInfo::exists(arquivo));
            // Hidden files are listed as well, so a temporary or renamed copy of the request
            // beside the original would be noticed.
            EXPECT_TRUE(QFileInfo(arquivo).dir().entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
    // Undoes the process-wide trust set at the start.
    net::setTrustedCaFile(QString());
}

// Two less common web-service messages. The appeal is written twice, through alternative calls
// that should lead to the same structure; the request with an anexo inside checks that a writer
// known from the batch adapts its indentation and its elements to the deeper place.
TEST_F(TissLoteGuias, LoteDeRecursoEAnexoQuimioPorWebService)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    c.preencheCabecalho(TversionXSD::v3_05_00);
    auto& ws = c.webserviceTISS();
    ws.cabecalho.identificacaoTransacao.tipoTransacao = Tdm_tipoTransacao::RECURSO_GLOSA;
    auto& o = ws.loteRecurso.guiaRecursoGlosaOdonto;
    o.registroANS = QStringLiteral("345");
    o.numeroGuiaRecGlosaPrestador = QStringLiteral("RECO1");
    o.nomeOperadora = QStringLiteral("Operadora");
    o.objetoRecurso = QStringLiteral("2");
    o.dadosContratado.identificacaoContratado = QStringLiteral("12345");
    o.dadosContratado.nomeContratado = QStringLiteral("Hospital Demo");
    o.numeroLote = QStringLiteral("81");
    o.numeroProtocolo = QStringLiteral("46");
    // The accent distinguishes the two ways of opening the guide option: the single call folds it
    // to ODO1, the pair of calls keeps ODÓ1.
    o.opcaoRecurso.recursoGuia.numeroGuiaPrestador = QStringLiteral("ODÓ1");
    o.opcaoRecurso.recursoGuia.nomeBeneficiario = QStringLiteral("Lúcia");
    o.opcaoRecurso.recursoGuia.codGlosaGuia = QStringLiteral("1001");
    o.opcaoRecurso.recursoGuia.justificativaGuia = QStringLiteral("ok");
    auto& p = o.opcaoRecurso.recursoGuia.recursoProcedimento;
    p.sequencialItem = 1;
    p.dataRealizacao = loteDia(2026, 12, 4);
    p.quantidade = 1;
    p.procRecurso.codigoTabela = QStringLiteral("22");
    p.procRecurso.codigoProcedimento = QStringLiteral("81000065");
    p.procRecurso.descricaoProcedimento = QStringLiteral("Consulta");
    p.codGlosaProc = QStringLiteral("1001");
    p.justificativaProc = QStringLiteral("feito");
    p.valorRecursado = 80;
    o.valorTotalRecursado = 80;
    o.dataRecurso = loteDia(2026, 12, 18);
    // The one-step and the two-step openings of the dental guide option.
    auto escreve = [&](bool umPasso, const char* nome) {
        // Each variant gets a file of its own, since both texts are compared afterwards. The
        // message is the same up to and after the guide option.
        c.XMLConfig().setFileName(pasta.filePath(QLatin1String(nome)));
        c.WSabre();
        c.WSabreLoteRecursoGlosaWS();
        c.WSgeraCabecalho();
        c.WSabreLoteRecurso();
        c.WSabreGuiaRecursoGlosaOdonto();
        c.WSgeraDadosContratadoRecursoGlosaOdonto();
        c.WSabreOpcaoRecursoRecursoGlosaOdonto();
        // The single call opens the block and writes the guide's data at once; otherwise opening
        // and data are two calls. In both cases the procedure follows and the same closing call
        // ends the block.
        if (umPasso) {
            c.WSabreRecursoGuiaRecursoGlosaOdonto();
        } else {
            c.WSabreRecursoGuiaOdonto();
            c.WSgeraDadosComplementaresRecursoGlosaOdonto();
        }
        c.WSgeraRecursoProcedimentoRecursoGlosaOdonto();
        c.WSfechaRecursoGuiaOdonto();
        c.WSfechaOpcaoRecursoRecursoGlosaOdonto();
        c.WSfechaGuiaRecursoGlosaOdonto();
        c.WSfechaLoteRecurso();
        c.WSfechaLoteRecursoGlosaWS();
        c.WSfecha();
        return QString::fromUtf8(leArquivo(c.XMLConfig().fileName()));
    };
    const QString um = escreve(true, "recurso1.xml");
    // Validates the file of the one-step variant. fileName() still refers to it at this point, so
    // this has to come before the second variant is written.
    EXPECT_EQ(validaXMLSchema(c.XMLConfig().fileName(), QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd"))),
              QStringLiteral("ok"));
    const QString dois = escreve(false, "recurso2.xml");
    EXPECT_NE(um.indexOf(QStringLiteral("\r\n        <ans:guiaRecursoGlosaOdonto>\r\n")), -1) << um.toStdString();
    EXPECT_NE(um.indexOf(QStringLiteral("\r\n            <ans:recursoGuia>\r\n              <ans:numeroGuiaPrestador>ODO1<")), -1);
    EXPECT_NE(um.indexOf(QStringLiteral("\r\n          </ans:opcaoRecurso>\r\n          <ans:valorTotalRecursado>80.00<")), -1);
    // Apart from the folded number and the hash, the same file.
    QString semHash1 = um.left(um.indexOf(QStringLiteral("<ans:hash>"))), semHash2 = dois.left(dois.indexOf(QStringLiteral("<ans:hash>")));
    // Putting the accent back into the first text makes the two equal up to the hash. The hash
    // lines are cut off beforehand, because the differing letter gives each file its own digest.
    EXPECT_EQ(semHash1.replace(QStringLiteral("ODO1"), QStringLiteral("ODÓ1")), semHash2);

    // The chemotherapy annex inside the SP/SADT request: four spaces deeper,
    // no identifier kind though the request's own beneficiary has it.
    c.XMLConfig().setVersionXSD(TversionXSD::v3_04_00);
    auto& sadt = ws.solicitacaoProcedimento.solicitacaoSP_SADT;
    // The request's beneficiary and the annex's beneficiary both have an identifier kind set. Only
    // the request's is expected, which is why the tag is counted below and must occur once.
    sadt.dadosBeneficiario.tipoIdent = QStringLiteral("1");
    auto& q = sadt.anexoClinico.solicitacaoQuimioterapia;
    q.dadosBeneficiario.numeroCarteira = QStringLiteral("0088");
    q.dadosBeneficiario.tipoIdent = QStringLiteral("1");
    q.diagnosticoOncologicoQuimioterapia.planoTerapeutico = QStringLiteral("Ciclo único");
    q.numeroCiclos = 4;
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("sadt.xml")));
    c.WSabre();
    c.WSabreSolicitacaoProcedimentoWS();
    c.WSgeraCabecalho();
    c.WSabreSolicitacaoProcedimento();
    c.WSabreSolicitacaoSADT();
    c.WSgeraBeneficiarioSADT();
    c.WSgeraDadosExecutanteSADT();
    c.WSabreAnexoClinicoSADT();
    c.WSabreSolicitacaoQuimioSADT();
    c.WSgeraCabecalhoAnexoSolicitacaoQuimio();
    c.WSgeraBeneficiarioAnexoSolicitacaoQuimio();
    // Opened and closed without a diagnosis code between: the therapeutic plan set above has no
    // writer call of its own here and is nevertheless expected in the file.
    c.WSabreDiagnosticoOncologicoQuimioterapia();
    c.WSfechaDiagnosticoOncologicoQuimioterapia();
    // Two drugs, one writer call each.
    c.WSabreDrogasSolicitadasQuimio();
    auto& droga = q.drogasSolicitadas;
    droga.dataProvavel = loteDia(2026, 12, 21);
    droga.identificacao.codigoTabela = QStringLiteral("20");
    droga.unidadeMedida = QStringLiteral("001");
    droga.viaAdministracao = QStringLiteral("01");
    droga.frequencia = 1;
    // Code, name and doses change for each call, while date, table, unit, route and frequency stay
    // as set above. The second name has an ampersand and angle brackets and is expected escaped,
    // but in its original case.
    for (const auto& [codigo, nome, doses] :
         {std::tuple{"90000010", "Doxorrubicina", 1.5}, std::tuple{"90000011", "Ciclofosfamida & <cia>", 2.0}}) {
        droga.identificacao.codigoProcedimento = QString::fromLatin1(codigo);
        droga.identificacao.descricaoProcedimento = QString::fromLatin1(nome);
        droga.qtDoses = doses;
        c.WSgeraDrogasSolicitadasQuimio();
    }
    c.WSfechaDrogasSolicitadasQuimio();
    // Three closings follow one another: the annex's content, its element within the SP/SADT
    // request, and the block for clinical annexes. After them the request itself is closed.
    c.WSfechaAnexoSolicitacaoQuimio();
    c.WSfechaSolicitacaoQuimioSADT();
    c.WSfechaAnexoClinicoSADT();
    c.WSfechaSolicitacaoSADT();
    c.WSfechaSolicitacaoProcedimento();
    c.WSfechaSolicitacaoProcedimentoWS();
    c.WSfecha();
    const QString texto = QString::fromUtf8(leArquivo(c.XMLConfig().fileName()));
    EXPECT_EQ(texto.count(QStringLiteral("<ans:tipoIdent>")), 1) << texto.toStdString();
    // Fixes the exact text of the first drug and the opening of the second: the enclosing block is
    // opened once, each drug has its own element, and the doses have two decimals, 1.5 being
    // written as 1.50.
    EXPECT_NE(texto.indexOf(QStringLiteral("              <ans:drogasSolicitadas>\r\n"
                                           "                <ans:drogaSolicitada>\r\n"
                                           "                  <ans:dataProvavel>2026-12-21</ans:dataProvavel>\r\n"
                                           "                  <ans:identificacao>\r\n"
                                           "                    <ans:codigoTabela>20</ans:codigoTabela>\r\n"
                                           "                    <ans:codigoProcedimento>90000010</ans:codigoProcedimento>\r\n"
                                           "                    <ans:descricaoProcedimento>Doxorrubicina</ans:descricaoProcedimento>\r\n"
                                           "                  </ans:identificacao>\r\n"
                                           "                  <ans:qtDoses>1.50</ans:qtDoses>\r\n"
                                           "                  <ans:unidadeMedida>001</ans:unidadeMedida>\r\n"
                                           "                  <ans:viaAdministracao>01</ans:viaAdministracao>\r\n"
                                           "                  <ans:frequencia>1</ans:frequencia>\r\n"
                                           "                </ans:drogaSolicitada>\r\n"
                                           "                <ans:drogaSolicitada>\r\n")),
              -1)
        << texto.toStdString();
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:descricaoProcedimento>Ciclofosfamida &amp; &lt;cia&gt;</ans:descricaoProcedimento>\r\n"
                                           "                  </ans:identificacao>\r\n"
                                           "                  <ans:qtDoses>2.00</ans:qtDoses>\r\n")),
              -1);
    EXPECT_EQ(texto.count(QStringLiteral("<ans:drogaSolicitada>")), 2);
    QXmlStreamReader leitor(texto);
    while (!leitor.atEnd()) leitor.readNext();
    EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    EXPECT_NE(texto.indexOf(QStringLiteral("\r\n          <ans:anexoClinico>\r\n            <ans:solicitacaoQuimioterapia>\r\n"
                                           "              <ans:cabecalhoAnexo>\r\n")),
              -1);
    // The accent is folded while the case stays, so "Ciclo único" is expected as "Ciclo unico".
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:planoTerapeutico>Ciclo unico</ans:planoTerapeutico>")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("              <ans:numeroCiclos>4</ans:numeroCiclos>\r\n")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("            </ans:solicitacaoQuimioterapia>\r\n          </ans:anexoClinico>\r\n"
                                           "        </ans:solicitacaoSP-SADT>")),
              -1);
    // The batch's lot is untouched by the web-service writers, and the batch
    // writers are back to their own levels.
    EXPECT_TRUE(c.mensagemTISS().prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoQuimio.dadosBeneficiario.numeroCarteira
                    .isEmpty());
}

// A table of single rules for the dental guide, the annexes and some versions. Each case writes
// only the lines it is about into a file of its own and looks for one piece of text that must, or
// must not, be there.
TEST_F(TissLoteGuias, GuiaOdontologicaCasos)
{
    auto& g = guias().guiaOdonto;
    auto& pr = g.procedimentosExecutados;
    auto& pf = g.dadosProfissionaisResponsavel;
    // The cases run from top to bottom on the same model and component, so a field set by one is
    // still set for the next unless that one changes it. File name and version, in contrast, are
    // renewed before each case.
    const struct {
        const char* nome;
        std::function<void()> escreve;
        const char* trecho;
        // States whether the text has to be found. With false the test passes when the text occurs
        // nowhere after the header, so such a text should be short and general, such as the bare
        // name of an element.
        bool presente;
    } casos[] = {
        {"dente e regiao: so o dente",
         [&] {
             pr.denteRegiao.codDente = QStringLiteral("11");
             pr.denteRegiao.codRegiao = QStringLiteral("AI");
             c.geraProcedimentoOdonto();
         },
         "codRegiao", false},
        {"nenhum dos dois: regiao vazia",
         [&] {
             pr.denteRegiao = {};
             c.geraProcedimentoOdonto();
         },
         "<ans:codRegiao></ans:codRegiao>", true},
        {"autorizado sem resposta",
         [&] {
             pr.autorizado = Tst_logico::boNone;
             c.geraProcedimentoOdonto();
         },
         "autorizado", false},
        {"quantidade zero fora, data vazia presente",
         [&] {
             // The quantity is set to zero in the same step, but what is looked for is the date:
             // an invalid one is still written, as an empty element.
             pr.qtdProc = 0;
             pr.dataRealizacao = {};
             c.geraProcedimentoOdonto();
         },
         "<ans:dataRealizacao></ans:dataRealizacao>", true},
        {"3.03.03 comeca pelo procedimento",
         [&] {
             // The version changes after the header was written under 3.05.00. The writers consult
             // it at each call, so the lines that follow are those of 3.03.03, and the item number
             // 7 is expected to be absent before procSolic.
             c.XMLConfig().setVersionXSD(TversionXSD::v3_03_03);
             pr.sequencialItem = 7;
             c.abreProcedimentosExecutadosOdonto();
             c.geraProcSolicOdonto();
         },
         "<ans:procedimentosExecutados>\r\n            <ans:procSolic>", true},
        {"plano: so o titular",
         [&] {
             // With company and telephone empty only the holder remains. The plan's name is never
             // set in this test and still appears as an empty element in front of it.
             g.nomeEmpresa.clear();
             g.numeroTelefone.clear();
             g.nomeTitular = QStringLiteral("Jo");
             c.geraPlanoBeneficiarioOdonto();
         },
         "<ans:planoBeneficiario></ans:planoBeneficiario>\r\n          <ans:nomeTitular>JO</ans:nomeTitular>\r\n", true},
        {"uf do solicitante vazia fora",
         [&] {
             // A state of blanks counts as empty, and the element is left out altogether instead
             // of being written empty.
             pf.ufSolic = QStringLiteral("  ");
             c.geraProfissionaisResponsavelOdonto();
         },
         "ufSolic", false},
        {"procedimentos complementares da radioterapia ate a 3.03",
         [&] {
             // Positive counterpart to LoteDeAnexosClinicos: under 3.03.03 the complementary
             // procedures are written, with the description folded but not raised and the quantity
             // 2 as 2.00.
             c.XMLConfig().setVersionXSD(TversionXSD::v3_03_03);
             auto& p = c.mensagemTISS().prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoRadio.procedimentosComplementares;
             p.identificacao.descricaoProcedimento = QStringLiteral("Planejamento radioterápico");
             p.quantidade = 2;
             c.abreProcedimentosComplementaresOncologicoRadio();
             c.geraProcedimentosComplementaresOncologicoRadio();
             c.fechaProcedimentosComplementaresOncologicoRadio();
         },
         "<ans:descricaoProcedimento>Planejamento radioterapico</ans:descricaoProcedimento>\r\n"
         "              </ans:identificacao>\r\n              <ans:quantidade>2.00</ans:quantidade>",
         true},
        {"e nao a partir da 3.04",
         [&] {
             // Here the version is the 3.05.00 set by the loop, and the description and quantity
             // of the case before are still in the model. The block is absent because of the
             // version and not for lack of data.
             c.abreProcedimentosComplementaresOncologicoRadio();
             c.geraProcedimentosComplementaresOncologicoRadio();
             c.fechaProcedimentosComplementaresOncologicoRadio();
         },
         "procedimento", false},
        {"quimioterapia na 3.02.02 sem tumor, unidade e dias do ciclo",
         [&] {
             // Calls three writers of the chemotherapy annex under the oldest version used here.
             // The text searched for is the tumour element; the unit and the days of the cycle are
             // only named in the title.
             c.XMLConfig().setVersionXSD(TversionXSD::v3_02_02);
             c.fechaDiagnosticoOncologicoQuimioterapia();
             c.geraDrogasSolicitadasQuimio();
             c.fechaAnexoSolicitacaoQuimio();
         },
         "tumor", false},
        {"tratamentos anteriores so com a data da cirurgia",
         [&] {
             // The other previous treatments are emptied, and the date of surgery alone is enough
             // for the block to be written. The element's name is datacirurgia, all in lower case,
             // in the expected text.
             auto& t = c.mensagemTISS().prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoQuimio.tratamentosAnteriores;
             t = {};
             t.dataCirurgia = loteDia(2026, 1, 2);
             c.geraTratamentosAnterioresQuimio();
         },
         "<ans:tratamentosAnteriores>\r\n            <ans:datacirurgia>2026-01-02</ans:datacirurgia>\r\n          </ans:tratamentosAnteriores>",
         true},
        {"OPME sem valor e fabricante cortado em 60",
         [&] {
             // Three rules at once: the quantity, never set, is written as 0, a requested value of
             // zero is left out between it and the next element, and the manufacturer's reference
             // of 70 letters is raised and cut to 60.
             auto& o = c.mensagemTISS().prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoOPME.opmeSolicitadas;
             o.valorSolicitado = 0;
             o.codigoRefFabricante = QString(70, QLatin1Char('f'));
             c.geraOPMESolicitadasOPME();
         },
         "<ans:quantidadeSolicitada>0</ans:quantidadeSolicitada>\r\n              <ans:codigoRefFabricante>"
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF</ans:codigoRefFabricante>",
         true},
        {"odontograma sem achados fecha direto",
         [&] {
             // No finding is answered and there is no observation, so the closing call has nothing
             // to add for the initial situation.
             g.odontoInicial.situacaoInicial = {};
             c.fechaOdontoInicialOdonto();
         },
         "doencaPeriodontal", false},
    };
    int n = 0;
    for (const auto& k : casos) {
        // Set back for every case, since some change it. It is done before the header, which
        // therefore always names 3.05.00 even where the body is written for an older version.
        c.XMLConfig().setVersionXSD(TversionXSD::v3_05_00);
        c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("odonto%1.xml").arg(++n)));
        c.geraCabecalho();
        k.escreve();
        const QString todo = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
        // Drops the header, so that its contents can neither satisfy a search nor disturb one that
        // expects nothing.
        const QString texto = todo.mid(todo.indexOf(QStringLiteral("</ans:cabecalho>")));
        // Compares "found" with "expected to be found", which lets one line serve both sorts of
        // case.
        EXPECT_EQ(texto.indexOf(QString::fromLatin1(k.trecho)) != -1, k.presente) << k.nome << "\n" << texto.toStdString();
    }
}

// The kind of the first guide binds the whole lot. A guide of another kind must be refused at its
// opening, leaving the file untouched, and the restriction has to end with the lot.
TEST_F(TissLoteGuias, UmLoteLevaGuiasDeUmSoTipo)
{
    c.geraCabecalho();
    c.abreLoteGuias();
    sadt1();
    // Taken when the first guide is closed and thus in the file. The same bytes are required again
    // after the refusal.
    const QByteArray antes = leArquivo(c.XMLConfig().fileName());
    try {
        // Expected to throw; when it does not, the FAIL after it ends the test.
        c.abreGuiaConsulta();
        FAIL() << "a consultation guide went into an SP/SADT lot";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(QStringLiteral("um só tipo")), -1);
    }
    EXPECT_EQ(leArquivo(c.XMLConfig().fileName()), antes);
    // The next lot takes any kind again.
    c.fechaLoteGuias();
    c.geraRodape();
    // A new message from the same component, written after the epilogue of the one before. Only
    // the opening of the consultation is tried, and the file is left unfinished.
    c.geraCabecalho();
    c.abreLoteGuias();
    EXPECT_NO_THROW(c.abreGuiaConsulta());
}

TEST_F(TissLoteGuias, GuiaAlemDaCentesimaRecusadaEOLoteFechaValido)
{
    // 120 SP/SADT guides for one lot: the schema takes 100. The 101st is
    // refused before a byte of it is written, the lot of 100 closes valid,
    // and the rest go into the next lot.
    c.geraCabecalho();
    // The count of guides begins with this call. The second lot opened further down takes guides
    // from one again, so the limit belongs to the lot and not to the component.
    c.abreLoteGuias();
    for (int i = 0; i < 100; ++i) sadt1();
    // The state with 100 complete guides, against which the file is compared after the refusal.
    const QByteArray antes = leArquivo(c.XMLConfig().fileName());
    try {
        sadt1();
        FAIL() << "a 101st guide went into the lot";
    } catch (const std::runtime_error& e) {
        const QString m = QString::fromStdString(e.what());
        EXPECT_NE(m.indexOf(QStringLiteral("no máximo 100 guias")), -1) << m.toStdString();
        // The message has to name both the limit and the position of the guide refused, so that
        // the user can tell which one did not go in.
        EXPECT_NE(m.indexOf(QStringLiteral("a guia 101")), -1) << m.toStdString();
    }
    EXPECT_EQ(leArquivo(c.XMLConfig().fileName()), antes);
    c.fechaLoteGuias();
    c.geraRodape();
    // Valid against the regulator's schema where it stands beside the checkout.
    if (!xsd.isEmpty()) EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreLoteGuias();
    // The remaining 20 of the 120. Both lots have number 77, yet their contents differ, and so do
    // the hashes in their final names.
    for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(sadt1());
    c.fechaLoteGuias();
    c.geraRodape();
    // Valid against the regulator's schema where it stands beside the checkout.
    if (!xsd.isEmpty()) EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
}

// Each case makes a lot of three guides in which the second has one value that is too long. It
// checks the message, the return of the file to its state after the first guide, and that the
// component can go on: the third guide is accepted and the lot closes.
TEST_F(TissLoteGuias, ValorLongoDemaisRecusaSoASuaGuiaAntesDeEscreve_la)
{
    // An 85-character patient name and a 153-character procedure description
    // in the second of three guides: the schema takes 70 and 150. The second
    // guide is refused naming itself and the element, the file goes back to
    // the first guide alone, and the third guide and the lot close valid.
    struct Caso {
        // The element's name as it must appear in the error message. Length and limit, in the next
        // two fields, are looked for there as well.
        const char* elemento;
        int comprimento;
        int maximo;
        // Puts the long value into the model. It is called through ajustaSadt1, after the guide's
        // usual values and before the first writer.
        std::function<void(TguiaSP_SADT&, const QString&)> poe;
    };
    const std::vector<Caso> casos = {
        {"nomeBeneficiario", 85, 70, [](TguiaSP_SADT& g, const QString& v) { g.dadosBeneficiario.nomeBeneficiario = v; }},
        {"descricaoProcedimento", 153, 150,
         [](TguiaSP_SADT& g, const QString& v) { g.procedimentosExecutados.procedimento.descricaoProcedimento = v; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.elemento);
        // Starts a new file for each case, and the hook is switched off next so that the first
        // guide of the second case is not given the long value of the first case.
        c.XMLConfig().setFileName(QString());
        ajustaSadt1 = nullptr;
        c.geraCabecalho();
        c.abreLoteGuias();
        sadt1();
        const QByteArray antes = leArquivo(c.XMLConfig().fileName());
        // Captures by reference; the hook is used only within this pass of the loop, where the
        // case it refers to still exists, and is removed before the third guide.
        ajustaSadt1 = [&](TguiaSP_SADT& g) { caso.poe(g, QString(caso.comprimento, QLatin1Char('A'))); };
        try {
            sadt1();
            FAIL() << "an over-long value went into the lot";
        } catch (const std::runtime_error& e) {
            const QString m = QString::fromStdString(e.what());
            // The four parts together say which guide was refused, for which element, how long the
            // value is and how long it may be: for the name, guide 2, nomeBeneficiario, 85 and 70.
            for (const QString& parte : {QStringLiteral("A guia 2 do lote não foi escrita"), QString::fromLatin1(caso.elemento),
                                         QStringLiteral("tem %1 caracteres").arg(caso.comprimento),
                                         QStringLiteral("no máximo %1").arg(caso.maximo)})
                EXPECT_NE(m.indexOf(parte), -1) << m.toStdString();
        }
        EXPECT_EQ(leArquivo(c.XMLConfig().fileName()), antes);
        ajustaSadt1 = nullptr;
        // sadt1() assigns name and description anew, so the long value does not survive in the
        // model. The call also shows that the component has left the half-written guide behind and
        // accepts a new one.
        EXPECT_NO_THROW(sadt1());
        c.fechaLoteGuias();
        c.geraRodape();
        // Guides one and three: the refused one must leave neither its data nor an opening tag.
        EXPECT_EQ(leArquivo(c.XMLConfig().fileName()).count("<ans:guiaSP-SADT>"), 2);
        // Valid against the regulator's schema where it stands beside the checkout.
        if (!xsd.isEmpty()) EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(TissLoteGuias, LoteDeCemGuiasByteAByteComOArquivoEsperado)
{
    // A full lot: 100 copies of the first SP/SADT guide of guias_sadt.xml,
    // with one guide refused halfway (a 71-character patient name) that
    // must leave no byte behind. The file is the frame of lote_guias.xml
    // with the 100 guides, byte for byte, under the hash a reader computes.
    // Each guide from blank objects: the first guide's second procedure
    // leaves values the next guide's first would take.
    const auto guia = [&] {
        // Empties the whole guide object first. With that, every one of the 100 guides starts like
        // the first guide of the expected file, for instance without a participation degree on its
        // first procedure.
        guias().guiaSP_SADT = {};
        sadt1();
    };
    c.geraCabecalho();
    c.abreLoteGuias();
    for (int i = 0; i < 50; ++i) guia();
    // One character over the limit of 70, where the test above uses 85; this is the closest value
    // that must still be refused.
    ajustaSadt1 = [](TguiaSP_SADT& g) { g.dadosBeneficiario.nomeBeneficiario = QString(71, QLatin1Char('J')); };
    // The refused guide comes after 50 good ones, and 50 more follow it. All of these are
    // accepted, so the refusal does not use up one of the lot's 100 places.
    EXPECT_THROW(guia(), std::runtime_error);
    ajustaSadt1 = nullptr;
    for (int i = 0; i < 50; ++i) guia();
    c.fechaLoteGuias();
    c.geraRodape();

    // This local variable hides the fixture's method guias() for the rest of the test. The lambda
    // above was written before it and still means the method.
    QByteArray guias = leArquivo(QStringLiteral(TISS_TESTES_DADOS "/guias_sadt.xml"));
    const QByteArray fim("</ans:guiaSP-SADT>\n");
    // Cuts the text behind the first closing tag and its newline. The file has two guides and only
    // the first, the one written by sadt1(), is wanted.
    const QByteArray primeira = guias.left(guias.indexOf(fim) + fim.size());
    QByteArray e = leArquivo(QStringLiteral(TISS_TESTES_DADOS "/lote_guias.xml"));
    e.replace("<ans:numeroLote>LOTE</ans:numeroLote>", "<ans:numeroLote>77</ans:numeroLote>");
    QByteArray cem = primeira.repeated(100);
    // The repeated text ends with a newline, and the marker's line in the frame has its own, so
    // one of the two is dropped as in esperado().
    cem.chop(1);
    e.replace("@GUIAS@", cem);
    e.replace("\n", "\r\n");
    const QString hash = loteHashIndependente(e);
    EXPECT_EQ(c.getHash(), hash);
    e.replace("<ans:hash>HASH</ans:hash>", "<ans:hash>" + hash.toLatin1() + "</ans:hash>");
    EXPECT_EQ(QFileInfo(c.XMLConfig().fileName()).fileName(), QStringLiteral("000000000077_") + hash + QStringLiteral(".xml"));
    const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
    // Checked before the comparison line by line, so that a wrong number of guides is reported as
    // such and not as a difference somewhere in a very long file.
    EXPECT_EQ(escrito.count("<ans:guiaSP-SADT>"), 100);
    const QList<QByteArray> le = e.split('\n'), lw = escrito.split('\n');
    for (qsizetype i = 0; i < qMin(le.size(), lw.size()); ++i) ASSERT_EQ(lw.at(i).toStdString(), le.at(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(escrito, e);
    // Valid against the regulator's schema where it stands beside the checkout.
    if (!xsd.isEmpty()) EXPECT_TRUE(c.XMLisValid()) << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
}

// comprimentoMaximo() is asked with the parent element and the element, because the same name can
// have different limits: observacao takes 500 in one place and 1000 in another. A result of 0
// means that no length applies and must not be read as a limit of zero characters.
TEST(TissLimites, ComprimentoDoElementoEDoSeuLugar)
{
    // As the schemas' simple types bound them: a name takes 70, a card
    // number 20; an observation takes 500 in a guide and 1000 in a
    // hospitalisation request; an amount is bound by no length.
    const std::vector<std::tuple<const char*, const char*, int>> casos = {
        {"dadosBeneficiario", "nomeBeneficiario", 70}, {"dadosBeneficiario", "numeroCarteira", 20},
        {"guiaSP-SADT", "observacao", 500},           {"solicitacaoInternacao", "observacao", 1000},
        {"valorTotal", "valorTotalGeral", 0},
    };
    for (const auto& [pai, elemento, maximo] : casos)
        EXPECT_EQ(comprimentoMaximo(QString::fromLatin1(pai), QString::fromLatin1(elemento)), maximo) << pai << "/" << elemento;
}

// Examines calculaHash() on text alone, without writing a message: it agrees with the independent
// count, ignores indentation and line ends, and reacts to a single space within a value.
TEST_F(TissLoteGuias, HashSegueOsValoresNaoORecuo)
{
    // The entry is built by hand with empty results, since esperado() uses only the number and the
    // fragment's name.
    Lote l{"77", "guias_sadt.xml", {}, {}};
    QByteArray e = esperado(l);
    // The text still has the HASH marker in it. The independent count leaves that element out, so
    // agreement with it means that calculaHash() does too.
    const QString base = calculaHash(QString::fromLatin1(e));
    EXPECT_EQ(base, loteHashIndependente(e));
    QByteArray semRecuo;
    // Joins the lines without indentation and without line ends, which removes all whitespace
    // between elements and leaves the values as they are.
    for (const QByteArray& linha : e.split('\n')) semRecuo += linha.trimmed();
    EXPECT_EQ(calculaHash(QString::fromLatin1(semRecuo)), base);
    QByteArray umCaractere = e;
    // Only the whitespace inside one value grows, by a single space. If the text were not found,
    // nothing would be replaced, the digest would stay the same and the check below would fail, so
    // the test cannot pass by accident.
    umCaractere.replace("<ans:nomeProf>ANA MEDICA</ans:nomeProf>", "<ans:nomeProf>ANA  MEDICA</ans:nomeProf>");
    EXPECT_NE(calculaHash(QString::fromLatin1(umCaractere)), base);
    // The escaped name counts as the characters it stands for.
    EXPECT_NE(e.indexOf("LIMA &amp; FILHOS &lt;ME&gt;"), -1);
    QXmlStreamReader r(e);
    while (!r.atEnd()) r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
}

// Ties the component to a digest computed outside the program, so that a mistake shared by the
// component and the tests' own hash function would be noticed. Afterwards it looks at what the
// schema version changes in header and consultation.
TEST_F(TissLoteGuias, HashDoLoteDeConsultaCalculadoAMao)
{
    c.mensagemTISS().prestadorParaOperadora.loteGuias.numeroLote = QStringLiteral("78");
    c.geraCabecalho();
    c.abreLoteGuias();
    consulta();
    c.fechaLoteGuias();
    c.geraRodape();
    // The values of guia_consulta.xml in lot 78, in the file's order:
    // printf '%s' 'ENVIO_LOTE_GUIAS772026-12-1810:30:00123450003453.05.0078000345CONS10055NPEDRO ALVES12345HOSPITAL DEMO2345678ANA MEDICA061234563522512592026-12-1212210101012150.00RETORNO EM 30 DIAS' | md5sum
    const QString hash = QStringLiteral("64ce5d5b4603a8e5d44e1704d1505846");
    EXPECT_EQ(c.getHash(), hash);
    // Built from the lot number 78 padded to twelve digits and the digest, joined by an
    // underscore. The sequence number 77 of the header plays no part in it.
    EXPECT_EQ(QFileInfo(c.XMLConfig().fileName()).fileName(), QStringLiteral("000000000078_") + hash + QStringLiteral(".xml"));
    const QByteArray escrito = leArquivo(c.XMLConfig().fileName());
    EXPECT_TRUE(escrito.endsWith("<ans:hash>" + hash.toLatin1() + "</ans:hash>\r\n  </ans:epilogo>\r\n</ans:mensagemTISS>"));

    // The header by version: 3.02.01 names its version versaoPadrao, and the
    // consultation leaves out the validation code of the 3.04 schemas.
    const auto versao = [&](TversionXSD v) {
        // Writes a consultation with both validation codes under the version given and returns the
        // file as it stands with the lot still open. The same file name is used for each version,
        // so the content has to be returned and not only the name.
        c.XMLConfig().setVersionXSD(v);
        c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("v.xml")));
        c.geraCabecalho();
        c.abreLoteGuias();
        // The codes are set through the hook, after the guide's own values. Both stay in the model
        // afterwards, and the version alone decides whether they are written.
        consulta([&] {
            guias().guiaConsulta.ausenciaCodValidacao = QStringLiteral("1");
            guias().guiaConsulta.CodValidacao = QStringLiteral("ABC");
        });
        return leArquivo(c.XMLConfig().fileName());
    };
    // The old version is written first and must not mention the codes at all, in either spelling
    // of the element names, nor use the newer name for the version.
    const QByteArray v32 = versao(TversionXSD::v3_02_01);
    EXPECT_TRUE(v32.contains("\r\n    <ans:versaoPadrao>3.02.01</ans:versaoPadrao>\r\n  </ans:cabecalho>\r\n")) << v32.toStdString();
    EXPECT_FALSE(v32.contains("<ans:Padrao>"));
    EXPECT_FALSE(v32.contains("codValidacao"));
    EXPECT_FALSE(v32.contains("ausenciaCodValidacao"));
    // In the newer version the codes follow directly after the guide's header block, the reason
    // for absence before the code itself. The field is called CodValidacao, while the element
    // begins with a lower-case letter.
    const QByteArray v35 = versao(TversionXSD::v3_05_00);
    EXPECT_TRUE(v35.contains("\r\n    <ans:Padrao>3.05.00</ans:Padrao>\r\n  </ans:cabecalho>\r\n"));
    EXPECT_FALSE(v35.contains("versaoPadrao"));
    EXPECT_TRUE(v35.contains("</ans:numeroGuiaPrestador>\r\n          </ans:cabecalhoConsulta>\r\n"
                             "          <ans:ausenciaCodValidacao>1</ans:ausenciaCodValidacao>\r\n"
                             "          <ans:codValidacao>ABC</ans:codValidacao>\r\n"));
}

// Deals with a final name that is already taken. Equal content is accepted without complaint and
// without a second file; different content is kept, and the new message remains under another name
// with an error to say so.
TEST_F(TissLoteGuias, MesmoNomeDeLoteNaoApagaOutroArquivo)
{
    c.geraCabecalho();
    c.abreLoteGuias();
    consulta();
    c.fechaLoteGuias();
    c.geraRodape();
    // Name and content of the finished first lot. As number and values are the same each time
    // below, every later lot aims at this same name.
    const QString primeiro = c.XMLConfig().fileName();
    const QByteArray conteudo = leArquivo(primeiro);

    // The same lot again: the file is the same, one file stays.
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreLoteGuias();
    consulta();
    c.fechaLoteGuias();
    // The digest in the name already implies equal values, so repeating the lot is expected to end
    // at the same file without an error.
    EXPECT_NO_THROW(c.geraRodape());
    EXPECT_EQ(c.XMLConfig().fileName(), primeiro);
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("saida"))).entryList(QDir::Files).size(), 1);

    // Another file under the lot's name is left alone; the new lot stays
    // beside it and the epilogue says so.
    {
        // The inner braces matter: the QFile is closed at their end, which puts the new content on
        // disk before the component looks at the file.
        QFile f(primeiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("outro arquivo");
    }
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreLoteGuias();
    consulta();
    c.fechaLoteGuias();
    try {
        // Expected to throw after the file has been completed, not instead of completing it: the
        // checks below find the whole lot under the current name.
        c.geraRodape();
        FAIL() << "the name taken by another file was not told";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(QStringLiteral("Já existe outro arquivo")), -1);
    }
    EXPECT_EQ(leArquivo(primeiro), QByteArray("outro arquivo"));
    EXPECT_NE(c.XMLConfig().fileName(), primeiro);
    // The third lot has the same bytes as the first had, although it could not take its name. A
    // caller who catches the error can therefore still use the file reported by fileName().
    EXPECT_EQ(leArquivo(c.XMLConfig().fileName()), conteudo);
    // The hash is available even though the epilogue call ended in an exception: 32 hexadecimal
    // characters.
    EXPECT_EQ(c.getHash().size(), 32);
}

// The component writes what it is told, even in the wrong order or with a mandatory value empty,
// and the error appears in the schema check. What matters here is that the messages name the
// element and give its line.
TEST_F(TissLoteGuias, ForaDaOrdemOuVazioObrigatorioFalhaComALinha)
{
    if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    // The consultation's professional block before the executor: out of the
    // schema's order.
    c.geraCabecalho();
    c.abreLoteGuias();
    consulta();
    c.fechaLoteGuias();
    c.geraRodape();
    // Establishes that the data alone is valid. The guide written next reuses it from the model,
    // so the order of the two calls is the only difference left.
    ASSERT_TRUE(c.XMLisValid());
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreLoteGuias();
    c.abreGuiaConsulta();
    c.geraCabecalhoGuiaConsulta();
    c.geraBeneficiarioConsulta();
    // These two calls are exchanged compared with consulta(). All the others keep their place.
    c.geraProfissionalExecutanteConsulta();
    c.geraContratadoExecutanteConsulta();
    c.geraDadosAtendimentoConsulta();
    c.fechaGuiaConsulta();
    c.fechaLoteGuias();
    c.geraRodape();
    EXPECT_FALSE(c.XMLisValid());
    const QString erros = c.getMensagemErro().join(QLatin1Char('\n'));
    EXPECT_NE(erros.indexOf(QStringLiteral("profissionalExecutante")), -1) << erros.toStdString();
    EXPECT_NE(erros.indexOf(QStringLiteral("número da linha")), -1) << erros.toStdString();
    // The line is the misplaced element's own in the file as written.
    const auto linhaDe = [&](const char* trecho) {
        // Reads the component's current file at each call, so the same lambda serves both messages
        // of this test. Lines are counted from 1, as in the validator's message, and an empty
        // string is returned when the text is not found.
        const QList<QByteArray> linhas = leArquivo(c.XMLConfig().fileName()).split('\n');
        for (qsizetype i = 0; i < linhas.size(); ++i)
            if (linhas.at(i).contains(trecho)) return QString::number(i + 1);
        return QString();
    };
    // Makes sure that the line was found at all; an empty result could otherwise be compared as if
    // it were a position.
    ASSERT_FALSE(linhaDe("<ans:profissionalExecutante>").isEmpty());
    EXPECT_EQ(c.getMensagemErro().last(), linhaDe("<ans:profissionalExecutante>")) << erros.toStdString();

    // An empty mandatory element: the consultation's kind.
    c.XMLConfig().setFileName(QString());
    c.geraCabecalho();
    c.abreLoteGuias();
    // The field is emptied through the hook, after consulta() has filled it. The writer still puts
    // out the element without content, and the schema refuses that.
    consulta([&] { guias().guiaConsulta.dadosAtendimento.tipoConsulta.clear(); });
    c.fechaLoteGuias();
    c.geraRodape();
    EXPECT_FALSE(c.XMLisValid());
    EXPECT_NE(c.getMensagemErro().join(QLatin1Char('\n')).indexOf(QStringLiteral("tipoConsulta")), -1);
    // The line is the last entry of the message list, as text. The empty element is written with
    // an opening and a closing tag on one line, which is the form searched for.
    EXPECT_EQ(c.getMensagemErro().last(), linhaDe("<ans:tipoConsulta></ans:tipoConsulta>"))
        << c.getMensagemErro().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TissLoteGuias, VersaoAnteriorA304DeixaDeFora)
{
    // Under 3.03.03 the elements of 3.04 go, set or not; the identifier is
    // written in every version.
    c.XMLConfig().setVersionXSD(TversionXSD::v3_03_03);
    // The guide is written with a few writers only and never checked against the schema, so the
    // blocks that are not called do not matter.
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("v33.xml")));
    auto& g = guias().guiaSP_SADT;
    // Fills each field that the older version does not know, so that their absence from the file
    // is due to the version. The biometric template and the validation code are set as well, with
    // no special format.
    g.dadosAutorizacao.numeroGuiaOperadora = QStringLiteral("OP1");
    g.dadosAutorizacao.ausenciaCodValidacao = QStringLiteral("1");
    g.dadosAutorizacao.codValidacao = QStringLiteral("ABC");
    g.dadosBeneficiario.tipoIdent = QStringLiteral("1");
    g.dadosBeneficiario.templateBiometrico = QStringLiteral("bio");
    // Written in Base64: the two letters "id" become aWQ=, the value looked for below.
    g.dadosBeneficiario.identificadorBeneficiario = QStringLiteral("id");
    g.procedimentosExecutados.sequencialItem = 4;
    g.outrasDespesas.sequencialItem = 5;
    // Longer than the limit of 60 that applies under this version, and in lower case. The file has
    // to show 60 upper-case letters R.
    g.outrasDespesas.servicosExecutados.codigoRefFabricante = QString(70, QLatin1Char('r'));
    c.geraCabecalho();
    c.abreLoteGuias();
    c.abreGuiaSADT();
    c.geraAutorizacaoSADT();
    c.geraBeneficiarioSADT();
    c.geraProcedimentoSADT();
    c.geraDespesaSADT();
    // A guide of a lot reaches the file when it closes.
    c.fechaGuiaSADT();
    const QString texto = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
    // The search covers the whole file, header included. The item numbers 4 and 5 were set above,
    // so their element is missing because of the version and not because they are zero.
    for (const char* fora : {"ausenciaCodValidacao", "codValidacao", "tipoIdent", "templateBiometrico", "sequencialItem"})
        EXPECT_EQ(texto.indexOf(QLatin1String(fora)), -1) << fora;
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:identificadorBeneficiario>aWQ=</ans:identificadorBeneficiario>")), -1);
    // A procedure with no date or time under 3.03 starts with its procedure.
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:procedimento>")), -1);
    EXPECT_EQ(texto.indexOf(QStringLiteral("<ans:dataExecucao></ans:dataExecucao>\r\n              <ans:procedimento>")), -1);
    // First and last occurrence at the same position mean that there is at most one execution date
    // in the file. Two writers were called that can produce one, for the procedure and for the
    // expense.
    EXPECT_EQ(texto.indexOf(QStringLiteral("<ans:dataExecucao>")), texto.lastIndexOf(QStringLiteral("<ans:dataExecucao>")));
    EXPECT_NE(texto.indexOf(QStringLiteral("<ans:codigoRefFabricante>") + QString(60, QLatin1Char('R')) + QStringLiteral("</")), -1);
}

// The counterpart to GuiaOdontologicaCasos for the other four guides. Each case states one rule
// about empty, zero or blank values, or about a limit that depends on the version, and calls just
// the writer concerned.
TEST_F(TissLoteGuias, ValoresPorGuia)
{
    // Each case: what is set, the writer, what its lines hold (or must not).
    auto& sadt = guias().guiaSP_SADT;
    auto& res = guias().guiaResumoInternacao;
    auto& hon = guias().guiaHonorarios;
    auto& con = guias().guiaConsulta;
    // The lambdas change the model in place, and the cases share it: the summary's quantity of
    // 1.5, for example, is still there in the cases after it. A new case should set everything it
    // relies on.
    const struct {
        const char* nome;
        std::function<void()> escreve;
        const char* trecho;
        bool presente;
    } casos[] = {
        {"fabricante cortado em 30 na 3.02.02",
         [&] {
             // The limit for the manufacturer's reference depends on the version. 45 letters are
             // cut to 30 under 3.02.02 and kept whole under 3.03.00, where the limit of 60 seen
             // elsewhere is not reached.
             c.XMLConfig().setVersionXSD(TversionXSD::v3_02_02);
             sadt.outrasDespesas.servicosExecutados.codigoRefFabricante = QString(45, QLatin1Char('x'));
             c.geraDespesaSADT();
         },
         "<ans:codigoRefFabricante>XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX</ans:codigoRefFabricante>", true},
        {"fabricante inteiro na 3.03.00",
         [&] {
             c.XMLConfig().setVersionXSD(TversionXSD::v3_03_00);
             res.outrasDespesas.servicosExecutados.codigoRefFabricante = QString(45, QLatin1Char('x'));
             c.geraOutrasDespesasResumoInternacao();
         },
         "<ans:codigoRefFabricante>XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX</ans:codigoRefFabricante>", true},
        {"grau so de brancos: elemento vazio",
         [&] {
             // Blanks and nothing are different to this writer: a degree of two blanks is trimmed
             // and leaves an empty element, while an empty degree, in the next case, leaves none.
             sadt.procedimentosExecutados.equipeSadt.grauPart = QStringLiteral("  ");
             c.geraEquipeSADT();
         },
         "<ans:grauPart></ans:grauPart>", true},
        {"grau vazio: nenhum elemento",
         [&] {
             sadt.procedimentosExecutados.equipeSadt.grauPart.clear();
             c.geraEquipeSADT();
         },
         "grauPart", false},
        {"RN nao aparado no resumo",
         [&] {
             // The summary raises the mark but keeps the blank in front of it. The SP/SADT writer,
             // given the same value in the next case, removes the blank.
             res.dadosBeneficiario.atendimentoRN = QStringLiteral(" s");
             c.geraBeneficiarioResumoInternacao();
         },
         "<ans:atendimentoRN> S</ans:atendimentoRN>", true},
        {"RN aparado na SP/SADT",
         [&] {
             sadt.dadosBeneficiario.atendimentoRN = QStringLiteral(" s");
             c.geraBeneficiarioSADT();
         },
         "<ans:atendimentoRN>S</ans:atendimentoRN>", true},
        {"declaracao vazia",
         [&] {
             res.dadosInternacao.declaracoes.indicadorDORN.clear();
             c.geraDeclaracoesResumoInternacao();
         },
         "            <ans:declaracoes>\r\n            </ans:declaracoes>\r\n", true},
        {"so o total geral",
         [&] {
             // With every amount at zero the single amounts are left out, and only the overall
             // total is written, as 0.00.
             res.valorTotal = {};
             c.geraValorTotalResumoInternacao(false);
         },
         "          <ans:valorTotal>\r\n            <ans:valorTotalGeral>0.00</ans:valorTotalGeral>\r\n          </ans:valorTotal>", true},
        {"quantidade da despesa do resumo em quatro casas",
         [&] {
             res.outrasDespesas.servicosExecutados.quantidadeExecutada = 1.5;
             c.geraOutrasDespesasResumoInternacao();
         },
         "<ans:quantidadeExecutada>1.5000</ans:quantidadeExecutada>", true},
        {"item vinculado 0 fica fora",
         [&] {
             // Uses 3.04.00 for the linked item. The value 0 is the model's way of saying that
             // there is none.
             c.XMLConfig().setVersionXSD(TversionXSD::v3_04_00);
             res.outrasDespesas.itemVinculado = 0;
             c.geraOutrasDespesasResumoInternacao();
         },
         "itemVinculado", false},
        {"guia de internacao escrita mesmo vazia",
         [&] {
             hon.guiaSolicInternacao.clear();
             c.geraComplementoGuiaHonorarios();
         },
         "          <ans:guiaSolicInternacao></ans:guiaSolicInternacao>\r\n", true},
        {"honorarios: unitario zero escrito",
         [&] {
             // The first of two cases that belong together: the unit value is written at zero, and
             // the total, in the next case, is not.
             hon.procedimentoExecutadoHonorIndiv.valorUnitario = 0;
             c.geraProcedimentoHonorarios();
         },
         "<ans:valorUnitario>0.00</ans:valorUnitario>", true},
        {"honorarios: total zero fora",
         [&] {
             hon.procedimentoExecutadoHonorIndiv.valorTotal = 0;
             c.geraProcedimentoHonorarios();
         },
         "<ans:valorTotal>", false},
        {"honorarios: sequencial zero na 3.04.00",
         [&] {
             // The item number is written even when it is 0, so leaving it unset does not remove
             // the element under this version.
             c.XMLConfig().setVersionXSD(TversionXSD::v3_04_00);
             hon.procedimentoExecutadoHonorIndiv.sequencialItem = 0;
             c.geraProcedimentoHonorarios();
         },
         "<ans:sequencialItem>0</ans:sequencialItem>", true},
        {"local sem escolha de CPF",
         [&] {
             // A CPF is not recognised as such for the place of service and goes out as the code
             // at the operator.
             hon.localContratado.codigoContratado = QStringLiteral("52998224725");
             c.geraLocalContratadoHonorarios();
         },
         "<ans:codigoNaOperadora>52998224725</ans:codigoNaOperadora>", true},
        {"consulta mantem o acento do numero",
         [&] {
             // The expected text has the byte C1, which is the letter Á in Latin-1. Both it and
             // the file are read as Latin-1, so the comparison is exact.
             con.cabecalhoConsulta.numeroGuiaPrestador = QStringLiteral("CONSÁ");
             c.geraCabecalhoGuiaConsulta();
         },
         "<ans:numeroGuiaPrestador>CONS\xC1</ans:numeroGuiaPrestador>", true},
        {"consulta sem data e valor zero",
         [&] {
             // A date that is not set, a kind and codes never filled and an amount of zero: every
             // one of these elements is written all the same, empty or as 0.00.
             con.dadosAtendimento.dataAtendimento = {};
             con.dadosAtendimento.procedimento.valorProcedimento = 0;
             c.geraDadosAtendimentoConsulta();
         },
         "<ans:dataAtendimento></ans:dataAtendimento>\r\n            <ans:tipoConsulta></ans:tipoConsulta>\r\n"
         "            <ans:procedimento>\r\n              <ans:codigoTabela></ans:codigoTabela>\r\n"
         "              <ans:codigoProcedimento></ans:codigoProcedimento>\r\n"
         "              <ans:valorProcedimento>0.00</ans:valorProcedimento>",
         true},
        {"consulta sem observacao fecha direto",
         [&] {
             // Without an observation the closing call adds nothing of its own, and the guide
             // consists of its two tags.
             con.observacao.clear();
             c.abreGuiaConsulta();
             c.fechaGuiaConsulta();
         },
         "        <ans:guiaConsulta>\r\n        </ans:guiaConsulta>\r\n", true},
        {"SADT so com senha",
         [&] {
             // One filled field is enough for the block to appear. The authorisation date is then
             // written empty beside it, although the operator's number is left out.
             sadt.dadosAutorizacao = {};
             sadt.dadosAutorizacao.senha = QStringLiteral("X1");
             c.geraAutorizacaoSADT();
         },
         "          <ans:dadosAutorizacao>\r\n            <ans:dataAutorizacao></ans:dataAutorizacao>\r\n"
         "            <ans:senha>X1</ans:senha>\r\n          </ans:dadosAutorizacao>",
         true},
        {"SADT sem autorizacao nenhuma",
         [&] {
             sadt.dadosAutorizacao = {};
             c.geraAutorizacaoSADT();
         },
         "dadosAutorizacao", false},
        {"resumo: senha vazia presente",
         [&] {
             // In contrast to the SP/SADT guide, which drops the block when all of it is empty,
             // the summary writes the password element even without a value.
             res.dadosAutorizacao = {};
             c.geraAutorizacaoResumoInternacao();
         },
         "            <ans:senha></ans:senha>\r\n", true},
    };
    int n = 0;
    for (const auto& k : casos) {
        // Undoes the version of the case before, and the header written next shows 3.05.00 for
        // every case, whatever version the case itself then selects.
        c.XMLConfig().setVersionXSD(TversionXSD::v3_05_00);
        c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("caso%1.xml").arg(++n)));
        c.geraCabecalho();
        k.escreve();
        const QString todo = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
        // Only the writer's own lines: the header ends with the version.
        const QString texto = todo.mid(todo.indexOf(QStringLiteral("</ans:cabecalho>")));
        EXPECT_EQ(texto.indexOf(QString::fromLatin1(k.trecho)) != -1, k.presente) << k.nome << "\n" << texto.toStdString();
    }
}

TEST_F(TissLoteGuias, ValoresEmDecimal)
{
    // Rounding to the cent, a half away from zero, on the amounts as
    // currency of four decimals.
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("decimais.xml")));
    // No guide or lot is opened: the totals writer works on its own, directly after the header,
    // and each call adds one block to the same file.
    c.geraCabecalho();
    auto& v = guias().guiaSP_SADT.valorTotal;
    // 1.005 is the telling value: as a double it lies slightly below the half, and rounding it
    // directly gives 1.00. Taken first to four decimals it is exactly 1.0050, and the half then
    // goes up to 1.01. The negative half moves away from zero as well, to -0.13.
    const struct {
        double valor;
        const char* texto;
    } casos[] = {{1234.5, "1234.50"}, {0.125, "0.13"}, {1.005, "1.01"}, {-0.125, "-0.13"}, {1000000.0, "1000000.00"}, {0.004, "0.00"}};
    for (const auto& k : casos) {
        v.valorTotalGeral = k.valor;
        c.geraValorTotalSADT(false);
    }
    const QString texto = QString::fromLatin1(leArquivo(c.XMLConfig().fileName()));
    // The search for each amount starts behind the one found before, so the amounts must appear in
    // the order in which they were written and one line cannot serve two cases.
    qsizetype de = 0;
    for (const auto& k : casos) {
        const QString linha = QStringLiteral("<ans:valorTotalGeral>%1</ans:valorTotalGeral>").arg(QLatin1String(k.texto));
        const qsizetype onde = texto.indexOf(linha, de);
        EXPECT_NE(onde, -1) << k.texto;
        // When an amount is missing the position stays where it was, and the remaining amounts are
        // still looked for.
        if (onde != -1) de = onde + 1;
    }
}

// Looks at the data types without the component: their initial values, the element chosen for a
// provider's code, and what Assign copies.
TEST(TissModeloGuias, ValoresIniciaisECodigos)
{
    // Text marks start as N and three-valued ones as boNone. The writers rely on it: a guide that
    // never sets the newborn mark goes out with N, and an unanswered dental question does not
    // appear.
    TguiasTISS g;
    EXPECT_EQ(g.guiaResumoInternacao.dadosInternacao.declaracoes.indicadorDORN, QStringLiteral("N"));
    EXPECT_EQ(g.guiaResumoInternacao.dadosBeneficiario.atendimentoRN, QStringLiteral("N"));
    EXPECT_EQ(g.guiaHonorarios.beneficiario.atendimentoRN, QStringLiteral("N"));
    EXPECT_EQ(g.guiaOdonto.procedimentosExecutados.autorizado, Tst_logico::boNone);
    EXPECT_EQ(g.guiaOdonto.odontoInicial.situacaoInicial.doencaPeriodontal, Tst_logico::boNone);
    EXPECT_EQ(g.guiaOdonto.odontoInicial.situacaoInicial.alteracaoTecidoMole, Tst_logico::boNone);

    // The same code goes under different elements according to its exact content. Only 52998224725
    // without blanks is written as cpfContratado; with a blank on either side it is treated as a
    // provider code and written with the blanks, since this method does not trim.
    TidentEquipe e;
    e.codProfissional = QStringLiteral("11222333000181");
    EXPECT_EQ(e.getCodProfissional(),
              QStringLiteral("<ans:codigoPrestadorNaOperadora>11222333000181</ans:codigoPrestadorNaOperadora>\r\n"));
    e.codProfissional = QStringLiteral(" 52998224725 ");
    EXPECT_EQ(e.getCodProfissional(),
              QStringLiteral("<ans:codigoPrestadorNaOperadora> 52998224725 </ans:codigoPrestadorNaOperadora>\r\n"));
    e.codProfissional = QStringLiteral("52998224725");
    EXPECT_EQ(e.getCodProfissional(), QStringLiteral("<ans:cpfContratado>52998224725</ans:cpfContratado>\r\n"));
    // The place of service decides between other elements: here the CNPJ has one of its own and
    // the CPF is written as an ordinary code, the reverse of the team member above.
    TlocalContratado l;
    l.codigoContratado = QStringLiteral("52998224725");
    EXPECT_EQ(l.getCodigoContratado(), QStringLiteral("<ans:codigoNaOperadora>52998224725</ans:codigoNaOperadora>\r\n"));
    l.codigoContratado = QStringLiteral("11222333000181");
    EXPECT_EQ(l.getCodigoContratado(), QStringLiteral("<ans:cnpjLocalExecutante>11222333000181</ans:cnpjLocalExecutante>\r\n"));

    // Assign copies by content; the guide header takes its base's values
    // from a plain header too.
    TguiasTISS outra;
    // The source is changed after the copy, and the copy must keep X. That holds only if the
    // nested objects are copied as well and not shared.
    g.guiaSP_SADT.procedimentosExecutados.equipeSadt.nomeProf = QStringLiteral("X");
    outra.Assign(g);
    g.guiaSP_SADT.procedimentosExecutados.equipeSadt.nomeProf = QStringLiteral("Y");
    EXPECT_EQ(outra.guiaSP_SADT.procedimentosExecutados.equipeSadt.nomeProf, QStringLiteral("X"));
    TguiaCabecalho simples;
    simples.registroANS = QStringLiteral("1");
    TcabecalhoGuia cab;
    cab.guiaPrincipal = QStringLiteral("P");
    // Assigning a plain header to the richer one replaces the fields they have in common and
    // leaves the main guide's number as it was.
    cab.Assign(simples);
    EXPECT_EQ(cab.registroANS, QStringLiteral("1"));
    EXPECT_EQ(cab.guiaPrincipal, QStringLiteral("P"));
    // An object of an unrelated type is refused with an exception, so a mistaken assignment does
    // not pass silently.
    EXPECT_THROW(cab.Assign(l), EAssignError);

    // The other messages' objects: whole from the start, each place its own.
    TsolicitacaoProcedimento sol;
    // The request's objects start empty where the guides start with a value: the accident mark and
    // the dental newborn mark have no default here, unlike the N of the guide types.
    EXPECT_TRUE(sol.solicitacaoInternacao.hipotesesDiagnosticas.diagnosticoCID.isEmpty());
    EXPECT_TRUE(sol.solicitacaoInternacao.hipotesesDiagnosticas.indicadorAcidente.isEmpty());
    EXPECT_TRUE(sol.solicitacaoOdontologia.atendimentoRN.isEmpty());
    TmensagemTISS m;
    TwebserviceTISS ws;
    EXPECT_EQ(m.prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoQuimio.dadosBeneficiario.atendimentoRN,
              QStringLiteral("N"));
    // The same annex type occurs in the batch lot, in the batch's own request and in the
    // web-service request. Setting two of them and reading the third shows that each place has an
    // object of its own.
    m.prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoQuimio.observacao = QStringLiteral("lote");
    ws.solicitacaoProcedimento.solicitacaoSP_SADT.anexoClinico.solicitacaoQuimioterapia.observacao = QStringLiteral("ws");
    EXPECT_EQ(m.prestadorParaOperadora.solicitacaoProcedimento.solicitacaoSP_SADT.anexoClinico.solicitacaoQuimioterapia.observacao,
              QString());
    EXPECT_EQ(m.prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoQuimio.observacao, QStringLiteral("lote"));
    TguiaRecursoLote recurso;
    // A value five levels down, so that the copy made by Assign is checked through every nested
    // object on the way.
    recurso.guiaRecursoGlosaOdonto.opcaoRecurso.recursoGuia.recursoProcedimento.quantidade = 3;
    TguiaRecursoLote copia;
    copia.Assign(recurso);
    EXPECT_EQ(copia.guiaRecursoGlosaOdonto.opcaoRecurso.recursoGuia.recursoProcedimento.quantidade, 3);
}

}  // namespace
