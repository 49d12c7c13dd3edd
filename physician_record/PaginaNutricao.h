#pragma once
// The page "Nutrição" of the physician's record: the nutritional follow-up
// of the endocrinopathy programme, one REL_MED_NUTRI row per attendance,
// with the body-mass index and the two nutrition sheets.
#include <functional>
#include <memory>

#include "physician_record/PaginaRegistro.h"

namespace Ui {
class TPaginaNutricao;
}
namespace report {
struct Document;
}

class TPaginaNutricao : public TPaginaRegistro {
    Q_OBJECT
public:
    explicit TPaginaNutricao(QWidget* parent = nullptr);
    ~TPaginaNutricao() override;

    // "Imprimir": a pending change is saved, then the menu of the two sheets.
    void bbImpNutriClick();
    void MenuItem1Click();
    void MenuItem2Click();
    std::function<void(const report::Document&)> mostraImpressao;

private:
    void imprime(bool inicial);
    std::unique_ptr<Ui::TPaginaNutricao> m_ui;
};
