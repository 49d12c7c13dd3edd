// The requests a provider sends as batch files: guide cancellation,
// statements, protocol and authorisation status, eligibility, admission
// communication and appeal status; one request per message.
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// Builds a request through calls in sequence: an opening method writes the envelope and the
// request element, the data methods fill it from FMensagemTISS, and a closing method ends both.
// abrePedido and fechaPedido supply this frame for every request, so the requests differ only in
// element name and content. The statement request has one more layer, a payment or an analysis
// block with its own open and close, and that block must be closed before the request is.
TprestadorParaOperadora& pedidoCorpo(TmensagemTISS& m) { return m.prestadorParaOperadora; }
QString pedidoData(const QDateTime& d) { return formataData(d).trimmed(); }

}  // namespace

// The request element stands at level 2 inside the envelope, so its content begins at level 3.
// Both elements stay open until fechaPedido.
void ZAruvEDE::abrePedido(const QString& elemento)
{
    abrePrestadorParaOperadora();
    xmlAbre(2, elemento);
    xmlDescarrega();
}

// Undoes abrePedido in reverse, request element first and envelope last. A block still open inside
// the request would take the first xmlFecha, and every later close would then be off by one.
void ZAruvEDE::fechaPedido()
{
    xmlFecha();
    xmlDescarrega();
    fechaPrestadorParaOperadora();
}

// The contractor's fields go one level below the container: with nivel 4, dadosPrestador stands at
// 4 and its fields at 5. The container name is a parameter because the authorisation status calls
// it dadosContratado. xmlDescarrega is left to the caller, which calls it after its own elements.
void ZAruvEDE::geraContratadoEm(int nivel, const QString& container, const TcontratadoDados& d)
{
    xmlAbre(nivel, container);
    geraContratado(nivel + 1, d);
    xmlFecha();
}

// ---------------------------------------------------------------- guide cancellation

void ZAruvEDE::abreCancelaGuia() { abrePedido(QStringLiteral("cancelaGuia")); }
// Passes the whole guiaCancelamento, while geraGuiasCancelamentoCancelaGuia passes only the
// guiasCancelamento inside it. Both write at level 3, directly under cancelaGuia.
void ZAruvEDE::geraDadosPrestadorCancelaGuia() { geraDadosCancelamento(3, pedidoCorpo(*FMensagemTISS).cancelaGuia.guiaCancelamento); }
void ZAruvEDE::geraGuiasCancelamentoCancelaGuia()
{
    geraGuiaCancelamento(3, pedidoCorpo(*FMensagemTISS).cancelaGuia.guiaCancelamento.guiasCancelamento);
}
void ZAruvEDE::fechaCancelaGuia() { fechaPedido(); }

// ---------------------------------------------------------------- statements

void ZAruvEDE::abreSolicitacaoDemonstrativoRetorno() { abrePedido(QStringLiteral("solicitacaoDemonstrativoRetorno")); }

// Expects solicitacaoDemonstrativoRetorno to be open already, and leaves demonstrativoPagamento
// open for the data method.
void ZAruvEDE::abreDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno()
{
    xmlAbre(3, QStringLiteral("demonstrativoPagamento"));
    xmlDescarrega();
}

