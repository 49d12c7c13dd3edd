/*
 * Holds the data classes for one SOAP exchange and leaves the reading and writing to the SOAP
 * layer, which reaches the fields through each class's members(). Two envelopes sit at the top,
 * pedidoElegibilidadeWS going out and respostaElegibilidadeWS coming back; both own a
 * cabecalhoTransacao, a body, a hash and an optional Signature2. Single nested objects are held by
 * std::unique_ptr, so a tree is freed with its root and cannot be copied. Many XML Signature
 * classes come in pairs, a ...Type class with the fields and an element class that changes only
 * the type name.
 */
#pragma once
// The typed binding of the TISS eligibility web service (version 3.03): a
// class per complex type of the TISS and XML Signature schemas the service
// uses, each naming its members in schema order for the SOAP layer's reader
// and writer. The eligibility request itself is written as text by the TISS
// component; these classes read an insurer's answer (`respostaElegibilidadeWS`,
// or a `tissFaultWS` in a fault) without searching its text. They are
// registered on net::soap's registry at start-up (core/RegistrosSoap).
//
// A member F<name> holds the element <name>; an optional one has its
// F<name>_Specified flag, raised by its setter and by the reader, and only a
// specified member is written. Enumerations hold the value as sent.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>
#include <vector>

#include "core/RegistrosSoap.h"
#include "platform/net/Remotable.h"

namespace tissVerificaElegibilidade {

// The four fields have no _Specified flag, so nothing in the object tells a value that was never
// filled in from an empty one. Date and time stay as text; a caller that needs to compare them has
// to parse them first.
class identificacaoTransacao : public net::soap::Remotable {
public:
    // Being static, the name can be read without an object, while xmlType() gives the same name
    // through a Remotable pointer. The two must stay in step, which is why xmlType() is built from
    // tipoXml.
    static constexpr const char* tipoXml = "identificacaoTransacao";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    // A field added to this class must also be named in members(), at its place in the schema
    // order; declaring it here alone does not make it known to the reader and writer.
    void members(net::soap::Members& m) override;
    QString FtipoTransacao;
    QString FsequencialTransacao;
    QString FdataRegistroTransacao;
    QString FhoraRegistroTransacao;
};

// Three alternative ways to name a provider. The setters are independent of one another: a caller
// that changes from CNPJ to CPF has to lower FCNPJ_Specified itself, or both count as present.
class ct_prestadorIdentificacao : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_prestadorIdentificacao";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    QString FCNPJ;
    // Assigning FCNPJ directly leaves this false, and the element is then left out on writing;
    // setCNPJ does both steps. An empty string passed to the setter still counts as specified.
    bool FCNPJ_Specified = false;
    QString FCPF;
    bool FCPF_Specified = false;
    QString FcodigoPrestadorNaOperadora;
    bool FcodigoPrestadorNaOperadora_Specified = false;
    void setCNPJ(const QString& v) { FCNPJ = v; FCNPJ_Specified = true; }
    void setCPF(const QString& v) { FCPF = v; FCPF_Specified = true; }
    void setCodigoPrestadorNaOperadora(const QString& v) { FcodigoPrestadorNaOperadora = v; FcodigoPrestadorNaOperadora_Specified = true; }
};

// Same fields as its base under another type name; namespace and members() are inherited.
class identificacaoPrestador : public ct_prestadorIdentificacao {
public:
    static constexpr const char* tipoXml = "identificacaoPrestador";
    // Needed although the base has the same line: tipoXml is static and not virtual, so the base's
    // xmlType() would go on returning "ct_prestadorIdentificacao" for this object.
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// The sender of a message, given either as a provider or by an insurer's registration number. The
// two flags tell which one is there; look at them before following the pointer.
class origem : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "origem";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    // Null until it is set or read. Note the class: origem holds the derived
    // identificacaoPrestador, while destino holds its base ct_prestadorIdentificacao, so the two
    // fields differ in the type name they report.
    std::unique_ptr<identificacaoPrestador> FidentificacaoPrestador;
    bool FidentificacaoPrestador_Specified = false;
    QString FregistroANS;
    bool FregistroANS_Specified = false;
    // Takes ownership and leaves the caller's pointer empty. Passing a null pointer still raises
    // the flag, so the flag alone does not prove that there is an object.
    void setIdentificacaoPrestador(std::unique_ptr<identificacaoPrestador> v) { FidentificacaoPrestador = std::move(v); FidentificacaoPrestador_Specified = true; }
    void setRegistroANS(const QString& v) { FregistroANS = v; FregistroANS_Specified = true; }
};

