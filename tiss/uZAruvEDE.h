#pragma once
// The TISS message component: writes the TISS and SIB messages element by
// element into a file, computes their hash, validates them against the
// regulator's schema and posts the web-service ones to the insurer.
//
// A message is never held as a document: each writer operation (abre…,
// gera…, fecha…, WS…) appends its lines to the message file, values escaped
// as QXmlStreamWriter escapes them, two spaces per level, lines ended by
// CR LF, TISS elements prefixed "ans:". The file holds what was written
// whenever an operation returns, except within a guide (or annex) of a lot:
// a guide reaches the file whole, in one write, when it closes. Web-service
// messages are UTF-8; batch and SIB files ISO-8859-1.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <utility>

#include "platform/db/Error.h"
#include "tiss/uTPersistent.h"
#include "tiss/uType.h"

class QTemporaryDir;

namespace tiss {

// A write of the message file failed: the operation under way stops
// without a message of its own; the system's text is kept for a caller
// that wants to show it.
class AbortGravacao : public db::Abort {
public:
    explicit AbortGravacao(QString mensagem) : m_mensagem(std::move(mensagem)) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

class ZAruvEDE : public QObject {
    Q_OBJECT
public:
    explicit ZAruvEDE(QObject* owner = nullptr);
    ~ZAruvEDE() override;

    Tautor& Autor() { return *FAutor; }
    QString Versao = QStringLiteral("3.05.00.01");
    QString VersaoData = QStringLiteral("15/04/2020");
    TXMLConfig& XMLConfig() { return *FXMLConfig; }
    // True: the numbers and short dates of a message are written with "."
    // and dd/mm/yyyy whatever the workstation's settings; false: in the
    // workstation's own. Nothing process-wide changes either way.
    bool ResetCFGRegional = true;
    TmensagemTISS& mensagemTISS() { return *FMensagemTISS; }
    TwebserviceTISS& webserviceTISS() { return *FWebserviceTISS; }
    TwebserviceConfig& webserviceConfig() { return *FWebserviceConfig; }
    TmensagemSIB& mensagemSIB() { return *FMensagemSIB; }

    // The result of the last validation.
    bool XMLisValid() const { return FXMLisValid; }
    // The hash of the last message closed; empty before any.
    QString getHash() const { return FXMLHash; }
    // A copy of the error list of the last validation.
    QStringList getMensagemErro() const { return FMensagemErro; }

    // The web-service message frame: declaration and envelope, the
    // transaction header (the SP/SADT request's variant hashes even a blank
    // password when asked for the MD5 form) and the end of the envelope.
    void WSabre();
    void WSgeraCabecalho();
    void WSgeraCabecalhoSolProcedimentoSADT();
    void WSfecha();

    // The three requests of the attendance, each writer reading its object of
    // webserviceTISS() when called. Each closing of a request element
    // (…WS) writes the hash over what came before, then the closing tag.
    // Eligibility: WSabre, WSabrePedidoElegibilidadeWS, WSgeraCabecalho,
    // WSgeraPedidoElegibilidade, WSfechaPedidoElegibilidadeWS, WSfecha.
    void WSabrePedidoElegibilidadeWS();
    void WSgeraPedidoElegibilidade();
    void WSfechaPedidoElegibilidadeWS();
    // SP/SADT authorisation: WSabre, WSabreSolicitacaoProcedimentoWS,
    // WSgeraCabecalho, WSabreSolicitacaoProcedimento, WSabreSolicitacaoSADT,
    // WSgeraCabecalhoSADT, WSgeraBeneficiarioSADT, WSgeraSolicitanteSADT,
    // WSgeraDadosSolicitacaoSADT, per procedure WSabreProcedimentosSolicitadosSADT,
    // WSgeraProcedimentoSADT, WSfechaProcedimentosSolicitadosSADT; then
    // WSgeraDadosExecutanteSADT, WSfechaSolicitacaoSADT,
    // WSfechaSolicitacaoProcedimento, WSfechaSolicitacaoProcedimentoWS, WSfecha.
    void WSabreSolicitacaoProcedimentoWS();
    void WSabreSolicitacaoProcedimento();
    void WSabreSolicitacaoSADT();
    void WSgeraCabecalhoSADT();
    void WSgeraBeneficiarioSADT();
    void WSgeraSolicitanteSADT();
    void WSgeraDadosSolicitacaoSADT();
    void WSabreProcedimentosSolicitadosSADT();
    void WSgeraProcedimentoSADT();
    void WSfechaProcedimentosSolicitadosSADT();
    void WSgeraDadosExecutanteSADT();
    void WSfechaSolicitacaoSADT();
    void WSfechaSolicitacaoProcedimento();
    void WSfechaSolicitacaoProcedimentoWS();
    // Guide cancellation: WSabre, WSabreCancelaGuiaWS, WSgeraCabecalho,
    // WSabreCancelaGuia, WSgeraDadosPrestadorCancelaGuia,
    // WSgeraGuiasCancelamentoCancelaGuia, WSfechaCancelaGuia,
    // WSfechaCancelaGuiaWS, WSfecha.
    void WSabreCancelaGuiaWS();
    void WSabreCancelaGuia();
    void WSgeraDadosPrestadorCancelaGuia();
    void WSgeraGuiasCancelamentoCancelaGuia();
    void WSfechaCancelaGuia();
    void WSfechaCancelaGuiaWS();

