/*
 * Defines the message tree as nested value objects that a caller fills and writers read.
 * Persistente gives most classes their Assign through the compiler's member-by-member assignment,
 * so assigning a root copies the whole tree below it; a few classes write their own. Parties,
 * contractors and team members turn a stored code into an element and value, either as a pair or
 * as a finished XML line. Members are held by value, so a class must be defined above the first
 * class that holds it. A batch message, a web-service request and a SIB message each have their
 * own root.
 */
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
    // Both names are copied into the message, so they need not outlive the call. A Tautor given to
    // a TXMLConfig yields "Cannot assign a Tautor to a TXMLConfig".
    EAssignError(const char* origem, const char* destino);
};

// Base of the model: Assign copies every property of an object of the same
// class (sub-objects by content, so two trees never share an object).
class TPersistent {
public:
    // Virtual so that deleting a model object through a TPersistent pointer runs the destructors
    // of its own class and members.
    virtual ~TPersistent();
    // Serves the text of EAssignError; whether an Assign is allowed is settled by dynamic_cast,
    // not by comparing these names.
    virtual const char* ClassName() const = 0;
    virtual void Assign(const TPersistent& origem) = 0;

protected:
    // Construction and copying are protected so that code holding two TPersistent references
    // cannot use = on them, which would compile but copy none of the members. Through the base,
    // Assign is the way to copy; the concrete classes still have their ordinary public copy
    // operations.
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};

// The copying Assign of a class whose members are all plain values.
template <class T>
class Persistente : public TPersistent {
public:
    // Because the copy is the implicit assignment of T, a member added to T is copied without any
    // change here. Sub-objects are copied by their own assignment operators, not by a call of
    // their Assign.
    void Assign(const TPersistent& origem) override
    {
        // The cast also accepts an object of a class derived from T. A TguiaCabecalho can thus
        // take a TcabecalhoGuia, receiving the two members they share and leaving guiaPrincipal
        // behind.
        const T* o = dynamic_cast<const T*>(&origem);
        if (!o) throw EAssignError(origem.ClassName(), ClassName());
        // Valid only when the object really is a T, so a class must name itself as the template
        // argument, as in class X : public Persistente<X>. Naming another class would still
        // compile, but this cast would then be undefined behaviour. Assigning an object to itself
        // is harmless.
        static_cast<T&>(*this) = *o;
    }
};

