#pragma once
// The public health system's request of exams or procedures of one
// attendance: the patient's name, identity document and address, the
// attendance number, "MOTIVO DA SOLICITAÇÃO" left for handwriting, one box
// per request (its text and code) and the requesting professional with the
// attendance date, the authorisation and the patient's signature. With the
// installation parameter SolicitacaoSUSLogotipos three pictures head it.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/report/Document.h"

class TRel_SUS {
public:
    // The select text of the requests, copied by the opener from its own
    // request list (code, name and quantity of each request), and the
    // attendance it is bound to (:CODIGOCPS).
    QStringList sql;
    double codigoCps = 0;

    // Lays the print out; the requests are read for it and closed again.
    report::Document Prepara();
};

// The form of the run, made at the first use.
TRel_SUS& Rel_SUS();