    // The batch message frame. Calling order of a guide batch: fill the
    // header and call geraCabecalho; abreLoteGuias; for each guide its
    // writer series; fechaLoteGuias; geraRodape; then read getHash,
    // XMLisValid, getMensagemErro and XMLConfig().fileName().
    // geraCabecalho creates the file (declaration, root, transaction
    // header); a blank file name (or the final name of this component's
    // previous lot) becomes a working name in the component's private
    // folder, and geraRodape moves the finished file to
    // XMLConfig().pastaSaida() as lot number (12 digits) + "_" + hash +
    // ".xml". When a different file holds that name already, the finished
    // file is left beside it under its working name, fileName names it, and
    // geraRodape throws after recording hash and validation.
    void geraCabecalho();
    void abreLoteGuias();
    void fechaLoteGuias();
    void geraRodape();

    // SP/SADT guide: abreGuiaSADT, geraCabecalhoSADT, geraAutorizacaoSADT,
    // geraBeneficiarioSADT, geraSolicitanteSADT, geraDadosSolicitacaoSADT,
    // geraDadosExecutanteSADT, geraDadosAtendimentoSADT; optionally
    // abreProcedimentosExecutadosSADT, per procedure
    // abreProcedimentoExecutadoSADT, geraProcedimentoSADT, geraEquipeSADT
    // per member, fechaProcedimentoExecutadoSADT, then
    // fechaProcedimentosExecutadosSADT; optionally abreOutrasDespesasSADT,
    // geraDespesaSADT per expense, fechaOutrasDespesasSADT;
    // geraValorTotalSADT (observation and totals), fechaGuiaSADT.
    void abreGuiaSADT();
    void geraCabecalhoSADT();
    void geraAutorizacaoSADT();
    void geraBeneficiarioSADT();
    void geraSolicitanteSADT();
    void geraDadosSolicitacaoSADT();
    void geraDadosExecutanteSADT();
    void geraDadosAtendimentoSADT();
    void abreProcedimentosExecutadosSADT();
    void abreProcedimentoExecutadoSADT();
    void geraProcedimentoSADT();
    void geraEquipeSADT();
    void fechaProcedimentoExecutadoSADT();
    void fechaProcedimentosExecutadosSADT();
    void abreOutrasDespesasSADT();
    void geraDespesaSADT();
    void fechaOutrasDespesasSADT();
    // qualquerValor: every partial total written, zero included.
    void geraValorTotalSADT(bool qualquerValor);
    void fechaGuiaSADT();

    // Consultation guide.
    void abreGuiaConsulta();
    void geraCabecalhoGuiaConsulta();
    void geraBeneficiarioConsulta();
    void geraContratadoExecutanteConsulta();
    void geraProfissionalExecutanteConsulta();
    void geraDadosAtendimentoConsulta();
    void fechaGuiaConsulta();

