// Denial appeals: the general appeal of a guide (whole protocol, whole guide
// or item by item) and the dental appeal (protocol or procedure by procedure).
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// The batch appeal, or the web-service lot's while a web-service twin runs.
TguiaRecursoLote& recursoLote(TmensagemTISS& m, TguiaRecursoLote* ws) { return ws ? *ws : m.prestadorParaOperadora.recursoGlosa; }
// Expects a date the caller has already checked where the element is optional: nothing here skips
// an empty one, so dataFim is tested with dataVazia before it reaches this point.
QString recursoData(const QDateTime& d) { return formataData(d).trimmed(); }

}  // namespace

// Opens the outer prestadorParaOperadora block and then recursoGlosa inside it, and leaves both
// open. The guide methods write their content in between, and fechaRecursoGlosa must end the
// sequence.
void ZAruvEDE::abreRecursoGlosa()
{
    abrePrestadorParaOperadora();
    xmlAbre(2, QStringLiteral("recursoGlosa"));
    xmlDescarrega();
}

// Closes in the reverse of the opening order. The recursoGlosa element has to end before
// fechaPrestadorParaOperadora ends the block around it, otherwise the nesting breaks.
void ZAruvEDE::fechaRecursoGlosa()
{
    xmlFecha();
    xmlDescarrega();
    fechaPrestadorParaOperadora();
}

// ---------------------------------------------------------------- shared pieces

void ZAruvEDE::abreGuiaRecurso(const QString& elemento, const QString& registroANS, const QString& numeroPrestador,
                               const QString& nomeOperadora, const QString& objeto, const QString& numeroOperadora)
{
    // This element stays open for the contractor, the appeal option and the totals. The general
    // and the dental appeal each close it in their own fechaGuia method.
    xmlAbre(3, elemento);
    // The registration number is trimmed before zerosEsquerda brings it to six characters, so
    // surrounding blanks do not count towards the width. For instance, " 12345 " is padded as
    // "12345", giving "012345".
    xmlElemento(4, QStringLiteral("registroANS"), zerosEsquerda(tiraAcentos(registroANS).trimmed(), 6));
    xmlElemento(4, QStringLiteral("numeroGuiaRecGlosaPrestador"), tiraAcentos(numeroPrestador).trimmed());
    xmlElemento(4, QStringLiteral("nomeOperadora"), formatoMaiusculo(nomeOperadora));
    xmlElemento(4, QStringLiteral("objetoRecurso"), objeto.trimmed());
    // The insurer's own number for the appeal is optional, unlike the four elements before it,
    // which are written even when their value is blank.
    xmlElementoOpcional(4, QStringLiteral("numeroGuiaRecGlosaOperadora"), numeroOperadora.trimmed());
    xmlDescarrega();
}

// Writes a complete element, opening and closing dadosContratado itself. It belongs between
// abreGuiaRecurso and abreOpcaoRecurso, since it sits at level 4 directly under the guide.
void ZAruvEDE::geraContratadoRecurso(const TcontratadoDados& d)
{
    xmlAbre(4, QStringLiteral("dadosContratado"));
    geraContratado(5, d);
    xmlFecha();
    xmlDescarrega();
}

// Writes the lot and protocol numbers, then leaves opcaoRecurso open. What follows inside it is
// either a whole-protocol appeal or a recursoGuia block, and fechaOpcaoRecurso closes it.
void ZAruvEDE::abreOpcaoRecurso(const QString& numeroLote, const QString& numeroProtocolo)
{
    xmlElemento(4, QStringLiteral("numeroLote"), numeroLote.trimmed());
    xmlElemento(4, QStringLiteral("numeroProtocolo"), numeroProtocolo.trimmed());
    xmlAbre(4, QStringLiteral("opcaoRecurso"));
    xmlDescarrega();
}