// Turns the class name into a string literal, which lives as long as the program, so the returned
// pointer never dangles. A class derived from a concrete one has to repeat the macro or it would
// report its parent's name. The macro is undefined after the last model class, so new classes
// belong above that point.
#define TISS_CLASSE(nome) \
    const char* ClassName() const override { return #nome; }

// The author record of the component; nothing reads it.
class Tautor : public TPersistent {
public:
    TISS_CLASSE(Tautor)
    Tautor();
    // Copies through the setters, one property at a time. Unlike the classes built on Persistente,
    // a new member here is copied only after a line for it is added to this method.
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
    // Where a batch file whose name the component made up is left under its
    // final name (lot number and hash); blank: the TISS folder of the user's
    // documents.
    QString pastaSaida() const { return m_pastaSaida; }
    bool validate() const { return m_validate; }
    bool validateShowForm() const { return m_validateShowForm; }
    // Not part of Assign, so a target keeps its own value of this flag whatever the source holds.
    // Plain copy construction or = does copy it.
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
    void setPastaSaida(const QString& v) { m_pastaSaida = v; }
    // Also sets validateShowForm to the same value.
    void setValidate(bool v);
    // Call it after setValidate when the two flags are to differ, since setValidate overwrites
    // this one too. To validate without the form, call setValidate(true) and then
    // setValidateShowForm(false).
    void setValidateShowForm(bool v) { m_validateShowForm = v; }
    void setSenhaPrestadorMD5(bool v) { m_senhaPrestadorMD5 = v; }
    void setCnpjParaCodigoPrestador(bool v) { m_cnpjParaCodigoPrestador = v; }

    // "v3_03_03"; and from such a name the number the schemas write, "3.03.03".
    static QString getVersaoXSD(TversionXSD v);
    // Meant to take the result of the overload above: TversionXSD::v3_03_03 gives "v3_03_03", and
    // that gives "3.03.03". It only edits text and does not check that the name is a known
    // version.
    static QString getVersaoXSD(const QString& nome);
    // "vSIB1_1"; and "1.1".
    static QString getVersaoXSDSIB(TversionXSDSIB v);
    // Separate from getVersaoXSD because the whole "vSIB" has to go. The other function would
    // remove just the v and turn "vSIB1_1" into "SIB1.1" instead of "1.1".
    static QString getVersaoXSDSIB(const QString& nome);

private:
    // The constructor fills the first five; the two locations start empty and have to be set by
    // the caller when they are needed.
    QString m_versionXML, m_encoding, m_xmlnsAns, m_xmlnsXsi, m_schemaLocation, m_xsdLocation, m_wsdlLocation;
    TversionXSD m_versionXSD = TversionXSD::v3_03_03;
    TversionXSDSIB m_versionXSDSIB = TversionXSDSIB::vSIB1_1;
    QString m_fileName;
    QString m_pastaSaida;
    bool m_validate = true;
    // Starts equal to m_validate, the same state setValidate(true) leaves behind.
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
    // Assign copies this with the other members, so every copy of the settings holds the password
    // as well.
    QString senha;      // the proxy's password (never logged)
    QString urlConsumo;
    bool checaInternet = false;
    // Signed, and stored without a range check, so a negative value is kept as given.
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
    // The ans: prefix is added only when persistLinha writes the line. Code that writes the pair
    // itself has to add it.
    QString elemento;   // without prefix: "CNPJ", "cpfContratado", ...
    QString valor;
};

// Identifies one transaction in the header of both batch and web-service messages. The sequence
// number is text here, so leading zeros survive, whereas the SIB counterpart holds an int.
class TidentificacaoTransacao : public Persistente<TidentificacaoTransacao> {
public:
    TISS_CLASSE(TidentificacaoTransacao)
    Tdm_tipoTransacao tipoTransacao = Tdm_tipoTransacao::ENVIO_LOTE_GUIAS;
    QString sequencialTransacao;
    // Date and time of the registration are two separate QDateTime members, and nothing here keeps
    // them in step. Set both, even from the same moment; one that is left alone stays null, or
    // keeps the value of the previous message if the object is reused.
    QDateTime dataRegistroTransacao;
    QDateTime horaRegistroTransacao;
    // Static, so it reads nothing from the object: pass the tipoTransacao whose name is wanted.
    // The SIB class has a member function of the same name that takes no argument.
    static QString getTipoTransacao(Tdm_tipoTransacao v);
};

// A party of the transaction header (ans:origem, ans:destino).
class TidentificacaoPrestador : public Persistente<TidentificacaoPrestador> {
public:
    TISS_CLASSE(TidentificacaoPrestador)
    QString registroANS;
    QString identificacaoPrestador;
    // CNPJ, else CPF (tested on the trimmed value), else the code at the
    // insurer; the value trimmed and without accents.
    IdentificacaoXML identificacao() const;
    // That element as one line of XML (value escaped), ended by CR LF.
    QString getIdentificacaoPrestador() const;
};

class TloginSenha : public Persistente<TloginSenha> {
public:
    TISS_CLASSE(TloginSenha)
    QString loginPrestador;
    // Stored exactly as given. The class does no hashing and does not look at senhaPrestadorMD5 in
    // TXMLConfig.
    QString senhaPrestador;
};

// The header shared by TmensagemTISS and TwebserviceTISS. As both roots use the same class, a
// header filled for one can be given to the other with Assign. Sender and receiver also share one
// class, so each side picks its own element from its own value.
class TcabecalhoTransacao : public Persistente<TcabecalhoTransacao> {
public:
    TISS_CLASSE(TcabecalhoTransacao)
    TidentificacaoTransacao identificacaoTransacao;
    QString falhaNegocio;
    TidentificacaoPrestador origem;
    TidentificacaoPrestador destino;
    TloginSenha loginSenhaPrestador;
};

// The short guide header, used alone by the consultation guide and by requests, and extended by
// TcabecalhoGuia for guides that refer to a main guide.
class TguiaCabecalho : public Persistente<TguiaCabecalho> {
public:
    TISS_CLASSE(TguiaCabecalho)
    QString registroANS;
    QString numeroGuiaPrestador;
};

// Used in guides, annexes, requests and communications alike, so a member added here appears in
// all of those trees. Each holder has its own copy; filling the beneficiary of a guide does not
// fill that of an annex.
class TbeneficiarioDados : public Persistente<TbeneficiarioDados> {
public:
    TISS_CLASSE(TbeneficiarioDados)
    QString numeroCarteira;
    // "N" applies to a newly built object only. Since the same object is filled again for the next
    // guide, a value set for one beneficiary stays until it is overwritten; assigning a
    // default-built TbeneficiarioDados brings all the defaults back.
    QString atendimentoRN = QStringLiteral("N");
    QString nomeBeneficiario;
    QString numeroCNS;
    QString tipoIdent;
    QString identificadorBeneficiario;
    QString templateBiometrico;
};

// The contractor as named in requests, cancellations, statements and appeals. The code is tested
// and written without trimming, unlike a party of the transaction header, so stored blanks reach
// the XML.
class TcontratadoDados : public Persistente<TcontratadoDados> {
public:
    TISS_CLASSE(TcontratadoDados)
    QString identificacaoContratado;
    QString nomeContratado;
    // cnpjContratado, cpfContratado or codigoPrestadorNaOperadora, with the
    // value exactly as stored.
    IdentificacaoXML identificacao() const;
    // Writes the pair from identificacao() as one line, escaped and ended by CR LF; nomeContratado
    // is not part of it.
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

// Joins the contractor who asks and the professional who signs for it. The two are filled
// independently, and nothing copies a name or code from one to the other.
class TdadosSolicitante : public Persistente<TdadosSolicitante> {
public:
    TISS_CLASSE(TdadosSolicitante)
    TcontratadoDados contratadoSolicitante;
    TcontratadoProfissionalDados profissionalSolicitante;
};

// The table, code and description that identify a procedure, embedded wherever an item refers to
// one. Quantities and values stay in the holder, because their types differ between items.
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
    // Holds 0 to 65535. A larger number assigned from an int wraps without an error, so 65536
    // would be stored as 0.
    quint16 quantidadeSolicitada = 0;
};

// The executing contractor of a guide or request. Its code member is identificadorContratado,
// while TcontratadoDados calls it identificacaoContratado; being different classes, they cannot be
// copied into each other with Assign.
class TdadosExecutante : public Persistente<TdadosExecutante> {
public:
    TISS_CLASSE(TdadosExecutante)
    QString identificadorContratado;
    QString nomeContratado;
    QString CNES;
    // Makes the same three-way choice as TcontratadoDados, on the untrimmed value: cnpjContratado,
    // then cpfContratado, then codigoPrestadorNaOperadora. CNES plays no part in it.
    IdentificacaoXML identificacao() const;
    QString getIdentificacaoContratado() const;
};

// The eligibility query itself. A web-service request holds it directly, while a batch message
// holds it inside TverificaElegibilidade.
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

// Adds one level around the query for the batch message. To reuse a batch query in
// TwebserviceTISS, assign its elegibilidadeVerifica member; assigning the wrapper throws
// EAssignError.
class TverificaElegibilidade : public Persistente<TverificaElegibilidade> {
public:
    TISS_CLASSE(TverificaElegibilidade)
    TelegibilidadeVerifica elegibilidadeVerifica;
};

// One guide to cancel, known by the provider's number and the insurer's number. To cancel several,
// the caller refills this object for each one.
class TguiasCancelamento : public Persistente<TguiasCancelamento> {
public:
    TISS_CLASSE(TguiasCancelamento)
    QString numeroGuiaPrestador;
    QString numeroGuiaOperadora;
};

// Groups what holds for the whole cancellation, such as the contractor and protocol, around the
// guide entry that changes from item to item. Refill guiasCancelamento alone between items and the
// rest stays valid.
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


// ---------------------------------------------------------------- guide lot
// The lot of guides a provider bills with (ans:loteGuias). One object per
// guide kind and per repeated item: the caller fills a guide, calls its
// writers (item writers once per item, refilling the item between calls),
// then fills the next guide over the same objects.

class TcabecalhoGuia : public TguiaCabecalho {
public:
    TISS_CLASSE(TcabecalhoGuia)
    // Copies the inherited header first; guiaPrincipal only from another
    // guide header.
    void Assign(const TPersistent& origem) override;
    // Survives an Assign from a plain TguiaCabecalho: the two inherited members change, but this
    // one keeps its earlier value. Clear it first if the old main guide must not carry over.
    QString guiaPrincipal;
};

// The authorisation block; the summary guide has a class of its own with the
// same content.
class TdadosAutorizacaoSADT : public Persistente<TdadosAutorizacaoSADT> {
public:
    TISS_CLASSE(TdadosAutorizacaoSADT)
    QString numeroGuiaOperadora;
    QDateTime dataAutorizacao;
    QString senha;
    QDateTime dataValidadeSenha;
    QString ausenciaCodValidacao;
    QString codValidacao;
};

// Has the same members as TdadosAutorizacaoSADT but is an unrelated type, so Assign between them
// throws EAssignError. A change to one block has to be made in the other by hand if both are to
// stay alike.
class TdadosAutorizacaoInternacao : public Persistente<TdadosAutorizacaoInternacao> {
public:
    TISS_CLASSE(TdadosAutorizacaoInternacao)
    QString numeroGuiaOperadora;
    QDateTime dataAutorizacao;
    QString senha;
    QDateTime dataValidadeSenha;
    QString ausenciaCodValidacao;
    QString codValidacao;
};

class TdadosSolicitacao : public Persistente<TdadosSolicitacao> {
public:
    TISS_CLASSE(TdadosSolicitacao)
    QDateTime dataSolicitacao;
    QString caraterAtendimento;
    QString indicacaoClinica;
};

// Holds codes as text, without checking them against a list of permitted values. A code set for
// one guide remains for the next unless it is replaced.
class TdadosAtendimento : public Persistente<TdadosAtendimento> {
public:
    TISS_CLASSE(TdadosAtendimento)
    QString tipoAtendimento;
    QString indicacaoAcidente;
    QString tipoConsulta;
    QString motivoEncerramento;
};

// One member of a procedure's team.
class TidentEquipe : public Persistente<TidentEquipe> {
public:
    TISS_CLASSE(TidentEquipe)
    QString grauPart;
    // Its content decides the element: a valid CPF is announced as cpfContratado, anything else as
    // the insurer's code. A CNPJ put here is therefore written as codigoPrestadorNaOperadora.
    QString codProfissional;
    QString nomeProf;
    QString conselho;
    QString numeroConselhoProfissional;
    QString UF;
    QString CBOS;
    // cpfContratado when the code as stored is a valid CPF, else
    // codigoPrestadorNaOperadora (a CNPJ is not tested); value unchanged.
    IdentificacaoXML identificacao() const;
    // That element as one line of XML, ended by CR LF, without indentation.
    QString getCodProfissional() const;
};

// The first eleven members the executed-procedure classes share.
struct TprocedimentoExecutadoBase {
    // Numbers need their initialisers because these classes define no constructor; without them a
    // new object would hold indeterminate values. Nothing here advances the sequence, so the
    // caller numbers the items.
    quint16 sequencialItem = 0;
    QDateTime dataExecucao;
    QDateTime horaInicial;
    QDateTime horaFinal;
    TprocedimentoDados procedimento;
    quint16 quantidadeExecutada = 0;
    QString viaAcesso;
    QString tecnicaUtilizada;
    double reducaoAcrescimo = 0;
    double valorUnitario = 0;
    // Stored, not calculated. With quantidadeExecutada 2 and valorUnitario 50, it stays at 0 until
    // the caller sets 100, including whatever effect reducaoAcrescimo should have.
    double valorTotal = 0;
};

// The shared members come from a plain struct and not from a second TPersistent class, which would
// give the object two TPersistent bases and make the conversion to TPersistent ambiguous. The
// inherited Assign still copies them, as the implicit assignment covers both bases and equipeSadt.
class TprocedimentoExecutadoSADT : public Persistente<TprocedimentoExecutadoSADT>, public TprocedimentoExecutadoBase {
public:
    TISS_CLASSE(TprocedimentoExecutadoSADT)
    TidentEquipe equipeSadt;
};

// Differs from the SADT item in the name of the team member, identEquipe instead of equipeSadt.
// The types are unrelated, so copying between them goes through TprocedimentoExecutadoBase and the
// team member separately.
class TprocedimentoExecutadoInt : public Persistente<TprocedimentoExecutadoInt>, public TprocedimentoExecutadoBase {
public:
    TISS_CLASSE(TprocedimentoExecutadoInt)
    TidentEquipe identEquipe;
};

// An expense item, not built on TprocedimentoExecutadoBase: table, code and description are direct
// members, and there are no access route or technique members.
class TprocedimentoExecutadoOutras : public Persistente<TprocedimentoExecutadoOutras> {
public:
    TISS_CLASSE(TprocedimentoExecutadoOutras)
    QDateTime dataExecucao;
    QDateTime horaInicial;
    QDateTime horaFinal;
    QString codigoTabela;
    QString codigoProcedimento;
    // A double, so that a fraction such as 1.5 of a unit is kept; the quint16 used for executed
    // procedures would cut it to 1.
    double quantidadeExecutada = 0;
    QString unidadeMedida;
    double reducaoAcrescimo = 0;
    double valorUnitario = 0;
    double valorTotal = 0;
    QString descricaoProcedimento;
    QString registroANVISA;
    QString codigoRefFabricante;
    QString autorizacaoFuncionamento;
};

// Wraps an expense with its position and type. To write the next expense, refill
// servicosExecutados as well as the members here, or the former item's values are repeated.
class ToutrasDespesas : public Persistente<ToutrasDespesas> {
public:
    TISS_CLASSE(ToutrasDespesas)
    quint16 sequencialItem = 0;
    QString codigoDespesa;
    TprocedimentoExecutadoOutras servicosExecutados;
    quint16 itemVinculado = 0;
};

// The totals of a guide as the caller supplies them. No method adds up items or keeps the members
// consistent.
class TguiaValorTotal : public Persistente<TguiaValorTotal> {
public:
    TISS_CLASSE(TguiaValorTotal)
    double valorProcedimentos = 0;
    double valorDiarias = 0;
    double valorTaxasAlugueis = 0;
    double valorMateriais = 0;
    double valorMedicamentos = 0;
    double valorOPME = 0;
    double valorGasesMedicinais = 0;
    // Independent of the seven partial values above. With procedures at 100 and materials at 20,
    // it remains 0 until 120 is set. As these are doubles, sums of cents may not be exact, so
    // compare them after rounding.
    double valorTotalGeral = 0;
};

// Holds a complete SP/SADT guide. The header, beneficiary and contractor are filled once per
// guide, while procedimentosExecutados and outrasDespesas stand for one item at a time. Totals
// have to be gathered by the caller, since earlier items are gone once the object is refilled.
class TguiaSP_SADT : public Persistente<TguiaSP_SADT> {
public:
    TISS_CLASSE(TguiaSP_SADT)
    TcabecalhoGuia cabecalhoGuia;
    TdadosAutorizacaoSADT dadosAutorizacao;
    TbeneficiarioDados dadosBeneficiario;
    TdadosSolicitante dadosSolicitante;
    TdadosSolicitacao dadosSolicitacao;
    TdadosExecutante dadosExecutante;
    TdadosAtendimento dadosAtendimento;
    TprocedimentoExecutadoSADT procedimentosExecutados;
    ToutrasDespesas outrasDespesas;
    QString observacao;
    TguiaValorTotal valorTotal;
};

class Tdeclaracoes : public Persistente<Tdeclaracoes> {
public:
    TISS_CLASSE(Tdeclaracoes)
    QString declaracaoNascido;
    QString diagnosticoObito;
    QString declaracaoObito;
    // The default returns only with a newly built Tdeclaracoes. When the declarations object is
    // refilled, set this explicitly after an entry that used another value.
    QString indicadorDORN = QStringLiteral("N");
};

// The start and the end of billing are each split into a date and a time member. The four are
// independent, and no check here puts the end after the start.
class TdadosInternacao : public Persistente<TdadosInternacao> {
public:
    TISS_CLASSE(TdadosInternacao)
    QString caraterAtendimento;
    QString tipoFaturamento;
    QDateTime dataInicioFaturamento;
    QDateTime horaInicioFaturamento;
    QDateTime dataFinalFaturamento;
    QDateTime horaFinalFaturamento;
    QString tipoInternacao;
    QString regimeInternacao;
    Tdeclaracoes declaracoes;
};

class TinternacaoDadosSaida : public Persistente<TinternacaoDadosSaida> {
public:
    TISS_CLASSE(TinternacaoDadosSaida)
    QString diagnostico;   // one code; its writer writes one per call
    QString indicadorAcidente;
    QString motivoEncerramento;
};

// Holds a complete hospital summary guide, with the same header, beneficiary, executor, totals and
// expenses classes as the SP/SADT guide but its own authorisation and procedure classes. The
// diagnosis inside dadosSaidaInternacao is a repeated item, just like the procedures and expenses.
class TguiaResumoInternacao : public Persistente<TguiaResumoInternacao> {
public:
    TISS_CLASSE(TguiaResumoInternacao)
    TcabecalhoGuia cabecalhoGuia;
    QString numeroGuiaSolicitacaoInternacao;
    TdadosAutorizacaoInternacao dadosAutorizacao;
    TbeneficiarioDados dadosBeneficiario;
    TdadosExecutante dadosExecutante;
    TdadosInternacao dadosInternacao;
    TinternacaoDadosSaida dadosSaidaInternacao;
    TprocedimentoExecutadoInt procedimentosExecutados;
    TguiaValorTotal valorTotal;
    ToutrasDespesas outrasDespesas;
    QString observacao;
};

// A shorter beneficiary for the fees guide: card number, name and newborn mark. It is unrelated to
// TbeneficiarioDados, so the three values have to be copied one by one.
class Tbeneficiario : public Persistente<Tbeneficiario> {
public:
    TISS_CLASSE(Tbeneficiario)
    QString numeroCarteira;
    QString nomeBeneficiario;
    QString atendimentoRN = QStringLiteral("N");
};

class TlocalContratado : public Persistente<TlocalContratado> {
public:
    TISS_CLASSE(TlocalContratado)
    QString codigoContratado;
    QString nomeContratado;
    QString cnes;
    // cnpjLocalExecutante when the code as stored is a valid CNPJ, else
    // codigoNaOperadora (a CPF is not tested); value unchanged.
    IdentificacaoXML identificacao() const;
    QString getCodigoContratado() const;
};

// Has no identificacao(): the executor of a fees guide is held as the insurer's code alone, with
// no CNPJ or CPF test. The place of service, TlocalContratado, does make such a choice.
class TdadosContratadoExecutante : public Persistente<TdadosContratadoExecutante> {
public:
    TISS_CLASSE(TdadosContratadoExecutante)
    QString codigonaOperadora;
    QString nomeContratadoExecutante;
    QString cnesContratadoExecutante;
};

class TdadosInternacaoHonorarios : public Persistente<TdadosInternacaoHonorarios> {
public:
    TISS_CLASSE(TdadosInternacaoHonorarios)
    QDateTime dataInicioFaturamento;
    QDateTime dataFimFaturamento;
};

// The professional of a fees item. It resembles TidentEquipe but offers no element choice for
// codProfissional, and some member names differ, such as CBO for CBOS.
class Tprofissionais : public Persistente<Tprofissionais> {
public:
    TISS_CLASSE(Tprofissionais)
    QString grauParticipacao;
    QString codProfissional;
    QString nomeProfissional;
    QString conselhoProfissional;
    QString numeroConselhoProfissional;
    QString UF;
    QString CBO;
};

// Adds the professional to the shared procedure members. The remark, fee total and issue date here
// belong to the item and are separate from the members of similar name in TguiaHonorarios; setting
// one does not set the other.
class TprocedimentoExecutadoHonorIndiv : public Persistente<TprocedimentoExecutadoHonorIndiv>, public TprocedimentoExecutadoBase {
public:
    TISS_CLASSE(TprocedimentoExecutadoHonorIndiv)
    Tprofissionais profissionais;
    QString observacao;
    double valorTotalHonorario = 0;
    QDateTime dataEmissaoGuia;
};

// Holds a complete fees guide. Its senha and numeroGuiaOperadora stand directly in the guide
// instead of in an authorisation block, so code shared with the other guides cannot look for them
// in one place.
class TguiaHonorarios : public Persistente<TguiaHonorarios> {
public:
    TISS_CLASSE(TguiaHonorarios)
    TcabecalhoGuia cabecalhoGuia;
    QString guiaSolicInternacao;
    QString senha;
    QString numeroGuiaOperadora;
    Tbeneficiario beneficiario;
    TlocalContratado localContratado;
    TdadosContratadoExecutante dadosContratadoExecutante;
    TdadosInternacaoHonorarios dadosInternacao;
    TprocedimentoExecutadoHonorIndiv procedimentoExecutadoHonorIndiv;
    QString observacao;
    double valorTotalHonorarios = 0;
    QDateTime dataEmissaoGuia;
};

// A procedure with its value and no description, for consultations. It is a different type from
// TprocedimentoDados, which has a description and no value.
class Tprocedimento : public Persistente<Tprocedimento> {
public:
    TISS_CLASSE(Tprocedimento)
    QString codigoTabela;
    QString codigoProcedimento;
    double valorProcedimento = 0;
};

class TconsultaAtendimento : public Persistente<TconsultaAtendimento> {
public:
    TISS_CLASSE(TconsultaAtendimento)
    QDateTime dataAtendimento;
    QString tipoConsulta;
    Tprocedimento procedimento;
};

// Holds a consultation guide. It uses the short TguiaCabecalho, so there is no guiaPrincipal to
// fill, and one procedure inside dadosAtendimento instead of a repeated item.
class TguiaConsulta : public Persistente<TguiaConsulta> {
public:
    TISS_CLASSE(TguiaConsulta)
    TguiaCabecalho cabecalhoConsulta;
    QString numeroGuiaOperadora;
    QString ausenciaCodValidacao;
    // Spelled with a capital C, unlike codValidacao in the other classes, which matters to code
    // written generically over member names.
    QString CodValidacao;
    TbeneficiarioDados dadosBeneficiario;
    TdadosExecutante contratadoExecutante;
    TcontratadoProfissionalDados profissionalExecutante;
    QString indicacaoAcidente;
    TconsultaAtendimento dadosAtendimento;
    QString observacao;
};

// The dental guide's classes (its writer comes with the annexes).
class TdadosProfissionaisResponsavel : public Persistente<TdadosProfissionaisResponsavel> {
public:
    TISS_CLASSE(TdadosProfissionaisResponsavel)
    QString nomeProfSolic, croSolic, ufSolic, cbosSolic;
    // The first executor has a code and CNES but no CBOS member.
    QString codigoProfExec, nomeProfExec, croExec, ufExec, cnesExec;
    // The second executor has a CBOS but no code or CNES, so the two groups cannot be filled by
    // the same list of members.
    QString nomeProfExec2, croExec2, ufExec2, cbosExec2;
};

class TdenteRegiao : public Persistente<TdenteRegiao> {
public:
    TISS_CLASSE(TdenteRegiao)
    QString codDente;
    QString codRegiao;
};

// One executed dental item, refilled for each procedure. Tooth or region and face are held apart
// from the procedure code, so clear them when the next procedure has none.
class TprocedimentosExecutadosOdonto : public Persistente<TprocedimentosExecutadosOdonto> {
public:
    TISS_CLASSE(TprocedimentosExecutadosOdonto)
    quint16 sequencialItem = 0;
    TprocedimentoDados procSolic;
    TdenteRegiao denteRegiao;
    QString denteFace;
    // Holds 0 to 255; a count of 256 would wrap to 0.
    quint8 qtdProc = 0;
    double qtdUS = 0;
    double valorProc = 0;
    double valorFranquia = 0;
    // Starts as boNone, which lets a writer tell an unanswered question from an answer, provided
    // that the caller resets it between items.
    Tst_logico autorizado = Tst_logico::boNone;
    QDateTime dataRealizacao;
};

// One tooth and its condition. The two classes around it mirror the nesting of the message, and
// the caller refills this innermost object for each tooth.
class Tdentes : public Persistente<Tdentes> {
public:
    TISS_CLASSE(Tdentes)
    QString elementoDentario;
    QString condicaoClinica;
};

class TsituacaoClinica : public Persistente<TsituacaoClinica> {
public:
    TISS_CLASSE(TsituacaoClinica)
    Tdentes dentes;
};

// Combines the teeth, reached through situacaoClinica.dentes, with two findings about the whole
// mouth and a remark. The findings are set once, while the tooth entry repeats.
class TsituacaoInicial : public Persistente<TsituacaoInicial> {
public:
    TISS_CLASSE(TsituacaoInicial)
    TsituacaoClinica situacaoClinica;
    Tst_logico doencaPeriodontal = Tst_logico::boNone;
    Tst_logico alteracaoTecidoMole = Tst_logico::boNone;
    QString observacao;
};

// The initial-situation annex as carried inside a dental guide. It has no insurer registration,
// beneficiary name or card number, which TanexoSituacaoInicial, the standalone form, does have.
class TanexoSituacaoInicialGTO : public Persistente<TanexoSituacaoInicialGTO> {
public:
    TISS_CLASSE(TanexoSituacaoInicialGTO)
    QString numeroGuiaAnexo;
    QString numeroGuiaReferenciada;
    QString numeroGuiaOperadora;
    TsituacaoInicial situacaoInicial;
};

// A flat guide: registration, guide numbers and authorisation are direct members, with no
// TcabecalhoGuia or authorisation block. The totals of units, values and patient share are
// independent of procedimentosExecutados and must be summed by the caller as the items are
// refilled.
class TguiaOdonto : public Persistente<TguiaOdonto> {
public:
    TISS_CLASSE(TguiaOdonto)
    QString registroANS;
    QString numeroGuiaPrestador;
    QString numeroGuiaPrincipal;
    QDateTime dataAutorizacao;
    QString senhaAutorizacao;
    QDateTime validadeSenha;
    QString numeroGuiaOperadora;
    QString ausenciaCodValidacao;
    QString codValidacao;
    TbeneficiarioDados dadosBeneficiario;
    QString planoBeneficiario;
    QString nomeEmpresa;
    QString numeroTelefone;
    QString nomeTitular;
    TdadosProfissionaisResponsavel dadosProfissionaisResponsavel;
    TprocedimentosExecutadosOdonto procedimentosExecutados;
    QDateTime dataTerminoTrat;
    QString tipoAtendimento;
    QString tipoFaturamento;
    double qtdTotalUS = 0;
    double valorTotalProc = 0;
    double valorTotalFranquia = 0;
    QString observacao;
    TanexoSituacaoInicialGTO odontoInicial;
};

// Keeps one object of each guide kind side by side, all existing from the start. Nothing records
// which kind is in use; that follows from the writer the caller chooses, and data left in the
// others is simply kept.
class TguiasTISS : public Persistente<TguiasTISS> {
public:
    TISS_CLASSE(TguiasTISS)
    TguiaSP_SADT guiaSP_SADT;
    TguiaResumoInternacao guiaResumoInternacao;
    TguiaHonorarios guiaHonorarios;
    TguiaConsulta guiaConsulta;
    TguiaOdonto guiaOdonto;
};

// The batch number applies to all guides written under it, so it is set once, while the guide
// inside guiasTISS is refilled for each one.
class TloteGuias : public Persistente<TloteGuias> {
public:
    TISS_CLASSE(TloteGuias)
    QString numeroLote;
    TguiasTISS guiasTISS;
};

// ---------------------------------------------------------------- annexes, requests, status, statements,
// communications and appeals
// Held whole in the model; their writers read them. One object per
// repeated item, filled again before each call of its writer.

class TanexoSituacaoInicial : public Persistente<TanexoSituacaoInicial> {
public:
    TISS_CLASSE(TanexoSituacaoInicial)
    QString registroANS;
    QString numeroGuiaAnexo;
    QString numeroGuiaReferenciada;
    QString numeroGuiaOperadora;
    QString nomeBeneficiario;
    QString numeroCarteira;
    TsituacaoInicial situacaoInicial;
};

// The header shared by the radiotherapy, chemotherapy and OPME annexes. The initial-situation
// annex does not use it and repeats the numbers it needs as its own members.
class TcabecalhoAnexo : public Persistente<TcabecalhoAnexo> {
public:
    TISS_CLASSE(TcabecalhoAnexo)
    QString registroANS;
    QString numeroGuiaAnexo;
    QString numeroGuiaReferenciada;
    QString numeroGuiaOperadora;
    QDateTime dataSolicitacao;
    QString senha;
    QDateTime dataAutorizacao;
};

class TdadosComplementaresBeneficiarioRadio : public Persistente<TdadosComplementaresBeneficiarioRadio> {
public:
    TISS_CLASSE(TdadosComplementaresBeneficiarioRadio)
    quint16 idade = 0;
    QString sexo;
};

class TanexoSolicitante : public Persistente<TanexoSolicitante> {
public:
    TISS_CLASSE(TanexoSolicitante)
    QString nomeProfissional;
    QString telefoneProfissional;
    QString emailProfissional;
};

// The diagnosis common to both cancer treatments. The radiotherapy and chemotherapy classes hold
// it as a member and add their own details, so a field placed here reaches both annexes.
class TdiagnosticoOncologico : public Persistente<TdiagnosticoOncologico> {
public:
    TISS_CLASSE(TdiagnosticoOncologico)
    QDateTime dataDiagnostico;
    QString diagnosticoCID;
    QString estadiamento;
    QString finalidade;
    QString ecog;
    QString diagnosticoHispatologico;
    QString infoRelevantes;
};

class TdiagnosticoOncologicoRadio : public Persistente<TdiagnosticoOncologicoRadio> {
public:
    TISS_CLASSE(TdiagnosticoOncologicoRadio)
    TdiagnosticoOncologico diagRadio;
    QString diagnosticoImagem;
};

// Earlier treatments, each a description followed by its date. A null date and an empty text are
// separate states; clearing one leaves the other unchanged.
class TtratamentosAnterioresRadio : public Persistente<TtratamentosAnterioresRadio> {
public:
    TISS_CLASSE(TtratamentosAnterioresRadio)
    QString cirurgia;
    QDateTime dataCirurgia;
    QString quimioterapia;
    QDateTime dataQuimioterapia;
};

class TprocedimentosComplementares : public Persistente<TprocedimentosComplementares> {
public:
    TISS_CLASSE(TprocedimentosComplementares)
    QDateTime dataProvavel;
    TprocedimentoDados identificacao;
    double quantidade = 0;
};

// Holds the radiotherapy request. Diagnosis fields are reached through two levels,
// diagnosticoOncologicoRadio.diagRadio, because the image result is added around the common part.
// Complementary procedures are the repeated item.
class TanexoSolicitacaoRadio : public Persistente<TanexoSolicitacaoRadio> {
public:
    TISS_CLASSE(TanexoSolicitacaoRadio)
    TcabecalhoAnexo cabecalhoAnexo;
    TbeneficiarioDados dadosBeneficiario;
    TdadosComplementaresBeneficiarioRadio dadosComplementaresBeneficiario;
    TanexoSolicitante medicoSolicitante;
    TdiagnosticoOncologicoRadio diagnosticoOncologicoRadio;
    TtratamentosAnterioresRadio tratamentosAnteriores;
    TprocedimentosComplementares procedimentosComplementares;
    quint16 numeroCampos = 0;
    quint16 doseCampo = 0;
    // Not derived from numeroCampos, doseCampo or nrDias; changing those leaves the total as it
    // was.
    quint16 doseTotal = 0;
    quint16 nrDias = 0;
    QDateTime dtPrevistaInicio;
    QString observacao;
};

class TdadosComplementaresBeneficiario : public Persistente<TdadosComplementaresBeneficiario> {
public:
    TISS_CLASSE(TdadosComplementaresBeneficiario)
    double peso = 0;
    double altura = 0;
    // Supplied by the caller, not worked out from peso and altura, so update it when either of
    // them changes.
    double superficieCorporal = 0;
    quint16 idade = 0;
    QString sexo;
};

class TdiagnosticoOncologicoQuimioterapia : public Persistente<TdiagnosticoOncologicoQuimioterapia> {
public:
    TISS_CLASSE(TdiagnosticoOncologicoQuimioterapia)
    TdiagnosticoOncologico diagQuimio;
    QString tumor;
    QString nodulo;
    QString metastase;
    QString tipoQuimioterapia;
    QString planoTerapeutico;
};

// One drug of the chemotherapy request, refilled per drug. The dose count is a double and can hold
// parts of a dose, while frequencia is a whole number up to 255.
class TdrogasSolicitadas : public Persistente<TdrogasSolicitadas> {
public:
    TISS_CLASSE(TdrogasSolicitadas)
    QDateTime dataProvavel;
    TprocedimentoDados identificacao;
    double qtDoses = 0;
    QString unidadeMedida;
    QString viaAdministracao;
    quint8 frequencia = 0;
};

class TtratamentosAnterioresQuimio : public Persistente<TtratamentosAnterioresQuimio> {
public:
    TISS_CLASSE(TtratamentosAnterioresQuimio)
    QString cirurgia;
    QDateTime dataCirurgia;
    QString areaIrradiada;
    QDateTime dataIrradiacao;
};

// Parallels the radiotherapy annex with the same header, beneficiary and requester classes. Its
// complementary beneficiary data is a different class, adding weight, height and body surface to
// age and sex.
class TanexoSolicitacaoQuimio : public Persistente<TanexoSolicitacaoQuimio> {
public:
    TISS_CLASSE(TanexoSolicitacaoQuimio)
    TcabecalhoAnexo cabecalhoAnexo;
    TbeneficiarioDados dadosBeneficiario;
    TdadosComplementaresBeneficiario dadosComplementaresBeneficiario;
    TanexoSolicitante medicoSolicitante;
    TdiagnosticoOncologicoQuimioterapia diagnosticoOncologicoQuimioterapia;
    TdrogasSolicitadas drogasSolicitadas;
    TtratamentosAnterioresQuimio tratamentosAnteriores;
    quint8 numeroCiclos = 0;
    // Nothing compares it with numeroCiclos, so a current cycle beyond the planned number is
    // stored without complaint.
    quint8 cicloAtual = 0;
    quint16 diasCicloAtual = 0;
    quint16 intervaloCiclos = 0;
    QString observacao;
};

// One requested device or material. valorSolicitado is kept apart from the quantity and is not
// multiplied by it here.
class TopmeSolicitadas : public Persistente<TopmeSolicitadas> {
public:
    TISS_CLASSE(TopmeSolicitadas)
    TprocedimentoDados identificacaoOPME;
    QString opcaoFabricante;
    quint16 quantidadeSolicitada = 0;
    double valorSolicitado = 0;
    QString registroANVISA;
    QString codigoRefFabricante;
    QString autorizacaoFuncionamento;
};

// The OPME request. The justification and material specification apply to the whole annex; only
// opmeSolicitadas is refilled for each item.
class TanexoSolicitacaoOPME : public Persistente<TanexoSolicitacaoOPME> {
public:
    TISS_CLASSE(TanexoSolicitacaoOPME)
    TcabecalhoAnexo cabecalhoAnexo;
    TbeneficiarioDados dadosBeneficiario;
    TanexoSolicitante profissionalSolicitante;
    QString justificativaTecnica;
    QString especificacaoMaterial;
    TopmeSolicitadas opmeSolicitadas;
    QString observacao;
};

// The annex kinds a batch can carry, one object each. As with the guides, the caller's choice of
// writer decides which is used, not a mark in the object.
class TanexosGuiasTISS : public Persistente<TanexosGuiasTISS> {
public:
    TISS_CLASSE(TanexosGuiasTISS)
    TanexoSituacaoInicial anexoSituacaoInicial;
    TanexoSolicitacaoRadio anexoSolicitacaoRadio;
    TanexoSolicitacaoQuimio anexoSolicitacaoQuimio;
    TanexoSolicitacaoOPME anexoSolicitacaoOPME;
};

class TloteAnexos : public Persistente<TloteAnexos> {
public:
    TISS_CLASSE(TloteAnexos)
    QString numeroLote;
    TanexosGuiasTISS anexosGuiasTiss;
};

// Clinical annexes attached to an authorisation request, without the dental one. The members have
// the same classes as those in TanexosGuiasTISS, so a filled annex can be copied from a batch with
// Assign.
class TanexoClinico : public Persistente<TanexoClinico> {
public:
    TISS_CLASSE(TanexoClinico)
    TanexoSolicitacaoQuimio solicitacaoQuimioterapia;
    TanexoSolicitacaoRadio solicitacaoRadioterapia;
    TanexoSolicitacaoOPME solicitacaoOPME;
};

class TidentificacaoSolicitante : public Persistente<TidentificacaoSolicitante> {
public:
    TISS_CLASSE(TidentificacaoSolicitante)
    TcontratadoDados dadosDoContratado;
    TcontratadoProfissionalDados dadosProfissionalContratado;
};

// The hospital suggested by the requester. It is given by the insurer's code alone, with no CNPJ
// or CPF test.
class TdadosHospitalSolicitado : public Persistente<TdadosHospitalSolicitado> {
public:
    TISS_CLASSE(TdadosHospitalSolicitado)
    QString codigoIndicadonaOperadora;
    QString nomeContratadoIndicado;
    QDateTime dataSugeridaInternacao;
};

class TdadosInternacaoSolicitacaoInternacao : public Persistente<TdadosInternacaoSolicitacaoInternacao> {
public:
    TISS_CLASSE(TdadosInternacaoSolicitacaoInternacao)
    QString caraterAtendimento;
    QString tipoInternacao;
    QString regimeInternacao;
    // Holds 0 to 255. Extra days in an extension request use a quint16 instead, so copying from
    // there can lose the upper part: 300 would become 44.
    quint8 qtDiariasSolicitadas = 0;
    QString indicadorOPME;
    QString indicadorQuimio;
    QString indicacaoClinica;
};

class ThipotesesDiagnosticas : public Persistente<ThipotesesDiagnosticas> {
public:
    TISS_CLASSE(ThipotesesDiagnosticas)
    QString diagnosticoCID;
    QString indicadorAcidente;
};

// Holds an admission request. Both the diagnoses and the procedures are repeated items, each with
// an object of its own, so refilling one list does not disturb the other.
class TsolicitacaoInternacao : public Persistente<TsolicitacaoInternacao> {
public:
    TISS_CLASSE(TsolicitacaoInternacao)
    QString registroANS;
    QString numeroGuiaPrestador;
    TbeneficiarioDados dadosBeneficiario;
    TidentificacaoSolicitante identificacaoSolicitante;
    TdadosHospitalSolicitado dadosHospitalSolicitado;
    TdadosInternacaoSolicitacaoInternacao dadosInternacaoSolicitacaoInternacao;
    ThipotesesDiagnosticas hipotesesDiagnosticas;
    TprocedimentosSolicitados procedimentosSolicitados;
    QDateTime dataSolicitacao;
    QString observacao;
    TanexoClinico anexoClinico;
};

class TdadosInternacaoSolicitacaoProrrogacao : public Persistente<TdadosInternacaoSolicitacaoProrrogacao> {
public:
    TISS_CLASSE(TdadosInternacaoSolicitacaoProrrogacao)
    quint16 qtdDiariasAdicionais = 0;
    QString tipoAcomodacaoSolicitada;
    QString indicacaoClinica;
};

class TprocedimentosAdicionais : public Persistente<TprocedimentosAdicionais> {
public:
    TISS_CLASSE(TprocedimentosAdicionais)
    TprocedimentoDados procedimentos;
    quint16 quantidadeSolicitada = 0;
};

// Asks for more days or procedures on an admission that exists already, linked by
// nrGuiaReferenciada. The requester is held as two direct members, where the admission request
// groups them in TidentificacaoSolicitante.
class TsolicitacaoProrrogacao : public Persistente<TsolicitacaoProrrogacao> {
public:
    TISS_CLASSE(TsolicitacaoProrrogacao)
    QString registroANS;
    QString numeroGuiaPrestador;
    QString nrGuiaReferenciada;
    TbeneficiarioDados dadosBeneficiario;
    TcontratadoDados dadosContratadoSolicitante;
    TcontratadoProfissionalDados dadosProfissionalSolicitante;
    TdadosInternacaoSolicitacaoProrrogacao dadosInternacao;
    TprocedimentosAdicionais procedimentosAdicionais;
    TanexoClinico anexoClinicoProrrogacao;
    QString observacao;
    QDateTime dataSolicitacao;
};

class TprocedimentosSolicitadosSolicitacaoOdontologia : public Persistente<TprocedimentosSolicitadosSolicitacaoOdontologia> {
public:
    TISS_CLASSE(TprocedimentosSolicitadosSolicitacaoOdontologia)
    TprocedimentoDados procSolic;
    TdenteRegiao denteRegiao;
    QString denteFace;
    quint8 qtdProc = 0;
    double qtdUS = 0;
    double valorProc = 0;
    double valorFranquia = 0;
    // Text here, whereas the executed dental item uses Tst_logico; copying between the two needs a
    // conversion.
    QString aut;
    QDateTime dataRealizacao;
};

// Holds the dental request with the beneficiary's data spread out as direct members instead of a
// TbeneficiarioDados. One result is that atendimentoRN starts empty here and not as "N".
class TsolicitacaoOdontologia : public Persistente<TsolicitacaoOdontologia> {
public:
    TISS_CLASSE(TsolicitacaoOdontologia)
    QString registroANS;
    QString numeroGuiaPrestador;
    QString numeroGuiaPrincipal;
    QString numeroCarteira;
    QString nomeBeneficiario;
    QString atendimentoRN;
    QString numeroCNS;
    QString identificadorBeneficiario;
    QString planoBeneficiario;
    QString nomeEmpresa;
    QString numeroTelefone;
    QString nomeTitular;
    TdadosProfissionaisResponsavel dadosProfissionaisResponsaveis;
    TprocedimentosSolicitadosSolicitacaoOdontologia procedimentosSolicitados;
    QDateTime dataTerminoTrat;
    QString tipoAtendimento;
    double qtdTotalUS = 0;
    double valorTotalProc = 0;
    double valorTotalFranquia = 0;
    QString observacao;
    // The standalone annex class, which repeats registration, name and card number. Setting those
    // in the request does not fill them here.
    TanexoSituacaoInicial odontoInicial;
};

// Names the earlier request whose status is wanted by its guide header, beneficiary and
// contractor. The outer class only adds the level that both roots hold.
class TautorizacaoSolicitaStatus : public Persistente<TautorizacaoSolicitaStatus> {
public:
    TISS_CLASSE(TautorizacaoSolicitaStatus)
    TguiaCabecalho identificacaoSolicitacao;
    TbeneficiarioDados dadosBeneficiario;
    TcontratadoDados dadosContratado;
};

class TsolicitacaoStatusAutorizacao : public Persistente<TsolicitacaoStatusAutorizacao> {
public:
    TISS_CLASSE(TsolicitacaoStatusAutorizacao)
    TautorizacaoSolicitaStatus autorizacaoSolicitaStatus;
};

// The contractor and protocol number that a status query needs. Three wrapper classes hold it, so
// a change here reaches every kind of protocol query.
class TprotocoloSolicitacaoStatus : public Persistente<TprotocoloSolicitacaoStatus> {
public:
    TISS_CLASSE(TprotocoloSolicitacaoStatus)
    TcontratadoDados dadosPrestador;
    QString numeroProtocolo;
};

class TsolicitacaoStatusProtocolo : public Persistente<TsolicitacaoStatusProtocolo> {
public:
    TISS_CLASSE(TsolicitacaoStatusProtocolo)
    TprotocoloSolicitacaoStatus protocoloSolicitacaoStatus;
};

// Used by the web-service request for the status of an appeal.
class TsolicitacaoStatusProtocoloRecurso : public Persistente<TsolicitacaoStatusProtocoloRecurso> {
public:
    TISS_CLASSE(TsolicitacaoStatusProtocoloRecurso)
    TprotocoloSolicitacaoStatus protocoloSolicitacaoStatus;
};

// The batch counterpart of the class above. The content is the same but the types differ, so copy
// the inner protocoloSolicitacaoStatus and not the wrapper.
class TsolicitacaoStatusRecursoGlosa : public Persistente<TsolicitacaoStatusRecursoGlosa> {
public:
    TISS_CLASSE(TsolicitacaoStatusRecursoGlosa)
    TprotocoloSolicitacaoStatus protocoloSolicitacaoStatus;
};

class Tperiodo : public Persistente<Tperiodo> {
public:
    TISS_CLASSE(Tperiodo)
    QDateTime dataPagamento;
    QString competencia;
};

// Request for a payment statement, narrowed by a date or a period held in Tperiodo. Both members
// of that class can be filled at once, as nothing here makes them exclude each other.
class TdemonstrativoPagamento : public Persistente<TdemonstrativoPagamento> {
public:
    TISS_CLASSE(TdemonstrativoPagamento)
    TcontratadoDados dadosPrestador;
    QDateTime dataSolicitacao;
    QString tipoDemonstrativo;
    Tperiodo periodo;
};

// One protocol of the analysis statement. In spite of the plural it holds a single number, which
// is replaced for each further protocol.
class TProtocolos : public Persistente<TProtocolos> {
public:
    TISS_CLASSE(TProtocolos)
    QString numeroProtocolo;
};

class TdemonstrativoAnalise : public Persistente<TdemonstrativoAnalise> {
public:
    TISS_CLASSE(TdemonstrativoAnalise)
    TcontratadoDados dadosPrestador;
    QDateTime dataSolicitacao;
    TProtocolos protocolos;
};

// Holds both kinds of statement request together and keeps no mark of which one is meant. The
// caller decides by filling and writing one of them.
class TdemonstrativoSolicitacao : public Persistente<TdemonstrativoSolicitacao> {
public:
    TISS_CLASSE(TdemonstrativoSolicitacao)
    TdemonstrativoPagamento demonstrativoPagamento;
    TdemonstrativoAnalise demonstrativoAnalise;
};

class TsolicitacaoDemonstrativoRetorno : public Persistente<TsolicitacaoDemonstrativoRetorno> {
public:
    TISS_CLASSE(TsolicitacaoDemonstrativoRetorno)
    TdemonstrativoSolicitacao demonstrativoSolicitacao;
};

class TdadosInternacaoComunicacaoInternacao : public Persistente<TdadosInternacaoComunicacaoInternacao> {
public:
    TISS_CLASSE(TdadosInternacaoComunicacaoInternacao)
    QString motivoEncerramento;
    QString tipoInternacao;
};

// The admission or discharge notice of a batch message. dadosInternacao always exists, so for an
// event that does not need it the caller must leave its members empty.
class TbeneficiarioComunicacao : public Persistente<TbeneficiarioComunicacao> {
public:
    TISS_CLASSE(TbeneficiarioComunicacao)
    TbeneficiarioDados dadosBeneficiario;
    QDateTime dataEvento;
    QString tipoEvento;
    TdadosInternacaoComunicacaoInternacao dadosInternacao;
};

class TcomunicacaoInternacao : public Persistente<TcomunicacaoInternacao> {
public:
    TISS_CLASSE(TcomunicacaoInternacao)
    TbeneficiarioComunicacao beneficiarioComunicacao;
};

// The same notice for the web service. It is a separate class, and its last member is spelled
// dadosInternacacao, so a batch notice has to be copied member by member.
class TcomunicacaoBeneficiario : public Persistente<TcomunicacaoBeneficiario> {
public:
    TISS_CLASSE(TcomunicacaoBeneficiario)
    TbeneficiarioDados dadosBeneficiario;
    QDateTime dataEvento;
    QString tipoEvento;
    TdadosInternacaoComunicacaoInternacao dadosInternacacao;
};

class TrecursoProtocolo : public Persistente<TrecursoProtocolo> {
public:
    TISS_CLASSE(TrecursoProtocolo)
    QString codigoGlosaProtocolo;
    QString justificativaProtocolo;
};

class TrecursoGuiaCompleta : public Persistente<TrecursoGuiaCompleta> {
public:
    TISS_CLASSE(TrecursoGuiaCompleta)
    QString codGlosaGuia;
    QString justificativaGuia;
};

// One appealed item, with the disputed amount in valorRecursado. The amount is not added to
// valorTotalRecursado of the appeal, which the caller has to total.
class TitensGuia : public Persistente<TitensGuia> {
public:
    TISS_CLASSE(TitensGuia)
    quint16 sequencialItem = 0;
    QDateTime dataInicio;
    QDateTime dataFim;
    TprocedimentoDados procRecurso;
    QString grauParticipacao;
    QString codGlosaItem;
    double valorRecursado = 0;
    QString justificativaItem;
};

// Two ways to appeal a guide: as a whole or item by item. Both objects exist at once without a
// selector, so stale data from a guide appealed one way may still be present when the next uses
// the other.
class TopcaoRecursoGuia : public Persistente<TopcaoRecursoGuia> {
public:
    TISS_CLASSE(TopcaoRecursoGuia)
    TrecursoGuiaCompleta recursoGuiaCompleta;
    TitensGuia itensGuia;
};

class TrecursoGuia : public Persistente<TrecursoGuia> {
public:
    TISS_CLASSE(TrecursoGuia)
    QString numeroGuiaOrigem;
    QString numeroGuiaOperadora;
    QString senha;
    TopcaoRecursoGuia opcaoRecursoGuia;
};

// The outer choice, between the whole protocol and a single guide. It leads to
// recursoGuia.opcaoRecursoGuia, where the choice between guide and items follows.
class TopcaoRecurso : public Persistente<TopcaoRecurso> {
public:
    TISS_CLASSE(TopcaoRecurso)
    TrecursoProtocolo recursoProtocolo;
    TrecursoGuia recursoGuia;
};

// Holds an appeal against refused payments. The header members and contractor are set once;
// guides, and items within them, are refilled below opcaoRecurso. The total stands at this level
// because it spans all of them.
class TrecursoGlosa : public Persistente<TrecursoGlosa> {
public:
    TISS_CLASSE(TrecursoGlosa)
    QString registroANS;
    QString numeroGuiaRecGlosaPrestador;
    QString nomeOperadora;
    QString objetoRecurso;
    QString numeroGuiaRecGlosaOperadora;
    TcontratadoDados dadosContratado;
    QString numeroLote;
    QString numeroProtocolo;
    TopcaoRecurso opcaoRecurso;
    double valorTotalRecursado = 0;
    QDateTime dataRecurso;
};

// One dental procedure under appeal. It names the tooth or region and face in the same way as the
// executed dental item, and has no period, only one date.
class TrecursoProcedimento : public Persistente<TrecursoProcedimento> {
public:
    TISS_CLASSE(TrecursoProcedimento)
    quint16 sequencialItem = 0;
    QDateTime dataRealizacao;
    TdenteRegiao denteRegiao;
    QString denteFace;
    quint8 quantidade = 0;
    TprocedimentoDados procRecurso;
    QString codGlosaProc;
    QString justificativaProc;
    double valorRecursado = 0;
};

// The dental form of an appealed guide. The refusal code and reason for the guide stand directly
// here next to the procedure entry, where TrecursoGuia separates the two in TopcaoRecursoGuia.
class TrecursoGuiaOdonto : public Persistente<TrecursoGuiaOdonto> {
public:
    TISS_CLASSE(TrecursoGuiaOdonto)
    QString numeroGuiaPrestador;
    QString numeroGuiaOperadora;
    QString senha;
    QString nomeBeneficiario;
    QString codGlosaGuia;
    QString justificativaGuia;
    TrecursoProcedimento recursoProcedimento;
};

class TopcaoRecursoOdonto : public Persistente<TopcaoRecursoOdonto> {
public:
    TISS_CLASSE(TopcaoRecursoOdonto)
    TrecursoProtocolo recursoProtocolo;
    TrecursoGuiaOdonto recursoGuia;
};

// Has the same outer members as TrecursoGlosa but leads to the dental choice. Since opcaoRecurso
// has another type, the two appeals cannot be assigned to each other.
class TguiaRecursoGlosaOdonto : public Persistente<TguiaRecursoGlosaOdonto> {
public:
    TISS_CLASSE(TguiaRecursoGlosaOdonto)
    QString registroANS;
    QString numeroGuiaRecGlosaPrestador;
    QString nomeOperadora;
    QString objetoRecurso;
    QString numeroGuiaRecGlosaOperadora;
    TcontratadoDados dadosContratado;
    QString numeroLote;
    QString numeroProtocolo;
    TopcaoRecursoOdonto opcaoRecurso;
    double valorTotalRecursado = 0;
    QDateTime dataRecurso;
};

// Carries the general and the dental appeal side by side. Both roots use this class, the batch as
// recursoGlosa and the web service as loteRecurso.
class TguiaRecursoLote : public Persistente<TguiaRecursoLote> {
public:
    TISS_CLASSE(TguiaRecursoLote)
    TrecursoGlosa guiaRecursoGlosa;
    TguiaRecursoGlosaOdonto guiaRecursoGlosaOdonto;
};

// The SP/SADT authorisation request. The requester, executor and beneficiary classes are those of
// the guides, but guiaPrincipal has no place in the short header, so the main guide number is the
// separate member numeroGuiaPrincipal.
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
    // One requested procedure with its quantity. Refill both together, as the quantity of the
    // former item would otherwise stay.
    TprocedimentosSolicitados procedimentosSolicitados;
    TdadosExecutante dadosExecutante;
    QString observacao;
    TanexoClinico anexoClinico;
};

