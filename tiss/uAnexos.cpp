// The clinical annexes of an annex lot: radiotherapy, chemotherapy and the
// orthoses, prostheses and special materials (OPME) request.
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// Writes the annexes as a sequence of small steps that the caller runs in schema order, each
// taking its values from the message structures and adding elements at a fixed level. Steps named
// abre leave their container open for later steps, and the matching fecha steps close it, so a
// skipped or repeated step unbalances the document. Drugs, procedures and materials are held one
// at a time: the caller fills the record, runs the step, and repeats. The chemotherapy steps serve
// two messages, the annex lot and the SP/SADT request, and m_quimioWS decides which one they read.
TanexosGuiasTISS& anexosDoLote(TmensagemTISS& m) { return m.prestadorParaOperadora.loteAnexos.anexosGuiasTiss; }
// The lot's chemotherapy annex, or the SP/SADT request's while its
// web-service twin runs.
TanexoSolicitacaoQuimio& anexoQuimio(TmensagemTISS& m, TanexoSolicitacaoQuimio* ws)
{
    // A null ws means the lot. The steps take the chemotherapy annex from here rather than from
    // the lot, and one that went to the lot directly would mix its data into the SP/SADT request.
    // The result refers to the message's own structure, not to a copy.
    return ws ? *ws : m.prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSolicitacaoQuimio;
}
// Doesn't filter empty dates: where a date is optional, the caller tests dataVazia first.
QString anexoData(const QDateTime& d) { return formataData(d).trimmed(); }

}  // namespace

// ---------------------------------------------------------------- shared blocks

void ZAruvEDE::geraCabecalhoAnexo(const TcabecalhoAnexo& c)
{
    xmlAbre(5, QStringLiteral("cabecalhoAnexo"));
    // Blanks come off before zerosEsquerda, so they can't take up part of the width of 6.
    xmlElemento(6, QStringLiteral("registroANS"), zerosEsquerda(tiraAcentos(c.registroANS).trimmed(), 6));
    xmlElemento(6, QStringLiteral("numeroGuiaAnexo"), c.numeroGuiaAnexo.trimmed());
    xmlElemento(6, QStringLiteral("numeroGuiaReferenciada"), c.numeroGuiaReferenciada.trimmed());
    xmlElementoOpcional(6, QStringLiteral("numeroGuiaOperadora"), c.numeroGuiaOperadora.trimmed());
    xmlElemento(6, QStringLiteral("dataSolicitacao"), anexoData(c.dataSolicitacao));
    xmlElementoOpcional(6, QStringLiteral("senha"), c.senha.trimmed());
    // Dates have no optional writer of their own, so the test stands in front. dataSolicitacao
    // above is written without one.
    if (!dataVazia(c.dataAutorizacao)) xmlElemento(6, QStringLiteral("dataAutorizacao"), anexoData(c.dataAutorizacao));
    xmlFecha();
    xmlDescarrega();
}

// The same block under two names: the radiotherapy and chemotherapy annexes pass
// medicoSolicitante, the OPME annex profissionalSolicitante.
void ZAruvEDE::geraSolicitanteAnexo(const QString& container, const TanexoSolicitante& s)
{
    xmlAbre(5, container);
    xmlElemento(6, QStringLiteral("nomeProfissional"), formatoMaiusculo(s.nomeProfissional));
    xmlElemento(6, QStringLiteral("telefoneProfissional"), s.telefoneProfissional.trimmed());
    xmlElementoOpcional(6, QStringLiteral("emailProfissional"), formatoMaiusculo(s.emailProfissional));
    xmlFecha();
    xmlDescarrega();
}

// Ends a diagnosis that another step began: the xmlFecha here closes diagRadio or diagQuimio,
// opened by the caller's abre step. The date and the CID codes belong before these fields, so they
// must be written by then.
void ZAruvEDE::fechaDiagnosticoOncologico(const TdiagnosticoOncologico& d)
{
    xmlElemento(7, QStringLiteral("estadiamento"), d.estadiamento.trimmed());
    xmlElemento(7, QStringLiteral("finalidade"), d.finalidade.trimmed());
    xmlElemento(7, QStringLiteral("ecog"), d.ecog.trimmed());
    xmlElementoOpcional(7, QStringLiteral("diagnosticoHispatologico"), formatoMaiusculo(d.diagnosticoHispatologico));
    xmlElementoOpcional(7, QStringLiteral("infoRelevantes"), formatoMaiusculo(d.infoRelevantes));
    xmlFecha();
    xmlDescarrega();
}

