#pragma once
// The further procedures of an appointment (MARCACAO_PROC): the check of a
// typed or picked code against the services catalogue (or the insurer's view
// of it), the patient's sex and age at the appointment's day and the
// insurer's authorisation rules, and the rows' inclusion and removal, each
// committed at once.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "scheduling/OperacoesMarcacao.h"

namespace procmarc {

struct Validacao {
    bool aceito = false;
    QString recusa;        // the refusal's text when not accepted
    QStringList avisos;    // notices shown when accepted (service note, authorisation needed)
    int codigoServ = 0;    // the service's key; 0 for the fee codes taken without checks
    QString nome;          // the service's name
};

// Checks the procedure code (public-system group and code, ten digits) for
// appointment `numero`. An empty code is accepted without a service.
Validacao valida(int numero, const QString& procediemnto);

// Adds a checked procedure to the appointment (quantity at least 1); answers
// the refusal, empty when stored. `visto` is the patient the book showed in
// the slot: another patient there now refuses it (opmarc::Exibido).
QString inclui(int numero, const QString& procediemnto, int quantidade = 1, QStringList* avisos = nullptr, const opmarc::Exibido& visto = {});
// Removes one procedure row of appointment `numero`, as `inclui` refuses.
QString exclui(int idMarcacaoProc, int numero = 0, const opmarc::Exibido& visto = {});

extern const char* const NaoCadastrado;
extern const char* const Inativo;
extern const char* const SexoFeminino;
extern const char* const SexoMasculino;
extern const char* const NaoAutorizado;
extern const char* const PrecisaAutorizacao;
QString idadeFora(int minimo, int maximo, int idade);

}  // namespace procmarc