class TsolicitacaoProcedimento : public Persistente<TsolicitacaoProcedimento> {
public:
    TISS_CLASSE(TsolicitacaoProcedimento)
    TsolicitacaoSP_SADT solicitacaoSP_SADT;
    // Held with their whole content; no writer reads them.
    TsolicitacaoInternacao solicitacaoInternacao;
    TsolicitacaoProrrogacao solicitacaoProrrogacao;
    TsolicitacaoOdontologia solicitacaoOdontologia;
};

// ---------------------------------------------------------------- SIB
// The beneficiary-information message an insurer sends to the regulator.

class TidentificacaoTransacaoSIB : public Persistente<TidentificacaoTransacaoSIB> {
public:
    TISS_CLASSE(TidentificacaoTransacaoSIB)
    Tdm_tipoTransacaoSIB tipoTransacao = Tdm_tipoTransacaoSIB::SIB;
    // A number here, so leading zeros are not kept, unlike the text of the other transaction
    // header.
    int sequencialTransacao = 0;
    // Date and time share one member in SIB messages.
    QDateTime dataHoraRegistro;
    // Reads the object's own type, so there is no argument to pass.
    QString getTipoTransacao() const { return nomeEnum(tipoTransacao); }
};

class TfalhaNegocioSIB : public Persistente<TfalhaNegocioSIB> {
public:
    TISS_CLASSE(TfalhaNegocioSIB)
    QString codigoFalha;
    QString descricaoFalha;
};