// A drug or complementary procedure: its date, its identification with the
// description as typed (accents folded, case kept).
void ZAruvEDE::geraItemComIdentificacao(const QString& nome, const QDateTime& dataProvavel, const TprocedimentoDados& id)
{
    // This container is still open on return. The xmlFecha at the end closes only identificacao,
    // and the caller adds its own fields at level 7, such as quantidade or qtDoses, then closes
    // the item and calls xmlDescarrega.
    xmlAbre(6, nome);
    xmlElemento(7, QStringLiteral("dataProvavel"), anexoData(dataProvavel));
    xmlAbre(7, QStringLiteral("identificacao"));
    xmlElemento(8, QStringLiteral("codigoTabela"), id.codigoTabela.trimmed());
    xmlElemento(8, QStringLiteral("codigoProcedimento"), id.codigoProcedimento.trimmed());
    xmlElemento(8, QStringLiteral("descricaoProcedimento"), tiraAcentos(id.descricaoProcedimento).trimmed());
    xmlFecha();
}

namespace {

// The versions before 3.03 leave some rows out.
bool anexoDesde303(TversionXSD v) { return v >= TversionXSD::v3_03_00; }

}  // namespace

// ---------------------------------------------------------------- radiotherapy

void ZAruvEDE::abreAnexoSolicitacaoRadio()
{
    // The container opened at level 4 stays open until fechaAnexoSolicitacaoRadio, and the level 5
    // blocks of the annex go in between.
    guiaDoLote(QStringLiteral("anexoSolicitacaoRadio"), true);
    xmlAbre(4, QStringLiteral("anexoSolicitacaoRadio"));
    xmlDescarrega();
}

void ZAruvEDE::geraCabecalhoAnexoSolicitacaoRadio() { geraCabecalhoAnexo(anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.cabecalhoAnexo); }

void ZAruvEDE::geraDadosBeneficiarioAnexoSolicitacaoRadio()
{
    geraBeneficiario(5, anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.dadosBeneficiario, true);
}