// The receiving side, built like origem except for the class of the provider field. In an answer
// the two roles are swapped, so code that looks for the insurer in a reply should look at origem.
class destino : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "destino";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    std::unique_ptr<ct_prestadorIdentificacao> FidentificacaoPrestador;
    bool FidentificacaoPrestador_Specified = false;
    QString FregistroANS;
    bool FregistroANS_Specified = false;
    void setIdentificacaoPrestador(std::unique_ptr<ct_prestadorIdentificacao> v) { FidentificacaoPrestador = std::move(v); FidentificacaoPrestador_Specified = true; }
    void setRegistroANS(const QString& v) { FregistroANS = v; FregistroANS_Specified = true; }
};

// The provider's credentials as plain text members. Take care not to dump a whole header to a log,
// since this object travels inside cabecalhoTransacao.
class ct_loginSenha : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_loginSenha";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    QString FloginPrestador;
    QString FsenhaPrestador;
};

// The header shared by request and answer. Identification, origin, destination and FPadrao have no
// flag; FfalhaNegocio and the login are optional.
class cabecalhoTransacao : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "cabecalhoTransacao";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    // A pointer without a flag starts as null like the others. Code that fills a header must
    // create the object, and code that reads one must test the pointer, because no flag warns of a
    // gap.
    std::unique_ptr<identificacaoTransacao> FidentificacaoTransacao;
    QString FfalhaNegocio;
    bool FfalhaNegocio_Specified = false;
    std::unique_ptr<origem> Forigem;
    std::unique_ptr<destino> Fdestino;
    QString FPadrao;
    std::unique_ptr<ct_loginSenha> FloginSenhaPrestador;
    bool FloginSenhaPrestador_Specified = false;
    // Only the presence of the element is recorded by the flag; the text is kept as sent and is
    // not checked against a list of known codes.
    void setFalhaNegocio(const QString& v) { FfalhaNegocio = v; FfalhaNegocio_Specified = true; }
    void setLoginSenhaPrestador(std::unique_ptr<ct_loginSenha> v) { FloginSenhaPrestador = std::move(v); FloginSenhaPrestador_Specified = true; }
};

// Identifies the contracted provider by operator code, CPF or CNPJ, plus a name. The three
// identifiers are optional and their setters do not affect one another; FnomeContratado has no
// flag. contratadoExecutante extends this class.
class ct_contratadoDados : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_contratadoDados";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    QString FcodigoPrestadorNaOperadora;
    bool FcodigoPrestadorNaOperadora_Specified = false;
    QString FcpfContratado;
    bool FcpfContratado_Specified = false;
    QString FcnpjContratado;
    bool FcnpjContratado_Specified = false;
    QString FnomeContratado;
    void setCodigoPrestadorNaOperadora(const QString& v) { FcodigoPrestadorNaOperadora = v; FcodigoPrestadorNaOperadora_Specified = true; }
    void setCpfContratado(const QString& v) { FcpfContratado = v; FcpfContratado_Specified = true; }
    void setCnpjContratado(const QString& v) { FcnpjContratado = v; FcnpjContratado_Specified = true; }
};

// Body of the request: the provider who asks and the beneficiary who is asked about. Card number
// and name have no flag, while CNS, identifier and card validity are only present when their
// setter or the reader raised it.
class ct_elegibilidadeVerifica : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_elegibilidadeVerifica";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    std::unique_ptr<ct_contratadoDados> FdadosPrestador;
    QString FnumeroCarteira;
    QString FnomeBeneficiario;
    QString FnumeroCNS;
    bool FnumeroCNS_Specified = false;
    // Bytes and not text, unlike the neighbouring fields, so no character conversion is applied
    // while it is stored here. Keep it a QByteArray; a trip through QString could alter binary
    // content.
    QByteArray FidentificadorBeneficiario;
    bool FidentificadorBeneficiario_Specified = false;
    // A date kept as text. No range or format check happens in the setter, so the caller has to
    // supply the form the schema expects.
    QString FvalidadeCarteira;
    bool FvalidadeCarteira_Specified = false;
    void setNumeroCNS(const QString& v) { FnumeroCNS = v; FnumeroCNS_Specified = true; }
    void setIdentificadorBeneficiario(const QByteArray& v) { FidentificadorBeneficiario = v; FidentificadorBeneficiario_Specified = true; }
    void setValidadeCarteira(const QString& v) { FvalidadeCarteira = v; FvalidadeCarteira_Specified = true; }
};

