#pragma once
// The SOAP registrations the modules make when the program starts: the
// outside triage services' interface and the insurers' TISS eligibility
// port with its types. The registrations live until the program ends.

// Target namespace of the triage services' interface (from their WSDL).
inline constexpr const char* NamespaceIntegracaoWS = "http://ws.integracao.triagem/";
// Eligibility-check types namespace of the TISS standard, version 3.03.02.
inline constexpr const char* NamespaceTissElegibilidade = "http://www.ans.gov.br/tiss/ws/tipos/tissverificaelegibilidade/v30302";
// Namespace of the TISS schema types.
inline constexpr const char* NamespaceTiss = "http://www.ans.gov.br/padroes/tiss/schemas";
// XML signature types the TISS messages carry.
inline constexpr const char* NamespaceAssinaturaXml = "http://www.w3.org/2000/09/xmldsig#";

// Registers `IntegracaoWS` (each triage-client module does, with the same data).
void RegistraIntegracaoWS();
// Registers `tissVerificaElegibilidade_PortType`, then the eligibility
// module's types.
void RegistraTissVerificaElegibilidade();
// The eligibility service's classes (core/tissVerificaElegibilidade.h) with
// their constructors, its enumerations (the denial codes among them), simple
// and array types, and the names that differ on the wire.
void RegistraTiposElegibilidade();

// Every module's initialisation, once however often it is called; the
// finalisation undoes it when called as often.
void InicializaModulos();
void FinalizaModulos();
