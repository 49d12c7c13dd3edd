#pragma once
// The page "Ginecologista" of the physician's record: a gynaecological
// consultation, one REL_MED_GINECOLOGIA row per attendance, with the
// expected date of delivery and the weeks of pregnancy worked out from the
// last menstruation when "Pré natal" is ticked, and its attendance sheet.
#include <functional>
#include <memory>

#include "physician_record/PaginaRegistro.h"

namespace Ui {
class TPaginaGinecologia;
}
namespace report {
struct Document;
}

class TPaginaGinecologia : public TPaginaRegistro {
    Q_OBJECT
public:
    explicit TPaginaGinecologia(QWidget* parent = nullptr);
    ~TPaginaGinecologia() override;

    // The "Pré natal" box, after its value was written.
    void DBCheckBox19Click();
    // "Imprimir": the attendance sheet of the row (nothing without one).
    void bbImprimirGinecologiaClick();
    std::function<void(const report::Document&)> mostraImpressao;

private:
    std::unique_ptr<Ui::TPaginaGinecologia> m_ui;
};