    // Hospitalisation summary guide.
    void abreGuiaResumoInternacao();
    void geraCabecalhoResumoInternacao();
    void geraAutorizacaoResumoInternacao();
    void geraBeneficiarioResumoInternacao();
    void geraExecutanteResumoInternacao();
    void abreDadosInternacao();
    void geraDadosComplementaresInternacao();
    void geraDeclaracoesResumoInternacao();
    void fechaDadosInternacao();
    void abreDadosSaidaInternacao();
    void geraDiagnosticoInternacao();
    void geraDadosComplementaresSaidaInternacao();
    void fechaDadosSaidaInternacao();
    void abreProcedimentosExecutadosResumoInternacao();
    void abreProcedimentoExecutadoResumoInternacao();
    void geraProcedimentoResumoInternacao();
    void geraEquipeResumoInternacao();
    void fechaProcedimentoExecutadoResumoInternacao();
    void fechaProcedimentosExecutadosResumoInternacao();
    void geraValorTotalResumoInternacao(bool qualquerValor);
    void abreOutrasDespesasResumoInternacao();
    void geraOutrasDespesasResumoInternacao();
    void fechaOutrasDespesasResumoInternacao();
    void fechaGuiaResumoInternacao();

    // Fees guide.
    void abreGuiaHonorarios();
    void geraCabecalhoGuiaHonorarios();
    void geraComplementoGuiaHonorarios();
    void geraBeneficiarioHonorarios();
    void geraLocalContratadoHonorarios();
    void geraContratadoExecutanteContratadoHonorarios();
    void geraInternacaoHonorarios();
    void abreProcedimentosRealizadosHonorarios();
    void abreProcedimentoRealizadoHonorarios();
    void geraProcedimentoHonorarios();
    void geraProfissionaisHonorarios();
    void fechaProcedimentoRealizadoHonorarios();
    void fechaProcedimentosRealizadosHonorarios();
    void fechaGuiaHonorarios();

    // Dental guide (in a guide lot): abreGuiaOdonto, geraCabecalhoGuiaOdonto,
    // geraBeneficiarioOdonto, geraPlanoBeneficiarioOdonto,
    // geraProfissionaisResponsavelOdonto; per procedure
    // abreProcedimentosExecutadosOdonto, geraProcSolicOdonto,
    // geraProcedimentoOdonto, fechaProcedimentosExecutadosOdonto;
    // geraDadosComplementaresOdonto; optionally abreOdontoInicialOdonto,
    // abreSituacaoClinica, geraDentesOdonto per tooth, fechaSituacaoClinica,
    // fechaOdontoInicialOdonto; fechaGuiaOdonto.
    void abreGuiaOdonto();
    void geraCabecalhoGuiaOdonto();
    void geraBeneficiarioOdonto();
    void geraPlanoBeneficiarioOdonto();
    void geraProfissionaisResponsavelOdonto();
    void abreProcedimentosExecutadosOdonto();
    void geraProcSolicOdonto();
    void geraProcedimentoOdonto();
    void fechaProcedimentosExecutadosOdonto();
    void geraDadosComplementaresOdonto();
    void abreOdontoInicialOdonto();
    void geraDentesOdonto();
    void fechaOdontoInicialOdonto();
    void fechaGuiaOdonto();

    // Annex lot (transaction ENVIO_ANEXO): abreLoteAnexos; per
    // initial-situation annex abreAnexoSituacaoInicial, abreSituacaoClinica,
    // geraDentesSituacaoClinica per tooth, fechaSituacaoClinica,
    // geraDadosComplementaresSituacaoInicial, fechaAnexoSituacaoInicial;
    // fechaLoteAnexos.
    void abreLoteAnexos();
    void fechaLoteAnexos();
    void abreAnexoSituacaoInicial();
    void abreSituacaoClinica();
    void geraDentesSituacaoClinica();
    void fechaSituacaoClinica();
    void geraDadosComplementaresSituacaoInicial();
    void fechaAnexoSituacaoInicial();

    // Radiotherapy, chemotherapy and OPME annexes of an annex lot, each in the
    // order of its class's members; item writers once per CID code, drug,
    // complementary procedure or OPME item.
    void abreAnexoSolicitacaoRadio();
    void geraCabecalhoAnexoSolicitacaoRadio();
    void geraDadosBeneficiarioAnexoSolicitacaoRadio();
    void geraDadosComplementaresBeneficiarioAnexoSolicitacaoRadio();
    void geraMedicoSolicitanteAnexoSolicitacaoRadio();
    void abreDiagnosticoOncologicoRadio();
    void abreDiagRadio();
    void geraDiagnosticoCIDRadio();
    void fechaDiagRadio();
    void geraDiagnosticoImagemRadio();
    void fechaDiagnosticoOncologicoRadio();
    void geraTratamentosAnterioresOncologicoRadio();
    void abreProcedimentosComplementaresOncologicoRadio();
    void geraProcedimentosComplementaresOncologicoRadio();
    void fechaProcedimentosComplementaresOncologicoRadio();
    void fechaAnexoSolicitacaoRadio();