class TidentificacaoPrestadorSIB : public Persistente<TidentificacaoPrestadorSIB> {
public:
    TISS_CLASSE(TidentificacaoPrestadorSIB)
    QString registroANS;
    // The text written under either element. A registration number has to be placed here, not just
    // in registroANS, to appear in the line getIdentificacaoPrestador() returns.
    QString identificacaoPrestador;
    // <cnpj> when identificacaoPrestador as stored is a valid CNPJ, else
    // <registroANS>; the value folded; ended by CR LF, no indentation.
    QString getIdentificacaoPrestador() const;
};

class Tidentificacao_software_gerador : public Persistente<Tidentificacao_software_gerador> {
public:
    TISS_CLASSE(Tidentificacao_software_gerador)
    QString nomeAplicativo;
    QString versaoAplicativo;
    QString fabricanteAplicativo;
};

// The SIB header. It has no login, a structured business failure instead of a text, and the
// identification of the generating software, so it shares no class with TcabecalhoTransacao.
class TcabecalhoTransacaoSIB : public Persistente<TcabecalhoTransacaoSIB> {
public:
    TISS_CLASSE(TcabecalhoTransacaoSIB)
    TidentificacaoTransacaoSIB identificacaoTransacao;
    TfalhaNegocioSIB falhaNegocio;
    TidentificacaoPrestadorSIB origem;
    TidentificacaoPrestadorSIB destino;
    Tidentificacao_software_gerador identificacaoSoftwareGerador;
};

