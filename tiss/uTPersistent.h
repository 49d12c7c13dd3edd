#pragma once
// The object model of the TISS messages: settings of the component, the
// transaction header, the roots of the batch and web-service messages and the
// classes of the requests the attendance sends. Class and member names are
// those of the schemas' elements. Objects hold data only; every sub-object
// is a member, owned by its parent for its whole life, filled through it and
// never replaced. There are no lists: a repeated element is one object the
// caller fills again before each call of its writer.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <stdexcept>

#include "tiss/uType.h"

namespace tiss {

// Assign from an object of another class.
class EAssignError : public std::runtime_error {
public:
    EAssignError(const char* origem, const char* destino);
};

// Base of the model: Assign copies every property of an object of the same
// class (sub-objects by content, so two trees never share an object).
class TPersistent {
public:
    virtual ~TPersistent();
    virtual const char* ClassName() const = 0;
    virtual void Assign(const TPersistent& origem) = 0;

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};

// The copying Assign of a class whose members are all plain values.
template <class T>
class Persistente : public TPersistent {
public:
    void Assign(const TPersistent& origem) override
    {
        const T* o = dynamic_cast<const T*>(&origem);
        if (!o) throw EAssignError(origem.ClassName(), ClassName());
        static_cast<T&>(*this) = *o;
    }
};

#define TISS_CLASSE(nome) \
    const char* ClassName() const override { return #nome; }

// The author record of the component; nothing reads it.
class Tautor : public TPersistent {
public:
    TISS_CLASSE(Tautor)
    Tautor();
    void Assign(const TPersistent& origem) override;
    QString nome() const { return m_nome; }
    QString email() const { return m_email; }
    void setNome(const QString& v) { m_nome = v; }
    void setEmail(const QString& v) { m_email = v; }

private:
    QString m_nome, m_email;
};

// The XML settings of the messages.
class TXMLConfig : public TPersistent {
public:
    TISS_CLASSE(TXMLConfig)
    TXMLConfig();
    // Copies all but xsdLocation, wsdlLocation, senhaPrestadorMD5 and
    // cnpjParaCodigoPrestador.
    void Assign(const TPersistent& origem) override;

    QString versionXML() const { return m_versionXML; }
    QString encoding() const { return m_encoding; }
    QString xmlnsAns() const { return m_xmlnsAns; }
    QString xmlnsXsi() const { return m_xmlnsXsi; }
    QString schemaLocation() const { return m_schemaLocation; }
    // The folder of the TISS schema files (for a SIB file, its schema file).
    QString xsdLocation() const { return m_xsdLocation; }
    QString wsdlLocation() const { return m_wsdlLocation; }
    TversionXSD versionXSD() const { return m_versionXSD; }
    TversionXSDSIB versionXSDSIB() const { return m_versionXSDSIB; }
    // The message file; blank at the start of a message: the component
    // names one in its private temporary folder.
    QString fileName() const { return m_fileName; }
    bool validate() const { return m_validate; }
    bool validateShowForm() const { return m_validateShowForm; }
    bool senhaPrestadorMD5() const { return m_senhaPrestadorMD5; }
    bool cnpjParaCodigoPrestador() const { return m_cnpjParaCodigoPrestador; }

    void setVersionXML(const QString& v) { m_versionXML = v; }
    void setEncoding(const QString& v) { m_encoding = v; }
    void setXmlnsAns(const QString& v) { m_xmlnsAns = v; }
    void setXmlnsXsi(const QString& v) { m_xmlnsXsi = v; }
    void setSchemaLocation(const QString& v) { m_schemaLocation = v; }
    void setXsdLocation(const QString& v) { m_xsdLocation = v; }
    void setWsdlLocation(const QString& v) { m_wsdlLocation = v; }
    void setVersionXSD(TversionXSD v) { m_versionXSD = v; }
    void setVersionXSDSIB(TversionXSDSIB v) { m_versionXSDSIB = v; }
    void setFileName(const QString& v) { m_fileName = v; }
    // Also sets validateShowForm to the same value.
    void setValidate(bool v);
    void setValidateShowForm(bool v) { m_validateShowForm = v; }
    void setSenhaPrestadorMD5(bool v) { m_senhaPrestadorMD5 = v; }
    void setCnpjParaCodigoPrestador(bool v) { m_cnpjParaCodigoPrestador = v; }

    // "v3_03_03"; and from such a name the number the schemas write, "3.03.03".
    static QString getVersaoXSD(TversionXSD v);
    static QString getVersaoXSD(const QString& nome);
    // "vSIB1_1"; and "1.1".
    static QString getVersaoXSDSIB(TversionXSDSIB v);
    static QString getVersaoXSDSIB(const QString& nome);

private:
    QString m_versionXML, m_encoding, m_xmlnsAns, m_xmlnsXsi, m_schemaLocation, m_xsdLocation, m_wsdlLocation;
    TversionXSD m_versionXSD = TversionXSD::v3_03_03;
    TversionXSDSIB m_versionXSDSIB = TversionXSDSIB::vSIB1_1;
    QString m_fileName;
    bool m_validate = true;
    bool m_validateShowForm = true;
    bool m_senhaPrestadorMD5 = false;
    bool m_cnpjParaCodigoPrestador = false;
};

// The transport settings of the web-service calls.
class TwebserviceConfig : public Persistente<TwebserviceConfig> {
public:
    TISS_CLASSE(TwebserviceConfig)
    QString proxy;      // "host:port" of an HTTP proxy; empty: none
    QString usuario;    // the proxy's login
    QString senha;      // the proxy's password (never logged)
    QString urlConsumo;
    bool checaInternet = false;
    int timeOut = 0;    // milliseconds; 0: 30 seconds
    QString SOAPAction;
    TversionSOAP SOAPVersion = TversionSOAP::v1_1;
    QString SOAPAgent = QStringLiteral("ZAruvEDE SOAP");
    bool SOAPUTF8 = true;
    bool SOAPGZIP = true;
    bool SOAPResponseCRLF = false;
};

// How a provider or contractor is named: the element and its value.
struct IdentificacaoXML {
    QString elemento;   // without prefix: "CNPJ", "cpfContratado", ...
    QString valor;
};

class TidentificacaoTransacao : public Persistente<TidentificacaoTransacao> {
public:
    TISS_CLASSE(TidentificacaoTransacao)
    Tdm_tipoTransacao tipoTransacao = Tdm_tipoTransacao::ENVIO_LOTE_GUIAS;
    QString sequencialTransacao;
    QDateTime dataRegistroTransacao;
    QDateTime horaRegistroTransacao;
    static QString getTipoTransacao(Tdm_tipoTransacao v);
};

// A party of the transaction header (ans:origem, ans:destino).
class TidentificacaoPrestador : public Persistente<TidentificacaoPrestador> {
public:
    TISS_CLASSE(TidentificacaoPrestador)
    QString registroANS;
    QString identificacaoPrestador;
    // CNPJ, else CPF (tested on the value as stored), else the code at the
    // insurer; the value trimmed and without accents.
    IdentificacaoXML identificacao() const;
    // That element as one line of XML (value escaped), ended by CR LF.
    QString getIdentificacaoPrestador() const;
};

class TloginSenha : public Persistente<TloginSenha> {
public:
    TISS_CLASSE(TloginSenha)
    QString loginPrestador;
    QString senhaPrestador;
};

class TcabecalhoTransacao : public Persistente<TcabecalhoTransacao> {
public:
    TISS_CLASSE(TcabecalhoTransacao)
    TidentificacaoTransacao identificacaoTransacao;
    QString falhaNegocio;
    TidentificacaoPrestador origem;
    TidentificacaoPrestador destino;
    TloginSenha loginSenhaPrestador;
};

class TguiaCabecalho : public Persistente<TguiaCabecalho> {
public:
    TISS_CLASSE(TguiaCabecalho)
    QString registroANS;
    QString numeroGuiaPrestador;
};

class TbeneficiarioDados : public Persistente<TbeneficiarioDados> {
public:
    TISS_CLASSE(TbeneficiarioDados)
    QString numeroCarteira;
    QString atendimentoRN = QStringLiteral("N");
    QString nomeBeneficiario;
    QString numeroCNS;
    QString tipoIdent;
    QString identificadorBeneficiario;
    QString templateBiometrico;
};

class TcontratadoDados : public Persistente<TcontratadoDados> {
public:
    TISS_CLASSE(TcontratadoDados)
    QString identificacaoContratado;
    QString nomeContratado;
    // cnpjContratado, cpfContratado or codigoPrestadorNaOperadora, with the
    // value exactly as stored.
    IdentificacaoXML identificacao() const;
    QString getIdentificacaoContratado() const;
};

class TcontratadoProfissionalDados : public Persistente<TcontratadoProfissionalDados> {
public:
    TISS_CLASSE(TcontratadoProfissionalDados)
    QString nomeProfissional;
    QString conselhoProfissional;
    QString numeroConselhoProfissional;
    QString UF;
    QString CBOS;
};

class TdadosSolicitante : public Persistente<TdadosSolicitante> {
public:
    TISS_CLASSE(TdadosSolicitante)
    TcontratadoDados contratadoSolicitante;
    TcontratadoProfissionalDados profissionalSolicitante;
};

class TprocedimentoDados : public Persistente<TprocedimentoDados> {
public:
    TISS_CLASSE(TprocedimentoDados)
    QString codigoTabela;
    QString codigoProcedimento;
    QString descricaoProcedimento;
};

class TprocedimentosSolicitados : public Persistente<TprocedimentosSolicitados> {
public:
    TISS_CLASSE(TprocedimentosSolicitados)
    TprocedimentoDados procedimento;
    quint16 quantidadeSolicitada = 0;
};

class TdadosExecutante : public Persistente<TdadosExecutante> {
public:
    TISS_CLASSE(TdadosExecutante)
    QString identificadorContratado;
    QString nomeContratado;
    QString CNES;
    IdentificacaoXML identificacao() const;
    QString getIdentificacaoContratado() const;
};

class TsolicitacaoSP_SADT : public Persistente<TsolicitacaoSP_SADT> {
public:
    TISS_CLASSE(TsolicitacaoSP_SADT)
    TguiaCabecalho cabecalhoSolicitacao;
    QString numeroGuiaPrincipal;
    QString ausenciaCodValidacao;
    QString codValidacao;
    QString tipoEtapaAutorizacao;
    TbeneficiarioDados dadosBeneficiario;
    TdadosSolicitante dadosSolicitante;
    QString caraterAtendimento;
    QDateTime dataSolicitacao;
    QString indicacaoClinica;
    TprocedimentosSolicitados procedimentosSolicitados;
    TdadosExecutante dadosExecutante;
    QString observacao;
};

class TsolicitacaoProcedimento : public Persistente<TsolicitacaoProcedimento> {
public:
    TISS_CLASSE(TsolicitacaoProcedimento)
    TsolicitacaoSP_SADT solicitacaoSP_SADT;
};

class TelegibilidadeVerifica : public Persistente<TelegibilidadeVerifica> {
public:
    TISS_CLASSE(TelegibilidadeVerifica)
    TcontratadoDados dadosPrestador;
    QString numeroCarteira;
    QString nomeBeneficiario;
    QString numeroCNS;
    QString tipoIdent;
    QString identificadorBeneficiario;
    QString templateBiometrico;
    QDateTime validadeCarteira;
    QString ausenciaCodValidacao;
    QString codValidacao;
};

class TverificaElegibilidade : public Persistente<TverificaElegibilidade> {
public:
    TISS_CLASSE(TverificaElegibilidade)
    TelegibilidadeVerifica elegibilidadeVerifica;
};

class TguiasCancelamento : public Persistente<TguiasCancelamento> {
public:
    TISS_CLASSE(TguiasCancelamento)
    QString numeroGuiaPrestador;
    QString numeroGuiaOperadora;
};

class TguiaCancelamento : public Persistente<TguiaCancelamento> {
public:
    TISS_CLASSE(TguiaCancelamento)
    QString tipoGuia;
    TcontratadoDados dadosPrestador;
    QString numeroProtocolo;
    TguiasCancelamento guiasCancelamento;
};

class TcancelaGuia : public Persistente<TcancelaGuia> {
public:
    TISS_CLASSE(TcancelaGuia)
    TguiaCancelamento guiaCancelamento;
};

// The body of a provider-to-insurer batch message (the requests built so far).
class TprestadorParaOperadora : public Persistente<TprestadorParaOperadora> {
public:
    TISS_CLASSE(TprestadorParaOperadora)
    TsolicitacaoProcedimento solicitacaoProcedimento;
    TverificaElegibilidade verificaElegibilidade;
    TcancelaGuia cancelaGuia;
};

// The content of a batch message.
class TmensagemTISS : public Persistente<TmensagemTISS> {
public:
    TISS_CLASSE(TmensagemTISS)
    TcabecalhoTransacao cabecalho;
    TprestadorParaOperadora prestadorParaOperadora;
};

// The content of a web-service request.
class TwebserviceTISS : public Persistente<TwebserviceTISS> {
public:
    TISS_CLASSE(TwebserviceTISS)
    TcabecalhoTransacao cabecalho;
    TsolicitacaoProcedimento solicitacaoProcedimento;
    TcancelaGuia cancelaGuia;
    TelegibilidadeVerifica pedidoElegibilidade;
};

#undef TISS_CLASSE

// Base64 of the bytes in the alphabet given (index 64 fills a short last
// group; an index past the alphabet gives no character).
QByteArray CodificaBase64Alfabeto(const QByteArray& bytes, const QByteArray& alfabeto);
// Standard Base64 (RFC 4648) with "=" filling the last group.
QByteArray CodificaBase64(const QByteArray& bytes);

}  // namespace tiss