    void abreAnexoSolicitacaoQuimio();
    void geraCabecalhoAnexoSolicitacaoQuimio();
    void geraDadosBeneficiarioAnexoSolicitacaoQuimio();
    void geraDadosComplementaresBeneficiarioAnexoSolicitacaoQuimio();
    void geraMedicoSolicitanteAnexoSolicitacaoQuimio();
    void abreDiagnosticoOncologicoQuimioterapia();
    void geraDiagnosticoCIDQuimioterapia();
    void fechaDiagnosticoOncologicoQuimioterapia();
    void abreDrogasSolicitadasQuimio();
    void geraDrogasSolicitadasQuimio();
    void fechaDrogasSolicitadasQuimio();
    void geraTratamentosAnterioresQuimio();
    void fechaAnexoSolicitacaoQuimio();

    void abreAnexoSolicitacaoOPME();
    void geraCabecalhoAnexoSolicitacaoOPME();
    void geraDadosBeneficiarioAnexoSolicitacaoOPME();
    void geraProfissionalSolicitanteOPME();
    void abreOPMESolicitadasOPME();
    void geraOPMESolicitadasOPME();
    void fechaOPMESolicitadasOPME();
    void fechaAnexoSolicitacaoOPME();

    // Denial appeals: abreRecursoGlosa, one appeal guide (general or dental:
    // open, contracted provider, option with the protocol or the guide and
    // its items or procedures, close), fechaRecursoGlosa.
    void abreRecursoGlosa();
    void fechaRecursoGlosa();
    void abreGuiaRecursoGlosa();
    void geraDadosContratadoRecursoGlosa();
    void abreOpcaoRecursoRecursoGlosa();
    void geraRecursoProtocoloRecursoGlosa();
    void abreRecursoGuiaRecursoGlosa();
    void geraRecursoGuiaCompletaRecursoGlosa();
    void geraItensGuiaRecursoGlosa();
    void fechaRecursoGuiaRecursoGlosa();
    void fechaOpcaoRecursoRecursoGlosa();
    void fechaGuiaRecursoGlosa();
    void abreGuiaRecursoGlosaOdonto();
    void geraDadosContratadoRecursoGlosaOdonto();
    void abreOpcaoRecursoRecursoGlosaOdonto();
    void geraRecursoProtocoloRecursoGlosaOdonto();
    void abreRecursoGuiaRecursoGlosaOdonto();
    void geraDadosComplementaresRecursoGlosaOdonto();
    void geraRecursoProcedimentoRecursoGlosaOdonto();
    void fechaRecursoGuiaRecursoGlosaOdonto();
    void fechaOpcaoRecursoRecursoGlosaOdonto();
    void fechaGuiaRecursoGlosaOdonto();

    // Batch requests, one per message (the caller sets the header's
    // transaction type): guide cancellation, payment or analysis statement,
    // protocol status, authorisation status, eligibility, admission
    // communication, appeal status, and the procedure request's container.
    void abreCancelaGuia();
    void geraDadosPrestadorCancelaGuia();
    void geraGuiasCancelamentoCancelaGuia();
    void fechaCancelaGuia();
    void abreSolicitacaoDemonstrativoRetorno();
    void abreDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
    void geraDadosDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
    void fechaDemonstrativoPagamentoSolicitacaoDemonstrativoRetorno();
    void abreDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
    void geraDadosDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
    void abreProtocolosAnaliseSolicitacaoDemonstrativoRetorno();
    void geraProtocoloDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
    void fechaProtocolosAnaliseSolicitacaoDemonstrativoRetorno();
    void fechaDemonstrativoAnaliseSolicitacaoDemonstrativoRetorno();
    void fechaSolicitacaoDemonstrativoRetorno();
    void abreSolicitacaoStatusProtocolo();
    void geraSolicitacaoStatusProtocolo();
    void fechaSolicitacaoStatusProtocolo();
    void abreSolicitacaoProcedimento();
    void fechaSolicitacaoProcedimento();
    void abreSolicitaStatusAutorizacao();
    void geraDadosSolicitaStatusAutorizacao();
    void fechaSolicitaStatusAutorizacao();
    void abreVerificaElegibilidade();
    void geraDadosVerificaElegibilidade();
    void fechaVerificaElegibilidade();
    void abreComunicacaoInternacao();
    void geraDadosComunicacaoInternacao();
    void fechaComunicacaoInternacao();
    void abreSolicitacaoStatusRecursoGlosa();
    void geraSolicitacaoStatusRecursoGlosa();
    void fechaSolicitacaoStatusRecursoGlosa();

