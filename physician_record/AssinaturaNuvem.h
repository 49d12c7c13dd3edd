#pragma once
// The cloud-signing page of a record PDF, opened in the desktop's browser.
#include <QtCore/QString>

// Opens the signer's page (company parameter safeid_enderecoassinador) for
// the file `nome` of the record folder, with the logged user's part of the
// address; a client secret never goes into an address a browser keeps.
void AbrePaginaAssinatura(const QString& nome);
