#pragma once
// What the TISS tests share: the component with its writing pieces in
// reach, the files it writes, and where the regulator's schemas are.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "tiss/uZAruvEDE.h"

namespace tav::tisstest {

// The component with the pieces the message writers use, for the tests to
// write a request body and drive the frame's private steps.
class Componente : public tiss::ZAruvEDE {
public:
    using ModoGravacao = tiss::ZAruvEDE::ModoGravacao;
    using Codificacao = tiss::ZAruvEDE::Codificacao;
    using tiss::ZAruvEDE::iniciaMensagem;
    using tiss::ZAruvEDE::aplicaCFGRegional;
    using tiss::ZAruvEDE::gravaXML;
    using tiss::ZAruvEDE::mostraValidacao;
    using tiss::ZAruvEDE::restauraCFGRegional;
    using tiss::ZAruvEDE::temInternet;
    using tiss::ZAruvEDE::WSgeraHash;
    using tiss::ZAruvEDE::xmlAbre;
    using tiss::ZAruvEDE::xmlDescarrega;
    using tiss::ZAruvEDE::xmlElemento;
    using tiss::ZAruvEDE::xmlElementoOpcional;
    using tiss::ZAruvEDE::xmlFecha;

    // The header of the expected files: an eligibility request from the
    // provider of code 12345 to the insurer of ANS code 123.
    void preencheCabecalho(tiss::TversionXSD versao);
    // A whole eligibility request (header, the request's elements in the
    // schema's order, or with the card number after the name, hash).
    void escreveElegibilidade(bool foraDeOrdem = false);
};

QByteArray leArquivo(const QString& nome);
// The regulator's schema folder (../shared/tiss-xsd beside the checkout, or
// TAV_TISS_XSD); empty when it is not there.
QString pastaXsd();

}  // namespace tav::tisstest