// periodo gets exactly one child. With a payment date and an accrual month both set, only
// dataPagamento is written; with neither, competencia goes out blank.
void ZAruvEDE::geraDadosDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno()
{
    const TdemonstrativoPagamento& d = pedidoCorpo(*FMensagemTISS).solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoPagamento;
    geraContratadoEm(4, QStringLiteral("dadosPrestador"), d.dadosPrestador);
    xmlElemento(4, QStringLiteral("dataSolicitacao"), pedidoData(d.dataSolicitacao));
    xmlElemento(4, QStringLiteral("tipoDemonstrativo"), d.tipoDemonstrativo.trimmed());
    xmlAbre(4, QStringLiteral("periodo"));
    // The payment date when there is one, else the accrual month.
    if (!dataVazia(d.periodo.dataPagamento)) xmlElemento(5, QStringLiteral("dataPagamento"), pedidoData(d.periodo.dataPagamento));
    else xmlElemento(5, QStringLiteral("competencia"), d.periodo.competencia.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// Ends only the payment block; the request and its envelope stay open until
// fechaSolicitacaoDemonstrativoRetorno.
void ZAruvEDE::fechaDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::abreDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno()
{
    xmlAbre(3, QStringLiteral("demonstrativoAnalise"));
    xmlDescarrega();
}

// Writes what comes before the protocol list and leaves demonstrativoAnalise open, so that
// protocolos can follow at the same level 4.
void ZAruvEDE::geraDadosDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno()
{
    const TdemonstrativoAnalise& d = pedidoCorpo(*FMensagemTISS).solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoAnalise;
    geraContratadoEm(4, QStringLiteral("dadosPrestador"), d.dadosPrestador);
    xmlElemento(4, QStringLiteral("dataSolicitacao"), pedidoData(d.dataSolicitacao));
    xmlDescarrega();
}

void ZAruvEDE::abreProtocolosAnaliseSolicitacaoDemonstrativoRetorno()
{
    xmlAbre(4, QStringLiteral("protocolos"));
    xmlDescarrega();
}

// Writes one number per call. The message has a single numeroProtocolo field, so a list of two
// protocols takes two rounds of setting the field and calling this, between the opening and the
// closing of protocolos.
void ZAruvEDE::geraProtocoloDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno()
{
    xmlElemento(5, QStringLiteral("numeroProtocolo"),
                pedidoCorpo(*FMensagemTISS).solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoAnalise.protocolos
                    .numeroProtocolo.trimmed());
    xmlDescarrega();
}

// Must come before fechaDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno, whose xmlFecha would
// otherwise end protocolos and leave the analysis block open.
void ZAruvEDE::fechaProtocolosAnaliseSolicitacaoDemonstrativoRetorno()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaSolicitacaoDemonstrativoRetorno() { fechaPedido(); }

// ---------------------------------------------------------------- protocol and appeal status

void ZAruvEDE::abreSolicitacaoStatusProtocolo() { abrePedido(QStringLiteral("solicitacaoStatusProtocolo")); }

void ZAruvEDE::geraSolicitacaoStatusProtocolo()
{
    const TprotocoloSolicitacaoStatus& p = pedidoCorpo(*FMensagemTISS).solicitacaoStatusProtocolo.protocoloSolicitacaoStatus;
    geraContratadoEm(3, QStringLiteral("dadosPrestador"), p.dadosPrestador);
    xmlElemento(3, QStringLiteral("numeroProtocolo"), p.numeroProtocolo.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::fechaSolicitacaoStatusProtocolo() { fechaPedido(); }

void ZAruvEDE::abreSolicitacaoStatusRecursoGlosa() { abrePedido(QStringLiteral("solicitacaoStatusRecursoGlosa")); }

// Same type and layout as geraSolicitacaoStatusProtocolo, but read from an object of its own, so a
// protocol set for one request does not appear in the other. A change to the layout has to be made
// in both methods.
void ZAruvEDE::geraSolicitacaoStatusRecursoGlosa()
{
    const TprotocoloSolicitacaoStatus& p = pedidoCorpo(*FMensagemTISS).solicitacaoStatusRecursoGlosa.protocoloSolicitacaoStatus;
    geraContratadoEm(3, QStringLiteral("dadosPrestador"), p.dadosPrestador);
    xmlElemento(3, QStringLiteral("numeroProtocolo"), p.numeroProtocolo.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::fechaSolicitacaoStatusRecursoGlosa() { fechaPedido(); }

// ---------------------------------------------------------------- procedure request (container)

void ZAruvEDE::abreSolicitacaoProcedimento() { abrePedido(QStringLiteral("solicitacaoProcedimento")); }
// This pair writes only the frame. The content has to be written between the two calls, with every
// element of it closed before this one.
void ZAruvEDE::fechaSolicitacaoProcedimento() { fechaPedido(); }

// ---------------------------------------------------------------- authorisation status

void ZAruvEDE::abreSolicitaStatusAutorizacao() { abrePedido(QStringLiteral("solicitaStatusAutorizacao")); }

// The element is named solicitaStatusAutorizacao, but its data come from the member
// solicitacaoStatusAutorizacao.
void ZAruvEDE::geraDadosSolicitaStatusAutorizacao()
{
    const TautorizacaoSolicitaStatus& a = pedidoCorpo(*FMensagemTISS).solicitacaoStatusAutorizacao.autorizacaoSolicitaStatus;
    xmlAbre(3, QStringLiteral("identificacaoSolicitacao"));
    // Filled with zeros as everywhere else: the schema takes six digits, so
    // the code as held (1234) would have the request refused.
    xmlElemento(4, QStringLiteral("registroANS"), zerosEsquerda(tiraAcentos(a.identificacaoSolicitacao.registroANS).trimmed(), 6));
    xmlElemento(4, QStringLiteral("numeroGuiaPrestador"), a.identificacaoSolicitacao.numeroGuiaPrestador.trimmed());
    xmlFecha();
    xmlDescarrega();
    // identificacaoSolicitacao is closed by now, so beneficiary and contractor become its siblings
    // at level 3.
    geraBeneficiario(3, a.dadosBeneficiario, false);
    geraContratadoEm(3, QStringLiteral("dadosContratado"), a.dadosContratado);
    xmlDescarrega();
}

void ZAruvEDE::fechaSolicitaStatusAutorizacao() { fechaPedido(); }

// ---------------------------------------------------------------- eligibility

void ZAruvEDE::abreVerificaElegibilidade() { abrePedido(QStringLiteral("verificaElegibilidade")); }

// Card number and beneficiary name are written without a condition; the fields after them appear
// only when set.
void ZAruvEDE::geraDadosVerificaElegibilidade()
{
    const TelegibilidadeVerifica& e = pedidoCorpo(*FMensagemTISS).verificaElegibilidade.elegibilidadeVerifica;
    // Decides on tipoIdent and templateBiometrico alone: when desde304 does not hold, they are
    // left out even if the message has them filled.
    const bool v304 = desde304();
    geraContratadoEm(3, QStringLiteral("dadosPrestador"), e.dadosPrestador);
    xmlElemento(3, QStringLiteral("numeroCarteira"), e.numeroCarteira.trimmed());
    xmlElemento(3, QStringLiteral("nomeBeneficiario"), formatoMaiusculo(e.nomeBeneficiario));
    xmlElementoOpcional(3, QStringLiteral("numeroCNS"), e.numeroCNS.trimmed());
    if (v304) xmlElementoOpcional(3, QStringLiteral("tipoIdent"), e.tipoIdent.trimmed());
    // Goes through formatoBase64 because XML text cannot carry arbitrary bytes; the same holds for
    // templateBiometrico.
    xmlElementoOpcional(3, QStringLiteral("identificadorBeneficiario"), formatoBase64(e.identificadorBeneficiario));
    if (v304) xmlElementoOpcional(3, QStringLiteral("templateBiometrico"), formatoBase64(e.templateBiometrico));
    if (!dataVazia(e.validadeCarteira)) xmlElemento(3, QStringLiteral("validadeCarteira"), pedidoData(e.validadeCarteira));
    xmlDescarrega();
}

void ZAruvEDE::fechaVerificaElegibilidade() { fechaPedido(); }

// ---------------------------------------------------------------- admission communication

void ZAruvEDE::abreComunicacaoInternacao() { abrePedido(QStringLiteral("comunicacaoInternacao")); }

void ZAruvEDE::geraDadosComunicacaoInternacao()
{
    const TbeneficiarioComunicacao& b = pedidoCorpo(*FMensagemTISS).comunicacaoInternacao.beneficiarioComunicacao;
    geraBeneficiario(3, b.dadosBeneficiario, true);
    xmlElemento(3, QStringLiteral("dataEvento"), pedidoData(b.dataEvento));
    xmlElemento(3, QStringLiteral("tipoEvento"), b.tipoEvento.trimmed());
    // dadosInternacao gets exactly one child. The test trims, so a closing reason made only of
    // blanks counts as missing and tipoInternacao is written, even when that is blank too.
    xmlAbre(3, QStringLiteral("dadosInternacao"));
    // The reason for closing when there is one, else the admission type.
    if (!b.dadosInternacao.motivoEncerramento.trimmed().isEmpty())
        xmlElemento(4, QStringLiteral("motivoEncerramento"), b.dadosInternacao.motivoEncerramento.trimmed());
    else xmlElemento(4, QStringLiteral("tipoInternacao"), b.dadosInternacao.tipoInternacao.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaComunicacaoInternacao() { fechaPedido(); }

}  // namespace tiss
