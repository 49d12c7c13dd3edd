#pragma once
// Attendance 1 of AtendimentoFixture with a mat/med catalogue and its price
// history, the insurer list positioned on insurer 10 as the account windows
// position it.
#include <QtCore/QDate>
#include <QtCore/QString>

#include "data/tests/AtendimentoFixture.h"

class MatMedFixture : public AtendimentoFixture {
protected:
    void SetUp() override;

    // Reads the insurer list again and stands it on insurer 10.
    void posicionaConvenio(int convenio = 10);
    // Price of one unit for insurer 10 at the date (the attendance's day by default).
    double preco(int codigomm, const QDate& data = QDate());
    // A parameter of insurer 10 (system code CONVENIO10).
    void parametroConvenio(const QString& nome, const QString& valor);
};