// The whole-protocol choice, complete in one call: it leaves nothing open, so fechaOpcaoRecurso
// can follow directly.
void ZAruvEDE::geraRecursoProtocolo(const TrecursoProtocolo& p)
{
    xmlAbre(5, QStringLiteral("recursoProtocolo"));
    xmlElemento(6, QStringLiteral("codigoGlosaProtocolo"), p.codigoGlosaProtocolo.trimmed());
    xmlElemento(6, QStringLiteral("justificativaProtocolo"), formatoMaiusculo(p.justificativaProtocolo));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaOpcaoRecurso(double valorTotalRecursado, const QDateTime& dataRecurso)
{
    // Ends opcaoRecurso first, because the total and the date are its siblings at level 4 and not
    // part of the chosen option.
    xmlFecha();
    // The total is taken from the message as the caller filled it in. Nothing here adds up the
    // items, so it must be set to agree with the valorRecursado values written before.
    xmlElemento(4, QStringLiteral("valorTotalRecursado"), decimalTISS(valorTotalRecursado, 2));
    xmlElemento(4, QStringLiteral("dataRecurso"), recursoData(dataRecurso));
    xmlDescarrega();
}

// ---------------------------------------------------------------- general appeal

void ZAruvEDE::abreGuiaRecursoGlosa()
{
    // The source is looked up again on every call, so the same method serves the batch message and
    // the web-service lot, and sees whatever the record holds at that moment.
    const TrecursoGlosa& r = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa;
    abreGuiaRecurso(QStringLiteral("guiaRecursoGlosa"), r.registroANS, r.numeroGuiaRecGlosaPrestador, r.nomeOperadora, r.objetoRecurso,
                    r.numeroGuiaRecGlosaOperadora);
}

void ZAruvEDE::geraDadosContratadoRecursoGlosa() { geraContratadoRecurso(recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa.dadosContratado); }

void ZAruvEDE::abreOpcaoRecursoRecursoGlosa()
{
    const TrecursoGlosa& r = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa;
    abreOpcaoRecurso(r.numeroLote, r.numeroProtocolo);
}

void ZAruvEDE::geraRecursoProtocoloRecursoGlosa() { geraRecursoProtocolo(recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa.opcaoRecurso.recursoProtocolo); }

// Leaves two elements open, recursoGuia and opcaoRecursoGuia, and fechaRecursoGuiaRecursoGlosa
// closes both. Between them goes either geraRecursoGuiaCompletaRecursoGlosa or one or more calls
// to geraItensGuiaRecursoGlosa.
void ZAruvEDE::abreRecursoGuiaRecursoGlosa()
{
    const TrecursoGuia& g = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa.opcaoRecurso.recursoGuia;
    xmlAbre(5, QStringLiteral("recursoGuia"));
    xmlElemento(6, QStringLiteral("numeroGuiaOrigem"), g.numeroGuiaOrigem.trimmed());
    xmlElementoOpcional(6, QStringLiteral("numeroGuiaOperadora"), g.numeroGuiaOperadora.trimmed());
    xmlElementoOpcional(6, QStringLiteral("senha"), g.senha.trimmed());
    xmlAbre(6, QStringLiteral("opcaoRecursoGuia"));
    xmlDescarrega();
}

// The whole-guide choice: one denial code and one justification cover the guide, so no item is
// listed. It closes its own element and leaves opcaoRecursoGuia open for the closing method.
void ZAruvEDE::geraRecursoGuiaCompletaRecursoGlosa()
{
    const TrecursoGuiaCompleta& g = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa.opcaoRecurso.recursoGuia.opcaoRecursoGuia.recursoGuiaCompleta;
    xmlAbre(7, QStringLiteral("recursoGuiaCompleta"));
    xmlElemento(8, QStringLiteral("codGlosaGuia"), g.codGlosaGuia.trimmed());
    xmlElemento(8, QStringLiteral("justificativaGuia"), formatoMaiusculo(g.justificativaGuia));
    xmlFecha();
    xmlDescarrega();
}

// Writes one item per call, from the single itensGuia record in the message. For several items the
// caller refills that record and calls again before fechaRecursoGuiaRecursoGlosa.
void ZAruvEDE::geraItensGuiaRecursoGlosa()
{
    const TitensGuia& i = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa.opcaoRecurso.recursoGuia.opcaoRecursoGuia.itensGuia;
    xmlAbre(7, QStringLiteral("itensGuia"));
    // The item's sequence number is written only when desde304() holds, so files in earlier
    // layouts start the item with dataInicio.
    if (desde304()) xmlElemento(8, QStringLiteral("sequencialItem"), QString::number(i.sequencialItem));
    xmlElemento(8, QStringLiteral("dataInicio"), recursoData(i.dataInicio));
    // An item without an end date omits the element altogether instead of writing it empty.
    if (!dataVazia(i.dataFim)) xmlElemento(8, QStringLiteral("dataFim"), recursoData(i.dataFim));
    xmlAbre(8, QStringLiteral("procRecurso"));
    xmlElemento(9, QStringLiteral("codigoTabela"), i.procRecurso.codigoTabela.trimmed());
    xmlElemento(9, QStringLiteral("codigoProcedimento"), i.procRecurso.codigoProcedimento.trimmed());
    xmlElemento(9, QStringLiteral("descricaoProcedimento"), formatoMaiusculo(i.procRecurso.descricaoProcedimento));
    // Closes procRecurso, so that the fields from grauParticipacao onwards belong to the item and
    // not to the procedure.
    xmlFecha();
    xmlElementoOpcional(8, QStringLiteral("grauParticipacao"), i.grauParticipacao.trimmed());
    xmlElemento(8, QStringLiteral("codGlosaItem"), i.codGlosaItem.trimmed());
    xmlElemento(8, QStringLiteral("valorRecursado"), decimalTISS(i.valorRecursado, 2));
    xmlElemento(8, QStringLiteral("justificativaItem"), formatoMaiusculo(i.justificativaItem));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaRecursoGuiaRecursoGlosa()
{
    // Two closings match the two elements abreRecursoGuiaRecursoGlosa left open: opcaoRecursoGuia
    // first, then recursoGuia.
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

// Must come after the recursoGuia block, if there is one, has been closed. The shared method's
// first step closes the innermost open element, which has to be opcaoRecurso by then.
void ZAruvEDE::fechaOpcaoRecursoRecursoGlosa()
{
    const TrecursoGlosa& r = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosa;
    fechaOpcaoRecurso(r.valorTotalRecursado, r.dataRecurso);
}

// Ends the guiaRecursoGlosa element only. The surrounding recursoGlosa stays open until
// fechaRecursoGlosa.
void ZAruvEDE::fechaGuiaRecursoGlosa()
{
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- dental appeal

void ZAruvEDE::abreGuiaRecursoGlosaOdonto()
{
    // The dental record has its own type, so its header fields are passed one by one to the shared
    // writer. Only the element name and the source differ from the general appeal.
    const TguiaRecursoGlosaOdonto& r = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto;
    abreGuiaRecurso(QStringLiteral("guiaRecursoGlosaOdonto"), r.registroANS, r.numeroGuiaRecGlosaPrestador, r.nomeOperadora,
                    r.objetoRecurso, r.numeroGuiaRecGlosaOperadora);
}

void ZAruvEDE::geraDadosContratadoRecursoGlosaOdonto() { geraContratadoRecurso(recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto.dadosContratado); }

void ZAruvEDE::abreOpcaoRecursoRecursoGlosaOdonto()
{
    const TguiaRecursoGlosaOdonto& r = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto;
    abreOpcaoRecurso(r.numeroLote, r.numeroProtocolo);
}

void ZAruvEDE::geraRecursoProtocoloRecursoGlosaOdonto()
{
    geraRecursoProtocolo(recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto.opcaoRecurso.recursoProtocolo);
}

// Opens recursoGuia and nothing else, whereas the general appeal writes the guide's numbers here
// too. The dental fields come from geraDadosComplementaresRecursoGlosaOdonto, which must run next
// and before any procedure.
void ZAruvEDE::abreRecursoGuiaRecursoGlosaOdonto()
{
    xmlAbre(5, QStringLiteral("recursoGuia"));
    xmlDescarrega();
}

// Passes false, so the provider's guide number is only trimmed. The one-step web-service opening
// passes true to have it folded as well.
void ZAruvEDE::geraDadosComplementaresRecursoGlosaOdonto() { geraDadosRecursoOdonto(false); }

// Writes the guide's own fields into a recursoGuia that is already open. The flag changes the
// treatment of numeroGuiaPrestador alone; the other fields come out the same either way.
void ZAruvEDE::geraDadosRecursoOdonto(bool numeroPlano)
{
    const TrecursoGuiaOdonto& g = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto.opcaoRecurso.recursoGuia;
    xmlElemento(6, QStringLiteral("numeroGuiaPrestador"), numeroPlano ? tiraAcentos(g.numeroGuiaPrestador).trimmed() : g.numeroGuiaPrestador.trimmed());
    xmlElementoOpcional(6, QStringLiteral("numeroGuiaOperadora"), g.numeroGuiaOperadora.trimmed());
    xmlElementoOpcional(6, QStringLiteral("senha"), g.senha.trimmed());
    xmlElemento(6, QStringLiteral("nomeBeneficiario"), formatoMaiusculo(g.nomeBeneficiario));
    // The guide's denial code and justification are written even when procedures follow, since the
    // dental layout has no separate whole-guide element.
    xmlElemento(6, QStringLiteral("codGlosaGuia"), g.codGlosaGuia.trimmed());
    xmlElemento(6, QStringLiteral("justificativaGuia"), formatoMaiusculo(g.justificativaGuia));
    xmlDescarrega();
}

// Writes one procedure per call from the single recursoProcedimento record, which the caller
// refills between calls. The element is closed here, while recursoGuia stays open.
void ZAruvEDE::geraRecursoProcedimentoRecursoGlosaOdonto()
{
    const TrecursoProcedimento& p = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto.opcaoRecurso.recursoGuia.recursoProcedimento;
    xmlAbre(6, QStringLiteral("recursoProcedimento"));
    if (desde304()) xmlElemento(7, QStringLiteral("sequencialItem"), QString::number(p.sequencialItem));
    xmlElemento(7, QStringLiteral("dataRealizacao"), recursoData(p.dataRealizacao));
    const QString dente = p.denteRegiao.codDente.trimmed(), regiao = p.denteRegiao.codRegiao.trimmed();
    // Tooth and region exclude each other, and the tooth wins. With codDente "11" and codRegiao
    // "S1" only codDente is written; with a blank tooth the region is used; with both blank the
    // whole denteRegiao element is left out.
    if (!dente.isEmpty() || !regiao.isEmpty()) {
        xmlAbre(7, QStringLiteral("denteRegiao"));
        if (!dente.isEmpty()) xmlElemento(8, QStringLiteral("codDente"), dente);
        else xmlElemento(8, QStringLiteral("codRegiao"), regiao);
        xmlFecha();
    }
    xmlElementoOpcional(7, QStringLiteral("denteFace"), p.denteFace.trimmed());
    xmlElemento(7, QStringLiteral("quantidade"), QString::number(p.quantidade));
    xmlAbre(7, QStringLiteral("procRecurso"));
    xmlElemento(8, QStringLiteral("codigoTabela"), p.procRecurso.codigoTabela.trimmed());
    xmlElemento(8, QStringLiteral("codigoProcedimento"), p.procRecurso.codigoProcedimento.trimmed());
    xmlElemento(8, QStringLiteral("descricaoProcedimento"), formatoMaiusculo(p.procRecurso.descricaoProcedimento));
    xmlFecha();
    xmlElemento(7, QStringLiteral("codGlosaProc"), p.codGlosaProc.trimmed());
    // Here the justification comes before the value, the opposite of the general appeal's item.
    // Keep the order of each method as it is when copying code between them.
    xmlElemento(7, QStringLiteral("justificativaProc"), formatoMaiusculo(p.justificativaProc));
    xmlElemento(7, QStringLiteral("valorRecursado"), decimalTISS(p.valorRecursado, 2));
    xmlFecha();
    xmlDescarrega();
}

// Closes one element, where the general appeal's counterpart closes two, because the dental
// opening adds no option level below recursoGuia.
void ZAruvEDE::fechaRecursoGuiaRecursoGlosaOdonto()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaOpcaoRecursoRecursoGlosaOdonto()
{
    const TguiaRecursoGlosaOdonto& r = recursoLote(*FMensagemTISS, m_recursoWS).guiaRecursoGlosaOdonto;
    fechaOpcaoRecurso(r.valorTotalRecursado, r.dataRecurso);
}

void ZAruvEDE::fechaGuiaRecursoGlosaOdonto()
{
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- the appeal lot as a web-service request

#define TISS_RECURSO_WS(ws, lote)                \
    void ZAruvEDE::ws()                          \
    {                                            \
        const Desvio d(*this, 1, &FWebserviceTISS->loteRecurso, nullptr); \
        lote();                                  \
    }

// Each line defines a twin that runs the batch method with its source switched to loteRecurso. The
// Desvio object must keep its name: an unnamed one would be destroyed at the end of its statement,
// before the batch method runs. FWebserviceTISS has to be set first, as it is dereferenced in each
// twin.
TISS_RECURSO_WS(WSabreGuiaRecursoGlosa, abreGuiaRecursoGlosa)
TISS_RECURSO_WS(WSgeraDadosContratadoRecursoGlosa, geraDadosContratadoRecursoGlosa)
TISS_RECURSO_WS(WSabreOpcaoRecursoRecursoGlosa, abreOpcaoRecursoRecursoGlosa)
TISS_RECURSO_WS(WSgeraRecursoProtocoloRecursoGlosa, geraRecursoProtocoloRecursoGlosa)
TISS_RECURSO_WS(WSabreRecursoGuiaRecursoGlosa, abreRecursoGuiaRecursoGlosa)
TISS_RECURSO_WS(WSgeraRecursoGuiaCompletaRecursoGlosa, geraRecursoGuiaCompletaRecursoGlosa)
TISS_RECURSO_WS(WSgeraItensGuiaRecursoGlosa, geraItensGuiaRecursoGlosa)
TISS_RECURSO_WS(WSfechaRecursoGuiaRecursoGlosa, fechaRecursoGuiaRecursoGlosa)
TISS_RECURSO_WS(WSfechaOpcaoRecursoRecursoGlosa, fechaOpcaoRecursoRecursoGlosa)
TISS_RECURSO_WS(WSfechaGuiaRecursoGlosa, fechaGuiaRecursoGlosa)
TISS_RECURSO_WS(WSabreGuiaRecursoGlosaOdonto, abreGuiaRecursoGlosaOdonto)
TISS_RECURSO_WS(WSgeraDadosContratadoRecursoGlosaOdonto, geraDadosContratadoRecursoGlosaOdonto)
TISS_RECURSO_WS(WSabreOpcaoRecursoRecursoGlosaOdonto, abreOpcaoRecursoRecursoGlosaOdonto)
TISS_RECURSO_WS(WSgeraRecursoProtocoloRecursoGlosaOdonto, geraRecursoProtocoloRecursoGlosaOdonto)
TISS_RECURSO_WS(WSabreRecursoGuiaOdonto, abreRecursoGuiaRecursoGlosaOdonto)
TISS_RECURSO_WS(WSgeraDadosComplementaresRecursoGlosaOdonto, geraDadosComplementaresRecursoGlosaOdonto)
TISS_RECURSO_WS(WSgeraRecursoProcedimentoRecursoGlosaOdonto, geraRecursoProcedimentoRecursoGlosaOdonto)
TISS_RECURSO_WS(WSfechaRecursoGuiaOdonto, fechaRecursoGuiaRecursoGlosaOdonto)
TISS_RECURSO_WS(WSfechaOpcaoRecursoRecursoGlosaOdonto, fechaOpcaoRecursoRecursoGlosaOdonto)
TISS_RECURSO_WS(WSfechaGuiaRecursoGlosaOdonto, fechaGuiaRecursoGlosaOdonto)

#undef TISS_RECURSO_WS

// The one-step opening of a dental appeal's guide: the guide number folded.
void ZAruvEDE::WSabreRecursoGuiaRecursoGlosaOdonto()
{
    // Has to live through both calls below, since the second one reads the guide through
    // recursoLote.
    const Desvio d(*this, 1, &FWebserviceTISS->loteRecurso, nullptr);
    abreRecursoGuiaRecursoGlosaOdonto();
    // The guide's fields are already written by this call, so calling
    // WSgeraDadosComplementaresRecursoGlosaOdonto after it would repeat them. Procedures can
    // follow at once.
    geraDadosRecursoOdonto(true);
}

void ZAruvEDE::WSabreLoteRecursoGlosaWS() { WSabreRaiz(QStringLiteral("loteRecursoGlosaWS")); }

// Goes inside the root opened by WSabreLoteRecursoGlosaWS and stays open around the guide until
// WSfechaLoteRecurso.
void ZAruvEDE::WSabreLoteRecurso()
{
    xmlAbre(3, QStringLiteral("loteRecurso"));
    xmlDescarrega();
}

void ZAruvEDE::WSfechaLoteRecurso()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaLoteRecursoGlosaWS() { WSfechaRaiz(); }

}  // namespace tiss