// The personal data of a beneficiary, used for inclusion and for rectification. Document numbers
// are text, which keeps their leading zeros; their validity is not tested here.
class TidentificacaoBeneficiario : public Persistente<TidentificacaoBeneficiario> {
public:
    TISS_CLASSE(TidentificacaoBeneficiario)
    QString cpf;
    QString dn;
    QString pisPasep;
    QString cns;
    QString nome;
    QString sexo;
    QDateTime dataNascimento;
    QString nomeMae;
};

class TenderecoBeneficiario : public Persistente<TenderecoBeneficiario> {
public:
    TISS_CLASSE(TenderecoBeneficiario)
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString codigoMunicipio;
    QString codigoMunicipioResidencia;
    QString cep;
    QString tipoEndereco;
    QString resideExterior;
};

// The contract link of a new beneficiary. It has no dates for reactivation or cancellation;
// TvinculoAlteracao adds them for an existing link.
class TvinculoInclusao : public Persistente<TvinculoInclusao> {
public:
    TISS_CLASSE(TvinculoInclusao)
    QString codigoBeneficiario;
    QString relacaoDependencia;
    QString codigoBeneficiarioTitular;
    QDateTime dataContratacao;
    QString numeroPlanoANS;
    QString numeroPlanoPortabilidade;
    QString numeroPlanoOperadora;
    QString coberturaParcialTemporaria;
    QString itensExcluidosCobertura;
    QString cnpjEmpresaContratante;
    QString ceiEmpresaContratante;
};