    // SIB beneficiary-information file (elements without prefix): header,
    // the movements (or the statement that there are none), the epilogue
    // with the hash of the file before it, validated against the schema file
    // XMLConfig().xsdLocation(). A made-up name's file is moved to the
    // output folder as for the batches.
    void abreCabecalhoSIB();
    void geraIdentificacaoTransacaoSIB();
    void abreFalhaNegocioSIB();
    void geraFalhaNegocioSIB();
    void fechaFalhaNegocioSIB();
    void fechaCabecalhoSIB();
    void abreOperadoraParaANSSIB();
    void abreBeneficiariosSIB();
    void geraInclusaoIdentificacaoSIB();
    void geraInclusaoEnderecoSIB();
    void geraInclusaoVinculoSIB();
    void geraRetificacaoIdentificacaoSIB();
    void geraRetificacaoEnderecoSIB();
    void geraRetificacaoVinculoSIB();
    void geraReativacaoSIB();
    void geraMudancaContratualSIB();
    void geraCancelamentoSIB();
    void fechaBeneficiariosSIB();
    void geraNaoEnvioBeneficiariosSIB();
    void fechaOperadoraParaANSSIB();
    void geraRodapeSIB();

    // Further web-service requests, each between WSabre and WSfecha: the
    // root opening, WSgeraCabecalho, the body, the root closing (hash).
    void WSabreSolicitacaoStatusProtocoloWS();
    void WSgeraSolicitacaoStatusProtocolo();
    void WSfechaSolicitacaoStatusProtocoloWS();
    void WSabreSolicitacaoStatusRecursoGlosaWS();
    void WSgeraSolicitacaoStatusProtocoloRecurso();
    void WSfechaSolicitacaoStatusRecursoGlosaWS();
    void WSabreSolicitacaoStatusAutorizacaoWS();
    void WSgeraSolicitacaoStatusAutorizacao();
    void WSfechaSolicitacaoStatusAutorizacaoWS();
    void WSabreSolicitacaoDemonstrativoRetornoWS();
    void WSabreSolicitacaoDemonstrativoRetorno();
    void WSabreDemonstrativoPagamento();
    void WSgeraDemonstrativoPagamento();
    void WSfechaDemonstrativoPagamento();
    void WSabreDemonstrativoAnalise();
    void WSgeraDemonstrativoAnalise();
    void WSabreProtocolos();
    void WSgeraNumeroProtocolo();
    void WSfechaProtocolos();
    void WSfechaDemonstrativoAnalise();
    void WSfechaSolicitacaoDemonstrativoRetorno();
    void WSfechaSolicitacaoDemonstrativoRetornoWS();
    void WSabreComunicacaoBeneficiarioWS();
    void WSgeraComunicacaoBeneficiario();
    void WSfechaComunicacaoBeneficiarioWS();

