/*
 * Describes the XML shape of the eligibility messages, one members method per class. Each method
 * hands the visitor m a member's name, a reference to its field and, for an optional member, the
 * address of its _Specified flag, so values can be filled as well as read. Nested objects go
 * through member(), which leads on to the members method of their own class, from a message down
 * to its header, receipt or signature. Enumerations and array items name their type by a string
 * that must match its registration. Renaming a member here changes the XML, not just the code.
 */
#include "core/tissVerificaElegibilidade.h"

namespace tissVerificaElegibilidade {

// No flag is passed for these four, so they are required. Date and time travel as plain text:
// 10:30:00 is read as that same text.
void identificacaoTransacao::members(net::soap::Members& m)
{
    m.enumeration("tipoTransacao", "dm_tipoTransacao", FtipoTransacao);
    m.text("sequencialTransacao", FsequencialTransacao);
    m.text("dataRegistroTransacao", FdataRegistroTransacao);
    m.text("horaRegistroTransacao", FhoraRegistroTransacao);
}

// Three alternative ways to identify a provider, each with its own flag; nothing here ties one to
// another.
void ct_prestadorIdentificacao::members(net::soap::Members& m)
{
    m.text("CNPJ", FCNPJ, &FCNPJ_Specified);
    m.text("CPF", FCPF, &FCPF_Specified);
    m.text("codigoPrestadorNaOperadora", FcodigoPrestadorNaOperadora, &FcodigoPrestadorNaOperadora_Specified);
}

// Either member may be absent: a header may give only registroANS, as 000345, and leave the
// provider's flag down.
void origem::members(net::soap::Members& m)
{
    member(m, "identificacaoPrestador", FidentificacaoPrestador, &FidentificacaoPrestador_Specified);
    m.text("registroANS", FregistroANS, &FregistroANS_Specified);
}

void destino::members(net::soap::Members& m)
{
    member(m, "identificacaoPrestador", FidentificacaoPrestador, &FidentificacaoPrestador_Specified);
    m.text("registroANS", FregistroANS, &FregistroANS_Specified);
}

void ct_loginSenha::members(net::soap::Members& m)
{
    m.text("loginPrestador", FloginPrestador);
    m.text("senhaPrestador", FsenhaPrestador);
}

// falhaNegocio draws on the same denial table as ct_motivoGlosa, so a new code there is accepted
// in both places. Padrao is checked against dm_versao, whose values are written as 3.03.02.
void cabecalhoTransacao::members(net::soap::Members& m)
{
    member(m, "identificacaoTransacao", FidentificacaoTransacao);
    m.enumeration("falhaNegocio", "dm_tipoGlosa", FfalhaNegocio, &FfalhaNegocio_Specified);
    member(m, "origem", Forigem);
    member(m, "destino", Fdestino);
    m.enumeration("Padrao", "dm_versao", FPadrao);
    member(m, "loginSenhaPrestador", FloginSenhaPrestador, &FloginSenhaPrestador_Specified);
}

// The three identifiers are optional, but the name has no flag and is always described as
// required.
void ct_contratadoDados::members(net::soap::Members& m)
{
    m.text("codigoPrestadorNaOperadora", FcodigoPrestadorNaOperadora, &FcodigoPrestadorNaOperadora_Specified);
    m.text("cpfContratado", FcpfContratado, &FcpfContratado_Specified);
    m.text("cnpjContratado", FcnpjContratado, &FcnpjContratado_Specified);
    m.text("nomeContratado", FnomeContratado);
}

// identificadorBeneficiario is declared as bytes, so it is base64 in the XML and raw in the field;
// as text it would keep its encoded form.
void ct_elegibilidadeVerifica::members(net::soap::Members& m)
{
    member(m, "dadosPrestador", FdadosPrestador);
    m.text("numeroCarteira", FnumeroCarteira);
    m.text("nomeBeneficiario", FnomeBeneficiario);
    m.text("numeroCNS", FnumeroCNS, &FnumeroCNS_Specified);
    m.bytes("identificadorBeneficiario", FidentificadorBeneficiario, &FidentificadorBeneficiario_Specified);
    m.text("validadeCarteira", FvalidadeCarteira, &FvalidadeCarteira_Specified);
}

void SignatureMethodType::members(net::soap::Members& m)
{
    m.attribute("Algorithm", FAlgorithm);
    m.text("HMACOutputLength", FHMACOutputLength, &FHMACOutputLength_Specified);
}

// A null first name means the array has no enclosing element: each Reference sits directly in
// SignedInfo. CanonicalizationMethod is kept as an XML fragment and not as an object.
void SignedInfoType::members(net::soap::Members& m)
{
    m.attribute("Id", FId, &FId_Specified);
    m.fragment("CanonicalizationMethod", FCanonicalizationMethod);
    member(m, "SignatureMethod", FSignatureMethod);
    m.array(nullptr, "Reference", "ReferenceType", FReference, nullptr);
}

// content() takes the text of the element itself, which has no child to name; Id is an attribute
// beside it.
void SignatureValueType::members(net::soap::Members& m)
{
    m.attribute("Id", FId, &FId_Specified);
    m.content(Ftext);
}

// Every list here repeats directly inside KeyInfo and needs no flag, since an empty list already
// says that nothing is there.
void KeyInfoType::members(net::soap::Members& m)
{
    m.attribute("Id", FId, &FId_Specified);
    m.texts("KeyName", FKeyName);
    m.array(nullptr, "KeyValue", "KeyValueType", FKeyValue, nullptr);
    m.array(nullptr, "RetrievalMethod", "RetrievalMethodType", FRetrievalMethod, nullptr);
    m.array(nullptr, "X509Data", "X509DataType", FX509Data, nullptr);
    m.array(nullptr, "PGPData", "PGPDataType", FPGPData, nullptr);
    m.fragment("SPKIData", FSPKIData, &FSPKIData_Specified);
    m.texts("MgmtData", FMgmtData);
}

// The doubled underscore in FObject__Specified is the member's own trailing one followed by the
// usual suffix.
void SignatureType::members(net::soap::Members& m)
{
    m.attribute("Id", FId, &FId_Specified);
    member(m, "SignedInfo", FSignedInfo);
    member(m, "SignatureValue", FSignatureValue);
    member(m, "KeyInfo", FKeyInfo, &FKeyInfo_Specified);
    m.fragment("Object_", FObject_, &FObject__Specified);
}

void pedidoElegibilidadeWS::members(net::soap::Members& m)
{
    member(m, "cabecalho", Fcabecalho);
    member(m, "pedidoElegibilidade", FpedidoElegibilidade);
    m.text("hash", Fhash);
    member(m, "Signature", FSignature, &FSignature_Specified);
}

void ct_motivoGlosa::members(net::soap::Members& m)
{
    m.enumeration("codigoGlosa", "dm_tipoGlosa", FcodigoGlosa);
    m.text("descricaoGlosa", FdescricaoGlosa);
}

// Here the array does have an enclosing element: motivosNegativa holds the motivoNegativa items,
// and its flag tells a missing list from a present one.
void ct_elegibilidadeRecibo::members(net::soap::Members& m)
{
    m.text("registroANS", FregistroANS);
    m.text("numeroCarteira", FnumeroCarteira);
    m.text("validadeCarteira", FvalidadeCarteira, &FvalidadeCarteira_Specified);
    m.text("nomeBeneficiario", FnomeBeneficiario);
    m.text("numeroCNS", FnumeroCNS, &FnumeroCNS_Specified);
    m.bytes("identificadorBeneficiario", FidentificadorBeneficiario, &FidentificadorBeneficiario_Specified);
    m.enumeration("respostaSolicitacao", "dm_simNao", FrespostaSolicitacao);
    m.array("motivosNegativa", "motivoNegativa", "ct_motivoGlosa", FmotivosNegativa, &FmotivosNegativa_Specified);
}

// An answer may carry an error message or a receipt, so both are optional and a caller must test
// before using either.
void ct_respostaElegibilidade::members(net::soap::Members& m)
{
    member(m, "mensagemErro", FmensagemErro, &FmensagemErro_Specified);
    member(m, "reciboElegibilidade", FreciboElegibilidade, &FreciboElegibilidade_Specified);
}

// The signature member is called Signatures in the answer but Signature in the request, so the two
// descriptions cannot be swapped.
void respostaElegibilidadeWS::members(net::soap::Members& m)
{
    member(m, "cabecalho", Fcabecalho);
    member(m, "respostaElegibilidade", FrespostaElegibilidade);
    m.text("hash", Fhash);
    member(m, "Signatures", FSignatures, &FSignatures_Specified);
}

// The base class describes its own members first, so they come before CNES; without this call they
// would be left out of the XML.
void contratadoExecutante::members(net::soap::Members& m)
{
    ct_contratadoDados::members(m);
    m.text("CNES", FCNES);
}

// The code is checked against st_tissFault, so a text outside that list makes the read fail with
// the type's name in the error.
void tissFaultWS::members(net::soap::Members& m)
{
    m.enumeration("tissFault", "st_tissFault", FtissFault);
}

// Type_ is the registered member name; the registry's external name turns it into Type in the XML.
// Transforms encloses its Transform items, unlike the bare arrays of SignedInfo.
void ReferenceType::members(net::soap::Members& m)
{
    m.attribute("Id", FId, &FId_Specified);
    m.attribute("URI", FURI, &FURI_Specified);
    m.attribute("Type_", FType_, &FType__Specified);
    m.array("Transforms", "Transform", "TransformType", FTransforms, &FTransforms_Specified);
    m.fragment("DigestMethod", FDigestMethod);
    m.text("DigestValue", FDigestValue);
}

void TransformType::members(net::soap::Members& m)
{
    m.attribute("Algorithm", FAlgorithm);
    m.texts("XPath", FXPath);
}

void DSAKeyValueType::members(net::soap::Members& m)
{
    m.text("P", FP, &FP_Specified);
    m.text("Q", FQ, &FQ_Specified);
    m.text("G", FG, &FG_Specified);
    m.text("Y", FY);
    m.text("J", FJ, &FJ_Specified);
    m.text("Seed", FSeed, &FSeed_Specified);
    m.text("PgenCounter", FPgenCounter, &FPgenCounter_Specified);
}

void RSAKeyValueType::members(net::soap::Members& m)
{
    m.text("Modulus", FModulus);
    m.text("Exponent", FExponent);
}

// The two key forms are separate optional objects, so the flags show which one was given.
void KeyValueType::members(net::soap::Members& m)
{
    member(m, "DSAKeyValue", FDSAKeyValue, &FDSAKeyValue_Specified);
    member(m, "RSAKeyValue", FRSAKeyValue, &FRSAKeyValue_Specified);
}

// Describes its URI, type and transforms as ReferenceType does, but has no Id or digest.
void RetrievalMethodType::members(net::soap::Members& m)
{
    m.attribute("URI", FURI, &FURI_Specified);
    m.attribute("Type_", FType_, &FType__Specified);
    m.array("Transforms", "Transform", "TransformType", FTransforms, &FTransforms_Specified);
}

// All five are unwrapped lists that may be empty. Only the issuer and serial pairs are objects;
// the others are plain texts, so a certificate keeps its base64 form.
void X509DataType::members(net::soap::Members& m)
{
    m.array(nullptr, "X509IssuerSerial", "X509IssuerSerialType", FX509IssuerSerial, nullptr);
    m.texts("X509SKI", FX509SKI);
    m.texts("X509SubjectName", FX509SubjectName);
    m.texts("X509Certificate", FX509Certificate);
    m.texts("X509CRL", FX509CRL);
}

void X509IssuerSerialType::members(net::soap::Members& m)
{
    m.text("X509IssuerName", FX509IssuerName);
    m.text("X509SerialNumber", FX509SerialNumber);
}

// PGPKeyPacket_ loses its trailing underscore in the XML through its registered external name.
void PGPDataType::members(net::soap::Members& m)
{
    m.text("PGPKeyID", FPGPKeyID, &FPGPKeyID_Specified);
    m.text("PGPKeyPacket_", FPGPKeyPacket_, &FPGPKeyPacket__Specified);
}

}  // namespace tissVerificaElegibilidade
