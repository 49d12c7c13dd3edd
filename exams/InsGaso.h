#pragma once
// "Lançamento por Horário": the quantity of the current exam item from a
// time interval and a charging type. The dialog reads the interval; the
// window sets the quantity and stores the item.
#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>

#include "exams/RegrasNotaExame.h"

namespace Ui {
class InsGaso;
}

class TInsGaso : public QDialog {
    Q_OBJECT
public:
    explicit TInsGaso(QWidget* parent = nullptr);
    ~TInsGaso() override;

    Ui::InsGaso* form() const { return m_ui.get(); }

    // After "&Ok": the quantity of the interval, none when it holds no
    // whole hour (the item keeps its own).
    std::optional<int> quantidade() const { return m_quantidade; }

    void BitBtn1Click();

private:
    notaexame::Cobranca cobranca() const;

    std::unique_ptr<Ui::InsGaso> m_ui;
    std::optional<int> m_quantidade;
};