// Names the signature algorithm by its identifier. FHMACOutputLength only has a meaning for HMAC
// algorithms, hence its flag; it is a number held as text.
class SignatureMethodType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "SignatureMethodType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FAlgorithm;
    QString FHMACOutputLength;
    bool FHMACOutputLength_Specified = false;
    void setHMACOutputLength(const QString& v) { FHMACOutputLength = v; FHMACOutputLength_Specified = true; }
};

// Element class over SignatureMethodType. It exists so that the object reports its own type name;
// new fields belong in the base, where both classes get them.
class SignatureMethod : public SignatureMethodType {
public:
    static constexpr const char* tipoXml = "SignatureMethod";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// The part of an XML signature that is actually signed. It points to the signed data through its
// references, each with a digest, so changing any value here after signing invalidates the
// signature value.
class SignedInfoType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "SignedInfoType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FId;
    bool FId_Specified = false;
    QString FCanonicalizationMethod;
    std::unique_ptr<SignatureMethod> FSignatureMethod;
    // A list of general Remotable objects: the declaration does not say which class its entries
    // have, so a caller has to cast them. This also lets the list stand here before ReferenceType
    // is declared further down.
    net::soap::RemotableList FReference;
    void setId(const QString& v) { FId = v; FId_Specified = true; }
};

class SignedInfo : public SignedInfoType {
public:
    static constexpr const char* tipoXml = "SignedInfo";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// An element that has both an attribute-like FId and a text content of its own. The content goes
// to Ftext, still in its encoded text form; nothing here decodes it.
class SignatureValueType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "SignatureValueType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FId;
    bool FId_Specified = false;
    QString Ftext;
    void setId(const QString& v) { FId = v; FId_Specified = true; }
};

class SignatureValue : public SignatureValueType {
public:
    static constexpr const char* tipoXml = "SignatureValue";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Describes the key in any of several ways, each kind in a list of its own. Because the lists are
// separate, the order between entries of different kinds in a document is not kept, only the order
// within one kind.
class KeyInfoType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "KeyInfoType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FId;
    bool FId_Specified = false;
    // The lists here have no flag: an empty one simply means that there is no such element. Only
    // FId and FSPKIData, which are single values, need one.
    std::vector<QString> FKeyName;
    net::soap::RemotableList FKeyValue;
    net::soap::RemotableList FRetrievalMethod;
    net::soap::RemotableList FX509Data;
    net::soap::RemotableList FPGPData;
    QString FSPKIData;
    bool FSPKIData_Specified = false;
    std::vector<QString> FMgmtData;
    void setId(const QString& v) { FId = v; FId_Specified = true; }
    void setSPKIData(const QString& v) { FSPKIData = v; FSPKIData_Specified = true; }
};

class KeyInfo : public KeyInfoType {
public:
    static constexpr const char* tipoXml = "KeyInfo";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Groups the signed information, the signature value and the optional key description. FSignedInfo
// and FSignatureValue have no flag and start as null, so test them before use. Signature and
// Signature2 derive from this class.
class SignatureType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "SignatureType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FId;
    bool FId_Specified = false;
    std::unique_ptr<SignedInfo> FSignedInfo;
    std::unique_ptr<SignatureValue> FSignatureValue;
    std::unique_ptr<KeyInfo> FKeyInfo;
    bool FKeyInfo_Specified = false;
    // The trailing underscore is part of the member's name, so its flag is spelled with two:
    // FObject_ plus _Specified gives FObject__Specified. FType_ and FPGPKeyPacket_ follow the same
    // pattern.
    QString FObject_;
    bool FObject__Specified = false;
    void setId(const QString& v) { FId = v; FId_Specified = true; }
    void setKeyInfo(std::unique_ptr<KeyInfo> v) { FKeyInfo = std::move(v); FKeyInfo_Specified = true; }
    void setObject_(const QString& v) { FObject_ = v; FObject__Specified = true; }
};

