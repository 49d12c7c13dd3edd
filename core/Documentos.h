#pragma once
// Brazilian document numbers: check digits of CPF, CNPJ and CNS, postal-code
// ranges per state, the member-number digit of one insurer and the code
// tables the guides expect. Free functions without state.
#include <QtCore/QString>

namespace core {

// Both check digits right and not one digit repeated eleven times.
bool ValidaCPF(const QString& cpf);
// Both check digits right; repeated-digit numbers pass.
bool ConfereDigitosCPF(const QString& cpf);
bool ValidaCNPJ(const QString& cnpj);
// Definitive card (begins with 1 or 2): equals the number rebuilt from its first 11 digits.
bool ValidaCNS(const QString& cns);
// Provisional card: the weighted sum of its 15 digits is a multiple of 11.
bool ValidaCNSProvisorio(const QString& cns);
// True for an empty CEP or one inside the state's range; a CEP not above
// 01000-000 shows its own error box. Other refusals are silent.
bool ValidaCEP(const QString& cep, const QString& uf);
// Luhn digit of a CASSI member number; a non-digit warns and gives "".
QString DigitoMatriculaCassi(const QString& matricula);
// Not empty and digits 0-9 only.
bool SoNumeros(const QString& texto);
// The number when it is a mobile one, else "00". An 8-character number gets
// the first three characters of the company's telephone in front.
QString FiltraCelular(const QString& telefone, const QString& telefoneEmpresa);
// IBGE code of a state ("35" for SP); empty for anything else.
QString CodigoIBGEUF(const QString& uf);
// TISS code of a professional council ("6" for CRM); empty for anything else.
QString CodigoConselhoTISS(const QString& conselho);

}  // namespace core