void ZAruvEDE::geraDadosComplementaresBeneficiarioAnexoSolicitacaoRadio()
{
    const TdadosComplementaresBeneficiarioRadio& d = anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.dadosComplementaresBeneficiario;
    xmlAbre(5, QStringLiteral("dadosComplementaresBeneficiario"));
    xmlElemento(6, QStringLiteral("idade"), QString::number(d.idade));
    xmlElemento(6, QStringLiteral("sexo"), d.sexo.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraMedicoSolicitanteAnexoSolicitacaoRadio()
{
    geraSolicitanteAnexo(QStringLiteral("medicoSolicitante"), anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.medicoSolicitante);
}

// The radiotherapy diagnosis has two containers with a step for each: this one at level 5 and
// diagRadio at level 6. The order is this step, abreDiagRadio, the CID codes, fechaDiagRadio, the
// image diagnosis, then fechaDiagnosticoOncologicoRadio.
void ZAruvEDE::abreDiagnosticoOncologicoRadio()
{
    xmlAbre(5, QStringLiteral("diagnosticoOncologicoRadio"));
    xmlDescarrega();
}

void ZAruvEDE::abreDiagRadio()
{
    const TdiagnosticoOncologico& d = anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.diagnosticoOncologicoRadio.diagRadio;
    xmlAbre(6, QStringLiteral("diagRadio"));
    // The date goes in with the opening, ahead of the CID codes that the next step adds to the
    // same container.
    if (!dataVazia(d.dataDiagnostico)) xmlElemento(7, QStringLiteral("dataDiagnostico"), anexoData(d.dataDiagnostico));
    xmlDescarrega();
}

// Writes the one code held in the record. For several codes the caller changes diagnosticoCID and
// calls again, while diagRadio is open.
void ZAruvEDE::geraDiagnosticoCIDRadio()
{
    xmlElementoOpcional(7, QStringLiteral("diagnosticoCID"),
                        formatoMaiusculo(anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.diagnosticoOncologicoRadio.diagRadio.diagnosticoCID));
    xmlDescarrega();
}

void ZAruvEDE::fechaDiagRadio()
{
    fechaDiagnosticoOncologico(anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.diagnosticoOncologicoRadio.diagRadio);
}

// A level 6 element, beside diagRadio and not inside it, so it comes after fechaDiagRadio.
void ZAruvEDE::geraDiagnosticoImagemRadio()
{
    xmlElementoOpcional(6, QStringLiteral("diagnosticoImagem"),
                        anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.diagnosticoOncologicoRadio.diagnosticoImagem.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::fechaDiagnosticoOncologicoRadio()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraTratamentosAnterioresOncologicoRadio()
{
    const TtratamentosAnterioresRadio& t = anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.tratamentosAnteriores;
    // With all four fields empty the block is left out whole, since its container would have
    // nothing in it. One filled field is enough: a surgery date alone gives tratamentosAnteriores
    // with just datacirurgia.
    if (t.cirurgia.trimmed().isEmpty() && t.quimioterapia.trimmed().isEmpty() && dataVazia(t.dataCirurgia) && dataVazia(t.dataQuimioterapia))
        return;
    xmlAbre(5, QStringLiteral("tratamentosAnteriores"));
    xmlElementoOpcional(6, QStringLiteral("cirurgia"), formatoMaiusculo(t.cirurgia));
    // The element has a lower-case c, unlike dataQuimioterapia below. XML names are
    // case-sensitive, so the spelling matters.
    if (!dataVazia(t.dataCirurgia)) xmlElemento(6, QStringLiteral("datacirurgia"), anexoData(t.dataCirurgia));
    xmlElementoOpcional(6, QStringLiteral("quimioterapia"), formatoMaiusculo(t.quimioterapia));
    if (!dataVazia(t.dataQuimioterapia)) xmlElemento(6, QStringLiteral("dataQuimioterapia"), anexoData(t.dataQuimioterapia));
    xmlFecha();
    xmlDescarrega();
}

// The complementary procedures left the radiotherapy annex with the 3.04
// schemas: from then on their writers write nothing.
void ZAruvEDE::abreProcedimentosComplementaresOncologicoRadio()
{
    // The opening, item and closing steps carry the same test and must keep it together. If only
    // this one returned early, the closing step would close the annex itself.
    if (desde304()) return;
    xmlAbre(5, QStringLiteral("procedimentosComplementares"));
    xmlDescarrega();
}

void ZAruvEDE::geraProcedimentosComplementaresOncologicoRadio()
{
    if (desde304()) return;
    const TprocedimentosComplementares& p = anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio.procedimentosComplementares;
    geraItemComIdentificacao(QStringLiteral("procedimentoComplementar"), p.dataProvavel, p.identificacao);
    // Goes into the item that geraItemComIdentificacao left open; the xmlFecha below closes that
    // item, not the list around it.
    xmlElemento(7, QStringLiteral("quantidade"), decimalTISS(p.quantidade, 2));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaProcedimentosComplementaresOncologicoRadio()
{
    if (desde304()) return;
    xmlFecha();
    xmlDescarrega();
}

// The annex's own closing fields come after its blocks in the document, so they are written here
// and not in the opening step. Their values are read at this moment and can be filled in as late
// as this call.
void ZAruvEDE::fechaAnexoSolicitacaoRadio()
{
    const TanexoSolicitacaoRadio& a = anexosDoLote(*FMensagemTISS).anexoSolicitacaoRadio;
    xmlElemento(5, QStringLiteral("numeroCampos"), QString::number(a.numeroCampos));
    xmlElemento(5, QStringLiteral("doseCampo"), QString::number(a.doseCampo));
    xmlElemento(5, QStringLiteral("doseTotal"), QString::number(a.doseTotal));
    xmlElemento(5, QStringLiteral("nrDias"), QString::number(a.nrDias));
    xmlElemento(5, QStringLiteral("dtPrevistaInicio"), anexoData(a.dtPrevistaInicio));
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(a.observacao));
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- chemotherapy

void ZAruvEDE::abreAnexoSolicitacaoQuimio()
{
    // Only for the lot, where the annex counts as a guide of its own. The SP/SADT request opens
    // its container with WSabreSolicitacaoQuimioSADT instead.
    guiaDoLote(QStringLiteral("anexoSolicitacaoQuimio"), true);
    xmlAbre(4, QStringLiteral("anexoSolicitacaoQuimio"));
    xmlDescarrega();
}

void ZAruvEDE::geraCabecalhoAnexoSolicitacaoQuimio() { geraCabecalhoAnexo(anexoQuimio(*FMensagemTISS, m_quimioWS).cabecalhoAnexo); }

void ZAruvEDE::geraDadosBeneficiarioAnexoSolicitacaoQuimio()
{
    // The last argument tells geraBeneficiario whether it is writing for the SP/SADT request.
    geraBeneficiario(5, anexoQuimio(*FMensagemTISS, m_quimioWS).dadosBeneficiario, true, m_quimioWS != nullptr);
}

void ZAruvEDE::geraDadosComplementaresBeneficiarioAnexoSolicitacaoQuimio()
{
    const TdadosComplementaresBeneficiario& d = anexoQuimio(*FMensagemTISS, m_quimioWS).dadosComplementaresBeneficiario;
    xmlAbre(5, QStringLiteral("dadosComplementaresBeneficiario"));
    xmlElemento(6, QStringLiteral("peso"), decimalTISS(d.peso, 2));
    xmlElemento(6, QStringLiteral("altura"), decimalTISS(d.altura, 2));
    xmlElemento(6, QStringLiteral("superficieCorporal"), decimalTISS(d.superficieCorporal, 2));
    xmlElemento(6, QStringLiteral("idade"), QString::number(d.idade));
    xmlElemento(6, QStringLiteral("sexo"), d.sexo.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraMedicoSolicitanteAnexoSolicitacaoQuimio()
{
    geraSolicitanteAnexo(QStringLiteral("medicoSolicitante"), anexoQuimio(*FMensagemTISS, m_quimioWS).medicoSolicitante);
}

// Opens two containers in one step, where radiotherapy has a step for each.
// fechaDiagnosticoOncologicoQuimioterapia closes both, so the two methods must always be paired.
void ZAruvEDE::abreDiagnosticoOncologicoQuimioterapia()
{
    const TdiagnosticoOncologico& d = anexoQuimio(*FMensagemTISS, m_quimioWS).diagnosticoOncologicoQuimioterapia.diagQuimio;
    xmlAbre(5, QStringLiteral("diagnosticoOncologicoQuimioterapia"));
    xmlAbre(6, QStringLiteral("diagQuimio"));
    if (!dataVazia(d.dataDiagnostico)) xmlElemento(7, QStringLiteral("dataDiagnostico"), anexoData(d.dataDiagnostico));
    xmlDescarrega();
}

// As in radiotherapy, one code for each call, between the opening and closing steps of the
// diagnosis.
void ZAruvEDE::geraDiagnosticoCIDQuimioterapia()
{
    xmlElementoOpcional(
        7, QStringLiteral("diagnosticoCID"),
        formatoMaiusculo(anexoQuimio(*FMensagemTISS, m_quimioWS).diagnosticoOncologicoQuimioterapia.diagQuimio.diagnosticoCID));
    xmlDescarrega();
}

void ZAruvEDE::fechaDiagnosticoOncologicoQuimioterapia()
{
    const TdiagnosticoOncologicoQuimioterapia& d = anexoQuimio(*FMensagemTISS, m_quimioWS).diagnosticoOncologicoQuimioterapia;
    // Has to come first: it closes diagQuimio, and the elements after it belong one level up, at
    // 6.
    fechaDiagnosticoOncologico(d.diagQuimio);
    // These three elements go out together or not at all: a message of a version before 3.03.00
    // passes straight from diagQuimio to tipoQuimioterapia.
    if (anexoDesde303(FXMLConfig->versionXSD())) {
        xmlElemento(6, QStringLiteral("tumor"), d.tumor.trimmed());
        xmlElemento(6, QStringLiteral("nodulo"), d.nodulo.trimmed());
        xmlElemento(6, QStringLiteral("metastase"), d.metastase.trimmed());
    }
    xmlElemento(6, QStringLiteral("tipoQuimioterapia"), d.tipoQuimioterapia.trimmed());
    // The plan keeps its case in both messages. Accents are folded only for the SP/SADT request;
    // the lot gets the text as typed, without outer blanks.
    xmlElemento(6, QStringLiteral("planoTerapeutico"), m_quimioWS ? tiraAcentos(d.planoTerapeutico).trimmed() : d.planoTerapeutico.trimmed());
    // The second of the two closings, for diagnosticoOncologicoQuimioterapia.
    xmlFecha();
    xmlDescarrega();
}

// Opens the list only. geraDrogasSolicitadasQuimio then runs once for each drug, and
// fechaDrogasSolicitadasQuimio ends the list.
void ZAruvEDE::abreDrogasSolicitadasQuimio()
{
    xmlAbre(5, QStringLiteral("drogasSolicitadas"));
    xmlDescarrega();
}

void ZAruvEDE::geraDrogasSolicitadasQuimio()
{
    // A single record, not a list: the caller refills it between calls, and a second call without
    // that writes the same drug again.
    const TdrogasSolicitadas& d = anexoQuimio(*FMensagemTISS, m_quimioWS).drogasSolicitadas;
    geraItemComIdentificacao(QStringLiteral("drogaSolicitada"), d.dataProvavel, d.identificacao);
    xmlElemento(7, QStringLiteral("qtDoses"), decimalTISS(d.qtDoses, 2));
    // Placed between qtDoses and viaAdministracao; the order of the calls is the order in the
    // document.
    if (anexoDesde303(FXMLConfig->versionXSD())) xmlElemento(7, QStringLiteral("unidadeMedida"), d.unidadeMedida.trimmed());
    xmlElemento(7, QStringLiteral("viaAdministracao"), d.viaAdministracao.trimmed());
    xmlElemento(7, QStringLiteral("frequencia"), QString::number(d.frequencia));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaDrogasSolicitadasQuimio()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraTratamentosAnterioresQuimio()
{
    const TtratamentosAnterioresQuimio& t = anexoQuimio(*FMensagemTISS, m_quimioWS).tratamentosAnteriores;
    // The same rule as in radiotherapy, with the irradiated area and its date in place of the
    // chemotherapy fields.
    if (t.cirurgia.trimmed().isEmpty() && t.areaIrradiada.trimmed().isEmpty() && dataVazia(t.dataCirurgia) && dataVazia(t.dataIrradiacao))
        return;
    xmlAbre(5, QStringLiteral("tratamentosAnteriores"));
    xmlElementoOpcional(6, QStringLiteral("cirurgia"), formatoMaiusculo(t.cirurgia));
    if (!dataVazia(t.dataCirurgia)) xmlElemento(6, QStringLiteral("datacirurgia"), anexoData(t.dataCirurgia));
    xmlElementoOpcional(6, QStringLiteral("areaIrradiada"), formatoMaiusculo(t.areaIrradiada));
    if (!dataVazia(t.dataIrradiacao)) xmlElemento(6, QStringLiteral("dataIrradiacao"), anexoData(t.dataIrradiacao));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaAnexoSolicitacaoQuimio()
{
    // Taken through anexoQuimio like the other chemotherapy data, so the cycles come from the same
    // message as the rest of the annex.
    const TanexoSolicitacaoQuimio& a = anexoQuimio(*FMensagemTISS, m_quimioWS);
    xmlElemento(5, QStringLiteral("numeroCiclos"), QString::number(a.numeroCiclos));
    xmlElemento(5, QStringLiteral("cicloAtual"), QString::number(a.cicloAtual));
    // Left out before 3.03.00, where cicloAtual is followed directly by intervaloCiclos.
    if (anexoDesde303(FXMLConfig->versionXSD())) xmlElemento(5, QStringLiteral("diasCicloAtual"), QString::number(a.diasCicloAtual));
    xmlElemento(5, QStringLiteral("intervaloCiclos"), QString::number(a.intervaloCiclos));
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(a.observacao));
    // Inside the SP/SADT request the annex's own container closes it.
    if (!m_quimioWS) xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- the chemotherapy annex of the SP/SADT request

void ZAruvEDE::WSabreAnexoClinicoSADT()
{
    // The outer of two containers that hold the annex in the SP/SADT request.
    // WSabreSolicitacaoQuimioSADT must follow, and WSfechaAnexoClinicoSADT closes this one last.
    xmlAbre(5, QStringLiteral("anexoClinico"));
    xmlDescarrega();
}

void ZAruvEDE::WSabreSolicitacaoQuimioSADT()
{
    // Takes the place of the lot's anexoSolicitacaoQuimio container. The WS steps below write
    // inside it.
    xmlAbre(6, QStringLiteral("solicitacaoQuimioterapia"));
    xmlDescarrega();
}

// Defines a method ws that runs the lot's step lote on the annex of the SP/SADT request, so each
// block has a single body to maintain. Desvio receives the address of that annex, and the
// redirection lasts as long as the local d. It needs its name: an unnamed temporary would be
// destroyed before lote() ran. Since d ends with the method, even on an exception, a lot step
// called afterwards reads the lot again.
#define TISS_QUIMIO_WS(ws, lote)                                                                                   \
    void ZAruvEDE::ws()                                                                                            \
    {                                                                                                              \
        const Desvio d(*this, 2, nullptr, &FWebserviceTISS->solicitacaoProcedimento.solicitacaoSP_SADT.anexoClinico.solicitacaoQuimioterapia); \
        lote();                                                                                                    \
    }

// One line for each step the two messages share. The opening step isn't among them, because it
// registers a guide of the lot. A new chemotherapy step that the request also needs requires a
// line here and must take its data through anexoQuimio.
TISS_QUIMIO_WS(WSgeraCabecalhoAnexoSolicitacaoQuimio, geraCabecalhoAnexoSolicitacaoQuimio)
TISS_QUIMIO_WS(WSgeraBeneficiarioAnexoSolicitacaoQuimio, geraDadosBeneficiarioAnexoSolicitacaoQuimio)
TISS_QUIMIO_WS(WSgeraDadosComplementaresBeneficiarioAnexoSolicitacaoQuimio, geraDadosComplementaresBeneficiarioAnexoSolicitacaoQuimio)
TISS_QUIMIO_WS(WSgeraMedicoSolicitanteAnexoSolicitacaoQuimio, geraMedicoSolicitanteAnexoSolicitacaoQuimio)
TISS_QUIMIO_WS(WSabreDiagnosticoOncologicoQuimioterapia, abreDiagnosticoOncologicoQuimioterapia)
TISS_QUIMIO_WS(WSgeraDiagnosticoCIDQuimioterapia, geraDiagnosticoCIDQuimioterapia)
TISS_QUIMIO_WS(WSfechaDiagnosticoOncologicoQuimioterapia, fechaDiagnosticoOncologicoQuimioterapia)
TISS_QUIMIO_WS(WSabreDrogasSolicitadasQuimio, abreDrogasSolicitadasQuimio)
TISS_QUIMIO_WS(WSgeraDrogasSolicitadasQuimio, geraDrogasSolicitadasQuimio)
TISS_QUIMIO_WS(WSfechaDrogasSolicitadasQuimio, fechaDrogasSolicitadasQuimio)
TISS_QUIMIO_WS(WSgeraTratamentosAnterioresQuimio, geraTratamentosAnterioresQuimio)
TISS_QUIMIO_WS(WSfechaAnexoSolicitacaoQuimio, fechaAnexoSolicitacaoQuimio)

#undef TISS_QUIMIO_WS

void ZAruvEDE::WSfechaSolicitacaoQuimioSADT()
{
    // Closes solicitacaoQuimioterapia, which fechaAnexoSolicitacaoQuimio leaves open when
    // m_quimioWS is set. xmlFecha takes no name, so this must run after
    // WSfechaAnexoSolicitacaoQuimio and before WSfechaAnexoClinicoSADT.
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaAnexoClinicoSADT()
{
    // Closes anexoClinico, so solicitacaoQuimioterapia must be closed by then.
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- OPME

void ZAruvEDE::abreAnexoSolicitacaoOPME()
{
    // Same pattern as the other annexes: registered with guiaDoLote, opened at level 4 and closed
    // by fechaAnexoSolicitacaoOPME.
    guiaDoLote(QStringLiteral("anexoSolicitacaoOPME"), true);
    xmlAbre(4, QStringLiteral("anexoSolicitacaoOPME"));
    xmlDescarrega();
}

void ZAruvEDE::geraCabecalhoAnexoSolicitacaoOPME() { geraCabecalhoAnexo(anexosDoLote(*FMensagemTISS).anexoSolicitacaoOPME.cabecalhoAnexo); }

void ZAruvEDE::geraDadosBeneficiarioAnexoSolicitacaoOPME()
{
    geraBeneficiario(5, anexosDoLote(*FMensagemTISS).anexoSolicitacaoOPME.dadosBeneficiario, true);
}

void ZAruvEDE::geraProfissionalSolicitanteOPME()
{
    geraSolicitanteAnexo(QStringLiteral("profissionalSolicitante"), anexosDoLote(*FMensagemTISS).anexoSolicitacaoOPME.profissionalSolicitante);
}

// Besides opening the list, this writes the two texts that stand before it at level 5. Both must
// be filled in before this call, unlike the observation, which is read only when the annex is
// closed.
void ZAruvEDE::abreOPMESolicitadasOPME()
{
    const TanexoSolicitacaoOPME& a = anexosDoLote(*FMensagemTISS).anexoSolicitacaoOPME;
    xmlElemento(5, QStringLiteral("justificativaTecnica"), formatoMaiusculo(a.justificativaTecnica));
    xmlElementoOpcional(5, QStringLiteral("especificacaoMaterial"), formatoMaiusculo(a.especificacaoMaterial));
    xmlAbre(5, QStringLiteral("opmeSolicitadas"));
    xmlDescarrega();
}

void ZAruvEDE::geraOPMESolicitadasOPME()
{
    // Holds one material. The caller refills it and calls again for the next, between the opening
    // and closing steps of the list.
    const TopmeSolicitadas& o = anexosDoLote(*FMensagemTISS).anexoSolicitacaoOPME.opmeSolicitadas;
    xmlAbre(6, QStringLiteral("opmeSolicitada"));
    xmlAbre(7, QStringLiteral("identificacaoOPME"));
    xmlElemento(8, QStringLiteral("codigoTabela"), o.identificacaoOPME.codigoTabela.trimmed());
    xmlElemento(8, QStringLiteral("codigoProcedimento"), o.identificacaoOPME.codigoProcedimento.trimmed());
    // Unlike geraItemComIdentificacao, which keeps the case of the description, this one passes it
    // through formatoMaiusculo, so the two can't simply share code.
    xmlElemento(8, QStringLiteral("descricaoProcedimento"), formatoMaiusculo(o.identificacaoOPME.descricaoProcedimento));
    // Closes identificacaoOPME only; the fields below belong to opmeSolicitada, one level up.
    xmlFecha();
    xmlElemento(7, QStringLiteral("opcaoFabricante"), o.opcaoFabricante.trimmed());
    xmlElemento(7, QStringLiteral("quantidadeSolicitada"), QString::number(o.quantidadeSolicitada));
    geraOpcionalPositivo(7, QStringLiteral("valorSolicitado"), o.valorSolicitado, false);
    xmlElementoOpcional(7, QStringLiteral("registroANVISA"), formatoMaiusculo(o.registroANVISA));
    // The length allowed for the manufacturer's reference depends on the version: a reference of
    // 45 characters is cut to its first 30 in a 3.02.02 message and goes whole in the others,
    // where the limit is 60.
    const int limite = FXMLConfig->versionXSD() == TversionXSD::v3_02_02 ? 30 : 60;
    // Cut after formatoMaiusculo, so the limit applies to the text that is really written. left()
    // returns a shorter text unchanged, and an empty one stays empty for the optional writer.
    xmlElementoOpcional(7, QStringLiteral("codigoRefFabricante"), formatoMaiusculo(o.codigoRefFabricante).left(limite));
    xmlElementoOpcional(7, QStringLiteral("autorizacaoFuncionamento"), formatoMaiusculo(o.autorizacaoFuncionamento));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaOPMESolicitadasOPME()
{
    // Closes opmeSolicitadas, the list. Each material has already closed its own container.
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaAnexoSolicitacaoOPME()
{
    // The OPME annex spells its observation with a capital O.
    xmlElementoOpcional(5, QStringLiteral("Observacao"), formatoMaiusculo(anexosDoLote(*FMensagemTISS).anexoSolicitacaoOPME.observacao));
    // Closes anexoSolicitacaoOPME, so the list of materials must be closed before this step.
    xmlFecha();
    xmlDescarrega();
}

}  // namespace tiss
