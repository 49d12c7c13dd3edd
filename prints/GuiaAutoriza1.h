#pragma once
// The insurer's authorisation guide of an admission or of its extension,
// printed from an inpatient account part: the patient, the requesting
// professional, the requested procedures, the kind of admission, the
// accommodation and the period the caller typed, with the insurer's empty
// block below. Reads the attendance (CPS1) and its current account part
// (Inter2) where the shared datasets stand.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/report/Document.h"

namespace guiaautoriza {

// "GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO" for kind "1", else the extension's title.
QString Titulo(const QString& tipo);
// A bill type above "4" (compared as text) is a surgical admission.
bool Cirurgica(const QString& fatura);
// "Enfermaria", "Apartamento" or "UTI" by the guide type; empty otherwise.
QString Acomodacao(const QString& tipoGuia);
// The codes as "99.99.999-9", five blanks between them; empty codes left out.
QString Codigos(const QStringList& codigos);
// The names found, the first as it is and each later one after ", " (an
// empty entry is a code without a name, which adds nothing).
QString Nomes(const QStringList& nomes);

}  // namespace guiaautoriza

class TGuiaAutoriza1 {
public:
    // The period of the guide as typed by the caller.
    QString dt_inicio;
    QString dt_fim;

    // Filled before each print from the account part (kept for the caller).
    QString w_Titulo, w_MedicoSol, w_Cremeb, w_Codigos, w_NomeProcedimento, w_Cid10, w_tpacomod, w_SenhaAut;
    bool w_Tipo = true;    // the mark stands in "Internação" (else "Prorrogação")
    bool w_Tipo1 = false;  // the mark stands in "Cirurgica" (else "Clinica")

    report::Document Prepara();
};