    // The denial-appeal lot as a web-service request (the appeal guide's
    // series of the batch, one level deeper, from webserviceTISS().loteRecurso)
    // and the chemotherapy annex inside the SP/SADT authorisation request
    // (after WSgeraDadosExecutanteSADT, before WSfechaSolicitacaoSADT).
    void WSabreLoteRecursoGlosaWS();
    void WSabreLoteRecurso();
    void WSabreGuiaRecursoGlosa();
    void WSgeraDadosContratadoRecursoGlosa();
    void WSabreOpcaoRecursoRecursoGlosa();
    void WSgeraRecursoProtocoloRecursoGlosa();
    void WSabreRecursoGuiaRecursoGlosa();
    void WSgeraRecursoGuiaCompletaRecursoGlosa();
    void WSgeraItensGuiaRecursoGlosa();
    void WSfechaRecursoGuiaRecursoGlosa();
    void WSfechaOpcaoRecursoRecursoGlosa();
    void WSfechaGuiaRecursoGlosa();
    void WSabreGuiaRecursoGlosaOdonto();
    void WSgeraDadosContratadoRecursoGlosaOdonto();
    void WSabreOpcaoRecursoRecursoGlosaOdonto();
    void WSgeraRecursoProtocoloRecursoGlosaOdonto();
    void WSabreRecursoGuiaRecursoGlosaOdonto();
    void WSabreRecursoGuiaOdonto();
    void WSgeraDadosComplementaresRecursoGlosaOdonto();
    void WSgeraRecursoProcedimentoRecursoGlosaOdonto();
    void WSfechaRecursoGuiaOdonto();
    void WSfechaOpcaoRecursoRecursoGlosaOdonto();
    void WSfechaGuiaRecursoGlosaOdonto();
    void WSfechaLoteRecurso();
    void WSfechaLoteRecursoGlosaWS();
    void WSabreAnexoClinicoSADT();
    void WSabreSolicitacaoQuimioSADT();
    void WSgeraCabecalhoAnexoSolicitacaoQuimio();
    void WSgeraBeneficiarioAnexoSolicitacaoQuimio();
    void WSgeraDadosComplementaresBeneficiarioAnexoSolicitacaoQuimio();
    void WSgeraMedicoSolicitanteAnexoSolicitacaoQuimio();
    void WSabreDiagnosticoOncologicoQuimioterapia();
    void WSgeraDiagnosticoCIDQuimioterapia();
    void WSfechaDiagnosticoOncologicoQuimioterapia();
    void WSabreDrogasSolicitadasQuimio();
    void WSgeraDrogasSolicitadasQuimio();
    void WSfechaDrogasSolicitadasQuimio();
    void WSgeraTratamentosAnterioresQuimio();
    void WSfechaAnexoSolicitacaoQuimio();
    void WSfechaSolicitacaoQuimioSADT();
    void WSfechaAnexoClinicoSADT();

    // Posts the message file to webserviceConfig().urlConsumo and returns the
    // answer's lines: one "ERRO: ..." line when there is no file or no
    // connection, nothing when the post failed (after showing "Erro de
    // consumo: ..."), else the server's answer (a SOAP fault too; an empty
    // one as one empty line). The file holds the provider's password: it is
    // removed after the post.
    QStringList WSConsomeWebservice(const QString& fileName, TversionSOAP SOAPVersao = TversionSOAP::v1_1);

    // Number and short-date formats of the message being written (see
    // ResetCFGRegional).
    QString formataDecimal(double valor, int casas) const;
    QString formataDataCurta(const QDate& data) const;

    // Whether a blank file name was ever replaced by a generated one.
    bool emptyFileName() const { return FemptyFileName; }

protected:
    enum class ModoGravacao { Acrescenta = 0, Cria = 1 };
    enum class Codificacao { Utf8, Latin1 };

    // Appends (or, creating the file, writes) the text to the message file
    // (within a lot's guide, to what the message holds for it until the
    // guide closes); a blank text writes nothing and leaves the file alone.
    // A failure throws AbortGravacao.
    void gravaXML(const QString& texto, ModoGravacao modo, bool fimLinha);
    // The same for bytes of the message under way, in its encoding and not blank.
    // `comTrechos`: the bytes are the message's own (Mensagem::bytes), with its lines known for the hash.
    void gravaBytes(const QByteArray& bytes, ModoGravacao modo, bool comTrechos = false);

    // Starts a message: a blank file name becomes a new one in the
    // component's private temporary folder, the writer starts over in the
    // encoding given and with the prefix of its elements ("ans:" or none).
    void iniciaMensagem(Codificacao codificacao, const QString& prefixo);
    // Drops the message under way (its file stays as written).
    void descartaMensagem();
    // The pieces of the writers. nivel: the indentation level (two spaces
    // each); names without prefix.
    void xmlAbre(int nivel, const QString& nome);
    void xmlElemento(int nivel, const QString& nome, const QString& valor);
    // Left out when the value is blank after trimming.
    void xmlElementoOpcional(int nivel, const QString& nome, const QString& valor);
    // Closes the innermost open element, at its own level.
    void xmlFecha(bool fimLinha = true);
    // Writes what the pieces built since the last call to the file (creating
    // it in ModoGravacao::Cria), as gravaXML does.
    void xmlDescarrega(ModoGravacao modo = ModoGravacao::Acrescenta);
    // The message file's bytes as written so far (what the message held for
    // it written first), and the hash over its text (calculaHash).
    QByteArray leBytesMensagem();
    QString hashMensagem();
    // Writes to the message file what the message holds for it.
    void gravaRetido();