class TinclusaoBeneficiario : public Persistente<TinclusaoBeneficiario> {
public:
    TISS_CLASSE(TinclusaoBeneficiario)
    TidentificacaoBeneficiario identificacao;
    TenderecoBeneficiario endereco;
    TvinculoInclusao vinculo;
};

// Contains the members of TvinculoInclusao plus reactivation date, cancellation date and
// cancellation reason. It does not derive from that class, so a member added to one must be added
// to the other if both need it.
class TvinculoAlteracao : public Persistente<TvinculoAlteracao> {
public:
    TISS_CLASSE(TvinculoAlteracao)
    QString codigoBeneficiario;
    QString relacaoDependencia;
    QString codigoBeneficiarioTitular;
    QDateTime dataContratacao;
    QDateTime dataReativacao;
    QDateTime dataCancelamento;
    QString motivoCancelamento;
    QString numeroPlanoANS;
    QString numeroPlanoPortabilidade;
    QString numeroPlanoOperadora;
    QString coberturaParcialTemporaria;
    QString itensExcluidosCobertura;
    QString cnpjEmpresaContratante;
    QString ceiEmpresaContratante;
};

// Corrects a beneficiary already known by cco. Identification and address reuse the inclusion
// classes, but the link uses TvinculoAlteracao so that its dates can be corrected too.
class TretificacaoBeneficiario : public Persistente<TretificacaoBeneficiario> {
public:
    TISS_CLASSE(TretificacaoBeneficiario)
    QString cco;
    TidentificacaoBeneficiario identificacao;
    TenderecoBeneficiario endereco;
    TvinculoAlteracao vinculo;
    QString codigoProcedimentoAdministrativo;
};