// The signature class used by both envelopes. Signature, further down, has the same fields under a
// different type name, so the two cannot be exchanged in a std::unique_ptr<Signature2>.
class Signature2 : public SignatureType {
public:
    static constexpr const char* tipoXml = "Signature2";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    // Registered under the TISS namespace; its members are the XML
    // Signature's own elements.
};

// The whole request as an object tree. Before it is written, Fcabecalho and FpedidoElegibilidade
// have to be created by the caller, since both start as null and neither has a flag.
class pedidoElegibilidadeWS : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "pedidoElegibilidadeWS";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    std::unique_ptr<cabecalhoTransacao> Fcabecalho;
    std::unique_ptr<ct_elegibilidadeVerifica> FpedidoElegibilidade;
    // Plain text supplied by the caller. Changing the header or the body does not update it.
    QString Fhash;
    std::unique_ptr<Signature2> FSignature;
    bool FSignature_Specified = false;
    void setSignature(std::unique_ptr<Signature2> v) { FSignature = std::move(v); FSignature_Specified = true; }
};

// A code with its description. It serves as the error message of ct_respostaElegibilidade, where a
// single object is expected.
class ct_motivoGlosa : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_motivoGlosa";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    QString FcodigoGlosa;
    QString FdescricaoGlosa;
};

// The insurer's verdict on one beneficiary. It repeats the card data of the request, so a caller
// can check that the answer is about the person asked for, and adds the result and the reasons for
// a refusal.
class ct_elegibilidadeRecibo : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_elegibilidadeRecibo";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    QString FregistroANS;
    QString FnumeroCarteira;
    QString FvalidadeCarteira;
    bool FvalidadeCarteira_Specified = false;
    QString FnomeBeneficiario;
    QString FnumeroCNS;
    bool FnumeroCNS_Specified = false;
    QByteArray FidentificadorBeneficiario;
    bool FidentificadorBeneficiario_Specified = false;
    // The answer to the question itself, as the text that was sent. It is not turned into a bool
    // or an enum, so compare it with the schema's values and treat an unexpected one as a case of
    // its own.
    QString FrespostaSolicitacao;
    net::soap::RemotableList FmotivosNegativa;
    // Unlike the lists in KeyInfoType, this one does have a flag. Appending to FmotivosNegativa
    // directly leaves the flag down; setMotivosNegativa raises it, even for an empty list.
    bool FmotivosNegativa_Specified = false;
    void setValidadeCarteira(const QString& v) { FvalidadeCarteira = v; FvalidadeCarteira_Specified = true; }
    void setNumeroCNS(const QString& v) { FnumeroCNS = v; FnumeroCNS_Specified = true; }
    void setIdentificadorBeneficiario(const QByteArray& v) { FidentificadorBeneficiario = v; FidentificadorBeneficiario_Specified = true; }
    // The list is taken by value and moved in, so it replaces earlier reasons and does not add to
    // them. Pass it with std::move to hand over the entries.
    void setMotivosNegativa(net::soap::RemotableList v) { FmotivosNegativa = std::move(v); FmotivosNegativa_Specified = true; }
};

// Body of the answer, with two possible contents: an error message or an eligibility receipt. Test
// the flags, and the pointers behind them, before reading; for instance, an answer with only
// FmensagemErro leaves FreciboElegibilidade null.
class ct_respostaElegibilidade : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ct_respostaElegibilidade";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    std::unique_ptr<ct_motivoGlosa> FmensagemErro;
    bool FmensagemErro_Specified = false;
    std::unique_ptr<ct_elegibilidadeRecibo> FreciboElegibilidade;
    bool FreciboElegibilidade_Specified = false;
    // Does not clear a receipt set earlier. A caller that reuses the object for the other outcome
    // has to reset the first pointer and its flag.
    void setMensagemErro(std::unique_ptr<ct_motivoGlosa> v) { FmensagemErro = std::move(v); FmensagemErro_Specified = true; }
    void setReciboElegibilidade(std::unique_ptr<ct_elegibilidadeRecibo> v) { FreciboElegibilidade = std::move(v); FreciboElegibilidade_Specified = true; }
};

