#pragma once
// The inpatient exam request sheet of one installation (SolicitacaoExameModelo
// "3"): the default sheet's page over the attendance's procedures and exams
// (never its materials), without a quantity column, with each line's date for
// an admission and, on a sheet of one kind, the kind at the head of the
// protocol. The opener makes it for one print and narrows it first.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "clinical_documents/xFicha_SOLEXAME.h"

class TFicha_SOLEXAMEQXV : public TFicha_SOLEXAME {
    Q_OBJECT
public:
    explicit TFicha_SOLEXAMEQXV(QObject* parent = nullptr);
    ~TFicha_SOLEXAMEQXV() override;
    // The attendance's lines of one kind letter (every kind when blank), of
    // one day when `dia` is valid, of the listed professionals when any;
    // every value bound.
    void Seleciona(int codigoCps, const QString& tipo, const QDate& dia = {}, const QList<int>& medicos = {});
};