    void aplicaCFGRegional();
    void restauraCFGRegional();
    // Sets the validity flag from a validation result ("ok" in any case and
    // with blanks around is valid) and shows the result window when
    // XMLConfig().validateShowForm() is set.
    void mostraValidacao(const QString& titulo, const QString& resultado);
    // Whether the insurer's host (or the proxy) takes a connection.
    bool temInternet();
    // Writes the hash element of a web-service message over what was written
    // before it.
    void WSgeraHash();

private:
    struct Mensagem;
    // Pieces the guide writers share (levels as in xmlAbre).
    void abrePrestadorParaOperadora();
    void fechaPrestadorParaOperadora();
    void geraCabecalhoTransacao(int nivel, const TcabecalhoTransacao& c, bool md5, bool md5SenhaVazia);
    // semIdent: no tipoIdent or templateBiometrico in any version.
    void geraBeneficiario(int nivel, const TbeneficiarioDados& b, bool rnAparado, bool semIdent = false);
    void geraProfissional(int nivel, const TcontratadoProfissionalDados& p);
    void geraMembroEquipe(int nivel, const TidentEquipe& e, bool grauSempre);
    struct RegraProcedimento;
    void geraProcedimentoExecutado(int nivel, const TprocedimentoExecutadoBase& p, const RegraProcedimento& regra);
    void geraDespesa(int nivel, const ToutrasDespesas& d, int casasQuantidade, bool itemVinculado);
    void geraValorTotal(int nivel, const TguiaValorTotal& v, bool qualquerValor);
    void geraObservacaoSADT();
    void geraCabecalhoAnexo(const TcabecalhoAnexo& c);
    void abreArquivoSIB();
    void geraIdentificacaoSIB(const TidentificacaoBeneficiario& i);
    void geraEnderecoSIB(const TenderecoBeneficiario& e, bool retificacao);
    // The plan and company rows of a contract link.
    void geraPlanoEmpresaSIB(int nivel, const QString& planoANS, const QString& portabilidade, const QString& planoOperadora,
                             const QString& cobertura, const QString& itens, const QString& cnpj, const QString& cei,
                             bool mudanca);
    // A request element inside the body, and a contractor in its container.
    void abrePedido(const QString& elemento);
    // A web-service request's root (4 spaces) and its closing with the hash.
    void WSabreRaiz(const QString& elemento);
    void WSfechaRaiz();
    void WSgeraStatusProtocolo(const QString& elemento, const TprotocoloSolicitacaoStatus& p);
    void fechaPedido();
    void geraContratadoEm(int nivel, const QString& container, const TcontratadoDados& d);
    // The cancellation's data and one guide, shared with the web-service
    // request.
    void geraDadosCancelamento(int nivel, const TguiaCancelamento& g);
    void geraGuiaCancelamento(int nivel, const TguiasCancelamento& g);
    // The pieces the two appeal forms share.
    void abreGuiaRecurso(const QString& elemento, const QString& registroANS, const QString& numeroPrestador,
                         const QString& nomeOperadora, const QString& objeto, const QString& numeroOperadora);
    void geraContratadoRecurso(const TcontratadoDados& d);
    void abreOpcaoRecurso(const QString& numeroLote, const QString& numeroProtocolo);
    void geraRecursoProtocolo(const TrecursoProtocolo& p);
    void fechaOpcaoRecurso(double valorTotalRecursado, const QDateTime& dataRecurso);
    void geraSolicitanteAnexo(const QString& container, const TanexoSolicitante& s);
    // The diagnosis rows after the CID codes, closing diagRadio/diagQuimio.
    void fechaDiagnosticoOncologico(const TdiagnosticoOncologico& d);
    void geraItemComIdentificacao(const QString& nome, const QDateTime& dataProvavel, const TprocedimentoDados& id);
    // Closes every element still open, the root last without a line break,
    // and ends the message.
    void fechaMensagem();
    // Starts a batch file: the declaration and the root start tag.
    void abreRaizMensagemTISS(bool utf8);
    // An element whose tags carry a blank before the closing bracket.
    void xmlElementoEspacado(int nivel, const QString& nome, const QString& valor);
    // Amounts rounded to the cent (a half away from zero), no thousands
    // separator; "." while a message is written under ResetCFGRegional.
    QString decimalTISS(double valor, int casas) const;
    static QString formatoMaiusculo(const QString& v);
    static QString formatoBase64(const QString& v);
    void geraOpcionalPositivo(int nivel, const QString& nome, double valor, bool sempre, int casas = 2);
    // The schema takes one kind of guide (or annex) per lot: the kind of the
    // lot's first one; another kind is refused before it is written, and so
    // is a second one of a kind the lot takes once (unico).
    void guiaDoLote(const QString& tipo, bool unico = false);
    QString m_tipoGuiaLote;
    int m_guiasLote = 0;   // guides opened in the lot under way
    static constexpr int kMaximoGuiasLote = 100;
    // Where the guide under way began: the file's size and the open elements
    // before it (-1: no guide of this message). A value the schema cannot
    // take refuses its element before it is written and takes the guide
    // back out, so the lot so far still closes valid.
    qint64 m_inicioGuia = 0;
    int m_niveisGuia = -1;
    void marcaInicioGuia();
    void confereComprimento(const QString& nome, const QString& texto);
    // While a web-service twin runs its batch writer: the levels added to
    // every line and the objects it reads instead of the batch ones.
    struct Desvio;
    int m_recuo = 0;
    TguiaRecursoLote* m_recursoWS = nullptr;
    TanexoSolicitacaoQuimio* m_quimioWS = nullptr;
    void geraDadosRecursoOdonto(bool numeroPlano);
    QString m_nomeFinalAnterior;
    bool m_nomeGerado = false;
    void geraCabecalhoWS(bool md5SenhaVazia);
    void geraParteCabecalho(int nivel, const QString& nome, const TidentificacaoPrestador& parte);
    // A contractor: its identification element and its name, at that level.
    void geraContratado(int nivel, const TcontratadoDados& c);
    // Elements marked for the schemas from 3.04 on.
    bool desde304() const;
    // Closes the innermost element after the hash over what came before.
    void fechaComHash();
    QString pastaPrivada();

