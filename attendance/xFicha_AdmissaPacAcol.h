#pragma once
// "ADMISSÃO DE PACIENTE / ACOLHIMENTO": the reception sheet of a nursing
// triage, filled from the triage row and the attendance.
#include <QtCore/QString>
#include <functional>

class QWidget;

namespace report {
struct Document;
}

class TFicha_AdmissaPacAcol {
public:
    // The attendance (CODIGOCPS of the triage row), as text.
    QString CPS;

    report::Document layout() const;
    void preview(QWidget* parent) const;

    // What a test puts in place of the preview window.
    static void setVisualizador(std::function<void(const report::Document&)> visualizador);
};
