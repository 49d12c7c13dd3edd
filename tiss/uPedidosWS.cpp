// The further web-service requests: protocol, appeal and authorisation
// status, the statement request and the beneficiary communication. Their
// content is that of the batch requests, one level deeper, read from the
// component's web-service objects.
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// Writes each request as a root element at level 2, a request element at level 3 and the content
// below it, taken from FWebserviceTISS. WSabreRaiz opens the root and WSfechaRaiz ends it through
// fechaComHash, so the content has to be complete between the two. Protocol and appeal status
// share one writer. The statement request is instead split into several open and close calls,
// which the caller has to nest correctly.
QString pedidoWSData(const QDateTime& d) { return formataData(d).trimmed(); }

}  // namespace

// Opens the root alone. Unlike abrePedido it adds no prestadorParaOperadora envelope around it.
void ZAruvEDE::WSabreRaiz(const QString& elemento)
{
    xmlAbre(2, elemento);
    xmlDescarrega();
}

// Uses fechaComHash where inner elements use a plain xmlFecha, so it has to come last, once
// everything inside the root is closed.
void ZAruvEDE::WSfechaRaiz() { fechaComHash(); }

// Element name and data are parameters so that both status requests can use it. It closes what it
// opens: elemento stands at 3, dadosPrestador at 4 and the contractor's fields at 5, and only the
// root is left open afterwards.
void ZAruvEDE::WSgeraStatusProtocolo(const QString& elemento, const TprotocoloSolicitacaoStatus& p)
{
    xmlAbre(3, elemento);
    geraContratadoEm(4, QStringLiteral("dadosPrestador"), p.dadosPrestador);
    xmlElemento(4, QStringLiteral("numeroProtocolo"), p.numeroProtocolo.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- protocol and appeal status

void ZAruvEDE::WSabreSolicitacaoStatusProtocoloWS() { WSabreRaiz(QStringLiteral("solicitacaoStatusProtocoloWS")); }
void ZAruvEDE::WSgeraSolicitacaoStatusProtocolo()
{
    WSgeraStatusProtocolo(QStringLiteral("solicitacaoStatusProtocolo"), FWebserviceTISS->solicitacaoStatusProtocolo.protocoloSolicitacaoStatus);
}
void ZAruvEDE::WSfechaSolicitacaoStatusProtocoloWS() { WSfechaRaiz(); }

void ZAruvEDE::WSabreSolicitacaoStatusRecursoGlosaWS() { WSabreRaiz(QStringLiteral("solicitacaoStatusRecursoGlosaWS")); }
// The names do not match across levels: the root is solicitacaoStatusRecursoGlosaWS, while the
// element inside it and the member read are solicitacaoStatusProtocoloRecurso.
void ZAruvEDE::WSgeraSolicitacaoStatusProtocoloRecurso()
{
    WSgeraStatusProtocolo(QStringLiteral("solicitacaoStatusProtocoloRecurso"),
                          FWebserviceTISS->solicitacaoStatusProtocoloRecurso.protocoloSolicitacaoStatus);
}
void ZAruvEDE::WSfechaSolicitacaoStatusRecursoGlosaWS() { WSfechaRaiz(); }

// ---------------------------------------------------------------- authorisation status

void ZAruvEDE::WSabreSolicitacaoStatusAutorizacaoWS() { WSabreRaiz(QStringLiteral("solicitacaoStatusAutorizacaoWS")); }

// Writes the whole request element in one call, so only the root's open and close go around it.
// registroANS is padded as in the batch request, 1234 becoming 001234.
void ZAruvEDE::WSgeraSolicitacaoStatusAutorizacao()
{
    const TautorizacaoSolicitaStatus& a = FWebserviceTISS->solicitacaoStatusAutorizacao.autorizacaoSolicitaStatus;
    xmlAbre(3, QStringLiteral("solicitacaoStatusAutorizacao"));
    xmlAbre(4, QStringLiteral("identificacaoSolicitacao"));
    xmlElemento(5, QStringLiteral("registroANS"), zerosEsquerda(tiraAcentos(a.identificacaoSolicitacao.registroANS).trimmed(), 6));
    xmlElemento(5, QStringLiteral("numeroGuiaPrestador"), tiraAcentos(a.identificacaoSolicitacao.numeroGuiaPrestador).trimmed());
    xmlFecha();
    xmlDescarrega();
    geraBeneficiario(4, a.dadosBeneficiario, false);
    geraContratadoEm(4, QStringLiteral("dadosContratado"), a.dadosContratado);
    // Ends solicitacaoStatusAutorizacao, open since the start so that beneficiary and contractor
    // could go inside it.
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaSolicitacaoStatusAutorizacaoWS() { WSfechaRaiz(); }

// ---------------------------------------------------------------- statement request

void ZAruvEDE::WSabreSolicitacaoDemonstrativoRetornoWS() { WSabreRaiz(QStringLiteral("solicitacaoDemonstrativoRetornoWS")); }

// The second of up to four nested layers: root at 2, this element at 3, the payment or analysis
// block at 4, protocolos at 5. Each has its own close, and they must be closed in reverse order.
void ZAruvEDE::WSabreSolicitacaoDemonstrativoRetorno()
{
    xmlAbre(3, QStringLiteral("solicitacaoDemonstrativoRetorno"));
    xmlDescarrega();
}

void ZAruvEDE::WSabreDemonstrativoPagamento()
{
    xmlAbre(4, QStringLiteral("demonstrativoPagamento"));
    xmlDescarrega();
}

void ZAruvEDE::WSgeraDemonstrativoPagamento()
{
    const TdemonstrativoPagamento& d = FWebserviceTISS->solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoPagamento;
    geraContratadoEm(5, QStringLiteral("dadosPrestador"), d.dadosPrestador);
    xmlElemento(5, QStringLiteral("dataSolicitacao"), pedidoWSData(d.dataSolicitacao));
    xmlElemento(5, QStringLiteral("tipoDemonstrativo"), formatoMaiusculo(d.tipoDemonstrativo));
    xmlAbre(5, QStringLiteral("periodo"));
    // The payment date wins when both are set; with neither, competencia is still written, so
    // periodo is never without a child.
    if (!dataVazia(d.periodo.dataPagamento)) xmlElemento(6, QStringLiteral("dataPagamento"), pedidoWSData(d.periodo.dataPagamento));
    else xmlElemento(6, QStringLiteral("competencia"), formatoMaiusculo(d.periodo.competencia));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaDemonstrativoPagamento()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSabreDemonstrativoAnalise()
{
    xmlAbre(4, QStringLiteral("demonstrativoAnalise"));
    xmlDescarrega();
}

// Leaves the analysis block open for WSabreProtocolos, which puts the list beside these fields at
// level 5.
void ZAruvEDE::WSgeraDemonstrativoAnalise()
{
    const TdemonstrativoAnalise& d = FWebserviceTISS->solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoAnalise;
    geraContratadoEm(5, QStringLiteral("dadosPrestador"), d.dadosPrestador);
    xmlElemento(5, QStringLiteral("dataSolicitacao"), pedidoWSData(d.dataSolicitacao));
    xmlDescarrega();
}

void ZAruvEDE::WSabreProtocolos()
{
    xmlAbre(5, QStringLiteral("protocolos"));
    xmlDescarrega();
}

// One call per protocol, with the single numeroProtocolo field set anew before each, between
// WSabreProtocolos and WSfechaProtocolos.
void ZAruvEDE::WSgeraNumeroProtocolo()
{
    xmlElemento(6, QStringLiteral("numeroProtocolo"),
                formatoMaiusculo(FWebserviceTISS->solicitacaoDemonstrativoRetorno.demonstrativoSolicitacao.demonstrativoAnalise.protocolos
                                     .numeroProtocolo));
    xmlDescarrega();
}

void ZAruvEDE::WSfechaProtocolos()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaDemonstrativoAnalise()
{
    xmlFecha();
    xmlDescarrega();
}

// Ends only the level 3 element; the root still needs WSfechaSolicitacaoDemonstrativoRetornoWS.
void ZAruvEDE::WSfechaSolicitacaoDemonstrativoRetorno()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaSolicitacaoDemonstrativoRetornoWS() { WSfechaRaiz(); }

// ---------------------------------------------------------------- beneficiary communication

void ZAruvEDE::WSabreComunicacaoBeneficiarioWS() { WSabreRaiz(QStringLiteral("comunicacaoBeneficiarioWS")); }

// Complete in itself between the root's open and close. The member is spelled dadosInternacacao,
// whereas the element written is dadosInternacao.
void ZAruvEDE::WSgeraComunicacaoBeneficiario()
{
    const TcomunicacaoBeneficiario& b = FWebserviceTISS->comunicacaoBeneficiario;
    xmlAbre(3, QStringLiteral("comunicacaoBeneficiario"));
    xmlDescarrega();
    geraBeneficiario(4, b.dadosBeneficiario, false);
    xmlElemento(4, QStringLiteral("dataEvento"), pedidoWSData(b.dataEvento));
    xmlElemento(4, QStringLiteral("tipoEvento"), formatoMaiusculo(b.tipoEvento));
    xmlAbre(4, QStringLiteral("dadosInternacao"));
    // A closing reason of blanks alone counts as missing, and tipoInternacao then goes out, even
    // if blank.
    if (!b.dadosInternacacao.motivoEncerramento.trimmed().isEmpty())
        xmlElemento(5, QStringLiteral("motivoEncerramento"), b.dadosInternacacao.motivoEncerramento.trimmed());
    else xmlElemento(5, QStringLiteral("tipoInternacao"), b.dadosInternacacao.tipoInternacao.trimmed());
    // The first close ends dadosInternacao, the second comunicacaoBeneficiario.
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::WSfechaComunicacaoBeneficiarioWS() { WSfechaRaiz(); }

}  // namespace tiss