class Treativacao : public Persistente<Treativacao> {
public:
    TISS_CLASSE(Treativacao)
    QString cco;
    QDateTime dataReativacao;
};

// Changes the contract of a beneficiary known by cco. The remaining members match TvinculoInclusao
// without codigoBeneficiario, held directly and not as a sub-object.
class TmudancaContratutal : public Persistente<TmudancaContratutal> {
public:
    TISS_CLASSE(TmudancaContratutal)
    QString cco;
    QString relacaoDependencia;
    QString codigoBeneficiarioTitular;
    QDateTime dataContratacao;
    QString numeroPlanoANS;
    QString numeroPlanoPortabilidade;
    QString numeroPlanoOperadora;
    QString coberturaParcialTemporaria;
    QString itensExcluidosCobertura;
    QString cnpjEmpresaContratante;
    QString ceiEmpresaContratante;
};

class TexclusaoBeneficiario : public Persistente<TexclusaoBeneficiario> {
public:
    TISS_CLASSE(TexclusaoBeneficiario)
    QString cco;
    QDateTime dataCancelamento;
    QString motivoCancelamento;
};

// One object for each kind of movement. A message with many beneficiaries refills the matching
// object for each one, and every kind keeps its last content until then.
class Tbeneficiarios : public Persistente<Tbeneficiarios> {
public:
    TISS_CLASSE(Tbeneficiarios)
    TinclusaoBeneficiario inclusao;
    TretificacaoBeneficiario retificacao;
    Treativacao reativacao;
    TmudancaContratutal mudancaContratutal;
    // Named cancelamento although its class is TexclusaoBeneficiario; the member name, not the
    // class name, is what code reaching through the tree must use.
    TexclusaoBeneficiario cancelamento;
};