// The root object of a normal answer. The path to the verdict is FrespostaElegibilidade, then
// FreciboElegibilidade, then FrespostaSolicitacao, and both pointers on the way can be null.
class respostaElegibilidadeWS : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "respostaElegibilidadeWS";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    std::unique_ptr<cabecalhoTransacao> Fcabecalho;
    std::unique_ptr<ct_respostaElegibilidade> FrespostaElegibilidade;
    QString Fhash;
    // Named in the plural here and in the singular in pedidoElegibilidadeWS, yet both hold one
    // Signature2. Keep the spelling, since the member name stands for the element name.
    std::unique_ptr<Signature2> FSignatures;
    bool FSignatures_Specified = false;
    void setSignatures(std::unique_ptr<Signature2> v) { FSignatures = std::move(v); FSignatures_Specified = true; }
};

// Adds FCNES to ct_contratadoDados. Among the derived classes here it is the one that declares
// members() again, because the others add no field.
class contratadoExecutante : public ct_contratadoDados {
public:
    static constexpr const char* tipoXml = "contratadoExecutante";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    // Overrides the base version, so this one is responsible for the inherited fields as well as
    // for FCNES, with the inherited ones first in schema order.
    void members(net::soap::Members& m) override;
    QString FCNES;
};

// The content of a SOAP fault, a single text. It arrives in place of respostaElegibilidadeWS, so a
// caller has to be ready for either of the two.
class tissFaultWS : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "tissFaultWS";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceTiss); }
    void members(net::soap::Members& m) override;
    QString FtissFault;
};

class Signature : public SignatureType {
public:
    static constexpr const char* tipoXml = "Signature";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// One signed item: where it is (FURI), how it is transformed and the digest of the result. The
// optional FURI makes a difference between absent and empty: setURI with an empty string raises
// the flag, and an empty URI refers to the containing document in XML Signature.
class ReferenceType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "ReferenceType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FId;
    bool FId_Specified = false;
    QString FURI;
    bool FURI_Specified = false;
    QString FType_;
    bool FType__Specified = false;
    // The order of the entries matters, as each transform works on the output of the one before
    // it. Sorting or merging them would change the digest.
    net::soap::RemotableList FTransforms;
    bool FTransforms_Specified = false;
    QString FDigestMethod;
    QString FDigestValue;
    void setId(const QString& v) { FId = v; FId_Specified = true; }
    void setURI(const QString& v) { FURI = v; FURI_Specified = true; }
    void setType_(const QString& v) { FType_ = v; FType__Specified = true; }
    void setTransforms(net::soap::RemotableList v) { FTransforms = std::move(v); FTransforms_Specified = true; }
};

class Reference : public ReferenceType {
public:
    static constexpr const char* tipoXml = "Reference";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// An algorithm identifier with any number of XPath expressions; the vector is empty for algorithms
// that take none.
class TransformType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "TransformType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FAlgorithm;
    std::vector<QString> FXPath;
};

class Transform : public TransformType {
public:
    static constexpr const char* tipoXml = "Transform";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// DSA key parameters held as text, without any decoding to numbers. In the XML Signature schema
// Seed and PgenCounter come as a pair, but their flags are separate here, so set both or neither.
class DSAKeyValueType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "DSAKeyValueType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FP;
    bool FP_Specified = false;
    QString FQ;
    bool FQ_Specified = false;
    QString FG;
    bool FG_Specified = false;
    QString FY;
    QString FJ;
    bool FJ_Specified = false;
    QString FSeed;
    bool FSeed_Specified = false;
    QString FPgenCounter;
    bool FPgenCounter_Specified = false;
    void setP(const QString& v) { FP = v; FP_Specified = true; }
    void setQ(const QString& v) { FQ = v; FQ_Specified = true; }
    void setG(const QString& v) { FG = v; FG_Specified = true; }
    void setJ(const QString& v) { FJ = v; FJ_Specified = true; }
    void setSeed(const QString& v) { FSeed = v; FSeed_Specified = true; }
    void setPgenCounter(const QString& v) { FPgenCounter = v; FPgenCounter_Specified = true; }
};

