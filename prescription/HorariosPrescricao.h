#pragma once
// "Definição de horários padrões para Prescrição Médica": the standard
// administration hours of each section and posology (HORARIOSPRESC), from
// which the schedule's generation takes the slots of an item.
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class THorariosPrescricao;
}
namespace ui {
class DBGrid;
}

class THorariosPrescricao : public QWidget {
    Q_OBJECT
public:
    explicit THorariosPrescricao(QWidget* parent = nullptr);
    ~THorariosPrescricao() override;

    ui::DBGrid* DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::THorariosPrescricao> m_ui;
};