class TnaoEnvioBeneficiarios : public Persistente<TnaoEnvioBeneficiarios> {
public:
    TISS_CLASSE(TnaoEnvioBeneficiarios)
    QString motivoNaoEnvioBeneficiarios;
};

// Holds either the movements or the reason for sending none. Both members exist together, and
// nothing here stops a caller from filling both.
class ToperadoraParaANS : public Persistente<ToperadoraParaANS> {
public:
    TISS_CLASSE(ToperadoraParaANS)
    Tbeneficiarios beneficiarios;
    TnaoEnvioBeneficiarios naoEnvioBeneficiarios;
};

// The root of a SIB message. It shares no sub-objects with TmensagemTISS, so the two can be filled
// and assigned independently.
class TmensagemSIB : public Persistente<TmensagemSIB> {
public:
    TISS_CLASSE(TmensagemSIB)
    TcabecalhoTransacaoSIB cabecalho;
    ToperadoraParaANS operadoraParaANS;
};

// The body of a provider-to-insurer batch message (the requests built so far).
class TprestadorParaOperadora : public Persistente<TprestadorParaOperadora> {
public:
    TISS_CLASSE(TprestadorParaOperadora)
    TloteGuias loteGuias;
    // Every kind of content is built along with the message, used or not. Copying the root
    // therefore visits all of them, though the QString data itself is shared until one side
    // changes it.
    TloteAnexos loteAnexos;
    TguiaRecursoLote recursoGlosa;
    TsolicitacaoStatusAutorizacao solicitacaoStatusAutorizacao;
    TsolicitacaoStatusProtocolo solicitacaoStatusProtocolo;
    TsolicitacaoStatusRecursoGlosa solicitacaoStatusRecursoGlosa;
    TsolicitacaoDemonstrativoRetorno solicitacaoDemonstrativoRetorno;
    TcomunicacaoInternacao comunicacaoInternacao;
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
    // The same class as in the batch body, so a request prepared there can be handed over with
    // Assign on this member. That holds for the cancellation and the authorisation status too.
    TsolicitacaoProcedimento solicitacaoProcedimento;
    TcancelaGuia cancelaGuia;
    // Holds the query without the batch wrapper, so it takes the inner elegibilidadeVerifica of a
    // TverificaElegibilidade.
    TelegibilidadeVerifica pedidoElegibilidade;
    TsolicitacaoStatusAutorizacao solicitacaoStatusAutorizacao;
    TsolicitacaoStatusProtocolo solicitacaoStatusProtocolo;
    TsolicitacaoStatusProtocoloRecurso solicitacaoStatusProtocoloRecurso;
    TsolicitacaoDemonstrativoRetorno solicitacaoDemonstrativoRetorno;
    TcomunicacaoBeneficiario comunicacaoBeneficiario;
    TguiaRecursoLote loteRecurso;
};

#undef TISS_CLASSE

// Base64 of the bytes in the alphabet given (index 64 fills a short last
// group; an index past the alphabet gives no character).
QByteArray CodificaBase64Alfabeto(const QByteArray& bytes, const QByteArray& alfabeto);
// Standard Base64 (RFC 4648) with "=" filling the last group.
QByteArray CodificaBase64(const QByteArray& bytes);

}  // namespace tiss