class DSAKeyValue : public DSAKeyValueType {
public:
    static constexpr const char* tipoXml = "DSAKeyValue";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Both parts are mandatory and have no flag. They keep their Base64 text and must be decoded
// before they can go to a cryptographic library.
class RSAKeyValueType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "RSAKeyValueType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FModulus;
    QString FExponent;
};

class RSAKeyValue : public RSAKeyValueType {
public:
    static constexpr const char* tipoXml = "RSAKeyValue";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Holds a DSA or an RSA key. Setting one leaves the other in place, so fill only one of them; on
// reading, the flags tell which kind of key was sent.
class KeyValueType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "KeyValueType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    std::unique_ptr<DSAKeyValue> FDSAKeyValue;
    bool FDSAKeyValue_Specified = false;
    std::unique_ptr<RSAKeyValue> FRSAKeyValue;
    bool FRSAKeyValue_Specified = false;
    void setDSAKeyValue(std::unique_ptr<DSAKeyValue> v) { FDSAKeyValue = std::move(v); FDSAKeyValue_Specified = true; }
    void setRSAKeyValue(std::unique_ptr<RSAKeyValue> v) { FRSAKeyValue = std::move(v); FRSAKeyValue_Specified = true; }
};

class KeyValue : public KeyValueType {
public:
    static constexpr const char* tipoXml = "KeyValue";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Points to key material kept elsewhere, by address and optional type, with the transforms to
// apply to what is found there. Nothing is fetched by this class.
class RetrievalMethodType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "RetrievalMethodType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FURI;
    bool FURI_Specified = false;
    QString FType_;
    bool FType__Specified = false;
    net::soap::RemotableList FTransforms;
    bool FTransforms_Specified = false;
    void setURI(const QString& v) { FURI = v; FURI_Specified = true; }
    void setType_(const QString& v) { FType_ = v; FType__Specified = true; }
    void setTransforms(net::soap::RemotableList v) { FTransforms = std::move(v); FTransforms_Specified = true; }
};

class RetrievalMethod : public RetrievalMethodType {
public:
    static constexpr const char* tipoXml = "RetrievalMethod";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Certificate data in five independent lists without flags. Entries with the same index in
// different lists do not necessarily belong together, so match a certificate to its issuer by
// content and not by position.
class X509DataType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "X509DataType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    net::soap::RemotableList FX509IssuerSerial;
    std::vector<QString> FX509SKI;
    std::vector<QString> FX509SubjectName;
    std::vector<QString> FX509Certificate;
    std::vector<QString> FX509CRL;
};

class X509Data : public X509DataType {
public:
    static constexpr const char* tipoXml = "X509Data";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

// Identifies a certificate by issuer and serial number. The serial stays text because X.509 serial
// numbers can be far longer than a 64-bit integer holds.
class X509IssuerSerialType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "X509IssuerSerialType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FX509IssuerName;
    QString FX509SerialNumber;
};

// A PGP key given by its identifier, its key packet or both, each with its own flag. Both values
// remain in text form.
class PGPDataType : public net::soap::Remotable {
public:
    static constexpr const char* tipoXml = "PGPDataType";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
    QString xmlNamespace() const override { return QString::fromLatin1(NamespaceAssinaturaXml); }
    void members(net::soap::Members& m) override;
    QString FPGPKeyID;
    bool FPGPKeyID_Specified = false;
    QString FPGPKeyPacket_;
    bool FPGPKeyPacket__Specified = false;
    void setPGPKeyID(const QString& v) { FPGPKeyID = v; FPGPKeyID_Specified = true; }
    void setPGPKeyPacket_(const QString& v) { FPGPKeyPacket_ = v; FPGPKeyPacket__Specified = true; }
};

class PGPData : public PGPDataType {
public:
    static constexpr const char* tipoXml = "PGPData";
    QString xmlType() const override { return QString::fromLatin1(tipoXml); }
};

}  // namespace tissVerificaElegibilidade
