#pragma once
// "Escalas de Enfermagem": the scales of an attendance at hand from the
// menu, with the summary of their results the inpatient record shows
// (newest and oldest class of each scale, the thromboembolism warning).
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TEscalasEnfermagem;
}

class TEscalasEnfermagem : public QWidget {
    Q_OBJECT
public:
    explicit TEscalasEnfermagem(QWidget* parent = nullptr);
    ~TEscalasEnfermagem() override;

    std::unique_ptr<Ui::TEscalasEnfermagem> form;
    int CodigoCPS = 0;

    // Stands the window on an attendance; false (with a message) when it does not exist.
    bool MostraAtendimento(int codigoCps);
    // Reads the results of the attendance again.
    void AtualizaResumo();
    // Opens a scale window (class name) for the attendance, then reads the results again.
    void AbreEscala(const QString& classe);
};
