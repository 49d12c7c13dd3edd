#pragma once
// The cloud-signing page of a record PDF, opened in the desktop's browser.
#include <QtCore/QString>

// True when the installation has a cloud signer (company parameter
// SafeID_client_id); otherwise says so to the user and gives false.
bool AssinaturaNuvemConfigurada();
// The signer's address (company parameter safeid_enderecoassinador) when it
// uses an encrypted connection; otherwise the error is shown and it is empty.
QString EnderecoAssinador();
// Opens the signer's page for the file `nome` of the record folder, with the
// logged user's part of the address; a client secret never goes into an
// address a browser keeps. Nothing opens without a secure signer's address.
void AbrePaginaAssinatura(const QString& nome);