    std::unique_ptr<Tautor> FAutor;
    std::unique_ptr<TXMLConfig> FXMLConfig;
    std::unique_ptr<TmensagemTISS> FMensagemTISS;
    std::unique_ptr<TwebserviceTISS> FWebserviceTISS;
    std::unique_ptr<TwebserviceConfig> FWebserviceConfig;
    std::unique_ptr<TmensagemSIB> FMensagemSIB;
    bool FemptyFileName = false;
    QString FXMLHash;
    QStringList FMensagemErro;
    bool FXMLisValid = false;
    bool m_cfgAplicada = false;
    std::unique_ptr<Mensagem> m_mensagem;
    std::unique_ptr<QTemporaryDir> m_pasta;
};

// While a web-service twin runs its batch writer: the levels it adds and the
// objects it reads; put back when it ends.
struct ZAruvEDE::Desvio {
    Desvio(ZAruvEDE& c, int recuo, TguiaRecursoLote* recurso, TanexoSolicitacaoQuimio* quimio)
        : z(c), recuoAntes(c.m_recuo), recursoAntes(c.m_recursoWS), quimioAntes(c.m_quimioWS)
    {
        z.m_recuo = recuo;
        z.m_recursoWS = recurso;
        z.m_quimioWS = quimio;
    }
    ~Desvio()
    {
        z.m_recuo = recuoAntes;
        z.m_recursoWS = recursoAntes;
        z.m_quimioWS = quimioAntes;
    }
    Desvio(const Desvio&) = delete;
    Desvio& operator=(const Desvio&) = delete;
    ZAruvEDE& z;
    int recuoAntes;
    TguiaRecursoLote* recursoAntes;
    TanexoSolicitacaoQuimio* quimioAntes;
};

}  // namespace tiss
